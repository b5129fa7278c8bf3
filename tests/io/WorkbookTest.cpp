// The workbook readers: cell names, every used cell of the fixtures against the
// office suite's own CSV export of the same files (data/workbooks, written by
// make_workbooks.py), cells of every kind worked out by hand, and hostile files
// that must be refused or read in bounded time and memory.
#include "io/Workbook.h"
#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Fixtures live under the data folder fixed at build time. The name may carry a subfolder such as
// hostile/, and an empty name gives the folder itself, which the export listing below relies on.
QString WorkbookPath(const QString& Name) {
  return QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/") + Name;
}

// RFC 4180 rows: fields split at commas outside double quotes.
std::vector<QStringList> ReadCsv(const QString& Path) {
  QFile File(Path);
  // EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void. A
  // missing file then yields no rows, and the cell comparisons fail on their own.
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
  const QString Text = QString::fromUtf8(File.readAll());
  std::vector<QStringList> Rows;
  QStringList Row;
  QString Field;
  bool Quoted = false;
  // Walks the text one character at a time with a single Quoted flag. Inside quotes, a doubled
  // quote is one literal quote and a lone quote closes the quoting. Outside, a comma ends the
  // field and a newline ends the row. For the line a,"b,""c""" this gives the fields a and b,"c.
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text[i];
    if (Quoted) {
      if (C == u'"' && i + 1 < Text.size() && Text[i + 1] == u'"') {
        Field += u'"';
        ++i;
      } else if (C == u'"') {
        Quoted = false;
      } else {
        Field += C;
      }
    } else if (C == u'"') {
      Quoted = true;
    } else if (C == u',') {
      Row << Field;
      Field.clear();
    } else if (C == u'\n') {
      Row << Field;
      Rows.push_back(Row);
      Row.clear();
      Field.clear();
    } else {
      Field += C;
    }
  }
  return Rows;
}

// Prints all three fields of a cell for failure messages. Seventeen significant digits make two
// doubles that differ only in their last bit print differently.
std::string Show(const TWorkbookCell& Cell) {
  return QStringLiteral("kind %1, value %2, text '%3'")
      .arg(int(Cell.Kind))
      .arg(Cell.Value, 0, 'g', 17)
      .arg(Cell.Text)
      .toStdString();
}

// The office suite writes numbers and day numbers as digits, truth values as
// TRUE and FALSE, and texts as they are.
::testing::AssertionResult SameAsExported(const TWorkbookCell& Cell, const QString& Shown) {
  using K = TWorkbookCellKind;
  // Ok is false when the exported field is not a number, such as text or an empty field. A number
  // or date cell never matches such a field.
  bool Ok = false;
  const double Number = Shown.toDouble(&Ok);
  switch (Cell.Kind) {
  case K::wcEmpty:
    if (Shown.isEmpty()) return ::testing::AssertionSuccess();
    break;
  case K::wcNumber:
  case K::wcDate:
    // The tolerance is relative above 1 and absolute below it. For the day number 45352.25 it
    // allows about 4.5e-5, and for 0.25 it allows 1e-9.
    if (Ok && std::abs(Cell.Value - Number) <= 1e-9 * std::max(1.0, std::abs(Number)))
      return ::testing::AssertionSuccess();
    break;
  case K::wcBoolean:
    // Any nonzero value counts as true.
    if (Shown == (Cell.Value != 0 ? u"TRUE" : u"FALSE")) return ::testing::AssertionSuccess();
    break;
  case K::wcText:
    if (Cell.Text == Shown) return ::testing::AssertionSuccess();
    break;
  // The other kinds, such as errors, uncomputed formulas or broken references, have no exported
  // form to compare against and end in failure here.
  default:
    break;
  }
  return ::testing::AssertionFailure()
         << Show(Cell) << ", exported as '" << Shown.toStdString() << "'";
}

} // namespace

