// Label increments, label values and texts, and the labels and ticks of a paint.
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/AxisUnits.h"
#include "engine/Format.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace plotiva {

namespace {

// One second expressed in days, the unit that date-time values on the axis are counted in.
constexpr double Second = 1.0 / 86400;
// Holds one length in days for each TDateTimeStep before dtNone, in enumerator order and
// ascending. Code that compares steps with < or walks indices relies on that order. Adding or
// reordering enumerators needs a matching entry here.
constexpr std::array<double, int(TDateTimeStep::dtNone)> StepLengths = {Second / 1e6,
                                                                        Second / 1e3,
                                                                        Second,
                                                                        5 * Second,
                                                                        10 * Second,
                                                                        15 * Second,
                                                                        30 * Second,
                                                                        60 * Second,
                                                                        300 * Second,
                                                                        600 * Second,
                                                                        900 * Second,
                                                                        1800 * Second,
                                                                        1.0 / 24,
                                                                        2.0 / 24,
                                                                        6.0 / 24,
                                                                        12.0 / 24,
                                                                        1,
                                                                        2,
                                                                        3,
                                                                        7,
                                                                        15,
                                                                        30,
                                                                        60,
                                                                        90,
                                                                        120,
                                                                        182,
                                                                        365};

// Gives a step's position in StepLengths. It assumes the enumerators are numbered from 0 in table
// order.
constexpr int StepIndex(TDateTimeStep S) {
  return int(S);
}

// Splits on carriage return, the character LabelValue puts in place of spaces for multi-line
// labels.
QStringList SplitLines(const QString& Text) {
  return Text.split(QChar(13));
}

// Relative tolerance for label values that float arithmetic leaves just off.
constexpr double LabelTolerance = 1e-9;

} // namespace

// dtNone has no length and gives 0. Every other step is a table lookup.
double DateTimeStepLength(TDateTimeStep Step) {
  return Step == TDateTimeStep::dtNone ? 0 : StepLengths[std::size_t(StepIndex(Step))];
}

// Not finite or not positive: the smallest increment (the sequence starts nowhere).
double NextNiceStep(double X) {
  // Positive infinity restarts the sequence at 1.
  if (std::isinf(X) && X > 0) return 1;
  // Zero, negative values and NaN all fail X > 0.
  if (!(X > 0)) return MinAxisIncrement;
  double Scale = 1;
  // Scales X into [1, 10) while Scale tracks the power of ten taken out. For example, 0.03 gives X
  // = 3 and Scale = 0.01.
  while (X >= 10) {
    X /= 10;
    Scale *= 10;
  }
  while (X < 1) {
    X *= 10;
    Scale /= 10;
  }
  // Picks the next of 2, 5 or 10 strictly above X. So 0.03 gives 0.05, 2 gives 5, and 10 gives 20.
  return (X < 2 ? 2 : X < 5 ? 5 : 10) * Scale;
}

double RoundDateToStep(TDateTimeStep Step, double Date) {
  // Sub-day steps, dtNone and a zero date pass through unchanged. The <= test relies on the enum
  // being ordered by length.
  if (Date == 0 || Step <= TDateTimeStep::dtTwelveHours || Step == TDateTimeStep::dtNone)
    return Date;
  switch (Step) {
  case TDateTimeStep::dtOneDay:
    return KelRound64(Date);
  case TDateTimeStep::dtTwoDays:
    return 2.0 * KelRound64(Date / 2);
  case TDateTimeStep::dtThreeDays:
    return 3.0 * KelRound64(Date / 3);
  case TDateTimeStep::dtOneWeek:
    // The week grid is made of multiples of 7 days shifted by 2. A date of 10 gives (10 - 2) / 7 ≈
    // 1.14, which rounds to 1, so the result is 7 + 2 = 9.
    return 7.0 * KelRound64((Date - 2) / 7) + 2;
  default:
    break;
  }
  // Month-based steps need calendar parts. A date that cannot be decoded is returned as is.
  const auto Parts = KelDecodeDateTime(Date);
  if (!Parts) return Date;
  int Day = Parts->Day, Month = Parts->Month;
  // Half-month steps snap to the 1st or 15th, year steps to 1 January, and the other month steps
  // to the 1st. KelEncodeDate gets no time, so the time of day is dropped.
  if (Step == TDateTimeStep::dtHalfMonth)
    Day = Day < 15 ? 1 : 15;
  else if (Step == TDateTimeStep::dtOneYear)
    Day = Month = 1;
  else
    Day = 1;
  return KelEncodeDate(Parts->Year, Month, Day);
}

