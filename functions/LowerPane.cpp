#include "functions/LowerPane.h"

#include "core/ChangeRecorder.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/KelFunction.h"
#include "engine/Series.h"

namespace plotiva {

namespace {

// The gap between the panes, in percent of the chart's height.
constexpr double PaneGap = 4;

// A series' custom vertical axis is no table property (files keep its place among
// the custom axes): undo keeps that place.
QVariant ReadCustomVertAxis(TPersistent& Object) {
  const auto* Series = dynamic_cast<TChartSeries*>(&Object);
  const TChartAxis* Axis = Series ? Series->CustomVertAxis() : nullptr;
  return Axis ? QVariant(Axis->Index()) : QVariant();
}

void WriteCustomVertAxis(TPersistent& Object, const QVariant& Value) {
  auto* Series = dynamic_cast<TChartSeries*>(&Object);
  TCustomAxisPanel* Chart = Series ? Series->ParentChart() : nullptr;
  if (!Chart) return;
  TChartCustomAxes& Custom = Chart->Axes().CustomAxes();
  const int Place = Value.isValid() ? Value.toInt() : -1;
  Series->SetCustomVertAxis(Place >= 0 && Place < Custom.Count() ? Custom.Axis(Place) : nullptr);
}

// The axes' positions and the series' axis are set directly: the recorder is told.
// The chart first, so that undo takes the series off the pane's axis before the
// axis goes.
void NotePaneChanging(TCustomAxisPanel& Chart, TChartSeries& Series) {
  static const TUntabledState CustomVertAxis{QStringLiteral("CustomVertAxis"), ReadCustomVertAxis,
                                             WriteCustomVertAxis};
  NoteObjectChanging(Chart);
  NoteObjectChanging(Series);
  NoteUntabledChanging(Series, CustomVertAxis);
}

} // namespace

bool InLowerPane(const TChartSeries& Series) {
  const TChartAxis* Axis = Series.CustomVertAxis();
  return Axis && Series.VertAxis() == TVertAxis::aCustomVertAxis &&
         Axis->StartPosition() >= 100 - LowerPaneShare && Axis->EndPosition() == 100;
}

TChartAxis* PutInLowerPane(TChartSeries& Series) {
  TCustomAxisPanel* Chart = Series.ParentChart();
  if (!Chart) return nullptr;
  if (InLowerPane(Series)) return Series.CustomVertAxis();
  NotePaneChanging(*Chart, Series);
  // Another series may have opened the pane already: share its axis.
  TChartAxis* Axis = nullptr;
  for (TChartSeries* Other : Chart->SeriesList())
    if (Other != &Series && InLowerPane(*Other)) Axis = Other->CustomVertAxis();
  if (!Axis) {
    Axis = Chart->Axes().CustomAxes().AddAxis();
    Axis->SetHorizontal(false);
    Axis->SetStartPosition(100 - LowerPaneShare + PaneGap / 2);
    Axis->SetEndPosition(100);
    for (TChartAxis* Upper : {Chart->Axes().Left(), Chart->Axes().Right()})
      Upper->SetEndPosition(100 - LowerPaneShare - PaneGap / 2);
  }
  Series.SetCustomVertAxis(Axis);
  // Companions take the parent's axes at every calculation.
  if (TKelFunction* Function = Series.FunctionType()) Function->ReCalculate();
  return Axis;
}

void LeaveLowerPane(TChartSeries& Series) {
  if (!InLowerPane(Series)) return;
  TChartAxis* Axis = Series.CustomVertAxis();
  TCustomAxisPanel* Chart = Series.ParentChart();
  if (Chart) NotePaneChanging(*Chart, Series);
  Series.SetCustomVertAxis(nullptr);
  if (TKelFunction* Function = Series.FunctionType()) Function->ReCalculate();
  if (!Chart) return;
  for (TChartSeries* Other : Chart->SeriesList())
    if (Other->CustomVertAxis() == Axis) return;
  Chart->Axes().CustomAxes().Delete(Axis->Index());
  for (TChartAxis* Upper : {Chart->Axes().Left(), Chart->Axes().Right()})
    Upper->SetEndPosition(100);
}

} // namespace plotiva
