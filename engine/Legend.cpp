/*
 * Legends are laid out and painted for a chart, and mouse positions are turned into item indexes.
 * DrawLegend works out the style and item range for each paint. It lays the items out vertically
 * or horizontally, which sets the rows, the columns and ILastValue and gathers and measures the
 * texts. Then it sizes and places the frame, draws the title and each item, and finally shrinks
 * the chart rectangle. FPaint, NumRows, NumCols, IColorWidth and the first and last value indexes
 * are written during that paint and read afterwards by Clicked, so hit-testing always follows the
 * last paint. TLegendItems records each drawn item's place and text, or supplies them itself once
 * an item was edited.
 */
#include "engine/Legend.h"

#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "canvas/DeviceContext.h"
#include "canvas/KelCanvas3D.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/Chart.h"
#include "engine/PaintGuards.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace plotiva {

// Names for the property table, listed in the enumerators' order.
const TEnumInfo LegendStyleInfo{
    QStringLiteral("TLegendStyle"),
    {"lsAuto", "lsSeries", "lsValues", "lsLastValues", "lsSeriesGroups"}};
const TEnumInfo LegendAlignmentInfo{QStringLiteral("TLegendAlignment"),
                                    {"laLeft", "laRight", "laTop", "laBottom"}};
const TEnumInfo CheckBoxesStyleInfo{QStringLiteral("TCheckBoxesStyle"), {"cbsCheck", "cbsRadio"}};
const TEnumInfo LegendSymbolPositionInfo{QStringLiteral("TLegendSymbolPosition"),
                                         {"spLeft", "spRight"}};
const TEnumInfo LegendSymbolSizeInfo{QStringLiteral("TLegendSymbolSize"),
                                     {"lcsPercent", "lcsPixels"}};

namespace {

// Side of a check box or radio circle in pixels.
constexpr int CheckBoxSize = 13;
// Room a check box column adds before the items.
constexpr int CheckBoxRoom = 15;
// With check boxes shown, items are at least this tall so the 13-pixel box fits with a pixel
// around it.
constexpr int CheckBoxMinItemHeight = 17;

// Zero for a missing or hidden effect; the sizes can be negative, which is why callers often take
// abs of the result.
int EffectSize(const TKelShadow* Effect, bool Vertical) {
  if (!Effect || !Effect->Visible()) return 0;
  return Vertical ? Effect->VertSize() : Effect->HorizSize();
}

// The styles with one item per series; ItemColor reads the series' colour for these.
bool IsSeriesStyle(TLegendStyle Style) {
  return Style == TLegendStyle::lsSeries || Style == TLegendStyle::lsLastValues;
}

// Restores the legend rectangle moved for a custom position, however the paint ends.
class TMoveBack {
public:
  // The offset applied by ApplyCustomPosition is subtracted again when the scope ends, so
  // ShapeBounds keeps chart-relative values between paints even when DrawLegend returns early
  // because no item fits.
  TMoveBack(TRect& Rect, int DX, int DY) : FRect(Rect), FDX(DX), FDY(DY) {}
  TMoveBack(const TMoveBack&) = delete;
  TMoveBack& operator=(const TMoveBack&) = delete;
  ~TMoveBack() {
    FRect = MakeRect(FRect.Left - FDX, FRect.Top - FDY, FRect.Right - FDX, FRect.Bottom - FDY);
  }

private:
  TRect& FRect;
  int FDX, FDY;
};

} // namespace

// Parts missing after the split come back empty, and text after a second separator is dropped: one
// separator gives two columns, none gives one column and an empty second.
TLegendItemText SplitLegendColumns(const QString& Text) {
  const QStringList Parts = Text.split(LegendColumnSeparator);
  return {Parts.value(0), Parts.value(1)};
}

// Draws with the canvas's current pen and brush and leaves them changed: gray outline, white fill,
// then black marks.
void DrawCheckBox(int X, int Y, TCanvas3D& Canvas, bool Radio, bool Checked) {
  TPen& Pen = Canvas.Pen();
  TBrush& Brush = Canvas.Brush();
  Pen.SetStyle(TPenStyle::psSolid);
  Pen.SetWidth(1);
  Pen.SetColor(clGray);
  Brush.SetStyle(TBrushStyle::bsSolid);
  Brush.SetColor(clWhite);
  const int R = X + CheckBoxSize, B = Y + CheckBoxSize;
  if (Radio) {
    Canvas.Ellipse(X, Y, R, B);
    if (!Checked) return;
    Pen.SetColor(clBlack);
    Brush.SetColor(clBlack);
    // A black dot inset four pixels on each side: 5 by 5 inside the 13-pixel circle.
    Canvas.Ellipse(X + 4, Y + 4, R - 4, B - 4);
    return;
  }
  Canvas.Rectangle(X, Y, R, B);
  if (!Checked) return;
  // A tick of three pixel-wide strokes.
  Pen.SetColor(clBlack);
  for (int i = 0; i < 3; ++i) {
    // Each stroke is one pixel lower than the last, making a tick three pixels thick from the left
    // edge down to the bottom and up to the right.
    const TPoint Tick[3] = {{X + 3, Y + 5 + i}, {X + 5, Y + 7 + i}, {X + 10, Y + 2 + i}};
    Canvas.Polyline(Tick);
  }
}

// ---- TLegendSymbol ----------------------------------------------------------------------

const TClassInfo& TLegendSymbol::StaticClassInfo() {
  using S = TLegendSymbol;
  // The symbol's published properties; its sub-objects are stored as nested objects.
  static const TClassInfo Info =
      TClassBuilder<S>("TLegendSymbol", &TPersistent::StaticClassInfo())
          .Boolean("Continuous", &S::Continuous, &S::SetContinuous, false)
          .Object<TKelEmboss>(
              "Emboss", [](S& Self) { return &Self.Emboss(); }, &S::SetEmboss)
          .Object<TKelGradient>(
              "Gradient", [](S& Self) { return &Self.Gradient(); }, &S::SetGradient)
          .Object<TChartPen>(
              "Pen", [](S& Self) { return &Self.Pen(); }, &S::SetPen)
          .Enumeration("Position", &S::Position, &S::SetPosition, LegendSymbolPositionInfo,
                       TLegendSymbolPosition::spLeft)
          .Object<TKelShadow>(
              "Shadow", [](S& Self) { return &Self.Shadow(); }, &S::SetShadow)
          .Boolean("Squared", &S::Squared, &S::SetSquared, false)
          .Boolean("Visible", &S::Visible, &S::SetVisible, true)
          .Integer("Width", &S::Width, &S::SetWidth, 20)
          .Enumeration("WidthUnits", &S::WidthUnits, &S::SetWidthUnits, LegendSymbolSizeInfo,
                       TLegendSymbolSize::lcsPercent)
          .Build();
  return Info;
}

// Each sub-object's change callback repaints the legend through Changed.
TLegendSymbol::TLegendSymbol(TCustomChartLegend* ALegend)
    : FLegend(ALegend), FEmboss(std::make_unique<TKelEmboss>([this](TPersistent&) { Changed(); })),
      FGradient(std::make_unique<TKelGradient>([this](TPersistent&) { Changed(); })),
      FPen(std::make_unique<TChartPen>([this](TGraphicsObject&) { Changed(); })),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { Changed(); })) {
  // Size 3 when shown; a shadow under every symbol would surprise, so both start hidden.
  FShadow->SetDefaults(false, FShadow->DefaultColor(), 3);
  FEmboss->SetDefaults(false, FEmboss->DefaultColor(), 3);
}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::Changed() {
  // A symbol without legend just stores the change.
  if (FLegend) FLegend->Repaint();
}

void TLegendSymbol::Assign(const TPersistent& Source) {
  // Other sources go to the base class's Assign; a symbol copies every published property.
  if (!dynamic_cast<const TLegendSymbol*>(&Source)) return TPersistent::Assign(Source);
  AssignPublishedProperties(*this, Source);
}

int TLegendSymbol::CalcWidth(int Value) const {
  if (!FVisible) return 0;
  // Squared gives the symbol the item height less 5 pixels, whatever Value is; without an item
  // height callback that is -5.
  if (FSquared) return (CalcItemHeight ? CalcItemHeight() : 0) - 5;
  if (FWidthUnits == TLegendSymbolSize::lcsPixels) return FWidth;
  // In percent units Value is the width the percentage is taken of: Value 120 and Width 20 give 24
  // pixels.
  return KelRound(Value * double(FWidth) * 0.01);
}

