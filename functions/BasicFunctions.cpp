/*
 * Turns the values of one source range, or of one point across several sources, into a single
 * number: a sum, difference, product, quotient, extreme, average, median, mode, count or running
 * total. The Fold, Quotient and TExtreme helpers do the arithmetic for the list-based
 * ComputeFromValues, the range-based Calculate and the per-point CalculateManyAt. The sorted
 * functions gather values into a working array and pass them through ComputeFromRange. The subset
 * and user-formula functions instead rebuild the whole parent series in AddPoints. The
 * StaticClassInfo tables at the end register each class with its editable properties.
 */
#include "functions/BasicFunctions.h"

#include "engine/Series.h"
#include "functions/SortedValues.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

namespace {

// Largest and smallest ignore NaN, as the value lists' statistics do.
struct TExtreme {
  bool Any = false;
  double Value = 0;
  // Keeps the first non-NaN value, then any value IsBetter prefers. If every value is NaN, or
  // there are none, Value stays 0.
  template <class Better> void Take(double V, Better IsBetter) {
    if (std::isnan(V)) return;
    if (!Any || IsBetter(V, Value)) Value = V;
    Any = true;
  }
};

// v[0] op v[1] op ... over the values of a range in place; 0 when empty.
template <class Op> double Fold(const TSourceRange& Range, Op Combine) {
  bool Any = false;
  double Result = 0;
  Range.ForEach([&](double V) {
    // The first value seeds the result instead of being combined with the starting 0, so
    // subtraction of 10, 3, 2 gives 10-3-2 = 5 rather than 0-10-3-2.
    Result = Any ? Combine(Result, V) : V;
    Any = true;
  });
  return Result;
}

// Wraps the whole list as a range, so lists and series ranges share one fold.
template <class Op> double Fold(const TChartValues& Values, Op Combine) {
  return Fold(TSourceRange{Values}, Combine);
}

// v[0] / v[1] / v[2] ... in that order; 0 when empty. Each division waits for the
// one before, so long ranges are slow to divide; but once the quotient is 0 or
// infinite, later divisors can only flip its sign or, being 0 or infinite as
// well or NaN, make it NaN: the rest is scanned for those instead of divided.
double Quotient(const TSourceRange& Range) {
  const std::size_t N = Range.Values.size();
  std::size_t k = 0;
  while (k < N && Range.Skipped(k))
    ++k;
  // Every value skipped, or no values: the result is 0.
  if (k == N) return 0;
  double Q = Range.Values[k++];
  // Divides only while the quotient is finite and nonzero. For 4, 2, 0, 5, -1: 4/2 = 2, then 2/0 =
  // inf, and the loop stops with k at the 5.
  for (; k < N && Q != 0 && !std::isinf(Q); ++k)
    if (!Range.Skipped(k)) Q /= Range.Values[k];
  // Zero marks which special state was reached. Only a 0 divisor can change a 0 quotient's
  // magnitude, and only an infinite divisor can change an infinite one.
  const bool Zero = Q == 0;
  bool Negative = std::signbit(Q);
  for (; k < N; ++k) {
    if (Range.Skipped(k)) continue;
    const double V = Range.Values[k];
    // Dividing by such a value gives the same NaN the full division would reach. For 0, 3, 0 the
    // remaining 0 gives 0/0 = NaN.
    if (std::isnan(V) || (Zero ? V == 0 : std::isinf(V))) return Q / V;
    Negative ^= std::signbit(V);
  }
  // Continuing 4, 2, 0, 5, -1: the 5 keeps the sign and the -1 flips it, so the result is -inf, as
  // dividing step by step would give.
  return std::copysign(Q, Negative ? -1.0 : 1.0);
}

// A first index of -1 asks for the whole series rather than an index range.
bool IsWhole(int FirstIndex) {
  return FirstIndex == -1;
}

} // namespace

// ---- sums, differences, products, ratios -----------------------------------------------

double TAddKelFunction::ComputeFromValues(const TChartValues& Values) {
  return Fold(Values, std::plus<>());
}

double TAddKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  return Fold(RangeValues(Source, FirstIndex, LastIndex), std::plus<>());
}

double TSubtractKelFunction::ComputeFromValues(const TChartValues& Values) {
  return Fold(Values, std::minus<>());
}

double TSubtractKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  return Fold(RangeValues(Source, FirstIndex, LastIndex), std::minus<>());
}

double TMultiplyKelFunction::ComputeFromValues(const TChartValues& Values) {
  return Fold(Values, std::multiplies<>());
}

double TMultiplyKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  return Fold(RangeValues(Source, FirstIndex, LastIndex), std::multiplies<>());
}

