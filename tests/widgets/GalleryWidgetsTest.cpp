// The gallery's windows in a real X server: clicks, double clicks, the
// sub-gallery window below the chosen sample, Escape, search, palettes and what
// OK returns.
#include "core/Settings.h"
#include "editors/Gallery.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Returns the midpoint of the sample's Bounds in the panel widget's coordinates; integer division
// rounds down, so Left 10 and Right 15 give 12.
QPoint Centre(const TGalleryChart& Chart) {
  return {(Chart.Bounds.Left + Chart.Bounds.Right) / 2,
          (Chart.Bounds.Top + Chart.Bounds.Bottom) / 2};
}

// Scans every top-level widget and returns the first visible TSubGalleryWindow, so a hidden one
// left from an earlier opening counts as closed and nullptr means none is showing.
TSubGalleryWindow* OpenSubWindow() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* Sub = dynamic_cast<TSubGalleryWindow*>(W); Sub && Sub->isVisible()) return Sub;
  return nullptr;
}

// Collects the labels in tab order so that a whole row of tabs can be compared with one
// QStringList.
QStringList TabTexts(const QTabBar& Tabs) {
  QStringList Result;
  for (int i = 0; i < Tabs.count(); ++i)
    Result << Tabs.tabText(i);
  return Result;
}

// Each test gets a new fixture, so StartChartLibrary runs before every test body, and the
// in-memory Settings start empty each time; a width remembered by one test cannot reach another.
struct TGalleryWidgets : ::testing::Test {
  TGalleryWidgets() { StartChartLibrary(0); }
  TMemorySettings Settings;
};

} // namespace

// A single click only selects, so the counter stays 0. A double click selects and confirms (1),
// Right moves the selection from sample 1 to sample 2, and Return confirms the current sample (2).
TEST_F(TGalleryWidgets, ClicksSelectDoubleClicksConfirm) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Panel.SetBounds(480, 330);
  Panel.CreateGalleryPage("Standard");
  TGalleryPanelWidget View(Panel);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  int Confirmed = 0;
  // The callback counts confirmations; it is set after the view is shown, so nothing before this
  // line is counted.
  Panel.OnSelectedChart = [&](TChartGalleryPanel&) { ++Confirmed; };
  QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, Centre(*Panel.GetChart(2)));
  EXPECT_EQ(Panel.Selected(), Panel.GetChart(2));
  EXPECT_EQ(Confirmed, 0);
  QTest::mouseDClick(&View, Qt::LeftButton, Qt::NoModifier, Centre(*Panel.GetChart(1)));
  EXPECT_EQ(Panel.Selected(), Panel.GetChart(1));
  EXPECT_EQ(Confirmed, 1);
  QTest::keyClick(&View, Qt::Key_Right);
  EXPECT_EQ(Panel.Selected(), Panel.GetChart(2));
  QTest::keyClick(&View, Qt::Key_Return);
  EXPECT_EQ(Confirmed, 2);
}

TEST_F(TGalleryWidgets, TheTriangleOpensTheSubGalleryBelowAndEscapeLeavesNoChoice) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Panel.SetBounds(480, 330);
  Panel.CreateGalleryPage("Standard");
  TGalleryPanelWidget View(Panel);
  View.move(40, 40);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  const TGalleryChart& Bar = *Panel.GetChart(1);
  // Selects Bar first; the second click then hits its sub-gallery triangle.
  QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, Centre(Bar));
  // The triangle's points are relative to the sample, so the click adds Bounds.Left and Bounds.Top
  // to the third point and moves 2 pixels up from it.
  const TPoint Tip = Bar.SubTriangle()[2];
  QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier,
                    QPoint(Bar.Bounds.Left + Tip.X, Bar.Bounds.Top + Tip.Y - 2));
  TSubGalleryWindow* Sub = OpenSubWindow();
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ(Sub->SubPanel().ChartCount(), 11) << "Normal to Side All";
  // The expected position is the bottom-left corner of the sample, mapped to screen coordinates.
  const QPoint Below = View.mapToGlobal(QPoint(Bar.Bounds.Left, Bar.Bounds.Bottom));
  EXPECT_EQ(Sub->pos(), Below) << "its left edge, below the sample";
  QTest::keyClick(Sub, Qt::Key_Escape);
  EXPECT_EQ(OpenSubWindow(), nullptr);
  const TClassInfo *SeriesClass = nullptr, *FunctionClass = nullptr;
  int SubIndex = 0;
  // GetSeriesClass still succeeds after Escape; only SubIndex tells that no sub-style was taken.
  ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, SubIndex));
  EXPECT_EQ(SubIndex, -1) << "Escape chose nothing";

  // Alt+Down opens it again; a click on a sub-style and on the bar accepts it.
  QTest::keyClick(&View, Qt::Key_Down, Qt::AltModifier);
  // Alt+Down opens the sub-gallery of the still-selected Bar from the keyboard.
  Sub = OpenSubWindow();
  ASSERT_NE(Sub, nullptr);
  // The sub-panel's view is found by position, 5 pixels into the area below the window's top strip
  // of height BarHeight.
  QWidget* SubView = Sub->childAt(QPoint(5, TSubGalleryWindow::BarHeight + 5));
  ASSERT_NE(SubView, nullptr);
  const TGalleryChart& Stack = *Sub->SubPanel().GetChart(6);
  // Stack's Bounds are in the sub view's coordinates, so the click goes to SubView, not to Sub.
  QTest::mouseClick(SubView, Qt::LeftButton, Qt::NoModifier, Centre(Stack));
  // This point is in Sub's own coordinates.
  QTest::mouseClick(Sub, Qt::LeftButton, Qt::NoModifier, QPoint(30, 4));
  EXPECT_EQ(OpenSubWindow(), nullptr);
  ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, SubIndex));
  EXPECT_EQ(SubIndex, 6);
  // Both series of the selected sample are cast to TBarSeries; the accepted sub-style 6 has been
  // applied to each of them.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(static_cast<TBarSeries*>(Panel.Selected()->Series(i))->MultiBar(),
              TMultiBar::mbStacked);
}

