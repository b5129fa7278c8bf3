// The type registries: entries in registration order, the SubIndex rule for
// duplicates, unregistering runs of entries, lookups, and the tool registries.
#include "engine/SeriesTypes.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/KelFunction.h"
#include "engine/Series.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// A tool class whose only change is fixed description texts. ToolDescription and
// ToolLongDescription can then be checked on a tool that answers them, against PlainTool, which
// keeps the base answers; the test below expects an empty description from it.
class TNamedTool : public TKelCustomTool {
public:
  using TKelCustomTool::TKelCustomTool;
  QString Description() const override { return QStringLiteral("Named"); }
  QString LongDescription() const override { return QStringLiteral("A tool with a name"); }
};

// Classes the registries only compare and name.
TClassInfo SeriesClass(const char* Name) {
  TClassInfo Info;
  Info.Name = QString::fromLatin1(Name);
  // The factory makes a plain TChartSeries whatever the Name, so all classes built here create the
  // same kind of object. Only the TClassInfo address and its Name tell them apart, which is all
  // the registries compare.
  Info.Parent = &TChartSeries::StaticClassInfo();
  Info.Factory = [](TPersistent* Owner) {
    return std::make_unique<TChartSeries>(OwnerComponent(Owner));
  };
  return Info;
}

TClassInfo FunctionClass(const char* Name) {
  TClassInfo Info;
  Info.Name = QString::fromLatin1(Name);
  // Built the same way as SeriesClass, but parented to TKelFunction so the info can be registered
  // as a function class.
  Info.Parent = &TKelFunction::StaticClassInfo();
  Info.Factory = [](TPersistent* Owner) {
    return std::make_unique<TKelFunction>(OwnerComponent(Owner));
  };
  return Info;
}

// These live at namespace scope, so their addresses stay fixed for the whole test run. The tests
// compare registry entries with these addresses by pointer equality.
const TClassInfo TestLine = SeriesClass("TRegTestLine");
const TClassInfo TestMap = SeriesClass("TRegTestMap");
const TClassInfo TestPie = SeriesClass("TRegTestPie");
const TClassInfo TestAdd = FunctionClass("TRegTestAdd");

// An immediately invoked lambda builds the constant in one expression. Its factory makes
// TNamedTool, so the tool texts come from that class's overrides.
const TClassInfo NamedTool = [] {
  TClassInfo Info;
  Info.Name = QStringLiteral("TRegTestNamedTool");
  Info.Parent = &TKelCustomTool::StaticClassInfo();
  Info.Factory = [](TPersistent* Owner) {
    return std::make_unique<TNamedTool>(OwnerComponent(Owner));
  };
  return Info;
}();
const TClassInfo PlainTool = [] {
  TClassInfo Info;
  Info.Name = QStringLiteral("TRegTestPlainTool");
  Info.Parent = &TKelCustomTool::StaticClassInfo();
  Info.Factory = [](TPersistent* Owner) {
    return std::make_unique<TKelCustomTool>(OwnerComponent(Owner));
  };
  return Info;
}();

struct TRegistryTest : ::testing::Test {
  // Calling StartChartRegistries(0) both before and after each test means every test starts from
  // the same registry state. That is why counts such as 17 or 2 below hold no matter which test
  // ran first.
  TRegistryTest() { StartChartRegistries(0); }
  ~TRegistryTest() override {
    StartChartRegistries(0);
    // One test replaces message texts with SetMsgText, and this call puts them back for the tests
    // that follow.
    ResetMsgTexts();
  }
  // Flattens the series type registry into "series/function/SubIndex" strings, using "-" where a
  // class is missing, so a whole registry state can be checked in one EXPECT_EQ. For example, a
  // line entry with TestAdd at SubIndex 0 gives "TRegTestLine/TRegTestAdd/0".
  static QStringList Names() {
    QStringList Result;
    for (int i = 0; i < SeriesTypeRegistry().Count(); ++i) {
      const TKelSeriesType& E = SeriesTypeRegistry().Get(i);
      Result << (E.SeriesClass ? E.SeriesClass->Name : QStringLiteral("-")) + u'/' +
                    (E.FunctionClass ? E.FunctionClass->Name : QStringLiteral("-")) + u'/' +
                    QString::number(E.SubIndex);
    }
    return Result;
  }
};

} // namespace

