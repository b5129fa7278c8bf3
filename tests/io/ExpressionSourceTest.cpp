// The expression evaluator and source: token lines, values worked out by hand,
// errors that keep the previous formula, and the samples a range gives.
#include "io/ExpressionSource.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "io/ChartFile.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

using namespace plotiva;

namespace {

// Runs Action and returns the message of the EKelError it throws, or "(no error)" when it returns
// normally, so a missing throw shows up as a string mismatch; exceptions of other types pass
// through.
QString MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QStringLiteral("(no error)");
}

// Collects the X value of every point in index order, so a whole series can be compared with one
// vector.
std::vector<double> Xs(const TChartSeries& S) {
  std::vector<double> Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.push_back(S.XValue(i));
  return Result;
}

// Positive infinity, used for the non-finite results and for the sampling limits.
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

// Lines() lists the parse tree in prefix order: "O" marks an operator, "F" a function and "I" an
// item, with names upper-cased; in "x*2+1" the + is the root and x*2 its left operand, so "O +"
// comes before "O *".
TEST(Evaluator, TokenLinesInPrefixOrder) {
  const struct {
    QString Expression;
    QStringList Lines;
  } Cases[] = {
      {"sin( x )", {"F SIN", "I X"}},
      {"x*2+1", {"O +", "O *", "I X", "I 2", "I 1"}},
      // Products bind tighter than sums.
      {"1+x*2", {"O +", "I 1", "O *", "I X", "I 2"}},
      {"2*(x+1)", {"O *", "I 2", "O +", "I X", "I 1"}},
      {"sqr(x)/10", {"O /", "F SQR", "I X", "I 10"}},
      // Sums group to the left, powers to the right.
      {"2*(x-1-1)", {"O *", "I 2", "O -", "O -", "I X", "I 1", "I 1"}},
      {"2^3^2", {"O ^", "I 2", "O ^", "I 3", "I 2"}},
      // A sign is 0 minus the power after it.
      {"-x^2", {"O -", "I 0", "O ^", "I X", "I 2"}},
      {"abs(x-180)", {"F ABS", "O -", "I X", "I 180"}},
      {"x^0.5", {"O ^", "I X", "I 0.5"}},
      {"Pi * Rate", {"O *", "I PI", "I RATE"}},
  };
  // A fresh evaluator per case, so no earlier expression can leak into the next one.
  for (const auto& C : Cases) {
    TKelEvaluator E;
    E.SetExpression(C.Expression);
    EXPECT_EQ(E.Lines(), C.Lines) << C.Expression.toStdString();
    // Expression() gives the text back as it was set, blanks and case included, while the lines
    // are upper-cased.
    EXPECT_EQ(E.Expression(), C.Expression);
  }
}

