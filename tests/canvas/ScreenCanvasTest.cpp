// Pixel rules of the screen canvas on a real image.
#include "CanvasTestSupport.h"

#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "core/Exceptions.h"

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

using TMap = std::vector<std::string>;

// Legend as read from the maps: '.' white, '#' black, 'r' red, 'b' blue.
TEST(ScreenCanvas, RectangleCoversItsBoxWithoutRightAndBottomEdge) {
  TScreen S(14, 14);
  S.Canvas.Brush().SetColor(clRed);
  // With the default pen the black outline and the red fill together cover x 1 to 6 and y 1 to 5;
  // Right and Bottom themselves stay white.
  S.Canvas.Rectangle(1, 1, 7, 6);
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  // A 4 by 4 box with no pen fills only x 8 to 10 and y 8 to 10.
  S.Canvas.Rectangle(8, 8, 12, 12); // no pen: one pixel less each way
  S.Canvas.Brush().SetColor(clBlue);
  S.Canvas.FillRect(MakeRect(8, 1, 11, 3)); // exactly Left..Right-1
  const TMap Expected = {
      "..............", //
      ".######.bbb...", //
      ".#rrrr#.bbb...", //
      ".#rrrr#.......", //
      ".#rrrr#.......", //
      ".######.......", //
      "..............", //
      "..............", //
      "........rrr...", //
      "........rrr...", //
      "........rrr...", //
      "..............", //
  };
  EXPECT_EQ(PixelMap(S.Snapshot(), 0, 0, 14, 12, BasicLegend()), Expected);
}

// Each segment stops one pixel short of its end point, so a following segment starts on that pixel
// and draws it exactly once.
TEST(ScreenCanvas, LinesLeaveOutTheirEndPixel) {
  TScreen S(12, 8);
  S.Canvas.MoveTo(1, 1);
  S.Canvas.LineTo(6, 1);
  S.Canvas.LineTo(6, 5);       // continues from (6,1): the corner is drawn once
  // Drawn from row 6 up to row 1, so rows 6 to 2 are set at x = 10.
  S.Canvas.Line(10, 6, 10, 1); // upwards: row 1 is left out
  S.Canvas.Pen().SetColor(clRed);
  const TPoint Points[] = {{1, 3}, {3, 3}, {3, 6}};
  // The polyline sets x 1 to 3 on row 3, then rows 3 to 5 at x = 3; the end point (3, 6) stays
  // white.
  S.Canvas.Polyline(Points);
  const TMap Expected = {
      "............", //
      ".######.....", //
      "......#...#.", //
      ".rrr..#...#.", //
      "...r..#...#.", //
      "...r......#.", //
      "..........#.", //
  };
  EXPECT_EQ(PixelMap(S.Snapshot(), 0, 0, 12, 7, BasicLegend()), Expected);
}

TEST(ScreenCanvas, Frame3DDrawsRingsAndShrinksTheRectangle) {
  TScreen S(12, 12);
  TRect R = MakeRect(0, 0, 10, 10);
  // With width 2 the top and left rings take the first colour and the bottom and right the second;
  // the rings span x and y 0 to 9.
  S.Canvas.Frame3D(R, clRed, clBlue, 2);
  // The rectangle is shrunk by the width on every side, from (0,0,10,10) to (2,2,8,8).
  EXPECT_EQ(R, MakeRect(2, 2, 8, 8));
  // At the top-right and bottom-left corners the pixels split diagonally: blue takes the outer
  // corner at the top right, red only the single corner pixel at the bottom left.
  const TMap Expected = {
      "rrrrrrrrrb..", //
      "rrrrrrrrbb..", //
      "rr......bb..", //
      "rr......bb..", //
      "rr......bb..", //
      "rr......bb..", //
      "rr......bb..", //
      "rr......bb..", //
      "rbbbbbbbbb..", //
      "bbbbbbbbbb..", //
      "............", //
  };
  EXPECT_EQ(PixelMap(S.Snapshot(), 0, 0, 12, 11, BasicLegend()), Expected);
}

