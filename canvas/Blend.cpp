/*
 * Fakes transparency on a raster canvas by capturing the pixels under a rectangle before drawing
 * and mixing the newly drawn pixels with that capture afterwards. SetRectangle normalises and
 * clamps the rectangle, then copies the background as 24-bit RGB. DoBlend copies the same
 * rectangle as it now stands, mixes it with the capture through BlendImages and writes the result
 * back. SurfaceImage flushes the device context before either copy, so that pending drawing is in
 * the image. A canvas with no image gives no capture, and DoBlend then does nothing.
 */
#include "canvas/Blend.h"

#include "canvas/Canvas.h"
#include "canvas/DeviceContext.h"
#include "core/Math.h"

#include <algorithm>

namespace plotiva {

namespace {

QImage* SurfaceImage(const TKelCanvas& Canvas) {
  TDeviceContext* DC = Canvas.Handle();
  if (!DC || !DC->HasImage()) return nullptr;
  // Flushing first puts drawing that the device context still holds into the image before it is
  // copied.
  DC->Flush();
  return DC->Image();
}

} // namespace

TKelBlend::TKelBlend(TKelCanvas& ACanvas, const TRect& R) : FCanvas(&ACanvas) {
  SetRectangle(R);
}

void TKelBlend::SetRectangle(const TRect& R) {
  // Normalising lets callers pass corners in either order, so Left <= Right and Top <= Bottom
  // afterwards.
  FRect = MakeRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                   std::max(R.Top, R.Bottom));
  FRect.Left = std::max(FRect.Left, 0);
  FRect.Top = std::max(FRect.Top, 0);
  // The area keeps at least one pixel in each direction; SatAdd stops Left + 1 from overflowing at
  // the int limit.
  FRect.Right = std::max(FRect.Right, SatAdd(FRect.Left, 1));
  FRect.Bottom = std::max(FRect.Bottom, SatAdd(FRect.Top, 1));
  // A blend of a canvas without pixels (the neutral ones) has nothing to keep.
  if (!FCanvas) {
    IValidSize = false;
    FBitmap = QImage();
    return;
  }
  const QImage* Surface = SurfaceImage(*FCanvas);
  const TRect& Bounds = FCanvas->Bounds();
  // Clamping to the surface, a rectangle from 790 to 900 on an 800-pixel-wide surface becomes 790
  // to 800.
  FRect.Right = std::min(FRect.Right, Surface ? Surface->width() : Bounds.Right);
  FRect.Bottom = std::min(FRect.Bottom, Surface ? Surface->height() : Bounds.Bottom);
  IValidSize = !FRect.IsEmpty() && Surface;
  FBitmap =
      IValidSize
          ? Surface->copy(FRect.Left, FRect.Top, SatInt(FRect.Width()), SatInt(FRect.Height()))
                .convertToFormat(QImage::Format_RGB888)
          : QImage();
}

void TKelBlend::DoBlend(TKelTransparency Transparency) {
  if (!IValidSize || FCanvas->Metafiling()) return;
  QImage* Surface = SurfaceImage(*FCanvas);
  // The surface may have shrunk since the capture; the rectangle must still lie inside it.
  if (!Surface || FRect.Right > Surface->width() || FRect.Bottom > Surface->height()) return;
  QImage Drawn =
      Surface->copy(FRect.Left, FRect.Top, SatInt(FRect.Width()), SatInt(FRect.Height()));
  BlendImages(Drawn, FBitmap, Transparency);
  QPainter Painter(Surface);
  // Source composition replaces the pixels outright instead of drawing the mixed image over them
  // with alpha.
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(QPoint(FRect.Left, FRect.Top), Drawn);
}

double BlendBackgroundWeight(TKelTransparency Transparency) {
  const int T = std::clamp(Transparency, 0, 100);
  // Out-of-range input is clamped first. T = 0 gives weight 0 and T = 100 gives 1; T = 20 gives 80
  // * 2.55 = 204, so (255 - 204) / 255 = 0.2.
  return (255 - KelRound((100 - T) * 2.55)) / 255.0;
}

void BlendImages(QImage& New, const QImage& Background, TKelTransparency Transparency) {
  // Images of different sizes leave New untouched.
  if (New.size() != Background.size()) return;
  const double W = BlendBackgroundWeight(Transparency);
  // Only 32-bit formats can be read as QRgb per pixel; qRgb then writes every pixel with full
  // alpha.
  if (New.format() != QImage::Format_RGB32 && New.format() != QImage::Format_ARGB32)
    New = New.convertToFormat(QImage::Format_RGB32);
  const QImage Back = Background.convertToFormat(QImage::Format_RGB32);
  auto Mix = [W](int N, int B) { return KelRound(N * (1 - W) + B * W); };
  for (int Y = 0; Y < New.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(New.scanLine(Y));
    const auto* BackLine = reinterpret_cast<const QRgb*>(Back.constScanLine(Y));
    for (int X = 0; X < New.width(); ++X)
      Line[X] =
          qRgb(Mix(qRed(Line[X]), qRed(BackLine[X])), Mix(qGreen(Line[X]), qGreen(BackLine[X])),
               Mix(qBlue(Line[X]), qBlue(BackLine[X])));
  }
}

} // namespace plotiva
