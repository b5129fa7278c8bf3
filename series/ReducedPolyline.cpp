/*
 * Draws a polyline through a reducer and swaps the axes of transposed points on the way in and
 * out. Segment continues the open stroke when it starts where the last one ended, and otherwise
 * starts a new stroke. Finish and StartColor close the stroke, so the reducer draws it before the
 * colour changes.
 */
#include "series/ReducedPolyline.h"

#include "canvas/Canvas.h"

namespace plotiva {

void TReducedPolyline::TCanvasPen::MoveTo(const TPoint& P) {
  if (FTransposed)
    FCanvas.MoveTo(P.Y, P.X);
  else
    FCanvas.MoveTo(P.X, P.Y);
}

void TReducedPolyline::TCanvasPen::JoinTo(const TPoint& P) {
  if (FTransposed)
    FCanvas.LineTo(P.Y, P.X);
  else
    FCanvas.LineTo(P.X, P.Y);
}

TReducedPolyline::TReducedPolyline(TCanvas3D& Canvas, bool Transposed)
    : FTransposed(Transposed), FPen(Canvas, Transposed), FReducer(FPen) {}

void TReducedPolyline::StartColor(TColor Color) {
  Finish();
  FColored = true;
  FColor = Color;
}

void TReducedPolyline::Segment(const TPoint& From, const TPoint& To) {
  if (!FOpen || From != FLast) FReducer.MoveTo(Oriented(From));
  FReducer.LineTo(Oriented(To));
  FOpen = true;
  FLast = To;
}

void TReducedPolyline::Finish() {
  FReducer.Finish();
  FOpen = false;
}

} // namespace plotiva
