// Colour lines and colour bands: limits, dragging, rectangles and paint stages.
#include "ToolTestSupport.h"
#include "canvas/RecordingCanvas.h"
#include "tools/ColorLineTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

class ColorTools : public ToolChart {};

// Runs the same drag twice, with NoLimitDrag off and then on. Each pass adds a fresh line at value
// 5 and frees it at the end, so the passes do not share a line.
TEST_F(ColorTools, ColorLineDragStopsAtTheAxisLimitUnlessNoLimitDrag) {
  for (const bool NoLimit : {false, true}) {
    auto& Line = AddTool<TColorLineTool>(Chart.BottomAxis());
    Line.SetNoLimitDrag(NoLimit);
    Line.SetValue(5);
    Host.Render();
    const TChartAxis& B = *Chart.BottomAxis();
    const int X = Line.LinePosition();
    // LinePosition is a whole pixel, so it may lie up to half a pixel from the axis' exact pixel
    // for 5.
    EXPECT_NEAR(X, PixelOf(B, 5), 0.5);
    // Dragged 60 pixels past the axis' right end.
    Drag(X + 2, (Chart.ChartRect.Top + Chart.ChartRect.Bottom) / 2, B.IEndPos + 60,
         Chart.ChartRect.Top + 5);
    // The press lands 2 pixels beside the line, so the line tool takes it and the chart's zoom
    // never starts.
    EXPECT_FALSE(Chart.Zoom().Active());
    // Without NoLimitDrag the value stops at the one under the axis' end pixel IEndPos. With it,
    // the value is the one 60 pixels past that end.
    const double Expected = NoLimit ? ValueAt(B, B.IEndPos + 60) : ValueAt(B, B.IEndPos);
    EXPECT_NEAR(Line.Value(), Expected, 1e-9) << "NoLimitDrag " << NoLimit;
    // Any drag leaves the line in the clCustom style, whichever limit rule applied.
    EXPECT_EQ(Line.Style(), TColorLineStyle::clCustom);
    delete &Line;
  }
}

// Checks the feedback drawn while dragging. The old line's row goes back to what lay under it, the
// new row shows the line, and rows away from both stay as they were.
TEST_F(ColorTools, ColorLineXorDragRestoresThePixelsUnderTheOldLine) {
  auto& Line = AddTool<TColorLineTool>(Chart.LeftAxis());
  Line.Pen().SetColor(clBlue);
  Line.SetValue(4);
  // copy() keeps this picture even when the host later draws into its image again.
  const QImage Before = Host.Render().copy();
  const int Y = Line.LinePosition();
  const int X = (Chart.ChartRect.Left + Chart.ChartRect.Right) / 2;
  // The press is on the line's row and the move goes 40 pixels up. There is no release yet, so the
  // line is still being dragged when the pictures are compared.
  Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  Chart.MouseMove(0, X, Y - 40);

  ASSERT_TRUE(Line.Dragging());
  EXPECT_NEAR(Line.Value(), ValueAt(*Chart.LeftAxis(), Y - 40), 1e-9);
  // The host must have received at least two feedback drawings during this drag.
  EXPECT_GE(Host.Feedbacks(), 2);
  const QImage During = Host.Image().copy();
  // Samples every 7th pixel of the row 10 pixels below the old line, which neither line touches;
  // none may have changed.
  for (int x = Chart.ChartRect.Left + 1; x < Chart.ChartRect.Right; x += 7)
    EXPECT_EQ(During.pixel(x, Y + 10), Before.pixel(x, Y + 10));
  // The picture without any line: what lay under the old line.
  Line.SetActive(false);
  // FreshPaint paints the whole chart anew; with the line inactive it shows only what lies under
  // any line.
  const QImage Bare = FreshPaint();
  Line.SetActive(true);
  int Moved = 0;
  // Every pixel of the old row must equal the bare picture, so erasing the old line left no trace
  // of it.
  for (int x = Chart.ChartRect.Left + 1; x < Chart.ChartRect.Right; ++x) {
    EXPECT_EQ(During.pixel(x, Y), Bare.pixel(x, Y)) << "x " << x;
    // Counts the pixels of the new row that differ from the bare picture; a drawn line makes at
    // least one.
    Moved += During.pixel(x, Y - 40) != Bare.pixel(x, Y - 40);
  }
  EXPECT_GT(Moved, 0);
  // Releasing at the same point keeps the value the move gave.
  Chart.MouseUp(TMouseButton::mbLeft, 0, X, Y - 40);
  EXPECT_NEAR(Line.Value(), ValueAt(*Chart.LeftAxis(), Y - 40), 1e-9);
}

