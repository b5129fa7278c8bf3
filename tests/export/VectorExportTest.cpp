// The helpers every vector export shares: numbers, colours, transparency, lines,
// and the paint through an export canvas.
#include "ExportTestSupport.h"

#include "canvas/Blend.h"
#include "canvas/RecordingCanvas.h"
#include "core/Color.h"
#include "engine/Format.h"
#include "export/VectorExport.h"

#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

namespace plotiva {
namespace {

TEST(VectorExport, NumbersNeverTakeTheLocaleSeparator) {
  TKelFormatSettings Comma = KelFormatSettings();
  const TKelFormatSettings Saved = Comma;
  Comma.DecimalSeparator = u',';
  SetKelFormatSettings(Comma);
  const QLocale SavedLocale;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct TCase {
    double Value;
    const char* Short;
    const char* Fixed3;
    const char* Fixed2;
  };
  const TCase Cases[] = {{0.5, "0.5", "0.500", "0.50"},
                         {0.7, "0.7", "0.700", "0.70"},
                         {12, "12", "12.000", "12.00"},
                         {-0.0001, "-0.0001", "0.000", "0.00"},
                         {1.0 / 3, "0.333333333333333", "0.333", "0.33"},
                         {340, "340", "340.000", "340.00"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(ShortNumber(C.Value), C.Short) << C.Value;
    EXPECT_EQ(FixedNumber(C.Value, 3), C.Fixed3) << C.Value;
    EXPECT_EQ(FixedNumber(C.Value, 2), C.Fixed2) << C.Value;
  }
  EXPECT_EQ(FixedNumber(std::numeric_limits<double>::quiet_NaN(), 3), "0.000");
  SetKelFormatSettings(Saved);
  QLocale::setDefault(SavedLocale);
}

TEST(VectorExport, ColourTexts) {
  struct TCase {
    TColor Color;
    const char* Name;
    const char* Function;
    const char* Hex;
  };
  const TCase Cases[] = {
      {RGBColor(0, 0, 0), "black", "rgb(0,0,0)", "#000000"},
      {RGBColor(255, 0, 0), "red", "rgb(255,0,0)", "#FF0000"},
      {RGBColor(0, 255, 255), "", "rgb(0,255,255)", "#00FFFF"}, // no aqua in the table
      {RGBColor(192, 192, 192), "silver", "rgb(192,192,192)", "#C0C0C0"},
      {RGBColor(1, 2, 3), "", "rgb(1,2,3)", "#010203"},
      {RGBColor(255, 255, 255), "white", "rgb(255,255,255)", "#FFFFFF"},
      {clWindow, "white", "rgb(255,255,255)", "#FFFFFF"}, // system colour resolved
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(BasicColorName(C.Color), C.Name) << C.Function;
    EXPECT_EQ(RGBFunctionText(C.Color), C.Function);
    EXPECT_EQ(HexColorText(C.Color), C.Hex);
  }
}

// The alpha of a transparency is exact: T x 255 / 100 rounded half to even.
// Through the binary 2.55 the halves at 10 % and 50 % would round down instead.
TEST(VectorExport, TransparencyAlphaRoundsTheExactHalfToEven) {
  struct TCase {
    TKelTransparency T;
    int Alpha;
    const char* Opacity;
  };
  const TCase Cases[] = {{0, 255, "1"},           {10, 229, "0.9"}, // 25.5 -> 26
                         {30, 179, "0.7"},                          // 76.5 -> 76
                         {50, 127, "0.5"},                          // 127.5 -> 128
                         {70, 77, "0.3"},                           // 178.5 -> 178
                         {90, 25, "0.1"},                           // 229.5 -> 230
                         {100, 0, "0"},           {1, 252, "0.99"}, // 2.55 -> 3
                         {0x80 | 30, 179, "0.7"}, // the owner's high bit is not part of it
                         {101, 0, "0"},           {-5, 255, "1"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(TransparencyAlpha(C.T), C.Alpha) << C.T;
    EXPECT_EQ(TransparencyOpacity(C.T), C.Opacity) << C.T;
  }
}

TEST(VectorExport, LinesEndInCrLfAsUtf8) {
  EXPECT_EQ(JoinLinesCrLf({"a", QString::fromUtf8("é"), ""}), QByteArray("a\r\n\xC3\xA9\r\n\r\n"));
}

// The neutral canvas records transparency for the writer and hands out a blend
// that mixes nothing; donuts reach it as polygons.
TEST(VectorExport, NeutralCanvasKeepsTransparencyAndDrawsDonutsAsPolygons) {
  TRecordingCanvas Canvas;
  Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 100, 100));
  auto Blend = Canvas.BeginBlending(MakeRect(0, 0, 10, 10), 0x80 | 40);
  ASSERT_TRUE(Blend); // callers end only the blends they got
  EXPECT_EQ(Canvas.Transparency(), 40);
  Canvas.EndBlending(std::move(Blend));
  EXPECT_EQ(Canvas.Transparency(), 0);
  Canvas.Donut(50, 50, 40, 30, 0, std::numbers::pi / 2, 50);
  ASSERT_EQ(Canvas.CallsOf("Polygon").size(), 1u);
  const TPointArray P = Canvas.CallsOf("Polygon")[0].Points;
  EXPECT_EQ(P.front(), (TPoint{90, 50}));
  EXPECT_EQ(P.back(), (TPoint{70, 50}));
}

// A canvas that fails in the middle of the paint.
class TThrowingCanvas : public TRecordingCanvas {
public:
  void Rectangle(int, int, int, int) override { throw std::runtime_error("disk full"); }
  void FillRect(const TRect&) override { throw std::runtime_error("disk full"); }
};

TEST(VectorExport, ThePanelGetsItsCanvasAndRepaintingBackWhenThePaintThrows) {
  test::TExportChart Fixture;
  TCanvas3D* Own = &Fixture.Chart.Canvas();
  Fixture.Chart.SetAutoRepaint(true);
  Fixture.Chart.SetMonochrome(true);
  TThrowingCanvas Canvas;
  EXPECT_THROW(PaintThroughCanvas(Fixture.Chart, Canvas, 100, 80), std::runtime_error);
  EXPECT_EQ(&Fixture.Chart.Canvas(), Own);
  EXPECT_TRUE(Fixture.Chart.AutoRepaint());
  EXPECT_TRUE(Canvas.Monochrome()); // settings copied before the paint
}

} // namespace
} // namespace plotiva
