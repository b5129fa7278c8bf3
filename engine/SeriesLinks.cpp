// Links between series: data sources, dependents, functions, copying points and
// formats, and the values stored beside the published properties.
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/Chart.h"
#include "engine/DataBinding.h"
#include "engine/Series.h"
#include "engine/SeriesData.h"
#include "engine/SeriesSource.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

namespace plotiva {

namespace {

// Messages name a source by its Name, or by its class when it has none.
QString SourceName(const TComponent& Source) {
  return Source.Name().isEmpty() ? Source.ClassName() : Source.Name();
}

} // namespace

// ---- dependents -------------------------------------------------------------------------

namespace {

// A change of a series that its dependents have still to hear about.
struct TPendingChange {
  // Checked before use, because the series may be destroyed before the queue reaches its change.
  TComponentRef<TChartSeries> Series;
  TSeriesChange Change;
  int ValueIndex;
};

// Changes pass from a series to its dependents, which pass them on to theirs. Up to
// a few levels that happens directly; deeper changes wait in a queue that the
// outermost notification works through, so a long chain cannot exhaust the stack.
struct TDependentsCascade {
  // Nested notifications beyond this depth are queued instead of called.
  static constexpr int MaxDirectLevels = 16;
  int Depth = 0;
  std::deque<TPendingChange> Pending;
};

// One cascade is shared by every series, so depth and queue span whole chains of sources.
TDependentsCascade& Cascade() {
  static TDependentsCascade Instance;
  return Instance;
}

} // namespace

void TChartSeries::NotifyDependents(TSeriesChange Change, int ValueIndex) {
  // Nothing to do during an update or without dependents.
  if (Updating() || FLinkedSeries->Count() == 0) return;
  TDependentsCascade& C = Cascade();
  // At depth 16 the change waits in the queue until the outermost loop reaches it.
  if (C.Depth >= TDependentsCascade::MaxDirectLevels) {
    C.Pending.push_back({TComponentRef<TChartSeries>(this), Change, ValueIndex});
    return;
  }
  // A nested notification calls its dependents directly; the guard restores the depth even when an
  // update throws.
  if (C.Depth > 0) {
    ++C.Depth;
    const auto Leave = qScopeGuard([&C] { --C.Depth; });
    UpdateDependents(Change, ValueIndex);
    return;
  }
  // The outermost notification: a failed update leaves nothing queued behind.
  const auto Reset = qScopeGuard([&C] {
    C.Pending.clear();
    C.Depth = 0;
  });
  // The outermost change enters the queue first. Depth is set back to 1 for each entry, so every
  // queued change starts a fresh chain of 16 direct levels.
  C.Pending.push_back({TComponentRef<TChartSeries>(this), Change, ValueIndex});
  while (!C.Pending.empty()) {
    const TPendingChange Next = C.Pending.front();
    C.Pending.pop_front();
    if (!Next.Series) continue; // destroyed meanwhile
    C.Depth = 1;
    Next.Series->UpdateDependents(Next.Change, Next.ValueIndex);
  }
}

void TChartSeries::UpdateDependents(TSeriesChange Change, int ValueIndex) {
  // Loops over a copy, since an update may unlink dependents while the loop runs.
  for (TChartSeries* L : std::vector<TChartSeries*>(FLinkedSeries->Items())) {
    if (FLinkedSeries->IndexOf(L) < 0) continue; // unlinked by an earlier dependent
    const TSeriesRecalcOptions Options = L->FRecalcOptions;
    // scAdded and scDeleted only mark a function stale; otherwise they copy or delete one point.
    // scRefreshed rebuilds whatever the options say.
    switch (Change) {
    case TSeriesChange::scCleared:
      if (Options & rOnClear) L->Clear();
      break;
    case TSeriesChange::scAdded:
      if (!(Options & rOnInsert)) break;
      if (L->FKelFunction)
        L->MarkFunctionStale();
      else
        L->CopyPoint(*this, ValueIndex);
      break;
    case TSeriesChange::scDeleted:
      if (!(Options & rOnDelete)) break;
      if (L->FKelFunction)
        L->MarkFunctionStale();
      else
        L->DeletedFromSource(*this, ValueIndex);
      break;
    case TSeriesChange::scModified:
      if (Options & rOnModify) L->RecalcFromSource(*this);
      break;
    case TSeriesChange::scRefreshed:
      L->RecalcFromSource(*this);
      break;
    }
  }
}

// -1 stands for a range removed at the source: the copy cannot tell which points
// went, so it is rebuilt.
void TChartSeries::DeletedFromSource(TChartSeries& Source, int ValueIndex) {
  if (ValueIndex == -1)
    RecalcFromSource(Source);
  else
    Delete(ValueIndex);
}

// X and Y swap when the two series disagree on which value is mandatory. X is inserted in order
// and Y at the same index. Each further list takes the source's value, or 0.0 when the source
// lacks that list or value.
int TChartSeries::CopyPointValues(const TChartSeries& Source, int SourceIndex) {
  double X = Source.XValues().Value(SourceIndex);
  double Y = Source.YValues().Value(SourceIndex);
  if (Source.YMandatory != YMandatory) std::swap(X, Y);
  const int Index = FX->AddOrdered(X);
  FY->InsertAt(Index, Y);
  for (int k = 2; k < FValuesList.Count(); ++k) {
    const bool Has =
        k < Source.ValuesList().Count() && SourceIndex < Source.ValuesList()[k].Count();
    FValuesList[k].InsertAt(Index,
                            Has ? Source.ValuesList()[k].Values()[std::size_t(SourceIndex)] : 0.0);
  }
  // Empty label and colour slots keep those arrays aligned with the new index.
  InsertPointSlots(Index, QString(), clAutoColor);
  return Index;
}

int TChartSeries::CopyPoint(const TChartSeries& Source, int SourceIndex) {
  const int Index = CopyPointValues(Source, SourceIndex);
  const std::vector<TColor>* SourceColors = Source.Colors();
  // Only a colour of its own is copied; an auto colour leaves the point's slot as inserted.
  if (SourceColors && SourceIndex < int(SourceColors->size()) &&
      (*SourceColors)[std::size_t(SourceIndex)] != clAutoColor)
    EnsureColors()[std::size_t(Index)] = (*SourceColors)[std::size_t(SourceIndex)];
  FLabels.SetLabel(Index, Source.Labels().Label(SourceIndex));
  // Inside an update the point is added without the PointAdded call.
  if (!Updating()) PointAdded(*this, Index);
  return Index;
}

// A point added to or removed from a source: the function runs once before the
// next paint rather than once per point.
void TChartSeries::MarkFunctionStale() {
  // Many changes to a source cost one recalculation, because the flag is only cleared when the
  // function runs.
  FFunctionStale = true;
  Repaint();
}

void TChartSeries::PreparePaint() {
  TCustomChartSeries::PreparePaint();
  // A stale function is recomputed before painting through CheckDataSource.
  if (FFunctionStale) CheckDataSource();
}

namespace {

// The sources show a function only the points that are data while it computes.
class TInternalPointsHidden {
public:
  // The given source comes first, then the series among the data sources, each listed once;
  // sources that are not series are skipped. The destructor restores the internal points, even
  // when the function throws.
  TInternalPointsHidden(TChartSeries* Source, TDataSourcesList& DataSources) {
    if (Source) FSources.push_back(Source);
    for (TComponent* C : DataSources)
      if (auto* S = dynamic_cast<TChartSeries*>(C);
          S && std::find(FSources.begin(), FSources.end(), S) == FSources.end())
        FSources.push_back(S);
    for (TChartSeries* S : FSources) S->HideInternalPoints();
  }
  TInternalPointsHidden(const TInternalPointsHidden&) = delete;
  TInternalPointsHidden& operator=(const TInternalPointsHidden&) = delete;
  ~TInternalPointsHidden() {
    for (TChartSeries* S : FSources) S->RestoreInternalPoints();
  }

private:
  std::vector<TChartSeries*> FSources;
};

} // namespace

// A calculation that fails while following its sources leaves the series empty
// and tells OnWarning; calling the function's AddPoints directly raises.
void TChartSeries::RunFunction(TChartSeries* Source) {
  // Cleared before the run, so a failing calculation does not keep the series stale.
  FFunctionStale = false;
  const TInternalPointsHidden Hidden(Source, DataSources());
  try {
    FKelFunction->AddPoints(Source);
  } catch (const EChartException& E) {
    Clear();
    if (OnWarning) OnWarning(*this, E.Message());
  }
}

namespace {

// Marks a series as recomputing for as long as the scope lasts.
class TRefillScope {
public:
  // Increments the counter for the scope's lifetime and decrements it on any exit, exceptions
  // included.
  explicit TRefillScope(int& Counter) : FCounter(Counter) { ++FCounter; }
  TRefillScope(const TRefillScope&) = delete;
  TRefillScope& operator=(const TRefillScope&) = delete;
  ~TRefillScope() { --FCounter; }

private:
  int& FCounter;
};

} // namespace

// IRefilling stays raised while the points are rebuilt.
void TChartSeries::RecalcFromSource(TChartSeries& Source) {
  TRefillScope Refill(IRefilling);
  TSeriesUpdate Update(*this);
  Clear();
  if (FKelFunction) {
    // The function's results take the source's date-time settings.
    FX->SetDateTime(Source.XValues().DateTime());
    FY->SetDateTime(Source.YValues().DateTime());
    RunFunction(&Source);
  } else if (IsValidSourceOf(Source)) {
    // Internal points of the source are not copied.
    for (int j = 0; j < Source.Count(); ++j)
      if (!Source.InternalPoint(j)) CopyPoint(Source, j);
  }
  // The lists give back storage that the rebuild left unused.
  for (const auto& List : FValuesList)
    List->ReleaseSpareStorage();
}

// ---- data sources -----------------------------------------------------------------------

TDataSourcesList& TChartSeries::DataSources() {
  // The list is created on first use; HasDataSources checks it without creating it.
  if (!FDataSources) FDataSources = std::make_unique<TDataSourcesList>(*this);
  return *FDataSources;
}

bool TChartSeries::HasDataSources() const {
  return FDataSources && !FDataSources->IsEmpty();
}

TComponent* TChartSeries::DataSource() const {
  // DataSource is the first listed source.
  return HasDataSources() ? FDataSources->Items().front() : nullptr;
}

// A non-null value replaces the sources; null removes the first one, which clears them all.
void TChartSeries::SetDataSource(TComponent* Value) {
  if (Value)
    AddSource(Value, true);
  else if (TComponent* Current = DataSource())
    RemoveDataSource(Current);
}

void TChartSeries::AddDataSource(TComponent* Source) {
  if (Source) AddSource(Source, false);
}

// Without a function any series is accepted; a function decides for itself.
bool TChartSeries::IsValidSeriesSource(const TChartSeries& Series) const {
  return !FKelFunction || FKelFunction->AcceptsSource(Series);
}

void TChartSeries::ValidateDataSource(TComponent* Source) const {
  auto* SourceSeries = dynamic_cast<TChartSeries*>(Source);
  // A series is acceptable if it is not this series and passes both checks.
  const bool SeriesOk = SourceSeries && SourceSeries != this && IsValidSourceOf(*SourceSeries) &&
                        IsValidSeriesSource(*SourceSeries);
  // With a chart, a source passes if it is an acceptable series, a TKelSeriesSource available for
  // that chart, or one the chart's data binding accepts. Without a chart only a series can pass.
  if (const TCustomAxisPanel* Chart = ParentChart()) {
    const auto* Other = dynamic_cast<TKelSeriesSource*>(Source);
    const auto* Binding = dynamic_cast<const IKelDataBindingChart*>(Chart);
    if (!SeriesOk && !(Other && Other->Available(Chart)) &&
        !(Binding && Binding->IsValidDataSource(*this, Source)))
      throw EChartException(FormatMsg(TMsg::NoValidDataSource, {SourceName(*Source)}));
  } else if (!SeriesOk) {
    throw EChartException(MsgText(TMsg::NoParentToValidateSource));
  }
}

// A walk over the sources with a list of series still to visit, not a recursion:
// chains of sources may be as long as a file makes them.
bool TChartSeries::DependsOn(const TChartSeries& Other) const {
  // Seen holds every series already queued, so cycles and shared sources are visited once. If C's
  // source is B and B's source is A, C.DependsOn(A) visits B and finds A among B's sources.
  std::unordered_set<const TChartSeries*> Seen{this};
  std::vector<const TChartSeries*> ToVisit{this};
  while (!ToVisit.empty()) {
    const TChartSeries* Current = ToVisit.back();
    ToVisit.pop_back();
    if (!Current->FDataSources) continue;
    for (TComponent* C : Current->FDataSources->Items()) {
      const auto* S = dynamic_cast<const TChartSeries*>(C);
      if (S == &Other) return true;
      if (S && Seen.insert(S).second) ToVisit.push_back(S);
    }
  }
  return false;
}

void TChartSeries::AddSource(TComponent* Source, bool Replace) {
  ValidateDataSource(Source);
  // Validation comes first, so an invalid source throws even when it is already listed.
  if (DataSources().IndexOf(Source) >= 0) return;
  if (auto* S = dynamic_cast<TChartSeries*>(Source)) {
    // Adding a source that already depends on this series would close a loop: if B reads from A,
    // A.AddSource(B) throws.
    if (S->DependsOn(*this)) throw EChartException(MsgText(TMsg::CircularSeriesSources));
  }
  // While loading, replacing keeps the sources already read.
  if (Replace && !IsLoading()) DataSources().Clear();
  ManualData = false;
  // Linking may take the source over from its owner, whose removal notice would
  // otherwise reach this series with the source already listed.
  LinkSource(Source);
  // Pushed into FItems directly, because the list's Add calls back into AddDataSource.
  DataSources().FItems.push_back(Source);
  CheckDataSource();
}

void TChartSeries::LinkSource(TComponent* Source) {
  // The series then hears, through Notification, when the source is destroyed.
  Source->FreeNotification(this);
  if (auto* S = dynamic_cast<TChartSeries*>(Source)) {
    S->FLinkedSeries->Add(this);
    return;
  }
  auto* Other = dynamic_cast<TKelSeriesSource*>(Source);
  // A TKelSeriesSource feeds one series: its previous series drops it from its list, and the
  // source then becomes this series' component.
  if (!Other || Other->FSeries == this) return;
  if (TChartSeries* Previous = Other->FSeries) Previous->ForgetSource(Other);
  Other->FSeries = this;
  // An open source stays open: CheckDataSource fills this series from it once.
  InsertComponent(Other);
}

void TChartSeries::UnlinkSource(TComponent* Source) {
  // Both directions of removal notice go, and a source series stops listing this one as a
  // dependent.
  RemoveFreeNotification(Source);
  Source->RemoveFreeNotification(this);
  if (auto* S = dynamic_cast<TChartSeries*>(Source)) S->FLinkedSeries->Remove(this);
}

void TChartSeries::DropDataSource(TComponent* Source) {
  UnlinkSource(Source);
  ForgetSource(Source);
}

void TChartSeries::ForgetSource(TComponent* Source) {
  // Every entry for the source is erased.
  if (FDataSources) std::erase(FDataSources->FItems, Source);
}

void TChartSeries::RemoveDataSource(TComponent* Source) {
  if (!FDataSources) return;
  const int Index = FDataSources->IndexOf(Source);
  if (Index < 0) return;
  UnlinkSource(Source);
  ForgetSource(Source);
  if (auto* Other = dynamic_cast<TKelSeriesSource*>(Source); Other && Other->FSeries == this)
    Other->FSeries = nullptr;
  // Removing the first source clears the whole list, and the list's Clear drops the points unless
  // they are manual.
  if (Index == 0) FDataSources->Clear();
  CheckDataSource();
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomChartSeries::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove || !FDataSources) return;
  const int Index = FDataSources->IndexOf(AComponent);
  if (Index < 0) return;
  // The component is going away: only its address may be used.
  ForgetSource(AComponent);
  // A series being destroyed does not recalculate.
  if (IsDestroying()) return;
  if (Index == 0) FDataSources->Clear();
  CheckDataSource();
}

