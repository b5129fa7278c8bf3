/*
 * Turns mouse drags on a chart panel into view changes: rotating, moving, zooming, setting the 3D
 * depth or exploding a pie slice. The model listens to its panel; HandleEvent sends presses, moves
 * and releases to MouseDown, MouseMove and MouseUp. MouseDown decides whether a drag starts and
 * captures the mouse. MouseMove picks the action from Mode, the pressed button and Ctrl or Shift,
 * and applies it measured from FOld. Each drag becomes one undo group: BeginStep opens it on the
 * first move that changes something and notes the view options and pie state beforehand, and
 * EndStep closes it on release, on a panel change or when the panel is cleared.
 */
#include "editors/CommanderModel.h"

#include "core/ChangeRecorder.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Chart.h"
#include "series/PieSeries.h"
#include "tools/RotateTool.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace plotiva {

namespace {

// Degrees kept within 0..360 however many turns a drag made.
double Wrapped(double Angle) {
  // Example: 370 becomes 10, and -30 gives fmod -30, which becomes 330.
  if (Angle >= 0 && Angle <= 360) return Angle;
  const double A = std::fmod(Angle, 360.0);
  return A < 0 ? A + 360 : A;
}

// BeginStep indexes this by int(Action), so the names must follow the order of TCommanderAction,
// with an empty name at 0.
const char* const StepNames[] = {"",           "Rotate Chart",    "Move Chart",
                                 "Zoom Chart", "Change 3D Depth", "Explode Slice"};

// The exploded slices of a pie, for undo: the tables do not hold them.
const TUntabledState& ExplodedSlices() {
  static const TUntabledState State{
      QStringLiteral("ExplodedSlice"),
      [](TPersistent& Object) {
        // A non-pie object yields an empty list.
        QVariantList Items;
        if (auto* Pie = dynamic_cast<TPieSeries*>(&Object))
          for (int i = 0; i < Pie->ExplodedSlice().Count(); ++i)
            Items << Pie->ExplodedSlice()[i];
        return QVariant(Items);
      },
      [](TPersistent& Object, const QVariant& Value) {
        auto* Pie = dynamic_cast<TPieSeries*>(&Object);
        if (!Pie) return;
        const QVariantList Items = Value.toList();
        // Count covers the longer of the two, so entries past the saved list go back to 0: with 3
        // saved items and 5 entries in the pie, entries 3 and 4 become 0.
        const int Count = std::max(int(Items.size()), Pie->ExplodedSlice().Count());
        for (int i = 0; i < Count; ++i)
          Pie->ExplodedSlice().Put(i, i < Items.size() ? Items[i].toInt() : 0);
      }};
  return State;
}

} // namespace

TCommanderModel::TCommanderModel() {
  // When the panel is cleared, any drag is reset, an open undo group is closed and OnPanelGone is
  // told.
  FPanel.OnCleared = [this] {
    // The panel's listener list went with it.
    FDragging = FRotating = false;
    FSlice = -1;
    EndStep();
    if (OnPanelGone) OnPanelGone();
  };
}

TCommanderModel::~TCommanderModel() {
  // Switched off first, so clearing the panel during destruction does not call back into the
  // model.
  FPanel.OnCleared = nullptr;
  EndStep();
  SetPanel(nullptr);
}

void TCommanderModel::SetPanel(TCustomKelPanel* Value) {
  if (Value == Panel()) return;
  if (TCustomKelPanel* Old = Panel()) Old->RemoveListener(this);
  // The drag ends while Panel() is still the old panel, so its host releases the mouse.
  MouseUp();
  FPanel = Value;
  if (Value) Value->AddListener(this);
}

bool TCommanderModel::HasAxes() const {
  return dynamic_cast<TCustomAxisPanel*>(Panel()) != nullptr;
}

// With At given, the pie under that point comes first; otherwise the first active pie in the
// series list. Null when exploding is off or the panel is not a TCustomChart.
TPieSeries* TCommanderModel::ExplodablePie(const TPoint* At) const {
  auto* Chart = dynamic_cast<TCustomChart*>(Panel());
  if (!EnablePieExploding || !Chart) return nullptr;
  if (At) {
    TChartClickedPart Part;
    Chart->CalcClickedPart(*At, Part);
    if (Part.Part == TChartClickedPartStyle::cpSeries)
      if (auto* Pie = dynamic_cast<TPieSeries*>(Part.ASeries)) return Pie;
  }
  for (TChartSeries* S : Chart->SeriesList())
    if (auto* Pie = dynamic_cast<TPieSeries*>(S); Pie && Pie->Active()) return Pie;
  return nullptr;
}

