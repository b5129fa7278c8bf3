// Persistent objects, owned components with names and destruction notices, and
// collections of persistent items.
#pragma once

#include "core/Changes.h"
#include "core/DefinedProperties.h"
#include "core/Properties.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Declares a class's property table accessors. Put it first in the class body;
// define StaticClassInfo() in the source file with a TClassBuilder.
#define KEL_CLASS_INFO()                                                                           \
public:                                                                                            \
  static const ::plotiva::TClassInfo& StaticClassInfo();                                           \
  const ::plotiva::TClassInfo& ClassInfo() const override {                                        \
    return StaticClassInfo();                                                                      \
  }

namespace plotiva {

class TPersistent {
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  QString ClassName() const { return ClassInfo().Name; }
  bool InheritsFrom(const TClassInfo& Class) const { return ClassInfo().InheritsFrom(Class); }

  // Copies Source into this object. When Source belongs to this object's copy root
  // (see TClassBuilder::CopyRoot), every published property the two share is copied
  // through the table (AssignProperties). Otherwise Source is asked to AssignTo
  // this, which raises "Cannot assign a %s to a %s" when neither side knows the other.
  virtual void Assign(const TPersistent& Source);
  // The object that owns this one (for dotted names and change notices).
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The values stored in chart files beside the published properties, in the
  // order the class defines them, the base class's first.
  virtual void DefineProperties(TDefinedProperties& Props) {}

protected:
  virtual void AssignTo(TPersistent& Dest) const;
  // The table copy of Assign; a class extends it only with what its table cannot
  // hold, and change notifiers hold their notices back around it.
  virtual void AssignProperties(const TPersistent& Source);
};

// Base of attribute objects (pens, gradients, shadows) that tell whoever owns them
// about every real change: a setter given the value already held does nothing, and
// a copy tells the owner once at the end, and only when something changed.
class TChangeNotifier : public TPersistent {
protected:
  // Tells the owner about a change, or notes it while a copy is under way.
  void Changed();
  // Sends the change notice to whoever owns this object.
  virtual void SendChange() = 0;
  template <class T> void SetField(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Changed(); });
  }

public:
  void Assign(const TPersistent& Source) override;

private:
  int FHeld = 0;
  bool FHeldChange = false;
};

class TComponent;

// Base of a reference to a component owned elsewhere: it registers with the
// component and is cleared when the component is destroyed.
class TComponentRefBase {
public:
  TComponentRefBase() = default;
  TComponentRefBase(const TComponentRefBase&) = delete;
  TComponentRefBase& operator=(const TComponentRefBase&) = delete;
  virtual ~TComponentRefBase() { Detach(); }

  // Called after the referenced component went away (the reference is already clear).
  std::function<void()> OnCleared;

protected:
  void Attach(TComponent* Target);
  void Detach();
  TComponent* Target() const { return FTarget; }

private:
  friend class TComponent;
  void TargetDestroyed();
  TComponent* FTarget = nullptr;
};

template <class T> class TComponentRef : public TComponentRefBase {
public:
  TComponentRef() = default;
  explicit TComponentRef(T* Value) { Set(Value); }
  TComponentRef(const TComponentRef& Other) : TComponentRefBase() { Set(Other.Get()); }
  TComponentRef& operator=(const TComponentRef& Other) {
    Set(Other.Get());
    return *this;
  }
  TComponentRef& operator=(T* Value) {
    Set(Value);
    return *this;
  }

  T* Get() const { return Target() ? FTyped : nullptr; }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Set(T* Value) {
    if (Value == Get()) return;
    Attach(Value);
    FTyped = Value;
  }
  void Reset() { Set(nullptr); }

private:
  T* FTyped = nullptr;
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
  csUpdating = 1u << 5
};

class TComponent : public TPersistent {
  KEL_CLASS_INFO()

public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  const QString& Name() const { return FName; }
  // Raises "'%s' is not a valid component name" for a name that is not an
  // identifier and "A component named %s already exists" for a name the owner
  // already holds (ignoring case).
  virtual void SetName(const QString& NewName);

  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Component(int Index) const;
  // Case-insensitive search among the owned components.
  TComponent* FindComponent(const QString& AName) const;

