/*
 * Shows chart data as an editable table, either for one series (FSeries) or for every series of a
 * chart (FChart). RecalcDimensions rebuilds FColumnMap, which pairs each grid column with a series
 * and one of its value lists; column 0 is the index column, an optional colours column and labels
 * column come next, then the value columns. Cells are read through GetEditText and EditorText and
 * written through SetEditText, which may pad a series with null points or create a bar series in
 * an empty chart. The grid listens to the chart's axis panel for series events and reports
 * repaints, size, state and current-cell changes to FHost through its Grid* callbacks. Each edit
 * forms one TChangeGroup, with NoteDataChanging called before the data changes. In 3D mode, the
 * distinct X values of the first series with Z values become the columns and its distinct Z values
 * become the rows.
 */
#include "editors/ChartGrid.h"

#include "canvas/Gradient.h"
#include "core/ChangeRecorder.h"
#include "engine/AxisPanel.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace plotiva {

namespace {

// Only this many leading X values are compared with their index when deciding
// whether the X column is worth showing.
constexpr int SequenceCheckCount = 10001;

// True when the list reads 0, 1, 2, ...; an empty list counts as one. The first and last values
// are checked for the whole list, then only the first Limit values one by one. For example,
// {0,1,2,3} passes, and {1,2,3} fails at the first check.
bool IsSequence(const TChartValueList& List, int Limit) {
  const std::span<const double> V = List.Values();
  const int N = int(V.size());
  if (N == 0) return true;
  // Checking both ends first rejects most lists that are not sequences before the loop runs.
  if (V[0] != 0 || V[std::size_t(N - 1)] != N - 1) return false;
  // Delete passes the list's full count as Limit, so there every value is compared with its index.
  const int Last = std::min(N, Limit);
  for (int i = 0; i < Last; ++i)
    if (V[std::size_t(i)] != i) return false;
  return true;
}

// Distinct values in ascending order (NaN left out).
std::vector<double> DistinctValues(std::span<const double> Values) {
  std::vector<double> Result;
  Result.reserve(Values.size());
  for (const double V : Values)
    if (!std::isnan(V)) Result.push_back(V);
  // NaNs are dropped before this because they would break the ordering that sort and unique depend
  // on. For example, {3,1,NaN,3} becomes {1,3}.
  std::sort(Result.begin(), Result.end());
  Result.erase(std::unique(Result.begin(), Result.end()), Result.end());
  return Result;
}

// cgsYes and cgsNo decide by themselves; cgsAuto asks Auto.
template <class F> bool Decide(TChartGridShow Show, F Auto) {
  return Show == TChartGridShow::cgsAuto ? Auto() : Show == TChartGridShow::cgsYes;
}

// Gives the series' list named Z, or null when that lookup returns the mandatory list, which is
// taken to mean the series has no separate Z list.
const TChartValueList* ZList(const TChartSeries& S) {
  const TChartValueList& Z = S.GetYValueList(QStringLiteral("Z"));
  return &Z == &S.MandatoryValueList() ? nullptr : &Z;
}

} // namespace

// One hooks object, created on first use, is shared by every grid.
TChartGridVisualHooks& ChartGridVisualHooks() {
  static TChartGridVisualHooks Hooks;
  return Hooks;
}

// Each component ref calls its OnCleared handler when the object it points to goes away, and the
// grid reacts to that here.
TCustomChartGrid::TCustomChartGrid() {
  FChart.OnCleared = [this] { ChartGone(); };
  FSeries.OnCleared = [this] { SeriesGone(); };
  FEditSeries.OnCleared = [this] {
    // The point being edited went with its series: close without writing.
    if (!FEditorMode) return;
    FEditorMode = false;
    if (FHost) FHost->GridHideEditor(false);
  };
  // Starting widths for the index column and one value column.
  FColWidths = {IndexColWidth, DefaultColWidth};
}

// Leaves the panel's listener list, so the panel never calls back into a grid that has been
// destroyed.
TCustomChartGrid::~TCustomChartGrid() {
  FHost = nullptr;
  Listen(nullptr);
}

// ---- chart and series ---------------------------------------------------------------------

void TCustomChartGrid::Listen(TCustomAxisPanel* Value) {
  // The early return stops the grid from being added twice to the same panel's listeners.
  if (IListening == Value) return;
  if (IListening) IListening->RemoveListener(this);
  IListening = Value;
  if (IListening) IListening->AddListener(this);
}

// ISeriesChart is set only in single-series mode. The layout is rebuilt before the cursor is
// moved, so MoveToFirstCell sees the new column and row counts.
void TCustomChartGrid::SetChart(TCustomAxisPanel* Value) {
  Listen(Value);
  FChart = Value;
  ISeriesChart = FSeries ? Value : nullptr;
  RecalcDimensions();
  MoveToFirstCell();
  Changed();
}

void TCustomChartGrid::SetSeries(TChartSeries* Value) {
  FSeries = Value;
  // The grid follows the series' parent chart, so it hears that chart's series events; a null
  // series clears both.
  SetChart(Value ? Value->ParentChart() : nullptr);
}

void TCustomChartGrid::ChartGone() {
  // The chart is going away: its listener list goes with it.
  IListening = nullptr;
  // FChart has already cleared, so RecalcDimensions collects no series.
  ISeriesChart = nullptr;
  RecalcDimensions();
  Changed();
}

