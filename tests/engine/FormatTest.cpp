// Number and date-time texts. Expected texts are worked out by hand; day counts
// and week days come from python's datetime (days since 1899-12-30).
#include "engine/Format.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>

using namespace plotiva;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// English settings with a comma for decimals and a dot for thousands, dates and times, so each
// separator differs from the English one.
TKelFormatSettings CommaLocale() {
  TKelFormatSettings S = TKelFormatSettings::English();
  S.DecimalSeparator = u',';
  S.ThousandSeparator = u'.';
  S.DateSeparator = u'.';
  S.TimeSeparator = u'.';
  return S;
}

struct TNumberCase {
  const char* Format;
  double Value;
  const char* Expected;
};

// clang-format off
const TNumberCase NumberCases[] = {
    // The series' default value and percent patterns.
    {"#,##0.###", 1234567.891, "1,234,567.891"},
    {"#,##0.###", 0, "0"},
    {"#,##0.###", -1234.5, "-1,234.5"},
    {"#,##0.###", 999.9996, "1,000"},
    {"##0.## %", 50, "50 %"},
    {"##0.## %", 12.345, "12.35 %"},      // '%' is plain text: no scaling
    {"0.0%", 0.5, "0.5%"},
    // Ties round half away from zero on the decimal digits (12.345, 2.675 and
    // 1.005 are slightly below their decimal text in binary).
    {"0", 0.5, "1"},
    {"0", 1.5, "2"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 2.4999, "2"},
    {"0.00", 2.675, "2.68"},
    {"0.00", 1.005, "1.01"},
    {"0.00", 0.125, "0.13"},
    {"0.00", -0.125, "-0.13"},
    {"0.00", 0.995, "1.00"},
    {"#,##0.00", 999999.995, "1,000,000.00"},
    // Placeholders.
    {"000.0", 5, "005.0"},
    {"0.0#", 1.5, "1.5"},
    {"0.0#", 1.25, "1.25"},
    {"0.0#", 1.0, "1.0"},
    {"#.##", 0.5, ".5"},
    {"#.##", 0, ""},                       // nothing is significant
    {"0.", 5, "5"},                        // no decimals: no separator
    {".00", 12.5, "12.50"},                // integer digits without placeholders
    {"0-00", 12345, "123-45"},             // surplus digits go to the first placeholder
    {"#,##0", 1234567, "1,234,567"},
    {"#,##0", 123, "123"},
    {"0,000", 12, "0,012"},
    {"0.###", 1e20, "100000000000000000000"},
    {"0.00", 1e-20, "0.00"},
    {"0", 123456789012345678.0, "123456789012346000"}, // 15 significant digits
    // Sections.
    {"0.00;(0.00)", -3.14159, "(3.14)"},
    {"0.00;(0.00)", 3.14159, "3.14"},
    {"0.00;(0.00);'zero'", 0, "zero"},
    {"0.00;(0.00);'zero'", 0.001, "zero"},
    {"0.00;(0.00);'zero'", -0.001, "zero"},
    {"0.00;;'zero'", -2, "-2.00"},         // empty negative section
    {"0.0", -0.04, "0.0"},                 // rounds to zero: no sign
    {"0;-0;zero;more", 0, "zero"},
    {"'a;b'0", 7, "a;b7"},                 // ';' inside quotes does not split
    // Literals.
    {"'Value: '0.0", 3.25, "Value: 3.3"},
    {"\"#\"0", 7, "#7"},
    {"$#,##0", -1234, "-$1,234"},
    {"0 'kg", 4, "4 kg"},                  // an unclosed quote runs to the end
    // Exponents.
    {"0.00E+00", 12345, "1.23E+04"},
    {"0.00E+00", 0.000123456, "1.23E-04"},
    {"0.00E+00", -12345, "-1.23E+04"},
    {"0.00E+00", 0, "0.00E+00"},
    {"0.00E+00", 9.999e9, "1.00E+10"},     // the carry moves the exponent
    {"0.0E-0", 12345, "1.2E4"},
    {"0.0E-0", 0.00012, "1.2E-4"},
    {"00.0e+0", 12345, "12.3e+3"},
    {"0.##E+000", 1500, "1.5E+003"},
    {"0E", 5, "5E"},                       // 'E' without a sign is text
    // Empty pattern: the general form.
    {"", 1.5, "1.5"},
    {";(0)", 2, "2"},
};
// clang-format on

