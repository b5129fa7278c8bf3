// The cross-tab source: records into one series per group and one point per
// label, worked out by hand for small record lists and by SQLite's own GROUP BY
// for random ones; clearing, and the user's own series left alone.
#include "db/CrossTabSource.h"
#include "db/SqlDataSet.h"
#include "engine/Format.h"
#include "series/BarSeries.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// One point as the tests see it, with defaulted equality so that whole vectors of cells can be
// compared with EXPECT_EQ.
struct TCell {
  QString Label;
  double Value;
  bool operator==(const TCell&) const = default;
};

// Lets gtest print a failing cell as (label, value) instead of raw bytes.
std::ostream& operator<<(std::ostream& Out, const TCell& C) {
  return Out << '(' << C.Label.toStdString() << ", " << C.Value << ')';
}

// Reads a series back as label and mandatory value pairs, in point order.
std::vector<TCell> Cells(const TChartSeries& S) {
  std::vector<TCell> Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.push_back({S.XLabel(i), S.MandatoryValueList().Value(i)});
  return Result;
}

class CrossTabTest : public ::testing::Test {
protected:
  // Each fixture starts with a new chart holding one bar series, Own, which every source below is
  // given as its series. The loop-based tests call SetUp again to start each case over.
  void SetUp() override {
    Chart = std::make_unique<TDBChart>();
    Own = new TBarSeries(Chart.get());
    Chart->AddSeries(Own);
  }

  // Builds an opened memory data set with fields Region, Month and Sales from Rows, then a
  // cross-tab source over it that summarises Sales by the given group and label fields into Own.
  // The source is owned by the chart, so only a reference is returned.
  TDBCrossTabSource& Source(const std::vector<std::vector<QVariant>>& Rows, const QString& Group,
                            const QString& Label) {
    auto* D = new TKelMemoryDataSet(Chart.get());
    D->SetFieldNames({"Region", "Month", "Sales"});
    for (auto Row : Rows)
      D->AppendRecord(std::move(Row));
    D->Open();
    auto* S = new TDBCrossTabSource(Chart.get());
    S->SetGroupField(Group);
    S->SetLabelField(Label);
    S->SetValueField("Sales");
    S->SetDataSet(D);
    S->SetSeries(Own);
    return *S;
  }

  std::unique_ptr<TDBChart> Chart;
  TBarSeries* Own = nullptr;
};

TEST_F(CrossTabTest, GroupsBecomeSeriesWithTheSameLabels) {
  TDBCrossTabSource& S = Source(
      {{"North", "Jan", 10.0}, {"South", "Jan", 5.0}, {"North", "Feb", 7.0}}, "Region", "Month");
  S.SetActive(true);
  EXPECT_EQ(Own->Title(), "North");
  EXPECT_EQ(Cells(*Own), (std::vector<TCell>{{"Jan", 10}, {"Feb", 7}}));
  ASSERT_EQ(S.GeneratedSeries().size(), 1u);
  const TChartSeries& South = *S.GeneratedSeries()[0];
  EXPECT_EQ(South.Title(), "South");
  EXPECT_EQ(Cells(South), (std::vector<TCell>{{"Jan", 5}, {"Feb", 0}}));
  // Generated series are not saved and not shown in the editor, and they get a colour distinct
  // from Own's.
  EXPECT_TRUE(South.DontSerialize);
  EXPECT_FALSE(South.ShowInEditor());
  EXPECT_NE(South.SeriesColor(), Own->SeriesColor());
}