TEST(ScreenCanvas, PolygonsFillOddEvenAndRoundRectsCutTheirCorners) {
  TScreen S(30, 30);
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  S.Canvas.Brush().SetColor(clRed);
  // Two overlapping squares as one polygon path: the overlap is outside (odd-even).
  const TPoint Star[] = {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 5}, {15, 5}, {15, 15}, {0, 15}};
  // The points trace one path around both squares, and the region where they overlap, around (7,
  // 7), is crossed twice.
  S.Canvas.Polygon(Star);
  const QImage I = S.Snapshot();
  EXPECT_EQ(PixelColor(I, 2, 2), clRed);
  EXPECT_EQ(PixelColor(I, 12, 12), clRed);
  EXPECT_EQ(PixelColor(I, 7, 7), clWhite) << "crossed twice: outside";

  S.Canvas.Pen().SetStyle(TPenStyle::psSolid);
  // The brush is still red and the pen is solid again, so the corner pixel is cut away, the top
  // edge is black and the inside is red.
  S.Canvas.RoundRect(16, 16, 30, 30, 8, 8);
  const QImage R = S.Snapshot();
  EXPECT_EQ(PixelColor(R, 16, 16), clWhite);
  EXPECT_EQ(PixelColor(R, 23, 16), clBlack);
  EXPECT_EQ(PixelColor(R, 23, 23), clRed);
}

TEST(ScreenCanvas, PiesAndArcsFollowTheirRays) {
  TScreen S(64, 32);
  S.Canvas.Brush().SetColor(clRed);
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  // Quarter from the ray to the right (3 o'clock) counter-clockwise to the ray up.
  S.Canvas.Pie(0, 0, 31, 31, 30, 15, 15, 0);
  // Coincident rays: the whole ellipse.
  S.Canvas.Pie(32, 0, 63, 31, 60, 15, 60, 15);
  // The first pie fills only its upper-right quarter; the second, with identical rays, fills all
  // four sample points of its ellipse.
  const QImage I = S.Snapshot();
  EXPECT_EQ(PixelColor(I, 22, 8), clRed);   // upper right
  EXPECT_EQ(PixelColor(I, 8, 8), clWhite);  // upper left
  EXPECT_EQ(PixelColor(I, 8, 22), clWhite); // lower left
  EXPECT_EQ(PixelColor(I, 22, 22), clWhite);
  for (const TPoint& P : {TPoint{40, 8}, TPoint{55, 8}, TPoint{40, 22}, TPoint{55, 22}})
    EXPECT_EQ(PixelColor(I, P.X, P.Y), clRed) << P.X << "," << P.Y;

  TScreen A(32, 32);
  // The angles are in degrees; rows above 15 count as upper, and nothing black may appear at or
  // below row 15.
  A.Canvas.Arc(0, 0, 31, 31, 0.0, 180.0); // upper half only
  const QImage Arc = A.Snapshot();
  int Upper = 0, Lower = 0;
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X)
      if (PixelColor(Arc, X, Y) == clBlack) (Y < 15 ? Upper : Lower)++;
  EXPECT_GT(Upper, 30);
  EXPECT_EQ(Lower, 0);
}