// Addresses are zero-based {Row, Column}, so $A7 is row 6, column 0. Columns count in bijective
// base 26: Z is 25, AA is 26 and AZ is 26 + 25 = 51. XFD1048576 is the largest accepted name. A
// dollar sign may stand once before each part and outer spaces are trimmed, while inner spaces,
// signs, row zero and trailing letters are refused.
TEST(WorkbookCellNames, ParsedAndWritten) {
  struct TCase {
    const char* Name;
    std::optional<TCellAddress> Address;
  } Cases[] = {
      {"A1", TCellAddress{0, 0}},    {"$B$2", TCellAddress{1, 1}},
      {"b2", TCellAddress{1, 1}},    {" C3 ", TCellAddress{2, 2}},
      {"$A7", TCellAddress{6, 0}},   {"A$7", TCellAddress{6, 0}},
      {"AA10", TCellAddress{9, 26}}, {"XFD1048576", TCellAddress{1048575, 16383}},
      {"XFE1", std::nullopt},        {"A0", std::nullopt},
      {"A1048577", std::nullopt},    {"B", std::nullopt},
      {"2", std::nullopt},           {"A1B", std::nullopt},
      {"$$A1", std::nullopt},        {"", std::nullopt},
      {"AAAA1", std::nullopt},       {"A99999999", std::nullopt},
      {"A 1", std::nullopt},         {"A-1", std::nullopt},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ParseCellName(QString::fromLatin1(C.Name)), C.Address) << C.Name;
  // CellName writes names back without dollar signs. The last two-letter column ZZ is 701 and the
  // first three-letter column AAA is 702.
  struct TNameCase {
    TCellAddress Address;
    const char* Name;
  } Names[] = {{{0, 0}, "A1"},     {{0, 25}, "Z1"},     {{0, 26}, "AA1"},
               {{4, 51}, "AZ5"},   {{0, 52}, "BA1"},    {{1048575, 701}, "ZZ1048576"},
               {{0, 702}, "AAA1"}, {{0, 16383}, "XFD1"}};
  for (const TNameCase& C : Names)
    EXPECT_EQ(CellName(C.Address), QString::fromLatin1(C.Name)) << C.Name;
}

// Every sheet of every fixture, cell by cell, as the office suite exports it.
TEST(WorkbookReaders, EveryUsedCellAsTheOfficeSuiteReadsIt) {
  for (const char* Book :
       {"table.xlsx", "table.ods", "table.xls", "mixed.xlsx", "mixed1904.xlsx"}) {
    SCOPED_TRACE(Book);
    const QString Name = QString::fromLatin1(Book);
    const std::unique_ptr<TWorkbook> Workbook = OpenWorkbook(WorkbookPath(Name));
    QStringList Exported;
    // Each sheet's export is a file named book.sheet.expected.csv, so the sheet names a book
    // should have are read off the file names in the data folder.
    for (const QFileInfo& File :
         QDir(WorkbookPath(QString())).entryInfoList({Name + ".*.expected.csv"}))
      Exported << File.fileName().mid(Name.size() + 1).chopped(int(sizeof ".expected.csv") - 1);
    QStringList Sheets = Workbook->SheetNames();
    // Both lists are sorted because the workbook's own sheet order need not match the folder
    // listing.
    Sheets.sort();
    Exported.sort();
    EXPECT_EQ(Sheets, Exported);
    for (const QString& Sheet : Exported) {
      SCOPED_TRACE(Sheet.toStdString());
      const std::vector<QStringList> Rows =
          ReadCsv(WorkbookPath(QStringLiteral("%1.%2.expected.csv").arg(Name, Sheet)));
      const TWorksheetCells& Cells = Workbook->Sheet(Sheet);
      int Columns = 0;
      // Every exported field is compared, empty ones included, and those must read as empty cells.
      for (std::size_t r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < Rows[r].size(); ++c) {
          // Columns ends as the width of the widest exported row, the bound for the used range
          // below.
          Columns = std::max(Columns, int(Rows[r].size()));
          const TCellAddress Address{int(r), c};
          EXPECT_TRUE(SameAsExported(Cells.At(Address), Rows[r][c]))
              << CellName(Address).toStdString();
        }
      // Nothing beyond what the export shows.
      const auto Used = Cells.UsedRange();
      // Every exported sheet must have at least one used cell.
      ASSERT_TRUE(Used);
      // Addresses are zero-based, so the last used row must lie below the number of exported rows.
      EXPECT_LT(Used->Last.Row, int(Rows.size()));
      EXPECT_LT(Used->Last.Column, Columns);
    }
  }
}

