// A canvas that writes Encapsulated PostScript: a prolog of abbreviations and
// procedures, then a few operators per drawing operation, into a string list; and
// the PostScript export format that paints a chart through it.
#pragma once

#include "export/VectorCanvas.h"

namespace plotiva {

class TEPSCanvas : public TVectorCanvas {
public:
  // Writes into AStrings (not owned).
  explicit TEPSCanvas(QStringList& AStrings);

  using TKelNeutralCanvas::Arc;
  using TKelNeutralCanvas::ClipRectangle;
  using TKelNeutralCanvas::Ellipse;
  using TKelNeutralCanvas::GradientFill;
  using TKelNeutralCanvas::LineTo;
  using TKelNeutralCanvas::Pie;
  using TKelNeutralCanvas::Rectangle;
  using TKelNeutralCanvas::RoundRect;
  using TKelNeutralCanvas::StretchDraw;
  using TVectorCanvas::TextOut;

  static QString StaticDescription() { return QStringLiteral("PostScript"); }
  QString Description() const override { return StaticDescription(); }
  bool IsNoBMPGrid() const override { return true; }

  // The header comments and the prolog.
  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  // Closes the clips still open and the prolog's group.
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;

  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void FillRect(const TRect& Rect) override;
  // Corners are not rounded.
  void RoundRect(int X1, int Y1, int X2, int Y2, int, int) override { Rectangle(X1, Y1, X2, Y2); }
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  // Counter-clockwise from the start ray to the end ray; equal rays give the
  // whole ellipse.
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  // Pictures and gradients are not exported.
  void Draw(int, int, const QImage&) override {}
  void StretchDraw(const TRect&, const QImage&) override {}
  void GradientFill(const TRect&, TColor, TColor, TGradientDirection, int, int, int) override {}
  void ClipRectangle(const TRect& Rect) override;
  // Rounded, elliptic and polygonal clips clip to their bounding box.
  void ClipRectangle(const TRect& Rect, int, int) override { ClipRectangle(Rect); }
  void ClipEllipse(const TRect& Rect, bool) override { ClipRectangle(Rect); }
  void ClipPolygon(std::span<const TPoint> Points, bool) override;
  // Ignored when no clip is open.
  void UnClipRectangle() override;
  void ResetClipStack() override {}

protected:
  void DrawText(int X, int Y, const QString& Text, double Angle) override;

private:
  // "x y" with y turned upwards.
  QString Point(int X, int Y) const;
  // Left, bottom, width and height of the rectangle.
  QString Box(int X0, int Y0, int X1, int Y1) const;
  QString PenText();
  QString ArcLine(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                  int EndY, const char* Procedure) const;
  // The shape's path lines, once filled with the brush and once stroked with the pen.
  void PaintPath(const QStringList& Path, bool Fill, bool Stroke);
  void WriteText(int X, int Y, const QString& Text, TColor Color);

  QStringList& FStrings;
  int IHeight = 0;
  int IClipStack = 0;
};

// The colour as "r g b rgb", channels with two decimals.
QString EPSColorText(TColor Color);
// A PostScript string's content: ISO Latin 1 bytes, "\", "(" and ")" escaped,
// bytes outside printable ASCII as octal escapes, "?" for what Latin 1 cannot hold.
QString EPSStringText(const QString& Text);
// The font's name as a PostScript name: spaces and every character that is not a
// name character left out; "Helvetica" when nothing remains.
QString EPSFontName(const QString& Name);

class TEPSExportFormat : public TLinesExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TEPSExportFormat"); }
  QString Description() const override { return QStringLiteral("as PostScript"); }
  QString FileExtension() const override { return QStringLiteral("eps"); }
  QString FileFilter() const override { return QStringLiteral("PostScript files (*.eps)|*.eps"); }
  QStringList Lines() override;
};

} // namespace plotiva