// FSeries is already empty here. If FChart is still set, CollectShown then falls back to every
// series of that chart.
void TCustomChartGrid::SeriesGone() {
  RecalcDimensions();
  Changed();
}

void TCustomChartGrid::MoveToFirstCell() {
  // Column 1 when there are at least two columns; with a single column this gives 0, and with none
  // it gives -1.
  FCol = FColCount < 2 ? FColCount - 1 : 1;
  FRow = FirstRowNum();
  if (FHost) FHost->GridCurrentChanged();
}

void TCustomChartGrid::HandleEvent(TKelEvent& Event) {
  // Only series events concern the grid.
  auto* Notice = dynamic_cast<TKelSeriesEvent*>(&Event);
  // The grid's own edits have set its rows already.
  if (!Notice || (IOwnChange && Notice->Event == TChartSeriesEvent::seDataChanged)) return;
  switch (Notice->Event) {
  // Title, colour and active changes alter no columns, so a repaint is enough.
  case TChartSeriesEvent::seChangeTitle:
  case TChartSeriesEvent::seChangeColor:
  case TChartSeriesEvent::seChangeActive:
    Changed();
    break;
  case TChartSeriesEvent::seRemove: {
    // Told before the series leaves the chart's list.
    const TChartSeries* Saved = IRemoving;
    // CollectShown skips IRemoving. The previous value is saved and restored, so a removal nested
    // inside another keeps the outer one.
    IRemoving = Notice->Series;
    RecalcDimensions();
    IRemoving = Saved;
    break;
  }
  default:
    RecalcDimensions();
  }
}

void TCustomChartGrid::DataChanged(TChartSeries& S) {
  // IOwnChange stays true only while RefreshSeries runs. HandleEvent ignores the seDataChanged
  // events the grid causes itself during that time.
  const QScopedValueRollback Own(IOwnChange, true);
  S.RefreshSeries();
}

void TCustomChartGrid::Changed() {
  if (FHost) FHost->GridRepaint();
}

void TCustomChartGrid::StateChanged() {
  if (FHost) FHost->GridStateChanged();
}

// ---- flags --------------------------------------------------------------------------------

void TCustomChartGrid::SetShowLabels(bool Value) {
  SetIfChanged(FShowLabels, Value, [this] {
    RecalcDimensions();
    Changed();
  });
}

void TCustomChartGrid::SetShowColors(bool Value) {
  SetIfChanged(FShowColors, Value, [this] {
    RecalcDimensions();
    Changed();
  });
}

void TCustomChartGrid::SetShowFields(bool Value) {
  SetIfChanged(FShowFields, Value, [this] {
    RecalcDimensions();
    // Turning on the field names can move FirstRowNum past the current row; the cursor is then
    // moved to the first data row. OnTopLeftChanged fires because the fixed rows changed.
    if (FRow < FirstRowNum()) {
      FRow = std::min(FirstRowNum(), FRowCount - 1);
      if (FHost) FHost->GridCurrentChanged();
    }
    Changed();
    if (OnTopLeftChanged) OnTopLeftChanged(*this);
  });
}

void TCustomChartGrid::SetShowXValues(TChartGridShow Value) {
  // These setters rebuild the layout even when the value is unchanged.
  FShowXValues = Value;
  RecalcDimensions();
  Changed();
}

void TCustomChartGrid::SetShowVisuals(TChartGridShow Value) {
  FShowVisuals = Value;
  RecalcDimensions();
  Changed();
}

void TCustomChartGrid::SetGrid3DMode(bool Value) {
  FGrid3DMode = Value;
  RecalcDimensions();
  Changed();
}

void TCustomChartGrid::SetReadOnly(bool Value) {
  SetIfChanged(FReadOnly, Value, [this] {
    // Switching to read-only cancels any open edit without writing it back.
    if (FReadOnly) StopEditing(true);
    StateChanged();
  });
}

void TCustomChartGrid::SetAllowAppend(bool Value) {
  FAllowAppend = Value;
  StateChanged();
}

void TCustomChartGrid::SetAllowInsertSeries(bool Value) {
  SetIfChanged(FAllowInsertSeries, Value, [this] { RecalcDimensions(); });
}

TKelGradient& TCustomChartGrid::GradientCell() {
  // The gradient is created on the first request and is owned by the grid.
  if (!FGradientCell) FGradientCell = std::make_unique<TKelGradient>();
  return *FGradientCell;
}

// ---- layout -------------------------------------------------------------------------------

int TCustomChartGrid::ColorsColumn() const {
  // Column 1, or -1 when colours are hidden; 3D mode never shows colours.
  return FShowColors && !FGrid3DMode ? 1 : -1;
}

int TCustomChartGrid::LabelsColumn() const {
  if (!FShowLabels || FGrid3DMode) return -1;
  // The labels column follows the colours column when both are shown; -1 means it is absent.
  return FShowColors ? 2 : 1;
}

int TCustomChartGrid::ValueColumnsStart() const {
  // The first value column. With both colours and labels shown it is 3; with neither it is 1.
  return 1 + (LabelsColumn() > 0 ? 1 : 0) + (ColorsColumn() > 0 ? 1 : 0);
}

