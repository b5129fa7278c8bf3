/*
 * Registers the published settings shared by series, tools and animations, and keeps each element
 * in its chart's list of its kind. SetParentChart notifies both charts, leaves the old list
 * through RemoveFromChart, then joins the new one through AddToChart; tools and animations
 * implement those on the chart's FTools and FAnimations. Brush and pen changes, activation and
 * moves all invalidate the parent chart. Tool and animation destructors detach from their chart
 * with recording paused.
 */
#include "engine/ChartElement.h"

#include "engine/AxisPanel.h"

#include "core/ChangeRecorder.h"

namespace plotiva {

const TClassInfo& TCustomChartElement::StaticClassInfo() {
  using E = TCustomChartElement;
  // Active and ShowInEditor are published with a default of true, matching the fields' initial
  // values; Brush and Pen are read through their getters and written by Assign.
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

// The brush and pen callbacks call Repaint, so a changed colour or style invalidates the parent
// chart when there is one.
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
  // Setting the same chart again does nothing, so no change is noted and the list is not touched.
  if (FParent == Value) return;
  TCustomAxisPanel* Old = FParent;
  // Both charts are notified before either list changes.
  if (Old) NoteElementsChanging(*Old, nullptr, this);
  if (Value) NoteElementsChanging(*Value, this, nullptr);
  if (Old) RemoveFromChart(*Old);
  FParent = Value;
  if (Value) AddToChart(*Value);
  // When the element only leaves, Repaint below has no parent left, so the old chart is
  // invalidated here.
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
          .CopyRoot() // every tool copies its published settings, links included
          .Build();
  return Info;
}

// An element deleted while still in its chart is half destroyed here: undo can
// only record elements taken out of their chart before they are deleted.
TKelCustomTool::~TKelCustomTool() {
  // Recording is paused so that detaching during destruction is not recorded as an undoable
  // change.
  TRecordingPause Unrecordable;
  SetParentChart(nullptr);
}

void TKelCustomTool::AddToChart(TCustomAxisPanel& Chart) {
  // The cast reaches the plain list Add, which skips duplicates. TChartTools::Add would call
  // SetParentChart again, which returns early because FParent is already set, so the tool would
  // never be appended.
  static_cast<TChartElementList<TKelCustomTool>&>(Chart.FTools).Add(this);
}

TKelCustomTool* TChartTools::Add(TKelCustomTool* Tool) {
  if (!Tool) return nullptr;
  // With a chart, the tool joins through SetParentChart, whose AddToChart appends it here; a tool
  // already on this chart is left as it is.
  if (FChart)
    Tool->SetParentChart(FChart);
  else
    TChartElementList<TKelCustomTool>::Add(Tool);
  return Tool;
}

TKelCustomTool* TChartTools::Add(const TClassInfo& ToolClass) {
  // Abstract classes and classes outside the tool hierarchy are rejected with an exception.
  if (ToolClass.IsAbstract() || !ToolClass.InheritsFrom(TKelCustomTool::StaticClassInfo()))
    throw EChartException(FormatMsg(TMsg::ClassNotFound, {ToolClass.Name}));
  auto* Tool = static_cast<TKelCustomTool*>(ToolClass.Factory(FChart).release());
  // Named uniquely under the chart with the ChartTool prefix.
  if (FChart) Tool->SetName(MakeUniqueName(FChart, QStringLiteral("ChartTool")));
  return Add(Tool);
}

void TChartTools::Clear() {
  // Each tool leaves the list as it goes.
  while (Count() > 0) {
    TKelCustomTool* Tool = Items().back();
    delete Tool;
    // A tool appended without a parent chart stays in the list after its destructor, so it is
    // removed here; without this the loop would not end.
    if (Count() > 0 && Items().back() == Tool) Remove(Tool);
  }
}
void TKelCustomTool::RemoveFromChart(TCustomAxisPanel& Chart) {
  // Remove erases every occurrence of the element.
  Chart.FTools.Remove(this);
}

const TClassInfo& TKelCustomAnimation::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TKelCustomAnimation>(
                                     "TKelCustomAnimation", &TCustomChartElement::StaticClassInfo())
                                     .Build();
  return Info;
}

TKelCustomAnimation::~TKelCustomAnimation() {
  TRecordingPause Unrecordable;
  SetParentChart(nullptr);
}

void TKelCustomAnimation::AddToChart(TCustomAxisPanel& Chart) {
  Chart.FAnimations.Add(this);
}
void TKelCustomAnimation::RemoveFromChart(TCustomAxisPanel& Chart) {
  Chart.FAnimations.Remove(this);
}

} // namespace plotiva
