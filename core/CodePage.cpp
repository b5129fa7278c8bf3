#include "core/CodePage.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace plotiva {

namespace {

// windows-1252 bytes 0x80..0x9F; 0 marks the five bytes without a character,
// which read as the control character of the same number.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

int CodePageByte(char16_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return C;
  for (int i = 0; i < int(High.size()); ++i)
    if (High[std::size_t(i)] == C) return 0x80 + i;
  if (C >= 0x80 && C <= 0x9F && High[std::size_t(C - 0x80)] == 0) return C;
  return -1;
}

QByteArray ToCodePage(const QString& Text, bool* Lossless) {
  QByteArray Result;
  Result.reserve(Text.size());
  bool All = true;
  for (const QChar C : Text) {
    const int B = CodePageByte(C.unicode());
    if (B < 0) All = false;
    Result.append(char(B < 0 ? '?' : B));
  }
  if (Lossless) *Lossless = All;
  return Result;
}

bool FitsCodePage(QStringView Text) {
  return std::all_of(Text.begin(), Text.end(),
                     [](QChar C) { return C.unicode() < 0x80 || CodePageByte(C.unicode()) >= 0; });
}

QString FromCodePage(QByteArrayView Bytes) {
  QString Result;
  Result.reserve(Bytes.size());
  for (const char Byte : Bytes) {
    const auto B = static_cast<unsigned char>(Byte);
    char16_t C = B;
    if (B >= 0x80 && B <= 0x9F && High[B - 0x80] != 0) C = High[B - 0x80];
    Result.append(QChar(C));
  }
  return Result;
}

// Where the bytes stop being ASCII, 32 at a time: files of numbers are ASCII to
// the end, and then need no further check.
qsizetype AsciiPrefix(QByteArrayView Bytes) {
  const char* P = Bytes.data();
  qsizetype i = 0;
  for (; i + 32 <= Bytes.size(); i += 32) {
    std::uint64_t Words[4];
    std::memcpy(Words, P + i, sizeof Words);
    if ((Words[0] | Words[1] | Words[2] | Words[3]) & 0x8080808080808080u) break;
  }
  while (i < Bytes.size() && static_cast<unsigned char>(P[i]) < 0x80) ++i;
  return i;
}

TFileBytesMake FileBytesMake(QByteArrayView Bytes, qsizetype KnownAscii) {
  if (Bytes.startsWith("\xFF\xFE")) return {TFileEncoding::Utf16LE, 2};
  if (Bytes.startsWith("\xFE\xFF")) return {TFileEncoding::Utf16BE, 2};
  const qsizetype Mark = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const QByteArrayView Text = Bytes.sliced(Mark);
  // Marks are not ASCII: a known ASCII prefix means there is none.
  const qsizetype Known = std::clamp(KnownAscii, qsizetype(0), Text.size());
  const qsizetype Ascii = Known + AsciiPrefix(Text.sliced(Known));
  if (Ascii == Text.size()) return {TFileEncoding::Utf8, Mark, true};
  // The ASCII stretch is whole characters; the rest decides.
  const bool Valid = Text.sliced(Ascii).isValidUtf8();
  if (Mark || Valid) return {TFileEncoding::Utf8, Mark, false, Valid};
  return {TFileEncoding::CodePage, 0};
}

QString TextFromBytes(QByteArrayView Bytes, TFileEncoding Encoding) {
  using Flag = QStringConverter::Flag;
  switch (Encoding) {
  case TFileEncoding::CodePage:
    return FromCodePage(Bytes);
  case TFileEncoding::Utf8:
    // The plain reader would drop a leading U+FEFF as a mark.
    if (!Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes);
    return QStringDecoder(QStringConverter::Utf8, Flag::ConvertInitialBom | Flag::Stateless)
        .decode(Bytes);
  case TFileEncoding::Utf16LE:
  case TFileEncoding::Utf16BE:
    break;
  }
  return QStringDecoder(Encoding == TFileEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE,
                        Flag::ConvertInitialBom | Flag::Stateless)
      .decode(Bytes);
}

QString TextFromFileBytes(QByteArrayView Bytes) {
  const TFileBytesMake Make = FileBytesMake(Bytes);
  return TextFromBytes(Bytes.sliced(Make.MarkSize), Make.Encoding);
}

} // namespace plotiva
