// The keyboard's lock indicators from the X server.
#pragma once

#include <array>
#include <optional>

namespace plotiva {

// Caps Lock, Num Lock and Scroll Lock; nothing when the display is not an X server.
std::optional<std::array<bool, 3>> KeyboardLocks();

} // namespace plotiva