QString TCommanderModel::ModeText(TCommanderMode Value) const {
  if (Value == TCommanderMode::cmNormal)
    return MsgText(ExplodablePie() ? TMsg::CommanderExplodeHint : TMsg::CommanderZoomScrollHint);
  // Indexed by Value minus cmRotate, so this relies on cmRotate, cmMove, cmZoom and cmDepth
  // following one another in that order.
  const TMsg Formats[] = {TMsg::CommanderRotateHint, TMsg::CommanderMoveHint,
                          TMsg::CommanderZoomHint, TMsg::CommanderDepthHint};
  return FormatMsg(Formats[int(Value) - int(TCommanderMode::cmRotate)],
                   {MsgText(HasAxes() ? TMsg::CommanderChart : TMsg::CommanderPanel)});
}

QString TCommanderModel::ValuesText() const {
  const TCustomKelPanel* P = Panel();
  if (!P) return {};
  const TView3DOptions& V = P->View3DOptions();
  switch (Mode) {
  case TCommanderMode::cmRotate:
    return FormatMsg(TMsg::CommanderRotation, {V.Rotation(), V.Elevation()});
  case TCommanderMode::cmMove:
    return FormatMsg(TMsg::CommanderOffset, {V.HorizOffset(), V.VertOffset()});
  case TCommanderMode::cmZoom:
    return FormatMsg(TMsg::CommanderZoom, {V.Zoom()});
  case TCommanderMode::cmDepth:
    if (const auto* A = dynamic_cast<const TCustomAxisPanel*>(P))
      return FormatMsg(TMsg::CommanderDepth, {A->Chart3DPercent()});
    return {};
  case TCommanderMode::cmNormal:
    if (Pie() && FSlice != -1)
      return FormatMsg(TMsg::CommanderSlice, {FSlice, Pie()->ExplodedSlice()[FSlice]});
    return {};
  }
  return {};
}

// ---- the mouse ------------------------------------------------------------------------------

void TCommanderModel::HandleEvent(TKelEvent& Event) {
  // A 3D view change is reported with the panel's current View3D flag; the event is not treated as
  // mouse input.
  if (dynamic_cast<TKelView3DEvent*>(&Event)) {
    if (OnView3DChanged && Panel()) OnView3DChanged(Panel()->View3D());
    return;
  }
  auto* Mouse = dynamic_cast<TKelMouseEvent*>(&Event);
  if (!Mouse) return;
  switch (Mouse->Event) {
  case TKelMouseEventKind::meDown:
    MouseDown(Mouse->Button, Mouse->Shift, Mouse->X, Mouse->Y);
    break;
  case TKelMouseEventKind::meMove:
    // Values are sent only after a move that did something, and only when LabelValues is set and
    // Vertical is not.
    if (MouseMove(Mouse->Shift, Mouse->X, Mouse->Y) != TCommanderAction::caNone && LabelValues &&
        !Vertical && OnValues)
      OnValues(ValuesText());
    break;
  case TKelMouseEventKind::meUp:
    MouseUp();
    break;
  }
}

void TCommanderModel::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
  TCustomKelPanel* P = Panel();
  if (!P) return;
  // A drag whose release never came ends here.
  MouseUp();
  FButton = Button;
  const TPoint At{X, Y};
  const bool ViewMode = Mode != TCommanderMode::cmNormal;
  // In a view mode on a canvas with full rotation, no pie is taken, so the drag changes the view;
  // otherwise the pie under the press or the first active pie.
  FPie = ViewMode && P->Canvas().SupportsFullRotation() ? nullptr : ExplodablePie(&At);
  // In normal mode without a pie, no drag starts and the chart keeps the press.
  if (!Pie() && !ViewMode) return;
  FDragging = true;
  FOld = At;
  // -1 when the press missed the slices; the drag still runs, but Explode and BeginStep then do
  // nothing.
  FSlice = Pie() ? Pie()->Clicked(X, Y) : -1;
  if (FSlice != -1 || ViewMode) {
    // The chart's own zoom and scroll leave this press alone.
    P->SetCancelMouse(true);
    Capture(true);
  }
}

