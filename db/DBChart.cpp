/*
 * Connects chart series to data sets. The chart keeps one listener per data set its series read;
 * on opening, a record change, a timer tick or an explicit refresh, it rebuilds the series bound
 * to that data set. A refresh builds one entry per series from its value, label, colour and
 * further value-list sources. Each entry is then filled from the current record (bound through a
 * link), by a walk over every record (bound to the data set itself), or from a grouping query run
 * on the SQL server. Grouped entries gather TDBGroup totals by label and become points at the end.
 * Scope objects restore repaint, cursor, flags, bookmark and controls however a refresh or walk
 * ends.
 */
#include "db/DBChart.h"

#include "core/Messages.h"
#include "db/DBGrouping.h"
#include "db/ServerGrouping.h"
#include "db/SqlDataSet.h"
#include "engine/Series.h"

#include <QHash>

namespace plotiva {

namespace {

// The platform's hourglass.
constexpr int crHourGlass = -11;

// Restores what a refresh changed on the chart however the refresh ends.
class TRefreshScope {
public:
  // Saves the auto-repaint setting and raises the updating flag, so a refresh started from inside
  // this one returns at once. The cursor changes only when asked for and when the chart has a
  // host.
  TRefreshScope(TDBChart& Chart, bool& Updating, bool ShowCursor)
      : FChart(Chart), FUpdating(Updating), FAutoRepaint(Chart.AutoRepaint()),
        FCursor(ShowCursor && Chart.Host()) {
    FUpdating = true;
    Chart.SetAutoRepaint(false);
    if (FCursor) Chart.Host()->SetCursor(crHourGlass);
  }
  // Restores the repaint setting, then invalidates once for all changes, then restores the cursor
  // (checking Host() again), and lowers the flag last.
  ~TRefreshScope() {
    FChart.SetAutoRepaint(FAutoRepaint);
    FChart.Invalidate();
    if (FCursor && FChart.Host()) FChart.Host()->SetCursor(FChart.OriginalCursor());
    FUpdating = false;
  }
  TRefreshScope(const TRefreshScope&) = delete;
  TRefreshScope& operator=(const TRefreshScope&) = delete;

private:
  TDBChart& FChart;
  bool& FUpdating;
  bool FAutoRepaint;
  bool FCursor;
};

// Controls off and a bookmark for a walk over every record; back where it was
// however the walk ends.
class TWalkScope {
public:
  // Controls are disabled before the bookmark is taken, so bound controls do not follow the walk.
  explicit TWalkScope(TKelDataSet& DataSet) : FDataSet(DataSet) {
    FDataSet.DisableControls();
    FBookmark = FDataSet.GetBookmark();
  }
  ~TWalkScope() {
    try {
      FDataSet.GotoBookmark(FBookmark);
    } catch (...) {
      // The records went away meanwhile: there is nothing to return to.
    }
    // The bookmark is freed even when going back to it failed; controls come back on last.
    FDataSet.FreeBookmark(FBookmark);
    FDataSet.EnableControls();
  }
  TWalkScope(const TWalkScope&) = delete;
  TWalkScope& operator=(const TWalkScope&) = delete;

private:
  TKelDataSet& FDataSet;
  TBookmark FBookmark = 0;
};

// A source counts when DataSetOfSource yields a data set for it or when it is itself a
// TKelDataSource.
bool IsDataSetSource(TComponent* Source) {
  return DataSetOfSource(Source) != nullptr || dynamic_cast<TKelDataSource*>(Source);
}

} // namespace

// ---- listeners ----------------------------------------------------------------------------

TDBChartDataSource::TDBChartDataSource(TDBChart* Chart, TKelDataSet* DataSet,
                                       bool ListenToDataChanges)
    : FDBChart(Chart), FDataChanges(ListenToDataChanges) {
  // Notes whether the data set is already open, so only a real opening later fires OnCheckDataSet
  // from StateChanged.
  SetDataSet(DataSet);
  FWasActive = DataSet && DataSet->Active();
}

// Fires OnCheckDataSet once per opening: on entering browse while FWasActive is false, after which
// the flag latches. Going inactive resets the flag and fires OnCloseDataSet; other states fire
// nothing.
void TDBChartDataSource::StateChanged(TDataSetState State) {
  if (State == TDataSetState::dsBrowse && !FWasActive) {
    if (OnCheckDataSet) OnCheckDataSet(*DataSet());
    FWasActive = true;
  } else if (State == TDataSetState::dsInactive) {
    FWasActive = false;
    if (OnCloseDataSet) OnCloseDataSet(*DataSet());
  }
}

// In browse state it asks for a check again; in any other state it forgets the opening, so the
// next browse counts as a new one.
void TDBChartDataSource::UpdateData() {
  if (DataSet()->State() == TDataSetState::dsBrowse) {
    if (OnCheckDataSet) OnCheckDataSet(*DataSet());
  } else {
    FWasActive = false;
  }
}

void TDBChartDataSource::DataChanged() {
  // Record changes reach OnCheckDataSet only for listeners built to hear them, and not while the
  // owning chart reports Refreshing().
  if (FDataChanges && !(FDBChart && FDBChart->Refreshing()) && OnCheckDataSet)
    OnCheckDataSet(*DataSet());
}

// Linear search by data set pointer; -1 when no listener has it.
int TListOfDataSources::IndexOf(const TKelDataSet* DataSet) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->DataSet() == DataSet) return int(i);
  return -1;
}

