// The data grid without a window: column layout, cell texts, write-back into the
// value lists, rows, editing state, keys and chart events; and the table model
// over it. Expected values are worked out by hand.
#include "editors/ChartGrid.h"
#include "editors/ChartGridView.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Creates a series of class T on the chart and pairs each X with the Y at the same position. A
// missing Y becomes 0, and extra Y values are ignored: X {0,1,2} with Y {5} gives (0,5), (1,0),
// (2,0). The static_cast assumes that CreateSeriesOfClass returns an object of T's class.
template <class T>
T& AddSeries(TChart& Chart, std::initializer_list<double> X = {},
             std::initializer_list<double> Y = {}) {
  auto* S = static_cast<T*>(CreateSeriesOfClass(nullptr, &Chart, T::StaticClassInfo(), nullptr));
  // The Y iterator only advances while it has values left, so a shorter Y list never reads past
  // its end.
  auto y = Y.begin();
  for (const double x : X)
    S->AddXY(x, y != Y.end() ? *y++ : 0);
  return *S;
}

// Copies the list into a vector so that a whole list can be compared in one EXPECT_EQ.
std::vector<double> Values(const TChartValueList& List) {
  return {List.Values().begin(), List.Values().end()};
}

// Records what the grid asks of its window.
class TRecordingHost : public IChartGridHost {
public:
  // One entry per host call, in call order. Tests read back() for the latest call or contains()
  // for any call.
  QStringList Log;
  // What the colour prompt returns. An empty optional stands for a cancelled dialog.
  std::optional<TColor> Answer;
  void GridRepaint() override { Log << "repaint"; }
  // Records whether the grid closed its editor by committing or by discarding the text.
  void GridHideEditor(bool Commit) override { Log << (Commit ? "commit" : "close"); }
  std::optional<TColor> GridPromptColor(TColor) override { return Answer; }
};

// A series with a Z list beside X and Y, as surfaces have.
class TXYZSeries : public TChartSeries {
public:
  // Z refers to a value list that NewValueList creates on this series, so it sits beside the X and
  // Y lists.
  TXYZSeries() : Z(NewValueList(QStringLiteral("Z"))) {}
  bool HasZValues() const override { return true; }
  double MaxZValue() const override { return Z.MaxValue(); }
  double MinZValue() const override { return Z.MinValue(); }
  // The Z value is set as the temporary value before AddXY, so it is in place when AddXY appends
  // the point.
  void AddXYZ(double X, double Y, double ZValue) {
    Z.SetTempValue(ZValue);
    AddXY(X, Y);
  }
  TChartValueList& Z;
};

} // namespace

// The X column appears under cgsAuto only when the positions are not 0, 1, 2, … in order; cgsYes
// and cgsNo override that test. Besides the index and label columns there is one Y column, plus
// one X column when it is shown: 4 columns or 3.
TEST(ChartGridLayout, XColumnShownOnlyForRealPositions) {
  const struct {
    const char* Name;
    std::vector<double> X;
    TChartGridShow Show;
    bool Expected;
  } Cases[] = {
      {"0,1,2", {0, 1, 2}, TChartGridShow::cgsAuto, false},
      {"0,1,5", {0, 1, 5}, TChartGridShow::cgsAuto, true},
      {"1,2,3", {1, 2, 3}, TChartGridShow::cgsAuto, true},
      {"0,1,2 forced", {0, 1, 2}, TChartGridShow::cgsYes, true},
      {"0,1,5 refused", {0, 1, 5}, TChartGridShow::cgsNo, false},
  };
  // Each case builds its own chart, so no series carries over from the previous case.
  for (const auto& C : Cases) {
    TChart Chart;
    auto& S = AddSeries<TLineSeries>(Chart);
    for (const double x : C.X)
      S.AddXY(x, 1);
    TCustomChartGrid Grid;
    Grid.SetShowXValues(C.Show);
    Grid.SetChart(&Chart);
    EXPECT_EQ(Grid.HasNo(0), C.Expected) << C.Name;
    EXPECT_EQ(Grid.ColCount(), 2 + (C.Expected ? 2 : 1)) << C.Name;
  }
}

