// Series marks: texts of every style, margins, size and place with fixed text
// metrics, drawing, custom positions, overlap avoidance, hit tests and items.
#include "MarksTestSupport.h"

#include "core/Exceptions.h"
#include "core/Properties.h"

#include <gtest/gtest.h>
#include <random>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Points (0, 25, "A"), (1, 50), (2, 25, "C"): the total of absolute values is 100.
struct TTextSeries {
  // The series is held by value, so each TTextSeries starts from its own empty marks, items and
  // handlers.
  TChartSeries Series;
  // Point 1 gets no label, so label styles fall back to its value text, and the absolute total 25
  // + 50 + 25 = 100 makes each percent equal to the value, as in 25 → "25 %".
  TTextSeries() {
    Series.AddXY(0, 25, "A");
    Series.AddXY(1, 50);
    Series.AddXY(2, 25, "C");
  }
};

} // namespace

// One series serves every case; only style and multi-line are set per case, which is all the text
// depends on here since no items or handler are added.
TEST(MarksText, EveryStyleWithTheDefaultFormats) {
  using enum TSeriesMarksStyle;
  // Index is the point whose mark text is read. MultiLine switches the separator between parts
  // from a blank to "\r", as in "50 % of 100" against "50 %\rof 100".
  struct TCase {
    TSeriesMarksStyle Style;
    bool MultiLine;
    int Index;
    const char* Expected;
  } Cases[] = {
      {smsValue, false, 1, "50"},
      {smsPercent, false, 0, "25 %"},
      {smsLabel, false, 0, "A"},
      {smsLabel, false, 1, "50"},
      {smsLabelPercent, false, 0, "A 25 %"},
      {smsLabelPercent, true, 1, "50\r50 %"},
      {smsLabelValue, false, 2, "C 25"},
      // The legend's text of the point (value, then label), columns as blanks.
      {smsLegend, false, 0, "25 A"},
      {smsLegend, false, 1, "50"},
      {smsPercentTotal, false, 1, "50 % of 100"},
      {smsPercentTotal, true, 1, "50 %\rof 100"},
      {smsLabelPercentTotal, true, 0, "A\r25 %\rof 100"},
      {smsLabelPercentTotal, false, 2, "C 25 % of 100"},
      {smsXValue, false, 2, "2"},
      {smsXY, false, 2, "2 25"},
      {smsXY, true, 0, "0\r25"},
      {smsPointIndex, false, 2, "2"},
      {smsPercentRelative, false, 0, "100 %"},
      {smsPercentRelative, false, 1, "200 %"},
      {smsPercentRelative, false, 2, "100 %"},
  };
  // The percent-relative expectations match each value over the first point's value: 25 / 25 gives
  // "100 %" and 50 / 25 gives "200 %".
  TTextSeries T;
  for (const TCase& C : Cases) {
    T.Series.Marks().SetStyle(C.Style);
    T.Series.Marks().SetMultiLine(C.MultiLine);
    // The failure message names the style through SeriesMarksStyleInfo, so a failing row can be
    // found among the cases.
    EXPECT_EQ(T.Series.GetMarkText(C.Index), QString(C.Expected))
        << SeriesMarksStyleInfo.NameOf(int(C.Style)).toStdString() << " multi-line " << C.MultiLine
        << " point " << C.Index;
  }
}

TEST(MarksText, ZeroTotalsAndZeroBases) {
  TChartSeries S;
  S.Marks().SetStyle(TSeriesMarksStyle::smsPercent);
  // With two zeros the total is zero, and the expected text shows each point as the whole, "100
  // %", instead of a division by zero.
  S.Add(0);
  S.Add(0);
  // Nothing to divide by: every point shows the whole.
  EXPECT_EQ(S.GetMarkText(1), "100 %");
  // Relative to a first value of zero, point 1 gives 0 / 0, printed "NaN", and point 2 gives 5 /
  // 0, printed "INF".
  S.Add(5);
  S.Marks().SetStyle(TSeriesMarksStyle::smsPercentRelative);
  EXPECT_EQ(S.GetMarkText(1), "NaN");
  EXPECT_EQ(S.GetMarkText(2), "INF");
}

