// Binary workbooks: xls compound files through libfreexl, and the single
// worksheet record stream the data export writes, read here.
#include "core/CodePage.h"
#include "core/Messages.h"
#include "io/WorkbookFormats.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <freexl.h>

namespace plotiva {

namespace {

// ---- xls ---------------------------------------------------------------------------------

class TCompoundWorkbook : public TWorkbook {
public:
  // Opens the file through freexl, with the path in the file system's encoding. The handle is
  // closed here on each failure because a constructor that throws never reaches the destructor,
  // and the library's status number goes into the message.
  TCompoundWorkbook(const QString& Path, const QString& Name) : TWorkbook(Name) {
    const QByteArray File = QFile::encodeName(Path);
    if (const int Status = freexl_open(File.constData(), &FHandle); Status != FREEXL_OK) {
      if (FHandle) freexl_close(FHandle);
      FHandle = nullptr;
      throw WorkbookError(Name, FormatMsg(TMsg::WorkbookBadXls, {Status}));
    }
    unsigned int Protection = 0, Count = 0;
    if (freexl_get_info(FHandle, FREEXL_BIFF_PASSWORD, &Protection) == FREEXL_OK &&
        Protection == FREEXL_BIFF_OBFUSCATED) {
      freexl_close(FHandle);
      throw WorkbookError(Name, MsgText(TMsg::WorkbookPassword));
    }
    // If the count query fails, Count stays 0 and the book has no sheets. Sheet indexes are passed
    // as unsigned short, which is why the loop stops at 65536.
    freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &Count);
    for (unsigned int i = 0; i < Count && i < 65536; ++i) {
      const char* SheetName = nullptr;
      freexl_get_worksheet_name(FHandle, (unsigned short)i, &SheetName);
      // A missing name is kept as an empty one, so positions in FSheetNames stay the indexes
      // ReadSheet selects.
      FSheetNames << QString::fromUtf8(SheetName ? SheetName : "");
    }
  }
  ~TCompoundWorkbook() override {
    if (FHandle) freexl_close(FHandle);
  }

protected:
  // Selects the sheet by position and reads each cell inside the reported dimensions, row by row.
  // Rows past MaxWorkbookRows are not visited, and a cell the library cannot return is left out,
  // which reads as empty.
  void ReadSheet(int Index, TWorksheetCells& Cells) override {
    unsigned int Rows = 0;
    unsigned short Columns = 0;
    if (freexl_select_active_worksheet(FHandle, (unsigned short)Index) != FREEXL_OK ||
        freexl_worksheet_dimensions(FHandle, &Rows, &Columns) != FREEXL_OK)
      throw WorkbookError(
          FileName(), QStringLiteral("worksheet \"%1\" cannot be read").arg(FSheetNames[Index]));
    for (unsigned int Row = 0; Row < Rows && Row < unsigned(MaxWorkbookRows); ++Row)
      for (unsigned short Column = 0; Column < Columns; ++Column) {
        FreeXL_CellValue Value;
        if (freexl_get_cell_value(FHandle, Row, Column, &Value) != FREEXL_OK) continue;
        Cells.Add(int(Row), 1, Column, 1, CellOf(Value));
      }
  }

private:
  // Integers and doubles become numbers, both text kinds become texts, and the three date kinds go
  // through WorkbookDateTime. Any other type, cells without a value included, gives an empty cell.
  static TWorkbookCell CellOf(const FreeXL_CellValue& Value) {
    switch (Value.type) {
    case FREEXL_CELL_INT:
      return {TWorkbookCellKind::wcNumber, double(Value.value.int_value), {}};
    case FREEXL_CELL_DOUBLE:
      return {TWorkbookCellKind::wcNumber, Value.value.double_value, {}};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return {TWorkbookCellKind::wcText, 0, QString::fromUtf8(Value.value.text_value)};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
      // The library turns the book's day numbers, in either date system, into text.
      const QString Text = QString::fromUtf8(Value.value.text_value);
      if (const auto Date = WorkbookDateTime(Text)) return {TWorkbookCellKind::wcDate, *Date, {}};
      return {TWorkbookCellKind::wcBroken, 0, FormatMsg(TMsg::WorkbookCellDate, {Text.left(40)})};
    }
    default:
      return {};
    }
  }

  // Library handle owned by this object and closed by the destructor.
  const void* FHandle = nullptr;
};

// ---- the data export's record stream -----------------------------------------------------

class TRecordWorkbook : public TWorkbook {
public:
  // The stream holds one worksheet under a fixed name. The bytes are kept and walked when that
  // sheet is first read.
  TRecordWorkbook(QByteArray Bytes, const QString& Name)
      : TWorkbook(Name), FBytes(std::move(Bytes)) {
    FSheetNames << QStringLiteral("Sheet1");
  }

protected:
  void ReadSheet(int, TWorksheetCells& Cells) override;

private:
  QByteArray FBytes;
};

std::uint16_t WordAt(const char* Data) {
  return qFromLittleEndian<std::uint16_t>(Data);
}

void TRecordWorkbook::ReadSheet(int, TWorksheetCells& Cells) {
  const char* Data = FBytes.constData();
  const qsizetype Size = FBytes.size();
  // Each record: a code, the payload's length, the payload; cells start with their
  // row, column and three attribute bytes.
  for (qsizetype At = 0; At + 4 <= Size;) {
    // Codes and lengths are little-endian 16-bit words. Example: a record of length 15 at offset 0
    // is taken whole and the next one starts at offset 19. A length that runs past the end raises
    // with the record's offset.
    const std::uint16_t Code = WordAt(Data + At), Length = WordAt(Data + At + 2);
    const char* Payload = Data + At + 4;
    if (At + 4 + Length > Size)
      throw WorkbookError(FileName(), FormatMsg(TMsg::WorkbookRecordPastEnd, {qint64(At)}));
    At += 4 + Length;
    // Code 0x000A ends the sheet, and any bytes after it are ignored.
    if (Code == 0x000A) break;
    // Only codes 0x0003 (numbers) and 0x0004 (texts) with at least 8 payload bytes hold cells;
    // every other record is passed over.
    if ((Code != 0x0003 && Code != 0x0004) || Length < 8) continue;
    const int Row = WordAt(Payload), Column = WordAt(Payload + 2);
    // The double follows the 7 bytes of row, column and attributes, so a number needs 15 bytes,
    // and a shorter number record adds nothing.
    if (Code == 0x0003 && Length >= 15) {
      double Value;
      std::memcpy(&Value, Payload + 7, sizeof Value);
      Value = qFromLittleEndian(Value);
      Cells.Add(Row, 1, Column, 1, {TWorkbookCellKind::wcNumber, Value, {}});
    } else if (Code == 0x0004) {
      // Byte 7 gives the text's length and the text starts at byte 8, cut to the payload: with
      // Length 10 and Count 5 only 2 bytes are read. Empty texts add no cell.
      const int Count = std::uint8_t(Payload[7]);
      const QString Text = FromCodePage(QByteArray(Payload + 8, std::min(Count, Length - 8)));
      if (!Text.isEmpty()) Cells.Add(Row, 1, Column, 1, {TWorkbookCellKind::wcText, 0, Text});
    }
  }
}

} // namespace

std::unique_ptr<TWorkbook> OpenCompoundWorkbook(const QString& Path, const QString& Name) {
  return std::make_unique<TCompoundWorkbook>(Path, Name);
}

std::unique_ptr<TWorkbook> OpenRecordWorkbook(const QByteArray& Bytes, const QString& Name) {
  return std::make_unique<TRecordWorkbook>(Bytes, Name);
}

} // namespace plotiva
