// Turns the window system's input events into the chart panel's entry points, so
// that the engine never sees a Qt event.
#pragma once

#include "engine/Panel.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace plotiva {

TMouseButton KelMouseButton(Qt::MouseButton Button);
// Modifier keys and held buttons as a shift state.
TShiftState KelShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

// Press, release, move and double click; other events are ignored.
void ForwardMouseEvent(TCustomKelPanel& Panel, const QMouseEvent& Event);
// Key presses and releases; the key code is the window system's key number.
void ForwardKeyEvent(TCustomKelPanel& Panel, const QKeyEvent& Event);
// Returns whether the panel used the turn (one notch = 120).
bool ForwardWheelEvent(TCustomKelPanel& Panel, const QWheelEvent& Event);

} // namespace plotiva
