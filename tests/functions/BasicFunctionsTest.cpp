// The function framework and the basic functions. Expected values come from
// expected_values.py (numpy, scipy) or are worked out by hand in the comments.
#include "functions/BasicFunctions.h"
#include "FunctionTestSupport.h"
#include "canvas/RecordingCanvas.h"
#include "core/Exceptions.h"
#include "engine/HeadlessHost.h"
#include "functions/CurveFitting.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace plotiva;
using namespace plotiva::test;

namespace expected {
#include "ExpectedValues.inc"
}

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Sequence(int Count) {
  std::vector<double> Result;
  for (int i = 0; i < Count; ++i)
    Result.push_back(i);
  return Result;
}

// Averages over a sliding window, for the moving base class.
class TMovingAverage : public TKelMovingFunction {
public:
  using TKelMovingFunction::TKelMovingFunction;
  double ComputeFromValues(const TChartValues& V) override {
    double Sum = 0;
    for (const double X : V)
      Sum += X;
    return V.empty() ? 0 : Sum / double(V.size());
  }
};

// Counts its calculations.
class TCountingFunction : public TAddKelFunction {
public:
  using TAddKelFunction::TAddKelFunction;
  void AddPoints(TChartSeries* Source) override {
    ++Runs;
    TAddKelFunction::AddPoints(Source);
  }
  int Runs = 0;
};

} // namespace

TEST(FunctionPeriods, EveryReductionByPeriodStyleAndAlignment) {
  for (const auto& Case : expected::PeriodCases) {
    TFunctionChart F;
    TChartSeries& Source = F.Source(expected::PeriodX, expected::PeriodY);
    TChartSeries* Result = nullptr;
    TKelFunction& Function = F.FunctionSeries(Case.Function, &Result);
    Function.BeginUpdate();
    Function.SetPeriod(Case.Period);
    Function.SetPeriodStyle(Case.Style);
    Function.SetPeriodAlign(Case.Align);
    Function.EndUpdate();
    Result->SetDataSource(&Source);
    const std::string Name =
        std::string(Case.Function) + " style " + std::to_string(int(Case.Style)) + " period " +
        std::to_string(Case.Period) + " align " + std::to_string(int(Case.Align));
    EXPECT_TRUE(AllClose(Case.X, Values(Result->XValues()), 1e-14)) << Name;
    EXPECT_TRUE(AllClose(Case.Y, Values(Result->YValues()), 1e-13)) << Name;
  }
}

TEST(FunctionPeriods, RangesFollowCalendarMonthsOnADateAxis) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(expected::DateX, expected::DateY);
  Source.XValues().SetDateTime(true);
  TChartSeries* Result = nullptr;
  TKelFunction& Add = F.FunctionSeries("TAddKelFunction", &Result);
  Add.SetPeriodStyle(TFunctionPeriodStyle::psRange);
  Add.SetPeriodAlign(TFunctionPeriodAlign::paFirst);
  Add.SetPeriod(30);
  Result->SetDataSource(&Source);
  EXPECT_EQ(Values(Result->XValues()), expected::DateSumX);
  EXPECT_EQ(Values(Result->YValues()), expected::DateSumY);
  EXPECT_TRUE(Result->XValues().DateTime()) << "the result takes the source's date-time flag";
}

TEST(FunctionPeriods, PeriodsThatCannotAdvanceStopAndWarn) {
  struct TCase {
    const char* Name;
    std::vector<double> X;
    double Period;
    TFunctionPeriodStyle Style;
    int Points;   // result points
    int Warnings; // OnWarning calls
  } Cases[] = {
      // A period rounding to 0 points still takes one point at a time.
      {"0.3 points", {1, 2, 3}, 0.3, TFunctionPeriodStyle::psNumPoints, 3, 0},
      {"NaN position", {1, NaN, 3}, 1, TFunctionPeriodStyle::psRange, 1, 1},
      {"NaN first position", {NaN, 2, 3}, 1, TFunctionPeriodStyle::psRange, 0, 1},
      {"period below the spacing of doubles", {1e20, 2e20}, 1, TFunctionPeriodStyle::psRange, 0, 1},
      // 1e12 empty periods would never end: cut after MaxEmptyPeriods.
      {"huge gap", {0, 1e12}, 1, TFunctionPeriodStyle::psRange, int(MaxEmptyPeriods) + 1, 1},
  };
  for (const TCase& C : Cases) {
    TFunctionChart F;
    TChartSeries& Source = F.Source(C.X, std::vector<double>(C.X.size(), 1.0), false);
    TChartSeries* Result = nullptr;
    TKelFunction& Add = F.FunctionSeries("TAddKelFunction", &Result);
    Add.SetPeriodStyle(C.Style);
    Add.SetPeriod(C.Period);
    Result->SetDataSource(&Source);
    EXPECT_EQ(Result->Count(), C.Points) << C.Name;
    EXPECT_EQ(F.Warnings.size(), C.Warnings) << C.Name;
  }
}