int TCustomChartGrid::ColWidth(int Col) const {
  // Columns outside the stored widths report the default width.
  return Col >= 0 && Col < int(FColWidths.size()) ? FColWidths[std::size_t(Col)] : DefaultColWidth;
}

void TCustomChartGrid::SetColWidth(int Col, int Width) {
  // Negative widths are stored as 0, and out-of-range columns are ignored.
  if (Col >= 0 && Col < int(FColWidths.size())) FColWidths[std::size_t(Col)] = std::max(0, Width);
}

bool TCustomChartGrid::ComputeHasNo(const TChartSeries& S) const {
  // In auto mode the X column is shown only for an axis series with points whose X values are not
  // 0..N-1. For example, X {0,1,2} is hidden and X {1,2,3} is shown.
  return Decide(FShowXValues, [&S] {
    return S.UseAxis() && S.Count() > 0 &&
           !IsSequence(S.NotMandatoryValueList(), SequenceCheckCount);
  });
}

bool TCustomChartGrid::ShowsVisuals(const TChartSeries& S) const {
  // In auto mode, a visuals column appears when the series has a visual template or any stored
  // visual.
  return Decide(FShowVisuals, [&S] {
    auto& Visuals = const_cast<TChartSeries&>(S).Visuals();
    if (Visuals.Template()) return true;
    for (int i = 0; i < Visuals.Count(); ++i)
      if (Visuals.Stored(i)) return true;
    return false;
  });
}

// In single-series mode only that series is shown. In chart mode every series of the chart is
// shown, except those being destroyed and the one IRemoving names.
void TCustomChartGrid::CollectShown() {
  FShown.clear();
  if (FSeries) {
    if (!FSeries->IsDestroying()) FShown.push_back(FSeries.Get());
  } else if (FChart) {
    for (TChartSeries* S : FChart->SeriesList())
      if (!S->IsDestroying() && S != IRemoving) FShown.push_back(S);
  }
}

// The first shown series that has Z values and a separate Z list drives the 3D layout; without
// one, the grid has only column 0.
void TCustomChartGrid::Recalc3D() {
  F3DSeries = nullptr;
  F3DX.clear();
  F3DZ.clear();
  for (TChartSeries* S : FShown)
    if (S->HasZValues() && ZList(*S)) {
      F3DSeries = S;
      break;
    }
  if (!F3DSeries) return;
  F3DX = DistinctValues(F3DSeries->XValues().Values());
  F3DZ = DistinctValues(ZList(*F3DSeries)->Values());
}

// Rebuilds the column map, the counts, the widths and the cursor from the shown series. For
// example, one series with X {0..4} and a Y list, with colours on and labels off, gives the map
// [index, colours, Y]: 3 columns and FirstRowNum()+5 rows.
void TCustomChartGrid::RecalcDimensions() {
  const int OldCols = FColCount, OldRows = FRowCount;
  const auto OldMap = FColumnMap;
  CollectShown();
  IHasNo.assign(FShown.size(), false);
  IVisuals.assign(FShown.size(), false);
  FColumnMap.clear();
  // The entry for column 0 keeps map indices equal to grid column numbers.
  FColumnMap.emplace_back(nullptr, nullptr); // column 0
  int Rows;
  if (FGrid3DMode) {
    Recalc3D();
    for (std::size_t i = 0; i < F3DX.size(); ++i)
      FColumnMap.emplace_back(F3DSeries, &F3DSeries->MandatoryValueList());
    FColCount = int(FColumnMap.size());
    Rows = int(F3DZ.size());
  } else {
    F3DSeries = nullptr;
    if (ColorsColumn() > 0) FColumnMap.emplace_back(nullptr, nullptr);
    if (LabelsColumn() > 0) FColumnMap.emplace_back(nullptr, nullptr);
    Rows = 0;
    for (std::size_t i = 0; i < FShown.size(); ++i) {
      const TChartSeries& S = *FShown[i];
      IHasNo[i] = ComputeHasNo(S);
      IVisuals[i] = ShowsVisuals(S);
      // When the X column is not shown, the non-mandatory list is left out of the map.
      const TChartValueList* Hidden = IHasNo[i] ? nullptr : &S.NotMandatoryValueList();
      for (const auto& List : S.ValuesList())
        if (List.get() != Hidden) FColumnMap.emplace_back(&S, List.get());
      // A series entry with a null list marks that series' visuals column.
      if (IVisuals[i]) FColumnMap.emplace_back(&S, nullptr);
      Rows = std::max(Rows, S.Count());
    }
    // A chart without series offers one column to type the first series into.
    if (FShown.empty() && FChart && FAllowInsertSeries) FColumnMap.emplace_back(nullptr, nullptr);
    FColCount = int(FColumnMap.size());
  }
  // There is always at least one data row, even without any points.
  FRowCount = FirstRowNum() + std::max(1, Rows);
  // Widths the user gave stay while the columns show the same lists.
  if (OldMap != FColumnMap) FColWidths.clear();
  FColWidths.resize(std::size_t(FColCount), DefaultColWidth);
  FColWidths[0] = IndexColWidth;
  if (ColorsColumn() > 0 && FColCount >= 2) FColWidths[1] = ColorsColWidth;
  if (FGrid3DMode && FColCount > 2) FColWidths[1] = FColWidths[2];
  // Column 0 never stays current while a data column exists.
  if (FCol == 0) FCol = std::min(1, FColCount - 1);
  FCol = std::clamp(FCol, 0, FColCount - 1);
  FRow = std::clamp(FRow, FirstRowNum(), FRowCount - 1);
  // The third argument tells the host whether the columns or the fixed rows changed, not just the
  // row count.
  if (FHost)
    FHost->GridDimensionsChanged(OldCols, OldRows,
                                 OldMap != FColumnMap || FLastFixedRows != FixedRows());
  FLastFixedRows = FixedRows();
  StateChanged();
}

