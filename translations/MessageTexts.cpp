/*
 * Parses a language's message lines into a map from English text to translation and installs them
 * as the program's message texts. A translation is kept only when its format specifiers match
 * those of the English text. MessageKey writes the escaped form that the parser reads back.
 */
#include "translations/MessageTexts.h"

#include "core/Messages.h"

namespace plotiva {

namespace {

// Reads Text up to the first "=" that is not escaped (End: the whole text), undoing
// the escapes.
QString Unescape(const QString& Text, qsizetype& At, bool StopAtEquals) {
  QString Out;
  for (; At < Text.size(); ++At) {
    const QChar C = Text[At];
    if (StopAtEquals && C == u'=') return Out;
    // A backslash at the very end is kept as an ordinary character, and any escaped character
    // other than r and n stands for itself, so "\=" gives "=".
    if (C == u'\\' && At + 1 < Text.size()) {
      const QChar N = Text[++At];
      Out += N == u'r' ? QChar(u'\r') : N == u'n' ? QChar(u'\n') : N;
    } else {
      Out += C;
    }
  }
  return Out;
}

} // namespace

std::map<QString, QString> ParseMessageLines(const QStringList& Lines) {
  std::map<QString, QString> Result;
  for (const QString& Line : Lines) {
    if (Line.isEmpty() || Line.startsWith(u'#')) continue;
    qsizetype At = 0;
    // Example: "A\=B=C" gives the key "A=B" and leaves At on the "=" before "C".
    const QString English = Unescape(Line, At, true);
    // Lines with an empty key, such as "=x", are skipped too.
    if (At >= Line.size() || English.isEmpty()) continue; // no "=": not an entry
    ++At;
    const QString Text = Unescape(Line, At, false);
    if (!Text.isEmpty()) Result.emplace(English, Text); // the first line of a key wins
  }
  return Result;
}

QString MessageKey(const QString& English) {
  QString Out;
  for (const QChar C : English) {
    if (C == u'\r')
      Out += QStringLiteral("\\r");
    else if (C == u'\n')
      Out += QStringLiteral("\\n");
    else if (C == u'\\')
      Out += QStringLiteral("\\\\");
    else if (C == u'=')
      Out += QStringLiteral("\\=");
    else
      Out += C;
  }
  return Out;
}

QString FormatSpecifiers(const QString& Text) {
  QString Out;
  for (qsizetype i = 0; i < Text.size(); ++i)
    if (Text[i] == u'%') {
      Out += u'%';
      // Only one character after each "%" is taken: "Saved %d of %s (50%%)" gives "%d%s%%".
      if (++i < Text.size()) Out += Text[i];
    }
  return Out;
}

int ApplyMessageTexts(const std::map<QString, QString>& Translations) {
  ResetMsgTexts();
  int Translated = 0;
  for (int i = 0; i < int(TMsg::Count); ++i) {
    const QString English = MsgEnglish(TMsg(i));
    const auto Found = Translations.find(English);
    if (Found == Translations.end()) continue;
    // For example, "%d files" with a translation "%s Dateien" keeps the English text.
    if (FormatSpecifiers(Found->second) != FormatSpecifiers(English)) continue;
    SetMsgText(TMsg(i), Found->second);
    ++Translated;
  }
  return Translated;
}

} // namespace plotiva
