/*
 * Gives data sets one current-record buffer that fields read by index, and a list of links told
 * about state changes, moves, refreshes and record updates. Subclasses supply InternalOpen,
 * InternalFirst, InternalNext, InternalClose and InternalRest; the base keeps the record number,
 * the end flag and the count of fetched records. DisableControls and EnableControls defer move
 * notices into one. The memory data set serves rows from a vector through a rewindable cursor.
 */
#include "db/DataSet.h"

#include "core/Math.h"
#include "core/Messages.h"
#include "engine/Format.h"

#include <QDateTime>
#include <algorithm>

namespace plotiva {

namespace {

// The encoded date plus the encoded time of day, milliseconds included.
double DateTimeValue(const QDateTime& Value) {
  const QDate D = Value.date();
  const QTime T = Value.time();
  return KelEncodeDate(D.year(), D.month(), D.day()) +
         KelEncodeTime(T.hour(), T.minute(), T.second(), T.msec());
}

// Digits at Text[At, At + Count) as a number; -1 when any is not a digit.
int Digits(QStringView Text, qsizetype At, int Count) {
  // Running past the end counts as a failure, so callers can probe fixed positions without
  // checking the length first; Digits("12", 0, 4) gives -1.
  if (At + Count > Text.size()) return -1;
  int Value = 0;
  for (int i = 0; i < Count; ++i) {
    const char16_t C = Text[At + i].unicode();
    if (C < u'0' || C > u'9') return -1;
    // "2024" builds up as 2, 20, 202, 2024.
    Value = Value * 10 + (C - u'0');
  }
  return Value;
}

// ISO date texts as SQLite keeps them: "yyyy-mm-dd", then optionally "T" or a
// blank and "hh:nn", ":ss" and ".zzz". Read by hand: a table of millions of
// rows passes through here once per row.
std::optional<double> IsoDateTime(const QString& Source) {
  const QStringView Text = QStringView(Source).trimmed();
  const int Year = Digits(Text, 0, 4), Month = Digits(Text, 5, 2), Day = Digits(Text, 8, 2);
  // Digits succeeding at 8 proves at least ten characters, so Text[4] and Text[7] are in range.
  // isValid rejects texts such as "2023-02-30".
  if (Year < 0 || Month < 0 || Day < 0 || Text[4] != u'-' || Text[7] != u'-' ||
      !QDate::isValid(Year, Month, Day))
    return std::nullopt;
  const double Date = KelEncodeDate(Year, Month, Day);
  if (Text.size() == 10) return Date;
  // Reached only when the length is above ten, so Text[10] exists.
  if (Text[10] != u'T' && Text[10] != u' ') return std::nullopt;
  const int Hour = Digits(Text, 11, 2), Minute = Digits(Text, 14, 2);
  // Minute digits succeeding proves sixteen characters, so Text[13] is in range; seconds stay
  // optional, so "2024-03-05 14:30" is accepted.
  if (Hour < 0 || Minute < 0 || Text[13] != u':' || Hour > 23 || Minute > 59) return std::nullopt;
  int Second = 0, Milli = 0;
  qsizetype At = 16;
  if (At < Text.size() && Text[At] == u':') {
    Second = Digits(Text, At + 1, 2);
    if (Second < 0 || Second > 59) return std::nullopt;
    At += 3;
    if (At < Text.size() && Text[At] == u'.') {
      // Fractions beyond milliseconds are cut.
      qsizetype End = At + 1;
      while (End < Text.size() && Text[End].isDigit())
        ++End;
      // The fraction is padded with zeros and then cut to three digits: ".5" gives 500 and
      // ".123456" gives 123.
      const QString Fraction =
          (Text.sliced(At + 1, End - At - 1).toString() + QStringLiteral("000")).left(3);
      Milli = Digits(Fraction, 0, 3);
      // A bare "." fails. So does a non-ASCII digit that isDigit accepted, because Digits reads
      // ASCII only.
      if (End == At + 1 || Milli < 0) return std::nullopt;
      At = End;
    }
  }
  // Any trailing text, such as "Z" or "+02:00", rejects the whole value.
  if (At != Text.size()) return std::nullopt;
  return Date + KelEncodeTime(Hour, Minute, Second, Milli);
}

bool IsDateType(const QVariant& Value) {
  const int Type = Value.metaType().id();
  return Type == QMetaType::QDate || Type == QMetaType::QDateTime || Type == QMetaType::QTime;
}

double VariantDateTime(const QVariant& Value) {
  switch (Value.metaType().id()) {
  // A QDate gives the date alone, a QTime the time of day alone, and anything else goes through
  // toDateTime.
  case QMetaType::QDate: {
    const QDate D = Value.toDate();
    return KelEncodeDate(D.year(), D.month(), D.day());
  }
  case QMetaType::QTime: {
    const QTime T = Value.toTime();
    return KelEncodeTime(T.hour(), T.minute(), T.second(), T.msec());
  }
  default:
    return DateTimeValue(Value.toDateTime());
  }
}

} // namespace

// ---- TKelField ----------------------------------------------------------------------------

const QVariant& TKelField::Value() const {
  // Reads the data set's current record at this field's index, so the value follows the set as it
  // moves.
  return FDataSet.FieldValue(FIndex);
}

bool TKelField::IsNull() const {
  return Value().isNull();
}

double TKelField::AsFloat() const {
  const QVariant& V = Value();
  if (V.isNull()) return 0;
  if (IsDateType(V)) return VariantDateTime(V);
  if (V.metaType().id() == QMetaType::QString || V.metaType().id() == QMetaType::QByteArray) {
    const QString Text = V.toString();
    if (const auto Number = KelStrToFloat(Text.trimmed(), TKelFormatSettings::English()))
      return *Number;
    return IsoDateTime(Text).value_or(0);
  }
  bool Ok = false;
  const double Number = V.toDouble(&Ok);
  return Ok ? Number : 0;
}

int TKelField::AsInteger() const {
  return KelRound(AsFloat());
}

double TKelField::AsDateTime() const {
  const QVariant& V = Value();
  if (V.isNull()) return 0;
  if (IsDateType(V)) return VariantDateTime(V);
  // Unlike AsFloat, a QString is read only as an ISO date, so "42" gives 0 here and 42 from
  // AsFloat; a QByteArray still goes through AsFloat.
  if (V.metaType().id() == QMetaType::QString) return IsoDateTime(V.toString()).value_or(0);
  return AsFloat();
}

QString TKelField::DisplayText() const {
  const QVariant& V = Value();
  if (V.isNull()) return QString();
  // Dates are formatted with "c", booleans become "True" or "False", and any other type is shown
  // as its number.
  switch (V.metaType().id()) {
  case QMetaType::QString:
    return V.toString();
  case QMetaType::QByteArray:
    return QString::fromUtf8(V.toByteArray());
  case QMetaType::QDate:
  case QMetaType::QDateTime:
  case QMetaType::QTime:
    return KelFormatDateTime(QStringLiteral("c"), VariantDateTime(V));
  case QMetaType::Bool:
    return V.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  default:
    return KelFloatToStr(V.toDouble());
  }
}

// ---- TKelDataLink -------------------------------------------------------------------------

TKelDataLink::~TKelDataLink() {
  // Leaving the set's list on destruction keeps the set from telling a destroyed link.
  SetDataSet(nullptr);
}

void TKelDataLink::SetDataSet(TKelDataSet* Value) {
  // Setting the same set again returns early, so a link never appears twice in one set's list.
  if (Value == FDataSet) return;
  if (FDataSet) std::erase(FDataSet->FLinks, this);
  FDataSet = Value;
  if (FDataSet) FDataSet->FLinks.push_back(this);
}

bool TKelDataLink::Active() const {
  return FDataSet && FDataSet->Active();
}

// ---- TKelDataSet --------------------------------------------------------------------------

const TClassInfo& TKelDataSet::StaticClassInfo() {
  using X = TKelDataSet;
  // Registers Active as a boolean property, false by default, reached through Active and
  // SetActive.
  static const TClassInfo Info = TClassBuilder<X>("TKelDataSet", &TComponent::StaticClassInfo())
                                     .Boolean("Active", &X::Active, &X::SetActive, false)
                                     .Build();
  return Info;
}

TKelDataSet::TKelDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TKelDataSet::~TKelDataSet() {
  // Links outlive nothing they cannot reach: they are told the set is gone.
  for (TKelDataLink* Link : std::vector<TKelDataLink*>(FLinks))
    Link->SetDataSet(nullptr);
}

// Links removed during the walk are skipped by checking that they are still listed; links added
// during it are not told this time.
template <class F> void TKelDataSet::ForEachLink(F&& Call) {
  // A link may leave (or others join) while it is told.
  for (TKelDataLink* Link : std::vector<TKelDataLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end()) Call(*Link);
}

void TKelDataSet::SetActive(bool Value) {
  if (Value == Active()) return;
  // While loading, the wish is only stored; Loaded calls OpenWhenReady to act on it.
  if (IsLoading()) {
    FOpenAfterLoad = Value;
    return;
  }
  if (!Value) {
    InternalClose();
    // Closing frees every TKelField, so fields found before the close must be looked up again
    // after the next open.
    FFields.clear();
    FRecord.clear();
    FEof = true;
    SetState(TDataSetState::dsInactive);
    return;
  }
  FFetched = 0;
  const QStringList Names = InternalOpen();
  FFields.clear();
  for (int i = 0; i < Names.size(); ++i)
    FFields.push_back(std::make_unique<TKelField>(*this, i, Names[i]));
  // One QVariant per field, at the same index the TKelField holds.
  FRecord.assign(std::size_t(Names.size()), QVariant());
  FRecNo = 0;
  // If the first read throws, the set is closed and its fields dropped before the rethrow, and the
  // state is left unchanged, so links never hear of a half-open set.
  try {
    FEof = !InternalFirst(FRecord);
  } catch (...) {
    InternalClose();
    FFields.clear();
    throw;
  }
  FFetched += FEof ? 0 : 1;
  InternalRest();
  SetState(TDataSetState::dsBrowse);
}

void TKelDataSet::Loaded() {
  TComponent::Loaded();
  OpenWhenReady();
}

void TKelDataSet::OpenWhenReady() {
  // The flag is cleared before opening, so a pending open runs once; CanOpen can keep it waiting
  // for a later call.
  if (!FOpenAfterLoad || IsLoading() || !CanOpen()) return;
  FOpenAfterLoad = false;
  SetActive(true);
}

void TKelDataSet::Reopen() {
  if (!Active() || IsLoading()) return;
  SetActive(false);
  SetActive(true);
}

void TKelDataSet::SetState(TDataSetState Value) {
  // The state is stored before the links are told, so a link that queries the set sees the new
  // state.
  FState = Value;
  ForEachLink([Value](TKelDataLink& Link) { Link.StateChanged(Value); });
}

void TKelDataSet::Moved() {
  // While controls are disabled, any number of moves collapse into one DataChanged, sent by
  // EnableControls.
  if (ControlsDisabled()) {
    FMovedWhileDisabled = true;
    return;
  }
  ForEachLink([](TKelDataLink& Link) { Link.DataChanged(); });
}

void TKelDataSet::First() {
  if (!Active()) return;
  // Already on record 0 and not at the end, the set is not re-read; the links are still told.
  if (FRecNo != 0 || FEof) {
    FEof = !InternalFirst(FRecord);
    FFetched += FEof ? 0 : 1;
  }
  FRecNo = 0;
  Moved();
}

void TKelDataSet::Next() {
  // At the end, Next does nothing and tells no one. Reaching the end sets FEof but keeps FRecNo
  // and notifies the links.
  if (!Active() || FEof) return;
  if (InternalNext(FRecord)) {
    ++FRecNo;
    ++FFetched;
  } else {
    FEof = true;
  }
  Moved();
}

void TKelDataSet::GotoBookmark(TBookmark Bookmark) {
  if (!Active()) return;
  DisableControls();
  // A bookmark is a record number, and going back means starting again from the first record. From
  // record 5, bookmark 3 runs First and then two Next calls, with the links told once on enable. A
  // bookmark past the end stops at FEof.
  if (Bookmark < FRecNo || FEof) First();
  while (FRecNo < Bookmark && !FEof)
    Next();
  EnableControls();
}

void TKelDataSet::Refresh() {
  if (!Active()) return;
  const qint64 Position = FRecNo;
  DisableControls();
  InternalClose();
  const QStringList Names = InternalOpen();
  // Same fields, same order: the fields the links hold stay valid.
  if (Names.size() != qsizetype(FFields.size())) {
    FFields.clear();
    for (int i = 0; i < Names.size(); ++i)
      FFields.push_back(std::make_unique<TKelField>(*this, i, Names[i]));
    FRecord.assign(std::size_t(Names.size()), QVariant());
  }
  FRecNo = 0;
  FEof = !InternalFirst(FRecord);
  FFetched += FEof ? 0 : 1;
  qint64 Last = 0;
  // Last holds the record number before each Next. If the set now has four rows and the position
  // was 7, the walk ends at FEof with Last 3, and GotoBookmark(3) lands on the final row.
  while (FRecNo < Position && !FEof) {
    Last = FRecNo;
    Next();
  }
  if (FEof && Position > 0) GotoBookmark(Last);
  // The counter is decremented by hand instead of calling EnableControls, and the pending move
  // flag is cleared, so the links get one DataChanged below instead of two notices.
  FMovedWhileDisabled = false;
  if (--FDisableCount == 0) InternalRest();
  ForEachLink([](TKelDataLink& Link) { Link.DataChanged(); });
}

void TKelDataSet::UpdateRecord() {
  if (!Active()) return;
  ForEachLink([](TKelDataLink& Link) { Link.UpdateData(); });
}

void TKelDataSet::EnableControls() {
  // An unbalanced enable is ignored; only the outermost enable runs InternalRest and sends the
  // deferred move.
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  InternalRest();
  if (std::exchange(FMovedWhileDisabled, false)) Moved();
}

TKelField* TKelDataSet::FindField(const QString& Name) const {
  // Names are compared without regard to case, and with duplicate names the first field wins.
  for (const auto& Field : FFields)
    if (Field->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return Field.get();
  return nullptr;
}

TKelField& TKelDataSet::FieldByName(const QString& Name) const {
  // Throws EDatabaseError for an unknown name; FindField is the variant that returns null.
  if (TKelField* Field = FindField(Name)) return *Field;
  throw EDatabaseError(FormatMsg(TMsg::DBFieldNotFound, {Name}));
}

QStringList TKelDataSet::FieldNames() const {
  QStringList Names;
  for (const auto& Field : FFields)
    Names << Field->FieldName();
  return Names;
}

// ---- TKelDataSource -----------------------------------------------------------------------

const TClassInfo& TKelDataSource::StaticClassInfo() {
  using X = TKelDataSource;
  static const TClassInfo Info = TClassBuilder<X>("TKelDataSource", &TComponent::StaticClassInfo())
                                     .Reference<TKelDataSet>("DataSet", &X::DataSet, &X::SetDataSet)
                                     .Creatable()
                                     .Build();
  return Info;
}

TKelDataSet* DataSetOfSource(TComponent* Source) {
  // Returns the data set itself, or the set a link points at; any other component, or null, gives
  // nullptr.
  if (auto* DataSet = dynamic_cast<TKelDataSet*>(Source)) return DataSet;
  if (auto* Link = dynamic_cast<TKelDataSource*>(Source)) return Link->DataSet();
  return nullptr;
}

// ---- TKelMemoryDataSet --------------------------------------------------------------------

const TClassInfo& TKelMemoryDataSet::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelMemoryDataSet>("TKelMemoryDataSet", &TKelDataSet::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

void TKelMemoryDataSet::AppendRecord(std::vector<QVariant> Record) {
  // Rows are padded with nulls or cut to the number of names, so extra values are dropped.
  Record.resize(std::size_t(FNames.size()));
  FRows.push_back(std::move(Record));
}

bool TKelMemoryDataSet::Read(std::vector<QVariant>& Record) {
  // FNext is the cursor into FRows. Past the end it returns false and leaves Record untouched, so
  // the buffer keeps the last row.
  if (FNext >= FRows.size()) return false;
  Record = FRows[FNext++];
  // Every record leaves with exactly one entry per name, whatever length the row was stored with.
  Record.resize(std::size_t(FNames.size()));
  return true;
}

bool TKelMemoryDataSet::InternalFirst(std::vector<QVariant>& Record) {
  // Rewinds the cursor, so every InternalFirst restarts at row 0.
  FNext = 0;
  return Read(Record);
}

bool TKelMemoryDataSet::InternalNext(std::vector<QVariant>& Record) {
  return Read(Record);
}

} // namespace plotiva
