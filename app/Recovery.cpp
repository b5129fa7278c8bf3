/*
 * Keeps recovery copies of the open chart and offers those left by earlier runs. TDocumentRecovery
 * watches the controller's modified state: each change restarts a one-shot quiet timer, and a
 * periodic timer also fires. Either timer makes RecoverySnapshot turn the document into bytes on
 * the calling thread, and TBackgroundFiles writes or removes the session file on its own worker
 * thread. A TFileLock on a ".lock" file beside each recovery file shows which files belong to a
 * running program. At start EarlierFiles takes the locks of other sessions' files and reads their
 * headers, OfferEarlierFiles asks about each, and unreadable files are moved into a "damaged"
 * subfolder and reported.
 */
#include "app/Recovery.h"

#include "app/DocumentController.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "io/ChartFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUuid>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plotiva {

namespace {

const QByteArray Magic = QByteArrayLiteral("Plotiva recovery 1");
const QByteArray FileField = QByteArrayLiteral("File: ");
const QByteArray SavedField = QByteArrayLiteral("Saved: ");
const QString Suffix = QStringLiteral(".recovery");
// A header is a few short lines; anything longer is no header.
constexpr qint64 MaxHeaderLine = 16384;
// After the magic line, at most this many lines are read while looking for the blank line that
// ends the header.
constexpr int MaxHeaderLines = 16;

// Assumes the path ends in Suffix: ".../abc.recovery" gives ".../abc.lock", so each recovery file
// has its lock beside it.
QString LockPath(const QString& RecoveryPath) {
  return RecoveryPath.chopped(Suffix.size()) + QStringLiteral(".lock");
}

// A chart never saved has an empty File field and is called NewChartName in the question.
QString DisplayName(const TRecoveryEntry& Entry) {
  return Entry.OriginalFile.isEmpty() ? QString::fromLatin1(NewChartName) : Entry.OriginalFile;
}

// Only the user may read what the charts hold.
void MakePrivateFolder(const QString& Folder) {
  QDir().mkpath(Folder);
  QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class TRecoveryDialogPrompts : public IRecoveryPrompts {
public:
  explicit TRecoveryDialogPrompts(QWidget* Parent) : FParent(Parent) {}
  TRecoveryAnswer Offer(const TRecoveryEntry& Entry) override {
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Plotiva Office"),
                    QStringLiteral("Plotiva Office ended without saving the changes to %1. A "
                                   "recovery copy was saved at %2.")
                        .arg(DisplayName(Entry),
                             QLocale().toString(Entry.Saved.toLocalTime(), QLocale::LongFormat)),
                    QMessageBox::NoButton, FParent);
    QPushButton* Recover = Box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
    QPushButton* Discard = Box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* Later = Box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
    Box.setDefaultButton(Recover);
    Box.setEscapeButton(Later);
    Box.exec();
    // Any way out of the box other than Recover or Discard, Escape included, answers Later and
    // leaves the file for a later start.
    if (Box.clickedButton() == Recover) return TRecoveryAnswer::Recover;
    if (Box.clickedButton() == Discard) return TRecoveryAnswer::Discard;
    return TRecoveryAnswer::Later;
  }

private:
  QWidget* FParent;
};

} // namespace

QString RecoveryFolder() {
  QString State = qEnvironmentVariable("XDG_STATE_HOME");
  // An unset variable reads as an empty string, which is not absolute, so this one fallback covers
  // both cases.
  if (!QDir::isAbsolutePath(State)) State = QDir::homePath() + QStringLiteral("/.local/state");
  return QDir::cleanPath(State + QStringLiteral("/plotiva/recovery"));
}

QByteArray RecoverySnapshot(TDocumentController& Document, const QDateTime& Saved) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  // The header holds the magic, the chart's path as UTF-8 (empty for a new chart), the UTC time in
  // ISO form with milliseconds, and a blank line. The document bytes follow at once, which is
  // where ReadRecoveryHeader leaves its stream.
  Buffer.write(Magic + '\n' + FileField + Document.CurrentFile().toUtf8() + '\n' + SavedField +
               Saved.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\n\n");
  Document.WriteDocument(Buffer);
  return Bytes;
}

