// Exporting 10 million XY points as delimited text to a file: bytes written per
// second, the text generated, encoded to the code page and written row by row.
#include "engine/Chart.h"
#include "io/DataExport.h"
#include "BenchPoints.h"
#include "engine/Format.h"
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
    FillBenchLine(Chart, Points, 100000, 100);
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

// The general number form alone, for the values of the export above.
void BM_GeneralNumberText(benchmark::State& State) {
  constexpr int Count = 1'000'000;
  std::vector<double> Values;
  for (int i = 0; i < Count; ++i) {
    Values.push_back(i * 0.5);
    Values.push_back(double((std::int64_t(i) * 7919) % 100000) / 100);
  }
  // Written one after another into a buffer that starts over when full, as the
  // export's rows are.
  std::vector<char> Text(std::size_t(1) << 16);
  for (auto _ : State) {
    std::size_t Used = 0;
    for (const double V : Values) {
      if (Used + KelFloatTextRoom > Text.size()) Used = 0;
      Used += std::size_t(KelFloatChars(Text.data() + Used, V, '.'));
    }
    benchmark::DoNotOptimize(Text.data());
  }
  State.SetItemsProcessed(State.iterations() * qint64(Values.size()));
}
BENCHMARK(BM_GeneralNumberText)->Unit(benchmark::kMillisecond);

} // namespace
