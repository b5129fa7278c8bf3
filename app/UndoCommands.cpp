/*
 * Records undo steps for a chart by naming objects with paths instead of pointers, so a step still
 * finds its objects after elements were deleted and brought back. A path starts with an element
 * name ("" for the chart, "#n" for an unnamed tool). It may go on with "@Function" for a series'
 * function, then with property names and "[i]" collection items. TChartPaths resolves paths and
 * keeps an index, built on demand, from objects to their paths. Each change kind keeps values,
 * object states, series bytes or element records, and TChartStepCommand closes its changes once,
 * drops the empty ones and undoes them in reverse order.
 */
#include "app/UndoCommands.h"

#include "core/ChangeRecorder.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/Series.h"
#include "engine/SeriesData.h"
#include "engine/SeriesSource.h"
#include "io/ChartFile.h"

#include <algorithm>
#include <utility>

namespace plotiva {

namespace {

// A second path part that names a series' FunctionType instead of a property.
const QString FunctionPart = QStringLiteral("@Function");

bool IsItemPart(const QString& Part) {
  return Part.startsWith(u'[');
}

QString ItemPart(int Index) {
  // Index 3 gives "[3]"; IsItemPart and Child read this form back.
  return u'[' + QString::number(Index) + u']';
}

// "BarWidthPercent" as "Bar Width Percent".
QString Words(const QString& Name) {
  QString Out;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    // A space goes only between a lower-case letter and a capital, so runs of capitals stay
    // joined: "XMLValue" stays as it is.
    if (i > 0 && Name[i].isUpper() && Name[i - 1].isLower()) Out += u' ';
    Out += Name[i];
  }
  return Out;
}

// The nested object or collection a property holds, without making lazily made ones.
TPersistent* ExistingNested(const TPropInfo& Prop, const TPersistent& Object) {
  // Existing is an optional getter; without it the ordinary ObjectValue getter is used.
  return Prop.Existing ? Prop.Existing(Object) : Prop.ObjectValue(Object);
}

// Object or Collection; the collection's item for "[i]" parts.
TPersistent* Child(TPersistent& Object, const QString& Part) {
  if (IsItemPart(Part)) {
    auto* C = dynamic_cast<TCollection*>(&Object);
    bool Ok = false;
    // "[12]" gives 12; a part that is not a number, an index outside the collection, or a
    // non-collection object gives null.
    const int Index = Part.mid(1, Part.size() - 2).toInt(&Ok);
    return C && Ok && Index >= 0 && Index < C->Count() ? C->Item(Index) : nullptr;
  }
  const TPropInfo* Prop = Object.ClassInfo().FindProperty(Part);
  // Only Object and Collection properties lead deeper; any other name ends the walk with null.
  if (!Prop || (Prop->Kind != TPropKind::Object && Prop->Kind != TPropKind::Collection))
    return nullptr;
  return Prop->ObjectValue(Object);
}

TPersistent* Walk(TPersistent* Object, const QStringList& Parts, qsizetype From, qsizetype To) {
  // Stops at the first part that resolves to null and returns null.
  for (qsizetype i = From; Object && i < To; ++i)
    Object = Child(*Object, Parts[i]);
  return Object;
}

// Calls Visit(Object, Path) for Object and every object nested in it; a collection's
// nested objects are its items.
template <class F> void VisitNested(TPersistent& Object, const QStringList& Path, F&& Visit) {
  // When Visit returns false, the object's nested ones are skipped; a collection contributes its
  // items "[0]", "[1]" and so on, not its own properties.
  if (!Visit(Object, Path)) return;
  if (auto* C = dynamic_cast<TCollection*>(&Object)) {
    for (int i = 0; i < C->Count(); ++i)
      VisitNested(*C->Item(i), Path + QStringList{ItemPart(i)}, Visit);
    return;
  }
  for (const TPropInfo* Prop : Object.ClassInfo().Properties())
    if (Prop->Kind == TPropKind::Object || Prop->Kind == TPropKind::Collection)
      if (TPersistent* Nested = ExistingNested(*Prop, Object))
        VisitNested(*Nested, Path + QStringList{Prop->Name}, Visit);
}

TCustomChartElement* AsElement(TPersistent* Object) {
  return dynamic_cast<TCustomChartElement*>(Object);
}

// The elements of the chart that paths name, window parts left out.
template <class F> void ForEachElement(const TChartPaths& Paths, F&& Visit) {
  TCustomChart& Chart = Paths.Chart();
  for (TChartSeries* S : Chart.SeriesList())
    Visit(*S);
  for (TKelCustomTool* T : Chart.Tools())
    if (!Paths.IsWindowPart(*T)) Visit(*T);
  for (TKelCustomAnimation* A : Chart.Animations())
    Visit(*A);
}

} // namespace

