// The gallery with the registered line family: the start-up registry against the
// type table, pages of sample charts with their cells, looks, keyboard and
// sub-gallery, and series created, copied and replaced through the registry.
#include "canvas/DeviceContext.h"
#include "core/ClassRegistry.h"
#include "core/Settings.h"
#include "engine/Axis.h"
#include "engine/GalleryPanel.h"
#include "engine/SeriesTypes.h"
#include "engine/ToolSeries.h"
#include "functions/BasicFunctions.h"
#include "functions/Registration.h"
#include "functions/Smoothing.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>
#include <map>

using namespace plotiva;

namespace {

// The type table: kind (function?), class, description, page, N, SubIndex, in
// registration order within each page.
struct TTypeRow {
  // True for a function entry; the start-up test compares it with whether the registry entry
  // carries a FunctionClass.
  bool Function;
  const char* Class;
  const char* Description;
  const char* Page;
  // The number of series in the entry's gallery sample, matched against NumGallerySeries; the cell
  // test also checks it as the sample's SeriesCount.
  int N;
  // Tells apart rows that share a class, such as the two TLinearGauge rows or the fourteen
  // TWorldSeries rows, so lookups match on class and SubIndex together.
  int SubIndex;
};

// Each registered entry must find its row here, but the table may list more rows than the registry
// holds. A "\r" in a description splits the sample title into lines, which the tests join with
// '|', so "Horizontal\rBar" is compared as "Horizontal|Bar".
const TTypeRow TypeTable[] = {
    {false, "TLineSeries", "Line", "Standard", 2, 0},
    {false, "TBarSeries", "Bar", "Standard", 2, 0},
    {false, "THorizBarSeries", "Horizontal\rBar", "Standard", 2, 0},
    {false, "TAreaSeries", "Area", "Standard", 2, 0},
    {false, "TPointSeries", "Point", "Standard", 2, 0},
    {false, "TPieSeries", "Pie", "Standard", 1, 0},
    {false, "TFastLineSeries", "Fast Line", "Standard", 2, 0},
    {false, "THorizLineSeries", "Horizontal\rLine", "Standard", 1, 0},
    {false, "THorizAreaSeries", "Horizontal\rArea", "Standard", 1, 0},
    {true, "TAddKelFunction", "Add", "Standard", 2, 0},
    {true, "TSubtractKelFunction", "Subtract", "Standard", 2, 0},
    {true, "TMultiplyKelFunction", "Multiply", "Standard", 2, 0},
    {true, "TDivideKelFunction", "Divide", "Standard", 2, 0},
    {true, "THighKelFunction", "High", "Standard", 2, 0},
    {true, "TLowKelFunction", "Low", "Standard", 2, 0},
    {true, "TAverageKelFunction", "Average", "Standard", 2, 0},
    {true, "TCustomKelFunction", "y = f(x)", "Standard", 2, 0},
    {true, "TMedianKelFunction", "Median", "Standard", 2, 0},
    {true, "TModeKelFunction", "Mode", "Standard", 2, 0},
    {true, "TSubsetKelFunction", "Subset", "Standard", 2, 0},
    {false, "TChartShape", "Shape", "Standard", 2, 0},
    {false, "TGanttSeries", "Gantt", "Standard", 1, 0},
    {false, "TBubbleSeries", "Bubble", "Standard", 1, 0},
    {true, "TCountKelFunction", "Count", "Standard", 2, 0},
    {true, "TSmoothingFunction", "Smoothing", "Extended", 1, 0},
    {false, "TArrowSeries", "Arrow", "Extended", 2, 0},
    {true, "TCrossPointsFunction", "Cross Points", "Extended", 1, 0},
    {true, "TPerimeterFunction", "Perimeter", "Extended", 1, 0},
    {false, "TPolarSeries", "Polar", "Extended", 2, 0},
    {false, "TRadarSeries", "Radar", "Extended", 2, 0},
    {false, "TPolarBarSeries", "Polar Bar", "Extended", 2, 0},
    {true, "TCurveFittingFunction", "Curve Fitting", "Extended", 1, 0},
    {true, "TTrendFunction", "Trend", "Extended", 1, 0},
    {true, "TExpTrendFunction", "Exponential\rTrend", "Extended", 1, 0},
    {true, "TCorrelationFunction", "Correlation", "Extended", 1, 0},
    {false, "TBezierSeries", "Bezier", "Extended", 1, 0},
    {true, "TCumulative", "Cumulative", "Extended", 2, 0},
    {false, "TDonutSeries", "Donut", "Extended", 1, 0},
    {false, "TSmithSeries", "Smith", "Extended", 2, 0},
    {false, "TPyramidSeries", "Pyramid", "Extended", 2, 0},
    {false, "TMapSeries", "Map", "Extended", 1, 0},
    {true, "TDownSamplingFunction", "Downsampling", "Extended", 1, 0},
    {true, "THistogramFunction", "Histogram", "Extended", 1, 0},
    {false, "TOrgSeries", "Org.Chart", "Extended", 1, 0},
    {false, "TTreeMapSeries", "TreeMap", "Extended", 1, 0},
    {true, "TOBVFunction", "On Balance\rVolume", "Financial", 1, 0},
    {true, "TSARFunction", "SAR", "Financial", 1, 0},
    {false, "TPointFigureSeries", "Point & Figure", "Financial", 1, 0},
    {false, "TCandleSeries", "Candle", "Financial", 1, 0},
    {false, "TVolumeSeries", "Volume", "Financial", 1, 0},
    {false, "TDarvasSeries", "Darvas", "Financial", 1, 0},
    {true, "TADXFunction", "ADX", "Financial", 1, 0},
    {true, "TATRFunction", "ATR", "Financial", 1, 0},
    {true, "TRSIFunction", "R.S.I.", "Financial", 1, 0},
    {true, "TCompressFunction", "Compression", "Financial", 1, 0},
    {true, "TMACDFunction", "MACD", "Financial", 1, 0},
    {true, "TMoneyFlowFunction", "Money Flow", "Financial", 1, 0},
    {true, "TRVIFunction", "RVI", "Financial", 1, 0},
    {true, "TAOFunction", "Awesome\rOscillator", "Financial", 1, 0},
    {true, "TACFunction", "Accelerator\rDecelerator", "Financial", 1, 0},
    {true, "TAlligatorFunction", "Alligator", "Financial", 1, 0},
    {true, "TGatorFunction", "Gator\rOscillator", "Financial", 1, 0},
    {true, "TStochasticFunction", "Stochastic", "Financial", 1, 0},
    {true, "TBollingerFunction", "Bollinger\rbands", "Financial", 1, 0},
    {true, "TCLVFunction", "Close Location\rValue", "Financial", 1, 0},
    {true, "TPVOFunction", "Volume\rOscillator", "Financial", 1, 0},
    {true, "TCCIFunction", "Commodity\rChannel Index", "Financial", 1, 0},
    {false, "TRenkoSeries", "Renko", "Financial", 1, 0},
    {false, "TKagiSeries", "Kagi", "Financial", 1, 0},
    {false, "TEquiVolumeSeries", "EquiVolume", "Financial", 1, 0},
    {true, "TMovingAverageFunction", "Moving\rAverage", "Math", 1, 0},
    {true, "TExpMovAveFunction", "Exp.Moving\rAverage", "Math", 1, 0},
    {true, "TExpAverageFunction", "Exponential\rAverage", "Math", 1, 0},
    {true, "TSmoothedMovAvgFunction", "Smoothed\rMoving Average", "Math", 1, 0},
    {true, "TMomentumFunction", "Momentum", "Math", 1, 0},
    {true, "TMomentumDivFunction", "Momentum\rDivision", "Math", 1, 0},
    {true, "TStdDeviationFunction", "Standard\rDeviation", "Stats", 1, 0},
    {true, "TRMSFunction", "Root Mean\rSquare", "Stats", 1, 0},
    {true, "TSkewnessFunction", "Skewness", "Stats", 1, 0},
    {true, "TKurtosisFunction", "Kurtosis", "Stats", 1, 0},
    {true, "TPerformanceFunction", "Performance", "Stats", 1, 0},
    {true, "TVarianceFunction", "Variance", "Stats", 1, 0},
    {true, "TPercentChangeFunction", "Percentage\rChange", "Stats", 1, 0},
    {true, "TSlopeFunction", "Slope", "Stats", 1, 0},
    {false, "THistogramSeries", "Histogram", "Stats", 1, 0},
    {false, "THorizHistogramSeries", "Horizontal\rHistogram", "Stats", 1, 0},
    {false, "TErrorBarSeries", "Error Bar", "Stats", 1, 0},
    {false, "TErrorSeries", "Error", "Stats", 1, 0},
    {false, "THighLowSeries", "High-Low", "Stats", 1, 0},
    {false, "TBoxSeries", "BoxPlot", "Stats", 2, 0},
    {false, "THorizBoxSeries", "Horizontal\rBoxPlot", "Stats", 2, 0},
    {false, "TVolumePipeSeries", "VolumePipe", "Stats", 1, 0},
    {false, "TFunnelSeries", "Funnel", "Stats", 1, 0},
    {false, "THighLowLineSeries", "HighLow Line", "Stats", 1, 0},
    {false, "TTernarySeries", "Ternary", "Stats", 1, 0},
    {false, "TErrorPointSeries", "Error Point", "Stats", 1, 0},
    {false, "TErrorPoint3DSeries", "Error Point3D", "Stats", 1, 0},
    {false, "TSurfaceSeries", "Surface", "3D", 1, 0},
    {false, "TContourSeries", "Contour", "3D", 1, 0},
    {false, "TWaterFallSeries", "Water Fall", "3D", 1, 0},
    {false, "TColorGridSeries", "Color Grid", "3D", 1, 0},
    {false, "TVector3DSeries", "Vector 3D", "3D", 1, 0},
    {false, "TTowerSeries", "Tower", "3D", 1, 0},
    {false, "TIsoSurfaceSeries", "Iso-Surface", "3D", 1, 0},
    {false, "TPoint3DSeries", "Point 3D", "3D", 1, 0},
    {false, "TBubble3DSeries", "Bubble 3D", "3D", 1, 0},
    {false, "TTriSurfaceSeries", "Triangle Surf.", "3D", 1, 0},
    {false, "TPolarGridSeries", "Polar Grid", "3D", 1, 0},
    {false, "TMyPointSeries", "Line Point", "Other", 1, 0},
    {false, "TBarJoinSeries", "Bar Join", "Other", 1, 0},
    {false, "TBar3DSeries", "Bar 3D", "Other", 1, 0},
    {false, "TBigCandleSeries", "Big Candle", "Other", 1, 0},
    {false, "TImageBarSeries", "ImageBar", "Other", 1, 0},
    {false, "TImagePointSeries", "ImagePoint", "Other", 1, 0},
    {false, "TDeltaPointSeries", "DeltaPoint", "Other", 1, 0},
    {false, "TWindRoseSeries", "Wind Rose", "Other", 1, 0},
    {false, "TClockSeries", "Clock", "Other", 1, 0},
    {false, "TRoseSeries", "Rose", "Other", 1, 0},
    {false, "TCalendarSeries", "Calendar", "Other", 1, 0},
    {false, "TTagCloudSeries", "Tag Cloud", "Other", 1, 0},
    {false, "TGaugeSeries", "Gauge", "Gauges", 1, 0},
    {false, "TNumericGauge", "Numeric\rGauge", "Gauges", 1, 0},
    {false, "TLinearGauge", "Linear\rGauge", "Gauges", 1, 0},
    {false, "TLinearGauge", "Vertical", "Gauges", 1, 1},
    {false, "TCircularGauge", "Circular\rGauge", "Gauges", 1, 0},
    {false, "TKnobGauge", "KnobGauge", "Gauges", 1, 0},
    {false, "TWorldSeries", "World", "Maps", 1, 0},
    {false, "TWorldSeries", "Africa", "Maps", 1, 1},
    {false, "TWorldSeries", "Asia", "Maps", 1, 2},
    {false, "TWorldSeries", "Australia", "Maps", 1, 3},
    {false, "TWorldSeries", "Central America", "Maps", 1, 4},
    {false, "TWorldSeries", "Europe", "Maps", 1, 5},
    {false, "TWorldSeries", "Europe 15", "Maps", 1, 6},
    {false, "TWorldSeries", "Europe 27", "Maps", 1, 7},
    {false, "TWorldSeries", "Spain", "Maps", 1, 8},
    {false, "TWorldSeries", "Middle East", "Maps", 1, 9},
    {false, "TWorldSeries", "North America", "Maps", 1, 10},
    {false, "TWorldSeries", "South America", "Maps", 1, 11},
    {false, "TWorldSeries", "USA", "Maps", 1, 12},
    {false, "TWorldSeries", "USA Alaska", "Maps", 1, 13},
};

// A line series that cannot take the data of any other series.
class TRefusingSeries : public TLineSeries {
  // Declares the class-info hook that is defined below with TClassBuilder, outside the anonymous
  // namespace.
  KEL_CLASS_INFO()
public:
  using TLineSeries::TLineSeries;
  // Refuses every candidate, so with CheckCompatibility on, the sample of this class is disabled
  // whatever series is selected.
  bool IsValidSourceOf(const TChartSeries&) const override { return false; }
};

} // namespace