void TCustomChartGrid::SetRowCount(int Value, bool ColumnsChanged) {
  const int Old = FRowCount;
  // At least one data row is kept. The columns stay as they are unless the caller says they
  // changed.
  FRowCount = std::max(FirstRowNum() + 1, Value);
  FRow = std::clamp(FRow, FirstRowNum(), FRowCount - 1);
  if (FHost) FHost->GridDimensionsChanged(FColCount, Old, ColumnsChanged);
  StateChanged();
}

// ---- current cell -------------------------------------------------------------------------

bool TCustomChartGrid::CanSelect(int ACol, int ARow) const {
  // Column 0 and the header rows cannot be selected.
  return ACol > 0 && ACol < FColCount && ARow >= FirstRowNum() && ARow < FRowCount;
}

void TCustomChartGrid::SetCurrent(int ACol, int ARow) {
  // The lower bound keeps column 0 out of reach unless it is the only column.
  const int C = std::clamp(ACol, std::min(1, FColCount - 1), FColCount - 1);
  const int R = std::clamp(ARow, FirstRowNum(), FRowCount - 1);
  if (C == FCol && R == FRow) return;
  FCol = C;
  FRow = R;
  StateChanged();
}

// ---- cells --------------------------------------------------------------------------------

TCustomChartGrid::TColumnTarget TCustomChartGrid::ColumnTarget(int ACol) const {
  // The index, colours, labels and typing columns map to (null, null) and give an empty target. A
  // series with no list marks a visuals column.
  TColumnTarget T;
  if (ACol <= 0 || ACol >= int(FColumnMap.size())) return T;
  const auto& [S, List] = FColumnMap[std::size_t(ACol)];
  T.Series = const_cast<TChartSeries*>(S);
  T.List = const_cast<TChartValueList*>(List);
  T.Visuals = S && !List;
  return T;
}

TChartSeries* TCustomChartGrid::CurrentRowSeries() const {
  // The colours and labels columns have no series of their own, so the series of the first value
  // column stands in for them.
  if (FCol == ColorsColumn() || FCol == LabelsColumn())
    return ColumnTarget(ValueColumnsStart()).Series;
  return ColumnTarget(FCol).Series;
}

int TCustomChartGrid::XYZSearch(int ACol, int ARow) const {
  // Column ACol stands for F3DX[ACol-1] and the row for F3DZ[Zi]. The result is the first point
  // with both of those values. For example, with F3DX {10,20} and F3DZ {1,2}, column 2 in the
  // second data row looks for X 20 and Z 2, and gives -1 when no point has them.
  const int Zi = ARow - FirstRowNum();
  if (!F3DSeries || ACol < 1 || ACol > int(F3DX.size()) || Zi < 0 || Zi >= int(F3DZ.size()))
    return -1;
  const TChartValueList* Z = ZList(*F3DSeries);
  const std::span<const double> X = F3DSeries->XValues().Values();
  const std::span<const double> ZV = Z->Values();
  const double Xv = F3DX[std::size_t(ACol - 1)], Zv = F3DZ[std::size_t(Zi)];
  const std::size_t N = std::min(X.size(), ZV.size());
  for (std::size_t i = 0; i < N; ++i)
    if (X[i] == Xv && ZV[i] == Zv) return int(i);
  return -1;
}

int TCustomChartGrid::PointIndex(int ACol, int ARow) const {
  if (FGrid3DMode) return XYZSearch(ACol, ARow);
  const TChartSeries* S = ColumnTarget(ACol).Series;
  const int Index = ARow - FirstRowNum();
  // Outside 3D mode the row offset is the point index, as long as the series has that many points.
  return S && Index >= 0 && Index < S->Count() ? Index : -1;
}

