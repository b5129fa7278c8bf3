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

// The device the writer sees: every write reaches the file in full or fails. The
// file reports a partial write (the disk filled up, a size limit was reached) as a
// success; the retry of the rest then fails with the system's cause.
class TWholeWrites : public QIODevice {
public:
  explicit TWholeWrites(QFileDevice& File) : FFile(File) { open(QIODevice::WriteOnly); }
  // Empty while every write went through.
  const QString& Failure() const { return FFailure; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Size) override {
    if (!FFailure.isEmpty()) return -1;
    for (qint64 Done = 0; Done < Size;) {
      const qint64 Written = FFile.write(Data + Done, Size - Done);
      if (Written <= 0) {
        FFailure = FailureCause(FFile);
        return -1;
      }
      Done += Written;
    }
    return Size;
  }

private:
  QFileDevice& FFile;
  QString FFailure;
};

// Opens File unbuffered (so that no write waits for a flush whose failure would go
// unseen), runs Write on it and returns the cause of a failure, or an empty text.
QString WriteAll(QFileDevice& File, const TFileWriter& Write) {
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FailureCause(File);
  TWholeWrites Device(File);
  Write(Device);
  return Device.Failure();
}

// A device or pipe cannot be replaced by a renamed temporary file (and must not be:
// renaming over /dev/null would remove the device), so it is written directly.
bool IsSpecialFile(const QString& Path) {
  const QFileInfo Info(Path);
  const QFileInfo Target(Info.isSymLink() ? Info.symLinkTarget() : Path);
  return Target.exists() && !Target.isFile() && !Target.isDir();
}

} // namespace

void SaveFile(const QString& Path, const TFileWriter& Write) {
  if (IsSpecialFile(Path)) {
    QFile File(Path);
    if (const QString Cause = WriteAll(File, Write); !Cause.isEmpty())
      ThrowCannotWrite(Path, Cause);
    return;
  }
  QSaveFile File(Path);
  if (const QString Cause = WriteAll(File, Write); !Cause.isEmpty()) {
    File.cancelWriting(); // the temporary file goes, the old file stays
    ThrowCannotWrite(Path, Cause);
  }
  if (!File.commit()) ThrowCannotWrite(Path, FailureCause(File));
}

void SaveFile(const QString& Path, const QByteArray& Bytes) {
  SaveFile(Path, [&](QIODevice& Device) { Device.write(Bytes); });
}

} // namespace plotiva
