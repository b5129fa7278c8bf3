// Zoom, pan, wheel and click handling of a chart, driven through its mouse entry
// points on a headless host. Expected values come from the axis pixel spans read
// after a paint: v(p) = min + (p - start) * range / size (top down for vertical axes).
#include "ChartTestDoubles.h"
#include "core/Color.h"
#include "engine/HeadlessHost.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Maps a pixel to an axis value using the pixel span from the last paint. For example, with
// IStartPos 50, IEndPos 450 and a range of 0 to 100, pixel 150 is 100 pixels along, which is 25
// units: 25 on a horizontal axis and 75 on a vertical one.
double ValueAt(const TChartAxis& A, int Pixel) {
  const double Along =
      double(Pixel - A.IStartPos) * (A.IMaximum - A.IMinimum) / double(A.IEndPos - A.IStartPos);
  // Vertical axes count down from the maximum because pixel rows grow downwards, so the top pixel
  // gives IMaximum.
  return A.Horizontal() ? A.IMinimum + Along : A.IMaximum - Along;
}

// A host whose immediate repaints are counted with the bottom axis range they show.
class TAnimationHost : public THeadlessHost {
public:
  using THeadlessHost::THeadlessHost;
  // Records the range the axis shows at each immediate repaint. It reads Axis without a null
  // check, so a test sets Axis before any step that repaints this way. The animation test expects
  // one entry per animated step.
  void RepaintNow() override {
    Minimums.push_back(Axis->Minimum());
    Maximums.push_back(Axis->Maximum());
  }
  TChartAxis* Axis = nullptr;
  std::vector<double> Minimums, Maximums;
};

// Point 2 is hit within 10 pixels, its symbol within 2.
class TClickSeries : public TFakeSeries {
public:
  using TFakeSeries::TFakeSeries;
  // Only point 2 can be clicked. The test is a square of 10 pixels each way around it, so an
  // offset of (6, 0) still hits point 2.
  int Clicked(int X, int Y) override {
    return std::abs(X - CalcXPos(2)) <= 10 && std::abs(Y - CalcYPos(2)) <= 10 ? 2 : -1;
  }
  // The symbol test is a 2-pixel square for any index. So (PX + 1, PY) counts as the pointer,
  // while (PX + 6, PY) falls outside it but inside Clicked's square and counts only as the series.
  bool PointerHit(int i, int X, int Y) const override {
    return std::abs(X - CalcXPos(i)) <= 2 && std::abs(Y - CalcYPos(i)) <= 2;
  }
  void MakeZoomSeries() { FZoomSeries = true; }
};

// Logs every mouse, wheel and key call as "name kind action [value]". It can destroy another tool
// in the middle of a dispatch through ToFree, and it can set the chart's CancelMouse to consume
// the input.
class TInputTool : public TKelCustomTool {
public:
  TInputTool(QStringList& ALog, QString AName) : Log(ALog), Name(std::move(AName)) {}
  void ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int, int) override {
    Log << QStringLiteral("%1 mouse %2").arg(Name).arg(int(Action));
    // Resetting the pointer destroys that tool while the chart is still walking its tools. The
    // dispatch test then expects the walk to skip the freed tool and still reach the next one.
    if (ToFree) ToFree->reset();
    // The chart checks this flag after each tool; the dispatch test shows that a consumed press is
    // not passed on.
    if (CancelMouse) ParentChart()->SetCancelMouse(true);
  }
  void ChartWheel(TToolWheelAction Action, int Delta, int, int) override {
    Log << QStringLiteral("%1 wheel %2 %3").arg(Name).arg(int(Action)).arg(Delta);
    if (CancelMouse) ParentChart()->SetCancelMouse(true);
  }
  void ChartKey(TToolKeyAction Action, int& Key, TShiftState) override {
    Log << QStringLiteral("%1 key %2 %3").arg(Name).arg(int(Action)).arg(Key);
    if (CancelMouse) ParentChart()->SetCancelMouse(true);
  }
  // Log is held by reference, so the list must outlive the tool. ToFree does not own the tool it
  // points to.
  QStringList& Log;
  QString Name;
  bool CancelMouse = false;
  std::unique_ptr<TInputTool>* ToFree = nullptr;
};

// Each test starts with one 11-point series and both axes at 0 to 100. The chart has been painted
// once, so the axis pixel spans that ValueAt needs are already set.
class ChartZoom : public ::testing::Test {
protected:
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.AddSeries(&Series);
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 100);
    Host.Render();
  }
  // The midpoint move splits each drag into two steps. A pan test relies on this when it counts
  // one scroll per step.
  void Drag(TMouseButton Button, int X0, int Y0, int X1, int Y1) {
    Chart.MouseDown(Button, 0, X0, Y0);
    // A window repaints between moves, which pans rely on.
    Chart.MouseMove(0, (X0 + X1) / 2, (Y0 + Y1) / 2);
    Host.Render();
    Chart.MouseMove(0, X1, Y1);
    Host.Render();
    Chart.MouseUp(Button, 0, X1, Y1);
  }
  // A tolerance of 1e-9 absorbs rounding from the pixel-to-value divisions.
  void ExpectRange(const TChartAxis& A, double Min, double Max, const QString& Case) {
    EXPECT_NEAR(A.Minimum(), Min, 1e-9) << Case.toStdString();
    EXPECT_NEAR(A.Maximum(), Max, 1e-9) << Case.toStdString();
  }

  TChart Chart;
  TClickSeries Series{nullptr, 11};
  // Declared after Chart because the host takes the chart by reference. Members are built in
  // declaration order, so the chart exists first and is destroyed last.
  TAnimationHost Host{Chart, 500, 400};
};

} // namespace

