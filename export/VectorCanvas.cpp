/*
 * Holds the drawing shared by the vector and markup canvases, and the base of the export formats
 * built from their lines. TVectorCanvas keeps the current point for LineTo and tracks the pen as
 * it was handed over, so chart-pen details survive later direct pen changes. It remembers the back
 * colour so smooth shadows can be painted as layered fills, and it measures text placement from
 * the current Qt font. TLinesExportFormat paints the panel through a subclass canvas, then joins
 * the lines with CR LF for both saving and the clipboard.
 */
#include "export/VectorCanvas.h"

#include "canvas/ChartPen.h"
#include "canvas/DeviceContext.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "canvas/Shadow.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <cmath>

namespace plotiva {

// ---- TVectorCanvas ------------------------------------------------------------------

TRect TVectorCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                                TColor ABackColor, bool Is3D, const TRect& UserRect) {
  // Stored for PaintShadow, whose layers blend from this colour towards the shadow colour.
  IBackColor = ABackColor;
  return TKelNeutralCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
}

void TVectorCanvas::AssignVisiblePenColor(const TPen& APen, TColor AColor) {
  TKelNeutralCanvas::AssignVisiblePenColor(APen, AColor);
  // IPen keeps the chart pen's visibility, small dots and end style, which the canvas pen alone
  // does not carry.
  IPen.Assigned(*this, APen);
}

void TVectorCanvas::PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z,
                                int DonutPercent, int LastPoint, std::span<const TPoint> Points,
                                int RoundSize, bool IsEllipse) {
  // Layered painting handles only smooth shadows on plain shapes; for any other shadow it returns
  // false and the base class paints it.
  if (!PaintLayeredShadow(*this, Shadow, Rect, Z, DonutPercent, LastPoint, RoundSize, IsEllipse,
                          IBackColor))
    TKelNeutralCanvas::PaintShadow(Shadow, Rect, Z, DonutPercent, LastPoint, Points, RoundSize,
                                   IsEllipse);
}

void TVectorCanvas::MoveTo(int X, int Y) {
  FX = X;
  FY = Y;
}

void TVectorCanvas::SetPixel(int X, int Y, TColor Value) {
  if (PenClear()) return;
  // The pen keeps this colour after the call returns.
  Pen().SetColor(Value);
  MoveTo(X, Y);
  LineTo(X, Y);
}

void TVectorCanvas::RotateLabel(int X, int Y, const QString& St, double RotDegree) {
  // 450 becomes 90, while -30 stays -30 because fmod keeps the sign; NaN or infinity becomes 0.
  DrawText(X, Y, St, std::isfinite(RotDegree) ? std::fmod(RotDegree, 360.0) : 0);
}

bool TVectorCanvas::PenClear() {
  return IPen.Style(*this) == TPenStyle::psClear;
}

bool TVectorCanvas::BrushClear() const {
  return Brush().Style() == TBrushStyle::bsClear;
}

bool TVectorCanvas::PenSmallDots() {
  // psAlternate is written the same way as a chart pen's small dots.
  return IPen.SmallDots() || IPen.Style(*this) == TPenStyle::psAlternate;
}

namespace {

bool MovedOff(const TKelShadow* Effect) {
  // A visible effect with zero horizontal and vertical size would lie exactly under the text, so
  // it counts as absent.
  return Effect && Effect->Visible() && (Effect->HorizSize() != 0 || Effect->VertSize() != 0);
}

} // namespace

const TKelShadow* TVectorCanvas::TextShadow() const {
  const TKelFont* Chart = LastFont();
  const TKelShadow* Shadow = Chart ? Chart->ExistingShadow() : nullptr;
  return MovedOff(Shadow) ? Shadow : nullptr;
}

const TKelEmboss* TVectorCanvas::TextEmboss() const {
  const TKelFont* Chart = LastFont();
  const TKelEmboss* Emboss = Chart ? Chart->ExistingEmboss() : nullptr;
  return MovedOff(Emboss) ? Emboss : nullptr;
}

double TVectorCanvas::FontPixelSize() const {
  const QFont QtFont = Handle()->CurrentQFont();
  // A font sized in points is converted at 96 pixels per inch, so 12 points gives 16 pixels.
  return QtFont.pixelSize() > 0 ? QtFont.pixelSize() : QtFont.pointSizeF() * 96 / 72;
}

double TVectorCanvas::BaselineDrop() const {
  const QFontMetricsF Metrics(Handle()->CurrentQFont());
  const int Vertical = VerticalAlign(TextAlign());
  return Vertical == TA_TOP ? Metrics.ascent() : Vertical == TA_BOTTOM ? -Metrics.descent() : 0.0;
}

double TVectorCanvas::TopDrop() const {
  // Subtracting the ascent turns the baseline offset into the top offset: top alignment gives 0,
  // and baseline alignment gives minus the ascent.
  return BaselineDrop() - QFontMetricsF(Handle()->CurrentQFont()).ascent();
}

// ---- TLinesExportFormat -------------------------------------------------------------

void TLinesExportFormat::PaintLines(TCanvas3D& Canvas) {
  // Prepare runs first, then the panel paints into Canvas at Width by Height.
  Prepare();
  PaintThroughCanvas(*Panel, Canvas, Width, Height);
}

void TLinesExportFormat::SaveToStream(QIODevice& Stream) {
  // Lines is called on every save and every copy, so each one paints the chart again.
  WriteAllBytes(Stream, JoinLinesCrLf(Lines()));
}

void TLinesExportFormat::DoCopyToClipboard() {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(JoinLinesCrLf(Lines())));
}

} // namespace plotiva
