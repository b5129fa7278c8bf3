// The chart panel: the control that owns the canvas, the 3D view, margins, border,
// bevels, shadow and emboss, hears mouse and keys, notifies listeners and decides
// when the chart is repainted. The extended panel adds zoom and panning settings,
// the panel gradient and the back image.
#pragma once

#include "canvas/Canvas.h"
#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/Shadow.h"
#include "canvas/View3DOptions.h"
#include "core/Component.h"
#include "core/LazyPart.h"
#include "engine/BackImage.h"
#include "engine/EngineTypes.h"
#include "engine/PanelEvents.h"
#include "engine/Zoom.h"

#include <functional>
#include <memory>

namespace plotiva {

class TDeviceContext;
class TBackImage;
class TKelFont;

// The application's hint delays in milliseconds: how long the mouse rests before a
// hint shows, and how long it stays.
struct THintDelays {
  int ShowDelay = 500;
  int HideDelay = 2500;
};
THintDelays& ApplicationHintDelays();

// The window services a panel needs; the headless and the widget hosts give them.
// How a window fills its parent.
enum class TControlAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class IKelPanelHost {
public:
  virtual ~IKelPanelHost() = default;
  // Asks the window to repaint soon (it then calls the panel's Paint).
  virtual void RequestRepaint() = 0;
  // The window's own drawing surface, or null.
  virtual TDeviceContext* ControlSurface() = 0;
  // The colour of the window behind the panel; clNone without one.
  virtual TColor ParentColor() const { return clNone; }
  // Rounded window corners of Radius over (0, 0, Width, Height); 0 or less removes them.
  virtual void SetRoundRegion(int Radius, int Width, int Height) {}
  // Cursor ids as in EngineTypes.h.
  virtual void SetCursor(int Cursor) {}
  virtual void SetFocus() {}
  // Keeps the mouse events coming to the window while a button is held (or stops).
  virtual void CaptureMouse(bool Capture) {}
  // Paints the panel before returning (animations); a plain request otherwise.
  virtual void RepaintNow() { RequestRepaint(); }
  // The mouse position in client coordinates.
  virtual TPoint CursorPos() const { return TPoint{}; }
  // Bits per pixel of the device.
  virtual int ColorDepth() const { return 32; }
  // How many pixels across are as long as one pixel down (1 for square pixels).
  virtual double PixelAspect() const { return 1; }
  // The panel drew feedback onto the shown picture between paints: show it as it is.
  virtual void ShowFeedback() { RequestRepaint(); }
  // A hint window with Text at At (client coordinates) in Font; Color clNone keeps
  // the window's own colour. Cancel hides it.
  virtual void ShowHint(const QString& Text, const TPoint& At, const TKelFont& Font, TColor Color) {}
  virtual void CancelHint() {}
  // A repeating timer that calls Tick every Interval milliseconds until stopped;
  // returns its id, 0 when the host has no timers.
  virtual int StartTimer(int Interval, std::function<void()> Tick) { return 0; }
  virtual void StopTimer(int Id) {}
  // Shows the panel alone over the whole screen, or back in its place.
  virtual void SetFullScreen(bool On) {}
  virtual bool FullScreen() const { return false; }
  // Where the window sits in its parent (left, top) and whether it fills a side
  // or all of it; hosts without a parent have neither and ignore changes.
  virtual TPoint ControlPosition() const { return TPoint{}; }
  virtual void SetControlPosition(const TPoint& Position) {}
  virtual TControlAlign ControlAlign() const { return TControlAlign::alNone; }
  virtual void SetControlAlign(TControlAlign Value) {}
};

// Global switches of printing and metafile drawing.
struct TKelPanelSwitches {
  bool ClipWhenPrinting = true;
  bool ClipWhenMetafiling = true;
  bool PrintPanelBackground = true;
};
TKelPanelSwitches& PanelSwitches();

class TCustomKelPanel : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TCustomKelPanel(TComponent* AOwner = nullptr);
  ~TCustomKelPanel() override;

  // ---- host ---------------------------------------------------------------------
  IKelPanelHost* Host() const { return FHost; }
  // The window that shows the panel (not owned); null for none.
  void SetHost(IKelPanelHost* Value);

