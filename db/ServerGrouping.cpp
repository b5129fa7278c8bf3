#include "db/ServerGrouping.h"

namespace plotiva {

namespace {

bool IsNumberType(QMetaType Type) {
  switch (Type.id()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Short:
  case QMetaType::UShort:
    return true;
  default:
    return false;
  }
}

bool IsDateType(QMetaType Type) {
  return Type.id() == QMetaType::QDate || Type.id() == QMetaType::QDateTime;
}

// The cut of a date that every date of one period shares. SQLite reads ISO
// texts; PostgreSQL's date and timestamp columns.
QString DateKey(TKelSQLDriver Driver, TDBDateGroup Group, const QString& Column) {
  const bool Lite = Driver == TKelSQLDriver::sdSQLite;
  switch (Group) {
  case TDBDateGroup::Hour:
    return Lite ? QStringLiteral("strftime('%Y-%m-%d %H:00:00', %1)").arg(Column)
                : QStringLiteral("date_trunc('hour', %1)").arg(Column);
  case TDBDateGroup::Month:
  case TDBDateGroup::Quarter:
    return Lite ? QStringLiteral("strftime('%Y-%m-01', %1)").arg(Column)
                : QStringLiteral("date_trunc('month', %1)").arg(Column);
  case TDBDateGroup::Year:
    return Lite ? QStringLiteral("strftime('%Y-01-01', %1)").arg(Column)
                : QStringLiteral("date_trunc('year', %1)").arg(Column);
  default: // days, weeks and weekdays
    return Lite ? QStringLiteral("date(%1)").arg(Column)
                : QStringLiteral("date_trunc('day', %1)").arg(Column);
  }
}

} // namespace

std::optional<QString> ServerGroupStatement(const TServerGroupRequest& R) {
  const bool Lite = R.Driver == TKelSQLDriver::sdSQLite;
  if (R.LabelField.isEmpty()) return std::nullopt;
  if (!R.ValueField.isEmpty() && !IsNumberType(R.ValueType)) return std::nullopt;
  const QString Label = QStringLiteral("kel_rows.") + QuoteSQLIdentifier(R.LabelField);
  QString Key = Label;
  QString First = QStringLiteral("NULL");
  if (R.DateGroup != TDBDateGroup::None) {
    // SQLite's own date readings of numbers differ from the chart's.
    if (Lite ? R.LabelType.id() != QMetaType::QString : !IsDateType(R.LabelType))
      return std::nullopt;
    Key = DateKey(R.Driver, R.DateGroup, Label);
    // A day's X is the date of its first record: SQLite takes the bare column
    // from the row MIN() picked.
    if (R.DateGroup == TDBDateGroup::Day)
      First = Lite ? Label : QStringLiteral("(array_agg(%1 ORDER BY kel_rn))[1]").arg(Label);
  } else if (!Lite && !IsNumberType(R.LabelType) && R.LabelType.id() != QMetaType::QString) {
    return std::nullopt; // dates and others: their display texts are the chart's own
  }
  const QString Value =
      R.ValueField.isEmpty()
          ? QStringLiteral("0")
          : QStringLiteral("COALESCE(CAST(kel_rows.%1 AS %2), 0)")
                .arg(QuoteSQLIdentifier(R.ValueField),
                     Lite ? QStringLiteral("REAL") : QStringLiteral("double precision"));
  // Joined piece by piece: names and the user's text may hold anything, "%1" too.
  const QString Column = QStringLiteral(" AS ");
  return QStringLiteral("SELECT ") + Key + Column + QLatin1StringView(GroupKeyColumn) + u',' +
         First + Column + QLatin1StringView(GroupDateColumn) + QStringLiteral(", SUM(") + Value +
         u')' + Column + QLatin1StringView(GroupSumColumn) + QStringLiteral(", COUNT(*)") + Column +
         QLatin1StringView(GroupCountColumn) + QStringLiteral(", MAX(") + Value + u')' + Column +
         QLatin1StringView(GroupHighColumn) + QStringLiteral(", MIN(") + Value + u')' + Column +
         QLatin1StringView(GroupLowColumn) +
         QStringLiteral(", MIN(kel_rn) AS kel_first_row FROM (SELECT kel_src.*, ROW_NUMBER() "
                        "OVER () AS kel_rn FROM (") +
         StatementText(R.Select) + QStringLiteral(") AS kel_src) AS kel_rows GROUP BY ") + Key +
         QStringLiteral(" ORDER BY kel_first_row");
}

} // namespace plotiva
