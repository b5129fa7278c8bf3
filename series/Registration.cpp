#include "series/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

namespace plotiva {

void RegisterSeriesClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TCustomLineSeries::StaticClassInfo(), &TCustomSeries::StaticClassInfo(),
        &TLineSeries::StaticClassInfo(), &THorizLineSeries::StaticClassInfo(),
        &TPointSeries::StaticClassInfo(), &TAreaSeries::StaticClassInfo(),
        &THorizAreaSeries::StaticClassInfo(), &TFastLineSeries::StaticClassInfo()})
    R.Register(*Class);
}

} // namespace plotiva
