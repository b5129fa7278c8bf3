/*
 * Implements two axis tools: a line at one axis value that can be dragged with the left button,
 * and a band between two values whose edges are two internal line tools the band owns and drives.
 * A line is drawn in two parts, DrawBack before the series and DrawFront after the whole chart.
 * While dragging on a canvas with XOR support, it draws a not-XOR feedback line and erases and
 * redraws that on each move instead of repainting. The band draws its rectangle at the stage its
 * flags pick, then sets each active edge's value and has it draw. Its mouse handling gives the
 * edges first chance at each event, and an edge's finished drag is copied back into the band's
 * start or end value.
 */
#include "tools/ColorLineTool.h"

#include "canvas/Blend.h"
#include "core/Color.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

// Names listed in the order of the TColorLineStyle enumerators.
const TEnumInfo ColorLineStyleInfo{"TColorLineStyle",
                                   {"clCustom", "clMaximum", "clCenter", "clMinimum"}};

// ---- colour line --------------------------------------------------------------------------

const TClassInfo& TColorLineTool::StaticClassInfo() {
  using T = TColorLineTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TColorLineTool", &TKelCustomToolAxis::StaticClassInfo())
          .Creatable()
          .Boolean("AllowDrag", &T::AllowDrag, &T::SetAllowDrag, true)
          .Boolean("DragRepaint", &T::DragRepaint, &T::SetDragRepaint, false)
          .Boolean("Draw3D", &T::Draw3D, &T::SetDraw3D, true)
          .Boolean("DrawBehind", &T::DrawBehind, &T::SetDrawBehind, false)
          .Boolean("NoLimitDrag", &T::NoLimitDrag, &T::SetNoLimitDrag, false)
          .Enumeration("Style", &T::Style, &T::SetStyle, ColorLineStyleInfo,
                       TColorLineStyle::clCustom)
          .Float("Value", &T::Value, &T::SetValue)
          .Event("OnBeginDragLine", &T::OnBeginDragLine)
          .Event("OnDragLine", &T::OnDragLine)
          .Event("OnEndDragLine", &T::OnEndDragLine)
          .Build();
  return Info;
}

TColorLineTool::TColorLineTool(TComponent* AOwner) : TKelCustomToolAxis(AOwner) {}

QString TColorLineTool::Description() const {
  return MsgText(TMsg::ToolColorLine);
}
QString TColorLineTool::LongDescription() const {
  return MsgText(TMsg::ToolColorLineLong);
}

TChartAxis* TColorLineTool::LineAxis() const {
  return FBand ? FBand->Axis() : Axis();
}
TCustomAxisPanel* TColorLineTool::LineChart() const {
  return FBand ? FBand->ParentChart() : ParentChart();
}

void TColorLineTool::RepaintChart() {
  if (TCustomAxisPanel* Chart = LineChart()) Chart->Invalidate();
}

void TColorLineTool::SetDraw3D(bool Value) {
  SetIfChanged(FDraw3D, Value, [this] { RepaintChart(); });
}
void TColorLineTool::SetDrawBehind(bool Value) {
  SetIfChanged(FDrawBehind, Value, [this] { RepaintChart(); });
}
void TColorLineTool::SetStyle(TColorLineStyle Value) {
  SetIfChanged(FStyle, Value, [this] { RepaintChart(); });
}

bool TColorLineTool::FullRepaint() const {
  const TCustomAxisPanel* Chart = LineChart();
  // The whole chart is repainted on each move when DragRepaint is set, when there is no chart, or
  // when the canvas cannot draw XOR; otherwise drags use the feedback line.
  return FDragRepaint || !Chart || !Chart->Canvas().SupportsXORMode();
}

void TColorLineTool::SetValue(double Value) {
  // Returns early only when nothing would change: setting the same value still switches a
  // non-custom Style back to clCustom.
  if (FValue == Value && FStyle == TColorLineStyle::clCustom) return;
  FValue = Value;
  // During loading only the value is stored, so a Style loaded alongside it is kept.
  if (IsLoading()) return;
  // In XOR drag mode the feedback line already shows the move, so there is no repaint.
  if (FDragging && !FullRepaint()) return;
  FStyle = TColorLineStyle::clCustom;
  RepaintChart();
}

