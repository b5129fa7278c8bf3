// Rounding runs once per projected coordinate; keep it cheap. Naming components
// must stay near linear: charts from files may hold thousands of series.
#include "core/Component.h"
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

// Owner with N components named Series1..SeriesN, named one by one as new series are.
static void BM_MakeUniqueName(benchmark::State& State) {
  for (auto _ : State) {
    plotiva::TComponent Owner;
    for (std::int64_t i = 0; i < State.range(0); ++i)
      (new plotiva::TComponent(&Owner))
          ->SetName(plotiva::MakeUniqueName(&Owner, QStringLiteral("Series")));
    benchmark::DoNotOptimize(Owner.ComponentCount());
  }
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_MakeUniqueName)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