// Compared with EXPECT_EQ, so each result must match to the last bit; trigonometry takes degrees,
// and "2^3^2" groups to the right as 2^9 = 512 rather than 8^2 = 64.
TEST(Evaluator, ValuesWorkedOutByHand) {
  const struct {
    QString Expression;
    double X;
    double Value;
  } Cases[] = {
      {"1+x*2", 3, 7},
      {"x*2+1", 3, 7},
      {"2*(x+1)", 3, 8},
      {"10-4-3", 0, 3},
      {"100/10/5", 0, 2},
      {"2*3+4*5", 0, 26},
      {"2+3*4^2", 0, 50},
      {"-x", 4, -4},
      {"-x^2", 3, -9},
      {"(-x)^2", 3, 9},
      {"2^-1", 0, 0.5},
      {"2^3^2", 0, 512},
      {"--x", 5, 5},
      {"+x", 5, 5},
      {"x^0.5", 16, 4},
      {"2^0.5*2^0.5", 0, 2.0000000000000004}, // sqrt(2)^2 in doubles
      {"x^-2", 4, 0.0625},
      {"x^0", 0, 1},
      {"1.5*x", 2, 3},
      {".25+x", 1, 1.25},
      {"1E3+x", 1, 1001},
      {"2.5e-1*x", 8, 2},
      {"abs(x-180)", 30, 150},
      {"2*(x-1-1)", 5, 6},
      {"sqr(x)/10", 5, 2.5},
      {"sqrt(x)", 81, 9},
      {"SIN( X )", 30, 0.5},
      {"sin(x)", 150, 0.5},
      {"sin(x)", -30, -0.5},
      {"sin(x)", 90, 1},
      {"sin(x)", 180, 0},
      {"sin(x)", 720, 0},
      {"cos(x)", 60, 0.5},
      {"cos(x)", 90, 0},
      {"cos(x)", -270, 0},
      {"cos(x)", 180, -1},
      {"tan(x)", 45, 1},
      {"tan(x)", 135, -1},
      {"tan(x)", 180, 0},
      {"log(e)", 0, 1},
      {"exp(0)+log(1)", 0, 1},
      {"pi", 0, 3.141592653589793},
      {"E", 0, 2.718281828459045},
      {"2*pi*x", 0.5, 3.141592653589793},
      {"abs(-x)", 2, 2},
      {"sqr(-3)", 0, 9},
      {"cos(sin(x)*180)", 30, 0}, // cos 90
  };
  for (const auto& C : Cases) {
    TKelEvaluator E;
    E.SetExpression(C.Expression);
    EXPECT_EQ(E.Calculate(C.X), C.Value) << C.Expression.toStdString() << " at " << C.X;
  }
}

// Division by zero, log 0 and poles of tan give infinities instead of raising, and roots and logs
// of negatives give NaN.
TEST(Evaluator, NonFiniteResults) {
  const struct {
    QString Expression;
    double X;
    double Value; // NaN stands for any NaN
  } Cases[] = {
      {"1/x", 0, Inf},      {"-1/x", 0, -Inf},     {"log(x)", 0, -Inf},   {"log(x)", -1, NAN},
      {"sqrt(x)", -4, NAN}, {"tan(x)", 90, Inf},   {"tan(x)", -90, -Inf}, {"x^0.5", -4, NAN},
      {"0^-1", 0, Inf},     {"exp(x)", 1000, Inf},
  };
  for (const auto& C : Cases) {
    TKelEvaluator E;
    E.SetExpression(C.Expression);
    const double Got = E.Calculate(C.X);
    // NaN never equals itself, so those cases are checked with isnan rather than EXPECT_EQ.
    if (std::isnan(C.Value))
      EXPECT_TRUE(std::isnan(Got)) << C.Expression.toStdString() << " gave " << Got;
    else
      EXPECT_EQ(Got, C.Value) << C.Expression.toStdString();
  }
}

// Variables are "name=value" texts whose names match case-insensitively and may have blanks around
// the "=": 2*3+0.5 = 6.5.
TEST(Evaluator, VariablesAndItems) {
  TKelEvaluator E;
  E.SetExpression(QStringLiteral("a*x+Offset"));
  E.Variables = QStringList{"A=2", "offset = 0.5"};
  EXPECT_EQ(E.Calculate(3), 6.5);
  // Looked up again at each evaluation.
  E.Variables = QStringList{"a=-1", "OFFSET=10"};
  // After the list changes, -1*3+10 = 7, because the values are looked up on each call and not
  // kept from the last one.
  EXPECT_EQ(E.Calculate(3), 7);
  // X, PI and E come before variables of the same name.
  E.SetExpression(QStringLiteral("x+pi"));
  E.Variables = QStringList{"x=100", "pi=100"};
  // X and PI ignore the variables named after them, so 1 + pi and not 200.
  EXPECT_EQ(E.Calculate(1), 1 + 3.141592653589793);
  // A name that is neither a variable nor a number.
  E.SetExpression(QStringLiteral("x*rate"));
  E.Variables.clear();
  // An unknown name is reported upper-cased, as it appears in the lines.
  EXPECT_EQ(MessageOf([&] { E.Calculate(1); }), "'RATE' is not a valid floating point value");
  E.Variables = QStringList{"rate=lots"};
  // When the name is found but its value is no number, the message quotes the value text instead.
  EXPECT_EQ(MessageOf([&] { E.Calculate(1); }), "'lots' is not a valid floating point value");
}

