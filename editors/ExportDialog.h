// The export dialog: picture formats with their options and size, the chart file
// (native page) and the series data (data page); copy, save, mail and preview.
#pragma once

#include "export/ExportDialogModel.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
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
  // Asks for the file to save (Qt dialog filter list, preselected entry, which comes
  // back as the chosen one); empty: cancel.
  std::function<QString(const QStringList& Filters, QString& Selected)> AskSaveFileName;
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
  QComboBox* DataFormatBox() const { return FDataFormat; }
  QPlainTextEdit* DataPreviewText() const { return FDataPreview; }

protected:
  void done(int Result) override;

private:
  QWidget* MakePicturePage();
  QWidget* MakeSizePage();
  QWidget* MakeNativePage();
  QWidget* MakeDataPage();
  // Takes the data page's controls into the model and refreshes its preview.
  void DataChanged();
  void PageChanged();
  void RefreshButtons();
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
  QLabel* FNativeSize = nullptr;
  QComboBox* FDataSeries = nullptr;
  QComboBox* FDataFormat = nullptr;
  QCheckBox* FDataIndex = nullptr;
  QCheckBox* FDataLabels = nullptr;
  QCheckBox* FDataHeader = nullptr;
  QCheckBox* FDataColors = nullptr;
  QComboBox* FDelimiter = nullptr;
  QLineEdit* FCustomDelimiter = nullptr;
  QLineEdit* FQuotes = nullptr;
  QComboBox* FEncoding = nullptr;
  QComboBox* FXmlEncoding = nullptr;
  QLineEdit* FValueFormat = nullptr;
  QCheckBox* FUseSeriesFormat = nullptr;
  QPlainTextEdit* FDataPreview = nullptr;
  QPushButton* FCopy = nullptr;
  QPushButton* FSave = nullptr;
  QPushButton* FSend = nullptr;
  QPushButton* FPreview = nullptr;
  bool FUpdating = false;
};

} // namespace plotiva
