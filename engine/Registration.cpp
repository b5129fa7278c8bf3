#include "engine/Registration.h"

#include "canvas/Registration.h"
#include "core/ClassRegistry.h"
#include "engine/ValueList.h"

namespace plotiva {

void RegisterEngineClasses() {
  RegisterCanvasClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TChartValueList::StaticClassInfo());
}

} // namespace plotiva
