/*
 * Financial indicators computed from a source series that has Open, High, Low and Close lists, and
 * for some functions from a separate volume series. Each AddPoints works on the parent series, and
 * many functions keep companion series: signal lines, lower bands, histograms. Those are linked to
 * the parent's chart and axes on every run. Intermediate results are built in private series
 * running moving averages, then read back as spans and paired by index or by X position. The
 * stochastic and RSI functions keep sliding state between consecutive windows of one emission run.
 * The class tables at the end publish each function's settings with defaults.
 */
#include "functions/Indicators.h"

#include "core/Math.h"
#include "engine/Series.h"
#include "engine/ValueList.h"
#include "functions/MovingAverages.h"
#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace plotiva {

// Names are listed in enum order, so the first name maps to the first enumerator.
const TEnumInfo RSIStyleInfo{QStringLiteral("TRSIStyle"), {"rsiOpenClose", "rsiClose"}};
const TEnumInfo CMFStyleInfo{QStringLiteral("TCMFStyle"),
                             {"cmfLine", "cmfArea", "cmfVolume", "cmfHistogram"}};

namespace {

constexpr TColor Green = 0x008000;
// TColor keeps red in its lowest byte, as Red and Blue here show.
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

// Looked up by name, both in the registry to create volume series and along class parents by
// IsVolumeSeries.
const char* const VolumeClass = "TVolumeSeries";

// A volume series, or a bar series while that class is not registered.
std::unique_ptr<TChartSeries> VolumeOrBars(const char* ClassName = VolumeClass) {
  std::unique_ptr<TChartSeries> S = SeriesOfClass(ClassName);
  // SeriesOfClass gives null while the class is not registered, and a plain bar series then stands
  // in.
  return S ? std::move(S) : std::make_unique<TBarSeries>();
}

std::unique_ptr<TChartSeries> NewLine(const char* Title, TColor Color) {
  return NewCompanion(std::make_unique<TFastLineSeries>(), QString::fromLatin1(Title), Color);
}

std::unique_ptr<TChartSeries> NewVolumeCompanion(const char* Title, TColor Color) {
  auto S = NewCompanion(VolumeOrBars(), QString::fromLatin1(Title), Color);
  // Volume bars start at 0 through the published YOrigin; classes without these properties ignore
  // the calls.
  SetCompanionProperty(*S, "UseYOrigin", true);
  SetCompanionProperty(*S, "YOrigin", 0.0);
  return S;
}

bool IsVolumeSeries(const TChartSeries& Series) {
  // Walks the class chain, so subclasses of the volume class count too.
  for (const TClassInfo* C = &Series.ClassInfo(); C; C = C->Parent)
    if (C->Name == QLatin1String(VolumeClass)) return true;
  return false;
}

// Oscillators show a rise in green and a fall in red against the previous value;
// the first point takes the colour of the second.
void AddOscillatorPoint(TChartSeries& Series, double X, double Y, bool ByMagnitude) {
  // With ByMagnitude sizes compare as absolute values, so a negative bar growing away from 0
  // counts as a rise.
  const auto Size = [&](double V) { return ByMagnitude ? std::fabs(V) : V; };
  const TChartValueList& Values = Series.MandatoryValueList();
  TColor Color = Series.SeriesColor();
  if (Values.Count() >= 2) {
    // From the third point on, each new value is compared with the last one. Example: last 5, new
    // 3 gives Red.
    Color = Size(Y) <= Size(Values.Last()) ? Red : Green;
  } else if (Values.Count() == 1) {
    Color = Size(Values.First()) > Size(Y) ? Red : Green;
    Series.SetValueColor(0, Color);
  }
  Series.AddXY(X, Y, QString(), Color);
}

// The oscillators' parent draws green, from 0 when it is a volume series.
void DressOscillator(TChartSeries& Parent) {
  Parent.SetSeriesColor(Green);
  if (IsVolumeSeries(Parent)) {
    SetCompanionProperty(Parent, "UseYOrigin", true);
    SetCompanionProperty(Parent, "YOrigin", 0.0);
  }
}

// A private series holding (X[i], Values(i)) for every source point.
void FillPrivate(TPrivateSeries& Series, std::span<const double> X, int Count,
                 const std::function<double(int)>& Value) {
  TChartSeries& S = Series.Series();
  TSeriesUpdate Update(S);
  S.Clear();
  S.ReservePoints(Count);
  // One point per source index, in order; Value(i) runs once per point.
  for (int i = 0; i < Count; ++i)
    S.AddXY(X[std::size_t(i)], Value(i));
}

// The first index of each position of a list, to pair points by X in one pass.
class TPositionIndex {
public:
  explicit TPositionIndex(std::span<const double> X) {
    FIndex.reserve(X.size());
    // One entry per distinct position, built in one pass over X.
    for (std::size_t i = 0; i < X.size(); ++i)
      FIndex.emplace(X[i], int(i)); // keeps the first of equal positions
  }
  // -1 when X is not there (NaN never is).
  int Locate(double X) const {
    const auto It = FIndex.find(X);
    return It == FIndex.end() ? -1 : It->second;
  }

private:
  std::unordered_map<double, int> FIndex;
};

double TrueRange(const TPriceLists& P, int i) {
  const double Range = P.High[std::size_t(i)] - P.Low[std::size_t(i)];
  // The first point has no previous close, so its range is high minus low.
  if (i == 0) return Range;
  const double Close = P.Close[std::size_t(i - 1)];
  // Example: high 12, low 10 and previous close 15 give max(2, 3, 5) = 5.
  return std::max(
      {Range, std::fabs(P.High[std::size_t(i)] - Close), std::fabs(P.Low[std::size_t(i)] - Close)});
}

// Close location value: where the close lies between low (-1) and high (+1).
double CloseLocation(const TPriceLists& P, int i) {
  const double H = P.High[std::size_t(i)], L = P.Low[std::size_t(i)], C = P.Close[std::size_t(i)];
  // A flat bar (high equals low) counts as closing at the high. Example: high 10, low 0, close 7.5
  // give (7.5 - 2.5) / 10 = 0.5.
  return H == L ? 1 : ((C - L) - (H - C)) / (H - L);
}

bool Ready(const TKelFunction& F, const TChartSeries* Source) {
  // The guard every AddPoints here starts with: not while updating, and only with both a source
  // and a parent.
  return !F.Updating() && Source && F.ParentSeries();
}

} // namespace

// ---- TStochasticFunction ------------------------------------------------------------------------

// The window's lowest low and highest high, kept in two monotonic queues while
// the window slides; windows with NaN are scanned directly.
struct TStochasticFunction::TExtremes {
  // Lows holds indices of rising lows and Highs indices of falling highs, so each front is the
  // window's extreme. A NaN low or high breaks that order, hence the NaNs count of such points in
  // the window.
  std::deque<int> Lows, Highs;
  // First and Last name the window the queues describe; Valid stays false until one has been
  // built.
  int First = 0, Last = -1, NaNs = 0;
  bool Valid = false;
};

TStochasticFunction::TStochasticFunction(TComponent* AOwner) : TKelMovingFunction(AOwner) {
  HideSourceList = true;
}

void TStochasticFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // Sliding state lives only for one emission run, so a Calculate call outside a run scans the
  // window.
  FSliding = std::make_unique<TExtremes>();
  try {
    TKelMovingFunction::EmitPoints(Source, Positions);
  } catch (...) {
    // Dropped even when a window throws, so a later run never starts from stale queues.
    FSliding.reset();
    throw;
  }
  FSliding.reset();
}

double TStochasticFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const std::span<const double> V = ValueList(Source).Values();
  const std::span<const double> Low = Source.GetYValueList(QStringLiteral("Low")).Values();
  const std::span<const double> High = Source.GetYValueList(QStringLiteral("High")).Values();
  const int Count = std::min({Source.Count(), int(V.size()), int(Low.size()), int(High.size())});
  // FirstIndex -1 asks for the whole series.
  if (FirstIndex == -1) {
    FirstIndex = 0;
    LastIndex = Count - 1;
  }
  FirstIndex = std::max(FirstIndex, 0);
  LastIndex = std::min(LastIndex, Count - 1);
  // A window left empty by clamping gives 0.
  if (FirstIndex > LastIndex) return 0;
  double Lowest = Low[std::size_t(FirstIndex)], Highest = High[std::size_t(FirstIndex)];
  TExtremes* S = FSliding.get();
  // The queues slide only when both ends moved exactly one point on from the last window; any
  // other window rebuilds them.
  const bool Slides = S && S->Valid && FirstIndex == S->First + 1 && LastIndex == S->Last + 1;
  if (S) {
    const auto Push = [&](int k) {
      if (std::isnan(Low[std::size_t(k)]) || std::isnan(High[std::size_t(k)])) ++S->NaNs;
      // Equal lows pop the older index, so the front is the smallest low of the window, the latest
      // of equals.
      while (!S->Lows.empty() && Low[std::size_t(S->Lows.back())] >= Low[std::size_t(k)])
        S->Lows.pop_back();
      S->Lows.push_back(k);
      while (!S->Highs.empty() && High[std::size_t(S->Highs.back())] <= High[std::size_t(k)])
        S->Highs.pop_back();
      S->Highs.push_back(k);
    };
    if (Slides) {
      const int Gone = S->First;
      if (std::isnan(Low[std::size_t(Gone)]) || std::isnan(High[std::size_t(Gone)])) --S->NaNs;
      // Indices at or before the leaving point are stale; only fronts can be, since indices rise
      // along each queue.
      while (!S->Lows.empty() && S->Lows.front() <= Gone)
        S->Lows.pop_front();
      while (!S->Highs.empty() && S->Highs.front() <= Gone)
        S->Highs.pop_front();
      Push(LastIndex);
    } else {
      *S = TExtremes();
      // Rebuild: every point of the window goes through Push.
      for (int k = FirstIndex; k <= LastIndex; ++k)
        Push(k);
    }
    S->Valid = true;
    S->First = FirstIndex;
    S->Last = LastIndex;
  }
  if (S && S->NaNs == 0) {
    Lowest = Low[std::size_t(S->Lows.front())];
    Highest = High[std::size_t(S->Highs.front())];
  } else {
    // Also taken when Calculate runs without sliding state.
    for (int k = FirstIndex + 1; k <= LastIndex; ++k) {
      Lowest = std::min(Lowest, Low[std::size_t(k)]);
      Highest = std::max(Highest, High[std::size_t(k)]);
    }
  }
  // A flat window gives 0 instead of dividing by zero.
  if (Lowest == Highest) return 0;
  // Example: lowest 10, highest 20 and value 15 give 50.
  return (V[std::size_t(LastIndex)] - Lowest) / (Highest - Lowest) * 100;
}

// ---- TRSIFunction
// ----------------------------------------------------------------------------------

TRSIFunction::TRSIFunction(TComponent* AOwner) : TKelMovingFunction(AOwner) {
  HideSourceList = true;
}

void TRSIFunction::EmitPoints(TChartSeries& Source, const TChartValueList& Positions) {
  // Reset so the first window of each run is summed in full rather than slid from the last run's
  // sums.
  FSums.Reset();
  TKelMovingFunction::EmitPoints(Source, Positions);
}

double TRSIFunction::Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) {
  const TPriceLists P = PriceLists(Source);
  if (FirstIndex == -1) {
    FirstIndex = 0;
    LastIndex = P.Count - 1;
  }
  FirstIndex = std::max(FirstIndex, 0);
  LastIndex = std::min(LastIndex, P.Count - 1);
  const int m = LastIndex - FirstIndex + 1;
  // An empty window gives 0.
  if (m < 1) return 0;
  const bool Close = FStyle == TRSIStyle::rsiClose;
  const auto Term = [&](int k, double* T) {
    // Close style counts the change from the previous close as a gain or a loss. Example: closes
    // 10 then 12 give terms {2, 0}.
    if (Close) {
      const double d = P.Close[std::size_t(k)] - P.Close[std::size_t(k - 1)];
      T[0] = d >= 0 ? d : 0;
      T[1] = d >= 0 ? 0 : -d;
    } else {
      // Open-close style counts the whole close as up, or as down when the bar opened above it.
      const double C = P.Close[std::size_t(k)];
      const bool Falls = P.Open[std::size_t(k)] > C;
      T[0] = Falls ? 0 : C;
      T[1] = Falls ? C : 0;
    }
    return true;
  };
  // The close style compares each point with the one before: its terms start one later.
  const int From = Close ? FirstIndex + 1 : FirstIndex;
  // MoveTo slides the two sums when the window moved on by one point.
  FSums.MoveTo(From, LastIndex, Term);
  double Ups = FSums.Sum(0), Downs = FSums.Sum(1);
  // Non-finite terms are left out of the sums, so such windows are summed here directly.
  if (!FSums.AllFinite()) {
    Ups = Downs = 0;
    for (int k = From; k <= LastIndex; ++k) {
      double T[2];
      Term(k, T);
      Ups += T[0];
      Downs += T[1];
    }
  }
  // Both sums are divided by the point count m, also in the close style where there are m - 1
  // terms; the ratio below does not depend on it.
  const double Up = Ups / m, Down = Downs / m;
  // No downs, including a window with no change at all, gives 100.
  if (Down == 0) return 100;
  // Example: Up 3 and Down 1 give 100 - 100 / 4 = 75.
  return std::clamp(100 - 100 / (1 + std::fabs(Up / Down)), 0.0, 100.0);
}

// ---- TATRFunction
// ----------------------------------------------------------------------------------

TATRFunction::TATRFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  // A 14-point default window.
  SetPeriod(14);
  SingleSource = true;
  HideSourceList = true;
}

void TATRFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  const int P = KelRound(Period());
  // A Period() below 1, one that rounds below 1, or a source AcceptsSource refuses, draws nothing.
  if (Period() < 1 || P < 1 || !AcceptsSource(*Source)) return;
  const TPriceLists Prices = PriceLists(*Source);
  // Too few points for one full average leaves the parent empty.
  if (Prices.Count < P) return;
  // One point for each index from P - 1 on.
  Parent.ReservePoints(Prices.Count - P + 1);
  double Sum = 0, a = 0;
  for (int i = 0; i < Prices.Count; ++i) {
    const double TR = TrueRange(Prices, i);
    // The first P - 1 true ranges only build the seed sum.
    if (i < P - 1) {
      Sum += TR;
      continue;
    }
    // The first value is the mean of P true ranges; each later one keeps (Period - 1) / Period of
    // the last, dividing by Period() itself, not the rounded P. Example: Period 3 and ranges 2, 4,
    // 6 give 4; a next range 7 gives (2·4 + 7) / 3 = 5.
    a = i == P - 1 ? (Sum + TR) / Period() : ((Period() - 1) * a + TR) / Period();
    Parent.AddXY(Prices.X[std::size_t(i)], a);
  }
}

// ---- TADXFunction
// ----------------------------------------------------------------------------------

TADXFunction::TADXFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(14);
  SingleSource = true;
  HideSourceList = true;
  // The +DI and -DI lines are companions; FCompanions keeps each on the heap, so these pointers
  // stay valid.
  FUp = &FCompanions.Add(NewLine("+DI", Green));
  FDown = &FCompanions.Add(NewLine("-DI", Red));
}

TChartPen& TADXFunction::UpLinePen() const {
  return FUp->Pen();
}

TChartPen& TADXFunction::DownLinePen() const {
  return FDown->Pen();
}

void TADXFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  const int P = KelRound(Period());
  // Period() - 1 divides the first ADX, so the period must be at least 2.
  if (Period() < 2 || P < 2 || !AcceptsSource(*Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  // Companions are emptied and relinked on every run.
  FCompanions.Clear();
  LinkCompanion(*FUp, Parent);
  LinkCompanion(*FDown, Parent);
  const TPriceLists Prices = PriceLists(*Source);
  const int Count = Prices.Count;
  // At least 2P points are needed.
  if (Count < 2 * P) return;
  // Only the larger move counts, and only when positive. Example: high up 3 and low down 1 give
  // Plus 3, Minus 0; equal moves give 0 and 0.
  const auto Moves = [&](int i, double& Plus, double& Minus) {
    const double Up = Prices.High[std::size_t(i)] - Prices.High[std::size_t(i - 1)];
    const double Down = Prices.Low[std::size_t(i - 1)] - Prices.Low[std::size_t(i)];
    Plus = Up > Down && Up > 0 ? Up : 0;
    Minus = Down > Up && Down > 0 ? Down : 0;
  };
  // A zero true range leaves no direction: both indicators are 0 there.
  const auto Ratio = [](double S, double TR) { return TR == 0 ? 0 : S / TR * 100; };
  double STR = 0, SPlus = 0, SMinus = 0;
  // Seed sums over points 1..P, since each move compares a point with the one before.
  for (int i = 1; i <= P; ++i) {
    double Plus, Minus;
    Moves(i, Plus, Minus);
    STR += TrueRange(Prices, i);
    SPlus += Plus;
    SMinus += Minus;
  }
  std::vector<double> DX(std::size_t(Count), 0);
  // Both DI lines get a point from index P on.
  for (int i = P; i < Count; ++i) {
    if (i > P) {
      double Plus, Minus;
      Moves(i, Plus, Minus);
      // Each sum keeps (Period - 1) / Period of itself and adds the new term.
      STR = STR - STR / Period() + TrueRange(Prices, i);
      SPlus = SPlus - SPlus / Period() + Plus;
      SMinus = SMinus - SMinus / Period() + Minus;
    }
    const double X = Prices.X[std::size_t(i)];
    const double UpDI = Ratio(SPlus, STR), DownDI = Ratio(SMinus, STR);
    FUp->AddXY(X, UpDI);
    FDown->AddXY(X, DownDI);
    const double Sum = UpDI + DownDI;
    // DX is the gap between the lines as a share of their sum, 0 when both are 0. Example: 30 and
    // 10 give 20·100 / 40 = 50.
    DX[std::size_t(i)] = Sum == 0 ? 0 : std::fabs(UpDI - DownDI) * 100 / Sum;
  }
  double ADX = 0;
  // The first ADX is the mean of the P - 1 DX values at P..2P - 2. Example: P = 3 averages DX at 3
  // and 4 and is drawn at index 4.
  for (int i = P; i <= 2 * P - 2; ++i)
    ADX += DX[std::size_t(i)];
  ADX /= Period() - 1;
  Parent.ReservePoints(Count - 2 * P + 2);
  for (int i = 2 * P - 2; i < Count; ++i) {
    // Each later ADX blends the new DX with Period - 1 parts of the last.
    if (i > 2 * P - 2) ADX = (DX[std::size_t(i)] + (Period() - 1) * ADX) / Period();
    Parent.AddXY(Prices.X[std::size_t(i)], ADX);
  }
}

// ---- volume functions --------------------------------------------------------------------------

TVolumeFunction::TVolumeFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  // When the held volume reference is cleared, the function recalculates without it.
  FVolume.OnCleared = [this] { ReCalculate(); };
}

void TVolumeFunction::SetVolume(TChartSeries* Value) {
  // Setting the same series again does not recalculate.
  if (Value == FVolume.Get()) return;
  FVolume.Set(Value);
  ReCalculate();
}

std::span<const double> TVolumeFunction::Volumes() const {
  const TChartSeries* V = FVolume.Get();
  if (!V) return {};
  // The mandatory values cut to Count; empty when no volume series is set.
  return V->MandatoryValueList().Values().first(
      std::size_t(std::min(V->Count(), V->MandatoryValueList().Count())));
}

TOBVFunction::TOBVFunction(TComponent* AOwner) : TVolumeFunction(AOwner) {
  SetPeriod(1);
  CanUsePeriod = false;
  SingleSource = true;
  HideSourceList = true;
}

void TOBVFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  // Without a volume series the parent stays empty.
  if (!Volume()) return;
  const TPriceLists P = PriceLists(*Source);
  const std::span<const double> W = Volumes();
  // Only indices present in both the prices and the volumes are used.
  const int Count = std::min(P.Count, int(W.size()));
  Parent.ReservePoints(Count);
  double Last = 0;
  for (int i = 0; i < Count; ++i) {
    const double w = W[std::size_t(i)];
    // The first point starts at its own volume; each later one adds its volume when the bar closes
    // above its open and subtracts it otherwise. Example: volumes 100 and 50 with a rising second
    // bar give 100, 150.
    if (i == 0)
      Last = w;
    else
      Last = P.Close[std::size_t(i)] > P.Open[std::size_t(i)] ? Last + w : Last - w;
    Parent.AddXY(P.X[std::size_t(i)], Last);
  }
}

// ---- TSARFunction
// ----------------------------------------------------------------------------------

TSARFunction::TSARFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  CanUsePeriod = false;
  SingleSource = true;
}

void TSARFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  ParentSeries()->Clear();
  if (!AcceptsSource(*Source)) return;
  const TPriceLists P = PriceLists(*Source);
  const int Count = P.Count;
  // Three points at least: the first two only seed the state.
  if (Count <= 2) return;
  const auto H = [&](int i) { return P.High[std::size_t(i)]; };
  const auto L = [&](int i) { return P.Low[std::size_t(i)]; };
  // Starts long from the second high, with the first point's high and low as the two extreme
  // points.
  double Previous = H(1);
  bool Long = true;
  double EPLong = H(0), EPShort = L(0);
  double a = FAcceleration;
  ParentSeries()->ReservePoints(Count - 2);
  for (int i = 2; i < Count; ++i) {
    // The SAR moves from the last one toward the current extreme by the acceleration a.
    double SAR = Previous + a * ((Long ? EPLong : EPShort) - Previous);
    // A low below a long SAR turns to short: the SAR jumps to the long extreme, this low becomes
    // the extreme and a starts again.
    if (Long && L(i) < SAR) {
      SAR = EPLong;
      Long = false;
      EPShort = L(i);
      a = FAcceleration;
    } else if (!Long && H(i) > SAR) {
      SAR = EPShort;
      Long = true;
      EPLong = H(i);
      a = FAcceleration;
    } else if (Long) {
      // A new extreme raises a by FAcceleration, never past FMaxStep. Example: steps of 0.02 reach
      // a cap of 0.2 after nine new highs.
      if (H(i) > EPLong) {
        EPLong = H(i);
        a = std::min(FMaxStep, a + FAcceleration);
      }
      // In a long trend the SAR may not rise above either of the two previous lows.
      SAR = std::min({L(i - 2), L(i - 1), SAR});
    } else {
      if (L(i) < EPShort) {
        EPShort = L(i);
        a = std::min(FMaxStep, a + FAcceleration);
      }
      // In a short trend the SAR may not fall below either of the two previous highs.
      SAR = std::max({H(i - 2), H(i - 1), SAR});
    }
    AddFunctionPoint(*Source, P.X[std::size_t(i)], SAR);
    Previous = SAR;
  }
}

// ---- TCLVFunction
// ----------------------------------------------------------------------------------

TCLVFunction::TCLVFunction(TComponent* AOwner) : TVolumeFunction(AOwner) {
  SetPeriod(1);
  CanUsePeriod = false;
  SingleSource = true;
  HideSourceList = true;
}