// Built once as a function-local static, with TLineSeries's info as parent, and marked creatable
// so the registry can make instances of it.
const TClassInfo& TRefusingSeries::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TRefusingSeries>("TRefusingSeries", &TLineSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

namespace {

// A fresh registry, restored for the next test.
struct TGalleryTest : ::testing::Test {
  // Resetting the registry both before and after each test keeps registrations made inside one
  // test, such as the extra line entries or TRefusingSeries, out of the others.
  TGalleryTest() { StartChartLibrary(0); }
  ~TGalleryTest() override { StartChartLibrary(0); }

  // A 410 x 310 panel with a 2-pixel bevel and a 3-pixel border.
  static void Layout(TChartGalleryPanel& Panel) {
    // Bevel 2 plus border 3 give the 5-pixel inset that the cell arithmetic below subtracts and
    // starts from.
    Panel.SetBevelWidth(2);
    Panel.SetBorderWidth(3);
    Panel.SetBounds(410, 310);
  }
  // An in-memory store handed to every panel; the smooth-gallery flag is read from and written
  // back to it.
  TMemorySettings Settings;
};

// Joins each sample's title lines with '|' so that a multi-line description compares as one
// string, in panel order.
QStringList Titles(const TChartGalleryPanel& Panel) {
  QStringList Result;
  for (int i = 0; i < Panel.ChartCount(); ++i)
    Result << Panel.GetChart(i)->Title().Text().join(u'|');
  return Result;
}

// Returns -1 when the chart is not on the panel, which also covers a null selection.
int IndexOf(const TChartGalleryPanel& Panel, const TGalleryChart* Chart) {
  for (int i = 0; i < Panel.ChartCount(); ++i)
    if (Panel.GetChart(i) == Chart) return i;
  return -1;
}

// Pixels of navy text in the title bands (the top 16 rows of each sample), its
// smoothed edges left out; dark shades of the samples' bars lie below.
int CountNearNavy(const QImage& Image, const TChartGalleryPanel& Panel) {
  // Scans rows Top to Top+15 and columns Left to Right-1 of every sample. A pixel counts when red
  // and green are both below 60 and blue lies in 90..170, so pure black and washed-out edge shades
  // are excluded.
  int Count = 0;
  for (int i = 0; i < Panel.ChartCount(); ++i)
    for (int y = Panel.GetChart(i)->Bounds.Top; y < Panel.GetChart(i)->Bounds.Top + 16; ++y)
      for (int x = Panel.GetChart(i)->Bounds.Left; x < Panel.GetChart(i)->Bounds.Right; ++x) {
        const QRgb P = Image.pixel(x, y);
        // The comparison is a bool that adds 0 or 1 to the count.
        Count += qRed(P) < 60 && qGreen(P) < 60 && qBlue(P) >= 90 && qBlue(P) <= 170;
      }
  return Count;
}

} // namespace

TEST_F(TGalleryTest, StartUpRegistersTheTableRowsOfTheBuiltTypes) {
  // The registry as StartChartLibrary(0) in the fixture left it.
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  // The line family, two bars, the pie, the fast line, the six financial series
  // and the 52 functions built so far.
  ASSERT_EQ(Types.Count(), 67);
  // Checks the smoothing function is the first entry of the registry, ahead of the line series.
  ASSERT_EQ(Types.Get(0).FunctionClass, &TSmoothingFunction::StaticClassInfo()) << "first of all";
  // Position in the table of the last entry seen per page: series and functions
  // of a page keep the table's order among one another too.
  std::map<QString, int> LastRow;
  for (int i = 0; i < Types.Count(); ++i) {
    const TKelSeriesType& E = Types.Get(i);
    // A function entry is named by its function class, a series entry by its series class.
    const QString Class = E.FunctionClass ? E.FunctionClass->Name : E.SeriesClass->Name;
    // Matching on SubIndex as well picks the right row when a class is registered several times.
    const auto Row =
        std::find_if(std::begin(TypeTable), std::end(TypeTable), [&](const TTypeRow& R) {
          return Class == QLatin1String(R.Class) && E.SubIndex == R.SubIndex;
        });
    // Stops the test at once if the registry holds an entry the table lacks, since Row would then
    // be the end iterator.
    ASSERT_NE(Row, std::end(TypeTable)) << Class.toStdString();
    EXPECT_EQ(E.FunctionClass != nullptr, Row->Function) << Row->Class;
    EXPECT_EQ(E.Description(), QString::fromLatin1(Row->Description)) << Row->Class;
    EXPECT_EQ(E.GalleryPage(), QString::fromLatin1(Row->Page)) << Row->Class;
    EXPECT_EQ(E.NumGallerySeries, Row->N) << Row->Class;
    const QString Key = E.GalleryPage();
    const int Position = int(Row - std::begin(TypeTable));
    // Strictly greater, so a page whose entries come out of table order fails, and so does the
    // same row registered twice on a page.
    if (LastRow.count(Key)) EXPECT_GT(Position, LastRow[Key]) << Row->Class << " out of order";
    LastRow[Key] = Position;
  }
}

TEST_F(TGalleryTest, PagesTakeTheRowsTheyNeedAndCellsSplitThePanel) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  // Without FunctionsOnly the Standard page shows only its nine series entries, none of the
  // function rows.
  Panel.CreateGalleryPage("Standard");
  EXPECT_EQ(Titles(Panel),
            QStringList({"Line", "Bar", "Horizontal|Bar", "Area", "Point", "Pie", "Fast Line",
                         "Horizontal|Line", "Horizontal|Area"}));
  // Nine samples at four per row need ceil(9 / 4) = 3 rows.
  EXPECT_EQ(Panel.NumRows(), 3) << "rows of four: 4, 4 and 1";
  // (410 - 5) div 4 and (310 - 5) div 3.
  EXPECT_EQ(Panel.ColWidth(), 101);
  EXPECT_EQ(Panel.RowHeight(), 101);
  // Cell (column, row) at 5 + 101 column and 5 + 101 row, 100 pixels each way.
  const struct {
    int Index;
    TRect Bounds;
    int SeriesCount; // the entry's sample size
  } Cells[] = {{0, {5, 5, 105, 105}, 2},     {3, {308, 5, 408, 105}, 2},
               {4, {5, 106, 105, 206}, 2},   {5, {106, 106, 206, 206}, 1},
               {6, {207, 106, 307, 206}, 2}, {7, {308, 106, 408, 206}, 1},
               {8, {5, 207, 105, 307}, 1}};
  for (const auto& C : Cells) {
    const TGalleryChart& Chart = *Panel.GetChart(C.Index);
    EXPECT_EQ(Chart.Bounds, C.Bounds) << C.Index;
    EXPECT_EQ(Chart.Width(), 100) << C.Index;
    EXPECT_EQ(Chart.SeriesCount(), C.SeriesCount) << C.Index;
  }
  // With one column, chart 1 moves to the second row at top 106 and spans from 5 to 409.
  Panel.SetNumCols(0); // would divide by zero: one column
  Panel.ResizeCharts();
  EXPECT_EQ(Panel.ColWidth(), 405);
  EXPECT_EQ(Panel.GetChart(1)->Bounds, (TRect{5, 106, 409, 206}));

  // Nine and thirteen line sub-styles on the Other page give 3 and 4 rows at four per row.
  for (const int Count : {9, 13}) {
    // Clears the registry on each pass, so the Other page holds only the entries registered in
    // this pass.
    StartChartLibrary(0);
    for (int Sub = 1; Sub <= Count; ++Sub)
      RegisterSeriesFunctionType(&TLineSeries::StaticClassInfo(), nullptr, TMsg::GalleryLine,
                                 TMsg::GalleryOther, 1, Sub);
    // Brings back four columns after the one-column check above.
    Panel.SetNumCols(4);
    Panel.CreateGalleryPage("Other");
    EXPECT_EQ(Panel.ChartCount(), Count);
    EXPECT_EQ(Panel.NumRows(), Count == 9 ? 3 : 4) << Count;
    // The sample's tag carries the entry's SubIndex, so the last sample, registered with Sub =
    // Count, has tag Count.
    EXPECT_EQ(Panel.GetChart(Count - 1)->Tag(), Count) << "tag = SubIndex";
    // The sample registered with SubIndex 1 must draw its line as stairs.
    EXPECT_TRUE(static_cast<TLineSeries*>(Panel.GetChart(0)->Series(0))->Stairs()) << "SubIndex 1";
  }
}

