// The selector and the draw-line tool through the chart's mouse entry points.
#include "ToolTestSupport.h"
#include "canvas/KelCanvas3D.h"
#include "canvas/RecordingCanvas.h"
#include "engine/Legend.h"
#include "tools/DrawLineTool.h"
#include "tools/SelectorTool.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Each test starts with a selector tool added and the chart rendered once.
class Selector : public ToolChart {
protected:
  void SetUp() override {
    ToolChart::SetUp();
    Tool = static_cast<TSelectorTool*>(Chart.Tools().Add(TSelectorTool::StaticClassInfo()));
    Host.Render();
  }
  // A click is a left press and release at one point.
  void Click(int X, int Y) {
    Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
    Chart.MouseUp(TMouseButton::mbLeft, 0, X, Y);
  }
  TSelectorTool* Tool = nullptr;
};

TEST_F(Selector, EmptyAreaSelectsTheChartWithHandlesInsideTheClientRectangle) {
  int Selected = 0;
  Tool->OnSelected = [&](TSelectorTool&) { ++Selected; };
  // With the title hidden, the click at (2, 2) selects the chart itself with part cpNone.
  Chart.Title().SetVisible(false);
  Host.Render();
  Click(2, 2);
  EXPECT_EQ(Tool->Part().Part, TChartClickedPartStyle::cpNone);
  EXPECT_EQ(Tool->Selection(), &Chart);
  EXPECT_EQ(Selected, 1);
  // The handles: black squares of half-size 3 around (3, 3) .. (W - 3, H - 3).
  Tool->Brush().SetColor(clBlack);
  Tool->Pen().SetColor(clBlack);
  const QImage Image = FreshPaint();
  const int W = Chart.Width(), H = Chart.Height();
  // The far corners are sampled at W - 3 - 1 and H - 3 - 1, one pixel in from the handle's centre,
  // still within its half-size of 3.
  for (const TPoint P : {TPoint{3, 3}, TPoint{W - 3 - 1, 3}, TPoint{3, H - 3 - 1},
                         TPoint{W - 3 - 1, H - 3 - 1}})
    EXPECT_EQ(Image.pixel(P.X, P.Y), QColor(Qt::black).rgb()) << P.X << "," << P.Y;
}

TEST_F(Selector, ResizeCornerIsEightPixelsWide) {
  Tool->SetAllowResizeChart(true);
  const int W = Chart.Width(), H = Chart.Height();
  // At 9 pixels from the corner the press selects; at 8 pixels it starts resizing.
  Chart.MouseDown(TMouseButton::mbLeft, 0, W - 9, H - 9);
  EXPECT_FALSE(Tool->Resizing()) << "9 pixels away selects";
  Chart.MouseUp(TMouseButton::mbLeft, 0, W - 9, H - 9);
  bool Resized = false;
  Tool->OnResized = [&](TSelectorTool&) { Resized = true; };
  Chart.MouseDown(TMouseButton::mbLeft, 0, W - 8, H - 8);
  EXPECT_TRUE(Tool->Resizing());
  Chart.MouseMove(0, 300, 200);
  // While resizing, the chart takes its size from the mouse position, here 300 by 200.
  EXPECT_EQ(Chart.Width(), 300);
  EXPECT_EQ(Chart.Height(), 200);
  // Past the origin the chart keeps a minimum size.
  Chart.MouseMove(0, -50, -10);
  // Moving past the origin clamps both sides to MinimumChartSize.
  EXPECT_EQ(Chart.Width(), TSelectorTool::MinimumChartSize);
  EXPECT_EQ(Chart.Height(), TSelectorTool::MinimumChartSize);
  Chart.MouseUp(TMouseButton::mbLeft, 0, -50, -10);
  EXPECT_TRUE(Resized);
  EXPECT_FALSE(Tool->Resizing());
}

TEST_F(Selector, LegendMovesOnlyFromThreePixels) {
  Chart.Legend().SetVisible(true);
  Host.Render();
  const TRect R = Chart.Legend().RectLegend();
  const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
  Chart.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  ASSERT_EQ(Tool->Part().Part, TChartClickedPartStyle::cpLegend);
  EXPECT_EQ(Tool->Selection(), &Chart.Legend());
  EXPECT_TRUE(Tool->Dragging());
  struct TStep {
    int DX;
    int Left; // expected left after the move
  };
  // Moves of 1 and 2 pixels leave the legend where it was; from 3 pixels it follows the mouse
  // exactly.
  const TStep Steps[] = {{1, R.Left}, {2, R.Left}, {3, R.Left + 3}, {4, R.Left + 4}};
  for (const TStep& S : Steps) {
    Chart.MouseMove(0, X + S.DX, Y);
    EXPECT_EQ(Chart.Legend().ShapeBounds.Left, S.Left) << S.DX;
  }
  Chart.MouseUp(TMouseButton::mbLeft, 0, X + 4, Y);
  // Dropping the dragged legend marks its position as custom.
  EXPECT_TRUE(Chart.Legend().CustomPosition());
}

