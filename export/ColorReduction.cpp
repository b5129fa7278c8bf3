/*
 * Turns a picture into an 8-bit indexed image for export. First a palette is chosen: a fixed one
 * per reduction mode, or an adaptive one that keeps the picture's own colours when they fit and
 * otherwise asks giflib's quantizer. MapToPalette then maps each pixel to its nearest entry,
 * optionally spreading each pixel's rounding error to later pixels through one of seven diffusion
 * kernels. TNearestColor caches nearest-entry answers so repeated colours skip the full palette
 * scan.
 */
#include "export/ColorReduction.h"

#include <gif_lib.h>

#include <QSet>
#include <algorithm>
#include <array>
#include <vector>

namespace plotiva {

namespace {

constexpr QRgb Rgb(int R, int G, int B) {
  // Packs the channels into an opaque ARGB value, with alpha always 0xFF.
  return 0xFF000000u | (QRgb(R) << 16) | (QRgb(G) << 8) | QRgb(B);
}

QVector<QRgb> Windows20() {
  return {Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
          Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192),
          Rgb(192, 220, 192), Rgb(166, 202, 240), Rgb(255, 251, 240), Rgb(160, 160, 164),
          Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(255, 255, 0),
          Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255)};
}

// The 6 x 6 x 6 cube of the levels 0, 51, ... 255, red slowest.
QVector<QRgb> WebCube() {
  QVector<QRgb> Result;
  for (int R = 0; R < 6; ++R)
    for (int G = 0; G < 6; ++G)
      for (int B = 0; B < 6; ++B)
        Result.append(Rgb(R * 51, G * 51, B * 51));
  return Result;
}

QVector<QRgb> Greys(int Count) {
  QVector<QRgb> Result;
  for (int i = 0; i < Count; ++i) {
    // Spreads Count levels evenly from 0 to 255 with rounding: Count 4 gives 0, 85, 170, 255, and
    // Count 256 gives 0 to 255 one by one. A single level is black.
    const int V = Count == 1 ? 0 : (i * 255 + (Count - 1) / 2) / (Count - 1);
    Result.append(Rgb(V, V, V));
  }
  return Result;
}

// The system colours, the web cube and 20 greys between its levels fill 256 entries.
QVector<QRgb> Windows256() {
  QVector<QRgb> Result = Windows20() + WebCube();
  // 20 + 216 = 236 entries, so the loop adds 20 greys, from i = 1 (12) to i = 20 (242).
  for (int i = 1; Result.size() < 256; ++i) {
    const int V = i * 255 / 21;
    Result.append(Rgb(V, V, V));
  }
  return Result;
}

// One error-diffusion weight: offset right, offset down, weight.
struct TKernelTap {
  int DX, DY, Weight;
};
struct TKernel {
  int Divisor;
  std::vector<TKernelTap> Taps;
};

const TKernel& KernelOf(TKelDitherMode Mode) {
  // Each divisor equals the sum of its kernel's weights: 7 + 3 + 5 + 1 = 16 for the second kernel.
  // A pixel's whole error is therefore passed on, except for taps cut off at the image edges. The
  // first kernel has no taps, so it gives plain nearest-colour mapping.
  static const std::array<TKernel, 7> Kernels{{
      {1, {}},
      {16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}},
      {42,
       {{1, 0, 8},
        {2, 0, 4},
        {-2, 1, 2},
        {-1, 1, 4},
        {0, 1, 8},
        {1, 1, 4},
        {2, 1, 2},
        {-2, 2, 1},
        {-1, 2, 2},
        {0, 2, 4},
        {1, 2, 2},
        {2, 2, 1}}},
      {32,
       {{1, 0, 5},
        {2, 0, 3},
        {-2, 1, 2},
        {-1, 1, 4},
        {0, 1, 5},
        {1, 1, 4},
        {2, 1, 2},
        {-1, 2, 2},
        {0, 2, 3},
        {1, 2, 2}}},
      {48,
       {{1, 0, 7},
        {2, 0, 5},
        {-2, 1, 3},
        {-1, 1, 5},
        {0, 1, 7},
        {1, 1, 5},
        {2, 1, 3},
        {-2, 2, 1},
        {-1, 2, 3},
        {0, 2, 5},
        {1, 2, 3},
        {2, 2, 1}}},
      {200,
       {{2, 0, 32},
        {-3, 1, 12},
        {-1, 1, 26},
        {1, 1, 30},
        {3, 1, 16},
        {-2, 2, 12},
        {0, 2, 26},
        {2, 2, 12},
        {-3, 3, 5},
        {-1, 3, 12},
        {1, 3, 12},
        {3, 3, 5}}},
      {32, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}},
  }};
  // A mode outside the table is clamped to the first or last kernel.
  return Kernels[std::clamp(int(Mode), 0, int(Kernels.size()) - 1)];
}

