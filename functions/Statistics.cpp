/*
 * Statistics over spans of values, built on SquaredDeviations, which takes the mean in a first
 * pass and sums squared distances from it in a second. Standard deviation and variance divide that
 * sum, while RMS sums plain squares. Skewness and kurtosis ignore the requested range: they
 * compute one figure over the whole source and cache it in FWhole for the length of one
 * EmitPoints. The class tables register the classes, and three of them carry a Complete flag.
 */
#include "functions/Statistics.h"

#include "engine/Series.h"
#include "engine/ValueList.h"

#include <cmath>

namespace plotiva {

// Returns 0 for an empty span, so callers need no check of their own before dividing.
double SquaredDeviations(std::span<const double> Values) {
  if (Values.empty()) return 0;
  double Sum = 0;
  for (const double V : Values)
    Sum += V;
  const double Mean = Sum / double(Values.size());
  double Squares = 0;
  for (const double V : Values)
    Squares += (V - Mean) * (V - Mean);
  return Squares;
}

// The same quantity as (n*Sum(x^2) - Sum(x)^2) / (n*n or n*(n-1)), summed around
// the mean.
double TStdDeviationFunction::ComputeFromValues(const TChartValues& Values) {
  const double n = double(Values.size());
  // A single value has no spread; this also keeps n - 1 from reaching 0 in the sample case.
  if (n <= 1) return 0;
  const double D = SquaredDeviations(Values) / (FComplete ? n : n - 1);
  return D < 0 ? 0 : std::sqrt(D);
}

double TRMSFunction::ComputeFromValues(const TChartValues& Values) {
  const double n = double(Values.size());
  // Fewer than two values give 0 even when Complete divides by n.
  if (n < 2) return 0;
  double Squares = 0;
  for (const double V : Values)
    Squares += V * V;
  return std::sqrt(Squares / (FComplete ? n : n - 1));
}

double TVarianceFunction::ComputeFromValues(const TChartValues& Values) {
  if (Values.empty()) return 0;
  return SquaredDeviations(Values) / double(Values.size());
}

void TSkewnessFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // Cleared first so the first Calculate of this emission works from the current data, and cleared
  // again so the next emission cannot reuse a stale figure.
  FWhole.reset();
  TKelFunction::EmitPoints(Source, Positions);
  FWhole.reset();
}

double TSkewnessFunction::Calculate(TChartSeries& Source, int, int) {
  if (FWhole) return *FWhole;
  const TChartValueList& List = Source.MandatoryValueList();
  // Only the first min(list count, source count) values take part.
  const std::span<const double> X =
      List.Values().first(std::size_t(std::min(List.Count(), Source.Count())));
  const double Count = double(X.size());
  const double Mean = Count == 0 ? 0 : List.Total() / Count;
  // The sample divisor: for 1, 2 and 3, the mean is 2, the squared deviations sum to 2, N is 2 and
  // s is 1.
  const double N = Count - 1;
  const double s = N > 0 ? std::sqrt(SquaredDeviations(X) / N) : 0;
  double Moments = 0;
  for (const double V : X)
    Moments += std::pow(V - Mean, Moment());
  // Tracing 1, 2, 3 again, the cubed deviations are -1, 0 and 1, giving skewness 0. The fourth
  // powers sum to 2, and the divisor 2 * 1^4 gives kurtosis 1. Equal values make s, and so the
  // divisor, 0, and the result is 0.
  const double Divisor = N * std::pow(s, Moment());
  const double Result = Divisor == 0 ? 0 : Moments / Divisor;
  FWhole = Result;
  return Result;
}

// Defines StaticClassInfo for a creatable class with a boolean Complete property, default false,
// read and written through Complete and SetComplete.
#define KEL_STAT_FUNCTION(Class, Base)                                                             \
  const TClassInfo& Class::StaticClassInfo() {                                                     \
    using K = Class;                                                                               \
    static const TClassInfo Info = TClassBuilder<K>(#Class, &Base::StaticClassInfo())              \
                                       .Creatable()                                                \
                                       .Boolean("Complete", &K::Complete, &K::SetComplete, false)  \
                                       .Build();                                                   \
    return Info;                                                                                   \
  }

KEL_STAT_FUNCTION(TStdDeviationFunction, TKelFunction)
KEL_STAT_FUNCTION(TRMSFunction, TKelFunction)
KEL_STAT_FUNCTION(TSkewnessFunction, TKelFunction)

const TClassInfo& TVarianceFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TVarianceFunction>("TVarianceFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TKurtosisFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKurtosisFunction>("TKurtosisFunction", &TSkewnessFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