TRecoveryEntry ReadRecoveryHeader(QIODevice& Stream, const QString& Path) {
  const auto NotOne = [] { return EKelError(QStringLiteral("not a recovery file")); };
  if (Stream.readLine(MaxHeaderLine).trimmed() != Magic) throw NotOne();
  TRecoveryEntry Entry{Path, {}, {}};
  for (int Line = 0; Line < MaxHeaderLines; ++Line) {
    const QByteArray Text = Stream.readLine(MaxHeaderLine);
    // A line without its newline is either the end of the stream or a line cut at MaxHeaderLine,
    // and either way there is no header.
    if (!Text.endsWith('\n')) break;
    const QByteArray Value = Text.chopped(1);
    if (Value.isEmpty()) {
      // The blank line ends the header, which is accepted only if a Saved field parsed; a missing
      // File leaves OriginalFile empty.
      if (!Entry.Saved.isValid()) break;
      return Entry;
    }
    // Fields other than File and Saved are skipped, and a repeated field keeps its last value.
    if (Value.startsWith(FileField))
      Entry.OriginalFile = QString::fromUtf8(Value.mid(FileField.size()));
    else if (Value.startsWith(SavedField))
      Entry.Saved = QDateTime::fromString(QString::fromLatin1(Value.mid(SavedField.size())),
                                          Qt::ISODateWithMs);
  }
  throw NotOne();
}

std::unique_ptr<IRecoveryPrompts> NewRecoveryDialogPrompts(QWidget* Parent) {
  return std::make_unique<TRecoveryDialogPrompts>(Parent);
}

// ---- TBackgroundFiles --------------------------------------------------------------------

TBackgroundFiles::TBackgroundFiles() : FThread([this] { Run(); }) {}

// Run returns only once the queue is empty, so the join waits for every pending write and removal.
TBackgroundFiles::~TBackgroundFiles() {
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TBackgroundFiles::Write(const QString& Path, QByteArray Bytes) {
  {
    const std::lock_guard Lock(FMutex);
    // A pending job for the same path is dropped and the new one goes to the end: Write A, Write
    // B, Write A leaves B, then A with the newest bytes.
    std::erase_if(FJobs, [&](const TJob& Job) { return Job.Path == Path; });
    FJobs.push_back({Path, std::move(Bytes)});
  }
  FWake.notify_one();
}

void TBackgroundFiles::Remove(const QString& Path) {
  {
    const std::lock_guard Lock(FMutex);
    // A pending write of this path is cancelled, so it cannot run after this removal.
    std::erase_if(FJobs, [&](const TJob& Job) { return Job.Path == Path; });
    FJobs.push_back({Path, std::nullopt});
  }
  FWake.notify_one();
}

void TBackgroundFiles::Flush() {
  std::unique_lock Lock(FMutex);
  // Idle means no queued job and none in progress; Run signals FIdle after each job that leaves
  // the queue empty.
  FIdle.wait(Lock, [this] { return FJobs.empty() && !FBusy; });
}

void TBackgroundFiles::Run() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    FWake.wait(Lock, [this] { return FStopping || !FJobs.empty(); });
    // The wait ends only on stop or work, so an empty queue here means stopping.
    if (FJobs.empty()) return; // stopping, with every job done
    TJob Job = std::move(FJobs.front());
    FJobs.pop_front();
    FBusy = true;
    // The disk work runs unlocked so that Write, Remove and Flush are not held up; FBusy keeps
    // Flush waiting for this job meanwhile.
    Lock.unlock();
    QString Failure;
    try {
      if (Job.Bytes) {
        MakePrivateFolder(QFileInfo(Job.Path).path());
        SaveFile(Job.Path, *Job.Bytes);
      } else if (QFile File(Job.Path); File.exists() && !File.remove()) {
        Failure = QStringLiteral("Cannot remove '%1': %2").arg(Job.Path, File.errorString());
      }
    } catch (const EKelError& Error) {
      Failure = Error.Message();
    }
    // OnFailed runs on this worker thread with no lock held.
    if (!Failure.isEmpty() && OnFailed) OnFailed(Failure);
    Lock.lock();
    FBusy = false;
    if (FJobs.empty()) FIdle.notify_all();
  }
}

// ---- TFileLock -----------------------------------------------------------------------------

