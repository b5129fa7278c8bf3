#include "core/SaveFile.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace plotiva {

namespace {

[[noreturn]] void ThrowCannotWrite(const QString& Path, const QString& Cause) {
  throw EKelError(FormatMsg(TMsg::CannotWriteFile, {Path, Cause}));
}

// The cause of a failed write as the system states it.
QString FailureCause(const QFileDevice& File) {
  const QString Text = File.errorString();
  return Text.isEmpty() ? QStringLiteral("Unknown error") : Text;
}

// A device or pipe cannot be replaced by a renamed temporary file (and must not be:
// renaming over /dev/null would remove the device), so it is written directly.
bool IsSpecialFile(const QString& Path) {
  const QFileInfo Info(Path);
  const QFileInfo Target(Info.isSymLink() ? Info.symLinkTarget() : Path);
  return Target.exists() && !Target.isFile() && !Target.isDir();
}

void WriteInPlace(const QString& Path, const TFileWriter& Write) {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) ThrowCannotWrite(Path, FailureCause(File));
  Write(File);
  if (File.error() != QFileDevice::NoError || !File.flush())
    ThrowCannotWrite(Path, FailureCause(File));
  File.close();
  if (File.error() != QFileDevice::NoError) ThrowCannotWrite(Path, FailureCause(File));
}

} // namespace

void SaveFile(const QString& Path, const TFileWriter& Write) {
  if (IsSpecialFile(Path)) return WriteInPlace(Path, Write);
  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) ThrowCannotWrite(Path, FailureCause(File));
  Write(File);
  // A failed write leaves its error on the device; commit() then discards the
  // temporary file, and otherwise fails only when the final flush or rename does.
  if (File.error() != QFileDevice::NoError) {
    const QString Cause = FailureCause(File);
    File.cancelWriting();
    ThrowCannotWrite(Path, Cause);
  }
  if (!File.commit()) ThrowCannotWrite(Path, FailureCause(File));
}

void SaveFile(const QString& Path, const QByteArray& Bytes) {
  // A failed write sets the device's error, which SaveFile reports.
  SaveFile(Path, [&](QIODevice& Device) { Device.write(Bytes); });
}

} // namespace plotiva
