// The PDF canvas operators with their exact spacing, the document's objects,
// cross-reference table and trailer, fonts, pictures and the export format.
#include "ExportTestSupport.h"

#include "canvas/ChartPen.h"
#include "canvas/Picture.h"
#include "core/Color.h"
#include "engine/Format.h"
#include "export/PDFPage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

const QDateTime FixedTime(QDate(2024, 3, 5), QTime(7, 8, 9));

// A page of 200 x Height with its canvas ready to draw.
struct TPDFFixture {
  explicit TPDFFixture(int Height = 400) : Page(200, Height), Canvas(Page.ChartObject()) {
    Page.Clock = [] { return FixedTime; };
    Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 200, Height));
  }
  // The content lines written so far (without their CR LF), then forgotten.
  QList<QByteArray> Take() {
    QByteArray& C = Page.ChartObject().FContents;
    QList<QByteArray> Lines = C.split('\n');
    Lines.removeLast();
    for (QByteArray& L : Lines) {
      EXPECT_TRUE(L.endsWith('\r')) << L.toStdString();
      L.chop(1);
    }
    C.clear();
    return Lines;
  }
  TKelPDFPage Page;
  TPDFCanvas Canvas;
};

using test::SetPen;

TEST(PDFCanvas, RectangleLineAndPolygonOperators) {
  TPDFFixture F;
  SetPen(F.Canvas, clBlack, TPenStyle::psSolid, 1);
  F.Canvas.Brush().SetColor(clRed);
  F.Canvas.Rectangle(10, 10, 110, 60);
  EXPECT_EQ(F.Take(), QList<QByteArray>({"0.00 0.00 0.00 RG 1 w [ ] 0 d  1.00 0.00 0.00 rg "
                                         "10.000 340.000 99.000 49.000 re B"}));
  F.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  SetPen(F.Canvas, RGBColor(0, 0, 255), TPenStyle::psDash, 2);
  F.Canvas.MoveTo(0, 0);
  F.Canvas.LineTo(20, 10);
  F.Canvas.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(F.Take(), QList<QByteArray>({"0.00 0.00 1.00 RG 2 w [3 3] 0 d  0.000 400.000 m "
                                         "20.000 390.000 l S",
                                         "0.00 0.00 1.00 RG 2 w [3 3] 0 d  1.00 0.00 0.00 rg "
                                         "0.000 390.000 8.000 8.000 re S"}));
  // A clear pen draws no line, and a shape with nothing to paint is left out.
  SetPen(F.Canvas, clBlack, TPenStyle::psClear, 1);
  F.Canvas.LineTo(50, 50);
  F.Canvas.Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(F.Take().isEmpty());
  F.Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  F.Canvas.Brush().SetColor(clWhite);
  const TPoint P[] = {{0, 0}, {10, 0}, {10, 10}};
  F.Canvas.Polygon(P);
  SetPen(F.Canvas, clBlack, TPenStyle::psDot, 1);
  F.Canvas.Polygon(P);
  SetPen(F.Canvas, clBlack, TPenStyle::psDashDot, 1);
  F.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  F.Canvas.Polygon(P);
  EXPECT_EQ(
      F.Take(),
      QList<QByteArray>({"0.000 400.000 m 10.000 400.000 l 10.000 390.000 l h 1.00 1.00 1.00 rg f",
                         "0.00 0.00 0.00 RG 1 w [2] 1 d  0.000 400.000 m 10.000 400.000 l "
                         "10.000 390.000 l h 1.00 1.00 1.00 rg B",
                         "0.00 0.00 0.00 RG 1 w [3 2] 2 d  0.000 400.000 m 10.000 400.000 l "
                         "10.000 390.000 l h  S"}));
}

TEST(PDFCanvas, ChartPenCaps) {
  TPDFFixture F;
  TChartPen Pen;
  const std::pair<TPenEndStyle, const char*> Cases[] = {{TPenEndStyle::esRound, " 1 J "},
                                                        {TPenEndStyle::esSquare, " 2 J "},
                                                        {TPenEndStyle::esFlat, " 0 J "}};
  for (const auto& [End, Cap] : Cases) {
    Pen.SetEndStyle(End);
    F.Canvas.AssignVisiblePen(Pen);
    F.Canvas.MoveTo(0, 0);
    F.Canvas.LineTo(1, 1);
    const auto Lines = F.Take();
    ASSERT_EQ(Lines.size(), 1);
    EXPECT_TRUE(Lines[0].startsWith(QByteArray("0.00 0.00 0.00 RG 1 w [ ] 0 d ") + Cap + ' '))
        << Lines[0].toStdString();
  }
}

