// The spreadsheet source: which cells of a range become points, further value
// lists and labels, the messages for missing settings, cells that are no number,
// and the data export's spreadsheet read back. Expected points are read off
// data/workbooks/write_mixed.c by hand.
#include "io/ExcelSource.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "io/Registration.h"
#include "io/SpreadsheetExport.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

QString WorkbookPath(const QString& Name) {
  return QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/") + Name;
}

struct TSourceChart {
  TChart Chart;
  TLineSeries* Series = new TLineSeries(&Chart);
  TKelExcelSource* Source = new TKelExcelSource(&Chart);
  TSourceChart(const QString& Book = QStringLiteral("mixed.xlsx"),
               const QString& Sheet = QStringLiteral("Data")) {
    RegisterDataSourceClasses();
    Chart.AddSeries(Series);
    Source->SetFileName(WorkbookPath(Book));
    Source->SetWorkSheet(Sheet);
    Source->SetSeries(Series);
  }
  // Loads the range; the message of the error that ended the load, if any.
  QString Load(const QString& From, const QString& To) {
    Source->SetRangeFrom(From);
    Source->SetRangeTo(To);
    try {
      Source->Open();
    } catch (const EKelError& Error) {
      return Error.Message();
    }
    return QString();
  }
  std::vector<double> Values() const {
    const auto V = Series->MandatoryValueList().Values();
    return {V.begin(), V.end()};
  }
};

} // namespace

// Columns B, C and D of sheet Data, rows 2 to 6: 1.5 2 3.25 -4 0.005 / 10 20 _
// 40 50 / "12" "abc" TRUE 3 _; E2 holds 7 for the merged E2:F3, B7 a formula
// worth 2.755, A8 and B8 the dates 2024-02-29 12:00 and 1999-12-31.
TEST(ExcelSource, RangeTable) {
  struct TCase {
    const char *Book, *From, *To;
    std::vector<double> Points;
    const char* Error; // how the message starts, or nothing
  } Cases[] = {
      {"mixed.xlsx", "B2", "B6", {1.5, 2, 3.25, -4, 0.005}, nullptr},
      {"mixed.xlsx", "B2", "F2", {1.5, 10, 12, 7, 0}, nullptr},       // one row; F2 lies under E2
      {"mixed.xlsx", "B2", "D4", {1.5, 10, 12}, nullptr},             // the first row only
      {"mixed.xlsx", "B6", "B2", {1.5, 2, 3.25, -4, 0.005}, nullptr}, // reversed
      {"mixed.xlsx", "D2", "B2", {1.5, 10, 12}, nullptr},
      {"mixed.xlsx", "B7", "B7", {2.755}, nullptr},             // one cell, one point
      {"mixed.xlsx", "C2", "C6", {10, 20, 0, 40, 50}, nullptr}, // an empty cell is 0
      {"mixed.xlsx", "D2", "D2", {12}, nullptr},                // "12" as text
      {"mixed.xlsx", "D4", "D5", {1, 3}, nullptr},              // TRUE
      {"mixed.xlsx", "$B$2", "$B$3", {1.5, 2}, nullptr},
      {"mixed.xlsx", "b2", "b3", {1.5, 2}, nullptr},
      {"mixed.xlsx", "A8", "B8", {45351.5, 36525}, nullptr},
      {"mixed1904.xlsx", "A8", "B8", {46813.5, 37987}, nullptr}, // the same serials 1462 days later
      {"mixed.xlsx", "D2", "D6", {12}, "Cell D3: 'abc' is not a valid floating point value"},
      {"mixed.xlsx", "A2", "A2", {}, "Cell A2: 'a' is not a valid floating point value"},
      {"mixed.xlsx",
       "B1",
       "B1048576",
       {},
       "Range B1:B1048576 gives 1048576 cells; at most 1000000"},
      {"mixed.xlsx", "B2", "B", {}, "\"B\" is not a cell name"},
      {"hostile/edge.xlsx", "A1", "A1", {}, "Cell A1 holds a formula without a computed value"},
      {"hostile/edge.xlsx", "A2", "A2", {}, "Cell A2 holds the error #DIV/0!"},
      {"hostile/edge.xlsx", "A3", "A3", {}, "Cell A3 refers to shared string 7 of 2"},
      {"hostile/empty.xlsx", "A1", "A3", {0, 0, 0}, nullptr},
      {"hostile/repeated.ods", "A1", "C5", {1, 2, 3}, nullptr},
      {"hostile/repeated.ods", "A2", "A5", {9, 9, 9, 9}, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Book) + " " + C.From + ":" + C.To);
    const QString Book = QString::fromLatin1(C.Book);
    const QString Sheet = Book.startsWith(u"hostile/edge")       ? QStringLiteral("Edge")
                          : Book.startsWith(u"hostile/empty")    ? QStringLiteral("Empty")
                          : Book.startsWith(u"hostile/repeated") ? QStringLiteral("huge")
                                                                 : QStringLiteral("data");
    TSourceChart S(Book, Sheet);
    // Earlier points stay only where the range itself gave some before failing.
    S.Series->Add(-99);
    const QString Error = S.Load(QString::fromLatin1(C.From), QString::fromLatin1(C.To));
    if (C.Error)
      EXPECT_TRUE(Error.startsWith(QString::fromLatin1(C.Error))) << Error.toStdString();
    else
      EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
    // A range refused before any cell was read leaves the series as it was.
    const bool Untouched = C.Error && C.Points.empty() && !QByteArray(C.Error).startsWith("Cell");
    EXPECT_EQ(S.Values(), Untouched ? std::vector<double>{-99} : C.Points);
  }
}

