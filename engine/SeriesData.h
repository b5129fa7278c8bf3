// A series' points as the binary block chart files keep them: flags, count and
// one record per point.
#pragma once

#include "core/DefinedProperties.h"

#include <cstdint>

namespace plotiva {

class TChartSeries;

// Which parts the point records hold.
enum TKelFormatFlag : std::uint8_t {
  tfNoMandatory = 1u << 0,
  tfColor = 1u << 1,
  tfLabel = 1u << 2,
  tfMarkPosition = 1u << 3
};

// Scans every point (data exports use the same flags).
std::uint8_t SeriesDataFlags(const TChartSeries& Series);
// The byte count of the block WriteSeriesData writes.
std::uint64_t SeriesDataSize(const TChartSeries& Series);
void WriteSeriesData(const TChartSeries& Series, IDefinedWriter& Writer);
// Replaces the series' points by the block's and sets ManualData.
void ReadSeriesData(TChartSeries& Series, IDefinedReader& Reader);

// A label's bytes: the 8-bit code page, or the UTF-8 mark and UTF-8 when the code
// page cannot hold it.
QByteArray LabelToBytes(const QString& Label);
QString LabelFromBytes(const QByteArray& Bytes);

} // namespace plotiva
