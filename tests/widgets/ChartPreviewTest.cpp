// The print preview dialog with a recording printer, in a real X server.
#include "editors/ChartPreview.h"
#include "core/Color.h"
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "print/FakePrinter.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// Print prompts that accept printer setup and answer every page-range question with pages 2 to 3,
// keeping the range they were offered so a test can check what the dialog proposed.
class TAnswers : public IPrintPrompts {
public:
  bool SetupPrinter(IKelPrinter&) override { return true; }
  // Stores the offered Min and Max, then overwrites From and To with 2 and 3 and returns true, so
  // printing goes ahead with that sub-range.
  bool AskPageRange(int Min, int Max, int& From, int& To) override {
    Asked = {Min, Max};
    From = 2;
    To = 3;
    return true;
  }
  // Stays {0, 0} until the dialog calls AskPageRange.
  std::pair<int, int> Asked;
};

// A 2D titled chart with one line series of six values; the fake printer and the answers are
// members, so each test builds its dialog over the same objects.
class ChartPreviewTest : public ::testing::Test {
protected:
  ChartPreviewTest() {
    Chart.SetView3D(false);
    Chart.Title().SetCaption(QStringLiteral("Preview dialog"));
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {3, 6, 2, 7, 5, 8};
    Series->AddArray(std::span<const double>(Values));
  }
  TChart Chart;
  test::TFakePrinter Printer;
  TAnswers Answers;
};

TEST_F(ChartPreviewTest, ShowsTheChartsSettingsAndTheMarginRules) {
  // The detail slider reads 100 plus the print resolution, so -20 shows as 80, and a slider value
  // of 50 later gives back 50 - 100 = -50.
  Chart.SetPrintResolution(-20);
  TChartPreview Dialog(&Chart, &Printer, Answers);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  // The printer is turned to landscape when the dialog shows: 6600 x 4800,
  // margins round((4800 - 0.7*6600*0.625) * 100 / 4800) div 2 = 20.
  EXPECT_TRUE(Dialog.LandscapeButton()->isChecked());
  EXPECT_EQ(Dialog.DetailSlider()->value(), 80);
  EXPECT_TRUE(Dialog.ProportionalBox()->isChecked());
  // MarginBox(0) is the left margin: setting it to 30 below shows up in PrintMargins.Left.
  EXPECT_EQ(Dialog.MarginBox(0)->value(), 15);
  EXPECT_EQ(Dialog.MarginBox(1)->value(), 20);
  // The reset button is off while the margins are the dialog's own, and comes on once one is
  // edited by hand.
  EXPECT_FALSE(Dialog.ResetMarginsButton()->isEnabled());
  EXPECT_EQ(Dialog.PrinterList()->currentText(), "Fake printer");

  Dialog.MarginBox(0)->setValue(85); // 85 + 15 > 99: reverts
  EXPECT_EQ(Dialog.MarginBox(0)->value(), 15);
  Dialog.MarginBox(0)->setValue(30);
  EXPECT_EQ(Chart.PrintMargins.Left, 30);
  // A margin typed by hand clears the proportional box.
  EXPECT_FALSE(Dialog.ProportionalBox()->isChecked());
  EXPECT_TRUE(Dialog.ResetMarginsButton()->isEnabled());
  // Resetting puts the margins back, which turns the button off again.
  QTest::mouseClick(Dialog.ResetMarginsButton(), Qt::LeftButton);
  EXPECT_FALSE(Dialog.ResetMarginsButton()->isEnabled());
  Dialog.DetailSlider()->setValue(150 - 100);
  EXPECT_EQ(Chart.PrintResolution(), -50);

  // Dragging the chart's left edge on the paper fills the fields.
  TKelPreviewPanel& Preview = Dialog.PreviewPanel();
  const TRect Image = Preview.ImageRect();
  // The press lands halfway down the image's left edge, so the drag moves that edge rather than
  // the whole chart.
  const int Y = (Image.Top + Image.Bottom) / 2;
  QWidget* View = Dialog.PreviewWidget();
  QTest::mousePress(View, Qt::LeftButton, {}, QPoint(Image.Left, Y));
  QTest::mouseMove(View, QPoint(Image.Left + 20, Y));
  QTest::mouseRelease(View, Qt::LeftButton, {}, QPoint(Image.Left + 20, Y));
  // Gives queued events 50 ms to be handled before the box and the chart are compared.
  QTest::qWait(50);
  EXPECT_EQ(Dialog.MarginBox(0)->value(), Chart.PrintMargins.Left);
  EXPECT_GT(Chart.PrintMargins.Left, 15);
  Dialog.grab().save(test::TestOutputPath("print-preview-dialog.png"));

  // A one-page print logs only begin and end, with no page break between them.
  QTest::mouseClick(Dialog.PrintButton(), Qt::LeftButton);
  EXPECT_EQ(Printer.Log, QStringList({"begin", "end"}));
}

