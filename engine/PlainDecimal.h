// The fast path of number reading, shared by the general reader and the readers
// of large text files.
#pragma once

#include <QtGlobal>
#include <cstdint>

namespace plotiva {

// Reads a plain decimal ("-12.375": a minus sign, at most 15 digits, at most one
// decimal separator) at the start of T and stops at the first character that
// does not belong to it. Returns that character's index (T's size at the end),
// with Value set; -1 when no digit came or more than 15 did (left to the full
// parser). The digits and the power of ten are both exact doubles, so one
// division gives the correctly rounded value.
template <class View>
inline qsizetype ScanPlainDecimal(View T, char16_t DecimalSeparator, double& Value) {
  static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const qsizetype Size = T.size();
  qsizetype i = 0;
  const bool Negative = Size > 0 && T[0].unicode() == u'-';
  if (Negative) ++i;
  // The digits before and after the separator in two tight loops; a run too
  // long for 64 bits wraps, but is refused below for its length.
  std::uint64_t Digits = 0;
  const auto ReadDigits = [&] {
    const qsizetype Start = i;
    for (char16_t D; i < Size && (D = char16_t(T[i].unicode() - u'0')) <= 9; ++i)
      Digits = Digits * 10 + D;
    return i - Start;
  };
  qsizetype Count = ReadDigits(), Decimals = 0;
  if (i < Size && T[i].unicode() == DecimalSeparator) {
    ++i;
    Decimals = ReadDigits();
    Count += Decimals;
  }
  if (Count == 0 || Count > 15) return -1;
  const double Magnitude = double(Digits) / Powers[Decimals];
  Value = Negative ? -Magnitude : Magnitude;
  return i;
}

} // namespace plotiva
