// Series data as text, XML, HTML and spreadsheet records: outputs written out by
// hand, encodings checked byte by byte and by independent readers (xmllint, iconv).
#include "io/DataExport.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "io/SpreadsheetExport.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Colours keep red in the low byte: Red exports as #ff0000 and Green as #00ff00.
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;

// A series with two lists beside X and Y, as financial series have.
class THighLowSeries : public TChartSeries {
public:
  // Creates two extra value lists named High and Low. Exports show them after Y, in the order they
  // were created.
  explicit THighLowSeries(TComponent* Owner)
      : TChartSeries(Owner), High(NewValueList(QStringLiteral("High"))),
        Low(NewValueList(QStringLiteral("Low"))) {}
  // Sets pending values for the two extra lists and then appends the point; for (0, 5, 7, 3) the
  // text export gives the row 5 7 3.
  void AddPoint(double X, double Y, double H, double L) {
    High.SetTempValue(H);
    Low.SetTempValue(L);
    AddXY(X, Y);
  }
  TChartValueList& High;
  TChartValueList& Low;
};

// All the cases of a test share one Chart, so each case clears it first.
class DataExport : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterSeriesTypes();
  }

  // Deleting a series takes it out of the chart, so the count falls on each pass and the loop ends
  // with the chart empty.
  void RemoveSeries() {
    while (Chart.SeriesCount() > 0)
      delete Chart.Series(0);
  }

  // Every series is coloured red. Labels.value gives an empty string past the end of the list, so
  // points without a given label get an empty one.
  TChartSeries& AddLine(const QString& Title, std::initializer_list<double> Y,
                        QStringList Labels = {}) {
    auto* S = new TLineSeries(&Chart);
    S->SetParentChart(&Chart);
    S->SetTitle(Title);
    S->SetSeriesColor(Red);
    int i = 0;
    for (const double V : Y)
      S->Add(V, Labels.value(i++));
    return *S;
  }
  // Gives every point an explicit X, unlike AddLine.
  TChartSeries& AddXY(const QString& Title,
                      std::initializer_list<std::pair<double, double>> Points) {
    auto* S = new TLineSeries(&Chart);
    S->SetParentChart(&Chart);
    S->SetTitle(Title);
    S->SetSeriesColor(Red);
    for (const auto& [X, Y] : Points)
      S->AddXY(X, Y);
    return *S;
  }
  // Two points, (0, 5, high 7, low 3) and (1, 6, high 9, low 1.5), in a series titled Range.
  THighLowSeries& AddHighLow() {
    auto* S = new THighLowSeries(&Chart);
    S->SetParentChart(&Chart);
    S->SetTitle(QStringLiteral("Range"));
    S->SetSeriesColor(Red);
    S->AddPoint(0, 5, 7, 3);
    S->AddPoint(1, 6, 9, 1.5);
    return *S;
  }

  TChart Chart;
};

// Unlike AsString, SaveToStream gives the encoded bytes, with any byte order mark the encoding
// calls for.
QByteArray Bytes(TKelExportData& Data) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  Data.SaveToStream(Buffer);
  return Buffer.data();
}

// Runs a tool; its standard output, or a failure with its error output.
QString RunTool(const QString& Program, const QStringList& Args, const QByteArray& Input = {}) {
  QProcess P;
  P.start(Program, Args);
  // Closing the write channel after the input lets a tool that reads standard input, such as
  // iconv, see the end of it.
  P.write(Input);
  P.closeWriteChannel();
  EXPECT_TRUE(P.waitForFinished(60000)) << Program.toStdString();
  EXPECT_EQ(P.exitCode(), 0) << Program.toStdString() << ": "
                             << P.readAllStandardError().toStdString();
  QString Out = QString::fromUtf8(P.readAllStandardOutput());
  // Only one trailing newline is dropped, so the output can be compared directly with the expected
  // text.
  if (Out.endsWith(u'\n')) Out.chop(1);
  return Out;
}

// Creates the io folder under the test output and keeps the file there for inspection.
QString WriteFile(const QString& Name, const QByteArray& Content) {
  const QString Path = TestOutputPath(QStringLiteral("io/") + Name);
  QDir().mkpath(QFileInfo(Path).path());
  SaveFile(Path, Content);
  return Path;
}

} // namespace

// ---- delimited text --------------------------------------------------------------------------