TEST(FormatFloat, Table) {
  // The settings are passed explicitly, so the table does not depend on the process-wide settings
  // that another test replaces for a while.
  const TKelFormatSettings English = TKelFormatSettings::English();
  for (const TNumberCase& C : NumberCases)
    EXPECT_EQ(KelFormatFloat(QString::fromUtf8(C.Format), C.Value, English),
              QString::fromUtf8(C.Expected))
        << "pattern " << C.Format << " value " << C.Value;
}

TEST(FormatFloat, NonFiniteValues) {
  // Every pattern, including ones with sections and exponents, gives the same fixed texts for NaN
  // and the infinities.
  for (const char* Pattern : {"", "0.00", "#,##0;(#,##0);'zero'", "0.0E+00"}) {
    EXPECT_EQ(KelFormatFloat(Pattern, NaN), "NaN");
    EXPECT_EQ(KelFormatFloat(Pattern, Inf), "INF");
    EXPECT_EQ(KelFormatFloat(Pattern, -Inf), "-INF");
  }
}

TEST(FormatFloat, LocaleSeparators) {
  const TKelFormatSettings S = CommaLocale();
  // The ',' and '.' in a pattern stay placeholders; only the output takes the locale's characters,
  // so 1234.5 with "#,##0.00" gives "1.234,50".
  EXPECT_EQ(KelFormatFloat("#,##0.00", 1234.5, S), "1.234,50");
  EXPECT_EQ(KelFormatFloat("0.0E+0", 1234.5, S), "1,2E+3");
  EXPECT_EQ(KelFloatToStr(-0.25, S), "-0,25");
}

TEST(FormatFloat, ProcessSettingsStartEnglishAndCanBeReplaced) {
  // Calls without settings use the process settings, which start out English; Saved is put back so
  // the tests that run later see the same state.
  EXPECT_EQ(KelFormatFloat("#,##0.0", 1234.5), "1,234.5");
  const TKelFormatSettings Saved = KelFormatSettings();
  SetKelFormatSettings(CommaLocale());
  EXPECT_EQ(KelFormatFloat("#,##0.0", 1234.5), "1.234,5");
  SetKelFormatSettings(Saved);
}

// Fifteen significant digits with trailing zeros dropped: 1/3 gives fifteen 3s, and
// 999999999999999.4 rounds to 15 nines. 1e15 needs 16 integer digits and so switches to the E
// form, while 0.00001 is the smallest value still written in fixed notation.
TEST(FloatToStr, GeneralForm) {
  const struct {
    double Value;
    const char* Expected;
  } Cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1234567.125, "1234567.125"},
      {123456789012345, "123456789012345"},
      {999999999999999.4, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.25e100, "-1.25E100"},
      {0.00001, "0.00001"},
      {1.5e-7, "1.5E-7"},
      // Subnormal values take the 15-digit rounding of their exact binary value
      // like all others, although fewer digits read back to the same double.
      // 2^-1074 = 4.94065645841246544...E-324, 2^-1073 = 9.88131291682493088...E-324,
      // 3 * 2^-1074 = 1.48219693752373963...E-323; the double nearest 1e-310 is
      // 9.99999999999996944...E-311; the largest subnormal, (2^52 - 1) * 2^-1074, is
      // 2.22507385850720088...E-308.
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {-std::numeric_limits<double>::denorm_min(), "-4.94065645841247E-324"},
      {2 * std::numeric_limits<double>::denorm_min(), "9.88131291682493E-324"},
      {3 * std::numeric_limits<double>::denorm_min(), "1.48219693752374E-323"},
      {1e-310, "9.99999999999997E-311"},
      {std::nextafter(std::numeric_limits<double>::min(), 0.0), "2.2250738585072E-308"},
      {NaN, "NaN"},
      {Inf, "INF"},
      {-Inf, "-INF"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KelFloatToStr(C.Value), C.Expected) << C.Expected;
}

