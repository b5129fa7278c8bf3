// The chart's mouse, wheel and key handling: clicked parts and their events,
// rubber-band zoom with its history, panning and the wheel scroll.
#include "engine/Chart.h"

#include "core/Math.h"

#include <cmath>
#include <cstdlib>

namespace plotiva {

namespace {

// True while the component is in the design state.
bool Designing(const TComponent& C) {
  return (C.ComponentState() & csDesigning) != 0;
}

// Every key in Keys must be held, and others may be as well. For example, Keys {Shift} matches
// Shift {Shift, Ctrl}, and an empty Keys always matches.
bool HasKeys(TShiftState Shift, TShiftState Keys) {
  return (Shift & Keys) == Keys;
}

// A range an axis can show: finite, ordered, and above zero on a logarithmic axis.
bool UsableRange(const TChartAxis& Axis, double AMin, double AMax) {
  // A range whose minimum equals its maximum passes; on a logarithmic axis, 0..10 fails.
  return std::isfinite(AMin) && std::isfinite(AMax) && AMin <= AMax &&
         (!Axis.Logarithmic() || AMin > 0);
}

bool Inside(const TRect& R, int X, int Y) {
  // All four edges count as inside.
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

} // namespace

// ---- clicked part -------------------------------------------------------------------------

void TCustomChart::CalcClickedPart(const TPoint& Pos, TChartClickedPart& Part) {
  // With OnlyClickable false, every active series is tested whatever click events it has.
  FindClickedPart(Pos, false, Part);
}

void TCustomChart::FindClickedPart(const TPoint& Pos, bool OnlyClickable, TChartClickedPart& Part) {
  using enum TChartClickedPartStyle;
  // The reset makes a miss report cpNone with PointIndex -1 and no series or axis.
  Part = TChartClickedPart{};
  // A legend placed freely may lie over the series: it is asked first.
  const auto LegendAt = [&](bool FreelyPlaced) {
    TChartLegend& L = *FLegend;
    // Called twice: freely placed legends before the series, docked legends after the axes.
    if (!L.Visible() || L.CustomPosition() != FreelyPlaced) return false;
    const int Item = L.Clicked(Pos);
    if (Item == -1) return false;
    Part = {cpLegend, Item, nullptr, nullptr};
    return true;
  };
  if (LegendAt(true)) return;
  // With OnlyClickable, a series is only tested when OnClickSeries is assigned or the series has
  // click events of its own.
  const bool SeriesClickable = !OnlyClickable || bool(OnClickSeries);
  // The last series is tested first, as it is drawn on top.
  for (int i = SeriesCount() - 1; i >= 0; --i) {
    TChartSeries& S = *Series(i);
    if (!S.Active() || (!SeriesClickable && !S.HasClickEvents())) continue;
    const int Index = S.Clicked(Pos);
    // A series missed by its points may still be hit through its visible marks; otherwise the next
    // series is tried.
    if (Index == -1) {
      if (S.Marks().Visible()) {
        const int Mark = S.Marks().Clicked(Pos);
        if (Mark != -1) {
          Part = {cpSeriesMarks, Mark, &S, nullptr};
          return;
        }
      }
      continue;
    }
    Part = {cpSeries, Index, &S, nullptr};
    // A pointer hit replaces cpSeries with the first pointer index, in point order, that contains
    // the position.
    for (int p = 0; p < S.Count(); ++p)
      if (S.PointerHit(p, Pos.X, Pos.Y)) {
        Part = {cpSeriesPointer, p, &S, nullptr};
        break;
      }
    return;
  }
  // Each axis is tested in Axes() order, the axis itself before its title.
  for (const auto& Slot : Axes()) {
    TChartAxis* A = Slot.get();
    if (A->Clicked(Pos)) {
      Part = {cpAxis, -1, nullptr, A};
      return;
    }
    const TChartAxisTitle* T = A->ExistingTitle();
    if (T && T->ShouldDraw() && T->Clicked(Pos.X, Pos.Y)) {
      Part = {cpAxisTitle, -1, nullptr, A};
      return;
    }
  }
  if (LegendAt(false)) return;
  const std::pair<const TChartTitle*, TChartClickedPartStyle> Titles[] = {
      {FTitle.get(), cpTitle},
      {FSubTitle.get(), cpSubTitle},
      {FFoot.get(), cpFoot},
      {FSubFoot.get(), cpSubFoot}};
  // Titles are tried as main title, subtitle, foot, then subfoot; only Part is set, so PointIndex
  // stays -1.
  for (const auto& [Title, Style] : Titles)
    if (Title->Clicked(Pos)) {
      Part.Part = Style;
      return;
    }
  // The plotting area only counts when some series is active; otherwise the result stays cpNone.
  if (Inside(ChartRect, Pos.X, Pos.Y) && CountActiveSeries() > 0) Part.Part = cpChartRect;
}

// ---- mouse down ---------------------------------------------------------------------------

void TCustomChart::AfterMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press during a drag, or while CancelMouse is still set, is ignored; the flag is then cleared
  // so tools start unconsumed.
  if (CancelMouse() || Zoom().Active() || Panning().Active()) return;
  SetCancelMouse(false);
  // Tools see the press first; a tool that sets CancelMouse stops the chart's own handling.
  ToolsMouse(TToolMouseAction::tmDown, Button, Shift, X, Y);
  if (!CancelMouse()) {
    TChartClickedPart Part;
    FindClickedPart(TPoint{X, Y}, true, Part);
    // When no event consumed it, axes, series, titles and the plotting area start a zoom or pan.
    // Legends, marks, axis titles and empty space fire the background click instead.
    if (!ClickPart(Part, Button, Shift, X, Y)) {
      using enum TChartClickedPartStyle;
      switch (Part.Part) {
      case cpAxis:
      case cpSeries:
      case cpSeriesPointer:
      case cpTitle:
      case cpSubTitle:
      case cpFoot:
      case cpSubFoot:
      case cpChartRect:
        StartZoomOrPan(Button, Shift, X, Y);
        break;
      default:
        FireBackgroundClick(Button, Shift, X, Y);
        break;
      }
    }
  }
  // Cleared so the next mouse event starts unconsumed.
  SetCancelMouse(false);
}

bool TCustomChart::ClickPart(const TChartClickedPart& Part, TMouseButton Button, TShiftState Shift,
                             int X, int Y) {
  using enum TChartClickedPartStyle;
  // Each assigned event starts as consumed; its handler may clear CancelMouse.
  const auto Fire = [this](auto&& Event) {
    SetCancelMouse(true);
    Event();
    return CancelMouse();
  };
  switch (Part.Part) {
  case cpLegend: {
    // A toggled legend check box counts as handled, but an assigned OnClickLegend replaces that
    // result with its own.
    bool Handled = FLegend->ToggleCheckBox(Part.PointIndex);
    if (OnClickLegend) Handled = Fire([&] { OnClickLegend(*this, Button, Shift, X, Y); });
    return Handled;
  }
  case cpAxis:
    return OnClickAxis && Fire([&] { OnClickAxis(*this, *Part.AAxis, Button, Shift, X, Y); });
  case cpSeries:
  case cpSeriesPointer: {
    // The series' own click events count as handled only if they set CancelMouse; an assigned
    // OnClickSeries then replaces that result.
    SetCancelMouse(false);
    Part.ASeries->FireClick(Part.PointIndex, Button, Shift, X, Y);
    bool Handled = CancelMouse();
    if (OnClickSeries)
      Handled =
          Fire([&] { OnClickSeries(*this, *Part.ASeries, Part.PointIndex, Button, Shift, X, Y); });
    return Handled;
  }
  case cpTitle:
  case cpSubTitle:
  case cpFoot:
  case cpSubFoot: {
    // Maps the clicked style back to its title object.
    TChartTitle& T = Part.Part == cpTitle      ? *FTitle
                     : Part.Part == cpSubTitle ? *FSubTitle
                     : Part.Part == cpFoot     ? *FFoot
                                               : *FSubFoot;
    return OnClickTitle && Fire([&] { OnClickTitle(*this, T, Button, Shift, X, Y); });
  }
  case cpChartRect:
    return FireBackgroundClick(Button, Shift, X, Y);
  default:
    return false;
  }
}

bool TCustomChart::FireBackgroundClick(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!OnClickBackground) return false;
  SetCancelMouse(true);
  OnClickBackground(*this, Button, Shift, X, Y);
  return CancelMouse();
}

