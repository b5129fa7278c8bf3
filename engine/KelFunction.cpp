// The function base: the recalculation bracket, the period machinery and the
// calculations over one or several sources.
#include "engine/KelFunction.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Series.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

// Function results are computed from one or several source series and written into the parent
// series through AddXY. AddPoints picks the route: with several sources, either one point per
// index of the longest source or one point per distinct X across all of them; with one source,
// EmitPoints makes either one result over the whole source or one result per period. Each route
// ends in Calculate or CalculateManyAt, which gather the values through PutValue and leave the
// arithmetic to ComputeFromValues. Property setters go through SetAndRecalculate, and FUpdating
// holds every recalculation back until EndUpdate. TKelMovingFunction replaces the period split
// with a window that slides one point at a time.
const TEnumInfo FunctionPeriodStyleInfo{QStringLiteral("TFunctionPeriodStyle"),
                                        {"psNumPoints", "psRange"}};
const TEnumInfo FunctionPeriodAlignInfo{QStringLiteral("TFunctionPeriodAlign"),
                                        {"paFirst", "paCenter", "paLast"}};

const TClassInfo& TKelFunction::StaticClassInfo() {
  using K = TKelFunction;
  // The published property table, with the defaults it stores against. Period and PeriodAlign take
  // their defaults from the virtual DefaultPeriod and DefaultPeriodAlign, so a subclass such as
  // TKelMovingFunction gets its own defaults without a table of its own.
  static const TClassInfo Info =
      TClassBuilder<K>("TKelFunction", &TComponent::StaticClassInfo())
          .CopyRoot()
          .Boolean("IncludeNulls", &K::IncludeNulls, &K::SetIncludeNulls, true)
          .Boolean("CalcByValue", &K::CalcByValue, &K::SetCalcByValue, false)
          .Float("Period", &K::Period, &K::SetPeriod)
          .DefaultFrom(&K::DefaultPeriod)
          .Enumeration("PeriodStyle", &K::PeriodStyle, &K::SetPeriodStyle, FunctionPeriodStyleInfo,
                       TFunctionPeriodStyle::psNumPoints)
          .Enumeration("PeriodAlign", &K::PeriodAlign, &K::SetPeriodAlign, FunctionPeriodAlignInfo,
                       TFunctionPeriodAlign::paCenter)
          .DefaultFrom(&K::DefaultPeriodAlign)
          .Build();
  return Info;
}

TKelFunction::TKelFunction(TComponent* AOwner) : TComponent(AOwner) {}

TKelFunction::~TKelFunction() {
  // The parent series holds this function in a unique_ptr; releasing it here keeps the series from
  // deleting the function a second time when the function is destroyed first.
  if (FParent && FParent->FKelFunction.get() == this) (void)FParent->FKelFunction.release();
}

void TKelFunction::LeaveOwners() {
  if (FParent && FParent->FKelFunction.get() == this) (void)FParent->FKelFunction.release();
  FParent = nullptr;
  // Parent and owner both let go before any new holder takes the function, so no two holders ever
  // own it at once.
  if (TComponent* Current = Owner()) Current->RemoveComponent(this);
}

void TKelFunction::SetParentSeries(TChartSeries* Value) {
  if (Value == FParent) return;
  if (Value) {
    // The series takes ownership and sets the parent link itself; the early return skips the
    // re-parenting below.
    Value->SetFunction(std::unique_ptr<TKelFunction>(this));
    return;
  }
  // Without a parent series the function stays owned: by the series' owner (where
  // a file keeps it), or else by the series itself.
  TChartSeries* Previous = FParent;
  TComponent* NewOwner = Previous->Owner() ? Previous->Owner() : Previous;
  LeaveOwners();
  // A name that would clash in the new owner is cleared before insertion.
  if (NewOwner->FindComponent(Name())) SetName(QString());
  NewOwner->InsertComponent(this);
}

void TKelFunction::DressGalleryChart(TCustomChart& Chart) {
  for (TChartSeries* Series : Chart.SeriesList())
    Series->DressForGallery(true);
}

