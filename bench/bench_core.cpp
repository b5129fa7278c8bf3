// Rounding runs once per projected coordinate; keep it cheap.
#include "core/Math.h"

#include <benchmark/benchmark.h>
#include <vector>

static void BM_KelRound(benchmark::State& State) {
  std::vector<double> Values(4096);
  for (std::size_t i = 0; i < Values.size(); ++i)
    Values[i] = double(i) * 0.37 - 700.5;
  for (auto _ : State) {
    long long Sum = 0;
    for (double V : Values)
      Sum += plotiva::KelRound(V);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Values.size()));
}
BENCHMARK(BM_KelRound);
