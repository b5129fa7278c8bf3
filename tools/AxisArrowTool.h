// Clickable arrows at an axis' ends that scroll it.
#pragma once

#include "tools/ToolAxis.h"

#include <functional>

namespace plotiva {

// Selects which arrows are drawn and clickable: the start only, the end only, or both.
enum class TAxisArrowToolPosition { aaStart, aaEnd, aaBoth };
extern const TEnumInfo AxisArrowToolPositionInfo;

class TAxisArrowTool : public TKelCustomToolAxis {
  KEL_CLASS_INFO()
public:
  explicit TAxisArrowTool(TComponent* AOwner = nullptr);

  int HeadWidth() const { return FHeadWidth; }
  void SetHeadWidth(int Value);
  int Length() const { return FLength; }
  void SetLength(int Value);
  TAxisArrowToolPosition Position() const { return FPosition; }
  void SetPosition(TAxisArrowToolPosition Value);
  bool ScrollInverted() const { return FScrollInverted; }
  // This setter and SetScrollPercent do not repaint, because they only affect scrolling.
  void SetScrollInverted(bool Value) { FScrollInverted = Value; }
  int ScrollPercent() const { return FScrollPercent; }
  void SetScrollPercent(int Value) { FScrollPercent = Value; }
  int SizePercent() const { return FSizePercent; }
  void SetSizePercent(int Value);

  // 0 for none, 1 the start arrow, 2 the end arrow.
  int ClickedArrow(int X, int Y) const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  // Fires after the scroll on a press, with AtStart true for the start arrow.
  std::function<void(TAxisArrowTool& Sender, bool AtStart)> OnClick;

private:
  void Scroll(bool AtStart);
  int ArrowZ() const;

  // Passed as both head sizes of the canvas arrow.
  int FHeadWidth = 8;
  // Pixels along the axis, used both as the drawn arrow length and as the hit distance from each
  // end.
  int FLength = 16;
  TAxisArrowToolPosition FPosition = TAxisArrowToolPosition::aaBoth;
  bool FScrollInverted = false;
  int FScrollPercent = 10;
  int FSizePercent = 50;
};

} // namespace plotiva
