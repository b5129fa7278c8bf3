// What the benchmarks of painted charts share.
#pragma once

#include <QGuiApplication>

namespace plotiva::bench {

// The engine draws text through Qt's font machinery, which needs an application;
// benchmarks never open windows.
inline QGuiApplication& App() {
  static int Argc = 1;
  static char Name[] = "plotiva-bench";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication Instance(Argc, Argv);
  return Instance;
}

} // namespace plotiva::bench