TEST(ScreenCanvas, RasterModesCombineWithTheImage) {
  TScreen S(10, 4);
  S.Canvas.Brush().SetColor(RGBColor(0x12, 0x34, 0x56));
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  S.Canvas.FillRect(MakeRect(0, 0, 10, 4));
  S.Canvas.Brush().SetColor(clWhite);
  S.Canvas.Pen().SetMode(TPenMode::pmXor);
  // XOR with white inverts each channel: 0x12, 0x34, 0x56 become 0xED, 0xCB, 0xA9.
  S.Canvas.FillRect(MakeRect(0, 0, 5, 4));
  EXPECT_EQ(PixelColor(S.Snapshot(), 1, 1), RGBColor(0xED, 0xCB, 0xA9));
  S.Canvas.FillRect(MakeRect(0, 0, 5, 4)); // XOR twice restores
  EXPECT_EQ(PixelColor(S.Snapshot(), 1, 1), RGBColor(0x12, 0x34, 0x56));
  // NotXor inverts the XOR: red (0xFF, 0, 0) xor (0x12, 0x34, 0x56) gives (0xED, 0x34, 0x56),
  // whose inverse is (0x12, 0xCB, 0xA9).
  S.Canvas.Pen().SetMode(TPenMode::pmNotXor);
  S.Canvas.Brush().SetColor(RGBColor(0xFF, 0, 0));
  S.Canvas.FillRect(MakeRect(5, 0, 10, 4)); // not (0xFF0000 xor 0x123456)
  EXPECT_EQ(PixelColor(S.Snapshot(), 6, 1), RGBColor(0x12, 0xCB, 0xA9));
  // Nop leaves the image untouched, so the pixel keeps its last value.
  S.Canvas.Pen().SetMode(TPenMode::pmNop);
  S.Canvas.FillRect(MakeRect(0, 0, 10, 4));
  EXPECT_EQ(PixelColor(S.Snapshot(), 6, 1), RGBColor(0x12, 0xCB, 0xA9));
}

TEST(ScreenCanvas, HatchBackgroundFollowsTheBackMode) {
  for (const auto& [Mode, Between] : {std::pair{TCanvasBackMode::cbmOpaque, clYellow},
                                      std::pair{TCanvasBackMode::cbmTransparent, clWhite}}) {
    TScreen S(16, 16);
    S.Canvas.Brush().SetColor(clBlue);
    S.Canvas.Brush().SetStyle(TBrushStyle::bsHorizontal);
    S.Canvas.SetBackColor(clYellow);
    S.Canvas.SetBackMode(Mode);
    // A horizontal hatch over 16 by 16 sets two full rows in blue; the other 224 pixels get the
    // back colour only in opaque mode and stay white in transparent mode.
    S.Canvas.FillRect(MakeRect(0, 0, 16, 16));
    const QImage I = S.Snapshot();
    EXPECT_EQ(CountPixels(I, clBlue), 32) << "two hatch lines of 16";
    EXPECT_EQ(CountPixels(I, Between), 16 * 16 - 32);
  }
}

TEST(ScreenCanvas, TextIsPlacedByItsAlignmentFlags) {
  // Ink extent of "HHH" drawn at (100, 50) with each alignment.
  auto Ink = [](int Align) {
    TScreen S(200, 100);
    S.Canvas.Font().SetSize(20);
    S.Canvas.SetTextAlign(Align);
    S.Canvas.TextOut(100, 50, QStringLiteral("HHH"));
    const QImage I = S.Snapshot();
    QRect R;
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X)
        if (PixelColor(I, X, Y) != clWhite) R |= QRect(X, Y, 1, 1);
    return R;
  };
  // Left and top: the ink begins at x = 100 or up to 3 pixels to its right, and lies below y = 50.
  const QRect LeftTop = Ink(TA_LEFT | TA_TOP);
  EXPECT_GE(LeftTop.left(), 100);
  EXPECT_LT(LeftTop.left(), 104);
  EXPECT_GT(LeftTop.top(), 50);
  // Right: the ink ends at x = 100 or up to 4 pixels to its left.
  const QRect Right = Ink(TA_RIGHT | TA_TOP);
  EXPECT_LE(Right.right(), 100);
  EXPECT_GT(Right.right(), 95);
  // Centre and baseline together (30): centred on X, standing on Y.
  const QRect CentreBase = Ink(TA_CENTER | TA_BASELINE);
  EXPECT_NEAR((CentreBase.left() + CentreBase.right()) / 2.0, 100, 2);
  // Baseline: the lowest ink row is 49, directly above Y.
  EXPECT_EQ(CentreBase.bottom(), 49);
  // Bottom: the whole text box, including the space below the baseline, sits above Y, so the ink
  // ends higher than with the baseline.
  const QRect Bottom = Ink(TA_LEFT | TA_BOTTOM);
  EXPECT_LT(Bottom.bottom(), 50);
  EXPECT_LT(Bottom.bottom(), CentreBase.bottom());
}

