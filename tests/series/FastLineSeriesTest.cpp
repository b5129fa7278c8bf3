// Fast line series: settings, the per-column reduction against a line joined
// point by point, null rules, stairs, margins, hit tests and appending while
// shown. Expected pixels come from the axis mapping written out here (painted
// span and range of the axes), never from the series' own position code; the
// reference pictures join every point through the canvas.
#include "series/FastLineSeries.h"

#include "canvas/Canvas.h"
#include "canvas/KelCanvas3D.h"
#include "canvas/RecordingCanvas.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "engine/PaintGuards.h"
#include "engine/Titles.h"
#include "series/ColumnReduction.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

using namespace plotiva;
using plotiva::test::TestOutputPath;

namespace {

// A NaN in the value lists given to Add becomes a null point instead of a plotted value.
constexpr double Null = std::numeric_limits<double>::quiet_NaN();
// The colour the raster tests give the series and then count pixels of.
constexpr TColor Blue = 0xFF0000;

// The pixel of V on a painted axis: the offset from the axis start or end is
// rounded on its own; positions stop at +-32767; NaN sits at the centre.
int AxisPixel(const TChartAxis& A, double V, bool Vertical) {
  // Integer division truncates the half span: with IStartPos 10 and IEndPos 395 a NaN lands on 10
  // + 192 = 202.
  if (std::isnan(V)) return A.IStartPos + (A.IEndPos - A.IStartPos) / 2;
  // Vertical axes count from their end and horizontal ones from their start; inverting the axis
  // swaps that.
  const bool FromEnd = Vertical != A.Inverted();
  double Offset = 0;
  if (A.Logarithmic()) {
    // A value at or below zero has no logarithm, so it takes the position of offset zero, where
    // the axis minimum is drawn.
    if (V <= 0) return FromEnd ? A.IEndPos : A.IStartPos;
    Offset = (std::log(V) - std::log(A.IMinimum)) * A.IAxisSize /
             (std::log(A.IMaximum) - std::log(A.IMinimum));
  } else {
    // For example, bottom axis 0..4 over an IAxisSize of 380 puts V = 1 at offset 95.
    Offset = (V - A.IMinimum) * A.IAxisSize / (A.IMaximum - A.IMinimum);
  }
  // The rounded offset is added to the integer start or subtracted from the integer end: an offset
  // of 94.6 from IStartPos 10 gives 105.
  const double P =
      FromEnd ? A.IEndPos - double(KelRound(Offset)) : A.IStartPos + double(KelRound(Offset));
  // Clamping before the int conversion keeps huge values such as 1e9 within range.
  return KelRound(std::clamp(P, -32767.0, 32767.0));
}

// One stroke from the pen position to a LineTo target; the defaulted equality lets whole vectors
// be compared in EXPECT_EQ.
struct TSegment {
  TPoint From, To;
  bool operator==(const TSegment&) const = default;
};

// Lets gtest print segments as coordinates when a comparison fails.
std::ostream& operator<<(std::ostream& Out, const TSegment& S) {
  return Out << "(" << S.From.X << "," << S.From.Y << ")-(" << S.To.X << "," << S.To.Y << ")";
}

// A 400 x 250 chart in 2D drawn on the recording canvas: bottom axis 0..4, left 0..100.
struct TRecordedChart {
  TChart Chart;
  // Raw view of the canvas the chart owns after SetCanvas, kept so tests can read its recorded
  // calls.
  TRecordingCanvas* Canvas;
  TFastLineSeries* Series;

  TRecordedChart() {
    // The pointer is taken before the move hands the canvas to the chart.
    auto Owned = std::make_unique<TRecordingCanvas>();
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    Chart.BottomAxis()->SetMinMax(0, 4);
    Chart.LeftAxis()->SetMinMax(0, 100);
    // The series is both constructed with the chart and given it as parent chart.
    Series = new TFastLineSeries(&Chart);
    Series->SetParentChart(&Chart);
  }
  // Points at X = 0, 1, 2...; NaN adds a null point stored as NullValue.
  void Add(std::initializer_list<double> Values, double NullValue = 0) {
    // X advances for nulls as well, so a null keeps its own x slot between its neighbours.
    double X = 0;
    for (const double V : Values) {
      if (std::isnan(V))
        Series->AddNullXY(X, NullValue);
      else
        Series->AddXY(X, V);
      ++X;
    }
  }
  void Paint() {
    // Drops calls from earlier paints, so Segments sees this paint only.
    Canvas->Clear();
    // Axis positions such as IStartPos are set by this draw, so X, Y and P only make sense after
    // Paint.
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  }
  int X(double V) const { return AxisPixel(*Chart.BottomAxis(), V, false); }
  int Y(double V) const { return AxisPixel(*Chart.LeftAxis(), V, true); }
  TPoint P(double XV, double YV) const { return {X(XV), Y(YV)}; }
  // The lines drawn for the series, and the pen moves before them.
  std::vector<TSegment> Segments() const {
    std::vector<TSegment> Result;
    TPoint Pen;
    for (const TCanvasCall& C : Canvas->Calls) {
      // Only calls tagged with the series element count; axis, grid and wall lines are left out.
      if (!C.Elements.contains(Series->ElementName())) continue;
      // A MoveTo only moves the pen; each LineTo records a segment from the pen and moves it on.
      if (C.Op == "MoveTo") Pen = C.Points[0];
      if (C.Op == "LineTo") {
        Result.push_back({Pen, C.Points[0]});
        Pen = C.Points[0];
      }
    }
    return Result;
  }
};

// Collects pen operations of the reduction as the segments they draw.
struct TSegmentPen : IColumnPen {
  // Starts at the default point and is updated by every pen operation.
  TPoint Pen;
  std::vector<TSegment> Lines;
  void MoveTo(const TPoint& P) override { Pen = P; }
  // Joins are recorded exactly like strokes, so the tests see one kind of segment.
  void JoinTo(const TPoint& P) override { StrokeTo(P); }
  void StrokeTo(const TPoint& P) override {
    Lines.push_back({Pen, P});
    Pen = P;
  }
};

// The rows a one-pixel line from A to B in column X covers, without its end.
std::set<int> RowsOf(const std::vector<TSegment>& Lines, int X) {
  // Example: one segment from (5,10) to (5,20) in column 5 yields rows 10 to 19.
  std::set<int> Rows;
  for (const TSegment& S : Lines) {
    // Lines that leave or enter the column, such as the join to the next column, add no rows.
    if (S.From.X != X || S.To.X != X) continue;
    // Walks up or down towards the end row, which is left out.
    const int Step = S.To.Y > S.From.Y ? 1 : -1;
    for (int Y = S.From.Y; Y != S.To.Y; Y += Step)
      Rows.insert(Y);
  }
  return Rows;
}

} // namespace

