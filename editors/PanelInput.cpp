/*
 * Maps Qt mouse, key and wheel events onto the chart panel's entry points. On the way, Qt buttons
 * and modifier keys are turned into the panel's own button and shift-state values.
 */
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
  // Any other button, including extra side buttons, arrives as the left button.
  default:
    return TMouseButton::mbLeft;
  }
}

// Modifier keys and held buttons share one bit set, so Ctrl with the left button held gives ssCtrl
// | ssLeft.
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
  // The state covers all buttons held during the event, not only the one that changed.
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
    // A double click is also a press that says so, which fires a series' OnDblClick.
    Panel.DblClick();
    Panel.MouseDown(KelMouseButton(Event.button()), Shift | ssDouble, P.x(), P.y());
    break;
  default:
    break;
  }
}

void ForwardKeyEvent(TCustomKelPanel& Panel, const QKeyEvent& Event) {
  // Key events carry no button bits.
  const TShiftState Shift = KelShiftState(Event.modifiers(), Qt::NoButton);
  int Key = Event.key();
  if (Event.type() == QEvent::KeyRelease) {
    Panel.KeyUp(Key, Shift);
    return;
  }
  if (Event.type() != QEvent::KeyPress) return;
  Panel.KeyDown(Key, Shift);
  // A key that types a character also gives that character, unless the key
  // handlers swallowed the key.
  if (Key != 0 && !Event.text().isEmpty()) {
    // Only the first UTF-16 unit of the typed text is passed on.
    int Char = Event.text().at(0).unicode();
    Panel.KeyPress(Char);
  }
}

bool ForwardWheelEvent(TCustomKelPanel& Panel, const QWheelEvent& Event) {
  const QPoint P = Event.position().toPoint();
  // Only the vertical turn is passed; horizontal wheel movement never reaches the panel.
  return Panel.MouseWheel(KelShiftState(Event.modifiers(), Event.buttons()), Event.angleDelta().y(),
                          P.x(), P.y());
}

} // namespace plotiva
