/*
 * Checks the shadow and emboss settings and the smooth shadow painter. The settings tests cover
 * offset direction, defaults, Assign with its single change notification, and the size setters.
 * The painter tests draw on a white QImage and read single pixels back: solid inside, a fade
 * across the edge, clipping to a visible rectangle and to the buffer, and a ring's hole left
 * unpainted.
 */
#include "canvas/Shadow.h"

#include "core/Color.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace plotiva;
using namespace plotiva::test;

// An emboss moves its rectangle the opposite way to a shadow with the same sizes. For {3, -2} the
// shadow goes to (10 + 3, 20 - 2) = (13, 18) and the emboss to (10 - 3, 20 + 2) = (7, 22).
TEST(Shadow, ShadowsAndEmbossesMoveOppositeWays) {
  struct Case {
    int Horiz, Vert;
    TRect Shadow, Emboss;
  };
  const TRect R = MakeRect(10, 20, 30, 40);
  const Case Cases[] = {
      {3, -2, MakeRect(13, 18, 33, 38), MakeRect(7, 22, 27, 42)},
      {0, 5, MakeRect(10, 25, 30, 45), MakeRect(10, 15, 30, 35)},
      {-4, -4, MakeRect(6, 16, 26, 36), MakeRect(14, 24, 34, 44)},
  };
  for (const Case& C : Cases) {
    TKelShadow Shadow;
    TKelEmboss Emboss;
    Shadow.SetHorizSize(C.Horiz);
    Shadow.SetVertSize(C.Vert);
    // Assign takes a TKelShadow as the source of a TKelEmboss, so the emboss ends up with the same
    // horizontal and vertical sizes.
    Emboss.Assign(Shadow);
    EXPECT_EQ(Shadow.ShiftedRect(R), C.Shadow) << C.Horiz << "," << C.Vert;
    EXPECT_EQ(Emboss.ShiftedRect(R), C.Emboss) << C.Horiz << "," << C.Vert;
  }
}

TEST(Shadow, DefaultsAndAssignList) {
  TKelShadow Shadow;
  EXPECT_EQ(Shadow.Color(), clSilver);
  EXPECT_TRUE(Shadow.Visible());
  EXPECT_TRUE(Shadow.Smooth());
  EXPECT_EQ(Shadow.BlurSize(), 4);
  TKelEmboss Emboss;
  EXPECT_FALSE(Emboss.Visible());
  EXPECT_FALSE(Emboss.DefaultVisible());

  TKelShadow Source;
  Source.SetClip(true);
  Source.SetColor(clRed);
  Source.SetHorizSize(2);
  Source.SetVertSize(-3);
  Source.SetSmooth(false);
  Source.SetSmoothBlur(6);
  Source.SetTransparency(30);
  Source.SetVisible(false);
  int Changes = 0;
  // The constructor callback is the change notification; counting its calls shows how many
  // notifications each operation sends.
  TKelShadow Target([&](TPersistent&) { ++Changes; });
  Target.Assign(Source);
  // Eight properties are copied, yet the target sends one notification for the whole Assign.
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Target.Clip());
  EXPECT_EQ(Target.Color(), clRed);
  EXPECT_EQ(Target.HorizSize(), 2);
  EXPECT_EQ(Target.VertSize(), -3);
  EXPECT_FALSE(Target.Smooth());
  EXPECT_EQ(Target.SmoothBlur(), 6);
  EXPECT_EQ(Target.Transparency(), 30);
  EXPECT_FALSE(Target.Visible());
  Target.SetSize(Target.Size()); // 3: both sizes become 3
  EXPECT_EQ(Changes, 2);
  // Both sizes already hold 3, so setting 3 again sends no notification.
  Target.SetSize(3);
  EXPECT_EQ(Changes, 2);
}