// ---- the chart ----------------------------------------------------------------------------

const TClassInfo& TDBChart::StaticClassInfo() {
  using X = TDBChart;
  static const TClassInfo Info =
      TClassBuilder<X>("TDBChart", &TChart::StaticClassInfo())
          .Boolean("AutoRefresh", &X::AutoRefresh, &X::SetAutoRefresh, true)
          .Integer("RefreshInterval", &X::RefreshInterval, &X::SetRefreshInterval, 0)
          .Boolean("ShowGlassCursor", &X::ShowGlassCursor, &X::SetShowGlassCursor, true)
          .Boolean("ServerGrouping", &X::ServerGrouping, &X::SetServerGrouping, true)
          .Event("OnProcessRecord", &X::OnProcessRecord)
          .Creatable()
          .Build();
  return Info;
}

// Frees the listeners of data sets that a removed series was the last to read.
class TDBChart::TSeriesWatch : public IKelEventListener {
public:
  explicit TSeriesWatch(TDBChart& Chart) : FChart(Chart) {}
  void HandleEvent(TKelEvent& Event) override {
    const auto* Notice = dynamic_cast<TKelSeriesEvent*>(&Event);
    // The removed series is passed along, so it is not counted as a reader even if SeriesList()
    // still holds it.
    if (Notice && Notice->Event == TChartSeriesEvent::seRemove)
      FChart.DropUnusedListeners(Notice->Series);
  }

private:
  TDBChart& FChart;
};

// The chart owns the watch and registers it as its own listener; the destructor unregisters it
// before the unique_ptr frees it.
TDBChart::TDBChart(TComponent* AOwner)
    : TChart(AOwner), FSeriesWatch(std::make_unique<TSeriesWatch>(*this)) {
  AddListener(FSeriesWatch.get());
}

// The watch is removed and the timer dropped before the listeners are cleared, so no tick or
// removal notice runs against half-torn-down state.
TDBChart::~TDBChart() {
  RemoveListener(FSeriesWatch.get());
  ITimer.reset();
  IDataSources.Clear();
}

void TDBChart::SetRefreshInterval(int Value) {
  // Accepts 0 to 60 seconds; 0 only stops the timer. At design time the timer is never started.
  // Example: 5 gives a 5000 ms interval.
  if (Value < 0 || Value > 60) throw EDBChartException(MsgText(TMsg::DBRefreshIntervalRange));
  FRefreshInterval = Value;
  if (ITimer) ITimer->stop();
  if (Value > 0 && !(ComponentState() & csDesigning)) {
    // The timer is made and connected once; later calls only set its interval and restart it.
    if (!ITimer) {
      ITimer = std::make_unique<QTimer>();
      QObject::connect(ITimer.get(), &QTimer::timeout, [this] { TimerTick(); });
    }
    ITimer->setInterval(Value * 1000);
    ITimer->start();
  }
}

void TDBChart::TimerTick() {
  // Stopped during the work and started again after it, so the next tick comes a full interval
  // after this one ends.
  ITimer->stop();
  for (int i = 0; i < IDataSources.Count(); ++i) {
    TKelDataSet* DataSet = IDataSources.Item(i).DataSet();
    if (!DataSet || !DataSet->Active()) continue;
    DataSet->Refresh();
    // Each open data set is re-queried; its series are rebuilt only when AutoRefresh is on.
    if (FAutoRefresh) RefreshDataSet(*DataSet);
  }
  ITimer->start();
}

