// Themes read back through the property tables. Expected colours are the theme's
// RRGGBB values converted by hand to the engine's 0x00BBGGRR form.
#include "themes/Themes.h"
#include "core/Color.h"
#include "core/Properties.h"
#include "core/Random.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "io/ChartFile.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/PropertyChecks.h"
#include "themes/ChartTheme.h"
#include "tools/GridBandTool.h"
#include "tools/Registration.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// A chart with a line series and one custom axis.
struct TThemedChart {
  // Five points (0,0), (1,1), (2,4), (3,9), (4,16) give the series values. The custom axis lets
  // the "Custom." paths check what a theme does to the axis list.
  TThemedChart() {
    Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    for (int i = 0; i < 5; ++i)
      Series->AddXY(i, i * i);
    Custom = Chart.Axes().CustomAxes().AddAxis();
  }

  // A failed ASSERT_NE returns only from Apply, not from the calling test. The default Palette of
  // -1 is passed on unchanged to ApplyChartTheme.
  void Apply(const char* ClassName, int Palette = -1) {
    const TChartThemeClass* Class = ChartThemes().Find(QString::fromLatin1(ClassName));
    ASSERT_NE(Class, nullptr) << ClassName;
    ApplyChartTheme(*Class, Chart, Palette);
  }

  // The whole stored chart is read back as text, so two charts can be compared by their saved
  // form.
  QString SavedText() {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    StoreChartToStream(Chart, Buffer, true, true);
    return QString::fromUtf8(Buffer.data());
  }

  // Chart is declared before the two pointers, so it is built before the constructor body adds the
  // series and the axis to it.
  TChart Chart;
  TLineSeries* Series = nullptr;
  TChartAxis* Custom = nullptr;
};

// The fixture inherits TThemedChart, so each test starts from a fresh default chart. Series, tool
// and theme classes are registered once, before the suite's first test.
class ThemesTest : public ::testing::Test, protected TThemedChart {
protected:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterToolClasses();
    RegisterThemes();
  }
};

// Paths are dotted property names read with ReadPropertyPath.
struct TExpected {
  const char* Path; // from the chart; "Series." and "Custom." start at those objects
  TPropValue Value;
};

// This is an identity function that only marks a number as already in 0x00BBGGRR form. For
// example, navy (RRGGBB 000080) is written C(0x800000).
std::int64_t C(std::uint32_t BBGGRR) {
  return BBGGRR;
}
// Plain integers and enum ordinals are written as std::int64_t, like the colours, so every
// expected number has the same type.
std::int64_t I(std::int64_t Value) {
  return Value;
}
// Font names and other text are compared as QString.
QString S(const char* Value) {
  return QString::fromUtf8(Value);
}

// One theme's class name and the property values that applying it must leave on a default chart.
struct TThemeCase {
  const char* Theme;
  std::vector<TExpected> Expected;
};

