/*
 * Implements the object model: TPersistent copies through published property tables or hands the
 * copy to the source's AssignTo, TChangeNotifier folds the notices of a whole copy into one, and
 * TComponent keeps an owner tree plus two kinds of back-links that are cut when either side is
 * destroyed. Ownership is a list of raw pointers: an owner deletes its children last first, and a
 * child that is destroyed or moved to another owner takes itself out of the old owner's list.
 * TCollection owns its items through unique_ptr and reports each change of its list through
 * OnChange.
 */
#include "core/Component.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <algorithm>

namespace plotiva {

namespace {
// Erases only the first match, so an item listed twice keeps its second entry; an item not in the
// list is ignored.
template <class T> void EraseOne(std::vector<T*>& List, const T* Item) {
  auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end()) List.erase(It);
}
} // namespace

// TPersistent ------------------------------------------------------------------

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TPersistent>("TPersistent", nullptr).Build();
  return Info;
}

// Copies property by property only when Source is of this class's copy root class or descends from
// it; otherwise Source must copy itself into this object, and the base AssignTo raises. Without a
// copy root every assign takes the AssignTo path.
void TPersistent::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  const TClassInfo* Root = ClassInfo().CopyRootClass();
  if (Root && Source.InheritsFrom(*Root))
    AssignProperties(Source);
  else
    Source.AssignTo(*this);
}

void TPersistent::AssignProperties(const TPersistent& Source) {
  AssignPublishedProperties(*this, Source);
}

void TPersistent::AssignTo(TPersistent& Dest) const {
  throw EPropertyError(FormatMsg(TMsg::CannotAssign, {ClassName(), Dest.ClassName()}));
}

// TChangeNotifier ----------------------------------------------------------------

void TChangeNotifier::Changed() {
  // While an Assign holds notices a change is only remembered, and the hold sends it once when the
  // copy ends.
  if (FHeld > 0)
    FHeldChange = true;
  else
    SendChange();
}

void TChangeNotifier::Assign(const TPersistent& Source) {
  // Nested objects report through Changed too, so one notice covers the whole
  // copy; it is sent however the copy ends, as a partial copy may have changed.
  struct THold {
    TChangeNotifier& Self;
    explicit THold(TChangeNotifier& N) : Self(N) {
      // Only the outermost hold clears the flag, so an Assign reached again on this same object
      // while one runs does not forget a change noticed earlier.
      if (Self.FHeld++ == 0) Self.FHeldChange = false;
    }
    ~THold() {
      // Only the outermost release sends, and only if Changed was called in between; being a
      // destructor, it also runs when the copy throws.
      if (--Self.FHeld > 0 || !Self.FHeldChange) return;
      Self.FHeldChange = false;
      Self.SendChange();
    }
  } Hold(*this);
  TPersistent::Assign(Source);
}

// References ---------------------------------------------------------------------

void TComponentRefBase::Attach(TComponent* NewTarget) {
  // Detaching first keeps each reference in at most one target's list; attaching to null just
  // clears it.
  Detach();
  FTarget = NewTarget;
  if (FTarget) FTarget->FReferences.push_back(this);
}

void TComponentRefBase::Detach() {
  if (FTarget) EraseOne(FTarget->FReferences, this);
  FTarget = nullptr;
}

// The target's destructor has already taken this reference out of its list before calling here, so
// nothing is erased.
void TComponentRefBase::TargetDestroyed() {
  FTarget = nullptr;
  if (OnCleared) OnCleared();
}

// TComponent ---------------------------------------------------------------------

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
          .String("Name", &TComponent::Name, &TComponent::SetName)
          .Stored([](const TComponent&) { return false; }) // written as the object name
          .NotCopied()                                     // names are unique within the owner
          .Build();
  return Info;
}

TComponent::TComponent(TComponent* AOwner) {
  // The owner and its other children get opInsert for this object before any derived class's
  // constructor has run.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FState |= csDestroying;
  // References first: whoever points at us must not see a half-destroyed object.
  while (!FReferences.empty()) {
    TComponentRefBase* Ref = FReferences.back();
    FReferences.pop_back();
    Ref->TargetDestroyed();
  }
  // Each link is cut on both sides before the other component is told, so its opRemove handler
  // finds no link back to the dying object.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    EraseOne(Other->FFreeNotifies, this);
    Other->Notification(this, TOperation::opRemove);
  }
  // Children are freed before this object leaves its owner, so the owner's opRemove for this
  // object comes after its whole subtree is gone.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  // Last first, so that later components, which may refer to earlier ones, go first.
  while (!FComponents.empty()) {
    TComponent* Child = FComponents.back();
    // Remove clears the child's FOwner before the delete, so the child's destructor does not call
    // RemoveComponent and no opRemove is sent for children freed this way.
    Remove(Child);
    delete Child;
  }
}

