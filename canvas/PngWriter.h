// A PNG encoder built for speed on chart pictures. A picture of at most 256
// colours (lines on a plain background) is written as a palette image of 1, 2,
// 4 or 8 bits per pixel, which is lossless and several times smaller to deflate;
// other pictures as 8-bit RGB. Rows are left unfiltered and deflated at a fast
// level: chart pictures are mostly runs of one colour.
#pragma once

#include <QByteArray>

class QImage;

namespace plotiva {

// zlib levels 0 (stored) to 9; 1 measured fastest at a size close to level 6's
// on line charts.
constexpr int PngFastLevel = 1;

// The PNG file bytes of Image (any format; alpha is dropped).
QByteArray EncodePng(const QImage& Image, int Level = PngFastLevel);

} // namespace plotiva
