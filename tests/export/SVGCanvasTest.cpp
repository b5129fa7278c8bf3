// The SVG canvas line by line: each primitive's markup with its exact spacing,
// colours, transparency, gradients, clips, groups, text escapes and the export
// format around it.
#include "ExportTestSupport.h"

#include "canvas/Blend.h"
#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "canvas/Shadow.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/Format.h"
#include "export/SVGCanvas.h"
#include "series/PieSeries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// Each test builds its own fixture, so pen, brush, font and counters start fresh; Drawn runs the
// lambda on Canvas and returns the lines it wrote, and the height gives a 200-wide clip box.
struct TSVGFixture : test::TCanvasLines<TSVGCanvas> {
  explicit TSVGFixture(int Height = 100) : TCanvasLines(MakeRect(0, 0, 200, Height)) {}
};

TEST(SVGCanvas, DocumentFrame) {
  QStringList Lines;
  TSVGCanvas Canvas(Lines);
  Canvas.Antialias = true;
  // Each of <, >, & and " in the description becomes an entity inside the desc element.
  Canvas.SVGDescription = QStringLiteral("Sales <2024> & \"more\"");
  // The window box of 300 by 200 becomes width="300px" height="200px" in the svg tag, and
  // Antialias adds the text-antialiasing style.
  Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 300, 200));
  // ShowImage writes the closing svg tag; the svg start tag is one list entry with newlines inside
  // it, so the frame is five entries.
  Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 300, 200));
  const QStringList Expected = {
      "<?xml version=\"1.0\" standalone=\"no\"?>",
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">",
      "<svg version=\"1.1\" baseProfile=\"full\"\nxmlns=\"http://www.w3.org/2000/svg\"\n"
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\"\nwidth=\"300px\" height=\"200px\" "
      "style=\"text-antialiasing:true\">",
      "<desc>Sales &lt;2024&gt; &amp; &quot;more&quot;</desc>", "</svg>"};
  EXPECT_EQ(Lines, Expected);
}

