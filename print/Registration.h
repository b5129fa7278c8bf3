// Registration of the printing classes with the class registry.
#pragma once

namespace plotiva {
// Also registers the classes of the layers below.
void RegisterPrintClasses();
} // namespace plotiva
