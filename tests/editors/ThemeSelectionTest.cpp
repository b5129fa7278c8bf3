// The theme selector's rules on a chart, without a display.
#include "editors/ThemeSelector.h"
#include "series/BarSeries.h"
#include "series/Registration.h"
#include "tools/GridBandTool.h"
#include "tools/Registration.h"

#include <gtest/gtest.h>

namespace plotiva {
namespace {

// Registers the series and tool classes once per suite. Each test then gets a chart with two bar
// series of four points, palette index 3 and 3D switched off, so the selector has non-default
// state to read.
class ThemeSelectionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterToolClasses();
  }
  void SetUp() override {
    for (int s = 0; s < 2; ++s) {
      auto* Bars = new TBarSeries(&Chart);
      Chart.AddSeries(Bars);
      for (int i = 0; i < 4; ++i)
        Bars->Add(i + s);
    }
    Chart.SetColorPaletteIndex(3);
    Chart.SetView3D(false);
  }
  // Turns a theme description into its row. If the text is not listed, indexOf gives -1.
  static int Row(const TThemeSelection& Selection, const char* Description) {
    return int(Selection.ThemeItems().indexOf(QString::fromUtf8(Description)));
  }
  // Counts the tools that are grid band tools, since a theme can add them and the tests check that
  // they don't pile up.
  static int Bands(TCustomChart& Chart) {
    int Count = 0;
    for (TKelCustomTool* Tool : Chart.Tools().Items())
      Count += dynamic_cast<TGridBandTool*>(Tool) != nullptr;
    return Count;
  }
  TChart Chart;
};

TEST_F(ThemeSelectionTest, ShowingStartsFromTheChart) {
  TThemeSelection Selection(Chart);
  EXPECT_EQ(Selection.ThemeItems().first(), u"Current");
  EXPECT_EQ(Selection.ThemeItems().size(), 14);
  EXPECT_EQ(Selection.PaletteItems().first(), u"Default");
  Selection.Show();
  EXPECT_EQ(Selection.ThemeRow(), 0);
  // Palette rows are the index plus one, because row 0 is "Default": index 3 shows at row 4.
  EXPECT_EQ(Selection.PaletteRow(), 4); // palette 3
  EXPECT_FALSE(Selection.Pending());
  EXPECT_EQ(Selection.Preview().SeriesCount(), 2);
  EXPECT_EQ(Selection.Preview().Series(1)->Count(), 4);
  EXPECT_FALSE(Selection.Preview().View3D());

  Chart.SetColorPaletteIndex(0);
  Selection.Show();
  EXPECT_EQ(Selection.PaletteRow(), 0); // palette 0 shows as "Default"
}

TEST_F(ThemeSelectionTest, EachChoiceStartsFromAFreshPreview) {
  TThemeSelection Selection(Chart);
  Selection.Show();
  Selection.ChooseTheme(Row(Selection, "Facts"));
  // Choosing the same theme twice still leaves one band, because each choice rebuilds the preview
  // from the chart instead of stacking onto the last one.
  Selection.ChooseTheme(Row(Selection, "Facts"));
  EXPECT_EQ(Bands(Selection.Preview()), 1);
  Selection.ChooseTheme(Row(Selection, "Business"));
  EXPECT_EQ(Bands(Selection.Preview()), 0);
  // The palette list still shows the chart's palette 3, which replaces the theme's own.
  EXPECT_EQ(Selection.Preview().ColorPaletteIndex(), 3);
  EXPECT_TRUE(Selection.Pending());
  // The real chart is untouched until the choice is confirmed.
  EXPECT_EQ(Chart.ColorPaletteIndex(), 3);
  EXPECT_EQ(Bands(Chart), 0);

  Selection.ChooseTheme(0); // "Current"
  EXPECT_FALSE(Selection.Pending());
  EXPECT_EQ(Selection.Preview().ColorPaletteIndex(), 3);
}

TEST_F(ThemeSelectionTest, PaletteChoicesAndConfirming) {
  TThemeSelection Selection(Chart);
  Selection.Show();
  Selection.ChooseTheme(Row(Selection, "Blues"));
  // ChoosePalette takes a row, and row 6 means palette index 5.
  Selection.ChoosePalette(6); // palette 5
  EXPECT_EQ(Selection.Preview().ColorPaletteIndex(), 5);
  Selection.ChoosePalette(0); // "Default": the theme's own palette again
  EXPECT_EQ(Selection.Preview().ColorPaletteIndex(), 3);
  Selection.ChoosePalette(2);
  Selection.SetView3D(true);
  EXPECT_TRUE(Selection.Pending());
  Selection.Confirm();
  EXPECT_FALSE(Selection.Pending());
  EXPECT_TRUE(Chart.View3D());
  // Row 2 was the last palette chosen, so the confirmed index is 1. The 3D switch and the theme's
  // title font are carried to the chart as well.
  EXPECT_EQ(Chart.ColorPaletteIndex(), 1);
  EXPECT_EQ(Chart.Title().Font().Height(), -16); // the blues title font

  TThemeSelection Again(Chart);
  Again.Show();
  Again.ChoosePalette(0); // "Current" with "Default"
  Again.Confirm();
  // Confirming "Current" with "Default" writes index -1, not the 3 the chart had.
  EXPECT_EQ(Chart.ColorPaletteIndex(), -1);
}

} // namespace
} // namespace plotiva
