#include "io/WorkbookTable.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <cmath>

namespace plotiva {

namespace {

using K = TWorkbookCellKind;

bool IsNumber(const TWorkbookCell& Cell) {
  return Cell.Kind == K::wcNumber || Cell.Kind == K::wcBoolean;
}

// The kind the data cells of a column share: numbers, dates, else text when any
// cell holds something.
TTableColumnKind ColumnKind(const TWorksheetCells& Cells, int Column, int FirstRow, int LastRow) {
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

QString CellText(const TWorkbookCell& Cell) {
  return Cell.Kind == K::wcText || Cell.Kind == K::wcError ? Cell.Text : QString();
}

} // namespace

TWorkbookTable WorkbookTable(const TWorksheetCells& Cells, const QString& Name) {
  const auto Used = Cells.UsedRange();
  if (!Used) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  const int Rows = Used->Last.Row - Used->First.Row + 1;
  const int Columns = Used->Last.Column - Used->First.Column + 1;
  if (qint64(Rows) * Columns > MaxWorkbookTableCells)
    throw EKelError(FormatMsg(TMsg::WorkbookUsedRangeTooLarge,
                              {Name, qint64(Rows) * Columns, qint64(MaxWorkbookTableCells)}));
  const int Top = Used->First.Row, Left = Used->First.Column;
  // A first row of texts above rows that hold something else names the columns.
  bool Header = Rows > 1;
  for (int c = 0; c < Columns && Header; ++c) {
    const K Kind = Cells.At({Top, Left + c}).Kind;
    Header = Kind == K::wcText || Kind == K::wcEmpty;
  }
  TWorkbookTable Table;
  TTableLayout& Layout = Table.Layout;
  Layout.HeaderLine = Header ? 0 : -1;
  Layout.DataStart = Header ? 1 : 0;
  const int FirstRow = Top + Layout.DataStart;
  bool HasX = false, HasLabel = false;
  for (int c = 0; c < Columns; ++c) {
    TTableColumn Column;
    Column.Name = Header ? CellText(Cells.At({Top, Left + c})) : QString();
    Column.Kind = ColumnKind(Cells, Left + c, FirstRow, Used->Last.Row);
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
  const std::vector<int> Series = Layout.SeriesColumns();
  if (Series.empty()) throw EKelError(FormatMsg(TMsg::TableNoNumericColumn, {Name}));
  if (FirstRow > Used->Last.Row) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  TTableData& Data = Table.Data;
  Data.Values.resize(Series.size());
  const int XColumn = Layout.XColumn(), LabelColumn = Layout.LabelColumn();
  for (int Row = FirstRow; Row <= Used->Last.Row; ++Row) {
    const auto Value = [&](int c) {
      const TWorkbookCell& Cell = Cells.At({Row, Left + c});
      return IsNumber(Cell) || Cell.Kind == K::wcDate ? Cell.Value : std::nan("");
    };
    Data.X.push_back(XColumn >= 0 ? Value(XColumn) : double(Row - FirstRow));
    for (std::size_t s = 0; s < Series.size(); ++s)
      Data.Values[s].push_back(Value(Series[s]));
    if (LabelColumn >= 0) Data.Labels.push_back(CellText(Cells.At({Row, Left + LabelColumn})));
  }
  return Table;
}

} // namespace plotiva
