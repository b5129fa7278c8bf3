// The series-bound tools of the core set: the picture over a series' extent, the
// clip to a series' axes, the growing animation and point dragging.
#include "ToolTestSupport.h"
#include "canvas/RecordingCanvas.h"
#include "support/TestSupport.h"
#include "tools/ChartImageTool.h"
#include "tools/ClipSeriesTool.h"
#include "tools/DragPointTool.h"
#include "tools/SeriesAnimationTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Adds two helpers to the shared tool fixture: one makes tools already bound to the fixture's
// Series, and one swaps in a canvas that records paint calls instead of drawing them.
class SeriesTools : public ToolChart {
protected:
  // A tool of class T on the fixture's series.
  template <class T> T& AddSeriesTool() {
    auto& Tool = AddTool<T>();
    // The series is set after AddTool has put the tool on the chart, so every tool made here
    // starts bound to the fixture's own Series.
    Tool.SetSeries(&Series);
    return Tool;
  }
  // A recording canvas in place of the screen's, painted once.
  TRecordingCanvas& Record() {
    auto Owned = std::make_unique<TRecordingCanvas>();
    TRecordingCanvas& Rec = *Owned;
    // The chart takes ownership of the canvas, so the returned reference stays usable only while
    // the chart keeps this canvas.
    Chart.SetCanvas(std::move(Owned));
    // Invalidate before Render forces a full paint, so Rec already holds one frame's calls when it
    // is returned.
    Chart.Invalidate();
    Host.Render();
    return Rec;
  }
};

// Counts the chart's data notices while it lives.
class TSeriesNotices : public IKelEventListener {
public:
  // Registers on construction and unregisters on destruction, so only notices sent while the
  // object is in scope are counted.
  explicit TSeriesNotices(TCustomAxisPanel& Chart) : FChart(Chart) { Chart.AddListener(this); }
  ~TSeriesNotices() override { FChart.RemoveListener(this); }
  void HandleEvent(TKelEvent& Event) override {
    // The cast filters out every event that is not a series event; of those, only data-changed
    // notices are kept.
    const auto* Notice = dynamic_cast<TKelSeriesEvent*>(&Event);
    if (Notice && Notice->Event == TChartSeriesEvent::seDataChanged)
      DataChanged.push_back(Notice->Series);
  }
  // One entry per notice, in order and with repeats kept, so a single change must leave exactly
  // one entry.
  std::vector<TChartSeries*> DataChanged;

private:
  TCustomAxisPanel& FChart;
};

// A 40 by 20 picture of 5-pixel squares in two colours: for x = 7, y = 2 the sum 1 + 0 is odd, so
// that pixel takes the first colour.
QImage Checkerboard() {
  QImage Image(40, 20, QImage::Format_RGB32);
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      Image.setPixel(x, y, ((x / 5 + y / 5) % 2) ? 0xFF2040C0 : 0xFFE0C020);
  return Image;
}