TEST(Evaluator, WrongExpressionsKeepThePreviousOne) {
  TKelEvaluator E;
  // A new evaluator has no expression, so the first Calculate raises rather than returning a
  // value.
  EXPECT_EQ(MessageOf([&] { E.Calculate(1); }), "Expression is empty.");
  E.SetExpression(QStringLiteral("x+1"));
  const QStringList Lines = E.Lines();
  const QString Wrong[] = {
      "foo(x)",
      "x+",
      "(x",
      "x)",
      "2 3",
      "x $ 2",
      "1..2",
      "sin x",
      "x**2",
      "sin()",
      "1,5",
      "x\u00e9",
      "3x",
      QString(300, u'(') + "x" + QString(300, u')'),
      QString(300, u'-') + "x",
  };
  // Each rejected text raises "Wrong expression." and leaves both the text and the lines of "x+1"
  // in place; with 300 nested brackets or signs refused and 100 brackets accepted, the depth limit
  // lies between those two counts.
  for (const QString& Text : Wrong) {
    EXPECT_EQ(MessageOf([&] { E.SetExpression(Text); }), "Wrong expression.") << Text.toStdString();
    EXPECT_EQ(E.Expression(), "x+1");
    EXPECT_EQ(E.Lines(), Lines);
  }
  // Blanks only change nothing and raise nothing.
  E.SetExpression(QStringLiteral("   "));
  EXPECT_EQ(E.Expression(), "x+1");
  EXPECT_EQ(E.Calculate(1), 2);
  // Deep but reasonable nesting, and long chains, are fine.
  E.SetExpression(QString(100, u'(') + "x" + QString(100, u')'));
  EXPECT_EQ(E.Calculate(4), 4);
  // 100000 left-grouped sums give 1 + 100000 = 100001; a long flat chain must parse as well as a
  // deep one.
  QString Long = QStringLiteral("x");
  for (int i = 0; i < 100000; ++i)
    Long += QStringLiteral("+1");
  E.SetExpression(Long);
  EXPECT_EQ(E.Calculate(1), 100001);
}

