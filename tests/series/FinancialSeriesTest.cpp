// Price bars, candles and volumes: extremes over all four prices, pending
// values of the adds, up and down decisions, candle geometry per style in 2D and
// 3D, hit tests, the legend symbol, volume lines and sample bars. Expected
// values are worked out by hand or by tests/series/financial_cases.py from the
// written rules; pixels come from the painted axes' own mapping.
#include "series/FinancialSeries.h"
#include "canvas/RecordingCanvas.h"
#include "core/ClassRegistry.h"
#include "core/Random.h"
#include "core/Today.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "engine/SeriesTypes.h"
#include "series/Registration.h"
#include "support/TestSupport.h"

#include "PriceBarsFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace plotiva;
using namespace plotiva::test;

namespace {

std::string Decisions(const TCandleSeries& S) {
  std::string Text;
  for (int i = 0; i < S.Count(); ++i)
    Text += S.IsUpCandle(i) ? 'U' : 'D';
  return Text;
}

} // namespace

TEST(OHLCSeries, ListsInOrderAndDefaults) {
  TCandleSeries S;
  const QStringList Names{"Date", "Close", "High", "Low", "Open"};
  ASSERT_EQ(S.ValuesList().Count(), 5);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(S.ValuesList()[k].Name(), Names[k]);
  EXPECT_TRUE(S.DateValues().DateTime());
  EXPECT_EQ(S.NumSampleValues(), 40);
  EXPECT_EQ(S.CandleWidth(), 4);
  EXPECT_EQ(S.UpCloseColor(), clWhite);
  EXPECT_EQ(S.DownCloseColor(), clRed);
  EXPECT_FALSE(S.UpCloseGradient().Visible());
  EXPECT_EQ(S.HighLowPen().Color(), clAutoColor);
  TVolumeSeries V;
  EXPECT_EQ(V.VolumeValues().Name(), "Volume");
  EXPECT_FALSE(V.Pointer().Visible());
}

// The vertical axis covers whole bars whatever the order of their four values.
TEST(OHLCSeries, ExtremesOverAllFourPrices) {
  TOHLCSeries S;
  S.AddOHLC(0, 10, 12, 9, 11);
  S.AddOHLC(1, 20, 19, 8, 7);
  EXPECT_EQ(S.MaxYValue(), 20);
  EXPECT_EQ(S.MinYValue(), 7);
  EXPECT_EQ(S.HighValues().MaxValue(), 19);
  // Null bars are left out unless nulls are ignored.
  S.AddOHLC(2, 100, 120, -5, 50);
  S.SetNull(2);
  EXPECT_EQ(S.MaxYValue(), 20);
  EXPECT_EQ(S.MinYValue(), 7);
  S.SetTreatNulls(TTreatNullsStyle::tnIgnore);
  EXPECT_EQ(S.MaxYValue(), 120);
  EXPECT_EQ(S.MinYValue(), -5);
  TOHLCSeries Empty;
  EXPECT_EQ(Empty.MaxYValue(), 0);
  TCandleSeries Twelve;
  FillBars(Twelve, Bars12);
  EXPECT_EQ(Twelve.MaxYValue(), 20);
  EXPECT_EQ(Twelve.MinYValue(), 7);
  // A line through the closes ignores highs and lows.
  Twelve.SetCandleStyle(TCandleStyle::csLine);
  EXPECT_EQ(Twelve.MaxYValue(), 13.9);
  EXPECT_EQ(Twelve.MinYValue(), 7);
  EXPECT_FALSE(Twelve.Pointer().Visible());
}