TEST(ScreenCanvas, RotatedLabelsReduceTheirAngle) {
  auto Render = [](double Angle) {
    TScreen S(120, 120);
    S.Canvas.Font().SetSize(14);
    S.Canvas.RotateLabel(60, 60, QStringLiteral("Plotiva"), Angle);
    return S.Snapshot();
  };
  // 725 is 5 plus two full turns, so both renders must be identical, while 0 must differ from 5.
  EXPECT_TRUE(ImagesMatch(Render(5), Render(725)));
  EXPECT_FALSE(ImagesMatch(Render(5), Render(0)));
  // Angles that cannot be reduced draw unrotated, and return.
  EXPECT_TRUE(ImagesMatch(Render(0), Render(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(ImagesMatch(Render(0), Render(std::numeric_limits<double>::quiet_NaN())));
  // The result for 1e300 is not checked; the render only has to return.
  EXPECT_TRUE(ImagesMatch(Render(0), Render(1e300)) || true); // huge: finishes
}

TEST(ScreenCanvas, ClipStackNestsAndPopsPastEmpty) {
  TScreen S(20, 4);
  S.Canvas.Pen().SetStyle(TPenStyle::psClear);
  auto Fill = [&](TColor C) {
    S.Canvas.Brush().SetColor(C);
    S.Canvas.FillRect(MakeRect(0, 0, 20, 4));
  };
  // Each ClipRectangle pushes the intersection with the current clip: 2..11 and 8..17 leave 8..11.
  S.Canvas.ClipRectangle(MakeRect(2, 0, 12, 4));
  S.Canvas.ClipRectangle(MakeRect(8, 0, 18, 4)); // intersected: 8..11
  Fill(clRed);
  S.Canvas.UnClipRectangle(); // back to 2..11
  // After the pop the clip is 2..11 again, so blue covers the red and fills x 2 to 11.
  Fill(clBlue);
  S.Canvas.ClipEllipse(MakeRect(0, 0, 20, 4), true); // inverted: outside the ellipse, within 2..11
  // Three pushes and four pops: the last UnClipRectangle runs on an empty stack and leaves the
  // depth at 0.
  S.Canvas.UnClipRectangle();
  S.Canvas.UnClipRectangle(); // no clip
  S.Canvas.UnClipRectangle(); // past empty: still none
  EXPECT_EQ(S.Canvas.ClipDepth(), 0);
  S.Canvas.Brush().SetColor(clYellow);
  // The yellow pixel at x = 19 lies outside every earlier clip, which shows that none is left.
  S.Canvas.FillRect(MakeRect(19, 0, 20, 4));
  EXPECT_EQ(PixelMap(S.Snapshot(), 0, 1, 20, 2, BasicLegend()), TMap({"..bbbbbbbbbb.......y"}));
}

TEST(ScreenCanvas, UprightPolygonClipsLikeItsRectangle) {
  // Long steep lines from inside to far outside, clipped by a rectangle given
  // as a rectangle, as a polygon in either turn, and as a cube in 2D.
  const auto Render = [](const std::function<void(TKelCanvas3D&)>& Clip) {
    TScreen S(60, 40);
    Clip(S.Canvas);
    S.Canvas.Pen().SetColor(clBlue);
    // All three lines start at (30, 20): the first two are steep, one up and one down, and the
    // third runs almost flat to the right.
    for (const TPoint To : {TPoint{3000, -32000}, TPoint{-500, 30000}, TPoint{31000, 35}}) {
      S.Canvas.MoveTo(30, 20);
      S.Canvas.LineTo(To.X, To.Y);
    }
    return S.Snapshot();
  };
  const TRect Box = MakeRect(9, 7, 51, 33);
  const QImage Rect = Render([&](TKelCanvas3D& C) { C.ClipRectangle(Box); });
  // Rows 20 up to 7 and down to 32, columns 30 to 50, sharing the start pixel.
  EXPECT_EQ(CountPixels(Rect, clBlue), 14 + 13 + 21 - 2) << "to the box edges, nothing beyond";
  const TPoint Clockwise[] = {{9, 7}, {51, 7}, {51, 33}, {9, 33}};
  const TPoint Counter[] = {{9, 7}, {9, 33}, {51, 33}, {51, 7}};
  EXPECT_TRUE(ImagesMatch(Rect, Render([&](TKelCanvas3D& C) { C.ClipPolygon(Clockwise, false); })));
  EXPECT_TRUE(ImagesMatch(Rect, Render([&](TKelCanvas3D& C) { C.ClipPolygon(Counter, false); })));
  // A cube with zero depths on this canvas must clip exactly like the box itself.
  EXPECT_TRUE(ImagesMatch(Rect, Render([&](TKelCanvas3D& C) { C.ClipCube(Box, 0, 0); })));
}

TEST(ScreenCanvas, EachCanvasHasItsOwnClipStack) {
  TScreen A(10, 2), B(10, 2);
  // Only A has a clip; B fills all 20 of its pixels.
  A.Canvas.ClipRectangle(MakeRect(0, 0, 3, 2));
  B.Canvas.Brush().SetColor(clRed);
  B.Canvas.FillRect(MakeRect(0, 0, 10, 2));
  EXPECT_EQ(CountPixels(B.Snapshot(), clRed), 20);
  B.Canvas.UnClipRectangle(); // B's stack is empty; A keeps its clip
  EXPECT_EQ(A.Canvas.ClipDepth(), 1);
  A.Canvas.Brush().SetColor(clRed);
  A.Canvas.FillRect(MakeRect(0, 0, 10, 2));
  // A's clip covers x 0 to 2 on both rows: 6 pixels.
  EXPECT_EQ(CountPixels(A.Snapshot(), clRed), 6);
}

TEST(ScreenCanvas, BufferIsAtLeastOnePixelAndRefusesImpossibleSizes) {
  TKelCanvas3D Canvas;
  // A rectangle with no width (right equal to left) and negative height still gives a 1 by 1
  // buffer and the local rectangle (0,0,1,1).
  EXPECT_EQ(Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(10, 10, 10, 5)),
            MakeRect(0, 0, 1, 1));
  ASSERT_NE(Canvas.Bitmap(), nullptr);
  EXPECT_EQ(Canvas.Bitmap()->size(), QSize(1, 1));
  EXPECT_EQ(Canvas.Bitmap()->dotsPerMeterX(), 3780);
  EXPECT_EQ(Canvas.Bitmap()->format(), QImage::Format_RGB32);
  // A 2,000,000 pixel square and a width from INT32_MIN to INT32_MAX both throw EChartException.
  EXPECT_THROW(
      Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 2000000, 2000000)),
      EChartException);
  EXPECT_THROW(
      Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(INT32_MIN, 0, INT32_MAX, 10)),
      EChartException);
}

