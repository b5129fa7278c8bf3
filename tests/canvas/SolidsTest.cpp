// 3D solids and canvas operations checked as structure through the recording
// canvas. Projected corners are worked out by hand from the view: orthogonal at
// 45 degrees maps (x, y, z) to (x + z, y - z).
#include "CanvasTestSupport.h"

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/KelFont.h"
#include "canvas/RecordingCanvas.h"
#include "canvas/Shadow.h"
#include "canvas/View3DOptions.h"
#include "core/Color.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

// The cube spans x 100..150, y 50..120 and z 10..40, so the front corner (100, 50, 10) projects to
// (110, 40). With DarkSides on, the right side is darkened by 128 and the top by 64.
TEST(Solids, CubeDrawsVisibleFacesInOrderWithDarkenedSides) {
  TRecorder R;
  R.Canvas.Brush().SetColor(clRed);
  R.Canvas.Cube(100, 150, 50, 120, 10, 40, true, 0);
  const auto Faces = R.Canvas.CallsOf("Polygon");
  ASSERT_EQ(Faces.size(), 3u) << "front, right side and top face the viewer";
  // Front (z = 10), right side (x = 150), top (y = 50).
  EXPECT_EQ(Faces[0].Points, Pts({{110, 40}, {160, 40}, {160, 110}, {110, 110}}));
  EXPECT_EQ(Faces[0].BrushColor, clRed);
  EXPECT_EQ(Faces[1].Points, Pts({{160, 40}, {190, 10}, {190, 80}, {160, 110}}));
  EXPECT_EQ(Faces[1].BrushColor, RGBColor(127, 0, 0)); // 255 - 128
  EXPECT_EQ(Faces[2].Points, Pts({{140, 10}, {190, 10}, {160, 40}, {110, 40}}));
  EXPECT_EQ(Faces[2].BrushColor, RGBColor(191, 0, 0)); // 255 - 64
  // The cube changes the brush colour for each face and puts the base colour back when it is done.
  EXPECT_EQ(R.Canvas.Brush().Color(), clRed) << "the base colour comes back";

  // Without DarkSides every face keeps the base colour.
  R.Canvas.Clear();
  R.Canvas.Cube(100, 150, 50, 120, 10, 40, false, 0);
  for (const TCanvasCall& C : R.Canvas.CallsOf("Polygon"))
    EXPECT_EQ(C.BrushColor, clRed);
}

// With a clear brush the hidden faces would show through, so five faces are drawn, in this order:
// front, right, left, top, bottom. The back face at z = 40 is not among them.
TEST(Solids, CubeWithClearBrushDrawsAllFiveFaces) {
  TRecorder R;
  R.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  R.Canvas.Cube(100, 150, 50, 120, 10, 40, true, 0);
  const auto Faces = R.Canvas.CallsOf("Polygon");
  ASSERT_EQ(Faces.size(), 5u);
  EXPECT_EQ(Faces[0].Points[0], (TPoint{110, 40}));                                // front
  EXPECT_EQ(Faces[1].Points[0], (TPoint{160, 40}));                                // right
  // The left face is at x = 100: (100, 50, 40) projects to (140, 10) and (100, 120, 10) to (110,
  // 110).
  EXPECT_EQ(Faces[2].Points, Pts({{140, 10}, {110, 40}, {110, 110}, {140, 80}}));  // left
  EXPECT_EQ(Faces[3].Points[0], (TPoint{140, 10}));                                // top
  // The bottom face is at y = 120: (150, 120, 10) projects to (160, 110) and (150, 120, 40) to
  // (190, 80).
  EXPECT_EQ(Faces[4].Points, Pts({{110, 110}, {160, 110}, {190, 80}, {140, 80}})); // bottom
}

TEST(Solids, CubeSeenFromBehindDrawsItsBackFace) {
  TRecorder R;
  // Rotation 180, elevation 0: x mirrors about the centre (400 - x), depth is invisible.
  R.Rotated(180, 0);
  R.Canvas.Brush().SetColor(clBlue);
  R.Canvas.Cube(100, 150, 50, 120, 10, 40, true, 0);
  const auto Faces = R.Canvas.CallsOf("Polygon");
  ASSERT_FALSE(Faces.empty());
  EXPECT_EQ(Faces[0].Points, Pts({{250, 50}, {300, 50}, {300, 120}, {250, 120}}));
}

