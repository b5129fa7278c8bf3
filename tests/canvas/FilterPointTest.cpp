// Point filters on a 4 by 3 fixture. Expected colours were computed from the filter
// formulas by a separate script (integer division truncating, rounding half to even).
#include "canvas/FilterPoint.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// (R,G,B): (0,0,0) (255,255,255) (200,100,50) (10,128,250) / (128,128,128) (255,0,0)
// (0,255,0) (0,0,255) / (1,2,3) (254,127,64) (37,200,199) (90,90,91)
const std::vector<TColor> Fixture = {0x000000, 0xFFFFFF, 0x3264C8, 0xFA800A, 0x808080, 0x0000FF,
                                     0x00FF00, 0xFF0000, 0x030201, 0x407FFE, 0xC7C825, 0x5B5A5A};

// One table row: a name used in failure messages, a factory that builds a newly configured filter
// on every call, and the twelve colours the fixture must turn into.
struct TPointCase {
  const char* Name;
  std::function<std::unique_ptr<TKelFilter>()> Make;
  std::vector<TColor> Expected;
};

// Returns a factory that creates a T, lets Setup configure it, and hands it back as a TKelFilter
// pointer. Setup is captured by value, so the factory stays valid after the caller's lambda is
// gone.
template <class T, class F> std::function<std::unique_ptr<TKelFilter>()> Filter(F Setup) {
  return [Setup] {
    auto Result = std::make_unique<T>();
    Setup(*Result);
    return Result;
  };
}

// Overload for filters tested with their defaults. It passes a setup step that does nothing.
template <class T> std::function<std::unique_ptr<TKelFilter>()> Filter() {
  return Filter<T>([](T&) {});
}

// Captures the grey method by value and sets it on each new TGrayScaleFilter.
auto Gray(TGrayMethod Method) {
  return Filter<TGrayScaleFilter>([Method](TGrayScaleFilter& F) { F.SetMethod(Method); });
}

// Sets the amount first and then the percent flag, so one amount can be read either as a
// percentage or as an absolute value, as in "brightness 10%" and "brightness -30".
template <class T> auto Amount(int Value, bool Percent) {
  return Filter<T>([Value, Percent](T& F) {
    F.SetAmount(Value);
    F.SetPercent(Percent);
  });
}

// All three settings are captured by copy through [=]. Zero in any of them leaves that channel as
// it is, which ZeroSettingsChangeNothing relies on.
auto HueLumSat(int H, int L, int S) {
  return Filter<THueLumSatFilter>([=](THueLumSatFilter& F) {
    F.SetHue(H);
    F.SetLuminance(L);
    F.SetSaturation(S);
  });
}

