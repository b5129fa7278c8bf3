// Lines, parallel pairs, rectangles and ellipses drawn over a chart in axis units,
// selected and dragged by the mouse.
#pragma once

#include "engine/ToolSeries.h"

#include <functional>
#include <memory>

namespace plotiva {

// dlLine joins the two ends, and the parallel styles draw two segments across the span between
// them. Rectangle and ellipse use the ends as opposite corners of the bounding box.
enum class TDrawLineStyle { dlLine, dlHorizParallel, dlVertParallel, dlRectangle, dlEllipse };
extern const TEnumInfo DrawLineStyleInfo;
// What a drag moves.
enum class TDrawLineHandle { chNone, chStart, chEnd, chSeries };

class TDrawLineTool;

// One shape with two ends in axis units of its tool's axes; each setter repaints only when the
// value changes.
class TDrawLine : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  explicit TDrawLine(TCollection* Collection);
  ~TDrawLine() override;

  double X0() const { return FX0; }
  void SetX0(double Value);
  double Y0() const { return FY0; }
  void SetY0(double Value);
  double X1() const { return FX1; }
  void SetX1(double Value);
  double Y1() const { return FY1; }
  void SetY1(double Value);
  TDrawLineStyle Style() const { return FStyle; }
  void SetStyle(TDrawLineStyle Value);
  // Made on first use as a copy of the tool's pen; null gives the tool's pen back.
  TChartPen* Pen();
  // Null while the line draws with the tool's pen.
  TChartPen* ExistingPen() const { return FPen.get(); }
  void SetPen(TChartPen* Value);
  // The tool of the TDrawLines holding the line; null in any other collection.
  TDrawLineTool* Parent() const;

private:
  // Repaints the tool's chart.
  void LineChanged();

  double FX0 = 0;
  double FY0 = 0;
  double FX1 = 0;
  double FY1 = 0;
  TDrawLineStyle FStyle = TDrawLineStyle::dlLine;
  std::unique_ptr<TChartPen> FPen;
};

// The tool's shapes; their OnChange, set by the tool, repaints the chart.
class TDrawLines : public TCollection {
  KEL_CLASS_INFO()
public:
  explicit TDrawLines(TDrawLineTool* ATool = nullptr);
  TDrawLine* Line(int Index) const { return static_cast<TDrawLine*>(Item(Index)); }
  // Appends a line and tells the tool's OnNewLine.
  TDrawLine* AddLine(double X0, double Y0, double X1, double Y1);
  TDrawLineTool* Tool() const { return FTool; }

private:
  friend class TDrawLineTool;
  // Appends without firing OnNewLine; it serves the tool, which fires the event itself.
  TDrawLine* AppendLine(double X0, double Y0, double X1, double Y1);
  // May be null; then AddLine fires nothing.
  TDrawLineTool* FTool;
};

// Draws new shapes with the chosen mouse button and selects and drags existing ones; the shapes
// are painted after the chart.
class TDrawLineTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TDrawLineTool(TComponent* AOwner = nullptr);
  ~TDrawLineTool() override;

  TMouseButton Button() const { return FButton; }
  void SetButton(TMouseButton Value) { FButton = Value; }
  int ClickTolerance() const { return FClickTolerance; }
  void SetClickTolerance(int Value) { FClickTolerance = Value; }
  bool EnableDraw() const { return FEnableDraw; }
  void SetEnableDraw(bool Value) { FEnableDraw = Value; }
  bool EnableSelect() const { return FEnableSelect; }
  void SetEnableSelect(bool Value) { FEnableSelect = Value; }
  TDrawLines& Lines() const { return *FLines; }
  bool SelectNewLines() const { return FSelectNewLines; }
  void SetSelectNewLines(bool Value) { FSelectNewLines = Value; }
  TDrawLineStyle Style() const { return FStyle; }
  void SetStyle(TDrawLineStyle Value) { FStyle = Value; }

  TDrawLine* Selected() const { return FSelected; }
  // Repaints.
  void SetSelected(TDrawLine* Value);
  // Frees the selected line, ends any drawing or drag, repaints.
  void DeleteSelected();
  // The line under a point: bodies first, then start handles, then end handles.
  TDrawLine* Clicked(int X, int Y) const;
  // True from a press on empty space to its release while a new shape is drawn.
  bool Drawing() const { return FDrawing; }
  TDrawLineHandle DragHandle() const { return FHandle; }

  // Axis units and pixels through the tool's axes.
  TPoint AxisPoint(double X, double Y) const;
  // Leaves X and Y as passed in when either axis is missing.
  void ScreenPoint(const TPoint& P, double& X, double& Y) const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;
  QString EditorClassName() const override { return QStringLiteral("TDrawLineEdit"); }

  std::function<void(TDrawLineTool& Sender)> OnDraggedLine;
  std::function<void(TDrawLineTool& Sender)> OnDragLine;
  std::function<void(TDrawLineTool& Sender)> OnNewLine;
  std::function<void(TDrawLineTool& Sender)> OnSelect;
  std::function<void(TDrawLineTool& Sender, TDrawLine& Line, bool& AllowSelect)> OnSelecting;

private:
  friend class TDrawLine;
  TChartAxis* HorizAxis() const;
  TChartAxis* VertAxis() const;
  bool BodyHit(const TDrawLine& Line, int X, int Y) const;
  bool HandleHit(const TPoint& P, int X, int Y) const;
  void DrawShape(TCanvas3D& C, TDrawLineStyle Style, const TPoint& From, const TPoint& To);
  void PreparePen(TCanvas3D& C, const TChartPen& Pen);
  void DrawFeedback();
  void TakeEnds(TDrawLine& Line) const;
  void LineFreed(TDrawLine* Line);

  TMouseButton FButton = TMouseButton::mbLeft;
  // In pixels, compared with the rounded distance to a shape's outline; end handles use a fixed 3
  // pixels.
  int FClickTolerance = 0;
  bool FEnableDraw = true;
  bool FEnableSelect = true;
  std::unique_ptr<TDrawLines> FLines;
  bool FSelectNewLines = true;
  TDrawLineStyle FStyle = TDrawLineStyle::dlLine;
  // Not owned; LineFreed clears it when the line is freed.
  TDrawLine* FSelected = nullptr;
  bool FDrawing = false;
  // Set by any move during a drag; without it a release writes nothing back.
  bool FMoved = false;
  TDrawLineHandle FHandle = TDrawLineHandle::chNone;
  // Mouse position of the last press or move, used for whole-line drag steps.
  TPoint FLast{};
  // Pixel ends of the shape being drawn or dragged.
  TPoint FFrom{};
  TPoint FTo{};
};

} // namespace plotiva
