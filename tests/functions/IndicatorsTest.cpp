// The statistical and financial functions. Expected points come from
// indicator_values.py, which works them out from the written formulas, or are
// worked out by hand in the comments.
#include "functions/Indicators.h"
#include "FunctionTestSupport.h"
#include "core/Exceptions.h"
#include "engine/Axis.h"
#include "engine/Format.h"
#include "engine/HeadlessHost.h"
#include "functions/Compress.h"
#include "functions/Geometry.h"
#include "functions/LowerPane.h"
#include "functions/MovingAverages.h"
#include "functions/Statistics.h"
#include "series/FinancialSeries.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string_view>

using namespace plotiva;
using namespace plotiva::test;

namespace expected {
// Declared before the include, so the included expected tables can name NaN and infinity as
// expected::Nan and expected::Inf.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
#include "IndicatorValues.inc"
} // namespace expected

namespace {

// Price bars for the tests: a series with Open, High and Low lists beside its
// Close (Y) list, standing for the financial series types.
class TBarsSeries : public TChartSeries {
public:
  // Open, High and Low are references to lists that NewValueList makes on this series, so they
  // stay valid as long as the series does. Members are initialised in declaration order, so the
  // lists are made Open, High, Low.
  TBarsSeries()
      : Open(NewValueList(QStringLiteral("Open"))), High(NewValueList(QStringLiteral("High"))),
        Low(NewValueList(QStringLiteral("Low"))) {
    // The Y list carries each bar's close, so it is named for it beside the three extra lists.
    YValues().SetName(QStringLiteral("Close"));
  }
  // The three SetTempValue calls stage values that the following AddXY adds together with the X
  // and close as one point. The staging must come first for all four values to belong to the same
  // bar.
  void AddBar(double X, double O, double H, double L, double C) {
    Open.SetTempValue(O);
    High.SetTempValue(H);
    Low.SetTempValue(L);
    AddXY(X, C);
  }
  // The price lists the functions read beside Y; each has one value per point, in step with the X
  // list.
  TChartValueList& Open;
  TChartValueList& High;
  TChartValueList& Low;
};

// Sets Name=Value;... through the class's property table.
void SetProperties(TPersistent& Object, const QString& Text) {
  // Pairs are split on ';' with empties skipped, so an empty Text sets nothing and a trailing ';'
  // is harmless. For example, "Period=3;Weighted=true" gives two pairs.
  for (const QString& Pair : Text.split(u';', Qt::SkipEmptyParts)) {
    // The key is the text before the first '='. The value is everything after it, and is empty for
    // a pair with no '='.
    const QString Key = Pair.section(u'=', 0, 0), Value = Pair.section(u'=', 1);
    const TPropInfo* Prop = Object.ClassInfo().FindProperty(Key);
    // An unknown property name stops the test with the name as the message, rather than being
    // ignored.
    if (!Prop) throw std::logic_error(Key.toStdString());
    switch (Prop->Kind) {
    case TPropKind::Boolean:
      // Only the exact text "true" sets a boolean; any other value, such as "True" or "1", sets
      // false.
      Prop->SetValue(Object, Value == u"true");
      break;
    case TPropKind::Integer:
      // Text that is not a number gives 0.
      Prop->SetValue(Object, std::int64_t(Value.toLongLong()));
      break;
    case TPropKind::Enumeration:
      // The value is a name from the property's enumeration table, such as rsiClose or cmfVolume.
      Prop->SetValue(Object, *Prop->Enum->ValueOf(Value));
      break;
    default:
      // Floating properties take any number, so "Period=0.4" sets 0.4 and leaves the rounding to
      // the function.
      Prop->SetValue(Object, Value.toDouble());
    }
  }
}

// A chart holding a bars series and a volume series. Long picks the 40-bar tables; otherwise it
// uses the 12-bar tables and their volumes.
struct TBarsChart : TFunctionChart {
  // Bars is declared before Volume, so it is added to the chart first. Both references point at
  // objects held by unique_ptr in Series, so they stay valid as the vector grows.
  explicit TBarsChart(bool Long = false) : Bars(NewSeries<TBarsSeries>()), Volume(NewSeries()) {
    // Both tables must be the same type for the conditional to bind one reference. The loop sizes
    // the O, H, L and C tables by X.
    const auto& X = Long ? expected::X40 : expected::X12;
    for (std::size_t i = 0; i < X.size(); ++i) {
      if (Long)
        Bars.AddBar(X[i], expected::O40[i], expected::H40[i], expected::L40[i], expected::C40[i]);
      else
        Bars.AddBar(X[i], expected::O12[i], expected::H12[i], expected::L12[i], expected::C12[i]);
    }
    // Only the 12-bar data has volumes, so with Long the Volume series stays empty.
    if (!Long) Volume.AddArray(expected::X12, expected::V12);
  }
  // A new series computed by Class from the bars with Properties.
  TKelFunction& Compute(const char* Class, const QString& Properties = QString()) {
    // Parent is set to the new series, which is overwritten on every call.
    TKelFunction& F = FunctionSeries(Class, &Parent);
    // This is closed by EndUpdate only after properties, volume and source are all set, so the
    // whole setup happens inside one update bracket.
    F.BeginUpdate();
    SetProperties(F, Properties);
    // Only volume functions take a volume series. WithVolume set to false before Compute passes
    // null, so the no-volume results can be tested.
    if (auto* V = dynamic_cast<TVolumeFunction*>(&F)) V->SetVolume(WithVolume ? &Volume : nullptr);
    Parent->AddDataSource(&Bars);
    F.EndUpdate();
    return F;
  }
  // Bars, Volume and Parent all belong to this chart. Parent is null until Compute is called.
  TBarsSeries& Bars;
  TChartSeries& Volume;
  TChartSeries* Parent = nullptr;
  // This is read only by Compute, so it has to be changed before that call.
  bool WithVolume = true;
};

::testing::AssertionResult Points(const TChartSeries& S, const char* Name) {
  // Looks up the expected X and Y by Name. X is held to 1e-12 and Y to 1e-9, both relative to the
  // larger of 1 and the expected magnitude. For example, an expected Y of 1000 may be off by 1e-6.
  const expected::TIndicatorCase& E = expected::Expected(Name);
  // The failure text names the list and the case, so one message tells which line of which row
  // differs.
  if (auto R = AllClose(E.X, Values(S.XValues()), 1e-12); !R) return R << " (X of " << Name << ")";
  if (auto R = AllClose(E.Y, Values(S.YValues()), 1e-9); !R) return R << " (Y of " << Name << ")";
  return ::testing::AssertionSuccess();
}

// One row of the table below: a class made by name, its Name=Value properties, and whether the
// 40-bar data is needed.
struct TIndicatorRow {
  const char* Class;
  const char* Properties;
  bool Long;
  // The expected points of the parent, then of each companion in order.
  std::vector<const char*> Lines;
};

} // namespace

