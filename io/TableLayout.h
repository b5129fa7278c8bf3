// How a delimited text table becomes a chart: which lines to skip, how fields and
// numbers are written, and what each column holds and is used for. A plain value:
// the table reader proposes one from a sample, people and options edit it, and the
// reader and the chart filler follow it.
#pragma once

#include "core/CodePage.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace plotiva {

enum class TTableColumnKind { tckNumber, tckDateTime, tckText, tckEmpty };
// The price roles make a table of daily bars a candle chart with its volumes.
enum class TTableColumnRole {
  tcrX,
  tcrLabel,
  tcrSeries,
  tcrIgnore,
  tcrOpen,
  tcrHigh,
  tcrLow,
  tcrClose,
  tcrVolume
};

// The ways a date-time column is written.
enum class TTableDateForm {
  tdfNone,
  tdfIso,          // 2024-03-19, 2024-03-19T14:30:00Z, 2024-03-19 14:30+02:00
  tdfDayMonthName, // 19-Sep-03, 19-Sep-2003, 19 Sep 2003
  tdfDotDMY,       // 19.09.2003
  tdfSlashDMY,     // 19/09/2003
  tdfSlashMDY,     // 09/19/2003
  tdfCompact,      // 20030919
  tdfUnixSeconds,  // 1063929600
  tdfUnixMillis,   // 1063929600000
};

struct TTableColumn {
  QString Name; // from the header row; empty without one
  TTableColumnKind Kind = TTableColumnKind::tckText;
  TTableColumnRole Role = TTableColumnRole::tcrIgnore;
  TTableDateForm DateForm = TTableDateForm::tdfNone;
  bool Percent = false; // numbers written with a trailing '%' (read as written: "12%" is 12)
  QString Currency;     // the currency sign its numbers carry, if any

  bool operator==(const TTableColumn&) const = default;
};

// Fields split by one character, or by runs of blanks in aligned columns.
inline constexpr char16_t TableBlankRuns = u' ';

struct TTableLayout {
  TFileEncoding Encoding = TFileEncoding::Utf8;
  // Lines (records: a quoted field may hold line breaks) before the data, counted
  // from 0: titles, comments, blanks, the header and a units row.
  int DataStart = 0;
  int HeaderLine = -1;           // -1: no header
  std::vector<int> SkippedLines; // the lines before DataStart other than the header
  QString CommentPrefix;         // lines starting with it are skipped anywhere; empty: none
  char16_t Separator = u',';     // TableBlankRuns for aligned columns; 0 for one column
  char16_t Quote = u'"';
  char16_t DecimalMark = u'.';
  char16_t Grouping = 0;   // thousands grouping taken out of numbers; 0 for none
  bool Descending = false; // rows run from the latest X to the earliest: read reversed
  std::vector<TTableColumn> Columns;

  // The column with the X role, or -1.
  int XColumn() const;
  int LabelColumn() const;
  // The first column with Role, or -1.
  int RoleColumn(TTableColumnRole Role) const;
  // The columns whose values are read: series and price columns, in table order.
  std::vector<int> SeriesColumns() const;
  // Whether open, high, low and close columns are all there.
  bool HasPrices() const;
  // The name shown for column Index: its header name, else "Column N".
  QString ColumnTitle(int Index) const;

  bool operator==(const TTableLayout&) const = default;
};

// The layout as the JSON object `plotiva import --describe` prints: skipped lines
// and the header counted from 1, the separator ("spaces" for aligned columns),
// the decimal mark, and each column's name, kind and role.
QJsonObject TableLayoutToJson(const TTableLayout& Layout);

// The texts the JSON uses for kinds, roles and date forms.
QString TableColumnKindName(TTableColumnKind Kind);
QString TableColumnRoleName(TTableColumnRole Role);
QString TableDateFormName(TTableDateForm Form);

} // namespace plotiva
