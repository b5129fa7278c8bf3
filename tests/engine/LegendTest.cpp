// The legend laid out with fixed text metrics (7 pixels per character, 13 high):
// bounds, item places and the chart rectangle per side, check boxes, title,
// paging, columns, clicks and check-box toggles. Expected numbers are worked out
// by hand from the layout rules (see the comments at each case).
#include "MarksTestSupport.h"
#include "canvas/Canvas.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/HeadlessHost.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// A 2D 400 x 250 chart without bevel, axes or titles: the chart rectangle starts as
// (12, 10, 388, 240) (margins of 3 and 4 percent), the chart bounds are the panel.
// Three series named "A", "BB" and "CCC" with 3 points each.
struct TLegendChart {
  // Passed to the canvas at construction; the canvas records group events into it, which the
  // grouping case reads from Events.
  TTrace Trace;
  TChart Chart;
  // A raw pointer kept for reading the recorded calls after SetCanvas has taken the unique_ptr and
  // the chart holds the canvas.
  TFixedMetricsCanvas* Canvas;
  // The chart gets raw pointers only, so the series live here. Members are destroyed in reverse
  // order, so these go before Chart does.
  std::vector<std::unique_ptr<TFakeSeries>> Series;

  // Defaults give three series with three points each. Names cycle through four letters, and from
  // the fifth series on a number is appended: index 5 gives "BB5".
  explicit TLegendChart(int NumSeries = 3, int Points = 3) {
    auto Owned = std::make_unique<TFixedMetricsCanvas>(Trace, 7, 13);
    Canvas = Owned.get();
    Canvas->SupportsID = true;
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.SetAxisVisible(false);
    const char* Names[] = {"A", "BB", "CCC", "DDDD"};
    for (int i = 0; i < NumSeries; ++i) {
      Series.push_back(std::make_unique<TFakeSeries>(nullptr, Points));
      Series.back()->SetName(QString::fromLatin1(Names[i % 4]) +
                             (i >= 4 ? QString::number(i) : ""));
      // Off here, so the series take no part in the axis-based paging that the paging case turns
      // on.
      Series.back()->UsesAxes = false;
      Chart.AddSeries(Series.back().get());
    }
  }
  TChartLegend& Legend() { return Chart.Legend(); }
  // Clearing first means every query after a Paint sees only that paint's calls. The drawing
  // rectangle is the whole 400 x 250 panel.
  void Paint() {
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  }
  // Filters one operation down to calls drawn inside a named element group. For example,
  // ("TextOut", "Items") gives the item texts without the title's text.
  std::vector<TCanvasCall> Calls(const QString& Op, const QString& Element) const {
    std::vector<TCanvasCall> Result;
    for (const TCanvasCall& C : Canvas->CallsOf(Op))
      if (C.Elements.contains(Element)) Result.push_back(C);
    return Result;
  }
  // The item texts in the order they were drawn, which is the order the layout cases compare
  // against.
  QStringList ItemTexts() const {
    QStringList Result;
    for (const TCanvasCall& C : Calls("TextOut", "Items"))
      Result << C.Text;
    return Result;
  }
};

} // namespace

// Defaults read straight from a fresh chart, with no paint. The title checks read ExistingTitle
// before and after Title(), so their order matters.
TEST(Legend, DefaultsOfTheTable) {
  TChart Chart;
  TChartLegend& L = Chart.Legend();
  EXPECT_EQ(L.Alignment(), TLegendAlignment::laRight);
  EXPECT_EQ(L.TopPos(), 10);
  EXPECT_EQ(L.TextSymbolGap(), 2);
  EXPECT_EQ(L.TextStyle(), TLegendTextStyle::ltsLeftValue);
  EXPECT_EQ(L.ColorWidth(), 20);
  EXPECT_EQ(L.LastValue(), -1);
  EXPECT_EQ(L.Gradient()->Direction(), TGradientDirection::gdRightLeft);
  EXPECT_EQ(L.Gradient()->StartColor(), clSilver);
  EXPECT_EQ(L.Gradient()->EndColor(), clWhite);
  EXPECT_EQ(L.Gradient()->DefaultDirection(), TGradientDirection::gdRightLeft);
  EXPECT_EQ(L.ExistingTitle(), nullptr);
  EXPECT_TRUE(L.Title().Transparent());
  EXPECT_EQ(L.Title().Font().Style(), fsBold);
  EXPECT_EQ(L.Title().Shadow().Size(), 2);
  EXPECT_NE(L.ExistingTitle(), nullptr) << "the title is created on first read";
}

// A valid value is set first, so the check after the exception shows the rejected value left the
// old one, 4, in place.
TEST(Legend, FirstValueBelowZeroRaisesAndKeepsTheValue) {
  TChart Chart;
  Chart.Legend().SetFirstValue(4);
  try {
    Chart.Legend().SetFirstValue(-1);
    FAIL() << "no exception";
  } catch (const ELegendException& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("First Legend Value must be > 0"));
  }
  EXPECT_EQ(Chart.Legend().FirstValue(), 4);
}