TEST_F(TGalleryTest, FunctionPagesShowLineSamplesComputedByEachFunction) {
  const struct {
    const char* Page;
    QStringList Titles;
    std::vector<int> SeriesCounts;
  } Pages[] = {
      {"Standard",
       {"Add", "Subtract", "Multiply", "Divide", "High", "Low", "Average", "y = f(x)", "Median",
        "Mode", "Subset", "Count"},
       std::vector<int>(12, 2)},
      {"Extended",
       {"Smoothing", "Cross Points", "Perimeter", "Curve Fitting", "Trend", "Exponential|Trend",
        "Correlation", "Cumulative"},
       {1, 1, 1, 1, 1, 1, 1, 2}},
  };
  for (const auto& P : Pages) {
    TChartGalleryPanel Panel(nullptr, &Settings);
    Layout(Panel);
    // Shows only the function entries of each page, each drawn on a line series that the function
    // computes.
    Panel.FunctionsOnly = true;
    Panel.CreateGalleryPage(P.Page);
    EXPECT_EQ(Titles(Panel), P.Titles) << P.Page;
    ASSERT_EQ(Panel.ChartCount(), int(P.SeriesCounts.size())) << P.Page;
    // Eight samples would fit in ceil(8 / 4) = 2 rows, yet 3 are expected, so the panel keeps at
    // least three rows.
    EXPECT_EQ(Panel.NumRows(), 3) << P.Page << ": 12 and 8 samples at 4 a row, 3 rows at least";
    for (int i = 0; i < Panel.ChartCount(); ++i) {
      const TGalleryChart& Chart = *Panel.GetChart(i);
      EXPECT_EQ(Chart.SeriesCount(), P.SeriesCounts[std::size_t(i)]) << P.Page << " " << i;
      const TChartSeries& First = *Chart.Series(0);
      EXPECT_EQ(&First.ClassInfo(), &TLineSeries::StaticClassInfo()) << "functions draw lines";
      ASSERT_NE(First.FunctionType(), nullptr) << P.Page << " " << i;
      // Each sample series carries a function type and holds exactly 4 sample points.
      EXPECT_EQ(First.Count(), 4) << "dressed with 4 sample values";
    }
    // The panel's selection is the first sample after the page is built, so the reported function
    // class is Add on Standard and Smoothing on Extended.
    const TClassInfo *SeriesClass = nullptr, *FunctionClass = nullptr;
    int Sub = 0;
    ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, Sub));
    EXPECT_EQ(FunctionClass, P.Page == QLatin1String("Standard")
                                 ? &TAddKelFunction::StaticClassInfo()
                                 : &TSmoothingFunction::StaticClassInfo());
    // The rendered page is saved to the test output folder so it can be inspected by eye.
    ASSERT_TRUE(Panel.Render().save(
        test::TestOutputPath(QStringLiteral("gallery-functions-%1.png").arg(P.Page))));
  }
}

