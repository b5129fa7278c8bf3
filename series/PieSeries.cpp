/*
 * Draws a pie chart series: each point becomes a slice whose angle is its share of the absolute
 * total, with optional grouping of small values into one extra slice, per-slice explosion and
 * heights, a decorative circular frame and a multi-pie grid. Before painting, PreparePaint sorts
 * the values, deletes the previous grouped slice and regroups, so IOtherIndex always names the
 * appended grouped point or is -1. AddXY, Delete, Clear and SwapValueIndex keep IOtherIndex, the
 * exploded and height lists, and the legend cache in step with the points. CalcAngles caches slice
 * angles until FAnglesValid is cleared, and painting, marks, shadows and hit tests all read that
 * cache. While active on a chart, a series also holds a shared, counted pie view in the chart's 3D
 * options.
 */
#include "series/PieSeries.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/Gradient.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/AxisPanel.h"
#include "engine/Sort.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plotiva {

// Type and value names that the class descriptions below give to the Style, MultiPie and EdgeStyle
// enumerations.
const TEnumInfo PieOtherStyleInfo{QStringLiteral("TPieOtherStyle"),
                                  {"poNone", "poBelowPercent", "poBelowValue"}};
const TEnumInfo MultiPieInfo{QStringLiteral("TMultiPie"), {"mpAutomatic", "mpDisabled"}};
const TEnumInfo EdgeStyleInfo{QStringLiteral("TEdgeStyle"), {"edFlat", "edCurved", "edNone"}};

namespace {

// One full turn in radians, used by SortSlices to fold rotated angles into a single turn.
constexpr double Turn = 2 * std::numbers::pi;
// The X value the grouped slice's point carries.
constexpr double OtherSliceX = 2147483647.0;

// Degrees to radians, e.g. an AngleSize of 180 gives pi and 360 gives one Turn.
double ToRadians(double Degrees) {
  return Degrees * std::numbers::pi / 180;
}

// Restores a value however the scope ends.
template <class T> class TRestore {
public:
  // Saves the field's current value, then writes the new one; the destructor writes the saved
  // value back on any exit from the scope, including an exception. Copying is deleted so the
  // restore happens exactly once.
  TRestore(T& Field, T Value) : FField(Field), FOld(Field) { FField = Value; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;
  ~TRestore() { FField = FOld; }

private:
  T& FField;
  T FOld;
};

// Moves each side inward by DX horizontally and DY vertically; e.g. (0,0,100,80) shrunk by 10 and
// 5 gives (10,5,90,75). Negative amounts grow the rectangle.
TRect Shrunk(const TRect& R, int DX, int DY) {
  return MakeRect(R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY);
}

} // namespace

// ---- TSliceValueList ------------------------------------------------------------------------

int TSliceValueList::Get(int Index) const {
  // An index past the stored entries reads as 0, so the list can be shorter than the point count
  // and unset points count as not exploded and as height 0.
  return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : 0;
}

void TSliceValueList::Put(int Index, int Value) {
  // Only points that exist: an index read from outside never makes a huge list.
  if (Index < 0 || Index >= FOwner.Count()) return;
  // Grows the list with zeros only as far as needed; e.g. with 5 points and 2 entries, Put(3, 20)
  // gives [a, b, 0, 20].
  if (Index >= Count()) FItems.resize(std::size_t(Index) + 1, 0);
  // An unchanged value returns before the repaint.
  if (FItems[std::size_t(Index)] == Value) return;
  FItems[std::size_t(Index)] = Value;
  FOwner.Repaint();
}

// Removing the entry shifts later entries down with their points; an index past the stored entries
// needs no change.
void TSliceValueList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

// An empty list stays empty, since no point has a value to move; otherwise it is padded to
// PointCount so both positions exist. Positions at or past PointCount after padding are left
// alone.
void TSliceValueList::Swap(int A, int B, int PointCount) {
  if (FItems.empty() || A < 0 || B < 0) return;
  if (Count() < PointCount) FItems.resize(std::size_t(PointCount), 0);
  if (A < Count() && B < Count()) std::swap(FItems[std::size_t(A)], FItems[std::size_t(B)]);
}

// ---- TPieOtherSlice --------------------------------------------------------------------------

const TClassInfo& TPieOtherSlice::StaticClassInfo() {
  using O = TPieOtherSlice;
  static const TClassInfo Info =
      TClassBuilder<O>("TPieOtherSlice", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Color("Color", &O::Color, &O::SetColor, clAutoColor)
          .Object<TChartLegend>(
              "Legend", [](O& Self) { return &Self.Legend(); }, &O::SetLegend)
          .ExistsWhen(&O::ExistingLegend, TMissingPart::Free)
          .Enumeration("Style", &O::Style, &O::SetStyle, PieOtherStyleInfo, TPieOtherStyle::poNone)
          .String("Text", &O::Text, &O::SetText)
          .Stored(&O::TextStored)
          .Float("Value", &O::Value, &O::SetValue)
          .Build();
  return Info;
}

// AOwner may be null; every method that reaches the owner checks it first.
TPieOtherSlice::TPieOtherSlice(TPieSeries* AOwner) : FOwner(AOwner) {}
TPieOtherSlice::~TPieOtherSlice() = default;

TPersistent* TPieOtherSlice::GetOwner() const {
  return FOwner;
}

void TPieOtherSlice::RepaintPie() {
  if (FOwner) FOwner->Repaint();
}

QString TPieOtherSlice::Text() const {
  // An empty stored text means the built-in message, so clearing Text brings the default label
  // back.
  return FText.isEmpty() ? MsgText(TMsg::PieOtherText) : FText;
}

TChartLegend& TPieOtherSlice::Legend() {
  // Created on first access, bound to the owner's chart, hidden and tied to the owner series; code
  // that must not create it uses ExistingLegend instead.
  if (!FLegend) {
    TCustomAxisPanel* Chart = FOwner ? FOwner->ParentChart() : nullptr;
    FLegend = std::make_unique<TChartLegend>(Chart);
    FLegend->SetParentChart(Chart);
    FLegend->InitVisible(false);
    FLegend->SetSeries(FOwner);
  }
  return *FLegend;
}

void TPieOtherSlice::SetLegend(TChartLegend* Value) {
  // Null frees the legend and repaints only when one existed.
  if (!Value) {
    if (FLegend) {
      FLegend.reset();
      if (FOwner) FOwner->Repaint();
    }
    return;
  }
  // Otherwise the properties are copied into this slice's own legend, creating it if needed;
  // passing that same legend changes nothing.
  if (Value != FLegend.get()) Legend().Assign(*Value);
}

void TPieOtherSlice::SetParentChart(TCustomAxisPanel* Chart) {
  // Only an existing legend follows; one created later takes the owner's chart inside Legend().
  if (FLegend) FLegend->SetParentChart(Chart);
}

// ---- TPieMarks --------------------------------------------------------------------------------

const TClassInfo& TPieMarks::StaticClassInfo() {
  using M = TPieMarks;
  static const TClassInfo Info =
      TClassBuilder<M>("TPieMarks", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Integer("LegSize", &M::LegSize, &M::SetLegSize, 0)
          .Boolean("VertCenter", &M::VertCenter, &M::SetVertCenter, false)
          .Build();
  return Info;
}

TPersistent* TPieMarks::GetOwner() const {
  return FOwner;
}

void TPieMarks::SetLegSize(int Value) {
  // SetIfChanged runs the repaint only when the value actually changes.
  SetIfChanged(FLegSize, Value, [this] {
    if (FOwner) FOwner->Repaint();
  });
}

void TPieMarks::SetVertCenter(bool Value) {
  SetIfChanged(FVertCenter, Value, [this] {
    if (FOwner) FOwner->Repaint();
  });
}

// ---- frames ----------------------------------------------------------------------------------

const TClassInfo& TFrameBrush::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFrameBrush>("TFrameBrush", &TChartBrush::StaticClassInfo()).Build();
  return Info;
}

const TClassInfo& TFramedBorder::StaticClassInfo() {
  using F = TFramedBorder;
  static const TClassInfo Info =
      TClassBuilder<F>("TFramedBorder", &TKelCustomShapeBrushPen::StaticClassInfo())
          .Boolean("Circled", &F::Circled, &F::SetCircled, false)
          .DefaultFrom(&F::DefaultCircled)
          .Object<TKelEmboss>(
              "Emboss", [](F& Self) { return &Self.Emboss(); }, &F::SetEmboss)
          .Object<TFrameBrush>(
              "InnerBrush", [](F& Self) { return &Self.InnerBrush(); }, &F::SetInnerBrush)
          .Object<TFrameBrush>(
              "MiddleBrush", [](F& Self) { return &Self.MiddleBrush(); }, &F::SetMiddleBrush)
          .Object<TFrameBrush>(
              "OuterBrush", [](F& Self) { return &Self.OuterBrush(); }, &F::SetOuterBrush)
          .Object<TKelShadow>(
              "Shadow", [](F& Self) { return &Self.Shadow(); }, &F::SetShadow)
          .Integer("Width", &F::Width, &F::SetWidth, 10)
          .DefaultFrom(&F::DefaultWidth)
          .Build();
  return Info;
}

// Every change in the emboss, the shadow or a band brush reports through AttributeChanged.
TFramedBorder::TFramedBorder(TCustomKelPanel* AOwner)
    : TKelCustomShapeBrushPen(AOwner),
      FEmboss(std::make_unique<TKelEmboss>([this](TPersistent&) { AttributeChanged(); })),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { AttributeChanged(); })) {
  // Each band brush defaults to the given colour and ends its gradient in that colour, keeping the
  // gradient's start colour.
  const auto Make = [this](TColor Back) {
    auto B = std::make_unique<TFrameBrush>([this](TGraphicsObject&) { AttributeChanged(); });
    B->InitDefaultColor(Back);
    B->Gradient()->InitColors(B->Gradient()->StartColor(), Back);
    return B;
  };
  FInner = Make(0x0000FF);
  FMiddle = Make(0x00FFFF);
  FOuter = Make(0x008000);
  FShadow->SetDefaults(false, FShadow->Color(), FShadow->Size());
}

