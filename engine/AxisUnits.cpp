/*
 * Converts between raw values and positions counted in steps between knots. The constructor keeps
 * the finite knots sorted and without repeats. ToUnits and FromUnits interpolate within a step and
 * extend past either end at the pace of the nearest step. NextKnot moves a value forward onto a
 * knot.
 */
#include "engine/AxisUnits.h"

#include <algorithm>
#include <cmath>

namespace plotiva {

TAxisUnits::TAxisUnits(std::span<const double> Knots) {
  FKnots.reserve(Knots.size());
  for (const double K : Knots)
    if (std::isfinite(K)) FKnots.push_back(K);
  // Price lists come in date order already; the sort costs nothing then.
  if (!std::is_sorted(FKnots.begin(), FKnots.end())) std::sort(FKnots.begin(), FKnots.end());
  // std::unique removes only adjacent repeats, so it relies on the sort above; a repeated knot
  // would leave a zero-length step for ToUnits to divide by.
  FKnots.erase(std::unique(FKnots.begin(), FKnots.end()), FKnots.end());
}

double TAxisUnits::StepLength(std::size_t Index) const {
  // With a single knot there is no step, so the length falls back to 1 and values count plainly
  // from that knot.
  return Index + 1 < FKnots.size() ? FKnots[Index + 1] - FKnots[Index] : 1;
}

double TAxisUnits::ToUnits(double Value) const {
  if (FKnots.empty() || std::isnan(Value)) return Value;
  const std::size_t Last = FKnots.size() - 1;
  if (Value <= FKnots.front()) return (Value - FKnots.front()) / StepLength(0);
  if (Value >= FKnots.back())
    return double(Last) + (Value - FKnots.back()) / StepLength(Last == 0 ? 0 : Last - 1);
  // With knots {0,10,30} the value 15 makes upper_bound stop at 30 (index 2), so k is 1 and the
  // result is 1 + 5/20 = 1.25.
  const std::size_t k =
      std::size_t(std::upper_bound(FKnots.begin(), FKnots.end(), Value) - FKnots.begin()) - 1;
  return double(k) + (Value - FKnots[k]) / StepLength(k);
}

double TAxisUnits::FromUnits(double Units) const {
  if (FKnots.empty() || std::isnan(Units)) return Units;
  const std::size_t Last = FKnots.size() - 1;
  if (Units <= 0) return FKnots.front() + Units * StepLength(0);
  if (Units >= double(Last))
    return FKnots.back() + (Units - double(Last)) * StepLength(Last == 0 ? 0 : Last - 1);
  const std::size_t k = std::size_t(Units);
  return FKnots[k] + (Units - double(k)) * StepLength(k);
}

double TAxisUnits::NextKnot(double Value) const {
  const auto At = std::lower_bound(FKnots.begin(), FKnots.end(), Value);
  return At == FKnots.end() ? Value : *At;
}

} // namespace plotiva
