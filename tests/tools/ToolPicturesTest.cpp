// Pictures of the selector's handles on each part and of the line styles, in 2D
// and 3D, written to the test output for people to look at; each also checks that
// the tool drew something where it should.
#include "ToolTestSupport.h"
#include "support/TestSupport.h"
#include "tools/AnnotationTool.h"
#include "tools/ChartImageTool.h"
#include "tools/DrawLineTool.h"
#include "tools/GridBandTool.h"
#include "tools/NearestTool.h"
#include "tools/PageNumTool.h"
#include "tools/RectangleTool.h"
#include "tools/SelectorTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

class ToolPictures : public ToolChart {};

TEST_F(ToolPictures, SelectorHandlesOnEveryPart) {
  auto& Selector =
      static_cast<TSelectorTool&>(*Chart.Tools().Add(TSelectorTool::StaticClassInfo()));
  Selector.Brush().SetColor(clRed);
  Chart.Legend().SetVisible(true);
  Chart.Title().SetCaption(QStringLiteral("Selector"));
  Chart.Title().SetVisible(true);
  for (const bool View3D : {false, true}) {
    Chart.SetView3D(View3D);
    Host.Render();
    const TRect L = Chart.Legend().RectLegend(), T = Chart.Title().ShapeBounds;
    const TRect R = Chart.ChartRect;
    const struct {
      const char* Name;
      TPoint At;
    } Parts[] = {
        {"none", {1, 1}},
        {"legend", {(L.Left + L.Right) / 2, (L.Top + L.Bottom) / 2}},
        {"title", {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2}},
        {"axis", {(R.Left + R.Right) / 2, Chart.BottomAxis()->PosAxis + 2}},
        {"series", {Series.CalcXPos(4), Series.CalcYPos(4)}},
        {"chartrect", {R.Left + 7, R.Top + 7}},
    };
    for (const auto& P : Parts) {
      Chart.MouseDown(TMouseButton::mbLeft, 0, P.At.X, P.At.Y);
      Chart.MouseUp(TMouseButton::mbLeft, 0, P.At.X, P.At.Y);
      const QImage Image = FreshPaint();
      Image.save(TestOutputPath(QStringLiteral("tools-selector-%1%2.png")
                                    .arg(QString::fromLatin1(P.Name), View3D ? "-3d" : "")));
      // At least two 4x4 handle insides (an axis has its corners pairwise on each other).
      EXPECT_GE(CountPixels(Image, clRed), 2 * 16) << P.Name << (View3D ? " 3D" : "");
    }
  }
}

TEST_F(ToolPictures, LineStylesAndTheNearestMarker) {
  auto& Draw = static_cast<TDrawLineTool&>(*Chart.Tools().Add(TDrawLineTool::StaticClassInfo()));
  Draw.Pen().SetColor(clRed);
  Draw.Pen().SetWidth(2);
  using enum TDrawLineStyle;
  const TDrawLineStyle Styles[] = {dlLine, dlHorizParallel, dlVertParallel, dlRectangle, dlEllipse};
  for (int i = 0; i < 5; ++i) {
    TDrawLine* Line = Draw.Lines().AddLine(0.5 + i * 2, 2 + i, 1.8 + i * 2, 7 + i * 0.5);
    Line->SetStyle(Styles[i]);
  }
  Draw.SetSelected(Draw.Lines().Line(3));
  auto& Nearest = static_cast<TNearestTool&>(*Chart.Tools().Add(TNearestTool::StaticClassInfo()));
  Nearest.SetSeries(&Series);
  Nearest.Pen().SetColor(clBlue);
  for (const bool View3D : {false, true}) {
    Chart.SetView3D(View3D);
    Host.Render();
    Chart.MouseMove(0, Series.CalcXPos(6) + 6, Series.CalcYPos(6) - 9);
    const QImage Image = FreshPaint();
    Image.save(TestOutputPath(QStringLiteral("tools-lines%1.png").arg(View3D ? "-3d" : "")));
    EXPECT_EQ(Nearest.Point(), 6);
    EXPECT_GT(CountPixels(Image, clRed), 200) << "the lines over the background";
  }
}

// An annotation's text stays inside its frame, clear of it: every dark pixel near the
// box lies within the frame's inside, none on the frame or next to it. Clipping is
// off, so text running out would show.
TEST_F(ToolPictures, AnnotationTextInsideItsBox) {
  Series.SetActive(false);
  const TColor Frame = clBlue;
  for (const auto Alignment : {TAlignment::taLeftJustify, TAlignment::taRightJustify}) {
    auto& Note =
        static_cast<TAnnotationTool&>(*Chart.Tools().Add(TAnnotationTool::StaticClassInfo()));
    Note.SetText(QStringLiteral("Sales grew by twelve percent in March\nquietly, by July"));
    Note.SetPosition(TAnnotationPosition::ppCenter);
    Note.SetClipText(false);
    Note.SetTextAlignment(Alignment);
    Note.Shape().Pen().SetColor(Frame);
    Note.Shape().SetColor(clWhite);
    Note.Shape().Shadow().SetVisible(false);
    const QImage Image = FreshPaint();
    Image.save(TestOutputPath(QStringLiteral("tools-annotation-%1.png").arg(int(Alignment))));
    const TRect R = Note.Bounds();
    int Inside = 0, Touching = 0;
    for (int y = R.Top - 10; y < R.Bottom + 10; ++y)
      for (int x = R.Left - 10; x < R.Right + 10; ++x) {
        const QRgb C = Image.pixel(x, y);
        if (std::max({qRed(C), qGreen(C), qBlue(C)}) >= 100) continue; // not text
        // The frame is the box's outermost pixels; the ring inside it stays clear.
        const bool Clear = x >= R.Left + 2 && x < R.Right - 2 && y >= R.Top + 2 && y < R.Bottom - 2;
        ++(Clear ? Inside : Touching);
      }
    EXPECT_GT(Inside, 100) << "the text is drawn";
    EXPECT_EQ(Touching, 0) << "alignment " << int(Alignment);
    delete &Note;
  }
}