// Another chart's published properties through the tables: from a database
// chart also AutoRefresh, RefreshInterval (through its setter) and ShowGlassCursor.
void TDBChart::Assign(const TPersistent& Source) {
  if (dynamic_cast<const TCustomChart*>(&Source))
    AssignProperties(Source);
  else
    TChart::Assign(Source);
}

bool TDBChart::IsValidDataSource(const TChartSeries& Series, TComponent* Source) const {
  // Null and non-data-set sources are rejected. Valid starts true, so without an OnValidDataSource
  // handler every data-set source is accepted and a handler can only veto.
  if (!Source || !IsDataSetSource(Source)) return false;
  bool Valid = true;
  if (OnValidDataSource)
    OnValidDataSource(const_cast<TDBChart&>(*this), const_cast<TChartSeries&>(Series), *Source,
                      Valid);
  return Valid;
}

void TDBChart::CheckDatasource(TChartSeries& ASeries) {
  // Only series of this chart are accepted; others throw before anything changes.
  if (ASeries.ParentChart() != this) throw EChartException(MsgText(TMsg::DBSeriesNotOwn));
  DropUnusedListeners();
  TComponent* Source = ASeries.DataSource();
  if (!Source || !IsDataSetSource(Source)) return;
  // The series is emptied before its data set is known, so a source with no data set leaves it
  // empty.
  ASeries.Clear();
  TKelDataSet* DataSet = DataSetOfSource(Source);
  if (!DataSet) return;
  // A source that is not the data set itself is a link, which reads the current record and so
  // needs record-change notices.
  const bool Link = !dynamic_cast<TKelDataSet*>(Source);
  const int Index = IDataSources.IndexOf(DataSet);
  // A new data set gets a listener that refreshes on opening (with AutoRefresh) and clears series
  // on closing. One that ignores record changes is replaced when a link now needs them; one that
  // hears them is kept.
  if (Index < 0) {
    auto Listener = std::make_unique<TDBChartDataSource>(this, DataSet, Link);
    Listener->OnCheckDataSet = [this](TKelDataSet& D) {
      if (FAutoRefresh) RefreshDataSet(D);
    };
    Listener->OnCloseDataSet = [this](TKelDataSet& D) { CheckDataSetClosed(D); };
    IDataSources.Add(std::move(Listener));
  } else if (Link && !IDataSources.Item(Index).ListensToDataChanges()) {
    // A link reads the current record: its moves matter from now on.
    IDataSources.Delete(Index);
    auto Listener = std::make_unique<TDBChartDataSource>(this, DataSet, true);
    Listener->OnCheckDataSet = [this](TKelDataSet& D) {
      if (FAutoRefresh) RefreshDataSet(D);
    };
    Listener->OnCloseDataSet = [this](TKelDataSet& D) { CheckDataSetClosed(D); };
    IDataSources.Add(std::move(Listener));
  }
  // Refreshes only this series, not every series of the data set.
  if (FAutoRefresh) RefreshDataSet(*DataSet, &ASeries);
}

void TDBChart::CheckDataSetClosed(TKelDataSet& DataSet) {
  // With AutoRefresh off, a closed data set leaves the series' points in place.
  if (!FAutoRefresh) return;
  for (TChartSeries* S : SeriesList())
    if (DataSetOfSource(S->DataSource()) == &DataSet) S->Clear();
}

void TDBChart::DropUnusedListeners(const TChartSeries* Leaving) {
  // Walks backwards, so Delete(i) never shifts a listener still to be checked. A listener survives
  // only if some series other than Leaving reads its data set; one with a null data set never
  // does.
  for (int i = IDataSources.Count() - 1; i >= 0; --i) {
    const TKelDataSet* DataSet = IDataSources.Item(i).DataSet();
    bool Used = false;
    for (const TChartSeries* S : SeriesList())
      Used = Used || (S != Leaving && DataSet && DataSetOfSource(S->DataSource()) == DataSet);
    if (!Used) IDataSources.Delete(i);
  }
}

void TDBChart::RefreshData() {
  // Stale listeners go first, so no refresh runs for a data set no series reads any more.
  DropUnusedListeners();
  for (int i = 0; i < IDataSources.Count(); ++i)
    if (TKelDataSet* DataSet = IDataSources.Item(i).DataSet()) RefreshDataSet(*DataSet);
}