// ---- settings ------------------------------------------------------------------------------

TEST(FastLineSeries, SettingsDefaultsColourAndCopies) {
  TChart Chart;
  TFastLineSeries S(&Chart);
  // The defaults a new series starts with.
  EXPECT_TRUE(S.AutoRepaint());
  EXPECT_EQ(S.DrawAllPointsStyle(), TDrawAllPointsStyle::daFirst);
  EXPECT_TRUE(S.DrawAllPoints());
  EXPECT_FALSE(S.FastPen());
  EXPECT_TRUE(S.IgnoreNulls());
  EXPECT_FALSE(S.Stairs());
  EXPECT_FALSE(S.InvertedStairs());
  EXPECT_EQ(S.TreatNulls(), TTreatNullsStyle::tnIgnore);
  EXPECT_FALSE(S.AllowSinglePoint);
  EXPECT_TRUE(S.DrawBetweenPoints);
  EXPECT_EQ(TFastLineSeries::EditorClassName(), "TFastLineSeriesEditor");

  // The series colour and the line pen's colour follow each other.
  S.SetSeriesColor(Blue);
  EXPECT_EQ(S.LinePen().Color(), Blue);
  // Setting a line pen copies its colour back into the series colour.
  TChartPen Red;
  Red.SetColor(RRGGBB(0xFF0000));
  S.SetLinePen(&Red);
  EXPECT_EQ(S.SeriesColor(), RRGGBB(0xFF0000));

  // Each of the six settings is changed away from its default, so that Assign must copy it.
  TFastLineSeries Source(&Chart);
  Source.SetAutoRepaint(false);
  Source.SetDrawAllPointsStyle(TDrawAllPointsStyle::daMinMax);
  Source.SetDrawAllPoints(false);
  Source.SetIgnoreNulls(false);
  Source.SetInvertedStairs(true);
  Source.SetStairs(true);
  S.Assign(Source);
  EXPECT_FALSE(S.AutoRepaint());
  EXPECT_EQ(S.DrawAllPointsStyle(), TDrawAllPointsStyle::daMinMax);
  EXPECT_FALSE(S.DrawAllPoints());
  EXPECT_FALSE(S.IgnoreNulls());
  EXPECT_TRUE(S.InvertedStairs());
  EXPECT_TRUE(S.Stairs());
}

TEST(FastLineSeries, FastPenOnlyWhereTheCanvasOffersIt) {
  TFastLineSeries S;
  // SetFastPenAvailable is global: the series refuses fast pens while they are unavailable and
  // accepts them once they are.
  SetFastPenAvailable(false);
  S.SetFastPen(true);
  EXPECT_FALSE(S.FastPen()) << "no fast pen: the setting stays off";
  SetFastPenAvailable(true);
  S.SetFastPen(true);
  EXPECT_TRUE(S.FastPen());
}

TEST(FastLineSeries, MarginsFollowThePenWidth) {
  // An expected table, not a formula: widths 3 and 4 both give a margin of 3.
  const struct { int Width, Margin; } Cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}};
  for (const auto& Case : Cases) {
    TFastLineSeries S;
    S.LinePen().SetWidth(Case.Width);
    // Preset to -1, so an output left unset fails the comparison.
    int L = -1, R = -1, T = -1, B = -1;
    S.GetHorizMargins(L, R);
    S.GetVertMargins(T, B);
    EXPECT_EQ(std::vector<int>({L, R, T, B}), std::vector<int>(4, Case.Margin))
        << "pen width " << Case.Width;
  }
}

// ---- recorded drawing --------------------------------------------------------------------

TEST(FastLineSeries, StairsBothWays) {
  for (const bool Inverted : {false, true}) {
    TRecordedChart T;
    T.Add({50, 30});
    T.Series->SetStairs(true);
    T.Series->SetInvertedStairs(Inverted);
    T.Paint();
    // With the plain style the corner is at the new x and the old value (a level leg, then a
    // vertical one); with the inverted style it is at the old x and the new value.
    const TPoint A = T.P(0, 50), B = T.P(1, 30);
    const TPoint Corner = Inverted ? TPoint{A.X, B.Y} : TPoint{B.X, A.Y};
    EXPECT_EQ(T.Segments(), (std::vector<TSegment>{{A, Corner}, {Corner, B}}))
        << (Inverted ? "inverted" : "plain");
  }
}

