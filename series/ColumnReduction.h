// Reduces a polyline whose points crowd into pixel columns to a few pen
// operations per column that cover exactly the pixels joining every point covers
// on a raster surface with one-pixel lines (each line leaves out its end pixel).
#pragma once

#include "core/Types.h"
#include "engine/ValueList.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace plotiva {

// Where the reduction sends its pen operations.
class IColumnPen {
public:
  virtual ~IColumnPen() = default;
  virtual void MoveTo(const TPoint& P) = 0;
  // From the pen across columns to P: the segment joining two points (a stair with stairs).
  virtual void JoinTo(const TPoint& P) = 0;
  // A vertical line in the pen's column.
  virtual void StrokeTo(const TPoint& P) = 0;
};

// What the points of one column run draw: the run's first and last row and the
// row extremes of the points before its trailing block of points on the last row.
struct TColumnRun {
  int X = 0;
  int First = 0;
  int Last = 0;
  int Lo = 0;
  int Hi = 0;
  bool Earlier = false; // some point before the trailing block
};

// Up to three vertical lines from (X, First) that leave the pen at (X, Last):
// every row of Lo..Hi and Last, except Last when only the last line reaches it.
void StrokeColumn(const TColumnRun& Run, IColumnPen& Pen);

// Feeds a polyline point by point; runs of consecutive points in one column
// collapse to StrokeColumn.
class TColumnReducer {
public:
  explicit TColumnReducer(IColumnPen& Pen) : FPen(Pen) {}
  // Lifts the pen: the next point starts a new piece of the line.
  void MoveTo(const TPoint& P);
  void LineTo(const TPoint& P);
  // Draws the open run; call once after the last point.
  void Finish();

private:
  IColumnPen& FPen;
  TColumnRun FRun;
  bool FOpen = false;
};

// Extremes of a long list of values by blocks, level above level, so that the
// extremes of any index range come from a few entries per level: panning over
// a hundred million points reads a few hundred values per pixel column. Takes
// about 2 % of the values' memory.
class TRangeIndex {
public:
  static constexpr std::size_t Block = 128; // values per entry of the lowest level
  static constexpr std::size_t Fan = 8;     // entries per entry of the level above

  // Summarises the whole blocks of Values not covered yet; the values covered
  // before must not have changed.
  void Extend(std::span<const double> Values);
  std::size_t Covered() const { return FLevels.empty() ? 0 : FLevels[0].Lo.size() * Block; }
  // The extremes of Values[From, To), exactly what scanning them gives.
  TValueRange Range(std::span<const double> Values, std::size_t From, std::size_t To) const;
  std::size_t MemoryBytes() const;

private:
  struct TLevel {
    std::vector<double> Lo, Hi;
    std::vector<std::uint8_t> NaN;
    TValueRange At(std::size_t i) const { return {Lo[i], Hi[i], NaN[i] != 0}; }
    void Push(const TValueRange& R) {
      Lo.push_back(R.Lo);
      Hi.push_back(R.Hi);
      NaN.push_back(R.NaN);
    }
  };
  std::vector<TLevel> FLevels;
};

// The pixel mapping of a line whose points are ordered along X: XPixel must be
// monotone in the index and YPixel monotone in the value (NaN at a fixed row).
class IOrderedLine {
public:
  virtual ~IOrderedLine() = default;
  virtual std::span<const double> YValues() const = 0;
  virtual int XPixel(int Index) const = 0;
  virtual int YPixel(double Value) const = 0;
  // An index over YValues, or null.
  virtual const TRangeIndex* Index() const { return nullptr; }
};

// Column runs of points First..Last, in order; split over two threads when
// Threads > 1 and the range is large. Equal results for any thread count.
std::vector<TColumnRun> OrderedColumnRuns(const IOrderedLine& Line, int First, int Last,
                                          int Threads);

} // namespace plotiva