bool TCustomChart::StartZoomOrPan(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Zoom and pan are possible when no series is active, or when at least one active series allows
  // zoom and scroll.
  bool CanScroll = CountActiveSeries() == 0;
  for (int i = 0; i < SeriesCount() && !CanScroll; ++i)
    CanScroll = Series(i)->Active() && Series(i)->CanZoomScroll();
  if (!CanScroll) return false;
  TKelZoom& Z = Zoom();
  bool Started = false;
  // Zoom wins over panning. A vertical-only zoom starts at ChartRect's left and ends at its right,
  // so the band spans the full width; a horizontal-only zoom spans the full height.
  if (Z.Allow() && Button == Z.MouseButton() && HasKeys(Shift, Z.KeyShift())) {
    if (Z.Direction() == TKelZoomDirection::tzdVertical) X = ChartRect.Left;
    if (Z.Direction() == TKelZoomDirection::tzdHorizontal) Y = ChartRect.Top;
    Z.Activate(X, Y);
    if (Z.Direction() == TKelZoomDirection::tzdVertical) Z.X1 = ChartRect.Right;
    if (Z.Direction() == TKelZoomDirection::tzdHorizontal) Z.Y1 = ChartRect.Bottom;
    // Captured so the band keeps following the pointer outside the window.
    if (Host()) Host()->CaptureMouse(true);
    RefreshZoomBand();
    Started = true;
  } else if (AllowPanning() != TPanningMode::pmNone && Button == ScrollMouseButton() &&
             HasKeys(Shift, PanKeyShift())) {
    // Zoom and pan on the same button: the zoom wins above.
    Panning().Activate(X, Y);
    // Capture is only taken for an unbounded pan; a bounded pan ends when the pointer leaves
    // ChartRect (see MovePan).
    if (!Panning().InsideBounds() && Host()) Host()->CaptureMouse(true);
    Started = true;
  }
  if (Started && Host()) Host()->SetCursor(OriginalCursor());
  return Started;
}

