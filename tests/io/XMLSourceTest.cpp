// The XML source: series and chart mode, attribute names, colours, carry-over of
// further values, errors, encodings, hostile documents, and round trips of what
// the XML data export writes. Expected points are read off the documents by hand.
#include "io/XMLSource.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/SeriesTypes.h"
#include "io/ChartFile.h"
#include "io/DataExport.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "series/FinancialSeries.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// One point as the checks see it: position, value, label, whether it is null, and its own colour,
// which is clAutoColor when the series keeps none.
struct TXmlPoint {
  double X, Y;
  QString Label;
  bool Null = false;
  TColor Color = clAutoColor; // the point's own colour
};

std::vector<TXmlPoint> Points(const TChartSeries& S) {
  std::vector<TXmlPoint> Result;
  // A colour is taken only when the series has a colour list long enough to reach the point, and a
  // label only when the labels reach it. A null point's colour is always taken as clAutoColor,
  // since it is not compared.
  for (int i = 0; i < S.Count(); ++i) {
    const auto* Colors = S.Colors();
    const TColor Own = Colors && i < int(Colors->size()) ? (*Colors)[std::size_t(i)] : clAutoColor;
    Result.push_back({S.XValue(i), S.YValue(i), S.Labels().Count() > i ? S.XLabel(i) : QString(),
                      S.IsNull(i), S.IsNull(i) ? clAutoColor : Own});
  }
  return Result;
}

// Null points compare by X, label and nullness only (their Y is no value).
::testing::AssertionResult SamePoints(const std::vector<TXmlPoint>& Expected,
                                      const TChartSeries& S) {
  const std::vector<TXmlPoint> Got = Points(S);
  if (Got.size() != Expected.size())
    return ::testing::AssertionFailure() << Got.size() << " points, expected " << Expected.size();
  for (std::size_t i = 0; i < Got.size(); ++i) {
    const TXmlPoint &G = Got[i], &E = Expected[i];
    // Doubles compare exactly, since every expected value is one the document spells out. A null
    // point is checked for X, label and nullness only.
    const bool Same = G.X == E.X && G.Label == E.Label && G.Null == E.Null &&
                      (E.Null || (G.Y == E.Y && G.Color == E.Color));
    if (!Same)
      return ::testing::AssertionFailure()
             << "point " << i << ": (" << G.X << ", " << G.Y << ", '" << G.Label.toStdString()
             << "', null " << G.Null << ", colour " << std::hex << G.Color << std::dec
             << "), expected (" << E.X << ", " << E.Y << ", '" << E.Label.toStdString()
             << "', null " << E.Null << ", colour " << std::hex << E.Color << ")";
  }
  return ::testing::AssertionSuccess();
}

// A series with two value lists beyond X and Y, as financial series have.
class TRangeSeries : public TChartSeries {
public:
  // The two extra lists are made by the series under the names High and Low, the attribute names
  // used in the carry-over test.
  explicit TRangeSeries(TComponent* Owner)
      : TChartSeries(Owner), High(NewValueList(QStringLiteral("High"))),
        Low(NewValueList(QStringLiteral("Low"))) {}
  TChartValueList& High;
  TChartValueList& Low;
};

// Runs the action and returns the message of the EKelError it throws, or "(no error)" when it
// throws none, so each case compares one string. Any other exception passes through.
QString MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QStringLiteral("(no error)");
}

// Two labelled points with values only, so they land at positions 0 and 1. Split at newlines, it
// also serves as a source's held lines.
const QString SalesDocument = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<chart>\n<series title=\"Sales\" type=\"Line\">\n<points>\n"
    "<point text=\"Jan\" Y=\"10\"/>\n<point text=\"Feb\" "
    "Y=\"12\"/>\n</points>\n</series>\n</chart>");

