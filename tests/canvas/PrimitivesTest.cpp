// The remaining primitives: corners worked out by hand in the orthogonal
// 45-degree view, where (x, y, z) lands on (x + z, y - z).
#include "CanvasTestSupport.h"

#include "canvas/Blend.h"
#include "canvas/ChartBrush.h"
#include "canvas/KelFont.h"
#include "canvas/RecordingCanvas.h"
#include "canvas/View3DOptions.h"
#include "core/Color.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Bounding box of the pixels of exactly Color.
QRect InkOf(const QImage& I, TColor Color) {
  // R starts empty and grows by union, so it stays empty when the colour is absent.
  QRect R;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (PixelColor(I, X, Y) == Color) R |= QRect(X, Y, 1, 1);
  return R;
}

} // namespace

TEST(Primitives, PlanesAndRectanglesInDepth) {
  TRecorder O;
  // Arguments are left 100, y 50, right 150, and depths 10 to 40. With (x + z, y - z): (100, 50,
  // 10) goes to (110, 40) and (150, 50, 40) goes to (190, 10).
  O.Canvas.RectangleY(100, 50, 150, 10, 40);
  EXPECT_EQ(O.Last("Polygon"), Pts({{110, 40}, {160, 40}, {190, 10}, {140, 10}}));
  // x stays at 100 while y runs 50..120 and z runs 10..40. For example, (100, 120, 40) goes to
  // (140, 80).
  O.Canvas.RectangleZ(100, 50, 120, 10, 40);
  EXPECT_EQ(O.Last("Polygon"), Pts({{110, 40}, {140, 10}, {140, 80}, {110, 110}}));
  O.Canvas.Plane3D(TPoint{100, 50}, TPoint{150, 120}, 10, 40);
  EXPECT_EQ(O.Last("Polygon"), Pts({{110, 40}, {160, 110}, {190, 80}, {140, 10}}));
  // A flat rectangle at depth 20 is moved by (+20, -20).
  O.Canvas.RectangleWithZ(MakeRect(100, 50, 150, 120), 20);
  EXPECT_EQ(O.Last("Polygon"), Pts({{120, 30}, {170, 30}, {170, 100}, {120, 100}}));
  TFourPoints Four = {TPoint{100, 50}, TPoint{150, 50}, TPoint{150, 120}, TPoint{100, 120}};
  // The first two points are at depth 0 and the last two at 30, so (150, 120) becomes (180, 90).
  O.Canvas.PlaneFour3D(Four, 0, 30);
  EXPECT_EQ(O.Last("Polygon"), Pts({{100, 50}, {150, 50}, {180, 90}, {130, 90}}));
  const TPoint3D Tri[] = {{0, 0, 0}, {10, 0, 10}, {0, 10, 20}};
  // (10, 0, 10) and (0, 10, 20) both land on (20, -10), so the triangle is drawn with two equal
  // corners.
  O.Canvas.Polygon3D(Tri);
  EXPECT_EQ(O.Last("Polygon"), Pts({{0, 0}, {20, -10}, {20, -10}}));
  O.Canvas.ZLine3D(100, 50, 10, 40);
  EXPECT_EQ(O.Last("MoveTo"), Pts({{110, 40}}));
  EXPECT_EQ(O.Last("LineTo"), Pts({{140, 10}}));
  // Arguments are left 0, right 10, y 5 and depth 5, so the line ends at (15, 0).
  O.Canvas.HorizLine3D(0, 10, 5, 5);
  EXPECT_EQ(O.Last("LineTo"), Pts({{15, 0}}));
  // Arguments are x 3, top 0, bottom 10 and depth 5, so the line ends at (8, 5).
  O.Canvas.VertLine3D(3, 0, 10, 5);
  EXPECT_EQ(O.Last("LineTo"), Pts({{8, 5}}));
  O.Canvas.RoundRect(MakeRect(100, 50, 150, 120), 6, 8, 20, 40);
  // The rectangle is moved by depth 20, and the corner sizes 6 and 8 are passed through unchanged
  // as values.
  EXPECT_EQ(O.Last("RoundRect"), Pts({{120, 30}, {170, 100}}));
  EXPECT_EQ(O.Canvas.CallsOf("RoundRect").back().Values, std::vector<double>({6, 8}));
}

