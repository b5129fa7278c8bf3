// Points of a series: adding, deleting, clearing, per-point colours and labels,
// sorting and the update bracket.
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/Series.h"
#include "engine/Sort.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace plotiva {

// The point count is the X list's length alone; other value lists, colours, labels and visuals can
// be shorter, which is why several methods below check each one's own size.
int TChartSeries::Count() const {
  return FX->Count();
}

// Valid indexes run from 0 to Count()-1, so on an empty series every index throws.
void TChartSeries::CheckPointIndex(int ValueIndex) const {
  if (ValueIndex < 0 || ValueIndex >= Count())
    throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {ValueIndex}));
}

// ---- adding -----------------------------------------------------------------------------

int TChartSeries::AddXY(double AXValue, double AYValue, const QString& ALabel, TColor AColor) {
  // Both coordinates go into the lists' temporary slots before OnBeforeAdd runs, so the handler
  // can inspect the pending point; a false answer returns -1 and inserts nothing.
  FX->SetTempValue(AXValue);
  FY->SetTempValue(AYValue);
  if (OnBeforeAdd && !OnBeforeAdd(*this)) return -1;
  // The returned index is where X's ordering placed the point, so it need not be Count()-1.
  const int Index = InsertPoint(ALabel, AColor);
  // Inside an update bracket the per-point notification is skipped, and the outermost EndUpdate
  // refreshes once instead.
  if (!Updating()) PointAdded(*this, Index);
  return Index;
}

// Same insertion as AddXY, but OnBeforeAdd is not consulted and PointAdded is not called.
int TChartSeries::AddXYQuietly(double AXValue, double AYValue, const QString& ALabel,
                               TColor AColor) {
  FX->SetTempValue(AXValue);
  FY->SetTempValue(AYValue);
  return InsertPoint(ALabel, AColor);
}

int TChartSeries::InsertPoint(const QString& Label, TColor Color) {
  // X alone picks the slot; every other list inserts its pending temporary value at that same
  // index, so all lists stay aligned. X is skipped because AddOrdered already stored it.
  const int Index = FX->AddOrdered();
  for (const auto& List : FValuesList)
    if (List.get() != FX) List->InsertAt(Index, List->TempValue());
  InsertPointSlots(Index, Label, Color);
  return Index;
}

void TChartSeries::InsertPointSlots(int Index, const QString& Label, TColor Color) {
  // An existing colour list may be shorter than the points, so the insert position is clamped to
  // its end. Without a list, only a non-automatic colour creates one, and EnsureColors sizes it to
  // the count that already includes the new point.
  if (FColors)
    FColors->insert(FColors->begin() + std::min<std::ptrdiff_t>(Index, std::ssize(*FColors)),
                    Color);
  else if (Color != clAutoColor)
    EnsureColors()[std::size_t(Index)] = Color;
  // Labels are stored only once some label is non-empty, so a series without labels keeps no label
  // storage.
  if (!Label.isEmpty() || !FLabels.IsEmpty()) FLabels.Insert(Index, Label);
  // Visuals are only shifted when the new index lies inside the ones already stored.
  if (Index < FVisuals.Count()) FVisuals.Insert(Index);
}

// The colour list covers every point once it exists.
std::vector<TColor>& TChartSeries::EnsureColors() {
  // The list is created lazily and padded with clAutoColor, which GetValueColor treats as "no
  // stored colour".
  if (!FColors) FColors = std::make_unique<std::vector<TColor>>();
  if (int(FColors->size()) < Count()) FColors->resize(std::size_t(Count()), clAutoColor);
  return *FColors;
}

int TChartSeries::Add(double AValue, const QString& ALabel, TColor AColor) {
  // The missing coordinate is the current point count: with 3 points and YMandatory set, Add(7)
  // becomes AddXY(3, 7).
  return YMandatory ? AddXY(FX->Count(), AValue, ALabel, AColor)
                    : AddXY(AValue, FY->Count(), ALabel, AColor);
}

int TChartSeries::AddX(double AXValue, const QString& ALabel, TColor AColor) {
  return AddXY(AXValue, FX->Count(), ALabel, AColor);
}

int TChartSeries::AddY(double AYValue, const QString& ALabel, TColor AColor) {
  return AddXY(FX->Count(), AYValue, ALabel, AColor);
}

int TChartSeries::AddNull(double Value) {
  // A null point is a point whose colour is clNone, which is what IsNull tests.
  return Add(Value, QString(), clNone);
}

int TChartSeries::AddNull(const QString& ALabel) {
  return Add(FDefaultNull, ALabel, clNone);
}

int TChartSeries::AddNullXY(double X, double Y, const QString& ALabel) {
  return AddXY(X, Y, ALabel, clNone);
}