class XMLSource : public ::testing::Test {
protected:
  // Registration runs once for the suite. The series classes and gallery types let a type
  // attribute become a series, and the data source classes are needed when a stored document names
  // the source.
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterSeriesTypes();
    RegisterPriceSeriesTypes();
    RegisterDataSourceClasses();
  }
  // Each test gets a chart holding one line series, Series1, and an XML source named XMLSource1,
  // which the document test finds again by that name. Both are created with the chart as owner.
  XMLSource() {
    Series = new TLineSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
    Source = new TKelXMLSource(&Chart);
    Source->SetName(QStringLiteral("XMLSource1"));
  }
  // Loads the text into the one series.
  void LoadSeries(const QString& Text) {
    // Giving a series puts the source in series mode, where a load fills that one series.
    Source->SetSeries(Series);
    // The source holds its text as a list of lines, hence the split.
    Source->SetXML(Text.split(u'\n'));
    Source->Load();
  }
  // Loads the text as the chart's series.
  void LoadChart(const QString& Text) {
    // Giving the chart puts the source in chart mode, where a load builds the chart's series from
    // the document's series elements.
    Source->SetChart(&Chart);
    Source->SetXML(Text.split(u'\n'));
    Source->Load();
  }
  // Series is the opening tag, so a case can pass attributes such as a title or type.
  QString Document(const QString& Points, const QString& Series = QStringLiteral("<series>")) {
    return Series + QStringLiteral("<points>") + Points + QStringLiteral("</points></series>");
  }
  // Writes Original's series through the XML data export and loads them back as the chart.
  void LoadExportOf(TChart& Original, TKelTextEncoding Encoding, bool Colors) {
    TSeriesDataXML Export(&Original, nullptr);
    Export.SetIncludeColors(Colors);
    Export.FileEncoding = Encoding;
    QBuffer Buffer;
    // ReadWrite lets the same buffer be written and then read back.
    Buffer.open(QIODevice::ReadWrite);
    Export.SaveToStream(Buffer);
    // The export leaves the position at the end, so seek(0) is needed for the load to read from
    // the start.
    Buffer.seek(0);
    Source->SetChart(&Chart);
    Source->LoadFromStream(Buffer);
  }
  TChart Chart;
  TLineSeries* Series;
  TKelXMLSource* Source;
};

} // namespace

TEST_F(XMLSource, ExampleReplacesTheChartsSeries) {
  // A bar series is already on the chart and must be gone after the load, because chart mode
  // replaces the series rather than adding to them.
  auto* Other = new TBarSeries(&Chart);
  Chart.AddSeries(Other);
  LoadChart(SalesDocument);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  TChartSeries* S = Chart.Series(0);
  EXPECT_EQ(S->ClassName(), "TLineSeries");
  EXPECT_EQ(S->Title(), "Sales");
  // Points without X take their index as position.
  EXPECT_TRUE(SamePoints({{0, 10, "Jan"}, {1, 12, "Feb"}}, *S));
}

TEST_F(XMLSource, PointsOfOneSeries) {
  struct TCase {
    const char* Name;
    QString Points;
    std::vector<TXmlPoint> Expected;
  } Cases[] = {
      {"a point without attributes is a null point without label", "<point/>", {{0, 0, "", true}}},
      {"only X: a null point at X", "<point X=\"5\"/>", {{5, 0, "", true}}},
      {"X and Y, label", "<point text=\"a\" X=\"2.5\" Y=\"-1\"/>", {{2.5, -1, "a"}}},
      {"only Y: the next position", "<point Y=\"4\"/><point Y=\"6\"/>", {{0, 4, ""}, {1, 6, ""}}},
      {"the word red is no colour",
       "<point Y=\"1\" color=\"red\"/>",
       {{0, 1, "", false, clAutoColor}}},
      {"a colour with spaces around",
       "<point Y=\"1\" color=\" #FF0000 \"/>",
       {{0, 1, "", false, 0x0000FF}}},
      {"hex digits in lower case",
       "<point Y=\"1\" color=\"#00ff80\"/>",
       {{0, 1, "", false, 0x80FF00}}},
      {"characters after the blue pair are ignored",
       "<point Y=\"1\" color=\"#0000FFxyz\"/>",
       {{0, 1, "", false, 0xFF0000}}},
      {"references in labels",
       "<point text=\"A&amp;B &lt;c&gt; &quot;q&quot;&#9;\" Y=\"1\"/>",
       {{0, 1, "A&B <c> \"q\"\t"}}},
      {"no point elements: nothing added", "", {}},
      {"names match exactly: y is not Y", "<point y=\"3\"/>", {{0, 0, "", true}}},
  };
  // Colours are TColor values with red in the lowest byte, so #FF0000 reads as 0x0000FF and
  // #00ff80 as 0x80FF00. Only the six digits after the hash count, and surrounding spaces are
  // dropped.
  for (const TCase& C : Cases) {
    // Each case starts from an empty series.
    Series->Clear();
    LoadSeries(Document(C.Points));
    EXPECT_TRUE(SamePoints(C.Expected, *Series)) << C.Name;
  }
}