double TDivideKelFunction::ComputeFromValues(const TChartValues& Values) {
  // The whole list is wrapped as a range so that it takes the same early-exit division as
  // Calculate.
  return Quotient(TSourceRange{Values});
}

double TDivideKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  return Quotient(RangeValues(Source, FirstIndex, LastIndex));
}

// ---- extremes and averages -----------------------------------------------------------------

double THighKelFunction::ComputeFromValues(const TChartValues& Values) {
  TExtreme E;
  for (const double V : Values)
    E.Take(V, std::greater<>());
  return E.Value;
}

double THighKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  // For the whole series with nulls counted, the value list's own maximum is used instead of a
  // scan.
  if (IsWhole(FirstIndex) && IncludeNulls()) return ValueList(Source).MaxValue();
  TExtreme E;
  RangeValues(Source, FirstIndex, LastIndex).ForEach([&](double V) {
    E.Take(V, std::greater<>());
  });
  return E.Value;
}

double TLowKelFunction::ComputeFromValues(const TChartValues& Values) {
  TExtreme E;
  for (const double V : Values)
    E.Take(V, std::less<>());
  return E.Value;
}

double TLowKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  if (IsWhole(FirstIndex) && IncludeNulls()) return ValueList(Source).MinValue();
  TExtreme E;
  RangeValues(Source, FirstIndex, LastIndex).ForEach([&](double V) { E.Take(V, std::less<>()); });
  return E.Value;
}

double TAverageKelFunction::ComputeFromValues(const TChartValues& Values) {
  // An empty list gives 0 rather than the NaN of 0/0.
  return Values.empty() ? 0 : Fold(Values, std::plus<>()) / double(Values.size());
}

double TAverageKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  // The whole-series path divides the list's total by the point count. An empty series gives 0.
  if (IsWhole(FirstIndex) && IncludeNulls())
    return Source.Count() == 0 ? 0 : ValueList(Source).Total() / Source.Count();
  double Sum = 0;
  std::size_t N = 0;
  RangeValues(Source, FirstIndex, LastIndex).ForEach([&](double V) {
    Sum += V;
    ++N;
  });
  // Averages only the values the range visits, so skipped points change neither the sum nor the
  // count.
  return N == 0 ? 0 : Sum / double(N);
}

double TAverageKelFunction::CalculateManyAt(const TSourceSeriesList& Sources,
                                            std::span<const int> Indexes) {
  double Sum = 0;
  std::size_t N = 0;
  for (std::size_t k = 0; k < Sources.size(); ++k) {
    const int Index = Indexes[k];
    // A negative index means that source has no point here. Null points are left out only when
    // nulls are excluded.
    if (Index < 0 || (!IncludeNulls() && Sources[k]->IsNull(Index))) continue;
    Sum += ValueList(*Sources[k]).Values()[std::size_t(Index)];
    ++N;
  }
  // With nulls included, missing sources still count in the divisor. Values 2 and 4 from three
  // sources give 6/3 = 2, and with nulls excluded 6/2 = 3.
  const std::size_t Divisor = IncludeNulls() ? Sources.size() : N;
  return Divisor == 0 ? 0 : Sum / double(Divisor);
}

// ---- sorted values -------------------------------------------------------------------------

void TCustomSortedFunction::PutValue(TChartValues& Values, int Index, double Value) {
  // Index is the slot just appended at the end, so InsertSorted places Value among the earlier,
  // already sorted values.
  InsertSorted(Values.data(), std::size_t(Index), Value);
}

double TCustomSortedFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  return ComputeFromRange(RangeValues(Source, FirstIndex, LastIndex));
}

// Called once per point: the working array is kept between calls.
double TCustomSortedFunction::CalculateManyAt(const TSourceSeriesList& Sources,
                                              std::span<const int> Indexes) {
  // Each thread reuses one buffer across points, so per-point calls do not reallocate. It is
  // cleared first because it keeps the last point's values.
  static thread_local TChartValues Values;
  Values.clear();
  for (std::size_t k = 0; k < Sources.size(); ++k) {
    const int Index = Indexes[k];
    if (Index < 0 || (!IncludeNulls() && Sources[k]->IsNull(Index))) continue;
    Values.push_back(ValueList(*Sources[k]).Values()[std::size_t(Index)]);
  }
  return ComputeFromRange(TSourceRange{Values});
}

double TCustomSortedFunction::ComputeFromRange(const TSourceRange& Range) {
  // Each non-NaN value is appended as a placeholder 0 and then moved into sorted position by
  // PutValue. Values therefore stays ascending for ComputeFromValues.
  TChartValues Values;
  Values.reserve(Range.Values.size());
  Range.ForEach([&](double V) {
    if (std::isnan(V)) return;
    Values.push_back(0);
    PutValue(Values, int(Values.size()) - 1, V);
  });
  return ComputeFromValues(Values);
}

