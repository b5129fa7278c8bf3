// Chart themes in the main window: the look of new charts, the theme dialog and
// the tool bar's list of themes.
#include "app/MainForm.h"
#include "core/ChangeRecorder.h"
#include "editors/ThemeSelector.h"
#include "themes/ChartTheme.h"

#include <QComboBox>
#include <QToolBar>

namespace plotiva {

void TMainForm::SetUpChartThemes() {
  RegisterThemes();
  AddThemesEditorPage();
  // A stored index outside the registry means the default theme.
  FDocument->DefaultTheme = ClampedThemeIndex(FDocument->DefaultTheme);
  FDocument->ApplyTheme = [](TCustomChart& Chart, int Theme, int Palette) {
    ApplyChartTheme(*ChartThemes().GetTheme(ClampedThemeIndex(Theme)), Chart, Palette);
  };
}

void TMainForm::ChooseChartTheme() {
  // Whatever the dialog confirms is one step; its preview is no part of the document.
  const TChangeGroup Step(QStringLiteral("Apply Theme"));
  TChartThemeSelector Dialog(FDocument->Chart(), false, this);
  if (Dialog.exec() == QDialog::Accepted) MarkModified();
}

void TMainForm::CreateThemeBar() {
  QToolBar* Bar = addToolBar(QStringLiteral("Themes"));
  auto* List = FThemeList = new QComboBox(Bar);
  List->setToolTip(QStringLiteral("Gives the chart the look of a theme"));
  TThemeNames Names;
  AddThemeNames(Names);
  for (const auto& Entry : Names) List->addItem(Entry.first);
  List->setCurrentIndex(-1);
  List->setPlaceholderText(QStringLiteral("Theme"));
  Bar->addWidget(List);
  connect(List, &QComboBox::activated, this, [this](int Index) {
    if (const TChartThemeClass* Theme = ChartThemes().GetTheme(Index)) {
      const TChangeGroup Step(QStringLiteral("Apply Theme"));
      ApplyChartTheme(*Theme, FDocument->Chart());
      MarkModified();
    }
  });
}

} // namespace plotiva