TEST_F(XMLSource, BadNumbersAndColoursRaiseConversionErrors) {
  const struct {
    QString Points;
    QString Message;
  } Cases[] = {
      {"<point Y=\"abc\"/>", "'abc' is not a valid floating point value"},
      {"<point Y=\"\"/>", "'' is not a valid floating point value"},
      {"<point Y=\"1\" color=\"#GG0000\"/>", "'$GG' is not a valid integer value"},
      {"<point Y=\"1\" color=\"#FF00\"/>", "'$' is not a valid integer value"},
      {"<point Y=\"1\" color=\"#F\"/>", "'$F' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    Series->Clear();
    try {
      // A good point comes first, so the check after the catch can see that points read before the
      // bad one are kept.
      LoadSeries(Document(QStringLiteral("<point Y=\"7\"/>") + C.Points));
      ADD_FAILURE() << "no error for " << C.Points.toStdString();
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    // The points before the bad one stay.
    EXPECT_TRUE(SamePoints({{0, 7, ""}}, *Series)) << C.Points.toStdString();
  }
}

TEST_F(XMLSource, AttributeNames) {
  // One point carries four candidate attributes, so each load shows which name was read for X and
  // which for Y.
  const QString Text = Document(QStringLiteral("<point X=\"1\" Y=\"2\" Sales=\"3\" Pos=\"4\"/>"));
  // The source's ValueSource names the mandatory values...
  Source->SetValueSource(QStringLiteral("Sales"));
  LoadSeries(Text);
  EXPECT_TRUE(SamePoints({{1, 3, ""}}, *Series));
  // ...unless the list names its own; the other list's own name wins as well.
  Series->YValues().SetValueSource(QStringLiteral("Y"));
  Series->XValues().SetValueSource(QStringLiteral("Pos"));
  // The same held text is loaded again, and the single expected point shows that the earlier point
  // was replaced.
  Source->Load();
  EXPECT_TRUE(SamePoints({{4, 2, ""}}, *Series));
}

TEST_F(XMLSource, HorizontalSeriesTakeTheMandatoryValueAsX) {
  auto* Horiz = new THorizBarSeries(&Chart);
  Chart.AddSeries(Horiz);
  Source->SetSeries(Horiz);
  // Its X list carries the values under the name Bar, its Y list the positions
  // under the name X.
  Source->SetXML(
      {Document(QStringLiteral("<point Bar=\"8\" X=\"2\"/><point Bar=\"9\"/><point X=\"5\"/>"))});
  // Bar holds the values and X holds the positions, per the names the horizontal series gives its
  // lists.
  Source->Load();
  // Both: X 8 at Y 2; values only: the next position (Y 1); positions only: a
  // null point at Y 5.
  EXPECT_TRUE(SamePoints({{8, 2, ""}, {9, 1, ""}, {0, 5, "", true}}, *Horiz));
}

TEST_F(XMLSource, FurtherValuesCarryOverWithinOneElementOnly) {
  auto* Range = new TRangeSeries(&Chart);
  Chart.AddSeries(Range);
  // An add from elsewhere leaves a High value behind in the list.
  Range->High.SetTempValue(99);
  Range->AddXY(0, 0);
  // Clear drops the added point but not the temporary value, which is what the load must ignore.
  Range->Clear();
  Source->SetSeries(Range);
  Source->SetXML({Document(QStringLiteral("<point Y=\"1\"/><point Y=\"2\" High=\"5\" Low=\"1\"/>"
                                          "<point Y=\"3\" Low=\"2\"/>"))});
  Source->Load();
  ASSERT_EQ(Range->Count(), 3);
  // A point without High or Low repeats the previous point's value in the same document, starting
  // from 0. The first point gets 0 and 0, and the third keeps High 5 from the second but takes its
  // own Low 2.
  const double High[] = {0, 5, 5}, Low[] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Range->High.Value(i), High[i]) << i;
    EXPECT_EQ(Range->Low.Value(i), Low[i]) << i;
  }
  // A second load starts afresh too.
  Source->SetXML({Document(QStringLiteral("<point Y=\"1\"/>"))});
  Source->Load();
  ASSERT_EQ(Range->Count(), 1);
  // The new load's single point does not inherit High 5 from the previous load.
  EXPECT_EQ(Range->High.Value(0), 0);
}

