// A neutral canvas that keeps a log of every 2D primitive that reaches it, with
// its projected coordinates and the pen, brush, font and element groups in effect.
// Tests read the log to check drawing as structure. Only the outermost primitive
// of a call is logged (a Polyline is one entry, not its MoveTo and LineTo steps);
// donuts and 3D pie slices are logged with the polygons they are made of.
// With a reference surface the primitives are also drawn on it.
#pragma once

#include "canvas/NeutralCanvas.h"

#include <QStringList>
#include <vector>

namespace plotiva {

struct TCanvasCall {
  QString Op;                 // "Rectangle", "Polygon", "TextOut", ...
  TPointArray Points;         // coordinates as given to the primitive
  QString Text;               // text of TextOut and RotateLabel
  std::vector<double> Values; // further numbers (angles, radii, rounding, colours)
  TColor PenColor = clBlack;
  TPenStyle PenStyle = TPenStyle::psSolid;
  int PenWidth = 1;
  TPenMode PenMode = TPenMode::pmCopy;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = TBrushStyle::bsSolid;
  TColor BackColor = clWhite;
  TCanvasBackMode BackMode = TCanvasBackMode::cbmTransparent;
  int TextAlign = 0;
  QString FontName;
  int FontHeight = 0;
  TColor FontColor = clBlack;
  TFontStyles FontStyle = 0;
  bool GradientVisible = false;
  QStringList Elements; // open element groups, outermost first
};

class TRecordingCanvas : public TKelNeutralCanvas {
public:
  TRecordingCanvas();

  std::vector<TCanvasCall> Calls;
  // The entries of one primitive, in order.
  std::vector<TCanvasCall> CallsOf(const QString& Op) const;
  void Clear() { Calls.clear(); }

  using TKelNeutralCanvas::Arc;
  using TKelNeutralCanvas::ClipRectangle;
  using TKelNeutralCanvas::Ellipse;
  using TKelNeutralCanvas::GradientFill;
  using TKelNeutralCanvas::LineTo;
  using TKelNeutralCanvas::MoveTo;
  using TKelNeutralCanvas::Pie;
  using TKelNeutralCanvas::Polyline;
  using TKelNeutralCanvas::Rectangle;
  using TKelNeutralCanvas::RoundRect;
  using TKelNeutralCanvas::StretchDraw;
  using TKelNeutralCanvas::TextOut;

  static QString StaticDescription() { return QStringLiteral("Recording"); }
  QString Description() const override { return StaticDescription(); }

  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void FillRect(const TRect& Rect) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Polyline(std::span<const TPoint> Points) override;
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  // Values: radii, angles and hole percent; the ring's polygon follows.
  void Donut(int XCenter, int YCenter, int XRadius, int YRadius, double StartAngle, double EndAngle,
             double HolePercent) override;
  // Values: radii, Z0, Z1, angles, DarkSides, DrawSides and DonutPercent; the
  // faces follow.
  void Pie3D(int AXCenter, int AYCenter, int XRadius, int YRadius, int Z0, int Z1,
             double StartAngle, double EndAngle, bool DarkSides, bool DrawSides, int DonutPercent,
             const TCustomKelGradient* Gradient, int BevelPercent, TEdgeStyle EdgeStyle,
             TKelTransparency Transparency) override;
  void Draw(int X, int Y, const QImage& Graphic) override;
  void StretchDraw(const TRect& Rect, const QImage& Graphic) override;
  void TextOut(int X, int Y, const QString& Text) override;
  void RotateLabel(int X, int Y, const QString& St, double RotDegree) override;
  void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                    TGradientDirection Direction, int Balance, int RadialX, int RadialY) override;
  void ClipRectangle(const TRect& Rect) override;
  void ClipRectangle(const TRect& Rect, int RoundX, int RoundY) override;
  void ClipEllipse(const TRect& Rect, bool Inverted) override;
  void ClipPolygon(std::span<const TPoint> Points, bool Inverted) override;
  void UnClipRectangle() override;
  void SetPixel(int X, int Y, TColor Value) override;
  void BeginElement(const QString& Name, const TPersistent* Owner) override;
  void EndElement() override;

private:
  // Logs a call unless it comes from inside another logged primitive; returns a
  // guard that keeps the nesting count while the base class draws.
  class TScope;
  TScope Record(const QString& Op, TPointArray Points, std::vector<double> Values = {},
                const QString& Text = {});

  int FDepth = 0;
  QStringList FElements;
};

class TRecordingCanvas::TScope {
public:
  explicit TScope(int& Depth) : FDepth(Depth) { ++FDepth; }
  TScope(const TScope&) = delete;
  ~TScope() { --FDepth; }

private:
  int& FDepth;
};

} // namespace plotiva
