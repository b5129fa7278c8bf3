// Charts that take more kinds of components as a series' data source than series
// and series sources (the database chart takes data sets and links to them).
#pragma once

namespace plotiva {

class TChartSeries;
class TComponent;

class IKelDataBindingChart {
public:
  virtual ~IKelDataBindingChart() = default;
  virtual bool IsValidDataSource(const TChartSeries& Series, TComponent* Source) const = 0;
};

} // namespace plotiva
