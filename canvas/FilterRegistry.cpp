#include "canvas/Filter.h"
#include "canvas/FilterConvolve.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"
#include "core/ClassRegistry.h"

namespace plotiva {

void RegisterFilterClasses() {
  for (const TClassInfo* Class :
       {&TInvertFilter::StaticClassInfo(),    &TGrayScaleFilter::StaticClassInfo(),
        &TMosaicFilter::StaticClassInfo(),    &TFlipFilter::StaticClassInfo(),
        &TReverseFilter::StaticClassInfo(),   &TBrightnessFilter::StaticClassInfo(),
        &TContrastFilter::StaticClassInfo(),  &TColorFilter::StaticClassInfo(),
        &THueLumSatFilter::StaticClassInfo(), &TBlurFilter::StaticClassInfo(),
        &TSharpenFilter::StaticClassInfo(),   &TGammaCorrectionFilter::StaticClassInfo(),
        &TEmbossFilter::StaticClassInfo(),    &TSoftenFilter::StaticClassInfo(),
        &TCropFilter::StaticClassInfo(),      &TResizeFilter::StaticClassInfo(),
        &TRotateFilter::StaticClassInfo(),    &TMirrorFilter::StaticClassInfo(),
        &TTileFilter::StaticClassInfo(),      &TBevelFilter::StaticClassInfo(),
        &TZoomFilter::StaticClassInfo()})
    TClassRegistry::Instance().Register(*Class);
}

} // namespace plotiva