// ---- paths ------------------------------------------------------------------------------

bool TChartPaths::IsWindowPart(const TPersistent& Object) const {
  // Without a WindowPart test, nothing counts as a window part.
  return WindowPart && WindowPart(Object);
}

QString TChartPaths::ElementName(const TComponent& Element) const {
  if (!Element.Name().isEmpty()) return Element.Name();
  const auto& Tools = FChart.Tools().Items();
  const auto It = std::find(Tools.begin(), Tools.end(), &Element);
  // An unnamed tool goes by its place in the full tools list, window parts included: "#2" is the
  // third.
  return It == Tools.end() ? QString() : u'#' + QString::number(It - Tools.begin());
}

TComponent* TChartPaths::ElementAt(const QString& First) const {
  if (First.isEmpty()) return &FChart;
  if (First.startsWith(u'#')) {
    bool Ok = false;
    const int Index = First.mid(1).toInt(&Ok);
    return Ok && Index >= 0 && Index < int(FChart.Tools().Items().size())
               ? FChart.Tools().Items()[std::size_t(Index)]
               : nullptr;
  }
  TComponent* Found = nullptr;
  // Names match regardless of case, and the first match wins in the order series, tools,
  // animations; window-part tools are not searched by name.
  ForEachElement(*this, [&](TComponent& E) {
    if (!Found && E.Name().compare(First, Qt::CaseInsensitive) == 0) Found = &E;
  });
  return Found;
}

TPersistent* TChartPaths::Resolve(const QStringList& Path) const {
  if (Path.isEmpty()) return nullptr;
  TPersistent* Object = ElementAt(Path[0]);
  qsizetype From = 1;
  // {"Series1", "@Function", ...} walks from the series' function object instead of the series
  // itself; an element that is not a series gives null.
  if (Path.size() > 1 && Path[1] == FunctionPart) {
    auto* S = dynamic_cast<TChartSeries*>(Object);
    Object = S ? S->FunctionType() : nullptr;
    From = 2;
  }
  return Walk(Object, Path, From, Path.size());
}

void TChartPaths::IndexObject(TPersistent& Object, const QStringList& Path) {
  VisitNested(Object, Path, [this](TPersistent& O, const QStringList& P) {
    // An object already indexed keeps its first path and is not entered again with its nested
    // objects, which also ends the walk at cycles.
    if (FIndex.contains(&O)) return false;
    FIndex.insert(&O, P);
    return true;
  });
}

void TChartPaths::Rebuild() {
  FIndex.clear();
  // FIndexed is set before indexing so that PathOf does not start another rebuild.
  FIndexed = true;
  // The chart goes first under the empty name, so objects it reaches keep chart paths; elements
  // and their function objects follow under their own names.
  IndexObject(FChart, {QString()});
  ForEachElement(*this, [this](TComponent& E) {
    const QString Name = ElementName(E);
    IndexObject(E, {Name});
    if (auto* S = dynamic_cast<TChartSeries*>(&E); S && S->FunctionType())
      IndexObject(*S->FunctionType(), {Name, FunctionPart});
  });
}

