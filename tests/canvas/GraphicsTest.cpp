/*
 * Checks the basic drawing objects. TPen setters fire OnChange only on a real change, and a width
 * of 0 is raised to 1. TFont converts between size and height at 96 dpi and stores only the
 * properties that differ from its defaults. TBrush Assign copies colour and style with a single
 * notification.
 */
#include "canvas/Graphics.h"

#include <gtest/gtest.h>

using namespace plotiva;

TEST(Graphics, SettersNotifyOnlyRealChanges) {
  TPen Pen;
  int Changes = 0;
  Pen.OnChange = [&](TGraphicsObject&) { ++Changes; };
  Pen.SetColor(clBlack);
  Pen.SetWidth(1);
  EXPECT_EQ(Changes, 0);
  Pen.SetColor(clRed);
  // Setting red a second time fires nothing, so only red and the dot style count, giving 2.
  Pen.SetColor(clRed);
  Pen.SetStyle(TPenStyle::psDot);
  EXPECT_EQ(Changes, 2);
  // The width is already 1, so clamping 0 up to 1 is no change and fires nothing.
  Pen.SetWidth(0); // a device pen is at least one pixel wide
  EXPECT_EQ(Pen.Width(), 1);
  EXPECT_EQ(Changes, 2);
}

TEST(Graphics, FontSizeAndHeightConvertAtNinetySixDpi) {
  struct Case {
    int Size;
    int Height;
  };
  // Height = -round(Size * 96 / 72); 8pt -> 10.67 -> 11, 9pt -> 12, 10pt -> 13.33 -> 13.
  const Case Cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {1, -1}};
  for (const Case& C : Cases) {
    TFont Font;
    Font.SetSize(C.Size);
    EXPECT_EQ(Font.Height(), C.Height) << C.Size;
    EXPECT_EQ(Font.Size(), C.Size);
  }
  TFont Font;
  // Defaults are Arial at 8 points, and an empty name leaves Arial in place.
  EXPECT_EQ(Font.Name(), QStringLiteral("Arial"));
  EXPECT_EQ(Font.Size(), 8);
  Font.SetName(QString());
  EXPECT_EQ(Font.Name(), QStringLiteral("Arial"));
}

TEST(Graphics, OnlyChangedFontPropertiesAreStored) {
  TFont Font;
  QStringList Written;
  // Asks each registered property whether it would be written. A fresh font writes none of them.
  for (const TPropInfo* P : Font.ClassInfo().Properties())
    if (P->ShouldWrite(Font)) Written << P->Name;
  EXPECT_TRUE(Written.isEmpty()) << Written.join(',').toStdString();
  Font.SetSize(12);
  Font.SetStyle(fsBold | fsItalic);
  Font.SetName(QStringLiteral("Liberation Serif"));
  Written.clear();
  for (const TPropInfo* P : Font.ClassInfo().Properties())
    if (P->ShouldWrite(Font)) Written << P->Name;
  // Size is not written; the font is saved through Height, Name and Style.
  EXPECT_EQ(Written, QStringList({"Height", "Name", "Style"}));
}

TEST(Graphics, AssignCopiesDeviceStateAndNotifiesOnce) {
  TBrush From, To;
  From.SetColor(clBlue);
  From.SetStyle(TBrushStyle::bsCross);
  int Changes = 0;
  To.OnChange = [&](TGraphicsObject&) { ++Changes; };
  To.Assign(From);
  EXPECT_EQ(To.Color(), clBlue);
  EXPECT_EQ(To.Style(), TBrushStyle::bsCross);
  EXPECT_EQ(Changes, 1);
  // Copying equal values again fires nothing.
  To.Assign(From);
  EXPECT_EQ(Changes, 1);
}