void TCLVFunction::AddPoints(TChartSeries* Source) {
  // Without price lists it returns before clearing, so the parent keeps what it had.
  if (!Ready(*this, Source) || !HasPriceLists(*Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  const TPriceLists P = PriceLists(*Source);
  const std::span<const double> W = Volumes();
  Parent.ReservePoints(P.Count);
  for (int i = 0; i < P.Count; ++i) {
    double y = CloseLocation(P, i);
    // Weighted by volume where a volume exists at that index; otherwise the bare close location.
    if (std::size_t(i) < W.size()) y *= W[std::size_t(i)];
    // With Accumulate the last stored value is added, giving a running total.
    if (FAccumulate && i > 0 && Parent.Count() > 0) y += Parent.MandatoryValueList().Last();
    Parent.AddXY(P.X[std::size_t(i)], y);
  }
}

// ---- TMoneyFlowFunction
// ------------------------------------------------------------------------------

TMoneyFlowFunction::TMoneyFlowFunction(TComponent* AOwner) : TCLVFunction(AOwner) {
  SetPeriod(21);
  // AddPoints here never reads Accumulate.
  SetAccumulate(false);
  // Each style companion colours its points one by one and starts bars at 0; FCompanions owns it,
  // and the pointer stays valid.
  const auto Styled = [this](std::unique_ptr<TChartSeries> S) -> TChartSeries* {
    S->SetColorEachPoint(true);
    SetCompanionProperty(*S, "UseYOrigin", true);
    SetCompanionProperty(*S, "YOrigin", 0.0);
    return &FCompanions.Add(std::move(S));
  };
  FVolumeLine = Styled(NewVolumeCompanion("Money flow", Green));
  auto Area = std::make_unique<TAreaSeries>();
  // The area draws without its outline lines.
  Area->AreaLinesPen().SetVisible(false);
  FArea = Styled(NewCompanion(std::move(Area), QStringLiteral("Money flow"), Green));
  // A histogram series when that class is registered, else bars.
  FHistogram =
      Styled(NewCompanion(VolumeOrBars("THistogramSeries"), QStringLiteral("Money flow"), Green));
}

TChartPen& TMoneyFlowFunction::AreaPen() const {
  return FArea->Pen();
}

TChartPen& TMoneyFlowFunction::HistogramPen() const {
  return FHistogram->Pen();
}

void TMoneyFlowFunction::Show(TChartSeries* Target) {
  TChartSeries& Parent = *ParentSeries();
  // Every style companion except Target is switched off; the parent shows only for the line style,
  // where Target is null.
  for (TChartSeries* S : {FVolumeLine, FArea, FHistogram})
    if (S != Target) S->SetActive(false);
  Parent.SetActive(!Target);
  if (!Target) return;
  // Target shares both axes, so its points lie over the parent's positions.
  LinkCompanion(*Target, Parent, true);
  Target->SetActive(true);
  TSeriesUpdate Update(*Target);
  Target->Clear();
  Target->ReservePoints(Parent.Count());
  const std::span<const double> X = Parent.XValues().Values(), Y = Parent.YValues().Values();
  // Copies the parent point by point with its label, coloured UpColor at or above 0 and DownColor
  // below.
  for (int i = 0; i < Parent.Count(); ++i)
    Target->AddXY(X[std::size_t(i)], Y[std::size_t(i)], Parent.Labels().Label(i),
                  Y[std::size_t(i)] >= 0 ? FUpColor : FDownColor);
}

// The flow over the P + 1 points up to each point, its sums sliding with the window.
void TMoneyFlowFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source) || !Volume()) return;
  TChartSeries& Parent = *ParentSeries();
  const TPriceLists P = PriceLists(*Source);
  const std::span<const double> W = Volumes();
  // Example: Period 21 gives windows of 22 points, shorter at the start; at i = 5 the window is
  // 0..5.
  const int Back = std::max(0, KelRound(Period()));
  const auto Term = [&](int j, double* T) {
    const double clv = CloseLocation(P, j);
    const bool HasVolume = std::size_t(j) < W.size();
    // Without a volume at j, the close location counts unweighted and adds no volume.
    T[0] = HasVolume ? clv * W[std::size_t(j)] : clv;
    T[1] = HasVolume ? W[std::size_t(j)] : 0;
    return true;
  };
  TSlidingSums<2> Sums;
  Parent.ReservePoints(P.Count);
  for (int i = 0; i < P.Count; ++i) {
    const int First = std::max(0, i - Back);
    // While the window still grows from 0 it is summed afresh each time; once it holds Back + 1
    // points it slides.
    Sums.MoveTo(First, i, Term);
    double Flow = Sums.Sum(0), Volumes = Sums.Sum(1);
    if (!Sums.AllFinite()) {
      Flow = Volumes = 0;
      for (int j = First; j <= i; ++j) {
        double T[2];
        Term(j, T);
        Flow += T[0];
        Volumes += T[1];
      }
    }
    // A window with zero total volume shows the raw flow.
    Parent.AddXY(P.X[std::size_t(i)], Volumes == 0 ? Flow : Flow / Volumes);
  }
  // The style decides which series shows the computed values.
  switch (FStyle) {
  case TCMFStyle::cmfLine:
    Show(nullptr);
    break;
  case TCMFStyle::cmfArea:
    Show(FArea);
    break;
  case TCMFStyle::cmfVolume:
    Show(FVolumeLine);
    break;
  case TCMFStyle::cmfHistogram:
    Show(FHistogram);
    break;
  }
}

// ---- TRVIFunction
// -----------------------------------------------------------------------------------

TRVIFunction::TRVIFunction(TComponent* AOwner)
    : TKelFunction(AOwner), FRatios(std::make_unique<TChartSeries>()) {
  SetPeriod(10);
  SingleSource = true;
  HideSourceList = true;
  // FRatios belongs to the function and stays unsorted; the signal line reads it through a 4-point
  // moving average.
  FRatios->XValues().SetOrder(TChartListOrder::loNone);
  FSignal = &FCompanions.Add(NewLine("Signal", Green));
  FSignal->SetFunction(FunctionWithPeriod<TMovingAverageFunction>(4));
  FSignal->SetDataSource(FRatios.get());
}

TChartPen& TRVIFunction::SignalPen() const {
  return FSignal->Pen();
}

void TRVIFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  // A period below 2, or a source AcceptsSource refuses, draws nothing.
  if (Period() < 2 || !AcceptsSource(*Source)) return;
  TChartSeries& Parent = *ParentSeries();
  LinkCompanion(*FSignal, Parent);
  const TPriceLists P = PriceLists(*Source);
  // Fewer points than the rounded period draws nothing.
  if (P.Count < KelRound(Period())) return;
  {
    // The update scope ends before the average reads FRatios.
    TSeriesUpdate Update(*FRatios);
    FRatios->Clear();
    FRatios->ReservePoints(P.Count);
    for (int i = 0; i < P.Count; ++i) {
      const double H = P.High[std::size_t(i)], L = P.Low[std::size_t(i)];
      // Example: open 10, close 12, high 14, low 9 give 0.4; a flat bar gives 0.
      FRatios->AddXY(P.X[std::size_t(i)],
                     H == L ? 0 : (P.Close[std::size_t(i)] - P.Open[std::size_t(i)]) / (H - L));
    }
  }
  // The parent shows the moving average of the ratios over Period(); the private series is freed
  // when AddPoints returns.
  TPrivateSeries Average(FunctionWithPeriod<TMovingAverageFunction>(Period()));
  Average.ComputeFrom(*FRatios);
  const std::span<const double> X = Average.X(), Y = Average.Y();
  Parent.ReservePoints(int(X.size()));
  for (std::size_t k = 0; k < X.size(); ++k)
    Parent.AddXY(X[k], Y[k]);
}

// ---- awesome and accelerator oscillators
// -----------------------------------------------------------

