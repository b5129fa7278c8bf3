/*
 * Answers the table layout's questions about its columns and turns the layout into the JSON object
 * shown to users. Every role lookup goes through one scan for the first column with that role, so
 * when several columns share a role the lowest index wins. The JSON conversion uses the name
 * functions for kinds, roles and date forms, and shifts the layout's zero-based line numbers to
 * one-based.
 */
#include "io/TableLayout.h"

#include <QJsonArray>

namespace plotiva {

namespace {

// Scans in table order and stops at the first match; an empty column list or a role no column has
// gives -1.
int FirstWithRole(const TTableLayout& Layout, TTableColumnRole Role) {
  for (std::size_t i = 0; i < Layout.Columns.size(); ++i)
    if (Layout.Columns[i].Role == Role) return int(i);
  return -1;
}

// A zero character means "none" for the separator, quote, decimal mark and grouping, so it is
// written as JSON null rather than as a NUL text.
QJsonValue CharOrNull(char16_t C) {
  return C ? QJsonValue(QString(QChar(C))) : QJsonValue(QJsonValue::Null);
}

QString EncodingName(TFileEncoding Encoding) {
  switch (Encoding) {
  case TFileEncoding::Utf8:
    return QStringLiteral("UTF-8");
  case TFileEncoding::Utf16LE:
    return QStringLiteral("UTF-16LE");
  case TFileEncoding::Utf16BE:
    return QStringLiteral("UTF-16BE");
  case TFileEncoding::CodePage:
    return QStringLiteral("windows-1252");
  }
  return {};
}

} // namespace

int TTableLayout::XColumn() const {
  return FirstWithRole(*this, TTableColumnRole::tcrX);
}

int TTableLayout::LabelColumn() const {
  return FirstWithRole(*this, TTableColumnRole::tcrLabel);
}

int TTableLayout::RoleColumn(TTableColumnRole Role) const {
  return FirstWithRole(*this, Role);
}

// Any role other than X, label and ignore counts, so price and volume columns are read along with
// plain series. For example, roles {X, Series, Ignore, Close} give {1, 3}.
std::vector<int> TTableLayout::SeriesColumns() const {
  std::vector<int> Result;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    const TTableColumnRole Role = Columns[i].Role;
    if (Role != TTableColumnRole::tcrX && Role != TTableColumnRole::tcrLabel &&
        Role != TTableColumnRole::tcrIgnore)
      Result.push_back(int(i));
  }
  return Result;
}

// Volume is not needed here; all four of open, high, low and close must each have a column.
bool TTableLayout::HasPrices() const {
  for (const TTableColumnRole Role : {TTableColumnRole::tcrOpen, TTableColumnRole::tcrHigh,
                                      TTableColumnRole::tcrLow, TTableColumnRole::tcrClose})
    if (RoleColumn(Role) < 0) return false;
  return true;
}

// Index must lie within Columns. The shown number counts from 1: an unnamed column at index 2
// shows as "Column 3".
QString TTableLayout::ColumnTitle(int Index) const {
  const QString& Name = Columns[std::size_t(Index)].Name;
  return Name.isEmpty() ? QStringLiteral("Column %1").arg(Index + 1) : Name;
}

QString TableColumnKindName(TTableColumnKind Kind) {
  switch (Kind) {
  case TTableColumnKind::tckNumber:
    return QStringLiteral("number");
  case TTableColumnKind::tckDateTime:
    return QStringLiteral("date-time");
  case TTableColumnKind::tckText:
    return QStringLiteral("text");
  case TTableColumnKind::tckEmpty:
    return QStringLiteral("empty");
  }
  return {};
}

QString TableColumnRoleName(TTableColumnRole Role) {
  switch (Role) {
  case TTableColumnRole::tcrX:
    return QStringLiteral("x");
  case TTableColumnRole::tcrLabel:
    return QStringLiteral("label");
  case TTableColumnRole::tcrSeries:
    return QStringLiteral("series");
  case TTableColumnRole::tcrIgnore:
    return QStringLiteral("ignore");
  case TTableColumnRole::tcrOpen:
    return QStringLiteral("open");
  case TTableColumnRole::tcrHigh:
    return QStringLiteral("high");
  case TTableColumnRole::tcrLow:
    return QStringLiteral("low");
  case TTableColumnRole::tcrClose:
    return QStringLiteral("close");
  case TTableColumnRole::tcrVolume:
    return QStringLiteral("volume");
  }
  return {};
}

