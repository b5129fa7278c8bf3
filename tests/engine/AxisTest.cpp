// Axis ranges, increments, value to pixel mapping, label values, validations and
// interaction. Expected numbers were worked out by hand or with a short script
// transcribing the formulas (label width = 6 pixels per character, line height 12).
#include "AxisTestSupport.h"
#include "core/Exceptions.h"
#include "engine/AxisUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Allocates a series, joins it to the chart and adds the points in the given order; the reference
// lets a test deactivate it.
TChartSeries& AddSeries(TChart& Chart, std::initializer_list<std::pair<double, double>> Points) {
  auto* S = new TChartSeries(&Chart);
  S->SetParentChart(&Chart);
  for (const auto& [X, Y] : Points)
    S->AddXY(X, Y);
  return *S;
}

// A series that lays its horizontal axis out in steps between knots.
class TKnotSeries : public TChartSeries {
public:
  using TChartSeries::TChartSeries;
  // Read on each request, since AxisUnits builds a new TAxisUnits from the current knots every
  // time.
  std::vector<double> Knots;
  // Only a horizontal axis gets units; any other axis receives nullptr.
  std::shared_ptr<const TAxisUnits> AxisUnits(const TChartAxis& Axis) const override {
    return Axis.Horizontal() ? std::make_shared<TAxisUnits>(Knots) : nullptr;
  }
};

} // namespace

// Between knots a value moves linearly within one unit: 12.5 is 1.5 of the 3 between 11 and 14, so
// 1 + 0.5 = 1.5 units. Outside the knots one value is one unit: 16.5 is 3 + 1.5 and 9 is −1. Each
// case must also map back through FromUnits.
TEST(AxisUnits, StepsBetweenKnotsAndBack) {
  // Knots given out of order, repeated and with a NaN: 10, 11, 14, 15 remain, a
  // gap of three days after the second.
  const TAxisUnits Units(std::vector<double>{11, 10, std::nan(""), 14, 11, 15});
  const struct {
    double Value, Units;
  } Cases[] = {{10, 0}, {11, 1},     {12.5, 1.5}, {13, 1 + 2.0 / 3}, {14, 2},
               {15, 3}, {16.5, 4.5}, {9, -1},     {7.5, -2.5}};
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(Units.ToUnits(C.Value), C.Units) << C.Value;
    EXPECT_DOUBLE_EQ(Units.FromUnits(C.Units), C.Value) << C.Value;
  }
  // NextKnot gives the first knot at or after the value, and the value itself past the last knot.
  EXPECT_EQ(Units.NextKnot(12), 14);
  EXPECT_EQ(Units.NextKnot(11), 11);
  EXPECT_EQ(Units.NextKnot(16), 16) << "beyond the last knot";
  EXPECT_EQ(Units.NextKnot(3), 10);
  // One knot: steps of one value each way.
  const TAxisUnits Single(std::vector<double>{5});
  EXPECT_EQ(Single.ToUnits(7), 2);
  EXPECT_EQ(Single.FromUnits(-1), 4);
  // A non-finite knot is dropped, leaving no knots.
  EXPECT_TRUE(TAxisUnits(std::vector<double>{HUGE_VAL}).Empty());
}

// The axis maps through the units a series asks for: the three days between
// knots 1 and 4 take one step, as wide as a day elsewhere.
TEST(AxisUnits, PixelsFollowUnitsValuesStayValues) {
  // Knots 0, 1, 4, 5, 6 make four unit steps over 100 pixels, 25 each; 2.5 is half of the 1..4
  // step, 1.5 units, so 10 + 37.5 = 47.5, rounded to 48.
  TAxisChart T;
  auto* S = new TKnotSeries(&T.Chart);
  S->SetParentChart(&T.Chart);
  S->Knots = {0, 1, 4, 5, 6};
  for (const double X : S->Knots)
    S->AddXY(X, X);
  // Pixels 10..110 for 0..6: four steps of 25 pixels.
  TChartAxis& B = T.Place(*T.Chart.BottomAxis(), MakeRect(10, 20, 110, 120), 0, 6);
  const struct {
    double Value;
    int Pixel;
  } Cases[] = {{0, 10}, {1, 35}, {2.5, 48}, {4, 60}, {5, 85}, {6, 110}};
  for (const auto& C : Cases)
    EXPECT_EQ(B.CalcXPosValue(C.Value), C.Pixel) << C.Value;
  // Every knot must map to a pixel and back to itself.
  for (const double Knot : S->Knots)
    EXPECT_DOUBLE_EQ(B.CalcPosPoint(B.CalcXPosValue(Knot)), Knot);
  EXPECT_DOUBLE_EQ(B.IMaximum - B.IMinimum, 6) << "the range is in values";
  // Without the series the axis maps values again: 0..6 over 100 pixels.
  S->SetActive(false);
  // Recomputing the range drops the inactive series' units: 4 of 6 over 100 pixels is 66.7,
  // rounded to 67.
  B.AdjustMaxMin();
  EXPECT_EQ(B.CalcXPosValue(4), 10 + 67);
}

