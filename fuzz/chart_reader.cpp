// Chart documents from untrusted files: binary and text forms, trailing blocks and
// data-source streams after the chart. Every input either loads or fails with the
// library's error; the loaded chart is also written again in both forms.
#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "tools/Registration.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  static const bool Started = [] {
    fuzz::EnsureGuiApplication();
    StartChartLibrary(1);
    RegisterFunctionClasses();
    RegisterTools();
    return true;
  }();
  (void)Started;
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  // The last byte picks how the input is read.
  const int Mode = Size > 0 ? Data[Size - 1] % 3 : 0;
  TChart Chart;
  try {
    QBuffer In;
    In.setData(Bytes);
    In.open(QIODevice::ReadOnly);
    if (Mode == 2) {
      TComponent Sources;
      RestoreChartDocument(Chart, Sources, In);
    } else {
      RestoreChartFromStream(Chart, In, Mode == 1);
    }
    for (const bool Text : {false, true}) {
      QBuffer Out;
      Out.open(QIODevice::WriteOnly);
      StoreChartToStream(Chart, Out, true, Text);
    }
  } catch (const EKelError&) {
  }
  return 0;
}