const QStringList* TChartPaths::PathOf(const TPersistent& Object, bool RebuildOnMiss) {
  // The index is built on first use; the returned pointer points into it and holds only until the
  // index is rebuilt.
  if (!FIndexed) Rebuild();
  auto It = FIndex.constFind(&Object);
  if (It == FIndex.constEnd()) {
    if (!RebuildOnMiss) return nullptr;
    // Made on first use since, or not part of this chart at all.
    Rebuild();
    It = FIndex.constFind(&Object);
    if (It == FIndex.constEnd()) return nullptr;
  }
  return &*It;
}

// ---- kept values ---------------------------------------------------------------------------

TKeptValue TKeptValue::Keep(TChartPaths& Paths, const TPropInfo& Property,
                            const TPropValue& Value) {
  TKeptValue Kept;
  const auto* P = std::get_if<TPersistent*>(&Value);
  // Only a non-null reference is kept by path; plain values and null references are kept as they
  // are.
  if (Property.Kind != TPropKind::Reference || !P || !*P) {
    Kept.Plain = Value;
  } else if (const QStringList* Path = Paths.PathOf(**P)) {
    Kept.Path = *Path;
  } else if (auto* C = dynamic_cast<TComponent*>(*P)) {
    Kept.Outside = std::make_shared<TComponentRef<TComponent>>(C);
  }
  return Kept;
}

TPropValue TKeptValue::Value(const TChartPaths& Paths) const {
  // A path is resolved anew each time and gives null when it no longer names anything.
  if (Path) return Paths.Resolve(*Path);
  if (Outside) return static_cast<TPersistent*>(Outside->Get());
  return Plain;
}

bool TKeptValue::operator==(const TKeptValue& Other) const {
  const TComponent* Mine = Outside ? Outside->Get() : nullptr;
  const TComponent* Theirs = Other.Outside ? Other.Outside->Get() : nullptr;
  // Outside references compare by the component they reach now.
  return Plain == Other.Plain && Path == Other.Path && Mine == Theirs;
}

namespace {

// True when the value had to be set.
bool SetQuietly(const TPropInfo& Prop, TPersistent& Object, const TPropValue& Value) {
  if (Prop.IsReadOnly()) return false;
  try {
    // Equal values count as not set, which lets TObjectState::Apply end its rounds; a setter that
    // throws still counts as set.
    if (Prop.GetValue(Object) == Value) return false;
    Prop.SetValue(Object, Value);
  } catch (const EKelError&) {
    // A value the object no longer takes leaves it as it is.
  }
  return true;
}

} // namespace

// ---- property changes -----------------------------------------------------------------------

TPropertyChange::TPropertyChange(const TPersistent& Object, const TPropInfo& Property,
                                 TKeptValue Old, TKeptValue New)
    : FObject(&Object), FProperty(Property.Name), FOld(std::move(Old)), FNew(std::move(New)) {}

bool TPropertyChange::Locate(TChartPaths& Paths) {
  // Looked up without a rebuild, so an object the index lacks is not located and the caller learns
  // that from the result.
  const QStringList* Path = Paths.PathOf(*FObject, false);
  FLocated = Path != nullptr;
  if (Path) FPath = *Path;
  return FLocated;
}

void TPropertyChange::Apply(TChartPaths& Paths, const TKeptValue& Value) {
  TPersistent* Object = Paths.Resolve(FPath);
  // A renamed element goes by the name the other end of the step gave it.
  if (FProperty == u"Name" && FPath.size() == 1 && !FPath.front().isEmpty()) {
    // The address of Value tells which end of the step is applied. Renaming "Series1" to "Sales"
    // keeps the path {"Series1"}, so redo finds the element by "Series1" and undo finds it by
    // "Sales".
    const TKeptValue& Other = &Value == &FNew ? FOld : FNew;
    if (const auto* Name = std::get_if<QString>(&Other.Plain); Name && !Name->isEmpty())
      Object = Paths.ElementAt(*Name);
  }
  const TPropInfo* Prop = Object ? Object->ClassInfo().FindProperty(FProperty) : nullptr;
  if (Prop) SetQuietly(*Prop, *Object, Value.Value(Paths));
}

