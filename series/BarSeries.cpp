/*
 * Draws bar series, vertical TBarSeries and horizontal THorizBarSeries, through a shared
 * TCustomBarSeries that lays bars out along a position axis and extends them along a value axis.
 * Before painting, PreparePaint counts the same-class series on the chart (CountGroup), and
 * NotifyBeforeDrawValues sizes the bars (CalcBarSize). From those, CalcBarBounds turns each point
 * into a pixel rectangle, with stacked starts coming from PointOrigin. PaintValue then draws
 * shadow, emboss, the bar in its style in 2D or 3D, and tick lines; PaintMark places labels, and
 * Clicked hit-tests the same geometry. The MultiBar and SideMargins settings are kept equal across
 * all series of one class.
 */
#include "series/BarSeries.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/KelCanvas3D.h"
#include "canvas/Picture.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace plotiva {

// Property names for each enum's values, listed in the enum's order.
const TEnumInfo BarStyleInfo{QStringLiteral("TBarStyle"),
                             {"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse",
                              "bsArrow", "bsRectGradient", "bsCone", "bsBevel", "bsSlantCube",
                              "bsDiamond", "bsInvArrow", "bsInvCone", "bsCustom",
                              "bsRoundRectangle"}};
const TEnumInfo BarRoundInfo{QStringLiteral("TBarRound"), {"brNone", "brAtValue", "brBothEnds"}};
const TEnumInfo MarksLocationInfo{QStringLiteral("TMarksLocation"),
                                  {"mlStart", "mlCenter", "mlEnd"}};
const TEnumInfo MultiBarInfo{
    QStringLiteral("TMultiBar"),
    {"mbNone", "mbSide", "mbStacked", "mbStacked100", "mbSideAll", "mbSelfStack"}};

namespace {

// Bevelled bars: lit edges this much brighter, shaded ones this much darker.
constexpr int BevelLight = 128;
constexpr int BevelDark = 64;
// Arrow bars: the shaft is half the bar wide, the head half the bar long.
constexpr double ArrowShaftPercent = 50;

// Styles drawn as a triangle or trapezoid from a base to an apex; HitStyle tests them as a
// triangle.
bool IsTriangleStyle(TBarStyle S) {
  return S == TBarStyle::bsPyramid || S == TBarStyle::bsInvPyramid || S == TBarStyle::bsCone ||
         S == TBarStyle::bsInvCone;
}

// These styles swap origin and value end before drawing, which puts the apex or narrow end at the
// origin.
bool IsInvertedStyle(TBarStyle S) {
  return S == TBarStyle::bsInvPyramid || S == TBarStyle::bsInvCone || S == TBarStyle::bsInvArrow;
}

bool IsArrowStyle(TBarStyle S) {
  return S == TBarStyle::bsArrow || S == TBarStyle::bsInvArrow;
}

// Styles whose shadow is the smooth rectangle shadow.
bool HasRectangleShadow(TBarStyle S) {
  return S == TBarStyle::bsRectangle || S == TBarStyle::bsRectGradient || S == TBarStyle::bsBevel ||
         S == TBarStyle::bsRoundRectangle;
}

// The outline of R (covering the pixels Rectangle(R) covers) with the corners of
// one end rounded like RoundRect's with ellipses of Round pixels: the end at the
// low coordinate along the bar (top, or left when not Vertical) when Low.
TPointArray RoundedAtOneEnd(const TRect& R, int Round, bool Vertical, bool Low) {
  // Eight segments per quarter circle, so each corner contributes Steps+1 points.
  constexpr int Steps = 8; // per quarter of a corner
  // Rectangle(R) covers up to Right-1 and Bottom-1, so those pixels are the outline's far edges;
  // min and max accept R in either orientation.
  const int X0 = std::min(R.Left, R.Right), X1 = std::max(R.Left, R.Right) - 1;
  const int Y0 = std::min(R.Top, R.Bottom), Y1 = std::max(R.Top, R.Bottom) - 1;
  // Across and along the bar.
  const int A0 = Vertical ? X0 : Y0, A1 = Vertical ? X1 : Y1;
  const int L0 = Vertical ? Y0 : X0, L1 = Vertical ? Y1 : X1;
  // Radii are half of Round, capped at half the bar's extent so the two corners never overlap:
  // Round 16 on a bar 10 pixels wide gives RA = min(8, 4.5) = 4.5.
  const double RA = std::min(std::abs(Round) * 0.5, (A1 - A0) * 0.5);
  const double RL = std::min(std::abs(Round) * 0.5, (L1 - L0) * 0.5);
  TPointArray P;
  // Built with the round end at L0, then mirrored along the bar when it is at L1.
  const auto Add = [&](double A, double L) {
    // Mirroring maps L to L0+L1-L, which moves a curve built at L0 to L1 when Low is false.
    const int Along = Low ? KelRound(L) : L0 + L1 - KelRound(L);
    const int Across = KelRound(A);
    P.push_back(Vertical ? TPoint{Across, Along} : TPoint{Along, Across});
  };
  // The polygon starts and ends at the square corners of the far end, and its sides run straight
  // to the rounded end.
  Add(A0, L1);
  for (int k = 0; k <= Steps; ++k) { // from the side up to the end: 180 down to 90 degrees
    // k=0 gives T=pi and the point (A0, L0+RL) where the side meets the curve; k=Steps gives
    // T=pi/2 and the point (A0+RA, L0) on the end.
    const double T = std::numbers::pi * (1.0 - 0.5 * k / Steps);
    Add(A0 + RA + RA * std::cos(T), L0 + RL - RL * std::sin(T));
  }
  for (int k = 0; k <= Steps; ++k) { // 90 down to 0 degrees
    const double T = std::numbers::pi * (0.5 - 0.5 * k / Steps);
    // The second corner runs from (A1-RA, L0) at k=0 to (A1, L0+RL) at k=Steps.
    Add(A1 - RA + RA * std::cos(T), L0 + RL - RL * std::sin(T));
  }
  Add(A1, L1);
  return P;
}

// Orders the corners so Left<=Right and Top<=Bottom, since bar rectangles come out reversed when a
// bar grows down or left.
TRect Normalized(const TRect& R) {
  return MakeRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                  std::max(R.Top, R.Bottom));
}

// Sets a global drawing setting for a scope and puts the old value back.
class TCylinderSidesScope {
public:
  // Solids drawn inside the scope use at least 3 sides. Copying is deleted so the old value is
  // restored exactly once.
  explicit TCylinderSidesScope(int Sides) : FOld(CylinderSides) {
    CylinderSides = std::max(3, Sides);
  }
  TCylinderSidesScope(const TCylinderSidesScope&) = delete;
  TCylinderSidesScope& operator=(const TCylinderSidesScope&) = delete;
  ~TCylinderSidesScope() { CylinderSides = FOld; }

private:
  int FOld;
};

} // namespace

// Returns how far Value lies along its range, from 0 to 1. Without the origin it is measured over
// Min..Max, so 5 in 0..10 gives 0.5. With it, the ratio runs from Origin toward Max or toward Min,
// so -2 with Origin 0 and Min -8 gives 0.25. An empty range gives 1, a NaN or infinite ratio also
// gives 1, and every other ratio is clamped.
double RelativeGradientRatio(double Value, double Origin, double Min, double Max, bool UseOrigin) {
  double Ratio;
  if (!UseOrigin) {
    const double Range = Max - Min;
    Ratio = Range == 0 ? 1 : 1 - (Max - Value) / Range;
  } else if (Value >= Origin) {
    Ratio = Max - Origin == 0 ? 1 : (Value - Origin) / (Max - Origin);
  } else {
    Ratio = Origin - Min == 0 ? 1 : (Origin - Value) / (Origin - Min);
  }
  return std::isfinite(Ratio) ? std::clamp(Ratio, 0.0, 1.0) : 1.0;
}

// ---- TCustomBarSeries: properties -----------------------------------------------------------

