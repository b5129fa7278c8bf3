/*
 * Produces pseudo-random numbers from a 32-bit linear congruential state. KelRandom draws from one
 * generator with a fixed seed unless a scoped override has installed a scripted source. The
 * override's destructor puts the previous source back.
 */
#include "core/Random.h"

#include <utility>

namespace plotiva {

namespace {
std::function<std::int32_t(std::int32_t)>& RandomOverride() {
  static std::function<std::int32_t(std::int32_t)> Override;
  return Override;
}
} // namespace

// 32-bit linear congruential step.
std::uint32_t TRandomGenerator::NextState() {
  FSeed = FSeed * 134775813u + 1u;
  return FSeed;
}

std::int32_t TRandomGenerator::Random(std::int32_t Range) {
  if (Range <= 0) return 0;
  // The high 32 bits of state times Range scale it into [0, Range): state 2^31 with Range 10 gives
  // 5.
  const std::uint64_t Product = std::uint64_t(NextState()) * std::uint64_t(Range);
  return std::int32_t(Product >> 32);
}

double TRandomGenerator::RandomFloat() { return double(NextState()) / 4294967296.0; }

TRandomGenerator& GlobalRandom() {
  static TRandomGenerator Generator(0x5EED1234u);
  return Generator;
}

std::int32_t KelRandom(std::int32_t Range) {
  if (Range <= 0) return 0;
  if (const auto& Override = RandomOverride()) {
    const std::int32_t Value = Override(Range);
    // A scripted value outside the range is clamped, so 12 for Range 10 gives 9 and -3 gives 0.
    return Value < 0 ? 0 : (Value >= Range ? Range - 1 : Value);
  }
  return GlobalRandom().Random(Range);
}

TScopedRandomOverride::TScopedRandomOverride(std::function<std::int32_t(std::int32_t)> Source)
    : FPrevious(std::exchange(RandomOverride(), std::move(Source))) {}

TScopedRandomOverride::~TScopedRandomOverride() { RandomOverride() = std::move(FPrevious); }

} // namespace plotiva
