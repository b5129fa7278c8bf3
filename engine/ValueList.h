// The value list: one column of a series' points (X, Y, or a further list such as
// open/high/low/close), with ordered insertion, sorting and cached statistics.
#pragma once

#include "core/Component.h"

#include <QString>
#include <limits>
#include <span>
#include <vector>

namespace plotiva {

enum class TChartListOrder { loNone, loAscending, loDescending };
extern const TEnumInfo ChartListOrderInfo;

// The smallest number of entries the storage grows by (values below 1 count as 1).
// Growth is otherwise geometric, so appending stays linear for millions of points.
extern int KelDefaultCapacity;

class TChartValueList;

// The extremes of some values and whether one is NaN; Lo > Hi when none is a number.
struct TValueRange {
  double Lo = std::numeric_limits<double>::infinity();
  double Hi = -std::numeric_limits<double>::infinity();
  bool NaN = false;
  void Add(const TValueRange& Other) {
    Lo = Other.Lo < Lo ? Other.Lo : Lo;
    Hi = Other.Hi > Hi ? Other.Hi : Hi;
    NaN = NaN || Other.NaN;
  }
};

// One pass over Values, in four independent lanes so that it runs at the speed
// of memory rather than of one chain of comparisons.
TValueRange ValueRangeOf(std::span<const double> Values);

// What a value list asks of the series that owns it.
class IValueListOwner {
public:
  virtual ~IValueListOwner() = default;
  // A new list joins the owner's lists (called from the list's constructor).
  virtual void AddValueList(TChartValueList& List) = 0;
  // A stored value changed (SetValue, Exchange, FillSequence): the owner reports
  // the point as modified.
  virtual void ValueListChanged(TChartValueList& List, int Index) = 0;
  // Exchanges points A and B in every list of the owner (this one included), so
  // that sorting by one list carries the others along.
  virtual void SwapValueIndex(int A, int B) = 0;
  // A display setting changed (DateTime).
  virtual void ValueListRepaint(TChartValueList& List) = 0;
  // A problem worth telling the user without stopping (obsolete file properties).
  virtual void ValueListWarning(TChartValueList& List, const QString& Text) = 0;
  // The list now names another source list to be filled from.
  virtual void ValueListSourceChanged(TChartValueList& List) {}
};

class TChartValueList : public TPersistent {
  KEL_CLASS_INFO()

public:
  // Registers with Owner's lists when there is an owner.
  TChartValueList(IValueListOwner* Owner, const QString& Name);

  IValueListOwner* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override;

  int Count() const { return int(FValue.size()); }
  int Capacity() const { return int(FValue.capacity()); }
  // Index must lie in [0, Count-1]; otherwise EChartException.
  double Value(int Index) const;
  // Stores, marks the statistics stale and tells the owner.
  void SetValue(int Index, double Value);
  // Unchecked read access to the first Count values (for drawing loops).
  std::span<const double> Values() const { return FValue; }
  // First and last value; EChartException on an empty list.
  double First() const { return Value(0); }
  double Last() const { return Value(Count() - 1); }

  // The staging slot every add operation fills before inserting.
  double TempValue() const { return FTempValue; }
  void SetTempValue(double Value) { FTempValue = Value; }

  // Inserts TempValue (or Value) where Order puts it, after equal values; returns
  // the index. With loNone it appends.
  int AddOrdered();
  int AddOrdered(double Value);
  // Index in [0, Count]; later values move up.
  void InsertAt(int Index, double Value);
  // "Series Delete: ValueIndex %d out of bounds (0 to %d)." for a bad index.
  void Delete(int Index);
  // Nothing when Start >= Count; Quantity is cut to what exists. A negative
  // Start or Quantity raises EChartException.
  void Delete(int Start, int Quantity);
  // Count 0 and the storage released.
  void ClearValues();
  // Count 0 with the storage kept, for a list about to be filled again with
  // about as many values (no fresh pages to fault in on every recalculation).
  void EmptyValues();
  // Gives back storage beyond four times Count (a refill that came out much shorter).
  void ReleaseSpareStorage();
  // Room for Count values in all: appending up to that many allocates no more.
  void Reserve(int Count) {
    if (Count > 0) FValue.reserve(std::size_t(Count));
  }
  // Replaces every value (a copy of another list's points).
  void SetValues(std::span<const double> Values);
  // Takes the filled array as the list's storage without copying it, then (with
  // ThenSort) sorts the owner's points when the values are out of Order. The
  // owner keeps its other lists the same length.
  void TakeValues(std::vector<double>&& Values, bool ThenSort = true);

