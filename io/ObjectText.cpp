/*
 * Converts object records between the binary stream form and an indented text form, in both
 * directions. TTextWriter pulls tags and values from a TStreamReader and appends text to one byte
 * buffer, tracking the indent level and whether any name or string run is non-ASCII, which decides
 * whether the UTF-8 mark goes in front. TTextParser decodes the text once, then walks it with a
 * one-token lookahead and writes bytes through a TStreamWriter in the order the writer reads them.
 * The float suffixes s, c and d, the {hex} blocks and the quoted and #code string pieces that the
 * writer emits are the forms the parser reads back.
 */
#include "io/ObjectText.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "io/ObjectStream.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plotiva {

namespace {

// Longest run of string characters on one text line; a longer string starts on its own line and is
// split into pieces joined by +.
constexpr int LineLength = 64;
// Bytes of binary data per text line, which is 64 hex digits.
constexpr int BytesPerLine = 32;
const QByteArray Utf8Mark("\xEF\xBB\xBF");

// An empty string counts as ASCII.
bool IsAscii(const QString& Text) {
  for (const QChar C : Text)
    if (C.unicode() > 127) return false;
  return true;
}

} // namespace

// NaN and the infinities get the words ParseValue maps back. For 1.5, "%.15e" gives
// 1.500000000000000e+00; the 16 digits without the point split after Exponent+1 digits into "1"
// and "500000000000000", and padding the fraction to 18 gives 1.500000000000000000.
QString FloatToText(double Value) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  char Buffer[64];
  // From 1e16 up, the whole part would need more digits than the 16 kept, so the exponent form is
  // used directly.
  if (std::fabs(Value) < 1e16) {
    // 16 significant digits, laid out with exactly 18 decimals.
    std::snprintf(Buffer, sizeof Buffer, "%.15e", Value);
    const QByteArray Sci(Buffer);
    const bool Negative = Sci.startsWith('-');
    const qsizetype E = Sci.indexOf('e');
    // The mantissa without sign or exponent: one digit, the point and 15 digits.
    QByteArray Digits = Sci.mid(Negative ? 1 : 0, E - (Negative ? 1 : 0));
    Digits.remove(1, 1); // the point
    const int Exponent = Sci.mid(E + 1).toInt();
    QByteArray Whole, Fraction;
    if (Exponent >= 0) {
      Whole = Digits.left(Exponent + 1);
      Fraction = Digits.mid(Exponent + 1);
    } else {
      Whole = "0";
      // For 1.234e-5 the exponent is -5, so four zeros go before the 16 digits; the 20 fraction
      // digits are cut to 18 below, and if the lost digits mattered the read-back check fails and
      // the exponent form is used.
      Fraction = QByteArray(-Exponent - 1, '0') + Digits;
    }
    Fraction = Fraction.leftJustified(18, '0', true);
    QByteArray Fixed = (Negative ? "-" : "") + Whole + "." + Fraction;
    // The fixed form is kept only when strtod turns it back into exactly Value.
    if (std::strtod(Fixed.constData(), nullptr) == Value) return QString::fromLatin1(Fixed);
  }
  std::snprintf(Buffer, sizeof Buffer, "%.16e", Value);
  return QString::fromLatin1(Buffer);
}

// The shortest decimal that reads back to the same value.
template <class F> QByteArray Shortest(F Value) {
  char Buffer[64];
  // to_chars without a precision gives the shortest form that reads back; the float overload is
  // used for singles, so a single keeps its own shortest digits.
  const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
  return QByteArray(Buffer, End - Buffer);
}

// ---- binary to text -------------------------------------------------------------------

namespace {

// Each instance converts once: Out is never cleared, and Convert walks one object tree from the
// reader's current position.
class TTextWriter {
public:
  explicit TTextWriter(TStreamReader& Reader) : R(Reader) {}

  QByteArray Convert() {
    ConvertObject(0);
    // The mark can only be decided once the whole tree is written, so it is prepended instead of
    // being emitted first.
    return FNonAscii ? Utf8Mark + Out : Out;
  }

private:
  void Str(const QByteArray& Text) { Out += Text; }
  void Str(const QString& Text) { Out += Text.toUtf8(); }
  // Object names, class names, property names and identifiers all pass through here, so any
  // non-ASCII one sets the mark flag.
  void Name(const QString& Text) {
    if (!IsAscii(Text)) FNonAscii = true;
    Str(Text);
  }
  void Indent() { Out += QByteArray(2 * FLevel, ' '); }
  void NewLine() {
    Out += "\r\n";
    Indent();
  }

