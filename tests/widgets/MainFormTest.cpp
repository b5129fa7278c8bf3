// The main window in a real X server: the start file, the File menu and its
// shortcuts, commands that wait for other parts, clicks on chart parts and their
// menus, dropped files, and the window placement kept between runs.
#include "app/MainForm.h"
#include "app/WebCharts.h"
#include "app/WebGalleryDialog.h"
#include "core/Settings.h"
#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/FullScreenTool.h"
#include "tools/Registration.h"
#include "tools/SelectorTool.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using test::TScriptedPrompts;

class MainFormTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(3);
    RegisterTools();
  }

  // A saved chart with one line series of four points.
  QString LineChartFile() {
    TScriptedPrompts Prompts;
    TDocumentController Doc(Prompts);
    auto* Line = new TLineSeries(&Doc.Chart());
    Line->SetParentChart(&Doc.Chart());
    Line->FillSampleValues(4);
    Prompts.SaveName = FDir.filePath(QStringLiteral("lines.kel"));
    EXPECT_TRUE(Doc.SaveAs());
    return Doc.CurrentFile();
  }

  std::unique_ptr<TMainForm> ShowForm(const QString& StartFile = {}) {
    auto Form = std::make_unique<TMainForm>(FSettings, &FPrompts);
    Form->SetStartFile(StartFile);
    Form->resize(1000, 700);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    // Shortcuts reach the active window only.
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return Form;
  }

  QTemporaryDir FDir;
  TMemorySettings FSettings;
  TScriptedPrompts FPrompts;
};

QStringList MenuTexts(const QMenu& Menu) {
  QStringList Texts;
  for (const QAction* A : Menu.actions())
    if (!A->isSeparator()) Texts << A->text();
  return Texts;
}

} // namespace

TEST_F(MainFormTest, TheStartFileReplacesTheDefaultSeries) {
  {
    auto Form = ShowForm();
    TChart& C = Form->Document().Chart();
    ASSERT_EQ(C.SeriesCount(), 1);
    EXPECT_NE(dynamic_cast<TBarSeries*>(C.SeriesList().Item(0)), nullptr);
    EXPECT_EQ(C.SeriesList().Item(0)->Count(), 6);
    EXPECT_FALSE(Form->Document().Modified());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - Chart1"));
    EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("Chart"));
  }
  const QString File = LineChartFile();
  auto Form = ShowForm(File);
  TChart& C = Form->Document().Chart();
  ASSERT_EQ(C.SeriesCount(), 1);
  EXPECT_NE(dynamic_cast<TLineSeries*>(C.SeriesList().Item(0)), nullptr);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - lines.kel"));
  ASSERT_EQ(Form->RecentFiles().Items().size(), 1u);
  EXPECT_EQ(Form->ReopenMenu()->actions().value(0)->data().toString(), File);
  EXPECT_TRUE(Form->ReopenMenu()->menuAction()->isVisible());
  EXPECT_EQ(C.Tools().Items().back(), Form->Document().Selector());
}

TEST_F(MainFormTest, FileMenuItemsAndShortcuts) {
  auto Form = ShowForm();
  QMenu* File = Form->MenuAction({"&File"})->menu();
  ASSERT_NE(File, nullptr);
  EXPECT_EQ(
      MenuTexts(*File),
      (QStringList{"&New", "New using &Wizard...", "&Open...", "&Save", "Save &as...", "&Reopen",
                   "Send by e-&mail...", "E&xport...", "Print P&review...", "&Print...", "&Exit"}));
  const std::pair<const char*, const char*> Shortcuts[] = {
      {"&New", "Ctrl+N"},      {"&Open...", "Ctrl+O"},
      {"&Save", "Ctrl+S"},     {"Send by e-&mail...", "Ctrl+M"},
      {"&Print...", "Ctrl+P"}, {"&Exit", "Alt+F4"}};
  for (const auto& [Item, Keys] : Shortcuts)
    EXPECT_EQ(Form->MenuAction({"&File", Item})->shortcut(),
              QKeySequence(QString::fromLatin1(Keys)))
        << Item;
  // Nothing recent yet: the submenu is hidden.
  EXPECT_FALSE(Form->ReopenMenu()->menuAction()->isVisible());

  // Ctrl+S on a new chart asks for a name and saves; Ctrl+N after an edit asks first.
  FPrompts.SaveName = FDir.filePath(QStringLiteral("saved"));
  Form->Document().SetModified(true);
  EXPECT_EQ(Form->StatusPanel(3)->text(), QStringLiteral("Modified"));
  QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("saved.kel"))));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - saved.kel"));
  EXPECT_EQ(Form->StatusPanel(3)->text(), QString());
  Form->Document().SetModified(true);
  FPrompts.Answer = TSaveAnswer::Cancel;
  QTest::keyClick(Form.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(FPrompts.Questions.size(), 1);
  EXPECT_EQ(Form->Document().Chart().SeriesCount(), 1);
  FPrompts.Answer = TSaveAnswer::No;
  QTest::keyClick(Form.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(FPrompts.Questions.size(), 2);
  EXPECT_EQ(Form->Document().Chart().SeriesCount(), 0);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Plotiva Office - Chart1"));

  // Ctrl+O opens what the open dialog names.
  FPrompts.OpenName = LineChartFile();
  QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Form->Document().CurrentFile(), *FPrompts.OpenName);
  EXPECT_EQ(Form->RecentFiles().Items().size(), 2u);
}

