/*
 * Implements the panel base of a chart: its size, margins, bevels, border, shadow, emboss and 3D
 * options, the canvas it draws through, and the scope guards declared in PaintGuards.h. A paint
 * asks the canvas to set up a window, derives ChartRect from the bounds, draws, and then shows the
 * image on the host's surface. Mouse and key input first go to the user callback, then to the
 * registered listeners, then to the After hooks. Window position, alignment, focus and cursor all
 * go through the optional IKelPanelHost and fall back to neutral values when there is none.
 * TCustomKelPanelExtended adds gradient, back image, zoom and print margins, and paints the
 * panel's background and frame.
 */
#include "engine/Panel.h"

#include "canvas/KelCanvas3D.h"
#include "core/Math.h"
#include "engine/BackImage.h"
#include "engine/PaintGuards.h"

#include <algorithm>

namespace plotiva {

namespace {

// Used only for the legacy BorderStyle property, which is read from older files but never written.
const TEnumInfo BorderStyleInfo{QStringLiteral("TBorderStyle"), {"bsNone", "bsSingle"}};
const TEnumInfo AlignInfo{QStringLiteral("TAlign"),
                          {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
enum class TBorderStyle { bsNone, bsSingle };

// Panel and shape bevels: the button highlight above and left, its shadow below
// and right for raised bevels; swapped for lowered ones.
void BevelColors(TPanelBevel Bevel, TColor& TopLeft, TColor& BottomRight) {
  TopLeft = Bevel == TPanelBevel::bvLowered ? clBtnShadow : clBtnHighlight;
  BottomRight = Bevel == TPanelBevel::bvLowered ? clBtnHighlight : clBtnShadow;
}

} // namespace

// Process-wide switches, created on first use; CanClip reads them when printing or metafiling.
TKelPanelSwitches& PanelSwitches() {
  static TKelPanelSwitches Switches;
  return Switches;
}

// ---- TCustomKelPanel --------------------------------------------------------------------

const TClassInfo& TCustomKelPanel::StaticClassInfo() {
  using P = TCustomKelPanel;
  // Built once on first use. Properties marked Stored false are readable but never written. The
  // defaults of Height and Width come from the values InitBounds records.
  static const TClassInfo Info =
      TClassBuilder<P>("TCustomKelPanel", &TComponent::StaticClassInfo())
          // Older files kept the window's place with the chart: read into the host.
          .Enumeration("Align", &P::Align, &P::SetAlign, AlignInfo, TControlAlign::alNone)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Boolean("ApplyZOrder", &P::ApplyZOrder, &P::SetApplyZOrder, true)
          .Enumeration("BevelInner", &P::BevelInner, &P::SetBevelInner, PanelBevelInfo,
                       TPanelBevel::bvNone)
          .Enumeration("BevelOuter", &P::BevelOuter, &P::SetBevelOuter, PanelBevelInfo,
                       TPanelBevel::bvRaised)
          .Integer("BevelWidth", &P::BevelWidth, &P::SetBevelWidth, 1)
          .Object<TChartHiddenPen>(
              "Border", [](P& Self) { return &Self.Border(); }, &P::SetBorder)
          .Integer("BorderRound", &P::BorderRound, &P::SetBorderRound, 0)
          .Enumeration(
              "BorderStyle",
              [](const P& Self) {
                // Derived from Border's visibility, so the legacy property needs no field of its
                // own.
                return Self.Border().Visible() ? TBorderStyle::bsSingle : TBorderStyle::bsNone;
              },
              &P::SetLegacyBorderStyle, BorderStyleInfo, TBorderStyle::bsNone)
          .Stored([](const P&) { return false; })
          .Integer("BorderWidth", &P::BorderWidth, &P::SetBorderWidth, 0)
          .Color("Color", &P::Color, &P::SetColor, clBtnFace)
          .Object<TKelEmboss>(
              "Emboss", [](P& Self) { return &Self.Emboss(); }, &P::SetEmboss)
          .Integer("Height", &P::Height, &P::SetHeight, 250)
          .DefaultFrom([](const P& Self) { return Self.FDefaultHeight; })
          .Integer("Left", &P::Left, &P::SetLeft, 0)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Integer("MarginBottom", &P::MarginBottom, &P::SetMarginBottom, 4)
          .Integer("MarginLeft", &P::MarginLeft, &P::SetMarginLeft, 3)
          .Integer("MarginRight", &P::MarginRight, &P::SetMarginRight, 3)
          .Integer("MarginTop", &P::MarginTop, &P::SetMarginTop, 4)
          .Enumeration("MarginUnits", &P::MarginUnits, &P::SetMarginUnits, KelUnitsInfo,
                       TKelUnits::muPercent)
          .Object<TKelPanning>(
              "Panning", [](P& Self) { return &Self.Panning(); }, &P::SetPanning)
          .Boolean("PrintProportional", &P::PrintProportional, &P::SetPrintProportional, true)
          .Integer("PrintResolution", &P::PrintResolution, &P::SetPrintResolution, 0)
          .Object<TKelShadow>(
              "Shadow", [](P& Self) { return &Self.Shadow(); }, &P::SetShadow)
          .Boolean("TabStop", &P::TabStop, &P::SetTabStop, true)
          .Integer("Top", &P::Top, &P::SetTop, 0)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Boolean("View3D", &P::View3D, &P::SetView3D, true)
          .Object<TView3DOptions>(
              "View3DOptions", [](P& Self) { return &Self.View3DOptions(); }, &P::SetView3DOptions)
          .Integer("Width", &P::Width, &P::SetWidth, 400)
          .DefaultFrom([](const P& Self) { return Self.FDefaultWidth; })
          .Build();
  return Info;
}

// The canvas is adopted first because the 3D options are handed to it a few lines later.
// InternalCanvas is still null at that point, so nothing is copied into the new canvas.
TCustomKelPanel::TCustomKelPanel(TComponent* AOwner) : TComponent(AOwner) {
  AdoptCanvas(nullptr, std::make_unique<TKelCanvas3D>());
  FView3DOptions = std::make_unique<TView3DOptions>(this);
  // Any change to the 3D options schedules a repaint of the panel.
  FView3DOptions->OnRepaint = [this](TView3DOptions&) { Invalidate(); };
  InternalCanvas->SetView3DOptions(FView3DOptions.get());
  FPanning = std::make_unique<TKelPanning>();
  FShadow = std::make_unique<TKelShadow>([this](TPersistent&) { AttributeChanged(); });
  FShadow->SetDefaults(true, clSilver, 0);
  FEmboss = std::make_unique<TKelEmboss>([this](TPersistent&) { AttributeChanged(); });
  FBorder = std::make_unique<TChartHiddenPen>([this](TGraphicsObject&) { AttributeChanged(); });
  // Sets both the default and the current end style to flat, so a flat border is treated as the
  // default.
  FBorder->DefaultEnd = TPenEndStyle::esFlat;
  FBorder->SetEndStyle(TPenEndStyle::esFlat);
  // Base for ApplyFontZoom; Loaded resets it to the loaded size.
  InitialSize = TPoint{FWidth, FHeight};
}

TCustomKelPanel::~TCustomKelPanel() {
  // Attribute objects may notify while they go: nothing may repaint any more.
  FAutoRepaint = false;
  // Cleared so that no late notification reaches a host that may already be gone.
  FHost = nullptr;
}

void TCustomKelPanel::SetHost(IKelPanelHost* Value) {
  FHost = Value;
  // An external (embedded) canvas keeps its own reference canvas; only a canvas the panel owns
  // follows the host's surface, or null when there is no host.
  if (!FIsEmbedded) InternalCanvas->SetReferenceCanvas(FHost ? FHost->ControlSurface() : nullptr);
}

int TCustomKelPanel::Left() const {
  // Without a host the panel reports position 0 and ignores moves; Top and Align behave the same
  // way.
  return FHost ? FHost->ControlPosition().X : 0;
}

void TCustomKelPanel::SetLeft(int Value) {
  if (FHost) FHost->SetControlPosition({Value, FHost->ControlPosition().Y});
}

int TCustomKelPanel::Top() const {
  return FHost ? FHost->ControlPosition().Y : 0;
}

void TCustomKelPanel::SetTop(int Value) {
  if (FHost) FHost->SetControlPosition({FHost->ControlPosition().X, Value});
}

TControlAlign TCustomKelPanel::Align() const {
  return FHost ? FHost->ControlAlign() : TControlAlign::alNone;
}

void TCustomKelPanel::SetAlign(TControlAlign Value) {
  if (FHost) FHost->SetControlAlign(Value);
}

// Negative sizes are clamped to 0, and an unchanged size returns before anything else runs. While
// loading, font zoom and rounding wait for Loaded.
void TCustomKelPanel::SetBounds(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  if (!IsLoading()) {
    ApplyFontZoom();
    if (FBorderRound > 0) ApplyBorderRound();
  }
  Invalidate();
}

void TCustomKelPanel::InitBounds(int AWidth, int AHeight) {
  // Remembered as the defaults the class info compares Width and Height against.
  FDefaultWidth = AWidth;
  FDefaultHeight = AHeight;
  SetBounds(AWidth, AHeight);
}

void TCustomKelPanel::ApplyFontZoom() {
  if (FView3DOptions->ZoomText() != TCanvasZoomText::ztAuto) return;
  // A panel that had no size when loading ended has nothing to compare with.
  if (InitialSize.X <= 0 || InitialSize.Y <= 0) return;
  // Percentage growth over the size at load time; the larger of the two axes wins. For example,
  // 400x250 grown to 600x250 gives DX 50 and DY 0, so the zoom is 150. Shrunk to 0x0, both are
  // -100, and the zoom is held at 1.
  const int DX = KelRound((double(FWidth) - InitialSize.X) * 100.0 / InitialSize.X);
  const int DY = KelRound((double(FHeight) - InitialSize.Y) * 100.0 / InitialSize.Y);
  FView3DOptions->SetFontZoom(std::max(1, 100 + std::max(DX, DY)));
}

void TCustomKelPanel::SetBorderRound(int Value) {
  if (FBorderRound == Value) return;
  FBorderRound = Value;
  // While loading, the region is applied by Loaded instead.
  if (!IsLoading()) ApplyBorderRound();
  Invalidate();
}

void TCustomKelPanel::ApplyBorderRound() {
  // Blocks re-entry while the host applies the region, and does nothing without a host. A
  // non-positive rounding is passed as 0.
  if (IRounding || !FHost) return;
  IRounding = true;
  FHost->SetRoundRegion(FBorderRound > 0 ? FBorderRound : 0, FWidth, FHeight);
  IRounding = false;
}

void TCustomKelPanel::SetLegacyBorderStyle(int Value) {
  // Only turns the border on; a legacy bsNone value leaves the current visibility as it is.
  if (Value == int(TBorderStyle::bsSingle)) FBorder->SetVisible(true);
}

void TCustomKelPanel::SetView3D(bool Value) {
  if (FView3D == Value) return;
  FView3D = Value;
  Invalidate();
  // Listeners are told after the repaint is requested.
  TKelView3DEvent Event;
  BroadcastEvent(Event);
}

void TCustomKelPanel::SetCustomChartRect(bool Value) {
  // Clearing the cache makes the next Draw capture the current ChartRect as the custom one.
  IHasCachedChartRect = false;
  SetPanelField(FCustomChartRect, Value);
}

void TCustomKelPanel::SetMonochrome(bool Value) {
  if (InternalCanvas->Monochrome() == Value) return;
  InternalCanvas->SetMonochrome(Value);
  Invalidate();
}

void TCustomKelPanel::SetCanvas(std::unique_ptr<TCanvas3D> Value) {
  // A null canvas is ignored; otherwise the panel takes ownership.
  if (!Value) return;
  TCanvas3D* Raw = Value.get();
  AdoptCanvas(Raw, std::move(Value));
}

void TCustomKelPanel::SetExternalCanvas(TCanvas3D* Value) {
  // The panel draws through this canvas without owning it, which marks it as embedded.
  if (Value) AdoptCanvas(Value, nullptr);
}

// NewCanvas null means the owned canvas is the new one. In the already-in-use case, releasing
// Owned when it holds the pointer FOwnedCanvas already owns stops two owners from freeing one
// canvas.
void TCustomKelPanel::AdoptCanvas(TCanvas3D* NewCanvas, std::unique_ptr<TCanvas3D> Owned) {
  if (!NewCanvas) NewCanvas = Owned.get();
  if (NewCanvas == InternalCanvas) {
    // Already in use: never free the canvas that keeps drawing.
    if (Owned && Owned.get() != FOwnedCanvas.get())
      FOwnedCanvas = std::move(Owned);
    else
      (void)Owned.release();
    return;
  }
  if (InternalCanvas) {
    // Settings are copied from the old canvas with repaints suppressed, so notifications raised by
    // Assign cause no paint. On the first adoption there is nothing to copy.
    TAutoRepaintOff Quiet(*this);
    NewCanvas->Assign(*InternalCanvas);
  }
  const bool Embedded = !Owned;
  if (!Embedded) NewCanvas->SetReferenceCanvas(FHost ? FHost->ControlSurface() : nullptr);
  InternalCanvas = NewCanvas;
  // Assign and the pointer switch happen before this line, because the old canvas is still read
  // until then.
  FOwnedCanvas = std::move(Owned); // frees the previous canvas only when the panel owned it
  FIsEmbedded = Embedded;
  Invalidate();
}

TRect TCustomKelPanel::GetRectangle() const {
  return MakeRect(0, 0, FWidth, FHeight);
}

void TCustomKelPanel::Draw() {
  // Draws onto the host's surface (null without a host) over the whole panel, then adds the
  // overlay.
  Draw(FHost ? FHost->ControlSurface() : nullptr, GetRectangle());
  DrawOverlay();
}

void TCustomKelPanel::Draw(TDeviceContext* UserCanvas, const TRect& UserRect) {
  // The custom rect is captured on the first Draw after it is enabled and reused from then on.
  if (FCustomChartRect && !IHasCachedChartRect) {
    ICachedChartRect = ChartRect;
    IHasCachedChartRect = true;
  }
  FChartBounds =
      InternalCanvas->InitWindow(UserCanvas, FView3DOptions.get(), FColor, FView3D, UserRect);
  CalcChartRect(FChartBounds);
  if (FCustomChartRect) {
    ChartRect = ICachedChartRect;
    // When printing, the cached rect is moved by the bounds' origin. For example, (10,10,110,60)
    // with bounds at left 50 and top 20 becomes (60,30,160,80).
    if (FPrinting) {
      ChartRect.Left += FChartBounds.Left;
      ChartRect.Right += FChartBounds.Left;
      ChartRect.Top += FChartBounds.Top;
      ChartRect.Bottom += FChartBounds.Top;
    }
  }
  // Runs after any custom rect is applied, so that rect is clamped too.
  ReCalcWidthHeight();
  InternalDraw(FChartBounds);
  InternalCanvas->ShowImage(UserCanvas, FHost ? FHost->ControlSurface() : nullptr, UserRect);
  PaintShown();
}

void TCustomKelPanel::CalcChartRect(const TRect& Bounds) {
  // The frame width W adds the border width, each visible bevel and the border pen. For example,
  // one raised outer bevel of width 1 and nothing else gives W = 1.
  int W = FBorderWidth;
  if (FBevelInner != TPanelBevel::bvNone) W += FBevelWidth;
  if (FBevelOuter != TPanelBevel::bvNone) W += FBevelWidth;
  if (FBorder->Visible()) W += FBorder->Width();
  TRect M = FMargins;
  if (FMarginUnits == TKelUnits::muPercent) {
    // Percent margins are scaled through 64-bit values and saturated. For example, bounds of
    // 400x250 with margins 3,4,3,4 become 12,10,12,10, so with W = 1 the ChartRect is
    // (13,11,387,239).
    const std::int64_t BW = Bounds.Width(), BH = Bounds.Height();
    M = MakeRect(SatInt(M.Left * BW / 100), SatInt(M.Top * BH / 100), SatInt(M.Right * BW / 100),
                 SatInt(M.Bottom * BH / 100));
  }
  ChartRect = MakeRect(SatAdd(Bounds.Left, std::int64_t(W) + M.Left),
                       SatAdd(Bounds.Top, std::int64_t(W) + M.Top),
                       SatAdd(Bounds.Right, -(std::int64_t(W) + M.Right)),
                       SatAdd(Bounds.Bottom, -(std::int64_t(W) + M.Bottom)));
  // The shadow takes twice its size from the side it falls on. For example, H = 3 takes 6 from the
  // right, and H = -3 takes 6 from the left.
  if (FShadow->Visible()) {
    const int H = FShadow->HorizSize(), V = FShadow->VertSize();
    if (H > 0)
      ChartRect.Right -= 2 * H;
    else
      ChartRect.Left += 2 * -H;
    if (V > 0)
      ChartRect.Bottom -= 2 * V;
    else
      ChartRect.Top += 2 * -V;
  }
  // The emboss sits opposite its offset: it takes its room from the other side.
  if (FEmboss->Visible()) {
    const int H = FEmboss->HorizSize(), V = FEmboss->VertSize();
    if (H > 0)
      ChartRect.Left += 2 * H;
    else
      ChartRect.Right -= 2 * -H;
    if (V > 0)
      ChartRect.Top += 2 * V;
    else
      ChartRect.Bottom -= 2 * -V;
  }
}

void TCustomKelPanel::ReCalcWidthHeight() {
  // Left and top never start before the bounds; right and bottom are then forced at least one past
  // them.
  ChartRect.Left = std::max(ChartRect.Left, FChartBounds.Left);
  ChartRect.Top = std::max(ChartRect.Top, FChartBounds.Top);
  // Equal edges are repaired too: the plotting area is never empty.
  if (ChartRect.Right <= ChartRect.Left) ChartRect.Right = SatAdd(ChartRect.Left, 1);
  if (ChartRect.Bottom <= ChartRect.Top) ChartRect.Bottom = SatAdd(ChartRect.Top, 1);
  // Width, height and the centres are read by drawing code after every Draw.
  FChartWidth = SatInt(ChartRect.Width());
  FChartHeight = SatInt(ChartRect.Height());
  FChartXCenter = ChartRect.Left + KelDiv(FChartWidth, 2);
  FChartYCenter = ChartRect.Top + KelDiv(FChartHeight, 2);
}

void TCustomKelPanel::Paint() {
  // Printing draws through Draw directly, so window paints are ignored meanwhile. A canvas that
  // reports ReDrawBitmap only gets the overlay.
  if (FPrinting) return;
  if (InternalCanvas->ReDrawBitmap())
    DrawOverlay();
  else
    Draw();
}

// One set of hint delays shared by the whole process.
THintDelays& ApplicationHintDelays() {
  static THintDelays Delays;
  return Delays;
}

void TCustomKelPanel::DrawFeedback(const std::function<void(TCanvas3D&)>& Draw) {
  TDeviceContext* Shown = FHost ? FHost->ControlSurface() : nullptr;
  // The guard ends buffer drawing even if Draw throws. The inner block makes it end before the
  // host shows the feedback.
  struct TBufferDrawing {
    TCanvas3D& Canvas;
    TDeviceContext* Shown;
    ~TBufferDrawing() { Canvas.EndBufferDrawing(Shown); }
  };
  InternalCanvas->BeginBufferDrawing();
  {
    TBufferDrawing Drawing{*InternalCanvas, Shown};
    Draw(*InternalCanvas);
  }
  if (FHost) FHost->ShowFeedback();
}

void TCustomKelPanel::Invalidate() {
  // A no-op while AutoRepaint is off, which covers destruction, TAutoRepaintOff scopes, and the
  // time before Loaded switches it on.
  if (!FAutoRepaint) return;
  InternalCanvas->Invalidate();
  if (FHost) FHost->RequestRepaint();
}

bool TCustomKelPanel::CanClip() const {
  // Full-rotation canvases never clip, and screen drawing always does. Printing and metafiling
  // clip only when their switch is set.
  if (InternalCanvas->SupportsFullRotation()) return false;
  const bool Metafiling = InternalCanvas->Metafiling();
  if (!FPrinting && !Metafiling) return true;
  return (FPrinting && PanelSwitches().ClipWhenPrinting) ||
         (Metafiling && PanelSwitches().ClipWhenMetafiling);
}

bool TCustomKelPanel::IsScreenHighColor() const {
  // True with no host or a full-rotation canvas; otherwise the host's colour depth must be above
  // 14 bits.
  return InternalCanvas->SupportsFullRotation() || !FHost || FHost->ColorDepth() > 14;
}

TColor TCustomKelPanel::ParentOrPanelColor() const {
  // The parent's colour is used unless it is clNone or there is no host.
  const TColor Parent = FHost ? FHost->ParentColor() : clNone;
  return Parent == clNone ? FColor : Parent;
}

void TCustomKelPanel::Loaded() {
  TComponent::Loaded();
  // The loaded size becomes the base for font zoom. Rounding and repainting, both deferred while
  // loading, happen here.
  InitialSize = TPoint{FWidth, FHeight};
  if (FBorderRound > 0) ApplyBorderRound();
  FAutoRepaint = true;
  Invalidate();
}

// ---- listeners and input ------------------------------------------------------------------

void TCustomKelPanel::BroadcastEvent(TKelEvent& Event) {
  // Nothing is sent while the panel is being destroyed.
  if (IsDestroying()) return;
  Event.Sender = this;
  const bool IsMouse = dynamic_cast<TKelMouseEvent*>(&Event) != nullptr;
  // Iterates over a snapshot, so listeners may add or remove listeners while it runs. A mouse
  // event stops after the listener that sets FCancelMouse.
  for (IKelEventListener* Listener : IEventListeners.Snapshot()) {
    // A listener removed by an earlier one may be gone already.
    if (!IEventListeners.Contains(Listener)) continue;
    Listener->HandleEvent(Event);
    if (IsMouse && FCancelMouse) break;
  }
}

void TCustomKelPanel::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
}

void TCustomKelPanel::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);
}

