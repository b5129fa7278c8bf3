// The base of functions: objects that compute a series' points from its source
// series. The series owns its function; the function types fill these in.
#pragma once

#include "core/Component.h"

namespace plotiva {

class TChartSeries;
class TCustomChart;

class TKelFunction : public TComponent {
  KEL_CLASS_INFO()
public:
  using TComponent::TComponent;
  ~TKelFunction() override;

  TChartSeries* ParentSeries() const { return FParent; }
  // Makes Value's function this one (the series takes ownership).
  void SetParentSeries(TChartSeries* Value);

  // Computes the points without any source series.
  bool NoSourceRequired = false;

  // Fills the parent series from Source (its first source series).
  virtual void AddPoints(TChartSeries* Source) {}
  // Asked before Series is accepted as a source of the parent series.
  virtual bool AcceptsSource(const TChartSeries& Series) const { return true; }
  // The parent series was cleared: forget any state of the last calculation.
  virtual void ClearState() {}
  // Makes the series of a gallery sample chart of this function type look their
  // part; the base dresses each as a plain series sample.
  virtual void DressGalleryChart(TCustomChart& Chart);

private:
  friend class TChartSeries;
  TChartSeries* FParent = nullptr;
};

} // namespace plotiva
