/*
 * Implements the common series element and the data series. This covers persisted properties,
 * title, colour and activity changes broadcast to the parent chart, axis selection, 3D depth
 * layout, and the order in which points are painted. A TChartSeries owns its X and Y value lists,
 * its marks and a list of linked dependents; Y is the mandatory list unless SetHorizontal swaps
 * the roles. AssignZOrder gives automatic series their depth slot, and CalcDepthPositions turns
 * ZOrder() into the StartZ..EndZ slab that pointers read. PaintAllValues walks the visible index
 * range, wrapping each point in its own canvas group when the canvas supports it.
 */
#include "engine/Series.h"

#include "canvas/CanvasScopes.h"
#include "canvas/View3DOptions.h"
#include "core/ChangeRecorder.h"
#include "core/Math.h"
#include "engine/AxisPanel.h"
#include "engine/SeriesSource.h"

#include <algorithm>

namespace plotiva {

const TEnumInfo HorizAxisInfo{QStringLiteral("THorizAxis"),
                              {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"}};
const TEnumInfo VertAxisInfo{QStringLiteral("TVertAxis"),
                             {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"}};
const TEnumInfo SeriesRecalcOptionsInfo{QStringLiteral("TSeriesRecalcOptions"),
                                        {"rOnDelete", "rOnModify", "rOnInsert", "rOnClear"}};
const TEnumInfo LegendTextStyleInfo{QStringLiteral("TLegendTextStyle"),
                                    {"ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent",
                                     "ltsRightPercent", "ltsXValue", "ltsValue", "ltsPercent",
                                     "ltsXAndValue", "ltsXAndPercent", "ltsXAndText"}};

// ---- TCustomChartSeries -------------------------------------------------------------------

const TClassInfo& TCustomChartSeries::StaticClassInfo() {
  using S = TCustomChartSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TCustomChartSeries", &TCustomChartElement::StaticClassInfo())
          .String("LegendTitle", &S::LegendTitle, &S::SetLegendTitle)
          .Boolean("ShowInLegend", &S::ShowInLegend, &S::SetShowInLegend, true)
          .Integer("Tag", &S::Tag, &S::SetTag, 0)
          .String("Title", &S::Title, &S::SetTitle)
          .Build();
  return Info;
}

// An unchanged title returns early, without a repaint or an event. The seChangeTitle event carries
// this as a TChartSeries, which is null for an object that is not one.
void TCustomChartSeries::SetTitle(const QString& Value) {
  if (FTitle == Value) return;
  FTitle = Value;
  Repaint();
  if (auto* Chart = ParentChart())
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeTitle,
                                dynamic_cast<TChartSeries*>(this));
}

// Comparing against Active() first keeps seChangeActive from being broadcast when nothing changes.
// The base setter runs before the broadcast, so listeners see the new state.
void TCustomChartSeries::SetActive(bool Value) {
  if (Active() == Value) return;
  TCustomChartElement::SetActive(Value);
  if (auto* Chart = ParentChart())
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeActive,
                                dynamic_cast<TChartSeries*>(this));
}

void TCustomChartSeries::SetLegendTitle(const QString& Value) {
  SetIfChanged(FLegendTitle, Value, [this] { Repaint(); });
}

void TCustomChartSeries::SetShowInLegend(bool Value) {
  SetIfChanged(FShowInLegend, Value, [this] { Repaint(); });
}

// Identifier and Style are persisted as extra properties outside the class info. Each is written
// only when non-empty or non-zero, and a value read with the wrong variant type is ignored.
void TCustomChartSeries::DefineProperties(TDefinedProperties& Props) {
  Props.push_back({QStringLiteral("Identifier"), [this] { return !FIdentifier.isEmpty(); },
                   [this] { return TDefinedValue(FIdentifier); },
                   [this](const TDefinedValue& Value) {
                     if (const auto* Text = std::get_if<QString>(&Value)) FIdentifier = *Text;
                   }});
  Props.push_back({QStringLiteral("Style"), [this] { return FStyle != 0; },
                   [this] { return TDefinedValue(std::int64_t(FStyle)); },
                   [this](const TDefinedValue& Value) {
                     // Style goes through SetStyle so its setter runs on load, whereas Identifier
                     // is assigned straight to the field.
                     if (const auto* Bits = std::get_if<std::int64_t>(&Value))
                       SetStyle(TChartSeriesStyle(*Bits));
                   }});
}

// ---- TChartSeries ---------------------------------------------------------------------------

const TClassInfo& TChartSeries::StaticClassInfo() {
  using S = TChartSeries;
  // SeriesColor is stored only when it is not automatic, and DataSource only when exactly one
  // source exists. PercentFormat and ValueFormat are stored only when they differ from their
  // defaults. Marks, XValues and YValues have no setter, so they are persisted in place as
  // sub-objects. ZOrder reads FZOrder, the user value with -1 meaning automatic, not the computed
  // IZOrder.
  static const TClassInfo Info =
      TClassBuilder<S>("TChartSeries", &TCustomChartSeries::StaticClassInfo())
          .Creatable()
          .Boolean("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint, false)
          .DefaultFrom([](const S& Self) { return Self.FDefaultColorEachPoint; })
          .String("ColorSource", &S::ColorSource, &S::SetColorSource)
          .Integer("Cursor", &S::Cursor, &S::SetCursor, 0)
          .Identifiers(CursorIdents)
          .Color("SeriesColor", &S::SeriesColor, &S::SetSeriesColor, clAutoColor)
          .Stored([](const S& Self) { return Self.FColor != clAutoColor; })
          // One source by name; several go to "DataSources". Assign copies sources itself.
          .Reference<TComponent>("DataSource", &S::DataSource, &S::SetDataSource)
          .Stored([](const S& Self) { return Self.FDataSources && Self.FDataSources->Count() == 1; })
          .NotCopied()
          .Integer("Depth", &S::Depth, &S::SetDepth, -1)
          .Enumeration("HorizAxis", &S::HorizAxis, &S::SetHorizAxis, HorizAxisInfo,
                       THorizAxis::aBottomAxis)
          .Object<TSeriesMarks>(
              "Marks", [](S& Self) { return &Self.Marks(); }, nullptr)
          .Enumeration("VertAxis", &S::VertAxis, &S::SetVertAxis, VertAxisInfo,
                       TVertAxis::aLeftAxis)
          .String("PercentFormat", &S::PercentFormat, &S::SetPercentFormat)
          .Stored([](const S& Self) { return Self.FPercentFormat != DefaultPercentFormat(); })
          .SetOf("RecalcOptions", &S::RecalcOptions, &S::SetRecalcOptions, SeriesRecalcOptionsInfo,
                 AllRecalcOptions)
          .String("ValueFormat", &S::ValueFormat, &S::SetValueFormat)
          .Stored([](const S& Self) { return Self.FValueFormat != DefaultValueFormat(); })
          .String("XLabelsSource", &S::XLabelsSource, &S::SetXLabelsSource)
          .Object<TChartValueList>(
              "XValues", [](S& Self) { return &Self.XValues(); }, nullptr)
          .Object<TChartValueList>(
              "YValues", [](S& Self) { return &Self.YValues(); }, nullptr)
          .Integer(
              "ZOrder", [](const S& Self) { return Self.FZOrder; }, &S::SetZOrder, -1)
          .Build();
  return Info;
}

// Each value list registers itself with this series on creation. X is kept in ascending order; Y
// is the mandatory list and X the other one until SetHorizontal swaps them.
TChartSeries::TChartSeries(TComponent* AOwner)
    : TCustomChartSeries(AOwner), FLinkedSeries(std::make_unique<TCustomSeriesList>()),
      FMarks(std::make_unique<TSeriesMarks>(this)) {
  FX = &NewValueList(QStringLiteral("X"));
  FX->InitOrder(TChartListOrder::loAscending);
  FY = &NewValueList(QStringLiteral("Y"));
  FMandatory = FY;
  FNotMandatory = FX;
}

// Functions, sources and dependents are let go while this series is still whole,
// so none of them is left pointing at it.
TChartSeries::~TChartSeries() {
  TRecordingPause Unrecordable; // see ~TKelCustomTool
  BeginUpdate();
  FKelFunction.reset();
  ReleaseSources();
  // A copy of the dependents is iterated, so any change RemoveDataSource makes to FLinkedSeries
  // cannot disturb the loop.
  for (TChartSeries* Dependent : std::vector<TChartSeries*>(FLinkedSeries->Items()))
    Dependent->RemoveDataSource(this);
  // Detaching from the chart comes last, after functions, sources and dependents have been
  // released.
  SetParentChart(nullptr);
}

TChartValueList& TChartSeries::NewValueList(const QString& Name) {
  return *new TChartValueList(this, Name); // the list registers with this series, which owns it
}

// After the swap, DrawValuesForward follows the vertical axis instead of the horizontal one.
void TChartSeries::SetHorizontal() {
  YMandatory = false;
  FMandatory = FX;
  FNotMandatory = FY;
}

// Order: the series joins the chart's list, the marks get the chart, the AddedToChart hook runs,
// then OnAddSeries fires and seAdd is broadcast.
void TChartSeries::AddToChart(TCustomAxisPanel& Chart) {
  Chart.FSeriesList.Add(this);
  FMarks->SetParentChart(&Chart);
  AddedToChart();
  if (Chart.OnAddSeries) Chart.OnAddSeries(Chart, *this);
  Chart.BroadcastSeriesEvent(TChartSeriesEvent::seAdd, this);
}

// Listeners hear seRemove while the series is still in the list. It then leaves the list and any
// series groups, and the marks lose their chart before OnRemoveSeries fires.
void TChartSeries::RemoveFromChart(TCustomAxisPanel& Chart) {
  Chart.BroadcastSeriesEvent(TChartSeriesEvent::seRemove, this);
  Chart.FSeriesList.Remove(this);
  Chart.FSeriesList.Groups().RemoveSeries(this);
  FMarks->SetParentChart(nullptr);
  RemovedFromChart();
  if (Chart.OnRemoveSeries) Chart.OnRemoveSeries(Chart, *this);
}

// Returns early only when both FColor and ISeriesColor already equal Value; otherwise both are set
// and seChangeColor is broadcast.
void TChartSeries::SetSeriesColor(TColor Value) {
  if (FColor == Value && ISeriesColor == Value) return;
  FColor = Value;
  ISeriesColor = Value;
  Repaint();
  if (auto* Chart = ParentChart())
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeColor, this);
}

// Switching away from the custom choice drops the custom axis, except while loading, when an axis
// already set is kept. SetVertAxis does the same.
void TChartSeries::SetHorizAxis(THorizAxis Value) {
  if (FHorizAxis == Value) return;
  FHorizAxis = Value;
  if (Value != THorizAxis::aCustomHorizAxis && !IsLoading()) FCustomHorizAxis = nullptr;
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value) {
  if (FVertAxis == Value) return;
  FVertAxis = Value;
  if (Value != TVertAxis::aCustomVertAxis && !IsLoading()) FCustomVertAxis = nullptr;
  Repaint();
}

// A null axis selects the bottom axis. The pointer is set before SetHorizAxis, so choosing the
// custom value keeps it. The repaint runs even when nothing changed.
void TChartSeries::SetCustomHorizAxis(TChartAxis* Value) {
  FCustomHorizAxis = Value;
  SetHorizAxis(Value ? THorizAxis::aCustomHorizAxis : THorizAxis::aBottomAxis);
  Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Value) {
  FCustomVertAxis = Value;
  SetVertAxis(Value ? TVertAxis::aCustomVertAxis : TVertAxis::aLeftAxis);
  Repaint();
}

// Returns null when the series does not use this axis; otherwise the axis orientation picks X or
// Y, whichever list is mandatory.
TChartValueList* TChartSeries::AxisValueList(const TChartAxis& Axis) const {
  if (!AssociatedToAxis(Axis)) return nullptr;
  return Axis.Horizontal() ? FX : FY;
}

// aBottomAxis, aBothHorizAxis and a custom choice with no custom axis all resolve to the bottom
// axis.
TChartAxis* TChartSeries::GetHorizAxis() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return nullptr;
  if (FHorizAxis == THorizAxis::aTopAxis) return Chart->TopAxis();
  if (FHorizAxis == THorizAxis::aCustomHorizAxis && FCustomHorizAxis) return FCustomHorizAxis;
  return Chart->BottomAxis();
}

TChartAxis* TChartSeries::GetVertAxis() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return nullptr;
  if (FVertAxis == TVertAxis::aRightAxis) return Chart->RightAxis();
  if (FVertAxis == TVertAxis::aCustomVertAxis && FCustomVertAxis) return FCustomVertAxis;
  return Chart->LeftAxis();
}

// aBothHorizAxis and aBothVertAxis match any axis of their orientation, and a depth axis matches
// every series that uses axes.
bool TChartSeries::AssociatedToAxis(const TChartAxis& Axis) const {
  if (!UseAxis()) return false;
  if (Axis.IsDepthAxis()) return true;
  if (Axis.Horizontal()) return FHorizAxis == THorizAxis::aBothHorizAxis || GetHorizAxis() == &Axis;
  return FVertAxis == TVertAxis::aBothVertAxis || GetVertAxis() == &Axis;
}

void TChartSeries::SetZOrder(int Value) {
  if (FZOrder == Value) return;
  FZOrder = Value;
  // -1 means automatic, and IZOrder holds 0 until AssignZOrder gives the series a slot.
  IZOrder = Value == -1 ? 0 : Value;
  Repaint();
}

void TChartSeries::SetDepth(int Value) {
  SetIfChanged(FDepth, Value, [this] { Repaint(); });
}

// Each automatic series in 3D takes the next slot by raising the chart's MaxZOrder, so if
// MaxZOrder is 2 it gets 3; in 2D every automatic series shares slot 0. A fixed ZOrder leaves
// IZOrder as SetZOrder set it and only raises MaxZOrder to cover it.
void TChartSeries::AssignZOrder() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  if (FZOrder == -1) {
    if (Chart->View3D()) {
      Chart->SetMaxZOrder(Chart->MaxZOrder() + 1);
      IZOrder = Chart->MaxZOrder();
    } else {
      IZOrder = 0;
    }
  } else {
    Chart->SetMaxZOrder(std::max(Chart->MaxZOrder(), FZOrder));
  }
}

