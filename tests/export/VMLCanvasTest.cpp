// The VML canvas line by line: shapes, strokes, paths with their coordinate size,
// gradients, escaped text boxes, and the page the format wraps them in.
#include "ExportTestSupport.h"

#include "canvas/ChartPen.h"
#include "core/Color.h"
#include "export/VMLCanvas.h"

#include <gtest/gtest.h>

namespace plotiva {
namespace {

using TVMLFixture = test::TCanvasLines<TVMLCanvas>;
using test::SetBrush;
using test::SetPen;

TEST(VMLCanvas, DocumentFrame) {
  QStringList Lines;
  TVMLCanvas Canvas(Lines);
  // The window size goes into both the group's style size and its coordsize, with the origin at
  // 0,0; ShowImage writes only the closing group tag.
  Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 400, 300));
  Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 400, 300));
  EXPECT_EQ(Lines, QStringList({"<xml:namespace prefix=\"v\"/>",
                                "<style>v\\:* {behavior=url(#default#VML)}</style>",
                                "<v:group style=\"width:400;height:300\" coordsize=\"400,300\" "
                                "coordorigin=\"0,0\">",
                                "</v:group>"}));
}

TEST(VMLCanvas, PrimitivesLineByLine) {
  struct TCase {
    const char* Name;
    std::function<void(TVMLCanvas&)> Draw;
    QStringList Expected;
  };
  // Path shapes cover the whole 400 by 300 area with a matching coordsize, so the path numbers are
  // pixels.
  const QString Shape = "<v:shape style=\"position:absolute;width:400;height:300\" "
                        "coordsize=\"400,300\"";
  const std::vector<TCase> Cases = {
      {"filled rectangle with a solid pen",
       [](TVMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         SetBrush(C, clRed, TBrushStyle::bsSolid);
         // As in SVG, right and bottom are exclusive: 110 - 10 - 1 = 99 and 70 - 20 - 1 = 49.
         C.Rectangle(10, 20, 110, 70);
       },
       {"<v:rect style=\"position:absolute;left:10;top:20;width:99;height:49\" fillcolor=\"red\" "
        "strokecolor=\"black\"/>"}},
      {"dashed line of 3 pixels",
       [](TVMLCanvas& C) {
         // Unnamed colours are written as hex #RRGGBB here, and dash style and weight go into a
         // child stroke element.
         SetPen(C, RGBColor(1, 2, 3), TPenStyle::psDash, 3);
         C.MoveTo(1, 2);
         C.LineTo(30, 40);
       },
       {"<v:line from=\"1,2\" to=\"30,40\" strokecolor=\"#010203\"><v:stroke dashstyle=\"dash\" "
        "weight=\"3\" /></v:line>"}},
      {"fill rectangle of one pixel without stroke",
       [](TVMLCanvas& C) {
         SetBrush(C, clNavy, TBrushStyle::bsSolid);
         // The one-pixel width is kept (6 - 5), the height is 30 - 6 - 1 = 23, and stroked="f"
         // stands for the missing pen.
         C.FillRect(MakeRect(5, 6, 6, 30));
       },
       {"<v:rect style=\"position:absolute;left:5;top:6;width:1;height:23\" fillcolor=\"navy\" "
        "stroked=\"f\"/>"}},
      {"oval of a box given backwards",
       [](TVMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 2);
         SetBrush(C, clWhite, TBrushStyle::bsClear);
         // Swapped corners are sorted to 10,20, but the oval takes the full span of 40 with no
         // minus one, writing height before width; the clear brush gives filled="false".
         C.Ellipse(50, 60, 10, 20);
       },
       {"<v:oval style=\"position:absolute;left:10;top:20;height:40;width:40\" "
        "filled=\"false\" strokecolor=\"black\" strokeweight=\"2\" />"}},
      {"polygon path in pixels",
       [](TVMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clLime, TBrushStyle::bsSolid);
         const TPoint P[] = {{0, 0}, {10, 0}, {5, 8}};
         // The path is m for the first point, l before the rest, each followed by a space, then x
         // to close and e to end.
         C.Polygon(P);
       },
       {Shape + " fillcolor=\"lime\" stroked=\"f\">", " <v:path v=\"m 0,0 l 10,0 5,8  x e\"/>",
        "</v:shape>"}},
      {"pie from the centre",
       [](TVMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         SetBrush(C, clYellow, TBrushStyle::bsSolid);
         // The pie moves to the box centre 50,25, then "at" takes the box and the two ray points,
         // and x closes the slice.
         C.Pie(0, 0, 100, 50, 100, 25, 50, 0);
       },
       {Shape + " fillcolor=\"yellow\" strokecolor=\"black\">",
        " <v:path v=\"m 50,25 at 0,0 100,50 100,25 50,0 x e\"/>", "</v:shape>"}},
      {"arc is not filled",
       [](TVMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         SetBrush(C, clYellow, TBrushStyle::bsSolid);
         // An arc uses "ar" without x and is always unfilled, whatever the brush.
         C.Arc(0, 0, 100, 50, 100, 25, 50, 0);
       },
       {Shape + " filled=\"f\" strokecolor=\"black\">",
        " <v:path v=\"ar 0,0 100,50 100,25 50,0 e\"/>", "</v:shape>"}},
      {"gradient",
       [](TVMLCanvas& C) {
         // The rectangle corners are written as an uppercase path; top-bottom gives angle 180 with
         // method sigma and focus 100%, and this style ends in a semicolon.
         C.GradientFill(MakeRect(1, 2, 30, 40), clRed, clBlue, TGradientDirection::gdTopBottom, 0,
                        0, 0);
       },
       {"<v:shape style=\"position:absolute;width:400;height:300;\" coordsize=\"400,300\" "
        "stroked=\"f\">",
        " <v:path v=\"M 1,2 L 30,2 30,40 1,40 X E\"/>",
        " <v:fill type=\"gradient\" color=\"red\" color2=\"blue\"",
        " method=\"sigma\" angle=\"180\" focus=\"100%\"/>", "</v:shape>"}},
  };
  for (const TCase& Case : Cases) {
    TVMLFixture F;
    // Each case runs on a new fixture, and its name is printed on failure.
    EXPECT_EQ(F.Drawn(Case.Draw), Case.Expected) << Case.Name;
  }
}

