/*
 * Keeps one selected chart element and lets the mouse pick it, move it or resize the chart. The
 * selection is FPart from the chart's click test, plus a series and an annotation held by
 * references that clear it when their object is freed, plus the back wall for the plotting area.
 * The Set methods and a left press fill it through ResetSelection and then Announce, which
 * repaints and fires OnSelected. After each paint, ChartStageEvent draws square handles around the
 * selection. A press on a draggable shape starts a drag, a press near the chart's bottom-right
 * corner can resize the chart, and a release fires OnDragged or OnResized.
 */
#include "tools/SelectorTool.h"

#include "engine/Legend.h"
#include "engine/Titles.h"
#include "engine/Walls.h"
#include "tools/ToolAxis.h"

#include <cstdlib>

namespace plotiva {

const TClassInfo& TSelectorTool::StaticClassInfo() {
  using T = TSelectorTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TSelectorTool", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Boolean("AllowDrag", &T::AllowDrag, &T::SetAllowDrag, true)
          .Boolean("AllowResizeChart", &T::AllowResizeChart, &T::SetAllowResizeChart, false)
          .Integer("Cursor", &T::Cursor, &T::SetCursor, crHandPoint)
          .Identifiers(CursorIdents)
          .Integer("HandleSize", &T::HandleSize, &T::SetHandleSize, 3)
          .Event("OnDragged", &T::OnDragged)
          .Event("OnDragging", &T::OnDragging)
          .Event("OnResized", &T::OnResized)
          .Event("OnResizing", &T::OnResizing)
          .Event("OnSelected", &T::OnSelected)
          .Build();
  return Info;
}

TSelectorTool::TSelectorTool(TComponent* AOwner) : TKelCustomTool(AOwner) {
  // A freed series or annotation takes the selection with it.
  FSeries.OnCleared = [this] { ClearSelection(); };
  FAnnotation.OnCleared = [this] { ClearSelection(); };
}

TSelectorTool::~TSelectorTool() {
  // The listener is removed only while the chart it was added to is still the parent.
  if (FListening && FListening == ParentChart()) FListening->RemoveListener(this);
}

QString TSelectorTool::Description() const {
  return MsgText(TMsg::ToolSelector);
}
QString TSelectorTool::LongDescription() const {
  return MsgText(TMsg::ToolSelectorLong);
}

void TSelectorTool::SetHandleSize(int Value) {
  SetIfChanged(FHandleSize, Value, [this] { Repaint(); });
}

TCustomChart* TSelectorTool::Chart() const {
  return dynamic_cast<TCustomChart*>(ParentChart());
}

void TSelectorTool::SetParentChart(TCustomAxisPanel* Value) {
  // The tool stops listening to the old chart before the parent changes and listens to the new one
  // afterward, so it hears from one chart at a time.
  if (FListening && FListening == ParentChart()) FListening->RemoveListener(this);
  FListening = nullptr;
  TKelCustomTool::SetParentChart(Value);
  if (Value) {
    Value->AddListener(this);
    FListening = Value;
  }
}

void TSelectorTool::HandleEvent(TKelEvent& Event) {
  const auto* Series = dynamic_cast<TKelSeriesEvent*>(&Event);
  // Only the removal of the selected series clears the selection; other events are ignored.
  if (Series && Series->Event == TChartSeriesEvent::seRemove && Series->Series &&
      Series->Series == FPart.ASeries)
    ClearSelection();
}

TChartAxis* TSelectorTool::LiveAxis() const {
  const TCustomAxisPanel* C = ParentChart();
  if (!FPart.AAxis || !C) return nullptr;
  // The stored axis is used only while the chart still lists it, so a removed axis reads as no
  // selection.
  for (const auto& Slot : C->Axes())
    if (Slot.get() == FPart.AAxis) return FPart.AAxis;
  return nullptr;
}

TKelCustomShape* TSelectorTool::DraggingShape() const {
  // An annotation's own shape comes first; otherwise only the legend and the four titles give a
  // shape.
  if (TAnnotationTool* A = FAnnotation.Get()) return &A->Shape();
  TCustomChart* C = Chart();
  if (!C) return nullptr;
  using enum TChartClickedPartStyle;
  switch (FPart.Part) {
  case cpLegend:
    return &C->Legend();
  case cpTitle:
    return &C->Title();
  case cpSubTitle:
    return &C->SubTitle();
  case cpFoot:
    return &C->Foot();
  case cpSubFoot:
    return &C->SubFoot();
  default:
    return nullptr;
  }
}

TChartTitle* TSelectorTool::SelectedTitle() const {
  // A selected annotation has a shape but is never a title.
  if (FAnnotation) return nullptr;
  return dynamic_cast<TChartTitle*>(DraggingShape());
}

TPersistent* TSelectorTool::Selection() const {
  if (TAnnotationTool* A = FAnnotation.Get()) return A;
  using enum TChartClickedPartStyle;
  switch (FPart.Part) {
  // No part selected stands for the whole chart.
  case cpNone:
    return ParentChart();
  case cpAxis:
    return LiveAxis();
  case cpSeries:
    return FSeries.Get();
  case cpChartRect:
    return FWall;
  case cpSeriesMarks:
    return FSeries ? &FSeries->Marks() : nullptr;
  case cpAxisTitle:
    return LiveAxis() ? &LiveAxis()->Title() : nullptr;
  // A series pointer gives no selected object.
  case cpSeriesPointer:
    return nullptr;
  default:
    return DraggingShape();
  }
}

void TSelectorTool::ResetSelection() {
  FPart = TChartClickedPart{};
  FSeries = nullptr;
  FAnnotation = nullptr;
  FWall = nullptr;
}

void TSelectorTool::Announce() {
  Repaint();
  if (OnSelected) OnSelected(*this);
}

void TSelectorTool::ClearSelection() {
  // The state is checked before the reset so that OnSelected fires only when something was
  // selected; clearing an empty selection stays silent.
  const bool Any = FPart.Part != TChartClickedPartStyle::cpNone || FAnnotation || FWall;
  ResetSelection();
  StopDragging();
  if (Any) Announce();
}

void TSelectorTool::StopDragging() {
  FDragging = FMoved = FResizing = FResized = false;
}

void TSelectorTool::SetSeries(TChartSeries* Value) {
  ResetSelection();
  if (Value) {
    FPart.Part = TChartClickedPartStyle::cpSeries;
    FPart.ASeries = Value;
    FSeries = Value;
    // A series on another chart moves the tool to that chart, and the listener moves with it.
    if (Value->ParentChart() && Value->ParentChart() != ParentChart())
      SetParentChart(Value->ParentChart());
  }
  Announce();
}

void TSelectorTool::SetPart(const TChartClickedPart& Value) {
  ResetSelection();
  FPart = Value;
  FSeries = Value.ASeries;
  TCustomChart* C = Chart();
  // The plotting area is represented by the back wall, which needs the parent to be a
  // TCustomChart.
  if (C && Value.Part == TChartClickedPartStyle::cpChartRect) FWall = &C->BackWall();
  Announce();
}

void TSelectorTool::SetAnnotation(TAnnotationTool* Value) {
  ResetSelection();
  FAnnotation = Value;
  Announce();
}

void TSelectorTool::SetWall(TCustomChartWall* Value) {
  ResetSelection();
  TCustomChart* C = Chart();
  // Any other wall leaves no selection, but the change is still announced.
  if (C && Value == &C->BackWall()) {
    FPart.Part = TChartClickedPartStyle::cpChartRect;
    FWall = Value;
  }
  Announce();
}

// ---- handles ------------------------------------------------------------------------------

void TSelectorTool::DrawHandle(TCanvas3D& C, int X, int Y) {
  // A square twice HandleSize wide, centred on the point. Example: HandleSize 3 at (50,40) draws
  // from (47,37) to (53,43).
  C.Rectangle(X - FHandleSize, Y - FHandleSize, X + FHandleSize, Y + FHandleSize);
}

void TSelectorTool::DrawCorners(TCanvas3D& C, const TRect& R, int Z) {
  // A rectangle with no width gets no handles, which is why a vertical axis is widened to one
  // pixel before it reaches here.
  if (R.Right - R.Left <= 0) return;
  for (const TPoint P : {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Left, R.Bottom},
                         TPoint{R.Right, R.Bottom}}) {
    // Nonzero depths are projected through the 3D canvas, so handles can sit on the back plane.
    const TPoint Q = Z == 0 ? P : C.Calculate3DPosition(P.X, P.Y, Z);
    DrawHandle(C, Q.X, Q.Y);
  }
}