TEST_F(CrossTabTest, MissingFieldsFormulaAndLetterCase) {
  struct TCase {
    const char* Group;
    const char* Label;
    TGroupFormula Formula;
    bool CaseSensitive;
    const char* Title;
    std::vector<TCell> Expected;
  } Cases[] = {
      // Without group field: the own series, titled after the value field.
      {"", "Month", TGroupFormula::gfSum, true, "Sales", {{"Jan", 15}, {"Feb", 7}, {"jan", 2}}},
      // Without label field: one point of everything.
      {"", "", TGroupFormula::gfSum, true, "Sales", {{"", 24}}},
      {"", "Month", TGroupFormula::gfCount, true, "Sales", {{"Jan", 2}, {"Feb", 1}, {"jan", 1}}},
      {"", "Month", TGroupFormula::gfSum, false, "Sales", {{"Jan", 17}, {"Feb", 7}}},
  };
  // Each case rebuilds the fixture, because a TEST_F runs SetUp only once. Worked for the four
  // records: the Jan sum is 10 + 5 = 15, with "jan" 2 kept apart when case-sensitive. With no
  // label everything sums to 24. Without letter case, Jan is 10 + 5 + 2 = 17 under the first
  // spelling seen.
  for (const TCase& C : Cases) {
    SetUp();
    TDBCrossTabSource& S = Source({{"North", "Jan", 10.0},
                                   {"South", "Jan", 5.0},
                                   {"North", "Feb", 7.0},
                                   {"NORTH", "jan", 2.0}},
                                  C.Group, C.Label);
    S.SetFormula(C.Formula);
    S.SetCaseSensitive(C.CaseSensitive);
    S.SetActive(true);
    EXPECT_EQ(Own->Title(), C.Title) << C.Label;
    EXPECT_EQ(Cells(*Own), C.Expected) << C.Label << " " << int(C.Formula) << C.CaseSensitive;
  }
  // Groups compare without letter case too.
  SetUp();
  // North and NORTH merge into one group when letter case is ignored: 1 + 2 = 3 on Own, with
  // nothing generated.
  TDBCrossTabSource& S = Source({{"North", "Jan", 1.0}, {"NORTH", "Jan", 2.0}}, "Region", "Month");
  S.SetCaseSensitive(false);
  S.SetActive(true);
  EXPECT_TRUE(S.GeneratedSeries().empty());
  EXPECT_EQ(Cells(*Own), (std::vector<TCell>{{"Jan", 3}}));
}

TEST_F(CrossTabTest, LateGroupsEmptyGroupsAndTheUsersOwnSeries) {
  // A series of the user's titled like a group, with points of its own.
  auto* Mine = new TBarSeries(Chart.get());
  Chart->AddSeries(Mine);
  Mine->SetTitle("South");
  Mine->Add(99, "mine");
  // Records with an empty group come first, so the empty group takes Own and its title becomes "".
  // North and South are generated even though Mine is already titled South, and Mine's own point
  // is left untouched.
  TDBCrossTabSource& S =
      Source({{"", "Jan", 1.0}, {"", "Feb", 2.0}, {"North", "Mar", 3.0}, {"South", "Jan", 4.0}},
             "Region", "Month");
  S.SetActive(true);
  // The empty group claimed the own series; North does not join it.
  EXPECT_EQ(Own->Title(), "");
  EXPECT_EQ(Cells(*Own), (std::vector<TCell>{{"Jan", 1}, {"Feb", 2}, {"Mar", 0}}));
  ASSERT_EQ(S.GeneratedSeries().size(), 2u);
  EXPECT_EQ(Cells(*S.GeneratedSeries()[0]),
            (std::vector<TCell>{{"Jan", 0}, {"Feb", 0}, {"Mar", 3}}));
  EXPECT_EQ(S.GeneratedSeries()[1]->Title(), "South");
  EXPECT_EQ(Cells(*S.GeneratedSeries()[1]),
            (std::vector<TCell>{{"Jan", 4}, {"Feb", 0}, {"Mar", 0}}));
  EXPECT_EQ(Cells(*Mine), (std::vector<TCell>{{"mine", 99}}));
  // Own and Mine, plus the two generated series.
  EXPECT_EQ(Chart->SeriesCount(), 4);

  // Closing frees what the source made; opening makes it again.
  S.SetActive(false);
  // Deactivating removes both generated series and empties Own.
  EXPECT_EQ(Chart->SeriesCount(), 2);
  EXPECT_EQ(Own->Count(), 0);
  S.SetActive(true);
  EXPECT_EQ(Chart->SeriesCount(), 4);
  // The data set closing clears as well, unless asked to keep.
  S.DataSet()->Close();
  EXPECT_EQ(Chart->SeriesCount(), 2);
  S.DataSet()->Open();
  EXPECT_EQ(Chart->SeriesCount(), 4);
  // With KeepDataOnClose set, closing the data set leaves the generated series in place.
  S.KeepDataOnClose = true;
  S.DataSet()->Close();
  EXPECT_EQ(Chart->SeriesCount(), 4);
  EXPECT_EQ(Cells(*Mine), (std::vector<TCell>{{"mine", 99}}));
}