// A plain add, or the short AddOHLC after a dated one, never takes the open,
// high and low an earlier add left behind.
TEST(OHLCSeries, AddsLeaveNoStalePrices) {
  TOHLCSeries S;
  S.AddOHLC(0, 1, 9, 0.5, 2);
  S.Add(5);
  S.AddXY(7, 6);
  EXPECT_EQ(S.OpenValues().Value(1), 5);
  EXPECT_EQ(S.HighValues().Value(1), 5);
  EXPECT_EQ(S.LowValues().Value(1), 5);
  EXPECT_EQ(S.HighValues().Value(2), 6);
  TOHLCSeries Short;
  EXPECT_EQ(Short.AddOHLC(1, 2, 0.5, 1.5), 0);
  EXPECT_EQ(Short.DateValues().Value(0), 0);
  EXPECT_FALSE(Short.DateValues().DateTime());
  EXPECT_EQ(Short.OpenValues().Value(0), 1);
  EXPECT_EQ(Short.HighValues().Value(0), 2);
  EXPECT_EQ(Short.LowValues().Value(0), 0.5);
  EXPECT_EQ(Short.CloseValues().Value(0), 1.5);
  // Dated bars go in date order with all five values together.
  TOHLCSeries Dated;
  Dated.AddOHLC(5, 1, 2, 0, 1.5);
  EXPECT_EQ(Dated.AddOHLC(3, 7, 8, 6, 7.5), 0);
  EXPECT_EQ(Dated.OpenValues().Value(0), 7);
  EXPECT_EQ(Dated.OpenValues().Value(1), 1);
}

TEST(CandleSeries, UpAndDownDecisions) {
  struct TCase {
    const char* Name;
    std::vector<TBar> Bars;
    TCandleColorStyle Style;
    const char* Expected;
  };
  const std::vector<TCase> Cases = {
      {"12 bars to open", Bars12, TCandleColorStyle::cssRelativeToOpen, "UDDUUUDDUDUD"},
      {"12 bars to close", Bars12, TCandleColorStyle::cssRelativeToClose, "UDDUUUDDUDUD"},
      {"40 bars to open", Bars40(), TCandleColorStyle::cssRelativeToOpen,
       "DDUUUDDUUDDDUUDDUUDDDUUDDUUDDUUUDDUUDDDU"},
      {"40 bars to close", Bars40(), TCandleColorStyle::cssRelativeToClose,
       "DDUUUDDUUDDDUUDDUUDDDUUDDDUDDUUUDDUUDDDU"},
      // A first flat candle rises; three equal closes after a rising one rise.
      {"flat first", {{5, 6, 4, 5}, {5, 6, 4, 4}}, TCandleColorStyle::cssRelativeToOpen, "UD"},
      {"ties after a rise",
       {{5, 6, 4, 5}, {5, 7, 4, 6}, {7, 7, 5, 6}, {5, 7, 5, 6}, {6, 6, 6, 6}},
       TCandleColorStyle::cssRelativeToClose,
       "UUUUU"},
  };
  for (const TCase& Case : Cases) {
    TCandleSeries S;
    FillBars(S, Case.Bars);
    S.SetColorStyle(Case.Style);
    EXPECT_EQ(Decisions(S), Case.Expected) << Case.Name;
  }
}

// 200,000 flat bars after a falling one: every decision walks back to the start
// without recursion, and painting decides them in one pass.
TEST(CandleSeries, LongRunsOfTiesNeitherRecurseNorCrawl) {
  TPriceChart T;
  auto& S = T.Add<TCandleSeries>();
  S.SetColorStyle(TCandleColorStyle::cssRelativeToClose);
  S.AddOHLC(0, 2, 2, 1, 1);
  for (int i = 1; i <= 200000; ++i)
    S.AddOHLC(i, 1, 1, 1, 1);
  EXPECT_FALSE(S.IsUpCandle(200000));
  EXPECT_EQ(S.CandleColor(200000), clRed);
  T.Paint();
  EXPECT_FALSE(T.Calls("Rectangle").empty());
}

TEST(CandleSeries, ColoursFromPointsOrGradients) {
  TCandleSeries S;
  S.AddOHLC(0, 1, 3, 0, 2);
  S.AddOHLC(1, 2, 3, 0, 1, QString(), clBlue);
  S.AddOHLC(2, 2, 3, 0, 1);
  EXPECT_EQ(S.CandleColor(0), clWhite);
  EXPECT_EQ(S.CandleColor(1), clBlue);
  EXPECT_EQ(S.CandleColor(2), clRed);
  S.SetUpCloseColor(clLime);
  EXPECT_EQ(S.UpCloseGradient().StartColor(), clLime);
  EXPECT_EQ(S.LegendItemColor(0), clLime);
}