  // ---- control ------------------------------------------------------------------
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Resizes the control: re-applies the rounded border and zooms fonts when asked to.
  void SetBounds(int AWidth, int AHeight);
  void SetWidth(int Value) { SetBounds(Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FWidth, Value); }
  // The host window's place in its parent and how it fills it (0 and alNone
  // without a host); kept by the host, not by the chart or its files.
  int Left() const;
  void SetLeft(int Value);
  int Top() const;
  void SetTop(int Value);
  TControlAlign Align() const;
  void SetAlign(TControlAlign Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetPanelField(FColor, Value); }
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value) { SetPanelField(FBevelInner, Value); }
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value) { SetPanelField(FBevelOuter, Value); }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value) { SetPanelField(FBevelWidth, Value < 1 ? 1 : Value); }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { SetPanelField(FBorderWidth, Value < 0 ? 0 : Value); }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }

  // ---- published ----------------------------------------------------------------
  bool ApplyZOrder() const { return FApplyZOrder; }
  void SetApplyZOrder(bool Value) { SetPanelField(FApplyZOrder, Value); }
  bool AutoRepaint() const { return FAutoRepaint; }
  void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
  TChartHiddenPen& Border() const { return *FBorder; }
  void SetBorder(TChartHiddenPen* Value) { FBorder->Assign(*Value); }
  int BorderRound() const { return FBorderRound; }
  void SetBorderRound(int Value);
  // The old "BorderStyle": bsSingle (1) shows the border.
  void SetLegacyBorderStyle(int Value);
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  int MarginLeft() const { return FMargins.Left; }
  void SetMarginLeft(int Value) { SetPanelField(FMargins.Left, Value); }
  int MarginTop() const { return FMargins.Top; }
  void SetMarginTop(int Value) { SetPanelField(FMargins.Top, Value); }
  int MarginRight() const { return FMargins.Right; }
  void SetMarginRight(int Value) { SetPanelField(FMargins.Right, Value); }
  int MarginBottom() const { return FMargins.Bottom; }
  void SetMarginBottom(int Value) { SetPanelField(FMargins.Bottom, Value); }
  TKelUnits MarginUnits() const { return FMarginUnits; }
  void SetMarginUnits(TKelUnits Value) { SetPanelField(FMarginUnits, Value); }
  TKelPanning& Panning() const { return *FPanning; }
  void SetPanning(TKelPanning* Value) { FPanning->Assign(*Value); }
  bool PrintProportional() const { return FPrintProportional; }
  void SetPrintProportional(bool Value) { FPrintProportional = Value; }
  int PrintResolution() const { return FPrintResolution; }
  void SetPrintResolution(int Value) { FPrintResolution = Value; }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  bool View3D() const { return FView3D; }
  // Stores, repaints and tells the listeners.
  void SetView3D(bool Value);
  TView3DOptions& View3DOptions() const { return *FView3DOptions; }
  TView3DOptions& Aspect() const { return *FView3DOptions; }
  void SetView3DOptions(TView3DOptions* Value) { FView3DOptions->Assign(*Value); }
  // The user's view while series that need a view of their own (pies) have
  // switched the chart to it: taken by the first of them, put back when the last
  // one leaves. Null while none holds it.
  std::unique_ptr<TView3DOptions> ISavedView;
  int ISavedViewHolders = 0;

  // ---- public state -------------------------------------------------------------
  bool CancelMouse() const { return FCancelMouse; }
  void SetCancelMouse(bool Value) { FCancelMouse = Value; }
  const TRect& ChartBounds() const { return FChartBounds; }
  int ChartWidth() const { return FChartWidth; }
  int ChartHeight() const { return FChartHeight; }
  int ChartXCenter() const { return FChartXCenter; }
  int ChartYCenter() const { return FChartYCenter; }
  int Height3D() const { return FHeight3D; }
  void SetHeight3D(int Value) { FHeight3D = Value; }
  int Width3D() const { return FWidth3D; }
  virtual void SetWidth3D(int Value) { FWidth3D = Value; }
  int OriginalCursor() const { return FOriginalCursor; }
  void SetOriginalCursor(int Value) { FOriginalCursor = Value; }
  bool Printing() const { return FPrinting; }
  void SetPrinting(bool Value) { FPrinting = Value; }
  bool CustomChartRect() const { return FCustomChartRect; }
  // Switching (on or off) forgets the cached rectangle.
  void SetCustomChartRect(bool Value);
  bool IsEmbedded() const { return FIsEmbedded; }

  // The plotting area, recomputed during each paint.
  TRect ChartRect;
  // The text of the hint the chart shows now (the tools' tips); empty for none.
  QString HintText;
  TRect PrintMargins{15, 15, 15, 15};

  // ---- canvas -------------------------------------------------------------------
  TCanvas3D& Canvas() const { return *InternalCanvas; }
  // Adopts a canvas the panel owns from now on.
  void SetCanvas(std::unique_ptr<TCanvas3D> Value);
  // Draws through a canvas that belongs to someone else (a host panel's).
  void SetExternalCanvas(TCanvas3D* Value);
  bool BufferedDisplay() const { return InternalCanvas->UseBuffer(); }
  void SetBufferedDisplay(bool Value) { InternalCanvas->SetUseBuffer(Value); }
  bool Monochrome() const { return InternalCanvas->Monochrome(); }
  void SetMonochrome(bool Value);

  // ---- virtual operations -------------------------------------------------------
  virtual TColor BackColor() const { return FColor; }
  // Repaints when the canvas says its settings changed.
  virtual void CanvasChanged(TPersistent& Sender) { Invalidate(); }
  // One complete paint into UserCanvas at UserRect.
  virtual void Draw(TDeviceContext* UserCanvas, const TRect& UserRect);
  // The client rectangle, or (0, 0, Width, Height).
  virtual TRect GetRectangle() const;

  // ---- painting -----------------------------------------------------------------
  // Paints the control's own surface at its client rectangle.
  void Draw();
  // The window needs painting: reuses the buffer while it is still valid.
  void Paint();
  // With AutoRepaint: marks the buffer dirty and asks the window to repaint.
  void Invalidate();
  // Stores Value in Field and repaints, unless they are equal. Every property
  // setter of the chart and of its parts ends here.
  template <class T> void SetPanelField(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Invalidate(); });
  }
  bool CanClip() const;
  bool IsScreenHighColor() const;
  // Raises the chart rectangle's left and top to the bounds, repairs inverted or
  // empty rectangles and computes width, height and centre.
  void ReCalcWidthHeight();
  TPoint GetCursorPos() const { return FHost ? FHost->CursorPos() : TPoint{}; }
  // Draws between paints (the XOR feedback of tools) onto the picture the window
  // shows, its buffer included, so that showing the buffer again keeps the
  // feedback; then the host shows it without a repaint.
  void DrawFeedback(const std::function<void(TCanvas3D&)>& Draw);

  // ---- listeners ----------------------------------------------------------------
  void AddListener(IKelEventListener* Listener) { IEventListeners.Add(Listener); }
  void RemoveListener(IKelEventListener* Listener) { IEventListeners.Remove(Listener); }
  const TKelEventListeners& Listeners() const { return IEventListeners; }
  // Sends Event to every listener in order. A mouse event stops when a listener
  // sets CancelMouse; listeners removed meanwhile are skipped.
  void BroadcastEvent(TKelEvent& Event);

  // ---- input entry points (the host forwards its window events) -------------------
  // Each runs the panel's own handler, tells the listeners, then the derived
  // panel's handler (the After... hooks).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void DblClick();
  void MouseLeave();
  // Keys by reference: a handler may change or clear (0) the key.
  void KeyDown(int& Key, TShiftState Shift);
  void KeyUp(int& Key, TShiftState Shift);
  void KeyPress(int& Key);
  // A wheel turn: its own handling takes one step per 120 units turned (up for
  // positive), then the tools hear the turn. True when the turn was used.
  bool MouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  void MouseWheelDown(TShiftState Shift, int X, int Y) { AfterWheelStep(false, Shift, X, Y); }
  void MouseWheelUp(TShiftState Shift, int X, int Y) { AfterWheelStep(true, Shift, X, Y); }
  void DragStart() { AfterDrag(TToolDragAction::tdStart, nullptr, 0, 0); }
  void DragEnd(TComponent* Target, int X, int Y) {
    AfterDrag(TToolDragAction::tdEnd, Target, X, Y);
  }
  // The window lost the mouse capture or the focus: drags in progress end
  // without effect.
  virtual void CancelMouseDrag() {}

  std::function<void(TCustomKelPanel& Sender, TMouseButton, TShiftState, int X, int Y)> OnMouseDown;
  std::function<void(TCustomKelPanel& Sender, TMouseButton, TShiftState, int X, int Y)> OnMouseUp;
  std::function<void(TCustomKelPanel& Sender, TShiftState, int X, int Y)> OnMouseMove;
  std::function<void(TCustomKelPanel& Sender)> OnDblClick;
  // Just before the chart draws on a printer surface at Rect.
  std::function<void(TCustomKelPanel& Sender, TDeviceContext& Canvas, const TRect& Rect)>
      OnBeforePrint;

