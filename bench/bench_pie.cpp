// Painting a pie must scale with its points: half of them grouped into the other
// slice and a bottom legend of values, 10^4 against 10^5 points (compare the two
// times; the larger should take at most about ten times as long). Walking all
// points for each legend item would make it quadratic.
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/PieSeries.h"

#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

void PaintGroupedPie(benchmark::State& State, bool In3D) {
  BenchApp();
  const int N = int(State.range(0));
  TChart Chart;
  Chart.SetView3D(In3D);
  Chart.Legend().SetAlignment(TLegendAlignment::laBottom);
  TPieSeries Pie;
  Pie.Marks().SetVisible(false);
  Chart.AddSeries(&Pie);
  {
    TSeriesUpdate Update(Pie);
    // Every second point is small: values 1000 + i % 7 and 1.
    for (int i = 0; i < N; ++i)
      Pie.Add(i % 2 == 0 ? 1000 + i % 7 : 1);
  }
  Pie.OtherSlice().SetStyle(TPieOtherStyle::poBelowValue);
  Pie.OtherSlice().SetValue(2);
  Pie.OtherSlice().Legend().SetVisible(true);
  THeadlessHost Host(Chart, 800, 500);
  for (auto _ : State) {
    Chart.Invalidate(); // every iteration paints, none shows the kept picture
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * N);
}

void BM_GroupedPieWithLegends(benchmark::State& State) {
  PaintGroupedPie(State, false);
}
BENCHMARK(BM_GroupedPieWithLegends)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GroupedPieWithLegends3D(benchmark::State& State) {
  PaintGroupedPie(State, true);
}
BENCHMARK(BM_GroupedPieWithLegends3D)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
