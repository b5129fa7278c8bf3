// The context menus of chart parts: every toggle and choice names a property the
// part really has, a command changes exactly that property, and parts are named as
// the window shows them.
#include "app/PartMenus.h"
#include "core/Properties.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "tools/AnnotationTool.h"
#include "tools/Registration.h"
#include "tools/SelectorTool.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {

class PartMenusTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
  }
};

// Every toggle and choice of Items (and their submenus) that Object lacks.
void CollectMissing(const std::vector<TPartMenuItem>& Items, TPersistent& Object,
                    QStringList& Missing) {
  for (const TPartMenuItem& Item : Items) {
    if (Item.Kind == TPartItemKind::Submenu) CollectMissing(Item.Items, Object, Missing);
    if ((Item.Kind == TPartItemKind::Toggle || Item.Kind == TPartItemKind::Choice) &&
        !PartItemAvailable(Item, Object))
      Missing << QStringLiteral("%1 (%2 %3)").arg(Item.Text, Item.Path, Item.Value);
  }
}

} // namespace

TEST_F(PartMenusTest, EveryItemNamesAPropertyOfItsPart) {
  TChart Chart;
  TBarSeries Bars;
  TLineSeries Lines;
  TPointSeries Points;
  TPieSeries Pie;
  TFastLineSeries Fast;
  TAnnotationTool Note;
  struct TCase {
    const char* Name;
    const std::vector<TPartMenuItem>& Items;
    TPersistent& Object;
  };
  const TCase Cases[] = {
      {"panel", PartMenuItems(TPartMenu::Panel), Chart},
      {"legend", PartMenuItems(TPartMenu::Legend), Chart.Legend()},
      {"axis", PartMenuItems(TPartMenu::Axis), *Chart.LeftAxis()},
      {"series", PartMenuItems(TPartMenu::Series), Bars},
      {"marks", PartMenuItems(TPartMenu::Marks), Bars.Marks()},
      {"title", PartMenuItems(TPartMenu::Title), Chart.Title()},
      {"wall", PartMenuItems(TPartMenu::Wall), Chart.LeftWall()},
      {"annotation", PartMenuItems(TPartMenu::Annotation), Note},
      {"bars", SeriesTypeMenuItems(Bars), Bars},
      {"lines", SeriesTypeMenuItems(Lines), Lines},
      {"points", SeriesTypeMenuItems(Points), Points},
      {"pie", SeriesTypeMenuItems(Pie), Pie},
      {"fast lines", SeriesTypeMenuItems(Fast), Fast},
  };
  for (const TCase& C : Cases) {
    QStringList Missing;
    CollectMissing(C.Items, C.Object, Missing);
    EXPECT_TRUE(Missing.isEmpty()) << C.Name << ": " << Missing.join(", ").toStdString();
  }
  // Each series type has its own items; a point series is not taken for a line.
  EXPECT_EQ(SeriesTypeMenuItems(Points).size(), 6u);
  EXPECT_EQ(SeriesTypeMenuItems(Lines).size(), 5u);
  EXPECT_EQ(SeriesTypeMenuItems(Fast).size(), 1u);
}

TEST_F(PartMenusTest, TogglesFlipAndChoicesSetOneValue) {
  TBarSeries Bars;
  const TPartMenuItem Marks{"Show &Marks", TPartItemKind::Toggle, "Marks.Visible"};
  const bool Before = Bars.Marks().Visible();
  EXPECT_EQ(PartItemChecked(Marks, Bars), Before);
  ApplyPartItem(Marks, Bars);
  EXPECT_EQ(Bars.Marks().Visible(), !Before);
  EXPECT_EQ(PartItemChecked(Marks, Bars), !Before);

  const TPartMenuItem Pyramid{"&Pyramid", TPartItemKind::Choice, "BarStyle", "bsPyramid"};
  EXPECT_FALSE(PartItemChecked(Pyramid, Bars));
  ApplyPartItem(Pyramid, Bars);
  EXPECT_EQ(Bars.BarStyle(), TBarStyle::bsPyramid);
  EXPECT_TRUE(PartItemChecked(Pyramid, Bars));
  ApplyPartItem(Pyramid, Bars); // a choice stays chosen
  EXPECT_EQ(Bars.BarStyle(), TBarStyle::bsPyramid);

  // Names that do not fit are unavailable and change nothing.
  const TPartMenuItem Wrong[] = {{"x", TPartItemKind::Toggle, "NoSuchProperty"},
                                 {"x", TPartItemKind::Toggle, "BarStyle"},
                                 {"x", TPartItemKind::Choice, "BarStyle", "bsNoSuchStyle"},
                                 {"x", TPartItemKind::Choice, "Marks.Visible", "true"}};
  for (const TPartMenuItem& Item : Wrong) {
    EXPECT_FALSE(PartItemAvailable(Item, Bars)) << Item.Path << " " << Item.Value;
    ApplyPartItem(Item, Bars);
  }
  EXPECT_EQ(Bars.BarStyle(), TBarStyle::bsPyramid);
}

TEST_F(PartMenusTest, PartsAreNamedAsTheTableSays) {
  TChart Chart;
  auto* Bars = new TBarSeries(&Chart);
  Bars->SetName(QStringLiteral("Sales"));
  Bars->SetParentChart(&Chart);
  using P = TChartClickedPartStyle;
  const struct {
    TChartClickedPart Part;
    QString Text;
  } Cases[] = {
      {{P::cpLegend}, "Legend"},
      {{P::cpAxis, -1, nullptr, Chart.BottomAxis()}, "Bottom Axis"},
      {{P::cpSeries, 3, Bars}, "Sales 3"},
      {{P::cpSeriesMarks, 1, Bars}, "Sales Marks"},
      {{P::cpTitle}, "Title"},
      {{P::cpSubFoot}, "Footer"},
      {{P::cpChartRect}, ""},
      {{P::cpNone}, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(PartUnderMouseText(C.Part), C.Text) << C.Text.toStdString();
  Chart.LeftAxis()->Title().SetCaption(QStringLiteral("Euro"));
  EXPECT_EQ(AxisText(*Chart.LeftAxis()), QStringLiteral("Euro"));

  // A click on the plotting area selects the back wall.
  TSelectorTool Selector;
  Selector.SetParentChart(&Chart);
  Selector.SetWall(&Chart.BackWall());
  TSelectedPart Part = DescribeSelection(Selector, Chart);
  EXPECT_EQ(int(Part.Menu), int(TPartMenu::Wall));
  EXPECT_EQ(Part.Text, QStringLiteral("Back Wall"));
  EXPECT_EQ(Part.Object, &Chart.BackWall());
  Selector.ClearSelection();
  Part = DescribeSelection(Selector, Chart);
  EXPECT_EQ(int(Part.Menu), int(TPartMenu::Panel));
  EXPECT_EQ(Part.Text, QStringLiteral("Chart"));
  Selector.SetParentChart(nullptr);
}
