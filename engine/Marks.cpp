/*
 * Works out, places and draws a series' marks, the small labelled boxes shown at its points.
 * TChartSeries::PaintMarks hands over to TSeriesMarks::PaintAll. For each point shown,
 * InitPosition measures the text and puts the box above the point. The series then calls back
 * through PaintMark into DrawMark, where a stored custom position can take the computed one's
 * place before DrawItem draws the callout, the box, an optional symbol and the text.
 * TSeriesMarksPositions keeps each point's position and a drawn flag for the current paint, which
 * Clicked and AntiOverlap read. AntiOverlap uses TMarkBoxes, a tree of bounding rectangles, and
 * ComposeMarkText builds each mark's text from the marks' Style.
 */
#include "engine/Marks.h"

#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/Format.h"
#include "engine/Series.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <limits>

namespace plotiva {

// Names the values of the Style property registered below.
const TEnumInfo SeriesMarksStyleInfo{QStringLiteral("TSeriesMarksStyle"),
                                     {"smsValue", "smsPercent", "smsLabel", "smsLabelPercent",
                                      "smsLabelValue", "smsLegend", "smsPercentTotal",
                                      "smsLabelPercentTotal", "smsXValue", "smsXY",
                                      "smsSeriesTitle", "smsPointIndex", "smsPercentRelative"}};
const TEnumInfo MarginUnitsInfo{QStringLiteral("TMarginUnits"),
                                {"maPercentFont", "maPercentSize", "maPixels"}};

namespace {

// Grey used as the default colour of the marks' shadow and emboss.
constexpr TColor MarksEffectsColor = TColor(0x808080);
// Default Left and Right margin. In the default maPercentFont units, 20 with a 15 px font gives
// KelRound(20 * 0.02 * 15) = 6 px on each side.
constexpr int MarksHorizMargin = 20;

// Turns every column separator into a space, so that a two-column legend text reads as one line in
// a mark.
QString WithoutColumns(QString Text) {
  return Text.replace(LegendColumnSeparator, QChar(' '));
}

TRect Moved(const TRect& R, const TPoint& By) {
  return MakeRect(R.Left + By.X, R.Top + By.Y, R.Right + By.X, R.Bottom + By.Y);
}

// Strict comparisons: boxes that only share an edge (A.Right == B.Left) do not overlap.
bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

// ---- TMargins --------------------------------------------------------------------------

const TClassInfo& TMargins::StaticClassInfo() {
  using S = TMargins;
  // Left and Right take their default from the horizontal default passed to the constructor; Top
  // and Bottom default to 5.
  static const TClassInfo Info = TClassBuilder<S>("TMargins", &TPersistent::StaticClassInfo())
                                     .CopyRoot()
                                     .Integer("Left", &S::Left, &S::SetLeft, std::nullopt)
                                     .DefaultFrom(&S::HorizDefault)
                                     .Integer("Right", &S::Right, &S::SetRight, std::nullopt)
                                     .DefaultFrom(&S::HorizDefault)
                                     .Integer("Top", &S::Top, &S::SetTop, 5)
                                     .Integer("Bottom", &S::Bottom, &S::SetBottom, 5)
                                     .Enumeration("Units", &S::Units, &S::SetUnits, MarginUnitsInfo,
                                                  TMarginUnits::maPercentFont)
                                     .Build();
  return Info;
}

// Left and Right start at the horizontal default, so a fresh object matches the stored default and
// writes nothing for them.
TMargins::TMargins(TNotifyEvent AOnChange, int AHorizDefault)
    : FOnChange(std::move(AOnChange)), FHorizDefault(AHorizDefault), FLeft(AHorizDefault),
      FRight(AHorizDefault) {}

void TMargins::SendChange() {
  if (FOnChange) FOnChange(*this);
}

void TMargins::Calc(int W, int H, int F) {
  switch (FUnits) {
  case TMarginUnits::maPercentFont: {
    const auto Of = [F](int Value) { return KelRound(Value * 0.02 * F); };
    ILeft = Of(FLeft), IRight = Of(FRight), ITop = Of(FTop), IBottom = Of(FBottom);
    break;
  }
  case TMarginUnits::maPercentSize: {
    const auto Of = [](int Value, int Size) { return KelRound(Value * 0.01 * Size); };
    ILeft = Of(FLeft, W), IRight = Of(FRight, W), ITop = Of(FTop, H), IBottom = Of(FBottom, H);
    break;
  }
  case TMarginUnits::maPixels:
    ILeft = FLeft, IRight = FRight, ITop = FTop, IBottom = FBottom;
    break;
  }
}

// ---- TSeriesMarksPositions -------------------------------------------------------------

TSeriesMarkPosition* TSeriesMarksPositions::Position(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

// Grows FItems and FDrawn together so they keep the same length; Drawn relies on this when it
// indexes FDrawn after Position succeeds. A negative index throws.
TSeriesMarkPosition& TSeriesMarksPositions::Ensure(int Index) {
  if (Index < 0) throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  if (Index >= Count()) {
    FItems.resize(size_t(Index) + 1);
    FDrawn.resize(size_t(Index) + 1, false);
  }
  auto& Slot = FItems[size_t(Index)];
  if (!Slot) Slot = std::make_unique<TSeriesMarkPosition>();
  return *Slot;
}

// Marks the slot custom, so TakeStoredPosition uses it in place of the computed position from then
// on.
void TSeriesMarksPositions::SetPosition(int Index, const TSeriesMarkPosition& Value) {
  TSeriesMarkPosition& P = Ensure(Index);
  P = Value;
  P.Custom = true;
}

// An index with no slot is left alone.
void TSeriesMarksPositions::Automatic(int Index) {
  if (TSeriesMarkPosition* P = Position(Index)) P->Custom = false;
}

bool TSeriesMarksPositions::ExistCustom() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& P) { return P && P->Custom; });
}

