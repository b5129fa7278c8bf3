// What the line family offers the gallery: sub-style names by class alone, the
// look each index gives, and the dressing of a sample series.
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "engine/Chart.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <gtest/gtest.h>

using namespace plotiva;

// Series classes are registered first. Each name list is then read from class info alone, with no
// series object created.
TEST(LineGallery, SubStyleNamesComeFromTheClassAlone) {
  RegisterSeriesClasses();
  // Each case gives the expected count and last name. The first name is checked as "Normal" for
  // every class.
  const struct {
    const TClassInfo& Class;
    int Count;
    const char* Last;
  } Cases[] = {
      {TLineSeries::StaticClassInfo(), 9, "Outline"},
      {THorizLineSeries::StaticClassInfo(), 9, "Outline"}, // inherited
      {TAreaSeries::StaticClassInfo(), 10, "Gradient"},
      {THorizAreaSeries::StaticClassInfo(), 10, "Gradient"},
      {TPointSeries::StaticClassInfo(), 14, "Hexagon"},
  };
  for (const auto& C : Cases) {
    const QStringList Names = SubStyleNames(C.Class);
    // ASSERT stops this test on a wrong size, so front() and back() are never read from a list
    // that could be empty.
    ASSERT_EQ(Names.size(), C.Count) << C.Class.Name.toStdString();
    EXPECT_EQ(Names.front(), "Normal") << C.Class.Name.toStdString();
    EXPECT_EQ(Names.back(), C.Last) << C.Class.Name.toStdString();
  }
  // An abstract series class and a non-series class both give an empty list rather than failing.
  EXPECT_TRUE(SubStyleNames(TCustomLineSeries::StaticClassInfo()).isEmpty()) << "abstract";
  EXPECT_TRUE(SubStyleNames(TChart::StaticClassInfo()).isEmpty()) << "not a series";
}

// On the area class, names match regardless of case and of surrounding spaces. Digit strings are
// read as indexes only from 0 to 9, the area's ten styles, so "10" and "-1" are not found, just as
// unknown names are not.
TEST(LineGallery, SubStylesFoundByNameOrNumber) {
  const TClassInfo& Area = TAreaSeries::StaticClassInfo();
  const struct {
    const char* Text;
    int Index;
  } Cases[] = {{"Stack 100%", 7}, {"stack 100%", 7}, {" No Lines ", 5}, {"7", 7},     {"0", 0},
               {"9", 9},          {"10", -1},        {"-1", -1},        {"Nope", -1}, {"", -1}};
  for (const auto& C : Cases)
    EXPECT_EQ(FindSubStyle(Area, QString::fromUtf8(C.Text)), C.Index) << C.Text;
  // A class with no sub-styles finds nothing, not even index 0.
  EXPECT_EQ(FindSubStyle(TChart::StaticClassInfo(), "0"), -1);
}

