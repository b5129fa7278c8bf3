#include "io/Registration.h"

#include "core/ClassRegistry.h"
#include "io/ChartImport.h"
#include "io/TextSource.h"

namespace plotiva {

void RegisterDataSourceClasses() {
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TKelSeriesSourceFile::StaticClassInfo(), &TSeriesTextSource::StaticClassInfo(),
        &TSeriesTextField::StaticClassInfo(), &TCustomChartLink::StaticClassInfo(),
        &TImportChart::StaticClassInfo(), &TChartWebSource::StaticClassInfo()})
    R.Register(*Class);
  AddSeriesSourceClass(TSeriesTextSource::StaticClassInfo());
}

} // namespace plotiva