// ---- mouse move ---------------------------------------------------------------------------

void TCustomChart::AfterMouseMove(TShiftState Shift, int X, int Y) {
  if (Designing(*this)) return;
  ToolsMouse(TToolMouseAction::tmMove, TMouseButton::mbLeft, Shift, X, Y);
  if (CancelMouse()) return;
  if (Zoom().Active()) {
    MoveZoomBand(X, Y);
  } else if (Panning().Active()) {
    MovePan(X, Y);
  } else {
    // Every active series is asked, with no early exit, so each can update its own hover state;
    // the cursor is restored only when none hovers.
    bool Hover = false;
    for (int i = SeriesCount() - 1; i >= 0; --i)
      if (Series(i)->Active() && Series(i)->CheckMouseHover(X, Y)) Hover = true;
    if (!Hover && Host()) Host()->SetCursor(OriginalCursor());
  }
}

void TCustomChart::MoveZoomBand(int X, int Y) {
  TKelZoom& Z = Zoom();
  // The same pins as at the start keep a one-direction band spanning the plotting area.
  if (Z.Direction() == TKelZoomDirection::tzdVertical) X = ChartRect.Right;
  if (Z.Direction() == TKelZoomDirection::tzdHorizontal) Y = ChartRect.Bottom;
  if (X == Z.X1 && Y == Z.Y1) return;
  // A flat plotting area has no aspect ratio to keep: a plain band then.
  if (Z.KeepAspectRatio() && ChartWidth() != 0 && ChartHeight() != 0) {
    const double R = double(ChartWidth()) / double(ChartHeight());
    // The larger movement decides the band's size. With ChartWidth 400 and ChartHeight 200, R is
    // 2; from X0=Y0=0 to X=30, Y=50 (previous corner 0,0), X1 = round(50*2) = 100 and Y1 =
    // round(100/2) = 50.
    if (std::abs(Y - Z.Y1) > std::abs(X - Z.X1)) {
      Z.X1 = Z.X0 + KelRound((Y - Z.Y0) * R);
      Z.Y1 = Z.Y0 + KelRound((Z.X1 - Z.X0) / R);
    } else {
      Z.Y1 = Z.Y0 + KelRound((X - Z.X0) / R);
      Z.X1 = Z.X0 + KelRound((Z.Y1 - Z.Y0) * R);
    }
  } else {
    Z.X1 = X;
    Z.Y1 = Y;
  }
  RefreshZoomBand();
}