// With SeriesWidth3D 20 and ZOrder 2, StartZ is 40. Depth -1 then gives EndZ 60 and MiddleZ 50,
// while Depth 8 gives EndZ 48 and MiddleZ 44.
void TChartSeries::CalcDepthPositions() {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  StartZ = Chart->SeriesWidth3D() * ZOrder();
  EndZ = StartZ + (FDepth == -1 ? Chart->SeriesWidth3D() : FDepth);
  MiddleZ = KelDiv(StartZ + EndZ, 2);
}

// Counts only when the chart applies z order. Another series counts if it is active, has no Z
// values of its own and has the same ZOrder as this one.
bool TChartSeries::HasSameZOrderSeries() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Chart->ApplyZOrder()) return false;
  for (const TChartSeries* Other : Chart->SeriesList())
    if (Other != this && Other->Active() && !Other->HasZValues() && Other->ZOrder() == ZOrder())
      return true;
  return false;
}

// On a canvas without full rotation, a 3D view rotated into [90, 270) draws in the opposite
// direction, so the Inverted flag is used as is. Otherwise a non-inverted depth axis draws
// forward.
bool TChartSeries::DepthDrawsForward() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return true;
  const bool Inverted = Chart->DepthAxis()->Inverted();
  const int Rotation = Chart->View3DOptions().Rotation();
  if (Chart->View3D() && !Chart->Canvas().SupportsFullRotation() && Rotation >= 90 &&
      Rotation < 270)
    return Inverted;
  return !Inverted;
}