// In its series style the marker is the series' own drawing of the point, outlined
// in the tool's pen: the line to the point and the point's symbol take its colour.
TEST_F(ToolPictures, NearestMarkerInTheSeriesStyle) {
  const TColor Probe = 0x1F7A3C; // a colour nothing else on the chart uses
  Series.Pointer().SetVisible(true);
  auto& Nearest = static_cast<TNearestTool&>(*Chart.Tools().Add(TNearestTool::StaticClassInfo()));
  Nearest.SetSeries(&Series);
  Nearest.SetStyle(TNearestToolStyle::hsSeries);
  Nearest.SetDrawLine(false);
  Nearest.Pen().SetColor(Probe);
  Nearest.Pen().SetStyle(TPenStyle::psSolid);
  for (const bool View3D : {false, true}) {
    Chart.SetView3D(View3D);
    Host.Render();
    Chart.MouseMove(0, Series.CalcXPos(6), Series.CalcYPos(6));
    const QImage Image = FreshPaint();
    Image.save(
        TestOutputPath(QStringLiteral("tools-nearest-series%1.png").arg(View3D ? "-3d" : "")));
    ASSERT_EQ(Nearest.Point(), 6);
    EXPECT_GT(CountPixels(Image, Probe), 20) << (View3D ? "3D" : "2D");
    // Only around the point: nothing of the tool's colour far from it.
    const int X = Series.CalcXPos(6), Y = Series.CalcYPos(6);
    int Far = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if (PixelColor(Image, x, y) == Probe && (std::abs(x - X) > 60 || std::abs(y - Y) > 60))
          ++Far;
    EXPECT_EQ(Far, 0) << (View3D ? "3D" : "2D");
  }
  // The series keeps its own pens.
  EXPECT_NE(Series.Pen().Color(), Probe);
  EXPECT_NE(Series.Pointer().Pen().Color(), Probe);
}

// One picture per tool and view, each checked for the tool's own colour.
TEST_F(ToolPictures, ImageGridBandRectangleAndPageNumber) {
  const TColor Probe = 0x1F7A3C; // a colour nothing else on the chart uses
  const struct {
    const char* Name;
    std::function<void(TChart&, TLineSeries&)> Add;
    int MinPixels;
  } Cases[] = {
      {"image",
       [](TChart& C, TLineSeries& S) {
         auto& T =
             static_cast<TChartImageTool&>(*C.Tools().Add(TChartImageTool::StaticClassInfo()));
         T.SetSeries(&S);
         QImage Solid(64, 32, QImage::Format_RGB32);
         Solid.fill(qRgb(0x3C, 0x7A, 0x1F));
         T.Picture()->SetGraphic(Solid);
       },
       2000},
      {"gridband",
       [](TChart& C, TLineSeries&) {
         auto& T = static_cast<TGridBandTool&>(*C.Tools().Add(TGridBandTool::StaticClassInfo()));
         T.SetAxis(C.LeftAxis());
         T.Band2().SetColor(0x1F7A3C);
       },
       2000},
      {"rectangle",
       [](TChart& C, TLineSeries&) {
         auto& T = static_cast<TRectangleTool&>(*C.Tools().Add(TRectangleTool::StaticClassInfo()));
         T.Shape().SetColor(0x1F7A3C);
         T.SetText(QStringLiteral("Drag me"));
       },
       2000},
      {"pagenum",
       [](TChart& C, TLineSeries&) {
         auto& T = static_cast<TPageNumTool&>(*C.Tools().Add(TPageNumTool::StaticClassInfo()));
         T.SetPosition(TAnnotationPosition::ppRightBottom);
         T.Shape().SetColor(0x1F7A3C);
         C.SetMaxPointsPerPage(4);
         C.SetPage(2);
       },
       300},
  };
  for (const auto& Case : Cases) {
    for (const bool View3D : {false, true}) {
      TChart C;
      TLineSeries S;
      C.AddSeries(&S);
      for (int i = 0; i <= 10; ++i)
        S.AddXY(i, 2 + i % 4);
      C.SetView3D(View3D);
      THeadlessHost H(C, 400, 300);
      Case.Add(C, S);
      const QImage Image = H.Render();
      Image.save(TestOutputPath(QStringLiteral("tools-%1%2.png")
                                    .arg(QString::fromLatin1(Case.Name), View3D ? "-3d" : "")));
      EXPECT_GE(CountPixels(Image, Probe), Case.MinPixels) << Case.Name << (View3D ? " 3D" : "");
      C.Tools().Clear();
    }
  }
}

} // namespace