void TCustomChart::MovePan(int X, int Y) {
  TKelPanning& P = Panning();
  // A bounded pan stops as soon as the pointer leaves the plotting area.
  if (P.InsideBounds() && !Inside(ChartRect, X, Y)) {
    P.SetActive(false);
    return;
  }
  if (X == P.X1 && Y == P.Y1) return;
  // The first pan after a restore saves the ranges, so UndoZoom can return to them.
  if (RestoredAxisScales) {
    SaveAxisScales();
    RestoredAxisScales = false;
  }
  // Both directions use the previous position as From, so P.X1 and P.Y1 are updated only
  // afterwards.
  const bool Horizontal = PanDirection(true, P.X1, X);
  const bool Vertical = PanDirection(false, P.Y1, Y);
  P.X1 = X;
  P.Y1 = Y;
  // OnScroll and the repaint happen only when some direction moved.
  if (Horizontal || Vertical) {
    if (OnScroll) OnScroll(*this);
    Invalidate();
  }
}

bool TCustomChart::PanDirection(bool Horizontal, int From, int To) {
  const TPanningMode Mode = AllowPanning();
  const TPanningMode Own = Horizontal ? TPanningMode::pmHorizontal : TPanningMode::pmVertical;
  // False when the pointer did not move this way or the panning mode excludes this orientation.
  if (From == To || (Mode != Own && Mode != TPanningMode::pmBoth)) return false;
  for (const auto& Slot : Axes()) {
    TChartAxis* A = Slot.get();
    if (A->IsDepthAxis() || A->Horizontal() != Horizontal) continue;
    // Dragging so that pixel 100 (value 10) moves to pixel 150 (value 15) gives Delta -5, shifting
    // the range down by 5 so the data follows the pointer.
    const double Delta = A->CalcPosPoint(From) - A->CalcPosPoint(To);
    double AMin = (A->MinimumOffset() == 0 ? A->IMinimum : A->Minimum()) + Delta;
    double AMax = (A->MaximumOffset() == 0 ? A->IMaximum : A->Maximum()) + Delta;
    if (AllowScroll(*A, AMin, AMax)) A->SetMinMax(AMin, AMax);
  }
  // Reports true even when every axis refused the new range.
  return true;
}

bool TCustomChart::AllowScroll(TChartAxis& Axis, double& AMin, double& AMax) {
  bool Allowed = true;
  // The handler may change AMin and AMax and clear Allowed; whatever it leaves must still be a
  // usable range.
  if (OnAllowScroll) OnAllowScroll(Axis, AMin, AMax, Allowed);
  return Allowed && UsableRange(Axis, AMin, AMax);
}

// ---- mouse up -----------------------------------------------------------------------------

void TCustomChart::AfterMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the zoom's own button ends a zoom; any release ends a pan.
  const bool Zooming = Zoom().Active() && Button == Zoom().MouseButton();
  if (Zooming) EndZoom(X, Y);
  Panning().SetActive(false);
  // Released in the same cases that took the capture: a zoom, or a pan not limited to bounds.
  if ((Zooming || !Panning().InsideBounds()) && Host()) Host()->CaptureMouse(false);
  ToolsMouse(TToolMouseAction::tmUp, Button, Shift, X, Y);
}

