// The data grid in a real window: a key script checked against the navigator's
// buttons after every step, chart events that repaint without a model reset, and
// a picture of the grid with pixel probes.
#include "canvas/Gradient.h"
#include "core/Color.h"
#include "editors/ChartGridNavigator.h"
#include "editors/ChartGridView.h"
#include "engine/Chart.h"
#include "engine/SeriesTypes.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Counts every colour question and always answers red. Tests read Asked to tell whether a prompt
// appeared.
class TFakePrompts : public IChartGridPrompts {
public:
  int Asked = 0;
  std::optional<TColor> PromptColor(QWidget*, TColor) override {
    ++Asked;
    return clRed;
  }
};

class GridWindow : public ::testing::Test {
protected:
  // Each test gets a 2D chart with one blue line series of 4, 5 and 6. The grid and its navigator
  // sit in one window, with the navigator bound to the grid. The window is activated and the grid
  // focused so that key clicks reach it.
  void SetUp() override {
    Chart.SetView3D(false);
    Series = static_cast<TLineSeries*>(
        CreateSeriesOfClass(nullptr, &Chart, TLineSeries::StaticClassInfo(), nullptr));
    Series->SetSeriesColor(clBlue);
    for (const double V : {4.0, 5.0, 6.0})
      Series->Add(V, "");
    auto* Layout = new QVBoxLayout(&Window);
    Grid = new TChartGrid(&Window);
    Navigator = new TChartGridNavigator(&Window);
    Layout->addWidget(Navigator);
    Layout->addWidget(Grid);
    Grid->SetPrompts(&Prompts);
    // Lets moving right past the last series add a new one, as the key script does. ShowColors
    // adds the colour column.
    Grid->Grid().SetAllowInsertSeries(true);
    Grid->Grid().SetShowColors(true);
    Grid->Grid().SetChart(&Chart);
    Navigator->SetGrid(Grid);
    // Created after SetChart, so the tester checks every later change of the model and fails the
    // test at once on any breach.
    Tester = std::make_unique<QAbstractItemModelTester>(
        &Grid->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Window.resize(420, 260);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Grid->setFocus();
  }
  // The enabled buttons, one letter each in the navigator's order.
  QString Enabled() const {
    // One letter per navigator button position, with '.' for a disabled button. The table holds
    // nine letters.
    static const char Letters[] = "FPNLIDEOC";
    QString Result;
    for (int i = 0; i < ChartGridButtonCount; ++i)
      Result += Navigator->Button(TChartGridButton(i))->isEnabled() ? QChar(Letters[i]) : u'.';
    return Result;
  }
  // Keys go where a user's keys go: to the editor while one is open.
  QWidget* Focus() const {
    // Falls back to the grid when nothing has focus.
    QWidget* W = QApplication::focusWidget();
    return W ? W : Grid;
  }
  // The editor commits a moment after Enter, as the event loop runs.
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QTest::keyClick(Focus(), K, M);
    QCoreApplication::processEvents();
  }
  // Sends the characters without running the event loop. A later Key call lets the editor commit.
  void Type(const QString& Text) {
    for (const QChar C : Text)
      QTest::keyClick(Focus(), C.toLatin1());
  }
  TCustomChartGrid& Core() { return Grid->Grid(); }

  TChart Chart;
  TLineSeries* Series = nullptr;
  QWidget Window;
  TChartGrid* Grid = nullptr;
  TChartGridNavigator* Navigator = nullptr;
  TFakePrompts Prompts;
  std::unique_ptr<QAbstractItemModelTester> Tester;
};

} // namespace