  // Reads one object: an optional prefix byte whose high nibble is all ones, the class and object
  // names, properties up to a zero byte, then child objects up to another zero byte. Depth is
  // checked on entry, so very deep nesting ends in a read error instead of unbounded recursion.
  void ConvertObject(int Depth) {
    if (Depth > TStreamReader::MaxDepth) ThrowReadError();
    std::uint8_t Flags = 0;
    QByteArray Position;
    // The low nibble carries flags: 1 inherited, 4 inline, 2 a position follows. A prefix byte of
    // 0xF3 gives "inherited" with a [n] position.
    if ((R.PeekByte() & 0xF0) == 0xF0) {
      Flags = R.ReadByte() & 0x0F;
      if (Flags & 2) {
        const TStreamValue P = R.ReadValue();
        // Only an integer tag is accepted for the position; any other raises.
        if (P.Type != TValueType::vaInt8 && P.Type != TValueType::vaInt16 &&
            P.Type != TValueType::vaInt32)
          ThrowReadError();
        Position = QByteArray::number(qlonglong(P.Integer));
      }
    }
    const QString ClassName = R.ReadShortString();
    const QString ObjectName = R.ReadShortString();
    // Kept for the unknown-tag message in ConvertValue.
    FObjectName = ObjectName;
    Indent();
    // When both bits are set, inherited is chosen over inline.
    Str(QByteArray((Flags & 1) ? "inherited " : (Flags & 4) ? "inline " : "object "));
    if (!ObjectName.isEmpty()) {
      Name(ObjectName);
      Str(QByteArray(": "));
    }
    Name(ClassName);
    if (Flags & 2) Str(" [" + Position + "]");
    Str(QByteArray("\r\n"));
    ++FLevel;
    while (R.PeekByte() != 0) ConvertProperty(Depth);
    // Consumes the zero byte that ends the properties.
    R.ReadByte();
    while (R.PeekByte() != 0) ConvertObject(Depth + 1);
    R.ReadByte();
    --FLevel;
    Indent();
    Str(QByteArray("end\r\n"));
  }

  // Writes one name = value line. The value's depth is one more than the object's, so nested
  // values count toward the same limit.
  void ConvertProperty(int Depth) {
    Indent();
    FPropertyName = R.ReadShortString();
    Name(FPropertyName);
    Str(QByteArray(" = "));
    ConvertValue(Depth + 1);
    Str(QByteArray("\r\n"));
  }

  // Emits Text as quoted runs and #code pieces joined without spaces, e.g. it's becomes
  // 'it'#39's'. Wide strings also send every character above 127 out as a #code, so only narrow
  // strings can put non-ASCII text into a run.
  void ConvertString(const QString& Text, bool Wide) {
    const int L = int(Text.size());
    if (L == 0) {
      Str(QByteArray("''"));
      return;
    }
    ++FLevel;
    // A string longer than one line starts on a fresh line that is indented one level deeper.
    if (L > LineLength) NewLine();
    int I = 0, K = 0;
    const auto Plain = [&](QChar C) {
      return C.unicode() >= ' ' && C != u'\'' && (!Wide || C.unicode() <= 127);
    };
    do {
      bool LineBreak = false;
      if (Plain(Text[I])) {
        const int J = I;
        do
          ++I;
        while (I < L && Plain(Text[I]) && I - K < LineLength);
        // For a 70-character plain string, the run stops at I=64, so a break follows and the last
        // 6 characters go on the next line.
        if (I - K >= LineLength) LineBreak = true;
        Str(QByteArray("'"));
        const QString Run = Text.mid(J, I - J);
        if (!IsAscii(Run)) FNonAscii = true;
        Str(Run);
        Str(QByteArray("'"));
      } else {
        Str("#" + QByteArray::number(Text[I].unicode()));
        ++I;
        if (I - K >= LineLength) LineBreak = true;
      }
      // No " +" follows the last piece.
      if (LineBreak && I < L) {
        Str(QByteArray(" +"));
        NewLine();
        K = I;
      }
    } while (I < L);
    --FLevel;
  }

