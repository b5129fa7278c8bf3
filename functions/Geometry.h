// Geometric functions: the points where two series' lines cross, and the
// outline (convex hull) of a series' points as drawn.
#pragma once

#include "engine/KelFunction.h"

namespace plotiva {

class TCrossPointsFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCrossPointsFunction(TComponent* AOwner = nullptr);
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QString(); }
};

// Needs the parent's chart to project the points; without one it adds nothing.
class TPerimeterFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TPerimeterFunction(TComponent* AOwner = nullptr);
  void AddPoints(TChartSeries* Source) override;
};

} // namespace plotiva
