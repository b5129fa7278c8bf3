// The import dialog as a user sees it, in a real X server: the proposal for a
// table of prices, newest first, a role changed, the separator changed and back,
// and the chart OK makes.
#include "app/ImportDialog.h"
#include "engine/Chart.h"
#include "engine/Legend.h"
#include "engine/Series.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

TEST(ImportDialog, ShowsTheProposalAndBuildsTheChart) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("prices.csv");
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("# Data source: a broker's archive\n"
               "Date,Open,Close,Volume\n"
               "23-Sep-03,25.10,25.30,41200\n"
               "22-Sep-03,25.60,,39800\n"
               "19-Sep-03,26.05,25.58,52100\n");
  }
  TImportDialog Dialog(Path);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  Dialog.grab().save(test::TestOutputPath("import-dialog.png"));

  QTableWidget& Preview = Dialog.Preview();
  ASSERT_EQ(Preview.columnCount(), 4);
  ASSERT_EQ(Preview.rowCount(), 1 + 3); // the roles, then the rows
  EXPECT_EQ(Preview.horizontalHeaderItem(0)->text(), "Date\ndate-time");
  EXPECT_EQ(Preview.item(1, 0)->text(), "23-Sep-03");
  EXPECT_EQ(Dialog.RoleChoice(0)->currentText(), "X");
  EXPECT_EQ(Dialog.RoleChoice(3)->currentText(), "Series");
  EXPECT_EQ(Dialog.SeparatorChoice()->currentText(), "Comma");

  // Volume is left out of the chart.
  QComboBox* Volume = Dialog.RoleChoice(3);
  Volume->setCurrentIndex(Volume->findText("Ignore"));
  EXPECT_EQ(Dialog.Layout().Columns[3].Role, TTableColumnRole::tcrIgnore);
  EXPECT_EQ(Dialog.RoleChoice(3)->currentText(), "Ignore");

  // Another separator makes one column of texts, with nothing to chart: OK waits.
  auto* Ok = Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  Dialog.SeparatorChoice()->setCurrentIndex(Dialog.SeparatorChoice()->findText("Semicolon"));
  EXPECT_EQ(Dialog.Layout().Separator, u';');
  EXPECT_FALSE(Ok->isEnabled());
  Dialog.SeparatorChoice()->setCurrentIndex(Dialog.SeparatorChoice()->findText("Comma"));
  EXPECT_TRUE(Ok->isEnabled());
  // A new proposal starts over: Volume is a series again, and is left out again.
  Dialog.RoleChoice(3)->setCurrentIndex(Dialog.RoleChoice(3)->findText("Ignore"));
  Dialog.grab().save(test::TestOutputPath("import-dialog-roles.png"));

  QTest::mouseClick(Ok, Qt::LeftButton);
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  TChart Chart;
  Dialog.FillChart(Chart, Dialog.ReadData());
  ASSERT_EQ(Chart.SeriesCount(), 2);
  const TChartSeries& Open = *Chart.Series(0);
  EXPECT_EQ(Open.Title(), "Open");
  EXPECT_EQ(Chart.Series(1)->Title(), "Close");
  EXPECT_TRUE(Open.XValues().DateTime());
  // Oldest first: 2003-09-19 is day 37883.
  ASSERT_EQ(Open.Count(), 3);
  EXPECT_EQ(Open.XValue(0), 37883);
  EXPECT_EQ(Open.YValue(0), 26.05);
  EXPECT_TRUE(Chart.Series(1)->IsNull(1));
  EXPECT_EQ(Chart.Legend().LegendStyle(), TLegendStyle::lsSeries);
}

} // namespace
} // namespace plotiva
