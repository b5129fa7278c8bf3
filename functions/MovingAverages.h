// Moving averages and the other window statistics of one source: plain,
// weighted, exponential and smoothed averages, momentum, performance, percent
// change and slope.
#pragma once

#include "functions/FunctionSupport.h"

namespace plotiva {

class TMovingAverageFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  // Weighted by the source's X values (tested first).
  bool Weighted() const { return FWeighted; }
  void SetWeighted(bool Value) { SetAndRecalculate(FWeighted, Value); }
  // Weighted 1, 2 ... n from the window's first point to its last.
  bool WeightedIndex() const { return FWeightedIndex; }
  void SetWeightedIndex(bool Value) { SetAndRecalculate(FWeightedIndex, Value); }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;
  QString EditorClassName() const override { return QStringLiteral("TMovAveFuncEditor"); }

private:
  // The window's result summed point by point.
  double Direct(TChartSeries& Source, int FirstIndex, int LastIndex);
  bool FWeighted = false;
  bool FWeightedIndex = false;
  // The window's sums, kept while the sliding window moves one point at a time.
  struct TWindow {
    bool Valid = false;
    int First = 0, Last = -1, Moves = 0;
    int Taken = 0, NonFinite = 0;
    double Sum = 0, XSum = 0, XWeighted = 0, IndexWeighted = 0;
  };
  // Takes point k into (Sign 1) or out of (Sign -1) the window's sums.
  void Slide(TChartSeries& Source, int k, int Sign);
  bool FSliding = false;
  TWindow FWindow;
};

// Blends the previous source value with the current one.
class TExpAverageFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  double Weight() const { return FWeight; }
  // Raises "ExpAverage Weight must be between 0 and 1" outside 0..1 (and for NaN).
  void SetWeight(double Value);
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  QString EditorClassName() const override { return QStringLiteral("TExpAveFuncEditor"); }

private:
  double FWeight = 0.2;
};

// Each value blends the previous result with the newest source value; the first
// is the plain average of the first window.
class TSmoothedMovAvgFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;

private:
  double FFirstAverage = 0;
};

// The exponential average with alpha = 2 / (Period + 1), one point per source point.
class TExpMovAveFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TExpMovAveFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 10; }
  // True: nulls take part with their stored value; false: they get no point.
  bool IgnoreNulls() const { return FIgnoreNulls; }
  void SetIgnoreNulls(bool Value) { SetAndRecalculate(FIgnoreNulls, Value); }
  void AddPoints(TChartSeries* Source) override;

private:
  bool FIgnoreNulls = true;
};

class TMomentumFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  explicit TMomentumFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 2; }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

class TMomentumDivFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  explicit TMomentumDivFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 2; }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

// Change in percent since the source's first value.
class TPerformanceFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

// Change in percent since the point before the window.
class TPercentChangeFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

// Rise over run since the point before the window.
class TSlopeFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  using TKelMovingFunction::TKelMovingFunction;
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
};

} // namespace plotiva
