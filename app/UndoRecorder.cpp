/*
 * Turns the chart's recorded changes into undo steps and pushes each closed step onto the stack;
 * the document's undo links that recorder to the window, the mouse drags and the modified flag.
 * Every change goes through Step, which opens a step on first use and, outside any group, asks the
 * window to close it on its next turn. State, untabled and data changes are noted once per object
 * and step through FNoted keys, while a property set merges only with an immediately preceding set
 * of the same target. CloseStep locates the property changes, drops those inside elements that
 * joined within the step, closes every change and pushes the step only when something changed.
 * BeginGroup and EndGroup nest, and only the outermost EndGroup closes the step.
 */
#include "app/UndoRecorder.h"

#include "app/DocumentController.h"
#include "engine/Chart.h"
#include "engine/Legend.h"
#include "engine/Titles.h"
#include "tools/DragPointTool.h"
#include "tools/FullScreenTool.h"
#include "tools/SelectorTool.h"

#include <QTimer>

namespace plotiva {

TChartUndoRecorder::TChartUndoRecorder(TCustomChart& Chart, QUndoStack& Stack)
    : FPaths(Chart), FStack(Stack) {}

TChartUndoRecorder::~TChartUndoRecorder() = default;

TChartStepCommand& TChartUndoRecorder::Step() {
  if (!FStep) {
    // Elements may have come or gone since the last step, so the index is rebuilt on its next
    // look-up.
    FPaths.Invalidate();
    FStep = std::make_unique<TChartStepCommand>(FPaths, FGroupName);
    // Inside a group the step is closed by the outermost EndGroup, not by the window.
    if (FDepth == 0 && OnStepOpened) OnStepOpened();
  }
  return *FStep;
}

const QStringList* TChartUndoRecorder::Recordable(const TPersistent& Object) {
  const QStringList* Path = FPaths.PathOf(Object);
  // With no elements change in the step no element joined, so the path stands as found.
  if (!Path || !FElements) return Path;
  const TComponent* Element = FPaths.ElementAt(Path->front());
  return Element && Element != &FPaths.Chart() && FElements->Joined(*Element) ? nullptr : Path;
}

// Where the object lies is found when the step closes: sets on objects outside the
// chart (copies, previews, galleries) cost no look-up each.
void TChartUndoRecorder::PropertyChanged(TPersistent& Object, const TPropInfo& Property,
                                         const TPropValue& Old, const TPropValue& New) {
  auto Change =
      std::make_unique<TPropertyChange>(Object, Property, TKeptValue::Keep(FPaths, Property, Old),
                                        TKeptValue::Keep(FPaths, Property, New));
  auto& Changes = Step().Changes();
  // A property set again within the step (a spin box counting up) stays one change.
  if (auto* Last = Changes.empty() ? nullptr : dynamic_cast<TPropertyChange*>(Changes.back().get());
      Last && Last->SameTarget(*Change)) {
    Last->Absorb(*Change);
    return;
  }
  Changes.push_back(std::move(Change));
}

void TChartUndoRecorder::ObjectChanging(TPersistent& Object) {
  Watch(Object, true);
}

void TChartUndoRecorder::Watch(TPersistent& Object, bool Nested) {
  const QStringList* Path = Recordable(Object);
  if (!Path || FNoted.contains(u'o' + Path->join(u'.'))) return;
  // The step keeps its own copy rather than a pointer into the index, which Step has just
  // invalidated.
  const QStringList Kept = *Path;
  FNoted.insert(u'o' + Kept.join(u'.'));
  Step().Changes().push_back(std::make_unique<TStateChange>(FPaths, Kept, Object, Nested));
}

void TChartUndoRecorder::UntabledChanging(TPersistent& Object, const TUntabledState& State) {
  const QStringList* Path = Recordable(Object);
  // The state's name is part of the key, so each untabled state of one object gets its own change.
  const QString Key = u'u' + (Path ? Path->join(u'.') : QString()) + u':' + State.Name;
  if (!Path || FNoted.contains(Key)) return;
  FNoted.insert(Key);
  Step().Changes().push_back(std::make_unique<TUntabledChange>(*Path, Object, State));
}

void TChartUndoRecorder::DataChanging(TPersistent& Series) {
  const QStringList* Path = Recordable(Series);
  // Only a top-level element has a one-name path, so a series' function ("Series1", "@Function")
  // records no data.
  if (!Path || Path->size() != 1 || FNoted.contains(u'd' + Path->front())) return;
  const QString Name = Path->front();
  FNoted.insert(u'd' + Name);
  Step().Changes().push_back(std::make_unique<TDataChange>(Name, TDataChange::SeriesBytes(Series)));
}

void TChartUndoRecorder::ElementsChanging(TPersistent& Chart, TPersistent* Joining,
                                          TPersistent* Leaving) {
  // Changes of any other chart (copies, previews) and of the window's own tools are not part of
  // the document.
  if (&Chart != &FPaths.Chart()) return;
  if ((Joining && FPaths.IsWindowPart(*Joining)) || (Leaving && FPaths.IsWindowPart(*Leaving)))
    return;
  TChartStepCommand& S = Step();
  // A step holds at most one elements change; FElements is cleared when the step closes.
  if (!FElements) {
    auto Change = std::make_unique<TElementsChange>(FPaths);
    FElements = Change.get();
    S.Changes().push_back(std::move(Change));
  }
  if (auto* C = dynamic_cast<TComponent*>(Joining)) FElements->Joining(*C);
  if (auto* C = dynamic_cast<TComponent*>(Leaving)) FElements->Leaving(FPaths, *C);
  // Unnamed elements go by their place ("#3"), so paths may shift once an element joins or leaves.
  FPaths.Invalidate();
}

void TChartUndoRecorder::BeginGroup(const QString& Name) {
  if (FDepth == 0) {
    // BeginGroup runs before the action's first change, so changes made earlier close as a step of
    // their own.
    CloseStep(); // what came before the action is a step of its own
    FGroupName = Name;
  } else if (FGroupName.isEmpty()) {
    // An unnamed bracket (a mouse drag) takes the name of the action inside it.
    FGroupName = Name;
  }
  ++FDepth;
}

void TChartUndoRecorder::EndGroup() {
  // An EndGroup without a matching BeginGroup is ignored.
  if (FDepth == 0) return;
  if (--FDepth == 0) {
    CloseStep();
    FGroupName.clear();
  }
}

QString TChartUndoRecorder::StepText(TChartStepCommand& Command) const {
  // Untabled and data changes give no name, so a step made of only those is called "Edit Data".
  if (!FGroupName.isEmpty()) return FGroupName;
  for (const auto& C : Command.Changes()) {
    if (const auto* P = dynamic_cast<const TPropertyChange*>(C.get())) return P->Text();
    if (const auto* E = dynamic_cast<const TElementsChange*>(C.get())) return E->Text();
    if (const auto* S = dynamic_cast<const TStateChange*>(C.get())) return S->Text(FPaths);
  }
  return QStringLiteral("Edit Data");
}

void TChartUndoRecorder::CloseStep() {
  // Inside a group this does nothing, so the window's queued call during a drag leaves the step
  // open.
  if (!FStep || FDepth > 0) return;
  // FStep is emptied first, so any later change opens a fresh step.
  std::unique_ptr<TChartStepCommand> Closing = std::move(FStep);
  // Sets on objects outside the chart, or inside elements that joined within the
  // step (whose whole record the step keeps), are left out.
  FPaths.Invalidate();
  for (auto& C : Closing->Changes())
    if (auto* P = dynamic_cast<TPropertyChange*>(C.get()); P && P->Locate(FPaths)) {
      const TComponent* Element = FPaths.ElementAt(P->Path().front());
      if (FElements && Element != &FPaths.Chart() && Element && FElements->Joined(*Element))
        C.reset();
    }
  std::erase_if(Closing->Changes(), [](const auto& C) { return !C; });
  FElements = nullptr;
  FNoted.clear();
  // A step that changed nothing is freed here instead of being pushed.
  if (!Closing->Close()) return;
  Closing->setText(StepText(*Closing));
  // The stack takes ownership; per the command's FDone flag, the redo that push makes does
  // nothing.
  FStack.push(Closing.release());
}

void TChartUndoRecorder::Clear() {
  FStep.reset();
  FElements = nullptr;
  FNoted.clear();
  FStack.clear();
  FPaths.Invalidate();
}

// ---- the document's undo ----------------------------------------------------------------

TDocumentUndo::TDocumentUndo(TDocumentController& Document, QObject* Parent)
    : QObject(Parent), FDocument(Document), FRecorder(Document.Chart(), FStack) {
  FRecorder.Paths().WindowPart = [this](const TPersistent& Object) {
    return &Object == FDocument.Selector() || &Object == FDocument.FullScreen();
  };
  // An action that did not group its changes ends when control returns to the loop.
  FRecorder.OnStepOpened = [this] {
    // A zero-delay timer fires once the current event handler has returned to the loop.
    QTimer::singleShot(0, this, [this] { FRecorder.CloseStep(); });
  };
  AttachChangeRecorder(&FRecorder);
  connect(&FStack, &QUndoStack::cleanChanged, this,
          [this](bool Clean) { FDocument.SetModified(!Clean); });
}

TDocumentUndo::~TDocumentUndo() {
  DetachChangeRecorder(&FRecorder);
  disconnect(&FStack, nullptr, this, nullptr);
}

void TDocumentUndo::Undo() {
  // The drag group is closed and the pending step pushed first, so undo takes back the latest
  // action.
  EndDrag();
  FRecorder.CloseStep();
  FStack.undo();
}

void TDocumentUndo::Redo() {
  EndDrag();
  FRecorder.CloseStep();
  FStack.redo();
}

void TDocumentUndo::DocumentReplaced() {
  // Clearing the stack may change its clean state and so the flag, which is then put back.
  const bool Modified = FDocument.Modified();
  FRecorder.Clear();
  FDocument.SetModified(Modified);
}

void TDocumentUndo::DocumentSaved() {
  FRecorder.CloseStep();
  FStack.setClean();
}

void TDocumentUndo::BeginDrag() {
  // A press arriving while a drag is already open does nothing.
  if (std::exchange(FDragging, true)) return;
  FRecorder.BeginGroup(QString());
  TCustomChart& C = FDocument.Chart();
  // Only the chart's own values are watched, leaving its axes to the undo-zoom.
  FRecorder.WatchTopLevel(C);
  FRecorder.ObjectChanging(C.Legend());
  for (TChartTitle* T : {&C.Title(), &C.SubTitle(), static_cast<TChartTitle*>(&C.Foot()),
                         static_cast<TChartTitle*>(&C.SubFoot())})
    FRecorder.ObjectChanging(*T);
  for (TKelCustomTool* T : C.Tools()) {
    FRecorder.ObjectChanging(*T);
    // Points dragged with the mouse.
    if (auto* Points = dynamic_cast<TDragPointTool*>(T))
      for (TChartSeries* S : C.SeriesList())
        if (!Points->Series() || Points->Series() == S) FRecorder.DataChanging(*S);
  }
}

void TDocumentUndo::EndDrag() {
  if (std::exchange(FDragging, false)) FRecorder.EndGroup();
}

} // namespace plotiva
