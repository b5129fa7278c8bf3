// The price bars the candle and price-chart tests share (their values are those
// of tests/series/financial_cases.py) and a chart that records their drawing.
#pragma once

#include "canvas/RecordingCanvas.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Legend.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plotiva::test {

struct TBar {
  double O, H, L, C;
};

// The 12-bar fixture; the last bar opens above its high.
inline const std::vector<TBar> Bars12 = {
    {10, 12, 9, 11},        {11, 11.5, 10, 10.5}, {10.5, 11, 10, 10.5}, {10.5, 13, 10.4, 12.8},
    {12.8, 13.5, 12, 12.8}, {13, 14, 12.5, 13.9}, {14, 14.2, 11, 11.2}, {11.2, 11.5, 9.8, 10},
    {10, 10.6, 9.5, 10.4},  {10.4, 10.5, 8, 8.2}, {8.2, 9.9, 8.1, 9.8}, {20, 19, 8, 7}};

// The 40-bar fixture: halves only, exact in both languages.
inline std::vector<TBar> Bars40() {
  std::vector<TBar> Bars;
  double Close = 50;
  for (int i = 0; i < 40; ++i) {
    const double O = Close + ((i * 7) % 5 - 2) * 0.5;
    const double C = O + ((i * 11) % 9 - 4) * 0.5;
    Bars.push_back({O, std::max(O, C) + (i % 3) * 0.5, std::min(O, C) - (i % 4) * 0.5, C});
    Close = C;
  }
  return Bars;
}

// Bar i dated i.
template <class T> void FillBars(T& Series, const std::vector<TBar>& Bars) {
  for (std::size_t i = 0; i < Bars.size(); ++i)
    Series.AddOHLC(double(i), Bars[i].O, Bars[i].H, Bars[i].L, Bars[i].C);
}

// A 600 x 400 chart without margins, axes or legend on the recording canvas.
struct TPriceChart {
  TChart Chart;
  TRecordingCanvas* Canvas;

  explicit TPriceChart(bool In3D = false) {
    auto Owned = std::make_unique<TRecordingCanvas>();
    Canvas = Owned.get();
    Canvas->SupportsID = true;
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(In3D);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.SetAxisVisible(false);
    Chart.Legend().SetVisible(false);
    for (auto Margin : {&TChart::SetMarginLeft, &TChart::SetMarginTop, &TChart::SetMarginRight,
                        &TChart::SetMarginBottom})
      (Chart.*Margin)(0);
  }
  template <class T> T& Add() {
    auto* S = new T(&Chart);
    S->Marks().SetVisible(false);
    Chart.AddSeries(S);
    return *S;
  }
  void Paint() {
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 600, 400));
  }
  int X(double V) const { return Chart.BottomAxis()->CalcXPosValue(V); }
  int Y(double V) const { return Chart.LeftAxis()->CalcYPosValue(V); }
  // The calls of one primitive the series made (walls and frames left out).
  std::vector<TCanvasCall> Calls(const QString& Op) const {
    std::vector<TCanvasCall> Result;
    for (const TCanvasCall& C : Canvas->CallsOf(Op))
      if (C.Elements.contains(u"Series1")) Result.push_back(C);
    return Result;
  }
};

} // namespace plotiva::test
