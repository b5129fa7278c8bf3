/*
 * Encodes a QImage as a PNG byte string: the signature, then IHDR, PLTE for palette images, one
 * IDAT and IEND. PaletteOf collects up to 256 opaque colours, and the result decides between
 * palette rows (PaletteRows) and RGB rows (RgbRows). Both kinds of row start with a zero filter
 * byte and are deflated by zlib in one call. Runs of one colour are skipped in 16-pixel blocks
 * that BlockIs compares as four-pixel vectors. Alpha is dropped by forcing every pixel opaque.
 */
#include "canvas/PngWriter.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace plotiva {

namespace {

constexpr int MaxPaletteColors = 256;

void PutBigEndian(QByteArray& Out, quint32 Value) {
  // PNG stores lengths, sizes and CRCs as big-endian 32-bit values.
  const char Bytes[4] = {char(Value >> 24), char(Value >> 16), char(Value >> 8), char(Value)};
  Out.append(Bytes, 4);
}

void PutChunk(QByteArray& Out, const char Type[4], const QByteArray& Data) {
  PutBigEndian(Out, quint32(Data.size()));
  const qsizetype Start = Out.size();
  Out.append(Type, 4);
  Out.append(Data);
  const auto* Bytes = reinterpret_cast<const Bytef*>(Out.constData() + Start);
  // The CRC covers the type and the data but not the length, which is why Start is taken after the
  // length is written.
  PutBigEndian(Out, quint32(crc32(0, Bytes, uInt(Out.size() - Start))));
}

constexpr QRgb Opaque = 0xFF000000u;

// Pictures are mostly long runs of one colour: a block of pixels is compared
// at once, four pixels to a vector (the compiler's generic vectors, which it
// maps to the machine's own).
constexpr int RunBlock = 16;

bool BlockIs(const QRgb* Pixels, QRgb Color) {
  using TFourPixels = quint32 __attribute__((vector_size(16)));
  TFourPixels Diff{};
  for (int i = 0; i < RunBlock; i += 4) {
    TFourPixels Four;
    std::memcpy(&Four, Pixels + i, sizeof Four);
    // Forcing the alpha bits on before the XOR makes pixels that differ only in alpha compare
    // equal to Color, which is always opaque.
    Diff |= (Four | Opaque) ^ Color;
  }
  return (Diff[0] | Diff[1] | Diff[2] | Diff[3]) == 0;
}

// The picture's colours in order of first appearance, or empty past 256.
std::vector<QRgb> PaletteOf(const QImage& Image) {
  const int W = Image.width();
  const int H = Image.height();
  // The list is seeded with the first pixel, so an image of a single colour gives one entry and 1
  // bit per pixel.
  QRgb Last = reinterpret_cast<const QRgb*>(Image.constScanLine(0))[0] | Opaque;
  std::vector<QRgb> Colors{Last};
  for (int y = 0; y < H; ++y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
    for (int x = 0; x < W;) {
      if (x + RunBlock <= W && BlockIs(Row + x, Last)) {
        x += RunBlock;
        continue;
      }
      const QRgb C = Row[x++] | Opaque;
      // Repeats of the previous colour skip the linear search of the list.
      if (C == Last) continue;
      Last = C;
      if (std::find(Colors.begin(), Colors.end(), C) != Colors.end()) continue;
      // A 257th distinct colour ends the scan with an empty list, which selects RGB.
      if (int(Colors.size()) == MaxPaletteColors) return {};
      Colors.push_back(C);
    }
  }
  return Colors;
}

int BitsFor(std::size_t Colors) {
  // For example, 3 colours need 2 bits, 16 need 4 and 17 need 8.
  return Colors <= 2 ? 1 : Colors <= 4 ? 2 : Colors <= 16 ? 4 : 8;
}

// Unfiltered rows of palette indexes packed Bits to a byte, high bits first.
// Index 0 is the zero the rows start as, so only other colours are written.
QByteArray PaletteRows(const QImage& Image, const std::vector<QRgb>& Colors, int Bits) {
  const int W = Image.width();
  const int H = Image.height();
  // One filter byte (0, none) and the packed indexes. For W = 10 and Bits = 2: (20 + 7) / 8 = 3,
  // so each row takes 4 bytes.
  const qsizetype RowBytes = 1 + (qsizetype(W) * Bits + 7) / 8;
  QByteArray Raw(RowBytes * H, '\0');
  QRgb Last = Colors.front();
  uchar LastIndex = 0;
  for (int y = 0; y < H; ++y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
    auto* Out = reinterpret_cast<uchar*>(Raw.data() + y * RowBytes + 1);
    for (int x = 0; x < W; ++x) {
      // Blocks are skipped only while the current colour is index 0: its bits are already zero, so
      // nothing has to be written. The loop's ++x completes the step of 16.
      if (LastIndex == 0 && x + RunBlock <= W && BlockIs(Row + x, Last)) {
        x += RunBlock - 1;
        continue;
      }
      const QRgb C = Row[x] | Opaque;
      if (C != Last) {
        Last = C;
        // Every colour is in the list, because PaletteOf collected all of them, so the index is
        // below 256.
        LastIndex = uchar(std::find(Colors.begin(), Colors.end(), C) - Colors.begin());
      }
      if (LastIndex == 0) continue;
      const int Bit = x * Bits;
      // For x = 5 and Bits = 2: Bit = 10, so the index goes into byte 1, shifted by 8 - 2 - 2 = 4.
      Out[Bit >> 3] |= uchar(LastIndex << (8 - Bits - (Bit & 7)));
    }
  }
  return Raw;
}

QByteArray RgbRows(const QImage& Image) {
  const int W = Image.width();
  const int H = Image.height();
  const qsizetype RowBytes = 1 + qsizetype(W) * 3;
  QByteArray Raw(RowBytes * H, '\0');
  for (int y = 0; y < H; ++y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
    auto* Out = reinterpret_cast<uchar*>(Raw.data() + y * RowBytes + 1);
    for (int x = 0; x < W; ++x) {
      *Out++ = uchar(qRed(Row[x]));
      *Out++ = uchar(qGreen(Row[x]));
      *Out++ = uchar(qBlue(Row[x]));
    }
  }
  return Raw;
}

QByteArray Deflate(const QByteArray& Raw, int Level) {
  // compressBound is the largest size that deflating can produce, so one call suffices; the buffer
  // is then cut to the real size.
  uLongf Size = compressBound(uLong(Raw.size()));
  QByteArray Out(qsizetype(Size), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(Out.data()), &Size,
                reinterpret_cast<const Bytef*>(Raw.constData()), uLong(Raw.size()),
                std::clamp(Level, 0, 9)) != Z_OK)
    return {};
  Out.truncate(qsizetype(Size));
  return Out;
}

} // namespace

