/*
 * Registers the three database series sources and decides which of them describes a series.
 * Summary is a data set source whose value binding carries a grouping function. Dataset is a data
 * set source without one. Single Record is a link source. Only charts that are TDBChart offer
 * them.
 */
#include "db/DBSources.h"

#include "db/DBChart.h"
#include "db/DBGrouping.h"
#include "engine/Series.h"

namespace plotiva {

namespace {

bool BoundToDataSet(const TChartSeries& Series) {
  // A link (TKelDataSource) fails this test even when it has a data set behind it, so link-bound
  // series never count as Dataset or Summary.
  return dynamic_cast<TKelDataSet*>(Series.DataSource()) != nullptr;
}

bool Grouped(const TChartSeries& Series) {
  // Only the mandatory value list's prefix is read. A date-period or sort word alone leaves the
  // series ungrouped, because GroupFunctionOf gives None for it.
  const QString Word = SplitSourcePrefix(Series.MandatoryValueList().ValueSource()).Word;
  return GroupFunctionOf(Word) != TDBGroupFunction::None;
}

} // namespace

const TClassInfo& TDBChartSource::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TDBChartSource>("TDBChartSource", &TKelSeriesSource::StaticClassInfo()).Build();
  return Info;
}

bool TDBChartSource::Available(const TCustomAxisPanel* Chart) const {
  return dynamic_cast<const TDBChart*>(Chart) != nullptr;
}

const TClassInfo& TDBChartDataSetSource::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TDBChartDataSetSource>(
                                     "TDBChartDataSetSource", &TDBChartSource::StaticClassInfo())
                                     .Creatable()
                                     .Build();
  return Info;
}

bool TDBChartDataSetSource::HasSeries(const TChartSeries& Series) const {
  return BoundToDataSet(Series) && !Grouped(Series);
}

const TClassInfo& TDBChartSingleRecordSource::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TDBChartSingleRecordSource>("TDBChartSingleRecordSource",
                                                &TDBChartSource::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

bool TDBChartSingleRecordSource::HasSeries(const TChartSeries& Series) const {
  return dynamic_cast<TKelDataSource*>(Series.DataSource()) != nullptr;
}

const TClassInfo& TDBChartSummarySource::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TDBChartSummarySource>(
                                     "TDBChartSummarySource", &TDBChartSource::StaticClassInfo())
                                     .Creatable()
                                     .Build();
  return Info;
}

bool TDBChartSummarySource::HasSeries(const TChartSeries& Series) const {
  return BoundToDataSet(Series) && Grouped(Series);
}

} // namespace plotiva
