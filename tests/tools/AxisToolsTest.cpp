// Axis-bound tools of the core set: bands between grid lines and scrolling an axis
// by dragging it.
#include "ToolTestSupport.h"
#include "canvas/RecordingCanvas.h"
#include "tools/AxisScrollTool.h"
#include "tools/GridBandTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

// The fixture alone supplies the chart, host and helpers used below.
class AxisTools : public ToolChart {};

// In the second case the labels fall at 2, 4, 6 and 8. The partial pieces 1..2 and 8..9 are Band2,
// and the full intervals alternate from Band1 at 2..4.
TEST_F(AxisTools, GridBandsAlternateBetweenTheLabels) {
  struct TCase {
    const char* Name;
    bool Vertical;
    double Min, Max, Increment;
    // Each band: the values at its ends and whether it is Band1.
    std::vector<std::tuple<double, double, bool>> Bands;
  };
  const TCase Cases[] = {
      {"labels at both ends",
       false,
       0,
       10,
       2,
       {{0, 2, true}, {2, 4, false}, {4, 6, true}, {6, 8, false}, {8, 10, true}}},
      {"a partial interval at each end",
       false,
       1,
       9,
       2,
       {{1, 2, false}, {2, 4, true}, {4, 6, false}, {6, 8, true}, {8, 9, false}}},
      {"vertical", true, 0, 10, 5, {{0, 5, true}, {5, 10, false}}},
  };
  // A single tool is reused for all the cases; each case moves it to that case's axis.
  auto& Band = AddTool<TGridBandTool>(Chart.BottomAxis());
  for (const TCase& C : Cases) {
    TChartAxis& A = C.Vertical ? *Chart.LeftAxis() : *Chart.BottomAxis();
    Band.SetAxis(&A);
    A.SetMinMax(C.Min, C.Max);
    A.SetIncrement(C.Increment);
    // Rendering places the axis in pixels before the bands are read.
    Host.Render();
    const auto Got = Band.Bands();
    ASSERT_EQ(Got.size(), C.Bands.size()) << C.Name;
    for (size_t i = 0; i < Got.size(); ++i) {
      const auto [From, To, First] = C.Bands[i];
      const TRect& R = Got[i].Rect;
      // Values grow upward on the vertical axis, so a band's lower value sits at its Bottom pixel.
      const int Lo = C.Vertical ? R.Bottom : R.Left, Hi = C.Vertical ? R.Top : R.Right;
      // Half a pixel allows for rounding the value's position to a whole pixel.
      EXPECT_NEAR(Lo, PixelOf(A, From), 0.5) << C.Name << " " << i;
      EXPECT_NEAR(Hi, PixelOf(A, To), 0.5) << C.Name << " " << i;
      EXPECT_EQ(Got[i].First, First) << C.Name << " " << i;
      // Across the whole chart rectangle.
      const TRect& CR = Chart.ChartRect;
      // Across the axis, each band covers the chart rectangle edge to edge.
      EXPECT_EQ(C.Vertical ? R.Left : R.Top, C.Vertical ? CR.Left : CR.Top) << C.Name;
      EXPECT_EQ(C.Vertical ? R.Right : R.Bottom, C.Vertical ? CR.Right : CR.Bottom) << C.Name;
    }
  }
}

TEST_F(AxisTools, GridBandsLieBehindTheGridAndTheSeries) {
  auto& Band = AddTool<TGridBandTool>(Chart.BottomAxis());
  Chart.BottomAxis()->SetIncrement(2);
  Band.Band1().SetColor(0x123456);
  auto Owned = std::make_unique<TRecordingCanvas>();
  TRecordingCanvas& Rec = *Owned;
  // The chart now owns the canvas; Rec still refers to that same object.
  Chart.SetCanvas(std::move(Owned));
  for (const bool AxisBehind : {true, false}) {
    Chart.SetAxisBehind(AxisBehind);
    Rec.Clear();
    Chart.Invalidate();
    Host.Render();
    std::vector<size_t> Fills;
    // Both indexes start past the last call, so std::min finds the first call tagged with each
    // element.
    size_t Axes = Rec.Calls.size(), Series = Rec.Calls.size();
    for (size_t i = 0; i < Rec.Calls.size(); ++i) {
      const TCanvasCall& Call = Rec.Calls[i];
      if ((Call.Op == u"Rectangle" || Call.Op == u"Polygon") && Call.BrushColor == 0x123456)
        Fills.push_back(i);
      if (Call.Elements.contains(QStringLiteral("Axes"))) Axes = std::min(Axes, i);
      if (Call.Elements.contains(QStringLiteral("Series"))) Series = std::min(Series, i);
    }
    // Band1 on 0..2, 4..6, 8..10; Band2 has no colour and is left out.
    ASSERT_EQ(Fills.size(), 3u) << AxisBehind;
    // In both modes the bands come before the series. Only with the axis behind must they also
    // come before the axes.
    EXPECT_LT(Fills.back(), Series) << AxisBehind;
    if (AxisBehind) EXPECT_LT(Fills.back(), Axes) << "the grid stays visible";
  }
}

