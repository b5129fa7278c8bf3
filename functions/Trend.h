// Trend lines (straight and exponential) and the correlation coefficient.
#pragma once

#include "engine/KelFunction.h"

namespace plotiva {

enum class TTrendStyle { tsNormal = 0, tsExponential = 2 };

class TCustomTrendFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCustomTrendFunction(TComponent* AOwner = nullptr,
                                TTrendStyle Style = TTrendStyle::tsNormal);

  // The curve of the range: y = m·x + b (straight) or y = m·exp(b·x)
  // (exponential); false with fewer than 2 points. Degenerate sums give slope 1
  // (straight) or rate 1 (exponential).
  bool CalculateTrend(double& M, double& B, TChartSeries& Source, int FirstIndex, int LastIndex);
  // The correlation coefficient of the range; 1 with fewer than 2 points or
  // no spread.
  double Coefficient(TChartSeries& Source, int FirstIndex, int LastIndex);

  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override { return 0; }
  double CalculateMany(const TSourceSeriesList& Sources, int ValueIndex) override { return 0; }
  // Two points on the curve at the ends of the range.
  void EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex,
                      double Position) override;
  void EmitWholeSeries(TChartSeries& Source, const TChartValueList& Positions) override;

protected:
  TTrendStyle FStyle;
  // Count and sums of the last range.
  long double N = 0, SumX = 0, SumY = 0, SumX2 = 0, SumXY = 0, SumY2 = 0;
  // Fills the sums for Style; false with fewer than 2 points.
  bool CalculateSums(TChartSeries& Source, int FirstIndex, int LastIndex, TTrendStyle Style);
};

class TTrendFunction : public TCustomTrendFunction {
  KEL_CLASS_INFO()
public:
  explicit TTrendFunction(TComponent* AOwner = nullptr) : TCustomTrendFunction(AOwner) {}
};

class TExpTrendFunction : public TCustomTrendFunction {
  KEL_CLASS_INFO()
public:
  explicit TExpTrendFunction(TComponent* AOwner = nullptr)
      : TCustomTrendFunction(AOwner, TTrendStyle::tsExponential) {}
};

class TCorrelationFunction : public TCustomTrendFunction {
  KEL_CLASS_INFO()
public:
  explicit TCorrelationFunction(TComponent* AOwner = nullptr) : TCustomTrendFunction(AOwner) {}
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override {
    return Coefficient(Source, FirstIndex, LastIndex);
  }
  // The coefficient as one point, or as a level line across the source.
  void EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex,
                      double Position) override;
};

} // namespace plotiva
