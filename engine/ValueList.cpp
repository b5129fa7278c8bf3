/*
 * Stores one column of doubles for a series and keeps lazily cached statistics over it. Mutations
 * set FModified; MinValue, MaxValue, IsInOrder and HasNaN run Recalc, which refreshes extremes,
 * order and NaN flags, and Total/TotalABS also run RecalcTotals. Sorting swaps through the owner's
 * SwapValueIndex so every list of the series moves together; without an owner only this list
 * moves.
 */
#include "engine/ValueList.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Format.h"
#include "engine/Sort.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <limits>
#include <numeric>

namespace plotiva {

const TEnumInfo ChartListOrderInfo{QStringLiteral("TChartListOrder"),
                                   {"loNone", "loAscending", "loDescending"}};

// Read on every growth and release, so a change takes effect on the next insertion.
int KelDefaultCapacity = 1000;

const TClassInfo& TChartValueList::StaticClassInfo() {
  using L = TChartValueList;
  static const TClassInfo Info =
      TClassBuilder<L>("TChartValueList", &TPersistent::StaticClassInfo())
          .Boolean("DateTime", &L::DateTime, &L::SetDateTime, false)
          .DefaultFrom(&L::DefaultDateTime)
          .CopyRoot()
          .String("Name", &L::Name, &L::SetName)
          .NotCopied() // a copy takes the settings, never the list's identity
          .Float("Multiplier", &L::Multiplier, &L::SetMultiplier, 1.0)
          .Stored([](const L&) { return false; })
          .Enumeration("Order", &L::Order, &L::SetOrder, ChartListOrderInfo,
                       TChartListOrder::loNone)
          .DefaultFrom(&L::DefaultOrder)
          .String("ValueSource", &L::ValueSource, &L::SetValueSource)
          .Build();
  return Info;
}

TChartValueList::TChartValueList(IValueListOwner* Owner, const QString& Name)
    : FOwner(Owner), FName(Name) {
  if (FOwner) FOwner->AddValueList(*this);
}

TPersistent* TChartValueList::GetOwner() const {
  // Null when there is no owner or the owner is not a TPersistent.
  return dynamic_cast<TPersistent*>(FOwner);
}

void TChartValueList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
}

double TChartValueList::Value(int Index) const {
  CheckIndex(Index);
  return FValue[std::size_t(Index)];
}

void TChartValueList::SetValue(int Index, double Value) {
  CheckIndex(Index);
  FValue[std::size_t(Index)] = Value;
  // Changed both marks the cache stale and tells the owner which index changed.
  Changed(Index);
}

void TChartValueList::Changed(int Index) {
  FModified = true;
  if (FOwner) FOwner->ValueListChanged(*this, Index);
}

// Room for one more value: a constant step would make long appends quadratic.
void TChartValueList::Grow() {
  const std::size_t Capacity = FValue.capacity();
  if (FValue.size() < Capacity) return;
  constexpr std::size_t MaxCount = std::size_t(std::numeric_limits<int>::max());
  if (Capacity >= MaxCount) throw std::length_error("value list is full");
  // The step is half the current capacity but at least KelDefaultCapacity; e.g. with 1000,
  // capacity goes 0, 1000, 2000, 3000, 4500, 6750, capped at the int maximum so Count stays
  // representable.
  const std::size_t Step =
      std::max<std::size_t>(Capacity / 2, std::size_t(std::max(1, KelDefaultCapacity)));
  FValue.reserve(std::min(MaxCount, Capacity + Step));
}

int TChartValueList::AddOrdered() {
  return AddOrdered(FTempValue);
}

int TChartValueList::AddOrdered(double Value) {
  int Index = Count();
  // A value at or past the end in the list's direction appends without a scan; otherwise scanning
  // back stops at the first value not past it, so it lands after its equals. E.g. ascending
  // [1,3,3,5] plus 3: k walks from 3 to 2 and the index is 3.
  if (FOrder != TChartListOrder::loNone && Index > 0) {
    const bool Ascending = FOrder == TChartListOrder::loAscending;
    const double LastValue = FValue.back();
    if (!(Ascending ? Value >= LastValue : Value <= LastValue)) {
      int k = Index - 1;
      if (Ascending)
        while (k >= 0 && FValue[std::size_t(k)] > Value)
          --k;
      else
        while (k >= 0 && FValue[std::size_t(k)] < Value)
          --k;
      Index = k + 1;
    }
  }
  Grow();
  FValue.insert(FValue.begin() + Index, Value);
  // Only the cache is marked stale here; unlike SetValue, the owner is not told.
  FModified = true;
  return Index;
}

void TChartValueList::InsertAt(int Index, double Value) {
  if (Index < 0 || Index > Count())
    throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  Grow();
  FValue.insert(FValue.begin() + Index, Value);
  FModified = true;
}