// Every step-th point (or mark) between the first and last visible ones.
void TSelectorTool::DrawSampled(TCanvas3D& C, TChartSeries& S, bool Marks) {
  if (S.Count() == 0) return;
  // An index of -1 means no limit: the first point, or the series' last point.
  const int First = S.FirstValueIndex() == -1 ? 0 : S.FirstValueIndex();
  const int Last = S.LastValueIndex() == -1 ? S.Count() - 1 : std::min(S.LastValueIndex(), S.Count() - 1);
  int N = S.LastValueIndex() - S.FirstValueIndex();
  if (N == 0) N = S.Count();
  // Example: 100 visible points give step 5, so handles go on points 0, 5, 10 and so on.
  const int Step = N <= 20 ? 1 : N / 20;
  for (int i = std::max(0, First); i <= Last; i += Step) {
    if (Marks) {
      const TSeriesMarkPosition* P = S.Marks().Positions().Position(i);
      // Marks without a stored position are skipped.
      if (P) DrawCorners(C, P->Bounds(), S.Marks().ZPosition);
      continue;
    }
    int X = 0, Y = 0;
    S.GetPointPosition(i, X, Y);
    const TPoint Q = C.Calculate3DPosition(X, Y, S.MiddleZ);
    DrawHandle(C, Q.X, Q.Y);
  }
}