// Leaves every source: series forget this dependent, sources this series owns go.
void TChartSeries::ReleaseSources() {
  if (!FDataSources) return;
  // Loops over a copy of the sources.
  for (TComponent* C : std::vector<TComponent*>(FDataSources->Items())) {
    UnlinkSource(C);
    if (auto* Other = dynamic_cast<TKelSeriesSource*>(C); Other && Other->FSeries == this) {
      // FSeries is cleared before the delete, so the source's destructor finds no series to call
      // back.
      Other->FSeries = nullptr;
      if (Other->Owner() == this) delete Other;
    }
  }
  FDataSources.reset();
}

// A function reads the source list its mandatory list names.
void TChartSeries::ValueListSourceChanged(TChartValueList& List) {
  // Only a change to the mandatory list matters to a function.
  if (FKelFunction && &List == &MandatoryValueList()) CheckDataSource();
}

void TChartSeries::CheckDataSource() {
  // Does nothing during an update, without a chart, or while loading; Loaded calls it again at the
  // end.
  if (Updating() || !ParentChart() || IsLoading()) return;
  // A series source is copied, a TKelSeriesSource reloads, and any other source is left to the
  // chart.
  if (auto* S = dynamic_cast<TChartSeries*>(DataSource())) {
    RecalcFromSource(*S);
  } else if (auto* Other = dynamic_cast<TKelSeriesSource*>(DataSource())) {
    Other->Refresh();
  } else if (DataSource()) {
    // Any other source is the chart's to read.
    ParentChart()->CheckDatasource(*this);
  } else if (!DataSource() && FKelFunction && FKelFunction->NoSourceRequired) {
    // A function that needs no source runs on nothing.
    TRefillScope Refill(IRefilling);
    TSeriesUpdate Update(*this);
    Clear();
    RunFunction(nullptr);
  } else if (!DataSource() && !ManualData && (ComponentState() & csDesigning)) {
    // A design-time series with no source and no manual data shows sample values.
    FillSampleValues(NumSampleValues());
  }
  // Charts that keep state per source hear that this series has none.
  if (!DataSource()) ParentChart()->CheckDatasource(*this);
}

