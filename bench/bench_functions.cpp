// Functions recompute whole series from millions of source points: reductions
// in one pass, per period, sliding, over several sources by position and by
// value, fits, trends and smoothing must scale linearly.
#include "core/ClassRegistry.h"
#include "engine/Chart.h"
#include "engine/Series.h"
#include "functions/Indicators.h"
#include "functions/Registration.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

using namespace plotiva;

namespace {

// Whole uses all points at once. Period10 and Range10 set a period of 10, and Range10 makes it a
// range. ByPosition and ByValue use two sources, and ByValue turns on calculation by value.
enum class TShape { Whole, Period10, Range10, ByPosition, ByValue };

// A chart with one or two sources of N points and a series computed by Class
// (Y from i * 7919 in 64 bits: in int it overflows past 271182 points).
struct TBenchChart {
  TBenchChart(const char* Class, int N, TShape Shape) {
    RegisterFunctionClasses();
    // Only the two shapes that combine sources get a second source.
    const int Sources = Shape == TShape::ByPosition || Shape == TShape::ByValue ? 2 : 1;
    for (int k = 0; k < Sources; ++k) {
      auto S = std::make_unique<TChartSeries>();
      Chart.AddSeries(S.get());
      S->BeginUpdate();
      for (int i = 0; i < N; ++i)
        S->AddXY(i, double((std::int64_t(i) * 7919 + k) % 1009) - 500);
      S->EndUpdate();
      // The series was added to the chart before the move; moving the unique_ptr keeps its
      // address, so the chart's pointer stays valid.
      Sources_.push_back(std::move(S));
    }
    Chart.AddSeries(&Result);
    auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(Class));
    // Ownership leaves the registry's pointer here and passes to Result at SetFunction. Function
    // stays a plain pointer for Recalculate. The cast relies on Class naming a TKelFunction class.
    Function = static_cast<TKelFunction*>(Object.release());
    // Begun before the period, style and sources are set, so the configuration runs no
    // calculation; this BeginUpdate pairs with the first EndUpdate in Recalculate.
    Function->BeginUpdate();
    if (Shape == TShape::Period10 || Shape == TShape::Range10) Function->SetPeriod(10);
    if (Shape == TShape::Range10) Function->SetPeriodStyle(TFunctionPeriodStyle::psRange);
    if (Shape == TShape::ByValue) Function->SetCalcByValue(true);
    Result.SetFunction(std::unique_ptr<TKelFunction>(Function));
    for (auto& S : Sources_)
      Result.AddDataSource(S.get());
  }
  // Runs the calculation once.
  void Recalculate() {
    // After EndUpdate, the BeginUpdate leaves the function in the same state for the next call.
    Function->EndUpdate();
    Function->BeginUpdate();
  }
  TChart Chart;
  std::vector<std::unique_ptr<TChartSeries>> Sources_;
  TChartSeries Result;
  TKelFunction* Function = nullptr;
};

void BM_Function(benchmark::State& State, const char* Class, TShape Shape) {
  const int N = int(State.range(0));
  TBenchChart C(Class, N, Shape);
  for (auto _ : State) {
    C.Recalculate();
    benchmark::DoNotOptimize(C.Result.Count());
  }
  State.SetItemsProcessed(State.iterations() * N);
  // The size of the result, which differs by shape, is reported apart from the timing.
  State.counters["points"] = C.Result.Count();
}

// Every benchmark runs at 10^6 and 10^7 points with exactly three rounds, each round one full
// recalculation.
#define KEL_FUNCTION_BENCH(Name, Class, Shape)                                                     \
  BENCHMARK_CAPTURE(BM_Function, Name, Class, TShape::Shape)                                       \
      ->Arg(1000000)                                                                               \
      ->Arg(10000000)                                                                              \
      ->Unit(benchmark::kMillisecond)                                                              \
      ->Iterations(3)

