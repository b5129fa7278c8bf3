#include "canvas/Registration.h"

#include "canvas/Filter.h"
#include "canvas/Graphics.h"
#include "canvas/Picture.h"
#include "core/ClassRegistry.h"

namespace plotiva {

void RegisterCanvasClasses() {
  RegisterCoreClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TPen::StaticClassInfo());
  R.Register(TBrush::StaticClassInfo());
  R.Register(TFont::StaticClassInfo());
  R.Register(TPicture::StaticClassInfo());
  R.Register(TKelPicture::StaticClassInfo());
  RegisterFilterClasses();
}

} // namespace plotiva
