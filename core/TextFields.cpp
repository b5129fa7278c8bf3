/*
 * Splits delimited text lines into fields by position: counting them, extracting one, filling
 * several in a single pass, and guessing a line's separator from four candidates. A process-wide
 * separator, held in a function-local static, serves the overloads called without a separator.
 * TFieldSeparatorScope overwrites it in its constructor and writes the saved value back in its
 * destructor, so nested scopes unwind in reverse order.
 */
#include "core/TextFields.h"

#include <array>

namespace plotiva {

namespace {

// The static is created on first call, so the ";" default exists before any scope or reader
// touches it, and every caller in the process shares it.
QString& CurrentSeparator() {
  static QString Separator = QStringLiteral(";");
  return Separator;
}

} // namespace

QString KelFieldSeparator() { return CurrentSeparator(); }

TFieldSeparatorScope::TFieldSeparatorScope(const QString& Separator)
    : FPrevious(CurrentSeparator()) {
  CurrentSeparator() = Separator;
}

TFieldSeparatorScope::~TFieldSeparatorScope() { CurrentSeparator() = FPrevious; }

int KelNumFields(QStringView Line, QStringView Separator) {
  if (Line.isEmpty()) return 0;
  if (Separator.isEmpty()) return 1;
  // Worked example: "a;b;" with ";" finds a separator at 1 (Count 2), then one at 3. Since 3 + 1
  // equals the length 4, that trailing one ends the count at 2. "a;;b" gives 3, counting the empty
  // middle field.
  int Count = 1;
  for (qsizetype At = Line.indexOf(Separator); At >= 0;
       At = Line.indexOf(Separator, At + Separator.size())) {
    if (At + Separator.size() == Line.size()) break; // a trailing separator adds nothing
    ++Count;
  }
  return Count;
}

int KelNumFields(QStringView Line) { return KelNumFields(Line, KelFieldSeparator()); }

QStringView KelExtractField(QStringView Line, int Index, QStringView Separator) {
  // Indexes below 1 and, with an empty separator, any index past 1 give an empty view.
  if (Index < 1) return {};
  if (Separator.isEmpty()) return Index == 1 ? Line : QStringView();
  qsizetype Start = 0;
  // Skips Index - 1 separators. For "x;y;z" with Index 3, Start steps to 2 and then 4; no further
  // separator follows, so "z" is returned. Index 5 runs out of separators inside the loop and
  // gives an empty view.
  for (int k = 1; k < Index; ++k) {
    const qsizetype At = Line.indexOf(Separator, Start);
    if (At < 0) return {};
    Start = At + Separator.size();
  }
  const qsizetype End = Line.indexOf(Separator, Start);
  return Line.mid(Start, End < 0 ? Line.size() - Start : End - Start);
}

QStringView KelExtractField(QStringView Line, int Index) {
  // The returned view points into Line only, so the local separator copy may end with the call.
  const QString Separator = KelFieldSeparator();
  return KelExtractField(Line, Index, Separator);
}

namespace {

// Fills Fields with fields 1 to Fields.size() in order. The one-character branch compares code
// units directly; the other uses indexOf.
template <class View> void SplitFields(View Line, View Separator, std::span<View> Fields) {
  std::size_t k = 0;
  qsizetype Start = 0;
  // Without this return, the write after the scan loop would go past an empty span.
  if (Fields.empty()) return;
  if (Separator.size() == 1) {
    // The common case, one pass in a loop the compiler keeps tight.
    const char16_t S = Separator[0].unicode();
    for (qsizetype i = 0; i < Line.size(); ++i)
      if (Line[i].unicode() == S) {
        Fields[k++] = Line.mid(Start, i - Start);
        Start = i + 1;
        // Stops once the span is full, so the rest of the line is not split; the last slot holds
        // only its own field, not the remainder.
        if (k == Fields.size()) return;
      }
    Fields[k++] = Line.mid(Start);
  } else {
    while (k < Fields.size()) {
      // An empty separator yields -1, so the whole line becomes field 1, as KelExtractField gives
      // it.
      const qsizetype At = Separator.isEmpty() ? -1 : Line.indexOf(Separator, Start);
      Fields[k++] = Line.mid(Start, At < 0 ? Line.size() - Start : At - Start);
      if (At < 0) break;
      Start = At + Separator.size();
    }
  }
  // Slots past the line's last field become default views, so no slot keeps a view from an earlier
  // line.
  for (; k < Fields.size(); ++k) Fields[k] = View();
}

} // namespace

void KelSplitFields(QStringView Line, QStringView Separator, std::span<QStringView> Fields) {
  SplitFields(Line, Separator, Fields);
}

void KelSplitFields(QLatin1StringView Line, QLatin1StringView Separator,
                    std::span<QLatin1StringView> Fields) {
  SplitFields(Line, Separator, Fields);
}

QString KelDetectSeparator(QStringView Line) {
  static const std::array<QString, 4> Candidates = {QStringLiteral(" "), QStringLiteral(","),
                                                    QStringLiteral(";"), QStringLiteral("\t")};
  // Starts from the space's count and replaces it only on a strictly greater count, which is how
  // earlier candidates win ties. For "1,2;3;4" the counts are 1, 2, 3 and 1, so ";" is chosen.
  const QString* Best = &Candidates[0];
  int BestCount = KelNumFields(Line, Candidates[0]);
  for (const QString& Candidate : Candidates) {
    const int Count = KelNumFields(Line, Candidate);
    if (Count > BestCount) {
      Best = &Candidate;
      BestCount = Count;
    }
  }
  return *Best;
}

} // namespace plotiva
