// plotiva-office: the desktop application. An optional first argument names a
// chart file to open; "--screenshot FOLDER" first saves a picture of each main tab
// there and quits (how the program's look is checked without a person).
#include "app/MainForm.h"
#include "app/Recovery.h"
#include "core/Settings.h"
#include "functions/Registration.h"
#include "tools/Registration.h"

#include <QApplication>
#include <QDir>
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

} // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Plotiva Office"));
  plotiva::StartChartLibrary();
  plotiva::RegisterTools();
  plotiva::SetSettingsStore(std::make_unique<plotiva::TFileSettings>());
  plotiva::TMainForm Form(plotiva::SettingsStore());
  QStringList Args = App.arguments().mid(1);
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
      QApplication::quit();
    });
  return App.exec();
}