// Each expected list follows the fixture's pixel order, written as 0xBBGGRR like the fixture
// itself. For example, invert turns (200,100,50), stored as 0x3264C8, into (55,155,205), which is
// 0xCD9B37.
const TPointCase PointCases[] = {
    {"invert",
     Filter<TInvertFilter>(),
     {0xFFFFFF, 0x000000, 0xCD9B37, 0x057FF5, 0x7F7F7F, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFCFDFE,
      0xBF8001, 0x3837DA, 0xA4A5A5}},
    {"gray simple",
     Gray(TGrayMethod::gmSimple),
     {0x000000, 0xFFFFFF, 0x747474, 0x818181, 0x808080, 0x555555, 0x555555, 0x555555, 0x020202,
      0x949494, 0x919191, 0x5A5A5A}},
    {"gray eye",
     Gray(TGrayMethod::gmEye),
     {0x000000, 0xFFFFFF, 0x7C7C7C, 0x6A6A6A, 0x808080, 0x4C4C4C, 0x969696, 0x1C1C1C, 0x020202,
      0x9E9E9E, 0x979797, 0x5A5A5A}},
    {"gray eye2",
     Gray(TGrayMethod::gmEye2),
     {0x000000, 0xFFFFFF, 0x7E7E7E, 0x6A6A6A, 0x808080, 0x575757, 0x7F7F7F, 0x272727, 0x010101,
      0xA0A0A0, 0x8F8F8F, 0x5A5A5A}},
    {"gray light",
     Gray(TGrayMethod::gmLight),
     {0x000000, 0xFFFFFF, 0x7D7D7D, 0x828282, 0x808080, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, 0x020202,
      0x9F9F9F, 0x767676, 0x5A5A5A}},
    // 10 % of 255 is 25.5, rounded to 26.
    {"brightness 10%",
     Amount<TBrightnessFilter>(10, true),
     {0x1A1A1A, 0xFFFFFF, 0x4C7EE2, 0xFF9A24, 0x9A9A9A, 0x1A1AFF, 0x1AFF1A, 0xFF1A1A, 0x1D1C1B,
      0x5A99FF, 0xE1E23F, 0x757474}},
    {"brightness -30",
     Amount<TBrightnessFilter>(-30, false),
     {0x000000, 0xE1E1E1, 0x1446AA, 0xDC6200, 0x626262, 0x0000E1, 0x00E100, 0xE10000, 0x000000,
      0x2261E0, 0xA9AA07, 0x3D3C3C}},
    {"brightness -100%", Amount<TBrightnessFilter>(-100, true), std::vector<TColor>(12, 0x000000)},
    {"contrast 50%",
     Amount<TContrastFilter>(50, true),
     {0x000000, 0xFFFFFF, 0x2B5FE4, 0xFF8008, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x030201,
      0x387FFF, 0xE2E41F, 0x555454}},
    {"contrast 100",
     Amount<TContrastFilter>(100, false),
     {0x000000, 0xFFFFFF, 0x145AE4, 0xFF8000, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x000000,
      0x277FFF, 0xE2E402, 0x4D4C4C}},
    // Negative products truncate toward zero: 1 + (-200 * -127) div 256 = 1 + 99.
    {"contrast -200",
     Amount<TContrastFilter>(-200, false),
     {0x646464, 0x9C9C9C, 0x6E7990, 0x9B8066, 0x808080, 0x64649C, 0x649C64, 0x9C6464, 0x646464,
      0x727F9C, 0x90906C, 0x777777}},
    {"contrast -60%",
     Amount<TContrastFilter>(-60, true),
     {0x000000, 0xB4B4B4, 0x3B6AA7, 0xB3800C, 0x808080, 0x0000B4, 0x00B400, 0xB40000, 0x030201,
      0x497FB4, 0xA6A72C, 0x626262}},
    {"gamma 70",
     Amount<TGammaCorrectionFilter>(70, true),
     {0x000000, 0xFFFFFF, 0x1943B4, 0xF85F02, 0x5F5F5F, 0x0000FF, 0x00FF00, 0xFF0000, 0x000000,
      0x235EFE, 0xB3B410, 0x3B3A3A}},
    {"gamma 100 is the identity", Amount<TGammaCorrectionFilter>(100, true), Fixture},
    {"gamma 0 works as 0.001",
     Amount<TGammaCorrectionFilter>(0, true),
     {0x000000, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x000000,
      0x000005, 0x000000, 0x000000}},
    {"gamma -250 uses the absolute value",
     Amount<TGammaCorrectionFilter>(-250, true),
     {0x000000, 0xFFFFFF, 0x85AFE7, 0xFDC246, 0xC2C2C2, 0x0000FF, 0x00FF00, 0xFF0000, 0x2B251C,
      0x93C1FF, 0xE7E776, 0xA9A8A8}},
    {"color",
     Filter<TColorFilter>([](TColorFilter& F) {
       // Red +100 and green -50, with each channel clamped. Black becomes (100,0,0), which is
       // 0x000064. White becomes (255,205,255), which is 0xFFCDFF, because red clamps at 255.
       F.SetRed(100);
       F.SetGreen(-50);
     }),
     {0x000064, 0xFFCDFF, 0x3232FF, 0xFA4E6E, 0x804EE4, 0x0000FF, 0x00CD64, 0xFF0064, 0x030065,
      0x404DFF, 0xC79689, 0x5B28BE}},
    {"hue +80",
     HueLumSat(80, 0, 0),
     {0x000000, 0xFFFFFF, 0x63C932, 0x820AFA, 0x7F7F7F, 0x00FF00, 0xFF0000, 0x0000FF, 0x020103,
      0x7EFE41, 0xC925C9, 0x5A5A5A}},
    // Luminance is limited to 240 (white), not 255.
    {"luminance +300", HueLumSat(-100, 300, 0), std::vector<TColor>(12, 0xFFFFFF)},
    {"saturation -500",
     HueLumSat(0, 0, -500),
     {0x000000, 0xFFFFFF, 0x7D7D7D, 0x818181, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, 0x020202,
      0x9F9F9F, 0x777777, 0x5A5A5A}},
    // Hue 250 wraps to 10.
    {"hue 250, lum -20, sat +40",
     HueLumSat(250, -20, 40),
     {0x000000, 0xEDE7E9, 0x1874B8, 0xD93600, 0x7C5862, 0x0035D5, 0x35D500, 0xD50035, 0x000000,
      0x159CFF, 0xB68C0E, 0x513940}},
};

} // namespace

// Each case runs twice, once through the 24-bit path and once through the 32-bit path. Every run
// gets a new picture and a new filter, so nothing carries over from one run to the next.
TEST(FilterPoint, FormulasOnEveryPixel) {
  for (const TPointCase& Case : PointCases) {
    for (bool RGBA : {false, true}) {
      QImage Image = PictureOf(4, 3, Fixture);
      auto F = Case.Make();
      // RGBA must be set before Apply because it chooses the pixel path used for the whole run.
      F->RGBA = RGBA;
      F->Apply(Image);
      // The case name and the path are added to the failure message, so a mismatch shows which of
      // the 42 runs failed.
      EXPECT_EQ(ColorsOf(Image), Case.Expected) << Case.Name << (RGBA ? " (32-bit)" : " (24-bit)");
    }
  }
}