// A rising (index 0) and a falling (index 1) candle and a flat one (index 2) in
// 2D, for widths odd and even: a wick from high to low, then the body from
// X - half to X + rest + 1 between open and close.
TEST(CandleSeries, StickGeometryIn2D) {
  for (const int Width : {4, 7}) {
    for (const bool PenShown : {true, false}) {
      TPriceChart T;
      auto& S = T.Add<TCandleSeries>();
      S.SetCandleWidth(Width);
      S.CandlePen().SetVisible(PenShown);
      S.AddOHLC(0, 10, 14, 8, 12);
      S.AddOHLC(1, 12, 13, 9, 10);
      S.AddOHLC(2, 11, 12, 10, 11);
      T.Paint();
      const auto Rects = T.Calls("Rectangle");
      const auto Moves = T.Calls("MoveTo");
      const auto Lines = T.Calls("LineTo");
      ASSERT_EQ(Rects.size(), 3u) << Width;
      ASSERT_EQ(Moves.size(), 3u);
      const int Left = Width / 2, Right = Width - Left;
      const TBar Bars[] = {{10, 14, 8, 12}, {12, 13, 9, 10}, {11, 12, 10, 11}};
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "width " << Width << " pen " << PenShown << " bar " << i);
        const int X = T.X(i);
        int O = T.Y(Bars[i].O), C = T.Y(Bars[i].C);
        if (O == C) --C;
        if (!PenShown) (O < C ? O : C) -= 1;
        EXPECT_EQ(Moves[i].Points[0], (TPoint{X, T.Y(Bars[i].H)}));
        EXPECT_EQ(Lines[i].Points[0], (TPoint{X, T.Y(Bars[i].L)}));
        EXPECT_EQ(Rects[i].Points[0], (TPoint{X - Left, O}));
        EXPECT_EQ(Rects[i].Points[1], (TPoint{X + Right + 1, C}));
        // The flat bar closes above the bar before: it rises.
        EXPECT_EQ(Rects[i].BrushColor, i == 1 ? clRed : clWhite);
        EXPECT_EQ(Rects[i].PenStyle, PenShown ? TPenStyle::psSolid : TPenStyle::psClear);
      }
    }
  }
}

// Bars: the high-low line, then the open tick to the left and the close tick to
// the right; a tick without a colour of its own takes the candle colour.
TEST(CandleSeries, BarTicksAndTheirColours) {
  TPriceChart T;
  auto& S = T.Add<TCandleSeries>();
  S.SetCandleStyle(TCandleStyle::csCandleBar);
  S.SetOpenTickColor(clBlue);
  S.AddOHLC(0, 12, 14, 8, 10);
  T.Paint();
  const auto Moves = T.Calls("MoveTo");
  const auto Lines = T.Calls("LineTo");
  ASSERT_EQ(Moves.size(), 3u);
  const int X = T.X(0);
  EXPECT_EQ(Moves[0].Points[0], (TPoint{X, T.Y(8)}));
  EXPECT_EQ(Lines[0].Points[0], (TPoint{X, T.Y(14)}));
  EXPECT_EQ(Lines[0].PenColor, clRed);
  EXPECT_EQ(Moves[1].Points[0], (TPoint{X, T.Y(12)}));
  EXPECT_EQ(Lines[1].Points[0], (TPoint{X - 2 - 1, T.Y(12)}));
  EXPECT_EQ(Lines[1].PenColor, clBlue);
  EXPECT_EQ(Lines[2].Points[0], (TPoint{X + 2 + 1, T.Y(10)}));
  EXPECT_EQ(Lines[2].PenColor, clRed) << "the close tick keeps the candle colour";
  S.SetShowOpenTick(false);
  T.Paint();
  EXPECT_EQ(T.Calls("LineTo").size(), 2u);
}

// The line style joins the closes; a null bar breaks the line and the segment
// after it is neither drawn nor hit.
TEST(CandleSeries, LineStyleBreaksAtNullBars) {
  TPriceChart T;
  auto& S = T.Add<TCandleSeries>();
  S.SetCandleStyle(TCandleStyle::csLine);
  for (int i = 0; i < 5; ++i)
    S.AddOHLC(i, 10, 20, 0, 10 + i);
  S.SetNull(2);
  T.Paint();
  const auto Lines = T.Calls("LineTo");
  ASSERT_EQ(Lines.size(), 2u) << "0-1 and 3-4";
  EXPECT_EQ(Lines[0].Points[0], (TPoint{T.X(1), T.Y(11)}));
  EXPECT_EQ(Lines[1].Points[0], (TPoint{T.X(4), T.Y(14)}));
  const auto Middle = [&](int A, int B) {
    return TPoint{(T.X(A) + T.X(B)) / 2, (T.Y(10 + A) + T.Y(10 + B)) / 2};
  };
  EXPECT_EQ(S.Clicked(Middle(0, 1)), 1);
  EXPECT_EQ(S.Clicked(Middle(3, 4)), 4);
  EXPECT_EQ(S.Clicked(Middle(1, 3)), -1);
}

