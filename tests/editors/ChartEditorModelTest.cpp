// The chart editor's rules without a window: visible pages and the page a default
// tab opens, sub-pages made once, the tree of pages, the series-list buttons,
// groups, and the remembered size and position. Expected values are worked out by
// hand from the rules the dialog follows.
#include "editors/ChartEditorModel.h"
#include "engine/Chart.h"
#include "engine/SeriesGroups.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"

#include "core/Settings.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using enum TChartEditorTab;
using Sub = TChartSubPage;
using Main = TChartMainPage;

// Page shortcuts: a sub-page of Chart, or a main page with no sub-page.
TChartEditorPage OnChart(Sub S) {
  return {Main::Chart, S};
}
TChartEditorPage OnMain(Main M) {
  return {M, std::nullopt};
}

// Turns a page into caption text, "Main/Sub", or "none" when there is no page, so that failures
// print readably.
QString Describe(const std::optional<TChartEditorPage>& P) {
  if (!P) return QStringLiteral("none");
  QString Text = MainPageCaption(P->Main);
  if (P->Sub) Text += QStringLiteral("/") + SubPageCaption(*P->Sub);
  return Text;
}

TChartSeries& AddBar(TChart& Chart) {
  return *CreateSeriesOfClass(nullptr, &Chart, TBarSeries::StaticClassInfo(), nullptr);
}

} // namespace

TEST(ChartEditorPages, DefaultTabWithItsNeighboursHidden) {
  // Every tab, alone and with the tabs on both sides of it hidden too.
  struct Case {
    TChartEditorTab Tab;
    TChartEditorHiddenTabs Hidden;
    std::optional<TChartEditorPage> Expected;
  };
  // Among the chart tabs, a hidden tab opens the next visible tab after it; Axis with General,
  // Axis and Titles hidden opens Legend. Only when nothing visible follows does it open the
  // nearest visible tab before it: Walls with Paging, Walls and 3D hidden opens Panel. The series,
  // export, tools and print tabs open their own page and fall back to the series list under Chart.
  const Case Cases[] = {
      {cetMain, {}, OnChart(Sub::Series)},
      {cetMain, {cetMain, cetGeneral}, OnChart(Sub::Axis)},
      {cetGeneral, {}, OnChart(Sub::General)},
      {cetGeneral, {cetMain, cetGeneral, cetAxis}, OnChart(Sub::Titles)},
      {cetAxis, {}, OnChart(Sub::Axis)},
      {cetAxis, {cetAxis}, OnChart(Sub::Titles)},
      {cetAxis, {cetGeneral, cetAxis, cetTitles}, OnChart(Sub::Legend)},
      {cetTitles, {cetAxis, cetTitles, cetLegend}, OnChart(Sub::Panel)},
      {cetLegend, {cetTitles, cetLegend, cetPanel}, OnChart(Sub::Paging)},
      {cetPanel, {cetLegend, cetPanel, cetPaging}, OnChart(Sub::Walls)},
      {cetPaging, {cetPanel, cetPaging, cetWalls}, OnChart(Sub::View3D)},
      {cetWalls, {cetPaging, cetWalls, cet3D}, OnChart(Sub::Panel)},
      // Nothing after 3D: the nearest visible one before it.
      {cet3D, {cetWalls, cet3D}, OnChart(Sub::Paging)},
      {cet3D, {}, OnChart(Sub::View3D)},
      {cetSeriesGeneral, {}, OnMain(Main::Series)},
      {cetSeriesGeneral, {cet3D, cetSeriesGeneral, cetSeriesMarks}, OnMain(Main::Series)},
      {cetSeriesMarks, {}, OnMain(Main::Series)},
      {cetSeriesMarks, {cetSeriesGeneral, cetAllSeries}, OnChart(Sub::Series)},
      // The series editor itself is no default: the dialog starts on the series list.
      {cetAllSeries, {}, OnChart(Sub::Series)},
      {cetAllSeries, {cetSeriesMarks, cetAllSeries, cetSeriesData, cetMain}, OnChart(Sub::General)},
      {cetSeriesData, {}, OnMain(Main::Data)},
      {cetSeriesData, {cetAllSeries, cetSeriesData, cetExport}, OnChart(Sub::Series)},
      {cetExport, {}, OnMain(Main::Export)},
      {cetExport, {cetSeriesData, cetExport, cetExportNative}, OnChart(Sub::Series)},
      {cetExportNative, {}, OnChart(Sub::Series)},
      {cetTools, {}, OnMain(Main::Tools)},
      {cetTools, {cetExportNative, cetTools, cetAnimations}, OnChart(Sub::Series)},
      {cetAnimations, {}, OnMain(Main::Animations)},
      {cetAnimations, {cetTools, cetAnimations, cetPrintPreview}, OnChart(Sub::Series)},
      {cetPrintPreview, {}, OnMain(Main::Print)},
      {cetPrintPreview, {cetAnimations, cetPrintPreview}, OnChart(Sub::Series)},
  };
  for (const Case& C : Cases) {
    // Tools and animations are both available, so only the hidden tabs decide the page.
    const TChartEditorPages Pages = VisiblePages(C.Hidden, true, true);
    EXPECT_EQ(Describe(DefaultPage(C.Tab, Pages)), Describe(C.Expected)) << "tab " << int(C.Tab);
  }
}

