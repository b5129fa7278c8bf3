// The main window in a real X server: the start file, the File menu and its
// shortcuts, commands that wait for other pieces, clicks on chart elements and their
// menus, dropped files, and the window placement kept between runs.
#include "app/MainForm.h"
#include "app/FormatBars.h"
#include "app/WebCharts.h"
#include "app/WebGalleryDialog.h"
#include "core/ClassRegistry.h"
#include "core/Properties.h"
#include "core/Settings.h"
#include "editors/ChartEditor.h"
#include "editors/ChartEditorPages.h"
#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/DrawLineTool.h"
#include "tools/FullScreenTool.h"
#include "tools/Registration.h"
#include "tools/SelectorTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using test::TScriptedPrompts;

// Each TEST_F gets a fresh fixture from gtest, so the in-memory settings, the scripted prompts and
// the temporary directory start empty in every test. Values written to FSettings or FPrompts
// before ShowForm or a key click are what the form and its dialogs then read.
class MainFormTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, so every form built later finds the chart
  // library started and the tools registered. The argument is passed as it stands.
  static void SetUpTestSuite() {
    StartChartLibrary(3);
    RegisterTools();
  }

  // A saved chart with one line series of four points.
  QString LineChartFile() {
    // Uses its own prompts and controller rather than the fixture's, so saving here adds nothing
    // to FPrompts.Questions or FPrompts.Errors that a test counts later.
    TScriptedPrompts Prompts;
    TDocumentController Doc(Prompts);
    auto* Line = new TLineSeries(&Doc.Chart());
    Line->SetParentChart(&Doc.Chart());
    Line->FillSampleValues(4);
    // SaveAs takes this name from the scripted prompts instead of a dialog. The name already ends
    // in ".kel"; compare the Ctrl+S case, where "saved" comes back as "saved.kel".
    Prompts.SaveName = FDir.filePath(QStringLiteral("lines.kel"));
    EXPECT_TRUE(Doc.SaveAs());
    // Returns the path the controller recorded, so callers compare against exactly what the form
    // will later report as its current file.
    return Doc.CurrentFile();
  }

  // Every form shares FSettings and FPrompts. An empty StartFile keeps the default chart, which
  // the first test pins down as one bar series of six points.
  std::unique_ptr<TMainForm> ShowForm(const QString& StartFile = {}) {
    auto Form = std::make_unique<TMainForm>(FSettings, &FPrompts);
    Form->SetStartFile(StartFile);
    // A fixed size keeps the areas the tests read after a repaint (ShapeBounds, ChartRect,
    // PosAxis) the same from run to run.
    Form->resize(1000, 700);
    Form->show();
    // EXPECT rather than ASSERT: a window that never maps is reported, but the form is still
    // returned so the caller's own checks run and report too.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    // Shortcuts reach the active window only.
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return Form;
  }

  // Holds every file the tests save; QTemporaryDir removes it with its contents when the fixture
  // is destroyed.
  QTemporaryDir FDir;
  TMemorySettings FSettings;
  // Scripted answers: SaveName, OpenName, Answer and Confirmed steer the next prompt, while
  // Questions and Errors record what was asked or shown.
  TScriptedPrompts FPrompts;
};

// Chooses an entry of the element list as the user would.
void ChoosePart(TMainForm& Form, const QString& Text) {
  QComboBox* List = Form.PartList();
  const int At = List->findText(Text);
  // The streamed text names the missing entry in the failure message; ASSERT here returns from
  // this helper only, not from the calling test.
  ASSERT_GE(At, 0) << Text.toStdString();
  List->setCurrentIndex(At);
  emit List->activated(At);
}

// Looks one level deep: the first action with text Path0 and a submenu is searched for Path1. If
// no entry there matches, a later Path0 action is tried. Returns null when either level is
// missing.
QAction* SubmenuAction(QMenu& Menu, const QString& Path0, const QString& Path1) {
  for (QAction* A : Menu.actions())
    if (A->text() == Path0 && A->menu())
      for (QAction* B : A->menu()->actions())
        if (B->text() == Path1) return B;
  return nullptr;
}

// Separators are dropped, so expected lists name only real items. A submenu appears as its menu
// action's text, for example "&Reopen".
QStringList MenuTexts(const QMenu& Menu) {
  QStringList Texts;
  for (const QAction* A : Menu.actions())
    if (!A->isSeparator()) Texts << A->text();
  return Texts;
}

} // namespace

// The first form lives in its own scope and is destroyed before the second is built. The default
// chart has one bar series of six points, is unmodified and is titled "Chart1"; the second form,
// given a start file, shows that file's line series instead.
TEST_F(MainFormTest, TheStartFileReplacesTheDefaultSeries) {
  {
    auto Form = ShowForm();
    TChart& C = Form->Document().Chart();
    ASSERT_EQ(C.SeriesCount(), 1);
    EXPECT_NE(dynamic_cast<TBarSeries*>(C.SeriesList().Item(0)), nullptr);
    EXPECT_EQ(C.SeriesList().Item(0)->Count(), 6);
    EXPECT_FALSE(Form->Document().Modified());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - Chart1"));
    // Status panel 0 names the current selection, which starts as the whole chart.
    EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("Chart"));
  }
  const QString File = LineChartFile();
  auto Form = ShowForm(File);
  TChart& C = Form->Document().Chart();
  ASSERT_EQ(C.SeriesCount(), 1);
  EXPECT_NE(dynamic_cast<TLineSeries*>(C.SeriesList().Item(0)), nullptr);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - lines.kel"));
  // Opening the start file puts it into the recent list; the reopen action carries the full path
  // in its data, not in its text.
  ASSERT_EQ(Form->RecentFiles().Items().size(), 1u);
  EXPECT_EQ(Form->ReopenMenu()->actions().value(0)->data().toString(), File);
  // Visible now that the recent list holds a file, unlike the empty start checked in the next
  // test.
  EXPECT_TRUE(Form->ReopenMenu()->menuAction()->isVisible());
  // The selector tool stays last in the chart's tool list even after a loaded file replaces the
  // chart's contents.
  EXPECT_EQ(C.Tools().Items().back(), Form->Document().Selector());
}

TEST_F(MainFormTest, FileMenuItemsAndShortcuts) {
  auto Form = ShowForm();
  QMenu* File = Form->MenuAction({"&File"})->menu();
  ASSERT_NE(File, nullptr);
  EXPECT_EQ(
      MenuTexts(*File),
      (QStringList{"&New", "New using &Wizard...", "&Open...", "&Save", "Save &as...",
                   "&Import Data...", "&Reopen", "Send by e-&mail...", "E&xport...",
                   "Print Pre&view...", "&Print...", "&Exit"}));
  const std::pair<const char*, const char*> Shortcuts[] = {{"&New", "Ctrl+N"},
                                                           {"&Open...", "Ctrl+O"},
                                                           {"&Save", "Ctrl+S"},
                                                           {"Send by e-&mail...", "Ctrl+M"},
                                                           {"&Print...", "Ctrl+P"},
                                                           {"&Exit", "Ctrl+Q"},
                                                           {"Save &as...", "Ctrl+Shift+S"}};
  // Each shortcut is compared with the sequence parsed from its text; streaming the item names the
  // failing entry.
  for (const auto& [Item, Keys] : Shortcuts)
    EXPECT_EQ(Form->MenuAction({"&File", Item})->shortcut(),
              QKeySequence(QString::fromLatin1(Keys)))
        << Item;
  // Nothing recent yet: the submenu is hidden.
  EXPECT_FALSE(Form->ReopenMenu()->menuAction()->isVisible());

  // Ctrl+S on a new chart asks for a name and saves; Ctrl+N after an edit asks first.
  FPrompts.SaveName = FDir.filePath(QStringLiteral("saved"));
  // Marking the chart modified shows "Modified" in status panel 3. Ctrl+S on an untitled chart
  // then takes the name from SaveName, adds ".kel" because "saved" has no extension, and clears
  // the panel.
  Form->Document().SetModified(true);
  EXPECT_EQ(Form->StatusPanel(3)->text(), QStringLiteral("Modified"));
  QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("saved.kel"))));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - saved.kel"));
  EXPECT_EQ(Form->StatusPanel(3)->text(), QString());
  Form->Document().SetModified(true);
  // With Cancel, the save question is asked once and the chart keeps its one series.
  FPrompts.Answer = TSaveAnswer::Cancel;
  QTest::keyClick(Form.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(FPrompts.Questions.size(), 1);
  EXPECT_EQ(Form->Document().Chart().SeriesCount(), 1);
  // With No, the edit is discarded: a second question is recorded and the new chart has no series,
  // unlike the startup chart with its bar series.
  FPrompts.Answer = TSaveAnswer::No;
  QTest::keyClick(Form.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(FPrompts.Questions.size(), 2);
  EXPECT_EQ(Form->Document().Chart().SeriesCount(), 0);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - Chart1"));

  // Ctrl+O opens what the open dialog names.
  FPrompts.OpenName = LineChartFile();
  QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Form->Document().CurrentFile(), *FPrompts.OpenName);
  // Two recent files by now: "saved.kel" from Ctrl+S and the file just opened.
  EXPECT_EQ(Form->RecentFiles().Items().size(), 2u);
}

