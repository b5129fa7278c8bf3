// The spreadsheet source's editor page as a user works it, in a real X server,
// on the workbooks of data/workbooks: the file dialog fills the sheet list, the
// ranges wait for a sheet, "&Apply" checks in order and loads the series.
#include "editors/ExcelSourceEditor.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/ExcelSource.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

QString WorkbookPath(const QString& Name) {
  return QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/") + Name;
}

class ExcelSourceForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(5);
    RegisterTools();
    RegisterDataSourceClasses();
  }
  ExcelSourceForm() {
    Chart.SetView3D(false);
    Series = new TBarSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
  }
  void Show(QWidget& Page, const QString& Picture) {
    Page.resize(460, 260);
    Page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    Page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Page));
    Page.grab().save(test::TestOutputPath(Picture));
  }
  TChart Chart;
  TBarSeries* Series;
};

} // namespace

TEST_F(ExcelSourceForm, ChecksAppliesAndShowsItsSource) {
  QStringList Errors;
  {
    TExcelSourceForm Page(*Series);
    Page.ShowError = [&](const QString& Message) { Errors << Message; };
    Show(Page, QStringLiteral("excel-source-page.png"));
    // Nothing to choose yet.
    EXPECT_FALSE(Page.SheetBox()->isEnabled());
    EXPECT_FALSE(Page.ValuesFromEdit()->isEnabled());
    EXPECT_FALSE(Page.LabelsToEdit()->isEnabled());
    EXPECT_TRUE(Page.ApplyButton()->isEnabled());

    // The checks, in order.
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors.last(), "Excel file empty");
    EXPECT_TRUE(Page.FileEdit()->hasFocus());
    Page.AskFileName = [] { return WorkbookPath(QStringLiteral("mixed.xlsx")); };
    QTest::mouseClick(Page.BrowseButton(), Qt::LeftButton);
    ASSERT_EQ(Page.SheetBox()->count(), 2);
    EXPECT_EQ(Page.SheetBox()->itemText(1), "Other Sheet");
    EXPECT_TRUE(Page.SheetBox()->isEnabled());
    Page.SheetBox()->setCurrentIndex(-1);
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Errors.last(), "Excel WorkSheet must be specified");
    // Choosing a sheet opens the ranges.
    Page.SheetBox()->setCurrentIndex(0);
    emit Page.SheetBox()->activated(0);
    EXPECT_TRUE(Page.ValuesFromEdit()->isEnabled());
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Errors.last(), "Range must be specified. (ie: From A1 to A10)");
    ASSERT_EQ(Errors.size(), 3);

    QTest::keyClicks(Page.ValuesFromEdit(), "B2");
    QTest::keyClicks(Page.ValuesToEdit(), "b6");
    QTest::keyClicks(Page.LabelsFromEdit(), "$A$2");
    QTest::keyClicks(Page.LabelsToEdit(), "A6");
    Page.grab().save(test::TestOutputPath(QStringLiteral("excel-source-filled.png")));
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Errors.size(), 3) << Errors.join(u'\n').toStdString();
    EXPECT_FALSE(Page.ApplyButton()->isEnabled());
    EXPECT_EQ(Series->DataSource(), &Page.Source());
    EXPECT_TRUE(Page.Source().Active());
    EXPECT_EQ(Page.Source().WorkSheet(), "Data");
    // Values and labels of sheet Data, B2:B6 and A2:A6 (data/workbooks/write_mixed.c).
    const double Values[] = {1.5, 2, 3.25, -4, 0.005};
    const char* Labels[] = {"a", "b", "c", "d", "a"};
    ASSERT_EQ(Series->Count(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Series->YValue(i), Values[i]);
      EXPECT_EQ(Series->XLabel(i), Labels[i]);
    }
    // A cell that is no number is shown and leaves "&Apply" on.
    Page.ValuesToEdit()->setText(QStringLiteral("F2"));
    Page.ValuesFromEdit()->setText(QStringLiteral("A2"));
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(Errors.size(), 4);
    EXPECT_EQ(Errors.last(), "Cell A2: 'a' is not a valid floating point value");
    EXPECT_TRUE(Page.ApplyButton()->isEnabled());
    Page.ValuesFromEdit()->setText(QStringLiteral("B2"));
    Page.ValuesToEdit()->setText(QStringLiteral("B6"));
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(Errors.size(), 4);
  }
  // A page on the source the series uses shows its settings, sheet chosen, and
  // waits for a change before it applies.
  TExcelSourceForm Again(*Series);
  Show(Again, QStringLiteral("excel-source-again.png"));
  EXPECT_EQ(Again.FileEdit()->text(), WorkbookPath(QStringLiteral("mixed.xlsx")));
  EXPECT_EQ(Again.SheetBox()->currentText(), "Data");
  EXPECT_EQ(Again.ValuesToEdit()->text(), "B6");
  EXPECT_EQ(Again.LabelsFromEdit()->text(), "$A$2");
  EXPECT_TRUE(Again.ValuesFromEdit()->isEnabled());
  EXPECT_FALSE(Again.ApplyButton()->isEnabled());
  Again.LabelsToEdit()->setText(QStringLiteral("A3"));
  EXPECT_TRUE(Again.ApplyButton()->isEnabled());
}