TEST(FastLineSeries, NullsPerTreatNulls) {
  // The stored value 70 shows where the null would be drawn.
  const struct {
    TTreatNullsStyle Style;
    std::vector<std::pair<int, int>> Joined; // point indexes joined by a segment
  } Cases[] = {
      {TTreatNullsStyle::tnDontPaint, {}},
      {TTreatNullsStyle::tnSkip, {{0, 2}}},
      {TTreatNullsStyle::tnIgnore, {{0, 1}, {1, 2}}},
  };
  // With tnDontPaint neither segment touching the null is drawn, tnSkip joins point 0 straight to
  // 2, and tnIgnore draws through the null at 70.
  for (const auto& Case : Cases) {
    TRecordedChart T;
    T.Add({10, Null, 30}, 70); // the null stores 70
    T.Series->SetTreatNulls(Case.Style);
    T.Paint();
    // Indexed by point; 70 is the null's stored value.
    const double Values[] = {10, 70, 30};
    std::vector<TSegment> Expected;
    for (const auto& [From, To] : Case.Joined)
      Expected.push_back({T.P(From, Values[From]), T.P(To, Values[To])});
    EXPECT_EQ(T.Segments(), Expected) << int(Case.Style);
  }
}

TEST(FastLineSeries, PointOnTheSamePixelIsDrawnOnce) {
  TRecordedChart T;
  T.Add({10, 10, 50});
  // On a bottom axis 0..4 of at most 400 pixels, 0.0001 is at most a hundredth of a pixel.
  T.Series->AddXY(2.0001, 50); // rounds onto the pixel of point 2
  T.Paint();
  // No zero-length segment appears for the fourth point.
  EXPECT_EQ(T.Segments(),
            (std::vector<TSegment>{{T.P(0, 10), T.P(1, 10)}, {T.P(1, 10), T.P(2, 50)}}));
}

TEST(FastLineSeries, ManyPointsPerColumn) {
  // 100 000 points over the axis' pixel columns: a sine with a spike per column group.
  TRecordedChart T;
  // The axis spans the whole data, so each pixel column holds hundreds of points.
  T.Chart.BottomAxis()->SetMinMax(0, 99999);
  std::vector<double> X(100000), Y(100000);
  for (int i = 0; i < 100000; ++i) {
    X[std::size_t(i)] = i;
    // Every 977th point gets a spike of 9, which a reduction that picks one point per column could
    // miss.
    Y[std::size_t(i)] = 50 + 40 * std::sin(i / 3000.0) + (i % 977 == 0 ? 9 : 0);
  }
  T.Series->AddArray(X, Y);
  T.Series->SetDrawAllPoints(false);
  T.Paint();
  // Columns and the rows their points reach, from the written-out mapping.
  std::map<int, std::pair<int, int>> Columns;
  // Gathers the lowest and highest row each column's points reach, through the written-out
  // mapping.
  for (int i = 0; i < 100000; ++i) {
    const int Col = T.X(X[std::size_t(i)]), Row = T.Y(Y[std::size_t(i)]);
    auto [It, New] = Columns.try_emplace(Col, Row, Row);
    It->second = {std::min(It->second.first, Row), std::max(It->second.second, Row)};
  }
  // Guards against a layout where few columns are checked.
  ASSERT_GE(Columns.size(), 300u);
  std::map<int, int> PerColumn;
  for (const TSegment& S : T.Segments())
    ++PerColumn[S.To.X];
  for (const auto& [Col, Count] : PerColumn)
    EXPECT_LE(Count, 1) << "daFirst: one segment into column " << Col;

  // The min/max style may draw up to four strokes per column but must cover its whole vertical
  // extent.
  T.Series->SetDrawAllPointsStyle(TDrawAllPointsStyle::daMinMax);
  T.Paint();
  const std::vector<TSegment> Lines = T.Segments();
  std::map<int, int> Ops;
  for (const TSegment& S : Lines)
    ++Ops[S.To.X];
  for (const auto& [Col, Rows] : Columns) {
    EXPECT_LE(Ops[Col], 4) << "column " << Col;
    // Every row from the column's lowest to its highest point is covered
    // (the last point's row may be left to the next column's line).
    const std::set<int> Covered = RowsOf(Lines, Col);
    // Both extreme rows are left out: the one the scan starts from and the last point's row.
    for (int Row = Rows.first + 1; Row < Rows.second; ++Row)
      if (!Covered.contains(Row)) {
        ADD_FAILURE() << "column " << Col << " misses row " << Row;
        // One miss per column keeps the failure output short.
        break;
      }
  }
}

