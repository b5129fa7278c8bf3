/*
 * Keeps a collection of shapes, each with two ends in axis units, and draws and edits them over a
 * chart. Painting happens after the chart draws. Every line is converted to pixels through the
 * tool's axes, which are the series' axes or else the chart's bottom and left ones. It is drawn
 * with its own pen or the tool's, and the selected line gets square handles. A mouse press either
 * picks a line through Clicked and starts a whole-line or end drag, or it starts drawing a new
 * shape. Moves redraw a not-XOR outline from FFrom to FTo, and the release writes those pixel ends
 * back as axis values. Drag state lives in FDrawing, FHandle, FMoved, FLast, FFrom and FTo, and
 * means something only between a press and its release.
 */
#include "tools/DrawLineTool.h"

#include "core/Math.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"
#include "tools/ToolAxis.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

const TEnumInfo DrawLineStyleInfo{
    "TDrawLineStyle",
    {"dlLine", "dlHorizParallel", "dlVertParallel", "dlRectangle", "dlEllipse"}};

// ---- one line -----------------------------------------------------------------------------

const TClassInfo& TDrawLine::StaticClassInfo() {
  using T = TDrawLine;
  // The Pen part exists only while the line has a pen of its own; a line without one draws with
  // the tool's pen.
  static const TClassInfo Info =
      TClassBuilder<T>("TDrawLine", &TCollectionItem::StaticClassInfo())
          .Float("X0", &T::X0, &T::SetX0)
          .Float("Y0", &T::Y0, &T::SetY0)
          .Float("X1", &T::X1, &T::SetX1)
          .Float("Y1", &T::Y1, &T::SetY1)
          .Enumeration("Style", &T::Style, &T::SetStyle, DrawLineStyleInfo,
                       TDrawLineStyle::dlLine)
          .Object<TChartPen>("Pen", &T::Pen, &T::SetPen)
          .ExistsWhen(&T::ExistingPen, TMissingPart::Free)
          .Build();
  return Info;
}

TDrawLine::TDrawLine(TCollection* Collection) : TCollectionItem(Collection) {}

TDrawLine::~TDrawLine() {
  // Lets the tool drop its selection and drag handle if this line was the selected one, so
  // FSelected never points at a freed line.
  if (TDrawLineTool* Tool = Parent()) Tool->LineFreed(this);
}

TDrawLineTool* TDrawLine::Parent() const {
  // The collection may be some other TCollection, in which case the line has no tool and its
  // changes repaint nothing.
  const auto* Lines = dynamic_cast<const TDrawLines*>(Collection());
  return Lines ? Lines->Tool() : nullptr;
}

void TDrawLine::LineChanged() {
  if (TDrawLineTool* Tool = Parent()) Tool->Repaint();
}

void TDrawLine::SetX0(double Value) {
  // SetIfChanged runs the repaint only when the value differs.
  SetIfChanged(FX0, Value, [this] { LineChanged(); });
}
void TDrawLine::SetY0(double Value) {
  SetIfChanged(FY0, Value, [this] { LineChanged(); });
}
void TDrawLine::SetX1(double Value) {
  SetIfChanged(FX1, Value, [this] { LineChanged(); });
}
void TDrawLine::SetY1(double Value) {
  SetIfChanged(FY1, Value, [this] { LineChanged(); });
}
void TDrawLine::SetStyle(TDrawLineStyle Value) {
  SetIfChanged(FStyle, Value, [this] { LineChanged(); });
}

TChartPen* TDrawLine::Pen() {
  if (!FPen) {
    // The pen's change callback repaints the tool's chart; the pen starts as a copy of the tool's
    // pen when there is a tool.
    FPen = std::make_unique<TChartPen>([this](TGraphicsObject&) { LineChanged(); });
    if (TDrawLineTool* Tool = Parent()) FPen->Assign(Tool->Pen());
  }
  return FPen.get();
}

