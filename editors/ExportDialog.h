// The export dialog: picture formats with their options and size, copy, save, mail
// and preview. The native and data pages wait for chart files and data exporters.
#pragma once

#include "export/ExportDialogModel.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace plotiva {

class TExportDialog : public QDialog {
public:
  explicit TExportDialog(TCustomKelPanel& Panel, QWidget* Parent = nullptr);
  ~TExportDialog() override;

  TExportDialogModel& Model() { return FModel; }
  // Asks for the file to save (Qt dialog filter list, preselected entry); empty: cancel.
  std::function<QString(const QStringList& Filters, const QString& Selected)> AskSaveFileName;
  // Shows an error of a command.
  std::function<void(const QString& Message)> ShowError;

  QTabWidget* Pages() const { return FPages; }
  QListWidget* FormatList() const { return FFormats; }
  QTabWidget* FormatTabs() const { return FFormatTabs; }
  QSpinBox* WidthBox() const { return FWidth; }
  QSpinBox* HeightBox() const { return FHeight; }
  QLabel* FileSizeLabel() const { return FFileSize; }
  QPushButton* CopyButton() const { return FCopy; }
  QPushButton* SaveButton() const { return FSave; }
  QPushButton* SendButton() const { return FSend; }
  QPushButton* PreviewButton() const { return FPreview; }

protected:
  void done(int Result) override;

private:
  QWidget* MakePicturePage();
  QWidget* MakeSizePage();
  void FormatSelected(int Row);
  void RefreshSize();
  // Runs a command with the wait cursor, showing its error.
  void Command(const std::function<void()>& Run);
  void SaveFile();

  TExportDialogModel FModel;
  QTabWidget* FPages = nullptr;
  QListWidget* FFormats = nullptr;
  QTabWidget* FFormatTabs = nullptr;
  QStackedWidget* FOptionPages = nullptr;
  QSpinBox* FWidth = nullptr;
  QSpinBox* FHeight = nullptr;
  QCheckBox* FKeepAspect = nullptr;
  QLabel* FFileSize = nullptr;
  QPushButton* FCopy = nullptr;
  QPushButton* FSave = nullptr;
  QPushButton* FSend = nullptr;
  QPushButton* FPreview = nullptr;
  bool FUpdating = false;
};

} // namespace plotiva
