// Formulas translated and evaluated by the expression evaluator: the input up to
// the first NUL is the formula, the rest variable lines; each formula that
// translates is evaluated at a few values of X, and sampled into a series.
#include "FuzzSupport.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/ExpressionSource.h"
#include "io/Registration.h"
#include "series/LineSeries.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  static const bool Started = [] {
    fuzz::EnsureGuiApplication();
    StartChartLibrary(1);
    RegisterDataSourceClasses();
    return true;
  }();
  (void)Started;
  const QStringList Parts = fuzz::PartsOf(Data, Size);
  if (Parts.isEmpty()) return 0;
  TChart Chart;
  auto* Series = new TLineSeries(&Chart);
  Chart.AddSeries(Series);
  auto* Source = new TKelExpressionSource(&Chart);
  Source->SetSeries(Series);
  try {
    Source->SetExpression(Parts.first());
    Source->SetVariables(Parts.mid(1));
    for (const double X : {0.0, -1.5, 90.0, 1e308, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
      Source->Calculate(X);
    Source->SetRangeFrom(-10);
    Source->SetRangeTo(10);
    Source->SetStep(0.5);
    Source->SetActive(true);
  } catch (const std::exception&) {
    // Wrong formulas and unknown names are refused.
  }
  return 0;
}
