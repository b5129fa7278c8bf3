/*
 * Chart axes: the property tables of axis pens, titles and axes, the setters that validate values
 * and keep the three Automatic flags consistent, the range taken from the series, and the mapping
 * between values and pixels. CalcPixelSpan and CalcPosAxis work from the chart rectangle,
 * AdjustMaxMin takes limits from the series, and AdjustMaxMinRect widens them for margins. Each of
 * these refreshes the cached I* fields through RecalcRanges, which CalcXPosValue, CalcYPosValue
 * and InternalCalcPosPoint then read. AdjustMaxMin skips rounding while IAxisSize is 0, so the
 * span must be known first. TChartAxes owns standard axes and only refers to custom axes, which
 * belong to a collection and unlink themselves when destroyed.
 */
#include "engine/Axis.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/AxisUnits.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

const TEnumInfo PenLineModeInfo{"TPenLineMode", {"lmLine", "lmCylinder", "lmRectangle"}};
const TEnumInfo AxisLabelAlignInfo{"TAxisLabelAlign", {"alDefault", "alOpposite"}};
const TEnumInfo AxisLabelStyleInfo{
    "TAxisLabelStyle", {"talAuto", "talNone", "talValue", "talMark", "talText", "talPointValue"}};

// ---- pens and title ---------------------------------------------------------------------

const TClassInfo& TChartAxisPen::StaticClassInfo() {
  using P = TChartAxisPen;
  static const TClassInfo Info = TClassBuilder<P>("TChartAxisPen", &TChartPen::StaticClassInfo())
                                     .Enumeration("LineMode", &P::LineMode, &P::SetLineMode,
                                                  PenLineModeInfo, TPenLineMode::lmLine)
                                     .Creatable()
                                     .Build();
  return Info;
}

TChartAxisPen::TChartAxisPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitWidth(2);
}

const TClassInfo& TAxisGridPen::StaticClassInfo() {
  using P = TAxisGridPen;
  static const TClassInfo Info =
      TClassBuilder<P>("TAxisGridPen", &TDottedGrayPen::StaticClassInfo())
          .Boolean("Centered", &P::Centered, &P::SetCentered, false)
          .Integer("DrawEvery", &P::DrawEvery, &P::SetDrawEvery, 1)
          .Float("ZPosition", &P::ZPosition, &P::SetZPosition)
          .Creatable()
          .Build();
  return Info;
}

TAxisGridPen::TAxisGridPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TDottedGrayPen(std::move(OnChangeEvent)) {}

void TAxisGridPen::DefineProperties(TDefinedProperties& Props) {
  TDottedGrayPen::DefineProperties(Props);
  // ZZero is only read, never written. A stored true moves the grid to Z position 0; false or a
  // non-bool value does nothing.
  Props.push_back({QStringLiteral("ZZero"), [] { return false; }, {},
                   [this](const TDefinedValue& Value) {
                     if (const bool* Zero = std::get_if<bool>(&Value); Zero && *Zero)
                       SetZPosition(0);
                   }});
}

const TClassInfo& TTicks::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TTicks>("TTicks", &TDarkGrayPen::StaticClassInfo()).Creatable().Build();
  return Info;
}

const TClassInfo& TChartAxisTitle::StaticClassInfo() {
  using T = TChartAxisTitle;
  static const TClassInfo Info =
      TClassBuilder<T>("TChartAxisTitle", &TKelCustomShape::StaticClassInfo())
          .Integer("Angle", &T::Angle, &T::SetAngle, std::nullopt)
          .DefaultFrom(&T::DefaultAngle)
          .String("Caption", &T::Caption, &T::SetCaption)
          .Build();
  return Info;
}

TChartAxisTitle::TChartAxisTitle(TCustomKelPanel* AChart, int DefaultAngle)
    : TKelCustomShape(AChart), FAngle(DefaultAngle), FDefaultAngle(DefaultAngle) {
  InitColor(clWhite);
  InitTransparent(true);
}

bool TChartAxisTitle::Clicked(int X, int Y) const {
  // The hit test uses the rectangle from the last drawing, edges included. While the title is not
  // drawn, nothing hits it.
  return ShouldDraw() && X >= LastRect.Left && X <= LastRect.Right && Y >= LastRect.Top &&
         Y <= LastRect.Bottom;
}

// ---- items -----------------------------------------------------------------------------

TKelCustomShape& TAxisItem::Format() {
  // An item's own format is made on first write access, as a copy of the shared format. Until
  // then, EffectiveFormat reads the shared one without creating anything.
  if (!FFormat) {
    FFormat = std::make_unique<TKelCustomShape>(FAxis.ParentChart());
    FFormat->Assign(FAxis.Items().Format());
  }
  return *FFormat;
}

TKelCustomShape& TAxisItem::EffectiveFormat() const {
  return FFormat ? *FFormat : FAxis.Items().Format();
}

TAxisItems::TAxisItems(TChartAxis& Axis)
    : FAxis(Axis), FFormat(std::make_unique<TKelCustomShape>(Axis.ParentChart())) {
  FFormat->SetTransparent(true);
}

TAxisItems::~TAxisItems() = default;

TAxisItem& TAxisItems::Add(double Value, const QString& Text) {
  // Items are held through unique_ptr, so the returned reference stays valid when the vector
  // grows.
  FItems.push_back(std::make_unique<TAxisItem>(FAxis, Value, Text));
  return *FItems.back();
}

// ---- the axis ----------------------------------------------------------------------------

