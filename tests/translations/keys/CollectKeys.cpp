// Writes the key list the language tables are checked against: every caption, menu
// text and hint of the application's forms and of the element menu of each part of the
// chart, as their walk finds them (on the offscreen platform, in English), and every
// message text. One line per key:
// "FORM<TAB>KEY", with "message" as the form of the message texts.
// Usage: collect_translation_keys OUT
#include "app/LanguageDialog.h"
#include "app/MainForm.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "editors/ChartEditor.h"
#include "editors/ExportDialog.h"
#include "editors/FormTranslation.h"
#include "editors/ThemeSelector.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "tools/Registration.h"
#include "translations/MessageTexts.h"
#include "translations/TranslationTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <cstdio>
#include <set>

using namespace plotiva;

namespace {

// Program identifiers that forms show as values (enumeration names such as
// "bsArrow", class names such as "TBarSeries", component names such as "Series1",
// colours, sets) are no captions: they stay as they are in every language.
bool IsIdentifier(const QString& Text) {
  static const QRegularExpression Identifier(QStringLiteral(
      R"(^([a-z]{1,4}[A-Z]\w*|T[A-Z]\w+|#[0-9A-Fa-f]{6}|\[.*\]|\w+: T\w+|[A-Za-z]+\d+)$)"));
  return Identifier.match(Text.trimmed()).hasMatch();
}

class TKeyCollector : public ICaptionSink {
public:
  explicit TKeyCollector(std::set<QString>& Keys) : FKeys(Keys) {}
  bool Caption(QString& Text) override {
    if (IsIdentifier(Text)) return false;
    const QString Key = CaptionKey(Text);
    // Texts without a letter (numbers, symbols) have nothing to translate, nor
    // has one letter alone: buttons show one in place of a missing icon.
    if (Key.size() > 1 &&
        std::any_of(Key.begin(), Key.end(), [](QChar C) { return C.isLetter(); }))
      FKeys.insert(Key);
    return false;
  }

private:
  std::set<QString>& FKeys;
};

std::map<QString, std::set<QString>> Forms;

void Collect(const QString& Form, QWidget* Widget) {
  TKeyCollector Sink(Forms[Form]);
  WalkCaptions(Widget, Sink);
}

// The editor builds its pages on their first visit: each is visited first.
void CollectEditor(TMainForm& Main, ISettingsStore& Settings) {
  TChartEditor Editor(Settings);
  Editor.Chart = &Main.Document().Chart();
  const std::unique_ptr<TChartEditForm> Dialog = Editor.CreateForm(&Main);
  Dialog->show();
  for (int i = 0; i < ChartSubPageCount; ++i)
    Dialog->ShowPage({TChartMainPage::Chart, TChartSubPage(i)});
  for (int i = int(TChartMainPage::Series); i < ChartMainPageCount; ++i)
    if (Dialog->VisiblePages().Shows(TChartMainPage(i)))
      Dialog->ShowPage({TChartMainPage(i), std::nullopt});
  // The pages of the extensions (themes).
  for (int i = ChartMainPageCount; i < Dialog->MainPages()->count(); ++i)
    Dialog->MainPages()->setCurrentIndex(i);
  QApplication::processEvents();
  Collect(QStringLiteral("editor"), Dialog.get());
  Dialog->hide();
}

// The element menu as each part of the chart's list makes it.
void CollectPartMenus(TMainForm& Main) {
  for (int i = 0; i < Main.PartList()->count(); ++i) {
    emit Main.PartList()->activated(i);
    Collect(QStringLiteral("parts"), Main.PartMenu());
  }
}

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: collect_translation_keys OUT\n");
    return 2;
  }
  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
  TMemorySettings Settings;
  TMainForm Main(Settings);
  Main.TranslateTexts(); // in English: marks the user's data, changes nothing
  Main.show();
  QApplication::processEvents();
  Collect(QStringLiteral("main"), &Main);
  CollectEditor(Main, Settings);
  CollectPartMenus(Main);
  TExportDialog Export(Main.Document().Chart(), &Main);
  Collect(QStringLiteral("export"), &Export);
  TChartThemeSelector Themes(Main.Document().Chart(), false, &Main);
  Collect(QStringLiteral("themes"), &Themes);
  TLanguageDialog Languages(Settings, &Main);
  Collect(QStringLiteral("language"), &Languages);

  const QString OutName = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(QFileInfo(OutName).absolutePath());
  QSaveFile Out(OutName);
  if (!Out.open(QIODevice::WriteOnly)) return 1;
  for (const auto& [Form, Keys] : Forms)
    for (const QString& Key : Keys)
      Out.write((Form + u'\t' + Key + u'\n').toUtf8());
  for (int i = 0; i < int(TMsg::Count); ++i)
    Out.write((QStringLiteral("message\t") + MessageKey(MsgEnglish(TMsg(i))) + u'\n').toUtf8());
  return Out.commit() ? 0 : 1;
}
