// "Available Languages": the choice of the language the program speaks.
#pragma once

#include <QDialog>

class QListWidget;

namespace plotiva {

class ISettingsStore;

class TLanguageDialog : public QDialog {
public:
  // Lists the languages with the stored one selected (else the first).
  explicit TLanguageDialog(ISettingsStore& Settings, QWidget* Parent = nullptr);
  QListWidget* List() const { return FList; }
  // The code of the selected item.
  int SelectedCode() const;
  // Stores the selected code (OK, or a double click on an item).
  void accept() override;

private:
  ISettingsStore& FSettings;
  QListWidget* FList;
};

// Shows the dialog; true when OK stored a choice.
bool ChooseLanguage(ISettingsStore& Settings, QWidget* Parent);

} // namespace plotiva