// The axis length is the rectangle's width for the bottom axis and its height for the left axis;
// the tolerance is relative to the expected step.
TEST(AxisIncrement, NumericRangesAndSizes) {
  struct TCase {
    double Min, Max;
    int Size;
    bool Horizontal;
    double Expected;
  };
  const TCase Cases[] = {
      {0, 100, 500, true, 10},   {0, 100, 100, true, 50},     {0, 1, 300, true, 0.1},
      {-50, 50, 200, false, 10}, {0, 1e6, 400, true, 200000}, {0.001, 0.002, 300, true, 0.0002},
      {0, 7, 60, false, 2},      {5, 5.5, 380, true, 0.05},
  };
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A = C.Horizontal ? *T.Chart.BottomAxis() : *T.Chart.LeftAxis();
    const TRect R =
        C.Horizontal ? MakeRect(10, 10, 10 + C.Size, 200) : MakeRect(10, 10, 300, 10 + C.Size);
    T.Place(A, R, C.Min, C.Max);
    // For example 0..100 over 500 pixels gives a step of 10, and over 100 pixels a step of 50.
    EXPECT_NEAR(A.CalcIncrement(), C.Expected, C.Expected * 1e-9) << C.Min << ".." << C.Max;
  }
}

// Ranges are in days counted from 40000; the step is chosen for the label width passed to
// CalcXYIncrement once the axis is marked date-time.
TEST(AxisIncrement, DateTimeStepsThroughTheTable) {
  struct TCase {
    int LabelSize, AxisSize;
    double Range, Expected;
  };
  // 12 hours, 10 minutes, half a year, doubled years (8 years), one week.
  const TCase Cases[] = {{40, 300, 3, 0.5},
                         {40, 300, 1.0 / 24, 10.0 / 1440},
                         {60, 400, 1095, 182},
                         {40, 400, 14600, 2920},
                         {30, 500, 60, 7}};
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A =
        T.Place(*T.Chart.BottomAxis(), MakeRect(0, 0, C.AxisSize, 100), 40000, 40000 + C.Range);
    A.IAxisDateTime = true;
    EXPECT_NEAR(A.CalcXYIncrement(C.LabelSize), C.Expected, 1e-9) << C.Range;
  }
}

// Each value steps to the next value of the 1, 2, 5 series strictly above it: 2 goes to 5 and 5 to
// 10, while 1.5 and 0.15 go up to 2 and 0.2.
TEST(AxisIncrement, NextNiceStepSequence) {
  const double In[] = {0.1, 0.15, 0.2, 0.5, 0.7, 1, 1.5, 2, 3, 5, 9, 10, 20, 50, 99};
  const double Out[] = {0.2, 0.2, 0.5, 1, 1, 2, 2, 5, 5, 10, 10, 20, 50, 100, 100};
  for (std::size_t i = 0; i < std::size(In); ++i)
    EXPECT_NEAR(NextNiceStep(In[i]), Out[i], Out[i] * 1e-12) << In[i];
  // Infinite, zero and NaN inputs return fixed values, so a caller stepping upward cannot loop
  // forever.
  EXPECT_EQ(NextNiceStep(std::numeric_limits<double>::infinity()), 1);
  EXPECT_EQ(NextNiceStep(0), MinAxisIncrement) << "never an endless loop";
  EXPECT_EQ(NextNiceStep(std::nan("")), MinAxisIncrement);
}

