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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>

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

// Daily prices as downloaded: ascending ISO dates, four prices of a random walk
// with two decimals, a whole volume and an adjusted close with six decimals.
struct TTableFixture {
  QTemporaryDir Dir;
  QString Path = Dir.filePath("table.csv");
  qint64 Size = 0;
  TTableFixture() {
    BenchApp();
    QByteArray Text = "Date,Open,High,Low,Close,Volume,Adjusted\n";
    Text.reserve(FileBytes + 128);
    std::mt19937_64 Random(31);
    std::uniform_real_distribution<double> Move(-0.02, 0.02), Spread(0, 0.015);
    std::uniform_int_distribution<long long> Volume(10'000, 90'000'000);
    double Close = 50;
    std::chrono::sys_days Day = std::chrono::year(1000) / 1 / 1;
    char Line[160];
    while (Text.size() < FileBytes) {
      const std::chrono::year_month_day Date(Day += std::chrono::days(1));
      const double Open = Close, Next = std::max(1.0, Close * (1 + Move(Random)));
      const double High = std::max(Open, Next) * (1 + Spread(Random));
      const double Low = std::min(Open, Next) * (1 - Spread(Random));
      Close = Next;
      const int Length =
          std::snprintf(Line, sizeof Line, "%04d-%02u-%02u,%.2f,%.2f,%.2f,%.2f,%lld,%.6f\n",
                        int(Date.year()), unsigned(Date.month()), unsigned(Date.day()), Open, High,
                        Low, Close, Volume(Random), Close * 0.8125);
      Text.append(Line, Length);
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
// As the text source: the CPU column counts both threads, the rate is per second
// of wall-clock time.
BENCHMARK(BM_ImportTableCsv)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
