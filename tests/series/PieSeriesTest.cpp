// Pie series: defaults, rotation, grid cells of several pies, the circle with and
// without room for marks, angles, explosion, the grouped "other" slice with its
// legend, conversions between angles and points, hit tests, the 3D drawing order,
// the chart's pie view and the primitives a small pie draws. Expected numbers are
// worked out by hand (or by the short formulas quoted beside them).
#include "series/PieSeries.h"
#include "canvas/RecordingCanvas.h"
#include "core/ClassRegistry.h"
#include "core/Math.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/TestSupport.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

using namespace plotiva;

namespace {

// Tests of the pie series. Most tests build a chart through TPieChart, which records drawing calls
// on a TRecordingCanvas; some use TPiePicture, which renders real pixels through a headless host.
// Each test paints, then compares the stored geometry (circle rectangle, radii, angles, exploded
// offsets), the recorded primitive calls or pixel counts against hand-worked numbers. Painting is
// what fills CircleRect, the angle list and the grouped other point, so most checks read those
// values only after Paint. ExpectAngles compares a pie's angle list with expected start and end
// pairs and requires every mid angle to be their average.
constexpr double Pi = std::numbers::pi;

// A 600 x 400 chart without margins, bevel or legend: with pies (no axes) the
// chart rectangle is the whole panel.
struct TPieChart {
  TChart Chart;
  // Non-owning pointer to the recording canvas that the chart owns after SetCanvas. Tests read the
  // recorded calls through it, and it stays valid as long as Chart does.
  TRecordingCanvas* Canvas;
  // Owns the pies. The chart receives only raw pointers through AddSeries. Because Series is
  // declared after Chart, it is destroyed first.
  std::vector<std::unique_ptr<TPieSeries>> Series;

  // Turns off the bevel, the legend and all four margins so that the chart rectangle equals the
  // painted rectangle. Every expected rectangle in the tests assumes this, for example the
  // full-chart {0, 0, 600, 400}.
  explicit TPieChart(bool In3D = false) {
    auto Owned = std::make_unique<TRecordingCanvas>();
    // The raw pointer must be taken before the move, because Owned is empty once its canvas has
    // been handed to the chart.
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(In3D);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.Legend().SetVisible(false);
    // Walks the four margin setters as member-function pointers and sets each margin to 0.
    for (auto Margin : {&TChart::SetMarginLeft, &TChart::SetMarginTop, &TChart::SetMarginRight,
                        &TChart::SetMarginBottom})
      (Chart.*Margin)(0);
  }
  // Builds a pie from the given values, shows marks only when asked and turns the shadow off. The
  // returned reference points at the heap object owned by the vector, so it stays valid when the
  // vector grows.
  TPieSeries& Add(std::initializer_list<double> Values, bool Marks = false) {
    auto S = std::make_unique<TPieSeries>();
    for (double V : Values)
      S->Add(V);
    S->Marks().SetVisible(Marks);
    S->Shadow().SetVisible(false);
    Chart.AddSeries(S.get());
    Series.push_back(std::move(S));
    return *Series.back();
  }
  // The recorded calls are cleared first, so CallsOf sees only this paint; a second Paint in a
  // test starts from an empty record.
  void Paint(int W = 600, int H = 400) {
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, W, H));
  }
};

// ASSERT_EQ on the size returns from this helper at once when the counts differ, so the indexing
// below never runs past either list.
void ExpectAngles(TPieSeries& S, const std::vector<std::array<double, 2>>& Expected,
                  const char* Case) {
  const TPieAngles& A = S.Angles();
  ASSERT_EQ(A.size(), Expected.size()) << Case;
  for (size_t i = 0; i < A.size(); ++i) {
    EXPECT_NEAR(A[i].StartAngle, Expected[i][0], 1e-12) << Case << " slice " << i;
    EXPECT_NEAR(A[i].EndAngle, Expected[i][1], 1e-12) << Case << " slice " << i;
    // Mid angle must be exactly halfway between start and end, within 1e-12 radians.
    EXPECT_NEAR(A[i].MidAngle, (Expected[i][0] + Expected[i][1]) / 2, 1e-12) << Case << " " << i;
  }
}

} // namespace

TEST(PieSeries, DefaultsAndConstruction) {
  TPieSeries Pie;
  EXPECT_EQ(Pie.AngleSize(), 360);
  EXPECT_TRUE(Pie.Marks().Visible());
  EXPECT_EQ(Pie.Marks().ArrowLength(), 8);
  EXPECT_TRUE(Pie.ColorEachPoint());
  EXPECT_TRUE(Pie.Dark3D());
  EXPECT_EQ(Pie.YValues().Name(), "Pie");
  // PieValues is the very same list object as YValues: the addresses are compared, not the
  // contents.
  EXPECT_EQ(&Pie.PieValues(), &Pie.YValues());
  EXPECT_EQ(Pie.XValues().Name(), "");
  EXPECT_EQ(Pie.Gradient().StartColor(), clWhite);
  EXPECT_EQ(Pie.Gradient().Direction(), TGradientDirection::gdRadial);
  EXPECT_EQ(Pie.Shadow().Color(), TColor(10526880));
  EXPECT_EQ(Pie.Shadow().Size(), 3);
  EXPECT_EQ(Pie.Emboss().Color(), TColor(10526880));
  EXPECT_FALSE(Pie.UseAxis());
  EXPECT_FALSE(Pie.CalcVisiblePoints);
  EXPECT_EQ(Pie.NumSampleValues(), 8);
  EXPECT_EQ(Pie.OtherSlice().Text(), "Other");
  EXPECT_FALSE(Pie.OtherSlice().TextStored());
  // Both checks must run before the Frame() call below and the Legend() call further down. The
  // frame and the other slice's legend are null until those accessors are first used.
  EXPECT_EQ(Pie.ExistingFrame(), nullptr);
  EXPECT_EQ(Pie.OtherSlice().ExistingLegend(), nullptr);

  const TCircularFrame& F = Pie.Frame();
  EXPECT_TRUE(F.Circled());
  EXPECT_EQ(F.Width(), 4);
  EXPECT_FALSE(F.Visible());
  // The three band percentages of the frame together make up 100.
  EXPECT_EQ(F.InnerBand() + F.MiddleBand() + F.OuterBand(), 100);
  EXPECT_EQ(F.InnerBrush().Color(), TColor(0x0000FF));
  EXPECT_EQ(F.OuterBrush().Gradient()->StartColor(), TColor(0xC0C0C0));
  EXPECT_EQ(F.OuterBrush().Gradient()->MidColor(), clWhite);
  EXPECT_TRUE(F.MiddleBrush().Gradient()->Visible());

  TChartLegend& L = Pie.OtherSlice().Legend();
  EXPECT_FALSE(L.Visible());
  // The other slice's legend belongs to the pie itself, so it lists that pie's points.
  EXPECT_EQ(L.Series(), &Pie);
}

