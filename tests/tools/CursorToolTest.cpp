// The cursor tool driven through the chart's mouse entry points.
#include "ToolTestSupport.h"
#include "tools/CursorTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Adds AddCursor, which creates a cursor tool and renders once so that it gets its first position,
// plus short accessors for the bottom and left axes.
class CursorTool : public ToolChart {
protected:
  TCursorTool& AddCursor() {
    // Add returns the base tool pointer, which is cast to the cursor class it was created from.
    auto& Tool = static_cast<TCursorTool&>(*Chart.Tools().Add(TCursorTool::StaticClassInfo()));
    Host.Render();
    return Tool;
  }
  const TChartAxis& B() const { return *Chart.BottomAxis(); }
  const TChartAxis& L() const { return *Chart.LeftAxis(); }
};

TEST_F(CursorTool, PlacedInTheMiddleOfTheAxesAtTheFirstPaint) {
  int Changes = 0;
  TCursorTool& Cursor = AddCursor();
  Cursor.OnChange = [&](TCursorTool&, int, int, double, double, TChartSeries*, int) { ++Changes; };
  // Expected position: the integer middle of each axis' pixel span.
  const int X = (B().IStartPos + B().IEndPos) / 2, Y = (L().IStartPos + L().IEndPos) / 2;
  EXPECT_EQ(Cursor.Position().X, X);
  EXPECT_EQ(Cursor.Position().Y, Y);
  EXPECT_NEAR(Cursor.XValue(), ValueAt(B(), X), 1e-9);
  EXPECT_NEAR(Cursor.YValue(), ValueAt(L(), Y), 1e-9);
  // Setting a value fires OnChange once; the pixel position follows only after the next render.
  Cursor.SetXValue(2);
  EXPECT_EQ(Changes, 1);
  Host.Render();
  EXPECT_NEAR(Cursor.Position().X, PixelOf(B(), 2), 0.5);
}

TEST_F(CursorTool, DraggingALineChangesOnlyItsValueAndKeepsTheZoomAway) {
  TCursorTool& Cursor = AddCursor();
  const TPoint P = Cursor.Position();
  const double Y0 = Cursor.YValue();
  // On the vertical line, far from the horizontal one.
  Drag(P.X + 2, P.Y + 40, P.X + 60, P.Y + 80);
  EXPECT_FALSE(Chart.Zoom().Active());
  EXPECT_NEAR(Cursor.XValue(), ValueAt(B(), P.X + 60), 1e-9);
  EXPECT_DOUBLE_EQ(Cursor.YValue(), Y0);
  // Both lines at their crossing.
  const TPoint Q = Cursor.Position();
  // A press within one pixel of both lines drags both values at once.
  Drag(Q.X - 1, Q.Y + 1, Q.X - 30, Q.Y - 20);
  EXPECT_NEAR(Cursor.XValue(), ValueAt(B(), Q.X - 30), 1e-9);
  EXPECT_NEAR(Cursor.YValue(), ValueAt(L(), Q.Y - 20), 1e-9);
}

TEST_F(CursorTool, HitTestPerStyleAndTolerance) {
  TCursorTool& Cursor = AddCursor();
  const TPoint P = Cursor.Position();
  using enum TCursorToolStyle;
  using enum TCursorClicked;
  struct TCase {
    TCursorToolStyle Style;
    int DX, DY;
    TCursorClicked Expected;
  };
  // In cssBoth a line is hit up to 3 pixels away, so (4, 3) misses the vertical line but still
  // hits the horizontal one. The scope styles hit both lines near the crossing. Far from the
  // crossing, cssScope still hits a line and cssScopeOnly hits nothing.
  const TCase Cases[] = {
      {cssBoth, 3, 3, ccBoth},        {cssBoth, 4, 3, ccHorizontal},
      {cssBoth, 3, 40, ccVertical},   {cssBoth, 4, 40, ccNone},
      {cssHorizontal, 1, 1, ccHorizontal}, {cssHorizontal, 2, 40, ccNone},
      {cssVertical, 1, 1, ccVertical},     {cssVertical, 40, 2, ccNone},
      {cssScope, 2, 2, ccBoth},       {cssScope, 40, 2, ccHorizontal},
      {cssScopeOnly, 2, 2, ccBoth},   {cssScopeOnly, 40, 2, ccNone},
  };
  for (const TCase& C : Cases) {
    Cursor.SetStyle(C.Style);
    EXPECT_EQ(Cursor.Clicked(P.X + C.DX, P.Y + C.DY), C.Expected)
        << int(C.Style) << " at " << C.DX << "," << C.DY;
  }
  Cursor.SetStyle(cssBoth);
  // With no tolerance, even one pixel off the vertical line misses it.
  Cursor.SetClickTolerance(0);
  EXPECT_EQ(Cursor.Clicked(P.X + 1, P.Y + 40), ccNone);
  // Outside the axes nothing is hit, whatever the lines.
  EXPECT_EQ(Cursor.Clicked(P.X, B().PosAxis + 20), ccNone);
}

