// The JavaScript page: the series lines, types, escapes, numbers, the page frame
// and the replacement script for a series the page cannot draw.
#include "ExportTestSupport.h"

#include "core/Color.h"
#include "engine/Format.h"
#include "export/JavascriptExport.h"
#include "series/BarSeries.h"
#include "series/PieSeries.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <limits>

namespace plotiva {
namespace {

// A flat 400 by 300 chart with no series, set as the format's Panel so that each Lines() call
// exports it. Chart is declared before Format, so it is built first and destroyed last.
struct TPage {
  TPage() {
    RegisterExportFormats();
    Chart.SetView3D(false);
    Chart.SetBounds(400, 300);
    Format.Panel = &Chart;
  }
  // The lines are joined with LF so a test can search for text anywhere in the page, as the label
  // check below does.
  QString Text() { return Format.Lines().join(u'\n'); }
  TChart Chart;
  TJavascriptExportFormat Format;
};

// The name becomes the script variable and the title its caption. Marks are hidden so the block
// ends with marks.visible=false.
TLineSeries* AddSales(TChart& Chart) {
  auto* Line = new TLineSeries(&Chart);
  Chart.AddSeries(Line);
  Line->SetName(QStringLiteral("Series1"));
  Line->SetTitle(QStringLiteral("Sales"));
  for (const double V : {3.0, 5.0, 4.0})
    Line->Add(V);
  Line->Marks().SetVisible(false);
  return Line;
}

TEST(JavascriptExport, TheFiveSeriesLines) {
  TPage P;
  AddSales(P.Chart);
  const QStringList Lines = P.Format.Lines();
  // The block's first line locates it, since the page frame and chart settings come before it. The
  // assert stops the test before mid runs on a missing line.
  const qsizetype First = Lines.indexOf("  var Series1=Chart1.addSeries(new Kel.Line());");
  ASSERT_GE(First, 0);
  EXPECT_EQ(Lines.mid(First, 5),
            QStringList({"  var Series1=Chart1.addSeries(new Kel.Line());",
                         "  Series1.title=\"Sales\";", "  Series1.colorEach=\"no\";",
                         "  Series1.data.values=[3,5,4];", "  Series1.marks.visible=false;"}));
  // The colour the chart gave it follows, so the page draws the same.
  EXPECT_TRUE(Lines[First + 5].startsWith("  Series1.format.fill=\"#"))
      << Lines[First + 5].toStdString();
  // A line series has a page type, so the notice replacement is not used.
  EXPECT_FALSE(P.Format.EmptiedChart());
}

TEST(JavascriptExport, PageFrameAndScriptOnly) {
  TPage P;
  AddSales(P.Chart);
  const QStringList Page = P.Format.Lines();
  EXPECT_EQ(Page.mid(0, 4), QStringList({"<!DOCTYPE html>", "<head>", "<meta charset=\"utf-8\">",
                                         "<style>body { margin: 0 }</style>"}));
  EXPECT_TRUE(Page.contains("<script src=\"plotiva.js\" type=\"text/javascript\"></SCRIPT>"));
  EXPECT_EQ(Page.mid(Page.size() - 8),
            QStringList({"</script>", "</HEAD>", "<BODY onload=\"draw()\">",
                         "<canvas id=\"Canvas1\" width=\"400\" height=\"300\">",
                         "This browser does not seem to support HTML5 Canvas.", "</canvas>",
                         "</BODY>", "</HTML>"}));
  // Own() exposes the format's options. Without the full page, only the statements from the
  // chart's creation to its draw call remain.
  P.Format.Own()->DoFullPage = false;
  P.Format.Own()->SourceScriptPath = QStringLiteral("https://example.invalid/js");
  const QStringList Script = P.Format.Lines();
  EXPECT_EQ(Script.first(), "  Chart1=new Kel.Chart(\"Canvas1\");");
  EXPECT_EQ(Script.last(), "  Chart1.draw();");
  P.Format.Own()->DoFullPage = true;
  // Once the full page is back, the extras script is linked from the same folder, joined with a
  // slash.
  EXPECT_TRUE(P.Format.Lines().contains(
      "<script src=\"https://example.invalid/js/plotiva-extras.js\" type=\"text/javascript\">"
      "</SCRIPT>"));
}

TEST(JavascriptExport, SeriesTypesFollowTheClass) {
  TPage P;
  P.Chart.AddSeries(new THorizLineSeries(&P.Chart));
  P.Chart.AddSeries(new THorizBarSeries(&P.Chart));
  P.Chart.AddSeries(new TPieSeries(&P.Chart));
  EXPECT_EQ(JavascriptSeriesType(*P.Chart.Series(0)), "HorizLine");
  EXPECT_EQ(JavascriptSeriesType(*P.Chart.Series(1)), "HorizBar");
  EXPECT_EQ(JavascriptSeriesType(*P.Chart.Series(2)), "Pie");
  TPointSeries Points;
  // An empty type marks a series the page cannot draw; ReplacementScriptAndBack relies on this for
  // TPointSeries.
  EXPECT_EQ(JavascriptSeriesType(Points), "");
}

// A series the page cannot draw replaces everything with a notice; the next
// export of a chart without one is whole again.
TEST(JavascriptExport, ReplacementScriptAndBack) {
  TPage P;
  AddSales(P.Chart);
  P.Chart.AddSeries(new TPointSeries(&P.Chart));
  // Custom code is set so the check below shows it is dropped along with the series lines.
  P.Format.Own()->CustomCode = QStringList{"  // custom"};
  const QStringList Replaced = P.Format.Lines();
  EXPECT_TRUE(P.Format.EmptiedChart());
  EXPECT_FALSE(Replaced.join(u'\n').contains("addSeries"));
  EXPECT_FALSE(Replaced.contains("  // custom"));
  EXPECT_TRUE(Replaced.contains("  a2.text=\"One of the Series Types you have selected\\nis not "
                                "implemented yet for Javascript.\";"));
  EXPECT_TRUE(Replaced.contains("  Chart1.tools.add(a2);"));
  EXPECT_TRUE(Replaced.contains("  Chart1.draw();"));
  // Removing the unsupported series leaves only the line series. The next export is whole again,
  // so the emptied state is worked out on each export.
  delete P.Chart.Series(1);
  const QStringList Whole = P.Format.Lines();
  EXPECT_FALSE(P.Format.EmptiedChart());
  EXPECT_TRUE(Whole.contains("  Chart1.legend.position=\"right\";"));
  EXPECT_TRUE(Whole.contains("  // custom"));
}

TEST(JavascriptExport, StringsNumbersAndNames) {
  const std::pair<QString, QString> Strings[] = {
      {"a\"b'c\\d", "a\\\"b\\'c\\\\d"},
      {"</script><b>&", "\\u003C/script\\u003E\\u003Cb\\u003E\\u0026"},
      {QString("x\ny\rz") + QChar(0x2028) + QChar(0x2029) + QChar(7),
       "x\\ny\\rz\\u2028\\u2029\\u0007"},
      {QString::fromUtf8("é€😀"), QString::fromUtf8("é€😀")}};
  for (const auto& [Text, Expected] : Strings)
    EXPECT_EQ(JavascriptString(Text), Expected) << Text.toStdString();
  // Non-finite values are written as the script's own NaN and Infinity literals.
  EXPECT_EQ(JavascriptNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(JavascriptNumber(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(JavascriptNumber(1.5), "1.5");
  EXPECT_EQ(JavascriptIdentifier("Series1", "F"), "Series1");
  // Each bad name falls back to the second argument: a leading digit, a space, a hyphen, a
  // reserved word, empty text or markup.
  for (const char* Bad : {"1st", "my series", "a-b", "var", "", "x</script>"})
    EXPECT_EQ(JavascriptIdentifier(Bad, "F"), "F") << Bad;
}

TEST(JavascriptExport, TitlesLabelsAndLocale) {
  TPage P;
  P.Chart.Title().SetText({"First", "Second \"quoted\""});
  auto* Bar = new TBarSeries(&P.Chart);
  P.Chart.AddSeries(Bar);
  Bar->SetName(QStringLiteral("class")); // a word the script reserves
  Bar->Add(1.5, QStringLiteral("</script>"));
  Bar->Add(2, QStringLiteral("R&D"));
  // The comma separator is set only around Text() and restored before any expectation, so a
  // failing check cannot leave it changed for other tests. The values must still read 1.5 with a
  // point.
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  const QString Text = P.Text();
  SetKelFormatSettings(Saved);
  EXPECT_TRUE(Text.contains("  Chart1.title.text=\"First\\nSecond \\\"quoted\\\"\";"));
  EXPECT_TRUE(Text.contains("  var Series1=Chart1.addSeries(new Kel.Bar());"));
  EXPECT_TRUE(Text.contains("  Series1.data.values=[1.5,2];"));
  EXPECT_TRUE(Text.contains("  Series1.data.labels=[\"\\u003C/script\\u003E\",\"R\\u0026D\"];"));
  // Checks that no label, once escaped, still holds a raw closing tag.
  EXPECT_FALSE(Text.contains("</script>\"")) << "no label closes the script";
}

// Saving a page without a script folder puts the two scripts beside it.
TEST(JavascriptExport, ScriptsBesideTheSavedPage) {
  TPage P;
  AddSales(P.Chart);
  // ExportOutput makes only the export folder, so the page subfolder is made next.
  const QString Path = test::ExportOutput("page/chart.html");
  QDir().mkpath(QFileInfo(Path).absolutePath());
  P.Format.SaveToFile(Path);
  const QString Dir = QFileInfo(Path).absolutePath();
  // Each script written beside the page must equal the text the library returns for it.
  EXPECT_EQ(test::ReadAll(Dir + "/plotiva.js"), PlotivaScript());
  EXPECT_EQ(test::ReadAll(Dir + "/plotiva-extras.js"), PlotivaExtrasScript());
  EXPECT_TRUE(PlotivaScript().contains("var Kel ="));
  // The saved page uses CR LF line ends.
  EXPECT_TRUE(test::ReadAll(Path).startsWith("<!DOCTYPE html>\r\n"));
}

} // namespace
} // namespace plotiva
