// The fast line series on large data: a whole paint of 10 million points (ordered
// X with the column search, unordered X with the per-point pass), pan frames over
// 100 million points, and appending points one by one without repaints.
#include "canvas/KelCanvas3D.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "engine/Titles.h"
#include "series/FastLineSeries.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

using namespace plotiva;

namespace {

// A seeded random walk with a single-sample spike every 100 000 points.
void FillWalk(std::vector<double>& X, std::vector<double>& Y, std::size_t N, bool Ordered) {
  std::mt19937_64 Random(42);
  std::normal_distribution<double> Step(0, 1);
  std::uniform_real_distribution<double> Anywhere(0, double(N));
  X.resize(N);
  Y.resize(N);
  double Walk = 0;
  for (std::size_t i = 0; i < N; ++i) {
    Walk += Step(Random);
    X[i] = Ordered ? double(i) : Anywhere(Random);
    Y[i] = i % 100000 == 50000 ? Walk + 10 * std::sqrt(double(N)) : Walk;
  }
}

struct TBenchChart {
  TChart Chart;
  THeadlessHost Host;
  TFastLineSeries* Series;

  TBenchChart(std::size_t N, bool Ordered) : Host(Chart, 1920, 1080) {
    ShowSeriesAlone(Chart);
    Chart.Canvas().SetUseBuffer(false);
    Series = new TFastLineSeries(&Chart);
    if (!Ordered) Series->XValues().SetOrder(TChartListOrder::loNone);
    std::vector<double> X, Y;
    FillWalk(X, Y, N, Ordered);
    Series->TakeArrays(std::move(X), std::move(Y));
    Series->SetParentChart(&Chart);
    Host.Render(); // statistics and axes settle once
  }
};

void BM_Paint10M(benchmark::State& State) {
  TBenchChart B(10'000'000, State.range(0) != 0);
  for (auto _ : State) {
    B.Chart.Canvas().Invalidate();
    benchmark::DoNotOptimize(B.Host.Render().constBits());
  }
  State.SetItemsProcessed(State.iterations() * 10'000'000LL);
}
BENCHMARK(BM_Paint10M)->ArgName("ordered")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Frames of a window of a tenth of the data sliding over 100 million points.
void BM_Pan100M(benchmark::State& State) {
  TBenchChart B(100'000'000, true);
  B.Host.Render(); // the second paint builds the index the frames use
  TChartAxis& Axis = *B.Chart.BottomAxis();
  const double Window = 1e7;
  double Left = 0;
  for (auto _ : State) {
    Left = std::fmod(Left + 1234567.0, 9e7);
    Axis.SetMinMax(Left, Left + Window);
    benchmark::DoNotOptimize(B.Host.Render().constBits());
  }
}
BENCHMARK(BM_Pan100M)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every frame shows all 100 million points: the index answers each column.
void BM_WholeView100M(benchmark::State& State) {
  TBenchChart B(100'000'000, true);
  B.Host.Render(); // the second paint builds the index
  for (auto _ : State) {
    B.Chart.Canvas().Invalidate();
    benchmark::DoNotOptimize(B.Host.Render().constBits());
  }
}
BENCHMARK(BM_WholeView100M)->Unit(benchmark::kMillisecond)->Iterations(20);

// Appending with AutoRepaint off draws one segment per point: the cost per
// point stays flat however many points the series holds.
void BM_AppendWithoutRepaint(benchmark::State& State) {
  TBenchChart B(std::size_t(State.range(0)), true);
  B.Chart.BottomAxis()->SetMinMax(0, double(State.range(0)) + 2e6);
  B.Host.Render();
  B.Series->SetAutoRepaint(false);
  double X = double(State.range(0));
  for (auto _ : State) {
    B.Series->AddXY(X, std::sin(X / 1000));
    X += 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AppendWithoutRepaint)->Arg(1000)->Arg(1'000'000)->Iterations(1'000'000);

} // namespace