QString TableDateFormName(TTableDateForm Form) {
  switch (Form) {
  case TTableDateForm::tdfNone:
    return {};
  case TTableDateForm::tdfIso:
    return QStringLiteral("yyyy-mm-dd");
  case TTableDateForm::tdfDayMonthName:
    return QStringLiteral("d-MMM-yy");
  case TTableDateForm::tdfDotDMY:
    return QStringLiteral("dd.mm.yyyy");
  case TTableDateForm::tdfSlashDMY:
    return QStringLiteral("dd/mm/yyyy");
  case TTableDateForm::tdfSlashMDY:
    return QStringLiteral("mm/dd/yyyy");
  case TTableDateForm::tdfCompact:
    return QStringLiteral("yyyymmdd");
  case TTableDateForm::tdfUnixSeconds:
    return QStringLiteral("unix seconds");
  case TTableDateForm::tdfUnixMillis:
    return QStringLiteral("unix milliseconds");
  }
  return {};
}

QJsonObject TableLayoutToJson(const TTableLayout& Layout) {
  QJsonObject Json;
  Json[QStringLiteral("encoding")] = EncodingName(Layout.Encoding);
  QJsonArray Skipped;
  // Lines are kept counted from 0 and printed from 1: SkippedLines {0, 1} prints as [1, 2].
  for (const int Line : Layout.SkippedLines)
    Skipped.append(Line + 1);
  Json[QStringLiteral("skippedLines")] = Skipped;
  // A HeaderLine of -1 (no header) becomes null rather than 0.
  Json[QStringLiteral("headerLine")] =
      Layout.HeaderLine >= 0 ? QJsonValue(Layout.HeaderLine + 1) : QJsonValue(QJsonValue::Null);
  Json[QStringLiteral("firstDataLine")] = Layout.DataStart + 1;
  Json[QStringLiteral("comment")] = Layout.CommentPrefix.isEmpty()
                                        ? QJsonValue(QJsonValue::Null)
                                        : QJsonValue(Layout.CommentPrefix);
  // TableBlankRuns is itself a space character, so it is tested first and printed as "spaces"; any
  // other separator goes through CharOrNull, where 0 (one column) prints as null.
  Json[QStringLiteral("separator")] = Layout.Separator == TableBlankRuns
                                          ? QJsonValue(QStringLiteral("spaces"))
                                          : CharOrNull(Layout.Separator);
  Json[QStringLiteral("quote")] = CharOrNull(Layout.Quote);
  Json[QStringLiteral("decimalMark")] = CharOrNull(Layout.DecimalMark);
  Json[QStringLiteral("grouping")] = CharOrNull(Layout.Grouping);
  Json[QStringLiteral("order")] =
      Layout.Descending ? QStringLiteral("descending") : QStringLiteral("ascending");
  QJsonArray Columns;
  for (const TTableColumn& C : Layout.Columns) {
    QJsonObject Column;
    Column[QStringLiteral("name")] = C.Name;
    Column[QStringLiteral("kind")] = TableColumnKindName(C.Kind);
    Column[QStringLiteral("role")] = TableColumnRoleName(C.Role);
    // Only date columns get a format, and only columns that have them get percent and currency, so
    // a plain number column carries just its name, kind and role.
    if (C.DateForm != TTableDateForm::tdfNone)
      Column[QStringLiteral("format")] = TableDateFormName(C.DateForm);
    if (C.Percent) Column[QStringLiteral("percent")] = true;
    if (!C.Currency.isEmpty()) Column[QStringLiteral("currency")] = C.Currency;
    Columns.append(Column);
  }
  Json[QStringLiteral("columns")] = Columns;
  return Json;
}

} // namespace plotiva
