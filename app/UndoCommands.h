// Undo steps of the chart: what one user action changed, kept by names from the
// chart (element name, then property names and collection item numbers), never by
// pointer, so that a step outlives the objects it touched and finds their
// successors (an element deleted and brought back by undo has the same name).
#pragma once

#include "core/ChangeRecorder.h"
#include "core/Component.h"
#include "core/Properties.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

class TCustomChart;

// Where objects lie in one chart: the chart itself is "", an element (series,
// tool, animation) its name ("#3" for an unnamed tool: its place), a series'
// function "Series1" followed by "@Function", then property names and "[i]" for
// collection items.
class TChartPaths {
public:
  explicit TChartPaths(TCustomChart& Chart) : FChart(Chart) {}
  TCustomChart& Chart() const { return FChart; }
  // Tools of the window (selector, full-screen tool): not part of the document.
  std::function<bool(const TPersistent&)> WindowPart;
  bool IsWindowPart(const TPersistent& Object) const;

  // The path of Object, looked up in an index of the chart that is rebuilt when
  // it misses (objects made on first use, elements that came or went); null when
  // Object is not part of the chart.
  const QStringList* PathOf(const TPersistent& Object, bool RebuildOnMiss = true);
  // The element (or the chart) Path starts at.
  TComponent* ElementAt(const QString& First) const;
  TPersistent* Resolve(const QStringList& Path) const;
  // The name an element goes by in paths.
  QString ElementName(const TComponent& Element) const;
  // Forgets the index (elements changed).
  void Invalidate() { FIndexed = false; }

private:
  void Rebuild();
  void IndexObject(TPersistent& Object, const QStringList& Path);

  TCustomChart& FChart;
  QHash<const TPersistent*, QStringList> FIndex;
  bool FIndexed = false;
};

// A property value as a step keeps it: references as paths into the chart, or as
// a guarded reference to a component elsewhere.
struct TKeptValue {
  TPropValue Plain;
  std::optional<QStringList> Path;
  std::shared_ptr<TComponentRef<TComponent>> Outside;

  static TKeptValue Keep(TChartPaths& Paths, const TPropInfo& Property, const TPropValue& Value);
  TPropValue Value(const TChartPaths& Paths) const;
  bool operator==(const TKeptValue& Other) const;
};

// One change inside a step.
class TChartChange {
public:
  virtual ~TChartChange() = default;
  virtual void Undo(TChartPaths& Paths) = 0;
  virtual void Redo(TChartPaths& Paths) = 0;
  // Called when the step closes, with the chart as the action left it.
  virtual void Close(TChartPaths& Paths) {}
  // False for a change that came to nothing (a state that ended as it began).
  virtual bool Changes() const { return true; }
};

// A table set: the generic change of every published property. It is recorded
// with the object's address alone, which Locate turns into the object's path when
// the step closes (one look-up of the chart for the whole step, however many sets
// it made); the address is never followed.
class TPropertyChange : public TChartChange {
public:
  TPropertyChange(const TPersistent& Object, const TPropInfo& Property, TKeptValue Old,
                  TKeptValue New);
  // False when the object is not part of the chart (a copy, a preview).
  bool Locate(TChartPaths& Paths);
  const QStringList& Path() const { return FPath; }
  void Undo(TChartPaths& Paths) override { Apply(Paths, FOld); }
  void Redo(TChartPaths& Paths) override { Apply(Paths, FNew); }
  bool Changes() const override { return FLocated && !(FOld == FNew); }
  bool SameTarget(const TPropertyChange& Other) const {
    return FObject == Other.FObject && FProperty == Other.FProperty;
  }
  // Other came later: this one now ends where Other ends.
  void Absorb(const TPropertyChange& Other) { FNew = Other.FNew; }
  // "Change Bar Width Percent", "Change Pen Color".
  QString Text() const;

private:
  void Apply(TChartPaths& Paths, const TKeptValue& Value);
  const TPersistent* FObject;
  QStringList FPath;
  QString FProperty;
  bool FLocated = false;
  TKeptValue FOld, FNew;
};

// Every published leaf value of an object and its nested objects and collections,
// in table order, collection sizes before their items.
struct TObjectState {
  struct TEntry {
    QStringList Path;   // relative to the object
    bool Count = false; // the size of the collection at Path
    TKeptValue Value;
  };
  std::vector<TEntry> Entries;

  // Nested: the values of nested objects and collections too.
  static TObjectState Take(TChartPaths& Paths, TPersistent& Object, bool Nested = true);
  void Apply(const TChartPaths& Paths, TPersistent& Object) const;

private:
  // True when some value had to be set.
  bool ApplyOnce(const TChartPaths& Paths, TPersistent& Object) const;
};

