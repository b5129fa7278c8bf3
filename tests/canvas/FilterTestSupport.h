// Small pictures shared by the filter tests.
#pragma once

#include "canvas/Filter.h"
#include "core/Color.h"
#include "core/Types.h"

#include <QImage>
#include <memory>
#include <vector>

namespace plotiva::test {

// A filter of a registered filter class, outside any collection.
inline std::unique_ptr<TKelFilter> NewFilter(const TClassInfo& Class) {
  return std::unique_ptr<TKelFilter>(static_cast<TKelFilter*>(Class.Factory(nullptr).release()));
}

// A picture of Width by Height whose pixels, row by row, are Colors (0x00BBGGRR).
inline QImage PictureOf(int Width, int Height, const std::vector<TColor>& Colors,
                        QImage::Format Format = QImage::Format_RGB32) {
  QImage Image(Width, Height, Format);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const TColor C = Colors[std::size_t(y * Width + x)];
      Image.setPixel(x, y, qRgb(RedOf(C), GreenOf(C), BlueOf(C)));
    }
  return Image;
}

// Every pixel row by row as 0x00BBGGRR.
inline std::vector<TColor> ColorsOf(const QImage& Image) {
  std::vector<TColor> Result;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb P = Image.pixel(x, y);
      Result.push_back(RGBColor(qRed(P), qGreen(P), qBlue(P)));
    }
  return Result;
}

// Pixel (x, y) holds a distinct colour: red = x, green = y, blue = 7.
inline QImage Numbered(int Width, int Height) {
  std::vector<TColor> Colors;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      Colors.push_back(RGBColor(x, y, 7));
  return PictureOf(Width, Height, Colors);
}

} // namespace plotiva::test
