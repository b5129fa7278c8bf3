/*
 * Drags an axis with the left mouse button to scroll it. A press on the axis starts the drag and
 * records the pixel position along the axis in FOld. Each move scrolls the axis by the value
 * difference between FOld and the new position, then updates FOld. Releasing the button,
 * deactivating the tool, or losing the chart or axis ends the drag.
 */
#include "tools/AxisScrollTool.h"

namespace plotiva {

const TClassInfo& TAxisScrollTool::StaticClassInfo() {
  using T = TAxisScrollTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TAxisScrollTool", &TKelCustomToolAxis::StaticClassInfo())
          .Creatable()
          .Boolean("ScrollInverted", &T::ScrollInverted, &T::SetScrollInverted, false)
          .Build();
  return Info;
}

TAxisScrollTool::TAxisScrollTool(TComponent* AOwner) : TKelCustomToolAxis(AOwner) {}

QString TAxisScrollTool::Description() const {
  return MsgText(TMsg::ToolAxisScroll);
}
QString TAxisScrollTool::LongDescription() const {
  return MsgText(TMsg::ToolAxisScrollLong);
}

void TAxisScrollTool::SetActive(bool Value) {
  // Clearing the drag keeps a later reactivation from continuing a stale drag.
  if (!Value) FDragging = false;
  TKelCustomToolAxis::SetActive(Value);
}

void TAxisScrollTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState, int X,
                                 int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  TChartAxis* A = Axis();
  if (!Chart || !A) {
    FDragging = false;
    return;
  }
  const int Along = A->Horizontal() ? X : Y;
  switch (Action) {
  case TToolMouseAction::tmDown:
    if (Button != TMouseButton::mbLeft || !A->Clicked(X, Y)) return;
    FDragging = true;
    FOld = Along;
    Chart->SetCancelMouse(true);
    break;
  case TToolMouseAction::tmMove:
    if (FDragging) {
      // The value distance between two pixels does not depend on where the range is.
      double Delta = A->CalcPosPoint(FOld) - A->CalcPosPoint(Along);
      if (FScrollInverted) Delta = -Delta;
      FOld = Along;
      if (Delta != 0) ScrollAxis(*Chart, *A, A->Minimum() + Delta, A->Maximum() + Delta);
      Chart->SetCancelMouse(true);
    } else if (A->Clicked(X, Y)) {
      SetChartCursor(*Chart, crHandPoint);
      Chart->SetCancelMouse(true);
    }
    break;
  case TToolMouseAction::tmUp:
    // Any button release ends the drag.
    FDragging = false;
    break;
  }
}

} // namespace plotiva