void TSeriesMarksPositions::Clear() {
  FItems.clear();
  FDrawn.clear();
}

// Runs at the start of each paint. Stored and custom positions stay; only the drawn flags go.
void TSeriesMarksPositions::ForgetDrawn() {
  std::fill(FDrawn.begin(), FDrawn.end(), false);
}

void TSeriesMarksPositions::SetDrawn(int Index) {
  Ensure(Index);
  FDrawn[size_t(Index)] = true;
}

// Position returning non-null implies the index is inside FDrawn as well.
bool TSeriesMarksPositions::Drawn(int Index) const {
  return Position(Index) && FDrawn[size_t(Index)];
}

// ---- TMarksItem and TMarksItems ----------------------------------------------------------

const TClassInfo& TMarksItem::StaticClassInfo() {
  using S = TMarksItem;
  static const TClassInfo Info = TClassBuilder<S>("TMarksItem", &TKelCustomShape::StaticClassInfo())
                                     .Strings("Text", &S::Text, &S::SetText)
                                     .Build();
  return Info;
}

TMarksItem::TMarksItem(TCustomKelPanel* AOwner) : TKelCustomShape(AOwner) {
  InitColor(clInfoBk);
}

// The flag is set even when the value does not change. GetMarkText prefers an item's own text only
// once this flag is set.
void TMarksItem::SetText(const QStringList& Value) {
  FTextAssigned = true;
  SetShapeField(FText, Value);
}

// Lines are joined with CR LF.
QString TMarksItem::JoinedText() const {
  return FText.join(QStringLiteral("\r\n"));
}

TMarksItem* TMarksItems::Existing(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

// A new item starts with the marks' current shadow, and with their emboss when the marks have one.
// Changes to the marks made later are not copied into it.
TMarksItem& TMarksItems::Item(int Index) {
  if (Index < 0) throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  auto& Slot = FItems[size_t(Index)];
  if (!Slot) {
    Slot = std::make_unique<TMarksItem>(FMarks.ParentChart());
    Slot->Shadow().Assign(FMarks.Shadow());
    if (TKelEmboss* E = FMarks.ExistingEmboss()) Slot->Emboss()->Assign(*E);
  }
  return *Slot;
}

// Items read from a stream survive this; ClearAll drops those too and resets the flag.
void TMarksItems::Clear() {
  if (!FLoadedCustom) FItems.clear();
}

void TMarksItems::ClearAll() {
  FItems.clear();
  FLoadedCustom = false;
}

// ---- TSeriesMarksSymbol ----------------------------------------------------------------

const TClassInfo& TSeriesMarksSymbol::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSeriesMarksSymbol>("TSeriesMarksSymbol", &TKelCustomShape::StaticClassInfo())
          .Build();
  return Info;
}

// The symbol starts hidden. Its shadow default keeps the inherited visibility and colour but sets
// size 1.
TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomKelPanel* AOwner) : TKelCustomShape(AOwner) {
  InitVisible(false);
  Shadow().SetDefaults(Shadow().Visible(), Shadow().Color(), 1);
  Emboss()->SetDefaults(false, clBlack, 1);
}

// ---- TSeriesMarks ----------------------------------------------------------------------

const TClassInfo& TSeriesMarks::StaticClassInfo() {
  using S = TSeriesMarks;
  // Symbol and Callout are written only when they have already been created (ExistsWhen).
  static const TClassInfo Info =
      TClassBuilder<S>("TSeriesMarks", &TKelCustomShape::StaticClassInfo())
          // Older names of Color and Pen.
          .Color("BackColor", &S::Color, &S::SetColor, clInfoBk)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Object<TChartPen>(
              "Frame", [](S& Self) { return &Self.Pen(); }, &S::SetPen)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Enumeration("Style", &S::Style, &S::SetStyle, SeriesMarksStyleInfo,
                       TSeriesMarksStyle::smsLabel)
          .Integer("Angle", &S::Angle, &S::SetAngle, 0)
          .Boolean("Clip", &S::Clip, &S::SetClip, false)
          .Integer("DrawEvery", &S::DrawEvery, &S::SetDrawEvery, 1)
          .Boolean("MultiLine", &S::MultiLine, &S::SetMultiLine, false)
          .Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, AlignmentInfo,
                       TAlignment::taCenter)
          .Object<TMargins>(
              "Margins", [](S& Self) { return &Self.Margins(); }, &S::SetMargins)
          .Object<TSeriesMarksSymbol>(
              "Symbol", [](S& Self) { return &Self.Symbol(); }, &S::SetSymbol)
          .ExistsWhen(&S::ExistingSymbol)
          .Object<TMarksCallout>(
              "Callout", [](S& Self) { return &Self.Callout(); }, &S::SetCallout)
          .ExistsWhen(&S::ExistingCallout)
          // The callout stores these itself; read from older files.
          .Object<TChartPen>(
              "Arrow", [](S& Self) { return &Self.Arrow(); }, &S::SetArrow)
          .ExistsWhen(&S::ExistingCallout)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Integer("ArrowLength", &S::ArrowLength, &S::SetArrowLength, std::nullopt)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Build();
  return Info;
}