TEST_F(XMLSource, SeriesNodeAndElementChoice) {
  // Three series: Costs first, then SALES and Sales, which differ only in case.
  const QString Two =
      QStringLiteral("<chart><series title=\"Costs\"><points><point Y=\"1\"/></points></series>"
                     "<series title=\"SALES\"><points><point Y=\"2\"/></points></series>"
                     "<series title=\"Sales\"><points><point Y=\"3\"/></points></series></chart>");
  // Series set: only the first element.
  LoadSeries(Two);
  EXPECT_TRUE(SamePoints({{0, 1, ""}}, *Series));
  // Titles match ignoring ASCII case; the first match alone is loaded.
  Source->SetSeriesNode(QStringLiteral("sales"));
  Source->Load();
  // sales meets SALES before Sales, so the value is 2.
  EXPECT_TRUE(SamePoints({{0, 2, ""}}, *Series));
  // In chart mode the same choice creates one series.
  Source->SetSeries(nullptr);
  LoadChart(Two);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Chart.Series(0)->Title(), "SALES");
  Source->SetSeriesNode(QString());
  Source->Load();
  // An empty series node in chart mode creates one series for each of the three elements.
  EXPECT_EQ(Chart.SeriesCount(), 3);
  // Non-ASCII letters are not folded.
  Source->SetSeriesNode(QStringLiteral("ÉTÉ"));
  Source->SetXML({QStringLiteral("<series title=\"été\"><points/></series>")});
  // Folding is ASCII only, so É does not meet é, and the load fails naming the node as it was
  // given.
  EXPECT_EQ(MessageOf([&] { Source->Load(); }), "Plotiva XML: Series ÉTÉ not found");
}

TEST_F(XMLSource, TypeLookup) {
  const struct {
    QString Type;
    const char* Class;
  } Cases[] = {
      {"Line", "TLineSeries"},
      {"LINE", "TLineSeries"},
      {"horizontal\rbar", "THorizBarSeries"},
      {"Horizontal Bar", "THorizBarSeries"},
      {"TAreaSeries", "TAreaSeries"},
      {"tpointseries", "TPointSeries"},
      {"Spline of sorts", "TBarSeries"},
      {"", "TBarSeries"},
  };
  // Both class names and gallery names match ignoring case. Unknown or empty types give
  // TBarSeries.
  for (const auto& C : Cases) {
    QString Type = C.Type;
    // XML normalizes a literal carriage return in an attribute to a space, while a character
    // reference keeps it. The lookup therefore sees the control character itself and must still
    // find the horizontal bar.
    Type.replace(u'\r', QStringLiteral("&#13;"));
    LoadChart(QStringLiteral("<series type=\"%1\"><points/></series>").arg(Type));
    ASSERT_EQ(Chart.SeriesCount(), 1);
    EXPECT_EQ(Chart.Series(0)->ClassName(), C.Class) << C.Type.toStdString();
  }
  // No type attribute at all.
  LoadChart(QStringLiteral("<series><points/></series>"));
  // A missing type behaves like an empty one and gives a bar series.
  EXPECT_EQ(Chart.Series(0)->ClassName(), "TBarSeries");
  // A translated description is matched as shown and in English.
  SetMsgText(TMsg::GalleryArea, QStringLiteral("Fläche"));
  LoadChart(QStringLiteral("<chart><series type=\"FL\u00e4CHE\"><points/></series><series "
                           "type=\"Area\"><points/></series></chart>"));
  // Reset right after the load, so later tests see the English texts again.
  ResetMsgTexts();
  ASSERT_EQ(Chart.SeriesCount(), 2);
  EXPECT_EQ(Chart.Series(0)->ClassName(), "TAreaSeries");
  EXPECT_EQ(Chart.Series(1)->ClassName(), "TAreaSeries");
}

