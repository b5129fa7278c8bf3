/*
 * Registers the printing classes, the preview chart pen and the preview panel, with the class
 * registry, after the engine's classes.
 */
#include "print/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "print/PreviewPanel.h"

namespace plotiva {

void RegisterPrintClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TPreviewChartPen::StaticClassInfo(), &TKelPreviewPanel::StaticClassInfo()})
    R.Register(*Class);
}

} // namespace plotiva
