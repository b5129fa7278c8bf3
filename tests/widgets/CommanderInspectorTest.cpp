// The commander bar and the property inspector as widgets: the bar's geometry and
// enabling, drags with real mouse events on a 3D bar chart and on a pie, the
// inspector made from a menu and pressed, and both in the main window, where a drag
// and an inspector edit are one step to undo each.
#include "app/MainForm.h"
#include "app/UndoRecorder.h"
#include "core/Color.h"
#include "core/Math.h"
#include "core/Settings.h"
#include "editors/ChartWidget.h"
#include "editors/KelCommander.h"
#include "editors/KelInspector.h"
#include "engine/Chart.h"
#include "engine/Legend.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/PieSeries.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using B = TCommanderButton;

// A chart with its commander bar above it, in one window.
struct TCommanderWindow {
  TChart Chart; // outlives the window that shows it
  QWidget Window;
  TChartWidget* View = nullptr;
  TKelCommander* Bar = nullptr;

  TCommanderWindow() {
    auto* Column = new QVBoxLayout(&Window);
    Bar = new TKelCommander(&Window);
    View = new TChartWidget(Chart, &Window);
    Column->addWidget(Bar);
    Column->addWidget(View, 1);
    Bar->SetPanel(&Chart);
    Window.resize(640, 480);
  }
  bool Show() {
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window)) return false;
    View->repaint();
    return true;
  }
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Keys = {}) {
    QTest::mousePress(View, Qt::LeftButton, Keys, From);
    const QPoint Mid = (From + To) / 2;
    for (const QPoint P : {Mid, To}) {
      QMouseEvent Move(QEvent::MouseMove, QPointF(P), View->mapToGlobal(QPointF(P)), Qt::NoButton,
                       Qt::LeftButton, Keys);
      QCoreApplication::sendEvent(View, &Move);
    }
    QTest::mouseRelease(View, Qt::LeftButton, Keys, To);
    QCoreApplication::processEvents();
  }
};

} // namespace

TEST(CommanderBar, ControlsInOrderAndGeometry) {
  TKelCommander Bar;
  EXPECT_EQ(Bar.size(), QSize(400, 33));
  const int Lefts[] = {4, 33, 39, 68, 97, 126, 155, 184, 190, 219, 248, 277};
  const char* Hints[] = {"Normal", "", "Rotate", "Move",  "Zoom", "Depth",
                         "3D",     "", "Edit",   "Print", "Copy", "Save"};
  for (int i = 0; i < CommanderControlCount; ++i) {
    const QRect R = Bar.Control(B(i))->geometry();
    EXPECT_EQ(R.left(), Lefts[i]) << i;
    EXPECT_EQ(R.top(), 4) << i;
    const bool Separator = !*Hints[i];
    EXPECT_EQ(R.size(), Separator ? QSize(2, 25) : QSize(25, 25)) << i;
    if (!Separator) EXPECT_EQ(Bar.Button(B(i))->toolTip(), Hints[i]);
  }
  EXPECT_EQ(Bar.Label()->x(), 306);
  // Laid out top to bottom: the same steps downwards, 4 from the left edge.
  Bar.SetVertical(true);
  for (int i = 0; i < CommanderControlCount; ++i) {
    const QRect R = Bar.Control(B(i))->geometry();
    EXPECT_EQ(R.top(), Lefts[i]) << i;
    EXPECT_EQ(R.left(), 4) << i;
  }
  EXPECT_EQ(Bar.sizeHint(), QSize(33, 306));

  // Only "Normal" is pressed; the mode buttons exclude each other.
  Bar.SetVertical(false);
  EXPECT_TRUE(Bar.Button(B::cbNormal)->isChecked());
  EXPECT_EQ(Bar.DefaultButton(), 0);
  Bar.SetDefaultButton(4);
  EXPECT_TRUE(Bar.Button(B::cbZoom)->isChecked());
  EXPECT_FALSE(Bar.Button(B::cbNormal)->isChecked());
  Bar.SetDefaultButton(1); // the separator: no mode
  EXPECT_EQ(Bar.DefaultButton(), 4);
}

