/*
 * Implements line, area and point series. Each maps its values to pixels, optionally stacking them
 * on earlier series of the same class, and paints them as connected segments, as fills down to a
 * base, as 3D ribbons and as symbols. PaintValue walks the visible values one at a time. It
 * carries the previous point's pixel, colour and base in OldX, OldY, OldColor and OldBottomPos,
 * and holds each symbol back in FPending until the next segment is down. Before that walk,
 * PaintAllValues may install a reduced polyline, a reduced area or a per-pixel symbol mask, which
 * the segment and symbol calls route into; it clears it again when painting returns. Clicked
 * replays the same walk over pixel positions to hit-test, and the concrete classes differ in
 * initial flags, axis orientation, sub-style lists and, for areas, stack groups and a custom
 * origin.
 */
#include "series/LineSeries.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "series/ReducedArea.h"
#include "series/ReducedPolyline.h"

#include <QPolygon>
#include <cmath>
#include <limits>

namespace plotiva {

// Enumerator names for the property registry, listed in the enum's declaration order.
const TEnumInfo TreatNullsStyleInfo{QStringLiteral("TTreatNullsStyle"),
                                    {"tnDontPaint", "tnSkip", "tnIgnore"}};
const TEnumInfo CustomSeriesStackInfo{QStringLiteral("TCustomSeriesStack"),
                                      {"cssNone", "cssOverlap", "cssStack", "cssStack100"}};
const TEnumInfo MultiAreaInfo{QStringLiteral("TMultiArea"),
                              {"maNone", "maStacked", "maStacked100"}};

namespace {

// Side faces and steep bands are drawn this much darker.
constexpr int DarkAmount = 64;

// True for the two modes that add values onto earlier series. cssOverlap leaves values as they
// are, although AssignZOrder still shares a depth slot for it.
bool IsStacking(TCustomSeriesStack S) {
  return S == TCustomSeriesStack::cssStack || S == TCustomSeriesStack::cssStack100;
}

} // namespace

// Clips segment A–B to the square of ±MaxCoordinate by parametric clipping. Each Edge call narrows
// [t0,t1] to the part inside one side and fails once the segment lies wholly outside; p==0 means
// parallel, which is inside only when q>=0. Example: A=(0,0), B=(2*MaxCoordinate,0): the right
// edge gives r=0.5, so B becomes (MaxCoordinate,0) and A stays.
bool ClipToCoordinateLimit(TPoint& A, TPoint& B) {
  const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
  double t0 = 0, t1 = 1;
  const auto Edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!Edge(-dx, A.X + double(MaxCoordinate)) || !Edge(dx, MaxCoordinate - double(A.X)) ||
      !Edge(-dy, A.Y + double(MaxCoordinate)) || !Edge(dy, MaxCoordinate - double(A.Y)))
    return false;
  const TPoint Start = A;
  // Both ends are recomputed from the saved start, because A is overwritten in the next statement.
  if (t1 < 1) B = {KelRound(Start.X + t1 * dx), KelRound(Start.Y + t1 * dy)};
  if (t0 > 0) A = {KelRound(Start.X + t0 * dx), KelRound(Start.Y + t0 * dy)};
  return true;
}

// Squared distance from P to the nearest point of segment A–B. P is projected on the line and the
// parameter is clamped to [0,1], so the foot stays on the segment; a zero-length segment measures
// to A. Example: P=(1,1), A=(0,0), B=(2,0) give t=0.5 and a result of 1.
double SegmentDistance2(const TPoint& P, const TPoint& A, const TPoint& B) {
  const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
  const double Len2 = dx * dx + dy * dy;
  double t = Len2 == 0 ? 0 : ((P.X - A.X) * dx + (P.Y - A.Y) * dy) / Len2;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = A.X + t * dx - P.X, ey = A.Y + t * dy - P.Y;
  return ex * ex + ey * ey;
}

namespace {

// Tests with even-odd filling, so regions where a self-crossing outline overlaps itself count as
// outside.
bool InPolygon(const std::vector<TPoint>& Points, int X, int Y) {
  QPolygon Poly;
  for (const TPoint& P : Points)
    Poly << QPoint(P.X, P.Y);
  return Poly.containsPoint(QPoint(X, Y), Qt::OddEvenFill);
}

} // namespace

// ---- TCustomLineSeries ----------------------------------------------------------------

const TClassInfo& TCustomLineSeries::StaticClassInfo() {
  using S = TCustomLineSeries;
  // Registers the published properties with their accessors and defaults. DefaultFrom makes the
  // TreatNulls default come from each instance's FDefaultTreatNulls, not from the fixed
  // tnDontPaint.
  static const TClassInfo Info =
      TClassBuilder<S>("TCustomLineSeries", &TChartSeries::StaticClassInfo())
          .Object<TChartPen>(
              "LinePen", [](S& Self) { return &Self.LinePen(); }, &S::SetLinePen)
          .Enumeration("TreatNulls", &S::TreatNulls, &S::SetTreatNulls, TreatNullsStyleInfo,
                       TTreatNullsStyle::tnDontPaint)
          .DefaultFrom([](const S& Self) { return Self.FDefaultTreatNulls; })
          .Build();
  return Info;
}

TCustomLineSeries::TCustomLineSeries(TComponent* AOwner) : TChartSeries(AOwner) {}

void TCustomLineSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  ListNames(Callback, {"Normal"});
}

void TCustomLineSeries::SetTreatNulls(TTreatNullsStyle Value) {
  // Repaints only when the value actually changes.
  SetIfChanged(FTreatNulls, Value, [this] { Repaint(); });
}

// ---- TCustomSeries --------------------------------------------------------------------

const TClassInfo& TCustomSeries::StaticClassInfo() {
  using S = TCustomSeries;
  // DrawArea's default comes from FDefaultDrawArea, which InitType sets, so each subclass's own
  // starting value counts as the default. ClickableLine likewise reads FDefaultClickableLine.
  static const TClassInfo Info =
      TClassBuilder<S>("TCustomSeries", &TCustomLineSeries::StaticClassInfo())
          .Creatable()
          .Enumeration("AreaBrush", &S::AreaBrush, &S::SetAreaBrush, BrushStyleInfo,
                       TBrushStyle::bsSolid)
          .Object<TChartBrush>(
              "AreaChartBrush", [](S& Self) { return &Self.AreaChartBrush(); },
              &S::SetAreaChartBrush)
          .Color("AreaColor", &S::AreaColor, &S::SetAreaColor, clAutoColor)
          .Object<TChartPen>(
              "AreaLinesPen", [](S& Self) { return &Self.AreaLinesPen(); }, &S::SetAreaLinesPen)
          .Boolean("ClickableLine", &S::ClickableLine, &S::SetClickableLine, true)
          .DefaultFrom([](const S& Self) { return Self.FDefaultClickableLine; })
          .Boolean("ColorEachLine", &S::ColorEachLine, &S::SetColorEachLine, true)
          .Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true)
          .Boolean("DrawArea", &S::DrawArea, &S::SetDrawArea, false)
          .DefaultFrom([](const S& Self) { return Self.FDefaultDrawArea; })
          .Object<TKelEmboss>(
              "Emboss", [](S& Self) { return &Self.Emboss(); }, &S::SetEmboss)
          .Boolean("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs, false)
          .Enumeration("LineBrush", &S::LineBrush, &S::SetLineBrush, BrushStyleInfo,
                       TBrushStyle::bsSolid)
          .Integer("LineHeight", &S::LineHeight, &S::SetLineHeight, 0)
          .Object<TChartPen>(
              "OutLine", [](S& Self) { return &Self.OutLine(); }, &S::SetOutLine)
          .Object<TSeriesPointer>(
              "Pointer", [](S& Self) { return &Self.Pointer(); }, &S::SetPointer)
          .Object<TKelShadow>(
              "Shadow", [](S& Self) { return &Self.Shadow(); }, &S::SetShadow)
          .Enumeration("Stacked", &S::Stacked, &S::SetStacked, CustomSeriesStackInfo,
                       TCustomSeriesStack::cssNone)
          .Boolean("Stairs", &S::Stairs, &S::SetStairs, false)
          .Integer("Transparency", &S::Transparency, &S::SetTransparency, 0)
          .Build();
  return Info;
}

