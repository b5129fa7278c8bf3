// Byte formats of the picture writers, worked out by hand from the file layouts.
#include "export/PictureWriters.h"
#include "core/Exceptions.h"
#include "export/ColorReduction.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

namespace plotiva {
namespace {

// One row of Width pixels with the given red values, green and blue 0.
QImage RedRow(const std::vector<int>& Reds) {
  // Format_RGB32 keeps each pixel plain opaque RGB. Green and blue stay 0, so those planes are all
  // zero in the PCX cases.
  QImage Image(int(Reds.size()), 1, QImage::Format_RGB32);
  for (int X = 0; X < int(Reds.size()); ++X)
    Image.setPixel(X, 0, qRgb(Reds[X], 0, 0));
  return Image;
}

QByteArray Hex(const char* Text) {
  return QByteArray::fromHex(Text);
}

TEST(PcxWriter, HeaderAndPaletteOfATwoByOnePicture) {
  // The expected file is a 128-byte header (asserted below), the three encoded planes of the one
  // row, then the byte 0C and 768 zero bytes.
  const QByteArray Bytes = EncodePCX(RedRow({255, 255}));
  QByteArray Expected = Hex("0A050108"
                            "0000"
                            "0000"
                            "0100"
                            "0000"
                            "0200"
                            "0100");
  Expected += QByteArray(48, '\0');
  Expected += Hex("00030200"
                  "0100");
  Expected += QByteArray(58, '\0');
  ASSERT_EQ(Expected.size(), 128);
  Expected += Hex("C2FF"
                  "C200"
                  "C200");
  Expected += Hex("0C") + QByteArray(768, '\0');
  EXPECT_EQ(Bytes.toHex(), Expected.toHex());
}

TEST(PcxWriter, RunsOfEachPlane) {
  struct TCase {
    const char* Name;
    std::vector<int> Reds;
    const char* Red;   // encoded red plane
    const char* Other; // green and blue planes (all zero)
  };
  auto Repeat = [](int Value, int Count) { return std::vector<int>(Count, Value); };
  std::vector<int> Alternating{1, 2, 1, 2};
  const TCase Cases[] = {
      {"63 equal", Repeat(0x10, 63), "FF10", "FF00"},
      {"64 equal", Repeat(0x10, 64), "FF1010", "FF0000"},
      {"130 equal", Repeat(0x10, 130), "FF10FF10C410", "FF00FF00C400"},
      {"single C0", {0xC0}, "C1C0", "00"},
      {"single C5", {0xC5}, "C1C5", "00"},
      {"single BF", {0xBF}, "BF", "00"},
      {"alternating", Alternating, "01020102", "C400"},
      {"two C5", {0xC5, 0xC5}, "C2C5", "C200"},
  };
  for (const TCase& C : Cases) {
    const QByteArray Bytes = EncodePCX(RedRow(C.Reds));
    // This strips the 128-byte header and the 769 bytes after the data (0C plus 768), leaving the
    // red, green and blue planes in that order.
    const QByteArray Data = Bytes.mid(128, Bytes.size() - 128 - 769);
    // Green and blue are zero, so they encode alike. As the cases show, 64 equal values need a
    // second run, a lone value of C0 or above carries a count, and BF is written bare.
    EXPECT_EQ(Data.toHex().toUpper(), (QByteArray(C.Red) + C.Other + C.Other)) << C.Name;
    // The 16-bit little-endian field at offset 66 must equal the row's pixel count in every case.
    EXPECT_EQ(qFromLittleEndian<quint16>(Bytes.constData() + 66), C.Reds.size()) << C.Name;
  }
}

TEST(PcxWriter, RowsAreEncodedPlaneByPlaneFromTheTop) {
  QImage Image(1, 2, QImage::Format_RGB32);
  Image.setPixel(0, 0, qRgb(1, 2, 3));
  Image.setPixel(0, 1, qRgb(4, 5, 6));
  const QByteArray Bytes = EncodePCX(Image);
  // With one pixel per row, the six data bytes are row 0's red, green and blue, then row 1's. So
  // rows run from the top, and the planes go one by one inside each row.
  EXPECT_EQ(Bytes.mid(128, 6).toHex(), QByteArray("010203040506"));
}

TEST(PcxWriter, SidesBeyondTheFormatAreRefused) {
  // A null image of the size would do for the check; the writer refuses before
  // reading pixels.
  QImage Wide(65536, 1, QImage::Format_RGB32);
  Wide.fill(Qt::white);
  try {
    EncodePCX(Wide);
    FAIL() << "no error";
  } catch (const EKelError& E) {
    // The message gives both sides, width first.
    EXPECT_EQ(E.Message(), "A PCX picture can be at most 65535 by 65535 pixels, not 65536 by 1");
  }
}

// Segments of a JPEG stream up to the start of scan: (marker, offset).
std::vector<std::pair<int, int>> JpegSegments(const QByteArray& Bytes) {
  std::vector<std::pair<int, int>> Result;
  const auto* P = reinterpret_cast<const uchar*>(Bytes.constData());
  // The walk starts after the two-byte start marker. Each segment is FF, a marker byte and a
  // big-endian length that counts its own two bytes, so the next segment begins 2 + length further
  // on. It stops at start of scan, whose data has no length field.
  for (int Pos = 2; Pos + 4 <= Bytes.size();) {
    const int Marker = P[Pos + 1];
    Result.emplace_back(Marker, Pos);
    if (Marker == 0xDA) break;
    Pos += 2 + ((P[Pos + 2] << 8) | P[Pos + 3]);
  }
  return Result;
}

// Integer division keeps every channel below 255: with W = 40, red at X = 39 is 39 * 255 / 40 =
// 248. Blue is fixed at 128.
QImage Gradient(int W, int H) {
  QImage Image(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Image.setPixel(X, Y, qRgb(X * 255 / W, Y * 255 / H, 128));
  return Image;
}

TEST(JpegDensity, OwnJfifSegmentAndNoOtherApplicationSegments) {
  struct TCase {
    int Dpi;
    const char* Start;
  };
  const TCase Cases[] = {
      {96, "FFD8FFE000104A46494600010201006000600000"},
      {0, "FFD8FFE000104A46494600010201000000000000"},
      {300, "FFD8FFE000104A46494600010201012C012C0000"},
  };
  for (const TCase& C : Cases) {
    const QByteArray Bytes = EncodeJPEG(Gradient(40, 30), 95, false, C.Dpi);
    // Comparing the first 20 bytes covers the start marker and the whole JFIF segment, whose
    // density fields carry the dpi.
    EXPECT_EQ(Bytes.left(20).toHex().toUpper(), QByteArray(C.Start)) << C.Dpi;
    const auto Segments = JpegSegments(Bytes);
    ASSERT_FALSE(Segments.empty());
    EXPECT_EQ(Segments.back().first, 0xDA);
    int Applications = 0;
    for (const auto& [Marker, Offset] : Segments) {
      // APP0 to APP15 and the comment marker count as application segments.
      if ((Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE) ++Applications;
    }
    EXPECT_EQ(Applications, 1) << C.Dpi; // only the JFIF segment written here
  }
}

TEST(JpegDensity, EncoderSegmentsAreCopiedAndOthersDropped) {
  // SOI, APP1 (dropped), COM (dropped), DQT stub (kept), RST0 (two bytes), SOS + data.
  const QByteArray In = Hex("FFD8"
                            "FFE10004ABCD"
                            "FFFE0003AA"
                            "FFDB0003CC"
                            "FFD0"
                            "FFDA0002112233FFD9");
  // The output keeps the start marker and adds its own JFIF segment with density 72, dropping APP1
  // and the comment. The table stub, the bare two-byte restart marker and everything from start of
  // scan are copied as they are.
  const QByteArray Out = SetJpegDensity(In, 72);
  EXPECT_EQ(Out.toHex().toUpper(), QByteArray("FFD8FFE000104A46494600010201004800480000"
                                              "FFDB0003CC"
                                              "FFD0"
                                              "FFDA0002112233FFD9"));
}

TEST(JpegDensity, BadStreamsRaiseTheMessage) {
  const QByteArray Good = EncodeJPEG(Gradient(16, 16), 80, false, 0);
  const QByteArray Bad[] = {
      QByteArray("GIF89a"),    QByteArray(),
      Hex("FFD8FFE0"),         // length cut off
      Hex("FFD8FFE00010AABB"), // segment runs past the end
      Hex("FFD8FFE00001"),     // length below 2
      Hex("FFD80011"),         // not a marker
  };
  for (const QByteArray& Stream : Bad) {
    try {
      SetJpegDensity(Stream, 96);
      ADD_FAILURE() << Stream.toHex().toStdString();
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), "Image DPI setting failed: Invalid identifier");
    }
  }
  // Cut and damaged streams either rewrite or raise the message; nothing is read
  // past the end (the sanitizer build checks the reads).
  std::mt19937 Random(7);
  for (int i = 0; i < 400; ++i) {
    // The prefix length runs from 0 to one short of the whole, so the stream's last byte is always
    // cut off.
    QByteArray Stream = Good.left(int(Random() % Good.size()));
    // On odd iterations, one byte after the first two is also overwritten with a random value.
    if (i % 2 && Stream.size() > 3)
      Stream[int(2 + Random() % (Stream.size() - 2))] = char(Random());
    try {
      SetJpegDensity(Stream, 96);
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), "Image DPI setting failed: Invalid identifier");
    }
  }
}