QStringList TDBChart::FieldNamesOf(const TChartSeries& Series) const {
  TKelDataSet* DataSet = DataSetOfSource(Series.DataSource());
  // Series whose source yields no data set get an empty list.
  return DataSet ? DataSet->FieldNames() : QStringList();
}

// ---- refreshing ---------------------------------------------------------------------------

// One group of a grouped series: its label, the date X of its first record, the
// value so far and how many records it took.
struct TDBGroup {
  QString Label;
  double Date = 0;
  double Value = 0;
  qint64 Count = 0;
};

// Gathers what one refresh needs about one series, resolved by MakeEntry before any record is
// read, so field lookups happen once per refresh and not once per record.
struct TDBChart::TEntry {
  TChartSeries* Series = nullptr;
  // True for a series bound to the data set itself, which reads every record; false for a link,
  // which reads only the current one.
  bool AllRecords = false;
  bool YMandatory = true;
  TChartValueList* Mandatory = nullptr;
  QStringList ValueNames;
  TKelField* LabelField = nullptr;
  TKelField* ColorField = nullptr;
  TKelField* ValueField = nullptr;
  std::vector<TKelField*> ValueFields; // several value fields, null for an empty name
  // Sort order taken from the label source's prefix word; none keeps the order of first records.
  std::optional<TChartListOrder> Order;
  TDBDateGroup DateGroup = TDBDateGroup::None;
  TDBGroupFunction Group = TDBGroupFunction::None;
  // Without a prefix: the fields of the further value lists (null when unbound)
  // and of the list of positions.
  std::vector<std::pair<TChartValueList*, TKelField*>> Further;
  TKelField* PositionField = nullptr;
  // Groups in the order of their first record, found by label.
  std::vector<TDBGroup> Groups;
  QHash<QString, int> GroupIndex;
};

TDBChart::TEntry TDBChart::MakeEntry(TChartSeries& Series, TKelDataSet& DataSet,
                                     bool AllRecords) const {
  TEntry E;
  E.Series = &Series;
  E.AllRecords = AllRecords;
  E.YMandatory = Series.YMandatory;
  E.Mandatory = &Series.MandatoryValueList();
  // The value source's prefix word selects the group function; the label source's word selects the
  // date grouping and sort order. The rest of the label source names the label field.
  const TSourcePrefix Value = SplitSourcePrefix(E.Mandatory->ValueSource());
  E.ValueNames = SourceFieldNames(E.Mandatory->ValueSource());
  E.Group = GroupFunctionOf(Value.Word);
  const TSourcePrefix Label = SplitSourcePrefix(Series.XLabelsSource());
  if (!Label.Rest.isEmpty()) E.LabelField = &DataSet.FieldByName(Label.Rest);
  E.DateGroup = DateGroupOf(Label.Word);
  E.Order = SortOrderOf(Label.Word);
  if (!Series.ColorSource().isEmpty()) E.ColorField = &DataSet.FieldByName(Series.ColorSource());
  // A single value name fills ValueField. Any other count fills ValueFields, one slot per name
  // with null for an empty name, and ProcessRecord then adds one point per name.
  if (E.ValueNames.size() == 1) {
    E.ValueField = &DataSet.FieldByName(E.ValueNames.first());
  } else {
    for (const QString& Name : E.ValueNames)
      E.ValueFields.push_back(Name.isEmpty() ? nullptr : &DataSet.FieldByName(Name));
  }
  // Further value lists and the position list are bound only when the value source has no prefix
  // word.
  if (Value.Word.isEmpty()) {
    for (const auto& List : Series.ValuesList()) {
      if (List.get() == E.Mandatory) continue;
      TKelField* Field =
          List->ValueSource().isEmpty() ? nullptr : &DataSet.FieldByName(List->ValueSource());
      // The not-mandatory list is the position list; its field gives each point's X or Y position.
      if (List.get() == &Series.NotMandatoryValueList())
        E.PositionField = Field;
      else
        E.Further.emplace_back(List.get(), Field);
    }
  }
  return E;
}

