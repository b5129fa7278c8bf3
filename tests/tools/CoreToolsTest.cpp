// Nearest point, mark tips, dragged marks, rotation, annotations and axis arrows,
// driven through the chart's entry points on a headless host.
#include "ToolTestSupport.h"
#include "engine/ChartTestDoubles.h"
#include "tools/AnnotationTool.h"
#include "tools/AxisArrowTool.h"
#include "tools/MarksTools.h"
#include "tools/NearestTool.h"
#include "tools/RotateTool.h"

#include <cmath>
#include <random>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Adds nothing to ToolChart; the tests use its chart, series, host and drag helpers.
class CoreTools : public ToolChart {};

// The nearest point by a plain scan written here: rounded distance, first of equals.
int NearestByScan(TChartSeries& S, const TRect& R, int X, int Y) {
  // Best stays -1 when no point lies inside R. BestD starts at 10000, so only points with a
  // rounded distance below that are taken.
  int Best = -1;
  long long BestD = 10000;
  for (int i = 0; i < S.Count(); ++i) {
    const int PX = S.CalcXPos(i), PY = S.CalcYPos(i);
    // Points outside R are skipped; its edges count as inside.
    if (PX < R.Left || PX > R.Right || PY < R.Top || PY > R.Bottom) continue;
    const double D = std::sqrt(double(PX - X) * (PX - X) + double(PY - Y) * (PY - Y));
    // llrint rounds to the nearest whole pixel in the default rounding mode. For example, 3.4 and
    // 2.6 both become 3 and so tie.
    const long long Rounded = std::llrint(D);
    // The strict < keeps the first of equal distances, so ties go to the lower index.
    if (Rounded < BestD) {
      BestD = Rounded;
      Best = i;
    }
  }
  return Best;
}

// Compares GetNearestPoint with the plain scan for a grid of mouse positions over the chart
// rectangle and around it.
TEST_F(CoreTools, NearestPointOutwardSearchMatchesTheFullScan) {
  // Only exact hits of its own: the rest is the nearest search.
  Series.SetClickableLine(false);
  Series.Clear();
  // A fixed seed of 7 makes the data, and so any failing position, the same on every run.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Y(0, 10);
  // Ordered X with repeats, so that ties happen.
  for (int i = 0; i < 400; ++i)
    Series.AddXY(i / 40.0, Y(Random));
  Host.Render();
  // The comparison is only meant for ascending X, so the test stops if the series is not in that
  // order.
  ASSERT_EQ(Series.XValues().Order(), TChartListOrder::loAscending);
  const TRect R = Chart.ChartRect;
  // The grid reaches 20 pixels past the left and right edges and 10 past the top and bottom,
  // stepping 13 and 11 pixels. ASSERT stops at the first mismatch and reports its position.
  for (int X = R.Left - 20; X <= R.Right + 20; X += 13)
    for (int Y = R.Top - 10; Y <= R.Bottom + 10; Y += 11)
      ASSERT_EQ(TNearestTool::GetNearestPoint(Series, X, Y), NearestByScan(Series, R, X, Y))
          << X << "," << Y;
  // Two points at the same place: the lower index.
  Series.Clear();
  Series.AddXY(5, 5);
  Series.AddXY(5, 5);
  Host.Render();
  // The mouse is near the top-left corner, far from (5, 5), yet the first of the two equal points
  // is still chosen.
  EXPECT_EQ(TNearestTool::GetNearestPoint(Series, R.Left + 3, R.Top + 3), 0);
}