TEST_F(XMLSource, ErrorsLeaveTheChartAsItWas) {
  // The chart starts with one point of 42 in Series1, and every failing case must leave exactly
  // that.
  Series->Add(42);
  Source->SetChart(&Chart);
  const struct {
    QString Text;
    QString SeriesNode;
    QString Message;
  } Cases[] = {
      {"<chart/>", "", "Plotiva XML: Empty <series> node."},
      {SalesDocument, "Salse", "Plotiva XML: Series Salse not found"},
      {"<chart/>", "Sales", "Plotiva XML: Series Sales not found"},
      {"<chart><series title=\"a\"><points/></series><series title=\"b\"/></chart>", "",
       "Plotiva XML: No <points> node."},
      {"<chart><series title=\"a\"><points/></series><series title=\"b\"/></chart>", "b",
       "Plotiva XML: No <points> node."},
      {"<chart><series>", "", "Plotiva XML: Premature end of document. (line 1, column 15)"},
      {"<chart>\n<series a=1/></chart>", "",
       "Plotiva XML: Expected ''' or '\"', but got '[0-9]'. (line 2, column 11)"},
      {"", "", "Plotiva XML: Premature end of document. (line 1, column 0)"},
  };
  // Parse messages give line and column within the held lines. <chart><series> is 15 characters
  // long, so the document ends at column 15, while an empty text ends at column 0.
  for (const auto& C : Cases) {
    Source->SetSeriesNode(C.SeriesNode);
    Source->SetXML(C.Text.split(u'\n'));
    EXPECT_EQ(MessageOf([&] { Source->Load(); }), C.Message) << C.Text.toStdString();
    ASSERT_EQ(Chart.SeriesCount(), 1) << C.Text.toStdString();
    // After each error the chart still holds the very same series object.
    EXPECT_EQ(Chart.Series(0), Series);
    EXPECT_TRUE(SamePoints({{0, 42, ""}}, *Series));
  }
}

TEST_F(XMLSource, FilesAndHeldText) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("sales.xml"));
  Source->SetSeries(Series);
  Source->SetFileName(Path);
  // Without the file, the load fails and names the path.
  EXPECT_EQ(MessageOf([&] { Source->Load(); }), "Plotiva XML: Cannot load " + Path);
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(SalesDocument.toUtf8());
  }
  // Activating a series-mode source that has a file loads it at once.
  Source->SetActive(true);
  EXPECT_TRUE(SamePoints({{0, 10, "Jan"}, {1, 12, "Feb"}}, *Series));
  // Held lines are read instead of the file.
  Source->SetXML({QStringLiteral("<series>"), QStringLiteral("<points><point Y=\"5\"/></points>"),
                  QStringLiteral("</series>")});
  // The held lines are now non-empty, so they are read rather than the file.
  Source->Refresh();
  EXPECT_TRUE(SamePoints({{0, 5, ""}}, *Series));
  // Appending loads add to the points.
  Source->SetLoadMode(TSourceLoadMode::lmAppend);
  // In append mode the same one point is added again, giving two.
  Source->Refresh();
  EXPECT_EQ(Series->Count(), 2);
  // A chart-mode source with a file loads when activated.
  Source->SetActive(false);
  Source->SetSeries(nullptr);
  // Empty held lines send the load back to the file, as the title Sales shows.
  Source->SetXML({});
  Source->SetChart(&Chart);
  Source->SetActive(true);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Chart.Series(0)->Title(), "Sales");
}