// Small dots are single pixels a pixel apart whatever the pen's style; a pen
// changed afterwards is written as it is.
TEST(PDFCanvas, SmallDotsAreDotted) {
  TPDFFixture F;
  TChartPen Pen;
  Pen.SetSmallDots(true);
  F.Canvas.AssignVisiblePen(Pen);
  F.Canvas.MoveTo(0, 0);
  F.Canvas.LineTo(10, 0);
  SetPen(F.Canvas, clBlack, TPenStyle::psSolid, 1);
  F.Canvas.LineTo(20, 0);
  EXPECT_EQ(F.Take(), QList<QByteArray>({"0.00 0.00 0.00 RG 1 w [1 1] 0 d  1 J  0.000 400.000 m "
                                         "10.000 400.000 l S",
                                         "0.00 0.00 0.00 RG 1 w [ ] 0 d  10.000 400.000 m "
                                         "20.000 400.000 l S"}));
}

// Worked by hand: a quarter of a circle of radius 50 about (50, 50) on a page 100
// high, from the right ray up to the top ray, is one Bezier segment with control
// points 50 x 0.5523 = 27.614 from its ends.
TEST(PDFCanvas, PieAnglesRunCounterClockwiseFromTheRight) {
  TPDFFixture F(100);
  SetPen(F.Canvas, clBlack, TPenStyle::psSolid, 1);
  F.Canvas.Brush().SetColor(clRed);
  F.Canvas.Pie(0, 0, 100, 100, 100, 50, 50, 0);
  EXPECT_EQ(F.Take(), QList<QByteArray>({"0.00 0.00 0.00 RG 1 w [ ] 0 d  1.00 0.00 0.00 rg "
                                         "50.000 50.000 m 100.000 50.000 l 100.000 77.614 "
                                         "77.614 100.000 50.000 100.000 c  h B"}));
  // Equal rays: the whole circle in four segments, ending where it started.
  F.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  F.Canvas.Arc(0, 0, 100, 100, 100, 50, 100, 50);
  const auto Whole = F.Take();
  ASSERT_EQ(Whole.size(), 1);
  EXPECT_EQ(Whole[0].count(" c "), 4);
  EXPECT_TRUE(Whole[0].contains(" 100.000 50.000 m ")) << Whole[0].toStdString();
  EXPECT_TRUE(Whole[0].endsWith("100.000 50.000 c  S")) << Whole[0].toStdString();
  // A slice of three quarters: three segments ending at the bottom.
  F.Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  SetPen(F.Canvas, clBlack, TPenStyle::psClear, 1);
  F.Canvas.Pie(0, 0, 100, 100, 100, 50, 50, 100);
  const auto Large = F.Take();
  ASSERT_EQ(Large.size(), 1);
  EXPECT_EQ(Large[0].count(" c "), 3);
  EXPECT_TRUE(Large[0].endsWith(" 50.000 0.000 c  h f")) << Large[0].toStdString();
}

// An ellipse twice as wide as high: the circle of radius 100 is squeezed by 0.5
// about the page centre y = 50, and the ray through the box corner (200, 0) lands
// at the ellipse's own 45 degrees: (100 + 100 cos 45, 50 + 100 sin 45) before the
// squeeze.
TEST(PDFCanvas, EllipticArcsSqueezeACircleAndUseParametricAngles) {
  TPDFFixture F(100);
  SetPen(F.Canvas, clBlack, TPenStyle::psSolid, 1);
  F.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  F.Canvas.Arc(0, 0, 200, 100, 200, 50, 200, 0);
  const auto Lines = F.Take();
  ASSERT_EQ(Lines.size(), 4);
  EXPECT_EQ(Lines[0], "q");
  EXPECT_EQ(Lines[1], "1 0 0 0.500 0 25.000 cm");
  EXPECT_TRUE(Lines[2].contains(" 200.000 50.000 m ")) << Lines[2].toStdString();
  EXPECT_TRUE(Lines[2].endsWith(" 170.711 120.711 c  S")) << Lines[2].toStdString();
  EXPECT_EQ(Lines[3], "Q");
}