// Table-driven cases, each drawn on a new fixture, compare every written line with its exact
// spacing, including the doubled spaces before some attributes.
TEST(SVGCanvas, PrimitivesLineByLine) {
  struct TCase {
    const char* Name;
    std::function<void(TSVGCanvas&)> Draw;
    QStringList Expected;
  };
  // The Pen and Brush helpers set colour, style and width straight on the canvas tools before each
  // drawing call.
  const auto Pen = [](TSVGCanvas& C, TColor Color, TPenStyle Style, int Width) {
    C.Pen().SetColor(Color);
    C.Pen().SetStyle(Style);
    C.Pen().SetWidth(Width);
  };
  const auto Brush = [](TSVGCanvas& C, TColor Color, TBrushStyle Style) {
    C.Brush().SetColor(Color);
    C.Brush().SetStyle(Style);
  };
  const std::vector<TCase> Cases = {
      {"red line",
       [&](TSVGCanvas& C) {
         Pen(C, clRed, TPenStyle::psSolid, 1);
         C.MoveTo(10, 10);
         // LineTo draws from the MoveTo point; a plain pen of width 1 writes no stroke-width
         // attribute.
         C.LineTo(20, 10);
       },
       {"<line x1=\"10\" y1=\"10\" x2=\"20\" y2=\"10\" fill=\"none\"  stroke=\"red\"/>"}},
      {"clear rectangle writes nothing",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clWhite, TBrushStyle::bsClear);
         // With both pen and brush clear there is nothing visible, so no element is written at
         // all.
         C.Rectangle(0, 0, 100, 50);
       },
       {}},
      {"white rectangle without pen",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clWhite, TBrushStyle::bsSolid);
         // Right and bottom are exclusive: 100 - 0 - 1 = 99 and 50 - 0 - 1 = 49; the clear pen
         // gives stroke="none".
         C.Rectangle(0, 0, 100, 50);
       },
       {"<rect  x=\"0\" y=\"0\"  width=\"99\" height=\"49\" fill=\"white\" stroke=\"none\"/>"}},
      {"rectangle of zero size, corners swapped",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clWhite, TBrushStyle::bsSolid);
         // A zero span stays zero rather than -1, and swapped corners are sorted first: x = 10, y
         // = 20, width = 30 - 10 - 1 = 19, height = 40 - 20 - 1 = 19.
         C.Rectangle(5, 5, 5, 5);
         C.Rectangle(30, 40, 10, 20);
       },
       {"<rect  x=\"5\" y=\"5\"  width=\"0\" height=\"0\" fill=\"white\" stroke=\"none\"/>",
        "<rect  x=\"10\" y=\"20\"  width=\"19\" height=\"19\" fill=\"white\" stroke=\"none\"/>"}},
      // A legend's line symbol is a rectangle one pixel across: it keeps that pixel.
      {"one pixel across keeps its pixel",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clWhite, TBrushStyle::bsSolid);
         // A span of exactly 1 keeps width 1 instead of dropping to 0 by the minus-one rule (11 -
         // 10); a span of 20 still gives 19. FillRect of 10..40 by 20..21 gives 29 by 1 with no
         // stroke attribute, and 10..12 by 20..22 gives 1 by 1.
         C.Rectangle(10, 20, 11, 40);
         C.FillRect(MakeRect(10, 20, 40, 21));
         C.Rectangle(10, 20, 12, 22);
       },
       {"<rect  x=\"10\" y=\"20\"  width=\"1\" height=\"19\" fill=\"white\" stroke=\"none\"/>",
        "<rect  x=\"10\" y=\"20\"  width=\"29\" height=\"1\" fill=\"white\"/>",
        "<rect  x=\"10\" y=\"20\"  width=\"1\" height=\"1\" fill=\"white\" stroke=\"none\"/>"}},
      {"colour outside the table, dash-dot pen of width 3",
       [&](TSVGCanvas& C) {
         // A colour with no name in the table is written as rgb(r,g,b); a dash-dot pen gives the
         // array "4, 2, 2, 2", and width 3 is written out.
         Pen(C, RGBColor(0, 255, 255), TPenStyle::psDashDot, 3);
         Brush(C, clWhite, TBrushStyle::bsClear);
         // Centre and radii use integer halves: cx = (10 + 31) / 2 = 20, cy = (20 + 41) / 2 = 30,
         // rx = (31 - 10) / 2 = 10, ry = 10.
         C.Ellipse(10, 20, 31, 41);
       },
       {"<ellipse cx=\"20\" cy=\"30\" rx=\"10\" ry=\"10\" fill=\"none\" stroke=\"rgb(0,255,255)\" "
        "stroke-width=\"3\" stroke-dasharray=\"4, 2, 2, 2\" />"}},
      {"fill rectangle has no stroke",
       [&](TSVGCanvas& C) {
         Brush(C, RGBColor(0, 0, 128), TBrushStyle::bsSolid);
         // RGB(0, 0, 128) matches the named colour navy; FillRect writes only fill, and its size
         // is 11 - 1 - 1 = 9 by 22 - 2 - 1 = 19.
         C.FillRect(MakeRect(1, 2, 11, 22));
       },
       {"<rect  x=\"1\" y=\"2\"  width=\"9\" height=\"19\" fill=\"navy\"/>"}},
      {"round rectangle",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psSolid, 1);
         Brush(C, clYellow, TBrushStyle::bsSolid);
         // The corner radii 4 and 6 are written unchanged as rx and ry after the fill and stroke
         // attributes.
         C.RoundRect(0, 0, 10, 10, 4, 6);
       },
       {"<rect  x=\"0\" y=\"0\"  width=\"9\" height=\"9\" fill=\"yellow\" stroke=\"black\" "
        "rx=\"4\" "
        "ry=\"6\"/>"}},
      {"polygon and polyline",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psDot, 1);
         Brush(C, clLime, TBrushStyle::bsSolid);
         const TPoint P[] = {{1, 2}, {3, 4}, {5, 6}};
         // Each of the two elements spans two lines, and every point is followed by a space;
         // Polyline always has fill="none", while the dot pen gives "2, 2".
         C.Polygon(P);
         C.Polyline(P);
       },
       {"<polygon fill=\"lime\" stroke=\"black\" stroke-dasharray=\"2, 2\" ",
        "points=\"1,2 3,4 5,6 \"/>",
        "<polyline fill=\"none\"  stroke=\"black\" stroke-dasharray=\"2, 2\" ",
        "points=\"1,2 3,4 5,6 \"/>"}},
      {"pie from the right ray to the top ray",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psSolid, 1);
         Brush(C, clRed, TBrushStyle::bsSolid);
         // Box 0..100 gives centre 50,50 and radii 50; the slice goes counter-clockwise from the
         // ray to 100,50 to the ray to 50,0, a 90 degree sweep, so both arc flags are 0.
         C.Pie(0, 0, 100, 100, 100, 50, 50, 0);
       },
       {"<path fill=\"red\" stroke=\"black\"", " d=\"M50,50 L100,50 A50,50 0 0,0 50,0 Z\"/>"}},
      {"pie slice over 180 degrees takes the large arc",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clRed, TBrushStyle::bsSolid);
         // Going counter-clockwise from the right ray to the bottom point sweeps 270 degrees,
         // which is over 180, so the large-arc flag becomes 1.
         C.Pie(0, 0, 100, 100, 100, 50, 50, 100);
       },
       {"<path fill=\"red\" stroke=\"none\"", " d=\"M50,50 L100,50 A50,50 0 1,0 50,100 Z\"/>"}},
      // The ray through the box corner meets the ellipse at 45 degrees of its own
      // angle: (100 + 100 cos 45, 50 - 50 sin 45).
      {"elliptic pie ends where the ray meets the ellipse",
       [&](TSVGCanvas& C) {
         Pen(C, clBlack, TPenStyle::psClear, 1);
         Brush(C, clBlue, TBrushStyle::bsSolid);
         // Box 200 by 100 gives centre 100,50 and radii 100,50; the end point is written to two
         // decimals.
         C.Pie(0, 0, 200, 100, 200, 50, 200, 0);
       },
       {"<path fill=\"blue\" stroke=\"none\"",
        " d=\"M100,50 L200,50 A100,50 0 0,0 170.71,14.64 Z\"/>"}},
      {"arc with equal rays is the whole ellipse, never filled",
       [&](TSVGCanvas& C) {
         Pen(C, clGreen, TPenStyle::psSolid, 2);
         Brush(C, clRed, TBrushStyle::bsSolid);
         // Equal start and end rays give two half arcs, 100,30 to 0,30 and back, and the red brush
         // is ignored; this path line has no leading space, unlike the pie's.
         C.Arc(0, 0, 100, 60, 100, 30, 100, 30);
       },
       {"<path fill=\"none\" stroke=\"green\" stroke-width=\"2\"",
        "d=\"M100,30 A50,30 0 0,0 0,30 A50,30 0 0,0 100,30\"/>"}},
      {"arc with a clear pen writes nothing",
       [&](TSVGCanvas& C) {
         Pen(C, clGreen, TPenStyle::psClear, 1);
         // With a clear pen an arc has nothing to show, so even a partial arc writes no line.
         C.Arc(0, 0, 100, 60, 100, 30, 0, 30);
       },
       {}},
  };
  for (const TCase& C : Cases) {
    TSVGFixture F;
    // The case name is printed on failure so the failing row can be found.
    EXPECT_EQ(F.Drawn(C.Draw), C.Expected) << C.Name;
  }
}