void TCustomChart::EndZoom(int X, int Y) {
  TKelZoom& Z = Zoom();
  // The band is deactivated and erased before the axes change.
  Z.SetActive(false);
  RefreshZoomBand();
  const TKelZoomDirection D = Z.Direction();
  // Pinned coordinates of a one-direction zoom are kept as MoveZoomBand set them.
  if (D != TKelZoomDirection::tzdVertical) Z.X1 = X;
  if (D != TKelZoomDirection::tzdHorizontal) Z.Y1 = Y;
  const int Width = std::abs(Z.X1 - Z.X0), Height = std::abs(Z.Y1 - Z.Y0);
  // A band without extent in a zoomed direction never zooms, whatever MinimumPixels says.
  const bool WideEnough =
      D == TKelZoomDirection::tzdVertical || (Width > Z.MinimumPixels() && Width > 0);
  const bool HighEnough =
      D == TKelZoomDirection::tzdHorizontal || (Height > Z.MinimumPixels() && Height > 0);
  if (!WideEnough || !HighEnough) return;
  // Dragging right (down for a vertical zoom) zooms in; dragging the other way undoes instead,
  // unless UpLeftZooms is set.
  const bool Forward = D == TKelZoomDirection::tzdVertical ? Z.Y1 > Z.Y0 : Z.X1 > Z.X0;
  if (Z.UpLeftZooms() || Forward)
    ZoomToRectangle();
  else
    UndoZoom();
  Invalidate();
}

void TCustomChart::CancelMouseDrag() {
  if (Zoom().Active()) {
    Zoom().SetActive(false);
    RefreshZoomBand();
  }
  Panning().SetActive(false);
  // Released in every case, whether or not a drag was active.
  if (Host()) Host()->CaptureMouse(false);
}

void TCustomChart::RefreshZoomBand() {
  // Only requests a repaint; the band is drawn from the zoom's state.
  if (Host()) Host()->RequestRepaint();
}

// ---- zoom ---------------------------------------------------------------------------------

void TCustomChart::ZoomRect(const TRect& Rect) {
  TKelZoom& Z = Zoom();
  Z.X0 = Rect.Left;
  Z.Y0 = Rect.Top;
  Z.X1 = Rect.Right;
  Z.Y1 = Rect.Bottom;
  // The rectangle is used as given, with no minimum size check.
  ZoomToRectangle();
}

void TCustomChart::ZoomToRectangle() {
  TKelZoom& Z = Zoom();
  Z.Check();
  TChartSeries* ZoomSeries = nullptr;
  // The last active series that allows zoom and scroll supplies the conversion.
  for (int i = SeriesCount() - 1; i >= 0 && !ZoomSeries; --i)
    if (Series(i)->Active() && Series(i)->CanZoomScroll()) ZoomSeries = Series(i);
  TZoomValues V{};
  TChartAxis* const Standard[4] = {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()};
  for (int i = 0; i < 4; ++i) {
    const bool Horizontal = Standard[i]->Horizontal();
    // Vertical axes go from Y1 to Y0 because screen Y grows downward, so for a band drawn downward
    // the minimum comes from the lower pixel.
    const int From = Horizontal ? Z.X0 : Z.Y1, To = Horizontal ? Z.X1 : Z.Y0;
    // When that series has ZoomSeries set, pixels convert through the series' own scale rather
    // than the standard axis.
    if (ZoomSeries && ZoomSeries->ZoomSeries()) {
      V.Min[i] = Horizontal ? ZoomSeries->XScreenToValue(From) : ZoomSeries->YScreenToValue(From);
      V.Max[i] = Horizontal ? ZoomSeries->XScreenToValue(To) : ZoomSeries->YScreenToValue(To);
    } else {
      V.Min[i] = Standard[i]->CalcPosPoint(From);
      V.Max[i] = Standard[i]->CalcPosPoint(To);
    }
  }
  ApplyZoom(V);
  if (Z.History()) AddZoomSnapshot();
}

void TCustomChart::ZoomPercent(double PercentZoom) {
  // At 150 % both ends meet in the middle, beyond they cross.
  if (!std::isfinite(PercentZoom) || PercentZoom >= 150) return;
  const TKelZoomDirection D = Zoom().Direction();
  TZoomValues V{};
  TChartAxis* const Standard[4] = {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()};
  for (int i = 0; i < 4; ++i) {
    const TChartAxis& A = *Standard[i];
    const double Start = A.CalcPosPoint(A.Horizontal() ? A.IStartPos : A.IEndPos);
    const double End = A.CalcPosPoint(A.Horizontal() ? A.IEndPos : A.IStartPos);
    const bool Allowed = A.Horizontal() ? D != TKelZoomDirection::tzdVertical
                                        : D != TKelZoomDirection::tzdHorizontal;
    // Range 0..100 at 120 gives Delta 20 and a new range of 20..80; at 50, Delta is -50, giving
    // -50..150; at 150 both ends would meet at 50.
    const double Delta = Allowed ? (End - Start) * (PercentZoom - 100) * 0.01 : 0;
    V.Min[i] = Start + Delta;
    V.Max[i] = End - Delta;
  }
  ApplyZoom(V);
  Invalidate();
}

