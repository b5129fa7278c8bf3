// Framed shapes: how a shape draws itself (rotation, styles, shadow, bevel,
// transparency, picture), its property rules and its legacy properties.
#include "ChartTestDoubles.h"
#include "canvas/FilterPoint.h"
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "engine/BackImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// A panel that draws into a recording canvas, and a shape on it.
struct TShapeFixture {
  TTrace Trace;
  TChart Panel;
  TTracingCanvas* Canvas;
  // Declared after Panel, so Panel already exists when the shape is made with it as owner, and the
  // shape is destroyed before the panel.
  TKelShape Shape{&Panel};
  TShapeFixture() {
    // A raw pointer is kept before ownership passes to the panel, so tests can read the recorded
    // calls. It stays valid while Panel holds the canvas.
    auto Owned = std::make_unique<TTracingCanvas>(Trace);
    Canvas = Owned.get();
    Panel.SetCanvas(std::move(Owned));
    Panel.SetView3D(false);
    Panel.Draw(nullptr, MakeRect(0, 0, 400, 250)); // sets up the canvas
    // This drops the calls from the setup draw, so tests see only what the shape draws.
    Canvas->Clear();
  }
};

} // namespace

// Corners turned about the centre (150, 80) with x' = round(x cos a + y sin a) + cx and
// y' = round(-x sin a + y cos a) + cy, worked out in a script.
TEST(KelCustomShape, RotatedRectangleCorners) {
  struct TCase {
    int Angle;
    TPointArray Corners;
  };
  // The rectangle 100..200 by 50..110 has its centre at (150, 80) and half sizes 50 and 30. At 90
  // degrees, cos is 0 and sin is 1, so the corner (-50, -30) gives x' = -30 + 150 = 120 and y' =
  // 50 + 80 = 130, the first expected point.
  const TCase Cases[] = {{30, {{92, 79}, {178, 29}, {208, 81}, {122, 131}}},
                         {90, {{120, 130}, {120, 30}, {180, 30}, {180, 130}}}};
  for (const TCase& Case : Cases) {
    TShapeFixture F;
    // With the shadow off, the single polygon recorded is the shape itself.
    F.Shape.Shadow().SetVisible(false);
    F.Shape.DrawRectRotated(MakeRect(100, 50, 200, 110), Case.Angle, 0);
    const auto Polygons = F.Canvas->CallsOf("Polygon");
    ASSERT_EQ(Polygons.size(), 1u) << Case.Angle;
    EXPECT_EQ(Polygons[0].Points, Case.Corners) << Case.Angle;
    EXPECT_TRUE(F.Canvas->CallsOf("Rectangle").empty()) << "no bevel on a turned shape";
  }
}

TEST(KelCustomShape, StylesShadowAndTransparency) {
  TShapeFixture F;
  const TRect R = MakeRect(10, 20, 110, 70);
  F.Shape.SetColor(clYellow);
  F.Shape.DrawRectRotated(R, 0, 0);
  // The default shadow is visible, so it is drawn first and the shape second.
  ASSERT_EQ(F.Canvas->Calls.size(), 2u) << "the shadow, then the shape";
  EXPECT_EQ(F.Canvas->Calls[1].Op, "Rectangle");
  EXPECT_EQ(F.Canvas->Calls[1].BrushColor, clYellow);
  EXPECT_EQ(F.Canvas->Calls[0].BrushColor, clBlack) << "black shadow";
  // The shadow's first point is the rectangle's top-left (10, 20) moved by 3 on each axis.
  EXPECT_EQ(F.Canvas->Calls[0].Points.front(), (TPoint{13, 23})) << "moved by the shadow size 3";

  F.Canvas->Clear();
  F.Shape.Brush().SetStyle(TBrushStyle::bsClear);
  F.Shape.SetShapeStyle(TChartObjectShapeStyle::fosEllipse);
  F.Shape.DrawRectRotated(R, 0, 0);
  ASSERT_EQ(F.Canvas->Calls.size(), 1u) << "no shadow behind a clear brush";
  EXPECT_EQ(F.Canvas->Calls[0].Op, "Ellipse");

  F.Canvas->Clear();
  // Outside loading, setting RoundSize switches the style to a rounded rectangle, replacing the
  // ellipse set above. The size reaches RoundRect as both corner values.
  F.Shape.SetRoundSize(10);
  F.Shape.DrawRectRotated(R, 0, 0);
  ASSERT_EQ(F.Canvas->CallsOf("RoundRect").size(), 1u);
  EXPECT_EQ(F.Canvas->CallsOf("RoundRect")[0].Values, (std::vector<double>{10, 10}));

  F.Canvas->Clear();
  F.Shape.SetTransparent(true);
  F.Shape.DrawRectRotated(R, 0, 0);
  // Not even the shadow is drawn.
  EXPECT_TRUE(F.Canvas->Calls.empty()) << "a transparent shape draws nothing";
}

