// The small vocabulary of binding strings: "#WORD#Field" prefixes that group
// records per label (sum, count, average, high, low) and per date period, and the
// labels and positions of the date periods.
#pragma once

#include "engine/Format.h"
#include "engine/ValueList.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace plotiva {

enum class TDBGroupFunction { None, Sum, Count, High, Low, Avg };
enum class TDBDateGroup { None, Hour, Day, Week, WeekDay, Month, Quarter, Year };

// A binding string split into its prefix word (upper case, empty without one) and
// the rest.
struct TSourcePrefix {
  QString Word;
  QString Rest;
};
TSourcePrefix SplitSourcePrefix(const QString& Text);

TDBGroupFunction GroupFunctionOf(const QString& Word);
TDBDateGroup DateGroupOf(const QString& Word);
// Ascending or descending from SORTASC and SORTDES.
std::optional<TChartListOrder> SortOrderOf(const QString& Word);

// The field names of a binding string after its prefix, split at ";".
QStringList SourceFieldNames(const QString& Text);

// Label and X of a record's date for a date period.
struct TDatePeriod {
  QString Label;
  double X = 0;
};
TDatePeriod DatePeriodOf(TDBDateGroup Group, double DateTime,
                         const TKelFormatSettings& Settings = KelFormatSettings());

} // namespace plotiva
