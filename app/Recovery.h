// Recovery copies of the open chart: written in the background while the document
// has unsaved changes, removed as soon as it has none, and offered at the next start
// when the program ended without removing them (a crash, a lost display connection,
// a power cut).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QIODevice;
class QWidget;

namespace plotiva {

class IDocumentPrompts;
class TDocumentController;

// $XDG_STATE_HOME/plotiva/recovery, with ~/.local/state when the variable is unset
// or not an absolute path.
QString RecoveryFolder();

// One recovery file: where it is, the chart file it is a copy of (empty for a chart
// never saved) and when it was written.
struct TRecoveryEntry {
  QString Path;
  QString OriginalFile;
  QDateTime Saved;
};

// The bytes of a recovery file: a short text header naming the original file and
// the time, then the document exactly as Save writes it. This is all the window's
// thread does for an autosave; the disk is left to a worker.
QByteArray RecoverySnapshot(TDocumentController& Document, const QDateTime& Saved);
// Reads the header of the recovery file in Stream, which is left at the document;
// throws EKelError when Stream holds no recovery file.
TRecoveryEntry ReadRecoveryHeader(QIODevice& Stream, const QString& Path);

enum class TRecoveryAnswer { Recover, Discard, Later };

// What the start asks about a file left by an earlier run; the window shows a
// dialog, tests answer directly.
class IRecoveryPrompts {
public:
  virtual ~IRecoveryPrompts() = default;
  virtual TRecoveryAnswer Offer(const TRecoveryEntry& Entry) = 0;
};

// The platform's question with the buttons "Recover", "Discard" and "Later".
std::unique_ptr<IRecoveryPrompts> NewRecoveryDialogPrompts(QWidget* Parent);

// Writes and removes files on a thread of its own, in the order asked. A job for a
// path replaces an earlier one for the same path that has not started yet: only the
// newest copy of a document matters.
class TBackgroundFiles {
public:
  TBackgroundFiles();
  // Finishes every job asked for.
  ~TBackgroundFiles();
  TBackgroundFiles(const TBackgroundFiles&) = delete;
  TBackgroundFiles& operator=(const TBackgroundFiles&) = delete;

  // Through the atomic save: a failed write keeps the previous file.
  void Write(const QString& Path, QByteArray Bytes);
  void Remove(const QString& Path);
  // Waits until every job asked for so far is done.
  void Flush();
  // Called on the worker thread with the error of a failed job.
  std::function<void(const QString& Message)> OnFailed;

private:
  struct TJob {
    QString Path;
    std::optional<QByteArray> Bytes; // nothing: remove
  };
  void Run();

  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<TJob> FJobs;
  bool FBusy = false;
  bool FStopping = false;
  std::thread FThread;
};

// An exclusive hold on a lock file, released by the system when the process ends
// however it ends; a recovery file whose lock can be taken belongs to no running
// program.
class TFileLock {
public:
  // Empty when the lock is held elsewhere or cannot be made.
  static std::unique_ptr<TFileLock> Take(const QString& Path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  // Removes the lock file, then lets go.
  void Release();

private:
  TFileLock(QString Path, int Handle) : FPath(std::move(Path)), FHandle(Handle) {}
  QString FPath;
  int FHandle = -1;
};

// The recovery of one document: after each change and a quiet second, and every
// few minutes while changes are unsaved, a copy of the document goes to this run's
// recovery file; saving, a new or loaded chart and a clean end remove it.
class TDocumentRecovery {
public:
  // Errors: where unreadable files of earlier runs are reported.
  TDocumentRecovery(TDocumentController& Document, IDocumentPrompts& Errors, QString Folder,
                    int IntervalMinutes);
  // A clean end: this run's recovery file goes.
  ~TDocumentRecovery();
  TDocumentRecovery(const TDocumentRecovery&) = delete;
  TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

  // The files of earlier runs, newest first; unreadable ones are reported and moved
  // to the "damaged" folder beside them. Each is offered until one is recovered.
  void OfferEarlierFiles(IRecoveryPrompts& Prompts);
  // Writes the copy of a modified document now.
  void SaveNow();
  // Waits until the copies asked for are on the disk (or removed).
  void Flush() { FFiles.Flush(); }
  // This run's recovery file (it exists only while the document has unsaved changes).
  QString SessionFile() const;
  const QString& Folder() const { return FFolder; }
  // A copy could not be written; called on the window's thread.
  std::function<void(const QString& Message)> OnWriteFailed;

  // The quiet time after a change before the copy is written.
  static constexpr int QuietMs = 1000;

private:
  void DocumentChanged();
  // The readable files of earlier runs, locked; damaged ones moved aside.
  std::vector<std::pair<TRecoveryEntry, std::unique_ptr<TFileLock>>> EarlierFiles();
  bool Recover(const TRecoveryEntry& Entry);
  void SetAside(const QString& Path, const QString& Cause);

  TDocumentController& FDocument;
  IDocumentPrompts& FErrors;
  QString FFolder;
  QString FSessionId;
  std::unique_ptr<TFileLock> FSessionLock;
  bool FWritten = false;
  // Timers and messages from the worker live on the window's thread through it.
  QObject FContext;
  QTimer FQuiet;
  QTimer FPeriodic;
  TBackgroundFiles FFiles;
};

} // namespace plotiva
