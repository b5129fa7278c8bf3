// The web gallery's question: the address of a chart to load, typed or picked from
// the addresses used before.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace plotiva {

class TWebGalleryDialog : public QDialog {
public:
  // Addresses: offered in this order; Current (when not empty) comes first.
  TWebGalleryDialog(const QStringList& Addresses, const QString& Current,
                    QWidget* Parent = nullptr);
  QComboBox* AddressBox() const { return FAddress; }
  // The address as typed or picked, without surrounding blanks.
  QString Address() const;

private:
  QComboBox* FAddress;
};

} // namespace plotiva
