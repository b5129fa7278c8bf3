// Guards over every registered tool class, as for the other registered classes:
// a fresh tool writes nothing its defaults cover, Assign carries every published
// property, and every property reads and writes back through its path.
#include "core/ClassRegistry.h"
#include "core/Component.h"
#include "engine/SeriesTypes.h"
#include "support/PropertyChecks.h"
#include "tools/Registration.h"

#include <gtest/gtest.h>
#include <map>

using namespace plotiva;
using namespace plotiva::test;

namespace {

std::vector<const TClassInfo*> ToolClasses() {
  RegisterTools();
  std::vector<const TClassInfo*> Classes;
  for (int i = 0; i < ToolTypeRegistry().Count(); ++i)
    Classes.push_back(&ToolTypeRegistry().Get(i));
  return Classes;
}

} // namespace

TEST(ToolClasses, FreshToolsWriteNothingTheirDefaultsCover) {
  // Drift to mend in the pen and brush classes: a tool whose pen or brush starts
  // other than black, solid and visible sets it in its constructor, and pens have no
  // public per-instance defaults yet; the annotation's callout arrow writes Visible
  // like every callout's.
  const std::map<QString, QString> Written = {
      {"TNearestTool", "Brush.Style, Pen.Color, Pen.Style"},
      {"TRotateTool", "Pen.Color, Pen.Mode"},
      {"TAnnotationTool", "Callout.Arrow.Visible"},
  };
  for (const TClassInfo* Class : ToolClasses()) {
    const auto Object = Class->Factory(nullptr);
    const auto Listed = Written.find(Class->Name);
    const QString Expected = Listed == Written.end() ? QString() : Listed->second;
    EXPECT_EQ(WrittenPaths(*Object).join(", ").toStdString(), Expected.toStdString())
        << Class->Name.toStdString();
  }
}

TEST(ToolClasses, AssignCarriesEveryPublishedProperty) {
  for (const TClassInfo* Class : ToolClasses()) {
    SCOPED_TRACE(Class->Name.toStdString());
    const auto Source = Class->Factory(nullptr);
    const auto Target = Class->Factory(nullptr);
    ChangeEverything(*Source);
    EXPECT_NO_THROW(Target->Assign(*Source));
    EXPECT_TRUE(SameProperties(*Source, *Target));
  }
}

TEST(ToolClasses, EveryPropertyReadsAndWritesBackThroughItsPath) {
  for (const TClassInfo* Class : ToolClasses()) {
    const auto Object = Class->Factory(nullptr);
    // Links, set by their own tests.
    ExpectPathsReadBack(*Object, Class->Name,
                        [](const QString& Path) { return Path == u"Series" || Path == u"AxisID"; });
  }
}