namespace {

// One calendar step back from Date (a date on the step's grid).
double CalendarStepBack(TDateTimeStep Step, double Date) {
  // An undecodable date gives minus infinity, which drops below any lower limit and so ends the
  // caller's label walk.
  const auto P = KelDecodeDateTime(Date);
  if (!P) return -std::numeric_limits<double>::infinity();
  int Y = P->Year, M = P->Month, D = P->Day;
  // Borrows whole years when the month goes below 1. For example, M = 2 and N = 4 give -2, which
  // becomes 10 of the previous year.
  const auto MonthsBack = [&](int N) {
    M -= N;
    while (M < 1) {
      M += 12;
      --Y;
    }
  };
  switch (Step) {
  case TDateTimeStep::dtHalfMonth:
    // Walks the half-month grid back: the 20th goes to the 15th, the 15th to the 1st, and the 1st
    // to the 15th of the month before.
    if (D > 15)
      D = 15;
    else if (D > 1)
      D = 1;
    else {
      MonthsBack(1);
      D = 15;
    }
    break;
  case TDateTimeStep::dtOneMonth:
    // Every month step also lands on day 1, so a date off the 1st moves to the 1st of an earlier
    // month.
    MonthsBack(1);
    D = 1;
    break;
  case TDateTimeStep::dtTwoMonths:
    MonthsBack(2);
    D = 1;
    break;
  case TDateTimeStep::dtThreeMonths:
    MonthsBack(3);
    D = 1;
    break;
  case TDateTimeStep::dtFourMonths:
    MonthsBack(4);
    D = 1;
    break;
  case TDateTimeStep::dtSixMonths:
    MonthsBack(6);
    D = 1;
    break;
  default:
    // Year steps, and any other step, go back one year and keep the month and day.
    --Y;
    break;
  }
  // Years before 1 cannot be encoded and end the walk the same way a decoding failure does.
  if (Y < 1) return -std::numeric_limits<double>::infinity();
  return KelEncodeDate(Y, M, D);
}

// Months forward from Date keeping the time of day; a day past the new month's
// end becomes its last day.
double AddMonths(double Date, int Months) {
  const auto P = KelDecodeDateTime(Date);
  // Without calendar parts, a month is approximated as 30 days.
  if (!P) return Date + Months * 30.0;
  // M is a zero-based month plus the count, then carried into years. For example, November (10)
  // plus 4 gives 14, which is March of the next year.
  int Y = P->Year, M = P->Month - 1 + Months;
  Y += M / 12;
  M = M % 12 + 1;
  // Clamps the day, so 31 January plus one month gives the last day of February.
  const int LastDay = QDate(Y, M, 1).daysInMonth();
  // The fractional part of the date is the time of day and is added back.
  const double Time = Date - std::floor(Date);
  return KelEncodeDate(Y, M, std::min(P->Day, LastDay)) + Time;
}

} // namespace

// Advances Value by Increment. In exact date-time mode, an increment matching a
// half-month-or-longer step within a microsecond advances by calendar months instead of days.
double TChartAxis::StepForward(double Value, double Increment) const {
  if (FExactDateTime && IsDateTime()) {
    const double Micro = DateTimeStepLength(TDateTimeStep::dtOneMicroSecond);
    // Only steps from dtHalfMonth to dtOneYear are checked, so the default case below is the year
    // step.
    for (int i = StepIndex(TDateTimeStep::dtHalfMonth); i < StepIndex(TDateTimeStep::dtNone); ++i) {
      if (std::abs(StepLengths[std::size_t(i)] - Increment) > Micro) continue;
      switch (TDateTimeStep(i)) {
      case TDateTimeStep::dtHalfMonth:
        // A half month forward is a plain 15 days, unlike the 1st/15th grid used by
        // CalendarStepBack.
        return Value + 15;
      case TDateTimeStep::dtOneMonth:
        return AddMonths(Value, 1);
      case TDateTimeStep::dtTwoMonths:
        return AddMonths(Value, 2);
      case TDateTimeStep::dtThreeMonths:
        return AddMonths(Value, 3);
      case TDateTimeStep::dtFourMonths:
        return AddMonths(Value, 4);
      case TDateTimeStep::dtSixMonths:
        return AddMonths(Value, 6);
      default:
        return AddMonths(Value, 12);
      }
    }
  }
  return Value + Increment;
}

// ---- label sizes --------------------------------------------------------------------------