TEST(ExcelSource, RangeFromTheMandatoryList) {
  TSourceChart S;
  S.Series->MandatoryValueList().SetValueSource(QStringLiteral("B2:B6"));
  EXPECT_EQ(S.Load(QString(), QString()), QString());
  EXPECT_EQ(S.Values(), (std::vector<double>{1.5, 2, 3.25, -4, 0.005}));
  EXPECT_EQ(S.Source->RangeFrom(), QStringLiteral("B2"));
  EXPECT_EQ(S.Source->RangeTo(), QStringLiteral("B6"));
  // Without a colon the list names no range.
  TSourceChart T;
  T.Series->MandatoryValueList().SetValueSource(QStringLiteral("B2"));
  EXPECT_EQ(T.Load(QString(), QString()),
            QStringLiteral("Range must be specified. (ie: From A1 to A10)"));
}

TEST(ExcelSource, MissingSettings) {
  TSourceChart S;
  S.Source->SetFileName(QString());
  EXPECT_EQ(S.Load(QStringLiteral("B2"), QStringLiteral("B3")), QStringLiteral("Excel file empty"));
  TSourceChart T(QStringLiteral("mixed.xlsx"), QString());
  EXPECT_EQ(T.Load(QStringLiteral("B2"), QStringLiteral("B3")),
            QStringLiteral("Excel WorkSheet must be specified"));
  TSourceChart U;
  EXPECT_EQ(U.Load(QStringLiteral("B2"), QString()),
            QStringLiteral("Range must be specified. (ie: From A1 to A10)"));
  TSourceChart V(QStringLiteral("mixed.xlsx"), QStringLiteral("Nowhere"));
  EXPECT_TRUE(V.Load(QStringLiteral("B2"), QStringLiteral("B3"))
                  .startsWith(u"Worksheet \"Nowhere\" not found"));
  TSourceChart W(QStringLiteral("no-such-book.xlsx"));
  EXPECT_TRUE(
      W.Load(QStringLiteral("B2"), QStringLiteral("B3")).startsWith(u"Cannot read workbook"));
  EXPECT_FALSE(W.Source->Active());
}