std::vector<TDBChart::TEntry> TDBChart::BuildEntries(TKelDataSet& DataSet, TChartSeries* Series) {
  std::vector<TEntry> Entries;
  // Given a series, only that one gets an entry, whatever its value source. Otherwise every series
  // reading DataSet with a non-empty mandatory value source gets one.
  if (Series) {
    Entries.push_back(MakeEntry(*Series, DataSet, Series->DataSource() == &DataSet));
    return Entries;
  }
  // Each series is served in its own mode: every record for a series bound to
  // the data set itself, the current record for one bound through a link.
  for (TChartSeries* S : SeriesList()) {
    TComponent* Source = S->DataSource();
    if (!Source || DataSetOfSource(Source) != &DataSet) continue;
    if (S->MandatoryValueList().ValueSource().isEmpty()) continue;
    Entries.push_back(MakeEntry(*S, DataSet, Source == &DataSet));
  }
  return Entries;
}

void TDBChart::RefreshDataSet(TKelDataSet& DataSet, TChartSeries* Series) {
  // Skipped while a refresh is already running (IUpdating) or when the data set is closed.
  if (IUpdating || !DataSet.Active()) return;
  TRefreshScope Scope(*this, IUpdating, FShowGlassCursor);
  std::vector<TEntry> Entries = BuildEntries(DataSet, Series);
  if (Entries.empty()) return;
  // Every series is cleared before any is filled.
  for (TEntry& E : Entries)
    E.Series->Clear();
  std::vector<TEntry*> Walked, Current, OnServer;
  // Links read the current record; series bound to the data set itself group on the server when
  // possible, else share one walk.
  for (TEntry& E : Entries)
    (!E.AllRecords ? Current : CanGroupOnServer(DataSet, E) ? OnServer : Walked).push_back(&E);
  for (TEntry* E : OnServer)
    GroupOnServer(DataSet, *E);
  if (!Current.empty()) {
    // The current-record path calls OnProcessRecord once, then adds one point per link series
    // unless the data set is at its end.
    if (OnProcessRecord) OnProcessRecord(*this, DataSet);
    for (TEntry* E : Current)
      if (!DataSet.Eof()) ProcessRecord(*E, false);
  }
  if (!Walked.empty()) WalkRecords(DataSet, Walked);
  // Grouped entries become points only here, after every path has added to them.
  for (TEntry& E : Entries)
    FinishGroups(E);
  for (TEntry& E : Entries) {
    E.Series->CheckOrder();
    E.Series->RefreshSeries();
  }
}

void TDBChart::WalkRecords(TKelDataSet& DataSet, std::vector<TEntry*>& Entries) {
  // One pass over the records serves every entry; each series stays in update mode for the whole
  // pass.
  TWalkScope Walk(DataSet);
  for (TEntry* E : Entries)
    E->Series->BeginUpdate();
  // Loops until Updating() is false, closing nested update levels too, so no series is left in
  // update mode.
  const auto EndUpdates = [&] {
    for (TEntry* E : Entries)
      while (E->Series->Updating())
        E->Series->EndUpdate();
  };
  try {
    DataSet.First();
    while (!DataSet.Eof()) {
      if (OnProcessRecord) OnProcessRecord(*this, DataSet);
      for (TEntry* E : Entries)
        ProcessRecord(*E, true);
      DataSet.Next();
    }
  } catch (const EAbort&) {
    // The handler ended the walk: what was read stays.
  } catch (...) {
    EndUpdates();
    throw;
  }
  // Reached after a normal end or an EAbort, so an aborted walk still ends updates and keeps the
  // points read.
  EndUpdates();
}

void TDBChart::LabelOf(const TEntry& E, const TKelField* Field, QString& Label,
                       double& Date) const {
  // A null field leaves Label and Date as they were passed in.
  if (!Field) return;
  if (E.DateGroup == TDBDateGroup::None) {
    Label = Field->DisplayText();
    return;
  }
  // With a date group, DatePeriodOf gives both the period's label and its X, so records of one
  // period share a label and group together.
  TDatePeriod Period = DatePeriodOf(E.DateGroup, Field->AsDateTime());
  Label = std::move(Period.Label);
  Date = Period.X;
}

