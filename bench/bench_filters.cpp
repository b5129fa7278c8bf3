// Filters on a large picture: a point filter, the blur and an arbitrary rotation; and
// the grey view of a chart, which filters each paint of a window-sized buffer.
#include "canvas/FilterConvolve.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"

#include <benchmark/benchmark.h>

namespace {

QImage LargePicture() {
  QImage Image(2000, 1500, QImage::Format_RGB32);
  for (int y = 0; y < Image.height(); ++y) {
    auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      Row[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
  }
  return Image;
}

template <class TFilter, class FSetup> void RunFilter(benchmark::State& State, FSetup Setup) {
  const QImage Source = LargePicture();
  TFilter Filter;
  Setup(Filter);
  for (auto _ : State) {
    QImage Image = Source.copy();
    Filter.Apply(Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Source.width()) * Source.height());
}

void BM_Brightness(benchmark::State& State) {
  RunFilter<plotiva::TBrightnessFilter>(State, [](auto& F) { F.SetAmount(20); });
}
void BM_HueLumSat(benchmark::State& State) {
  RunFilter<plotiva::THueLumSatFilter>(State, [](auto& F) { F.SetHue(40); });
}
void BM_Blur(benchmark::State& State) {
  RunFilter<plotiva::TBlurFilter>(State, [](auto& F) { F.SetAmount(2); });
}
void BM_Rotate30(benchmark::State& State) {
  RunFilter<plotiva::TRotateFilter>(State, [](auto& F) { F.SetAngle(30); });
}

// What the window's grey colour mode adds to a paint of a 1280 x 800 chart: the
// filter by eye weights, inverted, and the buffer back in its own pixel format.
void BM_GrayScaleChartView(benchmark::State& State) {
  const QImage Source = LargePicture().copy(0, 0, 1280, 800);
  for (auto _ : State) {
    QImage Image = Source.copy();
    plotiva::KelGrayScale(Image, true, true);
    Image.convertTo(QImage::Format_RGB32);
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Source.width()) * Source.height());
}

} // namespace

BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueLumSat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrayScaleChartView)->Unit(benchmark::kMillisecond);