TEST(MarksText, SeriesTitleFallsBackToNameThenPosition) {
  TChart Chart;
  // This series exists only to make S the chart's second series; "Series2" is the text expected
  // when S has neither title nor name.
  auto* First = new TChartSeries(&Chart);
  First->SetParentChart(&Chart);
  auto* S = new TChartSeries(&Chart);
  S->SetParentChart(&Chart);
  S->Add(1);
  S->Marks().SetStyle(TSeriesMarksStyle::smsSeriesTitle);
  EXPECT_EQ(S->GetMarkText(0), "Series2");
  S->SetName("Costs");
  EXPECT_EQ(S->GetMarkText(0), "Costs");
  // A title of blanks only does not count as a title, so the name still shows.
  S->SetTitle("   ");
  EXPECT_EQ(S->GetMarkText(0), "Costs");
  // The character with code 6 inside a title is expected to appear as a blank in the mark.
  S->SetTitle(QStringLiteral("Sales") + QChar(6) + "2026");
  EXPECT_EQ(S->GetMarkText(0), "Sales 2026");
}

TEST(MarksText, ItemTextReplacesTheStyleAndTheEventHasTheLastWord) {
  TTextSeries T;
  TSeriesMarks& M = T.Series.Marks();
  // Item(1) creates an item with no text; the computed text "50" must still be used.
  M.Item(1);
  EXPECT_EQ(T.Series.GetMarkText(1), "50") << "an item without text keeps the computed one";
  // Item lines are joined with "\r\n", and SplitLines turns that joined text back into the same
  // list.
  M.Item(1).SetText({"first", "second"});
  EXPECT_EQ(T.Series.GetMarkText(1), "first\r\nsecond");
  EXPECT_EQ(TSeriesMarks::SplitLines(T.Series.GetMarkText(1)), QStringList({"first", "second"}));
  // The handler runs after the style or item text has been chosen and may change it, so it has the
  // final say: point 0 becomes "A" plus "#0".
  T.Series.OnGetMarkText = [](TChartSeries&, int Index, QString& Text) {
    Text += QStringLiteral("#%1").arg(Index);
  };
  EXPECT_EQ(T.Series.GetMarkText(0), "A#0");
}

// The percent-of-size rows show round half to even: 5 % of width 50 is 2.5 → 2, 7 % is 3.5 → 4, 10
// % of height 15 is 1.5 → 2, 30 % is 4.5 → 4.
TEST(Margins, PixelsFromPercentOfFontOrSizeRoundHalfToEven) {
  // The font rows match percent × F / 50 rounded the same way: 25 with F 13 gives 6.5 → 6, and 25
  // with F 5 gives 2.5 → 2 while 15 gives 1.5 → 2.
  struct TCase {
    TMarginUnits Units;
    int L, R, T, B, W, H, F;
    int EL, ER, ET, EB;
  } Cases[] = {
      {TMarginUnits::maPercentFont, 20, 10, 5, 25, 0, 0, 13, 5, 3, 1, 6},
      {TMarginUnits::maPercentFont, 25, 15, 25, 15, 0, 0, 5, 2, 2, 2, 2},
      {TMarginUnits::maPercentSize, 5, 7, 10, 30, 50, 15, 13, 2, 4, 2, 4},
      {TMarginUnits::maPixels, 3, 4, 5, 6, 50, 15, 13, 3, 4, 5, 6},
  };
  for (const TCase& C : Cases) {
    TMargins M;
    M.SetUnits(C.Units);
    M.SetLeft(C.L);
    M.SetRight(C.R);
    M.SetTop(C.T);
    M.SetBottom(C.B);
    M.Calc(C.W, C.H, C.F);
    EXPECT_EQ((std::array{M.ILeft, M.IRight, M.ITop, M.IBottom}),
              (std::array{C.EL, C.ER, C.ET, C.EB}))
        << int(C.Units) << " " << C.L;
    // The size helpers are the sums of the pixel fields, so they are only meaningful after Calc.
    EXPECT_EQ(M.HorizSize(), C.EL + C.ER);
    EXPECT_EQ(M.VertSize(), C.ET + C.EB);
  }
}

