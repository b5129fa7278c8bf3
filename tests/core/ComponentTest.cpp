/*
 * Tests the ownership model. An owner frees what it owns. A TComponentRef turns null when its
 * target dies, and its OnCleared runs only while it still points there. Removal notices reach
 * siblings under the same owner, and also components of other owners that asked through
 * FreeNotification. Names are unique within an owner, ignoring case. MakeUniqueName picks the
 * smallest free number and stays exact among ten thousand siblings.
 */
#include "core/Component.h"
#include "core/Exceptions.h"

#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;

namespace {

// Records the removal notices it hears.
class TListener : public TComponent {
public:
  using TComponent::TComponent;
  // Holds every component announced with opRemove, in arrival order; the pointers may already be
  // freed, so tests only compare them.
  std::vector<TComponent*> Removed;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) Removed.push_back(AComponent);
  }
};

} // namespace

TEST(Component, OwnerFreesWhatItOwns) {
  auto Owner = std::make_unique<TComponent>();
  auto* A = new TComponent(Owner.get());
  auto* B = new TComponent(Owner.get());
  TComponentRef<TComponent> RefA(A), RefB(B);
  ASSERT_EQ(Owner->ComponentCount(), 2);
  // Destroying the owner deletes both children, and both refs see null.
  Owner.reset();
  EXPECT_EQ(RefA.Get(), nullptr);
  EXPECT_EQ(RefB.Get(), nullptr);
}

TEST(Component, DestructionClearsReferencesAndTellsTheReferrer) {
  TComponent Owner;
  auto* Target = new TComponent(&Owner);
  int ClearedCalls = 0;
  TComponentRef<TComponent> Ref(Target);
  Ref.OnCleared = [&] { ++ClearedCalls; };
  // Two refs are cleared but the count ends at 1, so the copy does not run the original's
  // OnCleared.
  TComponentRef<TComponent> Copy = Ref;
  delete Target;
  EXPECT_FALSE(Ref);
  EXPECT_EQ(Copy.Get(), nullptr);
  EXPECT_EQ(ClearedCalls, 1);
  // Deleting an owned component also takes it out of its owner's list.
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST(Component, ReferenceThatLetGoHearsNothing) {
  int ClearedCalls = 0;
  TComponentRef<TComponent> Kept;
  Kept.OnCleared = [&] { ++ClearedCalls; };
  {
    TComponent Target;
    TComponentRef<TComponent> Released(&Target);
    Released.OnCleared = [&] { ClearedCalls += 100; };
    // After Reset, Released no longer watches the target, so its +100 callback never runs.
    Released.Reset();
    // The total of 1 comes from Kept alone; Scoped is destroyed before the target and leaves
    // nothing behind.
    Kept = &Target;
    TComponentRef<TComponent> Scoped(&Target); // gone before the target
  }
  EXPECT_EQ(ClearedCalls, 1);
  EXPECT_EQ(Kept.Get(), nullptr);
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
  TComponent OwnerA, OwnerB;
  auto* Listener = new TListener(&OwnerA);
  auto* Target = new TComponent(&OwnerB);
  // The two have different owners, so only this registration lets the listener hear of the
  // deletion.
  Listener->FreeNotification(Target);
  delete Target;
  ASSERT_EQ(Listener->Removed.size(), 1u);
  EXPECT_EQ(Listener->Removed[0], Target);
}

TEST(Component, SiblingsHearOfARemovalThroughTheOwner) {
  TComponent Owner;
  auto* Listener = new TListener(&Owner);
  auto* Sibling = new TComponent(&Owner);
  // No registration is needed here, because sharing an owner is enough for the listener to be
  // told.
  delete Sibling;
  ASSERT_EQ(Listener->Removed.size(), 1u);
  EXPECT_EQ(Listener->Removed[0], Sibling);
}

TEST(Component, NamesAreUniqueWithinAnOwnerIgnoringCase) {
  TComponent Owner;
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  A->SetName(QStringLiteral("Series1"));
  EXPECT_THROW(B->SetName(QStringLiteral("SERIES1")), EComponentError);
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("series1")), A);
  // The clash check skips the component being renamed, so changing only the case is accepted.
  A->SetName(QStringLiteral("SERIES1")); // renaming oneself in another case is fine
  EXPECT_EQ(A->Name(), QStringLiteral("SERIES1"));
  // Each is refused: a leading digit, a space, a non-ASCII letter and a hyphen.
  const char* BadNames[] = {"1Series", "Series 1", "Série", "a-b"};
  for (const char* Bad : BadNames) EXPECT_THROW(B->SetName(QString::fromUtf8(Bad)), EComponentError) << Bad;
  try {
    B->SetName(QStringLiteral("series1"));
    FAIL();
  } catch (const EComponentError& E) {
    // The message quotes the name as it was asked for, not as A stores it ("SERIES1").
    EXPECT_EQ(E.Message(), QStringLiteral("A component named series1 already exists"));
  }
}

