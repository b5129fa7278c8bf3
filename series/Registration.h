// Registration of the series types with the class registry.
#pragma once

namespace plotiva {
// Also registers the engine's classes.
void RegisterSeriesClasses();
} // namespace plotiva
