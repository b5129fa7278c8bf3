#include "canvas/NeutralCanvas.h"

#include "canvas/Blend.h"

#include <algorithm>

namespace plotiva {

// Drawing without a buffer is the normal case for canvases that write files.
TKelNeutralCanvas::TKelNeutralCanvas() {
  FBufferedDisplay = false;
}

// The values are kept here; a reference surface, when there is one, follows them
// so that anything it draws agrees.
void TKelNeutralCanvas::SetBackColor(TColor Value) {
  FBackColor = Value;
  FCanvas->SetBackColor(Value);
}

void TKelNeutralCanvas::SetBackMode(TCanvasBackMode Value) {
  FBackMode = Value;
  FCanvas->SetBackMode(Value);
}

void TKelNeutralCanvas::SetTextAlign(int Value) {
  FTextAlign = Value;
  FCanvas->SetTextAlign(Value);
}

std::unique_ptr<TKelBlend> TKelNeutralCanvas::BeginBlending(const TRect&,
                                                            TKelTransparency Transparency) {
  ITransp = std::clamp(Transparency & ~0x80, 0, 100);
  return std::make_unique<TKelBlend>();
}

void TKelNeutralCanvas::EndBlending(std::unique_ptr<TKelBlend>) {
  ITransp = 0;
}

void TKelNeutralCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  MoveTo(Points[0]);
  for (size_t i = 1; i < Points.size(); ++i)
    LineTo(Points[i]);
}

} // namespace plotiva
