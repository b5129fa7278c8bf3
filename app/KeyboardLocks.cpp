// Kept apart: the X headers define macros (Bool, None, Status) that clash with Qt's names.
#include "app/KeyboardLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace plotiva {

std::optional<std::array<bool, 3>> KeyboardLocks() {
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* Connection = X11 ? X11->display() : nullptr;
  if (!Connection) return std::nullopt;
  const char* Names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  std::array<bool, 3> Locks{};
  for (size_t i = 0; i < Locks.size(); ++i) {
    const Atom Name = XInternAtom(Connection, Names[i], True);
    int On = 0;
    if (Name != None && XkbGetNamedIndicator(Connection, Name, nullptr, &On, nullptr, nullptr))
      Locks[i] = On != 0;
  }
  return Locks;
}

} // namespace plotiva
