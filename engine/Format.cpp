/*
 * Turns numbers and date-times into text by pattern and reads them back, all under one
 * process-wide settings object that callers may replace. A number pattern is split into positive,
 * negative and zero sections. The chosen section is parsed into tokens, the value becomes a
 * 15-significant-digit decimal rounded to what the section shows, and TNumberWriter lays the
 * digits over the tokens. Without a pattern, the general form takes a fast path for short decimals
 * and otherwise uses the shortest round-trip digits capped at 15. Date-times are serial days from
 * 1899-12-30 plus a fraction of a day, split into calendar parts and written by TDateTimeWriter,
 * which can descend into the locale's own patterns; reading tries ISO, then the short date's field
 * order, then a lenient form with month names.
 */
#include "engine/Format.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/PlainDecimal.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace plotiva {

namespace {

// ---------------------------------------------------------------- settings

TKelFormatSettings& CurrentSettings() {
  // Starts as the English settings on first use. SetKelFormatSettings overwrites this one object
  // and KelFormatSettings hands out a reference to it, so a held reference sees later changes.
  static TKelFormatSettings Settings = TKelFormatSettings::English();
  return Settings;
}

// ---------------------------------------------------------------- decimal digits

// A non-negative value as 0.Digits x 10^Point; no digits means zero.
struct TDecimal {
  std::string Digits; // significant digits without trailing zeros
  // Point places the digits: 123.4 is Digits "1234" with Point 3, and 0.05 is "5" with Point -1.
  int Point = 0;

  bool IsZero() const { return Digits.empty(); }
  // The digit at a position counted from the first significant one ('0' outside).
  char At(int Index) const {
    // Reading '0' outside the digits lets the writers ask for any place without bounds checks: for
    // 0.05, At(-1) and At(1) both give '0'.
    return Index >= 0 && Index < int(Digits.size()) ? Digits[std::size_t(Index)] : '0';
  }
};

void TrimTrailingZeros(TDecimal& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0')
    D.Digits.pop_back();
}

// |Value| reduced to 15 significant digits (Value must be finite).
TDecimal ToDecimal(double Value) {
  TDecimal D;
  // Zero stays with no digits, so it never reaches the text parsing below.
  if (Value == 0) return D;
  char Buffer[40];
  // Precision 14 in scientific form gives 15 significant digits; 123.4 becomes
  // "1.23400000000000e+02".
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value),
                                    std::chars_format::scientific, 14);
  // "d.ddddddddddddddde[+-]xx"
  const std::string Text(Buffer, Result.ptr);
  const std::size_t E = Text.find('e');
  // The leading digit plus the 14 after the point, with Point one above the exponent because of
  // the 0.Digits form. The example gives "123400000000000" with Point 3, then "1234" after
  // trimming.
  D.Digits = Text.substr(0, 1) + Text.substr(2, E - 2);
  D.Point = std::stoi(Text.substr(E + 1)) + 1;
  TrimTrailingZeros(D);
  return D;
}

// Keeps Keep significant digits, rounding half away from zero on the digits.
void RoundDigits(TDecimal& D, int Keep) {
  // Keep counts significant digits, so for a fixed pattern it can be zero or negative when the
  // value lies below the last shown place.
  if (int(D.Digits.size()) <= Keep) return;
  // Below zero even the first digit lies more than one place past the cut, so the value becomes
  // zero: 0.0004 shown with two decimals has Point -3 and Keep -1.
  if (Keep < 0) {
    D = {};
    return;
  }
  // Only the first dropped digit decides, and Keep 0 still works: 0.6 with no decimals has Digits
  // "6" and Point 0, and it rounds up to "1" with Point 1.
  const bool Up = D.Digits[std::size_t(Keep)] >= '5';
  D.Digits.resize(std::size_t(Keep));
  if (Up) {
    int K = Keep - 1;
    // Carries through nines: "9995" kept to three gives "000", then a new leading '1' and Point
    // one higher. That trims to "1", so 0.9995 x 10^P becomes 0.1 x 10^(P+1).
    while (K >= 0 && D.Digits[std::size_t(K)] == '9')
      D.Digits[std::size_t(K--)] = '0';
    if (K < 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Point;
    } else {
      ++D.Digits[std::size_t(K)];
    }
  }
  TrimTrailingZeros(D);
}

QString NonFiniteText(double Value) {
  // The general form writes the same words, and GeneralNumber reads them back ignoring case.
  if (std::isnan(Value)) return QStringLiteral("NaN");
  return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---------------------------------------------------------------- number patterns

struct TNumberToken {
  enum TKind { Literal, IntDigit, FracDigit, Point, Exponent };
  TNumberToken(TKind K, const QString& T = QString()) : Kind(K), Text(T) {}
  TKind Kind;
  QString Text;         // Literal; the exponent letter for Exponent
  bool ExpPlus = false; // "E+": the sign is always written
  int ExpDigits = 1;    // minimum exponent digits
};

struct TNumberSection {
  std::vector<TNumberToken> Tokens;
  int IntPlaces = 0;
  int IntForced = 0; // integer digits written even when not significant
  int FracPlaces = 0;
  // Position of the last '0' among the fraction placeholders; fraction digits past it are dropped
  // when they are zeros.
  int FracForced = 0;
  bool Grouping = false;
  bool Scientific = false;
};

// Splits at ';' outside quotes; at most three sections count.
std::vector<QString> SplitSections(const QString& Format) {
  // Starts with one section, so an empty pattern yields one empty section, which KelFormatFloat
  // takes as the general form.
  std::vector<QString> Sections(1);
  QChar Quote;
  for (const QChar C : Format) {
    if (!Quote.isNull()) {
      // Quote characters stay in the section text so ParseSection can still tell literal text from
      // placeholders.
      if (C == Quote) Quote = QChar();
    } else if (C == u'\'' || C == u'"') {
      Quote = C;
    } else if (C == u';') {
      // A third ';' ends the split and the rest of the pattern is ignored. Empty sections between
      // semicolons are kept and later fall back to the first.
      if (Sections.size() == 3) break;
      Sections.emplace_back();
      continue;
    }
    Sections.back() += C;
  }
  return Sections;
}

void AddLiteral(TNumberSection& S, const QString& Text) {
  // Adjacent literal text is merged into one token.
  if (!S.Tokens.empty() && S.Tokens.back().Kind == TNumberToken::Literal)
    S.Tokens.back().Text += Text;
  else
    S.Tokens.emplace_back(TNumberToken::Literal, Text);
}

TNumberSection ParseSection(const QString& Text) {
  TNumberSection S;
  bool AfterPoint = false, AfterExponent = false;
  int FirstIntZero = -1;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text[i];
    if (C == u'\'' || C == u'"') {
      // An unclosed quote takes the rest of the section as literal text. i lands on the closing
      // quote, or the end, so the loop's increment steps past it.
      const qsizetype Close = Text.indexOf(C, i + 1);
      const qsizetype End = Close < 0 ? Text.size() : Close;
      AddLiteral(S, Text.mid(i + 1, End - i - 1));
      i = End;
    } else if ((C == u'0' || C == u'#') && !AfterExponent) {
      if (AfterPoint) {
        ++S.FracPlaces;
        // FracForced ends at the last '0': "0.0#0#" gives FracPlaces 4 and FracForced 3.
        if (C == u'0') S.FracForced = S.FracPlaces;
        S.Tokens.emplace_back(TNumberToken::FracDigit);
      } else {
        if (C == u'0' && FirstIntZero < 0) FirstIntZero = S.IntPlaces;
        ++S.IntPlaces;
        S.Tokens.emplace_back(TNumberToken::IntDigit);
      }
    } else if (C == u'.' && !AfterExponent) {
      // A second point adds no token and writes nothing.
      if (!AfterPoint) S.Tokens.emplace_back(TNumberToken::Point);
      AfterPoint = true;
    } else if (C == u',') {
      // A comma anywhere only turns grouping on; it writes nothing itself.
      S.Grouping = true;
    } else if ((C == u'E' || C == u'e') && !AfterExponent && i + 1 < Text.size() &&
               (Text[i + 1] == u'+' || Text[i + 1] == u'-')) {
      // An 'E' without a following sign is literal text. Once an exponent is read, later '0', '#'
      // and '.' characters are literal too.
      TNumberToken T{TNumberToken::Exponent, QString(C)};
      T.ExpPlus = Text[i + 1] == u'+';
      i += 2;
      int Zeros = 0;
      while (i < Text.size() && Text[i] == u'0')
        ++Zeros, ++i;
      // Steps back one so the loop's increment lands on the first character after the exponent
      // zeros.
      --i;
      // The zeros after the sign set the minimum exponent width, from 1 to 4: "0.00E+000" writes
      // three digits.
      T.ExpDigits = std::clamp(Zeros, 1, 4);
      S.Tokens.push_back(T);
      S.Scientific = AfterExponent = true;
    } else {
      AddLiteral(S, QString(C));
    }
  }
  // Every integer placeholder from the first '0' on is forced: "#,##0" gives IntPlaces 4,
  // FirstIntZero 3 and IntForced 1, and "0#" forces both.
  if (FirstIntZero >= 0) S.IntForced = S.IntPlaces - FirstIntZero;
  return S;
}

