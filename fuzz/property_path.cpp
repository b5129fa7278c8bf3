// Property paths and values as a chart file or a command line would set them:
// "PATH\0VALUE", on a chart and on one of its series. The value is tried as text,
// whole number, number and flag; whatever the setters accept must not crash.
#include "FuzzSupport.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/Properties.h"
#include "engine/Chart.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plotiva::fuzz::EnsureGuiApplication();
  plotiva::RegisterCoreClasses();
  plotiva::RegisterSeriesClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  const QStringList Parts = fuzz::PartsOf(Data, Size);
  const QString Path = Parts.value(0), Text = Parts.value(1);
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  for (int i = 0; i < 5; ++i)
    Series->AddXY(i, (i * 7) % 5);
  const TPropValue Values[] = {Text, std::int64_t(Text.toLongLong()), Text.toDouble(),
                               Text == u"True"};
  for (const TPropValue& Value : Values) {
    try {
      WritePropertyPath(Chart, Path, Value);
      WritePropertyPath(*Series, Path, Value);
    } catch (const EKelError&) {
    }
  }
  return 0;
}