// With FullRepaint off, the marker moves as drawn feedback. The shown picture must match a full
// paint after each move and after the mouse leaves.
TEST_F(CoreTools, NearestMarkerMovesWithoutTrace) {
  auto& Nearest = AddTool<TNearestTool>();
  Nearest.SetSeries(&Series);
  Nearest.SetFullRepaint(false);
  Nearest.Pen().SetColor(clRed);
  Host.Render();
  const int X3 = Series.CalcXPos(3), Y3 = Series.CalcYPos(3);
  // 4 pixels right of and 3 above point 3 makes point 3 the nearest.
  Chart.MouseMove(0, X3 + 4, Y3 - 3);
  EXPECT_EQ(Nearest.Point(), 3);
  const int X7 = Series.CalcXPos(7), Y7 = Series.CalcYPos(7);
  Chart.MouseMove(0, X7 - 2, Y7 + 5);
  EXPECT_EQ(Nearest.Point(), 7);
  const QImage Shown = Host.Render().copy();
  // The shown picture equals a fresh paint, so the marker's earlier place left nothing behind.
  EXPECT_EQ(Shown, FreshPaint());
  Chart.MouseLeave();
  // Leaving the chart clears the tool's point to -1.
  EXPECT_EQ(Nearest.Point(), -1);
  EXPECT_EQ(Host.Render().copy(), FreshPaint());
}

// The tip text follows the tool's own style and goes to the host's hint, in the tool's brush
// colour, at the point's x pixel.
TEST_F(CoreTools, MarksTipTextsPerStyleWithTheHostsHint) {
  auto& Tip = AddTool<TMarksTipTool>();
  Tip.Brush().SetColor(clYellow);
  struct TCase {
    TSeriesMarksStyle Style;
    int Point;
    const char* Text; // point i has X = i and Y = i mod 3
  };
  // With X = i and Y = i mod 3, point 4 has the value 1, point 5 the X value 5, and point 7 the
  // index 7.
  const TCase Cases[] = {{TSeriesMarksStyle::smsValue, 4, "1"},
                         {TSeriesMarksStyle::smsXValue, 5, "5"},
                         {TSeriesMarksStyle::smsPointIndex, 7, "7"}};
  for (const TCase& C : Cases) {
    Tip.SetStyle(C.Style);
    Chart.MouseMove(0, Series.CalcXPos(C.Point), Series.CalcYPos(C.Point));
    EXPECT_TRUE(Host.HintVisible()) << C.Text;
    EXPECT_EQ(Host.HintText(), QString::fromLatin1(C.Text));
    EXPECT_EQ(Host.HintPos().X, Series.CalcXPos(C.Point));
    EXPECT_EQ(Host.HintColor(), clYellow);
  }
  // The series' own marks style is left as it was.
  EXPECT_EQ(Series.Marks().Style(), TSeriesMarksStyle::smsLabel);
  // The same text again shows nothing new.
  const int Shown = Host.HintsShown();
  Chart.MouseMove(0, Series.CalcXPos(7), Series.CalcYPos(7));
  EXPECT_EQ(Host.HintsShown(), Shown);
  // Off the points the tip goes, unless another tip tool is in the chart.
  const TRect R = Chart.ChartRect;
  // While a second tip tool is in the chart, the move to an empty spot leaves the hint showing.
  auto& Second = AddTool<TMarksTipTool>();
  Chart.MouseMove(0, R.Left + 1, R.Top + 1);
  EXPECT_TRUE(Host.HintVisible());
  delete &Second;
  // With the second tool freed, the same move hides the hint and empties the chart's HintText.
  Chart.MouseMove(0, R.Left + 1, R.Top + 1);
  EXPECT_FALSE(Host.HintVisible());
  EXPECT_TRUE(Chart.HintText.isEmpty());
}

// The handler's exception passes out of MouseMove, yet the series' marks style and the chart's
// AutoRepaint are back as before.
TEST_F(CoreTools, MarksTipRestoresStyleAndPaintingWhenTheTextHandlerThrows) {
  auto& Tip = AddTool<TMarksTipTool>();
  Tip.SetStyle(TSeriesMarksStyle::smsXValue);
  Tip.OnGetText = [](TMarksTipTool&, QString&) { throw std::runtime_error("handler"); };
  EXPECT_THROW(Chart.MouseMove(0, Series.CalcXPos(2), Series.CalcYPos(2)), std::runtime_error);
  EXPECT_EQ(Series.Marks().Style(), TSeriesMarksStyle::smsLabel);
  EXPECT_TRUE(Chart.AutoRepaint());
}

