#include "canvas/FilterPoint.h"

#include "core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plotiva {

const TEnumInfo GrayMethodInfo{QStringLiteral("TGrayMethod"),
                               {"gmSimple", "gmEye", "gmEye2", "gmLight"}};

// Invert -----------------------------------------------------------------------------------------

const TClassInfo& TInvertFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TInvertFilter>("TInvertFilter", &TKelFilter::StaticClassInfo())
          .Description("Invert")
          .Creatable()
          .Build();
  return Info;
}

void TInvertFilter::Apply(QImage& Bitmap, const TRect& R) {
  ForEachPixel(PrepareLines(Bitmap, R), [](auto& P) {
    P.Blue = 255 - P.Blue;
    P.Green = 255 - P.Green;
    P.Red = 255 - P.Red;
  });
}

// Gray scale
// ---------------------------------------------------------------------------------------

const TClassInfo& TGrayScaleFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TGrayScaleFilter>("TGrayScaleFilter", &TKelFilter::StaticClassInfo())
          .Enumeration("Method", &TGrayScaleFilter::Method, &TGrayScaleFilter::SetMethod,
                       GrayMethodInfo, TGrayMethod::gmSimple)
          .Description("Gray scale")
          .EditCombo("Method")
          .Creatable()
          .Build();
  return Info;
}

int TGrayScaleFilter::Gray(TGrayMethod Method, int Red, int Green, int Blue) {
  switch (Method) {
  case TGrayMethod::gmEye:
    return KelRound(0.3 * Red + 0.59 * Green + 0.11 * Blue);
  case TGrayMethod::gmEye2:
    return (11 * Red + 16 * Green + 5 * Blue) >> 5;
  case TGrayMethod::gmLight:
    return (std::max({Red, Green, Blue}) + std::min({Red, Green, Blue})) >> 1;
  case TGrayMethod::gmSimple:
    break;
  }
  return (Blue + Green + Red) / 3;
}

void TGrayScaleFilter::Apply(QImage& Bitmap, const TRect& R) {
  ForEachPixel(PrepareLines(Bitmap, R), [Method = FMethod](auto& P) {
    P.Blue = P.Green = P.Red = ClampToByte(Gray(Method, P.Red, P.Green, P.Blue));
  });
}

void KelGrayScale(QImage& Bitmap, bool Inverted, bool EyeWeights) {
  TGrayScaleFilter Gray;
  Gray.SetMethod(EyeWeights ? TGrayMethod::gmEye : TGrayMethod::gmSimple);
  Gray.Apply(Bitmap);
  if (Inverted) TInvertFilter().Apply(Bitmap);
}

// Amount filters
// ----------------------------------------------------------------------------------------

TAmountFilter::TAmountFilter(TCollection* Collection, int DefaultAmount)
    : TKelFilter(Collection), FAmount(DefaultAmount), FDefaultAmount(DefaultAmount) {}

const TClassInfo& TAmountFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TAmountFilter>("TAmountFilter", &TKelFilter::StaticClassInfo())
          .Integer("Amount", &TAmountFilter::Amount, &TAmountFilter::SetAmount, 5)
          .DefaultFrom(&TAmountFilter::DefaultAmount)
          .Boolean("Percent", &TAmountFilter::Percent, &TAmountFilter::SetPercent, true)
          .EditScroll("Amount", &TAmountFilter::AmountRange)
          .EditCheckBox("Percent", "Percent", "Amount")
          .Build();
  return Info;
}

// Mosaic
// ------------------------------------------------------------------------------------------------------

const TClassInfo& TMosaicFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TMosaicFilter>("TMosaicFilter", &TAmountFilter::StaticClassInfo())
          .Description("Mosaic")
          .Creatable()
          .Build();
  return Info;
}

void TMosaicFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (Amount() < 1 || IsEmptyArea(A)) return;
  const std::int64_t Step = Amount();
  for (std::int64_t Top = A.Top; Top <= A.Bottom; Top += Step)
    for (std::int64_t Left = A.Left; Left <= A.Right; Left += Step) {
      const TRect Block{int(Left), int(Top), int(std::min<std::int64_t>(Left + Step - 1, A.Right)),
                        int(std::min<std::int64_t>(Top + Step - 1, A.Bottom))};
      std::int64_t Blue = 0, Green = 0, Red = 0, Count = 0;
      ForEachPixel(Block, [&](const auto& P) {
        Blue += P.Blue;
        Green += P.Green;
        Red += P.Red;
        ++Count;
      });
      const double Scale = 1.0 / double(Count);
      const std::uint8_t B = ClampToByte(KelRound(double(Blue) * Scale));
      const std::uint8_t G = ClampToByte(KelRound(double(Green) * Scale));
      const std::uint8_t Rd = ClampToByte(KelRound(double(Red) * Scale));
      ForEachPixel(Block, [&](auto& P) {
        P.Blue = B;
        P.Green = G;
        P.Red = Rd;
      });
    }
}