int TChartAxis::LabelSizeAlong(const QString& Text) const {
  // Returns the label's pixel extent along the axis. The result is 1 when label size is ignored or
  // there is no chart.
  if (FLabelsGridIgnoresLabelSize || !FChart) return 1;
  TCanvas3D& C = FChart->Canvas();
  // The canvas measures with its current font, so the labels font must be assigned first.
  C.AssignFont(LabelsFont());
  const QStringList Lines = SplitLines(Text);
  // Lines stack along the axis when a horizontal axis turns labels by 90 or 270, or a vertical
  // axis leaves them at 0 or 180. Any other angle is measured by the widest line.
  const bool Across = FHorizontal ? (FLabelsAngle == 90 || FLabelsAngle == 270)
                                  : (FLabelsAngle == 0 || FLabelsAngle == 180);
  if (Across) return C.TextHeight(QStringLiteral("W")) * int(Lines.size());
  int Widest = 0;
  for (const QString& L : Lines)
    Widest = std::max(Widest, C.TextWidth(L));
  return Widest;
}

int TChartAxis::LabelWidth(double Value) const {
  // Same measure as LabelHeight: the label's extent along the axis.
  return LabelSizeAlong(LabelValue(Value));
}

int TChartAxis::LabelHeight(double Value) const {
  return LabelSizeAlong(LabelValue(Value));
}

int TChartAxis::MaxLabelsWidth() const {
  // Estimates the widest label from three samples: minimum, maximum and midpoint. It measures each
  // line's width whatever the label angle, and gives 0 without a chart.
  if (!FChart) return 0;
  TCanvas3D& C = FChart->Canvas();
  C.AssignFont(LabelsFont());
  int Widest = 0;
  for (const double V : {IMinimum, IMaximum, (IMinimum + IMaximum) * 0.5})
    for (const QString& L : SplitLines(LabelValue(V)))
      Widest = std::max(Widest, C.TextWidth(L));
  return Widest;
}

// ---- increment ---------------------------------------------------------------------------

double TChartAxis::InternalCalcIncrement() {
  // Samples label texts at the ends and middle, takes the largest extent, and lets CalcXYIncrement
  // turn it into an increment.
  double Low = IMinimum, High = IMaximum;
  if (FRoundFirstLabel && FDesiredIncrement != 0) {
    // With first-label rounding and a desired increment, the sampled ends become the rounded
    // minimum and the truncated maximum times that increment. A minimum beyond the 64-bit integer
    // range is not rounded.
    Low = (std::abs(IMinimum) > 9223372036854775807.0 ? IMinimum : double(KelRound64(IMinimum))) *
          FDesiredIncrement;
    High = std::trunc(IMaximum) * FDesiredIncrement;
  }
  // For example, a midpoint of 8 becomes 4, 2, 1 and then 0.5, so its text includes decimals.
  double Mid = (Low + High) * 0.5;
  // Halved until it shows decimals; bounded so that huge values cannot stall it.
  for (int i = 0; i < 2100 && std::isfinite(Mid) && Mid != 0 && Mid == std::floor(Mid); ++i)
    Mid *= 0.5;
  const auto Size = [this](double V) { return FHorizontal ? LabelWidth(V) : LabelHeight(V); };
  int MaxSize = std::max({Size(Mid), Size(Low), Size(High)});
  // With a desired increment, the values one step inside each end are sampled as well.
  if (FDesiredIncrement != 0)
    MaxSize = std::max({MaxSize, Size(Low + FDesiredIncrement), Size(High - FDesiredIncrement)});
  return CalcXYIncrement(MaxSize);
}

double TChartAxis::CalcIncrement() {
  double Result = InternalCalcIncrement();
  // LabelsSeparation 0 asks for no spacing rules: the integer rerun is skipped.
  if (!FLabelsAlternate && FDesiredIncrement == 0 && Result >= 2 && FLabelsSeparation != 0) {
    FDesiredIncrement = 1;
    // Resets FDesiredIncrement to 0 when the block ends, however the rerun exits.
    struct TRestore {
      double& Field;
      ~TRestore() { Field = 0; }
    } Restore{FDesiredIncrement};
    Result = InternalCalcIncrement();
  }
  // Alternate labels use two rows, so the step is divided by 2, or by the base on a logarithmic
  // axis.
  if (FLabelsAlternate) Result /= FLogarithmic && FLogarithmicBase > 1 ? FLogarithmicBase : 2;
  return Result;
}