void TLegendSymbol::Draw(TCanvas3D& Canvas, TColor Color, const TRect& Rect) {
  TBrush& Brush = Canvas.Brush();
  const TColor OldColor = Brush.Color();
  const TBrushStyle OldStyle = Brush.Style();
  const double Z = Canvas.SupportsFullRotation() ? 0.5 : 0;
  // Shadow first and emboss second, both beneath the symbol; on a fully rotating canvas they sit
  // at depth 0.5.
  for (TKelShadow* Effect :
       {static_cast<TKelShadow*>(FShadow.get()), static_cast<TKelShadow*>(FEmboss.get())})
    if (Effect->Visible() && Effect->Size() != 0) Effect->Draw(Canvas, Rect, Z);
  // The effects change the brush, so its colour and style are put back before the symbol's fill is
  // chosen.
  Brush.SetColor(OldColor);
  Brush.SetStyle(OldStyle);
  // With the default pen the canvas keeps whatever pen the caller set.
  if (!FDefaultPen) Canvas.AssignVisiblePen(*FPen);
  if (FGradient->Visible()) {
    // A paint-local copy: the item colour never reaches the stored gradient.
    TKelGradient& G = Canvas.Gradient();
    // The stored gradient gives the start and direction, the item colour becomes the end colour.
    G.Assign(*FGradient);
    G.SetEndColor(Color);
  } else {
    Brush.SetColor(Color);
  }
  TPen& Pen = Canvas.Pen();
  if (Pen.Style() == TPenStyle::psClear) {
    if (Brush.Style() != TBrushStyle::bsClear)
      Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
    return;
  }
  if (FDefaultPen && Color == clBlack && FLegend && FLegend->ParentChart()) {
    const auto* Chart = dynamic_cast<const TCustomAxisPanel*>(FLegend->ParentChart());
    // A black item on a black legend with the default pen gets a white outline, so it stays
    // visible against the background.
    if (Chart && Chart->LegendColor == clBlack) Pen.SetColor(clWhite);
  }
  const int W = Pen.Width();
  // Inset by the pen width so a thick outline stays inside Rect.
  Canvas.Rectangle(Rect.Left + W, Rect.Top + W, Rect.Right - W, Rect.Bottom - W);
}

// ---- TLegendTitle -----------------------------------------------------------------------

const TClassInfo& TLegendTitle::StaticClassInfo() {
  using T = TLegendTitle;
  // The title's published properties on top of those of a shape.
  static const TClassInfo Info =
      TClassBuilder<T>("TLegendTitle", &TKelShape::StaticClassInfo())
          .Strings("Text", &T::Text, &T::SetText)
          .Enumeration("TextAlignment", &T::TextAlignment, &T::SetTextAlignment, AlignmentInfo,
                       TAlignment::taLeftJustify)
          .Creatable()
          .Build();
  return Info;
}

TLegendTitle::TLegendTitle(TCustomKelPanel* AOwner) : TKelShape(AOwner) {
  // A new title is transparent and bold, with a silver shadow two pixels wide when shown.
  InitTransparent(true);
  Font().InitDefaultStyle(fsBold);
  Shadow().SetDefaults(Shadow().DefaultVisible(), clSilver, 2);
}

void TLegendTitle::SetCaption(const QString& Value) {
  // An empty caption leaves no lines at all, so ShouldDraw turns false.
  SetText(Value.isEmpty() ? QStringList() : QStringList{Value});
}

void TLegendTitle::Assign(const TPersistent& Source) {
  // Title text and alignment are copied, then the shape's own properties through the base.
  if (const auto* S = dynamic_cast<const TLegendTitle*>(&Source)) {
    SetText(S->Text());
    SetTextAlignment(S->TextAlignment());
  }
  TKelShape::Assign(Source);
}

bool TLegendTitle::ShouldDraw() const {
  // Lines that are all empty count as no text.
  return Visible() && !FText.join(QString()).isEmpty();
}

int TLegendTitle::FrameWidth() const {
  return Pen().Visible() ? Pen().Width() : 0;
}

int TLegendTitle::CalcHeight(TCanvas3D& Canvas) const {
  // Line height comes from "W" in the canvas's current font, which DrawLegend sets to the title
  // font first; for example 3 lines of 14 pixels, opaque, with a 1-pixel pen give 42 + 2 + 2 = 46.
  int H = Canvas.TextHeight(QStringLiteral("W")) * int(FText.size());
  if (!Transparent()) H += 2;
  return H + 2 * FrameWidth();
}

int TLegendTitle::CalcWidth(TCanvas3D& Canvas) const {
  int Widest = 0;
  // HTML is measured as one block with the same <br> joins DrawText draws, so width and drawing
  // agree.
  if (TextFormat() == TTextFormat::ttfHtml)
    Widest = Canvas.HtmlTextWidth(FText.join(QStringLiteral("<br>")));
  else
    for (const QString& Line : FText)
      Widest = std::max(Widest, Canvas.TextWidth(Line));
  // One "W" of width pads the text, half on each side as DrawText indents by half a "W".
  int W = Widest + Canvas.TextWidth(QStringLiteral("W"));
  if (!Transparent())
    W += 2 * FrameWidth() + EffectSize(&Shadow(), false) + EffectSize(ExistingEmboss(), false);
  return W;
}

int TLegendTitle::EffectsHeight() const {
  // A transparent title has no effects that take room.
  if (Transparent()) return 0;
  return std::abs(EffectSize(&Shadow(), true)) + std::abs(EffectSize(ExistingEmboss(), true));
}

void TLegendTitle::DrawIn(const TRect& R, int Height) {
  TCustomKelPanel* Chart = ParentChart();
  if (!Chart) return;
  // Two pixels in from the legend's top and sides, Height tall.
  ShapeBounds = MakeRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Top + 2 + Height);
  if (!Transparent()) {
    if (Shadow().Visible()) {
      const int H = Shadow().HorizSize(), V = Shadow().VertSize();
      // The shadow's side is kept inside the legend: a positive size pulls the right edge in, a
      // negative one moves the left edge right by its size.
      if (H > 0)
        ShapeBounds.Right -= H;
      else
        ShapeBounds.Left -= H;
      // A shadow above the title pushes its top down.
      if (V < 0) ShapeBounds.Top -= V;
    }
    // The emboss widens the title sideways only; its bottom edge stays.
    if (const TKelEmboss* E = ExistingEmboss(); E && E->Visible()) {
      if (E->HorizSize() > 0)
        ShapeBounds.Left -= E->HorizSize();
      else
        ShapeBounds.Right -= E->HorizSize();
    }
  }
  Draw();
  DrawText(Chart->Canvas());
}

void TLegendTitle::DrawText(TCanvas3D& Canvas) {
  Canvas.AssignFont(Font());
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.SetBackMode(TCanvasBackMode::cbmTransparent);
  // Left and right alignment indent by half a "W", the padding CalcWidth added.
  const int HalfW = KelDiv(Canvas.TextWidth(QStringLiteral("W")), 2);
  const int LineHeight = Canvas.TextHeight(QStringLiteral("W"));
  const int Top = ShapeBounds.Top + 1;
  const auto LineX = [&](int Width) {
    switch (FTextAlignment) {
    case TAlignment::taRightJustify:
      return ShapeBounds.Right - Width - HalfW;
    case TAlignment::taCenter:
      return KelDiv(ShapeBounds.Left + ShapeBounds.Right, 2) - KelDiv(Width, 2);
    default:
      return ShapeBounds.Left + HalfW;
    }
  };
  if (TextFormat() == TTextFormat::ttfHtml) {
    // One block, placed by its measured width like plain lines.
    const QString Block = FText.join(QStringLiteral("<br>"));
    // The block is drawn once as HTML at the top; its lines are not placed one by one.
    Canvas.TextOut(LineX(Canvas.HtmlTextWidth(Block)), Top, Block, true);
    return;
  }
  // Plain lines stack down by the height of "W" in the title font.
  for (int i = 0; i < FText.size(); ++i)
    Canvas.TextOut(LineX(Canvas.TextWidth(FText[i])), Top + i * LineHeight, FText[i]);
}

// ---- TLegendItem and TLegendItems -----------------------------------------------------------