void TChartSeries::SetColorSource(const QString& Value) {
  SetIfChanged(FColorSource, Value, [this] { CheckDataSource(); });
}

void TChartSeries::SetXLabelsSource(const QString& Value) {
  SetIfChanged(FLabelsSource, Value, [this] { CheckDataSource(); });
}

// ---- functions --------------------------------------------------------------------------

void TChartSeries::SetFunction(std::unique_ptr<TKelFunction> AFunction) {
  // The same function passed again is already owned; releasing the pointer stops a second owner
  // from deleting it.
  if (AFunction && AFunction.get() == FKelFunction.get()) {
    (void)AFunction.release(); // the same function, already owned here
    return;
  }
  // The old function loses its parent before the new one arrives, and is destroyed only after the
  // new one is in place.
  std::unique_ptr<TKelFunction> Previous = std::move(FKelFunction);
  if (Previous) Previous->FParent = nullptr;
  if (AFunction) {
    AFunction->LeaveOwners();
    AFunction->FParent = this;
    FKelFunction = std::move(AFunction);
  }
  Previous.reset();
  // A function's results are computed, not manual data.
  ManualData = false;
  CheckDataSource();
}

// ---- copying ----------------------------------------------------------------------------

void TChartSeries::CopyPointsFrom(const TChartSeries& Source) {
  if (&Source == this) return;
  const int Count = Source.Count();
  // Lists copy wholesale; a list the source lacks gets Count zeros.
  for (int k = 0; k < FValuesList.Count(); ++k) {
    if (k < Source.FValuesList.Count())
      FValuesList[k].SetValues(Source.FValuesList[k].Values());
    else
      FValuesList[k].SetValues(std::vector<double>(std::size_t(Count), 0.0));
  }
  // Colours are copied into a new array, or dropped when the source has none.
  FColors = Source.FColors ? std::make_unique<std::vector<TColor>>(*Source.FColors) : nullptr;
  FLabels = Source.FLabels;
  FVisuals.Clear();
  // Visuals are cleared and the visible range reset, as they no longer match the new points.
  FFirstVisibleIndex = FLastVisibleIndex = -1;
}