// The symbol and callout are made by these functions when first asked for, and take the chart the
// marks have at that moment. Any margin change calls AttributeChanged.
TSeriesMarks::TSeriesMarks(TChartSeries* ASeries)
    : TKelCustomShape(ASeries ? ASeries->ParentChart() : nullptr), FSeries(ASeries),
      FMargins(std::make_unique<TMargins>([this](TPersistent&) { AttributeChanged(); },
                                          MarksHorizMargin)),
      FSymbol([this] { return std::make_unique<TSeriesMarksSymbol>(ParentChart()); }),
      FCallout([this] {
        auto Callout = std::make_unique<TMarksCallout>(FSeries);
        Callout->SetParentChart(ParentChart());
        return Callout;
      }),
      FItems(*this) {
  // Marks start hidden, with a visible grey shadow of size 3, a hidden emboss and a grey-to-white
  // gradient.
  InitVisible(false);
  InitColor(clInfoBk);
  Shadow().SetDefaults(true, MarksEffectsColor, 3);
  Emboss()->SetDefaults(false, MarksEffectsColor, 3);
  TKelGradient& G = *Gradient();
  G.InitDirection(TGradientDirection::gdRightLeft);
  G.InitColors(TColor(0xC0C0C0), clWhite);
}

TSeriesMarks::~TSeriesMarks() = default;

// Passes the chart on to the symbol, callout and items that already exist. Ones created later pick
// up ParentChart() in their creating function.
void TSeriesMarks::SetParentChart(TCustomKelPanel* Value) {
  TKelCustomShape::SetParentChart(Value);
  if (FSymbol) FSymbol->SetParentChart(Value);
  if (FCallout) FCallout->SetParentChart(Value);
  for (int i = 0; i < FItems.Count(); ++i)
    if (TMarksItem* Item = FItems.Existing(i)) Item->SetParentChart(Value);
}

TSeriesMarksSymbol& TSeriesMarks::Symbol() {
  return *FSymbol.Get();
}

// A null value changes nothing; the same holds for SetCallout.
void TSeriesMarks::SetSymbol(TSeriesMarksSymbol* Value) {
  if (Value) Symbol().Assign(*Value);
}

TMarksCallout& TSeriesMarks::Callout() {
  return *FCallout.Get();
}

void TSeriesMarks::SetCallout(TMarksCallout* Value) {
  if (Value) Callout().Assign(*Value);
}

// The block: the number of slots, then per slot a list of the item's properties,
// empty for a slot without an item. Reading makes an item only for a slot that
// holds properties, so points without their own format keep the marks'.
void TSeriesMarks::DefineProperties(TDefinedProperties& Props) {
  TKelCustomShape::DefineProperties(Props);
  // The block is written only when at least one slot holds an item.
  TDefinedProperty Items{QStringLiteral("Items"),
                         [this] {
                           for (int i = 0; i < FItems.Count(); ++i)
                             if (FItems.Existing(i)) return true;
                           return false;
                         },
                         {},
                         {}};
  Items.Stream.Write = [this](IDefinedWriter& W) {
    // The slot count goes out as 32 raw bytes of an int32, followed by the tags of each slot.
    const std::int32_t Count = FItems.Count();
    W.WriteBytes(&Count, sizeof Count);
    for (int i = 0; i < Count; ++i) {
      W.WriteTag(DefinedListTag);
      if (const TMarksItem* Item = FItems.Existing(i)) W.WriteProperties(*Item);
      W.WriteTag(DefinedEndTag);
    }
  };
  Items.Stream.Read = [this](IDefinedReader& R) {
    std::int32_t Count = 0;
    R.ReadBytes(&Count, sizeof Count);
    // A count below 1 reads nothing more and leaves the items as they are.
    if (Count < 1) return;
    // Every slot takes at least its two tags.
    if (std::uint64_t(Count) > R.BytesLeft() / 2) throw EReadError(MsgText(TMsg::StreamReadError));
    FItems.BeginLoadingCustom();
    for (int i = 0; i < Count; ++i) {
      // Each slot must open with the list tag or reading fails. An empty slot is just its end tag.
      // Otherwise Item(i) creates the item and its properties are read into it.
      if (R.ReadTag() != DefinedListTag) throw EReadError(MsgText(TMsg::StreamReadError));
      if (R.PeekTag() == DefinedEndTag)
        R.ReadTag();
      else
        R.ReadProperties(FItems.Item(i));
    }
  };
  Props.push_back(std::move(Items));
}

// After the shape's properties, copies the two plain fields, but only from another TSeriesMarks.
void TSeriesMarks::AssignProperties(const TPersistent& Source) {
  TKelCustomShape::AssignProperties(Source);
  if (const auto* S = dynamic_cast<const TSeriesMarks*>(&Source)) {
    FontSeriesColor = S->FontSeriesColor;
    OnTop = S->OnTop;
  }
}

// Drops every stored position, custom ones included, and the items not read from a stream, then
// repaints.
void TSeriesMarks::Clear() {
  FPositions.Clear();
  FItems.Clear();
  Repaint();
}