int TChartSeries::AddArray(std::span<const double> Values) {
  // With the series updating, AddXY skips PointAdded for each value. The return is the input
  // length even if OnBeforeAdd rejected some values.
  TSeriesUpdate Update(*this);
  for (const double V : Values)
    Add(V);
  return int(Values.size());
}

int TChartSeries::AddArray(std::span<const int> Values) {
  TSeriesUpdate Update(*this);
  for (const int V : Values)
    Add(V);
  return int(Values.size());
}

// Arrays of different lengths give as many pairs as the shorter holds.
int TChartSeries::AddArray(std::span<const double> XValues, std::span<const double> YValues) {
  const std::size_t Pairs = std::min(XValues.size(), YValues.size());
  TSeriesUpdate Update(*this);
  for (std::size_t i = 0; i < Pairs; ++i)
    AddXY(XValues[i], YValues[i]);
  return int(Pairs);
}

int TChartSeries::TakeArrays(std::vector<double>&& XValues, std::vector<double>&& YValues) {
  // The lists' storage is taken over only for an empty series with no more than two value lists;
  // otherwise the values are copied through AddArray.
  if (Count() > 0 || FValuesList.Count() > 2) return AddArray(XValues, YValues);
  const std::size_t Pairs = std::min(XValues.size(), YValues.size());
  // Both arrays are cut to the shorter length so the lists stay aligned, e.g. 5 X and 3 Y values
  // keep 3 pairs.
  XValues.resize(Pairs);
  YValues.resize(Pairs);
  // As AddXY: the points follow the X list's order alone, and X comes last, so
  // that sorting by it moves the points of both lists.
  FY->TakeValues(std::move(YValues), false);
  FX->TakeValues(std::move(XValues));
  // No OnBeforeAdd or per-point notification here, only one refresh notice for the whole batch.
  NotifyDependents(TSeriesChange::scRefreshed, -1);
  if (Active()) Repaint();
  return int(Pairs);
}

void TChartSeries::SetNull(int ValueIndex, bool Null) {
  // Un-nulling writes clAutoColor, which also drops any custom colour the point had.
  SetValueColor(ValueIndex, Null ? clNone : clAutoColor);
}

// ---- removing ---------------------------------------------------------------------------

void TChartSeries::Delete(int ValueIndex) {
  // Unlike DeleteQuietly, a bad index throws, and the message includes the last valid index.
  if (ValueIndex < 0 || ValueIndex >= Count())
    throw EChartException(FormatMsg(TMsg::SeriesDeleteOutOfBounds, {ValueIndex, Count() - 1}));
  DeleteQuietly(ValueIndex);
  NotifyDependents(TSeriesChange::scDeleted, ValueIndex);
  if (Active()) Repaint();
}

void TChartSeries::DeleteQuietly(int ValueIndex) {
  if (ValueIndex < 0 || ValueIndex >= Count()) return;
  for (const auto& List : FValuesList)
    if (ValueIndex < List->Count()) List->Delete(ValueIndex);
  if (FColors && ValueIndex < int(FColors->size())) FColors->erase(FColors->begin() + ValueIndex);
  FLabels.Delete(ValueIndex);
  FVisuals.Delete(ValueIndex);
  KeepVisibleRangeInside();
}

void TChartSeries::Delete(int Start, int Quantity, bool RemoveGap) {
  // A negative start or quantity throws, but a start past the end is a silent no-op.
  if (Start < 0)
    throw EChartException(FormatMsg(TMsg::SeriesDeleteOutOfBounds, {Start, Count() - 1}));
  if (Quantity < 0) throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Quantity}));
  if (Start >= Count()) return;
  // Quantity is clamped to the points left: with 5 points, Start 3 and Quantity 10 delete 2.
  Quantity = std::min(Quantity, Count() - Start);
  for (const auto& List : FValuesList)
    List->Delete(Start, Quantity);
  if (FColors) {
    const int Size = int(FColors->size());
    if (Start < Size)
      FColors->erase(FColors->begin() + Start, FColors->begin() + std::min(Size, Start + Quantity));
    // An emptied colour list is dropped so later reads fall back to the series colours.
    if (FColors->empty()) FColors.reset();
  }
  FLabels.Delete(Start, Quantity);
  FVisuals.Delete(Start, Quantity);
  KeepVisibleRangeInside();
  NotifyDependents(TSeriesChange::scDeleted, -1);
  if (Active()) Repaint();
  // RemoveGap renumbers the non-mandatory list so its values form a sequence again.
  if (RemoveGap) NotMandatoryValueList().FillSequence();
}

