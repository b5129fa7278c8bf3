// Registration of the series types with the class registry and the gallery.
#pragma once

namespace plotiva {
// Also registers the engine's classes.
void RegisterSeriesClasses();
// The standard page's series types, in gallery order.
void RegisterSeriesTypes();
// The financial page mixes series and functions: its series come in two runs,
// the price series after the SAR and the brick series after the CCI function.
void RegisterPriceSeriesTypes();
void RegisterBrickSeriesTypes();
} // namespace plotiva
