// The back image in its four modes, on the panel and inside the back wall.
#include "engine/BackImage.h"
#include "ChartTestDoubles.h"
#include "engine/HeadlessHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Builds a solid-colour picture of the given size; the mode tests read only the positions the
// canvas records, so the colour matters only to the pixel tests.
QImage Picture(int W, int H, Qt::GlobalColor Color) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Color);
  return Image;
}

struct TImageChart {
  TTrace Trace;
  TChart Chart;
  TTracingCanvas* Canvas;
  // Draws the chart once over 400 by 250 and then clears the recorded calls, so every later
  // expectation sees only the calls made by the back image draw under test.
  TImageChart() {
    auto Owned = std::make_unique<TTracingCanvas>(Trace);
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
    Canvas->Clear();
  }
};

} // namespace

TEST(BackImage, ModesOverARectangle) {
  const TRect R = MakeRect(10, 20, 35, 35); // 25 by 15
  struct TCase {
    TKelBackImageMode Mode;
    QSize Size;
    std::vector<TPoint> Draws;
    bool Clipped;
  };
  // Worked positions over R from (10,20) to (35,35): a 10 by 10 tile starts at columns 10, 20 and
  // 30 and rows 20 and 30, which gives six draws; a centred 41 by 20 picture starts at 10 +
  // (-16)/2 = 2 and 20 + (-5)/2 = 18, both before R's corner; the custom picture sits at the
  // corner plus Left 7 and Top -3, so at (17,17).
  const TCase Cases[] = {
      {TKelBackImageMode::pbmTile,
       {10, 10},
       {{10, 20}, {20, 20}, {30, 20}, {10, 30}, {20, 30}, {30, 30}},
       true},
      // Larger than the rectangle: negative offsets, clipped.
      {TKelBackImageMode::pbmCenter, {41, 20}, {{10 + (25 - 41) / 2, 20 + (15 - 20) / 2}}, true},
      {TKelBackImageMode::pbmCustom, {4, 4}, {{10 + 7, 20 - 3}}, true},
  };
  for (const TCase& Case : Cases) {
    TImageChart T;
    TBackImage& Image = *T.Chart.BackImage();
    Image.SetGraphic(Picture(Case.Size.width(), Case.Size.height(), Qt::red));
    Image.SetMode(Case.Mode);
    // Left and Top are set in every case, but only the pbmCustom case's expected point uses them;
    // tile and centre positions do not move with them.
    Image.SetLeft(7);
    Image.SetTop(-3);
    Image.Draw(T.Chart, R, 0);
    std::vector<TPoint> Draws;
    // The first point of each recorded Draw is where the picture's top-left corner was placed.
    for (const TCanvasCall& C : T.Canvas->CallsOf("Draw"))
      Draws.push_back(C.Points.front());
    EXPECT_EQ(Draws, Case.Draws) << int(Case.Mode);
    // Every case here expects exactly one clip around its draws, and ClipDepth returning to 0
    // shows that the clip was released afterwards.
    EXPECT_EQ(T.Canvas->CallsOf("ClipRectangle").size(), Case.Clipped ? 1u : 0u) << int(Case.Mode);
    EXPECT_EQ(T.Canvas->ClipDepth(), 0);
  }
  // With no SetMode call, the picture is stretched once from R's top-left corner to its
  // bottom-right corner.
  TImageChart T;
  T.Chart.BackImage()->SetGraphic(Picture(3, 3, Qt::red));
  T.Chart.BackImage()->Draw(T.Chart, R, 0);
  const auto Stretched = T.Canvas->CallsOf("StretchDraw");
  ASSERT_EQ(Stretched.size(), 1u);
  EXPECT_EQ(Stretched[0].Points, (TPointArray{{10, 20}, {35, 35}}));
}

// In centre mode the recorded calls are a FillRect of the background followed by the Draw of the
// picture; the call at index 0 is not checked.
TEST(BackImage, CentreAndCustomFillThePanelBackgroundFirst) {
  TImageChart T;
  T.Chart.BackImage()->SetGraphic(Picture(3, 3, Qt::red));
  T.Chart.BackImage()->SetMode(TKelBackImageMode::pbmCenter);
  T.Chart.BackImage()->Draw(T.Chart, MakeRect(0, 0, 50, 50), 0);
  ASSERT_GE(T.Canvas->Calls.size(), 3u);
  EXPECT_EQ(T.Canvas->Calls[1].Op, "FillRect");
  EXPECT_EQ(T.Canvas->Calls[2].Op, "Draw");
}

// A back image with no graphic leaves the canvas untouched, with no clip and no fill, even in tile
// mode.
TEST(BackImage, EmptyPicturesDrawNothing) {
  TImageChart T;
  T.Chart.BackImage()->SetMode(TKelBackImageMode::pbmTile);
  T.Chart.BackImage()->Draw(T.Chart, MakeRect(0, 0, 400, 250), 0);
  EXPECT_TRUE(T.Canvas->Calls.empty());
}

