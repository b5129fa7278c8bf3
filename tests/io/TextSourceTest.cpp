// The delimited text source: field functions, automatic detection, manual fields,
// load modes, encodings, the string list of another component, and documents
// that keep a source. Expected points are worked out by hand from the lines.
#include "io/TextSource.h"
#include "core/ClassRegistry.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/TextFields.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "io/ChartFile.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <tuple>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Expected and read points share this shape; Null defaults to false, so an expected point written
// with three values is a non-null one.
struct TPoint2 {
  double X, Y;
  QString Label;
  bool Null = false;
};

// Series' points as (X, Y, label, null) for comparison.
std::vector<TPoint2> Points(const TChartSeries& S) {
  // A series without labels, or with fewer labels than points, gives an empty label, so expected
  // points can leave the label as "".
  std::vector<TPoint2> Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.push_back({S.XValue(i), S.YValue(i), S.Labels().Count() > i ? S.XLabel(i) : QString(),
                      S.IsNull(i)});
  return Result;
}

::testing::AssertionResult SamePoints(const std::vector<TPoint2>& Expected, const TChartSeries& S) {
  // Points are compared with exact ==, so expected X and Y must be values the parser yields
  // exactly; == also treats -0.0 and 0.0 as equal, which is why some tests check signbit
  // separately. The first point that differs is reported in full.
  const std::vector<TPoint2> Got = Points(S);
  // Sizes are checked first so the index loop below never reads past either vector.
  if (Got.size() != Expected.size())
    return ::testing::AssertionFailure() << Got.size() << " points, expected " << Expected.size();
  for (std::size_t i = 0; i < Got.size(); ++i)
    if (Got[i].X != Expected[i].X || Got[i].Y != Expected[i].Y ||
        Got[i].Label != Expected[i].Label || Got[i].Null != Expected[i].Null)
      return ::testing::AssertionFailure()
             << "point " << i << ": (" << Got[i].X << ", " << Got[i].Y << ", '"
             << Got[i].Label.toStdString() << "', null " << Got[i].Null << "), expected ("
             << Expected[i].X << ", " << Expected[i].Y << ", '" << Expected[i].Label.toStdString()
             << "', null " << Expected[i].Null << ")";
  return ::testing::AssertionSuccess();
}

// Truncate makes each write replace the whole file, so a shorter case never leaves the tail of a
// longer one behind.
void WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(Bytes);
}

// Each test gets a fresh chart holding one line series named Series1 and a text source Source1
// bound to it; the tests change fields, separator, file name and load mode on these two.
class TextSource : public ::testing::Test {
protected:
  // Runs once before the suite's first test, so the series and data source classes are registered
  // before any test lists sources or restores a document.
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterDataSourceClasses();
  }
  TextSource() {
    Series = new TLineSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
    Source = new TSeriesTextSource(&Chart);
    Source->SetName(QStringLiteral("Source1"));
    Source->SetSeries(Series);
  }
  // Switching the source off and back on makes every call a fresh load from the given lines, even
  // when an earlier case left it active.
  void Load(const QStringList& Lines) {
    Source->SetText(Lines);
    Source->SetActive(false);
    Source->SetActive(true);
  }
  TChart Chart;
  TLineSeries* Series;
  TSeriesTextSource* Source;
};

} // namespace

// Field numbers start at 1, and the number one past the last field gives an empty field. Quotes
// and spaces are kept as they are, so "\"x\" ; y" splits into "\"x\" " and " y". An empty line
// counts no fields, and a trailing separator adds none: "a;1;" counts 2.
TEST(TextFields, CountAndExtractByPosition) {
  struct TCase {
    QString Line, Separator;
    int Count;
    QStringList Fields; // 1 to Count + 1 (the one beyond the last is empty)
  } Cases[] = {
      {"10,,30", ",", 3, {"10", "", "30", ""}},
      {"a;1;", ";", 2, {"a", "1", ""}},
      {"", ";", 0, {""}},
      {"\"x\" ; y", ";", 2, {"\"x\" ", " y", ""}},
      {"a::b::c", "::", 3, {"a", "b", "c", ""}},
      {"single", ",", 1, {"single", ""}},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(KelNumFields(C.Line, C.Separator), C.Count) << C.Line.toStdString();
    for (int k = 1; k <= C.Fields.size(); ++k)
      EXPECT_EQ(KelExtractField(C.Line, k, C.Separator).toString(), C.Fields[k - 1])
          << C.Line.toStdString() << " field " << k;
    // All at once, for every count of fields asked.
    for (qsizetype n = 1; n <= C.Fields.size(); ++n) {
      // Each slot starts as "unset", so a slot the split does not write shows up as a mismatch;
      // asking for fewer fields than the line holds must fill exactly that many.
      std::vector<QStringView> Split(std::size_t(n), u"unset");
      KelSplitFields(C.Line, C.Separator, Split);
      for (qsizetype k = 0; k < n; ++k)
        EXPECT_EQ(Split[std::size_t(k)].toString(), C.Fields[k])
            << C.Line.toStdString() << " split " << n << " field " << k + 1;
    }
  }
  // The cases expect the most frequent of space, comma, semicolon and tab to win ("a,b c;d;e" has
  // two semicolons), and a space where no separator occurs or on a tie ("ab", "a b,c").
  struct TDetect {
    QString Line, Separator;
  } Detects[] = {{"1 2 3 4", " "}, {"a,b;c,d", ","}, {"a;b;c", ";"}, {"a\tb", "\t"},
                 {"ab", " "},      {"a b,c", " "},   {"a,b c;d;e", ";"}};
  for (const TDetect& D : Detects)
    EXPECT_EQ(KelDetectSeparator(D.Line), D.Separator) << D.Line.toStdString();
  // The global separator is ";" by default; the scope sets "|" for the two-argument
  // KelExtractField, and the check after the block shows ";" is back once the scope ends.
  EXPECT_EQ(KelFieldSeparator(), ";");
  {
    TFieldSeparatorScope Scope(QStringLiteral("|"));
    EXPECT_EQ(KelExtractField(u"a|b", 2).toString(), "b");
  }
  EXPECT_EQ(KelFieldSeparator(), ";");
}

