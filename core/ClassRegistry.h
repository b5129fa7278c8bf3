// The process-wide name-to-class registry through which chart files, galleries
// and editors create objects by class name.
#pragma once

#include "core/Properties.h"

#include <QString>
#include <memory>
#include <vector>

namespace plotiva {

class TPersistent;
class TComponent;

class TClassRegistry {
public:
  static TClassRegistry& Instance();

  // Registers Class under its name. Registering the same class again does nothing;
  // returns false when another class already holds the name (ignoring case).
  bool Register(const TClassInfo& Class);
  void Unregister(const TClassInfo& Class);
  // Case-insensitive; null when unknown.
  const TClassInfo* Find(const QString& Name) const;
  // Raises "Class %s not found" when unknown.
  const TClassInfo& Get(const QString& Name) const;
  // Creates an object of a registered, concrete class without owner.
  std::unique_ptr<TPersistent> Create(const QString& Name) const;
  // Creates a component of a registered, concrete component class owned by Owner
  // (which must not be null); the owner frees it.
  TComponent* CreateComponent(const QString& Name, TComponent& Owner) const;
  const std::vector<const TClassInfo*>& Classes() const { return FClasses; }

private:
  std::vector<const TClassInfo*> FClasses;
};

// Registration of the classes of this library; called at start-up by each layer.
void RegisterCoreClasses();

} // namespace plotiva
