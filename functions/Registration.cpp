/*
 * Registers the function classes by name, builds the gallery's function entries in a fixed order,
 * and starts the whole library. One static table of statistical, geometric and financial entries
 * feeds both the class pass and the gallery pass. The gallery pass splits that table by page: the
 * extended-page rows come first, and the rest come later with the price and brick series types
 * slotted in around ADX and CCI. StartChartLibrary runs the steps in the order the gallery needs:
 * registries, series and function classes, the smoothing entry, the series types, then the
 * function types.
 */
#include "functions/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/Registration.h"
#include "engine/SeriesTypes.h"
#include "functions/BasicFunctions.h"
#include "functions/Compress.h"
#include "functions/CurveFitting.h"
#include "functions/Geometry.h"
#include "functions/Indicators.h"
#include "functions/MovingAverages.h"
#include "functions/Smoothing.h"
#include "functions/Statistics.h"
#include "functions/Trend.h"
#include "series/Registration.h"

namespace plotiva {

namespace {

// One gallery row holds the class, its gallery description and its gallery page. The page decides
// which loop in RegisterFunctionTypes takes the row, and the row's place in the table is its order
// among that loop's entries.
struct TFunctionEntry {
  const TClassInfo* Class;
  TMsg Description;
  TMsg Page;
};

// The statistical, geometric and financial functions in gallery order.
const std::vector<TFunctionEntry>& StatisticalFunctions() {
  // A function-local static, built on the first call and then shared by both registration passes,
  // so the classes and the gallery entries come from one list in one order. Only the first two
  // rows are on the extended page, and the last loop of RegisterFunctionTypes skips them.
  static const std::vector<TFunctionEntry> Entries = {
      {&TCrossPointsFunction::StaticClassInfo(), TMsg::GalleryCrossPoints, TMsg::GalleryExtended},
      {&TPerimeterFunction::StaticClassInfo(), TMsg::GalleryPerimeter, TMsg::GalleryExtended},
      {&TOBVFunction::StaticClassInfo(), TMsg::GalleryOBV, TMsg::GalleryFinancial},
      {&TSARFunction::StaticClassInfo(), TMsg::GallerySAR, TMsg::GalleryFinancial},
      {&TADXFunction::StaticClassInfo(), TMsg::GalleryADX, TMsg::GalleryFinancial},
      {&TATRFunction::StaticClassInfo(), TMsg::GalleryATR, TMsg::GalleryFinancial},
      {&TRSIFunction::StaticClassInfo(), TMsg::GalleryRSI, TMsg::GalleryFinancial},
      {&TCompressFunction::StaticClassInfo(), TMsg::GalleryCompression, TMsg::GalleryFinancial},
      {&TMACDFunction::StaticClassInfo(), TMsg::GalleryMACD, TMsg::GalleryFinancial},
      {&TMoneyFlowFunction::StaticClassInfo(), TMsg::GalleryMoneyFlow, TMsg::GalleryFinancial},
      {&TRVIFunction::StaticClassInfo(), TMsg::GalleryRVI, TMsg::GalleryFinancial},
      {&TAOFunction::StaticClassInfo(), TMsg::GalleryAO, TMsg::GalleryFinancial},
      {&TACFunction::StaticClassInfo(), TMsg::GalleryAC, TMsg::GalleryFinancial},
      {&TAlligatorFunction::StaticClassInfo(), TMsg::GalleryAlligator, TMsg::GalleryFinancial},
      {&TGatorFunction::StaticClassInfo(), TMsg::GalleryGator, TMsg::GalleryFinancial},
      {&TStochasticFunction::StaticClassInfo(), TMsg::GalleryStochastic, TMsg::GalleryFinancial},
      {&TBollingerFunction::StaticClassInfo(), TMsg::GalleryBollinger, TMsg::GalleryFinancial},
      {&TCLVFunction::StaticClassInfo(), TMsg::GalleryCLV, TMsg::GalleryFinancial},
      {&TPVOFunction::StaticClassInfo(), TMsg::GalleryPVO, TMsg::GalleryFinancial},
      {&TCCIFunction::StaticClassInfo(), TMsg::GalleryCCI, TMsg::GalleryFinancial},
      {&TMovingAverageFunction::StaticClassInfo(), TMsg::GalleryMovingAverage, TMsg::GalleryMath},
      {&TExpMovAveFunction::StaticClassInfo(), TMsg::GalleryExpMovAve, TMsg::GalleryMath},
      {&TExpAverageFunction::StaticClassInfo(), TMsg::GalleryExpAverage, TMsg::GalleryMath},
      {&TSmoothedMovAvgFunction::StaticClassInfo(), TMsg::GallerySmoothedMovAvg, TMsg::GalleryMath},
      {&TMomentumFunction::StaticClassInfo(), TMsg::GalleryMomentum, TMsg::GalleryMath},
      {&TMomentumDivFunction::StaticClassInfo(), TMsg::GalleryMomentumDiv, TMsg::GalleryMath},
      {&TStdDeviationFunction::StaticClassInfo(), TMsg::GalleryStdDeviation, TMsg::GalleryStats},
      {&TRMSFunction::StaticClassInfo(), TMsg::GalleryRMS, TMsg::GalleryStats},
      {&TSkewnessFunction::StaticClassInfo(), TMsg::GallerySkewness, TMsg::GalleryStats},
      {&TKurtosisFunction::StaticClassInfo(), TMsg::GalleryKurtosis, TMsg::GalleryStats},
      {&TPerformanceFunction::StaticClassInfo(), TMsg::GalleryPerformance, TMsg::GalleryStats},
      {&TVarianceFunction::StaticClassInfo(), TMsg::GalleryVariance, TMsg::GalleryStats},
      {&TPercentChangeFunction::StaticClassInfo(), TMsg::GalleryPercentChange, TMsg::GalleryStats},
      {&TSlopeFunction::StaticClassInfo(), TMsg::GallerySlope, TMsg::GalleryStats}};
  return Entries;
}

} // namespace

void RegisterFunctionClasses() {
  // This calls RegisterEngineClasses itself, so a caller needs only this function to get both the
  // engine classes and the function classes.
  RegisterEngineClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  // These are the classes that StatisticalFunctions does not list, registered in this order. The
  // smoothing class gets its gallery entry separately, in StartChartLibrary.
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
  // Only the class is used here; the description and page serve the gallery pass.
  for (const auto& [Class, Description, Page] : StatisticalFunctions())
    R.Register(*Class);
}

namespace {

// The function types' gallery entries after the standard series types, in
// gallery order, with the financial series in their places on that page; the
// smoothing function comes before all others (see StartChartLibrary).
void RegisterFunctionTypes() {
  // The standard page's function entries, in this order, go through RegisterStandardFunctionType,
  // which takes no page or series count.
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
  // Cross points and perimeter come before the curve fitting on the extended page.
  for (const auto& [Class, Description, Page] : StatisticalFunctions())
    if (Page == TMsg::GalleryExtended) RegisterFunctionType(*Class, Description, Page, 1);
  // The rest of the extended page, after cross points and perimeter. The third value is the
  // gallery series count: 2 only for the cumulative function, 1 for the others.
  for (const auto& [Class, Description, NumGallerySeries] :
       {std::tuple{&TCurveFittingFunction::StaticClassInfo(), TMsg::GalleryCurveFitting, 1},
        {&TTrendFunction::StaticClassInfo(), TMsg::GalleryTrend, 1},
        {&TExpTrendFunction::StaticClassInfo(), TMsg::GalleryExpTrend, 1},
        {&TCorrelationFunction::StaticClassInfo(), TMsg::GalleryCorrelation, 1},
        {&TCumulative::StaticClassInfo(), TMsg::GalleryCumulative, 2}})
    RegisterFunctionType(*Class, Description, TMsg::GalleryExtended, NumGallerySeries);
  // Every non-extended row goes in table order: the financial page, then math, then stats. The
  // price series types go in just before ADX, so they fall after OBV and SAR. The brick series
  // types go in just after CCI, the last financial row, and before the moving average. Moving ADX
  // or CCI in the table moves those series types with them, and with either row gone nothing here
  // registers the matching series types.
  for (const auto& [Class, Description, Page] : StatisticalFunctions()) {
    if (Page == TMsg::GalleryExtended) continue;
    if (Class == &TADXFunction::StaticClassInfo()) RegisterPriceSeriesTypes();
    RegisterFunctionType(*Class, Description, Page, 1);
    if (Class == &TCCIFunction::StaticClassInfo()) RegisterBrickSeriesTypes();
  }
}

} // namespace

// The registries, palettes and seed must be ready before any class or type is registered.
void StartChartLibrary(std::optional<std::uint32_t> Seed) {
  StartChartRegistries(Seed);
  RegisterSeriesClasses();
  RegisterFunctionClasses();
  // The first entry of all, before the standard page's types.
  RegisterFunctionType(TSmoothingFunction::StaticClassInfo(), TMsg::GallerySmoothing,
                       TMsg::GalleryExtended, 1);
  // Series types come before the function types, so the function entries follow them; the price
  // and brick series types are added inside RegisterFunctionTypes.
  RegisterSeriesTypes();
  RegisterFunctionTypes();
  // Tool types register after the function types.
}

} // namespace plotiva
