// The object stream's bytes: value tags, buffered little-endian writing and
// reading that never trusts a length, and the 80-bit float encoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

namespace plotiva {

enum class TValueType : std::uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};
constexpr int ValueTypeCount = 22;

// The chart-stream tag, the format stamp and the object-stream signature.
constexpr std::uint16_t ChartStreamTag = 0x3060;
constexpr std::uint16_t ChartFormatStamp = 343;
inline constexpr char ObjectSignature[4] = {'T', 'P', 'F', '0'};

using TExtended = std::array<std::uint8_t, 10>;
// Exact: every double has an 80-bit form.
TExtended DoubleToExtended(double Value);
// Rounds to the nearest double; too large gives an infinity, too small 0.
double ExtendedToDouble(const TExtended& Bytes);

// The tag the writer chooses for a string (vaString, vaLString, vaUTF8String or
// vaWString).
TValueType StringValueType(const QString& Text);

// Buffered writing to a device; every failed write raises the device's error.
class TStreamWriter {
public:
  explicit TStreamWriter(QIODevice& Device);
  ~TStreamWriter();
  TStreamWriter(const TStreamWriter&) = delete;
  TStreamWriter& operator=(const TStreamWriter&) = delete;

  void Write(const void* Data, std::size_t Size);
  void WriteByte(std::uint8_t B) {
    if (FUsed == std::size_t(FBuffer.size())) FlushBuffer();
    FBuffer[FUsed++] = char(B);
  }
  template <class T> void WritePlain(T Value) { Write(&Value, sizeof(T)); }
  void Flush();

  // Values.
  void WriteTag(TValueType Tag) { WriteByte(std::uint8_t(Tag)); }
  void WriteInteger(std::int64_t Value); // the smallest tag, vaInt64 beyond 32 bits
  void WriteExtended(double Value);
  void WriteString(const QString& Text); // by StringValueType
  void WriteIdent(const QString& Ident);
  void WriteShortString(const QString& Text); // length byte, UTF-8 cut to 255 bytes
  void WriteSet(const QStringList& Names);

private:
  void FlushBuffer();
  void WriteToDevice(const char* Data, std::size_t Size);
  QIODevice& FDevice;
  QByteArray FBuffer;
  std::size_t FUsed = 0;
};

// A read value of any tag, for conversions and for properties.
struct TStreamValue {
  TValueType Type = TValueType::vaNull;
  std::int64_t Integer = 0;
  double Float = 0;
  QString Text;                    // strings and identifiers
  QStringList Names;               // sets
  QByteArray Bytes;                // binary
  std::vector<TStreamValue> Items; // lists
};

// Buffered reading of a device up to its end, or of nested blocks up to theirs.
// Reading past the innermost end raises EReadError "Stream read error".
class TStreamReader {
public:
  explicit TStreamReader(QIODevice& Device);
  TStreamReader(const TStreamReader&) = delete;
  TStreamReader& operator=(const TStreamReader&) = delete;

  std::uint64_t BytesLeft() const { return FLimits.back() - FPosition; }
  std::uint64_t Position() const { return FPosition; }
  bool AtEnd() const { return BytesLeft() == 0; }
  void Read(void* Data, std::size_t Size);
  std::uint8_t ReadByte();
  std::uint8_t PeekByte();
  template <class T> T ReadPlain() {
    T Value;
    Read(&Value, sizeof(T));
    return Value;
  }
  void Skip(std::uint64_t Size);
  // Bounds reading to the next Size bytes until EndBlock.
  void BeginBlock(std::uint64_t Size);
  // Skips what is left of the block.
  void EndBlock();
  // Raises "Stream read error" unless Count items of at least ItemSize bytes fit.
  void CheckFits(std::uint64_t Count, std::uint64_t ItemSize) const;

  TValueType ReadTag();
  TValueType PeekTag();
  QString ReadShortString();
  // Any value; lists nest no deeper than the depth cap.
  TStreamValue ReadValue(int Depth = 0);
  // Skips one value of any kind (collections included).
  void SkipValue(int Depth = 0);
  // Skips property records up to and including the end marker.
  void SkipProperties(int Depth = 0);

  // How deep lists, collections and objects may nest.
  static constexpr int MaxDepth = 64;

private:
  void Fill();
  QIODevice& FDevice;
  QByteArray FBuffer;
  std::size_t FBufferPos = 0;
  std::uint64_t FPosition = 0;
  std::vector<std::uint64_t> FLimits;
};

[[noreturn]] void ThrowReadError();

} // namespace plotiva
