// The database chart over SQLite files: grouped series against the groups that
// hand-written GROUP BY queries give through Python's sqlite3 module, read-only
// connections, quoted table names, and the refresh timer seeing a row that
// another connection inserted.
#include "GroupingEquivalence.h"
#include "db/DBChart.h"
#include "db/SqlDataSet.h"
#include "engine/Format.h"
#include "series/BarSeries.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Gives the message of the EKelError that Action throws, or "(no error)" when none is thrown.
QString MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QStringLiteral("(no error)");
}

// A writable connection of the test's own, for filling and checking tables.
class TWriter {
public:
  // The connection name includes the file path, so writers on different files get separate
  // registered connections.
  explicit TWriter(const QString& Path) : FName(QStringLiteral("writer-") + Path) {
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    Db.setDatabaseName(Path);
    if (!Db.open()) throw EKelError(QStringLiteral("cannot open ") + Path);
  }
  ~TWriter() {
    { QSqlDatabase::database(FName).close(); }
    // The handle was closed in its own scope, so no QSqlDatabase copy is still alive when the
    // connection is removed, which Qt would otherwise report as a connection still in use.
    QSqlDatabase::removeDatabase(FName);
  }
  void Exec(const QString& Statement) {
    QSqlDatabase Db = QSqlDatabase::database(FName);
    ExecuteSQL(Db, Statement);
  }
  // Rows of values into Table in one transaction, through one prepared statement.
  void Insert(const QString& Table, const QStringList& Columns,
              const std::vector<std::vector<QVariant>>& Rows) {
    QSqlDatabase Db = QSqlDatabase::database(FName);
    // synchronous OFF stops SQLite from waiting for the disk on commit, which speeds up thousands
    // of inserts into a throwaway file.
    Exec("PRAGMA synchronous = OFF");
    Db.transaction();
    QSqlQuery Query(Db);
    // There is one "?" per column: for order_date, region and amount the text is INSERT INTO
    // orders (order_date,region,amount) VALUES (?,?,?).
    Query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Table, Columns.join(u','),
                           QStringList(Columns.size(), QStringLiteral("?")).join(u',')));
    for (const auto& Row : Rows) {
      // Values bind by position, so each row must list them in the order of Columns; a null
      // QVariant stores SQL NULL.
      for (const QVariant& Value : Row)
        Query.addBindValue(Value);
      if (!Query.exec()) throw EKelError(QStringLiteral("insert failed"));
    }
    Db.commit();
  }
  qint64 Count(const QString& Table) {
    QSqlQuery Query(QSqlDatabase::database(FName));
    Query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + Table);
    // Returns -1 when the count query yields no row, for example when the table does not exist.
    return Query.next() ? Query.value(0).toLongLong() : -1;
  }

private:
  QString FName;
};

// Orders with mixed-case and null regions, null amounts, and dates around the
// turn of 2020/2021 (week 53 of 2020).
void FillOrders(TWriter& W, int Rows, quint32 Seed) {
  W.Exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, order_date TEXT, region TEXT, amount REAL)");
  const char* Regions[] = {"North", "north", "NORTH", "South", "East", nullptr, ""};
  // A fixed seed gives the same rows on every run, so a failure can be repeated.
  QRandomGenerator Random(Seed);
  const QDate Start(2019, 12, 1);
  std::vector<std::vector<QVariant>> Values;
  for (int i = 0; i < Rows; ++i) {
    const char* Region = Regions[Random.bounded(7)];
    // 460 days from 1 December 2019 reach early March 2021, across week 53 of 2020.
    const QDate Day = Start.addDays(Random.bounded(460));
    // Hours and minutes are zero-padded to two digits, as in "2020-03-05 07:04:00".
    const QString Date =
        Day.toString(Qt::ISODate) + QStringLiteral(" %1:%2:00")
                                        .arg(Random.bounded(24), 2, 10, QChar(u'0'))
                                        .arg(Random.bounded(60), 2, 10, QChar(u'0'));
    // About one amount in ten is NULL; the others are whole cents from 0 to 999.99.
    const bool NullAmount = Random.bounded(10) == 0;
    Values.push_back({Date, Region ? QVariant(QString::fromLatin1(Region)) : QVariant(),
                      NullAmount ? QVariant() : QVariant(Random.bounded(100000) / 100.0)});
  }
  W.Insert("orders", {"order_date", "region", "amount"}, Values);
}