// Each case builds a fresh axis; computed pixel positions are rounded half to even.
TEST(AxisMapping, ValueToPixelAndBack) {
  struct TCase {
    const char* Name;
    std::function<TChartAxis&(TAxisChart&)> Setup;
    double Value;
    int Pixel;
  };
  // Bottom axis: pixels 10..110 for 0..200, half a pixel per unit.
  const auto Bottom = [](bool Inverted) {
    return [Inverted](TAxisChart& T) -> TChartAxis& {
      T.Chart.BottomAxis()->SetInverted(Inverted);
      return T.Place(*T.Chart.BottomAxis(), MakeRect(10, 20, 110, 120), 0, 200);
    };
  };
  const auto Left = [](bool Inverted) {
    return [Inverted](TAxisChart& T) -> TChartAxis& {
      T.Chart.LeftAxis()->SetInverted(Inverted);
      return T.Place(*T.Chart.LeftAxis(), MakeRect(10, 20, 110, 120), 0, 200);
    };
  };
  // Three decades over 300 pixels is 100 pixels per decade, so 10 lands at 110 and 100 at 210
  // horizontally, and at 320 − 100 = 220 on the vertical axis.
  const auto Log = [](bool Horizontal) {
    return [Horizontal](TAxisChart& T) -> TChartAxis& {
      TChartAxis& A = Horizontal ? *T.Chart.BottomAxis() : *T.Chart.LeftAxis();
      A.SetLogarithmic(true);
      return T.Place(A, MakeRect(10, 20, 310, 320), 1, 1000);
    };
  };
  // The depth axis maps over the 100 pixels of 3D depth from 0, not over the rectangle: 25 pixels
  // per unit, so 0.5 is 12.5 → 12, and inverted 100 − 12.5 = 87.5 → 88.
  const auto Depth = [](bool Inverted) {
    return [Inverted](TAxisChart& T) -> TChartAxis& {
      T.Chart.SetWidth3D(100);
      T.Chart.DepthAxis()->SetInverted(Inverted);
      return T.Place(*T.Chart.DepthAxis(), MakeRect(10, 20, 110, 120), 0, 4);
    };
  };
  // At half a pixel per unit: 1 is 10.5 → 10, 3 is 11.5 → 12, 5 is 12.5 → 12; inverted 110 − 1.5 =
  // 108.5 → 108; vertical 120 − 1.5 = 118.5 → 118, inverted 20 + 1.5 = 21.5 → 22.
  const TCase Cases[] = {
      {"linear", Bottom(false), 100, 60},
      {"half pixel rounds down to even", Bottom(false), 1, 10},
      {"half pixel rounds up to even", Bottom(false), 3, 12},
      {"half pixel 2.5 to 2", Bottom(false), 5, 12},
      {"inverted", Bottom(true), 3, 108},
      {"vertical", Left(false), 3, 118},
      {"vertical inverted", Left(true), 3, 22},
      {"NaN at the centre", Bottom(false), std::nan(""), 60},
      {"huge values saturate", Bottom(false), 1e300, 32767},
      {"log", Log(true), 10, 110},
      {"log two decades", Log(true), 100, 210},
      {"log non-positive at the start", Log(true), 0, 10},
      {"log vertical", Log(false), 10, 220},
      {"depth", Depth(false), 1, 25},
      {"depth half pixel", Depth(false), 0.5, 12},
      {"depth inverted", Depth(true), 0.5, 88},
  };
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A = C.Setup(T);
    EXPECT_EQ(A.CalcPosValue(C.Value), C.Pixel) << C.Name;
  }
  TAxisChart T;
  TChartAxis& A = Bottom(false)(T);
  // The inverse mapping returns unrounded values, and a 50-unit span is 25 pixels.
  EXPECT_DOUBLE_EQ(A.InternalCalcPosPoint(60), 100);
  EXPECT_EQ(A.CalcSizeValue(50), 25);
  // A and the chart's bottom axis are the same object, so inverting here changes A.
  T.Chart.BottomAxis()->SetInverted(true);
  EXPECT_DOUBLE_EQ(A.InternalCalcPosPoint(10), 200) << "the left end of an inverted axis";
  T.Chart.Axes().SetFastCalc(true);
  // Inverted: the end pixel less the saturated offset, with no pixel limit.
  EXPECT_EQ(A.CalcPosValue(1e300), 110 - std::numeric_limits<std::int32_t>::max());
}

