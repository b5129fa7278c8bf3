// Number and date-time texts for labels, marks, legends, the grid and exports:
// format patterns, the general number form, a locale-aware number parser and
// calendar helpers for date-time values (days since 1899-12-30, time as fraction).
//
// Number patterns ("#,##0.###", "0.00E+00;(0.00);'zero'"):
// - Up to three sections split by ';': positive, negative, zero. The negative
//   section formats the absolute value and adds no sign; without one (or when it
//   is empty) the positive section is used with a leading '-'. A value that rounds
//   to zero under its section uses the zero section (or the positive one) and
//   never shows a sign.
// - '0' writes a digit or a padding zero, '#' a digit only when significant; the
//   first '.' places the decimal separator (left out when no decimals are shown);
//   any ',' turns on grouping of the integer digits by three. Separators come
//   from the locale.
// - "E+", "E-", "e+", "e-" followed by up to four '0' switch to scientific
//   notation; the mantissa gets as many integer digits as the pattern has integer
//   placeholders; "E+" always writes the exponent's sign, "E-" only a minus.
// - Text in '...' or "..." is copied without the quotes; every other character
//   (including '%', which does not scale the value) is copied as it is.
// - Values are reduced to 15 significant decimal digits and then rounded half
//   away from zero at the last digit the pattern shows (2.5 -> "3", 2.675 -> "2.68").
// - An empty pattern gives the general form (KelFloatToStr).
// Non-finite values give "NaN", "INF" and "-INF" whatever the pattern.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

class QLocale;

namespace plotiva {

// Separators, names and the standard date and time patterns of a locale.
// Month names run January first, day names Sunday first.
struct TKelFormatSettings {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QString TimeAMString;
  QString TimePMString;
  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  std::array<QString, 7> ShortDayNames;
  std::array<QString, 7> LongDayNames;

  // The fixed English settings every process starts with (never the machine's):
  // "m/d/yyyy", "dddd, mmmm d, yyyy", "h:nn ampm", "h:nn:ss ampm", AM/PM.
  static TKelFormatSettings English();
  // Separators, names and patterns of a platform locale (for the application,
  // which installs the user's locale at start-up).
  static TKelFormatSettings FromLocale(const QLocale& Locale);
};

// The process-wide settings used when none are passed.
const TKelFormatSettings& KelFormatSettings();
void SetKelFormatSettings(const TKelFormatSettings& Settings);

// Formats Value with a number pattern (see above).
QString KelFormatFloat(const QString& Format, double Value,
                       const TKelFormatSettings& Settings = KelFormatSettings());

// The general form: the value rounded to 15 significant digits (subnormal values
// too), trailing zeros dropped; fixed notation for 1e-5 <= |Value| < 1e15,
// otherwise "1.5E20" / "2E-7".
QString KelFloatToStr(double Value, const TKelFormatSettings& Settings = KelFormatSettings());
// KelFloatToStr appended to Out without temporary strings (exports of millions of values).
void KelAppendFloatText(QString& Out, double Value,
                        const TKelFormatSettings& Settings = KelFormatSettings());
// The room KelFloatChars needs.
inline constexpr int KelFloatTextRoom = 48;
// The general form with an ASCII decimal separator written to Text, which has room
// for KelFloatTextRoom characters; returns its length. For writers of millions of
// numbers that build their text in their own buffer.
int KelFloatChars(char* Text, double Value, char Decimal);

// Parses a number written with the locale's decimal separator (no grouping),
// an optional sign and exponent, and surrounding blanks; also "NaN", "INF" and
// "-INF". Empty when the text is not a number or is out of range.
std::optional<double> KelStrToFloat(QStringView Text,
                                    const TKelFormatSettings& Settings = KelFormatSettings());
std::optional<double> KelStrToFloat(const QString& Text,
                                    const TKelFormatSettings& Settings = KelFormatSettings());
// KelStrToFloat for inner loops: true and Value set when Text is a number, Value
// untouched otherwise. Latin-1 text is bytes, each the character of that code.
bool KelReadFloat(QStringView Text, double& Value,
                  const TKelFormatSettings& Settings = KelFormatSettings());
bool KelReadFloat(QLatin1StringView Text, double& Value,
                  const TKelFormatSettings& Settings = KelFormatSettings());

// Date-time patterns (letters in any case):
//   d dd ddd dddd ddddd dddddd: day, two-digit day, short and long day name,
//     short and long date pattern; m mm mmm mmmm: month likewise (minutes when
//     directly after an hour token: "hh:mm"); yy yyyy: year;
//   h hh n nn s ss z zzz: hour, minute, second, millisecond;
//   am/pm a/p: 12-hour clock with the marker written in the pattern's case;
//   ampm: 12-hour clock with the locale's AM/PM strings;
//   c: short date, and the long time unless the time is 0:00:00; t tt: short
//     and long time; '/' ':': the locale's separators; '...' "...": literal text.
// An empty pattern means "c". Non-finite values give the texts above; values
// outside the years 1 to 9999 give the general number form.
QString KelFormatDateTime(const QString& Format, double DateTime,
                          const TKelFormatSettings& Settings = KelFormatSettings());

// Reads a date-time text: the short date of the settings (day, month and year in
// the pattern's order, split by the date separator; two-digit years are 1950 to
// 2049) optionally followed by a time, a time alone ("h:nn", "h:nn:ss" or with
// ".zzz", and an AM/PM marker), or ISO 8601 ("yyyy-mm-dd" with an optional
// "Thh:nn[:ss[.zzz]]"). Empty when the text is none of these or names no real date.
std::optional<double> KelStrToDateTime(const QString& Text,
                                       const TKelFormatSettings& Settings = KelFormatSettings());
// The forms above, and also dates whose fields are split by blanks, '-', '.' or
// ',' and dates with a month name ("5 Jan 2020", "January 5, 2020", "5-jan-20"),
// each optionally followed by a time: for texts of unknown make.
std::optional<double> KelStrToDateTimeLenient(const QString& Text,
                                              const TKelFormatSettings& Settings = KelFormatSettings());
// KelStrToDateTime or EConvertError "'<Text>' is not a valid date and time".
double KelStrToDateTimeStrict(const QString& Text,
                              const TKelFormatSettings& Settings = KelFormatSettings());

// Calendar parts of a date-time value (proleptic Gregorian calendar).
struct TKelDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  int DayOfWeek = 6; // 0 = Sunday
};

// Date-time value of a calendar date (days since 1899-12-30); no range check.
double KelEncodeDate(int Year, int Month, int Day);
// Fraction of a day.
double KelEncodeTime(int Hour, int Minute, int Second, int MilliSecond = 0);
// Splits a value rounded to the millisecond; empty for non-finite values and
// values outside the years 1 to 9999.
std::optional<TKelDateTimeParts> KelDecodeDateTime(double DateTime);

} // namespace plotiva
