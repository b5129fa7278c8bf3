/*
 * Keeps the registered classes as addresses in registration order and finds them by a linear,
 * case-insensitive name scan, so each TClassInfo must outlive its registration. Create and
 * CreateComponent both go through Get, which throws for an unknown name, and they refuse abstract
 * classes with the same class-not-found error.
 */
#include "core/ClassRegistry.h"

#include "core/Component.h"
#include "core/Exceptions.h"
#include "core/Messages.h"

#include <algorithm>

namespace plotiva {

TClassRegistry& TClassRegistry::Instance() {
  static TClassRegistry Registry;
  return Registry;
}

bool TClassRegistry::Register(const TClassInfo& Class) {
  // Identity is by address: the same TClassInfo again returns true, while a different one under a
  // name equal ignoring case returns false and the first stays registered.
  if (const TClassInfo* Existing = Find(Class.Name)) return Existing == &Class;
  FClasses.push_back(&Class);
  return true;
}

void TClassRegistry::Unregister(const TClassInfo& Class) {
  // Removes by address; a class that was never registered leaves the list unchanged.
  FClasses.erase(std::remove(FClasses.begin(), FClasses.end(), &Class), FClasses.end());
}

const TClassInfo* TClassRegistry::Find(const QString& Name) const {
  for (const TClassInfo* C : FClasses)
    if (C->Name.compare(Name, Qt::CaseInsensitive) == 0) return C;
  return nullptr;
}

const TClassInfo& TClassRegistry::Get(const QString& Name) const {
  if (const TClassInfo* C = Find(Name)) return *C;
  throw EComponentError(FormatMsg(TMsg::ClassNotFound, {Name}));
}

std::unique_ptr<TPersistent> TClassRegistry::Create(const QString& Name) const {
  const TClassInfo& Class = Get(Name);
  if (Class.IsAbstract()) throw EComponentError(FormatMsg(TMsg::ClassNotFound, {Name}));
  return Class.Factory(nullptr);
}

TComponent* TClassRegistry::CreateComponent(const QString& Name, TComponent& Owner) const {
  const TClassInfo& Class = Get(Name);
  if (Class.IsAbstract() || !Class.InheritsFrom(TComponent::StaticClassInfo()))
    throw EComponentError(FormatMsg(TMsg::ClassNotFound, {Name}));
  std::unique_ptr<TPersistent> Object = Class.Factory(&Owner);
  // The static_cast relies on the InheritsFrom check above, and from here the component is held by
  // Owner's list rather than a unique_ptr.
  auto* Result = static_cast<TComponent*>(Object.release());
  // A factory that ignored the owner still hands the object to it.
  if (Result->Owner() != &Owner) Owner.InsertComponent(Result);
  return Result;
}

// A second call is harmless, because each class is then found already registered at the same
// address.
void RegisterCoreClasses() {
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TPersistent::StaticClassInfo());
  R.Register(TComponent::StaticClassInfo());
  R.Register(TCollection::StaticClassInfo());
  R.Register(TCollectionItem::StaticClassInfo());
}

} // namespace plotiva
