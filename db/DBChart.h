// The database chart: series whose data source is a data set (every record) or a
// link to one (the current record) take their points from the records, with the
// fields their binding strings name, grouped per label or date period when the
// strings carry a prefix (see DBGrouping.h).
#pragma once

#include "db/DataSet.h"
#include "engine/Chart.h"
#include "engine/DataBinding.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TDBChart;

class EDBChartException : public EChartException {
public:
  using EChartException::EChartException;
};

// Listens to one data set for the chart.
class TDBChartDataSource : public TKelDataLink {
public:
  TDBChartDataSource(TDBChart* Chart, TKelDataSet* DataSet, bool ListenToDataChanges);
  std::function<void(TKelDataSet&)> OnCheckDataSet;
  std::function<void(TKelDataSet&)> OnCloseDataSet;
  bool ListensToDataChanges() const { return FDataChanges; }

protected:
  void StateChanged(TDataSetState State) override;
  void DataChanged() override;
  void UpdateData() override;

private:
  TDBChart* FDBChart;
  bool FWasActive = false;
  bool FDataChanges;
};

// The listeners of a chart, owned.
class TListOfDataSources {
public:
  int Count() const { return int(FItems.size()); }
  TDBChartDataSource& Item(int Index) const { return *FItems[std::size_t(Index)]; }
  int IndexOf(const TKelDataSet* DataSet) const;
  void Add(std::unique_ptr<TDBChartDataSource> Item) { FItems.push_back(std::move(Item)); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TDBChartDataSource>> FItems;
};

class TDBChart : public TChart, public IKelDataBindingChart {
  KEL_CLASS_INFO()
public:
  explicit TDBChart(TComponent* AOwner = nullptr);
  ~TDBChart() override;

  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value) { FAutoRefresh = Value; }
  // Seconds; outside 0..60 raises "Refresh Interval must be between 0 and 60".
  int RefreshInterval() const { return FRefreshInterval; }
  void SetRefreshInterval(int Value);
  bool ShowGlassCursor() const { return FShowGlassCursor; }
  void SetShowGlassCursor(bool Value) { FShowGlassCursor = Value; }
  // Series that group every record of a query or table by one label with one
  // value field, and no record handler, are grouped by the database: one row per
  // group comes back instead of one per record. The same groups either way.
  bool ServerGrouping() const { return FServerGrouping; }
  void SetServerGrouping(bool Value) { FServerGrouping = Value; }
  // Rows the grouping statements returned since the chart was made.
  qint64 ServerGroupRows() const { return FServerGroupRows; }
  // Called for each record before the series take it; raising EAbort ends the walk.
  std::function<void(TDBChart& Sender, TKelDataSet& DataSet)> OnProcessRecord;
  // May refuse a data set or link as a series' source.
  std::function<void(TDBChart& Sender, TChartSeries& Series, TComponent& Source, bool& Valid)>
      OnValidDataSource;

  void CheckDatasource(TChartSeries& ASeries) override;
  bool IsValidDataSource(const TChartSeries& Series, TComponent* Source) const override;
  // Refills Series, or every series bound to DataSet when Series is null.
  void RefreshDataSet(TKelDataSet& DataSet, TChartSeries* Series = nullptr);
  void RefreshData();
  // The field names a series' data set offers (none when it has no data set).
  QStringList FieldNamesOf(const TChartSeries& Series) const;
  void Assign(const TPersistent& Source) override;

  const TListOfDataSources& DataSources() const { return IDataSources; }
  bool Refreshing() const { return IUpdating; }
  bool TimerActive() const { return ITimer && ITimer->isActive(); }

private:
  struct TEntry;
  std::vector<TEntry> BuildEntries(TKelDataSet& DataSet, TChartSeries* Series);
  TEntry MakeEntry(TChartSeries& Series, TKelDataSet& DataSet, bool AllRecords) const;
  void WalkRecords(TKelDataSet& DataSet, std::vector<TEntry*>& Entries);
  void ProcessRecord(TEntry& Entry, bool AllRecords);
  // The label of a record and the X of a new group point, from its label field.
  void LabelOf(const TEntry& Entry, const TKelField* Field, QString& Label, double& Date) const;
  bool CanGroupOnServer(TKelDataSet& DataSet, const TEntry& Entry) const;
  // The GROUP BY statement that groups Entry on the server, when there is one.
  static std::optional<QString> ServerStatement(TKelDataSet& DataSet, const TEntry& Entry);
  void GroupOnServer(TKelDataSet& DataSet, TEntry& Entry);
  void AddPoint(TEntry& Entry, const QString& Label, double X, double Date, double Value,
                TColor Color);
  void FinishGroups(TEntry& Entry);
  void CheckDataSetClosed(TKelDataSet& DataSet);
  // Frees the listeners whose data set no series of the chart (but Leaving) reads.
  void DropUnusedListeners(const TChartSeries* Leaving = nullptr);
  void TimerTick();
  class TSeriesWatch;

  bool FAutoRefresh = true;
  int FRefreshInterval = 0;
  bool FShowGlassCursor = true;
  bool FServerGrouping = true;
  qint64 FServerGroupRows = 0;
  bool IUpdating = false;
  std::unique_ptr<QTimer> ITimer;
  TListOfDataSources IDataSources;
  std::unique_ptr<TSeriesWatch> FSeriesWatch;
};

} // namespace plotiva