  // Lists, collections and binary data are read tag by tag here; every other value comes whole
  // from ReadValue and is printed by its type.
  void ConvertValue(int Depth) {
    if (Depth > TStreamReader::MaxDepth) ThrowReadError();
    // A tag this format does not have: the message names the property and the tag.
    if (const int Tag = R.PeekByte(); Tag >= ValueTypeCount)
      throw EReadError(
          FormatMsg(TMsg::ReadingPropertyError,
                    {FObjectName, QStringLiteral("."), FPropertyName, QString::number(Tag)}));
    switch (R.PeekTag()) {
    case TValueType::vaList: {
      R.ReadByte();
      Str(QByteArray("("));
      ++FLevel;
      // A list ends at a vaNull byte, and each element goes on its own line.
      while (R.PeekByte() != std::uint8_t(TValueType::vaNull)) {
        NewLine();
        ConvertValue(Depth + 1);
      }
      R.ReadByte();
      --FLevel;
      Str(QByteArray(")"));
      return;
    }
    case TValueType::vaCollection: {
      R.ReadByte();
      Str(QByteArray("<"));
      ++FLevel;
      // Each item is an optional integer index followed by a property list that a zero byte ends.
      while (R.PeekTag() != TValueType::vaNull) {
        NewLine();
        Str(QByteArray("item"));
        const TValueType Next = R.PeekTag();
        if (Next == TValueType::vaInt8 || Next == TValueType::vaInt16 || Next == TValueType::vaInt32) {
          Str(QByteArray(" ["));
          ConvertValue(Depth + 1);
          Str(QByteArray("]"));
        }
        Str(QByteArray("\r\n"));
        // An item without its property list is malformed.
        if (R.ReadTag() != TValueType::vaList) ThrowReadError();
        ++FLevel;
        while (R.PeekByte() != 0) ConvertProperty(Depth + 1);
        R.ReadByte();
        --FLevel;
        Indent();
        Str(QByteArray("end"));
      }
      R.ReadByte();
      --FLevel;
      Str(QByteArray(">"));
      return;
    }
    case TValueType::vaBinary: {
      R.ReadByte();
      const auto Size = R.ReadPlain<std::int32_t>();
      // The length is checked against the bytes left before any data is read, so a negative or
      // oversized length fails at once.
      if (Size < 0 || std::uint64_t(Size) > R.BytesLeft()) ThrowReadError();
      Str(QByteArray("{"));
      ++FLevel;
      std::int32_t Left = Size;
      while (Left > 0) {
        const int N = std::min(Left, BytesPerLine);
        // Data shorter than a full line stays right after the brace. 40 bytes give one 32-byte
        // line on a new line, then the last 8 bytes on that same line.
        if (Left >= BytesPerLine) NewLine();
        char Chunk[BytesPerLine];
        R.Read(Chunk, std::size_t(N));
        Str(QByteArray(Chunk, N).toHex().toUpper());
        Left -= N;
      }
      --FLevel;
      Str(QByteArray("}"));
      return;
    }
    default:
      break;
    }
    const TStreamValue V = R.ReadValue(Depth);
    switch (V.Type) {
    case TValueType::vaNull:
      Str(QByteArray("Null"));
      break;
    case TValueType::vaNil:
      Str(QByteArray("nil"));
      break;
    case TValueType::vaFalse:
      Str(QByteArray("False"));
      break;
    case TValueType::vaTrue:
      Str(QByteArray("True"));
      break;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
      Str(QByteArray::number(qlonglong(V.Integer)));
      break;
    case TValueType::vaExtended:
    case TValueType::vaDouble:
      Str(FloatToText(V.Float));
      break;
    case TValueType::vaSingle:
      // The suffixes s, c and d are what ReadNumber recognises to restore the single, currency and
      // date tags.
      Str(Shortest(float(V.Float)) + "s");
      break;
    case TValueType::vaCurrency:
      Str(Shortest(V.Float) + "c");
      break;
    case TValueType::vaDate:
      Str(Shortest(V.Float) + "d");
      break;
    case TValueType::vaString:
    case TValueType::vaLString:
      ConvertString(V.Text, false);
      break;
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
      ConvertString(V.Text, true);
      break;
    case TValueType::vaIdent:
      Name(V.Text);
      break;
    case TValueType::vaSet:
      Str(QByteArray("["));
      for (qsizetype i = 0; i < V.Names.size(); ++i) {
        if (i) Str(QByteArray(", "));
        Name(V.Names[i]);
      }
      Str(QByteArray("]"));
      break;
    default:
      ThrowReadError();
    }
  }