TFramedBorder::~TFramedBorder() = default;

int TFramedBorder::CalcWidth(const TRect& R) const {
  // The differences are taken in 64 bits so extreme coordinates can't overflow before min picks
  // the shorter side.
  const double Side = std::min(std::int64_t(R.Right) - R.Left, std::int64_t(R.Bottom) - R.Top);
  // Width is a percentage of the shorter side: a 200 x 100 rectangle with Width 10 gives 100 * 10
  // * 0.01 = 10 pixels.
  return KelRound(Side * FWidth * 0.01);
}

void TFramedBorder::FillBand(TCanvas3D& Canvas, const TChartBrush& Brush, const TRect& R) const {
  // A clear brush draws nothing, and the pen is cleared so bands get no outline.
  if (Brush.Style() == TBrushStyle::bsClear) return;
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  // A visible gradient replaces the solid fill; when circled it is clipped to the ellipse and the
  // clip removed afterwards.
  if (const TKelGradient* G = Brush.ExistingGradient(); G && G->Visible()) {
    if (FCircled) Canvas.ClipEllipse(R, false);
    const_cast<TKelGradient*>(G)->Draw(Canvas, R);
    if (FCircled) Canvas.UnClipRectangle();
    return;
  }
  Canvas.AssignBrush(Brush);
  if (FCircled)
    Canvas.Ellipse(R);
  else
    Canvas.Rectangle(R);
}

void TFramedBorder::Draw(TCanvas3D& Canvas, TRect R) {
  // The shadow and then the emboss, handled through the shadow interface, go first so the bands
  // cover them.
  for (TKelShadow* Effect : {FShadow.get(), static_cast<TKelShadow*>(FEmboss.get())})
    if (Effect->Visible() && Effect->Size() != 0) {
      if (FCircled)
        Effect->DrawEllipse(Canvas, R);
      else
        Effect->Draw(Canvas, R);
    }
  // The bands nest inside a total width W: the outer band fills everything, then each smaller band
  // is drawn inside; with W = 10 the steps are 1, 7 and 2 pixels, and the frame's own brush fills
  // what remains.
  const int W = CalcWidth(R);
  FillBand(Canvas, *FOuter, R);
  R = Shrunk(R, KelRound(0.1 * W), KelRound(0.1 * W));
  FillBand(Canvas, *FMiddle, R);
  R = Shrunk(R, KelRound(0.7 * W), KelRound(0.7 * W));
  FillBand(Canvas, *FInner, R);
  R = Shrunk(R, KelRound(0.2 * W), KelRound(0.2 * W));
  FillBand(Canvas, Brush(), R);
}

const TClassInfo& TCircularFrame::StaticClassInfo() {
  using F = TCircularFrame;
  static const TClassInfo Info =
      TClassBuilder<F>("TCircularFrame", &TFramedBorder::StaticClassInfo())
          .Boolean("ExtendInner", &F::ExtendInner, &F::SetExtendInner, true)
          .Integer("InnerBand", &F::InnerBand, &F::SetInnerBand, 25)
          .Integer("MiddleBand", &F::MiddleBand, &F::SetMiddleBand, 60)
          .Integer("OuterBand", &F::OuterBand, &F::SetOuterBand, 15)
          .Reference<TComponent>("ParentSeries", &F::ParentSeries, &F::SetParentSeries)
          .Stored([](const F&) { return false; })
          .NotCopied()
          .Integer("RotationAngle", &F::RotationAngle, &F::SetRotationAngle, 0)
          .Integer("TotalAngle", &F::TotalAngle, &F::SetTotalAngle, 360)
          .Build();
  return Info;
}

TCircularFrame::TCircularFrame(TCustomKelPanel* AOwner) : TFramedBorder(AOwner) {
  InitVisible(false); // a frame is shown only when asked for
  // The frame's bands start with visible gradients.
  for (TFrameBrush* B : {&InnerBrush(), &MiddleBrush(), &OuterBrush()})
    B->Gradient()->InitVisible(true);
}

void TCircularFrame::Draw(TCanvas3D& Canvas, TRect R) {
  const int W = CalcWidth(R);
  // Band widths are percentages of W, kept in outer-to-inner order to match the brushes below.
  double Bands[3] = {double(FOuterBand), double(FMiddleBand), double(FInnerBand)};
  const double Sum = Bands[0] + Bands[1] + Bands[2];
  // Widths that add up to nothing leave nothing to draw.
  if (!(Sum > 0) || !std::isfinite(Sum)) return;
  // Widths not adding up to 100 are scaled so they do: 10, 10, 20 become 25, 25, 50.
  if (Sum != 100)
    for (double& B : Bands)
      B = B * 100 / Sum;
  const TChartBrush* Brushes[3] = {&OuterBrush(), &MiddleBrush(), &InnerBrush()};
  // A full frame fills each band over the whole remaining rectangle and then shrinks it, so the
  // next band covers all but the ring just drawn; e.g. W = 20 with 25, 60, 15 shrinks by 5, 12 and
  // 3.
  if (FTotalAngle >= 360) {
    for (int k = 0; k < 3; ++k) {
      FillBand(Canvas, *Brushes[k], R);
      const int D = KelRound(Bands[k] * 0.01 * W);
      R = Shrunk(R, D, D);
    }
    return;
  }
  // A partial frame: each band a ring sector from RotationAngle over TotalAngle.
  const int CX = MidPoint(R.Left, R.Right), CY = MidPoint(R.Top, R.Bottom);
  int RX = HalfSpan(R.Left, R.Right), RY = HalfSpan(R.Top, R.Bottom);
  const double Start = ToRadians(FRotationAngle), End = ToRadians(FRotationAngle + FTotalAngle);
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  for (int k = 0; k < 3; ++k) {
    const int D = KelRound(Bands[k] * 0.01 * W);
    // The hole is the percentage of the current radius left empty so only a D-thick ring shows; RX
    // 100 and D 10 give 90. A zero radius gives no hole.
    const double Hole = RX > 0 ? 100.0 * std::max(0, RX - D) / RX : 0;
    if (Brushes[k]->Style() != TBrushStyle::bsClear) {
      Canvas.AssignBrush(*Brushes[k], Brushes[k]->Color(), clNone);
      Canvas.Donut(CX, CY, RX, RY, Start, End, Hole);
    }
    // The next band's ring lies just inside this one.
    RX -= D;
    RY -= D;
  }
}

// ---- TPieSeries: properties ------------------------------------------------------------------