void TCustomKelPanel::DoMouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(*this, Shift, X, Y);
}

namespace {
TKelMouseEvent MakeMouseEvent(TKelMouseEventKind Kind, TMouseButton Button, TShiftState Shift,
                              int X, int Y) {
  TKelMouseEvent Event;
  Event.Event = Kind;
  Event.Button = Button;
  Event.Shift = Shift;
  Event.X = X;
  Event.Y = Y;
  return Event;
}
} // namespace

void TCustomKelPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The flag is reset per event. If the user handler sets it, the listeners are skipped, but
  // AfterMouseDown still runs.
  FCancelMouse = false;
  if (FTabStop && FHost) FHost->SetFocus();
  DoMouseDown(Button, Shift, X, Y);
  if (!FCancelMouse) {
    TKelMouseEvent Event = MakeMouseEvent(TKelMouseEventKind::meDown, Button, Shift, X, Y);
    BroadcastEvent(Event);
  }
  AfterMouseDown(Button, Shift, X, Y);
}

void TCustomKelPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FCancelMouse = false;
  DoMouseUp(Button, Shift, X, Y);
  // The listeners are always notified here. If the user handler set FCancelMouse, only the first
  // listener runs before the loop stops.
  TKelMouseEvent Event = MakeMouseEvent(TKelMouseEventKind::meUp, Button, Shift, X, Y);
  BroadcastEvent(Event);
  AfterMouseUp(Button, Shift, X, Y);
}

