// Workbooks that are zip archives of XML parts: xlsx (one part per sheet, strings
// in a shared table, number formats in the styles) and ods (every sheet in one
// content part, runs of repeated rows and cells written once).
#include "io/WorkbookFormats.h"

#include "core/Messages.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <zip.h>

namespace plotiva {

namespace {

// What one part may unpack to: a sheet of a million rows stays below it, a small
// archive that unpacks to gigabytes does not.
constexpr qint64 MaxPartBytes = qint64(128) << 20;

// Owns the archive's bytes and the libzip handle opened over them. The buffer source is created
// with no free flag and reads FBytes where they are, so the bytes are kept for as long as the
// handle.
class TZipArchive {
public:
  TZipArchive(QByteArray Bytes, QString Book) : FBytes(std::move(Bytes)), FBook(std::move(Book)) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source =
        zip_source_buffer_create(FBytes.constData(), zip_uint64_t(FBytes.size()), 0, &Error);
    // A source that failed to open is freed here; once zip_open_from_source succeeds, the archive
    // owns it.
    if (Source) {
      FZip = zip_open_from_source(Source, ZIP_RDONLY, &Error);
      if (!FZip) zip_source_free(Source);
    }
    if (!FZip) {
      const QString Message = QString::fromUtf8(zip_error_strerror(&Error));
      zip_error_fini(&Error);
      throw WorkbookError(FBook, FormatMsg(TMsg::WorkbookBrokenZip, {Message}));
    }
    zip_error_fini(&Error);
  }
  // zip_discard closes the archive without writing anything back.
  ~TZipArchive() { zip_discard(FZip); }
  // Copies are refused because each copy would discard the same handle.
  TZipArchive(const TZipArchive&) = delete;
  TZipArchive& operator=(const TZipArchive&) = delete;

  bool Has(const QString& Part) const { return Locate(Part) >= 0; }

  // The unpacked bytes of Part; raises when it is missing, too large or damaged.
  QByteArray Read(const QString& Part) const {
    const zip_int64_t Index = Locate(Part);
    if (Index < 0) throw WorkbookError(FBook, FormatMsg(TMsg::WorkbookPartMissing, {Part}));
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    // A part whose statistics cannot be read is refused. So is one whose compression method is
    // reported and is neither stored nor deflate; when the method is not reported, the read is
    // attempted.
    if (zip_stat_index(FZip, zip_uint64_t(Index), 0, &Stat) != 0 ||
        ((Stat.valid & ZIP_STAT_COMP_METHOD) && Stat.comp_method != ZIP_CM_STORE &&
         Stat.comp_method != ZIP_CM_DEFLATE))
      throw WorkbookError(FBook, FormatMsg(TMsg::WorkbookPartPacking, {Part}));
    zip_file_t* File = zip_fopen_index(FZip, zip_uint64_t(Index), 0);
    if (!File)
      throw WorkbookError(FBook, FormatMsg(TMsg::WorkbookPartUnpack,
                                           {Part, QString::fromUtf8(zip_strerror(FZip))}));
    // The sizes the archive declares are not trusted: the bytes are counted as they come.
    QByteArray Bytes;
    // Read in 64 KiB chunks, with the limit checked before each append: with 131040 KiB already
    // held, a further full chunk would make 131104 KiB, past the 131072 KiB limit, and raises
    // before it is kept.
    char Chunk[65536];
    zip_int64_t Got = 0;
    while ((Got = zip_fread(File, Chunk, sizeof Chunk)) > 0) {
      if (Bytes.size() + Got > MaxPartBytes) {
        zip_fclose(File);
        throw WorkbookError(FBook,
                            FormatMsg(TMsg::WorkbookPartTooLarge, {Part, qint64(MaxPartBytes)}));
      }
      Bytes.append(Chunk, qsizetype(Got));
    }
    // The file's error text is taken before zip_fclose, which frees the file it belongs to.
    const QString Message = Got < 0 ? QString::fromUtf8(zip_file_strerror(File)) : QString();
    zip_fclose(File);
    if (Got < 0) throw WorkbookError(FBook, FormatMsg(TMsg::WorkbookPartDamaged, {Part, Message}));
    return Bytes;
  }

private:
  // Exact name first, then ignoring case, so "xl/workbook.xml" also finds a member named
  // "XL/Workbook.xml". The result is negative when neither lookup finds the part.
  zip_int64_t Locate(const QString& Part) const {
    const QByteArray Name = Part.toUtf8();
    const zip_int64_t Index = zip_name_locate(FZip, Name.constData(), 0);
    return Index >= 0 ? Index : zip_name_locate(FZip, Name.constData(), ZIP_FL_NOCASE);
  }

