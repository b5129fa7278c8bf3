/*
 * Converts a series' points to and from a binary block. The block is one flags byte, a 32-bit
 * count, then one record per stored point, and the flags say which fields the records carry.
 * TSeriesDataBlock scans the series once for its stored runs, flags and byte size, so Size and
 * Write agree. Write takes a bulk path for records of values alone and a chunked path for anything
 * richer. ReadSeriesData parses the same layout, checks counts and label sizes against the bytes
 * left, and rebuilds the points. The in-memory writer and reader let the block round-trip through
 * a QByteArray.
 */
#include "engine/SeriesData.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Series.h"

#include <cstring>

namespace plotiva {

namespace {

// Prefix that marks a label's bytes as UTF-8; LabelFromBytes skips its three bytes.
const QByteArray Utf8Mark("\xEF\xBB\xBF");
// Bytes of one mark position record: ArrowFrom 8, ArrowFix 1, ArrowTo 8, Custom 1, Height 4,
// LeftTop 8 and Width 4, which is 34.
constexpr std::size_t MarkPositionSize = 34;
// 65536 bytes: the size of the pieces that WriteRecords flushes and ReadPlainPoints reads.
constexpr std::size_t ChunkSize = 1 << 16;

// The further lists: the third and later of the series' value lists.
int ExtraLists(const TChartSeries& S) { return S.ValuesList().Count() - 2; }

using TRun = TSeriesDataBlock::TRun;

// Points a series keeps for itself (a pie's grouped slice) are not data: the
// block holds the others, numbered as they will be read back.
std::vector<TRun> StoredRuns(const TChartSeries& S) {
  const int Count = S.Count();
  std::vector<TRun> Runs;
  if (!S.HasInternalPoints()) {
    if (Count > 0) Runs.push_back({0, Count});
    return Runs;
  }
  // Internal points split the runs. With 6 points of which 2 and 5 are internal, the runs are
  // {0,2} and {3,5}, and Begin ends at 6, so no run follows.
  int Begin = 0;
  for (int i = 0; i < Count; ++i)
    if (S.InternalPoint(i)) {
      if (i > Begin) Runs.push_back({Begin, i});
      Begin = i + 1;
    }
  if (Count > Begin) Runs.push_back({Begin, Count});
  return Runs;
}

// The number of points the block holds; the runs {0,2} and {3,5} give 4.
int PointsIn(const std::vector<TRun>& Runs) {
  int Count = 0;
  for (const TRun& Run : Runs) Count += Run.End - Run.Begin;
  return Count;
}

// True when Test holds for some stored point; Test takes the point's index and
// its number among the stored ones.
template <class F> bool AnyStored(const std::vector<TRun>& Runs, F&& Test) {
  // Stored keeps counting across runs, so it is the point's position once the internal points are
  // taken out.
  int Stored = 0;
  for (const TRun& Run : Runs)
    for (int i = Run.Begin; i < Run.End; ++i, ++Stored)
      if (Test(i, Stored)) return true;
  return false;
}

// Visits every stored point: the test it hands AnyStored always returns false, so the walk never
// stops early.
template <class F> void ForEachStored(const std::vector<TRun>& Runs, F&& Visit) {
  AnyStored(Runs, [&](int i, int Stored) {
    Visit(i, Stored);
    return false;
  });
}

// Each flag is set as soon as one stored point needs it, because AnyStored stops at the first
// match.
std::uint8_t ScanFlags(const TChartSeries& Series, const std::vector<TRun>& Runs) {
  std::uint8_t Flags = 0;
  if (Series.PositionsAreData()) {
    const double* Positions = Series.NotMandatoryValueList().Values().data();
    // Positions are written only when some stored point's position differs from its number among
    // the stored points, which is what a reader gives a point read without one. Positions 0,1,2
    // need none; 0,1,3 set the flag.
    if (AnyStored(Runs, [&](int i, int Stored) { return Positions[i] != Stored; }))
      Flags |= tfNoMandatory;
  }
  // A null colour array means no point has its own colour. An index past the array's end counts as
  // no colour, and so do auto colour and the series' own colour.
  if (const auto* Colors = Series.Colors()) {
    const TColor Own = Series.SeriesColor();
    const int Size = int(Colors->size());
    if (AnyStored(Runs, [&](int i, int) {
          return i < Size && (*Colors)[std::size_t(i)] != clAutoColor &&
                 (*Colors)[std::size_t(i)] != Own;
        }))
      Flags |= tfColor;
  }
  const TLabelsList& Labels = Series.Labels();
  if (!Labels.IsEmpty() &&
      AnyStored(Runs, [&](int i, int) { return i < Labels.Count() && !Labels.Label(i).isEmpty(); }))
    Flags |= tfLabel;
  // This flag follows the marks' positions as a whole rather than the stored points.
  if (Series.Marks().Positions().ExistCustom()) Flags |= tfMarkPosition;
  return Flags;
}

// Copies 4 raw bytes in the machine's byte order and moves P past them; GetInt reads them back the
// same way.
void PutInt(char*& P, std::int32_t V) {
  std::memcpy(P, &V, 4);
  P += 4;
}

void PutPoint(char*& P, const TPoint& Point) {
  PutInt(P, Point.X);
  PutInt(P, Point.Y);
}

std::int32_t GetInt(const char*& P) {
  std::int32_t V;
  std::memcpy(&V, P, 4);
  P += 4;
  return V;
}

TPoint GetPoint(const char*& P) {
  TPoint Point;
  Point.X = GetInt(P);
  Point.Y = GetInt(P);
  return Point;
}

// The position of a point read without one: its index, or for a series whose
// positions are not data (a pie's), a sequence in the list's order, so that the
// points stay in the order they were written.
double UnstoredPosition(const TChartSeries& Series, int Count, int Index) {
  // Only a series whose positions are not data and that is ordered descending counts backwards:
  // with Count 3, indexes 0,1,2 get positions 2,1,0.
  if (!Series.PositionsAreData() &&
      Series.NotMandatoryValueList().Order() == TChartListOrder::loDescending)
    return Count - 1 - Index;
  return Index;
}

// Raised for a count or size that the remaining bytes cannot hold.
[[noreturn]] void ThrowShort() { throw EReadError(MsgText(TMsg::StreamReadError)); }

} // namespace

QByteArray LabelToBytes(const QString& Label) {
  bool Lossless = true;
  // Lossless turns false when some character has no place in the code page.
  QByteArray Bytes = ToCodePage(Label, &Lossless);
  // Text that starts like the mark would read back as UTF-8: write it so.
  if (!Lossless || Bytes.startsWith(Utf8Mark)) return Utf8Mark + Label.toUtf8();
  return Bytes;
}

QString LabelFromBytes(const QByteArray& Bytes) {
  // The bytes after the mark are decoded as UTF-8; every other byte string, the empty one
  // included, goes through the code page.
  if (Bytes.startsWith(Utf8Mark)) return QString::fromUtf8(Bytes.mid(3));
  return FromCodePage(Bytes);
}

// The same flags a TSeriesDataBlock would compute, without the block's size pass.
std::uint8_t SeriesDataFlags(const TChartSeries& Series) {
  return ScanFlags(Series, StoredRuns(Series));
}

// Members are initialised in declaration order (FSeries, FRuns, FCount, FFlags), so FRuns is
// filled before PointsIn and ScanFlags read it.
TSeriesDataBlock::TSeriesDataBlock(const TChartSeries& Series)
    : FSeries(Series), FRuns(StoredRuns(Series)), FCount(PointsIn(FRuns)),
      FFlags(ScanFlags(Series, FRuns)) {
  // Bytes per record: 8 for the mandatory value and 8 per further list, plus 8 for a position, 4
  // for a colour, 5 for the label's 255 byte and 32-bit length, and 34 for a mark position. Two
  // further lists with colour and label give 8+16+4+5 = 33.
  std::uint64_t Record = 8 + 8 * std::uint64_t(ExtraLists(Series));
  if (FFlags & tfNoMandatory) Record += 8;
  if (FFlags & tfColor) Record += 4;
  if (FFlags & tfLabel) Record += 5;
  if (FFlags & tfMarkPosition) Record += MarkPositionSize;
  // The 5 bytes are the flags byte and the count. With 100 points of 33 bytes the size is 3305,
  // before the label texts are added.
  FSize = 5 + std::uint64_t(FCount) * Record;
  // Label texts vary in length, so each one is encoded here to add its size, and encoded again
  // when it is written.
  if (FFlags & tfLabel)
    ForEachStored(FRuns, [&](int i, int) {
      FSize += std::uint64_t(LabelToBytes(Series.Labels().Label(i)).size());
    });
}

void TSeriesDataBlock::Write(IDefinedWriter& Writer) const {
  Writer.WriteBytes(&FFlags, 1);
  Writer.WriteBytes(&FCount, 4);
  // Only when the records hold the value alone, or the position and the value, can they come
  // straight from the value lists; any other flag or further list needs the per-record path.
  if ((FFlags & ~tfNoMandatory) == 0 && ExtraLists(FSeries) == 0)
    WritePlain(Writer);
  else
    WriteRecords(Writer);
}

// Records of the mandatory value alone, or the position and the value: straight
// from the value lists in large pieces.
void TSeriesDataBlock::WritePlain(IDefinedWriter& Writer) const {
  const double* Values = FSeries.MandatoryValueList().Values().data();
  // Without positions, each run's values lie next to each other in the list, so one call writes a
  // whole run.
  if (!(FFlags & tfNoMandatory)) {
    for (const TRun& Run : FRuns)
      Writer.WriteBytes(Values + Run.Begin, 8 * std::size_t(Run.End - Run.Begin));
    return;
  }
  const double* Positions = FSeries.NotMandatoryValueList().Values().data();
  // Positions and values sit in separate lists, so pairs are interleaved into a 1 MiB buffer. A
  // run of 100000 points goes out as 65536 pairs, then 34464.
  constexpr int PairsPerPiece = 1 << 16;
  std::vector<double> Piece(2 * std::size_t(PairsPerPiece));
  for (const TRun& Run : FRuns)
    for (int First = Run.Begin; First < Run.End; First += PairsPerPiece) {
      const int N = std::min(PairsPerPiece, Run.End - First);
      double* To = Piece.data();
      for (int i = First; i < First + N; ++i) {
        *To++ = Positions[i];
        *To++ = Values[i];
      }
      Writer.WriteBytes(Piece.data(), 16 * std::size_t(N));
    }
}

void TSeriesDataBlock::WriteRecords(IDefinedWriter& Writer) const {
  const std::uint8_t Flags = FFlags;
  const TChartSeries& Series = FSeries;
  const auto Mandatory = Series.MandatoryValueList().Values();
  const auto Positions = Series.NotMandatoryValueList().Values();
  const int Extra = ExtraLists(Series);
  const auto* Colors = Series.Colors();
  // Points go out in chunks: one call per 64 KiB, whatever the record holds.
  std::vector<char> Chunk(ChunkSize + 64 + 8 * std::size_t(Extra) + MarkPositionSize);
  char* P = Chunk.data();
  // Writes the filled part of the chunk and starts the chunk over.
  const auto Flush = [&] {
    Writer.WriteBytes(Chunk.data(), std::size_t(P - Chunk.data()));
    P = Chunk.data();
  };
  ForEachStored(FRuns, [&](int i, int) {
    if (Flags & tfNoMandatory) {
      std::memcpy(P, &Positions[std::size_t(i)], 8);
      P += 8;
    }
    // Fields go out in the order ReadSeriesData reads them: position, value, colour, label,
    // further lists, mark position.
    std::memcpy(P, &Mandatory[std::size_t(i)], 8);
    P += 8;
    if (Flags & tfColor) {
      // A colour array shorter than the points gives auto colour for the rest.
      const TColor C = Colors && i < int(Colors->size()) ? (*Colors)[std::size_t(i)] : clAutoColor;
      PutInt(P, std::int32_t(C));
    }
    if (Flags & tfLabel) {
      const QByteArray Label = LabelToBytes(Series.Labels().Label(i));
      *P++ = char(255);
      PutInt(P, std::int32_t(Label.size()));
      // The buffered bytes go first so the label follows them in order, and a label of any length
      // bypasses the fixed-size chunk.
      Flush();
      Writer.WriteBytes(Label.constData(), std::size_t(Label.size()));
    }
    for (int k = 0; k < Extra; ++k) {
      // Further lists start at index 2 of ValuesList, after the two lists of positions and values.
      const double V = Series.ValuesList()[k + 2].Values()[std::size_t(i)];
      std::memcpy(P, &V, 8);
      P += 8;
    }
    if (Flags & tfMarkPosition) {
      // A point without a position writes the default one; nothing is added.
      const TSeriesMarkPosition* Pos = Series.Marks().Positions().Position(i);
      const TSeriesMarkPosition Default;
      const TSeriesMarkPosition& M = Pos ? *Pos : Default;
      PutPoint(P, M.ArrowFrom);
      *P++ = char(M.ArrowFix ? 1 : 0);
      PutPoint(P, M.ArrowTo);
      *P++ = char(M.Custom ? 1 : 0);
      PutInt(P, M.Height);
      PutPoint(P, M.LeftTop);
      PutInt(P, M.Width);
    }
    if (std::size_t(P - Chunk.data()) >= ChunkSize) Flush();
  });
  Flush();
}

namespace {

// Plain X and Y records: straight into the lists' storage.
void ReadPlainPoints(TChartSeries& Series, IDefinedReader& Reader, int Count, bool HasPositions) {
  // Records are 16 bytes with positions and 8 without, so one 64 KiB read holds 4096 or 8192 of
  // them.
  const std::size_t Record = HasPositions ? 16 : 8;
  std::vector<double> Position(static_cast<std::size_t>(Count));
  std::vector<double> Value(static_cast<std::size_t>(Count));
  std::vector<char> Chunk(ChunkSize);
  const std::size_t PerChunk = ChunkSize / Record;
  for (std::size_t Done = 0; Done < std::size_t(Count);) {
    const std::size_t N = std::min(PerChunk, std::size_t(Count) - Done);
    Reader.ReadBytes(Chunk.data(), N * Record);
    const char* P = Chunk.data();
    for (std::size_t i = 0; i < N; ++i) {
      if (HasPositions) {
        std::memcpy(&Position[Done + i], P, 8);
        P += 8;
      } else {
        Position[Done + i] = UnstoredPosition(Series, Count, int(Done + i));
      }
      std::memcpy(&Value[Done + i], P, 8);
      P += 8;
    }
    Done += N;
  }
  // Positions are X and values Y when Y is mandatory; otherwise the arrays swap roles.
  if (Series.YMandatory)
    Series.TakeArrays(std::move(Position), std::move(Value));
  else
    Series.TakeArrays(std::move(Value), std::move(Position));
}

} // namespace

void ReadSeriesData(TChartSeries& Series, IDefinedReader& Reader) {
  // The old points go first, even when the read fails later.
  Series.Clear();
  std::uint8_t Flags;
  Reader.ReadBytes(&Flags, 1);
  std::int32_t Count;
  Reader.ReadBytes(&Count, 4);
  const int Extra = ExtraLists(Series);
  // Least is the smallest record these flags allow; a label needs at least its single length byte.
  // With Least 16 and 1000 bytes left, any count above 62 is rejected.
  std::uint64_t Least = 8 + 8 * std::uint64_t(Extra);
  if (Flags & tfNoMandatory) Least += 8;
  if (Flags & tfColor) Least += 4;
  if (Flags & tfLabel) Least += 1;
  if (Flags & tfMarkPosition) Least += MarkPositionSize;
  // Nothing is allocated for points the bytes left cannot hold.
  if (Count < 0 || std::uint64_t(Count) > Reader.BytesLeft() / Least) ThrowShort();
  TSeriesUpdate Update(Series);
  // Only tfNoMandatory and no further lists means records of values alone, the layout WritePlain
  // produces.
  if ((Flags & (tfColor | tfLabel | tfMarkPosition)) == 0 && Extra == 0) {
    ReadPlainPoints(Series, Reader, Count, Flags & tfNoMandatory);
  } else {
    for (int i = 0; i < Count; ++i) {
      // The computed position stays in place unless the record holds one.
      double Position = UnstoredPosition(Series, Count, i), Value;
      if (Flags & tfNoMandatory) Reader.ReadBytes(&Position, 8);
      Reader.ReadBytes(&Value, 8);
      double X = Position, Y = Value;
      // The record holds a position and a value; they become X and Y, swapped when X is the
      // mandatory value.
      if (!Series.YMandatory) std::swap(X, Y);
      std::int32_t Color = clAutoColor;
      if (Flags & tfColor) Reader.ReadBytes(&Color, 4);
      QString Label;
      if (Flags & tfLabel) {
        std::uint8_t Short;
        Reader.ReadBytes(&Short, 1);
        std::uint64_t Size = Short;
        // A length byte of 255 means a 32-bit length follows; a smaller byte is the length itself.
        if (Short == 255) {
          std::int32_t Long;
          Reader.ReadBytes(&Long, 4);
          if (Long < 0) ThrowShort();
          Size = std::uint64_t(Long);
        }
        // Checked before the array is allocated, so a length larger than the remaining bytes
        // allocates nothing.
        if (Size > Reader.BytesLeft()) ThrowShort();
        QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
        Reader.ReadBytes(Bytes.data(), std::size_t(Size));
        Label = LabelFromBytes(Bytes);
      }
      for (int k = 0; k < Extra; ++k) {
        double V;
        Reader.ReadBytes(&V, 8);
        // Each further value is set on its list before AddXY adds the point.
        Series.ValuesList()[k + 2].SetTempValue(V);
      }
      const int Index = Series.AddXY(X, Y, Label, TColor(Color));
      if (Flags & tfMarkPosition) {
        char Raw[MarkPositionSize];
        // The mark record is consumed even when the point was not added, so the next record starts
        // at the right byte.
        Reader.ReadBytes(Raw, sizeof Raw);
        if (Index < 0) continue;
        const char* P = Raw;
        TSeriesMarkPosition M;
        M.ArrowFrom = GetPoint(P);
        M.ArrowFix = *P++ != 0;
        M.ArrowTo = GetPoint(P);
        M.Custom = *P++ != 0;
        M.Height = GetInt(P);
        M.LeftTop = GetPoint(P);
        M.Width = GetInt(P);
        Series.Marks().Positions().Ensure(Series.Count() - 1) = M;
      }
    }
  }
  // Points read from a block count as manual data.
  Series.ManualData = true;
}

// ---- blocks in memory ----------------------------------------------------------------

namespace {

// Appends every write to the referenced array, which must outlive the writer; property calls write
// nothing.
class TBytesWriter final : public IDefinedWriter {
public:
  explicit TBytesWriter(QByteArray& Bytes) : FBytes(Bytes) {}
  void WriteBytes(const void* Data, std::size_t Size) override {
    FBytes.append(static_cast<const char*>(Data), qsizetype(Size));
  }
  void WriteTag(std::uint8_t Tag) override { FBytes.append(char(Tag)); }
  // A data block holds no property records.
  void WriteStringProperty(const QString&, const QString&) override {}
  void WriteProperties(const TPersistent&) override {}

private:
  QByteArray& FBytes;
};

// FAt is the read cursor into the referenced array. A read past the end and every property read
// throw the stream read error.
class TBytesReader final : public IDefinedReader {
public:
  explicit TBytesReader(const QByteArray& Bytes) : FBytes(Bytes) {}
  void ReadBytes(void* Data, std::size_t Size) override {
    if (Size > BytesLeft()) Fail();
    std::memcpy(Data, FBytes.constData() + FAt, Size);
    FAt += qsizetype(Size);
  }
  std::uint64_t BytesLeft() const override { return std::uint64_t(FBytes.size() - FAt); }
  std::uint8_t ReadTag() override {
    std::uint8_t Tag;
    ReadBytes(&Tag, 1);
    return Tag;
  }
  std::uint8_t PeekTag() override {
    if (!BytesLeft()) Fail();
    // Returns the next byte without moving FAt.
    return std::uint8_t(FBytes[FAt]);
  }
  QString ReadStringProperty(const QString&) override { Fail(); }
  void ReadProperties(TPersistent&) override { Fail(); }
  void SkipProperties() override { Fail(); }

private:
  [[noreturn]] static void Fail() { throw EReadError(MsgText(TMsg::StreamReadError)); }
  const QByteArray& FBytes;
  qsizetype FAt = 0;
};

} // namespace

// Builds the block, so its scan runs, and writes it into a fresh array.
QByteArray SeriesDataBytes(const TChartSeries& Series) {
  QByteArray Bytes;
  TBytesWriter Writer(Bytes);
  TSeriesDataBlock(Series).Write(Writer);
  return Bytes;
}

void ReadSeriesDataBytes(TChartSeries& Series, const QByteArray& Bytes) {
  // A read running past the array's end raises through TBytesReader's ReadBytes.
  TBytesReader Reader(Bytes);
  ReadSeriesData(Series, Reader);
}

} // namespace plotiva