const TClassInfo& TPieSeries::StaticClassInfo() {
  using P = TPieSeries;
  static const TClassInfo Info =
      TClassBuilder<P>("TPieSeries", &TCircledSeries::StaticClassInfo())
          .Creatable()
          .Integer("AngleSize", &P::AngleSize, &P::SetAngleSize, 360)
          .Boolean("AutoMarkPosition", &P::AutoMarkPosition, &P::SetAutoMarkPosition, true)
          .Integer("BevelPercent", &P::BevelPercent, &P::SetBevelPercent, 0)
          .Boolean("Dark3D", &P::Dark3D, &P::SetDark3D, true)
          .Integer("DarkPen", &P::DarkPen, &P::SetDarkPen, 0)
          .Enumeration("EdgeStyle", &P::EdgeStyle, &P::SetEdgeStyle, EdgeStyleInfo,
                       TEdgeStyle::edNone)
          .Integer("ExplodeBiggest", &P::ExplodeBiggest, &P::SetExplodeBiggest, 0)
          .Object<TCircularFrame>(
              "Frame", [](P& Self) { return &Self.Frame(); }, &P::SetFrame)
          .ExistsWhen(&P::ExistingFrame, TMissingPart::Free)
          .Integer("GradientBright", &P::GradientBright, &P::SetGradientBright, 0)
          .Enumeration("MultiPie", &P::MultiPie, &P::SetMultiPie, MultiPieInfo,
                       TMultiPie::mpAutomatic)
          .Object<TPieOtherSlice>(
              "OtherSlice", [](P& Self) { return &Self.OtherSlice(); }, &P::SetOtherSlice)
          .Object<TPieMarks>(
              "PieMarks", [](P& Self) { return &Self.PieMarks(); }, &P::SetPieMarks)
          // The series pen and the Y list under other names: stored as those.
          .Object<TChartPen>(
              "PiePen", [](P& Self) { return &Self.PiePen(); }, &P::SetPiePen)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Object<TChartValueList>(
              "PieValues", [](P& Self) { return &Self.PieValues(); }, nullptr)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Integer("Transparency", &P::Transparency, &P::SetTransparency, 0)
          .Boolean("UsePatterns", &P::UsePatterns, &P::SetUsePatterns, false)
          .Build();
  return Info;
}

TPieSeries::TPieSeries(TComponent* AOwner)
    : TCircledSeries(AOwner), FExplodedSlice(*this), FSliceHeights(*this),
      FOtherSlice(std::make_unique<TPieOtherSlice>(this)),
      FPieMarks(std::make_unique<TPieMarks>(this)) {
  // Marks start visible and each point gets its own colour; the Y list is named for the pie and
  // the gradient runs radially from white.
  Marks().InitialVisible(true);
  Marks().InitArrowLength(8);
  InitColorEachPoint(true);
  XValues().SetName(QString());
  YValues().SetName(QStringLiteral("Pie"));
  TKelGradient& G = Gradient();
  G.InitColors(clWhite, G.EndColor());
  G.InitDirection(TGradientDirection::gdRadial);
}

TPieSeries::~TPieSeries() {
  // Leave the chart while this is still a pie, so that the chart gets its view back.
  SetParentChart(nullptr);
}

TCircularFrame& TPieSeries::Frame() {
  // Created on first access, circled by default with a 4 percent width and grey gradients through
  // a white middle colour on all three bands.
  if (!FFrame) {
    FFrame = std::make_unique<TCircularFrame>(ParentChart());
    FFrame->SetParentChart(ParentChart());
    FFrame->SetDefaultCircled(true);
    FFrame->InitWidth(4);
    const struct {
      TFrameBrush* Brush;
      TColor Start, End;
    } Bands[] = {{&FFrame->OuterBrush(), 0xC0C0C0, 0x404040},
                 {&FFrame->MiddleBrush(), 0x808080, 0x828282},
                 {&FFrame->InnerBrush(), 0x404040, 0x808080}};
    for (const auto& B : Bands) {
      TKelGradient& G = *B.Brush->Gradient();
      G.InitColors(B.Start, B.End);
      G.InitMidColor(clWhite);
    }
  }
  return *FFrame;
}

void TPieSeries::SetFrame(TCircularFrame* Value) {
  // Null frees the frame and repaints only when one existed; any other frame is copied into this
  // series' own frame unless it already is that frame.
  if (!Value) {
    if (FFrame) {
      FFrame.reset();
      Repaint();
    }
    return;
  }
  if (Value != FFrame.get()) Frame().Assign(*Value);
}

void TPieSeries::SetExplodeBiggest(int Value) {
  // The value is the percent by which ApplyExplodeBiggest explodes the largest slice.
  if (FExplodeBiggest == Value) return;
  FExplodeBiggest = Value;
  ApplyExplodeBiggest();
  Repaint();
}

void TPieSeries::SetGradientBright(int Value) {
  if (FGradientBright == Value) return;
  FGradientBright = Value;
  // Zero resets the stored gradient's start to white; other values only change the canvas copy
  // made in SetSlicePenBrush.
  if (Value == 0) Gradient().SetStartColor(clWhite);
  Repaint();
}

void TPieSeries::CheckOrder() {
  // The X order is set to ascending whatever was asked for.
  XValues().SetOrder(TChartListOrder::loAscending);
  Repaint();
}

void TPieSeries::Assign(const TPersistent& Source) {
  TCircledSeries::Assign(Source);
  // The exploded percentages and slice heights come across only from another pie; each point keeps
  // its own colour in every case.
  if (const auto* Pie = dynamic_cast<const TPieSeries*>(&Source)) {
    FExplodedSlice.CopyFrom(Pie->FExplodedSlice);
    FSliceHeights.CopyFrom(Pie->FSliceHeights);
  }
  SetColorEachPoint(true);
}

// ---- points ----------------------------------------------------------------------------------

int TPieSeries::AddXY(double AXValue, double AYValue, const QString& ALabel, TColor AColor) {
  // The legend cache is rebuilt on next use.
  ILegendStale = true;
  const int Index = TCircledSeries::AddXY(AXValue, AYValue, ALabel, AColor);
  // A point inserted at or before the grouped slice moves it up: grouped at 4, new point at 2
  // gives 5.
  if (Index >= 0 && IOtherIndex >= Index) ++IOtherIndex;
  return Index;
}

void TPieSeries::Delete(int ValueIndex) {
  ILegendStale = true;
  TCircledSeries::Delete(ValueIndex);
  // Deleting the grouped slice itself forgets it; deleting an earlier point moves it down one.
  if (ValueIndex == IOtherIndex)
    IOtherIndex = -1;
  else if (ValueIndex < IOtherIndex)
    --IOtherIndex;
  // The per-point lists drop the same entry so later percentages stay with their points.
  FExplodedSlice.Delete(ValueIndex);
  FSliceHeights.Delete(ValueIndex);
}

void TPieSeries::Delete(int Start, int Quantity, bool RemoveGap) {
  ILegendStale = true;
  const int Before = Count();
  TCircledSeries::Delete(Start, Quantity, RemoveGap);
  // Gone is measured from the count, so a range running past the end is handled by what the base
  // class really removed.
  const int Gone = Before - Count();
  // E.g. Start 2 with 3 points gone: a grouped slice at 3 is forgotten, one at 7 moves to 4.
  if (IOtherIndex >= Start && IOtherIndex < Start + Gone)
    IOtherIndex = -1;
  else if (IOtherIndex >= Start + Gone)
    IOtherIndex -= Gone;
  for (int k = 0; k < Gone; ++k) {
    FExplodedSlice.Delete(Start);
    FSliceHeights.Delete(Start);
  }
}

void TPieSeries::Clear() {
  ILegendStale = true;
  IOtherIndex = -1;
  TCircledSeries::Clear();
  // Angles are dropped with the points so no stale cache survives.
  FAngles.clear();
  FAnglesValid = false;
  FExplodedSlice.Clear();
  FSliceHeights.Clear();
}

void TPieSeries::SwapValueIndex(int A, int B) {
  ILegendStale = true;
  TCircledSeries::SwapValueIndex(A, B);
  // The grouped slice's index follows its point through the swap, and the per-point lists are
  // padded to the point count and swapped too.
  if (IOtherIndex == A)
    IOtherIndex = B;
  else if (IOtherIndex == B)
    IOtherIndex = A;
  FExplodedSlice.Swap(A, B, Count());
  FSliceHeights.Swap(A, B, Count());
}

bool TPieSeries::BelongsToOtherSlice(int ValueIndex) const {
  // GroupSmallSlices marks grouped points by setting their X to -1; indexes outside the points are
  // never grouped.
  return ValueIndex >= 0 && ValueIndex < Count() && XValues().Value(ValueIndex) == -1;
}

// The grouped slice holds the sum of the grouped points, so it is taken out once to avoid counting
// them twice: values 50, 30, 5, 5 plus a grouped slice of 10 give 100 - 10 = 90.
double TPieSeries::PieTotal() const {
  const double Total = YValues().TotalABS();
  if (IOtherIndex < 0 || IOtherIndex >= Count()) return Total;
  return Total - std::fabs(YValues().Value(IOtherIndex));
}

int TPieSeries::CalcXPos(int ValueIndex) const {
  // The grouped slice is always placed at X position 0.
  return ValueIndex == IOtherIndex ? 0 : TCircledSeries::CalcXPos(ValueIndex);
}