void TChartValueList::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw EChartException(FormatMsg(TMsg::SeriesDeleteOutOfBounds, {Index, Count() - 1}));
  FValue.erase(FValue.begin() + Index);
  FModified = true;
}

void TChartValueList::Delete(int Start, int Quantity) {
  if (Start < 0)
    throw EChartException(FormatMsg(TMsg::SeriesDeleteOutOfBounds, {Start, Count() - 1}));
  if (Quantity < 0) throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Quantity}));
  // E.g. Count 5, Start 3, Quantity 10 removes the two values at 3 and 4.
  if (Start >= Count()) return;
  const int Removed = std::min(Quantity, Count() - Start);
  FValue.erase(FValue.begin() + Start, FValue.begin() + Start + Removed);
  FModified = true;
}

void TChartValueList::ClearValues() {
  // Swapping with a fresh vector frees the storage, where clear would keep it.
  std::vector<double>().swap(FValue);
  FModified = true;
}

void TChartValueList::EmptyValues() {
  FValue.clear();
  FModified = true;
}

void TChartValueList::ReleaseSpareStorage() {
  // Shrinks only when capacity exceeds four times the larger of Count and KelDefaultCapacity; e.g.
  // capacity 10000 with 2000 values and the default 1000 shrinks, 8000 does not.
  if (FValue.capacity() / 4 > std::max(FValue.size(), std::size_t(std::max(0, KelDefaultCapacity))))
    FValue.shrink_to_fit();
}

void TChartValueList::SetValues(std::span<const double> Values) {
  FValue.assign(Values.begin(), Values.end());
  FModified = true;
}

int TChartValueList::Locate(double Value, int FirstIndex, int LastIndex) const {
  // The bounds are clamped, so an empty or reversed range returns -1; the test is exact equality,
  // so NaN is never found.
  for (int i = std::max(0, FirstIndex), Last = std::min(LastIndex, Count() - 1); i <= Last; ++i)
    if (FValue[std::size_t(i)] == Value) return i;
  return -1;
}

namespace {

// Scans of long lists run two values to a register (SSE2, part of every x86-64).
// MINPD and MAXPD return their second operand when either is NaN, so a NaN
// never replaces an extreme, exactly as "v < Lo ? v : Lo" does.
struct TOrderScan {
  bool Monotone = true; // never going against the order
  bool NaN = false;
};

// Whether V never goes down (Step 1) or never goes up (Step -1), and whether it
// holds NaN; the order means something only without NaN.
TOrderScan ScanOrder(const std::vector<double>& V, int Step) {
  const std::size_t n = V.size();
  const double* P = V.data();
  std::size_t i = 1;
  // Element 0 is tested for NaN here because each later step tests only its current value.
  int Against = 0, NaN = n > 0 && P[0] != P[0];
#if defined(__SSE2__)
  __m128d Wrong = _mm_setzero_pd(), Odd = _mm_setzero_pd();
  for (; i + 2 <= n; i += 2) {
    // Each step compares the pairs (i-1, i) and (i, i+1); ordered comparisons with NaN are false,
    // so NaN never counts against the order, which is why it is reported apart.
    const __m128d Cur = _mm_loadu_pd(P + i), Prev = _mm_loadu_pd(P + i - 1);
    Wrong = _mm_or_pd(Wrong, Step > 0 ? _mm_cmplt_pd(Cur, Prev) : _mm_cmpgt_pd(Cur, Prev));
    Odd = _mm_or_pd(Odd, _mm_cmpunord_pd(Cur, Cur));
  }
  Against = _mm_movemask_pd(Wrong);
  NaN |= _mm_movemask_pd(Odd);
#endif
  // Finishes the element left over by the pairs, or does the whole scan without SSE2.
  for (; i < n; ++i) {
    Against |= Step > 0 ? P[i] < P[i - 1] : P[i] > P[i - 1];
    NaN |= P[i] != P[i];
  }
  return {Against == 0, NaN != 0};
}

} // namespace

TValueRange ValueRangeOf(std::span<const double> Values) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  const std::size_t n = Values.size();
  const double* P = Values.data();
  std::size_t i = 0;
  TValueRange R;
