// A drawing surface with the pixel rules of a classic 2D device context, painted
// through QPainter on a 32-bit image:
// - Rectangle(0,0,10,10) with a one-pixel pen covers pixels 0..9; without a pen
//   the fill covers 0..8 (shapes lose their right and bottom outline pixel).
// - LineTo and Polyline leave out the final pixel; polygons are filled odd-even.
// - Arcs and pies are given by rays from the centre; equal rays mean the whole ellipse.
// - Text is placed by the alignment flags (horizontal = flags & 6, vertical = flags & 24).
// - Pen modes are raster operations on the image (XOR, not-XOR, ...); hatch
//   brushes draw their background in the back colour when the mode is opaque.
// Without an image the surface draws nothing but still measures text.
// On another paint device (a recorded picture, a printer) the surface is in metafile
// mode: thin lines are drawn as lines, raster modes fall back to copying, pixels are
// never read, and a window-to-viewport mapping may scale coordinates, pens and fonts.
#pragma once

#include "canvas/Graphics.h"
#include "core/Types.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QPainter;

namespace plotiva {

class TDeviceContext {
public:
  TDeviceContext();
  explicit TDeviceContext(QImage* Image);
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;
  ~TDeviceContext();

  QImage* Image() const { return FImage; }
  // The image to draw on (not owned), or null for a measuring-only surface.
  void SetImage(QImage* Value);
  bool HasImage() const { return FImage && !FImage->isNull(); }
  // A vector or printer device to draw on (not owned) instead of an image; null for none.
  void SetDevice(QPaintDevice* Value);
  QPaintDevice* Device() const { return FDevice; }
  bool Metafiling() const { return FDevice != nullptr; }
  // Logical Window drawn onto device Viewport (anisotropic: each axis scales on its
  // own); none restores one logical unit per device pixel.
  void SetMapping(const std::optional<std::pair<QRect, QRect>>& WindowViewport);
  const std::optional<std::pair<QRect, QRect>>& Mapping() const { return FMapping; }
  // Ends the painting in progress, so the image may be copied or resized.
  void Flush();
  // The painter of the image with the current pen, brush and clip applied (null
  // without an image). Callers that change its state save and restore it.
  QPainter* BeginPaint() { return Painter(); }

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }

  // Geometric pen details (wide pens): end caps, joins and a user dash pattern in
  // pixels (on, off, ...; used by psUserStyle). Reset to round caps and joins.
  void SetPenGeometry(Qt::PenCapStyle Cap, Qt::PenJoinStyle Join,
                      std::vector<double> UserDashes = {});

  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TCanvasBackMode BackMode() const { return FBackMode; }
  void SetBackMode(TCanvasBackMode Value);
  int TextAlign() const { return FTextAlign; }
  void SetTextAlign(int Value) { FTextAlign = Value; }
  int CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(int Value);
  // Extra turn of each character, degrees (0 = upright to the baseline).
  void SetCharacterAngle(double Value) { FCharacterAngle = Value; }

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int X, int Y) { FPenPos = TPoint{X, Y}; }
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> Points);
  void Polygon(std::span<const TPoint> Points);
  void Rectangle(int X0, int Y0, int X1, int Y1);
  // Fills Left..Right-1, Top..Bottom-1 with the brush, no outline.
  void FillRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX, int EndY);
  void Pie(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX, int EndY);
  // Text at X, Y per TextAlign, turned counter-clockwise by Angle degrees.
  void TextOut(int X, int Y, const QString& Text, double Angle = 0);
  // Width and height (ascent + descent) of Text in the current font.
  int TextWidth(const QString& Text) const;
  int TextHeight(const QString& Text) const;
  // Outline of the glyphs as TextOut would place them.
  QPainterPath TextPath(int X, int Y, const QString& Text, double Angle = 0) const;
  // Rectangle covered by TextOut (unrotated).
  TRect TextBox(int X, int Y, const QString& Text) const;
  QFont CurrentQFont() const;

  // clNone outside the image.
  TColor GetPixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor Value);
  void Draw(int X, int Y, const QImage& Graphic);
  void StretchDraw(const TRect& Rect, const QImage& Graphic);
  // Fills a path with a Qt brush in copy mode (effects, gradients of pictures).
  void FillPath(const QPainterPath& Path, const QBrush& Brush);
  // Strokes a path with the current pen.
  void StrokePath(const QPainterPath& Path);

  // The pixels drawing can change: the image within the clip region; none when
  // neither bounds it.
  std::optional<TRect> ReachableArea() const;

  // The clip region in device pixels; none = no clipping.
  const std::optional<QRegion>& ClipRegion() const { return FClip; }
  void SetClipRegion(const std::optional<QRegion>& Value);

  // Device colour of a TColor (system colours resolved).
  static QColor ToQColor(TColor Color);
  static TColor FromQRgb(QRgb Value);

private:
  QPainter* Painter();
  void ApplyPen();
  void ApplyBrush();
  QPen MakePen() const;
  QBrush MakeBrush() const;
  bool PenVisible() const;
  bool BrushVisible() const;
  bool Skip() const;
  // Fills Path (pixel centres inside are covered) and strokes Outline.
  void FillAndStroke(const QPainterPath& Fill, const QPainterPath& Outline);
  void StrokeOutline(const QPainterPath& Path);
  // An open polyline; thin lines leave out only the final pixel.
  void StrokeLines(std::span<const TPoint> Points);
  // One-pixel lines walked pixel by pixel along the major axis, each segment
  // without its end pixel, dashes running on across the joints.
  void ThinLines(std::span<const TPoint> Points, bool Closed);
  void DeviceLines(std::span<const TPoint> Points, bool Closed);
  // FClipMask for the current clip and image.
  const uchar* ShapedClipMask();
  void ApplyMapping();
  QPainterPath ArcPath(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                       int EndY, bool ToCentre) const;
  QPointF TextOrigin(const QString& Text) const;

  QImage* FImage = nullptr;
  QPaintDevice* FDevice = nullptr;
  std::optional<std::pair<QRect, QRect>> FMapping;
  std::unique_ptr<QPainter> FPainter;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  Qt::PenCapStyle FCap = Qt::RoundCap;
  Qt::PenJoinStyle FJoin = Qt::RoundJoin;
  std::vector<double> FUserDashes;
  TColor FBackColor = clWhite;
  TCanvasBackMode FBackMode = TCanvasBackMode::cbmOpaque;
  int FTextAlign = 0;
  int FCharSpacing = 0;
  double FCharacterAngle = 0;
  TPoint FPenPos;
  std::optional<QRegion> FClip;
  // A shaped clip as a byte per pixel of the image (1 inside), built on first
  // use for thin lines written straight into the image.
  std::vector<uchar> FClipMask;
  bool FPenDirty = true;
  bool FBrushDirty = true;
};

} // namespace plotiva