TEST(CommanderBar, EnablingFollowsThePanel) {
  TKelCommander Bar;
  for (int i : {0, 2, 6, 8, 11})
    EXPECT_FALSE(Bar.Button(B(i))->isEnabled()) << "no panel yet: " << i;
  // A plain panel has no axes: no depth, nothing to save as a chart.
  TCustomKelPanelExtended Plain;
  Bar.SetPanel(&Plain);
  EXPECT_TRUE(Bar.Button(B::cbRotate)->isEnabled());
  EXPECT_FALSE(Bar.Button(B::cbDepth)->isEnabled());
  EXPECT_FALSE(Bar.Button(B::cbSave)->isEnabled());
  Bar.SetDefaultButton(2);
  EXPECT_EQ(Bar.Label()->text(), "Drag Panel to Rotate");
  {
    TChart Chart;
    Chart.SetView3D(false);
    Bar.SetPanel(&Chart);
    EXPECT_TRUE(Bar.Button(B::cbDepth)->isEnabled());
    EXPECT_TRUE(Bar.Button(B::cbSave)->isEnabled());
    EXPECT_FALSE(Bar.Button(B::cb3D)->isChecked());
    // The 3D button follows View3D, and sets it.
    Chart.SetView3D(true);
    EXPECT_TRUE(Bar.Button(B::cb3D)->isChecked());
    Bar.Button(B::cb3D)->click();
    EXPECT_FALSE(Chart.View3D());
    Bar.SetDefaultButton(0);
    EXPECT_EQ(Bar.Label()->text(), "Drag Left button to Zoom, Right button to Scroll");
  }
  // The chart went: the binding is cleared and the buttons disabled.
  EXPECT_EQ(Bar.Panel(), nullptr);
  EXPECT_FALSE(Bar.Button(B::cbRotate)->isEnabled());
  // Without LabelValues the label stays hidden.
  Bar.SetLabelValues(false);
  Bar.SetDefaultButton(3);
  EXPECT_TRUE(Bar.Label()->isHidden());
}

TEST(CommanderBar, AGradientFillsTheBarInsideItsBevels) {
  TKelCommander Bar;
  EXPECT_FALSE(Bar.HasGradient()) << "made on first use";
  TKelGradient& G = Bar.Gradient();
  EXPECT_TRUE(Bar.HasGradient());
  const QColor Before = Bar.grab().toImage().pixelColor(370, 16);
  G.SetStartColor(0x0000FF); // red
  G.SetEndColor(0x0000FF);
  G.SetMidColor(clNone);
  G.SetVisible(true);
  const QImage Shown = Bar.grab().toImage();
  EXPECT_EQ(Shown.pixelColor(370, 16), QColor(255, 0, 0)) << "beside the buttons";
  EXPECT_NE(Shown.pixelColor(0, 0), QColor(255, 0, 0)) << "the bevel stays";
  EXPECT_NE(Before, QColor(255, 0, 0));
}

TEST(CommanderBar, RotateDragWithTheMouseOnA3DBarChart) {
  TCommanderWindow W;
  auto* Bars = new TBarSeries(&W.Chart);
  Bars->FillSampleValues(6);
  Bars->SetParentChart(&W.Chart);
  ASSERT_TRUE(W.Show());
  QTest::mouseClick(W.Bar->Button(B::cbRotate), Qt::LeftButton);
  EXPECT_EQ(W.Bar->Label()->text(), "Drag Chart to Rotate");
  W.View->grab().save(test::TestOutputPath("commander-rotate-before.png"));
  const int Width = W.Chart.ChartWidth(), Height = W.Chart.ChartHeight();
  ASSERT_GT(Width, 0);
  ASSERT_LT(Height, 360) << "100 pixels up must raise the elevation past 360";
  // 120 pixels right turn the view by 120 * 90 / width degrees (from 345, wrapped);
  // 100 up raise the elevation by 100 * 90 / height, past 360, where the screen
  // canvas keeps it.
  W.Drag(QPoint(200, 250), QPoint(320, 150));
  const double Expected = std::fmod(345 + 120 * 90.0 / Width, 360.0);
  EXPECT_NEAR(W.Chart.View3DOptions().RotationFloat(), Expected, 1e-9);
  EXPECT_DOUBLE_EQ(W.Chart.View3DOptions().ElevationFloat(), 360);
  EXPECT_FALSE(W.Chart.View3DOptions().Orthogonal());
  EXPECT_EQ(W.Bar->Label()->text(),
            QStringLiteral("Rotation: %1° Elevation: 360°").arg(KelRound(Expected)));
  W.View->repaint();
  W.Window.grab().save(test::TestOutputPath("commander-rotate-after.png"));
  EXPECT_FALSE(W.Chart.Zoom().Active()) << "the chart's own zoom kept out";
  // "Copy" puts the chart on the clipboard as a picture.
  QApplication::clipboard()->clear();
  QTest::mouseClick(W.Bar->Button(B::cbCopy), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(W.Chart.Width(), W.Chart.Height()));
}