TEST_F(MainFormTest, CommandsWaitingForOtherPartsAreDisabledWithATip) {
  auto Form = ShowForm();
  // Each of these commands is expected to exist, to be disabled and to carry a tip starting "Not
  // available yet: needs ".
  const QStringList Hooks[] = {{"&File", "New using &Wizard..."},
                               {"&View", "&Open GL"},
                               {"&Tools", "&Options..."},
                               {"&Help", "&Help Index..."}};
  for (const QStringList& Path : Hooks) {
    QAction* A = Form->MenuAction(Path);
    ASSERT_NE(A, nullptr) << Path.join(" > ").toStdString();
    EXPECT_FALSE(A->isEnabled()) << Path.join(" > ").toStdString();
    EXPECT_TRUE(A->toolTip().startsWith(QStringLiteral("Not available yet: needs ")))
        << A->toolTip().toStdString();
    // QAction::trigger does nothing on a disabled action, so the unchanged Modified flag
    // afterwards shows that none of the four reached the document.
    A->trigger(); // disabled: nothing happens
  }
  EXPECT_FALSE(Form->Document().Modified());
  // Commands of the window itself are there and enabled.
  for (const QStringList& Path :
       {QStringList{"&View", "&Legend"}, QStringList{"&Tools", "&Text mode"},
        QStringList{"&Help", "&About..."}, QStringList{"&Edit", "&Copy"},
        QStringList{"&Tools", "&Web Charts Gallery..."},
        QStringList{"&Tools", "&Language..."}, QStringList{"&Tools", "&Update version..."}})
    EXPECT_TRUE(Form->MenuAction(Path) && Form->MenuAction(Path)->isEnabled())
        << Path.join(" > ").toStdString();
  // The theme menu lists the platform's styles, sorted.
  QStringList Styles = MenuTexts(*Form->MenuAction({"&Tools", "T&heme"})->menu());
  // A case-insensitive sorted copy must equal the menu's own order; the list must not be empty
  // either.
  QStringList Sorted = Styles;
  Sorted.sort(Qt::CaseInsensitive);
  EXPECT_FALSE(Styles.isEmpty());
  EXPECT_EQ(Styles, Sorted);
}

// The bars become 5, 7 and a line series adds 1, 2. The copied text is one row per point index and
// one tab-separated column per series in chart order, so row 0 is "5\t1" and row 1 is "7\t2".
TEST_F(MainFormTest, CopyOffTheChartTabGivesTheDataSeparatedByTabs) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  ASSERT_EQ(C.SeriesCount(), 1);
  C.Series(0)->Clear();
  C.Series(0)->Add(5);
  C.Series(0)->Add(7);
  auto* Line = new TLineSeries(&C);
  Line->SetParentChart(&C);
  Line->Add(1);
  Line->Add(2);
  QTabWidget* Tabs = Form->MainTabs();
  // Tab texts may hold an '&' mnemonic, which is removed before comparing.
  for (int i = 0; i < Tabs->count(); ++i)
    if (Tabs->tabText(i).remove(u'&') == u"Data") Tabs->setCurrentIndex(i);
  ASSERT_EQ(Tabs->tabText(Tabs->currentIndex()).remove(u'&'), QStringLiteral("Data"));
  // Clearing first means stale clipboard text cannot pass the check.
  QApplication::clipboard()->clear();
  QAction* Copy = Form->MenuAction({"&Edit", "&Copy"});
  ASSERT_TRUE(Copy && Copy->isEnabled());
  Copy->trigger();
  // Splits on any run of CR and LF and skips empty parts, so the line-ending style and a trailing
  // newline do not change Rows.
  const QStringList Rows = QApplication::clipboard()->text().split(
      QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
  EXPECT_EQ(Rows, QStringList({QStringLiteral("5\t1"), QStringLiteral("7\t2")}));
}

TEST_F(MainFormTest, ClickedPartsNameThemselvesAndTheirMenusSetProperties) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  C.Title().SetText({QStringLiteral("Sales")});
  TChartWidget* View = Form->ChartView();
  // The repaint lays the chart out, so the ShapeBounds, PosAxis and CalcXPos/CalcYPos values read
  // below match what is drawn.
  View->repaint();
  TChartSeries& Bars = *C.SeriesList().Item(0);
  const TRect Legend = C.Legend().ShapeBounds;
  const TRect Title = C.Title().ShapeBounds;
  struct TCase {
    const char* Name;
    QPoint At;
    TPartMenu Menu;
    QString Text;
    QString FirstItem;
  };
  // The legend and title are clicked at their centres. The series is clicked at point 2's x,
  // halfway between its value and the bottom axis line, so inside the bar. The axis is clicked one
  // pixel left of the left axis line, 3 pixels below the plot's middle; for ChartRect.Top 40 and
  // Height 400 that y is 40 + 200 + 3 = 243.
  const TCase Cases[] = {
      {"legend", QPoint((Legend.Left + Legend.Right) / 2, (Legend.Top + Legend.Bottom) / 2),
       TPartMenu::Legend, "Legend", "&Visible"},
      {"title", QPoint((Title.Left + Title.Right) / 2, (Title.Top + Title.Bottom) / 2),
       TPartMenu::Title, "Title", "&Text..."},
      {"series", QPoint(Bars.CalcXPos(2), (Bars.CalcYPos(2) + C.BottomAxis()->PosAxis) / 2),
       TPartMenu::Series, Bars.Name(), "&Edit..."},
      {"axis", QPoint(C.LeftAxis()->PosAxis - 1, C.ChartRect.Top + C.ChartRect.Height() / 2 + 3),
       TPartMenu::Axis, "Left Axis", "&Edit..."},
  };
  // Each click replaces the selection. The menu kind is compared as int so a failure prints plain
  // numbers. The status panel and the first context-menu item must follow the clicked element.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QTest::mouseClick(View, Qt::LeftButton, {}, Case.At);
    EXPECT_EQ(int(Form->Selection().Menu), int(Case.Menu));
    EXPECT_EQ(Form->Selection().Text, Case.Text);
    EXPECT_EQ(Form->StatusPanel(0)->text(), Case.Text);
    ASSERT_FALSE(Form->PartMenu()->actions().isEmpty());
    EXPECT_EQ(Form->PartMenu()->actions().first()->text(), Case.FirstItem);
  }
  // The bar series' menu ends with the bar items; "&Style" > "C&one" sets its style.
  QTest::mouseClick(View, Qt::LeftButton, {}, Cases[2].At);
  QAction* Style = nullptr;
  for (QAction* A : Form->PartMenu()->actions())
    if (A->text() == u"&Style") Style = A;
  ASSERT_TRUE(Style && Style->menu());
  QAction* Cone = nullptr;
  for (QAction* A : Style->menu()->actions())
    if (A->text() == u"C&one") Cone = A;
  ASSERT_NE(Cone, nullptr);
  // Clearing Modified first means the check after the trigger proves that the Cone item itself
  // marked the document.
  Form->Document().SetModified(false);
  Cone->trigger();
  EXPECT_EQ(static_cast<TBarSeries&>(Bars).BarStyle(), TBarStyle::bsCone);
  EXPECT_TRUE(Form->Document().Modified());

  // The legend's "&Visible" hides it.
  QTest::mouseClick(View, Qt::LeftButton, {}, Cases[0].At);
  Form->Document().SetModified(false);
  // The legend menu's first item is "&Visible", as the case table checked. Triggering it hides the
  // legend.
  Form->PartMenu()->actions().first()->trigger();
  EXPECT_FALSE(C.Legend().Visible());
  EXPECT_TRUE(Form->Document().Modified());
  View->repaint();
  // The screenshot is only saved for inspection; nothing asserts on it.
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-clicked.png")));
}

