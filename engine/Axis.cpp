#include "engine/Axis.h"

#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"

namespace plotiva {

const TClassInfo& TChartAxis::StaticClassInfo() {
  using A = TChartAxis;
  static const TClassInfo Info =
      TClassBuilder<A>("TChartAxis", &TCollectionItem::StaticClassInfo())
          .Boolean("Automatic", &A::Automatic, &A::SetAutomatic, true)
          .Boolean("AutomaticMaximum", &A::AutomaticMaximum, &A::SetAutomaticMaximum, true)
          .Boolean("AutomaticMinimum", &A::AutomaticMinimum, &A::SetAutomaticMinimum, true)
          .Boolean("Inverted", &A::Inverted, &A::SetInverted, false)
          .Integer("MaximumOffset", &A::MaximumOffset, &A::SetMaximumOffset, 0)
          .Integer("MinimumOffset", &A::MinimumOffset, &A::SetMinimumOffset, 0)
          .Boolean("OtherSide", &A::OtherSide, &A::SetOtherSide, false)
          .Boolean("Visible", &A::Visible, &A::SetVisible, true)
          .DefaultFrom(&A::DefaultVisible)
          .Build();
  return Info;
}

TChartAxis::TChartAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool Horizontal,
                       bool OtherSide, TCollection* Collection)
    : TCollectionItem(Collection), FChart(Chart), FIdentifier(Identifier), FHorizontal(Horizontal),
      FOtherSide(OtherSide) {}

TChartAxis::~TChartAxis() = default;

void TChartAxis::Change(bool& Field, bool Value) {
  if (FChart)
    FChart->SetPanelField(Field, Value);
  else
    Field = Value;
}

void TChartAxis::Change(int& Field, int Value) {
  if (FChart)
    FChart->SetPanelField(Field, Value);
  else
    Field = Value;
}

void TChartAxis::Draw(bool) {
  if (!FChart) return;
  // Line, ticks, grid, labels and title go inside the axis' group.
  TElementScope Element(FChart->Canvas(), FIdentifier, this);
}

const TClassInfo& TChartDepthAxis::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartDepthAxis>("TChartDepthAxis", &TChartAxis::StaticClassInfo()).Build();
  return Info;
}

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool OtherSide)
    : TChartAxis(Chart, Identifier, false, OtherSide) {
  InitVisible(false);
}

void TChartDepthAxis::SetInverted(bool Value) {
  TChartAxis::SetInverted(Value);
  if (Partner && Partner->Inverted() != Value) Partner->TChartAxis::SetInverted(Value);
}

TChartAxis* TChartAxes::Add(std::unique_ptr<TChartAxis> Axis) {
  FItems.push_back(std::move(Axis));
  return FItems.back().get();
}

void TChartAxes::Remove(TChartAxis* Axis) {
  std::erase_if(FItems, [Axis](const auto& Item) { return Item.get() == Axis; });
}

int TChartAxes::IndexOf(const TChartAxis* Axis) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == Axis) return i;
  return -1;
}

} // namespace plotiva