TEST(FunctionPeriods, NegativePeriodRaisesAndKeepsTheOldValue) {
  TFunctionChart F;
  TKelFunction& Add = F.FunctionSeries("TAddKelFunction");
  Add.SetPeriod(2);
  try {
    Add.SetPeriod(-1);
    FAIL() << "no error";
  } catch (const EChartException& E) {
    EXPECT_EQ(E.Message(), "Function Period should be >= 0");
  }
  EXPECT_EQ(Add.Period(), 2);
}

TEST(FunctionPeriods, SlidingWindows) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(expected::PeriodX, expected::PeriodY);
  auto* Moving = new TMovingAverage;
  TChartSeries& Result = F.NewSeries();
  Result.SetFunction(std::unique_ptr<TKelFunction>(Moving));
  EXPECT_EQ(Moving->Period(), 1);
  EXPECT_EQ(Moving->PeriodAlign(), TFunctionPeriodAlign::paLast);
  Moving->SetPeriod(4);
  Result.SetDataSource(&Source);
  EXPECT_TRUE(AllClose(expected::SlidingAverage, Values(Result.YValues()), 1e-14));
  // Windows end at every point from the 4th: positions of the last point.
  EXPECT_EQ(Values(Result.XValues()),
            std::vector<double>(expected::PeriodX.begin() + 3, expected::PeriodX.end()));
  Moving->SetPeriodAlign(TFunctionPeriodAlign::paCenter);
  EXPECT_EQ(Result.XValues().Value(0), (1 + 5) / 2.0);
  Moving->SetPeriod(12);
  EXPECT_EQ(Result.Count(), 0) << "11 points are fewer than the window";
}

TEST(FunctionMany, ByPositionUsesTheValuesPresent) {
  for (const auto& Case : expected::ManyCases) {
    TFunctionChart F;
    TChartSeries& A = F.Source(Sequence(3), expected::ManyA);
    TChartSeries& B = F.Source(Sequence(5), expected::ManyB);
    TChartSeries* Result = nullptr;
    F.FunctionSeries(Case.Function, &Result);
    Result->AddDataSource(&A);
    Result->AddDataSource(&B);
    EXPECT_EQ(Values(Result->XValues()), Sequence(5)) << Case.Function;
    EXPECT_TRUE(AllClose(Case.Y, Values(Result->YValues()), 1e-15)) << Case.Function;
  }
}

TEST(FunctionMany, NullsLeftOutUnlessIncluded) {
  TFunctionChart F;
  TChartSeries& A = F.Source({0, 1, 2}, {1, 2, 3});
  TChartSeries& B = F.Source({0, 1, 2}, {10, 20, 30});
  A.SetNull(1);
  A.SetNull(2);
  B.SetNull(2);
  TChartSeries* Result = nullptr;
  TKelFunction& Add = F.FunctionSeries("TAddKelFunction", &Result);
  Result->AddDataSource(&A);
  Result->AddDataSource(&B);
  EXPECT_EQ(Values(Result->YValues()), (std::vector<double>{11, 22, 33})) << "stored values count";
  Add.SetIncludeNulls(false);
  EXPECT_EQ(Values(Result->YValues()), (std::vector<double>{11, 20, 0}));
}