const TClassInfo& TCustomBarSeries::StaticClassInfo() {
  using B = TCustomBarSeries;
  // Built once, on the first call; BarBrush and BarPen report Stored as false in every case.
  static const TClassInfo Info =
      TClassBuilder<B>("TCustomBarSeries", &TChartSeries::StaticClassInfo())
          .Boolean("AutoBarSize", &B::AutoBarSize, &B::SetAutoBarSize, false)
          .Boolean("AutoMarkPosition", &B::AutoMarkPosition, &B::SetAutoMarkPosition, true)
          .Object<TChartBrush>(
              "BarBrush", [](B& Self) { return &Self.BarBrush(); }, &B::SetBarBrush)
          .Stored([](const B&) { return false; })
          .Object<TChartPen>(
              "BarPen", [](B& Self) { return &Self.BarPen(); }, &B::SetBarPen)
          .Stored([](const B&) { return false; })
          .Enumeration("BarRound", &B::BarRound, &B::SetBarRound, BarRoundInfo,
                       TBarRound::brAtValue)
          .Enumeration("BarStyle", &B::BarStyle, &B::SetBarStyle, BarStyleInfo,
                       TBarStyle::bsRectangle)
          .Integer("BarWidthPercent", &B::BarWidthPercent, &B::SetBarWidthPercent, 70)
          .Integer("BevelSize", &B::BevelSize, &B::SetBevelSize, 1)
          .Integer("CustomBarWidth", &B::CustomBarWidth, &B::SetCustomBarWidth, 0)
          .Boolean("Dark3D", &B::Dark3D, &B::SetDark3D, true)
          .Integer("DarkPen", &B::DarkPen, &B::SetDarkPen, 0)
          .Integer("DepthPercent", &B::DepthPercent, &B::SetDepthPercent, 100)
          .Object<TKelEmboss>(
              "Emboss", [](B& Self) { return &Self.Emboss(); }, &B::SetEmboss)
          .Object<TKelGradient>(
              "Gradient", [](B& Self) { return &Self.Gradient(); }, &B::SetGradient)
          .Boolean("GradientRelative", &B::GradientRelative, &B::SetGradientRelative, false)
          .Enumeration("MarksLocation", &B::MarksLocation, &B::SetMarksLocation, MarksLocationInfo,
                       TMarksLocation::mlEnd)
          .Boolean("MarksOnBar", &B::MarksOnBar, &B::SetMarksOnBar, false)
          .Enumeration("MultiBar", &B::MultiBar, &B::SetMultiBar, MultiBarInfo, TMultiBar::mbSide)
          .Integer("OffsetPercent", &B::OffsetPercent, &B::SetOffsetPercent, 0)
          .Integer("RoundSize", &B::RoundSize, &B::SetRoundSize, 16)
          .Object<TKelShadow>(
              "Shadow", [](B& Self) { return &Self.Shadow(); }, &B::SetShadow)
          .Boolean("SideMargins", &B::SideMargins, &B::SetSideMargins, true)
          .Integer("Sides", &B::Sides, &B::SetSides, 32)
          .Integer("StackGroup", &B::StackGroup, &B::SetStackGroup, 0)
          .Object<TChartHiddenPen>(
              "TickLines", [](B& Self) { return &Self.TickLines(); }, &B::SetTickLines)
          .Integer("Transparency", &B::Transparency, &B::SetTransparency, 0)
          .Boolean("UseYOrigin", &B::UseYOrigin, &B::SetUseYOrigin, true)
          .Float("YOrigin", &B::YOrigin, &B::SetYOrigin)
          .Build();
  return Info;
}

// Each owned effect object repaints the series when it changes.
TCustomBarSeries::TCustomBarSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FEmboss(std::make_unique<TKelEmboss>([this](TPersistent&) { Repaint(); })),
      FGradient(std::make_unique<TKelGradient>([this](TPersistent&) { Repaint(); })),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { Repaint(); })),
      FTickLines(std::make_unique<TChartHiddenPen>([this](TGraphicsObject&) { Repaint(); })) {
  Marks().InitArrowLength(20);
  Marks().InitialVisible(true);
  FShadow->SetDefaults(false, RRGGBB(0x808080), 0);
  FEmboss->SetDefaults(false, RRGGBB(0x808080), 0);
  // The list that holds the bar lengths is named "Bar"; THorizBarSeries moves that name to its X
  // list.
  MandatoryValueList().SetName(QStringLiteral("Bar"));
}

TCustomBarSeries::~TCustomBarSeries() = default;

// The mode is copied to every series of exactly this class on the chart, because CountGroup reads
// the group's mode from the series being laid out. ClassInfo is compared by identity, so
// subclasses are left out. Self-stacking turns CalcVisiblePoints off on each of them.
void TCustomBarSeries::SetMultiBar(TMultiBar Value) {
  if (FMultiBar == Value) return;
  const auto Apply = [Value](TCustomBarSeries& S) {
    S.FMultiBar = Value;
    S.CalcVisiblePoints = Value != TMultiBar::mbSelfStack;
  };
  Apply(*this);
  if (TCustomAxisPanel* Chart = ParentChart())
    for (TChartSeries* S : Chart->SeriesList())
      if (&S->ClassInfo() == &ClassInfo()) Apply(static_cast<TCustomBarSeries&>(*S));
  Repaint();
}

// Shared by all series of exactly this class, like MultiBar.
void TCustomBarSeries::SetSideMargins(bool Value) {
  if (FSideMargins == Value) return;
  FSideMargins = Value;
  if (TCustomAxisPanel* Chart = ParentChart())
    for (TChartSeries* S : Chart->SeriesList())
      if (&S->ClassInfo() == &ClassInfo()) static_cast<TCustomBarSeries*>(S)->FSideMargins = Value;
  Repaint();
}

void TCustomBarSeries::AddedToChart() {
  TChartSeries::AddedToChart();
  // A series joining a chart takes the arrangement of the first series of its class.
  for (TChartSeries* S : ParentChart()->SeriesList())
    if (S != this && &S->ClassInfo() == &ClassInfo()) {
      const auto& First = static_cast<const TCustomBarSeries&>(*S);
      FMultiBar = First.FMultiBar;
      FSideMargins = First.FSideMargins;
      // Self-stacked series skip the visible-point calculation, as in SetMultiBar.
      CalcVisiblePoints = FMultiBar != TMultiBar::mbSelfStack;
      return;
    }
}

// ---- axes -----------------------------------------------------------------------------------

const TChartAxis* TCustomBarSeries::PositionAxis() const {
  // Vertical bars (YMandatory) take positions from the horizontal axis and values from the
  // vertical one; horizontal bars swap the two.
  return YMandatory ? GetHorizAxis() : GetVertAxis();
}

const TChartAxis* TCustomBarSeries::ValueAxis() const {
  return YMandatory ? GetVertAxis() : GetHorizAxis();
}

int TCustomBarSeries::ValuePixel(double Value) const {
  return YMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value);
}

int TCustomBarSeries::PositionPixel(double Value) const {
  return YMandatory ? CalcXPosValue(Value) : CalcYPosValue(Value);
}

// The base that OriginPixel uses when UseYOrigin is off: IEndPos of an upright vertical axis or
// IStartPos of an upright horizontal one, swapped when the axis is inverted. Without a value axis
// it is 0.
int TCustomBarSeries::ValueAxisStartPixel() const {
  const TChartAxis* Axis = ValueAxis();
  if (!Axis) return 0;
  if (YMandatory) return Axis->Inverted() ? Axis->IStartPos : Axis->IEndPos;
  return Axis->Inverted() ? Axis->IEndPos : Axis->IStartPos;
}

// True when a larger position value lands on a larger pixel. That holds for an upright horizontal
// position axis, and for an inverted vertical one, because screen Y grows downward.
bool TCustomBarSeries::PositionsGrowWithPixels() const {
  const TChartAxis* Axis = PositionAxis();
  const bool Inverted = Axis && Axis->Inverted();
  return YMandatory ? !Inverted : Inverted;
}

// ---- group and width --------------------------------------------------------------------------

bool TCustomBarSeries::SameGroupClass(const TChartSeries& Other) const {
  return &Other.ClassInfo() == &ClassInfo();
}

// Walks the chart's series in list order to find this series' slot. INumBars counts the bars that
// share one position, IOrderPos is this series' 1-based place among them, and IPreviousCount sums
// the points of earlier same-class series, used by mbSideAll. IMaxBarPoints is the most points of
// any active series with this orientation. For example, with three side-by-side series and this
// one second, INumBars is 3 and IOrderPos is 2.
void TCustomBarSeries::CountGroup() {
  IOrderPos = 1;
  IPreviousCount = 0;
  INumBars = 0;
  IMaxBarPoints = -1;
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  bool Before = true;
  std::vector<int> Groups; // distinct stack groups in order of appearance
  for (const TChartSeries* S : Chart->SeriesList()) {
    // Before flips at this series even when it is inactive, so later series never count toward its
    // place.
    if (S == this) Before = false;
    if (!S->Active()) continue;
    if (!SameGroupClass(*S)) {
      if (S->YMandatory == YMandatory) IMaxBarPoints = std::max(IMaxBarPoints, S->Count());
      continue;
    }
    const auto& Bar = static_cast<const TCustomBarSeries&>(*S);
    // With side margins a series reserves one extra slot, so 10 points size the axis for 11.
    const int Points = S->Count() > 0 && FSideMargins ? S->Count() + 1 : S->Count();
    IMaxBarPoints = std::max(IMaxBarPoints, Points);
    switch (FMultiBar) {
    case TMultiBar::mbNone:
      // mbNone overlays all bars in one slot.
      INumBars = 1;
      break;
    case TMultiBar::mbStacked:
    case TMultiBar::mbStacked100:
      // Stacked modes give one bar per distinct StackGroup, not one per series.
      if (std::find(Groups.begin(), Groups.end(), Bar.FStackGroup) == Groups.end()) {
        Groups.push_back(Bar.FStackGroup);
        ++INumBars;
      }
      break;
    default:
      ++INumBars;
      if (Before) ++IOrderPos;
    }
    if (Before) IPreviousCount += S->Count();
  }
  if (IsStacked()) {
    const auto Own = std::find(Groups.begin(), Groups.end(), FStackGroup);
    // A stacked series takes the place of its own stack group; if no active member of its group
    // was seen, the place falls back to 1.
    IOrderPos = Own == Groups.end() ? 1 : int(Own - Groups.begin()) + 1;
  }
  // Paging fixes the slot count at the page size. Otherwise self-stacking uses one slot per series
  // (INumBars), because each series stacks into a single bar.
  const int PageSize = Chart->MaxPointsPerPage();
  if (FMultiBar == TMultiBar::mbSelfStack)
    IMaxBarPoints = PageSize > 0 ? PageSize : INumBars;
  else if (PageSize > 0)
    IMaxBarPoints = PageSize;
  // With paging the side-margin slot is added here, because the page size replaced the per-series
  // counts.
  if (PageSize > 0 && FSideMargins && IMaxBarPoints > 0) ++IMaxBarPoints;
}

