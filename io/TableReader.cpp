#include "io/TableReader.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Messages.h"
#include "engine/Format.h"
#include "engine/PlainDecimal.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <thread>

namespace plotiva {

namespace {

using TBytes = QByteArrayView;

constexpr double NullValue = std::numeric_limits<double>::quiet_NaN();
// A quoted field that has not closed after this many bytes is taken for a stray
// quote: its record ends at its first line break. Longer lines are skipped.
constexpr qsizetype MaxRecordBytes = qsizetype(4) << 20;
constexpr qsizetype ChunkBytes = qsizetype(4) << 20;
// Below this many bytes of rows a second thread costs more than it saves.
constexpr qsizetype ConcurrentBytes = qsizetype(1) << 20;
// Days from 1899-12-30 to 1970-01-01.
constexpr double UnixEpochDays = 25569;

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

TBytes Trimmed(TBytes T) {
  qsizetype Start = 0, End = T.size();
  while (Start < End && IsBlank(T[Start]))
    ++Start;
  while (End > Start && IsBlank(T[End - 1]))
    --End;
  return T.sliced(Start, End - Start);
}

bool EqualsNoCase(TBytes T, const char* Word) {
  const auto Size = qsizetype(std::strlen(Word));
  if (T.size() != Size) return false;
  for (qsizetype i = 0; i < Size; ++i)
    if (std::tolower(static_cast<unsigned char>(T[i])) != Word[i]) return false;
  return true;
}

// The texts spreadsheets and statistics programs write for a missing value.
bool IsMissing(TBytes Cell) {
  if (Cell.isEmpty()) return true;
  if (Cell.size() > 6) return false;
  for (const char* Word : {"na", "n/a", "nan", "null", "none", "-", "--", "#n/a", "-nan"})
    if (EqualsNoCase(Cell, Word)) return true;
  return false;
}

// ---- numbers -----------------------------------------------------------------------------

// The currency signs taken off numbers, in UTF-8 and in the code page.
constexpr std::array<const char*, 8> CurrencySigns = {
    "$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\x80", "\xA3", "\xA5", "\xE2\x82\xB9"};
const char* CurrencyText(const char* Sign) {
  static const std::map<std::string, const char*> Names = {
      {"\x80", "\xE2\x82\xAC"}, {"\xA3", "\xC2\xA3"}, {"\xA5", "\xC2\xA5"}};
  const auto Found = Names.find(Sign);
  return Found == Names.end() ? Sign : Found->second;
}

// The sign at the start (AtEnd: at the end) of T, if any.
const char* CurrencyAt(TBytes T, bool AtEnd) {
  for (const char* Sign : CurrencySigns) {
    const TBytes S(Sign);
    if (AtEnd ? T.endsWith(S) : T.startsWith(S)) return Sign;
  }
  return nullptr;
}

struct TNumberMarks {
  bool Percent = false;
  const char* Currency = nullptr;
};

// Numbers with signs, grouping, a currency sign, a trailing '%', accounting
// parentheses or an exponent: cleaned into a plain form for from_chars.
bool ReadNumberSlow(TBytes T, char Decimal, char Grouping, double& Value, TNumberMarks* Marks) {
  bool Negative = false;
  if (T.size() >= 2 && T.front() == '(' && T.back() == ')') {
    Negative = true;
    T = Trimmed(T.sliced(1, T.size() - 2));
  }
  if (T.endsWith('%')) {
    if (Marks) Marks->Percent = true;
    T = Trimmed(T.chopped(1));
  }
  for (bool Again = true; Again && !T.isEmpty();) {
    Again = false;
    if (T.front() == '-' || T.front() == '+') {
      Negative = Negative != (T.front() == '-');
      T = Trimmed(T.sliced(1));
      Again = true;
    } else if (const char* Sign = CurrencyAt(T, false)) {
      if (Marks) Marks->Currency = Sign;
      T = Trimmed(T.sliced(qsizetype(std::strlen(Sign))));
      Again = true;
    }
  }
  if (const char* Sign = CurrencyAt(T, true)) {
    if (Marks) Marks->Currency = Sign;
    T = Trimmed(T.chopped(qsizetype(std::strlen(Sign))));
  }
  if (T.isEmpty() || T.size() > 64) return false;
  char Plain[72];
  int Length = 0;
  bool Digit = false, Exponent = false;
  for (qsizetype i = 0; i < T.size(); ++i) {
    const char C = T[i];
    if (C >= '0' && C <= '9') {
      Digit = true;
      Plain[Length++] = C;
    } else if (C == Decimal && !Exponent) {
      Plain[Length++] = '.';
    } else if (C == Grouping && Grouping && Digit && !Exponent) {
      continue;
    } else if ((C == 'e' || C == 'E') && Digit && !Exponent) {
      Exponent = true;
      Plain[Length++] = 'e';
      if (i + 1 < T.size() && (T[i + 1] == '-' || T[i + 1] == '+')) Plain[Length++] = T[++i];
    } else {
      return false;
    }
  }
  if (!Digit) return false;
  double Read = 0;
  const auto [End, Error] = std::from_chars(Plain, Plain + Length, Read);
  if (Error != std::errc() || End != Plain + Length || !std::isfinite(Read)) return false;
  Value = Negative ? -Read : Read;
  return true;
}

bool ReadNumber(TBytes T, char Decimal, char Grouping, double& Value,
                TNumberMarks* Marks = nullptr) {
  if (T.isEmpty()) return false;
  if (ScanPlainDecimal(QLatin1StringView(T.data(), T.size()), char16_t(Decimal), Value) == T.size())
    return true;
  return ReadNumberSlow(T, Decimal, Grouping, Value, Marks);
}

// ---- dates -------------------------------------------------------------------------------

struct TCursor {
  const char* P;
  const char* End;
  bool AtEnd() const { return P == End; }
  bool Take(char C) {
    if (P == End || *P != C) return false;
    ++P;
    return true;
  }
  // MinCount to MaxCount digits.
  bool Number(int MinCount, int MaxCount, int& Value) {
    int Count = 0;
    Value = 0;
    while (P != End && Count < MaxCount && *P >= '0' && *P <= '9') {
      Value = Value * 10 + (*P++ - '0');
      ++Count;
    }
    return Count >= MinCount;
  }
};

bool ValidDate(int Year, int Month, int Day) {
  static constexpr int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  if (Month == 2 && Day == 29) return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Day <= Days[Month - 1];
}

// Two-digit years are 1950 to 2049, as the engine's own date reading takes them.
int FullYear(int Year, bool TwoDigits) {
  if (!TwoDigits) return Year;
  return Year < 50 ? 2000 + Year : 1900 + Year;
}

bool TakeYear(TCursor& C, int& Year) {
  const char* Start = C.P;
  if (!C.Number(2, 4, Year)) return false;
  const auto Digits = C.P - Start;
  if (Digits == 3) return false;
  Year = FullYear(Year, Digits == 2);
  return true;
}

// An optional time after a date: [ T]hh:mm[:ss[.fff]][ AM|PM][Z|+hh[:mm]|-hh[:mm]],
// as a fraction of a day (the zone's offset taken off).
bool TakeTime(TCursor& C, double& Fraction) {
  Fraction = 0;
  if (C.AtEnd()) return true;
  if (!C.Take('T') && !C.Take(' ')) return false;
  while (C.Take(' ')) {
  }
  int Hour, Minute, Second = 0;
  if (!C.Number(1, 2, Hour) || !C.Take(':') || !C.Number(2, 2, Minute)) return false;
  double Seconds = 0;
  if (C.Take(':')) {
    if (!C.Number(2, 2, Second)) return false;
    Seconds = Second;
    if (C.Take('.') || C.Take(',')) {
      double Scale = 0.1;
      const char* Start = C.P;
      for (; !C.AtEnd() && *C.P >= '0' && *C.P <= '9'; ++C.P, Scale /= 10)
        Seconds += (*C.P - '0') * Scale;
      if (C.P == Start) return false;
    }
  }
  const char* Mark = C.P;
  while (C.Take(' ')) {
  }
  if (C.End - C.P >= 2 && (C.P[1] == 'M' || C.P[1] == 'm')) {
    const char A = char(std::toupper(static_cast<unsigned char>(C.P[0])));
    if ((A != 'A' && A != 'P') || Hour < 1 || Hour > 12) return false;
    Hour = Hour % 12 + (A == 'P' ? 12 : 0);
    C.P += 2;
  } else {
    C.P = Mark;
  }
  if (Hour > 23 || Minute > 59 || Second > 60) return false;
  double Offset = 0;
  if (C.Take('Z')) {
  } else if (!C.AtEnd() && (*C.P == '+' || *C.P == '-')) {
    const bool Minus = *C.P++ == '-';
    int ZoneHour, ZoneMinute = 0;
    if (!C.Number(2, 2, ZoneHour)) return false;
    C.Take(':');
    if (!C.AtEnd() && !C.Number(2, 2, ZoneMinute)) return false;
    Offset = (ZoneHour * 60.0 + ZoneMinute) * (Minus ? -1 : 1);
  }
  if (!C.AtEnd()) return false;
  Fraction = ((Hour * 60.0 + Minute - Offset) * 60.0 + Seconds) / 86400.0;
  return true;
}

int MonthOfName(TCursor& C) {
  static constexpr const char* Names[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
  const char* Start = C.P;
  while (!C.AtEnd() && std::isalpha(static_cast<unsigned char>(*C.P)))
    ++C.P;
  const TBytes Word(Start, C.P - Start);
  if (Word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const TBytes Name(Names[m]);
    if (Word.size() > Name.size()) continue;
    bool Match = true;
    for (qsizetype i = 0; i < Word.size() && Match; ++i)
      Match = std::tolower(static_cast<unsigned char>(Word[i])) == Name[i];
    // Three letters, "Sept", or the whole name.
    if (Match && (Word.size() == 3 || Word.size() == Name.size() || (m == 8 && Word.size() == 4)))
      return m + 1;
  }
  return 0;
}

bool DateValue(int Year, int Month, int Day, TCursor& C, double& Value) {
  double Fraction;
  if (!ValidDate(Year, Month, Day) || !TakeTime(C, Fraction)) return false;
  Value = KelEncodeDate(Year, Month, Day) + Fraction;
  return true;
}

bool ReadDate(TBytes T, TTableDateForm Form, double& Value) {
  TCursor C{T.data(), T.data() + T.size()};
  int Year = 0, Month = 0, Day = 0;
  switch (Form) {
  case TTableDateForm::tdfIso:
    if (!C.Number(4, 4, Year) || !C.Take('-') || !C.Number(2, 2, Month) || !C.Take('-') ||
        !C.Number(2, 2, Day))
      return false;
    // Dates alone are most common: no time to read.
    if (C.AtEnd() && ValidDate(Year, Month, Day)) {
      Value = KelEncodeDate(Year, Month, Day);
      return true;
    }
    return DateValue(Year, Month, Day, C, Value);
  case TTableDateForm::tdfDayMonthName: {
    if (!C.Number(1, 2, Day)) return false;
    const char Split = C.AtEnd() ? 0 : *C.P;
    if (Split != '-' && Split != ' ') return false;
    ++C.P;
    if (!(Month = MonthOfName(C)) || !C.Take(Split) || !TakeYear(C, Year)) return false;
    return DateValue(Year, Month, Day, C, Value);
  }
  case TTableDateForm::tdfDotDMY:
  case TTableDateForm::tdfSlashDMY:
  case TTableDateForm::tdfSlashMDY: {
    const char Split = Form == TTableDateForm::tdfDotDMY ? '.' : '/';
    int First, Second;
    if (!C.Number(1, 2, First) || !C.Take(Split) || !C.Number(1, 2, Second) || !C.Take(Split) ||
        !TakeYear(C, Year))
      return false;
    Day = Form == TTableDateForm::tdfSlashMDY ? Second : First;
    Month = Form == TTableDateForm::tdfSlashMDY ? First : Second;
    return DateValue(Year, Month, Day, C, Value);
  }
  case TTableDateForm::tdfCompact:
    if (T.size() != 8 || !C.Number(4, 4, Year) || !C.Number(2, 2, Month) || !C.Number(2, 2, Day) ||
        !ValidDate(Year, Month, Day))
      return false;
    Value = KelEncodeDate(Year, Month, Day);
    return true;
  case TTableDateForm::tdfUnixSeconds:
  case TTableDateForm::tdfUnixMillis: {
    double Number;
    if (!ReadNumber(T, '.', 0, Number)) return false;
    const double Seconds = Form == TTableDateForm::tdfUnixMillis ? Number / 1000 : Number;
    Value = UnixEpochDays + Seconds / 86400;
    return true;
  }
  case TTableDateForm::tdfNone:
    break;
  }
  return false;
}

// ---- records -----------------------------------------------------------------------------

// How records and fields are written: shared by the proposal and the reading, so
// both count the same lines.
struct TSyntax {
  char Break = '\n';
  char Quote = '"';
  char Separator = ','; // ' ' for runs of blanks, 0 for one field per line

  // The end (the break's position, or End) of the record starting at Start: a
  // line, or more while a quoted field is open. -1 when the text stops before the
  // record does and more may come (Final false).
  qsizetype RecordEnd(const char* Data, qsizetype Start, qsizetype End, bool Final) const {
    bool InQuote = false;
    for (qsizetype At = Start;;) {
      const void* Found = std::memchr(Data + At, Break, std::size_t(End - At));
      const qsizetype LineEnd = Found ? static_cast<const char*>(Found) - Data : End;
      if (Quote)
        for (const char* Q = Data + At;
             (Q = static_cast<const char*>(std::memchr(Q, Quote, std::size_t(Data + LineEnd - Q))));
             ++Q)
          InQuote = !InQuote;
      if (!Found && !Final) return -1;
      if (!InQuote) return LineEnd;
      if (!Found || LineEnd + 1 - Start >= MaxRecordBytes) break;
      At = LineEnd + 1;
    }
    // A quote that never closes: the record is its first line.
    const void* Found = std::memchr(Data + Start, Break, std::size_t(End - Start));
    return Found ? static_cast<const char*>(Found) - Data : End;
  }

  // The record without the CR of a CR LF.
  TBytes Record(const char* Data, qsizetype Start, qsizetype End) const {
    if (Break == '\n' && End > Start && Data[End - 1] == '\r') --End;
    return TBytes(Data + Start, End - Start);
  }

  const char* FieldEnd(const char* P, const char* End) const {
    if (Separator == ' ') {
      while (P != End && !IsBlank(*P))
        ++P;
      return P;
    }
    if (!Separator) return End;
    const void* Found = std::memchr(P, Separator, std::size_t(End - P));
    return Found ? static_cast<const char*>(Found) : End;
  }

  // The fields of Record, unquoted (doubled quotes read as one) and trimmed;
  // quoted fields are copied into Scratch. A record of blanks has no fields.
  void Split(TBytes Record, std::vector<TBytes>& Fields, std::string& Scratch) const {
    Fields.clear();
    Scratch.clear();
    Scratch.reserve(std::size_t(Record.size()));
    const char* P = Record.data();
    const char* const End = P + Record.size();
    // Runs of blanks split aligned columns; otherwise a blank that is not the
    // separator is trimmed.
    const bool Runs = Separator == ' ';
    const auto SkipBlanks = [&](const char* Q) {
      while (Q != End && IsBlank(*Q) && (Runs || *Q != Separator))
        ++Q;
      return Q;
    };
    if (SkipBlanks(P) == End) return;
    if (Runs) P = SkipBlanks(P);
    for (;;) {
      const char* Q = SkipBlanks(P);
      if (Quote && Q != End && *Q == Quote) {
        const std::size_t First = Scratch.size();
        for (++Q;;) {
          const auto* Close = static_cast<const char*>(std::memchr(Q, Quote, std::size_t(End - Q)));
          if (!Close) {
            Scratch.append(Q, End);
            Q = End;
            break;
          }
          Scratch.append(Q, Close);
          if (Close + 1 != End && Close[1] == Quote) {
            Scratch.push_back(Quote);
            Q = Close + 2;
          } else {
            Q = Close + 1;
            break;
          }
        }
        P = FieldEnd(Q, End);
        const TBytes After = Trimmed(TBytes(Q, P - Q));
        Scratch.append(After.data(), std::size_t(After.size()));
        Fields.emplace_back(Scratch.data() + First, qsizetype(Scratch.size() - First));
      } else {
        P = FieldEnd(Q, End);
        Fields.push_back(Trimmed(TBytes(Q, P - Q)));
      }
      if (P == End) break;
      if (Runs) {
        P = SkipBlanks(P);
        if (P == End) break;
      } else {
        ++P;
        if (P == End) {
          Fields.emplace_back();
          break;
        }
      }
    }
  }
};

TSyntax SyntaxOf(const TTableLayout& Layout, char Break) {
  TSyntax S;
  S.Break = Break;
  S.Quote = char(Layout.Quote);
  S.Separator = char(Layout.Separator);
  return S;
}

char BreakOf(TBytes Text) {
  return Text.contains('\n') || !Text.contains('\r') ? '\n' : '\r';
}

// The text of a field of a file in that encoding (UTF-16 is read as UTF-8).
QString FieldText(TBytes Field, TFileEncoding Encoding) {
  return Encoding == TFileEncoding::CodePage ? FromCodePage(Field) : QString::fromUtf8(Field);
}

// The comment mark a record starts with ("#", "//" or ";"), if any.
QString CommentOf(TBytes Record) {
  const TBytes T = Trimmed(Record);
  if (T.startsWith('#')) return QStringLiteral("#");
  if (T.startsWith("//")) return QStringLiteral("//");
  if (T.startsWith(';')) return QStringLiteral(";");
  return {};
}

bool IsComment(TBytes Record, const QString& Prefix) {
  return !Prefix.isEmpty() && Trimmed(Record).startsWith(QByteArrayView(Prefix.toLatin1()));
}

// Reads working bytes (UTF-8 or the code page; UTF-16 is turned into UTF-8) from
// a device a piece at a time.
class TByteFeed {
public:
  TByteFeed(QIODevice& Device, TFileEncoding Encoding) : FDevice(Device), FEncoding(Encoding) {
    if (Encoding == TFileEncoding::Utf16LE) FDecoder = QStringDecoder(QStringDecoder::Utf16LE);
    if (Encoding == TFileEncoding::Utf16BE) FDecoder = QStringDecoder(QStringDecoder::Utf16BE);
  }
  // Appends the next piece to Buffer; false at the end.
  bool Next(QByteArray& Buffer) {
    const qsizetype Old = Buffer.size();
    if (FDecoder.isValid()) {
      const QByteArray Raw = FDevice.read(ChunkBytes);
      if (Raw.isEmpty()) return false;
      Buffer.append(QString(FDecoder(Raw)).toUtf8());
    } else {
      Buffer.resize(Old + ChunkBytes);
      const qint64 Got = FDevice.read(Buffer.data() + Old, ChunkBytes);
      Buffer.resize(Old + std::max<qint64>(Got, 0));
      if (Got <= 0) return false;
    }
    // A UTF-8 byte-order mark is no part of the text.
    if (FFirst && FEncoding == TFileEncoding::Utf8 && Buffer.startsWith("\xEF\xBB\xBF"))
      Buffer.remove(0, 3);
    FFirst = false;
    return true;
  }

private:
  QIODevice& FDevice;
  TFileEncoding FEncoding;
  QStringDecoder FDecoder;
  bool FFirst = true;
};

// The working bytes of a piece of a sample.
QByteArray WorkingBytes(const QByteArray& Bytes, TFileEncoding Encoding, bool Start) {
  switch (Encoding) {
  case TFileEncoding::Utf16LE:
  case TFileEncoding::Utf16BE:
    return TextFromBytes(Start ? QByteArrayView(Bytes).sliced(std::min<qsizetype>(2, Bytes.size()))
                               : QByteArrayView(Bytes.constData(), Bytes.size() & ~qsizetype(1)),
                         Encoding)
        .toUtf8();
  case TFileEncoding::Utf8:
    return Start && Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes;
  case TFileEncoding::CodePage:
    return Bytes;
  }
  return Bytes;
}

// Calls Visit(Index, Record) for each record of Text after its first SkipLines
// lines; the last may be cut (DropLast) and is left out.
template <class F>
void ForEachRecord(const QByteArray& Text, const TSyntax& Syntax, int SkipLines, bool DropLast,
                   F&& Visit) {
  const char* Data = Text.constData();
  qsizetype Start = 0;
  for (int i = 0; i < SkipLines; ++i) {
    const qsizetype Break = Text.indexOf(Syntax.Break, Start);
    if (Break < 0) return;
    Start = Break + 1;
  }
  for (int Index = 0; Start < Text.size(); ++Index) {
    const qsizetype End = Syntax.RecordEnd(Data, Start, Text.size(), true);
    if (DropLast && End == Text.size()) return;
    Visit(Index, Syntax.Record(Data, Start, End));
    Start = End + 1;
  }
}

bool LooksBinary(TBytes Head) {
  qsizetype Control = 0;
  for (const char C : Head) {
    if (C == 0) return true;
    if (static_cast<unsigned char>(C) < 0x20 && C != '\n' && C != '\r' && C != '\t' && C != '\f')
      ++Control;
  }
  return Control * 100 > Head.size();
}

// ---- the proposal ------------------------------------------------------------------------

struct TSampleRecord {
  int Index = 0; // in the head; -1 for records of the tail
  std::vector<QByteArray> Fields;
};

std::vector<TSampleRecord> SplitRecords(const std::vector<std::pair<int, QByteArray>>& Records,
                                        const TSyntax& Syntax) {
  std::vector<TSampleRecord> Result;
  std::vector<TBytes> Fields;
  std::string Scratch;
  for (const auto& [Index, Text] : Records) {
    Syntax.Split(Text, Fields, Scratch);
    if (std::all_of(Fields.begin(), Fields.end(), [](TBytes F) { return F.isEmpty(); })) continue;
    TSampleRecord R{Index, {}};
    for (const TBytes F : Fields)
      R.Fields.emplace_back(F.toByteArray());
    Result.push_back(std::move(R));
  }
  return Result;
}

bool IsAnyDate(TBytes Cell) {
  double Value;
  for (const TTableDateForm Form :
       {TTableDateForm::tdfIso, TTableDateForm::tdfDayMonthName, TTableDateForm::tdfDotDMY,
        TTableDateForm::tdfSlashMDY, TTableDateForm::tdfSlashDMY})
    if (ReadDate(Cell, Form, Value)) return true;
  return false;
}

// Cells that read as a number in either decimal convention the separator allows,
// as a date or as missing: the share of such cells tells a good split.
double TypedShare(const std::vector<TSampleRecord>& Records, char Separator) {
  qsizetype Cells = 0, Typed = 0;
  for (const TSampleRecord& R : Records)
    for (const QByteArray& F : R.Fields) {
      ++Cells;
      double V;
      if (IsMissing(F) || ReadNumber(F, '.', ',', V) ||
          (Separator != ',' && ReadNumber(F, ',', '.', V)) || IsAnyDate(F))
        ++Typed;
    }
  return Cells ? double(Typed) / double(Cells) : 0;
}

// The field count most records have (the larger on a tie), and how many have it.
std::pair<int, qsizetype> ModalCount(const std::vector<TSampleRecord>& Records) {
  std::map<int, qsizetype> Counts;
  for (const TSampleRecord& R : Records)
    ++Counts[int(R.Fields.size())];
  std::pair<int, qsizetype> Best{0, 0};
  for (const auto& [Count, Times] : Counts)
    if (Times >= Best.second) Best = {Count, Times};
  return Best;
}

char ChooseSeparator(const std::vector<std::pair<int, QByteArray>>& Records, char Break) {
  char Best = 0;
  double BestScore = 0;
  for (const char Candidate : {',', '\t', ';', '|', ' '}) {
    TSyntax Syntax{Break, '"', Candidate};
    const std::vector<TSampleRecord> Split = SplitRecords(Records, Syntax);
    if (Split.empty()) continue;
    const auto [Count, Times] = ModalCount(Split);
    if (Count < 2) continue;
    const double Score =
        double(Times) / double(Split.size()) * (0.5 + TypedShare(Split, Candidate));
    if (Score > BestScore + 1e-9) {
      Best = Candidate;
      BestScore = Score;
    }
  }
  return Best;
}

// The decimal mark and grouping the numbers of the sample are written with.
std::pair<char, char> ChooseDecimal(const std::vector<TSampleRecord>& Records, char Separator) {
  static const QRegularExpression CommaDecimal(QStringLiteral("^[-+(]?\\d*,\\d+\\)?%?$"));
  static const QRegularExpression CommaGroupsDotDecimal(
      QStringLiteral("^[-+(]?\\d{1,3}(,\\d{3})+(\\.\\d+)?\\)?%?$"));
  static const QRegularExpression DotGroupsCommaDecimal(
      QStringLiteral("^[-+(]?\\d{1,3}(\\.\\d{3})+(,\\d+)?\\)?%?$"));
  static const QRegularExpression CommaThenDot(QStringLiteral("\\d,\\d{3}\\.\\d"));
  static const QRegularExpression DotThenComma(QStringLiteral("\\d\\.\\d{3},\\d"));
  int CommaVotes = 0, DotVotes = 0, CommaGroups = 0, DotGroups = 0;
  for (const TSampleRecord& R : Records)
    for (const QByteArray& F : R.Fields) {
      if (!F.contains(',')) continue;
      QString Cell = QString::fromLatin1(F);
      for (const char* Sign : CurrencySigns)
        Cell.remove(QString::fromLatin1(Sign));
      Cell = Cell.trimmed();
      if (CommaThenDot.match(Cell).hasMatch())
        ++DotVotes, ++CommaGroups;
      else if (DotThenComma.match(Cell).hasMatch())
        ++CommaVotes, ++DotGroups;
      else if (CommaGroupsDotDecimal.match(Cell).hasMatch())
        ++CommaGroups;
      else if (CommaDecimal.match(Cell).hasMatch())
        ++CommaVotes;
      else if (DotGroupsCommaDecimal.match(Cell).hasMatch())
        ++DotGroups;
    }
  // Groups of three after a comma read as grouping, unless the fields are split
  // by ';' as where a comma marks the decimals.
  const bool CommaIsDecimal =
      Separator != ',' &&
      (CommaVotes > DotVotes || (CommaGroups > 0 && Separator == ';' && DotVotes == 0));
  if (CommaIsDecimal) return {',', DotGroups > 0 ? '.' : char(0)};
  return {'.', CommaGroups > 0 || DotVotes > 0 ? ',' : char(0)};
}

bool NameHas(const QString& Name, std::initializer_list<const char*> Words) {
  static const QRegularExpression Split(QStringLiteral("[^A-Za-z]+"));
  const QStringList Parts = Name.toLower().split(Split, Qt::SkipEmptyParts);
  for (const QString& Part : Parts)
    for (const char* Word : Words)
      if (Part == QLatin1StringView(Word)) return true;
  return false;
}

void ChooseKind(TTableColumn& Column, const std::vector<QByteArray>& Cells, char Decimal,
                char Grouping) {
  static constexpr TTableDateForm TextForms[] = {
      TTableDateForm::tdfIso,      TTableDateForm::tdfDayMonthName, TTableDateForm::tdfDotDMY,
      TTableDateForm::tdfSlashMDY, TTableDateForm::tdfSlashDMY,     TTableDateForm::tdfCompact};
  std::array<bool, std::size(TextForms)> Fits;
  Fits.fill(true);
  qsizetype Present = 0, NotNumbers = 0;
  TNumberMarks Marks;
  double Value;
  for (const QByteArray& Cell : Cells) {
    if (IsMissing(Cell)) continue;
    ++Present;
    if (!ReadNumber(Cell, Decimal, Grouping, Value, &Marks)) ++NotNumbers;
    for (std::size_t f = 0; f < Fits.size(); ++f)
      if (Fits[f]) Fits[f] = ReadDate(Cell, TextForms[f], Value);
  }
  const bool Any = Present > 0;
  // A stray text among many numbers (a note, a footnote mark) leaves a null point.
  const bool AllNumbers = NotNumbers == 0 || (NotNumbers * 50 <= Present && NotNumbers < Present);
  Column.Kind = TTableColumnKind::tckText;
  if (!Any) {
    Column.Kind = TTableColumnKind::tckEmpty;
    return;
  }
  const auto DateOf = [&](TTableDateForm Form) {
    Column.Kind = TTableColumnKind::tckDateTime;
    Column.DateForm = Form;
  };
  // Eight digits that all make real dates are dates; epoch seconds only when the
  // header says so, since any count of seconds is also just a number.
  if (AllNumbers && Fits.back()) return DateOf(TTableDateForm::tdfCompact);
  if (AllNumbers && NameHas(Column.Name, {"unix", "epoch", "timestamp"})) {
    const bool Millis = std::any_of(Cells.begin(), Cells.end(), [&](const QByteArray& C) {
      double V;
      return ReadNumber(C, '.', 0, V) && std::abs(V) > 1e11;
    });
    return DateOf(Millis ? TTableDateForm::tdfUnixMillis : TTableDateForm::tdfUnixSeconds);
  }
  if (AllNumbers) {
    Column.Kind = TTableColumnKind::tckNumber;
    Column.Percent = Marks.Percent;
    if (Marks.Currency) Column.Currency = QString::fromUtf8(CurrencyText(Marks.Currency));
    return;
  }
  // Days and months both up to 12 are read month first, as the engine's own
  // short date ("m/d/yyyy") does.
  for (std::size_t f = 0; f + 1 < Fits.size(); ++f)
    if (Fits[f]) return DateOf(TextForms[f]);
}

bool StrictlyMonotone(const std::vector<double>& Values) {
  if (Values.size() < 2) return false;
  const bool Up = Values[1] > Values[0];
  for (std::size_t i = 1; i < Values.size(); ++i)
    if (Up ? !(Values[i] > Values[i - 1]) : !(Values[i] < Values[i - 1])) return false;
  return true;
}

bool ReadCell(TBytes Cell, const TTableColumn& Column, char Decimal, char Grouping, double& Value) {
  if (Column.Kind == TTableColumnKind::tckDateTime) return ReadDate(Cell, Column.DateForm, Value);
  return ReadNumber(Cell, Decimal, Grouping, Value);
}

std::vector<double> ColumnValues(const std::vector<QByteArray>& Cells, const TTableColumn& Column,
                                 char Decimal, char Grouping) {
  std::vector<double> Values;
  for (const QByteArray& Cell : Cells)
    if (double V; !IsMissing(Cell) && ReadCell(Cell, Column, Decimal, Grouping, V))
      Values.push_back(V);
  return Values;
}

// Number columns named open, high, low and close (ignoring case and blanks
// around the name) are the prices of daily bars; with all four there, a column
// named volume is their traded volume.
void ChoosePriceRoles(std::vector<TTableColumn>& Columns) {
  const std::pair<const char*, TTableColumnRole> Prices[] = {
      {"open", TTableColumnRole::tcrOpen},
      {"high", TTableColumnRole::tcrHigh},
      {"low", TTableColumnRole::tcrLow},
      {"close", TTableColumnRole::tcrClose},
      {"volume", TTableColumnRole::tcrVolume}};
  std::vector<std::pair<std::size_t, TTableColumnRole>> Found;
  for (const auto& [Name, Role] : Prices)
    for (std::size_t i = 0; i < Columns.size(); ++i)
      if (Columns[i].Role == TTableColumnRole::tcrSeries &&
          Columns[i].Name.trimmed().compare(QLatin1StringView(Name), Qt::CaseInsensitive) == 0) {
        Found.emplace_back(i, Role);
        break;
      }
  const auto IsVolume = [](const auto& F) { return F.second == TTableColumnRole::tcrVolume; };
  if (std::count_if(Found.begin(), Found.end(), [&](const auto& F) { return !IsVolume(F); }) < 4)
    return;
  for (const auto& [Column, Role] : Found)
    Columns[Column].Role = Role;
}

void ChooseRoles(TTableLayout& Layout, const std::vector<std::vector<QByteArray>>& HeadCells,
                 const std::vector<std::vector<QByteArray>>& AllCells) {
  const char Decimal = char(Layout.DecimalMark), Grouping = char(Layout.Grouping);
  std::vector<TTableColumn>& Columns = Layout.Columns;
  int X = -1;
  for (std::size_t i = 0; i < Columns.size() && X < 0; ++i)
    if (Columns[i].Kind == TTableColumnKind::tckDateTime) X = int(i);
  for (std::size_t i = 0; i < Columns.size() && X < 0; ++i)
    if (Columns[i].Kind == TTableColumnKind::tckNumber &&
        NameHas(Columns[i].Name, {"year", "years", "date", "time", "x", "index", "idx", "quarter",
                                  "month", "week", "day", "hour", "period"}) &&
        StrictlyMonotone(ColumnValues(HeadCells[i], Columns[i], Decimal, Grouping)))
      X = int(i);
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    TTableColumn& C = Columns[i];
    if (int(i) == X)
      C.Role = TTableColumnRole::tcrX;
    else if (C.Kind == TTableColumnKind::tckNumber)
      C.Role = TTableColumnRole::tcrSeries;
    else if (i == 0 && X < 0 && C.Kind == TTableColumnKind::tckText)
      C.Role = TTableColumnRole::tcrLabel;
    else
      C.Role = TTableColumnRole::tcrIgnore;
  }
  ChoosePriceRoles(Columns);
  if (X < 0) return;
  // Rows from the latest to the earliest: the first X of the head above the last
  // of the whole sample, and the head never going up.
  const std::vector<double> Head =
      ColumnValues(HeadCells[std::size_t(X)], Columns[std::size_t(X)], Decimal, Grouping);
  const std::vector<double> All =
      ColumnValues(AllCells[std::size_t(X)], Columns[std::size_t(X)], Decimal, Grouping);
  Layout.Descending =
      Head.size() >= 2 && All.front() > All.back() && std::is_sorted(Head.rbegin(), Head.rend());
}

} // namespace

// ---- sample ------------------------------------------------------------------------------

TTableSample ReadTableSample(QIODevice& Device) {
  TTableSample Sample;
  Device.seek(0);
  Sample.Head = Device.read(TableSampleHeadBytes);
  const qint64 Size = Device.size();
  Sample.Whole = Device.atEnd() || (!Device.isSequential() && Size <= Sample.Head.size());
  if (!Sample.Whole && !Device.isSequential()) {
    const qint64 TailStart = std::max<qint64>(Sample.Head.size(), Size - TableSampleTailBytes);
    if (Device.seek(TailStart)) Sample.Tail = Device.read(TableSampleTailBytes);
  }
  Device.seek(0);
  return Sample;
}

TTableSample TableSampleOf(const QByteArray& Text) {
  TTableSample Sample;
  Sample.Whole = Text.size() <= TableSampleHeadBytes;
  Sample.Head = Text.left(TableSampleHeadBytes);
  if (!Sample.Whole)
    Sample.Tail = Text.right(std::min(TableSampleTailBytes, Text.size() - TableSampleHeadBytes));
  return Sample;
}

// ---- proposal ----------------------------------------------------------------------------

TTableLayout ProposeTableLayout(const TTableSample& Sample, const QString& Name,
                                const TTableLayoutHints& Hints) {
  TTableLayout Layout;
  Layout.Encoding = FileBytesMake(Sample.Head).Encoding;
  const QByteArray Head = WorkingBytes(Sample.Head, Layout.Encoding, true);
  const QByteArray Tail = WorkingBytes(Sample.Tail, Layout.Encoding, false);
  if (LooksBinary(Head) || LooksBinary(Tail))
    throw EKelError(QStringLiteral("binary bytes found in %1, not a text table").arg(Name));
  TSyntax Syntax{BreakOf(Head), '"', 0};

  // Records in the sample, by their place in the head (-1 for the tail's).
  std::vector<std::pair<int, QByteArray>> HeadRecords;
  ForEachRecord(Head, Syntax, 0, !Sample.Whole,
                [&](int Index, TBytes R) { HeadRecords.emplace_back(Index, R.toByteArray()); });
  // The tail starts within a line, or within a quoted field that runs over
  // lines: read from its second line or from its third.
  std::array<std::vector<std::pair<int, QByteArray>>, 2> Tails;
  for (int Skip = 1; Skip <= 2 && !Sample.Whole; ++Skip)
    ForEachRecord(Tail, Syntax, Skip, false,
                  [&](int, TBytes R) { Tails[Skip - 1].emplace_back(-1, R.toByteArray()); });

  // Comments first: what is left decides the separator; ';' only marks comments
  // in tables split otherwise.
  const auto Content = [](const std::vector<std::pair<int, QByteArray>>& Records,
                          bool SemicolonComments) {
    std::vector<std::pair<int, QByteArray>> Result;
    for (const auto& Record : Records) {
      const QString Mark = CommentOf(Record.second);
      if (!Trimmed(Record.second).isEmpty() &&
          (Mark.isEmpty() || (Mark == u";" && !SemicolonComments)))
        Result.push_back(Record);
    }
    return Result;
  };
  std::vector<std::pair<int, QByteArray>> Records = Content(HeadRecords, true);
  if (Records.empty()) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  // The tail whose rows are as wide as the head's, split as the head suggests.
  const std::vector<std::pair<int, QByteArray>>& TailRecords = [&]() -> const auto& {
    Syntax.Separator =
        Hints.Separator ? char(*Hints.Separator) : ChooseSeparator(Records, Syntax.Break);
    const int Width = ModalCount(SplitRecords(Records, Syntax)).first;
    // Rows of that width, and the numbers and dates in them.
    const auto Fitting = [&](const std::vector<std::pair<int, QByteArray>>& Tail) {
      std::vector<TSampleRecord> Split = SplitRecords(Content(Tail, true), Syntax);
      std::erase_if(Split, [&](const TSampleRecord& R) { return int(R.Fields.size()) != Width; });
      return double(Split.size()) * (1 + TypedShare(Split, Syntax.Separator));
    };
    return Fitting(Tails[1]) > Fitting(Tails[0]) ? Tails[1] : Tails[0];
  }
  ();
  std::vector<std::pair<int, QByteArray>> TailContent = Content(TailRecords, true);
  {
    std::vector<std::pair<int, QByteArray>> Both = Records;
    Both.insert(Both.end(), TailContent.begin(), TailContent.end());
    Syntax.Separator =
        Hints.Separator ? char(*Hints.Separator) : ChooseSeparator(Both, Syntax.Break);
  }
  if (Syntax.Separator == ';') {
    Records = Content(HeadRecords, false);
    TailContent = Content(TailRecords, false);
  }
  Layout.Separator = char16_t(static_cast<unsigned char>(Syntax.Separator));
  for (const auto& [Index, Text] : HeadRecords)
    if (const QString Mark = CommentOf(Text);
        !Mark.isEmpty() && (Mark != u";" || Syntax.Separator != ';')) {
      Layout.CommentPrefix = Mark;
      break;
    }

  const std::vector<TSampleRecord> Rows = SplitRecords(Records, Syntax);
  const std::vector<TSampleRecord> TailRows = SplitRecords(TailContent, Syntax);
  if (Rows.empty()) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  {
    std::vector<TSampleRecord> Both = Rows;
    Both.insert(Both.end(), TailRows.begin(), TailRows.end());
    const auto [DecimalMark, GroupingMark] = ChooseDecimal(Both, Syntax.Separator);
    Layout.DecimalMark = char16_t(DecimalMark);
    Layout.Grouping = char16_t(GroupingMark);
  }
  const char Decimal = char(Layout.DecimalMark), Grouping = char(Layout.Grouping);
  const auto Typed = [&](const TSampleRecord& R) {
    return std::any_of(R.Fields.begin(), R.Fields.end(), [&](const QByteArray& F) {
      double V;
      return !IsMissing(F) && (ReadNumber(F, Decimal, Grouping, V) || IsAnyDate(F));
    });
  };
  const int Width = ModalCount(Rows).first;
  // Titles: short lines above the table of at most one field or without numbers.
  std::size_t First = 0;
  while (First + 1 < Rows.size() && int(Rows[First].Fields.size()) < Width &&
         (Rows[First].Fields.size() <= 1 || !Typed(Rows[First])))
    ++First;
  std::size_t Data = First;
  if (Hints.Header)
    Data = *Hints.Header ? First + 1 : First;
  else
    while (Data < Rows.size() && !Typed(Rows[Data]))
      ++Data;
  if (Data >= Rows.size()) {
    // A header alone; or rows of texts only, which the reading refuses for want
    // of a numeric column.
    if (Hints.Header || Rows.size() - First <= 1)
      throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
    Data = First + 1;
  }
  const bool Header = Data > First;
  Layout.HeaderLine = Header ? Rows[First].Index : -1;
  Layout.DataStart = Rows[Data].Index;
  for (int i = 0; i < Layout.DataStart; ++i)
    if (i != Layout.HeaderLine) Layout.SkippedLines.push_back(i);

  // Columns: as wide as most rows or the header.
  int Count = Width;
  if (Header) Count = std::max(Count, int(Rows[First].Fields.size()));
  std::vector<std::vector<QByteArray>> HeadCells(static_cast<std::size_t>(Count)),
      AllCells(static_cast<std::size_t>(Count));
  const auto Collect = [&](const TSampleRecord& R, bool InHead) {
    // Lines of one field in a wider table, or wider than it, are notes, not rows.
    const auto Fields = int(R.Fields.size());
    if (Fields > Count || (Fields == 1 && Count > 1)) return;
    for (int i = 0; i < Count; ++i) {
      const QByteArray Cell = i < int(R.Fields.size()) ? R.Fields[std::size_t(i)] : QByteArray();
      if (InHead) HeadCells[std::size_t(i)].push_back(Cell);
      AllCells[std::size_t(i)].push_back(Cell);
    }
  };
  for (std::size_t r = Data; r < Rows.size(); ++r)
    Collect(Rows[r], true);
  for (const TSampleRecord& R : TailRows)
    Collect(R, false);
  Layout.Columns.resize(std::size_t(Count));
  for (int i = 0; i < Count; ++i) {
    TTableColumn& C = Layout.Columns[std::size_t(i)];
    if (Header && i < int(Rows[First].Fields.size()))
      C.Name = FieldText(Rows[First].Fields[std::size_t(i)], Layout.Encoding);
    ChooseKind(C, AllCells[std::size_t(i)], Decimal, Grouping);
  }
  ChooseRoles(Layout, HeadCells, AllCells);
  return Layout;
}

std::vector<QStringList> TableSampleRows(const TTableSample& Sample, const TTableLayout& Layout,
                                         int Count) {
  const QByteArray Head = WorkingBytes(Sample.Head, Layout.Encoding, true);
  const TSyntax Syntax = SyntaxOf(Layout, BreakOf(Head));
  std::vector<QStringList> Rows;
  std::vector<TBytes> Fields;
  std::string Scratch;
  ForEachRecord(Head, Syntax, 0, !Sample.Whole, [&](int Index, TBytes Record) {
    if (Index < Layout.DataStart || int(Rows.size()) >= Count ||
        IsComment(Record, Layout.CommentPrefix))
      return;
    Syntax.Split(Record, Fields, Scratch);
    if (Fields.empty()) return;
    QStringList Row;
    for (const TBytes F : Fields)
      Row << FieldText(F, Layout.Encoding);
    Rows.push_back(Row);
  });
  return Rows;
}

std::optional<double> ReadTableCell(const QString& Text, const TTableLayout& Layout, int Column) {
  const QByteArray Bytes =
      Layout.Encoding == TFileEncoding::CodePage ? ToCodePage(Text) : Text.toUtf8();
  const TBytes Cell = Trimmed(Bytes);
  double Value;
  if (IsMissing(Cell) || !ReadCell(Cell, Layout.Columns[std::size_t(Column)],
                                   char(Layout.DecimalMark), char(Layout.Grouping), Value))
    return std::nullopt;
  return Value;
}

// ---- reading -----------------------------------------------------------------------------

namespace {

// Reads the rows of the table into values, one record at a time.
class TTableRows {
public:
  TTableRows(const TTableLayout& Layout, TTableData& Data)
      : FLayout(Layout), FData(Data), FX(Layout.XColumn()), FLabel(Layout.LabelColumn()),
        FSeries(Layout.SeriesColumns()), FDecimal(char(Layout.DecimalMark)),
        FGrouping(char(Layout.Grouping)), FComment(Layout.CommentPrefix.toLatin1()) {
    FData.Values.resize(FSeries.size());
    FValues.resize(FSeries.size());
    PlanPlainRows();
  }