TEST(CommanderBar, APieSliceDraggedOutExplodes) {
  TCommanderWindow W;
  W.Chart.SetView3D(false);
  W.Chart.Legend().SetVisible(false);
  auto* Pie = new TPieSeries(&W.Chart);
  for (double V : {40, 30, 20, 10})
    Pie->Add(V);
  Pie->Marks().SetVisible(false);
  Pie->SetParentChart(&W.Chart);
  ASSERT_TRUE(W.Show());
  QTest::mouseClick(W.Bar->Button(B::cbNormal), Qt::LeftButton);
  EXPECT_EQ(W.Bar->Label()->text(), "Drag a Pie Slice to Explode it");
  // The middle of slice 1, halfway out; dragged a third of the circle's diagonal out.
  const TPieAngle& A = Pie->Angles().at(1);
  int X = 0, Y = 0;
  Pie->AngleToPos((A.StartAngle + A.EndAngle) / 2, Pie->XRadius / 2.0, Pie->YRadius / 2.0, X, Y);
  const double Across = std::hypot(double(Pie->CircleWidth), double(Pie->CircleHeight));
  const int DX = int(Across / 3 * 0.6), DY = int(Across / 3 * 0.8);
  W.Drag(QPoint(X, Y), QPoint(X + DX, Y - DY));
  const int Expected =
      std::min(100, int(std::lround(100 * std::hypot(double(DX), double(DY)) / Across)));
  EXPECT_EQ(Pie->ExplodedSlice()[1], Expected);
  EXPECT_GT(Expected, 25);
  EXPECT_EQ(Pie->ExplodedSlice()[0], 0);
  W.View->repaint();
  W.Window.grab().save(test::TestOutputPath("commander-pie-exploded.png"));
}

// ---- the inspector ----------------------------------------------------------------------------

namespace {

struct TInspectedMenu {
  QMenu Menu;
  QAction* Visible = nullptr;
  QAction* Format = nullptr;
  QMenu* Position = nullptr;
  QAction* Checked = nullptr;
  QStringList Ran;

