// The application the engine's benchmarks need: text goes through Qt's font
// machinery, which wants one, on the offscreen platform.
#pragma once

#include <QGuiApplication>

namespace plotiva {

inline QGuiApplication& BenchApp() {
  static int Argc = 1;
  static char Name[] = "plotiva-bench";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication Instance(Argc, Argv);
  return Instance;
}

} // namespace plotiva
