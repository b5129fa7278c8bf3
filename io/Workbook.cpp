/*
 * Parses and prints A1-style cell names, stores a sheet's cells as rectangular blocks found by
 * binary search, reads sheets on demand, converts date-time text to day numbers and opens
 * workbooks by their leading bytes. Cells go into TWorksheetCells through Add, and Finish must run
 * before At, because At searches blocks sorted by row, then column. TWorkbook::Sheet does this and
 * keeps each finished sheet by index. OpenWorkbook checks the size, passes compound files to their
 * reader by name and classifies other contents in memory.
 */
#include "io/Workbook.h"

#include "core/Messages.h"
#include "engine/Format.h"
#include "io/WorkbookFormats.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <tuple>

namespace plotiva {

namespace {

// Reads 1 to Digits characters of Text from At matching Accept into a number; -1
// when there are none or more.
template <class Accept, class Value>
qint64 ReadRun(QStringView Text, qsizetype& At, int Digits, Accept&& Accepted, Value&& ValueOf) {
  qint64 Result = 0;
  const qsizetype Start = At;
  while (At < Text.size() && Accepted(Text[At])) {
    // A run one character longer than Digits returns -1 at once, so "ABCD" is refused and not read
    // as a three-letter column.
    if (At - Start == Digits) return -1;
    // With Digits 3 the run is read as letters in base 26 with A as 1, otherwise as decimal: "AB"
    // gives 1*26+2 = 28.
    Result = Result * (Digits == 3 ? 26 : 10) + ValueOf(Text[At]);
    ++At;
  }
  return At == Start ? -1 : Result;
}

} // namespace

// An optional $ may stand before the letters and before the digits: "$B$3" gives row 2, column 1,
// both 0-based.
std::optional<TCellAddress> ParseCellName(QStringView Name) {
  const QStringView Text = Name.trimmed();
  qsizetype At = 0;
  if (At < Text.size() && Text[At] == u'$') ++At;
  const qint64 Column = ReadRun(
      Text, At, 3, [](QChar C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); },
      [](QChar C) { return C.toUpper().unicode() - u'A' + 1; });
  if (At < Text.size() && Text[At] == u'$') ++At;
  const qint64 Row = ReadRun(
      Text, At, 7, [](QChar C) { return C >= u'0' && C <= u'9'; },
      [](QChar C) { return C.unicode() - u'0'; });
  // A missing part, a value outside the workbook bounds or trailing text such as "B3x" gives
  // nullopt.
  if (Column < 1 || Column > MaxWorkbookColumns || Row < 1 || Row > MaxWorkbookRows ||
      At != Text.size())
    return std::nullopt;
  return TCellAddress{int(Row - 1), int(Column - 1)};
}

QString CellName(TCellAddress Address) {
  QString Letters;
  // Bijective base 26: 0-based column 26 starts as 27, giving (27-1)%26 = 'A' and then 26/26 = 1,
  // which gives another 'A', so the result is "AA".
  for (int Column = Address.Column + 1; Column > 0; Column = (Column - 1) / 26)
    Letters.prepend(QChar(u'A' + (Column - 1) % 26));
  return Letters + QString::number(qint64(Address.Row) + 1);
}

// ---- TWorksheetCells ---------------------------------------------------------------------

void TWorksheetCells::Add(int Row, int Rows, int Column, int Columns, TWorkbookCell Cell) {
  // Empty cells and blocks whose corner lies outside the sheet are dropped silently. A block that
  // reaches past the edge is clipped below.
  if (Cell.Kind == TWorkbookCellKind::wcEmpty || Row < 0 || Column < 0 || Row >= MaxWorkbookRows ||
      Column >= MaxWorkbookColumns)
    return;
  Rows = std::min(Rows, MaxWorkbookRows - Row);
  Columns = std::min(Columns, MaxWorkbookColumns - Column);
  if (Rows <= 0 || Columns <= 0) return;
  // Blocks are counted, not cells, so a large merged area costs one entry.
  if (FBlocks.size() >= MaxBlocks)
    throw EKelError(FormatMsg(TMsg::WorkbookTooManyCells, {qint64(MaxBlocks)}));
  FBlocks.push_back({Row, Rows, Column, Columns, std::move(Cell)});
}