// The right button always moves; Ctrl and Shift pick one of the other actions per mode, for
// example cmZoom with Ctrl rotates.
TCommanderAction TCommanderModel::ActionFor(TShiftState Shift) const {
  using enum TCommanderAction;
  const bool Ctrl = Shift & ssCtrl, ShiftKey = Shift & ssShift;
  switch (Mode) {
  case TCommanderMode::cmNormal:
    return caExplode;
  case TCommanderMode::cmRotate:
    return FButton == TMouseButton::mbRight ? caMove : Ctrl ? caZoom : ShiftKey ? caMove : caRotate;
  case TCommanderMode::cmMove:
    return FButton == TMouseButton::mbRight ? caMove : Ctrl ? caZoom : ShiftKey ? caRotate : caMove;
  case TCommanderMode::cmZoom:
    return FButton == TMouseButton::mbRight ? caMove : Ctrl ? caRotate : ShiftKey ? caMove : caZoom;
  case TCommanderMode::cmDepth:
    return FButton == TMouseButton::mbRight ? caMove : caDepth;
  }
  return caNone;
}

TCommanderAction TCommanderModel::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FDragging || !Panel()) return TCommanderAction::caNone;
  const TCommanderAction Action = ActionFor(Shift);
  // Called on every move, but FStep keeps it to one group per drag.
  BeginStep(Action);
  switch (Action) {
  case TCommanderAction::caRotate:
    Rotate(X, Y, Shift);
    break;
  case TCommanderAction::caMove:
    Move(X, Y);
    break;
  case TCommanderAction::caZoom:
    Zoom(Y);
    break;
  case TCommanderAction::caDepth:
    Depth(X, Y);
    break;
  case TCommanderAction::caExplode:
    Explode(X, Y);
    break;
  case TCommanderAction::caNone:
    break;
  }
  return Action;
}

void TCommanderModel::MouseUp() {
  if (FDragging || FRotating) Capture(false);
  // The last turn of the view shows once more.
  if (FDragging && RotateInertia > 0 && Panel()) Panel()->Invalidate();
  FPie = nullptr;
  FRotating = FDragging = false;
  FSlice = -1;
  EndStep();
}

void TCommanderModel::Capture(bool On) {
  if (TCustomKelPanel* P = Panel(); P && P->Host()) P->Host()->CaptureMouse(On);
}

// ---- undo -----------------------------------------------------------------------------------

void TCommanderModel::BeginStep(TCommanderAction Action) {
  IChangeRecorder* Recorder = ChangeRecorder();
  // One group per drag; nothing is recorded without a recorder or for caNone.
  if (FStep || !Recorder || Action == TCommanderAction::caNone) return;
  // A press beside the slices leaves the drag to the chart: nothing of it is ours.
  if (Action == TCommanderAction::caExplode && FSlice == -1) return;
  FStep = Recorder;
  Recorder->BeginGroup(QString::fromLatin1(StepNames[int(Action)]));
  // What the drag changes outside the tables' setters is noted before it changes.
  TCustomKelPanel& P = *Panel();
  NoteObjectChanging(P.View3DOptions());
  if (TPieSeries* Pie = FPie.Get()) {
    NoteObjectChanging(*Pie);
    NoteUntabledChanging(*Pie, ExplodedSlices());
  }
}

void TCommanderModel::EndStep() {
  // A recorder detached meanwhile (its document closed) has no step to end.
  if (IChangeRecorder* Recorder = std::exchange(FStep, nullptr);
      Recorder && Recorder == ChangeRecorder())
    Recorder->EndGroup();
}

// ---- the changes ----------------------------------------------------------------------------

void TCommanderModel::SwitchView3DOn() {
  // Through the table, so that undo hears of it.
  if (TCustomKelPanel* P = Panel(); P && !P->View3D())
    WritePropertyPath(*P, QStringLiteral("View3D"), true);
}