// A look-ahead over the next point alone lost the 20 of 10, 20, 10, 10 in one column.
TEST(ColumnReduction, KeepsEveryRowAPointReaches) {
  const struct {
    std::vector<int> Rows; // of consecutive points in column 5, then one in column 6
    std::set<int> Covered; // rows of column 5 joining the points covers
  } Cases[] = {
      {{10, 20, 10, 10}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {{10, 20}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {{20, 10, 10}, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11}},
      {{10, 12, 11}, {10, 11, 12}},
      {{12, 10, 14, 14}, {10, 11, 12, 13}},
      {{7, 7, 7}, {}},
  };
  for (const auto& Case : Cases) {
    TSegmentPen Pen;
    TColumnReducer R(Pen);
    // The first point only places the pen; each later point of column 5 goes through LineTo.
    R.MoveTo({5, Case.Rows[0]});
    for (std::size_t i = 1; i < Case.Rows.size(); ++i)
      R.LineTo({5, Case.Rows[i]});
    // The point in column 6 ends column 5, and Finish flushes what remains.
    R.LineTo({6, 0});
    R.Finish();
    // The line into column 6 starts at the last point; its own first pixel counts.
    std::set<int> Rows = RowsOf(Pen.Lines, 5);
    EXPECT_EQ(Rows, Case.Covered) << "first row " << Case.Rows[0] << ", " << Case.Rows.size()
                                  << " points";
    // The count includes the line into column 6.
    EXPECT_LE(Pen.Lines.size(), 4u);
    // The join to the next column starts where column 5's data ended.
    EXPECT_EQ(Pen.Lines.back().From, (TPoint{5, Case.Rows.back()}));
  }
}

TEST(FastLineSeries, HitTests) {
  const struct {
    bool Stairs, Inverted;
    double X, Y; // clicked value position
    int Expected;
  } Cases[] = {
      {false, false, 3.5, 55, 3}, // on the segment from point 3 (60) to 4 (50)
      {false, false, 4, 50, 4},   // exactly on point 4
      {false, false, 3.5, 90, -1}, {true, false, 3.5, 60, 3}, // the level leg at the previous value
      {true, false, 3.5, 50, -1},                             // where only the inverted stair runs
      {true, true, 3.5, 50, 3}, // the inverted level leg at the new value
      {true, true, 3.5, 60, -1},
  };
  for (const auto& Case : Cases) {
    TRecordedChart T;
    T.Add({20, 30, 40, 60, 50});
    T.Series->SetStairs(Case.Stairs);
    T.Series->SetInvertedStairs(Case.Inverted);
    T.Paint();
    // Clicks are given in pixels from the written-out mapping of the clicked values.
    EXPECT_EQ(T.Series->Clicked(T.X(Case.X), T.Y(Case.Y)), Case.Expected)
        << "at " << Case.X << "," << Case.Y << (Case.Stairs ? " stairs" : "")
        << (Case.Inverted ? " inverted" : "");
  }
}

TEST(FastLineSeries, LegendSymbolIsAMiddleLine) {
  TRecordedChart T;
  T.Add({10, 20});
  T.Series->SetSeriesColor(Blue);
  // Drops the chart's calls so that only the legend symbol is recorded.
  T.Canvas->Clear();
  T.Series->DrawLegend(-1, MakeRect(10, 20, 30, 31));
  const auto Lines = T.Canvas->CallsOf("LineTo");
  ASSERT_EQ(Lines.size(), 1u);
  // For the rectangle 10,20 to 30,31 the middle row is (20 + 31) / 2 = 25, and the line ends at
  // the right edge 30.
  EXPECT_EQ(Lines[0].Points[0], (TPoint{30, 25}));
  EXPECT_EQ(Lines[0].PenColor, Blue);
}

// ---- pictures ------------------------------------------------------------------------------

namespace {

// A plain 2D chart on a raster picture: no axes, walls, legend, title or bevel,
// so what differs between two pictures is the line.
struct TRasterChart {
  TChart Chart;
  THeadlessHost Host;
  TFastLineSeries* Series;

  // The host binds the chart to a Width x Height raster picture.
  explicit TRasterChart(int Width = 320, int Height = 200) : Host(Chart, Width, Height) {
    ShowSeriesAlone(Chart);
    Series = new TFastLineSeries(&Chart);
    Series->SetParentChart(&Chart);
    Series->SetSeriesColor(Blue);
  }
  // A full paint, never the picture kept from the last one.
  QImage Render() {
    // Without the invalidation the host could return the picture kept from the last paint.
    Chart.Canvas().Invalidate();
    // The copy stays unchanged by later renders.
    return Host.Render().copy();
  }
};

struct TFixture {
  // Parallel to X and Y: true marks a point added through AddNullXY.
  std::vector<double> X, Y;
  std::vector<bool> Nulls;
};

// Joins the points from the index before the first at or past the axis
// minimum to the first at or past its maximum, as the null rule says.
QImage JoinedPointByPoint(TRasterChart& R, const TFixture& F, bool Ordered) {
  // Renders the chart without the series, so the picture holds everything but the line; the series
  // is then switched back on for later renders.
  R.Series->SetActive(false);
  R.Render();
  R.Series->SetActive(true);
  TChart& Chart = R.Chart;
  const TChartAxis& H = *Chart.BottomAxis();
  const TChartAxis& V = *Chart.LeftAxis();
  const int n = int(F.X.size());
  int First = 0, Last = n - 1;
  if (Ordered) {
    // First stops at the last point before the axis minimum. With X 0.2, 1.1, 2.3 and a minimum of
    // 1.5 it stops at 1, so the line enters from outside.
    while (First + 1 < n && F.X[std::size_t(First + 1)] < H.IMinimum)
      ++First;
    Last = First;
    // Last stops at the first point at or past the maximum, or at the final point. Unordered data
    // joins all points.
    while (Last + 1 < n && F.X[std::size_t(Last)] < H.IMaximum)
      ++Last;
  }
  TCanvas3D& C = Chart.Canvas();
  {
    TClipScope Clip(C);
    // Clips to the series box at depth 0 through Width3D.
    Clip.ClipCube(Chart.SeriesClipBox(), 0, Chart.Width3D());
    C.AssignVisiblePenColor(R.Series->LinePen(), Blue);
    const auto Pixel = [&](int i) {
      return TPoint{AxisPixel(H, F.X[std::size_t(i)], false),
                    AxisPixel(V, F.Y[std::size_t(i)], true)};
    };
    const TTreatNullsStyle Nulls = R.Series->TreatNulls();
    TPoint Pen = Pixel(First);
    C.MoveTo(Pen);
    for (int i = First + 1; i <= Last; ++i) {
      const TPoint P = Pixel(i);
      // tnIgnore draws a null at its stored value. The other styles pass over nulls without moving
      // the pen, so tnSkip joins the neighbours, while tnDontPaint restarts the line at the point
      // after a null.
      if (Nulls != TTreatNullsStyle::tnIgnore) {
        if (F.Nulls[std::size_t(i)]) continue;
        if (F.Nulls[std::size_t(i - 1)] && Nulls == TTreatNullsStyle::tnDontPaint) {
          C.MoveTo(P);
          Pen = P;
          continue;
        }
      }
      if (R.Series->Stairs()) {
        // The same corner rule as in StairsBothWays.
        const TPoint Corner = R.Series->InvertedStairs() ? TPoint{Pen.X, P.Y} : TPoint{P.X, Pen.Y};
        C.LineTo(Corner);
      }
      C.LineTo(P);
      Pen = P;
    }
  }
  // The host picture now holds the background plus the hand-drawn line.
  return R.Host.Image().copy();
}

void Fill(TFastLineSeries& S, const TFixture& F) {
  for (std::size_t i = 0; i < F.X.size(); ++i)
    if (F.Nulls[i])
      S.AddNullXY(F.X[i], F.Y[i]);
    else
      S.AddXY(F.X[i], F.Y[i]);
}

// Walk, Sparse and Dense produce the same walk; the cases give them different point counts.
enum class TShape { Walk, Spikes, Alternating, Sparse, Dense };

// Seeded data between 0 and 100 with the given shape; nulls and NaN on request.
TFixture MakeFixture(TShape Shape, int Points, unsigned Seed, bool Ordered, int NullEvery,
                     int NaNEvery) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Unit(0, 1);
  TFixture F;
  double Walk = 50;
  for (int i = 0; i < Points; ++i) {
    // An ordered x is i plus under 0.37, so positions strictly increase. An unordered x is uniform
    // over 0..Points.
    const double x = Ordered ? i + 0.37 * Unit(Random) : Unit(Random) * Points;
    double y = 0;
    switch (Shape) {
    case TShape::Walk:
    case TShape::Sparse:
    case TShape::Dense:
      // Steps of up to ±1.5, kept within 5..95.
      Walk = std::clamp(Walk + (Unit(Random) - 0.5) * 3, 5.0, 95.0);
      y = Walk + 0.001 * Unit(Random);
      break;
    case TShape::Spikes:
      Walk = std::clamp(Walk + (Unit(Random) - 0.5), 30.0, 70.0);
      // A spike to 99.3 when i % 97 is 13, else a dip to 1.7 when i % 89 is 7; the 97 rule wins
      // when both hold.
      y = i % 97 == 13 ? 99.3 : i % 89 == 7 ? 1.7 : Walk + 0.001 * Unit(Random);
      break;
    case TShape::Alternating:
      // Alternates between 10..11 and 90..91, so every segment spans most of the height.
      y = (i % 2 ? 90 : 10) + Unit(Random);
      break;
    }
    F.X.push_back(x);
    // With NaNEvery 101, indexes 100, 201 and so on hold NaN; 0 means none.
    F.Y.push_back(NaNEvery && i % NaNEvery == NaNEvery - 1 ? std::nan("") : y);
    // Multiples of NullEvery are nulls, never index 0; 0 means no nulls.
    F.Nulls.push_back(NullEvery && i > 0 && i % NullEvery == 0);
  }
  return F;
}

} // namespace

