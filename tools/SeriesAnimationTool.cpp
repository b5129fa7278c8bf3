/*
 * Animates a series by overwriting its mandatory value list in place and putting the saved values
 * back afterwards. Execute copies the current values into FOriginal, remembers the series in
 * FAnimated, shows step 0 and starts a timer whose ticks call NextStep. Each step recomputes every
 * value from FOriginal through ShowStep. Restore is the one way out: it stops the timer, writes
 * FOriginal back and clears FAnimated, so Running turns false. Stop, the destructor, deactivation,
 * a change of chart and the last tick all pass through it, and OnStop fires only when something
 * was restored.
 */
#include "tools/SeriesAnimationTool.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TSeriesAnimationTool::StaticClassInfo() {
  using T = TSeriesAnimationTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TSeriesAnimationTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Float("StartValue", &T::StartValue, &T::SetStartValue, 0.0)
          .Integer("Steps", &T::Steps, &T::SetSteps, 100)
          .Event("OnStep", &T::OnStep)
          .Event("OnStop", &T::OnStop)
          .Build();
  return Info;
}

TSeriesAnimationTool::TSeriesAnimationTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

TSeriesAnimationTool::~TSeriesAnimationTool() {
  Restore();
}

QString TSeriesAnimationTool::Description() const {
  return MsgText(TMsg::ToolSeriesAnimation);
}
QString TSeriesAnimationTool::LongDescription() const {
  return MsgText(TMsg::ToolSeriesAnimationLong);
}

void TSeriesAnimationTool::SetActive(bool Value) {
  if (!Value) Stop();
  TKelCustomToolSeries::SetActive(Value);
}

void TSeriesAnimationTool::SetParentChart(TCustomAxisPanel* Value) {
  // Restore stops the timer through the current chart's host, so the animation must end before the
  // chart changes.
  if (Value != ParentChart()) Stop();
  TKelCustomToolSeries::SetParentChart(Value);
}

void TSeriesAnimationTool::Execute() {
  // Stopping first puts back any running animation, so the values copied below are the series' own
  // and not a partly grown frame.
  Stop();
  TChartSeries* S = Series();
  TCustomAxisPanel* Chart = ParentChart();
  if (!S || !Chart || !Active()) return;
  const auto Values = S->MandatoryValueList().Values();
  FOriginal.assign(Values.begin(), Values.end());
  FAnimated = S;
  FStep = 0;
  ShowStep();
  if (Chart->Host()) FTimer = Chart->Host()->StartTimer(TickInterval, [this] { NextStep(); });
  // Without a host, or when no timer was started, the animation is restored at once and ends with
  // the final values.
  if (FTimer == 0) Stop();
}

void TSeriesAnimationTool::Stop() {
  if (Restore() && OnStop) OnStop(*this);
}

bool TSeriesAnimationTool::Restore() {
  if (TCustomAxisPanel* Chart = ParentChart(); FTimer != 0 && Chart && Chart->Host())
    Chart->Host()->StopTimer(FTimer);
  FTimer = 0;
  TChartSeries* S = FAnimated.Get();
  FAnimated = nullptr;
  if (!S) return false;
  TChartValueList& List = S->MandatoryValueList();
  {
    TSeriesUpdate Update(*S);
    const int Count = std::min(List.Count(), int(FOriginal.size()));
    for (int i = 0; i < Count; ++i)
      List.SetValue(i, FOriginal[std::size_t(i)]);
  }
  FOriginal.clear();
  // Step then reports Steps after any stop.
  FStep = FSteps;
  S->Repaint();
  return true;
}

void TSeriesAnimationTool::ShowStep() {
  TChartSeries& S = *FAnimated.Get();
  TChartValueList& List = S.MandatoryValueList();
  // Example: StartValue 0, Steps 100 and step 25 give 0.25, so a point of 40 shows 10. SetSteps
  // keeps FSteps at 1 or more.
  const double Fraction = double(FStep) / FSteps;
  {
    TSeriesUpdate Update(S);
    for (int i = 0; i < List.Count(); ++i) {
      const double Original = FOriginal[std::size_t(i)];
      List.SetValue(i, FStartValue + (Original - FStartValue) * Fraction);
    }
  }
  S.Repaint();
}

void TSeriesAnimationTool::NextStep() {
  TChartSeries* S = FAnimated.Get();
  // Points added or deleted meanwhile: the stored values no longer match.
  if (!S || S->MandatoryValueList().Count() != int(FOriginal.size()) || ++FStep >= FSteps) {
    Stop();
    return;
  }
  ShowStep();
  if (OnStep) OnStep(*this);
}

} // namespace plotiva