TComponent* TComponent::Component(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EComponentError(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  return FComponents[std::size_t(Index)];
}

TComponent* TComponent::FindComponent(const QString& AName) const {
  // An empty name never matches, so unnamed children cannot be found; otherwise the first child
  // whose name equals AName ignoring case is returned.
  if (AName.isEmpty()) return nullptr;
  for (TComponent* C : FComponents)
    if (C->FName.compare(AName, Qt::CaseInsensitive) == 0) return C;
  return nullptr;
}

void TComponent::SetName(const QString& NewName) {
  // The test here is exact, so a change of case alone still goes through validation, which accepts
  // it; an empty name is allowed and clears the name. Without an owner the base ValidateRename
  // gets a null component and accepts.
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !IsValidIdent(NewName))
    throw EComponentError(FormatMsg(TMsg::InvalidComponentName, {NewName}));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) {
  // Only a clash with another child counts. Example: with children Series1 and Series2, renaming
  // Series2 to "series1" finds Series1 and raises, while renaming Series1 to "SERIES1" is not
  // checked.
  if (AComponent && !NewName.isEmpty() && CurName.compare(NewName, Qt::CaseInsensitive) != 0) {
    if (TComponent* Existing = FindComponent(NewName); Existing && Existing != AComponent)
      throw EComponentError(FormatMsg(TMsg::ComponentNameExists, {NewName}));
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // The name is checked against this owner's children before the component leaves its old owner,
  // so a clash raises with the component still where it was.
  if (!AComponent->FName.isEmpty()) ValidateRename(AComponent, QString(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Owner and siblings hear opRemove while the component is still listed; Notification skips the
  // component itself.
  Notification(AComponent, TOperation::opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

// Insert and Remove change only the list and FOwner, with no name check and no notice; callers do
// those first.
void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  EraseOne(FComponents, AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Links both ways and only once, so either side's destructor can find and cut the link; null and
  // self are ignored.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  EraseOne(FFreeNotifies, AComponent);
  EraseOne(AComponent->FFreeNotifies, static_cast<TComponent*>(this));
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // An opRemove first cuts any free-notification link to the leaving component, then the notice
  // goes down to each child.
  if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A copy: a handler may insert or remove components.
  const std::vector<TComponent*> Children = FComponents;
  for (TComponent* Child : Children)
    if (Child != AComponent && std::find(FComponents.begin(), FComponents.end(), Child) != FComponents.end())
      Child->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value) {
  if (Value)
    FState |= csDesigning;
  else
    FState &= ~unsigned(csDesigning);
  // Applies to the whole subtree, depth first.
  for (TComponent* Child : FComponents) Child->SetDesigning(Value);
}

void TComponent::EndLoading() {
  if (!(FState & csLoading)) return;
  // Both flags are cleared before Loaded runs, so Loaded sees loading finished and a second call
  // returns early without running Loaded again.
  FState &= ~unsigned(csLoading | csReading);
  Loaded();
}

QString MakeUniqueName(const TComponent* Owner, const QString& Base) {
  // Without an owner nothing can clash, so the first candidate is taken; otherwise numbers count
  // up from 1 until no child holds the name, ignoring case. Example: with Chart1 and Chart2 owned,
  // Base "Chart" gives "Chart3".
  if (!Owner) return Base + u'1';
  for (long long N = 1;; ++N) {
    const QString Candidate = Base + QString::number(N);
    if (!Owner->FindComponent(Candidate)) return Candidate;
  }
}

// ASCII letters, digits and underscore only, not starting with a digit: "_1a" passes, "1a" fails.
bool IsValidIdent(const QString& Text) {
  if (Text.isEmpty()) return false;
  auto IsAsciiLetter = [](QChar C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); };
  if (!IsAsciiLetter(Text[0]) && Text[0] != u'_') return false;
  for (QChar C : Text)
    if (!IsAsciiLetter(C) && !(C >= u'0' && C <= u'9') && C != u'_') return false;
  return true;
}

// Collections --------------------------------------------------------------------

const TClassInfo& TCollectionItem::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCollectionItem>("TCollectionItem", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Build();
  return Info;
}

// Found by linear search; -1 when the item is in no collection.
int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TCollectionItem::SetIndex(int Value) {
  // Move clamps the target, so 99 in a collection of three moves the item to the end; an item in
  // no collection is left alone.
  if (FCollection) FCollection->Move(Index(), Value);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// Any item change is reported as a change of the whole collection.
void TCollectionItem::Changed() {
  if (FCollection) FCollection->Changed();
}

const TClassInfo& TCollection::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCollection>("TCollection", &TPersistent::StaticClassInfo()).Build();
  return Info;
}

TCollection::TCollection(TPersistent* Owner, const TClassInfo& ItemClass, TItemFactory Factory)
    : FOwner(Owner), FItemClass(&ItemClass), FFactory(std::move(Factory)) {}

TCollection::~TCollection() = default;

TCollectionItem* TCollection::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EComponentError(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
  return FItems[std::size_t(Index)].get();
}

TCollectionItem* TCollection::Add() { return AddItem(FFactory(this)); }

TCollectionItem* TCollection::AddItem(std::unique_ptr<TCollectionItem> Item) {
  FItems.push_back(std::move(Item));
  Changed();
  return FItems.back().get();
}

void TCollection::Delete(int Index) {
  Item(Index); // range check
  // Erasing the unique_ptr destroys the item.
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TCollection::Move(int FromIndex, int ToIndex) {
  Item(FromIndex);
  // The source index is checked first, then the target is clamped to 0..Count()-1, so with four
  // items moving 0 to 10 puts the item last and -5 means first.
  ToIndex = std::clamp(ToIndex, 0, Count() - 1);
  if (FromIndex == ToIndex) return;
  auto Moved = std::move(FItems[std::size_t(FromIndex)]);
  FItems.erase(FItems.begin() + FromIndex);
  FItems.insert(FItems.begin() + ToIndex, std::move(Moved));
  Changed();
}

int TCollection::IndexOf(const TCollectionItem* Item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return int(i);
  return -1;
}

// Every old item is destroyed, one new item per source item comes from this collection's own
// factory and is assigned from it, then one Changed follows, even when both lists were empty. A
// source that is not a collection goes through TPersistent::Assign.
void TCollection::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TCollection*>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this) return;
  FItems.clear();
  for (const auto& SourceItem : Other->FItems) {
    FItems.push_back(FFactory(this));
    FItems.back()->Assign(*SourceItem);
  }
  Changed();
}

void TCollection::Changed() {
  if (OnChange) OnChange(*this);
}

} // namespace plotiva