// Each owned pen, brush and effect repaints the series when it changes; the pointer is given the
// series itself.
TCustomSeries::TCustomSeries(TComponent* AOwner)
    : TCustomLineSeries(AOwner),
      FAreaBrush(std::make_unique<TChartBrush>([this](TGraphicsObject&) { Repaint(); })),
      FAreaLinesPen(std::make_unique<TChartPen>([this](TGraphicsObject&) { Repaint(); })),
      FEmboss(std::make_unique<TKelEmboss>([this](TPersistent&) { Repaint(); })),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { Repaint(); })),
      FOutLine(std::make_unique<TChartHiddenPen>([this](TGraphicsObject&) { Repaint(); })),
      FPointer(std::make_unique<TSeriesPointer>(this)) {
  // The area fill starts grey, and its back colour follows the point colour.
  FAreaBrush->InitDefaultColor(RRGGBB(0x808080));
  FAreaBrush->InitBackColor(clAutoColor);
  // The band brush follows the point colour unless given one of its own.
  Brush().InitDefaultColor(clAutoColor);
}

// The copy of the original points is a data source of this series: leave it
// quietly before it goes.
TCustomSeries::~TCustomSeries() {
  if (FSmoothSeries) DropDataSource(FSmoothSeries.get());
}

void TCustomSeries::AddedToChart() {
  TCustomLineSeries::AddedToChart();
  // The pointer draws on the chart's canvas, so it is attached after the base has put the series
  // on the chart.
  FPointer->SetParentChart(ParentChart());
}

void TCustomSeries::RemovedFromChart() {
  // Detached before the base removes the series, which is the reverse of AddedToChart.
  FPointer->SetParentChart(nullptr);
  TCustomLineSeries::RemovedFromChart();
}

void TCustomSeries::InitType(bool Line, bool Area, bool PointerVisible) {
  FDrawLine = Line;
  // Sets the current and the default DrawArea together, so a subclass's own starting value is not
  // seen as a change.
  FDrawArea = FDefaultDrawArea = Area;
  FPointer->InitialVisible(PointerVisible);
}

// A stack mode is shared by every series of exactly this class in the chart: ClassInfo is compared
// by address, so subclasses are left out. The others' fields are written directly, without a
// repaint each, and one Repaint follows. The early return spares a repaint when nothing changes.
void TCustomSeries::SetStacked(TCustomSeriesStack Value) {
  if (FStacked == Value) return;
  FStacked = Value;
  if (TCustomAxisPanel* Chart = ParentChart())
    for (TChartSeries* S : Chart->SeriesList())
      if (&S->ClassInfo() == &ClassInfo()) static_cast<TCustomSeries*>(S)->FStacked = Value;
  Repaint();
}

// Restores the area brush to solid grey with an automatic back colour and makes the band brush
// solid.
void TCustomSeries::ResetBrush() {
  FAreaBrush->SetStyle(TBrushStyle::bsSolid);
  FAreaBrush->SetColor(RRGGBB(0x808080));
  FAreaBrush->InitBackColor(clAutoColor);
  Brush().SetStyle(TBrushStyle::bsSolid);
}

// The line, area and pointer flags decide which kind of series this is, so they are saved across
// the base Assign copying from another series.
void TCustomSeries::Assign(const TPersistent& Source) {
  const bool Line = FDrawLine, Area = FDrawArea, PointerVisible = FPointer->Visible();
  TCustomLineSeries::Assign(Source);
  FDrawLine = Line;
  FDrawArea = Area;
  // A point series keeps its symbols; another type taken from a different class hides them.
  if (PointerVisible && !FDrawLine && !FDrawArea)
    FPointer->SetVisible(true);
  else if (&Source.ClassInfo() != &ClassInfo())
    FPointer->SetVisible(false);
}

// ---- stacking ---------------------------------------------------------------------------

bool TCustomSeries::SameStackAs(const TCustomSeries& Other) const {
  // Series stack together only when they are of the same class and use the same stack mode.
  return &Other.ClassInfo() == &ClassInfo() && Other.FStacked == FStacked;
}

// Calls Visit for each active TCustomSeries, in chart order, that has a value at ValueIndex and
// stacks with Self; Self is visited when reached. With OnlyBefore the walk stops at Self, so only
// earlier members are seen. Without a chart only Self can be visited, and only when OnlyBefore is
// false.
template <class F>
static void ForEachStackMember(const TCustomSeries& Self, int ValueIndex, bool OnlyBefore,
                               F Visit) {
  const TCustomAxisPanel* Chart = Self.ParentChart();
  if (!Chart) {
    if (!OnlyBefore) Visit(Self);
    return;
  }
  for (const TChartSeries* S : Chart->SeriesList()) {
    if (S == &Self && OnlyBefore) return;
    const auto* Member = dynamic_cast<const TCustomSeries*>(S);
    if (!Member || !Member->Active() || Member->Count() <= ValueIndex) continue;
    if (Member == &Self || Self.SameStackAs(*Member)) Visit(*Member);
  }
}

// Sum of the earlier members' values at this index, which is the height this series sits on; it is
// 0 for the first member.
double TCustomSeries::StackBase(int ValueIndex) const {
  double Sum = 0;
  ForEachStackMember(*this, ValueIndex, true,
                     [&](const TCustomSeries& S) { Sum += S.GetOriginValue(ValueIndex); });
  return Sum;
}

// Sum of absolute values of all members at this index. This series is always counted exactly once:
// the walk skips inactive series, and the statement after the walk adds it back when inactive.
double TCustomSeries::StackTotal(int ValueIndex) const {
  double Sum = 0;
  ForEachStackMember(*this, ValueIndex, false, [&](const TCustomSeries& S) {
    if (&S != this || Active()) Sum += std::fabs(S.GetOriginValue(ValueIndex));
  });
  if (!Active()) Sum += std::fabs(GetOriginValue(ValueIndex));
  return Sum;
}

// Example for cssStack100 with active members A=2 then B=3 at index 0: for B the base is 2 and the
// total 5, giving (2+3)*100/5 = 100; for A the base is 0, giving 40. A zero total yields no value,
// and StackedPixel then uses the axis end.
std::optional<double> TCustomSeries::StackedValue(int ValueIndex, double Value) const {
  switch (FStacked) {
  case TCustomSeriesStack::cssStack:
    return StackBase(ValueIndex) + Value;
  case TCustomSeriesStack::cssStack100: {
    const double Total = StackTotal(ValueIndex);
    if (Total == 0) return std::nullopt;
    return (StackBase(ValueIndex) + Value) * 100 / Total;
  }
  default:
    return Value;
  }
}

// ---- positions ----------------------------------------------------------------------------

const TChartAxis* TCustomSeries::ValueAxis() const {
  // The value axis is vertical when YMandatory is set and horizontal otherwise.
  return YMandatory ? GetVertAxis() : GetHorizAxis();
}

int TCustomSeries::ValuePixel(double Value) const {
  return YMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value);
}

// True for a non-inverted vertical value axis or an inverted horizontal one; StackedPixel uses it
// to choose which way to clamp.
bool TCustomSeries::LowValuesHavePixelsAbove() const {
  const TChartAxis* Axis = ValueAxis();
  const bool Inverted = Axis && Axis->Inverted();
  return YMandatory ? !Inverted : Inverted;
}

// IEndPos for a non-inverted vertical axis and IStartPos for a non-inverted horizontal one,
// swapped when inverted; 0 without an axis.
int TCustomSeries::AxisEndPixel() const {
  const TChartAxis* Axis = ValueAxis();
  if (!Axis) return 0;
  if (YMandatory) return Axis->Inverted() ? Axis->IStartPos : Axis->IEndPos;
  return Axis->Inverted() ? Axis->IEndPos : Axis->IStartPos;
}

// Converts a value to a pixel after stacking. A 100% stack whose total is zero is placed at
// AxisEndPixel.
int TCustomSeries::StackedPixel(int ValueIndex, double Value) const {
  const std::optional<double> V = StackedValue(ValueIndex, Value);
  if (!V) return AxisEndPixel();
  const int Pixel = ValuePixel(*V);
  // Only plain stacks are clamped; 100% stacks and unstacked values use the pixel as computed.
  if (FStacked != TCustomSeriesStack::cssStack) return Pixel;
  // Stacks never reach past the end of the axis under the values.
  const int End = AxisEndPixel();
  return LowValuesHavePixelsAbove() ? std::min(Pixel, End) : std::max(Pixel, End);
}