// In the plain case the width is 14 + 5 + 5 = 24, the height is 13 + 1 + 1 = 15 and the left is
// 140 − 24 / 2 = 128. Pixel margins give 14 + 20 + 20 = 54 and 13 + 5 + 5 = 23.
TEST(MarksPlace, SizeAndPlaceOfTheBox) {
  // Text "50" is 14 wide in a font 13 high; default margins give 5 left and
  // right and 1 above and below; point 1 (value 50) sits at pixel (140, 150).
  struct TCase {
    const char* Name;
    // Setup runs after both points are added and before the paint, so it changes only mark
    // settings.
    std::function<void(TMarksChart&)> Setup;
    TPoint LeftTop;
    int Width, Height;
  } Cases[] = {
      {"plain", [](TMarksChart&) {}, {128, 136}, 24, 15},
      {"pen hidden",
       [](TMarksChart& T) { T.Series->Marks().Pen().SetVisible(false); },
       {128, 135},
       25,
       16},
      {"pen width 3",
       [](TMarksChart& T) { T.Series->Marks().Pen().SetWidth(3); },
       {127, 134},
       26,
       17},
      {"symbol",
       [](TMarksChart& T) { T.Series->Marks().Symbol().SetVisible(true); },
       {124, 136},
       33,
       15},
      {"two lines",
       [](TMarksChart& T) {
         T.Series->Marks().Item(1).SetText({"A", "BBB"});
       },
       {125, 123},
       31,
       28},
      {"margins in pixels",
       [](TMarksChart& T) { T.Series->Marks().Margins().SetUnits(TMarginUnits::maPixels); },
       {113, 128},
       54,
       23},
  };
  // A fresh chart per case keeps settings from leaking into the next case.
  for (const TCase& C : Cases) {
    TMarksChart T;
    T.Series->AddXY(0, 10);
    T.Series->AddXY(1, 50);
    C.Setup(T);
    T.Paint();
    const TSeriesMarkPosition* P = T.Series->Marks().Positions().Position(1);
    ASSERT_NE(P, nullptr) << C.Name;
    EXPECT_EQ(P->LeftTop, C.LeftTop) << C.Name;
    EXPECT_EQ(P->Width, C.Width) << C.Name;
    EXPECT_EQ(P->Height, C.Height) << C.Name;
    EXPECT_EQ(P->ArrowFrom, (TPoint{140, 150})) << C.Name;
    // Without WithArrowLength both arrow ends sit on the point in every case, so the box placement
    // alone is measured.
    EXPECT_EQ(P->ArrowTo, (TPoint{140, 150})) << C.Name;
  }
}

TEST(MarksPlace, ArrowLengthAndDistanceLiftBoxAndArrow) {
  TMarksChart T;
  // With this set, the default arrow length 8 enters the positions below.
  T.Series->WithArrowLength = true;
  T.Series->AddXY(0, 50);
  T.Series->Marks().Callout().SetDistance(3);
  T.Paint();
  // Length 8 plus distance 3 lift the box and the arrow end; the start moves by 3.
  const TSeriesMarkPosition& P = *T.Series->Marks().Positions().Position(0);
  // The box top is 136 − (8 + 3) = 125, while the arrow start only leaves the point by the
  // distance: 150 − 3 = 147.
  EXPECT_EQ(P.LeftTop, (TPoint{88, 136 - 11}));
  EXPECT_EQ(P.ArrowTo, (TPoint{100, 150 - 11}));
  EXPECT_EQ(P.ArrowFrom, (TPoint{100, 147}));
  // With length 20 and no distance the arrow end is 150 − 20 = 130.
  T.Series->Marks().SetArrowLength(20);
  T.Series->Marks().Callout().SetDistance(0);
  T.Paint();
  EXPECT_EQ(T.Series->Marks().Positions().Position(0)->ArrowTo, (TPoint{100, 130}));
}

