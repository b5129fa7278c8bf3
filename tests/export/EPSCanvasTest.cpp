// The PostScript canvas line by line: the prolog, each primitive's operators,
// arc angles, text strings and fonts, clips, and the export format around them.
#include "ExportTestSupport.h"

#include "canvas/ChartPen.h"
#include "core/Color.h"
#include "engine/Format.h"
#include "export/EPSCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// A 400 x 300 canvas after InitWindow; Drawn gives what Body wrote.
using TEPSFixture = test::TCanvasLines<TEPSCanvas>;
using test::SetBrush;
using test::SetPen;

// A 400 x 300 window gives a bounding box of 0 0 400 300. The fixed prolog defines short operator
// names, the ellipse and pie procedures, and a Latin-1 font helper that falls back to Helvetica.
// With nothing drawn, only the group's gs, np and gr follow %%EndProlog.
TEST(EPSCanvas, PrologLineByLine) {
  QStringList Lines;
  TEPSCanvas Canvas(Lines);
  Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 400, 300));
  Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 400, 300));
  ASSERT_GT(Lines.size(), 5);
  EXPECT_EQ(Lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(Lines[1], "%%BoundingBox: 0 0 400 300");
  EXPECT_TRUE(Lines[2].startsWith("%%Creator: Plotiva Office ")) << Lines[2].toStdString();
  // rectfill, resourcestatus and clips kept in the graphics state are level 2.
  EXPECT_EQ(Lines[3], "%%LanguageLevel: 2");
  // Both procedures take x y xrad yrad startangle endangle and define them from the top of the
  // stack down, so endangle comes off first.
  const QStringList Exchanges = {"   /endangle exch def", "   /startangle exch def",
                                 "   /yrad exch def",     "   /xrad exch def",
                                 "   /y exch def",        "   /x exch def"};
  QStringList Expected = {
      "%%EndComments",
      "/bd{bind def} bind def /ld{load def}bd /ed{exch def}bd /xd{cvx def}bd",
      "/np/newpath ld /cp/closepath ld /m/moveto ld /l/lineto ld /rm/rmoveto ld/rl/rlineto ld",
      "/rot/rotate ld /sc/scale ld /tr/translate ld",
      "/cpt/currentpoint ld",
      "/sw/setlinewidth ld /sd/setdash ld /rgb/setrgbcolor ld",
      "/gs/gsave ld /gr/grestore ld",
      "/st/stroke ld /fi/fill ld /s/show ld",
      "/ltext{cpt st m s}def ",
      "/rtext{cpt st m dup stringwidth pop neg 0 rm s} def",
      "/ctext{cpt st m dup stringwidth pop -2 div 0 rm s} def",
      "/ellipsedict 8 dict def",
      "ellipsedict /mtrx matrix put",
      "/ellipse",
      "{ ellipsedict begin",
      "  np"};
  Expected += Exchanges;
  Expected += QStringList{"  /savematrix mtrx currentmatrix def",
                          "  x y tr xrad yrad sc",
                          "  0 0 1 startangle endangle arc",
                          "  savematrix setmatrix",
                          "  end",
                          "} def",
                          "/piedict 8 dict def",
                          "piedict /mtrx matrix put",
                          "/pie",
                          "{ piedict begin",
                          "  np"};
  Expected += Exchanges;
  Expected += QStringList{"  /savematrix mtrx currentmatrix def",
                          "  x y tr xrad yrad sc",
                          "  newpath",
                          "  0 0 m",
                          "  0 0 1 startangle endangle arc",
                          "  closepath",
                          "  savematrix setmatrix",
                          "  end",
                          "} def",
                          "/latin1enc ISOLatin1Encoding dup length array copy dup 39/quotesingle "
                          "put dup 96/grave put def",
                          "/latin1{dup length dict begin{1 index/FID ne{def}{pop pop}ifelse}forall",
                          " /Encoding latin1enc def currentdict end}bd",
                          "/ff{dup/Font resourcestatus{pop pop}{pop/Helvetica}ifelse",
                          " findfont latin1/PlotivaText exch definefont}bd",
                          "%%EndProlog",
                          "gs",
                          "np",
                          "gr"};
  // mid(4) skips the four header lines checked above.
  EXPECT_EQ(Lines.mid(4), Expected);
}

