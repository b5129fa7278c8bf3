// The chart as a whole: registration by name, series joining and leaving,
// destruction in either order, colours and the published property table.
#include "ChartTestDoubles.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "engine/Registration.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

TEST(Chart, RegisteredClassesAreCreatedByName) {
  // Registers the engine classes before the lookup. Create with "tchart" finds TChart, so the name
  // lookup ignores case, and TCustomChart is registered but marked abstract.
  RegisterEngineClasses();
  const TClassRegistry& R = TClassRegistry::Instance();
  for (const char* Name :
       {"TChart", "TChartTitle", "TChartFootTitle", "TKelShape", "TBackImage", "TKelZoom"})
    EXPECT_NE(R.Find(Name), nullptr) << Name;
  std::unique_ptr<TPersistent> Made = R.Create("tchart");
  ASSERT_NE(dynamic_cast<TChart*>(Made.get()), nullptr);
  EXPECT_TRUE(R.Get("TCustomChart").IsAbstract());
}

TEST(Chart, PublishedPropertiesWithTheirDefaults) {
  TChart Chart;
  const TClassInfo& Info = Chart.ClassInfo();
  struct TCase {
    const char* Path;
    TPropValue Value;
  };
  // Enumerated and integer properties compare as 64-bit ordinals, for example BevelOuter 2 and
  // Title.Alignment 2; dotted paths reach nested objects such as the title, walls and zoom.
  const TCase Cases[] = {
      {"Chart3DPercent", std::int64_t(15)},
      {"AxisBehind", true},
      {"View3D", true},
      {"View3DWalls", true},
      {"MarginTop", std::int64_t(4)},
      {"BevelOuter", std::int64_t(2)},
      {"Width", std::int64_t(400)},
      {"Height", std::int64_t(250)},
      {"Pages.Current", std::int64_t(1)},
      {"Title.VertMargin", std::int64_t(5)},
      {"Title.Alignment", std::int64_t(2)},
      {"Walls.Left.Dark3D", true},
      {"Walls.Back.EndPosition", std::int64_t(100)},
      {"Zoom.AnimatedSteps", std::int64_t(8)},
      {"ColorPaletteIndex", std::int64_t(13)},
  };
  // The property check first reads every path against a default chart.
  for (const TCase& Case : Cases)
    EXPECT_EQ(ReadPropertyPath(Chart, Case.Path), Case.Value) << Case.Path;
  // Only the palette index is written: it is stored whenever it names a palette.
  for (const TPropInfo* P : Info.Properties())
    if (P->IsOrdinal() && !P->IsReadOnly())
      EXPECT_EQ(P->ShouldWrite(Chart), P->Name == "ColorPaletteIndex") << P->Name.toStdString();
  // A dotted path also writes through to a nested object, here the bottom wall's size.
  WritePropertyPath(Chart, "Walls.Bottom.Size", TPropValue(std::int64_t(4)));
  EXPECT_EQ(Chart.BottomWall().Size(), 4);
  // A Chart3DPercent of 0 is rejected with EChartException.
  EXPECT_THROW(WritePropertyPath(Chart, "Chart3DPercent", TPropValue(std::int64_t(0))),
               EChartException);
}

TEST(Chart, SeriesMayGoBeforeOrAfterTheirChart) {
  // Form owns the chart and two of the series, while the third series is owned by the chart
  // itself. Deleting Early takes it out of the chart's list, and deleting the chart clears
  // Outliving's parent chart, so Repaint afterwards has no chart to reach.
  TComponent Form;
  auto* Chart = new TChart(&Form);
  auto* Outliving = new TFakeSeries(&Form, 3);
  auto* Early = new TFakeSeries(&Form, 3);
  auto* Owned = new TFakeSeries(Chart, 3);
  for (TFakeSeries* S : {Outliving, Early, Owned})
    Chart->AddSeries(S);
  EXPECT_EQ(Chart->SeriesCount(), 3);
  delete Early;
  EXPECT_EQ(Chart->SeriesCount(), 2);
  EXPECT_EQ(Chart->Series(0), Outliving);
  delete Chart;
  EXPECT_EQ(Outliving->ParentChart(), nullptr);
  Outliving->Repaint(); // nothing left to repaint
}

TEST(Chart, SeriesEventsAndFreeColours) {
  TChart Chart;
  // The listener keeps only series events and ignores every other chart event.
  struct TSeriesLog : IKelEventListener {
    std::vector<TChartSeriesEvent> Events;
    void HandleEvent(TKelEvent& E) override {
      if (auto* S = dynamic_cast<TKelSeriesEvent*>(&E)) Events.push_back(S->Event);
    }
  } Log;
  Chart.AddListener(&Log);
  TFakeSeries A(nullptr, 1), B(nullptr, 1);
  Chart.AddSeries(&A);
  Chart.AddSeries(&B);
  EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), TChartSeriesEvent::seAdd), 2);
  Log.Events.clear(); // joining may also pick a colour
  A.SetSeriesColor(clRed);
  A.SetTitle("first");
  B.SetActive(false);
  // While DoNotBroadcast is set, B's second SetActive sends no event, so the log holds a single
  // seChangeActive.
  Chart.DoNotBroadcast = true;
  B.SetActive(true);
  Chart.DoNotBroadcast = false;
  Chart.RemoveSeries(&B);
  using E = TChartSeriesEvent;
  EXPECT_EQ(Log.Events,
            (std::vector<E>{E::seChangeColor, E::seChangeTitle, E::seChangeActive, E::seRemove}));
  // Red is taken by A, so it is not free for B but counts as free when A itself asks. With the
  // second argument true, the panel colour and clSilver, the back wall colour, are also refused.
  EXPECT_FALSE(Chart.IsFreeSeriesColor(clRed, false, &B));
  EXPECT_TRUE(Chart.IsFreeSeriesColor(clRed, false, &A)) << "its own colour";
  EXPECT_TRUE(Chart.IsFreeSeriesColor(clGreen, true, nullptr));
  EXPECT_FALSE(Chart.IsFreeSeriesColor(Chart.Color(), true, nullptr)) << "the panel colour";
  EXPECT_FALSE(Chart.IsFreeSeriesColor(clSilver, true, nullptr)) << "the back wall colour";
  Chart.RemoveSeries(&A);
}
