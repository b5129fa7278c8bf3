// Delimited text files read by the text source, in automatic and manual mode,
// with a date-time list: the first byte picks the mode, the columns and the
// series' lists.
#include "FuzzSupport.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "series/LineSeries.h"

#include <QBuffer>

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
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  Series->XValues().SetDateTime(Mode & 4);
  auto* Source = new TSeriesTextSource(&Chart);
  Source->SetSeries(Series);
  if (Mode & 1) {
    // Text column 4 stands for none: files of numbers only take the fast reader.
    if (const int TextColumn = (Mode >> 4) & 3; TextColumn < 3)
      Source->AddField(QStringLiteral("Text"), 1 + TextColumn);
    Source->AddField(QStringLiteral("X"), 1 + (Mode >> 6));
    Source->AddField(QStringLiteral("Y"), 2);
    Source->SetFieldSeparator((Mode & 2) ? QStringLiteral(";") : QStringLiteral(","));
    Source->SetHeaderLines((Mode >> 3) & 1);
  }
  QByteArray Bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  try {
    Source->LoadFromStream(Buffer);
  } catch (const std::exception&) {
    // Bad dates in manual mode stop the load; that is an answer, not a fault.
  }
  return 0;
}