// A non-zero FCustomBarSize wins outright. Otherwise the axis length is split into IMaxBarPoints
// slots, or with AutoBarSize into one slot per unit of the axis range plus two, and
// BarWidthPercent of a slot is shared among INumBars. For example, 600 pixels, 10 slots, 70% and 2
// bars give 21, which is bumped to 22.
void TCustomBarSeries::CalcBarSize() {
  if (FCustomBarSize != 0) {
    IBarSize = FCustomBarSize;
    return;
  }
  IBarSize = 0;
  const TChartAxis* Axis = PositionAxis();
  if (IMaxBarPoints <= 0 || !Axis) return;
  const int Size = Axis->IAxisSize;
  const int Slot = FAutoBarSize ? KelRound(Size / (Axis->IMaximum + 2 - Axis->IMinimum))
                                : KelDiv(Size, IMaxBarPoints);
  if (FMultiBar == TMultiBar::mbSelfStack)
    IBarSize = KelRound(FBarWidthPercent * 0.01 * Slot * 0.8);
  else if (INumBars > 0)
    IBarSize = KelRound(FBarWidthPercent * 0.01 * Slot / INumBars);
  // Sizes are kept even so the half-width used for centring divides exactly.
  if (IBarSize > 0 && IBarSize % 2 == 1) ++IBarSize;
}

// Clearing ISelfOrigins makes SelfStackOrigins rebuild from the current values on this paint.
void TCustomBarSeries::PreparePaint() {
  CountGroup();
  ISelfOrigins.clear();
}

void TCustomBarSeries::NotifyBeforeDrawValues() {
  // The bar size must be known before the base class draws values, because every bar rectangle
  // depends on it.
  CalcBarSize();
  TChartSeries::NotifyBeforeDrawValues();
}

// The room one position's bars need beyond each axis end: IBarSize times INumBars in grouped
// modes, or one bar for mbSideAll and mbSelfStack, halved without side margins. For example, 3
// bars of 22 pixels need 66, or 33 without margins.
int TCustomBarSeries::BarMargin() const {
  int M = IBarSize;
  if (FMultiBar != TMultiBar::mbSideAll && FMultiBar != TMultiBar::mbSelfStack) M *= INumBars;
  return FSideMargins ? M : KelDiv(M, 2);
}

// OffsetPercent shifts bars by a share of their width: 50 on a 22-pixel bar moves it 11 pixels.
int TCustomBarSeries::ApplyBarOffset(int Position) const {
  return Position + KelRound(FOffsetPercent * double(IBarSize) * 0.01);
}

// The bar's leading edge along the position axis. mbSideAll places bars on consecutive indices
// after all earlier series' points, and mbSelfStack puts the whole series at its series index.
// Side-by-side modes start the group half of INumBars bars before the point and step IBarSize per
// place, so with 3 bars of 20 pixels the places start at -30, -10 and +10.
int TCustomBarSeries::BarStartPixel(int ValueIndex) const {
  const int Half = KelDiv(IBarSize, 2);
  int P = 0;
  switch (FMultiBar) {
  case TMultiBar::mbSideAll:
    P = PositionPixel(ValueIndex + IPreviousCount) - Half;
    break;
  case TMultiBar::mbSelfStack:
    P = PositionPixel(SeriesIndex()) - Half;
    break;
  case TMultiBar::mbNone:
    P = PositionPixel(NotMandatoryValueList().Value(ValueIndex)) - Half;
    break;
  default:
    P = PositionPixel(NotMandatoryValueList().Value(ValueIndex)) +
        KelRound((IOrderPos - INumBars * 0.5 - 1) * IBarSize);
  }
  return ApplyBarOffset(P);
}

// ---- stacking -----------------------------------------------------------------------------------

const std::vector<double>& TCustomBarSeries::SelfStackOrigins() const {
  // Cached running sums for self-stacking: each point starts where the earlier points on its side
  // of the origin ended, so values 3, -2, 4 around origin 0 start at 0, 0 and 3. The cache stands
  // while its size matches Count, and PreparePaint clears it.
  const TChartValueList& V = MandatoryValueList();
  if (int(ISelfOrigins.size()) == Count()) return ISelfOrigins;
  ISelfOrigins.assign(size_t(Count()), 0.0);
  double Above = 0, Below = 0;
  for (int i = 0; i < Count(); ++i) {
    const double Value = V.Value(i);
    double& Sum = Value >= FOrigin ? Above : Below;
    ISelfOrigins[size_t(i)] = Sum;
    Sum += Value;
  }
  return ISelfOrigins;
}

// For stacked modes, the sum of same-signed values at this index from earlier active series of
// this class and stack group. With SumAll it is the sum of absolute values over the whole group,
// later series included, which mbStacked100 uses as its 100%. Series with too few points are
// skipped, and zero values add nothing. For example, earlier values 5, -3 and 2 give a positive
// point the origin 7 and a negative one -3.
double TCustomBarSeries::PointOrigin(int ValueIndex, bool SumAll) const {
  if (FMultiBar == TMultiBar::mbSelfStack) return SelfStackOrigins()[size_t(ValueIndex)];
  if (!IsStacked()) return FOrigin;
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return SumAll ? std::fabs(GetOriginValue(ValueIndex)) : 0;
  const bool Positive = GetOriginValue(ValueIndex) >= 0;
  double Sum = 0;
  for (const TChartSeries* S : Chart->SeriesList()) {
    // Without SumAll the walk stops at this series, so only series listed before it lie
    // underneath.
    if (S == this && !SumAll) break;
    if (!S->Active() || !SameGroupClass(*S) || S->Count() <= ValueIndex) continue;
    if (static_cast<const TCustomBarSeries*>(S)->FStackGroup != FStackGroup) continue;
    const double V = S->GetOriginValue(ValueIndex);
    if (SumAll)
      Sum += std::fabs(V);
    else if (Positive ? V > 0 : V < 0)
      Sum += V;
  }
  return Sum;
}

// mbStacked100 scales to a percent of the group total: origin 30 and value 20 in a total of 200
// end at 25. A zero total maps to 0 instead of dividing.
double TCustomBarSeries::StackedEnd(int ValueIndex) const {
  const double V = MandatoryValueList().Value(ValueIndex);
  switch (FMultiBar) {
  case TMultiBar::mbStacked:
  case TMultiBar::mbSelfStack:
    return PointOrigin(ValueIndex, false) + V;
  case TMultiBar::mbStacked100: {
    const double Total = PointOrigin(ValueIndex, true);
    return Total == 0 ? 0 : (PointOrigin(ValueIndex, false) + V) * 100 / Total;
  }
  default:
    return V;
  }
}

// The start uses the same scaling as StackedEnd, so origin 30 in a total of 200 starts at 15.
double TCustomBarSeries::StackedStart(int ValueIndex) const {
  switch (FMultiBar) {
  case TMultiBar::mbStacked:
  case TMultiBar::mbSelfStack:
    return PointOrigin(ValueIndex, false);
  case TMultiBar::mbStacked100: {
    const double Total = PointOrigin(ValueIndex, true);
    return Total == 0 ? 0 : PointOrigin(ValueIndex, false) * 100 / Total;
  }
  default:
    return FOrigin;
  }
}

int TCustomBarSeries::ValueEndPixel(int ValueIndex) const {
  return ValuePixel(StackedEnd(ValueIndex));
}

// With UseYOrigin off and no stacking, bars start at the value axis' base end instead of at a
// value.
int TCustomBarSeries::OriginPixel(int ValueIndex) const {
  if (IsStacked() || FMultiBar == TMultiBar::mbSelfStack || FUseOrigin)
    return ValuePixel(StackedStart(ValueIndex));
  return ValueAxisStartPixel();
}

// For vertical bars X is the bar's leading edge and Y its value end; horizontal bars swap the two.
int TCustomBarSeries::CalcXPos(int ValueIndex) const {
  return YMandatory ? BarStartPixel(ValueIndex) : ValueEndPixel(ValueIndex);
}

int TCustomBarSeries::CalcYPos(int ValueIndex) const {
  return YMandatory ? ValueEndPixel(ValueIndex) : BarStartPixel(ValueIndex);
}

// ---- extremes -------------------------------------------------------------------------------

double TCustomBarSeries::ValueExtreme(bool Max) const {
  // The value range the bars need. For mbStacked100 it is 0 to 100 (or 0 to 0 when the values
  // total negative), lowered to the most negative stacked percent. Otherwise it is the raw min or
  // max widened by each stacked end. With UseYOrigin it always includes the origin.
  const TChartValueList& V = MandatoryValueList();
  double Result = 0;
  if (FMultiBar == TMultiBar::mbStacked100) {
    Result = Max ? (V.Total() < 0 ? 0 : 100) : 0;
    if (!Max)
      for (int i = 0; i < Count(); ++i)
        if (PointOrigin(i, true) != 0) Result = std::min(Result, StackedEnd(i));
  } else {
    Result = Max ? V.MaxValue() : V.MinValue();
    if (IsStacked() || FMultiBar == TMultiBar::mbSelfStack)
      for (int i = 0; i < Count(); ++i)
        Result = Max ? std::max(Result, StackedEnd(i)) : std::min(Result, StackedEnd(i));
  }
  if (FUseOrigin) Result = Max ? std::max(Result, FOrigin) : std::min(Result, FOrigin);
  return Result;
}