TEST_F(MainFormTest, CommandsWaitingForOtherPartsAreDisabledWithATip) {
  auto Form = ShowForm();
  const QStringList Hooks[] = {{"&File", "New using &Wizard..."},
                               {"&Edit", "&Properties..."},
                               {"&Edit", "Chart &Tools..."},
                               {"&View", "&Open GL"},
                               {"&View", "Inspector"},
                               {"&Tools", "&Options..."},
                               {"&Tools", "&Language..."},
                               {"&Help", "&Help Index..."}};
  for (const QStringList& Path : Hooks) {
    QAction* A = Form->MenuAction(Path);
    ASSERT_NE(A, nullptr) << Path.join(" > ").toStdString();
    EXPECT_FALSE(A->isEnabled()) << Path.join(" > ").toStdString();
    EXPECT_TRUE(A->toolTip().startsWith(QStringLiteral("Not available yet: needs ")))
        << A->toolTip().toStdString();
    A->trigger(); // disabled: nothing happens
  }
  EXPECT_FALSE(Form->Document().Modified());
  // Commands of the window itself are there and enabled.
  for (const QStringList& Path :
       {QStringList{"&View", "&Legend"}, QStringList{"&Tools", "&Text mode"},
        QStringList{"&Help", "&About..."}, QStringList{"&Edit", "&Copy"},
        QStringList{"&Tools", "&Web Charts Gallery..."}, QStringList{"&Tools", "&Update version..."}})
    EXPECT_TRUE(Form->MenuAction(Path) && Form->MenuAction(Path)->isEnabled())
        << Path.join(" > ").toStdString();
  // The theme menu lists the platform's styles, sorted.
  QStringList Styles = MenuTexts(*Form->MenuAction({"&Tools", "T&heme"})->menu());
  QStringList Sorted = Styles;
  Sorted.sort(Qt::CaseInsensitive);
  EXPECT_FALSE(Styles.isEmpty());
  EXPECT_EQ(Styles, Sorted);
}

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
  for (int i = 0; i < Tabs->count(); ++i)
    if (Tabs->tabText(i).remove(u'&') == u"Data") Tabs->setCurrentIndex(i);
  ASSERT_EQ(Tabs->tabText(Tabs->currentIndex()).remove(u'&'), QStringLiteral("Data"));
  QApplication::clipboard()->clear();
  QAction* Copy = Form->MenuAction({"&Edit", "&Copy"});
  ASSERT_TRUE(Copy && Copy->isEnabled());
  Copy->trigger();
  const QStringList Rows =
      QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("[\\r\\n]+")),
                                             Qt::SkipEmptyParts);
  EXPECT_EQ(Rows, QStringList({QStringLiteral("5\t1"), QStringLiteral("7\t2")}));
}

