// plotiva-office: the desktop application. An optional first argument names a
// chart file to open; "--screenshot FOLDER" first saves a picture of each main tab,
// of the commander bar and the inspector, and of each page of the chart editor there
// and quits (how the program's look is checked without a person). "--language CODE|NAME"
// shows this run in that language without storing the choice.
#include "app/MainForm.h"
#include "app/Recovery.h"
#include "core/Settings.h"
#include "db/Registration.h"
#include "editors/ChartEditor.h"
#include "editors/FormTranslation.h"
#include "editors/KelCommander.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "tools/Registration.h"
#include "translations/Languages.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

void SaveTabPictures(plotiva::TMainForm& Form, const QString& Folder) {
  QDir().mkpath(Folder);
  QTabWidget* Tabs = Form.MainTabs();
  for (int i = 0; i < Tabs->count(); ++i) {
    Tabs->setCurrentIndex(i);
    QApplication::processEvents();
    Form.grab().save(
        QDir(Folder).filePath(QStringLiteral("office-%1.png").arg(Tabs->tabText(i).toLower())));
  }
}

// The standard bar with the commander, and the inspector, each on its own.
void SaveBarPictures(plotiva::TMainForm& Form, const QString& Folder) {
  Form.Commander()->parentWidget()->grab().save(
      QDir(Folder).filePath(QStringLiteral("office-commander.png")));
  Form.InspectorDock()->grab().save(QDir(Folder).filePath(QStringLiteral("office-inspector.png")));
}

// The chart editor's pages, each as "office-editor-<page>.png". The editor keeps
// its size and place in a store of its own, so the user's stay as they were.
void SaveEditorPictures(plotiva::TMainForm& Form, const QString& Folder) {
  using namespace plotiva;
  TMemorySettings Settings;
  TChartEditor Editor(Settings);
  Editor.Chart = &Form.Document().Chart();
  const std::unique_ptr<TChartEditForm> Dialog = Editor.CreateForm(&Form);
  Dialog->resize(760, 560);
  Dialog->show();
  auto Save = [&](const TChartEditorPage& Page, const QString& Name) {
    if (!Dialog->VisiblePages().Shows(Page.Main)) return;
    Dialog->ShowPage(Page);
    QApplication::processEvents();
    Dialog->grab().save(
        QDir(Folder).filePath(QStringLiteral("office-editor-%1.png").arg(Name.toLower())));
  };
  for (int i = 0; i < ChartSubPageCount; ++i)
    Save({TChartMainPage::Chart, TChartSubPage(i)},
         QStringLiteral("chart-") + SubPageCaption(TChartSubPage(i)));
  for (int i = int(TChartMainPage::Series); i < ChartMainPageCount; ++i)
    Save({TChartMainPage(i), std::nullopt}, MainPageCaption(TChartMainPage(i)));
  // The pages of the extensions (themes), named by their tabs.
  for (int i = ChartMainPageCount; i < Dialog->MainPages()->count(); ++i) {
    Dialog->MainPages()->setCurrentIndex(i);
    QApplication::processEvents();
    Dialog->grab().save(QDir(Folder).filePath(
        QStringLiteral("office-editor-%1.png").arg(Dialog->MainPages()->tabText(i).toLower())));
  }
  Dialog->accept();
}

} // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Plotiva Office"));
  plotiva::StartChartLibrary();
  plotiva::RegisterTools();
  plotiva::RegisterDataSourceClasses();
  plotiva::RegisterDatabaseClasses();
  plotiva::SetSettingsStore(std::make_unique<plotiva::TFileSettings>());
  QStringList Args = App.arguments().mid(1);
  // The language comes first: the window is built and translated in it.
  std::optional<int> Language;
  if (const qsizetype At = Args.indexOf(QStringLiteral("--language"));
      At >= 0 && At + 1 < Args.size()) {
    Language = plotiva::ParseLanguage(Args.at(At + 1));
    Args.remove(At, 2);
  }
  if (Language)
    plotiva::ApplyLanguage(*Language);
  else
    plotiva::ApplyLanguageSetting(plotiva::SettingsStore());
  plotiva::InstallFormTranslation();
  plotiva::TMainForm Form(plotiva::SettingsStore());
  Form.TranslateTexts();
  QString ShotFolder;
  if (Args.size() >= 2 && Args.first() == u"--screenshot") {
    ShotFolder = Args.at(1);
    Args = Args.mid(2);
  }
  if (!Args.isEmpty()) Form.SetStartFile(Args.first());
  // A picture run leaves the user's recovery files alone.
  if (ShotFolder.isEmpty()) Form.StartRecovery(plotiva::RecoveryFolder());
  Form.show();
  if (!ShotFolder.isEmpty())
    QTimer::singleShot(500, &Form, [&Form, ShotFolder] {
      SaveTabPictures(Form, ShotFolder);
      SaveBarPictures(Form, ShotFolder);
      SaveEditorPictures(Form, ShotFolder);
      QApplication::quit();
    });
  return App.exec();
}
