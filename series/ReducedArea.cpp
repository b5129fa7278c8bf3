/*
 * Collapses runs of area-series segments that stay in one pixel column into a few vertical lines.
 * Gather turns each segment into row spans clipped to First..Last and queues them while the column
 * stays the same. A new column, or a segment that crosses columns, calls Finish, which lets later
 * spans win and draws each same-coloured run of rows once.
 */
#include "series/ReducedArea.h"

#include "canvas/Canvas.h"
#include "canvas/ChartPen.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace plotiva {

TReducedArea::TReducedArea(TCanvas3D& Canvas, const TChartPen& Pen, bool Transposed, int First,
                           int Last)
    : FCanvas(Canvas), FPen(Pen), FTransposed(Transposed), FFirst(First), FLast(Last) {}

bool TReducedArea::Gather(const TSegment& S) {
  const TPoint A = Oriented(S.P0), B = Oriented(S.P1);
  // A segment that crosses columns ends the run, and the caller draws that segment itself.
  if (A.X != B.X) {
    Finish();
    return false;
  }
  // Spans from different columns must not mix, so a new column draws the old one first.
  if (A.X != FColumn) Finish();
  FColumn = A.X;
  // The outline covers both points and both bases. The line leaves out B's row: A.Y 5 and B.Y 9
  // give rows 5..8, while A.Y 9 and B.Y 5 give rows 6..9.
  if (S.OutlineColor != clNone) {
    const auto [Lo, Hi] = std::minmax({A.Y, B.Y, S.Bottom0, S.Bottom1});
    Add(Lo, Hi, S.OutlineColor);
  }
  // A line leaves out its end pixel.
  if (S.LineColor != clNone && A.Y != B.Y)
    Add(std::min(A.Y, B.Y + 1), std::max(A.Y, B.Y - 1), S.LineColor);
  return true;
}

void TReducedArea::Add(int Lo, int Hi, TColor Color) {
  // A span lying wholly outside First..Last is dropped.
  Lo = std::max(Lo, FFirst);
  Hi = std::min(Hi, FLast);
  if (Lo <= Hi) FSpans.push_back({Lo, Hi, Color});
}

// Walks the spans from the last drawn: each row takes the colour of the first
// span met that covers it, and rows already taken are skipped over.
void TReducedArea::Finish() {
  if (FSpans.empty()) return;
  int Lo = FSpans.front().Lo, Hi = FSpans.front().Hi;
  for (const TSpan& S : FSpans) {
    Lo = std::min(Lo, S.Lo);
    Hi = std::max(Hi, S.Hi);
  }
  const int Rows = Hi - Lo + 1;
  // The extra last entry is a sentinel: Free(Rows) returns Rows, which ends the inner loop.
  FNext.resize(std::size_t(Rows) + 1);
  std::iota(FNext.begin(), FNext.end(), 0);
  FColors.assign(std::size_t(Rows), clNone);
  const auto Free = [&](int Row) {
    int Root = Row;
    while (FNext[std::size_t(Root)] != Root)
      Root = FNext[std::size_t(Root)];
    while (FNext[std::size_t(Row)] != Root)
      Row = std::exchange(FNext[std::size_t(Row)], Root);
    return Root;
  };
  int Left = Rows;
  // Left stops the walk once every row has a colour. For example, red 2..8 and then blue 4..5:
  // blue takes rows 4..5 and red the rest, drawn as red 2..3, blue 4..5 and red 6..8.
  for (auto S = FSpans.rbegin(); S != FSpans.rend() && Left > 0; ++S)
    for (int Row = Free(S->Lo - Lo); Row <= S->Hi - Lo; Row = Free(Row + 1)) {
      FColors[std::size_t(Row)] = S->Color;
      // Pointing the row at the next one marks it as taken, so Free skips over it.
      FNext[std::size_t(Row)] = Row + 1;
      --Left;
    }
  FSpans.clear();
  for (int Row = 0; Row < Rows;) {
    const TColor Color = FColors[std::size_t(Row)];
    int End = Row + 1;
    while (End < Rows && FColors[std::size_t(End)] == Color)
      ++End;
    if (Color != clNone) DrawSpan(Lo + Row, Lo + End - 1, Color);
    Row = End;
  }
}

void TReducedArea::DrawSpan(int Lo, int Hi, TColor Color) {
  FCanvas.AssignVisiblePenColor(FPen, Color);
  // Hi + 1 makes row Hi get drawn, because the line leaves out its end pixel.
  const TPoint From = Oriented({FColumn, Lo}), To = Oriented({FColumn, Hi + 1});
  FCanvas.MoveTo(From.X, From.Y);
  FCanvas.LineTo(To.X, To.Y);
}

} // namespace plotiva