const TClassInfo& TChartAxis::StaticClassInfo() {
  using A = TChartAxis;
  // The Stored rules keep documents small. Maximum and Minimum are stored only when fixed,
  // ZPosition only when moved, and Horizontal only for custom axes. OtherSide and Visible compare
  // against each axis's own default, and Title is written only once it has been made.
  static const TClassInfo Info =
      TClassBuilder<A>("TChartAxis", &TCollectionItem::StaticClassInfo())
          .Boolean("Automatic", &A::Automatic, &A::SetAutomatic, true)
          .Boolean("AutomaticMaximum", &A::AutomaticMaximum, &A::SetAutomaticMaximum, true)
          .Boolean("AutomaticMinimum", &A::AutomaticMinimum, &A::SetAutomaticMinimum, true)
          .Float("Increment", &A::Increment, &A::SetIncrement)
          .Float("Maximum", &A::Maximum, &A::SetMaximum)
          .Stored([](const A& X) { return !X.AutomaticMaximum(); })
          .Float("Minimum", &A::Minimum, &A::SetMinimum)
          .Stored([](const A& X) { return !X.AutomaticMinimum(); })
          .Boolean("Logarithmic", &A::Logarithmic, &A::SetLogarithmic, false)
          .Float("LogarithmicBase", &A::LogarithmicBase, &A::SetLogarithmicBase, 10.0)
          .Integer("MaximumOffset", &A::MaximumOffset, &A::SetMaximumOffset, 0)
          .Integer("MinimumOffset", &A::MinimumOffset, &A::SetMinimumOffset, 0)
          .Boolean("MaximumRound", &A::MaximumRound, &A::SetMaximumRound, false)
          .Boolean("MinimumRound", &A::MinimumRound, &A::SetMinimumRound, false)
          .Object<TChartAxisPen>(
              "Axis", [](A& X) { return &X.Axis(); }, &A::SetAxis)
          .Float("ZPosition", &A::ZPosition, &A::SetZPosition)
          .Stored([](const A& X) { return X.ZPosition() != X.DefaultZPosition(); })
          .Integer("TitleSize", &A::TitleSize, &A::SetTitleSize, 0)
          .Object<TAxisGridPen>(
              "Grid", [](A& X) { return &X.Grid(); }, &A::SetGrid)
          .Enumeration("LabelsAlign", &A::LabelsAlign, &A::SetLabelsAlign, AxisLabelAlignInfo,
                       TAxisLabelAlign::alDefault)
          .Boolean("LabelsAlternate", &A::LabelsAlternate, &A::SetLabelsAlternate, false)
          .Integer("LabelsAngle", &A::LabelsAngle, &A::SetLabelsAngle, 0)
          .Boolean("Labels", &A::Labels, &A::SetLabels, true)
          .Object<TKelFont>(
              "LabelsFont", [](A& X) { return &X.LabelsFont(); }, &A::SetLabelsFont)
          .Boolean("LabelsOnAxis", &A::LabelsOnAxis, &A::SetLabelsOnAxis, true)
          .Integer("LabelsSeparation", &A::LabelsSeparation, &A::SetLabelsSeparation, 10)
          .Integer("LabelsSize", &A::LabelsSize, &A::SetLabelsSize, 0)
          .Enumeration("LabelStyle", &A::LabelStyle, &A::SetLabelStyle, AxisLabelStyleInfo,
                       TAxisLabelStyle::talAuto)
          .Boolean("LabelsExponent", &A::LabelsExponent, &A::SetLabelsExponent, false)
          .Boolean("LabelsMultiLine", &A::LabelsMultiLine, &A::SetLabelsMultiLine, false)
          .Boolean("RoundFirstLabel", &A::RoundFirstLabel, &A::SetRoundFirstLabel, true)
          .String("AxisValuesFormat", &A::AxisValuesFormat, &A::SetAxisValuesFormat)
          .Stored([](const A& X) { return X.AxisValuesFormat() != DefaultAxisValuesFormat(); })
          .String("DateTimeFormat", &A::DateTimeFormat, &A::SetDateTimeFormat)
          .Boolean("ExactDateTime", &A::ExactDateTime, &A::SetExactDateTime, true)
          .Boolean("LabelsBehind", &A::LabelsBehind, &A::SetLabelsBehind, false)
          .Boolean("LabelsGridIgnoresLabelSize", &A::LabelsGridIgnoresLabelSize,
                   &A::SetLabelsGridIgnoresLabelSize, false)
          .Object<TChartHiddenPen>(
              "MinorGrid", [](A& X) { return &X.MinorGrid(); }, &A::SetMinorGrid)
          .Integer("MinorTickCount", &A::MinorTickCount, &A::SetMinorTickCount, 3)
          .Integer("MinorTickLength", &A::MinorTickLength, &A::SetMinorTickLength, 2)
          .Object<TTicks>(
              "MinorTicks", [](A& X) { return &X.MinorTicks(); }, &A::SetMinorTicks)
          .Object<TTicks>(
              "Ticks", [](A& X) { return &X.Ticks(); }, &A::SetTicks)
          .Object<TTicks>(
              "TicksInner", [](A& X) { return &X.TicksInner(); }, &A::SetTicksInner)
          .Integer("TickInnerLength", &A::TickInnerLength, &A::SetTickInnerLength, 0)
          .Integer("TickLength", &A::TickLength, &A::SetTickLength, 4)
          .Boolean("TickOnLabelsOnly", &A::TickOnLabelsOnly, &A::SetTickOnLabelsOnly, true)
          .Boolean("UsePartnerAxis", &A::UsePartnerAxis, &A::SetUsePartnerAxis, false)
          .Boolean("Inverted", &A::Inverted, &A::SetInverted, false)
          .Boolean("Horizontal", &A::Horizontal, &A::SetHorizontal, false)
          .Stored(&A::IsCustom)
          .Boolean("OtherSide", &A::OtherSide, &A::SetOtherSide, false)
          .DefaultFrom([](const A& X) { return X.FDefaultOtherSide; })
          .Boolean("Visible", &A::Visible, &A::SetVisible, true)
          .DefaultFrom(&A::DefaultVisible)
          .Float("StartPosition", &A::StartPosition, &A::SetStartPosition)
          .Float("EndPosition", &A::EndPosition, &A::SetEndPosition, 100.0)
          .Float("PositionPercent", &A::PositionPercent, &A::SetPositionPercent)
          .Enumeration("PositionUnits", &A::PositionUnits, &A::SetPositionUnits, KelUnitsInfo,
                       TKelUnits::muPercent)
          .Object<TChartAxisTitle>(
              "Title", [](A& X) { return &X.Title(); }, &A::SetTitle)
          .ExistsWhen(&A::ExistingTitle)
          .Build();
  return Info;
}