void TChartSeries::AssignFormat(const TChartSeries& Source) {
  if (&Source == this) return;
  // Removing the first source clears all of them.
  SetDataSource(nullptr);
  const bool Same = Source.YMandatory == YMandatory;
  // X and Y formats swap when the series disagree on which value is mandatory.
  FX->Assign(Same ? Source.XValues() : Source.YValues());
  FY->Assign(Same ? Source.YValues() : Source.XValues());
  FLabelsSource = Source.FLabelsSource;
  FColorSource = Source.FColorSource;
  for (int k = 2; k < std::min(FValuesList.Count(), Source.FValuesList.Count()); ++k)
    FValuesList[k].Assign(Source.FValuesList[k]);
  FMarks->Assign(Source.Marks());
  FColor = Source.FColor;
  ISeriesColor = Source.ISeriesColor;
  FColorEachPoint = Source.FColorEachPoint;
  FValueFormat = Source.FValueFormat;
  FPercentFormat = Source.FPercentFormat;
  FHorizAxis = Source.FHorizAxis;
  FVertAxis = Source.FVertAxis;
  FCustomHorizAxis = Source.FCustomHorizAxis;
  FCustomVertAxis = Source.FCustomVertAxis;
  FRecalcOptions = Source.FRecalcOptions;
  FCursor = Source.FCursor;
  FDepth = Source.FDepth;
  Repaint();
}

