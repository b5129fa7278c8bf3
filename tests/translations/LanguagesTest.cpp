// The language list, the stored choice, and every language's texts: each table
// parses, its keys are keys, and its messages keep the English specifiers.
#include "translations/Languages.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "translations/MessageTexts.h"
#include "translations/TranslationTable.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Restores English after each test that applies a language.
class LanguageTest : public ::testing::Test {
protected:
  // ApplyLanguage(0) switches back to English. Doing it in TearDown means a test that stops on a
  // failed ASSERT still leaves English messages and an empty caption table for the tests after it.
  void TearDown() override { ApplyLanguage(0); }
};

// Looks for a ".lang" file named by the language's Locale in the Qt resources. Code must be one
// that FindLanguage finds, since its result is dereferenced.
bool HasResource(int Code) {
  return QFile::exists(
      QStringLiteral(":/translations/%1.lang").arg(QLatin1String(FindLanguage(Code)->Locale)));
}

// Collects the lines under the header "[Name]" up to the next header, skipping empty lines and
// lines that start with "#". A file that can't be opened gives an empty list, so it reads as a
// section with no entries.
QStringList Section(int Code, const QString& Name) {
  QFile File(
      QStringLiteral(":/translations/%1.lang").arg(QLatin1String(FindLanguage(Code)->Locale)));
  if (!File.open(QIODevice::ReadOnly)) return {};
  QStringList Lines, Out;
  // In is set again on every line starting with "[", and is true only at the wanted header.
  // Example: "[Captions]", "A=B", "[Messages]", "x=y" with Name "Captions" gives just "A=B".
  bool In = false;
  for (const QString& Line : QString::fromUtf8(File.readAll()).split(u'\n')) {
    if (Line.startsWith(u'['))
      In = Line == u'[' + Name + u']';
    else if (In && !Line.isEmpty() && !Line.startsWith(u'#'))
      Out << Line;
  }
  return Out;
}

} // namespace

// English comes first and the rest are in name order, but each code is the language's own number.
// So the place in the dialog and the code differ; for example, the third item is "Brazilian,1".
TEST(LanguageList, ChoiceItemsInTheDialogsOrder) {
  // The dialog's order and the codes, as the language list defines them.
  const QStringList Expected = {
      "English,0",       "Arabic,21",       "Brazilian,1",   "Bulgarian,37", "Catalan,2",
      "Chinese Simp.,3", "Chinese Trad.,4", "Croatian,36",   "Czech,32",     "Danish,5",
      "Dutch,6",         "Farsi,31",        "Finnish,26",    "French,7",     "Galician,20",
      "German,8",        "Hebrew,22",       "Hellenic,28",   "Hindi,33",     "Hungarian,19",
      "Indonesian,25",   "Italian,9",       "Japanese,15",   "Korean,24",    "Malaysian,35",
      "Norwegian,14",    "Polish,16",       "Portuguese,10", "Romanian,29",  "Russian,11",
      "Serbian,30",      "Slovak,27",       "Slovene,17",    "Spanish,12",   "Swedish,13",
      "Turkish,18",      "Ukrainian,23",    "Urdu,34"};
  EXPECT_EQ(LanguageChoiceItems(), Expected);
}

// A name in any letter case, a locale ("de", "pt_BR") and a number with spaces around it are all
// accepted. 37 is the highest code accepted here; 38, negative numbers, unknown names and the
// empty string give no value, which value_or turns into -1.
TEST(LanguageList, NamesAndCodesOnTheCommandLine) {
  const struct {
    const char* Text;
    int Code; // -1: no language
  } Cases[] = {{"German", 8},        {"german", 8},   {"de", 8}, {"8", 8},   {" 15 ", 15},
               {"Chinese Trad.", 4}, {"pt_BR", 1},    {"0", 0},  {"37", 37}, {"38", -1},
               {"-1", -1},           {"Klingon", -1}, {"", -1}};
  for (const auto& C : Cases) {
    const std::optional<int> Code = ParseLanguage(QString::fromUtf8(C.Text));
    EXPECT_EQ(Code.value_or(-1), C.Code) << C.Text;
  }
}