// The stable sort keeps blocks with equal corners in the order they were added, and unique keeps
// only the first of them, so a later block at the same corner is discarded.
void TWorksheetCells::Finish() {
  const auto Start = [](const TBlock& B) { return std::tie(B.Row, B.Column); };
  const auto Before = [&](const TBlock& A, const TBlock& B) { return Start(A) < Start(B); };
  // Files write their cells in order; only the others pay for sorting.
  if (!std::is_sorted(FBlocks.begin(), FBlocks.end(), Before))
    std::stable_sort(FBlocks.begin(), FBlocks.end(), Before);
  FBlocks.erase(std::unique(FBlocks.begin(), FBlocks.end(),
                            [&](const TBlock& A, const TBlock& B) { return Start(A) == Start(B); }),
                FBlocks.end());
  FBlocks.shrink_to_fit();
}

const TWorkbookCell& TWorksheetCells::At(TCellAddress Address) const {
  static const TWorkbookCell Empty;
  // The blocks of one run of rows start on the same row and span the same rows.
  const auto RowEnd = std::upper_bound(FBlocks.begin(), FBlocks.end(), Address.Row,
                                       [](int Row, const TBlock& B) { return Row < B.Row; });
  if (RowEnd == FBlocks.begin()) return Empty;
  const int RunRow = std::prev(RowEnd)->Row;
  if (Address.Row >= RunRow + std::prev(RowEnd)->Rows) return Empty;
  const auto RowStart = std::lower_bound(FBlocks.begin(), RowEnd, RunRow,
                                         [](const TBlock& B, int Row) { return B.Row < Row; });
  const auto ColumnEnd =
      std::upper_bound(RowStart, RowEnd, Address.Column,
                       [](int Column, const TBlock& B) { return Column < B.Column; });
  if (ColumnEnd == RowStart) return Empty;
  const TBlock& Block = *std::prev(ColumnEnd);
  return Address.Column < Block.Column + Block.Columns && Address.Row < Block.Row + Block.Rows
             ? Block.Cell
             : Empty;
}

std::optional<TWorksheetCells::TRange> TWorksheetCells::UsedRange() const {
  if (FBlocks.empty()) return std::nullopt;
  // Starts from an inverted range, so the first block sets every bound.
  TRange Range{{MaxWorkbookRows, MaxWorkbookColumns}, {-1, -1}};
  for (const TBlock& B : FBlocks) {
    Range.First.Row = std::min(Range.First.Row, B.Row);
    Range.First.Column = std::min(Range.First.Column, B.Column);
    Range.Last.Row = std::max(Range.Last.Row, B.Row + B.Rows - 1);
    Range.Last.Column = std::max(Range.Last.Column, B.Column + B.Columns - 1);
  }
  return Range;
}

// ---- TWorkbook ---------------------------------------------------------------------------

const TWorksheetCells& TWorkbook::Sheet(const QString& Name) {
  int Index = -1;
  // Names compare ignoring case, and the first match wins.
  for (int i = 0; i < FSheetNames.size() && Index < 0; ++i)
    if (FSheetNames[i].compare(Name, Qt::CaseInsensitive) == 0) Index = i;
  if (Index < 0) throw EKelError(FormatMsg(TMsg::WorkbookSheetNotFound, {Name, FFileName}));
  // A sheet is read only once. Later calls return the stored cells by reference.
  if (const auto Found = FSheets.find(Index); Found != FSheets.end()) return Found->second;
  TWorksheetCells Cells;
  try {
    ReadSheet(Index, Cells);
  } catch (const EKelError& Error) {
    // An error that already carries this workbook's prefix is passed on unchanged, and any other
    // error is wrapped once, so the file name is never repeated in the message.
    if (Error.Message().startsWith(WorkbookError(FFileName, QString()).Message())) throw;
    throw WorkbookError(FFileName, Error.Message());
  }
  Cells.Finish();
  return FSheets.emplace(Index, std::move(Cells)).first->second;
}

EKelError WorkbookError(const QString& Name, const QString& Message) {
  return EKelError(FormatMsg(TMsg::WorkbookCannotRead, {Name, Message}));
}