// Flags is the recorded text alignment: 6, 2 and 0 for centre, right and left, the values GDI uses
// for TA_CENTER, TA_RIGHT and TA_LEFT. X is the box centre 101, the right edge minus margin 112 −
// 5, or the left edge plus margin 90 + 5.
TEST(MarksDraw, BoxTextAndArrowWhereThePositionSays) {
  struct TCase {
    TAlignment Align;
    int X, Flags;
  } Cases[] = {{TAlignment::taCenter, 101, 6},
               {TAlignment::taRightJustify, 112 - 5, 2},
               {TAlignment::taLeftJustify, 90 + 5, 0}};
  for (const TCase& C : Cases) {
    TMarksChart T;
    T.Series->WithArrowLength = true;
    T.Series->AddXY(0, 50);
    // With the shadow hidden, the mark's box is the single rectangle the check expects.
    T.Series->Marks().Shadow().SetVisible(false);
    T.Series->Marks().SetTextAlign(C.Align);
    T.Paint();
    // Box (88, 128) 24 x 15; the text starts 2 right of the box edge, 1 below its top.
    const auto Boxes = T.CallsIn("Rectangle", "0");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Points, (TPointArray{{88, 128}, {112, 143}}));
    const auto Texts = T.CallsIn("TextOut", "0");
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_EQ(Texts[0].Text, "50");
    EXPECT_EQ(Texts[0].Points.front(), (TPoint{C.X, 129}));
    EXPECT_EQ(Texts[0].TextAlign, C.Flags);
    // The white arrow runs from the point up to the box.
    const auto Lines = T.CallsIn("LineTo", "0");
    ASSERT_FALSE(Lines.empty());
    // The arrow ends at 142, one pixel above the box bottom at 143, and it uses the default arrow
    // colour, white.
    EXPECT_EQ(Lines.back().Points.back(), (TPoint{100, 142}));
    EXPECT_EQ(Lines.back().PenColor, clWhite);
  }
}

TEST(MarksDraw, LinesOfAMultiLineMarkOneFontHeightApart) {
  TMarksChart T;
  T.Series->AddXY(0, 50);
  T.Series->Marks().SetStyle(TSeriesMarksStyle::smsLabelValue);
  T.Series->Marks().SetMultiLine(true);
  // A label lets smsLabelValue produce two parts, which multi-line puts on two lines: "Jan" and
  // then "50".
  T.Series->SetXLabel(0, "Jan");
  T.Paint();
  const auto Texts = T.CallsIn("TextOut", "0");
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts[0].Text, "Jan");
  EXPECT_EQ(Texts[1].Text, "50");
  // The gap 13 is the fixed font height of the test metrics.
  EXPECT_EQ(Texts[1].Points.front().Y - Texts[0].Points.front().Y, 13);
}

TEST(MarksDraw, SymbolTakesThePointColourWithoutChangingItself) {
  TMarksChart T;
  T.Series->AddXY(0, 50, "", clRed);
  TSeriesMarksSymbol& Symbol = T.Series->Marks().Symbol();
  Symbol.SetVisible(true);
  Symbol.Shadow().SetVisible(false);
  // The point colour is used only while painting, so the symbol's stored colour must be the same
  // afterwards.
  const TColor Before = Symbol.Color();
  T.Paint();
  EXPECT_EQ(Symbol.Color(), Before);
  // Box at (84, 136) 33 x 15: the symbol spans (88, 139)..(96, 147).
  bool Found = false;
  for (const TCanvasCall& C : T.CallsIn("Rectangle", "0"))
    if (C.Points == TPointArray{{88, 139}, {96, 147}}) Found = C.BrushColor == clRed;
  EXPECT_TRUE(Found);
}