// Each row is computed on the bars and compared with precomputed points, the parent first, then
// the companions in the order CompanionsOf lists them.
TEST(Indicators, PointsOfEveryFunctionOnPriceBars) {
  const std::vector<TIndicatorRow> Rows = {
      {"TMovingAverageFunction", "Period=3", false, {"MovingAverage3"}},
      {"TMovingAverageFunction", "Period=3;Weighted=true", false, {"MovingAverage3Weighted"}},
      {"TMovingAverageFunction",
       "Period=3;WeightedIndex=true",
       false,
       {"MovingAverage3WeightedIndex"}},
      {"TExpAverageFunction", "", false, {"ExpAverage"}},
      {"TSmoothedMovAvgFunction", "Period=3", false, {"Smoothed3"}},
      {"TExpMovAveFunction", "Period=3", false, {"ExpMovAve3"}},
      {"TMomentumFunction", "", false, {"Momentum2"}},
      {"TMomentumDivFunction", "", false, {"MomentumDiv2"}},
      {"TPerformanceFunction", "", false, {"Performance"}},
      {"TPercentChangeFunction", "Period=3", false, {"PercentChange3"}},
      {"TSlopeFunction", "Period=3", false, {"Slope3"}},
      {"TStdDeviationFunction", "", false, {"StdDeviation"}},
      {"TStdDeviationFunction", "Complete=true", false, {"StdDeviationComplete"}},
      {"TStdDeviationFunction", "Period=4", false, {"StdDeviationPeriod4"}},
      {"TRMSFunction", "", false, {"RMS"}},
      {"TRMSFunction", "Complete=true", false, {"RMSComplete"}},
      {"TVarianceFunction", "", false, {"Variance"}},
      {"TSkewnessFunction", "", false, {"Skewness"}},
      {"TKurtosisFunction", "", false, {"Kurtosis"}},
      {"TStochasticFunction", "Period=3", false, {"Stochastic3"}},
      {"TRSIFunction", "Period=4", false, {"RSI4OpenClose"}},
      {"TRSIFunction", "Period=4;Style=rsiClose", false, {"RSI4Close"}},
      {"TATRFunction", "Period=3", false, {"ATR3"}},
      {"TADXFunction", "Period=3", false, {"ADX3", "ADX3Up", "ADX3Down"}},
      {"TOBVFunction", "", false, {"OBV"}},
      {"TSARFunction", "", false, {"SAR"}},
      {"TCLVFunction", "", false, {"CLVVolumeAccumulate"}},
      {"TMoneyFlowFunction", "Period=3", false, {"MoneyFlow3"}},
      {"TRVIFunction", "Period=4", false, {"RVI4", "RVI4Signal"}},
      {"TPVOFunction", "Period=3;Period2=5", false, {"PVO3x5"}},
      {"TPVOFunction", "Period=3;Period2=5;Percentage=false", false, {"PVO3x5Plain"}},
      {"TCCIFunction", "Period=4", false, {"CCI4"}},
      {"TMACDFunction",
       "Period=6;Period2=3;Period3=3",
       false,
       {"MACD", "MACDSignal", "MACDHistogram"}},
      {"TBollingerFunction", "Period=4", false, {"Bollinger4Exp", "Bollinger4ExpLower"}},
      {"TBollingerFunction",
       "Period=4;Exponential=false",
       false,
       {"Bollinger4Simple", "Bollinger4SimpleLower"}},
      {"TAOFunction", "", true, {"AO"}},
      {"TACFunction", "", true, {"AC"}},
      {"TAlligatorFunction", "", true, {"AlligatorJaw", "AlligatorTeeth", "AlligatorLips"}},
      {"TGatorFunction", "", true, {"GatorUpper", "GatorLower"}},
  };
  // SCOPED_TRACE labels every failure inside the loop with the row's class and properties.
  for (const TIndicatorRow& Row : Rows) {
    SCOPED_TRACE(std::string(Row.Class) + " " + Row.Properties);
    // Each row gets a fresh chart, so no series or companions carry over from the row before.
    TBarsChart C(Row.Long);
    TKelFunction& F = C.Compute(Row.Class, QString::fromLatin1(Row.Properties));
    EXPECT_TRUE(Points(*C.Parent, Row.Lines[0]));
    // This can be null for functions without companions. Rows with a single line never dereference
    // it.
    const TCompanionList* Companions = CompanionsOf(F);
    for (std::size_t k = 1; k < Row.Lines.size(); ++k) {
      // Companion k-1 is checked against Lines[k], so the count must be at least k. For ADX, the
      // two companions are compared with ADX3Up and ADX3Down. On failure, ASSERT_TRUE returns from
      // the whole test and skips the rows after it.
      ASSERT_TRUE(Companions && int(k) <= Companions->Count());
      EXPECT_TRUE(Points((*Companions)[int(k - 1)], Row.Lines[k]));
    }
  }
}

// Covers the close location function with no volume series and no running sum, a case the table
// row above does not reach.
TEST(Indicators, CloseLocationWithoutVolumeOrAccumulation) {
  TBarsChart C;
  // This must be set before Compute, which reads it.
  C.WithVolume = false;
  C.Compute("TCLVFunction", "Accumulate=false");
  EXPECT_TRUE(Points(*C.Parent, "CLVPlain"));
}