TEST_F(DataExport, TextTables) {
  struct TCase {
    const char* Name;
    // Build returns the one series to export, or null to export the whole chart.
    std::function<TChartSeries*(DataExport&)> Build; // the one series, or null: the chart
    std::function<void(TSeriesDataText&)> Options;
    const char* Expected;
  };
  const auto Header = [](TSeriesDataText& D) { D.SetIncludeHeader(true); };
  const TCase Cases[] = {
      {"one series with labels: title as the caption",
       [](DataExport& T) {
         // With labels and a header, the label column is captioned Text and the value column takes
         // the series title.
         return &T.AddLine("Sales", {10, 20.5, 30}, {"A", "B", "C"});
       },
       Header, "Text\tSales\r\nA\t10\r\nB\t20.5\r\nC\t30\r\n\r\n"},
      {"X values 1, 2, 3 are a column",
       [](DataExport& T) {
         // X values that differ from the point indexes get a column of their own.
         return &T.AddXY("Sales", {{1, 10}, {2, 20}, {3, 30}});
       },
       Header, "X\tSales\r\n1\t10\r\n2\t20\r\n3\t30\r\n\r\n"},
      {"X values 0, 1, 2 are not",
       [](DataExport& T) {
         // X values 0, 1 and 2 equal the indexes, so there is no X column.
         return &T.AddXY("Sales", {{0, 10}, {1, 20}, {2, 30}});
       },
       Header, "Sales\r\n10\r\n20\r\n30\r\n\r\n"},
      {"a chart of 3 and 5 points: 5 rows, the short series empty",
       [](DataExport& T) {
         // The rows run to the longer series; series A has no rows 3 and 4, so those rows start
         // with an empty cell before the delimiter.
         T.AddLine("A", {1, 2, 3});
         T.AddLine("B", {4, 5, 6, 7, 8});
         return nullptr;
       },
       [](TSeriesDataText& D) {
         D.SetIncludeHeader(true);
         D.SetTextDelimiter(u',');
       },
       "A,B\r\n1,4\r\n2,5\r\n3,6\r\n,7\r\n,8\r\n\r\n"},
      {"chart labels: the first non-empty one of a row",
       [](DataExport& T) {
         // Row 0 takes B's label x because A's is empty; row 1 takes A's label b; row 2 has only
         // B's label z, and A's cell is empty.
         T.AddLine("A", {1, 2}, {"", "b"});
         T.AddLine("B", {3, 4, 5}, {"x", "y", "z"});
         return nullptr;
       },
       [](TSeriesDataText& D) { D.SetTextDelimiter(u';'); }, "x;1;3\r\nb;2;4\r\nz;;5\r\n\r\n"},
      {"quotes around labels and captions, not numbers or colours",
       [](DataExport& T) {
         TChartSeries& S = T.AddLine("Sales", {10, 20}, {"A", "B"});
         // Once any point has its own colour, the Colors column is written for every row.
         S.SetValueColor(0, Green);
         return &S;
       },
       [](TSeriesDataText& D) {
         D.SetIncludeHeader(true);
         D.SetIncludeIndex(true);
         D.SetIncludeColors(true);
         // The quote is put around the captions and labels only, never around numbers or colours.
         D.SetTextQuotes(QStringLiteral("\""));
       },
       "\"Index\"\t\"Text\"\t\"Colors\"\t\"Sales\"\r\n0\t\"A\"\t#00ff00\t10\r\n"
       "1\t\"B\"\t#000000\t20\r\n\r\n"},
      {"colours on, but every point in the series colour: no column",
       [](DataExport& T) {
         // Every point in the series colour gives no Colors column even though colours are on.
         return &T.AddLine("Sales", {1, 2});
       },
       [](TSeriesDataText& D) { D.SetIncludeColors(true); }, "1\r\n2\r\n\r\n"},
      {"labels left out",
       [](DataExport& T) {
         return &T.AddLine("Sales", {1, 2}, {"A", "B"});
       },
       [](TSeriesDataText& D) { D.SetIncludeLabels(false); }, "1\r\n2\r\n\r\n"},
      {"further lists are named, the title is not used",
       [](DataExport& T) { return &T.AddHighLow(); },
       [](TSeriesDataText& D) {
         D.SetIncludeHeader(true);
         D.SetTextDelimiter(u' ');
       },
       "Y High Low\r\n5 7 3\r\n6 9 1.5\r\n\r\n"},
      {"date-time values quoted in the locale's form",
       [](DataExport& T) {
         TChartSeries& S = T.AddXY(
             "Sales", {{KelEncodeDate(2024, 1, 15), 10}, {KelEncodeDate(2024, 2, 1) + 0.5, 20}});
         S.XValues().SetDateTime(true);
         return &S;
       },
       [](TSeriesDataText& D) { D.SetTextQuotes(QStringLiteral("'")); },
       "'1/15/2024'\t10\r\n'2/1/2024 12:00:00 PM'\t20\r\n\r\n"},
      {"the exporter's pattern and the series'",
       [](DataExport& T) {
         // With the pattern 0.00, 1234.5 becomes 1234.50 and 0.125 rounds to 0.13.
         return &T.AddLine("Sales", {1234.5, 0.125});
       },
       [](TSeriesDataText& D) { D.SetValueFormat(QStringLiteral("0.00")); },
       "1234.50\r\n0.13\r\n\r\n"},
      {"the series' pattern groups thousands",
       [](DataExport& T) {
         // The series' own pattern groups thousands (1,234.5) and drops trailing zeros (-2).
         return &T.AddLine("Sales", {1234.5, -2});
       },
       [](TSeriesDataText& D) { D.SetUseSeriesFormat(true); }, "1,234.5\r\n-2\r\n\r\n"},
      {"an empty chart: the header only", [](DataExport&) { return nullptr; },
       [](TSeriesDataText& D) {
         D.SetIncludeHeader(true);
         D.SetIncludeIndex(true);
         D.SetTextQuotes(QStringLiteral("\""));
       },
       "\"Index\"\r\n\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    RemoveSeries();
    TChartSeries* One = C.Build(*this);
    // A null One makes the exporter work on every series of the chart.
    TSeriesDataText Data(&Chart, One);
    C.Options(Data);
    // Comparing as std::string makes a failure print the whole output.
    EXPECT_EQ(Data.AsString().toStdString(), std::string(C.Expected));
  }
}

TEST_F(DataExport, ValueToStringUsesThePatternInForce) {
  TChartSeries& S = AddLine("S", {});
  TSeriesDataText Data(&Chart, &S);
  // With no pattern set, 1234.5 is written as 1234.5 and 1e20 as 1E20.
  EXPECT_EQ(Data.ValueToString(&S, 1234.5), "1234.5");
  EXPECT_EQ(Data.ValueToString(&S, 1e20), "1E20");
  Data.SetValueFormat(QStringLiteral("0.0"));
  // The pattern 0.0 rounds 2.25 up to 2.3.
  EXPECT_EQ(Data.ValueToString(&S, 2.25), "2.3");
  Data.SetUseSeriesFormat(true);
  // Once series formats are on, the series' pattern replaces the exporter's pattern.
  EXPECT_EQ(Data.ValueToString(&S, 1234.5), "1,234.5");
  EXPECT_EQ(Data.ValueToString(nullptr, 1234.5), "1234.5") << "no series: the exporter's own";
}

// ---- XML ---------------------------------------------------------------------------------

TEST_F(DataExport, XmlTables) {
  struct TCase {
    const char* Name;
    std::function<TChartSeries*(DataExport&)> Build;
    std::function<void(TSeriesDataXML&)> Options;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"one series, no index: two spaces after the element name",
       [](DataExport& T) {
         // Without an index the index attribute's place stays blank, leaving two spaces after the
         // element name; the default declaration names UTF-16.
         return &T.AddLine("Sales", {10, 20}, {"A", "B"});
       },
       [](TSeriesDataXML&) {},
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
       "<series title=\"Sales\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"2\">\r\n"
       "<point  text=\"A\" Y=\"10\"/>\r\n<point  text=\"B\" "
       "Y=\"20\"/>\r\n</points>\r\n</series>\r\n"
       "\r\n"},
      {"a null point keeps index, text and position",
       [](DataExport& T) {
         TChartSeries& S = T.AddXY("Sales", {{1, 10}});
         // A null point keeps its X and text, but its Y attribute is left out.
         S.AddNullXY(3, 0, QStringLiteral("gap"));
         return &S;
       },
       [](TSeriesDataXML& D) {
         D.SetIncludeIndex(true);
         // An empty encoding name gives a declaration with no encoding attribute.
         D.SetEncoding(QString());
       },
       "<?xml version=\"1.0\"?>\r\n"
       "<series title=\"Sales\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"2\">\r\n"
       "<point index=\"0\" text=\"\" X=\"1\" Y=\"10\"/>\r\n<point index=\"1\" text=\"gap\" "
       "X=\"3\"/>\r\n"
       "</points>\r\n</series>\r\n\r\n"},
      {"a chart: flags per series, an empty series without points",
       [](DataExport& T) {
         T.AddLine("A", {1}, {"a"});
         T.AddXY("B", {{5, 2}});
         // The empty title is written as Series3, and a series with no points still gets a points
         // element with count 0.
         T.AddLine("", {});
         return nullptr;
       },
       [](TSeriesDataXML& D) { D.SetIncludeHeader(false); },
       "<chart>\r\n"
       "<series title=\"A\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"1\">\r\n"
       "<point  text=\"a\" Y=\"1\"/>\r\n</points>\r\n</series>\r\n\r\n"
       "<series title=\"B\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"1\">\r\n"
       "<point  X=\"5\" Y=\"2\"/>\r\n</points>\r\n</series>\r\n\r\n"
       "<series title=\"Series3\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"0\">\r\n"
       "</points>\r\n</series>\r\n\r\n</chart>"},
      {"every text escaped, forbidden characters dropped, breaks as references",
       [](DataExport& T) {
         // The \x01 is dropped, and the carriage return and line feed become &#13; and &#10;.
         return &T.AddLine("Q&A \"<b>\"", {1}, {QStringLiteral("</td><script>x\x01y\r\nz")});
       },
       [](TSeriesDataXML& D) { D.SetIncludeHeader(false); },
       "<series title=\"Q&amp;A &quot;&lt;b&gt;&quot;\" type=\"Line\" color=\"#ff0000\">\r\n"
       "<points count=\"1\">\r\n"
       "<point  text=\"&lt;/td&gt;&lt;script&gt;xy&#13;&#10;z\" Y=\"1\"/>\r\n</points>\r\n"
       "</series>\r\n\r\n"},
      {"a set file encoding is the one declared", [](DataExport& T) { return &T.AddLine("S", {}); },
       [](TSeriesDataXML& D) { D.FileEncoding = TKelTextEncoding::teUTF8; },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
       "<series title=\"S\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"0\">\r\n"
       "</points>\r\n</series>\r\n\r\n"},
      {"an encoding the writer does not know is declared as what is written",
       [](DataExport& T) { return &T.AddLine("S", {}); },
       [](TSeriesDataXML& D) { D.SetEncoding(QStringLiteral("EBCDIC-XYZ")); },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
       "<series title=\"S\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"0\">\r\n"
       "</points>\r\n</series>\r\n\r\n"},
      {"further lists, list names as attribute names",
       [](DataExport& T) {
         THighLowSeries& S = T.AddHighLow();
         S.High.SetName(QStringLiteral("1st high"));
         // List names become attribute names: "1st high" becomes _1st_high, and the Ω in LowΩ
         // becomes an underscore.
         S.Low.SetName(QStringLiteral("Low\u03a9"));
         return &S;
       },
       [](TSeriesDataXML& D) { D.SetIncludeHeader(false); },
       "<series title=\"Range\" type=\"TChartSeries\" color=\"#ff0000\">\r\n"
       "<points count=\"2\">\r\n<point  Y=\"5\" _1st_high=\"7\" Low_=\"3\"/>\r\n"
       "<point  Y=\"6\" _1st_high=\"9\" Low_=\"1.5\"/>\r\n</points>\r\n</series>\r\n\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    RemoveSeries();
    TChartSeries* One = C.Build(*this);
    TSeriesDataXML Data(&Chart, One);
    C.Options(Data);
    EXPECT_EQ(Data.AsString().toStdString(), std::string(C.Expected));
  }
}

// Every encoding choice gives a document xmllint reads, with the texts intact.
TEST_F(DataExport, XmlReadsBackInEveryEncoding) {
  // The label mixes markup with é, €, Ω and a character outside the basic plane, so each encoding
  // must either hold these characters or escape them.
  const QString Label = QStringLiteral("</td><script> caf\u00e9 \u20ac \u03a9 \U0001F600 +-");
  AddLine("Sales", {1.5, 2}, {Label, "b"});
  AddXY("Other", {{1, 3}});
  struct TCase {
    std::optional<TKelTextEncoding> FileEncoding;
    const char* Encoding;
  };
  const TCase Cases[] = {
      {std::nullopt, "windows-1252"},
      {std::nullopt, "ISO-8859-1"},
      {std::nullopt, "UTF-8"},
      {std::nullopt, "UTF-16"},
      {std::nullopt, ""},
      {TKelTextEncoding::teAscii, "UTF-16"},
      {TKelTextEncoding::teBigEndianUnicode, "UTF-8"},
      {TKelTextEncoding::teDefault, "UTF-8"},
      {TKelTextEncoding::teUnicode, "ISO-8859-1"},
      {TKelTextEncoding::teUTF7, "UTF-16"},
      {TKelTextEncoding::teUTF8, "UTF-16"},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Encoding);
    SCOPED_TRACE(C.FileEncoding ? int(*C.FileEncoding) : -1);
    TSeriesDataXML Data(&Chart, nullptr);
    // A file encoding combined with a conflicting encoding name: whatever comes out, xmllint must
    // read it and get the label back intact.
    Data.FileEncoding = C.FileEncoding;
    Data.SetEncoding(QString::fromLatin1(C.Encoding));
    // Every case writes a file of its own, so each one can be inspected afterwards.
    const QString Path = WriteFile(QStringLiteral("data%1.xml").arg(N++), Bytes(Data));
    RunTool("xmllint", {"--noout", Path});
    // The attribute's string value must equal the label, so every escape decodes back to the
    // original characters.
    EXPECT_EQ(RunTool("xmllint", {"--xpath", "string(//series[1]/points/point[1]/@text)", Path}),
              Label);
    EXPECT_EQ(RunTool("xmllint", {"--xpath", "string(//series[2]/points/point[1]/@X)", Path}), "1");
  }
}

