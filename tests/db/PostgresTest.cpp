// The database chart on a real PostgreSQL server started for these tests: groups
// against psql's own GROUP BY, the same groups by rows and on the server, and
// queries of documents that cannot change the tables.
#include "GroupingEquivalence.h"
#include "PostgresServer.h"
#include "db/DBChart.h"
#include "db/SqlDataSet.h"
#include "engine/Format.h"
#include "series/BarSeries.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Returns the message of the EKelError that Action throws, or "(no error)" when Action returns
// normally; other exceptions pass through.
QString MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QStringLiteral("(no error)");
}

class PostgresTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // 20,000 orders with mixed-case and null regions, null amounts in quarters
    // (exact sums in any order) and two years of timestamps around week 53 of 2020.
    test::TPostgresServer& Server = test::TPostgresServer::Instance();
    QSqlDatabase Db = Server.Writer();
    // The cluster outlives any one suite, so a table left by an earlier run is dropped first.
    ExecuteSQL(Db, "DROP TABLE IF EXISTS orders");
    ExecuteSQL(Db, "CREATE TABLE orders (id serial PRIMARY KEY, order_date timestamp, "
                   "region text, amount double precision)");
    // Rows come from generate_series 1 to 20000: the region is picked by 1 + i*13 mod 7, every
    // tenth amount is NULL, and the day offset i*7919 mod 760 spreads the dates over about two
    // years.
    ExecuteSQL(Db, "INSERT INTO orders (order_date, region, amount) SELECT "
                   "timestamp '2019-12-01' + (i * 7919 % 760) * interval '1 day' + "
                   "(i * 31 % 1440) * interval '1 minute', "
                   "(ARRAY['North', 'north', 'NORTH', 'South', 'East', NULL, ''])[1 + i * 13 % 7], "
                   "CASE WHEN i % 10 = 0 THEN NULL ELSE (i * 37 % 40000) / 4.0 - 2000 END "
                   "FROM generate_series(1, 20000) AS i");
  }

  void SetUp() override {
    SetKelFormatSettings(TKelFormatSettings::English());
    try {
      Server = &test::TPostgresServer::Instance();
    } catch (const EKelError& E) {
      // A server that did not start fails each test here with its reason, and gtest does not run
      // the test body after this fatal failure.
      FAIL() << "PostgreSQL did not start: " << E.Message().toStdString();
    }
    Chart = std::make_unique<TDBChart>();
    Connection = new TKelSQLConnection(Chart.get());
    // The URL has no host part; the socket folder travels as the host parameter instead.
    ASSERT_TRUE(SetConnectionFromURL(
        *Connection, QStringLiteral("postgresql://%1@/%2?host=%3")
                         .arg(Server->UserName(), Server->DatabaseName(), Server->SocketDir())));
  }

  // Each query is created with the chart as its owner argument; the tests that build many of them
  // delete each one themselves.
  TKelQuery& Query(const QString& SQL) {
    auto* Q = new TKelQuery(Chart.get());
    Q->SetConnection(Connection);
    Q->SetSQL(SQL);
    return *Q;
  }

  test::TPostgresServer* Server = nullptr;
  std::unique_ptr<TDBChart> Chart;
  TKelSQLConnection* Connection = nullptr;
};

TEST_F(PostgresTest, GroupsMatchPsqlGroupBy) {
  TKelQuery& Orders = Query("SELECT * FROM orders ORDER BY id");
  Orders.Open();
  auto* S = new TBarSeries(Chart.get());
  Chart->AddSeries(S);
  Chart->SetServerGrouping(false);
  S->SetXLabelsSource("region");
  S->MandatoryValueList().SetValueSource("#SUM#amount");
  S->SetDataSource(&Orders);
  // COALESCE folds NULL and empty regions into one '' group and counts NULL amounts as 0, and
  // ORDER BY MIN(id) puts the groups in the order of their first record, which the chart's groups
  // must match.
  const QString Regions =
      Server->Psql("SELECT COALESCE(region, ''), SUM(COALESCE(amount, 0)) FROM orders "
                   "GROUP BY COALESCE(region, '') ORDER BY MIN(id)");
  QString Chart1;
  // Each point becomes "label<TAB>value" on a line of its own, the same shape as psql's
  // tuples-only output, so the whole texts compare.
  for (const auto& [Label, Value, X] : test::PointsOf(*S))
    Chart1 += Label + u'\t' + KelFloatToStr(Value) + u'\n';
  EXPECT_EQ(Chart1, Regions);
  // Months in date order, labelled MM/YY, with their record counts.
  S->SetXLabelsSource("#MONTH#order_date");
  S->MandatoryValueList().SetValueSource("#COUNT#id");
  Chart->RefreshDataSet(Orders);
  // The truncated month is grouped on as well so that rows sort by date rather than by the MM/YY
  // text, where 01/21 would come before 12/19.
  const QString Months = Server->Psql(
      "SELECT to_char(date_trunc('month', order_date), 'MM/YY'), COUNT(*) FROM orders "
      "GROUP BY 1, date_trunc('month', order_date) ORDER BY date_trunc('month', order_date)");
  QString Chart2;
  for (const auto& [Label, Value, X] : test::PointsOf(*S))
    Chart2 += Label + u'\t' + KelFloatToStr(Value) + u'\n';
  EXPECT_EQ(Chart2, Months);
}

TEST_F(PostgresTest, ServerGroupingGivesTheGroupsOfTheRecordWalk) {
  TKelQuery& Orders = Query("SELECT id, order_date, region, amount FROM orders ORDER BY id;");
  Orders.Open();
  auto* S = new TBarSeries(Chart.get());
  Chart->AddSeries(S);
  S->SetDataSource(&Orders);
  test::ExpectSameGroupsBothWays(*Chart, Orders,
                                 test::GroupingCases("region", "order_date", "amount"));
}

TEST_F(PostgresTest, DocumentQueriesCannotWrite) {
  const QString Before = Server->Psql("SELECT COUNT(*), SUM(amount) FROM orders");
  // Each statement changes rows in a different way: a plain DELETE, a DELETE with RETURNING, a
  // second statement after a SELECT, a data-modifying WITH, text with an unbalanced parenthesis
  // that also turns read-only transactions off, and an UPDATE with RETURNING.
  for (const char* Statement :
       {"DELETE FROM orders", "DELETE FROM orders RETURNING *", "SELECT 1; DELETE FROM orders",
        "WITH gone AS (DELETE FROM orders RETURNING *) SELECT * FROM gone",
        "SELECT 1) AS x; SET default_transaction_read_only = off; DELETE FROM orders; "
        "SELECT * FROM (SELECT 1",
        "UPDATE orders SET amount = 0 RETURNING *"}) {
    TKelQuery& Q = Query(QString::fromLatin1(Statement));
    EXPECT_NE(MessageOf([&] { Q.Open(); }), "(no error)") << Statement;
    EXPECT_FALSE(Q.Active()) << Statement;
    // Each turn of the loop creates a new query, so each one is deleted here.
    delete &Q;
  }
  // The row count and the sum, as psql prints them, must be unchanged.
  EXPECT_EQ(Server->Psql("SELECT COUNT(*), SUM(amount) FROM orders"), Before);
  // Errors carry the server's words.
  TKelQuery& Bad = Query("SELECT missing_column FROM orders");
  // Only the first 40 characters are compared, so whatever the message adds after the server's
  // sentence does not matter.
  EXPECT_EQ(MessageOf([&] { Bad.Open(); }).left(40),
            QStringLiteral("ERROR:  column \"missing_column\" does not exist").left(40));
}

} // namespace