namespace {

// The slow average's length, and the fewest source points the oscillators draw from.
constexpr int OscillatorPoints = 34;

// Values of A minus those of B at the positions the source and both share.
void AddDifferences(TChartSeries& Parent, std::span<const double> SourceX, const TPrivateSeries& A,
                    const TPrivateSeries& B) {
  // Pairs by position rather than index, since averages of different lengths need not start at the
  // same index; positions missing from either side are skipped.
  const TPositionIndex InA(A.X()), InB(B.X());
  // Walks the source's positions, so points come in source order.
  for (const double X : SourceX) {
    const int a = InA.Locate(X), b = InB.Locate(X);
    if (a >= 0 && b >= 0)
      AddOscillatorPoint(Parent, X, A.Y()[std::size_t(a)] - B.Y()[std::size_t(b)], false);
  }
}

} // namespace

TAOFunction::TAOFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(1);
  SingleSource = true;
  HideSourceList = true;
}

void TAOFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  // Colour and, for a volume series, the zero origin are set before any early return.
  DressOscillator(Parent);
  const TPriceLists P = PriceLists(*Source);
  // Fewer points than the slow average's length draws nothing.
  if (P.Count < OscillatorPoints) return;
  TPrivateSeries Medians;
  // The median price of each bar: (high + low) / 2.
  FillPrivate(Medians, P.X, P.Count,
              [&](int i) { return (P.High[std::size_t(i)] + P.Low[std::size_t(i)]) / 2; });
  TPrivateSeries Fast(FunctionWithPeriod<TMovingAverageFunction>(5));
  TPrivateSeries Slow(FunctionWithPeriod<TMovingAverageFunction>(OscillatorPoints));
  Fast.ComputeFrom(Medians.Series());
  Slow.ComputeFrom(Medians.Series());
  // The fast 5-point average of the medians minus the slow 34-point one.
  AddDifferences(Parent, P.X, Fast, Slow);
}

void TAOFunction::DressGalleryChart(TCustomChart& Chart) {
  // The gallery shows the oscillator on a volume series.
  DressGalleryWith(Chart, *this, VolumeClass);
}

TACFunction::TACFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SetPeriod(1);
  SingleSource = true;
  HideSourceList = true;
}

void TACFunction::DressGalleryChart(TCustomChart& Chart) {
  DressGalleryWith(Chart, *this, VolumeClass);
}

void TACFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  DressOscillator(Parent);
  const TPriceLists P = PriceLists(*Source);
  if (P.Count < OscillatorPoints) return;
  // The awesome oscillator is computed in full on a private series, and its 5-point average is
  // then subtracted from it.
  TPrivateSeries Awesome(std::make_unique<TAOFunction>());
  Awesome.ComputeFrom(*Source);
  TPrivateSeries Average(FunctionWithPeriod<TMovingAverageFunction>(5));
  Average.ComputeFrom(Awesome.Series());
  AddDifferences(Parent, P.X, Awesome, Average);
}

// ---- TAlligatorFunction
// -------------------------------------------------------------------------------

TAlligatorFunction::TAlligatorFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SingleSource = true;
  HideSourceList = true;
  FTeeth = &FCompanions.Add(NewLine("Teeth", Red));
  FLips = &FCompanions.Add(NewLine("Lips", Green));
}

TChartPen& TAlligatorFunction::TeethPen() const {
  return FTeeth->Pen();
}

TChartPen& TAlligatorFunction::LipsPen() const {
  return FLips->Pen();
}

void TAlligatorFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.SetSeriesColor(Blue);
  const TPriceLists P = PriceLists(*Source);
  // At least 13 points, the jaw's period.
  if (P.Count < 13) return;
  TPrivateSeries Medians;
  FillPrivate(Medians, P.X, P.Count,
              [&](int i) { return (P.High[std::size_t(i)] + P.Low[std::size_t(i)]) / 2; });
  // Each line is a smoothed average of the medians, moved forward along X by Shift in position
  // units. Example: the jaw's value at X 20 is drawn at X 28.
  const auto Fill = [&](TChartSeries& Line, int LinePeriod, double Shift) {
    Line.Clear();
    // The parent is the jaw and needs no linking to itself.
    if (&Line != &Parent) LinkCompanion(Line, Parent);
    TPrivateSeries Smoothed(FunctionWithPeriod<TSmoothedMovAvgFunction>(LinePeriod));
    Smoothed.ComputeFrom(Medians.Series());
    const std::span<const double> X = Smoothed.X(), Y = Smoothed.Y();
    Line.ReservePoints(int(X.size()));
    for (std::size_t k = 0; k < X.size(); ++k)
      Line.AddXY(X[k] + Shift, Y[k]);
  };
  // Jaw 13 moved by 8, teeth 8 moved by 5, lips 5 moved by 3.
  Fill(Parent, 13, 8);
  Fill(*FTeeth, 8, 5);
  Fill(*FLips, 5, 3);
}

// ---- TGatorFunction
// ------------------------------------------------------------------------------------

TGatorFunction::TGatorFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  SingleSource = true;
  HideSourceList = true;
  // The lower half is a volume companion; the parent draws the upper half.
  FLower = &FCompanions.Add(NewVolumeCompanion("Lower", Green));
}

void TGatorFunction::DressGalleryChart(TCustomChart& Chart) {
  DressGalleryWith(Chart, *this, VolumeClass);
}

// The lines are paired by position: jaw, teeth and lips are shifted by different
// amounts, so the same list index holds different bars.
void TGatorFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  DressOscillator(Parent);
  LinkCompanion(*FLower, Parent, true);
  // Colour and zero origin follow the parent's, as DressOscillator set them.
  FLower->SetSeriesColor(Parent.SeriesColor());
  SetCompanionProperty(*FLower, "UseYOrigin", true);
  SetCompanionProperty(*FLower, "YOrigin", 0.0);
  const TPriceLists P = PriceLists(*Source);
  // Fewer than 13 points, the jaw's period, draws nothing.
  if (P.Count < 13) return;
  auto Function = std::make_unique<TAlligatorFunction>();
  // The reference is taken before the function moves into Jaw, which then owns it; teeth and lips
  // are read through it while Jaw lives.
  TAlligatorFunction& Alligator = *Function;
  TPrivateSeries Jaw(std::move(Function));
  Jaw.ComputeFrom(*Source);
  const std::span<const double> JawX = Jaw.X(), JawY = Jaw.Y();
  const TChartSeries& Teeth = Alligator.Teeth();
  const TChartSeries& Lips = Alligator.Lips();
  const TPositionIndex TeethAt(Teeth.XValues().Values()), LipsAt(Lips.XValues().Values());
  for (std::size_t a = 0; a < JawX.size(); ++a) {
    const int t = TeethAt.Locate(JawX[a]), l = LipsAt.Locate(JawX[a]);
    // Jaw positions missing from teeth or lips are skipped.
    if (t < 0 || l < 0) continue;
    const double TeethY = Teeth.YValues().Values()[std::size_t(t)];
    const double LipsY = Lips.YValues().Values()[std::size_t(l)];
    // Upper bars are |jaw - teeth| and lower ones -|teeth - lips|, both coloured by magnitude, so
    // a widening gap shows green.
    AddOscillatorPoint(Parent, JawX[a], std::fabs(JawY[a] - TeethY), true);
    AddOscillatorPoint(*FLower, JawX[a], -std::fabs(TeethY - LipsY), true);
  }
}

// ---- TPVOFunction
// --------------------------------------------------------------------------------------

TPVOFunction::TPVOFunction(TComponent* AOwner)
    : TKelFunction(AOwner),
      FFast(std::make_unique<TPrivateSeries>(FunctionWithPeriod<TExpMovAveFunction>(12))),
      FSlow(std::make_unique<TPrivateSeries>(FunctionWithPeriod<TExpMovAveFunction>(26))) {
  // The two private averages are made once and reused; Period sets the fast one and Period2 the
  // slow one.
  SetPeriod(12);
  CanUsePeriod = false;
  SingleSource = true;
  HideSourceList = true;
}

TPVOFunction::~TPVOFunction() = default;