TEST(Primitives, ArcsPiesAndDonutsFromAngles) {
  // A recorder made with false, checked without depth as the sphere's "2D" message says.
  TRecorder O(false);
  O.Canvas.Pie(MakeRect(0, 0, 100, 80), 0, 90);
  // Angles run counter-clockwise from the right with y pointing down: 0 degrees is the right
  // middle (100, 40) and 90 degrees is the top middle (50, 0).
  EXPECT_EQ(O.Last("Pie"), Pts({{0, 0}, {100, 80}, {100, 40}, {50, 0}}));
  O.Canvas.Arc(0, 0, 101, 81, 180.0, 270.0); // centre (50, 40), radii 50 and 40
  EXPECT_EQ(O.Last("Arc"), Pts({{0, 0}, {101, 81}, {0, 40}, {50, 80}}));
  // The outer radii are 50 and 40. The inner ring at 50 percent is 25 by 20. The polygon runs
  // along the outer arc and then back along the inner arc, so its two halves meet at (100, 60) and
  // (100, 80).
  O.Canvas.Donut(100, 100, 50, 40, 0, std::numbers::pi / 2, 50);
  const TPointArray Ring = O.Last("Polygon");
  EXPECT_EQ(Ring.front(), (TPoint{150, 100}));
  EXPECT_EQ(Ring[Ring.size() / 2 - 1], (TPoint{100, 60})) << "end of the outer arc";
  EXPECT_EQ(Ring[Ring.size() / 2], (TPoint{100, 80})) << "start of the inner arc";
  EXPECT_EQ(Ring.back(), (TPoint{125, 100}));
  // Radius 10.4 gives the box 190..211 around (200, 150).
  O.Canvas.Sphere(200, 150, 0, 10.4);
  EXPECT_EQ(O.Last("Ellipse"), Pts({{190, 140}, {211, 161}})) << "2D: the box enlarged by one";
}

TEST(Primitives, SolidsDrawOnlyFacesTurnedToTheViewer) {
  TRecorder O;
  O.Canvas.Brush().SetColor(clRed);
  O.Canvas.Pyramid(true, 100, 50, 160, 200, 0, 60, true);
  auto Faces = O.Canvas.CallsOf("Polygon");
  ASSERT_FALSE(Faces.empty());
  // The apex sits at the middle of x (130), at the top (50) and at the middle depth (30), which
  // projects to (160, 20).
  const TPoint Apex{130 + 30, 50 - 30};
  for (const TCanvasCall& F : Faces) {
    // Clockwise corners mean the face is turned toward the viewer. Every face drawn must also
    // contain the apex.
    EXPECT_TRUE(TurnsClockwise(F.Points[0], F.Points[1], F.Points[2]));
    EXPECT_NE(std::find(F.Points.begin(), F.Points.end(), Apex), F.Points.end())
        << "only sides show from above";
  }
  // The unary + turns each captureless lambda into a plain function pointer, so the braced list
  // has a single element type.
  for (auto Draw :
       {+[](TRecordingCanvas& C) { C.PyramidTrunc(MakeRect(100, 50, 160, 200), 0, 60, 10, 10); },
        +[](TRecordingCanvas& C) { C.Diamond(100, 50, 160, 200, 0, 60); }}) {
    O.Canvas.Clear();
    Draw(O.Canvas);
    Faces = O.Canvas.CallsOf("Polygon");
    ASSERT_FALSE(Faces.empty());
    for (const TCanvasCall& F : Faces)
      EXPECT_TRUE(TurnsClockwise(F.Points[0], F.Points[1], F.Points[2]));
  }
}

TEST(Primitives, TrianglesTakeTheirColourAndMeshesAskForEach) {
  TRecorder O;
  // TriSurface asks the callback once for each of the 2 triangles. The first entry of C is the
  // colour that each triangle's brush gets.
  O.Canvas.TriSurface(2, 0, [](int I, TTrianglePoints3D& P, TTriangleColors3D& C) {
    P = {TPoint3D{I * 10, 0, 0}, TPoint3D{I * 10 + 5, 5, 0}, TPoint3D{I * 10, 10, 0}};
    C = {I ? clBlue : clLime, clNone, clNone};
  });
  const auto Triangles = O.Canvas.CallsOf("Polygon");
  ASSERT_EQ(Triangles.size(), 2u);
  EXPECT_EQ(Triangles[0].BrushColor, clLime);
  EXPECT_EQ(Triangles[1].BrushColor, clBlue);
  EXPECT_EQ(Triangles[1].Points, Pts({{10, 0}, {15, 5}, {10, 10}}));
  O.Canvas.TriangleWithZ(TPoint{0, 0}, TPoint{4, 0}, TPoint{0, 4}, 10);
  // The triangle at depth 10 is moved by (+10, -10).
  EXPECT_EQ(O.Last("Polygon"), Pts({{10, -10}, {14, -10}, {10, -6}}));
}

