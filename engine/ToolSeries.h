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
  QString EditorClassName() const override { return QStringLiteral("TSeriesToolEditor"); }
  // The series' axes; without a series the bottom (left) axis, unless only the
  // top (right) axis has a visible series. None without a chart.
  TChartAxis* GetHorizAxis() const;
  TChartAxis* GetVertAxis() const;

private:
  TComponentRef<TChartSeries> FSeries;
};

} // namespace plotiva
