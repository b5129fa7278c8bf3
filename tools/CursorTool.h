// Draggable cursor lines over a chart, optionally snapping to a series' points.
#pragma once

#include "engine/ToolSeries.h"

#include <functional>

namespace plotiva {

enum class TCursorToolStyle { cssHorizontal, cssVertical, cssBoth, cssScope, cssScopeOnly };
enum class TScopeCursorStyle { scsRectangle, scsCircle, scsDiamond, scsEmpty, scsCamera };
enum class TSnapStyle { ssDefault, ssHorizontal, ssVertical };
extern const TEnumInfo CursorToolStyleInfo;
extern const TEnumInfo ScopeCursorStyleInfo;
extern const TEnumInfo SnapStyleInfo;

// What a point hits: nothing, the horizontal line, the vertical line or both.
enum class TCursorClicked { ccNone, ccHorizontal, ccVertical, ccBoth };

class TCursorTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TCursorTool(TComponent* AOwner = nullptr);

  int ClickTolerance() const { return FClickTolerance; }
  void SetClickTolerance(int Value) { FClickTolerance = Value; }
  bool FollowMouse() const { return FFollowMouse; }
  void SetFollowMouse(bool Value) { FFollowMouse = Value; }
  int HorizSize() const { return FHorizSize; }
  void SetHorizSize(int Value);
  int VertSize() const { return FVertSize; }
  void SetVertSize(int Value);
  int ScopeSize() const { return FScopeSize; }
  void SetScopeSize(int Value);
  TScopeCursorStyle ScopeStyle() const { return FScopeStyle; }
  void SetScopeStyle(TScopeCursorStyle Value);
  bool Snap() const { return FSnap; }
  void SetSnap(bool Value) { FSnap = Value; }
  TSnapStyle SnapStyle() const { return FSnapStyle; }
  void SetSnapStyle(TSnapStyle Value) { FSnapStyle = Value; }
  TCursorToolStyle Style() const { return FStyle; }
  // Snaps and repaints.
  void SetStyle(TCursorToolStyle Value);
  bool UseSeriesZ() const { return FUseSeriesZ; }
  void SetUseSeriesZ(bool Value);
  // Forgets the last snap and, outside loading, snaps and repaints.
  void SetSeries(TChartSeries* Value);

  double XValue() const { return FXValue; }
  double YValue() const { return FYValue; }
  // Forget the last snap, move the cursor, fire OnChange with index -1, repaint.
  void SetXValue(double Value);
  void SetYValue(double Value);
  bool UseChartRect = false;
  int CustomZ = 0;
  // The cursor's pixel position; (-1, -1) until it is placed.
  TPoint Position() const { return FPos; }

  // The area the cursor lives in: the axes' spans or the chart rectangle.
  TRect AxisRect() const;
  TCursorClicked Clicked(int X, int Y) const;
  // The index of the point the cursor snaps to (-1 for none); moves the cursor there.
  int SnapToPoint();

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;
  QString EditorClassName() const override { return QStringLiteral("TCursorToolEditor"); }

  using TChangeEvent = std::function<void(TCursorTool& Sender, int X, int Y, double XValue,
                                          double YValue, TChartSeries* Series, int ValueIndex)>;
  TChangeEvent OnChange;
  TChangeEvent OnSnapChange;
  std::function<void(TCursorTool& Sender, TRect& Rect)> OnGetAxisRect;

private:
  // Places an unplaced cursor, else recomputes its pixels from the values.
  void CalcScreenPositions();
  void CalcValuePositions(int X, int Y);
  void DoChange(int Index);
  void DrawCursor(TCanvas3D& Canvas);
  int CursorZ() const;

  int FClickTolerance = 3;
  bool FFollowMouse = false;
  int FHorizSize = 0;
  int FVertSize = 0;
  int FScopeSize = 4;
  TScopeCursorStyle FScopeStyle = TScopeCursorStyle::scsRectangle;
  bool FSnap = false;
  TSnapStyle FSnapStyle = TSnapStyle::ssDefault;
  TCursorToolStyle FStyle = TCursorToolStyle::cssBoth;
  bool FUseSeriesZ = false;
  double FXValue = 0;
  double FYValue = 0;
  TPoint FPos{-1, -1};
  TCursorClicked FDragging = TCursorClicked::ccNone;
  int FSnapIndex = -1;
};

} // namespace plotiva
