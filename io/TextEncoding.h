// The text encodings data files are written in, with their byte-order marks, and an
// encoder that takes a text piece by piece so that large outputs never exist as one
// string.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace plotiva {

// In the order the export dialog lists them.
enum class TKelTextEncoding {
  teAscii,
  teBigEndianUnicode, // UTF-16BE
  teDefault,          // the 8-bit code page
  teUnicode,          // UTF-16LE
  teUTF7,
  teUTF8,
  teLatin1 // ISO-8859-1, for XML declarations that name it
};

// The dialog's choices: "Ascii", "Big Endian Unicode", "Default", "Unicode",
// "UTF-7", "UTF-8".
QStringList TextEncodingNames();
// The encoding one of those names (ignoring case) stands for; empty for others.
std::optional<TKelTextEncoding> TextEncodingOfName(const QString& Name);
// The encoding an XML declaration's name stands for ("windows-1252", "ISO-8859-1",
// "UTF-8", "UTF-16", "US-ASCII", "UTF-7", ignoring case); empty for names the
// writer does not know.
std::optional<TKelTextEncoding> XmlEncodingOfName(const QString& Name);
// The name an XML declaration gives the encoding.
QString XmlEncodingName(TKelTextEncoding Encoding);

// What a character the encoding cannot hold becomes.
enum class TUnencodable {
  QuestionMark,      // plain text
  CharacterReference // markup: "&#233;" reads back as the character
};

class TTextEncoder {
public:
  TTextEncoder(TKelTextEncoding Encoding, TUnencodable Unencodable);

  // FF FE, FE FF, EF BB BF or "+/v8-"; nothing for the 8-bit encodings.
  QByteArray ByteOrderMark() const;
  // Appends the bytes of Text to Out. A surrogate pair split between two pieces
  // is kept whole.
  void Encode(QStringView Text, QByteArray& Out);
  // The same for a text of ASCII characters given as bytes: copied as they are
  // by the 8-bit encodings and UTF-8.
  void EncodeAscii(QByteArrayView Text, QByteArray& Out);
  // Ends the text: closes an open UTF-7 run, writes a dangling half pair.
  void Finish(QByteArray& Out);

private:
  // The one byte of C in an 8-bit encoding; -1 when it has none.
  int SingleByte(char16_t C) const;
  void EncodeUtf8(QStringView Text, QByteArray& Out);
  void EncodeCodePoint(char32_t C, QByteArray& Out);
  void EncodeUtf7(char16_t C, QByteArray& Out);
  void CloseUtf7Run(QByteArray& Out);

  TKelTextEncoding FEncoding;
  TUnencodable FUnencodable;
  char16_t FHighSurrogate = 0;
  // UTF-7: inside a base64 run, with FBitCount pending bits in FBits.
  bool FInRun = false;
  unsigned FBits = 0;
  int FBitCount = 0;
};

// The whole of Text with the encoding's mark first.
QByteArray EncodeText(const QString& Text, TKelTextEncoding Encoding,
                      TUnencodable Unencodable = TUnencodable::QuestionMark);

} // namespace plotiva