void TDrawLine::SetPen(TChartPen* Value) {
  // Null drops the line's own pen, so the line draws with the tool's pen again.
  if (!Value) {
    FPen.reset();
    LineChanged();
    return;
  }
  // A non-null pen is copied into the line's own pen, which is made on demand.
  Pen()->Assign(*Value);
}

// ---- the list -----------------------------------------------------------------------------

const TClassInfo& TDrawLines::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TDrawLines>("TDrawLines", &TCollection::StaticClassInfo()).Build();
  return Info;
}

TDrawLines::TDrawLines(TDrawLineTool* ATool)
    : TCollection(ATool, TDrawLine::StaticClassInfo(),
                  [](TCollection* C) { return std::make_unique<TDrawLine>(C); }),
      FTool(ATool) {}

TDrawLine* TDrawLines::AppendLine(double X0, double Y0, double X1, double Y1) {
  // Each setter repaints through LineChanged; no OnNewLine is fired here.
  auto* Line = static_cast<TDrawLine*>(Add());
  Line->SetX0(X0);
  Line->SetY0(Y0);
  Line->SetX1(X1);
  Line->SetY1(Y1);
  return Line;
}

TDrawLine* TDrawLines::AddLine(double X0, double Y0, double X1, double Y1) {
  TDrawLine* Line = AppendLine(X0, Y0, X1, Y1);
  // OnNewLine fires only after all four ends are set.
  if (FTool && FTool->OnNewLine) FTool->OnNewLine(*FTool);
  return Line;
}

// ---- the tool -----------------------------------------------------------------------------

const TClassInfo& TDrawLineTool::StaticClassInfo() {
  using T = TDrawLineTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TDrawLineTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Enumeration("Button", &T::Button, &T::SetButton, MouseButtonInfo, TMouseButton::mbLeft)
          .Integer("ClickTolerance", &T::ClickTolerance, &T::SetClickTolerance, 0)
          .Boolean("EnableDraw", &T::EnableDraw, &T::SetEnableDraw, true)
          .Boolean("EnableSelect", &T::EnableSelect, &T::SetEnableSelect, true)
          .Collection<TDrawLines>("Lines", [](T& Self) { return &Self.Lines(); })
          .Boolean("SelectNewLines", &T::SelectNewLines, &T::SetSelectNewLines, true)
          .Enumeration("Style", &T::Style, &T::SetStyle, DrawLineStyleInfo, TDrawLineStyle::dlLine)
          .Event("OnDraggedLine", &T::OnDraggedLine)
          .Event("OnDragLine", &T::OnDragLine)
          .Event("OnNewLine", &T::OnNewLine)
          .Event("OnSelect", &T::OnSelect)
          .Event("OnSelecting", &T::OnSelecting)
          .Build();
  return Info;
}

TDrawLineTool::TDrawLineTool(TComponent* AOwner)
    : TKelCustomToolSeries(AOwner), FLines(std::make_unique<TDrawLines>(this)) {
  // Any add, delete or change in the collection repaints the chart.
  FLines->OnChange = [this](TCollection&) { Repaint(); };
}

TDrawLineTool::~TDrawLineTool() {
  // FSelected is cleared and OnChange dropped before the lines go, so freeing each line neither
  // matches a selection nor calls Repaint.
  FSelected = nullptr;
  // The lines go first, while the tool they tell is still whole.
  FLines->OnChange = nullptr;
  FLines.reset();
}

QString TDrawLineTool::Description() const {
  return MsgText(TMsg::ToolDrawLine);
}
QString TDrawLineTool::LongDescription() const {
  return MsgText(TMsg::ToolDrawLineLong);
}

void TDrawLineTool::LineFreed(TDrawLine* Line) {
  // Called from a line's destructor; any other line leaves the selection alone.
  if (FSelected == Line) {
    FSelected = nullptr;
    FHandle = TDrawLineHandle::chNone;
  }
}

// Uses the series' axes when a Series is set, else the chart's bottom and left axes; null without
// a chart.
TChartAxis* TDrawLineTool::HorizAxis() const {
  if (Series()) return Series()->GetHorizAxis();
  return ParentChart() ? ParentChart()->BottomAxis() : nullptr;
}