// Rounds D to what the section shows; the exponent is the power of ten of the
// mantissa's last integer digit (0 in fixed notation).
int RoundForSection(TDecimal& D, const TNumberSection& S) {
  if (!S.Scientific) {
    // Fixed notation keeps every digit down to the last decimal place. 123.456 with "0.00" has
    // Point 3, so five digits stay: "12346", that is 123.46.
    RoundDigits(D, D.Point + S.FracPlaces);
    return 0;
  }
  // Scientific notation keeps as many significant digits as the mantissa has placeholders, at
  // least one. 12345 with "0.00E+00" keeps "123" with exponent 5 - 1 = 4, giving 1.23E+04.
  RoundDigits(D, std::max(1, S.IntPlaces + S.FracPlaces));
  return D.IsZero() ? 0 : D.Point - S.IntPlaces;
}

class TNumberWriter {
public:
  // Holds references to the section, the decimal and the settings, so it lives only as the
  // temporary made in WriteSection.
  TNumberWriter(const TNumberSection& S, const TDecimal& D, int Exponent,
                const TKelFormatSettings& Settings)
      : FS(S), FD(D), FExponent(Exponent), FSettings(Settings) {
    // Scientific: the mantissa's point follows the pattern's integer placeholders.
    const int IntCount = S.Scientific ? S.IntPlaces : std::max(0, D.Point);
    // Fixed notation takes Point digits as the integer part, none when Point is 0 or below. Zero
    // gets none and relies on the padding below.
    if (!D.IsZero())
      for (int k = 0; k < IntCount; ++k)
        FInt += FD.At(k);
    // Pads to the forced width: 0.5 with "0.00" has no integer digits and gets "0".
    while (int(FInt.size()) < S.IntForced)
      FInt.insert(FInt.begin(), '0');
    const int FirstFrac = S.Scientific ? S.IntPlaces : D.Point;
    for (int k = 0; k < S.FracPlaces; ++k)
      FFrac += FD.At(FirstFrac + k);
    // Trailing zeros past FracForced are dropped: 0.5 with "#.##" keeps "5", so the output is
    // ".5".
    while (int(FFrac.size()) > S.FracForced && FFrac.back() == '0')
      FFrac.pop_back();
  }

  QString Write() {
    for (const TNumberToken& T : FS.Tokens) {
      switch (T.Kind) {
      case TNumberToken::Literal:
        FOut += T.Text;
        break;
      case TNumberToken::IntDigit:
        WriteIntPlaceholder();
        break;
      case TNumberToken::Point:
        // With no integer placeholders, the integer digits go at the point: 12.5 with ".00" gives
        // "12.50".
        if (FS.IntPlaces == 0) WriteIntDigits(0, int(FInt.size()));
        // The separator is written only when a fraction digit follows, so "0.##" writes 3 as "3"
        // rather than "3.".
        if (!FFrac.empty()) FOut += FSettings.DecimalSeparator;
        break;
      case TNumberToken::FracDigit:
        // Placeholders past the trimmed fraction write nothing.
        if (FFracIndex < int(FFrac.size()))
          FOut += QChar::fromLatin1(FFrac[std::size_t(FFracIndex)]);
        ++FFracIndex;
        break;
      case TNumberToken::Exponent:
        WriteExponent(T);
        break;
      }
    }
    return FOut;
  }

private:
  // The first placeholder also takes the digits the pattern has no room for.
  void WriteIntPlaceholder() {
    const int Count = int(FInt.size());
    // Placeholders are matched to digits from the right, and Position is negative where the
    // pattern has more placeholders than digits; those write nothing. For 12345 with "0", Position
    // is 4, so the only placeholder writes "1234" and then "5".
    const int Position = Count - (FS.IntPlaces - FIntIndex);
    if (FIntIndex == 0) WriteIntDigits(0, Position);
    if (Position >= 0) WriteIntDigits(Position, Position + 1);
    ++FIntIndex;
  }

  void WriteIntDigits(int From, int To) {
    const int Count = int(FInt.size());
    for (int k = std::max(0, From); k < To; ++k) {
      FOut += QChar::fromLatin1(FInt[std::size_t(k)]);
      const int Place = Count - 1 - k;
      // Place is the digit's power of ten, and a separator follows each digit at a positive
      // multiple of three, so 1234567 becomes "1,234,567".
      if (FS.Grouping && Place > 0 && Place % 3 == 0) FOut += FSettings.ThousandSeparator;
    }
  }

  void WriteExponent(const TNumberToken& T) {
    FOut += T.Text;
    // A negative exponent always shows '-'; a positive one shows '+' only for "E+".
    if (FExponent < 0)
      FOut += u'-';
    else if (T.ExpPlus)
      FOut += u'+';
    FOut += QString::number(std::abs(FExponent)).rightJustified(T.ExpDigits, u'0');
  }

  const TNumberSection& FS;
  const TDecimal& FD;
  int FExponent;
  const TKelFormatSettings& FSettings;
  std::string FInt, FFrac;
  int FIntIndex = 0, FFracIndex = 0;
  QString FOut;
};

// D is taken by value, so the rounding here leaves the caller's decimal as it was.
QString WriteSection(const TNumberSection& S, TDecimal D, const TKelFormatSettings& Settings) {
  const int Exponent = RoundForSection(D, S);
  return TNumberWriter(S, D, Exponent, Settings).Write();
}