void TChartSeries::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  // Not const, because a function can be moved out of Other below.
  auto* Other = const_cast<TChartSeries*>(dynamic_cast<const TChartSeries*>(&Source));
  if (!Other) {
    TCustomChartSeries::Assign(Source);
    return;
  }
  SetActive(Other->Active());
  Brush().Assign(Other->Brush());
  Pen().Assign(Other->Pen());
  SetShowInEditor(Other->ShowInEditor());
  SetTitle(Other->Title());
  SetIdentifier(Other->Identifier());
  SetStyle(Other->Style());
  SetLegendTitle(Other->LegendTitle());
  SetShowInLegend(Other->ShowInLegend());
  AssignFormat(*Other);
  // Other's function moves to this series only when this series has none; Other is left without
  // it.
  if (Other->FKelFunction && !FKelFunction) SetFunction(std::move(Other->FKelFunction));
  ManualData = Other->ManualData;
  // Without sources, or with manual data, the points are copied directly, unless Other is at
  // design time without manual data; otherwise Other's sources are added one by one.
  if (!Other->HasDataSources() || Other->ManualData) {
    if (Other->ManualData || !(Other->ComponentState() & csDesigning)) RecalcFromSource(*Other);
  } else {
    for (TComponent* C : std::vector<TComponent*>(Other->FDataSources->Items()))
      AddDataSource(C);
  }
  CheckDataSource();
}

