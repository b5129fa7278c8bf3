/*
 * Maps the export dialog's and XML declarations' encoding names to TKelTextEncoding and back, and
 * turns text into bytes piece by piece. A TTextEncoder keeps state between its Encode and
 * EncodeAscii calls: a high surrogate still waiting for its low half, and for UTF-7 an open base64
 * run with its leftover bits. Finish must come last to write out that state. UTF-16 writes code
 * units as they are, UTF-8 hands each piece to Qt, and the 8-bit encodings go character by
 * character, with '?' or a character reference for what they cannot hold. EncodeText does the
 * mark, one Encode and Finish in one go.
 */
#include "io/TextEncoding.h"

#include "core/CodePage.h"

#include <QtEndian>
#include <array>

namespace plotiva {

namespace {

// Written in place of a surrogate half that has no partner.
constexpr char16_t Replacement = 0xFFFD;

struct TEncodingName {
  const char* Name;
  TKelTextEncoding Encoding;
};

// In the order of TKelTextEncoding.
constexpr std::array<const char*, 6> DialogNames = {
    "Ascii", "Big Endian Unicode", "Default", "Unicode", "UTF-7", "UTF-8"};

// Looked up in order, ignoring case; both UTF-16 byte orders are named "UTF-16", which reads back
// as teUnicode.
constexpr std::array<TEncodingName, 9> XmlNames = {{
    {"US-ASCII", TKelTextEncoding::teAscii},
    {"ASCII", TKelTextEncoding::teAscii},
    {"windows-1252", TKelTextEncoding::teDefault},
    {"ISO-8859-1", TKelTextEncoding::teLatin1},
    {"latin1", TKelTextEncoding::teLatin1},
    {"UTF-16", TKelTextEncoding::teUnicode},
    {"UTF-7", TKelTextEncoding::teUTF7},
    {"UTF-8", TKelTextEncoding::teUTF8},
    {"UTF8", TKelTextEncoding::teUTF8},
}};

// The base64 letters of a UTF-7 run, indexed by a 6-bit group.
const char Base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters UTF-7 writes as themselves: its direct and optional direct sets and
// the blanks, without '+' (the run opener), '\' and '~'.
bool Utf7Direct(char16_t C) {
  if (C >= 0x80 || C == u'+' || C == u'\\' || C == u'~') return false;
  return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || (C > 0x20 && C < 0x7F);
}

// Decimal numeric reference: U+1F600 becomes "&#128512;".
void AppendReference(char32_t C, QByteArray& Out) {
  Out += "&#";
  Out += QByteArray::number(quint32(C));
  Out += ';';
}

} // namespace

QStringList TextEncodingNames() {
  QStringList Names;
  for (const char* Name : DialogNames)
    Names << QString::fromLatin1(Name);
  return Names;
}

std::optional<TKelTextEncoding> TextEncodingOfName(const QString& Name) {
  // DialogNames follows the enum, so the index is the encoding; teLatin1 has no dialog name and is
  // never returned here.
  for (std::size_t i = 0; i < DialogNames.size(); ++i)
    if (Name.trimmed().compare(QLatin1StringView(DialogNames[i]), Qt::CaseInsensitive) == 0)
      return TKelTextEncoding(i);
  return std::nullopt;
}

std::optional<TKelTextEncoding> XmlEncodingOfName(const QString& Name) {
  for (const TEncodingName& Entry : XmlNames)
    if (Name.trimmed().compare(QLatin1StringView(Entry.Name), Qt::CaseInsensitive) == 0)
      return Entry.Encoding;
  return std::nullopt;
}

QString XmlEncodingName(TKelTextEncoding Encoding) {
  switch (Encoding) {
  case TKelTextEncoding::teAscii:
    return QStringLiteral("US-ASCII");
  case TKelTextEncoding::teDefault:
    return QStringLiteral("windows-1252");
  case TKelTextEncoding::teLatin1:
    return QStringLiteral("ISO-8859-1");
  case TKelTextEncoding::teBigEndianUnicode:
  case TKelTextEncoding::teUnicode:
    return QStringLiteral("UTF-16"); // the byte-order mark tells which
  case TKelTextEncoding::teUTF7:
    return QStringLiteral("UTF-7");
  case TKelTextEncoding::teUTF8:
    // Falls through to the last return.
    break;
  }
  return QStringLiteral("UTF-8");
}

TTextEncoder::TTextEncoder(TKelTextEncoding Encoding, TUnencodable Unencodable)
    : FEncoding(Encoding), FUnencodable(Unencodable) {}

QByteArray TTextEncoder::ByteOrderMark() const {
  switch (FEncoding) {
  case TKelTextEncoding::teUnicode:
    return QByteArray("\xFF\xFE", 2);
  case TKelTextEncoding::teBigEndianUnicode:
    return QByteArray("\xFE\xFF", 2);
  case TKelTextEncoding::teUTF8:
    return QByteArray("\xEF\xBB\xBF", 3);
  default:
    // UTF-7 has no mark that readers agree on; the 8-bit encodings have none.
    return QByteArray();
  }
}

void TTextEncoder::Encode(QStringView Text, QByteArray& Out) {
  switch (FEncoding) {
  case TKelTextEncoding::teUnicode:
  case TKelTextEncoding::teBigEndianUnicode: {
    const qsizetype Start = Out.size();
    // Two bytes per code unit are reserved up front and filled in place; surrogate halves go out
    // as their own units, so no state is kept.
    Out.resize(Start + Text.size() * 2);
    auto* P = reinterpret_cast<uchar*>(Out.data() + Start);
    for (const QChar C : Text) {
      if (FEncoding == TKelTextEncoding::teUnicode)
        qToLittleEndian<quint16>(C.unicode(), P);
      else
        qToBigEndian<quint16>(C.unicode(), P);
      P += 2;
    }
    return;
  }
  case TKelTextEncoding::teUTF7:
    for (const QChar C : Text)
      EncodeUtf7(C.unicode(), Out);
    return;
  case TKelTextEncoding::teUTF8:
    EncodeUtf8(Text, Out);
    return;
  default:
    break;
  }
  qsizetype i = 0;
  // The fast pass runs only with no half pair pending and stops at the first character without a
  // single byte. For teLatin1 and "aé€" it writes 'a' and 0xE9, stops at U+20AC, trims Out to what
  // it wrote, and the loop below turns the rest into '?' or "&#8364;".
  if (FHighSurrogate == 0) {
    // The common case in one pass: every character one byte.
    const qsizetype Start = Out.size();
    Out.resize(Start + Text.size());
    char* P = Out.data() + Start;
    for (; i < Text.size(); ++i) {
      const char16_t C = Text[i].unicode();
      const int Byte = C < 0x80 ? C : SingleByte(C);
      if (Byte < 0) break;
      *P++ = char(Byte);
    }
    Out.resize(P - Out.data());
  }
  for (; i < Text.size(); ++i) {
    const char16_t C = Text[i].unicode();
    // A second high half in a row replaces the first one.
    if (QChar::isHighSurrogate(C)) {
      if (FHighSurrogate) EncodeCodePoint(Replacement, Out);
      FHighSurrogate = C;
      continue;
    }
    if (QChar::isLowSurrogate(C)) {
      // A low half with no high half before it becomes the replacement.
      EncodeCodePoint(FHighSurrogate ? QChar::surrogateToUcs4(FHighSurrogate, C) : Replacement,
                      Out);
      FHighSurrogate = 0;
      continue;
    }
    if (FHighSurrogate) {
      EncodeCodePoint(Replacement, Out);
      FHighSurrogate = 0;
    }
    EncodeCodePoint(C, Out);
  }
}

void TTextEncoder::EncodeAscii(QByteArrayView Text, QByteArray& Out) {
  switch (FEncoding) {
  case TKelTextEncoding::teUnicode:
  case TKelTextEncoding::teBigEndianUnicode:
  case TKelTextEncoding::teUTF7:
    Encode(QString::fromLatin1(Text), Out);
    return;
  default:
    break;
  }
  // The bytes go out unchanged, so a waiting high half cannot pair and is written first.
  if (FHighSurrogate) { // half a pair before: no low half follows
    EncodeCodePoint(Replacement, Out);
    FHighSurrogate = 0;
  }
  Out.append(Text);
}

int TTextEncoder::SingleByte(char16_t C) const {
  if (C < 0x80) return C;
  switch (FEncoding) {
  case TKelTextEncoding::teDefault:
    return CodePageByte(C);
  case TKelTextEncoding::teLatin1:
    return C <= 0xFF ? C : -1;
  default:
    return -1;
  }
}

void TTextEncoder::EncodeUtf8(QStringView Text, QByteArray& Out) {
  if (FHighSurrogate) {
    // Joins a pair whose high half ended the previous piece.
    if (!Text.isEmpty() && Text.front().isLowSurrogate()) {
      EncodeCodePoint(QChar::surrogateToUcs4(FHighSurrogate, Text.front().unicode()), Out);
      Text = Text.mid(1);
    } else {
      EncodeCodePoint(Replacement, Out);
    }
    FHighSurrogate = 0;
  }
  // A high half at the end is held back for the next piece or for Finish.
  if (!Text.isEmpty() && Text.back().isHighSurrogate()) {
    FHighSurrogate = Text.back().unicode();
    Text.chop(1);
  }
  Out += Text.toUtf8();
}

void TTextEncoder::EncodeCodePoint(char32_t C, QByteArray& Out) {
  if (FEncoding == TKelTextEncoding::teUTF8) {
    const char16_t Units[2] = {QChar::highSurrogate(C), QChar::lowSurrogate(C)};
    const char16_t Single = char16_t(C);
    Out += QChar::requiresSurrogates(C) ? QStringView(Units, 2).toUtf8()
                                        : QStringView(&Single, 1).toUtf8();
    return;
  }
  // Code points above U+FFFF never have a single byte.
  const int Byte = C > 0xFFFF ? -1 : SingleByte(char16_t(C));
  if (Byte >= 0)
    Out += char(Byte);
  else if (FUnencodable == TUnencodable::CharacterReference)
    AppendReference(C, Out);
  else
    Out += '?';
}

void TTextEncoder::EncodeUtf7(char16_t C, QByteArray& Out) {
  if (Utf7Direct(C)) {
    CloseUtf7Run(Out);
    Out += char(C);
    return;
  }
  // Outside a run '+' is written as "+-"; inside a run it goes into the base64 like any other
  // unit.
  if (C == u'+' && !FInRun) {
    Out += "+-";
    return;
  }
  if (!FInRun) {
    Out += '+';
    FInRun = true;
  }
  // Each unit adds 16 bits and every full 6 bits become a letter. From an empty run, three units
  // give 2, 3 and 3 letters with 4, 2 and 0 bits left over.
  FBits = (FBits << 16) | C;
  FBitCount += 16;
  while (FBitCount >= 6) {
    FBitCount -= 6;
    Out += Base64[(FBits >> FBitCount) & 0x3F];
  }
  // Only the leftover bits are kept, so the next shift by 16 stays within 22 bits.
  FBits &= (1u << FBitCount) - 1;
}

void TTextEncoder::CloseUtf7Run(QByteArray& Out) {
  if (!FInRun) return;
  // Leftover bits are padded with zeros to one last letter: 4 bits are shifted up by 2.
  if (FBitCount > 0) Out += Base64[(FBits << (6 - FBitCount)) & 0x3F];
  // The '-' ends the run even when a base64 letter or '-' follows.
  Out += '-';
  FInRun = false;
  FBits = 0;
  FBitCount = 0;
}

void TTextEncoder::Finish(QByteArray& Out) {
  if (FHighSurrogate) {
    EncodeCodePoint(Replacement, Out);
    FHighSurrogate = 0;
  }
  // Does nothing for encodings other than UTF-7, since they never open a run.
  CloseUtf7Run(Out);
}

QByteArray EncodeText(const QString& Text, TKelTextEncoding Encoding, TUnencodable Unencodable) {
  TTextEncoder Encoder(Encoding, Unencodable);
  QByteArray Out = Encoder.ByteOrderMark();
  Encoder.Encode(Text, Out);
  Encoder.Finish(Out);
  return Out;
}

} // namespace plotiva
