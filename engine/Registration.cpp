/*
 * Registers with the registry from TClassRegistry::Instance the class info of the engine's
 * persistent types, after the canvas layer's classes and its cursors. The types are grouped into
 * panels and chart elements, series helpers, marks and pointers, and axis parts, and registered in
 * that order. Each loop walks a fixed list of class-info pointers and registers each entry in
 * turn.
 */
#include "engine/Registration.h"

#include "canvas/Registration.h"
#include "core/ClassRegistry.h"
#include "engine/Chart.h"
#include "engine/Marks.h"
#include "engine/SeriesSource.h"
#include "engine/ToolSeries.h"
#include "engine/ValueList.h"
#include "engine/Zoom.h"

namespace plotiva {

void RegisterEngineClasses() {
  // Canvas classes and cursors are registered before any engine class.
  RegisterCanvasClasses();
  RegisterKelCursors();
  // Every entry is registered with this one shared registry instance.
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TChartValueList::StaticClassInfo());
  // One pass covers chart panels, zoom and panning helpers, shapes, titles, walls, the back image,
  // the legend, axes, tools and animation, the series base classes and series marks. TChartSeries
  // comes after TCustomChartSeries, whose info it names as its base.
  for (const TClassInfo* PanelClass : {&TCustomKelPanel::StaticClassInfo(),
                                       &TCustomKelPanelExtended::StaticClassInfo(),
                                       &TCustomAxisPanel::StaticClassInfo(),
                                       &TCustomChart::StaticClassInfo(),
                                       &TChart::StaticClassInfo(),
                                       &TChartChart::StaticClassInfo(),
                                       &TODBCChart::StaticClassInfo(),
                                       &TZoomPanning::StaticClassInfo(),
                                       &TKelZoom::StaticClassInfo(),
                                       &TKelZoomPen::StaticClassInfo(),
                                       &TKelZoomBrush::StaticClassInfo(),
                                       &TKelPanning::StaticClassInfo(),
                                       &TChartPage::StaticClassInfo(),
                                       &TKelCustomShapeBrushPen::StaticClassInfo(),
                                       &TKelCustomShape::StaticClassInfo(),
                                       &TKelShape::StaticClassInfo(),
                                       &TKelCustomShapePosition::StaticClassInfo(),
                                       &TChartTitle::StaticClassInfo(),
                                       &TChartFootTitle::StaticClassInfo(),
                                       &TCustomChartWall::StaticClassInfo(),
                                       &TChartWall::StaticClassInfo(),
                                       &TChartBackWall::StaticClassInfo(),
                                       &TChartLeftWall::StaticClassInfo(),
                                       &TChartBottomWall::StaticClassInfo(),
                                       &TChartRightWall::StaticClassInfo(),
                                       &TChartWalls::StaticClassInfo(),
                                       &TBackImage::StaticClassInfo(),
                                       &TCustomChartLegend::StaticClassInfo(),
                                       &TChartLegend::StaticClassInfo(),
                                       &TChartAxis::StaticClassInfo(),
                                       &TChartDepthAxis::StaticClassInfo(),
                                       &TCustomChartElement::StaticClassInfo(),
                                       &TKelCustomTool::StaticClassInfo(),
                                       &TKelCustomToolSeries::StaticClassInfo(),
                                       &TKelCustomAnimation::StaticClassInfo(),
                                       &TCustomChartSeries::StaticClassInfo(),
                                       &TChartSeries::StaticClassInfo(),
                                       &TSeriesMarks::StaticClassInfo()})
    R.Register(*PanelClass);
  // Series groups, series sources and functions, with the moving function after the plain
  // function.
  for (const TClassInfo* SeriesClass :
       {&TSeriesGroup::StaticClassInfo(), &TSeriesGroups::StaticClassInfo(),
        &TKelSeriesSource::StaticClassInfo(), &TKelFunction::StaticClassInfo(),
        &TKelMovingFunction::StaticClassInfo()})
    R.Register(*SeriesClass);
  // Margins, mark items and mark symbols come first. The pointer family follows from
  // TSeriesPointer through TCallout to TMarksCallout, each registered before the class whose info
  // names it as its base.
  for (const TClassInfo* MarksClass :
       {&TMargins::StaticClassInfo(), &TMarksItem::StaticClassInfo(),
        &TSeriesMarksSymbol::StaticClassInfo(), &TSeriesPointer::StaticClassInfo(),
        &TCallout::StaticClassInfo(), &TMarksCallout::StaticClassInfo()})
    R.Register(*MarksClass);
  // Axis pens, grid pens, ticks, axis titles and the custom axes collection.
  for (const TClassInfo* AxisClass :
       {&TChartAxisPen::StaticClassInfo(), &TAxisGridPen::StaticClassInfo(),
        &TTicks::StaticClassInfo(), &TChartAxisTitle::StaticClassInfo(),
        &TChartCustomAxes::StaticClassInfo()})
    R.Register(*AxisClass);
}

} // namespace plotiva