TEST(StrToFloat, ParsesWithTheLocale) {
  const TKelFormatSettings English = TKelFormatSettings::English();
  // The whole text, apart from spaces around it, must be one number: thousands separators, hex, a
  // doubled sign, trailing text and an overflowing exponent all give nullopt.
  const struct {
    const char* Text;
    std::optional<double> Expected;
  } Cases[] = {
      {"1.5", 1.5},
      {" -2.5e3 ", -2500},
      {"+4", 4},
      {"1E-2", 0.01},
      {".5", 0.5},
      {"1e+2", 100},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"1e", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,234.5", std::nullopt},
      {"1,5", std::nullopt},
      {"1e999", std::nullopt},
      {"0x10", std::nullopt},
      {"1+5", std::nullopt},
      {"+", std::nullopt},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(KelStrToFloat(C.Text, English), C.Expected) << C.Text;
  // The decimal separator comes only from the settings: with the comma locale "1,5" reads as 1.5,
  // and "1.5" is refused.
  EXPECT_EQ(KelStrToFloat("1,5", CommaLocale()), 1.5);
  EXPECT_EQ(KelStrToFloat("1.5", CommaLocale()), std::nullopt);
  // "nan", "INF" and "-inf" are all accepted, so these names are read without regard to case.
  EXPECT_TRUE(std::isnan(*KelStrToFloat("nan")));
  EXPECT_EQ(KelStrToFloat("INF"), Inf);
  EXPECT_EQ(KelStrToFloat("-inf"), -Inf);
}

// The general form worked out by printf: 15 significant digits, trailing zeros
// dropped, fixed notation from 1e-5 to below 1e15, else "dE+x" style.
std::string PrintfGeneralForm(double V) {
  if (std::isnan(V)) return "NaN";
  if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
  if (V == 0) return "0";
  char Buffer[64];
  // "%.14e" gives the C library's rounding to 15 significant digits. For example, 1234.5 becomes
  // "1.23450000000000e+03": the leading digit plus the 14 digits after the point, trimmed to
  // "12345", with exponent 3.
  std::snprintf(Buffer, sizeof Buffer, "%.14e", std::fabs(V));
  std::string Digits = std::string(1, Buffer[0]) + std::string(Buffer + 2, 14);
  const int Exponent = std::atoi(std::strchr(Buffer, 'e') + 1);
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  // Point is the number of digits before the decimal point: for 1234.5 it is 4, giving "1234" +
  // ".5"; 1e15 has Point 16 and takes the E form "1E15".
  const int Point = Exponent + 1;
  std::string Text = V < 0 ? "-" : "";
  if (Point >= -4 && Point <= 15) {
    // For Point 0 down to -4, zeros follow "0.": 1e-5 has Point -4 and gives "0.00001".
    if (Point <= 0) return Text + "0." + std::string(std::size_t(-Point), '0') + Digits;
    while (int(Digits.size()) < Point) Digits += '0';
    Text += Digits.substr(0, std::size_t(Point));
    if (int(Digits.size()) > Point) Text += "." + Digits.substr(std::size_t(Point));
    return Text;
  }
  Text += Digits.substr(0, 1);
  if (Digits.size() > 1) Text += "." + Digits.substr(1);
  // The exponent is written without a '+' sign and without leading zeros, as in 1E20 and 1.5E-7.
  return Text + "E" + std::to_string(Point - 1);
}

TEST(FloatToStr, AgreesWithPrintfOnALargeRandomSample) {
  // The fixed seed makes the sample the same on every run. The seeded values sit at the edges of
  // the fixed range and at the smallest normal and largest finite doubles.
  std::mt19937_64 Random(20261213);
  std::vector<double> Values = {1e-5, 9.99999999999999e-6, 1e-4, 0.1, 1e10, 1e10 - 0.5, 1e14,
                                99999999999999.9, 1e15, 999999999999999.0, 123456.0001,
                                0.30000000000000004, 2.2250738585072014e-308,
                                1.7976931348623157e308};
  // The three kinds of value rotate on i % 3; the first kind adds two values per round.
  for (int i = 0; i < 150000; ++i) {
    switch (i % 3) {
    case 0: { // any finite double
      double V;
      do {
        // Random bit patterns are read as doubles and drawn again until finite, which leaves out
        // NaN and the infinities.
        const std::uint64_t Bits = Random();
        std::memcpy(&V, &Bits, sizeof V);
      } while (!std::isfinite(V));
      Values.push_back(V);
      // and a subnormal value
      const std::uint64_t Bits = Random() & 0x800FFFFFFFFFFFFFull;
      std::memcpy(&V, &Bits, sizeof V);
      Values.push_back(V);
      break;
    }
    case 1: { // decimals of up to six places and up to 16 digits
      const int Places = int(Random() % 7);
      // A whole part of up to 16 digits, scaled down by 10^0 to 10^16 and truncated, plus a
      // fraction of up to six places.
      const double Whole = double(Random() % 10000000000000000ull) / std::pow(10.0, double(Random() % 17));
      Values.push_back(std::trunc(Whole) + double(Random() % 1000000) / std::pow(10.0, Places));
      break;
    }
    default: // data-like values: a few digits at any scale
      // Integers from -1000000 to 1000000 scaled by 10^-15 to 10^15.
      Values.push_back(double(std::int64_t(Random() % 2000001) - 1000000) *
                       std::pow(10.0, int(Random() % 31) - 15));
    }
  }
  // Every mismatch is counted, but only the first ten are reported in detail.
  int Failures = 0;
  for (const double V : Values) {
    const std::string Expected = PrintfGeneralForm(V);
    const QString Text = KelFloatToStr(V, TKelFormatSettings::English());
    // KelFloatChars writes into a buffer of KelFloatTextRoom chars and returns the length, so the
    // byte path and the QString path must both match printf.
    char Chars[KelFloatTextRoom];
    const std::string Bytes(Chars, std::size_t(KelFloatChars(Chars, V, '.')));
    if ((Text.toStdString() != Expected || Bytes != Expected) && ++Failures <= 10)
      ADD_FAILURE() << std::hexfloat << V << std::defaultfloat << ": " << Text.toStdString()
                    << " / " << Bytes << ", printf gives " << Expected;
  }
  EXPECT_EQ(Failures, 0);
}

TEST(StrToFloat, ReadsBackTheGeneralForm) {
  for (double V : {0.1, -123.456, 1e-7, 6.02214076e23, 1.0 / 3, 42.0}) {
    const std::optional<double> Back = KelStrToFloat(KelFloatToStr(V));
    ASSERT_TRUE(Back.has_value());
    // The tolerance is relative, 1e-14 of the value, because 15 digits do not always name the
    // exact double.
    EXPECT_NEAR(*Back, V, std::fabs(V) * 1e-14);
  }
}

TEST(Calendar, EncodeAndDecode) {
  // Day numbers from python: (date(y, m, d) - date(1899, 12, 30)).days
  const struct {
    int Y, M, D;
    double Days;
  } Cases[] = {{1899, 12, 30, 0},   {1900, 1, 1, 2},         {2000, 1, 1, 36526},
               {1, 1, 1, -693593},  {9999, 12, 31, 2958465}, {2024, 2, 29, 45351},
               {2026, 13, 1, 46388}};
  for (const auto& C : Cases) {
    EXPECT_EQ(KelEncodeDate(C.Y, C.M, C.D), C.Days) << C.Y << "-" << C.M;
    const auto P = KelDecodeDateTime(C.Days);
    ASSERT_TRUE(P);
    if (C.M <= 12) EXPECT_EQ((std::array{P->Year, P->Month, P->Day}), (std::array{C.Y, C.M, C.D}));
  }
  // Six hours are a quarter of a day.
  EXPECT_DOUBLE_EQ(KelEncodeTime(6, 0, 0), 0.25);
  EXPECT_FALSE(KelDecodeDateTime(NaN));
  // One day past 9999-12-31 (2958465) and one day before 0001-01-01 (-693593) fall outside the
  // calendar, so decoding fails.
  EXPECT_FALSE(KelDecodeDateTime(2958466));
  EXPECT_FALSE(KelDecodeDateTime(-693594));
}

// 2026-03-07 (a Saturday) 14:05:09.045
const double Sample = KelEncodeDate(2026, 3, 7) + KelEncodeTime(14, 5, 9, 45);

// In the fixed range the general form is the C library's "%.15g" (ties to even on
// the exact binary value): checked
// for values with few decimals (the short path) and for arbitrary doubles.
TEST(FloatToStr, AgreesWithPrintfInTheFixedRange) {
  // Magnitudes run from 10^-4 to 10^14. Even rounds are rounded to 0 to 6 decimals, every third
  // value is negated, and values outside [1e-4, 1e14) are skipped. "%.17g" only labels a failure,
  // and ASSERT stops at the first mismatch.
  std::mt19937_64 Random(23);
  std::uniform_real_distribution<double> Magnitude(-4, 14);
  std::uniform_int_distribution<int> Decimals(0, 6);
  for (int i = 0; i < 200000; ++i) {
    double Value = std::pow(10.0, Magnitude(Random));
    if (i % 2 == 0) {
      const double Scale = std::pow(10.0, Decimals(Random));
      Value = std::round(Value * Scale) / Scale;
    }
    if (i % 3 == 0) Value = -Value;
    if (std::fabs(Value) < 1e-4 || std::fabs(Value) >= 1e14) continue;
    char Expected[40], Exact[40];
    std::snprintf(Expected, sizeof Expected, "%.15g", Value);
    std::snprintf(Exact, sizeof Exact, "%.17g", Value);
    ASSERT_EQ(KelFloatToStr(Value).toStdString(), Expected) << Exact;
  }
}

TEST(FormatDateTime, Table) {
  const TKelFormatSettings English = TKelFormatSettings::English();
  const double Midnight = KelEncodeDate(2026, 3, 7);
  const struct {
    const char* Format;
    double Value;
    const char* Expected;
  } Cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", Sample, "2026-03-07 14:05:09.045"},
      {"d/m/yy", Sample, "7/3/26"},
      {"dd/mm/yyyy", Sample, "07/03/2026"},
      {"ddd dddd", Sample, "Sat Saturday"},
      {"mmm mmmm", Sample, "Mar March"},
      {"DD/MMM", Sample, "07/Mar"},
      {"hh:mm", Sample, "14:05"}, // m after h: minutes
      {"HH:MM", Sample, "14:05"},
      {"mm/dd hh:mm", Sample, "03/07 14:05"},
      {"h:mm am/pm", Sample, "2:05 pm"},
      {"h:mm AM/PM", Sample, "2:05 PM"},
      {"h a/p", Sample, "2 p"},
      {"h:nn ampm", Sample, "2:05 PM"},
      {"h:nn am/pm", Midnight + KelEncodeTime(0, 30, 0), "12:30 am"},
      {"h:nn am/pm", Midnight + 0.5, "12:00 pm"},
      {"s ss z zzz", Sample, "9 09 45 045"},
      {"c", Sample, "3/7/2026 2:05:09 PM"},
      {"c", Midnight, "3/7/2026"},
      {"", Sample, "3/7/2026 2:05:09 PM"},
      {"ddddd", Sample, "3/7/2026"},
      {"dddddd", Sample, "Saturday, March 7, 2026"},
      {"t", Sample, "2:05 PM"},
      {"tt", Sample, "2:05:09 PM"},
      {"'day' d \"at\" h", Sample, "day 7 at 14"},
      {"yy", KelEncodeDate(2005, 1, 3), "05"},
      {"dddd", KelEncodeDate(2005, 1, 3), "Monday"},
      {"yyyy-mm-dd", 0, "1899-12-30"},
      {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
      // Rounding to the millisecond may reach the next midnight.
      {"yyyy-mm-dd hh:nn:ss", Midnight + 0.99999999999, "2026-03-08 00:00:00"},
      {"yyyy", 1e10, "10000000000"}, // beyond the calendar: the number
      {"c", NaN, "NaN"},
  };
  // English is passed explicitly for the same reason as in the number table.
  for (const auto& C : Cases)
    EXPECT_EQ(KelFormatDateTime(C.Format, C.Value, English), C.Expected) << C.Format;
}

TEST(FormatDateTime, SeparatorsAndNamesComeFromTheLocale) {
  TKelFormatSettings S = CommaLocale();
  S.ShortMonthNames[2] = "mrt";
  S.LongDayNames[6] = "zaterdag";
  S.TimeAMString = "vm";
  S.TimePMString = "nm";
  EXPECT_EQ(KelFormatDateTime("dd/mm/yyyy hh:nn", Sample, S), "07.03.2026 14.05");
  EXPECT_EQ(KelFormatDateTime("dddd d mmm h ampm", Sample, S), "zaterdag 7 mrt 2 nm");
  // Locale patterns that name each other stop after two levels.
  S.ShortDateFormat = "c";
  S.LongTimeFormat = "tt";
  EXPECT_NO_THROW(KelFormatDateTime("c", Sample, S));
}

TEST(FormatDateTime, PlatformLocaleIsTranslated) {
  // Separators, names and the short date and time formats are taken from Qt's German locale;
  // "ddddd t" gives the two-digit-year short date and a 24-hour short time.
  const TKelFormatSettings S =
      TKelFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(S.DecimalSeparator, u',');
  EXPECT_EQ(S.ThousandSeparator, u'.');
  EXPECT_EQ(S.DateSeparator, u'.');
  EXPECT_EQ(S.LongMonthNames[0], "Januar");
  EXPECT_EQ(S.LongDayNames[0], "Sonntag");
  EXPECT_EQ(KelFormatDateTime("ddddd t", Sample, S), "07.03.26 14:05");
  EXPECT_EQ(KelFormatFloat("#,##0.0", 1234.5, S), "1.234,5");
}

} // namespace