  TStreamReader& R;
  QByteArray Out;
  // Where the conversion is, for the message about an unknown value tag.
  QString FObjectName;
  QString FPropertyName;
  // Indent level; each level is two spaces.
  int FLevel = 0;
  // Set by any non-ASCII name or string run; Convert then prepends the mark.
  bool FNonAscii = false;
};

} // namespace

// The temporary writer borrows Reader, which ends up past the object's last terminator byte.
QByteArray ObjectBinaryToText(TStreamReader& Reader) { return TTextWriter(Reader).Convert(); }

// ---- text to binary -------------------------------------------------------------------

namespace {

// Char is any single other character, which is held in FChar.
enum class TToken { End, Symbol, String, Integer, Float, Char };

// Recursive-descent parser over decoded text. The current token lives in the token fields, and
// every parse method returns with the next unread token already loaded.
class TTextParser {
public:
  // Loads the first token so that ParseObject can test it at once.
  TTextParser(const QString& Text, TStreamWriter& Writer) : S(Text), W(Writer) { Next(); }

  // Text form of one object: keyword, [name:] class, optional [position], properties, children,
  // end. Bytes go out in the order ConvertObject reads them.
  void ParseObject(int Depth) {
    if (Depth > TStreamReader::MaxDepth) Error(MsgText(TMsg::InvalidStringConstant));
    const QString Keyword = Symbol().toLower();
    std::uint8_t Flags = 0;
    if (Keyword == u"inherited")
      Flags = 1;
    else if (Keyword == u"inline")
      Flags = 4;
    else if (Keyword != u"object")
      Error(FormatMsg(TMsg::CharExpected, {"object"}));
    Next();
    // With a colon, the first symbol was the object name: "object Form1: TForm" gives name Form1
    // and class TForm. Without a colon, the object name stays empty.
    QString ObjectName, ClassName = Symbol();
    Next();
    if (IsChar(u':')) {
      Next();
      ObjectName = ClassName;
      ClassName = Symbol();
      Next();
    }
    std::optional<std::int64_t> Position;
    if (IsChar(u'[')) {
      Next();
      if (FToken != TToken::Integer) Error(MsgText(TMsg::NumberExpected));
      Position = FInteger;
      Next();
      ExpectChar(u']');
    }
    // The prefix byte is written only when a flag or position needs it, so a plain object starts
    // directly with its class name.
    if (Flags || Position) {
      W.WriteByte(std::uint8_t(0xF0 | Flags | (Position ? 2 : 0)));
      if (Position) W.WriteInteger(*Position);
    }
    W.WriteShortString(ClassName);
    W.WriteShortString(ObjectName);
    // Properties stop at end or at a child's keyword, so a property whose name matches one of
    // these words cannot be parsed.
    while (!IsKeyword(u"end") && !IsKeyword(u"object") && !IsKeyword(u"inherited") &&
           !IsKeyword(u"inline")) {
      ParseProperty(Depth);
    }
    W.WriteByte(0);
    while (!IsKeyword(u"end")) ParseObject(Depth + 1);
    W.WriteByte(0);
    // Moves past end and leaves the token after it for the caller.
    Next();
  }

  // Anything left after the last object's end is an error.
  void CheckEnd() {
    if (FToken != TToken::End) Error(FormatMsg(TMsg::CharExpected, {"end"}));
  }
  // Another object follows.
  bool AtObject() const {
    return IsKeyword(u"object") || IsKeyword(u"inherited") || IsKeyword(u"inline");
  }

private:
  // Each parse error carries the line count reached so far.
  [[noreturn]] void Error(const QString& What) {
    throw EReadError(FormatMsg(TMsg::ParseErrorOnLine, {What, FLine}));
  }
  QChar Peek(qsizetype Offset = 0) const {
    // Past the end, a null QChar makes every lookahead test fail.
    return FPos + Offset < S.size() ? S[FPos + Offset] : QChar();
  }
  bool IsChar(char16_t C) const { return FToken == TToken::Char && FChar == C; }
  bool IsKeyword(const char16_t* Word) const {
    // Keywords match regardless of case, so END and End also close an object.
    return FToken == TToken::Symbol && FText.compare(QStringView(Word), Qt::CaseInsensitive) == 0;
  }
  void ExpectChar(char16_t C) {
    if (!IsChar(C)) Error(FormatMsg(TMsg::CharExpected, {QString(QChar(C))}));
    Next();
  }
  const QString& Symbol() {
    if (FToken != TToken::Symbol) Error(MsgText(TMsg::IdentifierExpected));
    return FText;
  }

