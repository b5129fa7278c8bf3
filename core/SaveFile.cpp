#include "core/SaveFile.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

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
    StartWriteBack(Size);
    return Size;
  }

private:
  // The disk starts on what was written while the rest is still being made, so
  // that the flush at the end waits for the last piece only.
  void StartWriteBack(qint64 Size) {
#ifdef __linux__
    FUnflushed += Size;
    if (FUnflushed < WriteBackPiece) return;
    const qint64 End = FFlushed + FUnflushed;
    ::sync_file_range(FFile.handle(), FFlushed, FUnflushed, SYNC_FILE_RANGE_WRITE);
    FFlushed = End;
    FUnflushed = 0;
#else
    Q_UNUSED(Size);
#endif
  }

  static constexpr qint64 WriteBackPiece = qint64(8) << 20;
  QFileDevice& FFile;
  QString FFailure;
  qint64 FFlushed = 0;
  qint64 FUnflushed = 0;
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

// Freeing the blocks of a large file takes a while; the replacement would wait
// for it. Held open here, the replaced file is let go of on another thread.
class TReplacedFile {
public:
  explicit TReplacedFile(const QString& Path) {
#ifdef __linux__
    const QFileInfo Info(Path);
    if (Info.isFile() && Info.size() >= LargeFile)
      FHandle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
#else
    Q_UNUSED(Path);
#endif
  }
  ~TReplacedFile() {
#ifdef __linux__
    if (FHandle >= 0) std::thread([Handle = FHandle] { ::close(Handle); }).detach();
#endif
  }
  TReplacedFile(const TReplacedFile&) = delete;
  TReplacedFile& operator=(const TReplacedFile&) = delete;

private:
  static constexpr qint64 LargeFile = qint64(16) << 20;
  int FHandle = -1;
};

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
  const TReplacedFile Replaced(Path);
  if (!File.commit()) ThrowCannotWrite(Path, FailureCause(File));
}

void SaveFile(const QString& Path, const QByteArray& Bytes) {
  SaveFile(Path, [&](QIODevice& Device) { Device.write(Bytes); });
}

} // namespace plotiva
