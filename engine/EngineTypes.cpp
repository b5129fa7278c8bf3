#include "engine/EngineTypes.h"

namespace plotiva {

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
