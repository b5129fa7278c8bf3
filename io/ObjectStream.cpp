/*
 * Encodes and decodes a tagged binary value stream. TStreamWriter buffers bytes for a QIODevice
 * and writes each value as a one-byte TValueType tag followed by its payload bytes as they lie in
 * memory. TStreamReader buffers reads and checks each one against a stack of limits: first what
 * the device has left, then any nested blocks. Doubles travel as 10-byte extended floats through
 * DoubleToExtended and ExtendedToDouble. ReadValue decodes any tag recursively, SkipValue and
 * SkipProperties pass values over, and all three stop at MaxDepth; a writer's buffered tail
 * reaches the device only on Flush or on a later overflow.
 */
#include "io/ObjectStream.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Progress.h"

#include <QIODevice>
#include <cstring>
#include <limits>

namespace plotiva {

// The bit arithmetic in both float conversions assumes IEEE 754 doubles.
static_assert(std::numeric_limits<double>::is_iec559);

void ThrowReadError() { throw EReadError(MsgText(TMsg::StreamReadError)); }

// ---- 80-bit floats ------------------------------------------------------------------

TExtended DoubleToExtended(double Value) {
  std::uint64_t Bits;
  std::memcpy(&Bits, &Value, 8);
  // The sign moves from bit 63 of the double to bit 15 of the 16-bit sign-and-exponent word.
  const std::uint16_t Sign = std::uint16_t((Bits >> 63) << 15);
  const int Exponent = int((Bits >> 52) & 0x7FF);
  const std::uint64_t Fraction = Bits & ((std::uint64_t(1) << 52) - 1);
  std::uint64_t Mantissa = 0;
  std::uint16_t Biased = 0;
  if (Exponent == 0x7FF) { // infinities and NaN keep their payload bits
    Biased = 0x7FFF;
    // The 80-bit format stores the integer bit explicitly, so bit 63 is set and the 52 fraction
    // bits sit right below it, shifted left by 11.
    Mantissa = (std::uint64_t(1) << 63) | (Fraction << 11);
  } else if (Exponent != 0) {
    // Rebias from 1023 to 16383: 1.0 has Exponent 1023 and so Biased 16383.
    Biased = std::uint16_t(Exponent - 1023 + 16383);
    Mantissa = (std::uint64_t(1) << 63) | (Fraction << 11);
  } else if (Fraction != 0) { // subnormal: normalise, the wider exponent holds it
    // Fraction is nonzero, so the count is defined. The value is Fraction * 2^-1074, and after the
    // shift its leading bit has exponent -1074 + 63 - Shift; the smallest subnormal (Fraction 1,
    // Shift 63) gets Biased 15309. Zero falls through with both fields 0, keeping only the sign.
    const int Shift = __builtin_clzll(Fraction);
    Mantissa = Fraction << Shift;
    Biased = std::uint16_t(-1074 + 63 - Shift + 16383);
  }
  TExtended Result{};
  // Bytes 0 to 7 hold the mantissa, low byte first, and bytes 8 and 9 hold the sign and exponent
  // word.
  for (int i = 0; i < 8; ++i) Result[std::size_t(i)] = std::uint8_t(Mantissa >> (8 * i));
  const std::uint16_t High = Sign | Biased;
  Result[8] = std::uint8_t(High);
  Result[9] = std::uint8_t(High >> 8);
  return Result;
}

double ExtendedToDouble(const TExtended& Bytes) {
  std::uint64_t Mantissa = 0;
  for (int i = 0; i < 8; ++i) Mantissa |= std::uint64_t(Bytes[std::size_t(i)]) << (8 * i);
  const int High = Bytes[8] | (Bytes[9] << 8);
  const bool Negative = High & 0x8000;
  const int Biased = High & 0x7FFF;
  double Result;
  if (Biased == 0x7FFF) {
    // Shifting out the integer bit leaves the fraction, so only an all-zero fraction counts as
    // infinity; the sign is applied at the end.
    if ((Mantissa << 1) == 0) {
      Result = std::numeric_limits<double>::infinity();
    } else { // keep the payload's top bits, always quiet
      // Bit 51 forces a quiet NaN even if the kept payload bits are zero.
      const std::uint64_t Bits = (std::uint64_t(0x7FF) << 52) | (std::uint64_t(1) << 51) |
                                 ((Mantissa >> 11) & ((std::uint64_t(1) << 52) - 1));
      std::memcpy(&Result, &Bits, 8);
    }
  } else if (Mantissa == 0) {
    // A zero mantissa reads as zero under any exponent but the maximum.
    Result = 0;
  } else {
    // Round the 64-bit mantissa to the precision the double has at this exponent
    // (fewer bits for subnormal results), halves to even, in integers.
    const int Exponent = Biased - 16383 - 63; // value = Mantissa * 2^Exponent
    // Mantissa is nonzero, so the count is defined; Top can be below 63 when the integer bit is
    // clear.
    const int Top = 63 - __builtin_clzll(Mantissa);
    const int ValueExponent = Exponent + Top; // of the leading bit
    int Keep = 53;
    // A double below 2^-1022 is subnormal and loses one bit per step: ValueExponent -1030 keeps 45
    // bits. Keep 0 can still round up to the smallest subnormal, while a negative Keep is below
    // half of it and gives 0.
    if (ValueExponent < -1022) Keep = 53 - (-1022 - ValueExponent);
    if (Keep < 0) {
      Result = 0;
    } else {
      // With Top 63 and Keep 53, the 11 low bits are dropped.
      const int Drop = Top + 1 - Keep;
      std::uint64_t Kept = Mantissa;
      int Scale = Exponent;
      if (Drop > 0) {
        // Drop reaches 64 only with Top 63 and Keep 0, where a shift by 64 would be undefined.
        Kept = Drop >= 64 ? 0 : Mantissa >> Drop;
        const std::uint64_t Rest = Drop >= 64 ? Mantissa : Mantissa & ((std::uint64_t(1) << Drop) - 1);
        const std::uint64_t Half = std::uint64_t(1) << (Drop - 1);
        // Round half to even. A carry to 2^Keep is still exact, because ldexp scales it to the
        // next power of two.
        if (Rest > Half || (Rest == Half && (Kept & 1))) ++Kept;
        Scale += Drop;
      }
      // Past exponent 1023 the result is infinite; a rounding carry at exactly 1023 overflows
      // inside ldexp to infinity as well.
      Result = ValueExponent > 1023 ? std::numeric_limits<double>::infinity()
                                    : std::ldexp(double(Kept), Scale);
    }
  }
  // Applied last, so negative zero and negative infinity keep their sign.
  return Negative ? -Result : Result;
}

// Under two UTF-8 bytes per UTF-16 unit means an 8-bit form. Any non-ASCII byte selects UTF-8,
// otherwise the ASCII length picks the short or long form. "abc" (3 < 6) gives vaString, "aü" (3 <
// 4) gives vaUTF8String, and "ü" (2 < 2 fails) and the empty string both give vaWString.
TValueType StringValueType(const QString& Text) {
  const QByteArray Utf8 = Text.toUtf8();
  if (Utf8.size() < 2 * Text.size()) {
    for (const char C : Utf8)
      if (static_cast<unsigned char>(C) >= 0x80) return TValueType::vaUTF8String;
    return Utf8.size() > 255 ? TValueType::vaLString : TValueType::vaString;
  }
  return TValueType::vaWString;
}

// ---- writer -----------------------------------------------------------------------------

namespace {
constexpr std::size_t WriteBufferSize = 1 << 16;
constexpr std::size_t ReadBufferSize = 1 << 16;
} // namespace

TStreamWriter::TStreamWriter(QIODevice& Device) : FDevice(Device), FBuffer(WriteBufferSize, 0) {}

TStreamWriter::~TStreamWriter() = default;

// A device may take fewer bytes than offered, so the loop writes until all are out; zero or a
// negative result raises the device's error text.
void TStreamWriter::WriteToDevice(const char* Data, std::size_t Size) {
  while (Size > 0) {
    const qint64 Done = FDevice.write(Data, qint64(Size));
    if (Done <= 0) throw EKelError(FDevice.errorString());
    Data += Done;
    Size -= std::size_t(Done);
  }
}

void TStreamWriter::FlushBuffer() {
  WriteToDevice(FBuffer.constData(), FUsed);
  FUsed = 0;
}

void TStreamWriter::Flush() { FlushBuffer(); }

void TStreamWriter::Write(const void* Data, std::size_t Size) {
  const char* From = static_cast<const char*>(Data);
  // What would fill the buffer again goes straight to the device: no copy.
  if (Size >= std::size_t(FBuffer.size())) {
    FlushBuffer();
    WriteToDevice(From, Size);
    return;
  }
  while (Size > 0) {
    if (FUsed == std::size_t(FBuffer.size())) FlushBuffer();
    const std::size_t Part = std::min(Size, std::size_t(FBuffer.size()) - FUsed);
    std::memcpy(FBuffer.data() + FUsed, From, Part);
    FUsed += Part;
    From += Part;
    Size -= Part;
  }
}

// Picks the narrowest signed width: 200 gives vaInt16 and two payload bytes.
void TStreamWriter::WriteInteger(std::int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteTag(TValueType::vaInt8);
    WritePlain(std::int8_t(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    WriteTag(TValueType::vaInt16);
    WritePlain(std::int16_t(Value));
  } else if (std::in_range<std::int32_t>(Value)) {
    WriteTag(TValueType::vaInt32);
    WritePlain(std::int32_t(Value));
  } else {
    WriteTag(TValueType::vaInt64);
    WritePlain(Value);
  }
}

void TStreamWriter::WriteExtended(double Value) {
  WriteTag(TValueType::vaExtended);
  const TExtended E = DoubleToExtended(Value);
  Write(E.data(), E.size());
}

void TStreamWriter::WriteString(const QString& Text) {
  const TValueType Type = StringValueType(Text);
  WriteTag(Type);
  switch (Type) {
  // Only ASCII reaches this case, so Latin-1 bytes equal the text, and the length, at most 255,
  // fits one byte.
  case TValueType::vaString: {
    const QByteArray Bytes = Text.toLatin1();
    WriteByte(std::uint8_t(Bytes.size()));
    Write(Bytes.constData(), std::size_t(Bytes.size()));
    break;
  }
  case TValueType::vaLString:
  case TValueType::vaUTF8String: {
    const QByteArray Bytes = Text.toUtf8(); // ASCII alone for vaLString
    // A 32-bit byte count precedes the bytes.
    WritePlain(std::int32_t(Bytes.size()));
    Write(Bytes.constData(), std::size_t(Bytes.size()));
    break;
  }
  default:
    // The count is in UTF-16 units, each written as a 16-bit value.
    WritePlain(std::int32_t(Text.size()));
    for (const QChar C : Text) WritePlain(std::uint16_t(C.unicode()));
  }
}

void TStreamWriter::WriteShortString(const QString& Text) {
  QByteArray Bytes = Text.toUtf8();
  // Cut to 255 bytes so the length fits its single byte.
  if (Bytes.size() > 255) Bytes.truncate(255);
  WriteByte(std::uint8_t(Bytes.size()));
  Write(Bytes.constData(), std::size_t(Bytes.size()));
}

void TStreamWriter::WriteIdent(const QString& Ident) {
  WriteTag(TValueType::vaIdent);
  WriteShortString(Ident);
}

void TStreamWriter::WriteSet(const QStringList& Names) {
  WriteTag(TValueType::vaSet);
  for (const QString& N : Names) WriteShortString(N);
  // A zero length byte ends the set, which is why ReadValue stops at the first empty name.
  WriteByte(0);
}

// ---- reader -----------------------------------------------------------------------------

TStreamReader::TStreamReader(QIODevice& Device) : FDevice(Device) {
  // The outermost limit is what the device holds past its current position; a size not above the
  // position gives a limit of 0, so every read fails.
  const qint64 Size = Device.size() - Device.pos();
  FLimits.push_back(Size > 0 ? std::uint64_t(Size) : 0);
}

void TStreamReader::Fill() {
  // Each refill reports the position against the outermost limit.
  ReportProgress(std::int64_t(FPosition), std::int64_t(FLimits.front()));
  FBuffer.resize(qsizetype(ReadBufferSize));
  // Fewer bytes than the buffer holds are accepted; zero or an error raises EReadError.
  const qint64 Got = FDevice.read(FBuffer.data(), FBuffer.size());
  if (Got <= 0) ThrowReadError();
  FBuffer.resize(qsizetype(Got));
  FBufferPos = 0;
}

void TStreamReader::Read(void* Data, std::size_t Size) {
  // Checking against the innermost limit up front keeps any read from crossing a block's end.
  if (Size > BytesLeft()) ThrowReadError();
  char* To = static_cast<char*>(Data);
  while (Size > 0) {
    if (FBufferPos == std::size_t(FBuffer.size())) {
      // Large reads go straight to the caller's memory.
      if (Size >= ReadBufferSize) {
        const qint64 Got = FDevice.read(To, qint64(Size));
        if (Got <= 0) ThrowReadError();
        To += Got;
        Size -= std::size_t(Got);
        FPosition += std::uint64_t(Got);
        continue;
      }
      Fill();
    }
    const std::size_t Part = std::min(Size, std::size_t(FBuffer.size()) - FBufferPos);
    std::memcpy(To, FBuffer.constData() + FBufferPos, Part);
    FBufferPos += Part;
    FPosition += Part;
    To += Part;
    Size -= Part;
  }
}

std::uint8_t TStreamReader::ReadByte() {
  if (BytesLeft() == 0) ThrowReadError();
  if (FBufferPos == std::size_t(FBuffer.size())) Fill();
  ++FPosition;
  return std::uint8_t(FBuffer[qsizetype(FBufferPos++)]);
}

std::uint8_t TStreamReader::PeekByte() {
  if (BytesLeft() == 0) ThrowReadError();
  if (FBufferPos == std::size_t(FBuffer.size())) Fill();
  return std::uint8_t(FBuffer[qsizetype(FBufferPos)]);
}

void TStreamReader::Skip(std::uint64_t Size) {
  if (Size > BytesLeft()) ThrowReadError();
  // Skipping through Read keeps the buffer and FPosition consistent, 4 KiB at a time.
  char Scrap[4096];
  while (Size > 0) {
    const std::size_t Part = std::size_t(std::min<std::uint64_t>(Size, sizeof Scrap));
    Read(Scrap, Part);
    Size -= Part;
  }
}

void TStreamReader::BeginBlock(std::uint64_t Size) {
  if (Size > BytesLeft()) ThrowReadError();
  // The limit is absolute, and the size check above keeps a nested block inside the enclosing one.
  FLimits.push_back(FPosition + Size);
}

void TStreamReader::EndBlock() {
  // Consumes the rest of the block before dropping its limit, so the next read starts right after
  // it.
  Skip(BytesLeft());
  FLimits.pop_back();
}

void TStreamReader::CheckFits(std::uint64_t Count, std::uint64_t ItemSize) const {
  // Dividing instead of multiplying cannot overflow; an ItemSize of 0 always passes.
  if (ItemSize != 0 && Count > BytesLeft() / ItemSize) ThrowReadError();
}

TValueType TStreamReader::ReadTag() {
  const std::uint8_t B = ReadByte();
  if (B >= ValueTypeCount) ThrowReadError();
  return TValueType(B);
}

TValueType TStreamReader::PeekTag() {
  const std::uint8_t B = PeekByte();
  if (B >= ValueTypeCount) ThrowReadError();
  return TValueType(B);
}

QString TStreamReader::ReadShortString() {
  const std::uint8_t Size = ReadByte();
  char Bytes[256];
  Read(Bytes, Size);
  return QString::fromUtf8(Bytes, Size);
}

namespace {

std::uint32_t ReadLength(TStreamReader& R, std::uint64_t ItemSize) {
  const auto Length = R.ReadPlain<std::int32_t>();
  // Negative lengths are rejected, and the fit check runs before any allocation.
  if (Length < 0) ThrowReadError();
  R.CheckFits(std::uint64_t(Length), ItemSize);
  return std::uint32_t(Length);
}

QByteArray ReadBytes(TStreamReader& R, std::uint32_t Size) {
  QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
  R.Read(Bytes.data(), Size);
  return Bytes;
}

} // namespace

TStreamValue TStreamReader::ReadValue(int Depth) {
  if (Depth > MaxDepth) ThrowReadError();
  TStreamValue V;
  V.Type = ReadTag();
  switch (V.Type) {
  case TValueType::vaNull:
  case TValueType::vaFalse:
  case TValueType::vaTrue:
  case TValueType::vaNil:
    break;
  case TValueType::vaList:
    while (PeekTag() != TValueType::vaNull) V.Items.push_back(ReadValue(Depth + 1));
    ReadByte();
    break;
  case TValueType::vaInt8:
    V.Integer = ReadPlain<std::int8_t>();
    break;
  case TValueType::vaInt16:
    V.Integer = ReadPlain<std::int16_t>();
    break;
  case TValueType::vaInt32:
    V.Integer = ReadPlain<std::int32_t>();
    break;
  case TValueType::vaInt64:
    V.Integer = ReadPlain<std::int64_t>();
    break;
  case TValueType::vaExtended: {
    TExtended E;
    Read(E.data(), E.size());
    V.Float = ExtendedToDouble(E);
    break;
  }
  case TValueType::vaSingle:
    V.Float = ReadPlain<float>();
    break;
  case TValueType::vaCurrency:
    V.Integer = ReadPlain<std::int64_t>();
    // Fixed point with four decimals: 12345 reads as 1.2345.
    V.Float = double(V.Integer) / 10000.0;
    break;
  case TValueType::vaDate:
  case TValueType::vaDouble:
    V.Float = ReadPlain<double>();
    break;
  case TValueType::vaString:
    V.Text = FromCodePage(ReadBytes(*this, ReadByte()));
    break;
  case TValueType::vaLString:
    V.Text = FromCodePage(ReadBytes(*this, ReadLength(*this, 1)));
    break;
  case TValueType::vaUTF8String:
    V.Text = QString::fromUtf8(ReadBytes(*this, ReadLength(*this, 1)));
    break;
  case TValueType::vaWString: {
    const std::uint32_t Count = ReadLength(*this, 2);
    // Count was checked against two bytes per unit before this resize.
    V.Text.resize(qsizetype(Count));
    for (std::uint32_t i = 0; i < Count; ++i) V.Text[qsizetype(i)] = QChar(ReadPlain<std::uint16_t>());
    break;
  }
  case TValueType::vaIdent:
    V.Text = ReadShortString();
    break;
  case TValueType::vaSet:
    for (QString Name = ReadShortString(); !Name.isEmpty(); Name = ReadShortString())
      V.Names << Name;
    break;
  case TValueType::vaBinary:
    V.Bytes = ReadBytes(*this, ReadLength(*this, 1));
    break;
  case TValueType::vaCollection:
    // Collections are read by whoever knows their items; here they are passed over.
    while (PeekTag() != TValueType::vaNull) {
      const TValueType Next = ReadTag();
      // An optional item order (1, 2 or 4 bytes) must be followed by vaList; each item is a run of
      // property records.
      if (Next == TValueType::vaInt8 || Next == TValueType::vaInt16 || Next == TValueType::vaInt32) {
        Skip(Next == TValueType::vaInt8 ? 1 : Next == TValueType::vaInt16 ? 2 : 4);
        if (ReadTag() != TValueType::vaList) ThrowReadError();
      } else if (Next != TValueType::vaList) {
        ThrowReadError();
      }
      SkipProperties(Depth + 1);
    }
    ReadByte();
    break;
  }
  return V;
}

void TStreamReader::SkipValue(int Depth) {
  if (Depth > MaxDepth) ThrowReadError();
  switch (PeekTag()) {
  // Binary data is skipped without being allocated.
  case TValueType::vaBinary: // no copy of what is passed over
    ReadByte();
    Skip(ReadLength(*this, 1));
    return;
  case TValueType::vaList:
    ReadByte();
    while (PeekTag() != TValueType::vaNull) SkipValue(Depth + 1);
    ReadByte();
    return;
  default:
    // Any other value is read and discarded.
    ReadValue(Depth);
  }
}

void TStreamReader::SkipProperties(int Depth) {
  if (Depth > MaxDepth) ThrowReadError();
  // Each record is a name followed by a value; a zero length byte in place of a name ends the run.
  while (PeekByte() != 0) {
    ReadShortString();
    SkipValue(Depth + 1);
  }
  ReadByte();
}

} // namespace plotiva