TEST(CandleSeries, ClicksInsideBodiesIn2DAnd3D) {
  for (const bool In3D : {false, true}) {
    TPriceChart T(In3D);
    auto& S = T.Add<TCandleSeries>();
    S.SetCandleWidth(12);
    S.AddOHLC(0, 10, 14, 8, 13);
    S.AddOHLC(1, 13, 14, 8, 9);
    S.AddOHLC(2, 11, 12, 10, 11);
    T.Paint();
    for (int i = 0; i < 2; ++i) {
      const double Mid = i == 0 ? 11.5 : 11;
      int X = T.X(i) + 3, Y = T.Y(Mid);
      if (In3D) {
        const TPoint P = T.Chart.Canvas().Calculate3DPosition(X, Y, S.Pointer().FrontZ());
        X = P.X;
        Y = P.Y;
      }
      EXPECT_EQ(S.Clicked(X, Y), i) << (In3D ? "3D " : "2D ") << i;
    }
    EXPECT_EQ(S.Clicked(T.X(0) + 30, T.Y(11.5)), -1);
  }
}

// In 3D with Draw3D the lower wick comes first, then the cube, then the upper
// wick; a flat candle's cube is outlined in the candle colour.
TEST(CandleSeries, CubesIn3D) {
  TPriceChart T(true);
  auto& S = T.Add<TCandleSeries>();
  S.CandlePen().SetColor(clBlack);
  S.AddOHLC(0, 10, 14, 8, 12);
  S.AddOHLC(1, 11, 12, 10, 11);
  T.Paint();
  std::vector<TColor> OutlineColors;
  QStringList Order;
  for (const TCanvasCall& C : T.Canvas->Calls) {
    if (!C.Elements.contains(u"Series1")) continue;
    if (C.Op == "Polygon") OutlineColors.push_back(C.PenColor);
    if ((C.Op == "Polygon" || C.Op == "LineTo") && (Order.isEmpty() || Order.last() != C.Op))
      Order << C.Op;
  }
  EXPECT_EQ(Order.join(' '), "LineTo Polygon LineTo Polygon LineTo");
  ASSERT_FALSE(OutlineColors.empty());
  EXPECT_EQ(OutlineColors.front(), clBlack);
  EXPECT_EQ(OutlineColors.back(), clRed) << "flat candle under the close before: falling";
}

// The legend symbol: a body of a fifth's inset and two wick stubs.
TEST(CandleSeries, LegendSymbol) {
  TPriceChart T;
  auto& S = T.Add<TCandleSeries>();
  S.AddOHLC(0, 10, 14, 8, 12);
  for (const TRect R : {MakeRect(10, 20, 30, 35), MakeRect(10, 20, 31, 35)}) {
    T.Canvas->Clear();
    T.Canvas->BeginElement(QStringLiteral("Series1"), &S);
    S.PaintLegendSymbol(0, R);
    T.Canvas->EndElement();
    const auto Rects = T.Calls("Rectangle");
    const auto Moves = T.Calls("MoveTo");
    const auto Lines = T.Calls("LineTo");
    ASSERT_EQ(Rects.size(), 1u);
    const int a = (R.Right - R.Left) / 5 - 1, c = (R.Bottom - R.Top) / 5;
    EXPECT_EQ(Rects[0].Points[0], (TPoint{R.Left + a, R.Top + c}));
    EXPECT_EQ(Rects[0].Points[1], (TPoint{R.Right - a, R.Bottom - c}));
    const int x = (R.Left + R.Right) / 2 - ((R.Right - R.Left) % 2 == 0 ? 1 : 0);
    ASSERT_EQ(Moves.size(), 2u);
    EXPECT_EQ(Moves[0].Points[0], (TPoint{x, R.Top - 1}));
    EXPECT_EQ(Lines[0].Points[0], (TPoint{x, R.Top + c}));
    EXPECT_EQ(Moves[1].Points[0], (TPoint{x, R.Bottom}));
    EXPECT_EQ(Lines[1].Points[0], (TPoint{x, R.Bottom - c - 2}));
  }
}

