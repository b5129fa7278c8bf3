/*
 * Turns the prefix of a binding string into a grouping function, date period or sort order, and
 * gives each record's date its period label and X position. SplitSourcePrefix does the splitting;
 * the Of functions match the upper-cased word it returns. SourceFieldNames and DatePeriodOf work
 * on their own and share no state.
 */
#include "db/DBGrouping.h"

#include <QDate>
#include <cmath>

namespace plotiva {

TSourcePrefix SplitSourcePrefix(const QString& Text) {
  // Only a leading "#" starts a prefix, so "Amount#1" stays whole, with an empty Word.
  if (!Text.startsWith(u'#')) return {QString(), Text};
  const qsizetype Close = Text.indexOf(u'#', 1);
  // Without a closing "#" the text has no prefix at all, so "#SUM" keeps "#SUM" as its Rest.
  if (Close < 0) return {QString(), Text};
  // "#sum#Amount" gives Word "SUM" and Rest "Amount"; "##Amount" gives an empty Word and Rest
  // "Amount".
  return {Text.mid(1, Close - 1).toUpper(), Text.mid(Close + 1)};
}

TDBGroupFunction GroupFunctionOf(const QString& Word) {
  // Matching is exact, so it relies on SplitSourcePrefix having upper-cased the word; any other
  // word, including a date or sort word, gives None.
  if (Word == u"SUM") return TDBGroupFunction::Sum;
  if (Word == u"COUNT") return TDBGroupFunction::Count;
  if (Word == u"HIGH") return TDBGroupFunction::High;
  if (Word == u"LOW") return TDBGroupFunction::Low;
  if (Word == u"AVG") return TDBGroupFunction::Avg;
  return TDBGroupFunction::None;
}

TDBDateGroup DateGroupOf(const QString& Word) {
  if (Word == u"HOUR") return TDBDateGroup::Hour;
  if (Word == u"DAY") return TDBDateGroup::Day;
  if (Word == u"WEEK") return TDBDateGroup::Week;
  if (Word == u"WEEKDAY") return TDBDateGroup::WeekDay;
  if (Word == u"MONTH") return TDBDateGroup::Month;
  if (Word == u"QUARTER") return TDBDateGroup::Quarter;
  if (Word == u"YEAR") return TDBDateGroup::Year;
  return TDBDateGroup::None;
}

std::optional<TChartListOrder> SortOrderOf(const QString& Word) {
  if (Word == u"SORTASC") return TChartListOrder::loAscending;
  if (Word == u"SORTDES") return TChartListOrder::loDescending;
  return std::nullopt;
}

QStringList SourceFieldNames(const QString& Text) {
  const QString Rest = SplitSourcePrefix(Text).Rest;
  if (Rest.isEmpty()) return {};
  // "#SUM#Price;Qty" gives ["Price", "Qty"]; "#SUM#" gives an empty list rather than one empty
  // name.
  return Rest.split(u';');
}

TDatePeriod DatePeriodOf(TDBDateGroup Group, double DateTime, const TKelFormatSettings& Settings) {
  const std::optional<TKelDateTimeParts> Parts = KelDecodeDateTime(DateTime);
  // Values outside the calendar keep their number as the label.
  if (!Parts) return {KelFloatToStr(DateTime, Settings), DateTime};
  const int Year = Parts->Year, Month = Parts->Month;
  switch (Group) {
  case TDBDateGroup::Hour: {
    const double Hour = KelEncodeDate(Year, Month, Parts->Day) + Parts->Hour / 24.0;
    return {KelFormatDateTime(QStringLiteral("dd hh:nn"), Hour, Settings), Parts->Hour / 24.0};
  }
  case TDBDateGroup::Day:
    return {KelFormatDateTime(QStringLiteral("dd/mmm"), DateTime, Settings), DateTime};
  case TDBDateGroup::Week: {
    const QDate Date(Year, Month, Parts->Day);
    int WeekYear = Year;
    const int Week = Date.weekNumber(&WeekYear);
    // Qt numbers Monday 1 to Sunday 7, so this steps to the Thursday of the same week; a Sunday
    // moves back three days. X is that Thursday, whose year is the week's ISO year.
    const QDate Thursday = Date.addDays(4 - Date.dayOfWeek());
    return {QStringLiteral("%1/%2").arg(Week).arg(WeekYear),
            KelEncodeDate(Thursday.year(), Thursday.month(), Thursday.day())};
  }
  case TDBDateGroup::WeekDay: {
    // A DayOfWeek of 0 becomes 7, so X runs 1 to 7 with that day last, while the label indexes the
    // day names with the unchanged value.
    const int IsoDay = Parts->DayOfWeek == 0 ? 7 : Parts->DayOfWeek;
    return {Settings.ShortDayNames[std::size_t(Parts->DayOfWeek)], double(IsoDay)};
  }
  case TDBDateGroup::Month:
    // The label comes from the first of the month and X sits on the 15th, mid-month.
    return {KelFormatDateTime(QStringLiteral("mm/yy"), KelEncodeDate(Year, Month, 1), Settings),
            KelEncodeDate(Year, Month, 15)};
  case TDBDateGroup::Quarter: {
    // Month 5 gives quarter 2 and X on the first of month 5, the quarter's middle month.
    const int Quarter = (Month - 1) / 3 + 1;
    return {QStringLiteral("%1/%2").arg(Quarter).arg(Year),
            KelEncodeDate(Year, Quarter * 3 - 1, 1)};
  }
  case TDBDateGroup::Year:
    return {KelFormatDateTime(QStringLiteral("yyyy"), DateTime, Settings),
            KelEncodeDate(Year, 6, 15)};
  case TDBDateGroup::None:
    break;
  }
  return {QString(), DateTime};
}

} // namespace plotiva