TEST_F(MainFormTest, ClickedPartsNameThemselvesAndTheirMenusSetProperties) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  C.Title().SetText({QStringLiteral("Sales")});
  TChartWidget* View = Form->ChartView();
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
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QTest::mouseClick(View, Qt::LeftButton, {}, Case.At);
    EXPECT_EQ(int(Form->Selection().Menu), int(Case.Menu));
    EXPECT_EQ(Form->Selection().Text, Case.Text);
    EXPECT_EQ(Form->StatusPanel(0)->text(), Case.Text);
    ASSERT_FALSE(Form->PartMenu()->actions().isEmpty());
    EXPECT_EQ(Form->PartMenu()->actions().first()->text(), Case.FirstItem);
  }
  // The bar series' menu ends with the bar items; "&Style" > "&Cone" sets its style.
  QTest::mouseClick(View, Qt::LeftButton, {}, Cases[2].At);
  QAction* Style = nullptr;
  for (QAction* A : Form->PartMenu()->actions())
    if (A->text() == u"&Style") Style = A;
  ASSERT_TRUE(Style && Style->menu());
  QAction* Cone = nullptr;
  for (QAction* A : Style->menu()->actions())
    if (A->text() == u"&Cone") Cone = A;
  ASSERT_NE(Cone, nullptr);
  Form->Document().SetModified(false);
  Cone->trigger();
  EXPECT_EQ(static_cast<TBarSeries&>(Bars).BarStyle(), TBarStyle::bsCone);
  EXPECT_TRUE(Form->Document().Modified());

  // The legend's "&Visible" hides it.
  QTest::mouseClick(View, Qt::LeftButton, {}, Cases[0].At);
  Form->Document().SetModified(false);
  Form->PartMenu()->actions().first()->trigger();
  EXPECT_FALSE(C.Legend().Visible());
  EXPECT_TRUE(Form->Document().Modified());
  View->repaint();
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-clicked.png")));
}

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
  QTRY_COMPARE(Form->Document().CurrentFile(), File);
  EXPECT_NE(dynamic_cast<TLineSeries*>(Form->Document().Chart().SeriesList().Item(0)), nullptr);
}

TEST_F(MainFormTest, PlacementAndOptionsSurviveARestart) {
  QTemporaryDir Config;
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  const QRect Placed(40, 60, 720, 480);
  {
    TFileSettings Store;
    ASSERT_TRUE(Store.FileName().startsWith(Config.path()));
    TMainForm Form(Store, &FPrompts);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.setGeometry(Placed);
    QTRY_COMPARE(Form.geometry(), Placed);
    Form.MenuAction({"&View", "Status &Bar"})->setChecked(false);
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
    EXPECT_TRUE(Form.windowState() & Qt::WindowMaximized);
  }
  qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(MainFormTest, SeriesListCommandsChangeTheChartAndMarkIt) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  QListWidget* List = Form->SeriesList();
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
  ASSERT_NE(Command("D&uplicate"), nullptr);
  Command("D&uplicate")->trigger();
  EXPECT_EQ(Names(), (QStringList{"Series1", "Series2"}));
  EXPECT_EQ(List->count(), 2);
  EXPECT_TRUE(Form->Document().Modified());

  Form->Document().SetModified(false);
  List->setCurrentRow(0);
  Command("Move &Down")->trigger();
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
  EXPECT_EQ(C.Tools().Items().back(), Form->Document().Selector());
}

namespace {

// A colour dialog that answers at once.
class TColorAnswer : public IChartGridPrompts {
public:
  TColor Color = clRed;
  std::optional<TColor> PromptColor(QWidget*, TColor) override { return Color; }
};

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
  for (int Col = 1; Col < G.ColCount(); ++Col)
    if (G.ColumnTarget(Col).List == &Bars.YValues()) Values = Col;
  ASSERT_GT(Values, 0);
  G.SetCurrent(Values, G.FirstRowNum() + 1); // the second point
  const TColor AutoColor = Bars.ValueColor(1);
  const double Third = Bars.YValues().Value(2);
  struct TCase {
    const char* Item;
    std::function<bool()> Done;
  };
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
  Form->Grid()->SetPrompts(nullptr);
}

