// Projection and line drawing run once per point of every series: keep them cheap.
#include "canvas/KelCanvas3D.h"
#include "canvas/View3DOptions.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace plotiva;

namespace {

struct TBenchCanvas {
  explicit TBenchCanvas(bool Orthogonal) {
    Options.SetOrthogonal(Orthogonal);
    Options.SetPerspective(30);
    const TRect R = MakeRect(0, 0, 1000, 600);
    Canvas.InitWindow(nullptr, &Options, clWhite, true, R);
    Canvas.Projection(200, R, R);
    Canvas.ResetState();
  }
  TView3DOptions Options;
  TKelCanvas3D Canvas;
};

std::vector<TPoint3D> Wave(int Count) {
  std::vector<TPoint3D> P(Count);
  for (int i = 0; i < Count; ++i)
    P[i] = TPoint3D{i * 1000 / Count, 300 + int(250 * std::sin(i * 0.01)), (i * 7) % 200};
  return P;
}

void BM_Project(benchmark::State& State) {
  TBenchCanvas B(State.range(0) != 0);
  const std::vector<TPoint3D> Points = Wave(1 << 16);
  for (auto _ : State) {
    std::int64_t Sum = 0;
    for (const TPoint3D& P : Points) {
      const TPoint S = B.Canvas.Calculate3DPosition(P);
      Sum += S.X + S.Y;
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}
BENCHMARK(BM_Project)->Arg(0)->Arg(1);

void BM_LineTo3D(benchmark::State& State) {
  TBenchCanvas B(false);
  const std::vector<TPoint3D> Points = Wave(int(State.range(0)));
  for (auto _ : State) {
    B.Canvas.MoveTo3D(Points[0]);
    for (const TPoint3D& P : Points)
      B.Canvas.LineTo3D(P);
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}
BENCHMARK(BM_LineTo3D)->Arg(1 << 12)->Arg(1 << 16);

void BM_Cubes(benchmark::State& State) {
  TBenchCanvas B(false);
  B.Canvas.Brush().SetColor(clRed);
  for (auto _ : State)
    for (int i = 0; i < 256; ++i)
      B.Canvas.Cube(i * 4, i * 4 + 3, 300 - i, 500, 0, 50, true, 0);
  State.SetItemsProcessed(State.iterations() * 256);
}
BENCHMARK(BM_Cubes);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