QString TCustomChartGrid::GetEditText(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0) return QString();
  const int First = FirstRowNum();
  const bool FieldRow = ARow == First - 1;
  // In data rows column 0 shows the point index, or the row's Z value in 3D mode.
  if (ACol == 0) {
    if (ARow >= First) {
      const int Index = ARow - First;
      if (FGrid3DMode)
        return Index < int(F3DZ.size()) ? KelFloatToStr(F3DZ[std::size_t(Index)]) : QString();
      return QString::number(Index);
    }
    // The corner shows "#" in row 1 when field names are shown, and in every header row when they
    // are not.
    return !FShowFields || ARow == 1 ? QStringLiteral("#") : QString();
  }
  if (ACol >= FColCount) return QString();
  if (FieldRow) {
    if (ACol == LabelsColumn()) return QStringLiteral("Text");
    if (ACol == ColorsColumn()) return QStringLiteral("Colors");
    if (FGrid3DMode)
      return ACol - 1 < int(F3DX.size()) ? KelFloatToStr(F3DX[std::size_t(ACol - 1)]) : QString();
    const TColumnTarget T = ColumnTarget(ACol);
    if (T.Visuals) return QStringLiteral("Visuals");
    return FShowFields && T.List ? T.List->Name() : QString();
  }
  if (ARow < First) return QString();
  const int Index = ARow - First;
  if (ACol == LabelsColumn()) {
    // In single-series mode the labels come from that series. Otherwise they come from the first
    // shown series that has a label at that index.
    if (FSeries) return FSeries->Labels().Label(Index);
    for (const TChartSeries* S : FShown)
      if (S->Labels().Count() > Index) return S->Labels().Label(Index);
    return QString();
  }
  if (ACol == ColorsColumn()) return QString();
  const TColumnTarget T = ColumnTarget(ACol);
  if (!T.Series) return QString();
  if (FGrid3DMode) {
    const int P = XYZSearch(ACol, ARow);
    return P < 0 ? QString()
                 : KelFormatFloat(T.Series->ValueFormat(), T.Series->MandatoryValueList().Value(P));
  }
  if (Index >= T.Series->Count()) return QString();
  if (T.Visuals) return QStringLiteral("...");
  if (Index >= T.List->Count()) return QString();
  // A null point has no value to show (what it keeps is no data): an emptied cell stays empty.
  if (T.List == &T.Series->MandatoryValueList() && T.Series->IsNull(Index)) return QString();
  const double V = T.List->Values()[std::size_t(Index)];
  if (T.List->DateTime())
    return KelFormatDateTime(V >= 1 ? QStringLiteral("c") : QStringLiteral("tt"), V);
  return KelFormatFloat(T.Series->ValueFormat(), V);
}

QString TCustomChartGrid::HeaderTitle(int ACol) const {
  const TColumnTarget T = ColumnTarget(ACol);
  if (!T.Series) return QString();
  // Falls back to the component name when the title is empty. Line breaks become spaces so the
  // header stays on one line.
  QString Title = T.Series->Title().isEmpty() ? T.Series->Name() : T.Series->Title();
  // A single series without the field names shows the list's name instead.
  if (FSeries && !FShowFields && T.List && !FGrid3DMode) Title = T.List->Name();
  return Title.replace(u'\r', u' ').replace(u'\n', u' ');
}

// The inline editor gets the raw number rather than the formatted text. Date lists, non-value
// columns and cells without a point fall back to the displayed text.
QString TCustomChartGrid::EditorText(int ACol, int ARow) const {
  const TColumnTarget T = ColumnTarget(ACol);
  const int P = PointIndex(ACol, ARow);
  if (!T.List || T.List->DateTime() || P < 0 || ACol == LabelsColumn() || ACol == ColorsColumn())
    return GetEditText(ACol, ARow);
  const TChartValueList& List = FGrid3DMode ? T.Series->MandatoryValueList() : *T.List;
  if (P >= List.Count() || (&List == &T.Series->MandatoryValueList() && T.Series->IsNull(P)))
    return QString();
  // The shortest text that reads back as the same number.
  QString Text =
      QString::number(List.Values()[std::size_t(P)], 'g', QLocale::FloatingPointShortest);
  // Qt writes '.', which is swapped for the decimal separator from KelFormatSettings.
  return Text.replace(u'.', KelFormatSettings().DecimalSeparator);
}

bool TCustomChartGrid::WritableSeries(const TChartSeries* S) const {
  // A series fed by data sources cannot be edited. A null series counts as writable, which covers
  // typing into a chart that has no series.
  return !S || !S->HasDataSources();
}

bool TCustomChartGrid::CellWritable(int ACol, int ARow) const {
  if (FReadOnly || ACol <= 0 || ACol >= FColCount || ARow < FirstRowNum() || ARow >= FRowCount)
    return false;
  if (ACol == ColorsColumn()) return false;
  const TColumnTarget T = ColumnTarget(ACol);
  if (T.Visuals) return false;
  // Without series only a grid that may create one takes text.
  if (FShown.empty()) return FChart && FAllowInsertSeries && FChart->SeriesCount() == 0;
  if (ACol == LabelsColumn())
    return std::all_of(FShown.begin(), FShown.end(),
                       [this](const TChartSeries* S) { return WritableSeries(S); });
  if (!T.Series) return false;
  return WritableSeries(T.Series);
}

std::optional<TColor> TCustomChartGrid::CellColor(int ARow) const {
  // The row colour comes from the series of the first value column; a missing or null point has
  // none.
  const TChartSeries* S = ColumnTarget(ValueColumnsStart()).Series;
  const int Index = ARow - FirstRowNum();
  if (!S || Index < 0 || Index >= S->Count() || S->IsNull(Index)) return std::nullopt;
  return S->ValueColor(Index);
}

void TCustomChartGrid::PadTo(TChartSeries& S, int Index) const {
  // Adds null points until Index exists. For example, Count 3 and Index 5 add three nulls, at
  // indices 3, 4 and 5.
  while (S.Count() <= Index)
    S.AddNull();
}

TChartSeries* TCustomChartGrid::NewBarSeries() {
  // The new bar series is not recorded in FAdded, so the Left key never removes it.
  TChartSeries* S =
      CreateSeriesOfClass(FChart->Owner(), FChart.Get(), TBarSeries::StaticClassInfo(), nullptr);
  RecalcDimensions();
  return S;
}