TEST(ChartEditorPages, EverySubPageHiddenHidesChartAndOpensTheNextMainPage) {
  TChartEditorHiddenTabs AllSub;
  // Every tab numbered below ChartSubPageCount is hidden, which removes every chart sub-page, as
  // the check on Chart below confirms.
  for (int i = 0; i < ChartSubPageCount; ++i)
    AllSub.Include(TChartEditorTab(i));
  struct Case {
    const char* Name;
    TChartEditorHiddenTabs Extra;
    bool Tools, Animations;
    std::optional<TChartEditorPage> Expected;
  };
  // The fallback order the cases walk through is Data, Tools, Animations, Export, then Print, and
  // no page once all of them are gone. Tools and Animations also need their flags to be true.
  const Case Cases[] = {
      {"data shows", {}, true, true, OnMain(Main::Data)},
      {"data hidden", {cetSeriesData}, true, true, OnMain(Main::Tools)},
      {"no tool types", {cetSeriesData}, false, true, OnMain(Main::Animations)},
      {"no tool or animation types", {cetSeriesData}, false, false, OnMain(Main::Export)},
      {"only print", {cetSeriesData, cetExport}, false, false, OnMain(Main::Print)},
      {"nothing",
       {cetSeriesData, cetExport, cetPrintPreview, cetTools, cetAnimations},
       true,
       true,
       std::nullopt},
  };
  for (const Case& C : Cases) {
    TChartEditorHiddenTabs Hidden = AllSub;
    // The extra tabs go into a copy, so each case starts from all chart sub-pages hidden and
    // nothing more.
    for (int i = 0; i < ChartEditorTabCount; ++i)
      if (C.Extra.Contains(TChartEditorTab(i))) Hidden.Include(TChartEditorTab(i));
    const TChartEditorPages Pages = VisiblePages(Hidden, C.Tools, C.Animations);
    EXPECT_FALSE(Pages.Shows(Main::Chart)) << C.Name;
    // With Chart gone, tabs from the start, middle and end of the chart range all land on the same
    // page.
    for (TChartEditorTab Tab : {cetMain, cetAxis, cet3D})
      EXPECT_EQ(Describe(DefaultPage(Tab, Pages)), Describe(C.Expected)) << C.Name;
  }
}

TEST(ChartEditorPages, HiddenTabsMapToTheirPages) {
  // With nothing hidden and tools and animations on, every sub-page flag and every main-page flag
  // is set.
  const TChartEditorPages All = VisiblePages({}, true, true);
  for (bool S : All.Sub)
    EXPECT_TRUE(S);
  for (bool M : All.Main)
    EXPECT_TRUE(M);
  // Only the series list left: "Chart" shows, but no chart settings.
  TChartEditorHiddenTabs Hidden{cetGeneral, cetAxis,  cetTitles, cetLegend,       cetPanel,
                                cetPaging,  cetWalls, cet3D,     cetSeriesGeneral};
  // cetMain stays visible, which keeps the Chart page for the series list, while
  // ShowsChartSettings reports only the setting sub-pages.
  const TChartEditorPages P = VisiblePages(Hidden, true, false);
  EXPECT_TRUE(P.Shows(Main::Chart));
  EXPECT_FALSE(P.ShowsChartSettings());
  EXPECT_FALSE(P.SeriesGeneral);
  EXPECT_TRUE(P.SeriesMarks);
  EXPECT_FALSE(P.Shows(Main::Animations)); // no animation type registered
  EXPECT_TRUE(P.Shows(Main::Tools));
}