TEST(PDFCanvas, ClipsAreBalancedAtTheEnd) {
  TPDFFixture F(100);
  F.Canvas.UnClipRectangle(); // nothing open: ignored
  F.Canvas.ClipRectangle(MakeRect(10, 10, 50, 30));
  F.Canvas.ClipRectangle(MakeRect(0, 0, 5, 5));
  F.Canvas.UnClipRectangle();
  F.Canvas.ClipRectangle(MakeRect(0, 0, 5, 5));
  F.Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 200, 100));
  EXPECT_EQ(F.Take(), QList<QByteArray>({"q", "10.000 70.000 39.000 19.000 re W n", "q",
                                         "0.000 95.000 4.000 4.000 re W n", "Q", "q",
                                         "0.000 95.000 4.000 4.000 re W n", "Q", "Q"}));
}

TEST(PDFCanvas, TextIsWindows1252HexWithItsFont) {
  EXPECT_EQ(PDFHexText(QString::fromUtf8("A é€")), "4120E980");
  EXPECT_EQ(PDFHexText(QString::fromUtf8("\xF0\x9F\x98\x80x\x01")), "3F78");
  EXPECT_EQ(PDFHexText(QString(QChar(0x4E2D))), "3F");
  EXPECT_EQ(PDFNameToken(QStringLiteral("My(Font)/#1 é")), "My#28Font#29#2F#231#20#C3#A9");
  EXPECT_EQ(PDFFontName(QStringLiteral("Liberation Sans"), true, true),
            "LiberationSans,Bold,Italic");

  TPDFFixture F(100);
  F.Canvas.Font().SetName(QStringLiteral("Arial"));
  F.Canvas.Font().SetStyle(fsBold);
  F.Canvas.Font().SetColor(clRed);
  F.Canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
  F.Canvas.TextOut(10, 20, QStringLiteral("A"));
  F.Canvas.RotateLabel(30, 40, QStringLiteral("B"), 90);
  const auto Lines = F.Take();
  ASSERT_EQ(Lines.size(), 2);
  const QRegularExpression Pattern(QStringLiteral(
      "^1\\.00 0\\.00 0\\.00 rg BT /F1 \\d+\\.\\d{3} Tf 0 Tc (.*) Tm <(..)> Tj ET$"));
  const auto A = Pattern.match(QString::fromLatin1(Lines[0]));
  const auto B = Pattern.match(QString::fromLatin1(Lines[1]));
  ASSERT_TRUE(A.hasMatch()) << Lines[0].toStdString();
  ASSERT_TRUE(B.hasMatch()) << Lines[1].toStdString();
  EXPECT_EQ(A.captured(1), "1.000 0.000 0.000 1.000 10.000 80.000");
  EXPECT_EQ(A.captured(2), "41");
  EXPECT_EQ(B.captured(1), "0.000 1.000 -1.000 0.000 30.000 60.000");
  // Two labels in the same bold font share one font entry.
  ASSERT_EQ(F.Page.ChartObject().FFontArray.Entries().size(), 1u);
  EXPECT_EQ(F.Page.ChartObject().FFontArray.Entries()[0].FPDFName, "Arial,Bold");
}

TEST(PDFCanvas, FontMetricsInThousandthsOfAnEm) {
  const TKelPDFFontData D = PDFFontMetrics(QStringLiteral("Liberation Sans"), false, false);
  // The font's own tables (2048 units per em): space 569, "A" 1366, "W" 1933.
  EXPECT_EQ(D.Widths[' '], 278);
  EXPECT_EQ(D.Widths['A'], 667);
  EXPECT_EQ(D.Widths['W'], 944);
  EXPECT_EQ(D.Widths[0x80], 556); // the euro sign of the code page
  EXPECT_GT(D.Ascent, 800);
  EXPECT_LT(D.Descent, -150);
  EXPECT_LT(D.BBox[0], 0);
  EXPECT_GT(D.BBox[2], 1000);
}