// ---- values beside the published properties --------------------------------------------

void TChartSeries::DefineProperties(TDefinedProperties& Props) {
  TCustomChartSeries::DefineProperties(Props);
  const auto Names = [this] {
    QStringList Result;
    if (FDataSources)
      for (const TComponent* C : FDataSources->Items())
        Result << C->Name();
    return Result;
  };
  // Written only for two or more sources; the read names wait in FTempDataSources until Loaded.
  Props.push_back({QStringLiteral("DataSources"),
                   [this] { return FDataSources && FDataSources->Count() > 1; },
                   [Names] { return TDefinedValue(Names()); },
                   [this](const TDefinedValue& Value) {
                     if (const auto* List = std::get_if<QStringList>(&Value))
                       FTempDataSources = *List;
                   }});
  // Custom axes by their index in the chart's collection; an index the chart
  // does not have leaves the axis unset.
  const auto CustomAxis = [this, &Props](const char* Name, TChartAxis* TChartSeries::*Field,
                                 void (TChartSeries::*Setter)(TChartAxis*)) {
    const auto Axes = [this] {
      auto* Chart = ParentChart();
      return Chart ? Chart->Axes().ExistingCustomAxes() : nullptr;
    };
    Props.push_back({QString::fromLatin1(Name),
                     [this, Field, Axes] {
                       // Written only when the axis is set and is still in the chart's custom
                       // axes.
                       return this->*Field && Axes() && Axes()->IndexOf(this->*Field) >= 0;
                     },
                     [this, Field, Axes] {
                       return TDefinedValue(std::int64_t(Axes()->IndexOf(this->*Field)));
                     },
                     [this, Setter, Axes](const TDefinedValue& Value) {
                       const auto* Index = std::get_if<std::int64_t>(&Value);
                       // An index outside the collection leaves the axis as it was.
                       if (Index && Axes() && *Index >= 0 && *Index < Axes()->Count())
                         (this->*Setter)(Axes()->Axis(int(*Index)));
                     }});
  };
  CustomAxis("CustomHorizAxis", &TChartSeries::FCustomHorizAxis, &TChartSeries::SetCustomHorizAxis);
  CustomAxis("CustomVertAxis", &TChartSeries::FCustomVertAxis, &TChartSeries::SetCustomVertAxis);
  // Saved when forced, or when the points are manual and saving is not turned off.
  TDefinedProperty Data{QStringLiteral("Data"),
                        [this] { return ForceSaveData || (ManualData && !DontSaveData); }, {}, {}};
  // The writer asks for the size, then writes: one scan of the points serves both.
  auto Block = std::make_shared<std::optional<TSeriesDataBlock>>();
  // Each Size call scans afresh; Write reuses the last scan, or makes one if Size was never asked.
  Data.Stream.Size = [this, Block] { return Block->emplace(*this).Size(); };
  Data.Stream.Write = [this, Block](IDefinedWriter& W) {
    (*Block ? **Block : Block->emplace(*this)).Write(W);
  };
  Data.Stream.Read = [this](IDefinedReader& R) { ReadSeriesData(*this, R); };
  Props.push_back(std::move(Data));
}

