// XML documents read by the XML source, in series mode (a line series with a
// further value list) and in chart mode: the first byte picks the mode, whether
// the bytes are read as a file's (encoding detection) and a series node title.
#include "FuzzSupport.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "io/XMLSource.h"
#include "series/LineSeries.h"

#include <QBuffer>

namespace {
// A line series with a further value list, as financial series have.
class TRangeLineSeries : public plotiva::TLineSeries {
public:
  explicit TRangeLineSeries(plotiva::TComponent* Owner) : TLineSeries(Owner) {
    NewValueList(QStringLiteral("High"));
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  static const bool Started = [] {
    fuzz::EnsureGuiApplication();
    StartChartLibrary(1);
    RegisterDataSourceClasses();
    return true;
  }();
  (void)Started;
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  TChart Chart;
  auto* Series = new TRangeLineSeries(&Chart);
  Chart.AddSeries(Series);
  auto* Source = new TKelXMLSource(&Chart);
  if (Mode & 1) {
    Source->SetChart(&Chart);
  } else {
    Source->SetSeries(Series);
  }
  if (Mode & 2) Source->SetSeriesNode(QStringLiteral("Sales"));
  if (Mode & 4) Source->SetValueSource(QStringLiteral("V"));
  if (Mode & 8) Source->SetLoadMode(TSourceLoadMode::lmAppend);
  QByteArray Bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  try {
    if (Mode & 16) {
      Source->SetXML(fuzz::TextOf(Data + 1, Size - 1).split(u'\n'));
      Source->Load();
    } else {
      QBuffer Buffer(&Bytes);
      Buffer.open(QIODevice::ReadOnly);
      Source->LoadFromStream(Buffer);
    }
  } catch (const std::exception&) {
    // Documents that do not parse, lack nodes or hold bad numbers are refused.
  }
  return 0;
}