// ---- HTML --------------------------------------------------------------------------------

TEST_F(DataExport, HtmlTables) {
  struct TCase {
    const char* Name;
    std::function<TChartSeries*(DataExport&)> Build;
    std::function<void(TSeriesDataHTML&)> Options;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"a chart of 2 and 3 points with index and header",
       [](DataExport& T) {
         // The chart has 3 rows; series A has no point in the last one, so its cell is empty.
         T.AddLine("A", {1, 2});
         T.AddLine("B", {4, 5, 6});
         return nullptr;
       },
       [](TSeriesDataHTML& D) {
         D.SetIncludeHeader(true);
         D.SetIncludeIndex(true);
       },
       "<table border=\"1\">\r\n<tr><th>Index</th><th>A</th><th>B</th></tr>\r\n"
       "<tr><td>0</td><td>1</td><td>4</td></tr>\r\n<tr><td>1</td><td>2</td><td>5</td></tr>\r\n"
       "<tr><td>2</td><td></td><td>6</td></tr>\r\n</table>"},
      {"labels per series, or only for the first",
       [](DataExport& T) {
         T.AddLine("A", {1}, {"a"});
         T.AddLine("B", {2, 3}, {"b", "c"});
         return nullptr;
       },
       [](TSeriesDataHTML& D) {
         D.SetIncludeHeader(true);
         // Only the first series' labels form the Text column, so B's labels b and c do not
         // appear, and the row past A's only point has an empty label cell.
         D.FirstSeriesLabels = true;
       },
       "<table border=\"1\">\r\n<tr><th>Text</th><th>A</th><th>B</th></tr>\r\n"
       "<tr><td>a</td><td>1</td><td>2</td></tr>\r\n<tr><td></td><td></td><td>3</td></tr>\r\n"
       "</table>"},
      {"a null point with its value, colours, positions and escaped texts",
       [](DataExport& T) {
         // The title <i> is escaped in the header. Unlike the XML export, the null point keeps its
         // value 8 here, and its colour shows as #ffffff.
         TChartSeries& S = T.AddXY("<i>", {{2, 7}});
         S.AddNullXY(4, 8, QStringLiteral("a&b"));
         S.SetValueColor(0, Green);
         return &S;
       },
       [](TSeriesDataHTML& D) {
         D.SetIncludeHeader(true);
         D.SetIncludeColors(true);
       },
       "<table "
       "border=\"1\">\r\n<tr><th>Text</th><th>Colors</th><th>X</th><th>&lt;i&gt;</th></tr>\r\n"
       "<tr><td></td><td>#00ff00</td><td>2</td><td>7</td></tr>\r\n"
       "<tr><td>a&amp;b</td><td>#ffffff</td><td>4</td><td>8</td></tr>\r\n</table>"},
      {"an empty chart: the header only", [](DataExport&) { return nullptr; },
       [](TSeriesDataHTML& D) {
         D.SetIncludeHeader(true);
         D.SetIncludeIndex(true);
       },
       "<table border=\"1\">\r\n<tr><th>Index</th></tr>\r\n</table>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    RemoveSeries();
    TChartSeries* One = C.Build(*this);
    TSeriesDataHTML Data(&Chart, One);
    C.Options(Data);
    EXPECT_EQ(Data.AsString().toStdString(), std::string(C.Expected));
  }
}