TEST(ChartEditorPages, EachPageIsBuiltOnItsFirstVisitOnly) {
  // FirstVisit returns true once per page and marks that page built, while Built only reads the
  // mark. Sub-pages and main pages are tracked apart.
  TLazyPages Lazy;
  EXPECT_FALSE(Lazy.Built(Sub::Axis));
  EXPECT_TRUE(Lazy.FirstVisit(Sub::Axis));
  EXPECT_FALSE(Lazy.FirstVisit(Sub::Axis));
  EXPECT_TRUE(Lazy.Built(Sub::Axis));
  EXPECT_FALSE(Lazy.Built(Sub::Titles));
  EXPECT_TRUE(Lazy.FirstVisit(Main::Data));
  EXPECT_FALSE(Lazy.FirstVisit(Main::Data));
  EXPECT_FALSE(Lazy.Built(Main::Tools));
}

TEST(ChartEditorTree, TwoCustomAxesAndTwelveSeries) {
  TEditorTreeContent Content;
  for (int i = 1; i <= 12; ++i)
    Content.Series << QStringLiteral("Series%1").arg(i);
  Content.CustomAxes = 2;
  Content.Tools = QStringList{"Annotation", "Cursor"};
  // Animations is hidden, so its root node is missing from the list below.
  const auto Roots = BuildEditorTree(Content, VisiblePages({cetAnimations}, true, true));
  QStringList Top;
  for (const TEditorTreeNode& N : Roots)
    Top << N.Text;
  EXPECT_EQ(Top, (QStringList{"Series", "Chart", "Data", "Tools", "Export", "Print"}));
  // Twelve series exceed the ten that still start expanded, as the next test shows.
  EXPECT_EQ(Roots[0].Children.size(), 12u);
  EXPECT_FALSE(Roots[0].Expanded); // 11 or more series start collapsed
  EXPECT_EQ(Roots[0].Children[11].Text, "Series12");
  EXPECT_TRUE(Roots[1].Expanded);
  QStringList ChartChildren;
  for (const TEditorTreeNode& N : Roots[1].Children)
    ChartChildren << N.Text;
  EXPECT_EQ(ChartChildren,
            (QStringList{"General", "Axis", "Titles", "Legend", "Panel", "Paging", "Walls", "3D"}));
  QStringList Axes, Titles, Walls;
  for (const TEditorTreeNode& N : Roots[1].Children[1].Children)
    Axes << N.Text;
  for (const TEditorTreeNode& N : Roots[1].Children[2].Children)
    Titles << N.Text;
  for (const TEditorTreeNode& N : Roots[1].Children[6].Children)
    Walls << N.Text;
  // The six standard axes come first, then one node per custom axis, numbered from 0.
  EXPECT_EQ(Axes, (QStringList{"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Right",
                               "Depth Top", "Custom 0", "Custom 1"}));
  // The last axis node keeps its position in this list, 7, as its Index.
  EXPECT_EQ(Roots[1].Children[1].Children[7].Kind, TEditorNodeKind::Axis);
  EXPECT_EQ(Roots[1].Children[1].Children[7].Index, 7);
  EXPECT_EQ(Titles, (QStringList{"Title", "SubTitle", "SubFoot", "Footer"}));
  EXPECT_EQ(Walls, (QStringList{"Left", "Right", "Bottom", "Back"}));
  // Tools hold one node per tool name, in the order given.
  ASSERT_EQ(Roots[3].Children.size(), 2u);
  EXPECT_EQ(Roots[3].Children[1].Text, "Cursor");
  EXPECT_EQ(Roots[3].Children[1].Kind, TEditorNodeKind::Tool);
}

