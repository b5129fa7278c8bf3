// The drawing attributes applied through the screen canvas: pen patterns, shadow
// offsets, blending and gradient fills as the user sees them.
#include "CanvasTestSupport.h"

#include "canvas/Blend.h"
#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "canvas/Shadow.h"
#include "core/Color.h"

#include <gtest/gtest.h>
#include <limits>

using namespace plotiva;
using namespace plotiva::test;

using TMap = std::vector<std::string>;

namespace {

// The pixels of a horizontal line from (1, 1) to (17, 1) drawn with Pen.
std::string LineDrawnWith(const TChartPen& Pen) {
  // A 20 by 3 screen leaves one margin row above and below the line; the map reads row 1 only, one
  // character per column 0 to 19.
  TScreen S(20, 3);
  S.Canvas.AssignVisiblePen(Pen);
  S.Canvas.MoveTo(1, 1);
  S.Canvas.LineTo(17, 1);
  // The expected strings show the line from x 1 to x 17 covering columns 1 to 16: the solid case
  // has sixteen '#' from column 1, so the end point at column 17 is not drawn.
  return PixelMap(S.Snapshot(), 0, 1, 20, 2, BasicLegend())[0];
}

} // namespace

// Each case starts from a default pen, applies its setup, draws the same line and compares the
// row; the case name is streamed into the failure message.
TEST(AttributesOnCanvas, PenPatterns) {
  struct Case {
    const char* Name;
    std::function<void(TChartPen&)> Setup;
    std::string Pixels;
  };
  const Case Cases[] = {
      {"solid", [](TChartPen&) {}, ".################..."},
      {"small dots: every other pixel", [](TChartPen& P) { P.SetSmallDots(true); },
       ".#.#.#.#.#.#.#.#...."},
      // A dot, then SmallSpace + 1 = 3 pixels of gap.
      {"small dots spaced 2",
       [](TChartPen& P) {
         P.SetSmallDots(true);
         // With SmallSpace 2 the dots fall every fourth column, at 1, 5, 9 and 13; the next one,
         // 17, lies past the last drawn column 16.
         P.SetSmallSpace(2);
       },
       ".#...#...#...#......"},
      {"hidden", [](TChartPen& P) { P.Hide(); }, "...................."},
      // The gap is longer than any line: one dot.
      {"small dots spaced as far as an integer goes",
       [](TChartPen& P) {
         P.SetSmallDots(true);
         // 2147483646 is one below the largest int, so SmallSpace + 1 still fits in an int; only
         // the first dot at column 1 is drawn.
         P.SetSmallSpace(2147483646);
       },
       ".#.................."},
  };
  for (const Case& C : Cases) {
    TChartPen Pen;
    C.Setup(Pen);
    EXPECT_EQ(LineDrawnWith(Pen), C.Pixels) << C.Name;
  }
}

TEST(AttributesOnCanvas, UserDashesOfAnyLength) {
  const double Huge = 1e300, NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> Dashes;
    std::string Pixels;
  };
  // With dashes {2, 3}: columns 1-2 on, 3-5 off, 6-7 on, 8-10 off, 11-12 on, 13-15 off, and column
  // 16 starts a dash cut short by the end of the line.
  const Case Cases[] = {
      {{2, 3}, ".##...##...##...#..."},
      {{Huge, Huge}, ".################..."}, // a dash longer than the line
      {{1, Huge}, ".#.................."},   // a gap longer than the line
      {{NaN, -5}, ".#.#.#.#.#.#.#.#...."},   // nonsense lengths count as one pixel
  };
  for (const Case& C : Cases) {
    TScreen S(20, 3);
    // The pen is switched to the user style on the canvas, then the dash pattern is given, with
    // flat caps and mitre joins, directly on the handle's pen geometry.
    S.Canvas.Pen().SetStyle(TPenStyle::psUserStyle);
    S.Canvas.Handle()->SetPenGeometry(Qt::FlatCap, Qt::MiterJoin, C.Dashes);
    S.Canvas.MoveTo(1, 1);
    S.Canvas.LineTo(17, 1);
    EXPECT_EQ(PixelMap(S.Snapshot(), 0, 1, 20, 2, BasicLegend())[0], C.Pixels) << C.Dashes[0];
  }
}