// ---- the written edge cases
// -----------------------------------------------------------------------

TEST(Indicators, SmallCasesWorkedByHand) {
  // Y is placed at X 0, 1, 2 and so on, so ExpectedX shows where each result lands.
  struct TCase {
    const char* Class;
    const char* Properties;
    std::vector<double> Y;
    std::vector<double> ExpectedX, ExpectedY;
  };
  // Where results land: the moving average sits at the last X of its window (2 and 3), and the
  // whole-series deviation at 3.5, the middle and mean of X 0 to 7. For 2, 4, 4, 4, 5, 5, 7, 9 the
  // mean is 5 and the squared deviations sum to 32, giving 32/7 for the sample and 32/8 = 4 for
  // the population.
  const std::vector<TCase> Cases = {
      // Period 3 on 1, 2, 3, 4: the averages 2 and 3 at the third and fourth points.
      {"TMovingAverageFunction", "Period=3", {1, 2, 3, 4}, {2, 3}, {2, 3}},
      // Weight 0.2 on 10, 20: 10, then 0.8 * 10 + 0.2 * 20 = 12.
      {"TExpAverageFunction", "Weight=0.2", {10, 20}, {0, 1}, {10, 12}},
      // alpha = 2 / 4 on 2, 4, 6: 2, 3, 4.5; a single point gives nothing.
      {"TExpMovAveFunction", "Period=3", {2, 4, 6}, {0, 1, 2}, {2, 3, 4.5}},
      {"TExpMovAveFunction", "Period=3", {2}, {}, {}},
      // 2, 4, 4, 4, 5, 5, 7, 9: sample sqrt(32 / 7), population 2.
      {"TStdDeviationFunction", "", {2, 4, 4, 4, 5, 5, 7, 9}, {3.5}, {std::sqrt(32.0 / 7)}},
      {"TStdDeviationFunction", "Complete=true", {2, 4, 4, 4, 5, 5, 7, 9}, {3.5}, {2}},
      // The window starting at the first point has no point before it: 0.
      {"TSlopeFunction", "Period=2", {1, 3, 7}, {1, 2}, {0, 3}},
      {"TPercentChangeFunction", "Period=2", {1, 3, 6}, {1, 2}, {0, 500}},
      // A period that rounds to no points has no windows at all.
      {"TMovingAverageFunction", "Period=0.4", {1, 2, 3}, {}, {}},
      {"TMomentumFunction", "Period=0.3", {1, 2, 3}, {}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Class) + " " + Case.Properties);
    TFunctionChart C;
    std::vector<double> X;
    // The X values are the point indexes, so the source stays in ascending X order.
    for (std::size_t i = 0; i < Case.Y.size(); ++i)
      X.push_back(double(i));
    TChartSeries& Source = C.Source(X, Case.Y);
    TChartSeries* Parent = nullptr;
    // There is no update bracket here: properties are set on the attached function, and adding the
    // source is the step that computes the points.
    TKelFunction& F = C.FunctionSeries(Case.Class, &Parent);
    SetProperties(F, QString::fromLatin1(Case.Properties));
    Parent->AddDataSource(&Source);
    // A tolerance of 1e-12 holds the hand results to rounding only.
    EXPECT_TRUE(AllClose(Case.ExpectedX, Values(Parent->XValues()), 1e-12));
    EXPECT_TRUE(AllClose(Case.ExpectedY, Values(Parent->YValues()), 1e-12));
  }
}

// Each refused value must throw EChartException with the given message and leave the weight
// unchanged. NaN is included because every comparison with it is false, so it must still be turned
// away.
TEST(Indicators, ExpAverageWeightOutsideZeroToOneIsRefused) {
  TExpAverageFunction F;
  for (const double Bad : {1.5, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      F.SetWeight(Bad);
      // This is reached only when SetWeight returned without throwing.
      ADD_FAILURE() << Bad << " was taken";
    } catch (const EChartException& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("ExpAverage Weight must be between 0 and 1"));
    }
    // Checked after every attempt, so a value that was taken also fails here. The unchanged weight
    // is 0.2.
    EXPECT_EQ(F.Weight(), 0.2);
  }
}

TEST(Indicators, RSIOfClosesAndOfAWindowThatNeverFalls) {
  // Closes 1, 2, 1, 2 over 4: up 2 / 4, down 1 / 4: 100 - 100 / 3.
  TFunctionChart C;
  // Each bar has open, high, low and close all equal to the close, with X taken from Count, so it
  // runs 0 to 3. The changes are +1, -1 and +1: ups sum 2, downs 1, RS = 2, and 100 - 100/(1+2) =
  // 66.67.
  TBarsSeries& Bars = C.NewSeries<TBarsSeries>();
  for (const double Close : {1, 2, 1, 2})
    Bars.AddBar(Bars.Count(), Close, Close, Close, Close);
  TChartSeries* Parent = nullptr;
  TKelFunction& F = C.FunctionSeries("TRSIFunction", &Parent);
  SetProperties(F, "Period=4;Style=rsiClose");
  Parent->AddDataSource(&Bars);
  EXPECT_TRUE(AllClose({100 - 100.0 / 3}, Values(Parent->YValues()), 1e-12));
  // Closes that only rise: no down sum, 100.
  TBarsSeries& Rising = C.NewSeries<TBarsSeries>();
  for (const double Close : {1, 2, 3, 4})
    Rising.AddBar(Rising.Count(), Close, Close, Close, Close);
  // SetDataSource replaces the source instead of adding a second, and recomputes on the rising
  // bars. The tolerance is 0 because the result must be exactly 100.
  Parent->SetDataSource(&Rising);
  EXPECT_TRUE(AllClose({100}, Values(Parent->YValues()), 0));
}

// Count must be Bars - 33: 33 bars give no point and 34 give one, so the first point needs 34
// bars.
TEST(Indicators, AwesomeOscillatorNeedsThirtyFourBars) {
  for (const int Bars : {33, 34}) {
    TFunctionChart C;
    TBarsSeries& Source = C.NewSeries<TBarsSeries>();
    for (int i = 0; i < Bars; ++i)
      Source.AddBar(i, 10 + i % 3, 12 + i % 5, 8, 11);
    TChartSeries* Parent = nullptr;
    C.FunctionSeries("TAOFunction", &Parent);
    Parent->AddDataSource(&Source);
    EXPECT_EQ(Parent->Count(), Bars - 33) << Bars << " bars";
  }
}