TEST_F(SeriesTools, ImageSpansTheSeriesExtentThroughItsAxesAndFollowsScrolling) {
  auto& Image = AddSeriesTool<TChartImageTool>();
  Image.Picture()->SetGraphic(Checkerboard());
  TRecordingCanvas& Rec = Record();
  const TChartAxis& B = *Chart.BottomAxis();
  const TChartAxis& L = *Chart.LeftAxis();
  // The series: X 0..10, Y 0..2.
  struct TCase {
    const char* Name;
    double XMin, XMax, YMin, YMax;
    double ShownX0, ShownX1, ShownY0, ShownY1; // the values at the drawn rectangle's edges
  };
  const TCase Cases[] = {
      {"whole", 0, 10, 0, 10, 0, 10, 2, 0},
      {"scrolled right", 5, 15, 0, 10, 5, 10, 2, 0},
      {"zoomed in", 2, 4, 0.5, 1.5, 2, 4, 1.5, 0.5},
  };
  // Each case rescales both axes and repaints into a cleared recording, so only that paint's calls
  // are checked.
  for (const TCase& C : Cases) {
    Chart.BottomAxis()->SetMinMax(C.XMin, C.XMax);
    Chart.LeftAxis()->SetMinMax(C.YMin, C.YMax);
    Rec.Clear();
    Chart.Invalidate();
    Host.Render();
    // PictureRect is the series' full extent in pixels, X 0..10 and Y 0..2, even where it runs
    // past the axes; with the bottom axis at 5..15 its left edge lies left of the axis.
    const TRect Whole = Image.PictureRect();
    EXPECT_NEAR(Whole.Left, PixelOf(B, 0), 0.5) << C.Name;
    EXPECT_NEAR(Whole.Right, PixelOf(B, 10), 0.5) << C.Name;
    EXPECT_NEAR(Whole.Top, PixelOf(L, 2), 0.5) << C.Name;
    EXPECT_NEAR(Whole.Bottom, PixelOf(L, 0), 0.5) << C.Name;
    const auto Drawn = Rec.CallsOf(QStringLiteral("StretchDraw"));
    // Exactly one stretched draw per paint; the picture is not drawn in pieces.
    ASSERT_EQ(Drawn.size(), 1u) << C.Name;
    const TPointArray& P = Drawn[0].Points;
    // The drawn rectangle is the visible part only: scrolled to 5..15, X starts at 5 and stops at
    // the series' end, 10.
    EXPECT_NEAR(P[0].X, PixelOf(B, C.ShownX0), 0.5) << C.Name;
    EXPECT_NEAR(P[1].X, PixelOf(B, C.ShownX1), 0.5) << C.Name;
    // The first point is the top edge, so it carries the larger Y value: 2 for the whole series,
    // 1.5 when zoomed in.
    EXPECT_NEAR(P[0].Y, PixelOf(L, C.ShownY0), 0.5) << C.Name;
    EXPECT_NEAR(P[1].Y, PixelOf(L, C.ShownY1), 0.5) << C.Name;
  }
  // Zoomed a billion times: only the shown piece is scaled.
  Chart.BottomAxis()->SetMinMax(3, 3 + 1e-9);
  Rec.Clear();
  Chart.Invalidate();
  Host.Render();
  const auto Drawn = Rec.CallsOf(QStringLiteral("StretchDraw"));
  ASSERT_EQ(Drawn.size(), 1u);
  // A bottom axis 1e-9 wide against a series 10 wide would make the whole picture about 1e10 axis
  // widths across; the drawn piece must still be no wider than the axis' pixel span.
  EXPECT_LE(Drawn[0].Points[1].X - Drawn[0].Points[0].X, B.IEndPos - B.IStartPos);
}

TEST_F(SeriesTools, ImageIsDrawnBehindTheSeries) {
  auto& Image = AddSeriesTool<TChartImageTool>();
  Image.Picture()->SetGraphic(Checkerboard());
  TRecordingCanvas& Rec = Record();
  // Both start at Calls.size(), meaning "not found", so std::min keeps the first index of each
  // kind.
  size_t Picture = Rec.Calls.size(), FirstSeries = Rec.Calls.size();
  for (size_t i = 0; i < Rec.Calls.size(); ++i) {
    if (Rec.Calls[i].Op == u"StretchDraw") Picture = std::min(Picture, i);
    if (Rec.Calls[i].Elements.contains(QStringLiteral("Series")))
      FirstSeries = std::min(FirstSeries, i);
  }
  // Without a series call the order check below would compare against the sentinel and pass
  // vacuously.
  ASSERT_LT(FirstSeries, Rec.Calls.size());
  EXPECT_LT(Picture, FirstSeries);
  // Without a series, or without a picture, nothing.
  for (const bool WithSeries : {false, true}) {
    // First pass: no series but a picture; second pass: the series is back but the picture is
    // cleared. Neither may draw.
    Image.SetSeries(WithSeries ? &Series : nullptr);
    if (WithSeries) Image.Picture()->Clear();
    Rec.Clear();
    Chart.Invalidate();
    Host.Render();
    EXPECT_TRUE(Rec.CallsOf(QStringLiteral("StretchDraw")).empty()) << WithSeries;
  }
}

// Pixels of Color outside R.
int PixelsOutside(const QImage& Image, const TRect& R, TColor Color) {
  // R's edges count as inside: a pixel counts only when strictly left, right, above or below R.
  int Count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((x < R.Left || x > R.Right || y < R.Top || y > R.Bottom) &&
          PixelColor(Image, x, y) == Color)
        ++Count;
  return Count;
}