TEST_F(GridWindow, KeyScriptKeepsTheNavigatorInStep) {
  // Columns: 1 colours, 2 labels, 3 the line's Y. Rows 2..4 hold the points.
  Grid->setCurrentIndex(Grid->Model().CellIndex(3, 4));
  EXPECT_EQ(Core().Row(), 4);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  // Down from the last point appends a point, giving 4 points, and moves to core row 5.
  Key(Qt::Key_Down);
  EXPECT_EQ(Series->Count(), 4);
  EXPECT_EQ(Core().Row(), 5);
  EXPECT_EQ(Grid->currentIndex().row(), 3);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  Key(Qt::Key_Up);
  EXPECT_EQ(Series->Count(), 3) << "the empty appended row goes";
  EXPECT_EQ(Grid->Model().rowCount(), 3);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  Key(Qt::Key_Up);
  EXPECT_EQ(Core().Row(), 3) << "a real point: plain movement";
  EXPECT_EQ(Enabled(), "FPNLIDE..");

  // Insert appends a point and moves to its row, 5. Ctrl+Delete removes it again and returns to
  // row 4.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Series->Count(), 4);
  EXPECT_EQ(Core().Row(), 5);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Series->Count(), 3);
  EXPECT_EQ(Core().Row(), 4) << Core().RowCount();
  EXPECT_EQ(Grid->Model().rowCount(), 3);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  // F2 opens the editor, which changes the enabled buttons. Escape closes it without writing.
  Key(Qt::Key_F2);
  EXPECT_TRUE(Core().Editing());
  EXPECT_EQ(Enabled(), "FP.....OC");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Core().Editing());
  EXPECT_EQ(Series->YValues().Value(2), 6) << "cancelled: unchanged";
  EXPECT_EQ(Enabled(), "FP..IDE..");

  // Right from the last series' column adds Series2 of the same line class. Left from that
  // still-empty series removes it.
  Key(Qt::Key_Right);
  ASSERT_EQ(Chart.SeriesCount(), 2);
  EXPECT_EQ(Chart.Series(1)->Name(), "Series2");
  EXPECT_EQ(&Chart.Series(1)->ClassInfo(), &TLineSeries::StaticClassInfo());
  EXPECT_EQ(Core().Col(), 4) << "moved into the new series";
  EXPECT_EQ(Enabled(), "FP..IDE..");
  Key(Qt::Key_Left);
  EXPECT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Core().Col(), 3);
  EXPECT_EQ(Enabled(), "FP..IDE..");

  // Column 1, row 2 is point 0's colour cell. Return asks for a colour once and sets point 0 to
  // the answer, red.
  Grid->setCurrentIndex(Grid->Model().CellIndex(1, 2));
  EXPECT_EQ(Enabled(), "..NLIDE..");
  Key(Qt::Key_Return);
  EXPECT_EQ(Prompts.Asked, 1);
  EXPECT_EQ(Series->ValueColor(0), clRed);
  EXPECT_EQ(Enabled(), "..NLIDE..");

  // The navigator drives the grid too.
  Navigator->Press(TChartGridButton::Last);
  // Last and First move to the last and first point rows, 4 and 2.
  EXPECT_EQ(Core().Row(), 4);
  Navigator->Press(TChartGridButton::First);
  EXPECT_EQ(Core().Row(), 2);
  EXPECT_EQ(Enabled(), "..NLIDE..");
}

TEST_F(GridWindow, TypingCommitsOnceAndEmptyMakesNull) {
  // Point 1's Y value, which is 5. Typing starts the editor, and Return commits 12.5 once.
  Grid->setCurrentIndex(Grid->Model().CellIndex(3, 3));
  Type("12.5");
  EXPECT_TRUE(Core().Editing());
  Key(Qt::Key_Return);
  EXPECT_FALSE(Core().Editing());
  EXPECT_EQ(Series->YValues().Value(1), 12.5);
  Key(Qt::Key_F2);
  // Ctrl+A and Backspace empty the editor. Committing empty text makes point 1 null.
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Return);
  EXPECT_TRUE(Series->IsNull(1)) << "an empty commit makes the point null";
}

TEST_F(GridWindow, AnEditorWhoseColumnGoesIsClosed) {
  Grid->setCurrentIndex(Grid->Model().CellIndex(3, 3));
  Key(Qt::Key_F2);
  ASSERT_TRUE(Core().Editing());
  // Hiding labels removes a column and shifts the Y column. The open editor closes without
  // committing, so point 1 keeps 5.
  Core().SetShowLabels(false); // the columns move under the editor
  EXPECT_FALSE(Core().Editing());
  EXPECT_EQ(Series->YValues().Value(1), 5);
  EXPECT_EQ(Enabled(), "FPNLIDE..");
}

TEST_F(GridWindow, HeaderPressesSelectColumnsAndTheSymbolEditsTheColour) {
  QHeaderView* Header = Grid->horizontalHeader();
  // Header sections count from 0, so section 2 is core column 3. The click lands 40 px into the
  // section's text.
  const int Section = 2; // the line's Y column
  const QPoint Text(Header->sectionViewportPosition(Section) + 40, 8);
  Grid->setCurrentIndex(Grid->Model().index(1, Section));
  QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, Text);
  QModelIndexList Selected = Grid->selectionModel()->selectedIndexes();
  EXPECT_EQ(Selected.size(), 3) << "the whole column";
  // The first press selects all three cells of the column. A second press on the same header
  // collapses the selection to the current cell.
  QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, Text);
  Selected = Grid->selectionModel()->selectedIndexes();
  ASSERT_EQ(Selected.size(), 1) << "pressed again: the current cell only";
  EXPECT_EQ(Selected[0], Grid->Model().index(1, Section));
  // Column 1 (the colours) is not selected from its header.
  QTest::mouseClick(Header->viewport(), Qt::LeftButton, {},
                    QPoint(Header->sectionViewportPosition(0) + 20, 8));
  EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 1);

  // A point inside the section's symbol box, at the same offset the picture test probes. A
  // double-click asks for a colour and sets the series colour to the answer, red. Once symbols are
  // not clickable, no prompt appears and Asked stays 1.
  const QPoint Box(Header->sectionViewportPosition(Section) + 4 + 6, 4 + 6);
  QTest::mouseDClick(Header->viewport(), Qt::LeftButton, {}, Box);
  EXPECT_EQ(Prompts.Asked, 1);
  EXPECT_EQ(Series->SeriesColor(), clRed);
  Core().SetSeriesSymbolClickable(false);
  QTest::mouseDClick(Header->viewport(), Qt::LeftButton, {}, Box);
  EXPECT_EQ(Prompts.Asked, 1);
}

