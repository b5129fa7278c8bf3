// The data-set layer database charts read from: a data set is a cursor over
// records with named fields, and data links hear when it opens, closes, moves and
// changes.
//
// - State change: Open() tells every link after the state became dsBrowse,
//   Close() after it became dsInactive.
// - Data change: Refresh() (the records were read again) and every move of the
//   current record (First, Next, GotoBookmark) tell the links, unless controls
//   are disabled. DisableControls() counts up, EnableControls() down; reaching 0
//   after a move sends one data change. A walk over all records between the two
//   therefore reaches the links as at most one notice.
// - Update data: UpdateRecord() asks the links to hand back what they edit
//   before the record is used elsewhere.
// - Bookmarks: the position of a record from the first (0). GotoBookmark moves
//   there; cursors that only move forward start again from the first record to
//   reach a record behind the current one.
// Only the current record is held: walking a table of millions of rows keeps one
// row in memory.
#pragma once

#include "core/Component.h"
#include "core/Exceptions.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace plotiva {

class TKelDataSet;

// Raised by a record handler to end a walk over the records quietly.
class EAbort : public EKelError {
public:
  EAbort() : EKelError(QStringLiteral("Operation aborted")) {}
};

// Errors of the data-set layer: missing fields, connections, queries.
class EDatabaseError : public EKelError {
public:
  using EKelError::EKelError;
};

enum class TDataSetState { dsInactive, dsBrowse };

// One column of the current record.
class TKelField {
public:
  TKelField(TKelDataSet& DataSet, int Index, QString Name)
      : FDataSet(DataSet), FIndex(Index), FFieldName(std::move(Name)) {}

  const QString& FieldName() const { return FFieldName; }
  int Index() const { return FIndex; }
  // The value as the data set read it (a null QVariant for SQL NULL).
  const QVariant& Value() const;
  bool IsNull() const;
  // Numbers as they are; texts read as numbers with "." (0 when they are none);
  // dates as date-time values; null as 0.
  double AsFloat() const;
  // AsFloat rounded half to even.
  int AsInteger() const;
  // Days since 1899-12-30 with the time as fraction: dates, ISO texts
  // ("2024-08-15", "2024-08-15 10:30:00", "2024-08-15T10:30"), numbers as they
  // are; 0 for null and texts that are no date.
  double AsDateTime() const;
  // Text as it is, numbers in the general form, dates as the short date (and
  // time when there is one); empty for null.
  QString DisplayText() const;

private:
  TKelDataSet& FDataSet;
  int FIndex;
  QString FFieldName;
};

// Listens to one data set; see the notices above.
class TKelDataLink {
public:
  TKelDataLink() = default;
  TKelDataLink(const TKelDataLink&) = delete;
  TKelDataLink& operator=(const TKelDataLink&) = delete;
  virtual ~TKelDataLink();

  TKelDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TKelDataSet* Value);
  bool Active() const;

protected:
  friend class TKelDataSet;
  virtual void StateChanged(TDataSetState State) {}
  virtual void DataChanged() {}
  virtual void UpdateData() {}

private:
  TKelDataSet* FDataSet = nullptr;
};

using TBookmark = qint64;

class TKelDataSet : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TKelDataSet(TComponent* AOwner = nullptr);
  ~TKelDataSet() override;

  bool Active() const { return FState != TDataSetState::dsInactive; }
  // Opening reads the field names and goes to the first record; errors raise
  // EDatabaseError with the database's message and leave the data set closed.
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  void First();
  void Next();
  bool Eof() const { return FEof; }
  // The current record's position from the first (0).
  qint64 RecNo() const { return FRecNo; }
  // Reads the records again and goes back to the record it was on (the last one
  // when there are fewer now).
  void Refresh();
  void UpdateRecord();

  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  TBookmark GetBookmark() const { return FRecNo; }
  void GotoBookmark(TBookmark Bookmark);
  void FreeBookmark(TBookmark&) {}

  // Letter case does not count in field names.
  TKelField* FindField(const QString& Name) const;
  // FindField or EDatabaseError "Field '%s' not found".
  TKelField& FieldByName(const QString& Name) const;
  const std::vector<std::unique_ptr<TKelField>>& Fields() const { return FFields; }
  QStringList FieldNames() const;
  const QVariant& FieldValue(int Index) const { return FRecord[std::size_t(Index)]; }
  // Records fetched from the source since the data set was opened (a read-out
  // for tests and benchmarks of what a walk costs).
  qint64 FetchedRecords() const { return FFetched; }

protected:
  void Loaded() override;
  // Prepares the records and returns the field names.
  virtual QStringList InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Reads the first (or the next) record into Record; false past the last.
  virtual bool InternalFirst(std::vector<QVariant>& Record) = 0;
  virtual bool InternalNext(std::vector<QVariant>& Record) = 0;
  // The cursor rests on its record (opened, read again, or a walk with controls
  // disabled ended): a source that locks its data while a statement runs may let
  // go; the current record stays in the data set.
  virtual void InternalRest() {}
  // Closes and opens again when open (a property the records depend on changed).
  void Reopen();
  // Whether everything opening needs is set; a document's open data set waits
  // for the references resolved after loading.
  virtual bool CanOpen() const { return true; }
  // Opens when a document asked for it and the last reference arrived.
  void OpenWhenReady();

private:
  void SetState(TDataSetState Value);
  void Moved();
  template <class F> void ForEachLink(F&& Call);

  friend class TKelDataLink;
  std::vector<TKelDataLink*> FLinks;
  std::vector<std::unique_ptr<TKelField>> FFields;
  std::vector<QVariant> FRecord;
  TDataSetState FState = TDataSetState::dsInactive;
  bool FEof = true;
  bool FMovedWhileDisabled = false;
  bool FOpenAfterLoad = false;
  int FDisableCount = 0;
  qint64 FRecNo = 0;
  qint64 FFetched = 0;
};

// A link component between series and a data set: a series bound to it reads the
// current record of DataSet.
class TKelDataSource : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TKelDataSource(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TKelDataSet* DataSet() const { return FDataSet.Get(); }
  void SetDataSet(TKelDataSet* Value) { FDataSet = Value; }

private:
  TComponentRef<TKelDataSet> FDataSet;
};

// The data set a series' source names: the source itself, the data set of a link,
// or null.
TKelDataSet* DataSetOfSource(TComponent* Source);

// Records held in memory, for tests and small fixed tables.
class TKelMemoryDataSet : public TKelDataSet {
  KEL_CLASS_INFO()
public:
  using TKelDataSet::TKelDataSet;
  void SetFieldNames(const QStringList& Names) { FNames = Names; }
  void AppendRecord(std::vector<QVariant> Record);
  void ClearRecords() { FRows.clear(); }

protected:
  QStringList InternalOpen() override { return FNames; }
  void InternalClose() override {}
  bool InternalFirst(std::vector<QVariant>& Record) override;
  bool InternalNext(std::vector<QVariant>& Record) override;

private:
  bool Read(std::vector<QVariant>& Record);
  QStringList FNames;
  std::vector<std::vector<QVariant>> FRows;
  std::size_t FNext = 0;
};

} // namespace plotiva
