// The base of the canvases that write a vector or markup format (SVG, PDF,
// PostScript, VML, XAML): what every one of them keeps while the chart paints
// (current point, the pen as written, the panel colour under soft shadows) and the
// drawing they all do the same way. And the base of the formats that save such a
// canvas's lines.
#pragma once

#include "canvas/NeutralCanvas.h"
#include "canvas/Shadow.h"
#include "export/ExportFormat.h"
#include "export/VectorExport.h"

#include <algorithm>

#include <QStringList>

namespace plotiva {

class TVectorCanvas : public TKelNeutralCanvas {
public:
  using TKelNeutralCanvas::MoveTo;
  using TKelNeutralCanvas::TextOut;

  // Remembers the back colour (soft shadows fade towards it).
  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  void AssignVisiblePenColor(const TPen& APen, TColor AColor) override;
  // Soft shadows fade out in layers (PaintLayeredShadow).
  void PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z, int DonutPercent,
                   int LastPoint, std::span<const TPoint> Points, int RoundSize,
                   bool IsEllipse) override;
  void MoveTo(int X, int Y) override;
  // With a visible pen: a line of no length at X, Y in the colour Value.
  void SetPixel(int X, int Y, TColor Value) override;
  void TextOut(int X, int Y, const QString& Text) override { DrawText(X, Y, Text, 0); }
  // The angle is taken modulo 360 (0 when not finite).
  void RotateLabel(int X, int Y, const QString& St, double RotDegree) override;

protected:
  // Writes Text at X, Y turned counter-clockwise by Angle degrees.
  virtual void DrawText(int X, int Y, const QString& Text, double Angle) = 0;

  bool PenClear();
  bool BrushClear() const;
  // A dash of single dots, the way the screen draws a chart pen's small dots.
  bool PenSmallDots();
  // The last chart font's shadow and emboss when they are visible and moved off
  // the text; null otherwise (and for a plain font).
  const TKelShadow* TextShadow() const;
  const TKelEmboss* TextEmboss() const;
  // Draws the shadow copy, the emboss copy and the text through Write(X, Y, Colour):
  // a positive effect size moves the copy (the shadow right and down, the emboss
  // left and up), a negative one moves the text the other way instead.
  template <class F> void DrawTextCopies(int X, int Y, F Write);
  // The font's size in pixels.
  double FontPixelSize() const;
  // How far below the text's anchor point its baseline lies, by the vertical
  // alignment: the ascent for top, minus the descent for bottom, 0 for baseline.
  double BaselineDrop() const;
  // The top of the text's line box from its anchor point (0 for top alignment).
  double TopDrop() const;

  int FX = 0, FY = 0; // the current point
  TTrackedPen IPen;
  TColor IBackColor = clWhite; // the panel's colour
};

// A format whose file is the lines of a canvas, joined with CR LF; copying puts
// the same text on the clipboard.
class TLinesExportFormat : public TKelExportFormat {
public:
  void SaveToStream(QIODevice& Stream) override;
  void DoCopyToClipboard() override;
  // The lines of the drawing at the format's size.
  virtual QStringList Lines() = 0;

protected:
  // Paints the panel through Canvas (made on Lines) at the format's size.
  void PaintLines(TCanvas3D& Canvas);
};

template <class F> void TVectorCanvas::DrawTextCopies(int X, int Y, F Write) {
  const TKelShadow* Shadow = TextShadow();
  const TKelEmboss* Emboss = TextEmboss();
  const int SX = Shadow ? Shadow->HorizSize() : 0, SY = Shadow ? Shadow->VertSize() : 0;
  const int EX = Emboss ? Emboss->HorizSize() : 0, EY = Emboss ? Emboss->VertSize() : 0;
  X = SatAdd(SatAdd(X, std::max(-SX, 0)), std::min(EX, 0));
  Y = SatAdd(SatAdd(Y, std::max(-SY, 0)), std::min(EY, 0));
  if (Shadow) Write(SatAdd(X, SX), SatAdd(Y, SY), Shadow->Color());
  if (Emboss) Write(SatAdd(X, -EX), SatAdd(Y, -EY), Emboss->Color());
  Write(X, Y, Font().Color());
}

} // namespace plotiva
