// "Import Data...": a delimited text file shown as the table the reader proposes
// (separator, header, a role per column, the first rows), which the person may
// change before the chart is made from it.
#pragma once

#include "io/TableReader.h"

#include <QDialog>

class QComboBox;
class QCheckBox;
class QLabel;
class QTableWidget;

namespace plotiva {

class TChart;

class TImportDialog : public QDialog {
public:
  // Reads the sample of FileName and proposes its layout; raises EKelError when
  // the file cannot be read or holds no table.
  explicit TImportDialog(const QString& FileName, QWidget* Parent = nullptr);

  const TTableLayout& Layout() const { return FLayout; }
  const QString& FileName() const { return FFileName; }
  QTableWidget& Preview() const { return *FPreview; }
  QComboBox& SeparatorChoice() const { return *FSeparator; }
  // The role chooser above column Index of the preview.
  QComboBox* RoleChoice(int Index) const;

  // Reads the whole file by the layout and adds its series to Chart, as lines.
  static void FillChart(TChart& Chart, const QString& FileName, const TTableLayout& Layout);

  // Rows of the file shown under the roles.
  static constexpr int PreviewRows = 50;

private:
  void Propose();
  void KeepProposedOrder();
  // The proposal anew: the preview with a role chooser per column.
  void ShowLayout();
  // The choosers and the summary after a role changed.
  void ShowRoles();
  void SetRole(int Column, int RoleIndex);

  QString FFileName;
  TTableSample FSample;
  TTableLayout FLayout;
  QComboBox* FSeparator = nullptr;
  QCheckBox* FHeader = nullptr;
  QLabel* FSummary = nullptr;
  QTableWidget* FPreview = nullptr;
  bool FShowing = false;
  int FProposedX = -1;
  bool FProposedDescending = false;
};

} // namespace plotiva
