// Test main: a GUI application on the offscreen platform, so that fonts and
// images work without a display, and the library's classes registered.
#include "core/ClassRegistry.h"

#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication App(argc, argv);
  plotiva::RegisterCoreClasses();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