// A pie never widens an axis: it reports what the axes already show.
double TPieSeries::MaxXValue() const {
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->IMaximum : 0;
}
double TPieSeries::MinXValue() const {
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->IMinimum : 0;
}
double TPieSeries::MaxYValue() const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->IMaximum : 0;
}
double TPieSeries::MinYValue() const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->IMinimum : 0;
}

// ---- preparation -----------------------------------------------------------------------------

void TPieSeries::PreparePaint() {
  // The user-placed mark of the old grouped slice is read first, because RemoveOtherSlice deletes
  // that point; GroupSmallSlices then puts the position on the new grouped slice.
  TCircledSeries::PreparePaint();
  // Everything here is the pie's own bookkeeping: no events, no notices to the
  // series that take their points from this one.
  const std::optional<TSeriesMarkPosition> Custom = CustomOtherSlicePosition();
  if (PieValues().Order() != TChartListOrder::loNone)
    ChangeValuesQuietly([this] { PieValues().Sort(); });
  RemoveOtherSlice();
  GroupSmallSlices(Custom);
}

std::optional<TSeriesMarkPosition> TPieSeries::CustomOtherSlicePosition() const {
  // A copy is returned only for a position the user moved; automatic ones are recalculated.
  if (const TSeriesMarkPosition* P = Marks().Positions().Position(IOtherIndex); P && P->Custom)
    return *P;
  return std::nullopt;
}

// Deletes the other slice and gives every point its sequence position back.
void TPieSeries::RemoveOtherSlice() {
  ILegendStale = true;
  // IOtherIndex is cleared before the delete so nothing keeps pointing at the point being removed.
  if (IOtherIndex >= 0) {
    const int Old = IOtherIndex;
    IOtherIndex = -1;
    DeleteQuietly(Old);
  }
  FAngles.clear();
  FAnglesValid = false;
  // Refilling the X sequence also wipes the -1 marks of the last grouping.
  ChangeValuesQuietly([this] { XValues().FillSequence(); });
}

// Small values are measured either as a percentage of the absolute total or as absolute values
// against the threshold. E.g. Percent style, Value 10, values 50, 30, 15, 5: 5 is below 10, so its
// X becomes -1, Sum is 5 and a point with Y 5 is appended at OtherSliceX. Nothing below the
// threshold, no style or a zero total adds no slice.
void TPieSeries::GroupSmallSlices(const std::optional<TSeriesMarkPosition>& Custom) {
  const TPieOtherSlice& Other = *FOtherSlice;
  // The total is taken before the grouped slice is added, so it covers the user's points only.
  const double Total = PieValues().TotalABS();
  if (Other.Style() == TPieOtherStyle::poNone || !(Total > 0)) return;
  double Sum = 0;
  bool Any = false;
  ChangeValuesQuietly([&] {
    for (int i = 0; i < Count(); ++i) {
      const double Y = std::fabs(PieValues().Value(i));
      const double V = Other.Style() == TPieOtherStyle::poBelowPercent ? Y * 100 / Total : Y;
      if (V < Other.Value()) {
        Sum += Y;
        XValues().SetValue(i, -1);
        Any = true;
      }
    }
  });
  if (!Any) return;
  IOtherIndex = AddXYQuietly(OtherSliceX, Sum, Other.Text(), Other.Color());
  if (Custom) Marks().Positions().SetPosition(IOtherIndex, *Custom);
}

// Series that read this pie see the user's points only: the other slice would
// count the grouped values twice.
void TPieSeries::HideInternalPoints() {
  // Only a present grouped slice is hidden; the flag tells RestoreInternalPoints whether to
  // regroup.
  IOtherHidden = IOtherIndex >= 0;
  if (!IOtherHidden) return;
  // Its user-placed mark is kept so the regrouped slice gets it back.
  IHiddenOtherPosition = CustomOtherSlicePosition();
  RemoveOtherSlice();
}

void TPieSeries::RestoreInternalPoints() {
  if (!IOtherHidden) return;
  IOtherHidden = false;
  // The grouping is computed afresh from the current values, so edits made meanwhile are included.
  GroupSmallSlices(IHiddenOtherPosition);
}

void TPieSeries::CalcFirstLastVisibleIndex() {
  const TCustomAxisPanel* Chart = ParentChart();
  // Paging applies only when no grouping is set and a chart exists; otherwise the base class
  // decides.
  if (FOtherSlice->Style() != TPieOtherStyle::poNone || !Chart) {
    TCircledSeries::CalcFirstLastVisibleIndex();
    return;
  }
  const int N = Count();
  if (N == 0) {
    FFirstVisibleIndex = FLastVisibleIndex = -1;
    return;
  }
  // A zero or negative page size shows every point.
  const int P = Chart->MaxPointsPerPage();
  if (P <= 0) {
    FFirstVisibleIndex = 0;
    FLastVisibleIndex = N - 1;
    return;
  }
  // E.g. 23 points, 10 per page, page 3: First is 20 and Last 29 passes the end, so Last becomes
  // 20 + 3 - 1 = 22.
  const std::int64_t Page = std::max(1, Chart->Pages().Current());
  std::int64_t First = P * (Page - 1);
  // A page past the end falls back to the last full page: page 5 of 23 points with 10 per page
  // starts at 10 and ends at 19.
  if (First >= N) First = std::int64_t(P) * std::max(0, N / P - 1);
  std::int64_t Last = First + P - 1;
  if (Last >= N) Last = First + (N % P) - 1;
  FFirstVisibleIndex = int(First);
  FLastVisibleIndex = int(std::min<std::int64_t>(Last, N - 1));
  if (FFirstVisibleIndex == -1) TCircledSeries::CalcFirstLastVisibleIndex();
}

// ---- angles ------------------------------------------------------------------------------------

const TPieAngles& TPieSeries::Angles() {
  // Angles are recalculated only after something cleared FAnglesValid.
  if (!FAnglesValid) CalcAngles();
  return FAngles;
}

void TPieSeries::CalcAngles() {
  FAnglesValid = true;
  const int First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
  double T = 0;
  // With grouping or no visible range the whole pie total is shared out; otherwise only the
  // visible page's absolute values are.
  if (FOtherSlice->Style() != TPieOtherStyle::poNone || First == -1)
    T = PieTotal();
  else
    for (int i = First; i <= Last; ++i)
      T += std::fabs(PieValues().Value(i));
  const double A = ToRadians(FAngleSize);
  // E is radians per unit of value; a zero total gives 0.
  const double E = T == 0 ? 0 : A / T;
  // Points outside the visible range keep all-zero angles.
  FAngles.assign(std::size_t(Count()), TPieAngle{});
  double S = 0;
  for (int i = std::max(First, 0); i <= Last; ++i) {
    TPieAngle& P = FAngles[std::size_t(i)];
    // Each slice starts where the previous one ended, so the slices are contiguous from 0.
    P.StartAngle = i == First ? 0 : FAngles[std::size_t(i) - 1].EndAngle;
    // With a zero total the first slice covers the whole span and every later one starts and ends
    // there.
    if (T == 0) {
      P.EndAngle = A;
    } else {
      // Grouped points add nothing, giving them zero width at the running position.
      if (!BelongsToOtherSlice(i)) S += std::fabs(PieValues().Value(i));
      // The slice that brings the running sum to the total ends exactly at the span, so rounding
      // leaves no gap. E.g. span 2 pi, values 1 and 3: the first slice runs 0 to pi/2, the second
      // pi/2 to 2 pi.
      P.EndAngle = S == T ? A : S * E;
      if (P.EndAngle - P.StartAngle > A) P.EndAngle = P.StartAngle + A;
    }
    P.MidAngle = (P.StartAngle + P.EndAngle) / 2;
  }
}

// ---- explosion
// -----------------------------------------------------------------------------------

void TPieSeries::ApplyExplodeBiggest() {
  // Zero, a negative percent or no points writes nothing.
  if (FExplodeBiggest <= 0 || Count() == 0) return;
  const TCustomAxisPanel* Chart = ParentChart();
  int Index = -1;
  const int First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
  // With paging the largest value on the current page wins, the first one on ties; otherwise the
  // first point equal to the list's maximum. Values are compared signed.
  if (Chart && Chart->MaxPointsPerPage() > 0 && First >= 0) {
    for (int i = First; i <= Last; ++i)
      if (Index == -1 || PieValues().Value(i) > PieValues().Value(Index)) Index = i;
  } else {
    const double Max = PieValues().MaxValue();
    for (int i = 0; i < Count() && Index == -1; ++i)
      if (PieValues().Value(i) == Max) Index = i;
  }
  if (Index >= 0) FExplodedSlice.Put(Index, FExplodeBiggest);
}

