// The update dialog's one button against a loopback server: connect, the offer
// in green, the installer received in red, and an error shown through the prompts.
#include "app/UpdateDialog.h"
#include "functions/Registration.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedPrompts.h"
#include "tools/Registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Wraps raw bytes as a served answer. Only Body is set, so every other field of THttpAnswer keeps
// its default-constructed value.
test::THttpAnswer Body(const QByteArray& Bytes) {
  test::THttpAnswer A;
  A.Body = Bytes;
  return A;
}

// One dialog is walked through its button states in order, so each click relies on the state the
// one before left. A second dialog, pointed at a path the server does not serve, covers the error.
TEST(UpdateDialogTest, TheButtonWalksThroughConnectUpdateAndErrors) {
  StartChartLibrary(1);
  RegisterTools();
  test::TLoopbackServer Server;
  // The version file's last line is the installer's address on this same loopback server, so the
  // Update click downloads from the /setup.bin route served next.
  Server.Serve("/PlotivaOffice/version.txt",
               Body("plotivaoffice\r\nversion\r\n3.6\r\nDecember\r\n" +
                    Server.URL("/setup.bin").toUtf8() + "\r\n"));
  // A 150000-byte body gives the download enough data to write a real installer file.
  Server.Serve("/setup.bin", Body(QByteArray(150000, 's')));
  test::TScriptedPrompts Prompts;
  TDocumentController Doc(Prompts);
  // The base address has an empty path, and the dialog finds the version file below it. That is
  // why the failing dialog below, given "/nowhere", gets a 404.
  TUpdateDialog Dialog(Server.URL(""), Prompts, Doc);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Update Version"));
  ASSERT_EQ(Dialog.Button()->text(), QStringLiteral("&Connect..."));

  QTest::mouseClick(Dialog.Button(), Qt::LeftButton);
  EXPECT_EQ(Dialog.Message()->text(),
            QStringLiteral("Click the Update button to receive the latest version."));
  // Only the colour's hex digits are looked for in the style sheet, not a whole rule.
  EXPECT_TRUE(Dialog.Message()->styleSheet().contains(QStringLiteral("008000")));
  ASSERT_EQ(Dialog.Button()->text(), QStringLiteral("&Update..."));

  QTest::mouseClick(Dialog.Button(), Qt::LeftButton);
  EXPECT_EQ(Dialog.Message()->text(), QStringLiteral("Latest version received. Click Ok to Install."));
  EXPECT_TRUE(Dialog.Message()->styleSheet().contains(QStringLiteral("FF0000")));
  EXPECT_EQ(Dialog.Button()->text(), QStringLiteral("OK"));
  // No error prompt came up during the connect and update clicks.
  EXPECT_TRUE(Prompts.Errors.isEmpty());

  // Declined: nothing runs, the dialog closes.
  Prompts.Confirmed = false;
  QTest::mouseClick(Dialog.Button(), Qt::LeftButton);
  EXPECT_FALSE(Dialog.InstallerStarted());
  EXPECT_FALSE(Dialog.isVisible());
  // The file is removed before its folder because rmdir only removes an empty folder. Removing
  // both leaves no download behind after the run.
  QFile::remove(Dialog.InstallerFile());
  QDir().rmdir(QFileInfo(Dialog.InstallerFile()).absolutePath());

  // This dialog shares Prompts with the first one, so the earlier empty check is what makes a size
  // of 1 count only this failure.
  TUpdateDialog Failing(Server.URL("/nowhere"), Prompts, Doc);
  Failing.show();
  QTest::mouseClick(Failing.Button(), Qt::LeftButton);
  ASSERT_EQ(Prompts.Errors.size(), 1);
  // The text joins its two parts with a carriage return, and the second part carries the server's
  // status line.
  EXPECT_EQ(Prompts.Errors[0],
            QStringLiteral("Cannot connect to obtain current version.\rError: 404 Not Found"));
  EXPECT_EQ(Failing.Button()->text(), QStringLiteral("OK"));
}

} // namespace