TEST_F(CoreTools, DraggedMarkMovesByTheMouse) {
  Series.Marks().SetVisible(true);
  auto& Drag = AddTool<TDragMarksTool>();
  int Dragged = -1;
  Drag.OnDraggedMark = [&](TDragMarksTool&, int Index, TMouseButton, TShiftState, int, int) {
    Dragged = Index;
  };
  // The mark's start corner and arrow end are copied now, since P is read again after the drag.
  const TSeriesMarkPosition* P = Series.Marks().Positions().Position(5);
  ASSERT_NE(P, nullptr);
  const TPoint Start = P->LeftTop, ArrowEnd = P->ArrowTo;
  // The press is 2 pixels inside the mark's top-left corner.
  const int X = Start.X + 2, Y = Start.Y + 2;
  ToolChart::Drag(X, Y, X + 15, Y - 9);
  EXPECT_EQ(Dragged, 5);
  P = Series.Marks().Positions().Position(5);
  // The moved mark is flagged Custom, and both its corner and its arrow end shift by the drag's
  // (15, -9).
  EXPECT_TRUE(P->Custom);
  EXPECT_EQ(P->LeftTop.X, Start.X + 15);
  EXPECT_EQ(P->LeftTop.Y, Start.Y - 9);
  EXPECT_EQ(P->ArrowTo.X, ArrowEnd.X + 15);
  EXPECT_EQ(P->ArrowTo.Y, ArrowEnd.Y - 9);
  EXPECT_FALSE(Chart.Zoom().Active());
}

// Rotation and elevation change in proportion to the drag, scaled by Speed and signed by Inverted.
TEST_F(CoreTools, RotationFollowsTheMouseAndKeepsTheElevation) {
  auto& Rotate = AddTool<TRotateTool>();
  Chart.SetView3D(true);
  Chart.View3DOptions().SetOrthogonal(false);
  Host.Render();
  const double W = Chart.ChartWidth(), H = Chart.ChartHeight();
  ASSERT_GT(W, 0);
  struct TCase {
    int Speed;
    bool Inverted;
    int DX, DY;
  };
  const TCase Cases[] = {{50, false, 40, 0}, {50, true, 40, 0}, {100, false, -20, 10},
                         {0, false, 10, -30}};
  for (const TCase& C : Cases) {
    Rotate.SetSpeed(C.Speed);
    Rotate.SetInverted(C.Inverted);
    // Both angles are reset in each case, so the cases do not add up.
    Chart.View3DOptions().SetRotationFloat(200);
    Chart.View3DOptions().SetElevationFloat(315);
    // F is 1 at speed 50, 1.5 at 100 and 0.5 at 0; Sign is -1 when inverted.
    const double F = 1 + (C.Speed - 50) * 0.01, Sign = C.Inverted ? -1 : 1;
    const int X = Chart.ChartRect.Left + 100, Y = Chart.ChartRect.Top + 80;
    Drag(X, Y, X + C.DX, Y + C.DY);
    // For example, with W = 400, DX = 40 and speed 50 the rotation goes from 200 to 200 + 40 * 90
    // / 400 = 209. Elevation falls by DY * 90 / H * F in the same way.
    EXPECT_NEAR(Chart.View3DOptions().RotationFloat(), 200 + Sign * C.DX * 90 / W * F, 1e-9);
    EXPECT_NEAR(Chart.View3DOptions().ElevationFloat(), 315 - Sign * C.DY * 90 / H * F, 1e-9);
  }
  // The elevation never leaves 270..360 without full rotation.
  Rotate.SetSpeed(50);
  Rotate.SetInverted(false);
  // Long drags of 400 pixels up and down test both ends of the elevation range.
  for (const int DY : {-400, 400}) {
    const int X = Chart.ChartRect.Left + 10, Y = Chart.ChartRect.Top + 100;
    Drag(X, Y, X, Y + DY);
    const double E = Chart.View3DOptions().ElevationFloat();
    EXPECT_GE(E, 270);
    EXPECT_LE(E, 360);
  }
}

