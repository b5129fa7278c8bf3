// The data grid over a series of 10,000 and of 1,000,000 points: opening with the
// first paint, jumping to random rows with a paint each, and edits through the
// model must cost about the same; only what is on screen is ever read.
#include "editors/ChartGridView.h"
#include "engine/Chart.h"
#include "engine/SeriesTypes.h"
#include "series/LineSeries.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

using namespace plotiva;

namespace {

// Creates the one QApplication of the process on first use; a later call returns at once. The
// count and argument array are static because the application keeps referring to them. setenv with
// 0 leaves a QT_QPA_PLATFORM already set by the caller in place, so the offscreen platform is only
// the default.
void EnsureApplication() {
  static int Argc = 1;
  static char Name[] = "bench_grid";
  static char* Argv[] = {Name, nullptr};
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(Argc, Argv); // lives for the whole process
}

// Builds a 2D chart holding one line series of N points, with X equal to the index and Y the index
// modulo 97 (point 200 gets 6).
struct TGridFixture {
  explicit TGridFixture(int N) {
    EnsureApplication();
    Chart.SetView3D(false);
    auto* S = CreateSeriesOfClass(nullptr, &Chart, TLineSeries::StaticClassInfo(), nullptr);
    std::vector<double> X(static_cast<std::size_t>(N)), Y(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
      X[std::size_t(i)] = i;
      Y[std::size_t(i)] = i % 97;
    }
    // The filled arrays are moved into the series in one call instead of being added point by
    // point.
    S->TakeArrays(std::move(X), std::move(Y));
  }
  TChart Chart;
};

void Paint(TChartGrid& Grid, QImage& Image) {
  Grid.render(&Image);
}

void BM_GridOpen(benchmark::State& State) {
  TGridFixture F(int(State.range(0)));
  QImage Image(400, 300, QImage::Format_RGB32);
  for (auto _ : State) {
    // The grid is built anew in each round, so the timed open includes construction, attaching the
    // chart and the first paint.
    TChartGrid Grid;
    Grid.resize(400, 300);
    Grid.Grid().SetChart(&F.Chart);
    Paint(Grid, Image);
    benchmark::DoNotOptimize(Image.bits());
  }
}
BENCHMARK(BM_GridOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GridJumps(benchmark::State& State) {
  const int N = int(State.range(0));
  TGridFixture F(N);
  TChartGrid Grid;
  Grid.resize(400, 300);
  Grid.Grid().SetChart(&F.Chart);
  QImage Image(400, 300, QImage::Format_RGB32);
  // The fixed seed makes every run jump to the same sequence of rows. The remainder by N keeps
  // each row within 0 to N-1.
  std::mt19937 Random(7);
  for (auto _ : State) {
    for (int i = 0; i < 100; ++i) {
      const QModelIndex Cell = Grid.Model().index(int(Random() % unsigned(N)), 1);
      Grid.setCurrentIndex(Cell);
      Grid.scrollTo(Cell);
      Paint(Grid, Image);
    }
    benchmark::DoNotOptimize(Image.bits());
  }
}
BENCHMARK(BM_GridJumps)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GridEdits(benchmark::State& State) {
  const int N = int(State.range(0));
  TGridFixture F(N);
  TChartGrid Grid;
  Grid.resize(400, 300);
  Grid.Grid().SetChart(&F.Chart);
  std::mt19937 Random(7);
  for (auto _ : State) {
    // Each edit goes through the model as text, with values cycling from 0 to 49.
    for (int i = 0; i < 100; ++i)
      Grid.Model().setData(Grid.Model().index(int(Random() % unsigned(N)), 1),
                           QString::number(i % 50));
    benchmark::DoNotOptimize(F.Chart.Series(0)->YValues().Values().data());
  }
}
BENCHMARK(BM_GridEdits)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