// A left drag zooms to the band when it runs down-right. An up-left drag undoes the zoom unless
// UpLeftZooms is set. Direction limits which axes change. The band must be wider than
// MinimumPixels: 16 pixels is not enough, 17 is. A band with no height does not zoom even with
// MinimumPixels at -1.
TEST_F(ChartZoom, RubberBandDragsZoomUndoOrDoNothing) {
  const TChartAxis& B = *Chart.BottomAxis();
  const TChartAxis& L = *Chart.LeftAxis();
  struct TCase {
    const char* Name;
    TKelZoomDirection Direction;
    bool UpLeftZooms;
    int MinimumPixels;
    int X0, Y0, X1, Y1;
    bool ZoomsBottom, ZoomsLeft;
  };
  using enum TKelZoomDirection;
  const TCase Cases[] = {
      {"down-right", tzdBoth, false, 16, 100, 100, 300, 250, true, true},
      {"up-left undoes", tzdBoth, false, 16, 300, 250, 100, 100, false, false},
      {"up-left zooms", tzdBoth, true, 16, 300, 250, 100, 100, true, true},
      {"horizontal 50x10", tzdHorizontal, false, 16, 100, 100, 150, 110, true, false},
      {"vertical band", tzdVertical, false, 16, 100, 100, 110, 200, false, true},
      {"16 pixels wide", tzdBoth, false, 16, 100, 100, 116, 200, false, false},
      {"17 pixels wide", tzdBoth, false, 16, 100, 100, 117, 200, true, true},
      {"flat band, MinimumPixels -1", tzdBoth, false, -1, 100, 100, 200, 100, false, false},
  };
  for (const TCase& C : Cases) {
    const QString Name = QString::fromLatin1(C.Name);
    // Resets and repaints before each case, so ValueAt reads fresh spans rather than those left by
    // the previous case's zoom and undo.
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 100);
    Host.Render();
    Chart.Zoom().SetDirection(C.Direction);
    Chart.Zoom().SetUpLeftZooms(C.UpLeftZooms);
    Chart.Zoom().SetMinimumPixels(C.MinimumPixels);
    // Corners are ordered because the up-left cases start at the bottom right.
    const int Left = std::min(C.X0, C.X1), Right = std::max(C.X0, C.X1);
    const int Top = std::min(C.Y0, C.Y1), Bottom = std::max(C.Y0, C.Y1);
    // Expected ranges are computed before the drag from the current spans. An axis that should not
    // change keeps 0 to 100.
    const double BMin = C.ZoomsBottom ? ValueAt(B, Left) : 0;
    const double BMax = C.ZoomsBottom ? ValueAt(B, Right) : 100;
    // The band's bottom pixel gives the lower value on a vertical axis, and its top pixel gives
    // the upper one.
    const double LMin = C.ZoomsLeft ? ValueAt(L, C.Direction == tzdHorizontal ? 0 : Bottom) : 0;
    const double LMax = C.ZoomsLeft ? ValueAt(L, Top) : 100;
    Drag(TMouseButton::mbLeft, C.X0, C.Y0, C.X1, C.Y1);
    // The band is not left active after the button is released, whatever the outcome.
    EXPECT_FALSE(Chart.Zoom().Active()) << C.Name;
    ExpectRange(B, BMin, BMax, Name + " bottom");
    ExpectRange(L, LMin, LMax, Name + " left");
    // Undoes the zoom after each case. In the up-left undo case there is nothing to undo.
    Chart.UndoZoom();
  }
}

// During a horizontal-only drag, the band's y edges are pinned to the plotting area's top and
// bottom while X1 follows the mouse. No paint is needed to see this.
TEST_F(ChartZoom, HorizontalBandSpansThePlottingHeight) {
  Chart.Zoom().SetDirection(TKelZoomDirection::tzdHorizontal);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 100, 100);
  Chart.MouseMove(0, 150, 110);
  EXPECT_EQ(Chart.Zoom().Y0, Chart.ChartRect.Top);
  EXPECT_EQ(Chart.Zoom().Y1, Chart.ChartRect.Bottom);
  EXPECT_EQ(Chart.Zoom().X1, 150);
}