// Only the first two pieces count: the trailing "C" is dropped, a missing second piece becomes
// empty, and a leading separator gives an empty first piece.
TEST(Legend, TextColumnsSplitAtTheSeparator) {
  const QChar S = LegendColumnSeparator;
  EXPECT_EQ(SplitLegendColumns("A" + QString(S) + "B" + S + "C"), (TLegendItemText{"A", "B"}));
  EXPECT_EQ(SplitLegendColumns("A"), (TLegendItemText{"A", ""}));
  EXPECT_EQ(SplitLegendColumns(QString(S) + "B"), (TLegendItemText{"", "B"}));
}

// The effective style is read after each Paint. One series lists its points (lsValues) until check
// boxes are on, which switches it to series. Two series list series either way.
TEST(Legend, EffectiveStyleFollowsActiveSeriesAndCheckBoxes) {
  TLegendChart One(1);
  One.Paint();
  EXPECT_EQ(One.Legend().InternalLegendStyle(), TLegendStyle::lsValues);
  One.Legend().SetCheckBoxes(true);
  One.Paint();
  EXPECT_EQ(One.Legend().InternalLegendStyle(), TLegendStyle::lsSeries);
  TLegendChart Two(2);
  Two.Paint();
  EXPECT_EQ(Two.Legend().InternalLegendStyle(), TLegendStyle::lsSeries);
}

// The legend's shadow is visible with size 3. Right legend: fw 1, sw 7, ih 13; top
// = 0 + Round(10% of 250) = 25 = y0; rows (230 - 1 + 10 - 25) div 13 = 16, at most
// 3. Column 0 = 3 * 7 + 2 = 23, tw = 23 + 7 - 1 = 29. Height 13 * 3 + 2 + 2 *
// Round(1.3) + 1 = 44. Width 29 + 2 + 8 = 39, symbol Round(39 * 0.2) = 8, + 8 + 2 +
// 1 = 50; right = 388 - 3 - 1 = 384. Items: symbol at 334 + 6 = 340, text at 340 +
// 8 + 2 + 4 = 354 (drawn 2 left of it), Y = 25 + 1 + 1 + 13 p. Chart right = 334 -
// 3 * 376 div 100 = 323.
// Left legend: left = 12 + 1 + 1 = 14, right 64; chart left 64 + 11 = 75.
// Bottom legend: tw 29, symbol Round(29 * 0.2) = 6, bottom 240 - 2 - 3 = 235; column
// 6 + 29 + 8 + 2 + 16 = 61, 368 div 61 = 6 -> 3 columns, 1 row; height 13 + 2 + 2
// + 1 = 18; width 3 * (29 + 2 + 6 + 8) + 6 = 141, half 70; left = 200 - 70 +
// Round(10% of (400 - 140)) = 156. Items every 45 pixels, symbol at 162, text at
// 174; chart bottom 217 - 4 * 230 div 100 = 208. Top legend: top = 10 + 2 = 12.
TEST(Legend, LayoutOnEachSide) {
  // One side's expected legend bounds, shrunken chart rectangle, first two text origins and first
  // symbol rectangle.
  struct TCase {
    TLegendAlignment Side;
    TRect Bounds;
    TRect ChartRect;
    TPoint FirstText, SecondText;
    TRect FirstSymbol;
  };
  // On the vertical sides the second text sits one row height (13) below the first. On the
  // horizontal sides it sits one column step (45) to the right at the same Y.
  const TCase Cases[] = {
      {TLegendAlignment::laRight,
       MakeRect(334, 25, 384, 69),
       MakeRect(12, 10, 323, 240),
       {352, 27},
       {352, 40},
       MakeRect(340, 29, 348, 38)},
      {TLegendAlignment::laLeft,
       MakeRect(14, 25, 64, 69),
       MakeRect(75, 10, 388, 240),
       {32, 27},
       {32, 40},
       MakeRect(20, 29, 28, 38)},
      {TLegendAlignment::laBottom,
       MakeRect(156, 217, 296, 235),
       MakeRect(12, 10, 388, 208),
       {172, 219},
       {217, 219},
       MakeRect(162, 221, 168, 230)},
      {TLegendAlignment::laTop,
       MakeRect(156, 12, 296, 30),
       MakeRect(12, 39, 388, 240),
       {172, 14},
       {217, 14},
       MakeRect(162, 16, 168, 25)},
  };
  // A fresh chart for each side, so no alignment or layout carries over from the case before.
  for (const TCase& C : Cases) {
    TLegendChart T;
    T.Legend().SetAlignment(C.Side);
    T.Paint();
    // The side's name only labels failure messages.
    const auto Name = LegendAlignmentInfo.NameOf(int(C.Side)).toStdString();
    EXPECT_EQ(T.Legend().RectLegend(), C.Bounds) << Name;
    EXPECT_EQ(T.Chart.ChartRect, C.ChartRect) << Name;
    EXPECT_EQ(T.ItemTexts(), (QStringList{"A", "BB", "CCC"})) << Name;
    const auto Texts = T.Calls("TextOut", "Items");
    ASSERT_EQ(Texts.size(), 3u) << Name;
    EXPECT_EQ(Texts[0].Points.front(), C.FirstText) << Name;
    EXPECT_EQ(Texts[1].Points.front(), C.SecondText) << Name;
    EXPECT_EQ(T.Legend().Items()[0].SymbolRect, C.FirstSymbol) << Name;
    // Index 2 is the last of the three series shown. Nothing is cut off at this size.
    EXPECT_EQ(T.Legend().LastValue(), 2) << Name;
  }
}