// For every pair tried, the kernel has 2 * BlurSize + 1 weights that sum to 65536. It is symmetric
// and rises towards the centre. With BlurSize 0 it is a single weight of 65536.
TEST(Shadow, BlurKernelIsABellThatKeepsFullCoverage) {
  for (int BlurSize : {0, 1, 4, 9}) {
    for (int SmoothBlur : {0, 5, 40}) {
      const std::vector<int> K = ShadowBlurKernel(BlurSize, SmoothBlur);
      ASSERT_EQ(int(K.size()), 2 * BlurSize + 1);
      EXPECT_EQ(std::accumulate(K.begin(), K.end(), 0), 65536);
      for (int I = 0; I < BlurSize; ++I) {
        EXPECT_EQ(K[I], K[K.size() - 1 - I]);
        EXPECT_LE(K[I], K[I + 1]);
      }
    }
  }
  // A stronger smoothing spreads the weight further out.
  EXPECT_GT(ShadowBlurKernel(4, 40)[0], ShadowBlurKernel(4, 0)[0]);
}

// The default blur size of 4 applies, and the black shadow sits on a white 60 x 40 buffer.
TEST(Shadow, SmoothShadowIsOpaqueInsideAndFadesAtTheEdges) {
  QImage Buffer(60, 40, QImage::Format_RGB32);
  Buffer.fill(Qt::white);
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  PaintSmoothShadow(Buffer, Shadow, TShadowShape::Rectangle, MakeRect(10, 10, 40, 30));
  EXPECT_EQ(PixelColor(Buffer, 25, 20), clBlack);
  EXPECT_EQ(PixelColor(Buffer, 2, 2), clWhite);
  // Across the left edge the shadow goes from dark to light.
  const int Inside = RedOf(PixelColor(Buffer, 11, 20)), Edge = RedOf(PixelColor(Buffer, 10, 20));
  const int Outside = RedOf(PixelColor(Buffer, 9, 20));
  EXPECT_LT(Inside, Edge);
  EXPECT_LT(Edge, Outside);
  EXPECT_LT(Outside, 255);
  // The blur reaches BlurSize div 2 = 2 pixels out, no further.
  EXPECT_EQ(PixelColor(Buffer, 7, 20), clWhite);
}

// The ellipse is far larger than the buffer, but the last rectangle limits painting. Column 14 is
// painted and column 15 is not, so that rectangle's Right is exclusive.
TEST(Shadow, SmoothShadowStaysInsideTheVisibleAreaAndTheBuffer) {
  QImage Buffer(30, 30, QImage::Format_RGB32);
  Buffer.fill(Qt::white);
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  PaintSmoothShadow(Buffer, Shadow, TShadowShape::Ellipse, MakeRect(-20, -20, 50, 50), {}, 0, 0,
                    MakeRect(0, 0, 15, 30));
  EXPECT_EQ(PixelColor(Buffer, 14, 15), clBlack);
  EXPECT_EQ(PixelColor(Buffer, 15, 15), clWhite);
  // A shape far off the buffer or absurdly large changes nothing.
  QImage Copy = Buffer.copy();
  PaintSmoothShadow(Buffer, Shadow, TShadowShape::Rectangle, MakeRect(1000, 1000, 1100, 1100));
  // This rectangle is 4000000000 pixels wide, beyond the range of int, and the buffer must still
  // come through unchanged.
  PaintSmoothShadow(Buffer, Shadow, TShadowShape::Rectangle,
                    MakeRect(-2000000000, 0, 2000000000, 10));
  EXPECT_TRUE(ImagesMatch(Copy, Buffer));
}

// With BlurSize 0 the edges are hard, so single pixels can be tested against the ring's geometry.
TEST(Shadow, RingShadowLeavesItsHoleUncovered) {
  QImage Buffer(60, 60, QImage::Format_RGB32);
  Buffer.fill(Qt::white);
  TKelShadow Shadow;
  Shadow.SetColor(clBlack);
  Shadow.SetBlurSize(0);
  // Hole of 50%: inset (100 - 50) * 50 * 0.005 = 12.5 on each side.
  PaintSmoothShadow(Buffer, Shadow, TShadowShape::Ellipse, MakeRect(5, 5, 55, 55), {}, 0, 50);
  // The centre (30, 30) and (30, 20), which lies inside the inset of 12.5 from the top at 5, fall
  // in the hole. (30, 10) lies between the outer edge and the hole, so it is painted.
  EXPECT_EQ(PixelColor(Buffer, 30, 30), clWhite);
  EXPECT_EQ(PixelColor(Buffer, 30, 10), clBlack);
  EXPECT_EQ(PixelColor(Buffer, 30, 20), clWhite);
}
