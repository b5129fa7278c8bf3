// Undo and redo in the window: the Edit menu's commands named after the step they
// undo, the lists and bars brought up to date afterwards, and mouse drags on the
// chart as steps.
#include "app/MainForm.h"

#include "app/UndoRecorder.h"
#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace plotiva {

namespace {

// Brackets every press and release on the chart view as a drag step.
class TDragFilter : public QObject {
public:
  TDragFilter(TDocumentUndo& Undo, QObject* Parent) : QObject(Parent), FUndo(&Undo) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (FUndo && Event->type() == QEvent::MouseButtonPress)
      FUndo->BeginDrag();
    else if (Event->type() == QEvent::MouseButtonRelease)
      // After the view has passed the release on to the tools.
      QTimer::singleShot(0, this, [this] {
        if (FUndo) FUndo->EndDrag();
      });
    return QObject::eventFilter(Watched, Event);
  }

private:
  QPointer<TDocumentUndo> FUndo; // the window lets it go first
};

} // namespace

void TMainForm::CreateUndo() {
  FUndo = std::make_unique<TDocumentUndo>(*FDocument);
  FChartView->installEventFilter(new TDragFilter(*FUndo, this));
}

void TMainForm::ReleaseUndo() {
  FUndo.reset();
}

QUndoStack* TMainForm::UndoStack() const {
  return &FUndo->Stack();
}

void TMainForm::AddUndoCommands(QMenu* Menu) {
  QAction* Undo = AddCommand(
      Menu, QStringLiteral("&Undo"), [this] { StepBack(true); }, QKeySequence::Undo);
  QAction* Redo = AddCommand(
      Menu, QStringLiteral("&Redo"), [this] { StepBack(false); }, QKeySequence::Redo);
  const auto Name = [](QAction* A, const QString& Verb, const QString& Step) {
    A->setText(Step.isEmpty() ? Verb : Verb + u' ' + Step);
  };
  QUndoStack& Stack = FUndo->Stack();
  Undo->setEnabled(false);
  Redo->setEnabled(false);
  connect(&Stack, &QUndoStack::canUndoChanged, Undo, &QAction::setEnabled);
  connect(&Stack, &QUndoStack::canRedoChanged, Redo, &QAction::setEnabled);
  connect(&Stack, &QUndoStack::undoTextChanged, Undo,
          [Undo, Name](const QString& Step) { Name(Undo, QStringLiteral("&Undo"), Step); });
  connect(&Stack, &QUndoStack::redoTextChanged, Redo,
          [Redo, Name](const QString& Step) { Name(Redo, QStringLiteral("&Redo"), Step); });
  Menu->addSeparator();
}

void TMainForm::StepBack(bool Undo) {
  if (Undo)
    FUndo->Undo();
  else
    FUndo->Redo();
  // Elements may have come or gone: the lists, the grid and the bars follow.
  RefreshSeriesList();
  FGrid->Grid().RecalcDimensions();
  SelectorChanged();
  FChartView->update();
}

} // namespace plotiva