TEST(XMLDocumentText, EncodingsAndMarks) {
  const QString Cafe = QStringLiteral("Caf\u00e9 \u20ac");
  // The same text as UTF-8 bytes and as single-byte code page bytes. Every case must decode to it.
  const QByteArray Utf8 = Cafe.toUtf8(), Cp1252 = QByteArray("Caf\xe9 \x80");
  const auto Declared = [](const char* Encoding, const QByteArray& Body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + Encoding + "\"?><a t=\"" + Body +
           "\"/>";
  };
  const QString Utf16Text = QString::fromUtf8(Declared("UTF-16", Utf8));
  // The UTF-16 bytes are the string's code units as they lie in memory.
  const QByteArray LE(reinterpret_cast<const char*>(Utf16Text.utf16()), Utf16Text.size() * 2);
  QByteArray BE = LE;
  // Swapping each byte pair turns one byte order into the other.
  for (qsizetype i = 0; i + 1 < BE.size(); i += 2)
    std::swap(BE[i], BE[i + 1]);
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Value;
  } Cases[] = {
      {"declared UTF-16, written in UTF-8", Declared("UTF-16", Utf8), Cafe},
      {"declared UTF-16, written in the code page", Declared("UTF-16", Cp1252), Cafe},
      {"declared UTF-8, written in the code page", Declared("utf-8", Cp1252), Cafe},
      {"undeclared, UTF-8", "<a t=\"" + Utf8 + "\"/>", Cafe},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Declared("windows-1252", Utf8), Cafe},
      {"declared windows-1252", Declared("windows-1252", Cp1252), Cafe},
      {"declared ISO-8859-1", Declared("ISO-8859-1", "Caf\xe9"), QStringLiteral("Caf\u00e9")},
      {"UTF-16LE with its mark", QByteArray("\xff\xfe", 2) + LE, Cafe},
      {"UTF-16LE without a mark", LE, Cafe},
      {"UTF-16BE with its mark", QByteArray("\xfe\xff", 2) + BE, Cafe},
      {"UTF-16BE without a mark", BE, Cafe},
  };
  // The declared encoding alone does not decide. Bytes that do not fit it, such as UTF-8 under a
  // UTF-16 declaration or code page bytes under a UTF-8 one, still give the same text, and a byte
  // order mark outweighs a declaration.
  for (const auto& C : Cases) {
    QDomDocument Doc;
    // XmlDocumentText turns the raw bytes into text, and ParseXmlDocument parses that text, so
    // detection and parsing are checked together.
    ParseXmlDocument(XmlDocumentText(C.Bytes), Doc);
    EXPECT_EQ(Doc.documentElement().attribute(QStringLiteral("t")), C.Value) << C.Name;
  }
}

TEST(XMLDocumentText, HostileDocumentsAreRefused) {
  QString Laughs = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">");
  // Each entity from lol2 to lol9 holds ten references to the one before it. lol9 therefore stands
  // for 10^8 copies of lol, or 3×10^8 characters, far beyond 16777216.
  for (int i = 2; i <= 9; ++i) {
    Laughs += QStringLiteral("<!ENTITY lol%1 \"").arg(i);
    for (int k = 0; k < 10; ++k)
      Laughs += QStringLiteral("&lol%1;").arg(i == 2 ? QString() : QString::number(i - 1));
    Laughs += QStringLiteral("\">");
  }
  Laughs += QStringLiteral("]><series title=\"&lol9;\"><points/></series>");
  // Many references to one entity that alone stays within the parser's limit.
  QString Wide = QStringLiteral("<!DOCTYPE s [<!ENTITY w \"") + QString(4000, u'w') +
                 QStringLiteral("\">]><series><points><point text=\"");
  // One w is 4000 characters, but 5000 references add up to 20,000,000, so the bound must count
  // all expansions together, not one entity at a time.
  for (int i = 0; i < 5000; ++i)
    Wide += QStringLiteral("&w;");
  Wide += QStringLiteral("\"/></points></series>");
  const struct {
    const char* Name;
    QString Text;
    QString Message;
  } Cases[] = {
      {"billion laughs", Laughs, "Plotiva XML: Entities expand to more than 16777216 characters"},
      {"wide expansion", Wide, "Plotiva XML: Entities expand to more than 16777216 characters"},
      {"external entity",
       "<!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><series>&x;</series>",
       "Plotiva XML: External entities are not allowed"},
      {"external parameter entity",
       "<!DOCTYPE s [<!ENTITY x PUBLIC \"-//x\" \"http://localhost/x\">]><s/>",
       "Plotiva XML: External entities are not allowed"},
      {"undeclared entity", "<series title=\"&x;\"/>", "Plotiva XML: Entity 'x' not declared."},
  };
  for (const auto& C : Cases) {
    QDomDocument Doc;
    const QString Message = MessageOf([&] { ParseXmlDocument(C.Text, Doc); });
    EXPECT_TRUE(Message.startsWith(C.Message)) << C.Name << ": " << Message.toStdString();
    // Refusals carry a position in the document as well.
    EXPECT_TRUE(Message.contains(QStringLiteral("(line "))) << C.Name;
  }
  // Internal entities within the bound are expanded.
  QDomDocument Doc;
  // A declared internal entity that itself holds a built-in reference is expanded fully.
  ParseXmlDocument(
      QStringLiteral("<!DOCTYPE s [<!ENTITY co \"Plotiva &amp; Co\">]><s t=\"&co;\"/>"), Doc);
  EXPECT_EQ(Doc.documentElement().attribute(QStringLiteral("t")), "Plotiva & Co");
}

