// Projection of 3D points and its inverse. Expected values come from the
// projection formulas evaluated in a separate script (halves round to even).
#include "canvas/KelCanvas3D.h"
#include "canvas/View3DOptions.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Members are in the order the brace lists below fill them, so {true, 30, 345, 345, 0, 15, 150, 7,
// -4} reads as orthogonal, angle 30, rotation and elevation 345, tilt 0, perspective 15, zoom 150,
// offsets 7 and -4; members left out keep the defaults shown.
struct TView {
  bool Orthogonal = true;
  int OrthoAngle = 45;
  int Rotation = 345;
  int Elevation = 345;
  int Tilt = 0;
  int Perspective = 15;
  int Zoom = 100;
  int HorizOffset = 0;
  int VertOffset = 0;
};

// A canvas projecting the chart rectangle (0,0,400,300) with depth 100: the
// rotation centre is (200, 150, 50).
class TProjector {
public:
  // Every option from the view is set before InitWindow receives the options, and Projection runs
  // last with depth 100 over the same rectangle for both arguments; Is3D false gives a flat canvas
  // instead.
  explicit TProjector(const TView& V, bool Is3D = true) {
    Options.SetOrthogonal(V.Orthogonal);
    Options.SetOrthoAngle(V.OrthoAngle);
    Options.SetRotation(V.Rotation);
    Options.SetElevation(V.Elevation);
    Options.SetTilt(V.Tilt);
    Options.SetPerspective(V.Perspective);
    Options.SetZoom(V.Zoom);
    Options.SetHorizOffset(V.HorizOffset);
    Options.SetVertOffset(V.VertOffset);
    Canvas.SetUseBuffer(false);
    const TRect R = MakeRect(0, 0, 400, 300);
    Canvas.InitWindow(nullptr, &Options, clWhite, Is3D, R);
    Canvas.Projection(100, R, R);
  }
  TView3DOptions Options;
  TKelCanvas3D Canvas;
};

// X, Y, Z is the chart point, and PX, PY is the screen point that Calculate3DPosition must return
// for it.
struct TCase {
  int X, Y, Z, PX, PY;
};

struct TViewTable {
  const char* Name;
  TView View;
  std::vector<TCase> Cases;
};

} // namespace

// Ortho45 shows the plain rule at zoom 100: the screen point is (X + Z, Y - Z), so (123, 77, 10)
// lands on (133, 67) and the centre on (250, 100); at 135 degrees it is X - Z instead, giving
// (113, 67). In the non-orthogonal views without offsets the centre projects onto itself, and in
// PerspectiveTiltedZoom the offsets -12 and 9 move it to (188, 159).
TEST(Projection, MatchesTheFormulasInEveryKindOfView) {
  const TViewTable Tables[] = {
      {"Ortho45",
       {true, 45},
       {{200, 150, 50, 250, 100},
        {0, 0, 0, 0, 0},
        {400, 300, 100, 500, 200},
        {123, 77, 10, 133, 67},
        {350, 20, 90, 440, -70},
        {-40, 330, -25, -65, 355}}},
      // Beyond 90 degrees depth moves left.
      {"Ortho135",
       {true, 135},
       {{200, 150, 50, 150, 100},
        {400, 300, 100, 300, 200},
        {123, 77, 10, 113, 67},
        {350, 20, 90, 260, -70},
        {-40, 330, -25, -15, 355}}},
      // At 90 degrees the cosine is below 0.01: the vertical factor is 1.
      {"Ortho90",
       {true, 90},
       {{200, 150, 50, 250, 100}, {123, 77, 10, 133, 67}, {-40, 330, -25, -65, 355}}},
      // Zoom 150: 1.5 rounds to 2 and 4.5 to 4 (halves to even).
      {"Ortho30Zoom150Offsets",
       {true, 30, 345, 345, 0, 15, 150, 7, -4},
       {{200, 150, 50, 282, 103},
        {0, 0, 0, -93, -79},
        {400, 300, 100, 657, 284},
        {201, 150, 0, 209, 146},
        {203, 151, 0, 211, 148},
        {123, 77, 10, 107, 28},
        {350, 20, 90, 567, -127},
        {-40, 330, -25, -191, 438}}},
      {"Rotated",
       {false, 45, 345, 345, 0, 0},
       {{200, 150, 50, 200, 150},
        {0, 0, 0, -6, 4},
        {400, 300, 100, 406, 296},
        {201, 150, 0, 188, 163},
        {203, 151, 0, 190, 164},
        {123, 77, 10, 115, 84},
        {350, 20, 90, 355, 24},
        {-40, 330, -25, -51, 327}}},
      {"RotatedTilted",
       {false, 45, 320, 350, 30, 0},
       {{200, 150, 50, 200, 150},
        {0, 0, 0, 121, -84},
        {400, 300, 100, 279, 384},
        {201, 150, 0, 169, 140},
        {203, 151, 0, 170, 142},
        {123, 77, 10, 164, 43},
        {350, 20, 90, 380, 119},
        {-40, 330, -25, -81, 173}}},
      {"Perspective",
       {false, 45, 345, 345, 0, 15},
       {{200, 150, 50, 200, 150},
        {0, 0, 0, -8, 3},
        {400, 300, 100, 404, 295},
        {201, 150, 0, 188, 163},
        {203, 151, 0, 190, 164},
        {123, 77, 10, 114, 84},
        {350, 20, 90, 357, 23},
        {-40, 330, -25, -49, 325}}},
      {"PerspectiveTiltedZoom",
       {false, 45, 30, 20, -15, 60, 130, -12, 9},
       {{200, 150, 50, 188, 159},
        {0, 0, 0, -92, -53},
        {400, 300, 100, 414, 329},
        {201, 150, 0, 217, 130},
        {203, 151, 0, 220, 132},
        {123, 77, 10, 92, 51},
        {350, 20, 90, 280, 39},
        {-40, 330, -25, -69, 433}}},
  };
  // A fresh projector per table keeps the views apart, and a failing case reports its table name
  // and chart point.
  for (const TViewTable& T : Tables) {
    TProjector P(T.View);
    for (const TCase& C : T.Cases)
      EXPECT_EQ(P.Canvas.Calculate3DPosition(C.X, C.Y, C.Z), (TPoint{C.PX, C.PY}))
          << T.Name << " (" << C.X << "," << C.Y << "," << C.Z << ")";
  }
}