TEST(KelCustomShape, BevelInsideTheFrameLimitedByTheSize) {
  struct TCase {
    TRect Rect;
    TPanelBevel Bevel;
    size_t Lines;
    TColor First;
  };
  // With BevelWidth 2, each ring is two polylines, so a 50-high rectangle gets 4. The 3-high
  // rectangle gets only 2. A raised bevel starts with the highlight colour, a lowered one with the
  // shadow colour, and bvNone draws none.
  const TCase Cases[] = {{MakeRect(0, 0, 100, 50), TPanelBevel::bvRaised, 4, clBtnHighlight},
                         {MakeRect(0, 0, 100, 50), TPanelBevel::bvLowered, 4, clBtnShadow},
                         {MakeRect(0, 0, 100, 3), TPanelBevel::bvRaised, 2, clBtnHighlight},
                         {MakeRect(0, 0, 100, 50), TPanelBevel::bvNone, 0, clNone}};
  for (const TCase& Case : Cases) {
    TShapeFixture F;
    F.Shape.Shadow().SetVisible(false);
    F.Shape.SetBevel(Case.Bevel);
    F.Shape.DrawRectRotated(Case.Rect, 0, 0);
    const auto Lines = F.Canvas->CallsOf("Polyline");
    ASSERT_EQ(Lines.size(), Case.Lines) << "two lines per ring of BevelWidth 2";
    if (!Lines.empty()) EXPECT_EQ(Lines.front().PenColor, Case.First);
  }
}

TEST(KelCustomShape, TransparencyBlendsWithWhatIsBehind) {
  TCustomKelPanelExtended Panel;
  TCanvas3D& C = Panel.Canvas();
  // This uses a real canvas rather than a recording one, so pixels can be read back. The white
  // fill gives the shape a background to blend with.
  C.InitWindow(nullptr, &Panel.View3DOptions(), clWhite, false, MakeRect(0, 0, 100, 100));
  C.Brush().SetColor(clWhite);
  C.FillRect(MakeRect(0, 0, 100, 100));
  TKelShape Shape(&Panel);
  Shape.Shadow().SetVisible(false);
  Shape.Pen().SetVisible(false);
  Shape.SetColor(clRed);
  Shape.SetTransparency(50);
  Shape.DrawRectRotated(MakeRect(10, 10, 60, 60), 0, 0);
  // Background weight (255 - round(50 * 2.55)) / 255 of white, the rest red; in
  // doubles 50 * 2.55 is just below 127.5, so the weight is 128 / 255.
  EXPECT_EQ(C.GetPixel(30, 30), RGBColor(255, 128, 128));
  // A point outside the shape's rectangle keeps the background.
  EXPECT_EQ(C.GetPixel(80, 80), clWhite);
}