double TCustomBarSeries::MaxXValue() const {
  if (!YMandatory) return ValueExtreme(true);
  // mbSideAll places points after those of earlier series, so 5 points after 8 earlier ones end at
  // 12.
  if (FMultiBar == TMultiBar::mbSideAll) return Count() + IPreviousCount - 1;
  // A self-stacked series occupies the single position of its series index.
  if (FMultiBar == TMultiBar::mbSelfStack) return SeriesIndex();
  return TChartSeries::MaxXValue();
}

double TCustomBarSeries::MinXValue() const {
  if (!YMandatory) return ValueExtreme(false);
  if (FMultiBar == TMultiBar::mbSelfStack) return SeriesIndex();
  return TChartSeries::MinXValue();
}

double TCustomBarSeries::MaxYValue() const {
  if (YMandatory) return ValueExtreme(true);
  if (FMultiBar == TMultiBar::mbSideAll) return Count() + IPreviousCount - 1;
  if (FMultiBar == TMultiBar::mbSelfStack) return SeriesIndex();
  return TChartSeries::MaxYValue();
}

double TCustomBarSeries::MinYValue() const {
  if (YMandatory) return ValueExtreme(false);
  if (FMultiBar == TMultiBar::mbSelfStack) return SeriesIndex();
  return TChartSeries::MinYValue();
}

// ---- margins -----------------------------------------------------------------------------------

int TCustomBarSeries::MarkRoom() const {
  // The pixels a mark needs beyond the bar end: one text line plus the callout length, the pen
  // width on both sides, and one pixel. Without a chart, visible marks or points it is 0.
  // Assigning the marks font changes the chart canvas' font.
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Marks().Visible() || Count() == 0) return 0;
  TCanvas3D& C = Chart->Canvas();
  C.AssignFont(Marks().Font());
  int Room = C.TextHeight(QStringLiteral("W")) + Marks().Callout().Length();
  if (Marks().Pen().Visible()) Room += 2 * Marks().Pen().Width();
  return Room + 1;
}

int TCustomBarSeries::CalcMarkLength(int ValueIndex) const {
  (void)ValueIndex;
  return MarkRoom();
}

void TCustomBarSeries::GetHorizMargins(int& Left, int& Right) {
  Left = Right = 0;
  if (YMandatory) {
    // Sizes the bars first, because BarMargin depends on IBarSize.
    CalcBarSize();
    Left = Right = BarMargin();
    return;
  }
  // Horizontal bars need mark room at the value ends. The left side gets it only when values go
  // below the origin, and the right side unless all values stay at or below it.
  const int Room = MarkRoom();
  const TChartValueList& V = MandatoryValueList();
  if (FUseOrigin && V.MinValue() < FOrigin) Left = Room;
  if (!(FUseOrigin && V.MaxValue() <= FOrigin)) Right = Room;
}

// The same split as GetHorizMargins: vertical bars get mark room at the top, and at the bottom
// only when values go below the origin.
void TCustomBarSeries::GetVertMargins(int& Top, int& Bottom) {
  Top = Bottom = 0;
  if (!YMandatory) {
    CalcBarSize();
    Top = Bottom = BarMargin();
    return;
  }
  const int Room = MarkRoom();
  const TChartValueList& V = MandatoryValueList();
  if (FUseOrigin && V.MinValue() < FOrigin) Bottom = Room;
  if (!(FUseOrigin && V.MaxValue() <= FOrigin)) Top = Room;
}

// ---- depth and order ---------------------------------------------------------------------------

void TCustomBarSeries::AssignZOrder() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  const int OldMax = Chart->MaxZOrder();
  TChartSeries::AssignZOrder();
  const bool Shares = FMultiBar != TMultiBar::mbNone && FMultiBar != TMultiBar::mbSideAll &&
                      FMultiBar != TMultiBar::mbSelfStack;
  if (!Shares || ZOrder() != IZOrder || Chart->MaxZOrder() != OldMax + 1) return;
  // The group shares the slot of its first active member.
  for (const TChartSeries* S : Chart->SeriesList()) {
    if (S == this) return;
    if (S->Active() && SameGroupClass(*S)) {
      Chart->SetMaxZOrder(OldMax);
      IZOrder = S->ZOrder();
      return;
    }
  }
}

void TCustomBarSeries::CalcDepthPositions() {
  TChartSeries::CalcDepthPositions();
  // DepthPercent shrinks the depth slot equally at front and back: at 60% of 100 units, 20 come
  // off each end.
  const int D = KelRound((100 - FDepthPercent) * double(EndZ - StartZ) * 0.005);
  StartZ += D;
  EndZ -= D;
  MiddleZ = KelDiv(StartZ + EndZ, 2);
}

// mbSideAll and mbSelfStack lay bars in sequence along the position axis. Their depth order flips
// on an inverted position axis, and flips again in 3D at rotations between 0 and 90 or between 180
// and 270 degrees.
bool TCustomBarSeries::DepthDrawsForward() const {
  const bool Base = TChartSeries::DepthDrawsForward();
  if (FMultiBar != TMultiBar::mbSideAll && FMultiBar != TMultiBar::mbSelfStack) return Base;
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return Base;
  bool Forward = Base;
  if (const TChartAxis* Axis = PositionAxis(); Axis && Axis->Inverted()) Forward = !Forward;
  const int R = Chart->View3DOptions().Rotation();
  if (Chart->View3D() && ((R > 0 && R < 90) || (R > 180 && R < 270))) Forward = !Forward;
  return Forward;
}

// Self-stacked bars above the origin draw forward and those below draw backward; an inverted value
// axis reverses both.
bool TCustomBarSeries::DrawSeriesForward(int ValueIndex) const {
  const TChartAxis* Axis = ValueAxis();
  const bool Inverted = Axis && Axis->Inverted();
  if (FMultiBar == TMultiBar::mbSelfStack) {
    const bool Above = MandatoryValueList().Value(ValueIndex) >= FOrigin;
    return Inverted ? !Above : Above;
  }
  if (IsStacked()) {
    // At one point the stack below the origin draws from the last series back.
    const bool Above = GetOriginValue(ValueIndex) >= 0;
    return Inverted ? !Above : Above;
  }
  return TChartSeries::DrawSeriesForward(ValueIndex);
}

void TCustomBarSeries::DrawOrder(int First, int Last, std::vector<int>& Order) {
  Order.clear();
  // The order stays empty for every mode except mbSelfStack, and for an empty range.
  if (FMultiBar != TMultiBar::mbSelfStack || First < 0) return;
  // Points below the origin first, each side from the farthest bar to the nearest.
  const TChartValueList& V = MandatoryValueList();
  const TChartAxis* Axis = ValueAxis();
  const bool Inverted = Axis && Axis->Inverted();
  std::vector<int> Below, Above;
  for (int i = First; i <= Last; ++i)
    (V.Value(i) < FOrigin ? Below : Above).push_back(i);
  // Reversed so the points below draw from the last one back: values 2, -1, 3, -4 give the order
  // 3, 1, 0, 2.
  std::reverse(Below.begin(), Below.end());
  // On an inverted axis the points above go first, and the reversed points below go last.
  if (Inverted) std::swap(Below, Above);
  Order = Below;
  Order.insert(Order.end(), Above.begin(), Above.end());
}

// ---- visible range
// -------------------------------------------------------------------------------

void TCustomBarSeries::CalcFirstLastVisibleIndex() {
  // Self-stacked series and series without a chart count all points as visible.
  const TCustomAxisPanel* Chart = ParentChart();
  if (FMultiBar == TMultiBar::mbSelfStack || !Chart) {
    FFirstVisibleIndex = Count() > 0 ? 0 : -1;
    FLastVisibleIndex = Count() - 1;
    return;
  }
  const int PageSize = Chart->MaxPointsPerPage();
  if (PageSize == 1) {
    const int i = Chart->Pages().FirstValueIndex();
    // With one point per page only the page's first index is visible, and an index past the end
    // leaves -1 for both.
    FFirstVisibleIndex = FLastVisibleIndex = i < Count() ? i : -1;
    return;
  }
  TChartSeries::CalcFirstLastVisibleIndex();
  // Without paging the base range is widened to neighbours whose bars still touch the chart
  // rectangle, because a bar reaches beyond its position value.
  if (FFirstVisibleIndex < 0 || PageSize > 0 || !GetHorizAxis() || !GetVertAxis()) return;
  const TRect& R = Chart->ChartRect;
  const auto Touches = [&](int i) {
    const TRect B = Normalized(CalcBarBounds(i));
    return B.Right >= R.Left && B.Left <= R.Right && B.Bottom >= R.Top && B.Top <= R.Bottom;
  };
  const TChartValueList& Positions = NotMandatoryValueList();
  const int n = Count() - 1;
  while (FLastVisibleIndex < n && Touches(FLastVisibleIndex + 1))
    ++FLastVisibleIndex;
  // Points at an equal position share the same slot, so they are taken in together.
  while (FLastVisibleIndex < n &&
         Positions.Value(FLastVisibleIndex + 1) == Positions.Value(FLastVisibleIndex))
    ++FLastVisibleIndex;
  while (FFirstVisibleIndex > 0 && Touches(FFirstVisibleIndex - 1))
    --FFirstVisibleIndex;
  while (FFirstVisibleIndex > 0 &&
         Positions.Value(FFirstVisibleIndex - 1) == Positions.Value(FFirstVisibleIndex))
    --FFirstVisibleIndex;
}

