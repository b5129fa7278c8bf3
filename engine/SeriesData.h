// A series' points as the binary block chart files keep them: flags, count and
// one record per point.
#pragma once

#include "core/DefinedProperties.h"

#include <cstdint>
#include <vector>

namespace plotiva {

class TChartSeries;

// Which parts the point records hold.
enum TKelFormatFlag : std::uint8_t {
  tfNoMandatory = 1u << 0,
  tfColor = 1u << 1,
  tfLabel = 1u << 2,
  tfMarkPosition = 1u << 3
};

// Scans every point until each flag is known (data exports use the same flags).
std::uint8_t SeriesDataFlags(const TChartSeries& Series);

// One series' block as it will be written: the points are scanned once, for the
// size and the writing both.
class TSeriesDataBlock {
public:
  explicit TSeriesDataBlock(const TChartSeries& Series);
  std::uint8_t Flags() const { return FFlags; }
  // The byte count Write writes.
  std::uint64_t Size() const { return FSize; }
  void Write(IDefinedWriter& Writer) const;

  // Consecutive indexes of points that are stored: the series' internal points
  // fall between runs.
  struct TRun {
    int Begin, End;
  };

private:
  void WritePlain(IDefinedWriter& Writer) const;
  void WriteRecords(IDefinedWriter& Writer) const;

  const TChartSeries& FSeries;
  std::vector<TRun> FRuns;
  std::int32_t FCount = 0;
  std::uint8_t FFlags = 0;
  std::uint64_t FSize = 0;
};
// Replaces the series' points by the block's and sets ManualData.
void ReadSeriesData(TChartSeries& Series, IDefinedReader& Reader);

// The block in memory (points kept aside, as undo keeps them), and the points
// read back from such bytes; bytes that end early raise "Stream read error".
QByteArray SeriesDataBytes(const TChartSeries& Series);
void ReadSeriesDataBytes(TChartSeries& Series, const QByteArray& Bytes);

// A label's bytes: the 8-bit code page, or the UTF-8 mark and UTF-8 when the code
// page cannot hold it.
QByteArray LabelToBytes(const QString& Label);
QString LabelFromBytes(const QByteArray& Bytes);

} // namespace plotiva