void TPVOFunction::SetPeriod2(int Value) {
  // Stored as given; a negative value is read as 0 where it is used.
  FPeriod2 = Value;
  ReCalculate();
}

void TPVOFunction::SetPercentage(bool Value) {
  FPercentage = Value;
  ReCalculate();
}

void TPVOFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  // A period at or below 0 leaves the parent empty.
  if (Period() <= 0) return;
  FFast->Series().FunctionType()->SetPeriod(Period());
  FSlow->Series().FunctionType()->SetPeriod(std::max(0, FPeriod2));
  FFast->ComputeFrom(*Source);
  FSlow->ComputeFrom(*Source);
  const std::span<const double> X = FFast->X(), E1 = FFast->Y(), E2 = FSlow->Y();
  // The averages are paired by index, only as far as both reach.
  const std::size_t Count = std::min(E1.size(), E2.size());
  Parent.ReservePoints(int(Count));
  for (std::size_t i = 0; i < Count; ++i) {
    const double e1 = E1[i], e2 = E2[i];
    double Value = (e1 - e2) * 100;
    // Percentage style measures the gap against the fast average, or gives e2·100 when that is 0;
    // otherwise the gap times 100. Example: e1 50 and e2 40 give 20 as a percentage, 1000
    // otherwise.
    if (FPercentage) Value = e1 == 0 ? e2 * 100 : (e1 - e2) / e1 * 100;
    Parent.AddXY(X[i], Value);
  }
  // The private series are emptied after use; the values stay in the parent.
  FFast->Series().Clear();
  FSlow->Series().Clear();
}

// ---- TCCIFunction
// --------------------------------------------------------------------------------------

namespace {

// Counts and sums of the values in a sliding window by rank, for the total
// distance of the window's values from any value in logarithmic time.
class TRankedWindow {
public:
  // Values are reduced to their sorted distinct list; both trees have one extra slot because their
  // indices start at 1.
  explicit TRankedWindow(std::span<const double> Values) : FSorted(Values.begin(), Values.end()) {
    std::sort(FSorted.begin(), FSorted.end());
    FSorted.erase(std::unique(FSorted.begin(), FSorted.end()), FSorted.end());
    FCount.assign(FSorted.size() + 1, 0);
    FSum.assign(FSorted.size() + 1, 0);
  }
  void Add(double V, int Sign) {
    // Fenwick tree update: i & (~i + 1) is i's lowest set bit, so from slot 6 (binary 110) the
    // next is 8; every slot covering rank + 1 gains the count and the sum.
    for (std::size_t i = Rank(V) + 1; i < FCount.size(); i += i & (~i + 1)) {
      FCount[i] += Sign;
      FSum[i] += Sign * V;
    }
    // Window totals, so the part above A comes by subtraction.
    FTotal += Sign * V;
    FTotalCount += Sign;
  }
  // Sum of |A - v| over the window; values equal to A add exactly nothing.
  double Distance(double A) const {
    // Below counts ranks of distinct values under A, UpTo those at or under A; values equal to A
    // fall between the two.
    const std::size_t Below =
        std::size_t(std::lower_bound(FSorted.begin(), FSorted.end(), A) - FSorted.begin());
    const std::size_t UpTo =
        std::size_t(std::upper_bound(FSorted.begin(), FSorted.end(), A) - FSorted.begin());
    double BelowSum = 0, UpToSum = 0;
    long long BelowCount = 0, UpToCount = 0;
    Prefix(Below, BelowCount, BelowSum);
    Prefix(UpTo, UpToCount, UpToSum);
    const double AboveSum = FTotal - UpToSum;
    const long long AboveCount = FTotalCount - UpToCount;
    // Example: window {1, 3, 5} and A = 3 give (3·1 - 1) + (5 - 3·1) = 4.
    return (A * double(BelowCount) - BelowSum) + (AboveSum - A * double(AboveCount));
  }

private:
  // Add finds its own slot only for a value given to the constructor; any other shares the rank of
  // the next larger one.
  std::size_t Rank(double V) const {
    return std::size_t(std::lower_bound(FSorted.begin(), FSorted.end(), V) - FSorted.begin());
  }
  void Prefix(std::size_t n, long long& Count, double& Sum) const {
    // Prefix sum over slots 1..n, stepping down by the lowest set bit.
    for (std::size_t i = n; i > 0; i -= i & (~i + 1)) {
      Count += FCount[i];
      Sum += FSum[i];
    }
  }
  std::vector<double> FSorted;
  std::vector<long long> FCount;
  std::vector<double> FSum;
  double FTotal = 0;
  long long FTotalCount = 0;
};

} // namespace

TCCIFunction::TCCIFunction(TComponent* AOwner)
    : TKelFunction(AOwner), FTypical(std::make_unique<TPrivateSeries>()),
      FAverage(std::make_unique<TPrivateSeries>(std::make_unique<TMovingAverageFunction>())) {
  // A 20-point default window; both private series are made once and reused.
  SetPeriod(20);
  CanUsePeriod = true;
  SingleSource = true;
  HideSourceList = true;
}

TCCIFunction::~TCCIFunction() = default;

void TCCIFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  const int P = KelRound(Period());
  const TPriceLists Prices = PriceLists(*Source);
  // P below 1, or too few points, leaves the parent empty.
  if (P < 1 || Prices.Count < P) return;
  FillPrivate(*FTypical, Prices.X, Prices.Count, [&](int i) {
    // Typical price: the mean of close, high and low.
    return (Prices.Close[std::size_t(i)] + Prices.High[std::size_t(i)] +
            Prices.Low[std::size_t(i)]) *
           0.33333333333333333334;
  });
  FAverage->Series().FunctionType()->SetPeriod(P);
  FAverage->ComputeFrom(FTypical->Series());
  const std::span<const double> T = FTypical->Y(), A = FAverage->Y();
  // A Constant of 0 is taken as 1.
  const double Constant = FConstant == 0 ? 1 : FConstant;
  // Windows with a non-finite price are summed directly.
  const bool Finite = std::all_of(T.begin(), T.end(), [](double V) { return std::isfinite(V); });
  // With every typical price finite, the ranked window covers them all; otherwise it stays empty
  // and each distance is summed directly.
  TRankedWindow Window(Finite ? T : std::span<const double>());
  Parent.ReservePoints(Prices.Count - P + 1);
  for (int i = 0; i < Prices.Count; ++i) {
    // The window holds the last P typical prices: each new one enters and the one P back leaves.
    if (Finite) Window.Add(T[std::size_t(i)], +1);
    if (Finite && i >= P) Window.Add(T[std::size_t(i - P)], -1);
    // Points before the first full window, or without an average, are skipped; the average paired
    // with point i is A[i - P + 1].
    if (i < P - 1 || std::size_t(i - P + 1) >= A.size()) continue;
    const double Average = A[std::size_t(i - P + 1)];
    double Distance = 0;
    if (Finite) {
      Distance = Window.Distance(Average);
    } else {
      for (int j = i - P + 1; j <= i; ++j)
        Distance += std::fabs(Average - T[std::size_t(j)]);
    }
    const double MD = Distance / P;
    // MD 0 (a flat window) adds no point. Example: typical 105, average 100, MD 2 and Constant
    // 0.015 give 5 / 0.03 ≈ 166.7.
    if (MD != 0)
      Parent.AddXY(Prices.X[std::size_t(i)], (T[std::size_t(i)] - Average) / (MD * Constant));
  }
}

// ---- TMACDFunction
// ------------------------------------------------------------------------------------

TMACDFunction::TMACDFunction(TComponent* AOwner) : TKelMovingFunction(AOwner) {
  // Period is the slow average and Period2 the fast one; the signal is a 9-point exponential
  // average fed from the parent, and the histogram a volume companion.
  SetPeriod(26);
  SingleSource = true;
  FSignal = &FCompanions.Add(NewLine("Signal", Green));
  FSignal->SetFunction(FunctionWithPeriod<TExpMovAveFunction>(9));
  FHistogram = &FCompanions.Add(NewVolumeCompanion("Histogram", Red));
}

