/*
 * Groups a series' points into price bars, either per fixed number of points or per calendar span.
 * CompressionKey turns a date into the number of the span holding it, so two points share a bar
 * exactly when their keys match. CompressInto clears the destination and walks the source in
 * order. Each new group appends a bar; later points in the group update that bar's close, time,
 * high, low, label and summed volume. AddPoints runs this into the parent, and StaticClassInfo
 * registers the Compress choice and the OnGetDate event.
 */
#include "functions/Compress.h"

#include "core/Math.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "engine/ValueList.h"
#include "functions/FunctionSupport.h"

#include <cmath>

namespace plotiva {

const TEnumInfo CompressionPeriodInfo{
    QStringLiteral("TCompressionPeriod"),
    {"ocDay",         "ocWeek",       "ocMonth",          "ocBiMonth",       "ocQuarter",
     "ocYear",        "ocSecond",     "ocTenSecond",      "ocMinute",        "ocTwoMinutes",
     "ocFiveMinutes", "ocTenMinutes", "ocFifteenMinutes", "ocTwentyMinutes", "ocHalfHour",
     "ocHour",        "ocTwoHours",   "ocThreeHour",      "ocSixHour",       "ocTwelveHour"}};

namespace {

// Integer division rounding toward minus infinity: spans before the start count
// down, never two into one.
std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
  const std::int64_t Q = A / B;
  // C++ division truncates toward zero. When the remainder is nonzero and the signs differ, the
  // result is stepped down one: -1/7 gives -1, not 0, so days -7 to -1 form their own week.
  return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

constexpr std::int64_t MsPerDay = 86400000;
constexpr std::int64_t MsPerMinute = 60000;
constexpr std::int64_t MsPerHour = 3600000;
// 1899-12-30 was a Saturday: the first Monday after it is day 2.
constexpr std::int64_t FirstMonday = 2;

} // namespace

std::optional<std::int64_t> CompressionKey(TCompressionPeriod Period, double Date) {
  const std::optional<TKelDateTimeParts> Parts = KelDecodeDateTime(Date);
  if (!Parts) return std::nullopt;
  // Milliseconds since the start, as the calendar parts were rounded.
  const std::int64_t Ms = std::llround(Date * double(MsPerDay));
  const std::int64_t Day = FloorDiv(Ms, MsPerDay);
  // Months are counted on one continuous scale, so Y*12 is January of year Y. Because Y*12 divides
  // by 2 and 3, the bimonth and quarter keys pair January with February and group January to
  // March.
  const std::int64_t Month = std::int64_t(Parts->Year) * 12 + (Parts->Month - 1);
  using P = TCompressionPeriod;
  switch (Period) {
  case P::ocDay:
    return Day;
  case P::ocWeek:
    // Shifting by FirstMonday makes day 2 start week 0, so days 2 to 8 share key 0 and day 9
    // starts key 1.
    return FloorDiv(Day - FirstMonday, 7);
  case P::ocMonth:
    return Month;
  case P::ocBiMonth:
    return FloorDiv(Month, 2);
  case P::ocQuarter:
    return FloorDiv(Month, 3);
  case P::ocYear:
    return Parts->Year;
  case P::ocSecond:
    return FloorDiv(Ms, 1000);
  case P::ocTenSecond:
    return FloorDiv(Ms, 10000);
  case P::ocMinute:
    return FloorDiv(Ms, MsPerMinute);
  case P::ocTwoMinutes:
    return FloorDiv(Ms, 2 * MsPerMinute);
  case P::ocFiveMinutes:
    return FloorDiv(Ms, 5 * MsPerMinute);
  case P::ocTenMinutes:
    return FloorDiv(Ms, 10 * MsPerMinute);
  case P::ocFifteenMinutes:
    return FloorDiv(Ms, 15 * MsPerMinute);
  case P::ocTwentyMinutes:
    return FloorDiv(Ms, 20 * MsPerMinute);
  case P::ocHalfHour:
    return FloorDiv(Ms, 30 * MsPerMinute);
  case P::ocHour:
    return FloorDiv(Ms, MsPerHour);
  case P::ocTwoHours:
    return FloorDiv(Ms, 2 * MsPerHour);
  case P::ocThreeHour:
    return FloorDiv(Ms, 3 * MsPerHour);
  case P::ocSixHour:
    return FloorDiv(Ms, 6 * MsPerHour);
  case P::ocTwelveHour:
    return FloorDiv(Ms, 12 * MsPerHour);
  }
  // Reached only by an enum value outside the listed cases.
  return std::nullopt;
}

TCompressFunction::TCompressFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  CanUsePeriod = false;
  SingleSource = true;
  HideSourceList = true;
}

void TCompressFunction::DressGalleryChart(TCustomChart& Chart) {
  DressGalleryWith(Chart, *this, "TCandleSeries");
}

