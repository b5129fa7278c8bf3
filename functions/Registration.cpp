#include "functions/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "engine/SeriesTypes.h"
#include "functions/BasicFunctions.h"
#include "functions/CurveFitting.h"
#include "functions/Smoothing.h"
#include "functions/Trend.h"
#include "series/Registration.h"

namespace plotiva {

void RegisterFunctionClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TSmoothingFunction::StaticClassInfo(),     &TAddKelFunction::StaticClassInfo(),
        &TManySeriesKelFunction::StaticClassInfo(), &TSubtractKelFunction::StaticClassInfo(),
        &TMultiplyKelFunction::StaticClassInfo(),   &TDivideKelFunction::StaticClassInfo(),
        &THighKelFunction::StaticClassInfo(),       &TLowKelFunction::StaticClassInfo(),
        &TAverageKelFunction::StaticClassInfo(),    &TCustomKelFunction::StaticClassInfo(),
        &TCustomSortedFunction::StaticClassInfo(),  &TMedianKelFunction::StaticClassInfo(),
        &TModeKelFunction::StaticClassInfo(),       &TSubsetKelFunction::StaticClassInfo(),
        &TCountKelFunction::StaticClassInfo(),      &TCumulative::StaticClassInfo(),
        &TCustomFittingFunction::StaticClassInfo(), &TCurveFittingFunction::StaticClassInfo(),
        &TCustomTrendFunction::StaticClassInfo(),   &TTrendFunction::StaticClassInfo(),
        &TExpTrendFunction::StaticClassInfo(),      &TCorrelationFunction::StaticClassInfo()})
    R.Register(*Class);
}

namespace {

// The function types' gallery entries after the series types, in gallery order;
// the smoothing function comes before all others (see StartChartLibrary).
void RegisterFunctionTypes() {
  for (const auto& [Class, Description] :
       {std::pair{&TAddKelFunction::StaticClassInfo(), TMsg::GalleryAdd},
        {&TSubtractKelFunction::StaticClassInfo(), TMsg::GallerySubtract},
        {&TMultiplyKelFunction::StaticClassInfo(), TMsg::GalleryMultiply},
        {&TDivideKelFunction::StaticClassInfo(), TMsg::GalleryDivide},
        {&THighKelFunction::StaticClassInfo(), TMsg::GalleryHigh},
        {&TLowKelFunction::StaticClassInfo(), TMsg::GalleryLow},
        {&TAverageKelFunction::StaticClassInfo(), TMsg::GalleryAverage},
        {&TCustomKelFunction::StaticClassInfo(), TMsg::GalleryCustomFunction},
        {&TMedianKelFunction::StaticClassInfo(), TMsg::GalleryMedian},
        {&TModeKelFunction::StaticClassInfo(), TMsg::GalleryMode},
        {&TSubsetKelFunction::StaticClassInfo(), TMsg::GallerySubset},
        {&TCountKelFunction::StaticClassInfo(), TMsg::GalleryCount}})
    RegisterStandardFunctionType(*Class, Description);
  for (const auto& [Class, Description, NumGallerySeries] :
       {std::tuple{&TCurveFittingFunction::StaticClassInfo(), TMsg::GalleryCurveFitting, 1},
        {&TTrendFunction::StaticClassInfo(), TMsg::GalleryTrend, 1},
        {&TExpTrendFunction::StaticClassInfo(), TMsg::GalleryExpTrend, 1},
        {&TCorrelationFunction::StaticClassInfo(), TMsg::GalleryCorrelation, 1},
        {&TCumulative::StaticClassInfo(), TMsg::GalleryCumulative, 2}})
    RegisterFunctionType(*Class, Description, TMsg::GalleryExtended, NumGallerySeries);
}

} // namespace

void StartChartLibrary(std::optional<std::uint32_t> Seed) {
  StartChartRegistries(Seed);
  RegisterSeriesClasses();
  RegisterFunctionClasses();
  // The first entry of all, before the standard page's types.
  RegisterFunctionType(TSmoothingFunction::StaticClassInfo(), TMsg::GallerySmoothing,
                       TMsg::GalleryExtended, 1);
  RegisterSeriesTypes();
  RegisterFunctionTypes();
  // Tool types register after the function types.
}

} // namespace plotiva
