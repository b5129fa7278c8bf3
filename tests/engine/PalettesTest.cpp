// The named palettes, a chart's palette index, and the free colours new series
// take. Table colours below were turned from RRGGBB into 0x00BBGGRR by hand.
#include "engine/Palettes.h"
#include "core/Messages.h"
#include "core/Properties.h"
#include "core/Types.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"

#include "ChartTestDoubles.h"

#include <gtest/gtest.h>

using namespace plotiva;
using plotiva::test::TFakeSeries;

namespace {

// The colour is set before SetParentChart, so a fixed colour is already in place when the series
// joins; with the default clAutoColor nothing is set and the series stays automatic, taking the
// colour the chart hands it.
TFakeSeries& AddSeries(TChart& Chart, TColor Color = clAutoColor) {
  auto* S = new TFakeSeries(&Chart);
  if (Color != clAutoColor) S->SetSeriesColor(Color);
  S->SetParentChart(&Chart);
  return *S;
}

} // namespace

// Each case names a palette index, how many colours it holds and its first and last colour.
TEST(Palettes, TablesHoldTheirColoursRedInTheLowByte) {
  const struct {
    int Index;
    std::size_t Count;
    TColor First, Last;
  } Cases[] = {
      {1, 22, 0xFF9999, 0xCC99FF},  {2, 11, 0xA1A55D, 0x846401},  {3, 14, 0xFFFFCC, 0xCCFFCC},
      {4, 8, 0xFF0000, 0xFFFFFF},   {5, 12, 0xFF0000, 0x008080},  {6, 9, 0x00A5FF, 0x408080},
      {7, 14, 0x6699FF, 0xFFCCCC},  {8, 25, 0x000099, 0xFF00CC},  {9, 13, 0xFE9B82, 0x7B715F},
      {10, 16, 0xFFFFFF, 0x000000}, {11, 15, 0xD21F00, 0xD99596}, {12, 15, 0xF0F0F0, 0x101010},
      {13, 12, 0xA36644, 0xB4B4B4}, {14, 8, 0x8DEAF3, 0x0E08B3},  {15, 8, 0x6B402B, 0x637B1D},
      {16, 4, 0x5AE6C8, 0x0FA0E6},
  };
  for (const auto& C : Cases) {
    // Seeded with one entry, so a GetPalette that appended instead of replacing the list would
    // fail the size check.
    TColorArray Colors{clRed};
    TColorPalettes::GetPalette(C.Index, Colors);
    // ASSERT rather than EXPECT: a wrong size ends the test before front() and back() are read
    // from a list that might be empty.
    ASSERT_EQ(Colors.size(), C.Count) << C.Index;
    EXPECT_EQ(Colors.front(), C.First) << C.Index;
    EXPECT_EQ(Colors.back(), C.Last) << C.Index;
  }
  // Indexes outside 1..16, 0 and negatives included, must leave the list empty and must not keep
  // the seeded clRed either.
  for (const int Empty : {0, 17, -1, 1000}) {
    TColorArray Colors{clRed};
    TColorPalettes::GetPalette(Empty, Colors);
    EXPECT_TRUE(Colors.empty()) << Empty;
  }
}

TEST(Palettes, ListNamesCarryTheirIndexes) {
  TColorPalettes::TItems Items;
  // Without the default entry the 17 pairs hold their own position as palette index, so entry 9 is
  // index 9.
  ColorPaletteList().AddTo(Items, false);
  ASSERT_EQ(Items.size(), 17u);
  EXPECT_EQ(Items[0], std::make_pair(QStringLiteral("Plotiva"), 0));
  EXPECT_EQ(Items[9], std::make_pair(QStringLiteral("Win. XP"), 9));
  EXPECT_EQ(Items[16], std::make_pair(QStringLiteral("BlackIsBack"), 16));
  TColorPalettes::TItems WithDefault;
  // With the default entry first, every later pair moves one place down while keeping its index:
  // position 14 holds index 13.
  ColorPaletteList().AddTo(WithDefault, true);
  ASSERT_EQ(WithDefault.size(), 18u);
  EXPECT_EQ(WithDefault[0].first, "Default");
  EXPECT_EQ(WithDefault[14], std::make_pair(QStringLiteral("Opera"), 13));
  // Name reads the current message text on each call; ResetMsgTexts puts the stock texts back for
  // the tests that follow.
  SetMsgText(TMsg::PaletteOpera, "Oper");
  EXPECT_EQ(ColorPaletteList().Name(13), "Oper") << "names follow the language";
  ResetMsgTexts();
}

// A new chart starts at index 13, whose palette has 12 colours, and its first automatic series
// takes the first of them.
TEST(Palettes, NewChartsStartAtOperaAndStoreOnlyRealIndexes) {
  TChart Chart;
  EXPECT_EQ(Chart.ColorPaletteIndex(), 13);
  ASSERT_EQ(Chart.ColorPalette.size(), 12u);
  EXPECT_EQ(AddSeries(Chart).SeriesColor(), TColor(0xA36644)) << "first Opera colour";
  const TPropInfo* Index = Chart.ClassInfo().FindProperty("ColorPaletteIndex");
  ASSERT_NE(Index, nullptr);
  // ShouldWrite tells whether the index goes to a stream: every real palette index is written, 0
  // included, but -1 means no palette, is not written and also empties ColorPalette.
  EXPECT_TRUE(Index->ShouldWrite(Chart));
  Chart.SetColorPaletteIndex(0);
  EXPECT_TRUE(Index->ShouldWrite(Chart)) << "0 is a palette";
  Chart.SetColorPaletteIndex(-1);
  EXPECT_FALSE(Index->ShouldWrite(Chart));
  EXPECT_TRUE(Chart.ColorPalette.empty());
}

