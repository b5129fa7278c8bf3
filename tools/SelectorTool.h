// Picks chart parts with the mouse, shows handles around the selection, drags
// positioned shapes (legend, titles, annotations) and resizes the chart.
#pragma once

#include "engine/Chart.h"
#include "tools/AnnotationTool.h"

#include <functional>

namespace plotiva {

class TSelectorTool : public TKelCustomTool, public IKelEventListener {
  KEL_CLASS_INFO()
public:
  explicit TSelectorTool(TComponent* AOwner = nullptr);
  ~TSelectorTool() override;

  bool AllowDrag() const { return FAllowDrag; }
  void SetAllowDrag(bool Value) { FAllowDrag = Value; }
  bool AllowResizeChart() const { return FAllowResizeChart; }
  void SetAllowResizeChart(bool Value) { FAllowResizeChart = Value; }
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  int HandleSize() const { return FHandleSize; }
  void SetHandleSize(int Value);

  // The selection. Its series and axis are cleared when they go.
  const TChartClickedPart& Part() const { return FPart; }
  TAnnotationTool* Annotation() const { return FAnnotation.Get(); }
  void SetAnnotation(TAnnotationTool* Value);
  TKelCustomShape* DraggingShape() const;
  TCustomChartWall* Wall() const { return FWall; }
  // The back wall selects the plotting area, any other wall nothing.
  void SetWall(TCustomChartWall* Value);
  // Selects a series and follows it to its chart.
  void SetSeries(TChartSeries* Value);
  // Selects an element as a click on it would (for a list of the chart's elements).
  void SetPart(const TChartClickedPart& Value);
  bool DrawHandles = true;

  // The selected object: the annotation, else by part.
  TPersistent* Selection() const;
  TChartTitle* SelectedTitle() const;
  void ClearSelection();
  void StopDragging();
  bool Dragging() const { return FDragging; }
  bool Resizing() const { return FResizing; }

  void SetParentChart(TCustomAxisPanel* Value) override;
  void HandleEvent(TKelEvent& Event) override;
  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;
  QString EditorClassName() const override { return QStringLiteral("TSelectorToolEditor"); }

  std::function<void(TSelectorTool& Sender)> OnDragged;
  std::function<void(TSelectorTool& Sender)> OnDragging;
  std::function<void(TSelectorTool& Sender)> OnResized;
  std::function<void(TSelectorTool& Sender)> OnResizing;
  std::function<void(TSelectorTool& Sender)> OnSelected;

  // A chart is never resized below this many pixels either way.
  static constexpr int MinimumChartSize = 20;

private:
  TCustomChart* Chart() const;
  void Announce();
  void ResetSelection();
  TChartAxis* LiveAxis() const;
  TRect ShapeRect(TKelCustomShape& Shape) const;
  void MoveShape(int Left, int Top);
  void DrawHandle(TCanvas3D& C, int X, int Y);
  void DrawCorners(TCanvas3D& C, const TRect& R, int Z);
  void DrawSampled(TCanvas3D& C, TChartSeries& S, bool Marks);

  bool FAllowDrag = true;
  bool FAllowResizeChart = false;
  int FCursor = crHandPoint;
  int FHandleSize = 3;
  TChartClickedPart FPart;
  TComponentRef<TChartSeries> FSeries;
  TComponentRef<TAnnotationTool> FAnnotation;
  TCustomChartWall* FWall = nullptr;
  TCustomAxisPanel* FListening = nullptr;
  bool FDragging = false;
  bool FMoved = false;
  bool FResizing = false;
  bool FResized = false;
  TPoint FOffset{};
};

} // namespace plotiva