// ---- bar rectangle
// ---------------------------------------------------------------------------------

TRect TCustomBarSeries::BarRect(int PosStart, int PosEnd, int ValueEnd, int Origin) const {
  // Vertical bars put the position span on X and the value span on Y; horizontal bars do the
  // reverse.
  return YMandatory ? MakeRect(PosStart, ValueEnd, PosEnd, Origin)
                    : MakeRect(ValueEnd, PosStart, Origin, PosEnd);
}

// The bar's pixel rectangle, IBarSize plus one pixel along the position axis. The rectangle keeps
// the value end in Top or Left and the origin in Bottom or Right, and CentreLine relies on that.
TRect TCustomBarSeries::CalcBarBounds(int ValueIndex) const {
  const int Start = BarStartPixel(ValueIndex);
  int End = Start + IBarSize + 1;
  const bool Touching = FBarWidthPercent == 100 && FCustomBarSize == 0 &&
                        FMultiBar != TMultiBar::mbSelfStack && FMultiBar != TMultiBar::mbSide;
  // With BarWidthPercent 100, no custom size, and a mode other than mbSide or mbSelfStack, each
  // bar runs to the start of its neighbour so rounding leaves no gaps. With a pen 2 wide the end
  // is pulled back by 1 pixel.
  if (Touching) {
    const int PenWidth = Pen().Visible() ? std::max(1, Pen().Width()) : 0;
    if (PositionsGrowWithPixels())
      End = ValueIndex < Count() - 1 ? BarStartPixel(ValueIndex + 1) + 1 - KelDiv(PenWidth, 2)
                                     : Start + IBarSize + 1 - KelDiv(PenWidth, 2);
    else
      End = ValueIndex > 0 ? BarStartPixel(ValueIndex - 1) : Start + PenWidth + IBarSize;
  }
  int ValueEnd = ValueEndPixel(ValueIndex), Origin = OriginPixel(ValueIndex);
  if (!Pen().Visible()) {
    // Without outline the fill reaches the pixels the pen would cover.
    ++End;
    // Whichever of value end and origin has the larger pixel gets the extra pixel.
    ++(ValueEnd > Origin ? ValueEnd : Origin);
  }
  return BarRect(Start, End, ValueEnd, Origin);
}

// ---- drawing
// ---------------------------------------------------------------------------------------

TBarStyle TCustomBarSeries::PointBarStyle(int ValueIndex) {
  // OnGetBarStyle may change the style per point; when it is set, BarsReduce also turns reduced
  // drawing off.
  TBarStyle Style = FBarStyle;
  if (OnGetBarStyle) OnGetBarStyle(*this, ValueIndex, Style);
  return Style;
}

void TCustomBarSeries::SetPenBrushBar(TColor BarColor, int ValueIndex) {
  TCanvas3D& C = ParentChart()->Canvas();
  TColor PenColor = Pen().Color();
  // The pen is darkened from the bar colour by the complement of DarkPen's low byte: DarkPen 130
  // darkens by 125. With ValueIndex -1 the pen keeps its own colour.
  if (FDarkPen > 0 && ValueIndex >= 0) PenColor = DarkenColor(BarColor, (~FDarkPen) & 0xFF);
  C.AssignVisiblePenColor(Pen(), PenColor);
  // A clAutoColor brush takes the chart's colour as its background.
  const TColor Back = Brush().Color() == clAutoColor ? ParentChart()->Color() : Brush().Color();
  C.AssignBrushColor(Brush(), BarColor, Back);
}

void TCustomBarSeries::PrepareGradient(TColor BarColor, int ValueIndex, TBarStyle Style) {
  TCanvas3D& C = ParentChart()->Canvas();
  // bsRectGradient always draws a gradient, even when the series gradient is hidden.
  if (!FGradient->Visible() && Style != TBarStyle::bsRectGradient) return;
  // A paint-local copy: what the colours become for this bar never reaches the file.
  TKelGradient& G = C.Gradient();
  G.Assign(*FGradient);
  G.SetVisible(true);
  // The gradient ends at the bar's colour.
  TColor End = BarColor;
  TColor Start = G.StartColor();
  const double V = MandatoryValueList().Value(ValueIndex);
  const bool Below = FUseOrigin && V < FOrigin;
  // GradientRelative blends the end colour from the start colour toward the bar colour by
  // RelativeGradientRatio: at ratio 0.25, a red channel going from 0 to 200 gives 50.
  if (FGradientRelative) {
    const double Ratio = RelativeGradientRatio(V, FOrigin, MandatoryValueList().MinValue(),
                                               MandatoryValueList().MaxValue(), FUseOrigin);
    const TColor A = ColorToRGB(Start), B = ColorToRGB(BarColor);
    const auto Mix = [&](int From, int To) { return KelRound(From + (To - From) * Ratio); };
    End = RGBColor(Mix(RedOf(A), RedOf(B)), Mix(GreenOf(A), GreenOf(B)), Mix(BlueOf(A), BlueOf(B)));
    const TChartAxis* Axis = ValueAxis();
    // Bars below the origin, or on an inverted value axis, but not both, run the gradient
    // reversed.
    if (Below != (Axis && Axis->Inverted())) std::swap(Start, End);
  }
  G.SetStartColor(Start);
  G.SetEndColor(End);
}

bool TCustomBarSeries::BarsReduce() const {
  const TCustomAxisPanel* Chart = ParentChart();
  const TBarStyle S = FBarStyle;
  // Reduced drawing, which skips bars that are painted over whole, is taken only when each bar is
  // an unstacked, opaque, plain solid rectangle with a thin copy-mode pen on the native canvas.
  // Under those conditions a later bar covering an earlier one leaves no trace of it.
  return ReduceDrawing && Chart && !IsStacked() && FMultiBar != TMultiBar::mbSelfStack &&
         !OnGetBarStyle && (S == TBarStyle::bsRectangle || S == TBarStyle::bsRectGradient) &&
         FTransparency == 0 && !FShadow->Visible() && !FEmboss->Visible() &&
         Brush().Style() == TBrushStyle::bsSolid &&
         (!Brush().ExistingImage() || Brush().ExistingImage()->Empty()) && Pen().Width() <= 1 &&
         Pen().Mode() == TPenMode::pmCopy && dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas());
}

// Every bar reaches from the one origin, so the later bars of the same columns
// paint one span of rows (of columns for horizontal bars), Lo included and Hi
// not: a bar inside it is painted over whole. Walking from the last bar drawn,
// only bars that stick out of what came after them stay. A bar of no height
// still paints its edge, outside that span: it always stays.
void TCustomBarSeries::MarkUncoveredBars() {
  struct TSpan {
    int Lo, Hi;
  };
  // Keyed by a bar's exact extent across, with From in the high 32 bits and To in the low, so only
  // bars in the very same columns cover each other.
  std::unordered_map<std::uint64_t, TSpan> Covered;
  FKeepBar.assign(std::size_t(Count()), false);
  const bool Forward = DrawValuesForward();
  const bool Vertical = YMandatory;
  for (int k = FFirstVisibleIndex; k <= FLastVisibleIndex; ++k) {
    // Visits bars from the last one painted back: when values draw forward, i runs down from
    // FLastVisibleIndex.
    const int i = Forward ? FLastVisibleIndex - (k - FFirstVisibleIndex) : k;
    // Bars with no colour are not painted and cover nothing.
    if (GetValueColor(i) == clNone) continue;
    FKeepBar[std::size_t(i)] = true;
    const TRect R = Normalized(CalcBarBounds(i));
    const int From = Vertical ? R.Left : R.Top, To = Vertical ? R.Right : R.Bottom;
    const int Lo = Vertical ? R.Top : R.Left, Hi = Vertical ? R.Bottom : R.Right;
    if (Lo >= Hi) continue;
    const std::uint64_t Key = (std::uint64_t(std::uint32_t(From)) << 32) | std::uint32_t(To);
    const auto [Entry, New] = Covered.try_emplace(Key, TSpan{Lo, Hi});
    if (New) continue;
    TSpan& Span = Entry->second;
    // After a span of 10..50, a bar at 20..40 is dropped, while a bar at 5..30 stays and widens
    // the span to 5..50.
    if (Span.Lo <= Lo && Hi <= Span.Hi)
      FKeepBar[std::size_t(i)] = false;
    else
      Span = {std::min(Span.Lo, Lo), std::max(Span.Hi, Hi)};
  }
}

void TCustomBarSeries::PaintAllValues() {
  if (!BarsReduce()) {
    TChartSeries::PaintAllValues();
    return;
  }
  MarkUncoveredBars();
  // The guard clears FKeepBar when painting returns or throws, so PaintValue outside reduced
  // drawing sees an empty list.
  const auto Forget = [](std::vector<bool>* Keep) { Keep->clear(); };
  const std::unique_ptr<std::vector<bool>, decltype(Forget)> Guard(&FKeepBar, Forget);
  TChartSeries::PaintAllValues();
}