// The next paint computes the range again; until then it must not point past the
// points that are left (none left: no range).
void TChartSeries::KeepVisibleRangeInside() {
  // E.g. with a last visible index of 9 and 5 points left, it becomes 4; with no points left both
  // indexes become at most -1.
  FLastVisibleIndex = std::min(FLastVisibleIndex, Count() - 1);
  FFirstVisibleIndex = std::min(FFirstVisibleIndex, FLastVisibleIndex);
}

void TChartSeries::Clear() {
  FFirstVisibleIndex = FLastVisibleIndex = -1;
  // A recalculation refills the lists at once: their storage stays for it.
  for (const auto& List : FValuesList)
    if (Refilling())
      List->EmptyValues();
    else
      List->ClearValues();
  FColors.reset();
  FLabels.Clear();
  FVisuals.Clear();
  // OnClearValues sees the series already emptied, before dependents are told.
  if (OnClearValues) OnClearValues(*this);
  NotifyDependents(TSeriesChange::scCleared, -1);
  if (FKelFunction) FKelFunction->ClearState();
  // No repaint while the parent chart is being destroyed.
  if (Active() && ParentChart() && !ParentChart()->IsDestroying()) Repaint();
}

// Capacity grows by Count beyond each list's current size; a negative Count reserves nothing
// extra.
void TChartSeries::ReservePoints(int Count) {
  for (const auto& List : FValuesList)
    List->Reserve(List->Count() + std::max(0, Count));
}

// ---- point access -----------------------------------------------------------------------

double TChartSeries::GetxValue(int ValueIndex) const {
  return FX->Value(ValueIndex);
}

double TChartSeries::GetyValue(int ValueIndex) const {
  return FY->Value(ValueIndex);
}

// Direct writes repaint but leave the dependents alone.
void TChartSeries::SetXValue(int ValueIndex, double Value) {
  {
    // FQuietValues stays true only for this scope and is then restored, so ValueListChanged
    // returns early and no scModified notice goes out.
    const QScopedValueRollback Quiet(FQuietValues, true);
    FX->SetValue(ValueIndex, Value);
  }
  Repaint();
}

void TChartSeries::SetYValue(int ValueIndex, double Value) {
  {
    const QScopedValueRollback Quiet(FQuietValues, true);
    FY->SetValue(ValueIndex, Value);
  }
  Repaint();
}

void TChartSeries::ValueListChanged(TChartValueList&, int Index) {
  // Quiet writes through SetXValue and SetYValue end here without notifying dependents or
  // repainting.
  if (FQuietValues) return;
  NotifyDependents(TSeriesChange::scModified, Index);
  Repaint();
}

void TChartSeries::ValueListWarning(TChartValueList&, const QString& Text) {
  if (OnWarning) OnWarning(*this, Text);
}

QString TChartSeries::XLabel(int ValueIndex) const {
  CheckPointIndex(ValueIndex);
  return FLabels.Label(ValueIndex);
}

void TChartSeries::SetXLabel(int ValueIndex, const QString& Value) {
  CheckPointIndex(ValueIndex);
  FLabels.SetLabel(ValueIndex, Value);
  Repaint();
}

bool TChartSeries::IsNull(int ValueIndex) const {
  return ValueColor(ValueIndex) == clNone;
}

TColor TChartSeries::ValueColor(int ValueIndex) const {
  CheckPointIndex(ValueIndex);
  return GetValueColor(ValueIndex);
}

TChartValueList& TChartSeries::GetYValueList(const QString& Name) const {
  // The first two lists are never matched; the name match ignores case, and an unknown name falls
  // back to the mandatory list.
  for (int i = 2; i < FValuesList.Count(); ++i)
    if (FValuesList[i].Name().compare(Name, Qt::CaseInsensitive) == 0) return FValuesList[i];
  return *FMandatory;
}

void TChartSeries::ReplaceList(TChartValueList* Old, std::unique_ptr<TChartValueList> New) {
  // Null arguments or replacing a list with itself do nothing.
  if (!Old || !New || Old == New.get()) return;
  TChartValueList* Replacement = New.get();
  Replacement->SetName(Old->Name());
  // Each cached pointer to the old list is rebound before the old list is replaced, so none is
  // left pointing at it.
  for (TChartValueList** Slot : {&FX, &FY, &FMandatory, &FNotMandatory})
    if (*Slot == Old) *Slot = Replacement;
  FValuesList.Replace(Old, std::move(New));
}

void TChartSeries::SwapValueIndex(int A, int B) {
  for (const auto& List : FValuesList)
    List->SwapValues(A, B);
  // EnsureColors pads the list, so both indexes exist before the swap.
  if (FColors) std::swap(EnsureColors()[std::size_t(A)], EnsureColors()[std::size_t(B)]);
  FLabels.Swap(A, B);
  FVisuals.Swap(A, B);
}

