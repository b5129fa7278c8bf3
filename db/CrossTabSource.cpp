/*
 * Builds a cross-tab from a data set into the source's own series plus series it creates. Each
 * record's group field picks a series, its label field picks a point index, and the value field is
 * summed into that cell, or the record counted. SetDataSet attaches a listener that refreshes when
 * the data set opens and clears when it closes; setters of fields that shape the result close the
 * source first. The source also listens to its series' chart, so removing the own series frees the
 * generated ones. Fill walks every record with controls disabled and returns to the saved bookmark
 * on every exit.
 */
#include "db/CrossTabSource.h"

#include "engine/AxisPanel.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"

#include <QHash>

namespace plotiva {

const TEnumInfo GroupFormulaInfo{QStringLiteral("TGroupFormula"), {"gfSum", "gfCount"}};

const TClassInfo& TDBCrossTabSource::StaticClassInfo() {
  using X = TDBCrossTabSource;
  // Registers the published properties and their defaults. SetHideSeries only stores its value,
  // since FHideSeries is read just when Fill creates a series.
  static const TClassInfo Info =
      TClassBuilder<X>("TDBCrossTabSource", &TKelSeriesSource::StaticClassInfo())
          .Reference<TKelDataSet>("DataSet", &X::DataSet, &X::SetDataSet)
          .String("ValueField", &X::ValueField, &X::SetValueField)
          .String("LabelField", &X::LabelField, &X::SetLabelField)
          .String("GroupField", &X::GroupField, &X::SetGroupField)
          .Enumeration("Formula", &X::Formula, &X::SetFormula, GroupFormulaInfo,
                       TGroupFormula::gfSum)
          .Boolean("CaseSensitive", &X::CaseSensitive, &X::SetCaseSensitive, true)
          .Boolean("HideSeries", &X::HideSeries, &X::SetHideSeries, true)
          .Creatable()
          .Build();
  return Info;
}

TDBCrossTabSource::TDBCrossTabSource(TComponent* AOwner) : TKelSeriesSource(AOwner) {
  // When the referenced data set goes away, the listener built on it is dropped as well.
  FDataSet.OnCleared = [this] { FLink.reset(); };
}

TDBCrossTabSource::~TDBCrossTabSource() {
  // Leaves the chart first, so its listener list no longer refers to this object.
  JoinChart(nullptr);
  FLink.reset();
}

// An equal value leaves the source open; a different one closes it before the new value is stored.
template <class T> void TDBCrossTabSource::SetAndClose(T& Field, const T& Value) {
  if (Field == Value) return;
  Close();
  Field = Value;
}

void TDBCrossTabSource::SetValueField(const QString& Value) {
  SetAndClose(FValueField, Value);
}
void TDBCrossTabSource::SetLabelField(const QString& Value) {
  SetAndClose(FLabelField, Value);
}
void TDBCrossTabSource::SetGroupField(const QString& Value) {
  SetAndClose(FGroupField, Value);
}
void TDBCrossTabSource::SetFormula(TGroupFormula Value) {
  SetAndClose(FFormula, Value);
}
void TDBCrossTabSource::SetCaseSensitive(bool Value) {
  SetAndClose(FCaseSensitive, Value);
}

void TDBCrossTabSource::SetDataSet(TKelDataSet* Value) {
  if (Value == FDataSet.Get()) return;
  Close();
  FDataSet = Value;
  FLink.reset();
  if (!Value) return;
  // The listener has no chart and is built with false, so its DataChanged does nothing; only state
  // changes and UpdateData reach the two callbacks.
  FLink = std::make_unique<TDBChartDataSource>(nullptr, Value, false);
  FLink->OnCheckDataSet = [this](TKelDataSet&) { Refresh(); };
  FLink->OnCloseDataSet = [this](TKelDataSet&) {
    // With KeepDataOnClose set, the series keep their points after the data set closes.
    if (!KeepDataOnClose) ClearSeries();
  };
}

void TDBCrossTabSource::SetActive(bool Value) {
  TKelSeriesSource::SetActive(Value);
  if (!Value && !KeepDataOnClose) ClearSeries();
}

bool TDBCrossTabSource::HasSeries(const TChartSeries& Series) const {
  // True for a series whose data source is any cross-tab source, not just this one.
  return dynamic_cast<TDBCrossTabSource*>(const_cast<TChartSeries&>(Series).DataSource());
}

std::vector<TChartSeries*> TDBCrossTabSource::GeneratedSeries() const {
  std::vector<TChartSeries*> Result;
  // References whose series were destroyed read null and are skipped.
  for (const auto& Ref : FGenerated)
    if (TChartSeries* S = Ref->Get()) Result.push_back(S);
  return Result;
}

void TDBCrossTabSource::JoinChart(TCustomAxisPanel* Chart) {
  // Moves the listener registration from the old chart to the new one; passing null just
  // unregisters.
  if (Chart == FJoinedChart.Get()) return;
  if (FJoinedChart) FJoinedChart->RemoveListener(this);
  FJoinedChart = Chart;
  if (Chart) Chart->AddListener(this);
}

void TDBCrossTabSource::HandleEvent(TKelEvent& Event) {
  const auto* Notice = dynamic_cast<TKelSeriesEvent*>(&Event);
  // Only the removal of the own series counts: the generated series are then freed and the chart
  // left.
  if (!Notice || Notice->Event != TChartSeriesEvent::seRemove || !Series()) return;
  if (Notice->Series == Series()) {
    ClearSeries();
    JoinChart(nullptr);
  }
}

void TDBCrossTabSource::ClearSeries() {
  // Deletes through the copy GeneratedSeries returns, then empties FGenerated.
  for (TChartSeries* S : GeneratedSeries())
    delete S;
  FGenerated.clear();
  TChartSeries* Own = Series();
  // A series that is itself being destroyed is not touched.
  if (!Own || Own->IsDestroying()) return;
  Own->Clear();
  Own->SetTitle(QString());
}

void TDBCrossTabSource::Load() {
  // Fills only with a series to fill, an open data set and a value field; a missing label or group
  // field is allowed.
  if (Series() && FDataSet && !FValueField.isEmpty() && FDataSet->Active()) Fill();
}

void TDBCrossTabSource::Fill() {
  // FFilling blocks re-entry for the whole fill; Finish clears it.
  if (FFilling) return;
  FFilling = true;
  TChartSeries& Own = *Series();
  // Joins the own series' chart first, so a removal during or after the fill reaches HandleEvent.
  JoinChart(Own.ParentChart());
  ClearSeries();
  TKelDataSet& Data = *FDataSet;
  const TBookmark Bookmark = Data.GetBookmark();
  Data.DisableControls();
  // Finish goes back to the bookmark, ignoring a failure to do so, then enables controls and
  // clears FFilling. It runs on both the normal and the exception path.
  const auto Finish = [&] {
    try {
      Data.GotoBookmark(Bookmark);
    } catch (...) {
    }
    Data.EnableControls();
    FFilling = false;
  };
  try {
    TKelField* Label = FLabelField.isEmpty() ? nullptr : &Data.FieldByName(FLabelField);
    TKelField* Group = FGroupField.isEmpty() ? nullptr : &Data.FieldByName(FGroupField);
    TKelField& Value = Data.FieldByName(FValueField);
    // Without a group field, all records go into the own series, titled with the value field's
    // name.
    if (!Group) Own.SetTitle(FValueField);
    // Unless CaseSensitive is set, text is case-folded, so "North" and "NORTH" share one group and
    // one label.
    const auto Key = [this](const QString& Text) {
      return FCaseSensitive ? Text : Text.toCaseFolded();
    };
    // Every series of the cross-tab holds the same labels at the same indexes:
    // one map serves them all. Groups map to their series; the own series is
    // claimed by the first group, whatever its text.
    QHash<QString, int> LabelIndex;
    QHash<QString, TChartSeries*> Targets;
    std::vector<TChartSeries*> All{&Own};
    bool Claimed = false;
    for (Data.First(); !Data.Eof(); Data.Next()) {
      TChartSeries* Target = &Own;
      if (Group) {
        const QString G = Group->DisplayText();
        Target = Targets.value(Key(G));
        if (!Target) {
          // The first new group takes the own series whatever its text. Each later new group gets
          // a series of the same class, formatted like the own series, left out of serialisation
          // and shown in the editor only when HideSeries is off.
          if (!Claimed) {
            Target = &Own;
            Claimed = true;
          } else {
            TChartSeries* S =
                CreateSeriesOfClass(Own.Owner(), Own.ParentChart(), Own.ClassInfo(), nullptr);
            S->Clear();
            S->DontSerialize = true;
            S->ManualData = true;
            S->SetShowInEditor(!FHideSeries);
            S->AssignFormat(Own);
            S->SetShowInLegend(Own.ShowInLegend());
            S->SetActive(Own.Active());
            S->Brush().Assign(Own.Brush());
            S->Pen().Assign(Own.Pen());
            S->SetSeriesColor(GetFreeSeriesColor(*Own.ParentChart(), true, S));
            // Pre-fills zero points at every label the own series already holds, so the new series
            // starts aligned with it.
            for (int i = 0; i < Own.Count(); ++i)
              S->Add(0, Own.XLabel(i), clAutoColor);
            FGenerated.push_back(std::make_unique<TComponentRef<TChartSeries>>(S));
            All.push_back(S);
            Target = S;
          }
          Targets.insert(Key(G), Target);
          Target->SetTitle(G);
        }
      }
      // In count mode each record adds 1, so a cell ends up holding its record count.
      const double V = FFormula == TGroupFormula::gfSum ? Value.AsFloat() : 1;
      QString L;
      int Index = -1;
      if (Label) {
        L = Label->DisplayText();
        Index = LabelIndex.value(Key(L), -1);
      } else {
        // Without a label field there is one point per series, at index 0, which every record adds
        // into; values 2 and 3 give 5.
        Index = Target->Count() > 0 ? 0 : -1;
      }
      // A new label is appended to the target, and its index is stored. Every other series is then
      // padded with zero points labelled L up to the target's length. Example: records (A,x,1),
      // (B,y,2), (A,y,3) give the own series x=1, y=3 and series B x=0, y=2.
      if (Index < 0) {
        Target->Add(V, L, clAutoColor);
        if (Label) LabelIndex.insert(Key(L), Target->Count() - 1);
        for (TChartSeries* S : All)
          while (S != Target && S->Count() < Target->Count())
            S->Add(0, L, clAutoColor);
      } else {
        TChartValueList& List = Target->MandatoryValueList();
        // A known label adds into the existing cell; padding keeps its index the same in every
        // series.
        List.SetValue(Index, List.Value(Index) + V);
      }
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  // Announced only after Finish, so listeners see the data set back at its bookmark.
  if (TCustomAxisPanel* Chart = Own.ParentChart())
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seAdd, &Own);
}

} // namespace plotiva