// With ResizeChart off, the legend is still laid out but the chart rectangle keeps its starting
// size.
TEST(Legend, NoResizeAndPlainGapOnAFullWidthChart) {
  TLegendChart T;
  T.Legend().SetResizeChart(false);
  T.Paint();
  EXPECT_EQ(T.Chart.ChartRect, MakeRect(12, 10, 388, 240));
  // Without side margins the chart rectangle is 400 wide: a gap of 3 * 400 div 100.
  TLegendChart W;
  W.Chart.SetMarginLeft(0);
  W.Chart.SetMarginRight(0);
  W.Paint();
  // The right margin is zero, so the chart rectangle spans 400 and the gap is 3 * 400 div 100 =
  // 12.
  EXPECT_EQ(W.Legend().RectLegend().Left - W.Chart.ChartRect.Right, 12);
  // A horizontal margin given in pixels replaces the percentage gap, so the distance becomes
  // exactly 5.
  W.Legend().SetHorizMargin(5);
  W.Paint();
  EXPECT_EQ(W.Legend().RectLegend().Left - W.Chart.ChartRect.Right, 5);
}

// Check boxes: ih = 17, height 17 * 3 + 2 + 2 * Round(1.7) + 1 = 58, 15 pixels
// wider (left 384 - 50 - 15 = 319), boxes at x 323 and y = Y + (17 - 11) div 2 - 1
// with Y = 25 + 1 + 2 + 17 p; texts one pixel lower.
TEST(Legend, CheckBoxesWidenTheLegendAndRaiseTheItemHeight) {
  TLegendChart T;
  T.Legend().SetCheckBoxes(true);
  // Series 1 is made inactive to show that, with check boxes, it is still listed and boxed.
  T.Series[1]->SetActive(false);
  T.Paint();
  EXPECT_EQ(T.Legend().RectLegend(), MakeRect(319, 25, 384, 83));
  const auto Texts = T.Calls("TextOut", "Items");
  ASSERT_EQ(Texts.size(), 3u) << "inactive series stay listed with check boxes";
  // Row 1 has Y = 25 + 1 + 2 + 17 = 45, and the text is one pixel lower at 46. Its X stays 352, as
  // without boxes.
  EXPECT_EQ(Texts[1].Points.front(), TPoint(352, 46));
  const auto Boxes = T.Calls("Rectangle", "Items");
  std::vector<TPoint> BoxCorners;
  // Only the two-point rectangles 13 pixels wide are taken as boxes, which leaves out the legend
  // frame and the 8-wide symbols.
  for (const TCanvasCall& C : Boxes)
    if (C.Points.size() == 2 && C.Points[1].X - C.Points[0].X == 13)
      BoxCorners.push_back(C.Points[0]);
  // Y for row 0 is 28 + (17 - 11) div 2 - 1 = 30, and each later row adds the item height of 17.
  EXPECT_EQ(BoxCorners, (std::vector<TPoint>{{323, 30}, {323, 47}, {323, 64}}));
}

TEST(Legend, TitleSitsAboveTheItems) {
  TLegendChart T;
  T.Legend().Title().SetCaption("Sales region");
  T.Paint();
  // Title height 13 + 2 * 1 (its frame); items start at 25 + 15 + 2 = 42; the
  // transparent title is 12 * 7 + 7 = 91 wide, wider than the items' 50.
  const TRect R = T.Legend().RectLegend();
  // Item height 44 plus the title's 15, plus 4 more in height.
  EXPECT_EQ(R.Bottom - R.Top, 44 + 15 + 4);
  // The width is the title's 91 because it is wider than the 50 the items need.
  EXPECT_EQ(R.Right - R.Left, 91);
  const auto Texts = T.Calls("TextOut", "Legend");
  ASSERT_GE(Texts.size(), 4u);
  EXPECT_EQ(Texts[0].Text, "Sales region");
  // The title text starts 2 + 3 in from the legend's left and at 25 + 2 + 1 from the top.
  EXPECT_EQ(Texts[0].Points.front(), TPoint(R.Left + 2 + 3, 25 + 2 + 1));
  EXPECT_EQ(Texts[0].FontStyle, fsBold);
  // The first item text is drawn 2 below the item top of 42.
  EXPECT_EQ(Texts[1].Points.front().Y, 42 + 2);
}

