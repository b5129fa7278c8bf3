/*
 * Makes the series classes known to the class registry and lists them in the chart gallery.
 * RegisterSeriesClasses covers the class side: first the engine's classes, then each series class
 * info handed to the registry singleton. The three other functions cover the gallery side: one for
 * the standard page and two for the financial page, so a caller can run the financial ones at
 * separate points. None of them keeps state of its own; they only call the registries.
 */
#include "series/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "engine/SeriesTypes.h"
#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/FinancialSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/PriceChartSeries.h"

namespace plotiva {

void RegisterSeriesClasses() {
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  // Each class info in the list is registered once, in list order; TOHLCSeries appears here but
  // gets no gallery entry in this file.
  for (const TClassInfo* Class :
       {&TCustomLineSeries::StaticClassInfo(), &TCustomSeries::StaticClassInfo(),
        &TLineSeries::StaticClassInfo(), &THorizLineSeries::StaticClassInfo(),
        &TPointSeries::StaticClassInfo(), &TAreaSeries::StaticClassInfo(),
        &THorizAreaSeries::StaticClassInfo(), &TCustomBarSeries::StaticClassInfo(),
        &TBarSeries::StaticClassInfo(), &THorizBarSeries::StaticClassInfo(),
        &TFastLineSeries::StaticClassInfo(), &TPieSeries::StaticClassInfo(),
        &TOHLCSeries::StaticClassInfo(), &TCandleSeries::StaticClassInfo(),
        &TVolumeSeries::StaticClassInfo(), &TPointFigureSeries::StaticClassInfo(),
        &TDarvasSeries::StaticClassInfo(), &TRenkoSeries::StaticClassInfo(),
        &TKagiSeries::StaticClassInfo()})
    R.Register(*Class);
}

void RegisterSeriesTypes() {
  // The gallery shows the entries of a page in this order; each standard series
  // family takes its place in this list.
  RegisterStandardSeriesType(TLineSeries::StaticClassInfo(), TMsg::GalleryLine);
  RegisterStandardSeriesType(TBarSeries::StaticClassInfo(), TMsg::GalleryBar);
  RegisterStandardSeriesType(THorizBarSeries::StaticClassInfo(), TMsg::GalleryHorizBar);
  RegisterStandardSeriesType(TAreaSeries::StaticClassInfo(), TMsg::GalleryArea);
  RegisterStandardSeriesType(TPointSeries::StaticClassInfo(), TMsg::GalleryPoint);
  // Pie, horizontal line and horizontal area go through RegisterSeriesType with the standard page
  // named outright and a last argument of 1, where the other entries use
  // RegisterStandardSeriesType.
  RegisterSeriesType(TPieSeries::StaticClassInfo(), TMsg::GalleryPie, TMsg::GalleryStandard, 1);
  RegisterStandardSeriesType(TFastLineSeries::StaticClassInfo(), TMsg::GalleryFastLine);
  RegisterSeriesType(THorizLineSeries::StaticClassInfo(), TMsg::GalleryHorizLine,
                     TMsg::GalleryStandard, 1);
  RegisterSeriesType(THorizAreaSeries::StaticClassInfo(), TMsg::GalleryHorizArea,
                     TMsg::GalleryStandard, 1);
}

// The financial page comes in two runs; the function registration places them.
void RegisterPriceSeriesTypes() {
  // Both financial functions name the page through this constant. Point and Figure, candle, volume
  // and Darvas are added here; Renko and Kagi are added in RegisterBrickSeriesTypes.
  const TMsg Financial = TMsg::GalleryFinancial;
  RegisterSeriesType(TPointFigureSeries::StaticClassInfo(), TMsg::GalleryPointFigure, Financial, 1);
  RegisterSeriesType(TCandleSeries::StaticClassInfo(), TMsg::GalleryCandle, Financial, 1);
  RegisterSeriesType(TVolumeSeries::StaticClassInfo(), TMsg::GalleryVolume, Financial, 1);
  RegisterSeriesType(TDarvasSeries::StaticClassInfo(), TMsg::GalleryDarvas, Financial, 1);
}

void RegisterBrickSeriesTypes() {
  const TMsg Financial = TMsg::GalleryFinancial;
  RegisterSeriesType(TRenkoSeries::StaticClassInfo(), TMsg::GalleryRenko, Financial, 1);
  RegisterSeriesType(TKagiSeries::StaticClassInfo(), TMsg::GalleryKagi, Financial, 1);
}

} // namespace plotiva