// A horizontal bar keeps its values in X and its positions in Y. The grid therefore shows X, and
// on deletion it renumbers Y.
TEST(ChartGridLayout, HorizontalSeriesHideTheirPositionsNotTheirValues) {
  TChart Chart;
  auto& S = AddSeries<THorizBarSeries>(Chart);
  for (const double V : {7.0, 8.0, 9.0})
    S.Add(V);
  TCustomChartGrid Grid;
  Grid.SetChart(&Chart);
  EXPECT_FALSE(Grid.HasNo(0));
  ASSERT_EQ(Grid.ColCount(), 3);
  EXPECT_EQ(Grid.ColumnTarget(2).List, &S.XValues()) << "X carries the bars' values";
  // Row 1 holds the field names, and data starts on row 2, so row 3 is point 1, whose value is 8.
  EXPECT_EQ(Grid.GetEditText(2, 1), "Bar");
  EXPECT_EQ(Grid.GetEditText(2, 3), "8");
  // Row 2 is point 0 (value 7). Deleting it leaves 8 and 9, and their Y positions become 0 and 1.
  Grid.SetCurrent(2, 2);
  Grid.Delete();
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{0, 1})) << "positions renumbered";
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{8, 9}));
}

// Only the first 10001 X values are checked against their index. A deviation at index 15000
// therefore still counts as a plain sequence, and the X column stays hidden.
TEST(ChartGridLayout, OnlyTheFirst10001PositionsAreCompared) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart);
  // loNone stops the list from being sorted, so the X values stay in the order given.
  S.XValues().SetOrder(TChartListOrder::loNone);
  std::vector<double> X(20000), Y(20000, 1.0);
  for (int i = 0; i < 20000; ++i)
    X[std::size_t(i)] = i;
  // Index 15000 lies past the 10001 compared values, at indices 0 to 10000.
  X[15000] = 15000.5;
  S.TakeArrays(std::move(X), std::move(Y));
  TCustomChartGrid Grid;
  Grid.SetChart(&Chart);
  EXPECT_FALSE(Grid.HasNo(0)) << "the deviation lies past the compared values";
  // Deleting a row must not renumber positions that are not a plain sequence.
  Grid.SetCurrent(2, Grid.FirstRowNum() + 3);
  Grid.Delete();
  // Point 3 (X 3) is gone, so every later point moves down one index: index 14999 now holds the
  // former 15000.5, and index 3 holds 4.
  ASSERT_EQ(S.Count(), 19999);
  EXPECT_EQ(S.XValues().Value(14999), 15000.5);
  EXPECT_EQ(S.XValues().Value(3), 4);
}

// The line's X values 0,1,2 are plain, so the line has no X column; the points' 0,5,2 are not, so
// they get one. The result is #, Colors, Text, line Y, points X, points Y. There are 5 rows: the
// title row, the field row and 3 data rows.
TEST(ChartGridLayout, ColumnsTextsAndWidthsFollowTheOptions) {
  TChart Chart;
  auto& Line = AddSeries<TLineSeries>(Chart, {0, 1, 2}, {10, 11, 12});
  auto& Points = AddSeries<TPointSeries>(Chart, {0, 5, 2}, {20, 21, 22});
  TCustomChartGrid Grid;
  Grid.SetShowColors(true);
  Grid.SetChart(&Chart);
  // Reads the field-name row, which always lies just above the first data row.
  const auto FieldRow = [&Grid] {
    QStringList Names;
    for (int c = 0; c < Grid.ColCount(); ++c)
      Names << Grid.GetEditText(c, Grid.FirstRowNum() - 1);
    return Names;
  };
  EXPECT_EQ(FieldRow(), (QStringList{"#", "Colors", "Text", "Y", "X", "Y"}));
  EXPECT_EQ(Grid.RowCount(), 5);
  EXPECT_EQ(Grid.ColWidth(0), 30);
  EXPECT_EQ(Grid.ColWidth(1), 40);
  EXPECT_EQ(Grid.ColorsColumn(), 1);
  EXPECT_EQ(Grid.LabelsColumn(), 2);
  const struct {
    int Col;
    const TChartSeries* Series;
    const TChartValueList* List;
  } Map[] = {{1, nullptr, nullptr},
             {2, nullptr, nullptr},
             {3, &Line, &Line.YValues()},
             {4, &Points, &Points.XValues()},
             {5, &Points, &Points.YValues()}};
  for (const auto& M : Map) {
    EXPECT_EQ(Grid.ColumnTarget(M.Col).Series, M.Series) << M.Col;
    EXPECT_EQ(Grid.ColumnTarget(M.Col).List, M.List) << M.Col;
  }
  // Points are kept in X order: 0, 2, 5.
  EXPECT_EQ(Grid.GetEditText(4, 3), "2");
  // Row 4 is point index 2, and in X order that is the point at X 5, whose Y is 21.
  EXPECT_EQ(Grid.GetEditText(5, 4), "21");
  // The index column numbers the points from 0; the title row leaves that column empty.
  EXPECT_EQ(Grid.GetEditText(0, 2), "0");
  EXPECT_EQ(Grid.GetEditText(0, 0), "");

  Grid.SetShowColors(false);
  EXPECT_EQ(FieldRow(), (QStringList{"#", "Text", "Y", "X", "Y"}));
  EXPECT_EQ(Grid.ColWidth(1), 64);
  Grid.SetShowLabels(false);
  EXPECT_EQ(FieldRow(), (QStringList{"#", "Y", "X", "Y"}));
  EXPECT_EQ(Grid.ColumnTarget(1).List, &Line.YValues());
  // Without field names, data starts on row 1 and row 0 is the one read as the field row. There it
  // shows only "#", and the total is 4 rows (1 + 3).
  Grid.SetShowFields(false);
  EXPECT_EQ(Grid.FirstRowNum(), 1);
  EXPECT_EQ(FieldRow(), (QStringList{"#", "", "", ""}));
  EXPECT_EQ(Grid.RowCount(), 4);
  EXPECT_EQ(Grid.GetEditText(1, 1), "10") << "point 0 on row 1";
  // With labels and X hidden, 3 columns remain: #, line Y, points Y. Visuals adds one column per
  // series, giving 5.
  Grid.SetShowXValues(TChartGridShow::cgsNo);
  EXPECT_EQ(Grid.ColCount(), 3);
  Grid.SetShowVisuals(TChartGridShow::cgsYes);
  EXPECT_EQ(Grid.ColCount(), 5);
  EXPECT_TRUE(Grid.ColumnTarget(2).Visuals);
  EXPECT_EQ(Grid.GetEditText(2, 0), "Visuals");
  EXPECT_EQ(Grid.GetEditText(2, 1), "...");
}

