// The one pseudo-random source behind every "random" in the system, seedable so
// that sample values, themes and tests are reproducible.
#pragma once

#include <cstdint>
#include <functional>

namespace plotiva {

class TRandomGenerator {
public:
  explicit TRandomGenerator(std::uint32_t Seed = 0) : FSeed(Seed) {}
  void SetSeed(std::uint32_t Seed) { FSeed = Seed; }
  std::uint32_t Seed() const { return FSeed; }
  // Uniform integer in [0, Range); 0 when Range <= 0.
  std::int32_t Random(std::int32_t Range);
  // Uniform float in [0, 1).
  double RandomFloat();

private:
  std::uint32_t NextState();
  std::uint32_t FSeed;
};

// The process-wide generator used by the engine.
TRandomGenerator& GlobalRandom();

// Random(n) of the process: the global generator unless a test scripts the numbers.
std::int32_t KelRandom(std::int32_t Range);

// Replaces KelRandom while the object lives (tests script exact sequences with it).
class TScopedRandomOverride {
public:
  explicit TScopedRandomOverride(std::function<std::int32_t(std::int32_t)> Source);
  ~TScopedRandomOverride();
  TScopedRandomOverride(const TScopedRandomOverride&) = delete;
  TScopedRandomOverride& operator=(const TScopedRandomOverride&) = delete;

private:
  std::function<std::int32_t(std::int32_t)> FPrevious;
};

} // namespace plotiva