TEST_F(CrossTabTest, MissingFieldRestoresTheDataSet) {
  TDBCrossTabSource& S =
      Source({{"North", "Jan", 1.0}, {"South", "Feb", 2.0}}, "Region", "Nothing");
  S.DataSet()->Next();
  try {
    S.SetActive(true);
    ADD_FAILURE() << "no error";
  } catch (const EKelError& E) {
    EXPECT_EQ(E.Message(), "Field 'Nothing' not found");
  }
  // After the failure, the data set's controls are enabled again and its record position is still
  // where Next left it.
  EXPECT_FALSE(S.DataSet()->ControlsDisabled());
  EXPECT_EQ(S.DataSet()->RecNo(), 1);
}

// Checks the source against SQLite's own SUM ... GROUP BY over 2000 rows from a fixed seed: 6
// groups, 15 labels and values in steps of 0.25. Quarters are exact in doubles, so sums of up to
// 2000 of them compare with plain EXPECT_EQ. The writer handle goes out of scope, but its
// connection stays registered as "cells-writer" and is reused by the oracle query below.
TEST_F(CrossTabTest, RandomRecordsAgainstSqlGroupBy) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("cells.db");
  {
    QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "cells-writer");
    Db.setDatabaseName(Path);
    ASSERT_TRUE(Db.open());
    ExecuteSQL(Db, "CREATE TABLE cells (g TEXT, l TEXT, v REAL)");
    QRandomGenerator Random(68);
    Db.transaction();
    QSqlQuery Insert(Db);
    Insert.prepare("INSERT INTO cells VALUES (?, ?, ?)");
    for (int i = 0; i < 2000; ++i) {
      Insert.addBindValue(QStringLiteral("G%1").arg(Random.bounded(6)));
      Insert.addBindValue(QStringLiteral("L%1").arg(Random.bounded(15)));
      Insert.addBindValue(Random.bounded(400) / 4.0);
      Insert.exec();
    }
    Db.commit();
  }
  auto* Connection = new TKelSQLConnection(Chart.get());
  Connection->SetDatabaseName(Path);
  auto* Cells = new TKelQuery(Chart.get());
  Cells->SetConnection(Connection);
  Cells->SetSQL("SELECT * FROM cells");
  Cells->Open();
  auto* S = new TDBCrossTabSource(Chart.get());
  S->SetGroupField("g");
  S->SetLabelField("l");
  S->SetValueField("v");
  S->SetDataSet(Cells);
  S->SetSeries(Own);
  S->SetActive(true);
  std::vector<TChartSeries*> All{Own};
  for (TChartSeries* G : S->GeneratedSeries())
    All.push_back(G);
  // With this seed all six groups occur: Own plus five generated series.
  ASSERT_EQ(All.size(), 6u);
  QSqlQuery Oracle(QSqlDatabase::database("cells-writer"));
  ASSERT_TRUE(Oracle.exec("SELECT g, l, SUM(v) FROM cells GROUP BY g, l"));
  int Checked = 0;
  while (Oracle.next()) {
    const QString Group = Oracle.value(0).toString(), Label = Oracle.value(1).toString();
    for (const TChartSeries* Series : All) {
      if (Series->Title() != Group) continue;
      for (int i = 0; i < Series->Count(); ++i)
        if (Series->XLabel(i) == Label) {
          EXPECT_EQ(Series->MandatoryValueList().Value(i), Oracle.value(2).toDouble())
              << Group.toStdString();
          ++Checked;
        }
    }
  }
  // Each of the 6 × 15 group and label pairs is matched exactly once, and no series holds points
  // beyond the 15 labels.
  EXPECT_EQ(Checked, 6 * 15);
  for (const TChartSeries* Series : All)
    EXPECT_EQ(Series->Count(), 15);
  // The oracle query is finished and the connection closed before it is removed by name.
  Oracle.finish();
  QSqlDatabase::database("cells-writer").close();
  QSqlDatabase::removeDatabase("cells-writer");
}

} // namespace