// An infinite X value spoils the automatic range: it is flagged zero, every value maps to the
// centre 60 and no labels are made.
TEST(AxisMapping, ZeroRangeAndNonFiniteExtremesGoToTheCentre) {
  TAxisChart T;
  TChartAxis& A = T.Place(*T.Chart.BottomAxis(), MakeRect(10, 20, 110, 120), 10, 10);
  EXPECT_DOUBLE_EQ(A.IMaximum, 10 + 1e-10) << "SetMinMax widens a too small range";
  AddSeries(T.Chart, {{std::numeric_limits<double>::infinity(), 1}, {1, 2}});
  T.Chart.BottomAxis()->SetAutomatic(true);
  A.AdjustMaxMin();
  A.AdjustMaxMinRect(TRect{});
  EXPECT_TRUE(A.IRangeZero);
  EXPECT_EQ(A.CalcPosValue(5), 60);
  EXPECT_TRUE(A.LabelValues().empty());
}

// After the margins the 100 units span 200 − 10 − 30 = 160 pixels, 0.625 units each: the top gains
// 10 × 0.625 = 6.25 and the bottom loses 30 × 0.625 = 18.75, so 100 lands at 30 and 0 at 220 − 30
// = 190.
TEST(AxisRange, MarginsOnAVerticalAxis) {
  TAxisChart T;
  TChartAxis& A = *T.Chart.LeftAxis();
  T.Place(A, MakeRect(10, 20, 110, 220), 0, 100);
  A.AdjustMaxMinRect(MakeRect(0, 10, 0, 30)); // 10 pixels at the top, 30 at the bottom
  EXPECT_DOUBLE_EQ(A.IMaximum, 106.25);
  EXPECT_DOUBLE_EQ(A.IMinimum, -18.75);
  EXPECT_EQ(A.CalcPosValue(100), 30);
  EXPECT_EQ(A.CalcPosValue(0), 190);
  // AdjustMaxMin first restores 0..100; the new margins add up to 300 pixels, more than the 200
  // available.
  A.AdjustMaxMin();
  A.AdjustMaxMinRect(MakeRect(0, 150, 0, 150));
  EXPECT_DOUBLE_EQ(A.IMinimum, 0) << "margins as large as the span are skipped";
  EXPECT_DOUBLE_EQ(A.IMaximum, 100);
}

TEST(AxisRange, AutomaticFromTheSeriesAndRounding) {
  TAxisChart T;
  TChartSeries& S = AddSeries(T.Chart, {{1, 13}, {5, 87}});
  TChartSeries& Hidden = AddSeries(T.Chart, {{-100, -100}});
  Hidden.SetActive(false);
  TChartAxis& L = *T.Chart.LeftAxis();
  T.Chart.ChartRect = MakeRect(10, 10, 410, 210);
  L.AdjustMaxMin();
  EXPECT_DOUBLE_EQ(L.IMinimum, 13) << "inactive series are skipped";
  EXPECT_DOUBLE_EQ(L.IMaximum, 87);
  L.SetMaximumRound(true);
  L.SetMinimumRound(true);
  L.AdjustMaxMinRect(TRect{});
  // 200 pixels, labels 12 high: 18 labels at most; increment 5.
  EXPECT_DOUBLE_EQ(L.IMinimum, 10);
  EXPECT_DOUBLE_EQ(L.IMaximum, 90);
  S.SetActive(false);
  L.AdjustMaxMin();
  EXPECT_DOUBLE_EQ(L.IMinimum, -100) << "with no active series the inactive ones count";
}

// Labels run downward from the largest multiple of the increment inside the range: for 3..47 by 10
// that is 40, and 0 lies below 3, so the list stops at 10; 0.7 must survive the repeated
// floating-point steps.
TEST(AxisLabels, ValueSequences) {
  struct TCase {
    const char* Name;
    double Min, Max, Increment;
    std::vector<double> Expected;
  };
  const TCase Cases[] = {
      {"end label kept", 0.1, 0.7, 0.1, {0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1}},
      {"negative range ends at -1",
       -3,
       -1,
       0.2,
       {-1, -1.2, -1.4, -1.6, -1.8, -2, -2.2, -2.4, -2.6, -2.8, -3}},
      {"automatic", 0, 100, 0, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
      {"first label rounded down", 3, 47, 10, {40, 30, 20, 10}},
  };
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A = *T.Chart.BottomAxis();
    A.SetIncrement(C.Increment);
    T.Place(A, MakeRect(0, 0, 500, 100), C.Min, C.Max);
    const std::vector<double> V = A.LabelValues();
    ASSERT_EQ(V.size(), C.Expected.size()) << C.Name;
    for (std::size_t i = 0; i < V.size(); ++i)
      EXPECT_NEAR(V[i], C.Expected[i], 1e-12) << C.Name << " #" << i;
  }
}

