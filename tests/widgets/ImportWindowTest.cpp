// The window's imports in a real X server: a workbook through File > Import Data
// and one dropped on the window, each with its sheet and range chosen in the
// dialog, and a long import shown in the status area and cancelled, which leaves
// the chart as it was.
#include "app/ImportDialog.h"
#include "app/MainForm.h"
#include "app/ProgressPanel.h"
#include "core/ClassRegistry.h"
#include "core/Settings.h"
#include "engine/Chart.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;
using test::WhenModal;

namespace {

class ImportWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // SetUpTestSuite runs once for the whole suite, so the library is started and the tools are
    // registered once, not before each test.
    StartChartLibrary(3);
    RegisterTools();
  }

  // The form uses the fixture's settings and scripted prompts, which collect Errors and Questions
  // for the tests to check. It waits until the form is exposed and active so that events and modal
  // dialogs reach it. EXPECT is used because gtest's ASSERT macros can only be used in functions
  // that return void.
  std::unique_ptr<TMainForm> ShowForm() {
    auto Form = std::make_unique<TMainForm>(FSettings, &FPrompts);
    Form->resize(1000, 700);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return Form;
  }

  // Each test has its own temporary directory, settings and prompts.
  QTemporaryDir FDir;
  TMemorySettings FSettings;
  test::TScriptedPrompts FPrompts;
};

// Sends DragEnter and then Drop, in the order of a real drag, both synchronously at the form's
// centre. The QMimeData on the stack outlives both events.
void DropFile(TMainForm& Form, const QString& Path) {
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(Path)});
  const QPoint At = Form.rect().center();
  QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form, &Enter);
  QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form, &Drop);
}

// A failed ASSERT here returns only from this helper, so the caller goes on; it stops the click on
// a disabled OK.
void ClickOk(QDialog& Dialog) {
  QPushButton* Ok = Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  ASSERT_TRUE(Ok->isEnabled());
  QTest::mouseClick(Ok, Qt::LeftButton);
}

// selectAll makes the typed name replace the old corner, and Return commits it.
void TypeCorner(QLineEdit& Corner, const QString& Name) {
  Corner.selectAll();
  QTest::keyClicks(&Corner, Name);
  QTest::keyClick(&Corner, Qt::Key_Return);
}

QString WorkbookPath(const char* Name) {
  // PLOTIVA_DATA_DIR is joined to the literal at compile time.
  return QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/") + QString::fromLatin1(Name);
}

} // namespace