TEST(ChartEditorTree, TenSeriesExpandAndNoChartNodeWithoutSettings) {
  TEditorTreeContent Content;
  for (int i = 1; i <= 10; ++i)
    Content.Series << QStringLiteral("S%1").arg(i);
  // cetMain and cetSeriesGeneral stay visible, yet with every setting page hidden the tree has no
  // Chart node; false for tools and animations drops those roots too.
  TChartEditorHiddenTabs Hidden{cetGeneral, cetAxis,   cetTitles, cetLegend,
                                cetPanel,   cetPaging, cetWalls,  cet3D};
  const auto Roots = BuildEditorTree(Content, VisiblePages(Hidden, false, false));
  EXPECT_TRUE(Roots[0].Expanded);
  QStringList Top;
  for (const TEditorTreeNode& N : Roots)
    Top << N.Text;
  EXPECT_EQ(Top, (QStringList{"Series", "Data", "Export", "Print"}));
}

TEST(ChartEditorSeriesList, ButtonsPerOptionsStyleAndSelection) {
  TChart Chart;
  TChartSeries& Plain = AddBar(Chart);
  TChartSeries& NoDelete = AddBar(Chart);
  NoDelete.SetStyle(tssDenyDelete);
  TChartSeries& Template = AddBar(Chart);
  Template.SetStyle(tssIsTemplate);
  TChartSeries& Fixed = AddBar(Chart);
  Fixed.SetStyle(tssDenyChangeType | tssDenyClone);
  using enum TChartEditorOption;
  // Defaults hold every option except ceGroups, as the next test checks.
  const TChartEditorOptions All = TChartEditorOptions::Defaults();
  struct Case {
    const char* Name;
    TChartEditorOptions Options;
    TSeriesListSelection Selection;
    TSeriesListButtons Expected; // Add Delete Title Change Clone Arrows Up Down
  };
  // Up is off at index 0 and Down at the last index. With nothing or two selected (index -1), only
  // Add and the arrows stay on. tssDenyDelete keeps Title and Clone, a template loses Delete and
  // Clone, and an inherited series loses Delete and Change. Without options, Up and Down still
  // follow the position, while Arrows needs ceOrderSeries.
  const Case Cases[] = {
      {"nothing selected",
       All,
       {{}, -1, 4},
       {true, false, false, false, false, true, false, false}},
      {"first of four", All, {{&Plain}, 0, 4}, {true, true, true, true, true, true, false, true}},
      {"middle", All, {{&Plain}, 2, 4}, {true, true, true, true, true, true, true, true}},
      {"last", All, {{&Plain}, 3, 4}, {true, true, true, true, true, true, true, false}},
      {"only one", All, {{&Plain}, 0, 1}, {true, true, true, true, true, true, false, false}},
      {"deny delete: clone and title stay",
       All,
       {{&NoDelete}, 1, 4},
       {true, false, true, true, true, true, true, true}},
      {"template", All, {{&Template}, 1, 4}, {true, false, true, true, false, true, true, true}},
      {"deny change and clone",
       All,
       {{&Fixed}, 1, 4},
       {true, true, true, false, false, true, true, true}},
      {"inherited",
       All,
       {{&Plain}, 1, 4, true},
       {true, false, true, false, true, true, true, true}},
      {"two selected",
       All,
       {{&Plain, &NoDelete}, -1, 4},
       {true, false, false, false, false, true, false, false}},
      {"no options", {}, {{&Plain}, 1, 4}, {false, false, false, false, false, false, true, true}},
      {"only add and order",
       {ceAdd, ceOrderSeries},
       {{&Plain}, 1, 4},
       {true, false, false, false, false, true, true, true}},
      {"only delete, title, change, clone",
       {ceDelete, ceTitle, ceChange, ceClone},
       {{&Plain}, 0, 4},
       {false, true, true, true, true, false, false, true}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(SeriesListButtons(C.Options, C.Selection), C.Expected) << C.Name;
}

TEST(ChartEditorSeriesList, DefaultOptionsAreAllButGroups) {
  const TChartEditorOptions D = TChartEditorOptions::Defaults();
  for (int i = 0; i <= int(TChartEditorOption::ceGroups); ++i)
    EXPECT_EQ(D.Contains(TChartEditorOption(i)),
              TChartEditorOption(i) != TChartEditorOption::ceGroups)
        << i;
}

TEST(ChartEditorSeriesList, SeriesViewButtonWhenDesigningAllowedOrGrouped) {
  struct TCase {
    bool Designing, Allowed, Groups, Shown;
  };
  const TCase Cases[] = {{false, false, false, false},
                         {true, false, false, true},
                         {false, true, false, true},
                         {false, false, true, true},
                         {true, true, true, true}};
  // The button shows when any of designing, the shared allowance or the ceGroups option is set;
  // only all three off hides it.
  for (const TCase& C : Cases) {
    TChartEditorOptions Options = TChartEditorOptions::Defaults();
    if (C.Groups) Options.Include(TChartEditorOption::ceGroups);
    // SeriesViewAllowed returns shared state by reference, so each case sets it and it is put back
    // to false after the loop for the tests that follow.
    SeriesViewAllowed() = C.Allowed;
    EXPECT_EQ(SeriesViewShown(Options, C.Designing), C.Shown)
        << C.Designing << C.Allowed << C.Groups;
  }
  SeriesViewAllowed() = false;
}

TEST(ChartEditorGroups, RowsChecksAndDragging) {
  TChart Chart;
  TChartSeries& A = AddBar(Chart);
  TChartSeries& B = AddBar(Chart);
  TChartSeries& C = AddBar(Chart);
  TSeriesGroup* G1 = Chart.SeriesGroups().AddGroup(QStringLiteral("One"));
  TSeriesGroup* G2 = Chart.SeriesGroups().AddGroup(QStringLiteral("Two"));
  G1->Series().Add(&A);
  G1->Series().Add(&B);
  // With B inactive, group One (where A is active) is partly checked, and so is "(all)".
  B.SetActive(false);

  // With true, the list starts with the "(all)" row, whose Group is null; with false that row is
  // left out, hence 2 rows further down.
  auto Rows = GroupRows(Chart, true);
  ASSERT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows[0].Text, "(all)");
  EXPECT_EQ(Rows[0].Group, nullptr);
  EXPECT_EQ(Rows[0].Check, Qt::PartiallyChecked);
  EXPECT_EQ(Rows[1].Text, "One");
  EXPECT_EQ(Rows[1].Check, Qt::PartiallyChecked);
  EXPECT_EQ(Rows[2].Check, Qt::Checked); // an empty group counts as all active
  EXPECT_EQ(GroupRows(Chart, false).size(), 2u);

  // Checking or unchecking a group sets Active on its members only; C, which is in no group, is
  // untouched.
  ApplyGroupCheck(Chart, G1, Qt::Checked);
  EXPECT_TRUE(A.Active() && B.Active());
  ApplyGroupCheck(Chart, G1, Qt::Unchecked);
  EXPECT_FALSE(A.Active() || B.Active());
  EXPECT_TRUE(C.Active());
  ApplyGroupCheck(Chart, G1, Qt::PartiallyChecked); // leaves the mixture
  EXPECT_FALSE(A.Active());
  // A null group stands for "(all)" and changes every series.
  ApplyGroupCheck(Chart, nullptr, Qt::Checked);
  EXPECT_TRUE(A.Active() && B.Active() && C.Active());
  ApplyGroupCheck(Chart, nullptr, Qt::Unchecked);
  EXPECT_EQ(Chart.CountActiveSeries(), 0);
  EXPECT_EQ(GroupRows(Chart, true)[0].Check, Qt::Unchecked);

  // B from group One onto Two: joins Two once, leaves One.
  DropSeriesOnGroup(B, G1, G2);
  // The arguments are the series, the group it is dragged from and the group it is dropped on. The
  // second drop changes nothing, since B is already in Two and no longer in One.
  DropSeriesOnGroup(B, G1, G2);
  EXPECT_EQ(SeriesOfGroup(Chart, G2), (std::vector<TChartSeries*>{&B}));
  EXPECT_EQ(SeriesOfGroup(Chart, G1), (std::vector<TChartSeries*>{&A}));
  // Onto "(all)": only leaves the selected group.
  DropSeriesOnGroup(A, G1, nullptr);
  EXPECT_TRUE(SeriesOfGroup(Chart, G1).empty());
  // For a null group, SeriesOfGroup lists every series of the chart.
  EXPECT_EQ(SeriesOfGroup(Chart, nullptr).size(), 3u);
  // Dragged while "(all)" is selected: joins the group, leaves nothing.
  DropSeriesOnGroup(C, nullptr, G2);
  EXPECT_EQ(SeriesOfGroup(Chart, G2), (std::vector<TChartSeries*>{&B, &C}));
}

TEST(ChartEditorSettings, DefaultSizeFromTheSizeTexts) {
  struct Case {
    const char* Width;
    const char* Height;
    int Ppi, Caption;
    TEditorSize Expected;
  };
  // Sizes scale by Ppi/96 and are truncated, and the height also gains the caption height beyond
  // 18. Texts that are not positive numbers give the designed 414 by 347, and results are clamped
  // to between 100 and 10000.
  const Case Cases[] = {
      {"414", "347", 96, 18, {414, 347}},
      {"414", "347", 120, 18, {517, 433}}, // 414*120/96 = 517.5, 347*120/96 = 433.75
      {"414", "347", 144, 23, {621, 525}}, // 520 + 23 - 18
      {"500", "400", 96, 18, {500, 400}},  // translated texts
      {"abc", "347", 96, 18, {414, 347}},  // not a number: the designed size
      {"414", "", 96, 18, {414, 347}},
      {"-20", "0", 96, 18, {414, 347}},
      {"99999999", "30", 96, 18, {10000, 100}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(DefaultEditorSize(QString::fromLatin1(C.Width), QString::fromLatin1(C.Height), C.Ppi,
                                C.Caption),
              C.Expected)
        << C.Width << "x" << C.Height << " at " << C.Ppi;
}

TEST(ChartEditorSettings, StoredPositionSizeAndTreeAreClampedOntoTheScreen) {
  // TRect holds Left, Top, Right and Bottom, so Designed is 414 by 347 at 100,100.
  const TRect Screen{0, 0, 1920, 1080};
  const TRect Designed{100, 100, 514, 447};
  struct Case {
    const char* Name;
    TChartEditorSettings S;
    TRect Screen;
    TRect Expected;
    int Tree;
  };
  // Builds settings from optional stored values; Pos and Size say whether the position and the
  // size are remembered.
  auto Stored = [](std::optional<int> L, std::optional<int> T, std::optional<int> W,
                   std::optional<int> H, int Tree = DesignedTreeWidth, bool Pos = true,
                   bool Size = true) {
    TChartEditorSettings S;
    S.Left = L, S.Top = T, S.Width = W, S.Height = H, S.TreeWidth = Tree;
    S.RememberPosition = Pos, S.RememberSize = Size;
    return S;
  };
  // A window 600 wide stored at left 2500 moves to 1920 - 600 = 1320, and a negative position
  // becomes 0. Sizes below 100 grow to 100, and a tree narrower than 10 grows to 10. A size larger
  // than the screen shrinks to it, and a left of 100 on a screen starting at 1920 moves to 1920. A
  // left without a top is ignored.
  const Case Cases[] = {
      {"nothing stored", Stored({}, {}, {}, {}), Screen, Designed, 160},
      {"stored", Stored(50, 60, 600, 500), Screen, {50, 60, 650, 560}, 160},
      {"negative position", Stored(-30, -5, 600, 500), Screen, {0, 0, 600, 500}, 160},
      {"tiny size and tree", Stored(10, 10, 20, 99, 3), Screen, {10, 10, 110, 110}, 10},
      {"beyond the right edge", Stored(2500, 100, 600, 500), Screen, {1320, 100, 1920, 600}, 160},
      {"beyond the bottom", Stored(100, 1200, 600, 500), Screen, {100, 580, 700, 1080}, 160},
      {"partly off", Stored(1500, 900, 600, 500), Screen, {1320, 580, 1920, 1080}, 160},
      {"from a larger screen", Stored(0, 0, 3000, 2000), Screen, {0, 0, 1920, 1080}, 160},
      {"second screen to the right",
       Stored(100, 100, 600, 500),
       {1920, 0, 3840, 1080},
       {1920, 100, 2520, 600},
       160},
      {"position not remembered",
       Stored(50, 60, 600, 500, 160, false),
       Screen,
       {100, 100, 700, 600},
       160},
      {"size not remembered",
       Stored(50, 60, 600, 500, 160, true, false),
       Screen,
       {50, 60, 464, 407},
       160},
      {"only left stored", Stored(50, {}, {}, {}), Screen, Designed, 160},
  };
  for (const Case& C : Cases) {
    // PlaceEditor takes the stored settings, the designed bounds and the bounds of the screen the
    // window must fit on.
    const TEditorGeometry G = PlaceEditor(C.S, Designed, C.Screen);
    EXPECT_EQ(G.Bounds, C.Expected) << C.Name << ": " << G.Bounds.Left << "," << G.Bounds.Top << ","
                                    << G.Bounds.Right << "," << G.Bounds.Bottom;
    EXPECT_EQ(G.TreeWidth, C.Tree) << C.Name;
  }
}

TEST(ChartEditorSettings, ReadAndWriteTheStore) {
  TMemorySettings Store;
  // An empty store gives the defaults: position, size and tree mode remembered, groups off, the
  // designed tree width, and no font, position or size.
  TChartEditorSettings Fresh = TChartEditorSettings::Read(Store);
  EXPECT_TRUE(Fresh.RememberPosition && Fresh.RememberSize && Fresh.TreeMode);
  EXPECT_FALSE(Fresh.SeriesGroups);
  EXPECT_EQ(Fresh.TreeWidth, DesignedTreeWidth);
  EXPECT_FALSE(Fresh.Font || Fresh.Left || Fresh.Width);

  TEditorClosingState State;
  State.TreeMode = true;
  State.TreeWidth = 200;
  State.SeriesGroups = true;
  State.RememberPosition = true;
  State.RememberSize = true;
  State.Bounds = {10, 20, 424, 367};
  // Bounds 10,20,424,367 are 414 by 347, the same as DefaultSize, so only the position is written.
  State.DefaultSize = {414, 347};
  WriteEditorSettings(Store, State);
  TChartEditorSettings S = TChartEditorSettings::Read(Store);
  EXPECT_EQ(S.TreeWidth, 200);
  EXPECT_TRUE(S.SeriesGroups);
  EXPECT_EQ(S.Left, 10);
  EXPECT_EQ(S.Top, 20);
  // The default size is not written.
  EXPECT_FALSE(S.Width || S.Height);

  // 600 by 500 differs from the default size, so the width and height are now written.
  State.Bounds = {10, 20, 610, 520};
  State.TreeMode = false;
  State.TreeWidth = 999;
  WriteEditorSettings(Store, State);
  S = TChartEditorSettings::Read(Store);
  EXPECT_EQ(S.Width, 600);
  EXPECT_EQ(S.Height, 500);
  EXPECT_EQ(S.TreeWidth, 200); // written only in tree mode
}

TEST(ChartEditorSettings, EditorFontText) {
  struct Case {
    const char* Text;
    std::optional<TEditorFontSetting> Expected;
  };
  // The text is "name,size,colour", with spaces around each part trimmed; the colour is a number
  // or a named constant such as clRed. A missing or invalid part, an empty name or a size of 0
  // gives no result.
  const Case Cases[] = {
      {"Arial,10,0", TEditorFontSetting{"Arial", 10, 0}},
      {" DejaVu Sans , 12 , 255", TEditorFontSetting{"DejaVu Sans", 12, 255}},
      {"Arial,9,clRed", TEditorFontSetting{"Arial", 9, 0x0000FF}},
      {"", std::nullopt},
      {"Arial,ten,0", std::nullopt},
      {"Arial,0,0", std::nullopt},
      {"Arial,10", std::nullopt},
      {",10,0", std::nullopt},
      {"Arial,10,notacolour", std::nullopt},
  };
  for (const Case& C : Cases) {
    const auto F = ParseEditorFont(QString::fromLatin1(C.Text));
    ASSERT_EQ(F.has_value(), C.Expected.has_value()) << C.Text;
    if (!F) continue;
    EXPECT_EQ(F->Name, C.Expected->Name) << C.Text;
    EXPECT_EQ(F->Size, C.Expected->Size) << C.Text;
    EXPECT_EQ(F->Color, C.Expected->Color) << C.Text;
  }
}
