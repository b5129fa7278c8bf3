// Pictures of the selector's handles on each part and of the line styles, in 2D
// and 3D, written to the test output for people to look at; each also checks that
// the tool drew something where it should.
#include "ToolTestSupport.h"
#include "support/TestSupport.h"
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
