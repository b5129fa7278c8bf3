// Line, point and area series: stacking, null points, the line's start at a
// scrolled chart edge, stairs, hit tests and creation by class name. Expected
// pixels come from the axis mapping written out here (pixel span and range of
// the painted axes), not from the series' own position code.
#include "series/LineSeries.h"
#include "canvas/RecordingCanvas.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "series/Registration.h"
#include "support/Segments.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// In the fixture's value lists, NaN marks a null point. It is detected with std::isnan, since NaN
// never compares equal to itself.
constexpr double Null = std::numeric_limits<double>::quiet_NaN();

// A 400 x 250 chart in 2D without legend: bottom axis 0..4, left axis 0..100.
struct TSeriesChart {
  TChart Chart;
  // Non-owning pointer to the recording canvas. After SetCanvas the unique_ptr has handed it to
  // the chart.
  TRecordingCanvas* Canvas;

  TSeriesChart() {
    // The raw pointer is taken before the move, because Owned is empty afterwards.
    auto Owned = std::make_unique<TRecordingCanvas>();
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Canvas->SupportsID = true;
    // A 2D view, no legend and fixed axis ranges mean pixel positions depend only on these ranges
    // and the 400 by 250 rectangle used in Paint.
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    Chart.BottomAxis()->SetMinMax(0, 4);
    Chart.LeftAxis()->SetMinMax(0, 100);
  }
  // Points at X = 0, 1, 2...; NaN adds a null point stored as NullValue.
  template <class T> T& Add(std::initializer_list<double> Values, double NullValue = 0) {
    // X advances for every value, null or not, so a null keeps its slot and each point's x equals
    // its index.
    auto* S = new T(&Chart);
    S->SetParentChart(&Chart);
    double X = 0;
    for (const double V : Values) {
      if (std::isnan(V))
        S->AddNullXY(X, NullValue);
      else
        S->AddXY(X, V);
      ++X;
    }
    return *S;
  }
  void Paint() {
    // The canvas is cleared first so recorded calls come from this draw alone. Tests that paint
    // twice see only the second draw.
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  }
  // Linear maps a value to a pixel with the painted axis fields, so it is valid only after Paint.
  // For example, on the bottom axis spanning 37..387 for 0..4, value 1 gives 87.5, which KelRound
  // makes 88, giving pixel 125. On the left axis, 11..220 for 0..100, value 10 gives 20.9, rounded
  // to 21, so the pixel is 220 - 21 = 199.
  static int Linear(const TChartAxis& A, double V, bool FromEnd) {
    const int Offset = KelRound((V - A.IMinimum) * A.IAxisSize / (A.IMaximum - A.IMinimum));
    // Vertical axes count from the end, since FromEnd is true. An inverted axis flips either
    // direction through the != test.
    return FromEnd != A.Inverted() ? A.IEndPos - Offset : A.IStartPos + Offset;
  }
  int X(double V) const { return Linear(*Chart.BottomAxis(), V, false); }
  int Y(double V) const { return Linear(*Chart.LeftAxis(), V, true); }
  TPoint P(double XV, double YV) const { return {X(XV), Y(YV)}; }

  // The lines drawn for Series, outside its point symbols.
  std::vector<TSegment> Segments(const TChartSeries& Series) const {
    // Only lines tagged with the series' element name count, and symbol outlines tagged
    // SeriesPointer are left out.
    return RecordedSegments(*Canvas, [&](const TCanvasCall& C) {
      return C.Elements.contains(Series.ElementName()) && !C.Elements.contains("SeriesPointer");
    });
  }
  // Every Polygon call tagged with the series, in drawing order; used for area fills and 3D bands.
  std::vector<TCanvasCall> Polygons(const TChartSeries& Series) const {
    std::vector<TCanvasCall> Result;
    for (const TCanvasCall& C : Canvas->CallsOf("Polygon"))
      if (C.Elements.contains(Series.ElementName())) Result.push_back(C);
    return Result;
  }
};

} // namespace