// Five benchmarks per class, named Short_Whole, Short_Period10 and so on, for example Add_ByValue.
#define KEL_REDUCTION_BENCHES(Short, Class)                                                        \
  KEL_FUNCTION_BENCH(Short##_Whole, Class, Whole);                                                 \
  KEL_FUNCTION_BENCH(Short##_Period10, Class, Period10);                                           \
  KEL_FUNCTION_BENCH(Short##_Range10, Class, Range10);                                             \
  KEL_FUNCTION_BENCH(Short##_ByPosition, Class, ByPosition);                                       \
  KEL_FUNCTION_BENCH(Short##_ByValue, Class, ByValue)

KEL_REDUCTION_BENCHES(Add, "TAddKelFunction");
KEL_REDUCTION_BENCHES(Subtract, "TSubtractKelFunction");
KEL_REDUCTION_BENCHES(Multiply, "TMultiplyKelFunction");
KEL_REDUCTION_BENCHES(Divide, "TDivideKelFunction");
KEL_REDUCTION_BENCHES(High, "THighKelFunction");
KEL_REDUCTION_BENCHES(Low, "TLowKelFunction");
KEL_REDUCTION_BENCHES(Average, "TAverageKelFunction");
KEL_REDUCTION_BENCHES(Median, "TMedianKelFunction");
KEL_REDUCTION_BENCHES(Mode, "TModeKelFunction");
KEL_REDUCTION_BENCHES(Count, "TCountKelFunction");
KEL_REDUCTION_BENCHES(Cumulative, "TCumulative");
// These classes run only over all points, apart from Trend, which also has a period of 10.
KEL_FUNCTION_BENCH(Subset_Whole, "TSubsetKelFunction", Whole);
KEL_FUNCTION_BENCH(Trend_Whole, "TTrendFunction", Whole);
KEL_FUNCTION_BENCH(Trend_Period10, "TTrendFunction", Period10);
KEL_FUNCTION_BENCH(ExpTrend_Whole, "TExpTrendFunction", Whole);
KEL_FUNCTION_BENCH(Correlation_Whole, "TCorrelationFunction", Whole);
KEL_FUNCTION_BENCH(CurveFitting_Whole, "TCurveFittingFunction", Whole);
KEL_FUNCTION_BENCH(Smoothing_Whole, "TSmoothingFunction", Whole);

// Price bars with volumes, the source of the statistical and financial functions.
class TBenchBars : public TChartSeries {
public:
  // The references are bound in declaration order, Open, High then Low, to the lists NewValueList
  // returns. The Y list is renamed Close.
  TBenchBars()
      : Open(NewValueList(QStringLiteral("Open"))), High(NewValueList(QStringLiteral("High"))),
        Low(NewValueList(QStringLiteral("Low"))) {
    YValues().SetName(QStringLiteral("Close"));
  }
  TChartValueList& Open;
  TChartValueList& High;
  TChartValueList& Low;
};

// Class over N bars (a random walk) with its window Period (0: the class's own).
void BM_Indicator(benchmark::State& State, const char* Class, double Period) {
  RegisterFunctionClasses();
  const int N = int(State.range(0));
  TChart Chart;
  TBenchBars Bars, Result; // a result with price lists takes compressed bars
  TChartSeries Volume;
  Chart.AddSeries(&Bars);
  Chart.AddSeries(&Volume);
  Chart.AddSeries(&Result);
  Bars.BeginUpdate();
  Volume.BeginUpdate();
  double Close = 1000;
  for (int i = 0; i < N; ++i) {
    // Steps lie in -5.04..+5.04, and Close never falls below 1. For example, i 1 gives (856 - 504)
    // / 100 = 3.52.
    const double Step = double((std::int64_t(i) * 7919) % 1009 - 504) / 100;
    const double Open = Close;
    Close = std::max(1.0, Close + Step);
    // The three extra lists are set before the AddXY of the same point. High stays 1..1.6 above
    // the larger of Open and Close, and Low 1..1.4 below the smaller.
    Bars.Open.SetTempValue(Open);
    Bars.High.SetTempValue(std::max(Open, Close) + 1 + (i % 7) * 0.1);
    Bars.Low.SetTempValue(std::min(Open, Close) - 1 - (i % 5) * 0.1);
    Bars.AddXY(i, Close);
    // Volumes lie in 1000..1976.
    Volume.AddXY(i, 1000 + (std::int64_t(i) * 31) % 977);
  }
  Bars.EndUpdate();
  Volume.EndUpdate();
  auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(Class));
  auto* Function = static_cast<TKelFunction*>(Object.release());
  Function->BeginUpdate();
  if (Period > 0) Function->SetPeriod(Period);
  // Only volume functions are given the Volume series.
  if (auto* V = dynamic_cast<TVolumeFunction*>(Function)) V->SetVolume(&Volume);
  Result.SetFunction(std::unique_ptr<TKelFunction>(Function));
  Result.AddDataSource(&Bars);
  // Cross points need a second line.
  if (QLatin1String(Class) == QLatin1String("TCrossPointsFunction")) Result.AddDataSource(&Volume);
  for (auto _ : State) {
    // This is the same EndUpdate and BeginUpdate pair as Recalculate: one full calculation per
    // round.
    Function->EndUpdate();
    Function->BeginUpdate();
    benchmark::DoNotOptimize(Result.Count());
  }
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["points"] = Result.Count();
}

// A single size of 10^6 bars, with three rounds each.
#define KEL_INDICATOR_BENCH(Name, Class, Period)                                                   \
  BENCHMARK_CAPTURE(BM_Indicator, Name, Class, Period)                                             \
      ->Arg(1000000)                                                                               \
      ->Unit(benchmark::kMillisecond)                                                              \
      ->Iterations(3)

// Windows of 200 points: a calculation that re-sums each window shows at once.
KEL_INDICATOR_BENCH(MovingAverage, "TMovingAverageFunction", 200);
KEL_INDICATOR_BENCH(ExpAverage, "TExpAverageFunction", 200);
KEL_INDICATOR_BENCH(SmoothedMovAvg, "TSmoothedMovAvgFunction", 200);
KEL_INDICATOR_BENCH(ExpMovAve, "TExpMovAveFunction", 200);
KEL_INDICATOR_BENCH(Momentum, "TMomentumFunction", 200);
KEL_INDICATOR_BENCH(MomentumDiv, "TMomentumDivFunction", 200);
KEL_INDICATOR_BENCH(StdDeviation, "TStdDeviationFunction", 200);
KEL_INDICATOR_BENCH(RMS, "TRMSFunction", 200);
KEL_INDICATOR_BENCH(Variance, "TVarianceFunction", 200);
KEL_INDICATOR_BENCH(Skewness, "TSkewnessFunction", 200);
KEL_INDICATOR_BENCH(Kurtosis, "TKurtosisFunction", 200);
KEL_INDICATOR_BENCH(Performance, "TPerformanceFunction", 200);
KEL_INDICATOR_BENCH(PercentChange, "TPercentChangeFunction", 200);
KEL_INDICATOR_BENCH(Slope, "TSlopeFunction", 200);
KEL_INDICATOR_BENCH(Stochastic, "TStochasticFunction", 200);
KEL_INDICATOR_BENCH(RSI, "TRSIFunction", 200);
KEL_INDICATOR_BENCH(ATR, "TATRFunction", 200);
KEL_INDICATOR_BENCH(ADX, "TADXFunction", 200);
KEL_INDICATOR_BENCH(OBV, "TOBVFunction", 0);
KEL_INDICATOR_BENCH(SAR, "TSARFunction", 0);
KEL_INDICATOR_BENCH(CLV, "TCLVFunction", 0);
KEL_INDICATOR_BENCH(MoneyFlow, "TMoneyFlowFunction", 200);
KEL_INDICATOR_BENCH(RVI, "TRVIFunction", 200);
KEL_INDICATOR_BENCH(AO, "TAOFunction", 0);
KEL_INDICATOR_BENCH(AC, "TACFunction", 0);
KEL_INDICATOR_BENCH(Alligator, "TAlligatorFunction", 0);
KEL_INDICATOR_BENCH(Gator, "TGatorFunction", 0);
KEL_INDICATOR_BENCH(PVO, "TPVOFunction", 200);
KEL_INDICATOR_BENCH(CCI, "TCCIFunction", 200);
KEL_INDICATOR_BENCH(MACD, "TMACDFunction", 200);
KEL_INDICATOR_BENCH(Bollinger, "TBollingerFunction", 200);
KEL_INDICATOR_BENCH(Compress, "TCompressFunction", 0);
KEL_INDICATOR_BENCH(CrossPoints, "TCrossPointsFunction", 0);
KEL_INDICATOR_BENCH(Perimeter, "TPerimeterFunction", 0);

} // namespace
