#include "engine/EngineTypes.h"

namespace plotiva {

namespace {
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