TEST(FastLineSeriesExact, ReducedPictureEqualsEveryPointJoined) {
  const struct {
    const char* Name;
    TShape Shape;
    int Points;
    // The fields after Points have defaults, so each case lists only up to the last field it
    // changes.
    bool Ordered = true;
    int NullEvery = 0, NaNEvery = 0;
    TTreatNullsStyle Nulls = TTreatNullsStyle::tnIgnore;
    bool Stairs = false, InvertedStairs = false, InvertX = false, InvertY = false;
    bool LogY = false;
    double XMin = 0, XMax = 0; // a range of the bottom axis; 0, 0: the whole data
    double YMin = 0, YMax = 100;
  } Cases[] = {
      {"walk", TShape::Walk, 20000},
      {"spikes", TShape::Spikes, 30000},
      {"alternating", TShape::Alternating, 5000},
      {"one point per column", TShape::Sparse, 150},
      {"thousands per column", TShape::Dense, 200000},
      {"unordered", TShape::Walk, 3000, false},
      {"nulls left out", TShape::Spikes, 8000, true, 37, 0, TTreatNullsStyle::tnDontPaint},
      {"nulls skipped", TShape::Spikes, 8000, true, 37, 0, TTreatNullsStyle::tnSkip},
      {"nulls drawn", TShape::Spikes, 8000, true, 37, 0, TTreatNullsStyle::tnIgnore},
      {"NaN values", TShape::Spikes, 8000, true, 0, 101},
      {"stairs", TShape::Spikes, 6000, true, 0, 0, TTreatNullsStyle::tnIgnore, true},
      {"inverted stairs", TShape::Spikes, 6000, true, 0, 0, TTreatNullsStyle::tnIgnore, true, true},
      {"inverted axes", TShape::Spikes, 10000, true, 0, 0, TTreatNullsStyle::tnIgnore, false, false,
       true, true},
      {"logarithmic", TShape::Walk, 10000, true, 0, 0, TTreatNullsStyle::tnIgnore, false, false,
       false, false, true, 0, 0, 1, 100},
      {"logarithmic with values at 0", TShape::Alternating, 4000, true, 0, 0,
       TTreatNullsStyle::tnIgnore, false, false, false, false, true, 0, 0, 5, 100},
      {"scrolled", TShape::Spikes, 30000, true, 0, 0, TTreatNullsStyle::tnIgnore, false, false,
       false, false, false, 10000.5, 12000.25},
      {"far outside", TShape::Spikes, 5000, true, 0, 0, TTreatNullsStyle::tnIgnore, false, false,
       false, false, false, 0, 0, 49.9, 50.1},
  };
  // Every case runs with three seeds.
  for (const auto& Case : Cases)
    for (const unsigned Seed : {1u, 2u, 3u}) {
      TFixture F =
          MakeFixture(Case.Shape, Case.Points, Seed, Case.Ordered, Case.NullEvery, Case.NaNEvery);
      if (Case.Shape == TShape::Alternating && Case.LogY)
        for (std::size_t i = 0; i < F.Y.size(); i += 7)
          F.Y[i] = 0; // drawn at the axis end, out of the value order
      TRasterChart R;
      // loNone keeps the insertion order, so unsorted positions stay as given and
      // JoinedPointByPoint joins every point.
      if (!Case.Ordered) R.Series->XValues().SetOrder(TChartListOrder::loNone);
      Fill(*R.Series, F);
      R.Series->SetTreatNulls(Case.Nulls);
      R.Series->SetStairs(Case.Stairs);
      R.Series->SetInvertedStairs(Case.InvertedStairs);
      R.Chart.BottomAxis()->SetInverted(Case.InvertX);
      R.Chart.LeftAxis()->SetInverted(Case.InvertY);
      R.Chart.LeftAxis()->SetLogarithmic(Case.LogY);
      // These names shadow the case fields inside the loop; they are used only when the case gives
      // no range.
      const auto [XMin, XMax] = std::minmax_element(F.X.begin(), F.X.end());
      if (Case.XMax > Case.XMin)
        R.Chart.BottomAxis()->SetMinMax(Case.XMin, Case.XMax);
      else
        R.Chart.BottomAxis()->SetMinMax(*XMin, *XMax);
      R.Chart.LeftAxis()->SetMinMax(Case.YMin, Case.YMax);
      // Makes sure the reduced path, not the point-by-point one, is under test.
      ASSERT_TRUE(R.Series->UsesColumnReduction());
      const QImage Reduced = R.Render();
      const QImage Joined = JoinedPointByPoint(R, F, Case.Ordered);
      EXPECT_TRUE(plotiva::test::ImagesMatch(Joined, Reduced)) << Case.Name << ", seed " << Seed;
      // Rules out a match between two pictures that both lack the line.
      EXPECT_GT(plotiva::test::CountPixels(Reduced, Blue), 0) << Case.Name;
      // Only the first seed's picture is saved, to look at.
      if (Seed == 1)
        Reduced.save(TestOutputPath(
            QStringLiteral("fastline-exact-%1.png").arg(Case.Name).replace(' ', '-')));
    }
}