// ---------------------------------------------------------------- calendar

constexpr std::int64_t DaysFromCivil(std::int64_t Y, int M, int D) {
  // Months outside 1..12 carry into the year.
  Y += (M > 0 ? (M - 1) / 12 : (M - 12) / 12);
  // Normalises M to 1..12 after the year carry: month 13 is January of Y+1, month 0 is December of
  // Y-1 and month -12 is December of Y-2.
  M = ((M - 1) % 12 + 12) % 12 + 1;
  // Years are counted from March so the leap day falls at the end of a year; January and February
  // belong to the year before.
  Y -= M <= 2;
  // Floor division for negative years, so each era of 400 years (146097 days) starts on a multiple
  // of 400.
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const std::int64_t YearOfEra = Y - Era * 400;
  const std::int64_t DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5;
  const std::int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // Days outside the month carry as well, since D - 1 is only added: day 0 is the last day of the
  // month before.
  return Era * 146097 + DayOfEra - 719468 + (D - 1);
}

// Serial day 0 is 1899-12-30, so KelEncodeDate(1900, 1, 1) is 2. FirstDay and LastDay bound the
// years 1 to 9999 in those serial days.
constexpr std::int64_t Epoch = DaysFromCivil(1899, 12, 30);
constexpr std::int64_t FirstDay = DaysFromCivil(1, 1, 1) - Epoch;
constexpr std::int64_t LastDay = DaysFromCivil(9999, 12, 31) - Epoch;
constexpr std::int64_t MSecsPerDay = 86400000;

void CivilFromDays(std::int64_t Days, TKelDateTimeParts& P) {
  // Z counts from the same March-based origin that DaysFromCivil uses, so the era and year-of-era
  // steps mirror it in reverse.
  const std::int64_t Z = Days + Epoch + 719468;
  const std::int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const std::int64_t DayOfEra = Z - Era * 146097;
  const std::int64_t YearOfEra =
      (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const std::int64_t MP = (5 * DayOfYear + 2) / 153;
  P.Day = int(DayOfYear - (153 * MP + 2) / 5 + 1);
  P.Month = int(MP < 10 ? MP + 3 : MP - 9);
  // Adds one year back for January and February, which the March-based count placed in the year
  // before.
  P.Year = int(YearOfEra + Era * 400 + (P.Month <= 2));
  // 0 is Sunday: serial day 0 (1899-12-30) was a Saturday and gives (0 + 6) % 7 = 6. The double
  // modulo keeps negative days in 0..6.
  P.DayOfWeek = int(((Days + 6) % 7 + 7) % 7);
}

// ---------------------------------------------------------------- date-time patterns

int RunLength(const QString& Format, qsizetype i) {
  // Counts a run of the same letter ignoring case, so "yyyy" and "YyYy" both give 4.
  const QChar U = Format[i].toUpper();
  qsizetype j = i + 1;
  while (j < Format.size() && Format[j].toUpper() == U)
    ++j;
  return int(j - i);
}

bool StartsWithAt(const QString& Format, qsizetype i, QLatin1StringView Marker) {
  return Format.mid(i, Marker.size()).compare(Marker, Qt::CaseInsensitive) == 0;
}

// True when the pattern holds an am/pm marker outside quotes.
bool UsesTwelveHours(const QString& Format) {
  // The whole pattern is scanned before writing, so an 'h' placed before the marker is still
  // written in 12-hour form.
  QChar Quote;
  for (qsizetype i = 0; i < Format.size(); ++i) {
    const QChar C = Format[i];
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
    } else if (C == u'\'' || C == u'"') {
      Quote = C;
    } else if (StartsWithAt(Format, i, QLatin1StringView("a/p")) ||
               StartsWithAt(Format, i, QLatin1StringView("am/pm")) ||
               StartsWithAt(Format, i, QLatin1StringView("ampm"))) {
      return true;
    }
  }
  return false;
}

QString Padded(int Value, int Width) {
  return QString::number(Value).rightJustified(Width, u'0');
}

class TDateTimeWriter {
public:
  // Holds references to the parts and the settings, so it is used only as a temporary.
  TDateTimeWriter(const TKelDateTimeParts& P, const TKelFormatSettings& S) : FP(P), FS(S) {}

  QString Write(const QString& Format) {
    Append(Format, 0);
    return FOut;
  }

private:
  // Locale patterns may name other patterns; two levels of nesting are enough.
  static constexpr int MaxLevel = 2;

  void Append(const QString& Format, int Level) {
    // Patterns reached through t, c or ddddd nest. Past two levels the nested pattern writes
    // nothing, which also ends a pattern that names itself.
    if (Level > MaxLevel) return;
    const bool TwelveHours = UsesTwelveHours(Format);
    QChar LastToken;
    for (qsizetype i = 0; i < Format.size();) {
      const QChar C = Format[i];
      QChar Token = C.toUpper();
      // Letters are taken in runs; any other character is one token.
      const int Count = C.isLetter() ? RunLength(Format, i) : 1;
      // An 'm' right after an hour, as one or two letters, means minutes. In "h:mm" the ':' is no
      // letter and leaves LastToken at 'H'.
      if (Token == u'M' && LastToken == u'H' && Count <= 2) Token = u'N';
      if (C.isLetter()) LastToken = Token;
      i += AppendToken(Format, i, Token, Count, TwelveHours, Level);
    }
  }

  // Writes the token at i; returns the number of pattern characters it used.
  qsizetype AppendToken(const QString& Format, qsizetype i, QChar Token, int Count,
                        bool TwelveHours, int Level) {
    switch (Token.unicode()) {
    case u'\'':
    case u'"': {
      // Quoted text is copied without its quotes, and an unclosed quote copies the rest. The
      // return value steps past the closing quote.
      const qsizetype Close = Format.indexOf(Format[i], i + 1);
      const qsizetype End = Close < 0 ? Format.size() : Close;
      FOut += Format.mid(i + 1, End - i - 1);
      return End - i + 1;
    }
    case u'Y':
      // One or two letters give the year modulo 100 in two digits (2024 as "24"); more give at
      // least four digits.
      FOut += Count <= 2 ? Padded(FP.Year % 100, 2) : Padded(FP.Year, 4);
      return Count;
    case u'M':
      AppendMonth(Count);
      return Count;
    case u'D':
      AppendDay(Count, Level);
      return Count;
    case u'H':
      // The 12-hour form maps 0 to 12 and 13 to 1, while 12 stays 12.
      FOut += Padded(TwelveHours ? (FP.Hour + 11) % 12 + 1 : FP.Hour, Count >= 2 ? 2 : 1);
      return Count;
    case u'N':
      FOut += Padded(FP.Minute, Count >= 2 ? 2 : 1);
      return Count;
    case u'S':
      FOut += Padded(FP.Second, Count >= 2 ? 2 : 1);
      return Count;
    case u'Z':
      // Three or more z's pad the milliseconds to three digits; fewer write them unpadded.
      FOut += Padded(FP.MilliSecond, Count >= 3 ? 3 : 1);
      return Count;
    case u'T':
      // One 't' is the short time pattern; more give the long one.
      Append(Count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, Level + 1);
      return Count;
    case u'C':
      Append(FS.ShortDateFormat, Level + 1);
      // The time is added only when the time of day is not midnight. Each 'c' is its own token, so
      // "cc" writes it twice.
      if (FP.Hour || FP.Minute || FP.Second || FP.MilliSecond) {
        FOut += u' ';
        Append(FS.LongTimeFormat, Level + 1);
      }
      return 1;
    case u'A':
      return AppendAmPm(Format, i);
    case u'/':
      FOut += FS.DateSeparator;
      return 1;
    case u':':
      FOut += FS.TimeSeparator;
      return 1;
    default:
      // Any other character, digits and blanks included, is copied as it is.
      FOut += Format[i];
      return 1;
    }
  }

