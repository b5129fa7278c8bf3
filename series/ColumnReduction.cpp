#include "series/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace plotiva {

// A run's lines leave out their end pixels, so the rows covered are Lo..Hi with
// Last joined to them, less Last itself when no line starts there.
void StrokeColumn(const TColumnRun& Run, IColumnPen& Pen) {
  if (!Run.Earlier) return;
  int Row = Run.First;
  const auto To = [&](int Y) {
    if (Y == Row) return;
    Pen.StrokeTo({Run.X, Y});
    Row = Y;
  };
  if (Run.Last < Run.Lo) {
    To(Run.Hi);
  } else if (Run.Last > Run.Hi) {
    To(Run.Lo);
  } else if (Run.Last == Run.Hi) {
    To(Run.Hi);
    To(Run.Lo);
  } else {
    To(Run.Lo);
    To(Run.Hi);
  }
  To(Run.Last);
}

// ---- TColumnReducer -----------------------------------------------------------------------

void TColumnReducer::MoveTo(const TPoint& P) {
  Finish();
  FPen.MoveTo(P);
  FRun = {P.X, P.Y, P.Y, P.Y, P.Y, false};
  FOpen = true;
}

void TColumnReducer::LineTo(const TPoint& P) {
  if (FOpen && P.X == FRun.X) {
    if (P.Y == FRun.Last) return;
    // The trailing block ends: its row joins the earlier ones.
    FRun.Lo = FRun.Earlier ? std::min(FRun.Lo, FRun.Last) : FRun.Last;
    FRun.Hi = FRun.Earlier ? std::max(FRun.Hi, FRun.Last) : FRun.Last;
    FRun.Earlier = true;
    FRun.Last = P.Y;
    return;
  }
  Finish();
  FPen.JoinTo(P);
  FRun = {P.X, P.Y, P.Y, P.Y, P.Y, false};
  FOpen = true;
}

void TColumnReducer::Finish() {
  if (!FOpen) return;
  StrokeColumn(FRun, FPen);
  FOpen = false;
}

// ---- value ranges ---------------------------------------------------------------------------

void TRangeIndex::Extend(std::span<const double> Values) {
  if (FLevels.empty()) FLevels.emplace_back();
  for (std::size_t b = FLevels[0].Lo.size(); (b + 1) * Block <= Values.size(); ++b)
    FLevels[0].Push(ValueRangeOf(Values.subspan(b * Block, Block)));
  for (std::size_t k = 0; FLevels[k].Lo.size() >= Fan; ++k) {
    if (k + 1 == FLevels.size()) FLevels.emplace_back();
    const TLevel& Below = FLevels[k];
    for (std::size_t j = FLevels[k + 1].Lo.size(); (j + 1) * Fan <= Below.Lo.size(); ++j) {
      TValueRange R;
      for (std::size_t i = j * Fan; i < (j + 1) * Fan; ++i)
        R.Add(Below.At(i));
      FLevels[k + 1].Push(R);
    }
  }
}

TValueRange TRangeIndex::Range(std::span<const double> Values, std::size_t From,
                               std::size_t To) const {
  const std::size_t Blocks = FLevels.empty() ? 0 : FLevels[0].Lo.size();
  std::size_t Lo = (From + Block - 1) / Block, Hi = std::min(To / Block, Blocks);
  if (Lo >= Hi) return ValueRangeOf(Values.subspan(From, To - From));
  TValueRange R = ValueRangeOf(Values.subspan(From, Lo * Block - From));
  R.Add(ValueRangeOf(Values.subspan(Hi * Block, To - Hi * Block)));
  // Entries short of a whole group of the level above are taken here; the
  // groups between go up a level.
  for (std::size_t k = 0; k < FLevels.size() && Lo < Hi; ++k) {
    const TLevel& Level = FLevels[k];
    const bool Top = k + 1 == FLevels.size();
    while (Lo < Hi && (Top || Lo % Fan != 0))
      R.Add(Level.At(Lo++));
    while (Lo < Hi && Hi % Fan != 0)
      R.Add(Level.At(--Hi));
    Lo /= Fan;
    Hi /= Fan;
  }
  return R;
}

std::size_t TRangeIndex::MemoryBytes() const {
  std::size_t Bytes = 0;
  for (const TLevel& L : FLevels)
    Bytes += L.Lo.capacity() * 8 + L.Hi.capacity() * 8 + L.NaN.capacity();
  return Bytes;
}

// ---- ordered lines --------------------------------------------------------------------------