// Patterns come from chart files: any text must give a bounded result.
TEST(FormatRobustness, RandomPatternsAndTexts) {
  // 3000 patterns of up to 15 characters are drawn from pattern letters. Every value, including
  // NaN and the infinities, must give fewer than 1000 characters in both the number and the
  // date-time form.
  std::mt19937 Rng(99);
  const QString Alphabet = QStringLiteral("0#.,;E+-e'\"%xdmyhnsztcap/: \\");
  const double Values[] = {0,       -0.0,       1,   -1,  0.5,  2.5,      1e300,
                           -1e-300, 123456.789, NaN, Inf, -Inf, 46088.587};
  for (int Round = 0; Round < 3000; ++Round) {
    QString Pattern;
    const int Length = int(Rng() % 16);
    for (int k = 0; k < Length; ++k)
      Pattern += Alphabet[qsizetype(Rng() % unsigned(Alphabet.size()))];
    for (double V : Values) {
      EXPECT_LT(KelFormatFloat(Pattern, V).size(), 1000) << Pattern.toStdString();
      EXPECT_LT(KelFormatDateTime(Pattern, V).size(), 1000) << Pattern.toStdString();
    }
    // The random pattern is also read as a number, and any finite result must survive a trip
    // through its general form unchanged.
    const std::optional<double> Parsed = KelStrToFloat(Pattern);
    // Numbers the alphabet can spell have few digits: their text reads back exactly.
    if (Parsed && std::isfinite(*Parsed))
      EXPECT_EQ(KelStrToFloat(KelFloatToStr(*Parsed)), Parsed) << Pattern.toStdString();
  }
}