TEST_F(XMLSource, RoundTripsOfTheDataExport) {
  // A line series with awkward labels, own colours, a null point and X positions
  // of its own, and a horizontal bar series.
  TChart Original;
  auto* Line = new TLineSeries(&Original);
  Original.AddSeries(Line);
  Line->SetTitle(QStringLiteral("Sales & <costs>"));
  Line->SetSeriesColor(0x3366CC);
  Line->AddXY(1.5, 10, QStringLiteral("A&B <c> \"q\""), 0x0000FF);
  Line->AddNullXY(3, 0, QStringLiteral("gap\u00e9"));
  Line->AddXY(7, -2.25, QStringLiteral("caf\u00e9 \u20ac"), 0x00FF00);
  auto* Bars = new THorizBarSeries(&Original);
  Original.AddSeries(Bars);
  Bars->SetTitle(QStringLiteral("Stock"));
  Bars->SetSeriesColor(0x808000);
  Bars->AddXY(5, 0.5, QStringLiteral("first"), 0x112233);
  Bars->AddXY(7.75, 2, QStringLiteral("second"), 0x445566);

  // Each encoding goes through the same export and load. With colours included, the points' own
  // colours come back, and the null point compares without its Y or colour.
  for (const TKelTextEncoding Encoding :
       {TKelTextEncoding::teUTF8, TKelTextEncoding::teDefault, TKelTextEncoding::teUnicode}) {
    LoadExportOf(Original, Encoding, true);
    const std::string Name = XmlEncodingName(Encoding).toStdString();
    ASSERT_EQ(Chart.SeriesCount(), 2) << Name;
    const TChartSeries& L = *Chart.Series(0);
    EXPECT_EQ(L.ClassName(), "TLineSeries") << Name;
    EXPECT_EQ(L.Title(), "Sales & <costs>") << Name;
    // The series colour survives the export, not only the point colours.
    EXPECT_EQ(L.SeriesColor(), 0x3366CC) << Name;
    EXPECT_TRUE(SamePoints({{1.5, 10, "A&B <c> \"q\"", false, 0x0000FF},
                            {3, 0, "gap\u00e9", true},
                            {7, -2.25, "caf\u00e9 \u20ac", false, 0x00FF00}},
                           L))
        << Name;
    const TChartSeries& B = *Chart.Series(1);
    // The horizontal bar series comes back as such, with values and positions as they were added.
    EXPECT_EQ(B.ClassName(), "THorizBarSeries") << Name;
    EXPECT_EQ(B.Title(), "Stock") << Name;
    EXPECT_EQ(B.SeriesColor(), 0x808000) << Name;
    EXPECT_TRUE(
        SamePoints({{5, 0.5, "first", false, 0x112233}, {7.75, 2, "second", false, 0x445566}}, B))
        << Name;
  }
}

