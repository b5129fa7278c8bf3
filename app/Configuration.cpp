/*
 * Restores and stores window options in an ISettingsStore, all under the one key given at
 * construction. Objects' properties and the main form are registered with Add before Load or Save.
 * Load reads each value as trimmed text parsed to an integer, skipping any that is missing or not
 * a number, and fits the stored placement to the desktop with PlacedGeometry. Save writes the
 * properties and, unless the form is maximized, its geometry.
 */
#include "app/Configuration.h"

#include "core/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace plotiva {

namespace {

// An edge within the desktop stays; one beyond it starts the desktop again.
int PlacedEdge(int Stored, int Size, int DesktopStart, int DesktopSize) {
  // Outside the desktop counts as unplaced: with a desktop from 0 to 1920, a stored 2500 or -50
  // both give 0.
  if (Stored < DesktopStart || Stored >= DesktopStart + DesktopSize) return DesktopStart;
  // Inside, the window is pushed back so it ends on the desktop: Stored 1800 with Size 400 gives
  // min(1800, 1520) = 1520.
  return std::max(DesktopStart, std::min(Stored, DesktopStart + DesktopSize - Size));
}

int PlacedSize(int Stored, int Minimum, int DesktopSize) {
  // Capped at the desktop, then raised to the minimum, so the minimum wins on a desktop smaller
  // than it: 5000 on 1920 gives 1920, and 100 gives 320.
  return std::max(Minimum, std::min(Stored, DesktopSize));
}

std::optional<int> StoredInteger(const ISettingsStore& Store, const QString& Key,
                                 const QString& Name) {
  if (!Store.ValueExists(Key, Name)) return std::nullopt;
  bool Ok = false;
  // " 640 " reads as 640; "abc" counts as absent.
  const int Value = Store.ReadString(Key, Name, QString()).trimmed().toInt(&Ok);
  return Ok ? std::optional<int>(Value) : std::nullopt;
}

} // namespace

// Sizes come first because each edge is fitted using the size; an absent stored value keeps
// Current's.
QRect PlacedGeometry(const QRect& Current, const TStoredPlacement& Stored, const QRect& Desktop) {
  const int Width =
      PlacedSize(Stored.Width.value_or(Current.width()), MinimumFormWidth, Desktop.width());
  const int Height =
      PlacedSize(Stored.Height.value_or(Current.height()), MinimumFormHeight, Desktop.height());
  const int Left =
      PlacedEdge(Stored.Left.value_or(Current.left()), Width, Desktop.left(), Desktop.width());
  const int Top =
      PlacedEdge(Stored.Top.value_or(Current.top()), Height, Desktop.top(), Desktop.height());
  return QRect(Left, Top, Width, Height);
}

QRect FirstGeometry(const QRect& Available) {
  // A free area of 1920 by 1040 gives 1536 by 832, placed 192 and 104 in from the area's corner.
  const int Width = std::max(MinimumFormWidth, Available.width() * 4 / 5);
  const int Height = std::max(MinimumFormHeight, Available.height() * 4 / 5);
  return QRect(Available.left() + (Available.width() - Width) / 2,
               Available.top() + (Available.height() - Height) / 2, Width, Height);
}

TKelConfiguration::TKelConfiguration(ISettingsStore& Store, const QString& Ident)
    : FStore(Store), FIdent(Ident) {}

void TKelConfiguration::Add(const QString& Ident, const char* PropName, QObject* Instance) {
  FItems.push_back({Ident, QByteArray(PropName), Instance});
}

void TKelConfiguration::Add(QWidget* Form) {
  FForm = Form;
}

QRect TKelConfiguration::Desktop() const {
  if (FDesktop) return *FDesktop;
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen ? Screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

void TKelConfiguration::Load() {
  for (const TKelConfigItem& Item : FItems) {
    // The QPointer is null once its object is destroyed, so such items are skipped.
    if (!Item.Instance) continue;
    const std::optional<int> Value = StoredInteger(FStore, FIdent, Item.Ident);
    if (!Value) continue;
    const QVariant Current = Item.Instance->property(Item.PropName.constData());
    // The property's current type decides: a Boolean gets Value != 0, anything else the integer.
    Item.Instance->setProperty(Item.PropName.constData(), Current.typeId() == QMetaType::Bool
                                                              ? QVariant(*Value != 0)
                                                              : QVariant(*Value));
  }
  // The placement is read only when a FormState value exists.
  if (!FForm || !FStore.ValueExists(FIdent, QStringLiteral("FormState"))) return;
  const TStoredPlacement Stored{StoredInteger(FStore, FIdent, QStringLiteral("FormLeft")),
                                StoredInteger(FStore, FIdent, QStringLiteral("FormTop")),
                                StoredInteger(FStore, FIdent, QStringLiteral("FormWidth")),
                                StoredInteger(FStore, FIdent, QStringLiteral("FormHeight"))};
  FForm->setGeometry(PlacedGeometry(FForm->geometry(), Stored, Desktop()));
  if (FStore.ReadBool(FIdent, QStringLiteral("FormState"), false))
    FForm->setWindowState(FForm->windowState() | Qt::WindowMaximized);
}

void TKelConfiguration::Save() {
  // toInt turns a Boolean property into 0 or 1, matching what Load reads back.
  for (const TKelConfigItem& Item : FItems)
    if (Item.Instance)
      FStore.WriteInteger(FIdent, Item.Ident,
                          Item.Instance->property(Item.PropName.constData()).toInt());
  if (!FForm) return;
  const bool Maximized = FForm->isMaximized();
  FStore.WriteBool(FIdent, QStringLiteral("FormState"), Maximized);
  // A maximized window leaves the stored edges and size as they were.
  if (Maximized) return;
  const QRect Geometry = FForm->geometry();
  FStore.WriteInteger(FIdent, QStringLiteral("FormLeft"), Geometry.left());
  FStore.WriteInteger(FIdent, QStringLiteral("FormTop"), Geometry.top());
  FStore.WriteInteger(FIdent, QStringLiteral("FormWidth"), Geometry.width());
  FStore.WriteInteger(FIdent, QStringLiteral("FormHeight"), Geometry.height());
}

} // namespace plotiva