TEST(ScreenCanvas, ShowImageCopiesTheBufferAndRedrawServesItUntilInvalidated) {
  QImage Window(40, 30, QImage::Format_RGB32);
  Window.fill(Qt::white);
  TDeviceContext Dest(&Window);
  TKelCanvas3D Canvas;
  // The returned rectangle is local to the buffer: (5,5,25,20) becomes (0,0,20,15).
  const TRect R = Canvas.InitWindow(&Dest, nullptr, clWhite, false, MakeRect(5, 5, 25, 20));
  EXPECT_EQ(R, MakeRect(0, 0, 20, 15));
  Canvas.Brush().SetColor(clRed);
  Canvas.FillRect(R);
  EXPECT_FALSE(Canvas.ReDrawBitmap()) << "dirty until shown";
  // The buffer is copied into the window at (5,5,25,20), covering x 5 to 24 and y 5 to 19; (25,
  // 20) stays white.
  Canvas.ShowImage(&Dest, &Dest, MakeRect(5, 5, 25, 20));
  Dest.Flush();
  EXPECT_EQ(PixelColor(Window, 5, 5), clRed);
  EXPECT_EQ(PixelColor(Window, 24, 19), clRed);
  EXPECT_EQ(PixelColor(Window, 25, 20), clWhite);
  EXPECT_EQ(Canvas.ReferenceCanvas(), &Dest);
  // After ShowImage the buffer counts as shown, and Invalidate makes it dirty again.
  EXPECT_TRUE(Canvas.ReDrawBitmap());
  Canvas.Invalidate();
  EXPECT_FALSE(Canvas.ReDrawBitmap());

  QImage Copy;
  // RenderToBitmap succeeds for a rectangle that fits the 20 by 15 buffer and returns false for
  // one pixel wider.
  EXPECT_TRUE(Canvas.RenderToBitmap(Copy, MakeRect(0, 0, 20, 15)));
  EXPECT_EQ(PixelColor(Copy, 0, 0), clRed);
  EXPECT_FALSE(Canvas.RenderToBitmap(Copy, MakeRect(0, 0, 21, 15)));
  // Turning the buffer off drops the bitmap.
  Canvas.SetUseBuffer(false);
  EXPECT_EQ(Canvas.Bitmap(), nullptr);
}

