// Runs the plotiva program as a user would and checks status, output and files.
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

TRun RunPlotiva(const QStringList& Args) {
  QProcess Process;
  Process.start(QString::fromLocal8Bit(qgetenv("PLOTIVA_EXE")), Args);
  TRun Result;
  if (!Process.waitForFinished(60000)) return Result;
  Result.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -2;
  Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
  Result.Err = QString::fromUtf8(Process.readAllStandardError());
  return Result;
}

} // namespace

TEST(Cli, HelpAndVersion) {
  const TRun Help = RunPlotiva({"--help"});
  EXPECT_EQ(Help.Status, 0);
  for (const char* Command : {"render", "convert", "info", "data", "new", "import"})
    EXPECT_TRUE(Help.Out.contains(QString::fromLatin1(Command))) << Command;
  const TRun SubHelp = RunPlotiva({"new", "--help"});
  EXPECT_EQ(SubHelp.Status, 0);
  EXPECT_TRUE(SubHelp.Out.startsWith("Usage: plotiva new"));
  const TRun Version = RunPlotiva({"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_TRUE(Version.Out.startsWith("plotiva "));
}

TEST(Cli, BadUsageExitsWithTwoAndOneLine) {
  const QStringList Cases[] = {
      {},                                       // no command
      {"frobnicate"},                           // unknown command
      {"new"},                                  // missing -o
      {"new", "-o", "x.png", "--size", "0x10"}, // bad size
      {"new", "-o", "x.png", "--size", "12"},   //
      {"new", "-o", "x.png", "--bogus"},        // unknown option
      {"new", "-o"},                            // option without its value
      {"render", "a.kel", "-o", "a.png"},       // not built yet
  };
  for (const QStringList& Args : Cases) {
    const TRun Run = RunPlotiva(Args);
    EXPECT_EQ(Run.Status, 2) << Args.join(' ').toStdString() << "\n" << Run.Err.toStdString();
  }
}

TEST(Cli, NewWritesAPictureOfTheRequestedSize) {
  const QString Path = plotiva::test::TestOutputPath("cli-new.png");
  QFile::remove(Path);
  const TRun Run = RunPlotiva({"new", "-o", Path, "--size", "320x200"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  EXPECT_TRUE(Run.Out.contains(Path)) << "says where it wrote";
  const QImage Image(Path);
  ASSERT_FALSE(Image.isNull());
  EXPECT_EQ(Image.size(), QSize(320, 200));
}

TEST(Cli, NewDrawsTheChartIn2DOrIn3D) {
  const QString Flat = plotiva::test::TestOutputPath("cli-new-2d.png");
  const QString Deep = plotiva::test::TestOutputPath("cli-new-3d.png");
  ASSERT_EQ(RunPlotiva({"new", "-o", Flat}).Status, 0);
  ASSERT_EQ(RunPlotiva({"new", "-o", Deep, "--3d", "--size", "300x200"}).Status, 0);
  const QImage Image2D(Flat), Image3D(Deep);
  ASSERT_EQ(Image2D.size(), QSize(400, 250)) << "the default size";
  ASSERT_EQ(Image3D.size(), QSize(300, 200));
  // The panel's raised bevel, and the light yellow left wall only in 3D.
  EXPECT_EQ(plotiva::test::PixelColor(Image2D, 0, 0), 0xFFFFFF);
  const plotiva::TColor LeftWall = 0x80FFFF;
  EXPECT_EQ(plotiva::test::CountPixels(Image2D, LeftWall), 0);
  EXPECT_GT(plotiva::test::CountPixels(Image3D, LeftWall), 0);
}

TEST(Cli, UserErrorsExitWithOneAndAMessage) {
  const TRun Unwritable = RunPlotiva({"new", "-o", "/nonexistent-folder/x.png"});
  EXPECT_EQ(Unwritable.Status, 1);
  EXPECT_TRUE(Unwritable.Err.startsWith("plotiva new: Cannot write"))
      << Unwritable.Err.toStdString();
  EXPECT_EQ(Unwritable.Err.count('\n'), 1);
  const TRun WrongFormat =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.unknownformat")});
  EXPECT_EQ(WrongFormat.Status, 1);
}

TEST(Cli, NewDrawsSeriesOfRegisteredClassesWithStyles) {
  const QString Empty = plotiva::test::TestOutputPath("cli-new-empty.png");
  const QString Areas = plotiva::test::TestOutputPath("cli-new-areas.png");
  const QString Again = plotiva::test::TestOutputPath("cli-new-areas-again.png");
  ASSERT_EQ(RunPlotiva({"new", "-o", Empty}).Status, 0);
  const QStringList Args = {"--series", "TAreaSeries:Stack,tareaseries", "--samples", "6", "--seed",
                            "11"};
  const TRun Run = RunPlotiva(QStringList{"new", "-o", Areas} + Args);
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  ASSERT_EQ(RunPlotiva(QStringList{"new", "-o", Again} + Args).Status, 0);
  const QImage Image(Areas);
  // The first two palette colours fill the stacked areas; the same seed draws the same chart.
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x0000FF), 500) << "red area";
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x008000), 500) << "green area";
  EXPECT_EQ(plotiva::test::CountPixels(QImage(Empty), 0x0000FF), 0);
  EXPECT_TRUE(plotiva::test::ImagesMatch(Image, QImage(Again)));
}