// Sources with positions out of order, shared and missing; labels from the pass
// that first meets a position.
TEST(FunctionMany, ByValueMatchesPositions) {
  TFunctionChart F;
  TChartSeries& A = F.NewSeries();
  A.XValues().SetOrder(TChartListOrder::loNone);
  A.AddXY(3, 1, "a3");
  A.AddXY(1, 2, "a1");
  A.AddXY(-0.0, 4);
  TChartSeries& B = F.NewSeries();
  B.XValues().SetOrder(TChartListOrder::loNone);
  B.AddXY(1, 10);
  B.AddXY(0, 20, "b0");
  B.AddXY(5, 40, "b5");
  B.AddXY(1, 80); // a second point at 1: the first one counts
  TChartSeries* Result = nullptr;
  TKelFunction& Add = F.FunctionSeries("TAddKelFunction", &Result);
  Add.SetCalcByValue(true);
  Result->AddDataSource(&A);
  Result->AddDataSource(&B);
  // Positions 0 (-0 in A), 1, 3, 5; 3 and 5 are in one source only: null points.
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{0, 1, 3, 5}));
  EXPECT_EQ(Values(Result->YValues()), (std::vector<double>{24, 12, 1, 40}));
  EXPECT_FALSE(Result->IsNull(0));
  EXPECT_FALSE(Result->IsNull(1));
  EXPECT_TRUE(Result->IsNull(2));
  EXPECT_TRUE(Result->IsNull(3));
  // 0 is first met in pass 1 (B's "b0"); 1 in pass 0, where only B, unlabelled, has it.
  EXPECT_EQ(Result->Labels().Label(0), "b0");
  EXPECT_EQ(Result->Labels().Label(1), "");
  EXPECT_EQ(Result->Labels().Label(2), "a3");
  EXPECT_EQ(Result->Labels().Label(3), "b5");
  Add.SetIncludeNulls(false);
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{0, 1}));

  // The same points with A's positions strictly ascending (read in place) and B's
  // as before (sorted, the repeated 1 left out): the same sums.
  TFunctionChart G;
  TChartSeries& Ascending = G.Source({0, 1, 3}, {4, 2, 1});
  TChartSeries& Unordered = G.Source({1, 0, 5, 1}, {10, 20, 40, 80}, false);
  TChartSeries* Sums = nullptr;
  G.FunctionSeries("TAddKelFunction", &Sums).SetCalcByValue(true);
  Sums->AddDataSource(&Ascending);
  Sums->AddDataSource(&Unordered);
  EXPECT_EQ(Values(Sums->XValues()), (std::vector<double>{0, 1, 3, 5}));
  EXPECT_EQ(Values(Sums->YValues()), (std::vector<double>{24, 12, 1, 40}));
  EXPECT_TRUE(Sums->IsNull(2));
}

namespace {

// The median and the mode a function series computes from a source of values Y.
struct TMedianAndMode {
  double Median, Mode;
};

// Of the points of Y, those at Nulls null and left out.
TMedianAndMode MedianAndMode(const std::vector<double>& Y, const std::vector<int>& Nulls = {}) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(Sequence(int(Y.size())), Y);
  for (const int i : Nulls) Source.SetNull(i);
  TChartSeries *Median = nullptr, *Mode = nullptr;
  F.FunctionSeries("TMedianKelFunction", &Median).SetIncludeNulls(false);
  F.FunctionSeries("TModeKelFunction", &Mode).SetIncludeNulls(false);
  Median->SetDataSource(&Source);
  Mode->SetDataSource(&Source);
  EXPECT_EQ(Median->Count(), 1);
  EXPECT_EQ(Mode->Count(), 1);
  return {Median->YValues().Value(0), Mode->YValues().Value(0)};
}

// Equal, and of the same sign where both are zeros.
::testing::AssertionResult Same(double Expected, double Actual) {
  if (Expected == Actual && std::signbit(Expected) == std::signbit(Actual))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Expected << ", got " << Actual;
}

} // namespace

TEST(FunctionSorted, MedianAndModeMatchNumpyAndScipy) {
  for (const auto& Case : expected::SortedCases) {
    const TMedianAndMode R = MedianAndMode(Case.Values);
    EXPECT_EQ(R.Median, Case.Median) << ::testing::PrintToString(Case.Values);
    EXPECT_EQ(R.Mode, Case.Mode) << ::testing::PrintToString(Case.Values);
  }
}

