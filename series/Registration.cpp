#include "series/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"

namespace plotiva {

void RegisterSeriesClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TCustomLineSeries::StaticClassInfo(), &TCustomSeries::StaticClassInfo(),
        &TLineSeries::StaticClassInfo(), &THorizLineSeries::StaticClassInfo(),
        &TPointSeries::StaticClassInfo(), &TAreaSeries::StaticClassInfo(),
        &THorizAreaSeries::StaticClassInfo(), &TCustomBarSeries::StaticClassInfo(),
        &TBarSeries::StaticClassInfo(), &THorizBarSeries::StaticClassInfo()})
    R.Register(*Class);
}

} // namespace plotiva