double TColorLineTool::CalcValue() const {
  const TChartAxis* A = LineAxis();
  switch (FStyle) {
  case TColorLineStyle::clMaximum:
    return A ? A->Maximum() : FValue;
  case TColorLineStyle::clCenter:
    // The midpoint of the axis range, e.g. Minimum 0 and Maximum 10 give 5; without an axis each
    // style falls back to the stored value.
    return A ? (A->Maximum() + A->Minimum()) * 0.5 : FValue;
  case TColorLineStyle::clMinimum:
    return A ? A->Minimum() : FValue;
  default:
    return FValue;
  }
}

double TColorLineTool::LimitValue(double Value) const {
  const TChartAxis* A = LineAxis();
  if (!A) return Value;
  // Axis values at the axis' two pixel ends; an inverted axis gives V0 > V1, hence the min/max.
  const double V0 = A->CalcPosPoint(A->IStartPos), V1 = A->CalcPosPoint(A->IEndPos);
  const double Lo = std::min(V0, V1), Hi = std::max(V0, V1);
  // A range that is not a number (no paint yet) limits nothing.
  if (!(Lo <= Hi)) return Value;
  // E.g. a shown range of 0..100 turns 120 into 100.
  return std::clamp(Value, Lo, Hi);
}

int TColorLineTool::LinePosition() const {
  const TChartAxis* A = LineAxis();
  // Without an axis the line sits at pixel 0.
  return A ? A->CalcPosValue(CalcValue()) : 0;
}

bool TColorLineTool::Clicked(int X, int Y) const {
  const TChartAxis* A = LineAxis();
  const TCustomAxisPanel* Chart = LineChart();
  if (!A || !Chart) return false;
  const TRect& R = Chart->ChartRect;
  const int P = LinePosition();
  // A hit is within 2 pixels either side of the line (distance < 3) and inside the chart rectangle
  // across it; e.g. a line at X 100 takes clicks at X 98..102.
  if (A->Horizontal()) return std::abs(X - P) < 3 && Y >= R.Top && Y <= R.Bottom;
  return std::abs(Y - P) < 3 && X >= R.Left && X <= R.Right;
}

void TColorLineTool::PrepareCanvas(TCanvas3D& C) {
  C.AssignVisiblePenColor(Pen(), Pen().Color());
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
}

// The depth line and, behind the series, the line on the back wall.
void TColorLineTool::DrawBack(TCanvas3D& C) {
  // Requires LineAxis and LineChart to be non-null, as ChartStageEvent checks before calling.
  const TChartAxis& A = *LineAxis();
  const TCustomAxisPanel& Chart = *LineChart();
  const TRect& R = Chart.ChartRect;
  const int P = LinePosition(), Depth = Chart.Width3D();
  PrepareCanvas(C);
  // The depth line runs along Z from the front (0) to the back (Width3D) at the axis' own
  // position.
  if (FDraw3D && Chart.View3D()) {
    if (A.Horizontal())
      C.ZLine3D(P, A.PosAxis, 0, Depth);
    else
      C.ZLine3D(A.PosAxis, P, 0, Depth);
  }
  // The back-wall line is drawn when drawing behind, and in 3D also as the far end of the depth
  // line.
  if (FDrawBehind || FDraw3D) {
    if (A.Horizontal())
      C.VertLine3D(P, R.Top, R.Bottom, Depth);
    else
      C.HorizLine3D(R.Left, R.Right, P, Depth);
  }
}

// Same preconditions as DrawBack; the caller sets up the pen, either through PrepareCanvas or as
// the not-XOR pen. The depth line is drawn again here, over the series, and the front line at Z 0
// only when the line is not drawn behind.
void TColorLineTool::DrawFront(TCanvas3D& C) {
  const TChartAxis& A = *LineAxis();
  const TCustomAxisPanel& Chart = *LineChart();
  const TRect& R = Chart.ChartRect;
  const int P = LinePosition();
  if (FDraw3D && Chart.View3D()) {
    if (A.Horizontal())
      C.ZLine3D(P, A.PosAxis, 0, Chart.Width3D());
    else
      C.ZLine3D(A.PosAxis, P, 0, Chart.Width3D());
  }
  if (!FDrawBehind) {
    if (A.Horizontal())
      C.VertLine3D(P, R.Top, R.Bottom, 0);
    else
      C.HorizLine3D(R.Left, R.Right, P, 0);
  }
}

void TColorLineTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = LineChart();
  if (!Chart || !LineAxis()) return;
  // Clamped before each drawing, once the axes know their spans.
  const bool Drawing =
      Stage == TChartToolEvent::tsBeforeDrawSeries || Stage == TChartToolEvent::tsAfterDraw;
  // Only draggable, limited lines are pulled back into range; a non-draggable line keeps a value
  // outside the axis.
  if (Drawing && FAllowDrag && !FNoLimitDrag) FValue = LimitValue(FValue);
  TCanvas3D& C = Chart->Canvas();
  if (Stage == TChartToolEvent::tsBeforeDrawSeries) {
    // In 2D the back line lies where the not-XOR one is drawn during a drag.
    if (!(FDragging && !FullRepaint() && !Chart->View3D())) DrawBack(C);
  } else if (Stage == TChartToolEvent::tsAfterDraw) {
    // During an XOR drag the line left on screen after drawing is the feedback line, so the next
    // move's first DrawFeedback erases exactly that line.
    if (FDragging && !FullRepaint())
      DrawFeedbackLine(C);
    else {
      PrepareCanvas(C);
      DrawFront(C);
    }
  }
}

// Not-XOR: drawing it twice restores every pixel under it.
void TColorLineTool::DrawFeedbackLine(TCanvas3D& C) {
  C.AssignVisiblePenColor(Pen(), SolidRGB(Pen().Color(), clBlack));
  C.Pen().SetMode(TPenMode::pmNotXor);
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  DrawFront(C);
  // Copy mode is restored so later drawing on the shared canvas is not inverted.
  C.Pen().SetMode(TPenMode::pmCopy);
}

void TColorLineTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState, int X,
                                int Y) {
  TCustomAxisPanel* Chart = LineChart();
  TChartAxis* A = LineAxis();
  if (!FAllowDrag || !A || !Chart) return;
  switch (Action) {
  case TToolMouseAction::tmDown:
    if (Button != TMouseButton::mbLeft) break;
    // Each left press decides dragging anew, and the mouse event is claimed only when the press
    // hits the line, so other tools still see misses.
    FDragging = Clicked(X, Y);
    Chart->SetCancelMouse(FDragging);
    // The shown line becomes the not-XOR one that each move erases exactly.
    if (FDragging && !FullRepaint()) {
      Chart->Invalidate();
      Chart->Draw();
    }
    if (FDragging && OnBeginDragLine) OnBeginDragLine(*this);
    break;
  case TToolMouseAction::tmMove:
    if (FDragging) {
      // The pixel along the axis direction is turned back into an axis value.
      double NewValue = A->CalcPosPoint(A->Horizontal() ? X : Y);
      if (!FNoLimitDrag) NewValue = LimitValue(NewValue);
      if (FullRepaint()) {
        // SetValue stores the value, makes Style clCustom and invalidates the chart.
        SetValue(NewValue);
      } else if (NewValue != CalcValue()) {
        // Erase the old line, draw the new one.
        const auto Draw = [this](TCanvas3D& C) { DrawFeedbackLine(C); };
        Chart->DrawFeedback(Draw);
        // The value changes between the two feedback draws, so the first draw erases the old
        // position and the second draws the new one.
        FValue = NewValue;
        FStyle = TColorLineStyle::clCustom;
        Chart->DrawFeedback(Draw);
      }
      Chart->SetCancelMouse(true);
      if (OnDragLine) OnDragLine(*this);
    } else if (Clicked(X, Y)) {
      // Hovering over the line shows a split cursor for the axis direction and claims the event.
      SetChartCursor(*Chart, A->Horizontal() ? crHSplit : crVSplit);
      Chart->SetCancelMouse(true);
    } else {
      SetChartCursor(*Chart, crDefault);
    }
    break;
  case TToolMouseAction::tmUp:
    if (!FDragging) break;
    FDragging = false;
    // Replaces the feedback line with the normal one; with DragRepaint set, the moves have already
    // repainted.
    if (!FDragRepaint) RepaintChart();
    // The internal hook runs before the public event, so a band has updated its value and fired
    // OnResized before OnEndDragLine runs.
    if (OnEndDragInternal) OnEndDragInternal();
    if (OnEndDragLine) OnEndDragLine(*this);
    break;
  }
}

// ---- colour band --------------------------------------------------------------------------

