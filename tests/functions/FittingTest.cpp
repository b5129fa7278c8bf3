// Polynomial fits, splines and smoothing, trends and correlation. Expected values
// come from expected_values.py (numpy's polyfit, numpy.linalg.solve,
// scipy.interpolate.BSpline, scipy.stats.linregress, numpy.corrcoef, and NIST's
// certified values converted exactly to powers of x - x0) or by hand.
#include "FunctionTestSupport.h"
#include "core/Exceptions.h"
#include "functions/CurveFitting.h"
#include "functions/Smoothing.h"
#include "functions/Trend.h"

#include <gtest/gtest.h>
#include <random>

using namespace plotiva;
using namespace plotiva::test;

namespace expected {
#include "ExpectedValues.inc"
}

namespace {

// Runs Action and returns the message of any EKelError it throws, or an empty QString when nothing
// is thrown; other exception types pass through. The tests compare this text against the exact
// expected message.
QString ErrorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QString();
}

// Number of correct significant digits (the log relative error), capped at 16.
double Digits(double Certified, double Computed) {
  // An exact match returns the cap at once, which also avoids log10(0) giving infinity. The error
  // is relative to |Certified| unless Certified is zero, where it becomes the absolute error.
  // Example: Certified 2, Computed 2.0002 gives a relative error of 1e-4, so 4 digits.
  if (Computed == Certified) return 16;
  const double Relative =
      std::fabs(Computed - Certified) / std::fabs(Certified == 0 ? 1 : Certified);
  return std::min(16.0, -std::log10(Relative));
}

// Each field keeps the worst (smallest) digit count seen for its group. Starting at 16 means
// std::min can only lower it.
struct TFitResult {
  double CoefficientDigits = 16, FittedDigits = 16, ResidualDigits = 16;
};

// Builds a chart with the data as source and a curve-fitting series fed from it. The coefficient
// count is Shifted.size(). Coefficients are read back through the 1-based answer vector. Fitted
// values come from GetCurveYValue at each source x. The residual SD divides the squared residuals
// by n minus the number of coefficients.
TFitResult FitCertified(const std::vector<double>& X, const std::vector<double>& Y,
                        const std::vector<double>& Shifted, const std::vector<double>& Fitted,
                        double ResidualSD) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(X, Y);
  TChartSeries* Result = nullptr;
  auto& Fit = F.FunctionSeries<TCurveFittingFunction>("TCurveFittingFunction", &Result);
  // The degree set here is the number of coefficients, not the highest power. In the hand-worked
  // test, degree 2 gives the two coefficients of 0 + 2x, and degree 4 allows answer-vector indices
  // 1 to 4.
  Fit.SetPolyDegree(int(Shifted.size()));
  Result->SetDataSource(&Source);
  // Attaching the source runs the fit, and a failed fit would be reported through Warnings instead
  // of raising. This check keeps a silent empty fit from passing as merely imprecise.
  EXPECT_TRUE(F.Warnings.isEmpty()) << F.Warnings.join(", ").toStdString();
  TFitResult R;
  for (int k = 0; k < int(Shifted.size()); ++k)
    R.CoefficientDigits =
        std::min(R.CoefficientDigits, Digits(Shifted[std::size_t(k)], Fit.GetAnswerVector(k + 1)));
  double Squares = 0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    const double V = Fit.GetCurveYValue(Source, X[i]);
    R.FittedDigits = std::min(R.FittedDigits, Digits(Fitted[i], V));
    Squares += (Y[i] - V) * (Y[i] - V);
  }
  // Both sizes are std::size_t, so the data must have more points than coefficients, or the
  // subtraction wraps around.
  R.ResidualDigits = Digits(ResidualSD, std::sqrt(Squares / double(X.size() - Shifted.size())));
  return R;
}

} // namespace

// Four coefficients are compared with numpy's polyfit to a relative tolerance of 1e-10.
TEST(CurveFitting, MatchesPolyfitOnShiftedData) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(expected::FitX, expected::FitY);
  TChartSeries* Result = nullptr;
  auto& Fit = F.FunctionSeries<TCurveFittingFunction>("TCurveFittingFunction", &Result);
  Fit.SetPolyDegree(4);
  Result->SetDataSource(&Source);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(Close(expected::FitAnswer[std::size_t(k - 1)], Fit.GetAnswerVector(k), 1e-10)) << k;
  EXPECT_EQ(Result->Count(), 20) << "Factor 1: one point per source point";
}

