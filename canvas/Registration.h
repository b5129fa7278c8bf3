// Registration of the drawing-surface classes with the class registry.
#pragma once

namespace plotiva {
// Also registers the classes of the layers below.
void RegisterCanvasClasses();
} // namespace plotiva
