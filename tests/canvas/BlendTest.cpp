/*
 * Checks BlendImages, which leaves in the new image a per-channel mix of it and a background image
 * by a transparency percentage, and BlendBackgroundWeight, the background's share of that mix.
 */
#include "canvas/Blend.h"

#include "core/Color.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

// new * (1 - w) + background * w, w = (255 - Round((100 - T) * 2.55)) / 255, rounded;
// (100 - 50) * 2.55 is 127.49999... in binary, so T = 50 gives w = 128 / 255.
TEST(Blend, MixesNewAndBackgroundByTransparency) {
  struct Case {
    int New, Background, Transparency, Result;
  };
  // For 200 over 100 at 25: Round(75 * 2.55) = 191, w = 64/255, and (200 * 191 + 100 * 64) / 255 =
  // 174.9, read as 175; 150 acts as 100 and -20 as 0.
  const Case Cases[] = {
      {0, 255, 50, 128},    {255, 0, 50, 127},  {200, 100, 25, 175},  {200, 100, 0, 200},
      {200, 100, 100, 100}, {10, 250, 75, 190}, {200, 100, 150, 100}, {200, 100, -20, 200},
  };
  for (const Case& C : Cases) {
    QImage New(3, 2, QImage::Format_RGB32), Background(3, 2, QImage::Format_RGB888);
    New.fill(QColor(C.New, C.New, C.New));
    Background.fill(QColor(C.Background, C.Background, C.Background));
    BlendImages(New, Background, C.Transparency);
    EXPECT_EQ(PixelColor(New, 2, 1), RGBColor(C.Result, C.Result, C.Result))
        << C.New << " over " << C.Background << " at " << C.Transparency;
  }
}

TEST(Blend, BackgroundWeightEnds) {
  EXPECT_EQ(BlendBackgroundWeight(0), 0.0);
  EXPECT_EQ(BlendBackgroundWeight(100), 1.0);
  EXPECT_EQ(BlendBackgroundWeight(50), 128 / 255.0);
}