  void SkipBlanks() {
    // Every control character and the space count as blanks. Only line feeds advance the line
    // count, so CR LF counts once.
    while (FPos < S.size() && Peek().unicode() <= ' ') {
      if (Peek() == u'\n') ++FLine;
      ++FPos;
    }
  }

  static bool IsIdentStart(QChar C) { return C.isLetter() || C == u'_'; }
  // The dot lets a dotted property path be read as one symbol.
  static bool IsIdentChar(QChar C) { return C.isLetterOrNumber() || C == u'_' || C == u'.'; }

  void Next() {
    SkipBlanks();
    FText.clear();
    if (FPos >= S.size()) {
      FToken = TToken::End;
      return;
    }
    const QChar C = Peek();
    if (IsIdentStart(C)) {
      const qsizetype Start = FPos;
      while (FPos < S.size() && IsIdentChar(Peek())) ++FPos;
      FText = S.mid(Start, FPos - Start);
      FToken = TToken::Symbol;
    } else if (C == u'\'' || C == u'#') {
      ReadStringPieces();
      FToken = TToken::String;
    } else if (C.isDigit() || (C == u'-' && Peek(1).isDigit()) || C == u'$' ||
               (C == u'-' && Peek(1) == u'$')) {
      ReadNumber();
    } else {
      FToken = TToken::Char;
      FChar = C.unicode();
      ++FPos;
    }
  }

  // Joins adjacent quoted runs and #code pieces into FText until something else appears: 'a'#13'b'
  // gives a, a carriage return, then b.
  void ReadStringPieces() {
    while (FPos < S.size()) {
      if (Peek() == u'\'') {
        ++FPos;
        for (;;) {
          // A quoted run may not cross a line end or the end of the text.
          if (FPos >= S.size() || Peek() == u'\r' || Peek() == u'\n')
            Error(MsgText(TMsg::InvalidStringConstant));
          const QChar C = S[FPos++];
          if (C == u'\'') {
            if (Peek() == u'\'') { // a doubled apostrophe stands for one
              FText += u'\'';
              ++FPos;
              continue;
            }
            break;
          }
          FText += C;
        }
      } else if (Peek() == u'#') {
        ++FPos;
        const qsizetype Start = FPos;
        while (FPos < S.size() && Peek().isDigit() && FPos - Start < 6) ++FPos;
        bool Ok = false;
        const uint Code = S.mid(Start, FPos - Start).toUInt(&Ok);
        if (!Ok || Code > 0xFFFF) Error(MsgText(TMsg::InvalidStringConstant));
        FText += QChar(char16_t(Code));
      } else {
        break;
      }
    }
  }

  // Reads one numeric token: $ hex, a decimal integer, or a float when a point, an exponent or a
  // suffix appears.
  void ReadNumber() {
    const qsizetype Start = FPos;
    bool Negative = false;
    if (Peek() == u'-') {
      Negative = true;
      ++FPos;
    }
    if (Peek() == u'$') {
      ++FPos;
      const qsizetype HexStart = FPos;
      while (FPos < S.size() && std::isxdigit(Peek().toLatin1())) ++FPos;
      bool Ok = false;
      const qulonglong V = S.mid(HexStart, FPos - HexStart).toULongLong(&Ok, 16);
      if (!Ok) Error(MsgText(TMsg::NumberExpected));
      // The sign is applied after the unsigned read, so -$10 gives -16.
      FInteger = Negative ? -std::int64_t(V) : std::int64_t(V);
      FToken = TToken::Integer;
      return;
    }
    bool IsFloat = false;
    while (FPos < S.size()) {
      const QChar C = Peek();
      if (C.isDigit()) {
        ++FPos;
      } else if (C == u'.' && Peek(1).isDigit()) {
        IsFloat = true;
        ++FPos;
      } else if ((C == u'e' || C == u'E') &&
                 (Peek(1).isDigit() || ((Peek(1) == u'+' || Peek(1) == u'-') && Peek(2).isDigit()))) {
        IsFloat = true;
        // Skips the e and its sign or first digit; the loop then takes the rest.
        FPos += 2;
      } else {
        break;
      }
    }
    const QString Number = S.mid(Start, FPos - Start);
    FSuffix = 0;
    const QChar Suffix = Peek().toLower();
    // A suffix forces a float: 5s becomes the single 5, and WriteFloat picks the tag from the
    // suffix.
    if (Suffix == u's' || Suffix == u'c' || Suffix == u'd') {
      IsFloat = true;
      FSuffix = char(Suffix.toLatin1());
      ++FPos;
    }
    bool Ok = false;
    if (IsFloat) {
      FFloat = Number.toDouble(&Ok);
      FToken = TToken::Float;
    } else {
      FInteger = Number.toLongLong(&Ok);
      FToken = TToken::Integer;
    }
    // Integers out of the 64-bit range also end here, because toLongLong reports them as failed.
    if (!Ok) Error(MsgText(TMsg::NumberExpected));
  }