protected:
  void Loaded() override;
  // The control's own handlers: the panel's events, before the listeners hear.
  virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DoMouseMove(TShiftState Shift, int X, int Y);
  virtual void DoKeyDown(int& Key, TShiftState Shift) {}
  virtual void DoKeyUp(int& Key, TShiftState Shift) {}
  // Takes a wheel step per 120 units turned; true when a step was taken.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  // The derived panel's handlers, after the listeners.
  virtual void AfterMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual void AfterMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual void AfterMouseMove(TShiftState Shift, int X, int Y) {}
  virtual void AfterKey(TToolKeyAction Action, int& Key, TShiftState Shift) {}
  virtual void AfterWheel(int WheelDelta, int X, int Y) {}
  virtual void AfterWheelStep(bool Up, TShiftState Shift, int X, int Y) {}
  virtual void AfterDrag(TToolDragAction Action, TComponent* Target, int X, int Y) {}
  virtual void AfterMouseLeave() {}
  // Drawn over the shown picture, never into the reused buffer (the rubber band).
  virtual void DrawOverlay() {}
  // The paint pipeline; empty here.
  virtual void InternalDraw(const TRect& UserRect) {}
  // After a paint has been shown (changes made here repaint as usual).
  virtual void PaintShown() {}
  // ChartRect from the bounds: border, bevels, margins and the panel shadow.
  void CalcChartRect(const TRect& Bounds);
  // The colour of the window behind the panel, or the panel's own colour.
  TColor ParentOrPanelColor() const;
  void ApplyBorderRound();
  void ApplyFontZoom();
  // A panel whose size differs from the usual 400 x 250: sets the size and makes it
  // the default files leave out.
  void InitBounds(int AWidth, int AHeight);

  bool FPrinting = false;
  TKelEventListeners IEventListeners;
  TPoint InitialSize;
  TRect ICachedChartRect;
  bool IHasCachedChartRect = false;
  TCanvas3D* InternalCanvas = nullptr;

