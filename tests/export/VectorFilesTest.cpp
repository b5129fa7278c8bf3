// Charts written as SVG and PDF beside the engine's own PNG of the same chart, with
// the text boxes and probe points of that paint, for check_vectors.py to read with
// independent tools, rasterise and compare. Also the hostile-text fixture.
#include "ExportTestSupport.h"

#include "canvas/RecordingCanvas.h"
#include "export/EPSCanvas.h"
#include "export/JavascriptExport.h"
#include "export/PDFPage.h"
#include "export/PanelPicture.h"
#include "export/PictureFormats.h"
#include "export/SVGCanvas.h"
#include "export/VMLCanvas.h"
#include "export/VectorExport.h"
#include "export/XAMLCanvas.h"
#include "series/BarSeries.h"
#include "series/PieSeries.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace plotiva {
namespace {

// Characters that break naive writers: a space, XML's markup, an ampersand,
// code-page letters, a character beyond 16 bits, a control character, a closing tag.
const QStringList StressTexts = {"A B",
                                 "<&>\"'",
                                 "R&D",
                                 QString::fromUtf8("é€"),
                                 QString::fromUtf8("\xF0\x9F\x98\x80 smile"),
                                 QString::fromUtf8("bell\x07here"),
                                 "</script>"};

// Builds a path in the test output's "vector" folder and creates that folder, with any missing
// parents, first, so every writer below can open its file directly.
QString VectorOutput(const QString& FileName) {
  const QString Dir = test::TestOutputPath(QStringLiteral("vector"));
  QDir().mkpath(Dir);
  return Dir + u'/' + FileName;
}

// Truncate matters because reruns reuse the same names. A file that cannot be opened fails the
// test through ASSERT_TRUE, which returns only from this helper, so the caller goes on.
void Write(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
  File.write(Bytes);
}

// Text boxes (generous: any alignment, any turn) and probe points of the series
// shapes, from a recording of the same paint.
QJsonObject PaintFacts(TChart& Chart, int W, int H) {
  // SupportsID is switched on before the paint. The Elements each recorded call carries are what
  // separate series shapes from marks and legend below.
  TRecordingCanvas Recording;
  Recording.SupportsID = true;
  // Paints the same chart at the same size as the exported files, so the boxes and probes share
  // their coordinates.
  PaintThroughCanvas(Chart, Recording, W, H);
  QJsonArray Boxes, Probes, Texts;
  for (const TCanvasCall& Call : Recording.Calls) {
    // A call tagged Series that is also tagged Marks or Legend is left out, so only the series'
    // own shapes can give probes.
    const bool InSeries = Call.Elements.contains("Series") && !Call.Elements.contains("Marks") &&
                          !Call.Elements.contains("Legend");
    if (Call.Op == "TextOut" || Call.Op == "RotateLabel") {
      // Any alignment: the text's width and height on every side of its point;
      // turned text: the circle it can sweep.
      QFont Font(Call.FontName);
      // The recorded height may be negative, so its magnitude is used, and it is held at 1 pixel
      // or more.
      Font.setPixelSize(std::max(1, std::abs(Call.FontHeight)));
      Font.setBold(Call.FontStyle & fsBold);
      Font.setItalic(Call.FontStyle & fsItalic);
      const QFontMetrics Metrics(Font);
      // Inside this branch W and H shadow the parameters. The returned width and height at the end
      // still come from the caller. The 3 pixels are slack around the measured text.
      int W = Metrics.horizontalAdvance(Call.Text) + 3, H = Metrics.height() + 3;
      // A label turned by a non-zero angle gets a square of side W + H, which holds the text at
      // any angle. For example, 40 x 15 becomes 55 x 55.
      if (Call.Op == "RotateLabel" && !Call.Values.empty() && Call.Values[0] != 0) W = H = W + H;
      const TPoint P = Call.Points[0];
      // The box reaches W and H on every side of the anchor, 2W x 2H in all, so left, centred or
      // right alignment and text above or below all fall inside.
      Boxes.append(QJsonArray({P.X - W, P.Y - H, P.X + W, P.Y + H}));
      // Each text keeps its anchor and the larger half-size as a radius.
      Texts.append(QJsonArray({Call.Text, P.X, P.Y, std::max(W, H)}));
    } else if (InSeries && Call.Op == "Rectangle") {
      const TPoint A = Call.Points[0], B = Call.Points[1];
      // Rectangles under 10 pixels in either direction give no probe. The centre uses integer
      // division: (10,20)-(31,45) gives (20,32).
      if (std::abs(B.X - A.X) >= 10 && std::abs(B.Y - A.Y) >= 10)
        Probes.append(QJsonArray({(A.X + B.X) / 2, (A.Y + B.Y) / 2}));
    } else if (InSeries && Call.Op == "Pie") {
      // The point at 60 % of the radius on the slice's middle ray.
      const TPoint A = Call.Points[0], B = Call.Points[1], S = Call.Points[2], E = Call.Points[3];
      // Points 0 and 1 bound the ellipse and points 2 and 3 mark the start and end rays. The
      // centre and the two radii come from the bounding pair.
      const double CX = (A.X + B.X) / 2.0, CY = (A.Y + B.Y) / 2.0;
      const double RX = std::abs(B.X - A.X) / 2.0, RY = std::abs(B.Y - A.Y) / 2.0;
      // Dividing by the radii gives the ellipse's parametric angle, which the cosine and sine
      // below scale back by RX and RY. The y difference is flipped because screen y grows
      // downward.
      const double A0 = std::atan2((CY - S.Y) / RY, (S.X - CX) / RX);
      double Sweep = std::atan2((CY - E.Y) / RY, (E.X - CX) / RX) - A0;
      // Brings the sweep into (0, 2π]. An end equal to the start means a whole turn. A start at
      // π/2 and an end at 0 give -π/2, then 3π/2, and a middle ray at 5π/4.
      while (Sweep <= 0)
        Sweep += 2 * std::numbers::pi;
      const double M = A0 + Sweep / 2;
      // The point at 60 % of the radius stays inside the slice, away from its edges. Y is
      // subtracted for the downward screen axis.
      Probes.append(QJsonArray(
          {KelRound(CX + 0.6 * RX * std::cos(M)), KelRound(CY - 0.6 * RY * std::sin(M))}));
    }
  }
  // These are the width and height passed in, not the text sizes of the loop.
  return {{"width", W}, {"height", H}, {"textboxes", Boxes}, {"probes", Probes}, {"texts", Texts}};
}

// The chart in Format, W x H, into VectorOutput(FileName).
template <class TFormat> void SaveAs(TChart& Chart, const QString& FileName, int W, int H) {
  // Each call builds a fresh format object, so no setting carries from one file to the next.
  TFormat Format;
  Format.Panel = &Chart;
  Format.Width = W;
  Format.Height = H;
  Format.SaveToFile(VectorOutput(FileName));
}

// The chart's PNG, SVG, PDF, EPS, VML, XAML and JavaScript page under one name, and what
// check_vectors.py needs.
void WriteAll(TChart& Chart, const QString& Name, int W, int H) {
  // The engine's PNG is written beside the vector files under the same name, for the rasterised
  // comparison.
  SaveAs<TPNGExportFormat>(Chart, Name + ".png", W, H);
  SaveAs<TSVGExportFormat>(Chart, Name + ".svg", W, H);
  SaveAs<TPDFExportFormat>(Chart, Name + ".pdf", W, H);
  SaveAs<TEPSExportFormat>(Chart, Name + ".eps", W, H);
  SaveAs<TVMLExportFormat>(Chart, Name + ".htm", W, H);
  SaveAs<TXAMLExportFormat>(Chart, Name + ".xaml", W, H);
  SaveAs<TJavascriptExportFormat>(Chart, Name + ".html", W, H);
  // The recording is a separate paint made after all the exports. It feeds the JSON that
  // check_vectors.py reads.
  Write(VectorOutput(Name + ".json"), QJsonDocument(PaintFacts(Chart, W, H)).toJson());
}

// One chart to export: a file name stem, a pixel size, and the code that fills an empty chart.
struct TChartCase {
  const char* Name;
  int Width, Height;
  std::function<void(TChart&)> Build;
};

TEST(VectorFiles, ChartsBesideTheirPNG) {
  // Registration is done before any export format is used in this test.
  RegisterExportFormats();
  const TChartCase Cases[] = {
      {"bars", 400, 300,
       [](TChart& C) {
         C.SetView3D(false);
         C.Title().SetCaption(QStringLiteral("Sales by quarter"));
         C.Foot().SetCaption(QStringLiteral("Source: ledger"));
         C.Foot().SetVisible(true);
         // The two bar series differ only in their first and third values: 30 and 40, then 42 and
         // 30.
         for (int s = 0; s < 2; ++s) {
           auto* Bar = new TBarSeries(&C);
           C.AddSeries(Bar);
           const double Values[] = {30 + 10.0 * s, 55, 42 - 12.0 * s, 70};
           // The span views the local array. AddArray is called while that array still exists.
           Bar->AddArray(std::span<const double>(Values));
         }
       }},
      {"pie", 360, 300,
       [](TChart& C) {
         C.SetView3D(false);
         C.Legend().SetVisible(false);
         auto* Pie = new TPieSeries(&C);
         C.AddSeries(Pie);
         Pie->AddPie(62, QStringLiteral("Big"), clAutoColor);
         Pie->AddPie(23, QStringLiteral("Mid"), clAutoColor);
         Pie->AddPie(15, QStringLiteral("Small"), clAutoColor);
       }},
      {"pie-elliptic", 460, 240,
       [](TChart& C) {
         C.SetView3D(false);
         C.Legend().SetVisible(false);
         auto* Pie = new TPieSeries(&C);
         C.AddSeries(Pie);
         // The pie is left uncircled in this wide case, so the painted box need not be square and
         // PaintFacts' separate radii come into play.
         Pie->SetCircled(false);
         Pie->AddPie(40, QStringLiteral("North"), clAutoColor);
         Pie->AddPie(35, QStringLiteral("South"), clAutoColor);
         Pie->AddPie(25, QStringLiteral("West"), clAutoColor);
       }},
      {"bars-3d", 400, 300,
       [](TChart& C) {
         C.SetView3D(true);
         C.View3DOptions().SetOrthogonal(true);
         auto* Bar = new TBarSeries(&C);
         C.AddSeries(Bar);
         const double Values[] = {12, 30, 21, 8, 17};
         Bar->AddArray(std::span<const double>(Values));
       }},
      // Turned in perspective: every face, cap and rim comes from the projection.
      {"bars-3d-turned", 400, 300,
       [](TChart& C) {
         C.SetView3D(true);
         C.View3DOptions().SetOrthogonal(false);
         C.View3DOptions().SetRotation(340);
         C.View3DOptions().SetElevation(345);
         C.View3DOptions().SetPerspective(30);
         auto* Bar = new TBarSeries(&C);
         C.AddSeries(Bar);
         const double Values[] = {12, 30, 21, 8, 17};
         Bar->AddArray(std::span<const double>(Values));
       }},
      {"pie-3d", 360, 300,
       [](TChart& C) {
         C.SetView3D(true);
         C.Legend().SetVisible(false);
         auto* Pie = new TPieSeries(&C);
         C.AddSeries(Pie);
         Pie->AddPie(45, QStringLiteral("East"), clAutoColor);
         Pie->AddPie(30, QStringLiteral("West"), clAutoColor);
         Pie->AddPie(25, QStringLiteral("North"), clAutoColor);
       }},
      {"lines", 400, 300,
       [](TChart& C) {
         C.SetView3D(false);
         auto* Line = new TLineSeries(&C);
         C.AddSeries(Line);
         Line->LinePen().SetStyle(TPenStyle::psDash);
         Line->LinePen().SetWidth(2);
         Line->Pointer().SetVisible(true);
         Line->Add(10);
         Line->Add(25);
         // The null point sits between the second and third values, breaking the dashed line
         // there.
         Line->AddNull();
         Line->Add(18);
         Line->Add(30);
         Line->Add(22);
       }},
  };
  // Every case gets a new chart. Its bounds are set before Build, so the builder sees the final
  // size.
  for (const TChartCase& Case : Cases) {
    TChart Chart;
    Chart.SetBounds(Case.Width, Case.Height);
    Case.Build(Chart);
    // The case names are plain ASCII, so Latin-1 conversion keeps them as they are.
    WriteAll(Chart, QString::fromLatin1(Case.Name), Case.Width, Case.Height);
  }
}

// Titles, labels and a legend made of hostile text, and a chart with a JPEG
// back image and an RGB picture in its legend.
TEST(VectorFiles, HostileTextAndPictures) {
  RegisterExportFormats();
  TChart Chart;
  Chart.SetBounds(500, 400);
  Chart.SetView3D(false);
  // The title holds every stress text at once, joined by spaces.
  Chart.Title().SetCaption(StressTexts.join(u' '));
  auto* Bar = new TBarSeries(&Chart);
  Chart.AddSeries(Bar);
  for (int i = 0; i < StressTexts.size(); ++i)
    Bar->Add(10 + i, StressTexts[i]);
  // The SVG and PDF are saved without Width and Height, unlike the other formats here, which get
  // 500 x 400.
  TSVGExportFormat Svg;
  Svg.Panel = &Chart;
  Svg.SaveToFile(VectorOutput("stress.svg"));
  TPDFExportFormat Pdf;
  Pdf.Panel = &Chart;
  Pdf.SaveToFile(VectorOutput("stress.pdf"));
  SaveAs<TEPSExportFormat>(Chart, "stress.eps", 500, 400);
  SaveAs<TVMLExportFormat>(Chart, "stress.htm", 500, 400);
  SaveAs<TXAMLExportFormat>(Chart, "stress.xaml", 500, 400);
  SaveAs<TJavascriptExportFormat>(Chart, "stress.html", 500, 400);
  // The exact texts, one per line in UTF-8, so the files' extracted text can be compared with
  // them.
  Write(VectorOutput("stress.txt"), StressTexts.join(u'\n').toUtf8());

  // A gradient photo: red reaches 252, green 235, and blue runs from 200 down to 137, all within a
  // byte.
  QImage Photo(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < Photo.height(); ++y)
    for (int x = 0; x < Photo.width(); ++x)
      Photo.setPixel(x, y, qRgb(x * 4, y * 5, 200 - x));
  QByteArray Jpeg;
  {
    // The inner scope ends the buffer's life before the JPEG bytes are handed to the chart.
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&Buffer, "jpeg").write(Photo));
  }
  ASSERT_TRUE(Chart.BackImage()->LoadFromBytes(Jpeg));
  QImage Badge(16, 16, QImage::Format_ARGB32);
  // A half-transparent green, alpha 128, gives the legend a picture with an alpha channel.
  Badge.fill(qRgba(0, 128, 0, 128));
  Chart.Legend().Picture()->SetGraphic(Badge);
  // The PDF format object from above is reused after the pictures are added.
  Pdf.SaveToFile(VectorOutput("pictures.pdf"));
  SaveAs<TXAMLExportFormat>(Chart, "pictures.xaml", 500, 400);
}

} // namespace
} // namespace plotiva