// The radius grows by the slice's exploded percent: XRadius 100 with 30 gives 130. Marks use it to
// sit outside an exploded slice.
void TPieSeries::CalcExplodedRadius(int ValueIndex, int& AXRadius, int& AYRadius) const {
  const int P = FExplodedSlice[ValueIndex];
  if (P != 0) {
    AXRadius = KelRound(XRadius * (1 + P * 0.01));
    AYRadius = KelRound(YRadius * (1 + P * 0.01));
  } else {
    AXRadius = XRadius;
    AYRadius = YRadius;
  }
}

void TPieSeries::CalcExplodedOffset(int ValueIndex, int& DX, int& DY) const {
  DX = DY = 0;
  const int P = FExplodedSlice[ValueIndex];
  // The offset stays zero until PaintAllValues sets IsExploded, and for slices without a positive
  // percent.
  if (!IsExploded || FExplodedSlice.Count() == 0 || P <= 0) return;
  if (ValueIndex < 0 || ValueIndex >= int(FAngles.size())) return;
  // The slice moves along its rotated middle angle: XRadius 100, 20 percent and an angle of 0 give
  // DX 20 and DY 0. Callers subtract DY from the screen Y.
  const double A = FAngles[std::size_t(ValueIndex)].MidAngle + IRotDegree;
  DX = KelRound(XRadius * P * 0.01 * std::cos(A));
  DY = KelRound(YRadius * P * 0.01 * std::sin(A));
}

int TPieSeries::SliceEndZ(int ValueIndex) const {
  // Heights are percentages of the depth: StartZ 0, EndZ 50 and 40 give a top at 20. An entry of
  // 0, including one padded in, puts the top at StartZ; a slice past the list gets the full depth.
  if (ValueIndex >= 0 && ValueIndex < FSliceHeights.Count())
    return StartZ + KelRound(FSliceHeights[ValueIndex] * double(EndZ - StartZ) * 0.01);
  return EndZ;
}

// ---- the multi-pie cell and the circle ---------------------------------------------------------

void TPieSeries::TakeMultiPieCell() {
  TCustomAxisPanel* Chart = ParentChart();
  // The chart rectangle is saved in every case so NotifyAfterDrawValues can put it back.
  // ParentChart must be set; NotifyBeforeDrawValues checks it.
  IOldChartRect = Chart->ChartRect;
  IHasOldChartRect = true;
  if (FMultiPie != TMultiPie::mpAutomatic) return;
  // Series share the grid when active and either class inherits from the other.
  const auto SameKind = [this](const TChartSeries* S) {
    return S->Active() &&
           (S->ClassInfo().InheritsFrom(ClassInfo()) ||
            (dynamic_cast<const TPieSeries*>(S) && ClassInfo().InheritsFrom(S->ClassInfo())));
  };
  // N counts all sharing series and K those listed before this one, giving this series' cell
  // number.
  int N = 0, K = 0;
  bool Before = true;
  for (const TChartSeries* S : Chart->SeriesList()) {
    if (S == this) Before = false;
    if (!SameKind(S)) continue;
    ++N;
    if (Before) ++K;
  }
  if (N < 2) return;
  // E.g. N = 3: sqrt is 1.73, so 2 columns and round(2.23) = 2 rows, and K = 2 lands in column 0,
  // row 1. N = 2 gives 1 column and 2 rows.
  const int Columns = KelRound(std::sqrt(double(N)));
  const int Rows = KelRound(std::sqrt(double(N)) + 0.5);
  const TRect R = Chart->ChartRect;
  const int W = KelDiv(R.Right - R.Left, Columns), H = KelDiv(R.Bottom - R.Top, Rows);
  TRect Cell;
  Cell.Left = R.Left + (K % Columns) * W;
  Cell.Right = Cell.Left + W;
  Cell.Top = R.Top + (K / Columns) * H;
  Cell.Bottom = Cell.Top + H;
  Chart->ChartRect = Chart->Canvas().CalcRect3D(Cell, 0);
}

void TPieSeries::NotifyBeforeDrawValues() {
  if (ParentChart()) TakeMultiPieCell();
  TCircledSeries::NotifyBeforeDrawValues();
}

void TPieSeries::NotifyAfterDrawValues() {
  // Restored only after TakeMultiPieCell saved a rectangle, and the flag is cleared so a later
  // call doesn't restore it twice.
  if (IHasOldChartRect && ParentChart()) ParentChart()->ChartRect = IOldChartRect;
  IHasOldChartRect = false;
  TCircledSeries::NotifyAfterDrawValues();
}

// ---- drawing ---------------------------------------------------------------------------------

void TPieSeries::PaintAllValues() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  const bool FullRotation = C.SupportsFullRotation();
  bool FrameDrawn = false;
  // In 2D a visible frame is drawn around the circle and the circle shrinks by the frame's width,
  // so slices sit inside it.
  if (FFrame && !Chart->View3D() && FFrame->Visible()) {
    // The frame takes the shadow's place for this paint.
    FrameDrawn = true;
    FFrame->Draw(C, CircleRect);
    const int W = FFrame->CalcWidth(CircleRect);
    CircleRect = Shrunk(CircleRect, W, W);
    NormalizeCircleRect();
    CalcRadius();
  }
  // Exploding the biggest slice first lets the search below find it.
  ApplyExplodeBiggest();
  const int First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
  // Biggest is the visible slice with the highest exploded percent, the first on ties.
  int Biggest = -1;
  for (int i = std::max(First, 0); i <= Last; ++i)
    if (FExplodedSlice[i] > 0 && (Biggest == -1 || FExplodedSlice[i] > FExplodedSlice[Biggest]))
      Biggest = i;
  // Angles must be ready before CalcExplodedOffset reads them.
  Angles();
  // Slice heights alone also set IsExploded.
  IsExploded = Biggest != -1 || FSliceHeights.Count() > 0;
  if (Biggest != -1) {
    int DX, DY;
    CalcExplodedOffset(Biggest, DX, DY);
    // The circle shrinks by half the largest offset so the moved slice stays inside the rectangle:
    // an offset of 20, 10 shrinks it by 10 and 5.
    CircleRect = Shrunk(CircleRect, KelDiv(std::abs(DX), 2), KelDiv(std::abs(DY), 2));
    NormalizeCircleRect();
    CalcRadius();
  }
  const double EffectZ = FullRotation ? EndZ + 10 : StartZ - 10;
  if (!FrameDrawn) DrawCircleEffect(Shadow(), EffectZ);
  DrawCircleEffect(Emboss(), EffectZ);

  // The base class paints in its own order in 2D, on full-rotation canvases and for a plain whole
  // 3D pie; every other 3D pie is painted slice by slice in the order SortSlices gives.
  if (!Chart->View3D() || FullRotation || (!IsExploded && FDonutPercent < 1 && FAngleSize == 360)) {
    TCircledSeries::PaintAllValues();
  } else {
    SortSlices();
    for (const int i : ISortedSlice) {
      if (FAngleSize != 360 && (i == First || i == Last)) {
        // The cut faces of a partial pie's ends; the state comes back afterwards.
        const TRestore<bool> Sides(IsExploded, true);
        PaintValue(i);
      } else {
        PaintValue(i);
      }
    }
  }
  // The grouped slice's own legend is drawn after all slices.
  DrawOtherLegend();
}

void TPieSeries::DrawCircleEffect(TKelShadow& Effect, double Z) {
  // A hidden or zero-size effect draws nothing. ParentChart must be set.
  if (!Effect.Visible() || Effect.Size() == 0) return;
  TCanvas3D& C = ParentChart()->Canvas();
  const std::vector<TPointArray> Sectors = CoveredSectors();
  // No sectors means no slices or one whole unexploded circle, which gets a single ellipse with
  // the donut's hole.
  if (Sectors.empty()) Effect.DrawEllipse(C, CircleRect, Z, FDonutPercent);
  for (const TPointArray& P : Sectors)
    Effect.Draw(C, P);
}

