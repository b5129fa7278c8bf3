/*
 * Fits a uniform cubic B-spline to a series' points and writes samples of it into the function's
 * parent series. TBSpline keeps points 1-based, and Rebuild turns them into control vertices plus
 * two reflected phantom end vertices. Knuckle points are tripled, and the vertices are optionally
 * solved so the curve passes through every point. Any point edit unbuilds the spline, and Value
 * rebuilds on demand before blending four vertices with the cubic basis. TSmoothingFunction copies
 * source positions and values into a local spline, sets a fragment count of points times Factor,
 * and adds Fragments + 1 samples to the parent.
 */
#include "functions/Smoothing.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plotiva {

namespace {

// The upper bound for the fragment count, applied both by SetFragments and by the cap in
// AddPoints.
constexpr int MaxFragments = 600;
// Consecutive vertices this close in both coordinates count as one repeated point.
constexpr double SameVertexDistance = 1e-5;

// The test is strict and made on each coordinate separately, so a difference of exactly 1e-5 does
// not count as near.
bool Near(const TVertex& A, const TVertex& B) {
  return std::fabs(A.X - B.X) < SameVertexDistance && std::fabs(A.Y - B.Y) < SameVertexDistance;
}

} // namespace

// ---- TBSpline -----------------------------------------------------------------------------

TBSpline::TBSpline() {
  Clear();
}

TBSpline::~TBSpline() {
  Clear();
}

// Indexes are 1-based because place 0 is unused, so only 1..FNoPoints is valid.
void TBSpline::CheckIndex(int Index) const {
  if (Index < 1 || Index > FNoPoints)
    throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
}

TVertex TBSpline::Point(int Index) const {
  CheckIndex(Index);
  return FPointList[std::size_t(Index)];
}

void TBSpline::SetPoint(int Index, TVertex Value) {
  CheckIndex(Index);
  FPointList[std::size_t(Index)] = Value;
  // Unbuilding drops the control vertices, so the next NumberOfVertices or Value call rebuilds
  // from the changed point.
  SetBuild(false);
}

bool TBSpline::Knuckle(int Index) const {
  // Out-of-range indexes return false here without throwing, and a knuckle that SetKnuckle stores
  // for the first or last point is never read.
  if (Index <= 1 || Index >= FNoPoints) return false;
  return FKnuckleList[std::size_t(Index)];
}

void TBSpline::SetKnuckle(int Index, bool Value) {
  CheckIndex(Index);
  FKnuckleList[std::size_t(Index)] = Value;
  SetBuild(false);
}

void TBSpline::SetBuild(bool Value) {
  // Only a built list is emptied; passing true just marks the spline built without computing
  // anything.
  if (!Value && FBuild) {
    FVertexList.clear();
    FNoVertices = 0;
  }
  FBuild = Value;
}

int TBSpline::NumberOfVertices() {
  if (!FBuild) Rebuild();
  return FNoVertices;
}

void TBSpline::SetInterpolated(bool Value) {
  FInterpolated = Value;
  SetBuild(false);
}

void TBSpline::SetFragments(int Value) {
  // For example, 0 is stored as 1 and 1000 as 600. This does not unbuild, since Rebuild and Value
  // never read the fragment count.
  FFragments = std::clamp(Value, 1, MaxFragments);
}

// The point list grows geometrically so that adding many points stays linear.
void TBSpline::AddPoint(double X, double Y) {
  // Capacity grows 0, 5, 10, 20 and so on. Both vectors hold Capacity + 1 places because place 0
  // is unused, and new knuckle places start false.
  if (FNoPoints == FCapacity) {
    FCapacity = std::max(5, FCapacity * 2);
    FPointList.resize(std::size_t(FCapacity) + 1);
    FKnuckleList.resize(std::size_t(FCapacity) + 1, false);
  }
  ++FNoPoints;
  FPointList[std::size_t(FNoPoints)] = {X, Y};
  SetBuild(false);
}

void TBSpline::Clear() {
  FVertexList.clear();
  FPointList.clear();
  FKnuckleList.clear();
  FNoPoints = 0;
  FNoVertices = 0;
  FCapacity = 0;
  FBuild = false;
  FInterpolated = false;
  FFragments = 100;
}

