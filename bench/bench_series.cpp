// Series hold millions of points: appends with labels and colours, range deletes,
// sorting by the mandatory list and by labels must scale.
#include "engine/Series.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace plotiva;

namespace {

// Appending points the way a data source fills a series.
void BM_SeriesAppend(benchmark::State& State) {
  const int N = int(State.range(0));
  for (auto _ : State) {
    TChartSeries S;
    for (int i = 0; i < N; ++i)
      S.AddXY(i, i % 97, (i % 10) ? QString() : QStringLiteral("L"), (i % 7) ? clAutoColor : clRed);
    benchmark::DoNotOptimize(S.Count());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SeriesAppend)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Rising then falling values (all different) sorted by the mandatory list,
// moving every point in all lists.
void BM_SeriesCheckOrder(benchmark::State& State) {
  const int N = int(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    TChartSeries S;
    S.BeginUpdate();
    for (int i = 0; i < N; ++i)
      S.Add(i < N / 2 ? i : N - i - 0.5); // all different
    S.YValues().SetOrder(TChartListOrder::loAscending);
    State.ResumeTiming();
    S.CheckOrder();
    benchmark::DoNotOptimize(S.YValues().Values().data());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SeriesCheckOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SeriesSortByLabels(benchmark::State& State) {
  const int N = int(State.range(0));
  std::mt19937 Rng(3);
  for (auto _ : State) {
    State.PauseTiming();
    TChartSeries S;
    S.BeginUpdate();
    for (int i = 0; i < N; ++i)
      S.Add(i, QString::number(Rng() % 1000));
    State.ResumeTiming();
    S.SortByLabels(TChartListOrder::loAscending);
    benchmark::DoNotOptimize(S.YValues().Values().data());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SeriesSortByLabels)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deleting ranges from the front, the way scrolling charts drop old points.
void BM_SeriesDeleteRanges(benchmark::State& State) {
  const int N = int(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    TChartSeries S;
    for (int i = 0; i < N; ++i)
      S.AddXY(i, i, QString(), (i % 3) ? clAutoColor : clBlue);
    State.ResumeTiming();
    while (S.Count() > 0)
      S.Delete(0, 1000);
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SeriesDeleteRanges)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