namespace {
// Caps how many times CalcXYIncrement enlarges the increment.
constexpr int MaxIncrementSteps = 4096;
} // namespace

double TChartAxis::CalcXYIncrement(int MaxLabelSize) const {
  int MaxNumLabels = 1;
  // The number of labels that fit is the axis size divided by the label size widened by
  // LabelsSeparation percent. For example, 40 px with separation 10 becomes 44, and an axis of 440
  // px gives 10 labels.
  if (MaxLabelSize > 0 && IAxisSize > 0) {
    if (FLabelsSeparation > 0) MaxLabelSize += KelRound(FLabelsSeparation * 0.01 * MaxLabelSize);
    MaxNumLabels = KelRound(double(IAxisSize) / MaxLabelSize);
  }
  const double Micro = DateTimeStepLength(TDateTimeStep::dtOneMicroSecond);
  // When no label fits, the smallest increment for the axis kind is returned.
  if (MaxNumLabels < 1) return IAxisDateTime ? Micro : MinAxisIncrement;
  if (IAxisDateTime) {
    double Inc = FDesiredIncrement > Micro ? FDesiredIncrement : Micro;
    // At most a million steps across the range, so the loop below starts near its answer.
    if (IRange / Inc > 1000000) Inc = IRange / 1000000;
    // Grows until the rounded label count fits. Above a year the increment doubles. Between a
    // second and a year it jumps to the next tabulated step: 45 s lies past 30 s, so it becomes 60
    // s. Below a second it moves to the next nice step.
    while (KelRound64(IRange / Inc) > MaxNumLabels && std::isfinite(Inc)) {
      if (Inc >= DateTimeStepLength(TDateTimeStep::dtOneYear))
        Inc *= 2;
      else if (Inc >= DateTimeStepLength(TDateTimeStep::dtOneSecond)) {
        int Largest = StepIndex(TDateTimeStep::dtOneSecond);
        for (int i = Largest; i < StepIndex(TDateTimeStep::dtNone); ++i)
          if (StepLengths[std::size_t(i)] <= Inc) Largest = i;
        // Capped at the year step, after which doubling takes over.
        Inc = StepLengths[std::size_t(std::min(Largest + 1, StepIndex(TDateTimeStep::dtOneYear)))];
      } else
        Inc = NextNiceStep(Inc);
    }
    return std::max(Inc, Micro);
  }
  const bool LogSteps = FLogarithmic && FLogarithmicBase > 1;
  double Inc;
  if (FDesiredIncrement > 0)
    Inc = FDesiredIncrement;
  else if (IRange == 0)
    Inc = 1;
  else {
    // Splits the range into one more gap than the labels that fit.
    Inc = std::abs(IRange) / (MaxNumLabels + 1);
    if (LogSteps && Inc > 0)
      Inc = std::pow(FLogarithmicBase, KelRound(std::log(Inc) / std::log(FLogarithmicBase)));
    // When an active series on this axis, chosen by FHorizontal == YMandatory, has no more points
    // than labels fit, the increment is kept at 1 or more.
    if (IRange >= 1.1 && FChart) {
      for (const TChartSeries* S : FChart->SeriesList())
        if (S->Active() && S->AssociatedToAxis(*this) && FHorizontal == S->YMandatory &&
            S->Count() <= MaxNumLabels) {
          Inc = std::max(Inc, 1.0);
          break;
        }
    }
  }
  if (FLabelsSeparation > 0) {
    std::int64_t N = MaxNumLabels + 1;
    // Nice steps grow by half at least; only a base near 1 creeps, and after so
    // many steps the increment takes the spacing that fits outright.
    for (int Steps = 0;; ++Steps) {
      if (Steps == MaxIncrementSteps) {
        Inc = std::max(Inc, std::abs(IRange) / MaxNumLabels);
        break;
      }
      const double Q = IRange / Inc;
      // A quotient outside the 32-bit integer range counts as too many labels and keeps the
      // previous N.
      const bool TooLarge = !(std::abs(Q) < 2147483647.0);
      if (!TooLarge) N = KelRound64(Q);
      if (N > MaxNumLabels || TooLarge) Inc = LogSteps ? Inc * FLogarithmicBase : NextNiceStep(Inc);
      // Stops when the labels fit, when the increment exceeds the range, or when it overflows.
      if (N <= MaxNumLabels || Inc > IRange || std::isinf(Inc)) break;
    }
  }
  // An overflowed increment falls back to the whole range.
  if (std::isinf(Inc)) return IRange;
  return std::max(Inc, MinAxisIncrement);
}