TEST_F(CoreTools, RotateInertiaDecaysAndStops) {
  auto& Rotate = AddTool<TRotateTool>();
  Rotate.SetInertia(150);
  // Any inertia above 99 is stored as 99.
  EXPECT_EQ(Rotate.Inertia(), 99) << "at 100 the turning never slows down";
  Rotate.SetInertia(50);
  Chart.SetView3D(true);
  Host.Render();
  const int X = Chart.ChartRect.Left + 50, Y = Chart.ChartRect.Top + 50;
  Drag(X, Y, X + 20, Y);
  // RotationChange is the change per step left by the drag; a drag to the right makes it positive.
  const double Step = Rotate.RotationChange();
  ASSERT_GT(Step, 0);
  // The drag leaves exactly one timer running to keep the chart turning.
  EXPECT_EQ(Host.RunningTimers(), 1);
  const double Before = Chart.View3DOptions().RotationFloat();
  // One tick adds the current change to the rotation.
  Host.AdvanceTimers(1);
  EXPECT_NEAR(Chart.View3DOptions().RotationFloat(), Before + Step, 1e-9);
  // Each stage call shrinks the change by (100 - 50) * 0.001 of itself: five per paint.
  Host.Render();
  // 0.95 to the 5th is about 0.774, so a step of 2 shrinks to about 1.548 after one render.
  EXPECT_NEAR(Rotate.RotationChange(), Step * std::pow(0.95, 5), 1e-9);
  // Runs at most 200 tick-and-render rounds and stops as soon as the timer has ended.
  for (int i = 0; i < 200 && Host.RunningTimers() > 0; ++i) {
    Host.AdvanceTimers(1);
    Host.Render();
  }
  EXPECT_EQ(Host.RunningTimers(), 0);
  // Once the timer has stopped, the remaining change is at most 0.01 in size.
  EXPECT_LE(std::abs(Rotate.RotationChange()), 0.01);
}

TEST_F(CoreTools, RotateRestoresRepaintingHoweverTheDragEnds) {
  // Ending 0 releases the mouse, 1 deactivates the tool and 2 deletes it mid-drag. Each must turn
  // AutoRepaint back on and restore the chart's cursor.
  for (const int Ending : {0, 1, 2}) {
    auto& Rotate = AddTool<TRotateTool>();
    Rotate.Pen().SetVisible(true);
    Chart.SetView3D(true);
    Host.Render();
    const int X = Chart.ChartRect.Left + 50, Y = Chart.ChartRect.Top + 50;
    Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
    Chart.MouseMove(0, X + 10, Y + 5);
    // While the rotation drag runs, AutoRepaint is off.
    EXPECT_FALSE(Chart.AutoRepaint()) << Ending;
    if (Ending == 0) Chart.MouseUp(TMouseButton::mbLeft, 0, X + 10, Y + 5);
    if (Ending == 1) Rotate.SetActive(false);
    if (Ending == 2) delete &Rotate;
    EXPECT_TRUE(Chart.AutoRepaint()) << Ending;
    EXPECT_EQ(Host.Cursor(), Chart.OriginalCursor()) << Ending;
    // In endings 0 and 1 the tool still exists and is freed here; in ending 2 it was already
    // deleted.
    if (Ending != 2) delete &Rotate;
  }
}