TChartAxis::TChartAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool Horizontal,
                       bool OtherSide, TCollection* Collection)
    : TCollectionItem(Collection), FChart(Chart), FIdentifier(Identifier), FHorizontal(Horizontal),
      FOtherSide(OtherSide), FDefaultOtherSide(OtherSide) {
  static std::uint64_t NextSerial = 0;
  // Serial ids count up from 1 across all axes, in order of construction.
  FSerialId = ++NextSerial;
  // Every sub-pen reports its changes through Repaint, which invalidates the chart.
  const auto Repaint = [this](TGraphicsObject&) { AttributeChanged(); };
  FAxisPen = std::make_unique<TChartAxisPen>(Repaint);
  FGrid = std::make_unique<TAxisGridPen>(Repaint);
  FMinorGrid = std::make_unique<TChartHiddenPen>(Repaint);
  FMinorTicks = std::make_unique<TTicks>(Repaint);
  FTicks = std::make_unique<TTicks>(Repaint);
  FTicksInner = std::make_unique<TTicks>(Repaint);
  FItems = std::make_unique<TAxisItems>(*this);
  // An axis made inside a collection is a custom axis: the chart's list only refers to it, and the
  // collection owns it.
  if (Collection && FChart) FChart->Axes().AddReference(this);
}

TChartAxis::~TChartAxis() {
  // Only custom axes unlink themselves; standard axes are owned by TChartAxes.
  if (IsCustom()) DetachFromChart();
}

// A custom axis going away: the chart, its series and its other axes forget it.
void TChartAxis::DetachFromChart() {
  // While the axes list itself is being destroyed (its destructor sets the flag before freeing the
  // custom axes), no unlinking is done.
  if (!FChart || FChart->Axes().Destroying()) return;
  for (TChartSeries* S : FChart->SeriesList()) {
    // Series that used this axis fall back to the bottom axis and the left axis.
    if (S->CustomHorizAxis() == this) {
      S->SetCustomHorizAxis(nullptr);
      S->SetHorizAxis(THorizAxis::aBottomAxis);
    }
    if (S->CustomVertAxis() == this) {
      S->SetCustomVertAxis(nullptr);
      S->SetVertAxis(TVertAxis::aLeftAxis);
    }
  }
  // Partner and master links to this axis are cleared, so no other axis keeps a pointer to it.
  for (const auto& Other : FChart->Axes()) {
    if (Other->FPartnerAxis == this) Other->FPartnerAxis = nullptr;
    if (Other->FMasterAxis == this) Other->FMasterAxis = nullptr;
  }
  // Only the reference slot goes; a non-owned slot never deletes its axis.
  FChart->Axes().Remove(this);
  FChart->Invalidate();
}

QString TChartAxis::Identifier() const {
  // Example: an axis at index 3 with no identifier is called "Axis3".
  return FIdentifier.isEmpty() ? QStringLiteral("Axis%1").arg(Index()) : FIdentifier;
}

void TChartAxis::AttributeChanged() {
  if (FChart) FChart->Invalidate();
}

TChartAxisTitle& TChartAxis::Title() {
  if (!FTitle) {
    // The title is made on first use. Horizontal and depth axes get angle 0, a left axis 90, and
    // an other-side vertical axis 270.
    const int Angle = FHorizontal || IsDepthAxis() ? 0 : (FOtherSide ? 270 : 90);
    FTitle = std::make_unique<TChartAxisTitle>(FChart, Angle);
  }
  return *FTitle;
}

bool TChartAxis::ChangesInvisible() const {
  // While the chart loads, setters skip their cross-checks and cascades, so the order in which
  // properties are read does not matter.
  return FChart && FChart->IsLoading();
}

void TChartAxis::SetAutomatic(bool Value) {
  Change(FAutomatic, Value);
  // During loading, AutomaticMinimum and AutomaticMaximum are read on their own, so Automatic does
  // not overwrite them.
  if (ChangesInvisible()) return;
  Change(FAutomaticMinimum, Value);
  Change(FAutomaticMaximum, Value);
}

void TChartAxis::SetAutomaticMaximum(bool Value) {
  // Example: turning AutomaticMaximum off clears Automatic. Turning it on sets Automatic only when
  // AutomaticMinimum is on too; otherwise Automatic is left as it was.
  Change(FAutomaticMaximum, Value);
  if (!Value)
    Change(FAutomatic, false);
  else if (FAutomaticMinimum)
    Change(FAutomatic, true);
}

