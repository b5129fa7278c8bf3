// Importing a 100 MB delimited text file of numbers (X,Y per line) into a line
// series through the text source, and a 100 MB table of an ISO date and six
// numeric columns through the table reader: bytes of the file per second.
#include "BenchApp.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "io/TableReader.h"
#include "io/TextSource.h"
#include "series/LineSeries.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>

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

// An ISO date and six columns of prices and volumes, one row per day.
struct TTableFixture {
  QTemporaryDir Dir;
  QString Path = Dir.filePath("table.csv");
  qint64 Size = 0;
  TTableFixture() {
    BenchApp();
    QByteArray Text = "Date,Open,High,Low,Close,Volume,Adjusted\n";
    Text.reserve(FileBytes + 128);
    char Line[160];
    for (long long i = 0; Text.size() < FileBytes; ++i) {
      const long long Day = i % 3000000; // years 1000 to 9064
      const int Year = 1000 + int(Day / 372), Month = 1 + int(Day / 31 % 12),
                Date = 1 + int(Day % 28);
      char* P = Line + std::snprintf(Line, 16, "%04d-%02d-%02d", Year, Month, Date);
      for (int k = 0; k < 6; ++k) {
        *P++ = ',';
        P = std::to_chars(P, P + 24, double((i * (7919 + k)) % 100000) / 16.0 + k).ptr;
      }
      *P++ = '\n';
      Text.append(Line, P - Line);
    }
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly)) return;
    File.write(Text);
    Size = Text.size();
  }
};

void BM_ImportTableCsv(benchmark::State& State) {
  static TTableFixture F;
  qsizetype Rows = 0;
  for (auto _ : State) {
    QFile File(F.Path);
    if (!File.open(QIODevice::ReadOnly)) State.SkipWithError("no table file");
    const TTableLayout Layout = ProposeTableLayout(ReadTableSample(File), F.Path);
    const TTableData Data = ReadTable(File, Layout, F.Path);
    Rows = Data.Rows();
    benchmark::DoNotOptimize(Data.Values.data());
  }
  State.counters["rows"] = double(Rows);
  State.SetBytesProcessed(State.iterations() * F.Size);
}
BENCHMARK(BM_ImportTableCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
