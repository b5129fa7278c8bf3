// Gradient fills and smooth shadows run for every wall, bar and legend of a chart
// that uses them: keep them proportional to the visible pixels.
#include "canvas/Gradient.h"
#include "canvas/Shadow.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

void BM_Gradient(benchmark::State& State) {
  const auto Direction = TGradientDirection(State.range(0));
  QImage Image(1000, 600, QImage::Format_RGB32);
  QPainter Painter(&Image);
  for (auto _ : State) {
    PaintGradient(Painter, MakeRect(0, 0, 1000, 600), clYellow, clNavy, Direction,
                  int(State.range(1)), 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Gradient)
    ->ArgsProduct({{int(TGradientDirection::gdTopBottom), int(TGradientDirection::gdFromCenter),
                    int(TGradientDirection::gdFromTopLeft), int(TGradientDirection::gdRadial),
                    int(TGradientDirection::gdDiagonalUp)},
                   {50, 30}});

void BM_SmoothShadow(benchmark::State& State) {
  QImage Image(1000, 600, QImage::Format_RGB32);
  Image.fill(Qt::white);
  TKelShadow Shadow;
  Shadow.SetBlurSize(int(State.range(0)));
  for (auto _ : State) {
    PaintSmoothShadow(Image, Shadow, TShadowShape::Rectangle, MakeRect(100, 100, 400, 300));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SmoothShadow)->Arg(4)->Arg(12);

} // namespace