void TChartAxis::SetAutomaticMinimum(bool Value) {
  Change(FAutomaticMinimum, Value);
  if (!Value)
    Change(FAutomatic, false);
  else if (FAutomaticMaximum)
    Change(FAutomatic, true);
}

void TChartAxis::SetIncrement(double Value) {
  // Zero is accepted; only negative increments are refused.
  if (Value < 0) throw EAxisException(MsgText(TMsg::AxisIncrementNegative));
  Change(FDesiredIncrement, Value);
}

void TChartAxis::SetMaximum(double Value) {
  // Example: with minimum 5, SetMaximum(3) throws, but while loading it is taken as given.
  if (!ChangesInvisible() && Value < FMinimumValue)
    throw EAxisException(MsgText(TMsg::AxisMaximumBelowMinimum));
  Change(FMaximumValue, Value);
}

void TChartAxis::SetMinimum(double Value) {
  if (!ChangesInvisible() && Value > FMaximumValue)
    throw EAxisException(MsgText(TMsg::AxisMinimumAboveMaximum));
  Change(FMinimumValue, Value);
}

void TChartAxis::SetLogarithmic(bool Value) {
  if (Value && !ChangesInvisible()) {
    if (IsDateTime()) throw EAxisException(MsgText(TMsg::AxisDateTimeLogarithmic));
    // Only an automatic axis checks its data. A negative minimum or maximum refuses; zero is
    // allowed.
    if (FAutomatic) {
      double Min = 0, Max = 0;
      CalcMinMax(Min, Max);
      if (Min < 0 || Max < 0) throw EAxisException(MsgText(TMsg::AxisLogarithmicNegative));
    }
  }
  Change(FLogarithmic, Value);
}

void TChartAxis::SetLogarithmicBase(double Value) {
  // A base this close to 1 has no useful steps (and endless ones): refused like 1.
  if (!(Value > 0) || std::abs(Value - 1) < MinLogBaseDistance)
    throw EAxisException(MsgText(TMsg::AxisLogarithmicBase));
  Change(FLogarithmicBase, Value);
}

void TChartAxis::SetLabelsSeparation(int Value) {
  if (Value < 0) throw EAxisException(MsgText(TMsg::AxisLabelsSeparationNegative));
  Change(FLabelsSeparation, Value);
}

void TChartAxis::SetZPosition(double Value) {
  Change(FZPosition, Value == 0 ? 0.01 : Value);
}

void TChartAxis::SetLabelsAngle(int Value) {
  // Wraps into 0 to 359: -90 becomes 270 and 450 becomes 90.
  Change(FLabelsAngle, ((Value % 360) + 360) % 360);
}

void TChartAxis::SetHorizontal(bool Value) {
  Change(FHorizontal, Value);
}

// ---- range ---------------------------------------------------------------------------------

namespace {
// The page's points of S: first and last index (false when paging is off).
bool PageRange(const TCustomAxisPanel& Chart, const TChartSeries& S, int& First, int& Last) {
  // Pages count from 1. Example: 10 points per page, page 3, 25 points gives First 20, Last 24.
  // Page 5 clamps both to 24. The 64-bit arithmetic keeps large page numbers from overflowing.
  const int PerPage = Chart.MaxPointsPerPage();
  if (PerPage <= 0 || S.Count() == 0) return false;
  const std::int64_t Start = std::int64_t(Chart.Page() - 1) * PerPage;
  First = int(std::clamp<std::int64_t>(Start, 0, S.Count() - 1));
  Last = int(std::min<std::int64_t>(std::int64_t(First) + PerPage - 1, S.Count() - 1));
  return true;
}
} // namespace

void TChartAxis::CalcMinMax(double& AMin, double& AMax) const {
  AMin = AMax = 0;
  if (!FChart) return;
  const TCustomAxisPanel& C = *FChart;
  if (IsDepthAxis()) {
    const auto* Depth = static_cast<const TChartDepthAxis*>(this);
    // When depth labels are series titles, each Z order gets a slot centred on its integer, from
    // -0.5 to MaxZOrder + 0.5.
    if (CalcLabelStyle() != TAxisLabelStyle::talValue && Depth->LabelsAsSeriesTitles()) {
      AMin = -0.5;
      AMax = C.MaxZOrder() + 0.5;
      return;
    }
    // Otherwise the range is the Z extent of the active series; with none active it stays 0 to 0.
    bool First = true;
    for (const TChartSeries* S : C.SeriesList()) {
      if (!S->Active()) continue;
      AMin = First ? S->MinZValue() : std::min(AMin, S->MinZValue());
      AMax = First ? S->MaxZValue() : std::max(AMax, S->MaxZValue());
      First = false;
    }
    return;
  }
  if (C.MaxPointsPerPage() >= 1 && C.SeriesCount() > 0) {
    const TChartSeries* S0 = C.Series(0);
    // Paging applies only when the first series uses this axis for its positions (horizontal axis
    // for a YMandatory series), and the chart's page range succeeds.
    if (S0->AssociatedToAxis(*this) && FHorizontal == S0->YMandatory &&
        C.CalcPageMinMax(*this, AMin, AMax))
      return;
  }
  // Inactive series are skipped only if some active series uses the axis. When none does, every
  // associated series with points still counts, so the axis keeps a range.
  bool AnyActive = false;
  for (const TChartSeries* S : C.SeriesList())
    AnyActive = AnyActive || (S->Active() && S->AssociatedToAxis(*this));
  bool First = true;
  for (const TChartSeries* S : C.SeriesList()) {
    if (S->Count() == 0 || !S->AssociatedToAxis(*this) || (AnyActive && !S->Active())) continue;
    double Min, Max;
    int PageFirst, PageLast;
    // With page auto-scaling, only the current page's points are scanned.
    if (C.Pages().AutoScale() && PageRange(C, *S, PageFirst, PageLast)) {
      Min = Max = FHorizontal ? S->GetxValue(PageFirst) : S->GetyValue(PageFirst);
      for (int i = PageFirst + 1; i <= PageLast; ++i) {
        const double V = FHorizontal ? S->GetxValue(i) : S->GetyValue(i);
        Min = std::min(Min, V);
        Max = std::max(Max, V);
      }
    } else {
      Min = FHorizontal ? S->MinXValue() : S->MinYValue();
      Max = FHorizontal ? S->MaxXValue() : S->MaxYValue();
    }
    // The first series sets the limits and later ones widen them; with no series, both stay 0.
    AMin = First ? Min : std::min(AMin, Min);
    AMax = First ? Max : std::max(AMax, Max);
    First = false;
  }
}

