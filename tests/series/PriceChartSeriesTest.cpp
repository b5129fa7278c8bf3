// Point and figure columns, Renko bricks, Kagi lines and Darvas boxes: the
// columns, bricks, segments, symbols and boxes of small cases and of the 12-bar
// fixture, worked out by hand or by tests/series/financial_cases.py from the
// written rules, and degenerate sizes that must neither stall nor crash.
#include "series/PriceChartSeries.h"

#include "PriceBarsFixture.h"

#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Each pair is (high, low). Bar i is dated i, takes its high from the first value and sets open,
// low and close all to the second, so only the high-low range feeds the columns.
void FillHighLow(TPointFigureSeries& S, const std::vector<std::pair<double, double>>& HighLow) {
  for (std::size_t i = 0; i < HighLow.size(); ++i)
    S.AddOHLC(double(i), HighLow[i].second, HighLow[i].first, HighLow[i].second, HighLow[i].second);
}

using TSymbolAt = std::tuple<int, int>; // pixel centre

// The centres of the symbols drawn as Op (circles: Ellipse, squares: Rectangle).
std::multiset<TSymbolAt> Centres(const TPriceChart& T, const QString& Op) {
  // A multiset, so two symbols drawn at the same centre both count, and a doubled symbol fails the
  // comparison.
  std::multiset<TSymbolAt> Result;
  // Calls keeps only calls tagged Series1. The -1 and the integer division pick the centre pixel:
  // corners (10, 20) and (20, 30) give (14, 24).
  for (const TCanvasCall& C : T.Calls(Op))
    Result.emplace((C.Points[0].X + C.Points[1].X - 1) / 2,
                   (C.Points[0].Y + C.Points[1].Y - 1) / 2);
  return Result;
}

} // namespace

