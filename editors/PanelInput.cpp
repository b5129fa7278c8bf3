#include "editors/PanelInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace plotiva {

TMouseButton KelMouseButton(Qt::MouseButton Button) {
  switch (Button) {
  case Qt::RightButton:
    return TMouseButton::mbRight;
  case Qt::MiddleButton:
    return TMouseButton::mbMiddle;
  default:
    return TMouseButton::mbLeft;
  }
}

TShiftState KelShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState State = 0;
  if (Modifiers & Qt::ShiftModifier) State |= ssShift;
  if (Modifiers & Qt::AltModifier) State |= ssAlt;
  if (Modifiers & Qt::ControlModifier) State |= ssCtrl;
  if (Buttons & Qt::LeftButton) State |= ssLeft;
  if (Buttons & Qt::RightButton) State |= ssRight;
  if (Buttons & Qt::MiddleButton) State |= ssMiddle;
  return State;
}

void ForwardMouseEvent(TCustomKelPanel& Panel, const QMouseEvent& Event) {
  const QPoint P = Event.position().toPoint();
  const TShiftState Shift = KelShiftState(Event.modifiers(), Event.buttons());
  switch (Event.type()) {
  case QEvent::MouseButtonPress:
    Panel.MouseDown(KelMouseButton(Event.button()), Shift, P.x(), P.y());
    break;
  case QEvent::MouseButtonRelease:
    Panel.MouseUp(KelMouseButton(Event.button()), Shift, P.x(), P.y());
    break;
  case QEvent::MouseMove:
    Panel.MouseMove(Shift, P.x(), P.y());
    break;
  case QEvent::MouseButtonDblClick:
    Panel.DblClick();
    break;
  default:
    break;
  }
}

void ForwardKeyEvent(TCustomKelPanel& Panel, const QKeyEvent& Event) {
  const TShiftState Shift = KelShiftState(Event.modifiers(), Qt::NoButton);
  if (Event.type() == QEvent::KeyPress)
    Panel.KeyDown(Event.key(), Shift);
  else if (Event.type() == QEvent::KeyRelease)
    Panel.KeyUp(Event.key(), Shift);
}

bool ForwardWheelEvent(TCustomKelPanel& Panel, const QWheelEvent& Event) {
  const QPoint P = Event.position().toPoint();
  return Panel.MouseWheel(KelShiftState(Event.modifiers(), Event.buttons()), Event.angleDelta().y(),
                          P.x(), P.y());
}

} // namespace plotiva