// The cases are built once, on first use. Entries marked as coming from another theme are still
// checked on a fresh chart, so the named theme must set them itself.
const std::vector<TThemeCase>& ThemeCases() {
  static const std::vector<TThemeCase> Cases{
      {"TDefaultTheme",
       {{"LeftAxis.Axis.Width", I(2)},
        {"LeftAxis.Grid.Color", C(0x808080)},
        {"LeftAxis.Grid.Style", I(2)}, // psDot
        {"LeftAxis.MinorTickCount", I(3)},
        {"LeftAxis.TickLength", I(4)},
        {"LeftAxis.LabelsFont.Name", S("Arial")},
        {"Custom.Axis.Width", I(2)},
        {"Custom.TicksInner.Visible", true},
        {"BevelOuter", I(2)}, // bvRaised
        {"BevelWidth", I(1)},
        {"Color", I(clBtnFace)},
        {"Gradient.Visible", false},
        {"Gradient.EndColor", C(0x00FFFF)},
        {"Legend.Shadow.HorizSize", I(3)},
        {"Legend.Frame.Visible", true},
        {"Walls.Left.Color", C(0x80FFFF)},
        {"Walls.Back.Color", C(0xC0C0C0)},
        {"Walls.Back.Transparent", true},
        {"Walls.Bottom.Dark3D", true},
        {"Series.Marks.Font.Name", S("Arial")},
        {"Series.Marks.Arrow.Color", C(0xFFFFFF)},
        {"Title.Font.Color", C(0xFF0000)},
        {"Title.Transparent", true},
        {"ColorPaletteIndex", I(0)}}},
      {"TExcelTheme",
       {{"LeftAxis.Axis.Width", I(1)},
        {"LeftAxis.Grid.Color", C(0x000000)},
        {"LeftAxis.Grid.Style", I(0)},
        {"LeftAxis.TicksInner.Visible", false},
        {"LeftAxis.LabelsFont.Size", I(10)},
        {"BottomAxis.Grid.Visible", false},
        {"BottomAxis.Grid.Centered", true},
        {"BevelOuter", I(0)},
        {"Border.Visible", true},
        {"Color", C(0xFFFFFF)},
        {"Legend.Shadow.HorizSize", I(0)},
        {"Legend.Font.Size", I(10)},
        {"Walls.Bottom.Color", C(0x808080)},
        {"Walls.Left.Pen.Color", C(0x808080)},
        {"Walls.Left.Dark3D", false},
        {"Walls.Back.Transparent", false},
        {"Series.Marks.Transparent", true},
        {"Title.Font.Color", C(0x000000)},
        {"ColorPaletteIndex", I(1)}}},
      {"TClassicTheme",
       {{"LeftAxis.LabelsFont.Name", S("Times New Roman")},
        {"Custom.Title.Font.Name", S("Times New Roman")},
        {"Legend.Transparent", true},
        {"Legend.Frame.Visible", false},
        {"Legend.Symbol.Pen.Visible", false},
        {"Walls.Right.Size", I(8)},
        {"Walls.Right.Color", C(0xFFFFFF)},
        {"Series.Marks.Arrow.Color", C(0x000000)},
        {"Title.Font.Size", I(12)},
        {"ColorPaletteIndex", I(5)}}},
      {"TBusinessTheme",
       {{"BorderRound", I(10)},
        {"Border.Width", I(6)},
        {"Border.Color", C(0x800000)},
        {"Gradient.Visible", true},
        {"Gradient.EndColor", C(0x808080)},
        {"Gradient.StartColor", C(0xFFFFFF)},
        {"Legend.Gradient.Visible", true},
        {"Series.Marks.Gradient.Visible", true},
        {"Series.Marks.Gradient.StartColor", C(0xC0C0C0)},
        {"Walls.Left.Color", C(0x80FFFF)},
        {"ColorPaletteIndex", I(2)}}},
      {"TWebTheme",
       {{"LeftAxis.Grid.Color", C(0xC4C4C4)},
        {"LeftAxis.Grid.Visible", true},
        {"BottomAxis.Grid.Visible", false},
        {"LeftAxis.MinorTickLength", I(-3)},
        {"LeftAxis.TickInnerLength", I(6)},
        {"LeftAxis.LabelsFont.Name", S("Lucida Console")},
        {"Color", C(0xC4C4C4)},
        {"Legend.Font.Size", I(9)},
        {"Legend.Shadow.Color", C(0x808080)},
        {"Walls.Left.Color", C(0xFFFFFF)},
        {"Title.Font.Style", I(1)},
        {"ColorPaletteIndex", I(6)}}},
      {"TWindowsXPTheme", // after the business theme
       {{"BorderRound", I(0)},
        {"Border.Width", I(7)},
        {"Border.Color", C(0xDF7A29)},
        {"Shadow.HorizSize", I(10)},
        {"Gradient.Direction", I(9)}, // gdDiagonalDown
        {"Gradient.MidColor", I(0x1FFFFFFF)},
        {"Gradient.EndColor", C(0xB1B1B1)},
        {"Legend.Gradient.Visible", true},       // from the business theme
        {"Series.Marks.Gradient.Visible", true}, // likewise
        {"Walls.Left.Gradient.StartColor", C(0x0DBC7C)},
        {"Walls.Left.Gradient.EndColor", C(0x24D1FC)},
        {"Walls.Bottom.Gradient.StartColor", C(0x2F85FD)},
        {"Walls.Back.Gradient.EndColor", C(0xA9A792)},
        {"Walls.Back.Gradient.StartColor", C(0xFFFFFF)},
        {"Legend.Shadow.Transparency", I(50)},
        {"ColorPaletteIndex", I(9)}}},
      {"TBlueSkyTheme",
       {{"BottomAxis.Grid.Color", C(0xFFB9B9)},
        {"BottomAxis.Grid.SmallDots", true},
        {"BottomAxis.MinorTickCount", I(7)},
        {"BottomAxis.MinorGrid.Visible", true},
        {"LeftAxis.Axis.Color", C(0x800000)},
        {"LeftAxis.Grid.Color", C(0xFF0000)},
        {"LeftAxis.MinorTickCount", I(3)},
        {"LeftAxis.LabelsFont.Name", S("Tahoma")},
        {"Walls.Back.Color", C(0xCFECFC)},
        {"Walls.Bottom.Color", C(0xFC8C03)},
        {"Walls.Right.Size", I(5)},
        {"Gradient.Direction", I(4)}, // gdFromCenter
        {"Gradient.StartColor", C(0xA50320)},
        {"Legend.Gradient.MidColor", C(0xE0E6E9)},
        {"Legend.Symbol.Squared", true},
        {"Title.Font.Height", I(-16)},
        {"Title.Gradient.Balance", I(40)},
        {"Title.Shadow.Transparency", I(70)},
        {"BevelInner", I(1)}, // bvLowered
        {"BevelWidth", I(2)},
        {"ColorPaletteIndex", I(3)}}},
      {"TFactsTheme",
       {{"Color", C(0xFFFFFF)},
        {"Legend.Color", I(clInfoBk)},
        {"Legend.Frame.Visible", false},
        {"Title.Alignment", I(0)}, // taLeftJustify
        {"Title.Transparent", false},
        {"Series.Marks.Shadow.Color", C(0xCCCCCC)},
        {"Walls.Left.Size", I(4)},
        {"LeftAxis.Axis.Color", C(0x404040)},
        {"LeftAxis.Grid.Visible", false},
        {"BottomAxis.Grid.Color", C(0xCCCCCC)},
        {"BottomAxis.Grid.Visible", false},
        {"ColorPaletteIndex", I(9)}}},
      {"TOperaTheme",
       {{"LeftAxis.LabelsFont.Name", S("Verdana")},
        {"LeftAxis.Axis.Color", C(0x404040)},
        {"LeftAxis.TicksInner.Color", C(0xA9A9A9)},
        {"Custom.LabelsFont.Name", S("Arial")}, // the axis list only
        {"Custom.Grid.Color", C(0x808080)},
        {"SubFoot.Font.Name", S("Verdana")},
        {"Gradient.Direction", I(1)}, // gdBottomTop
        {"Gradient.MidColor", C(0xEAEAEA)},
        {"Walls.Left.Color", C(0xE0FFFF)},
        {"Walls.Back.Gradient.StartColor", C(0xEAEAEA)},
        {"Walls.Back.Gradient.EndColor", C(0xFFFFFF)},
        {"Walls.Back.Gradient.MidColor", I(0x1FFFFFFF)},
        {"Walls.Back.Gradient.Visible", true},
        {"Series.Marks.Font.Name", S("Verdana")},
        {"ColorPaletteIndex", I(13)}}},
      {"TBlackIsBackTheme", // after the Opera theme
       {{"LeftAxis.LabelsFont.Name", S("Verdana")},
        {"LeftAxis.LabelsFont.Color", C(0xFFFFFF)},
        {"LeftAxis.Axis.Color", C(0x828282)},
        {"LeftAxis.Grid.Color", C(0x828282)},
        {"LeftAxis.Grid.Style", I(0)},
        {"Custom.Grid.Color", C(0x828282)},
        {"Custom.MinorTicks.Visible", false},
        {"Legend.Gradient.StartColor", C(0x464646)},
        {"Legend.Shadow.HorizSize", I(0)},
        {"Gradient.EndColor", C(0x464646)},
        {"Walls.Back.Pen.Visible", false},
        {"Walls.Back.Gradient.EndColor", C(0x787878)},
        {"Walls.Left.Color", C(0xE0FFFF)},
        {"Series.Marks.Transparent", true},
        {"ColorPaletteIndex", I(16)}}},
      {"TGrayscaleTheme",
       {{"LeftAxis.Grid.Style", I(0)},
        {"LeftAxis.MinorTicks.Visible", false},
        {"Border.Visible", false},
        {"Legend.DividingLines.Visible", true},
        {"Legend.Transparent", true},
        {"Title.Gradient.EndColor", C(0x808080)},
        {"Walls.Bottom.Size", I(8)},
        {"Walls.Bottom.Dark3D", false},
        {"Series.Marks.Font.Size", I(10)},
        {"ColorPaletteIndex", I(12)}}},
      {"TSpeedTheme",
       {{"ClipPoints", false},
        {"Title.Visible", false},
        {"Legend.Visible", false},
        {"View3D", false},
        {"BottomAxis.RoundFirstLabel", false},
        {"Series.Marks.Visible", false},
        {"LeftAxis.TicksInner.Visible", false},
        {"ColorPaletteIndex", I(0)}}},
  };
  // The order of the cases does not matter, because each case starts from a fresh chart.
  return Cases;
}