// The drag-enter event must be accepted, as in a real drag, before the drop is sent with the same
// mime data naming the saved file.
TEST_F(MainFormTest, ADroppedFileLoads) {
  const QString File = LineChartFile();
  auto Form = ShowForm();
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(File)});
  const QPoint At = Form->rect().center();
  QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form.get(), &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form.get(), &Drop);
  // qWaitFor processes events for up to five seconds by default, so the load may finish after
  // sendEvent returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().CurrentFile() == File; }));
  EXPECT_NE(dynamic_cast<TLineSeries*>(Form->Document().Chart().SeriesList().Item(0)), nullptr);
}

TEST_F(MainFormTest, PlacementAndOptionsSurviveARestart) {
  QTemporaryDir Config;
  // Pointing XDG_CONFIG_HOME at a temporary directory makes TFileSettings write its file there,
  // which the next assertion confirms.
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  const QRect Placed(40, 60, 1000, 640);
  {
    TFileSettings Store;
    ASSERT_TRUE(Store.FileName().startsWith(Config.path()));
    TMainForm Form(Store, &FPrompts);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // A window manager may apply the geometry later, so the test waits for it; the streamed values
    // show where the window actually landed.
    Form.setGeometry(Placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.geometry() == Placed; }))
        << Form.x() << "," << Form.y() << " " << Form.width() << "x" << Form.height();
    Form.MenuAction({"&View", "Status &Bar"})->setChecked(false);
    // Closing the window, then Sync, writes the placement and the unchecked status bar to the file
    // before the next block reads it with a fresh store.
    EXPECT_TRUE(Form.close());
    Store.Sync();
  }
  {
    TFileSettings Store;
    TMainForm Form(Store, &FPrompts);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    EXPECT_EQ(Form.geometry(), Placed);
    EXPECT_FALSE(Form.MenuAction({"&View", "Status &Bar"})->isChecked());
    EXPECT_FALSE(Form.statusBar()->isVisible());
    Form.close();
    // A stored maximised state maximises the next window.
    Store.WriteBool(ConfigKey(), QStringLiteral("FormState"), true);
  }
  {
    TFileSettings Store;
    TMainForm Form(Store, &FPrompts);
    // Checked without show(): the maximised state is expected to be set while the form is being
    // constructed.
    EXPECT_TRUE(Form.windowState() & Qt::WindowMaximized);
  }
  // Clears the variable so later tests do not read this test's configuration.
  qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(MainFormTest, SeriesListCommandsChangeTheChartAndMarkIt) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  QListWidget* List = Form->SeriesList();
  // Finds the first list action with this exact text, or null. The cast gives both returns the
  // same type, which a lambda needs to deduce its return type.
  auto Command = [&](const QString& Text) {
    for (QAction* A : List->actions())
      if (A->text() == Text) return A;
    return static_cast<QAction*>(nullptr);
  };
  auto Names = [&] {
    QStringList Result;
    for (TChartSeries* S : C.SeriesList())
      Result << S->Name();
    return Result;
  };
  ASSERT_EQ(List->count(), 1);
  List->setCurrentRow(0);
  ASSERT_NE(Command("Dup&licate"), nullptr);
  // The copy is added after the original under the next free name, "Series2", and the chart is
  // marked.
  Command("Dup&licate")->trigger();
  EXPECT_EQ(Names(), (QStringList{"Series1", "Series2"}));
  EXPECT_EQ(List->count(), 2);
  EXPECT_TRUE(Form->Document().Modified());

  Form->Document().SetModified(false);
  List->setCurrentRow(0);
  // Moving row 0 down swaps the two series, and the current row follows the moved series to row 1.
  Command("Move Do&wn")->trigger();
  EXPECT_EQ(Names(), (QStringList{"Series2", "Series1"}));
  EXPECT_EQ(List->currentRow(), 1);
  EXPECT_TRUE(Form->Document().Modified());

  // Deleting asks first; No keeps the series.
  List->setCurrentRow(0);
  List->item(0)->setSelected(true);
  FPrompts.Confirmed = false;
  Command("&Delete")->trigger();
  EXPECT_EQ(C.SeriesCount(), 2);
  FPrompts.Confirmed = true;
  Command("&Delete")->trigger();
  EXPECT_EQ(Names(), QStringList{"Series1"});
  // After the delete the selector is still the chart's last tool.
  EXPECT_EQ(C.Tools().Items().back(), Form->Document().Selector());
}

namespace {

// A colour dialog that answers at once.
class TColorAnswer : public IChartGridPrompts {
public:
  TColor Color = clRed;
  std::optional<TColor> PromptColor(QWidget*, TColor) override { return Color; }
};

// Matches the exact text, '&' included, among top-level items only; returns the first match or
// null.
QAction* ItemOf(const QMenu& Menu, const QString& Text) {
  for (QAction* A : Menu.actions())
    if (A->text() == Text) return A;
  return nullptr;
}

} // namespace

TEST_F(MainFormTest, TheDataTabsMenuActsOnTheCurrentPoint) {
  auto Form = ShowForm();
  TChartSeries& Bars = *Form->Document().Chart().Series(0);
  QMenu& Menu = *Form->DataMenu();
  EXPECT_EQ(MenuTexts(Menu), (QStringList{"&Edit Color...", "Default &Color", "Make &null point",
                                          "&Append row", "&Delete row", "&Text font..."}));
  TColorAnswer Answer;
  Form->Grid()->SetPrompts(&Answer);
  TCustomChartGrid& G = Form->Grid()->Grid();
  int Values = -1;
  // Column 0 is skipped; the column whose target list is the bar series' Y values is the one
  // edited.
  for (int Col = 1; Col < G.ColCount(); ++Col)
    if (G.ColumnTarget(Col).List == &Bars.YValues()) Values = Col;
  ASSERT_GT(Values, 0);
  // FirstRowNum() + 1 is the second data row, that is point index 1.
  G.SetCurrent(Values, G.FirstRowNum() + 1); // the second point
  // Both values are recorded before any command runs. Third is point 2's value, so after "&Delete
  // row" removes point 1 it must be found at index 1.
  const TColor AutoColor = Bars.ValueColor(1);
  const double Third = Bars.YValues().Value(2);
  struct TCase {
    const char* Item;
    std::function<bool()> Done;
  };
  // The cases run in order and build on each other: "&Append row" takes the six points to 7, and
  // "&Delete row" removes point 1 to get back to 6.
  const TCase Cases[] = {
      {"&Edit Color...", [&] { return Bars.ValueColor(1) == clRed; }},
      {"Default &Color", [&] { return Bars.ValueColor(1) == AutoColor; }},
      {"Make &null point", [&] { return Bars.IsNull(1); }},
      {"&Append row", [&] { return Bars.Count() == 7; }},
      {"&Delete row",
       [&] { return Bars.Count() == 6 && Bars.YValues().Value(1) == Third; }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Item);
    // The current cell is reset for each case, and aboutToShow is emitted as a real popup would,
    // before the item and its enabled state are read.
    G.SetCurrent(Values, G.FirstRowNum() + 1);
    emit Menu.aboutToShow();
    QAction* A = ItemOf(Menu, QString::fromLatin1(Case.Item));
    ASSERT_NE(A, nullptr);
    ASSERT_TRUE(A->isEnabled());
    Form->Document().SetModified(false);
    A->trigger();
    EXPECT_TRUE(Case.Done());
    EXPECT_TRUE(Form->Document().Modified());
  }
  Menu.popup(Form->Grid()->mapToGlobal(QPoint(60, 60)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Menu));
  Menu.grab().save(test::TestOutputPath(QStringLiteral("office-data-menu.png")));
  Menu.hide();
  // The grid is given back no prompt object, so it does not keep a pointer to Answer, a local that
  // ends with this test.
  Form->Grid()->SetPrompts(nullptr);
}