// Keeps the stored sizes but makes every position automatic again, so the next paint recomputes
// them.
void TSeriesMarks::ResetPositions() {
  for (int i = 0; i < FPositions.Count(); ++i)
    FPositions.Automatic(i);
  Repaint();
}

QStringList TSeriesMarks::SplitLines(const QString& Text) { return SplitTextLines(Text); }

// ---- measuring and placing ---------------------------------------------------------------

bool TSeriesMarks::HasFlatText() const {
  // True in a 3D view whose canvas cannot draw 3D text. Marks are then drawn flat and shifted to
  // where their point projects.
  const TCustomKelPanel* Chart = ParentChart();
  return Chart && Chart->View3D() && !Chart->Canvas().Supports3DText();
}

// Returns the height of the font as actually set. For example, with ZoomFloat 150 a size-8 font
// becomes KelRound(12) = 12; max(1, ...) keeps the size at least 1.
int TSeriesMarks::AssignMarkFont(TCanvas3D& Canvas, const TKelCustomShape& Shape) const {
  Canvas.AssignFont(Shape.Font());
  if (HasFlatText()) {
    const TView3DOptions& View = ParentChart()->View3DOptions();
    // The canvas font is a copy: zooming it leaves the mark's font as it is.
    if (View.ZoomText() != TCanvasZoomText::ztNo && View.ZoomFloat() != 100)
      Canvas.Font().SetSize(std::max(1, KelRound(View.ZoomFloat() * 0.01 * Canvas.Font().Size())));
  }
  return Canvas.FontHeight();
}

// The box is as wide as the widest line and as high as the line count times the font height, plus
// margins and pen. Two lines with F 14 and the default margins give H = 28 plus KelRound(1.4) = 1
// at top and at bottom.
void TSeriesMarks::InitPosition(const TKelCustomShape& Shape, const QString& Text, int X, int Y,
                                TSeriesMarkPosition& Position) {
  if (!ParentChart()) return;
  TCanvas3D& C = ParentChart()->Canvas();
  const int F = AssignMarkFont(C, Shape);
  const QStringList Lines = SplitLines(Text);
  int W = 0;
  for (const QString& Line : Lines)
    W = std::max(W, C.TextWidth(Line));
  int H = int(Lines.size()) * F;
  FMargins->Calc(W, H, F);
  W += FMargins->HorizSize();
  H += FMargins->VertSize();
  const bool WithSymbol = FSymbol && FSymbol->ShouldDraw();
  // Leaves room for the square symbol beside the text.
  if (WithSymbol) W += F - 4;
  // A visible pen of width 1 adds nothing; a hidden pen adds 1 px. With the pen visible, each
  // extra pixel of width adds one.
  const int Grow = Shape.Pen().Visible() ? Shape.Pen().Width() - 1 : 1;
  W += Grow;
  H += Grow;
  Position.Width = W;
  Position.Height = H;
  Position.ArrowFrom = Position.ArrowTo = TPoint{X, Y};
  // Centres the box on X with its bottom row at Y. For example, X 100 and W 61 put the left edge
  // at 100 - 30 = 70.
  Position.LeftTop = TPoint{X - KelDiv(W, 2), Y - H + 1};
  // The symbol's bounds are an F-sized square 2 px inside the box's top-left corner.
  if (FSymbol)
    FSymbol->ShapeBounds = MakeRect(Position.LeftTop.X + 2, Position.LeftTop.Y + 2,
                                    Position.LeftTop.X + 2 + F, Position.LeftTop.Y + 2 + F);
}

// Lifts the box and the arrow end by length plus distance, but the arrow start only by the
// distance. With L 8 and D 2 the box rises 10 px and the arrow is 8 px long.
void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& Position) {
  const int L = Callout().Length(), D = Callout().Distance();
  Position.LeftTop.Y -= L + D;
  Position.ArrowTo.Y -= L + D;
  Position.ArrowFrom.Y -= D;
}

// Measures with the point's own item font when it has one. Returns 0 without a series or chart;
// MaxMarkWidth sums this up.
int TSeriesMarks::TextWidth(int ValueIndex) {
  if (!FSeries || !ParentChart()) return 0;
  TCanvas3D& C = ParentChart()->Canvas();
  AssignMarkFont(C, ShapeOf(ValueIndex));
  int W = 0;
  for (const QString& Line : SplitLines(FSeries->GetMarkText(ValueIndex)))
    W = std::max(W, C.TextWidth(Line));
  return W;
}

TKelCustomShape& TSeriesMarks::ShapeOf(int ValueIndex) {
  if (TMarksItem* Item = FItems.Existing(ValueIndex)) return *Item;
  return *this;
}

// Moves the box by as much as its arrow end moves when projected at ZPosition, so a flat mark
// stays with its point.
TPoint TSeriesMarks::ProjectedLeftTop(const TSeriesMarkPosition& Position) const {
  if (!HasFlatText()) return Position.LeftTop;
  const TPoint P = ParentChart()->Canvas().Calculate3DPosition(Position.ArrowTo, ZPosition);
  return TPoint{Position.LeftTop.X + P.X - Position.ArrowTo.X,
                Position.LeftTop.Y + P.Y - Position.ArrowTo.Y};
}

// ---- the marks loop and one mark ---------------------------------------------------------

