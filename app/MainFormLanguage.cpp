// The main window in the chosen language.
#include "app/FormatBars.h"
#include "app/LanguageDialog.h"
#include "app/MainForm.h"
#include "editors/ChartGridView.h"
#include "editors/FormTranslation.h"
#include "translations/Languages.h"

#include <QFontComboBox>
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
  KeepTitleUntranslated(this);
  TranslateForm(this);
}

void TMainForm::ChooseInterfaceLanguage() {
  if (!ChooseLanguage(FSettings, this)) return;
  ApplyLanguageSetting(FSettings);
  RetranslateOpenForms();
}

} // namespace plotiva
