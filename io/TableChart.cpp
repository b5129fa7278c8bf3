#include "io/TableChart.h"

#include "engine/Chart.h"
#include "engine/Legend.h"
#include "engine/Series.h"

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

} // namespace

void FillChartFromTable(TChart& Chart, const TTableLayout& Layout, const TTableData& Data,
                        const std::function<TChartSeries&()>& NewSeries) {
  const std::vector<int> Columns = Layout.SeriesColumns();
  const int X = Layout.XColumn();
  const bool DateTime =
      X >= 0 && Layout.Columns[std::size_t(X)].Kind == TTableColumnKind::tckDateTime;
  // Lines of a table side by side in depth hide one another: a flat chart.
  Chart.SetView3D(false);
  const std::vector<bool> Right = OnRightAxis(Data.Values);
  for (std::size_t k = 0; k < Columns.size(); ++k) {
    TChartSeries& Series = NewSeries();
    if (Right[k]) Series.SetVertAxis(TVertAxis::aRightAxis);
    Series.SetTitle(Layout.ColumnTitle(Columns[k]));
    Series.NotMandatoryValueList().SetDateTime(DateTime);
    FillSeries(Series, Data.X, Data.Values[k], Data.Labels);
  }
  if (Columns.size() >= 2)
    Chart.Legend().SetLegendStyle(TLegendStyle::lsSeries);
  else if (Data.Rows() > TableLegendMaxPoints)
    Chart.Legend().SetVisible(false);
}

} // namespace plotiva
