/*
 * Builds a labelled, editable combo box of earlier addresses with OK and Cancel buttons, and hands
 * back the trimmed text the user picked or typed.
 */
#include "app/WebGalleryDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace plotiva {

TWebGalleryDialog::TWebGalleryDialog(const QStringList& Addresses, const QString& Current,
                                     QWidget* Parent)
    : QDialog(Parent), FAddress(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Plotiva Office Web Gallery"));
  QStringList Offered = Addresses;
  if (!Current.isEmpty()) {
    // Removing Current before prepending it keeps it from being listed twice.
    Offered.removeAll(Current);
    Offered.prepend(Current);
  }
  FAddress->setEditable(true);
  FAddress->addItems(Offered);
  // Sized for 48 characters so long addresses stay readable.
  FAddress->setMinimumContentsLength(48);
  auto* Label = new QLabel(QStringLiteral("&Load Chart from Web address:"), this);
  // The buddy makes the label's mnemonic move focus to the combo box.
  Label->setBuddy(FAddress);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Column = new QVBoxLayout(this);
  Column->addWidget(Label);
  Column->addWidget(FAddress);
  Column->addWidget(Buttons);
}

QString TWebGalleryDialog::Address() const {
  return FAddress->currentText().trimmed();
}

} // namespace plotiva