// One group as the script prints it. X is set only when the third column is not empty, which marks
// the date periods.
struct TGroupRow {
  QString Label;
  double Value = 0;
  std::optional<double> X;
};

// Runs the Python script in the test folder with the file, function and period, and parses each
// tab-separated line "label, value, X" into a row; a 60-second timeout or a non-zero exit raises
// EKelError with the script's stderr.
std::vector<TGroupRow> Oracle(const QString& Path, const QString& Function, const QString& Period) {
  QProcess Python;
  Python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(PLOTIVA_TEST_DB_DIR "/sqlite_oracle.py"), Path, Function, Period});
  if (!Python.waitForFinished(60000) || Python.exitCode() != 0)
    throw EKelError(QStringLiteral("oracle failed: ") +
                    QString::fromUtf8(Python.readAllStandardError()));
  std::vector<TGroupRow> Rows;
  for (const QString& Line : QString::fromUtf8(Python.readAllStandardOutput()).split(u'\n')) {
    // The trailing newline leaves an empty last piece, which is skipped.
    if (Line.isEmpty()) continue;
    const QStringList Parts = Line.split(u'\t');
    TGroupRow Row{Parts[0], Parts[1].toDouble(), std::nullopt};
    if (!Parts[2].isEmpty()) Row.X = Parts[2].toDouble();
    Rows.push_back(Row);
  }
  return Rows;
}

class SqliteTest : public ::testing::Test {
protected:
  // Each test gets a fresh temporary folder, and the connection points at orders.db in it; the
  // tests create that file through TWriter.
  void SetUp() override {
    SetKelFormatSettings(TKelFormatSettings::English());
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath(QStringLiteral("orders.db"));
    Chart = std::make_unique<TDBChart>();
    Connection = new TKelSQLConnection(Chart.get());
    Connection->SetDatabaseName(Path);
  }

  TKelQuery& Query(const QString& SQL) {
    auto* Q = new TKelQuery(Chart.get());
    Q->SetConnection(Connection);
    Q->SetSQL(SQL);
    return *Q;
  }

  // Adds a bar series to the chart, sets its label and value sources, and only then binds it to
  // Data.
  TBarSeries& Bound(TKelDataSet& Data, const QString& Labels, const QString& Values) {
    auto* S = new TBarSeries(Chart.get());
    Chart->AddSeries(S);
    S->SetXLabelsSource(Labels);
    S->MandatoryValueList().SetValueSource(Values);
    S->SetDataSource(&Data);
    return *S;
  }

  QTemporaryDir Dir;
  QString Path;
  std::unique_ptr<TDBChart> Chart;
  TKelSQLConnection* Connection = nullptr;
};

TEST_F(SqliteTest, GroupsMatchHandWrittenGroupByQueries) {
  {
    // The writer lives in its own block, so its connection is closed before the chart opens the
    // file.
    TWriter W(Path);
    FillOrders(W, 3000, 41);
  }
  TKelQuery& Orders = Query("SELECT * FROM orders");
  Orders.Open();
  // NONE stands for grouping by region instead of by a date period.
  const char* Periods[] = {"NONE", "MONTH", "QUARTER", "YEAR", "WEEK"};
  for (const char* Function : {"SUM", "COUNT", "AVG", "HIGH", "LOW"}) {
    for (const char* Period : Periods) {
      const QString Labels =
          QString::fromLatin1(Period) == u"NONE"
              ? QStringLiteral("region")
              : QStringLiteral("#%1#order_date").arg(QString::fromLatin1(Period));
      TBarSeries& S =
          Bound(Orders, Labels, QStringLiteral("#%1#amount").arg(QString::fromLatin1(Function)));
      // The expected groups come from the script's own GROUP BY on the same file.
      std::vector<TGroupRow> Expected = Oracle(Path, Function, Period);
      // Date periods sit in date order on the axis; the others in the order of
      // their first record.
      if (Expected.front().X)
        std::stable_sort(Expected.begin(), Expected.end(),
                         [](const TGroupRow& A, const TGroupRow& B) { return *A.X < *B.X; });
      // ASSERT ends the case on a count mismatch, because the loop below indexes Expected by the
      // chart's count.
      ASSERT_EQ(S.Count(), int(Expected.size())) << Function << " " << Period;
      for (int i = 0; i < S.Count(); ++i) {
        const TGroupRow& E = Expected[std::size_t(i)];
        EXPECT_EQ(S.XLabel(i), E.Label) << Function << " " << Period << " point " << i;
        // The tolerance is relative, with a floor of 1: for a value of 500 it is 5e-7, and for 0.3
        // it stays 1e-9.
        EXPECT_NEAR(S.MandatoryValueList().Value(i), E.Value,
                    1e-9 * std::max(1.0, std::fabs(E.Value)))
            << Function << " " << Period << " " << E.Label.toStdString();
        if (E.X) EXPECT_EQ(S.XValue(i), *E.X) << Function << " " << Period;
      }
      delete &S;
    }
  }
  // Grouped by the database: a row per group came back, the records stayed there.
  EXPECT_EQ(Orders.FetchedRecords(), 1);
  // 25 × 3000 / 4 = 18750: the grouped rows of all 25 fills together must stay under a quarter of
  // one record walk per case.
  EXPECT_LT(Chart->ServerGroupRows(), 25 * 3000 / 4);
}

