// Transparency of what was just drawn: the background under an area is captured
// first, and after drawing the new pixels are mixed with it.
#pragma once

#include "core/Types.h"

#include <QImage>

namespace plotiva {

class TKelCanvas;

class TKelBlend {
public:
  // Captures the area R of the canvas (normalised, clamped to the canvas, at least
  // one pixel wide and high).
  TKelBlend(TKelCanvas& ACanvas, const TRect& R);
  // A blend that captured nothing and mixes nothing: canvases that write
  // transparency as an attribute hand it out.
  TKelBlend() = default;
  TKelBlend(const TKelBlend&) = delete;
  TKelBlend& operator=(const TKelBlend&) = delete;

  // Captures another area.
  void SetRectangle(const TRect& R);
  // Mixes the pixels now on the canvas with the captured ones: Transparency 0
  // keeps the new drawing, 100 restores the background.
  void DoBlend(TKelTransparency Transparency);

  const TRect& Rect() const { return FRect; }
  // The captured background (24 bits per pixel); a caller may change it before
  // DoBlend, e.g. filter what lies behind a shape.
  QImage& Background() { return FBitmap; }

private:
  QImage FBitmap; // captured background, 24 bits per pixel
  TKelCanvas* FCanvas = nullptr;
  TRect FRect;
  bool IValidSize = false;
};

// Weight of the background for a transparency in percent (0..100):
// (255 - Round((100 - T) * 2.55)) / 255.
double BlendBackgroundWeight(TKelTransparency Transparency);

// New * (1 - w) + Background * w per channel, rounded, for two RGB images of the
// same size; the result goes into New.
void BlendImages(QImage& New, const QImage& Background, TKelTransparency Transparency);

} // namespace plotiva
