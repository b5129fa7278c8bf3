/*
 * Keeps lists of series references, named groups of series, and the chart's series list that holds
 * those groups. A group's Active state comes from its members, and setting it switches all of
 * them. Members are saved as indexes into the series a chart file holds. Reading therefore takes
 * two steps: DefineProperties keeps the read indexes in FPendingMembers, and ResolveMembers turns
 * them into series once the written list is known. TSeriesGroups looks up, removes and copies
 * members across its groups.
 */
#include "engine/SeriesGroups.h"

#include "engine/AxisPanel.h"
#include "engine/Series.h"

namespace plotiva {

// Names in the order of TSeriesGroupActive's values.
const TEnumInfo SeriesGroupActiveInfo{QStringLiteral("TSeriesGroupActive"),
                                      {"gaYes", "gaNo", "gaSome"}};

// ---- TCustomSeriesList ------------------------------------------------------------------

void TCustomSeriesList::ClearValues() {
  // Loops over a copy of the items, so a series that changes the list while clearing does not
  // disturb the loop.
  for (TChartSeries* S : std::vector<TChartSeries*>(Items()))
    S->Clear();
}

void TCustomSeriesList::FillSampleValues(int NumValues) {
  for (TChartSeries* S : std::vector<TChartSeries*>(Items()))
    S->FillSampleValues(NumValues);
}

// ---- TSeriesGroup -----------------------------------------------------------------------

const TClassInfo& TSeriesGroup::StaticClassInfo() {
  using G = TSeriesGroup;
  // Publishes Active, with gaYes as its default, and Name.
  static const TClassInfo Info =
      TClassBuilder<G>("TSeriesGroup", &TCollectionItem::StaticClassInfo())
          .Enumeration("Active", &G::Active, &G::SetActive, SeriesGroupActiveInfo,
                       TSeriesGroupActive::gaYes)
          .String("Name", &G::Name, &G::SetName)
          .Build();
  return Info;
}

// The default name is "Group" followed by the collection's Count at construction, or Group0
// without a collection.
TSeriesGroup::TSeriesGroup(TCollection* Collection)
    : TCollectionItem(Collection),
      FName(QStringLiteral("Group%1").arg(Collection ? Collection->Count() : 0)) {}

// An empty group counts 0 of 0 active and so reports gaYes. With 3 members of which 1 is active,
// the result is gaSome.
TSeriesGroupActive TSeriesGroup::Active() const {
  int ActiveCount = 0;
  for (const TChartSeries* S : FSeries)
    if (S->Active()) ++ActiveCount;
  if (ActiveCount == FSeries.Count()) return TSeriesGroupActive::gaYes;
  return ActiveCount == 0 ? TSeriesGroupActive::gaNo : TSeriesGroupActive::gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value) {
  // gaSome has no single state to set, and a state already in place needs no change.
  if (Value == TSeriesGroupActive::gaSome || Value == Active()) return;
  FSeries.SetActive(Value == TSeriesGroupActive::gaYes);
}

void TSeriesGroup::DefineProperties(TDefinedProperties& Props,
                                    const std::vector<TChartSeries*>& Written) {
  // Indexes count only the series the file holds, so they still fit when some
  // series of the chart are not written.
  const auto Indexes = [this, Written] {
    QStringList Result;
    for (const TChartSeries* S : FSeries) {
      const auto It = std::find(Written.begin(), Written.end(), S);
      if (It != Written.end()) Result << QString::number(It - Written.begin());
    }
    return Result;
  };
  // Written only when some member has an index; a read value that is not a string list is ignored.
  Props.push_back({QStringLiteral("Series"), [Indexes] { return !Indexes().isEmpty(); },
                   [Indexes] { return TDefinedValue(Indexes()); },
                   [this](const TDefinedValue& Value) {
                     if (const auto* List = std::get_if<QStringList>(&Value))
                       FPendingMembers = *List;
                   }});
}

void TSeriesGroup::DefineProperties(TDefinedProperties& Props) {
  // Groups whose collection is not owned by an axis panel define no property.
  const TCollection* Groups = Collection();
  if (const auto* Chart = dynamic_cast<const TCustomAxisPanel*>(Groups ? Groups->GetOwner() : nullptr))
    DefineProperties(Props, Chart->SeriesList().WrittenSeries());
}

void TSeriesGroup::ResolveMembers(const std::vector<TChartSeries*>& Written) {
  // Reset at the end, so a second call adds nothing.
  if (!FPendingMembers) return;
  for (const QString& Text : *FPendingMembers) {
    bool Ok = false;
    // Texts are trimmed, and anything not a number in Written's range is dropped.
    const int Index = Text.trimmed().toInt(&Ok);
    if (Ok && Index >= 0 && Index < int(Written.size())) FSeries.Add(Written[std::size_t(Index)]);
  }
  FPendingMembers.reset();
}

// ---- TSeriesGroups ----------------------------------------------------------------------

const TClassInfo& TSeriesGroups::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSeriesGroups>("TSeriesGroups", &TCollection::StaticClassInfo()).Build();
  return Info;
}