// Nearest palette entry by squared RGB distance (the first of equals). Answers are
// remembered in a fixed-size table: dithered pictures meet millions of colours.
class TNearestColor {
public:
  // Only a reference to the palette is kept, so the palette must outlive this object.
  explicit TNearestColor(const QVector<QRgb>& Palette) : FPalette(Palette), FCache(1 << 16) {}
  uchar operator()(QRgb Color) {
    Color |= 0xFF000000u;
    // The 32-bit product wraps and its top 16 bits pick one of the 65536 slots. Two colours
    // meeting in one slot simply overwrite each other.
    TEntry& Slot = FCache[(Color * 2654435761u) >> 16];
    if (Slot.Color == Color) return Slot.Index;
    int Best = 0;
    long long BestDistance = -1;
    for (int i = 0; i < FPalette.size(); ++i) {
      const long long DR = qRed(Color) - qRed(FPalette[i]);
      const long long DG = qGreen(Color) - qGreen(FPalette[i]);
      const long long DB = qBlue(Color) - qBlue(FPalette[i]);
      const long long D = DR * DR + DG * DG + DB * DB;
      // The strict less-than keeps the first of equally near entries.
      if (BestDistance < 0 || D < BestDistance) {
        BestDistance = D;
        Best = i;
      }
    }
    Slot = TEntry{Color, uchar(Best)};
    return uchar(Best);
  }

private:
  struct TEntry {
    QRgb Color = 0; // never a real colour: those carry an opaque alpha
    uchar Index = 0;
  };
  const QVector<QRgb>& FPalette;
  std::vector<TEntry> FCache;
};

QImage IndexedLike(const QImage& Image, const QVector<QRgb>& Palette) {
  // The result has the source's size, resolution and colour table, but its pixels are not set.
  QImage Result(Image.size(), QImage::Format_Indexed8);
  Result.setColorTable(Palette);
  Result.setDotsPerMeterX(Image.dotsPerMeterX());
  Result.setDotsPerMeterY(Image.dotsPerMeterY());
  return Result;
}

} // namespace

QVector<QRgb> StandardPalette16() {
  return {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
          Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(128, 128, 128),
          Rgb(192, 192, 192), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
          Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
}

QVector<QRgb> FixedPalette(TKelColorReduction Reduction) {
  switch (Reduction) {
  case TKelColorReduction::rmWindows20:
    return Windows20();
  case TKelColorReduction::rmWindows256:
    return Windows256();
  case TKelColorReduction::rmWindowsGray:
    return {Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(192, 192, 192), Rgb(255, 255, 255)};
  case TKelColorReduction::rmMonochrome:
    return {Rgb(0, 0, 0), Rgb(255, 255, 255)};
  case TKelColorReduction::rmGrayScale:
    return Greys(256);
  case TKelColorReduction::rmNetscape:
    return WebCube();
  default:
    return {};
  }
}

QVector<QRgb> AdaptivePalette(const QImage& Image, int MaxColors) {
  // Asking for fewer than 2 or more than 256 colours is clamped into that range.
  MaxColors = std::clamp(MaxColors, 2, 256);
  const QImage Rgb32 = Image.convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> Colors;
  // Scanning stops once one colour more than allowed is found, because then the picture's own
  // colours cannot be used and the exact count no longer matters.
  for (int Y = 0; Y < Rgb32.height() && Colors.size() <= MaxColors; ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Rgb32.constScanLine(Y));
    for (int X = 0; X < Rgb32.width() && Colors.size() <= MaxColors; ++X)
      Colors.insert(Line[X] | 0xFF000000u);
  }
  // When the picture's own colours fit, they become the palette, sorted by their ARGB value so the
  // same picture always gives the same order. An empty picture gives an empty palette.
  if (Colors.size() <= MaxColors) {
    QVector<QRgb> Own(Colors.begin(), Colors.end());
    std::sort(Own.begin(), Own.end());
    return Own;
  }
  const auto Count = std::size_t(Rgb32.width()) * std::size_t(Rgb32.height());
  // giflib takes three separate channel planes, so the pixels are split one byte per channel in
  // row order.
  std::vector<GifByteType> R(Count), G(Count), B(Count), Out(Count);
  for (int Y = 0, i = 0; Y < Rgb32.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Rgb32.constScanLine(Y));
    for (int X = 0; X < Rgb32.width(); ++X, ++i) {
      R[i] = GifByteType(qRed(Line[X]));
      G[i] = GifByteType(qGreen(Line[X]));
      B[i] = GifByteType(qBlue(Line[X]));
    }
  }
  std::vector<GifColorType> Map(256);
  int Size = MaxColors;
  if (GifQuantizeBuffer(unsigned(Rgb32.width()), unsigned(Rgb32.height()), &Size, R.data(),
                        G.data(), B.data(), Out.data(), Map.data()) == GIF_ERROR)
    return Greys(MaxColors);
  QVector<QRgb> Result;
  // Size comes back as the number of colours the quantizer used; it is cut to between 1 and
  // MaxColors.
  for (int i = 0; i < std::clamp(Size, 1, MaxColors); ++i)
    Result.append(Rgb(Map[i].Red, Map[i].Green, Map[i].Blue));
  return Result;
}

