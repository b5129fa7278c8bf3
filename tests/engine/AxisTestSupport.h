// A chart whose canvas measures text with fixed metrics (6 pixels per character,
// 12 pixels per line), so that label sizes and increments can be worked out by
// hand; helpers that place an axis over a given span and range.
#pragma once

#include "ChartTestDoubles.h"

#include <memory>

namespace plotiva::test {

struct TAxisChart {
  TTrace Trace;
  TChart Chart;
  TFixedMetricsCanvas* Canvas;

  TAxisChart() {
    auto Owned = std::make_unique<TFixedMetricsCanvas>(Trace, 6, 12);
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
  }
  // Shows Min..Max on Axis over the chart rectangle R (no margins).
  TChartAxis& Place(TChartAxis& Axis, const TRect& R, double Min, double Max) {
    Chart.ChartRect = R;
    Axis.SetMinMax(Min, Max);
    Axis.AdjustMaxMin();
    Axis.AdjustMaxMinRect(TRect{});
    return Axis;
  }
};

} // namespace plotiva::test