TEST(AttributesOnCanvas, ShadowAndEmbossOffsets) {
  // Sizes 3 and -2: the shadow 3 right and 2 up, the emboss 3 left and 2 down.
  struct Case {
    bool Emboss;
    TMap Pixels;
  };
  const Case Cases[] = {
      {false,
       {
           "............", //
           "............", //
           "......###...", //
           "......###...", //
           "......###...", //
           "............", //
           "............", //
           "............", //
           "............", //
           "............", //
       }},
      {true,
       {
           "............", //
           "............", //
           "............", //
           "............", //
           "............", //
           "............", //
           "###.........", //
           "###.........", //
           "###.........", //
           "............", //
       }},
  };
  // Only the shadow is drawn, never the box, so the black square is the offset copy of the 3 by 3
  // box at columns 3 to 5, rows 4 to 6: columns 6 to 8 and rows 2 to 4 for the shadow, columns 0
  // to 2 and rows 6 to 8 for the emboss.
  for (const Case& C : Cases) {
    TScreen S(12, 10);
    std::unique_ptr<TKelShadow> Shadow =
        C.Emboss ? std::make_unique<TKelEmboss>() : std::make_unique<TKelShadow>();
    Shadow->SetColor(clBlack);
    Shadow->SetSmooth(false);
    Shadow->SetHorizSize(3);
    Shadow->SetVertSize(-2);
    Shadow->Draw(S.Canvas, MakeRect(3, 4, 6, 7));
    EXPECT_EQ(PixelMap(S.Snapshot(), 0, 0, 12, 10, BasicLegend()), C.Pixels)
        << (C.Emboss ? "emboss" : "shadow");
  }
}

// The first draw has both sizes at 0 and the second has size 2 but colour clNone; the test expects
// all 100 pixels still white after both.
TEST(AttributesOnCanvas, ShadowWithoutSizeOrColourDrawsNothing) {
  TScreen S(10, 10);
  TKelShadow Shadow;
  Shadow.SetSmooth(false);
  Shadow.Draw(S.Canvas, MakeRect(2, 2, 6, 6)); // sizes 0
  Shadow.SetSize(2);
  Shadow.SetColor(clNone);
  Shadow.Draw(S.Canvas, MakeRect(2, 2, 6, 6));
  EXPECT_EQ(CountPixels(S.Snapshot(), clWhite), 100);
}

TEST(AttributesOnCanvas, TransparentShadowBlendsWithTheBackground) {
  TScreen S(12, 12);
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  Shadow.SetSmooth(false);
  Shadow.SetSize(2);
  Shadow.SetTransparency(50);
  // Size 2 moves the 4 by 4 box (2,2)-(6,6) to columns and rows 4 to 7, so (5, 5) lies in the
  // shadow and (1, 1) outside it.
  Shadow.Draw(S.Canvas, MakeRect(2, 2, 6, 6));
  // Black over white at 50: 0 * (1 - w) + 255 * w with w = 128 / 255.
  EXPECT_EQ(PixelColor(S.Snapshot(), 5, 5), RGBColor(128, 128, 128));
  EXPECT_EQ(PixelColor(S.Snapshot(), 1, 1), clWhite);
}

// Inside the area at 50 the red channel becomes 255 * (1 - 128/255) = 127 and the blue one 255 *
// 128/255 = 128, giving (127, 0, 128).
TEST(AttributesOnCanvas, BlendingKeepsNewOrOldByTransparency) {
  struct Case {
    int Transparency;
    TColor Result;
  };
  // Red (255, 0, 0) drawn over blue (0, 0, 255).
  for (const Case& C : {Case{0, clRed}, Case{100, clBlue}, Case{50, RGBColor(127, 0, 128)}}) {
    TScreen S(10, 10);
    S.Canvas.Brush().SetColor(clBlue);
    S.Canvas.FillRect(MakeRect(0, 0, 10, 10));
    // The test expects what is drawn between BeginBlending and EndBlending to be mixed with what
    // the area held before, here the blue fill; the object returned here is moved into
    // EndBlending.
    auto Blend = S.Canvas.BeginBlending(MakeRect(2, 2, 8, 8), C.Transparency);
    S.Canvas.Brush().SetColor(clRed);
    S.Canvas.FillRect(MakeRect(0, 0, 10, 10));
    S.Canvas.EndBlending(std::move(Blend));
    const QImage Image = S.Snapshot();
    EXPECT_EQ(PixelColor(Image, 4, 4), C.Result) << C.Transparency;
    EXPECT_EQ(PixelColor(Image, 1, 1), clRed) << C.Transparency; // outside the area
  }
}