// With every price at 3, the typical price equals its average in every window, so the deviation is
// 0. The function must then add no point at all.
TEST(Indicators, FlatPricesGiveNoCommodityChannelPoints) {
  TFunctionChart C;
  TBarsSeries& Source = C.NewSeries<TBarsSeries>();
  for (int i = 0; i < 10; ++i)
    Source.AddBar(i, 3, 3, 3, 3);
  TChartSeries* Parent = nullptr;
  TKelFunction& F = C.FunctionSeries("TCCIFunction", &Parent);
  // The period is set directly instead of through the property table.
  F.SetPeriod(4);
  Parent->AddDataSource(&Source);
  EXPECT_EQ(Parent->Count(), 0);
}

// Without a volume series, OBV has nothing to accumulate and leaves the parent empty.
TEST(Indicators, OnBalanceVolumeWithoutVolumeSeriesIsEmpty) {
  TBarsChart C;
  C.WithVolume = false;
  C.Compute("TOBVFunction");
  EXPECT_EQ(C.Parent->Count(), 0);
}

// A plain series has no Open, High or Low lists. AcceptsSource is the query, and AddDataSource
// must enforce the same answer by throwing.
TEST(Indicators, PriceFunctionsRefuseSourcesWithoutPriceLists) {
  for (const char* Class :
       {"TRSIFunction", "TATRFunction", "TADXFunction", "TOBVFunction", "TSARFunction",
        "TCLVFunction", "TMoneyFlowFunction", "TRVIFunction", "TAOFunction", "TACFunction",
        "TAlligatorFunction", "TGatorFunction", "TCCIFunction"}) {
    TFunctionChart C;
    TChartSeries& Plain = C.Source({0, 1, 2}, {1, 2, 3});
    TChartSeries* Parent = nullptr;
    TKelFunction& F = C.FunctionSeries(Class, &Parent);
    EXPECT_FALSE(F.AcceptsSource(Plain)) << Class;
    EXPECT_THROW(Parent->AddDataSource(&Plain), EChartException) << Class;
  }
}

// ---- mended faults -----------------------------------------------------------------------------

