#include "engine/Legend.h"

#include "canvas/CanvasScopes.h"
#include "engine/AxisPanel.h"

namespace plotiva {

const TEnumInfo LegendAlignmentInfo{QStringLiteral("TLegendAlignment"),
                                    {"laLeft", "laRight", "laTop", "laBottom"}};

const TClassInfo& TCustomChartLegend::StaticClassInfo() {
  using L = TCustomChartLegend;
  static const TClassInfo Info =
      TClassBuilder<L>("TCustomChartLegend", &TKelCustomShapePosition::StaticClassInfo())
          .Enumeration("Alignment", &L::Alignment, &L::SetAlignment, LegendAlignmentInfo,
                       TLegendAlignment::laRight)
          .Boolean("CheckBoxes", &L::CheckBoxes, &L::SetCheckBoxes, false)
          .Boolean("ResizeChart", &L::ResizeChart, &L::SetResizeChart, true)
          .Build();
  return Info;
}

const TClassInfo& TChartLegend::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartLegend>("TChartLegend", &TCustomChartLegend::StaticClassInfo()).Build();
  return Info;
}

TCustomChartLegend::TCustomChartLegend(TCustomKelPanel* AOwner) : TKelCustomShapePosition(AOwner) {}

bool TCustomChartLegend::ShouldDraw() const {
  if (!Visible()) return false;
  const auto* Chart = dynamic_cast<const TCustomAxisPanel*>(ParentChart());
  return HasCheckBoxes() || (Chart && Chart->CountActiveSeries() > 0);
}

void TCustomChartLegend::DrawLegend() {
  if (!ParentChart()) return;
  TElementScope Element(ParentChart()->Canvas(), QStringLiteral("Legend"), this);
}

} // namespace plotiva
