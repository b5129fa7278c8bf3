// A 2D chart on a headless host with a line series, and the axis mapping worked
// out from the axes' pixel spans: v(p) = min + (p - start) * range / size, top
// down for vertical axes and the other way round on inverted ones.
#pragma once

#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/LineSeries.h"

#include <QImage>
#include <gtest/gtest.h>

namespace plotiva::test {

// Values grow rightwards and upwards, the other way on an inverted axis.
inline bool GrowsFromStart(const TChartAxis& A) {
  return A.Horizontal() != A.Inverted();
}

inline double ValueAt(const TChartAxis& A, int Pixel) {
  const double Along =
      double(Pixel - A.IStartPos) * (A.IMaximum - A.IMinimum) / double(A.IEndPos - A.IStartPos);
  return GrowsFromStart(A) ? A.IMinimum + Along : A.IMaximum - Along;
}

inline double PixelOf(const TChartAxis& A, double Value) {
  const double Size = A.IEndPos - A.IStartPos;
  const double Along = (Value - A.IMinimum) * Size / (A.IMaximum - A.IMinimum);
  return GrowsFromStart(A) ? A.IStartPos + Along : A.IEndPos - Along;
}

class ToolChart : public ::testing::Test {
protected:
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    Chart.AddSeries(&Series);
    for (int i = 0; i <= 10; ++i)
      Series.AddXY(i, i % 3);
    Chart.BottomAxis()->SetMinMax(0, 10);
    Chart.LeftAxis()->SetMinMax(0, 10);
    Host.Render();
  }
  // A new tool of class T owned by the chart, after one paint with it.
  template <class T> T& AddTool() {
    auto& Tool = static_cast<T&>(*Chart.Tools().Add(T::StaticClassInfo()));
    Host.Render();
    return Tool;
  }
  // The same, on Axis.
  template <class T> T& AddTool(TChartAxis* Axis) {
    auto& Tool = AddTool<T>();
    Tool.SetAxis(Axis);
    Host.Render();
    return Tool;
  }
  // Presses, moves and releases the left button as a window would, painting between moves.
  void Drag(int X0, int Y0, int X1, int Y1) {
    Chart.MouseDown(TMouseButton::mbLeft, 0, X0, Y0);
    Chart.MouseMove(0, X1, Y1);
    Chart.MouseUp(TMouseButton::mbLeft, 0, X1, Y1);
  }
  // A full paint of the chart as it stands now, for comparing with what the host shows.
  QImage FreshPaint() {
    Chart.Invalidate();
    return Host.Render().copy();
  }

  TChart Chart;
  TLineSeries Series;
  THeadlessHost Host{Chart, 400, 300};
};

} // namespace plotiva::test
