// The status bar's progress for long work: a caption, a bar and a Cancel button,
// shown once the work has taken half a second. While the work runs the rest of
// the window takes no input; Cancel (or Escape) asks the work to stop.
#pragma once

#include "core/Progress.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace plotiva {

class TProgressPanel : public QWidget, public IProgressSink {
public:
  explicit TProgressPanel(QWidget* Parent = nullptr);

  // Runs Work with this panel as the progress sink of the thread. False when the
  // user cancelled it (EProgressCancelled); other errors pass on to the caller.
  // Work that reports Done = Total has finished its long part: the panel goes
  // and the window takes input again (a dialog that exported stays usable).
  bool Run(const QString& Caption, const std::function<void()>& Work);
  bool Progress(std::int64_t Done, std::int64_t Total) override;

  QPushButton* CancelButton() const { return FCancel; }
  QProgressBar* Bar() const { return FBar; }
  // How long work runs before the panel shows.
  static constexpr qint64 ShowAfterMilliseconds = 500;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Finish();
  // Hides the panel and gives the window its input back.
  void Conceal();
  QLabel* FCaption = nullptr;
  QProgressBar* FBar = nullptr;
  QPushButton* FCancel = nullptr;
  QElapsedTimer FClock;
  QElapsedTimer FSinceEvents;
  bool FRunning = false;
  bool FCancelled = false;
};

} // namespace plotiva
