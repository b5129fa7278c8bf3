/*
 * Lets the mouse move and resize an annotation box. A left press is sorted by HitTest against the
 * box of the last paint and kept in FDrag. Later moves either shift the box by the press offset
 * kept in FOffset, or resize it from its top-left corner, firing OnDragging or OnResizing. A
 * release clears FDrag. While no drag is under way, hovering over the box sets a cursor by the
 * part under the pointer, and deactivating the tool also clears FDrag.
 */
#include "tools/RectangleTool.h"

#include "core/Math.h"
#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

namespace plotiva {

const TClassInfo& TRectangleTool::StaticClassInfo() {
  using T = TRectangleTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TRectangleTool", &TAnnotationTool::StaticClassInfo())
          .Creatable()
          .Event("OnDragging", &T::OnDragging)
          .Event("OnResizing", &T::OnResizing)
          .Build();
  return Info;
}

TRectangleTool::TRectangleTool(TComponent* AOwner) : TAnnotationTool(AOwner) {
  InitBoxDefaults(false, 100, 50);
}

QString TRectangleTool::Description() const {
  return MsgText(TMsg::ToolRectangle);
}
QString TRectangleTool::LongDescription() const {
  return MsgText(TMsg::ToolRectangleLong);
}

void TRectangleTool::SetActive(bool Value) {
  if (!Value) FDrag = THit::None;
  TAnnotationTool::SetActive(Value);
}

TRectangleTool::THit TRectangleTool::HitTest(int X, int Y) const {
  const TRect& R = Bounds();
  // A hidden box, or one with no width or height, cannot be grabbed.
  if (!Shape().Visible() || R.Right <= R.Left || R.Bottom <= R.Top) return THit::None;
  // The grip area reaches EdgeTolerance past the right and bottom edges, so a press just outside
  // them still resizes; the left and top edges get no margin. Example: a box from (10,10) to
  // (110,60) takes presses out to about x = 113 and y = 63.
  const TRect Grip = MakeRect(R.Left, R.Top, R.Right + EdgeTolerance, R.Bottom + EdgeTolerance);
  if (!PointInside(Grip, X, Y)) return THit::None;
  const bool Right = std::abs(X - R.Right) <= EdgeTolerance;
  const bool Bottom = std::abs(Y - R.Bottom) <= EdgeTolerance;
  // The corner wins over either edge. Example: a press at (111, 58) is within 3 of both the right
  // edge 110 and the bottom edge 60, so it resizes both ways.
  if (Right && Bottom) return THit::Corner;
  if (Right) return THit::RightEdge;
  if (Bottom) return THit::BottomEdge;
  return THit::Move;
}

namespace {
int HoverCursor(TRectangleTool::THit Hit) {
  switch (Hit) {
  case TRectangleTool::THit::RightEdge:
    return crHSplit;
  case TRectangleTool::THit::BottomEdge:
    return crVSplit;
  case TRectangleTool::THit::Corner:
    return crCross;
  default:
    return crSizeAll;
  }
}
} // namespace

// The box's top-left corner goes to (X, Y), in the units of PositionUnits.
void TRectangleTool::MoveTo(int X, int Y) {
  const TRect& B = ParentChart()->ChartBounds();
  // Percent positions are shares of the chart bounds' width and height, measured from their
  // top-left. Example: bounds 400 wide starting at 0, with X = 100, store Left 25.
  if (PositionUnits() == TKelUnits::muPercent) {
    const int W = B.Right - B.Left, H = B.Bottom - B.Top;
    // A chart with no area gives no percentage, so the move is dropped.
    if (W <= 0 || H <= 0) return;
    X = KelRound((X - B.Left) * 100.0 / W);
    Y = KelRound((Y - B.Top) * 100.0 / H);
  }
  SetLeft(X);
  SetTop(Y);
}

void TRectangleTool::ResizeTo(int X, int Y) {
  const TRect& R = Bounds();
  // Keeps the shown size in the other direction when AutoSize had measured it.
  const int W = FDrag == THit::BottomEdge ? R.Right - R.Left : X - R.Left;
  const int H = FDrag == THit::RightEdge ? R.Bottom - R.Top : Y - R.Top;
  // Any resize turns AutoSize off so the size set here is kept.
  SetAutoSize(false);
  // Dragging past the top-left corner never gives a box under MinSize. Example: X two pixels right
  // of Left sets Width 8.
  SetWidth(std::max(MinSize, W));
  SetHeight(std::max(MinSize, H));
}

void TRectangleTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                                int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  switch (Action) {
  case TToolMouseAction::tmDown:
    if (Button != TMouseButton::mbLeft) break;
    FDrag = HitTest(X, Y);
    if (FDrag == THit::None) break;
    // The offset from the pointer to the top-left corner keeps the box from jumping to the pointer
    // when the move starts.
    FOffset = TPoint{Bounds().Left - X, Bounds().Top - Y};
    Chart->SetCancelMouse(true);
    break;
  case TToolMouseAction::tmMove:
    if (FDrag == THit::Move) {
      MoveTo(X + FOffset.X, Y + FOffset.Y);
      Chart->SetCancelMouse(true);
      if (OnDragging) OnDragging(*this);
      return;
    }
    if (FDrag != THit::None) {
      ResizeTo(X, Y);
      Chart->SetCancelMouse(true);
      if (OnResizing) OnResizing(*this);
      return;
    }
    // With no drag under way, hovering over the box only sets the cursor and stops there.
    if (const THit Hover = HitTest(X, Y); Hover != THit::None) {
      SetChartCursor(*Chart, HoverCursor(Hover));
      Chart->SetCancelMouse(true);
      return;
    }
    break;
  case TToolMouseAction::tmUp:
    // Any release ends a drag, whichever button it comes from.
    FDrag = THit::None;
    break;
  }
  // The annotation's clicks and cursor; its handlers may free this tool, so last.
  TAnnotationTool::ChartMouse(Action, Button, Shift, X, Y);
}

} // namespace plotiva
