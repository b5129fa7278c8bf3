/*
 * Helpers the function files call while computing indicators. Price lists are found by name and
 * cut to one common length. Companion series are built hidden from legend, editors and files, then
 * tied to a parent series. TPrivateSeries owns an unsorted series that runs one function over a
 * source. ExponentialAverage works on a plain span of values. Among these, only TCompanionList and
 * TPrivateSeries hold series.
 */
#include "functions/FunctionSupport.h"

#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/Marks.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"
#include "engine/ValueList.h"

#include <algorithm>

namespace plotiva {

const TChartValueList* FindValueList(const TChartSeries& Series, const QString& Name) {
  // The first list whose name matches wins.
  for (const auto& List : Series.ValuesList())
    if (List->Name().compare(Name, Qt::CaseInsensitive) == 0) return List.get();
  return nullptr;
}

bool HasPriceLists(const TChartSeries& Series) {
  // Close must be the mandatory list itself, compared by address, so a series whose Close is only
  // an extra list does not count; Open, High and Low need only exist.
  const TChartValueList* Close = FindValueList(Series, QStringLiteral("Close"));
  return Close && Close == &Series.MandatoryValueList() &&
         FindValueList(Series, QStringLiteral("Open")) &&
         FindValueList(Series, QStringLiteral("High")) &&
         FindValueList(Series, QStringLiteral("Low"));
}

TPriceLists PriceLists(const TChartSeries& Series) {
  TPriceLists P;
  if (!HasPriceLists(Series)) return P;
  const auto Values = [&](const char* Name) {
    return FindValueList(Series, QString::fromLatin1(Name))->Values();
  };
  P.X = Series.NotMandatoryValueList().Values();
  P.Open = Values("Open");
  P.High = Values("High");
  P.Low = Values("Low");
  P.Close = Values("Close");
  // Lists of a consistent series are equally long; never read past the shortest.
  const std::size_t N = std::min({std::size_t(std::max(Series.Count(), 0)), P.X.size(),
                                  P.Open.size(), P.High.size(), P.Low.size(), P.Close.size()});
  // Every span is cut to N, so callers index all five with the same i < Count; a negative series
  // count is taken as 0.
  P.X = P.X.first(N);
  P.Open = P.Open.first(N);
  P.High = P.High.first(N);
  P.Low = P.Low.first(N);
  P.Close = P.Close.first(N);
  P.Count = int(N);
  return P;
}

// ---- companions ------------------------------------------------------------------------------

std::unique_ptr<TChartSeries> SeriesOfClass(const char* ClassName) {
  const TClassRegistry& Registry = TClassRegistry::Instance();
  // Create is only asked for registered names. A registered class that is not a series gives null
  // at the cast, and Object then destroys it.
  if (!Registry.Find(QString::fromLatin1(ClassName))) return nullptr;
  std::unique_ptr<TPersistent> Object = Registry.Create(QString::fromLatin1(ClassName));
  if (!dynamic_cast<TChartSeries*>(Object.get())) return nullptr;
  // Ownership passes from the TPersistent pointer to the series pointer; no second object is made.
  return std::unique_ptr<TChartSeries>(static_cast<TChartSeries*>(Object.release()));
}

void DressGalleryWith(TCustomChart& Chart, const TKelFunction& Function, const char* ClassName) {
  const TClassInfo* Class = TClassRegistry::Instance().Find(QString::fromLatin1(ClassName));
  if (Class && Class->InheritsFrom(TChartSeries::StaticClassInfo())) {
    // Each delete has to take Series(0) out of the chart's list, or this loop would not end.
    while (Chart.SeriesCount() > 0)
      delete Chart.Series(0);
    // The new series also takes the chart's 3D setting.
    CreateSeriesOfClass(&Chart, &Chart, *Class, &Function.ClassInfo())
        ->SetGallery3D(Chart.View3D());
  }
  // Runs whether or not the class was found, so existing series are dressed as samples too.
  for (TChartSeries* Series : Chart.SeriesList())
    Series->DressForGallery(true);
}

std::unique_ptr<TChartSeries> NewCompanion(std::unique_ptr<TChartSeries> Companion,
                                           const QString& Title, TColor Color) {
  // Companion must not be null. DontSerialize keeps it out of chart files, and the two Show flags
  // keep it out of legend and editors.
  Companion->DontSerialize = true;
  Companion->SetShowInLegend(false);
  Companion->SetShowInEditor(false);
  Companion->SetTitle(Title);
  Companion->SetSeriesColor(Color);
  Companion->Marks().SetVisible(false);
  // Points follow the parent's order, whatever their positions.
  Companion->XValues().SetOrder(TChartListOrder::loNone);
  return Companion;
}

void LinkCompanion(TChartSeries& Companion, const TChartSeries& Parent, bool WithHorizAxes) {
  Companion.SetParentChart(Parent.ParentChart());
  Companion.SetCustomVertAxis(Parent.CustomVertAxis());
  Companion.SetVertAxis(Parent.VertAxis());
  if (WithHorizAxes) {
    Companion.SetCustomHorizAxis(Parent.CustomHorizAxis());
    Companion.SetHorizAxis(Parent.HorizAxis());
  }
  Companion.XValues().SetDateTime(Parent.XValues().DateTime());
  Companion.BeforeDrawValues = Parent.BeforeDrawValues;
  Companion.AfterDrawValues = Parent.AfterDrawValues;
}

void SetCompanionProperty(TChartSeries& Companion, const char* Name, const TPropValue& Value) {
  if (const TPropInfo* Prop = Companion.ClassInfo().FindProperty(QString::fromLatin1(Name)))
    Prop->SetValue(Companion, Value);
}

TChartSeries& TCompanionList::Add(std::unique_ptr<TChartSeries> Series) {
  // Each companion lives on the heap, so the returned reference stays valid when FItems grows.
  FItems.push_back(std::move(Series));
  return *FItems.back();
}

void TCompanionList::Clear() {
  // Empties points only; every companion stays in the list.
  for (const auto& S : FItems)
    S->Clear();
}

const TCompanionList* CompanionsOf(const TKelFunction& Function) {
  // A cross-cast to the interface; functions that do not implement ICompanionOwner give null.
  const auto* Owner = dynamic_cast<const ICompanionOwner*>(&Function);
  return Owner ? &Owner->Companions() : nullptr;
}

// ---- private series --------------------------------------------------------------------------

TPrivateSeries::TPrivateSeries(std::unique_ptr<TKelFunction> Function)
    : FSeries(std::make_unique<TChartSeries>()) {
  // Points keep the order the function adds them in, instead of being sorted by X.
  FSeries->XValues().SetOrder(TChartListOrder::loNone);
  // With no function the series is filled by hand, as FillPrivate does.
  if (Function) FSeries->SetFunction(std::move(Function));
}

TPrivateSeries::~TPrivateSeries() = default;

void TPrivateSeries::ComputeFrom(TChartSeries& Source) {
  FSeries->RecalcFromSource(Source);
}

std::span<const double> TPrivateSeries::X() const {
  // Cut to the series' Count, so callers see only stored points.
  return FSeries->XValues().Values().first(std::size_t(FSeries->Count()));
}

std::span<const double> TPrivateSeries::Y() const {
  return FSeries->YValues().Values().first(std::size_t(FSeries->Count()));
}

// ---- exponential average ----------------------------------------------------------------------

TExpAverage ExponentialAverage(std::span<const double> Values, const std::vector<TColor>* Colors,
                               double Period, bool IgnoreNulls) {
  TExpAverage E;
  const int Count = int(Values.size());
  // A period that is not positive (NaN included, through the negated test) or fewer than two
  // values give an empty result.
  if (!(Period > 0) || Count < 2) return E;
  // Example: Period 9 gives alpha 0.2; values 10, 20 with Period 3 (alpha 0.5) average to 10, then
  // 15.
  const double Alpha = 2 / (Period + 1);
  // A null point is one coloured clNone; without Colors, or past its end, no point is null.
  const auto IsNull = [&](int i) {
    return Colors && std::size_t(i) < Colors->size() && (*Colors)[std::size_t(i)] == clNone;
  };
  E.Index.reserve(std::size_t(Count));
  E.Value.reserve(std::size_t(Count));
  int Start = 0;
  if (!IgnoreNulls) {
    while (Start < Count - 1 && IsNull(Start))
      ++Start;
  }
  double Last = Values[std::size_t(Start)];
  E.Index.push_back(Start);
  E.Value.push_back(Last);
  for (int i = Start + 1; i < Count; ++i) {
    // A skipped point leaves the average unchanged for the next one, and Index passes over it.
    if (!IgnoreNulls && IsNull(i)) continue;
    Last = Alpha * Values[std::size_t(i)] + (1 - Alpha) * Last;
    E.Index.push_back(i);
    E.Value.push_back(Last);
  }
  return E;
}

} // namespace plotiva