void TSeriesMarks::PaintAll() {
  // Both resets happen before any early return, so Clicked and AntiOverlap never see marks from an
  // earlier paint. DrawEvery tests the point index itself: with 2, marks 0, 2, 4 and so on are
  // drawn, whatever the first visible index.
  FPositions.ForgetDrawn();
  FOverlapBoxes.Clear();
  if (!FSeries || !ParentChart()) return;
  const int First = FSeries->FirstValueIndex(), Last = FSeries->LastValueIndex();
  if (First < 0) return;
  TCanvas3D& C = ParentChart()->Canvas();
  for (int i = First; i <= Last && i < FSeries->Count(); ++i) {
    if (i % FDrawEvery != 0 || FSeries->IsNull(i)) continue;
    const QString Text = FSeries->GetMarkText(i);
    if (Text.isEmpty()) continue;
    const TKelCustomShape& Shape = ShapeOf(i);
    if (!Shape.Visible()) continue;
    TSeriesMarkPosition Position;
    InitPosition(Shape, Text, FSeries->CalcXPos(i), FSeries->CalcYPos(i), Position);
    // Each mark is grouped as its own element, named by its point index.
    TElementScope Element(C, QString::number(i), this);
    FSeries->PaintMark(i, Text, Position);
  }
}

// An automatic slot takes the computed position. A custom slot replaces it, except that ArrowFix
// keeps the computed arrow start. Either way the point counts as drawn.
void TSeriesMarks::TakeStoredPosition(int ValueIndex, TSeriesMarkPosition& Position) {
  TSeriesMarkPosition& Stored = FPositions.Ensure(ValueIndex);
  if (!Stored.Custom) {
    Stored = Position;
  } else {
    const TPoint Computed = Position.ArrowFrom;
    Position = Stored;
    if (Stored.ArrowFix) Position.ArrowFrom = Computed;
  }
  FPositions.SetDrawn(ValueIndex);
}

void TSeriesMarks::DrawMark(int ValueIndex, TColor AColor, TSeriesMarkPosition& Position,
                            const QString& Text) {
  if (!ParentChart()) return;
  TakeStoredPosition(ValueIndex, Position);
  DrawItem(ShapeOf(ValueIndex), AColor, Position, Text);
}

void TSeriesMarks::DrawCallout(TColor AColor, const TSeriesMarkPosition& Position,
                               const TPoint& Offset) {
  TMarksCallout& Call = Callout();
  // Nothing is drawn when both the callout and its arrow are hidden.
  if (!Call.Visible() && !Call.Arrow().Visible()) return;
  const auto Shift = [&](const TPoint& P) { return TPoint{P.X + Offset.X, P.Y + Offset.Y}; };
  // A fixed arrow start is the computed one, already in chart coordinates.
  const TPoint From = Position.ArrowFix ? Position.ArrowFrom : Shift(Position.ArrowFrom);
  Call.Draw(AColor, From, Position.HasMid, ZPosition, Shift(Position.ArrowTo),
            Shift(Position.MidPoint));
}

void TSeriesMarks::DrawItem(TKelCustomShape& Shape, TColor AColor, TSeriesMarkPosition& Position,
                            const QString& Text) {
  TCustomKelPanel& Chart = *ParentChart();
  TCanvas3D& C = Chart.Canvas();
  // Custom positions are kept relative to the chart's bounds.
  const TPoint Origin =
      Position.Custom ? TPoint{Chart.ChartBounds().Left, Chart.ChartBounds().Top} : TPoint{0, 0};
  DrawCallout(AColor, Position, Origin);
  const TPoint LeftTop = ProjectedLeftTop(Position);
  const TRect Box =
      Moved(MakeRect(LeftTop.X, LeftTop.Y, LeftTop.X + Position.Width, LeftTop.Y + Position.Height),
            Origin);
  // The drawn bounds are kept on the shape, whether that is the item or the marks.
  Shape.ShapeBounds = Box;
  Shape.DrawRectRotated(Chart, Box, KelMod(FAngle, 360), ZPosition);
  const int F = AssignMarkFont(C, Shape);
  TRect TextRect = Box;
  TextRect.Left += 2;
  if (FSymbol && FSymbol->ShouldDraw()) {
    DrawSymbol(Chart, AColor, Box, F);
    // Moves the text past the symbol. With F 14 the text starts 2 + 9 + 4 = 15 px from the box's
    // left edge.
    TextRect.Left += (F - 5) + 4;
    // Sets the mark's font again, so the text uses it whatever the symbol drawing left on the
    // canvas.
    AssignMarkFont(C, Shape);
  }
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  if (FontSeriesColor) C.Font().SetColor(AColor);
  DrawText(TextRect, Text);
}

void TSeriesMarks::DrawSymbol(TCustomKelPanel& Panel, TColor AColor, const TRect& Box, int F) {
  // A paint-local copy takes the point colour: the symbol itself is not changed.
  TSeriesMarksSymbol Local;
  Local.Assign(*FSymbol);
  Local.SetColor(AColor);
  Local.SetTransparent(false);
  // A square of F - 5 on each side, 4 px in from the left and 3 px down. With F 14 it is 9 by 9.
  const TRect Bounds = MakeRect(Box.Left + 4, Box.Top + 3, Box.Left + F - 1, Box.Top + F - 2);
  FSymbol->ShapeBounds = Bounds;
  Local.DrawRectRotated(Panel, Bounds, KelMod(FAngle, 360), ZPosition);
}

