// A language's message texts: the "[Messages]" section of its resource, one line per
// message, keyed by the English text.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace plotiva {

// Lines "English=translation". In the English key "\=" stands for "=", and in both
// parts "\r", "\n" and "\\" for a carriage return, a line feed and a backslash.
std::map<QString, QString> ParseMessageLines(const QStringList& Lines);
// English escaped for a key (the inverse of the key's reading).
QString MessageKey(const QString& English);

// The format specifiers of a text in order ("%s", "%d", "%%"...), as the safe
// formatter reads them; a translation must keep them exactly.
QString FormatSpecifiers(const QString& Text);

// Sets every message text from Translations (English for those without one, and
// for one whose specifiers differ from the English text's). Returns the number of
// messages translated.
int ApplyMessageTexts(const std::map<QString, QString>& Translations);

} // namespace plotiva