const TClassInfo& TLegendItem::StaticClassInfo() {
  using I = TLegendItem;
  // Font is written only when the item has its own; otherwise the item uses the legend's font.
  static const TClassInfo Info = TClassBuilder<I>("TLegendItem", &TPersistent::StaticClassInfo())
                                     .Integer("Align", &I::Align, &I::SetAlign, 0)
                                     .Object<TKelFont>(
                                         "Font", [](I& Self) { return &Self.Font(); }, &I::SetFont)
                                     .ExistsWhen([](const I& Self) { return Self.FFont.get(); })
                                     .Integer("Left", &I::Left, &I::SetLeft, 0)
                                     .Integer("Top", &I::Top, &I::SetTop, 0)
                                     .String("Text", &I::Text, &I::SetText)
                                     .String("Text2", &I::Text2, &I::SetText2)
                                     .Build();
  return Info;
}

TLegendItem::TLegendItem(TLegendItems* AItems) : FItems(AItems) {}
TLegendItem::~TLegendItem() = default;

TCustomChartLegend* TLegendItem::Legend() const {
  return FItems ? FItems->Legend() : nullptr;
}

void TLegendItem::Touched(bool Position) {
  if (!FItems) return;
  // Any change by a setter makes the whole list custom, so ColumnText and drawing read item texts
  // instead of the formatted ones; Left and Top also turn on custom positions, which use the
  // stored places and symbol rectangles.
  FItems->FCustom = true;
  if (Position) FItems->FCustomPosition = true;
  if (TCustomChartLegend* L = Legend()) L->Repaint();
}

void TLegendItem::SetAlign(int Value) {
  FAlign = Value;
  Touched(false);
}

void TLegendItem::SetLeft(int Value) {
  FLeft = Value;
  Touched(true);
}

void TLegendItem::SetTop(int Value) {
  FTop = Value;
  Touched(true);
}

void TLegendItem::SetText(const QString& Value) {
  FText = Value;
  Touched(false);
}

void TLegendItem::SetText2(const QString& Value) {
  FText2 = Value;
  Touched(false);
}

TKelFont& TLegendItem::Font() {
  if (!FFont) {
    // Created on first use; later changes repaint the legend.
    FFont = std::make_unique<TKelFont>([this](TGraphicsObject&) {
      if (TCustomChartLegend* L = Legend()) L->Repaint();
    });
    // A new item font starts as a copy of the legend's font at that moment.
    if (TCustomChartLegend* L = Legend()) FFont->Assign(L->Font());
  }
  return *FFont;
}

void TLegendItem::SetFont(TKelFont* Value) {
  // Null removes the item's own font, so SelectItemFont goes back to the legend's font for it.
  if (Value)
    Font().Assign(*Value);
  else
    FFont.reset();
  if (TCustomChartLegend* L = Legend()) L->Repaint();
}

void TLegendItem::Record(int X, int Y, int Align, const TLegendItemText& Texts) {
  // Written straight into the fields without Touched, so recording during a paint never makes the
  // list custom.
  FLeft = X;
  FTop = Y;
  FAlign = Align;
  FText = Texts[0];
  FText2 = Texts[1];
}

TLegendItems::~TLegendItems() = default;

TLegendItem& TLegendItems::Item(int Index) {
  // Negative indexes raise; larger ones grow the list, so Item(5) on two items makes six slots and
  // fills only slot 5, leaving 2 to 4 empty until asked for.
  if (Index < 0) throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  auto& Slot = FItems[size_t(Index)];
  if (!Slot) Slot = std::make_unique<TLegendItem>(this);
  return *Slot;
}

TLegendItem* TLegendItems::Existing(int Index) const {
  // Never creates: out of range or an empty slot gives null.
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TLegendItems::SetCustom(bool Value) {
  if (FCustom == Value) return;
  FCustom = Value;
  FLegend->Repaint();
}

void TLegendItems::SetCustomPosition(bool Value) {
  if (FCustomPosition == Value) return;
  FCustomPosition = Value;
  FLegend->Repaint();
}

void TLegendItems::Clear() {
  FItems.clear();
  FLegend->Repaint();
}

// ---- TCustomChartLegend: properties ------------------------------------------------------

const TClassInfo& TCustomChartLegend::StaticClassInfo() {
  using L = TCustomChartLegend;
  // The legend's published properties and their defaults.
  static const TClassInfo Info =
      TClassBuilder<L>("TCustomChartLegend", &TKelCustomShapePosition::StaticClassInfo())
          .Enumeration("Alignment", &L::Alignment, &L::SetAlignment, LegendAlignmentInfo,
                       TLegendAlignment::laRight)
          .Boolean("CheckBoxes", &L::CheckBoxes, &L::SetCheckBoxes, false)
          .Enumeration("CheckBoxesStyle", &L::CheckBoxesStyle, &L::SetCheckBoxesStyle,
                       CheckBoxesStyleInfo, TCheckBoxesStyle::cbsCheck)
          // Symbol.Width under another name; the symbol stores it.
          .Integer("ColorWidth", &L::ColorWidth, &L::SetColorWidth, 20)
          .Stored([](const L&) { return false; })
          .Boolean("CurrentPage", &L::CurrentPage, &L::SetCurrentPage, true)
          .Object<TChartHiddenPen>(
              "DividingLines", [](L& Self) { return &Self.DividingLines(); }, &L::SetDividingLines)
          .Integer("FirstValue", &L::FirstValue, &L::SetFirstValue, 0)
          .Boolean("FontSeriesColor", &L::FontSeriesColor, &L::SetFontSeriesColor, false)
          .Integer("HorizMargin", &L::HorizMargin, &L::SetHorizMargin, 0)
          .Boolean("Inverted", &L::Inverted, &L::SetInverted, false)
          .Integer("LeftPercent", &L::LeftPercent, &L::SetLeftPercent, 0)
          .Enumeration("LegendStyle", &L::LegendStyle, &L::SetLegendStyle, LegendStyleInfo,
                       TLegendStyle::lsAuto)
          .Integer("MaxNumRows", &L::MaxNumRows, &L::SetMaxNumRows, 0)
          .Enumeration("PositionUnits", &L::PositionUnits, &L::SetPositionUnits, KelUnitsInfo,
                       TKelUnits::muPixels)
          .Boolean("ResizeChart", &L::ResizeChart, &L::SetResizeChart, true)
          .Reference<TChartSeries>("Series", &L::Series, &L::SetSeries)
          .Object<TLegendSymbol>(
              "Symbol", [](L& Self) { return &Self.Symbol(); }, &L::SetSymbol)
          .Enumeration("TextStyle", &L::TextStyle, &L::SetTextStyle, LegendTextStyleInfo,
                       TLegendTextStyle::ltsLeftValue)
          .Integer("TextSymbolGap", &L::TextSymbolGap, &L::SetTextSymbolGap, 2)
          .Object<TLegendTitle>(
              "Title", [](L& Self) { return &Self.Title(); }, &L::SetTitle)
          .ExistsWhen(&L::ExistingTitle)
          .Integer("TopPercent", &L::TopPercent, &L::SetTopPercent, 0)
          .Integer("TopPos", &L::TopPos, &L::SetTopPos, 10)
          .Integer("VertMargin", &L::VertMargin, &L::SetVertMargin, 0)
          .Integer("VertSpacing", &L::VertSpacing, &L::SetVertSpacing, 0)
          .Build();
  return Info;
}

const TClassInfo& TChartLegend::StaticClassInfo() {
  using L = TChartLegend;
  static const TClassInfo Info =
      TClassBuilder<L>("TChartLegend", &TCustomChartLegend::StaticClassInfo())
          // The frame pen, stored as Pen.
          .Object<TChartPen>(
              "Frame", [](L& Self) { return &Self.Pen(); }, &L::SetPen)
          .Stored([](const L&) { return false; })
          .Creatable()
          .Build();
  return Info;
}

TCustomChartLegend::TCustomChartLegend(TCustomKelPanel* AOwner)
    : TKelCustomShapePosition(AOwner),
      FDividingLines(std::make_unique<TChartHiddenPen>([this](TGraphicsObject&) { Repaint(); })),
      FItems(this), FSymbol(std::make_unique<TLegendSymbol>(this)) {
  TKelGradient& G = *Gradient();
  G.InitDirection(TGradientDirection::gdRightLeft);
  G.InitColors(clSilver, clWhite);
  // The symbol reads the item height of the paint in progress, so a squared symbol follows the
  // height ItemHeight gave in DrawLegend.
  FSymbol->CalcItemHeight = [this] { return FPaint.ItemHeight; };
}

TCustomChartLegend::~TCustomChartLegend() = default;

void TCustomChartLegend::SetFirstValue(int Value) {
  // A negative first value raises ELegendException; zero starts at the first item.
  if (Value < 0) throw ELegendException(MsgText(TMsg::LegendFirstValueNegative));
  SetShapeField(FFirstValue, Value);
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value) {
  if (FLegendStyle == Value) return;
  FLegendStyle = Value;
  // The effective style is refreshed at once so questions asked before the next paint see it.
  FInternalStyle = EffectiveStyle();
  Repaint();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value) {
  if (FCheckBoxesStyle == Value) return;
  FCheckBoxesStyle = Value;
  // Radio boxes allow one choice: all active listed series but the first one are turned off.
  if (Value == TCheckBoxesStyle::cbsRadio)
    if (const TCustomChart* C = Chart()) {
      bool First = true;
      for (TChartSeries* S : C->SeriesList())
        if (S->Active() && S->ShowInLegend()) {
          if (!First) S->SetActive(false);
          First = false;
        }
    }
  Repaint();
}

void TCustomChartLegend::SetSeries(TChartSeries* Value) {
  if (FSeries.Get() == Value) return;
  FSeries = Value;
  Repaint();
}

TLegendTitle& TCustomChartLegend::Title() {
  // Made on first use, owned by the legend, with the legend's chart as its shape owner.
  if (!FTitle) FTitle = std::make_unique<TLegendTitle>(ParentChart());
  return *FTitle;
}

void TCustomChartLegend::SetTitle(TLegendTitle* Value) {
  // Null removes the title; a value is copied into this legend's own title.
  if (Value)
    Title().Assign(*Value);
  else
    FTitle.reset();
  Repaint();
}

void TCustomChartLegend::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TCustomChartLegend*>(&Source);
  // Other sources go to the shape base class.
  if (!S) return TKelCustomShapePosition::Assign(Source);
  // The gap and the listed series belong to this chart and are not copied.
  const int Gap = FTextSymbolGap;
  TChartSeries* Listed = Series();
  AssignPublishedProperties(*this, Source);
  // Writing Left and Top turns the custom position on; it follows the source.
  SetCustomPosition(S->CustomPosition());
  // A source without title leaves none here either.
  if (!S->ExistingTitle()) FTitle.reset();
  FTextSymbolGap = Gap;
  FSeries = Listed;
  Repaint();
}