void TSeriesMarks::DrawText(const TRect& Rect, const QString& Text) {
  TCanvas3D& C = ParentChart()->Canvas();
  const TMargins& M = *FMargins;
  // CX and CY are the centre of the rectangle inside the pixel margins that Calc worked out last.
  const int CX = KelDiv(Rect.Left + M.ILeft + Rect.Right - M.IRight, 2);
  const int CY = KelDiv(Rect.Top + M.ITop + Rect.Bottom - M.IBottom, 2);
  int X = CX, Align = 6;
  if (FTextAlign == TAlignment::taRightJustify) {
    X = Rect.Right - M.IRight;
    Align = 2;
  } else if (FTextAlign == TAlignment::taLeftJustify) {
    X = Rect.Left + M.ILeft;
    Align = 0;
  }
  C.SetTextAlign(Align);
  const bool Text3D = C.Supports3DText();
  const auto Out = [&](int AX, int AY, const QString& Line, bool Html) {
    if (Text3D)
      C.TextOut3D(AX, AY, ZPosition - 2, Line, Html);
    else
      C.TextOut(AX, AY, Line, Html);
  };
  // HTML text is sent whole, once, at the top margin; line splitting and rotation are skipped.
  if (TextFormat() == TTextFormat::ttfHtml) {
    Out(X, Rect.Top + M.ITop, Text, true);
    return;
  }
  const int F = C.FontHeight();
  // Half the pen width beyond one: a width-5 pen moves every line down 2 px.
  const int PenTerm = Pen().Visible() ? KelDiv(Pen().Width() - 1, 2) : 0;
  const QStringList Lines = SplitLines(Text);
  const int Angle = KelMod(FAngle, 360);
  for (int k = 0; k < Lines.size(); ++k) {
    if (Angle == 0) {
      Out(X, Rect.Top + M.ITop + k * F + PenTerm, Lines[k], false);
      continue;
    }
    // For a rotated mark, each line is placed along the turned direction from the centre, one font
    // height further per line.
    const double A = Angle * std::numbers::pi / 180;
    const int Along = k * F + CY - Rect.Top - M.IBottom + PenTerm;
    const int LX = KelRound(Along * std::sin(A)) + CX + (Angle == 90 ? 1 : 0);
    const int LY = CY + KelRound(Along * std::cos(A));
    if (Text3D)
      C.RotateLabel3D(LX, LY, ZPosition - 2, Lines[k], Angle);
    else
      C.RotateLabel(LX, LY, Lines[k], Angle);
  }
}

// ---- overlap and hit test ----------------------------------------------------------------

namespace {

constexpr std::size_t BoxFan = 16; // boxes (blocks) per block of the level above

// An inverted rectangle. Joined with any box it gives that box, and it overlaps nothing, so it can
// stand for a mark that was not drawn.
TRect Nothing() {
  return MakeRect(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                  std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
}

TRect Joined(const TRect& A, const TRect& B) {
  return MakeRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                  std::max(A.Bottom, B.Bottom));
}

} // namespace

void TMarkBoxes::Clear() {
  FLevels.clear();
}

void TMarkBoxes::AddNothing() {
  Add(Nothing());
}

// The bounds of each run of 16 consecutive entries: 17 boxes give 2 blocks, the second covering
// only box 16.
std::vector<TRect> TMarkBoxes::Blocks(const std::vector<TRect>& Boxes) {
  std::vector<TRect> Result((Boxes.size() + BoxFan - 1) / BoxFan, Nothing());
  for (std::size_t i = 0; i < Boxes.size(); ++i)
    Result[i / BoxFan] = Joined(Result[i / BoxFan], Boxes[i]);
  return Result;
}

// Walks up the levels with the index divided by 16 each step. At each level it appends, widens the
// covering block, or builds the new level from the one below, and it stops at the level that has a
// single block. Adding the 17th box appends at level 0 and level 1, then builds a one-block level
// 2.
void TMarkBoxes::Add(const TRect& Box) {
  std::size_t Index = std::size_t(Count());
  for (std::size_t Level = 0;; ++Level, Index /= BoxFan) {
    if (Level == FLevels.size())
      FLevels.push_back(Level == 0 ? std::vector<TRect>{Box} : Blocks(FLevels[Level - 1]));
    else if (Index == FLevels[Level].size())
      FLevels[Level].push_back(Box);
    else
      FLevels[Level][Index] = Joined(FLevels[Level][Index], Box);
    // The top level is one block over every box.
    if (FLevels[Level].size() == 1) return;
  }
}

// A block whose bounds miss R holds no box that overlaps R.
int TMarkBoxes::FirstOverlap(std::size_t Level, std::size_t Node, int From, const TRect& R) const {
  // Span is the number of boxes one node at this level covers: 16 at level 1.
  std::size_t Span = 1;
  for (std::size_t L = 0; L < Level; ++L)
    Span *= BoxFan;
  // A node is skipped when all of its boxes come before From. For example, node 2 at level 1
  // covers boxes 32 to 47 and is skipped for From 50, since 3 * 16 <= 50.
  if ((Node + 1) * Span <= std::size_t(From) || !Overlap(FLevels[Level][Node], R)) return -1;
  if (Level == 0) return int(Node);
  // Children are searched in order, so the lowest matching index at or after From is found.
  const std::size_t End = std::min((Node + 1) * BoxFan, FLevels[Level - 1].size());
  for (std::size_t Child = Node * BoxFan; Child < End; ++Child)
    if (const int Found = FirstOverlap(Level - 1, Child, From, R); Found >= 0) return Found;
  return -1;
}