TEST_F(MainFormTest, TheGalleryStripsMenuAndASampleDroppedOnTheChart) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TGalleryStrip& Strip = *Form->GalleryStrip();
  TChartGalleryPanel& Panel = Strip.Panel();
  // findChild returns the first QMenu below the strip, taken here as its context menu.
  QMenu* Menu = Strip.findChild<QMenu*>();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(MenuTexts(*Menu), (QStringList{"Border", "&Right side", "&Show Hints", "Sm&all",
                                           "S&mooth", "View &3D", "&Hide"}));
  const int Count = Panel.ChartCount();
  ASSERT_GT(Count, 1);
  // The strip is one column of squares: count x (width - 2) high.
  EXPECT_EQ(Strip.Samples()->size(), QSize(100, Count * 98));
  ItemOf(*Menu, "Sm&all")->trigger();
  // "Sm&all" makes the squares 50 wide and 48 high, so the second sample's top is 48, one square
  // below the first. Triggering it again restores the large size.
  EXPECT_EQ(Strip.Samples()->size(), QSize(50, Count * 48));
  EXPECT_EQ(Panel.GetChart(1)->Bounds.Top, 48);
  Menu->popup(Strip.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-gallery-small.png")));
  Menu->grab().save(test::TestOutputPath(QStringLiteral("office-gallery-menu.png")));
  Menu->hide();
  ItemOf(*Menu, "Sm&all")->trigger();
  EXPECT_EQ(Strip.Samples()->size(), QSize(100, Count * 98));

  // Both positions are in form coordinates: the strip starts left of the chart view, and "&Right
  // side" moves it past the view's left edge. The wait covers a layout that updates later; the
  // second trigger moves it back.
  EXPECT_LT(Strip.x(), Form->ChartView()->mapTo(Form.get(), QPoint()).x());
  ItemOf(*Menu, "&Right side")->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Strip.x() > Form->ChartView()->mapTo(Form.get(), QPoint()).x(); }));
  ItemOf(*Menu, "&Right side")->trigger();

  // "Border" toggles the pen of the first sample's series: off on the first trigger, back on with
  // the second.
  ItemOf(*Menu, "Border")->trigger();
  EXPECT_FALSE(Panel.GetChart(0)->SeriesList().First()->Pen().Visible());
  ItemOf(*Menu, "Border")->trigger();
  EXPECT_TRUE(Panel.GetChart(0)->SeriesList().First()->Pen().Visible());

  // "View &3D" flips the 3D setting of both the document's chart and the gallery panel, and marks
  // the document.
  const bool Was3D = C.View3D();
  Form->Document().SetModified(false);
  ItemOf(*Menu, "View &3D")->trigger();
  EXPECT_EQ(C.View3D(), !Was3D);
  EXPECT_EQ(Panel.View3D(), !Was3D);
  EXPECT_TRUE(Form->Document().Modified());

  // A sample dropped beside the chart adds nothing; on the chart it adds a series
  // of its class, filled and selected.
  const TGalleryChart& Lines = *Panel.GetChart(0);
  ASSERT_EQ(Lines.SeriesList().First()->ClassName(), QStringLiteral("TLineSeries"));
  // Builds the drag data for the first sample, whose series class was just checked as TLineSeries.
  const std::unique_ptr<QMimeData> Data = SampleDragData(Lines);
  auto DropAt = [&](const QPoint& At) {
    QDragEnterEvent Enter(At, Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(At, Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Drop);
  };
  // Dropped on the strip, the sample is accepted by drag-enter but adds no series. Dropped on the
  // chart view, it adds a TLineSeries with NumSampleValues points, selects it, marks the document
  // and adds a row to the series list.
  DropAt(Strip.mapTo(Form.get(), Strip.rect().center()));
  EXPECT_EQ(C.SeriesCount(), 1);
  Form->Document().SetModified(false);
  DropAt(Form->ChartView()->mapTo(Form.get(), Form->ChartView()->rect().center()));
  ASSERT_EQ(C.SeriesCount(), 2);
  TChartSeries* Added = C.Series(1);
  EXPECT_NE(dynamic_cast<TLineSeries*>(Added), nullptr);
  EXPECT_EQ(Added->Count(), Added->NumSampleValues());
  EXPECT_EQ(Form->Selection().Series, Added);
  EXPECT_TRUE(Form->Document().Modified());
  EXPECT_EQ(Form->SeriesList()->count(), 2);

  // A click on a sample turns the selected series into its class.
  const TGalleryChart* Bars = nullptr;
  // Finds the horizontal-bar sample by its series' class name; if several match, the last one is
  // kept.
  for (int i = 0; i < Panel.ChartCount(); ++i)
    if (Panel.GetChart(i)->SeriesList().First()->ClassName() == u"THorizBarSeries")
      Bars = Panel.GetChart(i);
  ASSERT_NE(Bars, nullptr);
  const QPoint Sample((Bars->Bounds.Left + Bars->Bounds.Right) / 2,
                      (Bars->Bounds.Top + Bars->Bounds.Bottom) / 2);
  // Scrolls the strip so the sample is on screen. The click uses the sample's Bounds directly,
  // since those are in the Samples() widget's coordinates.
  Strip.ensureVisible(Sample.x(), Sample.y());
  QTest::mouseClick(Strip.Samples(), Qt::LeftButton, {}, Sample);
  // Still two series: the selected one, at index 1, changes class in place, and series 0 keeps its
  // bar class.
  ASSERT_EQ(C.SeriesCount(), 2);
  EXPECT_EQ(C.Series(1)->ClassName(), QStringLiteral("THorizBarSeries"));
  EXPECT_EQ(C.Series(0)->ClassName(), QStringLiteral("TBarSeries"));

  // "&Hide" hides the strip and unchecks the View menu's "&Gallery" item as well.
  ItemOf(*Menu, "&Hide")->trigger();
  EXPECT_FALSE(Strip.isVisible());
  EXPECT_FALSE(Form->MenuAction({"&View", "&Gallery"})->isChecked());
}

TEST_F(MainFormTest, FullScreenShowsTheChartAloneUntilEscape) {
  auto Form = ShowForm();
  // The chart view itself goes full screen and leaves its place, so its parent is recorded to
  // check it comes back to the same spot.
  QWidget* Place = Form->ChartView()->parentWidget();
  QAction* Full = Form->MenuAction({"&View", "&Full Screen"});
  ASSERT_TRUE(Full && Full->isEnabled());
  Full->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ChartView()->isFullScreen(); }));
  ASSERT_NE(Form->Document().FullScreen(), nullptr);
  EXPECT_TRUE(Form->Document().FullScreen()->Shown());
  // The view must be the active window before Escape, or the key would not reach it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ChartView()->isActiveWindow(); }));
  Form->ChartView()->grab().save(test::TestOutputPath(QStringLiteral("office-full-screen.png")));
  QTest::keyClick(Form->ChartView(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->ChartView()->isFullScreen(); }));
  // After Escape the view is back in the same splitter at index 0, and looking at it full screen
  // does not mark the document.
  EXPECT_EQ(Form->ChartView()->parentWidget(), Place);
  EXPECT_EQ(static_cast<QSplitter*>(Place)->indexOf(Form->ChartView()), 0);
  EXPECT_FALSE(Form->Document().Modified());
  // The item again brings it back too.
  Full->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ChartView()->isFullScreen(); }));
  Full->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->ChartView()->isFullScreen(); }));
}

