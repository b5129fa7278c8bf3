// The "Update Version" dialog: one button walks through connecting, downloading
// the installer and installing it.
#pragma once

#include "app/VersionCheck.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace plotiva {

class TUpdateDialog : public QDialog {
public:
  TUpdateDialog(const QString& Server, IDocumentPrompts& Prompts, TDocumentController& Document,
                QWidget* Parent = nullptr);
  // True once the installer runs: the program should end.
  bool InstallerStarted() const { return FStarted; }
  const QString& InstallerFile() const { return FCheck.InstallerFile(); }
  QLabel* Message() const { return FMessage; }
  QPushButton* Button() const { return FButton; }

private:
  void Step();
  void ShowMessage(const QString& Text, const QString& Color = {});

  IDocumentPrompts& FPrompts;
  TDocumentController& FDocument;
  TVersionCheck FCheck;
  QLabel* FMessage = nullptr;
  QPushButton* FButton = nullptr;
  bool FStarted = false;
};

} // namespace plotiva
