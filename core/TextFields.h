// Fields of a delimited text line, found by position between separators, and the
// separator the library's field functions use when none is given.
#pragma once

#include <QString>
#include <QStringView>
#include <span>

namespace plotiva {

// ";" until a load sets its own for a while (TFieldSeparatorScope).
QString KelFieldSeparator();

// Sets the library's field separator for its lifetime and puts the previous one
// back however the scope ends.
class TFieldSeparatorScope {
public:
  explicit TFieldSeparatorScope(const QString& Separator);
  ~TFieldSeparatorScope();
  TFieldSeparatorScope(const TFieldSeparatorScope&) = delete;
  TFieldSeparatorScope& operator=(const TFieldSeparatorScope&) = delete;

private:
  QString FPrevious;
};

// 1 plus the separators in Line, where one at the very end adds nothing; an empty
// line has none.
int KelNumFields(QStringView Line, QStringView Separator);
int KelNumFields(QStringView Line);

// Field Index (1-based): the text between the (Index-1)-th and the Index-th
// separator, the last one running to the end of the line; empty beyond the last.
// Nothing is trimmed, quotes stay.
QStringView KelExtractField(QStringView Line, int Index, QStringView Separator);
QStringView KelExtractField(QStringView Line, int Index);

// Fields 1 to Fields.size() of Line at once, as KelExtractField gives them: one
// pass over the line instead of one per field.
void KelSplitFields(QStringView Line, QStringView Separator, std::span<QStringView> Fields);
// The same over 8-bit text (UTF-8 or the code page split at an ASCII separator).
void KelSplitFields(QLatin1StringView Line, QLatin1StringView Separator,
                    std::span<QLatin1StringView> Fields);

// The one of space, ",", ";" and TAB that splits Line into the most fields (the
// first of them on a tie; a space when all counts are equal).
QString KelDetectSeparator(QStringView Line);

} // namespace plotiva
