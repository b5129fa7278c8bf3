// The chart font: a device font with text effects (shadow, emboss, outline,
// gradient and picture fills, 3D depth, extra character spacing). The effect
// objects are made on first read.
#pragma once

#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "canvas/Shadow.h"

#include <memory>

namespace plotiva {

class TKelPicture;
class TKelCanvas;

enum class TFontQuality { fqBest, fqNormal, fqDefault };
extern const TEnumInfo FontQualityInfo;

class TKelFont : public TFont {
  KEL_CLASS_INFO()
public:
  explicit TKelFont(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  ~TKelFont() override;

  // Thickness of 3D text on canvases that support it.
  double Depth() const { return FDepth; }
  void SetDepth(double Value) { SetField(FDepth, Value); }
  // Extra pixels between characters.
  int InterCharSize() const { return FInterCharSize; }
  void SetInterCharSize(int Value) { SetField(FInterCharSize, Value); }
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value) { SetField(FQuality, Value); }

  // Effect objects: made on first read; setting null frees them, anything else is copied.
  TKelEmboss* Emboss();
  TKelEmboss* ExistingEmboss() const { return FEmboss.get(); }
  void SetEmboss(TKelEmboss* Value);
  TKelFontGradient* Gradient();
  TKelFontGradient* ExistingGradient() const { return FGradient.get(); }
  void SetGradient(TKelFontGradient* Value);
  TChartHiddenPen* OutLine();
  TChartHiddenPen* ExistingOutLine() const { return FOutLine.get(); }
  void SetOutLine(TChartHiddenPen* Value);
  TKelPicture* Picture();
  TKelPicture* ExistingPicture() const { return FPicture.get(); }
  void SetPicture(TKelPicture* Value);
  TKelShadow* Shadow();
  TKelShadow* ExistingShadow() const { return FShadow.get(); }
  void SetShadow(TKelShadow* Value);

  // Default colour and style of this instance (owners give their fonts others).
  void InitDefaultColor(TColor Value) { InitColor(Value); }
  void InitDefaultStyle(TFontStyles Value) { InitStyle(Value); }

  // Depth, Emboss, Gradient, InterCharSize, OutLine, Picture, Quality and Shadow,
  // then the device font. Effects the source has not made are reset to their
  // defaults here, without making them on the source.
  void Assign(const TPersistent& Source) override;

  // The canvas that last used this font; the two clear each other's link when
  // either goes.
  TKelCanvas* ICanvas = nullptr;

private:
  double FDepth = 0;
  int FInterCharSize = 0;
  TFontQuality FQuality = TFontQuality::fqBest;
  std::unique_ptr<TKelEmboss> FEmboss;
  std::unique_ptr<TKelFontGradient> FGradient;
  std::unique_ptr<TChartHiddenPen> FOutLine;
  std::unique_ptr<TKelPicture> FPicture;
  std::unique_ptr<TKelShadow> FShadow;
};

} // namespace plotiva
