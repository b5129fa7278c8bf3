// Turns the values of a table into a chart: one series per series column, titled
// from its header, on a date-time axis when the X column holds dates.
#pragma once

#include "io/TableReader.h"

#include <functional>

namespace plotiva {

class TChart;
class TChartSeries;

// Adds one series per series column of Layout to Chart, made by NewSeries (which
// adds it to the chart), and fills it from Data: X from the X column (the row's
// place without one), empty cells as null points, labels from the label column.
// Two or more series show a legend of series; one series of more than 30 points
// shows none.
void FillChartFromTable(TChart& Chart, const TTableLayout& Layout, const TTableData& Data,
                        const std::function<TChartSeries&()>& NewSeries);

// Above this many points one series' legend of values is left out.
inline constexpr int TableLegendMaxPoints = 30;

} // namespace plotiva
