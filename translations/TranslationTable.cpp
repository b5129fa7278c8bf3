/*
 * Looks captions up in a language's "KEY=text" table and rebuilds them with their hotkey, trailing
 * ellipsis and colon. SplitCaption reduces a caption to its upper-case key and remembers what it
 * removed. Translate looks that key up, places a hotkey, then appends the ellipsis and the colon
 * again. Hotkeys are chosen from the innermost set in FUsed, so BeginContainer and EndContainer
 * must be called in matching pairs around each form's nested controls.
 */
#include "translations/TranslationTable.h"

#include "translations/Languages.h"

namespace plotiva {

namespace {

// Removes the hotkey marker: a single "&" before a character ("&&" is a literal
// ampersand). Hotkey receives the marked character, or nothing.
QString WithoutHotkey(const QString& Text, QChar& Hotkey) {
  QString Out;
  Hotkey = QChar();
  for (qsizetype i = 0; i < Text.size(); ++i) {
    // A "&" as the last character is copied as text, and only the first marked character becomes
    // the hotkey.
    if (Text[i] == u'&' && i + 1 < Text.size()) {
      ++i;
      if (Text[i] != u'&' && Hotkey.isNull()) Hotkey = Text[i];
    }
    Out += Text[i];
  }
  return Out;
}

bool IsAsciiLetterOrDigit(QChar C) {
  return C.unicode() < 128 && C.isLetterOrNumber();
}

struct TKeyParts {
  QString Key;
  QChar Hotkey;
  bool Ellipsis = false;
  bool Colon = false;
};

// Steps 1 to 4 of a caption's translation: what is looked up and what is put back.
TKeyParts SplitCaption(const QString& Caption) {
  TKeyParts Parts;
  const QString Text = Caption.trimmed();
  // These captions give an empty key, which Translate never looks up.
  if (Text.isEmpty() || Text == u"?" || Text == u"%" || Text == u"0") return Parts;
  Parts.Key = WithoutHotkey(Text, Parts.Hotkey).toUpper();
  // The colon is removed before the ellipsis, so "Op&tions...:" gives "OPTIONS" with hotkey 't'
  // and both flags set.
  if (Parts.Key.endsWith(u':')) {
    Parts.Key.chop(1);
    Parts.Colon = true;
  }
  if (Parts.Key.endsWith(QStringLiteral("..."))) {
    Parts.Key.chop(3);
    Parts.Ellipsis = true;
  }
  return Parts;
}

} // namespace

TTranslationTable TTranslationTable::FromLines(const QStringList& Lines) {
  TTranslationTable Table;
  for (const QString& Line : Lines) {
    if (Line.startsWith(u'#')) continue;
    const qsizetype Equals = Line.indexOf(u'=');
    // Skips lines with no "=" and lines starting with "=", which would have an empty key; any
    // later "=" signs stay in the text.
    if (Equals <= 0) continue;
    Table.FKeys.push_back(Line.left(Equals));
    Table.FTexts.push_back(Line.mid(Equals + 1));
  }
  return Table;
}

QString TTranslationTable::Find(const QString& Key) const {
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == Key) return FTexts[i];
  return QString();
}

QString CaptionKey(const QString& Caption) {
  return SplitCaption(Caption).Key;
}

TCaptionTranslator::TCaptionTranslator(const TTranslationTable& Table, bool HotkeyInParentheses)
    : FTable(Table), FParentheses(HotkeyInParentheses), FUsed(1) {}

void TCaptionTranslator::BeginContainer() {
  FUsed.emplace_back();
}

void TCaptionTranslator::EndContainer() {
  // The outermost set is never removed, even by an unmatched call.
  if (FUsed.size() > 1) FUsed.pop_back();
}

bool TCaptionTranslator::Translate(QString& Caption) {
  const TKeyParts Parts = SplitCaption(Caption);
  if (Parts.Key.isEmpty()) return false;
  QString Text = FTable.Find(Parts.Key);
  // An entry with an empty text counts as no translation.
  if (Text.isEmpty()) return false;
  if (!Parts.Hotkey.isNull()) Text = PlaceHotkey(Text, Parts.Hotkey);
  if (Parts.Ellipsis) Text += QStringLiteral("...");
  if (Parts.Colon) Text += u':';
  if (Text == Caption) return false;
  Caption = Text;
  return true;
}

QString TCaptionTranslator::PlaceHotkey(const QString& Text, QChar Hotkey) {
  // This mode does not record the hotkey in the used set.
  if (FParentheses) return Text + QStringLiteral("(&") + Hotkey.toUpper() + u')';
  QSet<QChar>& Used = FUsed.back();
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text[i].toUpper();
    // Example: with "S" used, "Save as" skips S, becomes "S&ave as" and adds "A" to the set; when
    // no ASCII letter or digit is free, the text gets no hotkey.
    if (!IsAsciiLetterOrDigit(C) || Used.contains(C)) continue;
    Used.insert(C);
    return Text.left(i) + u'&' + Text.mid(i);
  }
  return Text;
}

QString TranslateText(const QString& Text) {
  // Each call makes a new translator with no hotkeys used, so each call places its hotkey on its
  // own.
  TCaptionTranslator Translator(CurrentTable(), HotkeyInParentheses());
  QString Result = Text;
  Translator.Translate(Result);
  return Result;
}

} // namespace plotiva