  // The property name is written before its value, in the order ConvertProperty reads them.
  void ParseProperty(int Depth) {
    const QString PropName = Symbol();
    W.WriteShortString(PropName);
    Next();
    ExpectChar(u'=');
    ParseValue(Depth + 1);
  }

  void WriteFloat() {
    switch (FSuffix) {
    case 's':
      W.WriteTag(TValueType::vaSingle);
      W.WritePlain(float(FFloat));
      break;
    case 'c':
      W.WriteTag(TValueType::vaCurrency);
      // Currency is stored scaled by 10000 as a 64-bit integer. The check, which also rejects NaN,
      // keeps the rounded value inside that range: 1.23456c is stored as 12346.
      if (!(std::fabs(FFloat * 10000) < 9.2e18)) Error(MsgText(TMsg::NumberExpected));
      W.WritePlain(std::int64_t(std::llround(FFloat * 10000)));
      break;
    case 'd':
      W.WriteTag(TValueType::vaDate);
      W.WritePlain(FFloat);
      break;
    default:
      // Floats without a suffix, including both forms FloatToText writes, go out as extended.
      W.WriteExtended(FFloat);
    }
  }

  void ParseValue(int Depth) {
    if (Depth > TStreamReader::MaxDepth) Error(MsgText(TMsg::InvalidBinaryValue));
    switch (FToken) {
    case TToken::Integer:
      W.WriteInteger(FInteger);
      Next();
      return;
    case TToken::Float:
      WriteFloat();
      Next();
      return;
    case TToken::String: {
      // Pieces joined with + across lines are concatenated into one string before it is written.
      QString Text = FText;
      Next();
      while (IsChar(u'+')) {
        Next();
        if (FToken != TToken::String) Error(MsgText(TMsg::StringExpected));
        Text += FText;
        Next();
      }
      W.WriteString(Text);
      return;
    }
    case TToken::Symbol: {
      const QString Text = FText;
      Next();
      // Reserved words match regardless of case; any other symbol is written as an identifier.
      if (Text.compare(u"False", Qt::CaseInsensitive) == 0)
        W.WriteTag(TValueType::vaFalse);
      else if (Text.compare(u"True", Qt::CaseInsensitive) == 0)
        W.WriteTag(TValueType::vaTrue);
      else if (Text.compare(u"nil", Qt::CaseInsensitive) == 0)
        W.WriteTag(TValueType::vaNil);
      else if (Text.compare(u"Null", Qt::CaseInsensitive) == 0)
        W.WriteTag(TValueType::vaNull);
      else if (Text.compare(u"NAN", Qt::CaseInsensitive) == 0)
        W.WriteExtended(std::numeric_limits<double>::quiet_NaN());
      else if (Text.compare(u"INF", Qt::CaseInsensitive) == 0)
        W.WriteExtended(std::numeric_limits<double>::infinity());
      else
        W.WriteIdent(Text);
      return;
    }
    case TToken::Char:
      break;
    case TToken::End:
      Error(MsgText(TMsg::IdentifierExpected));
    }
    switch (FChar) {
    case u'-': // only "-INF" comes here; numbers carry their sign
      Next();
      if (!IsKeyword(u"INF")) Error(MsgText(TMsg::NumberExpected));
      W.WriteExtended(-std::numeric_limits<double>::infinity());
      Next();
      return;
    case u'[': {
      Next();
      W.WriteTag(TValueType::vaSet);
      // An empty set [] writes only the tag and the zero terminator.
      if (!IsChar(u']')) {
        for (;;) {
          W.WriteShortString(Symbol());
          Next();
          if (IsChar(u']')) break;
          ExpectChar(u',');
        }
      }
      W.WriteByte(0);
      Next();
      return;
    }
    case u'(':
      Next();
      W.WriteTag(TValueType::vaList);
      while (!IsChar(u')')) ParseValue(Depth + 1);
      W.WriteByte(0);
      Next();
      return;
    case u'{':
      ParseBinary();
      return;
    case u'<':
      Next();
      W.WriteTag(TValueType::vaCollection);
      // Mirrors the collection form ConvertValue writes: item, an optional [index], properties,
      // end.
      while (!IsChar(u'>')) {
        if (!IsKeyword(u"item")) Error(FormatMsg(TMsg::CharExpected, {"item"}));
        Next();
        if (IsChar(u'[')) {
          Next();
          if (FToken != TToken::Integer) Error(MsgText(TMsg::NumberExpected));
          W.WriteInteger(FInteger);
          Next();
          ExpectChar(u']');
        }
        W.WriteTag(TValueType::vaList);
        while (!IsKeyword(u"end")) ParseProperty(Depth + 1);
        W.WriteByte(0);
        Next();
      }
      W.WriteByte(0);
      Next();
      return;
    default:
      Error(MsgText(TMsg::InvalidPropertyValue));
    }
  }

