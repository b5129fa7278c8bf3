#include "engine/ChartElement.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TCustomChartElement::StaticClassInfo() {
  using E = TCustomChartElement;
  static const TClassInfo Info =
      TClassBuilder<E>("TCustomChartElement", &TComponent::StaticClassInfo())
          .Boolean("Active", &E::Active, &E::SetActive, true)
          .Object<TChartBrush>(
              "Brush", [](E& Self) { return &Self.Brush(); }, &E::SetBrush)
          .Object<TChartPen>(
              "Pen", [](E& Self) { return &Self.Pen(); }, &E::SetPen)
          .Boolean("ShowInEditor", &E::ShowInEditor, &E::SetShowInEditor, true)
          .Build();
  return Info;
}

TCustomChartElement::TCustomChartElement(TComponent* AOwner)
    : TComponent(AOwner),
      FBrush(std::make_unique<TChartBrush>([this](TGraphicsObject&) { Repaint(); })),
      FPen(std::make_unique<TChartPen>([this](TGraphicsObject&) { Repaint(); })) {}

// Derived classes leave their chart in their own destructors, while they still
// know which list they belong to.
TCustomChartElement::~TCustomChartElement() = default;

void TCustomChartElement::SetActive(bool Value) {
  SetIfChanged(FActive, Value, [this] { Repaint(); });
}

void TCustomChartElement::SetParentChart(TCustomAxisPanel* Value) {
  if (FParent == Value) return;
  TCustomAxisPanel* Old = FParent;
  if (Old) RemoveFromChart(*Old);
  FParent = Value;
  if (Value) AddToChart(*Value);
  if (Old && !Value) Old->Invalidate();
  Repaint();
}

void TCustomChartElement::Repaint() {
  if (FParent) FParent->Invalidate();
}

// ---- tools and animations -------------------------------------------------------------

const TClassInfo& TKelCustomTool::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelCustomTool>("TKelCustomTool", &TCustomChartElement::StaticClassInfo())
          .Build();
  return Info;
}

TKelCustomTool::~TKelCustomTool() {
  SetParentChart(nullptr);
}

void TKelCustomTool::AddToChart(TCustomAxisPanel& Chart) {
  Chart.FTools.Add(this);
}
void TKelCustomTool::RemoveFromChart(TCustomAxisPanel& Chart) {
  Chart.FTools.Remove(this);
}

const TClassInfo& TKelCustomAnimation::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TKelCustomAnimation>(
                                     "TKelCustomAnimation", &TCustomChartElement::StaticClassInfo())
                                     .Build();
  return Info;
}

TKelCustomAnimation::~TKelCustomAnimation() {
  SetParentChart(nullptr);
}

void TKelCustomAnimation::AddToChart(TCustomAxisPanel& Chart) {
  Chart.FAnimations.Add(this);
}
void TKelCustomAnimation::RemoveFromChart(TCustomAxisPanel& Chart) {
  Chart.FAnimations.Remove(this);
}

} // namespace plotiva
