// The 8-bit code page of files and text outputs: windows-1252, in one place.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace plotiva {

// Characters the code page cannot hold become '?'; Lossless (when given) tells
// whether every character was held.
QByteArray ToCodePage(const QString& Text, bool* Lossless = nullptr);
QString FromCodePage(QByteArrayView Bytes);
// The code page holds every character of Text.
bool FitsCodePage(QStringView Text);
// The byte of C, or -1 when the code page has none.
int CodePageByte(char16_t C);

// How the bytes of a file of unknown make are read: a UTF-8 or UTF-16 byte-order
// mark selects that encoding; without one the bytes are UTF-8 when they are valid
// UTF-8, and the code page otherwise.
enum class TFileEncoding { Utf8, Utf16LE, Utf16BE, CodePage };
struct TFileBytesMake {
  TFileEncoding Encoding;
  qsizetype MarkSize; // the byte-order mark's bytes, skipped
  bool Ascii = false; // UTF-8 whose bytes after the mark are all below 0x80
  bool Valid = true;  // false for UTF-8 chosen by its mark but not well-formed
};
// KnownAscii: how many leading bytes are already known to be ASCII (not scanned
// again).
TFileBytesMake FileBytesMake(QByteArrayView Bytes, qsizetype KnownAscii = 0);
// How many leading bytes are ASCII.
qsizetype AsciiPrefix(QByteArrayView Bytes);
// The text of bytes in that encoding (without the mark); a U+FEFF in them is a
// character like any other.
QString TextFromBytes(QByteArrayView Bytes, TFileEncoding Encoding);
// The text of a file of unknown make, as FileBytesMake reads it.
QString TextFromFileBytes(QByteArrayView Bytes);

} // namespace plotiva