TChartSeries* TCustomChartGrid::NewSeriesLike(const TChartSeries& Last) {
  // The new series has the same class as Last and is recorded in FAdded, so the Left key can
  // remove it again while it is still empty.
  TChartSeries* S = CreateSeriesOfClass(Last.Owner() ? Last.Owner() : FChart->Owner(), FChart.Get(),
                                        Last.ClassInfo(), nullptr);
  FAdded.emplace_back(S);
  RecalcDimensions();
  return S;
}

// Writes one cell. A label goes to every shown series; a value goes to one point, padding with
// nulls in 2D mode. Empty text makes the point null. The row count then grows to fit, and the host
// and OnSetEditText are told.
void TCustomChartGrid::SetEditText(int ACol, int ARow, const QString& Value) {
  if (!FSeries && !FChart) return;
  const int Index = ARow - FirstRowNum();
  if (Index < 0 || ACol <= 0 || ACol >= FColCount) return;
  const bool IsLabels = ACol == LabelsColumn();
  const bool IsColors = ACol == ColorsColumn();
  TColumnTarget T = ColumnTarget(ACol);
  const QString Trimmed = Value.trimmed();
  // Parsed before anything changes: a text that is no value leaves all as it was.
  std::optional<double> Number;
  const bool IsValue = !IsLabels && !IsColors && !T.Visuals;
  if (IsValue && !Trimmed.isEmpty()) {
    const bool Date = T.List && T.List->DateTime() && !FGrid3DMode;
    Number = Date ? KelStrToDateTime(Trimmed) : KelStrToFloat(Trimmed);
    // Text that is not a number or date returns here, before any series changes.
    if (!Number) return;
  }
  // Without series, text is taken only when the chart has none yet and the grid may create one.
  if (FShown.empty() && (!FChart || !FAllowInsertSeries || FChart->SeriesCount() > 0)) return;
  TChangeGroup Step(QStringLiteral("Edit Cell"));
  if (FShown.empty()) {
    // After a series is created the map has changed, so the target is read again.
    NewBarSeries();
    T = ColumnTarget(ACol);
  }
  for (TChartSeries* S : FShown)
    S->ManualData = true;
  TChartSeries* Changed = nullptr;
  if (IsLabels) {
    for (TChartSeries* S : FShown) {
      NoteDataChanging(*S);
      PadTo(*S, Index);
      S->SetXLabel(Index, Value);
      DataChanged(*S);
    }
  } else if (IsValue && T.List) {
    TChartSeries& S = *T.Series;
    NoteDataChanging(S);
    int P = Index;
    TChartValueList* List = T.List;
    if (FGrid3DMode) {
      P = XYZSearch(ACol, ARow);
      if (P < 0) return; // no point at this X and Z
      List = &S.MandatoryValueList();
    } else {
      PadTo(S, P);
    }
    if (Number) {
      List->SetValue(P, *Number);
      List->SetModified(true);
      // A number clears the point's null flag. When colours are shown the grid repaints, because a
      // null point had no colour.
      if (S.IsNull(P)) {
        S.SetNull(P, false);
        // this-> reaches the method, because the local Changed hides it.
        if (FShowColors) this->Changed();
      }
    } else if (!FEditorMode) {
      S.SetNull(P, true);
      this->Changed();
    }
    Changed = &S;
    S.RefreshSeries();
  }
  // Rows padded in for the text may lie past the last one.
  int Rows = 0;
  for (const TChartSeries* S : FShown)
    Rows = std::max(Rows, S->Count());
  if (!FGrid3DMode && FirstRowNum() + Rows > FRowCount) SetRowCount(FirstRowNum() + Rows);
  // A value edit repaints its own series; a label edit, which changes no single series,
  // invalidates the chart.
  if (Changed)
    Changed->Repaint();
  else if (FChart)
    FChart->Invalidate();
  if (FHost) FHost->GridCellChanged(ACol, ARow);
  if (OnSetEditText) OnSetEditText(*this, ACol, Value, ARow);
}

// ---- editing ------------------------------------------------------------------------------

bool TCustomChartGrid::CanStartEditing() const {
  // Editing needs a writable series under a data column and no edit already open.
  if (FReadOnly || FEditorMode || FCol <= 0) return false;
  const TChartSeries* S = ColumnTarget(FCol).Series;
  return S && WritableSeries(S);
}

void TCustomChartGrid::StartEditing() {
  if (!CanStartEditing()) return;
  if (FHost) FHost->GridShowEditor();
}

bool TCustomChartGrid::BeginEditor() {
  if (FEditorMode || !CellWritable(FCol, FRow)) return false;
  // OnEditingCell can veto the edit by setting CanEdit to false.
  bool CanEdit = true;
  if (OnEditingCell) OnEditingCell(*this, FCol, FRow, CanEdit);
  if (!CanEdit) return false;
  const TColumnTarget T = ColumnTarget(FCol);
  if (FGrid3DMode) {
    // FWasNull records whether the cell had no point, or only a null one, before the edit.
    FWasNull = XYZSearch(FCol, FRow) < 0;
  } else {
    const TChartSeries* S = CurrentRowSeries();
    const int Index = FRow - FirstRowNum();
    FWasNull = !S || Index >= S->Count() || S->IsNull(Index);
  }
  FOldValue = GetEditText(FCol, FRow);
  // FEditSeries is watched so that the editor closes without writing if its series is destroyed.
  FEditSeries = T.Series;
  FEditorMode = true;
  StateChanged();
  return true;
}