QString TPropertyChange::Text() const {
  QString Owner;
  // {"Series1", "Marks"} with the property Visible gives "Change Marks Visible"; items and
  // function objects add no owner.
  if (FPath.size() > 1 && !IsItemPart(FPath.back()) && FPath.back() != FunctionPart)
    Owner = Words(FPath.back()) + u' ';
  return QStringLiteral("Change ") + Owner + Words(FProperty);
}

// ---- object states --------------------------------------------------------------------------

TObjectState TObjectState::Take(TChartPaths& Paths, TPersistent& Object, bool Nested) {
  TObjectState State;
  VisitNested(Object, {}, [&](TPersistent& O, const QStringList& Path) {
    // Without Nested, only the root object, whose path is empty, gives entries.
    if (!Nested && !Path.isEmpty()) return false;
    if (auto* C = dynamic_cast<TCollection*>(&O)) {
      // A collection is kept as its item count, flagged by true, and its items follow as nested
      // objects; all paths are relative to the root.
      State.Entries.push_back({Path, true, {TPropValue(std::int64_t(C->Count())), {}, {}}});
      return true;
    }
    // Only writable value properties are kept: objects, collections and events are left out.
    for (const TPropInfo* Prop : O.ClassInfo().Properties())
      if (Prop->Kind != TPropKind::Object && Prop->Kind != TPropKind::Collection &&
          Prop->Kind != TPropKind::Event && !Prop->IsReadOnly())
        State.Entries.push_back({Path + QStringList{Prop->Name}, false,
                                 TKeptValue::Keep(Paths, *Prop, Prop->GetValue(O))});
    // The result decides whether the objects nested in O are visited.
    return Nested;
  });
  return State;
}

// Setters may change other values as they go (a shape's Left turns its custom
// position on): the values are set again, a few rounds at most, until all hold.
void TObjectState::Apply(const TChartPaths& Paths, TPersistent& Object) const {
  // At most three rounds; a round that sets nothing ends the loop early.
  for (int Round = 0; Round < 3 && ApplyOnce(Paths, Object); ++Round) {
  }
}

bool TObjectState::ApplyOnce(const TChartPaths& Paths, TPersistent& Object) const {
  bool Set = false;
  for (const TEntry& E : Entries) {
    // A count entry comes before its items' entries, so the items exist before their values are
    // set; surplus items are deleted from the end.
    if (E.Count) {
      auto* C = dynamic_cast<TCollection*>(Walk(&Object, E.Path, 0, E.Path.size()));
      const auto* Count = std::get_if<std::int64_t>(&E.Value.Plain);
      if (!C || !Count) continue;
      Set = Set || C->Count() != *Count;
      while (C->Count() > *Count)
        C->Delete(C->Count() - 1);
      while (C->Count() < *Count)
        C->Add();
      continue;
    }
    // A value entry's owner is its path without the last part: {"[0]", "Color"} sets Color on item
    // 0.
    TPersistent* Owner = Walk(&Object, E.Path, 0, E.Path.size() - 1);
    const TPropInfo* Prop = Owner ? Owner->ClassInfo().FindProperty(E.Path.back()) : nullptr;
    if (Prop && SetQuietly(*Prop, *Owner, E.Value.Value(Paths))) Set = true;
  }
  return Set;
}

TStateChange::TStateChange(TChartPaths& Paths, QStringList Path, TPersistent& Object, bool Nested)
    : FPath(std::move(Path)), FNested(Nested), FBefore(TObjectState::Take(Paths, Object, Nested)) {}