// Only the value coordinate is stacked; the position coordinate comes unchanged from the base.
int TCustomSeries::CalcXPos(int ValueIndex) const {
  if (YMandatory) return TCustomLineSeries::CalcXPos(ValueIndex);
  return StackedPixel(ValueIndex, GetxValue(ValueIndex));
}

int TCustomSeries::CalcYPos(int ValueIndex) const {
  if (!YMandatory) return TCustomLineSeries::CalcYPos(ValueIndex);
  return StackedPixel(ValueIndex, GetyValue(ValueIndex));
}

TPoint TCustomSeries::PointPixel(int ValueIndex) const {
  return {CalcXPos(ValueIndex), CalcYPos(ValueIndex)};
}

// A stacked series starts where the members before it end, which is the stacked pixel of 0.
// Otherwise the base is a custom origin when the subclass supplies one, else the axis end.
int TCustomSeries::GetOriginPos(int ValueIndex) const {
  if (IsStacking(FStacked)) return StackedPixel(ValueIndex, 0);
  double Origin = 0;
  if (UsesOrigin(Origin)) return ValuePixel(Origin);
  return AxisEndPixel();
}

// The point at the base level straight under P along the value axis.
TPoint TCustomSeries::OriginUnder(const TPoint& P, int Origin) const {
  return YMandatory ? TPoint{P.X, Origin} : TPoint{Origin, P.Y};
}

// ---- extremes -------------------------------------------------------------------------------

double TCustomSeries::MandatoryExtreme(bool Max) const {
  // Minimum or maximum of the raw mandatory values. Nulls are skipped unless TreatNulls is
  // tnIgnore, and the result is 0 when no value qualifies.
  const TChartValueList& List = MandatoryValueList();
  const bool WithNulls = TreatNulls() == TTreatNullsStyle::tnIgnore;
  bool Any = false;
  double Result = 0;
  for (int i = 0; i < List.Count(); ++i) {
    if (!WithNulls && IsNull(i)) continue;
    const double V = List.Value(i);
    Result = !Any ? V : Max ? std::max(Result, V) : std::min(Result, V);
    Any = true;
  }
  return Result;
}

double TCustomSeries::ValueExtreme(bool Max) const {
  double Result = 0;
  // A 100% stack always reaches 100. Its minimum starts at 0 and only drops for negative stacked
  // percentages.
  if (FStacked == TCustomSeriesStack::cssStack100) {
    Result = Max ? 100 : 0;
    if (!Max)
      for (int i = 0; i < Count(); ++i)
        if (const auto V = StackedValue(i, MandatoryValueList().Value(i)))
          Result = std::min(Result, *V);
  } else {
    Result = MandatoryExtreme(Max);
    // Plain stacks must also cover the stacked tops, which can exceed every single raw value.
    if (FStacked == TCustomSeriesStack::cssStack)
      for (int i = 0; i < Count(); ++i) {
        // Dereferencing is sound here, because cssStack always yields a value.
        const double V = *StackedValue(i, MandatoryValueList().Value(i));
        Result = Max ? std::max(Result, V) : std::min(Result, V);
      }
  }
  double Origin = 0;
  // A custom origin is pulled into the range so that the fill down to it stays visible.
  if (UsesOrigin(Origin)) Result = Max ? std::max(Result, Origin) : std::min(Result, Origin);
  return Result;
}

double TCustomSeries::MaxXValue() const {
  // The extremes with stacking go to whichever axis carries the values; the other axis keeps the
  // base range.
  return YMandatory ? TCustomLineSeries::MaxXValue() : ValueExtreme(true);
}
double TCustomSeries::MinXValue() const {
  return YMandatory ? TCustomLineSeries::MinXValue() : ValueExtreme(false);
}
double TCustomSeries::MaxYValue() const {
  return YMandatory ? ValueExtreme(true) : TCustomLineSeries::MaxYValue();
}
double TCustomSeries::MinYValue() const {
  return YMandatory ? ValueExtreme(false) : TCustomLineSeries::MinYValue();
}

// ---- margins and depth ------------------------------------------------------------------------

void TCustomSeries::WidenForLine(int& A, int& B) const {
  // Stairs lines and visible outlines reach past the points by their width, so each margin grows
  // to at least that width.
  if (!FDrawLine) return;
  const auto AtLeast = [&](int W) {
    A = std::max(A, W);
    B = std::max(B, W);
  };
  if (FStairs) AtLeast(Pen().Width());
  if (FOutLine->Visible()) AtLeast(FOutLine->Width());
}

// The room a mark's callout takes between the point and the mark.
int TCustomSeries::MarkRoom() const {
  TMarksCallout& Callout = Marks().Callout();
  return Callout.Length() + Callout.Distance();
}

void TCustomSeries::GetHorizMargins(int& Left, int& Right) {
  FPointer->CalcHorizMargins(Left, Right);
  WidenForLine(Left, Right);
  // Only horizontal series place marks beside the points; vertical series reserve mark room in
  // GetVertMargins.
  if (!Marks().Visible() || YMandatory) return;
  if (FDrawArea) {
    Right = std::max(Right, MarkRoom());
    return;
  }
  // The axes ask before the paint computes the visible points; a range that
  // does not depend on the axes can be known already.
  if (!CalcVisiblePoints) CalcFirstLastVisibleIndex();
  // The mark stands beside the callout, so both need the room.
  Right = std::max(Right, MaxMarkWidth() + MarkRoom());
}

// In 3D, a raised line (LineHeight) hangs below its points, so the bottom margin must hold that
// height.
void TCustomSeries::GetVertMargins(int& Top, int& Bottom) {
  FPointer->CalcVertMargins(Top, Bottom);
  WidenForLine(Top, Bottom);
  if (Marks().Visible() && YMandatory) Top = std::max(Top, MarkRoom());
  const TCustomAxisPanel* Chart = ParentChart();
  if (Chart && Chart->View3D() && FLineHeight > 0 && !FDrawArea)
    Bottom = std::max(Bottom, FLineHeight);
}

// Lets the base assign a slot, then checks whether MaxZOrder grew by one. Example: MaxZOrder is 2
// before, the base gives this series 3 and MaxZOrder becomes 3, so the result is true. Needs a
// chart.
bool TCustomSeries::TakeOwnSlot() {
  TCustomAxisPanel* Chart = ParentChart();
  const int OldMax = Chart->MaxZOrder();
  TCustomLineSeries::AssignZOrder();
  // True when the base gave this series a new automatic slot.
  return Chart->MaxZOrder() == OldMax + 1 && IZOrder == Chart->MaxZOrder();
}

// Hands back the slot just taken and joins ZOrder instead; call it only after TakeOwnSlot returned
// true.
void TCustomSeries::ShareSlot(int ZOrder) {
  ParentChart()->SetMaxZOrder(ParentChart()->MaxZOrder() - 1);
  IZOrder = ZOrder;
}

// Any stacking mode, overlap included, makes the series share the previous top slot, so these
// series lie at one depth. Example: MaxZOrder is 2, the base gives 3, and ShareSlot lowers
// MaxZOrder back to 2 and sets IZOrder to 2. A Current below 0 means no slot existed yet.
void TCustomSeries::AssignZOrder() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  const int Current = Chart->MaxZOrder();
  // The first series of the chart has no slot to share yet.
  if (TakeOwnSlot() && FStacked != TCustomSeriesStack::cssNone && Current >= 0) ShareSlot(Current);
}

// ---- visible range ---------------------------------------------------------------------------

bool TCustomSeries::PointerTouchesChart(int ValueIndex) const {
  // True when the symbol's box overlaps ChartRect, so a point just outside the rect can still show
  // part of its symbol. Needs a chart.
  const TCustomAxisPanel* Chart = ParentChart();
  const TPoint P = PointPixel(ValueIndex);
  const TRect& R = Chart->ChartRect;
  const int HS = FPointer->HorizSize(), VS = FPointer->VertSize();
  return P.X + HS >= R.Left && P.X - HS <= R.Right && P.Y + VS >= R.Top && P.Y - VS <= R.Bottom;
}