// Accepts a date, a time, or a date and a time joined by T or a space. Returns days as
// KelEncodeDate counts them, plus the fraction of the day: "12:30" alone gives 45000/86400 =
// 0.5208.
std::optional<double> WorkbookDateTime(const QString& Text) {
  static const QRegularExpression Form(
      QStringLiteral("^(?:(\\d{4})-(\\d{2})-(\\d{2}))?(?:[T "
                     "]?(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?$"));
  const auto Match = Form.match(Text.trimmed());
  // Both parts are optional in the pattern, so an empty or blank string matches, and it is refused
  // here.
  if (!Match.hasMatch() || (Match.capturedLength(1) == 0 && Match.capturedLength(4) == 0))
    return std::nullopt;
  double Result = 0;
  if (Match.capturedLength(1) > 0) {
    const int Year = Match.captured(1).toInt(), Month = Match.captured(2).toInt(),
              Day = Match.captured(3).toInt();
    if (Year < 1 || Month < 1 || Month > 12 || Day < 1 || Day > 31) return std::nullopt;
    Result = KelEncodeDate(Year, Month, Day);
    const auto Parts = KelDecodeDateTime(Result);
    if (!Parts || Parts->Day != Day) return std::nullopt; // 30 February
  }
  if (Match.capturedLength(4) > 0) {
    const int Hour = Match.captured(4).toInt(), Minute = Match.captured(5).toInt(),
              Second = Match.captured(6).toInt();
    if (Hour > 23 || Minute > 59 || Second > 59) return std::nullopt;
    // The fraction digits are read as a decimal: "5" adds 0.5 second and "250" adds 0.25 second.
    const double Fraction = Match.capturedLength(7) ? ("0." + Match.captured(7)).toDouble() : 0;
    Result += (Hour * 3600 + Minute * 60 + Second + Fraction) / 86400.0;
  }
  return Result;
}

// ---- opening -----------------------------------------------------------------------------

namespace {

bool IsCompoundFile(const QByteArray& Head) {
  return Head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

bool IsZipArchive(const QByteArray& Head) {
  return Head.startsWith("PK\x03\x04");
}

bool IsRecordStream(const QByteArray& Head) {
  return Head.startsWith(QByteArrayLiteral("\x09\x08"));
}

} // namespace

bool HasWorkbookSignature(const QByteArray& Head) {
  return IsZipArchive(Head) || IsCompoundFile(Head) || IsRecordStream(Head);
}

// A compound file goes to its reader by name without being read into memory here. Any other file
// is read whole and classified by the in-memory overload.
std::unique_ptr<TWorkbook> OpenWorkbook(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) throw WorkbookError(FileName, File.errorString());
  // The size is checked before readAll, so an oversized file is never loaded.
  if (File.size() > MaxWorkbookBytes)
    throw WorkbookError(FileName,
                        FormatMsg(TMsg::WorkbookFileTooLarge, {qint64(MaxWorkbookBytes)}));
  if (IsCompoundFile(File.peek(8))) return OpenCompoundWorkbook(FileName, FileName);
  return OpenWorkbook(File.readAll(), FileName);
}

std::unique_ptr<TWorkbook> OpenWorkbook(const QByteArray& Bytes, const QString& Name) {
  if (Bytes.size() > MaxWorkbookBytes)
    throw WorkbookError(Name, FormatMsg(TMsg::WorkbookFileTooLarge, {qint64(MaxWorkbookBytes)}));
  // Signatures are tried as zip, then record stream, then compound file. Anything else raises the
  // unknown-kind error.
  if (IsZipArchive(Bytes)) return OpenZipWorkbook(Bytes, Name);
  if (IsRecordStream(Bytes)) return OpenRecordWorkbook(Bytes, Name);
  if (IsCompoundFile(Bytes)) {
    // The compound-file reader reads files only; it has read everything when open.
    QTemporaryFile File;
    // A short write or a failed flush raises with the temporary file's error text. The temporary
    // file is removed when File goes out of scope at return.
    if (!File.open() || File.write(Bytes) != Bytes.size() || !File.flush())
      throw WorkbookError(Name, File.errorString());
    return OpenCompoundWorkbook(File.fileName(), Name);
  }
  throw WorkbookError(Name, MsgText(TMsg::WorkbookUnknownKind));
}

} // namespace plotiva
