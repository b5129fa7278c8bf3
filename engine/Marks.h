// The marks of a series as the paint pipeline sees them: visibility, clipping and
// whether they are drawn after every series.
#pragma once

#include "engine/Shapes.h"

namespace plotiva {

class TChartSeries;

class TSeriesMarks : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TSeriesMarks(TChartSeries* ASeries);

  TChartSeries* ParentSeries() const { return FSeries; }
  // Clip the marks to the plotting area.
  bool Clip() const { return FClip; }
  void SetClip(bool Value) { SetShapeField(FClip, Value); }
  // Draw after every series instead of right after the own points.
  bool OnTop = false;

private:
  TChartSeries* FSeries;
  bool FClip = false;
};

} // namespace plotiva