// Values at point 0 are A 1, B 3, C 5, and at point 1 they are A 2, B -2, with C having no point
// there.
TEST(LineSeriesStacking, BasesAndTotalsFollowClassGroupAndActivity) {
  TSeriesChart T;
  auto& A = T.Add<TAreaSeries>({1, 2});
  auto& B = T.Add<TAreaSeries>({3, -2});
  auto& C = T.Add<TAreaSeries>({5});
  auto& Line = T.Add<TLineSeries>({7, 7});
  // Setting the mode on A alone changes every area of the chart.
  A.SetMultiArea(TMultiArea::maStacked);
  EXPECT_EQ(C.Stacked(), TCustomSeriesStack::cssStack) << "every area of the chart stacks";
  EXPECT_EQ(Line.Stacked(), TCustomSeriesStack::cssNone) << "other classes keep theirs";
  // Bases sum the earlier members; totals add absolute values of the whole stack,
  // counting only series that have the point.
  EXPECT_EQ(A.StackBase(0), 0);
  // B's base is A's 1, and C's base is 1 + 3 = 4.
  EXPECT_EQ(B.StackBase(0), 1);
  EXPECT_EQ(C.StackBase(0), 4);
  // The total at point 0 is 1 + 3 + 5 = 9. At point 1 it is |2| + |-2| = 4, since C lacks that
  // point.
  EXPECT_EQ(C.StackTotal(0), 9);
  EXPECT_EQ(B.StackTotal(1), 4);
  // A group of its own.
  C.SetStackGroup(1);
  EXPECT_EQ(C.StackBase(0), 0);
  EXPECT_EQ(C.StackTotal(0), 5);
  // With C moved out of group 0, B's total is 1 + 3.
  EXPECT_EQ(B.StackTotal(0), 4);
  // Inactive series do not count.
  A.SetActive(false);
  // With A inactive, B is the bottom of the stack and only its own 3 remains.
  EXPECT_EQ(B.StackBase(0), 0);
  EXPECT_EQ(B.StackTotal(0), 3);
}

TEST(LineSeriesStacking, TwoStackedAreasAtPixelsOfTheirSums) {
  const struct {
    TMultiArea Mode;
    double Origin, Top; // of the second series at point 0
    double Max;
  } Cases[] = {{TMultiArea::maStacked, 1, 4, 5}, {TMultiArea::maStacked100, 25, 100, 100}};
  for (const auto& Case : Cases) {
    TSeriesChart T;
    auto& A = T.Add<TAreaSeries>({1, 2});
    auto& B = T.Add<TAreaSeries>({3, 3});
    A.SetMultiArea(Case.Mode);
    T.Paint();
    EXPECT_EQ(B.GetOriginPos(0), T.Y(Case.Origin));
    EXPECT_EQ(B.CalcYPos(0), T.Y(Case.Top));
    // IEndPos is the bottom pixel of the left axis, that is, value 0.
    EXPECT_EQ(A.GetOriginPos(0), T.Chart.LeftAxis()->IEndPos) << "the first stands on the axis";
    EXPECT_EQ(B.MaxYValue(), Case.Max);
    // The second area is filled between the two heights.
    const auto Areas = T.Polygons(B);
    ASSERT_FALSE(Areas.empty());
    // Points 0 and 3 of the first fill are the top and the origin at x = 0.
    EXPECT_EQ(Areas[0].Points[0], T.P(0, Case.Top));
    EXPECT_EQ(Areas[0].Points[3], T.P(0, Case.Origin));
  }
}

// At point 0 the stack total is 0. Both B's top and its origin land on the axis end, value 0,
// instead of a percentage of zero.
TEST(LineSeriesStacking, HundredPercentOfAZeroTotalSitsOnTheAxisEnd) {
  TSeriesChart T;
  auto& A = T.Add<TAreaSeries>({0, 1});
  auto& B = T.Add<TAreaSeries>({0, 1});
  A.SetMultiArea(TMultiArea::maStacked100);
  T.Paint();
  EXPECT_EQ(B.CalcYPos(0), T.Chart.LeftAxis()->IEndPos);
  EXPECT_EQ(B.GetOriginPos(0), T.Chart.LeftAxis()->IEndPos);
  // At point 1 the total is 2, so B's top reaches 100%.
  EXPECT_EQ(B.CalcYPos(1), T.Y(100));
  EXPECT_EQ(B.MinYValue(), 0);
}