TEST_F(Selector, SeriesHandlesSampleEveryNthPoint) {
  // Points counted by the handles the recording of the paint shows.
  struct TCase {
    int Points;
    int Expected;
  };
  // n = last - first; step 1 up to 20, else n div 20.
  const TCase Cases[] = {{15, 15}, {100, 25}, {21, 21}, {22, 22}};
  for (const TCase& C : Cases) {
    Series.Clear();
    for (int i = 0; i < C.Points; ++i)
      Series.AddXY(i * 10.0 / (C.Points - 1), 5);
    Host.Render();
    Tool->SetSeries(&Series);
    Tool->Pen().SetColor(0x010203);
    auto Owned = std::make_unique<TRecordingCanvas>();
    TRecordingCanvas& Rec = *Owned;
    Chart.SetCanvas(std::move(Owned));
    Chart.Invalidate();
    Host.Render();
    int Handles = 0;
    for (const TCanvasCall& Call : Rec.Calls)
      Handles += Call.Op == u"Rectangle" && Call.PenColor == 0x010203 &&
                 Call.Points.size() == 2 && Call.Points[1].X - Call.Points[0].X == 6;
    EXPECT_EQ(Handles, C.Expected) << C.Points << " points";
    // Each case ends by giving the chart a TKelCanvas3D again and rendering with it.
    Chart.SetCanvas(std::make_unique<TKelCanvas3D>());
    Host.Render();
  }
}

TEST_F(Selector, RemovingOrFreeingTheSelectedSeriesClearsTheSelection) {
  Tool->SetSeries(&Series);
  EXPECT_EQ(Tool->Selection(), &Series);
  // Removing the selected series leaves no part and no series in the selection.
  Chart.RemoveSeries(&Series);
  EXPECT_EQ(Tool->Part().Part, TChartClickedPartStyle::cpNone);
  EXPECT_EQ(Tool->Part().ASeries, nullptr);
  auto Other = std::make_unique<TLineSeries>();
  Chart.AddSeries(Other.get());
  Tool->SetSeries(Other.get());
  // Freeing a selected series also clears it, and the selection falls back to the chart.
  Other.reset();
  EXPECT_EQ(Tool->Part().ASeries, nullptr);
  EXPECT_EQ(Tool->Selection(), &Chart);
}

// Each test starts with a draw-line tool in a red pen, added and rendered once.
class DrawLine : public ToolChart {
protected:
  void SetUp() override {
    ToolChart::SetUp();
    Tool = static_cast<TDrawLineTool*>(Chart.Tools().Add(TDrawLineTool::StaticClassInfo()));
    Tool->Pen().SetColor(clRed);
    Host.Render();
  }
  TDrawLineTool* Tool = nullptr;
  const TChartAxis& B() const { return *Chart.BottomAxis(); }
  const TChartAxis& L() const { return *Chart.LeftAxis(); }
};

TEST_F(DrawLine, DrawnLinesAreInAxisUnitsAndTheFeedbackLeavesNoTrace) {
  int NewLines = 0;
  Tool->OnNewLine = [&](TDrawLineTool&) { ++NewLines; };
  const int X0 = 100, Y0 = 60, X1 = 250, Y1 = 180;
  Chart.MouseDown(TMouseButton::mbLeft, 0, X0, Y0);
  // The press in an empty spot is taken by the draw-line tool, so the chart's zoom does not start.
  EXPECT_FALSE(Chart.Zoom().Active());
  Chart.MouseMove(0, 200, 100);
  Chart.MouseMove(0, X1, Y1);
  // While the line is drawn the picture is that of a full paint.
  const QImage Shown = Host.Render().copy();
  // The picture during the drag equals a full paint, so the feedback line leaves no trace.
  EXPECT_EQ(Shown, FreshPaint());
  Chart.MouseUp(TMouseButton::mbLeft, 0, X1, Y1);
  ASSERT_EQ(Tool->Lines().Count(), 1);
  const TDrawLine& Line = *Tool->Lines().Line(0);
  // Each end is stored as axis values, converted from the press and release pixels.
  EXPECT_NEAR(Line.X0(), ValueAt(B(), X0), 1e-9);
  EXPECT_NEAR(Line.Y0(), ValueAt(L(), Y0), 1e-9);
  EXPECT_NEAR(Line.X1(), ValueAt(B(), X1), 1e-9);
  EXPECT_NEAR(Line.Y1(), ValueAt(L(), Y1), 1e-9);
  EXPECT_EQ(Tool->Selected(), &Line);
  EXPECT_EQ(NewLines, 1);
  // A press and release at one point adds nothing.
  Chart.MouseDown(TMouseButton::mbLeft, 0, 30, 200);
  Chart.MouseUp(TMouseButton::mbLeft, 0, 30, 200);
  EXPECT_EQ(Tool->Lines().Count(), 1);
  EXPECT_EQ(Tool->Selected(), nullptr);
  // Without SelectNewLines a new line stays unselected.
  Tool->SetSelectNewLines(false);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 60, 60);
  Chart.MouseMove(0, 90, 70);
  Chart.MouseUp(TMouseButton::mbLeft, 0, 90, 70);
  EXPECT_EQ(Tool->Lines().Count(), 2);
  EXPECT_EQ(Tool->Selected(), nullptr);
}