// Widens the base range so that symbols cut by the chart edge are still painted and points sharing
// an end position are drawn together. Each end first grows while the neighbouring point's symbol
// touches the chart, then while the neighbour's position equals its own. Nothing changes when no
// point is visible or an axis is missing.
void TCustomSeries::CalcFirstLastVisibleIndex() {
  TCustomLineSeries::CalcFirstLastVisibleIndex();
  if (FFirstVisibleIndex < 0 || !ParentChart() || !GetHorizAxis() || !GetVertAxis()) return;
  const TChartValueList& Positions = NotMandatoryValueList();
  const int n = Count() - 1;
  while (FLastVisibleIndex < n && PointerTouchesChart(FLastVisibleIndex + 1))
    ++FLastVisibleIndex;
  while (FLastVisibleIndex < n &&
         Positions.Value(FLastVisibleIndex + 1) == Positions.Value(FLastVisibleIndex))
    ++FLastVisibleIndex;
  while (FFirstVisibleIndex > 0 && PointerTouchesChart(FFirstVisibleIndex - 1))
    --FFirstVisibleIndex;
  while (FFirstVisibleIndex > 0 &&
         Positions.Value(FFirstVisibleIndex - 1) == Positions.Value(FFirstVisibleIndex))
    --FFirstVisibleIndex;
}

// ---- drawing ------------------------------------------------------------------------------------

int TCustomSeries::NextNonNull(int ValueIndex, int Step) const {
  // Index of the nearest non-null value past ValueIndex in direction Step (1 or -1), or -1 when
  // there is none.
  for (int i = ValueIndex + Step; i >= 0 && i < Count(); i += Step)
    if (!IsNull(i)) return i;
  return -1;
}

// Where the line from the scrolled-out point Previous towards ValueIndex meets the chart's left
// edge, or its right edge on an inverted axis. Example: x0=0, x1=10 and the edge at X value 4 give
// t=0.4, so stacked values 10 and 20 give 14. A logarithmic axis interpolates the logarithms
// instead, treating non-positive values as 1.
TPoint TCustomSeries::EdgeStart(int Previous, int ValueIndex) const {
  const TChartAxis* Horiz = GetHorizAxis();
  const TCustomAxisPanel* Chart = ParentChart();
  const int EdgeX = Horiz->Inverted() ? Chart->ChartRect.Right : Chart->ChartRect.Left;
  const TPoint Prev = PointPixel(Previous);
  // Stairs keep the previous point's level up to the edge.
  if (FStairs) return {EdgeX, Prev.Y};
  const double x0 = GetxValue(Previous), x1 = GetxValue(ValueIndex);
  // Two points at the same X: the line starts level with the earlier one.
  if (x1 == x0) return {EdgeX, Prev.Y};
  const double t = (Horiz->CalcPosPoint(EdgeX) - x0) / (x1 - x0);
  // A 100% stack with a zero total counts as 0 here.
  const double v0 = StackedValue(Previous, GetyValue(Previous)).value_or(0);
  const double v1 = StackedValue(ValueIndex, GetyValue(ValueIndex)).value_or(0);
  const TChartAxis* Vert = GetVertAxis();
  double V = 0;
  if (Vert->Logarithmic()) {
    const auto Ln = [](double v) { return v > 0 ? std::log(v) : 0.0; };
    V = std::exp(Ln(v0) + (Ln(v1) - Ln(v0)) * t);
  } else {
    V = v0 + (v1 - v0) * t;
  }
  return {EdgeX, CalcYPosValue(V)};
}

namespace {

// A thin, solid, copy-mode pen without small dots, which is the only kind the reduced paths draw.
bool OnePixelSolid(const TChartPen& P) {
  return P.Width() <= 1 && P.Style() == TPenStyle::psSolid && !P.SmallDots() &&
         P.Mode() == TPenMode::pmCopy;
}

} // namespace

// The merged-polyline path is used only for a plain 2D line with a thin solid pen on the canvas
// type that supports it.
bool TCustomSeries::LineReduces() const {
  const TCustomAxisPanel* Chart = ParentChart();
  // Symbols, outlines and blends drawn between the segments must see them in order.
  if (!ReduceDrawing || !Chart || Chart->View3D() || !FDrawLine || FDrawArea ||
      FPointer->Visible() || FOutLine->Visible() || FTransparency > 0 ||
      !dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas()))
    return false;
  return Pen().Visible() && OnePixelSolid(Pen());
}

// Areas merge into runs only in 2D, without stairs, symbols, outline, transparency or a visible
// gradient, and only when every line drawn with the area is thin and solid.
bool TCustomSeries::AreaReduces() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!ReduceDrawing || !Chart || Chart->View3D() || !FDrawArea || FStairs || FPointer->Visible() ||
      FOutLine->Visible() || FTransparency > 0 ||
      !dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas()))
    return false;
  if (const TKelGradient* G = FAreaBrush->ExistingGradient(); G && G->Visible()) return false;
  return (!FAreaLinesPen->Visible() || OnePixelSolid(*FAreaLinesPen)) &&
         (!FDrawLine || !Pen().Visible() || OnePixelSolid(Pen()));
}

TColor TCustomSeries::AreaOutlineColor(TColor PointColor) const {
  // clNone tells the painters to leave out the area lines.
  if (!FAreaLinesPen->Visible()) return clNone;
  return FAreaLinesPen->Color() == clAutoColor ? PointColor : FAreaLinesPen->Color();
}

TColor TCustomSeries::AreaLineColor(TColor PointColor) const {
  // clNone when no line is drawn over the area.
  return FDrawLine && Pen().Visible() ? LineColor(PointColor) : clNone;
}

// Symbols are deduplicated per pixel only in a series that draws symbols alone, with no per-point
// style callback, visual style or template, transparency, shadow or emboss, and a copy-mode pen.
bool TCustomSeries::PointersReduce() {
  const TCustomAxisPanel* Chart = ParentChart();
  const TSeriesPointer& P = *FPointer;
  return ReduceDrawing && Chart && !FDrawLine && !FDrawArea && P.Visible() && !OnGetPointerStyle &&
         P.Style() != TSeriesPointerStyle::psVisual && !Visuals().Template() &&
         P.Transparency() == 0 && !P.Shadow().Visible() && !P.Emboss().Visible() &&
         P.Pen().Mode() == TPenMode::pmCopy && dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas());
}

// A symbol is the same picture wherever the same pixel holds it, so a later one
// there covers an earlier one whatever their colours: walking the points from
// the last drawn, only the first met at each pixel stays.
void TCustomSeries::MarkLastPointers() {
  // The grid covers the chart rect plus one symbol size and a pixel on each side, so symbols near
  // the edge are tested as well.
  const TRect& R = ParentChart()->ChartRect;
  const int Left = R.Left - FPointer->HorizSize() - 1, Top = R.Top - FPointer->VertSize() - 1;
  const int Width = R.Right + FPointer->HorizSize() + 2 - Left;
  const int Height = R.Bottom + FPointer->VertSize() + 2 - Top;
  std::vector<bool> Taken(std::size_t(std::max(Width, 0)) * std::size_t(std::max(Height, 0)));
  FKeepPointer.assign(std::size_t(Count()), false);
  const bool Forward = DrawValuesForward();
  const bool NullsDrawn = TreatNulls() == TTreatNullsStyle::tnIgnore;
  for (int k = FFirstVisibleIndex; k <= FLastVisibleIndex; ++k) {
    // Walks in the reverse of drawing order: from last to first when values draw forward, from
    // first to last otherwise. Example: range 3..5 drawn forward gives i = 5, 4, 3.
    const int i = Forward ? FLastVisibleIndex - (k - FFirstVisibleIndex) : k;
    if (!NullsDrawn && IsNull(i)) continue;
    const TPoint P = PointPixel(i);
    const int X = P.X - Left, Y = P.Y - Top;
    if (X >= 0 && X < Width && Y >= 0 && Y < Height) {
      // operator[] on vector<bool> returns a proxy, so auto keeps a reference and setting Pixel
      // marks the cell. Points outside the grid are always kept.
      auto Pixel = Taken[std::size_t(Y) * std::size_t(Width) + std::size_t(X)];
      if (Pixel) continue;
      Pixel = true;
    }
    FKeepPointer[std::size_t(i)] = true;
  }
}