// ---- label values -------------------------------------------------------------------------

int TChartAxis::DateTimeStepOf(double Inc) const {
  // Finds the tabulated step matching the desired increment within a microsecond, then moves up
  // while Inc is longer. For example, a desired 1 day with Inc 5 passes 2 and 3 days and gives
  // dtOneWeek. It returns dtNone unless the axis is date-time, exact, and has a desired increment.
  if (!IAxisDateTime || !FExactDateTime || FDesiredIncrement == 0)
    return int(TDateTimeStep::dtNone);
  const double Micro = DateTimeStepLength(TDateTimeStep::dtOneMicroSecond);
  int Step = int(TDateTimeStep::dtNone);
  for (int i = 0; i < StepIndex(TDateTimeStep::dtNone); ++i)
    if (std::abs(StepLengths[std::size_t(i)] - FDesiredIncrement) <= Micro) {
      Step = i;
      break;
    }
  if (Step == int(TDateTimeStep::dtNone)) return Step;
  while (Inc > StepLengths[std::size_t(Step)] && Step < StepIndex(TDateTimeStep::dtOneYear))
    ++Step;
  return Step;
}

double TChartAxis::FirstLabelValue(double Inc, int Step) const {
  // Labels are generated downward from the maximum.
  double First = IMaximum;
  // Day-or-longer exact steps snap to the step's calendar grid.
  if (Step != int(TDateTimeStep::dtNone) && Step >= StepIndex(TDateTimeStep::dtOneDay))
    First = RoundDateToStep(TDateTimeStep(Step), IMaximum);
  else if (FRoundFirstLabel && KelFloatToStr(IMinimum) != KelFloatToStr(IMaximum)) {
    // The quotient is taken as whole when float error leaves it just below.
    double Q = IMaximum / Inc;
    const double Near = std::round(Q);
    if (std::abs(Q - Near) <= LabelTolerance * std::max(1.0, std::abs(Q))) Q = Near;
    // Truncates toward zero onto a multiple of Inc. A maximum of 17 with Inc 5 gives 15. A maximum
    // of -17 gives -15, above the maximum, which LabelValues then steps down to -20.
    First = std::trunc(Q) * Inc;
  }
  return First;
}

// The Index-th value below First: calendar steps for exact long date-time steps,
// otherwise First - Index * Inc (computed from the first label so that errors do
// not add up; values within a hair of 0 become 0).
double TChartAxis::StepDown(double Value, double Inc, int Step, int Index, double First) const {
  if (Step != int(TDateTimeStep::dtNone) && Step >= StepIndex(TDateTimeStep::dtHalfMonth)) {
    // As many calendar steps as the increment holds (at least one): months are
    // not all 30 days long, so comparing with the increment in days skips some.
    const std::int64_t N =
        std::max<std::int64_t>(1, KelRound64(Inc / StepLengths[std::size_t(Step)]));
    for (std::int64_t i = 0; i < N; ++i)
      Value = CalendarStepBack(TDateTimeStep(Step), Value);
    return Value;
  }
  const double V = First - Index * Inc;
  // Clears float residue near zero, such as 0.3 - 3 * 0.1.
  return std::abs(V) <= 1e-12 * std::abs(Inc) ? 0 : V;
}

// Produces whole powers of the base from the one nearest the minimum up to the maximum.
std::vector<double> TChartAxis::LogLabelValues() const {
  std::vector<double> Result;
  const double Base = FLogarithmicBase;
  // Equal ends or a base of 1 or less give no labels.
  if (IMinimum == IMaximum || !(Base > 1)) return Result;
  const auto LogB = [Base](double V) { return std::log(V) / std::log(Base); };
  double Lo = IMinimum;
  // A zero minimum starts at 0.1. A negative one starts at the base power nearest 1e-10.
  if (Lo == 0)
    Lo = 0.1;
  else if (Lo < 0)
    Lo = std::pow(Base, KelRound(LogB(1e-10)));
  // V may lie below the minimum, so the filter below skips such powers.
  const double V = std::pow(Base, KelRound(LogB(Lo)));
  if (!(V > 0) || !std::isfinite(V)) return Result;
  const double Tol = LabelTolerance;
  // The tolerance widens both ends, so a power computed just outside the range is still kept.
  for (double X = V; X <= IMaximum * (1 + Tol) && Result.size() < MaxAxisLabels; X *= Base)
    if (X >= IMinimum * (1 - Tol)) Result.push_back(X);
  // When no power lies in range, steps of V / Base are taken from V instead. With base 10 and
  // range 20 to 80, V = 10 and the values 20, 21, ..., 80 are kept, up to MaxAxisLabels.
  if (Result.empty())
    for (int k = 0; Result.size() < MaxAxisLabels; ++k) {
      const double X = V + k * V / Base;
      if (X > IMaximum * (1 + Tol)) break;
      if (X >= IMinimum * (1 - Tol)) Result.push_back(X);
    }
  return Result;
}