void TCustomChart::ApplyZoom(const TZoomValues& Values) {
  // The first zoom after a restore saves the ranges for UndoZoom.
  if (RestoredAxisScales) {
    SaveAxisScales();
    RestoredAxisScales = false;
  }
  TKelZoom& Z = Zoom();
  TChartAxis* const Standard[4] = {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()};
  const auto Allowed = [&Z](const TChartAxis& A) {
    return A.Horizontal() ? Z.Direction() != TKelZoomDirection::tzdVertical
                          : Z.Direction() != TKelZoomDirection::tzdHorizontal;
  };
  if (Z.Animated()) {
    // An animated zoom takes AnimatedSteps - 1 intermediate steps, capped; each moves both ends a
    // 1/AnimatedZoomDivisor share of the remaining distance and repaints at once.
    const int Steps = std::min(Z.AnimatedSteps() - 1, MaxAnimatedZoomSteps);
    for (int Step = 0; Step < Steps; ++Step) {
      for (int i = 0; i < 4; ++i) {
        TChartAxis& A = *Standard[i];
        if (!Allowed(A)) continue;
        SetZoomRange(A, A.Minimum() + (Values.Min[i] - A.Minimum()) / AnimatedZoomDivisor,
                     A.Maximum() - (A.Maximum() - Values.Max[i]) / AnimatedZoomDivisor);
      }
      if (Host()) Host()->RepaintNow();
    }
  }
  // The final step sets the exact target ranges on the axes the zoom direction allows.
  for (int i = 0; i < 4; ++i)
    if (Allowed(*Standard[i])) SetZoomRange(*Standard[i], Values.Min[i], Values.Max[i]);
  SetZoomed(true);
  if (OnZoom) OnZoom(*this);
}

void TCustomChart::SetZoomRange(TChartAxis& Axis, double AMin, double AMax) {
  // Ends given in reverse order are swapped; an unusable range leaves the axis unchanged.
  if (AMin > AMax) std::swap(AMin, AMax);
  if (UsableRange(Axis, AMin, AMax)) Axis.SetMinMax(AMin, AMax);
}

void TCustomChart::AddZoomSnapshot() {
  TZoomSnapshot Snapshot;
  TChartAxis* const Standard[4] = {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()};
  for (int i = 0; i < 4; ++i) {
    // Interleaved as minimum at 2*i and maximum at 2*i+1, in left, top, right, bottom order, the
    // same layout UndoZoom reads.
    Snapshot.AxesMinMax[size_t(2 * i)] = Standard[i]->Minimum();
    Snapshot.AxesMinMax[size_t(2 * i + 1)] = Standard[i]->Maximum();
  }
  // Custom axes are recorded too, although UndoZoom only restores the four standard axes.
  if (TChartCustomAxes* Custom = Axes().ExistingCustomAxes())
    for (int i = 0; i < Custom->Count(); ++i)
      Snapshot.CustomMinMax.push_back({Custom->Axis(i)->Minimum(), Custom->Axis(i)->Maximum()});
  Snapshot.CustomCount = int(Snapshot.CustomMinMax.size());
  Zoom().AxesHistory().Add(std::move(Snapshot));
}

void TCustomChart::UndoZoom() {
  TKelZoom& Z = Zoom();
  TZoomSnapshots* History = Z.History() ? &Z.AxesHistory() : nullptr;
  // Each snapshot is taken after its zoom, so the last entry is the current view and the one
  // before it is the view to return to.
  if (History && History->Count() > 1) {
    const TZoomSnapshot& Previous = History->Item(History->Count() - 2);
    TChartAxis* const Standard[4] = {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()};
    for (int i = 0; i < 4; ++i)
      SetZoomRange(*Standard[i], Previous.AxesMinMax[size_t(2 * i)],
                   Previous.AxesMinMax[size_t(2 * i + 1)]);
    History->DeleteLast();
  } else {
    // A single entry is the current view; it is dropped, then the ranges saved before the first
    // zoom come back.
    if (History && History->Count() == 1) History->DeleteLast();
    // Restores at most once per save.
    if (!RestoredAxisScales) {
      RestoreAxisScales();
      RestoredAxisScales = true;
    }
  }
  // The base UndoZoom runs on both paths.
  TCustomKelPanelExtended::UndoZoom();
}

