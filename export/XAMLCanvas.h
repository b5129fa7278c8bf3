// A canvas that writes a XAML Canvas element of absolutely placed shapes into a
// string list, with pictures as files beside the output; and the XAML export
// format that paints a chart through it.
#pragma once

#include "export/VectorCanvas.h"

namespace plotiva {

class TKelGradient;

// Where the pictures of one export go: Folder on disk (made when the first
// picture comes) and the text that refers to it from the XAML (a path relative
// to the output file, or the absolute folder).
struct TXAMLPictureFolder {
  QString Folder;
  QString Reference;
};

class TXAMLCanvas : public TVectorCanvas {
public:
  // Writes into AStrings (not owned); PanelName names the Canvas element, the
  // pictures go to Pictures.
  TXAMLCanvas(QStringList& AStrings, const QString& PanelName, TXAMLPictureFolder Pictures);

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

  static QString StaticDescription() { return QStringLiteral("XAML"); }
  QString Description() const override { return StaticDescription(); }
  bool IsNoBMPGrid() const override { return true; }

  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;
  // The opening line of the Canvas element, and its closing line.
  virtual QString HeaderText(TColor ABackColor) const;
  virtual QString ClosingText() const;

  void LineTo(int X, int Y) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void FillRect(const TRect& Rect) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  void Polyline(std::span<const TPoint> Points) override;
  // Paths of elliptic arcs, counter-clockwise from the start ray to the end ray.
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                    TGradientDirection Direction, int Balance, int RadialX, int RadialY) override;
  // The picture is written as a file and fills a rectangle.
  void Draw(int X, int Y, const QImage& Graphic) override;
  void StretchDraw(const TRect& Rect, const QImage& Graphic) override;
  // Clips are not exported.
  void ClipRectangle(const TRect&) override {}
  void ClipRectangle(const TRect&, int, int) override {}
  void ClipEllipse(const TRect&, bool) override {}
  void ClipPolygon(std::span<const TPoint>, bool) override {}
  void UnClipRectangle() override {}
  void ResetClipStack() override {}

  // The picture files written so far.
  const QStringList& PictureFiles() const { return FPictureFiles; }

protected:
  // Not turned: text blocks stay level.
  void DrawText(int X, int Y, const QString& Text, double Angle) override;

private:
  QString ColorText(TColor Color) const;
  QString StrokeText();
  // <Element Attributes .../> with the brush (or the canvas gradient) and pen.
  void WriteShape(const QString& Element, const QString& Attributes, bool Fill, bool Stroke);
  void WriteGradient(const QString& Element, TColor Start, TColor Middle, TColor End,
                     TGradientDirection Direction);
  void WriteText(int X, int Y, const QString& Text, TColor Color);
  // The reference to the file the picture was saved as.
  QString SavePicture(const QImage& Graphic);

  QStringList& FStrings;
  QString FPanelName;
  TXAMLPictureFolder FPictures;
  QStringList FPictureFiles;
  int IGraphicCounter = 0;
};

// A colour between double quotes: a basic colour's name ("Red"), "#RRGGBB", or
// with a transparency "#AARRGGBB".
QString XAMLColorText(TColor Color, TKelTransparency Transparency);
// The name as a XAML identifier: letters, digits and "_" only, not starting with
// a digit; "Chart" when nothing remains.
QString XAMLName(const QString& Name);

class TXAMLExportFormat : public TLinesExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TXAMLExportFormat"); }
  QString Description() const override { return QStringLiteral("as XAML (WPF)"); }
  QString FileExtension() const override { return QStringLiteral("XAML"); }
  QString FileFilter() const override { return QStringLiteral("XAML files (*.xaml)|*.xaml"); }
  // Pictures go into the folder NAME_files beside FileName.
  void TargetFile(const QString& FileName) override;
  QStringList Lines() override;

  bool Is3D = false;
  bool ScrollBars = false;

private:
  QString FTargetFile;
};

} // namespace plotiva