TEST(Primitives, CanvasGradientFillsShapesOnTheScreen) {
  TScreen S(60, 110);
  TChartBrush Brush;
  // The brush gradient's default colours put yellow at the top and white at the bottom, and row 50
  // must be neither.
  Brush.Gradient()->SetVisible(true); // white at the bottom, yellow at the top
  S.Canvas.AssignBrush(Brush, clRed, clNone);
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  S.Canvas.FillRect(MakeRect(0, 0, 50, 100));
  const QImage I = S.Snapshot();
  EXPECT_EQ(PixelColor(I, 10, 0), clYellow);
  EXPECT_EQ(PixelColor(I, 10, 99), clWhite);
  EXPECT_NE(PixelColor(I, 10, 50), clYellow);
  EXPECT_NE(PixelColor(I, 10, 50), clWhite);

  // An ellipse with the gradient keeps its corners.
  TScreen E(40, 40);
  E.Canvas.Brush().SetColor(clBlue);
  E.Canvas.FillRect(MakeRect(0, 0, 40, 40));
  E.Canvas.AssignBrush(Brush, clRed, clNone);
  // Only the ellipse takes the gradient: corner pixel (1, 1) keeps the blue fill underneath it.
  E.Canvas.Ellipse(0, 0, 40, 40);
  const QImage Round = E.Snapshot();
  EXPECT_EQ(PixelColor(Round, 1, 1), clBlue);
  EXPECT_NE(PixelColor(Round, 20, 20), clBlue);
  // Zero clip depth shows that the clip used for the gradient ellipse has been removed.
  EXPECT_EQ(E.Canvas.ClipDepth(), 0);
}

TEST(Primitives, TextShadowAndEmbossAreDrawnAtTheirOffsets) {
  // Factor 1 tests the shadow, which lies down and to the right. Factor -1 tests the emboss, which
  // lies up and to the left. Both use offsets of 4 across and 3 down.
  for (const int Factor : {1, -1}) {
    TScreen S(200, 80);
    TKelFont Font;
    Font.SetSize(28);
    Font.SetStyle(fsBold);
    TKelShadow* Effect = Factor > 0 ? static_cast<TKelShadow*>(Font.Shadow()) : Font.Emboss();
    Effect->SetVisible(true);
    Effect->SetColor(clRed);
    Effect->SetHorizSize(4);
    Effect->SetVertSize(3);
    // Smoothing off keeps the effect's pixels exactly red, so InkOf can find them.
    Effect->SetSmooth(false);
    S.Canvas.AssignFont(Font);
    S.Canvas.TextOut(40, 20, QStringLiteral("IIII"));
    const QImage I = S.Snapshot();
    const QRect Text = InkOf(I, clBlack), Shadow = InkOf(I, clRed);
    ASSERT_FALSE(Text.isEmpty());
    ASSERT_FALSE(Shadow.isEmpty());
    // The text hides part of its shadow: compare the outer edges on the shadow's side.
    if (Factor > 0) {
      EXPECT_EQ(Shadow.right() - Text.right(), 4);
      EXPECT_EQ(Shadow.bottom() - Text.bottom(), 3);
    } else {
      EXPECT_EQ(Text.left() - Shadow.left(), 4);
      EXPECT_EQ(Text.top() - Shadow.top(), 3);
    }
  }
}

TEST(Primitives, SmoothTextShadowsAreBlurred) {
  auto RedPixels = [](bool Smooth) {
    TScreen S(200, 80);
    TKelFont Font;
    Font.SetSize(28);
    Font.Shadow()->SetColor(clRed);
    Font.Shadow()->SetSize(6);
    Font.Shadow()->SetSmooth(Smooth);
    Font.Shadow()->SetSmoothBlur(3);
    S.Canvas.AssignFont(Font);
    S.Canvas.TextOut(40, 20, QStringLiteral("IIII"));
    // Counts only exact red pixels. Blurring spreads the shadow into mixed shades, so fewer than
    // half of the sharp count stay pure red.
    return CountPixels(S.Snapshot(), clRed);
  };
  const int Sharp = RedPixels(false);
  EXPECT_GT(Sharp, 100);
  EXPECT_LT(RedPixels(true), Sharp / 2);
}