void TKelFunction::SetPeriod(double Value) {
  // Zero is accepted and means no periods: EmitPoints then gives one result for the whole source.
  if (Value < 0) throw EChartException(MsgText(TMsg::FunctionPeriodNegative));
  SetAndRecalculate(FPeriod, Value);
}

void TKelFunction::EndUpdate() {
  // A call without a matching BeginUpdate does nothing, so it never triggers a recalculation on
  // its own.
  if (!FUpdating) return;
  FUpdating = false;
  ReCalculate();
}

void TKelFunction::ReCalculate() {
  if (!FUpdating && FParent) FParent->CheckDataSource();
}

// The table's copy with the recalculation held back to one at the end.
void TKelFunction::AssignProperties(const TPersistent& Source) {
  // Every setter the copy runs reaches ReCalculate with FUpdating true and does nothing there; the
  // earlier state is put back afterwards, so a copy made inside an open update still waits for
  // EndUpdate.
  const bool WasUpdating = std::exchange(FUpdating, true);
  TComponent::AssignProperties(Source);
  FUpdating = WasUpdating;
  ReCalculate();
}

int TKelFunction::PeriodPoints() const {
  // At least one point per period even when Period rounds to zero, e.g. 0.4 gives 1; the moving
  // function instead treats such a period as no window at all.
  return std::max(1, KelRound(FPeriod));
}

// Asked once per point or more: the name is read in place, never copied.
TChartValueList& TKelFunction::ValueList(const TChartSeries& Source) const {
  // An empty ValueSource on the parent's mandatory list, or no parent, falls back to the source's
  // own mandatory list.
  if (!FParent || FParent->MandatoryValueList().ValueSource().isEmpty())
    return Source.MandatoryValueList();
  return Source.GetYValueList(FParent->MandatoryValueList().ValueSource());
}

void TKelFunction::Warn(const QString& Text) const {
  // Silent when there is no parent or no handler.
  if (FParent && FParent->OnWarning) FParent->OnWarning(*FParent, Text);
}

// ---- adding points ----------------------------------------------------------------------

void TKelFunction::AddFunctionPoint(const TChartSeries& Source, double Position, double Value) {
  // The result is placed as the source is oriented, so the function's points line up with the
  // source's points.
  if (Source.YMandatory)
    FParent->AddXY(Position, Value);
  else
    FParent->AddXY(Value, Position);
}

void TKelFunction::AddParentPoint(double Position, double Value) {
  if (FParent->YMandatory)
    FParent->AddXY(Position, Value);
  else
    FParent->AddXY(Value, Position);
}

void TKelFunction::AddPoints(TChartSeries* Source) {
  // Nothing is computed during an update, without a source or without a parent.
  if (FUpdating || !Source || !FParent) return;
  TSourceSeriesList Sources;
  for (TComponent* C : FParent->DataSources())
    if (auto* S = dynamic_cast<TChartSeries*>(C)) Sources.push_back(S);
  // Several series sources are combined point by point; a single source with no points adds
  // nothing.
  if (Sources.size() > 1) {
    if (FCalcByValue)
      AddByValue(Sources);
    else
      AddByPosition(Sources);
  } else if (Source->Count() > 0) {
    EmitPoints(*Source, Source->NotMandatoryValueList());
  }
}

void TKelFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // Period 0 means one calculation over the whole source.
  if (FPeriod != 0)
    EmitByPeriod(Source, Positions);
  else
    EmitWholeSeries(Source, Positions);
}

void TKelFunction::EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex,
                                  double Position) {
  AddFunctionPoint(Source, Position, Calculate(Source, FirstIndex, LastIndex));
}

void TKelFunction::EmitWholeSeries(TChartSeries& Source, const TChartValueList& Positions) {
  // Indexes -1, -1 select the whole source.
  const double Value = Calculate(Source, -1, -1);
  if (FParent->AllowSinglePoint) {
    // One point in the middle of the source's X span, e.g. X from 2 to 10 gives 6.
    AddParentPoint(Positions.MinValue() + Positions.Range() * 0.5, Value);
  } else {
    // Two points with the same value at the ends of the X span draw a flat line over the whole
    // source.
    AddFunctionPoint(Source, Positions.MinValue(), Value);
    AddFunctionPoint(Source, Positions.MaxValue(), Value);
  }
}