// ---- colours ----------------------------------------------------------------------------

TColor TChartSeries::GetValueColor(int ValueIndex) const {
  // Lookup order: a stored non-automatic colour, then the series colour, or the per-point default
  // when FColorEachPoint is set.
  if (FColors && ValueIndex >= 0 && ValueIndex < int(FColors->size())) {
    const TColor Stored = (*FColors)[std::size_t(ValueIndex)];
    if (Stored != clAutoColor) return Stored;
  }
  if (!FColorEachPoint) return SeriesColor();
  return GetDefaultColor(ParentChart(), ValueIndex);
}

void TChartSeries::SetValueColor(int ValueIndex, TColor Color) {
  CheckPointIndex(ValueIndex);
  if (!FColors && Color == clAutoColor) return;
  EnsureColors()[std::size_t(ValueIndex)] = Color;
  Repaint();
}

void TChartSeries::ColorRange(const TChartValueList& List, double FromValue, double ToValue,
                              TColor Color) {
  // Only points covered by both the given list and the series are checked.
  const int Last = std::min(List.Count(), Count());
  for (int i = 0; i < Last; ++i) {
    const double V = List.Values()[std::size_t(i)];
    // Bounds are inclusive, so a range of 10 to 20 colours the values 10 and 20 too. Null points
    // are skipped, so they stay null.
    if (!IsNull(i) && V >= FromValue && V <= ToValue) EnsureColors()[std::size_t(i)] = Color;
  }
  Repaint();
}

// ---- ordering ---------------------------------------------------------------------------

void TChartSeries::CheckOrder() {
  bool Sorted = false;
  // A sorted mandatory list renumbers the non-mandatory one unless that list has a value source.
  if (FMandatory->Order() != TChartListOrder::loNone) {
    FMandatory->Sort();
    if (FNotMandatory->ValueSource().isEmpty()) FNotMandatory->FillSequence();
    Sorted = true;
  }
  if (FNotMandatory->Order() != TChartListOrder::loNone) {
    FNotMandatory->Sort();
    Sorted = true;
  }
  // Repaint happens only if either list was actually sorted.
  if (Sorted) Repaint();
}

namespace {

// Character-code order; with CaseSensitive set, labels that differ beyond letter
// case compare in lower case.
int CompareLabels(const QString& A, const QString& B, bool CaseSensitive) {
  int Result;
  // E.g. "apple" against "Banana" differ beyond case, so they compare lower-cased and "apple"
  // comes first; "a" against "A" compare by raw codes, putting "A" first.
  if (CaseSensitive && A.compare(B, Qt::CaseInsensitive) != 0)
    Result = A.toLower().compare(B.toLower(), Qt::CaseSensitive);
  else
    Result = A.compare(B, Qt::CaseSensitive);
  // The result is folded to -1, 0 or 1 so the caller's sign can flip it for descending order.
  return Result < 0 ? -1 : (Result > 0 ? 1 : 0);
}

} // namespace

void TChartSeries::SortByLabels(TChartListOrder Order) {
  if (Order == TChartListOrder::loNone) return;
  const int Sign = Order == TChartListOrder::loDescending ? -1 : 1;
  const bool CaseSensitive = FLabels.CaseSensitive();
  // Comparisons read labels by index while the swap callback moves whole points, labels included.
  // An empty series gives the range 0 to -1.
  KelQuickSort(
      0, Count() - 1,
      [&](int A, int B) {
        return Sign * CompareLabels(FLabels.Label(A), FLabels.Label(B), CaseSensitive);
      },
      [this](int A, int B) { SwapValueIndex(A, B); });
  // After the reorder, the non-mandatory values are renumbered as a fresh sequence.
  FNotMandatory->FillSequence();
  Repaint();
}

// ---- update bracket -----------------------------------------------------------------------

void TChartSeries::EndUpdate() {
  // An unmatched EndUpdate is ignored; only the outermost one triggers a refresh.
  if (IUpdating == 0) return;
  if (--IUpdating == 0) RefreshSeries();
}

void TChartSeries::RefreshSeries() {
  NotifyDependents(TSeriesChange::scRefreshed, -1);
  // The chart broadcast happens only when the series has a parent chart.
  if (TCustomAxisPanel* Chart = ParentChart())
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seDataChanged, this);
  Repaint();
}

void TChartSeries::PointAdded(TChartSeries& Source, int ValueIndex) {
  // OnAfterAdd runs before dependents are told of the new point.
  if (OnAfterAdd) OnAfterAdd(Source, ValueIndex);
  NotifyDependents(TSeriesChange::scAdded, ValueIndex);
  if (Active()) Repaint();
}

} // namespace plotiva