// Reached (normal equations in long double over x scaled to [0, 1]): Pontius
// coefficients 12.4, fitted values 15.1, residual SD 14.0 digits; Filip
// coefficients 5.1, fitted values 7.8, residual SD 13.3 digits.
TEST(CurveFitting, CertifiedPontiusAndFilip) {
  // The thresholds leave several digits of margin below the figures reached, so precision can
  // drift slightly without failing. Filip's are set lower than Pontius's throughout.
  const TFitResult Pontius =
      FitCertified(expected::PontiusX, expected::PontiusY, expected::PontiusShifted,
                   expected::PontiusFitted, expected::PontiusResidualSD);
  EXPECT_GE(Pontius.CoefficientDigits, 9);
  EXPECT_GE(Pontius.FittedDigits, 9);
  EXPECT_GE(Pontius.ResidualDigits, 9);
  const TFitResult Filip = FitCertified(expected::FilipX, expected::FilipY, expected::FilipShifted,
                                        expected::FilipFitted, expected::FilipResidualSD);
  EXPECT_GE(Filip.FittedDigits, 6);
  EXPECT_GE(Filip.ResidualDigits, 6);
  EXPECT_GE(Filip.CoefficientDigits, 5);
  // Printing the measured digits makes a loss of precision visible even while every threshold
  // still passes.
  std::printf("Pontius digits: coefficients %.1f, fitted %.1f, residual SD %.1f\n",
              Pontius.CoefficientDigits, Pontius.FittedDigits, Pontius.ResidualDigits);
  std::printf("Filip digits: coefficients %.1f, fitted %.1f, residual SD %.1f\n",
              Filip.CoefficientDigits, Filip.FittedDigits, Filip.ResidualDigits);
}

TEST(CurveFitting, SmallCasesWorkedOutByHand) {
  TFunctionChart F;
  // (0, 1), (1, 3), (2, 5): fitted on 0, 2, 4 above y0 = 1, so 0 + 2x.
  TChartSeries& Line = F.Source({0, 1, 2}, {1, 3, 5});
  TChartSeries* Result = nullptr;
  auto& Fit = F.FunctionSeries<TCurveFittingFunction>("TCurveFittingFunction", &Result);
  Fit.SetPolyDegree(2);
  Result->SetDataSource(&Line);
  EXPECT_NEAR(Fit.GetAnswerVector(1), 0, 1e-15);
  EXPECT_NEAR(Fit.GetAnswerVector(2), 2, 1e-15);
  // The fit 0 + 2x is measured above y0 = 1, so at x = 3 the curve gives 1 + 2·3 = 7.
  EXPECT_NEAR(Fit.GetCurveYValue(Line, 3), 7, 1e-14);
  // Factor 4 splits each gap between source x values into four steps. Over 0..2 that is 0.25
  // apart, 2·4 + 1 = 9 points.
  Fit.SetFactor(4);
  EXPECT_EQ(Values(Result->XValues()),
            (std::vector<double>{0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2}));
  // A factor below 1 is stored as 1.
  Fit.SetFactor(0);
  EXPECT_EQ(Fit.Factor(), 1);
  // Drawing bounds past the points are clamped.
  Fit.SetFirstPoint(1);
  Fit.SetLastPoint(1000);
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{1, 2}));
  Fit.SetFirstPoint(50);
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{2}));
  // Fewer points than coefficients: nothing, and no error.
  Fit.SetFirstPoint(-1);
  Fit.SetPolyDegree(4);
  EXPECT_EQ(Result->Count(), 0);
  EXPECT_TRUE(F.Warnings.isEmpty());
  // A rejected degree raises and leaves the earlier degree 4 in place.
  EXPECT_EQ(ErrorOf([&] { Fit.SetPolyDegree(0); }), "Polynomial degree must be between 1 and 20");
  EXPECT_EQ(ErrorOf([&] { Fit.SetPolyDegree(21); }), "Polynomial degree must be between 1 and 20");
  EXPECT_EQ(Fit.PolyDegree(), 4);
  // Answer-vector indices run from 1 to the coefficient count.
  EXPECT_EQ(ErrorOf([&] { Fit.GetAnswerVector(5); }),
            "Answer Vector index must be between 1 and 4");
  EXPECT_EQ(Fit.EditorClassName(), "TCurveFittingEditor");
}