namespace {

// The values of expected_values.py's sorted_values.
std::vector<double> LongSortedValues(int Shape, int Count) {
  std::vector<double> V;
  std::uint64_t State = 777 + Shape;
  for (int i = 0; i < Count; ++i) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t U = State >> 11;
    double X = 0;
    if (Shape == 0) {
      X = double(std::int64_t(U % 1009) - 500);
      if (i % 7 == 3)
        X = NaN;
      else if (X == 0 && i % 2)
        X = -0.0;
    } else if (Shape == 1) {
      X = (double(U) / 9007199254740992.0 - 0.5) * std::pow(10.0, i % 9 - 4);
    } else if (Shape == 2) {
      X = 1 + double(U) / 9007199254740992.0 / 1024;
    } else if (Shape == 3) {
      X = std::array{1.0, -1.0, 0.0, -0.0, 0.0, -0.0, 2.0}[U % 7];
    } else if (Shape == 4) {
      X = i % 4 ? NaN : (double(U) / 9007199254740992.0 - 0.5) * 100;
    } else {
      X = double(std::int64_t(i) * 7919 % 1001 - 500);
      if (X == 0 && i % 2) X = -0.0;
    }
    V.push_back(X);
  }
  return V;
}

} // namespace

// Long ranges go through selection inside a bracket drawn from a sample, or by
// leading bits when the bracket cannot serve (mostly NaN, the middle one value
// many times over), and through counting (both threads from a million values
// on); the results, signs of zeros included, are those of sorting by insertion.
TEST(FunctionSorted, LongRangesMatchSortingByInsertion) {
  for (const auto& Case : expected::LongSortedCases) {
    // Shape 6: the values of shape 1, every fifth point null.
    std::vector<int> Nulls;
    if (Case.Shape == 6)
      for (int i = 0; i < Case.Count; i += 5) Nulls.push_back(i);
    const TMedianAndMode R =
        MedianAndMode(LongSortedValues(Case.Shape == 6 ? 1 : Case.Shape, Case.Count), Nulls);
    const std::string Name =
        "shape " + std::to_string(Case.Shape) + ", " + std::to_string(Case.Count) + " values";
    EXPECT_TRUE(Same(Case.Median, R.Median)) << Name;
    EXPECT_TRUE(Same(Case.Mode, R.Mode)) << Name;
  }
}

// Of equal zeros the one earlier in the source comes first, as sorted insertion
// (after equal values) puts them.
TEST(FunctionSorted, ZerosKeepTheirSourceOrder) {
  struct TCase {
    std::vector<double> Y;
    double Median, Mode;
  } Cases[] = {
      {{-0.0, 0.0, 1}, 0.0, -0.0},
      {{0.0, -0.0, 1}, -0.0, 0.0},
      {{-0.0, -1, 0.0, 5}, 0.0, -0.0},
      {{0.0, NaN, -0.0, -0.0}, -0.0, 0.0},
      {{-0.0, -1, -0.0, 5, 0.0}, -0.0, -0.0},
      {{-0.0, 0.0, -0.0, 0.0}, 0.0, -0.0},
  };
  for (const TCase& C : Cases) {
    const TMedianAndMode R = MedianAndMode(C.Y);
    EXPECT_TRUE(Same(C.Median, R.Median)) << ::testing::PrintToString(C.Y);
    EXPECT_TRUE(Same(C.Mode, R.Mode)) << ::testing::PrintToString(C.Y);
  }
}

TEST(FunctionSorted, PutValueKeepsTheWorkingArraySorted) {
  TMedianKelFunction Median;
  TChartValues V;
  for (const double X : {5.0, -1.0, 3.0, 3.0, 9.0, -4.0}) {
    V.push_back(0);
    Median.PutValue(V, int(V.size()) - 1, X);
  }
  EXPECT_EQ(V, (TChartValues{-4, -1, 3, 3, 5, 9}));
  EXPECT_EQ(Median.ComputeFromValues({1, 2, 3}), 2);
  EXPECT_EQ(Median.ComputeFromValues({1, 2, 3, 4}), 2.5);
}

TEST(FunctionSums, LongSumsStayWithinTheRoundingBound) {
  std::vector<double> V;
  std::uint64_t State = 12345;
  for (int i = 0; i < expected::LongSumCount; ++i) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    V.push_back((double(State >> 11) / 9007199254740992.0 - 0.5) * std::pow(10.0, i % 9 - 4));
  }
  TFunctionChart F;
  TChartSeries& Source = F.Source(Sequence(int(V.size())), V);
  TChartSeries *Sum = nullptr, *Average = nullptr;
  F.FunctionSeries("TAddKelFunction", &Sum);
  F.FunctionSeries("TAverageKelFunction", &Average);
  Sum->SetDataSource(&Source);
  Average->SetDataSource(&Source);
  const double Bound = V.size() * std::numeric_limits<double>::epsilon() * expected::LongSumAbs;
  EXPECT_NEAR(Sum->YValues().Value(0), expected::LongSumExact, Bound);
  EXPECT_NEAR(Average->YValues().Value(0) * double(V.size()), expected::LongSumExact, Bound);
}