// A picture with filters but no image filters the background the shape lets
// through: inverted white is black, so only the shape's own half of red remains.
TEST(KelCustomShape, FiltersOfAnEmptyPictureWorkOnTheBackground) {
  struct TCase {
    const char* Name;
    bool Filter;
    bool Shadow;
    TColor Expected;
  };
  // A visible shadow leaves the pixel at (30, 30) the same as without one. In the inverted case,
  // red keeps 127/255 of 255, which is 127, and the black background adds 0.
  const TCase Cases[] = {{"plain", false, false, RGBColor(255, 128, 128)},
                         {"with a shadow", false, true, RGBColor(255, 128, 128)},
                         {"inverted background", true, false, RGBColor(127, 0, 0)}};
  for (const TCase& Case : Cases) {
    TCustomKelPanelExtended Panel;
    TCanvas3D& C = Panel.Canvas();
    C.InitWindow(nullptr, &Panel.View3DOptions(), clWhite, false, MakeRect(0, 0, 100, 100));
    C.Brush().SetColor(clWhite);
    C.FillRect(MakeRect(0, 0, 100, 100));
    TKelShape Shape(&Panel);
    Shape.Shadow().SetVisible(Case.Shadow);
    Shape.Pen().SetVisible(false);
    Shape.SetColor(clRed);
    Shape.SetTransparency(50);
    // The filter is added without setting a graphic, so the picture exists but has no image.
    if (Case.Filter) Shape.Picture()->Filters()->Add<TInvertFilter>();
    Shape.DrawRectRotated(MakeRect(10, 10, 60, 60), 0, 0);
    EXPECT_EQ(C.GetPixel(30, 30), Case.Expected) << Case.Name;
  }
}

TEST(KelCustomShape, PictureFillsTheShapeInsteadOfTheBrush) {
  TShapeFixture F;
  QImage Image(4, 4, QImage::Format_RGB32);
  // The 4 by 4 image is stretched over the shape with a single StretchDraw call.
  Image.fill(Qt::green);
  F.Shape.Picture()->SetGraphic(Image);
  F.Shape.Shadow().SetVisible(false);
  F.Shape.SetRoundSize(8);
  F.Shape.DrawRectRotated(MakeRect(0, 0, 40, 40), 0, 0);
  ASSERT_EQ(F.Canvas->CallsOf("StretchDraw").size(), 1u);
  // RoundSize 8 has switched the style to a rounded rectangle, so the picture is clipped to that
  // outline.
  const auto Clips = F.Canvas->CallsOf("ClipRoundRectangle");
  EXPECT_EQ(Clips.size(), 1u) << "clipped to the rounded rectangle";
  const auto Outline = F.Canvas->CallsOf("RoundRect");
  ASSERT_EQ(Outline.size(), 1u);
  EXPECT_EQ(Outline[0].BrushStyle, TBrushStyle::bsClear)
      << "the frame does not paint over the picture";
  // A depth of 0 shows the clip was removed after drawing, so later drawing on the canvas is not
  // clipped.
  EXPECT_EQ(F.Canvas->ClipDepth(), 0);
}

TEST(KelCustomShape, RoundSizeSwitchesTheStyleOnlyWhenSetByAUser) {
  TChart Panel;
  TKelShape Shape(&Panel);
  Shape.SetRoundSize(0);
  // A round size of 0 leaves the style as a rectangle.
  EXPECT_EQ(Shape.ShapeStyle(), TChartObjectShapeStyle::fosRectangle);
  // While the panel is loading, setting RoundSize does not change the style, so a style read from
  // storage survives.
  Panel.BeginLoading();
  Shape.SetRoundSize(12);
  EXPECT_EQ(Shape.ShapeStyle(), TChartObjectShapeStyle::fosRectangle)
      << "loading keeps the stored style";
  Panel.EndLoading();
  Shape.SetRoundSize(10);
  EXPECT_EQ(Shape.ShapeStyle(), TChartObjectShapeStyle::fosRoundRectangle);
}