TEST(ExcelSource, FurtherListsOnlyIntoExistingPoints) {
  TSourceChart S;
  S.Series->XValues().SetValueSource(QStringLiteral("C2:C6"));
  EXPECT_EQ(S.Load(QStringLiteral("B2"), QStringLiteral("B4")), QString());
  ASSERT_EQ(S.Series->Count(), 3);
  EXPECT_EQ(S.Series->XValue(0), 10);
  EXPECT_EQ(S.Series->XValue(1), 20);
  EXPECT_EQ(S.Series->XValue(2), 0);
  // A one-row range gives its cells along the row.
  S.Series->XValues().SetValueSource(QStringLiteral("B5:C5"));
  S.Source->Refresh();
  EXPECT_EQ(S.Series->XValue(0), -4);
  EXPECT_EQ(S.Series->XValue(1), 40);
  EXPECT_EQ(S.Series->XValue(2), 2); // beyond the range: the place Add gave it
}

TEST(ExcelSource, Labels) {
  struct TCase {
    const char *From, *To;
    QStringList Labels;
  } Cases[] = {
      {"A2", "A6", {"a", "b", "c"}},  // more labels than points: the rest ignored
      {"A2", "D2", {"a", "", ""}},    // one row: only the first point's label
      {"A3", "B4", {"b", "c", ""}},   // the first column
      {"B2", "B3", {"1.5", "2", ""}}, // numbers as text
      {"D4", "D4", {"TRUE", "", ""}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.From) + ":" + C.To);
    TSourceChart S;
    S.Source->SetLabelsFrom(QString::fromLatin1(C.From));
    S.Source->SetLabelsTo(QString::fromLatin1(C.To));
    EXPECT_EQ(S.Load(QStringLiteral("C2"), QStringLiteral("C4")), QString());
    ASSERT_EQ(S.Series->Count(), 3);
    QStringList Got;
    for (int i = 0; i < 3; ++i)
      Got << S.Series->XLabel(i);
    EXPECT_EQ(Got, C.Labels);
    // A point added later has no label of the range.
    S.Series->Add(5);
    EXPECT_EQ(S.Series->XLabel(3), QString());
  }
}

TEST(ExcelSource, ChangesCloseTheSource) {
  TSourceChart S;
  EXPECT_EQ(S.Load(QStringLiteral("B2"), QStringLiteral("B3")), QString());
  ASSERT_TRUE(S.Source->Active());
  S.Source->SetLabelsTo(QStringLiteral("A3"));
  EXPECT_FALSE(S.Source->Active());
  EXPECT_EQ(S.Series->Count(), 0);
  EXPECT_EQ(S.Source->Description(), QStringLiteral("Excel"));
  EXPECT_EQ(S.Source->Editor(), QStringLiteral("TExcelSourceForm"));
  EXPECT_EQ(TKelExcelSource::SheetNames(WorkbookPath(QStringLiteral("table.ods"))),
            QStringList{QStringLiteral("table")});
}

// The data export's spreadsheet read back through the source (the office suite
// reads the same file in io_workbook_read_back).
TEST(ExcelSource, DataExportReadBack) {
  RegisterSeriesClasses();
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  const double Values[] = {3.5, -1, 1e6, 0.125};
  const char* Labels[] = {"North", "South", "Zürich", "West"};
  for (int i = 0; i < 4; ++i)
    Series->Add(Values[i], QString::fromUtf8(Labels[i]));
  TSeriesDataXLS Export(&Chart, Series);
  Export.SetIncludeHeader(true);
  const QString Path = test::TestOutputPath(QStringLiteral("io/workbook-readback.xls"));
  QDir().mkpath(QFileInfo(Path).path());
  Export.SaveToFile(Path);

  TChart Target;
  auto* Read = new TLineSeries(&Target);
  Target.AddSeries(Read);
  auto* Source = new TKelExcelSource(&Target);
  Source->SetFileName(Path);
  Source->SetWorkSheet(QStringLiteral("sheet1"));
  // Columns Text and Y under a header row.
  Source->SetRangeFrom(QStringLiteral("B2"));
  Source->SetRangeTo(QStringLiteral("B5"));
  Source->SetLabelsFrom(QStringLiteral("A2"));
  Source->SetLabelsTo(QStringLiteral("A5"));
  Source->SetSeries(Read);
  Source->Open();
  ASSERT_EQ(Read->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Read->YValue(i), Values[i]);
    EXPECT_EQ(Read->XLabel(i), QString::fromUtf8(Labels[i]));
  }
}
