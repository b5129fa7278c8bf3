// 3 by 3 convolution filters: blur, sharpen, emboss and soften.
#pragma once

#include "canvas/Filter.h"

#include <array>

namespace plotiva {

// Weights w0..w8 row by row: w0 w1 w2 above the pixel, w3 w4 w5 on its row (w4 at the
// pixel), w6 w7 w8 below. Only the interior of the area is computed, from the original
// neighbours; its outermost rows and columns keep their values.
class TConvolveFilter : public TKelFilter {
  KEL_CLASS_INFO()
public:
  using TKelFilter::Apply;
  using TKelFilter::TKelFilter;
  using TWeights = std::array<float, 9>;
  TWeights Weights{};

  void Apply(QImage& Bitmap, const TRect& R) override;

protected:
  // One pass over the prepared rows; false when it changed no pixel.
  bool Convolve(const TRect& A);
};

class TBlurFilter : public TConvolveFilter {
  KEL_FILTER_CLASS(TBlurFilter)
public:
  explicit TBlurFilter(TCollection* Collection = nullptr);
  // Weight of the centre pixel (the neighbours weigh 1).
  int Amount() const { return FAmount; }
  void SetAmount(int Value);
  // Passes; more than MaxSteps are not made.
  int Steps() const { return FSteps; }
  void SetSteps(int Value) { SetSetting(FSteps, Value); }
  static constexpr int MaxSteps = 100;

  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FAmount = 1;
  int FSteps = 1;
};

class TSharpenFilter : public TConvolveFilter {
  KEL_FILTER_CLASS(TSharpenFilter)
public:
  explicit TSharpenFilter(TCollection* Collection = nullptr);
};

class TEmbossFilter : public TConvolveFilter {
  KEL_FILTER_CLASS(TEmbossFilter)
public:
  explicit TEmbossFilter(TCollection* Collection = nullptr);
};

// The average of the pixel and its right, lower and lower-right neighbours.
class TSoftenFilter : public TConvolveFilter {
  KEL_FILTER_CLASS(TSoftenFilter)
public:
  explicit TSoftenFilter(TCollection* Collection = nullptr);
};

} // namespace plotiva