// With no chart, or an empty one, the grid keeps its two header rows plus one empty data row: 3
// rows.
TEST(ChartGridLayout, RowCountAndEmptyGrids) {
  TCustomChartGrid Grid;
  EXPECT_EQ(Grid.RowCount(), 3) << "no chart: one empty data row";
  TChart Chart;
  Grid.SetChart(&Chart);
  EXPECT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(Grid.ColCount(), 2) << "index and labels";
  EXPECT_FALSE(Grid.CellWritable(1, 2)) << "no series to hold a label";
  EXPECT_EQ(Grid.GetEditText(-1, 2), "");
  // AllowInsertSeries adds a spare column where a first series can be typed, and that column also
  // makes label cells writable.
  Grid.SetAllowInsertSeries(true);
  EXPECT_EQ(Grid.ColCount(), 3) << "a column to type the first series into";
  EXPECT_TRUE(Grid.CellWritable(1, 2));
  EXPECT_TRUE(Grid.CellWritable(2, 2));
  AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
  auto& Longer = AddSeries<TLineSeries>(Chart, {0, 1, 2, 3}, {1, 2, 3, 4});
  // The longest series has 4 points, so there are 2 header rows and 4 data rows: 6.
  Grid.RecalcDimensions(); // points added one by one tell nobody
  EXPECT_EQ(Grid.RowCount(), 6);
  Grid.SetSeries(&Longer);
  EXPECT_EQ(Grid.ShownSeries().size(), 1u);
  EXPECT_EQ(Grid.Chart(), &Chart);
  EXPECT_EQ(Grid.SeriesChart(), &Chart);
}

// Text that does not parse as a number creates nothing. A number creates "Series1" as a bar
// series, and the value becomes its first Y.
TEST(ChartGridWrite, TypingIntoAnEmptyChartCreatesSeries1) {
  TChart Chart;
  TCustomChartGrid Grid;
  Grid.SetAllowInsertSeries(true);
  Grid.SetChart(&Chart);
  Grid.SetEditText(2, 2, "abc");
  EXPECT_EQ(Chart.SeriesCount(), 0) << "no value: nothing created";
  Grid.SetEditText(2, 2, "42");
  ASSERT_EQ(Chart.SeriesCount(), 1);
  TChartSeries* S = Chart.Series(0);
  EXPECT_EQ(S->Name(), "Series1");
  EXPECT_TRUE(S->InheritsFrom(TBarSeries::StaticClassInfo()));
  EXPECT_EQ(Values(S->YValues()), (std::vector<double>{42}));
  EXPECT_EQ(Grid.GetEditText(2, 2), "42");

  TChart Other;
  TCustomChartGrid Plain;
  Plain.SetChart(&Other);
  Plain.SetEditText(1, 2, "x");
  EXPECT_EQ(Other.SeriesCount(), 0) << "without permission no series is made";
}

