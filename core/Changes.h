// Change notices: the owner notification of attribute objects, holding notices
// back while an object copies another, and the one set-if-changed step every
// property setter goes through.
#pragma once

#include <functional>
#include <utility>

namespace plotiva {

class TPersistent;

// The owner notification of attribute objects: called with the object that changed.
using TNotifyEvent = std::function<void(TPersistent& Sender)>;

// Stores Value in Field and calls Notify, unless they are already equal, so that
// giving a setter the value it holds never repaints. True when Field changed.
template <class T, class U, class F> bool SetIfChanged(T& Field, U&& Value, F&& Notify) {
  if (Field == Value) return false;
  Field = std::forward<U>(Value);
  std::invoke(std::forward<F>(Notify));
  return true;
}

// Holds back the notifications an object sends while it copies another (its own
// and those of its sub-objects), so that the owner hears of the copy at most once.
template <class TEvent> class TChangeBatch {
public:
  explicit TChangeBatch(TEvent& Event) : FEvent(Event), FSaved(std::move(Event)) {
    FEvent = [this](auto&) { FChanged = true; };
  }
  TChangeBatch(const TChangeBatch&) = delete;
  TChangeBatch& operator=(const TChangeBatch&) = delete;
  ~TChangeBatch() { FEvent = std::move(FSaved); }
  bool Changed() const { return FChanged; }

private:
  TEvent& FEvent;
  TEvent FSaved;
  bool FChanged = false;
};

} // namespace plotiva
