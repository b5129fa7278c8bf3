/*
 * Registers every database component class with the class registry, then adds the four database
 * and cross-tab sources to the series source classes and the data set, connection and data source
 * link to the document source classes.
 */
#include "db/Registration.h"

#include "core/ClassRegistry.h"
#include "db/CrossTabSource.h"
#include "db/DBChart.h"
#include "db/DBSources.h"
#include "db/SqlDataSet.h"
#include "io/ChartFile.h"

namespace plotiva {

void RegisterDatabaseClasses() {
  TClassRegistry& R = TClassRegistry::Instance();
  for (const TClassInfo* Class :
       {&TDBChart::StaticClassInfo(), &TKelDataSource::StaticClassInfo(),
        &TKelMemoryDataSet::StaticClassInfo(), &TKelSQLConnection::StaticClassInfo(),
        &TKelQuery::StaticClassInfo(), &TKelTable::StaticClassInfo(),
        &TDBChartDataSetSource::StaticClassInfo(), &TDBChartSingleRecordSource::StaticClassInfo(),
        &TDBChartSummarySource::StaticClassInfo(), &TDBCrossTabSource::StaticClassInfo()})
    R.Register(*Class);
  // The connection, data sets and link are registered above but are not series sources; only these
  // four are.
  for (const TClassInfo* Class :
       {&TDBChartDataSetSource::StaticClassInfo(), &TDBChartSingleRecordSource::StaticClassInfo(),
        &TDBChartSummarySource::StaticClassInfo(), &TDBCrossTabSource::StaticClassInfo()})
    AddSeriesSourceClass(*Class);
  // Documents keep the connections, data sets and links their series read.
  for (const TClassInfo* Class :
       {&TKelDataSet::StaticClassInfo(), &TKelSQLConnection::StaticClassInfo(),
        &TKelDataSource::StaticClassInfo()})
    AddDocumentSourceClass(*Class);
}

} // namespace plotiva
