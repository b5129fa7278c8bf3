// Repaints of a chart of 10 million points of each series type as a window
// shows them (the host's picture, drawn again): panned by one pixel and zoomed
// by 10 percent each frame, in 2D and in the default 3D view. Goal: a frame
// within 33 ms.
#include "bench/BenchApp.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <random>

using namespace plotiva;

namespace {

constexpr std::size_t Points = 10'000'000;

const std::function<TChartSeries*(TChart&)> Makers[] = {
    [](TChart& C) { return new TFastLineSeries(&C); },
    [](TChart& C) { return new TLineSeries(&C); },
    [](TChart& C) { return new TPointSeries(&C); },
    [](TChart& C) { return new TBarSeries(&C); },
    [](TChart& C) { return new THorizBarSeries(&C); },
    [](TChart& C) { return new THorizLineSeries(&C); },
};
const char* const Names[] = {"fast line", "line",           "point",
                             "bar",       "horizontal bar", "horizontal line"};

struct TRepaintChart {
  TChart Chart;
  THeadlessHost Host{Chart, 1920, 1080};
  TChartSeries* Series;

  TRepaintChart(int Kind, bool View3D) {
    BenchApp();
    Chart.SetView3D(View3D);
    Chart.Legend().SetVisible(false);
    Series = Makers[Kind](Chart);
    Series->SetParentChart(&Chart);
    Series->Marks().SetVisible(false);
    std::mt19937_64 Random(42);
    std::normal_distribution<double> Step;
    std::vector<double> X(Points), Y(Points);
    double Walk = 0;
    for (std::size_t i = 0; i < Points; ++i) {
      Walk += Step(Random);
      X[i] = double(i);
      Y[i] = i % 100000 == 50000 ? Walk + 10 * std::sqrt(double(Points)) : Walk;
    }
    if (Series->YMandatory)
      Series->TakeArrays(std::move(X), std::move(Y));
    else
      Series->TakeArrays(std::move(Y), std::move(X));
    Host.Render();
    Host.Render();
  }
  TChartAxis& PositionAxis() {
    return Series->YMandatory ? *Chart.BottomAxis() : *Chart.LeftAxis();
  }
};

// Args: series kind, 3D, zoom (else pan).
void BM_Repaint10M(benchmark::State& State) {
  TRepaintChart C(int(State.range(0)), State.range(1) != 0);
  State.SetLabel(std::string(Names[State.range(0)]) + (State.range(1) ? " 3D" : " 2D") +
                 (State.range(2) ? " zoom" : " pan"));
  TChartAxis& Axis = C.PositionAxis();
  double Min = 0, Max = double(Points);
  const double Pixel = (Max - Min) / 1920;
  bool In = true;
  for (auto _ : State) {
    if (State.range(2)) {
      // In and out by 10 percent of the range about its middle.
      const double Mid = (Min + Max) / 2, Half = (Max - Min) / 2 * (In ? 0.9 : 1 / 0.9);
      Min = Mid - Half;
      Max = Mid + Half;
      In = !In;
    } else {
      Min += Pixel;
      Max += Pixel;
    }
    Axis.SetMinMax(Min, Max);
    benchmark::DoNotOptimize(C.Host.Render().constBits());
  }
}
BENCHMARK(BM_Repaint10M)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