// data/workbooks/table.ods: Month, Sales, Cost, Note over A1:D7 (see its expected
// CSV beside it). The range cut to A1:C4 and Cost left out: Sales of Jan to Mar.
TEST_F(ImportWindowTest, FileImportOffersTheSheetAndARangeOfAWorkbook) {
  auto Form = ShowForm();
  bool Offered = false;
  // The handlers are set before the menu action runs. The first one picks the workbook in the file
  // dialog, and the second one drives the import dialog that follows.
  const auto Files = WhenModal<QFileDialog>([](QFileDialog& Dialog) {
    Dialog.selectFile(WorkbookPath("table.ods"));
    static_cast<QDialog&>(Dialog).accept();
  });
  const auto Import = WhenModal<TImportDialog>([&](TImportDialog& Dialog) {
    Offered = true;
    // An ASSERT in the lambda ends only the lambda, but Offered has already been set.
    ASSERT_NE(Dialog.SheetChoice(), nullptr);
    EXPECT_EQ(Dialog.SeparatorChoice(), nullptr);
    EXPECT_EQ(Dialog.SheetChoice()->currentText(), "table");
    EXPECT_EQ(Dialog.RangeFrom()->text(), "A1");
    EXPECT_EQ(Dialog.RangeTo()->text(), "D7");
    QTableWidget& Preview = Dialog.Preview();
    ASSERT_EQ(Preview.columnCount(), 4);
    // One row of roles and six data rows for A1:D7, since row 1 holds the headers.
    EXPECT_EQ(Preview.rowCount(), 1 + 6);
    EXPECT_EQ(Preview.horizontalHeaderItem(1)->text(), "Sales\nnumber");
    // Row 2 of the preview is the second data row, because row 0 holds the roles.
    EXPECT_EQ(Preview.item(2, 1)->text(), "12.25");
    const char* Roles[] = {"Label", "Series", "Series", "Ignore"};
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(Dialog.RoleChoice(c)->currentText(), Roles[c]) << c;
    Dialog.grab().save(test::TestOutputPath("import-workbook.png"));

    // The lowercase "c4" is accepted. A1:C4 leaves three columns and three data rows.
    TypeCorner(*Dialog.RangeTo(), QStringLiteral("c4"));
    ASSERT_EQ(Preview.columnCount(), 3);
    EXPECT_EQ(Preview.rowCount(), 1 + 3);
    QComboBox* Cost = Dialog.RoleChoice(2);
    Cost->setCurrentIndex(Cost->findText("Ignore"));
    // A corner that names no cell: nothing to import until it does.
    TypeCorner(*Dialog.RangeFrom(), QStringLiteral("A"));
    EXPECT_FALSE(Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    // Restoring A1 makes a new proposal that puts Cost back to its first role, so the combo box is
    // fetched again and set to Ignore once more.
    TypeCorner(*Dialog.RangeFrom(), QStringLiteral("A1"));
    Cost = Dialog.RoleChoice(2);
    Cost->setCurrentIndex(Cost->findText("Ignore"));
    ClickOk(Dialog);
  });
  Form->MenuAction({"&File", "&Import Data..."})->trigger();
  ASSERT_TRUE(Offered);
  EXPECT_TRUE(FPrompts.Errors.isEmpty()) << FPrompts.Errors.join('\n').toStdString();
  const TChart& Chart = Form->Document().Chart();
  // A single series remains: Month gives the labels, Cost is ignored and Note is outside the
  // range.
  ASSERT_EQ(Chart.SeriesCount(), 1);
  const TChartSeries& Sales = *Chart.Series(0);
  EXPECT_EQ(Sales.Title(), "Sales");
  ASSERT_EQ(Sales.Count(), 3);
  const struct {
    double Value;
    const char* Label;
  } Points[] = {{10, "Jan"}, {12.25, "Feb"}, {-3, "Mar"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Sales.YValue(i), Points[i].Value) << i;
    EXPECT_EQ(Sales.XLabel(i), Points[i].Label) << i;
  }
  EXPECT_TRUE(Form->Document().Modified());
}

// data/workbooks/mixed.xlsx: its second sheet "Other Sheet" holds 100 and 200 in A1:A2
// with "x" beside the first.
TEST_F(ImportWindowTest, ADroppedWorkbookOffersItsOtherSheets) {
  auto Form = ShowForm();
  bool Offered = false;
  const auto Import = WhenModal<TImportDialog>([&](TImportDialog& Dialog) {
    Offered = true;
    QComboBox* Sheets = Dialog.SheetChoice();
    ASSERT_NE(Sheets, nullptr);
    ASSERT_EQ(Sheets->count(), 2);
    EXPECT_EQ(Sheets->itemText(0), "Data");
    Sheets->setCurrentIndex(Sheets->findText("Other Sheet"));
    EXPECT_EQ(Dialog.RangeFrom()->text(), "A1");
    EXPECT_EQ(Dialog.RangeTo()->text(), "B2");
    EXPECT_EQ(Dialog.RoleChoice(0)->currentText(), "Series");
    EXPECT_EQ(Dialog.RoleChoice(1)->currentText(), "Label");
    ClickOk(Dialog);
  });
  DropFile(*Form, WorkbookPath("mixed.xlsx"));
  // A dropped import may finish after sendEvent returns, so both the dialog and the series are
  // polled for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Offered; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Chart().SeriesCount() == 1; }));
  const TChartSeries& Series = *Form->Document().Chart().Series(0);
  ASSERT_EQ(Series.Count(), 2);
  EXPECT_EQ(Series.YValue(0), 100);
  EXPECT_EQ(Series.YValue(1), 200);
  EXPECT_EQ(Series.XLabel(0), "x");
}

// 200 MB of rows in the general form (day-first dates, quoted numbers) takes well
// over half a second to read: the status area shows its progress, and Cancel
// leaves the chart, its text and its modified state as they were.
TEST_F(ImportWindowTest, ALongImportShowsProgressAndCancelLeavesTheChart) {
  const QString Path = FDir.filePath(QStringLiteral("large.csv"));
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("Date,Open,High,Low,Close,Volume\n");
    QByteArray Block;
    // Each row has a zero-padded day, month and year, with quoted prices. For i = 29 the day is
    // 1+29%28 = 2, the month is 1+29/28%12 = 2 and the year is 1900+29/336 = 1900, which gives
    // "02.02.1900".
    for (int i = 0; i < 20000; ++i)
      Block += QStringLiteral("%1.%2.%3,\"%4.25\",\"%5.5\",\"%6.75\",\"%7.125\",\"%8\"\n")
                   .arg(1 + i % 28, 2, 10, QChar(u'0'))
                   .arg(1 + i / 28 % 12, 2, 10, QChar(u'0'))
                   .arg(1900 + i / 336)
                   .arg(100 + i % 91)
                   .arg(110 + i % 97)
                   .arg(90 + i % 89)
                   .arg(105 + i % 83)
                   .arg(1000000 + i * 37)
                   .toLatin1();
    // The same block is written again and again until the file holds 200 MiB, that is 200 << 20
    // bytes.
    while (File.size() < (qint64(200) << 20))
      ASSERT_EQ(File.write(Block), Block.size());
  }
  auto Form = ShowForm();
  // Snapshot of the chart text, compared after Cancel.
  const QString Before = Form->Document().ChartText();
  ASSERT_FALSE(Form->Document().Modified());
  TProgressPanel& Panel = *Form->ProgressPanel();
  bool Offered = false, Shown = false;
  int BarValue = -1;
  const auto Import = WhenModal<TImportDialog>([&](TImportDialog& Dialog) {
    Offered = true;
    ClickOk(Dialog);
  });
  // Polls every 20 ms. The first time the panel is visible, it stops itself, records the bar,
  // saves an image and clicks Cancel. It starts before the drop, so it runs while the file is
  // read.
  QTimer Canceller;
  Canceller.setInterval(20);
  QObject::connect(&Canceller, &QTimer::timeout, [&] {
    if (!Panel.isVisible()) return;
    Canceller.stop();
    Shown = true;
    BarValue = Panel.Bar()->value();
    Form->grab().save(test::TestOutputPath("import-progress.png"));
    QTest::mouseClick(Panel.CancelButton(), Qt::LeftButton);
  });
  Canceller.start();
  DropFile(*Form, Path);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Offered; }));
  // Waits up to 60000 ms for the timer to stop and the panel to hide, which happens only after
  // Cancel.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Canceller.isActive() && !Panel.isVisible(); }, 60000));
  EXPECT_TRUE(Shown);
  EXPECT_GE(BarValue, 0);
  // A value below 1000 shows that the read was stopped before it ended.
  EXPECT_LT(BarValue, 1000);
  EXPECT_EQ(Form->Document().ChartText(), Before);
  EXPECT_FALSE(Form->Document().Modified());
  EXPECT_TRUE(FPrompts.Questions.isEmpty()) << "nothing asked before the rows were read";
  EXPECT_TRUE(FPrompts.Errors.isEmpty()) << FPrompts.Errors.join('\n').toStdString();
}
