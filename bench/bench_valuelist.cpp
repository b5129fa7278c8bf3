// Value lists hold millions of points: ordered inserts and sorting must scale.
#include "engine/ValueList.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace plotiva;

namespace {

// Appending in order: the common case of a data source filling a series.
void BM_AddOrderedAppend(benchmark::State& State) {
  const int N = int(State.range(0));
  for (auto _ : State) {
    TChartValueList L(nullptr, "X");
    L.InitOrder(TChartListOrder::loAscending);
    for (int i = 0; i < N; ++i)
      L.AddOrdered(i);
    benchmark::DoNotOptimize(L.Values().data());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AddOrderedAppend)->Arg(1000000);

// Inserting out of order: each insert scans and shifts.
void BM_AddOrderedRandom(benchmark::State& State) {
  const int N = int(State.range(0));
  std::mt19937 Rng(7);
  std::vector<double> Values(static_cast<std::size_t>(N));
  for (double& V : Values)
    V = double(Rng() % 100000);
  for (auto _ : State) {
    TChartValueList L(nullptr, "X");
    L.InitOrder(TChartListOrder::loAscending);
    for (double V : Values)
      L.AddOrdered(V);
    benchmark::DoNotOptimize(L.Values().data());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AddOrderedRandom)->Arg(10000)->Arg(30000);

// Sorting 10^6 values; Modulus 0 gives distinct values, otherwise many ties.
void BM_Sort(benchmark::State& State) {
  const int N = int(State.range(0));
  const unsigned Modulus = unsigned(State.range(1));
  std::mt19937 Rng(11);
  std::vector<double> Values(static_cast<std::size_t>(N));
  for (double& V : Values)
    V = Modulus ? double(Rng() % Modulus) : double(Rng()) + double(Rng()) / 4294967296.0;
  for (auto _ : State) {
    State.PauseTiming();
    TChartValueList L(nullptr, "Y");
    L.InitOrder(TChartListOrder::loAscending);
    for (double V : Values)
      L.InsertAt(L.Count(), V);
    State.ResumeTiming();
    L.Sort();
    benchmark::DoNotOptimize(L.Values().data());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_Sort)->Args({1000000, 0})->Args({1000000, 1000})->Unit(benchmark::kMillisecond);

} // namespace