void TCustomKelPanel::MouseMove(TShiftState Shift, int X, int Y) {
  FCancelMouse = false;
  DoMouseMove(Shift, X, Y);
  // No event is built when nobody listens or at design time; the button is always reported as
  // mbLeft.
  if (!IEventListeners.IsEmpty() && !(ComponentState() & csDesigning)) {
    TKelMouseEvent Event =
        MakeMouseEvent(TKelMouseEventKind::meMove, TMouseButton::mbLeft, Shift, X, Y);
    BroadcastEvent(Event);
  }
  AfterMouseMove(Shift, X, Y);
}

void TCustomKelPanel::DblClick() {
  FCancelMouse = false;
  if (OnDblClick) OnDblClick(*this);
}

void TCustomKelPanel::MouseLeave() {
  // Restores the cursor saved in FOriginalCursor and stops a panning that was inside the bounds.
  if (FHost) FHost->SetCursor(FOriginalCursor);
  if (FPanning->InsideBounds()) FPanning->SetActive(false);
  TMouseLeaveEvent Event;
  BroadcastEvent(Event);
  AfterMouseLeave();
}

void TCustomKelPanel::KeyDown(int& Key, TShiftState Shift) {
  DoKeyDown(Key, Shift);
  AfterKey(TToolKeyAction::tkDown, Key, Shift);
}