// An empty store reads -1, and applying it still succeeds and shows English (code 0). After 8 is
// written, it is found under EditorSettingsKey/"Language", and applying it shows German.
TEST_F(LanguageTest, SettingDefaultsToNeverChosenAndShowsEnglish) {
  TMemorySettings Store;
  EXPECT_EQ(ReadLanguageSetting(Store), -1);
  EXPECT_TRUE(ApplyLanguageSetting(Store));
  EXPECT_EQ(CurrentLanguage(), 0);
  WriteLanguageSetting(Store, 8);
  EXPECT_EQ(Store.ReadInteger(EditorSettingsKey, QStringLiteral("Language"), -1), 8);
  EXPECT_TRUE(ApplyLanguageSetting(Store));
  EXPECT_EQ(CurrentLanguage(), 8);
}

// German is applied first, and one of its messages is checked to differ from English. The checks
// that follow then prove ApplyLanguage undid a translation, rather than finding English already in
// place.
TEST_F(LanguageTest, CodesWithoutTextsShowEnglish) {
  for (const int Code : {36, 35, 37, 0, -1, 38, 1000}) {
    ApplyLanguage(8); // German first, so that English has something to undo
    ASSERT_NE(MsgText(TMsg::PieOtherText), MsgEnglish(TMsg::PieOtherText));
    EXPECT_TRUE(ApplyLanguage(Code)) << Code;
    EXPECT_EQ(CurrentLanguage(), 0) << Code;
    EXPECT_TRUE(CurrentTable().IsEmpty()) << Code;
    for (int i = 0; i < int(TMsg::Count); ++i)
      EXPECT_EQ(MsgText(TMsg(i)), MsgEnglish(TMsg(i))) << Code << " message " << i;
    EXPECT_EQ(TranslateText(QStringLiteral("&File")), QStringLiteral("&File"));
  }
}

// Codes marked as having texts but with no resource file are skipped. Chinese Simp., Chinese Trad.
// and Japanese (3, 4, 15) put the hotkey in parentheses and have no letter case. Arabic, Hebrew,
// Farsi and Urdu (21, 22, 31, 34) are right to left.
TEST_F(LanguageTest, FlagsOfTheLanguagesWithoutLetterCase) {
  for (int Code = 0; Code <= 37; ++Code) {
    if (LanguageHasTexts(Code) && !HasResource(Code)) continue; // English until it has texts
    ApplyLanguage(Code);
    const bool Asian = Code == 3 || Code == 4 || Code == 15;
    EXPECT_EQ(HotkeyInParentheses(), Asian) << Code;
    EXPECT_EQ(LanguageHasCase(), !Asian) << Code;
    const bool Rtl = Code == 21 || Code == 22 || Code == 31 || Code == 34;
    EXPECT_EQ(LanguageIsRightToLeft(), Rtl) << Code;
  }
}

// Each line splits at the first "=" that is not escaped as "\=", and "\r" and "\\" are decoded.
// Comments, lines without "=", and entries with empty text are dropped. When a key repeats, its
// first text is kept.
TEST(MessageLines, EscapesAndFirstEquals) {
  const auto Parsed = ParseMessageLines({
      QStringLiteral("# comment"),
      QStringLiteral("y \\= f(x)=y = f(x)"),
      QStringLiteral("Horizontal\\rLine=Horizontale\\rLinie"),
      QStringLiteral("Back\\\\slash=Rück\\\\strich"),
      QStringLiteral("No translation="),
      QStringLiteral("no equals at all"),
      QStringLiteral("Edit=Bearbeiten"),
      QStringLiteral("Edit=never reached"),
  });
  const std::map<QString, QString> Expected = {
      {QStringLiteral("y = f(x)"), QStringLiteral("y = f(x)")},
      {QStringLiteral("Horizontal\rLine"), QStringLiteral("Horizontale\rLinie")},
      {QStringLiteral("Back\\slash"), QStringLiteral("Rück\\strich")},
      {QStringLiteral("Edit"), QStringLiteral("Bearbeiten")},
  };
  EXPECT_EQ(Parsed, Expected);
  // MessageKey is the reverse step: it escapes "=", CR and backslash so that an English text can
  // be written as a key.
  EXPECT_EQ(MessageKey(QStringLiteral("a = b\r\\")), QStringLiteral("a \\= b\\r\\\\"));
}