double TMedianKelFunction::ComputeFromValues(const TChartValues& Values) {
  return MedianOfSorted(Values);
}

double TMedianKelFunction::ComputeFromRange(const TSourceRange& Range) {
  // The median and mode override ComputeFromRange with range routines, skipping the sort through
  // PutValue.
  return RangeMedian(Range);
}

double TModeKelFunction::ComputeFromValues(const TChartValues& Values) {
  return ModeOfSorted(Values);
}

double TModeKelFunction::ComputeFromRange(const TSourceRange& Range) {
  return RangeMode(Range);
}

// ---- counts and running totals ---------------------------------------------------------------

double TCountKelFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  // For the whole series, the value list's count is returned. For an index range it is the
  // inclusive span, so 3 to 7 counts 5.
  if (IsWhole(FirstIndex)) return ValueList(Source).Count();
  return LastIndex - FirstIndex + 1;
}

double TCountKelFunction::CalculateManyAt(const TSourceSeriesList& Sources,
                                          std::span<const int> Indexes) {
  // Counts the sources that have a point at this position, whatever their values.
  return double(std::count_if(Indexes.begin(), Indexes.end(), [](int I) { return I >= 0; }));
}

const TClassInfo& TCumulative::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCumulative>("TCumulative", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TCumulative::TCumulative(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(1);
}

double TCumulative::ParentValue(int Index) const {
  const TChartSeries* Parent = ParentSeries();
  // Out-of-range indexes, including -1, give 0, so the first running total starts from nothing.
  if (!Parent || Index < 0 || Index >= Parent->MandatoryValueList().Count()) return 0;
  return Parent->MandatoryValueList().Values()[std::size_t(Index)];
}

double TCumulative::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TChartValueList& List = ValueList(Source);
  // The whole-series request and indexes outside the list give 0.
  if (IsWhole(FirstIndex) || FirstIndex < 0 || FirstIndex >= List.Count()) return 0;
  // Adds the parent's last value, the total so far, unless this is the first point.
  const double Previous = FirstIndex >= 1 && ParentSeries()
                              ? ParentValue(ParentSeries()->MandatoryValueList().Count() - 1)
                              : 0;
  return List.Values()[std::size_t(FirstIndex)] + Previous;
}

double TCumulative::SumPresent(const TSourceSeriesList& Sources,
                               std::span<const int> Indexes) const {
  double Sum = 0;
  for (std::size_t k = 0; k < Sources.size(); ++k)
    if (Indexes[k] >= 0) Sum += ValueList(*Sources[k]).Values()[std::size_t(Indexes[k])];
  return Sum;
}

double TCumulative::CalculateMany(const TSourceSeriesList& Sources, int ValueIndex) {
  std::vector<int> Indexes(Sources.size(), -1);
  for (std::size_t k = 0; k < Sources.size(); ++k)
    if (ValueIndex >= 0 && ValueIndex < ValueList(*Sources[k]).Count()) Indexes[k] = ValueIndex;
  // The parent's value one point earlier carries the total. At ValueIndex 0, ParentValue(-1) gives
  // 0.
  return ParentValue(ValueIndex - 1) + SumPresent(Sources, Indexes);
}

// Matched by position value: the total so far is the parent's last point.
double TCumulative::CalculateManyAt(const TSourceSeriesList& Sources,
                                    std::span<const int> Indexes) {
  const TChartSeries* Parent = ParentSeries();
  // Without a parent, Last is -1, so the total starts at 0.
  const int Last = Parent ? Parent->MandatoryValueList().Count() - 1 : -1;
  return ParentValue(Last) + SumPresent(Sources, Indexes);
}

// ---- subsets and user formulas ---------------------------------------------------------------

TSubsetKelFunction::TSubsetKelFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  CanUsePeriod = false;
}

void TSubsetKelFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  if (Updating() || !Parent || !Source) return;
  // The parent is rebuilt from scratch on each call.
  Parent->Clear();
  const TChartValueList& PositionList = Source->NotMandatoryValueList();
  const std::span<const double> Values = ValueList(*Source).Values();
  // Positions are cut to the length of the values, so every kept position has a value at the same
  // index.
  const std::span<const double> Positions =
      PositionList.Values().first(std::min(Values.size(), PositionList.Values().size()));
  // Ascending positions hold the subset in one run: found by bisection, not a scan.
  if (PositionList.Order() == TChartListOrder::loAscending && PositionList.IsInOrder() &&
      !PositionList.HasNaN()) {
    // Bounds are inclusive. For positions 1, 3, 5, 7 with start 2 and end 5, First lands on 3 and
    // Last just past 5, giving the points 3 and 5. When end is below start, Last equals First and
    // no points are added.
    const auto First = std::lower_bound(Positions.begin(), Positions.end(), FStartValue);
    const auto Last = std::upper_bound(First, Positions.end(), FEndValue);
    Parent->ReservePoints(int(Last - First));
    for (auto P = First; P < Last; ++P)
      AddParentPoint(*P, Values[std::size_t(P - Positions.begin())]);
    return;
  }
  // Unordered positions, or positions containing NaN, are scanned one by one with the same
  // inclusive bounds.
  for (std::size_t i = 0; i < Positions.size(); ++i)
    if (FStartValue <= Positions[i] && Positions[i] <= FEndValue)
      AddParentPoint(Positions[i], Values[i]);
}

TCustomKelFunction::TCustomKelFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  NoSourceRequired = true;
  SetPeriod(1);
}

void TCustomKelFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  // Without a handler nothing happens, and the parent keeps its old points.
  if (Updating() || !Parent || !OnCalculate) return;
  Parent->Clear();
  double X = FStartX;
  double Y = 0;
  for (int i = 0; i < FNumPoints; ++i) {
    // FX is set before the handler runs, so the handler can read X().
    FX = X;
    // X is passed by value, so the handler sets only Y. Y is not reset between steps.
    OnCalculate(*this, X, Y);
    AddParentPoint(X, Y);
    // With StartX 0, Period 1 and three points, X takes 0, 1 and 2. A non-positive NumPoints only
    // clears the parent.
    X += Period();
  }
}

// ---- property tables ---------------------------------------------------------------------------

#define KEL_PLAIN_FUNCTION(Class, Base)                                                            \
  const TClassInfo& Class::StaticClassInfo() {                                                     \
    static const TClassInfo Info =                                                                 \
        TClassBuilder<Class>(#Class, &Base::StaticClassInfo()).Creatable().Build();                \
    return Info;                                                                                   \
  }

// These classes register as creatable with no properties of their own, each under its stated base.
KEL_PLAIN_FUNCTION(TAddKelFunction, TKelFunction)
KEL_PLAIN_FUNCTION(TSubtractKelFunction, TManySeriesKelFunction)
KEL_PLAIN_FUNCTION(TMultiplyKelFunction, TManySeriesKelFunction)
KEL_PLAIN_FUNCTION(TDivideKelFunction, TManySeriesKelFunction)
KEL_PLAIN_FUNCTION(THighKelFunction, TKelFunction)
KEL_PLAIN_FUNCTION(TLowKelFunction, TKelFunction)
KEL_PLAIN_FUNCTION(TAverageKelFunction, TKelFunction)
KEL_PLAIN_FUNCTION(TMedianKelFunction, TCustomSortedFunction)
KEL_PLAIN_FUNCTION(TModeKelFunction, TCustomSortedFunction)
KEL_PLAIN_FUNCTION(TCountKelFunction, TKelFunction)
#undef KEL_PLAIN_FUNCTION

const TClassInfo& TManySeriesKelFunction::StaticClassInfo() {
  // The two base classes are registered without Creatable, unlike the concrete functions.
  static const TClassInfo Info = TClassBuilder<TManySeriesKelFunction>(
                                     "TManySeriesKelFunction", &TKelFunction::StaticClassInfo())
                                     .Build();
  return Info;
}

const TClassInfo& TCustomSortedFunction::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TCustomSortedFunction>(
                                     "TCustomSortedFunction", &TKelFunction::StaticClassInfo())
                                     .Build();
  return Info;
}

const TClassInfo& TSubsetKelFunction::StaticClassInfo() {
  using K = TSubsetKelFunction;
  // StartValue and EndValue are exposed as floats through their setters, which recalculate on
  // change.
  static const TClassInfo Info =
      TClassBuilder<K>("TSubsetKelFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Float("StartValue", &K::StartValue, &K::SetStartValue)
          .Float("EndValue", &K::EndValue, &K::SetEndValue)
          .Build();
  return Info;
}

const TClassInfo& TCustomKelFunction::StaticClassInfo() {
  using K = TCustomKelFunction;
  // NumPoints is registered with a default of 100, matching FNumPoints.
  static const TClassInfo Info =
      TClassBuilder<K>("TCustomKelFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Integer("NumPoints", &K::NumPoints, &K::SetNumPoints, 100)
          .Float("StartX", &K::StartX, &K::SetStartX)
          .Build();
  return Info;
}

} // namespace plotiva