void TCustomKelPanel::KeyUp(int& Key, TShiftState Shift) {
  DoKeyUp(Key, Shift);
  AfterKey(TToolKeyAction::tkUp, Key, Shift);
}

void TCustomKelPanel::KeyPress(int& Key) {
  // A key press has no user callback and reaches AfterKey with an empty shift state.
  AfterKey(TToolKeyAction::tkPress, Key, 0);
}

bool TCustomKelPanel::MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  FCancelMouse = false;
  // Reports whether a whole step fired; AfterWheel still gets the raw delta.
  const bool Used = DoMouseWheel(Shift, WheelDelta, X, Y);
  AfterWheel(WheelDelta, X, Y);
  return Used;
}

bool TCustomKelPanel::DoMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  // Fine-grained wheels send less than a notch at a time: steps come per 120 in total.
  constexpr int Notch = 120;
  IWheelDelta += WheelDelta;
  bool Stepped = false;
  // Positive totals step up and negative ones step down, and the remainder carries over. For
  // example, three deltas of 40 step up once on the third call; 300 steps up twice and keeps 60;
  // -250 steps down twice and keeps -10.
  for (; IWheelDelta >= Notch; IWheelDelta -= Notch, Stepped = true)
    MouseWheelUp(Shift, X, Y);
  for (; IWheelDelta <= -Notch; IWheelDelta += Notch, Stepped = true)
    MouseWheelDown(Shift, X, Y);
  return Stepped;
}