TEST_F(AxisTools, AxisScrollKeepsTheValueUnderTheMouse) {
  struct TCase {
    const char* Name;
    bool Vertical, Inverted, Veto;
    int Move;
  };
  const TCase Cases[] = {
      {"bottom, left", false, false, false, -40}, {"bottom, right", false, false, false, 25},
      {"left, up", true, false, false, -30},      {"inverted", false, true, false, -40},
      {"vetoed", false, false, true, -40},
  };
  for (const TCase& C : Cases) {
    TChartAxis& A = C.Vertical ? *Chart.LeftAxis() : *Chart.BottomAxis();
    A.SetMinMax(0, 10);
    auto& Scroll = AddTool<TAxisScrollTool>(&A);
    Scroll.SetScrollInverted(C.Inverted);
    int Scrolls = 0;
    Chart.OnScroll = [&](TCustomKelPanel&) { ++Scrolls; };
    Chart.OnAllowScroll = [&](TChartAxis&, double&, double&, bool& Allow) { Allow = !C.Veto; };
    // The press lands at the middle of the axis, two pixels outside the plot: left of a vertical
    // axis, below a horizontal one.
    const int Mid = (A.IStartPos + A.IEndPos) / 2;
    const TPoint At = C.Vertical ? TPoint{A.PosAxis - 2, Mid} : TPoint{Mid, A.PosAxis + 2};
    const TPoint To = C.Vertical ? TPoint{At.X, At.Y + C.Move} : TPoint{At.X + C.Move, At.Y};
    // The expected shift is the value at the press minus the value at the release. For example,
    // dragging the bottom axis 40 pixels left raises both ends by the value span of 40 pixels, so
    // the value under the mouse stays under it.
    double Delta = ValueAt(A, C.Vertical ? At.Y : At.X) - ValueAt(A, C.Vertical ? To.Y : To.X);
    if (C.Inverted) Delta = -Delta;
    if (C.Veto) Delta = 0;
    Chart.MouseDown(TMouseButton::mbLeft, 0, At.X, At.Y);
    EXPECT_TRUE(Scroll.Dragging()) << C.Name;
    Chart.MouseMove(0, To.X, To.Y);
    Chart.MouseUp(TMouseButton::mbLeft, 0, To.X, To.Y);
    // The axis tool took the drag, so no zoom rectangle was started.
    EXPECT_FALSE(Chart.Zoom().Active()) << C.Name;
    EXPECT_NEAR(A.Minimum(), Delta, 1e-9) << C.Name;
    EXPECT_NEAR(A.Maximum(), 10 + Delta, 1e-9) << C.Name;
    EXPECT_EQ(Scrolls, C.Veto ? 0 : 1) << C.Name;
    // Deleting the tool keeps it from taking the next case's press.
    delete &Scroll;
  }
  // A press away from the axis is the zoom's.
  auto& Scroll = AddTool<TAxisScrollTool>(Chart.BottomAxis());
  const TRect R = Chart.ChartRect;
  // This point is five pixels inside the top-left of the chart rectangle, far from the bottom
  // axis.
  Chart.MouseDown(TMouseButton::mbLeft, 0, R.Left + 5, R.Top + 5);
  EXPECT_FALSE(Scroll.Dragging());
  EXPECT_TRUE(Chart.Zoom().Active());
}

} // namespace