  void AppendMonth(int Count) {
    // One or two letters write the number, three the short name and four or more the long name.
    if (Count <= 2)
      FOut += Padded(FP.Month, Count);
    else
      FOut += (Count == 3 ? FS.ShortMonthNames : FS.LongMonthNames)[std::size_t(FP.Month - 1)];
  }

  void AppendDay(int Count, int Level) {
    // d and dd write the day number, ddd and dddd the weekday names counted from Sunday, ddddd the
    // short date and longer runs the long date.
    if (Count <= 2)
      FOut += Padded(FP.Day, Count);
    else if (Count <= 4)
      FOut += (Count == 3 ? FS.ShortDayNames : FS.LongDayNames)[std::size_t(FP.DayOfWeek)];
    else
      Append(Count == 5 ? FS.ShortDateFormat : FS.LongDateFormat, Level + 1);
  }

  qsizetype AppendAmPm(const QString& Format, qsizetype i) {
    const bool Morning = FP.Hour < 12;
    // These markers write part of the pattern's own text and keep its case: "AM/PM" at 15:00
    // writes "PM", and "a/p" writes "a" or "p".
    if (StartsWithAt(Format, i, QLatin1StringView("am/pm"))) {
      FOut += Format.mid(Morning ? i : i + 3, 2);
      return 5;
    }
    if (StartsWithAt(Format, i, QLatin1StringView("a/p"))) {
      FOut += Format.mid(Morning ? i : i + 2, 1);
      return 3;
    }
    if (StartsWithAt(Format, i, QLatin1StringView("ampm"))) {
      // Only "ampm" takes its strings from the settings.
      FOut += Morning ? FS.TimeAMString : FS.TimePMString;
      return 4;
    }
    // An 'a' that starts no marker is copied.
    FOut += Format[i];
    return 1;
  }

  const TKelDateTimeParts& FP;
  const TKelFormatSettings& FS;
  QString FOut;
};

// ---------------------------------------------------------------- platform locales

// Turns a platform date/time pattern into this formatter's tokens: M -> m
// (month), m -> n (minute), H -> h, AP/ap -> ampm; the first separator of each
// kind becomes '/' or ':' so that the locale's separators apply.
QString FromPlatformPattern(const QString& Pattern, QChar DateSeparator, QChar TimeSeparator) {
  QString Out;
  for (qsizetype i = 0; i < Pattern.size(); ++i) {
    const QChar C = Pattern[i];
    if (C == u'\'') {
      const qsizetype Close = Pattern.indexOf(u'\'', i + 1);
      const qsizetype End = Close < 0 ? Pattern.size() : Close;
      // Quoted platform text is rewritten with double quotes, which this formatter also reads as
      // literal text.
      Out += u'"' + Pattern.mid(i + 1, End - i - 1) + u'"';
      i = End;
    } else if (C == u'M') {
      Out += u'm';
    } else if (C == u'm') {
      Out += u'n';
    } else if (C == u'H') {
      // Hours become 'h', which this formatter writes in 12-hour form only when the pattern holds
      // an am/pm marker.
      Out += u'h';
    } else if (C == u'A' || C == u'a') {
      // Takes an optional following 'P', so "AP" and "ap" each become a single "ampm".
      if (i + 1 < Pattern.size() && Pattern[i + 1].toUpper() == u'P') ++i;
      Out += QStringLiteral("ampm");
    } else if (C == u't') {
      continue; // time zone: not shown
    } else if (C == DateSeparator) {
      Out += u'/';
    } else if (C == TimeSeparator) {
      Out += u':';
    } else {
      Out += C;
    }
  }
  // Trimmed because a dropped zone letter can leave a blank at an end, as in "h:mm:ss t".
  return Out.trimmed();
}

// The first character of a pattern that is neither a letter, a blank nor quoted.
QChar FirstSeparator(const QString& Pattern, QChar Fallback) {
  // "dd.MM.yyyy" gives '.'.
  for (const QChar C : Pattern)
    if (!C.isLetter() && !C.isSpace() && C != u'\'') return C;
  return Fallback;
}

QChar FirstChar(const QString& Text, QChar Fallback) {
  // Locale strings may be empty, hence the fallback.
  return Text.isEmpty() ? Fallback : Text[0];
}

} // namespace

// ---------------------------------------------------------------- public

TKelFormatSettings TKelFormatSettings::English() {
  // The separator fields are left as the default-constructed settings hold them; only patterns,
  // markers and names are set here.
  TKelFormatSettings S;
  S.ShortDateFormat = QStringLiteral("m/d/yyyy");
  S.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  S.ShortTimeFormat = QStringLiteral("h:nn ampm");
  S.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
  S.TimeAMString = QStringLiteral("AM");
  S.TimePMString = QStringLiteral("PM");
  S.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  for (std::size_t k = 0; k < 12; ++k)
    S.ShortMonthNames[k] = S.LongMonthNames[k].left(3);
  S.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (std::size_t k = 0; k < 7; ++k)
    S.ShortDayNames[k] = S.LongDayNames[k].left(3);
  return S;
}

TKelFormatSettings TKelFormatSettings::FromLocale(const QLocale& Locale) {
  TKelFormatSettings S;
  S.DecimalSeparator = FirstChar(Locale.decimalPoint(), u'.');
  S.ThousandSeparator = FirstChar(Locale.groupSeparator(), u',');
  const QString ShortDate = Locale.dateFormat(QLocale::ShortFormat);
  const QString ShortTime = Locale.timeFormat(QLocale::ShortFormat);
  // The first separator in each short pattern stands for the locale's separator, and
  // FromPlatformPattern then maps it to '/' or ':'.
  S.DateSeparator = FirstSeparator(ShortDate, u'/');
  S.TimeSeparator = FirstSeparator(ShortTime, u':');
  S.ShortDateFormat = FromPlatformPattern(ShortDate, S.DateSeparator, S.TimeSeparator);
  S.LongDateFormat =
      FromPlatformPattern(Locale.dateFormat(QLocale::LongFormat), S.DateSeparator, S.TimeSeparator);
  S.ShortTimeFormat = FromPlatformPattern(ShortTime, S.DateSeparator, S.TimeSeparator);
  S.LongTimeFormat =
      FromPlatformPattern(Locale.timeFormat(QLocale::LongFormat), S.DateSeparator, S.TimeSeparator);
  S.TimeAMString = Locale.amText();
  S.TimePMString = Locale.pmText();
  for (int k = 0; k < 12; ++k) {
    S.ShortMonthNames[std::size_t(k)] = Locale.monthName(k + 1, QLocale::ShortFormat);
    S.LongMonthNames[std::size_t(k)] = Locale.monthName(k + 1, QLocale::LongFormat);
  }
  for (int k = 0; k < 7; ++k) { // the platform counts from Monday = 1 to Sunday = 7
    // Index 0 is Sunday, to match the DayOfWeek that CivilFromDays computes.
    const int PlatformDay = k == 0 ? 7 : k;
    S.ShortDayNames[std::size_t(k)] = Locale.dayName(PlatformDay, QLocale::ShortFormat);
    S.LongDayNames[std::size_t(k)] = Locale.dayName(PlatformDay, QLocale::LongFormat);
  }
  return S;
}

