// Caption translation: keys, hotkeys per container, parentheses mode and the texts
// that are never translated, against a small table written here.
#include "translations/TranslationTable.h"

#include <gtest/gtest.h>

using namespace plotiva;

namespace {

TTranslationTable Table() {
  return TTranslationTable::FromLines({
      QStringLiteral("# a comment line is no entry"),
      QStringLiteral("EXPORT=Exportieren"),
      QStringLiteral("OPEN=Offen"),
      QStringLiteral("OPTIONS=Optionen"),
      QStringLiteral("OPEN=second line of a key is never reached"),
      QStringLiteral("SAVE AS=Speichern unter"),
      QStringLiteral("NAME=Name"),
      QStringLiteral("SAVE & CLOSE=Speichern && Schließen"),
      QStringLiteral("%=Prozent"),
      QStringLiteral("0=Null"),
      QStringLiteral("?=Frage"),
      QStringLiteral("EMPTY="),
      QStringLiteral("FORMULA=y = f(x)"),
      QStringLiteral("OPEN FILE=Öffnen"),
      QStringLiteral("ONE=111"),
      QStringLiteral("IMAGE=画像"),
      QStringLiteral("lower=never matched: keys are upper case"),
  });
}

} // namespace

TEST(CaptionKey, HotkeyColonAndEllipsisRemoved) {
  const struct {
    const char* Caption;
    const char* Key;
  } Cases[] = {
      {"E&xport...", "EXPORT"},
      {"&Name:", "NAME"},
      {"Save &as...:", "SAVE AS"},  // colon first, then the dots
      {"Save &as:...", "SAVE AS:"}, // dots after the colon stay a key's dots only
      {"  Title  ", "TITLE"},
      {"Save && Close", "SAVE & CLOSE"},
      {"%", ""},
      {"0", ""},
      {"?", ""},
      {"   ", ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(CaptionKey(QString::fromUtf8(C.Caption)), QString::fromUtf8(C.Key)) << C.Caption;
}

TEST(CaptionTranslation, OneCaptionAtATime) {
  const TTranslationTable T = Table();
  const struct {
    const char* Caption;
    const char* Expected; // the caption itself when it stays
  } Cases[] = {
      {"E&xport...", "&Exportieren..."},
      {"Save &as...:", "&Speichern unter...:"},
      {"&Name:", "&Name:"},                        // translation equal to the text
      {"name", "Name"},                            // keys compare in upper case
      {"Save && Close", "Speichern && Schließen"}, // no hotkey, none added
      {"%", "%"},
      {"0", "0"},
      {"?", "?"},
      {"&Empty", "&Empty"},            // an empty translation leaves it
      {"&Unknown", "&Unknown"},        // no entry: stays English
      {"Formula", "y = f(x)"},         // text after the first "="
      {"&Open file...", "Ö&ffnen..."}, // the hotkey goes on an ASCII letter
      {"&One", "&111"},                // or digit
      {"&Image", "画像"},              // none there: no hotkey
  };
  for (const auto& C : Cases) {
    TCaptionTranslator Translator(T, false);
    QString Text = QString::fromUtf8(C.Caption);
    const bool Changed = Translator.Translate(Text);
    EXPECT_EQ(Text, QString::fromUtf8(C.Expected)) << C.Caption;
    EXPECT_EQ(Changed, Text != QString::fromUtf8(C.Caption)) << C.Caption;
  }
}

TEST(CaptionTranslation, HotkeysStayUniqueWithinAContainer) {
  const TTranslationTable T = Table();
  TCaptionTranslator Translator(T, false);
  QString Open = QStringLiteral("&Open"), Options = QStringLiteral("&Options");
  Translator.Translate(Open);
  Translator.Translate(Options);
  EXPECT_EQ(Open, QStringLiteral("&Offen"));
  EXPECT_EQ(Options, QStringLiteral("O&ptionen")); // "O" is taken: the next free letter

  // A nested container starts with no hotkeys; leaving it restores the outer set.
  Translator.BeginContainer();
  QString Inner = QStringLiteral("&Options");
  Translator.Translate(Inner);
  EXPECT_EQ(Inner, QStringLiteral("&Optionen"));
  Translator.EndContainer();
  QString Again = QStringLiteral("&Open");
  Translator.Translate(Again);
  EXPECT_EQ(Again, QStringLiteral("O&ffen")); // "O" and "P" are the outer set's
}

TEST(CaptionTranslation, LettersAllUsedGiveNoHotkey) {
  const TTranslationTable T = TTranslationTable::FromLines(
      {QStringLiteral("A=ab"), QStringLiteral("B=ba"), QStringLiteral("C=ab")});
  TCaptionTranslator Translator(T, false);
  QString A = QStringLiteral("&A"), B = QStringLiteral("&B"), C = QStringLiteral("&C");
  Translator.Translate(A);
  Translator.Translate(B);
  Translator.Translate(C);
  EXPECT_EQ(A, QStringLiteral("&ab"));
  EXPECT_EQ(B, QStringLiteral("&ba")); // case-blind: "b" is free, "B" would be the same key
  EXPECT_EQ(C, QStringLiteral("ab"));
}

TEST(CaptionTranslation, ParenthesesModeAppendsTheOriginalHotkey) {
  const TTranslationTable T =
      TTranslationTable::FromLines({QStringLiteral("EXPORT=エクスポート"),
                                    QStringLiteral("OPEN=开"), QStringLiteral("NAME=名前")});
  TCaptionTranslator Translator(T, true);
  const struct {
    const char* Caption;
    const char* Expected;
  } Cases[] = {
      {"E&xport...", "エクスポート(&X)..."},
      {"&open", "开(&O)"},
      {"&open", "开(&O)"}, // no set of used letters in this mode
      {"&Name:", "名前(&N):"},
      {"Name", "名前"},
  };
  for (const auto& C : Cases) {
    QString Text = QString::fromUtf8(C.Caption);
    Translator.Translate(Text);
    EXPECT_EQ(Text, QString::fromUtf8(C.Expected)) << C.Caption;
  }
}
