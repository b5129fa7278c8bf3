// The context menus of chart elements: every toggle and choice names a property the
// element really has, a command changes exactly that property, and elements are named as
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
  // Runs once for the suite: starts the library and registers the tools.
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
  }
};

// Every toggle and choice of Items (and their submenus) that Object lacks.
void CollectMissing(const std::vector<TPartMenuItem>& Items, TPersistent& Object,
                    QStringList& Missing) {
  // Walks submenus recursively. Only toggles and choices are checked, against the same Object at
  // every depth, and each missing one is listed as Text (Path Value).
  for (const TPartMenuItem& Item : Items) {
    if (Item.Kind == TPartItemKind::Submenu) CollectMissing(Item.Items, Object, Missing);
    if ((Item.Kind == TPartItemKind::Toggle || Item.Kind == TPartItemKind::Choice) &&
        !PartItemAvailable(Item, Object))
      Missing << QStringLiteral("%1 (%2 %3)").arg(Item.Text, Item.Path, Item.Value);
  }
}

// The hotkey letters of one menu level that occur twice, each level checked alone.
void CollectRepeatedHotkeys(const std::vector<TPartMenuItem>& Items, QStringList& Repeated,
                            QString Level = {}) {
  // Keys collects the upper-cased hotkey letters seen so far on this level only.
  QString Keys;
  for (const TPartMenuItem& Item : Items) {
    const QString Text = QString::fromLatin1(Item.Text);
    // The letter after the first ampersand is the hotkey: Show &Marks gives M, and an ampersand as
    // the last character gives none.
    const qsizetype At = Text.indexOf(u'&');
    if (At >= 0 && At + 1 < Text.size()) {
      // Upper-cased, so &m and &M count as the same key.
      const QChar Key = Text[At + 1].toUpper();
      if (Keys.contains(Key)) Repeated << Level + Text;
      Keys += Key;
    }
    // A submenu's own key counts on this level. Its items start with a fresh Keys, and Text> is
    // added to the level shown in reports.
    if (Item.Kind == TPartItemKind::Submenu)
      CollectRepeatedHotkeys(Item.Items, Repeated, Level + Text + u'>');
  }
}

} // namespace

// A series' menu is its own items followed by those of its type: one level of hotkeys.
TEST_F(PartMenusTest, EveryMenuHasEachHotkeyOnce) {
  TBarSeries Bars;
  TLineSeries Lines;
  TPointSeries Points;
  TPieSeries Pie;
  TFastLineSeries Fast;
  // The general series items come first, then those of the series' type, as one list, so a letter
  // used in both parts is reported.
  const auto SeriesMenu = [](const TChartSeries& Series) {
    std::vector<TPartMenuItem> Items = PartMenuItems(TPartMenu::Series);
    const auto& Own = SeriesTypeMenuItems(Series);
    Items.insert(Items.end(), Own.begin(), Own.end());
    return Items;
  };
  const std::pair<const char*, std::vector<TPartMenuItem>> Menus[] = {
      {"panel", PartMenuItems(TPartMenu::Panel)},
      {"legend", PartMenuItems(TPartMenu::Legend)},
      {"axis", PartMenuItems(TPartMenu::Axis)},
      {"marks", PartMenuItems(TPartMenu::Marks)},
      {"title", PartMenuItems(TPartMenu::Title)},
      {"wall", PartMenuItems(TPartMenu::Wall)},
      {"annotation", PartMenuItems(TPartMenu::Annotation)},
      {"bars", SeriesMenu(Bars)},
      {"lines", SeriesMenu(Lines)},
      {"points", SeriesMenu(Points)},
      {"pie", SeriesMenu(Pie)},
      {"fast lines", SeriesMenu(Fast)},
  };
  // Every menu is checked even after a failure, with its name heading the repeated items.
  for (const auto& [Name, Items] : Menus) {
    QStringList Repeated;
    CollectRepeatedHotkeys(Items, Repeated);
    EXPECT_TRUE(Repeated.isEmpty()) << Name << ": " << Repeated.join(", ").toStdString();
  }
}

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
  // Each menu is checked against the object it acts on. For example, the general series and marks
  // menus go against the bar series and its marks, and the legend menu against the chart's legend.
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
  // A toggle's path may descend: Marks.Visible reaches the Visible property of the series' marks.
  const TPartMenuItem Marks{"Show &Marks", TPartItemKind::Toggle, "Marks.Visible"};
  const bool Before = Bars.Marks().Visible();
  // Checked mirrors the current value, and applying a toggle flips it, whatever the default is.
  EXPECT_EQ(PartItemChecked(Marks, Bars), Before);
  ApplyPartItem(Marks, Bars);
  EXPECT_EQ(Bars.Marks().Visible(), !Before);
  EXPECT_EQ(PartItemChecked(Marks, Bars), !Before);

  // A choice names a property and one of its values, by the enumeration's name.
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
    // Applied anyway; the check after the loop shows BarStyle still set to pyramid.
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
  // Series parts include the point index (Sales 3), marks do not; the chart rectangle and no part
  // give empty text.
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
  // An axis with a title caption is named by that caption rather than by its side.
  Chart.LeftAxis()->Title().SetCaption(QStringLiteral("Euro"));
  EXPECT_EQ(AxisText(*Chart.LeftAxis()), QStringLiteral("Euro"));

  // A click on the plotting area selects the back wall.
  TSelectorTool Selector;
  Selector.SetParentChart(&Chart);
  // Selecting a wall gives the wall menu; clearing the selection falls back to the panel menu,
  // named Chart.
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

