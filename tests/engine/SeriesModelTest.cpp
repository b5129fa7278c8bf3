// A randomised run of adds, nulls, inserts, deletes, colour and label writes
// against a plain model of the points: after every step the lists stay aligned,
// X stays in order and the statistics match the model.
#include "core/Exceptions.h"
#include "engine/Series.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace plotiva;

namespace {

// One expected point: a Color of clNone marks a null point, and clAutoColor stands for the series
// colour in the checks below.
struct TPoint2 {
  double X = 0, Y = 0;
  QString Label;
  TColor Color = clAutoColor;
};

struct TModel {
  std::vector<TPoint2> Points;

  // After every point with an X not above the new one.
  int Insert(const TPoint2& P) {
    // upper_bound puts a new X after every equal X: with X 1, 2, 2, 3 a new X of 2 lands at index
    // 3, the index AddXY is expected to return.
    const auto It = std::upper_bound(Points.begin(), Points.end(), P.X,
                                     [](double X, const TPoint2& Q) { return X < Q.X; });
    const int Index = int(It - Points.begin());
    Points.insert(It, P);
    return Index;
  }
};

// Compares the series with the model point by point. Its ASSERTs return only from this helper, so
// the caller checks HasFatalFailure to stop the run.
void ExpectSame(const TChartSeries& S, const TModel& M, int Step) {
  ASSERT_EQ(S.Count(), int(M.Points.size())) << "step " << Step;
  ASSERT_EQ(S.YValues().Count(), S.Count()) << "step " << Step;
  // The colour list exists only after a colour was stored, and labels may be stored for fewer
  // points than exist, so only upper bounds are fixed for those lists.
  if (S.Colors()) ASSERT_EQ(int(S.Colors()->size()), S.Count()) << "step " << Step;
  ASSERT_LE(S.Labels().Count(), S.Count()) << "step " << Step;
  double Min = 0, Max = 0, Total = 0, TotalABS = 0;
  bool Any = false;
  for (int i = 0; i < S.Count(); ++i) {
    const TPoint2& P = M.Points[std::size_t(i)];
    ASSERT_EQ(S.XValue(i), P.X) << "step " << Step << " point " << i;
    if (std::isnan(P.Y))
      ASSERT_TRUE(std::isnan(S.YValue(i))) << "step " << Step << " point " << i;
    else
      ASSERT_EQ(S.YValue(i), P.Y) << "step " << Step << " point " << i;
    ASSERT_EQ(S.XLabel(i), P.Label) << "step " << Step << " point " << i;
    ASSERT_EQ(S.ValueColor(i), P.Color == clAutoColor ? S.SeriesColor() : P.Color)
        << "step " << Step;
    ASSERT_EQ(S.IsNull(i), P.Color == clNone) << "step " << Step;
    if (i > 0) ASSERT_LE(S.XValue(i - 1), S.XValue(i)) << "step " << Step;
    // NaN values are left out of minimum, maximum and totals, but null points still count with
    // their stored Y.
    if (std::isnan(P.Y)) continue;
    Min = Any ? std::min(Min, P.Y) : P.Y;
    Max = Any ? std::max(Max, P.Y) : P.Y;
    Total += P.Y;
    TotalABS += std::fabs(P.Y);
    Any = true;
  }
  EXPECT_EQ(S.MinYValue(), Min) << "step " << Step;
  EXPECT_EQ(S.MaxYValue(), Max) << "step " << Step;
  EXPECT_DOUBLE_EQ(S.YValues().Total(), Total) << "step " << Step;
  EXPECT_DOUBLE_EQ(S.YValues().TotalABS(), TotalABS) << "step " << Step;
}

} // namespace

TEST(SeriesModel, RandomOperationsKeepEveryListAligned) {
  // Fixed seeds keep every run reproducible; Roll(N) yields 0 to N-1.
  for (unsigned Seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 Rng(Seed);
    const auto Roll = [&](int N) { return int(Rng() % unsigned(N)); };
    TChartSeries S;
    S.SetSeriesColor(clGreen);
    TModel M;
    const TColor Colors[] = {clRed, clBlue, clNone, clAutoColor};
    for (int Step = 0; Step < 600; ++Step) {
      const int Count = int(M.Points.size());
      switch (Roll(10)) {
      case 0:
      case 1:
      case 2: { // add or insert: small X values give ties and inserts in the middle
        TPoint2 P;
        P.X = Roll(20);
        // About one add in fifteen has a NaN Y; the other Y values run from -100 to 99.
        P.Y = Roll(15) == 0 ? std::numeric_limits<double>::quiet_NaN() : Roll(200) - 100;
        if (Roll(3) == 0) P.Label = QStringLiteral("L%1").arg(Step);
        // Colors[Roll(3)] picks red, blue or clNone, so a plain add can itself create a null
        // point.
        if (Roll(4) == 0) P.Color = Colors[Roll(3)];
        ASSERT_EQ(S.AddXY(P.X, P.Y, P.Label, P.Color), M.Insert(P)) << "step " << Step;
        break;
      }
      case 3: { // null point at the end of the sequence
        TPoint2 P;
        // The expected X is the current Count. The model still places the point by upper_bound,
        // because existing X values up to 19 can lie beyond it.
        P.X = Count;
        P.Y = Roll(50);
        P.Color = clNone;
        ASSERT_EQ(S.AddNull(P.Y), M.Insert(P)) << "step " << Step;
        break;
      }
      case 4:
        if (Count > 0) {
          const int i = Roll(Count);
          S.Delete(i);
          M.Points.erase(M.Points.begin() + i);
        } else {
          EXPECT_THROW(S.Delete(0), EChartException);
        }
        break;
      case 5: {
        // Start may reach Count + 1 and Quantity may be 0, so a start past the end must delete
        // nothing and must not throw; the model clamps the end to Count.
        const int Start = Roll(Count + 2), Quantity = Roll(4);
        S.Delete(Start, Quantity);
        if (Start < Count)
          M.Points.erase(M.Points.begin() + Start,
                         M.Points.begin() + std::min(Count, Start + Quantity));
        break;
      }
      case 6:
        if (Count > 0) {
          const int i = Roll(Count);
          const TColor C = Colors[Roll(4)];
          S.SetValueColor(i, C);
          M.Points[std::size_t(i)].Color = C;
        }
        break;
      case 7:
        if (Count > 0) {
          const int i = Roll(Count);
          const QString Text = Roll(2) ? QStringLiteral("T%1").arg(Step) : QString();
          S.SetXLabel(i, Text);
          M.Points[std::size_t(i)].Label = Text;
        }
        break;
      case 8: { // bad writes change nothing
        EXPECT_THROW(S.SetValueColor(Count, clRed), EChartException);
        EXPECT_THROW(S.Delete(Count), EChartException);
        EXPECT_THROW(S.Delete(-1, 1), EChartException);
        break;
      }
      case 9:
        if (Roll(8) == 0) {
          S.Clear();
          M.Points.clear();
        }
        break;
      }
      ExpectSame(S, M, Step);
      // Ends the whole test, all seeds included, after the first mismatch, so later steps don't
      // pile errors onto a model that has already diverged.
      if (HasFatalFailure()) return;
    }
  }
}