TEST(FunctionBasics, SmallCasesWorkedOutByHand) {
  struct TCase {
    const char* Function;
    std::vector<double> Y;
    std::vector<double> Expected;
  } Cases[] = {
      {"TCumulative", {1, 2, 3}, {1, 3, 6}},    {"TDivideKelFunction", {4, 0}, {Inf}},
      {"TDivideKelFunction", {0, 0}, {NaN}},    {"TMultiplyKelFunction", {}, {}},
      {"TCountKelFunction", {7, 7, 7, 7}, {4}},
  };
  for (const TCase& C : Cases) {
    TFunctionChart F;
    TChartSeries& Source = F.Source(Sequence(int(C.Y.size())), C.Y);
    TChartSeries* Result = nullptr;
    F.FunctionSeries(C.Function, &Result);
    if (QLatin1String(C.Function) == QLatin1String("TDivideKelFunction")) {
      // Divide over two sources of one point each.
      TChartSeries& Second = F.Source({0}, {C.Y[1]});
      TChartSeries& First = F.Source({0}, {C.Y[0]});
      Result->AddDataSource(&First);
      Result->AddDataSource(&Second);
    } else {
      Result->SetDataSource(&Source);
    }
    EXPECT_TRUE(AllClose(C.Expected, Values(Result->YValues()), 0)) << C.Function;
  }
}

// The parent's ValueSource names the source list a function reads: a list of the
// source by that name (any case), else the source's mandatory list.
// Quotients that reach 0 or infinity are finished by a scan of the signs and of the
// divisors that would make them NaN: every case must equal dividing one by one.
TEST(FunctionBasics, DivideEqualsTheDivisionsInOrder) {
  const double Tiny = 1e-300, Huge = 1e300;
  const std::vector<std::vector<double>> Cases = {
      {8, 2, -2},
      {Tiny, Huge, 3, -1, -2},     // 0 after two divisions, then sign flips
      {Tiny, Huge, -1, 0, 5},      // 0 / 0
      {Tiny, Huge, -1, -0.0, 5},   // 0 / -0
      {Tiny, Huge, -Inf, 2},       // 0 / -Inf stays 0
      {Tiny, Huge, 4, NaN, 2},     // 0 / NaN
      {Huge, Tiny, -2, 0.0, -0.0}, // infinite, divided by zeros of both signs
      {Huge, Tiny, -2, Inf, 2},    // Inf / Inf
      {Huge, Tiny, NaN},           // Inf / NaN
      {-0.0, 3, -4},               // starts at -0
      {0.0},
      {NaN, 2, 0},
      {Inf, -1},
  };
  for (const std::vector<double>& V : Cases) {
    double Expected = V[0];
    for (std::size_t i = 1; i < V.size(); ++i)
      Expected /= V[i];
    TDivideKelFunction Divide;
    const double Actual = Divide.ComputeFromValues(V);
    const std::string Name = ::testing::PrintToString(V);
    EXPECT_EQ(std::isnan(Actual), std::isnan(Expected)) << Name;
    if (!std::isnan(Expected)) {
      EXPECT_EQ(Actual, Expected) << Name;
      EXPECT_EQ(std::signbit(Actual), std::signbit(Expected)) << Name;
    }
  }
}