// Sources named in the file are looked up among the owner's components; names
// that are missing or not acceptable are left out.
void TChartSeries::Loaded() {
  TCustomChartSeries::Loaded();
  // The names are taken out, so a second Loaded adds nothing.
  const QStringList Names = std::exchange(FTempDataSources, QStringList());
  if (Owner())
    for (const QString& Name : Names)
      if (TComponent* C = Owner()->FindComponent(Name)) {
        try {
          // A source rejected by validation or by the cycle check is skipped.
          AddDataSource(C);
        } catch (const EChartException&) {
        }
      }
  CheckDataSource();
}

// ---- TDataSourcesList -------------------------------------------------------------------

TComponent* TDataSourcesList::Item(int Index) const {
  // An out-of-range index throws instead of reading past the list.
  if (Index < 0 || Index >= Count())
    throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  return FItems[std::size_t(Index)];
}

int TDataSourcesList::IndexOf(const TComponent* Source) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Source);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

// Add and Remove go through the series, so linking and refilling happen as for direct calls.
void TDataSourcesList::Add(TComponent* Source) {
  FSeries.AddDataSource(Source);
}

void TDataSourcesList::Remove(TComponent* Source) {
  FSeries.RemoveDataSource(Source);
}

void TDataSourcesList::Clear() {
  for (TComponent* C : std::vector<TComponent*>(FItems))
    FSeries.UnlinkSource(C);
  FItems.clear();
  // Points from sources go with them; manual points stay.
  if (!FSeries.ManualData) FSeries.Clear();
}

// ---- TKelSeriesSource -------------------------------------------------------------------

const TEnumInfo SourceLoadModeInfo{QStringLiteral("TSourceLoadMode"), {"lmClear", "lmAppend"}};

const TClassInfo& TKelSeriesSource::StaticClassInfo() {
  using K = TKelSeriesSource;
  static const TClassInfo Info =
      TClassBuilder<K>("TKelSeriesSource", &TComponent::StaticClassInfo())
          .Boolean("Active", &K::Active, &K::SetActive, false)
          .Enumeration("LoadMode", &K::LoadMode, &K::SetLoadMode, SourceLoadModeInfo,
                       TSourceLoadMode::lmClear)
          .Reference<TChartSeries>("Series", &K::Series, &K::SetSeries)
          .Build();
  return Info;
}

TKelSeriesSource::TKelSeriesSource(TComponent* AOwner) : TComponent(AOwner) {}

