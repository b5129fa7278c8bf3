// Grouping pushed into the database: a series that groups every record of a
// query or table by one label (or date period) with one value field becomes one
// GROUP BY over the user's statement, fetching a row per group instead of a row
// per record. The keys it returns are finer than labels where a period needs it
// (a month key for quarters, a day for weeks); the chart turns each key into its
// label with the code that labels records and merges keys with equal labels.
#pragma once

#include "db/DBGrouping.h"
#include "db/SqlDataSet.h"

#include <QString>
#include <optional>

namespace plotiva {

// Column names of the statement's rows.
inline constexpr const char* GroupKeyColumn = "kel_key";
inline constexpr const char* GroupDateColumn = "kel_first";
inline constexpr const char* GroupSumColumn = "kel_sum";
inline constexpr const char* GroupCountColumn = "kel_count";
inline constexpr const char* GroupHighColumn = "kel_high";
inline constexpr const char* GroupLowColumn = "kel_low";

struct TServerGroupRequest {
  TKelSQLDriver Driver = TKelSQLDriver::sdSQLite;
  QString Select;      // the user's statement
  QString LabelField;  // as the data set names it
  QMetaType LabelType; // the driver's type of the label column
  TDBDateGroup DateGroup = TDBDateGroup::None;
  QString ValueField; // empty: records are only counted
  QMetaType ValueType;
};

// The GROUP BY statement, its rows in the order of each key's first record; none
// when the columns' types leave the database's and the chart's readings apart
// (numbers as dates, texts as numbers, dates the database cannot cut).
std::optional<QString> ServerGroupStatement(const TServerGroupRequest& Request);

} // namespace plotiva
