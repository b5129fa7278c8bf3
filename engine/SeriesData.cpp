#include "engine/SeriesData.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Series.h"

#include <cstring>

namespace plotiva {

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
constexpr std::size_t MarkPositionSize = 34;
constexpr std::size_t ChunkSize = 1 << 16;

// The further lists: the third and later of the series' value lists.
int ExtraLists(const TChartSeries& S) { return S.ValuesList().Count() - 2; }

// Points a series keeps for itself (a pie's grouped slice) are not data: the
// block holds the others, numbered as they will be read back.
template <class F> void ForEachStoredPoint(const TChartSeries& S, F&& Visit) {
  for (int i = 0, Stored = 0, Count = S.Count(); i < Count; ++i)
    if (!S.InternalPoint(i)) Visit(i, Stored++);
}

int StoredPointCount(const TChartSeries& S) {
  int Stored = 0;
  ForEachStoredPoint(S, [&](int, int) { ++Stored; });
  return Stored;
}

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
  if (!Series.PositionsAreData() &&
      Series.NotMandatoryValueList().Order() == TChartListOrder::loDescending)
    return Count - 1 - Index;
  return Index;
}

[[noreturn]] void ThrowShort() { throw EReadError(MsgText(TMsg::StreamReadError)); }

} // namespace

QByteArray LabelToBytes(const QString& Label) {
  bool Lossless = true;
  QByteArray Bytes = ToCodePage(Label, &Lossless);
  // Text that starts like the mark would read back as UTF-8: write it so.
  if (!Lossless || Bytes.startsWith(Utf8Mark)) return Utf8Mark + Label.toUtf8();
  return Bytes;
}

QString LabelFromBytes(const QByteArray& Bytes) {
  if (Bytes.startsWith(Utf8Mark)) return QString::fromUtf8(Bytes.mid(3));
  return FromCodePage(Bytes);
}

std::uint8_t SeriesDataFlags(const TChartSeries& Series) {
  std::uint8_t Flags = 0;
  const auto Positions = Series.NotMandatoryValueList().Values();
  const auto* Colors = Series.Colors();
  const TColor Own = Series.SeriesColor();
  const TLabelsList& Labels = Series.Labels();
  const bool StorePositions = Series.PositionsAreData();
  ForEachStoredPoint(Series, [&](int i, int Stored) {
    if (StorePositions && Positions[std::size_t(i)] != Stored) Flags |= tfNoMandatory;
    if (Colors && i < int(Colors->size())) {
      const TColor C = (*Colors)[std::size_t(i)];
      if (C != clAutoColor && C != Own) Flags |= tfColor;
    }
    if (i < Labels.Count() && !Labels.Label(i).isEmpty()) Flags |= tfLabel;
  });
  if (Series.Marks().Positions().ExistCustom()) Flags |= tfMarkPosition;
  return Flags;
}

std::uint64_t SeriesDataSize(const TChartSeries& Series) {
  const std::uint8_t Flags = SeriesDataFlags(Series);
  const std::uint64_t Count = std::uint64_t(StoredPointCount(Series));
  std::uint64_t Record = 8 + 8 * std::uint64_t(ExtraLists(Series));
  if (Flags & tfNoMandatory) Record += 8;
  if (Flags & tfColor) Record += 4;
  if (Flags & tfLabel) Record += 5;
  if (Flags & tfMarkPosition) Record += MarkPositionSize;
  std::uint64_t Size = 5 + Count * Record;
  if (Flags & tfLabel)
    ForEachStoredPoint(Series, [&](int i, int) {
      Size += std::uint64_t(LabelToBytes(Series.Labels().Label(i)).size());
    });
  return Size;
}