TEST(PieSeries, CreatedByNameAndSamples) {
  // The class must be registered before it can be created by name. The dynamic_cast then confirms
  // that the registry made a pie series.
  RegisterSeriesClasses();
  TChart Chart;
  TComponent* Made = TClassRegistry::Instance().CreateComponent("tPieSeries", Chart);
  auto* Pie = dynamic_cast<TPieSeries*>(Made);
  ASSERT_NE(Pie, nullptr);
  Chart.AddSeries(Pie);
  // Sample values for three points take fixed labels in order and whole-number values from 1 to
  // 1000.
  Pie->FillSampleValues(3);
  ASSERT_EQ(Pie->Count(), 3);
  const char* Labels[] = {"Cars", "Phones", "Tables"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pie->XLabel(i), Labels[i]);
    EXPECT_GE(Pie->YValue(i), 1);
    EXPECT_LE(Pie->YValue(i), 1000);
    EXPECT_EQ(Pie->YValue(i), std::floor(Pie->YValue(i)));
  }
}

TEST(PieSeries, RotationKeepsTheSignedRemainder) {
  const struct {
    int Set, Read;
  } Cases[] = {{370, 10}, {-30, -30}, {720, 0}, {-370, -10}, {359, 359}};
  for (const auto& C : Cases) {
    TPieSeries Pie;
    Pie.SetRotationAngle(C.Set);
    EXPECT_EQ(Pie.RotationAngle(), C.Read) << C.Set;
    // IRotDegree holds the same angle in radians.
    EXPECT_NEAR(Pie.IRotDegree, C.Read * Pi / 180, 1e-12) << C.Set;
  }
  TPieSeries Pie;
  Pie.SetRotationAngle(340);
  // Rotate adds to the current angle before reducing it: 340 + 50 = 390, which becomes 30.
  Pie.Rotate(50);
  EXPECT_EQ(Pie.RotationAngle(), 30);
}

// Round(sqrt(n)) columns and Round(sqrt(n) + 0.5) rows, halves to even; cells of
// width div columns and height div rows in the 600 x 400 chart.
TEST(PieSeries, SeveralPiesTakeGridCells) {
  // Worked cells. Five pies give Round(2.236) = 2 columns and Round(2.736) = 3 rows of height 400
  // div 3 = 133, so pie 4 is row 2, column 0, from y 266 to 399. Nine pies give 3 columns and
  // Round(3.5) = 4 rows of height 100. Pies fill a row before the next one, so pie 5 of 9 sits in
  // row 1, column 2.
  const struct {
    int N, K;
    TRect Cell;
  } Cases[] = {
      {2, 0, {0, 0, 600, 200}},     {2, 1, {0, 200, 600, 400}},   {3, 2, {0, 200, 300, 400}},
      {4, 3, {300, 200, 600, 400}}, {5, 4, {0, 266, 300, 399}},   {6, 5, {300, 266, 600, 399}},
      {9, 0, {0, 0, 200, 100}},     {9, 5, {400, 100, 600, 200}}, {9, 8, {400, 200, 600, 300}},
  };
  for (const auto& C : Cases) {
    TPieChart T;
    for (int n = 0; n < C.N; ++n)
      T.Add({1, 2});
    TRect Seen{};
    // BeforeDrawValues fires while this pie draws, when ChartRect has been narrowed to its cell.
    // The next check shows that the full rectangle is restored afterwards.
    T.Series[size_t(C.K)]->BeforeDrawValues = [&](TChartSeries&) { Seen = T.Chart.ChartRect; };
    T.Paint();
    EXPECT_EQ(Seen, C.Cell) << C.N << " pies, pie " << C.K;
    EXPECT_EQ(T.Chart.ChartRect, (TRect{0, 0, 600, 400})) << "given back after the pie";
  }
  // Disabled: both over the whole chart rectangle.
  TPieChart T;
  // With mpDisabled, each pie uses the whole chart rectangle instead of a grid cell.
  T.Add({1}).SetMultiPie(TMultiPie::mpDisabled);
  T.Add({1}).SetMultiPie(TMultiPie::mpDisabled);
  T.Paint();
  for (const auto& S : T.Series)
    EXPECT_EQ(S->CircleRect, (TRect{0, 0, 600, 400}));
}

TEST(PieSeries, CircleRectangleWithoutMarks) {
  const struct {
    int W, H;
    TRect Circle;
    int XR, YR;
  } Cases[] = {
      {600, 400, {0, 0, 600, 400}, 300, 200},
      {601, 401, {0, 0, 600, 400}, 300, 200}, // odd sizes lose a pixel
      {3, 2, {0, 0, 4, 4}, 2, 2},             // at least 4 pixels
  };
  for (const auto& C : Cases) {
    TPieChart T;
    TPieSeries& Pie = T.Add({1, 2});
    T.Paint(C.W, C.H);
    EXPECT_EQ(Pie.CircleRect, C.Circle) << C.W << "x" << C.H;
    EXPECT_EQ(Pie.XRadius, C.XR) << C.W;
    EXPECT_EQ(Pie.YRadius, C.YR) << C.W;
  }
}

TEST(PieSeries, CircleRectangleLeavesRoomForMarks) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 2}, true);
  T.Paint();
  // The font is assigned first so that TextHeight and TextWidth measure the marks' font. The test
  // recomputes the insets from measured text because text sizes depend on the canvas.
  TCanvas3D& C = T.Chart.Canvas();
  C.AssignFont(Pie.Marks().Font());
  int L = Pie.Marks().Callout().Length();
  // A visible pen adds its width on both sides of the mark.
  if (Pie.Marks().Pen().Visible()) L += 2 * Pie.Marks().Pen().Width();
  const int V = C.TextHeight("W") + L;
  // The horizontal inset also includes MaxMarkWidth, the widest mark text.
  const int H = C.TextWidth("W") + Pie.MaxMarkWidth() + L;
  TRect R = MakeRect(H, V, 600 - H, 400 - V);
  // The series trims odd sizes the same way, dropping one pixel from the right or bottom edge.
  if ((R.Right - R.Left) % 2) --R.Right;
  if ((R.Bottom - R.Top) % 2) --R.Bottom;
  EXPECT_EQ(Pie.CircleRect, R);
}

