// Small value types shared by the chart panel and its elements: mouse buttons,
// key states, bevels, units and alignments.
#pragma once

#include "core/Properties.h"

#include <cstdint>

namespace plotiva {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Members of a key and button state set (bit i = member i).
enum TShiftStateFlag : std::uint32_t {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6
};
using TShiftState = std::uint32_t;

// Bevel of the panel and of framed shapes.
enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// Units of margins and custom positions.
enum class TKelUnits { muPercent, muPixels };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

extern const TEnumInfo MouseButtonInfo;
extern const TEnumInfo ShiftStateInfo;
extern const TEnumInfo PanelBevelInfo;
extern const TEnumInfo KelUnitsInfo;
extern const TEnumInfo AlignmentInfo;

} // namespace plotiva