  void Reserve(std::size_t Rows) {
    FData.X.reserve(Rows);
    for (auto& V : FData.Values)
      V.reserve(Rows);
  }

  void Read(const TSyntax& Syntax, TBytes Record) {
    if (!FComment.isEmpty() && Trimmed(Record).startsWith(FComment)) return;
    if (!FPlan.empty() && ReadPlain(Record)) return;
    Syntax.Split(Record, FFields, FScratch);
    if (std::all_of(FFields.begin(), FFields.end(), [](TBytes F) { return F.isEmpty(); })) return;
    const auto Cell = [&](int Column) {
      return Column < int(FFields.size()) ? FFields[std::size_t(Column)] : TBytes();
    };
    // More cells than the table has columns: not a row of it.
    for (std::size_t i = FLayout.Columns.size(); i < FFields.size(); ++i)
      if (!FFields[i].isEmpty()) return Skip();
    double X = double(FData.X.size());
    if (FX >= 0 && !ReadCell(Cell(FX), FLayout.Columns[std::size_t(FX)], FDecimal, FGrouping, X))
      return Skip();
    std::size_t Unread = 0;
    for (std::size_t k = 0; k < FSeries.size(); ++k) {
      const TBytes Text = Cell(FSeries[k]);
      double& V = FValues[k];
      if (!ReadNumber(Text, FDecimal, FGrouping, V)) {
        V = NullValue;
        if (!IsMissing(Text)) ++Unread;
      }
    }
    // A row of texts where the numbers belong (a repeated header, a footer).
    if (Unread > 0 && Unread == FSeries.size()) return Skip();
    Add(X);
    if (FLabel >= 0) FData.Labels.push_back(FieldText(Cell(FLabel), FLayout.Encoding));
  }
  void Skip() { ++FData.SkippedRows; }

private:
  // What the plain reading does with a column.
  enum : int { SkipColumn = -3, XNumber = -2, XIsoDate = -1 }; // 0 and up: a series