TRect TSelectorTool::ShapeRect(TKelCustomShape& Shape) const {
  return Shape.ShapeBounds;
}

void TSelectorTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomChart* Ch = Chart();
  // Handles are drawn only after a paint, never when printing, and only while DrawHandles is set.
  if (Stage != TChartToolEvent::tsAfterDraw || !Ch || Ch->Printing() || !DrawHandles) return;
  TCanvas3D& C = Ch->Canvas();
  C.AssignVisiblePenColor(Pen(), Pen().Color());
  C.AssignBrush(Brush(), Brush().Color(), Ch->BackColor());
  if (TAnnotationTool* A = FAnnotation.Get()) {
    DrawCorners(C, A->Bounds(), 0);
    return;
  }
  if (TKelCustomShape* Shape = DraggingShape()) {
    // A hidden legend keeps its selection but gets no handles.
    if (FPart.Part != TChartClickedPartStyle::cpLegend || Ch->Legend().Visible())
      DrawCorners(C, ShapeRect(*Shape), 0);
    return;
  }
  using enum TChartClickedPartStyle;
  switch (FPart.Part) {
  case cpNone: {
    TRect R = Ch->GetRectangle();
    // The whole chart's handles are pulled in by HandleSize so that they stay inside the chart.
    R = MakeRect(R.Left + FHandleSize, R.Top + FHandleSize, R.Right - FHandleSize,
                 R.Bottom - FHandleSize);
    DrawCorners(C, R, 0);
    break;
  }
  case cpAxis:
    if (TChartAxis* A = LiveAxis()) {
      // The axis ends may be stored in either order, so they are sorted into Lo and Hi.
      const int Lo = std::min(A->IStartPos, A->IEndPos), Hi = std::max(A->IStartPos, A->IEndPos);
      const TRect R = A->Horizontal() ? MakeRect(Lo, A->PosAxis, Hi, A->PosAxis)
                                      : MakeRect(A->PosAxis, Lo, A->PosAxis, Hi);
      // In a 3D view, an axis on the other side lies on the back plane.
      const int Z = Ch->View3D() && A->OtherSide() ? Ch->Width3D() : 0;
      // A vertical axis is a rectangle without width: its ends still get handles.
      DrawCorners(C, A->Horizontal() ? R : MakeRect(R.Left, R.Top, R.Left + 1, R.Bottom), Z);
    }
    break;
  case cpSeries:
    if (TChartSeries* S = FSeries.Get()) DrawSampled(C, *S, false);
    break;
  case cpSeriesMarks:
    if (TChartSeries* S = FSeries.Get()) DrawSampled(C, *S, true);
    break;
  case cpChartRect:
    // The plotting area gets its handles on the back plane, at the chart's 3D width.
    DrawCorners(C, Ch->ChartRect, Ch->Width3D());
    break;
  case cpAxisTitle:
    if (TChartAxis* A = LiveAxis(); A && A->ExistingTitle())
      DrawCorners(C, A->ExistingTitle()->ShapeBounds, 0);
    break;
  default:
    break;
  }
}

// ---- mouse --------------------------------------------------------------------------------

void TSelectorTool::MoveShape(int Left, int Top) {
  if (TAnnotationTool* A = FAnnotation.Get()) {
    A->SetLeft(Left);
    A->SetTop(Top);
    return;
  }
  // Only shapes with a settable position can move; other shapes stay selected but do not move.
  if (auto* Shape = dynamic_cast<TKelCustomShapePosition*>(DraggingShape())) {
    Shape->SetLeft(Left);
    Shape->SetTop(Top);
  }
}

void TSelectorTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                               int X, int Y) {
  TCustomChart* Ch = Chart();
  if (!Ch) return;
  switch (Action) {
  case TToolMouseAction::tmDown: {
    // Double clicks and other buttons leave the selection as it is.
    if ((Shift & ssDouble) != 0 || Button != TMouseButton::mbLeft) return;
    const TRect Client = Ch->GetRectangle();
    // Within 8 pixels of the chart's bottom-right corner, a press resizes instead of selecting,
    // and the current selection is kept.
    if (FAllowResizeChart && std::abs(X - Client.Right) <= 8 && std::abs(Y - Client.Bottom) <= 8) {
      FResizing = true;
      Ch->SetCancelMouse(true);
      return;
    }
    ResetSelection();
    StopDragging();
    // The first annotation that is clicked; each is checked to be still there.
    for (TKelCustomTool* Tool : std::vector<TKelCustomTool*>(Ch->Tools().Items())) {
      if (Ch->Tools().IndexOf(Tool) < 0 || !Tool->Active()) continue;
      if (auto* A = dynamic_cast<TAnnotationTool*>(Tool); A && A->Clicked(X, Y)) {
        FAnnotation = A;
        break;
      }
    }
    if (!FAnnotation) {
      // With no annotation hit, the chart's click test fills the part.
      Ch->CalcClickedPart(TPoint{X, Y}, FPart);
      using enum TChartClickedPartStyle;
      // A press on the legend counts as a legend selection even where the click test found empty
      // space or the plotting area.
      if ((FPart.Part == cpNone || FPart.Part == cpChartRect) && Ch->Legend().Visible() &&
          PointInside(Ch->Legend().RectLegend(), X, Y))
        FPart = TChartClickedPart{cpLegend, -1, nullptr, nullptr};
      FSeries = FPart.ASeries;
      if (FPart.Part == cpChartRect) FWall = &Ch->BackWall();
    }
    // Announced before any drag starts, so OnSelected sees the new selection even when nothing can
    // be dragged.
    Announce();
    if (TKelCustomShape* Shape = DraggingShape(); Shape && FAllowDrag) {
      FDragging = true;
      // The offset from the pointer to the shape's top-left keeps the shape from jumping on the
      // first move.
      FOffset = TPoint{Shape->ShapeBounds.Left - X, Shape->ShapeBounds.Top - Y};
      Ch->SetCancelMouse(true);
    }
    break;
  }
  case TToolMouseAction::tmMove:
    if (FDragging) {
      TKelCustomShape* Shape = DraggingShape();
      if (!Shape) break;
      const TRect R = Shape->ShapeBounds;
      int Left = R.Left, Top = R.Top;
      // The first two pixels of a drag do not move the shape.
      const int NewLeft = X + FOffset.X, NewTop = Y + FOffset.Y;
      // Once either direction has moved past the dead zone, FMoved lets every later change
      // through. Example: with the shape at Left 100, a new Left of 102 is held back but 103 moves
      // it.
      if (NewLeft != R.Left && (FMoved || std::abs(NewLeft - R.Left) > 2)) Left = NewLeft;
      if (NewTop != R.Top && (FMoved || std::abs(NewTop - R.Top) > 2)) Top = NewTop;
      if (Left != R.Left || Top != R.Top) {
        FMoved = true;
        MoveShape(Left, Top);
      }
      Ch->SetCancelMouse(true);
      if (OnDragging) OnDragging(*this);
    } else if (FResizing) {
      // SetBounds gets the pointer position, raised to at least MinimumChartSize each way.
      // Example: X = 5 is passed as 20.
      Ch->SetBounds(std::max(X, MinimumChartSize), std::max(Y, MinimumChartSize));
      FResized = true;
      Ch->SetCancelMouse(true);
      if (OnResizing) OnResizing(*this);
    } else if (FCursor != crDefault) {
      bool Over = false;
      for (const TKelCustomTool* Tool : Ch->Tools())
        if (auto* A = dynamic_cast<const TAnnotationTool*>(Tool); A && A->Active() && A->Clicked(X, Y))
          Over = true;
      if (!Over) {
        TChartClickedPart Part;
        Ch->CalcClickedPart(TPoint{X, Y}, Part);
        using enum TChartClickedPartStyle;
        // For the cursor, the plotting area and empty space do not count as something to select.
        Over = Part.Part != cpNone && Part.Part != cpChartRect;
      }
      if (Over) {
        SetChartCursor(*Ch, FCursor);
        Ch->SetCancelMouse(true);
      }
    }
    break;
  case TToolMouseAction::tmUp: {
    // A press that never moved a shape or resized the chart fires neither event.
    if (FMoved && OnDragged) OnDragged(*this);
    if (FResized && OnResized) OnResized(*this);
    StopDragging();
    break;
  }
  }
}

} // namespace plotiva