  // Takes ownership of AComponent (removing it from its previous owner).
  void InsertComponent(TComponent* AComponent);
  // Gives up ownership; the caller becomes responsible for AComponent.
  void RemoveComponent(TComponent* AComponent);

  // Asks for Notification(AComponent, opRemove) when AComponent is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  unsigned ComponentState() const { return FState; }
  bool IsLoading() const { return FState & csLoading; }
  bool IsDestroying() const { return FState & csDestroying; }
  void SetDesigning(bool Value);
  // Brackets reading from a stream; Loaded is called when it ends.
  void BeginLoading() {
    FState |= csLoading | csReading;
    LoadingStarted();
  }
  void EndLoading();

protected:
  // Called when reading begins, before any property is read.
  virtual void LoadingStarted() {}
  virtual void Loaded() {}
  // Called when a component this one owns or asked to hear about is inserted or
  // removed. The default passes it on to every owned component. A removed
  // component may be partly destroyed: compare its address, never call it.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Checked before a rename; the default enforces unique names within the owner.
  virtual void ValidateRename(TComponent* AComponent, const QString& CurName,
                              const QString& NewName);

private:
  friend class TComponentRefBase;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void DestroyComponents();

  friend QString MakeUniqueName(const TComponent* Owner, const QString& Base);
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  QString FName;
  unsigned FState = 0;
  std::vector<TComponent*> FComponents;    // owned
  std::uint64_t FComponentsGeneration = 0; // counts changes of FComponents
  // The owned components by case-folded name, so that lookups and new unique names
  // stay fast with thousands of components.
  QMultiHash<QString, TComponent*> FNameIndex;
  // Per case-folded base name, a number below which every name Base+N is taken.
  // Valid while names are only added; cleared when one is removed or renamed.
  mutable QHash<QString, long long> FNextNumber;
  std::vector<TComponent*> FFreeNotifies;
  std::vector<TComponentRefBase*> FReferences;
};

// Base name followed by the smallest number from 1 upward that Owner does not
// hold as a component name (ignoring case); Base + "1" without an owner.
QString MakeUniqueName(const TComponent* Owner, const QString& Base);

// True for a letter or underscore followed by letters, digits or underscores.
bool IsValidIdent(const QString& Text);

class TCollection;

class TCollectionItem : public TPersistent {
  KEL_CLASS_INFO()

public:
  explicit TCollectionItem(TCollection* Collection) : FCollection(Collection) {}
  TCollection* Collection() const { return FCollection; }
  int Index() const;
  void SetIndex(int Value);
  TPersistent* GetOwner() const override;

protected:
  // Tells the collection that this item changed.
  void Changed();

private:
  TCollection* FCollection;
};

// An ordered list of owned items of one class.
class TCollection : public TPersistent {
  KEL_CLASS_INFO()

public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;
  TCollection(TPersistent* Owner, const TClassInfo& ItemClass, TItemFactory Factory);
  ~TCollection() override;

  int Count() const { return int(FItems.size()); }
  // Raises "List index out of bounds (%d)" for a bad index.
  TCollectionItem* Item(int Index) const;
  TCollectionItem* Add();
  void Delete(int Index);
  void Clear();
  void Move(int FromIndex, int ToIndex);
  int IndexOf(const TCollectionItem* Item) const;
  const TClassInfo& ItemClass() const { return *FItemClass; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Replaces the items by copies of Source's items (by their published properties).
  void Assign(const TPersistent& Source) override;

  // Called after any change of the list or of an item.
  std::function<void(TCollection&)> OnChange;
  virtual void Changed();

protected:
  // Appends an item made by the caller, for collections whose items are of several classes.
  TCollectionItem* AddItem(std::unique_ptr<TCollectionItem> Item);

private:
  TPersistent* FOwner;
  const TClassInfo* FItemClass;
  TItemFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

} // namespace plotiva