TEST(Indicators, DeviationsOfValuesFarFromZeroDoNotCancel) {
  // The values lie near 1e9, where squares near 1e18 are spaced 128 apart in double precision. A
  // spread of 1.25 is far below that spacing, so it only survives if deviations are taken from the
  // mean.
  TFunctionChart C;
  TChartSeries& Source = C.Source({1, 2, 3, 4}, {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
  TChartSeries* Parent = nullptr;
  C.FunctionSeries("TStdDeviationFunction", &Parent);
  Parent->AddDataSource(&Source);
  EXPECT_TRUE(Points(*Parent, "StdDeviationLarge"));
  // The bands of a window of such values: sigma = sqrt(1.25) above and below.
  TChartSeries* Bands = nullptr;
  // Simple bands with Deviation=1 over the single window of all four points.
  TKelFunction& B = C.FunctionSeries("TBollingerFunction", &Bands);
  SetProperties(B, "Period=4;Exponential=false;Deviation=1");
  Bands->AddDataSource(&Source);
  // Four points with period 4 form exactly one window.
  ASSERT_EQ(Bands->Count(), 1);
  // Deviations of ±1.5 and ±0.5 give squares summing to 5, and 5/4 = 1.25, a population variance.
  // The parent holds the upper band. Subtracting the mean first keeps the check at the scale of
  // sigma.
  EXPECT_NEAR(Bands->YValue(0) - (1e9 + 2.5), std::sqrt(1.25), 1e-6);
}

TEST(Indicators, DirectionalIndexOfFlatBarsIsZeroNotNaN) {
  TFunctionChart C;
  TBarsSeries& Flat = C.NewSeries<TBarsSeries>();
  for (int i = 0; i < 8; ++i)
    Flat.AddBar(i, 5, 5, 5, 5);
  TChartSeries* Parent = nullptr;
  // The template argument returns the typed function, which gives access to UpLine.
  auto& F = C.FunctionSeries<TADXFunction>("TADXFunction", &Parent);
  F.SetPeriod(3);
  Parent->AddDataSource(&Flat);
  EXPECT_TRUE(Points(*Parent, "ADXFlat"));
  // On flat bars every value of the up line must be exactly 0, with no NaN.
  for (const double V : Values(F.UpLine().YValues()))
    EXPECT_EQ(V, 0);
}

TEST(Indicators, DirectionalIndexLinesEmptyWithTheParent) {
  TBarsChart C;
  auto& F = static_cast<TADXFunction&>(C.Compute("TADXFunction", "Period=3"));
  ASSERT_GT(F.UpLine().Count(), 0);
  // Clearing only the parent must also empty both companion lines.
  C.Parent->Clear();
  EXPECT_EQ(F.UpLine().Count(), 0);
  EXPECT_EQ(F.DownLine().Count(), 0);
}

// A period that rounds to no bars must add no points, not a point per bar.
TEST(Indicators, RSIWithPeriodRoundingToNothingAddsNoPoints) {
  TBarsChart C;
  C.Compute("TRSIFunction", "Period=0.4");
  EXPECT_EQ(C.Parent->Count(), 0);
}

// ---- cross points ------------------------------------------------------------------------------

TEST(CrossPoints, CrossingsOfTwoLines) {
  struct TCase {
    const char* Name;
    std::vector<double> XA, YA, XB, YB;
    std::vector<double> X, Y;
  };
  const std::vector<TCase> Cases = {
      // y = x against y = 2 - x: one crossing at (1, 1).
      {"plain", {0, 2}, {0, 2}, {0, 2}, {2, 0}, {1}, {1}},
      // Two crossings, at (1, 1) and (3, 1).
      {"twice", {0, 2, 4}, {0, 2, 0}, {0, 4}, {1, 1}, {1, 3}, {1, 1}},
      // Lines touching at a shared vertex (2, 2): found once, not twice.
      {"at a vertex", {0, 2, 4}, {0, 2, 0}, {0, 2, 4}, {4, 2, 4}, {2}, {2}},
      // A vertical step (two points of equal X) in A: skipped, no infinite point.
      {"vertical step", {0, 1, 1, 3}, {0, 0, 4, 4}, {0, 3}, {2, 2}, {}, {}},
      // Parallel lines never cross.
      {"parallel", {0, 4}, {0, 4}, {0, 4}, {1, 5}, {}, {}},
      // A crossing at the very last point of both lines counts.
      {"at the end", {0, 2}, {0, 2}, {0, 2}, {1, 2}, {2}, {2}},
  };
  // Each case uses a fresh chart with two sources. In the "twice" case, A rises to 2 at x=2 and
  // falls to 0 at x=4, meeting y=1 at x=1 and x=3. In "at the end", y=x meets y=1+x/2 at x=2.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFunctionChart C;
    // Ordered false keeps equal-X points, such as the vertical step, in the given order.
    TChartSeries& A = C.Source(Case.XA, Case.YA, false);
    TChartSeries& B = C.Source(Case.XB, Case.YB, false);
    TChartSeries* Parent = nullptr;
    C.FunctionSeries("TCrossPointsFunction", &Parent);
    // The parent's X list is unordered, so crossings stay in the order they are found.
    Parent->XValues().SetOrder(TChartListOrder::loNone);
    Parent->AddDataSource(&A);
    Parent->AddDataSource(&B);
    EXPECT_TRUE(AllClose(Case.X, Values(Parent->XValues()), 1e-12));
    EXPECT_TRUE(AllClose(Case.Y, Values(Parent->YValues()), 1e-12));
    // This checks directly that no point is infinite, beyond the compared lists.
    for (const double V : Values(Parent->XValues()))
      EXPECT_TRUE(std::isfinite(V));
  }
}

// Crossings need two lines, so a single source leaves the parent empty.
TEST(CrossPoints, OneSourceAddsNothing) {
  TFunctionChart C;
  TChartSeries& A = C.Source({0, 1, 2}, {0, 2, 0});
  TChartSeries* Parent = nullptr;
  C.FunctionSeries("TCrossPointsFunction", &Parent);
  Parent->AddDataSource(&A);
  EXPECT_EQ(Parent->Count(), 0);
}

// Neither series is on a chart, and RecalcFromSource is called directly. The perimeter is found
// from drawn positions, so there is nothing to compute.
TEST(Perimeter, WithoutAChartNoPoints) {
  TChartSeries Source;
  Source.AddArray(std::vector<double>{0, 1, 2}, std::vector<double>{0, 3, 1});
  TChartSeries Parent;
  Parent.SetFunction(std::make_unique<TPerimeterFunction>());
  Parent.RecalcFromSource(Source);
  EXPECT_EQ(Parent.Count(), 0);
}

// ---- compression -------------------------------------------------------------------------------

namespace {

// Values are in days: the hourly test below adds 1 for the next day and 1/48 for half an hour.
double Day(int Year, int Month, int DayOfMonth, int Hour = 0) {
  return KelEncodeDate(Year, Month, DayOfMonth) + KelEncodeTime(Hour, 0, 0);
}

} // namespace

// Two dates fall in the same span exactly when their keys are equal. Each key counts whole spans
// from a fixed start, so the same weekday or hour in another week or day gives another key.
TEST(Compress, KeysAreSpansSinceAFixedStart) {
  struct TCase {
    TCompressionPeriod Period;
    double A, B;
    bool Same;
  };
  using P = TCompressionPeriod;
  const std::vector<TCase> Cases = {
      // 2024-01-01 was a Monday: Sunday the 7th ends its week, Monday the 8th starts one.
      {P::ocWeek, Day(2024, 1, 1), Day(2024, 1, 7), true},
      {P::ocWeek, Day(2024, 1, 7), Day(2024, 1, 8), false},
      // A Wednesday and the Thursday a week later: other weeks, though Thursday comes later.
      {P::ocWeek, Day(2024, 1, 3), Day(2024, 1, 11), false},
      // January of two years: other months.
      {P::ocMonth, Day(2024, 1, 5), Day(2025, 1, 5), false},
      {P::ocMonth, Day(2024, 1, 5), Day(2024, 1, 31), true},
      {P::ocQuarter, Day(2024, 3, 31), Day(2024, 4, 1), false},
      {P::ocBiMonth, Day(2024, 3, 1), Day(2024, 4, 30), true},
      {P::ocYear, Day(2024, 12, 31), Day(2025, 1, 1), false},
      // 10:00 on two days: other hours.
      {P::ocHour, Day(2024, 1, 5, 10), Day(2024, 1, 6, 10), false},
      {P::ocSixHour, Day(2024, 1, 5, 6), Day(2024, 1, 5, 11), true},
      {P::ocDay, Day(2024, 1, 5, 1), Day(2024, 1, 5, 23), true},
  };
  for (const TCase& Case : Cases) {
    // A key is empty when there is no date to place.
    const auto A = CompressionKey(Case.Period, Case.A), B = CompressionKey(Case.Period, Case.B);
    ASSERT_TRUE(A && B);
    // Names is indexed by the enumeration value, which relies on the declared order checked in
    // EnumerationNamesInDeclaredOrder.
    EXPECT_EQ(*A == *B, Case.Same) << CompressionPeriodInfo.Names[int(Case.Period)].toStdString()
                                   << " " << Case.A << " " << Case.B;
  }
  // NaN gives no key.
  EXPECT_FALSE(CompressionKey(P::ocWeek, std::numeric_limits<double>::quiet_NaN()));
}

// SetCompress is never called here, so the two weekly bars show that grouping by week is the
// default.
TEST(Compress, DatedBarsIntoWeeksAcrossAGap) {
  TFunctionChart C;
  TBarsSeries& Daily = C.NewSeries<TBarsSeries>();
  // Mon 2024-01-01 .. Wed 01-03, then (a week missing) Thu 01-18 and Fri 01-19.
  const std::vector<double> Dates = {Day(2024, 1, 1), Day(2024, 1, 2), Day(2024, 1, 3),
                                     Day(2024, 1, 18), Day(2024, 1, 19)};
  // Week one's highs are 12, 15 and 13, giving 15, and its lows are 9, 10 and 8, giving 8. Week
  // two gives high 25 and low 19.
  const double O[] = {10, 11, 12, 20, 21}, H[] = {12, 15, 13, 22, 25}, L[] = {9, 10, 8, 19, 20},
               Cl[] = {11, 12, 11, 21, 24};
  for (std::size_t i = 0; i < Dates.size(); ++i)
    Daily.AddBar(Dates[i], O[i], H[i], L[i], Cl[i]);
  // Weekly is a bars series, so it has Open, High and Low lists for the compressed values.
  TBarsSeries& Weekly = C.NewSeries<TBarsSeries>();
  auto Function = std::make_unique<TCompressFunction>();
  Weekly.SetFunction(std::move(Function));
  Weekly.AddDataSource(&Daily);
  // Two weeks: Monday's open, the highest high, the lowest low, the last close and date.
  EXPECT_TRUE(AllClose({Dates[2], Dates[4]}, Values(Weekly.XValues()), 0));
  EXPECT_TRUE(AllClose({10, 20}, Values(Weekly.Open), 0));
  EXPECT_TRUE(AllClose({15, 25}, Values(Weekly.High), 0));
  EXPECT_TRUE(AllClose({8, 19}, Values(Weekly.Low), 0));
  EXPECT_TRUE(AllClose({11, 24}, Values(Weekly.YValues()), 0));
}

TEST(Compress, HourlyKeysAcrossDays) {
  TFunctionChart C;
  TBarsSeries& Bars = C.NewSeries<TBarsSeries>();
  // 10:00 and 10:30 on one day, 10:00 on the next: two hours, not one.
  const double Day1 = Day(2024, 1, 5, 10);
  // The first two times share an hour and the third is a day later, so there are two keys.
  for (const double T : {Day1, Day1 + 1.0 / 48, Day1 + 1})
    Bars.AddBar(T, 1, 2, 0.5, 1.5);
  TBarsSeries& Hourly = C.NewSeries<TBarsSeries>();
  auto Function = std::make_unique<TCompressFunction>();
  Function->SetCompress(TCompressionPeriod::ocHour);
  Hourly.SetFunction(std::move(Function));
  Hourly.AddDataSource(&Bars);
  EXPECT_EQ(Hourly.Count(), 2);
}

// ---- lifecycle ---------------------------------------------------------------------------------

TEST(Companions, StayOutOfLegendFilesAndEditors) {
  // The count is taken after Compute, so it already includes the MACD companions.
  TBarsChart C;
  auto& F = static_cast<TMACDFunction&>(C.Compute("TMACDFunction", "Period=6;Period2=3;Period3=3"));
  const int Count = C.Chart.SeriesList().Count();
  for (TChartSeries* S : {&F.SignalLine(), &F.Histogram()}) {
    EXPECT_EQ(S->ParentChart(), &C.Chart);
    EXPECT_FALSE(S->ShowInLegend());
    EXPECT_FALSE(S->ShowInEditor());
    // Marked so that they are not stored with the chart.
    EXPECT_TRUE(S->DontSerialize);
  }
  // WrittenSeries must leave out the signal line.
  const std::vector<TChartSeries*> Written = C.Chart.SeriesList().WrittenSeries();
  EXPECT_EQ(std::count(Written.begin(), Written.end(), &F.SignalLine()), 0);
  // Recalculating links the same companions again: no series more.
  C.Bars.RefreshSeries();
  // Refreshing twice recalculates twice. The series count must not grow, so the same companions
  // are linked again.
  C.Bars.RefreshSeries();
  EXPECT_EQ(C.Chart.SeriesList().Count(), Count);
  // Clearing the parent empties the companions.
  ASSERT_GT(F.Histogram().Count(), 0);
  // Clearing the parent must also clear both companions.
  C.Parent->Clear();
  EXPECT_EQ(F.SignalLine().Count(), 0);
  EXPECT_EQ(F.Histogram().Count(), 0);
}

// The histogram companions are volume series whose lines stand on 0, in the
// colours the functions give them: MACD's red, the gator's lower bars in the
// parent's green, the money flow's volumes a colour per point.
TEST(Companions, HistogramsAreVolumeSeriesStandingOnZero) {
  using TPick = TChartSeries& (*)(TKelFunction&);
  // The colours are TColor values with red in the low byte, as RowsWith reads them, so 0x0000FF is
  // MACD's red. EachPoint marks the money flow volumes, which colour each point.
  const struct {
    const char* Class;
    const char* Properties;
    bool Long;
    TPick Companion;
    TColor Color;
    bool EachPoint;
  } Cases[] = {
      {"TMACDFunction", "Period=6;Period2=3;Period3=3", false,
       [](TKelFunction& F) -> TChartSeries& { return static_cast<TMACDFunction&>(F).Histogram(); },
       0x0000FF, false},
      {"TGatorFunction", "", true,
       [](TKelFunction& F) -> TChartSeries& {
         return static_cast<TGatorFunction&>(F).LowerHistogram();
       },
       0x008000, false},
      {"TMoneyFlowFunction", "Period=3;CMFStyle=cmfVolume", false,
       [](TKelFunction& F) -> TChartSeries& {
         return static_cast<TMoneyFlowFunction&>(F).VolumeCompanion();
       },
       0x008000, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Class);
    TBarsChart C(Case.Long);
    TKelFunction& F = C.Compute(Case.Class, QString::fromLatin1(Case.Properties));
    // Each companion must be a volume series. If it is null, ASSERT_NE stops the test before the
    // checks below.
    const auto* Volume = dynamic_cast<TVolumeSeries*>(&Case.Companion(F));
    ASSERT_NE(Volume, nullptr);
    EXPECT_TRUE(Volume->UseYOrigin());
    EXPECT_EQ(Volume->YOrigin(), 0);
    EXPECT_EQ(Volume->SeriesColor(), Case.Color);
    EXPECT_EQ(Volume->ColorEachPoint(), Case.EachPoint);
    // The companion also has to hold points, not just the right settings.
    EXPECT_GT(Volume->Count(), 0);
  }
}

TEST(Companions, FollowTheParentsVerticalAxis) {
  TBarsChart C;
  auto& F = static_cast<TBollingerFunction&>(C.Compute("TBollingerFunction", "Period=4"));
  // The change reaches the companion only through recalculation, so the source is refreshed before
  // the check.
  C.Parent->SetVertAxis(TVertAxis::aRightAxis);
  C.Bars.RefreshSeries();
  EXPECT_EQ(F.LowerBand().VertAxis(), TVertAxis::aRightAxis);
}

TEST(VolumeReference, ClearedWhenTheVolumeSeriesGoes) {
  TBarsChart C;
  // This replaces the volume series Compute gave the function, and is added to the chart as a
  // user's series would be.
  auto* Volume = new TChartSeries(); // freed below, as a user deletes a series
  Volume->AddArray(expected::X12, expected::V12);
  C.Chart.AddSeries(Volume);
  auto& F = static_cast<TOBVFunction&>(C.Compute("TOBVFunction"));
  // SetVolume recomputes at once: 12 bars give 12 points.
  F.SetVolume(Volume);
  EXPECT_EQ(C.Parent->Count(), 12);
  // Deleting the series must null the function's reference and empty the parent.
  delete Volume;
  EXPECT_EQ(F.Volume(), nullptr);
  EXPECT_EQ(C.Parent->Count(), 0);
}

TEST(Defaults, PerClassPeriodsAndStoredValues) {
  struct TCase {
    const char* Class;
    double Period;
  };
  // A period of 0 for the standard deviation is its stored default, covering the whole series as
  // in the small cases above.
  const std::vector<TCase> Cases = {
      {"TMovingAverageFunction", 1}, {"TExpMovAveFunction", 10},  {"TMomentumFunction", 2},
      {"TMomentumDivFunction", 2},   {"TATRFunction", 14},        {"TADXFunction", 14},
      {"TOBVFunction", 1},           {"TCLVFunction", 1},         {"TMoneyFlowFunction", 21},
      {"TRVIFunction", 10},          {"TAOFunction", 1},          {"TACFunction", 1},
      {"TPVOFunction", 12},          {"TCCIFunction", 20},        {"TMACDFunction", 26},
      {"TBollingerFunction", 10},    {"TStdDeviationFunction", 0}};
  // There is no TFunctionChart in this test, so the classes are registered here before Create.
  RegisterFunctionClasses();
  for (const TCase& Case : Cases) {
    auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(Case.Class));
    // A reference dynamic_cast throws std::bad_cast instead of giving null.
    auto& F = dynamic_cast<TKelFunction&>(*Object);
    EXPECT_EQ(F.Period(), Case.Period) << Case.Class;
    // A fresh function writes none of its properties.
    for (const TPropInfo* Prop : F.ClassInfo().Properties())
      if (Prop->Kind != TPropKind::Object)
        EXPECT_FALSE(Prop->ShouldWrite(F)) << Case.Class << "." << Prop->Name.toStdString();
  }
  TMoneyFlowFunction Flow;
  EXPECT_FALSE(Flow.Accumulate());
  TCCIFunction CCI;
  const TPropInfo* Constant = CCI.ClassInfo().FindProperty(QStringLiteral("Constant"));
  EXPECT_FALSE(Constant->ShouldWrite(CCI));
  // Any value other than the default is written; 0.02 is used as one such value.
  CCI.SetConstant(0.02);
  EXPECT_TRUE(Constant->ShouldWrite(CCI));
}