// ---- questions about the items --------------------------------------------------------------

TCustomChart* TCustomChartLegend::Chart() const {
  // Null when the legend's parent is not a full chart; most layout and drawing code then does
  // nothing.
  return dynamic_cast<TCustomChart*>(ParentChart());
}

TLegendStyle TCustomChartLegend::EffectiveStyle() const {
  if (FLegendStyle != TLegendStyle::lsAuto) return FLegendStyle;
  const TCustomChart* C = Chart();
  // A series' own legend (not the chart's) lists that series' values.
  if (Series() && C && this != &C->Legend()) return TLegendStyle::lsValues;
  // With check boxes on, or more than one active series, auto lists series; one or no active
  // series lists values.
  return FCheckBoxes || (C && C->CountActiveSeries() > 1) ? TLegendStyle::lsSeries
                                                          : TLegendStyle::lsValues;
}

bool TCustomChartLegend::HasCheckBoxes() const {
  // Check boxes are not drawn in the values style even when turned on.
  return FCheckBoxes && EffectiveStyle() != TLegendStyle::lsValues;
}

bool TCustomChartLegend::ShouldDraw() const {
  if (!Visible()) return false;
  const TCustomChart* C = Chart();
  // A legend with check boxes is drawn even without active series, so they can be turned back on.
  return HasCheckBoxes() || (C && C->CountActiveSeries() > 0);
}

// The set series first; then the chart's first series when it shows in legends; then the first
// active series that does; failing all, that first series, even if hidden or null.
TChartSeries* TCustomChartLegend::ValuesSeries() const {
  if (TChartSeries* S = Series()) return S;
  const TCustomChart* C = Chart();
  if (!C) return nullptr;
  TChartSeries* First = C->GetASeries();
  if (First && First->ShowInLegend()) return First;
  for (TChartSeries* S : C->SeriesList())
    if (S->Active() && S->ShowInLegend()) return S;
  return First;
}

int TCustomChartLegend::ItemCount() const {
  // Custom items set the count themselves, whatever the style.
  if (FItems.Custom()) return FItems.Count();
  const TCustomChart* C = Chart();
  if (!C) return 0;
  int Count = 0;
  switch (FInternalStyle) {
  case TLegendStyle::lsSeriesGroups:
    Count = C->SeriesList().Groups().Count() - IFirstValue;
    break;
  case TLegendStyle::lsValues: {
    const TChartSeries* S = ValuesSeries();
    Count = S && S->ShowInLegend() ? S->CountLegendItems() - IFirstValue : 0;
    break;
  }
  // Series styles count listed series that are active, or all listed ones when check boxes can
  // turn them back on.
  default:
    for (const TChartSeries* S : C->SeriesList())
      if (S->ShowInLegend() && (S->Active() || FCheckBoxes)) ++Count;
    Count -= IFirstValue;
  }
  // For example 5 listed series with IFirstValue 2 give 3; a first value past the end gives 0, not
  // a negative count.
  return std::max(Count, 0);
}

QString TCustomChartLegend::FormattedValue(const TChartSeries* ASeries, int ValueIndex) const {
  // An index of -1 or no series gives empty text.
  if (!ASeries || ValueIndex == -1) return QString();
  // Carriage returns become spaces, so a value stays on one line of the legend.
  return ASeries->LegendString(ValueIndex, FTextStyle).replace(QChar(13), QChar(' '));
}

QString TCustomChartLegend::FormattedLegend(int AIndex) const {
  TCustomChart* C = Chart();
  if (!C) return QString();
  switch (FInternalStyle) {
  case TLegendStyle::lsSeries:
    return C->SeriesTitleLegend(AIndex, !FCheckBoxes);
  case TLegendStyle::lsLastValues: {
    const TChartSeries* S = C->SeriesLegend(AIndex, !FCheckBoxes);
    // The last legend item of the series, formatted as a value.
    return S ? C->FormattedValueLegend(S, S->CountLegendItems() - 1) : QString();
  }
  case TLegendStyle::lsSeriesGroups: {
    const TSeriesGroups& Groups = C->SeriesList().Groups();
    // An index past the groups gives empty text.
    return AIndex >= 0 && AIndex < Groups.Count() ? Groups.Group(AIndex)->Name() : QString();
  }
  default:
    return C->FormattedValueLegend(ValuesSeries(), AIndex);
  }
}

int TCustomChartLegend::FrameWidth() const {
  // A bevel, when set, replaces the pen as the frame.
  if (Bevel() != TPanelBevel::bvNone) return BevelWidth();
  return Pen().Visible() ? Pen().Width() : 0;
}

int TCustomChartLegend::ItemHeight(TCanvas3D& Canvas) const {
  int H = Canvas.TextHeight(QStringLiteral("W"));
  // For example a 13-pixel font with check boxes gives 17, plus VertSpacing 2 gives 19.
  if (HasCheckBoxes()) H = std::max(H, CheckBoxMinItemHeight);
  H += FVertSpacing;
  if (Vertical() && FDividingLines->Visible()) H += FDividingLines->Width();
  return H;
}

int TCustomChartLegend::ItemsTop() const {
  // Items start below half the frame pen and, when a title is drawn, below the title, its effects
  // and a 2-pixel gap.
  int Y = ShapeBounds.Top + (Pen().Visible() ? KelDiv(Pen().Width(), 2) : 0);
  if (IDrawTitle) Y += FPaint.TitleHeight + 2 + FTitle->EffectsHeight();
  return Y;
}

int TCustomChartLegend::Position(int ValueIndex) const {
  // Value index to row order: with IFirstValue 2 and ILastValue 6, index 3 is row 1 normally and
  // row 3 when inverted.
  return FInverted ? ILastValue - ValueIndex : ValueIndex - IFirstValue;
}