void TCustomBarSeries::PaintValue(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  // An empty FKeepBar means every bar is painted.
  if (!FKeepBar.empty() && !FKeepBar[std::size_t(ValueIndex)]) return;
  NormalBarColor = GetValueColor(ValueIndex);
  if (NormalBarColor == clNone) return;
  // FBarBounds is the shared rectangle that the drawing, shadow, centre-line and tick methods
  // read.
  FBarBounds = CalcBarBounds(ValueIndex);
  const bool Stacking = IsStacked() || FMultiBar == TMultiBar::mbSelfStack;
  // A zero value in a stack draws nothing.
  if (Stacking && MandatoryValueList().Value(ValueIndex) == 0) return;
  const TBarStyle Style = PointBarStyle(ValueIndex);
  TCanvas3D& C = Chart->Canvas();
  // Shadow and emboss come first so the bar paints over them.
  DrawShadowOf(*FShadow, ValueIndex, Style);
  DrawShadowOf(*FEmboss, ValueIndex, Style);
  std::unique_ptr<TKelBlend> Blend;
  // Transparency draws the bar through a blend over its bounds, which is ended after the bar
  // itself.
  if (FTransparency > 0) Blend = C.BeginBlending(Normalized(FBarBounds), FTransparency);
  SetPenBrushBar(NormalBarColor, ValueIndex);
  PrepareGradient(NormalBarColor, ValueIndex, Style);
  DrawBar(ValueIndex, Style);
  if (Blend) C.EndBlending(std::move(Blend));
  // The canvas gradient is turned off after each bar, so later fills do not reuse it.
  if (C.Gradient().Visible()) C.Gradient().SetVisible(false);
  DrawTickLines(Normalized(FBarBounds));
}

void TCustomBarSeries::DrawShadowOf(TKelShadow& Effect, int BarIndex, TBarStyle Style) {
  if (!Effect.Visible() || Effect.Size() == 0) return;
  TCanvas3D& C = ParentChart()->Canvas();
  const TRect R = Normalized(FBarBounds);
  if (HasRectangleShadow(Style)) {
    // Rectangle-like styles use the effect's own drawing, at the series' front depth in 3D.
    Effect.Draw(C, R, ParentChart()->View3D() ? StartZ : 0);
    return;
  }
  // Other shapes cast their own outline in the shadow colour.
  const TRect Saved = FBarBounds;
  const int F = Effect.DirectionFactor();
  // Shifts FBarBounds by the effect's offsets, with DirectionFactor giving the sign. The bar shape
  // is drawn in the effect colour and FBarBounds is then restored, since DrawBar reads only
  // FBarBounds.
  FBarBounds = MakeRect(Saved.Left + F * Effect.HorizSize(), Saved.Top + F * Effect.VertSize(),
                        Saved.Right + F * Effect.HorizSize(), Saved.Bottom + F * Effect.VertSize());
  C.Pen().SetStyle(TPenStyle::psClear);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Effect.Color());
  if (C.Gradient().Visible()) C.Gradient().SetVisible(false);
  // bsRectGradient is drawn as a plain rectangle so the shadow stays one solid colour.
  DrawBar(BarIndex, Style == TBarStyle::bsRectGradient ? TBarStyle::bsRectangle : Style);
  FBarBounds = Saved;
}

void TCustomBarSeries::DrawBar(int BarIndex, TBarStyle Style) {
  (void)BarIndex;
  const TCustomAxisPanel* Chart = ParentChart();
  if (Chart->View3D())
    DrawBar3D(Normalized(FBarBounds), Style);
  else
    DrawBar2D(Normalized(FBarBounds), Style);
}

void TCustomBarSeries::CentreLine(const TRect& R, TPoint& Origin, TPoint& End) const {
  // The value end is the edge nearest the value pixel of the bar.
  const TRect& B = FBarBounds;
  // FBarBounds keeps the value end in Top (vertical) or Left (horizontal) and the origin in Bottom
  // or Right, even for bars growing down or left, so Origin and End are the bar's true ends; R
  // supplies only the centre across.
  if (YMandatory) {
    const int X = KelDiv(R.Left + R.Right, 2);
    Origin = {X, B.Bottom};
    End = {X, B.Top};
  } else {
    const int Y = KelDiv(R.Top + R.Bottom, 2);
    Origin = {B.Right, Y};
    End = {B.Left, Y};
  }
}

void TCustomBarSeries::BarRectangle(const TRect& R, bool Rounded) {
  TCanvas3D& C = ParentChart()->Canvas();
  if (!Rounded || FBarRound == TBarRound::brNone) {
    C.Rectangle(R);
    return;
  }
  // brBothEnds rounds all four corners; brAtValue rounds only the value end.
  if (FBarRound == TBarRound::brBothEnds) {
    C.RoundRect(R, FRoundSize, FRoundSize);
    return;
  }
  // Only the value end is rounded: one outline, so no seam shows across the bar.
  TPoint Origin, End;
  CentreLine(R, Origin, End);
  // The value end is low when it has the smaller coordinate, as with an upright vertical bar whose
  // value end is its top.
  const bool EndLow = YMandatory ? End.Y < Origin.Y : End.X < Origin.X;
  C.Polygon(RoundedAtOneEnd(R, FRoundSize, YMandatory, EndLow));
}

void TCustomBarSeries::DrawBevel2D(const TRect& R) {
  TCanvas3D& C = ParentChart()->Canvas();
  C.Rectangle(R);
  // The bevel frame sits one pixel inside the outline, FBevelSize wide, in lighter and darker
  // shades of the bar colour.
  TRect Inner = MakeRect(R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 2);
  C.Frame3D(Inner, LightenColor(NormalBarColor, BevelLight), DarkenColor(NormalBarColor, BevelDark),
            FBevelSize);
}

void TCustomBarSeries::DrawBar2D(const TRect& R, TBarStyle Style) {
  TCanvas3D& C = ParentChart()->Canvas();
  TPoint Origin, End;
  CentreLine(R, Origin, End);
  // Inverted styles swap the ends, which puts the apex at the origin and the base at the value
  // end.
  if (IsInvertedStyle(Style)) std::swap(Origin, End);
  const bool V = YMandatory;
  switch (Style) {
  case TBarStyle::bsPyramid:
  case TBarStyle::bsInvPyramid:
  case TBarStyle::bsCone:
  case TBarStyle::bsInvCone: {
    // Base across the origin end, apex (or the narrowed top of a cone) at the value end.
    const int Half = V ? KelDiv(R.Right - R.Left, 2) : KelDiv(R.Bottom - R.Top, 2);
    const bool Cone = Style == TBarStyle::bsCone || Style == TBarStyle::bsInvCone;
    // A cone's narrow end keeps FConePercent of the half width: 40% of a 10-pixel half gives 4.
    const int Top = Cone ? KelRound(Half * FConePercent * 0.01) : 0;
    const auto Across = [&](const TPoint& P, int D) {
      return V ? TPoint{P.X + D, P.Y} : TPoint{P.X, P.Y + D};
    };
    TPointArray P{Across(Origin, -Half), Across(Origin, Half), Across(End, Top)};
    // A Top of 0 leaves a triangle; otherwise the four points form a trapezoid.
    if (Top > 0) P.push_back(Across(End, -Top));
    C.Polygon(P);
    break;
  }
  case TBarStyle::bsEllipse:
    C.Ellipse(R);
    break;
  case TBarStyle::bsArrow:
  case TBarStyle::bsInvArrow: {
    const int Width = V ? R.Right - R.Left : R.Bottom - R.Top;
    const int Length = std::abs(V ? End.Y - Origin.Y : End.X - Origin.X);
    C.Arrow(true, ArrowShaftPercent, Origin, End, Width, KelDiv(Length, 2));
    break;
  }
  case TBarStyle::bsDiamond: {
    const int MX = KelDiv(R.Left + R.Right, 2), MY = KelDiv(R.Top + R.Bottom, 2);
    // The diamond touches the middle of each side of R.
    const TPoint P[4] = {{MX, R.Top}, {R.Right, MY}, {MX, R.Bottom}, {R.Left, MY}};
    C.Polygon(P);
    break;
  }
  case TBarStyle::bsBevel:
    DrawBevel2D(R);
    break;
  case TBarStyle::bsRoundRectangle:
    BarRectangle(R, true);
    break;
  // bsRectangle, bsRectGradient, bsCilinder, bsSlantCube and bsCustom are drawn in 2D as a
  // square-cornered rectangle.
  default:
    BarRectangle(R, false);
  }
}

