#include "functions/SortedValues.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace plotiva {

namespace {

using TKey = std::uint64_t;
constexpr TKey SignBit = TKey(1) << 63;

// Keys compare as the values do: negative values have every bit flipped, others
// the sign bit set. -0 gets the key of 0 (adding 0 turns -0 into 0 and changes
// nothing else).
TKey OrderKey(double V) {
  const auto Bits = std::bit_cast<TKey>(V + 0.0);
  return Bits ^ (TKey(std::int64_t(Bits) >> 63) | SignBit);
}

double KeyValue(TKey Key) {
  return std::bit_cast<double>(Key & SignBit ? Key & ~SignBit : ~Key);
}

const TKey ZeroKey = OrderKey(0.0);

// Ranges this long are read by two threads at once.
constexpr std::size_t ThreadedCount = std::size_t(1) << 20;

template <class F> void ForEachNumber(const TSourceRange& Range, F Visit) {
  Range.ForEach([&](double V) {
    if (!std::isnan(V)) Visit(V);
  });
}

TSourceRange SubRange(const TSourceRange& Range, std::size_t First, std::size_t Count) {
  TSourceRange Sub{Range.Values.subspan(First, Count)};
  if (Range.Colors && First < Range.ColorCount) {
    Sub.Colors = Range.Colors + First;
    Sub.ColorCount = Range.ColorCount - First;
  }
  return Sub;
}

// Work(Half, HalfIndex) over the two halves of a long range on two threads (one
// after the other when no thread can be started), or over the whole range as
// half 0. Work must not throw: whatever it allocates is allocated before.
template <class F> void ForEachHalf(const TSourceRange& Range, F Work) {
  if (Range.Values.size() < ThreadedCount) {
    Work(Range, 0);
    return;
  }
  const std::size_t Half = Range.Values.size() / 2;
  const auto SecondHalf = [&] { Work(SubRange(Range, Half, Range.Values.size() - Half), 1); };
  std::thread Second;
  try {
    Second = std::thread(SecondHalf);
  } catch (const std::system_error&) {
    SecondHalf();
  }
  Work(SubRange(Range, 0, Half), 0);
  if (Second.joinable()) Second.join();
}

std::size_t HalvesOf(const TSourceRange& Range) {
  return Range.Values.size() < ThreadedCount ? 1 : 2;
}

// Ranges this short are sorted by insertion on the stack.
constexpr std::size_t ShortCount = 64;

double OfShortRange(const TSourceRange& Range, double (*OfSorted)(std::span<const double>)) {
  std::array<double, ShortCount> Sorted;
  std::size_t N = 0;
  ForEachNumber(Range, [&](double V) { InsertSorted(Sorted.data(), N++, V); });
  return OfSorted(std::span<const double>(Sorted.data(), N));
}

std::vector<TKey> KeysOf(const TSourceRange& Range) {
  std::vector<TKey> Keys;
  Keys.reserve(Range.Values.size());
  ForEachNumber(Range, [&](double V) { Keys.push_back(OrderKey(V)); });
  return Keys;
}

// The Rank-th zero of the range in its order: -0 or 0, the one sorting by
// insertion puts at that place among the zeros.
double ZeroAt(const TSourceRange& Range, std::size_t Rank) {
  std::size_t Seen = 0;
  for (std::size_t k = 0; k < Range.Values.size(); ++k)
    if (!Range.Skipped(k) && Range.Values[k] == 0 && Seen++ == Rank) return Range.Values[k];
  return 0;
}

// ---- median ---------------------------------------------------------------------------------

// Below this many values the keys are simply selected; from it on only the keys
// sharing the middle values' leading bits are.
constexpr std::size_t RadixCount = std::size_t(1) << 16;
constexpr int LeadingBits = 16;
using THistogram = std::vector<std::uint32_t>;

std::size_t LeadOf(TKey Key) {
  return std::size_t(Key >> (64 - LeadingBits));
}

// The candidates of a selection: keys in any order, above Below values of the range.
struct TCandidates {
  std::vector<TKey> Keys;
  std::size_t Below = 0;
  std::size_t Count = 0; // values in the whole range
};

// The keys whose leading bits are those of the values at ranks Count / 2 and,
// for an even count, the one before.
TCandidates MiddleCandidates(const TSourceRange& Range) {
  const std::size_t Halves = HalvesOf(Range);
  std::vector<THistogram> Histograms(Halves, THistogram(std::size_t(1) << LeadingBits));
  ForEachHalf(Range, [&](const TSourceRange& Half, std::size_t p) {
    THistogram& H = Histograms[p];
    ForEachNumber(Half, [&](double V) { ++H[LeadOf(OrderKey(V))]; });
  });
  TCandidates C;
  THistogram Total = Histograms[0];
  for (std::size_t p = 1; p < Halves; ++p)
    for (std::size_t b = 0; b < Total.size(); ++b)
      Total[b] += Histograms[p][b];
  for (const std::uint32_t N : Total)
    C.Count += N;
  if (C.Count == 0) return C;
  const std::size_t Upper = C.Count / 2, Lower = C.Count % 2 ? Upper : Upper - 1;
  std::size_t First = 0, Seen = 0;
  while (Seen + Total[First] <= Lower)
    Seen += Total[First++];
  C.Below = Seen;
  std::size_t Last = First;
  while (Seen + Total[Last] <= Upper)
    Seen += Total[Last++];
  // Last is First or the next bucket holding anything: every key in between is
  // one of the two buckets'.
  std::vector<std::vector<TKey>> Gathered(Halves);
  for (std::size_t p = 0; p < Halves; ++p)
    Gathered[p].reserve(std::size_t(Histograms[p][First]) +
                        (Last != First ? Histograms[p][Last] : 0));
  ForEachHalf(Range, [&](const TSourceRange& Half, std::size_t p) {
    std::vector<TKey>& Keys = Gathered[p];
    ForEachNumber(Half, [&](double V) {
      const TKey Key = OrderKey(V);
      const std::size_t Lead = LeadOf(Key);
      if (Lead >= First && Lead <= Last) Keys.push_back(Key);
    });
  });
  C.Keys = std::move(Gathered[0]);
  for (std::size_t p = 1; p < Halves; ++p)
    C.Keys.insert(C.Keys.end(), Gathered[p].begin(), Gathered[p].end());
  return C;
}

// Keys at random places of the range (NaN and skipped places left out), drawn
// by a fixed generator so that results never vary: regular strides could fall
// in step with periodic data.
std::vector<TKey> SampleKeys(const TSourceRange& Range, std::size_t Size) {
  std::vector<TKey> Sample;
  Sample.reserve(Size);
  std::uint64_t State = 0x9E3779B97F4A7C15ULL;
  for (std::size_t j = 0; j < Size; ++j) {
    // splitmix64
    std::uint64_t Z = (State += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    const std::size_t k = std::size_t((Z ^ (Z >> 31)) % Range.Values.size());
    if (!Range.Skipped(k) && !std::isnan(Range.Values[k])) Sample.push_back(OrderKey(Range.Values[k]));
  }
  return Sample;
}

// What a pass over values finds for a bracket [Low, High]: the numbers (NaN
// left out), those below Low, and those inside, the first Room of which are
// gathered.
struct TBracketCount {
  std::size_t Numbers = 0, Below = 0, Inside = 0, Room = 0;
};

class TBracketCounter {
public:
  TBracketCounter(double Low, double High, double* Out, TBracketCount& Count)
      : FLow(Low), FHigh(High), FOut(Out), FCount(Count) {}

  void Count(double V) {
    FCount.Numbers += V == V;
    FCount.Below += V < FLow;
    Keep(V);
  }
  void Keep(double V) {
    if (V >= FLow && V <= FHigh) {
      if (FCount.Inside < FCount.Room) FOut[FCount.Inside] = V;
      ++FCount.Inside;
    }
  }
  // Four values at a time in two-value vectors of the compiler (the machine's
  // own on every x86-64): comparisons and counts without a branch per value;
  // the rare blocks with a value inside go through Keep.
  void CountBlocks(const double* V, std::size_t N) {
    using TTwo = double __attribute__((vector_size(16)));
    using TTwoCounts = std::int64_t __attribute__((vector_size(16)));
    const TTwo Low = {FLow, FLow}, High = {FHigh, FHigh};
    TTwoCounts Numbers{}, Below{};
    std::size_t k = 0;
    for (; k + 4 <= N; k += 4) {
      TTwo A, B;
      std::memcpy(&A, V + k, sizeof A);
      std::memcpy(&B, V + k + 2, sizeof B);
      // Each comparison gives -1 where it holds.
      Numbers -= (A == A) + (B == B);
      Below -= (A < Low) + (B < Low);
      const TTwoCounts Inside = ((A >= Low) & (A <= High)) | ((B >= Low) & (B <= High));
      if ((Inside[0] | Inside[1]) != 0)
        for (std::size_t j = k; j < k + 4; ++j) Keep(V[j]);
    }
    FCount.Numbers += std::size_t(Numbers[0] + Numbers[1]);
    FCount.Below += std::size_t(Below[0] + Below[1]);
    for (; k < N; ++k) Count(V[k]);
  }

private:
  double FLow, FHigh;
  double* FOut;
  TBracketCount& FCount;
};

// One pass of the bracketing over a range: points with colours may be null and
// are checked one by one; the points past the colours go in blocks.
void CountBracket(const TSourceRange& Range, double Low, double High, double* Out,
                  TBracketCount& Count) {
  TBracketCounter Counter(Low, High, Out, Count);
  const std::size_t N = Range.Values.size();
  const std::size_t Checked = Range.Colors ? std::min(Range.ColorCount, N) : 0;
  for (std::size_t k = 0; k < Checked; ++k)
    if (!Range.Skipped(k)) Counter.Count(Range.Values[k]);
  Counter.CountBlocks(Range.Values.data() + Checked, N - Checked);
}

// One pass instead of the histogram's two: a random sample brackets the middle
// ranks (six standard deviations of the sample's middle rank either side), and
// the pass counts the keys below the bracket and gathers those inside it.
// Nothing when the bracket misses the middle (about once in 10^9) or holds far
// more keys than the sample said (many equal values at its ends).
std::optional<TCandidates> BracketedCandidates(const TSourceRange& Range) {
  constexpr std::size_t SampleSize = std::size_t(1) << 15;
  constexpr std::size_t Margin = 544; // 6 * sqrt(SampleSize) / 2
  std::vector<TKey> Sample = SampleKeys(Range, SampleSize);
  if (Sample.size() < SampleSize / 2) return std::nullopt; // mostly NaN or skipped
  const std::size_t Middle = Sample.size() / 2;
  const std::size_t LowIndex = Middle > Margin ? Middle - Margin : 0;
  const std::size_t HighIndex = std::min(Sample.size() - 1, Middle + Margin);
  std::nth_element(Sample.begin(), Sample.begin() + std::ptrdiff_t(LowIndex), Sample.end());
  // Past the low key, which stays in its place.
  std::nth_element(Sample.begin() + std::ptrdiff_t(LowIndex + 1),
                   Sample.begin() + std::ptrdiff_t(HighIndex), Sample.end());
  // Compared as values: NaN falls outside by itself and -0 equals 0, as in the keys.
  const double Low = KeyValue(Sample[LowIndex]), High = KeyValue(Sample[HighIndex]);
  const double Share = double(HighIndex - LowIndex + 1) / double(Sample.size());

  std::array<TBracketCount, 2> Halves;
  std::array<std::unique_ptr<double[]>, 2> Gathered;
  const std::size_t HalfCount = HalvesOf(Range);
  for (std::size_t p = 0; p < HalfCount; ++p) {
    Halves[p].Room = std::size_t(2 * Share * double(Range.Values.size()) / double(HalfCount)) + 4096;
    Gathered[p].reset(new double[Halves[p].Room]);
  }
  ForEachHalf(Range, [&](const TSourceRange& Piece, std::size_t p) {
    CountBracket(Piece, Low, High, Gathered[p].get(), Halves[p]);
  });
  if (Halves[0].Inside > Halves[0].Room || Halves[1].Inside > Halves[1].Room) return std::nullopt;
  TCandidates C;
  C.Keys.reserve(Halves[0].Inside + Halves[1].Inside);
  for (std::size_t p = 0; p < HalfCount; ++p) {
    const TBracketCount& Half = Halves[p];
    C.Below += Half.Below;
    C.Count += Half.Numbers;
    std::transform(Gathered[p].get(), Gathered[p].get() + Half.Inside, std::back_inserter(C.Keys),
                   OrderKey);
  }
  const std::size_t Upper = C.Count / 2, Lower = C.Count % 2 ? Upper : Upper - 1;
  if (C.Below > Lower || Upper >= C.Below + C.Keys.size()) return std::nullopt;
  return C;
}

TCandidates AllCandidates(const TSourceRange& Range) {
  TCandidates C;
  C.Keys = KeysOf(Range);
  C.Count = C.Keys.size();
  return C;
}

// The value at Rank with key Key; a zero is the one sorting by insertion puts there.
double ValueAtRank(const TSourceRange& Range, const TCandidates& C, std::size_t Rank, TKey Key) {
  if (Key != ZeroKey) return KeyValue(Key);
  const std::size_t Negative =
      C.Below +
      std::size_t(std::count_if(C.Keys.begin(), C.Keys.end(), [](TKey K) { return K < ZeroKey; }));
  return ZeroAt(Range, Rank - Negative);
}

// ---- mode -----------------------------------------------------------------------------------

// How often each distinct key occurs, up to a number of distinct keys small
// enough to stay in the caches (open addressing, linear probing).
class TKeyCounts {
public:
  struct TEntry {
    TKey Key = 0;
    std::size_t Count = 0; // 0: a free slot
  };
  static constexpr std::size_t MaxDistinct = std::size_t(1) << 15;

  explicit TKeyCounts(std::size_t Values)
      : FLimit(std::min(Values, MaxDistinct)),
        FEntries(std::bit_ceil(std::max<std::size_t>(16, 2 * FLimit))),
        FShift(64 - std::countr_zero(FEntries.size())) {}

  // False once the keys are too many to count this way.
  bool Add(TKey Key, std::size_t Times = 1) {
    const std::size_t Mask = FEntries.size() - 1;
    for (std::size_t i = std::size_t((Key * 0x9E3779B97F4A7C15ULL) >> FShift);;
         i = (i + 1) & Mask) {
      TEntry& E = FEntries[i];
      if (E.Count == 0) {
        if (FDistinct == FLimit) return false;
        E.Key = Key;
        ++FDistinct;
      } else if (E.Key != Key) {
        continue;
      }
      E.Count += Times;
      return true;
    }
  }
  std::span<const TEntry> Entries() const { return FEntries; }
  // The most frequent key, the smallest of equally frequent ones.
  TEntry Most() const {
    TEntry Best;
    for (const TEntry& E : FEntries)
      if (E.Count > Best.Count || (E.Count == Best.Count && E.Count > 0 && E.Key < Best.Key))
        Best = E;
    return Best;
  }

private:
  std::size_t FLimit;
  std::size_t FDistinct = 0;
  std::vector<TEntry> FEntries;
  int FShift;
};

using TKeyCount = TKeyCounts::TEntry;

// The mode's key and count by counting; nothing when the values are too varied.
std::optional<TKeyCount> CountedMode(const TSourceRange& Range) {
  const std::size_t Halves = HalvesOf(Range);
  std::vector<TKeyCounts> Counts(Halves, TKeyCounts(Range.Values.size()));
  std::array<bool, 2> Complete{true, true};
  ForEachHalf(Range, [&](const TSourceRange& Half, std::size_t p) {
    TKeyCounts& C = Counts[p];
    bool Counting = true; // a local: the loop keeps it in a register
    ForEachNumber(Half, [&](double V) {
      if (Counting) Counting = C.Add(OrderKey(V));
    });
    Complete[p] = Counting;
  });
  if (!Complete[0] || !Complete[1]) return std::nullopt;
  for (std::size_t p = 1; p < Halves; ++p)
    for (const TKeyCount& E : Counts[p].Entries())
      if (E.Count > 0 && !Counts[0].Add(E.Key, E.Count)) return std::nullopt;
  return Counts[0].Most();
}

// The same by sorting the keys.
TKeyCount SortedMode(std::vector<TKey> Keys) {
  std::sort(Keys.begin(), Keys.end());
  TKeyCount Best;
  for (auto Run = Keys.begin(); Run != Keys.end();) {
    const auto End = std::upper_bound(Run, Keys.end(), *Run);
    if (std::size_t(End - Run) > Best.Count) Best = {*Run, std::size_t(End - Run)};
    Run = End;
  }
  return Best;
}

} // namespace

void InsertSorted(double* Sorted, std::size_t Count, double Value) {
  double* const End = Sorted + Count;
  double* const Place = std::upper_bound(Sorted, End, Value);
  std::move_backward(Place, End, End + 1);
  *Place = Value;
}

double MedianOfSorted(std::span<const double> Sorted) {
  const std::size_t N = Sorted.size();
  if (N == 0) return 0;
  if (N % 2 == 1) return Sorted[N / 2];
  return (Sorted[N / 2 - 1] + Sorted[N / 2]) / 2;
}

double ModeOfSorted(std::span<const double> Sorted) {
  double Best = 0;
  std::size_t BestRun = 0;
  for (std::size_t i = 0; i < Sorted.size();) {
    std::size_t j = i + 1;
    while (j < Sorted.size() && Sorted[j] == Sorted[i])
      ++j;
    if (j - i > BestRun) {
      BestRun = j - i;
      Best = Sorted[i];
    }
    i = j;
  }
  return Best;
}

// Selection of the upper middle key among the candidates, and for an even count
// the largest key below it.
double RangeMedian(const TSourceRange& Range) {
  if (Range.Values.size() <= ShortCount) return OfShortRange(Range, MedianOfSorted);
  TCandidates C;
  if (Range.Values.size() < RadixCount) {
    C = AllCandidates(Range);
  } else {
    std::optional<TCandidates> Bracketed = BracketedCandidates(Range);
    C = Bracketed ? std::move(*Bracketed) : MiddleCandidates(Range);
  }
  if (C.Count == 0) return 0;
  const std::size_t Upper = C.Count / 2;
  const auto Middle = C.Keys.begin() + std::ptrdiff_t(Upper - C.Below);
  std::nth_element(C.Keys.begin(), Middle, C.Keys.end());
  const TKey UpperKey = *Middle;
  const double UpperValue = ValueAtRank(Range, C, Upper, UpperKey);
  if (C.Count % 2 == 1) return UpperValue;
  const TKey LowerKey = *std::max_element(C.Keys.begin(), Middle);
  return (ValueAtRank(Range, C, Upper - 1, LowerKey) + UpperValue) / 2;
}

double RangeMode(const TSourceRange& Range) {
  if (Range.Values.size() <= ShortCount) return OfShortRange(Range, ModeOfSorted);
  const std::optional<TKeyCount> Counted = CountedMode(Range);
  const TKeyCount Mode = Counted ? *Counted : SortedMode(KeysOf(Range));
  if (Mode.Count == 0) return 0;
  return Mode.Key == ZeroKey ? ZeroAt(Range, 0) : KeyValue(Mode.Key);
}

} // namespace plotiva
