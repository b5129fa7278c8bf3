// A canvas that writes SVG 1.1 markup, a few lines per drawing operation, into a
// string list; and the SVG export format that paints a chart through it.
#pragma once

#include "export/VectorCanvas.h"

namespace plotiva {

class TSVGCanvas : public TVectorCanvas {
public:
  // Writes the XML declaration into AStrings (not owned) and keeps the SVG 1.1
  // document type for InitWindow.
  explicit TSVGCanvas(QStringList& AStrings);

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
  using TKelNeutralCanvas::TextOut3D;
  using TVectorCanvas::TextOut;

  // The text-antialiasing style on the root element.
  bool Antialias = true;
  // The document type line written by InitWindow.
  QString DocType;
  // BeginElement and EndElement write group elements.
  bool Groups = true;
  // Text of the description element; none when empty.
  QString SVGDescription;

  static QString StaticDescription() { return QStringLiteral("SVG"); }
  QString Description() const override { return StaticDescription(); }
  // The attributes of the root element before its size.
  virtual QString SVGRootAttributes() const;

  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  // Closes what is still open, then the root element.
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;

  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void FillRect(const TRect& Rect) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Polyline(std::span<const TPoint> Points) override;
  // Elliptic arcs counter-clockwise from the start ray to the end ray; equal rays
  // give the whole ellipse. Arcs are never filled.
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  // Pictures are not exported.
  void Draw(int, int, const QImage&) override {}
  void StretchDraw(const TRect&, const QImage&) override {}
  // Text inside a link to URL, aligned left and top.
  void TextOutLink(int X, int Y, const QString& Text, const QString& URL);
  void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                    TGradientDirection Direction, int Balance, int RadialX, int RadialY) override;
  void ClipRectangle(const TRect& Rect) override;
  void ClipRectangle(const TRect& Rect, int RoundX, int RoundY) override;
  void ClipEllipse(const TRect& Rect, bool Inverted) override;
  void ClipPolygon(std::span<const TPoint> Points, bool Inverted) override;
  // Raises "oops" when no clip is open.
  void UnClipRectangle() override;
  void ResetClipStack() override {}
  void BeginElement(const QString& Name, const TPersistent* Owner) override;
  void EndElement() override;

private:
  // A colour between double quotes: a basic colour's name or rgb(r,g,b).
  QString ColorText(TColor Color) const;
  QString FillAttributes(bool WithStroke);
  QString StrokeAttributes();
  QString DashArray();
  void WriteText(int X, int Y, const QString& Text, TColor Color, double Angle);
  // Turned counter-clockwise by Angle about X, Y.
  void DrawText(int X, int Y, const QString& Text, double Angle) override;
  void BeginClip(const QString& Shape);

  QStringList& FStrings;
  int IClipCount = 0;
  int IClipStack = 0;
  int IGradientCount = 0;
  int IGroupStack = 0;
  // The last colour text made: lines of one series share their colour.
  mutable TColor ILastColor = clNone;
  mutable QString ILastColorText;
};

// Text content the canvas writes: besides the escapes of XMLEscape, every character but
// "!", "#" to "%", "(" to ";", "=" and "?" to "z" as a numeric reference (one
// reference per character, surrogate pairs combined).
QString SVGTextContent(const QString& Text);

// What the SVG format hands to its canvas; all off or empty unless set.
class TSVGOptions : public TKelExportOptions {
public:
  bool AntiAlias = false;
  bool Groups = false;
  QString SVGDescription;
};

class TSVGExportFormat : public TLinesExportFormat {
public:
  using TLinesExportFormat::SaveToStream;
  static QString ClassName() { return QStringLiteral("TSVGExportFormat"); }
  TKelExportOptions* Options(bool = true) override { return &FOptions; }
  TSVGOptions* Own() { return &FOptions; }

  QString Description() const override { return QStringLiteral("as &SVG"); }
  QString FileExtension() const override { return QStringLiteral("SVG"); }
  QString FileFilter() const override { return QStringLiteral("SVG files (*.svg)|*.svg"); }
  // Saves with AOptions when they are SVG options.
  void SaveToStream(QIODevice& Stream, TKelExportOptions& AOptions) override;
  QStringList Lines() override { return Lines(FOptions); }
  // The lines of the drawing at the format's size.
  QStringList Lines(const TSVGOptions& AOptions);

private:
  TSVGOptions FOptions;
};

} // namespace plotiva
