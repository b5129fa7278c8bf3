#include "engine/Series.h"

#include "canvas/View3DOptions.h"
#include "core/Math.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"

#include <algorithm>

namespace plotiva {

const TEnumInfo HorizAxisInfo{QStringLiteral("THorizAxis"),
                              {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"}};
const TEnumInfo VertAxisInfo{QStringLiteral("TVertAxis"),
                             {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"}};

// ---- TCustomChartSeries -------------------------------------------------------------------

const TClassInfo& TCustomChartSeries::StaticClassInfo() {
  using S = TCustomChartSeries;
  static const TClassInfo Info = TClassBuilder<S>("TCustomChartSeries", &TCustomChartElement::StaticClassInfo())
                                     .String("Title", &S::Title, &S::SetTitle)
                                     .Build();
  return Info;
}

void TCustomChartSeries::SetTitle(const QString& Value) {
  if (FTitle == Value) return;
  FTitle = Value;
  Repaint();
  if (auto* Chart = ParentChart()) Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeTitle, dynamic_cast<TChartSeries*>(this));
}

void TCustomChartSeries::SetActive(bool Value) {
  if (Active() == Value) return;
  TCustomChartElement::SetActive(Value);
  if (auto* Chart = ParentChart()) Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeActive, dynamic_cast<TChartSeries*>(this));
}

// ---- TChartSeries ---------------------------------------------------------------------------

const TClassInfo& TChartSeries::StaticClassInfo() {
  using S = TChartSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TChartSeries", &TCustomChartSeries::StaticClassInfo())
          .Color("SeriesColor", &S::SeriesColor, &S::SetSeriesColor, clAutoColor)
          .Integer("Depth", &S::Depth, &S::SetDepth, -1)
          .Enumeration("HorizAxis", &S::HorizAxis, &S::SetHorizAxis, HorizAxisInfo, THorizAxis::aBottomAxis)
          .Object<TSeriesMarks>("Marks", [](S& Self) { return &Self.Marks(); }, nullptr)
          .Enumeration("VertAxis", &S::VertAxis, &S::SetVertAxis, VertAxisInfo, TVertAxis::aLeftAxis)
          .Integer("ZOrder", [](const S& Self) { return Self.FZOrder; }, &S::SetZOrder, -1)
          .Build();
  return Info;
}

TChartSeries::TChartSeries(TComponent* AOwner) : TCustomChartSeries(AOwner), FMarks(std::make_unique<TSeriesMarks>(this)) {}

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::AddToChart(TCustomAxisPanel& Chart) {
  Chart.FSeriesList.Add(this);
  FMarks->SetParentChart(&Chart);
  if (Chart.OnAddSeries) Chart.OnAddSeries(Chart, *this);
  Chart.BroadcastSeriesEvent(TChartSeriesEvent::seAdd, this);
}

void TChartSeries::RemoveFromChart(TCustomAxisPanel& Chart) {
  Chart.BroadcastSeriesEvent(TChartSeriesEvent::seRemove, this);
  Chart.FSeriesList.Remove(this);
  FMarks->SetParentChart(nullptr);
  if (Chart.OnRemoveSeries) Chart.OnRemoveSeries(Chart, *this);
}

void TChartSeries::SetSeriesColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Repaint();
  if (auto* Chart = ParentChart()) Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeColor, this);
}

void TChartSeries::SetHorizAxis(THorizAxis Value) {
  if (FHorizAxis == Value) return;
  FHorizAxis = Value;
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value) {
  if (FVertAxis == Value) return;
  FVertAxis = Value;
  Repaint();
}

TChartAxis* TChartSeries::GetHorizAxis() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return nullptr;
  if (FHorizAxis == THorizAxis::aTopAxis) return Chart->TopAxis();
  if (FHorizAxis == THorizAxis::aCustomHorizAxis && CustomHorizAxis) return CustomHorizAxis;
  return Chart->BottomAxis();
}

