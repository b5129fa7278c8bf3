// An annotation box that the mouse drags by its inside and resizes by its right
// and bottom edges.
//
// Choices: a new box is 100 by 50 pixels with a fixed size (AutoSize off); only
// AutoSize sizes it by its text. A left-button press within 3 pixels of the right
// or bottom edge (or of both, the corner) resizes, elsewhere inside it drags; a
// drag gives the box a custom position (in the units of PositionUnits) and a
// resize turns AutoSize off. The box is never made smaller than MinSize each way.
// Hovering shows size-all inside, the split cursors over the edges and the cross
// at the corner.
#pragma once

#include "tools/AnnotationTool.h"

namespace plotiva {

class TRectangleTool : public TAnnotationTool {
  KEL_CLASS_INFO()
public:
  static constexpr int MinSize = 8;
  static constexpr int EdgeTolerance = 3;

  explicit TRectangleTool(TComponent* AOwner = nullptr);

  // What a press at (X, Y) would do, by the box of the last paint.
  enum class THit { None, Move, RightEdge, BottomEdge, Corner };
  THit HitTest(int X, int Y) const;

  void SetActive(bool Value) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  std::function<void(TRectangleTool& Sender)> OnDragging;
  std::function<void(TRectangleTool& Sender)> OnResizing;

protected:
  bool SizedByText() const override { return AutoSize(); }

private:
  void MoveTo(int X, int Y);
  void ResizeTo(int X, int Y);

  THit FDrag = THit::None;
  TPoint FOffset{};
};

} // namespace plotiva