void TCustomChartGrid::EditorClosed() {
  // Resets the edit state without writing anything. Called once the host's editor is gone.
  if (!FEditorMode) return;
  FEditorMode = false;
  FEditSeries.Reset();
  StateChanged();
}

void TCustomChartGrid::StopEditing(bool Cancel) {
  if (!FEditorMode) return;
  // A cancelled edit leaves the value exactly as it was: nothing is written back.
  if (FHost) FHost->GridHideEditor(!Cancel);
  EditorClosed();
}

void TCustomChartGrid::AppendRow() {
  // Adds one null point to the current row's series and moves the cursor to the new last row.
  // DataChanged runs last, after the rows are set.
  if (FReadOnly || (!FAllowInsertSeries && !FAllowAppend) || FGrid3DMode) return;
  TChartSeries* S = CurrentRowSeries();
  TChangeGroup Step(QStringLiteral("Append Row"));
  if (S) {
    NoteDataChanging(*S);
    S->AddNull();
  }
  SetRowCount(FRowCount + 1);
  FRow = FRowCount - 1;
  if (FHost) FHost->GridCurrentChanged();
  StateChanged();
  if (S) DataChanged(*S);
}

// Adds a null point to every shown series. The row count grows only when some series already had
// points, because an empty grid already shows one blank row that the new points fill.
void TCustomChartGrid::Insert() {
  if (FReadOnly || FGrid3DMode) return;
  bool Any = false;
  TChangeGroup Step(QStringLiteral("Insert Row"));
  for (TChartSeries* S : FShown) {
    Any = Any || S->Count() > 0;
    NoteDataChanging(*S);
    S->AddNull();
  }
  if (Any) SetRowCount(FRowCount + 1);
  FRow = FRowCount - 1;
  if (FHost) FHost->GridCurrentChanged();
  Changed();
  StateChanged();
  // Loops over a copy so that a rebuild of FShown during a refresh does not disturb the loop.
  for (TChartSeries* S : std::vector<TChartSeries*>(FShown))
    DataChanged(*S);
}

// Removes the current row's point from every shown series that has it. X values that were exactly
// 0..N-1 are renumbered so that no gap is left.
void TCustomChartGrid::Delete() {
  if (FReadOnly || FGrid3DMode) return;
  const int Index = FRow - FirstRowNum();
  std::vector<TChartSeries*> Deleted;
  TChangeGroup Step(QStringLiteral("Delete Row"));
  for (std::size_t i = 0; i < FShown.size(); ++i) {
    TChartSeries& S = *FShown[i];
    if (Index < 0 || Index >= S.Count()) continue;
    NoteDataChanging(S);
    TChartValueList& Positions = S.NotMandatoryValueList();
    // Renumbered only when the positions really are 0, 1, 2, ... (every value checked).
    const bool Renumber = !HasNo(int(i)) && IsSequence(Positions, Positions.Count());
    S.Delete(Index);
    if (Renumber) Positions.FillSequence();
    Deleted.push_back(&S);
  }
  // The last data row is never removed from the grid.
  if (FRowCount - FirstRowNum() > 1) SetRowCount(FRowCount - 1);
  Changed();
  for (TChartSeries* S : Deleted)
    DataChanged(*S);
}

void TCustomChartGrid::ChangeColor(TColor Color) {
  if (FReadOnly) return;
  const int Index = FRow - FirstRowNum();
  TChartSeries* S = CurrentRowSeries();
  TChangeGroup Step(QStringLiteral("Change Point Color"));
  // Colouring a cell in an empty chart creates a bar series and pads it out to the row.
  if (!S && FShown.empty() && FChart && FAllowInsertSeries) {
    S = NewBarSeries();
    PadTo(*S, Index);
  }
  if (!S || Index < 0 || Index >= S->Count()) return;
  NoteDataChanging(*S);
  S->ManualData = true;
  S->SetValueColor(Index, Color);
  DataChanged(*S);
  if (FHost) FHost->GridCellChanged(FCol, FRow);
  if (OnChangeColor) OnChangeColor(*this);
}

void TCustomChartGrid::EditCellColor() {
  if (FReadOnly || !FHost) return;
  const TChartSeries* S = CurrentRowSeries();
  if (S && !WritableSeries(S)) return;
  const int Index = FRow - FirstRowNum();
  // A cell without a point starts the colour prompt at white.
  const TColor Initial = S && Index < S->Count() ? S->ValueColor(Index) : clWhite;
  if (const std::optional<TColor> Color = FHost->GridPromptColor(Initial)) ChangeColor(*Color);
}

void TCustomChartGrid::EditSeriesColor(int ACol) {
  TChartSeries* S = ColumnTarget(ACol).Series;
  if (FReadOnly || !FHost || !S) return;
  if (const std::optional<TColor> Color = FHost->GridPromptColor(S->SeriesColor())) {
    TChangeGroup Step(QStringLiteral("Change Series Color"));
    // Recorded as an object change, because the series colour is a property, not point data.
    NoteObjectChanging(*S);
    S->SetSeriesColor(*Color);
  }
}