TEST_F(DataExport, HtmlKeepsAScriptLabelAsText) {
  const QString Label = QStringLiteral("</td><script>alert(1)</script>");
  AddLine("S", {1}, {Label});
  TSeriesDataHTML Data(&Chart, nullptr);
  Data.SetIncludeHeader(true);
  const QString Path = WriteFile(QStringLiteral("script.htm"), Bytes(Data));
  // No script element and a cell whose text equals the label show that the label was written as
  // text, not as markup.
  EXPECT_EQ(RunTool("xmllint", {"--html", "--xpath", "count(//script)", Path}), "0");
  EXPECT_EQ(RunTool("xmllint", {"--html", "--xpath", "string(//tr[2]/td[1])", Path}), Label);
}

// ---- encodings ---------------------------------------------------------------------------

TEST_F(DataExport, SaveToStreamEncodings) {
  struct TCase {
    const char* Name;
    QString Label;
    std::optional<TKelTextEncoding> Encoding;
    QByteArray Expected; // of the label line "<label>\t1\r\n\r\n"
  };
  // é and € both fall inside the code page, while Ω falls outside it.
  const QString Cafe = QStringLiteral("caf\u00e9\u20ac");
  const QString Omega = QStringLiteral("\u03a9");
  const QByteArray Tail("\t1\r\n\r\n");
  // Unset writes the code page bytes E9 and 80 when every character fits, and switches to UTF-8
  // with its mark when one does not. Default and Ascii turn characters they cannot hold into ?.
  // The two UTF-16 forms take 16 bytes each: 2 of mark and 2 for each of the 7 characters Ω, tab,
  // 1, CR, LF, CR, LF.
  const TCase Cases[] = {
      {"unset: the code page, no mark", Cafe, std::nullopt, "caf\xE9\x80" + Tail},
      {"unset, beyond the code page: UTF-8 with its mark", Omega, std::nullopt,
       "\xEF\xBB\xBF\xCE\xA9" + Tail},
      {"Default", Omega, TKelTextEncoding::teDefault, "?" + Tail},
      {"Ascii", Cafe, TKelTextEncoding::teAscii, "caf??" + Tail},
      {"UTF-8", Cafe, TKelTextEncoding::teUTF8,
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\xE2\x82\xAC" +
           Tail},
      {"Unicode", Omega, TKelTextEncoding::teUnicode,
       QByteArray("\xFF\xFE\xA9\x03\t\0"
                  "1\0\r\0\n\0\r\0\n\0",
                  16)},
      {"Big Endian Unicode", Omega, TKelTextEncoding::teBigEndianUnicode,
       QByteArray("\xFE\xFF\x03\xA9\0\t\0"
                  "1\0\r\0\n\0\r\0\n",
                  16)},
      // é U+00E9 and € U+20AC in one base64 run: 00E9 20AC -> AOkgrA
      {"UTF-7", Cafe, TKelTextEncoding::teUTF7, "caf+AOkgrA-" + Tail},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    RemoveSeries();
    TChartSeries& S = AddLine("S", {1}, {C.Label});
    TSeriesDataText Data(&Chart, &S);
    Data.FileEncoding = C.Encoding;
    // Hex with spaces makes a failure show which byte differs.
    EXPECT_EQ(Bytes(Data).toHex(' '), C.Expected.toHex(' '));
  }
}

