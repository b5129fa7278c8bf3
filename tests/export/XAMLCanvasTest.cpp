// The XAML canvas line by line: shapes with their strokes and gradients, arcs as
// paths, escaped text, colours with transparency, pictures as files of their
// own, and the format under a decimal-comma locale.
#include "ExportTestSupport.h"

#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "core/Color.h"
#include "engine/Format.h"
#include "export/XAMLCanvas.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

// Every case draws into a fresh 400 x 300 canvas named Chart1, with the default picture folder.
struct TXAMLFixture : test::TCanvasLines<TXAMLCanvas> {
  TXAMLFixture() : TCanvasLines(MakeRect(0, 0, 400, 300), QStringLiteral("Chart1"), TXAMLPictureFolder()) {}
};
using test::SetBrush;
using test::SetPen;

TEST(XAMLCanvas, CanvasElementAndName) {
  QStringList Lines;
  // A name full of markup characters. The expected Canvas Name "RDchart1" shows spaces, quotes,
  // angle brackets and the ampersand dropped.
  TXAMLCanvas Canvas(Lines, QStringLiteral("R&D \"chart\" <1>"), {});
  Canvas.InitWindow(nullptr, nullptr, RGBColor(240, 240, 240), false, MakeRect(0, 0, 400, 300));
  // After InitWindow and ShowImage the lines hold exactly the opening and closing Canvas element.
  Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 400, 300));
  EXPECT_EQ(Lines, QStringList({"<Canvas Name=\"RDchart1\" Width=\"400\" Height=\"300\" "
                                "Background=\"#F0F0F0\" ClipToBounds=\"True\" "
                                "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" "
                                "xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/"
                                "presentation\">",
                                "</Canvas>"}));
  // A name starting with a digit gets a leading underscore. A name of only spaces falls back to
  // "Chart".
  EXPECT_EQ(XAMLName("2nd"), "_2nd");
  EXPECT_EQ(XAMLName("  "), "Chart");
}