TEST(AttributesOnCanvas, BlendOutsideTheCanvasDoesNothing) {
  TScreen S(10, 10);
  // A rectangle wholly right and below, wholly left and above, or of zero size: DoBlend at 50 must
  // leave every pixel white.
  for (const TRect& R :
       {MakeRect(20, 20, 30, 30), MakeRect(-30, -30, -20, -20), MakeRect(5, 5, 5, 5)}) {
    TKelBlend Blend(S.Canvas, R);
    Blend.DoBlend(50);
  }
  // Reversed and partly outside: normalised and clamped to the canvas.
  TKelBlend Clamped(S.Canvas, MakeRect(15, 15, 5, 5));
  EXPECT_EQ(Clamped.Rect(), MakeRect(5, 5, 10, 10));
  EXPECT_EQ(CountPixels(S.Snapshot(), clWhite), 100);
}

TEST(AttributesOnCanvas, SubGradientIsBlendedOverTheGradient) {
  TScreen S(20, 20);
  TKelGradient G;
  G.SetVisible(true);
  G.SetStartColor(clBlack);
  G.SetEndColor(clBlack);
  G.SubGradient()->SetVisible(true);
  G.SubGradient()->SetStartColor(clWhite);
  G.SubGradient()->SetEndColor(clWhite);
  G.SubGradient()->SetTransparency(50);
  G.Draw(S.Canvas, MakeRect(0, 0, 20, 20));
  // White over black at 50: 255 * (1 - 128 / 255) = 127.
  EXPECT_EQ(PixelColor(S.Snapshot(), 10, 10), RGBColor(127, 127, 127));
}

// The rectangle (10,10)-(50,30) is 40 by 20 pixels; the three probes sit one pixel outside its
// left, right and top edges, and the white count shows nothing else outside was touched: 2400 -
// 800 = 1600.
TEST(AttributesOnCanvas, TurnedGradientCoversItsRectangleOnly) {
  TScreen S(60, 40);
  TKelGradient G;
  G.SetVisible(true);
  G.SetStartColor(clRed);
  G.SetEndColor(clBlue);
  G.SetDirection(TGradientDirection::gdLeftRight);
  G.SetAngle(90);
  G.Draw(S.Canvas, MakeRect(10, 10, 50, 30));
  const QImage Image = S.Snapshot();
  EXPECT_EQ(PixelColor(Image, 9, 20), clWhite);
  EXPECT_EQ(PixelColor(Image, 50, 20), clWhite);
  EXPECT_EQ(PixelColor(Image, 30, 9), clWhite);
  // A left-right gradient turned a quarter runs from top to bottom: rows are even.
  for (int Y = 10; Y < 30; ++Y)
    EXPECT_EQ(PixelColor(Image, 12, Y), PixelColor(Image, 47, Y)) << Y;
  EXPECT_NE(PixelColor(Image, 30, 11), PixelColor(Image, 30, 28));
  EXPECT_EQ(CountPixels(Image, clWhite), 60 * 40 - 40 * 20);
}

