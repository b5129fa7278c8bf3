// A tool that works on one series of its chart.
#pragma once

#include "engine/ChartElement.h"
#include "engine/Series.h"

namespace plotiva {

class TKelCustomToolSeries : public TKelCustomTool {
  KEL_CLASS_INFO()
public:
  using TKelCustomTool::TKelCustomTool;

  // Cleared when the series goes away.
  TChartSeries* Series() const { return FSeries.Get(); }
  void SetSeries(TChartSeries* Value);
  // Copies the published settings, the series included, but not the name.
  void Assign(const TPersistent& Source) override;

private:
  TComponentRef<TChartSeries> FSeries;
};

} // namespace plotiva