void TCompressFunction::AddPoints(TChartSeries* Source) {
  // Returns without clearing when updating, without a source, or when the parent has no price
  // lists.
  if (Updating() || !Source || !ParentSeries() || !HasPriceLists(*ParentSeries())) return;
  CompressInto(*Source, *ParentSeries(), nullptr, nullptr);
}

void TCompressFunction::CompressInto(TChartSeries& Source, TChartSeries& Dest,
                                     TChartSeries* DestVolume, TChartSeries* SourceVolume) {
  Dest.Clear();
  if (DestVolume) DestVolume->Clear();
  const bool Volumes = DestVolume && SourceVolume;
  TChartValueList* const Open =
      const_cast<TChartValueList*>(FindValueList(Dest, QStringLiteral("Open")));
  TChartValueList* const High =
      const_cast<TChartValueList*>(FindValueList(Dest, QStringLiteral("High")));
  TChartValueList* const Low =
      const_cast<TChartValueList*>(FindValueList(Dest, QStringLiteral("Low")));
  // Without Open, High and Low lists there is nowhere to store a bar, and Dest is left only
  // cleared.
  if (!Open || !High || !Low) return;
  const TPriceLists Prices = PriceLists(Source);
  // A source without price lists supplies its single value as open, high, low and close alike.
  const bool FromPrices = Prices.Count > 0;
  const std::span<const double> V = ValueList(Source).Values();
  const std::span<const double> X = Source.NotMandatoryValueList().Values();
  // Caps the loop at the shortest of the point count and the two value arrays.
  const int Count =
      FromPrices ? Prices.Count : std::min({Source.Count(), int(V.size()), int(X.size())});
  const int Points = KelRound(Period());
  std::optional<std::int64_t> Previous;
  bool Started = false;
  for (int i = 0; i < Count; ++i) {
    double t = X[std::size_t(i)];
    const double O = FromPrices ? Prices.Open[std::size_t(i)] : V[std::size_t(i)];
    const double H = FromPrices ? Prices.High[std::size_t(i)] : V[std::size_t(i)];
    const double L = FromPrices ? Prices.Low[std::size_t(i)] : V[std::size_t(i)];
    const double C = FromPrices ? Prices.Close[std::size_t(i)] : V[std::size_t(i)];
    bool NewGroup = !Started;
    if (Points != 0) {
      // With Points at 3, points 0, 3, 6 and so on start bars. The date hook and keys are not
      // consulted.
      NewGroup = NewGroup || i % Points == 0;
    } else {
      if (OnGetDate) OnGetDate(*this, Source, i, t);
      const std::optional<std::int64_t> Key = CompressionKey(FCompress, t);
      // Previous is updated on every point. A run of dates outside the calendar has empty keys
      // that compare equal, so the run stays in one bar.
      NewGroup = NewGroup || Key != Previous;
      Previous = Key;
    }
    const QString Label = Source.Labels().Label(i);
    const bool HasVolume = Volumes && i < SourceVolume->Count();
    if (NewGroup) {
      Started = true;
      // The open, high and low are set with SetTempValue ahead of AddXY, which appends the bar
      // with close C at time t.
      Open->SetTempValue(O);
      High->SetTempValue(H);
      Low->SetTempValue(L);
      Dest.AddXY(t, C, Label);
      if (HasVolume) DestVolume->AddXY(SourceVolume->XValue(i), SourceVolume->YValue(i));
      continue;
    }
    const int Last = Dest.Count() - 1;
    // Guards against an empty Dest before indexing the last bar.
    if (Last < 0) continue;
    // The bar's close and time follow its latest point, while its open stays the group's first.
    Dest.MandatoryValueList().SetValue(Last, C);
    Dest.NotMandatoryValueList().SetValue(Last, t);
    // High and low only widen, so the bar spans every point in the group.
    if (H > High->Value(Last)) High->SetValue(Last, H);
    if (L < Low->Value(Last)) Low->SetValue(Last, L);
    Dest.SetXLabel(Last, Label);
    if (HasVolume && DestVolume->Count() > 0) {
      const int VLast = DestVolume->Count() - 1;
      // Volumes of the group's points are summed into one bar, placed at the latest point's X.
      DestVolume->SetYValue(VLast, DestVolume->YValue(VLast) + SourceVolume->YValue(i));
      DestVolume->SetXValue(VLast, SourceVolume->XValue(i));
    }
  }
}

const TClassInfo& TCompressFunction::StaticClassInfo() {
  using K = TCompressFunction;
  // Compress defaults to ocWeek, matching FCompress. OnGetDate is exposed as an event.
  static const TClassInfo Info =
      TClassBuilder<K>("TCompressFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Enumeration("Compress", &K::Compress, &K::SetCompress, CompressionPeriodInfo,
                       TCompressionPeriod::ocWeek)
          .Event("OnGetDate", &K::OnGetDate)
          .Build();
  return Info;
}

} // namespace plotiva