TEST_F(CoreTools, AnnotationPlacesPerPositionAndUnit) {
  TTrace Trace;
  // The fixed-metrics canvas gives each character a width of 7 and each line a height of 12, as
  // the sums below use.
  Chart.SetCanvas(std::make_unique<TFixedMetricsCanvas>(Trace, 7, 12));
  auto& Note = AddTool<TAnnotationTool>();
  Note.SetText(QStringLiteral("ab\nabcd"));
  Note.Shape().Pen().SetWidth(1);
  Host.Render();
  const TRect B = Chart.ChartBounds();
  // Widest line 4 x 7 = 28, two lines of 12 = 24, the room inside the frame (12 / 4 = 3
  // at each side, 12 / 8 = 1 above and below) and the frame's 1 + 1.
  const int W = 28 + 2 * 3 + 2, H = 24 + 2 * 1 + 2;
  using enum TAnnotationPosition;
  struct TCase {
    TAnnotationPosition Position;
    int Left, Top;
  };
  // Corner positions keep a 10-pixel margin from the chart bounds. Centre uses integer halves:
  // bounds 0..400 across give 200 - 18 = 182.
  const TCase Cases[] = {
      {ppLeftTop, B.Left + 10, B.Top + 10},
      {ppLeftBottom, B.Left + 10, B.Bottom - H - 10},
      {ppRightTop, B.Right - W - 10, B.Top + 10},
      {ppRightBottom, B.Right - W - 10, B.Bottom - H - 10},
      {ppCenter, (B.Left + B.Right) / 2 - W / 2, (B.Top + B.Bottom) / 2 - H / 2},
  };
  for (const TCase& C : Cases) {
    Note.SetPosition(C.Position);
    Host.Render();
    EXPECT_EQ(Note.Bounds().Left, C.Left) << int(C.Position);
    EXPECT_EQ(Note.Bounds().Top, C.Top) << int(C.Position);
    EXPECT_EQ(Note.Bounds().Right - Note.Bounds().Left, W);
    EXPECT_EQ(Note.Bounds().Bottom - Note.Bounds().Top, H);
  }
  // Explicit Left and Top, in the default units, are taken as pixels and override the named
  // position.
  Note.SetLeft(25);
  Note.SetTop(40);
  Host.Render();
  EXPECT_EQ(Note.Bounds().Left, 25);
  EXPECT_EQ(Note.Bounds().Top, 40);
  // In percent units, Left 25 means a quarter of the bounds' width from B.Left. For example,
  // bounds 0..400 give 100, and Top 40 gives 40% of the height.
  Note.SetPositionUnits(TKelUnits::muPercent);
  Host.Render();
  EXPECT_EQ(Note.Bounds().Left, B.Left + (B.Right - B.Left) / 4);
  EXPECT_EQ(Note.Bounds().Top, B.Top + (B.Bottom - B.Top) * 40 / 100);
}

TEST_F(CoreTools, AxisArrowsScrollByTenPercentUnlessVetoed) {
  auto& Arrows = AddTool<TAxisArrowTool>();
  Arrows.SetAxis(Chart.BottomAxis());
  Host.Render();
  const TChartAxis& B = *Chart.BottomAxis();
  int Scrolls = 0;
  Chart.OnScroll = [&](TCustomKelPanel&) { ++Scrolls; };
  bool Clicked = false, AtStart = false;
  Arrows.OnClick = [&](TAxisArrowTool&, bool Start) {
    Clicked = true;
    AtStart = Start;
  };
  // The start arrow moves the range towards higher values.
  Chart.MouseDown(TMouseButton::mbLeft, 0, B.IStartPos + 5, B.PosAxis + 1);
  Chart.MouseUp(TMouseButton::mbLeft, 0, B.IStartPos + 5, B.PosAxis + 1);
  EXPECT_DOUBLE_EQ(B.Minimum(), 1);
  EXPECT_DOUBLE_EQ(B.Maximum(), 11);
  EXPECT_TRUE(Clicked && AtStart);
  EXPECT_EQ(Scrolls, 1);
  EXPECT_FALSE(Chart.Zoom().Active());
  Host.Render();
  // The end arrow shifts the range back down to 0..10.
  Chart.MouseDown(TMouseButton::mbLeft, 0, B.IEndPos - 5, B.PosAxis - 2);
  Chart.MouseUp(TMouseButton::mbLeft, 0, B.IEndPos - 5, B.PosAxis - 2);
  EXPECT_DOUBLE_EQ(B.Minimum(), 0);
  EXPECT_DOUBLE_EQ(B.Maximum(), 10);
  EXPECT_FALSE(AtStart);
  Chart.OnAllowScroll = [](TChartAxis&, double&, double&, bool& Allow) { Allow = false; };
  Host.Render();
  // The vetoed press leaves the range at 0..10 and the scroll count at the 2 from the earlier
  // clicks.
  Chart.MouseDown(TMouseButton::mbLeft, 0, B.IStartPos + 5, B.PosAxis);
  EXPECT_DOUBLE_EQ(B.Minimum(), 0);
  EXPECT_EQ(Scrolls, 2);
}

} // namespace
