/*
 * Turns a worksheet's cells into a table. A range is found first: the used range, or the rectangle
 * between two corner names. A layout is proposed for that range (header row, column kinds and
 * roles), and values are then drawn from the same range by a layout that may have been edited in
 * between. WorkbookTableLayout sets DataStart, which WorkbookTableData and WorkbookTableRows both
 * use to step over the header row, so the layout has to belong to the range it is used with.
 * WorkbookTable runs the range, layout and data steps on the used range.
 */
#include "io/WorkbookTable.h"

#include "core/Exceptions.h"
#include "engine/Format.h"
#include "core/Messages.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

namespace {

using K = TWorkbookCellKind;

// Booleans count as numbers, their Value being 1 or 0.
bool IsNumber(const TWorkbookCell& Cell) {
  return Cell.Kind == K::wcNumber || Cell.Kind == K::wcBoolean;
}

// The kind the data cells of a column share: numbers, dates, else text when any
// cell holds something.
TTableColumnKind ColumnKind(const TWorksheetCells& Cells, int Column, int FirstRow, int LastRow) {
  // Example: a column of 3, a date and an empty cell is tckNumber, and dates with empty cells
  // alone give tckDateTime. One text, error, uncomputed or broken cell makes the whole column
  // tckText, and only empty cells give tckEmpty.
  bool Numbers = false, Dates = false, Other = false;
  for (int Row = FirstRow; Row <= LastRow; ++Row) {
    const TWorkbookCell& Cell = Cells.At({Row, Column});
    Numbers |= IsNumber(Cell);
    Dates |= Cell.Kind == K::wcDate;
    Other |= !IsNumber(Cell) && Cell.Kind != K::wcDate && Cell.Kind != K::wcEmpty;
  }
  if (Other) return TTableColumnKind::tckText;
  if (Dates && !Numbers) return TTableColumnKind::tckDateTime;
  return Numbers || Dates ? TTableColumnKind::tckNumber : TTableColumnKind::tckEmpty;
}

// Only texts and errors carry text; a number, date or empty cell gives an empty string, both as a
// header name and as a label.
QString CellText(const TWorkbookCell& Cell) {
  return Cell.Kind == K::wcText || Cell.Kind == K::wcError ? Cell.Text : QString();
}

// A cell as the preview shows it: numbers and dates in the engine's forms.
QString ShownText(const TWorkbookCell& Cell) {
  // Booleans show as 1 or 0, errors and broken cells show their Text, and empty or uncomputed
  // cells show nothing.
  if (IsNumber(Cell)) return KelFloatToStr(Cell.Value);
  if (Cell.Kind == K::wcDate) return KelFormatDateTime(QString(), Cell.Value);
  return Cell.Text;
}

} // namespace

TWorksheetRange WorkbookUsedRange(const TWorksheetCells& Cells, const QString& Name) {
  const auto Used = Cells.UsedRange();
  // A sheet without any non-empty cell has no used range and raises here.
  if (!Used) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  return *Used;
}

TWorksheetRange ParseCellRange(const QString& From, const QString& To) {
  // Corners may come in either order: "C5" and "A2" give rows 1 to 4 and columns 0 to 2.
  const auto Parse = [](const QString& Name) {
    const auto Address = ParseCellName(Name);
    if (!Address) throw EKelError(FormatMsg(TMsg::ExcelNotCellName, {Name}));
    return *Address;
  };
  const TCellAddress A = Parse(From), B = Parse(To);
  return {{std::min(A.Row, B.Row), std::min(A.Column, B.Column)},
          {std::max(A.Row, B.Row), std::max(A.Column, B.Column)}};
}