void TDBChart::ProcessRecord(TEntry& E, bool AllRecords) {
  QString Label;
  double Date = 0;
  LabelOf(E, E.LabelField, Label, Date);
  // One point per value name, labelled with the name when the series has no label source, else
  // with the record's label. A null field makes a null point unless grouped; a missing field adds
  // 0 in the automatic colour.
  if (!E.ValueFields.empty()) {
    for (qsizetype k = 0; k < E.ValueNames.size(); ++k) {
      const TKelField* Field = E.ValueFields[std::size_t(k)];
      const QString& Name = E.ValueNames[k];
      const QString PointLabel = E.Series->XLabelsSource().isEmpty() ? Name : Label;
      const bool Null = Field && Field->IsNull();
      const TColor Color = E.Group != TDBGroupFunction::None || !Null ? clAutoColor : clNone;
      AddPoint(E, PointLabel, 0, Date, Field ? Field->AsFloat() : 0, Color);
    }
    return;
  }
  TColor Color = clAutoColor;
  const bool NullValue = E.ValueField && E.ValueField->IsNull();
  // A null value makes a null point whatever the colour field says; a null
  // colour is the automatic one.
  if (E.Group == TDBGroupFunction::None) {
    if (NullValue)
      Color = clNone;
    else if (E.ColorField && !E.ColorField->IsNull())
      Color = TColor(E.ColorField->AsInteger());
  }
  // A link series without a label field labels its point with the first value field's name.
  if (!AllRecords && !E.LabelField) Label = E.ValueNames.value(0);
  double X = 0;
  // X comes from the position field, else from the date period, else stays 0.
  if (E.PositionField)
    X = E.PositionField->AsFloat();
  else if (E.DateGroup != TDBDateGroup::None)
    X = Date;
  AddPoint(E, Label, X, Date, E.ValueField ? E.ValueField->AsFloat() : 0, Color);
}

void TDBChart::AddPoint(TEntry& E, const QString& Label, double X, double Date, double Value,
                        TColor Color) {
  // A label's first record creates its group with count 1 (value 1 for Count, else the record's
  // value); later records update it by function. Avg sums here: values 2 and 4 give 6 over 2,
  // divided in FinishGroups.
  if (E.Group != TDBGroupFunction::None) {
    const auto Found = E.GroupIndex.constFind(Label);
    if (Found == E.GroupIndex.cend()) {
      E.GroupIndex.insert(Label, int(E.Groups.size()));
      E.Groups.push_back({Label, Date, E.Group == TDBGroupFunction::Count ? 1 : Value, 1});
      return;
    }
    TDBGroup& G = E.Groups[std::size_t(*Found)];
    ++G.Count;
    switch (E.Group) {
    case TDBGroupFunction::Sum:
    case TDBGroupFunction::Avg:
      G.Value += Value;
      break;
    case TDBGroupFunction::Count:
      G.Value += 1;
      break;
    case TDBGroupFunction::High:
      if (Value > G.Value) G.Value = Value;
      break;
    case TDBGroupFunction::Low:
      if (Value < G.Value) G.Value = Value;
      break;
    case TDBGroupFunction::None:
      break;
    }
    return;
  }
  TChartSeries& S = *E.Series;
  // Each further list gets its value through SetTempValue before the point is added; an unbound
  // list gets 0.
  for (const auto& [List, Field] : E.Further)
    List->SetTempValue(Field ? Field->AsFloat() : 0);
  // With a position source the point is added as XY, swapping the two values when X is the
  // mandatory list; otherwise only the mandatory value is given.
  if (!S.NotMandatoryValueList().ValueSource().isEmpty()) {
    if (E.YMandatory)
      S.AddXY(X, Value, Label, Color);
    else
      S.AddXY(Value, X, Label, Color);
  } else if (E.YMandatory) {
    S.AddY(Value, Label, Color);
  } else {
    S.AddX(Value, Label, Color);
  }
}

std::optional<QString> TDBChart::ServerStatement(TKelDataSet& DataSet, const TEntry& E) {
  // Relies on CanGroupOnServer's earlier tests for the SQL cast, the connection and the label
  // field; without a value field the request's value members stay unset.
  auto& Source = static_cast<TKelSQLDataSet&>(DataSet);
  TServerGroupRequest Request;
  Request.Driver = Source.Connection()->Driver();
  Request.Select = Source.SelectText();
  Request.LabelField = E.LabelField->FieldName();
  Request.LabelType = Source.FieldType(Request.LabelField);
  Request.DateGroup = E.DateGroup;
  if (E.ValueField) {
    Request.ValueField = E.ValueField->FieldName();
    Request.ValueType = Source.FieldType(Request.ValueField);
  }
  return ServerGroupStatement(Request);
}