// Samples follow the written sequence of random calls: here every Random(n)
// answers n - 1, so each bar can be worked out by hand.
TEST(OHLCSeries, SampleBarsFromScriptedRandomNumbers) {
  SetKelToday(QDate(2024, 3, 4));
  const TScopedRandomOverride Scripted([](std::int32_t Range) { return Range - 1; });
  TCandleSeries S;
  S.FillSampleValues(2);
  SetKelToday(std::nullopt);
  ASSERT_EQ(S.Count(), 2);
  EXPECT_EQ(S.DateValues().Value(0), KelEncodeDate(2024, 3, 4));
  EXPECT_EQ(S.DateValues().Value(1), KelEncodeDate(2024, 3, 5));
  // RandomBounds of an empty series: MinY 0, DifY 1000. open = 999;
  // close = Random(40) + 999 - 20 = 1018; g = 3 * Round(1.9) = 6; h = Round(2.5) = 2:
  // high = 1 + 6 + 1018 = 1025, low = 999 - 6 - 1 = 992.
  EXPECT_EQ(S.OpenValues().Value(0), 999);
  EXPECT_EQ(S.CloseValues().Value(0), 1018);
  EXPECT_EQ(S.HighValues().Value(0), 1025);
  EXPECT_EQ(S.LowValues().Value(0), 992);
  // Next open = Random(10) + 1018 - 5 = 1022; close = 39 + 1022 - 20 = 1041.
  EXPECT_EQ(S.OpenValues().Value(1), 1022);
  EXPECT_EQ(S.CloseValues().Value(1), 1041);
}

TEST(OHLCSeries, DefaultSamplesOpenNearThePreviousClose) {
  TCandleSeries S;
  S.FillSampleValues();
  ASSERT_EQ(S.Count(), 40);
  for (int i = 1; i < 40; ++i) {
    const double Step = S.OpenValues().Value(i) - S.CloseValues().Value(i - 1);
    EXPECT_GE(Step, -5) << i;
    EXPECT_LE(Step, 4) << i;
  }
}

// Volume lines reach the bottom of the vertical axis (its top when inverted) or
// the origin; points of one colour share one pen.
TEST(VolumeSeries, LinesDownToTheOrigin) {
  for (const bool Inverted : {false, true}) {
    TPriceChart T;
    auto& S = T.Add<TVolumeSeries>();
    S.AddXY(0, 5);
    S.AddXY(1, 8);
    S.AddXY(2, 3);
    S.AddXY(3, 6);
    // Room under the smallest volume, whose line would otherwise have no length.
    T.Chart.LeftAxis()->SetMinMax(0, 10);
    T.Chart.LeftAxis()->SetInverted(Inverted);
    T.Paint();
    const TChartAxis& Axis = *T.Chart.LeftAxis();
    const int Origin = Inverted ? Axis.IStartPos : Axis.IEndPos;
    const auto Moves = T.Calls("MoveTo");
    const auto Lines = T.Calls("LineTo");
    ASSERT_EQ(Moves.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Moves[i].Points[0], (TPoint{T.X(i), Origin}));
      EXPECT_EQ(Lines[i].Points[0], (TPoint{T.X(i), T.Y(S.YValue(i))}));
    }
    EXPECT_EQ(S.Clicked(T.X(1), T.Y(6)), 1);
    EXPECT_EQ(S.Clicked(T.X(1) + 3, T.Y(6)), -1);
  }
  TPriceChart T;
  auto& S = T.Add<TVolumeSeries>();
  S.SetUseYOrigin(true);
  S.SetYOrigin(4);
  S.AddXY(0, 5);
  S.AddXY(1, 2);
  T.Paint();
  const auto Moves = T.Calls("MoveTo");
  ASSERT_EQ(Moves.size(), 2u);
  EXPECT_EQ(Moves[1].Points[0], (TPoint{T.X(1), T.Y(4)}));
}

