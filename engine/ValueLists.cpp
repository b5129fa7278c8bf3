/*
 * Backs the per-point lists of a series. It has an owning list of value lists, searched by
 * address, and two sparse lists, labels and visual blocks, that hold slots only up to the last
 * index actually given. Both sparse lists share EraseRange and SwapSlots, so deleting and swapping
 * behave the same for texts and for blocks. Reads past the end give an empty string or null and
 * never grow a list.
 */
#include "engine/ValueLists.h"

#include <algorithm>

namespace plotiva {

namespace {

// Sparse lists keep slots only as far as something was stored: erasing past
// the end is a no-op, and a range is cut to what exists.
template <class T> void EraseRange(std::vector<T>& Items, int Start, int Quantity) {
  // A negative start, a quantity of zero or less, or a start at or past the end does nothing.
  if (Start < 0 || Quantity <= 0 || Start >= int(Items.size())) return;
  // The quantity is cut to the existing tail: with size 5, Start 3 and Quantity 10, End is 5, so
  // slots 3 and 4 go.
  const int End = Start + std::min(Quantity, int(Items.size()) - Start);
  Items.erase(Items.begin() + Start, Items.begin() + End);
}

template <class T> void SwapSlots(std::vector<T>& Items, int A, int B) {
  if (A < 0 || B < 0) return;
  // The list grows only when exactly one slot lies past the end. With size 3, swapping 1 and 5
  // resizes to 6, so the item moves to 5 and slot 1 becomes the default (empty or null).
  const int Needed = std::max(A, B) + 1;
  if (int(Items.size()) < Needed) {
    // A slot past the end is empty: swapping two empty slots changes nothing.
    if (A >= int(Items.size()) && B >= int(Items.size())) return;
    Items.resize(std::size_t(Needed));
  }
  std::swap(Items[std::size_t(A)], Items[std::size_t(B)]);
}

} // namespace

// ---- TChartValueLists -------------------------------------------------------------------

int TChartValueLists::IndexOf(const TChartValueList* List) const {
  // Linear search by address. Returns -1 when the list is not held, which is what Replace tests
  // for.
  for (int i = 0; i < Count(); ++i)
    if (FItems[std::size_t(i)].get() == List) return i;
  return -1;
}

bool TChartValueLists::Replace(TChartValueList* Old, std::unique_ptr<TChartValueList> New) {
  const int Index = IndexOf(Old);
  // A null New leaves Old in place and reports failure.
  if (Index < 0 || !New) return false;
  FItems[std::size_t(Index)] = std::move(New);
  return true;
}

// ---- TLabelsList ------------------------------------------------------------------------

QString TLabelsList::Label(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : QString();
}

void TLabelsList::SetLabel(int Index, const QString& Text) {
  if (Index < 0) return;
  if (Index >= Count()) {
    // Empty text past the end adds nothing, so the list never grows for a label that reads the
    // same as a missing one.
    if (Text.isEmpty()) return;
    FItems.resize(std::size_t(Index) + 1);
  }
  FItems[std::size_t(Index)] = Text;
}

void TLabelsList::Insert(int Index, const QString& Text) {
  if (Index < 0) return;
  // Unlike SetLabel, this pads even for empty text. With count 2, inserting at 5 adds empty slots
  // 2 to 4, then puts the text at 5.
  if (Index > Count()) FItems.resize(std::size_t(Index));
  FItems.insert(FItems.begin() + Index, Text);
}

void TLabelsList::Delete(int Index) {
  EraseRange(FItems, Index, 1);
}
void TLabelsList::Delete(int Start, int Quantity) {
  EraseRange(FItems, Start, Quantity);
}
void TLabelsList::Swap(int A, int B) {
  SwapSlots(FItems, A, B);
}

// ---- TVisualsList -----------------------------------------------------------------------

TSeriesVisual* TVisualsList::Stored(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)].get() : nullptr;
}

TSeriesVisual* TVisualsList::Visual(int Index) {
  if (TSeriesVisual* Existing = Stored(Index)) return Existing;
  // Returns null for a negative index, with no template, or when the template cannot clone.
  // Otherwise it stores the clone so later calls return the same block.
  if (Index < 0 || !FTemplate || !FTemplate->Cloneable()) return nullptr;
  SetVisual(Index, FTemplate->Clone());
  return Stored(Index);
}

void TVisualsList::SetVisual(int Index, std::unique_ptr<TSeriesVisual> Value) {
  if (Index < 0) return;
  if (Index >= Count()) {
    // A null block past the end is not stored, since a missing slot already reads as null.
    if (!Value) return;
    FItems.resize(std::size_t(Index) + 1);
  }
  FItems[std::size_t(Index)] = std::move(Value);
}

void TVisualsList::Insert(int Index) {
  // Indexes past the end are ignored: every slot after them would be missing anyway, so there is
  // nothing to shift.
  if (Index >= 0 && Index <= Count()) FItems.insert(FItems.begin() + Index, nullptr);
}

void TVisualsList::Delete(int Index) {
  EraseRange(FItems, Index, 1);
}
void TVisualsList::Delete(int Start, int Quantity) {
  EraseRange(FItems, Start, Quantity);
}
void TVisualsList::Swap(int A, int B) {
  SwapSlots(FItems, A, B);
}

} // namespace plotiva