#if defined(__SSE2__)
  // Each lane starts at +inf/-inf, so a lane that receives no values leaves the folded range
  // unchanged.
  __m128d Lo0 = _mm_set1_pd(Inf), Lo1 = Lo0, Hi0 = _mm_set1_pd(-Inf), Hi1 = Hi0;
  __m128d Odd = _mm_setzero_pd();
  for (; i + 4 <= n; i += 4) {
    const __m128d A = _mm_loadu_pd(P + i), B = _mm_loadu_pd(P + i + 2);
    Lo0 = _mm_min_pd(A, Lo0);
    Lo1 = _mm_min_pd(B, Lo1);
    Hi0 = _mm_max_pd(A, Hi0);
    Hi1 = _mm_max_pd(B, Hi1);
    Odd = _mm_or_pd(Odd, _mm_or_pd(_mm_cmpunord_pd(A, A), _mm_cmpunord_pd(B, B)));
  }
  alignas(16) double Lo[4], Hi[4];
  _mm_store_pd(Lo, Lo0);
  _mm_store_pd(Lo + 2, Lo1);
  _mm_store_pd(Hi, Hi0);
  _mm_store_pd(Hi + 2, Hi1);
  // The four lanes fold into the still-empty R; the tail loop then continues over the values left
  // when n is not a multiple of four.
  for (int k = 0; k < 4; ++k)
    R.Add({Lo[k], Hi[k], false});
  R.NaN = _mm_movemask_pd(Odd) != 0;
#endif
  for (; i < n; ++i) {
    const double v = P[i];
    R.Lo = v < R.Lo ? v : R.Lo;
    R.Hi = v > R.Hi ? v : R.Hi;
    R.NaN = R.NaN || v != v;
  }
  return R;
}

void TChartValueList::Recalc() const {
  if (!FModified) return;
  // A sorted list without NaN has its extremes at its ends: one pass checks both.
  if (FOrder != TChartListOrder::loNone && !FValue.empty()) {
    const int Step = FOrder == TChartListOrder::loAscending ? 1 : -1;
    const TOrderScan Scan = ScanOrder(FValue, Step);
    // A NaN forces the full scan, since the order check cannot see past it.
    if (Scan.Monotone && !Scan.NaN) {
      FMinValue = Step > 0 ? FValue.front() : FValue.back();
      FMaxValue = Step > 0 ? FValue.back() : FValue.front();
      FHasNaN = false;
      FInOrder = true;
      // Every recalculation also invalidates the sums, which RecalcTotals redoes on their next
      // read.
      FTotalsStale = true;
      FModified = false;
      return;
    }
  }
  const TValueRange R = ValueRangeOf(FValue);
  // An empty or all-NaN list leaves Lo at +inf above Hi at -inf, and the extremes then read 0.
  const bool Numbers = R.Lo <= R.Hi;
  FMinValue = Numbers ? R.Lo : 0;
  FMaxValue = Numbers ? R.Hi : 0;
  FHasNaN = R.NaN;
  // The fast path failed here, so order is rechecked skipping NaN; a list sorted apart from its
  // NaN entries still counts as in order.
  FInOrder = FOrder == TChartListOrder::loNone || NumbersInOrder();
  FTotalsStale = true;
  FModified = false;
}

// The order of the values that are numbers, NaN entries passed over.
bool TChartValueList::NumbersInOrder() const {
  const bool Ascending = FOrder == TChartListOrder::loAscending;
  bool Any = false;
  double Previous = 0;
  for (const double V : FValue) {
    if (std::isnan(V)) continue;
    // E.g. ascending [1, NaN, 0] fails, since 0 is compared with 1.
    if (Any && (Ascending ? V < Previous : V > Previous)) return false;
    Previous = V;
    Any = true;
  }
  return true;
}

// Sums are kept apart: they run one value after another and few callers need them.
void TChartValueList::RecalcTotals() const {
  // Recalc runs first, so a mutation since the last read marks the totals stale before they are
  // tested.
  Recalc();
  if (!FTotalsStale) return;
  bool Any = false;
  FTotal = FTotalABS = 0;
  for (const double V : FValue) {
    if (std::isnan(V)) continue;
    // The first number replaces the zero start; a list without numbers totals 0.
    FTotal = Any ? FTotal + V : V;
    FTotalABS = Any ? FTotalABS + std::fabs(V) : std::fabs(V);
    Any = true;
  }
  FTotalsStale = false;
}

double TChartValueList::MaxValue() const {
  Recalc();
  return FMaxValue;
}

double TChartValueList::MinValue() const {
  Recalc();
  return FMinValue;
}

double TChartValueList::Total() const {
  RecalcTotals();
  return FTotal;
}

double TChartValueList::TotalABS() const {
  RecalcTotals();
  return FTotalABS;
}

void TChartValueList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  SwapValues(Index1, Index2);
  // Only this list is swapped, not the owner's other lists as SwapPoints would do.
  Changed(Index1);
}

void TChartValueList::SwapValues(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FValue[std::size_t(Index1)], FValue[std::size_t(Index2)]);
  FModified = true;
}

void TChartValueList::FillSequence() {
  std::iota(FValue.begin(), FValue.end(), 0.0);
  FModified = true;
  // An empty list is still marked stale but sends no notification.
  if (!FValue.empty()) Changed(0);
}

