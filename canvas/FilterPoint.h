// Filters that change each pixel from its own value (invert, gray scale, brightness,
// contrast, gamma, colour, hue-luminance-saturation) and the mosaic decoration.
#pragma once

#include "canvas/Filter.h"

#include <array>

namespace plotiva {

class TInvertFilter : public TKelFilter {
  KEL_FILTER_CLASS(TInvertFilter)
public:
  using TKelFilter::TKelFilter;
  void Apply(QImage& Bitmap, const TRect& R) override;
};

enum class TGrayMethod { gmSimple, gmEye, gmEye2, gmLight };
extern const TEnumInfo GrayMethodInfo;

class TGrayScaleFilter : public TKelFilter {
  KEL_FILTER_CLASS(TGrayScaleFilter)
public:
  using TKelFilter::TKelFilter;
  TGrayMethod Method() const { return FMethod; }
  void SetMethod(TGrayMethod Value) { SetSetting(FMethod, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

  // The gray value of one pixel by a method.
  static int Gray(TGrayMethod Method, int Red, int Green, int Blue);

private:
  TGrayMethod FMethod = TGrayMethod::gmSimple;
};

// Turns a bitmap gray (by eye weights when asked, otherwise the plain average) and
// inverts it when asked.
void KelGrayScale(QImage& Bitmap, bool Inverted, bool EyeWeights);

// Base of the filters set by one amount, as a percentage or an absolute value.
class TAmountFilter : public TKelFilter {
  KEL_CLASS_INFO()
public:
  explicit TAmountFilter(TCollection* Collection = nullptr, int DefaultAmount = 5);
  int Amount() const { return FAmount; }
  void SetAmount(int Value) { SetSetting(FAmount, Value); }
  bool Percent() const { return FPercent; }
  void SetPercent(bool Value) { SetSetting(FPercent, Value); }
  int DefaultAmount() const { return FDefaultAmount; }
  // The editor's range: from 0 for filters whose amount cannot be negative, else
  // from -100 or -255; to 100 in percent, else 255.
  std::pair<int, int> AmountRange() const {
    return {OnlyPositive() ? 0 : (FPercent ? -100 : -255), FPercent ? 100 : 255};
  }

protected:
  // Filters whose amount cannot be negative.
  virtual bool OnlyPositive() const { return false; }

private:
  int FAmount;
  bool FPercent = true;
  int FDefaultAmount;
};

// Fills blocks of Amount by Amount pixels with their average colour.
class TMosaicFilter : public TAmountFilter {
  KEL_FILTER_CLASS(TMosaicFilter)
public:
  explicit TMosaicFilter(TCollection* Collection = nullptr) : TAmountFilter(Collection, 8) {}
  void Apply(QImage& Bitmap, const TRect& R) override;

protected:
  bool OnlyPositive() const override { return true; }
};

class TBrightnessFilter : public TAmountFilter {
  KEL_FILTER_CLASS(TBrightnessFilter)
public:
  using TAmountFilter::TAmountFilter;
  void Apply(QImage& Bitmap, const TRect& R) override;
};

class TContrastFilter : public TAmountFilter {
  KEL_FILTER_CLASS(TContrastFilter)
public:
  using TAmountFilter::TAmountFilter;
  void Apply(QImage& Bitmap, const TRect& R) override;
};

class TGammaCorrectionFilter : public TAmountFilter {
  KEL_FILTER_CLASS(TGammaCorrectionFilter)
public:
  explicit TGammaCorrectionFilter(TCollection* Collection = nullptr)
      : TAmountFilter(Collection, 70) {}
  void Apply(QImage& Bitmap, const TRect& R) override;

  // Channel value i goes to Table[i].
  static std::array<std::uint8_t, 256> GammaTable(int Amount);

protected:
  bool OnlyPositive() const override { return true; }
};

// Adds Red, Green and Blue to their channels.
class TColorFilter : public TKelFilter {
  KEL_FILTER_CLASS(TColorFilter)
public:
  using TKelFilter::TKelFilter;
  int Red() const { return FRed; }
  void SetRed(int Value) { SetSetting(FRed, Value); }
  int Green() const { return FGreen; }
  void SetGreen(int Value) { SetSetting(FGreen, Value); }
  int Blue() const { return FBlue; }
  void SetBlue(int Value) { SetSetting(FBlue, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FRed = 0;
  int FGreen = 0;
  int FBlue = 0;
};

// Hue, luminance and saturation on the 0..240 scale of the classic HLS model.
struct THLS {
  int Hue = 0;
  int Luminance = 0;
  int Saturation = 0;
  friend bool operator==(const THLS&, const THLS&) = default;
};
THLS RGBToHLS(int Red, int Green, int Blue);
// Channels 0..255 (red, green, blue) of a hue, luminance and saturation in 0..240.
std::array<int, 3> HLSToRGB(const THLS& Value);

// Shifts hue (wrapping at 240), luminance and saturation (limited to 0..240).
class THueLumSatFilter : public TKelFilter {
  KEL_FILTER_CLASS(THueLumSatFilter)
public:
  using TKelFilter::TKelFilter;
  int Hue() const { return FHue; }
  void SetHue(int Value) { SetSetting(FHue, Value); }
  int Luminance() const { return FLuminance; }
  void SetLuminance(int Value) { SetSetting(FLuminance, Value); }
  int Saturation() const { return FSaturation; }
  void SetSaturation(int Value) { SetSetting(FSaturation, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FHue = 0;
  int FLuminance = 0;
  int FSaturation = 0;
};

} // namespace plotiva
