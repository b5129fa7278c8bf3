// The database chart over a SQLite table of 1,000,000 orders: a series of
// monthly sums grouped by the database and by walking the records, and every
// record loaded as a point. The table is written once into a temporary file.
#include "BenchApp.h"
#include "db/DBChart.h"
#include "db/SqlDataSet.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int Orders = 1000000;

// The static locals fill the table on the first call only. The temporary directory lives until the
// program exits, so every benchmark reads the same file.
const QString& Database() {
  static QTemporaryDir Dir;
  static const QString Path = [] {
    BenchApp();
    const QString File = Dir.filePath(QStringLiteral("orders.db"));
    {
      // The connection is named "fill", apart from the default one. The inner block ends Db and
      // Insert before removeDatabase, as Qt requires that no object still uses the connection.
      QSqlDatabase Db =
          QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
      Db.setDatabaseName(File);
      Db.open();
      // Turning synchronous off and making a single transaction for the whole loop turn a million
      // inserts into one commit.
      ExecuteSQL(Db, "PRAGMA synchronous = OFF");
      ExecuteSQL(Db, "CREATE TABLE orders (id INTEGER PRIMARY KEY, order_date TEXT, amount REAL)");
      Db.transaction();
      QSqlQuery Insert(Db);
      Insert.prepare(QStringLiteral("INSERT INTO orders (order_date, amount) VALUES (?, ?)"));
      const QDate Start(2020, 1, 1);
      for (int i = 0; i < Orders; ++i) {
        Insert.addBindValue(Start.addDays(i * 7919 % 1461).toString(Qt::ISODate));
        // Amounts fall in 0..9999.75 in steps of a quarter. For example, i 1000 gives 37000 / 4 =
        // 9250.
        Insert.addBindValue((i * 37 % 40000) / 4.0);
        Insert.exec();
      }
      Db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return File;
  }();
  return Path;
}

// The query is opened in the constructor, so the timed loops only refresh it.
struct TBench {
  TDBChart Chart;
  TKelSQLConnection* Connection = new TKelSQLConnection(&Chart);
  TKelQuery* Query = new TKelQuery(&Chart);
  TBench() {
    Connection->SetDatabaseName(Database());
    Query->SetConnection(Connection);
    Query->SetSQL(QStringLiteral("SELECT * FROM orders"));
    Query->Open();
  }
};

void BM_MonthlySum(benchmark::State& State) {
  TBench B;
  // range 1 lets the database group the rows; range 0 walks every record.
  B.Chart.SetServerGrouping(State.range(0) != 0);
  auto* S = new TBarSeries(&B.Chart);
  B.Chart.AddSeries(S);
  S->SetXLabelsSource(QStringLiteral("#MONTH#order_date"));
  S->MandatoryValueList().SetValueSource(QStringLiteral("#SUM#amount"));
  S->SetDataSource(B.Query);
  for (auto _ : State) {
    B.Chart.RefreshDataSet(*B.Query);
    benchmark::DoNotOptimize(S->Count());
  }
  State.counters["groups"] = S->Count();
  // Both counters divide by iterations + 1, not by the number of timed refreshes alone.
  State.counters["records_fetched"] =
      double(B.Query->FetchedRecords()) / double(State.iterations() + 1);
  State.counters["group_rows"] = double(B.Chart.ServerGroupRows()) / double(State.iterations() + 1);
}
BENCHMARK(BM_MonthlySum)->ArgName("server")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadEveryRecord(benchmark::State& State) {
  TBench B;
  auto* S = new TLineSeries(&B.Chart);
  B.Chart.AddSeries(S);
  // X comes from id and Y from amount, so there is one point per record.
  S->NotMandatoryValueList().SetValueSource(QStringLiteral("id"));
  S->MandatoryValueList().SetValueSource(QStringLiteral("amount"));
  S->SetDataSource(B.Query);
  for (auto _ : State) {
    B.Chart.RefreshDataSet(*B.Query);
    benchmark::DoNotOptimize(S->Count());
  }
  State.counters["points"] = S->Count();
}
BENCHMARK(BM_LoadEveryRecord)->Unit(benchmark::kMillisecond);

} // namespace