TEST(PieSeries, CircledOnAWideChartIsACircle) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 2});
  Pie.SetCircled(true);
  // On a 900 x 300 chart a circled pie takes the smaller half-side, 150, as both radii and stays
  // centred at x 450.
  T.Paint(900, 300);
  EXPECT_EQ(Pie.XRadius, 150);
  EXPECT_EQ(Pie.YRadius, 150);
  EXPECT_EQ(Pie.CircleXCenter, 450);

  // The ratio's formula as such: 1920 x 1080 makes X about 1.78 times Y.
  TRect R = MakeRect(0, 0, 1000, 400);
  TCircledSeries::AdjustScreenRatio(1920.0 / 1080, 500, 200, R);
  // The X radius becomes Round(200 * 1.7778) = 356 around centre 500, giving 144 to 856; the
  // vertical extent is left alone.
  EXPECT_EQ(R, (TRect{144, 0, 856, 400})) << "500 - Round(200 * 1.777...) = 144";
}

TEST(PieSeries, CircledAndUniqueRadiusReachTheChartsOtherPies) {
  TChart Chart;
  TPieSeries A, B;
  TLineSeries Line;
  // A line series is added as well, among the pies.
  for (TChartSeries* S : std::initializer_list<TChartSeries*>{&A, &B, &Line})
    Chart.AddSeries(S);
  B.SetCustomXRadius(40);
  // With a unique radius, setting the X radius also sets the Y radius.
  EXPECT_EQ(B.CustomYRadius(), 40) << "unique radius";
  // Circled set on A reaches B, and B's custom radius is reset to 0.
  A.SetCircled(true);
  EXPECT_TRUE(B.Circled());
  EXPECT_EQ(B.CustomXRadius(), 0) << "reset";
  // Switching off the unique radius also reaches B, so afterwards B's X radius no longer copies
  // into Y.
  A.SetUniqueCustomRadius(false);
  EXPECT_FALSE(B.UniqueCustomRadius());
  B.SetCustomXRadius(30);
  EXPECT_EQ(B.CustomYRadius(), 0);
}

TEST(PieSeries, AnglesShareTheAngleSize) {
  {
    TPieChart T;
    TPieSeries& Pie = T.Add({1, 2, 1});
    T.Paint();
    // Values 1, 2, 1 of total 4 take a quarter, a half and a quarter of the turn.
    ExpectAngles(Pie, {{0, Pi / 2}, {Pi / 2, 3 * Pi / 2}, {3 * Pi / 2, 2 * Pi}}, "1 2 1");
  }
  {
    TPieChart T;
    TPieSeries& Pie = T.Add({0, 0, 0});
    T.Paint();
    // With total 0 the first slice takes the whole turn and the others are empty at 2π.
    ExpectAngles(Pie, {{0, 2 * Pi}, {2 * Pi, 2 * Pi}, {2 * Pi, 2 * Pi}}, "total 0");
  }
  {
    TPieChart T;
    TPieSeries& Pie = T.Add({-1, 3});
    T.Paint();
    // Slices are sized by absolute value: -1 and 3 take 1/4 and 3/4 of the turn.
    ExpectAngles(Pie, {{0, Pi / 2}, {Pi / 2, 2 * Pi}}, "negative by size");
  }
  {
    TPieChart T;
    TPieSeries& Pie = T.Add({1, 1});
    Pie.SetAngleSize(180);
    T.Paint();
    // AngleSize 180 spreads the slices over half a turn, so each of the two equal values takes
    // π/2.
    ExpectAngles(Pie, {{0, Pi / 2}, {Pi / 2, Pi}}, "half pie");
  }
}

// Mid angle of slice 1 = 9.5 / 23 turns; dx = Round(300 * 0.3 * cos) = -77,
// dy = Round(200 * 0.3 * sin) = 31; the circle shrinks by 38 and 15 and the
// odd height loses a pixel.
TEST(PieSeries, ExplodeBiggestExplodesTheFirstLargestSlice) {
  TPieChart T;
  TPieSeries& Pie = T.Add({5, 9, 9});
  Pie.SetExplodeBiggest(30);
  // The explosion is stored when SetExplodeBiggest is called, before any paint. Of the two 9s, the
  // first, at index 1, gets it.
  EXPECT_EQ(Pie.ExplodedSlice()[1], 30) << "at once";
  EXPECT_EQ(Pie.ExplodedSlice()[0], 0);
  EXPECT_EQ(Pie.ExplodedSlice()[2], 0);
  T.Paint();
  EXPECT_TRUE(Pie.IsExploded);
  EXPECT_EQ(Pie.CircleRect, (TRect{38, 15, 562, 385}));
}

TEST(PieSeries, SliceListsPadAndFollowThePoints) {
  TPieSeries Pie;
  for (double V : {1, 2, 3, 4, 5, 6})
    Pie.Add(V);
  // Put past the end pads the list with zeros up to the written index, here to 6 entries.
  Pie.SliceHeight().Put(5, 50);
  ASSERT_EQ(Pie.SliceHeight().Count(), 6);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Pie.SliceHeight()[i], 0);
  Pie.StartZ = 10;
  Pie.EndZ = 30;
  EXPECT_EQ(Pie.SliceEndZ(0), 10) << "flat";
  // The height is a percentage of the depth from StartZ: 50 % of 30 - 10 is 10, and 10 + 10 = 20.
  // Height 0 leaves the slice flat at StartZ.
  EXPECT_EQ(Pie.SliceEndZ(5), 20) << "half the depth";

  // Indexes that are no point of the series are ignored.
  Pie.ExplodedSlice().Put(-1, 10);
  // Writes to negative or far-out indexes leave the list empty, and reading a negative index gives
  // 0.
  Pie.ExplodedSlice().Put(2000000000, 10);
  EXPECT_EQ(Pie.ExplodedSlice().Count(), 0);
  EXPECT_EQ(Pie.ExplodedSlice()[-5], 0);

  Pie.ExplodedSlice().Put(1, 20);
  // Swapping points moves the explosion along with the point and pads the list to the point count.
  Pie.SwapValueIndex(1, 4);
  EXPECT_EQ(Pie.ExplodedSlice()[4], 20);
  EXPECT_EQ(Pie.ExplodedSlice()[1], 0);
  EXPECT_EQ(Pie.ExplodedSlice().Count(), 6) << "padded to the points";
  // Deleting point 0 shifts both lists down by one: the explosion moves from index 4 to 3 and the
  // height from 5 to 4.
  Pie.Delete(0);
  EXPECT_EQ(Pie.ExplodedSlice()[3], 20);
  EXPECT_EQ(Pie.SliceHeight()[4], 50);
  // Clearing the points empties both lists.
  Pie.Clear();
  EXPECT_EQ(Pie.ExplodedSlice().Count(), 0);
  EXPECT_EQ(Pie.SliceHeight().Count(), 0);
}

