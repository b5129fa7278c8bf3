// The export dialog and the print preview as a user sees them, in a real X server.
#include "editors/ExportDialog.h"
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "export/ExportFormat.h"
#include "print/PreviewPanel.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// A titled chart with one line series of six values. The constructor registers the export formats,
// so every test that builds one has them in the dialog's list.
class TSampleChart {
public:
  TSampleChart() {
    RegisterExportFormats();
    Chart.SetView3D(false);
    Chart.Title().SetCaption(QStringLiteral("Exported from the dialog"));
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {5, 3, 7, 2, 8, 4};
    Series->AddArray(std::span<const double>(Values));
  }
  TChart Chart;
};

TEST(ExportDialog, PicturePageSizesAndCommands) {
  TSampleChart Sample;
  TExportDialog Dialog(Sample.Chart);
  QStringList Errors;
  Dialog.ShowError = [&](const QString& Message) { Errors << Message; };
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  Dialog.grab().save(test::TestOutputPath("export-dialog.png"));

  // Eleven formats are listed, with the bitmap first.
  EXPECT_EQ(Dialog.FormatList()->count(), 11);
  EXPECT_EQ(Dialog.FormatList()->item(0)->text(), "as Bitmap");
  // The three pages (picture, native and data) are all enabled and visible.
  for (int Page = 0; Page < 3; ++Page)
    EXPECT_TRUE(Dialog.Pages()->isTabEnabled(Page) && Dialog.Pages()->isTabVisible(Page));
  EXPECT_TRUE(Dialog.FormatTabs()->isTabVisible(0));

  // 400 x 250: a width of 200 makes the height 125.
  Dialog.WidthBox()->setValue(200);
  EXPECT_EQ(Dialog.HeightBox()->value(), 125);
  // 32-bit bitmap: 54 + 200 * 4 * 125 bytes.
  EXPECT_EQ(Dialog.FileSizeLabel()->text(), "100054 bytes");

  // The JavaScript page's settings: the page or the script alone, the canvas id.
  Dialog.FormatList()->setCurrentRow(3);
  EXPECT_EQ(Dialog.FormatList()->item(3)->text(), "as JScript");
  EXPECT_TRUE(Dialog.FormatTabs()->isTabVisible(0));
  const auto Boxes = Dialog.findChildren<QCheckBox*>();
  EXPECT_TRUE(std::any_of(Boxes.begin(), Boxes.end(), [](QCheckBox* B) {
    return B->text() == "Build Full Page" && B->isChecked();
  }));

  Dialog.FormatList()->setCurrentRow(4); // PCX: nothing to set, the size tab shows
  EXPECT_FALSE(Dialog.FormatTabs()->isTabVisible(0));
  EXPECT_EQ(Dialog.FormatTabs()->currentIndex(), 1);

  // Copying puts a picture of the current size, 200 x 125, on the clipboard.
  QTest::mouseClick(Dialog.CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 125));

  const QString Path = test::TestOutputPath("export-dialog.pcx");
  QFile::remove(Path);
  QStringList Offered;
  // The hook replaces the file dialog: it records the filters it was given and returns a fixed
  // path, so only the PCX filter is expected.
  Dialog.AskSaveFileName = [&](const QStringList& Filters, const QString&) {
    Offered = Filters;
    return Path;
  };
  QTest::mouseClick(Dialog.SaveButton(), Qt::LeftButton);
  EXPECT_EQ(Offered, QStringList({"PCX files (*.pcx)"}));
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // Only the first four bytes of the file are compared against a fixed header.
  EXPECT_EQ(File.read(4).toHex(), "0a050108");
  EXPECT_TRUE(Errors.isEmpty());
  // No busy cursor may be left behind after saving.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ExportDialog, NativeAndDataPages) {
  TSampleChart Sample;
  Sample.Chart.Series(0)->SetTitle(QStringLiteral("Sales"));
  TExportDialog Dialog(Sample.Chart);
  QStringList Errors;
  Dialog.ShowError = [&](const QString& Message) { Errors << Message; };
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));

  // Native: the binary form cannot be copied; the text form can.
  Dialog.Pages()->setCurrentIndex(1);
  QTest::qWait(20);
  Dialog.grab().save(test::TestOutputPath("export-dialog-native.png"));
  EXPECT_FALSE(Dialog.CopyButton()->isEnabled());
  QRadioButton* Text = nullptr;
  // The Text radio button is found by its caption, mnemonic included.
  for (QRadioButton* Button : Dialog.Pages()->widget(1)->findChildren<QRadioButton*>())
    if (Button->text() == "&Text") Text = Button;
  ASSERT_TRUE(Text);
  Text->click();
  EXPECT_TRUE(Dialog.CopyButton()->isEnabled());
  QTest::mouseClick(Dialog.CopyButton(), Qt::LeftButton);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("object TChart"));

  // Data: the preview follows the options; Excel has no text and no copy.
  Dialog.Pages()->setCurrentIndex(2);
  QTest::qWait(20);
  Dialog.grab().save(test::TestOutputPath("export-dialog-data.png"));
  // The preview separates lines with "\n" and the clipboard with "\r\n": the title, the six
  // values, then an empty line.
  EXPECT_EQ(Dialog.DataPreviewText()->toPlainText(), "Sales\n5\n3\n7\n2\n8\n4\n\n");
  EXPECT_TRUE(Dialog.CopyButton()->isEnabled());
  QTest::mouseClick(Dialog.CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), "Sales\r\n5\r\n3\r\n7\r\n2\r\n8\r\n4\r\n\r\n");
  Dialog.DataFormatBox()->setCurrentIndex(3);
  EXPECT_FALSE(Dialog.CopyButton()->isEnabled());
  EXPECT_TRUE(Dialog.DataPreviewText()->toPlainText().isEmpty());

  // Saving through the HTML entry switches the format to HTML.
  const QString Path = test::TestOutputPath("export-dialog-data.htm");
  QFile::remove(Path);
  QString Preselected;
  // The hook reports the preselected filter, which matches the current Excel format, and picks
  // filter 6. After the save, the format box has moved to index 2 and the file starts as an HTML
  // table.
  Dialog.AskSaveFileName = [&](const QStringList& Filters, QString& Selected) {
    Preselected = Selected;
    Selected = Filters.value(6);
    return Path;
  };
  QTest::mouseClick(Dialog.SaveButton(), Qt::LeftButton);
  EXPECT_EQ(Preselected, "Microsoft Excel files (*.xls)");
  EXPECT_EQ(Dialog.DataFormatBox()->currentIndex(), 2);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_TRUE(File.readAll().startsWith("<table border=\"1\">\r\n<tr><th>Sales</th></tr>"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(' ').toStdString();
}

TEST(PrintPreviewWidget, DraggedMarginsOnThePaper) {
  TSampleChart Sample;
  TKelPreviewPanel Preview;
  Preview.SetPanel(&Sample.Chart);
  TChartWidget Widget(Preview);
  Widget.resize(432, 312);
  Widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Widget));
  const TRect Image = Preview.ImageRect();
  const int Y = (Image.Top + Image.Bottom) / 2;
  // Dragging the image's left edge 30 pixels right, at its vertical middle, turns proportional
  // printing off and moves the edge by that much, within 2 pixels.
  QTest::mousePress(&Widget, Qt::LeftButton, {}, QPoint(Image.Left, Y));
  QTest::mouseMove(&Widget, QPoint(Image.Left + 30, Y));
  QTest::mouseRelease(&Widget, Qt::LeftButton, {}, QPoint(Image.Left + 30, Y));
  QTest::qWait(50);
  EXPECT_FALSE(Sample.Chart.PrintProportional());
  EXPECT_NEAR(Preview.ImageRect().Left, Image.Left + 30, 2);
  Widget.grab().save(test::TestOutputPath("print-preview-widget.png"));
}

} // namespace
} // namespace plotiva
