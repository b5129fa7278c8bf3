// Clips the drawing of one series to the rectangle of its own axes.
//
// Choices: the clip is set when the series announces that it is about to draw its
// points and released when it announces that it has drawn them (its marks, drawn
// in between, are clipped too); in 3D the clip is the cube of that rectangle over
// the chart's depth. The tool joins the series' drawing notices at the first paint
// stage after the series is set and leaves them when the series changes or the
// tool goes. Nothing is clipped when the chart cannot clip (printing without clip).
#pragma once

#include "engine/ToolSeries.h"

namespace plotiva {

class TClipSeriesTool : public TKelCustomToolSeries, private TChartSeries::IDrawListener {
  KEL_CLASS_INFO()
public:
  explicit TClipSeriesTool(TComponent* AOwner = nullptr);
  ~TClipSeriesTool() override;

  void ChartStageEvent(TChartToolEvent Stage) override;
  QString Description() const override;
  QString LongDescription() const override;

private:
  void SeriesDrawing(TChartSeries& Drawn, bool Before) override;
  // Follows Series: leaves the old series' notices and joins the new one's.
  void Listen();

  TComponentRef<TChartSeries> FListened;
  // Clips set and not yet released: every clip is released on the same canvas.
  int FClips = 0;
  TCanvas3D* FClipCanvas = nullptr;
};

} // namespace plotiva