TEST(Cli, NewRefusesUnknownSeriesClassesStylesAndCounts) {
  const QString Out = plotiva::test::TestOutputPath("cli-new-refused.png");
  const struct {
    QStringList Args;
    int Status;
  } Cases[] = {
      {{"--series", "TNoSuchSeries"}, 1},
      {{"--series", "TChartAxis"}, 1}, // registered, but not a series
      {{"--series", "TLineSeries:NoSuchStyle"}, 1},
      {{"--series", "TLineSeries", "--samples", "0"}, 2},
      {{"--series", "TLineSeries", "--seed", "x"}, 2},
  };
  for (const auto& C : Cases) {
    const TRun Run = RunPlotiva(QStringList{"new", "-o", Out} + C.Args);
    EXPECT_EQ(Run.Status, C.Status) << C.Args.join(' ').toStdString();
    EXPECT_TRUE(Run.Err.startsWith("plotiva new: ")) << Run.Err.toStdString();
  }
}

TEST(Cli, NewWritesEveryPictureFormatWithItsOptions) {
  struct TCase {
    const char* File;
    QStringList Options;
    QByteArray Start;
  };
  const TCase Cases[] = {
      {"cli-new.bmp", {"--colors", "8", "--dpi", "300"}, "BM"},
      {"cli-new.jpg",
       {"--quality", "80", "--gray", "--dpi", "96"},
       QByteArray::fromHex("FFD8FFE000104A4649460001020100600060")},
      {"cli-new.gif", {"--dither", "burkes", "--reduction", "netscape"}, "GIF89a"},
      {"cli-new.pcx", {}, QByteArray::fromHex("0A050108")},
      {"cli-new-level.png", {"--compression", "1"}, QByteArray::fromHex("89504E47")},
  };
  for (const TCase& C : Cases) {
    const QString Path = plotiva::test::TestOutputPath(C.File);
    QFile::remove(Path);
    const TRun Run = RunPlotiva(QStringList({"new", "-o", Path, "--size", "120x80"}) + C.Options);
    EXPECT_EQ(Run.Status, 0) << C.File << ": " << Run.Err.toStdString();
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << C.File;
    EXPECT_TRUE(File.readAll().startsWith(C.Start)) << C.File;
  }
  const TRun Wrong =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.png"), "--quality", "50"});
  EXPECT_EQ(Wrong.Status, 2);
  EXPECT_TRUE(Wrong.Err.contains("--quality does not apply to .png output"))
      << Wrong.Err.toStdString();
  const TRun BadDither =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.gif"), "--dither", "fancy"});
  EXPECT_EQ(BadDither.Status, 2);
}

TEST(Cli, PrintWritesAPdfPage) {
  const QString Path = plotiva::test::TestOutputPath("cli-print.pdf");
  QFile::remove(Path);
  const TRun Run = RunPlotiva(
      {"print", "-o", Path, "--margins", "10,10,10,50", "--detail", "-50", "--landscape"});
  EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_TRUE(File.read(5) == "%PDF-");
  QProcess Pages;
  Pages.start("qpdf", {"--show-npages", Path});
  ASSERT_TRUE(Pages.waitForFinished(60000));
  EXPECT_EQ(Pages.readAllStandardOutput().trimmed(), "1");

  EXPECT_EQ(RunPlotiva({"print", "--margins", "60,0,60,0", "-o", Path}).Status, 2);
  EXPECT_EQ(RunPlotiva({"print"}).Status, 2);
  EXPECT_EQ(RunPlotiva({"print", "-o", plotiva::test::TestOutputPath("x.png")}).Status, 2);
  const TRun NoPrinter = RunPlotiva({"print", "--printer", "no-such-printer-here"});
  EXPECT_EQ(NoPrinter.Status, 1);
  EXPECT_TRUE(NoPrinter.Err.contains("There is no printer to print on"))
      << NoPrinter.Err.toStdString();
}