// x in millionths: 1 + 2e6·x + 1e12·x² (y0 = 1 at x = 0) is 2e6·x + 1e12·x² above y0.
TEST(CurveFitting, MicroUnitsAndSingularFits) {
  TFunctionChart F;
  std::vector<double> X, Y;
  // The x spread is only 8e-6, which checks that tiny positions do not wreck the three-coefficient
  // fit.
  for (int i = 0; i < 9; ++i) {
    X.push_back(i * 1e-6);
    Y.push_back(1 + 2.0 * i + double(i) * i);
  }
  TChartSeries& Source = F.Source(X, Y);
  TChartSeries* Result = nullptr;
  auto& Fit = F.FunctionSeries<TCurveFittingFunction>("TCurveFittingFunction", &Result);
  Fit.SetPolyDegree(3);
  Result->SetDataSource(&Source);
  EXPECT_NEAR(Fit.GetAnswerVector(1), 0, 1e-12);
  EXPECT_TRUE(Close(2e6, Fit.GetAnswerVector(2), 1e-12));
  EXPECT_TRUE(Close(1e12, Fit.GetAnswerVector(3), 1e-12));
  // Two distinct positions cannot give three coefficients: in a recalculation the
  // series stays empty and OnWarning tells why; a direct call raises.
  TChartSeries& Twice = F.Source({1, 1, 1, 2, 2}, {1, 2, 3, 4, 5});
  // Switching the data source recalculates the series. The failure surfaces as a warning and an
  // empty series.
  Result->SetDataSource(&Twice);
  EXPECT_EQ(Result->Count(), 0);
  ASSERT_EQ(F.Warnings.size(), 1);
  EXPECT_EQ(F.Warnings[0], "Cannot process fitting");
  // Calling AddPoints directly skips the recalculation path, so the same failure raises instead.
  EXPECT_EQ(ErrorOf([&] { Fit.AddPoints(&Twice); }), "Cannot process fitting");
}

// ---- splines --------------------------------------------------------------------------------