// ManualData is cleared first so that the test can see both shown series set it back to true after
// a write. The X values are plain and hidden, so the columns are #, Text, A's Y and B's Y. Row 3
// is point 1.
TEST(ChartGridWrite, ValuesNullsLabelsAndEvents) {
  TChart Chart;
  auto& A = AddSeries<TLineSeries>(Chart, {0, 1}, {5, 6});
  auto& B = AddSeries<TLineSeries>(Chart, {0}, {7});
  A.ManualData = B.ManualData = false;
  TCustomChartGrid Grid;
  Grid.SetChart(&Chart);
  std::vector<std::tuple<int, QString, int>> Calls;
  // The handler records each write that went through: the "abc" text below is missing from the
  // expected calls.
  Grid.OnSetEditText = [&](TCustomChartGrid& Sender, int Col, const QString& Value, int Row) {
    EXPECT_EQ(&Sender, &Grid);
    Calls.emplace_back(Col, Value, Row);
  };
  // Emptying a value outside the editor makes the point null; a value restores it.
  Grid.SetEditText(2, 3, "");
  EXPECT_TRUE(A.IsNull(1));
  EXPECT_EQ(Grid.GetEditText(2, 3), "") << "the emptied cell stays empty";
  EXPECT_TRUE(A.ManualData && B.ManualData);
  Grid.SetEditText(2, 3, "7");
  EXPECT_FALSE(A.IsNull(1));
  // Restoring the value leaves a colour list on A, with clAutoColor at the restored point.
  ASSERT_NE(A.Colors(), nullptr);
  EXPECT_EQ((*A.Colors())[1], clAutoColor);
  EXPECT_EQ(A.YValues().Value(1), 7);
  // Text that is no number changes nothing and pads nothing.
  Grid.SetEditText(3, 6, "abc");
  EXPECT_EQ(B.Count(), 1);
  EXPECT_EQ(Values(A.YValues()), (std::vector<double>{5, 7}));
  // A label past the last point pads every shown series with null points.
  Grid.SetEditText(1, 5, "East");
  EXPECT_EQ(A.Count(), 4);
  EXPECT_EQ(B.Count(), 4);
  EXPECT_TRUE(B.IsNull(3) && A.IsNull(2));
  EXPECT_EQ(A.XLabel(3), "East");
  EXPECT_EQ(B.XLabel(3), "East");
  EXPECT_EQ(Grid.RowCount(), 6);
  EXPECT_EQ(Grid.GetEditText(1, 5), "East");
  const std::vector<std::tuple<int, QString, int>> Expected{
      {2, "", 3}, {2, "7", 3}, {1, "East", 5}};
  EXPECT_EQ(Calls, Expected);
}

// The format settings are global, so the German settings are restored right after the one write
// that needs them.
TEST(ChartGridWrite, NumbersFollowTheLocaleAndDatesRoundTrip) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
  TCustomChartGrid Grid;
  Grid.SetChart(&Chart);
  const TKelFormatSettings Saved = KelFormatSettings();
  TKelFormatSettings German = TKelFormatSettings::English();
  German.DecimalSeparator = u',';
  German.ThousandSeparator = u'.';
  SetKelFormatSettings(German);
  Grid.SetEditText(2, 2, "1,5");
  SetKelFormatSettings(Saved);
  EXPECT_EQ(S.YValues().Value(0), 1.5);

  S.YValues().SetDateTime(true);
  // The whole number counts days. The fraction is the time of day: 14:05:09 is 50709 of 86400
  // seconds, about 0.58691.
  const double Day = 46088 + (14 * 3600 + 5 * 60 + 9) / 86400.0; // 2026-03-07 14:05:09
  Grid.SetEditText(2, 3, "3/7/2026 2:05:09 PM");
  EXPECT_NEAR(S.YValues().Value(1), Day, 1e-9);
  EXPECT_EQ(Grid.GetEditText(2, 3), "3/7/2026 2:05:09 PM");
  Grid.SetEditText(2, 3, "6:00:00 AM");
  // 6 AM is a quarter of a day, 0.25. A value below 1 has no date part, so only the time is shown.
  EXPECT_NEAR(S.YValues().Value(1), 0.25, 1e-12);
  EXPECT_EQ(Grid.GetEditText(2, 3), "6:00:00 AM") << "below 1: the time alone";
}

