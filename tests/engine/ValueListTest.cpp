// The value list: ordered insertion, the quicksort's exact tie order, statistics,
// bad indexes, the property table and a model-based run against plain vectors.
// Sort vectors with ties come from a python transcription of the quicksort.
#include "engine/ValueList.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace plotiva;

namespace {

// Quiet NaN used as a point value: the expected results show the list leaving it out of every
// statistic and never matching it in Locate.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A stand-in series: owns its lists, carries a point id along every swap and
// records what the lists tell it.
class TTestOwner : public IValueListOwner {
public:
  // Filled by the lists' constructors in construction order; SwapValueIndex swaps every list in
  // it, not only the one being sorted.
  std::vector<TChartValueList*> Lists;
  std::vector<int> Ids; // which original point sits at each index
  // Indexes passed to ValueListChanged, in call order.
  std::vector<int> Changes;
  // Counted so a test can check that setting DateTime to the value it already has asks for no
  // repaint.
  int Repaints = 0;
  int Swaps = 0;
  QStringList Warnings;

  void AddValueList(TChartValueList& List) override { Lists.push_back(&List); }
  void ValueListChanged(TChartValueList&, int Index) override { Changes.push_back(Index); }
  // Sorting with an owner leaves each exchange to this method: every registered list swaps its
  // values at A and B and Ids follows, so tests read from Ids where each original point ended up.
  void SwapValueIndex(int A, int B) override {
    ++Swaps;
    for (TChartValueList* L : Lists)
      L->SwapValues(A, B);
    // Ids stays empty for an owner that no test fills, and the guard keeps that empty vector from
    // being indexed.
    if (!Ids.empty()) std::swap(Ids[std::size_t(A)], Ids[std::size_t(B)]);
  }
  void ValueListRepaint(TChartValueList&) override { ++Repaints; }
  void ValueListWarning(TChartValueList&, const QString& Text) override { Warnings << Text; }
};

struct TFixture {
  TTestOwner Owner;
  // Declared after Owner, so it is destroyed first and never outlives the owner it registered
  // with.
  std::unique_ptr<TChartValueList> List;

  // Values are appended with InsertAt at the end, which keeps them in the given order even for an
  // ordered list, so sort tests start from unsorted input; Ids then names each point by its
  // starting index.
  explicit TFixture(TChartListOrder Order, const std::vector<double>& Values = {}) {
    List = std::make_unique<TChartValueList>(&Owner, "Y");
    List->InitOrder(Order);
    for (double V : Values)
      List->InsertAt(List->Count(), V);
    for (int i = 0; i < int(Values.size()); ++i)
      Owner.Ids.push_back(i);
  }
  // Copies the list's values into a plain vector so they can be compared with EXPECT_EQ.
  std::vector<double> Values() const { return {List->Values().begin(), List->Values().end()}; }
};

// Compares with NaN equal to NaN.
bool SameValues(const std::vector<double>& A, const std::vector<double>& B) {
  // The four-iterator form also returns false when the lengths differ.
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](double X, double Y) { return X == Y || (std::isnan(X) && std::isnan(Y)); });
}

TEST(ValueList, ConstructorRegistersWithItsOwner) {
  TTestOwner Owner;
  TChartValueList X(&Owner, "X"), Y(&Owner, "Y");
  ASSERT_EQ(Owner.Lists.size(), 2u);
  EXPECT_EQ(Owner.Lists[0], &X);
  EXPECT_EQ(Owner.Lists[1], &Y);
  EXPECT_EQ(Y.Name(), "Y");
  EXPECT_EQ(X.Count(), 0);
  EXPECT_TRUE(X.Modified());
}

