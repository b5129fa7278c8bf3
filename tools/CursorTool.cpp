/*
 * Implements a crosshair cursor tied to a series' axes. Its position is kept both as axis values
 * (FXValue, FYValue) and as a screen point FPos, which is recomputed from the values at each
 * after-draw stage. Mouse moves while dragging, or always with FollowMouse, turn the pixel into
 * values, optionally snap them to the nearest series point, recompute FPos and redraw. On
 * XOR-capable canvases the old cursor is erased by drawing it again and the new one is drawn;
 * otherwise the chart repaints. OnChange reports each move or value set, and OnSnapChange reports
 * when the snapped point index changes.
 */
#include "tools/CursorTool.h"

#include "canvas/CanvasScopes.h"
#include "core/Color.h"
#include "tools/ToolAxis.h"

#include <cmath>
#include <limits>

namespace plotiva {

const TEnumInfo CursorToolStyleInfo{
    "TCursorToolStyle",
    {"cssHorizontal", "cssVertical", "cssBoth", "cssScope", "cssScopeOnly"}};
const TEnumInfo ScopeCursorStyleInfo{
    "TScopeCursorStyle", {"scsRectangle", "scsCircle", "scsDiamond", "scsEmpty", "scsCamera"}};
const TEnumInfo SnapStyleInfo{"TSnapStyle", {"ssDefault", "ssHorizontal", "ssVertical"}};

const TClassInfo& TCursorTool::StaticClassInfo() {
  using T = TCursorTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TCursorTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Integer("ClickTolerance", &T::ClickTolerance, &T::SetClickTolerance, 3)
          .Boolean("FollowMouse", &T::FollowMouse, &T::SetFollowMouse, false)
          .Integer("HorizSize", &T::HorizSize, &T::SetHorizSize, 0)
          .Integer("VertSize", &T::VertSize, &T::SetVertSize, 0)
          .Integer("ScopeSize", &T::ScopeSize, &T::SetScopeSize, 4)
          .Enumeration("ScopeStyle", &T::ScopeStyle, &T::SetScopeStyle, ScopeCursorStyleInfo,
                       TScopeCursorStyle::scsRectangle)
          .Boolean("Snap", &T::Snap, &T::SetSnap, false)
          .Enumeration("SnapStyle", &T::SnapStyle, &T::SetSnapStyle, SnapStyleInfo,
                       TSnapStyle::ssDefault)
          .Enumeration("Style", &T::Style, &T::SetStyle, CursorToolStyleInfo,
                       TCursorToolStyle::cssBoth)
          .Boolean("UseSeriesZ", &T::UseSeriesZ, &T::SetUseSeriesZ, false)
          .Event("OnChange", &T::OnChange)
          .Event("OnSnapChange", &T::OnSnapChange)
          .Build();
  return Info;
}

TCursorTool::TCursorTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

QString TCursorTool::Description() const {
  return MsgText(TMsg::ToolCursor);
}
QString TCursorTool::LongDescription() const {
  return MsgText(TMsg::ToolCursorLong);
}

void TCursorTool::SetHorizSize(int Value) {
  SetIfChanged(FHorizSize, Value, [this] { Repaint(); });
}
void TCursorTool::SetVertSize(int Value) {
  SetIfChanged(FVertSize, Value, [this] { Repaint(); });
}
void TCursorTool::SetScopeSize(int Value) {
  SetIfChanged(FScopeSize, Value, [this] { Repaint(); });
}
void TCursorTool::SetScopeStyle(TScopeCursorStyle Value) {
  SetIfChanged(FScopeStyle, Value, [this] { Repaint(); });
}
void TCursorTool::SetUseSeriesZ(bool Value) {
  SetIfChanged(FUseSeriesZ, Value, [this] { Repaint(); });
}

void TCursorTool::SetStyle(TCursorToolStyle Value) {
  // Style changes always re-snap and repaint, since the snap distance depends on the style.
  FStyle = Value;
  SnapToPoint();
  Repaint();
}

void TCursorTool::SetSeries(TChartSeries* Value) {
  TKelCustomToolSeries::SetSeries(Value);
  // A new series drops the last snapped index; during loading, no snap or repaint is done.
  FSnapIndex = -1;
  if (!IsLoading()) {
    SnapToPoint();
    Repaint();
  }
}

void TCursorTool::SetXValue(double Value) {
  FXValue = Value;
  // Setting a value directly drops the snap index and reports index -1.
  FSnapIndex = -1;
  // Only a placed cursor (FPos.X not -1) has its screen point recomputed here.
  if (FPos.X != -1) CalcScreenPositions();
  DoChange(-1);
  Repaint();
}

void TCursorTool::SetYValue(double Value) {
  FYValue = Value;
  FSnapIndex = -1;
  if (FPos.X != -1) CalcScreenPositions();
  DoChange(-1);
  Repaint();
}

void TCursorTool::DoChange(int Index) {
  if (OnChange) OnChange(*this, FPos.X, FPos.Y, FXValue, FYValue, Series(), Index);
}

TRect TCursorTool::AxisRect() const {
  TRect R{};
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return R;
  const TChartAxis* H = GetHorizAxis();
  const TChartAxis* V = GetVertAxis();
  // The chart rectangle is used when UseChartRect is set or either axis is missing; OnGetAxisRect
  // may still change the result.
  if (UseChartRect || !H || !V) {
    R = Chart->ChartRect;
  } else {
    R = AxesRect(*H, *V);
  }
  if (OnGetAxisRect) OnGetAxisRect(const_cast<TCursorTool&>(*this), R);
  return R;
}

int TCursorTool::CursorZ() const {
  // With UseSeriesZ and a series, the cursor lies at the series' StartZ depth, otherwise at
  // CustomZ.
  return FUseSeriesZ && Series() ? Series()->StartZ : CustomZ;
}

void TCursorTool::CalcValuePositions(int X, int Y) {
  const TCustomAxisPanel* Chart = ParentChart();
  TChartAxis* H = GetHorizAxis();
  TChartAxis* V = GetVertAxis();
  if (!Chart || !H || !V) return;
  // With UseSeriesZ, X and Y are first passed through the canvas for the series' StartZ depth.
  if (FUseSeriesZ && Series()) Chart->Canvas().Calculate2DPosition(X, Y, Series()->StartZ);
  // Dragging only the vertical line keeps Y, and dragging only the horizontal line keeps X; ccNone
  // and ccBoth change both.
  if (FDragging != TCursorClicked::ccVertical) FYValue = V->CalcPosPoint(Y);
  if (FDragging != TCursorClicked::ccHorizontal) FXValue = H->CalcPosPoint(X);
}

void TCursorTool::CalcScreenPositions() {
  TChartAxis* H = GetHorizAxis();
  TChartAxis* V = GetVertAxis();
  if (!ParentChart() || !H || !V) return;
  if (FPos.X == -1 && FPos.Y == -1) {
    // FPos at (-1, -1) counts as not yet placed: it goes to (0, 0) when following the mouse,
    // otherwise to the centre of the axes' pixel spans, e.g. spans 40..440 and 20..320 give (240,
    // 170).
    if (FFollowMouse)
      FPos = TPoint{0, 0};
    else
      FPos = TPoint{(H->IStartPos + H->IEndPos) / 2, (V->IStartPos + V->IEndPos) / 2};
    // Dragging is cleared for the conversion so both values are taken from the point, then
    // restored.
    const TCursorClicked Saved = FDragging;
    FDragging = TCursorClicked::ccNone;
    CalcValuePositions(FPos.X, FPos.Y);
    FDragging = Saved;
    const int Index = SnapToPoint();
    DoChange(Index);
  }
  // Every call ends by deriving the screen point from the values.
  FPos = TPoint{H->CalcPosValue(FXValue), V->CalcPosValue(FYValue)};
}

int TCursorTool::SnapToPoint() {
  TChartSeries* S = Series();
  if (!FSnap || !S || S->Count() == 0) return -1;
  // Only the visible index range is searched, clamped into the series; e.g. FirstValueIndex -1 on
  // 10 points becomes 0.
  const int First = std::clamp(S->FirstValueIndex(), 0, S->Count() - 1);
  const int Last = std::clamp(S->LastValueIndex(), 0, S->Count() - 1);
  // Horizontal cursors snap by Y distance and vertical ones by X distance; all others use
  // Euclidean distance in value units. A SnapStyle other than ssDefault overrides this choice.
  const bool ByY = FSnapStyle == TSnapStyle::ssHorizontal ||
                   (FSnapStyle == TSnapStyle::ssDefault && FStyle == TCursorToolStyle::cssHorizontal);
  const bool ByX = FSnapStyle == TSnapStyle::ssVertical ||
                   (FSnapStyle == TSnapStyle::ssDefault && FStyle == TCursorToolStyle::cssVertical);
  int Best = -1;
  double BestDiff = std::numeric_limits<double>::infinity();
  for (int i = First; i <= Last; ++i) {
    const double DX = S->XValue(i) - FXValue, DY = S->YValue(i) - FYValue;
    const double Diff = ByY ? std::abs(DY) : ByX ? std::abs(DX) : std::sqrt(DX * DX + DY * DY);
    // Strict less-than keeps the first of equally near points.
    if (Diff < BestDiff) {
      BestDiff = Diff;
      Best = i;
    }
  }
  // Stays -1 only if every distance is NaN.
  if (Best == -1) return -1;
  // Only the coordinates that the style's lines use are moved onto the point.
  if (FStyle == TCursorToolStyle::cssHorizontal)
    FYValue = S->YValue(Best);
  else if (FStyle == TCursorToolStyle::cssVertical)
    FXValue = S->XValue(Best);
  else {
    FXValue = S->XValue(Best);
    FYValue = S->YValue(Best);
  }
  return Best;
}

TCursorClicked TCursorTool::Clicked(int X, int Y) const {
  using enum TCursorClicked;
  TRect R = AxisRect();
  // A nonzero HorizSize or VertSize shrinks the hit area to that many pixels around the cursor,
  // matching the drawn line lengths.
  if (FHorizSize != 0) {
    R.Left = std::max(R.Left, FPos.X - FHorizSize);
    R.Right = std::min(R.Right, FPos.X + FHorizSize);
  }
  if (FVertSize != 0) {
    R.Top = std::max(R.Top, FPos.Y - FVertSize);
    R.Bottom = std::min(R.Bottom, FPos.Y + FVertSize);
  }
  if (!PointInside(R, X, Y)) return ccNone;
  const bool NearX = std::abs(X - FPos.X) <= FClickTolerance;
  const bool NearY = std::abs(Y - FPos.Y) <= FClickTolerance;
  using S = TCursorToolStyle;
  // Near both lines in a crossing style counts as grabbing both; cssScopeOnly can only be grabbed
  // this way.
  if ((FStyle == S::cssBoth || FStyle == S::cssScope || FStyle == S::cssScopeOnly) && NearX && NearY)
    return ccBoth;
  // The horizontal line is grabbed by closeness in Y, the vertical one by closeness in X.
  if (FStyle != S::cssVertical && FStyle != S::cssScopeOnly && NearY) return ccHorizontal;
  if (FStyle != S::cssHorizontal && FStyle != S::cssScopeOnly && NearX) return ccVertical;
  return ccNone;
}

void TCursorTool::ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !GetHorizAxis() || !GetVertAxis()) return;
  switch (Action) {
  case TToolMouseAction::tmDown:
    // FollowMouse cursors are never grabbed; they move on every mouse move instead.
    if (!FFollowMouse) {
      FDragging = Clicked(X, Y);
      if (FDragging != TCursorClicked::ccNone) Chart->SetCancelMouse(true);
    }
    break;
  case TToolMouseAction::tmUp:
    FDragging = TCursorClicked::ccNone;
    break;
  case TToolMouseAction::tmMove:
    if (FDragging != TCursorClicked::ccNone || FFollowMouse) {
      // Moves outside the axis rectangle are ignored, leaving the cursor at its last place.
      if (!PointInside(AxisRect(), X, Y)) break;
      const bool Xor = Chart->Canvas().SupportsXORMode();
      // Erases the previous XOR cursor by drawing it again; skipped unless FPos is positive in
      // both coordinates, as nothing was drawn otherwise.
      if (Xor && FPos.X > 0 && FPos.Y > 0) Chart->DrawFeedback([this](TCanvas3D& C) { DrawCursor(C); });
      CalcValuePositions(X, Y);
      const int Index = SnapToPoint();
      CalcScreenPositions();
      if (Xor)
        Chart->DrawFeedback([this](TCanvas3D& C) { DrawCursor(C); });
      else
        Repaint();
      DoChange(Index);
      // OnSnapChange fires only when the snapped index differs from the last one, with -1 counted
      // as an index.
      if (Index != FSnapIndex && OnSnapChange)
        OnSnapChange(*this, FPos.X, FPos.Y, FXValue, FYValue, Series(), Index);
      FSnapIndex = Index;
    } else {
      // Hovering over a line shows a split cursor across it, or a move cursor where both lines
      // cross; off the lines the event is left unclaimed.
      switch (Clicked(X, Y)) {
      case TCursorClicked::ccHorizontal:
        SetChartCursor(*Chart, crVSplit);
        break;
      case TCursorClicked::ccVertical:
        SetChartCursor(*Chart, crHSplit);
        break;
      case TCursorClicked::ccBoth:
        SetChartCursor(*Chart, crSizeAll);
        break;
      case TCursorClicked::ccNone:
        return;
      }
      Chart->SetCancelMouse(true);
    }
    break;
  }
}

void TCursorTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  if (Stage != TChartToolEvent::tsAfterDraw || !Chart || !GetHorizAxis() || !GetVertAxis()) return;
  CalcScreenPositions();
  // Uses the same positive-position test as the erase in ChartMouse, so each drawn cursor can
  // later be erased.
  if (FPos.X > 0 && FPos.Y > 0) DrawCursor(Chart->Canvas());
}

// Drawn in XOR, so that drawing it again at the same place erases it.
void TCursorTool::DrawCursor(TCanvas3D& C) {
  const TCustomAxisPanel& Chart = *ParentChart();
  const TRect R = AxisRect();
  const int X = FPos.X, Y = FPos.Y, Z = CursorZ();
  // Monochrome charts use a fixed grey, and the XOR colour is derived against the background.
  const TColor Color = Chart.Monochrome() ? TColor(0xC0C0C0) : Pen().Color();
  C.AssignVisiblePenColor(Pen(), XorColor(Color, Chart.BackColor()));
  C.Pen().SetMode(TPenMode::pmXor);
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  using S = TCursorToolStyle;
  // Line ends are shortened to HorizSize or VertSize pixels on each side, never past the axis
  // rectangle.
  const int Left = FHorizSize != 0 ? std::max(R.Left, X - FHorizSize) : R.Left;
  const int Right = FHorizSize != 0 ? std::min(R.Right, X + FHorizSize) : R.Right;
  const int Top = FVertSize != 0 ? std::max(R.Top, Y - FVertSize) : R.Top;
  const int Bottom = FVertSize != 0 ? std::min(R.Bottom, Y + FVertSize) : R.Bottom;
  if (FStyle == S::cssScope || FStyle == S::cssScopeOnly) {
    const int Sz = FScopeSize;
    switch (FScopeStyle) {
    case TScopeCursorStyle::scsRectangle:
      C.RectangleWithZ(MakeRect(X - Sz, Y - Sz, X + Sz, Y + Sz), Z);
      break;
    case TScopeCursorStyle::scsCircle:
      C.EllipseWithZ(X - Sz, Y - Sz, X + Sz, Y + Sz, Z);
      break;
    case TScopeCursorStyle::scsDiamond: {
      C.MoveTo3D(X, Y - Sz, Z);
      C.LineTo3D(X + Sz, Y, Z);
      C.LineTo3D(X, Y + Sz, Z);
      C.LineTo3D(X - Sz, Y, Z);
      C.LineTo3D(X, Y - Sz, Z);
      break;
    }
    case TScopeCursorStyle::scsCamera:
      // The camera frame encloses the line lengths plus the scope size, with a small cross inside.
      C.RectangleWithZ(MakeRect(X - FHorizSize - Sz, Y - FVertSize - Sz, X + FHorizSize + Sz,
                                Y + FVertSize + Sz),
                       Z);
      C.HorizLine3D(X - Sz, X + Sz, Y, Z);
      C.VertLine3D(X, Y - Sz, Y + Sz, Z);
      break;
    case TScopeCursorStyle::scsEmpty:
      break;
    }
    if (FStyle == S::cssScope) {
      // Four segments from the scope outwards.
      const int HLeft = FHorizSize != 0 ? X - Sz - FHorizSize : R.Left;
      const int HRight = FHorizSize != 0 ? X + Sz + FHorizSize : R.Right;
      const int VTop = FVertSize != 0 ? Y - Sz - FVertSize : R.Top;
      const int VBottom = FVertSize != 0 ? Y + Sz + FVertSize : R.Bottom;
      C.HorizLine3D(HLeft, X - Sz, Y, Z);
      C.HorizLine3D(X + Sz, HRight, Y, Z);
      C.VertLine3D(X, VTop, Y - Sz, Z);
      C.VertLine3D(X, Y + Sz, VBottom, Z);
    }
  } else {
    if (FStyle != S::cssVertical) C.HorizLine3D(Left, Right, Y, Z);
    if (FStyle != S::cssHorizontal) C.VertLine3D(X, Top, Bottom, Z);
  }
  // Copy mode is restored so later drawing is not XORed.
  C.Pen().SetMode(TPenMode::pmCopy);
}

} // namespace plotiva