int TMarkBoxes::FirstOverlap(int From, const TRect& R) const {
  // This also returns before an empty set would reach a top level that does not exist.
  if (From >= Count()) return -1;
  return FirstOverlap(FLevels.size() - 1, 0, From, R);
}

// The box as it covers the chart: the pen width added at right and bottom, the shadow added on the
// side its sign points to (size 3 widens the right, -3 the left), then the projection shift.
TRect TSeriesMarks::OverlapRect(const TSeriesMarkPosition& Position) const {
  TRect R = Position.Bounds();
  if (Pen().Visible()) {
    R.Right += Pen().Width();
    R.Bottom += Pen().Width();
  }
  const TKelShadow& S = Shadow();
  if (S.Visible()) {
    (S.HorizSize() > 0 ? R.Right : R.Left) += S.HorizSize();
    (S.VertSize() > 0 ? R.Bottom : R.Top) += S.VertSize();
  }
  if (const TKelEmboss* E = ExistingEmboss(); E && E->Visible()) {
    (E->HorizSize() > 0 ? R.Left : R.Right) += E->HorizSize();
    (E->VertSize() > 0 ? R.Top : R.Bottom) += E->VertSize();
  }
  const TPoint P = ProjectedLeftTop(Position);
  return Moved(R, TPoint{P.X - Position.LeftTop.X, P.Y - Position.LeftTop.Y});
}

void TSeriesMarks::AntiOverlap(int FirstIndex, int ValueIndex, TSeriesMarkPosition& Position) {
  if (FirstIndex >= ValueIndex) return;
  const int First = std::max(0, FirstIndex);
  // The boxes of the marks drawn before stay as they are for the rest of the
  // paint; a call that is no continuation starts over.
  if (First != FOverlapFirst || ValueIndex < First + FOverlapBoxes.Count()) {
    FOverlapBoxes.Clear();
    FOverlapFirst = First;
  }
  // Box k stands for mark First + k. Undrawn marks get an empty box, which keeps that match.
  for (int k = First + FOverlapBoxes.Count(); k < ValueIndex; ++k)
    if (FPositions.Drawn(k))
      FOverlapBoxes.Add(OverlapRect(*FPositions.Position(k)));
    else
      FOverlapBoxes.AddNothing();
  TRect R = OverlapRect(Position);
  // Each mark in index order that the box meets moves it, so that a chain of
  // marks ends up apart instead of on top of the one moved before; the box
  // moves vertically only, so marks beside it never meet it.
  for (int k = FOverlapBoxes.FirstOverlap(0, R); k >= 0; k = FOverlapBoxes.FirstOverlap(k + 1, R)) {
    const TRect& Q = FOverlapBoxes.Box(k);
    // Marks at the same height go up, like every mark that starts higher.
    const int Move = R.Top <= Q.Top ? -(R.Bottom - Q.Top) : Q.Bottom - R.Top;
    R.Top += Move;
    R.Bottom += Move;
    Position.LeftTop.Y += Move;
    Position.ArrowTo.Y += Move;
    if (Position.HasMid) Position.MidPoint.Y += Move;
  }
}

int TSeriesMarks::Clicked(int X, int Y) const {
  const int Angle = KelMod(FAngle, 360);
  // Scans from the highest index down, so where marks overlap, the one drawn last wins. Only marks
  // drawn in the last paint count.
  for (int i = FPositions.Count() - 1; i >= 0; --i) {
    if (i % FDrawEvery != 0 || !FPositions.Drawn(i)) continue;
    const TSeriesMarkPosition& P = *FPositions.Position(i);
    const TPoint LT = ProjectedLeftTop(P);
    const TRect R = MakeRect(LT.X, LT.Y, LT.X + P.Width, LT.Y + P.Height);
    if (Angle == 0) {
      if (R.Contains(TPoint{X, Y})) return i;
      continue;
    }
    // A rotated mark is tested against the polygon of its turned corners.
    QPolygon Turned;
    for (const TPoint& Q : ShapeRotatedCorners(R, Angle))
      Turned << QPoint(Q.X, Q.Y);
    if (Turned.containsPoint(QPoint(X, Y), Qt::OddEvenFill)) return i;
  }
  return -1;
}

// ---- the series side of marks --------------------------------------------------------------

QString TChartSeries::MarkPercent(int ValueIndex, bool AddTotal) const {
  const double Total = PercentTotal();
  // A zero total gives 100. Otherwise the absolute value is used: -25 of a total of 200 gives
  // 12.5.
  const double Percent = Total == 0 ? 100 : std::abs(GetMarkValue(ValueIndex)) * 100 / Total;
  const QString Text = KelFormatFloat(PercentFormat(), Percent);
  if (!AddTotal) return Text;
  // The multi-line message is chosen when marks are multi-line.
  return FormatMsg(Marks().MultiLine() ? TMsg::MarksPercentOfTotalLines : TMsg::MarksPercentOfTotal,
                   {Text, KelFormatFloat(ValueFormat(), Total)});
}

