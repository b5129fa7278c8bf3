/*
 * Lays out and draws chart titles, each a framed text shape. DrawTitle drives one pass: it sizes
 * ShapeBounds from the chart rectangle (or keeps a custom position), fits the frame to the text,
 * draws the shape and then the lines, and finally cuts the title's room out of the chart's
 * ChartRect. Each title that is not custom-positioned starts from the current ChartRect and then
 * shrinks it, so titles drawn one after another stack toward the plotting area.
 */
#include "engine/Titles.h"

#include "canvas/Canvas.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "engine/Panel.h"

#include <algorithm>

namespace plotiva {

const TClassInfo& TChartTitle::StaticClassInfo() {
  using T = TChartTitle;
  static const TClassInfo Info =
      TClassBuilder<T>("TChartTitle", &TKelCustomShapePosition::StaticClassInfo())
          .Boolean("AdjustFrame", &T::AdjustFrame, &T::SetAdjustFrame, true)
          .Enumeration("Alignment", &T::Alignment, &T::SetAlignment, AlignmentInfo,
                       TAlignment::taCenter)
          .Object<TChartPen>("Frame", &T::Frame, &T::SetFrame)
          .Stored([](const T&) { return false; })
          .NotCopied() // the shape's Pen
          .Strings("Text", &T::Text, &T::SetText)
          .Integer("VertMargin", &T::VertMargin, &T::SetVertMargin, 5)
          .Creatable()
          .Build();
  return Info;
}

TChartTitle::TChartTitle(TCustomKelPanel* AOwner) : TKelCustomShapePosition(AOwner) {
  InitTransparent(true);
  Font().InitDefaultColor(clBlue);
}

void TChartTitle::SetCaption(const QString& Value) {
  // An empty caption gives an empty list, so ShouldDraw turns false and the title takes no room.
  SetText(Value.isEmpty() ? QStringList() : QStringList{Value});
}

bool TChartTitle::Clicked(int X, int Y) const {
  return ShouldDraw() && X >= ShapeBounds.Left && X <= ShapeBounds.Right && Y >= ShapeBounds.Top &&
         Y <= ShapeBounds.Bottom;
}

int TChartTitle::FrameWidth() const {
  // A bevel's width wins over the pen; an invisible or auto-coloured pen adds no frame.
  if (Bevel() != TPanelBevel::bvNone) return BevelWidth();
  return Pen().Visible() && Pen().Color() != clAutoColor ? Pen().Width() : 0;
}

void TChartTitle::DrawTitle() {
  TCustomKelPanel* Chart = ParentChart();
  if (!Chart || !ShouldDraw()) return;
  TCanvas3D& C = Chart->Canvas();
  const int FW = FrameWidth();
  const int Lines = int(FText.size());
  // A custom-positioned title keeps its own bounds; otherwise it spans the chart rectangle, a top
  // title starting FW below its top.
  if (!CustomPosition()) {
    ShapeBounds = Chart->ChartRect;
    if (FOnTop) ShapeBounds.Top += FW;
  }
  C.AssignFont(Font());
  C.SetTextAlign(TA_LEFT | TA_TOP);
  // The line height comes from one "W"; e.g. two lines at H 14 make the text area 28 pixels tall
  // before the frame is added.
  const int H = C.TextHeight(QStringLiteral("W"));
  if (FOnTop || CustomPosition())
    ShapeBounds.Bottom = ShapeBounds.Top + Lines * H;
  else
    ShapeBounds.Top = ShapeBounds.Bottom - Lines * H;
  if (!CustomPosition())
    ShapeBounds = MakeRect(ShapeBounds.Left - FW, ShapeBounds.Top - FW, ShapeBounds.Right + FW,
                           ShapeBounds.Bottom + FW);
  const int W = C.TextWidth(QStringLiteral("W"));
  if (FAdjustFrame) AdjustFrameWidth(W, FW);
  Draw();
  // The shape may have changed the canvas font and alignment.
  C.AssignFont(Font());
  C.SetTextAlign(TA_LEFT | TA_TOP);
  DrawLines(H, FW);
  if (CustomPosition()) return;
  // The room given up is the margin plus the frame, plus shadow and emboss depth only for an
  // opaque title; e.g. margin 5 and frame 1 give 6.
  int B = FVertMargin + FW;
  if (!Transparent()) {
    if (Shadow().Visible()) B += Shadow().VertSize();
    if (ExistingEmboss() && ExistingEmboss()->Visible()) B += ExistingEmboss()->VertSize();
  }
  if (FOnTop)
    Chart->ChartRect.Top = ShapeBounds.Bottom + B;
  else
    Chart->ChartRect.Bottom = ShapeBounds.Bottom - B - Lines * H;
  Chart->ReCalcWidthHeight();
}

void TChartTitle::AdjustFrameWidth(int W, int FW) {
  TCanvas3D& C = ParentChart()->Canvas();
  int Widest = 0;
  for (const QString& Line : FText)
    Widest = std::max(Widest, C.TextWidth(Line));
  // The frame width is the widest line plus one "W" (matching the half-"W" inset DrawLines uses on
  // the left) plus the frame width.
  const int A = W + FW + Widest;
  switch (FAlignment) {
  case TAlignment::taLeftJustify:
    ShapeBounds.Right = ShapeBounds.Left + A;
    break;
  case TAlignment::taRightJustify:
    ShapeBounds.Left = ShapeBounds.Right - A;
    break;
  default: {
    // A custom title first extends rightward from its own Left, so the centring that follows keeps
    // it about where it was placed.
    if (CustomPosition()) ShapeBounds.Right = ShapeBounds.Left + A;
    const int Centre = KelDiv(ShapeBounds.Left + ShapeBounds.Right, 2);
    ShapeBounds.Left = Centre - KelDiv(A, 2);
    ShapeBounds.Right = Centre + KelDiv(A, 2);
  }
  }
}

void TChartTitle::DrawLines(int H, int FW) {
  TCanvas3D& C = ParentChart()->Canvas();
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  const int HalfW = KelDiv(C.TextWidth(QStringLiteral("W")), 2);
  const int Lines = int(FText.size());
  const auto LineY = [&](int i) {
    // Top titles count lines down from the top edge; bottom titles count up, so the last line sits
    // H plus FW above the bottom.
    return FOnTop ? ShapeBounds.Top + i * H + FW
                  : ShapeBounds.Bottom - H - ((Lines - 1 - i) * H + FW);
  };
  const int X0 = ShapeBounds.Left + HalfW;
  // HTML text is joined with <br> and drawn once at the first line's left inset, so Alignment does
  // not apply to it.
  if (TextFormat() == TTextFormat::ttfHtml) {
    // The markup renderer draws text only; it never fetches what a tag points to.
    C.TextOut(X0, LineY(0), FText.join(QStringLiteral("<br>")), true);
    return;
  }
  for (int i = 0; i < Lines; ++i) {
    const int LineWidth = C.TextWidth(FText[i]);
    int X = X0;
    if (FAlignment == TAlignment::taRightJustify)
      X = ShapeBounds.Right - LineWidth - HalfW;
    else if (FAlignment == TAlignment::taCenter)
      X = KelDiv(ShapeBounds.Left + ShapeBounds.Right, 2) - KelDiv(LineWidth, 2);
    C.TextOut(X, LineY(i), FText[i]);
  }
}

const TClassInfo& TChartFootTitle::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartFootTitle>("TChartFootTitle", &TChartTitle::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TChartFootTitle::TChartFootTitle(TCustomKelPanel* AOwner) : TChartTitle(AOwner) {
  // Foot titles sit below the plotting area, so DrawTitle moves the chart rectangle's bottom up
  // instead of its top down.
  InitOnTop(false);
  Font().InitDefaultColor(clRed);
  Font().InitDefaultStyle(fsItalic);
}

} // namespace plotiva
