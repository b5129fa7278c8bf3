// The document's undo stack: a recorder attached to the user-interface thread
// turns every recorded change of the chart into steps on a QUndoStack.
//
// A step is one user action: the changes inside a TChangeGroup, else the changes
// made until CloseStep (the window closes an ungrouped step when control returns to
// its event loop, so one event handler makes one step). Mouse drags on the chart
// are bracketed by the window with BeginGroup and EndGroup from press to release.
#pragma once

#include "app/UndoCommands.h"
#include "core/ChangeRecorder.h"

#include <QObject>
#include <QSet>
#include <QUndoStack>
#include <functional>
#include <memory>

namespace plotiva {

class TChartUndoRecorder : public IChangeRecorder {
public:
  TChartUndoRecorder(TCustomChart& Chart, QUndoStack& Stack);
  ~TChartUndoRecorder() override;
  TChartUndoRecorder(const TChartUndoRecorder&) = delete;
  TChartUndoRecorder& operator=(const TChartUndoRecorder&) = delete;

  TChartPaths& Paths() { return FPaths; }
  QUndoStack& Stack() const { return FStack; }
  // Pushes the open step (unless a group is open); nothing when none is open.
  void CloseStep();
  // Forgets the open step and every step on the stack (a new document).
  void Clear();
  bool StepOpen() const { return FStep != nullptr; }
  // Called when an ungrouped step opens: the window closes it on its next turn.
  std::function<void()> OnStepOpened;

  // Like ObjectChanging, for Object's own values only (the chart's size, not its axes).
  void WatchTopLevel(TPersistent& Object) { Watch(Object, false); }

  // IChangeRecorder
  void PropertyChanged(TPersistent& Object, const TPropInfo& Property, const TPropValue& Old,
                       const TPropValue& New) override;
  void ObjectChanging(TPersistent& Object) override;
  void DataChanging(TPersistent& Series) override;
  void ElementsChanging(TPersistent& Chart, TPersistent* Joining, TPersistent* Leaving) override;
  void UntabledChanging(TPersistent& Object, const TUntabledState& State) override;
  void BeginGroup(const QString& Name) override;
  void EndGroup() override;

private:
  TChartStepCommand& Step();
  void Watch(TPersistent& Object, bool Nested);
  // The path of Object when it belongs to the chart and to no element that joined
  // within the open step (whose whole state the step keeps anyway).
  const QStringList* Recordable(const TPersistent& Object);
  QString StepText(TChartStepCommand& Command) const;

  TChartPaths FPaths;
  QUndoStack& FStack;
  std::unique_ptr<TChartStepCommand> FStep;
  TElementsChange* FElements = nullptr; // inside FStep
  QSet<QString> FNoted;                 // objects and series noted in FStep
  int FDepth = 0;
  QString FGroupName;
};

class TDocumentController;

// The undo of an open document: its stack, the recorder attached to this thread
// for the document's chart (the window's selector and full-screen tool left out),
// and the modified flag following the stack's clean state: a save marks the stack
// clean, and undoing back to that point clears the flag.
class TDocumentUndo : public QObject {
public:
  explicit TDocumentUndo(TDocumentController& Document, QObject* Parent = nullptr);
  ~TDocumentUndo() override;

  QUndoStack& Stack() { return FStack; }
  TChartUndoRecorder& Recorder() { return FRecorder; }
  // Each closes a pending step first.
  void Undo();
  void Redo();
  // A new document starts with nothing to undo (a chart from the web stays modified).
  void DocumentReplaced();
  void DocumentSaved();
  // A mouse drag on the chart, press to release: what the selector and the tools
  // move in between (shapes, the chart's size, drawn lines, tool positions) is one
  // step. Axes are not watched: zoom and scroll keep their own undo-zoom.
  void BeginDrag();
  void EndDrag();

private:
  TDocumentController& FDocument;
  QUndoStack FStack;
  TChartUndoRecorder FRecorder;
  bool FDragging = false;
};

} // namespace plotiva