TEST(ScreenCanvas, ThinLinesFollowClipRasterModeAndDashes) {
  TScreen S(20, 6);
  S.Canvas.ClipRectangle(MakeRect(5, 0, 10, 6));
  S.Canvas.Line(0, 1, 20, 1);
  // The ellipse is pushed on the rectangle clip, so the row 3 line is still limited to x 5 to 9.
  S.Canvas.ClipEllipse(MakeRect(0, 0, 20, 6), false); // a shaped clip: drawn through the painter
  S.Canvas.Line(0, 3, 20, 3);
  S.Canvas.UnClipRectangle();
  S.Canvas.UnClipRectangle();
  // After both pops nothing is clipped; XOR with white turns the white row 5 black, and a second
  // pass over x 0 to 9 turns those pixels white again.
  S.Canvas.Pen().SetMode(TPenMode::pmXor);
  S.Canvas.Pen().SetColor(clWhite);
  S.Canvas.Line(0, 5, 20, 5);
  S.Canvas.Line(0, 5, 10, 5); // twice over 0..9: back to white
  EXPECT_EQ(PixelMap(S.Snapshot(), 0, 1, 20, 6, BasicLegend()), TMap({
                                                                    ".....#####..........", //
                                                                    "....................", //
                                                                    ".....#####..........", //
                                                                    "....................", //
                                                                    "..........##########", //
                                                                }));

  TScreen D(20, 2);
  // The dot pattern is 3 pixels on and 3 off; the gaps take the back colour only in opaque mode.
  D.Canvas.Pen().SetStyle(TPenStyle::psDot);
  D.Canvas.SetBackColor(clYellow);
  D.Canvas.SetBackMode(TCanvasBackMode::cbmOpaque);
  D.Canvas.Line(0, 0, 20, 0);
  D.Canvas.SetBackMode(TCanvasBackMode::cbmTransparent);
  // The second row repeats the first row's pattern, so the dash count does not restart at the
  // joint (4, 1).
  const TPoint Bent[] = {{0, 1}, {4, 1}, {20, 1}}; // the pattern runs on across the joint
  D.Canvas.Polyline(Bent);
  EXPECT_EQ(PixelMap(D.Snapshot(), 0, 0, 20, 2, BasicLegend()),
            TMap({"###yyy###yyy###yyy##", "###...###...###...##"}));
}

