// The commander bar's drags without its widgets: for each mode and key, a drag of
// given pixels on a 400 x 300 chart rectangle and the view it leaves, the label
// texts, the pie slice a press picks and how far a drag explodes it. Expected
// values are worked out by hand from the formulas quoted beside them.
#include "editors/CommanderModel.h"
#include "canvas/RecordingCanvas.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/BarSeries.h"
#include "series/PieSeries.h"

#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;

namespace {

// A canvas that turns the view all the way round.
class TFullRotationCanvas : public TRecordingCanvas {
public:
  bool SupportsFullRotation() const override { return true; }
};

struct TDragChart {
  TChart Chart;
  TCommanderModel Model;

  explicit TDragChart(bool Full) {
    if (Full)
      Chart.SetCanvas(std::make_unique<TFullRotationCanvas>());
    else
      Chart.SetCanvas(std::make_unique<TRecordingCanvas>());
    Chart.ChartRect = TRect{10, 20, 410, 320};
    Chart.ReCalcWidthHeight();
    Model.SetPanel(&Chart);
  }
  // Press at the chart's centre, move by (DX, DY), release.
  void Drag(TMouseButton Button, TShiftState Shift, int DX, int DY) {
    Chart.MouseDown(Button, Shift, 210, 170);
    Chart.MouseMove(Shift, 210 + DX, 170 + DY);
    Chart.MouseUp(Button, Shift, 210 + DX, 170 + DY);
  }
};

using enum TCommanderMode;
constexpr TMouseButton Left = TMouseButton::mbLeft, Right = TMouseButton::mbRight;

} // namespace

