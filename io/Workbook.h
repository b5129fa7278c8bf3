// Spreadsheet workbooks read straight from their files: the sheets' names and
// each sheet's cell values, whatever format the file is in (xlsx, ods, xls, or
// the worksheet record stream the data export writes).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

enum class TWorkbookCellKind : std::uint8_t {
  wcEmpty,
  wcNumber,
  wcDate, // Value is a date-time: days since 1899-12-30, whatever the book's date system
  wcText,
  wcBoolean,    // Value is 1 or 0
  wcError,      // Text is the error as the book shows it ("#DIV/0!")
  wcUncomputed, // a formula the book holds no computed value for
  wcBroken      // Text says what is wrong with the cell in the file
};

struct TWorkbookCell {
  TWorkbookCellKind Kind = TWorkbookCellKind::wcEmpty;
  double Value = 0;
  QString Text;
};

// A cell's position, both counted from 0.
struct TCellAddress {
  int Row = 0;
  int Column = 0;
  bool operator==(const TCellAddress&) const = default;
};

// The size of the largest sheet the formats hold.
inline constexpr int MaxWorkbookRows = 1048576;
inline constexpr int MaxWorkbookColumns = 16384;

// "B2", "$B$2", "b2": letters then digits, each optionally after a "$", within
// the largest sheet; empty for anything else.
std::optional<TCellAddress> ParseCellName(QStringView Name);
// "B2" for row 1, column 1.
QString CellName(TCellAddress Address);

// The cells of one sheet as blocks of equal cells: one cell, or the runs of
// repeated cells some formats write once for many positions (never expanded).
class TWorksheetCells {
public:
  // Cells beyond the largest sheet are dropped. Raises when the sheet holds more
  // blocks than a workbook is allowed to.
  void Add(int Row, int Rows, int Column, int Columns, TWorkbookCell Cell);
  // Orders the blocks for lookups; of blocks starting at one cell the first stays.
  void Finish();
  // The cell at Address; an empty one where nothing was written.
  const TWorkbookCell& At(TCellAddress Address) const;
  // The first and the last row and column holding a cell that is not empty.
  struct TRange {
    TCellAddress First, Last;
  };
  std::optional<TRange> UsedRange() const;

  static constexpr std::size_t MaxBlocks = 4'000'000;

private:
  struct TBlock {
    int Row, Rows, Column, Columns;
    TWorkbookCell Cell;
  };
  std::vector<TBlock> FBlocks;
};

// One opened workbook. Sheets are read on first use and kept.
class TWorkbook {
public:
  virtual ~TWorkbook() = default;
  const QStringList& SheetNames() const { return FSheetNames; }
  // The sheet of that name, ignoring case; raises "Worksheet "%s" not found in %s".
  const TWorksheetCells& Sheet(const QString& Name);
  const QString& FileName() const { return FFileName; }

protected:
  explicit TWorkbook(QString FileName) : FFileName(std::move(FileName)) {}
  virtual void ReadSheet(int Index, TWorksheetCells& Cells) = 0;
  QStringList FSheetNames;

private:
  QString FFileName;
  std::map<int, TWorksheetCells> FSheets;
};

// Whether the first bytes of a file are those of a workbook format: a zip
// archive, a compound file, or the data export's worksheet records.
bool HasWorkbookSignature(const QByteArray& Head);

// Opens a workbook file, its format told by its first bytes. Raises EKelError
// naming the file when it cannot be read, is no workbook, or is too large.
std::unique_ptr<TWorkbook> OpenWorkbook(const QString& FileName);
// The same for a workbook held in memory; Name stands for the file in messages.
std::unique_ptr<TWorkbook> OpenWorkbook(const QByteArray& Bytes, const QString& Name);

// The largest workbook file that is read.
inline constexpr qint64 MaxWorkbookBytes = qint64(256) << 20;

} // namespace plotiva