TEST_F(MainFormTest, TheWebGalleryLoadsTheChartAtThePickedAddress) {
  QByteArray Served;
  {
    TScriptedPrompts Prompts;
    TDocumentController Writer(Prompts);
    for (int i = 0; i < 2; ++i) {
      auto* Line = new TLineSeries(&Writer.Chart());
      Line->SetParentChart(&Writer.Chart());
      Line->FillSampleValues(5);
    }
    Prompts.SaveName = FDir.filePath(QStringLiteral("web.kel"));
    ASSERT_TRUE(Writer.SaveAs());
    QFile File(*Prompts.SaveName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    Served = File.readAll();
  }
  test::TLoopbackServer Server;
  test::THttpAnswer Chart;
  Chart.Body = Served;
  Server.Serve("/gallery/two-lines.kel", Chart);
  const QString Address = Server.URL("/gallery/two-lines.kel");
  // Seeds the stored web-gallery history, so the first dialog is expected to offer exactly this
  // one address.
  AddToWebGallery(FSettings, QStringLiteral("http://127.0.0.1:1/used-before.kel"));

  auto Form = ShowForm();
  // The dialog is modal: it is answered once it shows.
  QStringList Offered;
  QString Title;
  auto Answer = [&](const QString& Typed) {
    // Typed is captured by value because Answer's parameter is gone when the timer fires; the
    // by-reference captures are locals that live until the test ends.
    QTimer::singleShot(0, [&, Typed] {
      auto* Dialog = dynamic_cast<TWebGalleryDialog*>(QApplication::activeModalWidget());
      // If no gallery dialog is the active modal widget at that moment, nothing is recorded or
      // typed.
      if (!Dialog) return;
      Title = Dialog->windowTitle();
      Offered.clear();
      for (int i = 0; i < Dialog->AddressBox()->count(); ++i)
        Offered << Dialog->AddressBox()->itemText(i);
      Dialog->AddressBox()->setEditText(Typed);
      Dialog->grab().save(test::TestOutputPath(QStringLiteral("office-web-gallery.png")));
      QTest::keyClick(Dialog->AddressBox(), Qt::Key_Return);
    });
  };
  QAction* Gallery = Form->MenuAction({"&Tools", "&Web Charts Gallery..."});
  ASSERT_NE(Gallery, nullptr);
  // The address is typed with spaces around it. The history later holds Address without them, so
  // the dialog trims the text before using it.
  Answer(QStringLiteral("  ") + Address + QStringLiteral(" "));
  Gallery->trigger();
  EXPECT_EQ(Title, QStringLiteral("Plotiva Office Web Gallery"));
  EXPECT_EQ(Offered, QStringList{"http://127.0.0.1:1/used-before.kel"});
  // The loaded chart has both served series, but it is marked modified, has no current file and
  // shows an empty status panel 2, since nothing was opened from disk.
  TChart& C = Form->Document().Chart();
  ASSERT_EQ(C.SeriesCount(), 2);
  EXPECT_NE(dynamic_cast<TLineSeries*>(C.Series(0)), nullptr);
  EXPECT_EQ(C.Series(1)->Count(), 5);
  EXPECT_TRUE(Form->Document().Modified());
  EXPECT_TRUE(Form->Document().CurrentFile().isEmpty());
  EXPECT_EQ(Form->StatusPanel(2)->text(), QString());
  EXPECT_EQ(Form->SeriesList()->count(), 2);
  EXPECT_EQ(C.Tools().Items().back(), Form->Document().Selector());
  EXPECT_TRUE(FPrompts.Errors.isEmpty()) << FPrompts.Errors.join(u'\n').toStdString();
  EXPECT_EQ(ReadWebGallery(FSettings).value(0), Address);

  // Next time the last address comes first; an address that fails shows the error
  // and leaves an empty chart.
  FPrompts.Answer = TSaveAnswer::No;
  Answer(Server.URL("/gallery/missing.kel"));
  Gallery->trigger();
  // The address loaded last is now offered first. The missing path gives a 404 error, shown
  // through the prompts, and leaves the chart with no series.
  EXPECT_EQ(Offered.value(0), Address);
  ASSERT_EQ(FPrompts.Errors.size(), 1);
  EXPECT_TRUE(FPrompts.Errors[0].startsWith(QStringLiteral("Error code: 404")))
      << FPrompts.Errors[0].toStdString();
  EXPECT_EQ(C.SeriesCount(), 0);
}

TEST_F(MainFormTest, TheStoredDefaultPaletteColoursTheFirstChartAndNewOnes) {
  // A chosen theme waits for the themes: its palette choice still applies.
  FSettings.WriteInteger(EditorSettingsKey, QStringLiteral("DefaultTheme"), 2);
  FSettings.WriteInteger(EditorSettingsKey, QStringLiteral("DefaultPalette"), 3);
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  EXPECT_EQ(C.ColorPaletteIndex(), 3);
  EXPECT_FALSE(Form->Document().Modified());
  C.SetColorPaletteIndex(0);
  FPrompts.Answer = TSaveAnswer::No;
  ASSERT_TRUE(Form->Document().New());
  EXPECT_EQ(C.ColorPaletteIndex(), 3);
}

// The font bar writes the selected element's font, and its alignment where it has one;
// each change marks the document modified. Elements without a font leave the bar off.
TEST_F(MainFormTest, TheFontBarFormatsTheSelectedPartsFont) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TFontBar& Bar = *Form->FontBar();
  // ChooseColor stands in for the colour dialog and always returns Chosen.
  const TColor Chosen = 0x00336699;
  Bar.ChooseColor = [Chosen](TColor) { return std::optional<TColor>(Chosen); };
  // The first selection is the whole chart, which has no font, so the bar starts disabled.
  EXPECT_EQ(Form->PartList()->currentText(), QStringLiteral("Chart"));
  EXPECT_FALSE(Bar.Action("Bold")->isEnabled());
  EXPECT_FALSE(Bar.SizeBox()->isEnabled());

  ChoosePart(*Form, QStringLiteral("Title"));
  EXPECT_EQ(Form->Selection().Text, QStringLiteral("Title"));
  TKelFont& Font = C.Title().Font();
  // Before is the title's style before any change. The cases run in order and build on each other:
  // bold adds fsBold, underline adds fsUnderline, and the second bold removes fsBold again,
  // leaving Before | fsUnderline.
  const TFontStyles Before = Font.Style();
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    std::function<bool()> Done;
  };
  const TCase Cases[] = {
      {"bold", [&] { Bar.Action("Bold")->trigger(); },
       [&] { return Font.Style() == (Before | fsBold); }},
      {"underline", [&] { Bar.Action("Underline")->trigger(); },
       [&] { return Font.Style() == (Before | fsBold | fsUnderline); }},
      {"bold again", [&] { Bar.Action("Bold")->trigger(); },
       [&] { return Font.Style() == (Before | fsUnderline); }},
      {"right", [&] { Bar.Action("Right")->trigger(); },
       [&] { return C.Title().Alignment() == TAlignment::taRightJustify; }},
      {"colour", [&] { Bar.Action("Font Color...")->trigger(); },
       [&] { return Font.Color() == Chosen; }},
      {"size", [&] { Bar.SizeBox()->setValue(17); }, [&] { return Font.Size() == 17; }},
      {"spacing", [&] { Bar.SpacingBox()->setValue(3); },
       [&] { return Font.InterCharSize() == 3; }},
      {"name", [&] { Bar.NameBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"))); },
       [&] { return Font.Name() == Bar.NameBox()->currentFont().family(); }},
  };
  // Modified is cleared before each case, so every check proves that this one change marked the
  // document.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form->Document().SetModified(false);
    Case.Act();
    EXPECT_TRUE(Case.Done());
    EXPECT_TRUE(Form->Document().Modified());
  }
  EXPECT_NE(Font.Name(), QStringLiteral("Arial"));
  EXPECT_TRUE(Bar.Action("Underline")->isChecked());
  EXPECT_TRUE(Bar.Action("Right")->isChecked());
  // A value the font holds already changes nothing.
  Form->Document().SetModified(false);
  // 17 is already the size, so the spin box emits no change and the document stays unmodified.
  Bar.SizeBox()->setValue(17);
  EXPECT_FALSE(Form->Document().Modified());

  Form->ChartView()->repaint();
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-font-bar.png")));

  // The axis' labels; the bar shows the new element's values.
  ChoosePart(*Form, QStringLiteral("Left Axis"));
  EXPECT_FALSE(Bar.Action("Underline")->isChecked());
  EXPECT_EQ(Bar.SizeBox()->value(), C.LeftAxis()->LabelsFont().Size());
  EXPECT_FALSE(Bar.Action("Right")->isEnabled()); // axis labels have no alignment here
  Bar.Action("Italic")->trigger();
  EXPECT_TRUE(C.LeftAxis()->LabelsFont().Style() & fsItalic);
  EXPECT_FALSE(C.Title().Font().Style() & fsItalic);

  // A series has no font: the bar is off and its commands do nothing.
  ChoosePart(*Form, C.Series(0)->Name());
  EXPECT_FALSE(Bar.Action("Bold")->isEnabled());
  EXPECT_FALSE(Bar.SizeBox()->isEnabled());
  Form->Document().SetModified(false);
  Bar.Action("Bold")->trigger();
  EXPECT_FALSE(Form->Document().Modified());
}