TEST(Legend, TopPosAndCustomPositionsInPixelsAndPercent) {
  TLegendChart T;
  // TopPos is a percentage of the chart height: 0 + Round(50% of 250) = 125.
  T.Legend().SetTopPos(50);
  T.Paint();
  EXPECT_EQ(T.Legend().RectLegend().Top, 125);
  TLegendChart P;
  // With a custom position the size stays 50 x 44, so pixel Left 20 and Top 30 give right 70 and
  // bottom 74.
  P.Legend().SetCustomPosition(true);
  P.Legend().SetLeft(20);
  P.Legend().SetTop(30);
  P.Paint();
  EXPECT_EQ(P.Legend().RectLegend(), MakeRect(20, 30, 70, 74));
  EXPECT_EQ(P.Chart.ChartRect, MakeRect(12, 10, 388, 240)) << "placed freely, it takes no room";
  // Percent units place the corner at 50% of 400 = 200 and 20% of 250 = 50. The size is unchanged.
  P.Legend().SetPositionUnits(TKelUnits::muPercent);
  P.Legend().SetLeftPercent(50);
  P.Legend().SetTopPercent(20);
  P.Paint();
  EXPECT_EQ(P.Legend().RectLegend(), MakeRect(200, 50, 250, 94));
}

TEST(Legend, VerticalRowsStopAtTheChartBottomAndAtMaxNumRows) {
  // 30 points, one series: values; rows (230 - 1 + 10 - 25) div 13 = 16.
  TLegendChart T(1, 30);
  T.Paint();
  // Sixteen rows fit, so values 0..15 are shown even though there are 30 points.
  EXPECT_EQ(T.Legend().NumRows, 16);
  EXPECT_EQ(T.Legend().LastValue(), 15);
  // MaxNumRows caps the rows below the 16 that fit, so the last shown index is 3.
  T.Legend().SetMaxNumRows(4);
  T.Paint();
  EXPECT_EQ(T.Legend().LastValue(), 3);
  // FirstValue shifts the four-row window to indices 3..6.
  T.Legend().SetFirstValue(3);
  T.Paint();
  EXPECT_EQ(T.Legend().LastValue(), 6);
  EXPECT_EQ(T.ItemTexts().first(), "6") << "the fourth point, value 2 * 3";
}

TEST(Legend, HorizontalNeverShowsMoreThanTenRows) {
  // 60 points of texts "0".."118": column 3 * 7 + 2 = 23, tw 29 -> 61 per column,
  // 6 columns, 10 rows: 60 items.
  TLegendChart T(1, 80);
  T.Legend().SetAlignment(TLegendAlignment::laBottom);
  T.Paint();
  // Six 61-pixel columns fit in the width, and rows stop at ten, so 60 items show and the last
  // index is 59.
  EXPECT_EQ(T.Legend().NumCols, 6);
  EXPECT_EQ(T.Legend().NumRows, 10);
  EXPECT_EQ(T.Legend().LastValue(), 59);
}

TEST(Legend, PagingListsThePageWithoutTouchingFirstValue) {
  TLegendChart T(1, 30);
  T.Series[0]->UsesAxes = true; // pages count the points on the axes
  T.Chart.SetMaxPointsPerPage(10);
  // With 10 points per page, page 2 covers point indices 10..19.
  T.Chart.SetPage(2);
  T.Paint();
  // Paging moves only the first shown value. The stored FirstValue stays 0.
  EXPECT_EQ(T.Legend().FirstValue(), 0);
  EXPECT_EQ(T.Legend().FirstShownValue(), 10);
  EXPECT_EQ(T.Legend().LastValue(), 19);
  const QStringList Texts = T.ItemTexts();
  ASSERT_EQ(Texts.size(), 10);
  // The point values are twice their index, so indices 10..19 show "20" to "38".
  EXPECT_EQ(Texts.first(), "20");
  EXPECT_EQ(Texts.last(), "38");
  // Clicking the top row gives the page's first point.
  EXPECT_EQ(T.Legend().Clicked(360, 30), 10);
}

TEST(Legend, RightAlignedValuesAndASecondColumn) {
  TLegendChart T(1, 3);
  // The label makes each text two columns, and only point 0 gets the second column.
  T.Series[0]->SetXLabel(0, "North"); // "0" + sep + "North" with ltsLeftValue
  T.Paint();
  // Column 0 "0","2","4": 1 * 7 + 2 = 9; column 1 "North": 35 + 2 = 37.
  EXPECT_EQ(T.Legend().ColumnWidths, (std::array<int, 2>{9, 37}));
  const auto Texts = T.Calls("TextOut", "Items");
  ASSERT_EQ(Texts.size(), 4u);
  EXPECT_EQ(Texts[0].Text, "0");
  // The value column is right-aligned.
  EXPECT_EQ(Texts[0].TextAlign & TA_RIGHT, TA_RIGHT);
  EXPECT_EQ(Texts[1].Text, "North");
  EXPECT_EQ(Texts[1].Points.front().X - Texts[0].Points.front().X, 7) << "9 + 7 - 9";
}

