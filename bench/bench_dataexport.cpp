// Exporting 10 million XY points as delimited text to a file: bytes written per
// second, the text generated, encoded to the code page and written row by row.
#include "engine/Chart.h"
#include "io/DataExport.h"
#include "series/FastLineSeries.h"
#include "functions/Registration.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int Points = 10'000'000;

struct TFixture {
  QTemporaryDir Dir;
  QString Path = Dir.filePath("points.txt");
  TChart Chart;
  TFixture() {
    StartChartLibrary(1);
    auto* S = new TFastLineSeries(&Chart);
    S->SetParentChart(&Chart);
    std::vector<double> X(Points), Y(Points);
    for (int i = 0; i < Points; ++i) {
      X[std::size_t(i)] = i * 0.5;                      // not the index: an X column
      Y[std::size_t(i)] = double((i * 7919) % 100000) / 100; // two decimals, like prices
    }
    S->TakeArrays(std::move(X), std::move(Y));
  }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

void BM_TextExportTenMillionPoints(benchmark::State& State) {
  TFixture& F = Fixture();
  TSeriesDataText Data(&F.Chart, nullptr);
  Data.SetIncludeHeader(true);
  for (auto _ : State)
    Data.SaveToFile(F.Path);
  State.SetBytesProcessed(State.iterations() * QFileInfo(F.Path).size());
}
BENCHMARK(BM_TextExportTenMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into memory: the text without the disk.
void BM_TextExportTenMillionPointsToMemory(benchmark::State& State) {
  TFixture& F = Fixture();
  TSeriesDataText Data(&F.Chart, nullptr);
  Data.SetIncludeHeader(true);
  qint64 Size = 0;
  for (auto _ : State) {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Data.SaveToStream(Buffer);
    Size = Buffer.size();
  }
  State.SetBytesProcessed(State.iterations() * Size);
}
BENCHMARK(BM_TextExportTenMillionPointsToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
