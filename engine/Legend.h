// The chart legend as the paint pipeline sees it: side, whether it is drawn, and
// its drawing step. Layout and items fill DrawLegend in.
#pragma once

#include "engine/Shapes.h"

namespace plotiva {

enum class TLegendAlignment { laLeft, laRight, laTop, laBottom };
extern const TEnumInfo LegendAlignmentInfo;

class TCustomChartLegend : public TKelCustomShapePosition {
  KEL_CLASS_INFO()
public:
  explicit TCustomChartLegend(TCustomKelPanel* AOwner = nullptr);

  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment Value) { SetShapeField(FAlignment, Value); }
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value) { SetShapeField(FCheckBoxes, Value); }
  bool ResizeChart() const { return FResizeChart; }
  void SetResizeChart(bool Value) { SetShapeField(FResizeChart, Value); }
  // Left or right: one column.
  bool Vertical() const {
    return FAlignment == TLegendAlignment::laLeft || FAlignment == TLegendAlignment::laRight;
  }
  bool HasCheckBoxes() const { return FCheckBoxes; }
  // Visible, and check boxes apply or some series is active.
  virtual bool ShouldDraw() const;
  // Lays out and draws the legend inside its element group.
  virtual void DrawLegend();

private:
  TLegendAlignment FAlignment = TLegendAlignment::laRight;
  bool FCheckBoxes = false;
  bool FResizeChart = true;
};

class TChartLegend : public TCustomChartLegend {
  KEL_CLASS_INFO()
public:
  using TCustomChartLegend::TCustomChartLegend;
};

} // namespace plotiva