  TInspectedMenu() {
    Visible = Command("&Visible", true, false);
    Menu.addSeparator();
    Command("&Hidden", true, false)->setEnabled(false);
    Command("&Help", false, false)->setProperty(HelpContextProperty, 5);
    Format = Command("&Format...", false, false);
    Position = Menu.addMenu(QStringLiteral("&Position"));
    auto* Group = new QActionGroup(Position);
    for (const char* Side : {"&Left", "&Right", "&Top"}) {
      QAction* A = Position->addAction(QString::fromLatin1(Side));
      A->setCheckable(true);
      A->setChecked(QLatin1String(Side) == u"&Right");
      Group->addAction(A);
      QObject::connect(A, &QAction::triggered, [this, A] { Ran << A->text(); });
    }
    Checked = Command("Save && &Check", true, true);
  }
  QAction* Command(const char* Text, bool Checkable, bool On) {
    QAction* A = Menu.addAction(QString::fromLatin1(Text));
    A->setCheckable(Checkable);
    A->setChecked(On);
    QObject::connect(A, &QAction::triggered, [this, A] { Ran << A->text(); });
    return A;
  }
};

QString Value(const TKelInspector& I, int Row) {
  return I.item(Row, 1) ? I.item(Row, 1)->text() : QString();
}
bool Ticked(const TKelInspector& I, int Row) {
  return I.item(Row, 1)->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// A press on a row's value cell, X pixels into it.
void PressCell(TKelInspector& I, int Row, int X) {
  const QRect Cell = I.visualRect(I.model()->index(Row, 1));
  QTest::mouseClick(I.viewport(), Qt::LeftButton, {}, QPoint(Cell.left() + X, Cell.center().y()));
}

} // namespace

TEST(Inspector, RowsFromAMenuAndPressingThem) {
  TInspectedMenu M;
  int PoppedUp = 0;
  QObject::connect(&M.Menu, &QMenu::aboutToShow, [&] {
    ++PoppedUp;
    M.Checked->setChecked(true); // the pop-up event sets the marks
  });
  M.Checked->setChecked(false);
  TKelInspector I;
  I.resize(260, 200);
  I.SetProperties(&M.Menu);
  EXPECT_EQ(PoppedUp, 1);
  EXPECT_TRUE(I.isEnabled());
  // Separator, disabled item and help context 5 left out; hotkey markers gone.
  ASSERT_EQ(I.ItemCount(), 4);
  ASSERT_EQ(I.rowCount(), 4);
  const struct {
    const char* Caption;
    TInspectorItemStyle Style;
    int Image;
  } Rows[] = {{"Visible", TInspectorItemStyle::iiBoolean, 1},
              {"Format", TInspectorItemStyle::iiButton, 0},
              {"Position", TInspectorItemStyle::iiSelection, 0},
              {"Save & Check", TInspectorItemStyle::iiBoolean, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(I.Item(i).Caption(), Rows[i].Caption) << i;
    EXPECT_EQ(I.Item(i).Style, Rows[i].Style) << i;
    EXPECT_EQ(I.Item(i).ImageIndex(), Rows[i].Image) << i;
    EXPECT_EQ(I.item(i, 0)->text(), Rows[i].Caption) << i;
  }
  EXPECT_EQ(I.Item(2).Choices(), QStringList({"Left", "Right", "Top"}));
  EXPECT_EQ(Value(I, 2), "Right");
  EXPECT_FALSE(Ticked(I, 0));
  EXPECT_TRUE(Ticked(I, 3));
  EXPECT_EQ(I.columnWidth(0), 82);
  EXPECT_EQ(I.rowHeight(0), 19);
  EXPECT_EQ(I.columnWidth(1), I.viewport()->width() - 82);

  // A header row comes first when shown.
  I.SetHeaderVisible(true);
  EXPECT_EQ(I.rowCount(), 5);
  I.SetHeaderVisible(false);

  I.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&I));
  I.grab().save(test::TestOutputPath("inspector-from-menu.png"));
  // A press 10 pixels into the check box toggles it and runs the command; the rows
  // are made again from the menu.
  int Changes = 0;
  I.Item(0).OnChange = [&](TInspectorItem&) { ++Changes; };
  PressCell(I, 0, 10);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(M.Ran, QStringList({"&Visible"}));
  EXPECT_TRUE(M.Visible->isChecked());
  EXPECT_TRUE(Ticked(I, 0));
  // Further right than the box, a boolean row does nothing.
  PressCell(I, 0, 40);
  EXPECT_EQ(M.Ran.size(), 1);
  // The button row runs its command wherever it is pressed.
  PressCell(I, 1, 40);
  EXPECT_EQ(M.Ran.last(), "&Format...");

  // Space presses the current row's check box.
  I.setCurrentCell(3, 1);
  QTest::keyClick(&I, Qt::Key_Space);
  EXPECT_EQ(M.Ran.last(), "Save && &Check");

  // The object behind the menu goes (its item deleted): pressing again does nothing.
  const int Ran = int(M.Ran.size());
  delete M.Visible;
  PressCell(I, 0, 10);
  EXPECT_EQ(M.Ran.size(), Ran);
  // A menu that goes empties and disables the grid.
  auto* Gone = new QMenu;
  Gone->addAction(QStringLiteral("&Alone"));
  I.SetProperties(Gone);
  EXPECT_EQ(I.rowCount(), 1);
  delete Gone;
  EXPECT_EQ(I.rowCount(), 0);
  EXPECT_FALSE(I.isEnabled());
  // Only separators: empty but enabled.
  QMenu Separators;
  Separators.addSeparator();
  Separators.addSeparator();
  I.SetProperties(&Separators);
  EXPECT_EQ(I.rowCount(), 0);
  EXPECT_TRUE(I.isEnabled());
}

