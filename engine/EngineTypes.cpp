/*
 * Keeps one process-wide flag for whether the library's own hand cursor is registered, and defines
 * the name tables that map cursor ids and enum ordinals to the identifiers used in chart files.
 * RegisterKelCursors and UnregisterKelCursors set and clear the flag. KelCursorRegistered answers
 * true only for crKelHand, and only while the flag is set.
 */
#include "engine/EngineTypes.h"

namespace plotiva {

namespace {
// A function-local static, so the flag is initialised on first use, whatever order the files'
// static objects are built in.
bool& HandRegistered() {
  static bool Registered = false;
  return Registered;
}
} // namespace

bool KelCursorRegistered(int Cursor) {
  return Cursor == crKelHand && HandRegistered();
}
void RegisterKelCursors() {
  HandRegistered() = true;
}
void UnregisterKelCursors() {
  HandRegistered() = false;
}

// Maps each platform cursor id to its chart-file name. crKelHand has no entry, so the library's
// own hand is not among these names.
const TIdentMap CursorIdents{{{crDefault, "crDefault"},
                               {-1, "crNone"},
                               {-2, "crArrow"},
                               {crCross, "crCross"},
                               {-4, "crIBeam"},
                               {-6, "crSizeNESW"},
                               {-7, "crSizeNS"},
                               {-8, "crSizeNWSE"},
                               {-9, "crSizeWE"},
                               {-10, "crUpArrow"},
                               {-11, "crHourGlass"},
                               {-12, "crDrag"},
                               {crNoDrop, "crNoDrop"},
                               {crHSplit, "crHSplit"},
                               {crVSplit, "crVSplit"},
                               {-16, "crMultiDrag"},
                               {-17, "crSQLWait"},
                               {crNo, "crNo"},
                               {-19, "crAppStart"},
                               {-20, "crHelp"},
                               {crHandPoint, "crHandPoint"},
                               {crSizeAll, "crSizeAll"},
                               {crSizeAll, "crSize"}}}; // an older name, read only

// Each name list follows its enum's declaration order, and ShiftStateInfo's follows the flag bits
// from bit 0 up, so position i names ordinal or bit i.
const TEnumInfo MouseButtonInfo{QStringLiteral("TMouseButton"), {"mbLeft", "mbRight", "mbMiddle"}};
const TEnumInfo ShiftStateInfo{
    QStringLiteral("TShiftState"),
    {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}};
const TEnumInfo PanelBevelInfo{QStringLiteral("TPanelBevel"),
                               {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
const TEnumInfo KelUnitsInfo{QStringLiteral("TKelUnits"), {"muPercent", "muPixels"}};
const TEnumInfo AlignmentInfo{QStringLiteral("TAlignment"),
                              {"taLeftJustify", "taRightJustify", "taCenter"}};

} // namespace plotiva
