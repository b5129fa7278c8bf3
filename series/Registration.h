// Registration of the series types with the class registry and the gallery, and
// the library's start-up.
#pragma once

#include <cstdint>
#include <optional>

namespace plotiva {
// Also registers the engine's classes.
void RegisterSeriesClasses();
// The series types' gallery entries, in gallery order.
void RegisterSeriesTypes();
// Start-up of the chart library for every program: empty registries, palettes,
// the random seed (from the clock unless given), then each module's types.
void StartChartLibrary(std::optional<std::uint32_t> Seed = std::nullopt);
} // namespace plotiva