TEST(PDFCanvas, PicturesAreSharedAndTransparencyLiesOnWhite) {
  TPDFFixture F(100);
  QImage Picture(2, 1, QImage::Format_ARGB32);
  Picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
  Picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
  F.Canvas.Draw(5, 10, Picture);
  F.Canvas.StretchDraw(MakeRect(0, 0, 20, 10), Picture.copy());
  EXPECT_EQ(F.Take(), QList<QByteArray>({"q 2.000 0 0 1.000 5.000 89.000 cm /Im1 Do Q",
                                         "q 20.000 0 0 10.000 0.000 90.000 cm /Im1 Do Q"}));
  const auto& Images = F.Page.ChartObject().FImageArray.Entries();
  ASSERT_EQ(Images.size(), 1u);
  EXPECT_EQ(Images[0].FData, QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6));
}

// JPEG pictures go into the document as they were read, with their own colour
// space: a grey JPEG is not declared RGB.
TEST(PDFCanvas, JPEGPicturesPassThroughWithTheirComponentCount) {
  QImage Grey(8, 4, QImage::Format_Grayscale8);
  Grey.fill(90);
  QByteArray Jpeg;
  {
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Grey.save(&Buffer, "jpeg"));
  }
  TPicture Picture;
  ASSERT_TRUE(Picture.LoadFromBytes(Jpeg));
  TPDFFixture F(100);
  F.Canvas.StretchDraw(MakeRect(0, 0, 8, 4), Picture.Graphic());
  F.Canvas.StretchDraw(MakeRect(0, 0, 8, 4),
                       Picture.Graphic().convertToFormat(QImage::Format_RGB32));
  const auto& Images = F.Page.ChartObject().FImageArray.Entries();
  ASSERT_EQ(Images.size(), 2u);
  EXPECT_TRUE(Images[0].FJPEG);
  EXPECT_EQ(Images[0].FComponents, 1);
  EXPECT_EQ(Images[0].FData, Jpeg);
  EXPECT_FALSE(Images[1].FJPEG); // a converted copy is a bitmap of its own
  EXPECT_EQ(Images[1].FData.size(), 8 * 4 * 3);
  const QByteArray Doc = F.Page.Document();
  EXPECT_TRUE(Doc.contains("/Name /Im1\r\n/Length " + QByteArray::number(Jpeg.size()) +
                           "\r\n/Width 8\r\n/Height 4\r\n/ColorSpace /DeviceGray\r\n"
                           "/BitsPerComponent 8\r\n/Filter [/DCTDecode]\r\n>>\r\nstream\r\n" +
                           Jpeg + "\r\nendstream"));
  EXPECT_TRUE(Doc.contains("/Name /Im2\r\n/Length 96\r\n/Width 8\r\n/Height 4\r\n"
                           "/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n>>\r\n"));
  // Once the picture changes its old image is an ordinary bitmap.
  const QImage Old = Picture.Graphic();
  Picture.Clear();
  EXPECT_TRUE(PictureJPEGBytes(Old).isEmpty());
}