// The oscillators drawn as histograms show their samples on a volume series and
// the compression on candles; the other price functions on lines.
TEST_F(TGalleryTest, PriceFunctionSamplesOnTheSeriesTheyDrawOn) {
  // Joined titles of the samples that use their own series class; every other financial function
  // is expected on a TLineSeries.
  const std::map<QString, QString> OwnClass = {{"Awesome|Oscillator", "TVolumeSeries"},
                                               {"Accelerator|Decelerator", "TVolumeSeries"},
                                               {"Gator|Oscillator", "TVolumeSeries"},
                                               {"Compression", "TCandleSeries"}};
  // Runs the whole check once in 2D and once in 3D; each sample must follow the panel's View3D.
  for (const bool In3D : {false, true}) {
    TChartGalleryPanel Panel(nullptr, &Settings);
    Layout(Panel);
    Panel.SetView3D(In3D);
    Panel.FunctionsOnly = true;
    Panel.CreateGalleryPage("Financial");
    // 18 is the number of Financial function rows in the table, OBV through CCI.
    ASSERT_EQ(Panel.ChartCount(), 18);
    int Own = 0;
    for (int i = 0; i < Panel.ChartCount(); ++i) {
      const TGalleryChart& Chart = *Panel.GetChart(i);
      const QString Title = Chart.Title().Text().join(u'|');
      const auto Found = OwnClass.find(Title);
      // Counts how many samples found an entry in OwnClass; all four entries must appear, so Own
      // must reach 4.
      Own += Found != OwnClass.end();
      ASSERT_EQ(Chart.SeriesCount(), 1) << Title.toStdString();
      const TChartSeries& Sample = *Chart.Series(0);
      const QString Expected =
          Found != OwnClass.end() ? Found->second : QStringLiteral("TLineSeries");
      EXPECT_EQ(Sample.ClassInfo().Name, Expected) << Title.toStdString();
      ASSERT_NE(Sample.FunctionType(), nullptr) << Title.toStdString();
      EXPECT_GT(Sample.Count(), 0) << Title.toStdString() << " shows sample values";
      EXPECT_EQ(Chart.View3D(), In3D) << Title.toStdString();
    }
    EXPECT_EQ(Own, 4);
    ASSERT_TRUE(Panel.Render().save(test::TestOutputPath(
        QStringLiteral("gallery-functions-Financial-%1.png").arg(In3D ? "3d" : "2d"))));
  }
}