TEST(Inspector, ASelectionRowPerformsTheChosenSubItem) {
  TInspectedMenu M;
  TKelInspector I;
  I.resize(260, 200);
  I.SetProperties(&M.Menu);
  I.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&I));
  PressCell(I, 2, 40);
  auto* List = I.viewport()->findChild<QComboBox*>();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->currentText(), "Right");
  emit List->activated(2);
  EXPECT_EQ(M.Ran, QStringList({"&Top"}));
  EXPECT_EQ(Value(I, 2), "Top");
}

TEST(Inspector, RowsAddedInCodeEditTheirValues) {
  TKelInspector I;
  I.resize(260, 200);
  int Changes = 0;
  TInspectorItem& Count = I.Add(
      TInspectorItemStyle::iiInteger, QStringLiteral("Count"), [&](TInspectorItem&) { ++Changes; },
      nullptr, 3);
  TInspectorItem& Side = I.Add(TInspectorItemStyle::iiSelection, QStringLiteral("Side"));
  Side.OnGetItems = [](TInspectorItem&, QStringList& Items) {
    Items << "Left"
          << "Right";
  };
  int Chosen = -1;
  Side.OnSetItemIndex = [&](TInspectorItem&, int Index) { Chosen = Index; };
  Side.SetValue(1);
  TInspectorItem& Hidden = I.Add(TInspectorItemStyle::iiString, QStringLiteral("Hidden"));
  EXPECT_EQ(I.rowCount(), 3);
  Hidden.SetVisible(false);
  EXPECT_EQ(I.rowCount(), 2);
  EXPECT_EQ(Count.ImageIndex(), 10);
  EXPECT_EQ(Value(I, 0), "3");
  EXPECT_EQ(Value(I, 1), "Right");
  I.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&I));
  // A number typed over the cell; text that is no number is refused.
  PressCell(I, 0, 40);
  auto* Editor = I.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->text(), "3");
  Editor->setText(QStringLiteral("12"));
  emit Editor->editingFinished();
  EXPECT_EQ(Count.Value().toInt(), 12);
  EXPECT_EQ(Changes, 1);
  PressCell(I, 0, 40);
  Editor = I.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(Editor, nullptr);
  Editor->setText(QStringLiteral("twelve"));
  emit Editor->editingFinished();
  EXPECT_EQ(Count.Value().toInt(), 12);
  EXPECT_EQ(Changes, 1);
  // The choices come from OnGetItems.
  PressCell(I, 1, 40);
  auto* List = I.viewport()->findChild<QComboBox*>();
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->count(), 2);
  emit List->activated(0);
  EXPECT_EQ(Chosen, 0);
  EXPECT_EQ(Value(I, 1), "Left");
}

TEST(CommanderBar, ShownWithoutAPanelItBindsToTheChartBesideIt) {
  TChart Chart; // outlives the window that shows it
  QWidget Window;
  auto* View = new TChartWidget(Chart, &Window);
  View->setGeometry(0, 40, 300, 200);
  auto* Bar = new TKelCommander(&Window);
  EXPECT_EQ(Bar->Panel(), nullptr);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  EXPECT_EQ(Bar->Panel(), &Chart);
  EXPECT_TRUE(Bar->Button(B::cbRotate)->isEnabled());
  // Inside the chart's own window it takes that chart.
  TChart Other;
  TChartWidget OtherView(Other);
  auto* Inner = new TKelCommander(&OtherView);
  OtherView.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&OtherView));
  EXPECT_EQ(Inner->Panel(), &Other);
}

// ---- the main window ----------------------------------------------------------------------------

namespace {

class CommanderInWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(5);
    RegisterTools();
  }
  std::unique_ptr<TMainForm> ShowForm() {
    auto Form = std::make_unique<TMainForm>(FSettings, &FPrompts);
    Form->resize(1280, 800);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return Form;
  }
  TMemorySettings FSettings;
  test::TScriptedPrompts FPrompts;
};

} // namespace

