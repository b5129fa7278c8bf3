// Number and date-time format patterns from chart files: the first 8 bytes are the
// value, the rest the pattern.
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
  return 0;
}
