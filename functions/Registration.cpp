#include "functions/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "functions/BasicFunctions.h"
#include "functions/CurveFitting.h"
#include "functions/Smoothing.h"
#include "functions/Trend.h"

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

} // namespace plotiva
