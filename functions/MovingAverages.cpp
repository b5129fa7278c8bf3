/*
 * Computes moving functions that average or compare a window of a source's values, and registers
 * their class tables. Each Calculate gets the first and last source index of one window and
 * returns one value. TMovingAverageFunction keeps running sums in FWindow during its own
 * EmitPoints and shifts them one point at a time; otherwise it loops over the window directly. The
 * smoothed average starts its recursion from a simple average computed on a private series, then
 * builds on the parent's last result. TExpMovAveFunction does not use windows and fills the parent
 * itself in AddPoints.
 */
#include "functions/MovingAverages.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Series.h"
#include "engine/ValueList.h"

#include <cmath>

namespace plotiva {

namespace {

// The source values a function reads and their count.
struct TSourceValues {
  std::span<const double> V;
  int Count = 0;
};

// Count is the smaller of the series' point count and the list's length, so indexes checked
// against Count stay inside the span.
TSourceValues SourceValues(const TChartValueList& List, const TChartSeries& Source) {
  const std::span<const double> V = List.Values();
  return {V, std::min(Source.Count(), int(V.size()))};
}

// FirstIndex -1 stands for the whole source.
void WholeWhenAsked(int& FirstIndex, int& LastIndex, int Count) {
  if (FirstIndex == -1) {
    FirstIndex = 0;
    LastIndex = Count - 1;
  }
}

} // namespace

// ---- TMovingAverageFunction ------------------------------------------------------------------

double TMovingAverageFunction::Direct(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  const std::span<const double> X = Source.NotMandatoryValueList().Values();
  WholeWhenAsked(FirstIndex, LastIndex, S.Count);
  // An explicit range is clamped to valid indexes; a range wholly outside takes no points and
  // gives 0.
  FirstIndex = std::max(FirstIndex, 0);
  LastIndex = std::min(LastIndex, S.Count - 1);
  double Sum = 0, Weights = 0;
  int n = 0;
  // n is the 1-based place among the points taken, so with index weights the oldest counted point
  // weighs 1: values 2, 4, 6 give (2+8+18)/6 ≈ 4.67.
  for (int k = FirstIndex; k <= LastIndex; ++k) {
    if (!IncludeNulls() && Source.IsNull(k)) continue;
    const double V = S.V[std::size_t(k)];
    ++n;
    // With Weighted each point weighs its X value, and an X total of zero gives 0 instead of a
    // division.
    if (FWeighted) {
      Sum += V * X[std::size_t(k)];
      Weights += X[std::size_t(k)];
    } else if (FWeightedIndex) {
      Sum += V * n;
      Weights += n;
    } else {
      Sum += V;
    }
  }
  if (FWeighted || FWeightedIndex) return Weights == 0 ? 0 : Sum / Weights;
  return n == 0 ? 0 : Sum / n;
}

// Removing the first taken point lowers the index weight of every other by one;
// a point with a non-finite value keeps its place in the weights but stays out of
// the sums (such windows are computed point by point).
void TMovingAverageFunction::Slide(TChartSeries& Source, int k, int Sign) {
  // Skipped nulls leave Taken unchanged, matching Direct, where they do not advance n either.
  if (!IncludeNulls() && Source.IsNull(k)) return;
  TWindow& W = FWindow;
  const double V = ValueList(Source).Values()[std::size_t(k)];
  const double X = Source.NotMandatoryValueList().Values()[std::size_t(k)];
  const bool Finite = std::isfinite(V) && (!FWeighted || std::isfinite(X * V));
  // IndexWeighted drops by the whole Sum, which still holds the leaving point at weight 1: for a,
  // b, c weighted 1, 2, 3 it goes from a+2b+3c to b+2c, and only then does Sum lose a.
  if (Sign < 0) {
    W.IndexWeighted -= W.Sum;
    --W.Taken;
  } else {
    ++W.Taken;
  }
  if (!Finite) {
    W.NonFinite += Sign;
    return;
  }
  // The new point gets the top weight, Taken, counted after the increment.
  if (Sign > 0) W.IndexWeighted += W.Taken * V;
  W.Sum += Sign * V;
  W.XSum += Sign * X;
  W.XWeighted += Sign * V * X;
}

double TMovingAverageFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  TWindow& W = FWindow;
  // Sliding needs the window to move by exactly one point at both ends. With a span of 4 (five
  // points), four slides are allowed before the sums are rebuilt from the window's own points, so
  // no running total is carried on without limit.
  const bool Slides = FSliding && W.Valid && FirstIndex == W.First + 1 && LastIndex == W.Last + 1 &&
                      W.Moves < LastIndex - FirstIndex;
  if (!Slides) {
    // Outside EmitPoints FSliding is false, so every call takes the direct loop.
    if (!FSliding) return Direct(Source, FirstIndex, LastIndex);
    W = TWindow();
    for (int k = FirstIndex; k <= LastIndex; ++k)
      Slide(Source, k, +1);
  } else {
    // The oldest point leaves first: that lowers Taken and the other weights, so the new point is
    // then added with weight equal to the window size. Adding it first would subtract a Sum that
    // already holds it.
    Slide(Source, W.First, -1);
    Slide(Source, LastIndex, +1);
    ++W.Moves;
  }
  W.Valid = true;
  W.First = FirstIndex;
  W.Last = LastIndex;
  // While a non-finite point sits in the window the sums leave it out, so the result comes from
  // the direct loop.
  if (W.NonFinite > 0) return Direct(Source, FirstIndex, LastIndex);
  if (FWeighted) return W.XSum == 0 ? 0 : W.XWeighted / W.XSum;
  if (FWeightedIndex) {
    // Weights are 1+2+...+Taken: three points give 6.
    const double Weights = double(W.Taken) * (W.Taken + 1) / 2;
    return Weights == 0 ? 0 : W.IndexWeighted / Weights;
  }
  return W.Taken == 0 ? 0 : W.Sum / W.Taken;
}

void TMovingAverageFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // A fresh window for each emission stops sums from an earlier source or range carrying over.
  // FSliding is on only during this call, and the catch turns it off before rethrowing.
  FWindow = TWindow();
  FSliding = true;
  try {
    TKelMovingFunction::EmitPoints(Source, Positions);
  } catch (...) {
    FSliding = false;
    throw;
  }
  FSliding = false;
}

// ---- TExpAverageFunction ----------------------------------------------------------------------

void TExpAverageFunction::SetWeight(double Value) {
  // The negated test rejects NaN as well as values outside 0 to 1.
  if (!(Value >= 0 && Value <= 1)) throw EChartException(MsgText(TMsg::ExpAverageWeightRange));
  SetAndRecalculate(FWeight, Value);
}

double TExpAverageFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  WholeWhenAsked(FirstIndex, LastIndex, S.Count);
  if (LastIndex < 0 || LastIndex >= S.Count) return 0;
  const double Current = S.V[std::size_t(LastIndex)];
  if (LastIndex == 0) return Current;
  // Blends the previous source value, not the previous result: Weight 0.2, previous 10 and current
  // 20 give 0.8*10 + 0.2*20 = 12.
  return (1 - FWeight) * S.V[std::size_t(LastIndex - 1)] + FWeight * Current;
}

// ---- TSmoothedMovAvgFunction ------------------------------------------------------------------

void TSmoothedMovAvgFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // The first simple average over Period points becomes the value for the first window; it is 0
  // when the source is too short for any.
  TPrivateSeries Average(FunctionWithPeriod<TMovingAverageFunction>(Period()));
  Average.ComputeFrom(Source);
  FFirstAverage = Average->Count() > 0 ? Average.Y()[0] : 0;
  TKelMovingFunction::EmitPoints(Source, Positions);
}

double TSmoothedMovAvgFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  if (FirstIndex <= 0) return FFirstAverage;
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  const int P = KelRound(Period());
  // Newest is the source point Period - 1 after FirstIndex, the one that enters the smoothing.
  const int Newest = FirstIndex + P - 1;
  const TChartValueList& Results = ParentSeries()->MandatoryValueList();
  if (Results.Count() == 0 || Newest < 0 || Newest >= S.Count) return FFirstAverage;
  // Previous is the parent's last point, so each earlier result must already be in the parent
  // before the next call. Period 3, previous 10 and new 16 give (30 - 10 + 16)/3 = 12.
  const double Previous = Results.Last();
  return (Previous * Period() - Previous + S.V[std::size_t(Newest)]) / Period();
}

// ---- TExpMovAveFunction -----------------------------------------------------------------------

TExpMovAveFunction::TExpMovAveFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(10);
  CanUsePeriod = false;
  SingleSource = true;
}

void TExpMovAveFunction::AddPoints(TChartSeries* Source) {
  // Nothing happens while updating or without a source or parent; otherwise the parent is refilled
  // from scratch.
  if (Updating() || !Source || !ParentSeries()) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  const TSourceValues S = SourceValues(ValueList(*Source), *Source);
  // E.Index gives each result's source position, and the parent point takes that point's X.
  const TExpAverage E =
      ExponentialAverage(S.V.first(std::size_t(S.Count)), Source->Colors(), Period(), FIgnoreNulls);
  const std::span<const double> X = Source->NotMandatoryValueList().Values();
  Parent.ReservePoints(int(E.Value.size()));
  for (std::size_t k = 0; k < E.Value.size(); ++k)
    Parent.AddXY(X[std::size_t(E.Index[k])], E.Value[k]);
}

// ---- momentum, performance, change, slope
// ---------------------------------------------------------