double TChartAxis::ChartDepth() const {
  return FChart ? FChart->Width3D() : 0;
}

// Non-finite extremes (a NaN or infinite point) give a zero range: every value
// maps to the centre and no label is made.
void TChartAxis::RecalcRanges() {
  // A NaN or infinite limit makes the range 0, as does an overflowing difference such as max minus
  // a very negative min.
  const bool Finite = std::isfinite(IMinimum) && std::isfinite(IMaximum);
  IRange = Finite ? IMaximum - IMinimum : 0;
  if (!std::isfinite(IRange)) IRange = 0;
  IRangeZero = IRange == 0;
  // Pixels per value unit. Example: 400 pixels over 0 to 200 gives 2.
  IAxisSizeRange = IRangeZero ? 0 : IAxisSize / IRange;
  if (FLogarithmic && Finite) {
    // Non-positive limits count as ln 0. Example: 1 to 1000 over 300 pixels gives ILogMax about
    // 6.91 and about 43.4 pixels per ln unit.
    ILogMin = IMinimum <= 0 ? 0 : std::log(IMinimum);
    ILogMax = IMaximum <= 0 ? 0 : std::log(IMaximum);
    IRangeLog = ILogMax - ILogMin;
    IAxisLogSizeRange = IRangeLog == 0 ? 0 : IAxisSize / IRangeLog;
  } else {
    ILogMin = ILogMax = IRangeLog = IAxisLogSizeRange = 0;
  }
  IUnitsSizeRange = 0;
  // Axis units apply only to linear axes, and only when they span a positive range.
  if (IUnits && Finite && !FLogarithmic) {
    IUnitsMin = IUnits->ToUnits(IMinimum);
    IUnitsMax = IUnits->ToUnits(IMaximum);
    if (IUnitsMax > IUnitsMin) IUnitsSizeRange = IAxisSize / (IUnitsMax - IUnitsMin);
  }
  // Example: ZPosition 50 on a chart 100 deep gives IZPos 50.
  IZPos = KelRound(FZPosition * 0.01 * ChartDepth());
}

// The first active series on this axis with non-empty units decides the units.
std::shared_ptr<const TAxisUnits> TChartAxis::FindUnits() const {
  if (!FChart || IsDepthAxis()) return nullptr;
  for (const TChartSeries* S : FChart->SeriesList())
    if (S->Active() && S->AssociatedToAxis(*this))
      if (auto Units = S->AxisUnits(*this); Units && !Units->Empty()) return Units;
  return nullptr;
}

double TChartAxis::LinearOffset(double Value) const {
  // With units, the offset is measured in unit space; otherwise it is linear in the value.
  if (IUnitsSizeRange > 0) return (IUnits->ToUnits(Value) - IUnitsMin) * IUnitsSizeRange;
  return (Value - IMinimum) * IAxisSizeRange;
}

void TChartAxis::AdjustMaxMin() {
  IAxisDateTime = IsDateTime();
  IUnits = FindUnits();
  double Min, Max;
  CalcMinMax(Min, Max);
  // Automatic limits follow the data; fixed ones keep their stored values.
  if (FAutomatic || FAutomaticMaximum) FMaximumValue = Max;
  if (FAutomatic || FAutomaticMinimum) FMinimumValue = Min;
  IMaximum = FMaximumValue;
  IMinimum = FMinimumValue;
  // When MaxLabelHook is set, it lowers only the working maximum; the stored maximum is untouched.
  if (MaxLabelHook) IMaximum -= MaxLabelHook(IMaximum);
  RecalcRanges();
  // Without a pixel span or a value range, there is nothing to round.
  if (IAxisSize == 0 || IRangeZero) return;
  bool Applied = false;
  double Inc = 0;
  if (FMaximumRound && (FAutomatic || FAutomaticMaximum)) {
    Inc = CalcIncrement();
    if (Inc != 0) {
      // Example: increment 25 turns a maximum of 97 into 100 and a minimum of 13 into 0. The
      // increment is computed once and shared by both ends.
      IMaximum = Inc * std::ceil(IMaximum / Inc);
      Applied = true;
    }
  }
  if (FMinimumRound && (FAutomatic || FAutomaticMinimum)) {
    if (Inc == 0) Inc = CalcIncrement();
    if (Inc != 0) {
      IMinimum = Inc * std::floor(IMinimum / Inc);
      Applied = true;
    }
  }
  if (Applied) RecalcRanges();
}

