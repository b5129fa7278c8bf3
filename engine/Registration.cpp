#include "engine/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/ValueList.h"

namespace plotiva {

void RegisterEngineClasses() {
  RegisterCoreClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TChartValueList::StaticClassInfo());
}

} // namespace plotiva