// Deleting a row removes that point from every series, whether the X column is shown or not.
// Removing point 1 turns Plain's 0,1,2 into 0,2, and these are renumbered to 0,1. Real's 0,4,9
// becomes 0,9 and keeps its values. That leaves 2 header rows and 2 data rows.
TEST(ChartGridRows, DeleteRenumbersOnlyAPlainSequence) {
  for (const TChartGridShow Show : {TChartGridShow::cgsAuto, TChartGridShow::cgsNo}) {
    TChart Chart;
    auto& Plain = AddSeries<TLineSeries>(Chart, {0, 1, 2}, {1, 2, 3});
    auto& Real = AddSeries<TLineSeries>(Chart, {0, 4, 9}, {1, 2, 3});
    TCustomChartGrid Grid;
    Grid.SetShowXValues(Show);
    Grid.SetChart(&Chart);
    Grid.SetCurrent(2, 3);
    Grid.Delete();
    EXPECT_EQ(Values(Plain.XValues()), (std::vector<double>{0, 1})) << int(Show);
    EXPECT_EQ(Values(Plain.YValues()), (std::vector<double>{1, 3}));
    EXPECT_EQ(Values(Real.XValues()), (std::vector<double>{0, 9})) << "real positions stay";
    EXPECT_EQ(Grid.RowCount(), 4);
  }
}

// Row 3 is the last point of two. Down there appends a null point and moves to row 4, and KeyDown
// returns true because the grid handled the key.
TEST(ChartGridRows, InsertAppendAndKeys) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
  TCustomChartGrid Grid;
  Grid.SetChart(&Chart);
  Grid.SetCurrent(2, 3);
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Down, false)) << "Down on the last row appends";
  EXPECT_EQ(S.Count(), 3);
  EXPECT_TRUE(S.IsNull(2));
  EXPECT_EQ(Grid.RowCount(), 5);
  EXPECT_EQ(Grid.Row(), 4);
  // Up from a last row that is null removes that row again. From a real point, KeyDown returns
  // false and leaves the move to the caller.
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Up, false)) << "Up drops the empty last row";
  EXPECT_EQ(S.Count(), 2);
  EXPECT_EQ(Grid.RowCount(), 4);
  EXPECT_FALSE(Grid.KeyDown(Qt::Key_Up, false)) << "a real point stays: plain movement";
  // The inserted null point ends up at index 2, and the X values are numbered 0, 1, 2.
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Insert, false));
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_TRUE(S.IsNull(2));
  EXPECT_EQ(Grid.Row(), 4);
  // With the modifier flag set, Delete removes the current row.
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Delete, true));
  EXPECT_EQ(S.Count(), 2);
  Grid.SetReadOnly(true);
  Grid.Insert();
  Grid.AppendRow();
  Grid.SetCurrent(2, 2);
  Grid.Delete();
  EXPECT_EQ(S.Count(), 2) << "a read-only grid only navigates";
}

// Right on the last column (with AllowInsertSeries) adds "Series2", of the same class as the
// series before it. It returns false so that the normal move still happens. Left on that column
// removes the series again, because the grid created it and it is still empty.
TEST(ChartGridRows, RightAddsASeriesLeftRemovesOnlyTheGridsOwn) {
  TChart Chart;
  AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
  TCustomChartGrid Grid;
  Grid.SetAllowInsertSeries(true);
  Grid.SetChart(&Chart);
  Grid.SetCurrent(Grid.ColCount() - 1, 2);
  EXPECT_FALSE(Grid.KeyDown(Qt::Key_Right, false)) << "then the default move";
  ASSERT_EQ(Chart.SeriesCount(), 2);
  EXPECT_EQ(Chart.Series(1)->Name(), "Series2");
  EXPECT_EQ(&Chart.Series(1)->ClassInfo(), &TLineSeries::StaticClassInfo());
  Grid.SetCurrent(Grid.ColCount() - 1, 2);
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Left, false));
  EXPECT_EQ(Chart.SeriesCount(), 1);
  // A user's empty series (waiting for its data) is never removed.
  AddSeries<TLineSeries>(Chart);
  Grid.SetCurrent(Grid.ColCount() - 1, 2);
  EXPECT_FALSE(Grid.KeyDown(Qt::Key_Left, false));
  EXPECT_EQ(Chart.SeriesCount(), 2);
}