TEST_F(SeriesTools, ClipKeepsTheSeriesInsideItsAxesAndReleasesTheClip) {
  // The left axis takes the lower half of the chart and shows 0..1: the points at
  // 2 lie above its span, inside the chart rectangle.
  Chart.LeftAxis()->SetStartPosition(50);
  Chart.LeftAxis()->SetMinMax(0, 1);
  Series.SetSeriesColor(clRed);
  Series.Pen().SetWidth(3);
  Host.Render();
  // The axes' rectangle: the bottom axis gives the horizontal span and the left axis, starting
  // halfway down, the vertical one.
  const TRect Axes = MakeRect(Chart.BottomAxis()->IStartPos, Chart.LeftAxis()->IStartPos,
                              Chart.BottomAxis()->IEndPos, Chart.LeftAxis()->IEndPos);
  const int Unclipped = PixelsOutside(FreshPaint(), Axes, clRed);
  // Baseline without the tool, so the zero below shows the clip at work and not a series that
  // happens to stay inside.
  EXPECT_GT(Unclipped, 20) << "the chart alone lets the series leave its axes";
  auto& Clip = AddSeriesTool<TClipSeriesTool>();
  const QImage Clipped = FreshPaint();
  Clipped.save(TestOutputPath(QStringLiteral("tools-clipseries.png")));
  // Once the tool is added, no red pixel lies outside the axes' rectangle.
  EXPECT_EQ(PixelsOutside(Clipped, Axes, clRed), 0);
  // Every clip set is released, whatever stops the tool.
  TRecordingCanvas& Rec = Record();
  // Each call whose name starts with Clip opens one, each UnClipRectangle closes one; zero means
  // every clip was released.
  const auto Balance = [&] {
    int Open = 0;
    for (const TCanvasCall& Call : Rec.Calls)
      Open += Call.Op.startsWith(u"Clip") ? 1 : Call.Op == u"UnClipRectangle" ? -1 : 0;
    return Open;
  };
  // Counts clip calls whose first point is R's top-left corner, which picks out the clip to the
  // axes' rectangle.
  const auto ClipsOf = [&](const TRect& R) {
    int Count = 0;
    for (const TCanvasCall& Call : Rec.Calls)
      Count += Call.Op.startsWith(u"Clip") && !Call.Points.empty() &&
               Call.Points.front() == TPoint{R.Left, R.Top};
    return Count;
  };
  EXPECT_EQ(Balance(), 0);
  EXPECT_EQ(ClipsOf(Axes), 1);
  Clip.SetActive(false);
  Rec.Clear();
  Chart.Invalidate();
  Host.Render();
  EXPECT_EQ(ClipsOf(Axes), 0) << "an inactive tool clips nothing";
  // Switched back on before freeing, so the missing clip below comes from the freeing and not from
  // the tool being inactive.
  Clip.SetActive(true);
  delete &Clip;
  Rec.Clear();
  Chart.Invalidate();
  Host.Render();
  EXPECT_EQ(ClipsOf(Axes), 0) << "a freed tool has left the series' notices";
  EXPECT_EQ(Balance(), 0);
}