TEST(SVGCanvas, ChartPenDetails) {
  TSVGFixture F;
  TChartPen Pen;
  Pen.SetColor(clMaroon);
  Pen.SetSmallDots(true);
  Pen.SetStyle(TPenStyle::psDash);
  Pen.SetEndStyle(TPenEndStyle::esFlat);
  const QStringList Lines = F.Drawn([&](TSVGCanvas& C) {
    // AssignVisiblePen copies the chart pen; small dots override the dash style and give "2, 2",
    // and the flat end gives stroke-linecap="butt".
    C.AssignVisiblePen(Pen);
    C.MoveTo(0, 0);
    C.LineTo(5, 0);
    Pen.SetSmallDots(false);
    // After reassigning, a dash pen of width 2 gives "4, 2" and the square end gives
    // stroke-linecap="square"; the line starts where the previous one ended, 5,0.
    Pen.SetEndStyle(TPenEndStyle::esSquare);
    Pen.SetWidth(2);
    C.AssignVisiblePen(Pen);
    C.LineTo(9, 0);
    // An invisible pen still writes the line element, with stroke="none", unlike a clear pen on
    // other primitives.
    Pen.SetVisible(false);
    C.AssignVisiblePen(Pen);
    C.LineTo(9, 9);
  });
  EXPECT_EQ(Lines, QStringList({"<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\" fill=\"none\"  "
                                "stroke=\"maroon\" stroke-dasharray=\"2, 2\"  "
                                "stroke-linecap=\"butt\"/>",
                                "<line x1=\"5\" y1=\"0\" x2=\"9\" y2=\"0\" fill=\"none\"  "
                                "stroke=\"maroon\" stroke-width=\"2\" stroke-dasharray=\"4, 2\"  "
                                "stroke-linecap=\"square\"/>",
                                "<line x1=\"9\" y1=\"0\" x2=\"9\" y2=\"9\" fill=\"none\"  "
                                "stroke=\"none\"/>"}));
}