TEST(DateTimeParsing, StrictAndLenient) {
  const TKelFormatSettings English = TKelFormatSettings::English();
  // Date-times are days with the time of day as a fraction, so Half is 12:00.
  const double Jan5 = KelEncodeDate(2020, 1, 5);
  const double Half = 0.5;
  struct TCase {
    QString Text;
    std::optional<double> Strict, Lenient;
  } Cases[] = {
      {"1/5/2020", Jan5, Jan5},
      {"2020-01-05", Jan5, Jan5},
      {"1/5/2020 12:00", Jan5 + Half, Jan5 + Half},
      {"1-5-2020", std::nullopt, Jan5},
      {"1.5.2020", std::nullopt, Jan5},
      {"5 Jan 2020", std::nullopt, Jan5},
      {"January 5, 2020", std::nullopt, Jan5},
      {"5-jan-20", std::nullopt, Jan5},
      {"Jan 5 2020 12:00 PM", std::nullopt, Jan5 + Half},
      {"13/45/2020", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const TCase& C : Cases) {
    // The lenient parser is checked on every case and gives nullopt where it fails; the strict one
    // either matches or throws.
    EXPECT_EQ(KelStrToDateTimeLenient(C.Text, English), C.Lenient) << C.Text.toStdString();
    if (C.Strict) {
      EXPECT_EQ(KelStrToDateTimeStrict(C.Text, English), *C.Strict) << C.Text.toStdString();
      continue;
    }
    // Cases without a strict value must throw; if the call returns, ADD_FAILURE records it and the
    // loop goes on.
    try {
      KelStrToDateTimeStrict(C.Text, English);
      ADD_FAILURE() << "no error for " << C.Text.toStdString();
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), "'" + C.Text + "' is not a valid date and time");
    }
  }
}

// Worked: "Jan;10","Feb;12" gives positions 0 and 1 as X with the texts as labels; "N/A;abc" gives
// a null point with Y 0, both texts joined by a space as its label.
TEST_F(TextSource, AutomaticDetection) {
  struct TCase {
    const char* Name;
    QStringList Lines;
    std::vector<TPoint2> Expected;
    int HeaderLines;
    QString Separator; // FieldSeparator after the load
  } Cases[] = {
      {"labels and values", {"Jan;10", "Feb;12"}, {{0, 10, "Jan"}, {1, 12, "Feb"}}, 0, ","},
      {"captions X and Y", {"X,Y", "1,10", "2,20"}, {{1, 10, ""}, {2, 20, ""}}, 1, ","},
      {"a first line of numbers is data", {"1,10", "2,20"}, {{1, 10, ""}, {2, 20, ""}}, 0, ","},
      {"one line of numbers",
       {"1 2 3 4"},
       {{0, 1, ""}, {1, 2, ""}, {2, 3, ""}, {3, 4, ""}},
       0,
       " "},
      {"a caption naming no list is left out",
       {"Month;Sales;Costs", "Jan;10;20", "Feb;11;21"},
       {{0, 10, "Jan"}, {1, 11, "Feb"}},
       1,
       ","},
      {"text where a number should be",
       {"Jan;10", "N/A;abc"},
       {{0, 10, "Jan"}, {1, 0, "N/A abc", true}},
       0,
       ","},
      {"empty lines are skipped", {"Jan;10", "", "Feb;12", ""}, {{0, 10, "Jan"}, {1, 12, "Feb"}}, 0, ","},
      {"tabs", {"a\t1", "b\t2"}, {{0, 1, "a"}, {1, 2, "b"}}, 0, ","},
      {"windows line ends stay out of fields", {"a;1\r", "b;2\r"}, {{0, 1, "a"}, {1, 2, "b"}}, 0, ","},
  };
  for (const TCase& C : Cases) {
    // Reset before each case so every case starts from the same separator; the cases expect ","
    // afterwards, except the single line of space-separated numbers, which leaves " ".
    Source->SetFieldSeparator(QStringLiteral(","));
    Load(C.Lines);
    EXPECT_TRUE(SamePoints(C.Expected, *Series)) << C.Name;
    EXPECT_EQ(Source->HeaderLines(), C.HeaderLines) << C.Name;
    EXPECT_EQ(Source->FieldSeparator(), C.Separator) << C.Name;
    EXPECT_TRUE(Source->Automatic()) << C.Name;
  }
}