TEST(CommanderModel, DragsChangeTheViewByModeAndKeys) {
  // Defaults: rotation 345, elevation 345, tilt 0, offsets 0, zoom 100, depth 15.
  // Rotate: change = dx * 90 / 400 and (-dy) * 90 / 300; zoom: d = 500,
  // a = -dy * 10 / 500, b = a * 10 * zoom / 100; depth: Round(200 * distance / 500).
  const struct {
    const char* Case;
    bool Full;
    TCommanderMode Mode;
    TMouseButton Button;
    TShiftState Shift;
    int DX, DY;
    double Rotation, Elevation, Tilt, Horiz, Vert, Zoom;
    int Depth;
  } Cases[] = {
      {"half the width right: +45, wrapped", false, cmRotate, Left, 0, 200, 0, 30, 345, 0, 0, 0,
       100, 15},
      {"a quarter left: -22.5", false, cmRotate, Left, 0, -100, 0, 322.5, 345, 0, 0, 0, 100, 15},
      {"up 60: 363 kept at 360", false, cmRotate, Left, 0, 0, -60, 345, 360, 0, 0, 0, 100, 15},
      {"down 300: 255 kept at 270", false, cmRotate, Left, 0, 0, 300, 345, 270, 0, 0, 0, 100, 15},
      {"up 60 turning fully: 363 wraps to 3", true, cmRotate, Left, 0, 0, -60, 345, 3, 0, 0, 0, 100,
       15},
      {"ten turns right: 345 + 900 wraps to 165", false, cmRotate, Left, 0, 4000, 0, 165, 345, 0, 0,
       0, 100, 15},
      {"many turns left, fully: 345 - 1800 wraps to 345", true, cmRotate, Left, 0, -8000, 0, 345,
       345, 0, 0, 0, 100, 15},
      {"rotate, Shift moves", false, cmRotate, Left, ssShift, 30, -20, 345, 345, 0, 30, -20, 100,
       15},
      {"rotate, Ctrl zooms up 50: +10", false, cmRotate, Left, ssCtrl, 0, -50, 345, 345, 0, 0, 0,
       110, 15},
      {"rotate, right button moves", false, cmRotate, Right, 0, 30, -20, 345, 345, 0, 30, -20, 100,
       15},
      {"move", false, cmMove, Left, 0, 30, -20, 345, 345, 0, 30, -20, 100, 15},
      {"move, Ctrl zooms down 50: -10", false, cmMove, Left, ssCtrl, 0, 50, 345, 345, 0, 0, 0, 90,
       15},
      {"move, Shift rotates", false, cmMove, Left, ssShift, 200, 0, 30, 345, 0, 0, 0, 100, 15},
      {"move, Shift tilts on a full canvas: +18", true, cmMove, Left, ssShift, 0, -60, 345, 345, 18,
       0, 0, 100, 15},
      {"zoom up 50: +10", false, cmZoom, Left, 0, 0, -50, 345, 345, 0, 0, 0, 110, 15},
      {"zoom up 1: b = 0.2, at least 1", false, cmZoom, Left, 0, 0, -1, 345, 345, 0, 0, 0, 101, 15},
      {"zoom down 50: -10", false, cmZoom, Left, 0, 0, 50, 345, 345, 0, 0, 0, 90, 15},
      {"zoom down 1000: never below 1", false, cmZoom, Left, 0, 0, 1000, 345, 345, 0, 0, 0, 1, 15},
      {"zoom, Ctrl rotates", false, cmZoom, Left, ssCtrl, 200, 0, 30, 345, 0, 0, 0, 100, 15},
      {"zoom, Shift moves", false, cmZoom, Left, ssShift, 30, -20, 345, 345, 0, 30, -20, 100, 15},
      {"depth 50 away: 20", false, cmDepth, Left, 0, 30, 40, 345, 345, 0, 0, 0, 100, 20},
      {"depth 500 away: 200 kept at 100", false, cmDepth, Left, 0, 300, 400, 345, 345, 0, 0, 0, 100,
       100},
      {"depth 1 away: rounds to 0, unchanged", false, cmDepth, Left, 0, 1, 0, 345, 345, 0, 0, 0,
       100, 15},
      {"depth, keys change nothing", false, cmDepth, Left, ssCtrl | ssShift, 30, 40, 345, 345, 0, 0,
       0, 100, 20},
      {"depth, right button moves", false, cmDepth, Right, 0, 30, -20, 345, 345, 0, 30, -20, 100,
       15},
  };
  for (const auto& C : Cases) {
    TDragChart D(C.Full);
    D.Model.Mode = C.Mode;
    D.Drag(C.Button, C.Shift, C.DX, C.DY);
    const TView3DOptions& V = D.Chart.View3DOptions();
    EXPECT_DOUBLE_EQ(V.RotationFloat(), C.Rotation) << C.Case;
    EXPECT_DOUBLE_EQ(V.ElevationFloat(), C.Elevation) << C.Case;
    EXPECT_DOUBLE_EQ(V.TiltFloat(), C.Tilt) << C.Case;
    EXPECT_DOUBLE_EQ(V.HorizOffsetFloat(), C.Horiz) << C.Case;
    EXPECT_DOUBLE_EQ(V.VertOffsetFloat(), C.Vert) << C.Case;
    EXPECT_DOUBLE_EQ(V.ZoomFloat(), C.Zoom) << C.Case;
    EXPECT_EQ(D.Chart.Chart3DPercent(), C.Depth) << C.Case;
    EXPECT_FALSE(D.Model.Dragging()) << C.Case;
  }
}

TEST(CommanderModel, SeveralMovesOfOneDrag) {
  TDragChart D(false);
  D.Chart.SetView3D(false);
  // Rotating switches 3D on and the orthogonal view off; each move starts where
  // the last ended.
  D.Model.Mode = cmRotate;
  D.Chart.MouseDown(Left, 0, 210, 170);
  D.Chart.MouseMove(0, 310, 170);
  D.Chart.MouseMove(0, 410, 170);
  EXPECT_TRUE(D.Chart.View3D());
  EXPECT_FALSE(D.Chart.View3DOptions().Orthogonal());
  EXPECT_TRUE(D.Model.Rotating());
  EXPECT_DOUBLE_EQ(D.Chart.View3DOptions().RotationFloat(), 30); // 345 + 22.5 + 22.5
  D.Chart.MouseUp(Left, 0, 410, 170);
  EXPECT_FALSE(D.Model.Rotating());

  // Depth measures from where the drag began: 50, then 100 away.
  D.Model.Mode = cmDepth;
  D.Chart.MouseDown(Left, 0, 210, 170);
  D.Chart.MouseMove(0, 240, 210);
  EXPECT_EQ(D.Chart.Chart3DPercent(), 20);
  D.Chart.MouseMove(0, 270, 250);
  EXPECT_EQ(D.Chart.Chart3DPercent(), 40);
  D.Chart.MouseUp(Left, 0, 270, 250);

  // Zooming down from 1 stays at 1.
  D.Chart.View3DOptions().SetZoom(1);
  D.Model.Mode = cmZoom;
  D.Drag(Left, 0, 0, 3);
  EXPECT_DOUBLE_EQ(D.Chart.View3DOptions().ZoomFloat(), 1);
}

