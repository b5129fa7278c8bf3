// The series base: adding and deleting points, colours, labels, errors, label
// sorting, the update bracket, dependents, data sources, the visible range,
// legend texts and sample values. Tie orders of the label sort and the sample
// values come from a python transcription of the algorithms.
#include "engine/Series.h"
#include "canvas/RecordingCanvas.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Random.h"
#include "engine/Chart.h"
#include "engine/SeriesSource.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace plotiva;

namespace {

// Quiet NaN for points whose Y is not a number; the statistics tests expect these points to be
// skipped.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Copies a value list into a vector so that a whole list compares in one EXPECT_EQ.
std::vector<double> Values(const TChartValueList& List) {
  return {List.Values().begin(), List.Values().end()};
}

// Runs Action and returns the message of the EChartException it raises, or the text no error; any
// other exception passes through.
QString ErrorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EChartException& E) {
    return E.Message();
  }
  return QStringLiteral("no error");
}

// X carries the values, Y the positions.
class THorizSeries : public TChartSeries {
public:
  // Calls SetHorizontal before any point exists; the tests below expect the mandatory list to
  // become XValues and YMandatory to turn false.
  explicit THorizSeries(TComponent* AOwner = nullptr) : TChartSeries(AOwner) { SetHorizontal(); }
};

// Gives Axis the working range Min..Max over pixels Start..End, as a paint would.
void ShowRange(TChartAxis& Axis, double Min, double Max, int Start, int End) {
  // Writes the axis' working fields directly, without painting. IAxisSizeRange is pixels per unit
  // and is 0 for an empty range: 25..65 over pixels 0..100 gives 100 / 40 = 2.5.
  Axis.IMinimum = Min;
  Axis.IMaximum = Max;
  Axis.IRange = Max - Min;
  Axis.IRangeZero = Max == Min;
  Axis.IStartPos = Start;
  Axis.IEndPos = End;
  Axis.IAxisSize = End - Start;
  Axis.IAxisSizeRange = Axis.IRange == 0 ? 0 : Axis.IAxisSize / Axis.IRange;
}

// Counts the data-change notices of one series.
struct TEventLog : IKelEventListener {
  // The series whose notices are counted; events of other series and of other kinds are ignored.
  const TChartSeries* Series = nullptr;
  int DataChanges = 0;
  void HandleEvent(TKelEvent& E) override {
    if (auto* S = dynamic_cast<TKelSeriesEvent*>(&E);
        S && S->Series == Series && S->Event == TChartSeriesEvent::seDataChanged)
      ++DataChanges;
  }
};

} // namespace

// A new series holds exactly two lists, X then Y. X is ascending, so adds are kept ordered by X,
// and Y is the mandatory list.
TEST(Series, ListsAndDefaults) {
  TChartSeries S;
  ASSERT_EQ(S.ValuesList().Count(), 2);
  EXPECT_EQ(&S.ValuesList()[0], &S.XValues());
  EXPECT_EQ(&S.ValuesList()[1], &S.YValues());
  EXPECT_EQ(S.XValues().Name(), "X");
  EXPECT_EQ(S.YValues().Name(), "Y");
  EXPECT_EQ(S.XValues().Order(), TChartListOrder::loAscending);
  EXPECT_EQ(S.YValues().Order(), TChartListOrder::loNone);
  EXPECT_EQ(&S.MandatoryValueList(), &S.YValues());
  EXPECT_EQ(S.SeriesColor(), clAutoColor);
  EXPECT_EQ(S.ValueFormat(), "#,##0.###");
  EXPECT_EQ(S.PercentFormat(), "##0.## %");
  EXPECT_EQ(S.RecalcOptions(), AllRecalcOptions);
  // FirstValueIndex is -1 before CalcFirstLastVisibleIndex has computed a visible range.
  EXPECT_EQ(S.FirstValueIndex(), -1);
  EXPECT_EQ(S.Colors(), nullptr);
  EXPECT_EQ(S.SeriesIndex(), -1);
}

// Each AddXY inserts at the place its X takes and moves the label and colour with the point.
// Storing clRed is what creates the colour list, padded with clAutoColor for the earlier points.
TEST(Series, OrderedAddsCarryEveryListAlong) {
  TChartSeries S;
  S.AddXY(1, 10, "one");
  S.AddXY(3, 30, "", clRed);
  S.AddXY(2, 20, "two");
  EXPECT_EQ(S.AddXY(2, 21, "again"), 2) << "an equal X goes after the existing one";
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{10, 20, 21, 30}));
  EXPECT_EQ(S.XLabel(1), "two");
  EXPECT_EQ(S.XLabel(2), "again");
  EXPECT_EQ(S.XLabel(3), "");
  EXPECT_EQ(S.ValueColor(3), clRed);
  ASSERT_NE(S.Colors(), nullptr);
  EXPECT_EQ(*S.Colors(), (std::vector<TColor>{clAutoColor, clAutoColor, clAutoColor, clRed}));
}

// Add uses the current Count as the position value, 0, 1, 2 here. For AddX(4) then AddY(9), the
// second point gets X 1 and sorts before 4, while AddX leaves its Y at 0.
TEST(Series, AddPutsTheSequenceOnThePositionList) {
  TChartSeries Vertical;
  THorizSeries Horizontal;
  for (double V : {5.0, 7.0, 6.0})
    Vertical.Add(V);
  for (double V : {5.0, 6.0, 7.0}) // X stays the ordered list
    Horizontal.Add(V);
  EXPECT_EQ(Values(Vertical.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Values(Vertical.YValues()), (std::vector<double>{5, 7, 6}));
  EXPECT_EQ(Values(Horizontal.XValues()), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(Values(Horizontal.YValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(&Horizontal.MandatoryValueList(), &Horizontal.XValues());
  EXPECT_FALSE(Horizontal.YMandatory);
  TChartSeries S;
  S.AddX(4);
  S.AddY(9);
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{1, 4}));
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{9, 0}));
}

// When OnBeforeAdd returns false, every form of add returns -1 and leaves all lists untouched;
// OnAfterAdd fires only for points that were actually added.
TEST(Series, OnBeforeAddRefusesEveryAdd) {
  TChartSeries S;
  S.Add(1, "kept", clRed);
  S.OnBeforeAdd = [](TChartSeries&) { return false; };
  int After = 0;
  S.OnAfterAdd = [&](TChartSeries&, int) { ++After; };
  EXPECT_EQ(S.Add(2), -1);
  EXPECT_EQ(S.AddXY(0, 0, "x", clBlue), -1);
  EXPECT_EQ(S.AddNull(3.0), -1);
  EXPECT_EQ(S.Count(), 1);
  EXPECT_EQ(S.YValues().Count(), 1);
  EXPECT_EQ(S.Colors()->size(), 1u);
  EXPECT_EQ(S.Labels().Count(), 1);
  EXPECT_EQ(After, 0);
}