void TStateChange::Close(TChartPaths& Paths) {
  // The object is found again by its path; when it is gone, the step keeps no before state.
  TPersistent* Object = Paths.Resolve(FPath);
  if (!Object) {
    FBefore.Entries.clear();
    return;
  }
  TObjectState After = TObjectState::Take(Paths, *Object, FNested);
  const auto Key = [](const TObjectState::TEntry& E) {
    // The "#" keeps a collection's count apart from a value with the same path.
    return E.Path.join(u'.') + (E.Count ? QStringLiteral("#") : QString());
  };
  QHash<QString, const TKeptValue*> Was, Is;
  for (const auto& E : FBefore.Entries)
    Was.insert(Key(E), &E.Value);
  for (const auto& E : After.Entries)
    Is.insert(Key(E), &E.Value);
  // Only what differs, or exists on one side only (items added or taken away).
  const auto Differs = [&](const QHash<QString, const TKeptValue*>& Other,
                           const TObjectState::TEntry& E) {
    const auto It = Other.constFind(Key(E));
    return It == Other.constEnd() || !(**It == E.Value);
  };
  // Both sides are judged before either shrinks: the maps point into the entries.
  std::vector<bool> KeepAfter, KeepBefore;
  for (const auto& E : After.Entries)
    KeepAfter.push_back(Differs(Was, E));
  for (const auto& E : FBefore.Entries)
    KeepBefore.push_back(Differs(Is, E));
  const auto KeepOnly = [](std::vector<TObjectState::TEntry>& Entries,
                           const std::vector<bool>& Keep) {
    std::size_t Kept = 0;
    for (std::size_t i = 0; i < Entries.size(); ++i)
      if (Keep[i]) Entries[Kept++] = std::move(Entries[i]);
    Entries.erase(Entries.begin() + std::ptrdiff_t(Kept), Entries.end());
  };
  KeepOnly(After.Entries, KeepAfter);
  KeepOnly(FBefore.Entries, KeepBefore);
  FAfter = std::move(After);
}

void TStateChange::Apply(TChartPaths& Paths, const TObjectState& State) {
  if (TPersistent* Object = Paths.Resolve(FPath)) State.Apply(Paths, *Object);
}

QString TStateChange::Text(const TChartPaths& Paths) const {
  // The path {""} is the chart itself; other chart parts, such as {"", "Legend"}, are named by
  // their last part.
  if (FPath == QStringList{QString()}) return QStringLiteral("Resize Chart");
  if (FPath.size() > 1 && FPath[0].isEmpty()) return QStringLiteral("Move ") + Words(FPath.back());
  const TPersistent* Object = Paths.Resolve(FPath);
  QString What;
  if (const auto* Tool = dynamic_cast<const TKelCustomTool*>(Object)) What = Tool->Description();
  // The class name without its first letter, split into words: "TLineTool" would give "Line Tool".
  if (What.isEmpty() && Object) What = Words(Object->ClassName().mid(1));
  // Items that came or went (a line drawn) change the tool; values alone move it.
  const bool Counts = std::any_of(FAfter.Entries.begin(), FAfter.Entries.end(),
                                  [](const auto& E) { return E.Count; });
  return (Counts ? QStringLiteral("Change ") : QStringLiteral("Move ")) + What;
}

TUntabledChange::TUntabledChange(QStringList Path, TPersistent& Object, TUntabledState State)
    : FPath(std::move(Path)), FState(std::move(State)), FBefore(FState.Read(Object)),
      FAfter(FBefore) {}

void TUntabledChange::Close(TChartPaths& Paths) {
  if (TPersistent* Object = Paths.Resolve(FPath)) FAfter = FState.Read(*Object);
}

void TUntabledChange::Apply(TChartPaths& Paths, const QVariant& Value) {
  if (TPersistent* Object = Paths.Resolve(FPath)) FState.Write(*Object, Value);
}

// ---- series data ----------------------------------------------------------------------------

QByteArray TDataChange::SeriesBytes(TPersistent& Series) {
  const auto* S = dynamic_cast<const TChartSeries*>(&Series);
  // An object that is not a series gives empty bytes.
  return S ? SeriesDataBytes(*S) : QByteArray();
}

TDataChange::TDataChange(QString Series, const QByteArray& Before)
    : FSeries(std::move(Series)), FBeforeMiddle(Before), FBeforeSize(Before.size()) {}