TEST_F(TRegistryTest, DuplicatesAreRefusedOnlyAtSubIndexZero) {
  RegisterStandardSeriesType(TestLine, TMsg::GalleryLine);
  // This is the same series class, with no function, at SubIndex 0 as the line before, so it is
  // dropped. The expected list holds one "TRegTestLine/-/0", and its Description stays "Line".
  RegisterStandardSeriesType(TestLine, TMsg::GalleryArea); // same pair at 0
  RegisterSeriesFunctionType(&TestLine, &TestAdd, TMsg::GalleryArea, TMsg::GalleryMath, 2,
                             0); // new pair
  // Entries at SubIndex 1 are not checked for repeats, so this call and the next both appear in
  // the list.
  RegisterSeriesFunctionType(&TestLine, nullptr, TMsg::GalleryPoint, TMsg::GalleryOther, 1, 1);
  RegisterSeriesFunctionType(&TestLine, nullptr, TMsg::GalleryPoint, TMsg::GalleryOther, 1,
                             1); // shown twice
  // Registering the same function type twice leaves one "-/TRegTestAdd/0" entry. Index 4 shows
  // that this standard registration gives NumGallerySeries 2.
  RegisterStandardFunctionType(TestAdd, TMsg::GalleryLine);
  RegisterStandardFunctionType(TestAdd, TMsg::GalleryLine);
  EXPECT_EQ(Names(), QStringList({"TRegTestLine/-/0", "TRegTestLine/TRegTestAdd/0",
                                  "TRegTestLine/-/1", "TRegTestLine/-/1", "-/TRegTestAdd/0"}));
  const TKelSeriesType& Standard = SeriesTypeRegistry().Get(0);
  EXPECT_EQ(Standard.Description(), "Line") << "the first registration wins";
  EXPECT_EQ(Standard.GalleryPage(), "Standard");
  EXPECT_EQ(Standard.NumGallerySeries, 2);
  EXPECT_EQ(SeriesTypeRegistry().Get(4).NumGallerySeries, 2);
  // A lowercase lookup finds the class, so the class registry matches names without regard to
  // case.
  EXPECT_EQ(TClassRegistry::Instance().Find("tregtestadd"), &TestAdd) << "entered by name";
  // Valid indices run from 0 to Count() - 1, five entries here. An index outside that range throws
  // EChartException.
  EXPECT_THROW(SeriesTypeRegistry().Get(5), EChartException);
  EXPECT_THROW(SeriesTypeRegistry().Get(-1), EChartException);
}

TEST_F(TRegistryTest, UnregisteringRemovesAdjacentRunsAndNothingElse) {
  RegisterSeriesType(TestLine, TMsg::GalleryLine, TMsg::GalleryStandard, 2);
  // Fourteen map entries, SubIndex 0 to 13, sit next to each other. With one line entry and two
  // pie entries, that makes the 17 asserted below.
  for (int Sub = 0; Sub < 14; ++Sub)
    RegisterSeriesFunctionType(&TestMap, nullptr, TMsg::GalleryArea, TMsg::GalleryMaps, 1, Sub);
  RegisterSeriesType(TestPie, TMsg::GalleryPoint, TMsg::GalleryStandard, 1);
  RegisterSeriesFunctionType(&TestPie, &TestAdd, TMsg::GalleryPoint, TMsg::GalleryMath, 1, 0);
  ASSERT_EQ(SeriesTypeRegistry().Count(), 17);

  // Removing TestMap drops its whole run of 14 entries. The remaining entries keep their order.
  UnregisterSeriesTypes({&TestMap});
  EXPECT_EQ(Names(),
            QStringList({"TRegTestLine/-/0", "TRegTestPie/-/0", "TRegTestPie/TRegTestAdd/0"}));
  // TestMap is already gone, and TestAdd is only ever a function class here, so the count stays at
  // 3.
  UnregisterSeriesTypes({&TestMap, &TestAdd}); // absent series classes: nothing happens
  EXPECT_EQ(SeriesTypeRegistry().Count(), 3);
  // This removes entries whose function class matches, so the pie entry without a function
  // remains.
  UnregisterFunctionTypes({&TestAdd});
  EXPECT_EQ(Names(), QStringList({"TRegTestLine/-/0", "TRegTestPie/-/0"}));
}

