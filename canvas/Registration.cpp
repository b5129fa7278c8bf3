#include "canvas/Registration.h"

#include "canvas/Graphics.h"
#include "core/ClassRegistry.h"

namespace plotiva {

void RegisterCanvasClasses() {
  RegisterCoreClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TPen::StaticClassInfo());
  R.Register(TBrush::StaticClassInfo());
  R.Register(TFont::StaticClassInfo());
}

} // namespace plotiva