TEST(CommanderModel, AChartNeverLaidOutIsLeftAlone) {
  // Width and height 0: the rotate, zoom and depth formulas would divide by zero.
  for (TCommanderMode Mode : {cmRotate, cmZoom, cmDepth}) {
    TChart Chart;
    TCommanderModel Model;
    Model.SetPanel(&Chart);
    Model.Mode = Mode;
    ASSERT_EQ(Chart.ChartWidth(), 0);
    Chart.MouseDown(Left, 0, 10, 10);
    Chart.MouseMove(0, 60, -40);
    Chart.MouseUp(Left, 0, 60, -40);
    const TView3DOptions& V = Chart.View3DOptions();
    EXPECT_DOUBLE_EQ(V.RotationFloat(), 345) << int(Mode);
    EXPECT_DOUBLE_EQ(V.ElevationFloat(), 345) << int(Mode);
    EXPECT_DOUBLE_EQ(V.ZoomFloat(), 100) << int(Mode);
    EXPECT_EQ(Chart.Chart3DPercent(), 15) << int(Mode);
  }
}

TEST(CommanderModel, LabelTexts) {
  TDragChart D(false);
  QStringList Shown;
  D.Model.OnValues = [&](const QString& Text) { Shown << Text; };
  const struct {
    TCommanderMode Mode;
    int DX, DY;
    const char* Text;
  } Cases[] = {{cmRotate, 200, -60, "Rotation: 30° Elevation: 360°"},
               {cmMove, 30, -20, "Horiz.Offset: 30 Vert.Offset: -20"},
               {cmZoom, 0, -50, "Zoom: 110 %"},
               {cmDepth, 30, 40, "3D: 20 %"},
               // Normal mode without a pie does not drag at all.
               {cmNormal, 30, 40, nullptr}};
  for (const auto& C : Cases) {
    TDragChart Fresh(false);
    Shown.clear();
    Fresh.Model.OnValues = [&](const QString& Text) { Shown << Text; };
    Fresh.Model.Mode = C.Mode;
    Fresh.Drag(Left, 0, C.DX, C.DY);
    EXPECT_EQ(Shown, C.Text ? QStringList{QString::fromUtf8(C.Text)} : QStringList())
        << int(C.Mode);
  }
  // Without LabelValues, or on a vertical bar, nothing is shown.
  for (bool Vertical : {false, true}) {
    TDragChart Quiet(false);
    Shown.clear();
    Quiet.Model.OnValues = [&](const QString& Text) { Shown << Text; };
    Quiet.Model.Mode = cmZoom;
    Quiet.Model.LabelValues = Vertical;
    Quiet.Model.Vertical = Vertical;
    Quiet.Drag(Left, 0, 0, -50);
    EXPECT_TRUE(Shown.isEmpty()) << Vertical;
  }
  // The modes' own texts: a chart has axes; without a pie, Normal zooms and scrolls.
  EXPECT_EQ(D.Model.ModeText(cmRotate), "Drag Chart to Rotate");
  EXPECT_EQ(D.Model.ModeText(cmMove), "Drag Chart to Move");
  EXPECT_EQ(D.Model.ModeText(cmZoom), "Drag Chart to Zoom");
  EXPECT_EQ(D.Model.ModeText(cmDepth), "Drag Chart to resize 3D");
  EXPECT_EQ(D.Model.ModeText(cmNormal), "Drag Left button to Zoom, Right button to Scroll");
  TCustomKelPanelExtended Plain;
  TCommanderModel OnPlain;
  OnPlain.SetPanel(&Plain);
  EXPECT_FALSE(OnPlain.HasAxes());
  EXPECT_EQ(OnPlain.ModeText(cmRotate), "Drag Panel to Rotate");
}

