// Colour reduction for indexed pictures: fixed palettes, an adaptive palette, and
// mapping an image onto a palette, nearest colour or with error diffusion.
#pragma once

#include <QImage>
#include <QVector>

namespace plotiva {

// Error diffusion kernels, in the order of the GIF options' dither list.
enum class TKelDitherMode {
  dmNearest,
  dmFloydSteinberg,
  dmStucki,
  dmSierra,
  dmJaJuNI,
  dmSteveArche,
  dmBurkes
};

// Palettes, in the order of the GIF options' reduction list.
enum class TKelColorReduction {
  rmNone,        // the picture's own colours; adaptive when there are more than 256
  rmWindows20,   // the 20 static system colours
  rmWindows256,  // the 20 system colours, the web cube and greys
  rmWindowsGray, // black, grey, silver, white
  rmMonochrome,  // black and white
  rmGrayScale,   // 256 greys
  rmNetscape,    // the 216 colours of the web cube
  rmQuantize,    // adaptive, 2^ReductionBits colours
  rmQuantize256  // adaptive, 256 colours
};

// The 16 standard colours (black, maroon, green, ... white).
QVector<QRgb> StandardPalette16();
// The palette of a fixed reduction; empty for the adaptive ones and rmNone.
QVector<QRgb> FixedPalette(TKelColorReduction Reduction);
// Image's own colours when there are at most MaxColors of them, else a median-cut
// palette of MaxColors entries (at least 2).
QVector<QRgb> AdaptivePalette(const QImage& Image, int MaxColors);
// The palette Reduction gives Image (Bits: the colour bits of rmQuantize, 1..8).
QVector<QRgb> ReductionPalette(const QImage& Image, TKelColorReduction Reduction, int Bits = 8);

// Image as Indexed8 over Palette (1..256 entries): every pixel takes the nearest
// palette colour; with a dither mode other than dmNearest the error is spread to
// the neighbours still to come.
QImage MapToPalette(const QImage& Image, const QVector<QRgb>& Palette, TKelDitherMode Dither);

} // namespace plotiva