// The border bar writes the selected element's pen: colour, style and width, showing
// a hidden frame; an element without a pen leaves the bar off.
TEST_F(MainFormTest, TheBorderBarFormatsTheSelectedPartsPen) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TBorderBar& Bar = *Form->BorderBar();
  // Replaces the colour dialog with a fixed answer.
  Bar.ChooseColor = [](TColor) { return std::optional<TColor>(0x000000FF); };
  EXPECT_FALSE(Bar.StyleBox()->isEnabled());

  ChoosePart(*Form, QStringLiteral("Title"));
  TChartPen& Frame = C.Title().Pen();
  // The frame is hidden first, so the check after the colour command shows that choosing a colour
  // also makes the frame visible.
  Frame.SetVisible(false);
  Form->Document().SetModified(false);
  Bar.ColorAction()->trigger();
  EXPECT_EQ(Frame.Color(), TColor(0x000000FF));
  EXPECT_TRUE(Frame.Visible());
  EXPECT_TRUE(Form->Document().Modified());

  ChoosePart(*Form, QStringLiteral("Legend"));
  TChartPen& Pen = C.Legend().Pen();
  Form->Document().SetModified(false);
  Bar.WidthBox()->setValue(4);
  EXPECT_EQ(Pen.Width(), 4);
  EXPECT_TRUE(Form->Document().Modified());
  const int Dash = Bar.StyleBox()->findText(QStringLiteral("Dash"));
  ASSERT_GE(Dash, 0);
  Form->Document().SetModified(false);
  // setCurrentIndex does not emit activated, so the signal is sent by hand, as ChoosePart does for
  // the element list.
  Bar.StyleBox()->setCurrentIndex(Dash);
  emit Bar.StyleBox()->activated(Dash);
  EXPECT_EQ(Pen.Style(), TPenStyle::psDash);
  EXPECT_TRUE(Form->Document().Modified());

  // The series' pen, and the bar following the selection back to the legend.
  ChoosePart(*Form, C.Series(0)->Name());
  EXPECT_EQ(Form->Selection().Series, C.Series(0));
  Bar.WidthBox()->setValue(2);
  EXPECT_EQ(C.Series(0)->Pen().Width(), 2);
  ChoosePart(*Form, QStringLiteral("Legend"));
  EXPECT_EQ(Bar.WidthBox()->value(), 4);
  EXPECT_EQ(Bar.StyleBox()->currentText(), QStringLiteral("Dash"));

  // The whole chart has no pen here, so the width box and the colour command are disabled.
  ChoosePart(*Form, QStringLiteral("Chart"));
  EXPECT_EQ(Form->Selection().Text, QStringLiteral("Chart"));
  EXPECT_FALSE(Bar.WidthBox()->isEnabled());
  EXPECT_FALSE(Bar.ColorAction()->isEnabled());
}

// Choosing in the element list selects as a click does: the status panel, the context
// menu and the series list follow; a selected annotation joins the list.
TEST_F(MainFormTest, ThePartListSelectsAsAClickDoes) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  ChoosePart(*Form, QStringLiteral("Legend"));
  EXPECT_EQ(int(Form->Selection().Menu), int(TPartMenu::Legend));
  EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("Legend"));
  EXPECT_EQ(Form->PartMenu()->actions().first()->text(), QStringLiteral("&Visible"));
  // A series' marks appear as "<series name> Marks"; choosing them selects the marks menu and
  // makes that series the current row of the series list.
  ChoosePart(*Form, C.Series(0)->Name() + QStringLiteral(" Marks"));
  EXPECT_EQ(int(Form->Selection().Menu), int(TPartMenu::Marks));
  EXPECT_EQ(Form->SeriesList()->currentRow(), 0);

  // An entry whose series went meanwhile selects nothing and leaves the list.
  auto* Gone = new TLineSeries(&C);
  Gone->SetName(QStringLiteral("Gone"));
  Gone->SetParentChart(&C);
  ChoosePart(*Form, QStringLiteral("Legend"));
  ASSERT_GE(Form->PartList()->findText(QStringLiteral("Gone")), 0);
  // Deleted directly, not through the form, so the list entry outlives its series. Choosing the
  // entry keeps Legend selected, removes the entry and shows Legend again.
  delete Gone;
  ChoosePart(*Form, QStringLiteral("Gone"));
  EXPECT_EQ(Form->Selection().Text, QStringLiteral("Legend"));
  EXPECT_EQ(Form->PartList()->findText(QStringLiteral("Gone")), -1);
  EXPECT_EQ(Form->PartList()->currentText(), QStringLiteral("Legend"));

  // The list follows the series list: a series deleted there leaves it.
  QListWidget* Series = Form->SeriesList();
  // Unlike the earlier Command helper, this one triggers every action with the given text.
  auto Command = [&](const QString& Text) {
    for (QAction* A : Series->actions())
      if (A->text() == Text) A->trigger();
  };
  Series->setCurrentRow(0);
  Command(QStringLiteral("Dup&licate"));
  ASSERT_EQ(C.SeriesCount(), 2);
  const QString Copy = C.Series(1)->Name();
  ASSERT_GE(Form->PartList()->findText(Copy), 0);
  // The selection is cleared so only the copy's row is selected, and Confirmed is set so the
  // delete question is answered yes. The copy's entry then leaves the element list.
  Series->clearSelection();
  Series->setCurrentRow(1);
  Series->item(1)->setSelected(true);
  FPrompts.Confirmed = true;
  Command(QStringLiteral("&Delete"));
  ASSERT_EQ(C.SeriesCount(), 1);
  EXPECT_EQ(Form->PartList()->findText(Copy), -1);

  // A click on the title shows "Title" in the list.
  TChartWidget* View = Form->ChartView();
  View->repaint();
  const TRect Title = C.Title().ShapeBounds;
  QTest::mouseClick(View, Qt::LeftButton, {},
                    QPoint((Title.Left + Title.Right) / 2, (Title.Top + Title.Bottom) / 2));
  EXPECT_EQ(Form->PartList()->currentText(), QStringLiteral("Title"));

  // The annotation is selected through the selector, not by a click. The list shows it as a new
  // last entry named "Annotation", and choosing the Chart removes that entry again.
  auto* Note = new TAnnotationTool(&C);
  Note->SetParentChart(&C);
  Form->Document().Selector()->SetAnnotation(Note);
  EXPECT_EQ(Form->PartList()->currentText(), QStringLiteral("Annotation"));
  EXPECT_EQ(Form->PartList()->findText(QStringLiteral("Annotation")),
            Form->PartList()->count() - 1);
  // The entry is the selection itself: choosing it keeps the annotation selected.
  ChoosePart(*Form, QStringLiteral("Annotation"));
  EXPECT_EQ(Form->Document().Selector()->Annotation(), Note);
  ChoosePart(*Form, QStringLiteral("Chart"));
  EXPECT_EQ(Form->PartList()->findText(QStringLiteral("Annotation")), -1);
}

