// Window options kept between runs: chosen integer or Boolean properties of
// objects (a menu item's "checked", a panel's "visible") and the main window's
// placement, in the settings store under one key.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace plotiva {

class ISettingsStore;

struct TKelConfigItem {
  QString Ident;       // the value's name under the key
  QByteArray PropName; // an integer or Boolean property of Instance
  QPointer<QObject> Instance;
};

// What the store holds of a window's placement; absent values are empty.
struct TStoredPlacement {
  std::optional<int> Left, Top, Width, Height;
};

// The smallest window a stored size may give.
inline constexpr int MinimumFormWidth = 320;
inline constexpr int MinimumFormHeight = 240;

// Where a window with geometry Current goes: a stored edge beyond the desktop
// becomes the desktop's edge, the size stays within the desktop and above the
// minimum, and the window is moved back to lie within the desktop.
QRect PlacedGeometry(const QRect& Current, const TStoredPlacement& Stored, const QRect& Desktop);

// Where a window opens before anything is stored: four fifths of the screen's free
// area each way (never below the minimum), centred on it.
QRect FirstGeometry(const QRect& Available);

class TKelConfiguration {
public:
  TKelConfiguration(ISettingsStore& Store, const QString& Ident);

  void Add(const QString& Ident, const char* PropName, QObject* Instance);
  void Add(QWidget* Form);
  // The virtual desktop the window is kept on; by default all screens together.
  void SetDesktop(const QRect& Desktop) { FDesktop = Desktop; }

  // A missing key or value leaves the current state.
  void Load();
  void Save();

private:
  QRect Desktop() const;
  ISettingsStore& FStore;
  QString FIdent;
  std::vector<TKelConfigItem> FItems;
  QPointer<QWidget> FForm;
  std::optional<QRect> FDesktop;
};

} // namespace plotiva
