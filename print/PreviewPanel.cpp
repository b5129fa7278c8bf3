/*
 * Shows a print preview on a chart panel. CalcPaperRect fits a page in the printer's proportions
 * into the client area, and CalcImageRect places the previewed chart on it by that chart's print
 * margins. InternalDraw paints the paper, the chart image and the margin lines from the cached
 * FPaper and FImage. Mouse-down refreshes those caches and picks an edge, corner or body zone;
 * mouse-move turns the drag into a new image rectangle and writes it back as the chart's print
 * margins in percent; mouse-up ends the drag. Print opens a job and prints the chart as a
 * stretched bitmap or through the shared partial-print path.
 */
#include "print/PreviewPanel.h"

#include "canvas/Canvas.h"
#include "canvas/DeviceContext.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/PaintGuards.h"
#include "export/PanelPicture.h"
#include "print/ChartPrinting.h"

#include <QPainter>
#include <QPicture>
#include <cstdlib>

namespace plotiva {

namespace {

// Tolerance in pixels for hitting a margin line or corner.
constexpr int NearEdge = 4;

bool Near(int Value, int Edge) {
  return std::abs(Value - Edge) <= NearEdge;
}

bool Inside(const TRect& R, int X, int Y) {
  // Half-open: points on the right or bottom edge are outside.
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

} // namespace

int PreviewZoneCursor(KelPreviewZones Zone) {
  // Zones map to cursor numbers handed to Host()->SetCursor; no zone gives 0.
  switch (Zone) {
  case KelPreviewZones::kelPrev_Left:
  case KelPreviewZones::kelPrev_Right:
    return crHSplit;
  case KelPreviewZones::kelPrev_Top:
  case KelPreviewZones::kelPrev_Bottom:
    return crVSplit;
  case KelPreviewZones::kelPrev_Image:
    return crKelHand;
  case KelPreviewZones::kelPrev_LeftTop:
  case KelPreviewZones::kelPrev_RightBottom:
    return crSizeNWSE;
  case KelPreviewZones::kelPrev_RightTop:
  case KelPreviewZones::kelPrev_LeftBottom:
    return crSizeNESW;
  default:
    return 0;
  }
}

bool PreviewMarginAllowed(int Margin, int Opposite) {
  // Example: 60 and 39 sum to 99 and pass, while 60 and 40 fail. Negative margins are refused.
  return Margin >= 0 && Margin + Opposite <= 99;
}

const TEnumInfo PreviewPanelOrientationInfo{QStringLiteral("TKelPreviewPanelOrientation"),
                                             {"ppoDefault", "ppoPortrait", "ppoLandscape"}};

const TClassInfo& TPreviewChartPen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TPreviewChartPen>("TPreviewChartPen", &TChartPen::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TPreviewChartPen::TPreviewChartPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitStyle(TPenStyle::psDot);
  InitSmallDots(true);
}

const TClassInfo& TKelPreviewPanel::StaticClassInfo() {
  using P = TKelPreviewPanel;
  // These property defaults match the member initialisers in the header.
  static const TClassInfo Info =
      TClassBuilder<P>("TKelPreviewPanel", &TCustomKelPanelExtended::StaticClassInfo())
          .Reference<TCustomKelPanel>("Panel", &P::Panel, &P::SetPanel)
          .Boolean("AllowResize", &P::FAllowResize, &P::SetAllowResize, true)
          .Boolean("AllowMove", &P::FAllowMove, &P::SetAllowMove, true)
          .Boolean("AsBitmap", &P::FAsBitmap, &P::SetAsBitmap, false)
          .Boolean("SmoothBitmap", &P::FSmoothBitmap, &P::SetSmoothBitmap, true)
          .Boolean("DragImage", &P::FDragImage, &P::SetDragImage, false)
          .Object<TPreviewChartPen>(
              "Margins", [](P& Self) { return &Self.Margins(); }, &P::SetMargins)
          .Enumeration("Orientation", &P::Orientation, &P::SetOrientation,
                       PreviewPanelOrientationInfo, TKelPreviewPanelOrientation::ppoDefault)
          .Color("PaperColor", &P::FPaperColor, &P::SetPaperColor, clWhite)
          .Object<TKelShadow>(
              "PaperShadow", [](P& Self) { return &Self.PaperShadow(); }, &P::SetPaperShadow)
          .Boolean("ShowImage", &P::FShowImage, &P::SetShowImage, true)
          .String("Title", &P::Title, &P::SetTitle)
          .Event("OnChangeMargins", &P::OnChangeMargins)
          .Event("OnGetPaperRect", &P::OnGetPaperRect)
          .CopyRoot()
          .Creatable()
          .Build();
  return Info;
}

TKelPreviewPanel::TKelPreviewPanel(TComponent* AOwner) : TCustomKelPanelExtended(AOwner) {
  InitBounds(432, 312);
  // Any change to the margin pen or the paper shadow repaints the preview.
  FMargins = std::make_unique<TPreviewChartPen>([this](TGraphicsObject&) { Invalidate(); });
  FPaperShadow = std::make_unique<TKelShadow>([this](TPersistent&) { Invalidate(); });
  FPaperShadow->SetDefaults(true, RGBColor(128, 128, 128), 4);
  // When the referenced chart is freed and the reference clears, the preview repaints without it.
  FPanel.OnCleared = [this] { Invalidate(); };
}

TKelPreviewPanel::~TKelPreviewPanel() = default;

void TKelPreviewPanel::SetPrinter(IKelPrinter* Value) {
  FPrinter = Value;
  Invalidate();
}

void TKelPreviewPanel::SetPanel(TCustomKelPanel* Value) {
  FPanel = Value;
  Invalidate();
}

void TKelPreviewPanel::ApplyOrientation() {
  // ppoDefault leaves the printer as it is. Otherwise the printer itself is changed, and this
  // happens on every paper calculation, including each paint.
  if (!FPrinter || !FPrinter->HasPrinter()) return;
  if (FOrientation == TKelPreviewPanelOrientation::ppoPortrait)
    FPrinter->SetOrientation(TPrinterOrientation::poPortrait);
  else if (FOrientation == TKelPreviewPanelOrientation::ppoLandscape)
    FPrinter->SetOrientation(TPrinterOrientation::poLandscape);
}

TRect TKelPreviewPanel::CalcPaperRect() {
  ApplyOrientation();
  const QSize Page = PrintPageSize(FPrinter);
  const double W = Page.width(), H = Page.height();
  const int CW = Width(), CH = Height();
  TRect Result;
  // Compares the aspect ratios by cross-multiplying, so nothing is divided. A page relatively
  // taller than the client gets 80 percent of the height and is centred horizontally. Example:
  // client 432 by 312, page 1000 by 1414: top 31, height 250, width 177, left half of 255.
  if (double(CH) * W < double(CW) * H) { // the page is narrower than the client
    const int Top = KelRound(CH / 10.0), PaperHeight = CH - KelRound(CH / 5.0);
    // A page under one pixel high fills the client width instead of being divided by.
    const int PaperWidth = H < 1 ? CW : KelRound(PaperHeight * W / H);
    const int Left = KelDiv(CW - PaperWidth, 2);
    Result = MakeRect(Left, Top, Left + PaperWidth, Top + PaperHeight);
  } else {
    // Otherwise the paper takes 80 percent of the width and is centred vertically.
    const int Left = KelRound(CW / 10.0), PaperWidth = CW - KelRound(CW / 5.0);
    const int PaperHeight = W < 1 ? CH : KelRound(PaperWidth * H / W);
    const int Top = KelDiv(CH - PaperHeight, 2);
    Result = MakeRect(Left, Top, Left + PaperWidth, Top + PaperHeight);
  }
  // The handler may replace the computed paper; everything else is measured from its result.
  if (OnGetPaperRect) OnGetPaperRect(*this, Result);
  return Result;
}

TRect TKelPreviewPanel::CalcImageRect(const TRect& Paper) {
  // 15 percent on every side when no chart is set.
  TRect M = MakeRect(15, 15, 15, 15);
  if (TCustomKelPanel* Chart = Panel()) {
    // Unlike ChartPrintRect, proportional margins are recomputed here only with a real printer;
    // without one the stored margins are shown.
    if (Chart->PrintProportional() && FPrinter && FPrinter->HasPrinter())
      Chart->PrintMargins = CalcProportionalMargins(*Chart, FPrinter);
    M = Chart->PrintMargins;
  }
  const int PW = int(Paper.Width()), PH = int(Paper.Height());
  // Percent margins are applied to the paper in preview pixels. Example: paper 250 wide, left 15:
  // KelDiv(3750, 100) pixels in.
  return MakeRect(Paper.Left + KelDiv(PW * M.Left, 100), Paper.Top + KelDiv(PH * M.Top, 100),
                  Paper.Right - KelDiv(PW * M.Right, 100),
                  Paper.Bottom - KelDiv(PH * M.Bottom, 100));
}

TRect TKelPreviewPanel::PaperRect() {
  FPaper = CalcPaperRect();
  return FPaper;
}

TRect TKelPreviewPanel::ImageRect() {
  // Recomputes both caches; ZoneAt, the drag code and DrawMarginLines read them, so this must run
  // first.
  FImage = CalcImageRect(PaperRect());
  return FImage;
}

KelPreviewZones TKelPreviewPanel::ZoneAt(int X, int Y) {
  using Z = KelPreviewZones;
  // Reads the cached FImage, so the result is only as current as the last ImageRect call.
  const TRect& R = FImage;
  // Near an edge: close to its line and no further than that beyond its ends.
  const bool InRows = Y >= R.Top - NearEdge && Y <= R.Bottom + NearEdge;
  const bool InColumns = X >= R.Left - NearEdge && X <= R.Right + NearEdge;
  const bool L = InRows && Near(X, R.Left), Rt = InRows && Near(X, R.Right);
  const bool T = InColumns && Near(Y, R.Top), B = InColumns && Near(Y, R.Bottom);
  Z Zone = Z::kelPrev_None;
  // Corners are tested before single edges, so a point near two lines picks the corner.
  if (L && T)
    Zone = Z::kelPrev_LeftTop;
  else if (L && B)
    Zone = Z::kelPrev_LeftBottom;
  else if (Rt && T)
    Zone = Z::kelPrev_RightTop;
  else if (Rt && B)
    Zone = Z::kelPrev_RightBottom;
  else if (L)
    Zone = Z::kelPrev_Left;
  else if (Rt)
    Zone = Z::kelPrev_Right;
  else if (T)
    Zone = Z::kelPrev_Top;
  else if (B)
    Zone = Z::kelPrev_Bottom;
  else if (FAllowMove && Inside(R, X, Y))
    return Z::kelPrev_Image;
  // The body zone returned above without this check; with AllowResize off, every edge and corner
  // reports none.
  return FAllowResize ? Zone : Z::kelPrev_None;
}

// ---- painting ---------------------------------------------------------------------------

void TKelPreviewPanel::InternalDraw(const TRect& UserRect) {
  // Order matters: background, paper and chart image first, then the margin lines, which are drawn
  // in not-xor over them.
  PaintPanel(UserRect);
  // Refreshes FPaper and FImage for the drawing below and for later mouse handling.
  ImageRect();
  DrawPaper(FPaper);
  if (TCustomKelPanel* Chart = Panel()) DrawChartImage(*Chart, FImage, FPaper);
  if (FMargins->Visible()) DrawMarginLines();
  if (OnAfterDraw) OnAfterDraw(*this);
}

void TKelPreviewPanel::DrawPaper(const TRect& Paper) {
  TCanvas3D& C = Canvas();
  // The shadow is an offset rectangle drawn before the paper, so the paper covers all of it but
  // the offset strip.
  if (FPaperShadow->Visible() && FPaperShadow->Size() != 0) {
    const int DX = FPaperShadow->HorizSize(), DY = FPaperShadow->VertSize();
    C.Pen().SetStyle(TPenStyle::psClear);
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(FPaperShadow->Color());
    C.Rectangle(Paper.Left + DX, Paper.Top + DY, Paper.Right + DX + 1, Paper.Bottom + DY + 1);
  }
  C.Pen().SetStyle(TPenStyle::psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clBlack);
  C.Pen().SetMode(TPenMode::pmCopy);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(FPaperColor);
  C.Rectangle(Paper);
}

void TKelPreviewPanel::DrawChartImage(TCustomKelPanel& Chart, const TRect& Image,
                                      const TRect& Paper) {
  TDeviceContext* Surface = Canvas().ReferenceCanvas();
  QPainter* P = Surface ? Surface->BeginPaint() : nullptr;
  // With no painter, a hidden image or an empty image, nothing is drawn and the blank paper stays.
  if (!P || !FShowImage || Image.Width() <= 0 || Image.Height() <= 0) return;
  TRect Logical = Image;
  TMetaBounds Bounds;
  // Logical is only scratch here; the Bounds window gives the size the chart is rendered at.
  if (!CalcMetaBounds(Chart, Logical, Chart.GetRectangle(), Bounds)) return;
  const QRect Target(Image.Left, Image.Top, int(Image.Width()), int(Image.Height()));
  // A chart that cannot clip is still kept to the paper.
  const TRect Clip = Chart.CanClip() ? Image : Paper;
  Chart.SetPrinting(true);
  // save and restore bracket the clip, composition mode and transform so later panel drawing is
  // unaffected; the catch does the same on errors.
  P->save();
  P->setClipRect(QRect(Clip.Left, Clip.Top, int(Clip.Width()), int(Clip.Height())));
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  try {
    const TRect Whole = MakeRect(0, 0, Bounds.WinWidth, Bounds.WinHeight);
    if (FAsBitmap) {
      QImage Bitmap = KelCreateBitmap(Chart, FPaperColor, Whole, TKelPixelFormat::pf24bit, 0);
      // The bitmap is rendered at the logical window size; smoothing is applied only when that
      // differs from the target, otherwise drawImage scales it.
      if (FSmoothBitmap && Bitmap.size() != Target.size())
        Bitmap = Bitmap.scaled(Target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      P->drawImage(Target, Bitmap);
    } else {
      const QPicture Picture = KelCreateMetafile(Chart, true, Whole);
      P->translate(Target.topLeft());
      // Maps window units onto the image. Example: window 400 by 300, image 177 by 125: factors
      // 0.4425 and about 0.417.
      P->scale(double(Target.width()) / Bounds.WinWidth,
               double(Target.height()) / Bounds.WinHeight);
      P->drawPicture(0, 0, Picture);
    }
  } catch (...) {
    P->restore();
    Chart.SetPrinting(false);
    throw;
  }
  P->restore();
  Chart.SetPrinting(false);
}

void TKelPreviewPanel::DrawMarginLines() {
  TCanvas3D& C = Canvas();
  C.AssignVisiblePen(*FMargins);
  // Not-xor means drawing the same lines twice restores the pixels beneath; DoMouseMove relies on
  // this to erase the old lines.
  C.Pen().SetMode(TPenMode::pmNotXor);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  // The lines span the paper; all four lie just outside the image's half-open area.
  C.MoveTo(FImage.Left - 1, FPaper.Top + 1);
  C.LineTo(FImage.Left - 1, FPaper.Bottom);
  C.MoveTo(FImage.Right, FPaper.Top + 1);
  C.LineTo(FImage.Right, FPaper.Bottom);
  C.MoveTo(FPaper.Left + 1, FImage.Top - 1);
  C.LineTo(FPaper.Right, FImage.Top - 1);
  C.MoveTo(FPaper.Left + 1, FImage.Bottom);
  C.LineTo(FPaper.Right, FImage.Bottom);
  C.Pen().SetMode(TPenMode::pmCopy);
}

// ---- dragging ---------------------------------------------------------------------------

void TKelPreviewPanel::DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomKelPanelExtended::DoMouseDown(Button, Shift, X, Y);
  // Refreshes the caches so the zone is hit-tested against what is on screen.
  ImageRect();
  FZone = ZoneAt(X, Y);
  FDragStart = TPoint{X, Y};
  // The start point and image are kept so a body drag moves relative to where it began, not to the
  // last move.
  FDragStartImage = FImage;
}

bool TKelPreviewPanel::DraggedImage(int X, int Y, TRect& R) const {
  using Z = KelPreviewZones;
  R = FImage;
  const TRect& P = FPaper;
  if (FZone == Z::kelPrev_Image) {
    const int DX = X - FDragStart.X, DY = Y - FDragStart.Y;
    R = MakeRect(FDragStartImage.Left + DX, FDragStartImage.Top + DY, FDragStartImage.Right + DX,
                 FDragStartImage.Bottom + DY);
    // A move that would push any edge off the paper is rejected outright, so the image stops
    // instead of sliding along the edge.
    return R.Left >= P.Left && R.Top >= P.Top && R.Right <= P.Right && R.Bottom <= P.Bottom;
  }
  // Each moved edge stays on the paper and one pixel short of the opposite edge.
  const bool MovesLeft =
      FZone == Z::kelPrev_Left || FZone == Z::kelPrev_LeftTop || FZone == Z::kelPrev_LeftBottom;
  const bool MovesRight =
      FZone == Z::kelPrev_Right || FZone == Z::kelPrev_RightTop || FZone == Z::kelPrev_RightBottom;
  const bool MovesTop =
      FZone == Z::kelPrev_Top || FZone == Z::kelPrev_LeftTop || FZone == Z::kelPrev_RightTop;
  const bool MovesBottom = FZone == Z::kelPrev_Bottom || FZone == Z::kelPrev_LeftBottom ||
                           FZone == Z::kelPrev_RightBottom;
  // Example: paper 50..300, image right 200, left edge dragged to 250: clamped to 199.
  if (MovesLeft) R.Left = std::clamp(X, P.Left, std::max(P.Left, R.Right - 1));
  if (MovesRight) R.Right = std::clamp(X, std::min(P.Right, R.Left + 1), P.Right);
  if (MovesTop) R.Top = std::clamp(Y, P.Top, std::max(P.Top, R.Bottom - 1));
  if (MovesBottom) R.Bottom = std::clamp(Y, std::min(P.Bottom, R.Top + 1), P.Bottom);
  // Edge drags are always taken; the clamping keeps them valid.
  return true;
}

void TKelPreviewPanel::DoMouseMove(TShiftState Shift, int X, int Y) {
  TCustomKelPanelExtended::DoMouseMove(Shift, X, Y);
  // Outside the paper with no drag, nothing happens, not even a cursor update.
  if (!Inside(FPaper, X, Y) && FZone == KelPreviewZones::kelPrev_None) return;
  if (FZone == KelPreviewZones::kelPrev_None) {
    // Hover without a drag only changes the cursor.
    if (Host()) Host()->SetCursor(PreviewZoneCursor(ZoneAt(X, Y)));
    return;
  }
  TRect Moved;
  // A rejected or unchanged move skips the redraw.
  if (!DraggedImage(X, Y, Moved) || Moved == FImage) return;
  if (!FDragImage && Host()) DrawMarginLines(); // erases the old lines (not-xor)
  FImage = Moved;
  TakeDraggedMargins();
  // With DragImage the whole preview, chart included, repaints on each move; otherwise only the
  // not-xor lines follow the mouse until mouse-up repaints.
  if (FDragImage || !Host())
    Invalidate();
  else
    DrawMarginLines();
}

void TKelPreviewPanel::TakeDraggedMargins() {
  TCustomKelPanel* Chart = Panel();
  if (!Chart) return;
  const double PW = double(FPaper.Width()), PH = double(FPaper.Height());
  if (PW <= 0 || PH <= 0) return;
  // Proportional sizing is switched off so the next paint does not recompute and discard the
  // dragged margins.
  Chart->SetPrintProportional(false);
  // Example: paper left 100 and width 250, image left 137: round(37 * 100 / 250) = round(14.8) =
  // 15.
  Chart->PrintMargins = MakeRect(KelRound((FImage.Left - FPaper.Left) * 100 / PW),
                                 KelRound((FImage.Top - FPaper.Top) * 100 / PH),
                                 KelRound((FPaper.Right - FImage.Right) * 100 / PW),
                                 KelRound((FPaper.Bottom - FImage.Bottom) * 100 / PH));
  // The handler is told proportional sizing was disabled (true) and gets the new margins.
  if (OnChangeMargins) OnChangeMargins(*this, true, Chart->PrintMargins);
}

void TKelPreviewPanel::DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomKelPanelExtended::DoMouseUp(Button, Shift, X, Y);
  const bool Dragged = FZone != KelPreviewZones::kelPrev_None;
  FZone = KelPreviewZones::kelPrev_None;
  // After a drag without DragImage, this full repaint brings the chart image up to date with the
  // new margins.
  if (Dragged && !FDragImage) Invalidate();
}

// ---- printing ---------------------------------------------------------------------------

void TKelPreviewPanel::Print() {
  TCustomKelPanel* Chart = Panel();
  // With no chart, nothing happens, and the printer is not checked.
  if (!Chart) return;
  if (!FPrinter || !FPrinter->HasPrinter()) throw EKelError(MsgText(TMsg::NoPrinter));
  ApplyOrientation();
  // Unlike TakeJobTitle, the title is always set, even when the chart's name is empty.
  FPrinter->SetTitle(FTitle.isEmpty() ? Chart->Name() : FTitle);
  FPrinter->BeginDoc();
  try {
    // Runs after ApplyOrientation, so the page size matches the chosen orientation.
    const TRect Rect = ChartPrintRect(*Chart, FPrinter);
    if (FAsBitmap) {
      TRect Logical = Rect;
      TMetaBounds Bounds;
      // The bitmap is rendered at the logical window size and stretched onto the device rectangle;
      // with empty bounds nothing is drawn, but the job still ends.
      if (CalcMetaBounds(*Chart, Logical, Chart->GetRectangle(), Bounds))
        FPrinter->Canvas().StretchDraw(
            Rect,
            KelCreateBitmap(*Chart, FPaperColor, MakeRect(0, 0, Bounds.WinWidth, Bounds.WinHeight),
                            TKelPixelFormat::pf24bit, 0));
    } else {
      PrintPartial(*Chart, *FPrinter, Rect);
    }
    // OnAfterDraw also runs after printing, with the same sender as after painting.
    if (OnAfterDraw) OnAfterDraw(*this);
  } catch (...) {
    // Same abort pattern as RunPrintJob: Abort, then EndDoc only while the printer still reports
    // printing.
    FPrinter->Abort();
    if (FPrinter->Printing()) FPrinter->EndDoc();
    throw;
  }
  FPrinter->EndDoc();
}

} // namespace plotiva