TEST(PieSeries, SmallValuesGoIntoTheOtherSlice) {
  TPieChart T;
  TPieSeries& Pie = T.Add({50, 45, 3, 2});
  Pie.SetValueFormat("0");
  Pie.Marks().SetStyle(TSeriesMarksStyle::smsPercent);
  Pie.OtherSlice().SetStyle(TPieOtherStyle::poBelowPercent);
  // With poBelowPercent and value 10, the values 3 and 2 are each below 10 % of the total 100, so
  // they are grouped.
  Pie.OtherSlice().SetValue(10);
  int UserAdds = 0;
  // Counts adds that the user sees; the check further down shows that adding the grouped point
  // does not fire this handler.
  Pie.OnAfterAdd = [&](TChartSeries&, int) { ++UserAdds; };
  TLineSeries Copy;
  T.Chart.AddSeries(&Copy);
  Copy.SetActive(false);
  // An inactive line series copies the pie's points, to show whether the grouped point reaches
  // other series.
  Copy.SetDataSource(&Pie);
  T.Paint();

  ASSERT_EQ(Pie.Count(), 5);
  // The two user points keep X 0 and 1, the grouped ones get -1, and the added other point carries
  // X 2147483647.
  const double X[] = {0, 1, -1, -1, 2147483647.0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Pie.XValue(i), X[i]) << i;
  EXPECT_EQ(Pie.YValue(4), 5);
  EXPECT_EQ(Pie.XLabel(4), "Other");
  EXPECT_EQ(Pie.OtherSliceIndex(), 4);
  EXPECT_TRUE(Pie.BelongsToOtherSlice(2));
  EXPECT_FALSE(Pie.BelongsToOtherSlice(4));
  // The total stays 100 (50 + 45 + 3 + 2), so the other point's 5 is not counted a second time.
  EXPECT_EQ(Pie.PieTotal(), 100);
  EXPECT_EQ(Pie.CalcXPos(4), 0);
  // The percentages use the total 100 and the format "0": 50 gives "50 %", the other point's 5
  // gives "5 %".
  EXPECT_EQ(Pie.GetMarkText(0), "50 %");
  EXPECT_EQ(Pie.GetMarkText(4), "5 %");
  EXPECT_EQ(UserAdds, 0) << "regrouping is quiet";
  Pie.RefreshSeries();
  // After a refresh the copy holds only the four user points.
  EXPECT_EQ(Copy.Count(), 4) << "the copy leaves the other point out";

  // The main legend lists 50, 45 and the other point, skipping the grouped ones, so legend item 2
  // maps to value index 4.
  EXPECT_EQ(Pie.CountLegendItems(), 3);
  EXPECT_EQ(Pie.LegendToValueIndex(2), 4);
  // While ILegend points at the other slice's legend, the items become the two grouped points,
  // value indexes 2 and 3.
  Pie.ILegend = &Pie.OtherSlice().Legend();
  EXPECT_EQ(Pie.CountLegendItems(), 2);
  EXPECT_EQ(Pie.LegendToValueIndex(0), 2);
  EXPECT_EQ(Pie.LegendToValueIndex(1), 3);
  // ILegend is reset so that later calls use the main legend again.
  Pie.ILegend = nullptr;

  int Stored = 0;
  for (int i = 0; i < Pie.Count(); ++i)
    Stored += !Pie.InternalPoint(i);
  EXPECT_EQ(Stored, 4) << "what a chart file holds";

  // The angles: the grouped points get empty slices where they stand.
  const TPieAngles& A = Pie.Angles();
  EXPECT_NEAR(A[2].EndAngle - A[2].StartAngle, 0, 1e-12);
  EXPECT_NEAR(A[4].EndAngle, 2 * Pi, 1e-12);
  // Slice 1 ends at 95 % of the turn because 50 + 45 = 95 of 100.
  EXPECT_NEAR(A[1].EndAngle, 0.95 * 2 * Pi, 1e-12);

  // A second paint groups again: still one other point.
  T.Paint();
  // A repaint removes the earlier other point before grouping again, so the count stays 5 rather
  // than growing.
  EXPECT_EQ(Pie.Count(), 5);
  Copy.SetDataSource(nullptr);
}

TEST(PieSeries, BelowValueGroupsOnlyWhatIsBelow) {
  TPieChart T;
  TPieSeries& Pie = T.Add({50, 45, 3, 2});
  Pie.OtherSlice().SetStyle(TPieOtherStyle::poBelowValue);
  // poBelowValue groups only values strictly below 3: point 2 with value 3 stays, and the other
  // point holds just 2.
  Pie.OtherSlice().SetValue(3);
  T.Paint();
  ASSERT_EQ(Pie.Count(), 5);
  EXPECT_FALSE(Pie.BelongsToOtherSlice(2));
  EXPECT_TRUE(Pie.BelongsToOtherSlice(3));
  EXPECT_EQ(Pie.YValue(4), 2);
}

TEST(PieSeries, AUsersPointAtTheOtherSlicesXStays) {
  TPieChart T;
  TPieSeries& Pie = T.Add({});
  // A user point with the other point's X value survives two paints without being removed or
  // duplicated.
  Pie.AddXY(2147483647.0, 7);
  T.Paint();
  T.Paint();
  ASSERT_EQ(Pie.Count(), 1);
  EXPECT_EQ(Pie.YValue(0), 7);
}

