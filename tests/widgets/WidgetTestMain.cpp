// Widget test main: a widget application on the platform the test run names (a
// real X server under xvfb-run). Without a display the application cannot start
// and the run fails: these tests never skip.
#include "core/ClassRegistry.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  plotiva::RegisterCoreClasses();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
