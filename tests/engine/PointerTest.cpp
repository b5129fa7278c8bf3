// The point symbol: every style probed on a small picture, sizes and their
// errors, margins, canvas preparation, depths and the 3D primitives.
#include "MarksTestSupport.h"

#include "canvas/KelCanvas3D.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// A 2D screen canvas of 21 x 21 white pixels.
struct TSmallScreen {
  TKelCanvas3D Canvas;
  TSmallScreen() {
    // The whole 21 by 21 area is painted white; ResetState prepares the canvas before any symbol
    // is drawn on it.
    Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, 21, 21));
    Canvas.ResetState();
  }
  // Draws one red symbol at (10, 10) with half sizes 4 and 4 without 3D; Flush puts pending
  // drawing into the bitmap, and the copy outlives the screen.
  QImage Draw(TSeriesPointerStyle Style) {
    TSeriesPointer Pointer;
    Pointer.DrawPointer(Canvas, false, 10, 10, 4, 4, clRed, Style);
    Canvas.Handle()->Flush();
    return Canvas.Bitmap()->copy();
  }
};

struct TProbe {
  int X, Y;
  TColor Color;
};

} // namespace

TEST(SeriesPointer, EveryStyleProbedPixelByPixel) {
  // Symbol of half size 4 at (10, 10): the box spans 6..14 both ways; black pen,
  // red fill (the point colour).
  const TColor R = clRed, B = clBlack, W = clWhite;
  using enum TSeriesPointerStyle;
  struct TCase {
    TSeriesPointerStyle Style;
    std::vector<TProbe> Probes;
  } Cases[] = {
      {psRectangle,
       {{10, 10, R},
        {6, 10, B},
        {14, 10, B},
        {10, 6, B},
        {10, 14, B},
        {6, 6, B},
        {5, 10, W},
        {15, 10, W},
        {10, 15, W}}},
      {psCircle,
       {{10, 10, R}, {10, 6, B}, {6, 10, B}, {14, 10, B}, {10, 14, B}, {6, 6, W}, {14, 14, W}}},
      {psTriangle, {{10, 12, R}, {10, 14, B}, {10, 6, B}, {6, 6, W}, {14, 6, W}, {10, 5, W}}},
      {psDownTriangle, {{10, 8, R}, {10, 6, B}, {10, 14, B}, {6, 14, W}, {14, 14, W}, {10, 15, W}}},
      {psLeftTriangle, {{12, 10, R}, {14, 10, B}, {6, 10, B}, {6, 6, W}, {6, 14, W}, {5, 10, W}}},
      {psRightTriangle,
       {{8, 10, R}, {6, 10, B}, {14, 10, B}, {14, 6, W}, {14, 14, W}, {15, 10, W}}},
      {psCross,
       {{10, 10, B},
        {10, 6, B},
        {10, 14, B},
        {6, 10, B},
        {14, 10, B},
        {8, 8, W},
        {10, 15, W},
        {15, 10, W}}},
      {psDiagCross,
       {{10, 10, B}, {6, 6, B}, {14, 14, B}, {14, 6, B}, {6, 14, B}, {10, 6, W}, {6, 10, W}}},
      {psStar, {{10, 10, B}, {10, 6, B}, {6, 10, B}, {6, 6, B}, {14, 14, B}, {8, 6, W}, {6, 8, W}}},
      {psDiamond,
       {{10, 10, R},
        {10, 6, B},
        {14, 10, B},
        {10, 14, B},
        {6, 10, B},
        {6, 6, W},
        {14, 14, W},
        {7, 7, W}}},
      {psSmallDot, {{10, 10, R}, {9, 10, W}, {11, 10, W}, {10, 9, W}, {10, 11, W}}},
      {psHexagon,
       {{10, 10, R},
        {10, 6, B},
        {10, 14, B},
        {6, 10, B},
        {14, 10, B},
        {6, 6, W},
        {14, 14, W},
        {6, 14, W}}},
  };
  // A fresh screen per style, so no symbol shows through another.
  for (const TCase& C : Cases) {
    TSmallScreen Screen;
    const QImage Image = Screen.Draw(C.Style);
    // Triangles put the apex at one edge's middle and the base on the opposite edge; the two
    // corners beside the apex stay white, and so does the pixel just past the apex.
    for (const TProbe& P : C.Probes)
      EXPECT_EQ(PixelColor(Image, P.X, P.Y), P.Color)
          << SeriesPointerStyleInfo.NameOf(int(C.Style)).toStdString() << " at " << P.X << ","
          << P.Y;
  }
  // Nothing and the visual style (drawn by the series) leave the picture white.
  for (const TSeriesPointerStyle Style : {psNothing, psVisual}) {
    TSmallScreen Screen;
    // Both styles must leave all 441 pixels white.
    EXPECT_EQ(CountPixels(Screen.Draw(Style), clWhite), 21 * 21);
  }
}