// The range of a volume series with its origin in use takes the origin in:
// lines of an oscillator all below 0 still hang from a visible zero line.
TEST(VolumeSeries, RangeTakesTheOriginIn) {
  const struct {
    bool UseOrigin;
    double Origin, Min, Max;
  } Cases[] = {{false, 0, -7, -2}, {true, 0, -7, 0}, {true, -9, -9, -2}, {true, -4, -7, -2}};
  for (const auto& C : Cases) {
    TVolumeSeries S;
    S.SetUseYOrigin(C.UseOrigin);
    S.SetYOrigin(C.Origin);
    S.AddXY(0, -2);
    S.AddXY(1, -7);
    EXPECT_EQ(S.MinYValue(), C.Min) << C.UseOrigin << " " << C.Origin;
    EXPECT_EQ(S.MaxYValue(), C.Max) << C.UseOrigin << " " << C.Origin;
  }
}

TEST(FinancialSeries, CreatedByNameOnTheFinancialPage) {
  RegisterSeriesClasses();
  RegisterPriceSeriesTypes();
  for (const char* Name : {"TCandleSeries", "TVolumeSeries"}) {
    const TClassInfo* Class = TClassRegistry::Instance().Find(QString::fromUtf8(Name));
    ASSERT_NE(Class, nullptr) << Name;
    const TKelSeriesType* Entry = SeriesTypeRegistry().Find(*Class);
    ASSERT_NE(Entry, nullptr) << Name;
    EXPECT_EQ(Entry->GalleryPage(), "Financial");
  }
  EXPECT_EQ(SubStyleNames(TCandleSeries::StaticClassInfo()),
            (QStringList{"Normal", "Bar", "No Open", "No Close", "No Border", "Line"}));
  EXPECT_EQ(SubStyleNames(TVolumeSeries::StaticClassInfo()),
            (QStringList{"Normal", "Dotted", "Colors", "Origin"}));
}

namespace {

// Many more bars than pixel columns: a random walk of daily bars.
void FillWalk(TOHLCSeries& S, int Count, unsigned Seed) {
  std::uint32_t State = Seed;
  const auto Next = [&State] {
    State = State * 1103515245u + 12345u;
    return double((State >> 16) & 0x7FFF) / 0x7FFF - 0.5;
  };
  double Close = 100;
  S.ReservePoints(Count);
  for (int i = 0; i < Count; ++i) {
    const double Open = Close + Next();
    Close = Open + 2 * Next();
    // Every thousandth bar a long wick, so that single bars must still reach their pixels.
    const double Reach = i % 1000 == 500 ? 40 : 0;
    S.AddOHLC(i, Open, std::max(Open, Close) + std::abs(Next()) + Reach,
              std::min(Open, Close) - std::abs(Next()) - Reach, Close);
  }
}

template <class T> QImage RenderBars(bool Reduced, const std::function<void(T&)>& Setup) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* S = new T(&Chart);
  Chart.AddSeries(S);
  Setup(*S);
  S->ReduceDrawing = Reduced;
  THeadlessHost Host(Chart, 600, 400);
  return Host.Render();
}

} // namespace

// Candles and volumes left out because later ones cover them change no pixel.
TEST(FinancialSeries, ReducedDrawingKeepsThePicture) {
  const std::vector<std::pair<const char*, std::function<void(TCandleSeries&)>>> Candles = {
      {"sticks", [](TCandleSeries& S) { FillWalk(S, 60000, 7); }},
      {"open-close",
       [](TCandleSeries& S) {
         FillWalk(S, 60000, 9);
         S.SetCandleStyle(TCandleStyle::csOpenClose);
       }},
      {"wide",
       [](TCandleSeries& S) {
         FillWalk(S, 20000, 11);
         S.SetCandleWidth(9);
       }},
  };
  for (const auto& [Name, Setup] : Candles) {
    const QImage Plain = RenderBars<TCandleSeries>(false, Setup);
    const QImage Reduced = RenderBars<TCandleSeries>(true, Setup);
    EXPECT_TRUE(Plain == Reduced) << Name;
  }
  const auto Volumes = [](TVolumeSeries& S) {
    std::uint32_t State = 5;
    for (int i = 0; i < 80000; ++i) {
      State = State * 1103515245u + 12345u;
      S.AddXY(i, double((State >> 16) & 0x7FFF));
    }
  };
  EXPECT_TRUE(RenderBars<TVolumeSeries>(false, Volumes) ==
              RenderBars<TVolumeSeries>(true, Volumes));
}