// Add creates items through this factory, which is why the groups can cast its result to
// TSeriesGroup.
TSeriesGroups::TSeriesGroups(TPersistent* AOwner)
    : TCollection(AOwner, TSeriesGroup::StaticClassInfo(),
                  [](TCollection* C) { return std::make_unique<TSeriesGroup>(C); }) {}

TSeriesGroup* TSeriesGroups::AddGroup(const QString& Name) {
  auto* Group = static_cast<TSeriesGroup*>(Add());
  Group->SetName(Name);
  return Group;
}

// Groups are searched in order, so a series in several groups reports the lowest index.
int TSeriesGroups::Contains(const TChartSeries* Series) const {
  for (int i = 0; i < Count(); ++i)
    if (Group(i)->Series().IndexOf(Series) >= 0) return i;
  return -1;
}

TSeriesGroup* TSeriesGroups::FindByName(const QString& Name, bool CaseSensitive) const {
  for (int i = 0; i < Count(); ++i)
    if (Group(i)->Name().compare(Name, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) ==
        0)
      return Group(i);
  return nullptr;
}

// Every group drops the series, not only the first that holds it.
void TSeriesGroups::RemoveSeries(TChartSeries* Series) {
  for (int i = 0; i < Count(); ++i)
    Group(i)->Series().Remove(Series);
}

// The base Assign copies the group items; members are then copied pairwise by index up to the
// shorter count, as the same series pointers.
void TSeriesGroups::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  TCollection::Assign(Source);
  const auto* Other = dynamic_cast<const TSeriesGroups*>(&Source);
  if (!Other) return;
  for (int i = 0; i < Count() && i < Other->Count(); ++i) {
    Group(i)->Series().Clear();
    for (TChartSeries* S : Other->Group(i)->Series())
      Group(i)->Series().Add(S);
  }
}

// ---- TChartSeriesList -------------------------------------------------------------------

// The chart owns the groups, so a group finds the series the chart writes.
TChartSeriesList::TChartSeriesList(TCustomAxisPanel* AOwner)
    : TCustomSeriesList(AOwner), FGroups(AOwner) {}

// True for an empty list.
bool TChartSeriesList::AllActive() const {
  return std::all_of(begin(), end(), [](const TChartSeries* S) { return S->Active(); });
}

void TChartSeriesList::AssignList(const TChartSeriesList& Source) {
  if (&Source == this) return;
  // The series list is rebuilt from Source; the groups are assigned after it.
  Clear();
  for (TChartSeries* S : Source)
    Add(S);
  FGroups.Assign(Source.FGroups);
}

// Order is kept, so the indexes groups write match the order of the series in the file.
std::vector<TChartSeries*> TChartSeriesList::WrittenSeries() const {
  std::vector<TChartSeries*> Result;
  for (TChartSeries* S : *this)
    if (!S->DontSerialize && !S->IInternalUse) Result.push_back(S);
  return Result;
}

} // namespace plotiva