TEST(PieSeries, AnglesAndPointsAtRotations) {
  // Centre (100, 100), radii 100: the point at angle 0 turned by the rotation.
  const struct {
    int Rotation;
    int X, Y;
    double AngleOfTop; // PointToAngle(100, 0)
    double AngleOfRight;
  } Cases[] = {
      {0, 200, 100, Pi / 2, 0},
      {90, 100, 0, 0, 3 * Pi / 2},
      {-30, 187, 150, 2 * Pi / 3, Pi / 6},
      {-300, 150, 13, Pi / 6, 5 * Pi / 3},
  };
  for (const auto& C : Cases) {
    TPieSeries Pie;
    Pie.SetRotationAngle(C.Rotation);
    Pie.CircleXCenter = Pie.CircleYCenter = 100;
    Pie.XRadius = Pie.YRadius = 100;
    int X, Y;
    Pie.AngleToPos(0, 100, 100, X, Y);
    EXPECT_EQ(X, C.X) << C.Rotation;
    EXPECT_EQ(Y, C.Y) << C.Rotation;
    double FX, FY;
    // The double overload returns the unrounded position.
    Pie.AngleToPos(0, 100, 100, FX, FY);
    EXPECT_NEAR(FX, 100 + 100 * std::cos(C.Rotation * Pi / 180), 1e-9);
    // PointToAngle takes the rotation away and wraps the result into [0, 2π). At rotation 90 the
    // top is angle 0 and the right-hand point is 3π/2.
    EXPECT_NEAR(Pie.PointToAngle(100, 0), C.AngleOfTop, 1e-12) << C.Rotation;
    EXPECT_NEAR(Pie.PointToAngle(200, 100), C.AngleOfRight, 1e-12) << C.Rotation;
    const double Below = Pie.PointToAngle(100, 150);
    EXPECT_GE(Below, 0) << C.Rotation;
    EXPECT_LT(Below, 2 * Pi) << C.Rotation;
  }
  TPieSeries Flat;
  Flat.CircleXCenter = Flat.CircleYCenter = 10;
  // With zero radii the angle comes out as 0.
  EXPECT_EQ(Flat.PointToAngle(20, 5), 0) << "radius 0";
}

TEST(PieSeries, PointToRadiusGuardsZeroRadii) {
  TPieSeries Pie;
  Pie.CircleXCenter = Pie.CircleYCenter = 10;
  // With zero radii the radius must come out finite.
  const double R = Pie.PointToRadius(20, 20);
  EXPECT_TRUE(std::isfinite(R));
}

// Four quarters of a 600 x 400 pie centred at (300, 200).
TEST(PieSeries, ClicksFindTheSliceUnderThePoint) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 1, 1, 1});
  T.Paint();
  const struct {
    int X, Y, Slice;
  } Cases[] = {{350, 180, 0}, {250, 180, 1}, {250, 220, 2}, {350, 220, 3}, {5, 5, -1}};
  for (const auto& C : Cases)
    EXPECT_EQ(Pie.Clicked(C.X, C.Y), C.Slice) << C.X << "," << C.Y;

  // Exploded by 50 %: slice 0 moves right and up by Round(300 * 0.5 * cos 45°) = 106
  // and Round(200 * 0.5 * sin 45°) = 71 (after the circle shrank by half of it).
  Pie.ExplodedSlice().Put(0, 50);
  T.Paint();
  int DX, DY;
  Pie.CalcExplodedOffset(0, DX, DY);
  // The circle shrank by 53 and 35, leaving radii 247 and 165.
  EXPECT_EQ(Pie.CircleRect, (TRect{53, 35, 547, 365}));
  // The offset uses the shrunk radius: Round(247 * 0.5 * 0.7071) = Round(87.3) = 87.
  EXPECT_EQ(DX, KelRound(247 * 0.5 * std::cos(Pi / 4)));
  const int InMoved = Pie.CircleXCenter + DX + 5, Up = Pie.CircleYCenter - DY - 5;
  EXPECT_EQ(Pie.Clicked(InMoved, Up), 0);
  // With true the explosion offsets are applied, so the slice's old place now misses; with false
  // the same point still finds slice 0.
  EXPECT_EQ(Pie.CalcClickedPie(Pie.CircleXCenter + 5, Pie.CircleYCenter - 5, true), -1)
      << "where the slice was";
  EXPECT_EQ(Pie.CalcClickedPie(Pie.CircleXCenter + 5, Pie.CircleYCenter - 5, false), 0);
}

TEST(PieSeries, AClickInTheDonutsHoleHitsNothing) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 1, 1, 1});
  Pie.SetDonutPercent(50);
  T.Paint();
  // With donut 50, the point 10 pixels from the centre is inside the hole.
  EXPECT_EQ(Pie.Clicked(310, 190), -1);
  // x 500 is 200 of the 300-pixel X radius from the centre, outside the hole that ends at 150 and
  // inside the ring.
  EXPECT_EQ(Pie.Clicked(300 + 200, 190), 0) << "in the ring";
}

TEST(PieSeries, ClicksIn3D) {
  TPieChart T(true);
  TPieSeries& Pie = T.Add({1, 1});
  T.Paint();
  TCanvas3D& C = T.Chart.Canvas();
  // The middle of each half, projected at the top depth.
  const TPoint Upper =
      C.Calculate3DPosition(Pie.CircleXCenter, Pie.CircleYCenter - Pie.YRadius / 2, Pie.EndZ);
  const TPoint Lower =
      C.Calculate3DPosition(Pie.CircleXCenter, Pie.CircleYCenter + Pie.YRadius / 2, Pie.EndZ);
  EXPECT_EQ(Pie.Clicked(Upper.X, Upper.Y), 0);
  EXPECT_EQ(Pie.Clicked(Lower.X, Lower.Y), 1);
}

TEST(PieSeries, BackSlicesFirstWhateverTheRotationsSign) {
  // The rotations 60 and -300 are the same turn, and both put slice 0 first in ISortedSlice.
  for (const int Rotation : {60, -300}) {
    TPieChart T(true);
    TPieSeries& Pie = T.Add({60, 300});
    Pie.SetDonutPercent(40);
    Pie.SetRotationAngle(Rotation);
    T.Paint();
    ASSERT_EQ(Pie.ISortedSlice.size(), 2u) << Rotation;
    EXPECT_EQ(Pie.ISortedSlice[0], 0) << Rotation;
    const auto Calls = T.Canvas->CallsOf("Pie3D");
    ASSERT_EQ(Calls.size(), 2u);
    // The first Pie3D call starts at the rotation angle in radians with its sign kept: for -300
    // that is -300 * π / 180, not its wrapped value.
    EXPECT_NEAR(Calls[0].Values[4], Rotation * Pi / 180, 1e-12) << "slice 0 first";
  }
}