// Every y is flipped against the 300-pixel height, so 10 becomes 290. Colours are written as three
// fractions, and each primitive sits in its own gs/gr group. A clear pen writes no stroke, and a
// fill is written in its own group before the stroke.
TEST(EPSCanvas, PrimitivesLineByLine) {
  struct TCase {
    const char* Name;
    std::function<void(TEPSCanvas&)> Draw;
    QStringList Expected;
  };
  const std::vector<TCase> Cases = {
      {"black line, y turned upwards",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         C.MoveTo(10, 10);
         C.LineTo(100, 10);
       },
       {"gs 0.00 0.00 0.00 rgb [] 0 sd 1 sw 10 290 m 100 290 l st gr"}},
      {"a clear pen draws no line",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         C.MoveTo(10, 10);
         C.LineTo(100, 10);
       },
       {}},
      {"dotted outline without fill",
       [](TEPSCanvas& C) {
         SetPen(C, RGBColor(255, 128, 0), TPenStyle::psDot, 2);
         SetBrush(C, clWhite, TBrushStyle::bsClear);
         // The rectangle from (10, 20) to (110, 70) becomes lower-left corner (10, 300 - 70 = 230)
         // with width 100 and height 50.
         C.Rectangle(10, 20, 110, 70);
       },
       {"gs 1.00 0.50 0.00 rgb [2] 1 sd 2 sw 10 230 100 50 rectstroke gr"}},
      {"filled and stroked rectangle, corners swapped",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psDash, 1);
         SetBrush(C, clRed, TBrushStyle::bsSolid);
         // Corners given in reverse order produce the same rectangle as the case above.
         C.Rectangle(110, 70, 10, 20);
       },
       {"gs 1.00 0.00 0.00 rgb 10 230 100 50 rectfill gr",
        "gs 0.00 0.00 0.00 rgb [3] 0 sd 1 sw 10 230 100 50 rectstroke gr"}},
      {"ellipse filled, then stroked",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         SetBrush(C, clBlue, TBrushStyle::bsSolid);
         // Centre x is (10 + 31) / 2 = 20 in integers and centre y is 300 - 30 = 270. The radii
         // are (31 - 10) / 2 = 10.5 and (40 - 20) / 2 = 10.
         C.Ellipse(10, 20, 31, 40);
       },
       {"gs 0.00 0.00 1.00 rgb", "20 270 10.50 10.00 0 360 ellipse", "fi gr",
        "gs 0.00 0.00 0.00 rgb [] 0 sd 1 sw", "20 270 10.50 10.00 0 360 ellipse", "st gr"}},
      {"polygon path",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clLime, TBrushStyle::bsSolid);
         const TPoint P[] = {{0, 0}, {10, 0}, {5, 8}};
         // Points (0, 0), (10, 0) and (5, 8) become (0, 300), (10, 300) and (5, 292).
         C.Polygon(P);
       },
       {"gs 0.00 1.00 0.00 rgb", "np 0 300 m", "10 300 l", "5 292 l", "cp", "fi gr"}},
      // 90 degrees times the factor 57.29577951 is 89.9999999951583 to 15 digits.
      {"pie from the right ray to the top ray",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clRed, TBrushStyle::bsSolid);
         // From the centre (50, 50), the ray to (100, 50) is at 0 degrees, and the ray to (50, 0)
         // points up the page, at 90 degrees.
         C.Pie(0, 0, 100, 100, 100, 50, 50, 0);
       },
       {"gs 1.00 0.00 0.00 rgb", "50 250 50.00 50.00 0 89.9999999951583 pie", "fi gr"}},
      {"full pie: both rays to the right",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clRed, TBrushStyle::bsSolid);
         C.Pie(0, 0, 100, 100, 100, 50, 100, 50);
       },
       {"gs 1.00 0.00 0.00 rgb", "50 250 50.00 50.00 0 360 pie", "fi gr"}},
      {"equal rays elsewhere are a full turn too",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         // Both rays point to (50, 0), at 90 degrees, so the arc runs a full turn from 90 to 450.
         C.Arc(0, 0, 100, 100, 50, 0, 50, 0);
       },
       {"gs 0.00 0.00 0.00 rgb [] 0 sd 1 sw",
        "50 250 50.00 50.00 89.9999999951583 449.999999995158 ellipse", "st gr"}},
      // On an ellipse twice as wide as high the ray through (100, 0) from the
      // centre (50, 25) is the ellipse's 45 degrees: atan2(25/25, 50/50).
      {"elliptic arc angles in the ellipse's own terms",
       [](TEPSCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         C.Arc(0, 0, 100, 50, 100, 25, 100, 0);
       },
       {"gs 0.00 0.00 0.00 rgb [] 0 sd 1 sw", "50 275 50.00 25.00 0 44.9999999975792 ellipse",
        "st gr"}},
      {"clips are saved with the graphics state",
       [](TEPSCanvas& C) {
         // The clip opens a group that the first UnClipRectangle closes; the second call writes
         // nothing.
         C.ClipRectangle(MakeRect(10, 20, 110, 70));
         C.UnClipRectangle();
         C.UnClipRectangle();
       },
       {"gs 10 230 100 50 rectclip", "gr"}},
  };
  for (const TCase& Case : Cases) {
    TEPSFixture F;
    EXPECT_EQ(F.Drawn(Case.Draw), Case.Expected) << Case.Name;
  }
}

