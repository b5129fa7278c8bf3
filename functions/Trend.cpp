/*
 * Least-squares trends over a source's positions (the not-mandatory list) and values.
 * CalculateSums resolves an index range and accumulates N and the sums into members in long
 * double. CalculateTrend and Coefficient both call it first and then read those members, so any
 * other reader must call it before reading them too. CalculateTrend turns the sums into a slope
 * and intercept, or, for the exponential style, into a factor M and rate B fitted to log y.
 * EmitRangePoint draws the fitted curve as two points, and the correlation function emits its
 * coefficient instead.
 */
#include "functions/Trend.h"

#include "engine/Series.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

TCustomTrendFunction::TCustomTrendFunction(TComponent* AOwner, TTrendStyle Style)
    : TKelFunction(AOwner), FStyle(Style) {}

namespace {

struct TResolvedRange {
  int First = 0;
  int Last = -1;
};

// The usable count is the smallest of the three lists' counts, and FirstIndex -1 means the whole
// source. With count 10, indices 3 and 20 resolve to 3..9. An empty source gives Last -1, so N is
// 0.
TResolvedRange Resolve(const TChartSeries& Source, const TChartValueList& Values, int FirstIndex,
                       int LastIndex) {
  const int Count =
      std::min({Source.Count(), Values.Count(), Source.NotMandatoryValueList().Count()});
  if (FirstIndex == -1) return {0, Count - 1};
  return {std::max(FirstIndex, 0), std::min(LastIndex, Count - 1)};
}

} // namespace

bool TCustomTrendFunction::CalculateSums(TChartSeries& Source, int FirstIndex, int LastIndex,
                                         TTrendStyle Style) {
  const TChartValueList& Values = ValueList(Source);
  const TChartValueList& Positions = Source.NotMandatoryValueList();
  const TResolvedRange R = Resolve(Source, Values, FirstIndex, LastIndex);
  N = R.Last - R.First + 1;
  SumX = SumY = SumX2 = SumXY = SumY2 = 0;
  // The sums are zeroed before this test, so a failed call leaves no earlier range's sums behind.
  if (N < 2) return false;
  const bool Exponential = Style == TTrendStyle::tsExponential;
  // The lists' totals serve a straight trend over the whole source.
  const bool UseTotals = !Exponential && FirstIndex == -1;
  const std::span<const double> X = Positions.Values();
  const std::span<const double> Y = Values.Values();
  for (int i = R.First; i <= R.Last; ++i) {
    const long double x = X[std::size_t(i)];
    long double y = Y[std::size_t(i)];
    // Logarithms of values that are not positive count as 0.
    if (Exponential) y = y > 0 ? std::log(y) : 0;
    SumXY += x * y;
    SumX2 += x * x;
    SumY2 += y * y;
    if (!UseTotals) {
      SumX += x;
      SumY += y;
    }
  }
  // These totals cover the whole lists, not just the resolved range.
  if (UseTotals) {
    SumX = Positions.Total();
    SumY = Values.Total();
  }
  return true;
}

bool TCustomTrendFunction::CalculateTrend(double& M, double& B, TChartSeries& Source,
                                          int FirstIndex, int LastIndex) {
  if (!CalculateSums(Source, FirstIndex, LastIndex, FStyle)) return false;
  // Fits ln y = ln M + B x. For the points (0, 1) and (1, e), MeanX and MeanY are both 0.5 and D =
  // 1 - 0.5 = 0.5. Rate is (1 - 0.5) / 0.5 = 1 and M = exp(0) = 1, giving y = e^x.
  if (FStyle == TTrendStyle::tsExponential) {
    const long double MeanX = SumX / N, MeanY = SumY / N;
    const long double D = SumX2 - MeanX * N * MeanX;
    // D is 0 when every position is equal; the rate then falls back to 1.
    const long double Rate = D != 0 ? (SumXY - N * MeanX * MeanY) / D : 1;
    B = double(Rate);
    M = double(std::exp(MeanY - Rate * MeanX));
    return true;
  }
  // For (0, 1) and (1, 3): C = 2 * 1 - 1 = 1, M = (6 - 4) / 1 = 2 and B = (4 * 1 - 1 * 3) / 1 = 1,
  // giving y = 2x + 1. C is 0 only when all positions are equal, and then the line falls back to y
  // = x.
  const long double C = N * SumX2 - SumX * SumX;
  if (C != 0) {
    M = double((N * SumXY - SumX * SumY) / C);
    B = double((SumY * SumX2 - SumX * SumXY) / C);
  } else {
    M = 1;
    B = 0;
  }
  return true;
}

