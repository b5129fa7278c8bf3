// The line segments a recording canvas logged: each LineTo from the pen position
// the MoveTo or LineTo before it left.
#pragma once

#include "canvas/RecordingCanvas.h"

#include <ostream>
#include <vector>

namespace plotiva::test {

struct TSegment {
  TPoint From, To;
  // The LineTo call, for its pen; not compared.
  TCanvasCall Call;
  friend bool operator==(const TSegment& A, const TSegment& B) {
    return A.From == B.From && A.To == B.To;
  }
};

inline std::ostream& operator<<(std::ostream& Out, const TSegment& S) {
  return Out << "(" << S.From.X << "," << S.From.Y << ")-(" << S.To.X << "," << S.To.Y << ")";
}

// The segments drawn by the calls that Keep accepts.
template <class TKeep>
std::vector<TSegment> RecordedSegments(const TRecordingCanvas& Canvas, TKeep Keep) {
  std::vector<TSegment> Result;
  TPoint Pen;
  for (const TCanvasCall& C : Canvas.Calls) {
    if (!Keep(C)) continue;
    if (C.Op == "MoveTo") Pen = C.Points[0];
    if (C.Op == "LineTo") {
      Result.push_back({Pen, C.Points[0], C});
      Pen = C.Points[0];
    }
  }
  return Result;
}

} // namespace plotiva::test
