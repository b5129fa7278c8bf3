// The finished window in a real X server: an icon, a status-bar tip and the
// standard shortcuts for the commands, Find in the data, tool bars that fit
// without overflow at 1280 x 800, the first placement, and the print tab's page
// within its area.
#include "app/ActionLook.h"
#include "app/Configuration.h"
#include "app/MainForm.h"
#include "app/ProgressPanel.h"
#include "core/ClassRegistry.h"
#include "core/Settings.h"
#include "editors/ChartGridView.h"
#include "editors/ChartPreview.h"
#include "editors/ChartWidget.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "io/TextSource.h"
#include "series/LineSeries.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

class WindowFinishTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(3);
    RegisterTools();
  }

  std::unique_ptr<TMainForm> ShowForm(QSize Size) {
    auto Form = std::make_unique<TMainForm>(FSettings, &FPrompts);
    Form->resize(Size);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return Form;
  }

  QTemporaryDir FDir;
  TMemorySettings FSettings;
  test::TScriptedPrompts FPrompts;
};

// The commands of the menus, submenus walked; lists the window fills itself (recent
// files, styles) and the view's check items left out.
void CollectCommands(const QList<QAction*>& Actions, const QString& Path,
                     std::vector<std::pair<QString, QAction*>>& Out) {
  for (QAction* A : Actions) {
    if (A->isSeparator()) continue;
    const QString Name = Path + QStringLiteral(" > ") + A->text();
    if (QMenu* Sub = A->menu()) {
      if (A->text() != u"&Reopen" && A->text() != u"T&heme" && A->text() != u"&Toolbars")
        CollectCommands(Sub->actions(), Name, Out);
    } else if (!A->isCheckable()) {
      Out.emplace_back(Name, A);
    }
  }
}

bool ToolBarOverflows(const QToolBar& Bar) {
  for (const QToolButton* B :
       Bar.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    if (B->isVisible()) return true;
  return false;
}

} // namespace

TEST_F(WindowFinishTest, EveryCommandHasAnIconATipAndItsStandardShortcut) {
  auto Form = ShowForm({1280, 800});
  // Away from the series list, where Ctrl+C is the list's own key.
  Form->ChartView()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ChartView()->hasFocus(); }));
  std::vector<std::pair<QString, QAction*>> Commands;
  CollectCommands(Form->menuBar()->actions(), QStringLiteral("menu"), Commands);
  ASSERT_GT(Commands.size(), 20u);
  for (const auto& [Name, A] : Commands) {
    EXPECT_FALSE(A->icon().isNull()) << Name.toStdString();
    EXPECT_FALSE(A->statusTip().isEmpty()) << Name.toStdString();
  }
  // Tool-bar buttons: an icon, or a letter in its own style where none says it.
  for (QToolBar* Bar : Form->findChildren<QToolBar*>())
    for (QAction* A : Bar->actions()) {
      if (A->isSeparator() || qobject_cast<QWidgetAction*>(A)) continue;
      const bool Letter = A->iconText().size() == 1;
      EXPECT_TRUE(!A->icon().isNull() || Letter) << A->text().toStdString();
      EXPECT_FALSE(A->statusTip().isEmpty()) << A->text().toStdString();
    }
  using K = QKeySequence;
  const struct {
    QStringList Path;
    K::StandardKey Key;
  } Standard[] = {{{"&File", "&New"}, K::New},
                  {{"&File", "&Open..."}, K::Open},
                  {{"&File", "&Save"}, K::Save},
                  {{"&File", "Save &as..."}, K::SaveAs},
                  {{"&File", "&Print..."}, K::Print},
                  {{"&File", "&Exit"}, K::Quit},
                  {{"&Edit", "&Copy"}, K::Copy},
                  {{"&Edit", "&Find..."}, K::Find},
                  {{"&View", "&Full Screen"}, K::FullScreen}};
  for (const auto& S : Standard) {
    QAction* A = Form->MenuAction(S.Path);
    ASSERT_NE(A, nullptr) << S.Path.join(" > ").toStdString();
    if (K::keyBindings(S.Key).isEmpty()) continue; // none on this platform
    EXPECT_EQ(A->shortcut(), K::keyBindings(S.Key).first()) << S.Path.join(" > ").toStdString();
    // The tool tip names the key.
    EXPECT_TRUE(A->toolTip().contains(A->shortcut().toString(K::NativeText)))
        << A->toolTip().toStdString();
  }
  EXPECT_EQ(Form->MenuAction({"&File", "E&xport..."})->shortcut(), K(QStringLiteral("Ctrl+E")));
  EXPECT_TRUE(
      Form->MenuAction({"&File", "&Exit"})->shortcuts().contains(K(QStringLiteral("Alt+F4"))));
}