TEST_F(SeriesTools, AnimationGrowsFromTheStartValueAndPutsTheValuesBackExactly) {
  // Values that a step's arithmetic would not give back exactly.
  const std::vector<double> Original = {0.1, 1.0 / 3, 2.7, 7.7};
  Series.Clear();
  for (int i = 0; i < 4; ++i)
    Series.AddXY(i, Original[size_t(i)]);
  auto& Animation = AddSeriesTool<TSeriesAnimationTool>();
  // With start 1 and 4 steps, step k shows 1 + (v - 1) * k / 4: for v = 7.7 and k = 3 that is 1 +
  // 6.7 * 0.75 = 6.025.
  Animation.SetStartValue(1);
  Animation.SetSteps(4);
  int Stops = 0;
  Animation.OnStop = [&](TSeriesAnimationTool&) { ++Stops; };
  // Execute starts one timer and shows step 0, where every value equals the start value.
  Animation.Execute();
  ASSERT_TRUE(Animation.Running());
  EXPECT_EQ(Host.RunningTimers(), 1);
  // By hand: 1 + (v - 1) * k / 4.
  const double Expected[4][4] = {
      {1, 1, 1, 1},
      {0.775, 5.0 / 6, 1.425, 2.675},
      {0.55, 2.0 / 3, 1.85, 4.35},
      {0.325, 0.5, 2.275, 6.025},
  };
  for (int Step = 0; Step < 4; ++Step) {
    // Step() reports the step shown before each tick; four ticks carry the animation past its last
    // step.
    EXPECT_EQ(Animation.Step(), Step);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(Series.YValues().Value(i), Expected[Step][i], 1e-12) << Step << " " << i;
    Host.AdvanceTimers(TSeriesAnimationTool::TickInterval);
  }
  EXPECT_FALSE(Animation.Running());
  EXPECT_EQ(Host.RunningTimers(), 0);
  EXPECT_EQ(Stops, 1);
  // Exact equality: after the last step the values are the stored originals, not recomputed, since
  // 0.1 and 1/3 would not survive the arithmetic.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Series.YValues().Value(i), Original[size_t(i)]) << i;

  // Every way of ending halfway puts the values back.
  const struct {
    const char* Name;
    std::function<void(TSeriesAnimationTool&)> End;
  } Ends[] = {
      {"Stop", [](TSeriesAnimationTool& A) { A.Stop(); }},
      {"switched off", [](TSeriesAnimationTool& A) { A.SetActive(false); }},
      {"moved away", [](TSeriesAnimationTool& A) { A.SetParentChart(nullptr); }},
      {"freed", [](TSeriesAnimationTool& A) { delete &A; }},
  };
  for (const auto& E : Ends) {
    // A fresh tool with default settings, three ticks into its run.
    auto& Halfway = AddSeriesTool<TSeriesAnimationTool>();
    Halfway.Execute();
    Host.AdvanceTimers(3 * TSeriesAnimationTool::TickInterval);
    // Guards the restore check below: had the value not moved yet, that check would prove nothing.
    ASSERT_NE(Series.YValues().Value(3), Original[3]) << E.Name;
    E.End(Halfway);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Series.YValues().Value(i), Original[size_t(i)]) << E.Name << " " << i;
    EXPECT_EQ(Host.RunningTimers(), 0) << E.Name;
    // The freed case already deleted the tool inside End.
    if (std::string(E.Name) != "freed") delete &Halfway;
  }
}

TEST_F(SeriesTools, AnimationSurvivesItsSeriesChangingOrGoing) {
  auto& Animation = AddSeriesTool<TSeriesAnimationTool>();
  Animation.SetSteps(10);
  Animation.Execute();
  Host.AdvanceTimers(TSeriesAnimationTool::TickInterval);
  // A point added meanwhile: the stored values no longer match; those they cover
  // come back and the animation stops.
  Series.AddXY(11, 9);
  Host.AdvanceTimers(TSeriesAnimationTool::TickInterval);
  EXPECT_FALSE(Animation.Running());
  // The fixture's eleven values, checked here as i % 3 for point i, are back; the new point keeps
  // 9.
  for (int i = 0; i <= 10; ++i)
    EXPECT_EQ(Series.YValues().Value(i), i % 3) << i;
  EXPECT_EQ(Series.YValues().Value(11), 9);

  auto Gone = std::make_unique<TLineSeries>();
  Chart.AddSeries(Gone.get());
  Gone->AddXY(0, 4);
  Animation.SetSeries(Gone.get());
  Animation.Execute();
  // The series is destroyed while the tool still points to it; the ticks that follow must stop the
  // animation and leave no timer.
  Gone.reset();
  Host.AdvanceTimers(5 * TSeriesAnimationTool::TickInterval);
  EXPECT_FALSE(Animation.Running());
  EXPECT_EQ(Host.RunningTimers(), 0);

  // A window without timers shows the values at once.
  TChart Lone;
  TLineSeries LoneSeries;
  Lone.AddSeries(&LoneSeries);
  LoneSeries.AddXY(0, 5);
  TSeriesAnimationTool Untimed;
  Untimed.SetParentChart(&Lone);
  Untimed.SetSeries(&LoneSeries);
  Untimed.Execute();
  EXPECT_FALSE(Untimed.Running());
  EXPECT_EQ(LoneSeries.YValues().Value(0), 5);
}