// In the first case the shaft's half width is 20 * 50% / 2 = 5, giving y 15 and 5. The head's base
// sits Height = 30 before the tip at x 80, and its corners lie Width / 2 = 10 from the axis. The
// points run: shaft start on both sides, shaft end, head corner, tip, other head corner, other
// shaft end.
TEST(Solids, ArrowPointsAreTheSevenCornersOfShaftAndHead) {
  struct TCase {
    double Percent;
    TPoint From, To;
    int Width, Height;
    TPointArray Expected;
  };
  const TCase Cases[] = {
      {50,
       {10, 10},
       {110, 10},
       20,
       30,
       {{10, 15}, {10, 5}, {80, 5}, {80, 0}, {110, 10}, {80, 20}, {80, 15}}},
      {50,
       {100, 100},
       {40, 20},
       16,
       25,
       {{103, 98}, {97, 102}, {52, 42}, {49, 45}, {40, 20}, {61, 35}, {58, 38}}},
      // The head is never longer than the arrow.
      {80,
       {5, 200},
       {5, 50},
       10,
       500,
       {{9, 200}, {1, 200}, {1, 200}, {0, 200}, {5, 50}, {10, 200}, {9, 200}}},
      {30, {0, 0}, {7, -3}, 12, 4, {{1, 2}, {-1, -2}, {3, -3}, {1, -7}, {7, -3}, {6, 4}, {4, 0}}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(TKelCanvas::GetArrowPoints(C.Percent, C.From, C.To, C.Width, C.Height), C.Expected)
        << C.From.X << "," << C.From.Y;
  // When From equals To there is no direction, and no points are returned.
  EXPECT_TRUE(TKelCanvas::GetArrowPoints(50, {3, 3}, {3, 3}, 10, 10).empty());

  // The filled arrow is recorded as one Polygon. The unfilled one is recorded only as MoveTo and
  // LineTo steps, and the zero-length arrow records nothing at all.
  TRecorder R(false);
  R.Canvas.Arrow(true, 50, TPoint{10, 10}, TPoint{110, 10}, 20, 30);
  R.Canvas.Arrow(false, 50, TPoint{10, 10}, TPoint{110, 10}, 20, 30);
  R.Canvas.Arrow(true, 50, TPoint{10, 10}, TPoint{10, 10}, 20, 30); // zero length: nothing
  ASSERT_EQ(R.Canvas.CallsOf("Polygon").size(), 1u);
  EXPECT_EQ(R.Canvas.CallsOf("Polygon")[0].Points, Cases[0].Expected);
  QStringList Ops;
  for (const TCanvasCall& C : R.Canvas.Calls)
    Ops << C.Op;
  EXPECT_EQ(Ops, QStringList({"Polygon", "MoveTo", "LineTo", "LineTo", "MoveTo", "LineTo"}));
  EXPECT_EQ(R.Canvas.Calls[3].Points[0], (TPoint{80, 20})); // on to point 5
  EXPECT_EQ(R.Canvas.Calls[5].Points[0], (TPoint{80, 0}));  // from the tip to point 3
}

// The cylinder spans x 100..160, y 50..200 and z 0..60. Side faces facing the viewer wind
// counter-clockwise, and each side's darkening is a multiple of 16 of at most 128.
TEST(Solids, CylinderAndConeDrawFacingSidesThenOneCap) {
  TRecorder R;
  R.Canvas.Brush().SetColor(RGBColor(200, 200, 200));
  R.Canvas.Cylinder(true, 100, 50, 160, 200, 0, 60, true);
  const auto Faces = R.Canvas.CallsOf("Polygon");
  // 16 sides, about half of them facing the viewer, then the top cap.
  ASSERT_GE(Faces.size(), 8u);
  ASSERT_LE(Faces.size(), 10u);
  for (size_t i = 0; i + 1 < Faces.size(); ++i) {
    ASSERT_EQ(Faces[i].Points.size(), 4u);
    EXPECT_FALSE(TurnsClockwise(Faces[i].Points[0], Faces[i].Points[1], Faces[i].Points[2]));
    // Darkened by |i - 8| * 16 for the face counter i.
    const int Amount = 200 - RedOf(Faces[i].BrushColor);
    EXPECT_EQ(Amount % 16, 0);
    EXPECT_LE(Amount, 128);
  }
  EXPECT_EQ(Faces.back().Points.size(), 16u);
  // The cap is darkened by 64: 200 - 64 = 136 on every channel.
  EXPECT_EQ(Faces.back().BrushColor, RGBColor(136, 136, 136)) << "cap darkened by 64";
  // The top cap of a vertical cylinder at orthogonal 45 degrees: centre x 130 + 30, y 50 - 30.
  const TRect Cap = PolygonBoundingRect(Faces.back().Points);
  EXPECT_NEAR((Cap.Left + Cap.Right) / 2.0, 160, 1);
  EXPECT_NEAR((Cap.Top + Cap.Bottom) / 2.0, 20, 1);

  // A cone narrows to its apex: every side is a quadrilateral with two equal points.
  R.Canvas.Clear();
  R.Canvas.Cone(true, 100, 50, 160, 200, 0, 60, false, 0);
  const auto ConeFaces = R.Canvas.CallsOf("Polygon");
  ASSERT_FALSE(ConeFaces.empty());
  // Each cone side keeps the quadrilateral form, with its last two points both at the apex.
  EXPECT_EQ(ConeFaces[0].Points[2], ConeFaces[0].Points[3]);
}

// CylinderSides is shared by every test, so it is saved first and put back at the end. Each count
// below three gives a cap of three points.
TEST(Solids, SideCountsBelowThreeAreRaised) {
  TRecorder R;
  const int Saved = CylinderSides;
  for (int Sides : {-5, 0, 1, 2}) {
    CylinderSides = Sides;
    R.Canvas.Clear();
    R.Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    R.Canvas.Cylinder(false, 100, 50, 160, 200, 0, 60, true);
    const auto Faces = R.Canvas.CallsOf("Polygon");
    ASSERT_FALSE(Faces.empty()) << Sides;
    EXPECT_EQ(Faces.back().Points.size(), 3u) << "a three-point cap";
  }
  CylinderSides = Saved;
}

// The ellipse has corners (100, 100) and (140, 120) at depth 20. The orthogonal view shifts both
// corners by (+20, -20).
TEST(Solids, EllipseWithZDependsOnTheView) {
  TRecorder Ortho;
  Ortho.Canvas.EllipseWithZ(100, 100, 140, 120, 20);
  ASSERT_EQ(Ortho.Canvas.CallsOf("Ellipse").size(), 1u);
  EXPECT_EQ(Ortho.Canvas.CallsOf("Ellipse")[0].Points, Pts({{120, 80}, {160, 100}}));

  TRecorder Flat(false);
  Flat.Canvas.EllipseWithZ(100, 100, 140, 120, 20);
  // The flat canvas applies no depth shift and records the right and bottom one pixel further out:
  // (141, 121).
  EXPECT_EQ(Flat.Canvas.CallsOf("Ellipse")[0].Points, Pts({{100, 100}, {141, 121}}));

  TRecorder Rotated;
  // With this rotation the ellipse is recorded as a CircleSegments-point Polygon. With a clear
  // brush it becomes a single Polyline outline instead.
  Rotated.Rotated(345, 345);
  Rotated.Canvas.EllipseWithZ(100, 100, 140, 120, 20);
  ASSERT_EQ(Rotated.Canvas.CallsOf("Polygon").size(), 1u);
  EXPECT_EQ(Rotated.Canvas.CallsOf("Polygon")[0].Points.size(), size_t(CircleSegments));
  Rotated.Canvas.Clear();
  Rotated.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Rotated.Canvas.EllipseWithZ(100, 100, 140, 120, 20);
  ASSERT_EQ(Rotated.Canvas.CallsOf("Polyline").size(), 1u);
}

// The pie is centred at (200, 150) with radii 80 and 60, depth 0..30, and spans angles 0 to pi /
// 2.
TEST(Solids, Pie3DDrawsItsFrontFaceLast) {
  TRecorder R;
  R.Canvas.Brush().SetColor(clLime);
  R.Canvas.Pie3D(200, 150, 80, 60, 0, 30, 0, std::numbers::pi / 2, true, true, 0, nullptr, 0,
                 TEdgeStyle::edNone, 0);
  const auto Faces = R.Canvas.CallsOf("Polygon");
  ASSERT_GE(Faces.size(), 3u);
  // The top face, drawn last: the centre and the quarter arc from 3 o'clock up to
  // 12 o'clock. The pie lies on its base at depth 0, so its top face is at depth 30,
  // which this view draws 30 pixels right and 30 up.
  const TCanvasCall& Front = Faces.back();
  EXPECT_EQ(Front.BrushColor, clLime);
  // The arc starts at 3 o'clock, 200 + 80 + 30 = 310, and ends at 12 o'clock, 150 - 60 - 30 = 60.
  // The last point is the shifted centre (230, 120).
  EXPECT_EQ(Front.Points.front(), (TPoint{310, 120}));
  EXPECT_EQ(Front.Points[Front.Points.size() - 2], (TPoint{230, 60}));
  EXPECT_EQ(Front.Points.back(), (TPoint{230, 120}));
  for (size_t i = 0; i + 1 < Faces.size(); ++i)
    EXPECT_NE(Faces[i].BrushColor, clLime) << "sides are darker";

  // A donut slice has a hole: its front face runs out along the outer arc and
  // back along the inner one.
  R.Canvas.Clear();
  R.Canvas.Pie3D(200, 150, 80, 60, 0, 30, 0, std::numbers::pi / 2, false, false, 50, nullptr, 0,
                 TEdgeStyle::edNone, 0);
  const TCanvasCall Donut = R.Canvas.CallsOf("Polygon").back();
  // A hole of 50 gives an inner radius of 80 * 50% = 40. The inner arc therefore ends back at 3
  // o'clock, at 230 + 40 = 270.
  EXPECT_EQ(Donut.Points.back(), (TPoint{270, 120}));
}

// Zoom 200 doubles the font for drawing only. The second call still gives -21 and the canvas font
// stays at -11, which shows the zoom is applied to a copy each time.
TEST(Solids, TextOut3DZoomsACopyOfTheFont) {
  TRecorder R;
  R.Options.SetZoom(200);
  R.Init();
  R.Canvas.TextOut3D(210, 140, 5, QStringLiteral("A"));
  R.Canvas.TextOut3D(210, 140, 5, QStringLiteral("A"));
  const auto Texts = R.Canvas.CallsOf("TextOut");
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts[0].FontHeight, -21) << "16 points";
  EXPECT_EQ(Texts[1].FontHeight, -21) << "the zoom does not compound";
  EXPECT_EQ(R.Canvas.Font().Height(), -11);
  EXPECT_EQ(Texts[0].Points[0], (TPoint{230, 120})) << "(5 + 10) * 2 + 200, (-10 - 5) * 2 + 150";

  // ZoomText ztNo: fonts keep their size; a tiny zoom never makes a font vanish.
  R.Options.SetZoomText(TCanvasZoomText::ztNo);
  // The options are read only at Init, so each change to them is followed by Init before drawing.
  R.Init();
  R.Canvas.TextOut3D(0, 0, 0, QStringLiteral("B"));
  EXPECT_EQ(R.Canvas.CallsOf("TextOut").back().FontHeight, -11);
  R.Options.SetZoomText(TCanvasZoomText::ztAuto);
  R.Options.SetZoom(1);
  R.Init();
  R.Canvas.TextOut3D(0, 0, 0, QStringLiteral("C"));
  // At zoom 1 the height -11 would shrink to 0, yet it is kept at -1.
  EXPECT_EQ(R.Canvas.CallsOf("TextOut").back().FontHeight, -1);
}

// The text extent grows by the absolute shadow offsets: -3 adds 3 to the width and 2 adds 2 to the
// height. A visible emboss adds its own offset on top.
TEST(Solids, TextWidthCountsVisibleShadowAndEmboss) {
  TRecorder R(false);
  const int Plain = R.Canvas.TextWidth(QStringLiteral("Hello"));
  const int PlainHeight = R.Canvas.TextHeight(QStringLiteral("Hello"));
  TKelFont Font;
  Font.Shadow()->SetHorizSize(-3);
  Font.Shadow()->SetVertSize(2);
  R.Canvas.AssignFont(Font);
  EXPECT_EQ(R.Canvas.TextWidth(QStringLiteral("Hello")), Plain + 3);
  EXPECT_EQ(R.Canvas.TextHeight(QStringLiteral("Hello")), PlainHeight + 2);
  // The font is changed after AssignFont without being assigned again. The canvas still sees the
  // change because it keeps a link to this font (see LastFont below).
  Font.Emboss()->SetVisible(true);
  Font.Emboss()->SetHorizSize(4);
  EXPECT_EQ(R.Canvas.TextWidth(QStringLiteral("Hello")), Plain + 7);
  Font.Shadow()->SetVisible(false);
  EXPECT_EQ(R.Canvas.TextWidth(QStringLiteral("Hello")), Plain + 4);
}

// FontZoom 150 turns size 10 into 15. AssignFont links the canvas and the font both ways, through
// LastFont and ICanvas.
TEST(Solids, AssignFontZoomsCopiesAndLinksTheFont) {
  TRecorder R(false);
  R.Options.SetFontZoom(150);
  R.Init(false);
  TKelFont Font;
  Font.SetSize(10);
  Font.SetColor(clRed);
  Font.SetInterCharSize(2);
  R.Canvas.AssignFont(Font);
  EXPECT_EQ(R.Canvas.Font().Size(), 15);
  EXPECT_EQ(R.Canvas.Font().Color(), clRed);
  EXPECT_EQ(R.Canvas.LastFont(), &Font);
  EXPECT_EQ(Font.ICanvas, &R.Canvas);
  R.Canvas.SetMonochrome(true);
  R.Canvas.AssignFont(Font);
  EXPECT_EQ(R.Canvas.Font().Color(), clBlack);
  // ResetState undoes both links and returns the canvas font to Arial at size 8.
  R.Canvas.ResetState();
  EXPECT_EQ(R.Canvas.LastFont(), nullptr);
  EXPECT_EQ(Font.ICanvas, nullptr);
  EXPECT_EQ(R.Canvas.Font().Size(), 8);
  EXPECT_EQ(R.Canvas.Font().Name(), QStringLiteral("Arial"));
}

// The third argument is the background colour. A colour makes the background opaque in that
// colour, while clNone makes it transparent.
TEST(Solids, AssignBrushSetsStyleBackgroundAndGradient) {
  TRecorder R(false);
  TChartBrush Brush;
  Brush.SetStyle(TBrushStyle::bsCross);
  R.Canvas.AssignBrush(Brush, clBlue, clYellow);
  EXPECT_EQ(R.Canvas.Brush().Style(), TBrushStyle::bsCross);
  EXPECT_EQ(R.Canvas.Brush().Color(), clBlue);
  EXPECT_EQ(R.Canvas.BackMode(), TCanvasBackMode::cbmOpaque);
  EXPECT_EQ(R.Canvas.BackColor(), clYellow);
  R.Canvas.AssignBrush(Brush, clBlue, clNone);
  EXPECT_EQ(R.Canvas.BackMode(), TCanvasBackMode::cbmTransparent);
  EXPECT_EQ(R.Canvas.ActiveGradient(), nullptr);

  Brush.SetStyle(TBrushStyle::bsSolid);
  // A visible gradient on a solid brush becomes the canvas's active gradient, and the shapes drawn
  // next record it.
  Brush.Gradient()->SetVisible(true);
  R.Canvas.AssignBrush(Brush, clBlue, clNone);
  ASSERT_NE(R.Canvas.ActiveGradient(), nullptr);
  R.Canvas.Rectangle(10, 10, 50, 40);
  EXPECT_TRUE(R.Canvas.CallsOf("Rectangle").back().GradientVisible);

  R.Canvas.SetMonochrome(true);
  R.Canvas.AssignBrush(Brush, clBlue, clNone);
  // On a monochrome canvas the brush colour is forced to white, whatever colour is passed.
  EXPECT_EQ(R.Canvas.Brush().Color(), clWhite);
}

// The width and style come from the chart pen, while the colour comes from the second argument.
TEST(Solids, AssignVisiblePenHidesOrCopiesThePen) {
  TRecorder R(false);
  TChartPen Pen;
  Pen.SetWidth(3);
  Pen.SetStyle(TPenStyle::psDash);
  R.Canvas.AssignVisiblePenColor(Pen, clRed);
  EXPECT_EQ(R.Canvas.Pen().Width(), 3);
  EXPECT_EQ(R.Canvas.Pen().Style(), TPenStyle::psDash);
  EXPECT_EQ(R.Canvas.Pen().Color(), clRed);
  Pen.SetSmallDots(true);
  R.Canvas.AssignVisiblePenColor(Pen, clLime);
  // SmallDots overrides the dash style with psAlternate.
  EXPECT_EQ(R.Canvas.Pen().Style(), TPenStyle::psAlternate);
  Pen.Hide();
  R.Canvas.AssignVisiblePenColor(Pen, clRed);
  // A hidden pen only sets psClear, so the lime colour from the previous call stays.
  EXPECT_EQ(R.Canvas.Pen().Style(), TPenStyle::psClear);
  EXPECT_EQ(R.Canvas.Pen().Color(), clLime) << "a hidden pen changes nothing else";
  TPen Plain;
  Plain.SetColor(clBlue);
  R.Canvas.SetMonochrome(true);
  R.Canvas.AssignVisiblePen(Plain);
  EXPECT_EQ(R.Canvas.Pen().Color(), clBlack);
}

// Each recorded call keeps the stack of open element names, outermost first. An EndElement with no
// open element leaves the stack empty, so the later MoveTo records no elements.
TEST(Solids, ElementGroupsAndNeutralPolylines) {
  TRecorder R(false);
  R.Canvas.BeginElement(QStringLiteral("Panel"), nullptr);
  R.Canvas.BeginElement(QStringLiteral("Title"), nullptr);
  R.Canvas.Rectangle(0, 0, 5, 5);
  R.Canvas.EndElement();
  const TPoint Line[] = {{1, 1}, {5, 1}, {5, 9}};
  R.Canvas.Polyline(Line);
  R.Canvas.EndElement();
  R.Canvas.EndElement(); // unbalanced: ignored
  R.Canvas.MoveTo(0, 0);
  // The recording canvas logs the Polyline as one call. Only the neutral canvas below breaks it
  // into steps.
  ASSERT_EQ(R.Canvas.Calls.size(), 3u);
  EXPECT_EQ(R.Canvas.Calls[0].Elements, QStringList({"Panel", "Title"}));
  EXPECT_EQ(R.Canvas.Calls[1].Op, QStringLiteral("Polyline"));
  EXPECT_EQ(R.Canvas.Calls[1].Elements, QStringList({"Panel"}));
  EXPECT_TRUE(R.Canvas.Calls[2].Elements.isEmpty());

  // The neutral canvas turns a polyline into MoveTo and LineTo.
  struct TSteps : TKelNeutralCanvas {
    QStringList Ops;
    void MoveTo(int X, int Y) override { Ops << QStringLiteral("M%1,%2").arg(X).arg(Y); }
    void LineTo(int X, int Y) override { Ops << QStringLiteral("L%1,%2").arg(X).arg(Y); }
  } Steps;
  Steps.Polyline(Line);
  EXPECT_EQ(Steps.Ops, QStringList({"M1,1", "L5,1", "L5,9"}));
}

// In every case the fill uses the shadow colour with a solid brush. A point list gives a Polygon,
// no points and false give a FillRect, and true gives an Ellipse.
TEST(Solids, ShadowsFillTheirShapeInTheShadowColour) {
  TRecorder R(false);
  TKelShadow Shadow;
  Shadow.SetColor(clGray);
  Shadow.SetSmooth(false);
  const TPoint Tri[] = {{0, 0}, {10, 0}, {5, 8}};
  R.Canvas.PaintShadow(Shadow, TRect{}, 0, 0, 2, Tri, 0, false);
  R.Canvas.PaintShadow(Shadow, MakeRect(0, 0, 20, 10), 0, 0, -1, {}, 0, false);
  R.Canvas.PaintShadow(Shadow, MakeRect(0, 0, 20, 10), 0, 0, -1, {}, 0, true);
  Shadow.SetSmooth(true);
  R.Canvas.PaintShadow(Shadow, MakeRect(0, 0, 20, 10), 0, 0, -1, {}, 0, true);
  QStringList Ops;
  for (const TCanvasCall& C : R.Canvas.Calls) {
    Ops << C.Op;
    EXPECT_EQ(C.BrushColor, clGray);
    EXPECT_EQ(C.BrushStyle, TBrushStyle::bsSolid);
  }
  EXPECT_EQ(Ops, QStringList({"Polygon", "FillRect", "Ellipse", "Ellipse"}));
  EXPECT_EQ(R.Canvas.Calls[0].Points.size(), 3u);
  EXPECT_FALSE(R.Canvas.Calls[2].GradientVisible);
  EXPECT_TRUE(R.Canvas.Calls[3].GradientVisible) << "smooth: a radial gradient";
  // A smooth shadow ellipse is filled with a radial gradient and drawn with no outline.
  EXPECT_EQ(R.Canvas.Calls[3].PenStyle, TPenStyle::psClear);
  EXPECT_EQ(R.Canvas.ActiveGradient(), nullptr) << "the canvas gradient is restored";
}

TEST(Solids, ClipStackNestsOnTheRecordingCanvas) {
  TRecorder R(false);
  R.Canvas.ClipRectangle(MakeRect(0, 0, 100, 100));
  R.Canvas.ClipPolygon(std::array{TPoint{0, 0}, TPoint{50, 0}, TPoint{0, 50}}, false);
  // The polygon clip is pushed on the same stack as the rectangle.
  EXPECT_EQ(R.Canvas.ClipDepth(), 2) << "polygon clips are saved too, so pops stay balanced";
  R.Canvas.UnClipRectangle();
  R.Canvas.UnClipRectangle();
  R.Canvas.UnClipRectangle();
  // The third UnClipRectangle finds the stack empty and leaves the depth at 0.
  EXPECT_EQ(R.Canvas.ClipDepth(), 0);
  R.Canvas.ClipCube(MakeRect(10, 10, 50, 50), 0, 20);
  EXPECT_EQ(R.Canvas.CallsOf("ClipCube").size(), 0u);
  // The count of two includes the polygon clip made at the top of this test. The cube adds one
  // more polygon clip and no ClipCube call.
  EXPECT_EQ(R.Canvas.CallsOf("ClipPolygon").size(), 2u)
      << "a cube clips to the hull of its corners";
}

TEST(Solids, NeutralCanvasKeepsBackgroundAndAlignmentAsValues) {
  TRecorder R(false);
  EXPECT_EQ(R.Canvas.Description(), QStringLiteral("Recording"));
  EXPECT_FALSE(R.Canvas.UseBuffer());
  EXPECT_EQ(R.Canvas.Bitmap(), nullptr);
  R.Canvas.SetBackColor(clAqua);
  R.Canvas.SetBackMode(TCanvasBackMode::cbmOpaque);
  R.Canvas.SetTextAlign(TA_CENTER | TA_BOTTOM);
  R.Canvas.TextOut(1, 2, QStringLiteral("t"));
  // Each recorded call takes a copy of the background colour, background mode and text alignment
  // in force when it was made.
  const TCanvasCall& C = R.Canvas.Calls.back();
  EXPECT_EQ(C.BackColor, clAqua);
  EXPECT_EQ(C.BackMode, TCanvasBackMode::cbmOpaque);
  EXPECT_EQ(C.TextAlign, TA_CENTER | TA_BOTTOM);
  R.Canvas.ResetState();
  EXPECT_EQ(R.Canvas.BackColor(), clWhite);
  EXPECT_EQ(R.Canvas.BackMode(), TCanvasBackMode::cbmTransparent);
  // ResetState returns the background to white and transparent and sets the alignment to 0.
  EXPECT_EQ(R.Canvas.TextAlign(), 0);
}