void TCommanderModel::Rotate(int X, int Y, TShiftState Shift) {
  TCustomKelPanel& P = *Panel();
  // A flat chart rectangle has nothing to turn across.
  if (P.ChartWidth() <= 0 || P.ChartHeight() <= 0) return;
  SwitchView3DOn();
  TView3DOptions& V = P.View3DOptions();
  V.SetOrthogonal(false);
  // Dragging the full chart width turns 90°: a 400-pixel-wide chart dragged 40 pixels to the right
  // turns by 9°.
  const double Turn = AllowRotateHorizontally ? (X - FOld.X) * 90.0 / P.ChartWidth() : 0;
  // Y is reversed, so dragging upward raises the elevation.
  const double Rise = AllowRotateVertically ? (FOld.Y - Y) * 90.0 / P.ChartHeight() : 0;
  const bool Full = P.Canvas().SupportsFullRotation();
  // On a canvas with full rotation, Shift changes the tilt instead of rotation and elevation.
  if (Full && (Shift & ssShift)) {
    V.SetTilt(KelRound(Wrapped(Rise + V.TiltFloat())));
  } else if (Full) {
    V.SetRotationFloat(Wrapped(Turn + V.RotationFloat()));
    V.SetElevationFloat(Wrapped(Rise + V.ElevationFloat()));
  } else {
    if (TPieSeries* Pie = FPie.Get()) {
      // A pie on a flat canvas turns itself, seen from straight ahead.
      V.SetRotation(360);
      V.SetPerspective(0);
      if (Turn != 0) Pie->SetRotationAngle(KelRound(Wrapped(Turn + Pie->RotationAngle())));
    } else {
      V.SetRotationFloat(TurnedRotation(V.RotationFloat(), Turn));
    }
    V.SetElevationFloat(TurnedElevation(V.ElevationFloat(), Rise, false));
  }
  FOld = TPoint{X, Y};
  FRotating = true;
}

void TCommanderModel::Move(int X, int Y) {
  TCustomKelPanel& P = *Panel();
  // Only a canvas without full rotation switches View3D on first.
  if (!P.Canvas().SupportsFullRotation()) SwitchView3DOn();
  TView3DOptions& V = P.View3DOptions();
  V.SetHorizOffsetFloat(V.HorizOffsetFloat() + (X - FOld.X));
  V.SetVertOffsetFloat(V.VertOffsetFloat() + (Y - FOld.Y));
  FOld = TPoint{X, Y};
}

void TCommanderModel::Zoom(int Y) {
  TCustomKelPanel& P = *Panel();
  if (P.ChartWidth() <= 0 || P.ChartHeight() <= 0) return;
  if (!P.Canvas().SupportsFullRotation()) SwitchView3DOn();
  TView3DOptions& V = P.View3DOptions();
  // Steps scale with the chart diagonal: for 300×400, D is 500; a 25-pixel drag up gives A 0.5 and
  // B 50 at zoom 100, so zoom becomes 150, while the same drag down gives 50.
  const double D = std::hypot(double(P.ChartWidth()), double(P.ChartHeight()));
  const double A = (FOld.Y - Y) * 10.0 / D;
  const double B = A * 10 * V.ZoomFloat() / 100;
  // Each step changes the zoom by at least 1, and zoom never falls below 1.
  if (A > 0)
    V.SetZoomFloat(V.ZoomFloat() + std::max(B, 1.0));
  else if (A < 0)
    V.SetZoomFloat(std::max(1.0, V.ZoomFloat() - std::max(-B, 1.0)));
  // Only Y is tracked; FOld.X stays where it was.
  FOld.Y = Y;
}

void TCommanderModel::Depth(int X, int Y) {
  auto* Chart = dynamic_cast<TCustomAxisPanel*>(Panel());
  if (!Chart || Chart->ChartWidth() <= 0 || Chart->ChartHeight() <= 0) return;
  SwitchView3DOn();
  const double D = std::hypot(double(Chart->ChartWidth()), double(Chart->ChartHeight()));
  // FOld is not updated here, so depth is measured from the press point: on a 500-pixel diagonal,
  // 125 pixels away gives 50%, capped at 100.
  const int A = KelRound(200 * std::hypot(double(X - FOld.X), double(Y - FOld.Y)) / D);
  // A distance of 0 leaves the depth unchanged, and the write goes through the property path, so
  // undo hears of it.
  if (A > 0)
    WritePropertyPath(*Chart, QStringLiteral("Chart3DPercent"), std::int64_t(std::min(A, 100)));
}

void TCommanderModel::Explode(int X, int Y) {
  TPieSeries* Pie = FPie.Get();
  if (FSlice == -1 || !Pie) return;
  const double Across = std::hypot(double(Pie->CircleWidth), double(Pie->CircleHeight));
  if (Across <= 0) return;
  // Also measured from the press point: on a pie whose circle diagonal is 200, a 50-pixel drag
  // gives 25, capped at 100.
  const int A = KelRound(100 * std::hypot(double(X - FOld.X), double(Y - FOld.Y)) / Across);
  Pie->ExplodedSlice().Put(FSlice, std::min(A, 100));
}

} // namespace plotiva