int TMACDFunction::Period3() const {
  // Period3 lives in the signal's function, not in a field of its own.
  return KelRound(FSignal->FunctionType()->Period());
}

void TMACDFunction::SetPeriod3(int Value) {
  FSignal->FunctionType()->SetPeriod(std::max(0, Value));
}

TChartPen& TMACDFunction::MACDPen() const {
  // Without a parent series the pen comes from FDetachedPen.
  return ParentSeries() ? ParentSeries()->Pen() : *FDetachedPen;
}

TChartPen& TMACDFunction::MACDExpPen() const {
  return FSignal->Pen();
}

TChartPen& TMACDFunction::HistogramPen() const {
  return FHistogram->Pen();
}

void TMACDFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  Parent.Clear();
  // With 0 or 1 source points the parent stays empty, but the signal and histogram are still
  // refreshed.
  if (Source->Count() > 1) {
    TPrivateSeries Fast(FunctionWithPeriod<TExpMovAveFunction>(FPeriod2));
    TPrivateSeries Slow(FunctionWithPeriod<TExpMovAveFunction>(Period()));
    // The averages read the list the parent names, as the parent would.
    Fast->MandatoryValueList().SetValueSource(Parent.MandatoryValueList().ValueSource());
    Slow->MandatoryValueList().SetValueSource(Parent.MandatoryValueList().ValueSource());
    Fast.ComputeFrom(*Source);
    Slow.ComputeFrom(*Source);
    const std::span<const double> X = Fast.X(), E1 = Fast.Y(), E2 = Slow.Y();
    // Paired by index, only as far as both averages reach.
    const std::size_t Count = std::min(E1.size(), E2.size());
    Parent.ReservePoints(int(Count));
    for (std::size_t i = 0; i < Count; ++i)
      Parent.AddXY(X[i], E1[i] - E2[i]);
  }
  LinkCompanion(*FSignal, Parent);
  // A white parent line is drawn blue.
  if (Parent.SeriesColor() == White) Parent.SetSeriesColor(Blue);
  // Detaching first means the second call always changes the data source, even when it already was
  // the parent.
  FSignal->SetDataSource(nullptr);
  FSignal->SetDataSource(&Parent);
  // An inactive histogram is left as it was.
  if (!FHistogram->Active()) return;
  LinkCompanion(*FHistogram, Parent);
  TSeriesUpdate Update(*FHistogram);
  FHistogram->Clear();
  const std::span<const double> X = FSignal->XValues().Values(), S = FSignal->YValues().Values(),
                                M = Parent.YValues().Values();
  // The histogram is MACD minus signal, paired by index and drawn at the signal's positions.
  const std::size_t Count = std::min({std::size_t(FSignal->Count()), S.size(), M.size()});
  FHistogram->ReservePoints(int(Count));
  for (std::size_t i = 0; i < Count; ++i)
    FHistogram->AddXY(X[i], M[i] - S[i]);
}

// ---- TBollingerFunction
// ---------------------------------------------------------------------------------

TBollingerFunction::TBollingerFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  // A 10-point default window; the parent draws the upper band and the lower band is a companion.
  SetPeriod(10);
  SingleSource = true;
  FLower = &FCompanions.Add(NewLine("Lower band", clAutoColor));
}

TChartPen& TBollingerFunction::UpperBandPen() const {
  return ParentSeries() ? ParentSeries()->Pen() : *FDetachedPen;
}

TChartPen& TBollingerFunction::LowBandPen() const {
  return FLower->Pen();
}

namespace {

// The population standard deviation of a window sliding one point at a time:
// mean and squared deviations updated as points come and go (never from the raw
// sums of squares, which cancel for values far from 0), worked out afresh every
// Size moves and for windows with a non-finite value.
class TSlidingDeviation {
public:
  TSlidingDeviation(std::span<const double> W, int Size) : FW(W), FSize(Size) {}
  // The deviation over W[Last - Size + 1 .. Last].
  double At(int Last) {
    // Last must be at least Size - 1 so the window fits in W.
    const int First = Last - FSize + 1;
    const double In = FW[std::size_t(Last)];
    // Slides only from a valid window, with fewer than Size moves since the last restart and
    // finite entering and leaving values. On the first call FValid is false, so First - 1 is never
    // read.
    const bool Slides = FValid && FMoves < FSize && std::isfinite(In) &&
                        std::isfinite(FW[std::size_t(First - 1)]) && FNonFinite == 0;
    if (Slides) {
      const double Out = FW[std::size_t(First - 1)];
      const double OldMean = FMean;
      FMean += (In - Out) / FSize;
      // Keeps the sum of squared deviations right for the new mean. Example: {1, 2, 3} to {2, 3,
      // 4} moves the mean from 2 to 3, and the sum stays 2 + 3·(4 - 3 + 1 - 2) = 2.
      FSquares += (In - Out) * (In - FMean + Out - OldMean);
      ++FMoves;
    } else {
      Restart(First, Last);
    }
    if (FNonFinite > 0) return Direct(First, Last);
    const double Variance = FSquares / FSize;
    // Rounding can leave a tiny negative sum, which gives 0.
    return Variance > 0 ? std::sqrt(Variance) : 0;
  }

private:
  void Restart(int First, int Last) {
    FNonFinite = 0;
    double Sum = 0;
    for (int k = First; k <= Last; ++k) {
      if (!std::isfinite(FW[std::size_t(k)])) ++FNonFinite;
      Sum += FW[std::size_t(k)];
    }
    FMean = Sum / FSize;
    FSquares = 0;
    for (int k = First; k <= Last; ++k)
      FSquares += (FW[std::size_t(k)] - FMean) * (FW[std::size_t(k)] - FMean);
    FMoves = 0;
    // A window with NaN or infinity is never slid from.
    FValid = FNonFinite == 0;
  }
  // NaN or infinity in the window: the formula as it stands.
  double Direct(int First, int Last) const {
    double Sum = 0, Squares = 0;
    for (int k = First; k <= Last; ++k) {
      Sum += FW[std::size_t(k)];
      Squares += FW[std::size_t(k)] * FW[std::size_t(k)];
    }
    // Mean of squares minus square of the mean; Q at or below 0 gives 0.
    const double Q = (FSize * Squares - Sum * Sum) / (double(FSize) * FSize);
    return Q > 0 ? std::sqrt(Q) : 0;
  }
  std::span<const double> FW;
  int FSize;
  double FMean = 0, FSquares = 0;
  int FMoves = 0, FNonFinite = 0;
  bool FValid = false;
};

} // namespace

void TBollingerFunction::AddPoints(TChartSeries* Source) {
  if (!Ready(*this, Source)) return;
  TChartSeries& Parent = *ParentSeries();
  LinkCompanion(*FLower, Parent);
  FLower->SetSeriesColor(Parent.SeriesColor());
  // The pen is copied only between series of the same class.
  if (&FLower->ClassInfo() == &Parent.ClassInfo()) FLower->Pen().Assign(Parent.Pen());
  const int P = KelRound(Period());
  if (Period() <= 0 || P < 1) return;
  // The list the parent names, or the source's mandatory list when it names none.
  QString ListName = Parent.MandatoryValueList().ValueSource();
  if (ListName.isEmpty()) ListName = Source->MandatoryValueList().Name();
  std::unique_ptr<TKelFunction> Average;
  if (FExponential)
    Average = FunctionWithPeriod<TExpMovAveFunction>(Period());
  else
    Average = FunctionWithPeriod<TMovingAverageFunction>(Period());
  TPrivateSeries Averages(std::move(Average));
  // The averages read that same list.
  Averages->MandatoryValueList().SetValueSource(ListName);
  Averages.ComputeFrom(*Source);
  const std::span<const double> A = Averages.Y();
  const TChartValueList& List = Source->GetYValueList(ListName);
  const std::span<const double> W =
      List.Values().first(std::size_t(std::min(List.Count(), Source->Count())));
  const std::span<const double> X = Source->NotMandatoryValueList().Values();
  // Two passes over the same values: the parent gets average + Deviation·σ and the lower band
  // average - Deviation·σ. Example: average 100, σ 2 and Deviation 2 give 104 and 96.
  for (const auto& [Band, Factor] : {std::pair{&Parent, FDeviation}, {FLower, -FDeviation}}) {
    if (Band != &Parent) Band->Clear();
    // A fresh tracker for each band, so each pass starts its slide from the first window.
    TSlidingDeviation Sigma(W, P);
    for (int i = P; i <= int(W.size()); ++i) {
      // Exponential averages are read at the window's last index i - 1; simple ones at i - P,
      // counting from the first full window.
      const int Index = FExponential ? i - 1 : i - P;
      // Windows without an average are skipped.
      if (std::size_t(Index) >= A.size()) continue;
      Band->AddXY(X[std::size_t(i - 1)], A[std::size_t(Index)] + Factor * Sigma.At(i - 1));
    }
  }
}

