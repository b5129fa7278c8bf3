// Date texts and numbers as database fields give them: the input as a text field
// read as a date, a number and display text, and the first eight bytes as a date
// number; each date is cut into every period.
#include "FuzzSupport.h"
#include "db/DBGrouping.h"
#include "db/DataSet.h"

#include <cstring>

namespace {

using namespace plotiva;

void EveryPeriod(double DateTime) {
  for (const TDBDateGroup Group :
       {TDBDateGroup::Hour, TDBDateGroup::Day, TDBDateGroup::Week, TDBDateGroup::WeekDay,
        TDBDateGroup::Month, TDBDateGroup::Quarter, TDBDateGroup::Year})
    (void)DatePeriodOf(Group, DateTime);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool Started = [] {
    SetKelFormatSettings(TKelFormatSettings::English());
    return true;
  }();
  (void)Started;
  TKelMemoryDataSet Records;
  Records.SetFieldNames({QStringLiteral("text"), QStringLiteral("bytes")});
  Records.AppendRecord({fuzz::TextOf(Data, Size),
                        QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size))});
  Records.Open();
  for (const char* Name : {"text", "bytes"}) {
    const TKelField& Field = Records.FieldByName(QLatin1StringView(Name));
    (void)Field.DisplayText();
    (void)Field.AsInteger();
    EveryPeriod(Field.AsFloat());
    EveryPeriod(Field.AsDateTime());
  }
  if (Size >= sizeof(double)) {
    double Number = 0;
    std::memcpy(&Number, Data, sizeof Number);
    EveryPeriod(Number);
  }
  return 0;
}