QByteArray EncodePng(const QImage& Source, int Level) {
  // ARGB32 is used as it is; its alpha is ignored by the opaque mask and by the per-channel reads.
  const QImage Image =
      Source.format() == QImage::Format_RGB32 || Source.format() == QImage::Format_ARGB32
          ? Source
          : Source.convertToFormat(QImage::Format_RGB32);
  if (Image.isNull()) return {};
  const std::vector<QRgb> Colors = PaletteOf(Image);
  // An empty list means RGB at 8 bits per channel.
  const int Bits = Colors.empty() ? 8 : BitsFor(Colors.size());
  QByteArray Header;
  PutBigEndian(Header, quint32(Image.width()));
  PutBigEndian(Header, quint32(Image.height()));
  // Bit depth, colour type (3 palette, 2 RGB), compression, filter, interlace.
  Header.append(char(Bits)).append(char(Colors.empty() ? 2 : 3)).append(3, '\0');
  QByteArray Png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(Png, "IHDR", Header);
  if (!Colors.empty()) {
    QByteArray Palette;
    for (const QRgb C : Colors)
      Palette.append(char(qRed(C))).append(char(qGreen(C))).append(char(qBlue(C)));
    PutChunk(Png, "PLTE", Palette);
  }
  const QByteArray Data =
      Deflate(Colors.empty() ? RgbRows(Image) : PaletteRows(Image, Colors, Bits), Level);
  if (Data.isEmpty()) return {};
  PutChunk(Png, "IDAT", Data);
  PutChunk(Png, "IEND", {});
  return Png;
}

} // namespace plotiva
