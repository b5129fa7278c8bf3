/*
 * Checks TView3DOptions. The defaults are tested along with which properties streaming would
 * write, and fractional setters store the value while the integer getters round it. Setters notify
 * only on a real change, through their events. Perspective is capped at 100, and Assign copies the
 * stored properties, skips ZOffset and refuses objects of other classes.
 */
#include "canvas/View3DOptions.h"
#include "core/Exceptions.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {
// Collects the names of the properties whose ShouldWrite is true, in the order ClassInfo lists
// them. An object left at its defaults gives an empty list.
QStringList WrittenProperties(const TPersistent& Object) {
  QStringList Written;
  for (const TPropInfo* P : Object.ClassInfo().Properties())
    if (P->ShouldWrite(Object)) Written << P->Name;
  return Written;
}
} // namespace

TEST(View3DOptions, DefaultsAreNotStoredAndChangesAre) {
  TView3DOptions O;
  EXPECT_EQ(O.Elevation(), 345);
  EXPECT_EQ(O.Rotation(), 345);
  EXPECT_EQ(O.Perspective(), 15);
  EXPECT_EQ(O.OrthoAngle(), 45);
  EXPECT_TRUE(O.Orthogonal());
  EXPECT_EQ(O.Zoom(), 100);
  EXPECT_EQ(O.ZoomText(), TCanvasZoomText::ztManual);
  EXPECT_TRUE(WrittenProperties(O).isEmpty()) << WrittenProperties(O).join(',').toStdString();
  O.SetTilt(10);
  O.SetOrthogonal(false);
  O.SetZoomText(TCanvasZoomText::ztNo);
  O.SetZOffset(5); // public only, never stored
  // Only the three changed stored properties are written. ZOffset is not a streamed property, so
  // it never shows up.
  EXPECT_EQ(WrittenProperties(O), QStringList({"Orthogonal", "Tilt", "ZoomText"}));
}

TEST(View3DOptions, FloatPropertiesShowRoundedIntegers) {
  TView3DOptions O;
  // The integer getters round halves to the even neighbour: 10.5 gives 10, 11.5 gives 12 and -2.5
  // gives -2.
  const std::pair<double, int> Cases[] = {{10.5, 10}, {11.5, 12}, {-2.5, -2}, {99.49, 99}};
  for (const auto& [Value, Rounded] : Cases) {
    O.SetZoomFloat(Value);
    O.SetElevationFloat(Value);
    O.SetHorizOffsetFloat(Value);
    EXPECT_EQ(O.Zoom(), Rounded) << Value;
    EXPECT_EQ(O.Elevation(), Rounded) << Value;
    EXPECT_EQ(O.HorizOffset(), Rounded) << Value;
  }
}

// Setting a value a property already holds fires no event and no repaint.
TEST(View3DOptions, SettersRepaintOnlyOnChangeAndFireTheirEvents) {
  TView3DOptions O;
  int Repaints = 0;
  std::vector<int> Zooms;
  std::vector<bool> Scrolls;
  O.OnRepaint = [&](TView3DOptions&) { ++Repaints; };
  O.OnChangedZoom = [&](TView3DOptions& Sender, int NewZoom) {
    EXPECT_EQ(Sender.Zoom(), 100) << "fired before the new zoom is stored";
    Zooms.push_back(NewZoom);
  };
  O.OnScrolled = [&](TView3DOptions&, bool IsHoriz) { Scrolls.push_back(IsHoriz); };
  O.SetZoom(100);
  O.SetElevation(345);
  O.SetHorizOffset(0);
  EXPECT_EQ(Repaints, 0);
  EXPECT_TRUE(Zooms.empty());
  EXPECT_TRUE(Scrolls.empty());
  O.SetZoomFloat(150.5);
  // 150.5 rounds to 150, and that rounded value is what OnChangedZoom receives.
  EXPECT_EQ(Zooms, std::vector<int>({150}));
  O.SetHorizOffset(3);
  O.SetVertOffset(4);
  O.SetZOffset(1.5);
  // OnScrolled reports true only for the horizontal offset. The vertical offset and ZOffset both
  // report false.
  EXPECT_EQ(Scrolls, std::vector<bool>({true, false, false}));
  // Zoom, horizontal offset, vertical offset and ZOffset each repainted once: four in all.
  EXPECT_EQ(Repaints, 4);
}

TEST(View3DOptions, PerspectiveIsAtMostOneHundred) {
  TView3DOptions O;
  // Values above 100 are stored as 100, while 0 is kept as it is.
  O.SetPerspective(150);
  EXPECT_EQ(O.Perspective(), 100);
  O.SetPerspective(0);
  EXPECT_EQ(O.Perspective(), 0);
}

TEST(View3DOptions, AssignCopiesStoredPropertiesButNotZOffset) {
  TView3DOptions From, To;
  From.SetElevationFloat(12.25);
  From.SetRotation(20);
  From.SetTilt(5);
  From.SetPerspective(40);
  From.SetZoomFloat(80.5);
  From.SetHorizOffset(-7);
  From.SetVertOffset(9);
  From.SetOrthoAngle(120);
  From.SetOrthogonal(false);
  From.SetFontZoom(90);
  From.SetZoomText(TCanvasZoomText::ztAuto);
  From.SetZOffset(33);
  To.SetZOffset(4);
  To.Assign(From);
  EXPECT_EQ(To.ElevationFloat(), 12.25);
  // Assign copies the fractional values themselves, not their rounded integers.
  EXPECT_EQ(To.ZoomFloat(), 80.5);
  for (const TPropInfo* P : From.ClassInfo().Properties())
    EXPECT_EQ(P->GetValue(To), P->GetValue(From)) << P->Name.toStdString();
  // ZOffset is not copied, so the target keeps its own 4 rather than taking 33.
  EXPECT_EQ(To.ZOffset(), 4);

  // An object of another class is refused, as every Assign refuses it, and
  // nothing is taken from it.
  class TOther : public TPersistent {};
  TOther Other;
  try {
    To.Assign(Other);
    ADD_FAILURE() << "no error";
  } catch (const EPropertyError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TPersistent to a TView3DOptions");
  }
  // After the refused Assign the target still holds the rotation it copied earlier.
  EXPECT_EQ(To.Rotation(), 20);
}