const TClassInfo& TColorBandTool::StaticClassInfo() {
  using T = TColorBandTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TColorBandTool", &TKelCustomToolAxis::StaticClassInfo())
          .Creatable()
          .Color("Color", &T::Color, &T::SetColor, clWhite)
          .Integer("Cursor", &T::Cursor, &T::SetCursor, 0)
          .Identifiers(CursorIdents)
          .Boolean("DrawBehind", &T::DrawBehind, &T::SetDrawBehind, true)
          .Boolean("DrawBehindAxes", &T::DrawBehindAxes, &T::SetDrawBehindAxes, false)
          .Object<TChartPen>(
              "EndLinePen", [](T& Self) { return &Self.EndLinePen(); }, &T::SetEndLinePen)
          .Float("EndValue", &T::EndValue, &T::SetEndValue)
          .Object<TKelGradient>("Gradient", &T::Gradient, &T::SetGradient)
          .ExistsWhen([](const T& Self) { return Self.Brush().ExistingGradient(); })
          .Object<TBackImage>("Picture", &T::Picture, &T::SetPicture)
          .ExistsWhen(&T::ExistingPicture)
          .Boolean("ResizeEnd", &T::ResizeEnd, &T::SetResizeEnd, false)
          .Boolean("ResizeStart", &T::ResizeStart, &T::SetResizeStart, false)
          .Object<TChartPen>(
              "StartLinePen", [](T& Self) { return &Self.StartLinePen(); }, &T::SetStartLinePen)
          .Float("StartValue", &T::StartValue, &T::SetStartValue)
          .Integer("Transparency", &T::Transparency, &T::SetTransparency, 0)
          .Event("OnClick", &T::OnClick)
          .Event("OnResized", &T::OnResized)
          .Build();
  return Info;
}

// Both edges are created here, owned by the band and inactive until ResizeStart or ResizeEnd
// switch them on.
TColorBandTool::TColorBandTool(TComponent* AOwner)
    : TKelCustomToolAxis(AOwner), FStartLine(std::make_unique<TColorLineTool>()),
      FEndLine(std::make_unique<TColorLineTool>()) {
  for (TColorLineTool* Line : {FStartLine.get(), FEndLine.get()}) {
    Line->FBand = this;
    Line->SetActive(false);
    // With DragRepaint set, every edge move repaints the chart, so DrawBand, which reads the edge
    // values while they are dragged, follows the drag.
    Line->SetDragRepaint(true);
    // Marked internal and not stored on their own; the band stores their pens through StartLinePen
    // and EndLinePen.
    Line->IInternalUse = true;
    Line->DontSerialize = true;
    // The lambda captures this and Line and lives inside the line, which the band owns.
    Line->OnEndDragInternal = [this, Line] { LineEndedDrag(*Line); };
  }
}

TColorBandTool::~TColorBandTool() = default;

QString TColorBandTool::Description() const {
  return MsgText(TMsg::ToolColorBand);
}
QString TColorBandTool::LongDescription() const {
  return MsgText(TMsg::ToolColorBandLong);
}

TBackImage* TColorBandTool::Picture() {
  // The picture's change callback repaints the band's chart.
  if (!FPicture) FPicture = std::make_unique<TBackImage>([this](TPicture&) { Repaint(); });
  return FPicture.get();
}

void TColorBandTool::SetColor(TColor Value) {
  SetIfChanged(FColor, Value, [this] { Repaint(); });
}
void TColorBandTool::SetDrawBehind(bool Value) {
  SetIfChanged(FDrawBehind, Value, [this] { Repaint(); });
}
void TColorBandTool::SetDrawBehindAxes(bool Value) {
  SetIfChanged(FDrawBehindAxes, Value, [this] { Repaint(); });
}
void TColorBandTool::SetEndValue(double Value) {
  SetIfChanged(FEndValue, Value, [this] { Repaint(); });
}
void TColorBandTool::SetStartValue(double Value) {
  SetIfChanged(FStartValue, Value, [this] { Repaint(); });
}
void TColorBandTool::SetTransparency(int Value) {
  // Transparency is held in 0..100; e.g. 150 is stored as 100 and -5 as 0.
  SetIfChanged(FTransparency, std::clamp(Value, 0, 100), [this] { Repaint(); });
}

void TColorBandTool::LineEndedDrag(TColorLineTool& Line) {
  // Going through the setters repaints the chart when the value changed.
  if (&Line == FStartLine.get())
    SetStartValue(Line.Value());
  else
    SetEndValue(Line.Value());
  if (OnResized) OnResized(*this);
}