TEST(WorkbookReaders, SheetsByNameIgnoringCase) {
  const std::unique_ptr<TWorkbook> Book = OpenWorkbook(WorkbookPath(QStringLiteral("mixed.xlsx")));
  EXPECT_EQ(Book->SheetNames(),
            QStringList({QStringLiteral("Data"), QStringLiteral("Other Sheet")}));
  // {1, 0} is A2. The sheet is asked for with a different case than it is stored with.
  EXPECT_EQ(Book->Sheet(QStringLiteral("OTHER sheet")).At({1, 0}).Value, 200);
  try {
    Book->Sheet(QStringLiteral("Missing"));
    FAIL() << "a missing sheet was read";
  } catch (const EKelError& Error) {
    // The message starts with the missing name in quotes and then names the book.
    EXPECT_TRUE(Error.Message().startsWith(u"Worksheet \"Missing\" not found in ")) << Error.what();
  }
}

// An xls handed over in memory goes through a private file.
TEST(WorkbookReaders, CompoundFileFromMemory) {
  QFile File(WorkbookPath(QStringLiteral("table.xls")));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // The second argument names the data where a path would otherwise stand.
  const std::unique_ptr<TWorkbook> Book = OpenWorkbook(File.readAll(), QStringLiteral("memory"));
  // {2, 1} is B3 of the sheet named table.
  EXPECT_EQ(Book->Sheet(QStringLiteral("table")).At({2, 1}).Value, 12.25);
}