void TCustomBarSeries::DrawBar3D(const TRect& R, TBarStyle Style) {
  TCanvas3D& C = ParentChart()->Canvas();
  const bool V = YMandatory;
  const bool Ortho = C.IsOrthogonal();
  // Value end and origin end as the canvas solids take them: vertical solids grow
  // from Bottom to Top, horizontal ones from Left to Right.
  TPoint Origin, End;
  CentreLine(R, Origin, End);
  if (IsInvertedStyle(Style)) std::swap(Origin, End);
  // L, Rt, T and B put the origin at Bottom or Left and the value end at Top or Right, after any
  // inverted swap, which tells Pyramid and Cone where their tip goes.
  const int L = V ? R.Left : Origin.X, Rt = V ? R.Right : End.X;
  const int T = V ? End.Y : R.Top, B = V ? Origin.Y : R.Bottom;
  switch (Style) {
  case TBarStyle::bsPyramid:
  case TBarStyle::bsInvPyramid:
    C.Pyramid(V, L, T, Rt, B, StartZ, EndZ, FDark3D);
    break;
  case TBarStyle::bsCilinder: {
    // Cylinder and cone facet counts come from Sides, for this call only.
    TCylinderSidesScope Sides(FSides);
    C.Cylinder(V, R.Left, R.Top, R.Right, R.Bottom, StartZ, EndZ, FDark3D);
    break;
  }
  case TBarStyle::bsCone:
  case TBarStyle::bsInvCone: {
    TCylinderSidesScope Sides(FSides);
    C.Cone(V, L, T, Rt, B, StartZ, EndZ, FDark3D, FConePercent);
    break;
  }
  case TBarStyle::bsEllipse:
    C.EllipseWithZ(R, MiddleZ);
    break;
  case TBarStyle::bsArrow:
  case TBarStyle::bsInvArrow: {
    const int Width = V ? R.Right - R.Left : R.Bottom - R.Top;
    const int Length = std::abs(V ? End.Y - Origin.Y : End.X - Origin.X);
    // A flat arrow on the front of the bar's depth slot, where it is hit too: tail
    // and tip at one depth, or it would point into the depth.
    C.Arrow(true, Origin, End, Width, KelDiv(Length, 2), StartZ, StartZ, ArrowShaftPercent);
    break;
  }
  case TBarStyle::bsDiamond:
    C.Diamond(R.Left, R.Top, R.Right, R.Bottom, StartZ, EndZ);
    break;
  case TBarStyle::bsSlantCube:
    DrawSlantCube(R);
    break;
  case TBarStyle::bsBevel:
    // Orthogonal views draw the cube bevelled by FBevelSize; other views draw a plain cube.
    if (Ortho)
      C.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ, EndZ, FBevelSize, FDark3D, 0);
    else
      C.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ, EndZ, FDark3D, 0);
    break;
  case TBarStyle::bsRoundRectangle:
    C.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ, EndZ, FDark3D,
           FBarRound == TBarRound::brNone ? 0 : FRoundSize);
    break;
  default:
    C.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ, EndZ, FDark3D, 0);
  }
}

void TCustomBarSeries::DrawSlantCube(const TRect& R) {
  // A box whose value end leans half the depth along the position axis; faces
  // from the back to the front.
  TCanvas3D& C = ParentChart()->Canvas();
  TPoint Origin, End;
  CentreLine(R, Origin, End);
  // Lean is half the depth: a depth of 40 shifts the value end 20 pixels along the position axis,
  // to the right for vertical bars and up for horizontal ones.
  const int Lean = KelDiv(EndZ - StartZ, 2);
  const int Z0 = StartZ, Z1 = EndZ;
  const auto Face = [&](std::initializer_list<TPoint3D> P) {
    const std::vector<TPoint3D> Points(P);
    C.Polygon3D(Points);
  };
  if (YMandatory) {
    const int L = R.Left, Rt = R.Right, O = Origin.Y, E = End.Y;
    // The back face at Z1 comes first, then the two sides, the value-end cap, and the front face
    // at Z0.
    Face({{L, O, Z1}, {Rt, O, Z1}, {Rt + Lean, E, Z1}, {L + Lean, E, Z1}});
    Face({{L, O, Z0}, {L, O, Z1}, {L + Lean, E, Z1}, {L + Lean, E, Z0}});
    Face({{Rt, O, Z0}, {Rt, O, Z1}, {Rt + Lean, E, Z1}, {Rt + Lean, E, Z0}});
    Face({{L + Lean, E, Z0}, {Rt + Lean, E, Z0}, {Rt + Lean, E, Z1}, {L + Lean, E, Z1}});
    Face({{L, O, Z0}, {Rt, O, Z0}, {Rt + Lean, E, Z0}, {L + Lean, E, Z0}});
  } else {
    const int T = R.Top, B = R.Bottom, O = Origin.X, E = End.X;
    Face({{O, T, Z1}, {O, B, Z1}, {E, B - Lean, Z1}, {E, T - Lean, Z1}});
    Face({{O, T, Z0}, {O, T, Z1}, {E, T - Lean, Z1}, {E, T - Lean, Z0}});
    Face({{O, B, Z0}, {O, B, Z1}, {E, B - Lean, Z1}, {E, B - Lean, Z0}});
    Face({{E, T - Lean, Z0}, {E, B - Lean, Z0}, {E, B - Lean, Z1}, {E, T - Lean, Z1}});
    Face({{O, T, Z0}, {O, B, Z0}, {E, B - Lean, Z0}, {E, T - Lean, Z0}});
  }
}

void TCustomBarSeries::DrawTickLines(const TRect& R) {
  // Tick lines of the value axis are drawn across the bar only at ticks strictly inside it, and at
  // the front depth in 3D.
  if (!FTickLines->Visible()) return;
  const TChartAxis* Axis = ValueAxis();
  if (!Axis) return;
  TCanvas3D& C = ParentChart()->Canvas();
  C.AssignVisiblePen(*FTickLines);
  const bool In3D = ParentChart()->View3D();
  for (const int P : Axis->Tick) {
    if (YMandatory ? (P <= R.Top || P >= R.Bottom) : (P <= R.Left || P >= R.Right)) continue;
    if (YMandatory) {
      if (In3D)
        C.HorizLine3D(R.Left, R.Right, P, StartZ);
      else
        C.DoHorizLine(R.Left, R.Right, P);
    } else if (In3D) {
      C.VertLine3D(P, R.Top, R.Bottom, StartZ);
    } else {
      C.DoVertLine(P, R.Top, R.Bottom);
    }
  }
}

// ---- marks
// -----------------------------------------------------------------------------------------

void TCustomBarSeries::PaintMark(int ValueIndex, const QString& Text,
                                 TSeriesMarkPosition& Position) {
  TSeriesMarks& M = Marks();
  // Marks sit at the bar's front depth.
  M.ZPosition = StartZ;
  const int Half = KelDiv(IBarSize, 2);
  const int Distance = M.Callout().Distance();
  // Works in value-axis "up" terms for vertical bars and mirrors for horizontal ones.
  const auto Move = [&](TPoint& P, int Along, int Up) {
    if (YMandatory) {
      P.X += Along;
      P.Y -= Up;
    } else {
      P.Y += Along;
      P.X += Up;
    }
  };
  const int Origin = OriginPixel(ValueIndex);
  if (FMarksOnBar) {
    // No callout: the mark sits on the bar.
    const int FontSize = M.Font().Size();
    const bool Turned = M.Angle() == 90 || M.Angle() == 270;
    const int ValuePix = YMandatory ? Position.ArrowFrom.Y : Position.ArrowFrom.X;
    const int D = YMandatory ? ValuePix - Origin : Origin - ValuePix;
    const int TextW = YMandatory ? Position.Width : Position.Height;
    // Centres the mark across the bar by moving it half the bar width along the position axis.
    Move(Position.LeftTop, Half, 0);
    switch (FMarksLocation) {
    case TMarksLocation::mlStart:
      // D is the bar's signed length. mlStart moves the mark by D from the value end to the origin
      // end, then back inside by a font-based allowance that is larger for text turned 90 or 270
      // degrees.
      Move(Position.LeftTop, 0, D + (Turned ? KelRound(FontSize * 0.8) + 10 : KelDiv(FontSize, 2)));
      break;
    case TMarksLocation::mlCenter: {
      // mlCenter puts the mark halfway along the bar, less half the text.
      const int NewTop =
          ValuePix - KelDiv(D, 2) - (Turned ? KelDiv(TextW, 2) : KelDiv(FontSize, 2));
      if (YMandatory)
        Position.LeftTop.Y = NewTop;
      else
        Position.LeftTop.X = Origin - (NewTop - ValuePix) - Position.Width;
      break;
    }
    case TMarksLocation::mlEnd:
      // mlEnd pulls the mark inside the value end by about two text heights, or by its width plus
      // 5 when the text is turned.
      Move(Position.LeftTop, 0, -(Turned ? TextW + 5 : KelRound(FontSize * 2.2)));
      break;
    }
    // On-bar marks collapse both callout ends onto one point just inside the label.
    Position.ArrowFrom = Position.ArrowTo = {Position.LeftTop.X + 1, Position.LeftTop.Y + 1};
  } else {
    int L = M.Callout().Length() + Distance;
    const int From = YMandatory ? Position.ArrowFrom.Y : Position.ArrowFrom.X;
    const bool GrowsDown = YMandatory ? Origin < From : Origin > From;
    // A bar growing down or left puts the callout beyond its value end on that side, and the
    // label's own extent is added so the label ends at the callout tip.
    if (GrowsDown) {
      Move(Position.ArrowFrom, 0, -Distance);
      L = -L - (YMandatory ? Position.Height : Position.Width);
    } else {
      Move(Position.ArrowFrom, 0, Distance);
    }
    for (TPoint* P : {&Position.LeftTop, &Position.ArrowTo, &Position.ArrowFrom})
      Move(*P, Half, 0);
    Move(Position.LeftTop, 0, L);
    Move(Position.ArrowTo, 0, L);
    if (!YMandatory) {
      // Horizontal marks stand beside the bar's end, centred on it.
      Position.LeftTop.Y = Position.ArrowTo.Y - KelDiv(Position.Height, 2);
      if (!GrowsDown) Position.LeftTop.X = Position.ArrowTo.X;
    }
  }
  // AntiOverlap is given the range from the first value index up to this one.
  if (FAutoMarkPosition) M.AntiOverlap(FirstValueIndex(), ValueIndex, Position);
  TChartSeries::PaintMark(ValueIndex, Text, Position);
}

