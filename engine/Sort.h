// The chart's quicksort over index ranges, driven by a compare and a swap callback
// so that every list of a series moves together.
#pragma once

#include <utility>
#include <vector>

namespace plotiva {

// Sorts the indexes First..Last. Compare(a, b) returns <0, 0 or >0; Swap(a, b)
// exchanges two entries. The pivot is the middle index and is followed by index
// as swaps move it; equal entries end where this partitioning puts them, and
// labels and colours of equal points follow them, so the partitioning must stay
// exactly as it is.
//
// Ranges wait on a heap stack instead of the call stack: a range whose halves are
// disjoint may sort them in either order, so the smaller goes first and the larger
// waits; halves sharing their middle entry must go left first, as they always did.
template <class Compare, class Swap>
void KelQuickSort(int First, int Last, Compare&& Cmp, Swap&& Swp) {
  std::vector<std::pair<int, int>> Pending;
  int L = First, R = Last;
  while (true) {
    if (L < R) {
      int i = L, j = R, x = L + (R - L) / 2;
      while (i < j) {
        // The bounds never stop a consistent comparison; they guard odd ones.
        while (i < R && Cmp(i, x) < 0)
          ++i;
        while (j > L && Cmp(x, j) < 0)
          --j;
        if (i < j) {
          Swp(i, j);
          if (i == x)
            x = j;
          else if (j == x)
            x = i;
        }
        if (i <= j) {
          ++i;
          --j;
        }
      }
      const bool HasLeft = L < j, HasRight = i < R;
      if (HasLeft && HasRight) {
        const bool LeftFirst = i <= j || (j - L) <= (R - i);
        if (LeftFirst) {
          Pending.emplace_back(i, R);
          R = j;
        } else {
          Pending.emplace_back(L, j);
          L = i;
        }
        continue;
      }
      if (HasLeft) {
        R = j;
        continue;
      }
      if (HasRight) {
        L = i;
        continue;
      }
    }
    if (Pending.empty()) return;
    std::tie(L, R) = Pending.back();
    Pending.pop_back();
  }
}

} // namespace plotiva