TEST_F(TGalleryTest, TheSelectedChartLooksFocusedTheOthersPlain) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  int Changes = 0;
  // Fires when the selection changes; building the page selects the first sample, which already
  // counts as one change.
  Panel.OnChangeChart = [&](TChartGalleryPanel&) { ++Changes; };
  Panel.CreateGalleryPage("Standard");
  EXPECT_EQ(Changes, 1);
  TGalleryChart& Focused = *Panel.GetChart(0);
  TGalleryChart& Plain = *Panel.GetChart(1);
  EXPECT_EQ(Panel.Selected(), &Focused);
  // Only the selected sample shows a visible gradient; on the plain sample either no gradient
  // exists or it is hidden.
  EXPECT_TRUE(Focused.ExistingGradient() && Focused.ExistingGradient()->Visible());
  EXPECT_EQ(Focused.Title().Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(Focused.Title().Font().Color(), clBlack);
  EXPECT_EQ(Focused.Title().Font().Size(), 10);
  EXPECT_EQ(Focused.BevelOuter(), TPanelBevel::bvRaised);
  // The selected sample is turned to 345 degrees, the plain ones to 335, so the focus also shows
  // in the 3D angle.
  EXPECT_EQ(Focused.View3DOptions().Rotation(), 345);
  EXPECT_FALSE(Plain.ExistingGradient() && Plain.ExistingGradient()->Visible());
  EXPECT_EQ(Plain.Title().Font().Color(), clNavy);
  EXPECT_EQ(Plain.Title().Font().Size(), 8);
  EXPECT_EQ(Plain.BevelOuter(), TPanelBevel::bvNone);
  EXPECT_EQ(Plain.View3DOptions().Rotation(), 335);
  EXPECT_EQ(Plain.View3DOptions().Elevation(), 350);
  EXPECT_FALSE(Plain.Legend().Visible());
  EXPECT_EQ(Plain.LeftAxis()->Grid().SmallSpace(), 3);
  // The left margin of 4 applies to the samples drawn in 3D.
  EXPECT_EQ(Plain.MarginLeft(), 4) << "3D samples";
  EXPECT_EQ(Plain.Cursor(), crHandPoint);

  // A click in the middle of the plain sample selects it, fires a second change and puts the old
  // focused look back to plain.
  Panel.MouseDown(Plain.Bounds.Left + 50, Plain.Bounds.Top + 50);
  EXPECT_EQ(Panel.Selected(), &Plain);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Focused.Title().Font().Color(), clNavy) << "the old one is plain again";

  // A move just inside the sample's top-left corner marks the mouse as inside; leaving the panel
  // clears the mark.
  Panel.MouseMove(Plain.Bounds.Left + 1, Plain.Bounds.Top + 1);
  EXPECT_TRUE(Plain.MouseInside());
  Panel.MouseLeave();
  EXPECT_FALSE(Plain.MouseInside());
}

TEST_F(TGalleryTest, SamplesThatCannotTakeTheSeriesAreDisabled) {
  // Registers a refusing class on the Other page, which will be the first and disabled sample.
  RegisterSeriesType(TRefusingSeries::StaticClassInfo(), TMsg::GalleryLine, TMsg::GalleryOther, 1);
  // Area is on the standard page already: a second entry needs a sub-style.
  RegisterSeriesFunctionType(&TAreaSeries::StaticClassInfo(), nullptr, TMsg::GalleryArea,
                             TMsg::GalleryOther, 1, 1);
  TChart Chart;
  // The series whose class the gallery is about to change; the panel checks every sample against
  // it.
  auto* Changing = new TAreaSeries(&Chart);
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  // Turns on the IsValidSourceOf check of each sample against the selected series.
  Panel.CheckCompatibility = true;
  Panel.SetSelectedSeries(Changing);
  Panel.CreateGalleryPage("Other");
  ASSERT_EQ(Panel.ChartCount(), 2);
  TGalleryChart& Disabled = *Panel.GetChart(0);
  ASSERT_TRUE(Disabled.Disabled());
  EXPECT_FALSE(Panel.GetChart(1)->Disabled());
  // The selection lands on the area sample because it matches the class of the changing series,
  // not on sample 0.
  EXPECT_EQ(Panel.Selected(), Panel.GetChart(1)) << "the changing series' class";
  EXPECT_EQ(Disabled.Cursor(), crNo);
  EXPECT_EQ(Disabled.Title().Font().Color(), clGray);
  // A disabled sample is greyed: grey title and wall pen, a white one-pixel bottom axis and silver
  // series.
  EXPECT_EQ(Disabled.LeftWall().Pen().Color(), clGray);
  EXPECT_EQ(Disabled.BottomAxis()->Axis().Color(), clWhite);
  EXPECT_EQ(Disabled.BottomAxis()->Axis().Width(), 1);
  EXPECT_EQ(Disabled.Series(0)->SeriesColor(), clSilver);
  // Neither a click on the disabled sample nor Left from sample 1 toward index 0 may select it.
  Panel.MouseDown(Disabled.Bounds.Left + 20, Disabled.Bounds.Top + 20);
  Panel.KeyDown(Qt::Key_Left, 0);
  EXPECT_EQ(Panel.Selected(), Panel.GetChart(1)) << "disabled samples cannot be chosen";
}