// A sheet of gradients, shadows and font effects to look at (written under the
// test output folder); a few probes check what must hold.
TEST(AttributesOnCanvas, SampleSheet) {
  // A 640 by 420 sheet: the top band holds the ten directions, the second the seven variants, the
  // third the shadows, and the text sits at y 300.
  TScreen S(640, 420);
  TKelCanvas3D& C = S.Canvas;
  const TGradientDirection Directions[] = {
      TGradientDirection::gdTopBottom,      TGradientDirection::gdBottomTop,
      TGradientDirection::gdLeftRight,      TGradientDirection::gdRightLeft,
      TGradientDirection::gdFromCenter,     TGradientDirection::gdFromTopLeft,
      TGradientDirection::gdFromBottomLeft, TGradientDirection::gdRadial,
      TGradientDirection::gdDiagonalUp,     TGradientDirection::gdDiagonalDown};
  for (int I = 0; I < 10; ++I) {
    TKelGradient G;
    G.SetVisible(true);
    G.SetStartColor(clYellow);
    G.SetEndColor(clNavy);
    G.SetDirection(Directions[I]);
    // Boxes are 56 by 60 pixels and 62 apart, leaving 6-pixel gaps: the first spans
    // (10,10)-(66,70), the last starts at x 568.
    G.Draw(C, MakeRect(10 + I * 62, 10, 66 + I * 62, 70));
  }
  // Balance, middle colour, angle, rounded and sub-gradient.
  struct Variant {
    std::function<void(TKelGradient&)> Setup;
    int Round;
  };
  const Variant Variants[] = {
      {[](TKelGradient& G) { G.SetBalance(10); }, 0},
      {[](TKelGradient& G) { G.SetBalance(90); }, 0},
      {[](TKelGradient& G) { G.SetMidColor(clWhite); }, 0},
      {[](TKelGradient& G) { G.SetAngle(30); }, 0},
      {[](TKelGradient& G) { G.SetAngle(135); }, 0},
      {[](TKelGradient& G) { G.SetMidColor(clRed); }, 20},
      {[](TKelGradient& G) {
         G.SubGradient()->SetVisible(true);
         G.SubGradient()->SetDirection(TGradientDirection::gdRadial);
         G.SubGradient()->SetStartColor(clWhite);
         G.SubGradient()->SetEndColor(clGreen);
       },
       0},
  };
  for (int I = 0; I < 7; ++I) {
    TKelGradient G;
    G.SetVisible(true);
    G.SetStartColor(clYellow);
    G.SetEndColor(clNavy);
    Variants[I].Setup(G);
    // Variant boxes are 80 by 70 and 88 apart; only the mid-red variant passes a round value, 20.
    G.Draw(C, MakeRect(10 + I * 88, 90, 90 + I * 88, 160), Variants[I].Round);
  }
  // Shadows: hard, smooth, transparent, rotated, ellipse, ring, emboss.
  for (int I = 0; I < 7; ++I) {
    const TRect Box = MakeRect(20 + I * 88, 190, 80 + I * 88, 240);
    std::unique_ptr<TKelShadow> Shadow =
        I == 6 ? std::make_unique<TKelEmboss>() : std::make_unique<TKelShadow>();
    Shadow->SetColor(clGray);
    Shadow->SetSize(6);
    Shadow->SetSmooth(I == 1 || I == 4 || I == 5);
    if (I == 2) Shadow->SetTransparency(60);
    if (I >= 4 && I <= 5)
      Shadow->DrawEllipse(C, Box, 0, I == 5 ? 50 : 0);
    else
      Shadow->Draw(C, Box, 0, 0, I == 3 ? 20 : 0);
    C.Brush().SetColor(clSkyBlue);
    C.Pen().SetColor(clBlack);
    C.Pen().SetStyle(TPenStyle::psSolid);
    // The box is drawn after its shadow, so only the part of the shadow outside it stays visible;
    // case 3 gets no box at all.
    if (I >= 4 && I <= 5)
      C.Ellipse(Box);
    else if (I != 3)
      C.Rectangle(Box);
  }
  // Fonts with effects.
  TKelFont Plain, Shadowed, Embossed, Outlined, Filled;
  for (TKelFont* F : {&Plain, &Shadowed, &Embossed, &Outlined, &Filled}) {
    F->SetSize(22);
    F->SetStyle(fsBold);
  }
  Shadowed.Shadow()->SetSize(3);
  Shadowed.Shadow()->SetSmooth(false);
  Shadowed.Shadow()->SetColor(clGray);
  Embossed.Emboss()->SetVisible(true);
  Embossed.Emboss()->SetSize(1);
  Embossed.Emboss()->SetColor(clWhite);
  Embossed.SetColor(clGray);
  Outlined.OutLine()->Show();
  Outlined.OutLine()->SetColor(clRed);
  Outlined.SetColor(clYellow);
  Filled.Gradient()->SetVisible(true);
  Filled.Gradient()->SetStartColor(clRed);
  Filled.Gradient()->SetEndColor(clBlue);
  Filled.SetInterCharSize(3);
  int X = 10;
  for (TKelFont* F : {&Plain, &Shadowed, &Embossed, &Outlined, &Filled}) {
    C.AssignFont(*F);
    C.TextOut(X, 300, QStringLiteral("Kel"));
    X += 120;
  }
  const QImage Image = S.Snapshot();
  const QString Path = TestOutputPath(QStringLiteral("attributes-sheet.png"));
  ASSERT_TRUE(Image.save(Path));
  // The shadows three times larger, to see the blur.
  ASSERT_TRUE(Image.copy(0, 175, 640, 80)
                  .scaled(1920, 240)
                  .save(TestOutputPath(QStringLiteral("attributes-shadows.png"))));
  // Top-bottom: start colour at the bottom; radial: start in the middle.
  EXPECT_EQ(PixelColor(Image, 30, 69), clYellow);
  // The first box is top-bottom over rows 10 to 69, so its bottom row holds the start colour
  // yellow and its top row the end colour navy.
  EXPECT_EQ(PixelColor(Image, 30, 10), clNavy);
  // The hard shadow lies 6 pixels right of and below its box.
  EXPECT_EQ(PixelColor(Image, 84, 244), clGray);
  // Box 0 is (20,190)-(80,240); with size 6 its shadow reaches (86,246), so (84,244) is shadow
  // beyond the box, while (84,186), above it, stays white.
  EXPECT_EQ(PixelColor(Image, 84, 186), clWhite);
}