// Brightness
// ---------------------------------------------------------------------------------------------------

const TClassInfo& TBrightnessFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBrightnessFilter>("TBrightnessFilter", &TAmountFilter::StaticClassInfo())
          .Description("Brightness")
          .Creatable()
          .Build();
  return Info;
}

void TBrightnessFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (Amount() == 0) return;
  const std::int64_t Add = Percent() ? KelRound(Amount() * 0.01 * 255) : Amount();
  ForEachPixel(A, [Add](auto& P) {
    P.Blue = ClampToByte(P.Blue + Add);
    P.Green = ClampToByte(P.Green + Add);
    P.Red = ClampToByte(P.Red + Add);
  });
}

// Contrast
// -------------------------------------------------------------------------------------------------------

const TClassInfo& TContrastFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TContrastFilter>("TContrastFilter", &TAmountFilter::StaticClassInfo())
          .Description("Contrast")
          .Creatable()
          .Build();
  return Info;
}

void TContrastFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  // The change of each channel value; integer division truncates toward zero.
  std::array<std::uint8_t, 256> Table;
  const double Factor = Amount() * 0.01;
  for (std::int64_t c = 0; c < 256; ++c) {
    const std::int64_t Scale = Percent() ? std::int64_t(KelRound(double(c) * Factor)) : Amount();
    Table[std::size_t(c)] = ClampToByte(c + Scale * (c - 128) / 256);
  }
  ForEachPixel(A, [&Table](auto& P) {
    P.Blue = Table[P.Blue];
    P.Green = Table[P.Green];
    P.Red = Table[P.Red];
  });
}

// Gamma
// ------------------------------------------------------------------------------------------------------------

const TClassInfo& TGammaCorrectionFilter::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TGammaCorrectionFilter>(
                                     "TGammaCorrectionFilter", &TAmountFilter::StaticClassInfo())
                                     .Description("Gamma correction")
                                     .Creatable()
                                     .Build();
  return Info;
}

std::array<std::uint8_t, 256> TGammaCorrectionFilter::GammaTable(int Amount) {
  const double Gamma = std::max(std::abs(double(Amount)) * 0.01, 0.001);
  std::array<std::uint8_t, 256> Table{};
  for (int i = 1; i < 256; ++i)
    Table[std::size_t(i)] = ClampToByte(KelRound(255 * std::pow(i / 255.0, 1 / Gamma)));
  return Table;
}

void TGammaCorrectionFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  const std::array<std::uint8_t, 256> Table = GammaTable(Amount());
  ForEachPixel(A, [&Table](auto& P) {
    P.Blue = Table[P.Blue];
    P.Green = Table[P.Green];
    P.Red = Table[P.Red];
  });
}

// Colour
// -----------------------------------------------------------------------------------------------------------

const TClassInfo& TColorFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TColorFilter>("TColorFilter", &TKelFilter::StaticClassInfo())
          .Integer("Red", &TColorFilter::Red, &TColorFilter::SetRed, 0)
          .Integer("Green", &TColorFilter::Green, &TColorFilter::SetGreen, 0)
          .Integer("Blue", &TColorFilter::Blue, &TColorFilter::SetBlue, 0)
          .Description("Color")
          .EditScroll("Red", -255, 255)
          .EditScroll("Green", -255, 255)
          .EditScroll("Blue", -255, 255)
          .Creatable()
          .Build();
  return Info;
}

void TColorFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (FRed == 0 && FGreen == 0 && FBlue == 0) return;
  const std::int64_t Red = FRed, Green = FGreen, Blue = FBlue;
  ForEachPixel(A, [=](auto& P) {
    P.Blue = ClampToByte(P.Blue + Blue);
    P.Green = ClampToByte(P.Green + Green);
    P.Red = ClampToByte(P.Red + Red);
  });
}

// Hue, luminance, saturation
// ------------------------------------------------------------------------------------

