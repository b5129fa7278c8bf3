#include "io/TableChart.h"

#include "core/ClassRegistry.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Legend.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

namespace {

void FillSeries(TChartSeries& Series, const std::vector<double>& X, const std::vector<double>& Y,
                const std::vector<QString>& Labels) {
  const bool Nulls = std::any_of(Y.begin(), Y.end(), [](double V) { return std::isnan(V); });
  if (!Nulls && Labels.empty()) {
    // Horizontal series keep the positions in their Y list.
    if (Series.YMandatory)
      Series.TakeArrays(std::vector<double>(X), std::vector<double>(Y));
    else
      Series.TakeArrays(std::vector<double>(Y), std::vector<double>(X));
    return;
  }
  Series.ReservePoints(int(X.size()));
  for (std::size_t i = 0; i < X.size(); ++i) {
    const QString Label = Labels.empty() ? QString() : Labels[i];
    const bool Horizontal = !Series.YMandatory;
    if (std::isnan(Y[i]))
      Horizontal ? Series.AddNullXY(0, X[i], Label) : Series.AddNullXY(X[i], 0, Label);
    else
      Horizontal ? Series.AddXY(Y[i], X[i], Label) : Series.AddXY(X[i], Y[i], Label);
  }
}

// The largest magnitude of each list (0 for one of nulls only).
std::vector<double> Magnitudes(const std::vector<std::vector<double>>& Lists) {
  std::vector<double> Result;
  for (const auto& List : Lists) {
    double Largest = 0;
    for (const double V : List)
      if (!std::isnan(V)) Largest = std::max(Largest, std::abs(V));
    Result.push_back(Largest);
  }
  return Result;
}

// Columns whose numbers dwarf the others' (volumes beside prices) would flatten
// them: they go on the right axis.
std::vector<bool> OnRightAxis(const std::vector<std::vector<double>>& Lists) {
  const std::vector<double> Sizes = Magnitudes(Lists);
  std::vector<bool> Right(Sizes.size(), false);
  if (Sizes.size() < 2) return Right;
  std::vector<double> Sorted = Sizes;
  std::nth_element(Sorted.begin(), Sorted.begin() + std::ptrdiff_t(Sorted.size() / 2),
                   Sorted.end());
  const double Median = Sorted[Sorted.size() / 2];
  for (std::size_t k = 0; k < Sizes.size(); ++k)
    Right[k] = Median > 0 && Sizes[k] > RightAxisRatio * Median;
  return Right;
}

// Where the volumes' pane starts, in percent of the chart's height from the
// top; the prices keep the space above it.
constexpr double VolumePaneStart = 75;
constexpr double PricePaneEnd = 72;

// The values of column Column, which is one of the value columns.
const std::vector<double>& ColumnValues(const TTableLayout& Layout, const TTableData& Data,
                                        int Column) {
  const std::vector<int> Columns = Layout.SeriesColumns();
  const auto At = std::find(Columns.begin(), Columns.end(), Column) - Columns.begin();
  return Data.Values[std::size_t(At)];
}

// A series of the registered class Name in Chart; null while that class is not registered.
TChartSeries* NewSeriesOfClass(TChart& Chart, const char* Name) {
  const TClassInfo* Class = TClassRegistry::Instance().Find(QString::fromLatin1(Name));
  if (!Class || !Class->InheritsFrom(TChartSeries::StaticClassInfo())) return nullptr;
  return CreateSeriesOfClass(&Chart, &Chart, *Class, nullptr);
}

// Daily bars: one candle series from the four prices (a bar missing any of them
// is a null bar) and the volumes in a pane of their own under the candles.
bool FillPriceChart(TChart& Chart, const TTableLayout& Layout, const TTableData& Data,
                    bool DateTime) {
  if (!Layout.HasPrices() || !TClassRegistry::Instance().Find(QStringLiteral("TCandleSeries")))
    return false;
  TChartSeries& Bars = *NewSeriesOfClass(Chart, "TCandleSeries");
  const int Close = Layout.RoleColumn(TTableColumnRole::tcrClose);
  Bars.SetTitle(Layout.ColumnTitle(Close));
  Bars.XValues().SetDateTime(DateTime);
  const std::vector<double>& C = ColumnValues(Layout, Data, Close);
  struct TPrice {
    TChartValueList& List;
    const std::vector<double>& Values;
  };
  const TPrice Prices[] = {
      {Bars.GetYValueList(QStringLiteral("Open")),
       ColumnValues(Layout, Data, Layout.RoleColumn(TTableColumnRole::tcrOpen))},
      {Bars.GetYValueList(QStringLiteral("High")),
       ColumnValues(Layout, Data, Layout.RoleColumn(TTableColumnRole::tcrHigh))},
      {Bars.GetYValueList(QStringLiteral("Low")),
       ColumnValues(Layout, Data, Layout.RoleColumn(TTableColumnRole::tcrLow))}};
  Bars.ReservePoints(int(Data.X.size()));
  for (std::size_t i = 0; i < Data.X.size(); ++i) {
    bool Missing = std::isnan(C[i]);
    for (const TPrice& P : Prices) {
      P.List.SetTempValue(P.Values[i]);
      Missing = Missing || std::isnan(P.Values[i]);
    }
    const QString Label = Data.Labels.empty() ? QString() : Data.Labels[i];
    if (Missing)
      Bars.AddNullXY(Data.X[i], 0, Label);
    else
      Bars.AddXY(Data.X[i], C[i], Label);
  }
  const int VolumeColumn = Layout.RoleColumn(TTableColumnRole::tcrVolume);
  if (VolumeColumn < 0) return true;
  TChartSeries* Volume = NewSeriesOfClass(Chart, "TVolumeSeries");
  if (!Volume) return true;
  Volume->SetTitle(Layout.ColumnTitle(VolumeColumn));
  Volume->XValues().SetDateTime(DateTime);
  // The right axis labels the volumes' pane: the chart keeps room for its labels.
  Chart.RightAxis()->SetStartPosition(VolumePaneStart);
  // Volumes are read from nothing up: the smallest keeps its line.
  Chart.RightAxis()->SetMinimum(0);
  Chart.RightAxis()->SetAutomaticMinimum(false);
  Chart.LeftAxis()->SetEndPosition(PricePaneEnd);
  Volume->SetVertAxis(TVertAxis::aRightAxis);
  FillSeries(*Volume, Data.X, ColumnValues(Layout, Data, VolumeColumn), Data.Labels);
  return true;
}

} // namespace

