// A chart in a real top-level window: rubber-band zoom, undo, pan, wheel, double
// click, focus loss and the hand cursor, through real Qt input events.
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QFocusEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// The value at a pixel from the span the last paint gave the axis.
double ValueAt(const TChartAxis& A, int Pixel) {
  const double Along =
      double(Pixel - A.IStartPos) * (A.IMaximum - A.IMinimum) / double(A.IEndPos - A.IStartPos);
  return A.Horizontal() ? A.IMinimum + Along : A.IMaximum - Along;
}

class ChartWindow : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterKelCursors(); // as the program does at start-up
    Chart.SetView3D(false);
    Chart.AddSeries(&Series);
    for (int i = 0; i <= 10; ++i)
      Series.AddXY(i * 10, i * 10);
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 100);
    Window.resize(500, 400);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.repaint();
  }
  QImage Grab(const QString& Name) {
    const QImage Image = Window.grab().toImage();
    Image.save(test::TestOutputPath(Name));
    return Image;
  }

  TChart Chart;
  TLineSeries Series;
  TChartWidget Window{Chart};
};

} // namespace

TEST_F(ChartWindow, DragZoomsShowingTheBandAndUpLeftUndoes) {
  const TChartAxis& B = *Chart.BottomAxis();
  const TChartAxis& L = *Chart.LeftAxis();
  const double BMin = ValueAt(B, 100), BMax = ValueAt(B, 300);
  const double LMin = ValueAt(L, 250), LMax = ValueAt(L, 100);
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&Window, QPoint(300, 250));
  Window.repaint();
  const QImage MidDrag = Grab("zoom-band.png");
  EXPECT_EQ(QColor(MidDrag.pixel(200, 100)), QColor(Qt::white)) << "band's top edge";
  Window.resize(501, 400); // an expose mid-drag repaints the whole chart
  Window.resize(500, 400);
  Window.repaint();
  // Twice would erase an inverting band; none would show the chart below.
  EXPECT_EQ(QColor(Grab("zoom-band-repainted.png").pixel(200, 100)), QColor(Qt::white))
      << "the band shows exactly once";
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(300, 250));
  EXPECT_NEAR(B.Minimum(), BMin, 1e-9);
  EXPECT_NEAR(B.Maximum(), BMax, 1e-9);
  EXPECT_NEAR(L.Minimum(), LMin, 1e-9);
  EXPECT_NEAR(L.Maximum(), LMax, 1e-9);
  Window.repaint();
  Grab("zoomed.png");
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(300, 250));
  QTest::mouseMove(&Window, QPoint(100, 100));
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_NEAR(B.Minimum(), 0, 1e-9);
  EXPECT_NEAR(B.Maximum(), 100, 1e-9);
  EXPECT_FALSE(Chart.Zoomed());
}

TEST_F(ChartWindow, RightDragPansAndTheWheelScrolls) {
  const TChartAxis& B = *Chart.BottomAxis();
  const double Delta = ValueAt(B, 200) - ValueAt(B, 260);
  QTest::mousePress(&Window, Qt::RightButton, {}, QPoint(200, 150));
  QTest::mouseMove(&Window, QPoint(260, 150));
  QTest::mouseRelease(&Window, Qt::RightButton, {}, QPoint(260, 150));
  EXPECT_NEAR(B.Minimum(), Delta, 1e-9);
  EXPECT_FALSE(Chart.Panning().Active());

  QWheelEvent Wheel(QPointF(200, 150), Window.mapToGlobal(QPointF(200, 150)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Window, &Wheel);
  EXPECT_NEAR(Chart.LeftAxis()->Minimum(), 3, 1e-9);
  EXPECT_NEAR(Chart.LeftAxis()->Maximum(), 103, 1e-9);
}

TEST_F(ChartWindow, DoubleClickReachesTheSeries) {
  const QPoint P(Series.CalcXPos(5), Series.CalcYPos(5));
  int Double = 0;
  Series.OnDblClick = [&](TChartSeries&, int i, TMouseButton, TShiftState Shift, int, int) {
    if (i == 5 && (Shift & ssDouble)) ++Double;
  };
  QTest::mouseDClick(&Window, Qt::LeftButton, {}, P);
  EXPECT_EQ(Double, 1);
}

TEST_F(ChartWindow, FocusLossCancelsADrag) {
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&Window, QPoint(300, 250));
  ASSERT_TRUE(Chart.Zoom().Active());
  QFocusEvent Out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&Window, &Out);
  EXPECT_FALSE(Chart.Zoom().Active());
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(300, 250));
  EXPECT_FALSE(Chart.Zoomed());
  Window.repaint();
  EXPECT_NE(QColor(Grab("cancelled.png").pixel(200, 100)), QColor(Qt::white)) << "band erased";
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_TRUE(Chart.Zoom().Active()) << "later presses work again";
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(100, 100));
}

TEST_F(ChartWindow, SeriesCursorShowsTheHand) {
  Series.SetCursor(crKelHand);
  // The X server delivers a moved pointer's event later: wait for it (at most a
  // second) before reading the cursor.
  const auto CursorAfterMoveTo = [&](QPoint Where, Qt::CursorShape Expected) {
    QTest::mouseMove(&Window, Where);
    (void)QTest::qWaitFor([&] { return Window.cursor().shape() == Expected; }, 1000);
    return Window.cursor().shape();
  };
  EXPECT_EQ(CursorAfterMoveTo(QPoint(5, 5), Qt::ArrowCursor), Qt::ArrowCursor);
  EXPECT_EQ(CursorAfterMoveTo(QPoint(Series.CalcXPos(5), Series.CalcYPos(5)), Qt::OpenHandCursor),
            Qt::OpenHandCursor);
  EXPECT_EQ(KelCursorShape(crVSplit), Qt::SplitVCursor);
  EXPECT_EQ(KelCursorShape(-22), Qt::SizeAllCursor);
}
