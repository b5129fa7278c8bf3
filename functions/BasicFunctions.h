// The basic functions: sums, differences, products, ratios, highs, lows,
// averages, medians, modes, counts, running totals, subsets and user formulas.
#pragma once

#include "engine/KelFunction.h"

#include <functional>

namespace plotiva {

class TAddKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

// Functions meant for several sources.
class TManySeriesKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
};

class TSubtractKelFunction : public TManySeriesKelFunction {
  KEL_CLASS_INFO()
public:
  using TManySeriesKelFunction::TManySeriesKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class TMultiplyKelFunction : public TManySeriesKelFunction {
  KEL_CLASS_INFO()
public:
  using TManySeriesKelFunction::TManySeriesKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class TDivideKelFunction : public TManySeriesKelFunction {
  KEL_CLASS_INFO()
public:
  using TManySeriesKelFunction::TManySeriesKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class THighKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class TLowKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class TAverageKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double ComputeFromValues(const TChartValues& Values) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  QString EditorClassName() const override { return QStringLiteral("TAverageFuncEditor"); }

protected:
  // With nulls included, a source without the point counts in the divisor.
  double CalculateManyAt(const TSourceSeriesList& Sources, std::span<const int> Indexes) override;
};

// Functions of the values in ascending order. PutValue keeps the working array
// sorted; the calculations hand the values in place to ComputeFromRange.
class TCustomSortedFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  void PutValue(TChartValues& Values, int Index, double Value) override;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;

protected:
  double CalculateManyAt(const TSourceSeriesList& Sources, std::span<const int> Indexes) override;
  // The result of the values of Range in any order, NaN left out; the default
  // sorts them through PutValue and asks ComputeFromValues.
  virtual double ComputeFromRange(const TSourceRange& Range);
};

class TMedianKelFunction : public TCustomSortedFunction {
  KEL_CLASS_INFO()
public:
  using TCustomSortedFunction::TCustomSortedFunction;
  // The middle value, or the mean of the two middle values.
  double ComputeFromValues(const TChartValues& Values) override;

protected:
  double ComputeFromRange(const TSourceRange& Range) override;
};

class TModeKelFunction : public TCustomSortedFunction {
  KEL_CLASS_INFO()
public:
  using TCustomSortedFunction::TCustomSortedFunction;
  // The value of the longest run of equal values; the smallest among equal runs.
  double ComputeFromValues(const TChartValues& Values) override;

protected:
  double ComputeFromRange(const TSourceRange& Range) override;
};

class TCountKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  using TKelFunction::TKelFunction;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;

protected:
  double CalculateManyAt(const TSourceSeriesList& Sources, std::span<const int> Indexes) override;
};

// Running totals.
class TCumulative : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCumulative(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  double CalculateMany(const TSourceSeriesList& Sources, int ValueIndex) override;

protected:
  double CalculateManyAt(const TSourceSeriesList& Sources, std::span<const int> Indexes) override;

private:
  // The parent's mandatory value at Index, 0 when it has none there.
  double ParentValue(int Index) const;
  double SumPresent(const TSourceSeriesList& Sources, std::span<const int> Indexes) const;
};

// The source points whose position lies in [StartValue, EndValue].
class TSubsetKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TSubsetKelFunction(TComponent* AOwner = nullptr);
  double StartValue() const { return FStartValue; }
  void SetStartValue(double Value) { SetAndRecalculate(FStartValue, Value); }
  double EndValue() const { return FEndValue; }
  void SetEndValue(double Value) { SetAndRecalculate(FEndValue, Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TSubsetFuncEditor"); }

private:
  double FStartValue = 0;
  double FEndValue = 0;
};

// Points computed by a handler: y = f(x) from StartX in steps of Period.
class TCustomKelFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCustomKelFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  int NumPoints() const { return FNumPoints; }
  void SetNumPoints(int Value) { SetAndRecalculate(FNumPoints, Value); }
  double StartX() const { return FStartX; }
  void SetStartX(double Value) { SetAndRecalculate(FStartX, Value); }
  // The X of the point being calculated.
  double X() const { return FX; }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TCustomFunctionEditor"); }

  // y arrives holding the previous step's value (0 at first).
  using TCalculateEvent = std::function<void(TCustomKelFunction& Sender, double X, double& Y)>;
  TCalculateEvent OnCalculate;

private:
  int FNumPoints = 100;
  double FStartX = 0;
  double FX = 0;
};

} // namespace plotiva