std::unique_ptr<TFileLock> TFileLock::Take(const QString& Path) {
  // O_CREAT makes the lock file with owner-only rights when it is absent; O_CLOEXEC keeps child
  // processes from inheriting the handle, and with it the lock.
  const int Handle =
      ::open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Handle < 0) return nullptr;
  // With LOCK_NB, a lock held by another process fails at once instead of waiting.
  if (::flock(Handle, LOCK_EX | LOCK_NB) != 0) {
    ::close(Handle);
    return nullptr;
  }
  return std::unique_ptr<TFileLock>(new TFileLock(Path, Handle));
}

TFileLock::~TFileLock() {
  // Closing lets go of the lock but leaves the lock file on disk; only Release removes it.
  if (FHandle >= 0) ::close(FHandle);
}

void TFileLock::Release() {
  if (FHandle < 0) return;
  QFile::remove(FPath);
  ::close(FHandle);
  // The file was removed while still locked; the -1 makes a second Release, and the destructor, do
  // nothing.
  FHandle = -1;
}

// ---- TDocumentRecovery ---------------------------------------------------------------------

TDocumentRecovery::TDocumentRecovery(TDocumentController& Document, IDocumentPrompts& Errors,
                                     QString Folder, int IntervalMinutes)
    : FDocument(Document), FErrors(Errors), FFolder(std::move(Folder)),
      FSessionId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // Each change restarts this one-shot timer, so a burst of edits writes a single copy a second
  // after the last one.
  FQuiet.setSingleShot(true);
  FQuiet.setInterval(QuietMs);
  QObject::connect(&FQuiet, &QTimer::timeout, &FContext, [this] { SaveNow(); });
  // Clamped to between one minute and a day: 5 gives 300000 ms.
  FPeriodic.setInterval(std::clamp(IntervalMinutes, 1, 24 * 60) * 60 * 1000);
  QObject::connect(&FPeriodic, &QTimer::timeout, &FContext, [this] { SaveNow(); });
  FPeriodic.start();
  FFiles.OnFailed = [this](const QString& Message) {
    // OnFailed comes on the worker thread, so the message is queued to FContext's thread before
    // OnWriteFailed sees it.
    QMetaObject::invokeMethod(
        &FContext,
        [this, Message] {
          if (OnWriteFailed) OnWriteFailed(Message);
        },
        Qt::QueuedConnection);
  };
  FDocument.OnModifiedSet = [this] { DocumentChanged(); };
}

TDocumentRecovery::~TDocumentRecovery() {
  // Unhooked first so that no change during teardown starts a timer or queues a write.
  FDocument.OnModifiedSet = nullptr;
  FQuiet.stop();
  if (FWritten) FFiles.Remove(SessionFile());
  // Both the removal and any earlier write are on disk before the lock file goes.
  FFiles.Flush();
  if (FSessionLock) FSessionLock->Release();
}

QString TDocumentRecovery::SessionFile() const {
  return QDir(FFolder).filePath(FSessionId + Suffix);
}

void TDocumentRecovery::DocumentChanged() {
  if (FDocument.Modified()) {
    FQuiet.start();
    return;
  }
  // Saved, or replaced by a new or loaded chart: nothing left to recover.
  FQuiet.stop();
  if (FWritten) FFiles.Remove(SessionFile());
  FWritten = false;
}

void TDocumentRecovery::SaveNow() {
  // SaveNow is called by both timers and directly; stopping the quiet timer keeps a pending one
  // from writing the same state again.
  FQuiet.stop();
  if (!FDocument.Modified()) return;
  // The lock is taken with the first copy; if Take fails, the copy is still written and the lock
  // is tried again next time.
  if (!FSessionLock) {
    MakePrivateFolder(FFolder);
    FSessionLock = TFileLock::Take(LockPath(SessionFile()));
  }
  FFiles.Write(SessionFile(), RecoverySnapshot(FDocument, QDateTime::currentDateTimeUtc()));
  FWritten = true;
}