// Neighbouring visible slices with the same offset merge into one run, so an effect follows
// exploded slices separately. E.g. four slices with only the third exploded give runs [0 to 1],
// [2] and [3].
std::vector<TPointArray> TPieSeries::CoveredSectors() const {
  struct TRun {
    double Start, End;
    int DX, DY;
  };
  std::vector<TRun> Runs;
  const int First = std::max(FirstValueIndex(), 0);
  const int Last = std::min({LastValueIndex(), Count() - 1, int(FAngles.size()) - 1});
  for (int i = First; i <= Last; ++i) {
    // Grouped points are skipped; their slices have zero width.
    if (BelongsToOtherSlice(i)) continue;
    const TPieAngle& A = FAngles[std::size_t(i)];
    int DX = 0, DY = 0;
    CalcExplodedOffset(i, DX, DY);
    if (!Runs.empty() && Runs.back().DX == DX && Runs.back().DY == DY)
      Runs.back().End = A.EndAngle;
    else
      Runs.push_back({A.StartAngle, A.EndAngle, DX, DY});
  }
  // A single unmoved run spanning a full turn, within a small tolerance, is reported as no sectors
  // so the caller draws the ellipse.
  const bool Whole = Runs.size() == 1 && Runs[0].DX == 0 && Runs[0].DY == 0 &&
                     std::abs(Runs[0].End - Runs[0].Start) >= 2 * std::numbers::pi - 1e-9;
  std::vector<TPointArray> Sectors;
  if (Runs.empty() || Whole) return Sectors;
  for (const TRun& R : Runs)
    Sectors.push_back(Sector(R.Start, R.End, R.DX, R.DY));
  return Sectors;
}

// The outer arc from StartAngle to EndAngle, closed through the centre or back along
// the donut's hole, moved out by (DX, DY).
TPointArray TPieSeries::Sector(double StartAngle, double EndAngle, int DX, int DY) const {
  const double Span = EndAngle - StartAngle;
  // 64 steps per full turn, at least 2: a quarter turn gives 16.
  const int Steps = std::clamp(KelRound(std::abs(Span) / (2 * std::numbers::pi) * 64), 2, 64);
  // The donut hole as a fraction of the radius, with the percent clamped to 0..100.
  const double Hole = std::clamp(FDonutPercent, 0, 100) * 0.01;
  TPointArray P;
  const auto Arc = [&](double Scale, bool Forward) {
    for (int i = 0; i <= Steps; ++i) {
      int X = 0, Y = 0;
      const int k = Forward ? i : Steps - i;
      AngleToPos(StartAngle + Span * k / Steps, XRadius * Scale, YRadius * Scale, X, Y);
      P.push_back(TPoint{X + DX, Y - DY});
    }
  };
  // With a hole, the second arc runs back along it, closing a ring segment; without one, the
  // polygon closes through the moved centre.
  Arc(1, true);
  if (Hole > 0)
    Arc(Hole, false);
  else
    P.push_back(TPoint{CircleXCenter + DX, CircleYCenter - DY});
  return P;
}

// ISortedSlice lists the visible slices ordered by Key, the angular distance of the rotated middle
// angle from a quarter of the span.
void TPieSeries::SortSlices() {
  ISortedSlice.clear();
  const int First = FirstValueIndex(), Last = std::min(LastValueIndex(), Count() - 1);
  for (int i = std::max(First, 0); i <= Last; ++i)
    ISortedSlice.push_back(i);
  // For a full pie Q is pi/2, so middle angles 0, pi/2, pi and 3 pi/2 give keys pi/2, 0, pi/2 and
  // pi.
  const double A = ToRadians(FAngleSize);
  std::vector<double> Keys(std::size_t(Count()), 0.0);
  for (const int i : ISortedSlice) {
    // Whatever the rotation's sign, the angle enters the key within one turn.
    double a = std::fmod(FAngles[std::size_t(i)].MidAngle + IRotDegree, Turn);
    if (a < 0) a += Turn;
    // For a partial pie, an angle past the span is folded back by the span.
    if (a > A) a -= A;
    const double Q = A / 4;
    double Key;
    if (a <= Q) {
      Key = Q - a;
    } else {
      const double R = a - Q;
      Key = R <= std::numbers::pi ? R : A - R;
    }
    Keys[std::size_t(i)] = Key;
  }
  // Fewer than two slices need no sorting.
  if (ISortedSlice.size() < 2) return;
  KelQuickSort(
      0, int(ISortedSlice.size()) - 1,
      [&](int X, int Y) {
        const double KX = Keys[std::size_t(ISortedSlice[std::size_t(X)])];
        const double KY = Keys[std::size_t(ISortedSlice[std::size_t(Y)])];
        return KX < KY ? -1 : (KX > KY ? 1 : 0);
      },
      [&](int X, int Y) { std::swap(ISortedSlice[std::size_t(X)], ISortedSlice[std::size_t(Y)]); });
}

void TPieSeries::DrawOtherLegend() {
  TChartLegend* L = FOtherSlice->ExistingLegend();
  if (!L || !L->Visible()) return;
  // While this legend draws, ILegend points at it so CountLegendItems and LegendToValueIndex list
  // the grouped points; the previous legend comes back afterwards.
  const TRestore<const TCustomChartLegend*> Own(ILegend, L);
  L->DrawLegend();
}

TBrushStyle TPieSeries::SliceBrushStyle(int ValueIndex) const {
  static constexpr TBrushStyle Patterns[6] = {TBrushStyle::bsHorizontal, TBrushStyle::bsVertical,
                                              TBrushStyle::bsFDiagonal,  TBrushStyle::bsBDiagonal,
                                              TBrushStyle::bsCross,      TBrushStyle::bsDiagCross};
  const TCustomAxisPanel* Chart = ParentChart();
  if (FUsePatterns || (Chart && Chart->Monochrome()))
    return Patterns[std::size_t(std::abs(ValueIndex % 6))];
  return TBrushStyle::bsSolid;
}

TColor TPieSeries::SliceColor(int ValueIndex) const {
  const TCustomAxisPanel* Chart = ParentChart();
  // A monochrome chart draws every slice black.
  return Chart && Chart->Monochrome() ? clBlack : ValueColor(ValueIndex);
}

void TPieSeries::SetSlicePenBrush(int ValueIndex) {
  TCanvas3D& C = ParentChart()->Canvas();
  const TColor Color = SliceColor(ValueIndex);
  const TBrushStyle Style = SliceBrushStyle(ValueIndex);
  // clNone gives a clear brush, so only the outline is drawn.
  if (Color == clNone) {
    C.Brush().SetStyle(TBrushStyle::bsClear);
  } else {
    // The back colour fills the gaps of a pattern brush.
    const TColor Back = CalcCircleBackColor();
    C.AssignBrushColor(Brush(), Color, Back);
    if (Style != TBrushStyle::bsSolid) {
      C.Brush().SetStyle(Style);
      C.SetBackMode(TCanvasBackMode::cbmOpaque);
      C.SetBackColor(Back);
    } else if (C.Brush().Style() != TBrushStyle::bsClear) {
      C.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    // The slice colours reach a copy of the gradient, never the stored one.
    if (Gradient().Visible()) {
      // The canvas gradient ends in the slice colour, and its start is lightened or darkened by
      // GradientBright; with 0 it keeps the stored start.
      TKelGradient& G = C.Gradient();
      G.Assign(Gradient());
      G.SetEndColor(Color);
      if (FGradientBright > 0)
        G.SetStartColor(LightenColor(Color, FGradientBright));
      else if (FGradientBright < 0)
        G.SetStartColor(DarkenColor(Color, -FGradientBright));
    } else if (C.Gradient().Visible()) {
      C.Gradient().SetVisible(false);
    }
  }
  // DarkPen tints the outline with a darkened slice colour, e.g. DarkPen 32 gives a darkening
  // amount of (~32) & 0xFF = 223.
  if (FDarkPen > 0)
    C.AssignVisiblePenColor(Pen(), DarkenColor(ValueColor(ValueIndex), (~FDarkPen) & 0xFF));
  else
    C.AssignVisiblePen(Pen());
  // A non-solid pen switches the back mode to transparent, replacing the opaque mode a pattern
  // brush set above.
  if (Pen().Style() != TPenStyle::psSolid) C.SetBackMode(TCanvasBackMode::cbmTransparent);
}

void TPieSeries::PaintValue(int ValueIndex) {
  // A circle under 5 pixels on either side, or a grouped point, draws nothing.
  if (CircleWidth < 5 || CircleHeight < 5 || BelongsToOtherSlice(ValueIndex)) return;
  if (!ParentChart() || ValueIndex < 0 || ValueIndex >= Count()) return;
  Angles();
  SetSlicePenBrush(ValueIndex);
  DrawSlice(ValueIndex);
  TCanvas3D& C = ParentChart()->Canvas();
  // The canvas gradient is switched off so the next drawing isn't tinted by this slice's colours.
  if (C.Gradient().Visible()) C.Gradient().SetVisible(false);
}

void TPieSeries::DrawSlice(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || ValueIndex >= int(FAngles.size())) return;
  TCanvas3D& C = Chart->Canvas();
  int DX, DY;
  CalcExplodedOffset(ValueIndex, DX, DY);
  const TPieAngle& P = FAngles[std::size_t(ValueIndex)];
  const double S = P.StartAngle, E = P.EndAngle;
  // The centre moves by the exploded offset, with DY subtracted as in every position here.
  const int CX = CircleXCenter + DX, CY = CircleYCenter - DY;
  if (Chart->View3D()) {
    if (Visuals().Stored(ValueIndex)) return;
    const TCustomKelGradient* G = C.Gradient().Visible() ? &C.Gradient() : nullptr;
    // In 3D the rotation is added to both angles, and the top depends on the slice's height.
    C.Pie3D(CX, CY, XRadius, YRadius, StartZ, SliceEndZ(ValueIndex), S + IRotDegree, E + IRotDegree,
            FDark3D, IsExploded, FDonutPercent, G, FBevelPercent, FEdgeStyle, FTransparency);
    return;
  }
  const TRect R = MakeRect(CX - XRadius, CY - YRadius, CX + XRadius, CY + YRadius);
  std::unique_ptr<TKelBlend> Blend;
  // With transparency the slice is drawn inside a blending pass over its bounding rectangle, ended
  // after drawing.
  if (FTransparency > 0) Blend = C.BeginBlending(R, FTransparency);
  if (FDonutPercent <= 0) {
    // Full-rotation canvases take the rotated angles in degrees.
    if (C.SupportsFullRotation()) {
      C.Pie(R, (S + IRotDegree) * 180 / std::numbers::pi,
            (E + IRotDegree) * 180 / std::numbers::pi);
    } else {
      TPoint From, To;
      AngleToPos(S, XRadius, YRadius, From.X, From.Y);
      AngleToPos(E, XRadius, YRadius, To.X, To.Y);
      From = {From.X + DX, From.Y - DY};
      To = {To.X + DX, To.Y - DY};
      // Equal rays draw a whole ellipse: only right for a single slice or a wide one.
      if (From != To || Count() == 1 || (Count() >= 2 && E - S > 1))
        C.Pie(R.Left, R.Top, R.Right, R.Bottom, From.X, From.Y, To.X, To.Y);
    }
  } else if (PieValues().Value(ValueIndex) != 0) {
    // A zero value draws no donut segment.
    C.Donut(CX, CY, XRadius, YRadius, S + IRotDegree, E + IRotDegree, FDonutPercent);
  }
  if (Blend) C.EndBlending(std::move(Blend));
}

