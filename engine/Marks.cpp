#include "engine/Marks.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TSeriesMarks::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TSeriesMarks>("TSeriesMarks", &TKelCustomShape::StaticClassInfo())
                                     .Boolean("Clip", &TSeriesMarks::Clip, &TSeriesMarks::SetClip, false)
                                     .Build();
  return Info;
}

TSeriesMarks::TSeriesMarks(TChartSeries* ASeries) : TKelCustomShape(ASeries ? ASeries->ParentChart() : nullptr), FSeries(ASeries) {
  InitVisible(false);
}

} // namespace plotiva
