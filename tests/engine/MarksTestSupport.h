// Fixtures of the marks and pointer tests: a canvas with fixed text metrics (7
// pixels per character, 13 high), a series that places point i at pixel
// (100 + 40 i, 200 - Y) without axes, and a 2D chart that paints it.
#pragma once

#include "ChartTestDoubles.h"
#include "core/Math.h"
#include "engine/Series.h"

#include <map>

namespace plotiva::test {

class TMarkedSeries : public TChartSeries {
public:
  using TChartSeries::TChartSeries;
  int CalcXPos(int ValueIndex) const override { return 100 + 40 * ValueIndex; }
  int CalcYPos(int ValueIndex) const override { return 200 - KelRound(YValue(ValueIndex)); }
  void CalcFirstLastVisibleIndex() override {
    FFirstVisibleIndex = Count() > 0 ? 0 : -1;
    FLastVisibleIndex = Count() - 1;
  }
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override {
    if (WithArrowLength) Marks().ApplyArrowLength(Position);
    Proposed[ValueIndex] = Position;
    if (AvoidOverlap) Marks().AntiOverlap(FirstValueIndex(), ValueIndex, Position);
    TChartSeries::PaintMark(ValueIndex, Text, Position);
  }
  bool WithArrowLength = false;
  bool AvoidOverlap = false;
  // Each drawn mark's position before it was moved off the others.
  std::map<int, TSeriesMarkPosition> Proposed;
};

struct TMarksChart {
  TTrace Trace;
  TChart Chart;
  TFixedMetricsCanvas* Canvas;
  TMarkedSeries* Series;
  TMarksChart() {
    auto Owned = std::make_unique<TFixedMetricsCanvas>(Trace, 7, 13);
    Canvas = Owned.get();
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(false);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.Legend().SetVisible(false); // the marks' places are the point here
    Series = new TMarkedSeries(&Chart);
    Series->SetParentChart(&Chart);
    Series->Marks().SetVisible(true);
  }
  void Paint() {
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 300));
  }
  std::vector<TCanvasCall> CallsIn(const QString& Op, const QString& Element) const {
    std::vector<TCanvasCall> Result;
    for (const TCanvasCall& C : Canvas->CallsOf(Op))
      if (C.Elements.contains(Element)) Result.push_back(C);
    return Result;
  }
};

} // namespace plotiva::test