// ---- class tables
// -----------------------------------------------------------------------------------------

// A pen property read from the companion (or parent) that draws with it.
#define KEL_PEN(Name, Class)                                                                       \
  Object<TChartPen>(                                                                               \
      #Name, [](Class& F) { return &F.Name(); }, &Class::Set##Name)

const TClassInfo& TStochasticFunction::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TStochasticFunction>(
                                     "TStochasticFunction", &TKelMovingFunction::StaticClassInfo())
                                     .Creatable()
                                     .Build();
  return Info;
}

const TClassInfo& TRSIFunction::StaticClassInfo() {
  using K = TRSIFunction;
  // Style defaults to the open-close comparison.
  static const TClassInfo Info =
      TClassBuilder<K>("TRSIFunction", &TKelMovingFunction::StaticClassInfo())
          .Creatable()
          .Enumeration("Style", &K::Style, &K::SetStyle, RSIStyleInfo, TRSIStyle::rsiOpenClose)
          .Build();
  return Info;
}

const TClassInfo& TATRFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TATRFunction>("TATRFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TADXFunction::StaticClassInfo() {
  using K = TADXFunction;
  static const TClassInfo Info = TClassBuilder<K>("TADXFunction", &TKelFunction::StaticClassInfo())
                                     .Creatable()
                                     .KEL_PEN(UpLinePen, K)
                                     .KEL_PEN(DownLinePen, K)
                                     .Build();
  return Info;
}

const TClassInfo& TVolumeFunction::StaticClassInfo() {
  using K = TVolumeFunction;
  static const TClassInfo Info =
      TClassBuilder<K>("TVolumeFunction", &TKelFunction::StaticClassInfo())
          .Reference<TChartSeries>("Volume", &K::Volume, &K::SetVolume)
          .Build();
  return Info;
}

const TClassInfo& TOBVFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TOBVFunction>("TOBVFunction", &TVolumeFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TSARFunction::StaticClassInfo() {
  using K = TSARFunction;
  // The acceleration starts at 0.02 and is capped by MaxStep 0.2 unless changed.
  static const TClassInfo Info =
      TClassBuilder<K>("TSARFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Float("AccelerationFactor", &K::AccelerationFactor, &K::SetAccelerationFactor, 0.02)
          .Float("MaxStep", &K::MaxStep, &K::SetMaxStep, 0.2)
          .Build();
  return Info;
}

const TClassInfo& TCLVFunction::StaticClassInfo() {
  using K = TCLVFunction;
  // Accumulate's default is read through DefaultAccumulate rather than the fixed true.
  static const TClassInfo Info =
      TClassBuilder<K>("TCLVFunction", &TVolumeFunction::StaticClassInfo())
          .Creatable()
          .Boolean("Accumulate", &K::Accumulate, &K::SetAccumulate, true)
          .DefaultFrom(&K::DefaultAccumulate)
          .Build();
  return Info;
}

const TClassInfo& TMoneyFlowFunction::StaticClassInfo() {
  using K = TMoneyFlowFunction;
  // The colour defaults equal the Green and Red above.
  static const TClassInfo Info =
      TClassBuilder<K>("TMoneyFlowFunction", &TCLVFunction::StaticClassInfo())
          .Creatable()
          .Enumeration("CMFStyle", &K::CMFStyle, &K::SetCMFStyle, CMFStyleInfo, TCMFStyle::cmfLine)
          .Color("UpColor", &K::UpColor, &K::SetUpColor, 0x008000)
          .Color("DownColor", &K::DownColor, &K::SetDownColor, 0x0000FF)
          .KEL_PEN(AreaPen, K)
          .KEL_PEN(HistogramPen, K)
          .Build();
  return Info;
}

const TClassInfo& TRVIFunction::StaticClassInfo() {
  using K = TRVIFunction;
  static const TClassInfo Info = TClassBuilder<K>("TRVIFunction", &TKelFunction::StaticClassInfo())
                                     .Creatable()
                                     .KEL_PEN(SignalPen, K)
                                     .Build();
  return Info;
}

const TClassInfo& TAOFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TAOFunction>("TAOFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TACFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TACFunction>("TACFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TAlligatorFunction::StaticClassInfo() {
  using K = TAlligatorFunction;
  static const TClassInfo Info =
      TClassBuilder<K>("TAlligatorFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .KEL_PEN(TeethPen, K)
          .KEL_PEN(LipsPen, K)
          .Build();
  return Info;
}

const TClassInfo& TGatorFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TGatorFunction>("TGatorFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TPVOFunction::StaticClassInfo() {
  using K = TPVOFunction;
  // Period2 defaults to 26, the slow average's period set in the constructor.
  static const TClassInfo Info = TClassBuilder<K>("TPVOFunction", &TKelFunction::StaticClassInfo())
                                     .Creatable()
                                     .Integer("Period2", &K::Period2, &K::SetPeriod2, 26)
                                     .Boolean("Percentage", &K::Percentage, &K::SetPercentage, true)
                                     .Build();
  return Info;
}

const TClassInfo& TCCIFunction::StaticClassInfo() {
  using K = TCCIFunction;
  static const TClassInfo Info = TClassBuilder<K>("TCCIFunction", &TKelFunction::StaticClassInfo())
                                     .Creatable()
                                     .Float("Constant", &K::Constant, &K::SetConstant, 0.015)
                                     .Build();
  return Info;
}

const TClassInfo& TMACDFunction::StaticClassInfo() {
  using K = TMACDFunction;
  // Period2 is the fast average's period, default 12; Period3 the signal's, default 9.
  static const TClassInfo Info =
      TClassBuilder<K>("TMACDFunction", &TKelMovingFunction::StaticClassInfo())
          .Creatable()
          .Float("Period2", &K::Period2, &K::SetPeriod2, 12)
          .Integer("Period3", &K::Period3, &K::SetPeriod3, 9)
          // The parent series stores its own pen.
          .KEL_PEN(MACDPen, K)
          .NotCopied()
          .Stored([](const K&) { return false; })
          .KEL_PEN(MACDExpPen, K)
          .KEL_PEN(HistogramPen, K)
          .Build();
  return Info;
}

const TClassInfo& TBollingerFunction::StaticClassInfo() {
  using K = TBollingerFunction;
  // UpperBandPen is the parent's pen, so like MACDPen it is neither copied nor stored with the
  // function.
  static const TClassInfo Info =
      TClassBuilder<K>("TBollingerFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Float("Deviation", &K::Deviation, &K::SetDeviation, 2)
          .Boolean("Exponential", &K::Exponential, &K::SetExponential, true)
          .KEL_PEN(UpperBandPen, K)
          .NotCopied()
          .Stored([](const K&) { return false; })
          .KEL_PEN(LowBandPen, K)
          .Build();
  return Info;
}

} // namespace plotiva
