// Interaction must stay cheap next to a paint: moving the rubber band redraws the
// band over the shown picture (at most a twentieth of a full paint of an 800 x 500
// chart of 4 line series x 2,000 points), and finding what lies under the mouse on
// 10 series x 10,000 points costs at most a fifth of one paint of that chart.
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/LineSeries.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace plotiva;

namespace {

struct TLinesChart {
  TChart Chart;
  std::vector<std::unique_ptr<TLineSeries>> Series;
  THeadlessHost Host{Chart, 800, 500};

  TLinesChart(int SeriesCount, int Points) {
    BenchApp();
    Chart.SetView3D(false);
    for (int s = 0; s < SeriesCount; ++s) {
      Series.push_back(std::make_unique<TLineSeries>());
      TLineSeries& S = *Series.back();
      Chart.AddSeries(&S);
      TSeriesUpdate Update(S);
      for (int i = 0; i < Points; ++i)
        S.Add(((i * 37 + s * 11) % 101) + 20 * s);
    }
    Host.Render();
  }
  // A full paint: the picture is drawn again, not shown from the buffer.
  void Paint() {
    Chart.Canvas().Invalidate();
    benchmark::DoNotOptimize(Host.Render().constBits());
  }
};

// Args: series, points per series.
void BM_FullPaint(benchmark::State& State) {
  TLinesChart C(int(State.range(0)), int(State.range(1)));
  for (auto _ : State)
    C.Paint();
}
BENCHMARK(BM_FullPaint)->Args({4, 2000})->Args({10, 10000})->Unit(benchmark::kMicrosecond);

// One mouse move of a rubber band and the window's repaint that follows it.
void BM_BandMove4x2000(benchmark::State& State) {
  TLinesChart C(4, 2000);
  C.Chart.MouseDown(TMouseButton::mbLeft, 0, 100, 100);
  int Step = 0;
  for (auto _ : State) {
    ++Step;
    C.Chart.MouseMove(0, 300 + (Step & 1), 250 + (Step & 1));
    benchmark::DoNotOptimize(C.Host.Render().constBits());
  }
  if (!C.Chart.Zoom().Active()) State.SkipWithError("the band was not dragged");
  C.Chart.CancelMouseDrag();
}
BENCHMARK(BM_BandMove4x2000)->Unit(benchmark::kMicrosecond);

// A point in the plotting area away from every line: every series is asked.
void BM_ClickedPart10x10000(benchmark::State& State) {
  TLinesChart C(10, 10000);
  C.Chart.LeftAxis()->SetMinMax(-1000, 1000); // the lines keep to the middle
  C.Host.Render();
  const TPoint P{(C.Chart.ChartRect.Left + C.Chart.ChartRect.Right) / 2,
                 C.Chart.ChartRect.Top + 10};
  TChartClickedPart Part;
  for (auto _ : State) {
    C.Chart.CalcClickedPart(P, Part);
    benchmark::DoNotOptimize(Part);
  }
  if (Part.Part != TChartClickedPartStyle::cpChartRect)
    State.SkipWithError(("a part was hit: " + std::to_string(int(Part.Part))).c_str());
}
BENCHMARK(BM_ClickedPart10x10000)->Unit(benchmark::kMicrosecond);

// A point on the last series' line: its points are searched for a hit pointer too.
void BM_ClickedSeries10x10000(benchmark::State& State) {
  TLinesChart C(10, 10000);
  TLineSeries& Last = *C.Series.back();
  const TPoint P{Last.CalcXPos(5000), Last.CalcYPos(5000)};
  TChartClickedPart Part;
  for (auto _ : State) {
    C.Chart.CalcClickedPart(P, Part);
    benchmark::DoNotOptimize(Part);
  }
  if (Part.ASeries != &Last) State.SkipWithError("the last series was not hit");
}
BENCHMARK(BM_ClickedSeries10x10000)->Unit(benchmark::kMicrosecond);

} // namespace