TEST(FunctionBasics, ValueSourceNamesTheSourceListRead) {
  struct TCase {
    const char* Function;
    const char* ValueSource;
    double Expected;
  } Cases[] = {
      {"TAddKelFunction", "", 10 + 20 + 30},
      {"TAddKelFunction", "Volume", 100 + 200 + 400},
      {"TAddKelFunction", "VOLUME", 100 + 200 + 400},
      {"TAddKelFunction", "Missing", 10 + 20 + 30},
      {"THighKelFunction", "Volume", 400},
      {"TLowKelFunction", "", 10},
      {"TAverageKelFunction", "Volume", 700.0 / 3},
  };
  for (const TCase& C : Cases) {
    TFunctionChart F;
    TChartSeries& Source = F.NewSeries();
    auto* Volume = new TChartValueList(&Source, QStringLiteral("Volume")); // the series owns it
    Source.AddArray(std::vector<double>{1, 2, 3}, std::vector<double>{10, 20, 30});
    for (const auto& [Index, Value] : {std::pair{0, 100.0}, {1, 200.0}, {2, 400.0}})
      Volume->SetValue(Index, Value);
    TChartSeries* Result = nullptr;
    F.FunctionSeries(C.Function, &Result);
    Result->SetDataSource(&Source);
    // Naming another list recalculates at once.
    Result->MandatoryValueList().SetValueSource(QString::fromLatin1(C.ValueSource));
    EXPECT_TRUE(AllClose({C.Expected}, Values(Result->YValues()), 1e-15))
        << C.Function << " " << C.ValueSource;
  }
}

TEST(FunctionBasics, CumulativeOverSourcesWithMissingPoints) {
  TFunctionChart F;
  TChartSeries& A = F.Source({0, 1, 2}, {1, 2, 3});
  TChartSeries& B = F.Source({0, 1}, {10, 20});
  TChartSeries* Result = nullptr;
  F.FunctionSeries("TCumulative", &Result);
  Result->AddDataSource(&A);
  Result->AddDataSource(&B);
  EXPECT_EQ(Values(Result->YValues()), (std::vector<double>{11, 33, 36}));
}

// Ordered positions are bisected, others scanned: both give the points inside
// the bounds.
TEST(FunctionBasics, SubsetKeepsPositionsInsideTheBounds) {
  struct TCase {
    std::vector<double> X;
    bool Ordered;
    double Start, End;
    std::vector<double> ExpectedX, ExpectedY; // Y is 10 + the source index
  } Cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, true, 2, 5, {2, 3, 4, 5}, {12, 13, 14, 15}},
      {{0, 1, 1, 1, 2, 3}, true, 1, 1, {1, 1, 1}, {11, 12, 13}},
      {{0, 1, 2}, true, 5, 9, {}, {}},
      {{0, 1, 2}, true, 2, 1, {}, {}},
      {{-1, -0.0, 0, 1}, true, 0, 0.5, {-0.0, 0}, {11, 12}},
      {{5, 2, 7, 3, 4}, false, 3, 5, {3, 4, 5}, {13, 14, 10}}, // the result orders its X
      {{0, 1, NaN, 2, 3}, true, 1, 2.5, {1, 2}, {11, 13}},
  };
  for (const TCase& C : Cases) {
    TFunctionChart F;
    std::vector<double> Y;
    for (std::size_t i = 0; i < C.X.size(); ++i)
      Y.push_back(10 + double(i));
    TChartSeries& Source = F.Source(C.X, Y, C.Ordered);
    TChartSeries* Result = nullptr;
    auto& Subset = F.FunctionSeries<TSubsetKelFunction>("TSubsetKelFunction", &Result);
    Subset.SetStartValue(C.Start);
    Subset.SetEndValue(C.End);
    Result->SetDataSource(&Source);
    const std::string Name = ::testing::PrintToString(C.X) + " in " + std::to_string(C.Start) +
                             ".." + std::to_string(C.End);
    EXPECT_EQ(Values(Result->XValues()), C.ExpectedX) << Name;
    EXPECT_EQ(Values(Result->YValues()), C.ExpectedY) << Name;
  }
  TSubsetKelFunction Subset;
  EXPECT_FALSE(Subset.CanUsePeriod);
  EXPECT_EQ(Subset.EditorClassName(), "TSubsetFuncEditor");
}

TEST(FunctionBasics, CustomFunctionStepsFromStartX) {
  TFunctionChart F;
  TChartSeries* Result = nullptr;
  auto& Custom = F.FunctionSeries<TCustomKelFunction>("TCustomKelFunction", &Result);
  std::vector<double> Seen;
  Custom.BeginUpdate();
  Custom.SetPeriod(0.5);
  Custom.OnCalculate = [&](TCustomKelFunction& Sender, double X, double& Y) {
    Seen.push_back(Y);
    EXPECT_EQ(Sender.X(), X);
    Y = X * 2;
  };
  Custom.EndUpdate();
  ASSERT_EQ(Result->Count(), 100);
  EXPECT_EQ(Result->XValues().Value(0), 0);
  EXPECT_EQ(Result->XValues().Value(99), 49.5);
  EXPECT_EQ(Result->YValues().Value(99), 99);
  EXPECT_EQ(Seen[0], 0);
  EXPECT_EQ(Seen[1], 0) << "the previous step's y";
  EXPECT_EQ(Seen[2], 1);
}