  void Add(double X) {
    FData.X.push_back(X);
    for (std::size_t k = 0; k < FSeries.size(); ++k)
      FData.Values[k].push_back(FValues[k]);
  }

  // Rows of plain numbers (and ISO dates for X) split by one character are the
  // bulk of large tables: they are read in one pass over the record, without
  // splitting it first. Tables with labels, and separators a number may hold,
  // are always split.
  void PlanPlainRows() {
    const char16_t Separator = FLayout.Separator;
    if (FLabel >= 0 || Separator == 0 || Separator == TableBlankRuns || Separator >= 0x80 ||
        Separator == FLayout.DecimalMark || Separator == u'-' ||
        (Separator >= u'0' && Separator <= u'9'))
      return;
    if (FX >= 0) {
      const TTableColumn& X = FLayout.Columns[std::size_t(FX)];
      if (X.Kind == TTableColumnKind::tckDateTime && X.DateForm != TTableDateForm::tdfIso) return;
    }
    FSeparator = char(Separator);
    FPlan.assign(FLayout.Columns.size(), SkipColumn);
    if (FX >= 0)
      FPlan[std::size_t(FX)] =
          FLayout.Columns[std::size_t(FX)].Kind == TTableColumnKind::tckDateTime ? XIsoDate
                                                                                 : XNumber;
    for (std::size_t k = 0; k < FSeries.size(); ++k)
      FPlan[std::size_t(FSeries[k])] = int(k);
    // Columns after the last one read are left unread.
    while (!FPlan.empty() && FPlan.back() == SkipColumn)
      FPlan.pop_back();
  }

