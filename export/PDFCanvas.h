// The PDF canvas: drawing operators written into the content stream of a one-page
// document, with the fonts and pictures the page refers to. TKelPDFPage (in
// PDFPage.h) writes the document around them.
#pragma once

#include "export/VectorCanvas.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace plotiva {

// Metrics of a font in 1000 units per em.
struct TKelPDFFontData {
  int AspectX = 96, AspectY = 96; // the resolution the font is made for
  std::array<int, 4> BBox{};      // left, top, right, bottom
  int FirstChar = 32;
  int LastChar = 255;
  int CapHeight = 0;
  int Ascent = 0;
  int Descent = 0; // negative: below the baseline
  int MaxWidth = 0;
  int AvgWidth = 0;
  int ItalicAngle = 0;
  std::array<int, 256> Widths{}; // advance of each code-page byte
};

// The metrics of the font face Name, bold and italic as given, from the font's own
// tables; a font the system does not have gives the metrics of its substitute.
TKelPDFFontData PDFFontMetrics(const QString& Name, bool Bold, bool Italic);
// The face name with ",Bold" and ",Italic" as they apply, spaces removed.
QString PDFFontName(const QString& Name, bool Bold, bool Italic);
// A PDF name token (without the slash): characters outside "!" to "~", the
// delimiters and "#" written as #xx of their UTF-8 bytes.
QByteArray PDFNameToken(const QString& Name);

struct TKelPDFFontListEntry {
  QString FPDFName;
  TKelPDFFontData FFontData;
  int FObjectNumber = 0;
};

// One entry per distinct PDF name; index i is written as /F(i+1).
class TKelPDFFontList {
public:
  // The index of the font, added when new.
  int Add(const QString& Name, bool Bold, bool Italic);
  std::vector<TKelPDFFontListEntry>& Entries() { return FEntries; }
  const std::vector<TKelPDFFontListEntry>& Entries() const { return FEntries; }

private:
  std::vector<TKelPDFFontListEntry> FEntries;
};

struct TKelPDFImageListEntry {
  QByteArray FData; // JPEG bytes, or RGB bytes row by row
  bool FJPEG = false;
  int FComponents = 3; // of a JPEG: 1 grey, 3 RGB, 4 CMYK
  int FWidth = 0, FHeight = 0;
  int FObjectNumber = 0;
};

// One entry per distinct picture (equal bytes share one); index i is /Im(i+1).
class TKelPDFImageList {
public:
  // A picture read from a JPEG file (PictureJPEGBytes) is passed through with its
  // own component count; any other is stored as RGB, transparent pixels on white.
  int Add(const QImage& Picture);
  std::vector<TKelPDFImageListEntry>& Entries() { return FEntries; }
  const std::vector<TKelPDFImageListEntry>& Entries() const { return FEntries; }

private:
  std::vector<TKelPDFImageListEntry> FEntries;
};

// What the canvas writes: the page's content operators, fonts and pictures.
struct TPDFChartObject {
  QByteArray FContents;
  TKelPDFFontList FFontArray;
  TKelPDFImageList FImageArray;
};

class TPDFCanvas : public TVectorCanvas {
public:
  // Writes into AChartObject (not owned).
  explicit TPDFCanvas(TPDFChartObject& AChartObject);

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

  static QString StaticDescription() { return QStringLiteral("PDF"); }
  QString Description() const override { return StaticDescription(); }
  bool IsNoBMPGrid() const override { return true; }

  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  // Restores every graphics state a clip left saved.
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;

  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void FillRect(const TRect& Rect) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int, int) override { Rectangle(X1, Y1, X2, Y2); }
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  // Counter-clockwise from the start ray to the end ray; equal rays give the
  // whole ellipse.
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  void Draw(int X, int Y, const QImage& Graphic) override;
  void StretchDraw(const TRect& Rect, const QImage& Graphic) override;
  // Gradients are not exported.
  void GradientFill(const TRect&, TColor, TColor, TGradientDirection, int, int, int) override {}
  void ClipRectangle(const TRect& Rect) override;
  void ClipRectangle(const TRect& Rect, int, int) override { ClipRectangle(Rect); }
  void ClipEllipse(const TRect& Rect, bool) override { ClipRectangle(Rect); }
  void ClipPolygon(std::span<const TPoint> Points, bool) override;
  // Ignored when no clip is open.
  void UnClipRectangle() override;
  void ResetClipStack() override {}

private:
  QByteArray PenText();
  QByteArray BrushText() const;
  // " S", " f" or " B" for a closed shape.
  QByteArray PaintOperator();
  QByteArray Point(double X, double Y) const; // screen position as page "x y"
  void WriteLine(const QByteArray& Line);
  void ArcPath(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX, int EndY,
               bool Pie);
  void WriteText(int X, int Y, const QString& Text, TColor Color, double Angle);
  void DrawText(int X, int Y, const QString& Text, double Angle) override;

  TPDFChartObject& FContents;
  int IHeight = 0;
  int IClipStack = 0;
};

// The code-page bytes of Text as hexadecimal digits ("?" for what the code page
// cannot hold; characters below the space left out).
QByteArray PDFHexText(const QString& Text);

} // namespace plotiva
