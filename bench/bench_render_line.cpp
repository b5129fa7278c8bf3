// Renders one fast line of raw float64 data to a PNG as a whole process, for
// timing against other plotting programs:
//   bench_render_line --x X.bin --y Y.bin --width W --height H --out OUT.png
//                     [--xmin A --xmax B --ymin C --ymax D]
// The arrays are read straight into the series' value lists. Writes OUT.png, a
// sidecar OUT.map.json with the pixel mapping of both axes, and the phase times
// on standard error. Exit 1 on bad input, 2 on bad usage.
#include "bench/RenderBench.h"
#include "canvas/KelCanvas3D.h"
#include "canvas/PngWriter.h"
#include "core/Color.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/FastLineSeries.h"

#include <cstdio>
#include <cstdlib>

using namespace plotiva;
using namespace plotiva::bench;

namespace {

void Load(TFastLineSeries& Series, const TRenderOptions& O) {
  std::vector<double> X, Y;
  ReadArrays(O, X, Y);
  Series.TakeArrays(std::move(X), std::move(Y));
}

// A chart that shows the line alone: no axes, walls, legend, title or bevels.
void PrepareChart(TChart& Chart, TFastLineSeries& Series, const TRenderOptions& O) {
  ShowSeriesAlone(Chart);
  Chart.SetColor(clWhite);
  // The host's picture is the only one: no second buffer.
  Chart.Canvas().SetUseBuffer(false);
  Series.SetParentChart(&Chart);
  Series.SetSeriesColor(RRGGBB(0x0000FF));
  if (O.XMin) Chart.BottomAxis()->SetMinMax(*O.XMin, *O.XMax);
  if (O.YMin) Chart.LeftAxis()->SetMinMax(*O.YMin, *O.YMax);
}

int Run(int argc, char** argv) {
  const TClock::time_point Start = TClock::now();
  const TRenderOptions O = ParseRenderOptions(argc, argv);
  // Drawing a line on a picture needs no window system and, with every text
  // hidden, no font database: the process stays without a GUI application.
  const TClock::time_point AppDone = TClock::now();
  TChart Chart;
  auto* Series = new TFastLineSeries(&Chart);
  Load(*Series, O);
  const TClock::time_point Loaded = TClock::now();
  PrepareChart(Chart, *Series, O);
  THeadlessHost Host(Chart, O.Width, O.Height);
  const QImage& Image = Host.Render();
  const TClock::time_point Rendered = TClock::now();
  // Written plainly, as other plotting programs write their pictures: the
  // comparison is of making the picture, not of syncing the disk.
  WriteFile(O.Out, EncodePng(Image));
  WriteFile(SidecarPath(O.Out), SidecarJson(Chart, O, "bench_render_line"));
  const TClock::time_point Saved = TClock::now();
  std::fprintf(stderr,
               "PHASES app_ms=%.1f load_ms=%.1f render_ms=%.1f save_ms=%.1f total_ms=%.1f\n",
               Ms(Start, AppDone), Ms(AppDone, Loaded), Ms(Loaded, Rendered), Ms(Rendered, Saved),
               Ms(Start, Saved));
  std::fflush(stderr);
  // Handing the memory back page by page would only add to the measured time.
  std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
  return Guarded("bench_render_line", Run, argc, argv);
}