TChartAxis* TDrawLineTool::VertAxis() const {
  if (Series()) return Series()->GetVertAxis();
  return ParentChart() ? ParentChart()->LeftAxis() : nullptr;
}

TPoint TDrawLineTool::AxisPoint(double X, double Y) const {
  const TChartAxis* H = HorizAxis();
  const TChartAxis* V = VertAxis();
  // Without both axes the point is (0, 0).
  if (!H || !V) return TPoint{};
  return TPoint{H->CalcXPosValue(X), V->CalcYPosValue(Y)};
}

void TDrawLineTool::ScreenPoint(const TPoint& P, double& X, double& Y) const {
  const TChartAxis* H = HorizAxis();
  const TChartAxis* V = VertAxis();
  if (!H || !V) return;
  X = H->CalcPosPoint(P.X);
  Y = V->CalcPosPoint(P.Y);
}

void TDrawLineTool::SetSelected(TDrawLine* Value) {
  FSelected = Value;
  Repaint();
}

void TDrawLineTool::DeleteSelected() {
  TDrawLine* Line = FSelected;
  FDrawing = false;
  FHandle = TDrawLineHandle::chNone;
  // Deleting the line runs its destructor, whose LineFreed also clears FSelected and FHandle.
  if (Line) FLines->Delete(Line->Index());
  FSelected = nullptr;
  Repaint();
}

bool TDrawLineTool::HandleHit(const TPoint& P, int X, int Y) const {
  // A hit lies within 3 pixels of the end on both axes, a 7 by 7 pixel square.
  return std::abs(X - P.X) <= 3 && std::abs(Y - P.Y) <= 3;
}

namespace {
double SegmentDistance(double X, double Y, const TPoint& A, const TPoint& B) {
  const double DX = B.X - A.X, DY = B.Y - A.Y;
  const double Length2 = DX * DX + DY * DY;
  // T is the projection of the point onto AB as a fraction of its length, and a zero-length
  // segment measures to A. Example: A (0, 0), B (10, 0) and point (15, 4) give T 1.5, clamped to
  // 1, so the distance is to (10, 0): sqrt(25 + 16), about 6.4.
  double T = Length2 > 0 ? ((X - A.X) * DX + (Y - A.Y) * DY) / Length2 : 0;
  T = std::clamp(T, 0.0, 1.0);
  const double PX = A.X + T * DX - X, PY = A.Y + T * DY - Y;
  return std::sqrt(PX * PX + PY * PY);
}
} // namespace

bool TDrawLineTool::BodyHit(const TDrawLine& Line, int X, int Y) const {
  const TPoint P0 = AxisPoint(Line.X0(), Line.Y0()), P1 = AxisPoint(Line.X1(), Line.Y1());
  const auto Near = [&](const TPoint& A, const TPoint& B) {
    // The distance is rounded before the compare, so with the default tolerance 0 a point less
    // than half a pixel off still hits.
    return KelRound(SegmentDistance(X, Y, A, B)) <= FClickTolerance;
  };
  switch (Line.Style()) {
  case TDrawLineStyle::dlLine:
    return Near(P0, P1);
  case TDrawLineStyle::dlHorizParallel:
    // Two horizontal segments across the X span, one at each end's Y.
    return Near(P0, TPoint{P1.X, P0.Y}) || Near(TPoint{P0.X, P1.Y}, P1);
  case TDrawLineStyle::dlVertParallel:
    // Two vertical segments across the Y span, one at each end's X.
    return Near(P0, TPoint{P0.X, P1.Y}) || Near(TPoint{P1.X, P0.Y}, P1);
  // Rectangles and ellipses hit anywhere inside their bounding box, not just on the outline.
  case TDrawLineStyle::dlRectangle:
  case TDrawLineStyle::dlEllipse:
    // Whichever corner the line was drawn from.
    return X >= std::min(P0.X, P1.X) && X <= std::max(P0.X, P1.X) && Y >= std::min(P0.Y, P1.Y) &&
           Y <= std::max(P0.Y, P1.Y);
  }
  return false;
}

