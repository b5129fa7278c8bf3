// Pictures of a chart panel: the bitmap the picture formats start from, the
// in-memory metafile that preview and printing replay, and the bitmap file.
#pragma once

#include "core/Types.h"
#include "export/PictureWriters.h"

#include <QImage>
#include <QPicture>

namespace plotiva {

class TCustomKelPanel;
class TDeviceContext;

// The panel drawn into a bitmap of Rect's size. A white back colour leaves the
// bitmap unfilled before drawing (the chart paints its own background); clAutoColor
// means the panel's Color. When the panel's buffer already holds the same picture it
// is copied instead of drawn again. Dpi above 0 sets the bitmap's resolution.
QImage KelCreateBitmap(TCustomKelPanel& Panel, TColor ABackColor, const TRect& Rect,
                       TKelPixelFormat APixelFormat, int ADpi);
// Panel colour, panel rectangle, device format, no resolution.
QImage KelCreateBitmap(TCustomKelPanel& Panel);

// The panel drawn in metafile mode into a recorded picture of Rect's size (at least
// 1 by 1). Enhanced or not makes no difference to the recording.
QPicture KelCreateMetafile(TCustomKelPanel& Panel, bool Enhanced, const TRect& Rect);
// Draws the panel on ACanvas (a metafile, printer or picture surface) at Rect with the
// canvas in metafile mode: no buffer, no pixel reads.
void DrawToMetaCanvas(TCustomKelPanel& Panel, TDeviceContext& ACanvas, const TRect& Rect);

// A BMP file of the panel (white background, device format) at R (default: the panel).
void SaveToBitmapFile(TCustomKelPanel& Panel, const QString& FileName);
void SaveToBitmapFile(TCustomKelPanel& Panel, const QString& FileName, const TRect& R);

// The white-background bitmap of R (default: the panel) on the clipboard.
void CopyToClipboardBitmap(TCustomKelPanel& Panel);
void CopyToClipboardBitmap(TCustomKelPanel& Panel, const TRect& R);

} // namespace plotiva