void WriteSeriesData(const TChartSeries& Series, IDefinedWriter& Writer) {
  const std::uint8_t Flags = SeriesDataFlags(Series);
  Writer.WriteBytes(&Flags, 1);
  const std::int32_t Count32 = StoredPointCount(Series);
  Writer.WriteBytes(&Count32, 4);
  const auto Mandatory = Series.MandatoryValueList().Values();
  const auto Positions = Series.NotMandatoryValueList().Values();
  const int Extra = ExtraLists(Series);
  const auto* Colors = Series.Colors();
  // Points go out in chunks: one call per 64 KiB, whatever the record holds.
  std::vector<char> Chunk(ChunkSize + 64 + 8 * std::size_t(Extra) + MarkPositionSize);
  char* P = Chunk.data();
  const auto Flush = [&] {
    Writer.WriteBytes(Chunk.data(), std::size_t(P - Chunk.data()));
    P = Chunk.data();
  };
  ForEachStoredPoint(Series, [&](int i, int) {
    if (Flags & tfNoMandatory) {
      std::memcpy(P, &Positions[std::size_t(i)], 8);
      P += 8;
    }
    std::memcpy(P, &Mandatory[std::size_t(i)], 8);
    P += 8;
    if (Flags & tfColor) {
      const TColor C = Colors && i < int(Colors->size()) ? (*Colors)[std::size_t(i)] : clAutoColor;
      PutInt(P, std::int32_t(C));
    }
    if (Flags & tfLabel) {
      const QByteArray Label = LabelToBytes(Series.Labels().Label(i));
      *P++ = char(255);
      PutInt(P, std::int32_t(Label.size()));
      Flush();
      Writer.WriteBytes(Label.constData(), std::size_t(Label.size()));
    }
    for (int k = 0; k < Extra; ++k) {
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
  if (Series.YMandatory)
    Series.TakeArrays(std::move(Position), std::move(Value));
  else
    Series.TakeArrays(std::move(Value), std::move(Position));
}

} // namespace

void ReadSeriesData(TChartSeries& Series, IDefinedReader& Reader) {
  Series.Clear();
  std::uint8_t Flags;
  Reader.ReadBytes(&Flags, 1);
  std::int32_t Count;
  Reader.ReadBytes(&Count, 4);
  const int Extra = ExtraLists(Series);
  std::uint64_t Least = 8 + 8 * std::uint64_t(Extra);
  if (Flags & tfNoMandatory) Least += 8;
  if (Flags & tfColor) Least += 4;
  if (Flags & tfLabel) Least += 1;
  if (Flags & tfMarkPosition) Least += MarkPositionSize;
  // Nothing is allocated for points the bytes left cannot hold.
  if (Count < 0 || std::uint64_t(Count) > Reader.BytesLeft() / Least) ThrowShort();
  TSeriesUpdate Update(Series);
  if ((Flags & (tfColor | tfLabel | tfMarkPosition)) == 0 && Extra == 0) {
    ReadPlainPoints(Series, Reader, Count, Flags & tfNoMandatory);
  } else {
    for (int i = 0; i < Count; ++i) {
      double Position = UnstoredPosition(Series, Count, i), Value;
      if (Flags & tfNoMandatory) Reader.ReadBytes(&Position, 8);
      Reader.ReadBytes(&Value, 8);
      double X = Position, Y = Value;
      if (!Series.YMandatory) std::swap(X, Y);
      std::int32_t Color = clAutoColor;
      if (Flags & tfColor) Reader.ReadBytes(&Color, 4);
      QString Label;
      if (Flags & tfLabel) {
        std::uint8_t Short;
        Reader.ReadBytes(&Short, 1);
        std::uint64_t Size = Short;
        if (Short == 255) {
          std::int32_t Long;
          Reader.ReadBytes(&Long, 4);
          if (Long < 0) ThrowShort();
          Size = std::uint64_t(Long);
        }
        if (Size > Reader.BytesLeft()) ThrowShort();
        QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
        Reader.ReadBytes(Bytes.data(), std::size_t(Size));
        Label = LabelFromBytes(Bytes);
      }
      for (int k = 0; k < Extra; ++k) {
        double V;
        Reader.ReadBytes(&V, 8);
        Series.ValuesList()[k + 2].SetTempValue(V);
      }
      const int Index = Series.AddXY(X, Y, Label, TColor(Color));
      if (Flags & tfMarkPosition) {
        char Raw[MarkPositionSize];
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
  Series.ManualData = true;
}

} // namespace plotiva
