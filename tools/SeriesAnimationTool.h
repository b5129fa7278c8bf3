// Grows a series' points from a start value to their own values, one step per tick
// of the chart window's timer.
//
// Choices: the animated list is the series' mandatory value list (Y values, X for
// horizontal series); step k of Steps shows StartValue + (value - StartValue) * k /
// Steps, a step every 10 milliseconds. Execute starts it; the last step, Stop,
// switching the tool off, moving it to another chart, a change of the series'
// point count and freeing the tool all put back the stored original values
// exactly. A window without timers shows the values at once. Steps below 1 count
// as 1.
#pragma once

#include "engine/ToolSeries.h"

#include <functional>
#include <vector>

namespace plotiva {

class TSeriesAnimationTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  static constexpr int TickInterval = 10;

  explicit TSeriesAnimationTool(TComponent* AOwner = nullptr);
  ~TSeriesAnimationTool() override;

  double StartValue() const { return FStartValue; }
  void SetStartValue(double Value) { FStartValue = Value; }
  int Steps() const { return FSteps; }
  void SetSteps(int Value) { FSteps = std::max(1, Value); }

  // Starts from step 0 (a running animation is put back first).
  void Execute();
  // Puts the values back and stops; nothing when not running.
  void Stop();
  bool Running() const { return FAnimated.Get() != nullptr; }
  // The step shown now (0..Steps).
  int Step() const { return FStep; }

  void SetActive(bool Value) override;
  void SetParentChart(TCustomAxisPanel* Value) override;
  QString Description() const override;
  QString LongDescription() const override;

  std::function<void(TSeriesAnimationTool& Sender)> OnStep;
  std::function<void(TSeriesAnimationTool& Sender)> OnStop;

private:
  void NextStep();
  void ShowStep();
  // Puts the original values back, stops the timer; true when it was running.
  bool Restore();

  double FStartValue = 0;
  int FSteps = 100;
  int FStep = 0;
  TComponentRef<TChartSeries> FAnimated;
  std::vector<double> FOriginal;
  int FTimer = 0;
};

} // namespace plotiva