// FSeries is cleared before the calls, so no call from the series finds this source still
// attached.
TKelSeriesSource::~TKelSeriesSource() {
  if (FSeries) {
    TChartSeries* Series = std::exchange(FSeries, nullptr);
    Series->UnlinkSource(this);
    Series->ForgetSource(this);
  }
}

// Active turns true only once the load went through.
void TKelSeriesSource::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value) {
    // While loading, the source turns active without loading; Refresh loads it from Loaded.
    if (!IsLoading()) Load();
    FActive = true;
    return;
  }
  FActive = false;
  // Append mode keeps the points on deactivation, and a source or series being destroyed leaves
  // them alone.
  if (FSeries && !IsDestroying() && !FSeries->IsDestroying() &&
      FLoadMode != TSourceLoadMode::lmAppend)
    FSeries->Clear();
}

void TKelSeriesSource::SetSeries(TChartSeries* Value) {
  if (Value == FSeries) return;
  // The first SetSeries after Loaded keeps an open source open; any later one closes it first.
  if (!std::exchange(FOpenForSeries, false)) Close();
  if (Value)
    Value->SetDataSource(this);
  else if (FSeries)
    FSeries->RemoveDataSource(this);
}

void TKelSeriesSource::Close() {
  if (!IsLoading() && !IsDestroying()) SetActive(false);
}

// A series still being read refreshes its source itself once it is complete.
void TKelSeriesSource::Refresh() {
  // Loads only when active, and not while this source or its series is loading.
  if (FActive && !IsLoading() && !(FSeries && FSeries->IsLoading())) Load();
}

bool TKelSeriesSource::HasSeries(const TChartSeries& Series) const {
  const TComponent* First = const_cast<TChartSeries&>(Series).DataSource();
  // True when the series' first source is of the same class as this source.
  return First && First->ClassInfo().Name == ClassInfo().Name;
}

void TKelSeriesSource::Loaded() {
  TComponent::Loaded();
  // A document names the series after this notice: an active source stays open
  // for it, and the series' own notice loads it.
  FOpenForSeries = FActive && !FSeries;
  Refresh();
}

void TKelSeriesSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // A destroyed series leaves the source without one.
  if (Operation == TOperation::opRemove && AComponent == FSeries) FSeries = nullptr;
}

// ---- the source classes the editors offer ----------------------------------------------

namespace {

std::vector<const TClassInfo*>& SourceClassList() {
  // One list for the program, filled by AddSeriesSourceClass.
  static std::vector<const TClassInfo*> List;
  return List;
}

// A throw-away instance to ask what a class says of itself.
std::unique_ptr<TKelSeriesSource> Probe(const TClassInfo& Class) {
  // Abstract classes, and classes that do not make a TKelSeriesSource, give no probe.
  if (Class.IsAbstract()) return nullptr;
  std::unique_ptr<TPersistent> Object = Class.Factory(nullptr);
  auto* Source = dynamic_cast<TKelSeriesSource*>(Object.get());
  if (!Source) return nullptr;
  // Ownership passes from Object to the returned pointer.
  Object.release();
  return std::unique_ptr<TKelSeriesSource>(Source);
}

} // namespace

const std::vector<const TClassInfo*>& SeriesSourceClasses() { return SourceClassList(); }

void AddSeriesSourceClass(const TClassInfo& Class) {
  auto& List = SourceClassList();
  // A class registers once.
  if (std::find(List.begin(), List.end(), &Class) == List.end()) List.push_back(&Class);
}

void RemoveSeriesSourceClass(const TClassInfo& Class) {
  auto& List = SourceClassList();
  List.erase(std::remove(List.begin(), List.end(), &Class), List.end());
}

std::vector<TSeriesSourceChoice> AvailableSeriesSources(const TCustomAxisPanel* Chart) {
  std::vector<TSeriesSourceChoice> Choices;
  for (const TClassInfo* Class : SourceClassList())
    if (const auto Source = Probe(*Class); Source && Source->Available(Chart))
      Choices.push_back({Class, Source->Description()});
  return Choices;
}

const TClassInfo* CurrentSeriesSourceClass(const TChartSeries& Series) {
  for (const TClassInfo* Class : SourceClassList())
    if (const auto Source = Probe(*Class); Source && Source->HasSeries(Series)) return Class;
  return nullptr;
}

} // namespace plotiva