// ---- TCustomKelPanelExtended --------------------------------------------------------------

const TClassInfo& TCustomKelPanelExtended::StaticClassInfo() {
  using P = TCustomKelPanelExtended;
  // Gradient and BackImage are written only when ExistingGradient or ExistingBackImage says the
  // object exists. The zoom and animation flags are never written.
  static const TClassInfo Info =
      TClassBuilder<P>("TCustomKelPanelExtended", &TCustomKelPanel::StaticClassInfo())
          .Enumeration("AllowPanning", &P::AllowPanning, &P::SetAllowPanning, PanningModeInfo,
                       TPanningMode::pmBoth)
          .Boolean("AllowZoom", &P::AllowZoom, &P::SetAllowZoom, true)
          .Stored([](const P&) { return false; })
          .Boolean("AnimatedZoom", &P::AnimatedZoom, &P::SetAnimatedZoom, false)
          .Stored([](const P&) { return false; })
          .Integer("AnimatedZoomSteps", &P::AnimatedZoomSteps, &P::SetAnimatedZoomSteps, 8)
          .Stored([](const P&) { return false; })
          .Object<TBackImage>("BackImage", &P::BackImage, &P::SetBackImage)
          .ExistsWhen(&P::ExistingBackImage)
          .Object<TKelGradient>("Gradient", &P::Gradient, &P::SetGradient)
          .ExistsWhen(&P::ExistingGradient)
          .Enumeration("ScrollMouseButton", &P::ScrollMouseButton, &P::SetScrollMouseButton,
                       MouseButtonInfo, TMouseButton::mbRight)
          .Object<TKelZoom>(
              "Zoom", [](P& Self) { return &Self.Zoom(); }, &P::SetZoom)
          .Build();
  return Info;
}

