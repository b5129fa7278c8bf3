// Change recording for undo: every property set through the property tables, and
// every change of a chart's element lists, reports to the recorder attached to
// the current thread. Nothing is captured while no recorder is attached, so the
// engine pays one pointer test per table set.
//
// A component whose change does not go through a table setter tells the recorder
// before it changes (NoteObjectChanging for table state changed by direct setters,
// NoteDataChanging for a series' points); one user action that makes many changes
// wraps them in a TChangeGroup, which makes them one step.
#pragma once

#include "core/Properties.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace plotiva {

class TPersistent;

// State of an object that its tables do not hold (a pie's exploded slices): Read
// takes it, Write puts it back. Both get the object found again by its place in
// the chart, so they keep no address of their own. Name tells two such states of
// one object apart.
struct TUntabledState {
  QString Name;
  std::function<QVariant(TPersistent& Object)> Read;
  std::function<void(TPersistent& Object, const QVariant& Value)> Write;
};

class IChangeRecorder {
public:
  virtual ~IChangeRecorder() = default;
  // A table set changed Object's Property from Old to New (only real changes).
  virtual void PropertyChanged(TPersistent& Object, const TPropInfo& Property,
                               const TPropValue& Old, const TPropValue& New) = 0;
  // Object's published state is about to change through setters outside the tables.
  virtual void ObjectChanging(TPersistent& Object) = 0;
  // The points of a series are about to change.
  virtual void DataChanging(TPersistent& Series) = 0;
  // An element is about to join (Joining) or leave (Leaving) the lists of Chart, or
  // the order of its lists is about to change (neither). The leaving element is
  // still whole.
  virtual void ElementsChanging(TPersistent& Chart, TPersistent* Joining, TPersistent* Leaving) = 0;
  // State of Object outside its tables is about to change.
  virtual void UntabledChanging(TPersistent& Object, const TUntabledState& State) {}
  // Groups nest; the outermost named one names the step.
  virtual void BeginGroup(const QString& Name) = 0;
  virtual void EndGroup() = 0;
};

// The recorder of this thread, or null.
IChangeRecorder* ChangeRecorder();

// Attaches Recorder to this thread until it is detached; detaching a recorder that
// is not the attached one does nothing.
void AttachChangeRecorder(IChangeRecorder* Recorder);
void DetachChangeRecorder(IChangeRecorder* Recorder);

// Attaches Recorder to this thread for the scope's life (the previous one comes
// back afterwards).
class TChangeRecorderScope {
public:
  explicit TChangeRecorderScope(IChangeRecorder* Recorder);
  ~TChangeRecorderScope();
  TChangeRecorderScope(const TChangeRecorderScope&) = delete;
  TChangeRecorderScope& operator=(const TChangeRecorderScope&) = delete;

private:
  IChangeRecorder* FSaved;
};

// Nothing is recorded in its scope: loading, undoing itself, work on copies.
class TRecordingPause : public TChangeRecorderScope {
public:
  TRecordingPause() : TChangeRecorderScope(nullptr) {}
};

// The changes made in its scope are one step named Name ("Apply Theme").
class TChangeGroup {
public:
  explicit TChangeGroup(const QString& Name);
  ~TChangeGroup();
  TChangeGroup(const TChangeGroup&) = delete;
  TChangeGroup& operator=(const TChangeGroup&) = delete;

private:
  IChangeRecorder* FRecorder;
};

// Helpers for the hooks: each does nothing without a recorder.
void NoteObjectChanging(TPersistent& Object);
void NoteDataChanging(TPersistent& Series);
void NoteElementsChanging(TPersistent& Chart, TPersistent* Joining, TPersistent* Leaving);
void NoteUntabledChanging(TPersistent& Object, const TUntabledState& State);

// Sets Property of Object through its table setter and reports a real change to
// the recorder: every table set of the engine goes through here.
void SetRecorded(const TPropInfo& Property, TPersistent& Object, const TPropValue& Value);

} // namespace plotiva