namespace {

// value(i) * 100 / value(0); a zero base gives a non-finite result.
double RelativePercent(double Value, double Base) {
  // For example, 30 over a base of 60 gives 50; 0 over 0 gives NaN, and -5 over 0 gives minus
  // infinity.
  if (Base != 0) return Value * 100 / Base;
  if (Value == 0 || std::isnan(Value)) return std::numeric_limits<double>::quiet_NaN();
  return std::signbit(Value) ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
}

QString ComposeMarkText(const TChartSeries& Series, int ValueIndex);

} // namespace

QString TChartSeries::GetMarkText(int ValueIndex) const {
  QString Text;
  // An item's assigned text takes precedence over the Style. The event then sees, and may change,
  // whichever text was chosen.
  if (const TMarksItem* Item = FMarks->Items().Existing(ValueIndex); Item && Item->TextAssigned())
    Text = Item->JoinedText();
  else
    Text = ComposeMarkText(*this, ValueIndex);
  if (OnGetMarkText) OnGetMarkText(const_cast<TChartSeries&>(*this), ValueIndex, Text);
  return Text;
}

namespace {

QString ComposeMarkText(const TChartSeries& Series, int ValueIndex) {
  const TSeriesMarks& M = Series.Marks();
  // S separates the two parts of the combined styles: a line break with MultiLine, else a space.
  const QString S = M.MultiLine() ? QString(MarkLineSeparator) : QStringLiteral(" ");
  const auto Value = [&] {
    return KelFormatFloat(Series.ValueFormat(), Series.GetMarkValue(ValueIndex));
  };
  const auto LabelOrValue = [&] {
    const QString Label = Series.XLabel(ValueIndex);
    return Label.isEmpty() ? Value() : Label;
  };
  const auto XText = [&] {
    // The position comes from the value list that is not mandatory, the X values when Y is
    // mandatory.
    const double X = Series.NotMandatoryValueList().Value(ValueIndex);
    // The axis that shows the positions labels them.
    const TChartAxis* Axis = Series.YMandatory ? Series.GetHorizAxis() : Series.GetVertAxis();
    return Axis ? Axis->LabelValue(X) : KelFormatFloat(Series.ValueFormat(), X);
  };
  switch (M.Style()) {
  case TSeriesMarksStyle::smsValue:
    return Value();
  case TSeriesMarksStyle::smsPercent:
    return Series.MarkPercent(ValueIndex, false);
  case TSeriesMarksStyle::smsLabel:
    return LabelOrValue();
  case TSeriesMarksStyle::smsLabelPercent:
    return LabelOrValue() + S + Series.MarkPercent(ValueIndex, false);
  case TSeriesMarksStyle::smsLabelValue:
    return LabelOrValue() + S + Value();
  case TSeriesMarksStyle::smsLegend: {
    // As the legend (the series' own, else the chart's) writes the point.
    TCustomAxisPanel* Chart = Series.ParentChart();
    const QString Text =
        Chart ? Chart->FormattedValueLegend(&Series, ValueIndex)
              : QString(Series.LegendString(ValueIndex, TLegendTextStyle::ltsLeftValue))
                    .replace(MarkLineSeparator, QChar(' '));
    // Single-line marks also turn the column separator into spaces.
    return M.MultiLine() ? Text : WithoutColumns(Text);
  }
  case TSeriesMarksStyle::smsPercentTotal:
    return Series.MarkPercent(ValueIndex, true);
  case TSeriesMarksStyle::smsLabelPercentTotal:
    return LabelOrValue() + S + Series.MarkPercent(ValueIndex, true);
  case TSeriesMarksStyle::smsXValue:
    return XText();
  case TSeriesMarksStyle::smsXY:
    return XText() + S + Value();
  case TSeriesMarksStyle::smsSeriesTitle: {
    // A title of only blanks does not count. An unnamed third series with no title shows
    // "Series3".
    if (!Series.Title().trimmed().isEmpty()) return WithoutColumns(Series.Title());
    if (!Series.Name().isEmpty()) return Series.Name();
    return QStringLiteral("Series%1").arg(Series.SeriesIndex() + 1);
  }
  case TSeriesMarksStyle::smsPointIndex:
    return QString::number(ValueIndex);
  case TSeriesMarksStyle::smsPercentRelative: {
    // The first point, or a negative index, gives 100.
    const double Percent =
        ValueIndex > 0 ? RelativePercent(Series.GetMarkValue(ValueIndex), Series.GetMarkValue(0))
                       : 100;
    return KelFormatFloat(Series.PercentFormat(), Percent);
  }
  }
  // Reached only for a style not listed above.
  return QString();
}

} // namespace

void TChartSeries::PaintMarks() {
  FMarks->PaintAll();
}

void TChartSeries::PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) {
  FMarks->DrawMark(ValueIndex, GetValueColor(ValueIndex), Position, Text);
}

// Covers every point of the visible range, including nulls and points that DrawEvery skips.
// Returns 0 when there is no visible range.
int TChartSeries::MaxMarkWidth() const {
  int W = 0;
  if (FirstValueIndex() < 0) return W;
  for (int i = FirstValueIndex(); i <= LastValueIndex() && i < Count(); ++i)
    W = std::max(W, FMarks->TextWidth(i));
  return W;
}

} // namespace plotiva
