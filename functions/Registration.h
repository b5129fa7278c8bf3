#pragma once

namespace plotiva {

// Registers the function classes (and those of the layers below) by name.
void RegisterFunctionClasses();

} // namespace plotiva
