/*
 * Resolves the date samples use as today by checking, in turn, a date fixed through SetKelToday, a
 * numeric SOURCE_DATE_EPOCH read as UTC seconds, and the local clock.
 */
#include "core/Today.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>

namespace plotiva {

namespace {

std::optional<QDate>& FixedToday() {
  static std::optional<QDate> Date;
  return Date;
}

std::optional<QDate> SourceDateEpoch() {
  const QByteArray Text = qgetenv("SOURCE_DATE_EPOCH").trimmed();
  if (Text.isEmpty()) return std::nullopt;
  bool Ok = false;
  const qlonglong Seconds = Text.toLongLong(&Ok);
  // Beyond a few thousand years the date means nothing: ignored like text.
  constexpr qlonglong Limit = 100'000'000'000LL;
  // Text that is not a number, and magnitudes above 10^11 seconds, fall through to the clock.
  if (!Ok || Seconds < -Limit || Seconds > Limit) return std::nullopt;
  return QDateTime::fromSecsSinceEpoch(Seconds, QTimeZone::utc()).date();
}

} // namespace

QDate KelToday() {
  if (FixedToday()) return *FixedToday();
  if (const auto Date = SourceDateEpoch()) return *Date;
  return QDate::currentDate();
}

void SetKelToday(std::optional<QDate> Date) {
  // An invalid date clears the fixed one instead of being stored, so KelToday never returns it.
  FixedToday() = Date && Date->isValid() ? Date : std::nullopt;
}

} // namespace plotiva