// Small dots on a pen of any style are dotted, as the screen draws them.
TEST(SVGCanvas, SmallDotsOnASolidPen) {
  // With no style set and no end style, small dots still give "2, 2", and no linecap attribute is
  // written.
  TSVGFixture F;
  TChartPen Pen;
  Pen.SetColor(clBlack);
  Pen.SetSmallDots(true);
  const QStringList Lines = F.Drawn([&](TSVGCanvas& C) {
    C.AssignVisiblePen(Pen);
    C.MoveTo(0, 0);
    C.LineTo(5, 0);
  });
  EXPECT_EQ(Lines, QStringList({"<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\" fill=\"none\"  "
                                "stroke=\"black\" stroke-dasharray=\"2, 2\" />"}));
}

// The legend of a line chart draws its symbols as rectangles one pixel across;
// none of them may come out empty.
TEST(SVGExportFormat, LegendSymbolsAreNotEmpty) {
  // A 400 by 300 chart whose whole document comes from SaveToBytes; more than three rect elements
  // must appear, and none may have a zero dimension.
  test::TExportChart Fixture(400, 300);
  Fixture.Chart.Legend().SetVisible(true);
  TSVGExportFormat Format;
  Format.Panel = &Fixture.Chart;
  const QString Text = QString::fromUtf8(Format.SaveToBytes());
  EXPECT_GT(Text.count("<rect "), 3);
  EXPECT_FALSE(Text.contains("width=\"0\"")) << Text.toStdString();
  EXPECT_FALSE(Text.contains("height=\"0\"")) << Text.toStdString();
}

// 30 % transparent is 70 % opaque; the colour stays SVG 1.1 rgb() or a name; the
// decimal separator is always ".".
TEST(SVGCanvas, TransparencyIsOpacity) {
  // The decimal separator is set to a comma and restored right after drawing, so later tests see
  // the saved settings again.
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  TSVGFixture F;
  const QStringList Lines = F.Drawn([](TSVGCanvas& C) {
    C.Pen().SetColor(clRed);
    C.Brush().SetColor(RGBColor(10, 20, 30));
    // With the 0x80 bit set on 30, the opacity is still 1 - 0.30 = 0.7, and it applies to both
    // fill and stroke.
    auto Blend = C.BeginBlending(MakeRect(0, 0, 10, 10), 0x80 | 30);
    C.Rectangle(0, 0, 10, 10);
    C.EndBlending(std::move(Blend));
    // Transparency 50 gives 1 - 0.50 = 0.5.
    Blend = C.BeginBlending(MakeRect(0, 0, 10, 10), 50);
    C.Rectangle(0, 0, 10, 10);
    C.EndBlending(std::move(Blend));
    // Once EndBlending has run, the next shape carries no opacity attributes.
    C.Rectangle(0, 0, 10, 10);
  });
  SetKelFormatSettings(Saved);
  EXPECT_EQ(Lines, QStringList({"<rect  x=\"0\" y=\"0\"  width=\"9\" height=\"9\" "
                                "fill=\"rgb(10,20,30)\" fill-opacity=\"0.7\" stroke=\"red\" "
                                "stroke-opacity=\"0.7\"/>",
                                "<rect  x=\"0\" y=\"0\"  width=\"9\" height=\"9\" "
                                "fill=\"rgb(10,20,30)\" fill-opacity=\"0.5\" stroke=\"red\" "
                                "stroke-opacity=\"0.5\"/>",
                                "<rect  x=\"0\" y=\"0\"  width=\"9\" height=\"9\" "
                                "fill=\"rgb(10,20,30)\" stroke=\"red\"/>"}));
}