TEST(Defaults, EnumerationNamesInDeclaredOrder) {
  // SetProperties maps these names to values, and the compression labels index Names by
  // enumeration value, so both depend on this order.
  EXPECT_EQ(RSIStyleInfo.Names, QStringList({"rsiOpenClose", "rsiClose"}));
  EXPECT_EQ(CMFStyleInfo.Names, QStringList({"cmfLine", "cmfArea", "cmfVolume", "cmfHistogram"}));
  EXPECT_EQ(CompressionPeriodInfo.Names.size(), 20);
  EXPECT_EQ(CompressionPeriodInfo.Names.front(), "ocDay");
  EXPECT_EQ(CompressionPeriodInfo.Names.back(), "ocTwelveHour");
}

// ---- the lower pane
// ------------------------------------------------------------------------------

namespace {

// Rows of Image holding at least one pixel of Color, as the first and last row.
std::pair<int, int> RowsWith(const QImage& Image, TColor Color) {
  // TColor keeps red in the low byte and blue in the third, so the bytes are swapped into a QRgb.
  // Only the colour bits are compared, and alpha is ignored.
  const QRgb Wanted = qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  // Both stay -1 when no row holds the colour.
  int First = -1, Last = -1;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (Wanted & 0xFFFFFF)) {
        if (First < 0) First = y;
        Last = y;
        // One matching pixel is enough to mark a row.
        break;
      }
  return {First, Last};
}

} // namespace