TEST_F(SqliteTest, ServerGroupingGivesTheGroupsOfTheRecordWalk) {
  {
    // Amounts in quarters: their sums are exact in any order.
    TWriter W(Path);
    W.Exec(
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, order_date TEXT, region TEXT, amount REAL)");
    const char* Regions[] = {"North", "north", "NORTH", "South", "East", nullptr, ""};
    QRandomGenerator Random(4141);
    const QDate Start(2019, 12, 1);
    std::vector<std::vector<QVariant>> Values;
    for (int i = 0; i < 20000; ++i) {
      const char* Region = Regions[Random.bounded(7)];
      // Two years around week 53 of 2020, and a few dates that are none.
      const QString Date = Random.bounded(500) == 0
                               ? QStringLiteral("n/a")
                               : QStringLiteral("%1 %2:%3:00")
                                     .arg(Start.addDays(Random.bounded(760)).toString(Qt::ISODate))
                                     .arg(Random.bounded(24), 2, 10, QChar(u'0'))
                                     .arg(Random.bounded(60), 2, 10, QChar(u'0'));
      // Random.bounded(40000) / 4.0 - 2000 spans -2000 to 7999.75; one amount in ten is NULL.
      Values.push_back(
          {Date, Region ? QVariant(QString::fromLatin1(Region)) : QVariant(),
           Random.bounded(10) == 0 ? QVariant() : QVariant(Random.bounded(40000) / 4.0 - 2000)});
    }
    W.Insert("orders", {"order_date", "region", "amount"}, Values);
  }
  TKelQuery& Orders = Query("SELECT * FROM orders");
  Orders.Open();
  // ExpectSameGroupsBothWays uses the chart's first series, so one bound series must exist first;
  // the helper replaces its sources case by case.
  Bound(Orders, "region", "#SUM#amount");
  test::ExpectSameGroupsBothWays(*Chart, Orders,
                                 test::GroupingCases("region", "order_date", "amount"));
}

TEST_F(SqliteTest, DocumentQueriesCannotWrite) {
  TWriter W(Path);
  // These two rows, summing to 6.0, must survive every statement below.
  W.Exec("CREATE TABLE orders (id INTEGER, amount REAL)");
  W.Exec("INSERT INTO orders VALUES (1, 2.5), (2, 3.5)");
  // Each statement removes or changes data (DELETE, DELETE followed by a SELECT, DROP TABLE,
  // UPDATE); opening it must fail and leave the query inactive.
  for (const char* Statement : {"DELETE FROM orders", "DELETE FROM orders; SELECT 1",
                                "DROP TABLE orders", "UPDATE orders SET amount = 0"}) {
    TKelQuery& Q = Query(QString::fromLatin1(Statement));
    const QString Message = MessageOf([&] { Q.Open(); });
    EXPECT_NE(Message, "(no error)") << Statement;
    EXPECT_FALSE(Q.Active()) << Statement;
    delete &Q;
  }
  // The writer's own connection must still see both rows.
  EXPECT_EQ(W.Count("orders"), 2);
  TKelQuery& Sum = Query("SELECT SUM(amount) AS total FROM orders");
  Sum.Open();
  // 2.5 + 3.5 is exact in binary floating point, so an exact comparison holds.
  EXPECT_EQ(Sum.FieldByName("total").AsFloat(), 6.0);
  // A missing file is an error, not a new empty database.
  Connection->SetDatabaseName(Dir.filePath("missing.db"));
  TKelQuery& Missing = Query("SELECT 1");
  EXPECT_NE(MessageOf([&] { Missing.Open(); }), "(no error)");
  EXPECT_FALSE(QFile::exists(Dir.filePath("missing.db")));
}

