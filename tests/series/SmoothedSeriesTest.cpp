// Smoothed line and area series: set up and undone after the paint that sees the
// change, the original points kept exactly.
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "functions/Registration.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace plotiva;

namespace {

// The values are copied into a vector, so the snapshot stays the same when the series is smoothed
// or restored later.
std::vector<double> Values(const TChartValueList& List) {
  return {List.Values().begin(), List.Values().end()};
}

// memcmp compares bit patterns, so 0.0 and -0.0 count as different while equal NaNs match. That is
// stricter than ==, as "kept exactly" requires.
bool SameBits(const std::vector<double>& A, const std::vector<double>& B) {
  return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(double)) == 0;
}

// A chart with one series of class S whose paints log the point count.
template <class S> struct TSmoothChart {
  TSmoothChart() {
    RegisterSeriesClasses();
    RegisterFunctionClasses();
    Chart.Legend().SetVisible(false);
    Chart.AddSeries(&Series);
    // Each paint appends the point count it draws, so Painted records, paint by paint, whether the
    // points or the curve were drawn.
    Series.BeforeDrawValues = [this](TChartSeries& Sender) { Painted.push_back(Sender.Count()); };
  }
  TChart Chart;
  S Series;
  // Host is declared after Chart, so Chart is already constructed when Host takes it.
  THeadlessHost Host{Chart, 400, 300};
  std::vector<int> Painted;
};

} // namespace

TEST(SmoothedSeries, CurveAfterThePaintAndBackAfterTheNext) {
  TSmoothChart<TLineSeries> C;
  for (int i = 0; i < 10; ++i)
    C.Series.AddXY(i, (i * 7) % 5);
  C.Series.SetSmoothed(true);
  C.Host.Render();
  EXPECT_EQ(C.Painted, (std::vector<int>{10})) << "this paint still draws the points";
  // The smoothing is in place once the paint returns: 10 points become 10 × 8 + 1 = 81 samples,
  // like the 5 × 8 + 1 = 41 below.
  EXPECT_EQ(C.Series.Count(), 81);
  // This snapshot lets the check at the end show that undoing the smoothing asks for another
  // paint.
  const int Requests = C.Host.RepaintRequests();
  C.Host.Render();
  EXPECT_EQ(C.Painted, (std::vector<int>{10, 81}));
  // The curve starts and ends at the end points.
  EXPECT_NEAR(C.Series.YValues().Value(0), 0, 1e-12);
  // The last sample, index 80, lands on the last point, (9 × 7) % 5 = 3.
  EXPECT_NEAR(C.Series.YValues().Value(80), (9 * 7) % 5, 1e-12);
  EXPECT_NEAR(C.Series.XValues().Value(80), 9, 1e-12);
  C.Series.SetSmoothed(false);
  C.Host.Render();
  // The paint that sees smoothing turned off still draws the 81 samples; the originals are back
  // after it.
  EXPECT_EQ(C.Painted, (std::vector<int>{10, 81, 81}));
  EXPECT_EQ(C.Series.Count(), 10);
  EXPECT_GT(C.Host.RepaintRequests(), Requests);
  C.Host.Render();
  EXPECT_EQ(C.Painted, (std::vector<int>{10, 81, 81, 10}));
  // Nothing of the smoothing is left: no kept original and no function.
  EXPECT_EQ(C.Series.SmoothOriginal(), nullptr);
  EXPECT_EQ(C.Series.FunctionType(), nullptr);
}

// The X steps are zero every third point, labels fall on every tenth point, a colour on every
// 17th, and point 500 is null. All of these must survive smoothing and undoing.
TEST(SmoothedSeries, ThousandPointsComeBackBitForBit) {
  TSmoothChart<TAreaSeries> C;
  std::mt19937 Random(7);
  std::normal_distribution<double> Noise(0, 1e3);
  double X = 0;
  for (int i = 0; i < 1000; ++i) {
    X += i % 3 == 0 ? 0 : std::abs(Noise(Random)) * 1e-3; // repeated positions too
    C.Series.AddXY(X, Noise(Random), i % 10 == 0 ? QStringLiteral("p%1").arg(i) : QString(),
                   i % 17 == 0 ? TColor(0x00FF00) : clAutoColor);
  }
  C.Series.SetNull(500);
  const std::vector<double> OriginalX = Values(C.Series.XValues()),
                            OriginalY = Values(C.Series.YValues());
  C.Series.SetSmoothed(true);
  C.Host.Render();
  ASSERT_EQ(C.Series.Count(), 601);
  ASSERT_NE(C.Series.SmoothOriginal(), nullptr);
  // While smoothed, the original Y values are held by SmoothOriginal.
  EXPECT_TRUE(SameBits(Values(C.Series.SmoothOriginal()->YValues()), OriginalY));
  C.Series.SetSmoothed(false);
  C.Host.Render();
  EXPECT_TRUE(SameBits(Values(C.Series.XValues()), OriginalX));
  EXPECT_TRUE(SameBits(Values(C.Series.YValues()), OriginalY));
  // 990 is a multiple of 10 and so has a label; 991 has none.
  EXPECT_EQ(C.Series.Labels().Label(990), "p990");
  EXPECT_EQ(C.Series.Labels().Label(991), "");
  EXPECT_EQ(C.Series.ValueColor(17), TColor(0x00FF00));
  EXPECT_TRUE(C.Series.IsNull(500));
}

TEST(SmoothedSeries, LaterPaintsChangeNothing) {
  TSmoothChart<TLineSeries> C;
  for (int i = 0; i < 20; ++i)
    C.Series.AddXY(i, i % 4);
  C.Series.SetSmoothed(true);
  // The second paint is the first to draw the curve, so the snapshot below is of the settled
  // curve.
  C.Host.Render();
  C.Host.Render();
  const std::vector<double> Curve = Values(C.Series.YValues());
  const int Requests = C.Host.RepaintRequests();
  for (int k = 0; k < 10; ++k)
    C.Host.Render();
  // Once the curve is drawn, further paints ask for no repaint and leave the samples' bits alone.
  EXPECT_EQ(C.Host.RepaintRequests(), Requests);
  EXPECT_TRUE(SameBits(Values(C.Series.YValues()), Curve));
}

TEST(SmoothedSeries, PointsAfterAClearBecomeTheOriginals) {
  TSmoothChart<TLineSeries> C;
  for (int i = 0; i < 10; ++i)
    C.Series.AddXY(i, i);
  C.Series.SetSmoothed(true);
  C.Host.Render();
  // A clear while smoothed, followed by new points, makes those points the originals that the next
  // paint smooths.
  C.Series.Clear();
  for (int i = 0; i < 5; ++i)
    C.Series.AddXY(i, 10 - i);
  C.Host.Render();
  EXPECT_EQ(C.Series.Count(), 41) << "5 points, 8 samples each";
  C.Series.SetSmoothed(false);
  C.Host.Render();
  // The points were added as 10 − i for i = 0 to 4.
  EXPECT_EQ(Values(C.Series.YValues()), (std::vector<double>{10, 9, 8, 7, 6}));
}
