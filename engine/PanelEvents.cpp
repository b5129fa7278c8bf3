/*
 * Keeps the panel's listener list in registration order: Add skips null and listeners already
 * present, Remove erases every matching entry, and Contains searches linearly.
 */
#include "engine/PanelEvents.h"

#include <algorithm>

namespace plotiva {

void TKelEventListeners::Add(IKelEventListener* Listener) {
  if (Listener && !Contains(Listener)) FItems.push_back(Listener);
}

void TKelEventListeners::Remove(IKelEventListener* Listener) {
  // Removing a listener that was never added leaves the list unchanged.
  std::erase(FItems, Listener);
}

bool TKelEventListeners::Contains(const IKelEventListener* Listener) const {
  return std::find(FItems.begin(), FItems.end(), Listener) != FItems.end();
}

} // namespace plotiva
