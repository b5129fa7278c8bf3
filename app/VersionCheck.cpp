/*
 * Checks a server for a newer version in steps that must run in order. Connect downloads and
 * parses a small version file and compares its number with the current one. Update, allowed only
 * after an offer, downloads the installer into a new temporary folder. Install asks the user, lets
 * the document close and starts the saved file. TVersionCheck keeps the parsed file, the offer and
 * the saved path between calls, and each failure is raised as EChartException with its message.
 */
#include "app/VersionCheck.h"

#include "app/DocumentController.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "io/Download.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace plotiva {

namespace {

const QString VersionPath = QStringLiteral("/PlotivaOffice/version.txt");
const QString DefaultServer = QStringLiteral("https://www.norvane.com");
// Smaller downloads are error pages, not installers.
constexpr qsizetype MinInstallerBytes = 100000;
// Larger ones are not ours either, and would fill the memory.
constexpr std::int64_t MaxInstallerBytes = std::int64_t(1) << 30;
constexpr std::int64_t MaxVersionFileBytes = 64 * 1024;

[[noreturn]] void WrongVersionNumber() {
  throw EChartException(MsgText(TMsg::WrongVersionNumber));
}

// The text of a failed download: what failed, then the code and its text.
[[noreturn]] void DownloadFailed(TMsg What, const TDownloadResult& Result) {
  throw EChartException(MsgText(What) + u'\r' +
                        FormatMsg(TMsg::DownloadError, {Result.Code, Result.Text}));
}

// Reads with the C locale, so "3.6" parses whatever the user's locale and "3,6" is refused. A
// parse that succeeds but yields infinity is refused too.
double VersionNumber(const QString& Text) {
  bool Ok = false;
  const double Value = QLocale::c().toDouble(Text, &Ok);
  if (!Ok || !qIsFinite(Value)) WrongVersionNumber();
  return Value;
}

QString FirstWord(const QString& Text) {
  return Text.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
}

QString LastWord(const QString& Text) {
  return Text.trimmed().section(u' ', -1, -1, QString::SectionSkipEmpty);
}

// Installers come over https; a loopback address cannot be intercepted on the way.
bool SafeInstallerAddress(const QUrl& URL) {
  if (URL.scheme().compare(u"https", Qt::CaseInsensitive) == 0) return true;
  const QString Host = URL.host();
  // Plain http is accepted only for the loopback host, so http to any other host, or any other
  // scheme, is refused.
  return URL.scheme().compare(u"http", Qt::CaseInsensitive) == 0 &&
         (Host == u"127.0.0.1" || Host.compare(u"localhost", Qt::CaseInsensitive) == 0);
}

} // namespace

QString UpdateServerName() {
  return QStringLiteral("UpdateServer");
}

QString UpdateServer(const ISettingsStore& Settings) {
  return Settings.ReadString(ApplicationSettingsKey + QStringLiteral("\\Config"), UpdateServerName(),
                             DefaultServer);
}

TVersionFile ParseVersionFile(const QByteArray& Bytes) {
  QStringList Lines = QString::fromUtf8(Bytes).split(u'\n');
  for (QString& Line : Lines)
    if (Line.endsWith(u'\r')) Line.chop(1);
  if (Lines.size() <= 4 || Lines[0].trimmed().compare(u"PLOTIVAOFFICE", Qt::CaseInsensitive) != 0 ||
      Lines[1].trimmed().compare(u"VERSION", Qt::CaseInsensitive) != 0)
    WrongVersionNumber();
  TVersionFile File{FirstWord(Lines[2]), Lines[3], Lines[4].trimmed()};
  VersionNumber(File.Latest);
  if (File.InstallerURL.isEmpty()) WrongVersionNumber();
  return File;
}

bool IsNewerVersion(const QString& CurrentText, const QString& Latest) {
  return VersionNumber(LastWord(CurrentText)) < VersionNumber(Latest);
}

QString InstallerFileName(const QString& URL) {
  const QUrl Address(URL.trimmed(), QUrl::StrictMode);
  if (!Address.isValid()) return {};
  // Decoding comes before taking the last segment, so an encoded backslash or control character is
  // caught by the checks below. A path "/dl/setup.exe" gives "setup.exe", and a path ending in "/"
  // gives an empty name.
  const QString Name = Address.path(QUrl::FullyDecoded).section(u'/', -1);
  if (Name.isEmpty() || Name == u"." || Name == u".." || Name.contains(u'\\')) return {};
  for (const QChar C : Name)
    if (C.unicode() < 0x20 || C.unicode() == 0x7f) return {};
  return Name;
}

