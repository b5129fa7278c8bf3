// Pictures in chart documents: the graphic's class name and bytes worked out by
// hand, pictures of every holder coming back in both forms and drawing the same,
// and broken picture values that leave the picture empty and loading going on.
#include "ChartBytes.h"
#include "canvas/ChartBrush.h"
#include "canvas/Picture.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Titles.h"
#include "engine/Walls.h"
#include "io/ChartFile.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/TestSupport.h"
#include "tools/ChartImageTool.h"
#include "tools/Registration.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

QByteArray Hex(const char* Digits) { return QByteArray::fromHex(Digits); }

// A 2 by 1 bitmap of 24 bits, a red pixel then a blue one, each row padded to 4
// bytes: 14 bytes of file header, 40 of picture header, 8 of pixels (62 = 0x3E).
const QByteArray TinyBitmap = Hex("424D3E000000000000003600000028000000020000000100000001001800"
                                  "0000000008000000130B0000130B00000000000000000000"
                                  "0000FF" "FF0000" "0000");

// A 3 by 2 GIF made by an independent encoder (there is no GIF writer here): rows
// red, blue, green and green, blue, red.
const QByteArray TinyGif = Hex("47494638376103000200810000FF00000000FF0080000000002C000000000300"
                               "0200000809000104102020008080003B");

// Bytes of Image in a codec's format (for pictures that arrive as files).
QByteArray Encode(const QImage& Image, const char* Format) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter(&Buffer, Format).write(Image);
  return Buffer.data();
}

// Bands of colour, so that stretching and placement show in a render.
QImage Pattern(int W, int H) {
  QImage Image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Image.setPixel(x, y, qRgb(40 * (x % 6), 200 - 30 * (y % 5), 90));
  return Image;
}

QRgb Pixel(const TPicture& Picture, int X, int Y) { return Picture.Graphic().pixel(X, Y) & 0xFFFFFF; }

class ChartPictures : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterTools();
  }
};

} // namespace

TEST_F(ChartPictures, ABitmapIsItsClassNameItsByteCountAndItsFile) {
  TChart Chart;
  ASSERT_TRUE(Chart.BackImage()->LoadFromBytes(TinyBitmap));
  EXPECT_EQ(Pixel(*Chart.BackImage(), 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(*Chart.BackImage(), 1, 0), 0x0000FFu);
  // "BackImage.Data", binary of 74 bytes: 07 "TBitmap", the count 62, the file.
  const QByteArray Record = ShortString("BackImage.Data") + char(10) + Int32(74) +
                            ShortString("TBitmap") + Int32(62) + TinyBitmap;
  const QByteArray Binary = Store(Chart, false);
  EXPECT_TRUE(Binary.contains(Record)) << Binary.toHex().toStdString();
  // In text: two lines of 32 bytes, the last 10 bytes on the second.
  const QByteArray Text = Store(Chart, true);
  EXPECT_TRUE(Text.contains("  BackImage.Data = {\r\n"
                            "    07544269746D61703E000000424D3E0000000000000036000000280000000200\r\n"
                            "    000001000000010018000000000008000000130B0000130B0000000000000000"
                            "00000000FFFF00000000}\r\n"))
      << Text.toStdString();
  for (const QByteArray& Bytes : {Binary, Text}) {
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Bytes).isEmpty());
    TBackImage& Picture = *Loaded.BackImage();
    ASSERT_EQ(Picture.Graphic().size(), QSize(2, 1));
    EXPECT_EQ(Pixel(Picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(Picture, 1, 0), 0x0000FFu);
    EXPECT_EQ(Picture.Encoded().Bytes, TinyBitmap); // kept as read, not encoded again
  }
}