// The zlib header of the first IDAT chunk.
QByteArray PngZlibHeader(const QByteArray& Png) {
  // Chunk data follows the four-byte type, so the two bytes after IDAT are the zlib header. A
  // stream with no IDAT yields empty bytes.
  const int Idat = int(Png.indexOf("IDAT"));
  return Idat < 0 ? QByteArray() : Png.mid(Idat + 4, 2);
}

TEST(PngWriter, LevelSetsTheZlibHeader) {
  const char* Expected[10] = {"7801", "7801", "785E", "785E", "785E",
                              "785E", "789C", "78DA", "78DA", "78DA"};
  const QImage Image = Gradient(400, 300); // big enough for the full zlib window
  // Each compression level from 0 to 9 is checked against its own table entry.
  for (int Level = 0; Level <= 9; ++Level)
    EXPECT_EQ(PngZlibHeader(EncodePNG(Image, Level)).toHex().toUpper(), QByteArray(Expected[Level]))
        << "level " << Level;
}

TEST(BmpWriter, HeadersOfEveryColourDepth) {
  struct TCase {
    TKelPixelFormat Format;
    int BitCount, Compression, PaletteEntries, Stride;
  };
  // 5 pixels wide: rows padded to 4 bytes.
  const TCase Cases[] = {
      {TKelPixelFormat::pfDevice, 32, 0, 0, 20}, {TKelPixelFormat::pf1bit, 1, 0, 2, 4},
      {TKelPixelFormat::pf4bit, 4, 0, 16, 4},    {TKelPixelFormat::pf8bit, 8, 0, 256, 8},
      {TKelPixelFormat::pf15bit, 16, 0, 0, 12},  {TKelPixelFormat::pf16bit, 16, 3, 0, 12},
      {TKelPixelFormat::pf24bit, 24, 0, 0, 16},  {TKelPixelFormat::pf32bit, 32, 0, 0, 20},
  };
  QImage Image = Gradient(5, 3);
  // The resolution is set on the image so the header field at offset 38 can be checked against it.
  Image.setDotsPerMeterX(11811);
  Image.setDotsPerMeterY(11811);
  for (const TCase& C : Cases) {
    const QByteArray B = EncodeBMP(Image, C.Format);
    const auto U16 = [&](int At) { return qFromLittleEndian<quint16>(B.constData() + At); };
    const auto U32 = [&](int At) { return qFromLittleEndian<quint32>(B.constData() + At); };
    // Only compression 3, the 16-bit case, has three 4-byte colour masks after the info header.
    const int Masks = C.Compression == 3 ? 12 : 0;
    // The data offset is the 14-byte file header, the 40-byte info header, the masks, then 4 bytes
    // per palette entry. For 8 bits that is 14 + 40 + 1024 = 1078.
    const quint32 Offset = 14 + 40 + Masks + C.PaletteEntries * 4;
    EXPECT_EQ(B.left(2), "BM");
    EXPECT_EQ(U32(2), quint32(B.size()));
    EXPECT_EQ(U32(10), Offset);
    EXPECT_EQ(U32(18), 5u);
    EXPECT_EQ(U32(22), 3u);
    EXPECT_EQ(U16(28), C.BitCount) << int(C.Format);
    EXPECT_EQ(U32(30), quint32(C.Compression)) << int(C.Format);
    // The image size is the stride times three rows. The stride is each row padded to 4 bytes, so
    // 5 pixels at 24 bits take 15 bytes, padded to 16.
    EXPECT_EQ(U32(34), quint32(C.Stride * 3)) << int(C.Format);
    EXPECT_EQ(U32(38), 11811u);
    EXPECT_EQ(U32(46), quint32(C.PaletteEntries));
    // Nothing follows the pixel rows.
    EXPECT_EQ(quint32(B.size()), Offset + C.Stride * 3) << int(C.Format);
    if (Masks) {
      EXPECT_EQ(U32(54), 0xF800u);
      EXPECT_EQ(U32(58), 0x07E0u);
      EXPECT_EQ(U32(62), 0x001Fu);
    }
  }
}

