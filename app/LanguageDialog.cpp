/*
 * Splits each "Name,Code" string into a list item, shows the name and stores the integer code in a
 * data role, and makes the stored code's item current. Accepting, by OK or by a double click,
 * writes the current item's code to the settings before the dialog closes. ChooseLanguage runs the
 * dialog modally.
 */
#include "app/LanguageDialog.h"

#include "editors/FormTranslation.h"
#include "translations/Languages.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace plotiva {

namespace {
constexpr int CodeRole = Qt::UserRole;
}

TLanguageDialog::TLanguageDialog(ISettingsStore& Settings, QWidget* Parent)
    : QDialog(Parent), FSettings(Settings), FList(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Available Languages"));
  auto* Column = new QVBoxLayout(this);
  Column->addWidget(FList);
  // Each item is "Name,Code": the name is shown, the code kept with it.
  const int Stored = ReadLanguageSetting(Settings);
  int Selected = 0;
  for (const QString& Item : LanguageChoiceItems()) {
    // The code starts after the last comma, so a name that holds a comma stays whole: "Name, X,12"
    // gives the name "Name, X" and the code 12.
    const qsizetype Comma = Item.lastIndexOf(u',');
    auto* Entry = new QListWidgetItem(Item.left(Comma), FList);
    const int Code = Item.mid(Comma + 1).toInt();
    Entry->setData(CodeRole, Code);
    // count() - 1 is the row just added. When no code matches the stored one, row 0 stays
    // selected.
    if (Code == Stored) Selected = FList->count() - 1;
  }
  FList->setCurrentRow(Selected);
  // The names stay as each language calls itself in the list of every language.
  KeepUntranslated(FList);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Column->addWidget(Buttons);
}

int TLanguageDialog::SelectedCode() const {
  const QListWidgetItem* Item = FList->currentItem();
  // 0 when no item is current.
  return Item ? Item->data(CodeRole).toInt() : 0;
}

void TLanguageDialog::accept() {
  WriteLanguageSetting(FSettings, SelectedCode());
  QDialog::accept();
}

bool ChooseLanguage(ISettingsStore& Settings, QWidget* Parent) {
  TLanguageDialog Dialog(Settings, Parent);
  return Dialog.exec() == QDialog::Accepted;
}

} // namespace plotiva