TEST_F(WindowFinishTest, CtrlCCopiesExceptInTheSeriesListWhereItDuplicates) {
  auto Form = ShowForm({1280, 800});
  TChart& C = Form->Document().Chart();
  ASSERT_EQ(C.SeriesCount(), 1);
  Form->SeriesList()->setCurrentRow(0);
  Form->SeriesList()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->SeriesList()->hasFocus(); }));
  QTest::keyClick(Form->SeriesList(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(C.SeriesCount(), 2) << "duplicated in the list";
  Form->ChartView()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ChartView()->hasFocus(); }));
  QApplication::clipboard()->clear();
  QTest::keyClick(Form->ChartView(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(C.SeriesCount(), 2);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "the chart copied as a picture";
}

// Find, by its standard shortcut, goes to the next cell of the data holding the
// text, row by row from the current cell and round to the start again; a text
// that is nowhere says so in the status bar.
TEST_F(WindowFinishTest, FindGoesToTheNextCellHoldingTheText) {
  auto Form = ShowForm({1280, 800});
  TChartSeries& Series = *Form->Document().Chart().Series(0);
  Series.Clear();
  for (const double Value : {3.5, 42.0, 7.0, 542.0})
    Series.AddY(Value);
  const auto Find = [&](const QString& Text) {
    const auto Answer = test::WhenModal<QInputDialog>([Text](QInputDialog& Dialog) {
      Dialog.setTextValue(Text);
      Dialog.accept();
    });
    // Shortcuts reach the active window only, and the dialog before took that.
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::keySequence(Form.get(), QKeySequence::Find);
    return Form->Grid()->currentIndex();
  };
  const QModelIndex First = Find(QStringLiteral("42"));
  EXPECT_TRUE(Form->Grid()->isVisible()) << "the data tab is shown";
  EXPECT_EQ(First.data().toString(), "42");
  const QModelIndex Second = Find(QStringLiteral("42"));
  EXPECT_EQ(Second.data().toString(), "542");
  EXPECT_EQ(Second.column(), First.column());
  EXPECT_GT(Second.row(), First.row());
  EXPECT_EQ(Find(QStringLiteral("42")), First) << "round to the start";
  EXPECT_EQ(Find(QStringLiteral("999")), First) << "the current cell stays";
  EXPECT_TRUE(Form->StatusPanel(2)->text().contains(QStringLiteral("\"999\"")));
}

// Tool bars without overflow arrows at both sizes, with the desktop's icon theme and
// without one (our own icons); the pictures are written for people to look at.
TEST_F(WindowFinishTest, ToolBarsFitWithAndWithoutAnIconTheme) {
  const QString Desktop = QIcon::themeName();
  for (const char* Theme : {"Adwaita", "none"}) {
    QIcon::setThemeName(QString::fromLatin1(Theme));
    for (const QSize Size : {QSize(1280, 800), QSize(1920, 1080)}) {
      auto Form = ShowForm(Size);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->size() == Size; }));
      QTest::qWait(50);
      const QString Name = QStringLiteral("office-%1x%2-%3.png")
                               .arg(Size.width())
                               .arg(Size.height())
                               .arg(QString::fromLatin1(Theme));
      Form->grab().save(test::TestOutputPath(Name));
      for (QToolBar* Bar : Form->findChildren<QToolBar*>())
        EXPECT_FALSE(ToolBarOverflows(*Bar))
            << Name.toStdString() << " " << Bar->windowTitle().toStdString();
    }
  }
  QIcon::setThemeName(Desktop);
}

// The print tab shows the whole preview area, and so the whole page, from the
// window's smallest usual sizes up.
TEST_F(WindowFinishTest, ThePrintTabShowsTheWholePage) {
  for (const QSize Asked : {QSize(900, 640), QSize(800, 600), QSize(1280, 800)}) {
    auto Form = ShowForm(Asked);
    // The window is not made narrower than its layout allows (about 930 pixels today).
    const QSize Size = Asked.expandedTo(Form->minimumSizeHint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->size() == Size; }))
        << Form->width() << "x" << Form->height() << " for " << Size.width() << "x"
        << Size.height();
    Form->MainTabs()->setCurrentIndex(Form->MainTabs()->count() - 1);
    QTest::qWait(50);
    auto* Preview = Form->findChild<TChartPreview*>();
    ASSERT_NE(Preview, nullptr);
    QWidget* Area = Preview->PreviewWidget();
    const QString Name =
        QStringLiteral("office-print-%1x%2.png").arg(Size.width()).arg(Size.height());
    Form->grab().save(test::TestOutputPath(Name));
    EXPECT_EQ(Area->visibleRegion().boundingRect(), Area->rect())
        << Name.toStdString() << ": the preview is cut";
  }
}

TEST(WindowPlacement, FirstGeometryIsFourFifthsCentred) {
  const struct {
    QRect Available, Expected;
  } Cases[] = {
      {{0, 0, 1280, 800}, {128, 80, 1024, 640}},
      {{0, 32, 1920, 1048}, {192, 137, 1536, 838}}, // 1048 * 4 / 5 = 838, (1048 - 838) / 2 = 105
      {{100, 0, 300, 200}, {90, -20, 320, 240}},    // never below the minimum size
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FirstGeometry(C.Available), C.Expected) << C.Available.width();
}
