// The window's import of text tables: File > Import Data... and tables dropped on
// the window.
#include "app/ImportDialog.h"
#include "app/MainForm.h"
#include "core/Exceptions.h"

#include <QFileDialog>

namespace plotiva {

void TMainForm::ImportData(const QString& FileName) {
  QString Name = FileName;
  if (Name.isEmpty())
    Name = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Data"), QString(),
        QStringLiteral("Text tables (*.csv *.tsv *.txt *.dat *.prn);;All files (*)"));
  if (Name.isEmpty()) return;
  try {
    TImportDialog Dialog(Name, this);
    if (Dialog.exec() != QDialog::Accepted || !FDocument->New()) return;
    TImportDialog::FillChart(FDocument->Chart(), Name, Dialog.Layout());
    FDocument->SetModified(true);
  } catch (const std::exception& Error) {
    FPrompts->ShowError(QString::fromUtf8(Error.what()));
  }
}

} // namespace plotiva