TEST_F(ChartPreviewTest, WithoutPrinterPrintingIsOff) {
  // With no printer names there is nothing to print to, so printing, setup and orientation are
  // disabled.
  Printer.Names.clear();
  TChartPreview Dialog(&Chart, &Printer, Answers);
  EXPECT_FALSE(Dialog.PrintButton()->isEnabled());
  EXPECT_FALSE(Dialog.SetupButton()->isEnabled());
  EXPECT_FALSE(Dialog.LandscapeButton()->isEnabled());
  // With a null chart, the controls bound to chart settings are disabled as well.
  TChartPreview NoChart(nullptr, &Printer, Answers);
  EXPECT_FALSE(NoChart.ProportionalBox()->isEnabled());
  EXPECT_FALSE(NoChart.DetailSlider()->isEnabled());
}

TEST_F(ChartPreviewTest, PagedChartsAskForTheRange) {
  Chart.SetMaxPointsPerPage(2); // 3 pages
  TChartPreview Dialog(&Chart, &Printer, Answers);
  Dialog.AddPageNavigator(Chart);
  ASSERT_TRUE(Dialog.Navigator());
  QTest::mouseClick(Dialog.PrintButton(), Qt::LeftButton);
  // The dialog offers pages 1 to 3 and the answers pick 2 to 3, so two pages print with one page
  // break between them.
  EXPECT_EQ(Answers.Asked, std::make_pair(1, 3));
  EXPECT_EQ(Printer.Log, QStringList({"begin", "page", "end"})); // pages 2 and 3
}

TEST_F(ChartPreviewTest, PreviewerSwitchesControlsOffAndRestoresTheBackground) {
  // The global switch is set first, so the test can see the previewer clear it while the dialog
  // lives and restore it afterwards.
  PanelSwitches().PrintPanelBackground = true;
  TChartPreviewer Previewer;
  // Without cpoChangeMargins the margin boxes are disabled; without cpoMoveChart the preview
  // forbids moving but still allows resizing.
  Previewer.Options.erase(TChartPreviewOption::cpoChangeMargins);
  Previewer.Options.erase(TChartPreviewOption::cpoMoveChart);
  Previewer.PrintPanelBackground = false;
  Previewer.PaperColor = RGBColor(255, 255, 224);
  {
    auto Dialog = Previewer.Create(Chart, &Printer, Answers);
    EXPECT_FALSE(Dialog->MarginBox(2)->isEnabled());
    EXPECT_TRUE(Dialog->DetailSlider()->isEnabled());
    EXPECT_FALSE(Dialog->PreviewPanel().AllowMove());
    EXPECT_TRUE(Dialog->PreviewPanel().AllowResize());
    EXPECT_EQ(Dialog->PreviewPanel().PaperColor(), RGBColor(255, 255, 224));
    EXPECT_FALSE(PanelSwitches().PrintPanelBackground);
    EXPECT_FALSE(Dialog->BackgroundBox()->isChecked());
  }
  EXPECT_TRUE(PanelSwitches().PrintPanelBackground);
}

} // namespace
} // namespace plotiva