TEST(XAMLCanvas, PrimitivesLineByLine) {
  struct TCase {
    const char* Name;
    std::function<void(TXAMLCanvas&)> Draw;
    QStringList Expected;
  };
  // Each case names its drawing and the exact lines it must produce.
  const std::vector<TCase> Cases = {
      {"red rectangle with a black pen",
       [](TXAMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 1);
         SetBrush(C, clRed, TBrushStyle::bsSolid);
         // Corners are inclusive: 10 to 110 gives width 101 and 20 to 70 gives height 51.
         C.Rectangle(10, 20, 110, 70);
       },
       {"<Rectangle Canvas.Left=\"10\" Canvas.Top=\"20\" Width=\"101\" Height=\"51\" Fill=\"Red\" "
        "Stroke=\"Black\"/>"}},
      {"line with a dotted pen is thicker",
       [](TXAMLCanvas& C) {
         // A dotted pen of width 1 is written with StrokeThickness 2, a dash binding and round
         // dash caps.
         SetPen(C, RGBColor(1, 2, 3), TPenStyle::psDot, 1);
         C.MoveTo(1, 2);
         C.LineTo(30, 40);
       },
       {"<Line X1=\"1\" X2=\"30\" Y1=\"2\" Y2=\"40\"  StrokeThickness=\"2\" Stroke=\"#010203\" "
        "StrokeDashArray=\"{Binding Source={x:Static DashStyles.Dot}, Path=Dashes}\" "
        "StrokeDashCap=\"Round\"/>"}},
      {"a style without a dash name is solid",
       [](TXAMLCanvas& C) {
         // psInsideFrame has no dash name, so the line is written solid, with no dash attributes.
         SetPen(C, clBlack, TPenStyle::psInsideFrame, 1);
         C.MoveTo(1, 2);
         C.LineTo(30, 40);
       },
       {"<Line X1=\"1\" X2=\"30\" Y1=\"2\" Y2=\"40\" Stroke=\"Black\"/>"}},
      {"a clear pen draws no line",
       [](TXAMLCanvas& C) {
         // A clear pen writes no element at all.
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         C.MoveTo(1, 2);
         C.LineTo(30, 40);
       },
       {}},
      {"round rectangle with its own radii",
       [](TXAMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clBlue, TBrushStyle::bsSolid);
         // The given corner sizes are halved into radii: 12 and 7 become 6 and 3.5.
         C.RoundRect(0, 0, 50, 40, 12, 7);
       },
       {"<Rectangle RadiusX=\"6\" RadiusY=\"3.5\" Canvas.Left=\"0\" Canvas.Top=\"0\" "
        "Width=\"51\" Height=\"41\" Fill=\"Blue\"/>"}},
      {"ellipse of a box given backwards",
       [](TXAMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psSolid, 3);
         SetBrush(C, clWhite, TBrushStyle::bsClear);
         // The box is given from bottom-right to top-left. It is normalised to left 10 and top 20,
         // with both sides 41.
         C.Ellipse(50, 60, 10, 20);
       },
       {"<Ellipse Canvas.Left=\"10\" Canvas.Top=\"20\" Height=\"41\" Width=\"41\"  "
        "StrokeThickness=\"3\" Stroke=\"Black\"/>"}},
      {"pie as a path with an arc",
       [](TXAMLCanvas& C) {
         SetPen(C, clBlack, TPenStyle::psClear, 1);
         SetBrush(C, clYellow, TBrushStyle::bsSolid);
         // The path moves to the centre (50,50), draws a line to the start (100,50), arcs with
         // radius 50 to (50,0) with sweep flag 0, and closes.
         C.Pie(0, 0, 100, 100, 100, 50, 50, 0);
       },
       {"<Path Data=\"M50,50 L100,50 A50,50 0 0,0 50,0 Z\" Fill=\"Yellow\"/>"}},
      {"polyline is not filled",
       [](TXAMLCanvas& C) {
         SetPen(C, clGreen, TPenStyle::psSolid, 1);
         SetBrush(C, clYellow, TBrushStyle::bsSolid);
         const TPoint P[] = {{0, 0}, {10, 0}, {5, 8}};
         // The polyline gets no Fill even though a solid yellow brush is set. Each point is
         // followed by a space.
         C.Polyline(P);
       },
       {"<Polyline Points=\"0,0 10,0 5,8 \" Stroke=\"Green\"/>"}},
      {"gradient rectangle",
       [](TXAMLCanvas& C) {
         // Both ends are inclusive here too: 1 to 30 gives width 30 and 2 to 40 gives height 39.
         // For gdLeftRight, StartPoint is written as 1,0.5.
         C.GradientFill(MakeRect(1, 2, 30, 40), clRed, clBlue, TGradientDirection::gdLeftRight, 0,
                        0, 0);
       },
       {"<Rectangle Canvas.Left=\"1\" Canvas.Top=\"2\" Width=\"30\" Height=\"39\">",
        " <Rectangle.Fill>", "   <LinearGradientBrush StartPoint=\"1,0.5\" EndPoint=\"0,0.5\">",
        "    <GradientStop Offset=\"0\" Color=\"Red\"/>",
        "    <GradientStop Offset=\"1\" Color=\"Blue\"/>", "  </LinearGradientBrush>",
        " </Rectangle.Fill>", "</Rectangle>"}},
  };
  // A new fixture per case keeps lines from one drawing out of the next.
  for (const TCase& Case : Cases) {
    TXAMLFixture F;
    EXPECT_EQ(F.Drawn(Case.Draw), Case.Expected) << Case.Name;
  }
}

// 50 x 2.55 = 127.5 rounds half to even to 128; 255 - 128 = 127 = 7F.
TEST(XAMLCanvas, TransparencyIsTheAlphaByte) {
  // Setting 0x80 must not change the byte. For 30 the calculation is 76.5, rounded to 76, and 255
  // - 76 = 179 = B3.
  EXPECT_EQ(XAMLColorText(clWhite, 50), "\"#7FFFFFFF\"");
  EXPECT_EQ(XAMLColorText(clWhite, 50 | 0x80), "\"#7FFFFFFF\"");
  EXPECT_EQ(XAMLColorText(RGBColor(1, 2, 3), 30), "\"#B3010203\"");
  // With no transparency, a colour in the named table is written by name.
  EXPECT_EQ(XAMLColorText(RGBColor(0, 128, 128), 0), "\"Teal\"");
}