TEST_F(SqliteTest, TableNamesAreQuotedAndErrorsCarryTheDatabaseText) {
  TWriter W(Path);
  // The SQL doubles the inner quote, so the table's name is odd "name, with one space and one
  // quote: the raw name given to SetTableName below.
  W.Exec("CREATE TABLE \"odd \"\"name\" (v REAL)");
  W.Exec("INSERT INTO \"odd \"\"name\" VALUES (4)");
  W.Exec("CREATE TABLE victims (v REAL)");
  auto* Table = new TKelTable(Chart.get());
  Table->SetConnection(Connection);
  Table->SetTableName("odd \"name");
  Table->Open();
  EXPECT_EQ(Table->FieldByName("v").AsFloat(), 4.0);
  // A name that reads as SQL stays a name.
  Table->Close();
  Table->SetTableName("victims; DROP TABLE victims");
  EXPECT_EQ(MessageOf([&] { Table->Open(); }), "no such table: victims; DROP TABLE victims");
  // Count would return -1 once the table was gone, so 0 shows that victims still exists.
  EXPECT_EQ(W.Count("victims"), 0);
  TKelQuery& Bad = Query("SELECT missing_column FROM victims");
  // The message is SQLite's own text with nothing added around it.
  EXPECT_EQ(MessageOf([&] { Bad.Open(); }), "no such column: missing_column");
}

TEST_F(SqliteTest, TimerShowsARowInsertedThroughAnotherConnection) {
  TWriter W(Path);
  W.Exec("CREATE TABLE sales (region TEXT, amount REAL)");
  W.Exec("INSERT INTO sales VALUES ('North', 10), ('South', 4)");
  TKelQuery& Sales = Query("SELECT region, amount FROM sales");
  Sales.Open();
  TBarSeries& S = Bound(Sales, "region", "#SUM#amount");
  ASSERT_EQ(S.Count(), 2);
  // A non-zero interval turns the refresh timer on; the next insert goes through the writer's
  // connection only.
  Chart->SetRefreshInterval(1);
  W.Exec("INSERT INTO sales VALUES ('North', 5), ('East', 1)");
  QElapsedTimer Clock;
  Clock.start();
  // Events are processed in 50 ms slices until a third point appears or 5 seconds pass, so a slow
  // machine still passes and a missing refresh fails at the ASSERT.
  while (S.Count() < 3 && Clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(S.Count(), 3);
  EXPECT_EQ(S.XLabel(2), "East");
  // North now sums 10 + 5 = 15 and keeps index 0, the place of its first record, while East is new
  // and comes last.
  EXPECT_EQ(S.MandatoryValueList().Value(0), 15);
  // An interval of 0 must stop the refreshes: after 1.5 seconds of events, the West row still has
  // not appeared.
  Chart->SetRefreshInterval(0);
  W.Exec("INSERT INTO sales VALUES ('West', 1)");
  Clock.restart();
  while (Clock.elapsed() < 1500)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(S.Count(), 3);
}

TEST_F(SqliteTest, DatesFromTextColumns) {
  TWriter W(Path);
  W.Exec("CREATE TABLE t (d TEXT, v REAL)");
  // The dates are written three ways (date only, date and time with a space, and with a T and no
  // seconds), plus one text that is not a date.
  W.Exec("INSERT INTO t VALUES ('2021-01-01', 1), ('2021-01-03 10:00:00', 2), "
         "('2021-01-04T08:30', 4), ('not a date', 8)");
  TKelQuery& Q = Query("SELECT d, v FROM t");
  Q.Open();
  TBarSeries& S = Bound(Q, "#WEEK#d", "#SUM#v");
  // Text that is no date reads as 0: 30 Dec 1899, week 52 of 1899.
  ASSERT_EQ(S.Count(), 3);
  EXPECT_EQ(S.XLabel(0), "52/1899");
  // 1 January 2021 (a Friday) and 3 January 2021 (a Sunday) fall in ISO week 53 of 2020, so their
  // values add to 1 + 2 = 3; Monday 4 January starts week 1.
  EXPECT_EQ(S.XLabel(1), "53/2020");
  EXPECT_EQ(S.MandatoryValueList().Value(1), 3);
  EXPECT_EQ(S.XLabel(2), "1/2021");
  EXPECT_EQ(S.MandatoryValueList().Value(2), 4);
}

} // namespace