// Needs no window. Each placed rectangle keeps its width and height and is only moved:
// {800,100,1100,300} would end at 1100, so it is shifted left to end at 998. A negative origin is
// moved to 0,0, and the corner case is shifted on both axes.
TEST(GalleryPlacement, SubGalleryWindowsStayInTheWorkArea) {
  const TRect Area{0, 0, 1000, 700};
  const struct {
    TRect Wanted, Placed;
  } Cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},  // fits
      {{800, 100, 1100, 300}, {698, 100, 998, 300}}, // 2 pixels from the right edge
      {{100, 600, 400, 800}, {100, 498, 400, 698}},  // and from the bottom
      {{900, 650, 1200, 850}, {698, 498, 998, 698}}, {{-50, -20, 250, 180}, {0, 0, 300, 200}},
  };
  for (const auto& C : Cases) {
    const TRect Placed = KeepInWorkArea(C.Wanted, Area);
    EXPECT_EQ(Placed, C.Placed) << C.Wanted.Left << "," << C.Wanted.Top;
  }
}

TEST_F(TGalleryWidgets, TheDialogTabsSearchesAndReturnsTheChoice) {
  // Constructed with false and -1; the palette box then selects the item whose data is 13.
  TKelGallery Dialog(nullptr, Settings, false, -1);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  EXPECT_EQ(TabTexts(Dialog.KindTabs()), QStringList({"Series", "Functions"}));
  EXPECT_EQ(TabTexts(Dialog.PageTabs()), QStringList({"Standard", "Financial"}));
  EXPECT_EQ(Dialog.Panel().ChartCount(), 9);
  // Changing the page tab refills the panel: 9 samples on Standard, 6 on Financial.
  Dialog.PageTabs().setCurrentIndex(1);
  EXPECT_EQ(Dialog.Panel().ChartCount(), 6) << "Point & Figure to Kagi";
  Dialog.PageTabs().setCurrentIndex(0);
  EXPECT_EQ(Dialog.PaletteBox().itemText(0), "BlackIsBack") << "sorted";
  EXPECT_EQ(Dialog.PaletteBox().currentData().toInt(), 13) << "-1 shows Opera";
  EXPECT_EQ(Dialog.SmoothBox().text(), "&Smooth");
  EXPECT_EQ(Dialog.SearchBox().placeholderText(), "type to search");

  // Switching to Functions replaces the page tabs and the samples; switching back at the end
  // restores the series pages for the search below.
  Dialog.KindTabs().setCurrentIndex(1);
  // The smoothing function's page comes first in the registry; standard is moved first.
  EXPECT_EQ(TabTexts(Dialog.PageTabs()),
            QStringList({"Standard", "Extended", "Financial", "Math", "Stats"}));
  EXPECT_EQ(Dialog.Panel().ChartCount(), 12) << "Add to Count";
  Dialog.PageTabs().setCurrentIndex(1);
  EXPECT_EQ(Dialog.Panel().ChartCount(), 8) << "Smoothing to Cumulative";
  Dialog.KindTabs().setCurrentIndex(0);

  // Typing "are" replaces the pages with one Search tab and hides the kind tabs. Two samples
  // match, the second titled Horizontal Area; clearing the box brings back both rows of tabs.
  QTest::keyClicks(&Dialog.SearchBox(), "are");
  EXPECT_EQ(TabTexts(Dialog.PageTabs()), QStringList({"Search"}));
  EXPECT_FALSE(Dialog.KindTabs().isVisible());
  ASSERT_EQ(Dialog.Panel().ChartCount(), 2);
  EXPECT_EQ(Dialog.Panel().GetChart(1)->Title().Text(), QStringList({"Horizontal", "Area"}));
  Dialog.SearchBox().clear();
  EXPECT_EQ(TabTexts(Dialog.PageTabs()), QStringList({"Standard", "Financial"}));
  EXPECT_TRUE(Dialog.KindTabs().isVisible());

  // The palette is chosen by its name. The samples then take that palette's index, 14, which
  // Choice also reports.
  Dialog.PaletteBox().setCurrentIndex(Dialog.PaletteBox().findText("Warm"));
  EXPECT_EQ(Dialog.Panel().GetChart(0)->ColorPaletteIndex(), 14);
  Dialog.View3DBox().setChecked(true);
  // View 3D is checked before the grab, so the saved image shows it; Choice reports it as View3D.
  ASSERT_TRUE(Dialog.grab().save(test::TestOutputPath("gallery-dialog.png")));
  // Sample 2 is selected by code. No sub-gallery was used, so SubIndex stays -1 and FunctionClass
  // is null.
  Dialog.Panel().SelectChart(Dialog.Panel().GetChart(2));
  auto* Ok = Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  QTest::mouseClick(Ok, Qt::LeftButton);
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  const TGalleryChoice Choice = Dialog.Choice();
  EXPECT_EQ(Choice.SeriesClass, &THorizBarSeries::StaticClassInfo());
  EXPECT_EQ(Choice.FunctionClass, nullptr);
  EXPECT_EQ(Choice.SubIndex, -1);
  EXPECT_TRUE(Choice.View3D);
  EXPECT_EQ(Choice.PaletteIndex, 14);
  // Accepting the dialog writes its width to GalleryWidth under EditorSettingsKey.
  EXPECT_EQ(Settings.ReadInteger(EditorSettingsKey, "GalleryWidth", 0), Dialog.width())
      << "remembered";
}