TEST_F(TGalleryTest, KeysMoveWithinTheGridAndConfirm) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  // Indices sit as 0-3 in row 0, 4-7 in row 1 and 8 alone in row 2.
  Panel.CreateGalleryPage("Standard"); // 9 samples: two rows of 4, one in the third row
  int Confirmed = 0, Opened = 0;
  Panel.OnSelectedChart = [&](TChartGalleryPanel&) { ++Confirmed; };
  Panel.OnOpenSubGallery = [&](TChartGalleryPanel&) { ++Opened; };
  // Traced moves: keys at the grid's edge change nothing (Left at 0, Up at row 0, Right at 7).
  // Down from 5 stays put since index 9 does not exist, and Right from 8 stays for the same
  // reason. Up and Down move by four.
  const struct {
    int Key;
    int Expected;
  } Moves[] = {{Qt::Key_Left, 0},  {Qt::Key_Up, 0},    {Qt::Key_Right, 1}, {Qt::Key_Down, 5},
               {Qt::Key_Down, 5},  {Qt::Key_Right, 6}, {Qt::Key_Right, 7}, {Qt::Key_Right, 7},
               {Qt::Key_Up, 3},    {Qt::Key_Left, 2},  {Qt::Key_Left, 1},  {Qt::Key_Left, 0},
               {Qt::Key_Down, 4},  {Qt::Key_Down, 8},  {Qt::Key_Down, 8},  {Qt::Key_Right, 8},
               {Qt::Key_Up, 4},    {Qt::Key_Right, 5}, {Qt::Key_Up, 1}};
  for (const auto& M : Moves) {
    Panel.KeyDown(M.Key, 0);
    EXPECT_EQ(IndexOf(Panel, Panel.Selected()), M.Expected) << "key " << M.Key;
  }
  // Return confirms the current selection through OnSelectedChart without moving it.
  Panel.KeyDown(Qt::Key_Return, 0);
  EXPECT_EQ(Confirmed, 1);
  // A double click selects sample 2 and confirms it in one step.
  Panel.DblClick(Panel.GetChart(2)->Bounds.Left + 3, Panel.GetChart(2)->Bounds.Top + 3);
  EXPECT_EQ(Confirmed, 2);
  EXPECT_EQ(IndexOf(Panel, Panel.Selected()), 2);
  // Alt+Down opens the sub-gallery of the selected sample; once SetDisplaySub(false) is set, the
  // same key opens nothing.
  Panel.KeyDown(Qt::Key_Down, ssAlt);
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(IndexOf(Panel, Panel.Selected()), 2) << "Alt+Down does not move";
  Panel.SetDisplaySub(false);
  Panel.KeyDown(Qt::Key_Down, ssAlt);
  EXPECT_EQ(Opened, 1);
}

TEST_F(TGalleryTest, TheTriangleOfTheSelectedChartOpensTheSubGallery) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  Panel.CreateGalleryPage("Standard");
  int Opened = 0;
  Panel.OnOpenSubGallery = [&](TChartGalleryPanel&) { ++Opened; };
  const TGalleryChart& Chart = *Panel.GetChart(0);
  // Frame pen 1 and no panel shadow: x = 1 + 4, y = height - 1.
  ASSERT_EQ(Chart.Frame().Width(), 1);
  ASSERT_EQ(Chart.Shadow().Size(), 0);
  const int X = 5, Y = Chart.Height() - 1;
  // The triangle points, in chart coordinates: (5, Y-8), (12, Y-8) and (8, Y-4).
  EXPECT_EQ(Chart.SubTriangle(), (std::vector<TPoint>{{X, Y - 8}, {X + 7, Y - 8}, {X + 3, Y - 4}}));
  // The hit box is larger than the triangle: 12 pixels right and 12 up of (X, Y) still opens the
  // sub-gallery, 13 right does not.
  Panel.MouseDown(Chart.Bounds.Left + X + 12, Chart.Bounds.Top + Y - 12);
  EXPECT_EQ(Opened, 1) << "corner of the box";
  Panel.MouseDown(Chart.Bounds.Left + X + 13, Chart.Bounds.Top + Y - 6);
  EXPECT_EQ(Opened, 1) << "outside the box";
  const TGalleryChart& Other = *Panel.GetChart(1);
  // A click on another chart's triangle only moves the selection; the sub-gallery opens for the
  // selected chart alone.
  Panel.MouseDown(Other.Bounds.Left + X + 2, Other.Bounds.Top + Y - 2);
  EXPECT_EQ(Opened, 1) << "a chart that was not selected is selected first";
  EXPECT_EQ(Panel.Selected(), &Other);
}

