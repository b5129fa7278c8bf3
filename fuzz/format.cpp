// Number and date-time format patterns from chart files, and typed numbers and
// dates: the first 8 bytes are the value, the rest the pattern or text.
#include "engine/Format.h"
#include "FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  double Value = 0;
  if (Size >= sizeof Value) {
    std::memcpy(&Value, Data, sizeof Value);
    Data += sizeof Value;
    Size -= sizeof Value;
  }
  const QString Pattern = plotiva::fuzz::TextOf(Data, Size);
  (void)plotiva::KelFormatFloat(Pattern, Value);
  (void)plotiva::KelFormatDateTime(Pattern, Value);
  (void)plotiva::KelStrToFloat(Pattern);
  (void)plotiva::KelStrToDateTime(Pattern);
  return 0;
}
