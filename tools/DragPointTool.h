// Moves a series point by dragging it with the mouse.
//
// Choices: a left-button press on a point (the series' own hit test) of Series,
// or without a series of the active series from last to first, holds that point;
// each move sets its X value (dsX, dsBoth) and Y value (dsY, dsBoth) to the values
// under the mouse through the series' axes. An X list kept in order stays in order:
// the point's X value stops at its neighbours' (searches that walk an ordered list
// rely on it). Hovering a point shows the cursor of
// the directions it can move in: horizontal split (dsX), vertical split (dsY),
// size-all (dsBoth).
#pragma once

#include "engine/ToolSeries.h"

#include <functional>

namespace plotiva {

enum class TDragPointStyle { dsX, dsY, dsBoth };
extern const TEnumInfo DragPointStyleInfo;

class TDragPointTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TDragPointTool(TComponent* AOwner = nullptr);

  TDragPointStyle DragStyle() const { return FDragStyle; }
  void SetDragStyle(TDragPointStyle Value) { FDragStyle = Value; }

  // The series and point held by a drag; none and -1 otherwise.
  TChartSeries* Held() const { return FHeld.Get(); }
  int HeldIndex() const { return FHeld ? FIndex : -1; }

  void SetActive(bool Value) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  std::function<void(TDragPointTool& Sender, int Index)> OnDragPoint;

private:
  // The point under (X, Y): of Series, or of the active series from last to first.
  int PointUnder(int X, int Y, TChartSeries*& Found) const;

  TDragPointStyle FDragStyle = TDragPointStyle::dsBoth;
  TComponentRef<TChartSeries> FHeld;
  int FIndex = -1;
};

} // namespace plotiva