// SampleCount counts From, From+Step, ... strictly before To, each sample worked out as From +
// i*Step: with 0 to 0.3 by 0.1, i = 3 gives 0.30000000000000004, which is not below 0.3, so 3
// samples.
TEST(ExpressionSampling, Counts) {
  const struct {
    double From, To, Step;
    qint64 Count;
  } Cases[] = {
      {0, 359, 5, 72},                    // 0 .. 355
      {0, 100, 25, 4},                    // 0, 25, 50, 75
      {0, 1, 0.1, 10},                    // 0 .. 0.9, without accumulated rounding
      {0, 0.3, 0.1, 3},                   // 0.1 * 3 = 0.30000000000000004 is not below 0.3
      {5, 5, 1, 0},                       // From = To
      {10, 0, 1, 0},                      // a positive step away from To
      {0, 10, -1, 0},                     // a negative step away from To
      {10, 0, -2.5, 4},                   // downward: 10, 7.5, 5, 2.5
      {1, 2, 0.5, 2},   {-1, 1, 0.75, 3}, // -1, -0.25, 0.5
      {0, NAN, 1, 0},   {Inf, Inf, 1, 0},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(TKelExpressionSource::SampleCount(C.From, C.To, C.Step), C.Count)
        << C.From << " to " << C.To << " by " << C.Step;
  // Each of these gives more than 10000000 samples or none that can be counted: 359/1e-12, an
  // infinite span, and 2e7 steps of 1.
  for (const auto& [From, To, Step] : {std::tuple{0.0, 359.0, 1e-12}, std::tuple{0.0, Inf, 1.0},
                                       std::tuple{-Inf, 0.0, 1.0}, std::tuple{0.0, 2e7, 1.0}}) {
    const QString Message = MessageOf([&] { TKelExpressionSource::SampleCount(From, To, Step); });
    EXPECT_TRUE(Message.startsWith("The range gives ") &&
                Message.endsWith("points, more than 10000000."))
        << Message.toStdString();
  }
  // The message carries the exact count: 359 / 1e-12 = 359000000000000.
  EXPECT_EQ(MessageOf([] { TKelExpressionSource::SampleCount(0, 359, 1e-12); }),
            "The range gives 359000000000000 points, more than 10000000.");
}

// Series classes and data sources are registered once for the suite; each test gets a fresh chart
// with Series1 and a source named Expression1 that is not yet bound to any series.
class ExpressionSource : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterDataSourceClasses();
  }
  ExpressionSource() {
    Series = new TLineSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
    Source = new TKelExpressionSource(&Chart);
    Source->SetName(QStringLiteral("Expression1"));
  }
  TChart Chart;
  TLineSeries* Series;
  TKelExpressionSource* Source;
};

// 0 to 359 by 5 gives 72 samples, the last at 355; index 6 is x = 30, 18 is 90 and 36 is 180.
TEST_F(ExpressionSource, LoadsTheSamples) {
  Source->SetSeries(Series);
  Source->SetExpression(QStringLiteral("sin( x )"));
  Source->SetRangeTo(359);
  Source->SetStep(5);
  Source->SetActive(true);
  ASSERT_EQ(Series->Count(), 72);
  EXPECT_EQ(Series->XValue(71), 355);
  EXPECT_EQ(Series->YValue(6), 0.5); // sin 30
  EXPECT_EQ(Series->YValue(18), 1);  // sin 90
  EXPECT_EQ(Series->YValue(36), 0);  // sin 180
  // sqrt from 0 to 100 by 25.
  Source->SetExpression(QStringLiteral("sqrt(x)"));
  Source->SetRangeTo(100);
  Source->SetStep(25);
  // Refresh loads again with the new expression and range.
  Source->Refresh();
  ASSERT_EQ(Series->Count(), 4);
  const double Y[] = {0, 5, std::sqrt(50.0), std::sqrt(75.0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Series->XValue(i), 25 * i);
    EXPECT_EQ(Series->YValue(i), Y[i]);
  }
  // The same two values against written decimals, to catch a wrong X beside a wrong formula.
  EXPECT_NEAR(Series->YValue(2), 7.0710678, 1e-7);
  EXPECT_NEAR(Series->YValue(3), 8.6602540, 1e-7);
  // Every load starts from an empty series, whatever the mode.
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  Source->Refresh();
  EXPECT_EQ(Series->Count(), 4);
  // 0..1 by 0.1: X = i / 10 as written, no drift.
  Source->SetExpression(QStringLiteral("x"));
  Source->SetRangeTo(1);
  Source->SetStep(0.1);
  Source->Refresh();
  ASSERT_EQ(Series->Count(), 10);
  // Index 9 equals one multiplication 9 * 0.1, not nine additions of 0.1.
  EXPECT_EQ(Series->XValue(9), 9 * 0.1);
}