void TDataChange::Close(TChartPaths& Paths) {
  TComponent* Series = Paths.ElementAt(FSeries);
  // A series that is gone is compared with its own old bytes, which leaves both middles empty.
  const QByteArray After = Series ? SeriesBytes(*Series) : FBeforeMiddle;
  const QByteArray& Before = FBeforeMiddle;
  const qsizetype Shorter = std::min(Before.size(), After.size());
  while (FPrefix < Shorter && Before[FPrefix] == After[FPrefix])
    ++FPrefix;
  // The suffix may not reach into the prefix: before "ABCDE" and after "ABXDE" give prefix 2,
  // suffix 2 and middles "C" and "X".
  while (FSuffix < Shorter - FPrefix &&
         Before[Before.size() - 1 - FSuffix] == After[After.size() - 1 - FSuffix])
    ++FSuffix;
  FAfterSize = After.size();
  FAfterMiddle = After.mid(FPrefix, After.size() - FPrefix - FSuffix);
  FBeforeMiddle = Before.mid(FPrefix, Before.size() - FPrefix - FSuffix);
}

void TDataChange::Apply(TChartPaths& Paths, const QByteArray& Middle, qsizetype CurrentSize) {
  auto* Series = dynamic_cast<TChartSeries*>(Paths.ElementAt(FSeries));
  if (!Series) return;
  const QByteArray Current = SeriesBytes(*Series);
  // Points that no longer are as the step left them are not overwritten.
  if (Current.size() != CurrentSize) return;
  // Undoing the example: current "ABXDE" has the after size 5, so "AB" + "C" + "DE" is read back.
  const QByteArray Target = Current.left(FPrefix) + Middle + Current.right(FSuffix);
  try {
    // Bytes the series does not take end the apply, with no refresh or repaint.
    ReadSeriesDataBytes(*Series, Target);
  } catch (const EKelError&) {
    return;
  }
  Series->RefreshSeries();
  Series->Repaint();
}

// ---- elements -------------------------------------------------------------------------------

TElementsChange::TElementsChange(TChartPaths& Paths) : FBefore(TakeLayout(Paths)) {}

void TElementsChange::Joining(TComponent& Element) {
  // Any series among the elements makes the step's text say Series instead of Tool.
  FSeries = FSeries || dynamic_cast<TChartSeries*>(&Element);
  FJoining.emplace_back(&Element);
}

void TElementsChange::Leaving(TChartPaths& Paths, TComponent& Element) {
  FSeries = FSeries || dynamic_cast<TChartSeries*>(&Element);
  const auto Same = [&](const TComponentRef<TComponent>& R) { return R.Get() == &Element; };
  if (std::any_of(FJoining.begin(), FJoining.end(), Same)) {
    std::erase_if(FJoining, Same); // came and went within the step
    return;
  }
  // The name, record and owner are taken now, while the element still exists.
  FLeft.push_back({Paths.ElementName(Element), StoreChartElement(Paths.Chart(), Element),
                   TComponentRef<TComponent>(Element.Owner())});
}

bool TElementsChange::Joined(const TComponent& Element) const {
  return std::any_of(FJoining.begin(), FJoining.end(),
                     [&](const auto& R) { return R.Get() == &Element; });
}

void TElementsChange::Close(TChartPaths& Paths) {
  for (const TComponentRef<TComponent>& R : FJoining)
    if (TComponent* E = R.Get(); E && AsElement(E) && AsElement(E)->ParentChart() == &Paths.Chart())
      FJoined.push_back({Paths.ElementName(*E), {}, TComponentRef<TComponent>(E->Owner())});
  FJoining.clear();
  FAfter = TakeLayout(Paths);
}

bool TElementsChange::Changes() const {
  // Only added or removed elements, or a new order of series or tools, count; links and data
  // sources are not compared.
  return !FJoined.empty() || !FLeft.empty() || FBefore.Series != FAfter.Series ||
         FBefore.Tools != FAfter.Tools;
}