// Prices near 1000 above, the oscillators with their own scale below: the
// oscillator's line stays in the bottom part, the prices in the top part.
TEST(LowerPane, OscillatorsDrawBelowThePrices) {
  struct TCase {
    const char* Class;
    const char* Properties;
    const char* Picture;
  };
  const TCase Cases[] = {
      {"TRSIFunction", "Period=8", "functions-rsi-lower-pane.png"},
      {"TMACDFunction", "Period=12;Period2=5;Period3=4", "functions-macd-lower-pane.png"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Class);
    TFunctionChart C;
    // 2D and no legend keeps depth faces and legend symbols, which could carry the searched
    // colours, out of the image.
    C.Chart.SetView3D(false);
    C.Chart.Legend().SetVisible(false);
    TBarsSeries& Bars = C.NewSeries<TBarsSeries>();
    // The prices are shifted by 1000, so their scale is far from the oscillator's.
    for (int i = 0; i < 40; ++i)
      Bars.AddBar(i, 1000 + expected::O40[std::size_t(i)], 1000 + expected::H40[std::size_t(i)],
                  1000 + expected::L40[std::size_t(i)], 1000 + expected::C40[std::size_t(i)]);
    auto& Prices = C.NewSeries<TLineSeries>();
    Prices.SetSeriesColor(0x000000);
    Prices.AddArray(expected::X40, Values(Bars.YValues()));
    // Bollinger bands around the prices, in the top pane.
    auto& Upper = C.NewSeries<TLineSeries>();
    Upper.SetSeriesColor(0x00C000);
    auto Bands = std::make_unique<TBollingerFunction>();
    Bands->SetPeriod(8);
    Upper.SetFunction(std::move(Bands));
    Upper.AddDataSource(&Bars);
    auto& Oscillator = C.NewSeries<TLineSeries>();
    Oscillator.SetSeriesColor(0xFF0000); // blue
    // Ownership is taken from the registry as a raw reference so properties can be set, then
    // handed to the series by SetFunction.
    TKelFunction& F = *static_cast<TKelFunction*>(
        TClassRegistry::Instance().Create(QString::fromLatin1(Case.Class)).release());
    SetProperties(F, QString::fromLatin1(Case.Properties));
    Oscillator.SetFunction(std::unique_ptr<TKelFunction>(&F));
    Oscillator.AddDataSource(&Bars);
    // PutInLowerPane returns the pane's axis, or null when the series is not placed.
    ASSERT_NE(PutInLowerPane(Oscillator), nullptr);
    ASSERT_GT(Oscillator.Count(), 0);
    // Companions such as the MACD signal and histogram must share the oscillator's custom axis, or
    // they would draw in the price pane.
    if (const TCompanionList* Companions = CompanionsOf(F))
      for (int k = 0; k < Companions->Count(); ++k)
        EXPECT_EQ((*Companions)[k].CustomVertAxis(), Oscillator.CustomVertAxis());
    THeadlessHost Host(C.Chart, 600, 400);
    const QImage& Image = Host.Render();
    // The picture is saved so the layout can be inspected.
    Image.save(TestOutputPath(QString::fromLatin1(Case.Picture)));
    const auto [OscTop, OscBottom] = RowsWith(Image, 0xFF0000);
    ASSERT_GE(OscTop, 0) << "the oscillator is drawn";
    // In a 400-row image, the oscillator's first row must be below row 240.
    EXPECT_GT(OscTop, Image.height() * 6 / 10) << "only in the lower part";
    const auto [BandTop, BandBottom] = RowsWith(Image, 0x00C000);
    ASSERT_GE(BandTop, 0) << "the upper band is drawn";
    // In a 400-row image, the band's last row must be above row 280.
    EXPECT_LT(BandBottom, Image.height() * 7 / 10) << "only in the upper part";
  }
}

