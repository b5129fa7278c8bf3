// Registration of the series types with the class registry.
#pragma once

#include <vector>

namespace plotiva {
struct TClassInfo;

// Also registers the engine's classes.
void RegisterSeriesClasses();

// The series types a user picks from. Their base classes are registered too, for
// chart files, but draw nothing of their own.
const std::vector<const TClassInfo*>& SeriesTypeClasses();
} // namespace plotiva