private:
  friend class TCanvasLoan;
  void AttributeChanged() { Invalidate(); }
  void AdoptCanvas(TCanvas3D* NewCanvas, std::unique_ptr<TCanvas3D> Owned);

  IKelPanelHost* FHost = nullptr;
  int FWidth = 400;
  int FHeight = 250;
  int FDefaultWidth = 400;
  int FDefaultHeight = 250;
  TColor FColor = clBtnFace;
  TPanelBevel FBevelInner = TPanelBevel::bvNone;
  TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  bool FTabStop = true;

  bool FApplyZOrder = true;
  bool FAutoRepaint = true;
  std::unique_ptr<TChartHiddenPen> FBorder;
  int FBorderRound = 0;
  bool FCancelMouse = false;
  TRect FChartBounds;
  int FChartWidth = 0;
  int FChartHeight = 0;
  int FChartXCenter = 0;
  int FChartYCenter = 0;
  std::unique_ptr<TKelEmboss> FEmboss;
  int FHeight3D = 0;
  TRect FMargins{3, 4, 3, 4};
  TKelUnits FMarginUnits = TKelUnits::muPercent;
  int FOriginalCursor = 0;
  std::unique_ptr<TKelPanning> FPanning;
  bool FPrintProportional = true;
  int FPrintResolution = 0;
  std::unique_ptr<TKelShadow> FShadow;
  bool FView3D = true;
  std::unique_ptr<TView3DOptions> FView3DOptions;
  int FWidth3D = 0;
  int IWheelDelta = 0;
  bool IRounding = false;
  bool FCustomChartRect = false;
  bool FIsEmbedded = false;
  std::unique_ptr<TCanvas3D> FOwnedCanvas;
};