// The two oscillators share one lower pane axis. LeaveLowerPane removes the axis only with the
// last series to leave, and then gives the left and right axes back the full height.
TEST(LowerPane, SharedByOscillatorsAndGoneWithTheLast) {
  TFunctionChart C;
  TChartSeries& Source = C.Source({0, 1, 2, 3}, {5, 6, 7, 8});
  TChartSeries* First = nullptr;
  TChartSeries* Second = nullptr;
  C.FunctionSeries("TMomentumFunction", &First);
  C.FunctionSeries("TMomentumDivFunction", &Second);
  First->AddDataSource(&Source);
  Second->AddDataSource(&Source);
  TChartAxis* Axis = PutInLowerPane(*First);
  ASSERT_NE(Axis, nullptr);
  EXPECT_EQ(PutInLowerPane(*Second), Axis);
  EXPECT_TRUE(InLowerPane(*First) && InLowerPane(*Second));
  // The main axis must end above the pane share and the custom axis start below it, so the two
  // never overlap.
  EXPECT_LT(C.Chart.Axes().Left()->EndPosition(), 100 - LowerPaneShare);
  EXPECT_GT(Axis->StartPosition(), 100 - LowerPaneShare);
  LeaveLowerPane(*First);
  EXPECT_FALSE(InLowerPane(*First));
  EXPECT_EQ(C.Chart.Axes().CustomAxes().Count(), 1) << "still holds the second";
  LeaveLowerPane(*Second);
  EXPECT_EQ(C.Chart.Axes().CustomAxes().Count(), 0);
  // An end position of 100 is the full height again.
  EXPECT_EQ(C.Chart.Axes().Left()->EndPosition(), 100);
  EXPECT_EQ(C.Chart.Axes().Right()->EndPosition(), 100);
}

TEST(Perimeter, HullOfThePointsAsDrawn) {
  TFunctionChart C;
  C.Chart.SetView3D(false);
  // A square with a point inside and one on an edge: the corners remain.
  TChartSeries& Source = C.Source({0, 10, 10, 0, 5, 5}, {0, 0, 10, 10, 5, 0}, false);
  TChartSeries* Parent = nullptr;
  C.FunctionSeries("TPerimeterFunction", &Parent);
  // The chart is rendered before the source is added, so there are drawn positions for the hull to
  // be found from.
  THeadlessHost Host(C.Chart, 400, 300);
  Host.Render();
  Parent->AddDataSource(&Source);
  ASSERT_EQ(Parent->Count(), 5) << "four corners and the first again";
  // Back from pixels: within a pixel's worth of the axis ranges.
  std::vector<std::pair<double, double>> Corners;
  for (int i = 0; i < 4; ++i)
    Corners.emplace_back(std::round(Parent->XValue(i)), std::round(Parent->YValue(i)));
  // Sorting makes the check independent of which corner starts the outline and which way it runs.
  std::sort(Corners.begin(), Corners.end());
  const std::vector<std::pair<double, double>> Expected = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
  EXPECT_EQ(Corners, Expected);
  // The fifth point closes the outline and must repeat the first exactly.
  EXPECT_EQ(Parent->XValue(4), Parent->XValue(0));
  EXPECT_EQ(Parent->YValue(4), Parent->YValue(0));
}