TEST_F(GridWindow, ChartEventsRepaintWithoutReset) {
  // Title, colour and active changes, and a data update bracketed by BeginUpdate and EndUpdate,
  // must all reach the grid without a model reset.
  QSignalSpy Reset(&Grid->Model(), &QAbstractItemModel::modelReset);
  Series->SetTitle("Sales");
  Series->SetSeriesColor(clGreen);
  Series->SetActive(false);
  EXPECT_EQ(Reset.count(), 0);
  Series->BeginUpdate();
  Series->EndUpdate(); // data changed: recounted, same columns
  EXPECT_EQ(Reset.count(), 0);
}

TEST_F(GridWindow, PictureShowsSymbolsColoursAndGradient) {
  auto* Second = static_cast<TLineSeries*>(
      CreateSeriesOfClass(nullptr, &Chart, TLineSeries::StaticClassInfo(), nullptr));
  Second->SetTitle("Costs");
  Second->SetSeriesColor(clGreen);
  // Costs holds 1.5, 2.5 and 3.5, with point 1 null. Sales gets labels on points 0 and 1, a red
  // point 1 and a null point 2.
  for (const double V : {1.5, 2.5, 3.5})
    Second->Add(V);
  Second->SetNull(1);
  Series->SetTitle("Sales");
  Series->SetXLabel(0, "North");
  Series->SetXLabel(1, "South");
  Series->SetValueColor(1, clRed);
  Series->SetNull(2);
  TKelGradient& G = Core().GradientCell();
  G.SetStartColor(RGBColor(255, 255, 224));
  G.SetEndColor(RGBColor(224, 240, 255));
  G.SetVisible(true);
  Window.resize(420, 200);
  // The repaint and a short wait let painting finish before the grab.
  Grid->viewport()->repaint();
  QTest::qWait(50);
  const QImage Image = Grid->grab().toImage();
  ASSERT_TRUE(Image.save(test::TestOutputPath("chart-grid.png")));

  // The colour cell of point 1 (row 1 of the model, column 0).
  const QRect Cell = Grid->visualRect(Grid->Model().CellIndex(1, 3));
  // Cell rectangles are in viewport coordinates. Adding the viewport's offset inside the grid maps
  // them into the grabbed image.
  const QPoint Origin = Grid->viewport()->mapTo(Grid, QPoint(0, 0));
  const QPoint Middle = Origin + Cell.center();
  EXPECT_EQ(test::PixelColor(Image, Middle.x(), Middle.y()), clRed);
  // A null point's colour cell shows the grid's own colour.
  const QPoint NullCell = Origin + Grid->visualRect(Grid->Model().CellIndex(1, 4)).center();
  const QColor Base = Grid->palette().color(QPalette::Base);
  EXPECT_EQ(test::PixelColor(Image, NullCell.x(), NullCell.y()),
            RGBColor(Base.red(), Base.green(), Base.blue()));
  // The header's symbol box of the first series (column 3) shows its colour.
  QHeaderView* Header = Grid->horizontalHeader();
  const QPoint HeaderOrigin = Header->mapTo(Grid, QPoint(0, 0));
  // Sections 2 and 3 are the Y columns of the first series (blue) and the second series (green).
  const int SectionLeft = Header->sectionViewportPosition(2);
  const QPoint Box = HeaderOrigin + QPoint(SectionLeft + 4 + 6, 4 + 6);
  EXPECT_EQ(test::PixelColor(Image, Box.x(), Box.y()), clBlue);
  const QPoint Box2 = HeaderOrigin + QPoint(Header->sectionViewportPosition(3) + 4 + 6, 4 + 6);
  EXPECT_EQ(test::PixelColor(Image, Box2.x(), Box2.y()), clGreen);
}
