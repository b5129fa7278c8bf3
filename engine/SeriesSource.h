// Data sources of a series: the list of a series' sources (series or other
// components) and the base of the non-series sources that fill a series.
#pragma once

#include "core/Component.h"

#include <vector>

namespace plotiva {

class TChartSeries;
class TCustomAxisPanel;

enum class TSourceLoadMode { lmClear, lmAppend };
extern const TEnumInfo SourceLoadModeInfo;

// Fills one series from somewhere else (files, the web, formulas, databases).
class TKelSeriesSource : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TKelSeriesSource(TComponent* AOwner = nullptr);
  ~TKelSeriesSource() override;

  // Loads when set true; stays false when loading fails. Setting false clears the
  // series unless the mode is lmAppend.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TChartSeries* Series() const { return FSeries; }
  // Closes the source and makes it Value's data source (or leaves the old series).
  void SetSeries(TChartSeries* Value);
  TSourceLoadMode LoadMode() const { return FLoadMode; }
  void SetLoadMode(TSourceLoadMode Value) { FLoadMode = Value; }

  void Open() { SetActive(true); }
  void Close();
  // Loads again when active.
  void Refresh();

  // What a kind of source tells the editors.
  virtual bool Available(const TCustomAxisPanel* Chart) const { return true; }
  virtual QString Description() const { return QString(); }
  virtual bool HasNew() const { return false; }
  // The class name of the form that edits this kind of source, which the editors
  // create through the class registry; empty when there is none.
  virtual QString Editor() const { return QString(); }
  // True when Series' first data source is of this source's class.
  virtual bool HasSeries(const TChartSeries& Series) const;

protected:
  // Fills the series.
  virtual void Load() {}
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TChartSeries;
  bool FActive = false;
  bool FOpenForSeries = false;
  TChartSeries* FSeries = nullptr;
  TSourceLoadMode FLoadMode = TSourceLoadMode::lmClear;
};

// The source classes the editors offer, in the order they were added (each once).
const std::vector<const TClassInfo*>& SeriesSourceClasses();
void AddSeriesSourceClass(const TClassInfo& Class);
void RemoveSeriesSourceClass(const TClassInfo& Class);
// Each class of the list whose Available is true for Chart, with its Description.
struct TSeriesSourceChoice {
  const TClassInfo* Class = nullptr;
  QString Description;
};
std::vector<TSeriesSourceChoice> AvailableSeriesSources(const TCustomAxisPanel* Chart);
// The first class of the list whose HasSeries is true for Series, or null.
const TClassInfo* CurrentSeriesSourceClass(const TChartSeries& Series);

// The sources of one series. Adding validates through the series; removing
// re-checks the series' data.
class TDataSourcesList {
public:
  explicit TDataSourcesList(TChartSeries& Series) : FSeries(Series) {}
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // A bad index raises "List index out of bounds (%d)".
  TComponent* Item(int Index) const;
  int IndexOf(const TComponent* Source) const;
  void Add(TComponent* Source);
  void Remove(TComponent* Source);
  // Unlinks source series, empties the list and, unless the series is filled by
  // hand, clears its points.
  void Clear();
  const std::vector<TComponent*>& Items() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  friend class TChartSeries;
  TChartSeries& FSeries;
  std::vector<TComponent*> FItems;
};

} // namespace plotiva
