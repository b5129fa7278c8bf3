// Vector and text export of a long line: the writers must stay linear in the
// number of points (10,000 and 100,000 should differ by a factor near 10).
#include "bench/BenchApp.h"
#include "engine/Chart.h"
#include "export/EPSCanvas.h"
#include "export/ExportFormat.h"
#include "export/PDFPage.h"
#include "export/SVGCanvas.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace plotiva;

// Kind 0: a line drawn segment by segment; 1: a fast line (one polyline);
// 2: an area; 3: a line zigzagging so that no segment can be left out.
struct TLongLine {
  TLongLine(int Points, int Kind) {
    BenchApp();
    Chart.SetView3D(false);
    Chart.SetBounds(800, 600);
    TChartSeries* Series = Kind == 1   ? static_cast<TChartSeries*>(new TFastLineSeries(&Chart))
                           : Kind == 2 ? static_cast<TChartSeries*>(new TAreaSeries(&Chart))
                                       : new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    for (int i = 0; i < Points; ++i)
      Series->AddXY(i, Kind == 3 ? (i % 2) * 100 + i % 13 : std::sin(i * 0.01) * 100 + (i % 7));
  }
  TChart Chart;
};

template <class TFormat> void ExportLongLine(benchmark::State& State) {
  TLongLine Line(int(State.range(0)), int(State.range(1)));
  TFormat Format;
  Format.Panel = &Line.Chart;
  for (auto _ : State) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Format.SaveToStream(Buffer);
    benchmark::DoNotOptimize(Bytes.size());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_SVGLongLine(benchmark::State& State) {
  ExportLongLine<TSVGExportFormat>(State);
}
BENCHMARK(BM_SVGLongLine)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_PDFLongLine(benchmark::State& State) {
  ExportLongLine<TPDFExportFormat>(State);
}
BENCHMARK(BM_PDFLongLine)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

void BM_EPSLongLine(benchmark::State& State) {
  ExportLongLine<TEPSExportFormat>(State);
}
BENCHMARK(BM_EPSLongLine)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

} // namespace
