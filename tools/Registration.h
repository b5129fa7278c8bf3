// Registration of the tool classes with the class registry and the tool registry.
#pragma once

namespace plotiva {
// The tool classes by name (also the engine's classes).
void RegisterToolClasses();
// The class registry entries and the tool registry's entries, in the tool
// gallery's order. Called after the series types at start-up.
void RegisterTools();
} // namespace plotiva
