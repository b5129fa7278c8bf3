// Fills the intervals between an axis' grid lines alternately with two brushes,
// behind the series.
//
// Choices: the grid lines are the axis' value labels (its label values for the
// current range); the intervals, taken in ascending value order and closed by the
// axis ends, alternate Band1, Band2, Band1... starting with Band1 at the lowest
// label, so the partial interval below it takes Band2. Each band spans the chart
// rectangle across the axis, on the back wall's plane in 3D, without outline.
// Band1 is light grey and Band2 has no colour (clNone): a brush that is clear or
// without colour leaves its intervals as they are. The bands are drawn before the
// axes when the axes are behind the series (so the grid stays visible), else just
// before the series.
#pragma once

#include "tools/ToolAxis.h"

#include <memory>
#include <vector>

namespace plotiva {

class TGridBandTool : public TKelCustomToolAxis {
  KEL_CLASS_INFO()
public:
  static constexpr TColor DefaultBand1Color = 0xE6E6E6;

  explicit TGridBandTool(TComponent* AOwner = nullptr);
  ~TGridBandTool() override;

  TChartBrush& Band1() const { return *FBand1; }
  void SetBand1(TChartBrush* Value) { FBand1->Assign(*Value); }
  TChartBrush& Band2() const { return *FBand2; }
  void SetBand2(TChartBrush* Value) { FBand2->Assign(*Value); }

  struct TBand {
    TRect Rect;
    bool First; // Band1, else Band2
  };
  // The bands of the current axis range, in ascending value order.
  std::vector<TBand> Bands() const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  QString Description() const override;
  QString LongDescription() const override;

private:
  void DrawBands();

  std::unique_ptr<TChartBrush> FBand1;
  std::unique_ptr<TChartBrush> FBand2;
};

} // namespace plotiva