// Each gradient gets the next number on this canvas and its own defs block, written just before
// the rect that refers to it by url(#GradientN).
TEST(SVGCanvas, GradientsAreNumberedPerCanvas) {
  TSVGFixture F;
  const QStringList Lines = F.Drawn([](TSVGCanvas& C) {
    // gdTopBottom gives x1 0%, y1 100% to x2 0%, y2 0%, so the start colour sits at the bottom of
    // the gradient line.
    C.GradientFill(MakeRect(0, 0, 10, 20), clRed, clBlue, TGradientDirection::gdTopBottom, 50, 0,
                   0);
    // gdFromCenter writes a linearGradient with no coordinates; an unnamed colour in a stop is
    // written as rgb().
    C.GradientFill(MakeRect(0, 0, 10, 20), clWhite, RGBColor(1, 2, 3),
                   TGradientDirection::gdFromCenter, 50, 0, 0);
    // gdRadial centres both the circle and the focus at 50%, with radius 50%.
    C.GradientFill(MakeRect(0, 0, 10, 20), clBlack, clWhite, TGradientDirection::gdRadial, 50, 0,
                   0);
  });
  const QStringList Expected = {
      "<defs>",
      "<linearGradient id=\"Gradient1\"  x1=\"0%\" y1=\"100%\" x2=\"0%\" y2=\"0%\" >",
      "<stop offset=\"0%\" stop-color=\"red\"/>",
      "<stop offset=\"100%\" stop-color=\"blue\"/>",
      "</linearGradient>",
      "</defs>",
      "<rect fill=\"url(#Gradient1)\" stroke=\"none\"  x=\"0\" y=\"0\"  width=\"9\" "
      "height=\"19\"/>",
      "<defs>",
      "<linearGradient id=\"Gradient2\" >",
      "<stop offset=\"0%\" stop-color=\"white\"/>",
      "<stop offset=\"100%\" stop-color=\"rgb(1,2,3)\"/>",
      "</linearGradient>",
      "</defs>",
      "<rect fill=\"url(#Gradient2)\" stroke=\"none\"  x=\"0\" y=\"0\"  width=\"9\" "
      "height=\"19\"/>",
      "<defs>",
      "<radialGradient id=\"Gradient3\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\">",
      "<stop offset=\"0%\" stop-color=\"black\"/>",
      "<stop offset=\"100%\" stop-color=\"white\"/>",
      "</radialGradient>",
      "</defs>",
      "<rect fill=\"url(#Gradient3)\" stroke=\"none\"  x=\"0\" y=\"0\"  width=\"9\" "
      "height=\"19\"/>"};
  EXPECT_EQ(Lines, Expected);
}

TEST(SVGCanvas, ClipsGroupsAndWhatIsLeftOpen) {
  TSVGFixture F;
  // With Groups on, BeginElement opens a g element whose id escapes &, < and >.
  F.Canvas.Groups = true;
  const QStringList Lines = F.Drawn([](TSVGCanvas& C) {
    C.BeginElement(QStringLiteral("R&D <1>"), nullptr);
    // Each clip opens a g element with clip-path="url(#ClipN)", followed by its defs; the clip
    // numbers rise per canvas, 1 to 3 here.
    C.ClipRectangle(MakeRect(0, 0, 10, 10));
    // The ellipse clip from box 0,0,10,20 has centre 5,10 and radii 5,10.
    C.ClipEllipse(MakeRect(0, 0, 10, 20), false);
    // UnClipRectangle closes only the innermost clip group, Clip2; Clip1 stays open.
    C.UnClipRectangle();
    const TPoint P[] = {{0, 0}, {5, 5}, {0, 5}};
    C.ClipPolygon(P, true);
    // ShowImage closes every group still open, innermost first (Clip3, Clip1, then the element),
    // before the svg end tag.
    C.ShowImage(nullptr, nullptr, MakeRect(0, 0, 10, 10));
  });
  const QStringList Expected = {"<g id=\"R&amp;D &lt;1&gt;\">",
                                "<g clip-path=\"url(#Clip1)\">",
                                "<defs>",
                                "<clipPath id=\"Clip1\" style=\"clip-rule:nonzero\">",
                                "<rect  x=\"0\" y=\"0\"  width=\"9\" height=\"9\"/>",
                                "</clipPath>",
                                "</defs>",
                                "<g clip-path=\"url(#Clip2)\">",
                                "<defs>",
                                "<clipPath id=\"Clip2\" style=\"clip-rule:nonzero\">",
                                "<ellipse cx=\"5\" cy=\"10\" rx=\"5\" ry=\"10\"/>",
                                "</clipPath>",
                                "</defs>",
                                "</g>",
                                "<g clip-path=\"url(#Clip3)\">",
                                "<defs>",
                                "<clipPath id=\"Clip3\" style=\"clip-rule:nonzero\">",
                                "<polygon points=\"0,0 5,5 0,5 \"/>",
                                "</clipPath>",
                                "</defs>",
                                "</g>",
                                "</g>",
                                "</g>",
                                "</svg>"};
  EXPECT_EQ(Lines, Expected);
  TSVGFixture G;
  try {
    // Calling UnClipRectangle with no clip open throws EKelError; the test checks the exact
    // message shown below.
    G.Canvas.UnClipRectangle();
    FAIL() << "no error";
  } catch (const EKelError& E) {
    EXPECT_EQ(E.Message(), "oops");
  }
  // With Groups off, BeginElement and EndElement write nothing.
  G.Canvas.Groups = false;
  EXPECT_TRUE(G.Drawn([](TSVGCanvas& C) {
                 C.BeginElement(QStringLiteral("Series1"), nullptr);
                 C.EndElement();
               }).isEmpty());
}