bool TDBChart::CanGroupOnServer(TKelDataSet& DataSet, const TEntry& E) const {
  // Needs server grouping on, no OnProcessRecord handler (the server path never calls it), a group
  // function, a label field, at most one value field, an SQL data set with a connection, and a
  // statement the generator can build. The last test builds it.
  return FServerGrouping && !OnProcessRecord && E.Group != TDBGroupFunction::None && E.LabelField &&
         E.ValueFields.empty() && dynamic_cast<TKelSQLDataSet*>(&DataSet) &&
         static_cast<TKelSQLDataSet&>(DataSet).Connection() && ServerStatement(DataSet, E);
}

void TDBChart::GroupOnServer(TKelDataSet& DataSet, TEntry& E) {
  auto& Source = static_cast<TKelSQLDataSet&>(DataSet);
  // The grouping runs as a separate query on the same connection, so the data set's own cursor is
  // not moved.
  TKelQuery Groups;
  Groups.SetConnection(Source.Connection());
  Groups.SetSQL(*ServerStatement(DataSet, E));
  Groups.Open();
  const TKelField& Key = Groups.FieldByName(QLatin1StringView(GroupKeyColumn));
  const TKelField& First = Groups.FieldByName(QLatin1StringView(GroupDateColumn));
  const TKelField& Sum = Groups.FieldByName(QLatin1StringView(GroupSumColumn));
  const TKelField& Count = Groups.FieldByName(QLatin1StringView(GroupCountColumn));
  const TKelField& High = Groups.FieldByName(QLatin1StringView(GroupHighColumn));
  const TKelField& Low = Groups.FieldByName(QLatin1StringView(GroupLowColumn));
  for (; !Groups.Eof(); Groups.Next()) {
    QString Label;
    double Date = 0;
    // A day's X is its first record's date; other periods' follow from the key.
    LabelOf(E, E.DateGroup == TDBDateGroup::Day ? &First : &Key, Label, Date);
    // The count column is read as a float and truncated to a whole record count.
    const qint64 Records = qint64(Count.AsFloat());
    const auto Found = E.GroupIndex.constFind(Label);
    if (Found == E.GroupIndex.cend()) {
      E.GroupIndex.insert(Label, int(E.Groups.size()));
      // A new label takes the column matching the function: Count the record count, High and Low
      // their extremes, anything else the sum. Avg keeps the sum with Records and is divided
      // later; 12 over 3 records gives 4.
      const double Value = E.Group == TDBGroupFunction::Count  ? double(Records)
                           : E.Group == TDBGroupFunction::High ? High.AsFloat()
                           : E.Group == TDBGroupFunction::Low  ? Low.AsFloat()
                                                               : Sum.AsFloat();
      E.Groups.push_back({Label, Date, Value, Records});
      continue;
    }
    // Keys finer than their labels merge as their records would have.
    TDBGroup& G = E.Groups[std::size_t(*Found)];
    // Example: two rows that share a label, with sums 5 and 7 and counts 1 and 2, merge into value
    // 12 with count 3.
    G.Count += Records;
    switch (E.Group) {
    case TDBGroupFunction::Count:
      G.Value += double(Records);
      break;
    case TDBGroupFunction::High:
      G.Value = std::max(G.Value, High.AsFloat());
      break;
    case TDBGroupFunction::Low:
      G.Value = std::min(G.Value, Low.AsFloat());
      break;
    default:
      G.Value += Sum.AsFloat();
      break;
    }
  }
  FServerGroupRows += Groups.FetchedRecords();
}

// The groups become points in the order of their first record, averages divided
// by their record count; a date period puts its date in the list of positions.
void TDBChart::FinishGroups(TEntry& E) {
  if (E.Group == TDBGroupFunction::None) return;
  TChartSeries& S = *E.Series;
  S.BeginUpdate();
  S.ReservePoints(int(E.Groups.size()));
  for (const TDBGroup& G : E.Groups) {
    // Avg divides here: a group holding 9 over 3 records becomes 3.
    const double Value = E.Group == TDBGroupFunction::Avg ? G.Value / double(G.Count) : G.Value;
    if (E.DateGroup == TDBDateGroup::None)
      S.Add(Value, G.Label, clAutoColor);
    else if (E.YMandatory)
      S.AddXY(G.Date, Value, G.Label, clAutoColor);
    else
      S.AddXY(Value, G.Date, G.Label, clAutoColor);
  }
  // Sorting by label happens after all points are added, still inside the update.
  if (E.Order) S.SortByLabels(*E.Order);
  S.EndUpdate();
  // The groups are released once they have become points.
  E.Groups.clear();
  E.GroupIndex.clear();
}

} // namespace plotiva