// The smallest document: information, content, resources, page tree, page and
// catalog; every offset in the table points at its object.
TEST(PDFPage, MinimalDocumentObjectsAndCrossReference) {
  TPDFFixture F(400);
  const QByteArray Doc = F.Page.Document();
  EXPECT_TRUE(Doc.startsWith("%PDF-1.4\r\n1 0 obj\r\n<<\r\n/Creator (Plotiva Office "));
  EXPECT_TRUE(Doc.contains("/CreationDate (D:20240305070809)\r\n/ModDate ()\r\n/Keywords ()\r\n"
                           "/Title (TChart Export)\r\n>>\r\nendobj\r\n"));
  EXPECT_TRUE(Doc.contains("2 0 obj\r\n<< /Length 0 >>\r\nstream\r\nendstream\r\nendobj\r\n"));
  EXPECT_TRUE(Doc.contains("3 0 obj\r\n<< /ProcSet [/PDF /Text /ImageC]\r\n/Font << \r\n>>\r\n"
                           "/XObject << \r\n>>\r\n>>\r\nendobj\r\n"));
  EXPECT_TRUE(Doc.contains("4 0 obj\r\n<< /Type /Pages\r\n/Kids [5 0 R]\r\n/Count 1\r\n>>\r\n"));
  EXPECT_TRUE(
      Doc.contains("5 0 obj\r\n<< /Type /Page\r\n/Parent 4 0 R\r\n/MediaBox [ 0 0 200 400 ]\r\n"
                   "/Contents 2 0 R\r\n/Resources 3 0 R\r\n>>\r\n"));
  EXPECT_TRUE(Doc.contains("6 0 obj\r\n<< /Type /Catalog\r\n/Pages 4 0 R\r\n>>\r\nendobj\r\n"));
  const qsizetype XRef = Doc.indexOf("xref\r\n");
  ASSERT_GT(XRef, 0);
  EXPECT_TRUE(Doc.mid(XRef).startsWith("xref\r\n0 7\r\n0000000000 65535 f\r\n"));
  for (int Object = 1; Object <= 6; ++Object) {
    const QByteArray Entry = Doc.mid(XRef + 11 + 20 * Object, 20);
    ASSERT_EQ(Entry.size(), 20);
    EXPECT_TRUE(Entry.endsWith(" 00000 n\r\n")) << Entry.toStdString();
    const qsizetype Offset = Entry.left(10).toLongLong();
    EXPECT_TRUE(Doc.mid(Offset).startsWith(QByteArray::number(Object) + " 0 obj\r\n")) << Object;
  }
  EXPECT_TRUE(
      Doc.endsWith("trailer\r\n<< /Size 7\r\n/Root 6 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n" +
                   QByteArray::number(XRef) + "\r\n%%EOF\r\n"));
}

TEST(PDFPage, OneFontIsThreeObjects) {
  TPDFFixture F(100);
  F.Canvas.Font().SetName(QStringLiteral("Arial"));
  F.Canvas.Font().SetStyle(fsBold);
  F.Canvas.TextOut(1, 1, QStringLiteral("x"));
  F.Canvas.TextOut(1, 30, QStringLiteral("y"));
  const QByteArray Doc = F.Page.Document();
  EXPECT_TRUE(
      Doc.contains("3 0 obj\r\n<< /Type /Font\r\n/Subtype /TrueType\r\n/BaseFont /Arial,Bold\r\n"
                   "/Name /F1\r\n/FirstChar 32\r\n/LastChar 255\r\n/Encoding /WinAnsiEncoding\r\n"
                   "/FontDescriptor 4 0 R\r\n/Widths 5 0 R\r\n>>\r\n"));
  EXPECT_TRUE(Doc.contains(
      "4 0 obj\r\n<< /Type /FontDescriptor\r\n/FontName /Arial,Bold\r\n/Flags 32\r\n"));
  EXPECT_TRUE(Doc.contains("/Font << \r\n/F1 3 0 R\r\n>>"));
  EXPECT_TRUE(Doc.contains("\r\n0 10\r\n")) << "nine objects";
  EXPECT_TRUE(Doc.contains("/Size 10\r\n"));
  // The widths: 224 of them (32 to 255), a line break after codes 44, 59, ... 254.
  const qsizetype Start = Doc.indexOf("5 0 obj\r\n[") + 10, End = Doc.indexOf("]\r\nendobj", Start);
  const QByteArray Widths = Doc.mid(Start, End - Start);
  EXPECT_EQ(Widths.simplified().split(' ').size(), 224);
  EXPECT_EQ(Widths.count("\r\n"), 15);
}

TEST(PDFExportFormat, LocaleFreeBytesAndClipboard) {
  test::TExportChart Fixture(240, 180);
  TPDFExportFormat Format;
  Format.Panel = &Fixture.Chart;
  const auto Clock = [] { return FixedTime; };
  const QByteArray Plain = Format.Document(Clock);
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  const QByteArray UnderComma = Format.Document(Clock);
  SetKelFormatSettings(Saved);
  EXPECT_EQ(UnderComma, Plain);
  EXPECT_TRUE(Plain.contains("/MediaBox [ 0 0 240 180 ]"));
  Format.CopyToClipboard();
  const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(Data);
  EXPECT_TRUE(Data->data(QStringLiteral("application/pdf")).startsWith("%PDF-1.4"));
}

} // namespace
} // namespace plotiva
