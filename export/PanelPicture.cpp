/*
 * Turns a chart panel into pictures: bitmaps either copied from the panel canvas's buffer or drawn
 * afresh on a device context, recorded QPicture metafiles, BMP files and clipboard images.
 * Metafile drawing wraps Panel.Draw in a guard that switches the canvas to unbuffered metafile
 * mode. The guard restores both flags when its scope ends, even when an exception leaves the
 * scope.
 */
#include "export/PanelPicture.h"

#include "canvas/Canvas.h"
#include "canvas/DeviceContext.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "core/SaveFile.h"
#include "engine/Panel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace plotiva {

namespace {

// The canvas draws straight onto the target in metafile mode for one paint and
// returns to its buffer afterwards, however the paint ends.
class TMetafileMode {
public:
  // Saves both flags before changing them, so the destructor restores the exact earlier state.
  explicit TMetafileMode(TCanvas3D& Canvas)
      : FCanvas(Canvas), FWasBuffered(Canvas.UseBuffer()), FWasMetafiling(Canvas.Metafiling()) {
    FCanvas.SetMetafiling(true);
    FCanvas.SetUseBuffer(false);
  }
  ~TMetafileMode() {
    FCanvas.SetUseBuffer(FWasBuffered);
    FCanvas.SetMetafiling(FWasMetafiling);
  }
  TMetafileMode(const TMetafileMode&) = delete;
  TMetafileMode& operator=(const TMetafileMode&) = delete;

private:
  TCanvas3D& FCanvas;
  bool FWasBuffered, FWasMetafiling;
};

} // namespace

QImage KelCreateBitmap(TCustomKelPanel& Panel, TColor ABackColor, const TRect& Rect,
                       TKelPixelFormat APixelFormat, int ADpi) {
  QImage Bitmap;
  // Copying from the buffer is tried only when the requested back colour is the panel's own. If
  // RenderToBitmap fails, the picture is drawn instead.
  if (ABackColor == Panel.Color() && Panel.Canvas().RenderToBitmap(Bitmap, Rect)) {
    // the buffer already shows this picture
  } else {
    // Empty or negative sizes become 1 by 1, so a real QImage is always requested.
    const int W = std::max(1, int(Rect.Width())), H = std::max(1, int(Rect.Height()));
    Bitmap = QImage(W, H, QImage::Format_RGB32);
    // A null image here means the W by H allocation failed.
    if (Bitmap.isNull()) throw EKelError(FormatMsg(TMsg::FilterImageTooLarge, {W, H}));
    Bitmap.setDotsPerMeterX(3780);
    Bitmap.setDotsPerMeterY(3780);
    const TColor Back = ABackColor == clAutoColor ? Panel.Color() : ABackColor;
    // A colour whose RGB is white is filled as plain clWhite; any other colour is filled as given.
    Bitmap.fill(TDeviceContext::ToQColor(ColorToRGB(Back) == clWhite ? clWhite : Back));
    TDeviceContext Surface(&Bitmap);
    Panel.Draw(&Surface, MakeRect(0, 0, W, H));
    Surface.Flush();
  }
  // Device, 32-bit and 24-bit leave the RGB32 bitmap as it is; the other formats are converted.
  if (APixelFormat != TKelPixelFormat::pfDevice && APixelFormat != TKelPixelFormat::pf32bit &&
      APixelFormat != TKelPixelFormat::pf24bit)
    Bitmap = ConvertToPixelFormat(Bitmap, APixelFormat);
  if (ADpi > 0) {
    // Example: 300 dpi gives 300 / 0.0254 = 11811.02, rounded to 11811 dots per metre.
    const int DotsPerMeter = KelRound(ADpi / 0.0254);
    Bitmap.setDotsPerMeterX(DotsPerMeter);
    Bitmap.setDotsPerMeterY(DotsPerMeter);
  }
  return Bitmap;
}

QImage KelCreateBitmap(TCustomKelPanel& Panel) {
  return KelCreateBitmap(Panel, Panel.Color(), Panel.GetRectangle(), TKelPixelFormat::pfDevice, 0);
}

void DrawToMetaCanvas(TCustomKelPanel& Panel, TDeviceContext& ACanvas, const TRect& Rect) {
  TMetafileMode Mode(Panel.Canvas());
  Panel.Draw(&ACanvas, Rect);
}

QPicture KelCreateMetafile(TCustomKelPanel& Panel, bool /*Enhanced*/, const TRect& Rect) {
  const int W = std::max(1, int(Rect.Width())), H = std::max(1, int(Rect.Height()));
  QPicture Picture;
  Picture.setBoundingRect(QRect(0, 0, W, H));
  TDeviceContext Surface;
  Surface.SetDevice(&Picture);
  DrawToMetaCanvas(Panel, Surface, MakeRect(0, 0, W, H));
  Surface.Flush();
  return Picture;
}

void SaveToBitmapFile(TCustomKelPanel& Panel, const QString& FileName, const TRect& R) {
  const QImage Bitmap = KelCreateBitmap(Panel, clWhite, R, TKelPixelFormat::pfDevice, 0);
  SaveFile(FileName, EncodeBMP(Bitmap, TKelPixelFormat::pfDevice));
}

void SaveToBitmapFile(TCustomKelPanel& Panel, const QString& FileName) {
  SaveToBitmapFile(Panel, FileName, Panel.GetRectangle());
}

void CopyToClipboardBitmap(TCustomKelPanel& Panel, const TRect& R) {
  QGuiApplication::clipboard()->setImage(
      KelCreateBitmap(Panel, clWhite, R, TKelPixelFormat::pfDevice, 0));
}

void CopyToClipboardBitmap(TCustomKelPanel& Panel) {
  CopyToClipboardBitmap(Panel, Panel.GetRectangle());
}

} // namespace plotiva
