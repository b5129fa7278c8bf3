/*
 * Wraps the desktop tools used when exporting. It runs xdg-email to mail a file and asks the MIME
 * database and xdg-mime whether an extension has a default program. It opens files through
 * QDesktopServices and hands out file names in one private temporary folder that lasts for the
 * whole run. Each external tool runs as a child process that is waited on for at most
 * ToolTimeoutMs.
 */
#include "export/Shell.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace plotiva {

namespace {

// Thirty seconds; both the xdg-mime query and the mail program get this long before the run counts
// as failed.
constexpr int ToolTimeoutMs = 30000;

// Standard output of a finished tool, or nothing when it failed to run.
QString ToolOutput(const QString& Program, const QStringList& Arguments) {
  // Looking the tool up on the PATH first turns a missing tool into an empty answer rather than a
  // start error.
  if (QStandardPaths::findExecutable(Program).isEmpty()) return {};
  QProcess Process;
  Process.start(Program, Arguments);
  // A timeout, a crash or a nonzero exit all give an empty string, the same as a tool that printed
  // nothing.
  if (!Process.waitForFinished(ToolTimeoutMs) || Process.exitStatus() != QProcess::NormalExit ||
      Process.exitCode() != 0)
    return {};
  return QString::fromUtf8(Process.readAllStandardOutput()).trimmed();
}

} // namespace

bool MailServiceAvailable() {
  return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

void SendFileByMail(const QString& FileName, const QString& Subject) {
  QProcess Process;
  Process.start(QStringLiteral("xdg-email"),
                {QStringLiteral("--subject"), Subject, QStringLiteral("--attach"), FileName});
  // -1 stands for a run that did not finish normally, including one that never started; it and any
  // nonzero exit code become the status in the raised message.
  int Status = -1;
  if (Process.waitForFinished(ToolTimeoutMs) && Process.exitStatus() == QProcess::NormalExit)
    Status = Process.exitCode();
  else
    Process.kill();
  if (Status != 0) throw EKelError(FormatMsg(TMsg::MailFailed, {Status}));
}

bool HasFileAssociation(const QString& Extension) {
  // The made-up name "file.<ext>" lets the database match on the extension alone; isDefault rules
  // out the generic type it returns for unknown extensions.
  const QMimeType Type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + Extension,
                                                         QMimeDatabase::MatchExtension);
  if (!Type.isValid() || Type.isDefault()) return false;
  return !ToolOutput(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), Type.name()})
              .isEmpty();
}

bool OpenWithDefaultApplication(const QString& FileName) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
}

QString ExportTempFile(const QString& Extension) {
  // A function-local static, made on the first call and shared by every later one, so two exports
  // with the same extension get the same path and the second overwrites the first.
  static QTemporaryDir Folder; // private (0700), removed when the program ends
  if (!Folder.isValid())
    throw EKelError(FormatMsg(TMsg::CannotWriteFile, {Folder.path(), Folder.errorString()}));
  return Folder.filePath(QStringLiteral("Plotiva.") + Extension.toLower());
}

} // namespace plotiva