TEST(FastLineSeriesExact, OneAndTwoThreadsDrawTheSame) {
  // 1.5 million points over 640 columns.
  const TFixture F = MakeFixture(TShape::Spikes, 1500000, 7, true, 0, 0);
  TRasterChart R(640, 300);
  // The copies are moved into the series, so F stays intact.
  R.Series->TakeArrays(std::vector<double>(F.X), std::vector<double>(F.Y));
  R.Series->ReductionThreads = 1;
  const QImage One = R.Render();
  R.Series->ReductionThreads = 2;
  R.Chart.Canvas().Invalidate();
  const QImage Two = R.Render();
  EXPECT_TRUE(plotiva::test::ImagesMatch(One, Two));
  // More than one line pixel per column on average.
  EXPECT_GT(plotiva::test::CountPixels(Two, Blue), 640);
}

TEST(FastLineSeriesExact, WideAndDottedPensJoinEveryPoint) {
  // Where the reduction cannot be exact the series joins every point itself.
  TRasterChart R;
  // A width of 3, small dots and the 3D view each turn the reduction off in turn.
  R.Series->LinePen().SetWidth(3);
  EXPECT_FALSE(R.Series->UsesColumnReduction());
  R.Series->LinePen().SetWidth(1);
  R.Series->LinePen().SetSmallDots(true);
  EXPECT_FALSE(R.Series->UsesColumnReduction());
  R.Series->LinePen().SetSmallDots(false);
  R.Chart.SetView3D(true);
  EXPECT_FALSE(R.Series->UsesColumnReduction());
  // DrawAllPoints off with the min/max style turns it on even in 3D.
  R.Series->SetDrawAllPoints(false);
  R.Series->SetDrawAllPointsStyle(TDrawAllPointsStyle::daMinMax);
  EXPECT_TRUE(R.Series->UsesColumnReduction()) << "min/max columns in any canvas";
}

TEST(FastLineSeries, AppendedPointDrawsAtOnceWithoutRepaint) {
  TRasterChart R;
  R.Series->AddXY(0, 10);
  R.Series->AddXY(1, 20);
  R.Chart.BottomAxis()->SetMinMax(0, 4);
  R.Chart.LeftAxis()->SetMinMax(0, 100);
  // With auto repaint off, an add draws straight onto the picture.
  R.Series->SetAutoRepaint(false);
  int AfterAdd = 0;
  // Counts OnAfterAdd calls, which must stay at zero for adds in this mode.
  R.Series->OnAfterAdd = [&](TChartSeries&, int) { ++AfterAdd; };

  // Before any paint the axes map nothing: the point waits.
  R.Series->AddXY(2, 90);
  EXPECT_EQ(plotiva::test::CountPixels(R.Host.Image(), Blue), 0);
  R.Render();
  // The repaint count after the full paint, to compare with after the add.
  const int Requests = R.Host.RepaintRequests();
  const int Before = plotiva::test::CountPixels(R.Host.Image(), Blue);

  R.Series->AddXY(3, 30);
  const TChartAxis& H = *R.Chart.BottomAxis();
  const TChartAxis& V = *R.Chart.LeftAxis();
  const TPoint From{AxisPixel(H, 2, false), AxisPixel(V, 90, true)};
  const TPoint To{AxisPixel(H, 3, false), AxisPixel(V, 30, true)};
  // An integer midpoint of the new segment's ends.
  const TPoint Middle{(From.X + To.X) / 2, (From.Y + To.Y) / 2};
  EXPECT_GT(plotiva::test::CountPixels(R.Host.Image(), Blue), Before);
  EXPECT_EQ(plotiva::test::PixelColor(R.Host.Image(), From.X, From.Y), Blue);
  // One pixel either side of the middle of the new segment.
  bool Near = false;
  for (int dy = -1; dy <= 1; ++dy)
    Near |= plotiva::test::PixelColor(R.Host.Image(), Middle.X, Middle.Y + dy) == Blue;
  EXPECT_TRUE(Near);
  EXPECT_EQ(R.Host.RepaintRequests(), Requests) << "no repaint";
  EXPECT_EQ(AfterAdd, 0) << "OnAfterAdd stays quiet";

  // A point far outside is cut at the chart's edge: nothing outside it.
  const QImage Clean = R.Host.Image().copy();
  // 1e9 lies far above the axis and 40 far to the right.
  R.Series->AddXY(40, 1e9);
  const TRect Box = R.Chart.SeriesClipBox();
  const QImage& After = R.Host.Image();
  for (int y = 0; y < After.height(); ++y)
    for (int x = 0; x < After.width(); ++x)
      if (After.pixel(x, y) != Clean.pixel(x, y))
        ASSERT_TRUE(x >= Box.Left && x < Box.Right && y >= Box.Top && y < Box.Bottom)
            << x << "," << y;
  // A repaint draws the appended points again.
  R.Series->SetAutoRepaint(true);
  const QImage Repainted = R.Render();
  EXPECT_EQ(plotiva::test::PixelColor(Repainted, From.X, From.Y), Blue);
}