TEST(BmpWriter, BottomRowFirstInBlueGreenRedOrder) {
  QImage Image(1, 2, QImage::Format_RGB32);
  Image.setPixel(0, 0, qRgb(10, 20, 30));
  Image.setPixel(0, 1, qRgb(40, 50, 60));
  const QByteArray B = EncodeBMP(Image, TKelPixelFormat::pf24bit);
  // At 24 bits there is no palette or mask, so data starts at 54. The bottom row (40, 50, 60)
  // comes first as 3C 32 28 plus a pad byte, then the top row.
  EXPECT_EQ(B.mid(54).toHex(), QByteArray("3c322800"
                                          "1e140a00"));
  const QByteArray B16 = EncodeBMP(Image, TKelPixelFormat::pf16bit);
  // 40,50,60 -> 5,12,7 -> 0010 1011 0000 0111 = 0x2987? r<<11 | g<<5 | b
  const int Bottom = (40 >> 3) << 11 | (50 >> 2) << 5 | (60 >> 3);
  // Offset 66 is 54 plus the 12 mask bytes, so this reads the first pixel written, from the bottom
  // row.
  EXPECT_EQ(qFromLittleEndian<quint16>(B16.constData() + 66), Bottom);
}

TEST(ColorReduction, NearestMapsOntoThePaletteAndDitherKeepsTheMean) {
  // 50 % grey onto black and white: nearest gives all white (128 is nearer to 255),
  // Floyd-Steinberg about half black.
  QImage Grey(64, 64, QImage::Format_RGB32);
  Grey.fill(qRgb(128, 128, 128));
  const QVector<QRgb> BW = FixedPalette(TKelColorReduction::rmMonochrome);
  // The palette holds only black and white, so red 0 marks a black pixel.
  auto BlackShare = [](const QImage& Indexed) {
    int Black = 0;
    for (int Y = 0; Y < Indexed.height(); ++Y)
      for (int X = 0; X < Indexed.width(); ++X)
        Black += qRed(Indexed.pixel(X, Y)) == 0;
    return double(Black) / (Indexed.width() * Indexed.height());
  };
  EXPECT_EQ(BlackShare(MapToPalette(Grey, BW, TKelDitherMode::dmNearest)), 0.0);
  // Error diffusion spreads the rounding error, so about half the pixels turn black, within two
  // percent.
  EXPECT_NEAR(BlackShare(MapToPalette(Grey, BW, TKelDitherMode::dmFloydSteinberg)), 0.5, 0.02);
}