TEST_F(TGalleryTest, SubGalleryListsTheSubStylesAndTheChoiceSticks) {
  TChartGalleryPanel Panel(nullptr, &Settings);
  Layout(Panel);
  Panel.CreateGalleryPage("Standard");
  // Index 3 of the Standard page is the Area sample.
  Panel.SelectChart(Panel.GetChart(3)); // Area
  // Seeded with wrong values to show that GetSeriesClass overwrites all three outputs.
  const TClassInfo* SeriesClass = nullptr;
  const TClassInfo* FunctionClass = &TLineSeries::StaticClassInfo();
  int Sub = 99;
  ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, Sub));
  EXPECT_EQ(SeriesClass, &TAreaSeries::StaticClassInfo());
  EXPECT_EQ(FunctionClass, nullptr);
  // Sub is -1 until a sub-style is picked, which tells "nothing chosen" apart from the plain style
  // 0.
  EXPECT_EQ(Sub, -1) << "nothing chosen yet";

  TChartGalleryPanel SubPanel(nullptr, &Settings);
  // Fills the given panel with the selected entry's sub-styles: ten for Area, tagged 0 to 9, each
  // with one series. The sub-gallery shows no triangle of its own.
  Panel.FillSubGallery(SubPanel);
  ASSERT_EQ(SubPanel.ChartCount(), 10);
  EXPECT_TRUE(SubPanel.IsSubGallery);
  EXPECT_FALSE(SubPanel.DisplaySub());
  EXPECT_EQ(SubPanel.NumRows(), 3) << "ceil(10 / 4)";
  // Three rows of 101 pixels plus 8 extra pixels.
  EXPECT_EQ(Panel.SubGalleryHeight(SubPanel), 3 * 101 + 8);
  for (int N = 0; N < 10; ++N) {
    EXPECT_EQ(SubPanel.GetChart(N)->Tag(), N);
    EXPECT_EQ(SubPanel.GetChart(N)->SeriesCount(), 1);
  }
  // Sub-style 6 is the one titled Stack, and its sample series is set to stacked areas.
  EXPECT_EQ(SubPanel.GetChart(6)->Title().Text(), QStringList{"Stack"});
  EXPECT_EQ(static_cast<TAreaSeries*>(SubPanel.GetChart(6)->Series(0))->MultiArea(),
            TMultiArea::maStacked);

  int SubSelected = 0;
  Panel.OnSubSelected = [&](TChartGalleryPanel&) { ++SubSelected; };
  // Choosing sub-style 6 fires OnSubSelected and restyles both series of the main panel's selected
  // sample, then GetSeriesClass reports Sub 6.
  Panel.SubSelected(6);
  EXPECT_EQ(SubSelected, 1);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(static_cast<TAreaSeries*>(Panel.Selected()->Series(i))->MultiArea(),
              TMultiArea::maStacked);
  ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, Sub));
  EXPECT_EQ(Sub, 6);
  // Choosing the plain style resets the sample to no multi-area, reports Sub 0, and refills the
  // series with 4 sample values.
  Panel.SubSelected(0);
  ASSERT_TRUE(Panel.GetSeriesClass(SeriesClass, FunctionClass, Sub));
  EXPECT_EQ(Sub, 0) << "the plain style, chosen";
  EXPECT_EQ(Panel.Selected()->SeriesCount(), 2);
  EXPECT_EQ(static_cast<TAreaSeries*>(Panel.Selected()->Series(0))->MultiArea(),
            TMultiArea::maNone);
  EXPECT_EQ(Panel.Selected()->Series(0)->Count(), 4) << "dressed again";
}

TEST_F(TGalleryTest, SmoothFollowsTheSettingAndIsWrittenBackWhenChanged) {
  // Stored before the panel is made, so the constructor picks it up as Smooth.
  Settings.WriteBool(EditorSettingsKey, "SmoothGallery", true);
  {
    TChartGalleryPanel Panel(nullptr, &Settings);
    EXPECT_TRUE(Panel.Smooth());
  }
  // A panel that only read the setting leaves it as it was.
  EXPECT_TRUE(Settings.ReadBool(EditorSettingsKey, "SmoothGallery", false));
  {
    TChartGalleryPanel Panel(nullptr, &Settings);
    // Changing Smooth makes the panel write the new value back by the time it is destroyed.
    Panel.SetSmooth(false);
  }
  EXPECT_FALSE(Settings.ReadBool(EditorSettingsKey, "SmoothGallery", true));
  TMemorySettings Fresh;
  { TChartGalleryPanel Panel(nullptr, &Fresh); }
  EXPECT_FALSE(Fresh.ValueExists(EditorSettingsKey, "SmoothGallery")) << "unchanged: not written";
  // The saved mode is read back unchanged by DefaultMode from the same settings.
  TChartGalleryPanel::SaveMode(Fresh, 2);
  EXPECT_EQ(TChartGalleryPanel::DefaultMode(Fresh), 2);
}

TEST_F(TGalleryTest, StandardPagePicturesIn2D3DAndSmooth) {
  // Index 0 is plain 2D, 1 is 3D and 2 is 3D with Smooth on.
  QImage Pictures[3];
  int Navy[3];
  const char* Names[] = {"gallery-standard-2d.png", "gallery-standard-3d.png",
                         "gallery-standard-smooth.png"};
  for (int Kind = 0; Kind < 3; ++Kind) {
    TChartGalleryPanel Panel(nullptr, &Settings);
    Panel.SetView3D(Kind != 0);
    Panel.SetSmooth(Kind == 2);
    // No Layout call here: the panel keeps its default bevel and border at 480 x 300.
    Panel.SetBounds(480, 300);
    Panel.CreateGalleryPage("Standard");
    Pictures[Kind] = Panel.Render();
    ASSERT_TRUE(Pictures[Kind].save(test::TestOutputPath(Names[Kind])));
    EXPECT_EQ(Panel.GetChart(0)->View3D(), Kind != 0);
    Navy[Kind] = CountNearNavy(Pictures[Kind], Panel);
  }
  // Only the two non-smooth pictures must hold more than 20 pixels of this palette colour.
  for (const int Kind : {0, 1})
    EXPECT_GT(test::CountPixels(Pictures[Kind], TColor(0xA36644)), 20)
        << "first Opera colour, " << Kind;
  // Turning on 3D, and then Smooth, must each change the picture.
  EXPECT_FALSE(test::ImagesMatch(Pictures[0], Pictures[1]));
  EXPECT_FALSE(test::ImagesMatch(Pictures[1], Pictures[2]));
  // Smooth samples hide their navy titles.
  EXPECT_GT(Navy[1], 100);
  EXPECT_LT(Navy[2], 20);
}

TEST_F(TGalleryTest, SeriesAreCreatedCopiedAndNamedThroughTheRegistry) {
  TChart Chart;
  // Series made through the registry are owned by and placed on the chart, and named SeriesN in
  // order of creation.
  TChartSeries* A = CreateSeriesOfClass(nullptr, &Chart, TLineSeries::StaticClassInfo(), nullptr);
  TChartSeries* B = CreateSeriesOfClass(nullptr, &Chart, TAreaSeries::StaticClassInfo(), nullptr);
  TChartSeries* C = CreateSeriesOfClass(nullptr, &Chart, TPointSeries::StaticClassInfo(), nullptr);
  EXPECT_EQ(A->Name(), "Series1");
  EXPECT_EQ(C->Name(), "Series3");
  EXPECT_EQ(A->Owner(), &Chart);
  EXPECT_EQ(C->ParentChart(), &Chart);
  // Freeing B frees the name Series2, which NewSeriesName then hands out again; without a chart
  // the count starts at Series1.
  delete B;
  EXPECT_EQ(NewSeriesName(&Chart), "Series2");
  EXPECT_EQ(NewSeriesName(nullptr), "Series1");
  A->FillSampleValues(6);
  A->SetTitle("first");
  // The copy keeps class, title, data and parent chart, but takes the first free name, Series2,
  // rather than A's.
  TChartSeries* Copy = DuplicateSeries(*A);
  EXPECT_EQ(&Copy->ClassInfo(), &TLineSeries::StaticClassInfo());
  EXPECT_EQ(Copy->Name(), "Series2");
  EXPECT_EQ(Copy->Title(), "first");
  EXPECT_EQ(Copy->Count(), 6);
  EXPECT_EQ(Copy->ParentChart(), &Chart);
  // TChart is a registered class but not a series, so creation through the registry throws.
  EXPECT_THROW(CreateSeriesOfClass(nullptr, &Chart, TChart::StaticClassInfo(), nullptr),
               EChartException);

  auto* Tool = new TKelCustomToolSeries(&Chart);
  Tool->SetName("ChartTool1");
  Tool->SetSeries(A);
  Tool->SetActive(false);
  // The tool copy gets a fresh name and keeps the original's inactive state and linked series.
  TKelCustomTool* ToolCopy = DuplicateTool(*Tool, &Chart);
  EXPECT_EQ(ToolCopy->Name(), "ChartTool2") << "a name of its own";
  EXPECT_FALSE(ToolCopy->Active());
  EXPECT_EQ(static_cast<TKelCustomToolSeries*>(ToolCopy)->Series(), A);
}