TEST_F(ChartZoom, KeepAspectRatioFollowsThePlottingArea) {
  // A plotting area of exactly 400 x 200: nothing around it takes room.
  Chart.Legend().SetVisible(false);
  // Hidden axes and legend, plus a custom rectangle, make the plotting area exactly the given
  // rectangle, so the ratio r is 400 / 200 = 2.
  Chart.SetAxisVisible(false);
  Chart.SetCustomChartRect(true);
  Chart.ChartRect = MakeRect(50, 60, 450, 260);
  Host.Render();
  ASSERT_EQ(Chart.ChartWidth(), 400);
  ASSERT_EQ(Chart.ChartHeight(), 200);
  Chart.Zoom().SetKeepAspectRatio(true);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 100, 100);
  const TKelZoom& Z = Chart.Zoom();
  struct TCase {
    const char* Name;
    int X, Y;          // the mouse
    int Width, Height; // the band, by hand: r = 2
  };
  const TCase Cases[] = {
      // Along x the width leads: Y1 = 100 + Round(100 / 2), X1 = 100 + Round(50 * 2).
      {"100 to the right", 200, 100, 100, 50},
      // Mostly down from (200, 150): X1 = 100 + Round(80 * 2), Y1 = 100 + Round(160 / 2).
      {"then down to 180", 200, 180, 160, 80},
      // Along x again: Y1 = 100 + Round(1 / 2) = 100 (half to even), X1 = 100.
      {"back to one pixel right", 101, 180, 0, 0},
  };
  for (const TCase& C : Cases) {
    Chart.MouseMove(0, C.X, C.Y);
    EXPECT_EQ(Z.X0, 100) << C.Name;
    EXPECT_EQ(Z.Y0, 100) << C.Name;
    EXPECT_EQ(Z.X1 - Z.X0, C.Width) << C.Name;
    EXPECT_EQ(Z.Y1 - Z.Y0, C.Height) << C.Name;
  }
  Chart.CancelMouseDrag();
}

// The cases fit each end moving inwards by (Percent - 100) percent of the range: 120 gives 20 to
// 80, and 50 gives -50 to 150. At 150 the ends would meet and at 200 they would cross, and the
// range stays 0 to 100, as it also does for NaN.
TEST_F(ChartZoom, ZoomPercentNarrowsWidensOrLeavesAlone) {
  struct TCase {
    double Percent, Min, Max;
  };
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const TCase Cases[] = {
      {120, 20, 80}, {50, -50, 150}, {150, 0, 100}, {200, 0, 100}, {NaN, 0, 100}};
  for (const TCase& C : Cases) {
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 100);
    Host.Render();
    Chart.ZoomPercent(C.Percent);
    const QString Name = QStringLiteral("percent %1").arg(C.Percent);
    ExpectRange(*Chart.BottomAxis(), C.Min, C.Max, Name);
    ExpectRange(*Chart.LeftAxis(), C.Min, C.Max, Name);
  }
}

// With history on, each zoom saves the scales it replaces. Each undo steps back one zoom. The last
// undo restores the automatic scaling that was there before the first zoom and empties the
// history.
TEST_F(ChartZoom, HistoryUndoesStepByStepThenRestoresAutomaticScales) {
  TChartAxis& B = *Chart.BottomAxis();
  B.SetAutomatic(true);
  Chart.LeftAxis()->SetAutomatic(true);
  Host.Render();
  Chart.Zoom().SetHistory(true);
  std::vector<std::pair<double, double>> After;
  // Each band lies inside the previous one, so each zoom narrows the range further.
  const TRect Bands[] = {{100, 100, 300, 250}, {120, 120, 280, 230}, {150, 130, 250, 200}};
  for (const TRect& R : Bands) {
    Chart.ZoomRect(R);
    // Repaints so the next ZoomRect turns pixels into values with the new spans.
    Host.Render();
    After.emplace_back(B.Minimum(), B.Maximum());
  }
  EXPECT_EQ(Chart.Zoom().AxesHistory().Count(), 3);
  Chart.UndoZoom();
  // Undoing the third zoom returns to the range after the second one, which is After[1].
  ExpectRange(B, After[1].first, After[1].second, "first undo");
  Chart.UndoZoom();
  ExpectRange(B, After[0].first, After[0].second, "second undo");
  // Zoomed scales are fixed, so the axis is not automatic until the last undo.
  EXPECT_FALSE(B.Automatic());
  Chart.UndoZoom();
  EXPECT_TRUE(B.Automatic());
  EXPECT_TRUE(Chart.LeftAxis()->Automatic());
  EXPECT_FALSE(Chart.Zoomed());
  EXPECT_EQ(Chart.Zoom().AxesHistory().Count(), 0);
  Chart.Zoom().SetHistory(true);
  Chart.ZoomRect(Bands[0]);
  Chart.Zoom().SetHistory(false);
  // Turning history off after a saved zoom empties the history.
  EXPECT_EQ(Chart.Zoom().AxesHistory().Count(), 0) << "switching off forgets";
}