// A holds 1 and -4, and B holds 3 and 1.
TEST(LineSeriesStacking, ExtremesOfStacksAndOrigins) {
  TSeriesChart T;
  auto& A = T.Add<TAreaSeries>({1, -4});
  auto& B = T.Add<TAreaSeries>({3, 1});
  EXPECT_EQ(B.MaxYValue(), 3);
  A.SetMultiArea(TMultiArea::maStacked);
  EXPECT_EQ(B.MaxYValue(), 4);  // 1 + 3
  EXPECT_EQ(B.MinYValue(), -3); // -4 + 1
  // Stacking is shared by every area, so B's maNone unstacks both. The extremes then stretch to
  // take in the origin of 10, which sits above B's own values 3 and 1.
  B.SetMultiArea(TMultiArea::maNone);
  B.SetUseYOrigin(true);
  B.SetYOrigin(10);
  EXPECT_EQ(B.MaxYValue(), 10);
  EXPECT_EQ(B.MinYValue(), 1);
}

// tnDontPaint breaks the line at a null, tnSkip joins the neighbours across it, and tnIgnore draws
// through the stored value.
TEST(LineSeriesNulls, SegmentsPerTreatNulls) {
  const struct {
    TTreatNullsStyle Style;
    std::initializer_list<double> Values;
    std::vector<std::pair<int, int>> Joined; // point indexes joined by a segment
  } Cases[] = {
      {TTreatNullsStyle::tnDontPaint, {10, 20, Null, 40, 50}, {{0, 1}, {3, 4}}},
      {TTreatNullsStyle::tnSkip, {10, 20, Null, 40, 50}, {{0, 1}, {1, 3}, {3, 4}}},
      {TTreatNullsStyle::tnIgnore, {10, 20, Null, 40, 50}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      // Nulls at the ends: a gap, never a line to the axis.
      {TTreatNullsStyle::tnSkip, {10, 20, Null, Null}, {{0, 1}}},
      {TTreatNullsStyle::tnSkip, {Null, 20, 30, 40}, {{1, 2}, {2, 3}}},
      {TTreatNullsStyle::tnDontPaint, {Null, 20, 30, Null}, {{1, 2}}},
  };
  for (const auto& Case : Cases) {
    TSeriesChart T;
    // Nulls store 30, drawn there only with tnIgnore.
    auto& S = T.Add<TLineSeries>(Case.Values, 30);
    S.SetTreatNulls(Case.Style);
    T.Paint();
    std::vector<TSegment> Expected;
    // A copy of the values that can be indexed by point number.
    const std::vector<double> V(Case.Values);
    for (const auto& [A, B] : Case.Joined)
      Expected.push_back(
          {T.P(A, std::isnan(V[A]) ? 30 : V[A]), T.P(B, std::isnan(V[B]) ? 30 : V[B])});
    EXPECT_EQ(T.Segments(S), Expected) << int(Case.Style);
  }
}

// With the bottom axis at 1.5..4, point 1 at x = 1 lies left of the chart. The line must still
// start at the chart's left edge, at the height interpolated between points 1 and 2.
TEST(LineSeriesEdge, ScrolledLineStartsAtTheChartEdgeAtTheInterpolatedHeight) {
  // Points 0..4 at heights 5, 10, 20, 40, 80, scrolled to start at x = 1.5.
  for (const bool Log : {false, true}) {
    TSeriesChart T;
    auto& S = T.Add<TLineSeries>({5, 10, 20, 40, 80});
    T.Chart.BottomAxis()->SetMinMax(1.5, 4);
    if (Log) {
      T.Chart.LeftAxis()->SetMinMax(1, 100);
      T.Chart.LeftAxis()->SetLogarithmic(true);
    }
    T.Paint();
    // Point 2 is the first point inside the scrolled range.
    ASSERT_EQ(S.FirstValueIndex(), 2);
    const TChartAxis& L = *T.Chart.LeftAxis();
    // Halfway between 10 and 20: 15, or sqrt(10 * 20) in log space.
    int EdgeY = T.Y(15);
    if (Log)
      EdgeY = L.IEndPos - KelRound((std::log(std::sqrt(200.0)) - std::log(1.0)) * L.IAxisSize /
                                   (std::log(100.0) - std::log(1.0)));
    const auto Segs = T.Segments(S);
    ASSERT_FALSE(Segs.empty());
    EXPECT_EQ(Segs[0].From, (TPoint{T.Chart.ChartRect.Left, EdgeY})) << "log " << Log;
    // The edge piece ends at point 2.
    EXPECT_EQ(Segs[0].To.X, T.X(2));
  }
}

// Points are drawn from the last one back to the first, so the first segment starts at point 4.
// The edge piece is the final segment, ending at the right edge at the interpolated height of 15.
TEST(LineSeriesEdge, DrawnBackwardsTheLineEndsAtTheStartEdge) {
  // An inverted bottom axis puts x = 1.5 at the right edge; points go right to left.
  TSeriesChart T;
  auto& S = T.Add<TLineSeries>({5, 10, 20, 40, 80});
  T.Chart.BottomAxis()->SetMinMax(1.5, 4);
  T.Chart.BottomAxis()->SetInverted(true);
  T.Paint();
  const auto Segs = T.Segments(S);
  ASSERT_FALSE(Segs.empty());
  EXPECT_EQ(Segs.back(), (TSegment{T.P(2, 20), {T.Chart.ChartRect.Right, T.Y(15)}}));
  EXPECT_EQ(Segs.front().From, T.P(4, 80));
}

// The area is not cut at the chart edge. Its first fill spans from point 1 to point 2 and down to
// the axis end under point 2.
TEST(LineSeriesEdge, ScrolledAreaStartsAtThePreviousPoint) {
  TSeriesChart T;
  auto& S = T.Add<TAreaSeries>({5, 10, 20, 40, 80});
  T.Chart.BottomAxis()->SetMinMax(1.5, 4);
  T.Paint();
  const auto Areas = T.Polygons(S);
  ASSERT_FALSE(Areas.empty());
  EXPECT_EQ(Areas[0].Points[0], T.P(1, 10));
  EXPECT_EQ(Areas[0].Points[1], T.P(2, 20));
  EXPECT_EQ(Areas[0].Points[2], (TPoint{T.X(2), T.Chart.LeftAxis()->IEndPos}));
}

// Not inverted, the step runs level to (1, 10) and then up. Inverted, it rises to (0, 50) first.
TEST(LineSeriesStairs, StepsLevelFirstOrUpFirst) {
  for (const bool Inverted : {false, true}) {
    TSeriesChart T;
    auto& S = T.Add<TLineSeries>({10, 50});
    S.SetStairs(true);
    S.SetInvertedStairs(Inverted);
    T.Paint();
    const TPoint Corner = Inverted ? T.P(0, 50) : T.P(1, 10);
    const std::vector<TSegment> Expected{{T.P(0, 10), Corner}, {Corner, T.P(1, 50)}};
    EXPECT_EQ(T.Segments(S), Expected) << "inverted " << Inverted;
  }
}

// A line segment hit reports the index of its starting point, and a symbol hit reports its own
// point. The same paint is reused while clickability is toggled.
TEST(LineSeriesHits, SegmentsPointersAndMisses) {
  TSeriesChart T;
  auto& S = T.Add<TLineSeries>({10, 20, 30, 40, 80});
  S.Pointer().SetVisible(true);
  T.Paint();
  const TPoint P3 = T.P(3, 40), P4 = T.P(4, 80);
  const TPoint Mid{(P3.X + P4.X) / 2, (P3.Y + P4.Y) / 2};
  const struct {
    bool Clickable;
    TPoint At;
    int Expected;
  } Cases[] = {
      {true, Mid, 3},
      {true, {P4.X - 3, P4.Y + 3}, 4}, // inside the 4-pixel symbol
      {true, {Mid.X, Mid.Y + 30}, -1},
      {true, {P3.X, P3.Y + 4}, -1}, // just outside the symbol and off the lines
      {false, Mid, -1},
      {false, P4, 4},
  };
  for (const auto& Case : Cases) {
    S.SetClickableLine(Case.Clickable);
    EXPECT_EQ(S.Clicked(Case.At), Case.Expected)
        << Case.At.X << "," << Case.At.Y << " clickable " << Case.Clickable;
  }
}

// In the area, a click below the line inside the fill reports the segment's point, and a click
// above misses.
TEST(LineSeriesHits, AreaBelowTheLineAndHiddenSymbols) {
  TSeriesChart T;
  auto& S = T.Add<TAreaSeries>({50, 50, 50});
  T.Paint();
  EXPECT_EQ(S.Clicked(T.X(0.5), T.Y(20)), 0) << "inside the fill";
  EXPECT_EQ(S.Clicked(T.X(1.5), T.Y(70)), -1) << "above it";
  // A null's segments are not drawn, so they are not hit either.
  TSeriesChart N;
  // The null stores 10, so a drawn segment would pass exactly through the tested pixel.
  auto& Gap = N.Add<TLineSeries>({10, Null, 10}, 10);
  N.Paint();
  EXPECT_EQ(Gap.Clicked(N.X(0.5), N.Y(10)), -1);
}

TEST(LineSeriesTypes, CreatedByNameWithTheirTypeSettings) {
  RegisterSeriesClasses();
  TChart Chart;
  // EXPECT is used instead of ASSERT, since ASSERT cannot be used in a lambda that returns a
  // value. The loop skips a null result instead.
  const auto Make = [&](const char* Name) {
    auto* S = dynamic_cast<TCustomSeries*>(
        TClassRegistry::Instance().CreateComponent(QString::fromLatin1(Name), Chart));
    EXPECT_NE(S, nullptr) << Name;
    return S;
  };
  const struct {
    const char* Name;
    // The horizontal variants differ from their vertical ones only in not requiring Y values.
    bool Line, Area, Pointer, ClickableLine, YMandatory;
  } Cases[] = {
      {"TLineSeries", true, false, false, true, true},
      {"THorizLineSeries", true, false, false, true, false},
      {"TPointSeries", false, false, true, false, true},
      {"TAreaSeries", true, true, false, true, true},
      {"THorizAreaSeries", true, true, false, true, false},
  };
  for (const auto& C : Cases) {
    TCustomSeries* S = Make(C.Name);
    if (!S) continue;
    EXPECT_EQ(S->DrawLine(), C.Line) << C.Name;
    EXPECT_EQ(S->DrawArea(), C.Area) << C.Name;
    EXPECT_EQ(S->Pointer().Visible(), C.Pointer) << C.Name;
    EXPECT_EQ(S->ClickableLine(), C.ClickableLine) << C.Name;
    EXPECT_EQ(S->YMandatory, C.YMandatory) << C.Name;
  }
  EXPECT_EQ(Make("TPointSeries")->Marks().Callout().Length(), 0);
  EXPECT_EQ(Make("THorizAreaSeries")->NumSampleValues(), 10);
}

// Symbol centres are computed from each recorded Rectangle's two corners and sorted by x, so only
// their positions are compared, not their drawing order.
TEST(LineSeriesDrawing, EachSymbolOnceNoneForGapsAndASinglePointIsOnlyASymbol) {
  const struct {
    std::initializer_list<double> Values;
    std::vector<int> Symbols; // points whose symbol is drawn
    size_t Segments;
  } Cases[] = {{{10, 20, Null, 40, 50}, {0, 1, 3, 4}, 2}, {{30}, {0}, 0}};
  for (const auto& Case : Cases) {
    TSeriesChart T;
    auto& S = T.Add<TLineSeries>(Case.Values);
    S.Pointer().SetVisible(true);
    T.Paint();
    std::vector<TPoint> Centres;
    for (const TCanvasCall& C : T.Canvas->CallsOf("Rectangle"))
      if (C.Elements.contains("SeriesPointer"))
        Centres.push_back(
            {(C.Points[0].X + C.Points[1].X) / 2, (C.Points[0].Y + C.Points[1].Y) / 2});
    std::vector<TPoint> Expected;
    const std::vector<double> V(Case.Values);
    for (const int i : Case.Symbols)
      Expected.push_back(T.P(i, V[i]));
    std::sort(Centres.begin(), Centres.end(), [](TPoint A, TPoint B) { return A.X < B.X; });
    EXPECT_EQ(Centres, Expected);
    EXPECT_EQ(T.Segments(S).size(), Case.Segments);
  }
}

// Each step gets its own 3D band polygon.
TEST(LineSeriesDrawing, SteepBandsAreDarkerIn3D) {
  TSeriesChart T;
  T.Chart.SetView3D(true);
  auto& S = T.Add<TLineSeries>({50, 51, 100});
  S.SetSeriesColor(RGBColor(200, 100, 50));
  T.Paint();
  std::vector<TColor> Bands;
  for (const TCanvasCall& C : T.Canvas->CallsOf("Polygon"))
    if (C.Elements.contains(S.ElementName())) Bands.push_back(C.BrushColor);
  // A nearly flat band, then one rising 50 units over one step: steeper than the
  // depth's height to width, so 64 darker in each channel.
  ASSERT_EQ(Bands.size(), 2u);
  EXPECT_EQ(Bands[0], RGBColor(200, 100, 50));
  // 200 - 64 = 136 and 100 - 64 = 36. Blue 50 - 64 is floored at 0.
  EXPECT_EQ(Bands[1], RGBColor(136, 36, 0));
}

// Coordinates are limited to ±32767. A segment lying wholly past the limit reports false, and one
// that is already inside comes back unchanged.
TEST(LineSeriesDrawing, HugeCoordinatesAreCutWhereTheSegmentCrossesTheLimit) {
  const struct {
    TPoint A, B;
    bool Inside;
    TPoint CutA, CutB;
  } Cases[] = {
      // t = 32767 / 100000; y = 0.32767 * 50000 = 16383.5, rounded to even.
      {{0, 0}, {100000, 50000}, true, {0, 0}, {32767, 16384}},
      {{-100000, 7}, {100000, 7}, true, {-32767, 7}, {32767, 7}},
      {{40000, 0}, {50000, 10}, false, {}, {}},
      {{10, 20}, {30, 40}, true, {10, 20}, {30, 40}},
  };
  for (const auto& C : Cases) {
    TPoint A = C.A, B = C.B;
    // On false, the coordinates are not compared.
    ASSERT_EQ(ClipToCoordinateLimit(A, B), C.Inside);
    if (!C.Inside) continue;
    EXPECT_EQ(A, C.CutA);
    EXPECT_EQ(B, C.CutB);
  }
}

// Hits on an inverted bottom axis follow the backwards drawing walk described by the comment
// below.
TEST(LineSeriesHits, InvertedAxesTestBackwardsAnd3DTestsAtTheSeriesDepth) {
  TSeriesChart T;
  auto& S = T.Add<TLineSeries>({10, 20, 30, 40, 80});
  T.Chart.BottomAxis()->SetInverted(true);
  T.Paint();
  const TPoint P3 = T.P(3, 40), P4 = T.P(4, 80);
  // Walking from the last point down, a segment names the point it came from.
  EXPECT_EQ(S.Clicked((P3.X + P4.X) / 2, (P3.Y + P4.Y) / 2), 4);
  EXPECT_EQ(S.Clicked(P3), 3);

  TSeriesChart D;
  D.Chart.SetView3D(true);
  auto& Deep = D.Add<TLineSeries>({10, 20, 30});
  Deep.SetClickableLine(false);
  D.Paint();
  // With line clicks off, the point is found at its projected position at the series' start depth.
  // 40 pixels below it misses.
  const TPoint OnScreen = D.Canvas->Calculate3DPosition(D.X(1), D.Y(20), Deep.StartZ);
  EXPECT_EQ(Deep.Clicked(OnScreen), 1);
  EXPECT_EQ(Deep.Clicked(D.X(1), D.Y(20) + 40), -1);
}

// In 3D, stacked areas share one depth slot. Unstacked areas each take their own, and the line
// never shares one.
TEST(LineSeriesDepth, StackedAreasShareOneSlot) {
  for (const bool Stacked : {false, true}) {
    TSeriesChart T;
    T.Chart.SetView3D(true);
    auto& A = T.Add<TAreaSeries>({1, 2});
    auto& B = T.Add<TAreaSeries>({3, 4});
    auto& L = T.Add<TLineSeries>({5, 6});
    if (Stacked) A.SetMultiArea(TMultiArea::maStacked);
    T.Paint();
    EXPECT_EQ(A.ZOrder() == B.ZOrder(), Stacked);
    EXPECT_NE(L.ZOrder(), B.ZOrder());
    EXPECT_NE(L.ZOrder(), A.ZOrder());
  }
}

// For each class, every ordinal property declared by the three base classes it inherits from must
// report that a new series has nothing to store.
TEST(LineSeriesTypes, NewSeriesHoldTheirDeclaredDefaults) {
  RegisterSeriesClasses();
  TChart Chart;
  for (const char* Name :
       {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries"}) {
    auto* S = dynamic_cast<TCustomSeries*>(
        TClassRegistry::Instance().CreateComponent(QString::fromLatin1(Name), Chart));
    ASSERT_NE(S, nullptr);
    for (const TClassInfo* Own :
         {&TCustomLineSeries::StaticClassInfo(), &TCustomSeries::StaticClassInfo(),
          &TAreaSeries::StaticClassInfo()})
      for (const TPropInfo& P : Own->OwnProperties)
        if (P.IsOrdinal() && S->ClassInfo().InheritsFrom(*Own))
          EXPECT_FALSE(P.ShouldWrite(*S)) << Name << "." << P.Name.toStdString();
    // The type's own symbol visibility is the default, so a new series stores none.
    const TPropInfo& PointerVisible = *S->Pointer().ClassInfo().FindProperty("Visible");
    // Point series show symbols and line series hide them, yet neither stores visibility until it
    // is flipped.
    EXPECT_FALSE(PointerVisible.ShouldWrite(S->Pointer())) << Name;
    S->Pointer().SetVisible(!S->Pointer().Visible());
    EXPECT_TRUE(PointerVisible.ShouldWrite(S->Pointer())) << Name;
    S->SetStairs(true);
    EXPECT_TRUE(S->ClassInfo().FindProperty("Stairs")->ShouldWrite(*S));
  }
}

// Assigning OnClickPointer makes the series report click events.
TEST(LineSeriesHits, PointerClicksReachTheirEvent) {
  TSeriesChart T;
  auto& S = T.Add<TPointSeries>({10, 20, 30});
  T.Paint();
  std::vector<int> Clicked;
  S.OnClickPointer = [&](TCustomSeries&, int ValueIndex, int, int) {
    Clicked.push_back(ValueIndex);
  };
  EXPECT_TRUE(S.HasClickEvents());
  S.FireClick(1, TMouseButton::mbLeft, 0, T.X(1) + 2, T.Y(20) - 2);
  // Only the click inside the symbol reaches the handler.
  S.FireClick(1, TMouseButton::mbLeft, 0, T.X(1) + 9, T.Y(20)); // beside the symbol
  EXPECT_EQ(Clicked, std::vector<int>{1});
}

// Bottom axis 1.01..2.5: point 3 lies past 2.5, so 2 is the last index.
TEST(LineSeriesRange, SymbolsTouchingTheChartAndEqualPositionsWidenTheRange) {
  TSeriesChart T;
  auto& S = T.Add<TPointSeries>({10, 20, 30, 40, 50});
  // Point 1 lies 0.01 units (about 2 pixels) left of the chart: its symbol shows.
  T.Chart.BottomAxis()->SetMinMax(1.01, 2.5);
  T.Paint();
  EXPECT_EQ(S.FirstValueIndex(), 1);
  EXPECT_EQ(S.LastValueIndex(), 2);
  // A second point at the same position as the last visible one joins the range.
  S.AddXY(2, 60);
  // (2, 60) is added after x = 4, so the order check is needed to move it to index 3, right after
  // the existing point at x = 2.
  S.CheckOrder();
  T.Chart.BottomAxis()->SetMinMax(0.5, 2);
  T.Paint();
  EXPECT_EQ(S.LastValueIndex(), 3);
}

// A plain chart is rendered to an image through a headless host, since pixel colours are needed
// rather than recorded calls.
TEST(LineSeriesDrawing, TransparentLinesShowWhatIsBehindThem) {
  for (const int Transparency : {0, 50}) {
    TChart Chart;
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    Chart.BottomAxis()->SetMinMax(0, 4);
    Chart.LeftAxis()->SetMinMax(0, 100);
    auto* S = new TLineSeries(&Chart);
    S->SetParentChart(&Chart);
    S->SetSeriesColor(clRed);
    S->Pen().SetWidth(3);
    S->SetTransparency(Transparency);
    S->AddXY(0, 55);
    S->AddXY(4, 55);
    THeadlessHost Host(Chart, 400, 250);
    const QImage& Image = Host.Render();
    const int X = Chart.BottomAxis()->CalcXPosValue(1.3), Y = Chart.LeftAxis()->CalcYPosValue(55);
    // Five pixels above a 3-pixel-wide line lies outside it.
    const TColor Behind = test::PixelColor(Image, X, Y - 5); // between grid lines
    const TColor Seen = test::PixelColor(Image, X, Y);
    if (Transparency == 0) {
      EXPECT_EQ(Seen, clRed);
    } else {
      // Half of each: red 255 and the background's green channel halved.
      EXPECT_NEAR(RedOf(Seen), (255 + RedOf(Behind)) / 2, 2);
      EXPECT_NEAR(GreenOf(Seen), GreenOf(Behind) / 2, 2);
    }
  }
}

TEST(LineSeriesMarks, VerticalMarksRiseHorizontalOnesStandAside) {
  TSeriesChart T;
  // The axes are swapped from the fixture's so horizontal values reach ±50.
  T.Chart.BottomAxis()->SetMinMax(-100, 100);
  T.Chart.LeftAxis()->SetMinMax(0, 4);
  auto* Horiz = new THorizLineSeries(&T.Chart);
  Horiz->SetParentChart(&T.Chart);
  Horiz->AddXY(50, 1);
  Horiz->AddXY(-50, 2);
  auto* Vert = new TLineSeries(&T.Chart);
  Vert->SetParentChart(&T.Chart);
  Vert->AddXY(-50, 3);
  for (TChartSeries* S : {static_cast<TChartSeries*>(Horiz), static_cast<TChartSeries*>(Vert)}) {
    S->Marks().SetVisible(true);
    S->Marks().Callout().SetLength(10);
    S->Marks().Callout().SetDistance(3);
  }
  T.Paint();
  // Room = length + distance = 13 pixels from the point.
  const TSeriesMarkPosition* Right = Horiz->Marks().Positions().Position(0);
  const TSeriesMarkPosition* Left = Horiz->Marks().Positions().Position(1);
  const TSeriesMarkPosition* Up = Vert->Marks().Positions().Position(0);
  ASSERT_TRUE(Right && Left && Up);
  const int X0 = T.X(50), X1 = T.X(-50);
  // Arrows start at the distance, 3 pixels, and end at 13 pixels, where the mark box begins.
  EXPECT_EQ(Right->ArrowFrom.X, X0 + 3);
  EXPECT_EQ(Right->ArrowTo.X, X0 + 13);
  EXPECT_EQ(Right->LeftTop.X, X0 + 13);
  // Left of the origin (the axis' left end here, -100): still to the right.
  EXPECT_EQ(Left->LeftTop.X, X1 + 13);
  // The vertical mark rises, so its arrow runs upwards from 3 pixels to 13 pixels above the point.
  EXPECT_EQ(Up->ArrowTo.Y, T.Y(3) - 13);
  EXPECT_EQ(Up->ArrowFrom.Y, T.Y(3) - 3);
}
TEST(LineSeriesMapping, PixelsWorkedOutByHand) {
  // The fixture's own mapping checked once against hand-worked pixels: the bottom
  // axis spans 37..387 (350 px for 0..4), the left axis 220..11 (209 px for 0..100).
  TSeriesChart T;
  TLineSeries& S = T.Add<TLineSeries>({10, 50, 100});
  T.Paint();
  // ASSERT stops the test if the painted spans differ from the hand-worked ones, before the point
  // checks run.
  ASSERT_EQ(T.Chart.BottomAxis()->IStartPos, 37);
  ASSERT_EQ(T.Chart.BottomAxis()->IEndPos, 387);
  ASSERT_EQ(T.Chart.LeftAxis()->IStartPos, 11);
  ASSERT_EQ(T.Chart.LeftAxis()->IEndPos, 220);
  struct Case {
    int Index;
    TPoint Expected;
  };
  // x: 37 + 87.5 k (87.5 -> 88, half to even); y: 220 - 2.09 v (20.9 -> 21, 104.5 -> 104).
  const Case Cases[] = {{0, {37, 199}}, {1, {125, 116}}, {2, {212, 11}}};
  for (const Case& C : Cases) {
    EXPECT_EQ(S.CalcXPos(C.Index), C.Expected.X) << C.Index;
    EXPECT_EQ(S.CalcYPos(C.Index), C.Expected.Y) << C.Index;
    // The fixture's P must give the same pixels from the series' stored Y values.
    EXPECT_EQ(T.P(C.Index, S.YValues().Value(C.Index)), C.Expected) << "the fixture agrees";
  }
}