// Each text becomes three lines: the opening text tag, the escaped content and the closing tag.
TEST(SVGCanvas, TextEscapesEveryCharacterOutsideTheKeptSet) {
  struct TCase {
    QString Text;
    const char* Content;
  };
  // A space becomes &#32;, a surrogate pair becomes one reference, a lone surrogate and U+0001 are
  // dropped, a tab becomes &#9;, and {, |, } and ~ become numeric references; the punctuation in
  // the last row is written as is.
  const TCase Cases[] = {
      {"A B", "A&#32;B"},
      {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
      {"R&D", "R&amp;D"},
      {QString::fromUtf8("é€"), "&#233;&#8364;"},
      {QString::fromUtf8("\xF0\x9F\x98\x80!"), "&#128512;!"}, // one reference for the pair
      {QString(QChar(0xD800)) + "x", "x"},                    // a lone half is dropped
      {QString("a\x01\tb"), "a&#9;b"},                        // XML has no U+0001
      {"</script>", "&lt;/script&gt;"},
      {"{|}~", "&#123;&#124;&#125;&#126;"},
      {"#$%()=?z", "#$%()=?z"}};
  for (const TCase& C : Cases) {
    TSVGFixture F;
    // The font name is escaped like text inside the font-family attribute.
    F.Canvas.Font().SetName(QStringLiteral("A&B <Sans>"));
    F.Canvas.Font().SetSize(10);
    F.Canvas.Font().SetColor(clBlack);
    // Left, baseline alignment leaves the anchor at 5,20 unchanged.
    F.Canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    const QStringList Lines = F.Drawn([&](TSVGCanvas& Canvas) { Canvas.TextOut(5, 20, C.Text); });
    // ASSERT ends this case if the count is wrong, so the index checks below stay in range.
    ASSERT_EQ(Lines.size(), 3) << C.Content;
    EXPECT_EQ(Lines[0], "<text x=\"5\" y=\"20\" font-family=\"A&amp;B &lt;Sans&gt;\" "
                        "font-size=\"10pt\"  fill=\"black\">");
    EXPECT_EQ(Lines[1], C.Content);
    EXPECT_EQ(Lines[2], "</text>");
  }
}

TEST(SVGCanvas, TextPositionStyleAndLink) {
  TSVGFixture F;
  F.Canvas.Font().SetName(QStringLiteral("Arial"));
  F.Canvas.Font().SetSize(9); // 12 pixels at 96 per inch
  F.Canvas.Font().SetStyle(fsBold | fsItalic | fsStrikeOut);
  F.Canvas.Font().SetColor(clPurple);
  // The width is measured with the same font before drawing; the expected x is 100 - Width / 2
  // using integer division.
  const int Width = F.Canvas.TextWidth(QStringLiteral("Mid"));
  const QStringList Lines = F.Drawn([](TSVGCanvas& C) {
    // Top alignment moves the baseline down by the font height: y = 10 + 12 = 22. Italic, bold and
    // strike-out come out in that order.
    C.SetTextAlign(TA_CENTER | TA_TOP);
    C.TextOut(100, 10, QStringLiteral("Mid"));
    // The link wraps a full three-line text in an a element whose href escapes & and ", giving
    // eight lines in total; the top alignment set above still holds, so y = 4 + 12 = 16.
    C.TextOutLink(3, 4, QStringLiteral("x"), QStringLiteral("http://a.b/?q=1&r=\"2\""));
  });
  ASSERT_EQ(Lines.size(), 8);
  EXPECT_EQ(Lines[0],
            QStringLiteral("<text x=\"%1\" y=\"22\" font-family=\"Arial\" font-size=\"9pt\"  "
                           "font-style=\"italic\" font-weight=\"bold\" "
                           "text-decoration=\"line-through\" fill=\"purple\">")
                .arg(100 - Width / 2));
  EXPECT_EQ(Lines[3], "<a xlink:href=\"http://a.b/?q=1&amp;r=&quot;2&quot;\">");
  EXPECT_TRUE(Lines[4].startsWith("<text x=\"3\" y=\"16\" ")) << Lines[4].toStdString();
  EXPECT_EQ(Lines[7], "</a>");
  // A second Drawn on the same fixture keeps the font that was set above.
  const QStringList Turned = F.Drawn([](TSVGCanvas& C) {
    C.SetTextAlign(TA_LEFT | TA_BASELINE);
    // SVG rotation is clockwise with y pointing down, so a 90 degree label becomes
    // rotate(-90,40,50) about its anchor.
    C.RotateLabel(40, 50, QStringLiteral("Up"), 90);
  });
  ASSERT_EQ(Turned.size(), 3);
  EXPECT_TRUE(Turned[0].endsWith(" transform=\"rotate(-90,40,50)\">")) << Turned[0].toStdString();
}

TEST(SVGCanvas, ShadowAndEmbossComeBeforeTheText) {
  TSVGFixture F;
  TKelFont Font;
  Font.SetColor(clBlack);
  Font.Shadow()->SetVisible(true);
  Font.Shadow()->SetColor(clGray);
  Font.Shadow()->SetHorizSize(2);
  Font.Shadow()->SetVertSize(-3);
  Font.Emboss()->SetVisible(true);
  Font.Emboss()->SetColor(clWhite);
  Font.Emboss()->SetHorizSize(1);
  Font.Emboss()->SetVertSize(1);
  F.Canvas.AssignFont(Font);
  F.Canvas.SetTextAlign(TA_BASELINE);
  // The shadow, the emboss and then the text are each written as a three-line text element, giving
  // nine lines.
  const QStringList Lines = F.Drawn([](TSVGCanvas& C) { C.TextOut(10, 20, QStringLiteral("T")); });
  ASSERT_EQ(Lines.size(), 9);
  // Horizontal size 2 and vertical size -3 place the shadow at 12,23; the emboss with sizes 1 and
  // 1 lands at 9,19, and the text itself stays at 10,20.
  EXPECT_TRUE(Lines[0].startsWith("<text x=\"12\" y=\"23\" ")) << Lines[0].toStdString();
  EXPECT_TRUE(Lines[0].endsWith("fill=\"gray\">"));
  EXPECT_TRUE(Lines[3].startsWith("<text x=\"9\" y=\"19\" ")) << Lines[3].toStdString();
  EXPECT_TRUE(Lines[3].endsWith("fill=\"white\">"));
  EXPECT_TRUE(Lines[6].startsWith("<text x=\"10\" y=\"20\" "));
}

// A soft shadow fades from the panel colour (white here) towards its own colour in
// layers a pixel apart, from 3 pixels beyond the shape to 1 within: 20, 40, 60, 80
// and 92 % of the way for a shadow of size 3 (255 - 255 x 0.92 = 20.4). A hard
// shadow is one plain shape.
TEST(SVGCanvas, SoftShadowsFadeInLayers) {
  TSVGFixture F;
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  Shadow.SetSize(3);
  Shadow.SetSmooth(true);
  const QStringList Soft = F.Drawn([&](TSVGCanvas& C) {
    // The layers are written from the outermost inwards, so each darker layer covers the lighter
    // one before it: widths 35, 33, 31, 29, 27 are 29 plus twice the distance 3, 2, 1, 0, -1.
    C.PaintShadow(Shadow, MakeRect(10, 10, 40, 30), 0, 0, -1, {}, 0, false);
  });
  EXPECT_EQ(Soft,
            QStringList(
                {"<rect  x=\"7\" y=\"7\"  width=\"35\" height=\"25\" fill=\"rgb(204,204,204)\"/>",
                 "<rect  x=\"8\" y=\"8\"  width=\"33\" height=\"23\" fill=\"rgb(153,153,153)\"/>",
                 "<rect  x=\"9\" y=\"9\"  width=\"31\" height=\"21\" fill=\"rgb(102,102,102)\"/>",
                 "<rect  x=\"10\" y=\"10\"  width=\"29\" height=\"19\" fill=\"rgb(51,51,51)\"/>",
                 "<rect  x=\"11\" y=\"11\"  width=\"27\" height=\"17\" fill=\"rgb(20,20,20)\"/>"}));
  Shadow.SetSmooth(false);
  // Without smoothing, one rect in the shadow's own colour covers exactly the shape box.
  const QStringList Hard = F.Drawn([&](TSVGCanvas& C) {
    C.PaintShadow(Shadow, MakeRect(10, 10, 40, 30), 0, 0, -1, {}, 0, false);
  });
  EXPECT_EQ(Hard,
            QStringList({"<rect  x=\"10\" y=\"10\"  width=\"29\" height=\"19\" fill=\"black\"/>"}));
}

// A pie chart exported through the format: true arcs, groups only when asked,
// the same bytes under a decimal-comma locale.
TEST(SVGExportFormat, ChartExportDefaultsGroupsAndLocale) {
  // The pie chart is flat, 240 by 180, with two slices of 70 and 30.
  RegisterExportFormats();
  TChart Chart;
  Chart.SetView3D(false);
  Chart.SetBounds(240, 180);
  auto* Pie = new TPieSeries(&Chart);
  Chart.AddSeries(Pie);
  Pie->AddPie(70, QStringLiteral("A"), clAutoColor);
  Pie->AddPie(30, QStringLiteral("B"), clAutoColor);
  TSVGExportFormat Format;
  Format.Panel = &Chart;
  const QByteArray Plain = Format.SaveToBytes();
  const QString Text = QString::fromUtf8(Plain);
  // Every line of the saved document ends in CRLF, from the XML prolog to the svg end tag.
  EXPECT_TRUE(Plain.startsWith("<?xml version=\"1.0\" standalone=\"no\"?>\r\n"));
  EXPECT_TRUE(Plain.endsWith("</svg>\r\n"));
  EXPECT_FALSE(Text.contains("<g id=")) << "groups are off by default";
  EXPECT_FALSE(Text.contains("text-antialiasing"));
  EXPECT_TRUE(Text.contains("width=\"240px\" height=\"180px\""));
  // Each slice is one closed path, so the count equals the slice count.
  EXPECT_EQ(Text.count(" Z\"/>"), 2) << "one closed arc path per slice";
  // The flags " 0 1,0 " are rotation 0, large-arc 1 and sweep 0; 70 % of the circle is 252
  // degrees.
  EXPECT_TRUE(Text.contains(" 0 1,0 ")) << "the 70 % slice takes the large arc";

  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  // The whole export is compared byte for byte, so no number may use the comma separator.
  const QByteArray UnderComma = Format.SaveToBytes();
  SetKelFormatSettings(Saved);
  EXPECT_EQ(UnderComma, Plain);

  // Own() exposes the format's canvas options; with groups and antialiasing on, every g element
  // must be closed and more than two element groups must appear.
  Format.Own()->Groups = true;
  Format.Own()->AntiAlias = true;
  const QString Grouped = QString::fromUtf8(Format.SaveToBytes());
  EXPECT_TRUE(Grouped.contains("text-antialiasing"));
  EXPECT_EQ(Grouped.count("<g"), Grouped.count("</g>"));
  EXPECT_GT(Grouped.count("<g id="), 2);

  // The clipboard receives the same text that SaveToBytes gives with the current options.
  Format.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Grouped);
}

} // namespace
} // namespace plotiva
