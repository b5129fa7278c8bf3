// Stand-ins for the parts of a chart that other parts of the engine fill in: a
// series with plain points, a tool that logs its paint stages, and a recording
// canvas that also logs element groups.
#pragma once

#include "canvas/RecordingCanvas.h"
#include "engine/Chart.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace plotiva::test {

// Element groups and stages in the order they happen ("+Panel", "-Panel", "stage 2").
struct TTrace {
  QStringList Events;
  void Log(const QString& Event) { Events << Event; }
};

class TTracingCanvas : public TRecordingCanvas {
public:
  explicit TTracingCanvas(TTrace& Trace) : FTrace(Trace) {}
  void BeginElement(const QString& Name, const TPersistent* Owner) override {
    Open << Name;
    FTrace.Log("+" + Name);
    TRecordingCanvas::BeginElement(Name, Owner);
  }
  void EndElement() override {
    FTrace.Log("-" + (Open.isEmpty() ? QStringLiteral("?") : Open.takeLast()));
    TRecordingCanvas::EndElement();
  }
  // Element groups open now.
  QStringList Open;

private:
  TTrace& FTrace;
};

// A tracing canvas that measures text with fixed metrics, so that label sizes and
// layouts can be worked out by hand.
class TFixedMetricsCanvas : public TTracingCanvas {
public:
  TFixedMetricsCanvas(TTrace& Trace, int CharWidth, int LineHeight)
      : TTracingCanvas(Trace), FCharWidth(CharWidth), FLineHeight(LineHeight) {}
  int TextWidth(const QString& St) override { return FCharWidth * int(St.size()); }
  int TextHeight(const QString&) override { return FLineHeight; }

private:
  int FCharWidth;
  int FLineHeight;
};

// Points X = 0, 1, 2, ... and Y = 2X; axis use and marks as the test sets them.
class TFakeSeries : public TChartSeries {
public:
  explicit TFakeSeries(TComponent* AOwner = nullptr, int APoints = 0)
      : TChartSeries(AOwner), Points(APoints) {}
  int Count() const override { return Points; }
  double GetxValue(int i) const override { return i; }
  double GetyValue(int i) const override { return 2.0 * i; }
  double GetMarkValue(int i) const override { return GetyValue(i); }
  bool UseAxis() const override { return UsesAxes; }
  void PaintValue(int ValueIndex) override {
    if (Trace) Trace->Log(QStringLiteral("%1 point %2").arg(Name()).arg(ValueIndex));
    if (OnPaintValue) OnPaintValue(ValueIndex);
  }
  void GetHorizMargins(int& Left, int& Right) override {
    Left = Margins.Left;
    Right = Margins.Right;
  }
  void GetVertMargins(int& Top, int& Bottom) override {
    Top = Margins.Top;
    Bottom = Margins.Bottom;
  }

  int Points;
  bool UsesAxes = true;
  TRect Margins;
  TTrace* Trace = nullptr;
  std::function<void(int)> OnPaintValue;
};

// Logs each paint stage; may throw at one of them.
class TStageTool : public TKelCustomTool {
public:
  TStageTool(TComponent* AOwner, TTrace* ATrace) : TKelCustomTool(AOwner), Trace(ATrace) {}
  void ChartStageEvent(TChartToolEvent Stage) override {
    if (Trace) Trace->Log(QStringLiteral("stage %1").arg(int(Stage)));
    if (ThrowAt && *ThrowAt == Stage) throw std::runtime_error("tool failed");
  }
  TTrace* Trace;
  std::optional<TChartToolEvent> ThrowAt;
};

} // namespace plotiva::test