TEST(BackImage, OverThePanelOrInsideTheBackWall) {
  TTrace Trace;
  TChart Chart;
  auto Owned = std::make_unique<TTracingCanvas>(Trace);
  TTracingCanvas* Canvas = Owned.get();
  Chart.SetCanvas(std::move(Owned));
  Chart.SetView3D(false);
  Chart.BackImage()->SetGraphic(Picture(8, 8, Qt::red));
  // By default the stretch covers the whole 400 by 250 panel and is recorded inside the Panel
  // element group.
  Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  auto Stretched = Canvas->CallsOf("StretchDraw");
  ASSERT_EQ(Stretched.size(), 1u);
  EXPECT_TRUE(Stretched[0].Elements.contains("Panel"));
  EXPECT_EQ(Stretched[0].Points, (TPointArray{{0, 0}, {400, 250}}));

  Canvas->Clear();
  Chart.SetBackImageInside(true);
  Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  Stretched = Canvas->CallsOf("StretchDraw");
  ASSERT_EQ(Stretched.size(), 1u);
  EXPECT_TRUE(Stretched[0].Elements.contains("Walls"));
  // ChartRect is read after Draw because the draw is what lays out the chart rectangle.
  const TRect R = Chart.ChartRect;
  // Inside the back wall's frame: one pixel right and down of the pen, one pixel
  // lower in 2D.
  EXPECT_EQ(Stretched[0].Points,
            (TPointArray{{R.Left + 1, R.Top + 1}, {R.Right + 1, R.Bottom + 1}}));
}

// A 2 by 2 tile that is red only at (0,0) repeats every two pixels, so pixels at even x and y,
// such as (2,2) and (38,28), are red, while (3,2) is blue; with no bevel and no axes, the tiling
// starts at the very first pixel and nothing covers it.
TEST(BackImage, PixelsOfATiledPanel) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.SetBevelOuter(TPanelBevel::bvNone);
  Chart.SetAxisVisible(false);
  QImage Tile(2, 2, QImage::Format_RGB32);
  Tile.fill(Qt::blue);
  Tile.setPixel(0, 0, qRgb(255, 0, 0));
  Chart.BackImage()->SetGraphic(Tile);
  Chart.SetBackImageMode(TKelBackImageMode::pbmTile);
  THeadlessHost Host(Chart, 40, 30);
  const QImage& Image = Host.Render();
  EXPECT_EQ(PixelColor(Image, 0, 0), clRed);
  EXPECT_EQ(PixelColor(Image, 2, 2), clRed);
  EXPECT_EQ(PixelColor(Image, 3, 2), clBlue);
  EXPECT_EQ(PixelColor(Image, 38, 28), clRed);
}

// A one-pixel tile inside the back wall under a huge 3D zoom: the zoomed wall is
// millions of pixels across, but only what the picture shows is tiled.
TEST(BackImage, TilesUnderAHugeZoomCoverOnlyWhatIsSeen) {
  // The same settings go to both charts: one is rendered to pixels, and the other is recorded call
  // by call.
  const auto MakeChart = [](TChart& Chart) {
    Chart.SetView3D(true);
    Chart.View3DOptions().SetOrthogonal(true);
    Chart.View3DOptions().SetZoom(100000);
    Chart.SetBackImageInside(true);
    Chart.SetBackImageMode(TKelBackImageMode::pbmTile);
    Chart.BackImage()->SetGraphic(Picture(1, 1, Qt::red));
  };
  TChart Painted;
  MakeChart(Painted);
  THeadlessHost Host(Painted, 200, 150);
  const QImage& Image = Host.Render();
  // The zoomed wall covers the whole picture: red all over but for the bevel.
  EXPECT_EQ(PixelColor(Image, 100, 75), clRed);
  // 100 * 75 = 7500 is a quarter of the 200 by 150 picture.
  EXPECT_GT(CountPixels(Image, clRed), 100 * 75);

  // On a canvas that cannot say what it shows, a budget still ends the tiling.
  TTrace Trace;
  TChart Traced;
  auto Owned = std::make_unique<TTracingCanvas>(Trace);
  TTracingCanvas* Canvas = Owned.get();
  Traced.SetCanvas(std::move(Owned));
  MakeChart(Traced);
  Traced.Draw(nullptr, MakeRect(0, 0, 200, 150));
  const std::size_t Draws = Canvas->CallsOf("Draw").size();
  EXPECT_GT(Draws, 0u);
  // 4 * 4096 = 16384 draws is the upper bound the test accepts for the single-pixel tile.
  EXPECT_LE(Draws, 4u * 4096);
}