// Checks the band's pixel rectangle for ordered, swapped, inverted and clipped value pairs. The
// expected edges show a bottom axis whose maximum is 10.
TEST_F(ColorTools, BandRectangles) {
  auto& Band = AddTool<TColorBandTool>(Chart.BottomAxis());
  const TChartAxis& B = *Chart.BottomAxis();
  const TRect R = Chart.ChartRect;
  struct TCase {
    const char* Name;
    double Start, End;
    bool Inverted;
    bool Empty;
    double From, To; // values at the band's left and right
  };
  // Swapped values give the same band as ordered ones. On an inverted axis the larger value sits
  // at the left. "Past the maximum" clips 30 to 10, and bands wholly outside the axis have no
  // width.
  const TCase Cases[] = {
      {"ordered", 2, 6, false, false, 2, 6},
      {"swapped", 6, 2, false, false, 2, 6},
      {"inverted axis", 2, 6, true, false, 6, 2},
      {"past the maximum", 8, 30, false, false, 8, 10},
      {"wholly below", -9, -1, false, true, 0, 0},
      {"wholly above", 11, 30, false, true, 0, 0},
  };
  for (const TCase& C : Cases) {
    Chart.BottomAxis()->SetInverted(C.Inverted);
    Band.SetStartValue(C.Start);
    Band.SetEndValue(C.End);
    Host.Render();
    const TRect Got = Band.BoundsRect();
    if (C.Empty) {
      // Empty bands are only checked for zero width; their other edges are left unchecked.
      EXPECT_EQ(Got.Right - Got.Left, 0) << C.Name;
      continue;
    }
    // Both edges must lie within half a pixel of the pixels for the ordered, clipped values.
    EXPECT_NEAR(Got.Left, PixelOf(B, C.From), 0.5) << C.Name;
    EXPECT_NEAR(Got.Right, PixelOf(B, C.To), 0.5) << C.Name;
    // Vertically the band always fills the chart rectangle.
    EXPECT_EQ(Got.Top, R.Top) << C.Name;
    EXPECT_EQ(Got.Bottom, R.Bottom) << C.Name;
  }
  // Puts the bottom axis back to normal once the cases are done.
  Chart.BottomAxis()->SetInverted(false);
}

// The first group ("Axes", "Series") drawn after the call that matches Match;
// empty when nothing follows; "missing" when no call matches.
template <class F> QString GroupAfter(const TRecordingCanvas& Rec, F Match) {
  // At keeps the index of the first matching call; the At < 0 test ignores later matches.
  int At = -1;
  for (int i = 0; i < int(Rec.Calls.size()); ++i)
    if (At < 0 && Match(Rec.Calls[size_t(i)])) At = i;
  // "missing" tells apart "no band fill at all" from "a fill with no group after it".
  if (At < 0) return QStringLiteral("missing");
  // Scans forward from the call after the match, and the first call listing "Axes" or "Series"
  // among its Elements decides. For example, the calls [fill, grid, Series stroke] give "Series".
  for (size_t i = size_t(At) + 1; i < Rec.Calls.size(); ++i)
    for (const QString& Group : Rec.Calls[i].Elements)
      if (Group == u"Axes" || Group == u"Series") return Group;
  // An empty result means the band came after both groups, as in the "after drawing" case.
  return QString();
}

// Records every canvas call of a paint to see at which stage the band and the line are drawn.
TEST_F(ColorTools, DrawingStagesAsRecordedPrimitives) {
  auto& Band = AddTool<TColorBandTool>(Chart.BottomAxis());
  Band.SetStartValue(2);
  Band.SetEndValue(4);
  Band.SetColor(0x123456);
  auto& Line = AddTool<TColorLineTool>(Chart.LeftAxis());
  Line.SetValue(5);
  Line.Pen().SetColor(0x654321);
  // Rec is taken before the unique_ptr moves into the chart, which then owns the canvas; Rec stays
  // usable while the chart keeps it.
  auto Owned = std::make_unique<TRecordingCanvas>();
  TRecordingCanvas& Rec = *Owned;
  Chart.SetCanvas(std::move(Owned));
  // The first call with the band's brush is its rectangle (later calls may keep the brush).
  const auto BandFill = [](const TCanvasCall& C) { return C.BrushColor == 0x123456; };
  struct TCase {
    const char* Name;
    bool DrawBehind, DrawBehindAxes;
    const char* Next; // the group drawn after the band
  };
  const TCase Cases[] = {
      {"behind the series", true, false, "Series"},
      {"behind the axes", false, true, "Axes"},
      {"after drawing", false, false, ""},
  };
  for (const TCase& C : Cases) {
    Band.SetDrawBehind(C.DrawBehind);
    Band.SetDrawBehindAxes(C.DrawBehindAxes);
    // The recording is cleared and the chart invalidated, so the render records one full paint for
    // this case alone.
    Rec.Clear();
    Chart.Invalidate();
    Host.Render();
    EXPECT_EQ(GroupAfter(Rec, BandFill), QString::fromLatin1(C.Next)) << C.Name;
  }
  // The line's back part comes before the series, its front part after everything:
  // the strokes in its pen ending at its height.
  const int Y = Line.LinePosition();
  const auto IsLine = [&](const TCanvasCall& C) {
    return C.Op == u"LineTo" && C.PenColor == 0x654321 && C.Points.size() == 1 &&
           C.Points[0].Y == Y;
  };
  std::vector<size_t> LineCalls;
  for (size_t i = 0; i < Rec.Calls.size(); ++i)
    if (IsLine(Rec.Calls[i])) LineCalls.push_back(i);
  // With default flags the line is drawn in exactly two strokes: a back part and a front part.
  ASSERT_EQ(LineCalls.size(), 2u);
  // Tells whether any call in the half-open range [From, To) belongs to the Series group.
  const auto SeriesAt = [&](size_t From, size_t To) {
    for (size_t i = From; i < To; ++i)
      if (Rec.Calls[i].Elements.contains(QStringLiteral("Series"))) return true;
    return false;
  };
  // Series drawing lies between the two strokes, so the first stroke is behind the series.
  EXPECT_TRUE(SeriesAt(LineCalls[0], LineCalls[1]));
  EXPECT_FALSE(SeriesAt(LineCalls[1], Rec.Calls.size()));
  // With DrawBehind set, the render must produce only one matching stroke.
  Line.SetDrawBehind(true);
  Rec.Clear();
  Chart.Invalidate();
  Host.Render();
  int Count = 0;
  for (const TCanvasCall& Call : Rec.Calls)
    Count += IsLine(Call);
  EXPECT_EQ(Count, 1) << "DrawBehind draws only the back part";
}

} // namespace
