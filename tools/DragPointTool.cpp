/*
 * Drags one point of a chart series with the mouse. A left-button press finds and holds the point.
 * Each move rewrites its X and/or Y value from the mouse position, using the series' own
 * pixel-to-value conversion, and a release lets go. The held series and index, FHeld and FIndex,
 * are the only state shared between the mouse stages; they are set on a press and cleared on
 * release or when the tool is switched off. While nothing is held, moves only change the mouse
 * cursor over a hit point. X values of an ordered list are clamped between their neighbours by
 * KeepOrder, while Y values are written as given.
 */
#include "tools/DragPointTool.h"

#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

namespace plotiva {

const TEnumInfo DragPointStyleInfo{"TDragPointStyle", {"dsX", "dsY", "dsBoth"}};

const TClassInfo& TDragPointTool::StaticClassInfo() {
  using T = TDragPointTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TDragPointTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Enumeration("DragStyle", &T::DragStyle, &T::SetDragStyle, DragPointStyleInfo,
                       TDragPointStyle::dsBoth)
          .Event("OnDragPoint", &T::OnDragPoint)
          .Build();
  return Info;
}

TDragPointTool::TDragPointTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

QString TDragPointTool::Description() const {
  return MsgText(TMsg::ToolDragPoint);
}
QString TDragPointTool::LongDescription() const {
  return MsgText(TMsg::ToolDragPointLong);
}

void TDragPointTool::SetActive(bool Value) {
  // Dropping the hold keeps a later move from dragging a point after the tool is switched off.
  if (!Value) FHeld = nullptr;
  TKelCustomToolSeries::SetActive(Value);
}

int TDragPointTool::PointUnder(int X, int Y, TChartSeries*& Found) const {
  const TCustomAxisPanel& Chart = *ParentChart();
  // With a Series set, only it is tested; Found is set even when that series is inactive and -1
  // comes back.
  if (TChartSeries* Only = Series()) {
    Found = Only;
    return Only->Active() ? Only->Clicked(X, Y) : -1;
  }
  // Tested from the last series to the first; Found is left untouched when nothing is hit.
  for (int i = Chart.SeriesCount() - 1; i >= 0; --i) {
    TChartSeries* S = Chart.Series(i);
    const int Index = S->Active() ? S->Clicked(X, Y) : -1;
    if (Index != -1) {
      Found = S;
      return Index;
    }
  }
  return -1;
}

namespace {
// Value for point Index of an ordered list, kept between its neighbours' values so
// that the list stays in order (searches rely on it).
double KeepOrder(const TChartValueList& List, int Index, double Value) {
  const TChartListOrder Order = List.Order();
  if (Order == TChartListOrder::loNone) return Value;
  const bool Up = Order == TChartListOrder::loAscending;
  // Example, ascending list 1, 3, 5 at Index 1 with Value 6: max(6, 1) gives 6, then min(6, 5)
  // gives 5.
  if (Index > 0) {
    const double Before = List.Value(Index - 1);
    Value = Up ? std::max(Value, Before) : std::min(Value, Before);
  }
  if (Index + 1 < List.Count()) {
    const double After = List.Value(Index + 1);
    Value = Up ? std::min(Value, After) : std::max(Value, After);
  }
  return Value;
}
} // namespace

void TDragPointTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState, int X,
                                int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  switch (Action) {
  case TToolMouseAction::tmDown: {
    if (Button != TMouseButton::mbLeft) return;
    TChartSeries* Found = nullptr;
    FIndex = PointUnder(X, Y, Found);
    FHeld = FIndex != -1 ? Found : nullptr;
    if (FHeld) Chart->SetCancelMouse(true);
    break;
  }
  case TToolMouseAction::tmMove: {
    TChartSeries* S = FHeld.Get();
    // The index check covers a held series that has lost points during the drag.
    if (S && FIndex < S->Count()) {
      if (FDragStyle != TDragPointStyle::dsY)
        S->XValues().SetValue(FIndex, KeepOrder(S->XValues(), FIndex, S->XScreenToValue(X)));
      if (FDragStyle != TDragPointStyle::dsX) S->YValues().SetValue(FIndex, S->YScreenToValue(Y));
      // The chart's listeners (an open grid, the document) hear of the moved point.
      S->RefreshSeries();
      Chart->SetCancelMouse(true);
      if (OnDragPoint) OnDragPoint(*this, FIndex);
    } else if (!S) {
      TChartSeries* Found = nullptr;
      if (PointUnder(X, Y, Found) == -1) return;
      SetChartCursor(*Chart, FDragStyle == TDragPointStyle::dsX   ? crHSplit
                             : FDragStyle == TDragPointStyle::dsY ? crVSplit
                                                                  : crSizeAll);
      Chart->SetCancelMouse(true);
    }
    break;
  }
  case TToolMouseAction::tmUp:
    FHeld = nullptr;
    FIndex = -1;
    break;
  }
}

} // namespace plotiva