TCustomKelPanelExtended::TCustomKelPanelExtended(TComponent* AOwner)
    : TCustomKelPanel(AOwner), FGradient([this] {
        return std::make_unique<TKelGradient>([this](TPersistent&) { Invalidate(); });
      }),
      FBackImage(
          [this] { return std::make_unique<TBackImage>([this](TPicture&) { Invalidate(); }); }) {
  FZoom = std::make_unique<TKelZoom>();
}

TCustomKelPanelExtended::~TCustomKelPanelExtended() = default;

void TCustomKelPanelExtended::DefineProperties(TDefinedProperties& Props) {
  TCustomKelPanel::DefineProperties(Props);
  // Written only when the margins differ from 15 on every side. A read accepts exactly four
  // integers that fit in int, and otherwise leaves the margins unchanged.
  Props.push_back({QStringLiteral("PrintMargins"),
                   [this] { return PrintMargins != TRect{15, 15, 15, 15}; },
                   [this] {
                     return TDefinedValue(TDefinedIntegers{PrintMargins.Left, PrintMargins.Top,
                                                           PrintMargins.Right,
                                                           PrintMargins.Bottom});
                   },
                   [this](const TDefinedValue& Value) {
                     const auto* List = std::get_if<TDefinedIntegers>(&Value);
                     if (!List || List->size() != 4) return;
                     for (const std::int64_t M : *List)
                       if (!std::in_range<int>(M)) return;
                     PrintMargins = TRect{int((*List)[0]), int((*List)[1]), int((*List)[2]),
                                          int((*List)[3])};
                   }});
}

