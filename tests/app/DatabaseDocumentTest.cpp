// A document whose series read a database, opened in the application's document:
// the records show at once, the refresh timer brings rows that another connection
// added, saving keeps the connection and the query, and a new chart forgets them.
#include "app/DocumentController.h"
#include "db/DBChart.h"
#include "db/Registration.h"
#include "db/SqlDataSet.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "support/ScriptedPrompts.h"
#include "tools/Registration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Runs Statements on a writable connection of the test's own.
void Write(const QString& Path, const QStringList& Statements) {
  {
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    Db.setDatabaseName(Path);
    ASSERT_TRUE(Db.open());
    for (const QString& Statement : Statements)
      ExecuteSQL(Db, Statement);
    Db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

// Totals per region, re-queried every second.
void WriteDocument(const QString& Database, const QString& Document) {
  TDBChart Chart;
  auto* Connection = new TKelSQLConnection(&Chart);
  Connection->SetName(QStringLiteral("Connection1"));
  Connection->SetDatabaseName(Database);
  auto* Query = new TKelQuery(&Chart);
  Query->SetName(QStringLiteral("Query1"));
  Query->SetConnection(Connection);
  Query->SetSQL(QStringLiteral("SELECT region, amount FROM sales"));
  Query->Open();
  auto* Bars = new TBarSeries(&Chart);
  Bars->SetName(QStringLiteral("Series1"));
  Chart.AddSeries(Bars);
  Bars->SetXLabelsSource(QStringLiteral("region"));
  Bars->MandatoryValueList().SetValueSource(QStringLiteral("#SUM#amount"));
  Bars->SetDataSource(Query);
  Chart.SetRefreshInterval(1);
  QFile File(Document);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  StoreChartDocument(Chart, {Connection, Query}, File);
}

std::vector<std::pair<QString, double>> Bars(const TChart& Chart) {
  std::vector<std::pair<QString, double>> Result;
  if (Chart.SeriesCount() == 0) return Result;
  const TChartSeries& S = *Chart.Series(0);
  for (int i = 0; i < S.Count(); ++i)
    Result.emplace_back(S.XLabel(i), S.MandatoryValueList().Value(i));
  return Result;
}

bool WaitFor(const std::function<bool()>& Done, int Milliseconds) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done() && Clock.elapsed() < Milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return Done();
}

} // namespace

TEST(DatabaseDocument, OpensShowsRefreshesSavesAndClears) {
  StartChartLibrary(1);
  RegisterTools();
  RegisterDataSourceClasses();
  RegisterDatabaseClasses();
  QTemporaryDir Dir;
  const QString Database = Dir.filePath(QStringLiteral("sales.db"));
  const QString Document = Dir.filePath(QStringLiteral("sales.kel"));
  Write(Database, {QStringLiteral("CREATE TABLE sales (region TEXT, amount REAL)"),
                   QStringLiteral("INSERT INTO sales VALUES ('North', 10), ('South', 4), "
                                  "('North', 2.5)")});
  WriteDocument(Database, Document);

  test::TScriptedPrompts Prompts;
  TDocumentController Doc(Prompts);
  ASSERT_TRUE(Doc.Load(Document));
  EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();
  ASSERT_NE(dynamic_cast<TDBChart*>(&Doc.Chart()), nullptr);
  using TBars = std::vector<std::pair<QString, double>>;
  EXPECT_EQ(Bars(Doc.Chart()), (TBars{{"North", 12.5}, {"South", 4}}));

  // The document's timer: a row written elsewhere appears without a command.
  Write(Database, {QStringLiteral("INSERT INTO sales VALUES ('East', 7), ('South', 1)")});
  EXPECT_TRUE(WaitFor([&] { return Doc.Chart().Series(0)->Count() == 3; }, 5000));
  EXPECT_EQ(Bars(Doc.Chart()), (TBars{{"North", 12.5}, {"South", 5}, {"East", 7}}));

  // Saved again: the connection and the query go with the chart.
  const QString Copy = Dir.filePath(QStringLiteral("copy.kel"));
  Prompts.SaveName = Copy;
  ASSERT_TRUE(Doc.SaveAs());
  test::TScriptedPrompts OtherPrompts;
  TDocumentController Other(OtherPrompts);
  ASSERT_TRUE(Other.Load(Copy));
  EXPECT_EQ(Bars(Other.Chart()), (TBars{{"North", 12.5}, {"South", 5}, {"East", 7}}));
  EXPECT_EQ(DocumentSources(Other.DocumentOwner()).size(), 2u);

  // A new chart frees the connection and the query and stops the timer.
  ASSERT_TRUE(Other.New());
  EXPECT_TRUE(DocumentSources(Other.DocumentOwner()).empty());
  EXPECT_FALSE(static_cast<TDBChart&>(Other.Chart()).TimerActive());
}
