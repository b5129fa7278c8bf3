// The chart brush: a device brush with the owner's automatic colour, a hatch
// background, and an optional gradient and picture, both made on first read.
#pragma once

#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "core/LazyPart.h"

#include <memory>

namespace plotiva {

class TKelPicture;

class TChartBrush : public TBrush {
  KEL_CLASS_INFO()
public:
  explicit TChartBrush(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  ~TChartBrush() override;

  // clNone: hatch patterns have a transparent background.
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { SetField(FBackColor, Value); }

  // Created on first read and owned; they tell the brush's owner about changes.
  TKelGradient* Gradient();
  TKelGradient* ExistingGradient() const { return FGradient.Existing(); }
  // Copies Value, or frees the gradient when Value is null.
  void SetGradient(TKelGradient* Value);
  TKelPicture* Image();
  TKelPicture* ExistingImage() const { return FImage.Existing(); }
  // Copies Value, or frees the picture when Value is null.
  void SetImage(TKelPicture* Value);

  // Owners with another default colour set value and default together.
  void InitDefaultColor(TColor Value) { InitColor(Value); }
  TColor DefaultBackColor() const { return FDefaultBackColor; }
  void InitBackColor(TColor Value) { FBackColor = FDefaultBackColor = Value; }

  // Style bsClear, no picture, no gradient.
  void Clear();

private:
  TColor FBackColor = clNone;
  TColor FDefaultBackColor = clNone;
  TLazyPart<TKelGradient> FGradient;
  TLazyPart<TKelPicture> FImage;
};

} // namespace plotiva