// The four high-low bars make one falling column (bars 0 to 2) and one rising column (bar 3). Up
// symbols are switched to squares so the two runs show up as different recorded primitives.
TEST(PointFigureSeries, ColumnsOfTheWrittenExample) {
  TPriceChart T;
  auto& S = T.Add<TPointFigureSeries>();
  // GetInversionColumn answers -1 until a paint has laid out the columns.
  EXPECT_EQ(S.GetInversionColumn(0), -1) << "before any calculation";
  FillHighLow(S, {{10, 9}, {10.5, 7}, {9.5, 8}, {10.5, 9}});
  S.UpSymbol().SetStyle(TSeriesPointerStyle::psRectangle);
  T.Paint();
  // Columns sit at x = 0, 1, ..., so a largest x of 1 means exactly two columns.
  EXPECT_EQ(S.MaxXValue(), 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(S.GetInversionColumn(i), i < 3 ? 0 : 1) << i;
  std::multiset<TSymbolAt> Down, Up;
  // The expected down symbols are in column 0, one per box price: 9, 10, 7 and 8. Order does not
  // matter because multisets are compared.
  for (const double P : {9, 10, 7, 8})
    Down.emplace(T.X(0), T.Y(P));
  for (const double P : {8, 9, 10})
    Up.emplace(T.X(1), T.Y(P));
  EXPECT_EQ(Centres(T, "Ellipse"), Down);
  EXPECT_EQ(Centres(T, "Rectangle"), Up);
}

// Two reversal amounts over the 12-bar fixture; the top box of a run is never
// lost to rounding (13.5 - 1 - 10.4 and similar sums).
TEST(PointFigureSeries, TwelveBarsAtTwoReversals) {
  // Runs lists every expected symbol: the column, whether it is an up square or a down circle, and
  // the box prices of its centres.
  struct TCase {
    double Reversal;
    int Columns;
    std::vector<int> Inversions;
    std::vector<std::tuple<int, bool, std::vector<double>>> Runs; // column, up, prices
  };
  // With reversal 3, bar 1 stays in column 0; with reversal 2, it already opens column 1. Both
  // settings end with four columns, the last rising run reaching 19.
  const std::vector<TCase> Cases = {
      {3,
       4,
       {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3},
       {{0, false, {9, 10, 11, 12}},
        {1, true, {10, 11, 12, 13, 14}},
        {2, false, {11, 12, 13, 9.8, 8}},
        {3, true, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}}},
      {2,
       4,
       {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3},
       {{0, false, {9, 10, 11, 12}},
        {1, true, {10, 11, 12.5, 14}},
        {2, false, {11, 12, 13, 9.8, 8}},
        {3, true, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Reversal);
    // A fresh chart per case keeps the previous case's recorded calls out of the counts.
    TPriceChart T;
    auto& S = T.Add<TPointFigureSeries>();
    FillBars(S, Bars12);
    S.SetReversalAmount(Case.Reversal);
    S.UpSymbol().SetStyle(TSeriesPointerStyle::psRectangle);
    T.Paint();
    // Columns are placed at x 0 to Columns - 1.
    EXPECT_EQ(S.MaxXValue(), Case.Columns - 1);
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(S.GetInversionColumn(i), Case.Inversions[std::size_t(i)]) << i;
    std::multiset<TSymbolAt> Down, Up;
    for (const auto& [Column, Rising, Prices] : Case.Runs)
      for (const double P : Prices)
        (Rising ? Up : Down).emplace(T.X(Column), T.Y(P));
    EXPECT_EQ(Centres(T, "Ellipse"), Down);
    EXPECT_EQ(Centres(T, "Rectangle"), Up);
  }
}

// The series starts at a box size of 1. Zero, negative, NaN and infinite values each leave it at
// 1.
TEST(PointFigureSeries, UnusableBoxSizesAreIgnoredAndTinyOnesFinish) {
  TPointFigureSeries S;
  for (const double Bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    S.SetBoxSize(Bad);
    EXPECT_EQ(S.BoxSize(), 1) << Bad;
  }
  TPriceChart T;
  auto& Tiny = T.Add<TPointFigureSeries>();
  FillBars(Tiny, Bars12);
  // A box of 1e-300 would mean an enormous number of boxes per run, yet the paint must end in
  // under a second.
  Tiny.SetBoxSize(1e-300);
  QElapsedTimer Clock;
  Clock.start();
  T.Paint();
  EXPECT_LT(Clock.elapsed(), 1000);
  // One symbol per pixel row at most: never more symbols than the rows of the runs.
  EXPECT_LE(T.Calls("Ellipse").size(), 12u * 401u);
}

// A point and figure series shows two legend entries, Up in green then Down in red. Its x values
// are column numbers, not dates.
TEST(PointFigureSeries, LegendHasUpAndDown) {
  TPointFigureSeries S;
  EXPECT_EQ(S.CountLegendItems(), 2);
  EXPECT_EQ(S.LegendString(0, TLegendTextStyle::ltsPlain), "Up");
  EXPECT_EQ(S.LegendString(1, TLegendTextStyle::ltsPlain), "Down");
  EXPECT_EQ(S.LegendItemColor(0), clGreen);
  EXPECT_EQ(S.LegendItemColor(1), clRed);
  EXPECT_FALSE(S.DateValues().DateTime());
}

// Bricks at two box sizes; a move of exactly half a brick rounds to even.
TEST(RenkoSeries, BricksAndRange) {
  // Position is the brick's x centre, and each brick spans half a unit on either side. Low and
  // High are its price edges.
  struct TBrick {
    int Position;
    double Low, High;
    bool Up;
  };
  struct TCase {
    const char* Name;
    std::vector<double> Closes;
    double BoxSize;
    double Min, Max;
    std::vector<TBrick> Bricks;
  };
  std::vector<double> Closes12;
  for (const TBar& B : Bars12)
    Closes12.push_back(B.C);
  // The written example traced at box 1: 10.2 moves less than a brick, and 12 adds up bricks 10-11
  // and 11-12. Then 11.4 adds none, and 9 adds down bricks 10-11 and 9-10, so the range is 9 to
  // 12.
  const std::vector<TCase> Cases = {
      {"written example",
       {10, 10.2, 12, 11.4, 9},
       1,
       9,
       12,
       {{0, 10, 11, true}, {1, 11, 12, true}, {2, 10, 11, false}, {3, 9, 10, false}}},
      {"12 bars by 1",
       Closes12,
       1,
       7,
       14,
       {{0, 11, 12, true},
        {1, 12, 13, true},
        {2, 11, 12, false},
        {3, 12, 13, true},
        {4, 13, 14, true},
        {5, 12, 13, false},
        {6, 11, 12, false},
        {7, 10, 11, false},
        {8, 11, 12, true},
        {9, 10, 11, false},
        {10, 9, 10, false},
        {11, 8, 9, false},
        {12, 9, 10, true},
        {13, 8, 9, false},
        {14, 7, 8, false}}},
      // After the turn at 11, half a brick (11.25) rounds to none and two and a
      // half (12.25) to two: halves go to the even neighbour.
      {"half bricks",
       {11, 10.5, 11.25, 12.25},
       0.5,
       10.5,
       12,
       {{0, 10.5, 11, false}, {1, 11, 11.5, true}, {2, 11.5, 12, true}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPriceChart T;
    auto& S = T.Add<TRenkoSeries>();
    for (const double C : Case.Closes)
      S.Add(C);
    // The box size is set after the closes are added and must still take effect at the next paint.
    S.SetBoxSize(Case.BoxSize);
    S.SetUpSwingColor(clLime);
    T.Paint();
    EXPECT_EQ(S.MinYValue(), Case.Min);
    EXPECT_EQ(S.MaxYValue(), Case.Max);
    // Bricks are centred at 0, 1, ..., so n bricks end at n - 0.5.
    EXPECT_EQ(S.MaxXValue(), double(Case.Bricks.size()) - 0.5);
    const auto Rects = T.Calls("Rectangle");
    ASSERT_EQ(Rects.size(), Case.Bricks.size());
    for (std::size_t k = 0; k < Rects.size(); ++k) {
      const TBrick& B = Case.Bricks[k];
      // The first corner is the brick's left edge at its high, and the second its right edge at
      // its low. Up bricks take the up swing colour set above; down bricks are black.
      EXPECT_EQ(Rects[k].Points[0], (TPoint{T.X(B.Position - 0.5), T.Y(B.High)})) << k;
      EXPECT_EQ(Rects[k].Points[1], (TPoint{T.X(B.Position + 0.5), T.Y(B.Low)})) << k;
      EXPECT_EQ(Rects[k].BrushColor, B.Up ? clLime : clBlack) << k;
    }
  }
}

TEST(RenkoSeries, DegenerateBoxSizesFinish) {
  TRenkoSeries S;
  // As with point and figure, each unusable size leaves the default of 1, here including minus
  // infinity.
  for (const double Bad : {0.0, -2.0, std::nan(""), -HUGE_VAL}) {
    S.SetBoxSize(Bad);
    EXPECT_EQ(S.BoxSize(), 1) << Bad;
  }
  TPriceChart T;
  auto& Tiny = T.Add<TRenkoSeries>();
  for (const TBar& B : Bars12)
    Tiny.Add(B.C);
  // A box of 1e-9 over closes between 7 and 14 means billions of bricks.
  Tiny.SetBoxSize(1e-9);
  QElapsedTimer Clock;
  Clock.start();
  T.Paint();
  EXPECT_LT(Clock.elapsed(), 1000);
  EXPECT_GT(Tiny.MaxXValue(), 1e9) << "the bricks are counted, not all drawn";
  EXPECT_LE(Tiny.LastValueIndex(), Tiny.Count() - 1) << "visible indexes stay within the points";
  TRenkoSeries Single;
  // A single close cannot form a brick, so no bricks are counted.
  Single.Add(5);
  EXPECT_EQ(Single.CalcBricks(false), 0);
}

// The written Kagi example: a reversal down through the first close turns the
// line thin under a sell symbol; a further lower close extends the thin line.
TEST(KagiSeries, SegmentsPensAndSymbols) {
  // With an absolute reversal of 1, the closes 10, 12, 11, 8, 7 give an up line in column 0 and a
  // down line in column 1.
  TPriceChart T;
  auto& S = T.Add<TKagiSeries>();
  for (const double C : {10, 12, 11, 8, 7})
    S.Add(C);
  S.SetAbsoluteReversal(true);
  S.SetReversalAmount(1);
  T.Paint();
  EXPECT_EQ(S.MinXValue(), 0);
  EXPECT_EQ(S.MaxXValue(), 1);
  struct TSegment {
    double X0, Y0, X1, Y1;
    int Width;
  };
  // Each segment is one MoveTo and LineTo pair: the up stroke, the shoulder across at 12, the
  // thick fall to 10, then the thin lines to 8 and 7. Width 3 is drawn green and width 1 red.
  const std::vector<TSegment> Expected = {
      {0, 10, 0, 12, 3}, {0, 12, 1, 12, 3}, {1, 12, 1, 10, 3}, {1, 10, 1, 8, 1}, {1, 8, 1, 7, 1}};
  const auto Moves = T.Calls("MoveTo");
  const auto Lines = T.Calls("LineTo");
  ASSERT_EQ(Moves.size(), Expected.size());
  ASSERT_EQ(Lines.size(), Expected.size());
  for (std::size_t k = 0; k < Expected.size(); ++k) {
    const TSegment& E = Expected[k];
    EXPECT_EQ(Moves[k].Points[0], (TPoint{T.X(E.X0), T.Y(E.Y0)})) << k;
    EXPECT_EQ(Lines[k].Points[0], (TPoint{T.X(E.X1), T.Y(E.Y1)})) << k;
    EXPECT_EQ(Lines[k].PenWidth, E.Width) << k;
    EXPECT_EQ(Lines[k].PenColor, E.Width == 3 ? clGreen : clRed) << k;
  }
  // Buy and sell symbols are recorded as Polygon calls.
  const auto Symbols = T.Calls("Polygon");
  ASSERT_EQ(Symbols.size(), 1u) << "the sell symbol";
  EXPECT_EQ(Symbols[0].BrushColor, clRed);
}

// The 12 closes at an absolute reversal of 1 and at 3 %: columns and symbols.
TEST(KagiSeries, TwelveBarsColumnsAndSymbols) {
  // Symbols lists the expected markers in drawing order: buy or sell, the column, and the price
  // they sit at.
  struct TCase {
    double Amount;
    bool Absolute;
    int Columns;
    std::vector<std::tuple<bool, int, double>> Symbols; // buy, column, price
  };
  // The 3 % reversal also turns at the later, smaller moves. That gives 7 columns and two more
  // markers, at 8.2 and 9.8.
  const std::vector<TCase> Cases = {
      {1, true, 5, {{true, 1, 11}, {false, 2, 12.8}}},
      {0.03, false, 7, {{true, 1, 11}, {false, 2, 12.8}, {true, 5, 8.2}, {false, 6, 9.8}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Amount);
    TPriceChart T;
    auto& S = T.Add<TKagiSeries>();
    for (const TBar& B : Bars12)
      S.Add(B.C);
    S.SetReversalAmount(Case.Amount);
    S.SetAbsoluteReversal(Case.Absolute);
    // CalcColumns(false) gives the column count before any paint.
    EXPECT_EQ(S.CalcColumns(false), Case.Columns);
    T.Paint();
    const auto Symbols = T.Calls("Polygon");
    ASSERT_EQ(Symbols.size(), Case.Symbols.size());
    for (std::size_t k = 0; k < Symbols.size(); ++k) {
      const auto& [Buy, Column, Price] = Case.Symbols[k];
      EXPECT_EQ(Symbols[k].BrushColor, Buy ? clGreen : clRed) << k;
      // A symbol's centre is the middle of its points' bounding box. The horizontal centre must
      // hit the column exactly; the vertical one may be a pixel off from rounding.
      int Left = INT_MAX, Right = INT_MIN, Top = INT_MAX, Bottom = INT_MIN;
      for (const TPoint& P : Symbols[k].Points) {
        Left = std::min(Left, P.X);
        Right = std::max(Right, P.X);
        Top = std::min(Top, P.Y);
        Bottom = std::max(Bottom, P.Y);
      }
      EXPECT_EQ((Left + Right) / 2, T.X(Column)) << k;
      EXPECT_NEAR((Top + Bottom) / 2.0, T.Y(Price), 1) << k;
    }
  }
}

// Two boxes: one broken out of by bar 6, and the unconfirmed one of bar 6.
TEST(DarvasSeries, BoxesIncludingABreakout) {
  // Boxes hold bar indexes. Left and Right are the first and last bars, Top is the bar whose high
  // is the top, and Bottom is the bar whose low is the bottom.
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> HighLow;
    std::vector<TRect> Boxes;
  };
  std::vector<std::pair<double, double>> Twelve;
  for (const TBar& B : Bars12)
    Twelve.emplace_back(B.H, B.L);
  // In the written example, the first box runs from bar 0 to bar 6, between bar 1's high of 12 and
  // bar 3's low of 10. Bar 6 opens a box of its own.
  const std::vector<TCase> Cases = {
      {"written example",
       {{10, 8}, {12, 9}, {11, 9.5}, {11.5, 10}, {11, 10.5}, {11.8, 10.2}, {13, 11}},
       {MakeRect(0, 1, 6, 3), MakeRect(6, 6, 6, 6)}},
      // A box broken below its bottom: bar 5 falls under the low of bar 2.
      {"breakdown",
       {{10, 8}, {9, 8.5}, {9.5, 8.2}, {9.2, 8.6}, {9.1, 8.4}, {9, 7}, {8, 6}},
       {MakeRect(0, 0, 5, 2), MakeRect(5, 5, 6, 5)}},
      {"12 bars", Twelve, {MakeRect(0, 11, 11, 11)}},
      {"none", {}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPriceChart T;
    auto& S = T.Add<TDarvasSeries>();
    // Open is set to the low and close to the high, so each bar spans exactly its high-low pair.
    for (std::size_t i = 0; i < Case.HighLow.size(); ++i)
      S.AddOHLC(double(i), Case.HighLow[i].second, Case.HighLow[i].first, Case.HighLow[i].second,
                Case.HighLow[i].first);
    T.Paint();
    ASSERT_EQ(S.NumBoxes(), int(Case.Boxes.size()));
    for (int k = 0; k < S.NumBoxes(); ++k) {
      const TRect& B = Case.Boxes[std::size_t(k)];
      EXPECT_EQ(S.Boxes()[std::size_t(k)], B) << k;
      const TRect& R = S.BoxesRect()[std::size_t(k)];
      // The pixel rectangle must equal the bar indexes mapped through the axes. Left and right
      // bars map to x; the top bar's high and the bottom bar's low map to y.
      EXPECT_EQ(R, MakeRect(T.X(B.Left), T.Y(Case.HighLow[std::size_t(B.Top)].first), T.X(B.Right),
                            T.Y(Case.HighLow[std::size_t(B.Bottom)].second)))
          << k;
      // A click at the middle of the first box's pixel rectangle must find box 0.
      if (k == 0) EXPECT_EQ(S.ClickedBox((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), 0);
    }
  }
  // A new Darvas series draws its boxes at transparency 70. With no boxes, a click anywhere finds
  // none (-1).
  EXPECT_EQ(TDarvasSeries().Transparency(), 70);
  TDarvasSeries Alone;
  EXPECT_EQ(Alone.ClickedBox(0, 0), -1);
}