// ---- legend
// --------------------------------------------------------------------------------------

void TPieSeries::PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCircledSeries::PrepareLegendSymbol(ValueIndex, BackColor, BrushStyle);
  if (ValueIndex < 0 || ValueIndex >= Count() || !ParentChart()) return;
  // The legend symbol uses the same pattern and darkened pen as the slice.
  BrushStyle = SliceBrushStyle(ValueIndex);
  if (FDarkPen > 0)
    ParentChart()->Canvas().AssignVisiblePenColor(
        Pen(), DarkenColor(ValueColor(ValueIndex), (~FDarkPen) & 0xFF));
}

void TPieSeries::PaintLegendSymbol(int ValueIndex, const TRect& Rect) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  // A gradient is applied only for an existing point with a colour, built as in SetSlicePenBrush
  // but forced visible, and switched off after the symbol.
  const bool WithGradient = Gradient().Visible() && ValueIndex >= 0 && ValueIndex < Count() &&
                            SliceColor(ValueIndex) != clNone;
  if (WithGradient) {
    const TColor Color = SliceColor(ValueIndex);
    TKelGradient& G = C.Gradient();
    G.Assign(Gradient());
    G.SetVisible(true);
    G.SetEndColor(Color);
    if (FGradientBright > 0)
      G.SetStartColor(LightenColor(Color, FGradientBright));
    else if (FGradientBright < 0)
      G.SetStartColor(DarkenColor(Color, -FGradientBright));
  }
  TCircledSeries::PaintLegendSymbol(ValueIndex, Rect);
  if (WithGradient) C.Gradient().SetVisible(false);
}

// The points of each legend, gathered once per change instead of once per item.
const std::vector<int>& TPieSeries::LegendPoints(bool Grouped) const {
  // A changed point count also forces a rebuild, catching changes that didn't mark the cache
  // stale.
  if (ILegendStale || ILegendCount != Count()) {
    ILegendPoints[0].clear();
    ILegendPoints[1].clear();
    // List 0 holds the user's points and list 1 the grouped ones.
    for (int i = 0; i < Count(); ++i)
      ILegendPoints[BelongsToOtherSlice(i) ? 1 : 0].push_back(i);
    ILegendCount = Count();
    ILegendStale = false;
  }
  return ILegendPoints[Grouped ? 1 : 0];
}

bool TPieSeries::DrawingOtherLegend() const {
  // True only while DrawOtherLegend has put the grouped slice's legend in ILegend.
  const TChartLegend* Own = FOtherSlice->ExistingLegend();
  return Own && ILegend == Own;
}

int TPieSeries::CountLegendItems() const {
  return int(LegendPoints(DrawingOtherLegend()).size());
}

int TPieSeries::LegendToValueIndex(int LegendIndex) const {
  const std::vector<int>& Points = LegendPoints(DrawingOtherLegend());
  // E.g. grouped points 3, 5 and 8: legend item 1 is point 5. An index outside the list is
  // returned unchanged.
  return LegendIndex >= 0 && LegendIndex < int(Points.size()) ? Points[std::size_t(LegendIndex)]
                                                              : LegendIndex;
}

void TPieSeries::ValueListChanged(TChartValueList& List, int Index) {
  // A changed value can change which points are grouped, so the legend lists are rebuilt.
  ILegendStale = true;
  TCircledSeries::ValueListChanged(List, Index);
}

// ---- marks
// -----------------------------------------------------------------------------------------

void TPieSeries::GetPointPosition(int ValueIndex, int& X, int& Y) const {
  // Before angles exist for this point, the base class's position is used.
  if (ValueIndex < 0 || ValueIndex >= int(FAngles.size()) || !FAnglesValid) {
    TCircledSeries::GetPointPosition(ValueIndex, X, Y);
    return;
  }
  int RX, RY;
  // The point sits on the exploded radius at the slice's middle angle.
  CalcExplodedRadius(ValueIndex, RX, RY);
  AngleToPos(FAngles[std::size_t(ValueIndex)].MidAngle, RX, RY, X, Y);
}

void TPieSeries::PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) {
  if (BelongsToOtherSlice(ValueIndex)) return;
  Angles();
  if (ValueIndex < 0 || ValueIndex >= int(FAngles.size())) return;
  TSeriesMarks& M = Marks();
  int XR, YR;
  CalcExplodedRadius(ValueIndex, XR, YR);
  const bool FullRotation = ParentChart() && ParentChart()->Canvas().SupportsFullRotation();
  // On full-rotation canvases the mark's depth is measured from EndZ; otherwise it is the slice's
  // top.
  M.ZPosition = FullRotation ? EndZ - SliceEndZ(ValueIndex) : SliceEndZ(ValueIndex);
  Position.ArrowFix = true;
  const int D = M.Callout().Distance();
  const int L = M.Callout().Length() + D;
  const double Mid = FAngles[std::size_t(ValueIndex)].MidAngle;
  // The arrow runs from Distance outside the slice to Length beyond that, along the middle angle.
  AngleToPos(Mid, XR + L, YR + L, Position.ArrowTo.X, Position.ArrowTo.Y);
  AngleToPos(Mid, XR + D, YR + D, Position.ArrowFrom.X, Position.ArrowFrom.Y);
  TPoint& To = Position.ArrowTo;
  const TPoint& From = Position.ArrowFrom;
  // The label box extends away from the centre, so its corner sits at the arrow's end on the right
  // or bottom side.
  Position.LeftTop.X = To.X > CircleXCenter ? To.X : To.X - Position.Width;
  Position.LeftTop.Y = To.Y > CircleYCenter ? To.Y : To.Y - Position.Height;
  if (FPieMarks->VertCenter()) {
    // VertCenter moves the arrow end half the label's height outward so it meets the label's
    // middle.
    const int Half = KelDiv(Position.Height, 2);
    To.Y += To.Y > CircleYCenter ? Half : -Half;
  }
  const int G = FPieMarks->LegSize();
  if (G > 0) {
    Position.HasMid = true;
    // A leg of G pixels runs horizontally into the label. E.g. right side, From.X 200, To.X 210, G
    // 20: 190 is left of 200, so the leg starts at 200 and the end and label move to 230; with
    // To.X 250 the leg starts at 230.
    if (To.X > CircleXCenter) {
      if (To.X - G < From.X) {
        Position.MidPoint.X = From.X;
        To.X += G;
        Position.LeftTop.X = To.X;
      } else {
        Position.MidPoint.X = To.X - G;
      }
    } else if (From.X < To.X + G) {
      Position.MidPoint.X = From.X;
      To.X = From.X - G;
      Position.LeftTop.X = To.X - Position.Width;
    } else {
      Position.MidPoint.X = To.X + G;
    }
    Position.MidPoint.Y = To.Y;
  } else {
    Position.HasMid = false;
    Position.MidPoint = TPoint{0, 0};
  }
  // With AutoMarkPosition the marks module moves this label off earlier ones.
  if (FAutoMarkPosition) M.AntiOverlap(FirstValueIndex(), ValueIndex, Position);
  TCircledSeries::PaintMark(ValueIndex, Text, Position);
}

