/*
 * Encodes QImages into BMP, JPEG, PNG, GIF and PCX byte arrays in memory, and converts images to
 * the pixel formats those writers store. BMP and PCX are assembled by hand from little-endian
 * header fields and row data. JPEG goes through libjpeg with a setjmp-based error exit, and its
 * header is then rewritten to carry a density. PNG uses Qt's image writer, and GIF uses giflib
 * with a callback that appends to a QByteArray. Failures the encoders detect raise EKelError.
 */
#include "export/PictureWriters.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "export/ColorReduction.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <csetjmp>
#include <cstdlib>

namespace plotiva {

namespace {

// Little-endian values appended to a byte array.
void Put16(QByteArray& Out, int V) {
  // Low byte first: 0x1234 is appended as 0x34, 0x12.
  Out.append(char(V & 0xFF));
  Out.append(char((V >> 8) & 0xFF));
}
void Put32(QByteArray& Out, quint32 V) {
  Put16(Out, int(V & 0xFFFF));
  Put16(Out, int(V >> 16));
}

// Reduces each channel to Bits bits and widens it back by repeating its top bits,
// as a display of that depth shows it.
int CutChannel(int V, int Bits) {
  // The shifts stay non-negative only for Bits 4 to 8. Example with Bits 5 and V 200: Kept is 25,
  // 25 << 3 = 200, 25 >> 2 = 6, result 206. With Bits 6 the result is 200 | 3 = 203.
  const int Kept = V >> (8 - Bits);
  return (Kept << (8 - Bits)) | (Kept >> (2 * Bits - 8));
}

QImage CutChannels(const QImage& Image, int RedBits, int GreenBits, int BlueBits) {
  QImage Result = Image.convertToFormat(QImage::Format_RGB32);
  for (int Y = 0; Y < Result.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = 0; X < Result.width(); ++X)
      Line[X] = qRgb(CutChannel(qRed(Line[X]), RedBits), CutChannel(qGreen(Line[X]), GreenBits),
                     CutChannel(qBlue(Line[X]), BlueBits));
  }
  return Result;
}

// One row of BMP pixel data (not yet padded).
QByteArray BmpRow(const QImage& Image, int Y, int Bits) {
  QByteArray Row;
  const int W = Image.width();
  // Palette images: each source byte is taken as an index masked to Bits bits, and PerByte indexes
  // are packed high-first, with zeros filling a short last byte. Example at 4 bits: indexes 3 and
  // 10 give 0x3A.
  if (Bits <= 8) {
    const uchar* In = Image.constScanLine(Y);
    const int PerByte = 8 / Bits;
    for (int X = 0; X < W; X += PerByte) {
      int Byte = 0;
      for (int i = 0; i < PerByte; ++i)
        Byte = (Byte << Bits) | (X + i < W ? In[X + i] & ((1 << Bits) - 1) : 0);
      Row.append(char(Byte));
    }
    return Row;
  }
  const auto* In = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
  for (int X = 0; X < W; ++X) {
    const int R = qRed(In[X]), G = qGreen(In[X]), B = qBlue(In[X]);
    switch (Bits) {
    case 15:
      // 5-5-5 from the top bits of each channel, in a little-endian 16-bit word whose top bit is
      // zero.
      Put16(Row, ((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3));
      break;
    case 16:
      Put16(Row, ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
      break;
    default:
      Row.append(char(B));
      Row.append(char(G));
      Row.append(char(R));
      if (Bits == 32) Row.append(char(0));
    }
  }
  return Row;
}

void RaiseInvalidJpeg() {
  throw EKelError(MsgText(TMsg::JpegDpiInvalid));
}

} // namespace

// Any format not listed, pfDevice and pf32bit among them, counts as 32 bits.
int BitsPerPixel(TKelPixelFormat Format) {
  switch (Format) {
  case TKelPixelFormat::pf1bit:
    return 1;
  case TKelPixelFormat::pf4bit:
    return 4;
  case TKelPixelFormat::pf8bit:
    return 8;
  case TKelPixelFormat::pf15bit:
    return 15;
  case TKelPixelFormat::pf16bit:
    return 16;
  case TKelPixelFormat::pf24bit:
    return 24;
  default:
    return 32;
  }
}

QImage ConvertToMonochrome(const QImage& Image) {
  return MapToPalette(Image, FixedPalette(TKelColorReduction::rmMonochrome),
                      TKelDitherMode::dmNearest);
}

// Formats of 8 bits or fewer become palette images by nearest-colour mapping. 15 and 16 bits keep
// RGB32 pixels with reduced channel precision, and the rest become plain RGB32.
QImage ConvertToPixelFormat(const QImage& Image, TKelPixelFormat Format) {
  switch (Format) {
  case TKelPixelFormat::pf1bit:
    return ConvertToMonochrome(Image);
  case TKelPixelFormat::pf4bit:
    return MapToPalette(Image, StandardPalette16(), TKelDitherMode::dmNearest);
  case TKelPixelFormat::pf8bit:
    return MapToPalette(Image, AdaptivePalette(Image, 256), TKelDitherMode::dmNearest);
  case TKelPixelFormat::pf15bit:
    return CutChannels(Image, 5, 5, 5);
  case TKelPixelFormat::pf16bit:
    return CutChannels(Image, 5, 6, 5);
  default:
    return Image.convertToFormat(QImage::Format_RGB32);
  }
}

QByteArray EncodeBMP(const QImage& Image, TKelPixelFormat Format) {
  const int Bits = BitsPerPixel(Format);
  const QImage Pixels =
      Bits <= 8 ? ConvertToPixelFormat(Image, Format) : Image.convertToFormat(QImage::Format_RGB32);
  const int StoredBits = Bits == 15 ? 16 : Bits;
  // Rows are padded to 4 bytes: width 3 at 24 bits needs 9 bytes, rounded up to 12; width 10 at 1
  // bit needs 4.
  const int Stride = ((Pixels.width() * StoredBits + 31) / 32) * 4;
  const int PaletteSize = Bits <= 8 ? 1 << Bits : 0;
  const bool BitFields = Bits == 16;
  // File header 14 and info header 40, plus 12 for three masks and 4 per palette entry: 8 bits
  // gives 14 + 40 + 1024 = 1078.
  const quint32 DataOffset = 14 + 40 + (BitFields ? 12 : 0) + PaletteSize * 4;
  // The file's sizes are 32-bit fields.
  const quint64 Size64 = quint64(Stride) * quint64(Pixels.height()) + DataOffset;
  // Computed in 64 bits first, so a huge picture raises instead of wrapping the 32-bit size
  // fields.
  if (Size64 > 0xFFFFFFFFull)
    throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {QStringLiteral("bmp")}));
  const quint32 DataSize = quint32(Size64 - DataOffset);

