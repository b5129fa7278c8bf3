// The spreadsheet source's editor page: the workbook file, its worksheet, and the
// cell ranges of the values and the labels.
#pragma once

#include "editors/SourceEditors.h"

class QGroupBox;

namespace plotiva {

class TKelExcelSource;

// "&Excel file:" with "&Browse...", "&Worksheet:", "&Values Range:" and
// "&Labels Range:". The sheet list and the ranges wait for a workbook and a sheet.
class TExcelSourceForm : public TSourceEditorPage {
public:
  TExcelSourceForm(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                   QWidget* Parent = nullptr);
  ~TExcelSourceForm() override;

  TKelExcelSource& Source() const;
  QLineEdit* FileEdit() const { return FFileEdit; }
  QPushButton* BrowseButton() const { return FBrowse; }
  QComboBox* SheetBox() const { return FSheetBox; }
  QLineEdit* ValuesFromEdit() const { return FValuesFrom; }
  QLineEdit* ValuesToEdit() const { return FValuesTo; }
  QLineEdit* LabelsFromEdit() const { return FLabelsFrom; }
  QLineEdit* LabelsToEdit() const { return FLabelsTo; }
  // Asks for the workbook to read (empty: cancel); a file dialog unless replaced.
  std::function<QString()> AskFileName;
  // Fills the sheet list with the sheets of the workbook named in the file edit
  // (a failure is shown and leaves the list empty).
  void FillSheetList();

protected:
  void ApplyChanges() override;

private:
  void EnableRanges(bool Enabled);

  QLineEdit* FFileEdit = nullptr;
  QPushButton* FBrowse = nullptr;
  QComboBox* FSheetBox = nullptr;
  QLineEdit* FValuesFrom = nullptr;
  QLineEdit* FValuesTo = nullptr;
  QLineEdit* FLabelsFrom = nullptr;
  QLineEdit* FLabelsTo = nullptr;
};

} // namespace plotiva