// ---- hit test
// -------------------------------------------------------------------------------------

int TPieSeries::CalcClickedPie(int X, int Y, bool Exploded) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || Count() == 0) return -1;
  const TPieAngles& A = Angles();
  if (A.empty()) return -1;
  TCanvas3D& C = Chart->Canvas();
  // The click back in the plane of the slices' tops, for the donut's hole.
  int PX = X, PY = Y;
  // The click is brought back to the plane of the slices' tops so the hole test works in unrotated
  // coordinates.
  C.Calculate2DPosition(PX, PY, EndZ);
  for (int i = 0; i < Count() && i < int(A.size()); ++i) {
    int DX = 0, DY = 0;
    if (Exploded) CalcExplodedOffset(i, DX, DY);
    if (FDonutPercent > 0 && XRadius > 0 && YRadius > 0) {
      const double HX = XRadius * FDonutPercent * 0.01, HY = YRadius * FDonutPercent * 0.01;
      // The point is scaled by the hole's radii: U squared plus V squared below 1 lies inside the
      // hole, which belongs to no slice.
      const double U = (PX - (CircleXCenter + DX)) / HX, V = (PY - (CircleYCenter - DY)) / HY;
      if (U * U + V * V < 1) continue;
    }
    // The polygon is the start point, the centre and 30 points from the end angle back toward the
    // start, projected at EndZ and tested against the raw click. The first slice hit wins.
    TPointArray P(32);
    const auto Put = [&](int k, int PX0, int PY0) {
      P[std::size_t(k)] = C.Calculate3DPosition(PX0 + DX, PY0 - DY, EndZ);
    };
    int QX, QY;
    AngleToPos(A[std::size_t(i)].StartAngle, XRadius, YRadius, QX, QY);
    Put(0, QX, QY);
    Put(1, CircleXCenter, CircleYCenter);
    const double S = A[std::size_t(i)].StartAngle, E = A[std::size_t(i)].EndAngle;
    for (int k = 0; k < 30; ++k) {
      AngleToPos(E - k * (E - S) / 30, XRadius, YRadius, QX, QY);
      Put(k + 2, QX, QY);
    }
    if (PointInPolygon(P, X, Y)) return i;
  }
  return -1;
}

int TPieSeries::Clicked(int X, int Y) {
  const int Base = TCircledSeries::Clicked(X, Y);
  // The base class's test comes first; otherwise slices are tested at their exploded positions.
  return Base != -1 ? Base : CalcClickedPie(X, Y, true);
}

// ---- depth
// ------------------------------------------------------------------------------------------

void TPieSeries::AssignZOrder() {
  IZOrder = -1;
}

// ---- the pie view
// ----------------------------------------------------------------------------------

bool TPieSeries::CanSwitchView() const {
  const TCustomAxisPanel* Chart = ParentChart();
  // A view read from a file is the user's.
  return Chart && !Chart->IsDestroying() && !Chart->IsLoading() && !IsLoading() &&
         !Chart->Canvas().SupportsFullRotation();
}

void TPieSeries::HoldPieView() {
  // Each series holds the view at most once, tracked by IHoldsView.
  if (IHoldsView || !CanSwitchView()) return;
  TCustomAxisPanel* Chart = ParentChart();
  IHoldsView = true;
  // The chart counts holders: only the first saves the chart's 3D options and sets the pie view;
  // later holders only add to the count.
  if (Chart->ISavedViewHolders++ > 0) return;
  Chart->ISavedView = std::make_unique<TView3DOptions>();
  Chart->ISavedView->Assign(Chart->View3DOptions());
  TView3DOptions& V = Chart->View3DOptions();
  V.SetOrthogonal(false);
  V.SetRotation(360);
  V.SetElevation(315);
  V.SetPerspective(0);
  V.SetTilt(0);
}

void TPieSeries::ReleasePieView() {
  if (!IHoldsView) return;
  IHoldsView = false;
  TCustomAxisPanel* Chart = ParentChart();
  // Only the last holder restores the saved options, and not while the chart is being destroyed;
  // the count is reset to 0 and the copy freed.
  if (!Chart || --Chart->ISavedViewHolders > 0) return;
  Chart->ISavedViewHolders = 0;
  if (Chart->ISavedView && !Chart->IsDestroying())
    Chart->View3DOptions().Assign(*Chart->ISavedView);
  Chart->ISavedView.reset();
}

void TPieSeries::AddedToChart() {
  TCircledSeries::AddedToChart();
  TCustomAxisPanel* Chart = ParentChart();
  // The grouped slice's legend and an existing frame follow the chart, and an active series takes
  // the pie view.
  FOtherSlice->SetParentChart(Chart);
  if (FFrame) FFrame->SetParentChart(Chart);
  if (Active()) HoldPieView();
}

void TPieSeries::RemovedFromChart() {
  // The view is released before the base class detaches the chart, while ParentChart still names
  // it.
  ReleasePieView();
  FOtherSlice->SetParentChart(nullptr);
  if (FFrame) FFrame->SetParentChart(nullptr);
  TCircledSeries::RemovedFromChart();
}

void TPieSeries::SetActive(bool Value) {
  // The base class changes first; the view follows the new state.
  if (Active() == Value) return;
  TCircledSeries::SetActive(Value);
  if (Value)
    HoldPieView();
  else
    ReleasePieView();
}

// ---- samples and gallery
// -----------------------------------------------------------------------------

void TPieSeries::GenerateSampleValues(int NumValues, bool) {
  static constexpr TMsg Labels[8] = {TMsg::PieSampleCars,   TMsg::PieSamplePhones,
                                     TMsg::PieSampleTables, TMsg::PieSampleMonitors,
                                     TMsg::PieSampleLamps,  TMsg::PieSampleKeyboards,
                                     TMsg::PieSampleBikes,  TMsg::PieSampleChairs};
  // Labels repeat every eight points.
  for (int i = 0; i < NumValues; ++i)
    AddPie(KelRandom(1000) + 1, MsgText(Labels[i % 8]), clAutoColor);
}

void TPieSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  // The names' order matches ApplySubStyle's cases; index 0 changes nothing.
  ListNames(Callback, {"Normal", "Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border",
                       "Dark Border"});
}

void TPieSeries::ApplySubStyle(int Index) {
  switch (Index) {
  case 1:
    SetUsePatterns(true);
    Gradient().SetVisible(false);
    break;
  case 2:
    SetExplodeBiggest(30);
    break;
  case 3:
    Shadow().SetHorizSize(10);
    Shadow().SetVertSize(10);
    break;
  case 4:
    Marks().SetVisible(true);
    // The marks style replaces all points with two.
    Clear();
    AddPie(30, QStringLiteral("A"), clAutoColor);
    AddPie(70, QStringLiteral("B"), clAutoColor);
    break;
  case 5:
    SetAngleSize(180);
    break;
  case 6:
    Pen().SetVisible(false);
    break;
  case 7:
    SetDarkPen(32);
    break;
  default:
    break;
  }
}

void TPieSeries::DressForGallery(bool Enabled) {
  TCircledSeries::DressForGallery(Enabled);
  // The points are replaced by eight samples and the chart's 3D options set for the gallery.
  Clear();
  FillSampleValues(8);
  TCustomAxisPanel* Chart = ParentChart();
  if (Chart) {
    Chart->SetChart3DPercent(75);
    TView3DOptions& V = Chart->View3DOptions();
    V.SetOrthogonal(false);
    V.SetRotation(0);
    V.SetElevation(305);
  }
  Marks().Callout().SetLength(0);
  Marks().SetDrawEvery(1);
  Gradient().SetVisible(true);
  SetColorEachPoint(Enabled);
}

void TPieSeries::SetGallery3D(bool Is3D) {
  TCircledSeries::SetGallery3D(Is3D);
  if (TCustomAxisPanel* Chart = ParentChart()) {
    TView3DOptions& V = Chart->View3DOptions();
    V.SetOrthogonal(false);
    V.SetRotation(0);
    V.SetElevation(305);
    // Circled only when the chart is in 2D.
    SetCircled(!Chart->View3D());
  }
}

} // namespace plotiva
