/*
 * Calls the engine registration and checks that the class registry then finds engine, pen and
 * component classes, including a lower-case lookup.
 */
#include "engine/Registration.h"

#include "core/ClassRegistry.h"
#include "engine/ValueList.h"

#include <gtest/gtest.h>

using namespace plotiva;

TEST(EngineRegistration, RegistersItsClassesAndTheLayersBelow) {
  RegisterEngineClasses();
  const TClassRegistry& R = TClassRegistry::Instance();
  EXPECT_EQ(R.Find("tchartvaluelist"), &TChartValueList::StaticClassInfo());
  EXPECT_NE(R.Find("TPen"), nullptr);
  EXPECT_NE(R.Find("TComponent"), nullptr);
}
