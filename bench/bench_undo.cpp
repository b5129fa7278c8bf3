// What undo recording costs. Table sets with no recorder attached pay one test
// of a thread-local pointer; with the document's recorder attached, sets on a copy
// outside the document are only noted and dropped when the step closes (one look
// over the document's chart per step). A step of one property change in a chart
// of 10 or 100 series: recorded, closed and pushed.
#include "app/UndoRecorder.h"
#include "bench/BenchApp.h"
#include "core/ChangeRecorder.h"
#include "engine/Chart.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"

#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

// A chart of Count bar series of 100 points each, owned by Owner.
TChart& ChartOf(TComponent& Owner, int Count) {
  auto* Chart = new TChart(&Owner);
  for (int i = 0; i < Count; ++i)
    CreateSeriesOfClass(Chart, Chart, TBarSeries::StaticClassInfo(), nullptr)
        ->FillSampleValues(100);
  return *Chart;
}

void Start() {
  static const bool Started = [] {
    BenchApp();
    StartChartLibrary(1);
    return true;
  }();
  (void)Started;
}

// Copies one series' published properties into another (about 200 table sets).
void BM_AssignSeries(benchmark::State& State) {
  Start();
  const bool Recording = State.range(0) != 0;
  TComponent Owner;
  TChart& Document = ChartOf(Owner, 10);
  TChart& Copies = ChartOf(Owner, 2);
  QUndoStack Stack;
  TChartUndoRecorder Recorder(Document, Stack);
  if (Recording) AttachChangeRecorder(&Recorder);
  for (auto _ : State) {
    Copies.Series(0)->Assign(*Copies.Series(1));
    Copies.Series(0)->Assign(*Document.Series(0));
    Recorder.CloseStep();
  }
  DetachChangeRecorder(&Recorder);
  State.counters["steps"] = Stack.count();
}
BENCHMARK(BM_AssignSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PropertyStep(benchmark::State& State) {
  Start();
  TComponent Owner;
  TChart& Document = ChartOf(Owner, int(State.range(0)));
  QUndoStack Stack;
  Stack.setUndoLimit(100);
  TChartUndoRecorder Recorder(Document, Stack);
  AttachChangeRecorder(&Recorder);
  std::int64_t Width = 10;
  for (auto _ : State) {
    WritePropertyPath(*Document.Series(0), QStringLiteral("BarWidthPercent"), Width);
    Width = Width == 10 ? 20 : 10;
    Recorder.CloseStep();
  }
  DetachChangeRecorder(&Recorder);
}
BENCHMARK(BM_PropertyStep)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