TEST_F(ThemesTest, EveryThemeSetsItsListedProperties) {
  for (const TThemeCase& Case : ThemeCases()) {
    // A fresh chart per case keeps one theme's settings from leaking into the next case's
    // expectations.
    TThemedChart Themed; // from the defaults
    Themed.Apply(Case.Theme);
    for (const TExpected& E : Case.Expected) {
      const QString Path = QString::fromLatin1(E.Path);
      TPersistent* Root = &Themed.Chart;
      QString Rest = Path;
      // "Series." and "Custom." are both seven characters long. For example,
      // "Series.Marks.Font.Name" is read as "Marks.Font.Name" on the line series.
      if (Path.startsWith(u"Series.")) Root = Themed.Series, Rest = Path.mid(7);
      if (Path.startsWith(u"Custom.")) Root = Themed.Custom, Rest = Path.mid(7);
      // A failure names the theme and the full path, so a single mismatch among many entries can
      // be found.
      EXPECT_EQ(ReadPropertyPath(*Root, Rest), E.Value) << Case.Theme << " " << E.Path;
    }
  }
}

// Every theme except TRandomTheme is applied in turn to the same chart with palette 4. After each
// one, the chart's palette index must be 4 rather than the theme's own.
TEST_F(ThemesTest, PaletteArgumentReplacesTheThemesPalette) {
  for (int i = 0; i < ChartThemes().Count(); ++i) {
    if (ChartThemes().GetTheme(i)->Name == u"TRandomTheme") continue;
    ApplyChartTheme(*ChartThemes().GetTheme(i), Chart, 4);
    EXPECT_EQ(Chart.ColorPaletteIndex(), 4) << ChartThemes().GetTheme(i)->Name.toStdString();
  }
}

