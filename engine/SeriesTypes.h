// The registries of series, function, tool and animation types that galleries,
// editors and the chart reader list, and the operations that create, copy and
// replace series and tools through them.
#pragma once

#include "core/Messages.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

struct TClassInfo;
class TComponent;
class TChartSeries;
class TCustomAxisPanel;
class TKelFunction;
class TKelCustomTool;

// One gallery entry: a series class, a function class, or both.
struct TKelSeriesType {
  const TClassInfo* SeriesClass = nullptr;   // none: a pure function entry
  const TClassInfo* FunctionClass = nullptr; // none: a plain series entry
  // Texts by message, so that a language change renames the entry.
  TMsg DescriptionId = TMsg::GalleryLine;
  TMsg GalleryPageId = TMsg::GalleryStandard;
  int NumGallerySeries = 0; // sample series in the gallery; 0 or less: no page
  int SubIndex = 0;         // sub-style the created series takes

  // May hold line separators (character 13), one per title line.
  QString Description() const { return MsgText(DescriptionId); }
  // The description on one line, its pieces joined by blanks.
  QString DescriptionLine() const { return Description().replace(QChar(13), QChar(' ')); }
  QString GalleryPage() const { return MsgText(GalleryPageId); }
};

// Entries in registration order; the list owns them.
class TKelSeriesTypes {
public:
  int Count() const { return int(FItems.size()); }
  // A bad index raises "List index out of bounds (%d)".
  const TKelSeriesType& Get(int Index) const;
  void Clear() { FItems.clear(); }
  // The first plain series entry of SeriesClass; null when there is none.
  const TKelSeriesType* Find(const TClassInfo& SeriesClass) const;

private:
  friend void RegisterSeriesFunctionType(const TClassInfo*, const TClassInfo*, TMsg, TMsg, int,
                                         int);
  friend void UnregisterSeriesTypes(std::initializer_list<const TClassInfo*>);
  friend void UnregisterFunctionTypes(std::initializer_list<const TClassInfo*>);
  std::vector<std::unique_ptr<TKelSeriesType>> FItems;
};

TKelSeriesTypes& SeriesTypeRegistry();

// Enters the classes in the class registry and appends an entry; at SubIndex 0 an
// entry with the same pair of classes is not added twice.
void RegisterSeriesFunctionType(const TClassInfo* SeriesClass, const TClassInfo* FunctionClass,
                                TMsg Description, TMsg GalleryPage, int NumGallerySeries,
                                int SubIndex);
void RegisterSeriesType(const TClassInfo& SeriesClass, TMsg Description, TMsg GalleryPage,
                        int NumGallerySeries);
void RegisterFunctionType(const TClassInfo& FunctionClass, TMsg Description, TMsg GalleryPage,
                          int NumGallerySeries);
// On the "Standard" page with two sample series.
void RegisterStandardSeriesType(const TClassInfo& SeriesClass, TMsg Description);
void RegisterStandardFunctionType(const TClassInfo& FunctionClass, TMsg Description);
// Removes every entry of each class.
void UnregisterSeriesTypes(std::initializer_list<const TClassInfo*> SeriesClasses);
void UnregisterFunctionTypes(std::initializer_list<const TClassInfo*> FunctionClasses);

// The gallery description of the series' class, else its class name.
QString GallerySeriesName(const TChartSeries& Series);

// An ordered list of tool or animation classes.
class TKelToolTypes {
public:
  int Count() const { return int(FClasses.size()); }
  // A bad index raises "List index out of bounds (%d)".
  const TClassInfo& Get(int Index) const;
  bool Contains(const TClassInfo& Class) const;
  void Clear() { FClasses.clear(); }

private:
  friend void RegisterTypes(TKelToolTypes&, std::initializer_list<const TClassInfo*>);
  friend void UnregisterTypes(TKelToolTypes&, std::initializer_list<const TClassInfo*>);
  std::vector<const TClassInfo*> FClasses;
};

TKelToolTypes& ToolTypeRegistry();
TKelToolTypes& AnimationTypeRegistry();
// Classes already present are skipped; absent ones are ignored when unregistering.
void RegisterToolTypes(std::initializer_list<const TClassInfo*> Classes);
void UnregisterToolTypes(std::initializer_list<const TClassInfo*> Classes);
void RegisterAnimationTypes(std::initializer_list<const TClassInfo*> Classes);
void UnregisterAnimationTypes(std::initializer_list<const TClassInfo*> Classes);
// The gallery texts of a tool or animation class; empty for other classes.
QString ToolDescription(const TClassInfo& ToolClass);
QString ToolLongDescription(const TClassInfo& ToolClass);

// Empties the registries, installs the default palette and seeds the random
// generator (from the clock unless Seed is given). Modules register after it.
void StartChartRegistries(std::optional<std::uint32_t> Seed = std::nullopt);

// ---- creating and copying ---------------------------------------------------------------

// "Series" followed by the smallest number Owner does not use.
QString NewSeriesName(const TComponent* Owner);
// A series of SeriesClass owned by Owner (else by Chart), named, in Chart, with a
// function of FunctionClass when one is given.
TChartSeries* CreateSeriesOfClass(TComponent* Owner, TCustomAxisPanel* Chart,
                                  const TClassInfo& SeriesClass, const TClassInfo* FunctionClass);
// A function of FunctionClass owned by the series' owner, computing Series.
TKelFunction* CreateSeriesFunction(TChartSeries& Series, const TClassInfo& FunctionClass);
TChartSeries* DuplicateSeries(const TChartSeries& Series, TComponent* Owner,
                              TCustomAxisPanel* Chart);
TChartSeries* DuplicateSeries(const TChartSeries& Series);
TKelCustomTool* DuplicateTool(const TKelCustomTool& Tool, TComponent* Owner);
// NewSeries takes OldSeries' look, name, place, links and tools; OldSeries is freed.
void ReplaceSeries(TChartSeries& OldSeries, TChartSeries& NewSeries);
// Replaces Series by a new one of NewClass (nothing when it already is of it).
void ChangeSeriesClass(TChartSeries*& Series, const TClassInfo& NewClass);

} // namespace plotiva