// The element list offers each element once; choosing an entry selects that element, named as
// the list names it, with the font and the pen the tool bars then edit.
TEST_F(PartMenusTest, ThePartListSelectsPartsWithTheFontAndPenOfTheBars) {
  TChart Chart;
  auto* Bars = new TBarSeries(&Chart);
  Bars->SetName(QStringLiteral("Sales"));
  Bars->SetParentChart(&Chart);
  // Sales shows its marks and Costs hides them, so the list has twelve entries and Sales Marks is
  // the only marks entry.
  Bars->Marks().SetVisible(true);
  auto* Lines = new TLineSeries(&Chart);
  Lines->SetName(QStringLiteral("Costs"));
  Lines->SetParentChart(&Chart);
  Lines->Marks().SetVisible(false);
  TSelectorTool Selector;
  Selector.SetParentChart(&Chart);

  // Expected entries in list order: chart, title, footer, legend, the four axes, back wall, the
  // series, then visible marks. The chart, the wall and a series have no font, and an axis's pen
  // is its Axis line.
  const struct {
    QString Text;
    TPersistent* Font;
    TPersistent* Pen;
  } Expected[] = {
      {"Chart", nullptr, nullptr},
      {"Title", &Chart.Title().Font(), &Chart.Title().Pen()},
      {"Footer", &Chart.Foot().Font(), &Chart.Foot().Pen()},
      {"Legend", &Chart.Legend().Font(), &Chart.Legend().Pen()},
      {"Left Axis", &Chart.LeftAxis()->LabelsFont(), &Chart.LeftAxis()->Axis()},
      {"Top Axis", &Chart.TopAxis()->LabelsFont(), &Chart.TopAxis()->Axis()},
      {"Right Axis", &Chart.RightAxis()->LabelsFont(), &Chart.RightAxis()->Axis()},
      {"Bottom Axis", &Chart.BottomAxis()->LabelsFont(), &Chart.BottomAxis()->Axis()},
      {"Back Wall", nullptr, &Chart.BackWall().Pen()},
      {"Sales", nullptr, &Bars->Pen()},
      {"Costs", nullptr, &Lines->Pen()},
      {"Sales Marks", &Bars->Marks().Font(), &Bars->Marks().Pen()},
  };
  const std::vector<TPartListEntry> Entries = PartListEntries(Chart);
  // ASSERT, because the loop below indexes Expected by each entry's position.
  ASSERT_EQ(Entries.size(), std::size(Expected));
  // What a path names, found through the property tables.
  auto Named = [](TPersistent* Object, const char* Path) -> TPersistent* {
    // A null object or an empty path gives null. For a path P, it looks up P.Color and returns the
    // object holding that Color, so a font or pen path resolves to that font or pen.
    if (!Object || !*Path) return nullptr;
    const auto Found = FindPropertyPath(*Object, QString::fromLatin1(Path) + ".Color");
    return Found ? Found->Object : nullptr;
  };
  for (size_t i = 0; i < Entries.size(); ++i) {
    SCOPED_TRACE(Expected[i].Text.toStdString());
    EXPECT_EQ(Entries[i].Text, Expected[i].Text);
    // Round trip: the entry's part, once selected, must describe itself with the same text as the
    // list.
    Selector.SetPart(Entries[i].Part);
    const TSelectedPart Part = DescribeSelection(Selector, Chart);
    EXPECT_EQ(Part.Text, Expected[i].Text);
    EXPECT_EQ(Named(Part.Object, Part.FontPath), Expected[i].Font);
    EXPECT_EQ(Named(Part.Object, Part.BorderPath), Expected[i].Pen);
  }

  // Text alignment where the element has one: titles, marks, annotations.
  Selector.SetPart({TChartClickedPartStyle::cpTitle});
  EXPECT_STREQ(DescribeSelection(Selector, Chart).AlignmentPath, "Alignment");
  Selector.SetPart({TChartClickedPartStyle::cpLegend});
  EXPECT_STREQ(DescribeSelection(Selector, Chart).AlignmentPath, "");

  // Hidden marks have no font to edit, but still their frame.
  Bars->Marks().SetVisible(false);
  Selector.SetPart({TChartClickedPartStyle::cpSeriesMarks, -1, Bars});
  TSelectedPart Marks = DescribeSelection(Selector, Chart);
  EXPECT_EQ(Marks.Text, QStringLiteral("Sales Marks"));
  EXPECT_STREQ(Marks.FontPath, "");
  EXPECT_EQ(Named(Marks.Object, Marks.BorderPath), &Bars->Marks().Pen());

  auto* Note = new TAnnotationTool(&Chart);
  Note->SetParentChart(&Chart);
  // An annotation selected through SetAnnotation uses its shape's font and pen and the
  // TextAlignment property.
  Selector.SetAnnotation(Note);
  const TSelectedPart Annotation = DescribeSelection(Selector, Chart);
  EXPECT_EQ(Annotation.Text, QStringLiteral("Annotation"));
  EXPECT_EQ(Named(Annotation.Object, Annotation.FontPath), &Note->Shape().Font());
  EXPECT_EQ(Named(Annotation.Object, Annotation.BorderPath), &Note->Shape().Pen());
  EXPECT_STREQ(Annotation.AlignmentPath, "TextAlignment");
  // Detached, as in the earlier test, before the locals are destroyed.
  Selector.SetParentChart(nullptr);
}
