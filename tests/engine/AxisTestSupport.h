// A chart whose canvas measures text with fixed metrics (6 pixels per character,
// 12 pixels per line), so that label sizes and increments can be worked out by
// hand; helpers that place an axis over a given span and range.
#pragma once

#include "canvas/RecordingCanvas.h"
#include "engine/Chart.h"

#include <memory>

namespace plotiva::test {

class TFixedMetricsCanvas : public TRecordingCanvas {
public:
  int TextWidth(const QString& St) override { return 6 * int(St.size()); }
  int TextHeight(const QString&) override { return 12; }
};

struct TAxisChart {
  TChart Chart;
  TFixedMetricsCanvas* Canvas;

  TAxisChart() {
    auto Owned = std::make_unique<TFixedMetricsCanvas>();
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