TEST(AxisLabels, LogarithmicPasses) {
  struct TCase {
    double Min, Max;
    std::size_t Count;
    double First, Last;
  };
  // Logarithmic labels come out ascending, unlike the linear ones: one per decade for 1..1000,
  // starting at 0.1 for a minimum of 0, and 61 labels for 2..8 at this height.
  const TCase Cases[] = {{1, 1000, 4, 1, 1000}, {0, 100, 4, 0.1, 100}, {2, 8, 61, 2, 8}};
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A = *T.Chart.LeftAxis();
    A.SetLogarithmic(true);
    T.Place(A, MakeRect(0, 0, 100, 300), C.Min, C.Max);
    const std::vector<double> V = A.LabelValues();
    ASSERT_EQ(V.size(), C.Count) << C.Min << ".." << C.Max;
    EXPECT_NEAR(V.front(), C.First, 1e-9);
    EXPECT_NEAR(V.back(), C.Last, 1e-9);
  }
  TAxisChart T;
  TChartAxis& A = *T.Chart.LeftAxis();
  A.SetLogarithmic(true);
  A.SetLogarithmicBase(0.5);
  T.Place(A, MakeRect(0, 0, 100, 300), 1, 1000);
  EXPECT_TRUE(A.LabelValues().empty()) << "no labels for a base below 1, and no endless loop";
  EXPECT_GT(A.CalcIncrement(), 0);
}

// Uneven gaps between the expected labels show that increments of 30 and 15 step through the
// calendar rather than by a fixed count of days; whole-day steps label only the whole values
// inside the range.
TEST(AxisLabels, CalendarStepsAndRoundDateToStep) {
  struct TCase {
    const char* Name;
    double Increment, Min, Max;
    std::vector<double> Expected;
  };
  const TCase Cases[] = {
      {"months", 30, 45301, 45432, {45413, 45383, 45352, 45323}},
      {"half months", 15, 45301, 45371, {45366, 45352, 45337, 45323, 45306}},
      {"whole days", 1, 45301.3, 45304.2, {45304, 45303, 45302}},
  };
  for (const TCase& C : Cases) {
    TAxisChart T;
    TChartAxis& A = *T.Chart.BottomAxis();
    A.SetIncrement(C.Increment);
    T.Place(A, MakeRect(0, 0, 1000, 100), C.Min, C.Max);
    A.IAxisDateTime = true;
    EXPECT_EQ(A.LabelValues(), C.Expected) << C.Name;
  }
  // The value is rounded down to the start of the step's period; an hour step leaves it unchanged.
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtOneWeek, 45300.7), 45299);
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtHalfMonth, 45371.5), 45366);
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtHalfMonth, 45361), 45352);
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtOneMonth, 45371.5), 45352);
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtOneYear, 45371.5), 45292);
  EXPECT_EQ(RoundDateToStep(TDateTimeStep::dtOneHour, 45371.5), 45371.5);
}

// 10^6 at steps of 10^-9 would need 10^15 labels, over the 10000 limit, so none are produced.
TEST(AxisLabels, HugeCountsAndTheNextLabelEvent) {
  TAxisChart T;
  TChartAxis& A = *T.Chart.BottomAxis();
  A.SetIncrement(1e-9);
  A.SetLabelsSeparation(0); // no spacing rules: the increment stays tiny
  T.Place(A, MakeRect(0, 0, 500, 100), 0, 1e6);
  EXPECT_TRUE(A.LabelValues().empty()) << "more than 10000 labels give none";
  A.SetIncrement(0);
  // The handler supplies each value; setting Stop on index 3 still keeps that value, giving four
  // labels.
  T.Chart.Axes().OnGetNextAxisLabel = [](TChartAxis&, int Index, double& Value, bool& Stop) {
    Value = Index * 250000.0;
    Stop = Index == 3;
  };
  T.Place(A, MakeRect(0, 0, 500, 100), 0, 1e6);
  EXPECT_EQ(A.LabelValues(), (std::vector<double>{0, 250000, 500000, 750000}));
}