// ---- hit test ----------------------------------------------------------------------------------

bool TCustomBarSeries::HitStyle(int ValueIndex, TBarStyle Style, const TRect& R, int X,
                                int Y) const {
  // Tests X,Y against the shape the style draws: a triangle for pyramids and cones, with the apex
  // at the middle depth in 3D, the arrow outline, an ellipse, or the rectangle. In 3D, points are
  // projected to the screen first, and boundaries count as hits.
  const TCustomAxisPanel* Chart = ParentChart();
  const bool In3D = Chart->View3D();
  TPoint Origin, End;
  CentreLine(R, Origin, End);
  if (IsInvertedStyle(Style)) std::swap(Origin, End);
  const auto Project = [&](const TPoint& P, int Z) {
    return In3D ? Chart->Canvas().Calculate3DPosition(P.X, P.Y, Z) : P;
  };
  if (IsTriangleStyle(Style)) {
    const int Half = YMandatory ? KelDiv(R.Right - R.Left, 2) : KelDiv(R.Bottom - R.Top, 2);
    const auto Across = [&](const TPoint& P, int D) {
      return YMandatory ? TPoint{P.X + D, P.Y} : TPoint{P.X, P.Y + D};
    };
    const TPoint P[3] = {Project(Across(Origin, -Half), StartZ),
                         Project(Across(Origin, Half), StartZ), Project(End, MiddleZ)};
    return PointInPolygon(P, X, Y);
  }
  if (IsArrowStyle(Style)) {
    const int Width = YMandatory ? R.Right - R.Left : R.Bottom - R.Top;
    const int Length = std::abs(YMandatory ? End.Y - Origin.Y : End.X - Origin.X);
    TPointArray P =
        TKelCanvas::GetArrowPoints(ArrowShaftPercent, Origin, End, Width, KelDiv(Length, 2));
    for (TPoint& Q : P)
      Q = Project(Q, StartZ);
    // An empty arrow outline never hits.
    return !P.empty() && PointInPolygon(P, X, Y);
  }
  if (In3D) {
    // Back to the plane of the series' front.
    const TPoint A = Project({R.Left, R.Top}, StartZ), B = Project({R.Right, R.Bottom}, StartZ);
    // In 3D only the front face, projected at StartZ, is tested.
    const TRect F = Normalized(MakeRect(A.X, A.Y, B.X, B.Y));
    if (Style == TBarStyle::bsEllipse) {
      const double CX = (F.Left + F.Right) * 0.5, CY = (F.Top + F.Bottom) * 0.5;
      const double RX = (F.Right - F.Left) * 0.5, RY = (F.Bottom - F.Top) * 0.5;
      // A zero-width or zero-height ellipse is never hit, which also avoids dividing by zero.
      return RX > 0 && RY > 0 && std::pow((X - CX) / RX, 2) + std::pow((Y - CY) / RY, 2) <= 1;
    }
    return X >= F.Left && X <= F.Right && Y >= F.Top && Y <= F.Bottom;
  }
  if (Style == TBarStyle::bsEllipse) {
    const double CX = (R.Left + R.Right) * 0.5, CY = (R.Top + R.Bottom) * 0.5;
    const double RX = (R.Right - R.Left) * 0.5, RY = (R.Bottom - R.Top) * 0.5;
    return RX > 0 && RY > 0 && std::pow((X - CX) / RX, 2) + std::pow((Y - CY) / RY, 2) <= 1;
  }
  (void)ValueIndex;
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// Returns the first visible point whose bar contains X,Y, or -1. Each bar is rebuilt from
// BarStartPixel, IBarSize and its value span, without CalcBarBounds' pen and touching adjustments;
// in 2D a quick test along the position axis skips bars first.
int TCustomBarSeries::Clicked(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || FFirstVisibleIndex < 0) return -1;
  for (int i = FFirstVisibleIndex; i <= std::min(FLastVisibleIndex, Count() - 1); ++i) {
    const int Start = BarStartPixel(i);
    const int A = ValueEndPixel(i), B = OriginPixel(i);
    TRect R = BarRect(Start, Start + IBarSize, std::min(A, B), std::max(A, B));
    R = Normalized(R);
    if (!Chart->View3D()) {
      const int Along = YMandatory ? X : Y;
      if (Along < Start || Along > Start + IBarSize) continue;
    }
    // The bar's own ends, whichever way it grows.
    const TRect Saved = FBarBounds;
    // HitStyle's CentreLine reads FBarBounds, so it is set to this bar's ends, with the value end
    // in Top or Left, and restored afterwards.
    FBarBounds = BarRect(Start, Start + IBarSize, A, B);
    const bool Hit = HitStyle(i, PointBarStyle(i), R, X, Y);
    FBarBounds = Saved;
    if (Hit) return i;
  }
  return -1;
}

// ---- samples and sub-styles --------------------------------------------------------------------

int TCustomBarSeries::NumSampleValues() const {
  // Matches the point count of the first other bar series that has points, so the sample bars line
  // up; the count is 6 otherwise. The dynamic_cast accepts any bar series, unlike SameGroupClass.
  const TCustomAxisPanel* Chart = ParentChart();
  if (Chart && Chart->SeriesCount() > 1)
    for (const TChartSeries* S : Chart->SeriesList())
      if (S != this && dynamic_cast<const TCustomBarSeries*>(S) && S->Count() > 0)
        return S->Count();
  return 6;
}

// Positions are generated only if another series of this class has positions that differ from
// their indices 0, 1, 2 and so on; otherwise only the bar values are generated.
void TCustomBarSeries::GenerateSampleValues(int NumValues, bool OnlyMandatory) {
  bool WithPositions = false;
  if (const TCustomAxisPanel* Chart = ParentChart())
    for (const TChartSeries* S : Chart->SeriesList()) {
      if (S == this || !SameGroupClass(*S)) continue;
      const TChartValueList& P = S->NotMandatoryValueList();
      for (int i = 0; i < P.Count() && !WithPositions; ++i)
        WithPositions = P.Value(i) != i;
    }
  TChartSeries::GenerateSampleValues(NumValues, OnlyMandatory || !WithPositions);
}

void TCustomBarSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  // Names are given in the order of ApplySubStyle's indices, from 0 Normal to 10 Side All.
  ListNames(Callback, {"Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient",
                       "Stack", "Stack 100%", "Self Stacked", "Sides", "Side All"});
}

void TCustomBarSeries::DressForGallery(bool Enabled) {
  // The gallery look: wider gradient bars, overlaid, with the pen darkened from each bar's colour.
  TChartSeries::DressForGallery(Enabled);
  SetBarWidthPercent(85);
  SetBarStyle(TBarStyle::bsRectGradient);
  FGradient->SetVisible(true);
  SetMultiBar(TMultiBar::mbNone);
  SetDarkPen(130);
}

void TCustomBarSeries::ApplySubStyle(int Index) {
  const auto MultiBarEntry = [&](TMultiBar Mode) {
    SetMultiBar(Mode);
    // One series shows no arrangement: add a second one to show it.
    TCustomAxisPanel* Chart = ParentChart();
    if (!Chart || Chart->SeriesCount() != 1) return;
    // Owned like this series (or by the chart), which frees it.
    std::unique_ptr<TPersistent> Made = ClassInfo().Factory(Owner() ? Owner() : Chart);
    auto* Second = dynamic_cast<TCustomBarSeries*>(Made.get());
    if (!Second) return;
    Made.release();
    Chart->AddSeries(Second);
    Second->Marks().SetVisible(false);
    // The second series gets as many sample points as this one, with its marks hidden.
    Second->FillSampleValues(Count());
  };
  switch (Index) {
  case 1:
    SetColorEachPoint(true);
    break;
  case 2:
    SetBarStyle(TBarStyle::bsPyramid);
    break;
  case 3:
    SetBarStyle(TBarStyle::bsEllipse);
    break;
  case 4:
    SetBarStyle(TBarStyle::bsInvPyramid);
    break;
  case 5:
    SetBarStyle(TBarStyle::bsRectGradient);
    FGradient->SetVisible(true);
    break;
  case 6:
    MultiBarEntry(TMultiBar::mbStacked);
    break;
  case 7:
    MultiBarEntry(TMultiBar::mbStacked100);
    break;
  case 8:
    MultiBarEntry(TMultiBar::mbSelfStack);
    break;
  case 9:
    MultiBarEntry(TMultiBar::mbSide);
    break;
  case 10:
    MultiBarEntry(TMultiBar::mbSideAll);
    break;
  default:
    break;
  }
}

// ---- the two directions
// --------------------------------------------------------------------------

const TClassInfo& TBarSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBarSeries>("TBarSeries", &TCustomBarSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TBarSeries::TBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  // Vertical bars shade from top to bottom.
  Gradient().InitDirection(TGradientDirection::gdTopBottom);
}

const TClassInfo& THorizBarSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<THorizBarSeries>("THorizBarSeries", &TCustomBarSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

THorizBarSeries::THorizBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  SetHorizontal();
  XValues().InitOrder(TChartListOrder::loNone);
  // Positions move to Y, which is kept ascending, while X holds the values in no set order.
  YValues().InitOrder(TChartListOrder::loAscending);
  // The values are on X now: the list carrying them takes the name.
  YValues().SetName(XValues().Name());
  XValues().SetName(QStringLiteral("Bar"));
  Gradient().InitDirection(TGradientDirection::gdLeftRight);
}

} // namespace plotiva