// Day numbers from python's datetime (days since 1899-12-30); times as seconds / 86400.
TEST(StrToDateTime, ReadsWhatTheGridShowsAndIso) {
  const TKelFormatSettings English = TKelFormatSettings::English();
  const double T140509 = (14 * 3600 + 5 * 60 + 9) / 86400.0;
  const struct {
    const char* Text;
    std::optional<double> Expected;
  } Cases[] = {
      {"3/7/2026 2:05:09 PM", 46088 + T140509},
      {"3/7/2026", 46088},
      {" 12/13/2026 ", 46369},
      {"2/29/2024", 45351},
      {"1/5/99", 36165},
      {"6/1/49", 54575},
      {"6/1/50", 18415},
      {"2:05:09 PM", T140509},
      {"14:05:09", T140509},
      {"12:00 AM", 0},
      {"12:00 PM", 0.5},
      {"2026-03-07", 46088},
      {"2026-03-07T14:05:09", 46088 + T140509},
      {"2026-03-07 14:05:09.045", 46088 + (14 * 3600 + 5 * 60 + 9.045) / 86400},
      {"1899-12-29 06:00", -1.25},
      {"2/30/2024", std::nullopt},
      {"13/1/2024", std::nullopt},
      {"25:00", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"3/7", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"2026-3-7", std::nullopt},
      {"1/1/2026 junk", std::nullopt},
      {"99999999999/1/1", std::nullopt},
  };
  for (const auto& C : Cases) {
    const std::optional<double> Got = KelStrToDateTime(C.Text, English);
    // Whether a value was read must match first; only then is the value compared, within 1e-9 of a
    // day.
    ASSERT_EQ(Got.has_value(), C.Expected.has_value()) << C.Text;
    if (Got) EXPECT_NEAR(*Got, *C.Expected, 1e-9) << C.Text;
  }
}

