/*
 * Fits a least-squares polynomial to one source series and draws it on the parent series.
 * AddPoints clears the parent and takes the fit range from FirstCalcPoint..LastCalcPoint. It
 * builds normal equations from scaled power sums, solves them with SolveByElimination and stores
 * the coefficients in FAnswerVector; AddFittedPoints then draws the curve over
 * FirstPoint..LastPoint. Polynomial, GetCurveYValue and GetAnswerVector read FAnswerVector and FY0
 * as the last fit left them; before any fit the vector is empty and both evaluate to 0.
 */
#include "functions/CurveFitting.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Series.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

const TEnumInfo TypeFittingInfo{QStringLiteral("TTypeFitting"), {"cfPolynomial"}};

// Publishes the fitting settings by name; the defaults given here match the field initializers of
// the class.
const TClassInfo& TCustomFittingFunction::StaticClassInfo() {
  using K = TCustomFittingFunction;
  static const TClassInfo Info =
      TClassBuilder<K>("TCustomFittingFunction", &TKelFunction::StaticClassInfo())
          .Integer("PolyDegree", &K::PolyDegree, &K::SetPolyDegree, 5)
          .Enumeration("TypeFitting", &K::TypeFitting, &K::SetTypeFitting, TypeFittingInfo,
                       TTypeFitting::cfPolynomial)
          .Integer("FirstCalcPoint", &K::FirstCalcPoint, &K::SetFirstCalcPoint, -1)
          .Integer("LastCalcPoint", &K::LastCalcPoint, &K::SetLastCalcPoint, -1)
          .Integer("FirstPoint", &K::FirstPoint, &K::SetFirstPoint, -1)
          .Integer("LastPoint", &K::LastPoint, &K::SetLastPoint, -1)
          .Integer("Factor", &K::Factor, &K::SetFactor, 1)
          .Build();
  return Info;
}

// Only this derived class is marked creatable; it takes every property from the base table.
const TClassInfo& TCurveFittingFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCurveFittingFunction>("TCurveFittingFunction",
                                           &TCustomFittingFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

// A fit uses the whole range at once, so the period is fixed at 1 and not offered, and only one
// source is read.
TCustomFittingFunction::TCustomFittingFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(1);
  CanUsePeriod = false;
  SingleSource = true;
}

void TCustomFittingFunction::SetPolyDegree(int Value) {
  // A degree outside 1..MaxPolyDegree raises before anything is stored, so the old degree stays.
  if (Value < 1 || Value > MaxPolyDegree)
    throw EChartException(MsgText(TMsg::PolynomialDegreeRange));
  SetAndRecalculate(FPolyDegree, Value);
}

double TCustomFittingFunction::GetAnswerVector(int Index) const {
  if (Index < 1 || Index > FPolyDegree)
    throw EChartException(FormatMsg(TMsg::AnswerVectorIndexRange, {FPolyDegree}));
  // The index is checked against the degree, but the vector may be shorter: it is empty before any
  // fit and sized by the last fit's degree. In that case 0 is returned. Index 1 reads the constant
  // term FAnswerVector[0].
  return std::size_t(Index) <= FAnswerVector.size() ? double(FAnswerVector[std::size_t(Index - 1)])
                                                    : 0;
}

// Horner's rule from the highest coefficient down; FAnswerVector[k] multiplies X^k. Example:
// coefficients {1, 2, 3} at X = 2 give (3·2 + 2)·2 + 1 = 17 = 1 + 2·2 + 3·4.
long double TCustomFittingFunction::Polynomial(long double X) const {
  long double Result = 0;
  for (auto It = FAnswerVector.rbegin(); It != FAnswerVector.rend(); ++It)
    Result = Result * X + *It;
  return Result;
}

double TCustomFittingFunction::GetCurveYValue(TChartSeries& Source, double X) const {
  // x0 is re-read from the source's current positions, while FY0 is whatever the last fit or draw
  // stored.
  const long double X0 = Source.NotMandatoryValueList().MinValue();
  return double(Polynomial(X - X0) + FY0);
}

