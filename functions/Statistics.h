// Statistics of a source's values per period or over the whole source: standard
// deviation, root mean square, variance, skewness and kurtosis.
#pragma once

#include "engine/KelFunction.h"

#include <optional>

namespace plotiva {

// The standard deviation of the sample (Complete: of the whole population).
class TStdDeviationFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  bool Complete() const { return FComplete; }
  void SetComplete(bool Value) { SetAndRecalculate(FComplete, Value); }
  double ComputeFromValues(const TChartValues& Values) override;
  QString EditorClassName() const override { return QStringLiteral("TRMSFuncEditor"); }

private:
  bool FComplete = false;
};

class TRMSFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  bool Complete() const { return FComplete; }
  void SetComplete(bool Value) { SetAndRecalculate(FComplete, Value); }
  double ComputeFromValues(const TChartValues& Values) override;
  QString EditorClassName() const override { return QStringLiteral("TRMSFuncEditor"); }

private:
  bool FComplete = false;
};

// The population variance.
class TVarianceFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
};

// The third standardised moment of the whole source, whatever range is asked
// (worked out once per calculation).
class TSkewnessFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  // Stored with the chart; it does not change the result.
  bool Complete() const { return FComplete; }
  void SetComplete(bool Value) { SetAndRecalculate(FComplete, Value); }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;
  QString EditorClassName() const override { return QStringLiteral("TRMSFuncEditor"); }

protected:
  virtual int Moment() const { return 3; }

private:
  bool FComplete = false;
  std::optional<double> FWhole;
};

class TKurtosisFunction : public TSkewnessFunction {
  KEL_CLASS_INFO()
public:
  using TSkewnessFunction::TSkewnessFunction;

protected:
  int Moment() const override { return 4; }
};

// Sum of (x - mean)^2 over Values, the mean taken first: no cancellation for
// values far from 0.
double SquaredDeviations(std::span<const double> Values);

} // namespace plotiva