namespace {

double AlignedPosition(TFunctionPeriodAlign Align, double Start, double End) {
  switch (Align) {
  case TFunctionPeriodAlign::paFirst:
    return Start;
  case TFunctionPeriodAlign::paLast:
    return End;
  default:
    // paCenter and any other value take the midpoint of the period.
    return (Start + End) / 2;
  }
}

} // namespace

void TKelFunction::EmitByPeriod(TChartSeries& Source, const TChartValueList& Positions) {
  const std::span<const double> X = Positions.Values();
  // Only positions that have a point in the source are used.
  const int Count = std::min(Source.Count(), int(X.size()));
  if (Count == 0) return;
  if (FPeriodStyle == TFunctionPeriodStyle::psNumPoints) {
    const int R = PeriodPoints();
    // One point per full group: for example Count 10 and R 3 make groups 0–2, 3–5 and 6–8, and
    // index 9, which would start an incomplete group, adds no point.
    FParent->ReservePoints(Count / R);
    // The 64-bit sum keeps d + R - 1 from overflowing when R is very large.
    for (int d = 0; std::int64_t(d) + R - 1 < Count; d += R) {
      const int Last = d + R - 1;
      EmitRangePoint(Source, d, Last, AlignedPosition(FPeriodAlign, X[d], X[Last]));
    }
    return;
  }
  // Ranges of width Period along X, stepped as the horizontal axis steps dates.
  const TChartAxis* Axis = FParent->GetHorizAxis();
  // Periods start at the first point's X, not at an axis boundary.
  double Boundary = X[0];
  std::int64_t EmptyPeriods = 0;
  for (int d = 0; d < Count;) {
    const double Start = Boundary;
    const double Next = Axis ? Axis->StepForward(Boundary, FPeriod) : Boundary + FPeriod;
    // A step that does not move the boundary forward (a period too small for the magnitude of X)
    // or a NaN position would loop forever, so the calculation stops with a warning.
    if (!(Next > Boundary) || std::isnan(X[d])) {
      Warn(FormatMsg(TMsg::FunctionPeriodStalled, {Boundary}));
      return;
    }
    Boundary = Next;
    // The period's end is taken just before the next boundary, so paLast and paCenter stay inside
    // the period: with Start 0 and Period 2 the end is 1.998 and paCenter gives 0.999.
    const double Position = AlignedPosition(FPeriodAlign, Start, Boundary - FPeriod * 0.001);
    // The run gathers every following point before the boundary, which assumes X ascends; for
    // example X 0, 1, 5 with Period 2 gives one point over indexes 0–1, an empty period from 2 to
    // 4, then a point over index 2.
    if (X[d] < Boundary) {
      int Last = d;
      while (Last + 1 < Count && X[Last + 1] < Boundary)
        ++Last;
      EmitRangePoint(Source, d, Last, Position);
      d = Last + 1;
    } else {
      // The count runs over the whole calculation, not just consecutive gaps.
      if (++EmptyPeriods > MaxEmptyPeriods) {
        Warn(FormatMsg(TMsg::FunctionTooManyPeriods, {MaxEmptyPeriods}));
        return;
      }
      // An empty period still gets a point, with value 0.
      AddFunctionPoint(Source, Position, 0);
    }
  }
}

// ---- calculations -----------------------------------------------------------------------

bool TKelFunction::ResolveRange(const TChartSeries& Source, int& FirstIndex, int& LastIndex) const {
  // Both the series' point count and the value list's count limit the range, so a short value list
  // never gets indexed past its end.
  const int Count = std::min(Source.Count(), ValueList(Source).Count());
  if (FirstIndex == -1) {
    // -1 stands for the whole source; LastIndex is then ignored.
    FirstIndex = 0;
    LastIndex = Count - 1;
  }
  FirstIndex = std::max(FirstIndex, 0);
  LastIndex = std::min(LastIndex, Count - 1);
  // An empty source gives 0 and -1 and therefore false.
  return FirstIndex <= LastIndex;
}

