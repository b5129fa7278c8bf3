// The languages the program speaks: codes, names, the stored choice, and applying
// a language (its message texts and its caption table).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace plotiva {

class ISettingsStore;
class TTranslationTable;

struct TLanguage {
  int Code;
  const char* Name;   // as the user sees it in the choice dialog
  const char* Locale; // names the language's text resource ("de", "pt_BR")
  bool RightToLeft;
};

// The value name of the stored choice under the editor key; absent means -1.
extern const QString LanguageSettingName;
constexpr int LanguageNeverChosen = -1;

// Every language by code, English (0) first; null for an unknown code.
const TLanguage* FindLanguage(int Code);
// The languages in the order the choice dialog lists them, as "Name,Code" items.
QStringList LanguageChoiceItems();
// True for the codes that have texts (1 to 34).
bool LanguageHasTexts(int Code);
// A code or a name (case ignored); nothing when it names no language.
std::optional<int> ParseLanguage(const QString& Text);

int ReadLanguageSetting(const ISettingsStore& Store);
void WriteLanguageSetting(ISettingsStore& Store, int Code);

// Runs the language procedure of Code: replaces every message text (English for a
// code without texts) and installs its caption table. Returns false, leaving
// English in place, when the language's resource cannot be read.
bool ApplyLanguage(int Code);
// ApplyLanguage with the stored choice.
bool ApplyLanguageSetting(const ISettingsStore& Store);

// The state the last ApplyLanguage left.
int CurrentLanguage();
const TTranslationTable& CurrentTable();
// Chinese and Japanese show hotkeys as "(&F)" after the text and have no letter case.
bool HotkeyInParentheses();
bool LanguageHasCase();
bool LanguageIsRightToLeft();

} // namespace plotiva