TEST(CommanderModel, PieSlicesExplodeAndTurn) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* Bars = new TBarSeries(&Chart);
  Bars->SetParentChart(&Chart);
  auto* Pie = new TPieSeries(&Chart);
  for (double V : {10, 20, 30, 40})
    Pie->Add(V);
  Pie->Marks().SetVisible(false);
  Pie->SetParentChart(&Chart);
  THeadlessHost Host(Chart, 600, 400);
  Host.Render();
  TCommanderModel Model;
  Model.SetPanel(&Chart);
  QStringList Shown;
  Model.OnValues = [&](const QString& Text) { Shown << Text; };
  ASSERT_EQ(Model.ExplodablePie(), Pie) << "the first active pie";
  EXPECT_EQ(Model.ModeText(cmNormal), "Drag a Pie Slice to Explode it");

  // A press inside slice 0 (the first quarter-circle region counter-clockwise from
  // three o'clock), halfway out along its middle angle.
  const double Mid = (Pie->Angles()[0].StartAngle + Pie->Angles()[0].EndAngle) / 2;
  int X = 0, Y = 0;
  Pie->AngleToPos(Mid, Pie->XRadius / 2.0, Pie->YRadius / 2.0, X, Y);
  Chart.MouseDown(Left, 0, X, Y);
  ASSERT_TRUE(Model.Dragging());
  ASSERT_EQ(Model.Slice(), 0);
  EXPECT_FALSE(Chart.Zoom().Active()) << "the chart's own zoom keeps out";
  // A circle of 300 by 400 is 500 across: 100 pixels explode by 20 %, 700 by 100 %.
  Pie->CircleWidth = 300;
  Pie->CircleHeight = 400;
  Chart.MouseMove(0, X + 60, Y + 80);
  EXPECT_EQ(Pie->ExplodedSlice()[0], 20);
  EXPECT_EQ(Shown.last(), "Slice: 0 Exploded: 20 %");
  Chart.MouseMove(0, X + 420, Y + 560);
  EXPECT_EQ(Pie->ExplodedSlice()[0], 100);
  Chart.MouseUp(Left, 0, X + 420, Y + 560);
  EXPECT_EQ(Model.Slice(), -1);
  Host.Render();

  // A press beside every slice leaves the drag to the chart's zoom and scroll.
  const TPoint Corner{Chart.ChartRect.Left + 2, Chart.ChartRect.Top + 2};
  Chart.MouseDown(Left, 0, Corner.X, Corner.Y);
  EXPECT_EQ(Model.Slice(), -1);
  EXPECT_TRUE(Chart.Zoom().Active());
  Chart.MouseMove(0, Corner.X + 50, Corner.Y + 50);
  EXPECT_EQ(Pie->ExplodedSlice()[1], 0);
  Chart.MouseUp(Left, 0, Corner.X + 50, Corner.Y + 50);

  // Without EnablePieExploding there is nothing to explode.
  Model.EnablePieExploding = false;
  EXPECT_EQ(Model.ExplodablePie(), nullptr);
  Model.EnablePieExploding = true;

  // Rotating on a flat canvas turns the pie itself, seen from straight ahead:
  // 100 pixels right on a chart ChartWidth wide turn it by Round(100 * 90 / width).
  Host.Render();
  Model.Mode = cmRotate;
  const int Width = Chart.ChartWidth();
  Chart.MouseDown(Left, 0, 300, 200);
  Chart.MouseMove(0, 400, 200);
  Chart.MouseUp(Left, 0, 400, 200);
  EXPECT_EQ(Pie->RotationAngle(), int(std::lround(9000.0 / Width)));
  EXPECT_EQ(Chart.View3DOptions().Rotation(), 360);
  EXPECT_EQ(Chart.View3DOptions().Perspective(), 0);
}

TEST(CommanderModel, ThePanelGoingAwayClearsTheBinding) {
  TCommanderModel Model;
  int Gone = 0;
  Model.OnPanelGone = [&] { ++Gone; };
  {
    TChart Chart;
    Model.SetPanel(&Chart);
    EXPECT_EQ(Chart.Listeners().Count(), 1);
  }
  EXPECT_EQ(Model.Panel(), nullptr);
  EXPECT_EQ(Gone, 1);
  // Unbinding takes the model off the panel's listeners.
  TChart Other;
  Model.SetPanel(&Other);
  EXPECT_EQ(Other.Listeners().Count(), 1);
  Model.SetPanel(nullptr);
  EXPECT_EQ(Other.Listeners().Count(), 0);
}