TEST(Projection, OrthogonalDepthMovesAlongTheAngle) {
  // Zoom 200: depth 10 moves 20 pixels right (left at 135) and 20 up.
  for (const auto& [Angle, DX] : {std::pair{45, 20}, std::pair{135, -20}}) {
    // Only the difference between the two depths is checked, so the part of the result that comes
    // from X and Y cancels out.
    TProjector P({true, Angle, 345, 345, 0, 15, 200});
    const TPoint Front = P.Canvas.Calculate3DPosition(180, 120, 0);
    const TPoint Back = P.Canvas.Calculate3DPosition(180, 120, 10);
    EXPECT_EQ(Back.X - Front.X, DX) << Angle;
    EXPECT_EQ(Back.Y - Front.Y, -20) << Angle;
  }
}

TEST(Projection, TwoDimensionalChartsAndTheFrontPlaneAreNotProjected) {
  // Is3D false: even zoom 250 and offsets 30 and 40 leave the point exactly as given.
  TProjector Flat({true, 45, 345, 345, 0, 15, 250, 30, 40}, false);
  EXPECT_EQ(Flat.Canvas.Calculate3DPosition(17, 23, 80), (TPoint{17, 23}));

  TProjector P({false, 45, 345, 345, 0, 15, 150, 30, 40});
  const TPoint Projected = P.Canvas.Calculate3DPosition(17, 23, 80);
  EXPECT_NE(Projected, (TPoint{17, 23}));
  // Front-plane calls nest as a count, so two begins need two ends before projection comes back.
  P.Canvas.FrontPlaneBegin();
  P.Canvas.FrontPlaneBegin();
  P.Canvas.FrontPlaneEnd(); // still inside the outer pair
  EXPECT_EQ(P.Canvas.Calculate3DPosition(17, 23, 80), (TPoint{17, 23}));
  P.Canvas.FrontPlaneEnd();
  EXPECT_EQ(P.Canvas.Calculate3DPosition(17, 23, 80), Projected);
  P.Canvas.FrontPlaneEnd(); // unbalanced: ignored
  // DisabledRotation reads 0, so the extra end did not take the count below zero.
  EXPECT_EQ(P.Canvas.DisabledRotation(), 0);
  EXPECT_EQ(P.Canvas.Calculate3DPosition(17, 23, 80), Projected);
}

TEST(Projection, UnrotatedViewIgnoresDepthAndZoomsAboutTheCentre) {
  // Rotation, elevation, tilt and perspective are all 0, so depth has no effect and zoom 50 only
  // scales about the centre (200, 150).
  TProjector P({false, 45, 0, 0, 0, 0, 50});
  for (int Z : {-50, 0, 37, 100}) {
    // (300 - 200) * 0.5 = 50; (90 - 150) * 0.5 = -30.
    EXPECT_EQ(P.Canvas.Calculate3DPosition(300, 90, Z), (TPoint{250, 120})) << Z;
  }
}