// The cell shows 3 decimals, while the editor opens in full precision. StopEditing(true) must
// therefore leave the stored double unchanged to the bit, which memcmp checks, and the host sees
// "close" rather than "commit".
TEST(ChartGridEditing, CancelLeavesTheValueBitIdentical) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart, {0}, {1.23456});
  TCustomChartGrid Grid;
  TRecordingHost Host;
  Grid.SetHost(&Host);
  Grid.SetChart(&Chart);
  EXPECT_EQ(Grid.GetEditText(2, 2), "1.235");
  EXPECT_EQ(Grid.EditorText(2, 2), "1.23456") << "the editor opens in full precision";
  Grid.SetCurrent(2, 2);
  ASSERT_TRUE(Grid.BeginEditor());
  EXPECT_FALSE(Grid.WasNull());
  EXPECT_EQ(Grid.OldValue(), "1.235");
  Grid.StopEditing(true);
  EXPECT_FALSE(Grid.Editing());
  const double Expected = 1.23456;
  const double Got = S.YValues().Value(0);
  EXPECT_EQ(std::memcmp(&Got, &Expected, sizeof Got), 0);
  EXPECT_EQ(Host.Log.back(), "close");
  // The editor's text reads back as exactly the stored number.
  S.YValues().SetValue(0, 0.1 + 0.2);
  Grid.SetEditText(2, 2, Grid.EditorText(2, 2));
  EXPECT_EQ(S.YValues().Value(0), 0.1 + 0.2);
  Grid.SetHost(nullptr);
}

// Columns are #, Text, S's Y, Source's Y and then Derived's Y. The OnEditingCell handler vetoes
// column 2 only.
TEST(ChartGridEditing, VetoesReadOnlyAndSourcesAndFreedSeries) {
  TChart Chart;
  auto* S = &AddSeries<TLineSeries>(Chart, {0}, {1});
  auto& Source = AddSeries<TLineSeries>(Chart, {0}, {1});
  TCustomChartGrid Grid;
  TRecordingHost Host;
  Grid.SetHost(&Host);
  Grid.SetChart(&Chart);
  Grid.SetCurrent(1, 2);
  EXPECT_TRUE(Grid.CellWritable(1, 2)) << "labels";
  Grid.OnEditingCell = [](TCustomChartGrid&, int Col, int, bool& CanEdit) { CanEdit = Col != 2; };
  Grid.SetCurrent(2, 2);
  EXPECT_FALSE(Grid.BeginEditor()) << "the event vetoes";
  Grid.OnEditingCell = nullptr;
  Grid.SetReadOnly(true);
  EXPECT_FALSE(Grid.CellWritable(2, 2));
  EXPECT_FALSE(Grid.BeginEditor());
  Grid.SetReadOnly(false);
  auto& Derived = AddSeries<TLineSeries>(Chart);
  // A series with a data source is filled from that source, so its cells are not writable.
  Derived.SetDataSource(&Source);
  const int DerivedCol = Grid.ColCount() - 1;
  EXPECT_EQ(Grid.ColumnTarget(DerivedCol).Series, &Derived);
  EXPECT_FALSE(Grid.CellWritable(DerivedCol, 2)) << "filled by its source";
  // A series freed while its cell is edited closes the editor without writing.
  Grid.SetCurrent(2, 2);
  ASSERT_TRUE(Grid.BeginEditor());
  // Deleting the series while its cell is being edited closes the editor without a commit. S's
  // column then goes away, and column 2 shows Source.
  delete S;
  EXPECT_FALSE(Grid.Editing());
  EXPECT_TRUE(Host.Log.contains("close"));
  EXPECT_FALSE(Host.Log.contains("commit"));
  EXPECT_EQ(Grid.ColumnTarget(2).Series, &Source);
  Grid.SetHost(nullptr);
}

