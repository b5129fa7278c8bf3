// Walls: where each wall goes in 3D (unprojected arguments of the 3D shapes), the
// back wall as the 2D plotting area, defaults and the walls group.
#include "ChartTestDoubles.h"
#include "core/Color.h"
#include "engine/BackImage.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Logs the 3D shapes with their arguments before projection.
class TWallCanvas : public TTracingCanvas {
public:
  using TTracingCanvas::Cube;
  using TTracingCanvas::TTracingCanvas;
  // One logged 3D call: its name, the arguments before projection, the last name in Open at the
  // time (empty if none), whether sides were darkened and the brush style then in use.
  struct TShape {
    QString Op;
    std::vector<int> Args;
    QString Element;
    bool Dark = false;
    TBrushStyle Brush = TBrushStyle::bsSolid;
  };
  std::vector<TShape> Shapes;
  // Each override logs, then forwards to the base, so the trace keeps its own events too.
  void RectangleZ(int Left, int Top, int Bottom, int Z0, int Z1) override {
    Log("RectangleZ", {Left, Top, Bottom, Z0, Z1});
    TTracingCanvas::RectangleZ(Left, Top, Bottom, Z0, Z1);
  }
  void RectangleY(int Left, int Top, int Right, int Z0, int Z1) override {
    Log("RectangleY", {Left, Top, Right, Z0, Z1});
    TTracingCanvas::RectangleY(Left, Top, Right, Z0, Z1);
  }
  void RectangleWithZ(const TRect& R, int Z) override {
    Log("RectangleWithZ", {R.Left, R.Top, R.Right, R.Bottom, Z});
    TTracingCanvas::RectangleWithZ(R, Z);
  }
  void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides,
            int RoundSize) override {
    Log("Cube", {Left, Right, Top, Bottom, Z0, Z1});
    // Log has just pushed this call's entry, so back() is it.
    Shapes.back().Dark = DarkSides;
    TTracingCanvas::Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides, RoundSize);
  }
  // First shape drawn under Element, or nullptr if there is none.
  const TShape* Find(const QString& Element) const {
    for (const TShape& S : Shapes)
      if (S.Element == Element) return &S;
    return nullptr;
  }

private:
  // Element and brush are read at call time, so each entry shows the state its wall was drawn
  // with.
  void Log(const QString& Op, std::vector<int> Args) {
    Shapes.push_back(
        {Op, std::move(Args), Open.isEmpty() ? QString() : Open.last(), false, Brush().Style()});
  }
};

// The chart owns the canvas; Canvas is a plain pointer that stays valid as long as Chart.
struct TWallChart {
  TTrace Trace;
  TChart Chart;
  TWallCanvas* Canvas;
  TWallChart() {
    auto Owned = std::make_unique<TWallCanvas>(Trace);
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
  }
  void Paint() {
    // Both logs are emptied so each paint is inspected alone, always at 400 by 250.
    Canvas->Shapes.clear();
    Trace.Events.clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  }
};

} // namespace

TEST(ChartWalls, WallPlacementIn3D) {
  TWallChart W;
  // Positions are percentages along each wall: the left wall stops at half the height, and the
  // bottom wall spans 20 to 70 of the depth.
  W.Chart.LeftWall().SetEndPosition(50);
  W.Chart.BottomWall().SetStartPosition(20);
  W.Chart.BottomWall().SetEndPosition(70);
  W.Paint();
  // The layout's plotting area and depth; the wall arguments below are worked out
  // by hand from them.
  ASSERT_EQ(W.Chart.ChartRect, MakeRect(13, 17, 381, 239));
  ASSERT_EQ(W.Chart.Width3D(), 6);
  // Left wall: bottom moved up by half the height, 239 - 222 / 2 = 128.
  const auto* Left = W.Canvas->Find("Left");
  ASSERT_NE(Left, nullptr);
  EXPECT_EQ(Left->Op, "RectangleZ");
  EXPECT_EQ(Left->Args, (std::vector<int>{13, 17, 128, 0, 6}));
  // Back wall at the full depth.
  const auto* Back = W.Canvas->Find("Back");
  ASSERT_NE(Back, nullptr);
  // ChartRect drawn at Z 6, the full depth.
  EXPECT_EQ(Back->Args, (std::vector<int>{13, 17, 381, 239, 6}));
  EXPECT_EQ(Back->Brush, TBrushStyle::bsClear) << "the back wall is transparent by default";
  // Bottom wall from 20 % to 70 % of the depth 6: from 1.2 -> 1 to 6 - 1.8 -> 4.
  const auto* Bottom = W.Canvas->Find("Bottom");
  ASSERT_NE(Bottom, nullptr);
  EXPECT_EQ(Bottom->Op, "RectangleY");
  EXPECT_EQ(Bottom->Args, (std::vector<int>{13, 239, 381, 1, 4}));
  EXPECT_EQ(W.Canvas->Find("Right"), nullptr) << "hidden by default";
}