// Colours and labels are stored only when needed. AddNull(5.0) keeps 5 as Y, so that point still
// counts: max 5, total 1 + 2 + 5 = 8.
TEST(Series, NullPointsAndLazyColours) {
  TChartSeries S;
  S.Add(1);
  S.Add(2);
  S.SetValueColor(1, clAutoColor);
  EXPECT_EQ(S.Colors(), nullptr) << "an automatic colour creates nothing";
  EXPECT_EQ(S.Labels().Count(), 0) << "empty labels store nothing";
  EXPECT_EQ(S.AddNull(5.0), 2);
  EXPECT_TRUE(S.IsNull(2));
  EXPECT_FALSE(S.IsNull(0));
  EXPECT_EQ(S.YValues().MaxValue(), 5);
  EXPECT_EQ(S.YValues().Total(), 8);
  EXPECT_EQ(S.YValues().TotalABS(), 8);
  // AddNull forms that take no Y use this default value.
  S.SetDefaultNullValue(-4);
  EXPECT_EQ(S.AddNull("gap"), 3);
  EXPECT_EQ(S.YValue(3), -4);
  EXPECT_EQ(S.XLabel(3), "gap");
  S.SetNull(0);
  EXPECT_TRUE(S.IsNull(0));
  S.SetNull(0, false);
  EXPECT_FALSE(S.IsNull(0));
  S.SetSeriesColor(clGreen);
  S.SetColorEachPoint(true);
  // With ColorEachPoint on, a point takes the palette colour for its index; switching it off
  // brings back the series colour.
  EXPECT_EQ(S.ValueColor(1), GetDefaultColor(nullptr, 1)) << "palette colour by index";
  EXPECT_EQ(S.ValueColor(1), RRGGBB(0x008000));
  S.SetColorEachPoint(false);
  EXPECT_EQ(S.ValueColor(1), clGreen);
  // ColorRange paints red the points whose Y lies in 1.5..10, which here is only Y 2. Point 2 (Y
  // 5) is in range too, but as a null point it keeps clNone.
  S.ColorRange(S.YValues(), 1.5, 10, clRed);
  EXPECT_EQ(*S.Colors(), (std::vector<TColor>{clAutoColor, clRed, clNone, clNone}))
      << "null points keep their colour";
}

// Each bad call must raise the listed message, leave the Y values untouched and create no colour
// list. Delete words its own range message; the other accessors give the generic list error.
TEST(Series, BadIndexesRaiseTheChartError) {
  TChartSeries S;
  for (double V : {1.0, 2.0, 3.0})
    S.Add(V);
  const struct {
    const char* What;
    std::function<void()> Action;
    QString Message;
  } Cases[] = {
      {"Delete(Count)", [&] { S.Delete(3); },
       "Series Delete: ValueIndex 3 out of bounds (0 to 2)."},
      {"Delete(-1)", [&] { S.Delete(-1); }, "Series Delete: ValueIndex -1 out of bounds (0 to 2)."},
      {"range from -1", [&] { S.Delete(-1, 2); },
       "Series Delete: ValueIndex -1 out of bounds (0 to 2)."},
      {"negative quantity", [&] { S.Delete(0, -1); }, "List index out of bounds (-1)"},
      {"XValue", [&] { (void)S.XValue(3); }, "List index out of bounds (3)"},
      {"YValue", [&] { (void)S.YValue(-1); }, "List index out of bounds (-1)"},
      {"SetYValue", [&] { S.SetYValue(7, 1); }, "List index out of bounds (7)"},
      {"XLabel", [&] { (void)S.XLabel(3); }, "List index out of bounds (3)"},
      {"SetXLabel", [&] { S.SetXLabel(-2, "x"); }, "List index out of bounds (-2)"},
      {"colour past the end", [&] { S.SetValueColor(3, clRed); }, "List index out of bounds (3)"},
      {"SetNull", [&] { S.SetNull(5); }, "List index out of bounds (5)"},
      {"IsNull", [&] { (void)S.IsNull(3); }, "List index out of bounds (3)"},
      {"ValueColor", [&] { (void)S.ValueColor(-1); }, "List index out of bounds (-1)"},
      {"FillSampleValues", [&] { S.FillSampleValues(-1); },
       "FillSampleValues NumValues must be > 0"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ErrorOf(C.Action), C.Message) << C.What;
    EXPECT_EQ(Values(S.YValues()), (std::vector<double>{1, 2, 3})) << C.What;
    EXPECT_EQ(S.Colors(), nullptr) << C.What;
  }
}

// AddArray with one span stores the values as Y at positions 0..5. Deleting from 4 with quantity
// 100 clamps at the end, and the colour and label lists shrink with the points.
TEST(Series, RangeDeletesAndArrays) {
  TChartSeries S;
  const double Y[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(S.AddArray(std::span<const double>(Y)), 6);
  S.SetValueColor(4, clRed);
  S.SetXLabel(5, "last");
  S.Delete(6, 2);
  EXPECT_EQ(S.Count(), 6) << "a start at Count removes nothing";
  S.Delete(4, 100);
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{1, 2, 3, 4}));
  ASSERT_NE(S.Colors(), nullptr);
  EXPECT_EQ(S.Colors()->size(), 4u);
  EXPECT_EQ(S.Labels().Count(), 4);
  // With the third argument true, the remaining positions 0 and 3 come back as 0 and 1.
  S.Delete(1, 2, true);
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{1, 4}));
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{0, 1})) << "the gap closed";
  S.Delete(0, 2);
  EXPECT_EQ(S.Colors(), nullptr) << "the colour list goes when it empties";
  EXPECT_EQ(S.Labels().Count(), 0);

  // Two spans add pairs up to the shorter length: (3, 30) and (1, 10) sort to X 1, 3. The int span
  // then adds at position Count: X 2 lands between 1 and 3, and X 3 goes after the existing 3.
  TChartSeries P;
  const double X[] = {3, 1, 2};
  const double Ys[] = {30, 10};
  EXPECT_EQ(P.AddArray(std::span<const double>(X), std::span<const double>(Ys)), 2)
      << "the shorter array";
  EXPECT_EQ(Values(P.XValues()), (std::vector<double>{1, 3}));
  EXPECT_EQ(Values(P.YValues()), (std::vector<double>{10, 30}));
  const int Ints[] = {7, 8};
  EXPECT_EQ(P.AddArray(std::span<const int>(Ints)), 2);
  EXPECT_EQ(Values(P.YValues()), (std::vector<double>{10, 7, 30, 8})) << "X 2 and 3 go in order";
}

// NaN is skipped: max 4, min -6, total 4 - 6 + 1 = -1, absolute total 11, range 10.
TEST(Series, StatisticsLeaveOutNaN) {
  TChartSeries S;
  for (double V : {4.0, NaN, -6.0, 1.0})
    S.Add(V);
  EXPECT_EQ(S.MaxYValue(), 4);
  EXPECT_EQ(S.MinYValue(), -6);
  EXPECT_EQ(S.YValues().Total(), -1);
  EXPECT_EQ(S.YValues().TotalABS(), 11);
  EXPECT_EQ(S.YValues().Range(), 10);
}

// Tie orders from the python transcription of the quicksort with the label
// comparison. Point i has label Labels[i] and Y value i.
TEST(Series, SortByLabelsKeepsTheQuicksortTieOrder) {
  // Duplicates and case variants of the same letters create ties, so the quicksort's order for
  // equal labels shows in the expected orders.
  const QStringList Labels = {"b", "A", "a", "B", "c", "a", "b", "A", "C", "ab"};
  const struct {
    bool CaseSensitive;
    TChartListOrder Order;
    std::vector<double> Ids;
  } Cases[] = {
      {false, TChartListOrder::loAscending, {1, 7, 3, 8, 5, 2, 9, 0, 6, 4}},
      {false, TChartListOrder::loDescending, {4, 0, 6, 9, 2, 5, 8, 3, 7, 1}},
      {true, TChartListOrder::loAscending, {1, 7, 5, 2, 9, 3, 0, 6, 8, 4}},
      {true, TChartListOrder::loDescending, {4, 8, 0, 6, 3, 9, 2, 5, 7, 1}},
  };
  for (const auto& C : Cases) {
    TChartSeries S;
    // The setting lives on the label list, and the expected orders differ with it.
    S.Labels().SetCaseSensitive(C.CaseSensitive);
    for (int i = 0; i < Labels.size(); ++i)
      S.Add(i, Labels[i], i == 3 ? clRed : clAutoColor);
    S.SortByLabels(C.Order);
    EXPECT_EQ(Values(S.YValues()), C.Ids) << C.CaseSensitive << " " << int(C.Order);
    for (int i = 0; i < S.Count(); ++i) {
      EXPECT_EQ(S.XLabel(i), Labels[int(C.Ids[std::size_t(i)])]);
      EXPECT_EQ(S.ValueColor(i) == clRed, C.Ids[std::size_t(i)] == 3)
          << "colours move with their points";
      EXPECT_EQ(S.XValue(i), i) << "positions are renumbered";
    }
  }
  TChartSeries Unsorted;
  Unsorted.Add(1, "b");
  Unsorted.Add(2, "a");
  // loNone leaves every point where it was.
  Unsorted.SortByLabels(TChartListOrder::loNone);
  EXPECT_EQ(Unsorted.XLabel(0), "b");
}