// ---- saved scales -------------------------------------------------------------------------

void TCustomChart::SaveAxisScales() {
  // Replaces any earlier save; depth axes are not saved.
  FSavedScales.clear();
  for (const auto& Slot : Axes())
    if (const TChartAxis* A = Slot.get(); !A->IsDepthAxis())
      FSavedScales.push_back({A->SerialId(), A->Automatic(), A->AutomaticMinimum(),
                              A->AutomaticMaximum(), A->Minimum(), A->Maximum()});
}

void TCustomChart::RestoreAxisScales() {
  for (const auto& Slot : Axes()) {
    TChartAxis* A = Slot.get();
    if (A->IsDepthAxis()) continue;
    for (const TAxisSavedScales& Saved : FSavedScales) {
      // Matched by serial id: axes added since the save are left alone, and entries of removed
      // axes find no axis.
      if (Saved.AxisId != A->SerialId()) continue;
      A->SetAutomatic(Saved.Auto);
      A->SetAutomaticMinimum(Saved.AutoMin);
      A->SetAutomaticMaximum(Saved.AutoMax);
      // In the order that never puts the minimum above the maximum on the way.
      if (Saved.Min > A->Maximum()) {
        A->SetMaximum(Saved.Max);
        A->SetMinimum(Saved.Min);
      } else {
        A->SetMinimum(Saved.Min);
        A->SetMaximum(Saved.Max);
      }
    }
  }
  FSavedScales.clear();
}

// ---- wheel, keys and drag -----------------------------------------------------------------

void TCustomChart::AfterWheel(int WheelDelta, int X, int Y) {
  // The raw wheel delta goes only to the tools.
  ToolsWheel(TToolWheelAction::twWheel, WheelDelta, X, Y);
}

void TCustomChart::AfterWheelStep(bool Up, TShiftState Shift, int X, int Y) {
  const TPanMouseWheel Mode = Panning().MouseWheel();
  const TPanningMode Pan = AllowPanning();
  // The wheel scrolls only outside design and when panning allows vertical movement. A step up
  // scrolls up with pmwNormal; a step down scrolls up with pmwInverted.
  if (Mode != TPanMouseWheel::pmwNone && !Designing(*this) &&
      (Pan == TPanningMode::pmBoth || Pan == TPanningMode::pmVertical))
    WheelScroll(Up ? Mode == TPanMouseWheel::pmwNormal : Mode == TPanMouseWheel::pmwInverted);
  // Tools get the step after the scroll, with a delta of 0.
  ToolsWheel(Up ? TToolWheelAction::twUp : TToolWheelAction::twDown, 0, X, Y);
}

void TCustomChart::WheelScroll(bool Up) {
  for (const auto& Slot : Axes()) {
    TChartAxis* A = Slot.get();
    if (A->Horizontal() || A->IsDepthAxis()) continue;
    // Each step moves 3% of the range: 0..100 scrolled up becomes 3..103.
    double Offset = (A->Maximum() - A->Minimum()) * 3 * 0.01;
    if (!Up) Offset = -Offset;
    double AMin = A->Minimum() + Offset, AMax = A->Maximum() + Offset;
    // The handler may forbid the scroll; a changed range is not used.
    if (AllowScroll(*A, AMin, AMax) && UsableRange(*A, A->Minimum() + Offset, AMax))
      A->Scroll(Offset, false);
  }
}

void TCustomChart::AfterKey(TToolKeyAction Action, int& Key, TShiftState Shift) {
  // Keys go only to the tools.
  ToolsKey(Action, Key, Shift);
}

void TCustomChart::AfterDrag(TToolDragAction Action, TComponent* Target, int X, int Y) {
  // Drag actions go only to the tools.
  ToolsDrag(Action, Target, X, Y);
}

} // namespace plotiva
