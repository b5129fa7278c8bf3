/*
 * Keeps three process-wide registries, each a function-local static reached through its accessor:
 * gallery entries pairing a series class with a function class, and separate ordered lists of tool
 * and of animation classes. Registering also enters the classes in the class registry, which is
 * what lets CreateOfClass build them later through their factories. StartChartRegistries empties
 * all three registries, so modules register only after it. ReplaceSeries moves dependents' data
 * sources, tool bindings and drawing place to the new series while the old one still exists, then
 * frees the old series and only then hands its name over and announces the swap.
 */
#include "engine/SeriesTypes.h"

#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/Random.h"
#include "engine/AxisPanel.h"
#include "engine/Palettes.h"
#include "engine/Series.h"
#include "engine/ToolSeries.h"

#include <QDateTime>
#include <algorithm>

namespace plotiva {

namespace {

// The message is formatted with the offending index, so Count 3 and Index 3 reports 3.
[[noreturn]] void ThrowBadIndex(int Index) {
  throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
}

// Null is skipped because plain series entries pass a null function class and pure function
// entries a null series class.
void RegisterClass(const TClassInfo* Class) {
  if (Class) TClassRegistry::Instance().Register(*Class);
}

// A new component of Class; with an owner the owner frees it, else the caller.
template <class T> std::unique_ptr<T> CreateOfClass(const TClassInfo& Class, TComponent* Owner) {
  // Abstract classes and classes outside T's hierarchy are refused before the factory runs, so the
  // static_cast below only ever receives a T descendant.
  if (Class.IsAbstract() || !Class.InheritsFrom(T::StaticClassInfo()))
    throw EChartException(FormatMsg(TMsg::ClassNotFound, {Class.Name}));
  // The factory's base-typed pointer is released and re-wrapped, moving ownership into a
  // unique_ptr of T without a second object.
  return std::unique_ptr<T>(static_cast<T*>(Class.Factory(Owner).release()));
}

// Asks a sample instance of a tool or animation class for one of its texts.
template <class T, class F> QString ClassText(const TClassInfo& Class, F Text) {
  // The same check as CreateOfClass, but an unsuitable class yields empty text instead of an
  // exception.
  if (Class.IsAbstract() || !Class.InheritsFrom(T::StaticClassInfo())) return QString();
  // The sample has no owner, so the unique_ptr frees it when the function returns.
  const std::unique_ptr<TPersistent> Sample = Class.Factory(nullptr);
  return Text(static_cast<const T&>(*Sample));
}

} // namespace

// ---- series and function types ------------------------------------------------------------

const TKelSeriesType& TKelSeriesTypes::Get(int Index) const {
  if (Index < 0 || Index >= Count()) ThrowBadIndex(Index);
  return *FItems[std::size_t(Index)];
}

const TKelSeriesType* TKelSeriesTypes::Find(const TClassInfo& SeriesClass) const {
  // Entries carrying a function class are skipped, so a series class also registered with
  // functions resolves to its plain entry; among several plain entries of one class (sub-styles),
  // the earliest registered wins.
  for (const auto& Entry : FItems)
    if (Entry->SeriesClass == &SeriesClass && !Entry->FunctionClass) return Entry.get();
  return nullptr;
}

// Created on first use and shared by every caller.
TKelSeriesTypes& SeriesTypeRegistry() {
  static TKelSeriesTypes Registry;
  return Registry;
}

void RegisterSeriesFunctionType(const TClassInfo* SeriesClass, const TClassInfo* FunctionClass,
                                TMsg Description, TMsg GalleryPage, int NumGallerySeries,
                                int SubIndex) {
  // Both classes reach the class registry even when the entry itself turns out to be a duplicate
  // and is not added.
  RegisterClass(SeriesClass);
  RegisterClass(FunctionClass);
  // Only SubIndex 0 is checked: registering (S, null) twice at 0 keeps one entry, while SubIndex 1
  // and 2 of S each append another.
  auto& Items = SeriesTypeRegistry().FItems;
  // Further sub-styles of a class are entries of their own.
  if (SubIndex == 0 && std::any_of(Items.begin(), Items.end(), [&](const auto& Entry) {
        return Entry->SeriesClass == SeriesClass && Entry->FunctionClass == FunctionClass;
      }))
    return;
  // Appended at the end, so galleries list entries in registration order.
  auto Entry = std::make_unique<TKelSeriesType>();
  Entry->SeriesClass = SeriesClass;
  Entry->FunctionClass = FunctionClass;
  Entry->DescriptionId = Description;
  Entry->GalleryPageId = GalleryPage;
  Entry->NumGallerySeries = NumGallerySeries;
  Entry->SubIndex = SubIndex;
  Items.push_back(std::move(Entry));
}

void RegisterSeriesType(const TClassInfo& SeriesClass, TMsg Description, TMsg GalleryPage,
                        int NumGallerySeries) {
  RegisterSeriesFunctionType(&SeriesClass, nullptr, Description, GalleryPage, NumGallerySeries, 0);
}

void RegisterFunctionType(const TClassInfo& FunctionClass, TMsg Description, TMsg GalleryPage,
                          int NumGallerySeries) {
  RegisterSeriesFunctionType(nullptr, &FunctionClass, Description, GalleryPage, NumGallerySeries,
                             0);
}

void RegisterStandardSeriesType(const TClassInfo& SeriesClass, TMsg Description) {
  RegisterSeriesType(SeriesClass, Description, TMsg::GalleryStandard, 2);
}

void RegisterStandardFunctionType(const TClassInfo& FunctionClass, TMsg Description) {
  RegisterFunctionType(FunctionClass, Description, TMsg::GalleryStandard, 2);
}

// Every entry whose series class matches goes, including those paired with a function; a null in
// the list removes all pure function entries. The class registry is not touched.
void UnregisterSeriesTypes(std::initializer_list<const TClassInfo*> SeriesClasses) {
  for (const TClassInfo* Class : SeriesClasses)
    std::erase_if(SeriesTypeRegistry().FItems,
                  [Class](const auto& Entry) { return Entry->SeriesClass == Class; });
}

// Mirror of UnregisterSeriesTypes on the function class; a null here removes every plain series
// entry.
void UnregisterFunctionTypes(std::initializer_list<const TClassInfo*> FunctionClasses) {
  for (const TClassInfo* Class : FunctionClasses)
    std::erase_if(SeriesTypeRegistry().FItems,
                  [Class](const auto& Entry) { return Entry->FunctionClass == Class; });
}

// Because Find only sees plain series entries, a class registered solely together with a function
// falls back to its class name.
QString GallerySeriesName(const TChartSeries& Series) {
  const TKelSeriesType* Entry = SeriesTypeRegistry().Find(Series.ClassInfo());
  return Entry ? Entry->Description() : Series.ClassInfo().Name;
}

// ---- tool and animation types -------------------------------------------------------------

const TClassInfo& TKelToolTypes::Get(int Index) const {
  if (Index < 0 || Index >= Count()) ThrowBadIndex(Index);
  return *FClasses[std::size_t(Index)];
}

// Compares class-info addresses, so only the identical registration object counts as present.
bool TKelToolTypes::Contains(const TClassInfo& Class) const {
  return std::find(FClasses.begin(), FClasses.end(), &Class) != FClasses.end();
}

// Contains runs before each push, so a class listed twice in one call is appended once; null
// entries are skipped.
void RegisterTypes(TKelToolTypes& Registry, std::initializer_list<const TClassInfo*> Classes) {
  for (const TClassInfo* Class : Classes)
    if (Class && !Registry.Contains(*Class)) {
      RegisterClass(Class);
      Registry.FClasses.push_back(Class);
    }
}

// Removes every occurrence; a class not in the list leaves it unchanged.
void UnregisterTypes(TKelToolTypes& Registry, std::initializer_list<const TClassInfo*> Classes) {
  for (const TClassInfo* Class : Classes)
    std::erase(Registry.FClasses, Class);
}

TKelToolTypes& ToolTypeRegistry() {
  static TKelToolTypes Registry;
  return Registry;
}

TKelToolTypes& AnimationTypeRegistry() {
  static TKelToolTypes Registry;
  return Registry;
}

void RegisterToolTypes(std::initializer_list<const TClassInfo*> Classes) {
  RegisterTypes(ToolTypeRegistry(), Classes);
}

void UnregisterToolTypes(std::initializer_list<const TClassInfo*> Classes) {
  UnregisterTypes(ToolTypeRegistry(), Classes);
}

void RegisterAnimationTypes(std::initializer_list<const TClassInfo*> Classes) {
  RegisterTypes(AnimationTypeRegistry(), Classes);
}

void UnregisterAnimationTypes(std::initializer_list<const TClassInfo*> Classes) {
  UnregisterTypes(AnimationTypeRegistry(), Classes);
}

// The animation test comes first; any other class goes through the tool path, which returns empty
// text when the class is not a tool either.
QString ToolDescription(const TClassInfo& ToolClass) {
  if (ToolClass.InheritsFrom(TKelCustomAnimation::StaticClassInfo()))
    return ClassText<TKelCustomAnimation>(ToolClass, [](const auto& A) { return A.Description(); });
  return ClassText<TKelCustomTool>(ToolClass, [](const auto& T) { return T.Description(); });
}

QString ToolLongDescription(const TClassInfo& ToolClass) {
  if (ToolClass.InheritsFrom(TKelCustomAnimation::StaticClassInfo()))
    return ClassText<TKelCustomAnimation>(ToolClass,
                                          [](const auto& A) { return A.LongDescription(); });
  return ClassText<TKelCustomTool>(ToolClass, [](const auto& T) { return T.LongDescription(); });
}

// The registries are emptied before the palette and seed are set, so any earlier registrations are
// lost.
void StartChartRegistries(std::optional<std::uint32_t> Seed) {
  SeriesTypeRegistry().Clear();
  for (TKelToolTypes* Registry : {&ToolTypeRegistry(), &AnimationTypeRegistry()})
    Registry->Clear();
  ColorPaletteList();
  GlobalRandom().SetSeed(
      Seed.value_or(std::uint32_t(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu)));
  SetDefaultColorPalette({});
}

// ---- creating and copying ---------------------------------------------------------------

QString NewSeriesName(const TComponent* Owner) {
  return MakeUniqueName(Owner, QStringLiteral("Series"));
}

TChartSeries* CreateSeriesOfClass(TComponent* Owner, TCustomAxisPanel* Chart,
                                  const TClassInfo& SeriesClass, const TClassInfo* FunctionClass) {
  // The chart owns the series when no owner is given; with both null the caller owns it.
  TComponent* SeriesOwner = Owner ? Owner : Chart;
  std::unique_ptr<TChartSeries> Series = CreateOfClass<TChartSeries>(SeriesClass, SeriesOwner);
  // Owned from here on: by the owner, or by the caller when there is none.
  TChartSeries* Result = Series.release();
  // The name is made unique within the owner actually chosen, which may be the chart.
  Result->SetName(NewSeriesName(SeriesOwner));
  Result->SetParentChart(Chart);
  // The function is attached only after the series has its name, so its own name can be made
  // unique among the same owner's components.
  if (FunctionClass) CreateSeriesFunction(*Result, *FunctionClass);
  return Result;
}

TKelFunction* CreateSeriesFunction(TChartSeries& Series, const TClassInfo& FunctionClass) {
  // The series keeps its function; the name is unique among the series' owner's.
  std::unique_ptr<TKelFunction> Function = CreateOfClass<TKelFunction>(FunctionClass, nullptr);
  Function->SetName(MakeUniqueName(Series.Owner(), QStringLiteral("KelFunction")));
  // The raw pointer is taken before the move, because Function is empty afterwards.
  TKelFunction* Result = Function.get();
  Series.SetFunction(std::move(Function));
  return Result;
}

TChartSeries* DuplicateSeries(const TChartSeries& Series, TComponent* Owner,
                              TCustomAxisPanel* Chart) {
  // The copy gets the same series class and, when present, the same function class before Assign
  // copies the rest.
  const TKelFunction* Function = Series.FunctionType();
  TChartSeries* Copy = CreateSeriesOfClass(Owner, Chart, Series.ClassInfo(),
                                           Function ? &Function->ClassInfo() : nullptr);
  Copy->Assign(Series);
  return Copy;
}

TChartSeries* DuplicateSeries(const TChartSeries& Series) {
  // Owner and chart are taken from the original, so the copy lands beside it.
  return DuplicateSeries(Series, Series.Owner(), Series.ParentChart());
}

TKelCustomTool* DuplicateTool(const TKelCustomTool& Tool, TComponent* Owner) {
  // The copy is named before Assign copies the tool's settings.
  TKelCustomTool* Copy = CreateOfClass<TKelCustomTool>(Tool.ClassInfo(), Owner).release();
  Copy->SetName(MakeUniqueName(Owner, QStringLiteral("ChartTool")));
  Copy->Assign(Tool);
  return Copy;
}

namespace {

// Series that use Old as a source take New in its place (never New itself).
void MoveDependents(TChartSeries& OldSeries, TChartSeries& NewSeries) {
  // Copied first because removing and re-adding sources changes OldSeries' linked list while the
  // loop runs.
  const std::vector<TChartSeries*> Dependents(OldSeries.LinkedSeries().begin(),
                                              OldSeries.LinkedSeries().end());
  for (TChartSeries* Dependent : Dependents) {
    if (Dependent == &NewSeries) continue;
    // Replacing in place keeps Old's position, so sources [A, Old, B] come back as [A, New, B].
    std::vector<TComponent*> Sources(Dependent->DataSources().Items());
    std::replace(Sources.begin(), Sources.end(), static_cast<TComponent*>(&OldSeries),
                 static_cast<TComponent*>(&NewSeries));
    // Removing the first source drops them all: the others come back in order.
    Dependent->RemoveDataSource(&OldSeries);
    // The IndexOf test skips sources that survived the removal and keeps New from being added
    // twice when it already was a source.
    for (TComponent* Source : Sources)
      if (Dependent->DataSources().IndexOf(Source) < 0) Dependent->AddDataSource(Source);
  }
}

void MoveTools(const TChartSeries& OldSeries, TChartSeries& NewSeries) {
  const TCustomAxisPanel* Chart = OldSeries.ParentChart();
  if (!Chart) return;
  // Only series-bound tools pointing at Old are rebound; other tools are left alone.
  for (TKelCustomTool* Tool : Chart->Tools())
    if (auto* Bound = dynamic_cast<TKelCustomToolSeries*>(Tool);
        Bound && Bound->Series() == &OldSeries)
      Bound->SetSeries(&NewSeries);
}

// New takes Old's place in its chart's drawing order.
void TakePlace(const TChartSeries& OldSeries, TChartSeries& NewSeries) {
  TCustomAxisPanel* Chart = OldSeries.ParentChart();
  if (!Chart) return;
  // New joins Old's chart first, so both have an index to exchange.
  if (NewSeries.ParentChart() != Chart) Chart->AddSeries(&NewSeries);
  const int OldIndex = Chart->SeriesList().IndexOf(&OldSeries);
  const int NewIndex = Chart->SeriesList().IndexOf(&NewSeries);
  // Exchanging gives New Old's index; Old takes New's former slot and leaves the chart shortly
  // after.
  if (OldIndex >= 0 && NewIndex >= 0) Chart->ExchangeSeries(OldIndex, NewIndex);
}

} // namespace

void ReplaceSeries(TChartSeries& OldSeries, TChartSeries& NewSeries) {
  // Without this, the series would be deleted below and then used.
  if (&OldSeries == &NewSeries) return;
  NewSeries.Assign(OldSeries);
  NewSeries.SetTag(OldSeries.Tag());
  // Saved now because Old is freed before New takes the name.
  const QString OldName = OldSeries.Name();
  // A series never becomes its own source.
  NewSeries.RemoveDataSource(&OldSeries);
  NewSeries.RemoveDataSource(&NewSeries);
  // Dependents, tools and place move while Old still exists and is still in its chart.
  MoveDependents(OldSeries, NewSeries);
  MoveTools(OldSeries, NewSeries);
  TakePlace(OldSeries, NewSeries);
  // Read before Old leaves the chart, which would clear it.
  TCustomAxisPanel* Chart = OldSeries.ParentChart();
  // Taken out whole first, so that undo can record what left.
  OldSeries.SetParentChart(nullptr);
  // OldSeries refers to freed memory from here on; nothing below touches it.
  delete &OldSeries;
  NewSeries.SetName(OldName);
  if (Chart) Chart->BroadcastSeriesEvent(TChartSeriesEvent::seSwap, &NewSeries);
  // Sources are rechecked after the move; a series filled by hand is then refreshed.
  NewSeries.CheckDataSource();
  if (NewSeries.ManualData) NewSeries.RefreshSeries();
}

void ChangeSeriesClass(TChartSeries*& Series, const TClassInfo& NewClass) {
  // A null pointer or an unchanged class leaves Series as it was.
  if (!Series || &Series->ClassInfo() == &NewClass) return;
  TChartSeries* Replacement =
      CreateSeriesOfClass(Series->Owner(), Series->ParentChart(), NewClass, nullptr);
  ReplaceSeries(*Series, *Replacement);
  // The caller's pointer must change because ReplaceSeries freed the old object.
  Series = Replacement;
}

} // namespace plotiva
