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
  std::uint64_t Digits = 0;
  int Count = 0, Decimals = -1;
  for (; i < Size; ++i) {
    const char16_t C = T[i].unicode();
    if (C >= u'0' && C <= u'9') {
      Digits = Digits * 10 + (C - u'0');
      if (++Count > 15) return -1;
      if (Decimals >= 0) ++Decimals;
    } else if (C == DecimalSeparator && Decimals < 0) {
      Decimals = 0;
    } else {
      break;
    }
  }
  if (Count == 0) return -1;
  const double Magnitude = double(Digits) / Powers[Decimals > 0 ? Decimals : 0];
  Value = Negative ? -Magnitude : Magnitude;
  return i;
}

} // namespace plotiva