TEST_F(ChartPictures, EachGraphicClassKeepsItsBytesAndPicturesMadeInMemoryArePng) {
  const QImage Image = Pattern(6, 5);
  struct TCase {
    const char* Name;
    QByteArray Bytes;     // what the picture is read from; none: set in memory
    QByteArray Payload;   // expected after the class name
    bool Exact;           // lossless: the pixels come back as they were
  };
  const QByteArray Png = Encode(Image, "png"), Jpeg = Encode(Image, "jpeg"),
                   Ppm = Encode(Image, "ppm");
  const TCase Cases[] = {
      {"bitmap", TinyBitmap, ShortString("TBitmap") + Int32(62) + TinyBitmap, true},
      {"jpeg", Jpeg, ShortString("TJPEGImage") + Int32(std::int32_t(Jpeg.size())) + Jpeg, false},
      {"png", Png, ShortString("TPngImage") + Png, true},
      {"gif", TinyGif, ShortString("TGIFImage") + TinyGif, true},
      // A format files do not name, and an image made in memory: PNG.
      {"ppm", Ppm, ShortString("TPngImage") + Png, true},
      {"memory", {}, ShortString("TPngImage") + Png, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChart Chart;
    TBackImage& Picture = *Chart.BackWall().Picture();
    if (C.Bytes.isEmpty()) Picture.SetGraphic(Image);
    else ASSERT_TRUE(Picture.LoadFromBytes(C.Bytes));
    if (C.Bytes == TinyGif) EXPECT_EQ(Pixel(Picture, 2, 1), 0xFF0000u);
    const QByteArray Record = ShortString("Walls.Back.Picture.Data") + char(10) +
                              Int32(std::int32_t(C.Payload.size())) + C.Payload;
    const QByteArray Bytes = Store(Chart, false);
    ASSERT_TRUE(Bytes.contains(Record));
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Bytes).isEmpty());
    const TBackImage& Back = *Loaded.BackWall().Picture();
    ASSERT_EQ(Back.Graphic().size(), Picture.Graphic().size());
    if (C.Exact)
      EXPECT_EQ(Back.Graphic().convertToFormat(QImage::Format_RGB32),
                Picture.Graphic().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Store(Loaded, false), Bytes);
  }
}

TEST_F(ChartPictures, EveryHolderRoundTripsInBothFormsAndDrawsTheSame) {
  TChart Chart;
  Chart.Title().SetText({"Pictures"});
  auto* Line = new TLineSeries(&Chart);
  Line->SetName("Series1");
  Line->SetParentChart(&Chart);
  for (int i = 0; i < 6; ++i) Line->AddXY(i, (i * 7) % 5 + 1);
  ASSERT_TRUE(Chart.BackImage()->LoadFromBytes(Encode(Pattern(12, 8), "png")));
  Chart.SetBackImageMode(TKelBackImageMode::pbmTile);
  ASSERT_TRUE(Chart.BackWall().Picture()->LoadFromBytes(TinyBitmap));
  Chart.Title().Picture()->SetGraphic(Pattern(5, 3));
  ASSERT_TRUE(Chart.Legend().Brush().Image()->LoadFromBytes(TinyGif));
  auto* Tool = static_cast<TChartImageTool*>(Chart.Tools().Add(TChartImageTool::StaticClassInfo()));
  Tool->SetName("Tool1");
  Tool->SetSeries(Line);
  ASSERT_TRUE(Tool->Picture()->LoadFromBytes(Encode(Pattern(9, 9), "jpeg")));

  const QImage Direct = THeadlessHost(Chart, 400, 300).Render();
  Direct.save(TestOutputPath("io_pictures_direct.png"));
  const QByteArray Binary = Store(Chart, false);
  for (const bool Text : {false, true}) {
    SCOPED_TRACE(Text ? "text" : "binary");
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Store(Chart, Text)).isEmpty());
    ASSERT_EQ(Loaded.Tools().Count(), 1);
    EXPECT_FALSE(static_cast<TChartImageTool*>(Loaded.Tools().Item(0))->Picture()->Empty());
    const QImage After = THeadlessHost(Loaded, 400, 300).Render();
    After.save(TestOutputPath(Text ? "io_pictures_text.png" : "io_pictures_binary.png"));
    EXPECT_TRUE(ImagesMatch(Direct, After));
    EXPECT_EQ(Store(Loaded, false), Binary); // and the same bytes again
  }
}

