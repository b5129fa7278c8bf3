// The database sources the series editor offers: a series bound to every record
// of a data set ("Dataset"), to the current record through a link ("Single
// Record"), or to every record grouped per label ("Summary"). They describe a
// binding; the series' own binding strings and data source hold it.
#pragma once

#include "engine/SeriesSource.h"

namespace plotiva {

class TDBChartSource : public TKelSeriesSource {
  KEL_CLASS_INFO()
public:
  using TKelSeriesSource::TKelSeriesSource;
  // Only database charts read data sets.
  bool Available(const TCustomAxisPanel* Chart) const override;
  bool HasNew() const override { return true; }
};

class TDBChartDataSetSource : public TDBChartSource {
  KEL_CLASS_INFO()
public:
  using TDBChartSource::TDBChartSource;
  QString Description() const override { return QStringLiteral("Dataset"); }
  QString Editor() const override { return QStringLiteral("TDBChartDataSetEditor"); }
  // Bound to a data set, values without grouping.
  bool HasSeries(const TChartSeries& Series) const override;
};

class TDBChartSingleRecordSource : public TDBChartSource {
  KEL_CLASS_INFO()
public:
  using TDBChartSource::TDBChartSource;
  QString Description() const override { return QStringLiteral("Single Record"); }
  QString Editor() const override { return QStringLiteral("TDBChartSingleRecordEditor"); }
  // Bound to a link.
  bool HasSeries(const TChartSeries& Series) const override;
};

class TDBChartSummarySource : public TDBChartSource {
  KEL_CLASS_INFO()
public:
  using TDBChartSource::TDBChartSource;
  QString Description() const override { return QStringLiteral("Summary"); }
  QString Editor() const override { return QStringLiteral("TDBChartSummaryEditor"); }
  // Bound to a data set, values grouped by a function.
  bool HasSeries(const TChartSeries& Series) const override;
};

} // namespace plotiva