bool SolveByElimination(std::vector<long double>& A, std::vector<long double>& R, int N) {
  // Works in place: A needs N·N entries and is left upper triangular; R needs N entries and ends
  // holding the solution.
  const auto At = [&](int Row, int Col) -> long double& { return A[std::size_t(Row * N + Col)]; };
  for (int Col = 0; Col < N; ++Col) {
    int Pivot = Col;
    // Partial pivoting picks the row with the largest magnitude in this column, so the divisions
    // below use the biggest pivot available.
    for (int Row = Col + 1; Row < N; ++Row)
      if (std::fabs(At(Row, Col)) > std::fabs(At(Pivot, Col))) Pivot = Row;
    if (Pivot != Col) {
      // The whole row of A moves together with its entry of R, which leaves the system unchanged.
      for (int k = 0; k < N; ++k)
        std::swap(At(Pivot, k), At(Col, k));
      std::swap(R[std::size_t(Pivot)], R[std::size_t(Col)]);
    }
    // NaN pivots count as zero too.
    if (!(std::fabs(At(Col, Col)) >= 1e-15L)) return false;
    // Clears this column below the diagonal; entries left of Col are already zero there, so k
    // starts at Col.
    for (int Row = Col + 1; Row < N; ++Row) {
      const long double F = At(Row, Col) / At(Col, Col);
      for (int k = Col; k < N; ++k)
        At(Row, k) -= F * At(Col, k);
      R[std::size_t(Row)] -= F * R[std::size_t(Col)];
    }
  }
  // Back substitution from the last row up: entries of R after Row already hold solved
  // coefficients when Row is reached.
  for (int Row = N - 1; Row >= 0; --Row) {
    long double Sum = R[std::size_t(Row)];
    for (int k = Row + 1; k < N; ++k)
      Sum -= At(Row, k) * R[std::size_t(k)];
    R[std::size_t(Row)] = Sum / At(Row, Row);
  }
  return true;
}

namespace {

int PointCount(const TChartSeries& Source, const TChartValueList& Values) {
  // The shortest of the series count, the value list and the position list, so spans from either
  // list are never read past their end.
  return std::min({Source.Count(), Values.Count(), Source.NotMandatoryValueList().Count()});
}

} // namespace

