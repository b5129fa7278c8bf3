// Titles: layout with fixed text metrics (13 pixels high, 7 per character), the
// room they take from the chart rectangle, alignment, custom position and markup.
#include "ChartTestDoubles.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// A 2D chart without bevel or axes: the chart rectangle starts as (12, 10, 388, 240).
struct TTitleChart {
  TTrace Trace;
  TChart Chart;
  TFixedMetricsCanvas* Canvas;
  TTitleChart() {
    auto Owned = std::make_unique<TFixedMetricsCanvas>(Trace, 7, 13);
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.SetAxisVisible(false); // the axes' room is not the titles' business
    for (TChartTitle* T :
         {&Chart.Title(), &Chart.SubTitle(), static_cast<TChartTitle*>(&Chart.Foot()),
          static_cast<TChartTitle*>(&Chart.SubFoot())})
      T->Pen().SetVisible(false);
  }
  void Paint() { Chart.Draw(nullptr, MakeRect(0, 0, 400, 250)); }
  // TextOut calls are picked by element tag, so the lines of each title can be checked separately.
  std::vector<TCanvasCall> TextsIn(const QString& Element) const {
    std::vector<TCanvasCall> Result;
    for (const TCanvasCall& C : Canvas->CallsOf("TextOut"))
      if (C.Elements.contains(Element)) Result.push_back(C);
    return Result;
  }
};

} // namespace

TEST(ChartTitle, TwoLineTitleAndFootTakeTheirRoom) {
  TTitleChart T;
  T.Chart.Title().SetText({"Sales", "2026"});
  T.Chart.Foot().SetText({"a", "b"});
  T.Paint();
  EXPECT_EQ(T.Chart.Title().ShapeBounds.Top, 10);
  // Two lines of 13 pixels from the top at 10 end at 36.
  EXPECT_EQ(T.Chart.Title().ShapeBounds.Bottom, 36);
  EXPECT_EQ(T.Chart.Foot().ShapeBounds.Bottom, 240);
  EXPECT_EQ(T.Chart.Foot().ShapeBounds.Top, 214);
  // The chart top is 36 + 5 = 41. The bottom is 240 minus the foot's 26 and a gap of 5, which
  // gives 209.
  EXPECT_EQ(T.Chart.ChartRect, MakeRect(12, 41, 388, 240 - 26 - 5));
  const auto Lines = T.TextsIn("Title");
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].Points.front().Y, 10);
  EXPECT_EQ(Lines[1].Points.front().Y, 23);
  const auto Feet = T.TextsIn("Foot");
  ASSERT_EQ(Feet.size(), 2u);
  EXPECT_EQ(Feet[0].Points.front().Y, 240 - 13 - 13);
  EXPECT_EQ(Feet[1].Points.front().Y, 240 - 13);
  // None of these colours or styles are set here, so the foot draws red italic and the title blue
  // by default.
  EXPECT_EQ(Feet[0].FontColor, clRed);
  EXPECT_EQ(Feet[0].FontStyle, fsItalic);
  EXPECT_EQ(Lines[0].FontColor, clBlue);
  EXPECT_TRUE(T.Canvas->CallsOf("Rectangle").size() == 1)
      << "transparent titles draw only text (the one "
         "rectangle is the back wall)";
}

// Frames of 2 pixels: each title is framed, the sub-title sits below the title and
// the sub-foot above the foot. Worked out by hand from the layout rules.
TEST(ChartTitle, StackedTitlesGiveAnExactChartRectangle) {
  TTitleChart T;
  for (TChartTitle* Title :
       {&T.Chart.Title(), &T.Chart.SubTitle(), static_cast<TChartTitle*>(&T.Chart.Foot()),
        static_cast<TChartTitle*>(&T.Chart.SubFoot())}) {
    // A 2-pixel pen frames each title and widens it by 2 on each side, as in the worked sums
    // below.
    Title->Pen().SetVisible(true);
    Title->Pen().SetWidth(2);
  }
  T.Chart.Title().SetText({"One", "Two"});
  T.Chart.SubTitle().SetCaption("Three");
  T.Chart.Foot().SetCaption("Four");
  T.Chart.SubFoot().SetCaption("Five");
  T.Paint();
  // Title: 12..38 inside, framed 10..40, chart top 40 + 5 + 2 = 47; frame width
  // 7 + 2 + 21 = 30 about the centre 200 of the framed 10..390.
  EXPECT_EQ(T.Chart.Title().ShapeBounds, MakeRect(200 - 15, 10, 200 + 15, 40));
  // Sub-title: 49..62 inside, framed 47..64, chart top 64 + 7 = 71.
  EXPECT_EQ(T.Chart.SubTitle().ShapeBounds.Top, 47);
  EXPECT_EQ(T.Chart.SubTitle().ShapeBounds.Bottom, 64);
  // Foot: 227..240, framed 225..242, chart bottom 242 - 7 - 13 = 222.
  EXPECT_EQ(T.Chart.Foot().ShapeBounds.Bottom, 242);
  // Sub-foot: 209..222, framed 207..224, chart bottom 224 - 7 - 13 = 204.
  EXPECT_EQ(T.Chart.SubFoot().ShapeBounds.Top, 207);
  EXPECT_EQ(T.Chart.ChartRect, MakeRect(12, 71, 388, 204));
}