// What a person sees: a rising body filled white, a falling one red, each
// outlined in the pen's black.
TEST(CandleSeries, BodyColoursOnThePicture) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* S = new TCandleSeries(&Chart);
  Chart.AddSeries(S);
  S->SetCandleWidth(20);
  S->AddOHLC(0, 10, 30, 5, 25);
  S->AddOHLC(1, 25, 28, 8, 12);
  THeadlessHost Host(Chart, 400, 300);
  const QImage& Image = Host.Render();
  Image.save(test::TestOutputPath(QStringLiteral("candle_bodies.png")));
  const auto Body = [&](int i, double Price) {
    return test::PixelColor(Image, S->CalcXPos(i) + 5, S->CalcYPosValue(Price));
  };
  EXPECT_EQ(Body(0, 17.5), clWhite);
  EXPECT_EQ(Body(1, 18), clRed);
  const int Left = S->CalcXPos(1) - 10;
  EXPECT_EQ(test::PixelColor(Image, Left, S->CalcYPosValue(18)), clBlack) << "outline";
}

namespace {

// Weekdays from Monday 1 January 2024 (serial date 45292) for Weeks weeks.
std::vector<double> TradingDays(int Weeks) {
  std::vector<double> Days;
  for (int d = 0; d < 7 * Weeks; ++d)
    if (d % 7 < 5) Days.push_back(45292 + d);
  return Days;
}

} // namespace

// Hidden date gaps put the bars one step apart, the weekend between a Friday and
// a Monday too, and a volume series on the same axis follows; shown, a weekend
// takes three days' room. The steps: half a bar's room at each end of 600
// pixels, 600 div 20 = 30, and the 540 pixels between over 9 steps (or 11 days).
TEST(OHLCSeries, HiddenDateGapsPutTradingDaysOneStepApart) {
  const std::vector<double> Days = TradingDays(2);
  for (const bool Hidden : {true, false}) {
    SCOPED_TRACE(Hidden);
    TPriceChart T;
    auto& S = T.Add<TCandleSeries>();
    auto& V = T.Add<TVolumeSeries>();
    for (const double Day : Days) {
      S.AddOHLC(Day, 10, 12, 9, 11);
      V.AddXY(Day, 100);
    }
    S.SetHideDateGaps(Hidden);
    T.Paint();
    for (std::size_t i = 0; i < Days.size(); ++i) {
      const double Steps = Hidden ? double(i) : Days[i] - Days[0];
      EXPECT_NEAR(S.CalcXPos(int(i)), 30 + Steps * 540 / (Hidden ? 9 : 11), 1) << i;
      EXPECT_EQ(V.CalcXPos(int(i)), S.CalcXPos(int(i))) << i;
    }
  }
}

// The bottom axis under hidden date gaps names trading days only, and its
// labels keep apart as far as their texts need.
TEST(OHLCSeries, HiddenDateGapsLabelTradingDaysOnly) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* S = new TCandleSeries(&Chart);
  Chart.AddSeries(S);
  S->SetHideDateGaps(true);
  const std::vector<double> Days = TradingDays(6);
  for (const double Day : Days)
    S->AddOHLC(Day, 10, 12, 9, 11);
  for (const int Width : {300, 600, 1200}) {
    THeadlessHost Host(Chart, Width, 300);
    Host.Render();
    const TChartAxis& Bottom = *Chart.BottomAxis();
    const TAxisItems& Items = Bottom.Items();
    ASSERT_GE(Items.Count(), 3) << Width;
    for (int i = 0; i < Items.Count(); ++i) {
      const TAxisItem& Item = Items.Item(i);
      EXPECT_TRUE(std::binary_search(Days.begin(), Days.end(), Item.Value))
          << Width << ": " << Item.Text.toStdString();
      EXPECT_EQ(Item.LabelPos, S->CalcXPosValue(Item.Value));
      if (i == 0) continue;
      const TAxisItem& Before = Items.Item(i - 1);
      const int Apart = std::abs(Item.LabelPos - Before.LabelPos);
      EXPECT_GE(2 * Apart, Bottom.LabelWidth(Item.Value) + Bottom.LabelWidth(Before.Value) - 1)
          << Width << ": " << Item.Text.toStdString() << " and " << Before.Text.toStdString();
    }
  }
}