// Runs one of three reduced paints or the plain one. Each guard clears the member pointer or the
// mask when painting returns or throws, so later paints see no stale helper. Finish runs after the
// base paint to flush the last gathered run.
void TCustomSeries::PaintAllValues() {
  if (PointersReduce()) {
    MarkLastPointers();
    const auto Forget = [this](std::vector<bool>* Keep) { Keep->clear(); };
    const std::unique_ptr<std::vector<bool>, decltype(Forget)> Guard(&FKeepPointer, Forget);
    TCustomLineSeries::PaintAllValues();
    return;
  }
  if (AreaReduces()) {
    const TCustomAxisPanel& Chart = *ParentChart();
    const TRect& B = Chart.ChartBounds();
    // Rows past the picture's edges are left out.
    const int First = std::min(0, YMandatory ? B.Top : B.Left) - 1;
    const int Last =
        std::max(YMandatory ? Chart.Height() : Chart.Width(), YMandatory ? B.Bottom : B.Right);
    // Area lines use their own pen when it is shown, otherwise the series pen.
    TReducedArea Area(ParentChart()->Canvas(), FAreaLinesPen->Visible() ? *FAreaLinesPen : Pen(),
                      !YMandatory, First, Last);
    FReducedArea = &Area;
    const auto Forget = [this](TReducedArea*) { FReducedArea = nullptr; };
    const std::unique_ptr<TReducedArea, decltype(Forget)> Guard(&Area, Forget);
    TCustomLineSeries::PaintAllValues();
    Area.Finish();
    return;
  }
  if (!LineReduces()) {
    TCustomLineSeries::PaintAllValues();
    return;
  }
  // Points follow the vertical axis in horizontal series: runs gather along rows.
  TReducedPolyline Line(ParentChart()->Canvas(), !YMandatory);
  FReducedLine = &Line;
  const auto Forget = [this](TReducedPolyline*) { FReducedLine = nullptr; };
  const std::unique_ptr<TReducedPolyline, decltype(Forget)> Guard(&Line, Forget);
  TCustomLineSeries::PaintAllValues();
  Line.Finish();
}

// Draws the segment from the previously visited point to this one, then the held-back symbol of
// that point. Under tnSkip a null takes the pixel of the next non-null value when it comes first,
// otherwise the previous pixel; the resulting zero-length segment is skipped by DrawSegment.
void TCustomSeries::PaintValue(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  const bool Forward = DrawValuesForward();
  const int Step = Forward ? 1 : -1;
  const bool IsFirst = ValueIndex == FirstDisplayedIndex();
  const bool IsLast = ValueIndex == LastDisplayedIndex();
  // Drawn backwards, an area piece takes the colour of the value after it, as it does when drawn
  // forward.
  const int ColorIndex =
      FDrawArea && !Forward && ValueIndex + 1 < Count() ? ValueIndex + 1 : ValueIndex;
  const TColor Color = GetValueColor(ColorIndex);
  const bool Null = IsNull(ValueIndex);
  TPoint P = PointPixel(ValueIndex);
  if (Null && TreatNulls() == TTreatNullsStyle::tnSkip) {
    if (IsFirst) {
      const int Next = NextNonNull(ValueIndex, Step);
      if (Next >= 0) P = PointPixel(Next);
    } else {
      P = {OldX, OldY};
    }
  }
  BottomPos = GetOriginPos(ValueIndex);
  // After a null under tnDontPaint (previous colour clNone), the previous pixel moves onto this
  // point, so no segment bridges the gap.
  if (!IsFirst && OldColor == clNone && TreatNulls() == TTreatNullsStyle::tnDontPaint) {
    OldX = P.X;
    OldY = P.Y;
    OldBottomPos = BottomPos;
  }
  if (IsFirst) {
    // Cleared so that a symbol left from an earlier paint is never drawn.
    FPending = {};
    StartDrawing(ValueIndex, Step, P, Color);
  } else {
    DrawSegment({OldX, OldY}, P, Color, OldBottomPos, BottomPos);
    FlushPendingPointer();
    // Drawn backwards, the line ends towards the point scrolled out at the start.
    if (IsLast && Step < 0 && ReachesScrolledOutPoint(ValueIndex) && !IsNull(ValueIndex - 1))
      DrawSegment(P, ScrolledOutStart(ValueIndex), Color, BottomPos, GetOriginPos(ValueIndex - 1));
    if (IsLast)
      DrawPointerOf(ValueIndex, P, Color);
    else
      FPending = {ValueIndex, P, Color};
  }
  OldX = P.X;
  OldY = P.Y;
  OldColor = Color;
  OldBottomPos = BottomPos;
}

bool TCustomSeries::ReachesScrolledOutPoint(int ValueIndex) const {
  // The visible range already holds the point past its end, not the one before its start.
  return ValueIndex == FFirstVisibleIndex && ValueIndex > 0 && (FDrawArea || FDrawLine) &&
         YMandatory;
}

TPoint TCustomSeries::ScrolledOutStart(int ValueIndex) const {
  // Areas start from the real previous point; lines start where they cross the chart edge.
  return FDrawArea ? PointPixel(ValueIndex - 1) : EdgeStart(ValueIndex - 1, ValueIndex);
}

// Prepares the first visible point: it sets the 3D darkening ratio and the previous-point state
// and, when drawing forward, draws the piece in from the scrolled-out point.
void TCustomSeries::StartDrawing(int ValueIndex, int Step, const TPoint& P, TColor Color) {
  TCustomAxisPanel* Chart = ParentChart();
  if (FDark3D && !Visuals().Template()) {
    const int W = Chart->SeriesWidth3D();
    // Ratio of the 3D depth offsets, later compared by IsSteep; a zero width gives 1. Example:
    // width 10 and height 5 give 0.5.
    tmpDark3DRatio = W == 0 ? 1 : std::fabs(double(Chart->SeriesHeight3D()) / W);
  }
  OldX = P.X;
  OldY = P.Y;
  OldBottomPos = BottomPos;
  if (Step > 0 && ReachesScrolledOutPoint(ValueIndex)) {
    const TPoint Start = ScrolledOutStart(ValueIndex);
    OldX = Start.X;
    OldY = Start.Y;
    if (FDrawArea) OldBottomPos = GetOriginPos(ValueIndex - 1);
    if (!IsNull(ValueIndex - 1)) DrawSegment(Start, P, Color, OldBottomPos, BottomPos);
  }
  const bool Is3D = Chart->View3D();
  // In 3D, and for a point that is also the last one, the symbol is drawn at once; otherwise it
  // waits until the next segment is drawn.
  if (Is3D || ValueIndex == LastDisplayedIndex())
    DrawPointerOf(ValueIndex, P, Color);
  else
    FPending = {ValueIndex, P, Color};
}

void TCustomSeries::FlushPendingPointer() {
  // An Index below 0 means no symbol is held back.
  if (FPending.Index < 0) return;
  DrawPointerOf(FPending.Index, FPending.P, FPending.Color);
  FPending = {};
}

void TCustomSeries::DrawPointerOf(int ValueIndex, const TPoint& P, TColor Color) {
  if (!FPointer->Visible()) return;
  // During a reduced pointer paint, only symbols marked in FKeepPointer are drawn.
  if (!FKeepPointer.empty() && !FKeepPointer[std::size_t(ValueIndex)]) return;
  if (Color == clNone) {
    // A skipped null sits on its neighbour: its symbol would cover the neighbour's.
    if (TreatNulls() != TTreatNullsStyle::tnIgnore) return;
    Color = SeriesColor();
  }
  const TSeriesPointerStyle Style =
      OnGetPointerStyle ? OnGetPointerStyle(*this, ValueIndex) : FPointer->Style();
  TCustomAxisPanel* Chart = ParentChart();
  TCanvas3D& Canvas = Chart->Canvas();
  std::optional<TElementScope> Group;
  // Groups the symbol as one element on canvases that can tag elements.
  if (Canvas.SupportsID) Group.emplace(Canvas, QStringLiteral("SeriesPointer"), FPointer.get());
  FPointer->DrawPointer(Canvas, Chart->View3D(), P.X, P.Y, FPointer->HorizSize(),
                        FPointer->VertSize(), Color, Style);
}