TEST_F(TGalleryTest, ReplacingASeriesMovesPlaceNameSourcesAndTools) {
  TChart Chart;
  TChartSeries* First =
      CreateSeriesOfClass(nullptr, &Chart, TLineSeries::StaticClassInfo(), nullptr);
  TChartSeries* Old = CreateSeriesOfClass(nullptr, &Chart, TAreaSeries::StaticClassInfo(), nullptr);
  TChartSeries* Last =
      CreateSeriesOfClass(nullptr, &Chart, TPointSeries::StaticClassInfo(), nullptr);
  Old->AddXY(1, 10);
  Old->AddXY(2, 30);
  Old->SetTag(77);
  Last->SetDataSource(Old);
  auto* Tool = new TKelCustomToolSeries(&Chart);
  Tool->SetParentChart(&Chart);
  Tool->SetSeries(Old);
  // Tracks Old so the test can see that it is freed during the class change.
  TComponentRef<TChartSeries> OldRef(Old);

  // ChangeSeriesClass takes the pointer by reference and overwrites it with the replacement.
  TChartSeries* Changed = Old;
  ChangeSeriesClass(Changed, TLineSeries::StaticClassInfo());
  ASSERT_NE(Changed, Old);
  EXPECT_FALSE(OldRef) << "the old series is freed";
  EXPECT_EQ(&Changed->ClassInfo(), &TLineSeries::StaticClassInfo());
  // The replacement takes the old series' slot, index 1, and its name, tag and points. Last's data
  // source and the tool are repointed to it, and Last recomputes its two points from the new
  // source.
  EXPECT_EQ(Chart.SeriesCount(), 3);
  EXPECT_EQ(Chart.Series(0), First);
  EXPECT_EQ(Chart.Series(1), Changed) << "the old one's place";
  EXPECT_EQ(Chart.Series(2), Last);
  EXPECT_EQ(Changed->Name(), "Series2");
  EXPECT_EQ(Changed->Tag(), 77);
  ASSERT_EQ(Changed->Count(), 2);
  EXPECT_EQ(Changed->YValue(1), 30);
  EXPECT_EQ(Last->DataSource(), Changed);
  EXPECT_EQ(Last->DataSources().Count(), 1);
  EXPECT_EQ(Last->Count(), 2) << "the dependent follows its new source";
  EXPECT_EQ(Tool->Series(), Changed);

  // Asking for the class the series already has keeps the same object.
  TChartSeries* Same = Changed;
  ChangeSeriesClass(Same, TLineSeries::StaticClassInfo());
  EXPECT_EQ(Same, Changed) << "already of the class";

  // A replacement that used the old series as its source does not become its own.
  TChartSeries* Outside =
      CreateSeriesOfClass(&Chart, nullptr, TPointSeries::StaticClassInfo(), nullptr);
  Outside->SetDataSource(First);
  // Outside takes First's index 0 and its name Series1. Since First was its own source, the
  // replaced source is not set to Outside itself, and the count stays 3.
  ReplaceSeries(*First, *Outside);
  EXPECT_EQ(Chart.Series(0), Outside) << "a series outside the chart takes the place";
  EXPECT_EQ(Chart.SeriesCount(), 3);
  EXPECT_LT(Outside->DataSources().IndexOf(Outside), 0);
  EXPECT_EQ(Outside->Name(), "Series1");
}

TEST_F(TGalleryTest, GalleryChoicesCreateOrChangeSeries) {
  TChart Chart;
  TChartSeries* Existing =
      CreateSeriesOfClass(nullptr, &Chart, TAreaSeries::StaticClassInfo(), nullptr);
  // Choice fields in order: series class, function class, sub-style, 3D and palette index. With
  // the same class and no sub-style, the existing series is returned while 3D and palette are
  // still applied.
  const TGalleryChoice Keep{&TAreaSeries::StaticClassInfo(), nullptr, -1, false, 4};
  EXPECT_EQ(ApplyGalleryChoice(Chart, Existing, Keep), Existing);
  EXPECT_FALSE(Chart.View3D());
  EXPECT_EQ(Chart.ColorPaletteIndex(), 4);

  // A sub-style replaces the series with a new stacked one in place, so the chart keeps one series
  // and turns to 3D.
  const TGalleryChoice Stack{&TAreaSeries::StaticClassInfo(), nullptr, 6, true, 13};
  TChartSeries* Stacked = ApplyGalleryChoice(Chart, Existing, Stack);
  ASSERT_NE(Stacked, Existing);
  EXPECT_EQ(static_cast<TAreaSeries*>(Stacked)->MultiArea(), TMultiArea::maStacked);
  EXPECT_EQ(Chart.SeriesCount(), 1);
  EXPECT_TRUE(Chart.View3D());

  const TGalleryChoice Point{&TPointSeries::StaticClassInfo(), nullptr, -1, true, 13};
  // With no existing series the choice adds a new one to the chart; an empty choice returns
  // nullptr and creates nothing.
  TChartSeries* Added = ApplyGalleryChoice(Chart, nullptr, Point);
  EXPECT_EQ(Chart.SeriesCount(), 2);
  EXPECT_EQ(&Added->ClassInfo(), &TPointSeries::StaticClassInfo());
  EXPECT_EQ(ApplyGalleryChoice(Chart, nullptr, TGalleryChoice{}), nullptr) << "nothing chosen";
}