TEST_F(DrawLine, HitsPerStyleWhicheverCornerTheShapeStartedFrom) {
  Tool->SetClickTolerance(2);
  struct TCase {
    TDrawLineStyle Style;
    bool Reversed;
    int X, Y;
    bool Hit;
  };
  // The shape spans the values (2, 8) to (6, 4); pixels are worked out below.
  using enum TDrawLineStyle;
  // Lines at Y 8 and 4 for dlHorizParallel and at X 2 and 6 for dlVertParallel hit only on those
  // lines. dlLine hits on the diagonal from (2, 8) to (6, 4) only. The rectangle and ellipse are
  // hit at their middle (4, 6), while (7, 6) lies outside.
  const TCase Cases[] = {
      {dlRectangle, false, 4, 6, true},  {dlRectangle, true, 4, 6, true},
      {dlEllipse, true, 4, 6, true},     {dlRectangle, false, 7, 6, false},
      {dlLine, false, 4, 6, true},       {dlLine, false, 4, 7, false},
      {dlHorizParallel, false, 4, 8, true}, {dlHorizParallel, false, 4, 6, false},
      {dlVertParallel, false, 6, 5, true},  {dlVertParallel, false, 4, 6, false},
  };
  for (const TCase& C : Cases) {
    Tool->Lines().Clear();
    // Reversed makes the shape start from the opposite corner, which must not change any hit.
    TDrawLine* Line = C.Reversed ? Tool->Lines().AddLine(6, 4, 2, 8) : Tool->Lines().AddLine(2, 8, 6, 4);
    Line->SetStyle(C.Style);
    Host.Render();
    const int X = int(std::lround(PixelOf(B(), C.X))), Y = int(std::lround(PixelOf(L(), C.Y)));
    EXPECT_EQ(Tool->Clicked(X, Y) == Line, C.Hit)
        << int(C.Style) << (C.Reversed ? " reversed" : "") << " at " << C.X << "," << C.Y;
  }
}

TEST_F(DrawLine, HandleDragMovesOneEndAndDeleteSelectedFreesTheLine) {
  TDrawLine* Line = Tool->Lines().AddLine(2, 2, 6, 6);
  Tool->SetClickTolerance(1);
  Host.Render();
  const int SX = int(std::lround(PixelOf(B(), 2))), SY = int(std::lround(PixelOf(L(), 2)));
  // Select by the body, then drag the start handle.
  const int MX = int(std::lround(PixelOf(B(), 4))), MY = int(std::lround(PixelOf(L(), 4)));
  Chart.MouseDown(TMouseButton::mbLeft, 0, MX, MY);
  Chart.MouseUp(TMouseButton::mbLeft, 0, MX, MY);
  ASSERT_EQ(Tool->Selected(), Line);
  bool Dragged = false;
  Tool->OnDraggedLine = [&](TDrawLineTool&) { Dragged = true; };
  // With the line selected, a press next to its start point catches the start handle rather than
  // the body.
  Chart.MouseDown(TMouseButton::mbLeft, 0, SX + 2, SY - 1);
  EXPECT_EQ(Tool->DragHandle(), TDrawLineHandle::chStart);
  Chart.MouseMove(0, SX - 30, SY + 20);
  Chart.MouseUp(TMouseButton::mbLeft, 0, SX - 30, SY + 20);
  EXPECT_TRUE(Dragged);
  EXPECT_NEAR(Line->X0(), ValueAt(B(), SX - 30), 1e-9);
  EXPECT_NEAR(Line->Y0(), ValueAt(L(), SY + 20), 1e-9);
  // Only the dragged end moves; the other end keeps the values 6 and 6.
  EXPECT_DOUBLE_EQ(Line->X1(), 6);
  EXPECT_DOUBLE_EQ(Line->Y1(), 6);
  // DeleteSelected removes and frees the selected line, leaving no line and no selection.
  Tool->DeleteSelected();
  EXPECT_EQ(Tool->Lines().Count(), 0);
  EXPECT_EQ(Tool->Selected(), nullptr);
}

TEST_F(DrawLine, LinePenIsMadeOnFirstUseAndStoredOnlyThen) {
  TDrawLine* Line = Tool->Lines().AddLine(1, 1, 3, 3);
  // The Pen property must be listed in the draw line's class info.
  const TPropInfo* Pen = TDrawLine::StaticClassInfo().FindProperty(QStringLiteral("Pen"));
  ASSERT_NE(Pen, nullptr);
  // A new line has no pen of its own until Pen() is first called.
  EXPECT_EQ(Line->ExistingPen(), nullptr);
  EXPECT_EQ(Line->Pen()->Color(), clRed) << "a copy of the tool's pen";
  EXPECT_NE(Line->ExistingPen(), nullptr);
  // Setting the pen to null drops the line's own pen again.
  Line->SetPen(nullptr);
  EXPECT_EQ(Line->ExistingPen(), nullptr);
}

} // namespace