// Both sizes default to 4; after SetVertSize(7) Size reports 7, and SetSize sets both.
TEST(SeriesPointer, SizesMustBePositive) {
  TSeriesPointer P;
  EXPECT_EQ(P.HorizSize(), 4);
  EXPECT_EQ(P.VertSize(), 4);
  P.SetVertSize(7);
  EXPECT_EQ(P.Size(), 7);
  P.SetSize(3);
  EXPECT_EQ(P.HorizSize(), 3);
  EXPECT_EQ(P.VertSize(), 3);
  // Zero and negative sizes throw EChartException from each of the three setters and leave both
  // sizes at 3.
  for (const int Bad : {0, -2}) {
    try {
      P.SetSize(Bad);
      ADD_FAILURE() << "size " << Bad << " accepted";
    } catch (const EChartException& E) {
      EXPECT_STREQ(E.what(), "Pointer size must be greater than zero");
    }
    EXPECT_THROW(P.SetHorizSize(Bad), EChartException);
    EXPECT_THROW(P.SetVertSize(Bad), EChartException);
  }
  EXPECT_EQ(P.HorizSize(), 3);
  EXPECT_EQ(P.VertSize(), 3);
}

// With horizontal size 5 and vertical 2, inflated margins rise to at least size + 1: 6 and 3. A
// larger start such as 9 stays, and a hidden pointer or inflation off leaves the start value.
TEST(SeriesPointer, MarginsGrowToTheSizePlusOne) {
  struct TCase {
    bool Visible, Inflate;
    int Start;
    int Expected;
  } Cases[] = {{true, true, 0, 6}, {true, true, 9, 9}, {false, true, 0, 0}, {true, false, 2, 2}};
  for (const TCase& C : Cases) {
    TSeriesPointer P;
    P.SetHorizSize(5);
    P.SetVertSize(2);
    P.SetVisible(C.Visible);
    P.SetInflateMargins(C.Inflate);
    int L = C.Start, Rt = C.Start, T = C.Start, Bt = C.Start;
    P.CalcHorizMargins(L, Rt);
    P.CalcVertMargins(T, Bt);
    EXPECT_EQ(L, C.Expected);
    EXPECT_EQ(Rt, C.Expected);
    // Vertical size 2 gives a floor of 3 where the horizontal one is 6.
    const int Vert = C.Visible && C.Inflate ? std::max(C.Start, 3) : C.Start;
    EXPECT_EQ(T, Vert);
    EXPECT_EQ(Bt, Vert);
  }
}