TEST_F(SeriesTools, DragPointMovesTheHeldPointByStyle) {
  const TChartAxis& B = *Chart.BottomAxis();
  const TChartAxis& L = *Chart.LeftAxis();
  struct TCase {
    TDragPointStyle Style;
    bool MovesX, MovesY;
  };
  const TCase Cases[] = {{TDragPointStyle::dsX, true, false},
                         {TDragPointStyle::dsY, false, true},
                         {TDragPointStyle::dsBoth, true, true}};
  for (const TCase& C : Cases) {
    // Point 4 is put back at (4, 1) each pass, since the previous pass moved it.
    Series.XValues().SetValue(4, 4);
    Series.YValues().SetValue(4, 1);
    auto& Drag = AddSeriesTool<TDragPointTool>();
    Drag.SetDragStyle(C.Style);
    int Dragged = -1;
    Drag.OnDragPoint = [&](TDragPointTool&, int Index) { Dragged = Index; };
    Host.Render();
    const int X = Series.CalcXPos(4), Y = Series.CalcYPos(4);
    Chart.MouseMove(0, X, Y);
    // Hovering over the point shows the cursor for the style: a horizontal split for X, a vertical
    // one for Y, all directions for both.
    EXPECT_EQ(Host.Cursor(), C.Style == TDragPointStyle::dsX   ? crHSplit
                             : C.Style == TDragPointStyle::dsY ? crVSplit
                                                               : crSizeAll);
    Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
    EXPECT_EQ(Drag.HeldIndex(), 4);
    // Made after the press, so only notices sent by the drag move are counted.
    TSeriesNotices Notices(Chart);
    Chart.MouseMove(0, X + 30, Y - 20);
    // The tool took the press, so the chart's zoom never started.
    EXPECT_FALSE(Chart.Zoom().Active());
    EXPECT_EQ(Dragged, 4);
    EXPECT_EQ(Notices.DataChanged, std::vector<TChartSeries*>{&Series}) << "the chart hears of it";
    // The moved coordinate takes the value under the new pixel; the other one keeps its old value.
    EXPECT_NEAR(Series.XValues().Value(4), C.MovesX ? ValueAt(B, X + 30) : 4, 1e-9);
    EXPECT_NEAR(Series.YValues().Value(4), C.MovesY ? ValueAt(L, Y - 20) : 1, 1e-9);
    Chart.MouseUp(TMouseButton::mbLeft, 0, X + 30, Y - 20);
    EXPECT_EQ(Drag.Held(), nullptr);
    // Freed so that the next pass's tool is the only drag tool on the chart.
    delete &Drag;
  }
  // Dragged past its neighbours, a point of the ordered X list stops at theirs; of
  // an unordered list it goes on.
  for (const bool Ordered : {true, false}) {
    Series.XValues().SetValue(4, 4);
    Series.XValues().SetOrder(Ordered ? TChartListOrder::loAscending : TChartListOrder::loNone);
    auto& Tool = AddSeriesTool<TDragPointTool>();
    Tool.SetDragStyle(TDragPointStyle::dsX);
    // 6.5 lies past the neighbouring point at 5, so an ordered list has to stop the drag there.
    const int X = Series.CalcXPos(4), Y = Series.CalcYPos(4), To = int(PixelOf(B, 6.5));
    // The fixture's Drag presses at the first point, moves to the second and releases.
    Drag(X, Y, To, Y);
    EXPECT_NEAR(Series.XValues().Value(4), Ordered ? 5 : ValueAt(B, To), 1e-9) << Ordered;
    delete &Tool;
  }
  // The unordered pass moved point 4 to 6.5; it goes back to 4 for the last check.
  Series.XValues().SetValue(4, 4);
  // A press beside every point holds nothing and leaves the zoom its press.
  auto& Drag = AddSeriesTool<TDragPointTool>();
  Host.Render();
  const TRect R = Chart.ChartRect;
  // A press near the chart rectangle's corner, away from every point.
  Chart.MouseDown(TMouseButton::mbLeft, 0, R.Left + 5, R.Top + 5);
  EXPECT_EQ(Drag.Held(), nullptr);
  EXPECT_TRUE(Chart.Zoom().Active());
}

} // namespace