TEST(FunctionRecalculation, SingleInsertionsRecalculateOnceBeforeThePaint) {
  TFunctionChart F;
  TChartSeries& Source = F.Source({0, 1}, {1, 2});
  TChartSeries& Result = F.NewSeries();
  auto* Counting = new TCountingFunction;
  Result.SetFunction(std::unique_ptr<TKelFunction>(Counting));
  Result.SetDataSource(&Source);
  const int Before = Counting->Runs;
  for (int i = 2; i < 50; ++i)
    Source.AddXY(i, 1);
  Source.Delete(0);
  EXPECT_EQ(Counting->Runs, Before) << "nothing per point";
  EXPECT_TRUE(Result.FunctionStale());
  THeadlessHost Host(F.Chart, 300, 200);
  Host.Render();
  EXPECT_EQ(Counting->Runs, Before + 1);
  EXPECT_FALSE(Result.FunctionStale());
  EXPECT_EQ(Result.YValues().Value(0), 2 + 48.0);
  Host.Render();
  EXPECT_EQ(Counting->Runs, Before + 1);
}

// Recalculations refill the same storage; a user's Clear gives it back, and so does
// a refill that comes out far shorter than the storage.
TEST(FunctionRecalculation, RefillsKeepTheirStorageUntilFarTooLarge) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(Sequence(20000), std::vector<double>(20000, 1.0));
  TChartSeries* Result = nullptr;
  TKelFunction& Running = F.FunctionSeries("TCumulative", &Result);
  Result->SetDataSource(&Source);
  ASSERT_EQ(Result->Count(), 20000);
  Result->YValues().Reserve(30000); // more than a fresh calculation reserves
  Running.ReCalculate();
  EXPECT_EQ(Result->YValues().Capacity(), 30000);
  EXPECT_EQ(Result->YValues().Value(19999), 20000);

  Source.Delete(100, 19900);
  Running.ReCalculate();
  EXPECT_EQ(Result->Count(), 100);
  EXPECT_LE(Result->YValues().Capacity(), 4 * KelDefaultCapacity);

  Result->Clear();
  EXPECT_EQ(Result->YValues().Capacity(), 0);
  EXPECT_EQ(Result->XValues().Capacity(), 0);
}

TEST(FunctionProperties, DefaultsPerClassAndAssign) {
  RegisterFunctionClasses();
  struct TCase {
    const char* Class;
    double Period;
    TFunctionPeriodAlign Align;
  } Cases[] = {{"TAddKelFunction", 0, TFunctionPeriodAlign::paCenter},
               {"TCumulative", 1, TFunctionPeriodAlign::paCenter},
               {"TCustomKelFunction", 1, TFunctionPeriodAlign::paCenter},
               {"TCurveFittingFunction", 1, TFunctionPeriodAlign::paCenter},
               {"TSmoothingFunction", 1, TFunctionPeriodAlign::paCenter}};
  for (const TCase& C : Cases) {
    const auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(C.Class));
    const auto& Function = dynamic_cast<const TKelFunction&>(*Object);
    EXPECT_EQ(Function.Period(), C.Period) << C.Class;
    EXPECT_EQ(Function.PeriodAlign(), C.Align) << C.Class;
    for (const TPropInfo* Prop : Function.ClassInfo().Properties())
      EXPECT_FALSE(Prop->ShouldWrite(Function)) << C.Class << "." << Prop->Name.toStdString();
  }
  TAverageKelFunction Source, Target;
  Source.SetPeriod(3);
  Source.SetPeriodStyle(TFunctionPeriodStyle::psRange);
  Source.SetPeriodAlign(TFunctionPeriodAlign::paLast);
  Source.SetIncludeNulls(false);
  Source.SetCalcByValue(true);
  Target.Assign(Source);
  for (const TPropInfo* Prop : Source.ClassInfo().Properties())
    if (Prop->Name != QLatin1String("Name"))
      EXPECT_EQ(Prop->GetValue(Target), Prop->GetValue(Source)) << Prop->Name.toStdString();
  // Another function class gives the settings of the classes they share.
  TCurveFittingFunction Fitting;
  Fitting.SetPolyDegree(4);
  Fitting.Assign(Source);
  EXPECT_EQ(Fitting.Period(), 3);
  EXPECT_EQ(Fitting.PeriodAlign(), TFunctionPeriodAlign::paLast);
  EXPECT_FALSE(Fitting.IncludeNulls());
  EXPECT_EQ(Fitting.PolyDegree(), 4) << "not a property of the average";
  TCurveFittingFunction Copy;
  Copy.Assign(Fitting);
  EXPECT_EQ(Copy.PolyDegree(), 4) << "the class's own settings too";
  EXPECT_EQ(Copy.Name(), "") << "names stay";
  TChart NotAFunction;
  EXPECT_THROW(Copy.Assign(NotAFunction), EPropertyError);
  EXPECT_EQ(Target.EditorClassName(), "TAverageFuncEditor");
  EXPECT_EQ(TAddKelFunction().EditorClassName(), "TKelFunctionEditor");
}