double TCustomTrendFunction::Coefficient(TChartSeries& Source, int FirstIndex, int LastIndex) {
  // Fewer than two points give a coefficient of 1.
  if (!CalculateSums(Source, FirstIndex, LastIndex, TTrendStyle::tsNormal)) return 1;
  const long double Root = (SumX2 - SumX * SumX / N) * (SumY2 - SumY * SumY / N);
  // Rounding can leave the product of two spreads of zero slightly negative.
  if (!(Root > 0)) return 1;
  // Pearson's r: the covariance of the sums over the root of the product of both spreads.
  return double((SumXY - SumX * SumY / N) / std::sqrt(Root));
}

void TCustomTrendFunction::EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex,
                                          double Position) {
  double M = 0, B = 0;
  // A range with fewer than two points emits nothing.
  if (!CalculateTrend(M, B, Source, FirstIndex, LastIndex)) return;
  const TChartValueList& Positions = Source.NotMandatoryValueList();
  double X1 = Positions.MinValue(), X2 = Positions.MaxValue();
  // For ordered positions the line spans the range's first and last positions; otherwise it spans
  // the positions' minimum and maximum.
  if (Positions.Order() != TChartListOrder::loNone) {
    const TResolvedRange R = Resolve(Source, ValueList(Source), FirstIndex, LastIndex);
    X1 = Positions.Values()[std::size_t(R.First)];
    X2 = Positions.Values()[std::size_t(R.Last)];
  }
  const auto Curve = [&](double X) {
    return FStyle == TTrendStyle::tsExponential ? M * std::exp(B * X) : M * X + B;
  };
  AddParentPoint(X1, Curve(X1));
  AddParentPoint(X2, Curve(X2));
}

void TCustomTrendFunction::EmitWholeSeries(TChartSeries& Source, const TChartValueList& Positions) {
  // The indices -1, -1 select the whole source.
  EmitRangePoint(Source, -1, -1, Positions.MinValue() + Positions.Range() * 0.5);
}

void TCorrelationFunction::EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex,
                                          double Position) {
  const double C = Calculate(Source, FirstIndex, LastIndex);
  // Without single points the coefficient is drawn as a flat line across the positions' full span.
  if (ParentSeries()->AllowSinglePoint) {
    AddParentPoint(Position, C);
  } else {
    AddParentPoint(Source.NotMandatoryValueList().MinValue(), C);
    AddParentPoint(Source.NotMandatoryValueList().MaxValue(), C);
  }
}

// ---- property tables ---------------------------------------------------------------------------

const TClassInfo& TCustomTrendFunction::StaticClassInfo() {
  // Not creatable, unlike the classes below, which derive from it.
  static const TClassInfo Info =
      TClassBuilder<TCustomTrendFunction>("TCustomTrendFunction", &TKelFunction::StaticClassInfo())
          .Build();
  return Info;
}

const TClassInfo& TTrendFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TTrendFunction>("TTrendFunction", &TCustomTrendFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TExpTrendFunction::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TExpTrendFunction>(
                                     "TExpTrendFunction", &TCustomTrendFunction::StaticClassInfo())
                                     .Creatable()
                                     .Build();
  return Info;
}

const TClassInfo& TCorrelationFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCorrelationFunction>("TCorrelationFunction",
                                          &TCustomTrendFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