QString TCustomChartLegend::ColumnText(int ValueIndex, int Column) const {
  // An edited item's own text wins; items never edited fall back to the gathered text.
  if (FItems.Custom())
    if (const TLegendItem* Item = FItems.Existing(ValueIndex))
      return Column == 0 ? Item->Text() : Item->Text2();
  const int Pos = Position(ValueIndex);
  // Indexes outside the gathered range give empty text.
  return Pos >= 0 && Pos < int(FPaint.Texts.size()) ? FPaint.Texts[size_t(Pos)][size_t(Column)]
                                                    : QString();
}

bool TCustomChartLegend::ColumnRightAligned(int Column) const {
  using enum TLegendTextStyle;
  // Series titles are always left-aligned.
  if (FInternalStyle == TLegendStyle::lsSeries) return false;
  switch (FTextStyle) {
  case ltsLeftValue:
  case ltsLeftPercent:
  case ltsXValue:
  case ltsValue:
  case ltsPercent:
    return Column == 0;
  case ltsRightValue:
  case ltsRightPercent:
    return Column == 1;
  case ltsXAndValue:
  case ltsXAndPercent:
    return true;
  default:
    return false;
  }
}

// The series' colour in series styles, the point's colour in values styles, and the font colour
// whenever neither can be found.
TColor TCustomChartLegend::ItemColor(int ValueIndex) const {
  const TCustomChart* C = Chart();
  if (IsSeriesStyle(FInternalStyle)) {
    const TChartSeries* S = C ? C->SeriesLegend(ValueIndex, !FCheckBoxes) : nullptr;
    return S ? S->SeriesColor() : Font().Color();
  }
  const TChartSeries* S = ValuesSeries();
  if (!S) return Font().Color();
  const int i = S->LegendToValueIndex(ValueIndex);
  return i >= 0 && i < S->Count() ? S->LegendItemColor(i) : Font().Color();
}

// ---- layout -------------------------------------------------------------------------------

void TCustomChartLegend::GatherTexts() {
  TCustomChart* C = Chart();
  FPaint.Texts.clear();
  // Texts are stored in row order, the order Position maps to; C is not null, as DrawLegend
  // returns earlier without a chart.
  const int Count = ILastValue - IFirstValue + 1;
  for (int Pos = 0; Pos < Count; ++Pos) {
    const int k = FInverted ? ILastValue - Pos : IFirstValue + Pos;
    // The chart's legend texts pass the chart's event; another legend formats its own.
    FPaint.Texts.push_back(
        SplitLegendColumns(this == &C->Legend() ? C->FormattedLegend(k) : FormattedLegend(k)));
  }
}

void TCustomChartLegend::MeasureTextWidth(TCanvas3D& Canvas) {
  // With ColumnWidthAuto off the stored widths are kept and only the total is summed again.
  if (ColumnWidthAuto)
    for (int c = 0; c < 2; ++c) {
      int Widest = 0;
      for (int k = IFirstValue; k <= ILastValue; ++k) {
        const QString Text = ColumnText(k, c);
        if (Text.isEmpty()) continue;
        const int W = TextFormat() == TTextFormat::ttfHtml ? Canvas.HtmlTextWidth(Text)
                                                           : Canvas.TextWidth(Text);
        // Each column's width is its widest text plus the text-symbol gap; a column with no text
        // stays 0 wide.
        Widest = std::max(Widest, W + FTextSymbolGap);
      }
      ColumnWidths[size_t(c)] = Widest;
    }
  FPaint.TextWidth = 0;
  for (int W : ColumnWidths)
    if (W > 0) FPaint.TextWidth += W + FPaint.SpaceWidth - 1;
}

void TCustomChartLegend::LayoutVertical(TCanvas3D& Canvas) {
  const TCustomChart* C = Chart();
  const int FW = FPaint.FrameWidth;
  if (!CustomPosition()) {
    int S = 0;
    // Room for a chart shadow or emboss above the chart; the emboss's room replaces the shadow's
    // when both apply.
    if (C->Shadow().Visible() && C->Shadow().VertSize() < 0) S = -2 * C->Shadow().VertSize();
    if (C->Emboss().Visible() && C->Emboss().VertSize() < 0) S = -2 * C->Emboss().VertSize();
    const TRect R = C->CustomChartRect() ? C->ChartRect : C->ChartBounds();
    const int Top =
        R.Top + S + KelRound(FTopLeftPos * double(R.Bottom - R.Top - S) * 0.01) + KelDiv(FW, 2);
    ShapeBounds.Bottom += Top - ShapeBounds.Top;
    ShapeBounds.Top = Top;
  }
  NumCols = 1;
  const int Y0 = ItemsTop(), IH = FPaint.ItemHeight;
  int Rows = 0;
  // Rows are the items that fit from the items' top to the chart's bottom minus the frame; none
  // fit when the top is already below the chart, and ILastValue then falls below IFirstValue,
  // which stops DrawLegend.
  if (Y0 < C->ChartRect.Bottom && IH > 0)
    Rows = std::min(KelDiv(C->ChartHeight() - FW + C->ChartRect.Top - Y0, IH), ITotalItems);
  NumRows = FMaxNumRows != 0 ? std::min(Rows, FMaxNumRows) : Rows;
  // For example IFirstValue 2 and 4 rows give ILastValue 5.
  ILastValue = std::min(ITotalItems, NumRows) + IFirstValue - 1;
  GatherTexts();
  MeasureTextWidth(Canvas);
}

void TCustomChartLegend::LayoutHorizontal(TCanvas3D& Canvas) {
  const TCustomChart* C = Chart();
  const int FW = FPaint.FrameWidth;
  // Every item's text is gathered first, since the column width and with it the column count
  // depend on the widest text.
  ILastValue = IFirstValue + ITotalItems - 1;
  GatherTexts();
  MeasureTextWidth(Canvas);
  IColorWidth = FSymbol->CalcWidth(FPaint.TextWidth);
  if (!CustomPosition()) {
    if (FAlignment == TLegendAlignment::laBottom) {
      int B = FW + 1 + EffectSize(&Shadow(), true) + EffectSize(ExistingEmboss(), true);
      // OnCalcSize may change the room kept below the legend.
      if (OnCalcSize) OnCalcSize(*this, B);
      ShapeBounds.Bottom = C->ChartRect.Bottom - B;
    } else {
      ShapeBounds.Top = C->ChartRect.Top + FW + 1;
    }
  }
  // One column: symbol, text and 8 pixels, plus 27 for a check box and gap plus 16 when there is a
  // gap.
  int CW = IColorWidth + FPaint.TextWidth + 8;
  if (HasCheckBoxes()) CW += 27;
  if (FTextSymbolGap > 0) CW += FTextSymbolGap + 16;
  // As many columns as fit in the chart width less 8, never more than the items; none when the
  // chart's right edge is within 8 pixels of 0.
  NumCols = 8 >= C->ChartRect.Right || CW <= 0
                ? 0
                : std::min(KelDiv(C->ChartWidth() - 8, CW), ITotalItems);
  if (NumCols < 1) {
    NumRows = 0;
  } else {
    // Rows round up: 10 items in 4 columns need 3 rows; at most MaxNumRows rows, or 10 when that
    // is 0.
    NumRows = KelDiv(ITotalItems + NumCols - 1, NumCols);
    NumRows = std::min(NumRows, FMaxNumRows != 0 ? FMaxNumRows : 10);
  }
  // Items past columns times rows are left out: 4 columns by 10 rows keep at most 40.
  ILastValue = std::min(NumCols * NumRows, ITotalItems) + IFirstValue - 1;
}

void TCustomChartLegend::CalcHeight() {
  const int IH = FPaint.ItemHeight;
  // A tenth of the item height as margin above and below the items: 20 gives 2.
  FPaint.Margin = KelRound(IH * 0.1);
  // For example item height 20, 4 rows and frame 1 give 80 + 2 + 4 + 1 = 87.
  int H = IH * NumRows + 2 + 2 * FPaint.Margin + FPaint.FrameWidth;
  if (IDrawTitle) H += FPaint.TitleHeight + 4 + FTitle->EffectsHeight();
  if (FSymbol->Visible())
    for (const TKelShadow* Effect : {static_cast<const TKelShadow*>(&FSymbol->Shadow()),
                                     static_cast<const TKelShadow*>(&FSymbol->Emboss())})
      if (Effect->Visible()) H += std::max(0, Effect->VertSize() - KelDiv(IH, 6));
  // A legend at the bottom grows upwards from the bottom LayoutHorizontal set; the others grow
  // down from their top.
  if (FAlignment == TLegendAlignment::laBottom && !CustomPosition())
    ShapeBounds.Top = ShapeBounds.Bottom - H;
  else
    ShapeBounds.Bottom = ShapeBounds.Top + H;
}