// Maps a point to the item index under it, or -1 outside every item. With Inverted the order is
// reversed.
TEST(Legend, ClickedOnEveryRowAndColumn) {
  struct TCase {
    TLegendAlignment Side;
    bool Inverted;
    TPoint At;
    int Expected;
  };
  // Vertical rows span 26..39, 39..52, 52..65 at x 337..387; the horizontal
  // columns are 46 wide from 157 (157..203, 203..249, 249..295), row 221..234.
  const TCase Cases[] = {
      {TLegendAlignment::laRight, false, {360, 30}, 0},
      {TLegendAlignment::laRight, false, {360, 45}, 1},
      {TLegendAlignment::laRight, false, {360, 60}, 2},
      {TLegendAlignment::laRight, false, {360, 67}, -1},
      {TLegendAlignment::laRight, false, {300, 30}, -1},
      {TLegendAlignment::laRight, true, {360, 30}, 2},
      {TLegendAlignment::laRight, true, {360, 60}, 0},
      {TLegendAlignment::laBottom, false, {180, 225}, 0},
      {TLegendAlignment::laBottom, false, {220, 225}, 1},
      {TLegendAlignment::laBottom, false, {203, 225}, 1},
      {TLegendAlignment::laBottom, false, {260, 225}, 2},
      {TLegendAlignment::laBottom, false, {296, 225}, -1},
      {TLegendAlignment::laBottom, true, {180, 225}, 2},
      {TLegendAlignment::laBottom, true, {260, 225}, 0},
  };
  // Each case builds a new chart, so the clicked result before painting is checked on a legend
  // that has never been laid out.
  for (const TCase& C : Cases) {
    TLegendChart T;
    T.Legend().SetAlignment(C.Side);
    T.Legend().SetInverted(C.Inverted);
    // No layout has been made yet, so nothing can be hit.
    EXPECT_EQ(T.Legend().Clicked(C.At), -1) << "before any paint";
    T.Paint();
    // The laBottom case at x 203 returns 1, so a shared column edge belongs to the right-hand
    // column. At x 296 and at y 67 the point lies past the last item, which gives -1.
    EXPECT_EQ(T.Legend().Clicked(C.At), C.Expected)
        << int(C.Side) << " inverted " << C.Inverted << " at " << C.At.X << "," << C.At.Y;
    // For inverted hits, the text of the returned index must be drawn within a row height and a
    // column width of the click.
    if (C.Inverted && C.Expected >= 0) {
      // The item drawn at the clicked place is the one returned.
      const auto Texts = T.Calls("TextOut", "Items");
      // The text the legend draws for that series index, used to find its TextOut call.
      const QString Drawn = T.Chart.SeriesTitleLegend(C.Expected, true);
      const auto Hit = std::find_if(Texts.begin(), Texts.end(),
                                    [&](const TCanvasCall& Call) { return Call.Text == Drawn; });
      ASSERT_NE(Hit, Texts.end());
      EXPECT_NEAR(Hit->Points.front().Y, C.At.Y, 13);
      EXPECT_NEAR(Hit->Points.front().X, C.At.X, 46);
    }
  }
}

TEST(Legend, ToggleCheckBoxPerStyle) {
  TLegendChart T;
  // Without check boxes, toggling does nothing and reports false.
  EXPECT_FALSE(T.Legend().ToggleCheckBox(0)) << "without check boxes";
  T.Legend().SetCheckBoxes(true);
  // Indices outside the series list, negative or past the end, are refused.
  EXPECT_FALSE(T.Legend().ToggleCheckBox(-1));
  EXPECT_FALSE(T.Legend().ToggleCheckBox(7)) << "no series there";
  // In check style each toggle flips that series alone, and a second toggle restores it.
  EXPECT_TRUE(T.Legend().ToggleCheckBox(1));
  EXPECT_FALSE(T.Series[1]->Active());
  EXPECT_TRUE(T.Legend().ToggleCheckBox(1));
  EXPECT_TRUE(T.Series[1]->Active());
  // Switching to radio style changes the series at once: only the first stays active.
  T.Legend().SetCheckBoxesStyle(TCheckBoxesStyle::cbsRadio);
  EXPECT_TRUE(T.Series[0]->Active());
  EXPECT_FALSE(T.Series[1]->Active()) << "radio style keeps only the first on";
  EXPECT_FALSE(T.Series[2]->Active());
  // A radio toggle turns the chosen series on and the one that was on off.
  EXPECT_TRUE(T.Legend().ToggleCheckBox(2));
  EXPECT_FALSE(T.Series[0]->Active());
  EXPECT_TRUE(T.Series[2]->Active());

  TSeriesGroup* G0 = T.Chart.SeriesGroups().AddGroup("G0");
  TSeriesGroup* G1 = T.Chart.SeriesGroups().AddGroup("G1");
  G0->Series().Add(T.Series[0].get());
  G1->Series().Add(T.Series[1].get());
  // In group style the index counts groups, so index 1 is G1 and index 2 does not exist.
  T.Legend().SetLegendStyle(TLegendStyle::lsSeriesGroups);
  // Still in radio style, so activating G1 deactivates G0.
  EXPECT_TRUE(T.Legend().ToggleCheckBox(1));
  EXPECT_EQ(G1->Active(), TSeriesGroupActive::gaYes);
  EXPECT_EQ(G0->Active(), TSeriesGroupActive::gaNo);
  EXPECT_FALSE(T.Legend().ToggleCheckBox(2)) << "no group there";
  T.Legend().SetCheckBoxesStyle(TCheckBoxesStyle::cbsCheck);
  // In check style, a toggle flips only G1, here back to gaNo.
  EXPECT_TRUE(T.Legend().ToggleCheckBox(1));
  EXPECT_EQ(G1->Active(), TSeriesGroupActive::gaNo);
}