void FillChartFromTable(TChart& Chart, const TTableLayout& Layout, const TTableData& Data,
                        const std::function<TChartSeries&()>& NewSeries) {
  const std::vector<int> Columns = Layout.SeriesColumns();
  const int X = Layout.XColumn();
  const bool DateTime =
      X >= 0 && Layout.Columns[std::size_t(X)].Kind == TTableColumnKind::tckDateTime;
  // Lines of a table side by side in depth hide one another: a flat chart.
  Chart.SetView3D(false);
  const bool Prices = FillPriceChart(Chart, Layout, Data, DateTime);
  const std::vector<bool> Right = OnRightAxis(Data.Values);
  for (std::size_t k = 0; k < Columns.size(); ++k) {
    // The price columns went into the candles and the volumes.
    if (Prices && Layout.Columns[std::size_t(Columns[k])].Role != TTableColumnRole::tcrSeries)
      continue;
    TChartSeries& Series = NewSeries();
    if (Right[k] && !Prices) Series.SetVertAxis(TVertAxis::aRightAxis);
    Series.SetTitle(Layout.ColumnTitle(Columns[k]));
    Series.NotMandatoryValueList().SetDateTime(DateTime);
    FillSeries(Series, Data.X, Data.Values[k], Data.Labels);
  }
  if (Columns.size() >= 2 || Prices)
    Chart.Legend().SetLegendStyle(TLegendStyle::lsSeries);
  else if (Data.Rows() > TableLegendMaxPoints)
    Chart.Legend().SetVisible(false);
}

} // namespace plotiva
