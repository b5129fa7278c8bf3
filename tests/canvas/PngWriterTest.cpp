// The fast PNG encoder read back by Qt's own PNG decoder: palette pictures of
// every bit depth and the RGB fallback, with runs that start and end anywhere
// within the encoder's comparison blocks.
#include "canvas/PngWriter.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Colour number i of a picture: distinct, opaque.
QRgb ColorNo(int i) { return qRgb(i & 255, (i >> 8) * 60 + 7, i * 13 & 255); }

// Width x Height pixels cycling through Colors colours in runs of RunLength
// pixels, so run ends fall at every offset inside a row. Alpha varies on
// purpose: the encoder drops it.
QImage RunsPicture(int Width, int Height, int Colors, int RunLength) {
  QImage Image(Width, Height, QImage::Format_ARGB32);
  for (int y = 0; y < Height; ++y) {
    auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Width; ++x) {
      const int Run = (y * Width + x) / RunLength;
      Row[x] = (ColorNo(Run % Colors) & 0x00FFFFFFu) | (quint32(x % 3) << 24);
    }
  }
  return Image;
}

struct THeader {
  int BitDepth, ColorType;
};

THeader HeaderOf(const QByteArray& Png) {
  // Signature (8), chunk length and type (8), width and height (8).
  return {uchar(Png[24]), uchar(Png[25])};
}

TEST(PngWriter, PicturesReadBackPixelForPixelAtTheirBitDepth) {
  struct TCase {
    int Width, Height, Colors, RunLength, BitDepth, ColorType;
  };
  // Bit depth by colour count: 1 (<= 2), 2 (<= 4), 4 (<= 16), 8 (<= 256), RGB past 256.
  const TCase Cases[] = {
      {1, 1, 1, 1, 1, 3},      {15, 3, 2, 7, 1, 3},    {16, 4, 2, 16, 1, 3},
      {17, 5, 2, 17, 1, 3},    {33, 9, 3, 5, 2, 3},    {1920, 4, 2, 1000, 1, 3},
      {40, 7, 4, 1, 2, 3},     {41, 6, 5, 13, 4, 3},   {64, 8, 16, 3, 4, 3},
      {63, 9, 17, 21, 8, 3},   {50, 40, 256, 7, 8, 3}, {50, 40, 257, 7, 8, 2},
      {31, 31, 1000, 1, 8, 2}, {48, 2, 2, 16, 1, 3},  {50, 3, 3, 16, 2, 3},
  };
  for (const TCase& C : Cases) {
    const QImage Source = RunsPicture(C.Width, C.Height, C.Colors, C.RunLength);
    const QByteArray Png = EncodePng(Source);
    const THeader Header = HeaderOf(Png);
    EXPECT_EQ(Header.BitDepth, C.BitDepth) << C.Width << "x" << C.Height << " " << C.Colors;
    EXPECT_EQ(Header.ColorType, C.ColorType) << C.Width << "x" << C.Height << " " << C.Colors;
    QImage Back;
    ASSERT_TRUE(Back.loadFromData(Png, "PNG")) << C.Width << "x" << C.Height << " " << C.Colors;
    Back = Back.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Back.size(), Source.size());
    int Wrong = 0;
    for (int y = 0; y < C.Height; ++y)
      for (int x = 0; x < C.Width; ++x)
        Wrong += Back.pixel(x, y) != (Source.pixel(x, y) | 0xFF000000u);
    EXPECT_EQ(Wrong, 0) << C.Width << "x" << C.Height << " " << C.Colors << " colours";
  }
}

TEST(PngWriter, AnEmptyPictureGivesNoBytes) { EXPECT_TRUE(EncodePng(QImage()).isEmpty()); }

} // namespace