// An animated zoom takes 7 steps, each covering a third of what remains. After step k the gap to
// the target is (2/3)^k of the starting gap. For example, after step 1 the minimum is Target0 -
// Target0 * 2/3. Every step repaints at once, and the final range is set exactly to the target.
TEST_F(ChartZoom, AnimatedStepsMoveAThirdOfTheWayAndPaintEach) {
  Host.Axis = Chart.BottomAxis();
  Chart.Zoom().SetAnimated(true);
  // Targets are taken before the zoom, while the spans still show 0 to 100.
  const double Target0 = ValueAt(*Chart.BottomAxis(), 100);
  const double Target1 = ValueAt(*Chart.BottomAxis(), 300);
  Chart.ZoomRect(TRect{100, 100, 300, 250});
  ASSERT_EQ(Host.Minimums.size(), 7u);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NEAR(Host.Minimums[size_t(k - 1)], Target0 + (0 - Target0) * std::pow(2.0 / 3, k), 1e-9);
    EXPECT_NEAR(Host.Maximums[size_t(k - 1)], Target1 + (100 - Target1) * std::pow(2.0 / 3, k),
                1e-9);
  }
  ExpectRange(*Chart.BottomAxis(), Target0, Target1, "final");
  Host.Minimums.clear();
  Chart.UndoZoom();
  // The setter accepts a million steps, yet the zoom repaints only MaxAnimatedZoomSteps times.
  Chart.Zoom().SetAnimatedSteps(1000000);
  Host.Render();
  Chart.ZoomRect(TRect{100, 100, 300, 250});
  EXPECT_EQ(Host.Minimums.size(), size_t(MaxAnimatedZoomSteps));
}

// A right drag pans. Moving 50 pixels right shifts the bottom axis by DX, which is negative, so
// lower values come into view. Moving 20 pixels down shifts the left axis by a positive DY.
// OnAllowScroll can rewrite an axis' new range or forbid the pan on that axis.
TEST_F(ChartZoom, PanningFollowsAllowPanningAndOnAllowScroll) {
  const TChartAxis& B = *Chart.BottomAxis();
  const TChartAxis& L = *Chart.LeftAxis();
  const double DX = ValueAt(B, 200) - ValueAt(B, 250);
  const double DY = ValueAt(L, 150) - ValueAt(L, 170);
  int Scrolls = 0;
  Chart.OnScroll = [&](TCustomKelPanel&) { ++Scrolls; };
  Drag(TMouseButton::mbRight, 200, 150, 250, 170);
  ExpectRange(B, DX, 100 + DX, "both");
  ExpectRange(L, DY, 100 + DY, "both");
  // Drag makes two moves, and OnScroll fires once for each.
  EXPECT_EQ(Scrolls, 2) << "one per step";
  EXPECT_FALSE(Chart.Panning().Active());

  // A pan is undone like a zoom, back to the scales before the first pan.
  Chart.UndoZoom();
  ExpectRange(B, 0, 100, "undo returns to the scales before the first pan");
  Chart.BottomAxis()->SetMinMax(0, 100);
  Chart.LeftAxis()->SetMinMax(0, 100);
  Host.Render();
  Chart.SetAllowPanning(TPanningMode::pmVertical);
  Drag(TMouseButton::mbRight, 200, 150, 250, 170);
  ExpectRange(B, 0, 100, "vertical only");
  ExpectRange(L, DY, 100 + DY, "vertical only");

  Chart.SetAllowPanning(TPanningMode::pmBoth);
  Chart.LeftAxis()->SetMinMax(0, 100);
  Host.Render();
  Chart.OnAllowScroll = [](TChartAxis& A, double& AMin, double& AMax, bool& Allow) {
    if (A.Horizontal())
      AMin = -1, AMax = 1;
    else
      Allow = false;
  };
  Drag(TMouseButton::mbRight, 200, 150, 250, 170);
  // The handler sets the bottom axis to -1 to 1 on each step, so two steps still end at -1 to 1.
  ExpectRange(B, -1, 1, "changed by the handler");
  ExpectRange(L, 0, 100, "forbidden");
  // A range whose minimum is above its maximum leaves that axis where it was.
  Chart.OnAllowScroll = [](TChartAxis&, double& AMin, double& AMax, bool&) { AMin = 5, AMax = 1; };
  Drag(TMouseButton::mbRight, 200, 150, 250, 170);
  ExpectRange(B, -1, 1, "an inverted answer skips the axis");
}

// When zoom and pan share a button, the press starts the zoom band and moving does not pan. With
// zoom disallowed, the same press starts a pan.
TEST_F(ChartZoom, ZoomAndPanOnOneButtonStartTheZoomOnly) {
  Chart.SetScrollMouseButton(TMouseButton::mbLeft);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 200, 150);
  EXPECT_TRUE(Chart.Zoom().Active());
  EXPECT_FALSE(Chart.Panning().Active());
  Chart.MouseMove(0, 260, 200);
  ExpectRange(*Chart.BottomAxis(), 0, 100, "no pan while the band is dragged");
  Chart.CancelMouseDrag();
  Chart.Zoom().SetAllow(false);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 200, 150);
  EXPECT_TRUE(Chart.Panning().Active()) << "without zoom the button pans";
  Chart.CancelMouseDrag();
}

// With InsideBounds, a move past the plotting area's right edge ends the pan before any change.
TEST_F(ChartZoom, InsideBoundsPanStopsOutsideThePlottingArea) {
  Chart.Panning().SetInsideBounds(true);
  Chart.MouseDown(TMouseButton::mbRight, 0, 200, 150);
  Chart.MouseMove(0, Chart.ChartRect.Right + 5, 150);
  EXPECT_FALSE(Chart.Panning().Active());
  ExpectRange(*Chart.BottomAxis(), 0, 100, "nothing panned");
}

