// Saving and loading a chart of 10 million XY points through a file, and saving it
// to memory: the point data (16 bytes a point) per second.
#include "engine/Chart.h"
#include "io/ChartFile.h"
#include "BenchPoints.h"
#include "functions/Registration.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int Points = 10'000'000;

struct TFixture {
  QTemporaryDir Dir;
  QString Path = Dir.filePath("big.kel");
  TChart Chart;
  TFixture() {
    StartChartLibrary(1);
    FillBenchLine(Chart, Points, 1000, 1);
  }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

// The writing alone: into memory that earlier rounds already touched.
void BM_SaveTenMillionPointsToMemory(benchmark::State& State) {
  TFixture& F = Fixture();
  QByteArray Bytes;
  Bytes.reserve(qsizetype(Points) * 16 + (1 << 20));
  for (auto _ : State) {
    Bytes.resize(0);
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    StoreChartToStream(F.Chart, Buffer, true, false);
    benchmark::DoNotOptimize(Bytes.size());
  }
  State.SetBytesProcessed(State.iterations() * std::int64_t(Points) * 16);
}
BENCHMARK(BM_SaveTenMillionPointsToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save as the application makes it: an atomic replacement of the previous file,
// on the disk when the call returns.
void BM_SaveTenMillionPoints(benchmark::State& State) {
  TFixture& F = Fixture();
  for (auto _ : State) StoreChartToFile(F.Chart, F.Path, true, false);
  State.SetBytesProcessed(State.iterations() * std::int64_t(Points) * 16);
}
BENCHMARK(BM_SaveTenMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTenMillionPoints(benchmark::State& State) {
  TFixture& F = Fixture();
  StoreChartToFile(F.Chart, F.Path, true, false);
  for (auto _ : State) {
    TChart Loaded;
    RestoreChartFromFile(Loaded, F.Path);
    benchmark::DoNotOptimize(Loaded.Series(0)->Count());
  }
  State.SetBytesProcessed(State.iterations() * std::int64_t(Points) * 16);
}
BENCHMARK(BM_LoadTenMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
