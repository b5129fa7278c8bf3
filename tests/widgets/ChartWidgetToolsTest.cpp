// Tools in a real window: a cursor dragged, a mark tip shown as a tooltip and a
// line drawn, through real Qt input events.
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"
#include "tools/CursorTool.h"
#include "tools/DrawLineTool.h"
#include "tools/FullScreenTool.h"
#include "tools/MarksTools.h"
#include "tools/SeriesAnimationTool.h"

#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// A 2D chart without a legend and one line series, both axes fixed to 0..100, shown in a 500 x 400
// window and painted once so the axis pixel spans that tests read are filled in.
class ToolsWindow : public ::testing::Test {
protected:
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    Chart.AddSeries(&Series);
    // Y cycles through 10, 30, 50 and 70; for example i = 5 gives (50, 1 * 20 + 10) = (50, 30).
    for (int i = 0; i <= 10; ++i)
      Series.AddXY(i * 10, (i % 4) * 20 + 10);
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 100);
    Window.resize(500, 400);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.repaint();
  }

  TChart Chart;
  TLineSeries Series;
  TChartWidget Window{Chart};
};

TEST_F(ToolsWindow, CursorDragTipAndDrawnLine) {
  // Add takes class info and returns the base tool, so it is cast back to the type that was asked
  // for.
  auto& Cursor = static_cast<TCursorTool&>(*Chart.Tools().Add(TCursorTool::StaticClassInfo()));
  Cursor.Pen().SetColor(clRed);
  Window.repaint();
  const TPoint P = Cursor.Position();
  const TChartAxis& B = *Chart.BottomAxis();
  // A pixel 70 right and 60 below the cursor, sampled before the drag, to show afterwards that the
  // vertical line has reached it.
  const QRgb Under = Window.grab().toImage().pixel(P.X + 70, P.Y + 60);
  // The press is 30 pixels down the cursor's vertical line, and the drag moves it 70 pixels to the
  // right.
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(P.X, P.Y + 30));
  QTest::mouseMove(&Window, QPoint(P.X + 70, P.Y + 30));
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(P.X + 70, P.Y + 30));
  // The expected value maps the pixel linearly across the span the last paint gave the bottom
  // axis.
  const double Along =
      double(P.X + 70 - B.IStartPos) * (B.IMaximum - B.IMinimum) / (B.IEndPos - B.IStartPos);
  EXPECT_NEAR(Cursor.XValue(), B.IMinimum + Along, 1e-9);
  // A drag that moves the cursor does not also zoom the chart.
  EXPECT_FALSE(Chart.Zoomed());
  Window.repaint();
  const QImage Moved = Window.grab().toImage();
  Moved.save(test::TestOutputPath("tools-cursor-dragged.png"));
  EXPECT_NE(Moved.pixel(P.X + 70, P.Y + 60), Under) << "the vertical line moved there";
  delete &Cursor;

  auto& Tip = static_cast<TMarksTipTool&>(*Chart.Tools().Add(TMarksTipTool::StaticClassInfo()));
  Tip.SetStyle(TSeriesMarksStyle::smsXValue);
  // A 10 ms delay lets the tip show well within the three-second wait.
  Tip.SetMouseDelay(10);
  Window.repaint();
  QTest::mouseMove(&Window, QPoint(Series.CalcXPos(3), Series.CalcYPos(3)));
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  // Point 3 sits at x = 3 * 10 = 30, and smsXValue shows that X value as the tip.
  EXPECT_EQ(QToolTip::text(), QStringLiteral("30"));
  delete &Tip;
  // Hides the tip so it stays out of the later screenshots.
  QToolTip::hideText();

  auto& Draw = static_cast<TDrawLineTool&>(*Chart.Tools().Add(TDrawLineTool::StaticClassInfo()));
  Window.repaint();
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(120, 80));
  QTest::mouseMove(&Window, QPoint(200, 150));
  QTest::mouseMove(&Window, QPoint(300, 200));
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(300, 200));
  ASSERT_EQ(Draw.Lines().Count(), 1);
  // AxisPoint turns the line's stored axis values back into pixels, so its start should land on
  // the press point.
  const TPoint From = Draw.AxisPoint(Draw.Lines().Line(0)->X0(), Draw.Lines().Line(0)->Y0());
  EXPECT_EQ(From.X, 120);
  EXPECT_EQ(From.Y, 80);
  EXPECT_FALSE(Chart.Zoomed());
  Window.repaint();
  Window.grab().toImage().save(test::TestOutputPath("tools-line-drawn.png"));
}

// The window's own timer drives the animation to its end, and a full-screen chart
// comes back in its place with Escape.
TEST_F(ToolsWindow, AnimationOnTheWindowTimerAndFullScreenUntilEscape) {
  auto& Animation = static_cast<TSeriesAnimationTool&>(
      *Chart.Tools().Add(TSeriesAnimationTool::StaticClassInfo()));
  Animation.SetSeries(&Series);
  Animation.SetSteps(5);
  std::vector<double> Original;
  for (int i = 0; i < Series.Count(); ++i)
    Original.push_back(Series.YValues().Value(i));
  Animation.Execute();
  // Right after Execute the first step has already been applied, showing the start value 0 in
  // place of point 3's value of 70.
  EXPECT_EQ(Series.YValues().Value(3), 0) << "the first step shows the start value";
  // The window's timer runs the remaining steps; the loop then checks that every value is back to
  // its original.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Animation.Running(); }, 3000));
  for (int i = 0; i < Series.Count(); ++i)
    EXPECT_EQ(Series.YValues().Value(i), Original[size_t(i)]) << i;

  auto& Full =
      static_cast<TFullScreenTool&>(*Chart.Tools().Add(TFullScreenTool::StaticClassInfo()));
  Full.Execute();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.isFullScreen(); }, 3000));
  // Activating and focusing the full-screen window lets the Escape key reach it.
  Window.activateWindow();
  Window.setFocus();
  QTest::keyClick(&Window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Window.isFullScreen(); }, 3000));
  EXPECT_FALSE(Full.Shown());
}

} // namespace