TTableLayout WorkbookTableLayout(const TWorksheetCells& Cells, const TWorksheetRange& Range,
                                 const QString& Name) {
  const int Rows = Range.Last.Row - Range.First.Row + 1;
  const int Columns = Range.Last.Column - Range.First.Column + 1;
  // Multiplied in 64 bits, since the largest sheet has 1048576 × 16384 = 2^34 cells, past the
  // range of int.
  if (qint64(Rows) * Columns > MaxWorkbookTableCells)
    throw EKelError(FormatMsg(TMsg::WorkbookUsedRangeTooLarge,
                              {Name, qint64(Rows) * Columns, qint64(MaxWorkbookTableCells)}));
  const int Top = Range.First.Row, Left = Range.First.Column;
  // A first row of texts above rows that hold something else names the columns.
  bool Header = Rows > 1;
  // A single-row range never has a header. Empty cells in the top row still allow one, so a row of
  // "Time" and an empty cell above numbers becomes the header.
  for (int c = 0; c < Columns && Header; ++c) {
    const K Kind = Cells.At({Top, Left + c}).Kind;
    Header = Kind == K::wcText || Kind == K::wcEmpty;
  }
  TTableLayout Layout;
  Layout.HeaderLine = Header ? 0 : -1;
  Layout.DataStart = Header ? 1 : 0;
  bool HasX = false, HasLabel = false;
  // Only the first date-time column becomes X and only the first text column becomes the label,
  // while every number column is a series. Later date-time or text columns, and empty columns,
  // keep the default role.
  for (int c = 0; c < Columns; ++c) {
    TTableColumn Column;
    Column.Name = Header ? CellText(Cells.At({Top, Left + c})) : QString();
    Column.Kind = ColumnKind(Cells, Left + c, Top + Layout.DataStart, Range.Last.Row);
    if (Column.Kind == TTableColumnKind::tckDateTime && !HasX) {
      Column.Role = TTableColumnRole::tcrX;
      Column.DateForm = TTableDateForm::tdfIso;
      HasX = true;
    } else if (Column.Kind == TTableColumnKind::tckText && !HasLabel) {
      Column.Role = TTableColumnRole::tcrLabel;
      HasLabel = true;
    } else if (Column.Kind == TTableColumnKind::tckNumber) {
      Column.Role = TTableColumnRole::tcrSeries;
    }
    Layout.Columns.push_back(Column);
  }
  return Layout;
}

TTableData WorkbookTableData(const TWorksheetCells& Cells, const TWorksheetRange& Range,
                             const TTableLayout& Layout, const QString& Name) {
  // Roles are taken from Layout as it is now, so one edited after WorkbookTableLayout is followed.
  const std::vector<int> Series = Layout.SeriesColumns();
  if (Series.empty()) throw EKelError(FormatMsg(TMsg::TableNoNumericColumn, {Name}));
  const int FirstRow = Range.First.Row + Layout.DataStart, Left = Range.First.Column;
  // A range that holds only its header row leaves no data rows.
  if (FirstRow > Range.Last.Row) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  TTableData Data;
  Data.Values.resize(Series.size());
  const int XColumn = Layout.XColumn(), LabelColumn = Layout.LabelColumn();
  for (int Row = FirstRow; Row <= Range.Last.Row; ++Row) {
    const auto Value = [&](int c) {
      const TWorkbookCell& Cell = Cells.At({Row, Left + c});
      // Numbers, booleans and dates give their Value, a date its day number; any other cell gives
      // NaN, so each series keeps exactly one value per row.
      return IsNumber(Cell) || Cell.Kind == K::wcDate ? Cell.Value : std::nan("");
    };
    // Without an X column, X is the row's position counted from 0: 0, 1, 2 and so on.
    Data.X.push_back(XColumn >= 0 ? Value(XColumn) : double(Row - FirstRow));
    for (std::size_t s = 0; s < Series.size(); ++s)
      Data.Values[s].push_back(Value(Series[s]));
    // Labels stay aligned with X, and a non-text cell adds an empty label.
    if (LabelColumn >= 0) Data.Labels.push_back(CellText(Cells.At({Row, Left + LabelColumn})));
  }
  return Data;
}

std::vector<QStringList> WorkbookTableRows(const TWorksheetCells& Cells,
                                           const TWorksheetRange& Range, const TTableLayout& Layout,
                                           int Count) {
  std::vector<QStringList> Rows;
  const int FirstRow = Range.First.Row + Layout.DataStart;
  // At most Count rows, so a Count of 0 or less gives none. Each row lists every column of the
  // range.
  for (int Row = FirstRow; Row <= Range.Last.Row && Row - FirstRow < Count; ++Row) {
    QStringList Texts;
    for (int Column = Range.First.Column; Column <= Range.Last.Column; ++Column)
      Texts << ShownText(Cells.At({Row, Column}));
    Rows.push_back(Texts);
  }
  return Rows;
}

TWorkbookTable WorkbookTable(const TWorksheetCells& Cells, const QString& Name) {
  const TWorksheetRange Used = WorkbookUsedRange(Cells, Name);
  TWorkbookTable Table;
  Table.Layout = WorkbookTableLayout(Cells, Used, Name);
  Table.Data = WorkbookTableData(Cells, Used, Table.Layout, Name);
  return Table;
}

} // namespace plotiva
