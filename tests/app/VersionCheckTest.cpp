// The version check and charts from the web against a loopback server: version
// files good and bad, installers too small or with unsafe names, the launch only
// after the questions, and a served chart loaded into the document.
#include "app/VersionCheck.h"
#include "app/WebCharts.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "functions/Registration.h"
#include "series/LineSeries.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;
using test::THttpAnswer;
using test::TLoopbackServer;

namespace {

// Builds a six-line version file: a magic line, the word VERSION, the number, a fixed fourth line
// and the installer URL, each followed by Eol. Tests pass other line endings or magic text through
// the defaults.
QByteArray VersionFile(const QByteArray& Number, const QByteArray& Installer,
                       const QByteArray& Eol = "\n", const QByteArray& Magic = "PLOTIVAOFFICE") {
  return Magic + Eol + "VERSION" + Eol + Number + Eol + "2026-12-01" + Eol + Installer + Eol;
}

// Only the body is set; every other field of the answer keeps THttpAnswer's defaults.
THttpAnswer Body(const QByteArray& Bytes) {
  THttpAnswer A;
  A.Body = Bytes;
  return A;
}

// The message Connect gives, or the text of what it raised.
QString ConnectMessage(TLoopbackServer& Server, const QByteArray& File) {
  // Serving the same path again on each call lets the first test run every case against one
  // server, with the newest file being the one Connect reads.
  Server.Serve("/PlotivaOffice/version.txt", Body(File));
  // The check gets only the server's base address, so Connect has to reach
  // /PlotivaOffice/version.txt by itself.
  TVersionCheck Check(Server.URL(""));
  // Failures come as EKelError. Returning their message as well lets every case compare a single
  // string, whether Connect succeeded or threw.
  try {
    return Check.Connect();
  } catch (const EKelError& Error) {
    return Error.Message();
  }
}

const QString Latest = QStringLiteral("You already have the latest version.");
const QString Offered = QStringLiteral("Click the Update button to receive the latest version.");
const QString WrongNumber = QStringLiteral("Wrong version number received.");
const QString WrongFile = QStringLiteral("Wrong version file received.");

// From these cases, 3.5 and 3.4 count as not newer and 3.6 and 10 as newer, so numbers compare as
// values and not as text. Words after the number are ignored, the magic line matches in any case
// and CRLF endings work. Short files, foreign magic, non-numbers, empty input and 5000 bytes with
// no line breaks all give the wrong-number message.
TEST(VersionCheckTest, VersionFilesGiveTheirMessages) {
  TLoopbackServer Server;
  const struct {
    QByteArray File;
    QString Expected;
  } Cases[] = {
      {VersionFile("3.5", "https://x/setup.bin"), Latest},
      {VersionFile("3.4 beta", "https://x/setup.bin"), Latest},
      {VersionFile("3.6", "https://x/setup.bin"), Offered},
      {VersionFile("3.6", "https://x/setup.bin", "\r\n"), Offered},
      {VersionFile("3.6", "https://x/setup.bin", "\n", "plotivaoffice"), Offered},
      {VersionFile("10 final", "https://x/setup.bin"), Offered},
      {"PLOTIVAOFFICE\nVERSION\n3.6\nnote\n", WrongNumber},   // four lines only
      {VersionFile("3,6", "https://x/setup.bin"), WrongNumber}, // not a C-locale number
      {VersionFile("abc", "https://x/setup.bin"), WrongNumber},
      {VersionFile("3.6", "https://x/setup.bin", "\n", "OTHERPROGRAM"), WrongNumber},
      {QByteArray(5000, 'z'), WrongNumber},
      {QByteArray(), WrongNumber},
  };
  // Only the first 80 bytes go into a failure message, so the 5000-byte case stays readable.
  for (const auto& Case : Cases)
    EXPECT_EQ(ConnectMessage(Server, Case.File), Case.Expected) << Case.File.left(80).toStdString();
}

// A German locale writes decimals with a comma. The three checks show that the dot is still the
// decimal mark and the comma is still refused. EXPECT never stops the test, so the default locale
// is always restored at the end.
TEST(VersionCheckTest, NumbersAreReadTheSameInAGermanLocale) {
  const QLocale Saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TLoopbackServer Server;
  EXPECT_EQ(ConnectMessage(Server, VersionFile("3.6", "https://x/a")), Offered);
  EXPECT_EQ(ConnectMessage(Server, VersionFile("3.5", "https://x/a")), Latest);
  EXPECT_EQ(ConnectMessage(Server, VersionFile("3,6", "https://x/a")), WrongNumber);
  QLocale::setDefault(Saved);
}

// With nothing served the server answers 404. The message joins the fixed text and the HTTP status
// with a carriage return.
TEST(VersionCheckTest, AFailedConnectionNamesTheErrorCode) {
  TLoopbackServer Server; // serves nothing: 404
  TVersionCheck Check(Server.URL(""));
  try {
    Check.Connect();
    FAIL() << "no error";
  } catch (const EKelError& Error) {
    EXPECT_EQ(Error.Message(),
              QStringLiteral("Cannot connect to obtain current version.\rError: 404 Not Found"));
  }
}

// The name is the last path segment with any query removed, even a query that holds a slash. It is
// empty when the path ends in a slash, is a dot segment (also in %2E form), holds an encoded
// backslash or newline, or is missing.
TEST(VersionCheckTest, InstallerNamesAreTakenOnlyWhenSafe) {
  const struct {
    const char* URL;
    const char* Name;
  } Cases[] = {
      {"https://h/dl/setup-3.6.bin", "setup-3.6.bin"},
      {"https://h/dl/setup.bin?session=1/2", "setup.bin"},
      {"https://h/dl/", ""},
      {"https://h/dl/..", ""},
      {"https://h/dl/%2E%2E", ""},
      {"https://h/a/.", ""},
      {"https://h/a%5Cb", ""},
      {"https://h/a%0Ab", ""},
      {"https://h", ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(InstallerFileName(QString::fromLatin1(Case.URL)), QString::fromLatin1(Case.Name))
        << Case.URL;
}

// FServer is declared before FCheck, so it is built first and its URL is ready for FCheck's
// initialiser.
class VersionUpdateTest : public ::testing::Test {
protected:
  // Offers an update whose installer is at Path and returns what Update gives.
  QString UpdateMessage(const QByteArray& Path, const QByteArray& Installer) {
    // The version file points the installer at Path on this same server, so Update downloads from
    // the loopback server too.
    FServer.Serve("/PlotivaOffice/version.txt", Body(VersionFile("3.6", FServer.URL(Path).toUtf8())));
    FServer.Serve(Path, Body(Installer));
    // Update acts on the offer that Connect found, so Connect has to succeed first.
    EXPECT_EQ(FCheck.Connect(), Offered);
    try {
      return FCheck.Update();
    } catch (const EKelError& Error) {
      return Error.Message();
    }
  }
  TLoopbackServer FServer;
  TVersionCheck FCheck{FServer.URL("")};
};

TEST_F(VersionUpdateTest, SmallInstallersAndUnsafeNamesAreRefused) {
  // 100000 bytes are refused here and 100001 are accepted once the name is safe, so the size limit
  // falls between them. The next two calls are big enough and fail only on their names.
  const QByteArray Small(100000, 'x');
  EXPECT_EQ(UpdateMessage("/setup.bin", Small), WrongFile);
  EXPECT_EQ(UpdateMessage("/dl/..", QByteArray(100001, 'x')), WrongFile);
  EXPECT_EQ(UpdateMessage("/dl/", QByteArray(100001, 'x')), WrongFile);
  // No refused download leaves an installer path behind.
  EXPECT_TRUE(FCheck.InstallerFile().isEmpty());
}

TEST_F(VersionUpdateTest, TheInstallerLandsInAPrivateFolder) {
  const QByteArray Installer(100001, 'i');
  // The query in the URL is not part of the saved file name.
  EXPECT_EQ(UpdateMessage("/dl/setup.bin?token=7", Installer),
            QStringLiteral("Latest version received. Click Ok to Install."));
  const QFileInfo Saved(FCheck.InstallerFile());
  EXPECT_EQ(Saved.fileName(), QStringLiteral("setup.bin"));
  QFile File(Saved.filePath());
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), Installer);
  const QFileInfo Folder(Saved.absolutePath());
  // The folder holding the installer must have no group or other permission bits.
  EXPECT_EQ(Folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // The file is removed first so that rmdir can remove the now empty folder.
  QFile::remove(Saved.filePath());
  QDir().rmdir(Saved.absolutePath());
}

// This URL points to another host over plain http. It is refused with EChartException, which the
// EKelError-based helper would not catch, so the check is made directly.
TEST_F(VersionUpdateTest, PlainHttpInstallersElsewhereAreRefused) {
  FServer.Serve("/PlotivaOffice/version.txt",
                Body(VersionFile("3.6", "http://downloads.example.invalid/setup.bin")));
  ASSERT_EQ(FCheck.Connect(), Offered);
  EXPECT_THROW(FCheck.Update(), EChartException);
}

TEST_F(VersionUpdateTest, TheInstallerRunsOnlyAfterBothQuestions) {
  StartChartLibrary(1);
  RegisterTools();
  // One installer downloaded here serves all four cases, so it has to stay on disk until the
  // cleanup after the loop.
  ASSERT_EQ(UpdateMessage("/setup.bin", QByteArray(200000, 'i')),
            QStringLiteral("Latest version received. Click Ok to Install."));
  const struct {
    bool Confirmed;
    TSaveAnswer Answer;
    bool Launches;
    bool Runs;
  } Cases[] = {
      {false, TSaveAnswer::No, true, false},
      {true, TSaveAnswer::Cancel, true, false},
      {true, TSaveAnswer::No, false, false}, // the launch failed: the program stays
      {true, TSaveAnswer::No, true, true},
  };
  for (const auto& Case : Cases) {
    test::TScriptedPrompts Prompts;
    Prompts.Confirmed = Case.Confirmed;
    Prompts.Answer = Case.Answer;
    TDocumentController Doc(Prompts);
    Doc.SetModified(true);
    QString Launched;
    // The launcher stands in for starting the program: it records what it was given and reports
    // success as the case says.
    const bool Ends = FCheck.Install(Prompts, Doc, [&](const QString& Program) {
      Launched = Program;
      return Case.Launches;
    });
    EXPECT_EQ(Ends, Case.Runs);
    // The launcher is never called when the confirmation is declined or the save question is
    // cancelled.
    EXPECT_EQ(Launched.isEmpty(), !Case.Confirmed || Case.Answer == TSaveAnswer::Cancel);
    // The confirmation is not recorded in Questions, while the save question is, and only after a
    // yes.
    EXPECT_EQ(Prompts.Questions.size(), Case.Confirmed ? 1 : 0);
    // Unless the installer runs, the edits are still there to be saved.
    EXPECT_EQ(Doc.Modified(), !Case.Runs);
  }
  // FCheck still holds the installer path after the loop, so the saved file and its folder can be
  // removed.
  QFile::remove(FCheck.InstallerFile());
  QDir().rmdir(QFileInfo(FCheck.InstallerFile()).absolutePath());
}

TEST(WebChartsTest, AServedChartIsLoadedIntoTheDocument) {
  StartChartLibrary(1);
  RegisterTools();
  test::TScriptedPrompts Prompts;
  QTemporaryDir Dir;
  QByteArray Saved;
  {
    TDocumentController Writer(Prompts);
    for (int i = 0; i < 2; ++i) {
      auto* Line = new TLineSeries(&Writer.Chart());
      Line->SetParentChart(&Writer.Chart());
      Line->FillSampleValues(4);
    }
    Prompts.SaveName = Dir.filePath(QStringLiteral("web.kel"));
    ASSERT_TRUE(Writer.SaveAs());
    QFile File(*Prompts.SaveName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    Saved = File.readAll();
  }
  TLoopbackServer Server;
  Server.Serve("/charts/web.kel", Body(Saved));
  TWebChartLoader Loader;
  TDocumentController Doc(Prompts);
  Doc.SetWebLoader(&Loader);
  // The served chart arrives with both series. It is marked modified and has no current file, so
  // it behaves like a new chart that is not yet saved.
  EXPECT_TRUE(Doc.LoadFromWeb(Server.URL("/charts/web.kel")));
  EXPECT_EQ(Doc.Chart().SeriesCount(), 2);
  EXPECT_TRUE(Doc.Modified());
  EXPECT_TRUE(Doc.CurrentFile().isEmpty());
  EXPECT_TRUE(Prompts.Errors.isEmpty());

  // The loaded chart is modified, so the next load asks the save question. Answering No drops it
  // without saving.
  Prompts.Answer = TSaveAnswer::No; // the web chart is a modified new chart
  EXPECT_FALSE(Doc.LoadFromWeb(Server.URL("/charts/missing.kel")));
  ASSERT_EQ(Prompts.Errors.size(), 1);
  EXPECT_TRUE(Prompts.Errors[0].startsWith(
      QStringLiteral("Error code: 404 downloading Chart from URL: ")))
      << Prompts.Errors[0].toStdString();
  // The failed download still left an empty chart, so the old chart was dropped before the fetch
  // failed.
  EXPECT_EQ(Doc.Chart().SeriesCount(), 0);
}

TEST(WebChartsTest, TheGalleryKeepsUsedAddressesFirstAndOnce) {
  // Count claims a million entries but only URL0 and URL2 exist. Reading skips the gap, ignores
  // the inflated count and trims the spaces around URL2.
  TMemorySettings Settings;
  const QString Key = WebGalleryKey();
  // The full key is compared, so any change to the settings path fails here.
  EXPECT_EQ(Key, QStringLiteral("\\Software\\Norvane Software\\Plotiva Office\\WebGallery\\Download"));
  Settings.WriteInteger(Key, QStringLiteral("Count"), 1000000);
  Settings.WriteString(Key, QStringLiteral("URL0"), QStringLiteral("http://a/1.kel"));
  Settings.WriteString(Key, QStringLiteral("URL2"), QStringLiteral(" http://a/2.kel "));
  EXPECT_EQ(ReadWebGallery(Settings),
            QStringList({QStringLiteral("http://a/1.kel"), QStringLiteral("http://a/2.kel")}));
  // Adding an address that is already stored moves it to the front and does not store it twice.
  // Count is rewritten to the real number, 3.
  AddToWebGallery(Settings, QStringLiteral("http://a/2.kel"));
  AddToWebGallery(Settings, QStringLiteral("http://a/3.kel"));
  EXPECT_EQ(Settings.ReadInteger(Key, QStringLiteral("Count"), 0), 3);
  EXPECT_EQ(ReadWebGallery(Settings),
            QStringList({QStringLiteral("http://a/3.kel"), QStringLiteral("http://a/2.kel"),
                         QStringLiteral("http://a/1.kel")}));
  // After 30 additions the list is cut to MaxWebGallery entries, and the newest is first.
  for (int i = 0; i < 30; ++i) AddToWebGallery(Settings, QStringLiteral("http://b/%1").arg(i));
  EXPECT_EQ(ReadWebGallery(Settings).size(), MaxWebGallery);
  EXPECT_EQ(ReadWebGallery(Settings).first(), QStringLiteral("http://b/29"));
}

} // namespace