// The grid outlives the chart in the inner block. Column 1 is Colors, and row 3 is point 1.
TEST(ChartGridEditing, ColoursAndChartLifetime) {
  TRecordingHost Host;
  TCustomChartGrid Grid;
  Grid.SetHost(&Host);
  {
    TChart Chart;
    auto& S = AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
    Grid.SetShowColors(true);
    Grid.SetChart(&Chart);
    int Changes = 0;
    Grid.OnChangeColor = [&](TCustomChartGrid&) { ++Changes; };
    Grid.SetCurrent(1, 3);
    // The recording host answers the colour prompt with red, so Enter stores red on point 1 and
    // fires OnChangeColor once.
    Host.Answer = clRed;
    EXPECT_TRUE(Grid.KeyDown(Qt::Key_Return, false)) << "Enter on a colour cell asks";
    EXPECT_EQ(S.ValueColor(1), clRed);
    EXPECT_EQ(Grid.CellColor(3), clRed);
    EXPECT_EQ(Changes, 1);
    Host.Answer.reset();
    Grid.EditCellColor();
    EXPECT_EQ(Changes, 1) << "a cancelled dialog changes nothing";
    S.SetNull(0);
    // A null point reports no colour of its own; the returned optional is empty.
    EXPECT_FALSE(Grid.CellColor(2)) << "a null point shows the grid colour";
  }
  // When the chart is destroyed, the grid drops it and falls back to the empty layout of 3 rows.
  EXPECT_EQ(Grid.Chart(), nullptr) << "the chart's destruction clears the reference";
  EXPECT_EQ(Grid.ShownSeries().size(), 0u);
  EXPECT_EQ(Grid.RowCount(), 3);
  Grid.SetHost(nullptr);
}

// The columns are #, Text, Y and Visuals. Row 3 is point 1. Keys on a visuals cell go to a global
// hook: Space does nothing without a factory, F2 creates the visual, and Return on a point that
// already has one asks the host for its menu.
TEST(ChartGridEditing, VisualsComeFromTheApplicationsHook) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart, {0, 1}, {1, 2});
  TCustomChartGrid Grid;
  struct TVisualHost : TRecordingHost {
    void GridVisualMenu(TChartSeries&, int ValueIndex) override {
      Log << QString::number(ValueIndex);
    }
  } Host;
  Grid.SetHost(&Host);
  Grid.SetShowVisuals(TChartGridShow::cgsYes);
  Grid.SetChart(&Chart);
  const int Col = 3;
  ASSERT_TRUE(Grid.ColumnTarget(Col).Visuals);
  Grid.SetCurrent(Col, 3);
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Space, false));
  EXPECT_EQ(S.Visuals().Stored(1), nullptr) << "no factory: nothing happens";
  int Made = 0;
  ChartGridVisualHooks().Create = [&Made](TChartSeries&, int) {
    ++Made;
    return std::make_unique<TSeriesVisual>();
  };
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_F2, false));
  EXPECT_NE(S.Visuals().Stored(1), nullptr);
  EXPECT_TRUE(Grid.KeyDown(Qt::Key_Return, false));
  // Made stays at 1, so Return on a point that already has a visual makes no second one.
  EXPECT_EQ(Made, 1) << "a point with a visual gets the menu";
  EXPECT_EQ(Host.Log.back(), "1");
  EXPECT_FALSE(Grid.CellWritable(Col, 3));
  // The hooks are global, so they are reset here to keep later tests from seeing this factory.
  ChartGridVisualHooks() = {};
  Grid.SetHost(nullptr);
}

// In 3D mode the distinct X values, sorted, become the columns, and the distinct Z values become
// the rows. Each cell shows Y = 10·Z + X. With data starting on row 2, the cell at column 2, row 3
// is X 1, Z 1. In the order the points were added (Z 1 first, then X 2, 0, 1), that is index 2.
TEST(ChartGrid3D, ColumnsAreXAndRowsAreZ) {
  TChart Chart;
  auto* S = new TXYZSeries();
  S->SetParentChart(&Chart);
  // Owned deletes the series at scope end. It is detached from the chart first, at the end of the
  // test.
  std::unique_ptr<TXYZSeries> Owned(S);
  // Added out of order: the grid sorts the distinct values.
  for (const double Z : {1.0, 0.0})
    for (const double X : {2.0, 0.0, 1.0})
      S->AddXYZ(X, 10 * Z + X, Z);
  TCustomChartGrid Grid;
  Grid.SetGrid3DMode(true);
  Grid.SetChart(&Chart);
  EXPECT_EQ(Grid.ColCount(), 4);
  EXPECT_EQ(Grid.RowCount(), 4);
  EXPECT_EQ(Grid.FirstRowNum(), 2);
  EXPECT_EQ(Grid.LabelsColumn(), -1);
  QStringList Header, Rows, Cells;
  for (int c = 1; c < 4; ++c)
    Header << Grid.GetEditText(c, 1);
  for (int r = 2; r < 4; ++r) {
    Rows << Grid.GetEditText(0, r);
    for (int c = 1; c < 4; ++c)
      Cells << Grid.GetEditText(c, r);
  }
  EXPECT_EQ(Header, (QStringList{"0", "1", "2"}));
  EXPECT_EQ(Rows, (QStringList{"0", "1"}));
  EXPECT_EQ(Cells, (QStringList{"0", "1", "2", "10", "11", "12"}));
  Grid.SetEditText(2, 3, "99");
  EXPECT_EQ(Grid.GetEditText(2, 3), "99");
  EXPECT_EQ(S->YValues().Value(2), 99) << "X 1, Z 1 was the third point added";
  // Writing a cell changes an existing point and adds none.
  EXPECT_EQ(S->Count(), 6);
  Owned->SetParentChart(nullptr);
}