// A horizontal source keeps its values in X: results go there too, and a whole
// source result that may not be a single point spans the source's positions.
TEST(FunctionOrientation, HorizontalSourcesAndParents) {
  TFunctionChart F;
  auto& Source = F.NewSeries<THorizLineSeries>();
  Source.AddXY(5, 1);
  Source.AddXY(7, 2);
  Source.AddXY(-3, 4);
  auto& Result = F.NewSeries<THorizLineSeries>();
  auto* Add = new TAddKelFunction;
  Result.SetFunction(std::unique_ptr<TKelFunction>(Add));
  Result.SetDataSource(&Source);
  EXPECT_EQ(Values(Result.XValues()), (std::vector<double>{9, 9}));
  EXPECT_EQ(Values(Result.YValues()), (std::vector<double>{1, 4}));
  Add->SetPeriod(1);
  EXPECT_EQ(Values(Result.XValues()), (std::vector<double>{5, 7, -3}));
  EXPECT_EQ(Values(Result.YValues()), (std::vector<double>{1, 2, 4}));
}

// A pie groups 3 and 2 (below 10 %) into a fifth point of 5 while it paints.
// Functions of the pie see the four points the user gave, whenever they run.
TEST(FunctionSources, APiesGroupedSliceIsNotCountedTwice) {
  const struct {
    const char* Function;
    double Expected;
  } Cases[] = {{"TAddKelFunction", 100}, {"TCountKelFunction", 4}, {"THighKelFunction", 50}};
  for (const auto& Case : Cases) {
    TFunctionChart F;
    F.Chart.SetCanvas(std::make_unique<TRecordingCanvas>());
    TPieSeries& Pie = F.NewSeries<TPieSeries>();
    for (const double V : {50, 45, 3, 2})
      Pie.Add(V);
    Pie.OtherSlice().SetStyle(TPieOtherStyle::poBelowPercent);
    Pie.OtherSlice().SetValue(10);
    TChartSeries* Result = nullptr;
    F.FunctionSeries(Case.Function, &Result);
    Result->SetActive(false);
    Result->SetDataSource(&Pie);
    F.Chart.Draw(nullptr, MakeRect(0, 0, 400, 300));
    ASSERT_EQ(Pie.OtherSliceIndex(), 4) << Case.Function;
    Pie.RefreshSeries(); // recomputes the function while the grouped slice exists
    ASSERT_GT(Result->Count(), 0) << Case.Function;
    for (int i = 0; i < Result->Count(); ++i)
      EXPECT_EQ(Result->YValue(i), Case.Expected) << Case.Function;
    // The pie is as its paint left it: the grouped slice and the grouped points.
    ASSERT_EQ(Pie.Count(), 5) << Case.Function;
    EXPECT_EQ(Pie.OtherSliceIndex(), 4) << Case.Function;
    EXPECT_EQ(Pie.YValue(4), 5) << Case.Function;
    EXPECT_TRUE(Pie.BelongsToOtherSlice(2) && Pie.BelongsToOtherSlice(3)) << Case.Function;
  }
}
