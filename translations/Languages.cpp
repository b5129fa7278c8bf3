/*
 * Holds the fixed language list and the process-wide language state that the caption and message
 * code reads. The table is indexed by code, so FindLanguage is a bounds check and an index;
 * ChoiceOrder gives the dialog's listing of the same codes. ApplyLanguage resets State and all
 * message texts to English. For a code with texts it then reads that language's resource once,
 * sending the "[Messages]" lines to the message texts and the "[Captions]" lines to the caption
 * table. The query functions at the end only read State, so they reflect the last ApplyLanguage
 * call.
 */
#include "translations/Languages.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "translations/MessageTexts.h"
#include "translations/TranslationTable.h"

#include <QFile>
#include <array>

namespace plotiva {

const QString LanguageSettingName = QStringLiteral("Language");

namespace {

// By code. Malaysian, Croatian and Bulgarian have no texts yet: they show English.
constexpr std::array<TLanguage, 38> Languages = {{
    {0, "English", "en", false},
    {1, "Brazilian", "pt_BR", false},
    {2, "Catalan", "ca", false},
    {3, "Chinese Simp.", "zh_CN", false},
    {4, "Chinese Trad.", "zh_TW", false},
    {5, "Danish", "da", false},
    {6, "Dutch", "nl", false},
    {7, "French", "fr", false},
    {8, "German", "de", false},
    {9, "Italian", "it", false},
    {10, "Portuguese", "pt", false},
    {11, "Russian", "ru", false},
    {12, "Spanish", "es", false},
    {13, "Swedish", "sv", false},
    {14, "Norwegian", "nb", false},
    {15, "Japanese", "ja", false},
    {16, "Polish", "pl", false},
    {17, "Slovene", "sl", false},
    {18, "Turkish", "tr", false},
    {19, "Hungarian", "hu", false},
    {20, "Galician", "gl", false},
    {21, "Arabic", "ar", true},
    {22, "Hebrew", "he", true},
    {23, "Ukrainian", "uk", false},
    {24, "Korean", "ko", false},
    {25, "Indonesian", "id", false},
    {26, "Finnish", "fi", false},
    {27, "Slovak", "sk", false},
    {28, "Hellenic", "el", false},
    {29, "Romanian", "ro", false},
    {30, "Serbian", "sr", false},
    {31, "Farsi", "fa", true},
    {32, "Czech", "cs", false},
    {33, "Hindi", "hi", false},
    {34, "Urdu", "ur", true},
    {35, "Malaysian", "ms", false},
    {36, "Croatian", "hr", false},
    {37, "Bulgarian", "bg", false},
}};

// Codes outside this range, including 0 and 35 to 37, never load a resource.
constexpr int FirstWithTexts = 1;
constexpr int LastWithTexts = 34;

// The choice dialog's order: English, then the others by name.
constexpr std::array<int, 38> ChoiceOrder = {0,  21, 1,  37, 2,  3,  4,  36, 32, 5,  6,  31, 26,
                                             7,  20, 8,  22, 28, 33, 19, 25, 9,  15, 24, 35, 14,
                                             16, 10, 29, 11, 30, 27, 17, 12, 13, 18, 23, 34};

// The defaults are the English state: code 0, an empty caption table and hotkeys marked inside the
// text.
struct TState {
  int Code = 0;
  TTranslationTable Table;
  bool Parentheses = false;
};

TState& State() {
  static TState S;
  return S;
}

// Codes 3, 4 and 15 are the two Chinese entries and Japanese in the table above.
bool UsesParentheses(int Code) {
  return Code == 3 || Code == 4 || Code == 15;
}

// The "[Captions]" and "[Messages]" sections of a language's resource.
struct TLanguageTexts {
  QStringList Captions;
  QStringList Messages;
};

std::optional<TLanguageTexts> ReadLanguageTexts(const TLanguage& Language) {
  QFile File(QStringLiteral(":/translations/%1.lang").arg(QLatin1String(Language.Locale)));
  // Only a resource that cannot be opened yields nothing; a file without section headers yields
  // empty lists.
  if (!File.open(QIODevice::ReadOnly)) return std::nullopt;
  TLanguageTexts Texts;
  QStringList* Section = nullptr;
  const QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n');
  for (QString Line : Lines) {
    if (Line.endsWith(u'\r')) Line.chop(1);
    // Lines before the first header are skipped, and a header seen again keeps appending to the
    // same list.
    if (Line == u"[Captions]")
      Section = &Texts.Captions;
    else if (Line == u"[Messages]")
      Section = &Texts.Messages;
    else if (Section)
      Section->append(Line);
  }
  return Texts;
}

} // namespace

const TLanguage* FindLanguage(int Code) {
  // The index equals the code because the table is listed by code from 0.
  return Code >= 0 && Code < int(Languages.size()) ? &Languages[size_t(Code)] : nullptr;
}

QStringList LanguageChoiceItems() {
  QStringList Items;
  // Each item is "Name,Code", e.g. "Arabic,21".
  for (const int Code : ChoiceOrder)
    Items << QStringLiteral("%1,%2").arg(QLatin1String(Languages[size_t(Code)].Name)).arg(Code);
  return Items;
}

bool LanguageHasTexts(int Code) {
  return Code >= FirstWithTexts && Code <= LastWithTexts;
}

std::optional<int> ParseLanguage(const QString& Text) {
  const QString Wanted = Text.trimmed();
  bool IsNumber = false;
  const int Code = Wanted.toInt(&IsNumber);
  // A number is taken only as a code: " 8 " gives 8, while "99" gives nothing without trying the
  // names.
  if (IsNumber) return FindLanguage(Code) ? std::optional<int>(Code) : std::nullopt;
  for (const TLanguage& L : Languages)
    if (Wanted.compare(QLatin1String(L.Name), Qt::CaseInsensitive) == 0 ||
        Wanted.compare(QLatin1String(L.Locale), Qt::CaseInsensitive) == 0)
      return L.Code;
  return std::nullopt;
}

int ReadLanguageSetting(const ISettingsStore& Store) {
  // A store without the value gives LanguageNeverChosen, which ApplyLanguage treats as English.
  return Store.ReadInteger(EditorSettingsKey, LanguageSettingName, LanguageNeverChosen);
}

void WriteLanguageSetting(ISettingsStore& Store, int Code) {
  Store.WriteInteger(EditorSettingsKey, LanguageSettingName, Code);
}

bool ApplyLanguage(int Code) {
  TState& S = State();
  // Resetting first means any early return below leaves the English state.
  S = TState();
  ResetMsgTexts();
  // English, the codes without texts and unknown codes all succeed, with Code staying 0.
  if (!LanguageHasTexts(Code)) return true;
  // FindLanguage cannot be null here, since every code from 1 to 34 is in the table.
  const std::optional<TLanguageTexts> Texts = ReadLanguageTexts(*FindLanguage(Code));
  if (!Texts) return false;
  ApplyMessageTexts(ParseMessageLines(Texts->Messages));
  // State is filled only after the resource was read.
  S.Code = Code;
  S.Table = TTranslationTable::FromLines(Texts->Captions);
  S.Parentheses = UsesParentheses(Code);
  return true;
}

bool ApplyLanguageSetting(const ISettingsStore& Store) {
  return ApplyLanguage(ReadLanguageSetting(Store));
}

int CurrentLanguage() {
  return State().Code;
}

const TTranslationTable& CurrentTable() {
  return State().Table;
}

bool HotkeyInParentheses() {
  return State().Parentheses;
}

bool LanguageHasCase() {
  return !State().Parentheses;
}

bool LanguageIsRightToLeft() {
  // Code is always 0 or a code with texts, so FindLanguage finds it.
  return FindLanguage(State().Code)->RightToLeft;
}

} // namespace plotiva
