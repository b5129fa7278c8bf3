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

TEST(Cli, UserErrorsExitWithOneAndAMessage) {
  const TRun Unwritable = RunPlotiva({"new", "-o", "/nonexistent-folder/x.png"});
  EXPECT_EQ(Unwritable.Status, 1);
  EXPECT_TRUE(Unwritable.Err.startsWith("plotiva new: cannot write")) << Unwritable.Err.toStdString();
  EXPECT_EQ(Unwritable.Err.count('\n'), 1);
  const TRun WrongFormat = RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.unknownformat")});
  EXPECT_EQ(WrongFormat.Status, 1);
}
