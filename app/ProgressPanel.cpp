#include "app/ProgressPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace plotiva {

namespace {
// Events are looked at this often while the work runs, so Cancel answers at once.
constexpr qint64 EventsEveryMilliseconds = 50;

bool IsUserInput(QEvent::Type Type) {
  switch (Type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::ContextMenu:
  case QEvent::Drop:
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}
} // namespace

TProgressPanel::TProgressPanel(QWidget* Parent) : QWidget(Parent) {
  auto* Row = new QHBoxLayout(this);
  Row->setContentsMargins(0, 0, 0, 0);
  FCaption = new QLabel(this);
  FBar = new QProgressBar(this);
  FBar->setMaximumWidth(200);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setToolTip(QStringLiteral("Stops the work and leaves the chart as it was"));
  connect(FCancel, &QPushButton::clicked, this, [this] { FCancelled = true; });
  Row->addWidget(FCaption);
  Row->addWidget(FBar);
  Row->addWidget(FCancel);
  hide();
}

bool TProgressPanel::Run(const QString& Caption, const std::function<void()>& Work) {
  FCaption->setText(Caption);
  FBar->setRange(0, 0);
  FRunning = true;
  FCancelled = false;
  FClock.start();
  FSinceEvents.start();
  struct TFinish {
    TProgressPanel& Panel;
    ~TFinish() { Panel.Finish(); }
  } Finishing{*this};
  const TProgressScope Scope(this);
  try {
    Work();
  } catch (const EProgressCancelled&) {
    return false;
  }
  return true;
}

void TProgressPanel::Finish() {
  FRunning = false;
  Conceal();
}

void TProgressPanel::Conceal() {
  qApp->removeEventFilter(this);
  hide();
}

bool TProgressPanel::Progress(std::int64_t Done, std::int64_t Total) {
  if (!FRunning) return true;
  // Finished work (a dialog's export, which goes on afterwards) gives the window
  // back; work that starts from nothing again starts the clock again.
  if (Total > 0 && Done >= Total) {
    Conceal();
    return true;
  }
  if (Done == 0 && isHidden()) FClock.restart();
  if (FClock.elapsed() < ShowAfterMilliseconds) return true;
  if (isHidden()) {
    qApp->installEventFilter(this);
    show();
  }
  // The bar counts in thousandths, so that byte counts beyond int fit.
  if (Total > 0) {
    FBar->setRange(0, 1000);
    FBar->setValue(int(std::clamp<std::int64_t>(Done * 1000 / Total, 0, 1000)));
  } else {
    FBar->setRange(0, 0);
  }
  if (FSinceEvents.elapsed() >= EventsEveryMilliseconds) {
    FSinceEvents.restart();
    QApplication::processEvents();
  }
  if (!FCancelled) return true;
  // The work stops now; whatever comes next starts afresh.
  FCancelled = false;
  Conceal();
  return false;
}

// While the work runs, input reaches only the Cancel button; Escape cancels too.
bool TProgressPanel::eventFilter(QObject* Watched, QEvent* Event) {
  // Windows pass events on to their widgets, where they are sorted out.
  if (!FRunning || !IsUserInput(Event->type()) || !Watched->isWidgetType()) return false;
  if (Watched == FCancel) return false;
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
    FCancelled = true;
  return true;
}

} // namespace plotiva