// A cell that already has a visual opens the host's menu for it. Otherwise the Create hook may
// make one; without a hook nothing happens.
void TCustomChartGrid::EditCellVisual() {
  const TColumnTarget T = ColumnTarget(FCol);
  const int Index = FRow - FirstRowNum();
  if (FReadOnly || !T.Visuals || Index < 0 || Index >= T.Series->Count()) return;
  if (T.Series->Visuals().Stored(Index)) {
    if (FHost) FHost->GridVisualMenu(*T.Series, Index);
    return;
  }
  if (!ChartGridVisualHooks().Create) return;
  if (auto Visual = ChartGridVisualHooks().Create(*T.Series, Index)) {
    T.Series->Visuals().SetVisual(Index, std::move(Visual));
    T.Series->Repaint();
    if (FHost) FHost->GridCellChanged(FCol, FRow);
  }
}

// ---- keyboard -----------------------------------------------------------------------------

bool TCustomChartGrid::KeyDown(int Key, bool Ctrl) {
  // Returns true when the key was handled. Ctrl+Delete deletes the row unless an edit is open.
  if (Ctrl) {
    if (Key == Qt::Key_Delete && !FEditorMode) {
      Delete();
      return true;
    }
    return false;
  }
  switch (Key) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
  case Qt::Key_F2:
    // The FCol > 0 check keeps -1 from matching a colours column that is absent.
    if (FCol == ColorsColumn() && FCol > 0) {
      EditCellColor();
      return true;
    }
    if (ColumnTarget(FCol).Visuals) {
      EditCellVisual();
      return true;
    }
    if (Key == Qt::Key_F2) {
      StartEditing();
      return true;
    }
    return false;
  case Qt::Key_Escape:
    StopEditing(true);
    return true;
  case Qt::Key_Left:
    // Left on the last column removes the chart's last series, but only if the grid added it and
    // it has no points.
    if (FAllowInsertSeries && !FReadOnly && FCol == FColCount - 1 && FChart &&
        FChart->SeriesCount() > 0) {
      TChartSeries* Last = FChart->Series(FChart->SeriesCount() - 1);
      const bool Ours = std::any_of(FAdded.begin(), FAdded.end(),
                                    [Last](const auto& Ref) { return Ref.Get() == Last; });
      // Only an empty series the grid itself added goes; a user's empty series
      // may be waiting for its data.
      if (Ours && Last->Count() == 0) {
        TCustomAxisPanel* C = FChart.Get();
        TChangeGroup Step(QStringLiteral("Remove Series"));
        C->RemoveSeries(Last); // out of the chart first, so that undo records it
        delete Last;
        // Drops every cleared ref, including the one for the series just deleted.
        FAdded.erase(
            std::remove_if(FAdded.begin(), FAdded.end(), [](const auto& Ref) { return !Ref; }),
            FAdded.end());
        RecalcDimensions();
        if (FHost) FHost->GridCurrentChanged();
        C->Invalidate();
        return true;
      }
    }
    return false;
  case Qt::Key_Right:
    // Right on the last column adds a series like the last one. It still returns false, leaving
    // the key unhandled.
    if (FAllowInsertSeries && !FReadOnly && FCol == FColCount - 1 && FChart &&
        FChart->SeriesCount() > 0) {
      TChangeGroup Step(QStringLiteral("Add Series"));
      NewSeriesLike(*FChart->Series(FChart->SeriesCount() - 1));
    }
    return false;
  case Qt::Key_Up:
    // Up on the last row drops that row when its point is null and has no label, and more than one
    // data row is left.
    if (FRow == FRowCount - 1 && !FReadOnly && FRowCount - FirstRowNum() > 1) {
      TChartSeries* S = CurrentRowSeries();
      const int Index = FRow - FirstRowNum();
      if (S && Index < S->Count() && S->IsNull(Index) && S->XLabel(Index).isEmpty()) {
        TChangeGroup Step(QStringLiteral("Delete Row"));
        NoteDataChanging(*S);
        SetRowCount(FRowCount - 1);
        S->Delete(Index);
        if (FHost) FHost->GridCurrentChanged();
        return true;
      }
    }
    return false;
  case Qt::Key_Down:
    // Down on the last row appends a row when appending or adding series is allowed.
    if (FRow == FRowCount - 1 && !FReadOnly && !FGrid3DMode &&
        (FAllowInsertSeries || FAllowAppend)) {
      AppendRow();
      return true;
    }
    return false;
  case Qt::Key_Insert:
    Insert();
    return true;
  case Qt::Key_Delete:
    // Delete opens the editor on the cell and leaves the key unhandled.
    if (!FEditorMode) StartEditing();
    return false;
  default:
    return false;
  }
}

bool TCustomChartGrid::CanInsert() const {
  // Inserting needs a single series or a chart with at least one series.
  return !FReadOnly && !FEditorMode && (FSeries || (FChart && FChart->SeriesCount() > 0));
}

bool TCustomChartGrid::CanDelete() const {
  // Deleting also needs more than one data row and at least one shown series with points.
  if (FRowCount - FirstRowNum() <= 1 || !CanInsert()) return false;
  return std::any_of(FShown.begin(), FShown.end(),
                     [](const TChartSeries* S) { return S->Count() > 0; });
}

} // namespace plotiva