// Table state changed by setters outside the tables (drags, sub-styles).
class TStateChange : public TChartChange {
public:
  TStateChange(TChartPaths& Paths, QStringList Path, TPersistent& Object, bool Nested = true);
  void Undo(TChartPaths& Paths) override { Apply(Paths, FBefore); }
  void Redo(TChartPaths& Paths) override { Apply(Paths, FAfter); }
  void Close(TChartPaths& Paths) override;
  bool Changes() const override { return !FBefore.Entries.empty() || !FAfter.Entries.empty(); }
  const QStringList& Path() const { return FPath; }
  // "Move Legend", "Resize Chart", "Change Annotation".
  QString Text(const TChartPaths& Paths) const;

private:
  void Apply(TChartPaths& Paths, const TObjectState& State);
  QStringList FPath;
  bool FNested;
  TObjectState FBefore, FAfter;
};

// State outside the tables (a pie's exploded slices), read before and after.
class TUntabledChange : public TChartChange {
public:
  TUntabledChange(QStringList Path, TPersistent& Object, TUntabledState State);
  void Undo(TChartPaths& Paths) override { Apply(Paths, FBefore); }
  void Redo(TChartPaths& Paths) override { Apply(Paths, FAfter); }
  void Close(TChartPaths& Paths) override;
  bool Changes() const override { return FBefore != FAfter; }

private:
  void Apply(TChartPaths& Paths, const QVariant& Value);
  QStringList FPath;
  TUntabledState FState;
  QVariant FBefore, FAfter;
};

// The points of a series, kept as the bytes of its data block: only the stretch that
// differs between before and after is stored.
class TDataChange : public TChartChange {
public:
  TDataChange(QString Series, const QByteArray& Before);
  void Undo(TChartPaths& Paths) override { Apply(Paths, FBeforeMiddle, FAfterSize); }
  void Redo(TChartPaths& Paths) override { Apply(Paths, FAfterMiddle, FBeforeSize); }
  void Close(TChartPaths& Paths) override;
  bool Changes() const override {
    return FBeforeMiddle != FAfterMiddle || FBeforeSize != FAfterSize;
  }
  const QString& Series() const { return FSeries; }

  static QByteArray SeriesBytes(TPersistent& Series);

private:
  void Apply(TChartPaths& Paths, const QByteArray& Middle, qsizetype CurrentSize);
  QString FSeries;
  QByteArray FBeforeMiddle, FAfterMiddle;
  qsizetype FPrefix = 0, FSuffix = 0, FBeforeSize = 0, FAfterSize = 0;
};

// Elements (series, tools) that joined or left the chart, and the order of its
// lists: elements that left are kept as their chart file record, elements that
// joined are recorded as they are when the step is undone. References between
// elements (a tool's series, a function's sources) are put back by name.
class TElementsChange : public TChartChange {
public:
  TElementsChange(TChartPaths& Paths);
  void Joining(TComponent& Element);
  void Leaving(TChartPaths& Paths, TComponent& Element);
  void Undo(TChartPaths& Paths) override;
  void Redo(TChartPaths& Paths) override;
  void Close(TChartPaths& Paths) override;
  bool Changes() const override;
  bool Joined(const TComponent& Element) const;
  // "Add Series", "Delete Series", "Move Series", "Change Series".
  QString Text() const;

  struct TKept {
    QString Name;
    QByteArray Record;
    TComponentRef<TComponent> Owner;
  };
  struct TLink {
    QStringList Path;
    QString Property;
    QString Target; // element name, "" for none
  };
  struct TLayout {
    QStringList Series, Tools;
    std::vector<TLink> Links;
    // Each series' sources, by name.
    std::vector<std::pair<QString, QStringList>> Sources;
  };

private:
  static TLayout TakeLayout(TChartPaths& Paths);
  static void ApplyLayout(TChartPaths& Paths, const TLayout& Layout);
  static void Rebuild(TChartPaths& Paths, std::vector<TKept>& Remove,
                      const std::vector<TKept>& Add);
  TLayout FBefore, FAfter;
  std::vector<TComponentRef<TComponent>> FJoining;
  std::vector<TKept> FJoined, FLeft;
  bool FSeries = false; // the change is about series (else tools)
};

// One user action: its changes, undone in reverse order with recording paused.
class TChartStepCommand : public QUndoCommand {
public:
  TChartStepCommand(TChartPaths& Paths, const QString& Text);
  void undo() override;
  void redo() override;

  std::vector<std::unique_ptr<TChartChange>>& Changes() { return FChanges; }
  // Closes every change; false when the step changed nothing.
  bool Close();

private:
  TChartPaths& FPaths;
  std::vector<std::unique_ptr<TChartChange>> FChanges;
  bool FDone = true; // pushed after the action ran: the first redo does nothing
};

} // namespace plotiva
