// Annotation boxes with behaviour of their own (the draggable rectangle, the page
// number) and the full-screen tool.
#include "ToolTestSupport.h"
#include "canvas/RecordingCanvas.h"
#include "core/Math.h"
#include "tools/FullScreenTool.h"
#include "tools/PageNumTool.h"
#include "tools/RectangleTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

class BoxTools : public ToolChart {};

TEST_F(BoxTools, RectangleDraggedAndResized) {
  const TRect B = Chart.ChartBounds();
  // A new box: 100 by 50 at 10 pixels from the bounds' top-left corner.
  const int L = B.Left + 10, T = B.Top + 10, R = L + 100, Bt = T + 50;
  struct TCase {
    const char* Name;
    TPoint Press, Release;
    TRect Expected;
  };
  // Dragging the bottom-right corner above and left of the box leaves an 8 by 8 box at its
  // top-left corner, which is the least size a drag allows.
  const TCase Cases[] = {
      {"moved", {L + 20, T + 20}, {L + 50, T + 35}, {L + 30, T + 15, R + 30, Bt + 15}},
      {"right edge", {R, T + 20}, {R + 40, T + 90}, {L, T, R + 40, Bt}},
      {"bottom edge", {L + 20, Bt + 2}, {L + 90, Bt + 25}, {L, T, R, Bt + 25}},
      {"corner", {R + 1, Bt - 1}, {R - 30, Bt + 10}, {L, T, R - 30, Bt + 10}},
      {"past the origin", {R, Bt}, {L - 50, T - 50}, {L, T, L + 8, T + 8}},
  };
  for (const TCase& C : Cases) {
    auto& Box = AddTool<TRectangleTool>();
    // Every new box starts at the same bounds, so each case's expected rectangle is measured from
    // L, T, R and Bt.
    ASSERT_EQ(Box.Bounds(), MakeRect(L, T, R, Bt)) << C.Name;
    Drag(C.Press.X, C.Press.Y, C.Release.X, C.Release.Y);
    EXPECT_FALSE(Chart.Zoom().Active()) << C.Name;
    Host.Render();
    EXPECT_EQ(Box.Bounds(), C.Expected) << C.Name;
    // Deleting the box keeps it from catching the next case's press.
    delete &Box;
  }
  // In percent units a drag stores percentages of the bounds.
  auto& Box = AddTool<TRectangleTool>();
  Box.SetPositionUnits(TKelUnits::muPercent);
  Drag(L + 20, T + 20, L + 70, T + 60);
  // The drag moves the box by (50, 40), so its left becomes L + 50. For example, with bounds 400
  // pixels wide and L ten pixels in, 60 * 100 / 400 gives 15.
  EXPECT_EQ(Box.Left(), KelRound((L + 50 - B.Left) * 100.0 / (B.Right - B.Left)));
  EXPECT_EQ(Box.Top(), KelRound((T + 40 - B.Top) * 100.0 / (B.Bottom - B.Top)));
  // A press outside the box is the zoom's.
  Chart.MouseDown(TMouseButton::mbLeft, 0, B.Right - 20, B.Bottom - 20);
  EXPECT_TRUE(Chart.Zoom().Active());
}

TEST_F(BoxTools, RectangleCursors) {
  auto& Box = AddTool<TRectangleTool>();
  const TRect R = Box.Bounds();
  const struct {
    TPoint At;
    int Cursor;
  } Cases[] = {{{R.Left + 5, R.Top + 5}, crSizeAll},
               {{R.Right + 2, R.Top + 5}, crHSplit},
               {{R.Left + 5, R.Bottom - 3}, crVSplit},
               {{R.Right, R.Bottom}, crCross}};
  for (const auto& C : Cases) {
    Chart.MouseMove(0, C.At.X, C.At.Y);
    EXPECT_EQ(Host.Cursor(), C.Cursor) << C.At.X << "," << C.At.Y;
  }
}

TEST_F(BoxTools, PageNumberShowsPageAndCount) {
  auto& Page = AddTool<TPageNumTool>();
  auto Owned = std::make_unique<TRecordingCanvas>();
  TRecordingCanvas& Rec = *Owned;
  Chart.SetCanvas(std::move(Owned));
  const struct {
    int PerPage, Page;
    const char* Text;
    const char* Shown;
  } Cases[] = {
      {0, 1, "", "Page 1 of 1"},
      {3, 2, "", "Page 2 of 4"}, // 11 points, 3 a page
      {3, 4, "%d/%d", "4/4"},
      {5, 3, "page %d", "Page 3 of 3"}, // one number too few: the standard text
  };
  for (const auto& C : Cases) {
    Chart.SetMaxPointsPerPage(C.PerPage);
    Chart.SetPage(C.Page);
    Page.SetText(QString::fromLatin1(C.Text));
    // Clearing before each render keeps the previous case's text from matching.
    Rec.Clear();
    Chart.Invalidate();
    Host.Render();
    QStringList Texts;
    for (const TCanvasCall& Call : Rec.CallsOf(QStringLiteral("TextOut")))
      Texts << Call.Text;
    EXPECT_TRUE(Texts.contains(QString::fromLatin1(C.Shown)))
        << C.Shown << " in " << Texts.join('|').toStdString();
  }
}

TEST_F(BoxTools, FullScreenUntilTheReleaseKey) {
  auto& Full = AddTool<TFullScreenTool>();
  EXPECT_FALSE(Host.FullScreen()) << "a new tool waits to be asked";
  Full.Execute();
  EXPECT_TRUE(Host.FullScreen());
  int Key = 'A';
  Chart.KeyDown(Key, 0);
  EXPECT_TRUE(Host.FullScreen()) << "another key";
  // Escape's code, 27, is the release key of a new tool.
  Key = 27;
  Chart.KeyDown(Key, 0);
  EXPECT_FALSE(Host.FullScreen());
  // KeyDown sets Key to 0 when the tool uses the key.
  EXPECT_EQ(Key, 0) << "the release key is used up";
  // The window's own code of the key counts as well.
  Full.Execute();
  Key = Qt::Key_Escape;
  Chart.KeyDown(Key, 0);
  EXPECT_FALSE(Host.FullScreen());
  // Switched on again: full screen; off, freed: back.
  Full.SetActive(false);
  Full.SetActive(true);
  EXPECT_TRUE(Host.FullScreen());
  Full.SetActive(false);
  EXPECT_FALSE(Host.FullScreen());
  Full.SetActive(true);
  // With release key 0, Escape leaves the chart in full screen.
  Full.SetReleaseKey(0);
  Key = 27;
  Chart.KeyDown(Key, 0);
  EXPECT_TRUE(Host.FullScreen()) << "no release key";
  delete &Full;
  // Deleting an active tool leaves full screen.
  EXPECT_FALSE(Host.FullScreen());
}

} // namespace