// An imported week and a half of prices: the first and the last candle stand
// half a bar's share of the width inside the axes, whole, with plain back wall
// between them and the axes.
TEST(CandleSeries, FirstAndLastBarsClearOfTheAxes) {
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  auto* S = new TCandleSeries(&Chart);
  Chart.AddSeries(S);
  const std::vector<double> Days = TradingDays(2);
  for (const double Day : Days)
    S->AddOHLC(Day, 25, 26, 24, 25.5);
  THeadlessHost Host(Chart, 900, 560);
  const QImage& Image = Host.Render();
  Image.save(test::TestOutputPath(QStringLiteral("candle_ends.png")));
  const TRect& R = Chart.ChartRect;
  const int Room = (R.Right - R.Left) / 20, Row = S->CalcYPosValue(25.25);
  EXPECT_NEAR(S->CalcXPos(0), R.Left + Room, 1);
  EXPECT_NEAR(S->CalcXPos(9), R.Right - Room, 1);
  // The 4-pixel body spans X - 2 .. X + 2 with its outline; the wall before it.
  const TColor Wall = test::PixelColor(Image, R.Left + Room / 2, Row);
  for (const int Bar : {0, 9}) {
    const int X = S->CalcXPos(Bar);
    EXPECT_EQ(test::PixelColor(Image, X - 2, Row), clBlack) << Bar << ": left outline";
    EXPECT_EQ(test::PixelColor(Image, X, Row), clWhite) << Bar << ": rising body";
    EXPECT_EQ(test::PixelColor(Image, X + 1, Row), clWhite) << Bar;
    EXPECT_EQ(test::PixelColor(Image, X + 2, Row), clBlack) << Bar << ": right outline";
  }
  for (int x = R.Left + 3; x < S->CalcXPos(0) - 3; ++x)
    EXPECT_EQ(test::PixelColor(Image, x, Row), Wall) << x;
  for (int x = S->CalcXPos(9) + 4; x < R.Right - 3; ++x)
    EXPECT_EQ(test::PixelColor(Image, x, Row), Wall) << x;
}

// The 40-bar fixture as a person sees it: each body in its up or down colour,
// wicks where the high or low lies beyond the body and the back wall where it
// does not, and between neighbours. Probes from financial_cases.py
// (candle_probes: 8-pixel candles on 600 x 400 without axes).
TEST(CandleSeries, FortyBarsOnThePicture) {
  struct TProbe {
    int X, Y;
    char What;
  };
  const TProbe Probes[] = {
#include "CandleProbes40.inc"
  };
  TChart Chart;
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  Chart.SetAxisVisible(false);
  Chart.SetBevelOuter(TPanelBevel::bvNone);
  for (auto Margin : {&TChart::SetMarginLeft, &TChart::SetMarginTop, &TChart::SetMarginRight,
                      &TChart::SetMarginBottom})
    (Chart.*Margin)(0);
  auto* S = new TCandleSeries(&Chart);
  Chart.AddSeries(S);
  S->SetCandleWidth(8);
  FillBars(*S, Bars40());
  THeadlessHost Host(Chart, 600, 400);
  const QImage& Image = Host.Render();
  Image.save(test::TestOutputPath(QStringLiteral("candles_40.png")));
  const TColor Wall = test::PixelColor(Image, 300, 2);
  for (const TProbe& P : Probes) {
    const TColor Seen = test::PixelColor(Image, P.X, P.Y);
    switch (P.What) {
    case 'U':
      EXPECT_EQ(Seen, clWhite) << P.X << "," << P.Y << " rising body";
      break;
    case 'D':
      EXPECT_EQ(Seen, clRed) << P.X << "," << P.Y << " falling body";
      break;
    case 'B':
      EXPECT_EQ(Seen, Wall) << P.X << "," << P.Y << " back wall";
      break;
    default: {
      int Black = 0;
      for (int dx = -1; dx <= 1; ++dx)
        Black += test::PixelColor(Image, P.X + dx, P.Y) == clBlack;
      EXPECT_EQ(Black, 1) << P.X << "," << P.Y << " one wick pixel";
    }
    }
  }
}