TEST(MarksDraw, CustomPositionKeepsTheBoxAndArrowFixKeepsTheStart) {
  for (const bool Fix : {false, true}) {
    TMarksChart T;
    T.Series->AddXY(0, 50);
    T.Series->Marks().Shadow().SetVisible(false);
    T.Paint();
    // The position is copied from a real paint so that its width and height are the computed 24 by
    // 15.
    TSeriesMarkPosition P = *T.Series->Marks().Positions().Position(0);
    P.LeftTop = TPoint{20, 30};
    P.ArrowTo = TPoint{32, 45};
    P.ArrowFrom = TPoint{5, 5};
    P.ArrowFix = Fix;
    T.Series->Marks().Positions().SetPosition(0, P);
    EXPECT_TRUE(T.Series->Marks().Positions().ExistCustom());
    T.Paint();
    const auto Boxes = T.CallsIn("Rectangle", "0");
    ASSERT_EQ(Boxes.size(), 1u);
    // The custom left-top is kept and the size is recomputed: (20, 30) plus 24 by 15 gives (44,
    // 45).
    EXPECT_EQ(Boxes[0].Points, (TPointArray{{20, 30}, {44, 45}}));
    const auto Moves = T.CallsIn("MoveTo", "0");
    ASSERT_FALSE(Moves.empty());
    // With ArrowFix the arrow start returns to the point (100, 150); without it the stored start
    // (5, 5) is drawn.
    EXPECT_EQ(Moves.front().Points.front(), Fix ? (TPoint{100, 150}) : (TPoint{5, 5}));
    // ResetPositions drops the custom positions, so the next paint places marks again.
    T.Series->Marks().ResetPositions();
    EXPECT_FALSE(T.Series->Marks().Positions().ExistCustom());
  }
}

TEST(MarksPlace, WidestMarkOfTheVisiblePoints) {
  TMarksChart T;
  for (const char* Label : {"A", "ABCD", "AB"})
    T.Series->Add(1, Label);
  T.Series->Marks().Item(2).SetText({"x", "ABCDEF", "y"});
  T.Paint();
  // With 7 pixels a letter, "ABCD" gives 28 and the item's widest line "ABCDEF" gives 42; the "x"
  // and "y" lines do not count.
  EXPECT_EQ(T.Series->Marks().TextWidth(1), 28);
  EXPECT_EQ(T.Series->Marks().TextWidth(2), 42);
  EXPECT_EQ(T.Series->MaxMarkWidth(), 42);
}

// Manual zoom scales the size by the zoom, 8 at 200 % → 16. Auto at 150 % expects 12, and ztNo
// keeps 8. The stored font size stays 8 every time.
TEST(MarksDraw, TextZoomOfA3DViewScalesOnlyThePaintedFont) {
  struct TCase {
    int Zoom;
    TCanvasZoomText ZoomText;
    int ExpectedSize;
  } Cases[] = {{100, TCanvasZoomText::ztManual, 8},
               {200, TCanvasZoomText::ztManual, 16},
               {150, TCanvasZoomText::ztAuto, 12},
               {200, TCanvasZoomText::ztNo, 8}};
  for (const TCase& C : Cases) {
    TMarksChart T;
    T.Chart.SetView3D(true);
    T.Chart.View3DOptions().SetZoom(C.Zoom);
    T.Chart.View3DOptions().SetZoomText(C.ZoomText);
    T.Series->Add(50, "AB");
    T.Series->Marks().Font().SetSize(8);
    T.Paint();
    const auto Texts = T.CallsIn("TextOut", "0");
    ASSERT_EQ(Texts.size(), 1u) << C.Zoom;
    // The expectation goes through a TFont so size is turned into the same pixel height that
    // TextOut records.
    TFont Expected;
    Expected.SetSize(C.ExpectedSize);
    EXPECT_EQ(Texts[0].FontHeight, Expected.Height()) << C.Zoom << " " << int(C.ZoomText);
    EXPECT_EQ(T.Series->Marks().Font().Size(), 8);
  }
}

// Each box is 84 + 84 wide at 40 apart, so neighbours always overlap sideways; only their heights
// decide the moves, 19 per step: 136 → 117 → 98.
TEST(MarksOverlap, ChainsOfMarksMoveApart) {
  // Ten-letter labels make boxes 80 wide, 40 apart; with the pen (1) and the
  // shadow (3) each takes 84 x 19.
  struct TCase {
    const char* Name;
    std::vector<double> Values;
    std::vector<int> Tops;
  } Cases[] = {
      // Same height: each mark goes up past every earlier one it meets.
      {"same height", {50, 50, 50}, {136, 117, 98}},
      // Lower than the earlier mark: moves down below it.
      {"lower", {50, 45}, {136, 155}},
      // Apart: nothing moves.
      {"apart", {50, 0}, {136, 186}},
  };
  for (const TCase& C : Cases) {
    TMarksChart T;
    // Overlap avoidance is off by default in this series and must be turned on.
    T.Series->AvoidOverlap = true;
    for (double V : C.Values)
      T.Series->Add(V, "ABCDEFGHIJ");
    T.Paint();
    for (size_t i = 0; i < C.Tops.size(); ++i)
      EXPECT_EQ(T.Series->Marks().Positions().Position(int(i))->LeftTop.Y, C.Tops[i])
          << C.Name << " mark " << i;
  }
}

