// The window's import of tables: File > Import Data... and tables or workbooks
// dropped on the window.
#include "app/ImportDialog.h"
#include "app/MainForm.h"
#include "app/ProgressPanel.h"
#include "core/Exceptions.h"

#include <QFileDialog>
#include <QFileInfo>

namespace plotiva {

void TMainForm::ImportData(const QString& FileName) {
  QString Name = FileName;
  if (Name.isEmpty())
    Name = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Data"), QString(),
        QStringLiteral("Text tables (*.csv *.tsv *.txt *.dat *.prn);;"
                       "Microsoft Excel files (*.xls *.xlsx);;"
                       "OpenDocument spreadsheets (*.ods);;All files (*)"));
  if (Name.isEmpty()) return;
  try {
    TImportDialog Dialog(Name, this);
    if (Dialog.exec() != QDialog::Accepted) return;
    // The rows are read before the chart is touched or the save question asked:
    // a cancelled import leaves the document as it was.
    TTableData Data;
    if (!FProgress->Run(QStringLiteral("Opening %1").arg(QFileInfo(Name).fileName()),
                        [&] { Data = Dialog.ReadData(); }) ||
        !FDocument->New())
      return;
    Dialog.FillChart(FDocument->Chart(), Data);
    FDocument->SetModified(true);
  } catch (const std::exception& Error) {
    FPrompts->ShowError(QString::fromUtf8(Error.what()));
  }
}

} // namespace plotiva