  // Hexadecimal digits up to "}", across lines; the bytes are held once for
  // their length.
  void ParseBinary() {
    QByteArray Bytes;
    // -1 while no half byte is pending, otherwise the first digit of the pair.
    int Half = -1;
    for (;;) {
      SkipBlanks();
      // Reaching the end of the text before } raises.
      if (FPos >= S.size()) Error(MsgText(TMsg::InvalidBinaryValue));
      const QChar C = S[FPos++];
      if (C == u'}') break;
      const int Digit = QByteArray(1, C.toLatin1()).toInt(nullptr, 16);
      if (!std::isxdigit(C.toLatin1())) Error(MsgText(TMsg::InvalidBinaryValue));
      if (Half < 0) {
        Half = Digit;
      } else {
        // Digits 4 then F give the byte 0x4F.
        Bytes.append(char(Half * 16 + Digit));
        Half = -1;
      }
    }
    // An odd number of digits is an error.
    if (Half >= 0) Error(MsgText(TMsg::InvalidBinaryValue));
    W.WriteTag(TValueType::vaBinary);
    // The length goes first, then the bytes, as ConvertValue's binary case reads them.
    W.WritePlain(std::int32_t(Bytes.size()));
    W.Write(Bytes.constData(), std::size_t(Bytes.size()));
    Next();
  }

  QString S;
  TStreamWriter& W;
  qsizetype FPos = 0;
  // Counted from 1, for error messages.
  int FLine = 1;
  TToken FToken = TToken::End;
  QString FText;
  char16_t FChar = 0;
  std::int64_t FInteger = 0;
  double FFloat = 0;
  // Lower-case suffix of the last float token, or 0 when it had none.
  char FSuffix = 0;
};

// Text with the UTF-8 mark, or valid UTF-8, is read as UTF-8; anything else in
// the 8-bit code page.
QString DecodeText(const QByteArray& Bytes) {
  // The mark is dropped before decoding.
  if (Bytes.startsWith(Utf8Mark)) return QString::fromUtf8(Bytes.mid(3));
  // Decodes the whole buffer in one call. Any invalid sequence sets hasError, and the bytes are
  // then decoded again in the code page.
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8.decode(Bytes);
  return Utf8.hasError() ? FromCodePage(Bytes) : Text;
}

} // namespace

void ObjectTextToBinary(const QByteArray& Text, TStreamWriter& Writer) {
  TTextParser Parser(DecodeText(Text), Writer);
  // A document's data sources follow its chart, one object each.
  do {
    // Each object gets its own signature, so several records come out one after another.
    Writer.Write(ObjectSignature, 4);
    Parser.ParseObject(0);
  } while (Parser.AtObject());
  Parser.CheckEnd();
}

} // namespace plotiva
