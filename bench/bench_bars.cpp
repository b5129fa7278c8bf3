// Painting bars and a legend of values must scale with the points: stacked and
// self-stacked bars and a bottom legend of one series' values, 10^4 against 10^5
// points (compare the two times; the larger should take at most about ten times as long).
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/BarSeries.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace plotiva;

namespace {

void FillBars(TCustomBarSeries& S, int N, int Seed) {
  TSeriesUpdate Update(S);
  for (int i = 0; i < N; ++i)
    S.Add(((i * 37 + Seed) % 101) - 30);
}

void PaintBars(benchmark::State& State, TMultiBar Mode, int SeriesCount) {
  BenchApp();
  const int N = int(State.range(0));
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  std::vector<std::unique_ptr<TBarSeries>> Series;
  for (int s = 0; s < SeriesCount; ++s) {
    Series.push_back(std::make_unique<TBarSeries>());
    Series.back()->Marks().SetVisible(false);
    Chart.AddSeries(Series.back().get());
    FillBars(*Series.back(), N, s);
  }
  Series.front()->SetMultiBar(Mode);
  THeadlessHost Host(Chart, 800, 500);
  for (auto _ : State) {
    Chart.Canvas().Invalidate(); // a full paint, not the buffer shown again
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * N * SeriesCount);
}

void BM_StackedBars(benchmark::State& State) {
  PaintBars(State, TMultiBar::mbStacked, 3);
}
BENCHMARK(BM_StackedBars)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelfStackedBars(benchmark::State& State) {
  PaintBars(State, TMultiBar::mbSelfStack, 1);
}
BENCHMARK(BM_SelfStackedBars)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A bottom legend lists the values of one series (at most ten rows are shown).
void BM_BottomLegendOfValues(benchmark::State& State) {
  BenchApp();
  const int N = int(State.range(0));
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetAlignment(TLegendAlignment::laBottom);
  TBarSeries S;
  S.Marks().SetVisible(false);
  Chart.AddSeries(&S);
  FillBars(S, N, 0);
  THeadlessHost Host(Chart, 800, 500);
  for (auto _ : State) {
    Chart.Canvas().Invalidate(); // a full paint, not the buffer shown again
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_BottomLegendOfValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A new bar series shows a mark per bar, kept off the marks drawn before it:
// a random walk of N bars, so that many marks share the same pixel columns.
void BM_BarMarks(benchmark::State& State) {
  BenchApp();
  const int N = int(State.range(0));
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  TBarSeries S;
  Chart.AddSeries(&S);
  {
    TSeriesUpdate Update(S);
    double Walk = 0;
    for (int i = 0; i < N; ++i) {
      Walk += ((i * 7919) % 13) - 6;
      S.Add(Walk);
    }
  }
  THeadlessHost Host(Chart, 1920, 1080);
  for (auto _ : State) {
    Chart.Canvas().Invalidate(); // a full paint, not the buffer shown again
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_BarMarks)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