void TChartValueList::Scroll() {
  if (FValue.size() > 1) std::rotate(FValue.begin(), FValue.begin() + 1, FValue.end());
  FModified = true;
}

int TChartValueList::Compare(int A, int B) const {
  const double VA = FValue[std::size_t(A)], VB = FValue[std::size_t(B)];
  // A NaN compares equal to everything; descending order negates the ascending result.
  const int Result = VA < VB ? -1 : (VA > VB ? 1 : 0);
  return FOrder == TChartListOrder::loDescending ? -Result : Result;
}

void TChartValueList::SwapPoints(int A, int B) {
  if (FOwner)
    FOwner->SwapValueIndex(A, B);
  else
    SwapValues(A, B);
}

bool TChartValueList::IsInOrder() const {
  if (FOrder == TChartListOrder::loNone) return true;
  Recalc();
  return FInOrder;
}

bool TChartValueList::HasNaN() const {
  Recalc();
  return FHasNaN;
}

void TChartValueList::TakeValues(std::vector<double>&& Values, bool ThenSort) {
  if (Values.size() > std::size_t(std::numeric_limits<int>::max()))
    throw std::length_error("a value list holds at most 2^31-1 values");
  FValue = std::move(Values);
  FModified = true;
  if (ThenSort) Sort();
}

void TChartValueList::Sort() {
  // An ordered list returns untouched; all-distinct numbers take the O(n log n) path, and only
  // equal values or NaN fall to the quicksort, whose partitioning decides where equals land. Empty
  // and loNone lists return at IsInOrder.
  if (IsInOrder() || SortDistinct()) return;
  KelQuickSort(
      0, Count() - 1, [this](int A, int B) { return Compare(A, B); },
      [this](int A, int B) { SwapPoints(A, B); });
}

// Values that are all numbers and all different have exactly one sorted
// arrangement, whichever way the quicksort would reach it; this reaches it in
// O(n log n) whatever the input looks like. Returns false (touching nothing)
// when equal values or NaN make the quicksort's own path matter.
bool TChartValueList::SortDistinct() {
  const int N = Count();
  if (std::any_of(FValue.begin(), FValue.end(), [](double V) { return std::isnan(V); }))
    return false;
  std::vector<int> Source(static_cast<std::size_t>(N));
  std::iota(Source.begin(), Source.end(), 0);
  const auto& V = FValue;
  if (FOrder == TChartListOrder::loAscending)
    std::sort(Source.begin(), Source.end(),
              [&V](int A, int B) { return V[std::size_t(A)] < V[std::size_t(B)]; });
  else
    std::sort(Source.begin(), Source.end(),
              [&V](int A, int B) { return V[std::size_t(A)] > V[std::size_t(B)]; });
  // Adjacent sorted entries expose any duplicate, and finding one returns before a single point
  // has moved.
  for (std::size_t k = 1; k < Source.size(); ++k)
    if (V[std::size_t(Source[k])] == V[std::size_t(Source[k - 1])]) return false;
  // Position k receives the point now at Source[k]; each cycle is walked once.
  std::vector<bool> Placed(static_cast<std::size_t>(N));
  for (int Start = 0; Start < N; ++Start) {
    int k = Start;
    // E.g. ascending [c, a, b] gives Source [1, 2, 0]: from Start 0 the walk swaps 0 and 1, then 1
    // and 2, reaching position 2 whose Source is 0 and stopping with [a, b, c]; later starts find
    // their positions placed.
    while (!Placed[std::size_t(k)] && Source[std::size_t(k)] != Start) {
      SwapPoints(k, Source[std::size_t(k)]);
      Placed[std::size_t(k)] = true;
      k = Source[std::size_t(k)];
    }
    Placed[std::size_t(k)] = true;
  }
  return true;
}

QString TChartValueList::ValueToString(int Index) const {
  return KelFloatToStr(Value(Index));
}

void TChartValueList::SetDateTime(bool Value) {
  if (Value == FDateTime) return;
  FDateTime = Value;
  if (FOwner) FOwner->ValueListRepaint(*this);
}

void TChartValueList::SetValueSource(const QString& Value) {
  if (Value == FValueSource) return;
  FValueSource = Value;
  if (FOwner) FOwner->ValueListSourceChanged(*this);
}

void TChartValueList::SetMultiplier(double Value) {
  // The value is never stored: 1.0 or a list without an owner is ignored silently, anything else
  // only warns.
  if (Value == 1.0 || !FOwner) return;
  FOwner->ValueListWarning(*this, MsgText(TMsg::MultiplierObsolete) + QChar(13) +
                                      MsgText(TMsg::MultiplierRecompile));
}

} // namespace plotiva