// Skips zero-length pieces. A clNone colour marks a null, which is painted only under tnIgnore and
// then in the series colour. The reduced area takes the piece when Gather accepts it; otherwise
// the area is drawn before the line, so the line stays on top.
void TCustomSeries::DrawSegment(const TPoint& P0, const TPoint& P1, TColor Color, int Bottom0,
                                int Bottom1) {
  if (P0 == P1) return;
  if (Color == clNone) {
    if (TreatNulls() != TTreatNullsStyle::tnIgnore) return;
    Color = SeriesColor();
  }
  if (FReducedArea && FReducedArea->Gather({P0, P1, Bottom0, Bottom1, AreaOutlineColor(Color),
                                            AreaLineColor(Color)}))
    return;
  if (FDrawArea) DrawAreaSegment(P0, P1, Color, Bottom0, Bottom1);
  if (!FDrawLine) return;
  if (ParentChart()->View3D())
    DrawBand3D(P0, P1, Color);
  else
    DrawLineSegment2D(P0, P1, Color);
}

TPoint TCustomSeries::StairCorner(const TPoint& P0, const TPoint& P1) const {
  // The value holds while the position moves, then the value steps.
  const bool ValueFirst = FInvertedStairs;
  // Example for a vertical series from (0,10) to (5,20): the corner is (5,10), or (0,20) when
  // inverted; horizontal series swap the roles of the axes.
  if (YMandatory) return ValueFirst ? TPoint{P0.X, P1.Y} : TPoint{P1.X, P0.Y};
  return ValueFirst ? TPoint{P1.X, P0.Y} : TPoint{P0.X, P1.Y};
}

TColor TCustomSeries::LineColor(TColor PointColor) const {
  // With colour per line off, a pen colour that is neither black nor the series colour wins;
  // otherwise the series colour is used.
  if (FColorEachLine) return PointColor;
  const TColor PenColor = Pen().Color();
  if (PenColor != clBlack && PenColor != SeriesColor()) return PenColor;
  return SeriesColor();
}

void TCustomSeries::DrawLineSegment2D(TPoint P0, TPoint P1, TColor Color) {
  // Clipping first keeps coordinates within MaxCoordinate, and a piece wholly outside is dropped.
  if (!ClipToCoordinateLimit(P0, P1)) return;
  if (FReducedLine) {
    ReducedLineSegment(P0, P1, LineColor(Color));
    return;
  }
  TCanvas3D& Canvas = ParentChart()->Canvas();
  std::unique_ptr<TKelBlend> Blend = BeginSegmentBlend(P0, P1, false);
  const auto Path = [&] {
    Canvas.MoveTo(P0.X, P0.Y);
    if (FStairs) {
      const TPoint C = StairCorner(P0, P1);
      Canvas.LineTo(C.X, C.Y);
    }
    Canvas.LineTo(P1.X, P1.Y);
  };
  // The outline follows the same path under the line.
  if (FOutLine->Visible()) {
    Canvas.AssignVisiblePenColor(*FOutLine, FOutLine->Color());
    Path();
  }
  Canvas.AssignVisiblePenColor(Pen(), LineColor(Color));
  Path();
  if (Blend) Canvas.EndBlending(std::move(Blend));
}

void TCustomSeries::ReducedLineSegment(const TPoint& P0, const TPoint& P1, TColor Color) {
  // Starts a new run and sets the pen only when the colour changes; stairs add two pieces through
  // the corner.
  if (!FReducedLine->Continues(Color)) {
    FReducedLine->StartColor(Color);
    ParentChart()->Canvas().AssignVisiblePenColor(Pen(), Color);
  }
  if (FStairs) {
    const TPoint C = StairCorner(P0, P1);
    FReducedLine->Segment(P0, C);
    FReducedLine->Segment(C, P1);
  } else {
    FReducedLine->Segment(P0, P1);
  }
}

// Ribbon colour: the series colour, or the brush or point colour when each line is coloured or
// areas are drawn. A fixed AreaColor wins unless points are coloured one by one.
TColor TCustomSeries::BandColor(TColor PointColor) const {
  TColor Result = SeriesColor();
  if (FColorEachLine || FDrawArea)
    Result = Brush().Color() == clAutoColor ? PointColor : Brush().Color();
  if (FAreaColor != clAutoColor && !ColorEachPoint()) Result = FAreaColor;
  return Result;
}

// A piece is steep when dy/dx exceeds tmpDark3DRatio. A vertical piece with any height is steep.
// Canvases with full rotation never darken.
bool TCustomSeries::IsSteep(const TPoint& P0, const TPoint& P1) const {
  if (!FDark3D || ParentChart()->Canvas().SupportsFullRotation()) return false;
  const int dx = std::abs(P1.X - P0.X), dy = std::abs(P1.Y - P0.Y);
  return dx == 0 ? dy > 0 : double(dy) / dx > tmpDark3DRatio;
}

// Blends only when transparency is positive. The rectangle bounds both ends, and in 3D their
// projections at both depths, with right and bottom one past the last pixel.
std::unique_ptr<TKelBlend> TCustomSeries::BeginSegmentBlend(const TPoint& P0, const TPoint& P1,
                                                            bool WithDepth) {
  if (FTransparency <= 0) return nullptr;
  TCanvas3D& Canvas = ParentChart()->Canvas();
  std::vector<TPoint> Corners{P0, P1};
  if (WithDepth)
    Corners = {Canvas.Calculate3DPosition(P0.X, P0.Y, StartZ),
               Canvas.Calculate3DPosition(P1.X, P1.Y, StartZ),
               Canvas.Calculate3DPosition(P0.X, P0.Y, EndZ),
               Canvas.Calculate3DPosition(P1.X, P1.Y, EndZ)};
  TRect R = MakeRect(Corners[0].X, Corners[0].Y, Corners[0].X, Corners[0].Y);
  for (const TPoint& C : Corners) {
    R.Left = std::min(R.Left, C.X);
    R.Top = std::min(R.Top, C.Y);
    R.Right = std::max(R.Right, C.X + 1);
    R.Bottom = std::max(R.Bottom, C.Y + 1);
  }
  return Canvas.BeginBlending(R, FTransparency);
}

// Draws the line as a ribbon from StartZ to EndZ, with two ribbons through the corner for stairs.
void TCustomSeries::DrawBand3D(const TPoint& P0, const TPoint& P1, TColor Color) {
  TCanvas3D& Canvas = ParentChart()->Canvas();
  std::unique_ptr<TKelBlend> Blend = BeginSegmentBlend(P0, P1, true);
  TColor Band = BandColor(Color);
  if (IsSteep(P0, P1)) Band = DarkenColor(Band, DarkAmount);
  Canvas.AssignBrushColor(Brush(), Band, Band);
  Canvas.AssignVisiblePen(Pen());
  if (FStairs) {
    const TPoint C = StairCorner(P0, P1);
    Canvas.Plane3D(P0, C, StartZ, EndZ);
    Canvas.Plane3D(C, P1, StartZ, EndZ);
  } else {
    Canvas.Plane3D(P0, P1, StartZ, EndZ);
  }
  if (!FStairs && FLineHeight > 0 && !FDrawArea) {
    // The raised band's front face hangs below the line.
    const TPoint Face[] = {P0, P1, {P1.X, P1.Y + FLineHeight}, {P0.X, P0.Y + FLineHeight}};
    Canvas.PolygonWithZ(Face, StartZ);
  }
  if (Blend) Canvas.EndBlending(std::move(Blend));
}

TColor TCustomSeries::AreaFillColor(TColor Color) const {
  return FAreaColor != clAutoColor && !ColorEachPoint() ? FAreaColor : Color;
}

// Fills the quadrilateral from the two top points down to their bases. With stairs, the fill uses
// one level: P0's level from P0 to the corner, or P1's level from the corner to P1 when inverted.
void TCustomSeries::DrawAreaSegment(const TPoint& P0, const TPoint& P1, TColor Color, int Bottom0,
                                    int Bottom1) {
  TCustomAxisPanel* Chart = ParentChart();
  TCanvas3D& Canvas = Chart->Canvas();
  const TColor Fill = AreaFillColor(Color);
  const TColor Back = FAreaBrush->BackColor() == clAutoColor ? Color : FAreaBrush->BackColor();
  Canvas.AssignBrushColor(*FAreaBrush, Fill, Back);
  Canvas.AssignVisiblePenColor(*FAreaLinesPen, AreaOutlineColor(Color));
  std::vector<TPoint> Area;
  if (FStairs) {
    const TPoint C = StairCorner(P0, P1);
    const TPoint Top0 = FInvertedStairs ? C : P0;
    const TPoint Top1 = FInvertedStairs ? P1 : C;
    Area = {Top0, Top1, OriginUnder(Top1, Bottom1), OriginUnder(Top0, Bottom0)};
  } else {
    Area = {P0, P1, OriginUnder(P1, Bottom1), OriginUnder(P0, Bottom0)};
  }
  if (Chart->View3D())
    Canvas.PolygonWithZ(Area, StartZ);
  else
    Canvas.Polygon(Area);
}

