/*
 * Runs the update as one button whose caption is its state: Connect asks TVersionCheck for the
 * version file, Update downloads the installer once a newer version was offered, and OK installs
 * any saved installer and closes. Messages go to a word-wrapped label, the result of Install is
 * kept in FStarted for the caller, and any EKelError from a step is shown through the prompts.
 */
#include "app/UpdateDialog.h"

#include "app/DocumentController.h"
#include "core/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace plotiva {

namespace {
const QString ConnectText = QStringLiteral("&Connect...");
const QString UpdateText = QStringLiteral("&Update...");
const QString OkText = QStringLiteral("OK");
} // namespace

TUpdateDialog::TUpdateDialog(const QString& Server, IDocumentPrompts& Prompts,
                             TDocumentController& Document, QWidget* Parent)
    : QDialog(Parent), FPrompts(Prompts), FDocument(Document), FCheck(Server) {
  setWindowTitle(QStringLiteral("Update Version"));
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(new QLabel(QString::fromLatin1(CurrentVersionText), this));
  FMessage = new QLabel(this);
  FMessage->setWordWrap(true);
  // Room for the longest message, which arrives after the dialog is laid out.
  FMessage->setMinimumSize(FMessage->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48,
                           FMessage->fontMetrics().lineSpacing() * 3);
  Layout->addWidget(FMessage);
  FButton = new QPushButton(ConnectText, this);
  Layout->addWidget(FButton, 0, Qt::AlignRight);
  connect(FButton, &QPushButton::clicked, this, &TUpdateDialog::Step);
}

void TUpdateDialog::ShowMessage(const QString& Text, const QString& Color) {
  FMessage->setStyleSheet(Color.isEmpty() ? QString() : QStringLiteral("color: #%1").arg(Color));
  FMessage->setText(Text);
}

// The caption read before it is replaced picks the step. The button says OK unless Connect offers
// an update, so after a failed or finished step the next click takes the last branch. That branch
// installs only when Update saved a file, and closes the dialog either way.
void TUpdateDialog::Step() {
  const QString Was = FButton->text();
  FButton->setText(OkText);
  try {
    if (Was == ConnectText) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const QString Text = FCheck.Connect();
      QApplication::restoreOverrideCursor();
      ShowMessage(Text, FCheck.UpdateOffered() ? QStringLiteral("008000") : QString());
      if (FCheck.UpdateOffered()) FButton->setText(UpdateText);
    } else if (Was == UpdateText) {
      ShowMessage(QString());
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const QString Text = FCheck.Update();
      QApplication::restoreOverrideCursor();
      ShowMessage(Text, QStringLiteral("FF0000"));
    } else {
      if (!FCheck.InstallerFile().isEmpty())
        FStarted = FCheck.Install(FPrompts, FDocument, LaunchInstaller);
      accept();
    }
  } catch (const EKelError& Error) {
    // Balances the wait cursor that was set before Connect or Update threw.
    QApplication::restoreOverrideCursor();
    FPrompts.ShowError(Error.Message());
  }
}

} // namespace plotiva
