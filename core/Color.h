// Colour arithmetic and the fixed tables behind system and named colours.
#pragma once

#include "core/Types.h"

#include <QString>
#include <optional>

namespace plotiva {

constexpr int RedOf(TColor C) { return C & 0xFF; }
constexpr int GreenOf(TColor C) { return (C >> 8) & 0xFF; }
constexpr int BlueOf(TColor C) { return (C >> 16) & 0xFF; }

// Builds 0x00BBGGRR from channel values 0..255.
constexpr TColor RGBColor(int R, int G, int B) {
  return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}

// Turns a colour written as RRGGBB (red first, as in palette tables) into a TColor.
constexpr TColor RRGGBB(std::uint32_t Value) {
  return RGBColor(int((Value >> 16) & 0xFF), int((Value >> 8) & 0xFF), int(Value & 0xFF));
}

constexpr bool IsSystemColor(TColor C) { return (std::uint32_t(C) >> 24) == 0xFF; }

// Resolves system colours through the fixed system colour table, so that headless
// renders do not depend on a desktop theme. Other values keep their low three bytes;
// clNone and clAutoColor are returned unchanged for callers that test them.
TColor ColorToRGB(TColor C);

// Named colour identifiers used in chart files ("clWhite", "clBtnFace", "clNone").
std::optional<QString> ColorToIdent(TColor C);
std::optional<TColor> IdentToColor(const QString& Ident);

} // namespace plotiva