void TCustomChartLegend::PlaceVertical() {
  const TCustomChart* C = Chart();
  const int FW = FPaint.FrameWidth;
  int W = FPaint.TextWidth + FTextSymbolGap + 8;
  if (FInternalStyle == TLegendStyle::lsSeriesGroups) {
    IColorWidth = 0;
  } else {
    // The percent symbol width is taken of the text width plus gap plus 8 pixels.
    IColorWidth = FSymbol->CalcWidth(W);
    W += IColorWidth;
    if (FSymbol->Visible())
      W += 2 + std::abs(EffectSize(&FSymbol->Shadow(), false)) +
           std::abs(EffectSize(&FSymbol->Emboss(), false));
  }
  W += FW;
  // OnCalcSize may widen the legend; the title can widen it further.
  if (OnCalcSize) OnCalcSize(*this, W);
  if (IDrawTitle) W = std::max(W, FPaint.TitleWidth);
  if (!CustomPosition()) {
    if (FAlignment == TLegendAlignment::laLeft) {
      ShapeBounds.Left = C->ChartRect.Left + FW + 1;
    } else {
      // At the right, the legend's right edge keeps clear of the chart's shadow and half the
      // frame, and the check box column widens it to the left.
      ShapeBounds.Right = C->ChartRect.Right - EffectSize(&Shadow(), false) - (KelDiv(FW, 2) + 1);
      ShapeBounds.Left = ShapeBounds.Right - W - (HasCheckBoxes() ? CheckBoxRoom : 0);
    }
  }
  int X = ShapeBounds.Left;
  if (HasCheckBoxes()) {
    FPaint.CheckBoxStart = X + 4;
    X += CheckBoxRoom;
  }
  // The right edge is set from the item start, so a left-aligned legend with check boxes is wider
  // by the check box room.
  ShapeBounds.Right = X + W;
  PlaceItemColumns(X);
}

void TCustomChartLegend::PlaceHorizontal() {
  const TCustomChart* C = Chart();
  // Each column: text, gap, symbol and 8 pixels, plus the check box room when shown, and 6 pixels
  // for the whole legend.
  int W = NumCols * (FPaint.TextWidth + FTextSymbolGap + IColorWidth + 8) + 6;
  if (HasCheckBoxes()) W += NumCols * CheckBoxRoom + 4;
  if (IDrawTitle) W = std::max(W, FPaint.TitleWidth);
  // The width is clipped to the chart width and centred; TopPos then shifts it by a percentage of
  // the free width in the chart bounds.
  const int Half = KelDiv(std::min(C->ChartWidth(), W), 2);
  if (!CustomPosition()) {
    const TRect& B = C->ChartBounds();
    ShapeBounds.Left = C->ChartXCenter() - Half +
                       KelRound(FTopLeftPos * double(B.Right - B.Left - 2 * Half) * 0.01);
  }
  ShapeBounds.Right = ShapeBounds.Left + 2 * Half;
  int X = ShapeBounds.Left;
  if (HasCheckBoxes()) {
    FPaint.CheckBoxStart = X + 4;
    X += CheckBoxRoom;
  }
  PlaceItemColumns(X);
}

void TCustomChartLegend::PlaceItemColumns(int X) {
  // Items start 6 pixels past half the frame.
  const int A = X + KelDiv(FPaint.FrameWidth, 2) + 6;
  if (!FSymbol->Visible() || FSymbol->Position() == TLegendSymbolPosition::spRight) {
    // Without a symbol the text starts 2 pixels further in; a right symbol follows the text width
    // and the gap.
    FPaint.TextStart = FSymbol->Visible() ? A : A + 2;
    FPaint.SymbolStart = FPaint.TextStart + FPaint.TextWidth + FTextSymbolGap;
    return;
  }
  FPaint.SymbolStart = A;
  FPaint.TextStart = A + IColorWidth + FTextSymbolGap + 4;
  const int H = EffectSize(&FSymbol->Shadow(), false);
  // A symbol shadow to either side pushes the text right; a leftward one also moves the symbol
  // right, so the shadow stays inside the legend.
  FPaint.TextStart += std::abs(H);
  if (H < 0) FPaint.SymbolStart += -H;
}

void TCustomChartLegend::ReduceChartRect() {
  // Only a legend in its automatic place that is allowed to resize the chart moves the chart
  // rectangle.
  if (!FResizeChart || CustomPosition()) return;
  TCustomChart* C = Chart();
  TRect& R = C->ChartRect;
  switch (FAlignment) {
  case TLegendAlignment::laLeft:
    // The default margin is 3% of the chart width at the sides and 4% of its height at the top and
    // bottom: a 500-pixel-wide chart keeps 15 pixels beside the legend.
    R.Left = ShapeBounds.Right + (FHorizMargin ? FHorizMargin : KelDiv(3 * C->ChartWidth(), 100));
    break;
  case TLegendAlignment::laRight:
    R.Right = ShapeBounds.Left - (FHorizMargin ? FHorizMargin : KelDiv(3 * C->ChartWidth(), 100));
    break;
  case TLegendAlignment::laTop:
    R.Top = ShapeBounds.Bottom + EffectSize(&C->Shadow(), true) + EffectSize(&C->Emboss(), true) +
            (FVertMargin ? FVertMargin : KelDiv(4 * C->ChartHeight(), 100));
    break;
  case TLegendAlignment::laBottom:
    R.Bottom = ShapeBounds.Top - (FVertMargin ? FVertMargin : KelDiv(4 * C->ChartHeight(), 100));
    break;
  }
  // The chart recomputes its width and height from the smaller rectangle.
  C->ReCalcWidthHeight();
}

// ---- drawing ------------------------------------------------------------------------------

void TCustomChartLegend::DrawLegend() {
  TCustomChart* C = Chart();
  if (!C) return;
  TCanvas3D& Canvas = C->Canvas();
  // Each paint starts from an empty TPaint, so nothing measured in an earlier paint carries over.
  TElementScope Element(Canvas, QStringLiteral("Legend"), this);
  FInternalStyle = EffectiveStyle();
  IPainted = true;
  FPaint = TPaint{};
  FPaint.FrameWidth = FrameWidth();
  int DX = 0, DY = 0;
  if (CustomPosition()) ApplyCustomPosition(DX, DY);
  TMoveBack MoveBack(ShapeBounds, DX, DY);

  // Paging lists the current page's points; the published FirstValue stays.
  const int PageSize = C->MaxPointsPerPage();
  // Paging lists the current page's values only, and only in the values style.
  FPaint.Paging = FInternalStyle == TLegendStyle::lsValues && FCurrentPage && PageSize > 0;
  if (FPaint.Paging)
    IFirstValue = C->Pages().FirstValueIndex();
  else
    IFirstValue = PageSize > 0 && FInternalStyle != TLegendStyle::lsValues ? 0 : FFirstValue;
  ITotalItems = ItemCount();
  if (FPaint.Paging) ITotalItems = std::min(ITotalItems, PageSize);

  C->LegendColor = Color();
  Canvas.AssignFont(Font());
  // The space width and item height are measured in the legend's font; the title's font is set
  // only while it is measured.
  FPaint.SpaceWidth = Canvas.TextWidth(QStringLiteral(" "));
  FPaint.ItemHeight = ItemHeight(Canvas);

  IDrawTitle = FTitle && FTitle->ShouldDraw();
  if (IDrawTitle) {
    Canvas.AssignFont(FTitle->Font());
    FPaint.TitleHeight = FTitle->CalcHeight(Canvas);
    FPaint.TitleWidth = FTitle->CalcWidth(Canvas);
    Canvas.AssignFont(Font());
  }

  if (Vertical())
    LayoutVertical(Canvas);
  else
    LayoutHorizontal(Canvas);
  // Nothing fits: no frame or items are drawn and the chart rectangle is left as it was.
  if (ILastValue < IFirstValue) return;

  CalcHeight();
  if (Vertical())
    PlaceVertical();
  else
    PlaceHorizontal();
  // The handler may move or resize the frame before anything is drawn.
  if (C->OnGetLegendRect) C->OnGetLegendRect(*C, ShapeBounds);

  DrawRectRotated(ShapeBounds, 0, Canvas.SupportsFullRotation() ? 1 : 0);
  if (IDrawTitle) {
    FTitle->DrawIn(ShapeBounds, FPaint.TitleHeight);
    Canvas.AssignFont(Font());
  }
  DrawItems(Canvas);
  // Last, so the chart gets its smaller rectangle only once the legend is drawn and placed.
  ReduceChartRect();
}

