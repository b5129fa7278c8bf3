/*
 * Keeps one recorder pointer per thread and sends every change hook to it; each Note function and
 * SetRecorded tests that pointer, and with none attached they do nothing or set without recording.
 * A scope saves the pointer when it starts and restores it when it ends, so scopes must end in
 * reverse order. A group keeps the recorder it started with and ends on that one, even if the
 * thread's pointer changes inside the group.
 */
#include "core/ChangeRecorder.h"

namespace plotiva {

namespace {
// Per thread: copies made on worker threads (autosave) never record.
thread_local IChangeRecorder* CurrentRecorder = nullptr;
} // namespace

IChangeRecorder* ChangeRecorder() {
  return CurrentRecorder;
}

void AttachChangeRecorder(IChangeRecorder* Recorder) {
  CurrentRecorder = Recorder;
}

void DetachChangeRecorder(IChangeRecorder* Recorder) {
  if (CurrentRecorder == Recorder) CurrentRecorder = nullptr;
}

TChangeRecorderScope::TChangeRecorderScope(IChangeRecorder* Recorder) : FSaved(CurrentRecorder) {
  CurrentRecorder = Recorder;
}

TChangeRecorderScope::~TChangeRecorderScope() {
  CurrentRecorder = FSaved;
}

TChangeGroup::TChangeGroup(const QString& Name) : FRecorder(CurrentRecorder) {
  if (FRecorder) FRecorder->BeginGroup(Name);
}

TChangeGroup::~TChangeGroup() {
  if (FRecorder) FRecorder->EndGroup();
}

void NoteObjectChanging(TPersistent& Object) {
  if (CurrentRecorder) CurrentRecorder->ObjectChanging(Object);
}

void NoteDataChanging(TPersistent& Series) {
  if (CurrentRecorder) CurrentRecorder->DataChanging(Series);
}

void NoteElementsChanging(TPersistent& Chart, TPersistent* Joining, TPersistent* Leaving) {
  if (CurrentRecorder) CurrentRecorder->ElementsChanging(Chart, Joining, Leaving);
}

void NoteUntabledChanging(TPersistent& Object, const TUntabledState& State) {
  if (CurrentRecorder) CurrentRecorder->UntabledChanging(Object, State);
}

void SetRecorded(const TPropInfo& Property, TPersistent& Object, const TPropValue& Value) {
  IChangeRecorder* Recorder = CurrentRecorder;
  // Nested objects report their own properties as their Assign sets them.
  if (!Recorder || Property.Kind == TPropKind::Object || Property.Kind == TPropKind::Collection) {
    Property.Set(Object, Value);
    return;
  }
  // The value is read back after the set because the setter may store something other than Value,
  // so only what actually changed is reported, and a set that leaves the stored value as it was
  // reports nothing.
  const TPropValue Old = Property.Get(Object);
  Property.Set(Object, Value);
  TPropValue New = Property.Get(Object);
  if (New != Old) Recorder->PropertyChanged(Object, Property, Old, New);
}

} // namespace plotiva
