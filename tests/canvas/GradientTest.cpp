/*
 * Checks the gradient painter by painting onto images pre-filled with magenta and reading pixels
 * back. The first group covers the free function PaintGradient: band colours for each balance,
 * every direction, band counts, degenerate and huge rectangles, and the radial centre offset.
 * GradientStepColors and GrayColor are checked against hand-worked channel values. The last group
 * covers the TKelGradient settings object: its middle colour, monochrome painting, Assign with its
 * sub-gradient, and how many times its change callback fires. The helpers Painted, RowRuns and
 * Gray build the images and the expected values that the tests compare.
 */
#include "canvas/Gradient.h"

#include "core/Color.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Background colour that Painted lays down first. In 0x00BBGGRR it has full red and full blue, the
// same colour as QColor(255, 0, 255). Any pixel that CountPixels still finds in this colour was
// not touched by the gradient.
constexpr TColor Magenta = 0xFF00FF;

// A Width x Height picture in magenta with the gradient painted over Rect.
QImage Painted(int Width, int Height, const TRect& Rect, TColor Start, TColor End,
               TGradientDirection Direction, int Balance = 50, int RadialX = 0, int RadialY = 0) {
  // Filled before painting, so pixels outside Rect keep a known colour that the tests can count.
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(QColor(255, 0, 255));
  QPainter Painter(&Image);
  PaintGradient(Painter, Rect, Start, End, Direction, Balance, RadialX, RadialY);
  return Image;
}

// Lengths of the runs of equal colour along row Y.
std::vector<int> RowRuns(const QImage& Image, int Y) {
  // Each run is a stretch of equal neighbouring pixels, so each run is one gradient band. For
  // example, colours A A B C C C give runs {2, 1, 3}.
  std::vector<int> Runs;
  for (int X = 0; X < Image.width(); ++X) {
    // Runs.back() is only reached when X > 0, and by then the first pixel has already pushed a
    // run.
    if (X > 0 && PixelColor(Image, X, Y) == PixelColor(Image, X - 1, Y))
      ++Runs.back();
    else
      Runs.push_back(1);
  }
  return Runs;
}

// A grey with all three channels equal, used to build the expected values for a black-to-white
// gradient.
TColor Gray(int Level) {
  return RGBColor(Level, Level, Level);
}

} // namespace

