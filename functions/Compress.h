// Compression of a series into price bars per calendar period (a bar per week,
// month ...) or per number of points.
#pragma once

#include "engine/KelFunction.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace plotiva {

enum class TCompressionPeriod {
  ocDay,
  ocWeek,
  ocMonth,
  ocBiMonth,
  ocQuarter,
  ocYear,
  ocSecond,
  ocTenSecond,
  ocMinute,
  ocTwoMinutes,
  ocFiveMinutes,
  ocTenMinutes,
  ocFifteenMinutes,
  ocTwentyMinutes,
  ocHalfHour,
  ocHour,
  ocTwoHours,
  ocThreeHour,
  ocSixHour,
  ocTwelveHour
};
extern const TEnumInfo CompressionPeriodInfo;

// The number of the Period-long span that holds Date, counted from a fixed start
// (weeks start on Monday), so equal keys mean the same calendar span whatever
// lies between; empty for a date outside the calendar.
std::optional<std::int64_t> CompressionKey(TCompressionPeriod Period, double Date);

class TCompressFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCompressFunction(TComponent* AOwner = nullptr);
  TCompressionPeriod Compress() const { return FCompress; }
  void SetCompress(TCompressionPeriod Value) { SetAndRecalculate(FCompress, Value); }
  // May change the date each source point is grouped by.
  using TCompressGetDate = std::function<void(TCompressFunction& Sender, TChartSeries& Source,
                                              int ValueIndex, double& Date)>;
  TCompressGetDate OnGetDate;

  // Fills a parent series with price lists; other parents get nothing.
  void AddPoints(TChartSeries* Source) override;
  // Compresses Source into Dest's price bars and, when both are given, the volumes
  // of SourceVolume into DestVolume.
  void CompressInto(TChartSeries& Source, TChartSeries& Dest, TChartSeries* DestVolume,
                    TChartSeries* SourceVolume);
  QString EditorClassName() const override { return QStringLiteral("TCompressFuncEditor"); }
  // A candle series shows the sample.
  void DressGalleryChart(TCustomChart& Chart) override;

private:
  TCompressionPeriod FCompress = TCompressionPeriod::ocWeek;
};

} // namespace plotiva