class TCustomKelPanelExtended : public TCustomKelPanel {
  KEL_CLASS_INFO()
public:
  explicit TCustomKelPanelExtended(TComponent* AOwner = nullptr);
  ~TCustomKelPanelExtended() override;
  // "PrintMargins" in files: left, top, right, bottom, when one is not 15.
  void DefineProperties(TDefinedProperties& Props) override;

  TPanningMode AllowPanning() const { return FAllowPanning; }
  void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
  // Created on first read.
  TKelGradient* Gradient();
  TKelGradient* ExistingGradient() const { return FGradient.Existing(); }
  void SetGradient(TKelGradient* Value) { Gradient()->Assign(*Value); }
  TMouseButton ScrollMouseButton() const { return FScrollMouse; }
  void SetScrollMouseButton(TMouseButton Value) { FScrollMouse = Value; }
  TKelZoom& Zoom() const { return *FZoom; }
  void SetZoom(TKelZoom* Value) { FZoom->Assign(*Value); }
  bool Zoomed() const { return FZoomed; }
  void SetZoomed(bool Value) { FZoomed = Value; }
  // Tells OnUndoZoom, repaints and clears Zoomed; a chart restores its ranges first.
  virtual void UndoZoom();
  // Created on first read.
  TBackImage* BackImage();
  TBackImage* ExistingBackImage() const { return FBackImage.Existing(); }
  void SetBackImage(TBackImage* Value);

  // Forwarded to the zoom and the back image.
  bool AllowZoom() const { return FZoom->Allow(); }
  void SetAllowZoom(bool Value) { FZoom->SetAllow(Value); }
  bool AnimatedZoom() const { return FZoom->Animated(); }
  void SetAnimatedZoom(bool Value) { FZoom->SetAnimated(Value); }
  int AnimatedZoomSteps() const { return FZoom->AnimatedSteps(); }
  void SetAnimatedZoomSteps(int Value) { FZoom->SetAnimatedSteps(Value); }
  bool BackImageInside() const;
  void SetBackImageInside(bool Value);
  TKelBackImageMode BackImageMode() const;
  void SetBackImageMode(TKelBackImageMode Value);

  // The panel colour over Rect: gradient, rounded rectangle or plain background.
  virtual void FillPanelBackground(const TRect& Rect);
  // The whole panel background: shadow, emboss, fill, back image and bevels.
  virtual void PaintPanel(const TRect& Rect);

  std::function<void(TCustomKelPanel& Sender)> OnAfterDraw;
  std::function<void(TCustomKelPanel& Sender)> OnScroll;
  std::function<void(TCustomKelPanel& Sender)> OnUndoZoom;
  std::function<void(TCustomKelPanel& Sender)> OnZoom;

protected:
  void DrawPanelBevels(TRect Rect);
  void DrawBackImage(const TRect& Rect);
  // Shadow or emboss of the whole panel; shrinks PanelRect on the side facing the offset.
  void DrawPanelEffect(TKelShadow& Effect, const TRect& Rect, TRect& PanelRect);
  bool PrintsBackground() const { return !Printing() || PanelSwitches().PrintPanelBackground; }

private:
  TPanningMode FAllowPanning = TPanningMode::pmBoth;
  TLazyPart<TKelGradient> FGradient;
  TMouseButton FScrollMouse = TMouseButton::mbRight;
  std::unique_ptr<TKelZoom> FZoom;
  bool FZoomed = false;
  TLazyPart<TBackImage> FBackImage;
};

} // namespace plotiva
