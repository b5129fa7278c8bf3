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

// What a tool is told about input (fixed ordinals).
enum class TToolMouseAction { tmDown, tmMove, tmUp };
enum class TToolKeyAction { tkDown, tkUp, tkPress };
enum class TToolWheelAction { twDown, twWheel, twUp };
enum class TToolDragAction { tdOver, tdDrop, tdStart, tdEnd };

// Cursor ids: 0 the default, negative the platform's shapes, crKelHand the
// library's own hand.
constexpr int crDefault = 0;
constexpr int crCross = -3;
constexpr int crNoDrop = -13;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;
constexpr int crNo = -18;
constexpr int crKelHand = 2020;
// The platform cursors' names ("crCross"), for chart files.
extern const TIdentMap CursorIdents;
// The library's own cursors known to the window system: crKelHand from start-up
// (RegisterEngineClasses) until UnregisterKelCursors.
bool KelCursorRegistered(int Cursor);
void UnregisterKelCursors();
void RegisterKelCursors();

extern const TEnumInfo MouseButtonInfo;
extern const TEnumInfo ShiftStateInfo;
extern const TEnumInfo PanelBevelInfo;
extern const TEnumInfo KelUnitsInfo;
extern const TEnumInfo AlignmentInfo;

} // namespace plotiva
