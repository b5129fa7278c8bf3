#include "canvas/Filter.h"
#include "canvas/FilterConvolve.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"

namespace plotiva {

void RegisterFilterClasses() {
  for (const TFilterClass* Class :
       {&TInvertFilter::StaticFilterClass(),    &TGrayScaleFilter::StaticFilterClass(),
        &TMosaicFilter::StaticFilterClass(),    &TFlipFilter::StaticFilterClass(),
        &TReverseFilter::StaticFilterClass(),   &TBrightnessFilter::StaticFilterClass(),
        &TContrastFilter::StaticFilterClass(),  &TColorFilter::StaticFilterClass(),
        &THueLumSatFilter::StaticFilterClass(), &TBlurFilter::StaticFilterClass(),
        &TSharpenFilter::StaticFilterClass(),   &TGammaCorrectionFilter::StaticFilterClass(),
        &TEmbossFilter::StaticFilterClass(),    &TSoftenFilter::StaticFilterClass(),
        &TCropFilter::StaticFilterClass(),      &TResizeFilter::StaticFilterClass(),
        &TRotateFilter::StaticFilterClass(),    &TMirrorFilter::StaticFilterClass(),
        &TTileFilter::StaticFilterClass(),      &TBevelFilter::StaticFilterClass(),
        &TZoomFilter::StaticFilterClass()})
    RegisterFilterClass(*Class);
}

} // namespace plotiva
