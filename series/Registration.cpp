#include "series/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"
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
        &THorizAreaSeries::StaticClassInfo(), &TCustomBarSeries::StaticClassInfo(),
        &TBarSeries::StaticClassInfo(), &THorizBarSeries::StaticClassInfo(),
        &TFastLineSeries::StaticClassInfo()})
    R.Register(*Class);
}

void RegisterSeriesTypes() {
  // The gallery shows the entries of a page in this order; each series family
  // takes its place in this list.
  RegisterStandardSeriesType(TLineSeries::StaticClassInfo(), TMsg::GalleryLine);
  RegisterStandardSeriesType(TBarSeries::StaticClassInfo(), TMsg::GalleryBar);
  RegisterStandardSeriesType(THorizBarSeries::StaticClassInfo(), TMsg::GalleryHorizBar);
  RegisterStandardSeriesType(TAreaSeries::StaticClassInfo(), TMsg::GalleryArea);
  RegisterStandardSeriesType(TPointSeries::StaticClassInfo(), TMsg::GalleryPoint);
  // pie
  RegisterStandardSeriesType(TFastLineSeries::StaticClassInfo(), TMsg::GalleryFastLine);
  RegisterSeriesType(THorizLineSeries::StaticClassInfo(), TMsg::GalleryHorizLine,
                     TMsg::GalleryStandard, 1);
  RegisterSeriesType(THorizAreaSeries::StaticClassInfo(), TMsg::GalleryHorizArea,
                     TMsg::GalleryStandard, 1);
}

} // namespace plotiva