TEST(Component, InsertingMovesOwnershipAndChecksTheName) {
  TComponent OwnerA, OwnerB;
  auto* X = new TComponent(&OwnerA);
  X->SetName(QStringLiteral("Chart1"));
  auto* Y = new TComponent(&OwnerB);
  Y->SetName(QStringLiteral("chart1"));
  // The name clash makes InsertComponent throw before anything moves, so X keeps its first owner.
  EXPECT_THROW(OwnerB.InsertComponent(X), EComponentError);
  EXPECT_EQ(X->Owner(), &OwnerA);
  Y->SetName(QStringLiteral("Other"));
  OwnerB.InsertComponent(X);
  EXPECT_EQ(X->Owner(), &OwnerB);
  EXPECT_EQ(OwnerA.ComponentCount(), 0);
  // OwnerB now holds Y and X.
  EXPECT_EQ(OwnerB.ComponentCount(), 2);
}

TEST(MakeUniqueName, TakesTheSmallestFreeNumberIgnoringCase) {
  TComponent Owner;
  (new TComponent(&Owner))->SetName(QStringLiteral("Series1"));
  (new TComponent(&Owner))->SetName(QStringLiteral("Series3"));
  // Series1 and Series3 are taken, so 2 is the smallest free number.
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("Series")), QStringLiteral("Series2"));
  // The result keeps the caller's spelling of the base, while the search ignores case.
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("series")), QStringLiteral("series2"));
  (new TComponent(&Owner))->SetName(QStringLiteral("SERIES2"));
  // SERIES2 fills the gap despite its case, so 1 to 3 are taken and 4 follows.
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("Series")), QStringLiteral("Series4"));
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("ChartTool")), QStringLiteral("ChartTool1"));
  // With no owner nothing is taken, so numbering starts at 1.
  EXPECT_EQ(MakeUniqueName(nullptr, QStringLiteral("Series")), QStringLiteral("Series1"));
}

TEST(MakeUniqueName, StaysExactAndQuickWithThousandsOfComponents) {
  // Each name and each notice used to look at every sibling: this took hours.
  TComponent Owner;
  constexpr int Count = 10000;
  std::vector<TComponent*> Made;
  for (int i = 0; i < Count; ++i) {
    auto* C = new TComponent(&Owner);
    C->SetName(MakeUniqueName(&Owner, QStringLiteral("Series")));
    Made.push_back(C);
  }
  EXPECT_EQ(Made.front()->Name(), QStringLiteral("Series1"));
  EXPECT_EQ(Made.back()->Name(), QStringLiteral("Series10000"));
  // Freed numbers are taken again, smallest first, whether a component went or was renamed.
  delete Made[4];
  Made[8999]->SetName(QStringLiteral("Other"));
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("Series")), QStringLiteral("Series5"));
  (new TComponent(&Owner))->SetName(QStringLiteral("Series5"));
  // With 5 taken again, 9000 is now the smallest free number.
  EXPECT_EQ(MakeUniqueName(&Owner, QStringLiteral("SERIES")), QStringLiteral("SERIES9000"));
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("other")), Made[8999]);
  // The rename also dropped the old name from lookup.
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("series9000")), nullptr);
  // Names were given in creation order, so Made[76] holds Series77.
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("SERIES77")), Made[76]);
}