TEST(ChartWalls, ThickWallsAreCubesWithDarkSidesOnlyForFilledBrushes) {
  TWallChart W;
  // Walls().SetSize gives every wall, the back wall included, a thickness of 5, and a thick wall
  // is drawn as a Cube.
  W.Chart.Walls().SetSize(5);
  W.Chart.RightWall().SetVisible(true);
  W.Chart.RightWall().Brush().SetStyle(TBrushStyle::bsClear);
  W.Chart.LeftWall().SetStartPosition(10);
  W.Paint();
  // The layout's plotting area (narrower: the right wall is shown) and depth; the
  // cubes below are worked out by hand.
  ASSERT_EQ(W.Chart.ChartRect, MakeRect(18, 27, 365, 234));
  ASSERT_EQ(W.Chart.Width3D(), 6);
  EXPECT_EQ(W.Chart.BackWall().Size(), 5);
  const auto* Left = W.Canvas->Find("Left");
  ASSERT_NE(Left, nullptr);
  EXPECT_EQ(Left->Op, "Cube");
  // 5 wide left of the area; top 10 % of 207 down (27 + 20.7 -> 48); the bottom
  // includes the bottom wall's thickness (234 + 5).
  EXPECT_EQ(Left->Args, (std::vector<int>{13, 18, 48, 239, 0, 6}));
  EXPECT_TRUE(Left->Dark);
  const auto* Right = W.Canvas->Find("Right");
  ASSERT_NE(Right, nullptr);
  // Right wall: 5 wide at the right edge 365, and from the front through the depth 6 plus the back
  // wall's 5, to Z 11.
  EXPECT_EQ(Right->Args, (std::vector<int>{365, 370, 27, 239, 0, 11}));
  EXPECT_FALSE(Right->Dark) << "clear brush: no darkened sides";
  const auto* Back = W.Canvas->Find("Back");
  ASSERT_NE(Back, nullptr);
  // Back wall: across the whole width from 13 to 365, from depth 6 back to 11.
  EXPECT_EQ(Back->Args, (std::vector<int>{13, 365, 27, 239, 6, 11}));
}

TEST(ChartWalls, TheBackWallIsThePlottingAreaIn2D) {
  TWallChart W;
  W.Chart.SetView3D(false);
  W.Chart.Walls().SetVisible(false);
  W.Chart.SetBackColor(clAqua);
  W.Paint();
  const TRect R = W.Chart.ChartRect;
  EXPECT_EQ(W.Chart.Width3D(), 0);
  EXPECT_EQ(W.Chart.Height3D(), 0);
  std::vector<TCanvasCall> Backs;
  for (const TCanvasCall& C : W.Canvas->CallsOf("Rectangle"))
    if (C.Elements.contains("Back")) Backs.push_back(C);
  ASSERT_EQ(Backs.size(), 1u);
  // The rectangle runs one past ChartRect's right and bottom.
  EXPECT_EQ(Backs[0].Points, (TPointArray{{R.Left, R.Top}, {R.Right + 1, R.Bottom + 1}}));
  EXPECT_EQ(Backs[0].BrushColor, clAqua);
  EXPECT_EQ(W.Canvas->Find("Left"), nullptr);
  EXPECT_EQ(W.Chart.BackColor(), clAqua);

  W.Chart.SetView3D(true);
  W.Paint();
  EXPECT_FALSE(W.Trace.Events.contains("+Back")) << "walls off: nothing in 3D";
}

// Each wall has its own default colour and ShouldWrite compares with it, so only a changed colour
// is stored.
TEST(ChartWalls, DefaultsAndTheWallsObject) {
  TChart Chart;
  EXPECT_EQ(Chart.BackWall().Color(), clSilver);
  EXPECT_TRUE(Chart.BackWall().Transparent());
  EXPECT_FALSE(Chart.BackWall().Shadow().Visible());
  EXPECT_EQ(Chart.BackWall().Shadow().Color(), clGray);
  EXPECT_EQ(Chart.LeftWall().Color(), RGBColor(255, 255, 128));
  EXPECT_EQ(Chart.BottomWall().Color(), clWhite);
  EXPECT_EQ(Chart.RightWall().Color(), clSilver);
  EXPECT_FALSE(Chart.RightWall().Visible());
  EXPECT_EQ(Chart.BackColor(), Chart.Color()) << "transparent back wall: the panel colour";
  // Frame is the back wall's pen object itself, not a separate pen.
  EXPECT_EQ(&Chart.Frame(), &Chart.BackWall().Pen());
  const TPropInfo* Color = Chart.LeftWall().ClassInfo().FindProperty("Color");
  EXPECT_FALSE(Color->ShouldWrite(Chart.LeftWall())) << "its own default colour is not stored";
  Chart.LeftWall().SetColor(clWhite);
  EXPECT_TRUE(Color->ShouldWrite(Chart.LeftWall()));
  // Hiding the walls group turns View3DWalls off.
  Chart.Walls().Hide();
  EXPECT_FALSE(Chart.View3DWalls());
  Chart.Walls().Show();
  EXPECT_TRUE(Chart.Walls().Visible());
  TChart Copy;
  // Assign on the group copies each wall's settings, so the left wall's white arrives in Copy.
  Copy.Walls().Assign(Chart.Walls());
  EXPECT_EQ(Copy.LeftWall().Color(), clWhite);
}

// Each axis takes the size of the wall beside it: the left and bottom walls, 0 for the hidden
// right wall and the back wall for the top axis; with 3D walls off the left axis gets 0.
TEST(ChartWalls, AxisWallSizeFollowsTheVisibleWallNextToTheAxis) {
  TChart Chart;
  Chart.LeftWall().SetSize(3);
  Chart.BottomWall().SetSize(4);
  Chart.RightWall().SetSize(5);
  Chart.BackWall().SetSize(6);
  EXPECT_EQ(Chart.AxisWallSize(*Chart.LeftAxis()), 3);
  EXPECT_EQ(Chart.AxisWallSize(*Chart.BottomAxis()), 4);
  EXPECT_EQ(Chart.AxisWallSize(*Chart.RightAxis()), 0) << "hidden wall";
  EXPECT_EQ(Chart.AxisWallSize(*Chart.TopAxis()), 6);
  Chart.SetView3DWalls(false);
  EXPECT_EQ(Chart.AxisWallSize(*Chart.LeftAxis()), 0);
}