TEST_F(TGalleryWidgets, TheRememberedSizeIsAtLeast100AndFitsTheScreen) {
  // A stored width of 40 is raised to at least 100, and a height of 100000 is cut to the screen's
  // available height. The last constructor argument, 3, becomes the palette box's current data.
  Settings.WriteInteger(EditorSettingsKey, "GalleryWidth", 40);
  Settings.WriteInteger(EditorSettingsKey, "GalleryHeight", 100000);
  TKelGallery Dialog(nullptr, Settings, true, 3);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  EXPECT_GE(Dialog.width(), 100);
  EXPECT_LE(Dialog.height(), Dialog.screen()->availableGeometry().height());
  EXPECT_EQ(Dialog.PaletteBox().currentData().toInt(), 3);
  Dialog.reject();

  // With RememberGallerySize false the stored 333 is not used for the width, and rejecting the
  // dialog leaves it as it was.
  Settings.WriteBool(EditorSettingsKey, "RememberGallerySize", false);
  Settings.WriteInteger(EditorSettingsKey, "GalleryWidth", 333);
  TKelGallery Free(nullptr, Settings, true, 3);
  Free.show();
  EXPECT_NE(Free.width(), 333);
  Free.reject();
  EXPECT_EQ(Settings.ReadInteger(EditorSettingsKey, "GalleryWidth", 0), 333) << "not written";
}

TEST_F(TGalleryWidgets, TheListStyleGalleryGivesTheSameResults) {
  // The list form takes only the 3D flag and the palette index, here true and 5, and returns them
  // unchanged in Choice.
  TKelGalleryForm Form(nullptr, true, 5);
  Form.show();
  ASSERT_EQ(Form.List().count(), 67) << "15 series and 52 function types";
  Form.List().setCurrentRow(0);
  // Row 0 is a function entry, yet Choice reports TLineSeries as its series class.
  EXPECT_EQ(Form.List().currentItem()->text(), "Functions / Extended / Smoothing");
  EXPECT_EQ(Form.Choice().SeriesClass, &TLineSeries::StaticClassInfo());
  // Row 8 is a plain series with no sub-style, so SubIndex is -1.
  Form.List().setCurrentRow(8);
  const TGalleryChoice Choice = Form.Choice();
  EXPECT_EQ(Choice.SeriesClass, &THorizLineSeries::StaticClassInfo());
  EXPECT_EQ(Choice.SubIndex, -1);
  EXPECT_TRUE(Choice.View3D);
  EXPECT_EQ(Choice.PaletteIndex, 5);
}
