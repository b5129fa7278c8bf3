/*
 * Resolves which axes a series tool works on: its own series' axes when one is set, otherwise a
 * default pair chosen by where the chart's active series are.
 */
#include "engine/ToolSeries.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TKelCustomToolSeries::StaticClassInfo() {
  using T = TKelCustomToolSeries;
  static const TClassInfo Info =
      TClassBuilder<T>("TKelCustomToolSeries", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Reference<TChartSeries>("Series", &T::Series, &T::SetSeries)
          .Build();
  return Info;
}

void TKelCustomToolSeries::SetSeries(TChartSeries* Value) {
  // Setting the same series again skips the repaint.
  if (Value == Series()) return;
  FSeries.Set(Value);
  Repaint();
}

namespace {
bool HasVisibleSeries(const TCustomAxisPanel& Chart, const TChartAxis& Axis) {
  for (int i = 0; i < Chart.SeriesCount(); ++i)
    if (Chart.Series(i)->Active() && Chart.Series(i)->AssociatedToAxis(Axis)) return true;
  return false;
}

TChartAxis* DefaultAxis(const TCustomAxisPanel* Chart, TChartAxis* Main, TChartAxis* Other) {
  if (!Chart) return nullptr;
  // Main is kept unless it has no active series and Other has at least one; e.g. with active
  // series only on the top axis, the top axis is returned.
  return !HasVisibleSeries(*Chart, *Main) && HasVisibleSeries(*Chart, *Other) ? Other : Main;
}
} // namespace

TChartAxis* TKelCustomToolSeries::GetHorizAxis() const {
  if (Series()) return Series()->GetHorizAxis();
  const TCustomAxisPanel* Chart = ParentChart();
  // The null checks let a tool with no chart reach DefaultAxis, which then returns null.
  return DefaultAxis(Chart, Chart ? Chart->BottomAxis() : nullptr,
                     Chart ? Chart->TopAxis() : nullptr);
}

TChartAxis* TKelCustomToolSeries::GetVertAxis() const {
  if (Series()) return Series()->GetVertAxis();
  const TCustomAxisPanel* Chart = ParentChart();
  return DefaultAxis(Chart, Chart ? Chart->LeftAxis() : nullptr,
                     Chart ? Chart->RightAxis() : nullptr);
}

} // namespace plotiva