namespace {

// The interpolation system as a full matrix, eliminated exactly as written out
// for it (indices from 1), for comparison with the three-diagonal solve.
std::vector<TVertex> FullElimination(const std::vector<TVertex>& Points) {
  // Index 0 of every array is unused, keeping indices 1-based. The first and last rows are
  // identity. Each interior row holds the weights 1/6, 2/3, 1/6, with which a uniform cubic
  // B-spline takes the value (P[i-1] + 4·P[i] + P[i+1]) / 6 at a knot.
  const int N = int(Points.size());
  std::vector<std::vector<double>> M(std::size_t(N) + 1,
                                     std::vector<double>(std::size_t(N) + 1, 0.0));
  std::vector<TVertex> V(std::size_t(N) + 1);
  for (int i = 1; i <= N; ++i)
    V[std::size_t(i)] = Points[std::size_t(i) - 1];
  M[1][1] = 1;
  M[std::size_t(N)][std::size_t(N)] = 1;
  for (int i = 2; i <= N - 1; ++i) {
    M[std::size_t(i)][std::size_t(i) - 1] = 1.0 / 6;
    M[std::size_t(i)][std::size_t(i)] = 2.0 / 3;
    M[std::size_t(i)][std::size_t(i) + 1] = 1.0 / 6;
  }
  // Two points count as the same when both coordinates differ by less than 1e-5.
  const auto Near = [](const TVertex& A, const TVertex& B) {
    return std::fabs(A.X - B.X) < 1e-5 && std::fabs(A.Y - B.Y) < 1e-5;
  };
  // The scan covers 1-based vertices 3 to N-2 and finds points equal to both neighbours. The three
  // rows around such a triple become identity, so the curve passes through those points unchanged.
  // Then j skips ahead by 2.
  for (int j = 3; j < N - 1;) {
    if (Near(V[std::size_t(j)], V[std::size_t(j) - 1]) &&
        Near(V[std::size_t(j)], V[std::size_t(j) + 1])) {
      for (int r = j - 1; r <= j + 1; ++r) {
        std::fill(M[std::size_t(r)].begin(), M[std::size_t(r)].end(), 0.0);
        M[std::size_t(r)][std::size_t(r)] = 1;
      }
      j += 2;
    } else {
      ++j;
    }
  }
  // Below the diagonal, only the subdiagonal is non-zero, so only j = i + 1 gets a non-zero
  // factor. There V[j-1] is V[i]; the other rows subtract zero. The full O(N³) loop serves only as
  // a reference.
  for (int i = 1; i <= N; ++i)
    for (int j = i + 1; j <= N; ++j) {
      const double Factor = M[std::size_t(j)][std::size_t(i)] / M[std::size_t(i)][std::size_t(i)];
      for (int c = 1; c <= N; ++c)
        M[std::size_t(j)][std::size_t(c)] -= Factor * M[std::size_t(i)][std::size_t(c)];
      V[std::size_t(j)].X -= Factor * V[std::size_t(j) - 1].X;
      V[std::size_t(j)].Y -= Factor * V[std::size_t(j) - 1].Y;
    }
  // Elimination leaves only the diagonal and superdiagonal, so back substitution needs just D and
  // U for each row.
  std::vector<TVertex> C(std::size_t(N) + 1);
  C[std::size_t(N)] = {V[std::size_t(N)].X / M[std::size_t(N)][std::size_t(N)],
                       V[std::size_t(N)].Y / M[std::size_t(N)][std::size_t(N)]};
  for (int i = N - 1; i >= 1; --i) {
    const double D = M[std::size_t(i)][std::size_t(i)], U = M[std::size_t(i)][std::size_t(i) + 1];
    C[std::size_t(i)] = {(V[std::size_t(i)].X - U * C[std::size_t(i) + 1].X) / D,
                         (V[std::size_t(i)].Y - U * C[std::size_t(i) + 1].Y) / D};
  }
  // The result is 1-based like Spline.Vertex, and C[0] is unused.
  return C;
}

} // namespace

TEST(BSpline, ThreeDiagonalSolveIsBitIdenticalToTheFullElimination) {
  // A fixed seed makes every run draw the same points. Values lie in [0.25, 10).
  std::mt19937 Random(18);
  std::uniform_real_distribution<double> Value(0.25, 10);
  for (int N = 3; N <= 60; ++N) {
    std::vector<TVertex> Points;
    for (int i = 0; i < N; ++i)
      Points.push_back({Value(Random), Value(Random)});
    // k takes 3, 14, 25 and so on, and equalises 0-based points k-1 to k+1. Their middle is
    // 1-based vertex k+1. Since k + 2 < N, that vertex is at most N-2, inside the range that
    // FullElimination scans for triples.
    for (int k = 3; k + 2 < N; k += 11) // triple points from the third vertex on
      Points[std::size_t(k)] = Points[std::size_t(k) + 1] = Points[std::size_t(k) - 1];
    TBSpline Spline;
    for (const TVertex& P : Points)
      Spline.AddPoint(P.X, P.Y);
    Spline.SetInterpolated(true);
    ASSERT_EQ(Spline.NumberOfVertices(), N);
    const std::vector<TVertex> Full = FullElimination(Points);
    for (int i = 1; i <= N; ++i) {
      // Exact equality is checked, not nearness. Both solves must perform the same arithmetic in
      // the same order.
      EXPECT_EQ(Full[std::size_t(i)].X, Spline.Vertex(i).X) << "N " << N << " vertex " << i;
      EXPECT_EQ(Full[std::size_t(i)].Y, Spline.Vertex(i).Y) << "N " << N << " vertex " << i;
    }
  }
}