TEST(XAMLCanvas, TextIsEscaped) {
  TXAMLFixture F;
  // A font name containing an ampersand and quotes checks escaping inside the FontFamily
  // attribute.
  F.Canvas.Font().SetName(QStringLiteral("A&B \"Sans\""));
  F.Canvas.Font().SetSize(10);
  F.Canvas.Font().SetStyle(fsBold);
  F.Canvas.Font().SetColor(clBlack);
  // Text drawn at (5,5) is expected at Canvas.Left and Top 6. Size 10 is expected as FontSize 14.
  const QStringList Lines = F.Drawn([](TXAMLCanvas& C) { C.TextOut(5, 5, "R&D </TextBlock>"); });
  EXPECT_EQ(Lines, QStringList({"<TextBlock Canvas.Left=\"6\" Canvas.Top=\"6\" "
                                "Foreground=\"Black\" FontFamily=\"A&amp;B &quot;Sans&quot;\" "
                                "FontSize=\"14\"  FontWeight=\"Bold\">",
                                "R&amp;D &lt;/TextBlock&gt;", "</TextBlock>"}));
}

// Two exports with pictures keep their own files; the files lie in a folder
// beside the output and are referred to relatively.
TEST(XAMLExportFormat, PicturesBesideTheOutputAndLocale) {
  // A 300 x 200 chart whose back image is a plain green badge.
  test::TExportChart Chart(300, 200);
  QImage Badge(8, 8, QImage::Format_RGB32);
  Badge.fill(qRgb(0, 128, 0));
  Chart.Chart.BackImage()->SetGraphic(Badge);
  const QString First = test::ExportOutput("first.xaml"),
                Second = test::ExportOutput("second.xaml");
  TXAMLExportFormat Format;
  Format.Panel = &Chart.Chart;
  // The same format object saves twice with different pictures. Each output gets its own "_files"
  // folder named after the file.
  Format.SaveToFile(First);
  Badge.fill(qRgb(200, 0, 0));
  Chart.Chart.BackImage()->SetGraphic(Badge);
  Format.SaveToFile(Second);
  const QString FirstText = QString::fromUtf8(test::ReadAll(First));
  // The reference is relative to the output file's folder.
  EXPECT_TRUE(FirstText.contains("<ImageBrush ImageSource=\"first_files/Graphic1.png\"/>"))
      << FirstText.toStdString();
  const QString Dir = QFileInfo(First).absolutePath();
  // Both pictures must exist and keep their own colours, so the second save did not overwrite the
  // first.
  const QImage A(Dir + "/first_files/Graphic1.png"), B(Dir + "/second_files/Graphic1.png");
  ASSERT_FALSE(A.isNull());
  ASSERT_FALSE(B.isNull());
  EXPECT_EQ(A.pixel(0, 0), qRgb(0, 128, 0));
  EXPECT_EQ(B.pixel(0, 0), qRgb(200, 0, 0));

  // A copy has no file beside it: a private folder of its own each time.
  const QString Copy1 = QString::fromUtf8(Format.SaveToBytes());
  const QString Copy2 = QString::fromUtf8(Format.SaveToBytes());
  const auto Source = [](const QString& Text) {
    // 13 is the length of the text ImageSource=" that comes before the path.
    const qsizetype At = Text.indexOf("ImageSource=\"") + 13;
    return Text.mid(At, Text.indexOf('"', At) - At);
  };
  EXPECT_NE(Source(Copy1), Source(Copy2));
  EXPECT_TRUE(QFileInfo(Source(Copy1)).isAbsolute());

  // The decimal separator is switched to a comma for the comparison that follows.
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  // Clearing the back image removes the private folder's path from the output, so two saves can be
  // compared byte for byte.
  Chart.Chart.BackImage()->SetGraphic(QImage());
  const QByteArray UnderComma = Format.SaveToBytes();
  // The export leaves the comma setting as it found it.
  EXPECT_EQ(KelFormatSettings().DecimalSeparator, u',') << "the locale is left alone";
  SetKelFormatSettings(Saved);
  // The output under the comma separator is identical to the output under the saved settings.
  EXPECT_EQ(UnderComma, Format.SaveToBytes());
}

} // namespace
} // namespace plotiva