const TKelFormatSettings& KelFormatSettings() {
  return CurrentSettings();
}

void SetKelFormatSettings(const TKelFormatSettings& Settings) {
  CurrentSettings() = Settings;
}

QString KelFormatFloat(const QString& Format, double Value, const TKelFormatSettings& Settings) {
  // Values that are not finite bypass the pattern entirely.
  if (!std::isfinite(Value)) return NonFiniteText(Value);
  const std::vector<QString> Sections = SplitSections(Format);
  // An empty pattern, or one starting with ';', gives the general form.
  if (Sections[0].isEmpty()) return KelFloatToStr(Value, Settings);
  const auto Section = [&](std::size_t Index) {
    // Missing or empty sections fall back to the first one.
    return Index < Sections.size() && !Sections[Index].isEmpty() ? Index : 0;
  };
  // Negative values use the second section when it exists.
  const std::size_t Chosen = Value < 0 ? Section(1) : 0;
  TNumberSection S = ParseSection(Sections[Chosen]);
  TDecimal D = ToDecimal(Value);
  // Rounded here only to see whether the shown value is zero. WriteSection rounds again, which
  // leaves an already rounded decimal unchanged.
  RoundForSection(D, S);
  // Values that show as zero use the third section, or the first, written as an exact zero, so
  // -0.001 with "0.00" gives "0.00" without a sign.
  if (D.IsZero()) return WriteSection(ParseSection(Sections[Section(2)]), {}, Settings);
  const QString Text = WriteSection(S, D, Settings);
  // The first section writes only the magnitude, so a negative value without a section of its own
  // gets a '-' in front. A negative section writes its own signs.
  return Value < 0 && Chosen == 0 ? u'-' + Text : Text;
}

namespace {

// "00" to "99": numbers are written two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  // Pair i occupies positions 2i and 2i + 1, so pair 7 is "07".
  std::array<char, 200> Pairs{};
  for (int i = 0; i < 100; ++i) {
    Pairs[std::size_t(2 * i)] = char('0' + i / 10);
    Pairs[std::size_t(2 * i + 1)] = char('0' + i % 10);
  }
  return Pairs;
}();

int DigitCount(std::uint64_t Value) {
  int Count = 1;
  // Stops at 19 digits so Power stays within 64 bits; the callers here pass values below 1e14.
  for (std::uint64_t Power = 10; Count < 19 && Value >= Power; Power *= 10)
    ++Count;
  return Count;
}

// The last Count decimal digits of Value at Text (leading zeros when it has fewer).
template <class Char> void PutDigits(Char* Text, std::uint64_t Value, int Count) {
  // Fills from the right two digits at a time, and an odd count leaves one digit for Text[0].
  // PutDigits(Text, 5, 3) writes "005".
  for (; Count >= 2; Count -= 2, Value /= 100) {
    const auto Pair = 2 * unsigned(Value % 100);
    Text[Count - 1] = Char(DigitPairs[Pair + 1]);
    Text[Count - 2] = Char(DigitPairs[Pair]);
  }
  if (Count == 1) Text[0] = Char('0' + Value % 10);
}

// Values with at most four decimals and fewer than 15 digits (most data): when the
// digits as an integer N give back Value as N / 10^k, the decimal N * 10^-k is
// within half a unit of the last place of Value, so it is the 15-digit rounding too.
// Writes the text into Text and returns its length; 0 for other values.
template <class Char> int ShortDecimalChars(Char* Text, double Value, char16_t Decimal) {
  const double Magnitude = std::fabs(Value);
  // Outside this range the fast path does not apply; NaN fails the test too.
  if (!(Magnitude >= 1e-4 && Magnitude < 1e14)) return 0;
  std::uint64_t Whole = 0;
  unsigned Fraction = 0; // in units of the fourth decimal
  if (Magnitude < 1e10) {
    // Below 1e10 two decimals of at most four digits that give back Value are the
    // same number (they are less than one unit of the fourth decimal apart), so
    // the one with four decimals, less its trailing zeros, is the shortest.
    const double Scaled = double(std::uint64_t(Magnitude * 1e4 + 0.5));
    if (Scaled / 1e4 != Magnitude) return 0;
    Whole = std::uint64_t(Scaled) / 10000;
    Fraction = unsigned(std::uint64_t(Scaled) % 10000);
  } else {
    constexpr double Scales[] = {1, 10, 100, 1000, 10000};
    int d = 0;
    for (; d < 5; ++d) {
      // Any nearby integer will do: the division tells whether it is the one.
      const double Scaled = double(std::uint64_t(Magnitude * Scales[d] + 0.5));
      // Scaled values of 1e14 or more are skipped, and the smallest scale that divides back gives
      // the fewest decimals. 12345678901.5 fails at scale 1 and passes at scale 10.
      if (Scaled >= 1e14 || Scaled / Scales[d] != Magnitude) continue;
      const auto Unit = std::uint64_t(Scales[d]);
      Whole = std::uint64_t(Scaled) / Unit;
      // The remainder is brought to units of the fourth decimal: at scale 10, a remainder of 5
      // becomes 5000.
      Fraction = unsigned(std::uint64_t(Scaled) % Unit * (10000 / Unit));
      break;
    }
    if (d == 5) return 0;
  }
  int Length = 0;
  if (Value < 0) Text[Length++] = Char('-');
  const int WholeDigits = DigitCount(Whole);
  PutDigits(Text + Length, Whole, WholeDigits);
  Length += WholeDigits;
  if (Fraction) {
    Text[Length++] = Char(Decimal);
    int Decimals = 4;
    // Drops the trailing zeros of the four decimals, so 5000 writes ".5". Fraction is non-zero
    // here, so the loop ends.
    for (; Fraction % 10 == 0; Fraction /= 10)
      --Decimals;
    PutDigits(Text + Length, Fraction, Decimals);
    Length += Decimals;
  }
  // An accepted value always writes at least one digit, so a result of 0 only means the value was
  // not handled.
  return Length;
}