void TChartAxis::CalcPixelSpan() {
  if (!FChart) return;
  const TRect& R = FChart->ChartRect;
  // Vertical axes span the chart rectangle's top to bottom, depth axes 0 to Width3D, and
  // horizontal axes left to right.
  double Base = R.Top, Size = double(R.Bottom) - R.Top;
  if (IsDepthAxis()) {
    Base = 0;
    Size = FChart->Width3D();
  } else if (FHorizontal) {
    Base = R.Left;
    Size = double(R.Right) - R.Left;
  }
  // Example: left 40, right 440. Start 0 and end 100 give 40 to 440, and start 25 gives IStartPos
  // 140. SatAdd saturates instead of overflowing.
  IStartPos = SatAdd(std::int64_t(Base), KelRound(Size * 0.01 * FStartPosition));
  IEndPos = SatAdd(std::int64_t(Base), KelRound(Size * 0.01 * FEndPosition));
  IAxisSize = SatAdd(IEndPos, -std::int64_t(IStartPos));
  ICenterPos = MidPoint(IStartPos, IEndPos);
  RecalcRanges();
}

void TChartAxis::CalcPosAxis() {
  if (!FChart) return;
  const TRect& R = FChart->ChartRect;
  // An axis sits on the chart rectangle's edge: bottom or left, or top or right on the other side.
  if (FHorizontal)
    PosAxis = FOtherSide ? R.Top : R.Bottom;
  else
    PosAxis = FOtherSide ? R.Right : R.Left;
  if (FPositionPercent == 0) return;
  // The offset is in pixels or in percent of the chart's extent across the axis. Example: a
  // vertical axis, 10 percent, width 400 moves it 40 pixels right. On the other side it moves
  // left; horizontal axes move up from the bottom.
  int Offset = FPositionUnits == TKelUnits::muPixels
                   ? KelRound(FPositionPercent)
                   : KelRound(FPositionPercent * 0.01 *
                              (FHorizontal ? double(R.Bottom) - R.Top : double(R.Right) - R.Left));
  if (FOtherSide) Offset = -Offset;
  PosAxis = FHorizontal ? SatAdd(PosAxis, -std::int64_t(Offset)) : SatAdd(PosAxis, Offset);
}

void TChartAxis::AdjustMaxMinRect(const TRect& Margins) {
  LastMargins = Margins;
  CalcPixelSpan();
  const bool Across = FHorizontal || IsDepthAxis();
  const int First = Across ? Margins.Left : Margins.Top;
  const int Second = Across ? Margins.Right : Margins.Bottom;
  // Margins that use up the whole span would collapse the range: leave it.
  if ((First != 0 || Second != 0) && std::int64_t(First) + Second < IAxisSize) {
    const int OldStart = IStartPos, OldEnd = IEndPos;
    IStartPos = SatAdd(IStartPos, First);
    IEndPos = SatAdd(IEndPos, -std::int64_t(Second));
    IAxisSize = IEndPos - IStartPos;
    RecalcRanges();
    double A = InternalCalcPosPoint(OldStart);
    double B = InternalCalcPosPoint(OldEnd);
    // Inverted or vertical axes read the larger value at the first pixel, hence the swap.
    if (A > B) std::swap(A, B);
    CalcPixelSpan();
    IMinimum = A;
    IMaximum = B;
    RecalcRanges();
  }
  if (IAxisSize == 0 || IRangeZero) return;
  // Rounding runs again on the widened limits, because the margin step replaced them.
  if ((FMaximumRound && (FAutomatic || FAutomaticMaximum)) ||
      (FMinimumRound && (FAutomatic || FAutomaticMinimum))) {
    const double Inc = CalcIncrement();
    if (Inc == 0) return;
    if (FMaximumRound && (FAutomatic || FAutomaticMaximum))
      IMaximum = Inc * std::ceil(IMaximum / Inc);
    if (FMinimumRound && (FAutomatic || FAutomaticMinimum))
      IMinimum = Inc * std::floor(IMinimum / Inc);
    RecalcRanges();
  }
}

bool TChartAxis::IsDateTime() const {
  if (!FChart || IsDepthAxis()) return false;
  for (const TChartSeries* S : FChart->SeriesList()) {
    if (!S->Active()) continue;
    // The axis is date-time when any active series has a date-time value list for it.
    if (const TChartValueList* List = S->AxisValueList(*this); List && List->DateTime())
      return true;
  }
  return false;
}

TAxisLabelStyle TChartAxis::CalcLabelStyle() const {
  // An explicit style always wins over the automatic choice.
  if (FLabelStyle != TAxisLabelStyle::talAuto) return FLabelStyle;
  if (!FChart) return TAxisLabelStyle::talValue;
  if (IsDepthAxis()) {
    // A depth axis shows values when any active series has Z values or a spread of Z; otherwise it
    // shows text.
    for (const TChartSeries* S : FChart->SeriesList())
      if (S->Active() && (S->HasZValues() || S->MinZValue() != S->MaxZValue()))
        return TAxisLabelStyle::talValue;
    return TAxisLabelStyle::talText;
  }
  bool Used = false;
  for (const TChartSeries* S : FChart->SeriesList()) {
    if (!S->Active() || !S->AssociatedToAxis(*this)) continue;
    Used = true;
    // Labels count only on the axis holding the series' positions. The first non-empty label picks
    // text.
    const bool PositionAxis = FHorizontal == S->YMandatory;
    if (!S->HasZValues() && PositionAxis) {
      const TLabelsList& L = S->Labels();
      for (int i = 0; i < L.Count(); ++i)
        if (!L.Label(i).isEmpty()) return TAxisLabelStyle::talText;
    }
  }
  // An axis that no active series uses shows no labels.
  return Used ? TAxisLabelStyle::talValue : TAxisLabelStyle::talNone;
}

