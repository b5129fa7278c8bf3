// The nearest-point search of the tools on one series of 1,000,000 points: with
// its X values in ascending order the search walks outward from the mouse's
// column; unordered it measures every point. The series' own hit test, which the
// search asks first, is measured alone beside them.
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/LineSeries.h"
#include "tools/NearestTool.h"

#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int Points = 1'000'000;

struct TMillionChart {
  TChart Chart;
  TLineSeries Series;
  THeadlessHost Host{Chart, 800, 500};

  explicit TMillionChart(TChartListOrder Order) {
    BenchApp();
    Chart.SetView3D(false);
    Chart.AddSeries(&Series);
    Series.XValues().SetOrder(Order);
    TSeriesUpdate Update(Series);
    for (int i = 0; i < Points; ++i)
      Series.AddXY(i, (i * 37) % 1009);
    Host.Render();
  }
  // Mouse positions spread over the chart rectangle, away from the line.
  TPoint Mouse(int Step) const {
    const TRect& R = Chart.ChartRect;
    return TPoint{R.Left + (Step * 53) % (R.Right - R.Left), R.Top + 3};
  }
};

void BM_Nearest(benchmark::State& State, TChartListOrder Order) {
  TMillionChart C(Order);
  int Step = 0;
  for (auto _ : State) {
    const TPoint P = C.Mouse(++Step);
    benchmark::DoNotOptimize(TNearestTool::GetNearestPoint(C.Series, P.X, P.Y));
  }
}
BENCHMARK_CAPTURE(BM_Nearest, OrderedX, TChartListOrder::loAscending)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Nearest, FullScan, TChartListOrder::loNone)->Unit(benchmark::kMillisecond);

void BM_SeriesHitTest(benchmark::State& State) {
  TMillionChart C(TChartListOrder::loAscending);
  int Step = 0;
  for (auto _ : State) {
    const TPoint P = C.Mouse(++Step);
    benchmark::DoNotOptimize(C.Series.Clicked(P.X, P.Y));
  }
}
BENCHMARK(BM_SeriesHitTest)->Unit(benchmark::kMillisecond);

} // namespace
