// The main window in the chosen language.
#include "app/FormatBars.h"
#include "app/LanguageDialog.h"
#include "app/MainForm.h"
#include "core/Messages.h"
#include "editors/ChartGridView.h"
#include "editors/FormTranslation.h"
#include "editors/KelCommander.h"
#include "themes/ChartTheme.h"
#include "translations/Languages.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

namespace plotiva {

void TMainForm::TranslateTexts() {
  // The user's data: series and source names, cells, the chart's text, the chart's
  // parts by name, file, font and style names, the document's name in the title.
  const QList<QObject*> Data = {FSeriesList, FSourceList, FGrid,      FTextView,
                                FPartList,   FReopenMenu, FThemeMenu, FFontBar->NameBox()};
  for (QObject* Control : Data)
    KeepUntranslated(Control);
  // Status panel 0 is written in the language by the window itself.
  KeepUntranslated(FStatus[0]);
  KeepTitleUntranslated(this);
  TranslateForm(this);
}

void TMainForm::ChooseInterfaceLanguage() {
  if (!ChooseLanguage(FSettings, this)) return;
  ApplyLanguageSetting(FSettings);
  LanguageChanged();
}

void TMainForm::LanguageChanged() {
  ShowSelectionText();
  FCommander->ChooseMode(TCommanderMode(FCommander->DefaultButton())); // its hint, panel 2
  FStatus[3]->setText(FDocument->Modified() ? MsgText(TMsg::StatusModified) : QString());
  TThemeNames Names;
  AddThemeNames(Names);
  for (int i = 0; i < FThemeList->count() && i < int(Names.size()); ++i)
    FThemeList->setItemText(i, Names[size_t(i)].first);
  RetranslateOpenForms();
}

} // namespace plotiva
