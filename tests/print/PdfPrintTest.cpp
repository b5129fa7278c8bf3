// Printing through the platform printer into a PDF file, checked with the PDF tools.
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "print/ChartPrinting.h"
#include "print/QtPrinter.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// Standard output of a tool, empty when it failed.
QString RunTool(const QString& Program, const QStringList& Arguments) {
  // The 60-second wait covers both a timeout and a program that never started; either case, or a
  // non-zero exit code, records a non-fatal failure with the tool's error output. The caller still
  // receives an empty string, so its own checks fail as well.
  QProcess Process;
  Process.start(Program, Arguments);
  if (!Process.waitForFinished(60000) || Process.exitCode() != 0) {
    ADD_FAILURE() << Program.toStdString()
                  << " failed: " << Process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(Process.readAllStandardOutput());
}

// Builds a 400 x 250 chart in 2D with no outer bevel, a title and one line series of five values.
// The given colour fills the chart's background so that the page image can be searched for it.
class TPrintedChart {
public:
  explicit TPrintedChart(const QString& Title, TColor Color) {
    Chart.SetBounds(400, 250);
    Chart.SetView3D(false);
    Chart.SetColor(Color);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.Title().SetCaption(Title);
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {2, 5, 3, 8, 6};
    Series->AddArray(std::span<const double>(Values));
  }
  TChart Chart;
};

// Bounding box of the pixels of Color (within Tolerance per channel).
QRect BoxOf(const QImage& Image, QRgb Color, int Tolerance = 4) {
  // A default QRect is null, and uniting a null rectangle with a pixel gives that pixel. If
  // nothing matches, the box stays null, with left() 0 and right() -1.
  QRect Box;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      // Each channel is compared separately and alpha is ignored. For example, with Tolerance 4
      // the pixel (252, 255, 196) matches (255, 255, 192), since the differences are 3, 0 and 4.
      if (std::abs(qRed(P) - qRed(Color)) <= Tolerance &&
          std::abs(qGreen(P) - qGreen(Color)) <= Tolerance &&
          std::abs(qBlue(P) - qBlue(Color)) <= Tolerance)
        Box |= QRect(X, Y, 1, 1);
    }
  return Box;
}

// 8 x 11 inch paper at 600 dpi without margins: 4800 x 6600 printer pixels.
std::unique_ptr<TQtPrinter> PdfPrinter(const QString& Path) {
  // In points, at 72 per inch, the page is 8 x 72 = 576 by 11 x 72 = 792, which is the size
  // pdfinfo must report.
  return TQtPrinter::ToPdf(Path, QPageSize(QSizeF(8, 11), QPageSize::Inch), 600);
}