TEST(ColorReduction, FixedPaletteSizes) {
  struct TCase {
    TKelColorReduction Reduction;
    int Size;
  };
  const TCase Cases[] = {
      {TKelColorReduction::rmWindows20, 20},  {TKelColorReduction::rmWindows256, 256},
      {TKelColorReduction::rmWindowsGray, 4}, {TKelColorReduction::rmMonochrome, 2},
      {TKelColorReduction::rmGrayScale, 256}, {TKelColorReduction::rmNetscape, 216}};
  for (const TCase& C : Cases)
    EXPECT_EQ(FixedPalette(C.Reduction).size(), C.Size);
  // Grey-scale entry 128 is grey 128, and the last Netscape entry is white.
  EXPECT_EQ(FixedPalette(TKelColorReduction::rmGrayScale)[128], qRgb(128, 128, 128));
  EXPECT_EQ(FixedPalette(TKelColorReduction::rmNetscape)[215], qRgb(255, 255, 255));
}

TEST(ColorReduction, AdaptivePaletteKeepsFewColoursExactly) {
  QImage Image = RedRow({1, 2, 3, 3});
  // Reds 1, 2, 3 and 3 are three distinct colours, kept as three entries rather than filled out to
  // the limit.
  EXPECT_EQ(AdaptivePalette(Image, 256).size(), 3);
  // A gradient has many colours, so the palette is cut down to at most the limit.
  EXPECT_LE(AdaptivePalette(Gradient(64, 64), 16).size(), 16);
}

} // namespace
} // namespace plotiva
