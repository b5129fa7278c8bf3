// Medians and modes of value ranges of any length, with the results of sorting
// the values by insertion (equal values keep the range's order, -0 equals 0)
// but without sorting millions of them: values map to unsigned keys in the same
// order, the median is selected by the keys' leading bits and the mode counted.
#pragma once

#include "engine/KelFunction.h"

#include <span>

namespace plotiva {

// Puts Value into the ascending Sorted[0, Count), after the values equal to it.
void InsertSorted(double* Sorted, std::size_t Count, double Value);

// The middle value of ascending values, or the mean of the two middle values; 0
// when empty.
double MedianOfSorted(std::span<const double> Sorted);
// The first value of the longest run of equal ascending values (the smallest of
// equally long runs); 0 when empty.
double ModeOfSorted(std::span<const double> Sorted);

// The same over the values of a range in any order, NaN left out.
double RangeMedian(const TSourceRange& Range);
double RangeMode(const TSourceRange& Range);

} // namespace plotiva