TRect TColorBandTool::BoundsRect() const {
  const TChartAxis* A = Axis();
  const TCustomAxisPanel* Chart = ParentChart();
  if (!A || !Chart) return TRect{};
  TRect R = Chart->ChartRect;
  // Start and End values may come in either order.
  double Lo = std::min(FStartValue, FEndValue), Hi = std::max(FStartValue, FEndValue);
  const double AMin = A->Minimum(), AMax = A->Maximum();
  // A band wholly beyond the axis range gives an empty rectangle; e.g. values 20..30 on an axis
  // showing 0..10.
  if (Hi < AMin || Lo > AMax) return TRect{};
  Lo = std::max(Lo, AMin);
  Hi = std::min(Hi, AMax);
  const int P0 = A->CalcPosValue(Lo), P1 = A->CalcPosValue(Hi);
  const int SpanLo = std::min(A->IStartPos, A->IEndPos), SpanHi = std::max(A->IStartPos, A->IEndPos);
  // Keeps the band within the axis' pixel span, whichever direction the axis runs.
  const int From = std::clamp(std::min(P0, P1), SpanLo, SpanHi);
  const int To = std::clamp(std::max(P0, P1), SpanLo, SpanHi);
  // Only the side along the axis is narrowed; across it the band spans the whole chart rectangle.
  if (A->Horizontal()) {
    R.Left = From;
    R.Right = To;
  } else {
    R.Top = From;
    R.Bottom = To;
  }
  return R;
}

bool TColorBandTool::Clicked(int X, int Y) const {
  const TRect R = BoundsRect();
  // Bands with zero width or zero height take no clicks.
  return R.Right - R.Left >= 1 && R.Bottom - R.Top >= 1 && PointInside(R, X, Y);
}

void TColorBandTool::DrawBand() {
  TCustomAxisPanel& Chart = *ParentChart();
  // An edge being dragged moves the band with it.
  if (FStartLine->Dragging()) FStartValue = FStartLine->Value();
  if (FEndLine->Dragging()) FEndValue = FEndLine->Value();
  const TRect R = BoundsRect();
  if (R.Right - R.Left < 1 || R.Bottom - R.Top < 1) return;
  TCanvas3D& C = Chart.Canvas();
  // Drawn on the back wall when behind the series, otherwise at the front.
  const int Z = FDrawBehind ? Chart.Width3D() : 0;
  std::unique_ptr<TKelBlend> Blend;
  // Blending covers the band's projected 3D rectangle and ends after the fill, so only the band is
  // blended.
  if (FTransparency > 0) Blend = C.BeginBlending(C.CalcRect3D(R, Z), FTransparency);
  // A picture whose filtered image is not null replaces the colour fill.
  const QImage Image = FPicture ? FPicture->Filtered() : QImage();
  if (!Image.isNull()) {
    C.StretchDraw(R, Image, Z, TCanvas3DPlane::cpZ);
  } else {
    C.AssignBrush(Brush(), FColor, Chart.BackColor());
    C.AssignVisiblePenColor(Pen(), Pen().Color());
    C.RectangleWithZ(R, Z);
  }
  if (Blend) C.EndBlending(std::move(Blend));
  // The band's edges, at its values.
  for (TColorLineTool* Line : {FStartLine.get(), FEndLine.get()}) {
    if (!Line->Active()) continue;
    // Edge values are set to the band's before drawing, so an edge never shows a stale value.
    Line->FValue = Line == FStartLine.get() ? FStartValue : FEndValue;
    // The after-draw stage makes each edge draw its front line, or its feedback line while being
    // XOR-dragged.
    Line->ChartStageEvent(TChartToolEvent::tsAfterDraw);
  }
}

void TColorBandTool::ChartStageEvent(TChartToolEvent Stage) {
  if (!ParentChart() || !Axis()) return;
  using enum TChartToolEvent;
  // DrawBehindAxes takes precedence over DrawBehind: the band goes behind the axes, behind the
  // series, or over everything after the draw.
  const bool Now = FDrawBehindAxes ? Stage == tsBeforeDrawAxes
                   : FDrawBehind   ? Stage == tsBeforeDrawSeries
                                   : Stage == tsAfterDraw;
  if (Now) DrawBand();
}

void TColorBandTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                                int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Axis()) return;
  // The edges first: each may take the event. A handler may free the band.
  for (TColorLineTool* Line : {FStartLine.get(), FEndLine.get()}) {
    if (!Line->Active()) continue;
    Line->ChartMouse(Action, Button, Shift, X, Y);
    // Stopping as soon as an edge claims the event also means the band is not touched after such a
    // handler.
    if (Chart->CancelMouse()) return;
  }
  // A press inside the band goes to OnClick, and the band does not claim the event.
  if (Action == TToolMouseAction::tmDown && Clicked(X, Y) && OnClick)
    OnClick(*this, Button, Shift, X, Y);
  else if (Action == TToolMouseAction::tmMove && FCursor != 0 && Clicked(X, Y)) {
    SetChartCursor(*Chart, FCursor);
    Chart->SetCancelMouse(true);
  }
}

} // namespace plotiva
