// Registration of the chart engine's classes with the class registry.
#pragma once

namespace plotiva {
// Also registers the classes of the layers below.
void RegisterEngineClasses();
} // namespace plotiva