// Trailing slashes are stripped so that appending VersionPath, which starts with one, never
// doubles it.
TVersionCheck::TVersionCheck(const QString& Server, const QString& CurrentText)
    : FServer(Server.trimmed()), FCurrentText(CurrentText) {
  while (FServer.endsWith(u'/')) FServer.chop(1);
}

QString TVersionCheck::Connect() {
  // Cleared first so that a failed download or parse leaves no stale offer for Update.
  FUpdateOffered = false;
  TDownloadOptions Options = DefaultDownloadOptions();
  Options.MaxBytes = MaxVersionFileBytes;
  QByteArray Bytes;
  const TDownloadResult Result = DownloadURL(FServer + VersionPath, Bytes, Options);
  if (!Result.Ok()) DownloadFailed(TMsg::CannotConnectVersion, Result);
  FFile = ParseVersionFile(Bytes);
  FUpdateOffered = IsNewerVersion(FCurrentText, FFile.Latest);
  return MsgText(FUpdateOffered ? TMsg::ClickUpdate : TMsg::LatestVersionInstalled);
}

QString TVersionCheck::Update() {
  // Cleared first, so after any failure below InstallerFile is empty and the dialog's last step
  // only closes.
  FInstallerFile.clear();
  if (!FUpdateOffered) WrongVersionNumber();
  const QUrl Address(FFile.InstallerURL);
  const QString Name = InstallerFileName(FFile.InstallerURL);
  if (!SafeInstallerAddress(Address) || Name.isEmpty())
    throw EChartException(MsgText(TMsg::WrongVersionFile));
  TDownloadOptions Options = DefaultDownloadOptions();
  Options.MaxBytes = MaxInstallerBytes;
  QByteArray Bytes;
  const TDownloadResult Result = DownloadURL(FFile.InstallerURL, Bytes, Options);
  if (!Result.Ok()) DownloadFailed(TMsg::CannotDownloadVersion, Result);
  // The test is <=, so a body of exactly 100000 bytes is refused too.
  if (Bytes.size() <= MinInstallerBytes) throw EChartException(MsgText(TMsg::WrongVersionFile));
  // A folder only this user can enter, so nobody swaps the file before it runs.
  QTemporaryDir Folder(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                           .filePath(QStringLiteral("plotiva-update-XXXXXX")));
  if (!Folder.isValid()) throw EChartException(MsgText(TMsg::CannotDownloadVersion));
  const QString Path = Folder.filePath(Name);
  QFile File(Path);
  // NewOnly makes the open fail if a file of that name already exists in the folder. A short write
  // or a failed flush is treated like a failed download.
  if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly) || File.write(Bytes) != Bytes.size() ||
      !File.flush())
    throw EChartException(MsgText(TMsg::CannotDownloadVersion));
  File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  File.close();
  // Keeps the folder after Folder goes out of scope. Before this line, any throw lets
  // QTemporaryDir remove the folder along with its partial file.
  Folder.setAutoRemove(false);
  FInstallerFile = Path;
  return MsgText(TMsg::LatestVersionReceived);
}

bool TVersionCheck::Install(IDocumentPrompts& Prompts, TDocumentController& Document,
                            const std::function<bool(const QString& Program)>& Launch) {
  // Returns false without asking when Update saved nothing or the file has since vanished.
  if (FInstallerFile.isEmpty() || !QFile::exists(FInstallerFile)) return false;
  if (!Prompts.Confirm(MsgText(TMsg::LatestVersionReceived))) return false;
  // Asked only now: the chart stays open until the installer really runs.
  const bool Edited = Document.Modified();
  if (!Document.CloseQuery()) return false;
  if (Launch(FInstallerFile)) return true;
  // The program stays: edits let go of for the installer are edits again.
  if (Edited) Document.SetModified(true);
  return false;
}

bool LaunchInstaller(const QString& Program) {
  return QProcess::startDetached(Program, {});
}

} // namespace plotiva