  QByteArray Out;
  Out.append("BM");
  Put32(Out, DataOffset + DataSize);
  Put32(Out, 0);
  Put32(Out, DataOffset);
  Put32(Out, 40);
  Put32(Out, quint32(Pixels.width()));
  Put32(Out, quint32(Pixels.height()));
  Put16(Out, 1);
  Put16(Out, StoredBits);
  // Compression 3 declares the bitfields for 16-bit; 15-bit uses 0, which BMP reads as 5-5-5.
  Put32(Out, BitFields ? 3 : 0);
  Put32(Out, DataSize);
  // The resolution comes from the caller's image, not the converted one; negative values are
  // written as 0.
  Put32(Out, quint32(std::max(0, Image.dotsPerMeterX())));
  Put32(Out, quint32(std::max(0, Image.dotsPerMeterY())));
  Put32(Out, quint32(PaletteSize));
  Put32(Out, 0);
  if (BitFields) {
    Put32(Out, 0xF800);
    Put32(Out, 0x07E0);
    Put32(Out, 0x001F);
  }
  const QVector<QRgb> Table = Pixels.colorTable();
  for (int i = 0; i < PaletteSize; ++i) {
    const QRgb C = i < Table.size() ? Table[i] : 0;
    Out.append(char(qBlue(C)));
    Out.append(char(qGreen(C)));
    Out.append(char(qRed(C)));
    Out.append(char(0));
  }
  // Rows are written bottom-up, as the positive height in the header declares.
  for (int Y = Pixels.height() - 1; Y >= 0; --Y) {
    QByteArray Row = BmpRow(Pixels, Y, Bits);
    Row.append(QByteArray(Stride - Row.size(), '\0'));
    Out.append(Row);
  }
  return Out;
}

namespace {

// libjpeg reports fatal errors through error_exit, which must not return.
struct TJpegError {
  // Manager must stay the first member, because the error pointer libjpeg passes back is cast to
  // the whole struct.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr Info) {
  // Jumps back to the setjmp in CompressJpeg, which destroys the compressor and returns false.
  std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1);
}