TEST(AxisLabels, TextThroughTheFormatAndTheEvent) {
  TAxisChart T;
  TChartAxis& A = *T.Chart.BottomAxis();
  // The default format groups thousands and keeps three decimals.
  EXPECT_EQ(A.LabelValue(1234.5678), "1,234.568");
  A.SetAxisValuesFormat("0.0 u");
  A.SetLabelsMultiLine(true);
  // In multi-line mode the space in the formatted text becomes character 13.
  EXPECT_EQ(A.LabelValue(2), QString("2.0") + QChar(13) + "u");
  T.Chart.Axes().OnGetAxisLabel = [](TChartAxis&, TChartSeries* S, int Index, QString& Text) {
    // Only axis labels, requested with no series and index −1, are wrapped by this handler.
    if (!S && Index == -1) Text = "<" + Text + ">";
  };
  A.SetLabelsMultiLine(false);
  EXPECT_EQ(A.LabelValue(2), "<2.0 u>");
}

TEST(AxisProperties, MessagesAndDefaults) {
  TAxisChart T;
  TChartAxis& A = *T.Chart.LeftAxis();
  // The action must throw exactly this message; finishing without a throw records a failure.
  const auto Raises = [](const std::function<void()>& Action, const char* Text) {
    try {
      Action();
      ADD_FAILURE() << Text;
    } catch (const EAxisException& E) {
      EXPECT_EQ(E.Message(), Text);
    }
  };
  Raises([&] { A.SetIncrement(-1); }, "Axis increment must be >= 0");
  A.SetMinMax(0, 10);
  Raises([&] { A.SetMinimum(11); }, "Axis Minimum Value must be <= Maximum");
  Raises([&] { A.SetMaximum(-1); }, "Axis Maximum Value must be >= Minimum");
  Raises([&] { A.SetLogarithmicBase(1); }, "Axis Logarithmic Base should be <> 1 and > 0");
  Raises([&] { A.SetLogarithmicBase(-2); }, "Axis Logarithmic Base should be <> 1 and > 0");
  Raises([&] { A.SetLabelsSeparation(-1); }, "Labels Separation % must be greater than 0");
  AddSeries(T.Chart, {{-5, -5}, {5, 5}});
  A.SetAutomatic(true);
  // With data reaching −5 on an automatic axis, the switch to logarithmic is refused.
  Raises([&] { A.SetLogarithmic(true); }, "Logarithmic Axis Min and Max values should be >= 0");
  // Date-time X values on the first series make the bottom axis refuse logarithmic.
  T.Chart.SeriesList().Item(0)->XValues().SetDateTime(true);
  Raises([&] { T.Chart.BottomAxis()->SetLogarithmic(true); },
         "DateTime Axis cannot be Logarithmic");
  // The refused changes leave the defaults in place.
  EXPECT_EQ(A.Increment(), 0);
  EXPECT_EQ(A.LogarithmicBase(), 10);
  EXPECT_FALSE(A.Logarithmic());

  EXPECT_EQ(A.Axis().Width(), 2);
  EXPECT_EQ(A.Ticks().Color(), clGray);
  EXPECT_FALSE(A.MinorGrid().Visible());
  EXPECT_EQ(A.Title().Angle(), 90);
  EXPECT_EQ(T.Chart.RightAxis()->Title().Angle(), 270);
  EXPECT_FALSE(T.Chart.DepthAxis()->Visible());
  // Zero is replaced by 0.01.
  A.SetZPosition(0);
  EXPECT_EQ(A.ZPosition(), 0.01);
  // A negative angle is stored as its positive equivalent: −90 reads 270.
  A.SetLabelsAngle(-90);
  EXPECT_EQ(A.LabelsAngle(), 270);
  const TPropInfo* Max = A.ClassInfo().FindProperty("Maximum");
  A.SetAutomatic(true);
  EXPECT_FALSE(Max->IsStored(A)) << "stored only when not automatic";
  A.SetAutomaticMaximum(false);
  EXPECT_TRUE(Max->IsStored(A));
  EXPECT_FALSE(A.Automatic()) << "one flag off turns Automatic off";
  A.SetAutomaticMaximum(true);
  EXPECT_TRUE(A.Automatic()) << "both on again turn it on";
}