TEST(PdfPrint, OnePageWithTheChartInsideTheMargins) {
  const QString Path = test::TestOutputPath("printed-chart.pdf");
  // Removing any older file first means that the existence check below proves that this print
  // wrote the file.
  QFile::remove(Path);
  TPrintedChart Printed("Printed chart", RGBColor(255, 255, 192));
  auto Printer = PdfPrinter(Path);
  EXPECT_EQ(Printer->PageWidth(), 4800);
  EXPECT_EQ(Printer->PageHeight(), 6600);
  Print(Printed.Chart, Printer.get());
  ASSERT_TRUE(QFile::exists(Path));

  // trimmed() drops the newline after the page count.
  EXPECT_EQ(RunTool("qpdf", {"--show-npages", Path}).trimmed(), "1");
  EXPECT_TRUE(
      RunTool("pdfinfo", {Path}).contains(QRegularExpression("Page size:\\s+576 x 792 pts")));
  EXPECT_TRUE(RunTool("pdftotext", {Path, "-"}).contains("Printed chart"));

  // At 72 dpi one point is one pixel: margins 15 % of 576 and 34 % of 792.
  const QString Png = test::TestOutputPath("printed-chart");
  // With -singlefile, pdftoppm writes exactly Png + ".png", with no page-number suffix, so the
  // next line can load it by that name.
  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", Path, Png});
  const QImage Page(Png + ".png");
  ASSERT_EQ(Page.size(), QSize(576, 792));
  const QRect Box = BoxOf(Page, qRgb(255, 255, 192));
  // 15 % of 576 is 86.4, and 576 - 86.4 = 489.6. 34 % of 792 is 269.28, and 792 - 269.28 = 522.72.
  // right() and bottom() are inclusive, so + 1 gives the outer edge. The 1.5 allows for rounding
  // in the rasteriser.
  EXPECT_NEAR(Box.left(), 86.4, 1.5);
  EXPECT_NEAR(Box.right() + 1, 489.6, 1.5);
  EXPECT_NEAR(Box.top(), 269.3, 1.5);
  EXPECT_NEAR(Box.bottom() + 1, 522.7, 1.5);

  // Lines are drawn as paths: the uncompressed page has line-to operators.
  const QString Plain = test::TestOutputPath("printed-chart-plain.pdf");
  // --qdf with object streams disabled writes the page content uncompressed. Decoding it as
  // Latin-1 maps every byte to a character, so binary data cannot break the text search.
  RunTool("qpdf", {"--qdf", "--object-streams=disable", Path, Plain});
  QFile File(Plain);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QString Content = QString::fromLatin1(File.readAll());
  // Each match is an "x y l" line-to operator on its own line, and at least 11 are required.
  EXPECT_GT(Content.count(QRegularExpression("[-\\d.]+ [-\\d.]+ l\\n")), 10);
}

// PrintPartial runs between BeginDoc and EndDoc, so both charts land on the same page. MakeRect
// takes left, top, right and bottom in printer pixels. At 600 dpi, 3600 becomes 3600 / 600 x 72 =
// 432 points and 6000 becomes 720.
TEST(PdfPrint, TwoChartsPlacedOnOnePage) {
  const QString Path = test::TestOutputPath("printed-two-charts.pdf");
  TPrintedChart Top("Upper chart", RGBColor(192, 255, 192));
  TPrintedChart Bottom("Lower chart", RGBColor(192, 192, 255));
  auto Printer = PdfPrinter(Path);
  Printer->BeginDoc();
  PrintPartial(Top.Chart, *Printer, MakeRect(600, 600, 4200, 3000));
  PrintPartial(Bottom.Chart, *Printer, MakeRect(600, 3600, 4200, 6000));
  Printer->EndDoc();
  EXPECT_EQ(RunTool("qpdf", {"--show-npages", Path}).trimmed(), "1");
  const QString Text = RunTool("pdftotext", {Path, "-"});
  EXPECT_TRUE(Text.contains("Upper chart"));
  EXPECT_TRUE(Text.contains("Lower chart"));
  const QString Png = test::TestOutputPath("printed-two-charts");
  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", Path, Png});
  const QImage Page(Png + ".png");
  // 600 printer pixels are 72 points.
  const QRect Upper = BoxOf(Page, qRgb(192, 255, 192)), Lower = BoxOf(Page, qRgb(192, 192, 255));
  EXPECT_NEAR(Upper.top(), 72, 1.5);
  EXPECT_NEAR(Lower.top(), 432, 1.5);
  EXPECT_NEAR(Lower.bottom() + 1, 720, 1.5);
}

TEST(PdfPrint, AFailedJobKeepsThePreviousFile) {
  const QString Path = test::TestOutputPath("printed-kept.pdf");
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("previous");
  }
  TPrintedChart Printed("Failing", clWhite);
  // Throwing from the before-print handler makes Print leave through an exception in the middle of
  // the job. The file must still hold the old bytes afterwards.
  Printed.Chart.OnBeforePrint = [](TCustomKelPanel&, TDeviceContext&, const TRect&) {
    throw EKelError("stop");
  };
  auto Printer = PdfPrinter(Path);
  EXPECT_THROW(Print(Printed.Chart, Printer.get()), EKelError);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), "previous");
}

} // namespace
} // namespace plotiva