TEST_F(XMLSource, CandlesRoundTripWithTheirFourPrices) {
  // Two dated candles (one rising, one falling) with a label; every price list
  // comes back by its name, in either encoding.
  TChart Original;
  auto* Candles = new TCandleSeries(&Original);
  Original.AddSeries(Candles);
  Candles->SetTitle(QStringLiteral("ACME"));
  // AddCandle takes date, open, high, low, close and a label, in the order the checks below read
  // them back.
  Candles->AddCandle(45000, 10.5, 12.25, 9.75, 11, QStringLiteral("Mon"));
  Candles->AddCandle(45001, 11, 11.5, 8.125, 8.5, QStringLiteral("Tue"));
  // Exported without colours, so only the price lists and labels are checked.
  for (const TKelTextEncoding Encoding : {TKelTextEncoding::teUTF8, TKelTextEncoding::teDefault}) {
    LoadExportOf(Original, Encoding, false);
    const std::string Name = XmlEncodingName(Encoding).toStdString();
    ASSERT_EQ(Chart.SeriesCount(), 1) << Name;
    const auto* Got = dynamic_cast<const TCandleSeries*>(Chart.Series(0));
    ASSERT_NE(Got, nullptr) << Name;
    EXPECT_EQ(Got->Title(), "ACME") << Name;
    ASSERT_EQ(Got->Count(), 2) << Name;
    const double Expected[2][5] = {{45000, 10.5, 12.25, 9.75, 11}, {45001, 11, 11.5, 8.125, 8.5}};
    for (int i = 0; i < 2; ++i) {
      const auto& E = Expected[i];
      // Each of the five lists is compared separately, so two prices that come back swapped would
      // show here.
      EXPECT_EQ(Got->DateValues().Value(i), E[0]) << Name << " bar " << i;
      EXPECT_EQ(Got->OpenValues().Value(i), E[1]) << Name << " bar " << i;
      EXPECT_EQ(Got->HighValues().Value(i), E[2]) << Name << " bar " << i;
      EXPECT_EQ(Got->LowValues().Value(i), E[3]) << Name << " bar " << i;
      EXPECT_EQ(Got->CloseValues().Value(i), E[4]) << Name << " bar " << i;
    }
    EXPECT_EQ(Got->XLabel(0), "Mon") << Name;
    EXPECT_EQ(Got->XLabel(1), "Tue") << Name;
  }
}

TEST_F(XMLSource, DocumentsKeepTheSource) {
  Source->SetChart(&Chart);
  Source->SetXML(SalesDocument.split(u'\n'));
  Source->SetSeriesNode(QStringLiteral("sales"));
  Source->SetValueSource(QStringLiteral("Y"));
  // Activating loads the document before the chart is stored with the source alongside it.
  Source->SetActive(true);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  QBuffer Stored;
  Stored.open(QIODevice::ReadWrite);
  StoreChartDocument(Chart, {Source}, Stored);
  TChart Opened;
  Stored.seek(0);
  RestoreChartDocument(Opened, Opened, Stored);
  // The source is found by the name given in the fixture.
  auto* Read = dynamic_cast<TKelXMLSource*>(Opened.FindComponent(QStringLiteral("XMLSource1")));
  ASSERT_TRUE(Read);
  EXPECT_EQ(Read->XML(), SalesDocument.split(u'\n'));
  EXPECT_EQ(Read->SeriesNode(), "sales");
  EXPECT_EQ(Read->ValueSource(), "Y");
  // The restored source points to the chart it was restored into.
  EXPECT_EQ(Read->Chart(), &Opened);
  EXPECT_TRUE(Read->Active());
  ASSERT_EQ(Opened.SeriesCount(), 1);
  // Being active again, the restored source has loaded its held lines into the new chart.
  EXPECT_TRUE(SamePoints({{0, 10, "Jan"}, {1, 12, "Feb"}}, *Opened.Series(0)));
}

TEST(XMLSourceClasses, OfferedToTheEditors) {
  // There is no fixture here, so the source classes are registered directly.
  RegisterDataSourceClasses();
  bool Found = false;
  for (const TClassInfo* Class : SeriesSourceClasses())
    Found |= Class->Name == "TKelXMLSource";
  EXPECT_TRUE(Found);
  // A source built without an owner still reports its description and editor.
  TKelXMLSource Source;
  EXPECT_EQ(Source.Description(), "XML file");
  EXPECT_EQ(Source.Editor(), "TXMLSourceEditor");
}