TEST(BSpline, SamplesMatchScipyOnUniformKnots) {
  for (const bool Interpolated : {true, false}) {
    TBSpline Spline;
    for (std::size_t i = 0; i < expected::SplineX.size(); ++i)
      Spline.AddPoint(expected::SplineX[i], expected::SplineY[i]);
    Spline.SetInterpolated(Interpolated);
    const auto& EX =
        Interpolated ? expected::SplineInterpolatedSampleX : expected::SplineApproximatedSampleX;
    const auto& EY =
        Interpolated ? expected::SplineInterpolatedSampleY : expected::SplineApproximatedSampleY;
    for (int k = 0; k <= 48; ++k) {
      // There are 49 samples at parameters k/48 across [0, 1], each compared with scipy to 1e-12.
      const TVertex P = Spline.Value(k / 48.0);
      EXPECT_NEAR(P.X, EX[std::size_t(k)], 1e-12) << k;
      EXPECT_NEAR(P.Y, EY[std::size_t(k)], 1e-12) << k;
    }
    // The curve goes exactly through the repeated point (the sixth to eighth).
    if (Interpolated) {
      // Vertex numbers are 1-based, so vertex 7 is the middle of the repeated sixth-to-eighth
      // points. That triple's rows are identity, so the vertex equals the point itself.
      EXPECT_EQ(Spline.Vertex(7).X, expected::SplineX[6]);
      EXPECT_EQ(Spline.Vertex(7).Y, expected::SplineY[6]);
    }
  }
}

TEST(BSpline, ParametersAndFragmentsStayInRange) {
  TBSpline Spline;
  EXPECT_EQ(Spline.Fragments(), 100);
  // With fewer than two points, Value returns a zero vertex.
  EXPECT_EQ(Spline.Value(0.5).X, 0) << "fewer than 2 points";
  for (int i = 0; i < 1000; ++i)
    Spline.AddPoint(i, i % 7);
  EXPECT_EQ(Spline.Count(), 1000);
  // Point is 1-based: the 1000th point was added with x = 999.
  EXPECT_EQ(Spline.Point(1000).X, 999);
  const TVertex End = Spline.Value(1), Start = Spline.Value(0);
  // Parameters beyond 1 or below 0 are clamped to the ends, and NaN gives the start.
  EXPECT_EQ(Spline.Value(1.5).X, End.X);
  EXPECT_EQ(Spline.Value(-3).Y, Start.Y);
  EXPECT_EQ(Spline.Value(std::nan("")).X, Start.X);
  // Fragments are clamped into 1 to 600.
  Spline.SetFragments(0);
  EXPECT_EQ(Spline.Fragments(), 1);
  Spline.SetFragments(700);
  EXPECT_EQ(Spline.Fragments(), 600);
  EXPECT_FALSE(Spline.Knuckle(1));
  Spline.SetKnuckle(1, true);
  // A knuckle request on the first point is ignored.
  EXPECT_FALSE(Spline.Knuckle(1)) << "the first point never is one";
  Spline.SetKnuckle(2, true);
  EXPECT_TRUE(Spline.Knuckle(2));
  // Here, with interpolation not enabled, 1000 points give 1002 vertices.
  EXPECT_EQ(Spline.NumberOfVertices(), 1002);
  // An index past Count raises, and the message includes the index.
  EXPECT_EQ(ErrorOf([&] { Spline.Point(1001); }), "List index out of bounds (1001)");
  Spline.Clear();
  EXPECT_EQ(Spline.Count(), 0);
  EXPECT_FALSE(Spline.Interpolated());
}

