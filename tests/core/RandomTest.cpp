#include "core/Random.h"

#include <gtest/gtest.h>
#include <vector>

using namespace plotiva;

// Sequences worked out with a short script of the 32-bit linear congruential
// step (seed * 134775813 + 1) and Random(n) = (seed * n) >> 32.
TEST(Random, FollowsTheLinearCongruentialSequence) {
  struct Case {
    std::uint32_t Seed;
    std::int32_t Range;
    std::vector<std::int32_t> Expected;
  };
  const Case Cases[] = {{0, 100, {0, 3, 86, 20, 27}}, {12345, 1000, {385, 289, 79, 553, 633}}};
  for (const Case& C : Cases) {
    TRandomGenerator Generator(C.Seed);
    std::vector<std::int32_t> Got;
    for (std::size_t i = 0; i < C.Expected.size(); ++i) Got.push_back(Generator.Random(C.Range));
    EXPECT_EQ(Got, C.Expected) << "seed " << C.Seed;
  }
}

TEST(Random, EmptyOrNegativeRangeGivesZeroWithoutAdvancing) {
  TRandomGenerator Generator(7);
  EXPECT_EQ(Generator.Random(0), 0);
  EXPECT_EQ(Generator.Random(-5), 0);
  EXPECT_EQ(Generator.Seed(), 7u);
}

TEST(Random, ScriptedOverrideIsClampedAndRestored) {
  GlobalRandom().SetSeed(0);
  {
    std::vector<std::int32_t> Script = {5, 250, -3};
    std::size_t Next = 0;
    TScopedRandomOverride Override([&](std::int32_t) { return Script[Next++]; });
    EXPECT_EQ(KelRandom(100), 5);
    EXPECT_EQ(KelRandom(100), 99); // out of range values stay inside [0, n)
    EXPECT_EQ(KelRandom(100), 0);
  }
  EXPECT_EQ(KelRandom(100), 0); // the global generator from seed 0 again: 0, 3, ...
  EXPECT_EQ(KelRandom(100), 3);
}