// Cells of every kind, read off the hand-made parts in make_workbooks.py.
TEST(WorkbookReaders, CellKinds) {
  using K = TWorkbookCellKind;
  // Each case names a book in the hostile folder, a sheet and a cell, then the kind, value and
  // text expected. Value is 0 and text empty where they do not apply.
  struct TCase {
    const char *Book, *Sheet, *Cell;
    K Kind;
    double Value;
    const char* Text;
  } Cases[] = {
      {"edge.xlsx", "Edge", "A1", K::wcUncomputed, 0, ""},
      {"edge.xlsx", "Edge", "B1", K::wcNumber, 5, ""},
      {"edge.xlsx", "Edge", "C1", K::wcNumber, 6, ""}, // no reference: after B1
      {"edge.xlsx", "Edge", "A2", K::wcError, 0, "#DIV/0!"},
      {"edge.xlsx", "Edge", "A3", K::wcBroken, 0, "refers to shared string 7 of 2"},
      {"edge.xlsx", "Edge", "B3", K::wcBroken, 0, "refers to shared string -1 of 2"},
      {"edge.xlsx", "Edge", "A4", K::wcText, 0, "inline"},
      {"edge.xlsx", "Edge", "B4", K::wcText, 0, "one"},
      {"edge.xlsx", "Edge", "A5", K::wcText, 0, "formula text"}, // a row without number: after 4
      {"edge.xlsx", "Edge", "A6", K::wcEmpty, 0, ""},
      // 2024-02-29 is day 45351 (the office suite's export of mixed.xlsx), 06:00 a quarter.
      {"edge.xlsx", "Edge", "A7", K::wcDate, 45352.25, ""},
      {"huge-reference.xlsx", "Far", "A2", K::wcNumber, 2, ""},
      {"cells.ods", "Cells", "A1", K::wcError, 0, "#DIV/0!"},
      {"cells.ods", "Cells", "B1", K::wcUncomputed, 0, ""},
      {"cells.ods", "Cells", "C1", K::wcDate, 45351.5, ""},
      {"cells.ods", "Cells", "D1", K::wcBoolean, 1, ""},
      {"cells.ods", "Cells", "E1", K::wcNumber, 0.25, ""},
      {"cells.ods", "Cells", "F1", K::wcDate, 6.5 / 24, ""},
      {"cells.ods", "Cells", "A2", K::wcNumber, 7, ""},
      {"cells.ods", "Cells", "B2", K::wcEmpty, 0, ""}, // covered by A2
      {"cells.ods", "Cells", "C2", K::wcText, 0, "a  b\nc"},
      {"repeated.ods", "Huge", "A1", K::wcNumber, 1, ""},
      {"repeated.ods", "Huge", "B1", K::wcText, 0, "2"},
      {"repeated.ods", "Huge", "C1", K::wcNumber, 3, ""},
      {"repeated.ods", "Huge", "XFD1", K::wcNumber, 3, ""},
      {"repeated.ods", "Huge", "A2", K::wcNumber, 9, ""},
      {"repeated.ods", "Huge", "C5", K::wcNumber, 9, ""},
      {"repeated.ods", "Huge", "XFD1048576", K::wcNumber, 9, ""},
      {"empty.xlsx", "Empty", "A1", K::wcEmpty, 0, ""},
      // Built-in date format 14, elapsed hours, a quoted "day", a [Red] colour, a
      // style past the table, "mmm-yy", the general format.
      {"styles.xlsx", "Styles", "A1", K::wcDate, 45351, ""},
      {"styles.xlsx", "Styles", "B1", K::wcDate, 1.25, ""},
      {"styles.xlsx", "Styles", "C1", K::wcNumber, 3, ""},
      {"styles.xlsx", "Styles", "D1", K::wcNumber, 4, ""},
      {"styles.xlsx", "Styles", "E1", K::wcNumber, 5, ""},
      {"styles.xlsx", "Styles", "F1", K::wcDate, 45352, ""},
      {"styles.xlsx", "Styles", "G1", K::wcNumber, 7, ""},
      {"small-bomb.xlsx", "Blanks", "A1", K::wcNumber, 4, ""},
      // Sizes the archive claims are not believed: the member is read as it unpacks.
      {"claims-gigabytes.xlsx", "Claims", "A1", K::wcNumber, 1, ""},
      {"records.xls", "Sheet1", "B1", K::wcNumber, 2.5, ""},
      {"records.xls", "Sheet1", "A2", K::wcText, 0, "Z\xc3\xbcrich"},
      {"records.xls", "Sheet1", "B2", K::wcEmpty, 0, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Book) + " " + C.Cell);
    // The book is opened anew for every case, so no case depends on another.
    const auto Book = OpenWorkbook(WorkbookPath(QStringLiteral("hostile/") + C.Book));
    const TWorkbookCell& Cell =
        Book->Sheet(QString::fromLatin1(C.Sheet)).At(*ParseCellName(QString::fromLatin1(C.Cell)));
    EXPECT_EQ(Cell.Kind, C.Kind) << Show(Cell);
    // A tolerance rather than equality keeps day fractions such as 6.5/24 comparable.
    EXPECT_NEAR(Cell.Value, C.Value, 1e-9) << Show(Cell);
    // Texts in the table are UTF-8 bytes, hence fromUtf8 here.
    EXPECT_EQ(Cell.Text, QString::fromUtf8(C.Text)) << Show(Cell);
  }
}