TEST(Legend, SeriesReferenceClearsWhenTheSeriesGoes) {
  TLegendChart T;
  auto Extra = std::make_unique<TFakeSeries>(nullptr, 2);
  T.Chart.AddSeries(Extra.get());
  T.Legend().SetSeries(Extra.get());
  // ValuesSeries returns the series chosen with SetSeries.
  EXPECT_EQ(T.Legend().ValuesSeries(), Extra.get());
  // Destroying the series clears the legend's reference. The Paint after it runs with that
  // reference gone.
  Extra.reset();
  EXPECT_EQ(T.Legend().Series(), nullptr);
  T.Paint();
}

TEST(Legend, AssignCopiesAllButGapAndSeries) {
  TChart A, B;
  TFakeSeries S(nullptr, 2);
  A.AddSeries(&S);
  A.Legend().SetAlignment(TLegendAlignment::laTop);
  A.Legend().SetTextSymbolGap(9);
  A.Legend().SetSeries(&S);
  A.Legend().SetVertSpacing(3);
  A.Legend().Symbol().SetSquared(true);
  B.Legend().Title().SetCaption("old");
  // The source's alignment, spacing and symbol settings are copied. Its gap of 9 and its series
  // are not, so B keeps gap 2 and no series.
  B.Legend().Assign(A.Legend());
  EXPECT_EQ(B.Legend().Alignment(), TLegendAlignment::laTop);
  EXPECT_EQ(B.Legend().VertSpacing(), 3);
  EXPECT_TRUE(B.Legend().Symbol().Squared());
  EXPECT_EQ(B.Legend().TextSymbolGap(), 2);
  EXPECT_EQ(B.Legend().Series(), nullptr);
  // The source never created a title, so B's title, made by the SetCaption call above, is freed
  // rather than kept.
  EXPECT_EQ(B.Legend().ExistingTitle(), nullptr) << "a source without title frees this one's";
  EXPECT_FALSE(B.Legend().CustomPosition());
}

TEST(Legend, CustomItemsGiveTextsAndPositions) {
  TLegendChart T;
  // Writing any item's text marks the item list as custom.
  T.Legend().Items()[1].SetText("Custom");
  ASSERT_TRUE(T.Legend().Items().Custom());
  T.Legend().Items()[2];      // an empty slot
  T.Legend().Items().Item(2); // created, no text written
  T.Paint();
  // Items.Count = 3; item 0 is an empty slot and shows the gathered text.
  EXPECT_EQ(T.ItemTexts(), (QStringList{"A", "Custom"}));
  // A custom item with Left and Top is drawn at that point instead of its laid-out place.
  T.Legend().Items()[0].SetLeft(100);
  T.Legend().Items()[0].SetTop(100);
  T.Legend().Items()[0].SetText("Here");
  T.Paint();
  const auto Texts = T.Calls("TextOut", "Items");
  ASSERT_FALSE(Texts.empty());
  // Item 0 is drawn first with its custom text.
  EXPECT_EQ(Texts[0].Text, "Here");
  EXPECT_EQ(Texts[0].Points.front(), TPoint(100, 100));
}

TEST(Legend, DividingLinesBetweenItems) {
  TLegendChart T;
  T.Legend().DividingLines().SetVisible(true);
  T.Paint();
  // ih = 13 + 1; lines at Y of items 1 and 2 (25 + 1 + Round(1.4) + 14 p) from
  // left + 1 to right - 1.
  const TRect R = T.Legend().RectLegend();
  int Lines = 0;
  // Only horizontal LineTo calls count as dividing lines.
  for (const TCanvasCall& C : T.Calls("LineTo", "Items"))
    if (C.Points.back().Y == C.Points.front().Y) ++Lines;
  // Each line starts at left + 1 and at the Y of item 1 or 2: 27 + 14 and 27 + 28.
  for (const TCanvasCall& C : T.Canvas->CallsOf("MoveTo"))
    if (C.Elements.contains("Items") && C.Points.front().X == R.Left + 1) {
      const int Y = C.Points.front().Y;
      EXPECT_TRUE(Y == 27 + 14 || Y == 27 + 28) << Y;
    }
  // Two lines separate three items. None goes above the first item or below the last.
  EXPECT_EQ(Lines, 2);
}

TEST(Legend, GroupsItemsAndOneGroupPerItem) {
  TLegendChart T;
  T.Paint();
  // The legend, its items and each item index are recorded with a leading "+" as groups are
  // opened.
  EXPECT_TRUE(T.Trace.Events.contains("+Legend"));
  EXPECT_TRUE(T.Trace.Events.contains("+Items"));
  for (const QString& Item : {"+0", "+1", "+2"})
    EXPECT_TRUE(T.Trace.Events.contains(Item)) << Item.toStdString();
}