TEST(StrToDateTime, FollowsTheLocalesOrderAndSeparatorsAndReadsItsOwnTexts) {
  TKelFormatSettings S = CommaLocale();
  S.ShortDateFormat = "dd/mm/yyyy";
  S.LongTimeFormat = "hh:nn:ss";
  const double T140509 = (14 * 3600 + 5 * 60 + 9) / 86400.0;
  // The day-month order comes from ShortDateFormat, so "07.03.2026" is 7 March, read with the
  // locale's dot separators.
  const std::optional<double> V = KelStrToDateTime("07.03.2026 14.05.09", S);
  ASSERT_TRUE(V);
  EXPECT_NEAR(*V, 46088 + T140509, 1e-9);
  // What the grid writes for a value reads back as that value (to the second).
  for (const double Value : {46088 + T140509, 46369.0, 36165.25})
    for (const TKelFormatSettings& F : {TKelFormatSettings::English(), S}) {
      const std::optional<double> Back = KelStrToDateTime(KelFormatDateTime("c", Value, F), F);
      ASSERT_TRUE(Back) << Value;
      EXPECT_NEAR(*Back, Value, 1e-9);
    }
  // A time-only text from "tt" reads back as the bare fraction of a day.
  const std::optional<double> Time = KelStrToDateTime(KelFormatDateTime("tt", 0.25, S), S);
  ASSERT_TRUE(Time);
  EXPECT_NEAR(*Time, 0.25, 1e-9);
}

TEST(StrToFloat, PlainDecimalsReadAsTheCLibraryReadsThem) {
  // Many short decimals, each compared with strtod's correctly rounded value.
  std::uint64_t State = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A 64-bit linear congruential step. The top 4 bits give 1 to 16 digits, and the decimal point
    // goes before digit Point only when Point is above 0, so Point 0 gives an integer.
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    const int Digits = int(State >> 60) + 1;        // 1 to 16
    const int Point = int((State >> 40) % std::uint64_t(Digits + 1));
    std::string Text = (State & 1) ? "-" : "";
    for (int d = 0; d < Digits; ++d) {
      if (d == Point && d > 0) Text += '.';
      Text += char('0' + (State >> (d * 3 % 57)) % 10);
    }
    const std::optional<double> Read = KelStrToFloat(QString::fromStdString(Text));
    ASSERT_TRUE(Read.has_value()) << Text;
    // The comparison is exact: every digit string must read to the same double that strtod gives.
    EXPECT_EQ(*Read, std::strtod(Text.c_str(), nullptr)) << Text;
  }
}