QString TElementsChange::Text() const {
  const QString What = FSeries ? QStringLiteral(" Series") : QStringLiteral(" Tool");
  if (!FJoined.empty() && !FLeft.empty()) return QStringLiteral("Change") + What;
  if (!FJoined.empty()) return QStringLiteral("Add") + What;
  if (!FLeft.empty()) return QStringLiteral("Delete") + What;
  return FBefore.Series != FAfter.Series ? QStringLiteral("Move Series")
                                         : QStringLiteral("Move Tool");
}

void TElementsChange::Undo(TChartPaths& Paths) {
  // Undo deletes what joined and brings back what left, and Redo does the reverse; the layout then
  // restores order, links and sources.
  Rebuild(Paths, FJoined, FLeft);
  ApplyLayout(Paths, FBefore);
}

void TElementsChange::Redo(TChartPaths& Paths) {
  Rebuild(Paths, FLeft, FJoined);
  ApplyLayout(Paths, FAfter);
}

void TElementsChange::Rebuild(TChartPaths& Paths, std::vector<TKept>& Remove,
                              const std::vector<TKept>& Add) {
  TCustomChart& Chart = Paths.Chart();
  for (TKept& K : Remove) {
    TCustomChartElement* E = AsElement(Paths.ElementAt(K.Name));
    if (!E) continue;
    // The record is taken again just before deletion, so the other direction brings the element
    // back as it is now.
    K.Record = StoreChartElement(Chart, *E);
    E->SetParentChart(nullptr);
    delete E;
  }
  for (const TKept& K : Add) {
    // A vanished owner falls back to the chart.
    TComponent* Owner = K.Owner.Get() ? K.Owner.Get() : &Chart;
    try {
      RestoreChartElement(Chart, *Owner, K.Record);
    } catch (const EKelError&) {
      // A record that cannot come back leaves the chart without that element.
    }
  }
  // Elements came and went, so the path index no longer holds.
  Paths.Invalidate();
}

TElementsChange::TLayout TElementsChange::TakeLayout(TChartPaths& Paths) {
  TLayout L;
  TCustomChart& Chart = Paths.Chart();
  for (TChartSeries* S : Chart.SeriesList()) {
    L.Series << Paths.ElementName(*S);
    QStringList Sources;
    // Only data sources that are chart elements are kept, by name.
    for (int i = 0; i < S->DataSources().Count(); ++i)
      if (TComponent* Source = S->DataSources().Item(i); AsElement(Source))
        Sources << Paths.ElementName(*Source);
    L.Sources.emplace_back(Paths.ElementName(*S), Sources);
  }
  for (TKelCustomTool* T : Chart.Tools())
    if (!Paths.IsWindowPart(*T)) L.Tools << Paths.ElementName(*T);
  // References from any object of the chart to its elements.
  const auto Visit = [&](TPersistent& Root, const QStringList& RootPath) {
    VisitNested(Root, RootPath, [&](TPersistent& O, const QStringList& Path) {
      for (const TPropInfo* Prop : O.ClassInfo().Properties()) {
        // Only writable references whose class inherits from the chart element class are kept.
        if (Prop->Kind != TPropKind::Reference || Prop->IsReadOnly() || !Prop->ObjectClass ||
            !Prop->ObjectClass().InheritsFrom(TCustomChartElement::StaticClassInfo()))
          continue;
        auto* Target = dynamic_cast<TComponent*>(Prop->ObjectValue(O));
        // A null target is kept as the empty name.
        L.Links.push_back({Path, Prop->Name, Target ? Paths.ElementName(*Target) : QString()});
      }
      return true;
    });
  };
  Visit(Chart, {QString()});
  ForEachElement(Paths, [&](TComponent& E) { Visit(E, {Paths.ElementName(E)}); });
  return L;
}