// A pie of one red slice drawn on a real canvas, 640 x 400, for pixel probes.
struct TPiePicture {
  TChart Chart;
  TPieSeries Pie;
  // A white chart without legend, title or marks, holding one red slice of value 100, so pixel
  // colours can be told apart exactly.
  explicit TPiePicture(bool In3D) {
    Chart.SetView3D(In3D);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.SetColor(clWhite);
    Chart.Legend().SetVisible(false);
    Chart.Title().SetVisible(false);
    Chart.AddSeries(&Pie);
    Pie.Marks().SetVisible(false);
    Pie.AddPie(100, QString(), clRed);
  }
  QImage Render(const char* Name) {
    THeadlessHost Host(Chart, 640, 400);
    // The pixels are copied so the image outlives the host. Each picture is saved under its name
    // for looking at.
    QImage Image = Host.Render().copy();
    Image.save(test::TestOutputPath(QStringLiteral("pie-%1.png").arg(QLatin1String(Name))));
    return Image;
  }
};

// Seen from above, a 3D pie shows its rim at the front: every pixel of the darker
// side lies below the middle of the red top face, none above it.
TEST(PieSeries, The3DRimShowsAtTheFront) {
  TPiePicture P(true);
  const QImage Image = P.Render("3d-rim");
  std::int64_t FaceY = 0, Faces = 0;
  std::vector<int> RimRows;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb C = Image.pixel(x, y);
      const int R = qRed(C), G = qGreen(C), B = qBlue(C);
      // Pure red pixels belong to the top face; they are summed by row to find its middle.
      if (R == 255 && G == 0 && B == 0) {
        FaceY += y;
        ++Faces;
      } else if (R >= 60 && R < 250 && G * 4 < R && B * 4 < R) {
        RimRows.push_back(y);
      }
    }
  // At least 1000 face pixels and 100 rim pixels are required, so the comparison below is not made
  // on a blank picture.
  ASSERT_GT(Faces, 1000);
  ASSERT_GT(RimRows.size(), 100u) << "the rim is drawn";
  const double Middle = double(FaceY) / double(Faces);
  const auto Above =
      std::count_if(RimRows.begin(), RimRows.end(), [&](int y) { return y < Middle; });
  EXPECT_EQ(Above, 0) << "rim pixels above the face's middle " << Middle;
}

// A half pie's shadow follows its slices: below the diameter there is only the
// strip the shadow's own offset moves it down by.
TEST(PieSeries, AHalfPiesShadowFollowsItsSlices) {
  for (const int Donut : {0, 40}) {
    TPiePicture P(false);
    P.Pie.SetAngleSize(180);
    P.Pie.SetDonutPercent(Donut);
    TKelShadow& Shadow = P.Pie.Shadow();
    Shadow.SetVisible(true);
    // Without smoothing, the shadow is drawn in exactly 0xA0A0A0, so its pixels can be counted by
    // colour.
    Shadow.SetSmooth(false);
    Shadow.SetColor(TColor(0xA0A0A0));
    Shadow.SetHorizSize(10);
    Shadow.SetVertSize(10);
    const QImage Image = P.Render(Donut ? "half-donut-shadow" : "half-shadow");
    // The lowest allowed row is the centre moved down by the shadow's vertical offset of 10, plus
    // one pixel.
    const int Lowest = P.Pie.CircleYCenter + 10 + 1;
    int Below = 0, Shadows = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) {
        if (test::PixelColor(Image, x, y) == TColor(0xA0A0A0)) ++Shadows;
        if (y > Lowest && test::PixelColor(Image, x, y) != clWhite) ++Below;
      }
    EXPECT_GT(Shadows, 500) << "donut " << Donut << ": the shadow is drawn";
    EXPECT_EQ(Below, 0) << "donut " << Donut << ": drawn below y " << Lowest;
  }
}

// A slice moved out takes its shadow along: the gap it leaves shows the background.
TEST(PieSeries, AnExplodedSlicesShadowMovesWithIt) {
  TPiePicture P(false);
  // A second blue slice of 100 makes two equal halves.
  P.Pie.AddPie(100, QString(), clBlue);
  P.Pie.ExplodedSlice().Put(0, 30); // the upper half, up by 30 % of the radius
  TKelShadow& Shadow = P.Pie.Shadow();
  Shadow.SetVisible(true);
  Shadow.SetSmooth(false);
  Shadow.SetColor(TColor(0xA0A0A0));
  Shadow.SetHorizSize(10);
  Shadow.SetVertSize(10);
  const QImage Image = P.Render("exploded-shadow");
  // Inside the gap, left of the centre so the shadows' own offset does not reach it.
  const int X = P.Pie.CircleXCenter - P.Pie.XRadius / 2;
  const int Y = P.Pie.CircleYCenter - KelRound(0.3 * P.Pie.YRadius) / 2;
  EXPECT_EQ(test::PixelColor(Image, X, Y), clWhite);
  EXPECT_GT(test::CountPixels(Image, TColor(0xA0A0A0)), 500) << "the shadows are drawn";
}

TEST(PieSeries, HalfPieIn3DShowsTheCutFacesOfItsEnds) {
  // Slices of 60 degrees; Values[4] is the start angle, Values[7] DrawSides.
  const auto SidesByStart = [](const TRecordingCanvas& C) {
    std::map<int, double> Sides;
    for (const TCanvasCall& Call : C.CallsOf("Pie3D"))
      Sides[KelRound(Call.Values[4] * 180 / Pi)] = Call.Values[7];
    return Sides;
  };
  {
    TPieChart T(true);
    T.Add({1, 1, 1}).SetAngleSize(180);
    T.Paint();
    // In a half pie the two end slices show their cut faces; the middle slice shows none.
    EXPECT_EQ(SidesByStart(*T.Canvas), (std::map<int, double>{{0, 1}, {60, 0}, {120, 1}}));
  }
  // With an exploded slice every slice shows its sides, also those drawn after an end.
  TPieChart T(true);
  TPieSeries& Pie = T.Add({1, 1, 1});
  Pie.SetAngleSize(180);
  Pie.ExplodedSlice().Put(1, 10);
  T.Paint();
  EXPECT_EQ(SidesByStart(*T.Canvas), (std::map<int, double>{{0, 1}, {60, 1}, {120, 1}}));
  for (const TCanvasCall& C : T.Canvas->CallsOf("Pie3D"))
    if (KelRound(C.Values[4] * 180 / Pi) == 60)
      EXPECT_NE(C.Points[0], (TPoint{Pie.CircleXCenter, Pie.CircleYCenter})) << "still moved";
}

