// Scrolls an axis by dragging it with the mouse.
//
// Choices: a left-button press on the axis (its line, ticks and labels, as the
// axis' own hit test takes them) starts the drag; each move shifts the axis range
// by the value distance the mouse moved along the axis, so the value under the
// mouse stays there (the other way round with ScrollInverted); the chart's
// OnAllowScroll may change or veto each step and OnScroll hears every step taken.
// Hovering the axis shows the hand cursor.
#pragma once

#include "tools/ToolAxis.h"

#include <functional>

namespace plotiva {

class TAxisScrollTool : public TKelCustomToolAxis {
  KEL_CLASS_INFO()
public:
  explicit TAxisScrollTool(TComponent* AOwner = nullptr);

  bool ScrollInverted() const { return FScrollInverted; }
  void SetScrollInverted(bool Value) { FScrollInverted = Value; }
  bool Dragging() const { return FDragging; }

  void SetActive(bool Value) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

private:
  bool FScrollInverted = false;
  bool FDragging = false;
  int FOld = 0;
};

} // namespace plotiva
