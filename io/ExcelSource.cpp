/*
 * Fills one series from a workbook file or a downloaded one. Load checks the settings, opens the
 * workbook and then runs LoadValues, LoadFurtherLists and LoadLabels in that order, since the
 * later two only overwrite entries that already exist. Cells become numbers or texts through
 * WorkbookCellNumber and WorkbookCellText, and bad cells raise errors that name the cell. Each
 * range setter closes the source when its value changes.
 */
#include "io/ExcelSource.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "io/Download.h"
#include "io/WorkbookTable.h"

#include <QIODevice>

namespace plotiva {

QString ExcelFileEmptyText() {
  return MsgText(TMsg::ExcelFileEmpty);
}

QString ExcelSheetMissingText() {
  return MsgText(TMsg::ExcelSheetMissing);
}

QString ExcelRangeMissingText() {
  return MsgText(TMsg::ExcelRangeMissing);
}

namespace {

// Wraps a message in the ExcelCell text, prefixed by the cell's name.
EKelError CellError(TCellAddress Address, const QString& Message) {
  return EKelError(FormatMsg(TMsg::ExcelCell, {CellName(Address), Message}));
}

// An address is downloaded in full, and at most MaxWorkbookBytes + 1 bytes are passed on, so an
// oversized resource stays longer than the limit instead of being cut to exactly it.
std::unique_ptr<TWorkbook> OpenSourceWorkbook(const QString& FileName) {
  if (!IsURL(FileName)) return OpenWorkbook(FileName);
  const QString URL = FileName.trimmed();
  QByteArray Bytes;
  ReadURL(
      URL,
      [&](const TDownloadResult& R) {
        return FormatMsg(TMsg::SourceSeriesDownloadFailed, {R.Code, URL + u' ' + R.Text});
      },
      [&](QIODevice& Stream) { Bytes = Stream.read(MaxWorkbookBytes + 1); });
  return OpenWorkbook(Bytes, URL);
}

// "B2:B13": the text before the first ':' and the rest; empty without a ':'.
std::optional<std::pair<QString, QString>> CellRangeText(const QString& Text) {
  // "B2:B13" gives ("B2", "B13") and "A1:" gives ("A1", ""); a text without a colon gives nullopt.
  const qsizetype Colon = Text.indexOf(u':');
  if (Colon < 0) return std::nullopt;
  return std::pair(Text.left(Colon), Text.mid(Colon + 1));
}

} // namespace

// Number, date and truth cells fall through to default and return Value. A text that fails to
// convert is raised again with the cell's name added.
double WorkbookCellNumber(const TWorkbookCell& Cell, TCellAddress Address) {
  switch (Cell.Kind) {
  case TWorkbookCellKind::wcEmpty:
    return 0;
  case TWorkbookCellKind::wcText:
    try {
      return ReadSourceNumber(Cell.Text);
    } catch (const EConvertError& Error) {
      throw EConvertError(
          FormatMsg(TMsg::ExcelCellConversion, {CellName(Address), Error.Message()}));
    }
  case TWorkbookCellKind::wcError:
    throw CellError(Address, FormatMsg(TMsg::ExcelCellError, {Cell.Text}));
  case TWorkbookCellKind::wcUncomputed:
    throw CellError(Address, MsgText(TMsg::ExcelCellFormula));
  case TWorkbookCellKind::wcBroken:
    throw CellError(Address, Cell.Text);
  default:
    return Cell.Value;
  }
}

// Unlike WorkbookCellNumber, a formula without a computed value gives an empty label rather than
// raising; error cells return their text through default.
QString WorkbookCellText(const TWorkbookCell& Cell, TCellAddress Address) {
  switch (Cell.Kind) {
  case TWorkbookCellKind::wcEmpty:
  case TWorkbookCellKind::wcUncomputed:
    return QString();
  case TWorkbookCellKind::wcNumber:
    return KelFloatToStr(Cell.Value);
  case TWorkbookCellKind::wcDate:
    return KelFormatDateTime(QString(), Cell.Value);
  case TWorkbookCellKind::wcBoolean:
    return Cell.Value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case TWorkbookCellKind::wcBroken:
    throw CellError(Address, Cell.Text);
  default:
    return Cell.Text;
  }
}

// ---- TKelExcelSource ---------------------------------------------------------------------

const TClassInfo& TKelExcelSource::StaticClassInfo() {
  using E = TKelExcelSource;
  static const TClassInfo Info =
      TClassBuilder<E>("TKelExcelSource", &TKelSeriesSourceFile::StaticClassInfo())
          .String("WorkSheet", &E::WorkSheet, &E::SetWorkSheet)
          .String("RangeFrom", &E::RangeFrom, &E::SetRangeFrom)
          .String("RangeTo", &E::RangeTo, &E::SetRangeTo)
          .String("LabelsFrom", &E::LabelsFrom, &E::SetLabelsFrom)
          .String("LabelsTo", &E::LabelsTo, &E::SetLabelsTo)
          .Creatable()
          .Build();
  return Info;
}

TKelExcelSource::TKelExcelSource(TComponent* AOwner) : TKelSeriesSourceFile(AOwner) {}

QString TKelExcelSource::Description() const {
  return QStringLiteral("Excel");
}

// An unchanged value keeps the source open; any change closes it so the next load rereads the
// workbook.
void TKelExcelSource::SetRangeText(QString& Field, const QString& Value) {
  if (Value == Field) return;
  Field = Value;
  Close();
}

void TKelExcelSource::SetWorkSheet(const QString& Value) {
  SetRangeText(FWorkSheet, Value);
}

void TKelExcelSource::SetRangeFrom(const QString& Value) {
  SetRangeText(FRangeFrom, Value);
}

void TKelExcelSource::SetRangeTo(const QString& Value) {
  SetRangeText(FRangeTo, Value);
}

void TKelExcelSource::SetLabelsFrom(const QString& Value) {
  SetRangeText(FLabelsFrom, Value);
}

void TKelExcelSource::SetLabelsTo(const QString& Value) {
  SetRangeText(FLabelsTo, Value);
}

// Opens, and for an address downloads, the workbook on every call.
QStringList TKelExcelSource::SheetNames(const QString& FileName) {
  if (FileName.isEmpty()) throw EKelError(ExcelFileEmptyText());
  return OpenSourceWorkbook(FileName)->SheetNames();
}

// With From "B2" and To "D5", the range is not one column, so Count is 3 (B2, C2, D2); with
// FirstColumn it is 4 (B2 to B5). Count is computed in 64 bits and checked before reserve.
std::vector<TCellAddress> TKelExcelSource::RangeCells(const QString& From, const QString& To,
                                                      bool FirstColumn) const {
  // A range names the rectangle between its corners, whichever way it is written.
  const auto [First, Last] = ParseCellRange(From, To);
  const bool OneColumn = FirstColumn || First.Column == Last.Column;
  const qint64 Count =
      OneColumn ? qint64(Last.Row) - First.Row + 1 : qint64(Last.Column) - First.Column + 1;
  if (Count > MaxRangeCells)
    throw EKelError(FormatMsg(TMsg::ExcelRangeTooLarge, {From, To, Count, qint64(MaxRangeCells)}));
  std::vector<TCellAddress> Cells;
  Cells.reserve(std::size_t(Count));
  for (qint64 i = 0; i < Count; ++i)
    Cells.push_back(OneColumn ? TCellAddress{First.Row + int(i), First.Column}
                              : TCellAddress{First.Row, First.Column + int(i)});
  return Cells;
}

void TKelExcelSource::Load() {
  if (FileName().isEmpty()) throw EKelError(ExcelFileEmptyText());
  // No series means nothing to fill, yet a missing file is still reported first.
  if (!Series()) return;
  if (FWorkSheet.isEmpty()) throw EKelError(ExcelSheetMissingText());
  const std::unique_ptr<TWorkbook> Book = OpenSourceWorkbook(FileName());
  const TWorksheetCells& Cells = Book->Sheet(FWorkSheet);
  // The fallback range from the mandatory list is stored directly, not through the setters, so the
  // source is not closed here.
  if (FRangeFrom.isEmpty())
    if (const auto Range = CellRangeText(Series()->MandatoryValueList().ValueSource())) {
      FRangeFrom = Range->first;
      FRangeTo = Range->second;
    }
  if (FRangeFrom.isEmpty() || FRangeTo.isEmpty()) throw EKelError(ExcelRangeMissingText());
  LoadValues(Cells);
  LoadFurtherLists(Cells);
  if (!FLabelsFrom.isEmpty() && !FLabelsTo.isEmpty()) LoadLabels(Cells);
}

void TKelExcelSource::LoadValues(const TWorksheetCells& Cells) {
  TChartSeries& Target = *Series();
  const std::vector<TCellAddress> Range = RangeCells(FRangeFrom, FRangeTo);
  // In other load modes the values are appended to the existing points.
  if (LoadMode() == TSourceLoadMode::lmClear) Target.Clear();
  // Held across all the adds; a cell that raises midway keeps the points added before it.
  TSeriesUpdate Update(Target);
  for (const TCellAddress Address : Range)
    Target.Add(WorkbookCellNumber(Cells.At(Address), Address), QString(), clAutoColor);
}

void TKelExcelSource::LoadFurtherLists(const TWorksheetCells& Cells) {
  TChartSeries& Target = *Series();
  const TChartValueList* Mandatory = &Target.MandatoryValueList();
  for (int i = 0; i < Target.ValuesList().Count(); ++i) {
    TChartValueList& List = Target.ValuesList()[i];
    const auto Range = CellRangeText(List.ValueSource());
    // The mandatory list was already filled by LoadValues; lists whose ValueSource has no colon
    // are left as they are.
    if (&List == Mandatory || !Range) continue;
    const std::vector<TCellAddress> Addresses = RangeCells(Range->first, Range->second);
    // Only the first List.Count() entries are written; surplus cells are ignored.
    const int Count = std::min(int(Addresses.size()), List.Count());
    for (int k = 0; k < Count; ++k)
      List.SetValue(k, WorkbookCellNumber(Cells.At(Addresses[k]), Addresses[k]));
  }
}

void TKelExcelSource::LoadLabels(const TWorksheetCells& Cells) {
  TChartSeries& Target = *Series();
  const std::vector<TCellAddress> Addresses = RangeCells(FLabelsFrom, FLabelsTo, true);
  // Labels beyond the points there are have nothing to name.
  const int Count = std::min(int(Addresses.size()), Target.Count());
  for (int r = 0; r < Count; ++r)
    Target.SetXLabel(r, WorkbookCellText(Cells.At(Addresses[r]), Addresses[r]));
}

} // namespace plotiva