// On a logarithmic axis from 1 to 100, a pan or a 50 percent zoom-out would need values at or
// below zero. Both are refused outright, so the range stays 1 to 100 rather than being clipped.
TEST_F(ChartZoom, LogarithmicAxesNeverPanOrZoomBelowZero) {
  TChartAxis& B = *Chart.BottomAxis();
  B.SetMinMax(1, 100);
  B.SetLogarithmic(true);
  Host.Render();
  Drag(TMouseButton::mbRight, 200, 150, 400, 150); // dragging right shows lower values
  ExpectRange(B, 1, 100, "pan");
  Chart.ZoomPercent(50);
  ExpectRange(B, 1, 100, "percent zoom out");
}

// A wheel notch of 120 scrolls the vertical axes by 3 percent of their range, which is 3 of 100
// here. Inverted mode reverses the sign, None leaves the axes alone, and the bottom axis is not
// moved. In every mode, tools see two wheel calls: the first with delta 0 and an action of 2 for a
// positive delta or 0 for a negative one, then action 1 with the delta.
TEST_F(ChartZoom, WheelScrollsVerticalAxesThreePercent) {
  QStringList Log;
  TInputTool Tool(Log, "T");
  Tool.SetParentChart(&Chart);
  struct TCase {
    TPanMouseWheel Mode;
    int Delta;
    double Min;
  };
  const TCase Cases[] = {{TPanMouseWheel::pmwNormal, 120, 3},
                         {TPanMouseWheel::pmwNormal, -120, -3},
                         {TPanMouseWheel::pmwInverted, 120, -3},
                         {TPanMouseWheel::pmwNone, 120, 0}};
  for (const TCase& C : Cases) {
    Chart.LeftAxis()->SetMinMax(0, 100);
    Chart.Panning().SetMouseWheel(C.Mode);
    Log.clear();
    Chart.MouseWheel(0, C.Delta, 10, 20);
    const QString Name = QStringLiteral("mode %1 delta %2").arg(int(C.Mode)).arg(C.Delta);
    ExpectRange(*Chart.LeftAxis(), C.Min, C.Min + 100, Name);
    ExpectRange(*Chart.BottomAxis(), 0, 100, Name);
    EXPECT_EQ(Log, QStringList({QStringLiteral("T wheel %1 0").arg(C.Delta > 0 ? 2 : 0),
                                QStringLiteral("T wheel 1 %1").arg(C.Delta)}))
        << Name.toStdString();
  }
  Chart.LeftAxis()->SetMinMax(0, 100);
  Chart.Panning().SetMouseWheel(TPanMouseWheel::pmwNormal);
  // Deltas add up until they make a notch: 60 alone scrolls nothing, and a second 60 makes 120 and
  // scrolls 3.
  Chart.MouseWheel(0, 60, 0, 0);
  ExpectRange(*Chart.LeftAxis(), 0, 100, "half a notch");
  Chart.MouseWheel(0, 60, 0, 0);
  ExpectRange(*Chart.LeftAxis(), 3, 103, "the second half completes it");
}

// A CancelMouse flag left over from earlier does not block the next wheel event. Tool A still
// runs, and because A consumes the event, B never sees it.
TEST_F(ChartZoom, StaleCancelMouseDoesNotStopTheWheel) {
  QStringList Log;
  TInputTool A(Log, "A"), B(Log, "B");
  A.SetParentChart(&Chart);
  B.SetParentChart(&Chart);
  A.CancelMouse = true;
  Chart.SetCancelMouse(true);
  Chart.MouseWheelUp(0, 1, 1);
  EXPECT_EQ(Log, QStringList({"A wheel 2 0"})) << "A consumes it; a flag from before did not";
}