// For a horizontal bar series the column's numbers become X and the position becomes Y, so the
// second point has Y 1; the label comes from the text column.
TEST_F(TextSource, HorizontalSeriesTakeTheirValuesAsX) {
  auto* Bars = new THorizBarSeries(&Chart);
  Chart.AddSeries(Bars);
  Source->SetSeries(Bars);
  Load({"a;5", "b;7"});
  ASSERT_EQ(Bars->Count(), 2);
  EXPECT_EQ(Bars->XValue(0), 5);
  EXPECT_EQ(Bars->XValue(1), 7);
  EXPECT_EQ(Bars->YValue(1), 1);
  EXPECT_EQ(Bars->XLabel(0), "a");
}

TEST_F(TextSource, ManualFieldsNullsAndFallback) {
  // Adding a field turns automatic detection off: field 1 feeds the labels, field 2 the Y values.
  Source->AddField(QStringLiteral("text"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  EXPECT_FALSE(Source->Automatic());
  Source->SetFieldSeparator(QStringLiteral(";"));
  // Worked: "b;" and "c;x" give null points with Y 0, and "d;1,234" reads as 1234, the comma taken
  // as a thousands separator since ";" separates the fields.
  Load({"a;1", "b;", "c;x", "d;1,234"});
  EXPECT_TRUE(SamePoints({{0, 1, "a"}, {1, 0, "b", true}, {2, 0, "c", true}, {3, 1234, "d"}},
                         *Series));
  // A name that is no list of the series fills the values all the same.
  auto& Costs = static_cast<TSeriesTextField&>(*Source->Fields().Item(1));
  Costs.SetFieldName(QStringLiteral("Costs"));
  // The caption line is skipped, so "Month;Costs" never becomes a point.
  Source->SetHeaderLines(1);
  Load({"Month;Costs", "Jan;20"});
  EXPECT_TRUE(SamePoints({{0, 20, "Jan"}}, *Series));
  // Field numbers start at 1, so index 0 is refused with this message.
  try {
    Costs.SetFieldIndex(0);
    ADD_FAILURE() << "field index 0 taken";
  } catch (const EChartException& E) {
    EXPECT_EQ(E.Message(), "SeriesText: Field index should be greater than zero.");
  }
}

TEST_F(TextSource, ABadDateStopsTheLoadKeepingThePointsSoFar) {
  // With date-time X values every X text must parse as a date; "bad" makes the load throw
  // EConvertError.
  Series->XValues().SetDateTime(true);
  Source->AddField(QStringLiteral("X"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  Source->SetFieldSeparator(QStringLiteral(";"));
  QString SeenSeparator;
  // The handler sets the value of field 2: Y becomes ten times the text, and it records the global
  // separator in force during the load.
  static_cast<TSeriesTextField&>(*Source->Fields().Item(1)).OnGetValue =
      [&](TSeriesTextField&, const QString& Text, double& Value) {
        SeenSeparator = KelFieldSeparator();
        Value = Text.toDouble() * 10;
      };
  // The source starts inactive, so setting it active here is the first load.
  Source->SetText({"2020-01-02;1", "2020-01-03;2", "bad;3", "2020-01-05;4"});
  try {
    Source->SetActive(true);
    ADD_FAILURE() << "the bad date was taken";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'bad' is not a valid date and time");
  }
  // During the load the global separator is the source's ";", and it is still ";" after the
  // exception.
  EXPECT_EQ(SeenSeparator, ";");
  EXPECT_EQ(KelFieldSeparator(), ";");
  // Only the two lines before "bad" become points, with Y 10 and 20 from the handler;
  // "2020-01-05;4" after it is never read.
  EXPECT_TRUE(SamePoints({{KelEncodeDate(2020, 1, 2), 10, ""}, {KelEncodeDate(2020, 1, 3), 20, ""}},
                         *Series));
}

// The mode in force at each refresh decides whether points are replaced or added; here the text is
// comma separated while the global separator stays at its default.
TEST_F(TextSource, LoadModesAndTheSeparatorAfterwards) {
  Source->SetText({"a,1", "b,2"});
  QString Seen;
  Source->SetActive(true);
  EXPECT_EQ(Series->Count(), 2);
  Source->Refresh();
  EXPECT_EQ(Series->Count(), 2); // lmClear replaces
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  Source->Refresh();
  EXPECT_EQ(Series->Count(), 4);
  EXPECT_EQ(Series->XValue(3), 3); // positions go on from the points already there
  Source->SetActive(false);
  EXPECT_EQ(Series->Count(), 4); // closing in lmAppend keeps them
  // Loading these comma lines leaves the global separator at ";".
  EXPECT_EQ(KelFieldSeparator(), ";");
}

// The same one-line content in four byte forms must give the label "Zürich" and Y 1 each time.
TEST_F(TextSource, FilesInEveryEncoding) {
  QTemporaryDir Dir;
  struct TCase {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"UTF-8 without mark", "Z\xC3\xBCrich;1\n"},
      {"UTF-8 with mark", "\xEF\xBB\xBFZ\xC3\xBCrich;1\n"},
      {"windows-1252", "Z\xFCrich;1\r\n"},
      {"UTF-16 little-endian",
       QByteArray("\xFF\xFEZ\0\xFC\0r\0i\0c\0h\0;\0001\0", 18)},
  };
  // Every case overwrites the same file, then the source is pointed at it and set active again.
  for (const TCase& C : Cases) {
    const QString Path = Dir.filePath(QStringLiteral("data.csv"));
    WriteBytes(Path, C.Bytes);
    Source->SetFileName(Path);
    Source->SetActive(true);
    ASSERT_EQ(Series->Count(), 1) << C.Name;
    EXPECT_EQ(Series->XLabel(0), QString::fromUtf8("Z\xC3\xBCrich")) << C.Name;
    EXPECT_EQ(Series->YValue(0), 1) << C.Name;
  }
  Source->SetActive(false);
  // A file that does not exist throws EKelError and leaves the source inactive.
  Source->SetFileName(Dir.filePath(QStringLiteral("missing.csv")));
  EXPECT_THROW(Source->SetActive(true), EKelError);
  EXPECT_FALSE(Source->Active());
}

// Files in UTF-8 or windows-1252 are read from their bytes; the same text from a
// UTF-16 file (decoded whole) gives the same points, whatever the text holds.
TEST_F(TextSource, FileBytesReadAsTheTextTheyHold) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("data.csv"));
  // Writes the bytes, reloads from scratch and returns the points the series then holds.
  const auto LoadBytes = [&](const QByteArray& Bytes) {
    WriteBytes(Path, Bytes);
    Source->SetFileName(Path);
    Source->SetActive(false);
    Source->SetActive(true);
    return Points(*Series);
  };
  // Turns detection off with a text field at column 1 and a Y field at column 2, split by the
  // given separator.
  const auto Manual = [&](const char* Separator) {
    Source->AddField(QStringLiteral("Text"), 1);
    Source->AddField(QStringLiteral("Y"), 2);
    Source->SetFieldSeparator(QString::fromUtf8(Separator));
  };
  struct TCase {
    const char* Name;
    const char* Text; // UTF-8
    std::function<void()> Setup;
  } Cases[] = {
      {"labels and numbers", "Jan;10\nFeb;12.5\n", {}},
      {"letters beyond ASCII", "Z\xC3\xBCrich;1\r\nK\xC3\xB6ln;2\r\n\xE2\x82\xAC;3\r\n", {}},
      {"thousands separators", "a;1,234.5\nb;-2,000\n", {}},
      {"text in a number column", "Text;Y\nx;1\nN/A;abc\ny;\n", {}},
      {"breaks at CR alone", "x;1\ry;2\rz;3", {}},
      {"a number with a no-break space", "a;1\xC2\xA0\nb; 2\n", {}},
      {"empty lines and fields", "a;1\n\n;2\nb;\n", [&] { Manual(";"); }},
      {"a separator of two characters", "a::1\nb::x\n", [&] { Manual("::"); }},
      {"a separator beyond ASCII", "a\xC2\xA7" "1\nb\xC2\xA7" "2\n", [&] { Manual("\xC2\xA7"); }},
      {"a separator beyond windows-1252", "a\xE2\x86\x92" "1\n\xC3\xA9\xE2\x86\x92" "2\n",
       [&] { Manual("\xE2\x86\x92"); }},
  };
  for (const TCase& C : Cases) {
    // Fields from the previous case are cleared and detection switched back on, because adding a
    // field turns it off.
    Source->Fields().Clear();
    Source->SetAutomatic(true);
    if (C.Setup) C.Setup();
    const QString Text = QString::fromUtf8(C.Text);
    // The UTF-16 form is a byte order mark followed by the string's 16-bit code units, two bytes
    // each; its points are what the other forms must match.
    QByteArray Utf16("\xFF\xFE", 2);
    Utf16.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    const std::vector<TPoint2> Expected = LoadBytes(Utf16);
    ASSERT_FALSE(Expected.empty()) << C.Name;
    std::vector<std::pair<const char*, QByteArray>> Forms = {
        {"UTF-8", Text.toUtf8()}, {"UTF-8 with mark", "\xEF\xBB\xBF" + Text.toUtf8()}};
    // windows-1252 is tried only when every character fits that code page; "→" does not, so that
    // case runs in the UTF-8 forms alone.
    if (FitsCodePage(Text)) Forms.emplace_back("windows-1252", ToCodePage(Text));
    for (const auto& [Form, Bytes] : Forms) {
      const std::vector<TPoint2> Got = LoadBytes(Bytes);
      ASSERT_EQ(Got.size(), Expected.size()) << C.Name << ", " << Form;
      for (std::size_t i = 0; i < Got.size(); ++i) {
        EXPECT_EQ(Got[i].X, Expected[i].X) << C.Name << ", " << Form << ", point " << i;
        EXPECT_EQ(Got[i].Y, Expected[i].Y) << C.Name << ", " << Form << ", point " << i;
        EXPECT_EQ(Got[i].Label, Expected[i].Label) << C.Name << ", " << Form << ", point " << i;
        EXPECT_EQ(Got[i].Null, Expected[i].Null) << C.Name << ", " << Form << ", point " << i;
      }
    }
  }
  // Worked by hand: the first mark chooses UTF-8, a second one is a character.
  Source->Fields().Clear();
  Source->SetAutomatic(true);
  // Two marks in a row: the first chooses UTF-8 and is dropped, the second stays as the character
  // U+FEFF at the start of the label and of the source's text.
  const QString Feff(QChar(0xFEFF));
  EXPECT_TRUE(SamePoints({{0, 1, Feff + u'a'}},
                         (LoadBytes("\xEF\xBB\xBF\xEF\xBB\xBF" "a;1\n"), *Series)));
  EXPECT_EQ(Source->Text(), QStringList{Feff + QStringLiteral("a;1")});
}

// Lines of plain numbers are read in one pass over each line; every other line
// (blanks, exponents, long digit runs, a missing column) the general way. Both
// give what the columns hold, from text and from a file's bytes alike (points
// in the order of X, as the line series keeps them).
TEST_F(TextSource, PlainNumberLinesAndTheLinesAroundThem) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("numbers.csv"));
  // Decimal comma settings with "." for thousands, used by the two decimal comma cases.
  TKelFormatSettings Comma = TKelFormatSettings::English();
  Comma.DecimalSeparator = u',';
  Comma.ThousandSeparator = u'.';
  struct TCase {
    const char* Name;
    // YColumn 0 leaves detection on, so no fields are added.
    int YColumn, XColumn; // 0: detected columns
    const char* Separator;
    bool DecimalComma;
    QStringList Lines;
    std::vector<TPoint2> Expected;
  } Cases[] = {
      {"columns between and after the bound ones", 1, 3, ",", false,
       {"10,abc,20", "11,,21,more,x", "-1.5,x,.25", "1.,x,2"},
       {{0.25, -1.5, ""}, {2, 1, ""}, {20, 10, ""}, {21, 11, ""}}},
      {"numbers that are not plain", 1, 3, ",", false,
       {"1e2,x,3", " 7,x,8 ", "1234567890123456,x,1", "123456789012345,x,-0"},
       {{-0.0, 123456789012345.0, ""}, {1, 1234567890123456.0, ""}, {3, 100, ""}, {8, 7, ""}}},
      // The empty X column marks the row null, the Y read after it not null again.
      {"a missing column", 1, 3, ",", false, {"5,6,7", "8,9"}, {{0, 8, ""}, {7, 5, ""}}},
      // A CR alone is no line break: "6\r7" is no number, and the Y after it
      // makes the row not null again.
      {"a carriage return inside a line", 1, 2, ",", false, {"5,6\r7", "8,9"},
       {{0, 5, ""}, {9, 8, ""}}},
      {"detected columns with a malformed number", 0, 0, ",", false,
       {"1,10", "2,1.2.3", "3,30"},
       {{1, 10, ""}, {2, 0, "1.2.3"}, {3, 30, ""}}},
      {"a decimal comma between semicolons", 1, 2, ";", true,
       {"1,5;2,25", "-0,5;3"},
       {{2.25, 1.5, ""}, {3, -0.5, ""}}},
      {"a decimal comma that is also the separator", 1, 2, ",", true,
       {"1,5", "2,25", "3,6,7"},
       {{5, 1, ""}, {6, 3, ""}, {25, 2, ""}}},
  };
  // Worked: with X in column 2 and Y in column 1 and a decimal comma that is also the separator,
  // "1,5" splits into "1" and "5", giving X 5 and Y 1; "3,6,7" gives X 6 and Y 3; in X order the
  // points are 5, 6, 25.
  for (const TCase& C : Cases) {
    Source->Fields().Clear();
    Source->SetAutomatic(true);
    if (C.YColumn) {
      Source->AddField(QStringLiteral("X"), C.XColumn);
      Source->AddField(QStringLiteral("Y"), C.YColumn);
      Source->SetFieldSeparator(QString::fromLatin1(C.Separator));
    }
    // The number format is global, so it is set for each case and put back to English after the
    // loop, leaving later tests unaffected.
    SetKelFormatSettings(C.DecimalComma ? Comma : TKelFormatSettings::English());
    // Clearing the file name makes Load read the lines given instead of the previous case's file.
    Source->SetFileName(QString());
    Load(C.Lines);
    EXPECT_TRUE(SamePoints(C.Expected, *Series)) << C.Name << ", text";
    // The same lines, written as UTF-8 with CRLF breaks, must give the same points from the file.
    WriteBytes(Path, (C.Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    Source->SetFileName(Path);
    Source->SetActive(false);
    Source->SetActive(true);
    EXPECT_TRUE(SamePoints(C.Expected, *Series)) << C.Name << ", file";
    // SamePoints cannot tell -0.0 from 0.0; this checks each X's sign, as the "-0" case needs.
    for (int i = 0; i < Series->Count() && i < int(C.Expected.size()); ++i)
      EXPECT_EQ(std::signbit(Series->XValue(i)), std::signbit(C.Expected[std::size_t(i)].X))
          << C.Name << ", point " << i;
  }
  SetKelFormatSettings(TKelFormatSettings::English());
}

// Random lines of number-like text: the fast reader (Y, a column passed over, X) and
// the general reader (forced by a label column no line reaches, which leaves
// every label empty) give the same points, from text and from file bytes.
TEST_F(TextSource, PlainNumbersReadAsTheGeneralReaderReadsThem) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("random.csv"));
  // Digits are repeated so most characters are digits; the rest bring points, minus signs,
  // separators, spaces, exponent parts, a lone CR and a letter.
  const char Alphabet[] = "0123456789012345678901234567890123456789..--,,,,  e+\ra";
  // A fixed seed and a linear congruential step whose high bits pick each value, so every run sees
  // the same 3000 lines.
  std::uint64_t State = 2024;
  const auto Next = [&](std::uint64_t Range) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return (State >> 33) % Range;
  };
  QStringList Lines;
  for (int i = 0; i < 3000; ++i) {
    QString Line;
    // Lines are 0 to 23 characters long; sizeof minus one leaves out the closing NUL.
    for (std::uint64_t n = Next(24); n > 0; --n) Line += QChar(Alphabet[Next(sizeof Alphabet - 1)]);
    Lines << Line;
  }
  const QByteArray Bytes = (Lines.join(u'\n') + u'\n').toUtf8();
  WriteBytes(Path, Bytes);
  const auto LoadBoth = [&](bool ForceGeneral) {
    Source->Fields().Clear();
    Source->AddField(QStringLiteral("X"), 3);
    Source->AddField(QStringLiteral("Y"), 1);
    // No line of at most 23 characters reaches column 50, so this field forces the general reader
    // while leaving every label empty.
    if (ForceGeneral) Source->AddField(QStringLiteral("Text"), 50);
    Source->SetFieldSeparator(QStringLiteral(","));
    Source->SetFileName(QString());
    Load(Lines);
    std::vector<TPoint2> FromText = Points(*Series);
    Source->SetFileName(Path);
    Source->SetActive(false);
    Source->SetActive(true);
    return std::pair(FromText, Points(*Series));
  };
  // Each call gives the points from the text and then from the file; fast and general loads are
  // compared form by form.
  const auto Fast = LoadBoth(false), General = LoadBoth(true);
  for (const auto& [Form, Got, Expected] :
       {std::tuple("text", Fast.first, General.first), std::tuple("file", Fast.second, General.second)}) {
    ASSERT_EQ(Got.size(), Expected.size()) << Form;
    for (std::size_t i = 0; i < Got.size(); ++i) {
      // Equal means the same value and sign, with NaN matching NaN.
      const auto Same = [](double A, double B) {
        return (A == B && std::signbit(A) == std::signbit(B)) || (std::isnan(A) && std::isnan(B));
      };
      EXPECT_TRUE(Same(Got[i].X, Expected[i].X) && Same(Got[i].Y, Expected[i].Y) &&
                  Got[i].Null == Expected[i].Null)
          << Form << ", point " << i << ": (" << Got[i].X << ", " << Got[i].Y << ") vs ("
          << Expected[i].X << ", " << Expected[i].Y << ")";
    }
  }
  // The lines hold plain numbers often enough for the fast reader to matter.
  EXPECT_GT(std::count_if(Fast.first.begin(), Fast.first.end(),
                          [](const TPoint2& P) { return !P.Null && P.X != 0 && P.Y != 0; }),
            100);
}