void TDocumentRecovery::SetAside(const QString& Path, const QString& Cause) {
  const QString Aside = QDir(FFolder).filePath(QStringLiteral("damaged"));
  MakePrivateFolder(Aside);
  QString Target = QDir(Aside).filePath(QFileInfo(Path).fileName());
  // A clash with an earlier damaged file tries "2-name", "3-name" and so on until a name is free.
  for (int n = 2; QFile::exists(Target); ++n)
    Target = QDir(Aside).filePath(QStringLiteral("%1-%2").arg(n).arg(QFileInfo(Path).fileName()));
  // If the rename fails, the file stays where it was and the message names that path.
  const QString Kept = QFile::rename(Path, Target) ? Target : Path;
  FErrors.ShowError(
      QStringLiteral("The recovery file '%1' cannot be read: %2.\nIt was kept as '%3'.")
          .arg(Path, Cause, Kept));
}

std::vector<std::pair<TRecoveryEntry, std::unique_ptr<TFileLock>>>
TDocumentRecovery::EarlierFiles() {
  std::vector<std::pair<TRecoveryEntry, std::unique_ptr<TFileLock>>> Found;
  const QDir Dir(FFolder);
  for (const QString& Name : Dir.entryList({QStringLiteral("*") + Suffix}, QDir::Files)) {
    const QString Path = Dir.filePath(Name);
    if (Path == SessionFile()) continue;
    // Held: the file of a program still running.
    std::unique_ptr<TFileLock> Lock = TFileLock::Take(LockPath(Path));
    // The lock stays with the entry until its question is answered.
    if (!Lock) continue;
    QFile File(Path);
    try {
      if (!File.open(QIODevice::ReadOnly)) throw EKelError(File.errorString());
      Found.emplace_back(ReadRecoveryHeader(File, Path), std::move(Lock));
    } catch (const EKelError& Error) {
      File.close();
      SetAside(Path, Error.Message());
      Lock->Release();
    }
  }
  // Newest first; every entry has a valid Saved, because ReadRecoveryHeader demands one.
  std::sort(Found.begin(), Found.end(),
            [](const auto& A, const auto& B) { return A.first.Saved > B.first.Saved; });
  return Found;
}

void TDocumentRecovery::OfferEarlierFiles(IRecoveryPrompts& Prompts) {
  // Locks of files answered Later, or not reached after a recovery, close with the returned vector
  // and keep their lock files.
  for (auto& [Entry, Lock] : EarlierFiles()) {
    switch (Prompts.Offer(Entry)) {
    case TRecoveryAnswer::Recover: {
      const bool Recovered = Recover(Entry);
      // A successful Recover has removed and flushed the file, so the lock goes after the file
      // does; a failed one leaves the file or moves it aside, and the next file is offered.
      Lock->Release();
      if (Recovered) return; // one document at a time: the others wait for a later start
      break;
    }
    case TRecoveryAnswer::Discard:
      // Discard removes the file at once on this thread, not through the worker.
      QFile::remove(Entry.Path);
      Lock->Release();
      break;
    case TRecoveryAnswer::Later:
      break;
    }
  }
}

bool TDocumentRecovery::Recover(const TRecoveryEntry& Entry) {
  QFile File(Entry.Path);
  QByteArray Document;
  try {
    if (!File.open(QIODevice::ReadOnly)) throw EKelError(File.errorString());
    // Read again to leave File at the document bytes; a file changed since the offer fails here.
    ReadRecoveryHeader(File, Entry.Path);
    Document = File.readAll();
    File.close();
    // Read once aside, so that a damaged copy leaves the open chart as it is.
    TComponent Owner;
    QBuffer Trial(&Document);
    Trial.open(QIODevice::ReadOnly);
    // The trial chart is owned by Owner and goes with it at the end of the block.
    RestoreChartDocument(*new TChart(&Owner), Owner, Trial);
  } catch (const std::exception& Error) {
    File.close();
    SetAside(Entry.Path, ErrorMessage(Error));
    return false;
  }
  QBuffer Stream(&Document);
  Stream.open(QIODevice::ReadOnly);
  // A refused load leaves the earlier file for a later start.
  if (!FDocument.LoadCopy(Stream, Entry.OriginalFile)) return false;
  // This run's copy is on the disk before the earlier one goes.
  SaveNow();
  FFiles.Remove(Entry.Path);
  // Waiting here makes sure both jobs are done before the caller releases the earlier file's lock.
  FFiles.Flush();
  return true;
}

} // namespace plotiva