TEST(Primitives, OutlinedAndGradientTextFillTheGlyphs) {
  TScreen S(220, 80);
  TKelFont Font;
  Font.SetSize(30);
  Font.SetStyle(fsBold);
  Font.OutLine()->Show();
  Font.OutLine()->SetColor(clBlue);
  S.Canvas.AssignFont(Font);
  S.Canvas.TextOut(10, 10, QStringLiteral("HH"));
  const QImage Outlined = S.Snapshot();
  EXPECT_GT(CountPixels(Outlined, clBlue), 50);
  // With an outline, the glyph interiors still use the font colour, black.
  EXPECT_GT(CountPixels(Outlined, clBlack), 50) << "filled in the font colour";

  TScreen G(220, 80);
  Font.OutLine()->Hide();
  Font.Gradient()->SetVisible(true);
  Font.Gradient()->SetStartColor(clRed);
  Font.Gradient()->SetEndColor(clLime);
  G.Canvas.AssignFont(Font);
  G.Canvas.TextOut(10, 10, QStringLiteral("HH"));
  const QImage Filled = G.Snapshot();
  // With a gradient the glyphs are filled with gradient colours, so no pure-black pixels remain.
  EXPECT_EQ(CountPixels(Filled, clBlack), 0);
  int Coloured = 0;
  for (int Y = 0; Y < Filled.height(); ++Y)
    for (int X = 0; X < Filled.width(); ++X)
      if (PixelColor(Filled, X, Y) != clWhite) ++Coloured;
  EXPECT_GT(Coloured, 200);
  EXPECT_EQ(G.Canvas.ClipDepth(), 0);
}

TEST(Primitives, MonochromeMarksTheBufferDirtyAndRepaints) {
  TView3DOptions Options;
  int Repaints = 0;
  Options.OnRepaint = [&](TView3DOptions&) { ++Repaints; };
  TKelCanvas3D Canvas;
  Canvas.InitWindow(nullptr, &Options, clWhite, false, MakeRect(0, 0, 10, 10));
  Canvas.ShowImage(nullptr, nullptr, MakeRect(0, 0, 10, 10));
  EXPECT_FALSE(Canvas.Dirty());
  Canvas.SetMonochrome(true);
  // Setting monochrome a second time is no change, so there is one repaint in all.
  Canvas.SetMonochrome(true);
  EXPECT_TRUE(Canvas.Dirty());
  EXPECT_EQ(Repaints, 1);
  EXPECT_EQ(Canvas.Description(), QStringLiteral("GDI"));
}

TEST(Primitives, ConvexHullAndCirclePoints) {
  TPointArray P = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {10, 0}, {3, 7}};
  // ConvexHull works in place: the inner points (5, 5) and (3, 7) and the duplicate (10, 0) are
  // dropped. The hull's order is not fixed, so the points are sorted before comparing.
  ASSERT_TRUE(TKelCanvas::ConvexHull(P));
  std::sort(P.begin(), P.end(),
            [](TPoint A, TPoint B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); });
  EXPECT_EQ(P, Pts({{0, 0}, {0, 10}, {10, 0}, {10, 10}}));
  TPointArray Line = {{0, 0}, {5, 5}, {10, 10}};
  // Three collinear points enclose no area, so ConvexHull returns false.
  EXPECT_FALSE(TKelCanvas::ConvexHull(Line));

  TRecorder Flat(false);
  const TRect R = MakeRect(0, 0, 100, 100);
  // Angle 0 gives the right middle and 90 gives the top. The final true mirrors the point to the
  // bottom (50, 100).
  EXPECT_EQ(Flat.Canvas.PointFromCircle(R, 0, 0, false), (TPoint{100, 50}));
  EXPECT_EQ(Flat.Canvas.PointFromCircle(R, 90, 0, false), (TPoint{50, 0}));
  EXPECT_EQ(Flat.Canvas.PointFromCircle(R, 90, 0, true), (TPoint{50, 100}));
  TRecorder Ortho;
  // In the orthogonal view, depth 20 moves the top point (50, 0) to (70, -20).
  EXPECT_EQ(Ortho.Canvas.PointFromCircle(R, 90, 20, false), (TPoint{70, -20}));
}

TEST(Primitives, MarkupTextIsDrawnLineByLine) {
  TRecorder R(false);
  // With markup on, <br> splits the text into two lines, tags are dropped and &amp; becomes &.
  // Each line moves down by one font height.
  R.Canvas.TextOut(10, 20, QStringLiteral("<b>A</b><br>B &amp; <i>C</i>"), true);
  const auto Lines = R.Canvas.CallsOf("TextOut");
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].Text, QStringLiteral("A"));
  EXPECT_EQ(Lines[0].Points[0], (TPoint{10, 20}));
  EXPECT_EQ(Lines[1].Text, QStringLiteral("B & C"));
  EXPECT_EQ(Lines[1].Points[0], (TPoint{10, 20 + R.Canvas.FontHeight()}));
  // With markup off, the text is drawn exactly as given.
  R.Canvas.TextOut(0, 0, QStringLiteral("<b>kept</b>"), false);
  EXPECT_EQ(R.Canvas.CallsOf("TextOut").back().Text, QStringLiteral("<b>kept</b>"));
}

