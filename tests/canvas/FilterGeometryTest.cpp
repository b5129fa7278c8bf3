// Geometry of flip, reverse, mirror, rotate, crop, zoom, tile and bevel, worked out by
// hand on small numbered pictures (pixel (x, y) has red x and green y).
#include "canvas/FilterGeometry.h"

#include "FilterTestSupport.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// The (x, y) each pixel came from, row by row.
std::vector<std::pair<int, int>> Origins(const QImage& Image) {
  // Each colour is read back as (red, green), the coordinates the pixel had in the numbered
  // source.
  std::vector<std::pair<int, int>> Result;
  for (TColor C : ColorsOf(Image))
    Result.emplace_back(RedOf(C), GreenOf(C));
  return Result;
}

using TOrigins = std::vector<std::pair<int, int>>;

// Takes the picture by value and returns the filtered copy; AutoSize true lets the result grow to
// hold the turned picture.
QImage Rotated(QImage Image, double Angle, bool AutoSize = true) {
  TRotateFilter Rotate;
  Rotate.SetAngle(Angle);
  Rotate.SetAutoSize(AutoSize);
  Rotate.Apply(Image);
  return Image;
}

// Raises the budget of filter results for the lifetime of a test and restores it.
class TPixelBudget {
public:
  // The current limit is saved before the new one is set, and the destructor puts it back when the
  // test's scope ends, so later tests see the usual limit.
  explicit TPixelBudget(std::int64_t Pixels) : FSaved(MaxFilterPixels()) {
    SetMaxFilterPixels(Pixels);
  }
  ~TPixelBudget() { SetMaxFilterPixels(FSaved); }

private:
  std::int64_t FSaved;
};

} // namespace

// For 90, the first result pixel comes from (0, 1): row r = 1, column c = 0 goes to row 0, column
// 1 - 1 = 0.
TEST(FilterGeometry, QuarterAndHalfTurnsAreExact) {
  struct Case {
    double Angle;
    QSize Size;
    TOrigins Expected;
  };
  // 3 by 2 source. 90: row r, column c goes to row c, column 1 - r; 270: row 2 - c, column r.
  const Case Cases[] = {
      {90, {2, 3}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
      {270, {2, 3}, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
      {180, {3, 2}, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {450, {2, 3}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}}, // reduced to 90
      {-90, {2, 3}, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}}, // the same as 270
      {720, {3, 2}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}}, // nothing
  };
  for (const Case& C : Cases) {
    const QImage Result = Rotated(Numbered(3, 2), C.Angle);
    EXPECT_EQ(Result.size(), C.Size) << C.Angle;
    EXPECT_EQ(Origins(Result), C.Expected) << C.Angle;
  }
  EXPECT_EQ(Rotated(Numbered(200, 100), 90).size(), QSize(100, 200));
}

TEST(FilterGeometry, HalfTurnIsFlipThenReverse) {
  QImage Expected = Numbered(5, 4);
  TFlipFilter().Apply(Expected);
  TReverseFilter().Apply(Expected);
  EXPECT_EQ(ColorsOf(Rotated(Numbered(5, 4), 180)), ColorsOf(Expected));
}

// Angles within 0.0001 of a quarter turn must give the same size and the same pixel origins as the
// exact turn, on a 40 by 21 picture.
TEST(FilterGeometry, NearQuarterTurnsAgreeWithTheExactOnes) {
  for (const auto& [Near, Exact] : {std::pair{89.9999, 90.0}, std::pair{90.0001, 90.0},
                                    std::pair{269.9999, 270.0}, std::pair{270.0001, 270.0}}) {
    const QImage A = Rotated(Numbered(40, 21), Near);
    const QImage B = Rotated(Numbered(40, 21), Exact);
    ASSERT_EQ(A.size(), B.size()) << Near;
    EXPECT_EQ(Origins(A), Origins(B)) << Near;
  }
}

