// Rounding and integer division with the system's arithmetic rules.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace plotiva {

// Rounds to the nearest integer, halves to the even neighbour. Saturates at the
// 32-bit range; NaN gives 0. Every float-to-int conversion goes through here.
inline std::int32_t KelRound(double Value) {
  if (std::isnan(Value)) return 0;
  constexpr double Max = std::numeric_limits<std::int32_t>::max();
  constexpr double Min = std::numeric_limits<std::int32_t>::min();
  if (Value >= Max) return std::numeric_limits<std::int32_t>::max();
  if (Value <= Min) return std::numeric_limits<std::int32_t>::min();
  // nearbyint follows the current rounding mode, which is round-to-nearest-even.
  return static_cast<std::int32_t>(std::nearbyint(Value));
}

// The same for 64-bit results.
inline std::int64_t KelRound64(double Value) {
  if (std::isnan(Value)) return 0;
  constexpr double Limit = 9223372036854775808.0; // 2^63
  if (Value >= Limit) return std::numeric_limits<std::int64_t>::max();
  if (Value < -Limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::nearbyint(Value));
}

// A 64-bit integer kept within the 32-bit range (sizes of extreme rectangles).
inline std::int32_t SatInt(std::int64_t Value) {
  constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
  return std::int32_t(Value < Min ? Min : Value > Max ? Max : Value);
}

// Truncation toward zero, saturating like KelRound.
inline std::int32_t KelTrunc(double Value) {
  if (std::isnan(Value)) return 0;
  return KelRound(std::trunc(Value));
}

// Integer "div": truncates toward zero. A zero divisor gives 0 and the one
// overflowing quotient saturates, so degenerate geometry never traps.
inline std::int32_t KelDiv(std::int32_t A, std::int32_t B) {
  if (B == 0) return 0;
  if (B == -1 && A == std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::max();
  return A / B;
}

// Integer "mod": the sign follows the dividend; a zero divisor gives 0.
inline std::int32_t KelMod(std::int32_t A, std::int32_t B) {
  if (B == 0 || B == -1) return 0;
  return A % B;
}

} // namespace plotiva