namespace {

// Below this many points a second thread costs more than it saves.
constexpr int MinPointsPerThread = 1 << 19;

// The first index after Start (up to End) whose column differs from Start's:
// gallop, then halve.
int RunEnd(const IOrderedLine& Line, int Start, int End) {
  const int X = Line.XPixel(Start);
  int Inside = Start, Step = 1;
  int Outside = End;
  while (true) {
    const long long Probe = static_cast<long long>(Inside) + Step;
    if (Probe >= End) break;
    if (Line.XPixel(int(Probe)) != X) {
      Outside = int(Probe);
      break;
    }
    Inside = int(Probe);
    Step *= 2;
  }
  while (Outside - Inside > 1) {
    const int Mid = Inside + (Outside - Inside) / 2;
    (Line.XPixel(Mid) == X ? Inside : Outside) = Mid;
  }
  return Outside;
}

// The first of the points before Last that, up to Last, all lie in Row.
// A walk mapping every point spends most of a long column here, so it gallops
// back over blocks whose value range maps into Row as a whole (the mapping is
// monotone), halving the block when one does not; single points are mapped
// one by one, NaN included.
int TrailStart(const IOrderedLine& Line, int Start, int Last, int Row) {
  const std::span<const double> Y = Line.YValues();
  int Trail = Last;
  int Step = 1;
  while (Trail > Start) {
    const int From = std::max(Start, Trail - Step);
    bool InRow;
    if (Trail - From == 1) {
      InRow = Line.YPixel(Y[std::size_t(From)]) == Row;
    } else {
      const TValueRange R = ValueRangeOf(Y.subspan(std::size_t(From), std::size_t(Trail - From)));
      InRow = !R.NaN && Line.YPixel(R.Lo) == Row && Line.YPixel(R.Hi) == Row;
    }
    if (InRow) {
      Trail = From;
      Step = int(std::min<long long>(2LL * Step, Trail - Start));
    } else if (Trail - From == 1) {
      break;
    } else {
      Step = (Trail - From) / 2;
    }
  }
  return Trail;
}

TColumnRun RunOf(const IOrderedLine& Line, int Start, int End) {
  const std::span<const double> Y = Line.YValues();
  TColumnRun Run;
  Run.X = Line.XPixel(Start);
  Run.First = Line.YPixel(Y[std::size_t(Start)]);
  Run.Last = Line.YPixel(Y[std::size_t(End - 1)]);
  const int Trail = TrailStart(Line, Start, End - 1, Run.Last);
  Run.Earlier = Trail > Start;
  if (!Run.Earlier) {
    Run.Lo = Run.Hi = Run.Last;
    return Run;
  }
  const TRangeIndex* Index = Line.Index();
  const TValueRange R =
      Index && std::size_t(Trail - Start) >= 4 * TRangeIndex::Block
          ? Index->Range(Y, std::size_t(Start), std::size_t(Trail))
          : ValueRangeOf(Y.subspan(std::size_t(Start), std::size_t(Trail - Start)));
  Run.Lo = std::numeric_limits<int>::max();
  Run.Hi = std::numeric_limits<int>::min();
  const auto Take = [&](int Row) {
    Run.Lo = std::min(Run.Lo, Row);
    Run.Hi = std::max(Run.Hi, Row);
  };
  if (R.Lo <= R.Hi) {
    Take(Line.YPixel(R.Lo));
    Take(Line.YPixel(R.Hi));
  }
  if (R.NaN) Take(Line.YPixel(std::numeric_limits<double>::quiet_NaN()));
  return Run;
}

void FillRuns(const IOrderedLine& Line, std::span<const int> Starts, std::span<TColumnRun> Runs) {
  for (std::size_t c = 0; c < Runs.size(); ++c)
    Runs[c] = RunOf(Line, Starts[c], Starts[c + 1]);
}

} // namespace

std::vector<TColumnRun> OrderedColumnRuns(const IOrderedLine& Line, int First, int Last,
                                          int Threads) {
  if (First > Last) return {};
  std::vector<int> Starts{First};
  while (Starts.back() <= Last)
    Starts.push_back(RunEnd(Line, Starts.back(), Last + 1));
  const std::size_t Columns = Starts.size() - 1;
  std::vector<TColumnRun> Runs(Columns);
  const std::span<const int> AllStarts(Starts);
  const long long Points = static_cast<long long>(Last) - First + 1;
  if (Threads < 2 || Points < 2LL * MinPointsPerThread || Columns < 2) {
    FillRuns(Line, AllStarts, Runs);
    return Runs;
  }
  // The first column whose start passes half the points goes to the second thread.
  const int Half = int(First + Points / 2);
  std::size_t Split =
      std::size_t(std::upper_bound(Starts.begin(), Starts.end() - 1, Half) - Starts.begin());
  Split = std::clamp<std::size_t>(Split, 1, Columns - 1);
  std::thread Second(
      [&] { FillRuns(Line, AllStarts.subspan(Split), std::span(Runs).subspan(Split)); });
  FillRuns(Line, AllStarts.first(Split + 1), std::span(Runs).first(Split));
  Second.join();
  return Runs;
}

} // namespace plotiva
