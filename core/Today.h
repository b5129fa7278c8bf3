// The date samples take for today: the clock's unless a run fixes it, so that
// sample charts and their pictures come out the same on any day.
#pragma once

#include <QDate>
#include <optional>

namespace plotiva {

// The fixed date when one is set, else the date of SOURCE_DATE_EPOCH (seconds
// since 1970, UTC) when that holds a number, else the clock's date.
QDate KelToday();
// Fixes today's date; none goes back to the environment and the clock.
void SetKelToday(std::optional<QDate> Date);

} // namespace plotiva