TEST_F(ChartZoom, ClickedPartOfEachPlace) {
  Chart.Title().SetText({"Title"});
  Chart.Title().SetVisible(true);
  Host.Render();
  // Point 2's pixel position after the paint, used for the pointer and line cases.
  const int PX = Series.CalcXPos(2), PY = Series.CalcYPos(2);
  const TRect T = Chart.Title().ShapeBounds;
  // The middle of the bottom axis, clicked 2 pixels below the plotting area, counts as the axis.
  const int AxisX = (Chart.BottomAxis()->IStartPos + Chart.BottomAxis()->IEndPos) / 2;
  struct TCase {
    const char* Name;
    TPoint P;
    TChartClickedPartStyle Part;
    int Index;
  };
  using enum TChartClickedPartStyle;
  const TCase Cases[] = {
      {"pointer", {PX + 1, PY}, cpSeriesPointer, 2},
      {"line", {PX + 6, PY}, cpSeries, 2},
      {"plotting area", {Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10}, cpChartRect, -1},
      {"bottom axis", {AxisX, Chart.ChartRect.Bottom + 2}, cpAxis, -1},
      {"title", {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2}, cpTitle, -1},
      {"outside", {1, Host.Image().height() - 2}, cpNone, -1},
  };
  for (const TCase& C : Cases) {
    TChartClickedPart Part;
    Chart.CalcClickedPart(C.P, Part);
    EXPECT_EQ(Part.Part, C.Part) << C.Name;
    EXPECT_EQ(Part.PointIndex, C.Index) << C.Name;
  }
  TChartClickedPart Part;
  // The last mark (drawn over its neighbours), away from point 2, and the left
  // axis' title.
  Series.Marks().SetVisible(true);
  Chart.LeftAxis()->Title().SetCaption("Values");
  Host.Render();
  // Mark 10 belongs to the last point, away from point 2. The assert stops the test if no position
  // was stored for it.
  const TSeriesMarkPosition* Mark = Series.Marks().Positions().Position(10);
  ASSERT_NE(Mark, nullptr);
  const TRect MarkRect = Mark->Bounds();
  Chart.CalcClickedPart(
      {(MarkRect.Left + MarkRect.Right) / 2, (MarkRect.Top + MarkRect.Bottom) / 2}, Part);
  EXPECT_EQ(Part.Part, cpSeriesMarks) << "mark";
  EXPECT_EQ(Part.PointIndex, 10) << "mark";
  EXPECT_EQ(Part.ASeries, &Series) << "mark";
  const TRect AxisTitle = Chart.LeftAxis()->Title().LastRect;
  Chart.CalcClickedPart(
      {(AxisTitle.Left + AxisTitle.Right) / 2, (AxisTitle.Top + AxisTitle.Bottom) / 2}, Part);
  EXPECT_EQ(Part.Part, cpAxisTitle) << "axis title";
  EXPECT_EQ(Part.AAxis, Chart.LeftAxis()) << "axis title";
  Series.Marks().SetVisible(false);
  Chart.LeftAxis()->Title().SetCaption("");
  Host.Render();

  // The legend lists the points; item 3's text was drawn in its row.
  const TRect L = Chart.Legend().RectLegend();
  // Two pixels into row 3 of the legend gives the point index 3 and no series.
  Chart.CalcClickedPart({(L.Left + L.Right) / 2, Chart.Legend().Items()[3].Top() + 2}, Part);
  EXPECT_EQ(Part.Part, cpLegend) << "legend at its side";
  EXPECT_EQ(Part.PointIndex, 3) << "legend at its side";
  EXPECT_EQ(Part.ASeries, nullptr);
  // A click just below the legend's rectangle is not taken as the legend.
  Chart.CalcClickedPart({L.Left + 1, L.Bottom + 2}, Part);
  EXPECT_NE(Part.Part, cpLegend) << "below the legend";

  // Placed freely over point 2, the legend is found before the series.
  Chart.Legend().SetCustomPosition(true);
  Host.Render();
  const TPoint Point{Series.CalcXPos(2), Series.CalcYPos(2)};
  Chart.CalcClickedPart(Point, Part);
  ASSERT_EQ(Part.Part, cpSeriesPointer) << "before the legend moves there";
  // Placing the legend's corner 5 pixels left of and 3 pixels above point 2 puts the point inside
  // its first row.
  Chart.Legend().SetLeft(Point.X - 5);
  Chart.Legend().SetTop(Point.Y - 3);
  Host.Render();
  ASSERT_EQ(Series.CalcXPos(2), Point.X) << "a free legend takes no room";
  Chart.CalcClickedPart(Point, Part);
  EXPECT_EQ(Part.Part, cpLegend) << "free legend over a series";
  EXPECT_EQ(Part.PointIndex, 0) << "its first row";
  Chart.Legend().SetVisible(false);
  Host.Render();
  Chart.CalcClickedPart(Point, Part);
  EXPECT_EQ(Part.Part, cpSeriesPointer) << "a hidden legend is never clicked";

  Chart.CalcClickedPart({Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10}, Part);
  // With the only series inactive, a click in the plotting area reports no part.
  Series.SetActive(false);
  Chart.CalcClickedPart({Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10}, Part);
  EXPECT_EQ(Part.Part, cpNone) << "no active series";
}

// A series' own OnClick does not consume the press, so the zoom band still starts. An assigned
// OnClickSeries does consume it. OnClickBackground can hand the press back by clearing
// CancelMouse. The series handler runs on both presses over point 2, which gives the log its two
// "series 2" entries.
TEST_F(ChartZoom, ClickEventsConsumeThePressOrLetTheZoomStart) {
  const int PX = Series.CalcXPos(2), PY = Series.CalcYPos(2);
  QStringList Log;
  Series.OnClick = [&](TChartSeries&, int i, TMouseButton, TShiftState, int, int) {
    Log << QStringLiteral("series %1").arg(i);
  };
  Chart.MouseDown(TMouseButton::mbLeft, 0, PX, PY);
  EXPECT_TRUE(Chart.Zoom().Active()) << "a series click that does not consume lets the zoom start";
  Chart.CancelMouseDrag();
  EXPECT_FALSE(Chart.Zoom().Active());
  Chart.OnClickSeries = [&](TCustomChart&, TChartSeries&, int i, TMouseButton, TShiftState, int,
                            int) { Log << QStringLiteral("chart %1").arg(i); };
  Chart.MouseDown(TMouseButton::mbLeft, 0, PX, PY);
  EXPECT_FALSE(Chart.Zoom().Active()) << "an assigned chart event consumes";
  Chart.OnClickBackground = [&](TCustomChart& C, TMouseButton, TShiftState, int, int) {
    Log << "background";
    C.SetCancelMouse(false);
  };
  Chart.MouseDown(TMouseButton::mbLeft, 0, Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10);
  EXPECT_TRUE(Chart.Zoom().Active()) << "a handler clearing CancelMouse lets the zoom start";
  // Releasing at the press point leaves a zero-sized band, so no zoom results.
  Chart.MouseUp(TMouseButton::mbLeft, 0, Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10);
  EXPECT_EQ(Log, QStringList({"series 2", "series 2", "chart 2", "background"}));
  EXPECT_FALSE(Chart.Zoomed());
}

