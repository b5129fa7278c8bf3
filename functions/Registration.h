// Registration of the function types, and the library's start-up, which sees the
// series and the function modules and registers their gallery entries in order.
#pragma once

#include <cstdint>
#include <optional>

namespace plotiva {

// Registers the function classes (and those of the layers below) by name.
void RegisterFunctionClasses();

// Start-up of the chart library for every program: empty registries, palettes,
// the random seed (from the clock unless given), then each module's types.
void StartChartLibrary(std::optional<std::uint32_t> Seed = std::nullopt);

} // namespace plotiva