// Rows of numbers alone are written as bytes directly; every encoding still gets
// them in its own form (worked by hand from "1.5+3\r\n-2+4\r\n\r\n").
TEST_F(DataExport, RowsOfNumbersInEveryEncoding) {
  AddLine("A", {1.5, -2});
  AddLine("B", {3, 4});
  const QByteArray Text("1.5+3\r\n-2+4\r\n\r\n");
  // Since the text is plain ASCII, each UTF-16 unit is its byte next to a zero byte, with the zero
  // after it in little-endian order and before it in big-endian order.
  const auto Wide = [&](bool Little) {
    QByteArray Out(Little ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (const char C : Text) Out += Little ? QByteArray(1, C) + '\0' : '\0' + QByteArray(1, C);
    return Out;
  };
  const struct {
    const char* Name;
    std::optional<TKelTextEncoding> Encoding;
    QByteArray Expected;
  } Cases[] = {
      {"unset", std::nullopt, Text},
      {"Ascii", TKelTextEncoding::teAscii, Text},
      {"Default", TKelTextEncoding::teDefault, Text},
      {"UTF-8", TKelTextEncoding::teUTF8, "\xEF\xBB\xBF" + Text},
      {"Unicode", TKelTextEncoding::teUnicode, Wide(true)},
      {"Big Endian Unicode", TKelTextEncoding::teBigEndianUnicode, Wide(false)},
      {"UTF-7", TKelTextEncoding::teUTF7, "1.5+-3\r\n-2+-4\r\n\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSeriesDataText Data(&Chart, nullptr);
    Data.SetTextDelimiter(u'+');
    Data.FileEncoding = C.Encoding;
    EXPECT_EQ(Bytes(Data).toHex(' '), C.Expected.toHex(' '));
    // AsString gives the same text whatever the file encoding.
    EXPECT_EQ(Data.AsString(), QString::fromLatin1(Text));
  }
  // A header beyond ASCII before the byte rows: the code page, then the rows.
  TSeriesDataText Data(&Chart, nullptr);
  Chart.Series(0)->SetTitle(QStringLiteral("Z\u00fcrich"));
  Data.SetIncludeHeader(true);
  Data.FileEncoding = TKelTextEncoding::teDefault;
  // The header's ü becomes the single code page byte FC, and the rows that follow are plain ASCII.
  EXPECT_EQ(Bytes(Data), "Z\xFCrich\tB\r\n1.5\t3\r\n-2\t4\r\n\r\n");
}

// Rows of numbers far longer than one piece of output: every row whole and in order
// whatever the piece boundaries cut, the numbers as printf's "%.15g" writes them.
TEST_F(DataExport, LongRowsOfNumbersAcrossPieces) {
  constexpr int LongCount = 20000, ShortCount = 15000;
  auto* A = new TLineSeries(&Chart);
  A->SetParentChart(&Chart);
  A->SetTitle(QStringLiteral("A"));
  auto* B = new TLineSeries(&Chart);
  B->SetParentChart(&Chart);
  B->SetTitle(QStringLiteral("B"));
  const auto AX = [](int i) { return i * 0.25; };
  const auto AY = [](int i) { return (i * 37 % 1000) / 8.0 - 60; };
  const auto BY = [](int i) { return 7 - i * 1.5e-3; };
  for (int i = 0; i < LongCount; ++i)
    A->AddXY(AX(i), AY(i), QString(), i % 2 ? Green : Red);
  for (int i = 0; i < ShortCount; ++i)
    B->AddXY(i, BY(i));
  const auto Number = [](double V) {
    char Text[32];
    // snprintf returns the number of characters it wrote, which bounds the QByteArray made from
    // the buffer.
    return QByteArray(Text, std::snprintf(Text, sizeof Text, "%.15g", V));
  };
  // Each series gets its own X column, since X here differs from the index.
  QByteArray Text("Index\tColors\tX\tA\tX\tB\r\n");
  for (int i = 0; i < LongCount; ++i) {
    Text += QByteArray::number(i) + (i % 2 ? "\t#00ff00\t" : "\t#ff0000\t") + Number(AX(i)) + '\t' +
            Number(AY(i)) + '\t';
    // Past row 14999 series B has no points; the tab left after A's value plus this one leave B's
    // X and Y cells empty.
    if (i < ShortCount)
      Text += Number(i) + '\t' + Number(BY(i));
    else
      Text += '\t';
    Text += "\r\n";
  }
  Text += "\r\n";
  // Makes sure the expected text is over 20 × 32768 = 655360 bytes, so it spans many pieces of
  // output.
  ASSERT_GT(Text.size(), 20 * (1 << 15));
  QByteArray Wide("\xFF\xFE", 2);
  for (const char C : Text)
    Wide += QByteArray(1, C) + '\0';

  TSeriesDataText Data(&Chart, nullptr);
  Data.SetIncludeHeader(true);
  Data.SetIncludeIndex(true);
  Data.SetIncludeColors(true);
  // Where two long outputs first differ, with a little context.
  const auto FirstDifference = [](const QByteArray& Got, const QByteArray& Expected) {
    qsizetype i = 0;
    while (i < Got.size() && i < Expected.size() && Got[i] == Expected[i])
      ++i;
    return i == Got.size() && i == Expected.size()
               ? std::string("none")
               : "at " + std::to_string(i) + ": " + Got.mid(i - 20, 40).toStdString() + " / " +
                     Expected.mid(i - 20, 40).toStdString();
  };
  // The same text must come from AsString, from the default bytes and, in little-endian UTF-16,
  // from the Unicode bytes.
  EXPECT_EQ(FirstDifference(Data.AsString().toLatin1(), Text), "none");
  EXPECT_EQ(FirstDifference(Bytes(Data), Text), "none");
  Data.FileEncoding = TKelTextEncoding::teUnicode;
  EXPECT_EQ(FirstDifference(Bytes(Data), Wide), "none");
}

TEST(TextEncoder, Utf7ReadsBackThroughIconv) {
  const struct {
    QString Text;
    const char* Expected;
  } Cases[] = {
      {QStringLiteral("Hi Mom -\u263a-!"), "Hi Mom -+Jjo--!"},
      {QStringLiteral("1 + 1 = 2"), "1 +- 1 = 2"},
      {QStringLiteral("\U0001F600~\\"), "+2D3eAAB+AFw-"},
      {QStringLiteral("<a href=\"x\">\u00e9</a>"), "<a href=\"x\">+AOk-</a>"},
  };
  for (const auto& C : Cases) {
    const QByteArray Bytes = EncodeText(C.Text, TKelTextEncoding::teUTF7);
    EXPECT_EQ(Bytes, QByteArray(C.Expected));
    // iconv decoding the bytes back to UTF-8 must give the original text, showing the output is
    // standard UTF-7.
    EXPECT_EQ(RunTool("iconv", {"-f", "UTF-7", "-t", "UTF-8"}, Bytes), C.Text);
  }
}

TEST(TextEncoder, PiecesMayEndInsideAPairOrARun) {
  const QString Text = QStringLiteral("a\U0001F600\u00e9b");
  for (const TKelTextEncoding Encoding :
       {TKelTextEncoding::teUTF8, TKelTextEncoding::teUTF7, TKelTextEncoding::teDefault}) {
    SCOPED_TRACE(int(Encoding));
    TTextEncoder Encoder(Encoding, TUnencodable::CharacterReference);
    QByteArray Pieces = Encoder.ByteOrderMark();
    // Feeding one UTF-16 unit at a time splits the surrogate pair across two calls and can end a
    // piece inside a UTF-7 run; Finish writes whatever is still pending.
    for (const QChar C : Text)
      Encoder.Encode(QStringView(&C, 1), Pieces);
    Encoder.Finish(Pieces);
    EXPECT_EQ(Pieces.toHex().toStdString(),
              EncodeText(Text, Encoding, TUnencodable::CharacterReference).toHex().toStdString());
  }
  // With character references the emoji U+1F600 is written as &#128512; (0x1F600 = 128512), while
  // é fits the code page as the byte E9.
  EXPECT_EQ(EncodeText(Text, TKelTextEncoding::teDefault, TUnencodable::CharacterReference),
            QByteArray("a&#128512;\xE9"
                       "b"));
}

// ---- clipboard and files -----------------------------------------------------------------

TEST_F(DataExport, CopyPutsTheTextOnTheClipboard) {
  AddLine("S", {1, 2}, {"a", "b"});
  TSeriesDataText Data(&Chart, nullptr);
  Data.SetTextDelimiter(u',');
  Data.CopyToClipboard();
  // With no header and a comma delimiter, each row holds a label and its value.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a,1\r\nb,2\r\n\r\n");
}

// ---- spreadsheet -------------------------------------------------------------------------

namespace {

// Spaces only group the digits for reading and are removed before decoding.
QByteArray Hex(const char* Text) {
  return QByteArray::fromHex(QByteArray(Text).replace(' ', ""));
}

// Bof is 12 bytes long and Eof 4 bytes.
const char* const Bof = "0908 0800 0005 1000 00000000";
const char* const Eof = "0a00 0000";

} // namespace

TEST_F(DataExport, SpreadsheetRecordsByteForByte) {
  AddLine("S", {1.5, 2}, {"A", "B"});
  TSeriesDataXLS Data(&Chart, nullptr);
  Data.SetIncludeHeader(true);
  Data.SetIncludeIndex(true);
  // Cells go row by row, left to right. With header and index, row 0 holds the captions, and each
  // later row holds its index, label and value.
  const QByteArray Expected =
      Hex(Bof) + Hex("0002 0a00 0000 0300 0000 0300 0000") + // 3 rows, 3 columns
      Hex("0400 0d00 0000 0000 000000 05") + "Index" +       // text cells of row 0
      Hex("0400 0c00 0000 0100 000000 04") + "Text" + Hex("0400 0900 0000 0200 000000 01") + "Y" +
      Hex("0300 0f00 0100 0000 000000 0000000000000000") + // number 0
      Hex("0400 0900 0100 0100 000000 01") + "A" +
      Hex("0300 0f00 0100 0200 000000 000000000000f83f") + // 1.5
      Hex("0300 0f00 0200 0000 000000 000000000000f03f") + // 1
      Hex("0400 0900 0200 0100 000000 01") + "B" +
      Hex("0300 0f00 0200 0200 000000 0000000000000040") + // 2
      Hex(Eof);
  EXPECT_EQ(Bytes(Data).toHex(' '), Expected.toHex(' '));
}

TEST_F(DataExport, SpreadsheetShortSeriesNullsAndPatterns) {
  TChartSeries& A = AddLine("A", {1234.5678});
  A.AddNull(QString());
  AddLine("B", {1, 2, 3});
  TSeriesDataXLS Data(&Chart, nullptr);
  // The series pattern is applied and its text read back as a number, so 1234.5678 is stored as
  // 1234.568.
  Data.SetUseSeriesFormat(true); // "#,##0.###": 1,234.568 read back without grouping
  const QByteArray Expected = Hex(Bof) + Hex("0002 0a00 0000 0300 0000 0200 0000") +
                              Hex("0300 0f00 0000 0000 000000") +
                              QByteArray::fromHex("83c0caa1454a9340") + // 1234.568
                              Hex("0300 0f00 0000 0100 000000 000000000000f03f") +
                              Hex("0100 0700 0100 0000 000000") + // the null point: blank
                              Hex("0300 0f00 0100 0100 000000 0000000000000040") +
                              Hex("0100 0700 0200 0000 000000") + // no point 2: blank
                              Hex("0300 0f00 0200 0100 000000 0000000000000840") + Hex(Eof);
  EXPECT_EQ(Bytes(Data).toHex(' '), Expected.toHex(' '));
  Data.SetUseSeriesFormat(false);
  Data.SetValueFormat(QStringLiteral("0.0 'kg'")); // not a number: the raw value
  // Offset 37 is 12 bytes of the beginning record, 14 of dimensions and 11 of the first number
  // cell's header; its 8 value bytes there hold the raw 1234.5678.
  EXPECT_EQ(Bytes(Data).mid(12 + 14 + 11, 8), QByteArray::fromHex("adfa5c6d454a9340"));
}

TEST_F(DataExport, SpreadsheetCutsLongLabels) {
  AddLine("S", {1}, {QString(300, u'x')});
  TSeriesDataXLS Data(&Chart, nullptr);
  const QByteArray Out = Bytes(Data);
  // After the beginning and dimensions records: a text cell of 255 characters.
  EXPECT_EQ(Out.mid(26, 4).toHex(' '), "04 00 07 01"); // length 8 + 255
  // The byte at offset 37 holds the text length, 255, and the 255 characters follow it directly.
  EXPECT_EQ(quint8(Out.at(26 + 11)), 255);
  EXPECT_EQ(Out.mid(26 + 12, 255), QByteArray(255, 'x'));
}

TEST_F(DataExport, SpreadsheetRefusesWhatItsFieldsCannotHold) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("big.xls");
  SaveFile(Path, QByteArray("old"));
  // A refused save throws before the file changes, so the file must still read old.
  const auto ExpectRefused = [&](TSeriesDataXLS& Data, const char* Message) {
    try {
      Data.SaveToFile(Path);
      ADD_FAILURE() << "not refused";
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), Message);
    }
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "old");
  };
  TChartSeries& Long = AddLine("S", {});
  // 65535 points make 65535 rows, which fit; the header then adds one more row.
  for (int i = 0; i < 65535; ++i)
    Long.Add(i);
  TSeriesDataXLS Rows(&Chart, &Long);
  EXPECT_NO_THROW(Bytes(Rows)) << "65535 rows fit";
  Rows.SetIncludeHeader(true);
  ExpectRefused(Rows, "A spreadsheet holds at most 65535 rows, not 65536");
  // The long series goes before the column test, so only the 256 one-point series remain.
  delete &Long;
  for (int i = 0; i < 256; ++i)
    AddLine("S", {1});
  TSeriesDataXLS Columns(&Chart, nullptr);
  EXPECT_NO_THROW(Bytes(Columns)) << "256 columns fit";
  Columns.SetIncludeIndex(true);
  ExpectRefused(Columns, "A spreadsheet holds at most 256 columns, not 257");
}

// Written for check_spreadsheet.py, which reads it back with the office suite.
TEST_F(DataExport, SpreadsheetForTheIndependentReader) {
  TChartSeries& A = AddLine("A", {1.5}, {"one"});
  // The null point and series B's five points leave series A short, with a blank cell at row 4.
  A.AddNull(QStringLiteral("two"));
  A.Add(3, QStringLiteral("three"));
  AddLine("B", {10, 20, 30, 40, 1234.5678});
  TSeriesDataXLS Data(&Chart, nullptr);
  Data.SetIncludeHeader(true);
  Data.SetIncludeIndex(true);
  Data.SetUseSeriesFormat(true);
  const QString Path = TestOutputPath(QStringLiteral("io/readback.xls"));
  QDir().mkpath(QFileInfo(Path).path());
  Data.SaveToFile(Path);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // Only the beginning record is checked here; the contents are left to the outside reader.
  EXPECT_TRUE(File.readAll().startsWith(Hex(Bof)));
}