TEST_F(MainFormTest, TheGalleryStripsMenuAndASampleDroppedOnTheChart) {
  auto Form = ShowForm();
  TChart& C = Form->Document().Chart();
  TGalleryStrip& Strip = *Form->GalleryStrip();
  TChartGalleryPanel& Panel = Strip.Panel();
  QMenu* Menu = Strip.findChild<QMenu*>();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(MenuTexts(*Menu), (QStringList{"Border", "&Right side", "&Show Hints", "Sm&all",
                                           "S&mooth", "View &3D", "&Hide"}));
  const int Count = Panel.ChartCount();
  ASSERT_GT(Count, 1);
  // The strip is one column of squares: count x (width - 2) high.
  EXPECT_EQ(Strip.Samples()->size(), QSize(100, Count * 98));
  ItemOf(*Menu, "Sm&all")->trigger();
  EXPECT_EQ(Strip.Samples()->size(), QSize(50, Count * 48));
  EXPECT_EQ(Panel.GetChart(1)->Bounds.Top, 48);
  Menu->popup(Strip.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
  Form->grab().save(test::TestOutputPath(QStringLiteral("office-gallery-small.png")));
  Menu->grab().save(test::TestOutputPath(QStringLiteral("office-gallery-menu.png")));
  Menu->hide();
  ItemOf(*Menu, "Sm&all")->trigger();
  EXPECT_EQ(Strip.Samples()->size(), QSize(100, Count * 98));

  EXPECT_LT(Strip.x(), Form->ChartView()->mapTo(Form.get(), QPoint()).x());
  ItemOf(*Menu, "&Right side")->trigger();
  QTRY_VERIFY(Strip.x() > Form->ChartView()->mapTo(Form.get(), QPoint()).x());
  ItemOf(*Menu, "&Right side")->trigger();

  ItemOf(*Menu, "Border")->trigger();
  EXPECT_FALSE(Panel.GetChart(0)->SeriesList().First()->Pen().Visible());
  ItemOf(*Menu, "Border")->trigger();
  EXPECT_TRUE(Panel.GetChart(0)->SeriesList().First()->Pen().Visible());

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
  const std::unique_ptr<QMimeData> Data = SampleDragData(Lines);
  auto DropAt = [&](const QPoint& At) {
    QDragEnterEvent Enter(At, Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(At, Qt::CopyAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Drop);
  };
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
  for (int i = 0; i < Panel.ChartCount(); ++i)
    if (Panel.GetChart(i)->SeriesList().First()->ClassName() == u"THorizBarSeries")
      Bars = Panel.GetChart(i);
  ASSERT_NE(Bars, nullptr);
  const QPoint Sample((Bars->Bounds.Left + Bars->Bounds.Right) / 2,
                      (Bars->Bounds.Top + Bars->Bounds.Bottom) / 2);
  Strip.ensureVisible(Sample.x(), Sample.y());
  QTest::mouseClick(Strip.Samples(), Qt::LeftButton, {}, Sample);
  ASSERT_EQ(C.SeriesCount(), 2);
  EXPECT_EQ(C.Series(1)->ClassName(), QStringLiteral("THorizBarSeries"));
  EXPECT_EQ(C.Series(0)->ClassName(), QStringLiteral("TBarSeries"));

  ItemOf(*Menu, "&Hide")->trigger();
  EXPECT_FALSE(Strip.isVisible());
  EXPECT_FALSE(Form->MenuAction({"&View", "&Gallery"})->isChecked());
}

TEST_F(MainFormTest, FullScreenShowsTheChartAloneUntilEscape) {
  auto Form = ShowForm();
  QWidget* Place = Form->ChartView()->parentWidget();
  QAction* Full = Form->MenuAction({"&View", "&Full Screen"});
  ASSERT_TRUE(Full && Full->isEnabled());
  Full->trigger();
  QTRY_VERIFY(Form->ChartView()->isFullScreen());
  ASSERT_NE(Form->Document().FullScreen(), nullptr);
  EXPECT_TRUE(Form->Document().FullScreen()->Shown());
  QTest::keyClick(Form->ChartView(), Qt::Key_Escape);
  QTRY_VERIFY(!Form->ChartView()->isFullScreen());
  EXPECT_EQ(Form->ChartView()->parentWidget(), Place);
  EXPECT_EQ(static_cast<QSplitter*>(Place)->indexOf(Form->ChartView()), 0);
  EXPECT_FALSE(Form->Document().Modified());
  // The item again brings it back too.
  Full->trigger();
  QTRY_VERIFY(Form->ChartView()->isFullScreen());
  Full->trigger();
  QTRY_VERIFY(!Form->ChartView()->isFullScreen());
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
  AddToWebGallery(FSettings, QStringLiteral("http://127.0.0.1:1/used-before.kel"));

  auto Form = ShowForm();
  // The dialog is modal: it is answered once it shows.
  QStringList Offered;
  QString Title;
  auto Answer = [&](const QString& Typed) {
    QTimer::singleShot(0, [&, Typed] {
      auto* Dialog = dynamic_cast<TWebGalleryDialog*>(QApplication::activeModalWidget());
      if (!Dialog) return;
      Title = Dialog->windowTitle();
      Offered.clear();
      for (int i = 0; i < Dialog->AddressBox()->count(); ++i)
        Offered << Dialog->AddressBox()->itemText(i);
      Dialog->AddressBox()->setEditText(Typed);
      QTest::keyClick(Dialog->AddressBox(), Qt::Key_Return);
    });
  };
  QAction* Gallery = Form->MenuAction({"&Tools", "&Web Charts Gallery..."});
  ASSERT_NE(Gallery, nullptr);
  Answer(QStringLiteral("  ") + Address + QStringLiteral(" "));
  Gallery->trigger();
  EXPECT_EQ(Title, QStringLiteral("Plotiva Office Web Gallery"));
  EXPECT_EQ(Offered, QStringList{"http://127.0.0.1:1/used-before.kel"});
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
