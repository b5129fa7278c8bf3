// Byte-level picture writers: pixel formats of bitmaps, BMP files of every colour
// depth, the JFIF density rewrite of JPEG streams, PNG with a zlib level, and PCX.
// Everything is produced in memory; the caller decides where the bytes go.
#pragma once

#include <QByteArray>
#include <QImage>

namespace plotiva {

// Colour depths of a bitmap, in the order of the bitmap options' colour list.
// pfDevice is the screen's format (32 bits per pixel).
enum class TKelPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// Bits per pixel stored for Format (15 for pf15bit, 32 for the device).
int BitsPerPixel(TKelPixelFormat Format);

// Image converted to the colours Format can hold: 1 bit black and white, 4 bits the
// 16 standard colours, 8 bits an exact or reduced palette of up to 256 colours,
// 15 and 16 bits channels cut to 5 (6 for green) bits, 24 and 32 bits unchanged.
// The result is RGB32 for direct formats and Indexed8 (colour table set) otherwise.
QImage ConvertToPixelFormat(const QImage& Image, TKelPixelFormat Format);
// Black and white (1 bit, threshold at mid grey).
QImage ConvertToMonochrome(const QImage& Image);

// A complete BMP file of Image at Format (bottom-up rows padded to 4 bytes; 16 bits
// as 5-6-5 bit fields, 15 bits as plain 5-5-5). Resolution from the image.
QByteArray EncodeBMP(const QImage& Image, TKelPixelFormat Format);

// JPEG of Image at Quality (1..100), optionally grey scale, followed by the density
// rewrite at Dpi. BestQuality keeps full colour resolution with the exact transform;
// otherwise colour is subsampled and the fast transform used.
QByteArray EncodeJPEG(const QImage& Image, int Quality, bool GrayScale, int Dpi,
                      bool BestQuality = true);
// The JPEG stream with its own JFIF segment of Dpi by Dpi dots per inch in front of
// the encoder's segments, APPn and comment segments dropped. Throws EKelError
// "Image DPI setting failed: Invalid identifier" on a stream that is not JPEG or
// whose segments run past its end.
QByteArray SetJpegDensity(const QByteArray& Jpeg, int Dpi);

// PNG of Image with the zlib level Level (0..9).
QByteArray EncodePNG(const QImage& Image, int Level);

// GIF (89a) of an Indexed8 image, its colour table as the global palette.
QByteArray EncodeGIF(const QImage& Indexed);

// 24-bit run-length encoded PCX (three planes per row). Throws EKelError when a side
// exceeds 65535 pixels, which the format cannot describe.
QByteArray EncodePCX(const QImage& Image);

} // namespace plotiva