// Once Y has an order, CheckOrder sorts all lists by Y. X is renumbered 0, 1, 2 while Y becomes 3,
// 2, 1, and the label 1 ends up last.
TEST(Series, CheckOrderSortsByTheMandatoryList) {
  TChartSeries S;
  for (double V : {3.0, 1.0, 2.0})
    S.Add(V, QString::number(V));
  S.YValues().SetOrder(TChartListOrder::loDescending);
  S.CheckOrder();
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(S.XLabel(2), "1");
}

// Nested BeginUpdate calls count up. Only the EndUpdate that closes the outermost one sends a
// single data-changed notice and lets the dependent copy both points.
TEST(Series, UpdateBracketsRefreshOnceAtTheOutermostEnd) {
  TChart Chart;
  TEventLog Log;
  Chart.AddListener(&Log);
  TChartSeries Source, Copy;
  Chart.AddSeries(&Source);
  Chart.AddSeries(&Copy);
  Copy.SetDataSource(&Source);
  Log.Series = &Source;
  Source.EndUpdate();
  EXPECT_EQ(Log.DataChanges, 0) << "EndUpdate without BeginUpdate does nothing";
  Source.BeginUpdate();
  Source.BeginUpdate();
  Source.Add(1);
  Source.Add(2);
  Source.EndUpdate();
  EXPECT_EQ(Log.DataChanges, 0);
  EXPECT_EQ(Copy.Count(), 0) << "dependents wait while updating";
  Source.EndUpdate();
  EXPECT_EQ(Log.DataChanges, 1);
  EXPECT_EQ(Values(Copy.YValues()), (std::vector<double>{1, 2}));
  EXPECT_FALSE(Source.Updating());
  Chart.RemoveListener(&Log);
}

// Each case builds a fresh chart, links the dependent after the three source points, then applies
// one operation. When the flag for that operation is missing from the options, the dependent stays
// as it was.
TEST(Series, DependentsFollowTheirRecalcOptions) {
  enum TOp { Add, Delete, Clear, Modify, Refresh };
  const struct {
    TSeriesRecalcOptions Options;
    TOp Op;
    std::vector<double> Expected; // the dependent's Y values afterwards
  } Cases[] = {
      {AllRecalcOptions, Add, {1, 2, 3, 9}},
      {0, Add, {1, 2, 3}},
      {rOnInsert, Add, {1, 2, 3, 9}},
      {AllRecalcOptions, Delete, {1, 3}},
      {rOnInsert | rOnClear, Delete, {1, 2, 3}},
      {AllRecalcOptions, Clear, {}},
      {rOnDelete, Clear, {1, 2, 3}},
      {AllRecalcOptions, Modify, {1, 7, 3}},
      {rOnInsert, Modify, {1, 2, 3}},
      {0, Refresh, {1, 7, 3}},
  };
  for (const auto& C : Cases) {
    TChart Chart;
    TChartSeries Source, Dependent;
    Chart.AddSeries(&Source);
    Chart.AddSeries(&Dependent);
    for (double V : {1.0, 2.0, 3.0})
      Source.Add(V);
    Dependent.SetDataSource(&Source);
    ASSERT_EQ(Dependent.Count(), 3);
    Dependent.SetRecalcOptions(C.Options);
    switch (C.Op) {
    case Add:
      Source.Add(9);
      break;
    case Delete:
      Source.Delete(1);
      break;
    case Clear:
      Source.Clear();
      break;
    case Modify:
      // A write through the value list counts as a modification that dependents hear about, unlike
      // SetYValue below.
      Source.YValues().SetValue(1, 7);
      break;
    case Refresh:
      Source.SetYValue(1, 7); // a direct write tells no dependent
      EXPECT_EQ(Dependent.YValue(1), 2);
      // RefreshSeries rebuilds dependents whatever their options, even when none are set.
      Source.RefreshSeries();
      break;
    }
    EXPECT_EQ(Values(Dependent.YValues()), C.Expected) << C.Options << " op " << int(C.Op);
    // The link to the dependent stays in place whatever the options are.
    EXPECT_EQ(Source.LinkedSeries().IndexOf(&Dependent), 0);
  }
}

// A range delete rebuilds the dependent from what remains: Y 1, 4, 5, with the label of point 4
// and the red colour now at index 2. A negative index through DeletedFromSource raises and removes
// nothing.
TEST(Series, RangeDeletesRebuildDependentsAndNegativeIndexesRaise) {
  TChart Chart;
  TChartSeries Source, Dependent;
  Chart.AddSeries(&Source);
  Chart.AddSeries(&Dependent);
  for (double V : {1.0, 2.0, 3.0, 4.0, 5.0})
    Source.Add(V, QStringLiteral("p%1").arg(V));
  Source.SetValueColor(4, clRed);
  Dependent.SetDataSource(&Source);
  Source.Delete(1, 2);
  EXPECT_EQ(Values(Dependent.YValues()), (std::vector<double>{1, 4, 5}));
  EXPECT_EQ(Dependent.XLabel(1), "p4");
  EXPECT_EQ(Dependent.ValueColor(2), clRed);
  EXPECT_EQ(ErrorOf([&] { Dependent.DeletedFromSource(Source, -2); }),
            "Series Delete: ValueIndex -2 out of bounds (0 to 2).");
  EXPECT_EQ(Dependent.Count(), 3);
}