TEST(Projection, InverseUndoesTheForwardProjectionWithinOnePixel) {
  // Each view is checked at 17 X values (-100 to 492), 11 Y values (-60 to 350) and 4 depths, 748
  // points in all, many of them outside the chart rectangle.
  const TView Views[] = {
      {true, 45},
      {true, 135, 0, 0, 0, 0, 70, 10, -20},
      {true, 60, 0, 0, 0, 0, 220},
      {false, 45, 345, 345, 0, 0},
      {false, 45, 345, 345, 0, 15},
      {false, 45, 320, 350, 30, 0},
      {false, 45, 30, 20, -15, 60, 130, -12, 9},
      {false, 45, 200, 330, 10, 100, 100},
      {false, 45, 10, 40, 45, 35, 300, 5, 5},
      {false, 45, 135, 15, 0, 0, 100},
  };
  for (const TView& V : Views) {
    TProjector P(V);
    for (int X = -100; X <= 500; X += 37)
      for (int Y = -60; Y <= 360; Y += 41)
        for (int Z : {0, 25, 50, 100}) {
          // The screen point is whole pixels, so the chart point recovered from it can be off by
          // one, which the checks below allow.
          const TPoint S = P.Canvas.Calculate3DPosition(X, Y, Z);
          int IX = S.X, IY = S.Y;
          // IX and IY are overwritten in place with the chart point found at depth Z.
          P.Canvas.Calculate2DPosition(IX, IY, Z);
          // ASSERT ends the test at the first miss, so one bad view reports a single failure
          // instead of hundreds.
          ASSERT_LE(std::abs(IX - X), 1)
              << "rotation " << V.Rotation << " at " << X << "," << Y << "," << Z;
          ASSERT_LE(std::abs(IY - Y), 1)
              << "rotation " << V.Rotation << " at " << X << "," << Y << "," << Z;
        }
  }
}

TEST(Projection, InverseLeavesThePointWhenItCannotBeSolved) {
  // Rotation 90: the screen x no longer depends on the chart x.
  TProjector Edge({false, 45, 90, 0, 0, 0});
  // X and Y are both input and output; when no chart point can be solved for, they keep the values
  // passed in.
  int X = 123, Y = 45;
  Edge.Canvas.Calculate2DPosition(X, Y, 10);
  EXPECT_EQ(X, 123);
  EXPECT_EQ(Y, 45);
  // Zoom 0 leaves the point too.
  TProjector Zero({true, 45, 345, 345, 0, 15, 0});
  X = 7, Y = 8;
  Zero.Canvas.Calculate2DPosition(X, Y, 3);
  EXPECT_EQ(X, 7);
  EXPECT_EQ(Y, 8);
}

TEST(Projection, ExtremeInputsSaturateInsteadOfOverflowing) {
  // Perspective 100 with zoom 1000 makes the perspective term strong enough that the int32
  // extremes fall at or behind the viewer.
  TProjector P({false, 45, 345, 345, 0, 100, 1000});
  // Points far behind the viewer make the perspective denominator zero or negative.
  // Expected screen points from the perspective formulas in a separate script
  // (zoom 10, perspective factor 100 * 10 / 150 / 400, centre (200, 150, 50)).
  struct TFar {
    TPoint3D Q;
    TPoint Screen;
  };
  for (const TFar& C :
       {TFar{{INT32_MAX, INT32_MIN, INT32_MAX}, {1932, -1475}},
        TFar{{0, 0, -2000000000}, {366, -11}}, TFar{{INT32_MIN, INT32_MAX, 0}, {-939, 1210}}}) {
    const TPoint S = P.Canvas.Calculate3DPosition(C.Q);
    EXPECT_EQ(S, C.Screen) << C.Q.x << "," << C.Q.y << "," << C.Q.z;
    // The inverse finds a point at that depth which projects back onto S.
    int X = S.X, Y = S.Y;
    // The round trip is checked on the screen side: the recovered X and Y need not equal Q, only
    // project back onto S at the same depth.
    P.Canvas.Calculate2DPosition(X, Y, C.Q.z);
    EXPECT_EQ(P.Canvas.Calculate3DPosition(X, Y, C.Q.z), S);
  }
  // A horizontal offset of INT32_MAX / 2 added to a point already at INT32_MAX and zoomed would
  // overflow int32, so both coordinates must clamp to INT32_MAX.
  TProjector O({true, 45, 345, 345, 0, 15, 1000, INT32_MAX / 2});
  const TPoint S = O.Canvas.Calculate3DPosition(INT32_MAX, INT32_MAX, 0);
  EXPECT_EQ(S, (TPoint{INT32_MAX, INT32_MAX})) << "rounding and the offset saturate";
}