// ---- the table model ------------------------------------------------------------------------

namespace {

// Forwards the grid's cell and size notifications to the model. Model must be set before the host
// is attached to the grid.
class TModelHost : public IChartGridHost {
public:
  TChartGridModel* Model = nullptr;
  void GridCellChanged(int Col, int Row) override { Model->CellChanged(Col, Row); }
  void GridDimensionsChanged(int, int, bool ColumnsChanged) override {
    Model->Dimensions(ColumnsChanged);
  }
};

} // namespace

// The grid's columns are #, Colors, Text and Y, and its rows are title, fields and 3 points. The
// model shows the index column as its vertical header and the two header rows as its horizontal
// header. That leaves 3 columns and 3 rows, with model (1,2) at grid (3,3).
TEST(ChartGridModel, ReadsCellsAndReportsOnlyWhatChanged) {
  TChart Chart;
  auto& S = AddSeries<TLineSeries>(Chart, {0, 1, 2}, {1, 2, 3});
  TCustomChartGrid Grid;
  Grid.SetShowColors(true);
  Grid.SetChart(&Chart);
  TChartGridModel Model(Grid, nullptr);
  TModelHost Host;
  Host.Model = &Model;
  Grid.SetHost(&Host);
  // The tester checks the model's consistency after every change and stops the test at the first
  // breach.
  QAbstractItemModelTester Tester(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(Model.rowCount(), 3);
  EXPECT_EQ(Model.columnCount(), 3);
  EXPECT_EQ(Model.data(Model.index(1, 2)).toString(), "2");
  EXPECT_EQ(Model.headerData(0, Qt::Vertical).toString(), "0");
  // The horizontal header joins the title row and the field row with a newline; here the title is
  // empty.
  EXPECT_EQ(Model.headerData(2, Qt::Horizontal).toString(), "\nY");

  QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
  QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
  QSignalSpy Reset(&Model, &QAbstractItemModel::modelReset);
  EXPECT_TRUE(Model.setData(Model.index(1, 2), "8"));
  EXPECT_EQ(S.YValues().Value(1), 8);
  ASSERT_GE(Changed.count(), 1);
  for (const auto& Args : Changed)
    EXPECT_EQ(Args[0].toModelIndex(), Model.index(1, 2)) << "only the edited cell";
  EXPECT_FALSE(Model.setData(Model.index(1, 0), "x")) << "the colours column takes no text";
  EXPECT_FALSE(Model.flags(Model.index(1, 0)) & Qt::ItemIsEditable);
  Grid.Insert();
  EXPECT_EQ(Inserted.count(), 1);
  EXPECT_EQ(Model.rowCount(), 4);
  S.SetTitle("Renamed");
  S.SetSeriesColor(clGreen);
  EXPECT_EQ(Reset.count(), 0) << "title and colour only repaint";
  Grid.SetReadOnly(true);
  EXPECT_FALSE(Model.setData(Model.index(0, 2), "5"));
  EXPECT_EQ(S.YValues().Value(0), 1);
  Grid.SetReadOnly(false);
  // Adding a series changes the columns, so the model resets once and now has 4 columns.
  AddSeries<TLineSeries>(Chart, {0}, {1});
  EXPECT_EQ(Reset.count(), 1) << "a new series brings new columns";
  EXPECT_EQ(Model.columnCount(), 4);
  Grid.SetHost(nullptr);
}
