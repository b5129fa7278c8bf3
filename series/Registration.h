// Registration of the series types with the class registry and the gallery.
#pragma once

namespace plotiva {
// Also registers the engine's classes.
void RegisterSeriesClasses();
// The series types' gallery entries, in gallery order.
void RegisterSeriesTypes();
} // namespace plotiva