// The colour modes in pixels: a red bar (255, 0, 0) in the shown chart becomes grey
// 85 by the plain average ((255 + 0 + 0) div 3), 76 by eye weights (0.3 x 255 = 76.5,
// halves to even), 255 - 85 = 170 inverted; "&Colors" brings the red back.
TEST_F(MainFormTest, ColourModesFilterTheShownChart) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  // 3D, the legend and the default series are removed, so the probe sees a flat bar of one colour.
  // Before any mode is applied, the first probe must read it as (255, 0, 0).
  C.SetView3D(false);
  C.Legend().SetVisible(false);
  delete C.Series(0);
  auto* Red = new TBarSeries(&C);
  Red->SetParentChart(&C);
  Red->SetSeriesColor(0x000000FF);
  // Hiding the marks keeps any mark label off the probed pixel.
  Red->Marks().SetVisible(false);
  Red->FillSampleValues(4);
  TChartSeries& Bars = *Red;
  TChartWidget* View = Form->ChartView();
  View->repaint();
  // Four pixels right of point 2's x and halfway between its value and the axis line, so inside
  // the bar.
  const QPoint Inside(Bars.CalcXPos(2) + 4, (Bars.CalcYPos(2) + C.BottomAxis()->PosAxis) / 2);
  auto Probe = [&] {
    View->repaint();
    return View->grab().toImage().pixelColor(Inside);
  };
  ASSERT_EQ(Probe(), QColor(255, 0, 0));
  QMenu* Menu = Form->PartMenu();
  const struct {
    const char* Item;
    QColor Expected;
  } Cases[] = {
      {"&Gray Scale", QColor(85, 85, 85)},
      {"&Inverted Gray Scale", QColor(170, 170, 170)},
      {"Gray &Scale Visual", QColor(76, 76, 76)},
      {"&Inverted Gray Scale", QColor(179, 179, 179)},
      {"&Colors", QColor(255, 0, 0)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Item);
    // The chart is chosen each time so PartMenu is the chart's menu, the one holding the "Color
    // &mode" submenu.
    ChoosePart(*Form, QStringLiteral("Chart"));
    QAction* Item =
        SubmenuAction(*Menu, QStringLiteral("Color &mode"), QString::fromLatin1(Case.Item));
    ASSERT_NE(Item, nullptr);
    ASSERT_TRUE(Item->isEnabled());
    Form->Document().SetModified(false);
    Item->trigger();
    EXPECT_TRUE(Form->Document().Modified());
    EXPECT_EQ(Probe(), Case.Expected);
  }
  // Grey shows the window's view only: the chart's file knows no colour mode.
  SubmenuAction(*Menu, QStringLiteral("Color &mode"), QStringLiteral("&Gray Scale"))->trigger();
  View->grab().save(test::TestOutputPath(QStringLiteral("office-gray.png")));
  EXPECT_EQ(Probe(), QColor(85, 85, 85));
  EXPECT_FALSE(C.Monochrome());
}

// "ToolFont" hides the font bar and, with it, the border bar in the next window.
TEST_F(MainFormTest, TheFontOptionShowsBothFormatBars) {
  // ToolFont is stored as 0 before the form is built. Triggering the Font item then shows both
  // bars together.
  FSettings.WriteInteger(ConfigKey(), QStringLiteral("ToolFont"), 0);
  auto Form = ShowForm();
  EXPECT_FALSE(Form->MenuAction({"&View", "&Toolbars", "&Font"})->isChecked());
  EXPECT_FALSE(Form->FontBar()->isVisible());
  EXPECT_FALSE(Form->BorderBar()->isVisible());
  Form->MenuAction({"&View", "&Toolbars", "&Font"})->trigger();
  EXPECT_TRUE(Form->FontBar()->isVisible());
  EXPECT_TRUE(Form->BorderBar()->isVisible());
}

// The Text tab shows the chart's text form highlighted: its first word is the bold
// "object", and the data of the bar series is italic navy.
TEST_F(MainFormTest, TheTextTabHighlightsTheTextForm) {
  auto Form = ShowForm();
  // Text mode is switched on before the "Text" tab is searched. The tab text is compared as it
  // stands, with no '&' removed.
  Form->MenuAction({"&Tools", "&Text mode"})->setChecked(true);
  QTabWidget* Tabs = Form->MainTabs();
  for (int i = 0; i < Tabs->count(); ++i)
    if (Tabs->tabText(i) == u"Text") Tabs->setCurrentIndex(i);
  // qobject_cast returns null if the current tab is not a plain text editor, for example when no
  // "Text" tab was found.
  auto* View = qobject_cast<QPlainTextEdit*>(Tabs->currentWidget());
  ASSERT_NE(View, nullptr);
  QTextDocument& Document = *View->document();
  ASSERT_TRUE(Document.firstBlock().text().startsWith(QStringLiteral("object ")));
  // Reads the layout's formats, not the block's character format, and returns the first range
  // covering At, or a default format if none does.
  auto FormatAt = [&](const QTextBlock& Block, int At) {
    for (const QTextLayout::FormatRange& Range : Block.layout()->formats())
      if (At >= Range.start && At < Range.start + Range.length) return Range.format;
    return QTextCharFormat();
  };
  // The formats may be applied after the text is set, so the test waits until the first character
  // is bold.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FormatAt(Document.firstBlock(), 0).fontWeight() == int(QFont::Bold); }));
  const QTextCursor Data = Document.find(QStringLiteral("{"));
  ASSERT_FALSE(Data.isNull());
  // The cursor returned by find sits after the match, so positionInBlock() - 1 is the brace
  // itself.
  const QTextCharFormat Brace = FormatAt(Data.block(), Data.positionInBlock() - 1);
  EXPECT_TRUE(Brace.fontItalic());
  EXPECT_EQ(Brace.foreground().color(), QColor(0x00, 0x00, 0x80));
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-text.png")));
}

TEST_F(MainFormTest, ALineDrawnOnTheChartMarksTheDocument) {
  auto Form = ShowForm();
  QAction* DrawLines = nullptr;
  // Searches every action owned by the form for "Draw Lines"; the last match is kept.
  for (QAction* A : Form->findChildren<QAction*>())
    if (A->text() == u"Draw Lines") DrawLines = A;
  ASSERT_NE(DrawLines, nullptr);
  DrawLines->setChecked(true);
  TChart& C = Form->Document().Chart();
  TChartWidget* View = Form->ChartView();
  View->repaint();
  // Both ends lie inside ChartRect. Press, move and release draw one line, and the Draw Lines tool
  // then holds it and the document is marked.
  const QPoint From(C.ChartRect.Left + 20, C.ChartRect.Top + 20);
  const QPoint To(C.ChartRect.Left + 120, C.ChartRect.Top + 80);
  Form->Document().SetModified(false);
  QTest::mousePress(View, Qt::LeftButton, {}, From);
  QTest::mouseMove(View, To);
  QTest::mouseRelease(View, Qt::LeftButton, {}, To);
  TDrawLineTool* Lines = nullptr;
  for (TKelCustomTool* T : C.Tools())
    if (auto* L = dynamic_cast<TDrawLineTool*>(T)) Lines = L;
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->Lines().Count(), 1);
  EXPECT_TRUE(Form->Document().Modified());
}

namespace {

// A series class the gallery strip does not list.
class TStepLineSeries : public TLineSeries {
  KEL_CLASS_INFO()
public:
  using TLineSeries::TLineSeries;
};

} // namespace

