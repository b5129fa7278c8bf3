// A chart holding one fast line of Count points (X = i / 2, not the index, so
// X is written out), for the benchmarks that save or export large series.
#pragma once

#include "engine/Chart.h"
#include "series/FastLineSeries.h"

#include <cstdint>
#include <vector>

namespace plotiva {

// Y = ((i * 7919) mod Modulus) / Divisor, computed in 64 bits (i * 7919 overflows int).
inline void FillBenchLine(TChart& Chart, int Count, std::int64_t Modulus, double Divisor) {
  auto* S = new TFastLineSeries(&Chart);
  S->SetParentChart(&Chart);
  const auto N = static_cast<std::size_t>(Count);
  std::vector<double> X(N), Y(N);
  for (int i = 0; i < Count; ++i) {
    X[std::size_t(i)] = i * 0.5;
    Y[std::size_t(i)] = double((std::int64_t(i) * 7919) % Modulus) / Divisor;
  }
  S->TakeArrays(std::move(X), std::move(Y));
}

} // namespace plotiva