TEST(PieSeries, TheChartKeepsOneSavedViewForAllPies) {
  for (const bool FirstGoesFirst : {true, false}) {
    TChart Chart;
    Chart.View3DOptions().SetRotation(345);
    Chart.View3DOptions().SetElevation(340);
    auto A = std::make_unique<TPieSeries>(), B = std::make_unique<TPieSeries>();
    Chart.AddSeries(A.get());
    // Adding the first pie switches the chart's view to rotation 360, elevation 315 and a
    // non-orthogonal projection.
    EXPECT_EQ(Chart.View3DOptions().Rotation(), 360);
    EXPECT_EQ(Chart.View3DOptions().Elevation(), 315);
    EXPECT_FALSE(Chart.View3DOptions().Orthogonal());
    Chart.AddSeries(B.get());
    (FirstGoesFirst ? A : B).reset();
    EXPECT_EQ(Chart.View3DOptions().Elevation(), 315) << "one pie is left";
    (FirstGoesFirst ? B : A).reset();
    EXPECT_EQ(Chart.View3DOptions().Rotation(), 345) << FirstGoesFirst;
    EXPECT_EQ(Chart.View3DOptions().Elevation(), 340) << FirstGoesFirst;
  }
  // Inactive and active again.
  TChart Chart;
  Chart.View3DOptions().SetElevation(340);
  TPieSeries Pie;
  Chart.AddSeries(&Pie);
  // An inactive pie gives the saved view back, becoming active again reapplies the pie view, and
  // removal restores the saved view.
  Pie.SetActive(false);
  EXPECT_EQ(Chart.View3DOptions().Elevation(), 340);
  Pie.SetActive(true);
  EXPECT_EQ(Chart.View3DOptions().Elevation(), 315);
  Chart.RemoveSeries(&Pie);
  EXPECT_EQ(Chart.View3DOptions().Elevation(), 340);
}

// Two slices 1 and 3 in the 600 x 400 chart: the rays end on the ellipse.
TEST(PieSeries, ASmallPieDrawsPieSlices) {
  TPieChart T;
  T.Add({1, 3});
  T.Paint();
  const auto Calls = T.Canvas->CallsOf("Pie");
  ASSERT_EQ(Calls.size(), 2u);
  // Points 0 and 1 bound the whole ellipse; points 2 and 3 end the start and end rays.
  EXPECT_EQ(Calls[0].Points[0], (TPoint{0, 0}));
  EXPECT_EQ(Calls[0].Points[1], (TPoint{600, 400}));
  EXPECT_EQ(Calls[0].Points[2], (TPoint{600, 200})) << "angle 0";
  // Slice 1 of total 4 runs from angle 0 at (600, 200) to the quarter at the top, (300, 0); slice
  // 3 takes the rest of the turn.
  EXPECT_EQ(Calls[0].Points[3], (TPoint{300, 0})) << "a quarter";
  EXPECT_EQ(Calls[1].Points[2], (TPoint{300, 0}));
  EXPECT_EQ(Calls[1].Points[3], (TPoint{600, 200}));
}

TEST(PieSeries, OnePointDrawsAWholeEllipseAndAZeroSliceNothing) {
  {
    TPieChart T;
    T.Add({0});
    T.Paint();
    const auto Calls = T.Canvas->CallsOf("Pie");
    ASSERT_EQ(Calls.size(), 1u);
    // A single point draws one Pie call whose rays coincide.
    EXPECT_EQ(Calls[0].Points[2], Calls[0].Points[3]) << "equal rays: the whole ellipse";
  }
  TPieChart T;
  T.Add({1, 0, 1});
  T.Paint();
  // The zero slice between two slices draws no Pie call, leaving 2 calls.
  EXPECT_EQ(T.Canvas->CallsOf("Pie").size(), 2u);
}

TEST(PieSeries, DonutAndPie3DCalls) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 0, 3});
  Pie.SetDonutPercent(30);
  T.Paint();
  const auto Donuts = T.Canvas->CallsOf("Donut");
  ASSERT_EQ(Donuts.size(), 2u) << "not the zero slice";
  EXPECT_EQ(Donuts[0].Points[0], (TPoint{300, 200}));
  // The values are the centre, the start and end angles (1 of total 4 gives π/2) and the donut
  // percentage.
  EXPECT_EQ(Donuts[0].Values, (std::vector<double>{300, 200, 0, Pi / 2, 30}));

  TPieChart T3(true);
  TPieSeries& P3 = T3.Add({1, 3});
  T3.Paint();
  const auto Calls = T3.Canvas->CallsOf("Pie3D");
  ASSERT_EQ(Calls.size(), 2u);
  // Values 2 and 3 carry the pie's depth range, and Values 5 is the end angle, which for the last
  // slice is 2π.
  EXPECT_EQ(Calls[0].Values[2], P3.StartZ);
  EXPECT_EQ(Calls[0].Values[3], P3.EndZ);
  EXPECT_NEAR(Calls[1].Values[5], 2 * Pi, 1e-12);
}

TEST(PieSeries, PatternsAndDarkPen) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 1, 1, 1, 1, 1, 1});
  Pie.SetUsePatterns(true);
  Pie.SetValueColor(0, 0x00F0E0D0);
  Pie.SetDarkPen(32);
  T.Paint();
  const auto Calls = T.Canvas->CallsOf("Pie");
  ASSERT_EQ(Calls.size(), 7u);
  const TBrushStyle Styles[] = {TBrushStyle::bsHorizontal, TBrushStyle::bsVertical,
                                TBrushStyle::bsFDiagonal,  TBrushStyle::bsBDiagonal,
                                TBrushStyle::bsCross,      TBrushStyle::bsDiagCross,
                                TBrushStyle::bsHorizontal};
  // The six hatch styles are used in turn, so the seventh slice repeats the first.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(Calls[size_t(i)].BrushStyle, Styles[i]) << i;
  // Channels 0xD0, 0xE0, 0xF0 less 223, floored at 0.
  EXPECT_EQ(Calls[0].PenColor, TColor(0x00110100));
  // The hatch background is the back wall's colour, or the chart's colour when the back wall is
  // transparent.
  EXPECT_EQ(Calls[0].BackColor,
            T.Chart.BackWall().Transparent() ? T.Chart.Color() : T.Chart.BackWall().Color());
}

TEST(PieSeries, PaintingChangesNothingStored) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 2});
  Pie.Gradient().SetVisible(true);
  Pie.SetGradientBright(40);
  Pie.Shadow().SetVisible(true);
  Pie.Frame().SetVisible(true);
  const TColor End = Pie.Gradient().EndColor();
  T.Paint();
  // Drawing a gradient with brightness 40 leaves the stored end colour as it was, and the shadow
  // stays visible.
  EXPECT_EQ(Pie.Gradient().EndColor(), End);
  EXPECT_TRUE(Pie.Shadow().Visible());
  Pie.SetGradientBright(0);
  // Brightness 0 leaves the start colour at its default white.
  EXPECT_EQ(Pie.Gradient().StartColor(), clWhite);
}

