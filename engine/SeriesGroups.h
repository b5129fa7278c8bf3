// Lists of series references, the chart's series list with its groups, and the
// groups themselves.
#pragma once

#include "core/Component.h"
#include "core/DefinedProperties.h"
#include "engine/ChartElement.h"

#include <QStringList>
#include <optional>

namespace plotiva {

class TChartSeries;
class TCustomAxisPanel;
class TSeriesGroups;

// An ordered list of series references; it does not own them.
class TCustomSeriesList : public TChartElementList<TChartSeries> {
public:
  explicit TCustomSeriesList(TCustomAxisPanel* AOwner = nullptr) : FOwner(AOwner) {}
  TCustomAxisPanel* Owner() const { return FOwner; }
  TChartSeries* First() const { return Count() ? Item(0) : nullptr; }
  TChartSeries* Last() const { return Count() ? Item(Count() - 1) : nullptr; }
  // Clears the points of every series.
  void ClearValues();
  void FillSampleValues(int NumValues = 0);

private:
  TCustomAxisPanel* FOwner;
};

enum class TSeriesGroupActive { gaYes, gaNo, gaSome };
extern const TEnumInfo SeriesGroupActiveInfo;

class TSeriesGroup : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  explicit TSeriesGroup(TCollection* Collection);

  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  TCustomSeriesList& Series() { return FSeries; }
  const TCustomSeriesList& Series() const { return FSeries; }
  // gaYes when every member is active (or there is none), gaNo when none is.
  TSeriesGroupActive Active() const;
  // gaSome does nothing; gaYes and gaNo switch every member.
  void SetActive(TSeriesGroupActive Value);
  void Show() { SetActive(TSeriesGroupActive::gaYes); }
  void Hide() { SetActive(TSeriesGroupActive::gaNo); }

  // "Series": the members' indexes among the series a chart file holds, as texts.
  // Written is that list of series; the read indexes wait for ResolveMembers.
  void DefineProperties(TDefinedProperties& Props, const std::vector<TChartSeries*>& Written);
  // The same, with the series the chart that holds the groups writes.
  void DefineProperties(TDefinedProperties& Props) override;
  // Turns the indexes read from a file into members; indexes outside Written are ignored.
  void ResolveMembers(const std::vector<TChartSeries*>& Written);

private:
  QString FName;
  TCustomSeriesList FSeries;
  std::optional<QStringList> FPendingMembers;
};

class TSeriesGroups : public TCollection {
  KEL_CLASS_INFO()
public:
  explicit TSeriesGroups(TPersistent* AOwner = nullptr);
  TSeriesGroup* Group(int Index) const { return static_cast<TSeriesGroup*>(Item(Index)); }
  TSeriesGroup* AddGroup(const QString& Name);
  // Index of the first group holding Series, or -1.
  int Contains(const TChartSeries* Series) const;
  TSeriesGroup* FindByName(const QString& Name, bool CaseSensitive = false) const;
  // Forgets a series that goes away.
  void RemoveSeries(TChartSeries* Series);
  // Copies names and members.
  void Assign(const TPersistent& Source) override;
};

// The chart's own series list: the series in drawing order and their groups.
class TChartSeriesList : public TCustomSeriesList {
public:
  explicit TChartSeriesList(TCustomAxisPanel* AOwner = nullptr);
  TSeriesGroups& Groups() { return FGroups; }
  const TSeriesGroups& Groups() const { return FGroups; }
  TSeriesGroup* AddGroup(const QString& Name) { return FGroups.AddGroup(Name); }
  bool AllActive() const;
  void SetAllActive(bool Value) { SetActive(Value); }
  // The series, and a copy of the groups.
  void AssignList(const TChartSeriesList& Source);
  // The series a chart file holds: those not marked DontSerialize or internal.
  std::vector<TChartSeries*> WrittenSeries() const;

private:
  TSeriesGroups FGroups;
};

} // namespace plotiva
