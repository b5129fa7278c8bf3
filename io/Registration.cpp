/*
 * Registers the data-source and chart-import classes in the class registry so that they can be
 * found by name, then adds four of them to the series-source list.
 */
#include "io/Registration.h"

#include "core/ClassRegistry.h"
#include "io/ChartImport.h"
#include "io/ExcelSource.h"
#include "io/ExpressionSource.h"
#include "io/TextSource.h"
#include "io/XMLSource.h"

namespace plotiva {

void RegisterDataSourceClasses() {
  TClassRegistry& R = TClassRegistry::Instance();
  // Nine classes are registered by name.
  for (const TClassInfo* Class :
       {&TKelSeriesSourceFile::StaticClassInfo(), &TSeriesTextSource::StaticClassInfo(),
        &TSeriesTextField::StaticClassInfo(), &TCustomChartLink::StaticClassInfo(),
        &TImportChart::StaticClassInfo(), &TChartWebSource::StaticClassInfo(),
        &TKelXMLSource::StaticClassInfo(), &TKelExpressionSource::StaticClassInfo(),
        &TKelExcelSource::StaticClassInfo()})
    R.Register(*Class);
  // Only the text, XML, expression and Excel sources join the series-source list; the other
  // classes are registered by name only.
  AddSeriesSourceClass(TSeriesTextSource::StaticClassInfo());
  AddSeriesSourceClass(TKelXMLSource::StaticClassInfo());
  AddSeriesSourceClass(TKelExpressionSource::StaticClassInfo());
  AddSeriesSourceClass(TKelExcelSource::StaticClassInfo());
}

} // namespace plotiva
