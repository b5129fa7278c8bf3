// 3 by 3 convolutions on a 5 by 4 fixture. The interior pixels were computed from the
// weights by a separate script; the outermost rows and columns must keep their values.
#include "canvas/FilterConvolve.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Red = v, green = 255 - v, blue = 9.
const int Values[4][5] = {
    {10, 200, 30, 40, 250}, {60, 70, 80, 90, 100}, {0, 255, 128, 64, 32}, {5, 15, 25, 35, 45}};

QImage Fixture(QImage::Format Format = QImage::Format_RGB32) {
  std::vector<TColor> Colors;
  for (const auto& Row : Values)
    for (int V : Row)
      Colors.push_back(RGBColor(V, 255 - V, 9));
  return PictureOf(5, 4, Colors, Format);
}

// The six interior pixels, row by row.
std::vector<TColor> Interior(const QImage& Image) {
  std::vector<TColor> Result;
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 3; ++x)
      Result.push_back(ColorsOf(Image)[std::size_t(y * 5 + x)]);
  return Result;
}

bool BorderKept(const QImage& Image) {
  const auto Before = ColorsOf(Fixture()), After = ColorsOf(Image);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      if ((x == 0 || y == 0 || x == 4 || y == 3) &&
          Before[std::size_t(y * 5 + x)] != After[std::size_t(y * 5 + x)])
        return false;
  return true;
}

struct TConvolveCase {
  const char* Name;
  std::function<std::unique_ptr<TConvolveFilter>()> Make;
  std::vector<TColor> Expected;
};

std::unique_ptr<TConvolveFilter> Blur(int Amount) {
  auto F = std::make_unique<TBlurFilter>();
  F->SetAmount(Amount);
  return F;
}

const TConvolveCase Cases[] = {
    // All weights 1: integer average (sum div 9).
    {"blur", [] { return Blur(1); }, {0x09A25C, 0x09946A, 0x09A45A, 0x09B846, 0x09AA54, 0x09BC42}},
    {"blur amount 0",
     [] { return Blur(0); },
     {0x09A05F, 0x09916E, 0x09A45A, 0x09CF30, 0x09B04F, 0x09BC43}},
    {"blur amount 3",
     [] { return Blur(3); },
     {0x09A758, 0x099966, 0x09A55A, 0x099768, 0x09A25D, 0x09BD42}},
    {"sharpen",
     [] { return std::make_unique<TSharpenFilter>(); },
     {0x09D22D, 0x09CD32, 0x09A65A, 0x0900FF, 0x094EB1, 0x09C23D}},
    // Weight sum -1: the sign of the sum flips.
    {"emboss",
     [] { return std::make_unique<TEmbossFilter>(); },
     {0x0900FF, 0x09C53A, 0x09FF00, 0x09FF00, 0x0957A8, 0x09629D}},
    {"soften",
     [] { return std::make_unique<TSoftenFilter>(); },
     {0x097A85, 0x09A45A, 0x09B848, 0x09956A, 0x09C03F, 0x09D32C}},
    // Weights summing to 0 are not scaled (a division by 1).
    {"weights summing to zero",
     [] {
       auto F = std::make_unique<TConvolveFilter>();
       F->Weights = {0, 1, 0, 1, -4, 1, 0, 1, 0};
       return F;
     },
     {0x0000FF, 0x000200, 0x004C00, 0x00FF00, 0x005800, 0x00001D}},
};

} // namespace

TEST(FilterConvolve, InteriorFromOriginalNeighboursBorderKept) {
  for (const TConvolveCase& Case : Cases)
    for (QImage::Format Format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
      QImage Image = Fixture(Format);
      Case.Make()->Apply(Image);
      EXPECT_EQ(Interior(Image), Case.Expected) << Case.Name << " format " << Format;
      EXPECT_TRUE(BorderKept(Image)) << Case.Name;
    }
}

TEST(FilterConvolve, BlurStepsRepeatOnTheResult) {
  QImage Image = Fixture();
  TBlurFilter Blur;
  Blur.SetSteps(2);
  Blur.Apply(Image);
  const auto Colors = ColorsOf(Image);
  const int Expected[2][3] = {{72, 86, 88}, {50, 64, 64}}; // red of two plain averages in a row
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 3; ++x)
      EXPECT_EQ(RedOf(Colors[std::size_t(y * 5 + x)]), Expected[y - 1][x - 1]);
}

TEST(FilterConvolve, ThirtyTwoBitBlurKeepsAlpha) {
  QImage Image = Fixture(QImage::Format_ARGB32);
  Image.setPixel(2, 1, qRgba(80, 175, 9, 77));
  TBlurFilter Blur;
  Blur.Apply(Image);
  EXPECT_EQ(Image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(Image.pixel(2, 1)), 77);
  EXPECT_EQ(Interior(Image)[0], TColor(0x09A25C));
}

TEST(FilterConvolve, RegionLimitsTheArea) {
  // Region columns 1..3, rows 0..2: only pixel (2, 1) is interior to it.
  QImage Image = Fixture();
  TBlurFilter Blur;
  Blur.Region()->SetRectangle(TRect{1, 0, 3, 2});
  Blur.Apply(Image);
  const auto Before = ColorsOf(Fixture()), After = ColorsOf(Image);
  for (std::size_t i = 0; i < After.size(); ++i)
    if (i != 7) EXPECT_EQ(After[i], Before[i]) << i;
  EXPECT_EQ(After[7], TColor(0x09946A));
}