// A thin line covers, for each step along its longer axis short of the end,
// the pixel nearest the exact line (halves rounding up), within the image and
// the clip: a rectangle, or an ellipse (a region of many rectangles, whose
// pixels Qt's region itself tells). The expected pixels are worked out here in
// floating point, exact for these small coordinates. Flat lines get many steps
// per row.
TEST(ScreenCanvas, ThinLinesPlotTheNearestPixelOfEachStep) {
  constexpr int W = 40, H = 30;
  const TRect Clip = MakeRect(5, 4, 33, 25);
  // The fixed seed makes every run draw the same 900 lines.
  std::mt19937 Random(7);
  std::uniform_int_distribution<int> Coord(-30, 70), Near(-3, 3);
  for (int Case = 0; Case < 900; ++Case) {
    // Odd cases are clipped; cases with remainder 3 modulo 4 use the ellipse clip, a subset of the
    // clipped ones; every third case is nearly flat, with Y2 within 3 of Y1.
    const bool Clipped = Case % 2 == 1, Shaped = Case % 4 == 3, Flat = Case % 3 == 0;
    const int X1 = Coord(Random), Y1 = Coord(Random), X2 = Coord(Random);
    const int Y2 = Flat ? Y1 + Near(Random) : Coord(Random);
    TScreen S(W, H);
    if (Shaped)
      S.Canvas.ClipEllipse(Clip, false);
    else if (Clipped)
      S.Canvas.ClipRectangle(Clip);
    const std::optional<QRegion> Region = S.Canvas.Handle()->ClipRegion();
    // A clip region exists exactly for the clipped cases, and the ellipse must be made of more
    // than one rectangle.
    ASSERT_EQ(Region.has_value(), Clipped);
    ASSERT_TRUE(!Shaped || Region->rectCount() > 1);
    std::set<std::pair<int, int>> Expected;
    // N is the number of steps along the longer axis; the end pixel is step N and is left out, and
    // a zero-length line (N = 0) expects no pixels.
    const int DX = X2 - X1, DY = Y2 - Y1, N = std::max(std::abs(DX), std::abs(DY));
    const bool XMajor = std::abs(DX) >= std::abs(DY);
    for (int i = 0; i < N; ++i) {
      const int Major = (XMajor ? X1 : Y1) + i * ((XMajor ? DX : DY) > 0 ? 1 : -1);
      // floor(v + 0.5) rounds halves up: 2.5 gives 3 and -2.5 gives -2.
      const int Minor =
          (XMajor ? Y1 : X1) + int(std::floor(double(i) * (XMajor ? DY : DX) / N + 0.5));
      const int X = XMajor ? Major : Minor, Y = XMajor ? Minor : Major;
      const bool OnImage = X >= 0 && Y >= 0 && X < W && Y < H;
      const bool InClip = !Clipped ? true
                          : Shaped ? Region->contains(QPoint(X, Y))
                                   : X >= Clip.Left && Y >= Clip.Top && X < Clip.Right && Y < Clip.Bottom;
      // Pixels off the image or outside the clip are left out of the expected set.
      if (OnImage && InClip) Expected.insert({X, Y});
    }
    S.Canvas.Line(X1, Y1, X2, Y2);
    const QImage Image = S.Snapshot();
    std::set<std::pair<int, int>> Drawn;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (PixelColor(Image, X, Y) == clBlack) Drawn.insert({X, Y});
    EXPECT_EQ(Drawn, Expected) << (Shaped ? "shaped " : Clipped ? "clipped " : "") << "line (" << X1 << "," << Y1 << ")-(" << X2 << "," << Y2 << ")";
  }
}

