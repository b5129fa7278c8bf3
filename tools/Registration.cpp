/*
 * Fills the class registry and the tool registry for the tools. RegisterToolClasses registers the
 * engine's classes first, then the helper classes that tools use but that are not tools
 * themselves. RegisterTools runs that and then registers the tool types, in gallery order.
 */
#include "tools/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "engine/SeriesTypes.h"
#include "tools/AnnotationTool.h"
#include "tools/AxisArrowTool.h"
#include "tools/AxisScrollTool.h"
#include "tools/ChartImageTool.h"
#include "tools/ClipSeriesTool.h"
#include "tools/ColorLineTool.h"
#include "tools/CursorTool.h"
#include "tools/DragPointTool.h"
#include "tools/DrawLineTool.h"
#include "tools/FullScreenTool.h"
#include "tools/GridBandTool.h"
#include "tools/MarksTools.h"
#include "tools/NearestTool.h"
#include "tools/PageNumTool.h"
#include "tools/RectangleTool.h"
#include "tools/RotateTool.h"
#include "tools/SelectorTool.h"
#include "tools/SeriesAnimationTool.h"

namespace plotiva {

void RegisterToolClasses() {
  // The tools' classes build on the engine's, so those are registered first.
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  // These helper classes go into the class registry but are not registered as tool types, so they
  // are not offered as tools.
  for (const TClassInfo* Class :
       {&TKelCustomToolAxis::StaticClassInfo(), &TAnnotationCallout::StaticClassInfo(),
        &TDrawLine::StaticClassInfo(), &TDrawLines::StaticClassInfo()})
    R.Register(*Class);
}

void RegisterTools() {
  RegisterToolClasses();
  // The gallery's order; registering also names the classes.
  RegisterToolTypes({&TCursorTool::StaticClassInfo(), &TDragMarksTool::StaticClassInfo(),
                     &TAxisArrowTool::StaticClassInfo(), &TDrawLineTool::StaticClassInfo(),
                     &TNearestTool::StaticClassInfo(), &TColorBandTool::StaticClassInfo(),
                     &TColorLineTool::StaticClassInfo(), &TRotateTool::StaticClassInfo(),
                     &TChartImageTool::StaticClassInfo(), &TMarksTipTool::StaticClassInfo(),
                     &TAnnotationTool::StaticClassInfo(), &TSeriesAnimationTool::StaticClassInfo(),
                     &TGridBandTool::StaticClassInfo(), &TAxisScrollTool::StaticClassInfo(),
                     &TRectangleTool::StaticClassInfo(), &TClipSeriesTool::StaticClassInfo(),
                     &TFullScreenTool::StaticClassInfo()});
  // The last three tool types are added by separate calls after the first list, so they follow it
  // in order.
  RegisterToolTypes({&TPageNumTool::StaticClassInfo()});
  RegisterToolTypes({&TDragPointTool::StaticClassInfo()});
  RegisterToolTypes({&TSelectorTool::StaticClassInfo()});
}

} // namespace plotiva