// Rows of a 10-pixel-high black-to-white top-bottom gradient, top row first. The
// start colour lies at the bottom. Values from first + Round((last - first) * s),
// s = ((i + 1) / (n + 1)) ^ (Balance / 100 + 0.5), or the linear div for 50; the
// extreme balances show the channels held within 0..255.
TEST(Gradient, TopBottomRowsFollowTheBalance) {
  // Rows holds the expected grey level of each of the 10 rows, top first. The top row is always
  // 255 (the end colour) and the bottom row is the start colour as the balance bends it.
  struct Case {
    int Balance;
    int Rows[10];
  };
  // Balance 50 gives the even ramp from 255 down to 0. Lower balances keep rows lighter and higher
  // ones darker. Negative balances, including INT_MIN, leave every row white, while 1000 reaches
  // black by the sixth row.
  const Case Cases[] = {
      {50, {255, 226, 198, 170, 141, 113, 85, 56, 28, 0}},
      {0, {255, 242, 228, 213, 198, 180, 161, 140, 114, 81}},
      {20, {255, 237, 218, 199, 178, 157, 134, 110, 83, 51}},
      {80, {255, 222, 191, 160, 131, 104, 77, 53, 31, 13}},
      {100, {255, 218, 182, 149, 119, 90, 65, 42, 23, 8}},
      {-200, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {1000, {255, 84, 24, 6, 1, 0, 0, 0, 0, 0}},
      {std::numeric_limits<int>::min(), {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
  };
  for (const Case& C : Cases) {
    // The picture is four pixels wide, and columns 0 and 3 are both checked, which shows that each
    // row is one solid band.
    const QImage Image = Painted(4, 10, MakeRect(0, 0, 4, 10), clBlack, clWhite,
                                 TGradientDirection::gdTopBottom, C.Balance);
    for (int Row = 0; Row < 10; ++Row) {
      EXPECT_EQ(PixelColor(Image, 0, Row), Gray(C.Rows[Row]))
          << "balance " << C.Balance << " row " << Row;
      EXPECT_EQ(PixelColor(Image, 3, Row), Gray(C.Rows[Row]))
          << "balance " << C.Balance << " row " << Row;
    }
  }
}

// For each direction, the edge named first gets the end colour and the opposite edge gets the
// start colour. So gdTopBottom puts red (the start) on row 19 and blue on row 0.
TEST(Gradient, OppositeDirectionsPutTheStartColorAtTheOtherEdge) {
  struct Case {
    TGradientDirection Direction;
    TPoint StartPixel, EndPixel;
  };
  const Case Cases[] = {
      {TGradientDirection::gdTopBottom, {5, 19}, {5, 0}},
      {TGradientDirection::gdBottomTop, {5, 0}, {5, 19}},
      {TGradientDirection::gdLeftRight, {19, 5}, {0, 5}},
      {TGradientDirection::gdRightLeft, {0, 5}, {19, 5}},
  };
  for (const Case& C : Cases) {
    const QImage Image = Painted(20, 20, MakeRect(0, 0, 20, 20), clRed, clBlue, C.Direction);
    EXPECT_EQ(PixelColor(Image, C.StartPixel.X, C.StartPixel.Y), clRed) << int(C.Direction);
    EXPECT_EQ(PixelColor(Image, C.EndPixel.X, C.EndPixel.Y), clBlue) << int(C.Direction);
  }
}

// 44 runs of two plus 212 runs of one make 300 pixels in 256 bands, so no band is finer than a
// pixel and the count caps at 256.
TEST(Gradient, WideGradientUsesAtMost256Bands) {
  // 300 pixels in 256 bands: 300*(i+1) div 256 - 300*i div 256 is 2 for 44 bands.
  const QImage Image =
      Painted(300, 3, MakeRect(0, 0, 300, 3), clBlack, clWhite, TGradientDirection::gdLeftRight);
  const std::vector<int> Runs = RowRuns(Image, 1);
  // ASSERT stops the test here if the band count is wrong, because the counts below would then
  // mean nothing.
  ASSERT_EQ(Runs.size(), 256u);
  EXPECT_EQ(std::count(Runs.begin(), Runs.end(), 2), 44);
  EXPECT_EQ(std::count(Runs.begin(), Runs.end(), 1), 212);
  EXPECT_EQ(PixelColor(Image, 299, 1), clBlack); // start colour at the right edge
  EXPECT_EQ(PixelColor(Image, 0, 1), clWhite);
}

// Fewer than 256 rows, so each row is its own band and column 1 should hold 100 distinct colours.
TEST(Gradient, HundredRowsGiveHundredBandsWithEndColorOnTop) {
  const QImage Image =
      Painted(2, 100, MakeRect(0, 0, 2, 100), clWhite, clYellow, TGradientDirection::gdTopBottom);
  EXPECT_EQ(PixelColor(Image, 0, 0), clYellow);
  EXPECT_EQ(PixelColor(Image, 0, 99), clWhite);
  // Blue falls from 255 by (0 - 255) * i div 99: 253 one band above the bottom, 3 below the top.
  EXPECT_EQ(PixelColor(Image, 0, 98), RGBColor(255, 255, 253));
  EXPECT_EQ(PixelColor(Image, 0, 1), RGBColor(255, 255, 3));
  // A set drops repeats, so its size counts the distinct band colours down the column.
  std::set<TColor> Colors;
  for (int Y = 0; Y < 100; ++Y)
    Colors.insert(PixelColor(Image, 1, Y));
  EXPECT_EQ(Colors.size(), 100u);
}

TEST(Gradient, OnePixelAcrossDrawsNothingInLinearDirections) {
  for (auto Direction : {TGradientDirection::gdTopBottom, TGradientDirection::gdLeftRight}) {
    const TRect Line =
        Direction == TGradientDirection::gdTopBottom ? MakeRect(0, 2, 5, 3) : MakeRect(2, 0, 3, 5);
    const QImage Image = Painted(5, 5, Line, clBlack, clWhite, Direction);
    EXPECT_EQ(CountPixels(Image, Magenta), 25);
  }
}

// Corners are given as (4, 10, 0, 0). The expected pixels are those of the rectangle (0, 0, 4,
// 10), so the painter must swap the corners.
TEST(Gradient, ReversedRectangleIsNormalised) {
  const QImage Image =
      Painted(4, 10, MakeRect(4, 10, 0, 0), clBlack, clWhite, TGradientDirection::gdTopBottom);
  EXPECT_EQ(PixelColor(Image, 0, 9), clBlack);
  EXPECT_EQ(PixelColor(Image, 3, 0), clWhite);
}

// Worked step counts: 101x50 has max 101, and one side is odd, so 100 steps; 40x40 gives 40; 61x31
// gives 61 less one, which is 60.
TEST(Gradient, RadialHasStartInTheCentreAndEndInTheCorners) {
  // n = min(255, max(w, h)), less one when a side is odd.
  struct Case {
    int Width, Height, Steps;
  };
  // The centre pixel is allowed 4 of the n steps of darkening: 255 - 10 = 245 for 100 steps, 255 -
  // 25 = 230 for 40, and 255 - 17 = 238 for 60.
  for (const Case& C : {Case{101, 50, 100}, Case{40, 40, 40}, Case{61, 31, 60}}) {
    const QImage Image = Painted(C.Width, C.Height, MakeRect(0, 0, C.Width, C.Height), clWhite,
                                 clBlack, TGradientDirection::gdRadial);
    for (const TPoint Corner : {TPoint{0, 0}, TPoint{C.Width - 1, 0}, TPoint{0, C.Height - 1},
                                TPoint{C.Width - 1, C.Height - 1}})
      EXPECT_EQ(PixelColor(Image, Corner.X, Corner.Y), clBlack) << C.Width << "x" << C.Height;
    // The centre lies one pixel right and down of the middle; the innermost
    // ellipses big enough to cover a pixel are at most 4 of the n steps from white.
    const TColor Centre = PixelColor(Image, C.Width / 2 + 1, C.Height / 2 + 1);
    EXPECT_GE(RedOf(Centre), 255 - 255 * 4 / C.Steps) << C.Width << "x" << C.Height;
    // Darker outwards along the middle row.
    for (int X = C.Width / 2 + 2; X < C.Width; ++X)
      EXPECT_LE(RedOf(PixelColor(Image, X, C.Height / 2 + 1)),
                RedOf(PixelColor(Image, X - 1, C.Height / 2 + 1)));
  }
}

// A 1x1 rectangle at (1, 1) in a 3x3 picture. The test expects only that pixel to be painted, in
// plain end colour, and the empty rectangle (1, 1, 1, 1) to paint nothing.
TEST(Gradient, RadialOnDegenerateRectangleFillsTheEndColor) {
  // One pixel: n = min(255, 1) - 1 = 0 steps; nothing to divide by.
  const QImage One =
      Painted(3, 3, MakeRect(1, 1, 2, 2), clWhite, clBlue, TGradientDirection::gdRadial);
  EXPECT_EQ(PixelColor(One, 1, 1), clBlue);
  EXPECT_EQ(CountPixels(One, Magenta), 8);
  const QImage Empty =
      Painted(3, 3, MakeRect(1, 1, 1, 1), clWhite, clBlue, TGradientDirection::gdRadial);
  EXPECT_EQ(CountPixels(Empty, Magenta), 9);
}

TEST(Gradient, RadialOffsetMovesTheCentre) {
  // The trailing arguments are Balance 50, RadialX -10 and RadialY 0, which shift the centre ten
  // pixels to the left.
  const QImage Image = Painted(41, 41, MakeRect(0, 0, 41, 41), clWhite, clBlack,
                               TGradientDirection::gdRadial, 50, -10, 0);
  // Centre at 20.5 + 1 - 10: bright there, darker at the unshifted centre.
  EXPECT_GT(RedOf(PixelColor(Image, 11, 21)), RedOf(PixelColor(Image, 21, 21)));
}

// The corner directions count colour steps by distance from their named corner, x + y in pixels. A
// 30x20 rectangle gives n = 50 steps.
TEST(Gradient, CornerDirectionsPutTheEndColorAtTheCorner) {
  const TRect R = MakeRect(0, 0, 30, 20);
  const QImage TopLeft = Painted(30, 20, R, clWhite, clBlack, TGradientDirection::gdFromTopLeft);
  EXPECT_EQ(PixelColor(TopLeft, 0, 0), clBlack);
  // Colour index x + y of n = 50 from the end colour: pixel (3, 4) has 255 * 7 div 50.
  EXPECT_EQ(PixelColor(TopLeft, 3, 4), Gray(255 * 7 / 50));
  // (4, 3) and (3, 4) both have x + y = 7, so they share a colour.
  EXPECT_EQ(PixelColor(TopLeft, 4, 3), PixelColor(TopLeft, 3, 4));
  const QImage BottomLeft =
      Painted(30, 20, R, clWhite, clBlack, TGradientDirection::gdFromBottomLeft);
  EXPECT_EQ(PixelColor(BottomLeft, 0, 19), clBlack);
  // From the bottom-left corner (0, 19), pixel (3, 15) is 3 across and 4 up, so again 7 steps and
  // the same grey as (3, 4) in the top-left picture.
  EXPECT_EQ(PixelColor(BottomLeft, 3, 15), Gray(255 * 7 / 50));
}

TEST(Gradient, FromCenterHasEndOnTheBorderAndStartInTheMiddle) {
  // 21 x 11: n = 10 + 5 = 15; the innermost ring is 10 steps across and 5 down.
  const QImage Image =
      Painted(21, 11, MakeRect(0, 0, 21, 11), clWhite, clBlack, TGradientDirection::gdFromCenter);
  // The middle of the left border and the middle of the top border are both outer edges, so both
  // get black, the end colour.
  EXPECT_EQ(PixelColor(Image, 0, 5), clBlack);
  EXPECT_EQ(PixelColor(Image, 10, 0), clBlack);
  EXPECT_EQ(PixelColor(Image, 10, 5), clWhite);
  // Ring 2 on both axes: index 4 of 15 from black.
  EXPECT_EQ(PixelColor(Image, 2, 5), Gray(255 * 4 / 15));
  // Past the vertical steps only the horizontal ones count: x = 7 has 7 + 5.
  EXPECT_EQ(PixelColor(Image, 7, 5), Gray(255 * 12 / 15));
}

// Each diagonal's start colour sits at its lower corner: bottom-right for gdDiagonalUp and
// bottom-left for gdDiagonalDown.
TEST(Gradient, DiagonalsPutTheStartColorAtTheirBottomCorner) {
  const TRect R = MakeRect(0, 0, 20, 20);
  const QImage Up = Painted(20, 20, R, clRed, clBlue, TGradientDirection::gdDiagonalUp);
  EXPECT_EQ(PixelColor(Up, 19, 19), clRed);
  EXPECT_EQ(PixelColor(Up, 0, 0), clBlue);
  // (5, 14) and (14, 5) both have x + y = 19, so they lie on the same rising line.
  EXPECT_EQ(PixelColor(Up, 5, 14), PixelColor(Up, 14, 5)); // along a rising diagonal
  const QImage Down = Painted(20, 20, R, clRed, clBlue, TGradientDirection::gdDiagonalDown);
  EXPECT_EQ(PixelColor(Down, 0, 19), clRed);
  EXPECT_EQ(PixelColor(Down, 19, 0), clBlue);
  // (5, 5) and (14, 14) both have x - y = 0, so they lie on the same falling line.
  EXPECT_EQ(PixelColor(Down, 5, 5), PixelColor(Down, 14, 14)); // along a falling diagonal
}

TEST(Gradient, HugeRectanglesPaintOnlyWhatIsVisible) {
  // The rectangle spans ±2,000,000,000 around an 8x8 picture. Each direction must still cover
  // every visible pixel, leaving no magenta.
  const TRect Huge = MakeRect(-2000000000, -2000000000, 2000000000, 2000000000);
  for (auto Direction : {TGradientDirection::gdTopBottom, TGradientDirection::gdFromCenter,
                         TGradientDirection::gdFromTopLeft, TGradientDirection::gdDiagonalUp,
                         TGradientDirection::gdRadial}) {
    const QImage Image = Painted(8, 8, Huge, clWhite, clBlack, Direction);
    EXPECT_EQ(CountPixels(Image, Magenta), 0) << int(Direction);
  }
}

TEST(Gradient, StepColorsMatchTheFormula) {
  // Channels separately: red 0 -> 200, green 100 -> 0, blue 255 -> 255, 4 steps.
  const std::vector<TColor> Colors =
      GradientStepColors(RGBColor(0, 100, 255), RGBColor(200, 0, 255), 4, 50);
  // Each step is worked per channel: step i adds (end - start) * i div 4. Step 1 gives red 200 * 1
  // div 4 = 50 and green 100 + (-100) div 4 = 75. Blue stays at 255 because its start and end are
  // equal.
  const std::vector<TColor> Expected = {RGBColor(0, 100, 255), RGBColor(50, 75, 255),
                                        RGBColor(100, 50, 255), RGBColor(150, 25, 255),
                                        RGBColor(200, 0, 255)};
  EXPECT_EQ(Colors, Expected);
  // (0 + 255 + 128) div 3 = 127.
  EXPECT_EQ(GrayColor(RGBColor(0, 255, 128)), Gray(127));
}

// Settings -------------------------------------------------------------------------------

TEST(Gradient, MiddleColorSwitchesOnAndOff) {
  // Counts the calls to the change callback passed to the constructor.
  int Changes = 0;
  TKelGradient G([&](TPersistent&) { ++Changes; });
  // clNone stands for "no middle colour". IHasMiddle tracks the same state.
  EXPECT_EQ(G.MidColor(), clNone);
  G.SetMidColor(clRed);
  EXPECT_TRUE(G.IHasMiddle);
  EXPECT_EQ(G.MidColor(), clRed);
  // Setting the colour it already has must not notify, so Changes stays at 1.
  G.SetMidColor(clRed);
  EXPECT_EQ(Changes, 1);
  G.SetMidColor(clNone);
  EXPECT_FALSE(G.IHasMiddle);
  EXPECT_EQ(G.MidColor(), clNone);
  EXPECT_EQ(Changes, 2);
  // Switching the middle colour off keeps the last colour. UseMiddleColor brings it back and
  // counts as a change.
  G.UseMiddleColor(); // the colour set before comes back
  EXPECT_EQ(G.MidColor(), clRed);
  EXPECT_EQ(Changes, 3);
}

TEST(Gradient, MiddleColorSplitsLinearFillsInHalves) {
  TKelGradient G;
  G.SetStartColor(clRed);
  G.SetEndColor(clBlue);
  G.SetMidColor(clLime);
  struct Case {
    TGradientDirection Direction;
    TPoint Start, Middle, End;
  };
  // The middle colour lands on row or column 10 for top-bottom and left-right, but on 9 for the
  // reversed directions, since the halves are mirrored.
  const Case Cases[] = {
      {TGradientDirection::gdTopBottom, {5, 19}, {5, 10}, {5, 0}},
      {TGradientDirection::gdBottomTop, {5, 0}, {5, 9}, {5, 19}},
      {TGradientDirection::gdLeftRight, {19, 5}, {10, 5}, {0, 5}},
      {TGradientDirection::gdRightLeft, {0, 5}, {9, 5}, {19, 5}},
  };
  for (const Case& C : Cases) {
    G.SetDirection(C.Direction);
    QImage Image(20, 20, QImage::Format_RGB32);
    // Black does not appear among the three colours checked, so a stray unpainted pixel at a
    // checked point would fail the test.
    Image.fill(Qt::black);
    {
      QPainter Painter(&Image);
      G.PaintRect(Painter, MakeRect(0, 0, 20, 20));
    }
    EXPECT_EQ(PixelColor(Image, C.Start.X, C.Start.Y), clRed) << int(C.Direction);
    EXPECT_EQ(PixelColor(Image, C.Middle.X, C.Middle.Y), clLime) << int(C.Direction);
    EXPECT_EQ(PixelColor(Image, C.End.X, C.End.Y), clBlue) << int(C.Direction);
  }
}

TEST(Gradient, MonochromeUsesGreyValues) {
  TKelGradient G;
  G.SetStartColor(clRed);  // (255 + 0 + 0) div 3 = 85
  G.SetEndColor(clYellow); // (255 + 255 + 0) div 3 = 170
  QImage Image(4, 10, QImage::Format_RGB32);
  {
    QPainter Painter(&Image);
    // The final true asks PaintRect for a monochrome fill. Each colour is replaced by its grey,
    // the channel average, as worked on the setter lines.
    G.PaintRect(Painter, MakeRect(0, 0, 4, 10), true);
  }
  // The start colour's grey (85) is at the bottom row and the end colour's grey (170) is at the
  // top.
  EXPECT_EQ(PixelColor(Image, 0, 9), Gray(85));
  EXPECT_EQ(PixelColor(Image, 0, 0), Gray(170));
}

TEST(Gradient, AssignCopiesTheSubGradientOrRemovesIt) {
  TKelGradient From, To;
  From.SetAngle(30);
  From.SetMidColor(clGreen);
  From.SubGradient()->SetVisible(true);
  From.SubGradient()->SetTransparency(70);
  int Changes = 0;
  To.IChanged = [&](TPersistent&) { ++Changes; };
  // Copying angle, middle colour and sub-gradient together fires the callback exactly once.
  To.Assign(From);
  EXPECT_EQ(Changes, 1);
  ASSERT_NE(To.ExistingSubGradient(), nullptr);
  EXPECT_EQ(To.ExistingSubGradient()->Transparency(), 70);
  EXPECT_TRUE(To.ExistingSubGradient()->Visible());
  EXPECT_EQ(To.MidColor(), clGreen);
  // A second Assign from the same source changes nothing, so no further notification fires.
  To.Assign(From);
  EXPECT_EQ(Changes, 1);

  TKelGradient Plain;
  // Plain has no sub-gradient, so the copy must drop the one To holds and clear its middle colour.
  // ExistingSubGradient only reports an existing sub-gradient, and Plain still reports none after
  // being copied from.
  To.Assign(Plain);
  EXPECT_EQ(To.ExistingSubGradient(), nullptr);
  EXPECT_EQ(To.MidColor(), clNone);
  EXPECT_EQ(Plain.ExistingSubGradient(), nullptr);
  EXPECT_EQ(Changes, 2);
}

TEST(Gradient, SubGradientIsMadeHalfTransparentAndTellsTheOwner) {
  int Changes = 0;
  TKelGradient G([&](TPersistent&) { ++Changes; });
  EXPECT_EQ(G.ExistingSubGradient(), nullptr);
  // SubGradient() creates the sub-gradient on first use, with transparency 50.
  EXPECT_EQ(G.SubGradient()->Transparency(), 50);
  G.SubGradient()->SetStartColor(clRed);
  // A change made inside the sub-gradient reaches the owner's callback.
  EXPECT_EQ(Changes, 1);
  struct Case {
    int Value, Stored;
  };
  // Transparency is held to 0..100: -5 is stored as 0 and 250 as 100, while values in range are
  // kept.
  for (const Case& C : {Case{-5, 0}, Case{0, 0}, Case{100, 100}, Case{250, 100}, Case{37, 37}}) {
    G.SubGradient()->SetTransparency(C.Value);
    EXPECT_EQ(G.SubGradient()->Transparency(), C.Stored) << C.Value;
  }
}