// Series with Y mandatory follow the horizontal axis, flipped again when the chart's rotation is
// inverted. Horizontal series follow only the vertical axis.
bool TChartSeries::DrawValuesForward() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return true;
  if (!YMandatory) return !GetVertAxis()->Inverted();
  const bool Inverted = GetHorizAxis()->Inverted();
  return Chart->InvertedRotation ? Inverted : !Inverted;
}

// The argument is ignored; only the chart's rotation decides.
bool TChartSeries::DrawSeriesForward(int) const {
  const TCustomAxisPanel* Chart = ParentChart();
  return !Chart || !Chart->InvertedRotation;
}

// Each listener is checked against the live list before it is called, so one removed by an earlier
// listener is not told. Listeners hear the event before the BeforeDrawValues callback runs.
void TChartSeries::NotifyBeforeDrawValues() {
  // A copy: a listener may leave while it is told.
  for (IDrawListener* Listener : std::vector<IDrawListener*>(FDrawListeners))
    if (std::ranges::find(FDrawListeners, Listener) != FDrawListeners.end())
      Listener->SeriesDrawing(*this, true);
  if (BeforeDrawValues) BeforeDrawValues(*this);
}

// Mirrors NotifyBeforeDrawValues in reverse: the callback runs first, then the listeners are told
// with false.
void TChartSeries::NotifyAfterDrawValues() {
  if (AfterDrawValues) AfterDrawValues(*this);
  for (IDrawListener* Listener : std::vector<IDrawListener*>(FDrawListeners))
    if (std::ranges::find(FDrawListeners, Listener) != FDrawListeners.end())
      Listener->SeriesDrawing(*this, false);
}

