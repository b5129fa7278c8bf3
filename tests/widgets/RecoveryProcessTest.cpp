// The program itself, ended the hard way: a change, a quiet second, SIGKILL; the next
// start offers the recovery copy, and recovering it gives the changed chart back.
// Keys reach the program as a person's would, through the X server (xdotool).
#include "app/DocumentController.h"
#include "engine/Legend.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "series/LineSeries.h"
#include "support/ScriptedPrompts.h"
#include "tools/Registration.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

bool WaitUntil(const std::function<bool()>& Done, int Ms = 60000) {
  const QDeadlineTimer Deadline(Ms);
  while (!Done()) {
    if (Deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// Runs xdotool; its standard output, trimmed.
QString XDo(const QStringList& Args, int Ms = 60000) {
  QProcess Tool;
  Tool.start(QStringLiteral("xdotool"), Args);
  EXPECT_TRUE(Tool.waitForFinished(Ms)) << Args.join(u' ').toStdString();
  EXPECT_EQ(Tool.exitCode(), 0) << Args.join(u' ').toStdString() << ": "
                                << Tool.readAllStandardError().toStdString();
  return QString::fromLocal8Bit(Tool.readAllStandardOutput()).trimmed();
}

// Gives the keyboard to the visible window with exactly this title, then types Keys.
void TypeInto(const QString& Title, const QStringList& Keys) {
  const QString Window =
      XDo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
           QStringLiteral("--name"), QStringLiteral("^%1$").arg(QRegularExpression::escape(Title))})
          .section(u'\n', 0, 0);
  ASSERT_FALSE(Window.isEmpty()) << Title.toStdString();
  XDo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Window});
  for (const QString& Key : Keys) {
    XDo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), Key});
    // A menu opened by one key takes its time to show before the next.
    QThread::msleep(1000);
  }
}

class RecoveryProcessTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
  }

  void SetUp() override {
    ASSERT_FALSE(Program.isEmpty()) << "PLOTIVA_OFFICE_EXE names the program";
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("XDG_STATE_HOME"), FDir.filePath(QStringLiteral("state")));
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.filePath(QStringLiteral("config")));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    FOffice.setProcessEnvironment(Env);
    FOffice.setProcessChannelMode(QProcess::ForwardedChannels);
  }

  void TearDown() override {
    if (FOffice.state() != QProcess::NotRunning) {
      FOffice.kill();
      FOffice.waitForFinished();
    }
  }

  QStringList RecoveryFiles() const {
    return QDir(FDir.filePath(QStringLiteral("state/plotiva/recovery")))
        .entryList({QStringLiteral("*.recovery")}, QDir::Files);
  }

  const QString Program = qEnvironmentVariable("PLOTIVA_OFFICE_EXE");
  QTemporaryDir FDir;
  QProcess FOffice;
};

bool LegendShownIn(const QString& File) {
  TChart Chart;
  RestoreChartFromFile(Chart, File);
  return Chart.Legend().Visible();
}

} // namespace

TEST_F(RecoveryProcessTest, AChangeSurvivesSigkillAndACleanExitLeavesNoCopy) {
  // A saved chart, its legend shown.
  const QString File = FDir.filePath(QStringLiteral("lines.kel"));
  {
    test::TScriptedPrompts Prompts;
    TDocumentController Doc(Prompts);
    auto* Line = new TLineSeries(&Doc.Chart());
    Line->SetParentChart(&Doc.Chart());
    Line->FillSampleValues(5);
    Prompts.SaveName = File;
    ASSERT_TRUE(Doc.SaveAs());
  }
  ASSERT_TRUE(LegendShownIn(File));

  // The change: View, Legend off. Then a quiet second for the copy, then the end.
  FOffice.start(Program, {File});
  ASSERT_TRUE(FOffice.waitForStarted());
  TypeInto(QStringLiteral("Plotiva Office - lines.kel"),
           {QStringLiteral("alt+v"), QStringLiteral("l")});
  ASSERT_TRUE(WaitUntil([&] { return RecoveryFiles().size() == 1; }))
      << "no recovery copy after the change";
  FOffice.kill(); // SIGKILL: nothing of the program runs after it
  ASSERT_TRUE(FOffice.waitForFinished());
  EXPECT_EQ(FOffice.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(RecoveryFiles().size(), 1u);
  EXPECT_TRUE(LegendShownIn(File)); // the change never reached the file

  // The next start offers the copy; "Recover" (the default button) takes it, and a
  // save writes the recovered chart to the file it came from.
  FOffice.start(Program, {});
  ASSERT_TRUE(FOffice.waitForStarted());
  TypeInto(QStringLiteral("Plotiva Office"), {QStringLiteral("Return")});
  TypeInto(QStringLiteral("Plotiva Office - lines.kel"), {QStringLiteral("ctrl+s")});
  EXPECT_TRUE(WaitUntil([&] { return !LegendShownIn(File); })) << "the change was not recovered";

  // A clean exit: the program ends by itself and leaves no copy.
  TypeInto(QStringLiteral("Plotiva Office - lines.kel"), {QStringLiteral("alt+F4")});
  ASSERT_TRUE(FOffice.waitForFinished(60000));
  EXPECT_EQ(FOffice.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FOffice.exitCode(), 0);
  EXPECT_EQ(RecoveryFiles(), QStringList());
  EXPECT_EQ(QDir(FDir.filePath(QStringLiteral("state/plotiva/recovery")))
                .entryList({QStringLiteral("*.lock")}, QDir::Files),
            QStringList());
}
