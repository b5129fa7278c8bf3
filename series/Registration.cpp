#include "series/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "series/LineSeries.h"

namespace plotiva {

const std::vector<const TClassInfo*>& SeriesTypeClasses() {
  static const std::vector<const TClassInfo*> Types = {
      &TLineSeries::StaticClassInfo(), &THorizLineSeries::StaticClassInfo(),
      &TPointSeries::StaticClassInfo(), &TAreaSeries::StaticClassInfo(),
      &THorizAreaSeries::StaticClassInfo()};
  return Types;
}

void RegisterSeriesClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TCustomLineSeries::StaticClassInfo());
  R.Register(TCustomSeries::StaticClassInfo());
  for (const TClassInfo* Class : SeriesTypeClasses())
    R.Register(*Class);
}

} // namespace plotiva
