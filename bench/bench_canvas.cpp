// Projection and line drawing run once per point of every series: keep them cheap.
#include "canvas/KelCanvas3D.h"
#include "canvas/PngWriter.h"
#include "canvas/View3DOptions.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace plotiva;

namespace {

// Each benchmark builds one of these before its loop, so the window set-up, the projection and
// ResetState stay out of the timing. The address of Options goes to InitWindow, and because
// Options is declared before Canvas it is destroyed after it. Both kinds of canvas use perspective
// 30 on a 1000 x 600 window.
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

// X runs from 0 to just below 1000 by integer division, Y swings between 50 and 550, and Z cycles
// through 0..199. For example, with Count 65536 and i 100, X is 100000 / 65536 = 1, Y is 300 +
// int(250 * sin 1) = 510 and Z is 700 % 200 = 100.
std::vector<TPoint3D> Wave(int Count) {
  std::vector<TPoint3D> P(Count);
  for (int i = 0; i < Count; ++i)
    P[i] = TPoint3D{i * 1000 / Count, 300 + int(250 * std::sin(i * 0.01)), (i * 7) % 200};
  return P;
}

// range 1 gives an orthogonal canvas and 0 a perspective one. The X + Y sum uses every projected
// point, and DoNotOptimize keeps the loop from being dropped.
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
    // Each round starts again at the first point, so every round draws the same segments. The
    // first segment runs from Points[0] to itself.
    B.Canvas.MoveTo3D(Points[0]);
    for (const TPoint3D& P : Points)
      B.Canvas.LineTo3D(P);
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}
BENCHMARK(BM_LineTo3D)->Arg(1 << 12)->Arg(1 << 16);

// A polyline of many steep segments, in a rectangle or an elliptic clip (a
// region of many rectangles, as 3D walls give).
void BM_ThinPolylineInClip(benchmark::State& State) {
  TBenchCanvas B(true);
  const TRect Clip = MakeRect(50, 50, 950, 550);
  // The clip is set once, before the loop, and holds for every round.
  if (State.range(0) != 0)
    B.Canvas.ClipEllipse(Clip, false);
  else
    B.Canvas.ClipRectangle(Clip);
  // There are 16384 points at X = i * 1000 / 16384, so about sixteen share each column. Odd points
  // sit at rows 80..176 and even ones at 432..520, which makes every segment span more than 250
  // rows. For example, i 1 gives (0, 81) and i 2 gives (0, 518).
  std::vector<TPoint> Points(1 << 14);
  for (std::size_t i = 0; i < Points.size(); ++i)
    Points[i] = TPoint{int(i * 1000 / Points.size()), int(i % 2 ? 80 + i % 97 : 520 - i % 89)};
  for (auto _ : State) B.Canvas.Polyline(Points);
  State.SetItemsProcessed(State.iterations() * std::int64_t(Points.size()));
}
BENCHMARK(BM_ThinPolylineInClip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each round draws 256 solid cubes side by side. The first two arguments step by 4, and the third
// falls from 300 to 45.
void BM_Cubes(benchmark::State& State) {
  TBenchCanvas B(false);
  B.Canvas.Brush().SetColor(clRed);
  for (auto _ : State)
    for (int i = 0; i < 256; ++i)
      B.Canvas.Cube(i * 4, i * 4 + 3, 300 - i, 500, 0, 50, true, 0);
  State.SetItemsProcessed(State.iterations() * 256);
}
BENCHMARK(BM_Cubes);

// The picture of a reduced line: white, one blue stroke a column between two
// rows of a random walk. Two colours, as the large-data renderer writes it.
QImage LinePicture() {
  QImage Image(1920, 1080, QImage::Format_RGB32);
  Image.fill(Qt::white);
  int Row = 540;
  unsigned Seed = 12345;
  for (int x = 0; x < Image.width(); ++x) {
    // A fixed-seed linear congruential generator gives the same picture on every run. int(Seed >>
    // 16) % 41 - 20 is a step of -20..+20 rows, clamped to the image. For example, a step of +7
    // from row 540 gives Next 547.
    Seed = Seed * 1103515245u + 12345u;
    const int Next = std::clamp(Row + int(Seed >> 16) % 41 - 20, 0, Image.height() - 1);
    // The whole run from Row to Next is filled in column x, so the stroke has no gaps.
    // Format_RGB32 makes each pixel one QRgb in the scan line.
    for (int y = std::min(Row, Next); y <= std::max(Row, Next); ++y)
      reinterpret_cast<QRgb*>(Image.scanLine(y))[x] = qRgb(0, 0, 255);
    Row = Next;
  }
  return Image;
}

void BM_EncodeLinePicture(benchmark::State& State) {
  const QImage Picture = LinePicture();
  for (auto _ : State) benchmark::DoNotOptimize(EncodePng(Picture));
  // One item is a pixel, so 1920 * 1080 = 2,073,600 items per round.
  State.SetItemsProcessed(State.iterations() * std::int64_t(Picture.width()) * Picture.height());
}
BENCHMARK(BM_EncodeLinePicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // The variable must be set before QGuiApplication is constructed, because that is when Qt picks
  // the platform plugin; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
