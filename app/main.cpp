// plotiva-office: the desktop application. An optional first argument names a
// chart file to open.
#include "app/MainForm.h"
#include "core/Settings.h"
#include "functions/Registration.h"
#include "tools/Registration.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Plotiva Office"));
  QApplication::setApplicationDisplayName(QStringLiteral("Plotiva Office"));
  plotiva::StartChartLibrary();
  plotiva::RegisterTools();
  plotiva::SetSettingsStore(std::make_unique<plotiva::TFileSettings>());
  plotiva::TMainForm Form(plotiva::SettingsStore());
  const QStringList Args = App.arguments();
  if (Args.size() > 1) Form.SetStartFile(Args.at(1));
  Form.show();
  return App.exec();
}