// Where the marks end up is what moving each proposed box off every earlier
// drawn box in index order gives (the boxes without pen and shadow are the
// marks' bounds); thousands of marks on a random walk, many sharing columns.
TEST(MarksOverlap, ManyMarksEndWhereTheOneByOneWalkPutsThem) {
  struct TCase {
    const char* Name;
    int Count;
    QString Text;
    int DrawEvery = 1;
    int NullEvery = 0;
    // Steps are uniform in −Spread..Spread; a spread of 0 keeps every point at 50, so all boxes
    // share one height.
    double Spread = 30; // of the walk's steps
  } Cases[] = {
      {"labels over one neighbour", 3000, QStringLiteral("ABCDEF")},
      {"labels over five neighbours", 3000, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD")},
      {"one height", 500, QStringLiteral("ABCDEFGHIJ"), 1, 0, 0},
      {"every third drawn", 3000, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 3},
      {"nulls", 3000, QStringLiteral("ABCDEFGHIJ"), 1, 7},
  };
  for (const TCase& C : Cases) {
    TMarksChart T;
    T.Series->AvoidOverlap = true;
    T.Series->Marks().Pen().Hide();
    T.Series->Marks().Shadow().SetVisible(false);
    T.Series->Marks().SetDrawEvery(C.DrawEvery);
    // A fixed seed makes the walk, and so every expected move, the same on each run.
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Step(-C.Spread, C.Spread);
    double Walk = 50;
    for (int i = 0; i < C.Count; ++i) {
      Walk += Step(Random);
      // Rounding makes many values equal, so boxes often start at the same height.
      T.Series->Add(std::round(Walk), C.Text);
    }
    // Nulls fall at NullEvery, 2 × NullEvery and so on, never at 0, giving (Count − 1) / NullEvery
    // of them: 2999 / 7 = 428.
    for (int i = C.NullEvery; C.NullEvery > 0 && i < C.Count; i += C.NullEvery)
      T.Series->SetNull(i);
    // The second paint starts over from its own proposals.
    for (int PaintNo = 0; PaintNo < 2; ++PaintNo) {
      // Clearing keeps the second paint's proposals apart from the first's; the final boxes must
      // follow its own proposals, not the last result.
      T.Series->Proposed.clear();
      T.Paint();
      const TSeriesMarksPositions& Final = T.Series->Marks().Positions();
      std::vector<TRect> Earlier;
      int Moved = 0;
      for (const auto& [Index, Proposed] : T.Series->Proposed) {
        TRect R = Proposed.Bounds();
        for (const TRect& Q : Earlier) {
          // Strict comparisons: boxes that only touch along an edge do not overlap.
          if (!(R.Left < Q.Right && Q.Left < R.Right && R.Top < Q.Bottom && Q.Top < R.Bottom))
            continue;
          // A box whose top is at or above the other's moves up until its bottom meets that top,
          // otherwise it moves down below it. Equal boxes 136..155 give −19 and a new top of 117.
          const int Move = R.Top <= Q.Top ? Q.Top - R.Bottom : Q.Bottom - R.Top;
          R.Top += Move;
          R.Bottom += Move;
        }
        ASSERT_NE(Final.Position(Index), nullptr) << C.Name;
        EXPECT_EQ(Final.Position(Index)->Bounds(), R) << C.Name << " mark " << Index;
        // Moved counts marks that end away from their proposal; the later check that it is above
        // zero makes sure each case really moves marks.
        Moved += R.Top != Proposed.Bounds().Top;
        Earlier.push_back(R);
      }
      // Drawn marks are the points kept by DrawEvery less the nulls: 3000 with DrawEvery 3 gives
      // 3002 / 3 = 1000, and with NullEvery 7 gives 3000 − 428.
      EXPECT_EQ(int(Earlier.size()), (C.Count + C.DrawEvery - 1) / C.DrawEvery -
                                         (C.NullEvery > 0 ? (C.Count - 1) / C.NullEvery : 0))
          << C.Name;
      EXPECT_GT(Moved, 0) << C.Name;
    }
  }
}

TEST(MarksClicked, DrawEveryAndStalePositions) {
  TMarksChart T;
  for (int i = 0; i < 5; ++i)
    T.Series->Add(50, "AB");
  // With DrawEvery 2 only points 0, 2 and 4 get marks, so point 1 has no stored position.
  T.Series->Marks().SetDrawEvery(2);
  T.Paint();
  // Boxes 24 x 15 at y 136..150, centred on x = 100 + 40 i.
  struct TProbe {
    TPoint P;
    int Expected;
  } Probes[] = {{{100, 140}, 0},  {{140, 140}, -1}, {{180, 140}, 2}, {{260, 150}, 4},
                {{260, 151}, -1}, {{100, 135}, -1}, {{111, 140}, 0}, {{112, 140}, -1}};
  for (const TProbe& Probe : Probes)
    EXPECT_EQ(T.Series->Marks().Clicked(Probe.P), Probe.Expected) << Probe.P.X << "," << Probe.P.Y;
  EXPECT_EQ(T.Series->Marks().Positions().Position(1), nullptr);
  // A point that is null in the last paint has no mark to click, though its
  // position is still stored.
  T.Series->SetNull(2);
  T.Paint();
  EXPECT_NE(T.Series->Marks().Positions().Position(2), nullptr);
  EXPECT_EQ(T.Series->Marks().Clicked(180, 140), -1);
}

TEST(MarksClicked, TurnedMarksAreHitAsTheyAreDrawn) {
  // Box (88, 136)..(112, 151) turned a quarter about (100, 143) covers x 93..108, y 131..155
  // (turned back a quarter: x 92..107).
  struct TCase {
    int Angle;
    TPoint P;
    int Expected;
  } Cases[] = {{0, {100, 133}, -1},  {0, {90, 145}, 0},    {90, {100, 133}, 0}, {90, {90, 145}, -1},
               {-90, {100, 133}, 0}, {-90, {90, 145}, -1}, {450, {100, 133}, 0}};
  for (const TCase& C : Cases) {
    TMarksChart T;
    T.Series->Add(50, "AB");
    T.Series->Marks().SetAngle(C.Angle);
    T.Paint();
    EXPECT_EQ(T.Series->Marks().Clicked(C.P), C.Expected)
        << C.Angle << " " << C.P.X << "," << C.P.Y;
  }
}

TEST(SeriesMarks, DrawEveryBelowOneActsAsOne) {
  TChartSeries S;
  for (const int V : {0, -3}) {
    S.Marks().SetDrawEvery(V);
    EXPECT_EQ(S.Marks().DrawEvery(), 1);
  }
  // The property path goes through the same clamp, so −7 written by name also reads back as 1.
  const TPropInfo* P = TSeriesMarks::StaticClassInfo().FindProperty("DrawEvery");
  ASSERT_NE(P, nullptr);
  P->SetValue(S.Marks(), TPropValue(std::int64_t(-7)));
  EXPECT_EQ(S.Marks().DrawEvery(), 1);
}

TEST(SeriesMarks, DefaultsAndStoredProperties) {
  TChartSeries S;
  TSeriesMarks& M = S.Marks();
  EXPECT_FALSE(M.Visible());
  EXPECT_EQ(M.Style(), TSeriesMarksStyle::smsLabel);
  EXPECT_EQ(M.Color(), clInfoBk);
  EXPECT_EQ(M.Margins().Left(), 20);
  EXPECT_EQ(M.Margins().Top(), 5);
  EXPECT_EQ(M.Gradient()->StartColor(), TColor(0xC0C0C0));
  EXPECT_EQ(M.Gradient()->Direction(), TGradientDirection::gdRightLeft);
  EXPECT_EQ(M.Shadow().Color(), TColor(0x808080));
  EXPECT_EQ(M.ExistingSymbol(), nullptr);
  EXPECT_EQ(M.ExistingCallout(), nullptr);
  EXPECT_EQ(M.ArrowLength(), 8);
  EXPECT_EQ(M.Arrow().Color(), clWhite);
  EXPECT_FALSE(M.Callout().Visible());
  // Left and right margins are written only when they differ from 20.
  const TPropInfo* Left = TMargins::StaticClassInfo().FindProperty("Left");
  // Marks margins default to 20 left, while a TMargins on its own starts at 10, so Left is written
  // only when it is not 20.
  EXPECT_FALSE(Left->ShouldWrite(M.Margins()));
  M.Margins().SetLeft(10);
  EXPECT_TRUE(Left->ShouldWrite(M.Margins()));
  EXPECT_EQ(TMargins().Left(), 10);
  // The callout length is written only when it differs from the type's default.
  const TPropInfo* Length = TMarksCallout::StaticClassInfo().FindProperty("Length");
  EXPECT_FALSE(Length->ShouldWrite(M.Callout()));
  // InitArrowLength changes the length without marking it to be written; setting 8 through
  // SetArrowLength afterwards does mark it.
  M.InitArrowLength(0);
  EXPECT_FALSE(Length->ShouldWrite(M.Callout()));
  M.SetArrowLength(8);
  EXPECT_TRUE(Length->ShouldWrite(M.Callout()));
}

TEST(MarksItems, CreatedOnDemandAndClearedUnlessLoaded) {
  TChartSeries S;
  TSeriesMarks& M = S.Marks();
  M.Shadow().SetColor(clRed);
  // Item(3) makes the list 4 long but creates only index 3, copying the marks' colour and the red
  // shadow colour current at that moment.
  TMarksItem& Item = M.Item(3);
  EXPECT_EQ(M.Items().Count(), 4);
  EXPECT_EQ(M.Items().Existing(1), nullptr);
  EXPECT_EQ(M.Items().Existing(3), &Item);
  EXPECT_EQ(Item.Color(), clInfoBk);
  EXPECT_EQ(Item.Shadow().Color(), clRed);
  // A negative index throws instead of growing the list.
  EXPECT_THROW(M.Item(-1), EChartException);
  M.Clear();
  EXPECT_EQ(M.Items().Count(), 0);
  // Items read from a file are the user's: Clear keeps them.
  M.Items().BeginLoadingCustom();
  M.Item(2).SetText({"kept"});
  M.Clear();
  ASSERT_NE(M.Items().Existing(2), nullptr);
  EXPECT_EQ(S.Marks().Items().Existing(2)->Text(), QStringList({"kept"}));
}

TEST(MarksItems, TextPropertyIsAListThatSplitsOneText) {
  TMarksItem Item;
  const TPropInfo* Text = TMarksItem::StaticClassInfo().FindProperty("Text");
  ASSERT_NE(Text, nullptr);
  // An item with no text assigned has nothing to write.
  EXPECT_FALSE(Text->ShouldWrite(Item));
  struct TCase {
    const char* Stored;
    QStringList Lines;
  } Cases[] = {{"a\r\nb", {"a", "b"}},
               {"a\rb\nc", {"a", "b", "c"}},
               {"one", {"one"}},
               {"a\r\n\r\nb", {"a", "", "b"}}};
  for (const TCase& C : Cases) {
    Text->SetValue(Item, TPropValue(QString(C.Stored)));
    EXPECT_EQ(Item.Text(), C.Lines) << C.Stored;
    EXPECT_TRUE(Item.TextAssigned());
    EXPECT_EQ(std::get<QStringList>(Text->GetValue(Item)), C.Lines);
    // JoinedText always joins with "\r\n", whatever separators the stored text used.
    EXPECT_EQ(Item.JoinedText(), C.Lines.join("\r\n"));
  }
}