// Plain C state only between setjmp and the end: nothing to unwind on an error.
bool CompressJpeg(const QImage& Pixels, int Quality, bool BestQuality, unsigned char** Out,
                  unsigned long* OutSize) {
  jpeg_compress_struct Info;
  TJpegError Error;
  Info.err = jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = JpegErrorExit;
  if (setjmp(Error.Jump)) {
    jpeg_destroy_compress(&Info);
    return false;
  }
  jpeg_create_compress(&Info);
  // libjpeg allocates the output buffer here; EncodeJPEG frees it.
  jpeg_mem_dest(&Info, Out, OutSize);
  const bool Grey = Pixels.format() == QImage::Format_Grayscale8;
  Info.image_width = JDIMENSION(Pixels.width());
  Info.image_height = JDIMENSION(Pixels.height());
  // The component count must match the row layout: one byte per pixel for Grayscale8, three for
  // RGB888.
  Info.input_components = Grey ? 1 : 3;
  Info.in_color_space = Grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&Info);
  // Quality is set after the defaults, which would otherwise reset it.
  jpeg_set_quality(&Info, Quality, TRUE);
  if (BestQuality) {
    // Full colour resolution keeps thin coloured lines and text; the slower exact DCT.
    Info.comp_info[0].h_samp_factor = 1;
    Info.comp_info[0].v_samp_factor = 1;
    Info.dct_method = JDCT_ISLOW;
  } else {
    Info.dct_method = JDCT_IFAST;
  }
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Row = const_cast<JSAMPROW>(Pixels.constScanLine(int(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return true;
}

} // namespace

QByteArray EncodeJPEG(const QImage& Image, int Quality, bool GrayScale, int Dpi, bool BestQuality) {
  const QImage Pixels =
      Image.convertToFormat(GrayScale ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  const bool Ok = !Pixels.isNull() &&
                  CompressJpeg(Pixels, std::clamp(Quality, 1, 100), BestQuality, &Buffer, &Size);
  QByteArray Bytes =
      Ok ? QByteArray(reinterpret_cast<const char*>(Buffer), qsizetype(Size)) : QByteArray();
  // Freed on both paths; on success the bytes were already copied into the QByteArray.
  std::free(Buffer);
  if (!Ok) throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {QStringLiteral("jpeg")}));
  return SetJpegDensity(Bytes, Dpi);
}

QByteArray SetJpegDensity(const QByteArray& Jpeg, int Dpi) {
  const auto* In = reinterpret_cast<const uchar*>(Jpeg.constData());
  const qsizetype Size = Jpeg.size();
  if (Size < 2 || In[0] != 0xFF || In[1] != 0xD8) RaiseInvalidJpeg();
  // Density is clamped to a 16-bit field and written big-endian twice after the fixed prefix,
  // followed by two zero bytes. Example: 300 gives 0x01 0x2C twice.
  const int Density = std::clamp(Dpi, 0, 0xFFFF);
  QByteArray Out = QByteArray::fromHex("FFD8FFE000104A46494600010201");
  Out.append(char(Density >> 8)).append(char(Density & 0xFF));
  Out.append(char(Density >> 8)).append(char(Density & 0xFF));
  Out.append(2, '\0');
  // Walks the segments after the two checked opening bytes, copying each kept segment behind the
  // new header.
  qsizetype Pos = 2;
  while (Pos < Size) {
    if (In[Pos] != 0xFF || Pos + 1 >= Size) RaiseInvalidJpeg();
    const uchar Marker = In[Pos + 1];
    if (Marker == 0xFF) { // fill byte before a marker
      ++Pos;
      continue;
    }
    if (Marker == 0xDA) { // start of scan: the rest is image data
      Out.append(Jpeg.mid(Pos));
      break;
    }
    if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD9)) {
      Out.append(Jpeg.mid(Pos, 2));
      Pos += 2;
      continue;
    }
    if (Pos + 4 > Size) RaiseInvalidJpeg();
    // The big-endian length counts its own two bytes: a segment at Pos 2 with length bytes 00 43
    // gives Length 67, so the next segment starts at 71.
    const int Length = (In[Pos + 2] << 8) | In[Pos + 3];
    if (Length < 2 || Pos + 2 + Length > Size) RaiseInvalidJpeg();
    // Application segments E0 to EF and comments FE are dropped, so any such header from the
    // encoder is replaced by the new one.
    const bool Dropped = (Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE;
    if (!Dropped) Out.append(Jpeg.mid(Pos, 2 + Length));
    Pos += 2 + Length;
  }
  return Out;
}

QByteArray EncodePNG(const QImage& Image, int Level) {
  // Qt's PNG writer takes 0..100 and scales it down to the zlib level (x * 9 / 100):
  // the smallest value that gives Level.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "png");
  // Example: Level 1 gives (100 + 8) / 9 = 12, which Qt scales back to 12 * 9 / 100 = 1; Level 9
  // gives 100.
  Writer.setCompression((std::clamp(Level, 0, 9) * 100 + 8) / 9);
  if (!Writer.write(Image))
    throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {QStringLiteral("png")}));
  return Bytes;
}

