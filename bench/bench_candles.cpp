// Painting price bars must scale with the bars, and bars far more than pixel
// columns must cost little more than the walk over them: candles and volumes of
// 10^5 and 10^6 bars, drawn gathered per pixel column and one by one.
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "series/FinancialSeries.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace plotiva;

namespace {

void FillWalk(TOHLCSeries& S, int N) {
  TSeriesUpdate Update(S);
  S.ReservePoints(N);
  double Close = 100;
  for (int i = 0; i < N; ++i) {
    const double Open = Close + std::sin(i * 0.37) * 0.5;
    Close = Open + std::sin(i * 1.91) * 0.8;
    S.AddOHLC(i, Open, std::max(Open, Close) + 0.3, std::min(Open, Close) - 0.3, Close);
  }
}

template <class T> void Paint(benchmark::State& State, bool Reduced) {
  BenchApp();
  const int N = int(State.range(0));
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* S = new T(&Chart);
  S->Marks().SetVisible(false);
  Chart.AddSeries(S);
  if constexpr (std::is_base_of_v<TOHLCSeries, T>) {
    FillWalk(*S, N);
  } else {
    TSeriesUpdate Update(*S);
    for (int i = 0; i < N; ++i)
      S->AddXY(i, 1000 + 900 * std::sin(i * 0.013) * std::sin(i * 0.7));
  }
  S->ReduceDrawing = Reduced;
  THeadlessHost Host(Chart, 800, 500);
  for (auto _ : State) {
    Chart.Canvas().Invalidate(); // a full paint, not the buffer shown again
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}

void BM_CandlesGathered(benchmark::State& State) {
  Paint<TCandleSeries>(State, true);
}
BENCHMARK(BM_CandlesGathered)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CandlesOneByOne(benchmark::State& State) {
  Paint<TCandleSeries>(State, false);
}
BENCHMARK(BM_CandlesOneByOne)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VolumesGathered(benchmark::State& State) {
  Paint<TVolumeSeries>(State, true);
}
BENCHMARK(BM_VolumesGathered)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VolumesOneByOne(benchmark::State& State) {
  Paint<TVolumeSeries>(State, false);
}
BENCHMARK(BM_VolumesOneByOne)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
