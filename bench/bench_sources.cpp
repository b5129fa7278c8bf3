// The XML and expression sources: loading a document of 100,000 points into a
// line series, and sampling a formula with a variable 1,000,000 times.
#include "BenchApp.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/ExpressionSource.h"
#include "io/Registration.h"
#include "io/XMLSource.h"
#include "series/LineSeries.h"

#include <benchmark/benchmark.h>

using namespace plotiva;

namespace {

constexpr int XmlPoints = 100000;

void Start() {
  // The static initialiser runs once per process, so the application, the chart library and the
  // data source classes are set up before the first benchmark and are never set up again.
  static const bool Started = [] {
    BenchApp();
    StartChartLibrary(1);
    RegisterDataSourceClasses();
    return true;
  }();
  (void)Started;
}

void BM_XmlLoad(benchmark::State& State) {
  Start();
  QStringList Lines{QStringLiteral("<series title=\"Sales\" type=\"Line\">"),
                    QStringLiteral("<points>")};
  // Each point gets text P<i>, a colour from i modulo 0xFFFFFF as six zero-padded hex digits, X =
  // i / 2 and Y = (i * 7919 mod 1000) / 8. For example, i = 3 gives X 1.5 and Y 757 / 8 = 94.625.
  for (int i = 0; i < XmlPoints; ++i)
    Lines << QStringLiteral("<point text=\"P%1\" color=\"#%2\" X=\"%3\" Y=\"%4\"/>")
                 .arg(i)
                 .arg(i % 0xFFFFFF, 6, 16, QChar(u'0'))
                 .arg(i * 0.5)
                 .arg((i * 7919) % 1000 / 8.0);
  Lines << QStringLiteral("</points>") << QStringLiteral("</series>");
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  auto* Source = new TKelXMLSource(&Chart);
  Source->SetSeries(Series);
  Source->SetXML(Lines);
  // Only Load is timed; building the document text and the chart happens before the loop.
  for (auto _ : State) {
    Source->Load();
    benchmark::DoNotOptimize(Series->Count());
  }
  // Items are points: each iteration loads all 100,000.
  State.SetItemsProcessed(State.iterations() * XmlPoints);
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

void BM_ExpressionSample(benchmark::State& State) {
  Start();
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  auto* Source = new TKelExpressionSource(&Chart);
  Source->SetSeries(Series);
  Source->SetExpression(QStringLiteral("a*sin(x)+x^2/3-sqrt(abs(x))"));
  Source->SetVariables({QStringLiteral("a=2.5")});
  // A range up to 1,000,000 with step 1 matches the million samples counted below.
  Source->SetRangeTo(1000000);
  Source->SetStep(1);
  for (auto _ : State) {
    // Each iteration closes and then reopens the source, so the timed work is one Open sampling
    // the formula.
    Source->Close();
    Source->Open();
    benchmark::DoNotOptimize(Series->Count());
  }
  State.SetItemsProcessed(State.iterations() * 1000000);
}
BENCHMARK(BM_ExpressionSample)->Unit(benchmark::kMillisecond);

} // namespace