  QByteArray FBytes;
  QString FBook;
  zip_t* FZip = nullptr;
};

// A stream reader over one part that refuses document type declarations (no
// workbook part has one; entities are a way to blow a small part up) and raises
// on broken XML, naming the archive member.
class TPartReader : public QXmlStreamReader {
public:
  TPartReader(const QByteArray& Bytes, QString Book, QString Part)
      : QXmlStreamReader(Bytes), FBook(std::move(Book)), FPart(std::move(Part)) {}

  // The next token; false at the end of the member.
  bool Next() {
    // The DTD check comes first. Any error, including one raised by this very token, throws, so no
    // loop over the reader carries on past broken XML.
    const TokenType Token = readNext();
    if (Token == DTD) Fail(MsgText(TMsg::WorkbookDoctype));
    if (hasError()) Fail(errorString());
    return Token != EndDocument;
  }
  bool StartOf(QStringView Name) const { return isStartElement() && name() == Name; }
  bool EndOf(QStringView Name) const { return isEndElement() && name() == Name; }
  // The text of the current element's subtree (its own and its children's).
  QString Text() {
    QString Result;
    // Called on a start tag: depth starts at 1 and the loop ends after the matching end tag.
    // Example: on <t>a<b>c</b></t> it returns "ac" and leaves the reader on </t>.
    for (int Depth = 1; Depth > 0 && Next();) {
      if (isCharacters()) Result += text();
      Depth += isStartElement() ? 1 : isEndElement() ? -1 : 0;
    }
    return Result;
  }
  // Skips the rest of the current element.
  void Skip() {
    // Same depth count as Text with the content discarded; the reader ends on the element's end
    // tag.
    for (int Depth = 1; Depth > 0 && Next();)
      Depth += isStartElement() ? 1 : isEndElement() ? -1 : 0;
  }
  [[noreturn]] void Fail(const QString& Message) const {
    throw WorkbookError(
        FBook, FormatMsg(TMsg::WorkbookBrokenXML, {FPart, Message, lineNumber(), columnNumber()}));
  }

private:
  QString FBook, FPart;
};

std::optional<double> PlainNumber(QStringView Text) {
  bool Ok = false;
  const double Value = Text.trimmed().toDouble(&Ok);
  return Ok ? std::optional(Value) : std::nullopt;
}

TWorkbookCell TextCell(QString Text) {
  return {TWorkbookCellKind::wcText, 0, std::move(Text)};
}

TWorkbookCell BrokenCell(QString Why) {
  return {TWorkbookCellKind::wcBroken, 0, std::move(Why)};
}

// ---- xlsx --------------------------------------------------------------------------------

// Number formats that show a date or a time: the built-in ones, and patterns with
// a day, month, year, hour or second outside quoted text, escapes and [colours].
bool IsDateFormat(int Id, QString Code) {
  // These built-in format ids count as dates whatever their code says.
  if ((Id >= 14 && Id <= 22) || (Id >= 27 && Id <= 36) || (Id >= 45 && Id <= 47) ||
      (Id >= 50 && Id <= 58))
    return true;
  if (Code.isEmpty()) return false;
  static const QRegularExpression Literals(
      QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*.|\\[[^\\]]*\\]"));
  static const QRegularExpression Elapsed(QStringLiteral("\\[(h+|m+|s+)\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Elapsed-time brackets are checked before literals are removed, because the removal would erase
  // "[h]" together with the other bracketed text.
  if (Code.contains(Elapsed)) return true;
  // Examples: "[h]:mm" and "yyyy-mm-dd" are dates. "[Red]0.00" and "0 \"days\"" shrink to "0.00"
  // and "0 " and are not.
  Code.remove(Literals);
  static const QRegularExpression Parts(QStringLiteral("[dmyhs]"),
                                        QRegularExpression::CaseInsensitiveOption);
  return Code.contains(Parts);
}

class TXlsxWorkbook : public TWorkbook {
public:
  // Relationships are read before the workbook part because ReadWorkbook looks each sheet's id up
  // in FTargets. Shared strings and styles wait for the first ReadSheet.
  TXlsxWorkbook(std::unique_ptr<TZipArchive> Archive, const QString& Name)
      : TWorkbook(Name), FArchive(std::move(Archive)) {
    ReadRelationships();
    ReadWorkbook();
  }

protected:
  void ReadSheet(int Index, TWorksheetCells& Cells) override;

private:
  void ReadRelationships();
  void ReadWorkbook();
  void ReadSharedStrings();
  void ReadStyles();
  TWorkbookCell CellOf(QStringView Type, int Style, bool Formula, bool HasValue,
                       const QString& Value, const QString& Inline) const;
  double DateOfSerial(double Serial) const;

  std::unique_ptr<TZipArchive> FArchive;
  std::map<QString, QString> FTargets; // relationship id -> part
  QString FSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
  QString FStylesPart = QStringLiteral("xl/styles.xml");
  // Parallel to FSheetNames: the part that holds each sheet.
  QStringList FSheetParts;
  // Set from workbookPr; DateOfSerial shifts serials when it is true.
  bool F1904 = false;
  // Set by the first ReadSheet, so shared strings and styles are read only once.
  bool FSharedRead = false;
  QStringList FShared;
  // One flag per xf of cellXfs, in order; a cell's s attribute indexes it.
  std::vector<bool> FDateStyles;
};

// Relationship targets are relative to the workbook's folder, or absolute.
QString PartOfTarget(const QString& Target) {
  // Examples: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "/xl/styles.xml" gives
  // "xl/styles.xml". A target that climbs above the archive's root, such as "../../a.xml" (cleaned
  // to "../a.xml"), gives an empty part.
  const QString Path = Target.startsWith(u'/') ? Target.mid(1) : QStringLiteral("xl/") + Target;
  const QString Clean = QDir::cleanPath(Path);
  return Clean.startsWith(QStringLiteral("../")) ? QString() : Clean;
}

void TXlsxWorkbook::ReadRelationships() {
  const QString Part = QStringLiteral("xl/_rels/workbook.xml.rels");
  // The part is optional. Without it the default shared-strings and styles names stay, and sheets
  // fall back to their positional parts.
  if (!FArchive->Has(Part)) return;
  TPartReader Reader(FArchive->Read(Part), FileName(), Part);
  while (Reader.Next()) {
    if (!Reader.StartOf(u"Relationship")) continue;
    const auto A = Reader.attributes();
    const QString Target = PartOfTarget(A.value(QLatin1StringView("Target")).toString());
    const QStringView Type = A.value(QLatin1StringView("Type"));
    // A later relationship with the same id replaces the earlier one.
    FTargets[A.value(QLatin1StringView("Id")).toString()] = Target;
    if (Type.endsWith(u"/sharedStrings")) FSharedStringsPart = Target;
    if (Type.endsWith(u"/styles")) FStylesPart = Target;
  }
}

void TXlsxWorkbook::ReadWorkbook() {
  const QString Part = QStringLiteral("xl/workbook.xml");
  TPartReader Reader(FArchive->Read(Part), FileName(), Part);
  while (Reader.Next()) {
    if (Reader.StartOf(u"workbookPr")) {
      const QStringView Flag = Reader.attributes().value(QLatin1StringView("date1904"));
      // Only "1" and "true" switch to the 1904 system; an absent attribute leaves the 1900 system.
      F1904 = Flag == u"1" || Flag == u"true";
    } else if (Reader.StartOf(u"sheet")) {
      const auto A = Reader.attributes();
      FSheetNames << A.value(QLatin1StringView("name")).toString();
      // The relationship id's attribute is namespaced; its prefix may be any.
      QString Id;
      // Matched by local name only, so "r:id" or any other prefix is found, while "sheetId" does
      // not match. The last such attribute wins.
      for (const QXmlStreamAttribute& Attribute : A)
        if (Attribute.name() == u"id") Id = Attribute.value().toString();
      const auto Found = FTargets.find(Id);
      // Used when the id has no relationship. The number is the sheet's 1-based position, since
      // its name is already in FSheetNames, so the third sheet reads "xl/worksheets/sheet3.xml".
      FSheetParts << (Found != FTargets.end()
                          ? Found->second
                          : QStringLiteral("xl/worksheets/sheet%1.xml").arg(FSheetNames.size()));
    }
  }
}

void TXlsxWorkbook::ReadSharedStrings() {
  // Set before reading, so ReadSheet runs this and ReadStyles only once.
  FSharedRead = true;
  if (!FArchive->Has(FSharedStringsPart)) return;
  TPartReader Reader(FArchive->Read(FSharedStringsPart), FileName(), FSharedStringsPart);
  while (Reader.Next()) {
    if (!Reader.StartOf(u"si")) continue;
    // The runs' texts, without the phonetic guides.
    QString Text;
    // Depth counts from the si start tag. Example: <si><r><t>ab</t></r><r><t>c</t></r></si> gives
    // "abc". Each si adds one entry, an empty one included, so a cell's index finds its own
    // string.
    for (int Depth = 1; Depth > 0 && Reader.Next();) {
      if (Reader.StartOf(u"rPh")) {
        Reader.Skip();
        continue;
      }
      if (Reader.StartOf(u"t")) {
        Text += Reader.Text();
        continue;
      }
      Depth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
    }
    FShared << Text;
  }
}

void TXlsxWorkbook::ReadStyles() {
  if (!FArchive->Has(FStylesPart)) return;
  TPartReader Reader(FArchive->Read(FStylesPart), FileName(), FStylesPart);
  // Custom format codes by id; an xf only finds codes from numFmt elements read before it.
  std::map<int, QString> Codes;
  bool InCellFormats = false;
  while (Reader.Next()) {
    if (Reader.StartOf(u"numFmt")) {
      const auto A = Reader.attributes();
      Codes[A.value(QLatin1StringView("numFmtId")).toInt()] =
          A.value(QLatin1StringView("formatCode")).toString();
    } else if (Reader.StartOf(u"cellXfs")) {
      InCellFormats = true;
    } else if (Reader.EndOf(u"cellXfs")) {
      InCellFormats = false;
    } else if (InCellFormats && Reader.StartOf(u"xf")) {
      // An xf without numFmtId reads as id 0.
      const int Id = Reader.attributes().value(QLatin1StringView("numFmtId")).toInt();
      const auto Code = Codes.find(Id);
      FDateStyles.push_back(IsDateFormat(Id, Code != Codes.end() ? Code->second : QString()));
    }
  }
}

double TXlsxWorkbook::DateOfSerial(double Serial) const {
  // Day 0 of the 1904 system is 1904-01-01. The 1900 system's days are ours from
  // March 1900 on; before, where it counts a 29 February that never was, they are
  // read as other office suites read them, and times and durations stay as they are.
  return F1904 ? Serial + 1462 : Serial;
}

TWorkbookCell TXlsxWorkbook::CellOf(QStringView Type, int Style, bool Formula, bool HasValue,
                                    const QString& Value, const QString& Inline) const {
  // Inline strings are taken whatever the v element holds. A missing v then means empty, or
  // uncomputed when a formula is present, before t is looked at for the other types.
  if (Type == u"inlineStr") return TextCell(Inline);
  if (!HasValue) return Formula ? TWorkbookCell{TWorkbookCellKind::wcUncomputed} : TWorkbookCell{};
  if (Type == u"s") {
    bool Ok = false;
    const qint64 Index = Value.trimmed().toLongLong(&Ok);
    // Example: v "3" with two shared strings gives a broken cell, and so does a negative or
    // non-integer index.
    if (!Ok || Index < 0 || Index >= FShared.size())
      return BrokenCell(FormatMsg(TMsg::WorkbookSharedString,
                                  {Value.trimmed().left(20), qint64(FShared.size())}));
    return TextCell(FShared[Index]);
  }
  // A formula's string result.
  if (Type == u"str") return TextCell(Value);
  if (Type == u"e") return {TWorkbookCellKind::wcError, 0, Value.trimmed()};
  if (Type == u"b") {
    const QString Flag = Value.trimmed();
    if (Flag != u"0" && Flag != u"1")
      return BrokenCell(FormatMsg(TMsg::WorkbookCellTruth, {Flag.left(20)}));
    return {TWorkbookCellKind::wcBoolean, Flag == u"1" ? 1.0 : 0.0, {}};
  }
  // ISO date text rather than a serial, so DateOfSerial is not applied.
  if (Type == u"d") {
    if (const auto Date = WorkbookDateTime(Value)) return {TWorkbookCellKind::wcDate, *Date, {}};
    return BrokenCell(FormatMsg(TMsg::WorkbookCellDate, {Value.trimmed().left(40)}));
  }
  // For no t, "n" or any unknown t, the value must be a number. It is a date when the cell's style
  // is a date style; a style outside the flags, or none (-1), gives a number. Example: v 45000
  // with a date style gives 45000 in a 1900 book and 46462 in a 1904 one.
  const auto Number = PlainNumber(Value);
  if (!Number) return BrokenCell(FormatMsg(TMsg::WorkbookCellNumber, {Value.trimmed().left(40)}));
  const bool Date = Style >= 0 && std::size_t(Style) < FDateStyles.size() && FDateStyles[Style];
  return Date ? TWorkbookCell{TWorkbookCellKind::wcDate, DateOfSerial(*Number), {}}
              : TWorkbookCell{TWorkbookCellKind::wcNumber, *Number, {}};
}

void TXlsxWorkbook::ReadSheet(int Index, TWorksheetCells& Cells) {
  if (!FSharedRead) {
    ReadSharedStrings();
    ReadStyles();
  }
  // QStringList::value gives an empty string for an index past the list.
  const QString Part = FSheetParts.value(Index);
  if (Part.isEmpty())
    throw WorkbookError(FileName(),
                        QStringLiteral("worksheet \"%1\" has no part").arg(FSheetNames[Index]));
  TPartReader Reader(FArchive->Read(Part), FileName(), Part);
  // Rows and cells without a reference follow the one before; a reference beyond
  // the largest sheet puts them out of reach.
  qint64 Row = -1, Column = -1;
  while (Reader.Next()) {
    // Anything after sheetData, such as merges, is not read.
    if (Reader.EndOf(u"sheetData")) break;
    if (Reader.StartOf(u"row")) {
      const QStringView R = Reader.attributes().value(QLatin1StringView("r"));
      bool Ok = true;
      // r counts from 1, so r="5" gives row 4. A row without r follows the previous one. An
      // unreadable or out-of-range r sets the row to MaxWorkbookRows, which keeps its cells out
      // until a row with a valid r comes.
      Row = R.isEmpty() ? Row + 1 : R.toLongLong(&Ok) - 1;
      if (!Ok || Row < 0 || Row >= MaxWorkbookRows) Row = MaxWorkbookRows;
      Column = -1;
      continue;
    }
    if (!Reader.StartOf(u"c")) continue;
    const auto A = Reader.attributes();
    const QStringView R = A.value(QLatin1StringView("r"));
    // A cell's own reference sets its column, and also its row while the row is in range: a cell
    // "B4" inside row r="3" lands at 0-based row 3, column 1. An unreadable reference moves the
    // column out of range, and the cells after it without a reference stay out.
    if (R.isEmpty()) {
      ++Column;
    } else if (const auto Address = ParseCellName(R)) {
      Column = Address->Column;
      if (Address->Row != Row && Row < MaxWorkbookRows) Row = Address->Row;
    } else {
      Column = MaxWorkbookColumns;
    }
    const QString Type = A.value(QLatin1StringView("t")).toString();
    const int Style =
        A.hasAttribute(QLatin1StringView("s")) ? A.value(QLatin1StringView("s")).toInt() : -1;
    bool Formula = false, HasValue = false;
    QString Value, Inline;
    // A formula's text is discarded, and the t pieces of an inline string are joined with their
    // phonetic guides skipped.
    for (int Depth = 1; Depth > 0 && Reader.Next();) {
      if (Reader.StartOf(u"f")) {
        Formula = true;
        Reader.Skip();
      } else if (Reader.StartOf(u"v")) {
        Value = Reader.Text();
        HasValue = true;
      } else if (Reader.StartOf(u"t")) {
        Inline += Reader.Text();
      } else if (Reader.StartOf(u"rPh")) {
        Reader.Skip();
      } else {
        Depth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
      }
    }
    // The cell's children have been read to its end tag before this check, so the reader stays in
    // step even for cells that are dropped.
    if (Row >= MaxWorkbookRows || Column >= MaxWorkbookColumns || Row < 0) continue;
    Cells.Add(int(Row), 1, int(Column), 1, CellOf(Type, Style, Formula, HasValue, Value, Inline));
  }
}

// ---- ods ---------------------------------------------------------------------------------

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// "PT06H30M00S" (a duration, possibly negative and beyond a day) in days.
std::optional<double> DurationDays(QStringView Text) {
  static const QRegularExpression Form(
      QStringLiteral("^(-)?P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"));
  const auto Match = Form.match(Text.trimmed());
  if (!Match.hasMatch()) return std::nullopt;
  const double Days = Match.captured(2).toDouble() + Match.captured(3).toDouble() / 24 +
                      Match.captured(4).toDouble() / 1440 + Match.captured(5).toDouble() / 86400;
  return Match.capturedLength(1) ? -Days : Days;
}

// A count of repeated rows or cells: at least 1, at most Limit.
int RepeatCount(QStringView Text, int Limit) {
  // Examples: "" gives 1, "0" or "-3" give 1, "5000000" with Limit 16384 gives 16384, and any text
  // toLongLong cannot read gives Limit.
  if (Text.isEmpty()) return 1;
  bool Ok = false;
  const qint64 Count = Text.toLongLong(&Ok);
  if (!Ok) return Limit; // more digits than any count: everything that is left
  return int(std::clamp<qint64>(Count, 1, Limit));
}

// Keeps only content.xml. The constructor walks it once for the table:table names, and each
// ReadSheet parses it again from the start.
class TOdsWorkbook : public TWorkbook {
public:
  TOdsWorkbook(QByteArray Content, const QString& Name)
      : TWorkbook(Name), FContent(std::move(Content)) {
    TPartReader Reader(FContent, FileName(), Part());
    while (Reader.Next())
      if (Reader.isStartElement() && Reader.name() == u"table" && Reader.namespaceUri() == TableNs)
        FSheetNames << Reader.attributes().value(TableNs, QLatin1StringView("name")).toString();
  }

protected:
  void ReadSheet(int Index, TWorksheetCells& Cells) override;

private:
  static QString Part() { return QStringLiteral("content.xml"); }
  // The cell whose start tag the reader is on (its end tag read too).
  TWorkbookCell ReadCell(TPartReader& Reader) const;
  static QString ParagraphText(TPartReader& Reader);

  QByteArray FContent;
};

// Adds characters, text:s spaces (c of them, 1 by default, at most 1024), tabs and line breaks,
// and drops annotations. Example: a<text:s text:c="3"/>b gives "a   b".
QString TOdsWorkbook::ParagraphText(TPartReader& Reader) {
  QString Text;
  for (int Depth = 1; Depth > 0 && Reader.Next();) {
    if (Reader.isCharacters()) Text += Reader.text();
    if (Reader.isStartElement() && Reader.namespaceUri() == TextNs) {
      if (Reader.name() == u"s")
        Text += QString(
            RepeatCount(Reader.attributes().value(TextNs, QLatin1StringView("c")), 1024), u' ');
      else if (Reader.name() == u"tab")
        Text += u'\t';
      else if (Reader.name() == u"line-break")
        Text += u'\n';
    }
    // An annotation in any namespace is skipped with its content. The continue leaves depth
    // unchanged because Skip has already consumed its end tag.
    if (Reader.isStartElement() && Reader.name() == u"annotation") {
      Reader.Skip();
      continue;
    }
    Depth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
  }
  return Text;
}

TWorkbookCell TOdsWorkbook::ReadCell(TPartReader& Reader) const {
  const auto A = Reader.attributes();
  // Covered cells are still read to their end tag, so the reader stays in step.
  const bool Covered = Reader.name() == u"covered-table-cell";
  const QString Type = A.value(OfficeNs, QLatin1StringView("value-type")).toString();
  bool Error = false;
  // An error is recognised by any value-type attribute, in any namespace, that holds "error", not
  // only by the office one.
  for (const QXmlStreamAttribute& Attribute : A)
    if (Attribute.name() == u"value-type" && Attribute.value() == u"error") Error = true;
  const bool Formula = A.hasAttribute(TableNs, QLatin1StringView("formula"));
  QStringList Paragraphs;
  for (int Depth = 1; Depth > 0 && Reader.Next();) {
    if (Reader.isStartElement() && Reader.name() == u"annotation") {
      Reader.Skip();
    } else if (Reader.isStartElement() && Reader.name() == u"p" &&
               Reader.namespaceUri() == TextNs) {
      Paragraphs << ParagraphText(Reader);
    } else {
      Depth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
    }
  }
  // A merged area keeps its value in its first cell; what hides under it is not read.
  if (Covered) return {};
  // Paragraphs are joined with line breaks; errors and plain texts show this text.
  const QString Shown = Paragraphs.join(u'\n');
  if (Error) return {TWorkbookCellKind::wcError, 0, Shown};
  if (Type.isEmpty())
    return Formula ? TWorkbookCell{TWorkbookCellKind::wcUncomputed} : TWorkbookCell{};
  // A value that fails to parse gives a broken cell naming the text and the type, cut to 40 and 20
  // characters.
  const auto Valued = [&](TWorkbookCellKind Kind, std::optional<double> Value, QStringView Text) {
    return Value ? TWorkbookCell{Kind, *Value, {}}
                 : BrokenCell(FormatMsg(TMsg::WorkbookCellValue,
                                        {Text.left(40).toString(), Type.left(20)}));
  };
  // Percentage and currency cells are numbers read from office:value; the text they show is not
  // used.
  if (Type == u"float" || Type == u"percentage" || Type == u"currency")
    return Valued(TWorkbookCellKind::wcNumber,
                  PlainNumber(A.value(OfficeNs, QLatin1StringView("value"))),
                  A.value(OfficeNs, QLatin1StringView("value")));
  if (Type == u"date")
    return Valued(TWorkbookCellKind::wcDate,
                  WorkbookDateTime(A.value(OfficeNs, QLatin1StringView("date-value")).toString()),
                  A.value(OfficeNs, QLatin1StringView("date-value")));
  // Times are durations turned into days and kept as date-time values, so "PT18H" becomes 0.75.
  if (Type == u"time")
    return Valued(TWorkbookCellKind::wcDate,
                  DurationDays(A.value(OfficeNs, QLatin1StringView("time-value"))),
                  A.value(OfficeNs, QLatin1StringView("time-value")));
  if (Type == u"boolean") {
    const QStringView Flag = A.value(OfficeNs, QLatin1StringView("boolean-value"));
    return Valued(TWorkbookCellKind::wcBoolean,
                  Flag == u"true"    ? std::optional(1.0)
                  : Flag == u"false" ? std::optional(0.0)
                                     : std::nullopt,
                  Flag);
  }
  // Strings, and any value type not listed above, take office:string-value when it is present,
  // else the shown text.
  return TextCell(A.hasAttribute(OfficeNs, QLatin1StringView("string-value"))
                      ? A.value(OfficeNs, QLatin1StringView("string-value")).toString()
                      : Shown);
}

void TOdsWorkbook::ReadSheet(int Index, TWorksheetCells& Cells) {
  TPartReader Reader(FContent, FileName(), Part());
  const auto IsTable = [&](QStringView Name) {
    return Reader.namespaceUri() == TableNs && Reader.name() == Name;
  };
  // Counts table:table start tags to reach the one at Index; an Index past the last table adds no
  // cells.
  int Table = -1;
  while (Reader.Next())
    if (Reader.isStartElement() && IsTable(u"table") && ++Table == Index) break;
  if (Table != Index) return;
  // Counted in 64 bits: runs of repeated rows may add up past any sheet.
  qint64 Row = 0;
  // A non-empty cell with its start column and repeat count, held until the row ends so that each
  // can be added with the row's own repeat count.
  struct TRun {
    qint64 Column;
    int Columns;
    TWorkbookCell Cell;
  };
  for (int Depth = 1; Depth > 0 && Reader.Next();) {
    if (Reader.isStartElement() && IsTable(u"table-row")) {
      const int Rows =
          RepeatCount(Reader.attributes().value(TableNs, QLatin1StringView("number-rows-repeated")),
                      MaxWorkbookRows);
      qint64 Column = 0;
      std::vector<TRun> Runs;
      for (int RowDepth = 1; RowDepth > 0 && Reader.Next();) {
        if (Reader.isStartElement() && (IsTable(u"table-cell") || IsTable(u"covered-table-cell"))) {
          const int Columns = RepeatCount(
              Reader.attributes().value(TableNs, QLatin1StringView("number-columns-repeated")),
              MaxWorkbookColumns);
          TWorkbookCell Cell = ReadCell(Reader);
          // Empty cells are not stored but still move Column on. A run that starts beyond the
          // sheet is dropped, and one that crosses its edge is passed whole to Add.
          if (Cell.Kind != TWorkbookCellKind::wcEmpty && Column < MaxWorkbookColumns)
            Runs.push_back({Column, Columns, std::move(Cell)});
          Column += Columns;
        } else {
          RowDepth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
        }
      }
      // Each run becomes one block of Rows × Columns cells: a row repeated 1000 times with a cell
      // repeated 3 times adds one 1000 × 3 block, not 3000 cells.
      if (Row < MaxWorkbookRows)
        for (TRun& Run : Runs)
          Cells.Add(int(Row), Rows, int(Run.Column), Run.Columns, std::move(Run.Cell));
      // Row keeps counting past the sheet, so the rows after it keep their true positions and add
      // nothing.
      Row += Rows;
      continue;
    }
    Depth += Reader.isStartElement() ? 1 : Reader.isEndElement() ? -1 : 0;
  }
}

} // namespace

// A part named xl/workbook.xml, found ignoring case, makes an xlsx; otherwise the trimmed mimetype
// part must name an ods spreadsheet. An xlsx keeps the archive to read its sheets later, while an
// ods keeps only content.xml and the archive is freed on return.
std::unique_ptr<TWorkbook> OpenZipWorkbook(const QByteArray& Bytes, const QString& Name) {
  auto Archive = std::make_unique<TZipArchive>(Bytes, Name);
  if (Archive->Has(QStringLiteral("xl/workbook.xml")))
    return std::make_unique<TXlsxWorkbook>(std::move(Archive), Name);
  const QString Mimetype = QStringLiteral("mimetype");
  if (Archive->Has(Mimetype) &&
      Archive->Read(Mimetype).trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
    return std::make_unique<TOdsWorkbook>(Archive->Read(QStringLiteral("content.xml")), Name);
  throw WorkbookError(Name, MsgText(TMsg::WorkbookZipNotBook));
}

} // namespace plotiva