// AddOrdered returns the index it used, and equal values go after the existing ones. Ascending {2,
// 1, 2, 1, 0}: 2 goes to 0, 1 to 0, the second 2 after the first at 2, the second 1 at 1 and 0 at
// 0, giving {0, 1, 1, 2, 2}.
TEST(ValueList, OrderedInsertionPutsEqualValuesAfterExistingOnes) {
  const struct {
    TChartListOrder Order;
    std::vector<double> Added;
    std::vector<int> Indexes;
    std::vector<double> Result;
  } Cases[] = {
      {TChartListOrder::loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
      {TChartListOrder::loAscending, {1, 3, 2}, {0, 1, 1}, {1, 2, 3}},
      {TChartListOrder::loAscending, {2, 1, 2, 1, 0}, {0, 0, 2, 1, 0}, {0, 1, 1, 2, 2}},
      {TChartListOrder::loDescending, {1, 3, 2, 3, 1}, {0, 0, 1, 1, 4}, {3, 3, 2, 1, 1}},
  };
  for (const auto& C : Cases) {
    TFixture F(C.Order);
    std::vector<int> Indexes;
    for (double V : C.Added) {
      // AddOrdered without an argument inserts the value stored by SetTempValue just before.
      F.List->SetTempValue(V);
      Indexes.push_back(F.List->AddOrdered());
    }
    EXPECT_EQ(Indexes, C.Indexes);
    EXPECT_EQ(F.Values(), C.Result);
  }
}

struct TSortCase {
  std::vector<double> Values;
  TChartListOrder Order;
  std::vector<int> Ids; // original positions after sorting
};

// The expected Ids are the exact arrangement the quicksort gives, so a change to its pivot or swap
// order fails here even when the values still come out sorted.
TEST(ValueList, SortKeepsTheQuicksortTieOrder) {
  const auto Asc = TChartListOrder::loAscending, Desc = TChartListOrder::loDescending;
  // Example: ascending {2, 2, 2, 2, 1} yields ids {4, 2, 1, 3, 0}, the lone 1 first and the four
  // 2s in an order that is neither the original nor its reverse.
  const TSortCase Cases[] = {
      {{3, 1, 2, 1, 3, 2, 1}, Asc, {3, 6, 1, 5, 2, 4, 0}},
      {{3, 1, 2, 1, 3, 2, 1}, Desc, {4, 0, 5, 2, 3, 6, 1}},
      {{5, 5, 1, 5, 1, 5, 5, 1}, Asc, {2, 4, 7, 6, 1, 0, 5, 3}},
      {{5, 5, 1, 5, 1, 5, 5, 1}, Desc, {5, 6, 3, 1, 0, 2, 4, 7}},
      {{2, 2, 2, 2, 1}, Asc, {4, 2, 1, 3, 0}},
      {{1, 1, 2, 2}, Desc, {2, 3, 0, 1}},
      {{4, 2, 4, 2, 3, 3, 1, 4, 2, 0, 3, 1}, Asc, {9, 6, 11, 8, 1, 3, 10, 5, 4, 2, 7, 0}},
      {{4, 2, 4, 2, 3, 3, 1, 4, 2, 0, 3, 1}, Desc, {2, 7, 0, 5, 10, 4, 8, 1, 3, 6, 11, 9}},
      // NaN compares equal to everything, as the comparison is written.
      {{2, NaN, 1, 2, NaN, 0}, Asc, {4, 5, 2, 1, 3, 0}},
      // Already in order: nothing moves (the bare quicksort would swap the ties).
      {{1, 1, 2, 2}, Asc, {0, 1, 2, 3}},
      {{3, 3, 1}, Desc, {0, 1, 2}},
      // Distinct values have a single answer.
      {{0.5, -1, 7, 3}, Asc, {1, 0, 3, 2}},
      {{0.5, -1, 7, 3}, Desc, {2, 3, 0, 1}},
      {{}, Asc, {}},
      {{4}, Asc, {0}},
  };
  for (const TSortCase& C : Cases) {
    TFixture F(C.Order, C.Values);
    F.List->Sort();
    EXPECT_EQ(F.Owner.Ids, C.Ids);
    // Rebuilding the expected values from the ids checks that the list's values and the owner's
    // ids moved together.
    std::vector<double> Expected;
    for (int Id : C.Ids)
      Expected.push_back(C.Values[std::size_t(Id)]);
    EXPECT_TRUE(SameValues(F.Values(), Expected));
  }
}

// Deterministic values from 0 to Modulus - 1 from a multiplicative hash; long long keeps k *
// 2654435761 from overflowing for the k used here. k = 1 gives 2654435761 % 1000003 = 427799, and
// 427799 % 5 = 4.
std::vector<double> Generated(int N, int Modulus) {
  std::vector<double> V;
  for (long long k = 0; k < N; ++k)
    V.push_back(double(k * 2654435761LL % 1000003 % Modulus));
  return V;
}

// The original positions of the points after sorting Values by Order.
std::vector<int> SortedIds(TChartListOrder Order, const std::vector<double>& Values) {
  TFixture F(Order, Values);
  F.List->Sort();
  return F.Owner.Ids;
}

// h = (h * 1000003 + id + 1) mod (2^31 - 1) over the ids in order.
long long Digest(const std::vector<int>& Ids) {
  long long H = 0;
  for (int Id : Ids)
    H = (H * 1000003 + Id + 1) % 2147483647;
  return H;
}

// Larger inputs exercise the order in which pending ranges are taken up.
TEST(ValueList, SortOfManyTiesMatchesTheTranscription) {
  EXPECT_EQ(SortedIds(TChartListOrder::loAscending, Generated(60, 5)),
            (std::vector<int>{27, 29, 23, 25, 56, 58, 31, 33, 21, 0,  24, 22, 26, 20, 59,
                              53, 51, 57, 55, 14, 49, 16, 18, 44, 9,  11, 50, 42, 54, 52,
                              7,  17, 48, 15, 19, 46, 13, 41, 47, 43, 4,  10, 8,  6,  12,
                              39, 45, 35, 37, 2,  1,  3,  32, 28, 30, 38, 40, 34, 36, 5}));
  EXPECT_EQ(SortedIds(TChartListOrder::loDescending, Generated(60, 5)),
            (std::vector<int>{28, 36, 30, 38, 34, 32, 40, 1,  3,  5,  39, 41, 43, 47, 8,
                              35, 6,  2,  4,  12, 45, 37, 10, 54, 52, 50, 48, 15, 13, 9,
                              11, 44, 42, 19, 17, 46, 7,  49, 20, 51, 18, 14, 16, 59, 55,
                              53, 26, 57, 24, 22, 58, 56, 23, 25, 0,  21, 31, 33, 27, 29}));
  // The 5000-point results are checked through their Digest rather than listed.
  EXPECT_EQ(Digest(SortedIds(TChartListOrder::loAscending, Generated(5000, 7))), 233712458);
  EXPECT_EQ(Digest(SortedIds(TChartListOrder::loDescending, Generated(5000, 7))), 18398151);
}

// 400 short lists of 1 to 37 values with 1 to 5 distinct values each: one digest
// of every id order, lists already in order counting as unchanged.
TEST(ValueList, SortOfManyShortListsMatchesTheTranscription) {
  // List S has 1 + S % 37 values drawn from 1 + S % 5 residues, and 31 * S shifts the hash start
  // so the lists differ; S = 6 gives 7 values, each 0 or 1.
  const auto Family = [](int S) {
    std::vector<double> V;
    for (long long k = 0; k < 1 + S % 37; ++k)
      V.push_back(double((k + 31LL * S) * 2654435761LL % 1000003 % (1 + S % 5)));
    return V;
  };
  // One digest per order covers all 400 lists, so their ids are concatenated before hashing.
  for (const auto& [Order, Expected] : {std::pair{TChartListOrder::loAscending, 1397962703LL},
                                        std::pair{TChartListOrder::loDescending, 2131423926LL}}) {
    std::vector<int> All;
    for (int S = 0; S < 400; ++S) {
      const std::vector<int> Ids = SortedIds(Order, Family(S));
      All.insert(All.end(), Ids.begin(), Ids.end());
    }
    EXPECT_EQ(Digest(All), Expected);
  }
}

TEST(ValueList, SortWithoutOwnerMovesItsOwnValues) {
  TChartValueList L(nullptr, "X");
  L.InitOrder(TChartListOrder::loDescending);
  for (double V : {2.0, 9.0, 2.0, 4.0})
    L.InsertAt(L.Count(), V);
  // With no owner Sort exchanges the list's own values: descending {2, 9, 2, 4} becomes {9, 4, 2,
  // 2}.
  L.Sort();
  EXPECT_EQ(std::vector<double>(L.Values().begin(), L.Values().end()),
            (std::vector<double>{9, 4, 2, 2}));
  L.SetOrder(TChartListOrder::loNone);
  // Makes the values {1, 4, 2, 2}, neither ascending nor descending, so a Sort that acted would
  // move the 1.
  L.SetValue(0, 1);
  L.Sort(); // loNone: nothing
  EXPECT_EQ(L.Value(0), 1);
}

// Rising then falling puts the largest value under the first pivot, the worst
// case for this partitioning; it must neither exhaust the stack nor fail.
TEST(ValueList, RisingThenFallingMillionSorts) {
  const int N = 1000000;
  std::vector<double> V(N);
  // The first half holds the even numbers 0 to 999998 rising, the second the odd numbers 999999
  // down to 1, so each of 0 to N - 1 occurs once; 999999 comes from k = N / 2, hence the last id.
  for (int k = 0; k < N; ++k)
    V[std::size_t(k)] = k < N / 2 ? 2.0 * k : 2.0 * (N - k) - 1;
  TFixture F(TChartListOrder::loAscending, V);
  F.List->Sort();
  EXPECT_TRUE(F.List->IsInOrder());
  EXPECT_EQ(F.List->First(), 0);
  EXPECT_EQ(F.List->Last(), N - 1);
  EXPECT_EQ(F.Owner.Ids[0], 0);
  EXPECT_EQ(F.Owner.Ids[std::size_t(N - 1)], N / 2);
}

// With ties the quicksort itself runs; the same shape must come out sorted.
TEST(ValueList, RisingThenFallingWithTiesSorts) {
  const int N = 6000;
  std::vector<double> V(N);
  // Values 0 to 2999 rising, then 2999 down to 0, so each occurs twice; descending puts 2999 = N /
  // 2 - 1 first and 0 last.
  for (int k = 0; k < N; ++k)
    V[std::size_t(k)] = k < N / 2 ? k : N - 1 - k;
  TFixture F(TChartListOrder::loDescending, V);
  F.List->Sort();
  EXPECT_TRUE(F.List->IsInOrder());
  EXPECT_EQ(F.List->First(), N / 2 - 1);
  EXPECT_EQ(F.List->Last(), 0);
}

// NaN makes the comparison inconsistent; sorting must still stay in bounds and
// only move points around.
TEST(ValueList, SortWithNaNOnlyPermutes) {
  // Fixed seed: the same 2000 lists on every run.
  std::mt19937 Rng(5);
  for (int Round = 0; Round < 2000; ++Round) {
    // Lengths from 0 to 39, the empty list included.
    std::vector<double> V(Rng() % 40);
    for (double& X : V)
      X = Rng() % 3 == 0 ? NaN : double(Rng() % 4);
    for (TChartListOrder Order : {TChartListOrder::loAscending, TChartListOrder::loDescending}) {
      std::vector<int> Ids = SortedIds(Order, V);
      // Sorted ids equal to 0, 1, 2 and so on prove each original point appears exactly once, so
      // Sort only permuted.
      std::sort(Ids.begin(), Ids.end());
      for (int k = 0; k < int(Ids.size()); ++k)
        ASSERT_EQ(Ids[std::size_t(k)], k);
    }
  }
}

// A list with no non-NaN values reports 0 throughout; {NaN, 2, -3, NaN, 5} gives min -3, max 5,
// total 4 and absolute total 10.
TEST(ValueList, StatisticsLeaveNaNOut) {
  const struct {
    std::vector<double> Values;
    double Min, Max, Total, TotalABS;
  } Cases[] = {
      {{}, 0, 0, 0, 0},
      {{NaN, NaN}, 0, 0, 0, 0},
      {{NaN, 2, -3, NaN, 5}, -3, 5, 4, 10},
      {{-1.5}, -1.5, -1.5, -1.5, 1.5},
      {{4, 4, -4}, -4, 4, 4, 12},
  };
  for (const auto& C : Cases) {
    TFixture F(TChartListOrder::loNone, C.Values);
    EXPECT_EQ(F.List->MinValue(), C.Min);
    EXPECT_EQ(F.List->MaxValue(), C.Max);
    EXPECT_EQ(F.List->Total(), C.Total);
    EXPECT_EQ(F.List->TotalABS(), C.TotalABS);
    EXPECT_EQ(F.List->Range(), C.Max - C.Min);
    // After the statistics were read the list no longer reports Modified.
    EXPECT_FALSE(F.List->Modified());
  }
}

// SetValue marks the list Modified and later reads see the new maximum; Delete(1) on {1, 10, 3}
// leaves {1, 3}, so the maximum falls to 3.
TEST(ValueList, StatisticsFollowEveryChange) {
  TFixture F(TChartListOrder::loNone, {1, 2, 3});
  EXPECT_EQ(F.List->Total(), 6);
  F.List->SetValue(1, 10);
  EXPECT_TRUE(F.List->Modified());
  EXPECT_EQ(F.List->MaxValue(), 10);
  F.List->Delete(1);
  EXPECT_EQ(F.List->MaxValue(), 3);
  F.List->ClearValues();
  EXPECT_EQ(F.List->Total(), 0);
  // ClearValues also releases the storage.
  EXPECT_EQ(F.List->Capacity(), 0);
}

// Single-index Delete and a negative start report the Series Delete message with the bounds 0 to
// Count - 1; a negative quantity and the other accessors report the shorter list message with the
// bad index.
TEST(ValueList, BadIndexesRaiseTheChartError) {
  TFixture F(TChartListOrder::loNone, {1, 2, 3});
  TChartValueList& L = *F.List;
  // Returns the message, or "no error" when the call does not throw, so a missing exception shows
  // up as a mismatched string.
  const auto MessageOf = [](auto&& Call) {
    try {
      Call();
    } catch (const EChartException& E) {
      return E.Message();
    }
    return QStringLiteral("no error");
  };
  EXPECT_EQ(MessageOf([&] { L.Delete(3); }), "Series Delete: ValueIndex 3 out of bounds (0 to 2).");
  EXPECT_EQ(MessageOf([&] { L.Delete(-1); }),
            "Series Delete: ValueIndex -1 out of bounds (0 to 2).");
  EXPECT_EQ(MessageOf([&] { L.Delete(-1, 1); }),
            "Series Delete: ValueIndex -1 out of bounds (0 to 2).");
  EXPECT_EQ(MessageOf([&] { L.Delete(0, -2); }), "List index out of bounds (-2)");
  EXPECT_EQ(MessageOf([&] { L.Value(3); }), "List index out of bounds (3)");
  EXPECT_EQ(MessageOf([&] { L.SetValue(-1, 0); }), "List index out of bounds (-1)");
  // InsertAt accepts Count, as the fixture uses, but not Count + 1.
  EXPECT_EQ(MessageOf([&] { L.InsertAt(4, 0); }), "List index out of bounds (4)");
  EXPECT_EQ(MessageOf([&] { L.Exchange(0, 5); }), "List index out of bounds (5)");
  TChartValueList Empty(nullptr, "E");
  EXPECT_THROW(Empty.First(), EChartException);
  EXPECT_THROW(Empty.Last(), EChartException);
  // None of the failing calls changed the values.
  EXPECT_EQ(F.Values(), (std::vector<double>{1, 2, 3}));
}

// Delete(Start, Quantity) does nothing when Start is at or past the end and cuts Quantity to the
// values that exist: {2, 100} on four values leaves {0, 1}.
TEST(ValueList, RangeDeleteCutsToWhatExists) {
  const struct {
    int Start, Quantity;
    std::vector<double> Left;
  } Cases[] = {{5, 2, {0, 1, 2, 3}},
               {4, 1, {0, 1, 2, 3}},
               {1, 2, {0, 3}},
               {2, 100, {0, 1}},
               {0, 0, {0, 1, 2, 3}}};
  for (const auto& C : Cases) {
    TFixture F(TChartListOrder::loNone, {0, 1, 2, 3});
    F.List->Delete(C.Start, C.Quantity);
    EXPECT_EQ(F.Values(), C.Left);
  }
}

// SetValue, Exchange and FillSequence together send three notifications, in order 2, 1, 0, and
// FillSequence sets each value to its index.
TEST(ValueList, OwnerHearsOfValueChanges) {
  TFixture F(TChartListOrder::loNone, {5, 6, 7});
  F.List->SetValue(2, 1);
  F.List->Exchange(1, 0);
  F.List->FillSequence();
  EXPECT_EQ(F.Owner.Changes, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(F.Values(), (std::vector<double>{0, 1, 2}));
  F.List->SetDateTime(true);
  F.List->SetDateTime(true);
  // Setting DateTime to the value it already has causes no second repaint.
  EXPECT_EQ(F.Owner.Repaints, 1);
}

// Scroll moves the first value to the end: {1, 2, 3, 2} becomes {2, 3, 2, 1}. Locate returns the
// first match in the given index range, clipped to the list, or -1; Locate(2, 1, 3) skips index 0
// and finds the 2 at index 2.
TEST(ValueList, ScrollLocateAndText) {
  TFixture F(TChartListOrder::loNone, {1, 2, 3, 2});
  F.List->Scroll();
  EXPECT_EQ(F.Values(), (std::vector<double>{2, 3, 2, 1}));
  EXPECT_EQ(F.List->Locate(2), 0);
  EXPECT_EQ(F.List->Locate(2, 1, 3), 2);
  EXPECT_EQ(F.List->Locate(2, -5, 100), 0);
  EXPECT_EQ(F.List->Locate(9), -1);
  // NaN matches no stored value.
  EXPECT_EQ(F.List->Locate(NaN), -1);
  // 0.1 + 0.2 is stored as 0.30000000000000004, yet the text is 0.3, so ValueToString prints fewer
  // digits than full precision.
  F.List->SetValue(0, 0.1 + 0.2);
  EXPECT_EQ(F.List->ValueToString(0), "0.3");
}

TEST(ValueList, CapacityGrowsGeometrically) {
  // KelDefaultCapacity is global state, saved here and put back after the loop.
  const int Saved = KelDefaultCapacity;
  // Zero and negative steps are included; growth must stay geometric whatever the setting.
  for (int Step : {1000, 1, 0, -5}) {
    KelDefaultCapacity = Step;
    TChartValueList L(nullptr, "X");
    int Reallocations = 0, Capacity = 0;
    for (int i = 0; i < 200000; ++i) {
      L.AddOrdered(i);
      // Capacity never falls below Count at any step.
      ASSERT_GE(L.Capacity(), L.Count());
      if (L.Capacity() != Capacity) ++Reallocations, Capacity = L.Capacity();
    }
    // 1.5 x growth from one entry needs about 30 steps to pass 200000.
    EXPECT_LT(Reallocations, 40) << "step " << Step;
  }
  KelDefaultCapacity = Saved;
}

// Assign copies Order, DateTime and ValueSource but not Name or the values; assigning a list to
// itself keeps its values.
TEST(ValueList, AssignCopiesSettingsOnly) {
  TTestOwner Owner;
  TChartValueList A(&Owner, "A"), B(&Owner, "B");
  A.SetOrder(TChartListOrder::loDescending);
  A.SetDateTime(true);
  A.SetValueSource("Close");
  A.InsertAt(0, 7);
  B.Assign(A);
  EXPECT_EQ(B.Order(), TChartListOrder::loDescending);
  EXPECT_TRUE(B.DateTime());
  EXPECT_EQ(B.ValueSource(), "Close");
  EXPECT_EQ(B.Name(), "B");
  EXPECT_EQ(B.Count(), 0);
  A.Assign(A);
  EXPECT_EQ(A.Count(), 1);
  EXPECT_EQ(A.Value(0), 7);
}

TEST(ValueList, PropertyTable) {
  TTestOwner Owner;
  TChartValueList X(&Owner, "X");
  X.InitOrder(TChartListOrder::loAscending);
  const TClassInfo& Info = X.ClassInfo();
  QStringList Names;
  for (const TPropInfo* P : Info.Properties())
    Names << P->Name;
  // The order in which the property table lists its properties is fixed.
  EXPECT_EQ(Names, (QStringList{"DateTime", "Name", "Multiplier", "Order", "ValueSource"}));

  // Order and DateTime are stored only when they differ from the series type's choice.
  const TPropInfo* Order = Info.FindProperty("order");
  // Lookup ignores case: "order" above finds the Order property.
  const TPropInfo* DateTime = Info.FindProperty("DateTime");
  // InitOrder set the default that ShouldWrite compares with, so an Order equal to it is not
  // stored.
  EXPECT_FALSE(Order->ShouldWrite(X));
  // The enum value is written as an integer taken from ChartListOrderInfo's name lookup.
  WritePropertyPath(X, "Order", TPropValue(std::int64_t(*ChartListOrderInfo.ValueOf("loNone"))));
  EXPECT_EQ(X.Order(), TChartListOrder::loNone);
  EXPECT_TRUE(Order->ShouldWrite(X));
  EXPECT_FALSE(DateTime->ShouldWrite(X));
  // InitDateTime moves the default along with the value, so nothing needs storing; only
  // SetDateTime(false) then differs.
  X.InitDateTime(true);
  EXPECT_FALSE(DateTime->ShouldWrite(X));
  X.SetDateTime(false);
  EXPECT_TRUE(DateTime->ShouldWrite(X));
  // The integer 3 is rejected with EPropertyError rather than stored as an order.
  EXPECT_THROW(WritePropertyPath(X, "Order", TPropValue(std::int64_t(3))), EPropertyError);

  // The obsolete Multiplier is never written; reading a value other than 1 warns.
  const TPropInfo* Multiplier = Info.FindProperty("Multiplier");
  EXPECT_FALSE(Multiplier->ShouldWrite(X));
  // Writing 1 is silent; 2.5 warns once and is dropped, so Multiplier stays 1.
  WritePropertyPath(X, "Multiplier", TPropValue(1.0));
  EXPECT_TRUE(Owner.Warnings.isEmpty());
  WritePropertyPath(X, "Multiplier", TPropValue(2.5));
  ASSERT_EQ(Owner.Warnings.size(), 1);
  // QChar(13) is a carriage return between the two sentences.
  EXPECT_EQ(Owner.Warnings[0], QString("Error: Multiplier property is obsolete.") + QChar(13) +
                                   "Modify KelDefs.inc (enable Multiplier) and recompile.");
  EXPECT_EQ(X.Multiplier(), 1.0);
}

// Reference model: plain vectors kept by the rules the list promises.
struct TModel {
  TChartListOrder Order;
  std::vector<double> Values;
  std::vector<int> Ids;

  // Index a new value takes: upper_bound puts it after equal values, so ascending {1, 2, 2, 3}
  // with V = 2 gives 3, and descending {3, 2, 2, 1} with std::greater and V = 2 also gives 3.
  int InsertIndex(double V) const {
    if (Order == TChartListOrder::loNone) return int(Values.size());
    // After equal values: the first entry that is greater (ascending) or smaller.
    const auto Pos =
        Order == TChartListOrder::loAscending
            ? std::upper_bound(Values.begin(), Values.end(), V)
            : std::upper_bound(Values.begin(), Values.end(), V, std::greater<double>());
    return int(Pos - Values.begin());
  }
};

// Recomputes the statistics from the model, skipping NaN; Min and Max start from the first value
// kept, and an empty or all-NaN model leaves all four at 0, as the list does. Totals use
// EXPECT_DOUBLE_EQ to allow rounding differences.
void ExpectMatchesModel(const TFixture& F, const TModel& M) {
  ASSERT_EQ(F.List->Count(), int(M.Values.size()));
  ASSERT_TRUE(SameValues(F.Values(), M.Values));
  ASSERT_EQ(F.Owner.Ids, M.Ids);
  EXPECT_TRUE(F.List->IsInOrder());
  double Min = 0, Max = 0, Total = 0, Abs = 0;
  bool Any = false;
  for (double V : M.Values) {
    if (std::isnan(V)) continue;
    Min = Any ? std::min(Min, V) : V;
    Max = Any ? std::max(Max, V) : V;
    Total += V;
    Abs += std::fabs(V);
    Any = true;
  }
  EXPECT_EQ(F.List->MinValue(), Min);
  EXPECT_EQ(F.List->MaxValue(), Max);
  EXPECT_DOUBLE_EQ(F.List->Total(), Total);
  EXPECT_DOUBLE_EQ(F.List->TotalABS(), Abs);
}

TEST(ValueList, RandomOperationsAgreeWithAModel) {
  for (TChartListOrder Order :
       {TChartListOrder::loNone, TChartListOrder::loAscending, TChartListOrder::loDescending}) {
    // A different seed per order, so each order sees its own sequence.
    std::mt19937 Rng(1234 + int(Order));
    // Integer from 0 to N - 1; N must be positive, which the N > 0 guards and the N + 1 and N + 2
    // arguments ensure.
    const auto Pick = [&](int N) { return int(Rng() % unsigned(N)); };
    TFixture F(Order);
    TModel M{Order, {}, {}};
    int NextId = 0;
    for (int Step = 0; Step < 3000; ++Step) {
      const int N = int(M.Values.size());
      // Ops 0 to 3 add (four in ten), 4 deletes one, 5 deletes a range, 6 inserts, 7 overwrites
      // and sorts, 8 exchanges and 9 clears, the last only once in 50 of its turns.
      const int Op = Pick(10);
      if (Op <= 3) { // add through TempValue, many ties
        // One in 40 is NaN and the rest are integers from -4 to 7, so ties are frequent.
        const double V = Pick(40) == 0 ? NaN : double(Pick(12)) - 4;
        F.List->SetTempValue(V);
        // NaN never compares, so an ordered list appends it after its scan.
        const int Expected = std::isnan(V) ? N : M.InsertIndex(V);
        ASSERT_EQ(F.List->AddOrdered(), Expected);
        M.Values.insert(M.Values.begin() + Expected, V);
        M.Ids.insert(M.Ids.begin() + Expected, NextId);
        // TTestOwner has no hook for new points, so ids are inserted by hand at the same index as
        // the value.
        F.Owner.Ids.insert(F.Owner.Ids.begin() + Expected, NextId++);
        if (std::isnan(V)) { // drop it again so that the order check stays meaningful
          F.List->Delete(Expected);
          M.Values.erase(M.Values.begin() + Expected);
          M.Ids.erase(M.Ids.begin() + Expected);
          F.Owner.Ids.erase(F.Owner.Ids.begin() + Expected);
        }
      } else if (Op == 4 && N > 0) {
        const int I = Pick(N);
        F.List->Delete(I);
        M.Values.erase(M.Values.begin() + I);
        M.Ids.erase(M.Ids.begin() + I);
        F.Owner.Ids.erase(F.Owner.Ids.begin() + I);
      } else if (Op == 5) {
        // Start runs to N + 1, so deletes starting past the end happen; Quantity is 0 to 3, and
        // the model clips as the list does.
        const int Start = Pick(N + 2), Quantity = Pick(4);
        F.List->Delete(Start, Quantity);
        if (Start < N) {
          const int End = std::min(N, Start + Quantity);
          M.Values.erase(M.Values.begin() + Start, M.Values.begin() + End);
          M.Ids.erase(M.Ids.begin() + Start, M.Ids.begin() + End);
          F.Owner.Ids.erase(F.Owner.Ids.begin() + Start, F.Owner.Ids.begin() + End);
        }
      } else if (Op == 6) { // insert anywhere (unordered lists only), with NaN now and then
        // continue skips this step's model check, which loses nothing since nothing changed.
        if (Order != TChartListOrder::loNone) continue;
        const int I = Pick(N + 1);
        // Eighths from 0 to 12.375, all exactly representable.
        const double V = Pick(10) == 0 ? NaN : double(Pick(100)) / 8;
        F.List->InsertAt(I, V);
        M.Values.insert(M.Values.begin() + I, V);
        M.Ids.insert(M.Ids.begin() + I, NextId);
        F.Owner.Ids.insert(F.Owner.Ids.begin() + I, NextId++);
      } else if (Op == 7 && N > 0) { // overwrite, then sort back into order
        const int I = Pick(N);
        const double V = double(Pick(12)) - 4;
        F.List->SetValue(I, V);
        M.Values[std::size_t(I)] = V;
        // Sort restores an ordered list after the overwrite; for loNone it changes nothing, so the
        // model already matches.
        F.List->Sort();
        if (Order != TChartListOrder::loNone) {
          // The tie order is the quicksort's (tested above); the model takes the
          // arrangement after checking that it is a sorted permutation.
          std::vector<std::pair<int, double>> Before, After;
          for (int k = 0; k < N; ++k) {
            Before.emplace_back(M.Ids[std::size_t(k)], M.Values[std::size_t(k)]);
            After.emplace_back(F.Owner.Ids[std::size_t(k)], F.List->Value(k));
          }
          // Sorting (id, value) pairs compares the two as multisets; ordered lists hold no NaN
          // here, since adds drop it and insert-anywhere is skipped, so the pairs sort
          // consistently.
          std::sort(Before.begin(), Before.end());
          std::sort(After.begin(), After.end());
          ASSERT_EQ(Before, After);
          M.Values = F.Values();
          M.Ids = F.Owner.Ids;
        }
      } else if (Op == 8 && N > 1 && Order == TChartListOrder::loNone) {
        // A may equal B. Neither the model nor the owner's ids are swapped, so the id check passes
        // only if Exchange moves this list's values without calling SwapValueIndex.
        const int A = Pick(N), B = Pick(N);
        F.List->Exchange(A, B);
        std::swap(M.Values[std::size_t(A)], M.Values[std::size_t(B)]);
      } else if (Op == 9 && Pick(50) == 0) {
        F.List->ClearValues();
        F.Owner.Ids.clear();
        M.Values.clear();
        M.Ids.clear();
      }
      ExpectMatchesModel(F, M);
      // Stops at the first mismatch and names the step and operation that caused it.
      if (HasFatalFailure() || HasNonfatalFailure()) FAIL() << "step " << Step << " op " << Op;
    }
  }
}

} // namespace
