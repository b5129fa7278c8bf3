// Pictures of the selector's handles on each part and of the line styles, in 2D
// and 3D, written to the test output for people to look at; each also checks that
// the tool drew something where it should.
#include "ToolTestSupport.h"
#include "support/TestSupport.h"
#include "tools/DrawLineTool.h"
#include "tools/NearestTool.h"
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

} // namespace