TDrawLine* TDrawLineTool::Clicked(int X, int Y) const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !HorizAxis() || !VertAxis()) return nullptr;
  // The point on the front plane.
  if (Chart->View3D()) Chart->Canvas().Calculate2DPosition(X, Y, 0);
  // The selected line first, then all in order.
  std::vector<TDrawLine*> Order;
  if (FSelected) Order.push_back(FSelected);
  for (int i = 0; i < FLines->Count(); ++i)
    Order.push_back(FLines->Line(i));
  // All bodies are tested before any handle, so a body under the mouse wins over a nearby end of
  // another line.
  for (TDrawLine* Line : Order)
    if (BodyHit(*Line, X, Y)) return Line;
  for (TDrawLine* Line : Order)
    if (HandleHit(AxisPoint(Line->X0(), Line->Y0()), X, Y)) return Line;
  for (TDrawLine* Line : Order)
    if (HandleHit(AxisPoint(Line->X1(), Line->Y1()), X, Y)) return Line;
  return nullptr;
}

void TDrawLineTool::PreparePen(TCanvas3D& C, const TChartPen& Pen) {
  const TCustomAxisPanel& Chart = *ParentChart();
  // In not-XOR mode a second draw of the same shape restores the pixels; the colour is picked
  // against the chart's back colour so the shape shows.
  if (C.SupportsXORMode()) {
    C.AssignVisiblePenColor(Pen, NotXorColor(Pen.Color(), Chart.BackColor()));
    C.Pen().SetMode(TPenMode::pmNotXor);
  } else {
    C.AssignVisiblePenColor(Pen, Pen.Color());
  }
  // A clear brush keeps rectangles and ellipses unfilled.
  C.Brush().SetStyle(TBrushStyle::bsClear);
}

void TDrawLineTool::DrawShape(TCanvas3D& C, TDrawLineStyle Style, const TPoint& A,
                              const TPoint& B) {
  switch (Style) {
  case TDrawLineStyle::dlLine:
    C.LineWithZ(A.X, A.Y, B.X, B.Y, 0);
    break;
  case TDrawLineStyle::dlHorizParallel:
    C.LineWithZ(A.X, A.Y, B.X, A.Y, 0);
    C.LineWithZ(A.X, B.Y, B.X, B.Y, 0);
    break;
  case TDrawLineStyle::dlVertParallel:
    C.LineWithZ(A.X, A.Y, A.X, B.Y, 0);
    C.LineWithZ(B.X, A.Y, B.X, B.Y, 0);
    break;
  case TDrawLineStyle::dlRectangle:
    C.RectangleWithZ(MakeRect(A.X, A.Y, B.X, B.Y), 0);
    break;
  case TDrawLineStyle::dlEllipse:
    C.EllipseWithZ(A.X, A.Y, B.X, B.Y, 0);
    break;
  }
}

void TDrawLineTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  TChartAxis* H = HorizAxis();
  TChartAxis* V = VertAxis();
  // Draws only after the chart has drawn, and only with a chart and both axes.
  if (Stage != TChartToolEvent::tsAfterDraw || !Chart || !H || !V) return;
  TCanvas3D& C = Chart->Canvas();
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  const bool Clip = Chart->CanClip();
  if (Clip) {
    // With a Series the clip is the rectangle spanned by its axes, else the chart rectangle,
    // through the chart's depth.
    const TRect R = Series() ? AxesRect(*H, *V) : Chart->ChartRect;
    C.ClipCube(R, 0, Chart->Width3D());
  }
  for (int i = 0; i < FLines->Count(); ++i) {
    TDrawLine& Line = *FLines->Line(i);
    // Lines without a pen of their own use the tool's pen.
    PreparePen(C, Line.ExistingPen() ? *Line.ExistingPen() : Pen());
    DrawShape(C, Line.Style(), AxisPoint(Line.X0(), Line.Y0()), AxisPoint(Line.X1(), Line.Y1()));
  }
  // Back to copy mode so later drawing by the chart is not XORed.
  C.Pen().SetMode(TPenMode::pmCopy);
  // Handles show only when no drag is under way, since the drag's feedback is drawn in XOR over a
  // picture without them.
  if (FSelected && FHandle == TDrawLineHandle::chNone) {
    C.Pen().SetStyle(TPenStyle::psClear);
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    // The handle colour switches away from black when the chart colour resolves to black, so the
    // handles stay visible.
    C.Brush().SetColor(SolidRGB(Chart->Color(), clWhite) == clBlack ? TColor(0xC0C0C0) : clBlack);
    for (const TPoint P : {AxisPoint(FSelected->X0(), FSelected->Y0()),
                           AxisPoint(FSelected->X1(), FSelected->Y1())})
      C.Rectangle(P.X - 3, P.Y - 3, P.X + 3, P.Y + 3);
  }
  // A shape still being drawn is painted from FFrom to FTo in the tool's style.
  if (FDrawing) {
    PreparePen(C, Pen());
    DrawShape(C, FStyle, FFrom, FTo);
    C.Pen().SetMode(TPenMode::pmCopy);
  }
  if (Clip) C.UnClipRectangle();
}

// The line takes the dragged ends: the start with chStart, the end with chEnd, both
// with chSeries.
void TDrawLineTool::TakeEnds(TDrawLine& Line) const {
  double X = 0, Y = 0;
  // FFrom and FTo are pixels; ScreenPoint turns them back into axis values.
  if (FHandle != TDrawLineHandle::chEnd) {
    ScreenPoint(FFrom, X, Y);
    Line.SetX0(X);
    Line.SetY0(Y);
  }
  if (FHandle != TDrawLineHandle::chStart) {
    ScreenPoint(FTo, X, Y);
    Line.SetX1(X);
    Line.SetY1(Y);
  }
}

// The line being drawn or dragged, in not-XOR: drawn twice it is gone.
void TDrawLineTool::DrawFeedback() {
  TCustomAxisPanel* Chart = ParentChart();
  // Without XOR support the feedback cannot be erased by redrawing, so the whole chart repaints
  // instead.
  if (!Chart->Canvas().SupportsXORMode()) {
    Repaint();
    return;
  }
  // A drag of a selected line uses that line's own pen and style; drawing a new shape uses the
  // tool's pen and style.
  const TChartPen& LinePen = !FDrawing && FSelected && FSelected->ExistingPen()
                                 ? *FSelected->ExistingPen()
                                 : Pen();
  const TDrawLineStyle Style = FDrawing || !FSelected ? FStyle : FSelected->Style();
  Chart->DrawFeedback([&](TCanvas3D& C) {
    PreparePen(C, LinePen);
    DrawShape(C, Style, FFrom, FTo);
    C.Pen().SetMode(TPenMode::pmCopy);
  });
}

void TDrawLineTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState, int X,
                               int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !HorizAxis() || !VertAxis()) return;
  switch (Action) {
  case TToolMouseAction::tmDown: {
    if (Button != FButton) return;
    // With selection off, every press falls through to drawing.
    TDrawLine* Line = FEnableSelect ? Clicked(X, Y) : nullptr;
    FMoved = false;
    if (Line) {
      FFrom = AxisPoint(Line->X0(), Line->Y0());
      FTo = AxisPoint(Line->X1(), Line->Y1());
      FLast = TPoint{X, Y};
      FHandle = TDrawLineHandle::chSeries;
      // Ends can be grabbed only on the line already selected; the first press on another line
      // drags it whole.
      if (Line == FSelected) {
        if (HandleHit(FFrom, X, Y))
          FHandle = TDrawLineHandle::chStart;
        else if (HandleHit(FTo, X, Y))
          FHandle = TDrawLineHandle::chEnd;
      } else {
        bool Allow = true;
        // OnSelecting can veto; a vetoed line is neither selected nor dragged.
        if (OnSelecting) OnSelecting(*this, *Line, Allow);
        if (Allow) {
          FSelected = Line;
          if (OnSelect) OnSelect(*this);
        } else {
          FHandle = TDrawLineHandle::chNone;
        }
      }
      // The picture the drag starts from: lines without handles.
      Chart->Invalidate();
      Chart->Draw();
      Chart->SetCancelMouse(true);
    } else {
      // A press on empty space drops the selection even when drawing is off.
      if (FSelected) {
        FSelected = nullptr;
        Repaint();
      }
      if (FEnableDraw) {
        FDrawing = true;
        // Both ends start at the press, so the first feedback is a single point.
        FFrom = FTo = TPoint{X, Y};
        DrawFeedback();
        Chart->SetCancelMouse(true);
      }
    }
    break;
  }
  case TToolMouseAction::tmMove:
    if (FDrawing || FHandle != TDrawLineHandle::chNone) {
      // This first call erases the old outline; the second one below draws the new one.
      DrawFeedback();
      const TPoint Delta{X - FLast.X, Y - FLast.Y};
      if (FDrawing)
        FTo = TPoint{X, Y};
      else if (FHandle == TDrawLineHandle::chStart)
        FFrom = TPoint{X, Y};
      else if (FHandle == TDrawLineHandle::chEnd)
        FTo = TPoint{X, Y};
      else {
        // A whole-line drag shifts both ends by the mouse's step since the last move.
        FFrom = TPoint{FFrom.X + Delta.X, FFrom.Y + Delta.Y};
        FTo = TPoint{FTo.X + Delta.X, FTo.Y + Delta.Y};
      }
      FLast = TPoint{X, Y};
      // The ends that move follow, quietly: the feedback shows the line meanwhile.
      if (!FDrawing && FSelected) {
        TAutoRepaintOff Quiet(*Chart);
        TakeEnds(*FSelected);
      }
      DrawFeedback();
      Chart->SetCancelMouse(true);
      FMoved = true;
      if (OnDragLine) OnDragLine(*this);
    } else if (FEnableSelect) {
      // Hovering over an end of the selected line shows a cross and over any line a hand;
      // elsewhere the cancel-mouse flag is cleared.
      const bool OnHandle = FSelected && (HandleHit(AxisPoint(FSelected->X0(), FSelected->Y0()), X, Y) ||
                                          HandleHit(AxisPoint(FSelected->X1(), FSelected->Y1()), X, Y));
      if (OnHandle || Clicked(X, Y)) {
        SetChartCursor(*Chart, OnHandle ? crCross : crHandPoint);
        Chart->SetCancelMouse(true);
      } else {
        Chart->SetCancelMouse(false);
      }
    }
    break;
  case TToolMouseAction::tmUp:
    // A release of another button changes nothing.
    if (Button != FButton) return;
    if (FHandle != TDrawLineHandle::chNone) {
      // A click without a move leaves the values as they were, unrounded.
      if (FSelected && FMoved) TakeEnds(*FSelected);
      FHandle = TDrawLineHandle::chNone;
      Repaint();
      if (FMoved && OnDraggedLine) OnDraggedLine(*this);
    } else if (FDrawing) {
      FDrawing = false;
      // A press and release on the same pixel adds no line.
      if (FFrom.X != FTo.X || FFrom.Y != FTo.Y) {
        double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        ScreenPoint(FFrom, X0, Y0);
        ScreenPoint(FTo, X1, Y1);
        // AppendLine rather than AddLine, so OnNewLine fires once, after the style and selection
        // are set.
        TDrawLine* Line = FLines->AppendLine(X0, Y0, X1, Y1);
        Line->SetStyle(FStyle);
        if (FSelectNewLines) FSelected = Line;
        Repaint();
        if (OnNewLine) OnNewLine(*this);
      } else {
        Repaint();
      }
    }
    FDrawing = false;
    break;
  }
}

} // namespace plotiva
