// Picture export on a large picture: palette mapping with and without dithering,
// and the PCX and 16-bit BMP writers.
#include "export/ColorReduction.h"
#include "export/PictureWriters.h"

#include <benchmark/benchmark.h>

namespace {

// A smooth gradient: with dithering nearly every pixel is a new colour.
QImage LargePicture() {
  // Red rises to 254 across the 2000 columns (1999 * 255 / 2000), green rises to 254 down the 1500
  // rows, and blue stays 128.
  QImage Image(2000, 1500, QImage::Format_RGB32);
  for (int y = 0; y < Image.height(); ++y) {
    auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      Row[x] = qRgb(x * 255 / 2000, y * 255 / 1500, 128);
  }
  return Image;
}

void BM_MapToPalette(benchmark::State& State) {
  const QImage Source = LargePicture();
  // The palette is built once, outside the loop. Only the dither mode, given by number as 0, 1 or
  // 5, changes between runs.
  const QVector<QRgb> Palette = plotiva::FixedPalette(plotiva::TKelColorReduction::rmWindows256);
  const auto Dither = plotiva::TKelDitherMode(State.range(0));
  for (auto _ : State)
    benchmark::DoNotOptimize(plotiva::MapToPalette(Source, Palette, Dither));
  State.SetItemsProcessed(State.iterations() * std::int64_t(Source.width()) * Source.height());
}
BENCHMARK(BM_MapToPalette)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_EncodePCX(benchmark::State& State) {
  const QImage Source = LargePicture();
  for (auto _ : State)
    benchmark::DoNotOptimize(plotiva::EncodePCX(Source));
  // Items are the 3,000,000 pixels of the source, each round.
  State.SetItemsProcessed(State.iterations() * std::int64_t(Source.width()) * Source.height());
}
BENCHMARK(BM_EncodePCX)->Unit(benchmark::kMillisecond);

void BM_EncodeBMP16(benchmark::State& State) {
  // Each round encodes the same source at 16 bits a pixel.
  const QImage Source = LargePicture();
  for (auto _ : State)
    benchmark::DoNotOptimize(plotiva::EncodeBMP(Source, plotiva::TKelPixelFormat::pf16bit));
  State.SetItemsProcessed(State.iterations() * std::int64_t(Source.width()) * Source.height());
}
BENCHMARK(BM_EncodeBMP16)->Unit(benchmark::kMillisecond);

} // namespace