std::vector<double> TChartAxis::LabelValues() {
  std::vector<double> Result;
  // Non-finite ends give no labels.
  if (!std::isfinite(IMinimum) || !std::isfinite(IMaximum)) return Result;
  // The increment is also stored in IIncrement.
  const double Inc = IIncrement = CalcIncrement();
  // A user callback can supply labels one at a time. Stop is preset true and Value starts at the
  // minimum. Stop left true at index 0 declines, and default labelling runs. A value outside the
  // range with 1e-7 slack ends the list without being added. Stop true after a value ends the
  // list.
  if (TCustomAxisPanel* C = FChart; C && C->Axes().OnGetNextAxisLabel) {
    double Value = IMinimum;
    for (int Index = 0; Index <= 2000; ++Index) {
      bool Stop = true;
      C->Axes().OnGetNextAxisLabel(*this, Index, Value, Stop);
      if (Index == 0 && Stop) break;
      if (!(Value >= IMinimum - 1e-7 && Value <= IMaximum + 1e-7)) return Result;
      Result.push_back(Value);
      if (Stop) return Result;
    }
    if (!Result.empty()) return Result;
  }
  // A logarithmic axis without a desired increment labels powers of its base.
  if (FLogarithmic && FDesiredIncrement == 0) return LogLabelValues();
  const int Step = DateTimeStepOf(Inc);
  const bool Calendar =
      Step >= StepIndex(TDateTimeStep::dtHalfMonth) && Step <= StepIndex(TDateTimeStep::dtOneYear);
  // A calendar step may go on with a non-positive increment, but a reversed range never produces
  // labels.
  if (!((Inc > 0 || Calendar) && IMaximum >= IMinimum)) return Result;
  // A range needing MaxAxisLabels steps or more gives no labels.
  if (Inc > 0 && !(std::abs(IRange / Inc) < MaxAxisLabels)) return Result;
  const double Tol = LabelTolerance * std::abs(Inc);
  double First = FirstLabelValue(Inc, Step);
  // Stepped down while above the maximum.
  for (int i = 0; First > IMaximum + Tol && i < MaxAxisLabels; ++i)
    First = Calendar ? StepDown(First, Inc, Step, 1, First) : First - Inc;
  // Gives a single label when the range is empty or when one step does not change the printed
  // value.
  if (IRangeZero || std::abs(IMaximum - IMinimum) < 1e-10 ||
      KelFloatToStr(First) == KelFloatToStr(First - Inc)) {
    Result.push_back(First);
    return Result;
  }
  // The limit sits slightly below the minimum so that a label equal to it survives rounding.
  // Positive minimums are shrunk relative to their size.
  double Limit = IMinimum >= 0 ? (IMinimum - 1e-12) / (1 + 1e-12) : IMinimum;
  Limit = std::min(Limit, IMinimum - Tol);
  double Value = First;
  // NextLabelHook may change the value stored, but stepping continues from the unadjusted value.
  for (int Index = 1; Value >= Limit && int(Result.size()) < MaxAxisLabels; ++Index) {
    double Adjusted = Value;
    if (NextLabelHook) NextLabelHook(Adjusted);
    if (Adjusted >= Limit) Result.push_back(Adjusted);
    const double Next = StepDown(Value, Inc, Step, Index, First);
    if (!(Next < Value)) break; // the value no longer moves
    Value = Next;
  }
  return Result;
}

QString TChartAxis::LabelValue(double Value) const {
  QString Text;
  // With no format set, date-time labels use the short date when the range exceeds a day, and the
  // short time otherwise.
  if (IAxisDateTime) {
    QString Format = FDateTimeFormat;
    if (Format.isEmpty())
      Format =
          IRange > 1 ? KelFormatSettings().ShortDateFormat : KelFormatSettings().ShortTimeFormat;
    Text = KelFormatDateTime(Format, Value);
  } else {
    Text = KelFormatFloat(FAxisValuesFormat, Value);
  }
  if (FChart && FChart->Axes().OnGetAxisLabel)
    FChart->Axes().OnGetAxisLabel(const_cast<TChartAxis&>(*this), nullptr, -1, Text);
  // Spaces become carriage returns, which SplitLines later splits into lines.
  if (FLabelsMultiLine) Text.replace(u' ', QChar(13));
  return Text;
}

