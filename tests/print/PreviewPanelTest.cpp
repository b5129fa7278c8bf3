// The print preview's paper, chart placement, hit zones and dragging, worked out by
// hand for a 432 x 312 preview of a 400 x 250 chart on 4800 x 6600 printer pixels.
#include "FakePrinter.h"

#include "core/Properties.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "print/PreviewPanel.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace plotiva {
namespace {

using test::TFakePrinter;
using Z = KelPreviewZones;

// Each test gets a titled chart with a five-value line series, shown by a preview that prints to
// the fake printer.
class PreviewTest : public ::testing::Test {
protected:
  PreviewTest() {
    Chart.SetView3D(false);
    Chart.Title().SetCaption(QStringLiteral("Previewed"));
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {4, 1, 6, 3, 8};
    Series->AddArray(std::span<const double>(Values));
    Preview.SetPrinter(&Printer);
    Preview.SetPanel(&Chart);
  }
  TChart Chart;
  TFakePrinter Printer;
  TKelPreviewPanel Preview;
};

TEST(PreviewPanelProperties, AFreshPanelHoldsItsDocumentedDefaults) {
  // Worked by hand: white is 0xFFFFFF, grey 0x808080; psDot is the third pen style.
  TKelPreviewPanel Fresh;
  struct TCase {
    const char* Path;
    TPropValue Value;
  };
  // 0xFFFFFF and 0x808080 are the colours written as integers. The style value 2 is the pen-style
  // index named in the comment above.
  const TCase Cases[] = {
      {"AllowResize", true},
      {"AllowMove", true},
      {"AsBitmap", false},
      {"SmoothBitmap", true},
      {"DragImage", false},
      {"Orientation", std::int64_t(0)},
      {"PaperColor", std::int64_t(0xFFFFFF)},
      {"ShowImage", true},
      {"Title", QString()},
      {"Margins.Style", std::int64_t(2)},
      {"Margins.SmallDots", true},
      {"PaperShadow.Visible", true},
      {"PaperShadow.Color", std::int64_t(0x808080)},
      {"PaperShadow.HorizSize", std::int64_t(4)},
      {"PaperShadow.VertSize", std::int64_t(4)},
  };
  // Dotted paths such as "PaperShadow.Color" read a property of a sub-object. A failing case is
  // labelled with its path.
  for (const TCase& Case : Cases)
    EXPECT_EQ(ReadPropertyPath(Fresh, Case.Path), Case.Value) << Case.Path;
  EXPECT_EQ(Fresh.Panel(), nullptr);
}

TEST(PreviewPanelProperties, SettersRepaintOnlyWhenTheValueChanges) {
  TKelPreviewPanel Preview;
  THeadlessHost Host(Preview, 432, 312);
  struct TCase {
    const char* Path;
    TPropValue Other;
  };
  // Each case writes a value different from the default, and the loop checks that it reads back
  // unchanged.
  const TCase Cases[] = {
      {"AllowResize", false},        {"AllowMove", false},
      {"AsBitmap", true},            {"SmoothBitmap", false},
      {"DragImage", true},           {"Orientation", std::int64_t(2)},
      {"PaperColor", std::int64_t(0x00FFFF)}, {"ShowImage", false},
      {"Title", QStringLiteral("Job")},        {"Margins.SmallDots", false},
      {"PaperShadow.Color", std::int64_t(0x404040)},
  };
  for (const TCase& C : Cases) {
    // The count is taken right after a render. Writing back the value just read must leave it
    // unchanged, while writing the other value must raise it.
    Host.Render();
    const int Requests = Host.RepaintRequests();
    WritePropertyPath(Preview, C.Path, ReadPropertyPath(Preview, C.Path));
    EXPECT_EQ(Host.RepaintRequests(), Requests) << C.Path << ": unchanged, no repaint";
    WritePropertyPath(Preview, C.Path, C.Other);
    EXPECT_EQ(ReadPropertyPath(Preview, C.Path), C.Other) << C.Path;
    EXPECT_GT(Host.RepaintRequests(), Requests) << C.Path << ": changed, repainted";
  }
}

// Paper right is 125 + 182 = 307 and bottom is 31 + 250 = 281. The image is 152 = 125 + 27 to 280
// = 307 - 27 across, and 116 = 31 + 85 to 196 = 281 - 85 down.
TEST_F(PreviewTest, PaperAndImageRectangles) {
  // 312 * 4800 < 432 * 6600: top round(31.2) = 31, height 312 - round(62.4) = 250,
  // width 250 * 4800 / 6600 = 181.8 -> 182, left (432 - 182) div 2 = 125.
  EXPECT_EQ(Preview.PaperRect(), MakeRect(125, 31, 307, 281));
  // Proportional margins 15, 34: 182 * 15 / 100 = 27, 250 * 34 / 100 = 85.
  EXPECT_EQ(Preview.ImageRect(), MakeRect(152, 116, 280, 196));
  // Detaching the chart switches the margins to 15 % on every side, giving 250 x 15 / 100 = 37.5,
  // which becomes 37. That makes top 31 + 37 = 68 and bottom 281 - 37 = 244.
  Preview.SetPanel(nullptr);
  // Without a chart 15 on every side: 27 and 37.
  EXPECT_EQ(Preview.ImageRect(), MakeRect(152, 68, 280, 244));
}

TEST_F(PreviewTest, ZonesAndTheirCursors) {
  struct TCase {
    int X, Y;
    Z Zone, NoResize, NoMove;
  };
  // Against the image (152, 116, 280, 196), edge zones reach up to 4 pixels outside: x 148 to 152
  // is Left, while 147 is None, and 284 is Right. Without resizing, edges and corners become None;
  // without moving, only the Image zone does.
  const TCase Cases[] = {
      {152, 150, Z::kelPrev_Left, Z::kelPrev_None, Z::kelPrev_Left},
      {148, 150, Z::kelPrev_Left, Z::kelPrev_None, Z::kelPrev_Left},
      {147, 150, Z::kelPrev_None, Z::kelPrev_None, Z::kelPrev_None},
      {284, 150, Z::kelPrev_Right, Z::kelPrev_None, Z::kelPrev_Right},
      {200, 113, Z::kelPrev_Top, Z::kelPrev_None, Z::kelPrev_Top},
      {200, 199, Z::kelPrev_Bottom, Z::kelPrev_None, Z::kelPrev_Bottom},
      {153, 117, Z::kelPrev_LeftTop, Z::kelPrev_None, Z::kelPrev_LeftTop},
      {279, 115, Z::kelPrev_RightTop, Z::kelPrev_None, Z::kelPrev_RightTop},
      {150, 198, Z::kelPrev_LeftBottom, Z::kelPrev_None, Z::kelPrev_LeftBottom},
      {282, 194, Z::kelPrev_RightBottom, Z::kelPrev_None, Z::kelPrev_RightBottom},
      {200, 150, Z::kelPrev_Image, Z::kelPrev_Image, Z::kelPrev_None},
      {152, 240, Z::kelPrev_None, Z::kelPrev_None, Z::kelPrev_None}, // below the left edge
  };
  Preview.ImageRect();
  for (const TCase& C : Cases) {
    // Both flags are reset each time, because the previous case ended with AllowMove off.
    Preview.SetAllowResize(true);
    Preview.SetAllowMove(true);
    EXPECT_EQ(Preview.ZoneAt(C.X, C.Y), C.Zone) << C.X << "," << C.Y;
    Preview.SetAllowResize(false);
    EXPECT_EQ(Preview.ZoneAt(C.X, C.Y), C.NoResize) << C.X << "," << C.Y;
    Preview.SetAllowResize(true);
    Preview.SetAllowMove(false);
    EXPECT_EQ(Preview.ZoneAt(C.X, C.Y), C.NoMove) << C.X << "," << C.Y;
  }
  // Opposite edges share one cursor number, and each pair of opposite corners shares another.
  const std::pair<Z, int> Cursors[] = {{Z::kelPrev_None, 0},      {Z::kelPrev_Left, -14},
                                       {Z::kelPrev_Right, -14},   {Z::kelPrev_Top, -15},
                                       {Z::kelPrev_Bottom, -15},  {Z::kelPrev_Image, 2020},
                                       {Z::kelPrev_LeftTop, -8},  {Z::kelPrev_RightBottom, -8},
                                       {Z::kelPrev_RightTop, -6}, {Z::kelPrev_LeftBottom, -6}};
  for (const auto& [Zone, Cursor] : Cursors)
    EXPECT_EQ(PreviewZoneCursor(Zone), Cursor);
}

TEST_F(PreviewTest, DraggingTheLeftEdgeSetsTheMargins) {
  TRect Changed;
  int Calls = 0;
  // The handler records the last margins and how often it was called; a drag must switch
  // proportional margins off.
  Preview.OnChangeMargins = [&](TKelPreviewPanel&, bool DisableProportional, const TRect& M) {
    EXPECT_TRUE(DisableProportional);
    Changed = M;
    ++Calls;
  };
  Preview.ImageRect();
  Preview.MouseDown(TMouseButton::mbLeft, {}, 152, 150);
  EXPECT_EQ(Preview.Zone(), Z::kelPrev_Left);
  // The right margin rounds (307 - 280) x 100 / 182 = 14.8 to 15. Top and bottom stay at 85 x 100
  // / 250 = 34 percent of the height.
  Preview.MouseMove({}, 200, 150);
  // (200 - 125) * 100 / 182 = 41.2, (307 - 280) * 100 / 182 = 14.8, 85 * 100 / 250 = 34
  EXPECT_EQ(Chart.PrintMargins, MakeRect(41, 34, 15, 34));
  EXPECT_EQ(Changed, MakeRect(41, 34, 15, 34));
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(Chart.PrintProportional());
  // A fast jump beyond the right edge stops one pixel before it: (279 - 125) * 100 / 182.
  Preview.MouseMove({}, 400, 150);
  EXPECT_EQ(Chart.PrintMargins.Left, 85);
  Preview.MouseUp(TMouseButton::mbLeft, {}, 400, 150);
  EXPECT_EQ(Preview.Zone(), Z::kelPrev_None);
  // The rectangle is now rebuilt from the stored margins: left 279, other sides unchanged.
  EXPECT_EQ(Preview.ImageRect(), MakeRect(279, 116, 280, 196));
}

TEST_F(PreviewTest, MovingTheChartStaysOnThePaper) {
  Preview.ImageRect();
  Preview.MouseDown(TMouseButton::mbLeft, {}, 200, 150);
  ASSERT_EQ(Preview.Zone(), Z::kelPrev_Image);
  // Moving by (10, 10) shifts all four sides: left 37, top 95, right 17 and bottom 75 pixels from
  // the paper's edges.
  Preview.MouseMove({}, 210, 160);
  // (162, 126, 290, 206): 37 * 100 / 182 = 20.3, 95 * 100 / 250 = 38, 17 -> 9.3, 75 -> 30
  EXPECT_EQ(Chart.PrintMargins, MakeRect(20, 38, 9, 30));
  // A 50-pixel shift would put the right edge at 330, past the paper's 307, so the whole move is
  // rejected and the previous margins remain.
  Preview.MouseMove({}, 250, 160); // the right edge would leave the paper: not taken
  EXPECT_EQ(Chart.PrintMargins, MakeRect(20, 38, 9, 30));
  Preview.MouseUp(TMouseButton::mbLeft, {}, 250, 160);
}

TEST_F(PreviewTest, MarginFieldsLeaveOnePercent) {
  // The cases fit a margin that is non-negative and sums with the opposite one to at most 99: 50 +
  // 49 passes, while 50 + 50 and -1 fail.
  EXPECT_TRUE(PreviewMarginAllowed(50, 49));
  EXPECT_FALSE(PreviewMarginAllowed(50, 50));
  EXPECT_FALSE(PreviewMarginAllowed(-1, 10));
  EXPECT_TRUE(PreviewMarginAllowed(0, 99));
}

TEST_F(PreviewTest, PrintsOnePageAndPaints) {
  int AfterDraw = 0;
  Preview.OnAfterDraw = [&](TCustomKelPanel&) { ++AfterDraw; };
  Chart.SetName(QStringLiteral("Budget"));
  Preview.Print();
  // The fake printer's log shows that one page was printed as a single begin and end pair, titled
  // with the chart's name.
  EXPECT_EQ(Printer.Log, QStringList({"begin", "end"}));
  EXPECT_EQ(Printer.Title(), "Budget");
  EXPECT_EQ(AfterDraw, 1);

  // Dragged margins, painted as a window would show them.
  Preview.ImageRect();
  Preview.MouseDown(TMouseButton::mbLeft, {}, 152, 150);
  Preview.MouseMove({}, 190, 150);
  Preview.MouseUp(TMouseButton::mbLeft, {}, 190, 150);
  THeadlessHost Host(Preview, 432, 312);
  const QImage Shown = Host.Render();
  Shown.save(test::TestOutputPath("print-preview.png"));
  // (125, 31) is the paper rectangle's top-left corner, and (130, 40) lies on the paper above the
  // image, whose top is at least 116. (200, 190) lies inside the image, where the chart paints its
  // own background.
  EXPECT_EQ(test::PixelColor(Shown, 125, 31), clBlack); // paper outline
  EXPECT_EQ(test::PixelColor(Shown, 130, 40), clWhite); // paper
  // The chart's own background inside the image rectangle.
  EXPECT_NE(test::PixelColor(Shown, 200, 190), clWhite);
  // Painting the preview raised the after-draw count a second time; the first came from the Print
  // call.
  EXPECT_EQ(AfterDraw, 2);
}

} // namespace
} // namespace plotiva