void TBSpline::Rebuild() {
  // Each knuckle point becomes three equal vertices and every other point one. For example, four
  // points with point 2 a knuckle give N = 1 + 3 + 1 + 1 = 6 vertices, in a list of 8 with the
  // phantoms at 0 and 7.
  if (FNoPoints >= 2) {
    int N = 0;
    for (int i = 1; i <= FNoPoints; ++i)
      N += Knuckle(i) ? 3 : 1;
    FVertexList.assign(std::size_t(N) + 2, TVertex());
    int V = 1;
    for (int i = 1; i <= FNoPoints; ++i)
      for (int Copies = Knuckle(i) ? 3 : 1; Copies > 0; --Copies)
        FVertexList[std::size_t(V++)] = FPointList[std::size_t(i)];
    FNoVertices = N;
    // With exactly two vertices, the points themselves serve as the control vertices.
    if (FInterpolated && N > 2) Solve();
  }
  FBuild = true;
  if (FNoVertices >= 2) {
    const int N = FNoVertices;
    std::vector<TVertex>& C = FVertexList;
    // Reflecting vertex 2 through vertex 1 makes the curve start exactly at vertex 1: (C0 + 4·C1 +
    // C2) / 6 = (2·C1 − C2 + 4·C1 + C2) / 6 = C1. The last phantom does the same at the far end.
    C[0] = {2 * C[1].X - C[2].X, 2 * C[1].Y - C[2].Y};
    C[std::size_t(N) + 1] = {2 * C[std::size_t(N)].X - C[std::size_t(N) - 1].X,
                             2 * C[std::size_t(N)].Y - C[std::size_t(N) - 1].Y};
  }
}

// The interpolation system has entries only on and beside the diagonal, so it is
// held as its three diagonals and eliminated without pivoting, with the same
// operations, in the same order, as on the full matrix.
void TBSpline::Solve() {
  const int N = FNoVertices;
  const std::size_t Size = std::size_t(N) + 1;
  std::vector<double> Lower(Size, 0.0), Diag(Size, 0.0), Upper(Size, 0.0);
  // Rows 1 and N pin the end vertices to the end points. Each interior row states that the curve
  // at knot i, (V[i−1] + 4·V[i] + V[i+1]) / 6, equals point i.
  Diag[1] = 1;
  Diag[std::size_t(N)] = 1;
  for (int i = 2; i <= N - 1; ++i) {
    Lower[std::size_t(i)] = 1.0 / 6;
    Diag[std::size_t(i)] = 2.0 / 3;
    Upper[std::size_t(i)] = 1.0 / 6;
  }
  std::vector<TVertex>& V = FVertexList;
  // Three equal points in a row: the curve passes through that point exactly.
  for (int j = 3; j < N - 1;) {
    // Within j = 3..N−2, three near-equal vertices turn rows j−1..j+1 into identity rows. Those
    // vertices then keep the point, and (V + 4·V + V) / 6 returns that same point; the scan then
    // moves on by two.
    if (Near(V[std::size_t(j)], V[std::size_t(j) - 1]) &&
        Near(V[std::size_t(j)], V[std::size_t(j) + 1])) {
      for (int r = j - 1; r <= j + 1; ++r) {
        Lower[std::size_t(r)] = 0;
        Diag[std::size_t(r)] = 1;
        Upper[std::size_t(r)] = 0;
      }
      j += 2;
    } else {
      ++j;
    }
  }
  // Every row is strictly diagonally dominant (2/3 against 1/6 + 1/6, or 1 against 0), so the
  // pivots stay nonzero without row swaps. This forward pass zeroes the subdiagonal and carries
  // the right-hand side along.
  for (int i = 1; i < N; ++i) {
    const std::size_t j = std::size_t(i) + 1;
    const double Factor = Lower[j] / Diag[std::size_t(i)];
    Lower[j] -= Factor * Diag[std::size_t(i)];
    Diag[j] -= Factor * Upper[std::size_t(i)];
    V[j].X -= Factor * V[j - 1].X;
    V[j].Y -= Factor * V[j - 1].Y;
  }
  V[std::size_t(N)].X /= Diag[std::size_t(N)];
  V[std::size_t(N)].Y /= Diag[std::size_t(N)];
  // Back substitution leaves each vertex holding its solved control vertex in place of its point.
  for (int i = N - 1; i >= 1; --i) {
    const std::size_t k = std::size_t(i);
    V[k].X = (V[k].X - Upper[k] * V[k + 1].X) / Diag[k];
    V[k].Y = (V[k].Y - Upper[k] * V[k + 1].Y) / Diag[k];
  }
}