TEST(AttributesOnCanvas, PolygonFillsStayInsideThePolygon) {
  // A right triangle as four points (the last repeats the first corner).
  TFourPoints P = {TPoint{2, 2}, TPoint{18, 2}, TPoint{2, 18}, TPoint{2, 2}};
  TKelGradient G;
  G.SetVisible(true);
  G.SetStartColor(clRed);
  G.SetEndColor(clRed);
  TScreen Flat(20, 20);
  // The same triangle is drawn once as four points and once as a point array with the last
  // argument true; both pictures must agree on the three probes.
  G.Draw(Flat.Canvas, P);
  TScreen Projected(20, 20);
  TPointArray Points(P.begin(), P.end());
  G.Draw(Projected.Canvas, Points, 0, true); // a 2D canvas projects points unchanged
  for (TScreen* S : {&Flat, &Projected}) {
    const QImage Image = S->Snapshot();
    EXPECT_EQ(PixelColor(Image, 4, 4), clRed);
    // (15, 15) lies beyond the hypotenuse x + y = 20.
    EXPECT_EQ(PixelColor(Image, 15, 15), clWhite); // inside the box, outside the triangle
    EXPECT_EQ(PixelColor(Image, 1, 1), clWhite);
  }
  EXPECT_EQ(Flat.Canvas.Pen().Style(), TPenStyle::psSolid); // the clear pen is given back
}

TEST(AttributesOnCanvas, PolygonShadowMovesEveryPoint) {
  TScreen S(20, 20);
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  Shadow.SetSmooth(false);
  Shadow.SetHorizSize(4);
  Shadow.SetVertSize(-1);
  S.Canvas.Pen().SetColor(clRed);
  S.Canvas.Pen().SetStyle(TPenStyle::psDot);
  // The polygon covers columns 2 to 10 and rows 5 to 12; moved by (4, -1) it covers columns 6 to
  // 14 and rows 4 to 11.
  Shadow.Draw(S.Canvas, TPointArray{{2, 5}, {10, 5}, {10, 12}, {2, 12}});
  const QImage Image = S.Snapshot();
  EXPECT_EQ(PixelColor(Image, 8, 6), clBlack);  // (4, 7) moved by (4, -1)
  EXPECT_EQ(PixelColor(Image, 4, 6), clWhite);  // left of the moved polygon
  EXPECT_EQ(PixelColor(Image, 8, 12), clWhite); // below it
  EXPECT_EQ(S.Canvas.Pen().Color(), clRed);     // the pen comes back as it was
  EXPECT_EQ(S.Canvas.Pen().Style(), TPenStyle::psDot);
}

// The link between a font and a canvas is two-way, and destroying either side must clear the
// other's pointer: the font leaves scope first in the first block, the canvas in the second.
TEST(AttributesOnCanvas, FontAndCanvasForgetEachOther) {
  TScreen S(10, 10);
  {
    TKelFont Font;
    S.Canvas.AssignFont(Font);
    EXPECT_EQ(S.Canvas.LastFont(), &Font);
    EXPECT_EQ(Font.ICanvas, &S.Canvas);
  }
  EXPECT_EQ(S.Canvas.LastFont(), nullptr);
  TKelFont Font;
  {
    TScreen Other(10, 10);
    Other.Canvas.AssignFont(Font);
  }
  EXPECT_EQ(Font.ICanvas, nullptr);
}