void TCustomKelPanelExtended::UndoZoom() {
  // The handler runs while FZoomed is still true.
  if (OnUndoZoom) OnUndoZoom(*this);
  Invalidate();
  FZoomed = false;
}

TKelGradient* TCustomKelPanelExtended::Gradient() {
  return FGradient.Get();
}

TBackImage* TCustomKelPanelExtended::BackImage() {
  return FBackImage.Get();
}

void TCustomKelPanelExtended::SetBackImage(TBackImage* Value) {
  // Repaints only when the holder reports that the image changed.
  if (FBackImage.Set(Value)) Invalidate();
}

bool TCustomKelPanelExtended::BackImageInside() const {
  // The getters read FBackImage directly and fall back to false or pbmStretch, while the setters
  // go through BackImage().
  return FBackImage && FBackImage->Inside();
}
void TCustomKelPanelExtended::SetBackImageInside(bool Value) {
  BackImage()->SetInside(Value);
}
TKelBackImageMode TCustomKelPanelExtended::BackImageMode() const {
  return FBackImage ? FBackImage->Mode() : TKelBackImageMode::pbmStretch;
}
void TCustomKelPanelExtended::SetBackImageMode(TKelBackImageMode Value) {
  BackImage()->SetMode(Value);
}

void TCustomKelPanelExtended::PaintPanel(const TRect& Rect) {
  TCanvas3D& C = Canvas();
  // The panel is drawn as one element on the canvas's front plane, whatever the 3D settings.
  TElementScope Element(C, QStringLiteral("Panel"), this);
  TFrontPlaneScope Front(C);
  TRect PanelRect = Rect;
  // PanelRect shrinks first by the shadow and then by the emboss. The background, image and bevels
  // all use what is left.
  DrawPanelEffect(Shadow(), Rect, PanelRect);
  DrawPanelEffect(Emboss(), Rect, PanelRect);
  FillPanelBackground(PanelRect);
  if (FBackImage && !FBackImage->Inside()) DrawBackImage(PanelRect);
  // Bevels come last so that they are drawn over the background and image.
  DrawPanelBevels(PanelRect);
}

void TCustomKelPanelExtended::DrawPanelEffect(TKelShadow& Effect, const TRect& Rect,
                                              TRect& PanelRect) {
  if (!Effect.Visible() || Effect.Size() == 0) return;
  TCanvas3D& C = Canvas();
  C.Pen().SetStyle(TPenStyle::psClear);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  // The whole rect is first filled with the parent's colour, so the area the effect leaves
  // uncovered shows the parent.
  C.Brush().SetColor(ParentOrPanelColor());
  C.FillRect(Rect);
  const int H = Effect.DirectionFactor() * Effect.HorizSize();
  const int V = Effect.DirectionFactor() * Effect.VertSize();
  // Twice the scaled size plus one pixel is taken from the offset side. For example, a horizontal
  // size of 4 with a factor of 1 takes 9 from the right.
  if (H > 0)
    PanelRect.Right -= 2 * H + 1;
  else if (H < 0)
    PanelRect.Left += 2 * -H + 1;
  if (V > 0)
    PanelRect.Bottom -= 2 * V + 1;
  else if (V < 0)
    PanelRect.Top += 2 * -V + 1;
  Effect.Draw(C, PanelRect, 0, BorderRound());
}

