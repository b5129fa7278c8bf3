/*
 * Pins down the rounding and integer helpers. KelRound sends exact halves to the even neighbour.
 * NaN gives zero, and results too large to fit clamp at the integer limits. Division and remainder
 * by zero give zero instead of trapping.
 */
#include "core/Math.h"

#include <gtest/gtest.h>
#include <limits>

using namespace plotiva;

TEST(KelRound, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double Value;
    std::int32_t Expected;
  };
  const Case Cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},
                        {-1.5, -2}, {-2.5, -2}, {0.49999, 0}, {0.50001, 1}, {-0.50001, -1},
                        {1e9 + 0.5, 1000000000}, {2.4, 2}, {-2.6, -3}};
  for (const Case& C : Cases) EXPECT_EQ(KelRound(C.Value), C.Expected) << C.Value;
}

TEST(KelRound, SaturatesAndSurvivesNonFiniteValues) {
  constexpr auto Max = std::numeric_limits<std::int32_t>::max();
  constexpr auto Min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(KelRound(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(KelRound(std::numeric_limits<double>::infinity()), Max);
  EXPECT_EQ(KelRound(-std::numeric_limits<double>::infinity()), Min);
  EXPECT_EQ(KelRound(1e300), Max);
  EXPECT_EQ(KelRound(-1e300), Min);
  // 2147483646.5 is an exact half and rounds to the even 2147483646. 2147483647.4 rounds to Max
  // without going past it.
  EXPECT_EQ(KelRound(2147483646.5), 2147483646);
  EXPECT_EQ(KelRound(2147483647.4), Max);
  EXPECT_EQ(KelRound64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(KelRound64(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(KelRound64(4.5), 4);
  EXPECT_EQ(KelTrunc(-2.9), -2);
  EXPECT_EQ(KelTrunc(1e20), Max);
}

TEST(KelDiv, TruncatesTowardZeroAndNeverTraps) {
  EXPECT_EQ(KelDiv(7, 2), 3);
  EXPECT_EQ(KelDiv(-7, 2), -3);
  EXPECT_EQ(KelDiv(7, -2), -3);
  EXPECT_EQ(KelDiv(-7, -2), 3);
  EXPECT_EQ(KelDiv(5, 0), 0);
  // The true quotient, 2147483648, does not fit 32 bits, so it clamps to Max.
  EXPECT_EQ(KelDiv(std::numeric_limits<std::int32_t>::min(), -1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(KelMod(-7, 2), -1);
  EXPECT_EQ(KelMod(7, -2), 1);
  EXPECT_EQ(KelMod(std::numeric_limits<std::int32_t>::min(), -1), 0);
  EXPECT_EQ(KelMod(3, 0), 0);
}