void TChartAxis::SetMinMax(double AMin, double AMax) {
  // A master chain that loops back stops here instead of recursing forever.
  if (FSettingMinMax) return;
  FSettingMinMax = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FSettingMinMax};
  Change(FAutomatic, false);
  Change(FAutomaticMinimum, false);
  Change(FAutomaticMaximum, false);
  // Example: SetMinMax(10, 10) gives minimum 10 and maximum 10 + MinAxisRange; reversed arguments
  // are swapped first.
  if (AMin > AMax) std::swap(AMin, AMax);
  Change(FMinimumValue, AMin);
  Change(FMaximumValue, AMax);
  if (FMaximumValue - FMinimumValue < MinAxisRange)
    Change(FMaximumValue, FMinimumValue + MinAxisRange);
  // Custom axes that take this axis as their master get the same limits.
  if (FChart && FChart->Axes().ExistingCustomAxes()) FChart->Axes().CustomAxes().ResetScales(*this);
}

void TChartAxis::Scroll(double Offset, bool CheckLimits) {
  // With CheckLimits, the axis scrolls only when the data reaches past the limit in that
  // direction. Example: data up to 120, maximum 100, offset +10 scrolls; data up to 100 does not.
  if (CheckLimits) {
    if (Offset == 0) return;
    double Min, Max;
    CalcMinMax(Min, Max);
    if (Offset > 0 && !(Max > FMaximumValue)) return;
    if (Offset < 0 && !(Min < FMinimumValue)) return;
  }
  // The flags and limits are written directly, so the setters' cross-checks are skipped.
  FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
  FMinimumValue += Offset;
  FMaximumValue += Offset;
  AttributeChanged();
}

// ---- value to pixel ------------------------------------------------------------------------

namespace {
// Unrounded positions are clipped to the pixel limit before rounding when asked;
// KelRound saturates in any case, and NaN never reaches it (callers map it to the centre).
int ClipRound(double Position, bool Clip) {
  if (Clip) Position = std::clamp(Position, -double(MaxPixelPos), double(MaxPixelPos));
  return KelRound(Position);
}
} // namespace

int TChartAxis::CalcXPosValue(double Value) const {
  const bool Clip = IUseKelMaxPixelPos;
  // NaN maps to the centre on every axis kind.
  if (std::isnan(Value)) return ICenterPos;
  if (IsDepthAxis()) {
    // Depth positions are offsets from 0, not from IStartPos.
    if (IRangeZero) return ICenterPos;
    return ClipRound(FInverted ? IAxisSizeRange * (IMaximum - Value)
                               : (Value - IMinimum) * IAxisSizeRange,
                     Clip);
  }
  if (FLogarithmic) {
    if (IRangeLog == 0) return ICenterPos;
    // Values of 0 or below sit at the start pixel, or at the end pixel when inverted.
    if (Value <= 0) return FInverted ? IEndPos : IStartPos;
    const double L = std::log(Value);
    // Example: 1 to 1000, start 40, 300 pixels: value 10 gives ln 10 ≈ 2.303, times 43.4 ≈ 100, so
    // pixel 140.
    return ClipRound(IStartPos + double(KelRound(FInverted ? IAxisLogSizeRange * (ILogMax - L)
                                                           : (L - ILogMin) * IAxisLogSizeRange)),
                     Clip);
  }
  if (IRangeZero) return ICenterPos;
  // Example: 0 to 200 over pixels 40 to 440: value 50 gives offset 100, so pixel 140, or 340 when
  // inverted.
  const double A = LinearOffset(Value);
  // The offset is rounded on its own, as the pixel grid expects.
  return FInverted ? ClipRound(IEndPos - double(KelRound(A)), Clip)
                   : ClipRound(IStartPos + double(KelRound(A)), Clip);
}

int TChartAxis::CalcYPosValue(double Value) const {
  const bool Clip = IUseKelMaxPixelPos;
  if (std::isnan(Value)) return ICenterPos;
  // A depth axis maps the same way in both directions.
  if (IsDepthAxis()) return CalcXPosValue(Value);
  if (FLogarithmic) {
    if (IRangeLog == 0) return ICenterPos;
    // Vertical axes grow upward from IEndPos, so the ends are swapped relative to CalcXPosValue.
    if (Value <= 0) return FInverted ? IStartPos : IEndPos;
    const double L = std::log(Value);
    return ClipRound(IEndPos - double(KelRound(FInverted ? IAxisLogSizeRange * (ILogMax - L)
                                                         : (L - ILogMin) * IAxisLogSizeRange)),
                     Clip);
  }
  if (IRangeZero) return ICenterPos;
  const double A = LinearOffset(Value);
  return FInverted ? ClipRound(IStartPos + double(KelRound(A)), Clip)
                   : ClipRound(IEndPos - double(KelRound(A)), Clip);
}

