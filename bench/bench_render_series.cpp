// Renders one series of any type from raw float64 data to a PNG as a whole
// process, beside bench_render_line for the fast line:
//   bench_render_series --x X.bin --y Y.bin --width W --height H --out OUT.png
//                       [--xmin A --xmax B --ymin C --ymax D]
//                       [--series CLASS[:STYLE]] [--3d] [--exact]
// X holds the positions and Y the values; horizontal series take the positions
// on the vertical axis. --3d draws in the default 3D view of a new chart,
// --exact draws every point one by one (no gathering per pixel column). Writes
// OUT.png, OUT.map.json (pixel mapping of the bottom and left axes) and the
// phase times on standard error. Exit 1 on bad input, 2 on bad usage.
#include "bench/RenderBench.h"
#include "canvas/KelCanvas3D.h"
#include "canvas/PngWriter.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <cstdio>
#include <cstdlib>

using namespace plotiva;
using namespace plotiva::bench;

namespace {

TChartSeries& MakeSeries(TChart& Chart, const std::string& Entry) {
  const QString Text = QString::fromStdString(Entry);
  const QString Class = Text.section(u':', 0, 0), Style = Text.section(u':', 1);
  const TClassInfo* Info = TClassRegistry::Instance().Find(Class);
  if (!Info || !SeriesTypeRegistry().Find(*Info))
    throw TUsageError{"--series: '" + Class.toStdString() + "' is not a series class"};
  auto* Series =
      static_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Class, Chart));
  Series->SetParentChart(&Chart);
  if (!Style.isEmpty()) {
    const int Index = FindSubStyle(*Info, Style);
    if (Index < 0) throw TUsageError{"--series: no style '" + Style.toStdString() + "'"};
    Series->ApplySubStyle(Index);
  }
  return *Series;
}

void Load(TChartSeries& Series, const TRenderOptions& O) {
  std::vector<double> Positions, Values;
  ReadArrays(O, Positions, Values);
  if (Series.YMandatory)
    Series.TakeArrays(std::move(Positions), std::move(Values));
  else
    Series.TakeArrays(std::move(Values), std::move(Positions));
}

// The series alone on white, in 2D unless the 3D view is asked for.
void PrepareChart(TChart& Chart, TChartSeries& Series, const TRenderOptions& O) {
  ShowSeriesAlone(Chart);
  Chart.SetView3D(O.HasFlag("--3d"));
  Chart.SetColor(clWhite);
  Chart.Canvas().SetUseBuffer(false);
  Series.SetSeriesColor(RRGGBB(0x0000FF));
  // Marks need fonts, which need a GUI application: the picture is of the points.
  Series.Marks().SetVisible(false);
  if (auto* Custom = dynamic_cast<TCustomSeries*>(&Series))
    Custom->ReduceDrawing = !O.HasFlag("--exact");
  if (auto* Bar = dynamic_cast<TCustomBarSeries*>(&Series))
    Bar->ReduceDrawing = !O.HasFlag("--exact");
  if (O.XMin) Chart.BottomAxis()->SetMinMax(*O.XMin, *O.XMax);
  if (O.YMin) Chart.LeftAxis()->SetMinMax(*O.YMin, *O.YMax);
}

int Run(int argc, char** argv) {
  const TClock::time_point Start = TClock::now();
  const TRenderOptions O = ParseRenderOptions(argc, argv, {"--series"}, {"--3d", "--exact"});
  StartChartRegistries(1);
  RegisterSeriesClasses();
  RegisterSeriesTypes();
  const TClock::time_point AppDone = TClock::now();
  TChart Chart;
  TChartSeries& Series = MakeSeries(Chart, O.OwnValue("--series").value_or("TLineSeries"));
  Load(Series, O);
  const TClock::time_point Loaded = TClock::now();
  PrepareChart(Chart, Series, O);
  THeadlessHost Host(Chart, O.Width, O.Height);
  const QImage& Image = Host.Render();
  const TClock::time_point Rendered = TClock::now();
  WriteFile(O.Out, EncodePng(Image));
  WriteFile(SidecarPath(O.Out), SidecarJson(Chart, O, "bench_render_series"));
  const TClock::time_point Saved = TClock::now();
  std::fprintf(stderr,
               "PHASES app_ms=%.1f load_ms=%.1f render_ms=%.1f save_ms=%.1f total_ms=%.1f\n",
               Ms(Start, AppDone), Ms(AppDone, Loaded), Ms(Loaded, Rendered), Ms(Rendered, Saved),
               Ms(Start, Saved));
  std::fflush(stderr);
  std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
  return Guarded("bench_render_series", Run, argc, argv);
}