void TCustomChartLegend::ApplyCustomPosition(int& DX, int& DY) {
  const TCustomChart* C = Chart();
  // Percent units place the legend at a percentage of the chart's width and height and keep its
  // size: LeftPercent 50 of 600 pixels gives left 300.
  if (FPosUnits == TKelUnits::muPercent) {
    const int W = ShapeBounds.Right - ShapeBounds.Left, H = ShapeBounds.Bottom - ShapeBounds.Top;
    ShapeBounds.Left = KelRound(FLeftPercent * double(C->Width()) * 0.01);
    ShapeBounds.Top = KelRound(FTopPercent * double(C->Height()) * 0.01);
    ShapeBounds.Right = ShapeBounds.Left + W;
    ShapeBounds.Bottom = ShapeBounds.Top + H;
  }
  // Stored positions are relative to the chart bounds; TMoveBack in DrawLegend removes this offset
  // again.
  DX = C->ChartBounds().Left;
  DY = C->ChartBounds().Top;
  ShapeBounds = MakeRect(ShapeBounds.Left + DX, ShapeBounds.Top + DY, ShapeBounds.Right + DX,
                         ShapeBounds.Bottom + DY);
}

void TCustomChartLegend::DrawItems(TCanvas3D& Canvas) {
  TElementScope Element(Canvas, QStringLiteral("Items"), this);
  ICustomFont = false;
  // The automatic item list is emptied so each paint records its items afresh.
  if (!FItems.Custom()) FItems.ClearQuietly();
  TCustomChart* C = Chart();
  struct TPenBack {
    TCustomChart* Chart;
    // The chart's legend pen is cleared when drawing ends, even if it ends by an exception.
    ~TPenBack() { Chart->LegendPen = nullptr; }
  } PenBack{C};
  // Inverted draws the last value in the first row, matching Position.
  if (FInverted)
    for (int k = ILastValue; k >= IFirstValue; --k)
      DrawItem(Canvas, k, ILastValue - k);
  else
    for (int k = IFirstValue; k <= ILastValue; ++k)
      DrawItem(Canvas, k, k - IFirstValue);
}

void TCustomChartLegend::DrawItem(TCanvas3D& Canvas, int k, int Pos) {
  // Items past the total, such as those beyond a page, are not drawn.
  if (Pos >= ITotalItems) return;
  TCustomChart* C = Chart();
  std::optional<TElementScope> Element;
  if (Canvas.SupportsID) Element.emplace(Canvas, QString::number(Pos), this);
  Canvas.Brush().SetColor(Color());
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.SetBackMode(TCanvasBackMode::cbmTransparent);
  C->LegendPen = FSymbol->DefaultPen() ? nullptr : &FSymbol->Pen();

  const int IH = FPaint.ItemHeight;
  // Horizontal items fill rows left to right: with 4 columns, Pos 5 is row 1, column 1, shifted by
  // one column width.
  const int Row = Vertical() ? Pos : KelDiv(Pos, NumCols);
  int D = 0;
  if (!Vertical())
    D = (Pos % NumCols) * (FPaint.TextWidth + IColorWidth + FTextSymbolGap + 8 +
                           (HasCheckBoxes() ? CheckBoxRoom : 0));
  int Y = ItemsTop() + 1 + FPaint.Margin + IH * Row + KelDiv(FVertSpacing, 2);
  int X = FPaint.TextStart + D, XColor = FPaint.SymbolStart + D;
  // The handler may move the text and symbol of item k.
  if (C->OnGetLegendPos) C->OnGetLegendPos(*C, k, X, Y, XColor);

  SelectItemFont(Canvas, k);
  DrawItemTexts(Canvas, k, X, Y);

  TRect R;
  TLegendItem* Custom = FItems.Custom() ? FItems.Existing(k) : nullptr;
  // Custom positions reuse the stored symbol rectangle; otherwise it is computed and recorded.
  if (Custom && FItems.CustomPosition()) {
    R = Custom->SymbolRect;
  } else {
    const bool First = Pos == 0, Last = Pos == ILastValue - IFirstValue;
    R.Left = XColor;
    R.Right = XColor + IColorWidth;
    // A continuous symbol runs without gaps through the item, trimmed only at the top of the first
    // and the bottom of the last.
    R.Top = !FSymbol->Continuous() || First ? Y + 2 : Y;
    R.Bottom = !FSymbol->Continuous() || Last ? Y + IH + 1 - (FVertSpacing + 3) : Y + IH + 1;
    if (TLegendItem* Item = FItems.Custom() ? Custom : &FItems.Item(k)) Item->SymbolRect = R;
  }
  // The check box is centred in the item's height less the spacing.
  DrawItemSymbol(Canvas, k, R, FPaint.CheckBoxStart + D, Y + KelDiv(IH - FVertSpacing - 11, 2) - 1);
  DrawDividingLine(Canvas, Pos, Y, D);
}

void TCustomChartLegend::SelectItemFont(TCanvas3D& Canvas, int k) {
  TLegendItem* Custom = FItems.Custom() ? FItems.Existing(k) : nullptr;
  // An item with its own font uses it; ICustomFont then restores the legend's font for the next
  // item without one.
  if (Custom && Custom->HasFont()) {
    Canvas.AssignFont(Custom->Font());
    ICustomFont = true;
    return;
  }
  if (ICustomFont) {
    Canvas.AssignFont(Font());
    ICustomFont = false;
  }
  if (FFontSeriesColor) Canvas.Font().SetColor(ItemColor(k));
}

void TCustomChartLegend::DrawItemTexts(TCanvas3D& Canvas, int k, int X, int Y) {
  TLegendItem* Custom = FItems.Custom() ? FItems.Existing(k) : nullptr;
  int TextX = X - 2;
  // Text moves down a pixel beside check boxes.
  int TextY = HasCheckBoxes() ? Y + 1 : Y;
  for (int c = 0; c < 2; ++c) {
    const bool Right = ColumnRightAligned(c);
    int Align = (Right ? TA_RIGHT : TA_LEFT) | TA_TOP;
    // A right-aligned column is drawn from its right edge, which is why ColumnWidths must already
    // be measured.
    int DrawX = Right ? TextX + ColumnWidths[size_t(c)] : TextX;
    int DrawY = TextY;
    if (c == 0) {
      // Only the first column's place is stored: custom positions read it back, edited items get
      // it written without turning the list custom, and automatic items get place and both texts.
      if (Custom && FItems.CustomPosition()) {
        DrawX = Custom->Left();
        DrawY = Custom->Top();
        Align = Custom->Align();
      } else if (Custom) {
        Custom->FLeft = DrawX;
        Custom->FTop = DrawY;
        Custom->FAlign = Align;
      } else if (!FItems.Custom()) {
        FItems.Item(k).Record(DrawX, DrawY, Align, {ColumnText(k, 0), ColumnText(k, 1)});
      }
    }
    const QString Text = ColumnText(k, c);
    if (!Text.isEmpty()) {
      Canvas.SetTextAlign(Align);
      Canvas.TextOut(DrawX, DrawY, Text, TextFormat() == TTextFormat::ttfHtml);
    }
    // The next column starts after this column's width and a space, whether or not this column had
    // text.
    TextX += ColumnWidths[size_t(c)] + FPaint.SpaceWidth;
  }
}