TEST(FastLineSeries, VisibleRangeBySearchMatchesTheWalk) {
  std::mt19937 Random(5);
  std::uniform_real_distribution<double> Unit(0, 1);
  TRasterChart R;
  std::vector<double> X(5000), Y(5000);
  double x = 0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    // Every tenth step is zero, so some positions repeat.
    x += i % 10 == 0 ? 0 : Unit(Random); // repeated positions too
    X[i] = x;
    Y[i] = Unit(Random) * 100;
  }
  R.Series->TakeArrays(std::vector<double>(X), std::vector<double>(Y));
  R.Chart.LeftAxis()->SetMinMax(0, 100);
  for (int Trial = 0; Trial < 40; ++Trial) {
    // A runs from 100 before the data to 100 past it and the window spans up to a quarter of the
    // data, so some windows miss the data entirely.
    const double A = Unit(Random) * (x + 200) - 100, B = A + Unit(Random) * x / 4;
    R.Chart.BottomAxis()->SetMinMax(A, B);
    R.Render();
    const TChartAxis& H = *R.Chart.BottomAxis();
    // The values at the chart rectangle's edges bound the visible range.
    const double Start = H.CalcPosPoint(R.Chart.ChartRect.Left);
    const double End = H.CalcPosPoint(R.Chart.ChartRect.Right);
    int First = 0;
    // First is the first index at or past Start.
    while (First < int(X.size()) && X[std::size_t(First)] < Start)
      ++First;
    int Last = First;
    // Last is the first index at or past End, or the final index.
    while (Last < int(X.size()) - 1 && X[std::size_t(Last)] < End)
      ++Last;
    // With no point at or past Start the series reports -1.
    if (First == int(X.size())) {
      EXPECT_EQ(R.Series->FirstValueIndex(), -1);
      continue;
    }
    EXPECT_EQ(R.Series->FirstValueIndex(), First) << A << ".." << B;
    EXPECT_EQ(R.Series->LastValueIndex(), Last) << A << ".." << B;
  }
}