TSourceRange TKelFunction::RangeValues(const TChartSeries& Source, int FirstIndex,
                                       int LastIndex) const {
  TSourceRange Range;
  // A range that holds nothing returns empty values and no colours.
  if (!ResolveRange(Source, FirstIndex, LastIndex)) return Range;
  Range.Values = ValueList(Source).Values().subspan(std::size_t(FirstIndex),
                                                    std::size_t(LastIndex - FirstIndex + 1));
  const std::vector<TColor>* Colors = Source.Colors();
  // Colours are only attached when nulls are left out; the colour count runs from FirstIndex to
  // the end of the colour list and ForEach caps it at the range's length.
  if (!FIncludeNulls && Colors && std::size_t(FirstIndex) < Colors->size()) {
    Range.Colors = Colors->data() + FirstIndex;
    Range.ColorCount = Colors->size() - std::size_t(FirstIndex);
  }
  return Range;
}

void TKelFunction::PutValue(TChartValues& Values, int Index, double Value) {
  Values[std::size_t(Index)] = Value;
}

void TKelFunction::CollectRange(TChartSeries& Source, int FirstIndex, int LastIndex,
                                TChartValues& Values) {
  const TSourceRange Range = RangeValues(Source, FirstIndex, LastIndex);
  // Values may already hold entries, so the reservation adds to its current size.
  Values.reserve(Values.size() + Range.Values.size());
  Range.ForEach([&](double V) {
    // Each value gets its slot first and is then stored through the virtual PutValue, so a
    // subclass can change what is stored at that index.
    Values.push_back(0);
    PutValue(Values, int(Values.size()) - 1, V);
  });
}

double TKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  TChartValues Values;
  CollectRange(Source, FirstIndex, LastIndex, Values);
  // An empty range gives ComputeFromValues an empty array.
  return ComputeFromValues(Values);
}

// Called once per point: the index list and the working array are kept between
// calls (calculations run on the one user-interface thread, never nested).
double TKelFunction::CalculateMany(const TSourceSeriesList& Sources, int ValueIndex) {
  static thread_local std::vector<int> Indexes;
  // Every call resets all entries to -1, so no index survives from an earlier point; a source
  // without a point at ValueIndex stays -1.
  Indexes.assign(Sources.size(), -1);
  for (std::size_t k = 0; k < Sources.size(); ++k)
    if (ValueIndex >= 0 &&
        ValueIndex < std::min(Sources[k]->Count(), ValueList(*Sources[k]).Count()))
      Indexes[k] = ValueIndex;
  return CalculateManyAt(Sources, Indexes);
}

double TKelFunction::CalculateManyByValue(const TSourceSeriesList& Sources, double Value) {
  // A fresh index list per call, unlike the reused one in CalculateMany.
  std::vector<int> Indexes(Sources.size(), -1);
  for (std::size_t k = 0; k < Sources.size(); ++k) {
    // The index Locate returns must also fall inside the value list used for the calculation, or
    // the source is treated as lacking the value.
    const int Index = Sources[k]->NotMandatoryValueList().Locate(Value);
    if (Index >= 0 && Index < ValueList(*Sources[k]).Count()) Indexes[k] = Index;
  }
  return CalculateManyAt(Sources, Indexes);
}

double TKelFunction::CalculateManyAt(const TSourceSeriesList& Sources,
                                     std::span<const int> Indexes) {
  static thread_local TChartValues Values;
  // Cleared on every call: nothing from the previous point remains.
  Values.clear();
  for (std::size_t k = 0; k < Sources.size(); ++k) {
    const int Index = Indexes[k];
    // Sources missing at this point, and null points when nulls are left out, add no value, so the
    // array may be shorter than Sources or even empty.
    if (Index < 0 || (!FIncludeNulls && Sources[k]->IsNull(Index))) continue;
    Values.push_back(0);
    PutValue(Values, int(Values.size()) - 1, ValueList(*Sources[k]).Values()[std::size_t(Index)]);
  }
  return ComputeFromValues(Values);
}