TEST(Smoothing, CurvePointsThroughTheSource) {
  // Points is the expected sample count. Each probe checks one sample index against its expected
  // position.
  struct TCase {
    const char* Name;
    std::vector<double> X, Y;
    bool Interpolate;
    int Factor;
    int Points;
    std::vector<std::pair<int, TVertex>> Probes; // sample index and its point
  } Cases[] = {
      {"through three points",
       {0, 1, 2},
       {0, 1, 0},
       true,
       4,
       13,
       {{0, {0, 0}}, {6, {1, 1}}, {12, {2, 0}}}},
      {"near three points", {0, 1, 2}, {0, 1, 0}, false, 4, 13, {{6, {1, 2.0 / 3}}}},
      {"two points", {0, 4}, {2, 10}, true, 2, 5, {{1, {1, 4}}, {2, {2, 6}}, {3, {3, 8}}}},
      {"one point", {3}, {7}, true, 4, 1, {{0, {3, 7}}}},
  };
  // In the "near three points" case the middle sample is (0 + 4·1 + 0) / 6 = 2/3, the B-spline
  // weighting. In the two-point case the samples run linearly from (0, 2) to (4, 10) in steps of 1
  // in x.
  for (const TCase& C : Cases) {
    TFunctionChart F;
    TChartSeries& Source = F.Source(C.X, C.Y);
    TChartSeries* Result = nullptr;
    auto& Smooth = F.FunctionSeries<TSmoothingFunction>("TSmoothingFunction", &Result);
    Smooth.SetInterpolate(C.Interpolate);
    Smooth.SetFactor(C.Factor);
    Result->SetDataSource(&Source);
    ASSERT_EQ(Result->Count(), C.Points) << C.Name;
    for (const auto& [Index, P] : C.Probes) {
      EXPECT_NEAR(Result->XValues().Value(Index), P.X, 1e-14) << C.Name << " " << Index;
      EXPECT_NEAR(Result->YValues().Value(Index), P.Y, 1e-14) << C.Name << " " << Index;
    }
  }
}

TEST(Smoothing, AtMost601Points) {
  TFunctionChart F;
  std::vector<double> X, Y;
  for (int i = 0; i < 100; ++i) {
    X.push_back(i);
    Y.push_back(std::sin(i * 0.1));
  }
  TChartSeries& Source = F.Source(X, Y);
  TChartSeries* Result = nullptr;
  auto& Smooth = F.FunctionSeries<TSmoothingFunction>("TSmoothingFunction", &Result);
  // One hundred points at factor 8 ask for far more samples than the cap allows, so the count
  // stops at 601.
  Smooth.SetFactor(8);
  Result->SetDataSource(&Source);
  EXPECT_EQ(Result->Count(), 601);
  // The smoothed series keeps its x values in ascending order.
  EXPECT_EQ(Result->XValues().Order(), TChartListOrder::loAscending);
  EXPECT_EQ(Smooth.EditorClassName(), "TSmoothFuncEditor");
}

// ---- trends and correlation -----------------------------------------------------------------

TEST(Trend, StraightAndExponentialMatchScipy) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(expected::TrendX, expected::TrendY);
  TChartSeries* Result = nullptr;
  auto& Trend = F.FunctionSeries<TTrendFunction>("TTrendFunction", &Result);
  Result->SetDataSource(&Source);
  double M = 0, B = 0;
  // First and last indices of -1 use the whole series here, matching scipy's linregress over all
  // the data.
  ASSERT_TRUE(Trend.CalculateTrend(M, B, Source, -1, -1));
  EXPECT_TRUE(Close(expected::TrendSlope, M, 1e-13));
  EXPECT_TRUE(Close(expected::TrendIntercept, B, 1e-13));
  // The straight trend series is two points at the smallest and largest x, 1 and 10.
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{1, 10}));
  EXPECT_TRUE(Close(expected::TrendSlope * 10 + expected::TrendIntercept,
                    Result->YValues().Value(1), 1e-13));
  EXPECT_TRUE(Close(expected::TrendCorrelation, Trend.Coefficient(Source, -1, -1), 1e-13));

  TChartSeries& Growth = F.Source(expected::TrendX, expected::ExpTrendY);
  // Result now points at the new exponential series. The straight trend series stays in the chart.
  auto& Exp = F.FunctionSeries<TExpTrendFunction>("TExpTrendFunction", &Result);
  Result->SetDataSource(&Growth);
  ASSERT_TRUE(Exp.CalculateTrend(M, B, Growth, -1, -1));
  // For the exponential trend, M is the factor and B the rate in y = M·e^(B·x). For (0, 1), (1,
  // e), (2, e²) both equal 1.
  EXPECT_TRUE(Close(expected::ExpTrendFactor, M, 1e-13));
  EXPECT_TRUE(Close(expected::ExpTrendRate, B, 1e-13));
}