// The general form's text into Text (room for KelFloatTextRoom characters); returns
// its length.
template <class Char> int GeneralFloatChars(Char* Text, double Value, char16_t Decimal) {
  int Length = 0;
  const auto Put = [&](char16_t C) { Text[Length++] = Char(C); };
  if (!std::isfinite(Value)) {
    for (const QChar C : NonFiniteText(Value)) Put(C.unicode());
    return Length;
  }
  if (Value == 0) {
    Put(u'0');
    return Length;
  }
  // A short decimal is written straight into Text.
  if (const int Short = ShortDecimalChars(Text, Value, Decimal)) return Short;
  // The shortest round-trip digits of a normal value are the 15-digit rounding
  // whenever there are at most 15 of them; longer ones are rounded to 15 like
  // ToDecimal does. A subnormal value holds fewer than 15 digits, so its shortest
  // digits ("5E-324") are not its 15-digit rounding: it is always rounded.
  char Buffer[40];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value),
                              std::chars_format::scientific);
  const char* E = std::find(Buffer, Result.ptr, 'e');
  // More than 16 characters before the 'e' means more than 15 digits, which are rounded to 15 as
  // well.
  if (E - Buffer > 16 || !std::isnormal(Value)) {
    Result = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value),
                           std::chars_format::scientific, 14);
    E = std::find(Buffer, Result.ptr, 'e');
  }
  // "d[.ddd]e[+-]xx"
  char Digits[16];
  int Count = 0;
  Digits[Count++] = Buffer[0];
  for (const char* P = Buffer + 2; P < E; ++P)
    Digits[Count++] = *P;
  // Keeps at least one digit.
  while (Count > 1 && Digits[Count - 1] == '0')
    --Count;
  int Exponent = 0;
  // from_chars takes no leading '+', so it is skipped.
  std::from_chars(E + (E[1] == '+' ? 2 : 1), Result.ptr, Exponent);
  const int Point = Exponent + 1;
  if (Value < 0) Put(u'-');
  // Fixed notation for Point -4 to 15: 1.5e-5 has Point -4 and gives "0.000015", while 1e15 has
  // Point 16 and gives "1E15".
  if (Point >= -4 && Point <= 15) {
    if (Point <= 0) {
      Put(u'0');
      Put(Decimal);
      for (int i = Point; i < 0; ++i)
        Put(u'0');
      for (int i = 0; i < Count; ++i)
        Put(char16_t(Digits[i]));
    } else {
      for (int i = 0; i < Point; ++i)
        Put(i < Count ? char16_t(Digits[i]) : u'0');
      if (Count > Point) {
        Put(Decimal);
        for (int i = Point; i < Count; ++i)
          Put(char16_t(Digits[i]));
      }
    }
  } else {
    Put(char16_t(Digits[0]));
    if (Count > 1) {
      Put(Decimal);
      for (int i = 1; i < Count; ++i)
        Put(char16_t(Digits[i]));
    }
    Put(u'E');
    char Exp[8];
    // The exponent has a sign only when negative and no padding, as in "1E-6".
    const auto End = std::to_chars(Exp, Exp + sizeof Exp, Point - 1).ptr;
    for (const char* P = Exp; P < End; ++P)
      Put(char16_t(*P));
  }
  return Length;
}

} // namespace

QString KelFloatToStr(double Value, const TKelFormatSettings& Settings) {
  QString Out;
  KelAppendFloatText(Out, Value, Settings);
  return Out;
}

void KelAppendFloatText(QString& Out, double Value, const TKelFormatSettings& Settings) {
  char16_t Text[KelFloatTextRoom];
  // The text is built in a stack buffer and appended in one step.
  Out.append(QStringView(Text, GeneralFloatChars(Text, Value, Settings.DecimalSeparator.unicode())));
}

int KelFloatChars(char* Text, double Value, char Decimal) {
  // The 8-bit form: the decimal character is widened for the shared writer, and each written
  // character is narrowed back into the char buffer.
  return GeneralFloatChars(Text, Value, char16_t(Decimal));
}

namespace {

// Plain decimals read in one pass; anything else (exponents, blanks, more
// digits) is left to the full parser.
template <class View> bool PlainDecimal(View T, QChar DecimalSeparator, double& Value) {
  double Read = 0;
  // Accepted only when the scan's returned count covers the whole text; otherwise Value is left as
  // it was.
  if (ScanPlainDecimal(T, DecimalSeparator.unicode(), Read) != T.size()) return false;
  Value = Read;
  return true;
}

// Blanks off both ends by the character rules (Latin-1 views trim only ASCII
// blanks themselves).
template <class View> View TrimmedText(View T) {
  // Blanks are tested per code unit in the same way for both view types.
  qsizetype Start = 0, End = T.size();
  while (Start < End && QChar::isSpace(T[Start].unicode())) ++Start;
  while (End > Start && QChar::isSpace(T[End - 1].unicode())) --End;
  return T.sliced(Start, End - Start);
}

// Special values, signs, exponents and blanks: the full parser.
template <class View> bool GeneralNumber(View Text, const TKelFormatSettings& Settings, double& Value) {
  const View T = TrimmedText(Text);
  if (T.isEmpty()) return false;
  const char16_t First = T[0].unicode();
  // Lead is the character after a leading sign, or 0 for a lone sign.
  const char16_t Lead = First == u'-' || First == u'+' ? (T.size() > 1 ? T[1].unicode() : 0) : First;
  if (Lead == u'n' || Lead == u'N' || Lead == u'i' || Lead == u'I') {
    // Only these exact words match, ignoring case, so "-NaN" or "INFINITY" fail.
    if (T.compare(QLatin1StringView("NaN"), Qt::CaseInsensitive) == 0)
      Value = std::numeric_limits<double>::quiet_NaN();
    else if (T.compare(QLatin1StringView("INF"), Qt::CaseInsensitive) == 0 ||
             T.compare(QLatin1StringView("+INF"), Qt::CaseInsensitive) == 0)
      Value = std::numeric_limits<double>::infinity();
    else if (T.compare(QLatin1StringView("-INF"), Qt::CaseInsensitive) == 0)
      Value = -std::numeric_limits<double>::infinity();
    else
      return false;
    return true;
  }
  // Short texts (all real numbers) are copied to the stack.
  char Small[64];
  std::string Large;
  char* Plain = Small;
  // Each input character maps to at most one output character, so T.size() is enough room.
  if (T.size() >= qsizetype(sizeof Small)) {
    Large.resize(std::size_t(T.size()));
    Plain = Large.data();
  }
  std::size_t Length = 0;
  const bool SignFollows = T.size() > 1 && (T[1].unicode() == u'-' || T[1].unicode() == u'+');
  for (qsizetype i = 0; i < T.size(); ++i) {
    const char16_t C = T[i].unicode();
    // The settings' decimal separator becomes '.', the only one from_chars reads. With ',' as the
    // separator, "1,5" reads as 1.5 and a '.' is rejected; thousand separators are never accepted.
    if (C == Settings.DecimalSeparator.unicode())
      Plain[Length++] = '.';
    else if ((C >= u'0' && C <= u'9') || C == u'-' || C == u'e' || C == u'E')
      Plain[Length++] = char(C);
    else if (C == u'+' && !(i == 0 && SignFollows)) {
      // A leading '+' is dropped, while "+-5" and "++5" are rejected. A '+' elsewhere, as in
      // "1e+5", is kept.
      if (i != 0) Plain[Length++] = '+'; // the parser takes no leading '+'
    } else
      return false;
  }
  if (Length == 0) return false;
  double Read = 0;
  const auto Result = std::from_chars(Plain, Plain + Length, Read);
  // Fails unless the whole converted text is consumed. Out-of-range values such as "1e400" fail
  // with result_out_of_range.
  if (Result.ec != std::errc() || Result.ptr != Plain + Length) return false;
  Value = Read;
  return true;
}

// One reader for texts held as UTF-16 and as Latin-1 bytes (files read in place);
// this runs once per field of every imported line.
template <class View>
bool StrToFloat(View Text, const TKelFormatSettings& Settings, double& Value) {
  // The one-pass scan runs first, and the general parser runs only when the scan declines.
  return PlainDecimal(Text, Settings.DecimalSeparator, Value) ||
         GeneralNumber(Text, Settings, Value);
}

} // namespace