TEST(PieSeries, FrameBandsThatAddUpToNothingDrawNothing) {
  TPieChart T;
  TPieSeries& Pie = T.Add({1, 2});
  TCircularFrame& F = Pie.Frame();
  F.SetVisible(true);
  F.SetInnerBand(0);
  F.SetMiddleBand(0);
  F.SetOuterBand(0);
  T.Paint();
  int W = F.CalcWidth(MakeRect(0, 0, 600, 400));
  // The frame width is 4 % of the smaller side of the 600 x 400 rectangle, Round(16.0) = 16, even
  // when the bands add up to 0.
  EXPECT_EQ(W, 16) << "Round(400 * 4 %)";
  EXPECT_EQ(Pie.CircleRect, (TRect{16, 16, 584, 384})) << "the pie still makes room";
}

// Pictures to look at, each with a probe of what must show: the largest slice's
// colour covers a good part of the picture.
TEST(PieSeries, PicturesToLookAt) {
  const struct {
    const char* Name;
    bool View3D;
    int Pies;
    std::function<void(TPieSeries&)> Dress;
    // Every case uses width 480 except circled-wide, which sets 900.
    int Width = 480;
  } Cases[] = {
      {"marks-legs", false, 1,
       [](TPieSeries& S) {
         S.PieMarks().SetLegSize(12);
         S.Marks().Arrow().SetColor(clBlack);
       }},
      {"marks-vertcenter", false, 1,
       [](TPieSeries& S) {
         S.PieMarks().SetVertCenter(true);
         S.Marks().Arrow().SetColor(clBlack);
         S.Marks().Callout().SetLength(20);
       }},
      {"exploded", false, 1, [](TPieSeries& S) { S.SetExplodeBiggest(30); }},
      {"donut", false, 1, [](TPieSeries& S) { S.SetDonutPercent(50); }},
      {"patterns", false, 1, [](TPieSeries& S) { S.ApplySubStyle(1); }},
      {"frame", false, 1, [](TPieSeries& S) { S.Frame().SetVisible(true); }},
      {"half", false, 1, [](TPieSeries& S) { S.SetAngleSize(180); }},
      {"half-3d", true, 1, [](TPieSeries& S) { S.SetAngleSize(180); }},
      {"3d-rot0", true, 1, [](TPieSeries&) {}},
      {"3d-rot90", true, 1, [](TPieSeries& S) { S.SetRotationAngle(90); }},
      {"3d-rot180", true, 1, [](TPieSeries& S) { S.SetRotationAngle(180); }},
      {"3d-rot270", true, 1, [](TPieSeries& S) { S.SetRotationAngle(270); }},
      {"3d-rot-30", true, 1, [](TPieSeries& S) { S.SetRotationAngle(-30); }},
      {"3d-exploded-donut", true, 1,
       [](TPieSeries& S) {
         S.SetDonutPercent(40);
         S.SetExplodeBiggest(20);
       }},
      {"slice-heights", true, 1,
       [](TPieSeries& S) {
         for (int i = 0; i < S.Count(); ++i)
           S.SliceHeight().Put(i, 40 + 10 * i);
       }},
      {"other-slice", false, 1,
       [](TPieSeries& S) {
         // The other-slice case replaces the sample values, so its slices 3, 2 and 1.5 are grouped
         // below 10 %.
         S.Clear();
         for (double V : {50.0, 45.0, 3.0, 2.0, 1.5})
           S.Add(V);
         S.OtherSlice().SetStyle(TPieOtherStyle::poBelowPercent);
         S.OtherSlice().SetValue(10);
         TChartLegend& L = S.OtherSlice().Legend();
         L.SetVisible(true);
         L.SetAlignment(TLegendAlignment::laLeft);
         L.SetResizeChart(false);
       }},
      {"two-pies", false, 2, [](TPieSeries&) {}},
      {"four-pies", true, 4, [](TPieSeries&) {}},
      {"circled-wide", false, 1, [](TPieSeries& S) { S.SetCircled(true); }, 900},
  };
  for (const auto& Case : Cases) {
    TChart Chart;
    THeadlessHost Host(Chart, Case.Width, 300);
    Chart.SetView3D(Case.View3D);
    TPieSeries* First = nullptr;
    for (int p = 0; p < Case.Pies; ++p) {
      auto* S = new TPieSeries(&Chart);
      S->SetParentChart(&Chart);
      // Dress runs after the sample values are filled, so a case can change them.
      S->FillSampleValues(6);
      if (!First) First = S;
      Case.Dress(*S);
    }
    const QImage Image = Host.Render();
    Image.save(plotiva::test::TestOutputPath(QStringLiteral("pie-%1.png").arg(Case.Name)));
    int Biggest = 0;
    // On equal values the earliest index is kept as the biggest.
    for (int i = 1; i < First->Count(); ++i)
      if (First->YValue(i) > First->YValue(Biggest)) Biggest = i;
    // More than 150 pixels must carry the first pie's biggest-slice colour.
    EXPECT_GT(plotiva::test::CountPixels(Image, First->ValueColor(Biggest)), 150) << Case.Name;
  }
}

// With two pies the chart's legend lists the series; the other slice's own legend
// still lists the grouped points, drawn inside the pie's drawing.
TEST(PieSeries, TheOtherSlicesLegendListsTheGroupedPoints) {
  TPieChart T;
  TPieSeries& Pie = T.Add({50, 45, 3, 2});
  T.Add({1, 2});
  Pie.SetValueFormat("0");
  Pie.OtherSlice().SetStyle(TPieOtherStyle::poBelowValue);
  Pie.OtherSlice().SetValue(10);
  Pie.OtherSlice().Legend().SetVisible(true);
  T.Chart.Legend().SetVisible(true);
  T.Paint();
  QStringList Own, Main;
  for (const TCanvasCall& C : T.Canvas->CallsOf("TextOut"))
    if (C.Elements.contains("Legend")) (C.Elements.contains("Series") ? Own : Main) << C.Text;
  // Values 3 and 2 are below 10 and are formatted with "0".
  EXPECT_EQ(Own, QStringList({"3", "2"}));
  EXPECT_TRUE(Main.contains("Series1") || Main.contains(Pie.Name()))
      << Main.join(",").toStdString();
  // ILegend is set only while the other slice's legend draws, and is null again once drawing ends.
  EXPECT_EQ(Pie.ILegend, nullptr) << "reset after the drawing";
}