TChartAxis* TChartSeries::GetVertAxis() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return nullptr;
  if (FVertAxis == TVertAxis::aRightAxis) return Chart->RightAxis();
  if (FVertAxis == TVertAxis::aCustomVertAxis && CustomVertAxis) return CustomVertAxis;
  return Chart->LeftAxis();
}

bool TChartSeries::AssociatedToAxis(const TChartAxis& Axis) const {
  if (!UseAxis()) return false;
  if (Axis.IsDepthAxis()) return true;
  if (Axis.Horizontal()) return FHorizAxis == THorizAxis::aBothHorizAxis || GetHorizAxis() == &Axis;
  return FVertAxis == TVertAxis::aBothVertAxis || GetVertAxis() == &Axis;
}

void TChartSeries::SetZOrder(int Value) {
  if (FZOrder == Value) return;
  FZOrder = Value;
  IZOrder = Value == -1 ? 0 : Value;
  Repaint();
}

void TChartSeries::SetDepth(int Value) {
  if (FDepth == Value) return;
  FDepth = Value;
  Repaint();
}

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

void TChartSeries::CalcDepthPositions() {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  StartZ = Chart->SeriesWidth3D() * ZOrder();
  EndZ = StartZ + (FDepth == -1 ? Chart->SeriesWidth3D() : FDepth);
  MiddleZ = KelDiv(StartZ + EndZ, 2);
}

bool TChartSeries::HasSameZOrderSeries() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Chart->ApplyZOrder()) return false;
  for (const TChartSeries* Other : Chart->SeriesList())
    if (Other != this && Other->Active() && !Other->HasZValues() && Other->ZOrder() == ZOrder()) return true;
  return false;
}

bool TChartSeries::DepthDrawsForward() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return true;
  const bool Inverted = Chart->DepthAxis()->Inverted();
  const int Rotation = Chart->View3DOptions().Rotation();
  if (Chart->View3D() && !Chart->Canvas().SupportsFullRotation() && Rotation >= 90 && Rotation < 270)
    return Inverted;
  return !Inverted;
}

void TChartSeries::CalcFirstLastVisibleIndex() {
  FFirstVisibleIndex = Count() > 0 ? 0 : -1;
  FLastVisibleIndex = Count() > 0 ? Count() - 1 : -1;
}

bool TChartSeries::DrawValuesForward() const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return true;
  if (!YMandatory) return !GetVertAxis()->Inverted();
  const bool Inverted = GetHorizAxis()->Inverted();
  return Chart->InvertedRotation ? Inverted : !Inverted;
}

bool TChartSeries::DrawSeriesForward(int) const {
  const TCustomAxisPanel* Chart = ParentChart();
  return !Chart || !Chart->InvertedRotation;
}

void TChartSeries::NotifyBeforeDrawValues() {
  if (BeforeDrawValues) BeforeDrawValues(*this);
}

void TChartSeries::NotifyAfterDrawValues() {
  if (AfterDrawValues) AfterDrawValues(*this);
}

void TChartSeries::PaintAllValues() {
  if (FFirstVisibleIndex < 0) return;
  std::vector<int> Order;
  DrawOrder(FFirstVisibleIndex, FLastVisibleIndex, Order);
  if (Order.empty())
    for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i) Order.push_back(i);
  if (!DrawValuesForward()) std::reverse(Order.begin(), Order.end());
  TCanvas3D* Canvas = ParentChart() ? &ParentChart()->Canvas() : nullptr;
  for (int i : Order) {
    if (Canvas && Canvas->SupportsID) {
      TElementScope Point(*Canvas, QString::number(i), this);
      PaintValue(i);
    } else {
      PaintValue(i);
    }
  }
}

int TChartSeries::SeriesIndex() const { return ParentChart() ? ParentChart()->SeriesList().IndexOf(this) : -1; }

QString TChartSeries::ElementName() const {
  return Name().isEmpty() ? QStringLiteral("Series%1").arg(SeriesIndex() + 1) : Name();
}

} // namespace plotiva