TEST(Trend, SmallAndDegenerateCases) {
  TFunctionChart F;
  double M = 0, B = 0;
  TTrendFunction Trend;
  TExpTrendFunction Exp;
  TCorrelationFunction Correlation;
  // (1, 2), (2, 4), (3, 6): y = 2x.
  TChartSeries& Double = F.Source({1, 2, 3}, {2, 4, 6});
  TChartSeries* Result = nullptr;
  // Looking the function up by name alone also yields a working series.
  F.FunctionSeries("TTrendFunction", &Result);
  Result->SetDataSource(&Double);
  // For y = 2x over x from 1 to 3, the ends give 2 and 6.
  EXPECT_EQ(Values(Result->XValues()), (std::vector<double>{1, 3}));
  EXPECT_EQ(Values(Result->YValues()), (std::vector<double>{2, 6}));
  // (0, 1), (1, e), (2, e²): m = 1, b = 1.
  TChartSeries& E = F.Source({0, 1, 2}, {1, std::exp(1.0), std::exp(2.0)});
  ASSERT_TRUE(Exp.CalculateTrend(M, B, E, -1, -1));
  EXPECT_NEAR(M, 1, 1e-15);
  EXPECT_NEAR(B, 1, 1e-15);
  // A negative value counts as ln 1 = 0: ln y = 0, 0, 2, so b = 1 and m = e^(-1/3).
  TChartSeries& Negative = F.Source({0, 1, 2}, {1, -5, std::exp(2.0)});
  // Regressing ln y = 0, 0, 2 on x = 0, 1, 2 gives slope (2/3 + 4/3) / 2 = 1 and intercept 2/3 - 1
  // = -1/3. The rate is therefore 1 and the factor e^(-1/3).
  ASSERT_TRUE(Exp.CalculateTrend(M, B, Negative, -1, -1));
  EXPECT_NEAR(B, 1, 1e-15);
  EXPECT_NEAR(M, std::exp(-1.0 / 3), 1e-15);
  // One position only: slope 1 and rate 1.
  TChartSeries& Vertical = F.Source({2, 2, 2}, {1, 2, 3});
  // With no spread in x, the fallback is slope 1 and intercept 0, rather than a division by zero.
  ASSERT_TRUE(Trend.CalculateTrend(M, B, Vertical, -1, -1));
  EXPECT_EQ(M, 1);
  EXPECT_EQ(B, 0);
  ASSERT_TRUE(Exp.CalculateTrend(M, B, Vertical, -1, -1));
  EXPECT_EQ(B, 1);
  TChartSeries& One = F.Source({2}, {1});
  // A single point gives no trend, and CalculateTrend reports false.
  EXPECT_FALSE(Trend.CalculateTrend(M, B, One, -1, -1));
  // Correlation: constant values 1, opposite values -1, a single point 1.
  EXPECT_EQ(Correlation.Coefficient(F.Source({1, 2, 3}, {5, 5, 5}), -1, -1), 1);
  EXPECT_NEAR(Correlation.Coefficient(F.Source({1, 2, 3}, {-1, -2, -3}), -1, -1), -1, 1e-15);
  EXPECT_EQ(Correlation.Coefficient(One, -1, -1), 1);
  // Constant positions whose spread rounds below zero: 1, not NaN.
  EXPECT_EQ(Correlation.Coefficient(F.Source({0.1, 0.1, 0.1}, {1, 2, 4}), -1, -1), 1);
}

TEST(Trend, CorrelationSeries) {
  TFunctionChart F;
  TChartSeries& Source = F.Source(expected::TrendX, expected::TrendY);
  TChartSeries* Result = nullptr;
  F.FunctionSeries("TCorrelationFunction", &Result);
  Result->SetDataSource(&Source);
  // The correlation series holds one point, with the coefficient as its y value.
  ASSERT_EQ(Result->Count(), 1) << "a series that allows a single point";
  EXPECT_TRUE(Close(expected::TrendCorrelation, Result->YValues().Value(0), 1e-13));
}