TEST(FastLineSeries, TakenArraysAreKeptAndSortedOnce) {
  TFastLineSeries S;
  std::vector<double> X{3, 1, 2}, Y{30, 10, 20};
  S.TakeArrays(std::move(X), std::move(Y));
  ASSERT_EQ(S.Count(), 3);
  // Sorting moves each y with its x: 3, 1, 2 with 30, 10, 20 becomes 1, 2, 3 with 10, 20, 30.
  EXPECT_EQ(std::vector<double>(S.XValues().Values().begin(), S.XValues().Values().end()),
            (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(S.YValues().Values().begin(), S.YValues().Values().end()),
            (std::vector<double>{10, 20, 30}));
  std::vector<double> Big(1000, 1.0);
  // With every x equal the order already holds, and the y vector's storage must be taken over as
  // is.
  const double* Storage = Big.data();
  TFastLineSeries T;
  T.TakeArrays(std::vector<double>(1000, 2.0), std::move(Big));
  EXPECT_EQ(T.YValues().Values().data(), Storage) << "no copy";
}

TEST(FastLineSeries, PicturesToLookAt) {
  const struct {
    const char* Name;
    bool View3D;
    int SubStyle;
  } Cases[] = {{"2d", false, 0},     {"3d", true, 0},      {"marks", false, 1},
               {"dotted", false, 2}, {"stairs", false, 3}, {"stairs-3d", true, 3}};
  for (const auto& Case : Cases) {
    TChart Chart;
    THeadlessHost Host(Chart, 480, 300);
    Chart.SetView3D(Case.View3D);
    auto* S = new TFastLineSeries(&Chart);
    S->SetParentChart(&Chart);
    // Sub-style 1 gets 12 points and the others 200.
    S->FillSampleValues(Case.SubStyle == 1 ? 12 : 200);
    S->ApplySubStyle(Case.SubStyle);
    const QImage Image = Host.Render();
    EXPECT_GT(plotiva::test::CountPixels(Image, S->SeriesColor()), 50) << Case.Name;
    Image.save(TestOutputPath(QStringLiteral("fastline-%1.png").arg(Case.Name)));
  }
}

// ---- the index of extremes -----------------------------------------------------------------

TEST(RangeIndex, RangesEqualAScanAfterAppends) {
  std::mt19937 Random(3);
  std::uniform_real_distribution<double> Unit(-1, 1);
  std::vector<double> V(200000);
  for (std::size_t i = 0; i < V.size(); ++i)
    V[i] = i % 997 == 5    ? std::nan("")
           : i % 1499 == 7 ? -std::numeric_limits<double>::infinity()
                           : Unit(Random) * double(i % 5000);
  TRangeIndex Index;
  // Indexes the first 70001 values, then extends over the whole vector as if the rest had been
  // appended.
  Index.Extend(std::span(V).first(70001)); // then the appended rest
  Index.Extend(V);
  // Only whole blocks are covered: the count is rounded down to a multiple of Block.
  EXPECT_EQ(Index.Covered(), V.size() / TRangeIndex::Block * TRangeIndex::Block);
  // The limit is 200000 * 8 * 3 / 100 = 48000 bytes.
  EXPECT_LE(Index.MemoryBytes(), V.size() * 8 * 3 / 100) << "at most 3 % of the values";
  // Picks may equal V.size(), so To can be the end. With From equal to To the expected range is
  // +inf, -inf and no NaN.
  std::uniform_int_distribution<std::size_t> Pick(0, V.size());
  for (int Trial = 0; Trial < 3000; ++Trial) {
    std::size_t From = Pick(Random), To = Pick(Random);
    if (From > To) std::swap(From, To);
    double Lo = std::numeric_limits<double>::infinity(), Hi = -Lo;
    bool NaN = false;
    for (std::size_t i = From; i < To; ++i) {
      if (std::isnan(V[i])) {
        NaN = true;
        continue;
      }
      Lo = std::min(Lo, V[i]);
      Hi = std::max(Hi, V[i]);
    }
    // The range is half-open, From up to but not including To; minus infinity counts as a value
    // and NaN only sets the flag.
    const TValueRange R = Index.Range(V, From, To);
    ASSERT_EQ(std::vector<double>({R.Lo, R.Hi, double(R.NaN)}),
              std::vector<double>({Lo, Hi, double(NaN)}))
        << From << ".." << To;
  }
}

TEST(FastLineSeriesExact, IndexAndNoIndexDrawTheSame) {
  const TFixture F = MakeFixture(TShape::Spikes, 400000, 11, true, 0, 0);
  TRasterChart Indexed(480, 240), Plain(480, 240);
  for (TRasterChart* R : {&Indexed, &Plain}) {
    R->Series->TakeArrays(std::vector<double>(F.X), std::vector<double>(F.Y));
    R->Chart.BottomAxis()->SetMinMax(1000.5, 350000.25);
    R->Chart.LeftAxis()->SetMinMax(0, 100);
  }
  // Only the Indexed chart gets the lowered threshold.
  Indexed.Series->IndexMinPoints = 1000;
  const auto Same = [&](const char* Step) {
    const QImage A = Indexed.Render();
    EXPECT_TRUE(plotiva::test::ImagesMatch(Plain.Render(), A)) << Step;
  };
  Indexed.Render();
  EXPECT_EQ(Indexed.Series->RangeIndex(), nullptr) << "a single render builds no index";
  // The second paint is the one expected to build the index.
  Same("second paint");
  ASSERT_NE(Indexed.Series->RangeIndex(), nullptr);
  for (TRasterChart* R : {&Indexed, &Plain})
    for (int i = 0; i < 5000; ++i)
      R->Series->AddXY(400000 + i, i % 50 == 0 ? 97.5 : 40.25);
  Same("appended");
  // 405000 points rounded down to whole blocks.
  EXPECT_EQ(Indexed.Series->RangeIndex()->Covered(),
            std::size_t(405000) / TRangeIndex::Block * TRangeIndex::Block)
      << "appends extend the index";
  for (TRasterChart* R : {&Indexed, &Plain})
    R->Series->SetYValue(200000, 0.5);
  EXPECT_EQ(Indexed.Series->RangeIndex(), nullptr) << "an edit drops it";
  Same("edited");
  // The second comparison after the edit covers the paint that comes after the index is rebuilt.
  Same("edited, index again");
  for (TRasterChart* R : {&Indexed, &Plain})
    R->Series->Delete(100000, 3000);
  EXPECT_EQ(Indexed.Series->RangeIndex(), nullptr) << "a delete drops it";
  Same("deleted");
  Same("deleted, index again");
}

TEST(FastLineSeries, HitTestBySearchMatchesTheWalk) {
  // The same points once with sorted positions (searched) and once unsorted (walked).
  const TFixture F = MakeFixture(TShape::Spikes, 3000, 9, true, 0, 0);
  for (const bool Inverted : {false, true})
    for (const bool Stairs : {false, true}) {
      TRasterChart Searched, Walked;
      // Unordered positions make this series walk all points while the sorted one can search.
      Walked.Series->XValues().SetOrder(TChartListOrder::loNone);
      for (TRasterChart* R : {&Searched, &Walked}) {
        Fill(*R->Series, F);
        R->Series->SetStairs(Stairs);
        R->Chart.BottomAxis()->SetInverted(Inverted);
        R->Chart.BottomAxis()->SetMinMax(F.X.front(), F.X.back());
        R->Chart.LeftAxis()->SetMinMax(0, 100);
        R->Render();
      }
      int Hits = 0;
      // A grid of every third row and every second column over the 320 x 200 picture.
      for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 320; x += 2) {
          const int Expected = Walked.Series->Clicked(x, y);
          Hits += Expected >= 0;
          ASSERT_EQ(Searched.Series->Clicked(x, y), Expected)
              << x << "," << y << (Inverted ? " inverted" : "") << (Stairs ? " stairs" : "");
        }
      // More than 100 hits, so the comparison also covers hits and not only misses.
      EXPECT_GT(Hits, 100);
    }
}
