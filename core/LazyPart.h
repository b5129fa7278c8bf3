// An owned sub-object that is often not needed (a gradient, a picture, an emboss):
// made on first read, freed by setting it to null, copied only when a source has one.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace plotiva {

template <class T> class TLazyPart {
public:
  using TMaker = std::function<std::unique_ptr<T>()>;

  // Make builds the object with its change notice and its owner's defaults.
  explicit TLazyPart(TMaker Make) : FMake(std::move(Make)) {}
  TLazyPart(const TLazyPart&) = delete;
  TLazyPart& operator=(const TLazyPart&) = delete;

  // The object, made on first read.
  T* Get() {
    if (!FPart) FPart = FMake();
    return FPart.get();
  }
  // The object only when it exists: copying and writing never make one.
  T* Existing() const { return FPart.get(); }

  // Copies Value into the object (making it), or frees it when Value is null.
  // True when a part was freed, which the owner reports as a change.
  bool Set(const T* Value) {
    if (Value) {
      if (Value != FPart.get()) Get()->Assign(*Value);
      return false;
    }
    if (!FPart) return false;
    FPart.reset();
    return true;
  }

  T* operator->() const { return FPart.get(); }
  T& operator*() const { return *FPart; }
  explicit operator bool() const { return FPart != nullptr; }
  T* get() const { return FPart.get(); }
  void reset() { FPart.reset(); }

private:
  TMaker FMake;
  std::unique_ptr<T> FPart;
};

} // namespace plotiva