TEST(WorkbookReaders, UsedRanges) {
  const auto Huge = OpenWorkbook(WorkbookPath(QStringLiteral("hostile/repeated.ods")));
  const auto Range = Huge->Sheet(QStringLiteral("Huge")).UsedRange();
  ASSERT_TRUE(Range);
  EXPECT_EQ(Range->First, (TCellAddress{0, 0}));
  // Repeated cells reach the sheet's bounds, so the used range ends at the very last row and
  // column.
  EXPECT_EQ(Range->Last, (TCellAddress{MaxWorkbookRows - 1, MaxWorkbookColumns - 1}));
  const auto Empty = OpenWorkbook(WorkbookPath(QStringLiteral("hostile/empty.xlsx")));
  // A sheet without any used cell has no used range at all, rather than a one-cell range at A1.
  EXPECT_FALSE(Empty->Sheet(QStringLiteral("Empty")).UsedRange());
}

// Files that cannot be read give a message saying why, never a crash or a hang.
TEST(WorkbookReaders, HostileFilesRefused) {
  // Each case pairs a file and a sheet to read with the reason the message must contain.
  struct TCase {
    const char *Book, *Sheet, *Message;
  } Cases[] = {
      {"missing-part.xlsx", "Gone", "part xl/worksheets/sheet1.xml is missing"},
      {"broken-xml.xlsx", "Broken", "broken XML in xl/worksheets/sheet1.xml"},
      {"doctype.xlsx", "Lol", "document type declarations are not allowed"},
      {"bomb.xlsx", "Bomb", "part xl/worksheets/sheet1.xml unpacks to more than 134217728 bytes"},
      {"not-a-workbook.xlsx", "", "not an xlsx, ods or xls workbook"},
      {"truncated.xlsx", "", "broken zip archive"},
      {"records-truncated.xls", "Sheet1", "the record at byte 74 runs past the end"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Book);
    const QString Path = WorkbookPath(QStringLiteral("hostile/") + C.Book);
    try {
      const auto Book = OpenWorkbook(Path);
      // Opening and reading the sheet both sit inside the try, so a refusal from either step is
      // accepted.
      Book->Sheet(QString::fromLatin1(C.Sheet));
      ADD_FAILURE() << "read without error";
    } catch (const EKelError& Error) {
      // The message starts with the prefix and the full path, so the file that failed is named
      // first.
      EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("Cannot read workbook %1: ").arg(Path)))
          << Error.what();
      // The prefix appears exactly once, so a reason raised deep inside a reader is not wrapped
      // twice on its way out.
      EXPECT_EQ(Error.Message().count(QStringLiteral("Cannot read workbook")), 1) << Error.what();
      // The reason is matched as a part of the message, anywhere after the prefix.
      EXPECT_TRUE(Error.Message().contains(QString::fromLatin1(C.Message))) << Error.what();
    }
  }
}

// In another language the reason is named once too, in that language's words.
TEST(WorkbookReaders, TranslatedRefusalNamesTheBookOnce) {
  // The replaced text keeps two %s places, book first and reason second, as the expected message
  // below shows.
  SetMsgText(TMsg::WorkbookCannotRead, QStringLiteral("Arbeitsmappe %s unlesbar: %s"));
  SetMsgText(TMsg::WorkbookDoctype, QStringLiteral("keine Dokumenttypen"));
  const QString Path = WorkbookPath(QStringLiteral("hostile/doctype.xlsx"));
  QString Message;
  try {
    OpenWorkbook(Path)->Sheet(QStringLiteral("Lol"));
  } catch (const EKelError& Error) {
    Message = Error.Message();
  }
  // The texts are put back before the checks, so the replaced wording cannot reach later tests
  // even when a check here fails.
  ResetMsgTexts();
  EXPECT_TRUE(Message.startsWith(QStringLiteral("Arbeitsmappe %1 unlesbar: ").arg(Path)))
      << Message.toStdString();
  // As in English, the book is named once, so the translated prefix is not added twice.
  EXPECT_EQ(Message.count(QStringLiteral("Arbeitsmappe")), 1) << Message.toStdString();
  EXPECT_TRUE(Message.contains(QStringLiteral("keine Dokumenttypen"))) << Message.toStdString();
}