TEST_F(CommanderInWindow, ABarOfTheStandardToolBarWhoseDragsAreStepsToUndo) {
  auto Form = ShowForm();
  TKelCommander* Bar = Form->Commander();
  ASSERT_NE(Bar, nullptr);
  auto* Standard = qobject_cast<QToolBar*>(Bar->parentWidget());
  ASSERT_NE(Standard, nullptr);
  EXPECT_EQ(Standard->windowTitle(), "Standard");
  TChart& C = Form->Document().Chart();
  EXPECT_EQ(Bar->Panel(), &C);
  Form->grab().save(test::TestOutputPath("office-commander-window.png"));
  Standard->grab().save(test::TestOutputPath("office-commander-bar.png"));

  // The mode's text shows in the status bar, not in the bar.
  QTest::mouseClick(Bar->Button(B::cbRotate), Qt::LeftButton);
  EXPECT_EQ(Form->StatusPanel(2)->text(), "Drag Chart to Rotate");
  EXPECT_TRUE(Bar->Label()->text().isEmpty());
  QWidget* View = Form->ChartView();
  const double Before = C.View3DOptions().RotationFloat();
  const int Steps = Form->UndoStack()->count();
  QTest::mousePress(View, Qt::LeftButton, {}, QPoint(300, 250));
  for (const QPoint P : {QPoint(340, 250), QPoint(380, 240)}) {
    QMouseEvent Move(QEvent::MouseMove, QPointF(P), View->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(View, &Move);
  }
  QTest::mouseRelease(View, Qt::LeftButton, {}, QPoint(380, 240));
  QTest::qWait(20);
  const double After = C.View3DOptions().RotationFloat();
  EXPECT_NE(After, Before);
  EXPECT_TRUE(Form->StatusPanel(2)->text().startsWith("Rotation: "));
  ASSERT_EQ(Form->UndoStack()->count(), Steps + 1) << "two moves, one step";
  EXPECT_EQ(Form->UndoStack()->undoText(), "Rotate Chart");
  EXPECT_TRUE(Form->Document().Modified());
  Form->MenuAction({"&Edit", "&Undo Rotate Chart"})->trigger();
  EXPECT_EQ(C.View3DOptions().Rotation(), KelRound(Before));
  Form->MenuAction({"&Edit", "&Redo Rotate Chart"})->trigger();
  EXPECT_EQ(C.View3DOptions().Rotation(), KelRound(After));

  // A mouse mode of the tools bar puts the commander back to Normal.
  Bar->SetDefaultButton(3);
  for (QToolBar* Tools : Form->findChildren<QToolBar*>())
    for (QAction* A : Tools->actions())
      if (A->text() == u"Enable Zoom") A->trigger();
  EXPECT_EQ(Bar->DefaultButton(), 0);
}

TEST_F(CommanderInWindow, TheInspectorFollowsTheSelectionAndEditsAreSteps) {
  auto Form = ShowForm();
  TKelInspector* I = Form->Inspector();
  ASSERT_NE(I, nullptr);
  EXPECT_TRUE(Form->InspectorDock()->isVisible());
  QAction* Show = Form->MenuAction({"&View", "Inspector"});
  ASSERT_NE(Show, nullptr);
  EXPECT_TRUE(Show->isEnabled());
  // The panel's menu: its commands are the rows, under the header.
  QStringList Captions;
  for (int i = 0; i < I->ItemCount(); ++i)
    Captions << I->Item(i).Caption();
  EXPECT_TRUE(Captions.contains("View 3D")) << Captions.join(", ").toStdString();
  EXPECT_TRUE(Captions.contains("Bevel"));
  EXPECT_EQ(I->currentRow(), 1);
  Form->InspectorDock()->grab().save(test::TestOutputPath("office-inspector.png"));

  // "View 3D" pressed in its check box: 3D goes off, one step to undo.
  TChart& C = Form->Document().Chart();
  ASSERT_TRUE(C.View3D());
  int Row = -1;
  for (int r = 0; r < I->rowCount(); ++r)
    if (I->ItemAtRow(r) && I->ItemAtRow(r)->Caption() == u"View 3D") Row = r;
  ASSERT_GT(Row, 0);
  const int Steps = Form->UndoStack()->count();
  PressCell(*I, Row, 8);
  QTest::qWait(20);
  EXPECT_FALSE(C.View3D());
  EXPECT_EQ(Form->UndoStack()->count(), Steps + 1);
  EXPECT_FALSE(Form->Commander()->Button(B::cb3D)->isChecked()) << "the bar's 3D button follows";
  Form->UndoStack()->undo();
  EXPECT_TRUE(C.View3D());

  // Hiding the inspector through the View menu.
  Show->trigger();
  EXPECT_FALSE(Form->InspectorDock()->isVisible());
}