namespace {

constexpr int HLSMax = 240;
constexpr int RGBMax = 255;
constexpr int UndefinedHue = HLSMax * 2 / 3;

// One channel (0..HLSMax) of a colour from the two luminance magic numbers and a hue.
int HueToChannel(int N1, int N2, int Hue) {
  if (Hue < 0) Hue += HLSMax;
  if (Hue > HLSMax) Hue -= HLSMax;
  if (Hue < HLSMax / 6) return N1 + ((N2 - N1) * Hue + HLSMax / 12) / (HLSMax / 6);
  if (Hue < HLSMax / 2) return N2;
  if (Hue < HLSMax * 2 / 3)
    return N1 + ((N2 - N1) * (HLSMax * 2 / 3 - Hue) + HLSMax / 12) / (HLSMax / 6);
  return N1;
}

} // namespace

THLS RGBToHLS(int Red, int Green, int Blue) {
  const int Max = std::max({Red, Green, Blue});
  const int Min = std::min({Red, Green, Blue});
  THLS Result;
  Result.Luminance = ((Max + Min) * HLSMax + RGBMax) / (2 * RGBMax);
  if (Max == Min) {
    Result.Hue = UndefinedHue;
    return Result;
  }
  const int Delta = Max - Min;
  if (Result.Luminance <= HLSMax / 2)
    Result.Saturation = (Delta * HLSMax + (Max + Min) / 2) / (Max + Min);
  else
    Result.Saturation = (Delta * HLSMax + (2 * RGBMax - Max - Min) / 2) / (2 * RGBMax - Max - Min);
  auto Part = [&](int Channel) { return ((Max - Channel) * (HLSMax / 6) + Delta / 2) / Delta; };
  int Hue;
  if (Red == Max)
    Hue = Part(Blue) - Part(Green);
  else if (Green == Max)
    Hue = HLSMax / 3 + Part(Red) - Part(Blue);
  else
    Hue = 2 * HLSMax / 3 + Part(Green) - Part(Red);
  if (Hue < 0) Hue += HLSMax;
  if (Hue > HLSMax) Hue -= HLSMax;
  Result.Hue = Hue;
  return Result;
}

std::array<int, 3> HLSToRGB(const THLS& Value) {
  const int Lum = std::clamp(Value.Luminance, 0, HLSMax);
  const int Sat = std::clamp(Value.Saturation, 0, HLSMax);
  const int Hue = Value.Hue;
  if (Sat == 0) {
    const int Gray = Lum * RGBMax / HLSMax;
    return {Gray, Gray, Gray};
  }
  const int Magic2 = Lum <= HLSMax / 2 ? (Lum * (HLSMax + Sat) + HLSMax / 2) / HLSMax
                                       : Lum + Sat - (Lum * Sat + HLSMax / 2) / HLSMax;
  const int Magic1 = 2 * Lum - Magic2;
  auto Channel = [&](int H) {
    return std::clamp((HueToChannel(Magic1, Magic2, H) * RGBMax + HLSMax / 2) / HLSMax, 0, RGBMax);
  };
  return {Channel(Hue + HLSMax / 3), Channel(Hue), Channel(Hue - HLSMax / 3)};
}

const TClassInfo& THueLumSatFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<THueLumSatFilter>("THueLumSatFilter", &TKelFilter::StaticClassInfo())
          .Integer("Hue", &THueLumSatFilter::Hue, &THueLumSatFilter::SetHue, 0)
          .Integer("Luminance", &THueLumSatFilter::Luminance, &THueLumSatFilter::SetLuminance, 0)
          .Integer("Saturation", &THueLumSatFilter::Saturation, &THueLumSatFilter::SetSaturation, 0)
          .Description("Hue,Lum,Sat")
          .EditScroll("Hue", -255, 255)
          .EditScroll("Luminance", -255, 255)
          .EditScroll("Saturation", -255, 255)
          .Creatable()
          .Build();
  return Info;
}

void THueLumSatFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (FHue == 0 && FLuminance == 0 && FSaturation == 0) return;
  const int HueShift = int(std::int64_t(FHue) % HLSMax);
  ForEachPixel(A, [&](auto& P) {
    THLS V = RGBToHLS(P.Red, P.Green, P.Blue);
    if (FHue != 0) V.Hue = ((V.Hue + HueShift) % HLSMax + HLSMax) % HLSMax;
    if (FLuminance != 0)
      V.Luminance =
          int(std::clamp<std::int64_t>(std::int64_t(V.Luminance) + FLuminance, 0, HLSMax));
    if (FSaturation != 0)
      V.Saturation =
          int(std::clamp<std::int64_t>(std::int64_t(V.Saturation) + FSaturation, 0, HLSMax));
    const std::array<int, 3> RGB = HLSToRGB(V);
    P.Red = std::uint8_t(RGB[0]);
    P.Green = std::uint8_t(RGB[1]);
    P.Blue = std::uint8_t(RGB[2]);
  });
}

} // namespace plotiva