TEST(KelCustomShape, LegacyShadowPropertiesAreReadButNeverWritten) {
  TKelShape Shape;
  const TClassInfo& Info = Shape.ClassInfo();
  // Writing through the property info works the way reading stored values does. The single legacy
  // size sets both the horizontal and the vertical shadow size.
  Info.FindProperty("ShadowSize")->SetValue(Shape, TPropValue(std::int64_t(7)));
  EXPECT_EQ(Shape.Shadow().HorizSize(), 7);
  EXPECT_EQ(Shape.Shadow().VertSize(), 7);
  Info.FindProperty("ShadowColor")->SetValue(Shape, TPropValue(std::int64_t(clRed)));
  EXPECT_EQ(Shape.Shadow().Color(), clRed);
  // ShouldWrite is false for these legacy names, so their values are stored only through Shadow.
  EXPECT_FALSE(Info.FindProperty("ShadowSize")->ShouldWrite(Shape));
  EXPECT_FALSE(Info.FindProperty("ShadowColor")->ShouldWrite(Shape));
  EXPECT_FALSE(Info.FindProperty("Gradient")->ShouldWrite(Shape)) << "kept by the brush";
}

TEST(KelCustomShape, DefaultsStoringAndAssign) {
  TKelShape Shape;
  EXPECT_EQ(Shape.Emboss()->Visible(), false);
  EXPECT_EQ(Shape.Emboss()->Size(), 3);
  EXPECT_TRUE(Shape.Shadow().Visible());
  EXPECT_EQ(Shape.Shadow().Color(), clBlack);
  EXPECT_EQ(Shape.Shadow().Size(), 3);
  EXPECT_EQ(Shape.BevelWidth(), 2);
  EXPECT_EQ(Shape.RoundSize(), 16);

  TChartTitle Title; // transparent by default
  const TPropInfo* Transparent = Title.ClassInfo().FindProperty("Transparent");
  // Title starts transparent, so the property is written only once it differs from that.
  EXPECT_FALSE(Transparent->ShouldWrite(Title));
  Title.SetTransparent(false);
  EXPECT_TRUE(Transparent->ShouldWrite(Title));

  TKelShape Source;
  Source.SetBevel(TPanelBevel::bvLowered);
  Source.SetColor(clAqua);
  Source.SetTransparency(30);
  Source.Emboss()->SetVisible(true);
  Source.Pen().SetColor(clRed);
  Source.SetVisible(false);
  TKelShape Copy;
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Bevel(), TPanelBevel::bvLowered);
  EXPECT_EQ(Copy.Color(), clAqua);
  EXPECT_EQ(Copy.Transparency(), 30);
  // ExistingEmboss and ExistingPicture report only what already exists, so they show what Assign
  // created: an emboss, because the source has one, but no picture.
  ASSERT_NE(Copy.ExistingEmboss(), nullptr);
  EXPECT_TRUE(Copy.ExistingEmboss()->Visible());
  EXPECT_EQ(Copy.Pen().Color(), clRed);
  EXPECT_FALSE(Copy.Visible());
  EXPECT_EQ(Copy.ExistingPicture(), nullptr) << "nothing made that the source lacks";
}

TEST(KelCustomShapePosition, WritingLeftOrTopPlacesTheShape) {
  TChartTitle Title;
  // Bounds include both edges, so 0..99 is 100 pixels wide.
  Title.ShapeBounds = MakeRect(0, 0, 99, 19);
  EXPECT_EQ(Title.Width(), 100);
  EXPECT_EQ(Title.Height(), 20);
  // SetTop moves the bounds down to 30..49, keeping the height of 20, and turns on the custom
  // position.
  Title.SetTop(30);
  EXPECT_TRUE(Title.CustomPosition());
  EXPECT_EQ(Title.ShapeBounds, MakeRect(0, 30, 99, 49));
  Title.SetWidth(10);
  // The right edge becomes Left + 10 - 1, which is 9.
  EXPECT_EQ(Title.ShapeBounds.Right, 9);
  TChartTitle Copy;
  Copy.Assign(Title);
  EXPECT_TRUE(Copy.CustomPosition());
  EXPECT_EQ(Copy.Top(), 30);
}