// Snapping to the series: points at X 0, 2 and 4, and a drag ending at X = 3.
TEST_F(CursorTool, SnapTakesTheFirstOfTwoEquallyNearPoints) {
  Series.Clear();
  Series.AddXY(0, 5);
  Series.AddXY(2, 5);
  Series.AddXY(4, 5);
  TCursorTool& Cursor = AddCursor();
  Cursor.SetStyle(TCursorToolStyle::cssVertical);
  Cursor.SetSeries(&Series);
  Cursor.SetSnap(true);
  int Snapped = -2;
  Cursor.OnSnapChange = [&](TCursorTool&, int, int, double, double, TChartSeries*, int Index) {
    Snapped = Index;
  };
  Host.Render();
  const TPoint P = Cursor.Position();
  // X = 3 lies as near point 1 (X 2) as point 2 (X 4).
  Drag(P.X, P.Y + 30, int(PixelOf(B(), 3)), P.Y + 30);
  // The tie goes to the lower index, so OnSnapChange reports 1 and X snaps to 2.
  EXPECT_EQ(Snapped, 1);
  EXPECT_DOUBLE_EQ(Cursor.XValue(), 2);
}

TEST_F(CursorTool, FollowMouseNeverDragsAndStaysWhenTheMouseLeavesTheAxes) {
  TCursorTool& Cursor = AddCursor();
  Cursor.SetFollowMouse(true);
  const TPoint P = Cursor.Position();
  Chart.MouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  // Not consumed: the press starts the chart's zoom.
  EXPECT_TRUE(Chart.Zoom().Active());
  Chart.MouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
  Chart.MouseMove(0, P.X + 50, P.Y - 20);
  EXPECT_NEAR(Cursor.XValue(), ValueAt(B(), P.X + 50), 1e-9);
  EXPECT_NEAR(Cursor.YValue(), ValueAt(L(), P.Y - 20), 1e-9);
  const double X = Cursor.XValue(), Y = Cursor.YValue();
  // (2, 2) is outside the axes, so the values keep the last position inside them.
  Chart.MouseMove(0, 2, 2);
  EXPECT_DOUBLE_EQ(Cursor.XValue(), X);
  EXPECT_DOUBLE_EQ(Cursor.YValue(), Y);
}

TEST_F(CursorTool, XorMovesLeaveThePictureOfAFreshPaint) {
  TCursorTool& Cursor = AddCursor();
  Cursor.Pen().SetColor(clRed);
  Host.Render();
  const TPoint P = Cursor.Position();
  // Repaint requests are counted before the drag so that the check after it can show none were
  // added.
  const int Requests = Host.RepaintRequests();
  Chart.MouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  Chart.MouseMove(0, P.X + 37, P.Y - 23);
  Chart.MouseMove(0, P.X + 51, P.Y + 19);
  Chart.MouseUp(TMouseButton::mbLeft, 0, P.X + 51, P.Y + 19);
  // The drag must have drawn at least one feedback into the host.
  EXPECT_GE(Host.Feedbacks(), 1);
  // Shown from the buffer: no new paint was asked for...
  const QImage Shown = Host.Render().copy();
  EXPECT_EQ(Host.RepaintRequests(), Requests);
  // ...and the picture is the one a full paint gives.
  EXPECT_EQ(Shown, FreshPaint());
}

} // namespace
