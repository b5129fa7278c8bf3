// Window events reach the chart panel's entry points with the panel's own types.
#include "editors/PanelInput.h"
#include "engine/Chart.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Each protected Do handler appends one line of text to Log, giving the button as a number and the
// shift state as an int, so the test can compare what reached the panel as a plain list of
// strings.
class TInputChart : public TChart {
public:
  QStringList Log;

protected:
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Log << QStringLiteral("down %1 %2 %3,%4").arg(int(Button)).arg(Shift).arg(X).arg(Y);
  }
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Log << QStringLiteral("up %1 %2 %3,%4").arg(int(Button)).arg(Shift).arg(X).arg(Y);
  }
  void DoMouseMove(TShiftState Shift, int X, int Y) override {
    Log << QStringLiteral("move %1 %2,%3").arg(Shift).arg(X).arg(Y);
  }
  void DoKeyDown(int& Key, TShiftState Shift) override {
    Log << QStringLiteral("key down %1 %2").arg(Key).arg(Shift);
  }
  void DoKeyUp(int& Key, TShiftState Shift) override {
    Log << QStringLiteral("key up %1 %2").arg(Key).arg(Shift);
  }
  bool DoMouseWheel(TShiftState Shift, int Delta, int X, int Y) override {
    Log << QStringLiteral("wheel %1 %2 %3,%4").arg(Shift).arg(Delta).arg(X).arg(Y);
    // The return value follows the sign of Delta, so the test can tell that ForwardWheelEvent
    // hands back the handler's result rather than a fixed value.
    return Delta > 0;
  }
};

// Builds a mouse event whose local and scene positions are the same point, so the coordinates the
// panel logs are exactly P.
QMouseEvent Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Held,
                  Qt::KeyboardModifiers Modifiers) {
  return QMouseEvent(Type, QPointF(P), QPointF(P), Button, Held, Modifiers);
}

} // namespace

// Events are sent in a fixed order and the log is compared as a whole, so the order of the panel's
// calls is checked along with their values.
TEST(PanelInput, MouseKeysAndWheelReachThePanel) {
  TInputChart Chart;
  ForwardMouseEvent(Chart, Mouse(QEvent::MouseButtonPress, {10, 20}, Qt::RightButton,
                                 Qt::RightButton, Qt::ShiftModifier));
  ForwardMouseEvent(Chart, Mouse(QEvent::MouseMove, {11, 21}, Qt::NoButton,
                                 Qt::LeftButton | Qt::MiddleButton,
                                 Qt::ControlModifier | Qt::AltModifier));
  ForwardMouseEvent(Chart, Mouse(QEvent::MouseButtonRelease, {12, 22}, Qt::MiddleButton,
                                 Qt::NoButton, Qt::NoModifier));
  ForwardKeyEvent(Chart, QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier));
  ForwardKeyEvent(Chart, QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
  const QWheelEvent Up(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
  const QWheelEvent Down(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(0, -240), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
  EXPECT_TRUE(ForwardWheelEvent(Chart, Up));
  EXPECT_FALSE(ForwardWheelEvent(Chart, Down));
  // Expected values: a right press with Shift gives button 1 and Shift plus Right, since the
  // pressed button joins the shift state. A move holding Left and Middle with Ctrl and Alt gives
  // all four flags. A middle release with nothing held gives button 2 and state 0. Wheel events
  // keep their raw delta of 120 or -240 along with the position.
  const int Shift = int(ssShift), Right = int(ssRight);
  EXPECT_EQ(Chart.Log,
            QStringList(
                {QStringLiteral("down 1 %1 10,20").arg(Shift | Right),
                 QStringLiteral("move %1 11,21").arg(int(ssCtrl | ssAlt | ssLeft | ssMiddle)),
                 "up 2 0 12,22", QStringLiteral("key down %1 %2").arg(int(Qt::Key_Left)).arg(Shift),
                 QStringLiteral("key up %1 0").arg(int(Qt::Key_Left)),
                 QStringLiteral("wheel %1 120 5,6").arg(int(ssCtrl)), "wheel 0 -240 5,6"}));
}

// A double click on a plain chart reaches OnDblClick exactly once.
TEST(PanelInput, ADoubleClickGoesToTheHandler) {
  TChart Chart;
  int Clicks = 0;
  Chart.OnDblClick = [&](TCustomKelPanel&) { ++Clicks; };
  ForwardMouseEvent(Chart, Mouse(QEvent::MouseButtonDblClick, {1, 1}, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
  EXPECT_EQ(Clicks, 1);
}
