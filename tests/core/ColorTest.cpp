/*
 * Checks how colours are packed and looked up. A colour keeps red in its lowest byte. System
 * colours resolve through a fixed table, and an unknown index gives black. Identifiers convert
 * both ways, and lookup ignores case on the way in.
 */
#include "core/Color.h"

#include <gtest/gtest.h>

using namespace plotiva;

TEST(Color, ChannelsAndPaletteNotation) {
  EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412);
  // RRGGBB takes bytes in web order and swaps the outer two, so 0xFF8000 becomes 0x0080FF.
  EXPECT_EQ(RRGGBB(0xFF8000), 0x0080FF); // orange: red in the low byte
  EXPECT_EQ(RedOf(0x563412), 0x12);
  EXPECT_EQ(GreenOf(0x563412), 0x34);
  EXPECT_EQ(BlueOf(0x563412), 0x56);
}

TEST(Color, SystemColoursResolveThroughTheFixedTable) {
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clNone));
  EXPECT_FALSE(IsSystemColor(clAutoColor));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(ColorToRGB(clInfoBk), RGBColor(0xFF, 0xFF, 0xE1));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack); // unknown index
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(Color, IdentifiersRoundTrip) {
  struct Case {
    TColor Color;
    const char* Name;
  };
  const Case Cases[] = {{clWhite, "clWhite"}, {clGray, "clGray"}, {clNone, "clNone"},
                        {clAutoColor, "clDefault"}, {clBtnFace, "clBtnFace"}, {clSilver, "clSilver"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(ColorToIdent(C.Color), QString::fromLatin1(C.Name));
    // Upper-casing the name shows that IdentToColor ignores case.
    EXPECT_EQ(IdentToColor(QString::fromLatin1(C.Name).toUpper()), C.Color);
  }
  // The alias resolves to clSilver, yet ColorToIdent(clSilver) gives "clSilver", so only one name
  // round-trips.
  EXPECT_EQ(IdentToColor("clLtGray"), clSilver);
  EXPECT_FALSE(ColorToIdent(0x123456).has_value());
  EXPECT_FALSE(IdentToColor("clNotAColour").has_value());
}