// What a user sees: a check box with its tick and a radio button with its dot.
TEST(LegendPicture, CheckBoxesAndRadioButtons) {
  // Both styles end with Alpha checked and Beta not. Radio style makes only the first series
  // active, and check style has Beta switched off by hand.
  for (const bool Radio : {false, true}) {
    TChart Chart;
    Chart.SetView3D(false);
    TFakeSeries A(nullptr, 2), B(nullptr, 2);
    A.SetName("Alpha");
    B.SetName("Beta");
    A.UsesAxes = B.UsesAxes = false;
    Chart.AddSeries(&A);
    Chart.AddSeries(&B);
    Chart.Legend().SetCheckBoxes(true);
    Chart.Legend().Title().SetCaption("Series");
    if (Radio)
      Chart.Legend().SetCheckBoxesStyle(TCheckBoxesStyle::cbsRadio);
    else
      B.SetActive(false);
    // Renders the whole chart offscreen. The saved images are for looking at.
    THeadlessHost Host(Chart, 400, 250);
    const QImage Image = Host.Render();
    ASSERT_TRUE(Image.save(TestOutputPath(Radio ? "legend-radio.png" : "legend-check.png")));
    // The first item's box; its centre is checked (black), the second's is not.
    const TLegendItem& First = Chart.Legend().Items()[0];
    const TLegendItem& Second = Chart.Legend().Items()[1];
    // A point inside the first item's check box, worked back from the symbol rectangle. The boxes
    // share a column, so the same X serves both rows.
    const int X = First.SymbolRect.Left - 6 - 15 + 4 + 6;
    const int Y1 = First.SymbolRect.Top + 6, Y2 = Second.SymbolRect.Top + 6;
    // Black at the centre means a tick or a dot is drawn. White means the box is empty.
    EXPECT_EQ(PixelColor(Image, X, Y1), clBlack) << "checked centre, radio " << Radio;
    EXPECT_EQ(PixelColor(Image, X, Y2), clWhite) << "unchecked centre, radio " << Radio;
  }
}

// A series' symbol painted on a surface of someone else's (a list row): inside red,
// the outline 1 pixel in from the rectangle (pen width 1), white around it.
TEST(LegendPicture, SeriesSymbolOnAnotherSurfaceLeavesEverythingAsFound) {
  // Each case has a series in or out of a chart and a default or legend pen, and gives the outline
  // colour expected.
  struct TCase {
    const char* Name;
    bool InChart;
    bool DefaultPen;
    TColor Outline;
  };
  const TCase Cases[] = {{"series of the chart", true, true, clBlack},
                         {"series without chart", false, true, clBlack},
                         {"the legend's own symbol pen", true, false, clBlue}};
  for (const TCase& C : Cases) {
    TChart Chart;
    Chart.SetView3D(false);
    THeadlessHost Host(Chart, 200, 120);
    TFakeSeries S(nullptr, 3);
    S.SetSeriesColor(clRed);
    if (C.InChart) Chart.AddSeries(&S);
    TChartLegend& L = Chart.Legend();
    // With the default pen the outline is black. Otherwise the legend symbol's own pen, blue here,
    // is used.
    L.Symbol().SetDefaultPen(C.DefaultPen);
    L.Symbol().Pen().SetColor(clBlue);
    // A copy of the first render, compared after painting on the other surface.
    const QImage Shown = Host.Render().copy();
    const int Requests = Host.RepaintRequests();

    QImage Row(40, 20, QImage::Format_RGB32);
    Row.fill(Qt::white);
    TDeviceContext Surface;
    Surface.SetImage(&Row);
    // The surface gets a distinctive pen and brush so the checks after drawing can show none of
    // them changed.
    Surface.Pen().SetColor(clGreen);
    Surface.Brush().SetColor(clYellow);
    Surface.Brush().SetStyle(TBrushStyle::bsDiagCross);
    // Chart state captured before drawing, checked afterwards to be unchanged.
    const TCanvas3D* Own = &Chart.Canvas();
    const TColor LegendColor = Chart.LegendColor;
    L.PaintSeriesLegend(S, Surface, MakeRect(4, 4, 36, 16));
    // Flushes pending drawing into the image before its pixels are read.
    Surface.Flush();
    ASSERT_TRUE(Row.save(TestOutputPath(QStringLiteral("legend-symbol-%1.png").arg(&C - Cases))));

    // The centre of the 32 x 12 rectangle is filled with the series colour. Pixels 1 in from the
    // left and top edges carry the outline.
    EXPECT_EQ(PixelColor(Row, 20, 10), clRed) << C.Name << ": filled in the series colour";
    EXPECT_EQ(PixelColor(Row, 5, 10), C.Outline) << C.Name << ": left edge";
    EXPECT_EQ(PixelColor(Row, 20, 5), C.Outline) << C.Name << ": top edge";
    EXPECT_EQ(PixelColor(Row, 2, 10), clWhite) << C.Name << ": outside";
    EXPECT_EQ(PixelColor(Row, 38, 18), clWhite) << C.Name << ": outside";

    // Painting elsewhere leaves the chart's canvas, legend colour, legend pen and the series'
    // parent as they were.
    EXPECT_EQ(&Chart.Canvas(), Own) << C.Name;
    EXPECT_EQ(Chart.LegendColor, LegendColor) << C.Name;
    EXPECT_EQ(Chart.LegendPen, nullptr) << C.Name;
    EXPECT_EQ(S.ParentChart(), C.InChart ? &Chart : nullptr) << C.Name;
    EXPECT_EQ(Surface.Pen().Color(), clGreen) << C.Name;
    EXPECT_EQ(Surface.Brush().Color(), clYellow) << C.Name;
    EXPECT_EQ(Surface.Brush().Style(), TBrushStyle::bsDiagCross) << C.Name;
    // Neither a repaint is requested nor the chart's rendered picture changed.
    EXPECT_EQ(Host.RepaintRequests(), Requests) << C.Name << ": no repaint asked";
    EXPECT_EQ(Host.Render(), Shown) << C.Name << ": the chart's picture is untouched";
  }
}