TMomentumFunction::TMomentumFunction(TComponent* AOwner) : TKelMovingFunction(AOwner) {
  SetPeriod(2);
}

double TMomentumFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  WholeWhenAsked(FirstIndex, LastIndex, S.Count);
  // Last minus first of the window: 100 then 104 gives 4. An invalid or reversed range gives 0.
  if (FirstIndex < 0 || LastIndex >= S.Count || FirstIndex > LastIndex) return 0;
  return S.V[std::size_t(LastIndex)] - S.V[std::size_t(FirstIndex)];
}

TMomentumDivFunction::TMomentumDivFunction(TComponent* AOwner) : TKelMovingFunction(AOwner) {
  SetPeriod(2);
}

double TMomentumDivFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  WholeWhenAsked(FirstIndex, LastIndex, S.Count);
  if (FirstIndex < 0 || LastIndex >= S.Count || FirstIndex > LastIndex) return 0;
  const double First = S.V[std::size_t(FirstIndex)];
  // 110 against 100 gives 110, a ratio in percent rather than a change.
  return First == 0 ? 0 : S.V[std::size_t(LastIndex)] * 100 / First;
}

double TPerformanceFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  // Always measured from the source's first point. FirstIndex matters only as -1, which selects
  // the last point: first 50 and last 60 give 20.
  if (FirstIndex == -1) LastIndex = S.Count - 1;
  if (LastIndex < 0 || LastIndex >= S.Count) return 0;
  const double First = S.V[0];
  return First == 0 ? 0 : (S.V[std::size_t(LastIndex)] - First) * 100 / First;
}

double TPercentChangeFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  // Relative to the point just before the window, so a window starting at 0 has no such point and
  // gives 0.
  if (FirstIndex <= 0 || LastIndex >= S.Count) return 0;
  const double Before = S.V[std::size_t(FirstIndex - 1)];
  return Before == 0 ? 0 : (S.V[std::size_t(LastIndex)] - Before) * 100 / Before;
}

double TSlopeFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TSourceValues S = SourceValues(ValueList(Source), Source);
  const std::span<const double> X = Source.NotMandatoryValueList().Values();
  // Rise over run from the point before the window to its last point; equal X values give 0.
  if (FirstIndex <= 0 || LastIndex >= S.Count || std::size_t(LastIndex) >= X.size()) return 0;
  const double Run = X[std::size_t(LastIndex)] - X[std::size_t(FirstIndex - 1)];
  return Run == 0 ? 0 : (S.V[std::size_t(LastIndex)] - S.V[std::size_t(FirstIndex - 1)]) / Run;
}

// ---- class tables ------------------------------------------------------------------------------

const TClassInfo& TMovingAverageFunction::StaticClassInfo() {
  using K = TMovingAverageFunction;
  // Built once, on the first call. Both booleans are stored properties that default to false and
  // are bound to their getter and setter.
  static const TClassInfo Info =
      TClassBuilder<K>("TMovingAverageFunction", &TKelMovingFunction::StaticClassInfo())
          .Creatable()
          .Boolean("Weighted", &K::Weighted, &K::SetWeighted, false)
          .Boolean("WeightedIndex", &K::WeightedIndex, &K::SetWeightedIndex, false)
          .Build();
  return Info;
}

const TClassInfo& TExpAverageFunction::StaticClassInfo() {
  using K = TExpAverageFunction;
  static const TClassInfo Info =
      TClassBuilder<K>("TExpAverageFunction", &TKelMovingFunction::StaticClassInfo())
          .Creatable()
          .Float("Weight", &K::Weight, &K::SetWeight, 0.2)
          .Build();
  return Info;
}

const TClassInfo& TExpMovAveFunction::StaticClassInfo() {
  using K = TExpMovAveFunction;
  static const TClassInfo Info =
      TClassBuilder<K>("TExpMovAveFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Boolean("IgnoreNulls", &K::IgnoreNulls, &K::SetIgnoreNulls, true)
          .Build();
  return Info;
}

// For creatable classes that add no properties of their own to the moving-function table.
#define KEL_MOVING_FUNCTION(Class)                                                                 \
  const TClassInfo& Class::StaticClassInfo() {                                                     \
    static const TClassInfo Info =                                                                 \
        TClassBuilder<Class>(#Class, &TKelMovingFunction::StaticClassInfo()).Creatable().Build();  \
    return Info;                                                                                   \
  }

KEL_MOVING_FUNCTION(TSmoothedMovAvgFunction)
KEL_MOVING_FUNCTION(TMomentumFunction)
KEL_MOVING_FUNCTION(TMomentumDivFunction)
KEL_MOVING_FUNCTION(TPerformanceFunction)
KEL_MOVING_FUNCTION(TPercentChangeFunction)
KEL_MOVING_FUNCTION(TSlopeFunction)

} // namespace plotiva
