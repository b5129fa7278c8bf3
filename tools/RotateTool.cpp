/*
 * Turns a 3D chart's view with mouse drags. A press with the chosen button starts a drag. Each
 * move turns the rotation and elevation by an amount scaled to the chart rectangle and Speed, and
 * may draw an XOR outline of the chart's cube while repainting is suspended; a release ends the
 * drag. With Inertia above zero, the release starts a host timer that keeps applying the last
 * changes, while ChartStageEvent shrinks them and stops the timer once both are small. EndDrag and
 * StopTimer run on deactivation, on a change of chart and in the destructor.
 */
#include "tools/RotateTool.h"

#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

#include <cmath>

namespace plotiva {

const TEnumInfo RotateToolStylesInfo{"TRotateToolStyles", {"rsAll", "rsRotation", "rsElevation"}};

const TClassInfo& TRotateTool::StaticClassInfo() {
  using T = TRotateTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TRotateTool", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Enumeration("Button", &T::Button, &T::SetButton, MouseButtonInfo, TMouseButton::mbLeft)
          .Integer("Cursor", &T::Cursor, &T::SetCursor, crKelHand)
          .Identifiers(CursorIdents)
          .Integer("Inertia", &T::Inertia, &T::SetInertia, 0)
          .Boolean("Inverted", &T::Inverted, &T::SetInverted, false)
          .Integer("Speed", &T::Speed, &T::SetSpeed, 50)
          .Enumeration("Style", &T::Style, &T::SetStyle, RotateToolStylesInfo,
                       TRotateToolStyles::rsAll)
          .Event("OnRotate", &T::OnRotate)
          .Build();
  return Info;
}

double TurnedRotation(double Rotation, double Change) {
  // Wrapped into a turn however far a single move went.
  double R = std::fmod(Rotation + Change, 360.0);
  // fmod keeps the sign of its input, so a negative result is lifted into 0..360. Example: 10 plus
  // -30 gives -20, then 340.
  if (R < 0) R += 360;
  return R;
}

double TurnedElevation(double Elevation, double Change, bool FullRotation) {
  const double E = Elevation + Change;
  // Without full rotation the elevation is held, not wrapped. Example: 350 plus 20 gives 360, not
  // 10.
  return FullRotation ? TurnedRotation(E, 0) : std::clamp(E, 270.0, 360.0);
}

TRotateTool::TRotateTool(TComponent* AOwner) : TKelCustomTool(AOwner) {
  // Hidden unless asked for, so a shown outline is what files keep.
  Pen().SetVisible(false);
  Pen().DefaultVisible = false;
  // XOR mode lets DrawOutline erase the outline by drawing it again.
  Pen().SetMode(TPenMode::pmXor);
  Pen().SetColor(clWhite);
}

TRotateTool::~TRotateTool() {
  EndDrag();
  StopTimer();
}

QString TRotateTool::Description() const {
  return MsgText(TMsg::ToolRotate);
}
QString TRotateTool::LongDescription() const {
  return MsgText(TMsg::ToolRotateLong);
}

void TRotateTool::SetInertia(int Value) {
  // Example: a value of 150 is stored as 99, and -5 as 0.
  FInertia = std::clamp(Value, 0, 99);
}

void TRotateTool::SetActive(bool Value) {
  if (!Value) {
    EndDrag();
    StopTimer();
  }
  TKelCustomTool::SetActive(Value);
}

void TRotateTool::SetParentChart(TCustomAxisPanel* Value) {
  if (Value != ParentChart()) {
    EndDrag();
    StopTimer();
  }
  TKelCustomTool::SetParentChart(Value);
}

void TRotateTool::StopTimer() {
  if (FTimer == 0) return;
  // Without a chart or host the timer cannot be reached, so only the id is dropped.
  if (TCustomAxisPanel* Chart = ParentChart(); Chart && Chart->Host())
    Chart->Host()->StopTimer(FTimer);
  FTimer = 0;
}

void TRotateTool::EndDrag() {
  TCustomAxisPanel* Chart = ParentChart();
  // Only a drag, which had set the cursor, gives the chart its original cursor back.
  if (FDragging && Chart) SetChartCursor(*Chart, Chart->OriginalCursor());
  FDragging = false;
  FOutlineShown = false;
  if (FSuspended) {
    TCustomAxisPanel* Suspended = FSuspended;
    FSuspended = nullptr;
    // Repainting is given back only to the chart it was taken from; if the tool now sits on
    // another chart, that chart's setting is left alone.
    if (Suspended == Chart) {
      Suspended->SetAutoRepaint(FSavedAutoRepaint);
      Suspended->Invalidate();
    }
  }
}

// The chart's cube, in XOR so that drawing it again erases it.
void TRotateTool::DrawOutline(TCanvas3D& C) {
  const TCustomAxisPanel& Chart = *ParentChart();
  const TRect& R = Chart.ChartRect;
  C.AssignVisiblePenColor(Pen(), XorColor(Pen().Color(), Chart.BackColor()));
  C.Pen().SetMode(TPenMode::pmXor);
  C.Brush().SetStyle(TBrushStyle::bsClear);
  const int D = Chart.Width3D();
  // Two rectangles are drawn, one at depth 0 and one at the chart's 3D width; their corners are
  // not joined.
  for (int Z : {0, D}) {
    C.MoveTo3D(R.Left, R.Top, Z);
    C.LineTo3D(R.Right, R.Top, Z);
    C.LineTo3D(R.Right, R.Bottom, Z);
    C.LineTo3D(R.Left, R.Bottom, Z);
    C.LineTo3D(R.Left, R.Top, Z);
  }
  // Back to copy mode so that later drawing on the canvas is not XORed.
  C.Pen().SetMode(TPenMode::pmCopy);
}

void TRotateTool::ApplyChanges(double Rotation, double Elevation) {
  TCustomAxisPanel& Chart = *ParentChart();
  // Turning needs the 3D view on and not orthogonal, so both are set on every change.
  Chart.SetView3D(true);
  TView3DOptions& V = Chart.View3DOptions();
  V.SetOrthogonal(false);
  const bool Full = Chart.Canvas().SupportsFullRotation();
  // rsElevation leaves the rotation alone and rsRotation leaves the elevation alone; rsAll changes
  // both.
  if (FStyle != TRotateToolStyles::rsElevation)
    V.SetRotationFloat(TurnedRotation(V.RotationFloat(), Rotation));
  if (FStyle != TRotateToolStyles::rsRotation)
    V.SetElevationFloat(TurnedElevation(V.ElevationFloat(), Elevation, Full));
}

void TRotateTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState, int X,
                             int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  switch (Action) {
  case TToolMouseAction::tmDown:
    if (Button != FButton) return;
    // A new press stops any inertia that is still turning the chart.
    StopTimer();
    FDragging = true;
    FOld = TPoint{X, Y};
    SetChartCursor(*Chart, FCursor);
    Chart->SetCancelMouse(true);
    break;
  case TToolMouseAction::tmMove: {
    if (!FDragging) return;
    // A flat chart rectangle has nothing to turn across.
    if (Chart->ChartWidth() == 0 || Chart->ChartHeight() == 0) return;
    // Speed 50 gives factor 1, and each 10 above or below adds or takes 0.1. Example: Speed 80
    // gives 1.3.
    const double F = 1 + (FSpeed - 50) * 0.01;
    // A pointer move across the whole chart width turns 90 degrees at factor 1. Example: 100
    // pixels on a 400-pixel-wide chart turns 22.5. Moving up raises the elevation, since Y grows
    // downward.
    FDeltaRotation = (X - FOld.X) * 90.0 / Chart->ChartWidth() * F;
    FDeltaElevation = (FOld.Y - Y) * 90.0 / Chart->ChartHeight() * F;
    if (FInverted) {
      FDeltaRotation = -FDeltaRotation;
      FDeltaElevation = -FDeltaElevation;
    }
    // With a visible outline, repainting is suspended once per drag, and the last outline is
    // erased by drawing it again before the view changes.
    if (Pen().Visible()) {
      if (!FSuspended) {
        FSuspended = Chart;
        FSavedAutoRepaint = Chart->AutoRepaint();
        Chart->SetAutoRepaint(false);
      }
      if (FOutlineShown) Chart->DrawFeedback([this](TCanvas3D& C) { DrawOutline(C); });
    }
    ApplyChanges(FDeltaRotation, FDeltaElevation);
    if (Pen().Visible()) {
      // The outline is drawn for the new view; the chart is invalidated only when EndDrag restores
      // repainting.
      Chart->DrawFeedback([this](TCanvas3D& C) { DrawOutline(C); });
      FOutlineShown = true;
    }
    // Each move is measured from the last one, so the changes are per move, not totals since the
    // press.
    FOld = TPoint{X, Y};
    Chart->SetCancelMouse(true);
    if (OnRotate) OnRotate(*this);
    break;
  }
  case TToolMouseAction::tmUp:
    if (!FDragging) return;
    EndDrag();
    // Inertia starts only when the chart has a host and no timer is running yet. The timer applies
    // the last move's changes until ChartStageEvent brings them near zero.
    if (FInertia > 0 && Chart->Host() && FTimer == 0)
      FTimer = Chart->Host()->StartTimer(1, [this] {
        // A new drag or a removed chart keeps the timer from turning the view.
        if (FDragging || !ParentChart()) return;
        ApplyChanges(FDeltaRotation, FDeltaElevation);
      });
    break;
  }
}

void TRotateTool::ChartStageEvent(TChartToolEvent) {
  if (FInertia <= 0 || FDragging) return;
  // Each stage event takes (100 - Inertia) tenths of a percent off each change. Example: Inertia
  // 90 takes 1% per event, so 10 degrees becomes 9.9.
  const double Shrink = (100 - FInertia) * 0.001;
  for (double* Change : {&FDeltaRotation, &FDeltaElevation})
    *Change = std::abs(*Change) <= 0.01 ? 0 : *Change - *Change * Shrink;
  if (std::abs(FDeltaRotation) <= 0.01 && std::abs(FDeltaElevation) <= 0.01) StopTimer();
}

} // namespace plotiva