// ---- labels and ticks of a paint ----------------------------------------------------------

void TChartAxis::AddTick(int Pixel) {
  Tick.push_back(Pixel);
}

void TChartAxis::AddLabel(double Value, int Pixel, const QString& Text) {
  // A label is kept only strictly inside the axis pixel span, unless labels are on the axis with a
  // gap under 1.
  if (!((FLabelsOnAxis && IGapSize < 1) || (IStartPos < Pixel && Pixel < IEndPos))) return;
  // A tick is added unless ticks are for labels only and labels are hidden.
  if (!FTickOnLabelsOnly || Labels()) AddTick(Pixel);
  if (!Labels()) return;
  TAxisItem& Item = FItems->Add(Value, Text);
  Item.LabelPos = Pixel;
  // Labels behind the chart are drawn now. Others are drawn later from FItems.
  if (FLabelsBehind) DrawOneLabel(Value, Pixel, Text, Item.EffectiveFormat());
}

void TChartAxis::CalcLabels() {
  // Ticks and the alternate row start over for each paint.
  Tick.clear();
  FAlternateRow = 0;
  // User-defined items are kept and only positioned. Automatic items are rebuilt from the label
  // style.
  if (!FItems->Automatic()) {
    AddUserItems();
    return;
  }
  FItems->Clear();
  const TAxisLabelStyle Style = CalcLabelStyle();
  if (Style == TAxisLabelStyle::talNone) return;
  if (Style == TAxisLabelStyle::talValue) {
    AddValueLabels();
    return;
  }
  // A depth axis with text labels may show series titles instead of point labels.
  if (IsDepthAxis() && Style == TAxisLabelStyle::talText &&
      static_cast<TChartDepthAxis*>(this)->LabelsAsSeriesTitles())
    AddDepthTitles();
  else
    AddSeriesLabels(Style);
}

void TChartAxis::AddValueLabels() {
  // Without units, each label value is placed and labelled directly.
  if (!IUnits) {
    for (const double V : LabelValues())
      AddLabel(V, CalcPosValue(V), LabelValue(V));
    return;
  }
  // With units a label value in a hole (a weekend) names the first value after
  // it, and labels that the closed holes crowd together give way.
  bool HasLast = false;
  int Last = 0, LastHalf = 0;
  for (const double V : LabelValues()) {
    // NextKnot moves the value out of a hole. A result past the maximum is dropped.
    const double Value = IUnits->NextKnot(V);
    if (Value > IMaximum) continue;
    const int P = CalcPosValue(Value);
    const QString Text = LabelValue(Value);
    const int Half = KelDiv(LabelSizeAlong(Text), 2);
    // Compared only with the last kept label. Labels at 100 and 120 with halves 15 and 10 overlap,
    // since 20 < 25, so the second is skipped.
    if (HasLast && std::abs(P - Last) < Half + LastHalf) continue;
    HasLast = true;
    Last = P;
    LastHalf = Half;
    AddLabel(Value, P, Text);
  }
}

void TChartAxis::AddUserItems() {
  // The range is widened by a hair so that a rounded end label stays.
  const double Tol = std::max(1.0, std::abs(IRange)) * LabelTolerance;
  for (int i = 0; i < FItems->Count(); ++i) {
    TAxisItem& Item = FItems->Item(i);
    if (!(Item.Value >= IMinimum - Tol && Item.Value <= IMaximum + Tol)) continue;
    Item.LabelPos = CalcPosValue(Item.Value);
    // Items stay in FItems. Only their positions and ticks are refreshed here, and they are drawn
    // now if labels are behind.
    if (!FTickOnLabelsOnly || Item.EffectiveFormat().Visible()) AddTick(Item.LabelPos);
    if (FLabelsBehind && Item.EffectiveFormat().Visible())
      DrawOneLabel(Item.Value, Item.LabelPos,
                   Item.Text.isEmpty() ? LabelValue(Item.Value) : Item.Text,
                   Item.EffectiveFormat());
  }
}

