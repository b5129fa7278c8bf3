// The base of canvases that write vector or text formats: it keeps the projection
// and the 3D shapes made of 2D primitives, and holds background colour, background
// mode and text alignment as plain values instead of device state.
#pragma once

#include "canvas/KelCanvas3D.h"

namespace plotiva {

class TKelNeutralCanvas : public TKelCanvas3D {
public:
  TKelNeutralCanvas();

  TColor BackColor() const override { return FBackColor; }
  void SetBackColor(TColor Value) override;
  TCanvasBackMode BackMode() const override { return FBackMode; }
  void SetBackMode(TCanvasBackMode Value) override;
  int TextAlign() const override { return FTextAlign; }
  void SetTextAlign(int Value) override;
  void SetCharSpacing(int) override {}
  void ApplyPenMode(const TChartPen&) override {}
  // Polygon clipping is not available: the clip stays as it is, but it is saved so
  // that the matching UnClipRectangle restores the right one.
  void ClipPolygon(std::span<const TPoint>, bool) override { SaveClip(); }
  // Transparency is only recorded (Transparency() tells it until EndBlending):
  // nothing is captured or mixed, the writing canvas turns it into an attribute.
  std::unique_ptr<TKelBlend> BeginBlending(const TRect& R, TKelTransparency Transparency) override;
  void EndBlending(std::unique_ptr<TKelBlend> Blend) override;
  using TKelCanvas3D::Polyline;
  // MoveTo the first point, LineTo each further one.
  void Polyline(std::span<const TPoint> Points) override;

protected:
  TColor FBackColor = clWhite;
  TCanvasBackMode FBackMode = TCanvasBackMode::cbmTransparent;
  int FTextAlign = 0;
};

} // namespace plotiva
