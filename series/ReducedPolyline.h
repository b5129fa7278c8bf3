// Draws the segments a line series hands over one by one as column runs (row
// runs for lines whose points follow the vertical axis): a few strokes per
// column that cover the same pixels as every segment drawn with a one-pixel
// solid pen on a raster picture.
#pragma once

#include "core/Types.h"
#include "series/ColumnReduction.h"

namespace plotiva {

class TCanvas3D;

class TReducedPolyline {
public:
  // Transposed: runs gather along rows instead of columns.
  TReducedPolyline(TCanvas3D& Canvas, bool Transposed);

  // Whether segments in Color continue the current run of one colour.
  bool Continues(TColor Color) const { return FColored && Color == FColor; }
  // Draws what the previous colour left open; the canvas pen is then the
  // caller's to set for Color.
  void StartColor(TColor Color);
  // The segment From-To, drawn after everything handed over before.
  void Segment(const TPoint& From, const TPoint& To);
  // Draws the open run; call after the last segment.
  void Finish();

private:
  class TCanvasPen : public IColumnPen {
  public:
    TCanvasPen(TCanvas3D& Canvas, bool Transposed) : FCanvas(Canvas), FTransposed(Transposed) {}
    void MoveTo(const TPoint& P) override;
    void JoinTo(const TPoint& P) override;
    void StrokeTo(const TPoint& P) override { JoinTo(P); }

  private:
    TCanvas3D& FCanvas;
    bool FTransposed;
  };
  TPoint Oriented(const TPoint& P) const { return FTransposed ? TPoint{P.Y, P.X} : P; }

  bool FTransposed;
  TCanvasPen FPen;
  TColumnReducer FReducer;
  bool FColored = false;
  TColor FColor = 0;
  bool FOpen = false;
  TPoint FLast;
};

} // namespace plotiva