namespace {

int AppendToByteArray(GifFileType* File, const GifByteType* Data, int Length) {
  static_cast<QByteArray*>(File->UserData)->append(reinterpret_cast<const char*>(Data), Length);
  return Length;
}

// Closes the writer however encoding ends.
struct TGifCloser {
  void operator()(GifFileType* File) const {
    int Error = 0;
    EGifCloseFile(File, &Error);
  }
};

} // namespace

QByteArray EncodeGIF(const QImage& Indexed) {
  const QVector<QRgb> Table = Indexed.colorTable();
  const int W = Indexed.width(), H = Indexed.height();
  // Only 8-bit indexed images with a colour table are accepted, and GIF stores the sizes in 16-bit
  // fields.
  if (Indexed.format() != QImage::Format_Indexed8 || Table.isEmpty() || W > 0xFFFF || H > 0xFFFF)
    throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {QStringLiteral("gif")}));
  // Bits is the smallest value of at least 1 whose 2^Bits covers the table. Example: 5 colours
  // give 3 bits and 8 entries, the last three black.
  int Bits = 1;
  while ((1 << Bits) < Table.size())
    ++Bits;
  std::vector<GifColorType> Colors(std::size_t(1) << Bits, GifColorType{0, 0, 0});
  for (int i = 0; i < Table.size(); ++i)
    Colors[i] = GifColorType{GifByteType(qRed(Table[i])), GifByteType(qGreen(Table[i])),
                             GifByteType(qBlue(Table[i]))};
  QByteArray Out;
  int Error = 0;
  std::unique_ptr<GifFileType, TGifCloser> File(EGifOpen(&Out, AppendToByteArray, &Error));
  // If EGifOpen failed, File is null, Map stays null and the encode raises below. A non-null File
  // is closed on every exit.
  ColorMapObject* Map = File ? GifMakeMapObject(1 << Bits, Colors.data()) : nullptr;
  bool Ok = Map != nullptr;
  if (Ok) {
    EGifSetGifVersion(File.get(), true);
    Ok = EGifPutScreenDesc(File.get(), W, H, Bits, 0, Map) == GIF_OK &&
         EGifPutImageDesc(File.get(), 0, 0, W, H, false, nullptr) == GIF_OK;
    for (int Y = 0; Ok && Y < H; ++Y)
      Ok =
          EGifPutLine(File.get(), const_cast<GifPixelType*>(Indexed.constScanLine(Y)), W) == GIF_OK;
    GifFreeMapObject(Map);
  }
  if (!Ok) throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {QStringLiteral("gif")}));
  File.reset(); // writes the trailer
  return Out;
}

QByteArray EncodePCX(const QImage& Image) {
  const int W = Image.width(), H = Image.height();
  if (W > 0xFFFF || H > 0xFFFF) throw EKelError(FormatMsg(TMsg::PcxTooLarge, {W, H}));
  const QImage Pixels = Image.convertToFormat(QImage::Format_RGB32);
  QByteArray Out;
  Out.append(char(10)).append(char(5)).append(char(1)).append(char(8));
  Put16(Out, 0);
  Put16(Out, 0);
  Put16(Out, W - 1);
  Put16(Out, H - 1);
  Put16(Out, W);
  Put16(Out, H);
  Out.append(48, '\0'); // a 24-bit picture has no palette
  Out.append(char(0)).append(char(3));
  Put16(Out, W);
  Put16(Out, 1);
  Out.append(58, '\0');

  // Each row is stored as three planes, red, green then blue, each W bytes long and compressed on
  // its own.
  QByteArray Plane(W, '\0');
  for (int Y = 0; Y < H; ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Pixels.constScanLine(Y));
    for (int Channel = 0; Channel < 3; ++Channel) {
      for (int X = 0; X < W; ++X)
        Plane[X] = char(Channel == 0   ? qRed(Line[X])
                        : Channel == 1 ? qGreen(Line[X])
                                       : qBlue(Line[X]));
      for (int X = 0; X < W;) {
        int Run = 1;
        // Runs stop at 63, so the count byte 0xC0 + Run never exceeds 0xFF.
        while (Run < 63 && X + Run < W && Plane[X + Run] == Plane[X])
          ++Run;
        const uchar Byte = uchar(Plane[X]);
        // A single byte below 0xC0 is written bare. Anything else gets a count byte, because a
        // bare value of 0xC0 or more would read as a count. Example: four bytes of 0x20 become C4
        // 20.
        if (Run > 1 || Byte >= 0xC0) Out.append(char(0xC0 + Run));
        Out.append(char(Byte));
        X += Run;
      }
    }
  }
  Out.append(char(12));
  Out.append(768, '\0');
  return Out;
}

} // namespace plotiva
