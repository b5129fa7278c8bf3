// Workbook files of every format (xlsx, ods, xls, the data export's worksheet
// records): each sheet is read, its used range offered as a table, and a few
// ranges turned into numbers and labels as the spreadsheet source does.
#include "io/Workbook.h"
#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "io/ExcelSource.h"
#include "io/WorkbookTable.h"

namespace {
constexpr qint64 MaxFuzzedTableCells = 100'000;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  static const bool Started = [] {
    fuzz::EnsureGuiApplication();
    return true;
  }();
  (void)Started;
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  try {
    const std::unique_ptr<TWorkbook> Book = OpenWorkbook(Bytes, QStringLiteral("fuzz"));
    for (const QString& Name : Book->SheetNames().mid(0, 4)) {
      try {
        const TWorksheetCells& Cells = Book->Sheet(Name);
        if (const auto Used = Cells.UsedRange())
          if (Used->First.Row > Used->Last.Row || Used->First.Column > Used->Last.Column ||
              Used->Last.Row >= MaxWorkbookRows || Used->Last.Column >= MaxWorkbookColumns)
            __builtin_trap();
        for (int Row = 0; Row < 6; ++Row)
          for (int Column = 0; Column < 4; ++Column) {
            const TCellAddress Address{Row, Column};
            try {
              (void)WorkbookCellNumber(Cells.At(Address), Address);
              (void)WorkbookCellText(Cells.At(Address), Address);
            } catch (const EKelError&) {
              // Errors, formulas without a value, texts that are no number.
            }
          }
        (void)Cells.At({MaxWorkbookRows - 1, MaxWorkbookColumns - 1});
        // A few bytes can claim a used range of millions of cells; reading it as a
        // table is linear and bounded, so large ranges are left out here to keep
        // each run short (the table logic sees the same shapes in small ranges).
        if (const auto Used = Cells.UsedRange();
            Used && qint64(Used->Last.Row - Used->First.Row + 1) *
                            (Used->Last.Column - Used->First.Column + 1) >
                        MaxFuzzedTableCells)
          continue;
        const TWorkbookTable Table = WorkbookTable(Cells, QStringLiteral("fuzz"));
        for (const auto& Values : Table.Data.Values)
          if (Values.size() != Table.Data.X.size()) __builtin_trap();
      } catch (const EKelError&) {
        // A sheet that cannot be read or offers no table.
      }
    }
  } catch (const EKelError&) {
    // Not a workbook, or one whose parts cannot be read.
  }
  return 0;
}
