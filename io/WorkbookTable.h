// A worksheet's used range (or any other range of it) offered as a table, as the
// table reader offers a delimited text: a header row when the first row holds
// only texts, the columns' kinds from their cells, and the roles the text tables
// get.
#pragma once

#include "io/TableLayout.h"
#include "io/TableReader.h"
#include "io/Workbook.h"

namespace plotiva {

using TWorksheetRange = TWorksheetCells::TRange;

struct TWorkbookTable {
  TTableLayout Layout;
  TTableData Data;
};

// The used range of Cells; raises "no data rows found in NAME" for an empty sheet.
TWorksheetRange WorkbookUsedRange(const TWorksheetCells& Cells, const QString& Name);
// The rectangle between two corners named in any order ("B6", "$b$2"); raises
// EKelError ""NAME" is not a cell name (such as A1)".
TWorksheetRange ParseCellRange(const QString& From, const QString& To);

// The proposal for Range: header row, kinds and roles. Raises EKelError naming
// Name when the range holds more than MaxWorkbookTableCells.
TTableLayout WorkbookTableLayout(const TWorksheetCells& Cells, const TWorksheetRange& Range,
                                 const QString& Name);
// The values of Range by Layout, whose roles may have been changed since it was
// proposed. Raises "no numeric column found in NAME" without a series column and
// "no data rows found in NAME" without a row under the header.
TTableData WorkbookTableData(const TWorksheetCells& Cells, const TWorksheetRange& Range,
                             const TTableLayout& Layout, const QString& Name);
// The first Count rows of Range under the header, each cell as its text, for a preview.
std::vector<QStringList> WorkbookTableRows(const TWorksheetCells& Cells,
                                           const TWorksheetRange& Range, const TTableLayout& Layout,
                                           int Count);

// The table of the used range of Cells: both steps above.
TWorkbookTable WorkbookTable(const TWorksheetCells& Cells, const QString& Name);

inline constexpr qint64 MaxWorkbookTableCells = 10'000'000;

} // namespace plotiva
