// Least-squares polynomial fits of one source series.
#pragma once

#include "engine/KelFunction.h"

#include <algorithm>
#include <vector>

namespace plotiva {

enum class TTypeFitting { cfPolynomial };
extern const TEnumInfo TypeFittingInfo;

constexpr int MaxPolyDegree = 20;

// The polynomial y = P(x - x0) + y0 with x0 and y0 the smallest position and the
// smallest value of the source.
class TCustomFittingFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCustomFittingFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }

  int PolyDegree() const { return FPolyDegree; }
  // Raises "Polynomial degree must be between 1 and 20" outside 1..20.
  void SetPolyDegree(int Value);
  TTypeFitting TypeFitting() const { return FTypeFitting; }
  void SetTypeFitting(TTypeFitting Value) { SetAndRecalculate(FTypeFitting, Value); }
  int FirstCalcPoint() const { return FFirstCalcPoint; }
  void SetFirstCalcPoint(int Value) { SetAndRecalculate(FFirstCalcPoint, Value); }
  int LastCalcPoint() const { return FLastCalcPoint; }
  void SetLastCalcPoint(int Value) { SetAndRecalculate(FLastCalcPoint, Value); }
  int FirstPoint() const { return FFirstPoint; }
  void SetFirstPoint(int Value) { SetAndRecalculate(FFirstPoint, Value); }
  int LastPoint() const { return FLastPoint; }
  void SetLastPoint(int Value) { SetAndRecalculate(FLastPoint, Value); }
  int Factor() const { return FFactor; }
  // Values below 1 are stored as 1.
  void SetFactor(int Value) { SetAndRecalculate(FFactor, std::max(1, Value)); }

  // Coefficient Index (1-based) of x^(Index-1); "Answer Vector index must be
  // between 1 and %d" outside 1..PolyDegree.
  double GetAnswerVector(int Index) const;
  double GetCurveYValue(TChartSeries& Source, double X) const;

  // Fits and draws; "Cannot process fitting" when the fit has no unique solution.
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TCurveFittingEditor"); }
  virtual void AddFittedPoints(TChartSeries& Source);

private:
  long double Polynomial(long double X) const;

  int FPolyDegree = 5;
  TTypeFitting FTypeFitting = TTypeFitting::cfPolynomial;
  int FFirstCalcPoint = -1;
  int FLastCalcPoint = -1;
  int FFirstPoint = -1;
  int FLastPoint = -1;
  int FFactor = 1;
  std::vector<long double> FAnswerVector;
  double FY0 = 0;
};

class TCurveFittingFunction : public TCustomFittingFunction {
  KEL_CLASS_INFO()
public:
  using TCustomFittingFunction::TCustomFittingFunction;
};

// Solves A·c = r (n×n, row-major) by Gaussian elimination with partial pivoting;
// false when a pivot's magnitude falls below 1e-15 (the determinant counts as 0).
bool SolveByElimination(std::vector<long double>& A, std::vector<long double>& R, int N);

} // namespace plotiva