// A press on a check box toggles the series whether or not a handler consumes it. OnClickLegend
// starts with CancelMouse already set, and clearing it passes the press on to the background.
// Without check boxes nothing toggles, and the press reaches the background unless a handler
// consumes it. CancelMouse is clear again after each press.
TEST_F(ChartZoom, LegendClicksToggleCheckBoxesOrFallToTheBackground) {
  QStringList Log;
  Chart.OnClickBackground = [&](TCustomChart&, TMouseButton, TShiftState, int, int) {
    Log << "background";
  };
  TChartLegend& L = Chart.Legend();
  L.SetCheckBoxes(true); // one item: the series
  const auto PressItem = [&] {
    Host.Render();
    const TRect R = L.RectLegend();
    const TPoint P{(R.Left + R.Right) / 2, L.Items()[0].Top() + 2};
    Chart.MouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
    Chart.MouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
  };
  struct TCase {
    const char* Name;
    bool CheckBoxes;
    // 0: no OnClickLegend; 1: one that consumes; 2: one that clears CancelMouse.
    int Handler;
    bool Toggles;
    QStringList Log;
  };
  const TCase Cases[] = {
      {"check box, no handler", true, 0, true, {}},
      {"check box, consuming handler", true, 1, true, {"legend"}},
      {"check box, handler clearing CancelMouse", true, 2, true, {"legend", "background"}},
      {"no check boxes, no handler", false, 0, false, {"background"}},
      {"no check boxes, consuming handler", false, 1, false, {"legend"}},
  };
  for (const TCase& C : Cases) {
    // Reactivates the series, since a toggling case leaves it inactive.
    Series.SetActive(true);
    L.SetCheckBoxes(C.CheckBoxes);
    // Without check boxes, lsSeries keeps the single row as the series, so the same point still
    // hits it.
    L.SetLegendStyle(C.CheckBoxes ? TLegendStyle::lsAuto : TLegendStyle::lsSeries);
    Chart.OnClickLegend = nullptr;
    if (C.Handler)
      Chart.OnClickLegend = [&, Clear = C.Handler == 2](TCustomChart& Sender, TMouseButton,
                                                        TShiftState, int, int) {
        EXPECT_TRUE(Sender.CancelMouse()) << "starts as consumed";
        Log << "legend";
        if (Clear) Sender.SetCancelMouse(false);
      };
    Log.clear();
    PressItem();
    EXPECT_EQ(Log, C.Log) << C.Name;
    EXPECT_EQ(Series.Active(), !C.Toggles) << C.Name;
    EXPECT_FALSE(Chart.Zoom().Active()) << C.Name << ": a legend press never zooms";
    EXPECT_FALSE(Chart.CancelMouse()) << C.Name;
  }
}

// Tools receive input before the chart's own handling, in the order they were attached. A tool
// destroyed mid-dispatch is skipped. A consuming tool stops the rest, including click events, zoom
// and pan. Key events go to every tool even when one sets CancelMouse.
TEST_F(ChartZoom, ToolsSeeInputFirstInOrderAndMayConsumeIt) {
  QStringList Log;
  TInputTool A(Log, "A");
  // B lives on the heap so that A can destroy it during the dispatch through ToFree.
  auto B = std::make_unique<TInputTool>(Log, "B");
  TInputTool C(Log, "C");
  A.SetParentChart(&Chart);
  B->SetParentChart(&Chart);
  C.SetParentChart(&Chart);
  int Background = 0;
  Chart.OnClickBackground = [&](TCustomChart&, TMouseButton, TShiftState, int, int) {
    ++Background;
  };
  const int X = Chart.ChartRect.Left + 10, Y = Chart.ChartRect.Top + 10;
  A.ToFree = &B; // A frees B in the middle of the dispatch
  Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  EXPECT_EQ(Log, QStringList({"A mouse 0", "C mouse 0"}));
  EXPECT_EQ(Background, 1);
  A.ToFree = nullptr;
  Log.clear();
  A.CancelMouse = true;
  Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  Chart.MouseDown(TMouseButton::mbRight, 0, X, Y);
  EXPECT_EQ(Log, QStringList({"A mouse 0", "A mouse 0"})) << "stops at the consuming tool";
  EXPECT_EQ(Background, 1) << "no click events";
  EXPECT_FALSE(Chart.Zoom().Active());
  EXPECT_FALSE(Chart.Panning().Active());
  Log.clear();
  // The key is passed by reference; the log shows it reaching each tool unchanged as 65.
  int Key = 65;
  Chart.KeyDown(Key, 0);
  Chart.KeyPress(Key);
  EXPECT_EQ(Log, QStringList({"A key 0 65", "C key 0 65", "A key 2 65", "C key 2 65"}))
      << "keys do not stop";
}