TEST(LineGallery, EachSubStyleGivesItsLook) {
  TChart Chart;
  // Fresh builds a new series of type T on Chart, attaches it and applies one sub-style index, so
  // each check sees what that single index changes from the defaults. The template parameter
  // cannot be deduced from the int argument, so every call names it through operator()<T>.
  const auto Fresh = [&]<class T>(int Index) {
    auto* S = new T(&Chart);
    S->SetParentChart(&Chart);
    S->ApplySubStyle(Index);
    return S;
  };
  EXPECT_TRUE(Fresh.operator()<TLineSeries>(1)->Stairs());
  EXPECT_EQ(Fresh.operator()<TLineSeries>(3)->LineHeight(), 5);
  EXPECT_FALSE(Fresh.operator()<TLineSeries>(7)->Pen().Visible());
  // Index 5 is "No Lines" and index 7 is "Stack 100%" in the name lookup above, so the names agree
  // with the looks.
  EXPECT_EQ(Fresh.operator()<TAreaSeries>(5)->AreaLinesPen().Visible(), false);
  EXPECT_EQ(Fresh.operator()<TAreaSeries>(7)->MultiArea(), TMultiArea::maStacked100);
  EXPECT_EQ(Fresh.operator()<TAreaSeries>(4)->AreaBrush(), TBrushStyle::bsClear);
  EXPECT_FALSE(Fresh.operator()<TPointSeries>(6)->Pointer().Draw3D()) << "Flat";

  // Point indexes 7 to 13 each choose one symbol shape. The last one is the Hexagon that also ends
  // the point name list.
  const struct {
    int Index;
    TSeriesPointerStyle Style;
  } Shapes[] = {{7, TSeriesPointerStyle::psTriangle}, {8, TSeriesPointerStyle::psStar},
                {9, TSeriesPointerStyle::psCircle},   {10, TSeriesPointerStyle::psDownTriangle},
                {11, TSeriesPointerStyle::psCross},   {12, TSeriesPointerStyle::psDiamond},
                {13, TSeriesPointerStyle::psHexagon}};
  for (const auto& C : Shapes)
    EXPECT_EQ(Fresh.operator()<TPointSeries>(C.Index)->Pointer().Style(), C.Style) << C.Index;
  // The circle style also sets an 8 by 8 symbol.
  const TSeriesPointer& Circle = Fresh.operator()<TPointSeries>(9)->Pointer();
  EXPECT_EQ(Circle.HorizSize(), 8);
  EXPECT_EQ(Circle.VertSize(), 8);
  const TSeriesPointer& Plain = Fresh.operator()<TPointSeries>(0)->Pointer();
  EXPECT_EQ(Plain.Style(), TSeriesPointerStyle::psRectangle)
      << "0 and unknown indexes change nothing";
  // 99 lies past the 14 point styles.
  EXPECT_EQ(Fresh.operator()<TPointSeries>(99)->Pointer().Style(),
            TSeriesPointerStyle::psRectangle);
}

// Four distinct palette colours make each expected colour pin down exactly one palette index. The
// colour a dressed series takes depends on its place among the chart's series and on the flag
// passed in; passing false gives clSilver.
TEST(LineGallery, DressedSamplesTakeColoursByTheirPlace) {
  TChart Chart;
  const TColor A = RRGGBB(0x112233), B = RRGGBB(0x445566), C = RRGGBB(0x778899),
               D = RRGGBB(0xAABBCC);
  Chart.ColorPalette = {A, B, C, D};
  auto* First = new TLineSeries(&Chart);
  First->SetParentChart(&Chart);
  auto* Second = new TAreaSeries(&Chart);
  Second->SetParentChart(&Chart);
  auto* Disabled = new TLineSeries(&Chart);
  Disabled->SetParentChart(&Chart);
  First->DressForGallery(true);
  Second->DressForGallery(true);
  Disabled->DressForGallery(false);

  EXPECT_EQ(First->Count(), 4);
  EXPECT_FALSE(First->Marks().Visible());
  EXPECT_EQ(First->Marks().Font().Size(), 7);
  EXPECT_EQ(First->Marks().ArrowLength(), 4);
  EXPECT_EQ(First->Marks().DrawEvery(), 2);
  EXPECT_TRUE(First->ColorEachPoint());
  EXPECT_EQ(First->SeriesColor(), A) << "first series: palette index 0";
  EXPECT_EQ(Second->SeriesColor(), D) << "other series: palette index 3";
  EXPECT_EQ(Disabled->SeriesColor(), clSilver);
  // The area's gradient runs from its own colour, palette index 3, to palette index 1. ASSERT
  // stops the test before the pointer is dereferenced if no gradient exists.
  const TKelGradient* Fill = Second->AreaChartBrush().ExistingGradient();
  ASSERT_NE(Fill, nullptr);
  EXPECT_TRUE(Fill->Visible());
  EXPECT_EQ(Fill->StartColor(), D);
  EXPECT_EQ(Fill->EndColor(), B);

  // Switching gallery 3D on one series turns the whole chart's 3D view off and back on.
  First->SetGallery3D(false);
  EXPECT_FALSE(Chart.View3D());
  First->SetGallery3D(true);
  EXPECT_TRUE(Chart.View3D());
}
