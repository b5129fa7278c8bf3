// Turns the values of a table into a chart: one series per series column, titled
// from its header, on a date-time axis when the X column holds dates.
#pragma once

#include "io/TableReader.h"

#include <functional>

namespace plotiva {

class TChart;
class TChartSeries;

// Makes Chart flat and adds one series per series column of Layout to it, made
// by NewSeries (which adds it to the chart), and fills it from Data: X from the X column (the row's
// place without one), empty cells as null points, labels from the label column.
// Open, high, low and close columns make one candle series instead (when that
// class is registered) and a volume column a volume series in a pane below it.
// Two or more series show a legend of series; one series of more than 30 points
// shows none. Series whose largest value is over RightAxisRatio times the median
// of the series' largest values go on the right axis.
void FillChartFromTable(TChart& Chart, const TTableLayout& Layout, const TTableData& Data,
                        const std::function<TChartSeries&()>& NewSeries);

// Above this many points one series' legend of values is left out.
inline constexpr int TableLegendMaxPoints = 30;
inline constexpr double RightAxisRatio = 100;

} // namespace plotiva