// Brightness 0 in percent, contrast 0 in absolute units, a default colour filter and all-zero HLS
// must each leave every pixel exactly as it was.
TEST(FilterPoint, ZeroSettingsChangeNothing) {
  const std::function<std::unique_ptr<TKelFilter>()> Idle[] = {
      Amount<TBrightnessFilter>(0, true), Amount<TContrastFilter>(0, false), Filter<TColorFilter>(),
      HueLumSat(0, 0, 0)};
  for (const auto& Make : Idle) {
    QImage Image = PictureOf(4, 3, Fixture);
    Make()->Apply(Image);
    EXPECT_EQ(ColorsOf(Image), Fixture);
  }
}

// Hue, luminance and saturation are on a 0..240 scale. For (200,100,50) the luminance is
// ((200+50)*240+255) div 510 = 60255 div 510 = 118.
TEST(FilterPoint, HLSOfPrimariesAndGrays) {
  struct Case {
    int R, G, B;
    THLS Expected;
  };
  // Luminance = ((max + min) * 240 + 255) div 510; grays have hue 160 and no saturation.
  const Case Cases[] = {{255, 0, 0, {0, 120, 240}},     {0, 255, 0, {80, 120, 240}},
                        {0, 0, 255, {160, 120, 240}},   {128, 128, 128, {160, 120, 0}},
                        {255, 255, 255, {160, 240, 0}}, {0, 0, 0, {160, 0, 0}},
                        {200, 100, 50, {13, 118, 144}}};
  for (const Case& C : Cases) {
    EXPECT_EQ(RGBToHLS(C.R, C.G, C.B), C.Expected) << C.R << "," << C.G << "," << C.B;
    // The round trip is only checked where the condition below holds. That is saturation 240 (the
    // primaries) or R equal to 0 or 255 (black, white, green, blue). The mid grey and (200,100,50)
    // are checked one way only.
    const auto RGB = HLSToRGB(C.Expected);
    // Back exactly for primaries, black and white; mid grays lose a step (120 * 255 div 240 = 127).
    if (C.Expected.Saturation == 240 || C.R % 255 == 0)
      EXPECT_EQ(RGB, (std::array<int, 3>{C.R, C.G, C.B}));
  }
}

// The table has one entry for each input level from 0 to 255. For i = 64: 255 * (64/255)^(1/0.7) ≈
// 35.4, which truncates to 35.
TEST(FilterPoint, GammaTableEnds) {
  const auto Table = TGammaCorrectionFilter::GammaTable(70);
  // 255 * (i / 255) ^ (1 / 0.7) for i = 1, 64, 128, 200.
  EXPECT_EQ(Table[0], 0);
  // At level 1 the curve value 255 * (1/255)^1.43 is far below 1, so it becomes 0.
  EXPECT_EQ(Table[1], 0);
  EXPECT_EQ(Table[64], 35);
  EXPECT_EQ(Table[128], 95);
  EXPECT_EQ(Table[200], 180);
  // Both ends of the table stay fixed, so black and white pass through unchanged at this amount.
  EXPECT_EQ(Table[255], 255);
}

// Pixels run row by row. Row 0 is red 0,10,1,2,9 and row 1 is 20,31,0,0,250, so each 2 by 2 block
// takes values from both rows.
TEST(FilterPoint, MosaicAveragesBlocksAndTheRemainder) {
  // 5 by 2 with blocks of 2: columns 0-1, 2-3 and the remaining column 4.
  const std::vector<TColor> Colors = {RGBColor(0, 0, 0),  RGBColor(10, 0, 0), RGBColor(1, 0, 0),
                                      RGBColor(2, 0, 0),  RGBColor(9, 0, 0),  RGBColor(20, 0, 0),
                                      RGBColor(31, 0, 0), RGBColor(0, 0, 0),  RGBColor(0, 0, 0),
                                      RGBColor(250, 0, 0)};
  QImage Image = PictureOf(5, 2, Colors);
  TMosaicFilter Mosaic;
  Mosaic.SetAmount(2);
  // An amount of 2 gives 2 by 2 blocks. The fifth column forms a block only one pixel wide.
  Mosaic.Apply(Image);
  // (0+10+20+31)/4 = 15.25 -> 15; (1+2+0+0)/4 = 0.75 -> 1; (9+250)/2 = 129.5 -> 130 (half to even).
  const std::vector<TColor> Expected = {RGBColor(15, 0, 0), RGBColor(15, 0, 0),  RGBColor(1, 0, 0),
                                        RGBColor(1, 0, 0),  RGBColor(130, 0, 0), RGBColor(15, 0, 0),
                                        RGBColor(15, 0, 0), RGBColor(1, 0, 0),   RGBColor(1, 0, 0),
                                        RGBColor(130, 0, 0)};
  // Every pixel in a block gets the block's average, so both rows hold the same five values.
  EXPECT_EQ(ColorsOf(Image), Expected);
}

TEST(FilterPoint, GrayScaleHelperCanInvert) {
  QImage Image = PictureOf(4, 3, Fixture);
  // Index 2 is the (200,100,50) pixel. The "gray eye" case gives it 124, so the inverted result is
  // 131.
  KelGrayScale(Image, true, true);
  // 255 - eye gray of (200,100,50) = 255 - 124.
  EXPECT_EQ(ColorsOf(Image)[2], RGBColor(131, 131, 131));
}