void TElementsChange::ApplyLayout(TChartPaths& Paths, const TLayout& Layout) {
  TCustomChart& Chart = Paths.Chart();
  int Place = 0;
  for (const QString& Name : Layout.Series) {
    const int At = Chart.SeriesList().IndexOf(dynamic_cast<TChartSeries*>(Paths.ElementAt(Name)));
    if (At < 0) continue;
    // Place counts the series found so far: layout {B, A} over [A, B] exchanges 0 and 1, and names
    // that no longer resolve are skipped.
    if (At != Place) Chart.ExchangeSeries(Place, At);
    ++Place;
  }
  // Tools take the places the recorded ones hold now, in the recorded order.
  std::vector<TKelCustomTool*> Tools;
  for (const QString& Name : Layout.Tools)
    if (auto* T = dynamic_cast<TKelCustomTool*>(Paths.ElementAt(Name))) Tools.push_back(T);
  std::vector<int> Slots;
  // Slots are the positions of non-window tools. With [W, X, Y] and W a window part, the slots are
  // {1, 2}, so layout {Y, X} exchanges 1 and 2 and W stays where it is.
  for (int i = 0; i < int(Chart.Tools().Items().size()); ++i)
    if (!Paths.IsWindowPart(*Chart.Tools().Items()[std::size_t(i)])) Slots.push_back(i);
  for (std::size_t k = 0; k < Tools.size() && k < Slots.size(); ++k)
    if (const int At = Chart.Tools().IndexOf(Tools[k]); At != Slots[k])
      Chart.Tools().Exchange(Slots[k], At);
  // Once the tools are back in the recorded order, the "#n" names match the recorded ones again;
  // the index is invalidated before links are resolved.
  Paths.Invalidate();
  for (const TLink& Link : Layout.Links) {
    TPersistent* Object = Paths.Resolve(Link.Path);
    const TPropInfo* Prop = Object ? Object->ClassInfo().FindProperty(Link.Property) : nullptr;
    if (!Prop) continue;
    TComponent* Target = Link.Target.isEmpty() ? nullptr : Paths.ElementAt(Link.Target);
    // An empty target sets null; a named target that no longer exists is skipped.
    if (!Link.Target.isEmpty() && !Target) continue;
    SetQuietly(*Prop, *Object, static_cast<TPersistent*>(Target));
  }
  for (const auto& [Name, Sources] : Layout.Sources) {
    auto* S = dynamic_cast<TChartSeries*>(Paths.ElementAt(Name));
    if (!S) continue;
    QStringList Now;
    for (int i = 0; i < S->DataSources().Count(); ++i)
      if (AsElement(S->DataSources().Item(i))) Now << Paths.ElementName(*S->DataSources().Item(i));
    // Sources are replaced only when their names differ: element sources are removed from the end,
    // then added in the recorded order, skipping the series itself.
    if (Now == Sources) continue;
    for (int i = S->DataSources().Count() - 1; i >= 0; --i)
      if (AsElement(S->DataSources().Item(i))) S->RemoveDataSource(S->DataSources().Item(i));
    for (const QString& Source : Sources)
      if (TComponent* C = Paths.ElementAt(Source); C && C != S) S->AddDataSource(C);
  }
  Chart.Invalidate();
}

// ---- steps ----------------------------------------------------------------------------------

TChartStepCommand::TChartStepCommand(TChartPaths& Paths, const QString& Text)
    : QUndoCommand(Text), FPaths(Paths) {}

bool TChartStepCommand::Close() {
  // The changes read the chart under a TRecordingPause while they close.
  TRecordingPause Quiet;
  for (auto& C : FChanges)
    C->Close(FPaths);
  // Changes that changed nothing are dropped; false means the step is empty.
  std::erase_if(FChanges, [](const auto& C) { return !C->Changes(); });
  return !FChanges.empty();
}

void TChartStepCommand::undo() {
  TRecordingPause Quiet;
  // In reverse order, so later changes are undone before the ones they built on.
  for (auto It = FChanges.rbegin(); It != FChanges.rend(); ++It)
    (*It)->Undo(FPaths);
  FPaths.Invalidate();
}

void TChartStepCommand::redo() {
  // While FDone is set, the call only clears it: the first redo, which QUndoStack makes on push,
  // finds the changes already done.
  if (std::exchange(FDone, false)) return;
  TRecordingPause Quiet;
  for (auto& C : FChanges)
    C->Redo(FPaths);
  FPaths.Invalidate();
}

} // namespace plotiva
