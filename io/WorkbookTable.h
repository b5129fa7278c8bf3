// A worksheet's used range offered as a table, as the table reader offers a
// delimited text: a header row when the first row holds only texts, the columns'
// kinds from their cells, and the roles the text tables get.
#pragma once

#include "io/TableLayout.h"
#include "io/TableReader.h"
#include "io/Workbook.h"

namespace plotiva {

struct TWorkbookTable {
  TTableLayout Layout;
  TTableData Data;
};

// The table of the used range of Cells. Raises EKelError naming Name when the
// sheet is empty ("no data rows found in NAME"), has no column of numbers ("no
// numeric column found in NAME") or its used range holds more than MaxTableCells.
TWorkbookTable WorkbookTable(const TWorksheetCells& Cells, const QString& Name);

inline constexpr qint64 MaxWorkbookTableCells = 10'000'000;

} // namespace plotiva