// PrepareCanvas is given clRed as the point colour, which every automatic colour resolves to.
TEST(SeriesPointer, PrepareCanvasResolvesAutomaticColours) {
  struct TCase {
    const char* Name;
    TColor PenColor;
    bool PenVisible;
    TBrushStyle BrushStyle;
    TColor BrushColor, BrushBack;
    TColor ExpectedPen;
    TPenStyle ExpectedPenStyle;
    TColor ExpectedBrush;
  } Cases[] = {
      {"automatic pen and solid brush", clAutoColor, true, TBrushStyle::bsSolid, clAutoColor,
       clNone, clRed, TPenStyle::psSolid, clRed},
      {"own colours", clBlue, true, TBrushStyle::bsSolid, clLime, clNone, clBlue,
       TPenStyle::psSolid, clLime},
      {"hatched brush takes its back colour", clBlack, true, TBrushStyle::bsCross, clAutoColor,
       clYellow, clBlack, TPenStyle::psSolid, clYellow},
      {"hidden pen", clBlack, false, TBrushStyle::bsSolid, clAutoColor, clNone, clBlack,
       TPenStyle::psClear, clRed},
  };
  for (const TCase& C : Cases) {
    TRecordingCanvas Canvas;
    TSeriesPointer P;
    P.Pen().SetColor(C.PenColor);
    P.Pen().SetVisible(C.PenVisible);
    P.Brush().SetStyle(C.BrushStyle);
    P.Brush().SetColor(C.BrushColor);
    P.Brush().SetBackColor(C.BrushBack);
    P.PrepareCanvas(Canvas, clRed);
    EXPECT_EQ(Canvas.Pen().Style(), C.ExpectedPenStyle) << C.Name;
    if (C.PenVisible) EXPECT_EQ(Canvas.Pen().Color(), C.ExpectedPen) << C.Name;
    EXPECT_EQ(Canvas.Brush().Color(), C.ExpectedBrush) << C.Name;
    EXPECT_EQ(Canvas.Brush().Style(), C.BrushStyle) << C.Name;
    // For a hatched brush the brush takes its back colour and the canvas back colour takes the
    // point colour.
    if (C.BrushStyle != TBrushStyle::bsSolid) EXPECT_EQ(Canvas.BackColor(), clRed) << C.Name;
  }
}

// With a series the three depths copy its StartZ, MiddleZ and EndZ; an own depth of 4 places front
// and back 4 either side of the middle, 16 and 24; with no series all three are 0.
TEST(SeriesPointer, DepthsFollowTheSeriesOrTheOwnDepth) {
  TChartSeries S;
  S.StartZ = 10;
  S.MiddleZ = 20;
  S.EndZ = 30;
  TSeriesPointer P(&S);
  EXPECT_EQ((std::array{P.FrontZ(), P.MiddleZ(), P.BackZ()}), (std::array{10, 20, 30}));
  P.SetDepth(4);
  EXPECT_EQ((std::array{P.FrontZ(), P.MiddleZ(), P.BackZ()}), (std::array{16, 20, 24}));
  TSeriesPointer Lone;
  EXPECT_EQ((std::array{Lone.FrontZ(), Lone.MiddleZ(), Lone.BackZ()}), (std::array{0, 0, 0}));
}

TEST(SeriesPointer, ThreeDimensionalPrimitives) {
  // In an orthogonal view a flat symbol is drawn at the front depth; Draw3D
  // makes cubes and pyramids that reach back to the series' end depth.
  TView3DOptions Options;
  TRecordingCanvas Canvas;
  const TRect Area = MakeRect(0, 0, 400, 300);
  Canvas.InitWindow(nullptr, &Options, clWhite, true, Area);
  Canvas.Projection(100, Area, Area);
  TChartSeries S;
  S.StartZ = 10;
  S.MiddleZ = 20;
  S.EndZ = 30;
  TSeriesPointer P(&S);
  // Clears the recorded calls, draws with 3D on at (100, 100), half size 4, and returns only the
  // names of the canvas calls.
  const auto Ops = [&](TSeriesPointerStyle Style, bool Draw3D) {
    Canvas.Clear();
    P.SetDraw3D(Draw3D);
    P.DrawPointer(Canvas, true, 100, 100, 4, 4, clRed, Style);
    QStringList Result;
    for (const TCanvasCall& C : Canvas.Calls)
      Result << C.Op;
    return Result;
  };
  // A cube shows three faces, a flat rectangle one polygon at the front depth.
  EXPECT_GE(Ops(TSeriesPointerStyle::psRectangle, true).count("Polygon"), 2);
  const QStringList Flat = Ops(TSeriesPointerStyle::psRectangle, false);
  ASSERT_EQ(Flat.size(), 1);
  // The front top-left corner (100 - 4, 100 - 4) projected at front depth 10 must be one of the
  // flat polygon's points.
  const TPoint Front = Canvas.Calculate3DPosition(TPoint{96, 96}, 10);
  const TPointArray& Corners = Canvas.Calls[0].Points;
  EXPECT_NE(std::find(Corners.begin(), Corners.end(), Front), Corners.end());
  EXPECT_GE(Ops(TSeriesPointerStyle::psTriangle, true).count("Polygon"), 2);
  // Circles are spheres only on canvases that rotate freely.
  EXPECT_EQ(Ops(TSeriesPointerStyle::psCircle, true), QStringList({"Ellipse"}));
  // With Draw3D on, a diamond is still a single flat polygon.
  EXPECT_EQ(Ops(TSeriesPointerStyle::psDiamond, true), QStringList({"Polygon"}));
}