// Pictures of the legend in its places and dresses, to look at; each checks that
// the frame is drawn where the layout put the legend.
TEST(LegendPicture, PlacesAndDresses) {
  struct TCase {
    const char* Name;
    int Series, Points;
    // Applies each case's settings to the chart and legend before rendering.
    std::function<void(TChart&, TChartLegend&)> Dress;
  };
  const auto Titled = [](TChartLegend& L, const char* Text) { L.Title().SetCaption(Text); };
  const TCase Cases[] = {
      {"left", 3, 4, [&](TChart&, TChartLegend& L) { L.SetAlignment(TLegendAlignment::laLeft); }},
      {"right-title", 3, 4, [&](TChart&, TChartLegend& L) { Titled(L, "Series"); }},
      {"top-checkboxes", 4, 4,
       [&](TChart&, TChartLegend& L) {
         L.SetAlignment(TLegendAlignment::laTop);
         L.SetCheckBoxes(true);
       }},
      {"bottom-values-columns", 1, 24,
       [&](TChart&, TChartLegend& L) { L.SetAlignment(TLegendAlignment::laBottom); }},
      {"custom-pixels", 3, 4,
       [&](TChart&, TChartLegend& L) {
         L.SetCustomPosition(true);
         L.SetLeft(60);
         L.SetTop(120);
       }},
      {"custom-percent", 3, 4,
       [&](TChart&, TChartLegend& L) {
         L.SetCustomPosition(true);
         L.SetPositionUnits(TKelUnits::muPercent);
         L.SetLeftPercent(40);
         L.SetTopPercent(30);
       }},
      {"radio-inverted-dividing", 3, 4,
       [&](TChart&, TChartLegend& L) {
         L.SetCheckBoxes(true);
         L.SetCheckBoxesStyle(TCheckBoxesStyle::cbsRadio);
         L.SetInverted(true);
         L.DividingLines().SetVisible(true);
       }},
      {"two-columns-title", 1, 5,
       [&](TChart& C, TChartLegend& L) {
         Titled(L, "Sales");
         // A legend text handler that rewrites each item's text to start with a label for its
         // index.
         C.OnGetLegendText = [](TCustomAxisPanel&, TLegendStyle, int Index, QString& Text) {
           Text = QStringLiteral("Item %1").arg(Index) + QChar(6) + Text;
         };
       }},
      {"paging-page-2", 1, 30,
       [&](TChart& C, TChartLegend&) {
         C.SetMaxPointsPerPage(10);
         C.SetPage(2);
       }},
      {"first-value-5", 1, 30, [&](TChart&, TChartLegend& L) { L.SetFirstValue(5); }},
  };
  for (const TCase& C : Cases) {
    TChart Chart;
    Chart.SetView3D(false);
    std::vector<std::unique_ptr<TFakeSeries>> Series;
    for (int i = 0; i < C.Series; ++i) {
      Series.push_back(std::make_unique<TFakeSeries>(nullptr, C.Points));
      Series.back()->SetTitle(QStringLiteral("Series %1").arg(i + 1));
      Chart.AddSeries(Series.back().get());
    }
    // The dress is applied before the host renders, so layout uses it.
    C.Dress(Chart, Chart.Legend());
    THeadlessHost Host(Chart, 400, 250);
    const QImage Image = Host.Render();
    ASSERT_TRUE(Image.save(TestOutputPath(QStringLiteral("legend-%1.png").arg(C.Name))));
    const TRect R = Chart.Legend().RectLegend();
    ASSERT_LT(R.Left, R.Right) << C.Name;
    // The middle of the left edge and the middle of the top edge of the laid-out bounds must be
    // black frame pixels.
    EXPECT_EQ(PixelColor(Image, R.Left, (R.Top + R.Bottom) / 2), clBlack) << C.Name << ": frame";
    EXPECT_EQ(PixelColor(Image, (R.Left + R.Right) / 2, R.Top), clBlack) << C.Name << ": frame";
  }
}