// Values as a damaged chart file may hold them: drawing stays inside the picture.
TEST(AttributesOnCanvas, ExtremeSettingsDrawWithoutFault) {
  TScreen S(40, 30);
  // Int extremes and -1 reach angle, balance, radial centre, sizes, transparency and blur; the
  // test only requires that drawing finishes and the snapshot keeps its 40 by 30 size.
  constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  for (const int Value : {Min, -1, Max}) {
    TKelGradient G;
    G.SetVisible(true);
    G.SetAngle(Value);
    G.SetBalance(Value);
    G.SetRadialX(Value);
    G.SetRadialY(Value);
    for (int D = 0; D < 10; ++D) {
      G.SetDirection(TGradientDirection(D));
      G.Draw(S.Canvas, MakeRect(5, 5, 35, 25), 4);
      G.Draw(S.Canvas, MakeRect(Min, Min, Max, Max));
    }
    for (const bool Smooth : {false, true}) {
      TKelShadow Shadow;
      Shadow.SetSmooth(Smooth);
      Shadow.SetHorizSize(Value);
      // The vertical size is Max when the horizontal one is Min, and Min otherwise.
      Shadow.SetVertSize(Value == Min ? Max : Min);
      Shadow.SetTransparency(Value);
      Shadow.SetSmoothBlur(Value);
      // Transparency is kept in 0..100: Max reads back as 100, Min and -1 as 0.
      EXPECT_EQ(Shadow.Transparency(), Value == Max ? 100 : 0);
      Shadow.Draw(S.Canvas, MakeRect(5, 5, 35, 25), 0, 3, Value);
      Shadow.Draw(S.Canvas, MakeRect(Min, Min, Max, Max));
      Shadow.DrawEllipse(S.Canvas, MakeRect(5, 5, 35, 25), 0, Value);
      Shadow.Draw(S.Canvas, TPointArray{{Min, Min}, {Max, 0}, {0, Max}});
    }
  }
  EXPECT_EQ(S.Snapshot().size(), QSize(40, 30));
}

TEST(AttributesOnCanvas, WidePenEndsFollowTheEndStyle) {
  // A 4-pixel line 8 pixels long: flat ends cover its length, square ends reach
  // half the width (2 pixels) beyond each end point, round ones beyond it too.
  auto RowOf = [](TPenEndStyle End) {
    TScreen S(20, 10);
    TChartPen Pen;
    Pen.SetWidth(4);
    Pen.SetEndStyle(End);
    S.Canvas.AssignVisiblePen(Pen);
    S.Canvas.MoveTo(6, 5);
    S.Canvas.LineTo(14, 5);
    return PixelMap(S.Snapshot(), 0, 5, 20, 6, BasicLegend())[0];
  };
  const std::string Flat = RowOf(TPenEndStyle::esFlat), Square = RowOf(TPenEndStyle::esSquare);
  const std::string Round = RowOf(TPenEndStyle::esRound);
  // Flat ends cover columns 6 to 13, eight pixels; square ends add two on each side, columns 4 to
  // 15, twelve pixels.
  EXPECT_EQ(std::count(Flat.begin(), Flat.end(), '#'), 8) << Flat;
  EXPECT_EQ(std::count(Square.begin(), Square.end(), '#'), 12) << Square;
  EXPECT_EQ(Square.find('#') + 2, Flat.find('#'));
  EXPECT_GT(std::count(Round.begin(), Round.end(), '#'), 8) << Round;
}

TEST(AttributesOnCanvas, TurnedGradientLeavesNoGapsAtAnyAngle) {
  for (const int Angle : {30, 45, 135, 200, -60, 359, 725}) {
    TScreen S(80, 60);
    TKelGradient G;
    G.SetVisible(true);
    G.SetStartColor(clRed);
    G.SetEndColor(clBlue);
    G.SetAngle(Angle);
    // Rectangle (10,10)-(70,40) is 60 by 30, so for every angle, including negative ones and ones
    // past a full turn, the white count must be 4800 - 1800 = 3000: no pixel inside left white and
    // none outside painted.
    G.Draw(S.Canvas, MakeRect(10, 10, 70, 40));
    EXPECT_EQ(CountPixels(S.Snapshot(), clWhite), 80 * 60 - 60 * 30) << Angle;
  }
}