  // The yyyy-mm-dd at P. Rows of one month follow one another, so the month's
  // first day is worked out once for all of them.
  bool ReadIsoDay(const char* P, double& X) {
    TCursor C{P, P + 10};
    int Year = 0, Month = 0, Day = 0;
    if (!C.Number(4, 4, Year) || !C.Take('-') || !C.Number(2, 2, Month) || !C.Take('-') ||
        !C.Number(2, 2, Day) || !ValidDate(Year, Month, Day))
      return false;
    if (const int Key = Year * 16 + Month; Key != FMonthKey) {
      FMonthKey = Key;
      FMonthStart = KelEncodeDate(Year, Month, 1);
    }
    X = FMonthStart + (Day - 1);
    return true;
  }

  // False, with nothing added, when the record needs splitting: quotes, blanks,
  // empty or unusual cells, a different number of fields.
  bool ReadPlain(TBytes Record) {
    const char* P = Record.data();
    const char* const End = P + Record.size();
    double X = double(FData.X.size());
    for (std::size_t c = 0; c < FPlan.size(); ++c) {
      if (c > 0) {
        if (P == End || *P != FSeparator) return false;
        ++P;
      }
      const int Action = FPlan[c];
      if (Action == SkipColumn) {
        if (P != End && *P == FLayout.Quote) return false;
        const void* Next = std::memchr(P, FSeparator, std::size_t(End - P));
        P = Next ? static_cast<const char*>(Next) : End;
      } else if (Action == XIsoDate) {
        if (End - P < 10 || !ReadIsoDay(P, X)) return false;
        P += 10;
      } else {
        double& V = Action == XNumber ? X : FValues[std::size_t(Action)];
        const qsizetype Length =
            ScanPlainDecimal(QLatin1StringView(P, End - P), char16_t(FDecimal), V);
        if (Length <= 0) return false;
        P += Length;
      }
    }
    // Fields after the last one read: no more than the table has.
    for (std::size_t c = FPlan.size(); P != End; ++c) {
      if (*P != FSeparator || c >= FLayout.Columns.size()) return false;
      const void* Next = std::memchr(P + 1, FSeparator, std::size_t(End - P - 1));
      P = Next ? static_cast<const char*>(Next) : End;
    }
    Add(X);
    return true;
  }

