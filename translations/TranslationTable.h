// Translation tables: "KEY=text" lines per language, and the translation of one
// caption through them with the hotkey rules of the captions of one form.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace plotiva {

// The lines of one table, searched from the first for an exact key.
class TTranslationTable {
public:
  TTranslationTable() = default;
  // Lines without "=" and comment lines ("#...") are not entries.
  static TTranslationTable FromLines(const QStringList& Lines);

  // The text after the first "=" of the first line whose key is Key exactly; an
  // empty text when there is none.
  QString Find(const QString& Key) const;
  bool IsEmpty() const { return FKeys.empty(); }
  const std::vector<QString>& Keys() const { return FKeys; }

private:
  std::vector<QString> FKeys;
  std::vector<QString> FTexts;
};

// The table key of a caption: trimmed, without its hotkey marker, in upper case,
// without a trailing colon and then without a trailing ellipsis. Empty for the
// texts that are never translated ("?", "%", "0", blank).
QString CaptionKey(const QString& Caption);

// Translates captions one container at a time. Hotkeys stay unique within a
// container: BeginContainer starts an empty set of used hotkey characters and
// EndContainer returns to the enclosing container's set.
class TCaptionTranslator {
public:
  TCaptionTranslator(const TTranslationTable& Table, bool HotkeyInParentheses);
  void BeginContainer();
  void EndContainer();
  // Replaces Caption by its translation; false when it stays as it was.
  bool Translate(QString& Caption);

private:
  QString PlaceHotkey(const QString& Text, QChar Hotkey);
  const TTranslationTable& FTable;
  bool FParentheses;
  std::vector<QSet<QChar>> FUsed;
};

// The translation of one text through the current language's table, or the text
// itself when there is none.
QString TranslateText(const QString& Text);

} // namespace plotiva