TVertex TBSpline::Value(double Parameter) {
  TVertex Result;
  if (FNoPoints < 2) return Result;
  if (!FBuild) Rebuild();
  // NaN maps to 0, which is the first point.
  const double T = std::isnan(Parameter) ? 0 : std::clamp(Parameter, 0.0, 1.0);
  // U runs from 1 at T = 0 to N at T = 1, and only vertices within distance 2 of U contribute.
  // Example with 6 vertices and T = 0.5: U = 3.5 and S = 2, and distances 1.5, 0.5, 0.5, 1.5 give
  // weights 1/48, 23/48, 23/48, 1/48, which sum to 1.
  const double U = (FNoVertices - 1) * T + 1;
  const int S = std::clamp(KelTrunc(U - 1), 0, FNoVertices + 1);
  for (int i = S; i <= std::min(S + 3, FNoVertices + 1); ++i) {
    const double D = std::fabs(i - U);
    if (D >= 2) continue;
    // The uniform cubic B-spline basis, which is 2/3 at distance 0 and 1/6 at distance 1.
    const double W = D < 1 ? 2.0 / 3 - D * D + D * D * D / 2 : (2 - D) * (2 - D) * (2 - D) / 6;
    Result.X += W * FVertexList[std::size_t(i)].X;
    Result.Y += W * FVertexList[std::size_t(i)].Y;
  }
  return Result;
}

// ---- TSmoothingFunction ---------------------------------------------------------------------

const TClassInfo& TSmoothingFunction::StaticClassInfo() {
  using K = TSmoothingFunction;
  // The property defaults match the member initialisers: Interpolate true and Factor 4.
  static const TClassInfo Info =
      TClassBuilder<K>("TSmoothingFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Boolean("Interpolate", &K::Interpolate, &K::SetInterpolate, true)
          .Integer("Factor", &K::Factor, &K::SetFactor, 4)
          .Build();
  return Info;
}

TSmoothingFunction::TSmoothingFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(1);
  CanUsePeriod = false;
  SingleSource = true;
}

void TSmoothingFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  // Returns with the parent's points untouched while updating, or when there is no parent or no
  // source.
  if (Updating() || !Parent || !Source) return;
  Parent->Clear();
  if (!Parent->HasZValues()) {
    // In the same mandatory direction, the parent's non-mandatory list is kept ascending, the
    // mandatory list unsorted, and visible points are calculated. Otherwise the two orders swap
    // and that calculation is off. None of this runs for a parent with Z values.
    const bool SameDirection = Parent->YMandatory == Source->YMandatory;
    const TChartListOrder Along =
        SameDirection ? TChartListOrder::loAscending : TChartListOrder::loNone;
    const TChartListOrder Across =
        SameDirection ? TChartListOrder::loNone : TChartListOrder::loAscending;
    Parent->NotMandatoryValueList().SetOrder(Along);
    Parent->MandatoryValueList().SetOrder(Across);
    Parent->CalcVisiblePoints = SameDirection;
  }
  const bool Vertical = Parent->YMandatory;
  const std::span<const double> Values = ValueList(*Source).Values();
  // The parent's direction, not the source's, chooses between the source's X values and its Y
  // values.
  const std::span<const double> Positions =
      (Vertical ? Source->XValues() : Source->YValues()).Values();
  // Count is the shortest of the three, so lists of different lengths are never read past their
  // end. Add swaps the coordinates back for a horizontal parent.
  const int Count = int(std::min({std::size_t(Source->Count()), Values.size(), Positions.size()}));
  const auto Add = [&](TVertex P) {
    if (Vertical)
      Parent->AddXY(P.X, P.Y);
    else
      Parent->AddXY(P.Y, P.X);
  };
  if (Count == 0) return;
  if (Count == 1) { // no curve through one point: the point itself
    Add({Positions[0], Values[0]});
    return;
  }
  TBSpline Spline;
  for (int i = 0; i < Count; ++i)
    Spline.AddPoint(Positions[std::size_t(i)], Values[std::size_t(i)]);
  Spline.SetInterpolated(FInterpolate);
  // The product is taken in 64 bits so a large Factor cannot overflow before the cap. For example,
  // 10 points at Factor 4 give 40 fragments, while 200 points give 800, capped at 600.
  Spline.SetFragments(int(std::min<std::int64_t>(std::int64_t(Count) * FFactor, MaxFragments)));
  const int Fragments = Spline.Fragments();
  // Fragments + 1 samples run from parameter 0 (the first point) to 1 (the last), for example 41
  // samples for 40 fragments.
  for (int k = 0; k <= Fragments; ++k)
    Add(Spline.Value(double(k) / Fragments));
}

} // namespace plotiva
