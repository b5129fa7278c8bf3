// A canvas that writes Vector Markup Language elements (the "v:" namespace of an
// HTML page) into a string list, and the VML export format that wraps them in a
// page.
#pragma once

#include "export/VectorCanvas.h"

namespace plotiva {

class TVMLCanvas : public TVectorCanvas {
public:
  // Writes the namespace and behaviour lines into AStrings (not owned).
  explicit TVMLCanvas(QStringList& AStrings);

  using TKelNeutralCanvas::Arc;
  using TKelNeutralCanvas::ClipRectangle;
  using TKelNeutralCanvas::Ellipse;
  using TKelNeutralCanvas::GradientFill;
  using TKelNeutralCanvas::LineTo;
  using TKelNeutralCanvas::Pie;
  using TKelNeutralCanvas::Polyline;
  using TKelNeutralCanvas::Rectangle;
  using TKelNeutralCanvas::RoundRect;
  using TKelNeutralCanvas::StretchDraw;
  using TVectorCanvas::TextOut;

  static QString StaticDescription() { return QStringLiteral("VML"); }
  QString Description() const override { return StaticDescription(); }
  bool IsNoBMPGrid() const override { return true; }

  // Opens the group of the drawing.
  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;

  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void FillRect(const TRect& Rect) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int, int) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Polyline(std::span<const TPoint> Points) override;
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                    TGradientDirection Direction, int Balance, int RadialX, int RadialY) override;
  // Pictures and clips are not exported.
  void Draw(int, int, const QImage&) override {}
  void StretchDraw(const TRect&, const QImage&) override {}
  void ClipRectangle(const TRect&) override {}
  void ClipRectangle(const TRect&, int, int) override {}
  void ClipEllipse(const TRect&, bool) override {}
  void ClipPolygon(std::span<const TPoint>, bool) override {}
  void UnClipRectangle() override {}
  void ResetClipStack() override {}

protected:
  // Not turned: VML text boxes stay level.
  void DrawText(int X, int Y, const QString& Text, double Angle) override;

private:
  QString StrokeText(const QString& Element);
  QString Opacity() const;
  QString Fill() const;
  // The start of a free shape the size of the drawing, its coordinates pixels.
  QString ShapeStart(bool Filled);
  void WriteRect(const QString& Element, int X0, int Y0, int X1, int Y1, bool WithPen);
  void WritePath(const QString& Path, bool Filled);
  void WriteText(int X, int Y, const QString& Text, TColor Color);

  QStringList& FStrings;
  QString ISize;      // "width:W;height:H"
  QString ICoordSize; // "W,H"
};

// A colour's name in the basic table, else "#RRGGBB".
QString VMLColorText(TColor Color);

class TVMLExportFormat : public TLinesExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TVMLExportFormat"); }
  QString Description() const override { return QStringLiteral("as &VML (HTM)"); }
  QString FileExtension() const override { return QStringLiteral("HTM"); }
  QString FileFilter() const override { return QStringLiteral("VML files (*.htm)|*.htm"); }
  // The page: a head naming its character set, and the canvas lines in its body.
  QStringList Lines() override;
};

} // namespace plotiva