  const TTableLayout& FLayout;
  TTableData& FData;
  int FX, FLabel;
  std::vector<int> FSeries;
  char FDecimal, FGrouping;
  QByteArray FComment;
  std::vector<TBytes> FFields;
  std::string FScratch;
  std::vector<double> FValues;
  std::vector<int> FPlan; // empty: every record is split
  char FSeparator = 0;
  int FMonthKey = -1; // the year and month of FMonthStart
  double FMonthStart = 0;
};

// Reads the whole records of Text from Start on (up to Stop when given: the
// records starting before it) into Rows; returns where it stopped.
qsizetype ReadRecords(const QByteArray& Text, qsizetype Start, qsizetype Stop,
                      const TSyntax& Syntax, TTableRows& Rows) {
  const char* Data = Text.constData();
  while (Start < Stop) {
    const qsizetype End = Syntax.RecordEnd(Data, Start, Text.size(), false);
    if (End < 0) break;
    Rows.Read(Syntax, Syntax.Record(Data, Start, End));
    Start = End + 1;
  }
  return Start;
}

// Two halves of a piece of rows at once: the second from the first line break
// after the middle, taken when the first half's last record ends at that very
// break (a quoted field running across it would make the second half's split
// wrong, and the piece is read on in order). Returns where the reading stopped.
qsizetype ReadHalves(const QByteArray& Text, qsizetype Start, const TSyntax& Syntax,
                     const TTableLayout& Layout, TTableRows& Rows, TTableData& Data) {
  const qsizetype Middle = Text.indexOf(Syntax.Break, Start + (Text.size() - Start) / 2);
  if (Middle < 0) return ReadRecords(Text, Start, Text.size(), Syntax, Rows);
  TTableData Later;
  TTableRows LaterRows(Layout, Later);
  // Rows are rarely shorter than 8 bytes; untouched room costs nothing.
  LaterRows.Reserve(std::size_t(Text.size() - Middle) / 8);
  qsizetype LaterStop = -1;
  std::thread Second;
  try {
    Second = std::thread(
        [&] { LaterStop = ReadRecords(Text, Middle + 1, Text.size(), Syntax, LaterRows); });
  } catch (const std::system_error&) {
    return ReadRecords(Text, Start, Text.size(), Syntax, Rows);
  }
  const qsizetype FirstStop = ReadRecords(Text, Start, Middle + 1, Syntax, Rows);
  Second.join();
  if (FirstStop != Middle + 1) return FirstStop;
  // Rows without an X column count on from the first half's.
  const double Offset = double(Data.X.size());
  if (Layout.XColumn() < 0)
    for (double& X : Later.X)
      X += Offset;
  Data.X.insert(Data.X.end(), Later.X.begin(), Later.X.end());
  for (std::size_t k = 0; k < Data.Values.size(); ++k)
    Data.Values[k].insert(Data.Values[k].end(), Later.Values[k].begin(), Later.Values[k].end());
  Data.Labels.insert(Data.Labels.end(), std::make_move_iterator(Later.Labels.begin()),
                     std::make_move_iterator(Later.Labels.end()));
  Data.SkippedRows += Later.SkippedRows;
  return LaterStop;
}

} // namespace

TTableData ReadTable(QIODevice& Device, const TTableLayout& Layout, const QString& Name) {
  if (Layout.SeriesColumns().empty())
    throw EKelError(FormatMsg(TMsg::TableNoNumericColumn, {Name}));
  TTableData Data;
  TTableRows Rows(Layout, Data);
  if (!Device.isSequential()) Device.seek(0);
  TByteFeed Feed(Device, Layout.Encoding);
  QByteArray Buffer;
  bool Final = !Feed.Next(Buffer);
  TSyntax Syntax = SyntaxOf(Layout, BreakOf(Buffer));
  // Room for the rows the first piece's line length suggests.
  if (const qint64 Size = Device.size(); Size > Buffer.size() && !Device.isSequential())
    Rows.Reserve(std::size_t(Size / (Buffer.size() / (Buffer.count(Syntax.Break) + 1) + 1) + 1));
  qsizetype Start = 0;
  int Index = 0;
  bool Discarding = false; // within a line too long to be a row
  for (;;) {
    const qsizetype Size = Buffer.size();
    qsizetype End = -1;
    if (Start < Size) {
      if (Discarding) {
        const qsizetype Break = Buffer.indexOf(Syntax.Break, Start);
        Start = Break < 0 ? Size : Break + 1;
        Discarding = Break < 0;
        continue;
      }
      End = Syntax.RecordEnd(Buffer.constData(), Start, Size, Final);
      if (End < 0 && Size - Start >= MaxRecordBytes) {
        Rows.Skip();
        Discarding = true;
        ++Index;
        continue;
      }
    }
    if (End < 0) {
      if (Final) break;
      Buffer.remove(0, Start);
      Start = 0;
      Final = !Feed.Next(Buffer);
      ReportProgress(Device.pos(), Device.isSequential() ? 0 : Device.size());
      continue;
    }
    if (Index >= Layout.DataStart && !Final && Size - Start >= ConcurrentBytes &&
        std::thread::hardware_concurrency() > 1) {
      Start = ReadHalves(Buffer, Start, Syntax, Layout, Rows, Data);
      continue;
    }
    if (Index++ >= Layout.DataStart)
      Rows.Read(Syntax, Syntax.Record(Buffer.constData(), Start, End));
    Start = End + 1;
  }
  if (Data.X.empty()) throw EKelError(FormatMsg(TMsg::TableNoDataRows, {Name}));
  if (Layout.Descending && Layout.XColumn() >= 0) {
    std::reverse(Data.X.begin(), Data.X.end());
    for (auto& V : Data.Values)
      std::reverse(V.begin(), V.end());
    std::reverse(Data.Labels.begin(), Data.Labels.end());
  }
  return Data;
}

} // namespace plotiva