// The normal equations are built from power sums of x' = (x - x0) / s, with s the
// widest x - x0 of the fit, so that their entries stay near 1 whatever the unit of
// x; the coefficients are scaled back to powers of x - x0 afterwards.
void TCustomFittingFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  // Returns before clearing while updating or without a parent or a source.
  if (Updating() || !Parent || !Source) return;
  Parent->Clear();
  const TChartValueList& Values = ValueList(*Source);
  const int Count = PointCount(*Source, Values);
  // Fewer points than unknowns leaves the parent cleared and the previous coefficients in place.
  if (Count < FPolyDegree) return;
  const std::span<const double> X = Source->NotMandatoryValueList().Values();
  const std::span<const double> Y = Values.Values();
  const long double X0 = Source->NotMandatoryValueList().MinValue();
  FY0 = Values.MinValue();
  const int First = std::max(0, FFirstCalcPoint);
  // A negative LastCalcPoint, or one past the end, means the last point. A FirstCalcPoint past
  // Last gives an empty range, which ends in the exception below.
  const int Last = FLastCalcPoint < 0 || FLastCalcPoint > Count - 1 ? Count - 1 : FLastCalcPoint;

  long double Scale = 0;
  std::vector<double> Distinct;
  for (int i = First; i <= Last; ++i) {
    // NaN positions or values are skipped in both passes, so Scale, the distinct count and the
    // sums all cover the same points.
    if (std::isnan(X[std::size_t(i)]) || std::isnan(Y[std::size_t(i)])) continue;
    Scale = std::max(Scale, std::fabs(X[std::size_t(i)] - X0));
    // S unknowns need at least S distinct positions or the normal matrix is singular; collecting
    // stops once S are found, which is all the check needs.
    if (int(Distinct.size()) < FPolyDegree &&
        std::find(Distinct.begin(), Distinct.end(), X[std::size_t(i)]) == Distinct.end())
      Distinct.push_back(X[std::size_t(i)]);
  }
  if (int(Distinct.size()) < FPolyDegree)
    throw EChartException(MsgText(TMsg::CannotProcessFitting));
  // Every used position at x0 leaves Scale 0, which the check above allows only when PolyDegree is
  // 1; 1 then stands in to avoid dividing by zero.
  if (Scale == 0) Scale = 1;

  // PolyDegree counts coefficients: S unknowns for the powers 0..S-1.
  const int S = FPolyDegree;
  // PowerSums[k] sums u^k for k = 0..2S-2 and Right[k] sums u^k·v for k < S; entry (j, k) of the
  // normal matrix is PowerSums[j + k].
  std::vector<long double> PowerSums(std::size_t(2 * S - 1), 0.0L);
  std::vector<long double> Right(std::size_t(S), 0.0L);
  for (int i = First; i <= Last; ++i) {
    if (std::isnan(X[std::size_t(i)]) || std::isnan(Y[std::size_t(i)])) continue;
    // Example: positions 10, 20, 30 give x0 = 10, Scale = 20 and u = 0, 0.5, 1.
    const long double U = (X[std::size_t(i)] - X0) / Scale;
    const long double V = (long double)Y[std::size_t(i)] - FY0;
    long double P = 1;
    for (int k = 0; k < 2 * S - 1; ++k) {
      PowerSums[std::size_t(k)] += P;
      if (k < S) Right[std::size_t(k)] += P * V;
      P *= U;
    }
  }
  std::vector<long double> A(std::size_t(S * S));
  for (int j = 0; j < S; ++j)
    for (int k = 0; k < S; ++k)
      A[std::size_t(j * S + k)] = PowerSums[std::size_t(j + k)];
  if (!SolveByElimination(A, Right, S)) throw EChartException(MsgText(TMsg::CannotProcessFitting));
  // Turns coefficients of u into coefficients of x - x0: c_k of u^k becomes c_k / Scale^k.
  // Example: with Scale 20, c_1 = 2 becomes 0.1.
  long double Power = 1;
  for (int k = 0; k < S; ++k) {
    Right[std::size_t(k)] /= Power;
    Power *= Scale;
  }
  // Only a successful solve replaces the stored coefficients.
  FAnswerVector = std::move(Right);
  AddFittedPoints(*Source);
}

// Drawn over FirstPoint..LastPoint, clamped to the source's points.
void TCustomFittingFunction::AddFittedPoints(TChartSeries& Source) {
  const TChartValueList& Values = ValueList(Source);
  const int Count = PointCount(Source, Values);
  if (Count == 0) return;
  const std::span<const double> X = Source.NotMandatoryValueList().Values();
  const long double X0 = Source.NotMandatoryValueList().MinValue();
  // Re-read here, so a direct call draws against the source's current lowest value.
  FY0 = Values.MinValue();
  const int First = FFirstPoint < 0 ? 0 : std::min(FFirstPoint, Count - 1);
  const int Last = FLastPoint < 0 ? Count - 1 : std::min(FLastPoint, Count - 1);
  // A range that comes out empty draws nothing. When First equals Last, only that single point is
  // drawn.
  if (First > Last) return;
  const auto AddAt = [&](double Px) { AddParentPoint(Px, double(Polynomial(Px - X0) + FY0)); };
  // Each gap between neighbouring positions gets Factor points: the position itself and Factor - 1
  // evenly spaced ones. Example: Factor 3 between x 0 and 3 adds 0, 1 and 2; the last position is
  // added once after the loop.
  for (int i = First; i < Last; ++i) {
    AddAt(X[std::size_t(i)]);
    const double Step = (X[std::size_t(i) + 1] - X[std::size_t(i)]) / FFactor;
    for (int e = 1; e < FFactor; ++e)
      AddAt(X[std::size_t(i)] + e * Step);
  }
  AddAt(X[std::size_t(Last)]);
}

} // namespace plotiva
