// Axis positions counted in steps between given values instead of by the values
// themselves: the trading days of a price chart lie one step apart whatever the
// calendar time between them, so weekends and holidays leave no holes.
#pragma once

#include <span>
#include <vector>

namespace plotiva {

class TAxisUnits {
public:
  // Knot k lies at unit k. Non-finite knots are left out and the others taken in
  // ascending order without repeats.
  explicit TAxisUnits(std::span<const double> Knots);

  // Between two knots in proportion; beyond the ends at the pace of the nearest step.
  double ToUnits(double Value) const;
  // The inverse of ToUnits.
  double FromUnits(double Units) const;
  // The first knot at or after Value; Value itself beyond the last knot.
  double NextKnot(double Value) const;
  bool Empty() const { return FKnots.empty(); }

private:
  // The length of step Index (1 when the knots have no step).
  double StepLength(std::size_t Index) const;
  std::vector<double> FKnots;
};

} // namespace plotiva