// Applying Facts three times must still leave exactly one grid band tool. It is bound to the
// series' vertical axis and uses the colours 0xE9E9E9 and white.
TEST_F(ThemesTest, FactsKeepsOneGridBandToolOnTheFirstSeriesAxes) {
  for (int i = 0; i < 3; ++i)
    Apply("TFactsTheme");
  std::vector<TGridBandTool*> Bands;
  for (TKelCustomTool* Tool : Chart.Tools().Items())
    if (auto* B = dynamic_cast<TGridBandTool*>(Tool)) Bands.push_back(B);
  ASSERT_EQ(Bands.size(), 1u);
  EXPECT_EQ(Bands[0]->Axis(), Series->GetVertAxis());
  EXPECT_EQ(Bands[0]->Band1().Color(), TColor(0xE9E9E9));
  EXPECT_EQ(Bands[0]->Band2().Color(), TColor(0xFFFFFF));
  EXPECT_TRUE(Bands[0]->Name().startsWith(u"GridBandTool"));

  // A chart without series has no series axis, so the band tool falls back to the left axis.
  TChart Empty;
  ApplyChartTheme(*ChartThemes().Find(QStringLiteral("TFactsTheme")), Empty);
  ASSERT_EQ(Empty.Tools().Count(), 1);
  EXPECT_EQ(static_cast<TGridBandTool*>(Empty.Tools().Items()[0])->Axis(), Empty.LeftAxis());
}

// The saved text must differ after the default theme is applied. This shows that the second random
// apply really rewrote the chart, so the final equality is not trivially true.
TEST_F(ThemesTest, RandomThemeRepeatsWithTheSameSeed) {
  GlobalRandom().SetSeed(1234);
  Apply("TRandomTheme");
  const QString First = SavedText();
  Apply("TDefaultTheme");
  ASSERT_NE(SavedText(), First);
  GlobalRandom().SetSeed(1234);
  Apply("TRandomTheme");
  EXPECT_EQ(SavedText(), First);
}

// The scripted generator returns 254, 253 and 252 in turn, each time for a range of 255. The
// expected 0xFCFDFE shows that the first draw fills the low byte (red) and the third fills the
// high byte (blue).
TEST_F(ThemesTest, RandomColorsStayBelow255) {
  int Calls = 0;
  TScopedRandomOverride Scripted([&](std::int32_t Range) {
    EXPECT_EQ(Range, 255);
    return 254 - Calls++;
  });
  EXPECT_EQ(TRandomTheme::RandomColor(), TPropValue(std::int64_t(0xFCFDFE)));
}