// Without a parent chart the check fails before any other test, so even a non-series source or a
// self link gets that message. The chain B from A, C from B is refused when it would close back to
// A.
TEST(Series, DataSourceValidation) {
  TComponent Form;
  auto* A = new TChartSeries(&Form);
  auto* B = new TChartSeries(&Form);
  auto* C = new TChartSeries(&Form);
  A->SetName("A");
  B->SetName("B");
  C->SetName("C");
  auto* Other = new TComponent(&Form);
  Other->SetName("Table1");
  EXPECT_EQ(ErrorOf([&] { A->SetDataSource(Other); }), "No ParentChart to validate DataSource");
  EXPECT_EQ(ErrorOf([&] { A->SetDataSource(A); }), "No ParentChart to validate DataSource");
  B->SetDataSource(A);
  C->SetDataSource(B);
  EXPECT_EQ(ErrorOf([&] { A->SetDataSource(C); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(ErrorOf([&] { A->AddDataSource(B); }), "Circular Series dependences are not allowed");
  EXPECT_FALSE(A->HasDataSources());
  TChart Chart;
  Chart.AddSeries(A);
  EXPECT_EQ(ErrorOf([&] { A->SetDataSource(Other); }), "No valid DataSource: Table1");
  EXPECT_EQ(ErrorOf([&] { A->SetDataSource(A); }), "No valid DataSource: A");
  delete B; // C loses its source, A its dependent
  EXPECT_FALSE(C->HasDataSources());
  EXPECT_EQ(A->LinkedSeries().Count(), 0);
}

// DataSources is written as a list of names only once there are two or more sources. When read
// during loading, the names keep their given order on EndLoading.
TEST(Series, SeveralSourcesAndTheirDefinedProperty) {
  TComponent Form;
  auto* A = new TChartSeries(&Form);
  auto* B = new TChartSeries(&Form);
  auto* Sum = new TChartSeries(&Form);
  A->SetName("A");
  B->SetName("B");
  Sum->SetName("Sum");
  TDefinedProperties Props;
  Sum->DefineProperties(Props);
  const TDefinedProperty* Sources = FindDefinedProperty(Props, "DataSources");
  ASSERT_NE(Sources, nullptr);
  Sum->AddDataSource(A);
  EXPECT_FALSE(Sources->HasData()) << "one source is not written as a list";
  Sum->AddDataSource(B);
  ASSERT_TRUE(Sources->HasData());
  // The names come out in the order the sources were added.
  EXPECT_EQ(std::get<QStringList>(Sources->Write()), (QStringList{"A", "B"}));

  auto* Loaded = new TChartSeries(&Form);
  TDefinedProperties LoadedProps;
  Loaded->DefineProperties(LoadedProps);
  Loaded->BeginLoading();
  // The property lookup ignores case, so datasources finds the same entry.
  FindDefinedProperty(LoadedProps, "datasources")->Read(QStringList{"B", "Missing", "A", "Sum"});
  FindDefinedProperty(LoadedProps, "DataSources")->Read(std::int64_t(5)); // wrong kind: ignored
  Loaded->EndLoading();
  ASSERT_EQ(Loaded->DataSources().Count(), 3) << "unknown names are left out";
  EXPECT_EQ(Loaded->DataSources().Item(0), B);
  EXPECT_EQ(Loaded->DataSources().Item(1), A);
  EXPECT_EQ(Loaded->DataSources().Item(2), Sum);
  EXPECT_EQ(ErrorOf([&] { (void)Loaded->DataSources().Item(3); }), "List index out of bounds (3)");
}

// Neither property writes anything while it holds its default; after a change, each writes its
// value, and a read restores it on another series.
TEST(Series, IdentifierAndStyleDefinedProperties) {
  TChartSeries S;
  TDefinedProperties Props;
  S.DefineProperties(Props);
  const TDefinedProperty* Identifier = FindDefinedProperty(Props, "Identifier");
  const TDefinedProperty* Style = FindDefinedProperty(Props, "Style");
  ASSERT_TRUE(Identifier && Style);
  EXPECT_FALSE(Identifier->HasData());
  EXPECT_FALSE(Style->HasData());
  S.SetIdentifier("sales");
  S.SetStyle(tssDenyDelete | tssHideDataSource);
  EXPECT_EQ(std::get<QString>(Identifier->Write()), "sales");
  EXPECT_EQ(std::get<std::int64_t>(Style->Write()), 4 + 32);
  TChartSeries Copy;
  TDefinedProperties CopyProps;
  Copy.DefineProperties(CopyProps);
  FindDefinedProperty(CopyProps, "Identifier")->Read(Identifier->Write());
  FindDefinedProperty(CopyProps, "Style")->Read(std::int64_t(0xFFFF));
  EXPECT_EQ(Copy.Identifier(), "sales");
  EXPECT_EQ(Copy.Style(), 0x3Fu) << "only the six known bits";
}

// A multiplier of 1 passes silently; a value such as 2 reports the fixed warning text through
// OnWarning.
TEST(Series, MultiplierWarnsThroughTheCallback) {
  TChartSeries S;
  QStringList Warnings;
  S.OnWarning = [&](TChartSeries&, const QString& Text) { Warnings << Text; };
  S.YValues().SetMultiplier(1);
  EXPECT_TRUE(Warnings.isEmpty());
  S.YValues().SetMultiplier(2);
  ASSERT_EQ(Warnings.size(), 1);
  EXPECT_EQ(Warnings[0], QStringLiteral("Error: Multiplier property is obsolete.") + QChar(13) +
                             "Modify KelDefs.inc (enable Multiplier) and recompile.");
}

// ---- visible range ------------------------------------------------------------------------

TEST(Series, VisibleRangeFromTheHorizontalAxis) {
  // X = 0, 10, ..., 90; the axis shows its range over pixels 0..100.
  const struct {
    // Min..Max is the axis range shown; First..Last are the expected visible indexes.
    double Min, Max;
    bool Inverted, CalcVisible, Between;
    int MinOffset, MaxOffset;
    int First, Last;
  } Cases[] = {
      {25, 65, false, true, false, 0, 0, 3, 6},     {25, 65, false, true, true, 0, 0, 3, 7},
      {100, 200, false, true, false, 0, 0, -1, -1}, {-50, 200, false, true, false, 0, 0, 0, 9},
      {20, 60, false, true, false, 0, 0, 2, 6},     {25, 65, true, true, false, 0, 0, 3, 6},
      {25, 65, false, false, false, 0, 0, 0, 9},    {0, 100, false, true, false, 21, 31, 2, 7},
  };
  // X runs 0, 10, ..., 90. For 25..65 the first X inside is 30 (index 3) and the last is 60 (index
  // 6), and DrawBetweenPoints adds the next point, 7. A range past every X gives -1, -1; with
  // CalcVisiblePoints off, all ten points count.
  for (const auto& C : Cases) {
    TChart Chart;
    Chart.ChartRect = TRect{0, 0, 100, 80};
    TChartAxis& Axis = *Chart.BottomAxis();
    ShowRange(Axis, C.Min, C.Max, 0, 100);
    Axis.SetInverted(C.Inverted);
    Axis.SetMinimumOffset(C.MinOffset);
    Axis.SetMaximumOffset(C.MaxOffset);
    TChartSeries S;
    Chart.AddSeries(&S);
    S.CalcVisiblePoints = C.CalcVisible;
    S.DrawBetweenPoints = C.Between;
    for (int i = 0; i < 10; ++i)
      S.AddXY(10 * i, i % 2 ? 50 : 5);
    S.CalcFirstLastVisibleIndex();
    EXPECT_EQ(S.FirstValueIndex(), C.First) << C.Min << ".." << C.Max << " offsets " << C.MinOffset;
    EXPECT_EQ(S.LastValueIndex(), C.Last) << C.Min << ".." << C.Max << " offsets " << C.MinOffset;
    Chart.RemoveSeries(&S);
  }
}

TEST(Series, VisibleCountCountsValuesWithinTheValueAxis) {
  TChart Chart;
  Chart.ChartRect = TRect{0, 0, 100, 80};
  TChartAxis& Axis = *Chart.BottomAxis();
  ShowRange(Axis, 25, 65, 0, 100);
  TChartSeries S;
  Chart.AddSeries(&S);
  for (int i = 0; i < 10; ++i)
    S.AddXY(10 * i, i % 2 ? 50 : 5);
  S.CalcFirstLastVisibleIndex(); // 3..6: Y 50, 5, 50, 5
  Chart.LeftAxis()->IMinimum = 0;
  Chart.LeftAxis()->IMaximum = 10;
  EXPECT_EQ(S.VisibleCount(), 2);
  Chart.LeftAxis()->IMaximum = 100;
  EXPECT_EQ(S.VisibleCount(), 4);
  S.XValues().SetOrder(TChartListOrder::loNone); // every point, both axes
  Axis.IMinimum = 15;
  Axis.IMaximum = 45;
  EXPECT_EQ(S.VisibleCount(), 3);
  Chart.RemoveSeries(&S);
}

// ---- legend texts -------------------------------------------------------------------------

TEST(Series, LegendTextsPerStyle) {
  // The absolute values add up to 10 + 30 + 60 = 100, so each percentage reads as the value
  // itself. Sep is the character the legend puts between two parts of a text.
  TChartSeries S;
  S.Add(10, "a");
  S.Add(30);
  S.Add(-60, "c");
  const QString Sep(QChar(6));
  using L = TLegendTextStyle;
  const struct {
    L Style;
    int Index;
    QString Text;
  } Cases[] = {
      {L::ltsPlain, 0, "a"},
      {L::ltsLeftValue, 0, "10" + Sep + "a"},
      {L::ltsLeftValue, 1, "30"},
      {L::ltsRightValue, 0, "a" + Sep + "10"},
      {L::ltsRightValue, 1, "30"},
      {L::ltsLeftPercent, 2, "-60 %" + Sep + "c"},
      {L::ltsRightPercent, 0, "a" + Sep + "10 %"},
      {L::ltsXValue, 2, "2"},
      {L::ltsValue, 2, "-60"},
      {L::ltsPercent, 1, "30 %"},
      {L::ltsXAndValue, 1, "1" + Sep + "30"},
      {L::ltsXAndPercent, 0, "0" + Sep + "10 %"},
      {L::ltsXAndText, 1, "1" + Sep},
  };
  // Point 1 has no label, so its text part is empty: the value-and-text styles then give only the
  // value, while ltsXAndText keeps the separator.
  for (const auto& C : Cases)
    EXPECT_EQ(S.LegendString(C.Index, C.Style), C.Text) << int(C.Style) << " " << C.Index;
  TChartSeries Zero;
  Zero.Add(0);
  // A single 0 gives 100 %, the case where the absolute total is 0.
  EXPECT_EQ(Zero.LegendString(0, L::ltsPercent), "100 %");
  // Both formats come from the series settings: 1234.5 with 0.00 prints 1234.50, and its share of
  // 0 + 1234.5 prints as 100.0% under the new percent format.
  Zero.SetValueFormat("0.00");
  Zero.SetPercentFormat("0.0%");
  Zero.Add(1234.5);
  EXPECT_EQ(Zero.LegendString(1, L::ltsLeftValue), "1234.50");
  EXPECT_EQ(Zero.LegendString(1, L::ltsPercent), "100.0%");
}

// ---- sample values --------------------------------------------------------------------------

TEST(Series, SampleValuesFromScriptedRandomNumbers) {
  // Expected values from the python transcription: a reseed draw, the start
  // draw, then one draw per point.
  std::vector<int> Script = {4242, 37, 0, 99, 50, 13, 71};
  std::size_t Next = 0;
  std::vector<int> Ranges;
  // TScopedRandomOverride routes every random draw through this lambda for the scope; the lambda
  // records each range asked for and hands out the next scripted number.
  TScopedRandomOverride Scripted([&](int Range) {
    Ranges.push_back(Range);
    return Script[Next++];
  });
  TChartSeries S;
  S.Add(123);
  S.FillSampleValues(5);
  // The first range asked for is the reseed draw, and its scripted 4242 becomes the global seed;
  // every later draw asks for a range of 100.
  EXPECT_EQ(Ranges, (std::vector<int>{7774444, 100, 100, 100, 100, 100, 100}));
  EXPECT_EQ(GlobalRandom().Seed(), 4242u);
  // The earlier point at 123 is gone: the five new points sit at positions 0..4.
  EXPECT_EQ(Values(S.XValues()), (std::vector<double>{0, 1, 2, 3, 4}));
  const std::vector<double> Y = {245.0, 367.5, 367.5, 275.0, 327.5};
  ASSERT_EQ(S.Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(S.YValue(i), Y[std::size_t(i)]);
  // Filling with sample values leaves ManualData false.
  EXPECT_FALSE(S.ManualData);

  // Bounds from the chart's other series: X 0..4, Y 100..300.
  TChart Chart;
  TChartSeries Other, New;
  Chart.AddSeries(&Other);
  Chart.AddSeries(&New);
  Other.AddXY(0, 100);
  Other.AddXY(4, 300);
  // The script is reset for the second fill. X spreads evenly over the other series' 0..4, giving
  // 0, 2, 4 for three points.
  Script = {7, 80, 10, 90, 45};
  Next = 0;
  New.FillSampleValues(3);
  EXPECT_EQ(Values(New.XValues()), (std::vector<double>{0, 2, 4}));
  const std::vector<double> YFromChart = {240.0, 260.0, 257.5};
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(New.YValue(i), YFromChart[std::size_t(i)]);
}

// With no argument 25 points are made, 0 falls back to INumSampleValues, and a horizontal series
// puts the sequence on Y.
TEST(Series, SampleValueCounts) {
  TChartSeries S;
  S.FillSampleValues();
  EXPECT_EQ(S.Count(), 25);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(S.XValue(i), i);
  S.INumSampleValues = 7;
  S.FillSampleValues(0);
  EXPECT_EQ(S.Count(), 7);
  THorizSeries H;
  H.FillSampleValues(4);
  EXPECT_EQ(Values(H.YValues()), (std::vector<double>{0, 1, 2, 3}));
}

// ---- series groups ------------------------------------------------------------------------

TEST(SeriesGroups, ActiveStatesAndLookups) {
  // A group's Active state sums up its members: all active gives gaYes, a mix gives gaSome, none
  // gives gaNo, and an empty group reports gaYes. Setting gaSome changes no member.
  TChart Chart;
  TChartSeries A, B, C;
  for (TChartSeries* S : {&A, &B, &C})
    Chart.AddSeries(S);
  TSeriesGroups Groups;
  TSeriesGroup* Empty = Groups.AddGroup("Empty");
  auto* Named = static_cast<TSeriesGroup*>(Groups.Add());
  EXPECT_EQ(Named->Name(), "Group1") << "named after the groups already there";
  TSeriesGroup* G = Groups.AddGroup("Sales");
  G->Series().Add(&A);
  G->Series().Add(&B);
  EXPECT_EQ(Empty->Active(), TSeriesGroupActive::gaYes);
  EXPECT_EQ(G->Active(), TSeriesGroupActive::gaYes);
  B.SetActive(false);
  EXPECT_EQ(G->Active(), TSeriesGroupActive::gaSome);
  G->SetActive(TSeriesGroupActive::gaSome);
  EXPECT_TRUE(A.Active());
  G->Hide();
  EXPECT_EQ(G->Active(), TSeriesGroupActive::gaNo);
  EXPECT_FALSE(A.Active());
  G->Show();
  EXPECT_TRUE(A.Active() && B.Active());
  EXPECT_TRUE(C.Active());
  // Contains gives the index of the group that holds the series (Empty is 0, Group1 is 1, Sales is
  // 2) and -1 when no group holds it.
  EXPECT_EQ(Groups.Contains(&B), 2);
  EXPECT_EQ(Groups.Contains(&C), -1);
  EXPECT_EQ(Groups.FindByName("sales"), G);
  // The second argument makes the match case-sensitive, so sales no longer finds Sales.
  EXPECT_EQ(Groups.FindByName("sales", true), nullptr);
  Groups.RemoveSeries(&A);
  EXPECT_EQ(G->Series().Count(), 1);
}

// Internal-use series are not written, so member indexes count among A and B only, and B is 1.
// Reading keeps the valid indexes in their given order and drops those out of range or not
// numbers.
TEST(SeriesGroups, MembersAreIndexesAmongTheWrittenSeries) {
  TChart Chart;
  TChartSeries Internal, A, B;
  Internal.IInternalUse = true;
  for (TChartSeries* S : {&Internal, &A, &B})
    Chart.AddSeries(S);
  TChartSeriesList& List = const_cast<TChartSeriesList&>(Chart.SeriesList());
  // The const_cast gives write access to the chart's series list so a group can be added.
  TSeriesGroup* G = List.AddGroup("G");
  G->Series().Add(&B);
  G->Series().Add(&Internal);
  const std::vector<TChartSeries*> Written = List.WrittenSeries();
  ASSERT_EQ(Written, (std::vector<TChartSeries*>{&A, &B}));
  TDefinedProperties Props;
  G->DefineProperties(Props, Written);
  const TDefinedProperty* Members = FindDefinedProperty(Props, "Series");
  ASSERT_TRUE(Members && Members->HasData());
  EXPECT_EQ(std::get<QStringList>(Members->Write()), QStringList{"1"})
      << "B is the second series written";

  TSeriesGroups Loaded;
  TSeriesGroup* L = Loaded.AddGroup("G");
  TDefinedProperties LoadedProps;
  L->DefineProperties(LoadedProps, Written);
  FindDefinedProperty(LoadedProps, "Series")->Read(QStringList{"1", "7", "-1", "x", "0"});
  // ResolveMembers turns the stored indexes into series against the same written list: 1 is B and
  // 0 is A.
  L->ResolveMembers(Written);
  ASSERT_EQ(L->Series().Count(), 2) << "out-of-range and bad indexes are ignored";
  EXPECT_EQ(L->Series().Item(0), &B);
  EXPECT_EQ(L->Series().Item(1), &A);

  TChartSeriesList Copy;
  // AssignList copies all three series, the internal one included, and the group with both of its
  // members.
  Copy.AssignList(List);
  EXPECT_EQ(Copy.Count(), 3);
  ASSERT_EQ(Copy.Groups().Count(), 1);
  EXPECT_EQ(Copy.Groups().Group(0)->Series().Count(), 2);
  EXPECT_TRUE(List.AllActive());
  List.SetAllActive(false);
  EXPECT_FALSE(A.Active());
  EXPECT_EQ(ErrorOf([&] { (void)List.Item(5); }), "List index out of bounds (5)");
  Chart.RemoveSeries(&B);
  EXPECT_EQ(G->Series().IndexOf(&B), -1) << "a series leaving the chart leaves its groups";
}

// ---- series sources and functions -----------------------------------------------------------

namespace {

// Each Load counts itself even when it fails, and adds Loads * 10, so the Y value shows which load
// produced it.
class TTestSource : public TKelSeriesSource {
public:
  using TKelSeriesSource::TKelSeriesSource;
  bool Fail = false;
  int Loads = 0;

protected:
  void Load() override {
    ++Loads;
    if (Fail) throw EChartException("cannot read");
    Series()->Add(Loads * 10);
  }
};

// Adds one point, the total of the source's Y values, and counts its own destruction through the
// pointer so that ownership can be checked.
class TTestFunction : public TKelFunction {
public:
  explicit TTestFunction(int* ADestroyed = nullptr)
      : TKelFunction(nullptr), Destroyed(ADestroyed) {}
  ~TTestFunction() override {
    if (Destroyed) ++*Destroyed;
  }
  void AddPoints(TChartSeries* Source) override {
    if (Source) ParentSeries()->Add(Source->YValues().Total());
  }
  int* Destroyed;
};

} // namespace

// The failed first Open still counts as a load, so the successful second one adds 20. With
// lmAppend, Close keeps the points; with lmClear, they are gone after Close.
TEST(SeriesSource, ActiveOnlyAfterASuccessfulLoad) {
  TChart Chart;
  TChartSeries S;
  Chart.AddSeries(&S);
  auto* Source = new TTestSource;
  Source->SetSeries(&S);
  EXPECT_EQ(S.DataSource(), Source);
  EXPECT_EQ(Source->Owner(), &S) << "the series owns its source";
  Source->Fail = true;
  EXPECT_EQ(ErrorOf([&] { Source->Open(); }), "cannot read");
  EXPECT_FALSE(Source->Active());
  Source->Fail = false;
  Source->Open();
  EXPECT_TRUE(Source->Active());
  EXPECT_EQ(Values(S.YValues()), (std::vector<double>{20}));
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  Source->Close();
  EXPECT_EQ(S.Count(), 1) << "append mode keeps the points";
  Source->SetLoadMode(TSourceLoadMode::lmClear);
  Source->Open();
  Source->Close();
  EXPECT_EQ(S.Count(), 0);
  EXPECT_TRUE(Source->HasSeries(S));
  TChartSeries Other;
  EXPECT_FALSE(Source->HasSeries(Other));
  // SetSeries(nullptr) unhooks the source from the series, after which the test deletes it itself.
  Source->SetSeries(nullptr);
  EXPECT_EQ(S.DataSource(), nullptr);
  delete Source;
}

// The source is destroyed at the end of the block while the series still refers to it. The series
// must then report no source, and the later calls must not reach it.
TEST(SeriesSource, AMissingSourceIsGuarded) {
  TChart Chart;
  TChartSeries S;
  Chart.AddSeries(&S);
  {
    TTestSource Source;
    Source.SetSeries(&S);
    S.RemoveComponent(&Source); // owned by the stack from here on
  }
  EXPECT_EQ(S.DataSource(), nullptr);
  S.CheckDataSource();
  S.SetDataSource(nullptr);
  EXPECT_EQ(S.Count(), 0);
}

// Passing the pointer the series already holds must leave Destroyed at 0; a new function or
// nullptr frees the old one, one count each.
TEST(SeriesFunction, SettingTheSameFunctionFreesNothing) {
  TChart Chart;
  TChartSeries Source, Result;
  Chart.AddSeries(&Source);
  Chart.AddSeries(&Result);
  Source.Add(2);
  Source.Add(5);
  int Destroyed = 0;
  auto* F = new TTestFunction(&Destroyed);
  Result.SetFunction(std::unique_ptr<TKelFunction>(F));
  Result.SetFunction(std::unique_ptr<TKelFunction>(F));
  EXPECT_EQ(Destroyed, 0);
  EXPECT_EQ(Result.FunctionType(), F);
  EXPECT_EQ(F->ParentSeries(), &Result);
  Result.SetDataSource(&Source);
  // The result holds a single point, 2 + 5 = 7; after the refresh it becomes 2 + 5 + 1 = 8.
  EXPECT_EQ(Values(Result.YValues()), (std::vector<double>{7}));
  Source.Add(1); // a function series follows adds only through a refresh
  EXPECT_EQ(Values(Result.YValues()), (std::vector<double>{7}));
  Source.RefreshSeries();
  EXPECT_EQ(Values(Result.YValues()), (std::vector<double>{8}));
  Result.SetFunction(std::make_unique<TTestFunction>(&Destroyed));
  EXPECT_EQ(Destroyed, 1);
  Result.SetFunction(nullptr);
  EXPECT_EQ(Destroyed, 2);
}

// Assign copies the series settings and every point with its label and colour. Assigning a series
// to itself keeps its two points.
TEST(Series, AssignCopiesFormatAndPoints) {
  TChartSeries Source;
  Source.SetTitle("src");
  Source.SetSeriesColor(clRed);
  Source.SetValueFormat("0.0");
  Source.SetRecalcOptions(rOnClear);
  Source.XValues().SetDateTime(true);
  Source.AddXY(1, 2, "a", clBlue);
  Source.AddXY(3, 4);
  TChartSeries Copy;
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Title(), "src");
  EXPECT_EQ(Copy.SeriesColor(), clRed);
  EXPECT_EQ(Copy.ValueFormat(), "0.0");
  EXPECT_EQ(Copy.RecalcOptions(), TSeriesRecalcOptions(rOnClear));
  EXPECT_TRUE(Copy.XValues().DateTime());
  EXPECT_EQ(Values(Copy.YValues()), (std::vector<double>{2, 4}));
  EXPECT_EQ(Copy.XLabel(0), "a");
  EXPECT_EQ(Copy.ValueColor(0), clBlue);
  Copy.Assign(Copy);
  EXPECT_EQ(Copy.Count(), 2);
}

// Series without a colour take the next palette colour, in order, as they join. The taken colour
// is not stored, so the SeriesColor property reports nothing to store for A, while an explicitly
// set colour stays and is stored.
TEST(Series, JoiningAChartTakesAFreeColour) {
  TChart Chart;
  Chart.ColorPalette = {clRed, clGreen, clBlue};
  TChartSeries A, B, Fixed;
  Fixed.SetSeriesColor(clYellow);
  Chart.AddSeries(&A);
  Chart.AddSeries(&B);
  Chart.AddSeries(&Fixed);
  EXPECT_EQ(A.SeriesColor(), clRed);
  EXPECT_EQ(B.SeriesColor(), clGreen);
  EXPECT_EQ(A.StoredColor(), clAutoColor) << "the chosen colour is not stored";
  EXPECT_EQ(Fixed.SeriesColor(), clYellow);
  const TPropInfo* Color = TChartSeries::StaticClassInfo().FindProperty("SeriesColor");
  ASSERT_NE(Color, nullptr);
  EXPECT_FALSE(Color->IsStored(A));
  EXPECT_TRUE(Color->IsStored(Fixed));
  EXPECT_EQ(A.SeriesIndex(), 0);
  // The default element name counts from 1 by the series' place in the chart: Series3 for the
  // third one added.
  EXPECT_EQ(Fixed.ElementName(), "Series3");
}

// ---- drawing hooks ------------------------------------------------------------------------

namespace {

// Draws each point and legend symbol as a rectangle; may ask for a symbol style.
class TBoxSeries : public TChartSeries {
public:
  using TChartSeries::TChartSeries;
  // Draws a one-unit box at x = ValueIndex, so the recorded calls show which points were painted.
  void PaintValue(int ValueIndex) override {
    ParentChart()->Canvas().Rectangle(ValueIndex, 0, ValueIndex + 1, 1);
  }
  void PaintLegendSymbol(int, const TRect& Rect) override {
    ParentChart()->Canvas().Rectangle(Rect);
  }
  // Overrides the legend symbol's brush style and back colour only when the test has set them.
  void PrepareLegendSymbol(int, TColor& BackColor, TBrushStyle& Style) override {
    if (SymbolStyle) Style = *SymbolStyle;
    if (SymbolBack) BackColor = *SymbolBack;
  }
  std::optional<TBrushStyle> SymbolStyle;
  std::optional<TColor> SymbolBack;
};

// A visual whose Cloneable answer is chosen per case; every clone it makes reports itself
// cloneable.
class TCloneableVisual : public TSeriesVisual {
public:
  explicit TCloneableVisual(bool ACloneable) : FCloneable(ACloneable) {}
  bool Cloneable() const override { return FCloneable; }
  std::unique_ptr<TSeriesVisual> Clone() const override {
    return std::make_unique<TCloneableVisual>(true);
  }

private:
  bool FCloneable;
};

// Gives the chart a recording canvas and keeps a raw pointer to read its calls; after SetCanvas
// the chart owns the canvas.
struct TRecordedChart {
  TChart Chart;
  TRecordingCanvas* Canvas;
  TBoxSeries Series;
  TRecordedChart() {
    auto Owned = std::make_unique<TRecordingCanvas>();
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.AddSeries(&Series);
  }
  // Runs before any member is destroyed; Series, declared last, would otherwise go first.
  ~TRecordedChart() { Chart.RemoveSeries(&Series); }
};

} // namespace

// When the canvas supports IDs, each point is drawn in its own element group named by its index,
// unless a template that can't be cloned draws all the points. A cloneable template gives each
// point its own clone, three here.
TEST(SeriesDrawing, EachPointGetsAGroupUnlessOneTemplateDrawsThemAll) {
  const struct {
    bool SupportsID;
    int Template; // 0 none, 1 cloneable, 2 not cloneable
    bool Groups;
  } Cases[] = {{true, 0, true}, {true, 1, true}, {true, 2, false}, {false, 0, false}};
  for (const auto& C : Cases) {
    TRecordedChart R;
    R.Canvas->SupportsID = C.SupportsID;
    if (C.Template)
      R.Series.Visuals().SetTemplate(std::make_unique<TCloneableVisual>(C.Template == 1));
    for (double V : {1.0, 2.0, 3.0})
      R.Series.Add(V);
    // With CalcVisiblePoints off, all three points fall in the visible range that PaintAllValues
    // walks.
    R.Series.CalcVisiblePoints = false;
    R.Series.CalcFirstLastVisibleIndex();
    R.Series.PaintAllValues();
    const auto Boxes = R.Canvas->CallsOf("Rectangle");
    ASSERT_EQ(Boxes.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Boxes[std::size_t(i)].Elements,
                C.Groups ? QStringList{QString::number(i)} : QStringList())
          << C.SupportsID << " " << C.Template;
    EXPECT_EQ(R.Series.Visuals().Count(), C.Template == 1 ? 3 : 0)
        << "points tied to clones of the template";
  }
}

// Index -1 asks for the series symbol in series colours, a red brush and a blue pen. Index 1 is
// null and draws nothing. Index 2 uses its own green and the style set through
// PrepareLegendSymbol.
TEST(SeriesDrawing, LegendSymbols) {
  TRecordedChart R;
  R.Series.SetSeriesColor(clRed);
  R.Series.Pen().SetColor(clBlue);
  R.Series.Add(1);
  R.Series.AddNull(2.0);
  R.Series.Add(3, "", clGreen);
  const TRect Box{0, 0, 10, 10};
  R.Series.DrawLegend(-1, Box);
  R.Series.DrawLegend(1, Box); // a null point draws nothing
  R.Series.SymbolStyle = TBrushStyle::bsCross;
  R.Series.DrawLegend(2, Box);
  const auto Boxes = R.Canvas->CallsOf("Rectangle");
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0].BrushColor, clRed);
  EXPECT_EQ(Boxes[0].PenColor, clBlue);
  EXPECT_EQ(Boxes[0].BrushStyle, TBrushStyle::bsSolid);
  EXPECT_EQ(Boxes[1].BrushColor, clGreen);
  EXPECT_EQ(Boxes[1].BrushStyle, TBrushStyle::bsCross);
  EXPECT_EQ(R.Series.Brush().Style(), TBrushStyle::bsSolid) << "the series style comes back";
  R.Series.SetColorEachPoint(true);
  R.Series.DrawLegend(-1, Box);
  EXPECT_EQ(R.Canvas->CallsOf("Rectangle").size(), 2u)
      << "no series symbol with a colour per point";
}

TEST(SeriesDrawing, MouseHoverAndClicks) {
  struct THitSeries : TChartSeries {
    // Reports a hit on point X for X below 10 and no point (-1) otherwise.
    int Clicked(int X, int) override { return X < 10 ? X : -1; }
  } S;
  EXPECT_FALSE(S.CheckMouseHover(1, 1)) << "nothing to do without cursor or events";
  QStringList Log;
  S.OnMouseEnter = [&](TChartSeries&) { Log << "enter"; };
  S.OnMouseLeave = [&](TChartSeries&) { Log << "leave"; };
  // Hover returns true while over a point and fires enter and leave once each on crossing.
  EXPECT_TRUE(S.CheckMouseHover(1, 1));
  EXPECT_TRUE(S.CheckMouseHover(2, 1));
  EXPECT_FALSE(S.CheckMouseHover(20, 1));
  EXPECT_FALSE(S.CheckMouseHover(30, 1));
  EXPECT_EQ(Log, (QStringList{"enter", "leave"}));
  EXPECT_FALSE(S.HasClickEvents());
  S.OnClick = [&](TChartSeries&, int i, TMouseButton, TShiftState, int, int) {
    Log << QStringLiteral("click %1").arg(i);
  };
  S.OnDblClick = [&](TChartSeries&, int i, TMouseButton, TShiftState, int, int) {
    Log << QStringLiteral("double %1").arg(i);
  };
  EXPECT_TRUE(S.HasClickEvents());
  // ssDouble in the shift state routes the click to OnDblClick instead of OnClick.
  S.FireClick(3, TMouseButton::mbLeft, ssShift, 0, 0);
  S.FireClick(4, TMouseButton::mbLeft, ssDouble, 0, 0);
  // The first two log entries are the enter and leave from the hover checks.
  EXPECT_EQ(Log.mid(2), (QStringList{"click 3", "double 4"}));
}

// ---- further value lists ------------------------------------------------------------------

namespace {

// A series with an extra list, as financial series have.
class TRangeSeries : public TChartSeries {
public:
  // NewValueList adds a third list, High, which follows every insert and delete of the series.
  explicit TRangeSeries(TComponent* AOwner = nullptr)
      : TChartSeries(AOwner), High(NewValueList("High")) {}
  int AddRange(double X, double Y, double AHigh) {
    // The temporary value is what the next add stores in High at the point's sorted position:
    // adding X 2 and then X 1 gives High 100, 200.
    High.SetTempValue(AHigh);
    return AddXY(X, Y);
  }
  TChartValueList& High;
};

} // namespace

TEST(Series, ExtraListsFollowAddsCopiesAndReplacement) {
  TRangeSeries S;
  S.AddRange(2, 20, 200);
  S.AddRange(1, 10, 100);
  ASSERT_EQ(S.ValuesList().Count(), 3);
  EXPECT_EQ(Values(S.High), (std::vector<double>{100, 200}));
  // GetYValueList matches names without regard to case.
  EXPECT_EQ(&S.GetYValueList("high"), &S.High);
  EXPECT_EQ(&S.GetYValueList("Low"), &S.YValues()) << "unknown names give the mandatory list";
  S.Delete(0);
  EXPECT_EQ(Values(S.High), (std::vector<double>{200}));

  TRangeSeries Copy;
  // CopyPoint appends at the point's sorted X, copying label and colour along: X 2 from S, then X
  // 5 from Plain.
  Copy.CopyPoint(S, 0);
  TChartSeries Plain;
  Plain.AddXY(5, 50, "p", clRed);
  Copy.CopyPoint(Plain, 0);
  EXPECT_EQ(Values(Copy.XValues()), (std::vector<double>{2, 5}));
  EXPECT_EQ(Values(Copy.High), (std::vector<double>{200, 0}))
      << "a source without the list gives 0";
  EXPECT_EQ(Copy.XLabel(1), "p");
  EXPECT_EQ(Copy.ValueColor(1), clRed);
  THorizSeries Across;
  Across.CopyPoint(Plain, 0);
  EXPECT_EQ(Across.XValue(0), 50) << "X and Y swap between vertical and horizontal series";
  EXPECT_EQ(Across.YValue(0), 5);

  // ReplaceList swaps the Y list for a new one, which takes over the old list's name and its place
  // as YValues, as the mandatory list and as slot 1.
  auto Replacement = std::make_unique<TChartValueList>(nullptr, "Other");
  Replacement->InsertAt(0, 7);
  TChartValueList* New = Replacement.get();
  Copy.ReplaceList(&Copy.YValues(), std::move(Replacement));
  EXPECT_EQ(&Copy.YValues(), New);
  EXPECT_EQ(&Copy.MandatoryValueList(), New);
  EXPECT_EQ(&Copy.ValuesList()[1], New);
  EXPECT_EQ(New->Name(), "Y");
}

// A series holds its function while it is set. Once detached, the function goes to the series'
// owner, or to the series itself when there is none, so Destroyed rises by exactly one per
// function.
TEST(SeriesFunction, AFunctionAlwaysHasOneOwner) {
  int Destroyed = 0;
  {
    TChart Chart;
    auto* First = new TChartSeries(&Chart);
    auto* Second = new TChartSeries(&Chart);
    Chart.AddSeries(First);
    Chart.AddSeries(Second);
    auto Owned = std::make_unique<TTestFunction>(&Destroyed);
    TTestFunction* F = Owned.get();
    First->SetFunction(std::move(Owned));
    EXPECT_EQ(F->ParentSeries(), First);
    // Without a parent series the function stays with the series' owner.
    F->SetParentSeries(nullptr);
    EXPECT_EQ(First->FunctionType(), nullptr);
    EXPECT_EQ(F->ParentSeries(), nullptr);
    EXPECT_EQ(F->Owner(), &Chart);
    // Given to a series, it leaves the owner; it moves on from series to series.
    F->SetParentSeries(Second);
    EXPECT_EQ(Second->FunctionType(), F);
    EXPECT_EQ(F->Owner(), nullptr);
    F->SetParentSeries(First);
    EXPECT_EQ(Second->FunctionType(), nullptr);
    EXPECT_EQ(First->FunctionType(), F);
    EXPECT_EQ(Destroyed, 0);
  }
  EXPECT_EQ(Destroyed, 1);
  {
    // A series without an owner keeps its former function itself.
    TChartSeries Lone;
    auto Owned = std::make_unique<TTestFunction>(&Destroyed);
    TTestFunction* F = Owned.get();
    Lone.SetFunction(std::move(Owned));
    F->SetParentSeries(nullptr);
    EXPECT_EQ(F->Owner(), &Lone);
  }
  EXPECT_EQ(Destroyed, 2);
}

// Each series in the chain follows the one below it. Adds, deletes, refresh and clear at the root
// must reach the top, and the loop check must refuse linking the root to the top.
TEST(SeriesLinks, AHundredThousandLevelChainFollowsItsRoot) {
  constexpr int Levels = 100000;
  std::vector<std::unique_ptr<TChartSeries>> Chain;
  for (int i = 0; i < Levels; ++i)
    Chain.push_back(std::make_unique<TChartSeries>());
  // Linked from the top down, so each new source has no sources of its own yet.
  for (int i = Levels - 1; i > 0; --i)
    Chain[std::size_t(i)]->SetDataSource(Chain[std::size_t(i) - 1].get());
  TChartSeries& Root = *Chain.front();
  TChartSeries& Top = *Chain.back();
  Root.Add(5);
  Root.Add(7);
  EXPECT_EQ(Values(Top.YValues()), (std::vector<double>{5, 7}));
  Root.Delete(0);
  EXPECT_EQ(Values(Top.YValues()), (std::vector<double>{7}));
  Root.RefreshSeries();
  EXPECT_EQ(Values(Top.YValues()), (std::vector<double>{7}));
  EXPECT_EQ(ErrorOf([&] { Root.SetDataSource(&Top); }),
            "Circular Series dependences are not allowed");
  Root.Clear();
  EXPECT_EQ(Top.Count(), 0);
  while (!Chain.empty()) // the top first: nothing left to tell
    Chain.pop_back();
}

namespace {
// Exposes the protected visible-range fields so the test can read them directly.
class TVisibleRangeProbe : public TChartSeries {
public:
  using TChartSeries::FFirstVisibleIndex;
  using TChartSeries::FLastVisibleIndex;
};
} // namespace

// Deletes must pull the visible range in: dropping the last of five points moves its end from 4 to
// 3. Emptying the series, by one range delete or one point at a time, gives -1, -1.
TEST(Series, TheVisibleRangeStaysWithinThePointsLeft) {
  const std::function<void(TChartSeries&)> Deletes[] = {
      [](TChartSeries& S) { S.Delete(0, S.Count()); },
      [](TChartSeries& S) {
        while (S.Count() > 0)
          S.Delete(S.Count() - 1);
      },
  };
  for (const auto& DeleteAll : Deletes) {
    TVisibleRangeProbe S;
    for (double V : {3, 1, 4, 1, 5})
      S.Add(V);
    S.CalcFirstLastVisibleIndex();
    ASSERT_EQ(S.FLastVisibleIndex, 4);
    S.Delete(4);
    EXPECT_EQ(S.FFirstVisibleIndex, 0);
    EXPECT_EQ(S.FLastVisibleIndex, 3);
    DeleteAll(S);
    EXPECT_EQ(S.FFirstVisibleIndex, -1);
    EXPECT_EQ(S.FLastVisibleIndex, -1);
  }
}