// With small dots, the pen's dash array is [1] with offset 0.
TEST(EPSCanvas, SmallDotsAndDashStyles) {
  TEPSFixture F;
  TChartPen Pen;
  Pen.SetSmallDots(true);
  const QStringList Lines = F.Drawn([&](TEPSCanvas& C) {
    C.AssignVisiblePen(Pen);
    C.MoveTo(0, 0);
    C.LineTo(5, 0);
  });
  ASSERT_EQ(Lines.size(), 1);
  EXPECT_TRUE(Lines[0].contains(" [1] 0 sd ")) << Lines[0].toStdString();
}

// Parentheses and backslashes are escaped. A Latin-1 character is written as an octal escape. A
// character outside Latin-1 becomes one '?', even when it takes two UTF-16 units. Control
// characters are dropped. Font names lose spaces, PostScript delimiters and non-ASCII letters, and
// a blank name becomes Helvetica.
TEST(EPSCanvas, StringsAndFontNames) {
  const std::pair<QString, QString> Strings[] = {{"a (b) c\\d", "a \\(b\\) c\\\\d"},
                                                 {QString::fromUtf8("é€"), "\\351?"},
                                                 {QString::fromUtf8("\xF0\x9F\x98\x80!"), "?!"},
                                                 {"bell\ahere", "bellhere"}};
  for (const auto& [Text, Expected] : Strings)
    EXPECT_EQ(EPSStringText(Text), Expected) << Text.toStdString();
  const std::pair<QString, QString> Fonts[] = {{"Times New Roman", "TimesNewRoman"},
                                               {"Evil) show (x", "Evilshowx"},
                                               {"A/B%C[D]{E}<F>", "ABCDEF"},
                                               {" ", "Helvetica"},
                                               {QString::fromUtf8("Écriture"), "criture"}};
  for (const auto& [Name, Expected] : Fonts)
    EXPECT_EQ(EPSFontName(Name), Expected) << Name.toStdString();
}

TEST(EPSCanvas, TextLines) {
  TEPSFixture F;
  F.Canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
  F.Canvas.Font().SetSize(9); // 12 pixels
  F.Canvas.Font().SetColor(clNavy);
  // Centre alignment selects ctext, which moves back half the string's width from the current
  // point before showing it.
  F.Canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
  const QStringList Plain = F.Drawn([](TEPSCanvas& C) { C.TextOut(50, 100, "(x)"); });
  EXPECT_EQ(Plain, QStringList({"0.00 0.00 0.50 rgb /DejaVuSans ff 12 scalefont setfont",
                                "50 200 m", "(\\(x\\)) ctext"}));
  // A rotated label translates to its flipped point and rotates, so the text is placed at 0 0
  // inside its own group.
  const QStringList Turned = F.Drawn([](TEPSCanvas& C) { C.RotateLabel(50, 100, "up", 90); });
  EXPECT_EQ(Turned, QStringList({"gs 50 200 tr 90 rot",
                                 "0.00 0.00 0.50 rgb /DejaVuSans ff 12 scalefont setfont", "0 0 m",
                                 "(up) ctext", "gr"}));
}

// The export writes CRLF line endings with the same header as the canvas, and every gs has a
// matching gr. Numbers come out the same under a comma decimal separator, and the clipboard
// receives the same text as the saved bytes.
TEST(EPSExportFormat, ChartExportLocaleAndClipboard) {
  test::TExportChart Chart(300, 200);
  TEPSExportFormat Format;
  Format.Panel = &Chart.Chart;
  EXPECT_EQ(Format.Description(), "as PostScript");
  EXPECT_EQ(Format.FileExtension(), "eps");
  const QByteArray Plain = Format.SaveToBytes();
  EXPECT_TRUE(Plain.startsWith("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 300 200\r\n"));
  EXPECT_TRUE(Plain.endsWith("\r\ngr\r\n"));
  EXPECT_TRUE(Plain.contains("(Exported) ")) << Plain.toStdString();
  int Open = 0;
  for (const QByteArray& Line : Plain.split('\n')) {
    // Splitting on '\n' leaves each line ending in '\r', which these comparisons include.
    if (Line == "gs\r" || Line.startsWith("gs ")) ++Open;
    if (Line == "gr\r" || Line.endsWith(" gr\r")) --Open;
    // A group closed before it opens drives the count below zero and stops the test.
    ASSERT_GE(Open, 0);
  }
  EXPECT_EQ(Open, 0) << "every group is closed";
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  const QByteArray UnderComma = Format.SaveToBytes();
  // Settings are restored before the comparison, so the locale change does not leak into later
  // tests.
  SetKelFormatSettings(Saved);
  EXPECT_EQ(UnderComma, Plain);
  Format.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), Plain);
}

} // namespace
} // namespace plotiva