  // Index of the first value equal to Value in [FirstIndex, LastIndex] (clamped
  // to the list), or -1.
  int Locate(double Value) const { return Locate(Value, 0, Count() - 1); }
  int Locate(double Value, int FirstIndex, int LastIndex) const;

  // Cached statistics over the values that are numbers (NaN is left out);
  // all 0 without such values.
  double MaxValue() const;
  double MinValue() const;
  double Total() const;
  double TotalABS() const;
  double Range() const { return MaxValue() - MinValue(); }
  // Whether an entry is not a number.
  bool HasNaN() const;
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Swaps two values; the owner reports Index1 as modified.
  void Exchange(int Index1, int Index2);
  // Swaps two values without telling the owner (for the owner's SwapValueIndex,
  // which moves a point in every list at once).
  void SwapValues(int Index1, int Index2);
  // Value[i] = i; the owner reports index 0 as modified.
  void FillSequence();
  // Rotates left by one: the first value moves to the end.
  void Scroll();
  // Sorts the owner's points by this list when Order is not loNone. A list that
  // is already in order (NaN entries aside) is left exactly as it is.
  void Sort();
  // True when the values that are numbers follow Order (always for loNone).
  bool IsInOrder() const;

  // The value in the general number form.
  QString ValueToString(int Index) const;

  // Copies Order, DateTime and ValueSource (never the values).

  // Published.
  bool DateTime() const { return FDateTime; }
  void SetDateTime(bool Value);
  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  TChartListOrder Order() const { return FOrder; }
  void SetOrder(TChartListOrder Value) {
    FOrder = Value;
    FModified = true;
  }
  const QString& ValueSource() const { return FValueSource; }
  void SetValueSource(const QString& Value);
  // Obsolete: always 1 and never stored. Reading another value from an old file
  // warns through the owner and is ignored.
  double Multiplier() const { return 1.0; }
  void SetMultiplier(double Value);

  // The settings the series type chose at creation: DateTime and Order are
  // stored only when they differ from these.
  bool DefaultDateTime() const { return FDefaultDateTime; }
  TChartListOrder DefaultOrder() const { return FDefaultOrder; }
  void InitDateTime(bool Value) { FDateTime = FDefaultDateTime = Value; }
  void InitOrder(TChartListOrder Value) {
    FOrder = FDefaultOrder = Value;
    FModified = true;
  }

private:
  void CheckIndex(int Index) const;
  void Grow();
  void Changed(int Index);
  void SwapPoints(int A, int B);
  void Recalc() const;
  void RecalcTotals() const;
  bool NumbersInOrder() const;
  int Compare(int A, int B) const;
  bool SortDistinct();

  IValueListOwner* FOwner;
  std::vector<double> FValue; // size is Count; capacity grows as Grow decides
  bool FDateTime = false;
  bool FDefaultDateTime = false;
  QString FName;
  TChartListOrder FOrder = TChartListOrder::loNone;
  TChartListOrder FDefaultOrder = TChartListOrder::loNone;
  double FTempValue = 0;
  QString FValueSource;
  mutable bool FModified = true; // the cached statistics are stale
  mutable double FMaxValue = 0, FMinValue = 0, FTotal = 0, FTotalABS = 0;
  mutable bool FTotalsStale = true; // Total and TotalABS wait for their first read
  mutable bool FHasNaN = false;
  mutable bool FInOrder = true; // the numbers follow loAscending / loDescending
};

} // namespace plotiva