TEST(Palettes, ApplyingRecoloursAutomaticSeriesOnly) {
  TChart Chart;
  Chart.SetColorPaletteIndex(-1);
  TFakeSeries& Auto1 = AddSeries(Chart);
  TFakeSeries& Fixed = AddSeries(Chart, TColor(0x123456));
  TFakeSeries& Auto2 = AddSeries(Chart);
  EXPECT_EQ(Auto1.SeriesColor(), clRed) << "20 built-in colours";
  EXPECT_EQ(Auto2.SeriesColor(), TColor(0x008000));

  TColorPalettes::ApplyPalette(Chart, 16); // BlackIsBack: C8E65A 5A96DC ...
  EXPECT_EQ(Chart.ColorPaletteIndex(), 16);
  EXPECT_EQ(Auto1.SeriesColor(), TColor(0x5AE6C8));
  EXPECT_EQ(Auto2.SeriesColor(), TColor(0xDC965A));
  EXPECT_EQ(Fixed.SeriesColor(), TColor(0x123456));
  // StoredColor stays clAutoColor, so the palette colour is only the shown one and a later palette
  // change can recolour this series again.
  EXPECT_EQ(Auto1.StoredColor(), clAutoColor) << "still automatic";

  // The list form with an empty list clears ColorPalette but keeps index 16, and automatic series
  // fall back to the built-in colours, the first being clRed.
  TColorPalettes::ApplyPalette(Chart, TColorArray{});
  EXPECT_TRUE(Chart.ColorPalette.empty());
  EXPECT_EQ(Chart.ColorPaletteIndex(), 16) << "the list form leaves the index";
  EXPECT_EQ(Auto1.SeriesColor(), clRed);
}

// Setting the same index a second time asks for no further repaint, so the count rises by exactly
// one.
TEST(Palettes, TheIndexSetterRepaintsOnce) {
  TChart Chart;
  THeadlessHost Host(Chart, 100, 80);
  AddSeries(Chart);
  const int Before = Host.RepaintRequests();
  Chart.SetColorPaletteIndex(5);
  EXPECT_EQ(Host.RepaintRequests(), Before + 1);
  Chart.SetColorPaletteIndex(5);
  EXPECT_EQ(Host.RepaintRequests(), Before + 1) << "no change, no repaint";
  EXPECT_EQ(Chart.Series(0)->SeriesColor(), clBlue) << "Classic starts with blue (0000FF)";
}

// BeginLoading drops the palette, index -1 and an empty list, without touching the colours series
// already have; EndLoading takes the chart out of loading again.
TEST(Palettes, ALoadingChartHasNoPaletteUntilItsStreamGivesOne) {
  TChart Chart;
  TFakeSeries& S = AddSeries(Chart);
  const TColor Before = S.SeriesColor();
  Chart.BeginLoading();
  EXPECT_EQ(Chart.ColorPaletteIndex(), -1);
  EXPECT_TRUE(Chart.ColorPalette.empty());
  EXPECT_EQ(S.SeriesColor(), Before) << "no recolouring on the way in";
  Chart.EndLoading();
}

// Every palette colour is in use here, so without a series the last palette colour comes back;
// when the asking series is passed, its own colour counts as free and it gets clRed.
TEST(Palettes, FreeColours) {
  TChart Chart;
  Chart.ColorPalette = {clRed, clGreen, clBlue};
  AddSeries(Chart, clRed);
  AddSeries(Chart, clGreen);
  AddSeries(Chart, clBlue);
  EXPECT_EQ(GetFreeSeriesColor(Chart, false, nullptr), clBlue) << "all taken: the last one";
  TFakeSeries& Own = static_cast<TFakeSeries&>(*Chart.Series(0));
  EXPECT_EQ(GetFreeSeriesColor(Chart, false, &Own), clRed) << "a series keeps its own colour";

  // Gray scale starts with the button face's grey: a button-face background rules it out.
  TChart Grey;
  Grey.SetColor(clBtnFace);
  Grey.SetColorPaletteIndex(12);
  // With the background check on, the palette's first grey is skipped and the next one returned;
  // with it off the first grey comes back.
  EXPECT_EQ(GetFreeSeriesColor(Grey, true, nullptr), TColor(0xE0E0E0));
  EXPECT_EQ(GetFreeSeriesColor(Grey, false, nullptr), TColor(0xF0F0F0));
}

// Index -1 makes GetDefaultColor use the built-in list, which wraps: index 20 of 20 colours gives
// the first again.
TEST(Palettes, DefaultColoursWrapAndNeverRunOut) {
  TChart Chart;
  Chart.SetColorPaletteIndex(-1);
  for (int i = 0; i < 21; ++i)
    AddSeries(Chart);
  EXPECT_EQ(GetDefaultColor(&Chart, 20), clRed);
  EXPECT_EQ(GetDefaultColor(&Chart, 19), TColor(0xA4A0A0));
  SetDefaultColorPalette({clBlue, clGreen});
  // With a two-colour default list, index 3 wraps to 3 mod 2 = 1, which is clGreen.
  EXPECT_EQ(GetDefaultColor(&Chart, 3), clGreen);
  SetDefaultColorPalette({});
  EXPECT_EQ(DefaultColorPalette().size(), 20u) << "an empty palette restores the built-in one";
  // A null chart still gets the default colour for the index.
  EXPECT_EQ(GetDefaultColor(nullptr, 1), TColor(0x008000));
}
