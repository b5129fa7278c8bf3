// A gallery page of 12 live samples: building and painting it when a page opens,
// painting it again (focus moves, mouse frames) and the smooth drawing that paints
// each sample at twice its size. Building should stay within a few repaints, and
// smooth repaints within a few plain ones.
#include "BenchSupport.h"
#include "core/Settings.h"
#include "engine/GalleryPanel.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "series/LineSeries.h"

#include <benchmark/benchmark.h>

using namespace plotiva;
using plotiva::bench::App;

namespace {

// Twelve entries of the line family on one page, four of each class.
void RegisterBenchPage() {
  StartChartLibrary(0);
  for (int Sub = 1; Sub <= 4; ++Sub)
    for (const TClassInfo* Class :
         {&TLineSeries::StaticClassInfo(), &TAreaSeries::StaticClassInfo(),
          &TPointSeries::StaticClassInfo()})
      RegisterSeriesFunctionType(Class, nullptr, TMsg::GalleryLine, TMsg::GalleryOther, 2, Sub);
}

void BM_GalleryBuildAndPaint(benchmark::State& State) {
  App();
  RegisterBenchPage();
  TMemorySettings Settings;
  TChartGalleryPanel Panel(nullptr, &Settings);
  Panel.SetBounds(640, 480);
  for (auto _ : State) {
    Panel.CreateGalleryPage("Other");
    benchmark::DoNotOptimize(Panel.Render().constBits());
  }
}
BENCHMARK(BM_GalleryBuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_GalleryRepaint(benchmark::State& State) {
  App();
  RegisterBenchPage();
  TMemorySettings Settings;
  TChartGalleryPanel Panel(nullptr, &Settings);
  Panel.SetSmooth(State.range(0) != 0);
  Panel.SetBounds(640, 480);
  Panel.CreateGalleryPage("Other");
  for (auto _ : State)
    benchmark::DoNotOptimize(Panel.Render().constBits());
}
BENCHMARK(BM_GalleryRepaint)->Arg(0)->Arg(1)->ArgName("smooth")->Unit(benchmark::kMillisecond);

} // namespace