// ---- hit test
// ---------------------------------------------------------------------------------------

bool TCustomSeries::SegmentHit(int X, int Y, const TPoint& P0, const TPoint& P1, int Bottom0,
                               int Bottom1) const {
  // A hit is within 1 pixel of the line in 2D, inside the ribbon's front-to-back parallelogram in
  // 3D, or inside the fill when areas are drawn. Example: (1,1) against (0,0)-(2,0) has a squared
  // distance of 1 and hits.
  const TCustomAxisPanel* Chart = ParentChart();
  const TPoint M{X, Y};
  if (Chart->View3D()) {
    const TPoint D{Chart->SeriesWidth3D(), -Chart->SeriesHeight3D()};
    if (InPolygon({P0, {P0.X + D.X, P0.Y + D.Y}, {P1.X + D.X, P1.Y + D.Y}, P1}, X, Y)) return true;
  } else if (FStairs) {
    const TPoint C = StairCorner(P0, P1);
    if (SegmentDistance2(M, P0, C) <= 1 || SegmentDistance2(M, C, P1) <= 1) return true;
  } else if (SegmentDistance2(M, P0, P1) <= 1) {
    return true;
  }
  return FDrawArea && InPolygon({P0, P1, OriginUnder(P1, Bottom1), OriginUnder(P0, Bottom0)}, X, Y);
}

bool TCustomSeries::PointerHit(int ValueIndex, int X, int Y) const {
  if (!FPointer->Visible() || FPointer->Style() == TSeriesPointerStyle::psNothing) return false;
  const TPoint P = PointPixel(ValueIndex);
  // Inside the symbol's box, using strict comparison against the half sizes.
  return std::abs(X - P.X) < FPointer->HorizSize() && std::abs(Y - P.Y) < FPointer->VertSize();
}

void TCustomSeries::FireClick(int ValueIndex, TMouseButton Button, TShiftState Shift, int X,
                              int Y) {
  // The pointer handler fires only when the click, projected back to the front plane in 3D, lands
  // on that symbol.
  TCustomLineSeries::FireClick(ValueIndex, Button, Shift, X, Y);
  if (!OnClickPointer || ValueIndex < 0 || ValueIndex >= Count()) return;
  int PX = X, PY = Y;
  if (ParentChart() && ParentChart()->View3D())
    ParentChart()->Canvas().Calculate2DPosition(PX, PY, StartZ);
  if (PointerHit(ValueIndex, PX, PY)) OnClickPointer(*this, ValueIndex, X, Y);
}

// Walks the points in drawing order and returns the first point whose symbol or exact pixel
// matches, or the earlier index of a matching segment or fill piece. With clickable lines the walk
// starts one point before the range, so the piece leading in can be hit. Under tnDontPaint, nulls
// and the pieces touching them are skipped. Returns -1 when nothing is hit.
int TCustomSeries::Clicked(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || FFirstVisibleIndex < 0) return -1;
  if (Chart->View3D()) Chart->Canvas().Calculate2DPosition(X, Y, StartZ);
  const bool Forward = DrawValuesForward();
  const int Step = Forward ? 1 : -1;
  int Start = Forward ? FFirstVisibleIndex : FLastVisibleIndex;
  const int End = Forward ? FLastVisibleIndex : FFirstVisibleIndex;
  if (FClickableLine) Start = std::clamp(Start - Step, 0, Count() - 1);
  const bool NullGaps = TreatNulls() == TTreatNullsStyle::tnDontPaint;
  TPoint Prev;
  int PrevBottom = 0;
  // The loop stops after End has been visited or at the list bounds.
  for (int i = Start; i - Step != End && i >= 0 && i < Count(); i += Step) {
    const TPoint P = PointPixel(i);
    const int Bottom = GetOriginPos(i);
    const bool Null = IsNull(i);
    if (!(Null && NullGaps)) {
      if (PointerHit(i, X, Y) || (X == P.X && Y == P.Y)) return i;
      if (FClickableLine && i != Start && !(NullGaps && IsNull(i - Step)) &&
          SegmentHit(X, Y, Prev, P, PrevBottom, Bottom))
        return i - Step;
    }
    Prev = P;
    PrevBottom = Bottom;
  }
  return -1;
}

// ---- legend
// ----------------------------------------------------------------------------------------

void TCustomSeries::DrawLegend(int ValueIndex, const TRect& Rect) {
  TCustomAxisPanel* Chart = ParentChart();
  // Only area series draw a filled rectangle here; the others use the base symbol.
  if (!Chart || !FDrawArea) {
    TCustomLineSeries::DrawLegend(ValueIndex, Rect);
    return;
  }
  TCanvas3D& Canvas = Chart->Canvas();
  const TColor Color = ValueIndex < 0 ? SeriesColor() : GetValueColor(ValueIndex);
  TColor Fill = AreaFillColor(Color);
  // A visible gradient shows as its start colour.
  if (const TKelGradient* G = FAreaBrush->ExistingGradient(); G && G->Visible())
    Fill = G->StartColor();
  const TColor Back = FAreaBrush->BackColor() == clAutoColor ? Color : FAreaBrush->BackColor();
  Canvas.AssignBrushColor(*FAreaBrush, Fill, Back);
  Canvas.AssignVisiblePenColor(
      *FAreaLinesPen, FAreaLinesPen->Color() == clAutoColor ? Color : FAreaLinesPen->Color());
  Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

// Sets the pen for the base legend symbol; the colour and style arguments are left untouched.
void TCustomSeries::PrepareLegendSymbol(int ValueIndex, TColor&, TBrushStyle&) {
  if (TCustomAxisPanel* Chart = ParentChart()) {
    const TColor Color = ValueIndex < 0 ? SeriesColor() : GetValueColor(ValueIndex);
    Chart->Canvas().AssignVisiblePenColor(Pen(), LineColor(Color));
  }
}

// ---- marks
// --------------------------------------------------------------------------------------------

void TCustomSeries::PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) {
  TSeriesMarks& M = Marks();
  M.ZPosition = StartZ;
  // Vertical series use the callout arrow length; horizontal ones place the mark sideways by hand.
  if (YMandatory) {
    M.ApplyArrowLength(Position);
  } else {
    // Example: distance 5 and length 10 give room 15. A line point at X=100 with its origin at 120
    // puts the mark on the left, with ArrowTo.X at 85 and the left edge at 85 minus the width,
    // centred vertically on the arrow end.
    const int Distance = M.Callout().Distance();
    const int Room = M.Callout().Length() + Distance;
    const int X = Position.ArrowFrom.X;
    // Horizontal lines put the mark on the far side from the origin.
    const bool Left = !FDrawArea && X < GetOriginPos(ValueIndex);
    const int Side = Left ? -1 : 1;
    Position.ArrowTo.X = X + Side * Room;
    Position.LeftTop.X = Left ? Position.ArrowTo.X - Position.Width : Position.ArrowTo.X;
    Position.LeftTop.Y = Position.ArrowTo.Y - KelDiv(Position.Height, 2);
    // For lines, the arrow starts Distance away from the point; for areas it starts at the point.
    if (!FDrawArea) Position.ArrowFrom.X = X + Side * Distance;
  }
  TCustomLineSeries::PaintMark(ValueIndex, Text, Position);
}

// ---- TLineSeries
// ---------------------------------------------------------------------------------------

const TClassInfo& TLineSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TLineSeries>("TLineSeries", &TCustomSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TLineSeries::TLineSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  // A line alone, with no area and no symbols.
  InitType(true, false, false);
  AllowSinglePoint = false;
  DrawBetweenPoints = true;
}

void TLineSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TCustomLineSeries::ListSubStyles(Callback);
  ListNames(Callback,
            {"Stairs", "Points", "Height", "Hollow", "Colors", "Marks", "No Border", "Outline"});
}