// ---- several sources --------------------------------------------------------------------

void TKelFunction::AddByPosition(const TSourceSeriesList& Sources) {
  // The series with the most points sets the number of points and gives their X values and labels;
  // on a tie the first series in the list wins.
  TChartSeries* Longest = Sources.front();
  for (TChartSeries* S : Sources)
    if (S->Count() > Longest->Count()) Longest = S;
  const std::span<const double> Positions = Longest->NotMandatoryValueList().Values();
  FParent->ReservePoints(Longest->Count());
  for (int i = 0; i < Longest->Count(); ++i) {
    // Sources shorter than Longest have no point at the higher indexes and are left out of those
    // results.
    const double Value = CalculateMany(Sources, i);
    const double X = Positions[std::size_t(i)];
    const QString Label = Longest->Labels().Label(i);
    // Orientation follows Longest, not the parent series.
    if (Longest->YMandatory)
      FParent->AddXY(X, Value, Label);
    else
      FParent->AddXY(Value, X, Label);
  }
}

namespace {

// A position and the index of the source point that holds it.
struct TPositionEntry {
  double X;
  int Index;
};

// The distinct positions of a source ascending, each with its first index; NaN
// positions match nothing and are left out. Strictly ascending positions (the
// usual case) are read in place; others are gathered, sorted and thinned.
class TDistinctPositions {
public:
  explicit TDistinctPositions(std::span<const double> X) : FX(X) {
    for (std::size_t i = 0; i < X.size() && FInPlace; ++i)
      FInPlace = i == 0 ? !std::isnan(X[0]) : X[i] > X[i - 1]; // false for NaN too
    if (FInPlace) return;
    // For example X 3, 1, 3 gathers (3,0), (1,1), (3,2), sorts to (1,1), (3,0), (3,2) and keeps
    // (1,1), (3,0).
    FGathered.reserve(X.size());
    bool Ordered = true;
    for (std::size_t i = 0; i < X.size(); ++i) {
      if (std::isnan(X[i])) continue;
      if (!FGathered.empty() && X[i] < FGathered.back().X) Ordered = false;
      FGathered.push_back({X[i], int(i)});
    }
    // The stable sort keeps equal positions in index order, so the first index comes first for the
    // thinning that follows.
    if (!Ordered)
      std::stable_sort(FGathered.begin(), FGathered.end(),
                       [](const TPositionEntry& A, const TPositionEntry& B) { return A.X < B.X; });
    // Equal positions (-0 equals 0) keep the first, as locating a value finds it.
    FGathered.erase(
        std::unique(FGathered.begin(), FGathered.end(),
                    [](const TPositionEntry& A, const TPositionEntry& B) { return A.X == B.X; }),
        FGathered.end());
  }
  // The three accessors read whichever form the constructor chose, so callers never see the
  // difference.
  std::size_t Size() const { return FInPlace ? FX.size() : FGathered.size(); }
  double X(std::size_t i) const { return FInPlace ? FX[i] : FGathered[i].X; }
  int Index(std::size_t i) const { return FInPlace ? int(i) : FGathered[i].Index; }

private:
  std::span<const double> FX;
  bool FInPlace = true;
  std::vector<TPositionEntry> FGathered;
};

} // namespace

