// The spreadsheet source: fills one series from cell ranges of a worksheet of a
// workbook file (xlsx, ods, xls, or the data export's spreadsheet).
#pragma once

#include "io/TextSource.h"
#include "io/Workbook.h"

namespace plotiva {

// What the source and its editor raise when a setting is missing.
QString ExcelFileEmptyText();
QString ExcelSheetMissingText();
QString ExcelRangeMissingText();

// Values from RangeFrom:RangeTo (one column: its cells top to bottom; otherwise
// the first row left to right), further value lists from the ranges their
// ValueSource names ("B2:B13"), labels from the first column of
// LabelsFrom:LabelsTo.
class TKelExcelSource : public TKelSeriesSourceFile {
  KEL_CLASS_INFO()
public:
  explicit TKelExcelSource(TComponent* AOwner = nullptr);

  // Each of these closes the source when it changes.
  const QString& WorkSheet() const { return FWorkSheet; }
  void SetWorkSheet(const QString& Value);
  const QString& RangeFrom() const { return FRangeFrom; }
  void SetRangeFrom(const QString& Value);
  const QString& RangeTo() const { return FRangeTo; }
  void SetRangeTo(const QString& Value);
  const QString& LabelsFrom() const { return FLabelsFrom; }
  void SetLabelsFrom(const QString& Value);
  const QString& LabelsTo() const { return FLabelsTo; }
  void SetLabelsTo(const QString& Value);

  QString Description() const override;
  QString Editor() const override { return QStringLiteral("TExcelSourceForm"); }

  // The names of the worksheets of a workbook file, in order.
  static QStringList SheetNames(const QString& FileName);

  // The most cells one range gives: a whole column is refused, not read as a
  // million zeros.
  static constexpr int MaxRangeCells = 1'000'000;

protected:
  // Raises "Excel file empty" without a file, "Excel WorkSheet must be specified"
  // without a sheet and "Range must be specified. (ie: From A1 to A10)" without a
  // range (its own or the mandatory list's); the reader's errors and a cell
  // that is no number (naming the cell) end the load, keeping the points added.
  void Load() override;

private:
  // The cells of the range in the order they become points: a one-column range's
  // (or with FirstColumn any range's first column) top to bottom, else its first
  // row left to right.
  std::vector<TCellAddress> RangeCells(const QString& From, const QString& To,
                                       bool FirstColumn = false) const;
  void LoadValues(const TWorksheetCells& Cells);
  void LoadFurtherLists(const TWorksheetCells& Cells);
  void LoadLabels(const TWorksheetCells& Cells);
  void SetRangeText(QString& Field, const QString& Value);

  QString FWorkSheet, FRangeFrom, FRangeTo, FLabelsFrom, FLabelsTo;
};

// The number a cell holds: empty 0, a date its date-time, a truth value 1 or 0, a
// text read as a number; errors, formulas without a computed value and texts
// that are no number raise, naming the cell.
double WorkbookCellNumber(const TWorkbookCell& Cell, TCellAddress Address);
// The cell as text: numbers in the general form, dates as short date and time.
QString WorkbookCellText(const TWorkbookCell& Cell, TCellAddress Address);

} // namespace plotiva