// The Speed theme turns off 3D and clipping and turns on the axes' FastCalc. The default theme
// must undo clipping, FastCalc and RoundFirstLabel, which Speed had set to false.
TEST_F(ThemesTest, SpeedThenDefaultBringsClippingBack) {
  Chart.SetView3D(true);
  Apply("TSpeedTheme");
  EXPECT_FALSE(Chart.View3D());
  EXPECT_FALSE(Chart.ClipPoints());
  EXPECT_TRUE(Chart.Axes().FastCalc());
  Apply("TDefaultTheme");
  EXPECT_TRUE(Chart.ClipPoints());
  EXPECT_FALSE(Chart.Axes().FastCalc());
  EXPECT_TRUE(Chart.BottomAxis()->RoundFirstLabel());
}

// The saved text has no mention of a theme, so only the property values it set are stored. The
// reload must bring back the same values by itself.
TEST_F(ThemesTest, ASavedThemedChartReloadsTheSameAndNamesNoTheme) {
  Apply("TBlueSkyTheme");
  const QString Text = SavedText();
  EXPECT_FALSE(Text.contains(u"Theme", Qt::CaseInsensitive));
  QBuffer Buffer;
  Buffer.setData(Text.toUtf8());
  Buffer.open(QIODevice::ReadOnly);
  TChart Loaded;
  RestoreChartFromStream(Loaded, Buffer);
  // Sub-objects left at their defaults are not stored: make them on both sides.
  test::MakeNestedParts(Loaded);
  // The nested parts are made on the original too, so both charts have the same set of nested
  // objects to compare.
  test::MakeNestedParts(Chart);
  // SameProperties names the first differing path if the charts differ.
  EXPECT_TRUE(test::SameProperties(Loaded, Chart));
}

// Names lists display name and theme class pairs in registry order, so entry i must point at
// GetTheme(i). There are thirteen themes, with indexes 0 to 12.
TEST(ThemeRegistry, NamesAndDefaultIndex) {
  RegisterThemes();
  TThemeNames Names;
  AddThemeNames(Names);
  const QStringList Expected{"Plotiva default",
                             "Microsoft\u00AE Excel",
                             "Classic",
                             "Business",
                             "Web",
                             "Windows XP",
                             "Blues",
                             "Facts",
                             "Random",
                             "Opera",
                             "BlackIsBack",
                             "Gray scale",
                             "Speed"};
  ASSERT_EQ(int(Names.size()), Expected.size());
  for (int i = 0; i < Expected.size(); ++i) {
    EXPECT_EQ(Names[std::size_t(i)].first, Expected[i]);
    EXPECT_EQ(Names[std::size_t(i)].second, ChartThemes().GetTheme(i));
  }
  // Indexes from 0 to 12 are kept as they are. Anything outside that range, such as -1, 13 or
  // 1000, falls back to 0.
  for (const auto& [Index, Clamped] : {std::pair{-1, 0}, {0, 0}, {12, 12}, {13, 0}, {1000, 0}})
    EXPECT_EQ(ClampedThemeIndex(Index), Clamped) << Index;
  // FindTheme matches a display name or a class name regardless of case, or accepts an index
  // written as text. "13" is past the last theme and finds nothing.
  EXPECT_EQ(FindTheme(QStringLiteral("blues")), ChartThemes().GetTheme(6));
  EXPECT_EQ(FindTheme(QStringLiteral("tfactstheme")), ChartThemes().GetTheme(7));
  EXPECT_EQ(FindTheme(QStringLiteral("3")), ChartThemes().GetTheme(3));
  EXPECT_EQ(FindTheme(QStringLiteral("nope")), nullptr);
  EXPECT_EQ(FindTheme(QStringLiteral("13")), nullptr);
}

// A theme's name follows the language, and the English name still finds it.
TEST(ThemeRegistry, TranslatedNamesAndEnglishNamesFindTheTheme) {
  RegisterThemes();
  // Replacing the Blues message text changes the theme's display name.
  SetMsgText(TMsg::ThemeBlues, QStringLiteral("Blaut\u00F6ne"));
  TThemeNames Names;
  AddThemeNames(Names);
  EXPECT_EQ(Names[6].first, QStringLiteral("Blaut\u00F6ne"));
  // Upper-case Ö still matches the lower-case name, so the case-insensitive match covers non-ASCII
  // letters.
  EXPECT_EQ(FindTheme(QStringLiteral("BLAUT\u00D6NE")), ChartThemes().GetTheme(6));
  EXPECT_EQ(FindTheme(QStringLiteral("blues")), ChartThemes().GetTheme(6));
  // The texts are reset before the last check. After the reset the translated name no longer finds
  // the theme, and later tests see the English names.
  ResetMsgTexts();
  EXPECT_EQ(FindTheme(QStringLiteral("blaut\u00F6ne")), nullptr);
}

} // namespace
} // namespace plotiva
