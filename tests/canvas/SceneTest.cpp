// A 3D scene drawn on the screen canvas and written as a picture to look at.
#include "CanvasTestSupport.h"

#include "canvas/ChartBrush.h"
#include "canvas/KelFont.h"
#include "canvas/View3DOptions.h"
#include "core/Color.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace plotiva;
using namespace plotiva::test;

// Only lower bounds on pixel counts are checked; the saved picture is there to be looked at.
TEST(Scene, CubeCylinderPieAndRotatedTextRender) {
  TView3DOptions Options;
  Options.SetOrthogonal(false);
  Options.SetRotation(335);
  Options.SetElevation(340);
  Options.SetPerspective(20);
  TKelCanvas3D Canvas;
  // The rectangle InitWindow returns is then used both for Projection, with depth 120, and for the
  // background fill.
  const TRect R = Canvas.InitWindow(nullptr, &Options, clWhite, true, MakeRect(0, 0, 520, 360));
  Canvas.Projection(120, R, R);
  Canvas.ResetState();
  Canvas.Brush().SetColor(RGBColor(240, 240, 240));
  Canvas.FillRect(R);

  Canvas.Brush().SetColor(clRed);
  Canvas.Cube(60, 150, 120, 300, 20, 100, true, 0);
  Canvas.Brush().SetColor(RGBColor(40, 90, 220));
  Canvas.Cylinder(true, 190, 80, 270, 300, 20, 100, true);

  const TColor Slices[] = {RGBColor(250, 180, 30), RGBColor(60, 170, 80), RGBColor(150, 60, 180)};
  // The angles are in radians: slices 0 to 2.2, 2.2 to 4.1 and 4.1 to 2π together close the full
  // circle.
  const double Angles[] = {0, 2.2, 4.1, 2 * std::numbers::pi};
  // Back slices first so that nearer ones cover them.
  for (int i : {1, 0, 2}) {
    Canvas.Brush().SetColor(Slices[i]);
    Canvas.Pie3D(400, 220, 90, 90, 30, 70, Angles[i], Angles[i + 1], true, true, 0, nullptr, 0,
                 TEdgeStyle::edNone, 0);
  }
  Canvas.Font().SetSize(16);
  Canvas.Font().SetColor(clNavy);
  Canvas.RotateLabel3D(40, 320, 0, QStringLiteral("Plotiva 3D"), 30);
  // Everything up to FrontPlaneEnd is drawn flat on the front plane, unprojected: the rounded box
  // with its left-to-right gradient and the shadowed text.
  Canvas.FrontPlaneBegin();
  TChartBrush Brush;
  Brush.Gradient()->SetVisible(true);
  Brush.Gradient()->SetDirection(TGradientDirection::gdLeftRight);
  Brush.Gradient()->SetStartColor(RGBColor(255, 250, 200));
  Brush.Gradient()->SetEndColor(RGBColor(120, 160, 255));
  Canvas.AssignBrush(Brush, clWhite, clNone);
  Canvas.RoundRect(5, 5, 230, 40, 12, 12);
  TKelFont Font;
  Font.SetSize(16);
  Font.SetColor(clNavy);
  Font.Shadow()->SetSize(3);
  Font.Shadow()->SetColor(clGray);
  Canvas.AssignFont(Font);
  Canvas.TextOut(14, 10, QStringLiteral("Front plane text"));
  Canvas.FrontPlaneEnd();

  // The handle is flushed before the bitmap is copied, so the checks and the saved file read the
  // finished scene.
  const QImage Image = [&] {
    Canvas.Handle()->Flush();
    return Canvas.Bitmap()->copy();
  }();
  ASSERT_TRUE(Image.save(TestOutputPath(QStringLiteral("canvas_scene.png"))));
  // Each shape left its colour somewhere on the picture.
  EXPECT_GT(CountPixels(Image, clRed), 1000);
  EXPECT_GT(CountPixels(Image, RGBColor(40, 90, 220)), 100);
  for (TColor C : Slices)
    EXPECT_GT(CountPixels(Image, C), 500) << std::hex << C;
  EXPECT_GT(CountPixels(Image, clNavy), 20);
}