TEST_F(TRegistryTest, FindTakesThePlainEntryAndNamesFollowTheLanguage) {
  RegisterSeriesFunctionType(&TestLine, &TestAdd, TMsg::GalleryArea, TMsg::GalleryMath, 2, 0);
  RegisterSeriesFunctionType(&TestLine, nullptr, TMsg::GalleryPoint, TMsg::GalleryOther, 1, 3);
  RegisterSeriesType(TestLine, TMsg::GalleryLine, TMsg::GalleryStandard, 2);
  // The function entry registered first and the plain SubIndex 0 entry registered last are both
  // passed over. Find answers the first entry in registration order without a function class,
  // which is SubIndex 3.
  const TKelSeriesType* Found = SeriesTypeRegistry().Find(TestLine);
  ASSERT_NE(Found, nullptr);
  EXPECT_EQ(Found->FunctionClass, nullptr);
  EXPECT_EQ(Found->SubIndex, 3) << "the first entry without function";
  EXPECT_EQ(SeriesTypeRegistry().Find(TestPie), nullptr);

  TChartSeries Plain;
  // TChartSeries itself is never registered here, so the gallery name falls back to the class
  // name.
  EXPECT_EQ(GallerySeriesName(Plain), "TChartSeries") << "unregistered: the class name";
  // Description and GalleryPage read the message texts when called, so texts changed after
  // registration change their answers.
  SetMsgText(TMsg::GalleryPoint, "Punkt");
  SetMsgText(TMsg::GalleryOther, "Andere");
  EXPECT_EQ(Found->Description(), "Punkt");
  EXPECT_EQ(Found->GalleryPage(), "Andere");
}

TEST_F(TRegistryTest, ToolRegistriesSkipRepeatsAndAnswerClassTexts) {
  // The repeated NamedTool within one list is skipped, and so is PlainTool in the next call, which
  // leaves 2 tools.
  RegisterToolTypes({&NamedTool, &PlainTool, &NamedTool});
  RegisterToolTypes({&PlainTool});
  // The animation registry is kept apart from the tool registry, so PlainTool is counted once in
  // each.
  RegisterAnimationTypes({&PlainTool});
  ASSERT_EQ(ToolTypeRegistry().Count(), 2);
  EXPECT_EQ(&ToolTypeRegistry().Get(0), &NamedTool);
  EXPECT_EQ(&ToolTypeRegistry().Get(1), &PlainTool);
  EXPECT_EQ(AnimationTypeRegistry().Count(), 1);
  EXPECT_THROW(ToolTypeRegistry().Get(2), EChartException);
  EXPECT_EQ(TClassRegistry::Instance().Find("TRegTestNamedTool"), &NamedTool);
  EXPECT_EQ(ToolDescription(NamedTool), "Named");
  EXPECT_EQ(ToolLongDescription(NamedTool), "A tool with a name");
  // Both a tool with no texts of its own and a class that is not a tool answer an empty string.
  EXPECT_EQ(ToolDescription(PlainTool), "");
  EXPECT_EQ(ToolDescription(TestLine), "") << "not a tool";

  // TestLine was never registered as a tool and is ignored. Removing NamedTool moves PlainTool to
  // index 0.
  UnregisterToolTypes({&NamedTool, &TestLine});
  ASSERT_EQ(ToolTypeRegistry().Count(), 1);
  EXPECT_EQ(&ToolTypeRegistry().Get(0), &PlainTool);
  UnregisterAnimationTypes({&PlainTool});
  EXPECT_EQ(AnimationTypeRegistry().Count(), 0);
}