TEST_F(ChartPictures, BrokenPicturesLeaveThePictureEmptyAndReadingGoesOn) {
  TChart Chart;
  Chart.BackImage()->LoadFromBytes(TinyBitmap);
  auto* Line = new TLineSeries(&Chart);
  Line->SetName("Series1");
  Line->SetParentChart(&Chart);
  Line->AddXY(1, 2);
  const QByteArray Good = Store(Chart, false);
  const QByteArray Value = char(10) + Int32(74) + ShortString("TBitmap") + Int32(62) + TinyBitmap;
  ASSERT_TRUE(Good.contains(Value));
  // A bitmap claiming 10000 by 1 pixels: refused before anything is allocated.
  QByteArray Wide = TinyBitmap;
  Wide.replace(18, 4, Int32(10000));
  const auto Binary = [](const QByteArray& Payload) {
    return char(10) + Int32(std::int32_t(Payload.size())) + Payload;
  };
  const char* Invalid = "Invalid property value";
  struct TCase {
    const char* Name;
    QByteArray Value;
    const char* Message;
    bool Hooked = true; // the picture read it; otherwise the reader passed it over
  };
  const TCase Cases[] = {
      {"empty value", Binary(""), Invalid},
      {"class name past the value", Binary("\x20TBit"), Invalid},
      {"no byte count", Binary(ShortString("TBitmap") + "\x3E"), Invalid},
      {"count past the value", Binary(ShortString("TBitmap") + Int32(63) + TinyBitmap), Invalid},
      {"negative count", Binary(ShortString("TBitmap") + Int32(-1) + TinyBitmap), Invalid},
      {"truncated bitmap", Binary(ShortString("TBitmap") + Int32(40) + TinyBitmap.left(40)), Invalid},
      {"garbage bitmap", Binary(ShortString("TBitmap") + Int32(8) + "garbage!"), Invalid},
      {"garbage png", Binary(ShortString("TPngImage") + Hex("89504E470D0A1A0A") + "junk"), Invalid},
      {"too large", Binary(ShortString("TBitmap") + Int32(62) + Wide), Invalid},
      {"unknown class", Binary(ShortString("TMetafile") + "\x01\x00\x00\x00 EMF"),
       "Class TMetafile not found"},
      {"not a binary value", Hex("0205"), Invalid, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QByteArray Bytes = Good;
    Bytes.replace(Value, C.Value);
    TChart Loaded;
    if (C.Hooked) Loaded.BackImage()->SetGraphic(Pattern(3, 3)); // whatever was there goes
    EXPECT_EQ(Restore(Loaded, Bytes), QStringList{C.Message});
    EXPECT_TRUE(Loaded.BackImage()->Empty());
    ASSERT_EQ(Loaded.SeriesCount(), 1); // read on after the picture
    EXPECT_EQ(Loaded.Series(0)->YValue(0), 2);
    // A hook that refuses stops there, repainting back on.
    TChart Stopped;
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    try {
      RestoreChartFromStream(Stopped, Buffer, false, [](const QString&) { return false; });
      ADD_FAILURE();
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message().toStdString(), C.Message);
    }
    EXPECT_TRUE(Stopped.AutoRepaint());
  }
  // Class names ignore case; bytes past a bitmap's count are passed over.
  QByteArray Lower = Good;
  Lower.replace(Value, Binary(ShortString("tbitmap") + Int32(62) + TinyBitmap + "tail"));
  TChart Loaded;
  EXPECT_TRUE(Restore(Loaded, Lower).isEmpty());
  EXPECT_EQ(Pixel(*Loaded.BackImage(), 1, 0), 0x0000FFu);
  // A value longer than the file is a broken stream, not a broken picture.
  QByteArray Cut = Good;
  Cut.replace(Value, char(10) + Int32(100000) + ShortString("TBitmap"));
  TChart Short;
  try {
    Restore(Short, Cut);
    ADD_FAILURE();
  } catch (const EKelError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
  EXPECT_TRUE(Short.AutoRepaint());
}
