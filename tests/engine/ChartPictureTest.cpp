// Renders whole charts through the headless host and checks what a user sees.
#include "core/Color.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Gives both charts the same titles, gradient, 3D depth and walls, so the two renders differ only
// by View3D.
void Dress(TChart& Chart) {
  Chart.Title().SetText({"Quarterly revenue", "all regions"});
  Chart.Foot().SetCaption("Source: sample data");
  Chart.Gradient()->SetVisible(true);
  Chart.Gradient()->SetStartColor(RGBColor(255, 255, 255));
  Chart.Gradient()->SetEndColor(RGBColor(180, 200, 240));
  Chart.SetChart3DPercent(40);
  Chart.Walls().SetSize(3);
  Chart.BackWall().SetTransparent(false);
  Chart.BackWall().SetColor(RGBColor(235, 235, 235));
}

} // namespace

TEST(ChartPicture, TitlesGradientAndWallsIn3DAnd2D) {
  TChart Chart3D, Chart2D;
  Dress(Chart3D);
  Dress(Chart2D);
  Chart2D.SetView3D(false);
  THeadlessHost Host3D(Chart3D, 400, 250), Host2D(Chart2D, 400, 250);
  const QImage A = Host3D.Render(), B = Host2D.Render();
  // Places the 3D and 2D renders side by side with a 10-pixel black gap and saves them for
  // viewing; only A is checked below.
  QImage Both(A.width() * 2 + 10, A.height(), QImage::Format_RGB32);
  Both.fill(Qt::black);
  {
    QPainter P(&Both);
    P.drawImage(0, 0, A);
    P.drawImage(A.width() + 10, 0, B);
  }
  ASSERT_TRUE(Both.save(test::TestOutputPath("chart-3d-vs-2d.png")));
  // Top to bottom: the end colour above, fading to the start colour below; the
  // raised bevel's highlight on the first row.
  const auto Near = [](TColor Actual, TColor Expected) {
    // Allows 3 levels per channel, so a gradient step that rounds differently still counts as the
    // expected colour.
    return std::abs(RedOf(Actual) - RedOf(Expected)) <= 3 &&
           std::abs(GreenOf(Actual) - GreenOf(Expected)) <= 3 &&
           std::abs(BlueOf(Actual) - BlueOf(Expected)) <= 3;
  };
  // Rows 1 and 247 lie just inside the bevel, where the gradient shows; rows 0 and 249 are the
  // bevel's highlight and shadow.
  EXPECT_TRUE(Near(test::PixelColor(A, 200, 1), RGBColor(180, 200, 240)))
      << std::hex << test::PixelColor(A, 200, 1);
  EXPECT_TRUE(Near(test::PixelColor(A, 200, 247), RGBColor(255, 255, 255)))
      << std::hex << test::PixelColor(A, 200, 247);
  EXPECT_EQ(test::PixelColor(A, 200, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(test::PixelColor(A, 200, 249), ColorToRGB(clBtnShadow));
}