TEST(ChartTitle, AlignmentPlacesFrameAndText) {
  struct TCase {
    TAlignment Alignment;
    int Left, Right, TextX;
  };
  // "Sales report": 84 pixels; frame width a = 7 + 0 + 84 = 91 on the chart width 12..388.
  const TCase Cases[] = {{TAlignment::taLeftJustify, 12, 103, 15},
                         {TAlignment::taRightJustify, 297, 388, 388 - 84 - 3},
                         {TAlignment::taCenter, 200 - 45, 200 + 45, 200 - 42}};
  // Left alignment puts the frame at 12..103, right alignment at 297..388, and centred 91 pixels
  // about 200 at 155..245. The text sits 3 pixels in from the aligned edge: 15, 301 + 84 = 385,
  // and 158.
  for (const TCase& Case : Cases) {
    TTitleChart T;
    T.Chart.Title().SetCaption("Sales report");
    T.Chart.Title().SetAlignment(Case.Alignment);
    T.Paint();
    EXPECT_EQ(T.Chart.Title().ShapeBounds.Left, Case.Left) << int(Case.Alignment);
    EXPECT_EQ(T.Chart.Title().ShapeBounds.Right, Case.Right) << int(Case.Alignment);
    ASSERT_EQ(T.TextsIn("Title").size(), 1u);
    EXPECT_EQ(T.TextsIn("Title")[0].Points.front().X, Case.TextX) << int(Case.Alignment);
  }
}

TEST(ChartTitle, OpaqueTitleWithShadowTakesTheShadowToo) {
  TTitleChart T;
  T.Chart.Title().SetCaption("x");
  T.Chart.Title().SetTransparent(false);
  T.Chart.Title().Shadow().SetVertSize(4);
  T.Paint();
  // An opaque title also takes its 4-pixel vertical shadow from the chart: 10 + 13 + 5 + 4 = 32.
  EXPECT_EQ(T.Chart.ChartRect.Top, 10 + 13 + 5 + 4);
  EXPECT_FALSE(T.Canvas->CallsOf("Rectangle").empty());
}

TEST(ChartTitle, CustomPositionTakesNoRoomAndKeepsItsPlace) {
  TTitleChart T;
  T.Chart.Title().SetText({"a", "b"});
  T.Chart.Title().SetLeft(50);
  T.Chart.Title().SetTop(60);
  T.Chart.Title().SetAlignment(TAlignment::taLeftJustify);
  T.Paint();
  // A title with a custom position takes no room, so the chart top stays at 10.
  EXPECT_EQ(T.Chart.ChartRect.Top, 10);
  EXPECT_EQ(T.Chart.Title().ShapeBounds, MakeRect(50, 60, 50 + 7 + 7, 60 + 26));
}

TEST(ChartTitle, EmptyOrHiddenTitlesDrawNothingAndAreNotClickable) {
  TTitleChart T;
  T.Chart.Title().ShapeBounds = MakeRect(0, 0, 50, 50);
  // An empty title is not clickable even when its bounds cover the point.
  EXPECT_FALSE(T.Chart.Title().Clicked(10, 10));
  T.Chart.SubTitle().SetCaption("hidden");
  T.Chart.SubTitle().SetVisible(false);
  T.Paint();
  EXPECT_TRUE(T.Canvas->CallsOf("TextOut").empty());
  // A hidden title draws no text and takes no room.
  EXPECT_EQ(T.Chart.ChartRect.Top, 10);
  T.Chart.Title().SetCaption("shown");
  T.Paint();
  const TRect R = T.Chart.Title().ShapeBounds;
  // Clicked counts the right and bottom edges as inside, but not one pixel past them.
  EXPECT_TRUE(T.Chart.Title().Clicked(R.Right, R.Bottom)) << "edges included";
  EXPECT_FALSE(T.Chart.Title().Clicked(R.Right + 1, R.Bottom));
  T.Chart.Title().SetCaption("");
  EXPECT_TRUE(T.Chart.Title().Text().isEmpty());
}

TEST(ChartTitle, MarkupIsDrawnAsTextOnly) {
  TTitleChart T;
  T.Chart.Title().SetTextFormat(TTextFormat::ttfHtml);
  T.Chart.Title().SetText({"<b>Bold</b> &amp; <img src=\"file:///etc/passwd\">",
                           "<a href=\"http://example.invalid/\">x</a>"});
  T.Paint();
  QStringList Texts;
  for (const TCanvasCall& C : T.TextsIn("Title"))
    Texts << C.Text;
  // Tags are dropped, the entity becomes "&", the image adds no text, and the link keeps only its
  // visible text.
  EXPECT_EQ(Texts, QStringList({"Bold & ", "x"}));
}
