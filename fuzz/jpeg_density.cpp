// JPEG streams as the density rewrite meets them after the encoder, or damaged:
// the first byte picks the dots per inch, the rest is the stream. A stream the
// rewrite accepts comes back as JPEG with its own JFIF segment first.
#include "core/Exceptions.h"
#include "export/PictureWriters.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const int Dpi = Data[0] * 4;
  const QByteArray Stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  try {
    const QByteArray Out = plotiva::SetJpegDensity(Stream, Dpi);
    if (!Out.startsWith(QByteArray::fromHex("ffd8ffe00010"))) __builtin_trap();
  } catch (const plotiva::EKelError&) {
  }
  return 0;
}