double TChartAxis::InternalCalcPosPoint(int Pixel) const {
  const bool AlongX = FHorizontal || IsDepthAxis();
  if (FLogarithmic) {
    const bool StartIsMax = (AlongX && FInverted) || (!AlongX && !FInverted);
    // The exact end pixels return the limits themselves, with no exp/log rounding.
    if (Pixel == IStartPos) return StartIsMax ? IMaximum : IMinimum;
    if (Pixel == IEndPos) return StartIsMax ? IMinimum : IMaximum;
    if (IRangeLog == 0 || IAxisSize == 0) return IMinimum;
    const double C =
        (FInverted ? double(IEndPos) - Pixel : double(Pixel) - IStartPos) * IRangeLog / IAxisSize;
    return AlongX ? std::exp(ILogMin + C) : std::exp(ILogMax - C);
  }
  // An axis less than one pixel long maps every pixel to 0.
  if (IAxisSize < 1) return 0;
  const double Offset = FInverted ? double(IEndPos) - Pixel : double(Pixel) - IStartPos;
  if (IUnitsSizeRange > 0) {
    const double U = Offset / IUnitsSizeRange;
    return IUnits->FromUnits(AlongX ? IUnitsMin + U : IUnitsMax - U);
  }
  // Example: start 40, 400 pixels, 0 to 200: pixel 140 gives 50 horizontally; a vertical axis
  // counts down from the maximum instead.
  const double A = Offset * IRange / IAxisSize;
  return AlongX ? IMinimum + A : IMaximum - A;
}

int TChartAxis::CalcSizeValue(double Value) const {
  // Zero, negative or NaN sizes give 0. Example: 50 at 2 pixels per unit gives 100.
  if (!(Value > 0)) return 0;
  if (FLogarithmic) return IRangeLog != 0 ? KelRound(std::log(Value) * IAxisLogSizeRange) : 0;
  return IRange != 0 ? KelRound(Value * IAxisSizeRange) : 0;
}

// ---- depth axis ----------------------------------------------------------------------------

const TClassInfo& TChartDepthAxis::StaticClassInfo() {
  using A = TChartDepthAxis;
  static const TClassInfo Info = TClassBuilder<A>("TChartDepthAxis", &TChartAxis::StaticClassInfo())
                                     .Boolean("LabelsAsSeriesTitles", &A::LabelsAsSeriesTitles,
                                              &A::SetLabelsAsSeriesTitles, true)
                                     .Build();
  return Info;
}

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool OtherSide)
    : TChartAxis(Chart, Identifier, false, OtherSide) {
  // Depth axes start hidden.
  InitVisible(false);
}

double TChartDepthAxis::ChartDepth() const {
  // The depth axis takes the chart's height as its depth, which sets its IZPos.
  return ParentChart() ? ParentChart()->ChartHeight() : 0;
}

void TChartDepthAxis::SetInverted(bool Value) {
  TChartAxis::SetInverted(Value);
  // The partner is set through the base setter, so it does not call back into this override.
  if (Partner && Partner->Inverted() != Value) Partner->TChartAxis::SetInverted(Value);
}

// ---- custom axes and the axes list -------------------------------------------------------

const TClassInfo& TChartCustomAxes::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartCustomAxes>("TChartCustomAxes", &TCollection::StaticClassInfo()).Build();
  return Info;
}

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* Chart)
    : TCollection(Chart, TChartAxis::StaticClassInfo(),
                  [Chart](TCollection* Owner) -> std::unique_ptr<TCollectionItem> {
                    // Axes made by the collection have no identifier and are vertical. Passing
                    // Owner makes the constructor register them with the chart's axes list.
                    return std::make_unique<TChartAxis>(Chart, QString(), false, false, Owner);
                  }),
      FChart(Chart) {}

void TChartCustomAxes::ResetScales(TChartAxis& Axis) {
  for (int i = 0; i < Count(); ++i)
    if (TChartAxis* A = this->Axis(i); A->MasterAxis() == &Axis && A != &Axis)
      A->SetMinMax(Axis.Minimum(), Axis.Maximum());
}

void TChartAxes::TSlotDeleter::operator()(TChartAxis* Axis) const {
  // Only owned slots delete their axis.
  if (Owned) delete Axis;
}

TChartAxes::TChartAxes() = default;

TChartAxes::~TChartAxes() {
  // The flag is set before the custom axes are freed, so their destructors skip DetachFromChart.
  FDestroying = true;
  FCustomAxes.reset();
}

TChartAxis* TChartAxes::Add(std::unique_ptr<TChartAxis> Axis) {
  // The first axis added gives the list its chart.
  if (!FChart) FChart = Axis->ParentChart();
  // Every axis, on joining, takes the list's current FastCalc setting; fast calculation turns off
  // pixel clipping.
  Axis->IUseKelMaxPixelPos = !FFastCalc;
  FItems.emplace_back(Axis.release(), TSlotDeleter{true});
  return FItems.back().get();
}

void TChartAxes::AddReference(TChartAxis* Axis) {
  Axis->IUseKelMaxPixelPos = !FFastCalc;
  FItems.emplace_back(Axis, TSlotDeleter{false});
}

void TChartAxes::Remove(TChartAxis* Axis) {
  // Slots are matched by pointer; removing a non-owned slot leaves the axis alive.
  std::erase_if(FItems, [Axis](const TSlot& Item) { return Item.get() == Axis; });
}

int TChartAxes::IndexOf(const TChartAxis* Axis) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == Axis) return i;
  return -1;
}

TChartCustomAxes& TChartAxes::CustomAxes() {
  // The custom axes collection is made on first use, for the list's chart.
  if (!FCustomAxes) FCustomAxes = std::make_unique<TChartCustomAxes>(FChart);
  return *FCustomAxes;
}

void TChartAxes::SetFastCalc(bool Value) {
  FFastCalc = Value;
  for (const TSlot& A : FItems)
    A->IUseKelMaxPixelPos = !Value;
}

void TChartAxes::Reset() {
  for (const TSlot& A : FItems)
    A->SetAutomatic(true);
}

void TChartAxes::Hide() {
  for (const TSlot& A : FItems)
    A->SetVisible(false);
}

} // namespace plotiva