// Files of a megabyte and more are read in two halves at once: every row comes
// in order, positions and labels as one pass gives them, a failure keeps the
// rows before it, and value handlers are called on the caller's thread in order.
TEST_F(TextSource, LargeFilesGiveEveryRowInOrder) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("large.csv"));
  // Over 1 MB, so the file is read in two halves; Write asserts the size for each content.
  constexpr int Rows = 150000; // about 2.5 MB
  const auto Write = [&](const std::function<QByteArray(int)>& Line) {
    QByteArray Bytes;
    for (int i = 0; i < Rows; ++i) Bytes += Line(i);
    ASSERT_GT(Bytes.size(), 1 << 20);
    WriteBytes(Path, Bytes);
  };
  const auto Reload = [&] {
    Source->SetFileName(Path);
    Source->SetActive(false);
    Source->SetActive(true);
  };
  // Y values are multiples of 0.25, exact in binary, so == holds after the text round trip.
  const auto Y = [](int i) { return (i % 1000) * 0.25 - 100; };
  // Every 5000th row from row 17 gets a label with a degree sign, which needs UTF-8; the others
  // stay empty.
  const auto Label = [](int i) { return i % 5000 == 17 ? QStringLiteral("n\u00B0%1").arg(i) : QString(); };
  // Rows 5, 7924, 15843 and so on leave Y empty and must become null points with Y 0.
  const auto IsNull = [](int i) { return i % 7919 == 5; };

  // Manual fields with positions, labels (in UTF-8) and empty values as nulls.
  Source->AddField(QStringLiteral("X"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  Source->AddField(QStringLiteral("Text"), 3);
  Source->SetFieldSeparator(QStringLiteral(";"));
  Write([&](int i) {
    return QStringLiteral("%1;%2;%3\r\n")
        .arg(i * 0.5)
        .arg(IsNull(i) ? QString() : QString::number(Y(i)))
        .arg(Label(i))
        .toUtf8();
  });
  Reload();
  ASSERT_EQ(Series->Count(), Rows);
  // Every row is checked, so a row lost, repeated or moved where the halves meet shows up.
  for (int i = 0; i < Rows; ++i) {
    ASSERT_EQ(Series->XValue(i), i * 0.5) << i;
    ASSERT_EQ(Series->IsNull(i), IsNull(i)) << i;
    ASSERT_EQ(Series->YValue(i), IsNull(i) ? 0 : Y(i)) << i;
    ASSERT_EQ(Series->XLabel(i), Label(i)) << i;
  }

  // Detected columns without positions: appending goes on counting from the
  // points already there, across both halves.
  Source->Fields().Clear();
  Source->SetAutomatic(true);
  // i + 0.125 written with three decimals reads back exactly.
  const auto Z = [](int i) { return i + 0.125; };
  Write([&](int i) { return QByteArray::number(Z(i), 'f', 3) + '\n'; });
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  // In lmAppend the series keeps its points across reloads, so it is cleared first; the reload
  // then gives positions 0 to Rows-1 and the refresh Rows to 2*Rows-1.
  Series->Clear();
  Reload();
  Source->Refresh();
  ASSERT_EQ(Series->Count(), 2 * Rows);
  for (int i = 0; i < 2 * Rows; ++i) {
    ASSERT_EQ(Series->XValue(i), i) << i;
    ASSERT_EQ(Series->YValue(i), Z(i % Rows)) << i;
  }
  // Back to lmClear so later loads replace the points.
  Source->SetLoadMode(TSourceLoadMode::lmClear);

  // A bad date in either half stops the load with the rows before it.
  Series->XValues().SetDateTime(true);
  // Fields were cleared above, so X column 1 is read as dates and Y from column 2.
  Source->AddField(QStringLiteral("X"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  // One bad line near the start and one near the end, one in each half; the load must throw and
  // keep exactly the Bad rows before it.
  for (const int Bad : {1000, Rows - 1000}) {
    Write([&](int i) {
      return i == Bad ? QByteArray("never;1\n")
                      : QStringLiteral("%1;%2\n")
                            .arg(QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate))
                            .arg(Y(i))
                            .toUtf8();
    });
    Source->SetFieldSeparator(QStringLiteral(";"));
    EXPECT_THROW(Reload(), EConvertError) << Bad;
    ASSERT_EQ(Series->Count(), Bad);
    // Row i holds 2000-01-01 plus i days, so the last kept point is that date plus Bad-1.
    EXPECT_EQ(Series->XValue(Bad - 1), KelEncodeDate(2000, 1, 1) + Bad - 1);
    EXPECT_EQ(Series->YValue(Bad - 1), Y(Bad - 1));
  }
  // Dates off again so the next file's numbers are read as plain X values.
  Series->XValues().SetDateTime(false);

  // A value handler sees every text in order, on this thread.
  const std::thread::id Caller = std::this_thread::get_id();
  int Next = 0;
  bool InOrder = true;
  static_cast<TSeriesTextField&>(*Source->Fields().Item(1)).OnGetValue =
      [&](TSeriesTextField&, const QString& Text, double& Value) {
        // By short-circuit, Next stops counting at the first text out of order or seen on another
        // thread, so the count check below fails too.
        InOrder = InOrder && std::this_thread::get_id() == Caller && Text.toInt() == Next++;
        Value = Text.toInt();
      };
  Write([&](int i) { return QByteArray::number(i) + ';' + QByteArray::number(i) + '\n'; });
  Reload();
  EXPECT_EQ(Next, Rows);
  EXPECT_TRUE(InOrder);
  EXPECT_EQ(Series->Count(), Rows);
}

// A large file is read in two halves at once, each checked for ASCII as it
// comes: a single letter beyond ASCII in either half still decides how the
// whole file is read.
TEST_F(TextSource, LargeFilesFindTheirEncodingInEitherHalf) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("large.csv"));
  // Over 1 MB, so this file too is read in two halves.
  constexpr int Rows = 100000; // about 1.4 MB
  Source->AddField(QStringLiteral("X"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  Source->AddField(QStringLiteral("Text"), 3);
  Source->SetFieldSeparator(QStringLiteral(";"));
  const QString Zurich = QString::fromUtf8("Z\xC3\xBCrich");
  // Rows 10 and Rows-10 put the one non-ASCII label in the first and in the last half, once as
  // UTF-8 and once as windows-1252 bytes.
  for (const int Row : {10, Rows - 10})
    for (const bool Utf8 : {false, true}) {
      QByteArray Bytes;
      for (int i = 0; i < Rows; ++i) {
        Bytes += QByteArray::number(i) + ';' + QByteArray::number(i % 977) + ';';
        // Only this row has a label; every other ends with an empty third field.
        if (i == Row) Bytes += Utf8 ? Zurich.toUtf8() : ToCodePage(Zurich);
        Bytes += '\n';
      }
      ASSERT_GT(Bytes.size(), 1 << 20);
      WriteBytes(Path, Bytes);
      Source->SetFileName(Path);
      Source->SetActive(false);
      Source->SetActive(true);
      const std::string Name = "row " + std::to_string(Row) + (Utf8 ? ", UTF-8" : ", windows-1252");
      ASSERT_EQ(Series->Count(), Rows) << Name;
      EXPECT_EQ(Series->XLabel(Row), Zurich) << Name;
      // The last row's Y, 99999 % 977 = 345, shows the file was read to its end.
      EXPECT_EQ(Series->YValue(Rows - 1), (Rows - 1) % 977) << Name;
    }
}

TEST_F(TextSource, TheStringListOfAnotherComponent) {
  // Another text source serves as the provider: its lines become this source's input.
  auto* Lines = new TSeriesTextSource(&Chart);
  Lines->SetName(QStringLiteral("Lines"));
  Lines->SetText({"p;3", "q;4"});
  Source->SetDataSource(Lines);
  Source->SetActive(true);
  EXPECT_TRUE(SamePoints({{0, 3, "p"}, {1, 4, "q"}}, *Series));
  // After loading, Source's own Text holds the lines taken from the other component.
  EXPECT_EQ(Source->Text(), QStringList({"p;3", "q;4"}));
  TComponent Plain;
  Plain.SetName(QStringLiteral("Plain"));
  // A plain component and the chart are both refused; the message names the plain one by its name
  // and the chart as "TChart".
  for (const auto& [Component, Name] :
       {std::pair<TComponent*, QString>{&Plain, "Plain"}, {&Chart, "TChart"}}) {
    try {
      Source->SetDataSource(Component);
      ADD_FAILURE() << Name.toStdString() << " taken";
    } catch (const EChartException& E) {
      EXPECT_EQ(E.Message(), "No valid DataSource: " + Name);
    }
  }
  // Deleting the provider clears the link, so DataSource gives nullptr afterwards.
  delete Lines;
  EXPECT_EQ(Source->DataSource(), nullptr);
}

TEST_F(TextSource, TheEditorsListOfSources) {
  EXPECT_EQ(Source->Description(), "Text File");
  bool Listed = false;
  // Listed is set from the entry for the text source class and is true only when its description
  // matches.
  for (const TSeriesSourceChoice& C : AvailableSeriesSources(&Chart))
    if (C.Class == &TSeriesTextSource::StaticClassInfo()) Listed = C.Description == "Text File";
  EXPECT_TRUE(Listed);
  // A series with a source bound gives that source's class; a fresh series gives nullptr.
  EXPECT_EQ(CurrentSeriesSourceClass(*Series), &TSeriesTextSource::StaticClassInfo());
  auto* Other = new TLineSeries(&Chart);
  EXPECT_EQ(CurrentSeriesSourceClass(*Other), nullptr);
}

TEST_F(TextSource, DocumentsKeepTheSourceAndReloadIt) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("values.csv"));
  const auto Write = [&](const QByteArray& Bytes) { WriteBytes(Path, Bytes); };
  Write("a;1\nb;2\n");
  Source->AddField(QStringLiteral("Text"), 1);
  Source->AddField(QStringLiteral("Y"), 2);
  Source->SetFieldSeparator(QStringLiteral(";"));
  Source->SetFileName(Path);
  Source->SetActive(true);
  // A second source holds its own lines.
  auto* Own = new TSeriesTextSource(&Chart);
  Own->SetName(QStringLiteral("Own"));
  auto* Second = new TLineSeries(&Chart);
  Second->SetName(QStringLiteral("Series2"));
  Chart.AddSeries(Second);
  Own->SetSeries(Second);
  Own->SetText({"7 8 9"});
  Own->SetActive(true);
  QBuffer Document;
  Document.open(QIODevice::ReadWrite);
  StoreChartDocument(Chart, {Source, Own}, Document);
  // Rewritten after storing: restored points c, d, e show Source1 reads its file again when the
  // document is opened.
  Write("c;5\nd;6\ne;7\n");

  TChart Opened;
  // The buffer was just written, so it is rewound before reading.
  Document.seek(0);
  RestoreChartDocument(Opened, Opened, Document);
  // Each source belongs to its series.
  ASSERT_EQ(Opened.SeriesCount(), 2);
  auto* Read = dynamic_cast<TSeriesTextSource*>(Opened.Series(0)->DataSource());
  auto* ReadOwn = dynamic_cast<TSeriesTextSource*>(Opened.Series(1)->DataSource());
  ASSERT_TRUE(Read && ReadOwn);
  EXPECT_EQ(Read->Name(), "Source1");
  EXPECT_EQ(ReadOwn->Name(), "Own");
  EXPECT_TRUE(Read->Active());
  EXPECT_FALSE(Read->Automatic());
  EXPECT_EQ(Read->FileName(), Path);
  EXPECT_EQ(Read->FieldSeparator(), ";");
  ASSERT_EQ(Read->Fields().Count(), 2);
  const auto& Field = static_cast<TSeriesTextField&>(*Read->Fields().Item(1));
  EXPECT_EQ(Field.FieldName(), "Y");
  EXPECT_EQ(Field.FieldIndex(), 2);
  ASSERT_TRUE(Read->Series());
  EXPECT_EQ(Read->Series()->Name(), "Series1");
  EXPECT_TRUE(SamePoints({{0, 5, "c"}, {1, 6, "d"}, {2, 7, "e"}}, *Read->Series()));
  EXPECT_TRUE(Read->Text().isEmpty() || Read->Text().size() == 3); // from the file, not stored
  ASSERT_TRUE(ReadOwn->Series());
  // Own's lines were kept in the document and give positions 0, 1, 2 as X with 7, 8, 9 as Y.
  EXPECT_EQ(ReadOwn->Text(), QStringList{"7 8 9"});
  EXPECT_TRUE(SamePoints({{0, 7, ""}, {1, 8, ""}, {2, 9, ""}}, *ReadOwn->Series()));
}