TEST(Primitives, PicturesStretchOntoPlanes) {
  QImage Red(2, 2, QImage::Format_RGB32);
  Red.fill(Qt::red);
  TScreen S(40, 40);
  // The 2x2 red image is stretched onto the 10x10 square at (5, 5), giving 100 red pixels. The
  // null images in the next two calls draw nothing.
  S.Canvas.StretchDraw(MakeRect(5, 5, 15, 15), Red, 0, TCanvas3DPlane::cpZ);
  S.Canvas.StretchDraw(MakeRect(20, 20, 30, 30), QImage(), 0, TCanvas3DPlane::cpZ); // nothing
  S.Canvas.Draw(30, 0, QImage());
  const QImage I = S.Snapshot();
  EXPECT_EQ(CountPixels(I, clRed), 100);
  EXPECT_EQ(InkOf(I, clRed), QRect(5, 5, 10, 10));
}

TEST(Primitives, WidePixelsAndBlendingOnTheScreen) {
  TScreen S(30, 30);
  // At pen width 5, a single 3D pixel is drawn as a dot at least 4 pixels wide around (15, 15).
  S.Canvas.Pen().SetWidth(5);
  S.Canvas.SetPixel3D(15, 15, 0, clBlue);
  const QRect Dot = InkOf(S.Snapshot(), clBlue);
  EXPECT_GE(Dot.width(), 4);
  EXPECT_TRUE(Dot.contains(15, 15));

  TScreen B(10, 10);
  B.Canvas.Brush().SetColor(clRed);
  B.Canvas.FillRect(MakeRect(0, 0, 10, 10));
  // Blue is drawn at 50 percent over the red fill, so each channel ends near half. EndBlending
  // restores transparency to 0.
  auto Blend = B.Canvas.BeginBlending(MakeRect(0, 0, 10, 10), 50);
  B.Canvas.Brush().SetColor(clBlue);
  B.Canvas.FillRect(MakeRect(0, 0, 10, 10));
  B.Canvas.EndBlending(std::move(Blend));
  EXPECT_EQ(B.Canvas.Transparency(), 0);
  const TColor Mixed = PixelColor(B.Snapshot(), 5, 5);
  EXPECT_NEAR(RedOf(Mixed), 127, 2);
  EXPECT_NEAR(BlueOf(Mixed), 128, 2);
}

TEST(Primitives, AssignCopiesMonochromeAndViewOptions) {
  TView3DOptions Options;
  TKelCanvas3D From, To;
  From.InitWindow(nullptr, &Options, clWhite, true, MakeRect(0, 0, 10, 10));
  From.SetMonochrome(true);
  To.Assign(From);
  EXPECT_TRUE(To.Monochrome());
  // Assign copies the pointer to the view options, not a copy of them.
  EXPECT_EQ(To.View3DOptions(), &Options);
}

TEST(Primitives, ExtremeTextEffectsSaturate) {
  TScreen S(50, 20);
  TKelFont Font;
  // Offsets at the int limits. The test checks that the text width saturates at INT32_MAX, and
  // that drawing and rotating still complete.
  Font.Shadow()->SetHorizSize(INT32_MIN);
  Font.Shadow()->SetVertSize(INT32_MIN);
  Font.Emboss()->SetVisible(true);
  Font.Emboss()->SetHorizSize(INT32_MIN);
  Font.Emboss()->SetVertSize(INT32_MAX);
  S.Canvas.AssignFont(Font);
  EXPECT_EQ(S.Canvas.TextWidth(QStringLiteral("x")), INT32_MAX);
  S.Canvas.TextOut(INT32_MAX, INT32_MIN, QStringLiteral("x"));
  S.Canvas.RotateLabel(0, 0, QStringLiteral("x"), 45);
}

TEST(Primitives, TwoColourPatternsTakeBrushAndBackColours) {
  QImage Checker(8, 8, QImage::Format_Mono);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X)
      Checker.setPixel(X, Y, (X + Y) % 2);
  TChartBrush Brush;
  Brush.SetBitmap(Checker);
  TScreen S(16, 16);
  S.Canvas.AssignBrush(Brush, clRed, clYellow);
  S.Canvas.FillRect(MakeRect(0, 0, 16, 16));
  const QImage I = S.Snapshot();
  EXPECT_EQ(CountPixels(I, clRed), 128);
  EXPECT_EQ(CountPixels(I, clYellow), 128);
  EXPECT_EQ(PixelColor(I, 0, 0), clRed) << "bit 0: the brush colour";
}
