// A chart in a real top-level window: rubber-band zoom, undo, pan, wheel, double
// click, focus loss and the hand cursor, through real Qt input events.
#include "core/Color.h"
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
  int Draws = 0;
  Chart.OnAfterDraw = [&](TCustomKelPanel&) { ++Draws; };
  const QImage Before = Grab("zoom-before.png");
  Draws = 0;
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(100, 100));
  for (const QPoint P : {QPoint(180, 160), QPoint(250, 200), QPoint(300, 250)}) {
    QTest::mouseMove(&Window, P);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(Draws, 0) << "moving the band never draws the chart";
  const QImage MidDrag = Grab("zoom-band.png");
  // The chart as before with one not-XOR outline over pixels 100..299 x 100..249
  // in the back colour b (pen = (white - b) xor white): each pixel p becomes
  // not (b xor p), so the back colour turns white.
  const TColor Back = ColorToRGB(Chart.BackColor());
  const QRgb BackRgb = qRgb(Back & 0xFF, (Back >> 8) & 0xFF, (Back >> 16) & 0xFF);
  QImage Expected = Before.convertToFormat(QImage::Format_RGB32);
  for (int x = 100; x <= 299; ++x)
    for (int y = 100; y <= 249; ++y)
      if (x == 100 || x == 299 || y == 100 || y == 249)
        Expected.setPixel(x, y, 0xFF000000u | (~(BackRgb ^ Expected.pixel(x, y)) & 0xFFFFFFu));
  EXPECT_EQ(MidDrag.convertToFormat(QImage::Format_RGB32), Expected)
      << "the chart with the band exactly once";
  Window.resize(501, 400); // an expose mid-drag repaints the whole chart
  Window.resize(500, 400);
  Window.repaint();
  // Twice would erase an inverting band; none would show the chart below.
  EXPECT_EQ(Grab("zoom-band-repainted.png"), MidDrag) << "a full repaint shows the band once";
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
  int Draws = 0;
  Chart.OnAfterDraw = [&](TCustomKelPanel&) { ++Draws; };
  QTest::mousePress(&Window, Qt::RightButton, {}, QPoint(200, 150));
  QCoreApplication::processEvents();
  Draws = 0;
  int Steps = 0;
  for (const int X : {220, 240, 260}) {
    QTest::mouseMove(&Window, QPoint(X, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(Draws, ++Steps) << "one repaint per pan step, at x " << X;
  }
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