QVector<QRgb> ReductionPalette(const QImage& Image, TKelColorReduction Reduction, int Bits) {
  switch (Reduction) {
  case TKelColorReduction::rmNone:
  case TKelColorReduction::rmQuantize256:
    // No reduction and rmQuantize256 both give an adaptive palette of up to 256 colours.
    return AdaptivePalette(Image, 256);
  case TKelColorReduction::rmQuantize:
    // Bits choose a power of two, clamped to 1..8: Bits 4 gives 16 colours, and Bits 0 gives 2.
    return AdaptivePalette(Image, 1 << std::clamp(Bits, 1, 8));
  default:
    return FixedPalette(Reduction);
  }
}

QImage MapToPalette(const QImage& Image, const QVector<QRgb>& Palette, TKelDitherMode Dither) {
  const QImage Source = Image.convertToFormat(QImage::Format_RGB32);
  QImage Result = IndexedLike(Source, Palette);
  // An empty palette or null picture returns before any pixel is mapped, since the nearest-colour
  // search needs at least one entry.
  if (Palette.isEmpty() || Source.isNull()) return Result;
  TNearestColor Nearest(Palette);
  const TKernel& Kernel = KernelOf(Dither);
  const int W = Source.width();
  // Errors of the rows still to come, a ring of rows of three channels each.
  int Rows = 1;
  // Rows is one more than the deepest tap: a kernel reaching 3 rows down keeps a ring of 4 rows.
  for (const TKernelTap& Tap : Kernel.Taps)
    Rows = std::max(Rows, Tap.DY + 1);
  std::vector<std::vector<float>> Errors(Rows, std::vector<float>(std::size_t(W) * 3, 0));
  for (int Y = 0; Y < Source.height(); ++Y) {
    auto& Current = Errors[Y % Rows];
    const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(Y));
    uchar* Out = Result.scanLine(Y);
    for (int X = 0; X < W; ++X) {
      // The wanted colour is the source pixel plus the error already pushed onto it, and it may
      // lie outside 0..255.
      const float Want[3] = {qRed(In[X]) + Current[X * 3], qGreen(In[X]) + Current[X * 3 + 1],
                             qBlue(In[X]) + Current[X * 3 + 2]};
      auto Channel = [](float V) { return std::clamp(int(V + 0.5f), 0, 255); };
      const uchar Index = Nearest(Rgb(Channel(Want[0]), Channel(Want[1]), Channel(Want[2])));
      Out[X] = Index;
      if (Kernel.Taps.empty()) continue;
      const QRgb Got = Palette[Index];
      // The error is taken from the unclamped wanted value, so an overshoot keeps flowing on. For
      // example, wanted red 270 mapped to 255 passes on 15.
      const float Error[3] = {Want[0] - qRed(Got), Want[1] - qGreen(Got), Want[2] - qBlue(Got)};
      for (const TKernelTap& Tap : Kernel.Taps) {
        const int TX = X + Tap.DX;
        if (TX < 0 || TX >= W) continue;
        auto& Row = Errors[(Y + Tap.DY) % Rows];
        for (int C = 0; C < 3; ++C)
          Row[TX * 3 + C] += Error[C] * float(Tap.Weight) / float(Kernel.Divisor);
      }
    }
    // The row just finished is zeroed so that it can hold errors for row Y + Rows when the ring
    // comes round again.
    std::fill(Current.begin(), Current.end(), 0.0f);
  }
  return Result;
}

} // namespace plotiva