// SetMinMax orders its bounds and turns every automatic flag off. A checked scroll stops at the
// series' extent: 40 → 45 because the data reach 50, but not past 50 or below 0; an unchecked
// scroll moves the minimum freely to −5.
TEST(AxisInteraction, SetMinMaxScrollAndCustomAxes) {
  TAxisChart T;
  AddSeries(T.Chart, {{0, 0}, {10, 50}});
  TChartAxis& L = *T.Chart.LeftAxis();
  L.SetMinMax(40, 20);
  EXPECT_FALSE(L.Automatic() || L.AutomaticMinimum() || L.AutomaticMaximum());
  EXPECT_EQ(L.Minimum(), 20);
  EXPECT_EQ(L.Maximum(), 40);
  L.Scroll(5, true);
  EXPECT_EQ(L.Maximum(), 45) << "the series go beyond the maximum";
  L.SetMinMax(0, 50);
  L.Scroll(5, true);
  EXPECT_EQ(L.Maximum(), 50) << "already showing the series' maximum";
  L.Scroll(-5, true);
  EXPECT_EQ(L.Maximum(), 50) << "nor below the minimum";
  L.Scroll(-5, false);
  EXPECT_EQ(L.Minimum(), -5);

  TChartCustomAxes& Custom = T.Chart.Axes().CustomAxes();
  TChartAxis* A = Custom.AddAxis();
  TChartAxis* B = Custom.AddAxis();
  // Six standard axes plus the two custom ones.
  EXPECT_EQ(T.Chart.Axes().Count(), 8) << "custom axes join the list";
  A->SetMasterAxis(&L);
  B->SetMasterAxis(A);
  // The range set on the master passes down the chain to A.
  L.SetMinMax(1, 2);
  EXPECT_EQ(A->Minimum(), 1);
  A->SetMasterAxis(B); // a loop of masters
  A->SetMinMax(3, 4);
  EXPECT_EQ(B->Maximum(), 4) << "and no endless recursion";
  TChartSeries& S = *T.Chart.SeriesList().Item(0);
  S.SetCustomVertAxis(A);
  S.SetVertAxis(TVertAxis::aCustomVertAxis);
  T.Chart.RightAxis()->SetPartnerAxis(A);
  // Deleting A clears every reference to it: the series falls back to the left axis, the right
  // axis loses its partner and B its master.
  Custom.Delete(0);
  EXPECT_EQ(S.CustomVertAxis(), nullptr);
  EXPECT_EQ(S.VertAxis(), TVertAxis::aLeftAxis);
  EXPECT_EQ(T.Chart.RightAxis()->PartnerAxis(), nullptr);
  EXPECT_EQ(B->MasterAxis(), nullptr);
  EXPECT_EQ(T.Chart.Axes().Count(), 7);
}

TEST(AxisLabels, LogarithmicBasesNearOneAreRefusedAndStepsStayBounded) {
  TAxisChart T;
  TChartAxis& A = *T.Chart.LeftAxis();
  // Bases within a small distance of 1 on either side are refused like 1 itself, and the base
  // stays 10.
  for (double Base : {1.0000000001, 0.9999999999, 1.0005, 0.9995}) {
    try {
      A.SetLogarithmicBase(Base);
      ADD_FAILURE() << "accepted " << Base;
    } catch (const EAxisException& E) {
      EXPECT_EQ(E.Message(), "Axis Logarithmic Base should be <> 1 and > 0");
    }
  }
  EXPECT_EQ(A.LogarithmicBase(), 10);
  // The nearest base accepted, from a tiny increment over a huge range: hundreds of
  // thousands of base steps, cut short to a spacing that fits.
  A.SetLogarithmicBase(1.002);
  A.SetLogarithmic(true);
  A.SetIncrement(1e-10);
  T.Place(A, MakeRect(0, 0, 100, 300), 1, 1e300);
  const double Inc = A.CalcIncrement();
  EXPECT_GT(Inc, 1e-10);
  // The tiny increment is raised until the number of steps in the range is at most the 300 pixels
  // of the axis.
  EXPECT_LE(A.IRange / Inc, 300) << "fewer labels than pixels";
}
