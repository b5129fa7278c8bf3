// Draws the segments of an area series that stay inside one pixel column as
// the pixels they leave behind: such a segment fills nothing, its outline is
// the column from the points to the base and its line the column between the
// points, so the whole run of them comes down to a few vertical lines of the
// colours that were drawn last.
#pragma once

#include "core/Types.h"

#include <vector>

namespace plotiva {

class TCanvas3D;
class TChartPen;

class TReducedArea {
public:
  // Transposed: the points follow the vertical axis and the columns are rows.
  // Rows outside First..Last are not drawn (nobody sees them); Pen is solid and
  // one pixel wide.
  TReducedArea(TCanvas3D& Canvas, const TChartPen& Pen, bool Transposed, int First, int Last);

  // What a segment draws: its outline in OutlineColor (clNone: no outline) and
  // then its line in LineColor (clNone: no line).
  struct TSegment {
    TPoint P0, P1;
    int Bottom0 = 0, Bottom1 = 0; // the base under each point
    TColor OutlineColor, LineColor;
  };
  // Takes the segment when both points are in one column; otherwise draws what
  // the column gathered and leaves the segment to the caller.
  bool Gather(const TSegment& S);
  // Draws what the open column gathered.
  void Finish();

private:
  struct TSpan {
    int Lo, Hi; // rows, both drawn
    TColor Color;
  };
  void Add(int Lo, int Hi, TColor Color);
  TPoint Oriented(const TPoint& P) const { return FTransposed ? TPoint{P.Y, P.X} : P; }
  void DrawSpan(int Lo, int Hi, TColor Color);

  TCanvas3D& FCanvas;
  const TChartPen& FPen;
  bool FTransposed;
  int FFirst, FLast;
  int FColumn = 0;
  std::vector<TSpan> FSpans; // in drawing order
  // Per row of the column: the next row not yet painted (union-find) and its colour.
  std::vector<int> FNext;
  std::vector<TColor> FColors;
};

} // namespace plotiva
