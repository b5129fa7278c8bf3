// The autosave of a chart of 1 million points: what it costs the window's thread
// (the copy of the document into memory) and the whole copy with the atomic write
// that the worker thread does meanwhile.
#include "BenchApp.h"
#include "BenchPoints.h"
#include "app/DocumentController.h"
#include "app/Recovery.h"
#include "functions/Registration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int Points = 1'000'000;

// Autosave asks nothing.
class TSilentPrompts : public IDocumentPrompts {
public:
  TSaveAnswer AskSave(const QString&) override { return TSaveAnswer::Cancel; }
  std::optional<QString> OpenFileName() override { return std::nullopt; }
  std::optional<QString> SaveFileName(const QString&) override { return std::nullopt; }
  void ShowError(const QString&) override {}
  bool Confirm(const QString&) override { return false; }
};

struct TFixture {
  QGuiApplication& App = BenchApp();
  QTemporaryDir Dir;
  TSilentPrompts Prompts;
  TDocumentController Document{Prompts};
  TFixture() {
    StartChartLibrary(1);
    FillBenchLine(Document.Chart(), Points, 1000, 1);
    Document.SetModified(true);
  }
};

TFixture& Fixture() {
  static TFixture F;
  return F;
}

// What the window waits for: the document copied into memory.
void BM_AutosaveOnTheWindowThread_1M(benchmark::State& State) {
  TFixture& F = Fixture();
  for (auto _ : State) {
    const QByteArray Copy = RecoverySnapshot(F.Document, QDateTime::currentDateTimeUtc());
    benchmark::DoNotOptimize(Copy.size());
  }
}
BENCHMARK(BM_AutosaveOnTheWindowThread_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy and its atomic write to the disk, waited for.
void BM_AutosaveToDisk_1M(benchmark::State& State) {
  TFixture& F = Fixture();
  TDocumentRecovery Recovery(F.Document, F.Prompts, F.Dir.filePath("recovery"), 2);
  for (auto _ : State) {
    Recovery.SaveNow();
    Recovery.Flush();
  }
}
BENCHMARK(BM_AutosaveToDisk_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
