// What the statistical and financial functions share: price lists found by name,
// series a function keeps beside its parent (companions), short-lived series that
// compute an intermediate function, and a window of sums that slides one point
// at a time.
#pragma once

#include "core/Properties.h"
#include "engine/KelFunction.h"

#include <QString>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace plotiva {

class TChartSeries;
class TChartValueList;

// The extra value list of Series called Name (ignoring case), else null; unlike
// GetYValueList it never falls back to the mandatory list.
const TChartValueList* FindValueList(const TChartSeries& Series, const QString& Name);

// The price lists of a source with "Open", "High", "Low" and "Close" lists, the
// close being its mandatory list. Every span has Count values.
struct TPriceLists {
  std::span<const double> X, Open, High, Low, Close;
  int Count = 0;
};
bool HasPriceLists(const TChartSeries& Series);
// Empty lists (Count 0) for a source without them.
TPriceLists PriceLists(const TChartSeries& Series);

// ---- companion series ---------------------------------------------------------------------

// A series a function owns and shows beside its parent series: never in the legend,
// chart files or editors.
std::unique_ptr<TChartSeries> NewCompanion(std::unique_ptr<TChartSeries> Series,
                                           const QString& Title, TColor Color);
// A series of the registered class ClassName, else null (a series type of another
// module that may not be there).
std::unique_ptr<TChartSeries> SeriesOfClass(const char* ClassName);
// The gallery sample of a function shown on one series of the registered class
// ClassName: Chart's series give way to one such series carrying a function of
// Function's class, dressed as a sample (the series stay while that class is not
// registered).
void DressGalleryWith(TCustomChart& Chart, const TKelFunction& Function, const char* ClassName);
// Joins Companion to Parent's chart, vertical axes (and horizontal ones when
// WithHorizAxes), X date-time flag and drawing events.
void LinkCompanion(TChartSeries& Companion, const TChartSeries& Parent, bool WithHorizAxes = false);
// Sets a published property the companion's class may lack (a bar standing in for
// a volume series keeps its Y origin too); other classes ignore it.
void SetCompanionProperty(TChartSeries& Companion, const char* Name, const TPropValue& Value);

// The companions of one function, in the order it made them; it frees them.
class TCompanionList {
public:
  TChartSeries& Add(std::unique_ptr<TChartSeries> Series);
  int Count() const { return int(FItems.size()); }
  TChartSeries& operator[](int Index) const { return *FItems[std::size_t(Index)]; }
  // Empties every companion.
  void Clear();

private:
  std::vector<std::unique_ptr<TChartSeries>> FItems;
};

// A function with companions shows them through this interface.
class ICompanionOwner {
public:
  virtual ~ICompanionOwner() = default;
  virtual const TCompanionList& Companions() const = 0;
};

// The companions of Function, or null when it keeps none.
const TCompanionList* CompanionsOf(const TKelFunction& Function);

// ---- private series ---------------------------------------------------------------------------

// A plain series computing Function from a source for the length of a scope; it
// is freed however the scope ends, with the function.
class TPrivateSeries {
public:
  explicit TPrivateSeries(std::unique_ptr<TKelFunction> Function = nullptr);
  TPrivateSeries(const TPrivateSeries&) = delete;
  TPrivateSeries& operator=(const TPrivateSeries&) = delete;
  ~TPrivateSeries();
  TChartSeries& Series() const { return *FSeries; }
  TChartSeries* operator->() const { return FSeries.get(); }
  // Refills the series from Source through its function.
  void ComputeFrom(TChartSeries& Source);
  std::span<const double> X() const;
  std::span<const double> Y() const;

private:
  std::unique_ptr<TChartSeries> FSeries;
};

// A function of class T with period P, for a private series.
template <class T> std::unique_ptr<TKelFunction> FunctionWithPeriod(double P) {
  auto F = std::make_unique<T>();
  F->SetPeriod(P);
  return F;
}

// ---- sliding sums ---------------------------------------------------------------------------

// Sums of a few terms over a window that slides by one point at a time. They are
// summed afresh every Period moves, so rounding cannot build up, and non-finite
// terms are only counted (the caller computes such windows directly).
template <int N> class TSlidingSums {
public:
  // Term(k, Out) writes point k's terms and returns false for a point left out.
  template <class TermFn> void MoveTo(int First, int Last, TermFn Term) {
    const bool Slides = FValid && First == FFirst + 1 && Last == FLast + 1 && FMoves < Last - First;
    if (Slides) {
      Apply(FFirst, Term, -1);
      Apply(Last, Term, +1);
      ++FMoves;
    } else {
      *this = TSlidingSums();
      for (int k = First; k <= Last; ++k)
        Apply(k, Term, +1);
    }
    FValid = true;
    FFirst = First;
    FLast = Last;
  }
  void Reset() { FValid = false; }
  double Sum(int j) const { return FSum[j]; }
  // Points taken (terms all finite or not).
  int Points() const { return FPoints; }
  bool AllFinite() const { return FNonFinite == 0; }

private:
  template <class TermFn> void Apply(int k, TermFn& Term, int Sign) {
    double T[N];
    if (!Term(k, T)) return;
    FPoints += Sign;
    bool Finite = true;
    for (int j = 0; j < N; ++j)
      Finite = Finite && std::isfinite(T[j]);
    if (!Finite) {
      FNonFinite += Sign;
      return;
    }
    for (int j = 0; j < N; ++j)
      FSum[j] += Sign * T[j];
  }
  double FSum[N] = {};
  int FPoints = 0;
  int FNonFinite = 0;
  int FFirst = 0;
  int FLast = -1;
  int FMoves = 0;
  bool FValid = false;
};

// The exponential average of Values (alpha = 2 / (Period + 1), seeded with the
// first value). With IgnoreNulls every point gets one (nulls averaged with their
// stored value); without, null points get none and the average starts at the first
// non-null point (or the last point when all are null). Index lists the point of
// each average.
struct TExpAverage {
  std::vector<int> Index;
  std::vector<double> Value;
};
TExpAverage ExponentialAverage(std::span<const double> Values, const std::vector<TColor>* Colors,
                               double Period, bool IgnoreNulls);

} // namespace plotiva
