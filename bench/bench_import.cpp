// Importing a 100 MB delimited text file of numbers (X,Y per line) into a line
// series through the text source: bytes of the file per second.
#include "BenchApp.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "series/LineSeries.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>

using namespace plotiva;

namespace {

constexpr qint64 FileBytes = qint64(100) << 20;

struct TFixture {
  QTemporaryDir Dir;
  QString Path = Dir.filePath("numbers.csv");
  qint64 Size = 0;
  TFixture() {
    BenchApp();
    StartChartLibrary(1);
    RegisterDataSourceClasses();
    // Ascending positions with three decimals, values with four.
    QByteArray Text;
    Text.reserve(FileBytes + 64);
    char Line[64];
    for (long long i = 0; Text.size() < FileBytes; ++i) {
      char* P = std::to_chars(Line, Line + 24, double(i) + 0.125).ptr;
      *P++ = ',';
      P = std::to_chars(P, P + 24, double((i * 7919) % 100000) / 16.0 + 0.0625).ptr;
      *P++ = '\n';
      Text.append(Line, P - Line);
    }
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly)) return;
    File.write(Text);
    Size = Text.size();
  }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

void BM_ImportNumbersCsv(benchmark::State& State) {
  TFixture& F = Fixture();
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  auto* Source = new TSeriesTextSource(&Chart);
  Source->SetSeries(Series);
  Source->SetFileName(F.Path);
  for (auto _ : State) {
    // Emptying the series from the round before does not belong to the import.
    State.PauseTiming();
    Source->SetActive(false);
    State.ResumeTiming();
    Source->SetActive(true);
    benchmark::DoNotOptimize(Series->Count());
  }
  State.counters["points"] = Series->Count();
  State.SetBytesProcessed(State.iterations() * F.Size);
}
// Large files are read on two threads: the CPU column counts both, the rate is
// per second of wall-clock time.
BENCHMARK(BM_ImportNumbersCsv)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
