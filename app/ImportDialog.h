// "Import Data...": a delimited text file, or a range of a workbook's sheet, shown
// as the table the reader proposes (separator and header, or sheet and range; a
// role per column; the first rows), which the person may change before the chart
// is made from it.
#pragma once

#include "io/TableReader.h"
#include "io/WorkbookTable.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QCheckBox;
class QLabel;
class QFormLayout;
class QLineEdit;
class QTableWidget;

namespace plotiva {

class TChart;

class TImportDialog : public QDialog {
public:
  // Reads the sample of FileName (a workbook: its first sheet's used range) and
  // proposes its layout; raises EKelError when the file cannot be read or holds
  // no table.
  explicit TImportDialog(const QString& FileName, QWidget* Parent = nullptr);
  ~TImportDialog() override;

  const TTableLayout& Layout() const { return FLayout; }
  const QString& FileName() const { return FFileName; }
  QTableWidget& Preview() const { return *FPreview; }
  // Null for workbooks.
  QComboBox* SeparatorChoice() const { return FSeparator; }
  // The sheet and the range's corners; null for text tables.
  QComboBox* SheetChoice() const { return FSheet; }
  QLineEdit* RangeFrom() const { return FFrom; }
  QLineEdit* RangeTo() const { return FTo; }
  // The role chooser above column Index of the preview.
  QComboBox* RoleChoice(int Index) const;

  // The whole table by the layout: every row of the file (the long part of an
  // import, reporting its progress), or the cells of the range.
  TTableData ReadData() const;
  // Adds the table's series to Chart, as lines.
  void FillChart(TChart& Chart, const TTableData& Data) const;

  // Rows of the file shown under the roles.
  static constexpr int PreviewRows = 50;

private:
  void BuildTextChoices(QFormLayout& Form);
  void BuildWorkbookChoices(QFormLayout& Form);
  void Propose();
  void ProposeText();
  void ProposeRange();
  // The sheet's used range in the range fields, and its proposal.
  void ShowSheet();
  // An empty table and the reason in place of the summary; OK waits.
  void ShowNothing(const QString& Reason);
  void KeepProposedOrder();
  // The proposal anew: the preview with a role chooser per column.
  void ShowLayout();
  // The choosers and the summary after a role changed.
  void ShowRoles();
  void SetRole(int Column, int RoleIndex);
  const TWorksheetCells& Sheet() const;

  QString FFileName;
  TTableSample FSample;
  std::unique_ptr<TWorkbook> FBook; // null for text tables
  TWorksheetRange FRange;
  TTableLayout FLayout;
  QComboBox* FSeparator = nullptr;
  QCheckBox* FHeader = nullptr;
  QComboBox* FSheet = nullptr;
  QLineEdit* FFrom = nullptr;
  QLineEdit* FTo = nullptr;
  QLabel* FSummary = nullptr;
  QTableWidget* FPreview = nullptr;
  QString FError; // why the last proposal failed, shown instead of the summary
  bool FShowing = false;
  int FProposedX = -1;
  bool FProposedDescending = false;
};

} // namespace plotiva