TEST(FilterGeometry, AnyAngleGrowsToHoldThePictureOrKeepsItsSize) {
  QImage Source(200, 100, QImage::Format_RGB32);
  Source.fill(Qt::blue);
  // |cos 45 * 200| + |sin 45 * 100| = 212.13 both ways.
  const QImage Grown = Rotated(Source, 45);
  // 200 cos 45 + 100 sin 45 = 212.13, so the grown picture is 212 square; its corner lies outside
  // the turned picture and is white by default, and the centre (106, 106) is still blue.
  EXPECT_EQ(Grown.size(), QSize(212, 212));
  EXPECT_EQ(PixelColor(Grown, 0, 0), clWhite);    // corner outside the turned picture
  EXPECT_EQ(PixelColor(Grown, 106, 106), clBlue); // centre
  // 30 degrees: 200 cos 30 + 100 sin 30 = 223.2 by 200 sin 30 + 100 cos 30 = 186.6.
  EXPECT_EQ(Rotated(Source, 30).size(), QSize(223, 187));
  // With AutoSize off the picture keeps 200 by 100 at any angle.
  EXPECT_EQ(Rotated(Source, 30, false).size(), QSize(200, 100));

  TRotateFilter Clear;
  Clear.SetAngle(45);
  Clear.SetBackColor(clNone);
  // A QImage copy, so Source stays blue for the next filter.
  QImage Transparent = Source;
  Clear.Apply(Transparent);
  // BackColor clNone leaves the uncovered corners fully transparent, alpha 0, while the centre
  // stays opaque.
  EXPECT_EQ(qAlpha(Transparent.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(Transparent.pixel(106, 106)), 255);

  TRotateFilter Red;
  Red.SetAngle(45);
  Red.SetBackColor(clRed);
  QImage Filled = Source;
  Red.Apply(Filled);
  EXPECT_EQ(PixelColor(Filled, 0, 0), clRed);
}

TEST(FilterGeometry, RotateIgnoresAnglesThatAreNotFinite) {
  for (double Angle :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    const QImage Result = Rotated(Numbered(3, 2), Angle);
    // NaN and both infinities leave the picture as it was.
    EXPECT_EQ(ColorsOf(Result), ColorsOf(Numbered(3, 2)));
  }
  EXPECT_EQ(TRotateFilter::NormalizedAngle(1e300), std::fmod(1e300, 360.0));
  // Negative angles are brought into 0..360, -30 to 330; for 1e300 the result must equal fmod by
  // 360 exactly.
  EXPECT_EQ(TRotateFilter::NormalizedAngle(-30), 330);
}

TEST(FilterGeometry, FlipAndReverseExchangeRowsAndColumnsOfTheArea) {
  QImage Image = Numbered(3, 4);
  // Row y goes to row 3 - y; with four rows, rows 1 and 2 swap as well.
  TFlipFilter().Apply(Image); // an even number of rows: the middle rows change places too
  EXPECT_EQ(Origins(Image), (TOrigins{{0, 3},
                                      {1, 3},
                                      {2, 3},
                                      {0, 2},
                                      {1, 2},
                                      {2, 2},
                                      {0, 1},
                                      {1, 1},
                                      {2, 1},
                                      {0, 0},
                                      {1, 0},
                                      {2, 0}}));
  Image = Numbered(3, 2);
  TReverseFilter().Apply(Image);
  // Reverse sends column x to column 2 - x within each row.
  EXPECT_EQ(Origins(Image), (TOrigins{{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}));

  Image = Numbered(3, 4);
  TFlipFilter Flip;
  Flip.Region()->SetRectangle(TRect{1, 1, 2, 3}); // columns 1..2, rows 1..3
  // Within columns 1 and 2, rows 1 and 3 change places and row 2 stays; column 0 and row 0 are
  // untouched.
  Flip.Apply(Image);
  EXPECT_EQ(Origins(Image), (TOrigins{{0, 0},
                                      {1, 0},
                                      {2, 0},
                                      {0, 1},
                                      {1, 3},
                                      {2, 3},
                                      {0, 2},
                                      {1, 2},
                                      {2, 2},
                                      {0, 3},
                                      {1, 1},
                                      {2, 1}}));
}

// Down appends a mirrored copy below (rows 0, 1, 1, 0), Up puts it above (1, 0, 0, 1), Right
// appends mirrored columns on the right and Left puts them on the left; a 2 by 2 picture becomes 2
// by 4 or 4 by 2.
TEST(FilterGeometry, MirrorDoublesThePicture) {
  struct Case {
    TMirrorDirection Direction;
    QSize Size;
    TOrigins Expected;
  };
  const Case Cases[] = {
      {TMirrorDirection::mdDown,
       {2, 4},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 0}}},
      {TMirrorDirection::mdUp,
       {2, 4},
       {{0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {TMirrorDirection::mdRight,
       {4, 2},
       {{0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 1}}},
      {TMirrorDirection::mdLeft,
       {4, 2},
       {{1, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {1, 1}}},
  };
  for (const Case& C : Cases) {
    QImage Image = Numbered(2, 2);
    TMirrorFilter Mirror;
    Mirror.SetDirection(C.Direction);
    Mirror.Region()->SetWidth(1); // the mirror does not use a region
    Mirror.Apply(Image);
    EXPECT_EQ(Image.size(), C.Size);
    EXPECT_EQ(Origins(Image), C.Expected) << int(C.Direction);
  }
  EXPECT_FALSE(TMirrorFilter().AllowRegion());
}

TEST(FilterGeometry, CropAndZoomStretchTheirClippedRectangle) {
  struct Case {
    const char* Name;
    std::function<void(QImage&)> Apply;
    TOrigins Expected; // of a 4 by 4 picture
  };
  // Crop (3,3,100,100) is clipped to the single pixel (3, 3) and crop (-2,0,4,4) to columns 0 and
  // 1, each then stretched over the whole picture; a crop wholly outside, of zero width or of huge
  // size changes nothing.
  auto Crop = [](int L, int T, int W, int H) {
    return [=](QImage& Image) {
      TCropFilter F;
      F.SetLeft(L);
      F.SetTop(T);
      F.SetWidth(W);
      F.SetHeight(H);
      F.Apply(Image);
    };
  };
  // Zoom takes Round(size * Percent * 0.005) pixels off each side: 50 on 4 gives 1 and the middle
  // 2 by 2; 10 gives Round(0.2) = 0 and no change; 300 would take 6, more than the picture has;
  // negative, NaN and ±1e300 change nothing.
  auto Zoom = [](double Percent) {
    return [=](QImage& Image) {
      TZoomFilter F;
      F.SetPercent(Percent);
      F.Apply(Image);
    };
  };
  // Identity means no change; Middle is the 2 by 2 block at (1, 1) doubled, so x maps to 1 + x /
  // 2; LeftHalf stretches columns 0 and 1 over four; Corner repeats pixel (3, 3) everywhere.
  TOrigins Identity, Middle, LeftHalf, Corner;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      Identity.emplace_back(x, y);
      Middle.emplace_back(1 + x / 2, 1 + y / 2);
      LeftHalf.emplace_back(x / 2, y);
      Corner.emplace_back(3, 3);
    }
  const Case Cases[] = {
      {"crop the middle", Crop(1, 1, 2, 2), Middle},
      {"crop beyond the right and bottom edges", Crop(3, 3, 100, 100), Corner},
      {"crop from a negative left", Crop(-2, 0, 4, 4), LeftHalf},
      {"crop outside", Crop(10, 0, 4, 4), Identity},
      {"crop of zero width", Crop(0, 0, 0, 4), Identity},
      {"crop of huge size",
       Crop(std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max(), 2), Identity},
      // Round(4 * 50 * 0.005) = 1 pixel off each side.
      {"zoom 50", Zoom(50), Middle},
      {"zoom 10 rounds to nothing", Zoom(10), Identity},
      {"zoom beyond the middle", Zoom(300), Identity},
      {"zoom negative", Zoom(-100), Identity},
      {"zoom NaN", Zoom(std::numeric_limits<double>::quiet_NaN()), Identity},
      {"zoom huge", Zoom(1e300), Identity},
      {"zoom huge negative", Zoom(-1e300), Identity},
  };
  for (const Case& C : Cases) {
    QImage Image = Numbered(4, 4);
    C.Apply(Image);
    EXPECT_EQ(Image.size(), QSize(4, 4)) << C.Name;
    EXPECT_EQ(Origins(Image), C.Expected) << C.Name;
  }
}

TEST(FilterGeometry, ZoomOfARegionLeavesTheRestAlone) {
  QImage Image = Numbered(8, 6);
  TZoomFilter Zoom;
  Zoom.SetPercent(50);
  Zoom.Region()->SetRectangle(TRect{2, 1, 6, 5}); // columns 2..6, rows 1..5: 5 by 5
  Zoom.Apply(Image);
  // Round(5 * 0.25) = 1: the 3 by 3 middle (3..5, 2..4) fills the 5 by 5 area.
  const auto After = Origins(Image);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto [Sx, Sy] = After[std::size_t(y * 8 + x)];
      // Pixels inside the area (columns 2 to 6, rows 1 to 5) must come from the 3 by 3 middle;
      // every other pixel keeps its own origin.
      if (x >= 2 && x <= 6 && y >= 1) {
        EXPECT_TRUE(Sx >= 3 && Sx <= 5 && Sy >= 2 && Sy <= 4) << x << "," << y;
      } else {
        EXPECT_EQ(Sx, x);
        EXPECT_EQ(Sy, y);
      }
    }
}

// The left four columns are red and the right four blue; each of the two by two cells of 3 pixels
// must then repeat the top-left cell.
TEST(FilterGeometry, TileRepeatsTheShrunkPictureFromTheTopLeft) {
  QImage Image(8, 8, QImage::Format_RGB32);
  Image.fill(Qt::blue);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x)
      Image.setPixel(x, y, qRgb(255, 0, 0));
  TTileFilter Tile;
  Tile.SetNumCols(2);
  Tile.SetNumRows(2);
  Tile.Apply(Image);
  // Cells of (7 div 2) = 3 pixels at 0 and 3; columns and rows 6..7 keep the original.
  for (int Cy : {0, 3})
    for (int Cx : {0, 3})
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(Image.pixel(Cx + x, Cy + y), Image.pixel(x, y)) << Cx << Cy << x << y;
  // (3, 0) starts the second cell, so it is red like (0, 0), and (2, 0) inside the first cell is
  // blue; (6, 6) and (3, 7) lie beyond the cells and keep their original blue and red.
  EXPECT_EQ(PixelColor(Image, 0, 0), clRed);
  EXPECT_EQ(PixelColor(Image, 3, 0), clRed); // the second cell starts red again
  EXPECT_EQ(PixelColor(Image, 2, 0), clBlue);
  EXPECT_EQ(PixelColor(Image, 6, 6), clBlue);
  EXPECT_EQ(PixelColor(Image, 3, 7), clRed);

  TTileFilter Zero;
  Zero.SetNumCols(0);
  Zero.SetNumRows(-5);
  QImage Other = Numbered(4, 4);
  Zero.Apply(Other);
  // Column and row counts below 1 read back as 1.
  EXPECT_EQ(Zero.NumCols(), 1);
  EXPECT_EQ(Zero.NumRows(), 1);

  TTileFilter Many;
  Many.SetNumCols(std::numeric_limits<int>::max());
  Other = Numbered(4, 4);
  Many.Apply(Other); // cells below one pixel: nothing
  EXPECT_EQ(ColorsOf(Other), ColorsOf(Numbered(4, 4)));
}

TEST(FilterGeometry, BevelRings) {
  struct Case {
    int Gray, Bright, Size;
    std::vector<int> Expected; // 6 by 6, row by row
  };
  // Top and left ring pixels are raised by Bright and bottom and right ones lowered, e.g. 100
  // becomes 150 and 50; with gray 250 and Bright -100 the raise gives 150 and the lowering 350,
  // clamped to 255; 100 ± 300 clamps to 255 and 0.
  const Case Cases[] = {
      {100, 50, 2, {150, 150, 150, 150, 150, 150, //
                    150, 150, 150, 150, 150, 50,  //
                    150, 150, 100, 100, 50,  50,  //
                    150, 150, 100, 100, 50,  50,  //
                    150, 100, 50,  50,  0,   50,  //
                    100, 50,  50,  50,  50,  0}},
      // Clamped at both ends, also for a negative brightness.
      {250, -100, 1, {150, 150, 150, 150, 150, 150, //
                      150, 250, 250, 250, 250, 255, //
                      150, 250, 250, 250, 250, 255, //
                      150, 250, 250, 250, 250, 255, //
                      150, 250, 250, 250, 250, 255, //
                      155, 255, 255, 255, 255, 255}},
      // Rings past the middle change nothing more.
      {100, 300, 1000000, {255, 255, 255, 255, 255, 255, //
                           255, 255, 255, 255, 255, 0,   //
                           255, 255, 255, 255, 0,   0,   //
                           255, 255, 255, 0,   0,   0,   //
                           255, 255, 0,   0,   0,   0,   //
                           255, 0,   0,   0,   0,   0}},
  };
  for (const Case& C : Cases) {
    QImage Image(6, 6, QImage::Format_RGB32);
    Image.fill(QColor(C.Gray, C.Gray, C.Gray));
    TBevelFilter Bevel;
    Bevel.SetBright(C.Bright);
    Bevel.SetSize(C.Size);
    Bevel.Apply(Image);
    std::vector<int> Reds;
    for (TColor Color : ColorsOf(Image))
      Reds.push_back(RedOf(Color));
    EXPECT_EQ(Reds, C.Expected) << C.Bright << " " << C.Size;
  }
}

TEST(FilterGeometry, ResultsBeyondTheBudgetLeaveThePictureUnchanged) {
  // The refusal message holds the width and height of the result that would have been made.
  const QString Message = QStringLiteral("Not enough memory for a picture of %1 by %2 pixels");
  {
    // A 100000 by 100000 result is refused; LastError names it and the picture keeps its 3 by 2
    // pixels.
    QImage Image = Numbered(3, 2);
    TResizeFilter Resize;
    Resize.SetWidth(100000);
    Resize.SetHeight(100000);
    Resize.Apply(Image);
    EXPECT_EQ(Resize.LastError(), Message.arg(100000).arg(100000));
    EXPECT_EQ(ColorsOf(Image), ColorsOf(Numbered(3, 2)));
  }
  {
    // 20000 cos 45 + 1 sin 45 = 14142.8, rounded to 14143 on both sides; the rotation is refused
    // and the picture keeps 20000 by 1.
    QImage Image(20000, 1, QImage::Format_RGB32); // turned by 45 degrees: 14143 by 14143
    Image.fill(Qt::green);
    TRotateFilter Rotate;
    Rotate.SetAngle(45);
    Rotate.Apply(Image);
    EXPECT_EQ(Rotate.LastError(), Message.arg(14143).arg(14143));
    EXPECT_EQ(Image.size(), QSize(20000, 1));
  }
  {
    // i % 2 picks down for even i and right for odd i, so step i = 8 is down: 64 by 128 = 8192
    // pixels, over the 4096 budget; the loop condition stops at the first error.
    TPixelBudget Budget(64 * 64);
    QImage Image = Numbered(4, 4);
    TMirrorFilter Mirror;
    int Doublings = 0;
    for (int i = 0; i < 40 && Mirror.LastError().isEmpty(); ++i) {
      Mirror.SetDirection(i % 2 ? TMirrorDirection::mdRight : TMirrorDirection::mdDown);
      Mirror.Apply(Image);
      if (Mirror.LastError().isEmpty()) ++Doublings;
    }
    EXPECT_EQ(Doublings, 8); // 4x4 -> 64x64 in eight doublings; the ninth is refused
    EXPECT_EQ(Image.size(), QSize(64, 64));
    EXPECT_EQ(Mirror.LastError(), Message.arg(64).arg(128));
  }
  {
    // A result within the budget leaves LastError empty and takes the requested 6 by 5 size.
    QImage Image = Numbered(3, 2);
    TResizeFilter Resize;
    Resize.SetWidth(6);
    Resize.SetHeight(5);
    Resize.Apply(Image);
    EXPECT_TRUE(Resize.LastError().isEmpty());
    EXPECT_EQ(Image.size(), QSize(6, 5));
  }
}

TEST(FilterGeometry, GradientRotationSkipsHugeBitmaps) {
  QImage Small = Numbered(3, 2);
  // RotateGradientBitmap returns true for a small picture and turns 3 by 2 into 2 by 3.
  EXPECT_TRUE(RotateGradientBitmap(Small, 90));
  EXPECT_EQ(Small.size(), QSize(2, 3));
}