TEST(VMLCanvas, TextBoxesAreEscaped) {
  TVMLFixture F;
  F.Canvas.Font().SetName(QStringLiteral("Arial"));
  F.Canvas.Font().SetSize(10);
  F.Canvas.Font().SetStyle(fsBold | fsItalic);
  F.Canvas.Font().SetColor(clMaroon);
  // Text at 5,5 comes out at left 6 and top 6; &, <, > and " are escaped in the text.
  const QStringList Lines = F.Drawn([](TVMLCanvas& C) { C.TextOut(5, 5, "R&D <b>\"x\"</b>"); });
  EXPECT_EQ(Lines, QStringList({"<v:textbox style=\"position:absolute; left:6; top:6; "
                                "color:maroon; text-align:left;  font-family:Arial; font-size:14; "
                                " font-weight:bold; font-style:italic;\">",
                                "R&amp;D &lt;b&gt;&quot;x&quot;&lt;/b&gt;", "</v:textbox>"}));
  // The quote and semicolon are removed from the font name, so it cannot close the style attribute
  // or add a property of its own.
  F.Canvas.Font().SetName(QStringLiteral("Evil\"; x:y"));
  const QStringList Font = F.Drawn([](TVMLCanvas& C) { C.TextOut(5, 5, "a"); });
  ASSERT_FALSE(Font.isEmpty());
  EXPECT_TRUE(Font[0].contains("font-family:Evil x:y;")) << Font[0].toStdString();
}

TEST(VMLExportFormat, PageAroundTheDrawing) {
  test::TExportChart Chart(300, 200);
  TVMLExportFormat Format;
  Format.Panel = &Chart.Chart;
  // The page wraps the drawing in html, head and body with CRLF line ends; an HTML comment opens
  // the body, and a line reading Exported appears inside it.
  const QByteArray Page = Format.SaveToBytes();
  EXPECT_TRUE(
      Page.startsWith("<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n<!-- "));
  EXPECT_TRUE(Page.endsWith("</v:group>\r\n</body>\r\n</html>\r\n"));
  EXPECT_TRUE(Page.contains("\r\nExported\r\n"));
  EXPECT_EQ(Format.FileExtension(), "HTM");
}

} // namespace
} // namespace plotiva