void TCustomChartLegend::DrawItemSymbol(TCanvas3D& Canvas, int k, const TRect& R, int CheckX,
                                        int CheckY) {
  TCustomChart* C = Chart();
  const bool Radio = FCheckBoxesStyle == TCheckBoxesStyle::cbsRadio;
  TChartSeries* S = nullptr;
  int ValueIndex = -1;
  switch (FInternalStyle) {
  case TLegendStyle::lsSeriesGroups:
    // Groups get only a check box, on unless the group is inactive; no symbol is drawn.
    if (FCheckBoxes)
      if (const TSeriesGroup* G =
              k < C->SeriesList().Groups().Count() ? C->SeriesList().Groups().Group(k) : nullptr)
        DrawCheckBox(CheckX, CheckY, Canvas, Radio, G->Active() != TSeriesGroupActive::gaNo);
    return;
  case TLegendStyle::lsSeries:
  case TLegendStyle::lsLastValues:
    if (FCheckBoxes) {
      S = C->SeriesLegend(k, false);
      if (S) DrawCheckBox(CheckX, CheckY, Canvas, Radio, S->Active());
    } else {
      // Without check boxes the series comes from the active ones only, matching ItemCount.
      S = C->ActiveSeriesLegend(k);
    }
    break;
  default:
    S = ValuesSeries();
    // The legend index is turned into a point index of the values series.
    if (S) ValueIndex = S->LegendToValueIndex(k);
  }
  // A handler replaces the drawing of every symbol; without one, a zero symbol width draws
  // nothing.
  if (FSymbol->OnDraw) {
    FSymbol->OnDraw(*FSymbol, S, ValueIndex, R);
  } else if (IColorWidth > 0) {
    if (S)
      S->DrawLegend(ValueIndex, R);
    else
      FSymbol->Draw(Canvas, clWhite, R);
  }
}

void TCustomChartLegend::DrawDividingLine(TCanvas3D& Canvas, int Pos, int Y, int D) {
  // A line goes before each item except the first: horizontally only before the first row's
  // columns, as one vertical line through the whole legend.
  if (Pos == 0 || !FDividingLines->Visible() || (!Vertical() && Pos >= NumCols)) return;
  Canvas.AssignVisiblePen(*FDividingLines);
  Canvas.SetBackMode(TCanvasBackMode::cbmTransparent);
  // Lines stop short of the frame pen by half its width.
  const int F = Pen().Visible() ? KelDiv(Pen().Width() + 1, 2) : 0;
  if (Vertical()) {
    const int LineY = Y - KelDiv(FVertSpacing, 2);
    Canvas.DoHorizLine(ShapeBounds.Left + F, ShapeBounds.Right - F, LineY);
  } else {
    Canvas.DoVertLine(ShapeBounds.Left + D + 2, ShapeBounds.Top + F, ShapeBounds.Bottom - F);
  }
}

// ---- a symbol elsewhere ---------------------------------------------------------------------

void TCustomChartLegend::PaintSeriesLegend(TChartSeries& ASeries, TDeviceContext& ACanvas,
                                           const TRect& Rect) {
  // A series without chart joins a temporary one for the call.
  struct TLend {
    // Declared first, destroyed last: the series leaves the temporary chart only after every other
    // state below is put back.
    TChartSeries& Series;
    std::unique_ptr<TChart> Chart;
    ~TLend() {
      if (Chart) Chart->RemoveSeries(&Series);
    }
  } Lend{ASeries, nullptr};
  TCustomAxisPanel* C = ASeries.ParentChart();
  if (!C) {
    Lend.Chart = std::make_unique<TChart>();
    Lend.Chart->AddSeries(&ASeries);
    C = Lend.Chart.get();
  }
  // The surface's own pen and brush come back as they were.
  struct TSurfaceState {
    TDeviceContext& Surface;
    TPen Pen;
    TBrush Brush;
    // The surface's pen and brush are copied now and written back when the call ends.
    explicit TSurfaceState(TDeviceContext& S) : Surface(S) {
      Pen.Assign(S.Pen());
      Brush.Assign(S.Brush());
    }
    ~TSurfaceState() {
      Surface.Pen().Assign(Pen);
      Surface.Brush().Assign(Brush);
    }
  } SurfaceState(ACanvas);
  // An unbuffered screen canvas drawing straight on the surface stands in for
  // whatever canvas the chart has (buffered, vector or fully rotating).
  TKelCanvas3D Screen;
  // The copy takes the chart canvas's settings but draws straight onto ACanvas; the loan makes the
  // chart use it only for this call, and auto repaint stays off meanwhile.
  Screen.Assign(C->Canvas());
  Screen.SetUseBuffer(false);
  Screen.SetReferenceCanvas(&ACanvas);
  const TCanvasLoan Loan(*C, Screen);
  const TAutoRepaintOff Quiet(*C);
  struct TChartState {
    TCustomAxisPanel& Chart;
    TColor Color;
    const TChartPen* Pen;
    ~TChartState() {
      Chart.LegendColor = Color;
      Chart.LegendPen = Pen;
    }
  } ChartState{*C, C->LegendColor, C->LegendPen};
  C->LegendColor = Color();
  C->LegendPen = FSymbol->DefaultPen() ? nullptr : &FSymbol->Pen();
  Screen.Brush().SetStyle(TBrushStyle::bsSolid);
  Screen.Brush().SetColor(Color());
  // -1 asks for the series' symbol rather than one value's.
  ASeries.DrawLegend(-1, Rect);
  ACanvas.Flush();
}

// ---- mouse ----------------------------------------------------------------------------------

int TCustomChartLegend::Clicked(int X, int Y) {
  // -1 when nothing has been painted, nothing is shown or no item fitted.
  if (!IPainted || !ShouldDraw() || ILastValue < IFirstValue) return -1;
  TRect R = ShapeBounds;
  if (OnCalcSize) {
    int Extra = 0;
    OnCalcSize(*this, Extra);
    // Room OnCalcSize adds is left out of the clickable area.
    R.Right -= Extra;
  }
  if (X < R.Left || X > R.Right || Y < R.Top || Y > R.Bottom) return -1;
  TCanvas3D& Canvas = ParentChart()->Canvas();
  Canvas.AssignFont(Font());
  const int IH = ItemHeight(Canvas);
  const int Y0 = ItemsTop();
  int Row = -1;
  // Rows start at Y0 + a * IH + 1; a shared border pixel goes to the upper row. With Y0 100 and IH
  // 20, Y 125 is row 1.
  for (int a = 0; a < NumRows && Row < 0; ++a) {
    const int T = Y0 + a * IH + 1;
    if (Y >= T && Y <= T + IH) Row = a;
  }
  if (Row < 0) return -1;
  int Pos = Row;
  if (!Vertical()) {
    if (NumCols <= 0) return -1;
    // Columns are taken as equal slices of the legend width.
    const int W = KelDiv(ShapeBounds.Right - ShapeBounds.Left, NumCols);
    int Col = -1;
    for (int h = 0; h < NumCols; ++h) {
      const int L = ShapeBounds.Left + h * W + 1;
      if (X >= L && X <= L + W) Col = h;
    }
    if (Col < 0) return -1;
    Pos = Row * NumCols + Col;
  }
  if (Pos > ILastValue - IFirstValue) return -1;
  // Row order back to a value index: row 1 with IFirstValue 3 gives 4, or ILastValue - 1 when
  // inverted.
  return FInverted ? ILastValue - Pos : Pos + IFirstValue;
}

bool TCustomChartLegend::ToggleCheckBox(int Index) {
  TCustomChart* C = Chart();
  // False when there is no chart, no check boxes or a negative index, and then nothing changes.
  if (!C || !HasCheckBoxes() || Index < 0) return false;
  const bool Radio = FCheckBoxesStyle == TCheckBoxesStyle::cbsRadio;
  if (EffectiveStyle() == TLegendStyle::lsSeriesGroups) {
    const TSeriesGroups& Groups = C->SeriesList().Groups();
    if (Index >= Groups.Count()) return false;
    if (Radio) {
      // Radio leaves only the clicked group active; otherwise any state but inactive turns
      // inactive and inactive turns active.
      for (int i = 0; i < Groups.Count(); ++i)
        Groups.Group(i)->SetActive(i == Index ? TSeriesGroupActive::gaYes
                                              : TSeriesGroupActive::gaNo);
    } else {
      TSeriesGroup* G = Groups.Group(Index);
      G->SetActive(G->Active() == TSeriesGroupActive::gaNo ? TSeriesGroupActive::gaYes
                                                           : TSeriesGroupActive::gaNo);
    }
    return true;
  }
  // Series are looked up among all listed series, active or not, as check boxes show them.
  TChartSeries* Clicked = C->SeriesLegend(Index, false);
  if (!Clicked) return false;
  if (Radio) {
    // Radio leaves only the clicked series active.
    for (int i = 0; i < C->SeriesCount(); ++i)
      if (TChartSeries* S = C->SeriesLegend(i, false)) S->SetActive(i == Index);
  } else {
    Clicked->SetActive(!Clicked->Active());
  }
  return true;
}

} // namespace plotiva