// The function-local static is built on the first call only, so every caller gets the same info:
// this class, named "TStepLineSeries", with TLineSeries as its parent and marked creatable.
const TClassInfo& TStepLineSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TStepLineSeries>("TStepLineSeries", &TLineSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TEST_F(MainFormTest, TheStripOffersTheSubStylesOfAClassItDoesNotList) {
  // Registers the class before the form is built; nothing in this test unregisters it.
  TClassRegistry::Instance().Register(TStepLineSeries::StaticClassInfo());
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TGalleryStrip& Strip = *Form->GalleryStrip();
  const int Standard = Strip.Panel().ChartCount();
  TChartSeries* Steps =
      CreateSeriesOfClass(&C, &C, TStepLineSeries::StaticClassInfo(), nullptr);
  Steps->FillSampleValues(5);
  Form->Document().Selector()->SetSeries(Steps);
  ASSERT_EQ(Form->Selection().Series, Steps);
  // A line's sub-styles: Normal, Stairs, Points, Height, Hollow, Colors, Marks,
  // No Border, Outline.
  ASSERT_EQ(Strip.Panel().ChartCount(), 9);
  EXPECT_EQ(Strip.Samples()->size(), QSize(100, 9 * 98));
  // Sample 1 is "Stairs" in the order listed above; clicking its centre sets Stairs on the same
  // series object, which keeps its class and marks the document.
  const TRect Stairs = Strip.Panel().GetChart(1)->Bounds;
  Form->Document().SetModified(false);
  QTest::mouseClick(Strip.Samples(), Qt::LeftButton, {},
                    QPoint((Stairs.Left + Stairs.Right) / 2, (Stairs.Top + Stairs.Bottom) / 2));
  ASSERT_EQ(C.SeriesCount(), 2);
  EXPECT_EQ(C.Series(1), Steps) << "the same series, its class kept";
  EXPECT_TRUE(static_cast<TLineSeries*>(Steps)->Stairs());
  EXPECT_TRUE(Form->Document().Modified());
  // A series of a listed class brings the standard samples back.
  Form->Document().Selector()->SetSeries(C.Series(0));
  EXPECT_EQ(Strip.Panel().ChartCount(), Standard);
  EXPECT_EQ(Strip.Samples()->height(), Standard * 98);
}

TEST_F(MainFormTest, TheChartEditorOpensOnTheChosenElement) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TChartWidget* View = Form->ChartView();
  View->repaint();
  // Runs Check on the editor the next command opens, then closes it.
  auto WhenOpen = [](std::function<void(TChartEditForm&)> Check) {
    auto Seen = std::make_shared<bool>(false);
    QTimer::singleShot(300, [Check, Seen] {
      auto* Editor = dynamic_cast<TChartEditForm*>(QApplication::activeModalWidget());
      if (!Editor) return;
      *Seen = true;
      Check(*Editor);
      Editor->accept();
    });
    return Seen;
  };

  auto Seen = WhenOpen([](TChartEditForm& E) {
    EXPECT_TRUE(E.MainPages()->isEnabled());
    EXPECT_EQ(E.MainPages()->currentIndex(), int(TChartMainPage::Chart));
  });
  Form->MenuAction({"&Edit", "&Properties..."})->trigger();
  EXPECT_TRUE(*Seen);
  // Opening and accepting the editor without an edit leaves the document unmodified.
  EXPECT_FALSE(Form->Document().Modified()) << "looking changes nothing";

  Seen = WhenOpen([](TChartEditForm& E) {
    EXPECT_EQ(E.MainPages()->currentIndex(), int(TChartMainPage::Tools));
  });
  Form->MenuAction({"&Edit", "Chart &Tools..."})->trigger();
  EXPECT_TRUE(*Seen);

  // A double click on the left axis opens the axis page on it; an edit there marks
  // the document.
  const QPoint OnAxis(C.LeftAxis()->PosAxis - 1, C.ChartRect.Top + C.ChartRect.Height() / 2 + 3);
  QTest::mouseClick(View, Qt::LeftButton, {}, OnAxis);
  ASSERT_EQ(int(Form->Selection().Menu), int(TPartMenu::Axis));
  Seen = WhenOpen([](TChartEditForm& E) {
    EXPECT_EQ(E.ChartPages()->currentIndex(), int(TChartSubPage::Axis));
    TElementPage* Axis = E.ElementPage(TChartSubPage::Axis);
    ASSERT_TRUE(Axis);
    EXPECT_EQ(Axis->Chosen(), 0) << "the left axis";
    // The first property page of the axis page's first tab holds the "Inverted" check box;
    // clicking it inverts the left axis and marks the document.
    TPropertyPage* Scales = FirstPropertyPage(*Axis->Tabs()->widget(0));
    ASSERT_TRUE(Scales);
    auto* Inverted = qobject_cast<QCheckBox*>(Scales->Control("Inverted"));
    ASSERT_TRUE(Inverted);
    Inverted->click();
  });
  QTest::mouseDClick(View, Qt::LeftButton, {}, OnAxis);
  // Keeps the event loop turning past the 300 ms timer, in case the editor opens after the double
  // click returns.
  QTest::qWait(600);
  EXPECT_TRUE(*Seen);
  EXPECT_TRUE(C.LeftAxis()->Inverted());
  EXPECT_TRUE(Form->Document().Modified());

  // The series list's "Edit..." opens the series' own page.
  Form->Document().SetModified(false);
  // Row 0 is made current so the list's "&Edit..." opens the series page on the first series.
  Form->SeriesList()->setCurrentRow(0);
  Seen = WhenOpen([&C](TChartEditForm& E) {
    EXPECT_EQ(E.MainPages()->currentIndex(), int(TChartMainPage::Series));
    ASSERT_TRUE(E.SeriesEditor());
    EXPECT_EQ(E.SeriesEditor()->Series(), C.Series(0));
  });
  QAction* Edit = nullptr;
  for (QAction* A : Form->SeriesList()->actions())
    if (A->text() == u"&Edit...") Edit = A;
  ASSERT_TRUE(Edit);
  EXPECT_TRUE(Edit->isEnabled());
  Edit->trigger();
  EXPECT_TRUE(*Seen);
}

TEST_F(MainFormTest, EditMenuUndoesAndRedoesTheLastStepByName) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  QMenu* Edit = Form->MenuAction({"&Edit"})->menu();
  ASSERT_GE(Edit->actions().size(), 2);
  // Undo and Redo are the first two items of the Edit menu; Undo starts disabled.
  QAction* Undo = Edit->actions()[0];
  QAction* Redo = Edit->actions()[1];
  EXPECT_EQ(Undo->text(), "&Undo");
  EXPECT_EQ(Redo->text(), "&Redo");
  EXPECT_FALSE(Undo->isEnabled()) << "the first content is no step";
  EXPECT_EQ(Undo->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(Redo->shortcut(), QKeySequence(QKeySequence::Redo));
  EXPECT_EQ(Form->StatusPanel(3)->text(), QString());

  Form->MenuAction({"&View", "&Legend"})->trigger();
  QApplication::processEvents(); // the step closes when the window's loop turns
  EXPECT_FALSE(C.Legend().Visible());
  // The step's name follows "&Undo", and the chart is marked.
  EXPECT_EQ(Undo->text(), "&Undo Change Legend Visible");
  EXPECT_EQ(Form->StatusPanel(3)->text(), QStringLiteral("Modified"));

  QTest::keySequence(Form.get(), QKeySequence::Undo);
  EXPECT_TRUE(C.Legend().Visible());
  // Undoing the only step brings back the unmodified chart: the status panel is cleared and Undo
  // is disabled again, while Redo names the step.
  EXPECT_EQ(Form->StatusPanel(3)->text(), QString()) << "undone back to the unmodified chart";
  EXPECT_EQ(Redo->text(), "&Redo Change Legend Visible");
  EXPECT_FALSE(Undo->isEnabled());

  QTest::keySequence(Form.get(), QKeySequence::Redo);
  EXPECT_FALSE(C.Legend().Visible());
  EXPECT_EQ(Form->StatusPanel(3)->text(), QStringLiteral("Modified"));

  // A line drawn on the chart, undone by the menu.
  QAction* DrawLines = nullptr;
  for (QAction* A : Form->findChildren<QAction*>())
    if (A->text() == u"Draw Lines") DrawLines = A;
  ASSERT_NE(DrawLines, nullptr);
  DrawLines->setChecked(true);
  TChartWidget* View = Form->ChartView();
  View->repaint();
  const QPoint From(C.ChartRect.Left + 20, C.ChartRect.Top + 20);
  const QPoint To(C.ChartRect.Left + 120, C.ChartRect.Top + 80);
  QTest::mousePress(View, Qt::LeftButton, {}, From);
  QTest::mouseMove(View, To);
  QTest::mouseRelease(View, Qt::LeftButton, {}, To);
  // As with the legend, the event loop must turn before the drawn line becomes a step named
  // "Change Draw Line".
  QApplication::processEvents();
  TDrawLineTool* Lines = nullptr;
  for (TKelCustomTool* T : C.Tools())
    if (auto* L = dynamic_cast<TDrawLineTool*>(T)) Lines = L;
  ASSERT_NE(Lines, nullptr);
  ASSERT_EQ(Lines->Lines().Count(), 1);
  EXPECT_EQ(Undo->text(), "&Undo Change Draw Line");
  // Undo and Redo act on the same Draw Lines tool, so the pointer found before stays usable and
  // its line count goes 1, 0, 1.
  Undo->trigger();
  EXPECT_EQ(Lines->Lines().Count(), 0);
  Redo->trigger();
  EXPECT_EQ(Lines->Lines().Count(), 1);
}