// Indexes follow the listed names, with 0 being Normal from the base list, so 1 is Stairs.
void TLineSeries::ApplySubStyle(int Index) {
  switch (Index) {
  case 1:
    SetStairs(true);
    break;
  case 2:
    Pointer().SetVisible(true);
    break;
  case 3:
    SetLineHeight(5);
    break;
  case 4:
    SetLineBrush(TBrushStyle::bsClear);
    break;
  case 5:
    SetColorEachPoint(true);
    break;
  case 6:
    Marks().SetVisible(true);
    break;
  case 7:
    Pen().Hide();
    break;
  case 8:
    OutLine().Show();
    break;
  default:
    break;
  }
}

const TClassInfo& THorizLineSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<THorizLineSeries>("THorizLineSeries", &TLineSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

THorizLineSeries::THorizLineSeries(TComponent* AOwner) : TLineSeries(AOwner) {
  // X carries the values and Y the ascending positions. With CalcVisiblePoints off,
  // GetHorizMargins computes the visible range before painting.
  SetHorizontal();
  CalcVisiblePoints = false;
  XValues().InitOrder(TChartListOrder::loNone);
  YValues().InitOrder(TChartListOrder::loAscending);
}

// ---- TPointSeries
// ---------------------------------------------------------------------------------------

const TClassInfo& TPointSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TPointSeries>("TPointSeries", &TCustomSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TPointSeries::TPointSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  // Symbols only, not clickable between points, and marks sit on the point with no arrow.
  InitType(false, false, true);
  InitClickableLine(false);
  Marks().InitArrowLength(0);
}

void TPointSeries::SetColorEachPoint(bool Value) {
  TCustomSeries::SetColorEachPoint(Value);
  // Resets the symbol colour to automatic so that each point's own colour shows.
  if (Value) Pointer().SetColor(clAutoColor);
}

void TPointSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TCustomLineSeries::ListSubStyles(Callback);
  ListNames(Callback, {"Colors", "Marks", "Hollow", "No Border", "Gradient", "Flat", "Triangle",
                       "Star", "Circle", "Down Triangle", "Cross", "Diamond", "Hexagon"});
}

void TPointSeries::ApplySubStyle(int Index) {
  // Indexes past the gradient choose the symbol.
  static constexpr TSeriesPointerStyle Shapes[] = {
      TSeriesPointerStyle::psTriangle, TSeriesPointerStyle::psStar,
      TSeriesPointerStyle::psCircle,   TSeriesPointerStyle::psDownTriangle,
      TSeriesPointerStyle::psCross,    TSeriesPointerStyle::psDiamond,
      TSeriesPointerStyle::psHexagon};
  // Example: index 9 picks Shapes[2], the circle, which also gets an 8 by 8 size.
  if (Index >= 7 && Index < 7 + int(std::size(Shapes))) {
    Pointer().SetStyle(Shapes[Index - 7]);
    if (Shapes[Index - 7] == TSeriesPointerStyle::psCircle) {
      Pointer().SetHorizSize(8);
      Pointer().SetVertSize(8);
    }
    return;
  }
  switch (Index) {
  case 1:
    SetColorEachPoint(true);
    break;
  case 2:
    Marks().SetVisible(true);
    break;
  case 3:
    Pointer().Brush().SetStyle(TBrushStyle::bsClear);
    break;
  case 4:
    Pointer().Pen().Hide();
    break;
  case 5:
    Pointer().Gradient()->SetVisible(true);
    break;
  case 6:
    Pointer().SetDraw3D(false);
    break;
  default:
    break;
  }
}

// ---- TAreaSeries
// -----------------------------------------------------------------------------------------

const TClassInfo& TAreaSeries::StaticClassInfo() {
  using S = TAreaSeries;
  // MultiArea is not stored, because it is only a view of Stacked.
  static const TClassInfo Info =
      TClassBuilder<S>("TAreaSeries", &TCustomSeries::StaticClassInfo())
          .Creatable()
          .Enumeration("MultiArea", &S::MultiArea, &S::SetMultiArea, MultiAreaInfo,
                       TMultiArea::maNone)
          .Stored([](const S&) { return false; })
          .Integer("StackGroup", &S::StackGroup, &S::SetStackGroup, 0)
          .Boolean("UseYOrigin", &S::UseYOrigin, &S::SetUseYOrigin, false)
          .Float("YOrigin", &S::YOrigin, &S::SetYOrigin, 0.0)
          .Build();
  return Info;
}

TAreaSeries::TAreaSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  InitType(true, true, false);
  AllowSinglePoint = false;
  DrawBetweenPoints = true;
}

TMultiArea TAreaSeries::MultiArea() const {
  // cssOverlap reads as maNone.
  switch (Stacked()) {
  case TCustomSeriesStack::cssStack:
    return TMultiArea::maStacked;
  case TCustomSeriesStack::cssStack100:
    return TMultiArea::maStacked100;
  default:
    return TMultiArea::maNone;
  }
}

void TAreaSeries::SetMultiArea(TMultiArea Value) {
  switch (Value) {
  case TMultiArea::maStacked:
    SetStacked(TCustomSeriesStack::cssStack);
    break;
  case TMultiArea::maStacked100:
    SetStacked(TCustomSeriesStack::cssStack100);
    break;
  default:
    SetStacked(TCustomSeriesStack::cssNone);
    break;
  }
}

bool TAreaSeries::SameStackAs(const TCustomSeries& Other) const {
  // The static_cast holds because the base check requires the same class info; areas stack only
  // within the same StackGroup.
  return TCustomSeries::SameStackAs(Other) &&
         static_cast<const TAreaSeries&>(Other).FStackGroup == FStackGroup;
}

bool TAreaSeries::UsesOrigin(double& Origin) const {
  // Always reports the origin value, but the result says whether it applies.
  Origin = FOrigin;
  return FUseOrigin;
}

// Stacked areas take the slot of the first earlier active member of the same stack. With no such
// member, the series keeps the slot it took.
void TAreaSeries::AssignZOrder() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  if (MultiArea() == TMultiArea::maNone) {
    TCustomSeries::AssignZOrder();
    return;
  }
  // Members of a stack share the slot of the first one drawn.
  const TAreaSeries* FirstMember = nullptr;
  for (const TChartSeries* S : Chart->SeriesList()) {
    if (S == this) break;
    const auto* Area = dynamic_cast<const TAreaSeries*>(S);
    if (Area && Area->Active() && SameStackAs(*Area)) {
      FirstMember = Area;
      break;
    }
  }
  if (TakeOwnSlot() && FirstMember) ShareSlot(FirstMember->IZOrder);
}

void TAreaSeries::DressForGallery(bool Enabled) {
  TCustomSeries::DressForGallery(Enabled);
  if (!Enabled) return;
  // Gallery previews fill the area with a gradient from the series colour to the chart's next
  // default colour.
  TKelGradient& Gradient = *AreaChartBrush().Gradient();
  Gradient.SetStartColor(SeriesColor());
  Gradient.SetEndColor(GetDefaultColor(ParentChart(), 1));
  Gradient.SetVisible(true);
}

void TAreaSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TCustomLineSeries::ListSubStyles(Callback);
  ListNames(Callback, {"Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack", "Stack 100%",
                       "Points", "Gradient"});
}

void TAreaSeries::ApplySubStyle(int Index) {
  // Index 1 is Stairs, matching the names listed after Normal.
  switch (Index) {
  case 1:
    SetStairs(true);
    break;
  case 2:
    Marks().SetVisible(true);
    break;
  case 3:
    SetColorEachPoint(true);
    break;
  case 4:
    SetAreaBrush(TBrushStyle::bsClear);
    break;
  case 5:
    AreaLinesPen().Hide();
    break;
  case 6:
    SetMultiArea(TMultiArea::maStacked);
    break;
  case 7:
    SetMultiArea(TMultiArea::maStacked100);
    break;
  case 8:
    Pointer().SetVisible(true);
    break;
  case 9:
    AreaChartBrush().Gradient()->SetVisible(true);
    break;
  default:
    break;
  }
}

const TClassInfo& THorizAreaSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<THorizAreaSeries>("THorizAreaSeries", &TAreaSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

THorizAreaSeries::THorizAreaSeries(TComponent* AOwner) : TAreaSeries(AOwner) {
  // X carries the values and Y the ascending positions.
  SetHorizontal();
  XValues().InitOrder(TChartListOrder::loNone);
  YValues().InitOrder(TChartListOrder::loAscending);
}

} // namespace plotiva