std::optional<double> KelStrToFloat(QStringView Text, const TKelFormatSettings& Settings) {
  double Value;
  if (!StrToFloat(Text, Settings, Value)) return std::nullopt;
  return Value;
}

bool KelReadFloat(QStringView Text, double& Value, const TKelFormatSettings& Settings) {
  return StrToFloat(Text, Settings, Value);
}

bool KelReadFloat(QLatin1StringView Text, double& Value, const TKelFormatSettings& Settings) {
  return StrToFloat(Text, Settings, Value);
}

std::optional<double> KelStrToFloat(const QString& Text, const TKelFormatSettings& Settings) {
  return KelStrToFloat(QStringView(Text), Settings);
}

double KelEncodeDate(int Year, int Month, int Day) {
  // No range check: months and days outside their ranges carry, so (2024, 13, 1) is 2025-01-01.
  // EncodeDateChecked is the checked form.
  return double(DaysFromCivil(Year, Month, Day) - Epoch);
}

double KelEncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
  const std::int64_t Ms = ((std::int64_t(Hour) * 60 + Minute) * 60 + Second) * 1000 + MilliSecond;
  // A fraction of a day, so 12:00 gives 0.5. These fields are not checked either.
  return double(Ms) / double(MSecsPerDay);
}

std::optional<TKelDateTimeParts> KelDecodeDateTime(double DateTime) {
  if (!std::isfinite(DateTime)) return std::nullopt;
  // Truncates toward zero, so for negative values the fraction counts away from zero: -1.25 is day
  // -1 (1899-12-29) at 06:00.
  const double DayPart = std::trunc(DateTime);
  // The range check comes before the conversion to a 64-bit integer.
  if (DayPart < double(FirstDay) || DayPart > double(LastDay)) return std::nullopt;
  std::int64_t Day = std::int64_t(DayPart);
  // The absolute value because the fraction is negative for negative values.
  std::int64_t Ms = KelRound64(std::fabs(DateTime - DayPart) * double(MSecsPerDay));
  if (Ms >= MSecsPerDay) { // rounded up to the next midnight
    Ms -= MSecsPerDay;
    // For negative values the carry goes to the day before, matching the away-from-zero time, and
    // the new day is checked against the range again.
    Day += DateTime < 0 ? -1 : 1;
    if (Day < FirstDay || Day > LastDay) return std::nullopt;
  }
  TKelDateTimeParts P;
  CivilFromDays(Day, P);
  P.Hour = int(Ms / 3600000);
  P.Minute = int(Ms / 60000 % 60);
  P.Second = int(Ms / 1000 % 60);
  P.MilliSecond = int(Ms % 1000);
  return P;
}

QString KelFormatDateTime(const QString& Format, double DateTime,
                          const TKelFormatSettings& Settings) {
  if (!std::isfinite(DateTime)) return NonFiniteText(DateTime);
  const std::optional<TKelDateTimeParts> Parts = KelDecodeDateTime(DateTime);
  // Dates outside the years 1 to 9999 are written as plain numbers.
  if (!Parts) return KelFloatToStr(DateTime, Settings);
  // An empty pattern means "c".
  return TDateTimeWriter(*Parts, Settings).Write(Format.isEmpty() ? QStringLiteral("c") : Format);
}

// ---------------------------------------------------------------- reading dates

namespace {

int DaysInMonth(int Year, int Month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Month == 2 && Leap ? 29 : Days[Month - 1];
}

std::optional<int> ReadNumber(const QString& Text, int MaxDigits) {
  // Accepts only ASCII digits, with no sign and at most MaxDigits of them; callers pass 4 or less,
  // so the int cannot overflow.
  if (Text.isEmpty() || Text.size() > MaxDigits) return std::nullopt;
  int Value = 0;
  for (const QChar C : Text) {
    if (C < u'0' || C > u'9') return std::nullopt;
    Value = Value * 10 + (C.unicode() - u'0');
  }
  return Value;
}

std::optional<double> EncodeDateChecked(int Year, int Month, int Day) {
  // Unlike KelEncodeDate, rejects anything that is not a real date in the years 1 to 9999, such as
  // February 29, 2023.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInMonth(Year, Month))
    return std::nullopt;
  return KelEncodeDate(Year, Month, Day);
}

// "h:nn[:ss[.zzz]]" with Separator, then an optional AM/PM marker.
std::optional<double> ReadTime(QString Text, QChar Separator, const TKelFormatSettings& S) {
  Text = Text.trimmed();
  int Shift = -1; // no marker
  const auto Marker = [&](const QString& M, int Value) {
    // Only the first matching marker is removed, with the settings' markers tried before the
    // English ones. Empty markers are skipped because every text ends with an empty string.
    if (Shift >= 0 || M.isEmpty() || !Text.endsWith(M, Qt::CaseInsensitive)) return;
    Text.chop(M.size());
    Text = Text.trimmed();
    Shift = Value;
  };
  Marker(S.TimeAMString, 0);
  Marker(S.TimePMString, 12);
  Marker(QStringLiteral("AM"), 0);
  Marker(QStringLiteral("PM"), 12);
  const QStringList Parts = Text.split(Separator);
  // Takes hours and minutes, or hours, minutes and seconds; a lone hour fails.
  if (Parts.size() < 2 || Parts.size() > 3) return std::nullopt;
  const std::optional<int> H = ReadNumber(Parts[0], 2), N = ReadNumber(Parts[1], 2);
  int Sec = 0, Ms = 0;
  if (Parts.size() == 3) {
    const QStringList SecParts = Parts[2].split(u'.');
    if (SecParts.size() > 2) return std::nullopt;
    const std::optional<int> Sv = ReadNumber(SecParts[0], 2);
    if (!Sv) return std::nullopt;
    Sec = *Sv;
    if (SecParts.size() == 2) {
      const std::optional<int> Z = ReadNumber(SecParts[1], 3);
      if (!Z) return std::nullopt;
      // The fraction is read as decimal digits: ".5" is 500 ms and ".05" is 50 ms.
      Ms = *Z * (SecParts[1].size() == 1 ? 100 : SecParts[1].size() == 2 ? 10 : 1);
    }
  }
  if (!H || !N || *N > 59 || Sec > 59) return std::nullopt;
  int Hour = *H;
  if (Shift >= 0) {
    if (Hour < 1 || Hour > 12) return std::nullopt;
    // With a marker the hour must be 1 to 12; 12 AM becomes hour 0 and 12 PM stays 12.
    Hour = Hour % 12 + Shift;
  } else if (Hour > 23) {
    return std::nullopt;
  }
  return KelEncodeTime(Hour, *N, Sec, Ms);
}

// A date and a time of day as one value (the time counts away from zero).
double Combine(double Date, double Time) {
  // Mirrors KelDecodeDateTime: date -1 with 06:00 gives -1.25.
  return Date < 0 ? Date - Time : Date + Time;
}

std::optional<double> ReadIsoDateTime(const QString& Text) {
  // Expects fixed positions "yyyy-mm-dd" with a four-digit year, then optionally 'T' or a blank
  // and a time.
  if (Text.size() < 10 || Text[4] != u'-' || Text[7] != u'-') return std::nullopt;
  const std::optional<int> Y = ReadNumber(Text.mid(0, 4), 4), M = ReadNumber(Text.mid(5, 2), 2),
                           D = ReadNumber(Text.mid(8, 2), 2);
  if (!Y || !M || !D) return std::nullopt;
  const std::optional<double> Date = EncodeDateChecked(*Y, *M, *D);
  if (!Date) return std::nullopt;
  if (Text.size() == 10) return Date;
  if (Text[10] != u'T' && Text[10] != u' ') return std::nullopt;
  // The time uses ':' and default-constructed settings rather than the caller's, and a trailing
  // zone such as "Z" makes the read fail.
  const std::optional<double> Time = ReadTime(Text.mid(11), u':', TKelFormatSettings());
  if (!Time) return std::nullopt;
  return Combine(*Date, *Time);
}

std::optional<double> ReadShortDate(const QString& Text, const TKelFormatSettings& S) {
  const QStringList Parts = Text.split(S.DateSeparator);
  if (Parts.size() != 3) return std::nullopt;
  // The order of day, month and year in the short date pattern.
  QString Order;
  // The order comes from the first d, m and y in the short pattern, so "dd.mm.yyyy" gives "dmy";
  // without all three letters it is month, day, year.
  for (const QChar C : S.ShortDateFormat.toLower())
    if ((C == u'd' || C == u'm' || C == u'y') && !Order.contains(C)) Order += C;
  if (Order.size() != 3) Order = QStringLiteral("mdy");
  int Day = 0, Month = 0, Year = 0;
  for (int i = 0; i < 3; ++i) {
    const std::optional<int> V = ReadNumber(Parts[i].trimmed(), Order[i] == u'y' ? 4 : 2);
    if (!V) return std::nullopt;
    if (Order[i] == u'd')
      Day = *V;
    else if (Order[i] == u'm')
      Month = *V;
    else
      Year = Parts[i].trimmed().size() <= 2 ? (*V < 50 ? 2000 + *V : 1900 + *V) : *V;
  }
  return EncodeDateChecked(Year, Month, Day);
}

} // namespace