// The first German specifier is "%s" where the English has "%d", so that message keeps its English
// text. The list-index text keeps "%d" and is used. ResetMsgTexts restores English, since this
// plain TEST has no TearDown.
TEST(MessageLines, TranslationWithOtherSpecifiersKeepsEnglish) {
  const QString English = MsgEnglish(TMsg::PageNumText); // "Page %d of %d"
  ApplyMessageTexts({{English, QStringLiteral("Seite %s von %d")},
                     {MsgEnglish(TMsg::ListIndexOutOfBounds), QStringLiteral("Listenindex (%d)")}});
  EXPECT_EQ(MsgText(TMsg::PageNumText), English);
  EXPECT_EQ(MsgText(TMsg::ListIndexOutOfBounds), QStringLiteral("Listenindex (%d)"));
  EXPECT_EQ(FormatMsg(TMsg::ListIndexOutOfBounds, {7}), QStringLiteral("Listenindex (7)"));
  ResetMsgTexts();
}

TEST(MessageLines, SpecifiersInOrder) {
  // Traced: "%s", "%d", "%%", "% " (percent and space), then a final "%" with nothing after it.
  // These join into "%s%d%%% %". Text with no "%" gives a null QString.
  EXPECT_EQ(FormatSpecifiers(QStringLiteral("%s of %d, 100%% and % x%")),
            QStringLiteral("%s%d%%% %"));
  EXPECT_EQ(FormatSpecifiers(QStringLiteral("none")), QString());
}

// Every language with texts: the resource parses into both sections, its caption
// keys are keys (upper case, no hotkey, colon or ellipsis), and every message names
// an English text and keeps its specifiers in order.
TEST_F(LanguageTest, EveryTableParsesAndKeepsTheSpecifiers) {
  // English messages mapped to themselves serve as a set, so each translated key can be checked as
  // a real English text.
  std::map<QString, QString> English;
  for (int i = 0; i < int(TMsg::Count); ++i)
    English[MsgEnglish(TMsg(i))] = MsgEnglish(TMsg(i));
  for (int Code = 1; Code <= 34; ++Code) {
    const QString Name = QLatin1String(FindLanguage(Code)->Name);
    // A language with no resource is skipped here, not failed.
    if (!HasResource(Code)) continue; // the coverage report names it
    ASSERT_TRUE(ApplyLanguage(Code)) << Name.toStdString();
    const QStringList Captions = Section(Code, QStringLiteral("Captions"));
    for (const QString& Line : Captions) {
      const qsizetype Equals = Line.indexOf(u'=');
      // The position must be above 0, so a line that starts with "=" or has no "=" fails: neither
      // has a key.
      ASSERT_GT(Equals, 0) << Name.toStdString() << ": " << Line.toStdString();
      const QString Key = Line.left(Equals);
      // CaptionKey gives back a key that is already normalised. Any lower case, "&", trailing
      // colon or "..." therefore shows up as a mismatch.
      EXPECT_EQ(CaptionKey(Key), Key) << Name.toStdString() << ": not a key: " << Key.toStdString();
      EXPECT_FALSE(Line.mid(Equals + 1).trimmed().isEmpty())
          << Name.toStdString() << ": " << Key.toStdString();
    }
    const QStringList Messages = Section(Code, QStringLiteral("Messages"));
    const auto Parsed = ParseMessageLines(Messages);
    // The counts match only if every section line became an entry. A line with no "=", with an
    // empty text or with a repeated key is dropped by ParseMessageLines, and shows up here.
    EXPECT_EQ(Parsed.size(), size_t(Messages.size()))
        << Name.toStdString() << ": a line is no entry";
    for (const auto& [Key, Text] : Parsed) {
      ASSERT_TRUE(English.count(Key))
          << Name.toStdString() << ": no such message: " << Key.toStdString();
      // Comparing the specifier strings, not just their number, also catches swapped order, such
      // as "%d … %s" in place of "%s … %d".
      EXPECT_EQ(FormatSpecifiers(Text), FormatSpecifiers(Key))
          << Name.toStdString() << ": " << Key.toStdString() << " -> " << Text.toStdString();
    }
    // MsgText must return the table's text for every message it translates. This proves
    // ApplyLanguage applied the table and did not only parse it.
    for (int i = 0; i < int(TMsg::Count); ++i)
      if (Parsed.count(MsgEnglish(TMsg(i))))
        EXPECT_EQ(MsgText(TMsg(i)), Parsed.at(MsgEnglish(TMsg(i))))
            << Name.toStdString() << " message " << i;
  }
}