// Every distinct position of the sources once, ascending, through a merge walk of
// the sources' ordered positions.
void TKelFunction::AddByValue(const TSourceSeriesList& Sources) {
  const std::size_t N = Sources.size();
  std::vector<TDistinctPositions> Positions;
  Positions.reserve(N);
  for (std::size_t k = 0; k < N; ++k) {
    const std::span<const double> X = Sources[k]->NotMandatoryValueList().Values();
    // Positions beyond the series' point count are left out.
    Positions.emplace_back(X.first(std::size_t(std::min<int>(Sources[k]->Count(), int(X.size())))));
  }
  // With nulls included every distinct position makes a point: the largest
  // source's count is the least there will be.
  if (FIncludeNulls) {
    std::size_t Fewest = 0;
    for (const auto& P : Positions)
      Fewest = std::max(Fewest, P.Size());
    // Rooms ahead for the largest number of distinct positions in one source.
    FParent->ReservePoints(int(Fewest));
  }
  // Heads[k] is the next unread distinct position of source k; each loop moves every source
  // holding the current X forward by one.
  std::vector<std::size_t> Heads(N, 0);
  std::vector<int> Indexes(N);
  while (true) {
    bool Any = false;
    double X = 0;
    for (std::size_t k = 0; k < N; ++k)
      if (Heads[k] < Positions[k].Size() && (!Any || Positions[k].X(Heads[k]) < X)) {
        X = Positions[k].X(Heads[k]);
        Any = true;
      }
    if (!Any) return;
    bool InAll = true;
    int FirstPass = -1;
    for (std::size_t k = 0; k < N; ++k) {
      Indexes[k] = -1;
      if (Heads[k] < Positions[k].Size() && Positions[k].X(Heads[k]) == X) {
        const int Index = Positions[k].Index(Heads[k]++);
        // A source whose value list is shorter than the point index is counted as lacking X and
        // makes the point incomplete.
        if (Index < ValueList(*Sources[k]).Count()) Indexes[k] = Index;
        // FirstPass is the lowest point index at which any source holds X; it picks the label
        // below.
        if (FirstPass < 0 || Index < FirstPass) FirstPass = Index;
      }
      if (Indexes[k] < 0) InAll = false;
    }
    // The label of the pass that met X first, from the last source showing X there.
    QString Label;
    for (TChartSeries* S : Sources)
      if (FirstPass < S->Count() &&
          S->NotMandatoryValueList().Values()[std::size_t(FirstPass)] == X) {
        const QString Text = S->Labels().Label(FirstPass);
        if (!Text.isEmpty()) Label = Text;
      }
    const double Value = CalculateManyAt(Sources, Indexes);
    // A position every source holds makes a normal point; one missing from any source becomes a
    // null point only when nulls are included, otherwise it adds nothing.
    if (InAll)
      FParent->AddXY(X, Value, Label);
    else if (FIncludeNulls)
      FParent->AddNullXY(X, Value, Label);
  }
}

// ---- TKelMovingFunction -----------------------------------------------------------------

const TClassInfo& TKelMovingFunction::StaticClassInfo() {
  // Adds no properties; it only names the class under the base table.
  static const TClassInfo Info =
      TClassBuilder<TKelMovingFunction>("TKelMovingFunction", &TKelFunction::StaticClassInfo())
          .Build();
  return Info;
}

TKelMovingFunction::TKelMovingFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  // The defaults match DefaultPeriod and DefaultPeriodAlign below, so a new function writes
  // neither to a file.
  SetPeriod(1);
  SetPeriodAlign(TFunctionPeriodAlign::paLast);
  SingleSource = true;
}

void TKelMovingFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  const std::span<const double> X = Positions.Values();
  const int Count = std::min(Source.Count(), int(X.size()));
  // A period that rounds to no points has no window at all.
  const int P = KelRound(Period());
  // For example Period 0.4 adds no points here, while the base class would use one point per
  // period.
  if (P < 1) return;
  // One point per window: room for all of them at once.
  if (Count >= P && ParentSeries()) ParentSeries()->ReservePoints(Count - P + 1);
  // Each point ends a window of P points and the window moves by one: Count 5 and P 3 give windows
  // 0–2, 1–3 and 2–4, which is Count - P + 1 = 3 points, and none while Count is below P.
  for (int i = P - 1; i < Count; ++i) {
    const int First = i - P + 1;
    EmitRangePoint(Source, First, i, AlignedPosition(PeriodAlign(), X[First], X[i]));
  }
}

} // namespace plotiva
