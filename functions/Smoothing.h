// Smoothing: a uniform cubic B-spline through (or near) the source points,
// sampled at a fixed number of places.
#pragma once

#include "engine/KelFunction.h"

#include <algorithm>
#include <vector>

namespace plotiva {

struct TVertex {
  double X = 0;
  double Y = 0;
};

// A uniform cubic B-spline in the plane. Points are numbered from 1.
class TBSpline {
public:
  TBSpline();
  TBSpline(const TBSpline&) = delete;
  TBSpline& operator=(const TBSpline&) = delete;
  ~TBSpline();

  int Count() const { return FNoPoints; }
  // Index in 1..Count, else "List index out of bounds (%d)".
  TVertex Point(int Index) const;
  void SetPoint(int Index, TVertex Value);
  // False for the first and the last point whatever is stored.
  bool Knuckle(int Index) const;
  void SetKnuckle(int Index, bool Value);
  bool Build() const { return FBuild; }
  // False empties a built vertex list.
  void SetBuild(bool Value);
  // Rebuilds first when not built.
  int NumberOfVertices();
  bool Interpolated() const { return FInterpolated; }
  void SetInterpolated(bool Value);
  int Fragments() const { return FFragments; }
  // Stored within 1..600.
  void SetFragments(int Value);

  // Control vertex Index (0 and NumberOfVertices + 1: the phantom vertices) of
  // the last build; (0, 0) outside.
  TVertex Vertex(int Index) const {
    return Index >= 0 && std::size_t(Index) < FVertexList.size() ? FVertexList[std::size_t(Index)]
                                                                 : TVertex();
  }

  void AddPoint(double X, double Y);
  void Clear();
  // Computes the control vertices (solving for a curve through the points when
  // Interpolated).
  void Rebuild();
  // The curve point at Parameter, 0 (first point) to 1 (last point); values
  // outside are clamped. (0, 0) with fewer than 2 points.
  TVertex Value(double Parameter);

private:
  void CheckIndex(int Index) const;
  void Solve();

  int FNoPoints = 0;
  int FCapacity = 0;
  std::vector<TVertex> FPointList;  // place 0 unused
  std::vector<TVertex> FVertexList; // phantom vertices at 0 and NoVertices + 1
  std::vector<bool> FKnuckleList;   // place 0 unused
  bool FBuild = false;
  int FNoVertices = 0;
  bool FInterpolated = false;
  int FFragments = 100;
};

class TSmoothingFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TSmoothingFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  bool Interpolate() const { return FInterpolate; }
  void SetInterpolate(bool Value) { SetAndRecalculate(FInterpolate, Value); }
  int Factor() const { return FFactor; }
  // Values below 1 are stored as 1.
  void SetFactor(int Value) { SetAndRecalculate(FFactor, std::max(1, Value)); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TSmoothFuncEditor"); }

private:
  bool FInterpolate = true;
  int FFactor = 4;
};

} // namespace plotiva