void TChartAxis::AddDepthTitles() {
  if (!FChart) return;
  // Each integer slot i from trunc(minimum) to trunc(maximum) names the i-th active series and is
  // centred at IMaximum - i - 0.5.
  const int Last = KelTrunc(IMaximum);
  int Index = 0;
  for (int i = KelTrunc(IMinimum); i <= Last && i - KelTrunc(IMinimum) < MaxAxisLabels; ++i) {
    const double Value = IMaximum - i - 0.5;
    const TChartSeries* Found = nullptr;
    Index = 0;
    // Counts active series only, so inactive ones do not take a slot. Index restarts for each
    // slot.
    for (const TChartSeries* S : FChart->SeriesList())
      if (S->Active() && Index++ == i) Found = S;
    QString Text;
    if (Found)
      Text = !Found->LegendTitle().isEmpty()       ? Found->LegendTitle()
             : !Found->Title().trimmed().isEmpty() ? Found->Title()
             : !Found->Name().isEmpty()            ? Found->Name()
                                                   : QStringLiteral("Series%1").arg(i + 1);
    // The callback runs even when no series matches the slot. Empty text leaves the slot
    // unlabelled.
    if (FChart->Axes().OnGetAxisLabel)
      FChart->Axes().OnGetAxisLabel(*this, const_cast<TChartSeries*>(Found), i, Text);
    if (!Text.isEmpty()) AddLabel(Value, CalcYPosValue(Value), Text);
  }
}

void TChartAxis::AddSeriesLabels(TAxisLabelStyle Style) {
  if (!FChart) return;
  std::vector<TChartSeries*> List;
  int Low = -1, High = -1;
  // Collects active series on this axis with visible points, along with the overall visible index
  // span Low..High.
  for (TChartSeries* S : FChart->SeriesList()) {
    if (!S->Active() || !S->AssociatedToAxis(*this)) continue;
    S->CalcFirstLastVisibleIndex();
    if (S->FirstValueIndex() < 0) continue;
    List.push_back(S);
    Low = Low < 0 ? S->FirstValueIndex() : std::min(Low, S->FirstValueIndex());
    High = std::max(High, S->LastValueIndex());
  }
  if (List.empty()) return;
  for (TChartSeries* S : List) {
    bool HasLast = false;
    int Last = 0, LastHalf = 0;
    for (int i = std::max(Low, S->FirstValueIndex()); i <= std::min(High, S->LastValueIndex());
         ++i) {
      const TChartValueList* Values = S->AxisValueList(*this);
      // A depth axis reads the series' value list for this axis. Other axes use the x or y value
      // for the axis direction.
      const double Value = IsDepthAxis() && Values
                               ? Values->Value(i)
                               : (FHorizontal ? S->GetxValue(i) : S->GetyValue(i));
      QString Text;
      if (Style == TAxisLabelStyle::talMark)
        Text = S->GetMarkText(i);
      else if (Style == TAxisLabelStyle::talText)
        Text = S->XLabel(i);
      else
        Text = LabelValue(Value);
      if (FChart->Axes().OnGetAxisLabel) FChart->Axes().OnGetAxisLabel(*this, S, i, Text);
      // Text and range are checked after the callback, so it can clear a label to suppress it.
      if (Text.isEmpty() || Value < IMinimum || Value > IMaximum) continue;
      const int P = CalcPosValue(Value);
      // A pixel that already has a tick is skipped, so the first series listed keeps shared
      // positions.
      if (std::find(Tick.begin(), Tick.end(), P) != Tick.end()) continue;
      if (!FTickOnLabelsOnly) AddTick(P);
      if (!Labels()) continue;
      int Size = LabelSizeAlong(Text);
      if (FLabelsSeparation != 0 && HasLast) {
        // With separation, the half size grows by the separation percent. For example, a size of
        // 40 with separation 10 gives (40 + 8) / 2 = 24, which must clear the last label's half.
        Size = KelDiv(Size + KelTrunc(Size * 0.02 * FLabelsSeparation), 2);
        const bool Clears = P < Last ? P + Size <= Last - LastHalf : P - Size >= Last + LastHalf;
        if (!Clears) continue;
        LastHalf = Size;
      } else {
        // The first label of each series, or any label without separation, is never rejected for
        // crowding.
        LastHalf = KelDiv(Size, 2);
      }
      HasLast = true;
      Last = P;
      // With ticks on labels only, a tick is added just for labels that were kept.
      if (FTickOnLabelsOnly) AddTick(P);
      TAxisItem& Item = FItems->Add(Value, Text);
      Item.LabelPos = P;
      if (FLabelsBehind) DrawOneLabel(Value, P, Text, Item.EffectiveFormat());
    }
  }
}

} // namespace plotiva