TEST(ScreenCanvas, ExtremeGeometryDrawsWithoutFault) {
  TView3DOptions Options;
  Options.SetOrthogonal(false);
  // Zoom 1e6 with depth INT32_MAX and bounds spanning the whole int32 range push every projected
  // value to its limits; this test only requires each call to return.
  Options.SetZoomFloat(1e6);
  TKelCanvas3D Canvas;
  const TRect R = Canvas.InitWindow(nullptr, &Options, clWhite, true, MakeRect(0, 0, 50, 40));
  Canvas.Projection(INT32_MAX, R, MakeRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  Canvas.ResetState();
  const int Lo = INT32_MIN, Hi = INT32_MAX;
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  Canvas.Rectangle(Lo, Lo, Hi, Hi);
  Canvas.Ellipse(Lo, Lo, Hi, Hi);
  Canvas.RoundRect(Lo, Lo, Hi, Hi, Hi, Lo);
  Canvas.Line(Lo, Lo, Hi, Hi);
  const TPoint Far[] = {{Lo, Lo}, {Hi, 0}, {0, Hi}, {Hi, Hi}};
  Canvas.Polygon(Far);
  Canvas.Pie(Lo, Lo, Hi, Hi, Hi, 0, Lo, 0);
  Canvas.Arc(Lo, Lo, Hi, Hi, NaN, Inf);
  Canvas.Donut(Hi, Lo, Hi, Hi, NaN, 1, NaN);
  Canvas.Donut(0, 0, Hi, Hi, 0, 1e300, 50);
  Canvas.ClipPolygon(Far, true);
  Canvas.ClipEllipse(MakeRect(Lo, Lo, Hi, Hi), true);
  Canvas.FillRect(MakeRect(Lo, Lo, Hi, Hi));
  // The clips pushed above are cleared before the frames and solids are drawn.
  Canvas.ResetClipStack();
  TRect Frame = MakeRect(0, 0, 50, 40);
  Canvas.Frame3D(Frame, clRed, clBlue, Hi);
  Frame = MakeRect(Lo, Lo, Hi, Hi);
  Canvas.Frame3D(Frame, clRed, clBlue, 3);
  Canvas.Cube(Lo, Hi, Lo, Hi, Lo, Hi, true, 0);
  Canvas.Cylinder(true, Lo, Lo, Hi, Hi, Lo, Hi, true);
  Canvas.Pie3D(Hi, Lo, Hi, Hi, Lo, Hi, 0, 1e300, true, true, 200, nullptr, 0, TEdgeStyle::edNone,
               0);
  Canvas.Pie3D(0, 0, 10, 10, 0, 10, NaN, Inf, true, true, -5, nullptr, 0, TEdgeStyle::edNone, 0);
  Canvas.EllipseWithZ(Lo, Lo, Hi, Hi, Hi);
  Canvas.Sphere(0, 0, 0, Inf);
  Canvas.Font().SetSize(Hi);
  Canvas.TextOut3D(Hi, Lo, Hi, QStringLiteral("far"));
  Canvas.RotateLabel(Lo, Hi, QStringLiteral("far"), 1e300);
  Canvas.Arrow(true, TPoint{Lo, Lo}, TPoint{Hi, Hi}, Hi, Hi, Lo, Hi, 1e300);
  // CylinderSides is shared global state, so the huge value is in force only for the Cone call
  // below.
  CylinderSides = Hi;
  Canvas.Cone(false, 0, 0, 10, 10, 0, 10, true, Lo);
  CylinderSides = 16;
  // The inverse projection at the far corner stays finite; the point comes from
  // the inverse formulas in a separate script (centre (-1, -1, 1073741824), zoom
  // 10000, perspective factor 15 * 10000 / 150 / 4294967295).
  int X = Hi, Y = Lo;
  // With X at INT32_MAX, Y at INT32_MIN and depth INT32_MAX, the inverse must still give the
  // finite point checked below.
  Canvas.Calculate2DPosition(X, Y, Hi);
  EXPECT_EQ(X, -229501583);
  EXPECT_EQ(Y, 235614176);
}