// 1/x at -2, -1, 0, 1, 2: index 2 is x = 0, where the infinite value becomes a null point that
// still keeps its X; index 3 is 1/1 = 1.
TEST_F(ExpressionSource, GapsForNonFiniteValuesAndHorizontalSeries) {
  Source->SetSeries(Series);
  Source->SetExpression(QStringLiteral("1/x"));
  Source->SetRangeFrom(-2);
  Source->SetRangeTo(3);
  Source->SetStep(1);
  Source->SetActive(true);
  ASSERT_EQ(Series->Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Series->IsNull(i), i == 2) << i;
  EXPECT_EQ(Series->YValue(3), 1);
  EXPECT_EQ(Series->XValue(2), 0);
  // A horizontal series takes the values as X and the samples as Y.
  auto* Bars = new THorizBarSeries(&Chart);
  Chart.AddSeries(Bars);
  Source->SetSeries(Bars);
  Source->SetExpression(QStringLiteral("x*x"));
  Source->SetActive(true);
  ASSERT_EQ(Bars->Count(), 5);
  EXPECT_EQ(Bars->YValue(0), -2);
  EXPECT_EQ(Bars->XValue(0), 4);
}

// The expression is checked first, then the series, then the step and the sample count; each
// failure leaves the source inactive and the series with its single point 42.
TEST_F(ExpressionSource, LoadChecks) {
  // Nothing to evaluate, no series, no step: the series stays as it was.
  Series->Add(42);
  EXPECT_EQ(MessageOf([&] { Source->SetActive(true); }), "Expression is empty.");
  Source->SetExpression(QStringLiteral("x"));
  EXPECT_EQ(MessageOf([&] { Source->SetActive(true); }), "No Series is selected.");
  Source->SetSeries(Series);
  Source->SetRangeTo(10);
  EXPECT_EQ(MessageOf([&] { Source->SetActive(true); }), "Step should be different than zero.");
  Source->SetStep(1e-12);
  EXPECT_EQ(MessageOf([&] { Source->SetActive(true); }),
            "The range gives 10000000000000 points, more than 10000000.");
  EXPECT_FALSE(Source->Active());
  ASSERT_EQ(Series->Count(), 1);
  EXPECT_EQ(Series->YValue(0), 42);
  // A downward range: 10, 7.5, 5 and 2.5, kept in the series' ascending order.
  Source->SetRangeFrom(10);
  Source->SetRangeTo(0);
  Source->SetStep(-2.5);
  Source->SetActive(true);
  EXPECT_EQ(Xs(*Series), (std::vector<double>{2.5, 5, 7.5, 10}));
}

// Stores the chart with its source and opens it into a new chart; the restored source is bound to
// the series and loads again, giving 0, 1, 2 and a*x = 3*2 = 6 at index 2.
TEST_F(ExpressionSource, DocumentsKeepEveryNumberAndTheVariables) {
  Source->SetSeries(Series);
  Source->SetExpression(QStringLiteral("a*x"));
  Source->SetVariables({QStringLiteral("a=3")});
  Source->SetStep(1);
  Source->SetRangeTo(3);
  Source->SetActive(true);
  QBuffer Stored;
  Stored.open(QIODevice::ReadWrite);
  StoreChartDocument(Chart, {Source}, Stored);
  // RangeFrom is 0 and still written.
  EXPECT_TRUE(Stored.data().contains("RangeFrom"));
  TChart Opened;
  Stored.seek(0);
  RestoreChartDocument(Opened, Opened, Stored);
  ASSERT_EQ(Opened.SeriesCount(), 1);
  auto* Read = dynamic_cast<TKelExpressionSource*>(Opened.Series(0)->DataSource());
  ASSERT_TRUE(Read);
  EXPECT_EQ(Read->Name(), "Expression1");
  EXPECT_EQ(Read->Expression(), "a*x");
  EXPECT_EQ(Read->Variables(), QStringList{"a=3"});
  EXPECT_EQ(Read->RangeFrom(), 0);
  EXPECT_EQ(Read->RangeTo(), 3);
  EXPECT_EQ(Read->Step(), 1);
  EXPECT_EQ(Opened.Series(0)->Count(), 3);
  EXPECT_EQ(Opened.Series(0)->YValue(2), 6);
}
