// A draggable line across an axis at a value, and a coloured band between two
// values of an axis with optional draggable edges.
#pragma once

#include "canvas/Gradient.h"
#include "engine/BackImage.h"
#include "tools/ToolAxis.h"

#include <functional>
#include <memory>

namespace plotiva {

// clCustom keeps Value; the other styles place the line at the axis maximum, centre or minimum
// each time it is drawn.
enum class TColorLineStyle { clCustom, clMaximum, clCenter, clMinimum };
extern const TEnumInfo ColorLineStyleInfo;

class TColorBandTool;

class TColorLineTool : public TKelCustomToolAxis {
  KEL_CLASS_INFO()
public:
  explicit TColorLineTool(TComponent* AOwner = nullptr);

  bool AllowDrag() const { return FAllowDrag; }
  void SetAllowDrag(bool Value) { FAllowDrag = Value; }
  bool DragRepaint() const { return FDragRepaint; }
  void SetDragRepaint(bool Value) { FDragRepaint = Value; }
  bool Draw3D() const { return FDraw3D; }
  void SetDraw3D(bool Value);
  bool DrawBehind() const { return FDrawBehind; }
  void SetDrawBehind(bool Value);
  bool NoLimitDrag() const { return FNoLimitDrag; }
  void SetNoLimitDrag(bool Value) { FNoLimitDrag = Value; }
  TColorLineStyle Style() const { return FStyle; }
  void SetStyle(TColorLineStyle Value);
  double Value() const { return FValue; }
  // Makes Style clCustom and repaints; while dragging in XOR mode only stores.
  void SetValue(double Value);

  // The value the line stands at, by Style.
  double CalcValue() const;
  // Clamps Value into the range the axis shows.
  double LimitValue(double Value) const;
  // The line's pixel along its axis.
  int LinePosition() const;
  // True within 2 pixels of the line, inside the chart rectangle.
  bool Clicked(int X, int Y) const;
  bool Dragging() const { return FDragging; }

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;
  QString EditorClassName() const override { return QStringLiteral("TColorLineToolEditor"); }

  // Fired on a left press that hits the line, on each move while dragging, and on the release that
  // ends a drag.
  std::function<void(TColorLineTool& Sender)> OnBeginDragLine;
  std::function<void(TColorLineTool& Sender)> OnDragLine;
  std::function<void(TColorLineTool& Sender)> OnEndDragLine;

  // The axis and chart: a band's line works on the band's.
  TChartAxis* LineAxis() const;
  TCustomAxisPanel* LineChart() const;

private:
  // The band sets FBand, FValue and OnEndDragInternal on its edges and drives their drawing
  // directly.
  friend class TColorBandTool;
  bool FullRepaint() const;
  void DrawBack(TCanvas3D& C);
  void DrawFront(TCanvas3D& C);
  void DrawFeedbackLine(TCanvas3D& C);
  void PrepareCanvas(TCanvas3D& C);
  void RepaintChart();

  bool FAllowDrag = true;
  // When true, every drag move repaints the chart instead of using the XOR feedback line.
  bool FDragRepaint = false;
  bool FDraw3D = true;
  bool FDrawBehind = false;
  // When true, neither dragging nor the before-draw step clamps the value into the axis range.
  bool FNoLimitDrag = false;
  TColorLineStyle FStyle = TColorLineStyle::clCustom;
  double FValue = 0;
  // Set by a left press that hits the line and cleared on release.
  bool FDragging = false;
  // Non-null only for a band's edge, and then LineAxis and LineChart use the band's axis and
  // chart.
  TColorBandTool* FBand = nullptr;
  // Told when a drag ends (the band's resizing).
  std::function<void()> OnEndDragInternal;
};

class TColorBandTool : public TKelCustomToolAxis {
  KEL_CLASS_INFO()
public:
  explicit TColorBandTool(TComponent* AOwner = nullptr);
  ~TColorBandTool() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  bool DrawBehind() const { return FDrawBehind; }
  void SetDrawBehind(bool Value);
  bool DrawBehindAxes() const { return FDrawBehindAxes; }
  void SetDrawBehindAxes(bool Value);
  // The edge pens belong to the internal edge lines and are exposed as the band's own properties.
  TChartPen& EndLinePen() const { return FEndLine->Pen(); }
  void SetEndLinePen(TChartPen* Value) { FEndLine->SetPen(Value); }
  double EndValue() const { return FEndValue; }
  void SetEndValue(double Value);
  TKelGradient* Gradient() { return Brush().Gradient(); }
  void SetGradient(TKelGradient* Value) { Brush().SetGradient(Value); }
  // Created on first read.
  TBackImage* Picture();
  TBackImage* ExistingPicture() const { return FPicture.get(); }
  void SetPicture(TBackImage* Value) { Picture()->Assign(*Value); }
  // Resizing an edge uses the same switch as that edge line's Active flag.
  bool ResizeEnd() const { return FEndLine->Active(); }
  void SetResizeEnd(bool Value) { FEndLine->SetActive(Value); }
  bool ResizeStart() const { return FStartLine->Active(); }
  void SetResizeStart(bool Value) { FStartLine->SetActive(Value); }
  TChartPen& StartLinePen() const { return FStartLine->Pen(); }
  void SetStartLinePen(TChartPen* Value) { FStartLine->SetPen(Value); }
  double StartValue() const { return FStartValue; }
  void SetStartValue(double Value);
  int Transparency() const { return FTransparency; }
  void SetTransparency(int Value);

  TColorLineTool& StartLine() const { return *FStartLine; }
  TColorLineTool& EndLine() const { return *FEndLine; }
  // The band's rectangle; empty when the band lies wholly outside the axis range.
  TRect BoundsRect() const;
  bool Clicked(int X, int Y) const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  // Fired on a press inside the band that no edge claimed.
  std::function<void(TColorBandTool& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
      OnClick;
  // Fired after an edge drag ends, once the band's start or end value has been updated.
  std::function<void(TColorBandTool& Sender)> OnResized;

private:
  void DrawBand();
  void LineEndedDrag(TColorLineTool& Line);

  // Fill colour used when no picture image is drawn.
  TColor FColor = clWhite;
  // Mouse cursor shown over the band; 0 means none.
  int FCursor = 0;
  bool FDrawBehind = true;
  bool FDrawBehindAxes = false;
  double FEndValue = 0;
  double FStartValue = 0;
  // Percentage in 0..100, kept there by SetTransparency; 0 draws without blending.
  int FTransparency = 0;
  std::unique_ptr<TBackImage> FPicture;
  // Created by the constructor.
  std::unique_ptr<TColorLineTool> FStartLine;
  std::unique_ptr<TColorLineTool> FEndLine;
};

} // namespace plotiva