void TCustomKelPanelExtended::FillPanelBackground(const TRect& Rect) {
  if (!PrintsBackground() || Color() == clNone) return;
  TCanvas3D& C = Canvas();
  TFrontPlaneScope Front(C);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Color());
  C.Pen().SetStyle(TPenStyle::psClear);
  // A visible gradient wins over a rounded fill, and a rounded fill wins over a plain erase.
  if (FGradient && FGradient->Visible())
    FGradient->Draw(C, Rect, BorderRound());
  else if (BorderRound() > 0)
    C.RoundRect(Rect, BorderRound(), BorderRound());
  else
    C.EraseBackground(Rect);
}

void TCustomKelPanelExtended::DrawBackImage(const TRect& Rect) {
  FBackImage->Draw(*this, Rect, 0);
}

void TCustomKelPanelExtended::DrawPanelBevels(TRect Rect) {
  TCanvas3D& C = Canvas();
  C.Brush().SetStyle(TBrushStyle::bsClear);
  if (Border().Visible()) {
    const int W = Border().Width();
    const bool Dots = Border().SmallDots();
    if (!Dots) {
      // A thick pen is moved inward so that it stays inside the rect. For example, W = 5 moves the
      // left and top edges by 2.
      const int Before = (W - 1 + 1) / 2; // (w - 1) / 2 rounded up
      const int After = KelDiv(W - 1, 2);
      Rect =
          MakeRect(Rect.Left + Before, Rect.Top + Before, Rect.Right - After, Rect.Bottom - After);
    }
    C.AssignVisiblePen(Border());
    if (BorderRound() > 0)
      C.RoundRect(Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1, BorderRound(),
                  BorderRound());
    else
      C.Rectangle(Rect);
    // After the border, the rect is narrowed so that the bevels start inside it; square, solid
    // borders lose one more pixel.
    const int Shrink = (Dots ? 1 : KelDiv(W - 1, 2)) + (BorderRound() <= 0 && !Dots ? 1 : 0);
    Rect =
        MakeRect(Rect.Left + Shrink, Rect.Top + Shrink, Rect.Right - Shrink, Rect.Bottom - Shrink);
  }
  // Bevels and the border-width frame are drawn only when the background is printed.
  if (!PrintsBackground()) return;
  C.Pen().SetStyle(TPenStyle::psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetMode(TPenMode::pmCopy);
  const auto DrawBevel = [&](TPanelBevel Bevel) {
    if (Bevel == TPanelBevel::bvNone) return;
    // The bevel width is capped at half the rect. For example, width 10 on a 12x30 rect gives 6.
    const int W = std::min({BevelWidth(), int(Rect.Width() / 2), int(Rect.Height() / 2)});
    TColor TopLeft, BottomRight;
    BevelColors(Bevel, TopLeft, BottomRight);
    if (BorderRound() <= 0) {
      C.Frame3D(Rect, TopLeft, BottomRight, W);
      return;
    }
    // A rounded bevel is a single stroke in one colour: the shadow colour for lowered bevels and
    // the highlight for the others.
    C.Pen().SetColor(Bevel == TPanelBevel::bvLowered ? clBtnShadow : clBtnHighlight);
    C.RoundRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1, BorderRound(),
                BorderRound());
    Rect = MakeRect(Rect.Left + W, Rect.Top + W, Rect.Right - W, Rect.Bottom - W);
  };
  // The order is outer bevel, then the BorderWidth frame in the panel colour, then the inner
  // bevel.
  DrawBevel(BevelOuter());
  if (BorderWidth() > 0) C.Frame3D(Rect, Color(), Color(), BorderWidth());
  DrawBevel(BevelInner());
}

} // namespace plotiva

namespace plotiva {

TAutoRepaintOff::TAutoRepaintOff(TCustomKelPanel& Panel)
    : FPanel(Panel), FSaved(Panel.AutoRepaint()) {
  FPanel.SetAutoRepaint(false);
}

TAutoRepaintOff::~TAutoRepaintOff() {
  FPanel.SetAutoRepaint(FSaved);
}

TCanvasLoan::TCanvasLoan(TCustomKelPanel& Panel, TCanvas3D& Canvas)
    : FPanel(Panel), FSaved(Panel.InternalCanvas) {
  FPanel.InternalCanvas = &Canvas;
}

TCanvasLoan::~TCanvasLoan() {
  FPanel.InternalCanvas = FSaved;
}

} // namespace plotiva