// An event listener that sets CancelMouse on a press keeps the zoom band from starting.
TEST_F(ChartZoom, ListenerConsumingAPressStopsTheChart) {
  struct TCancelling : IKelEventListener {
    TCustomKelPanel* Panel;
    void HandleEvent(TKelEvent&) override { Panel->SetCancelMouse(true); }
  } Listener;
  Listener.Panel = &Chart;
  Chart.AddListener(&Listener);
  Chart.MouseDown(TMouseButton::mbLeft, 0, Chart.ChartRect.Left + 10, Chart.ChartRect.Top + 10);
  EXPECT_FALSE(Chart.Zoom().Active());
  // Removed before the local listener goes out of scope.
  Chart.RemoveListener(&Listener);
}

// Saved scales stay with the axis object rather than its place in the list. After the first custom
// axis is deleted, the one that moved up to index 0 gets back its own 700 to 800. Extra points at
// the deleted axis and is not touched again.
TEST_F(ChartZoom, SavedScalesFollowTheAxisAcrossCustomAxisChanges) {
  TChartAxis* Extra = Chart.Axes().CustomAxes().AddAxis();
  Extra->SetMinMax(500, 600);
  Chart.Axes().CustomAxes().AddAxis()->SetMinMax(700, 800);
  Chart.LeftAxis()->SetAutomatic(true);
  Host.Render();
  Chart.ZoomRect(TRect{100, 100, 300, 250});
  Chart.Axes().CustomAxes().Delete(0); // the second custom axis moves up the list
  TChartAxis* Remaining = Chart.Axes().CustomAxes().Axis(0);
  // Changes the range after the zoom so the undo has something to restore.
  Remaining->SetMinMax(1, 2);
  Chart.UndoZoom();
  ExpectRange(*Remaining, 700, 800, "its own saved range");
  EXPECT_TRUE(Chart.LeftAxis()->Automatic());
  ExpectRange(*Chart.BottomAxis(), 0, 100, "bottom");
}

// An active band is drawn in each paint. The first render's check shows a white outline with a
// clear inside by default, and a second render gives the same image, so the band appears once. A
// solid brush fills the band.
TEST_F(ChartZoom, BandInvertsAndDrawingTwiceRestores) {
  Chart.Zoom().X0 = 100;
  Chart.Zoom().Y0 = 100;
  Chart.Zoom().X1 = 300;
  Chart.Zoom().Y1 = 250;
  Chart.Zoom().SetActive(true);
  const QImage WithBand = Host.Render().copy();
  const TColor Back = ColorToRGB(Chart.BackColor());
  // Pixel (200, 100) lies on the band's top edge, which runs from x 100 to 300, and (200, 150)
  // lies inside it.
  EXPECT_EQ(TDeviceContext::FromQRgb(WithBand.pixel(200, 100)), clWhite) << "white outline";
  EXPECT_EQ(TDeviceContext::FromQRgb(WithBand.pixel(200, 150)), Back) << "clear inside";
  const QImage Again = Host.Render().copy();
  EXPECT_EQ(Again, WithBand) << "a repaint shows the band once, from a clean buffer";
  Chart.Zoom().SetActive(false);
  const QImage Without = Host.Render().copy();
  EXPECT_NE(TDeviceContext::FromQRgb(Without.pixel(200, 100)), clWhite);
  Chart.Zoom().SetActive(true);
  Chart.Zoom().Brush()->SetStyle(TBrushStyle::bsSolid);
  Chart.Zoom().Brush()->SetColor(clRed);
  const QImage Filled = Host.Render().copy();
  EXPECT_NE(Filled.pixel(200, 150), Without.pixel(200, 150)) << "a solid brush fills";
}

// DrawZoomRectangle draws straight onto the control surface, and drawing the same band a second
// time returns every pixel to the image before it. This holds for the outline-only, solid and
// hatched brushes.
TEST_F(ChartZoom, DrawingTheBandTwiceRestoresEveryPixel) {
  TKelZoom& Z = Chart.Zoom();
  Z.X0 = 100;
  Z.Y0 = 100;
  Z.X1 = 300;
  Z.Y1 = 250;
  struct TCase {
    const char* Name;
    TBrushStyle Style;
    TColor Color;
  };
  const TCase Cases[] = {{"outline only", TBrushStyle::bsClear, clWhite},
                         {"solid fill", TBrushStyle::bsSolid, clRed},
                         {"hatched fill", TBrushStyle::bsDiagCross, clNavy}};
  for (const TCase& C : Cases) {
    Z.Brush()->SetStyle(C.Style);
    Z.Brush()->SetColor(C.Color);
    const QImage Before = Host.Render().copy();
    Chart.DrawZoomRectangle();
    // Flush moves the drawing onto the host image that the comparisons read.
    Host.ControlSurface()->Flush();
    const QImage Once = Host.Image().copy();
    EXPECT_NE(Once, Before) << C.Name << ": the band shows";
    // Pixel (100, 180) lies on the left edge, between y 100 and 250.
    EXPECT_NE(Once.pixel(100, 180), Before.pixel(100, 180)) << C.Name << ": left edge";
    Chart.DrawZoomRectangle();
    Host.ControlSurface()->Flush();
    EXPECT_EQ(Host.Image(), Before) << C.Name << ": the second drawing erases it";
  }
}
