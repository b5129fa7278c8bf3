// The export dialog and the print preview as a user sees them, in a real X server.
#include "editors/ExportDialog.h"
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "export/ExportFormat.h"
#include "print/PreviewPanel.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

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

  EXPECT_EQ(Dialog.FormatList()->count(), 5);
  EXPECT_EQ(Dialog.FormatList()->item(0)->text(), "as Bitmap");
  EXPECT_TRUE(Dialog.Pages()->isTabEnabled(0));
  EXPECT_FALSE(Dialog.Pages()->isTabEnabled(1));
  EXPECT_FALSE(Dialog.Pages()->tabToolTip(2).isEmpty());
  EXPECT_TRUE(Dialog.FormatTabs()->isTabVisible(0));

  // 400 x 250: a width of 200 makes the height 125.
  Dialog.WidthBox()->setValue(200);
  EXPECT_EQ(Dialog.HeightBox()->value(), 125);
  // 32-bit bitmap: 54 + 200 * 4 * 125 bytes.
  EXPECT_EQ(Dialog.FileSizeLabel()->text(), "100054 bytes");

  Dialog.FormatList()->setCurrentRow(3); // PCX: nothing to set, the size tab shows
  EXPECT_FALSE(Dialog.FormatTabs()->isTabVisible(0));
  EXPECT_EQ(Dialog.FormatTabs()->currentIndex(), 1);

  QTest::mouseClick(Dialog.CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 125));

  const QString Path = test::TestOutputPath("export-dialog.pcx");
  QFile::remove(Path);
  QStringList Offered;
  Dialog.AskSaveFileName = [&](const QStringList& Filters, const QString&) {
    Offered = Filters;
    return Path;
  };
  QTest::mouseClick(Dialog.SaveButton(), Qt::LeftButton);
  EXPECT_EQ(Offered, QStringList({"PCX files (*.pcx)"}));
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.read(4).toHex(), "0a050108");
  EXPECT_TRUE(Errors.isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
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
