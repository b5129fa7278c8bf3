// The chart font: a device font with text effects (shadow, emboss, outline,
// gradient and picture fills, 3D depth, extra character spacing). The effect
// objects are made on first read.
#pragma once

#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "canvas/Shadow.h"
#include "core/LazyPart.h"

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
  TKelEmboss* ExistingEmboss() const { return FEmboss.Existing(); }
  void SetEmboss(TKelEmboss* Value);
  TKelFontGradient* Gradient();
  TKelFontGradient* ExistingGradient() const { return FGradient.Existing(); }
  void SetGradient(TKelFontGradient* Value);
  TChartHiddenPen* OutLine();
  TChartHiddenPen* ExistingOutLine() const { return FOutLine.Existing(); }
  void SetOutLine(TChartHiddenPen* Value);
  TKelPicture* Picture();
  TKelPicture* ExistingPicture() const { return FPicture.Existing(); }
  void SetPicture(TKelPicture* Value);
  TKelShadow* Shadow();
  TKelShadow* ExistingShadow() const { return FShadow.Existing(); }
  void SetShadow(TKelShadow* Value);

  // Default colour and style of this instance (owners give their fonts others).
  void InitDefaultColor(TColor Value) { InitColor(Value); }
  void InitDefaultStyle(TFontStyles Value) { InitStyle(Value); }

  // The canvas that last used this font; the two clear each other's link when
  // either goes.
  TKelCanvas* ICanvas = nullptr;

private:
  double FDepth = 0;
  int FInterCharSize = 0;
  TFontQuality FQuality = TFontQuality::fqBest;
  TLazyPart<TKelEmboss> FEmboss;
  TLazyPart<TKelFontGradient> FGradient;
  TLazyPart<TChartHiddenPen> FOutLine;
  TLazyPart<TKelPicture> FPicture;
  TLazyPart<TKelShadow> FShadow;
};

} // namespace plotiva