// Null and duplicate listeners are ignored, so each listener is told once per draw.
void TChartSeries::AddDrawListener(IDrawListener* Listener) {
  if (Listener && std::ranges::find(FDrawListeners, Listener) == FDrawListeners.end())
    FDrawListeners.push_back(Listener);
}

void TChartSeries::RemoveDrawListener(IDrawListener* Listener) {
  // Removes every copy of the listener; removing one that is absent does nothing.
  std::erase(FDrawListeners, Listener);
}

void TChartSeries::PaintAllValues() {
  // A negative first index means no point is visible.
  if (FFirstVisibleIndex < 0) return;
  std::vector<int> Order;
  // DrawOrder may fill Order with an explicit sequence; when it leaves Order empty, the plain
  // visible range is walked below.
  DrawOrder(FFirstVisibleIndex, FLastVisibleIndex, Order);
  TCanvas3D* Canvas = ParentChart() ? &ParentChart()->Canvas() : nullptr;
  // Points get groups of their own, tied to their visual blocks, unless a
  // template that cannot be cloned draws every point.
  const TSeriesVisual* Template = FVisuals.Template();
  // Per-point groups need a canvas that supports IDs, and they are skipped when a non-cloneable
  // template draws every point.
  const bool PointGroups = Canvas && Canvas->SupportsID && !(Template && !Template->Cloneable());
  const auto Paint = [&](int i) {
    if (PointGroups) {
      const TSeriesVisual* Visual = FVisuals.Visual(i);
      // The group is named by the point index and tied to the point's visual or, when there is
      // none, to the series.
      TElementScope Point(*Canvas, QString::number(i),
                          Visual ? static_cast<const TPersistent*>(Visual) : this);
      PaintValue(i);
    } else {
      PaintValue(i);
    }
  };
  const bool Forward = DrawValuesForward();
  if (!Order.empty()) {
    // An explicit order is reversed as a whole when drawing backward.
    if (!Forward) std::reverse(Order.begin(), Order.end());
    for (int i : Order)
      Paint(i);
    return;
  }
  // The visible range in order, without a list of millions of indexes.
  if (Forward)
    for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i)
      Paint(i);
  else
    for (int i = FLastVisibleIndex; i >= FFirstVisibleIndex; --i)
      Paint(i);
}

// Returns -1 when the series is on no chart, so ElementName gives an unnamed, unattached series
// "Series0".
int TChartSeries::SeriesIndex() const {
  return ParentChart() ? ParentChart()->SeriesList().IndexOf(this) : -1;
}

QString TChartSeries::ElementName() const {
  return Name().isEmpty() ? QStringLiteral("Series%1").arg(SeriesIndex() + 1) : Name();
}

} // namespace plotiva