std::optional<double> KelStrToDateTime(const QString& Text, const TKelFormatSettings& Settings) {
  const QString T = Text.trimmed();
  if (T.isEmpty()) return std::nullopt;
  // ISO is tried first, so "2024-01-05" reads the same under every setting.
  if (const std::optional<double> Iso = ReadIsoDateTime(T)) return Iso;
  // The first blank separates the date from the time.
  const qsizetype Space = T.indexOf(u' ');
  const std::optional<double> Date = ReadShortDate(Space < 0 ? T : T.left(Space), Settings);
  // The time alone (its separator may be the date's too).
  if (!Date) return ReadTime(T, Settings.TimeSeparator, Settings);
  if (Space < 0) return Date;
  const std::optional<double> Time = ReadTime(T.mid(Space + 1), Settings.TimeSeparator, Settings);
  if (!Time) return std::nullopt;
  return Combine(*Date, *Time);
}

namespace {

// 1 to 12 for a month name of the settings or of English, long or short.
int MonthFromName(QStringView Name, const TKelFormatSettings& S) {
  static const TKelFormatSettings English = TKelFormatSettings::English();
  // The settings' names are tried before the English ones, and 0 means no match.
  for (const TKelFormatSettings* Names : {&S, &English})
    for (int m = 0; m < 12; ++m)
      if (Name.compare(Names->LongMonthNames[std::size_t(m)], Qt::CaseInsensitive) == 0 ||
          Name.compare(Names->ShortMonthNames[std::size_t(m)], Qt::CaseInsensitive) == 0)
        return m + 1;
  return 0;
}

int FullYear(QStringView Text, int Value) {
  return Text.size() <= 2 ? (Value < 50 ? 2000 + Value : 1900 + Value) : Value;
}

// Three fields split by blanks, '-', '.', '/', ',' or the date separator: a month
// name with a day and a year, or numbers in the short date's order.
std::optional<double> ReadLenientDate(QStringView Text, const TKelFormatSettings& S) {
  QList<QStringView> Parts;
  qsizetype Start = 0;
  // Runs to i == size so the last field is flushed. Consecutive separators give no empty field, so
  // "Jan 5, 2024" has three fields.
  for (qsizetype i = 0; i <= Text.size(); ++i) {
    const bool End = i == Text.size();
    const QChar C = End ? QChar() : Text[i];
    if (End || C.isSpace() || C == u'-' || C == u'.' || C == u'/' || C == u',' ||
        C == S.DateSeparator) {
      if (i > Start) Parts << Text.mid(Start, i - Start);
      Start = i + 1;
    }
  }
  if (Parts.size() != 3) return std::nullopt;
  // The first field that names a month wins, and the other two keep their order as A and B.
  for (int i = 0; i < 3; ++i) {
    const int Month = MonthFromName(Parts[i], S);
    if (!Month) continue;
    const QStringView A = Parts[i == 0 ? 1 : 0], B = Parts[i == 2 ? 1 : 2];
    const std::optional<int> Va = ReadNumber(A.toString(), 4), Vb = ReadNumber(B.toString(), 4);
    if (!Va || !Vb) return std::nullopt;
    // The year is the field with more than two digits, else the later one.
    const bool AIsYear = A.size() > 2 && B.size() <= 2;
    return AIsYear ? EncodeDateChecked(FullYear(A, *Va), Month, *Vb)
                   : EncodeDateChecked(FullYear(B, *Vb), Month, *Va);
  }
  // All-numeric dates are rejoined with the date separator and read in the short date's order, so
  // "05.01.2024" under a "dmy" order is January 5.
  QString Joined;
  for (int i = 0; i < 3; ++i) {
    if (i) Joined += S.DateSeparator;
    Joined += Parts[i];
  }
  return ReadShortDate(Joined, S);
}

} // namespace

std::optional<double> KelStrToDateTimeLenient(const QString& Text,
                                              const TKelFormatSettings& Settings) {
  // The exact reader goes first; this path adds month names and the other separators.
  if (const std::optional<double> Exact = KelStrToDateTime(Text, Settings)) return Exact;
  const QString T = Text.trimmed();
  // The time, when there is one, is the last word group holding a time separator.
  const qsizetype Colon = T.indexOf(Settings.TimeSeparator);
  // "Jan 5, 2024 14:30" splits at the blank before "14:30".
  const qsizetype TimeStart = Colon < 0 ? T.size() : T.lastIndexOf(u' ', Colon) + 1;
  const QStringView DatePart = QStringView(T).left(TimeStart).trimmed();
  if (DatePart.isEmpty()) return std::nullopt; // a time alone was read above
  const std::optional<double> Date = ReadLenientDate(DatePart, Settings);
  // Without a time, the lenient date is the result, or nothing.
  if (!Date || TimeStart == T.size()) return Date;
  const std::optional<double> Time = ReadTime(T.mid(TimeStart), Settings.TimeSeparator, Settings);
  if (!Time) return std::nullopt;
  return Combine(*Date, *Time);
}

double KelStrToDateTimeStrict(const QString& Text, const TKelFormatSettings& Settings) {
  if (const std::optional<double> Value = KelStrToDateTime(Text, Settings)) return *Value;
  // Throws EConvertError with a message that includes the text.
  throw EConvertError(FormatMsg(TMsg::InvalidDateTime, {Text}));
}

} // namespace plotiva
