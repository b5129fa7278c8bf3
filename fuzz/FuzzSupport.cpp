/*
 * Helpers shared by the fuzz targets: raw input as UTF-8 text or as parts split at NUL bytes, and
 * one offscreen GUI application.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>
#include <cstdlib>

namespace plotiva::fuzz {

QString TextOf(const std::uint8_t* Data, std::size_t Size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

QStringList PartsOf(const std::uint8_t* Data, std::size_t Size) {
  QStringList Parts;
  std::size_t Start = 0;
  for (std::size_t i = 0; i <= Size; ++i)
    if (i == Size || Data[i] == 0) {
      Parts << TextOf(Data + Start, i - Start);
      Start = i + 1;
    }
  return Parts;
}

void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int Argc = 1;
  static char Name[] = "fuzz";
  static char* Argv[] = {Name, nullptr};
  new QGuiApplication(Argc, Argv); // lives as long as the process
}

} // namespace plotiva::fuzz