// With an automatic colour the pointer fills with the series colour, lime; after SetColor its own
// colour is used.
TEST(SeriesPointer, AutomaticColourDrawsInTheSeriesColour) {
  TMarksChart T;
  T.Series->SetSeriesColor(clLime);
  TSeriesPointer P(T.Series);
  P.SetParentChart(&T.Chart);
  T.Canvas->Clear();
  P.Draw(50, 50);
  ASSERT_EQ(T.Canvas->CallsOf("Rectangle").size(), 1u);
  EXPECT_EQ(T.Canvas->CallsOf("Rectangle")[0].BrushColor, clLime);
  P.SetColor(clRed);
  T.Canvas->Clear();
  P.Draw(50, 50);
  EXPECT_EQ(T.Canvas->CallsOf("Rectangle")[0].BrushColor, clRed);
}

// A colour passed at paint time must not end up stored in the pointer or change the gradient's end
// colour.
TEST(SeriesPointer, PaintTimeColoursLeaveThePointerUnchanged) {
  TMarksChart T;
  TSeriesPointer P(T.Series);
  P.SetParentChart(&T.Chart);
  TKelGradient& G = *P.Gradient();
  G.SetVisible(true);
  G.SetEndColor(clBlue);
  P.Draw(50, 50, clRed, TSeriesPointerStyle::psRectangle);
  EXPECT_EQ(G.EndColor(), clBlue);
  EXPECT_EQ(P.Color(), clAutoColor);
}

// The line runs from the point (100, 100) to (100, 60): a visible callout without a head draws
// only its symbol, a hidden one nothing, a solid head one polygon and no symbol, and a line head
// neither.
TEST(Callout, ArrowHeadsAndSymbol) {
  struct TCase {
    TArrowHeadStyle Head;
    bool Visible;
    int Polygons, Rectangles;
  } Cases[] = {{TArrowHeadStyle::ahNone, true, 0, 1},
               {TArrowHeadStyle::ahNone, false, 0, 0},
               {TArrowHeadStyle::ahSolid, true, 1, 0},
               {TArrowHeadStyle::ahLine, true, 0, 0}};
  for (const TCase& C : Cases) {
    TMarksChart T;
    TCallout& Callout = T.Series->Marks().Callout();
    Callout.SetVisible(C.Visible);
    Callout.SetArrowHead(C.Head);
    T.Canvas->Clear();
    Callout.Draw(clRed, TPoint{100, 100}, false, 0, TPoint{100, 60}, TPoint{});
    EXPECT_EQ(T.Canvas->CallsOf("Polygon").size(), size_t(C.Polygons)) << int(C.Head);
    EXPECT_EQ(T.Canvas->CallsOf("Rectangle").size(), size_t(C.Rectangles)) << int(C.Head);
    if (C.Rectangles) {
      // The callout symbol is black and sits on the point.
      const TCanvasCall R = T.Canvas->CallsOf("Rectangle")[0];
      EXPECT_EQ(R.BrushColor, clBlack);
      // The first point is the point less 4 each way, the symbol's top-left corner.
      EXPECT_EQ(R.Points.front(), (TPoint{96, 96}));
    }
  }
}
