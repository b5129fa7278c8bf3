// An oscillator's own pane: a vertical axis in the lower part of the chart for a
// series whose values have another scale than the prices above it.
#pragma once

namespace plotiva {

class TChartAxis;
class TChartSeries;

// The share of the chart's height the lower pane takes, in percent.
inline constexpr double LowerPaneShare = 30;

// Puts Series, and the companions of its function, on a vertical axis of its own
// at the bottom of its chart; the standard vertical axes keep the area above. The
// axis of a series already in the lower pane is kept. Null without a chart.
TChartAxis* PutInLowerPane(TChartSeries& Series);

// Back on the standard vertical axis; the pane goes when no series is left in it.
void LeaveLowerPane(TChartSeries& Series);

// Whether Series is drawn against a lower pane's axis.
bool InLowerPane(const TChartSeries& Series);

} // namespace plotiva
