/*
 * Draws four chart types built from prices alone: point-and-figure columns of symbols, boxes over
 * a candle chart, bricks, and lines that change thickness. Each type recomputes its layout from
 * the point values whenever it is needed. One walk (CalcColumns, FindBoxes or CalcBricks) either
 * only counts or also draws, so the axis ranges and the painting come from the same code and
 * agree. Long runs of symbols or bricks are thinned to about two per pixel. Each legend shows two
 * items, up and down.
 */
#include "series/PriceChartSeries.h"

#include "canvas/Blend.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"

#include <cmath>
#include <limits>

namespace plotiva {

namespace {

// A run of symbols or bricks longer than this many per pixel of the chart is
// drawn one per pixel: the picture is the same and a tiny box size cannot stall.
constexpr double RunsPerPixel = 2;

// The legend items of the up-and-down charts.
QString UpDownText(int LegendIndex) {
  // Index 0 is the up item and any other index is the down item.
  return MsgText(LegendIndex == 0 ? TMsg::LegendUp : TMsg::LegendDown);
}

// Rejects zero, negative, NaN and infinite sizes. The box-size setters keep the old value in that
// case, so dividing by FBoxSize stays finite.
bool UsableSize(double Value) {
  return Value > 0 && std::isfinite(Value);
}

// Gallery samples of the price-only charts: enough prices for a few columns or
// bricks, and boxes a fraction of their range (a box of 1 on prices in the
// hundreds draws a smear).
constexpr int GallerySamples = 24;
// Example: prices from 100 to 220 over 12 boxes give round(120 / 12) = 10. A range of 3 gives
// round(0.25) = 0, which is raised to 1, as is any result below 1.
double GalleryBoxSize(double Lo, double Hi, int Boxes) {
  const double Size = std::round((Hi - Lo) / Boxes);
  return Size >= 1 ? Size : 1;
}

// Used by the gallery to grey out the symbols of a disabled entry.
void GrayOut(TSeriesPointer& Symbol) {
  Symbol.Brush().SetColor(clSilver);
  Symbol.Pen().SetColor(clGray);
}

void InitSymbol(TSeriesPointer& Symbol, TSeriesPointerStyle Style, TColor Color) {
  Symbol.SetStyle(Style);
  Symbol.Brush().InitDefaultColor(Color);
}

} // namespace

// ---- point and figure -------------------------------------------------------------------

const TClassInfo& TPointFigureSeries::StaticClassInfo() {
  using S = TPointFigureSeries;
  // Built once on the first call. It registers the published properties with defaults of 1 for
  // BoxSize and 3 for ReversalAmount, each read and written through its accessor.
  static const TClassInfo Info =
      TClassBuilder<S>("TPointFigureSeries", &TOHLCSeries::StaticClassInfo())
          .Creatable()
          .Float("BoxSize", &S::BoxSize, &S::SetBoxSize, 1.0)
          .Object<TSeriesPointer>(
              "DownSymbol", [](S& Self) { return &Self.DownSymbol(); }, &S::SetDownSymbol)
          .Float("ReversalAmount", &S::ReversalAmount, &S::SetReversalAmount, 3.0)
          .Object<TSeriesPointer>(
              "UpSymbol", [](S& Self) { return &Self.UpSymbol(); }, &S::SetUpSymbol)
          .Build();
  return Info;
}

TPointFigureSeries::TPointFigureSeries(TComponent* AOwner)
    : TOHLCSeries(AOwner), FUp(std::make_unique<TSeriesPointer>(this)),
      FDown(std::make_unique<TSeriesPointer>(this)) {
  // Not date-time: the horizontal axis counts columns, and CalcColumns places them at 0, 1, 2 and
  // so on.
  XValues().InitDateTime(false);
  InitSymbol(*FUp, TSeriesPointerStyle::psDiagCross, clGreen);
  InitSymbol(*FDown, TSeriesPointerStyle::psCircle, clRed);
}

TPointFigureSeries::~TPointFigureSeries() = default;

void TPointFigureSeries::AddedToChart() {
  TOHLCSeries::AddedToChart();
  // The symbols draw through the chart, so they follow the series into it. RemovedFromChart
  // detaches them before the base class runs.
  FUp->SetParentChart(ParentChart());
  FDown->SetParentChart(ParentChart());
}

void TPointFigureSeries::RemovedFromChart() {
  FUp->SetParentChart(nullptr);
  FDown->SetParentChart(nullptr);
  TOHLCSeries::RemovedFromChart();
}

// An unusable size is ignored without notice, and FBoxSize keeps its value.
void TPointFigureSeries::SetBoxSize(double Value) {
  if (UsableSize(Value)) Change(FBoxSize, Value);
}

// Reads the column that point Index fell into during the last CalcColumns. Point 0 always reads 0,
// and an index outside the points reads -1.
int TPointFigureSeries::GetInversionColumn(int Index) const {
  return Index >= 0 && std::size_t(Index) < FInversions.size() ? FInversions[std::size_t(Index)]
                                                               : -1;
}

void TPointFigureSeries::DrawRun(TSeriesPointer& Symbol, int X, double Low, double High) {
  // Boxes at Low + k * BoxSize up to High; the small allowance keeps a top box
  // that rounding of the division would lose.
  const double Boxes = std::floor((High - Low) / FBoxSize + 1e-9) + 1;
  const TCustomAxisPanel* Chart = ParentChart();
  const double Rows = Chart ? std::abs(Chart->ChartRect.Bottom - Chart->ChartRect.Top) + 1 : 1;
  // Example: Low 10, High 14 and box 2 give floor(2) + 1 = 3 boxes, at 10, 12 and 14. High 11
  // gives a single box. A High below Low by more than a box gives a count of 0 or less, which also
  // draws one symbol at Low.
  if (!(Boxes > 1)) {
    Symbol.Draw(X, CalcYPosValue(Low));
    return;
  }
  // At most two boxes per pixel row are drawn one by one. For a chart 300 rows high, that means up
  // to 600 boxes.
  if (Boxes <= RunsPerPixel * Rows) {
    for (int k = 0; k < int(Boxes); ++k)
      Symbol.Draw(X, CalcYPosValue(Low + k * FBoxSize));
    return;
  }
  // More boxes than rows: one symbol per row the run covers inside the chart.
  const TRect& R = Chart->ChartRect;
  // The pixel rows of the first and last box. They are clipped to the chart rectangle, so rows off
  // screen cost nothing. Min and max put them in order whichever way the axis runs.
  const int Y0 = CalcYPosValue(Low), Y1 = CalcYPosValue(Low + (Boxes - 1) * FBoxSize);
  const int From = std::max(std::min(Y0, Y1), R.Top), To = std::min(std::max(Y0, Y1), R.Bottom);
  for (int Y = From; Y <= To; ++Y)
    Symbol.Draw(X, Y);
}

// Walks the bars once, one column per trend, starting with a falling column that holds the first
// bar's range. A falling column grows when a low reaches a full box below Lo. It reverses when a
// high rises R = reversal × box above Lo. Example: box 1, reversal 3 and Lo 10: a low of 9 extends
// the column, while a high of 13 opens a rising column of boxes 11 to 13. A rising column mirrors
// this with Hi. Returns the number of columns; with Draw false it only counts.
int TPointFigureSeries::CalcColumns(bool Draw) {
  const int n = Count();
  FInversions.assign(std::size_t(n), 0);
  if (n == 0) return 0;
  // Drawing needs the chart for pixel positions; counting does not.
  Draw = Draw && ParentChart();
  const auto High = HighValues().Values(), Low = LowValues().Values();
  const double R = FReversal * FBoxSize;
  int Column = 0;
  bool Rising = false;
  double Lo = Low[0], Hi = High[0];
  int X = Draw ? CalcXPosValue(0) : 0;
  if (Draw) DrawRun(*FDown, X, Low[0], High[0]);
  for (int i = 1; i < n; ++i) {
    if (!Rising) {
      // On the same bar, extending the current column is checked before a reversal.
      if (Low[i] <= Lo - FBoxSize) {
        if (Draw) DrawRun(*FDown, X, Low[i], Lo - FBoxSize);
        Lo = Low[i];
      } else if (High[i] >= Lo + R) {
        ++Column;
        Rising = true;
        Hi = High[i];
        if (Draw) {
          X = CalcXPosValue(Column);
          // The new rising column starts one box above the last low, so the two columns never
          // share a box.
          DrawRun(*FUp, X, Lo + FBoxSize, High[i]);
        }
      }
    } else if (High[i] >= Hi + FBoxSize) {
      if (Draw) DrawRun(*FUp, X, Hi + FBoxSize, High[i]);
      Hi = High[i];
    } else if (Low[i] <= Hi - R) {
      ++Column;
      Rising = false;
      Lo = Low[i];
      if (Draw) {
        X = CalcXPosValue(Column);
        // Mirrors the rising case: the falling column starts one box below the last high.
        DrawRun(*FDown, X, Low[i], Hi - FBoxSize);
      }
    }
    // Records the column after this bar is handled. Entry 0 keeps the 0 it got from assign.
    FInversions[std::size_t(i)] = Column;
  }
  // Columns are numbered from 0, so the count is the last index plus 1. An empty series returns 0
  // earlier.
  return Column + 1;
}

void TPointFigureSeries::PaintAllValues() {
  CalcColumns(true);
}

double TPointFigureSeries::MaxXValue() const {
  // Reruns the whole walk on every call. const_cast is needed because CalcColumns rewrites
  // FInversions. An empty series gives -1.
  return const_cast<TPointFigureSeries*>(this)->CalcColumns(false) - 1;
}

QString TPointFigureSeries::LegendString(int LegendIndex, TLegendTextStyle) const {
  return UpDownText(LegendIndex);
}

TColor TPointFigureSeries::LegendItemColor(int LegendIndex) const {
  // The legend colours follow the symbols' brush colours, so they change with the symbols.
  return (LegendIndex == 0 ? FUp : FDown)->Brush().Color();
}

void TPointFigureSeries::DressForGallery(bool Enabled) {
  TOHLCSeries::DressForGallery(Enabled);
  // The samples come first so that the box size, 12 boxes across their range, fits them.
  FillSampleValues(GallerySamples);
  SetBoxSize(GalleryBoxSize(MinYValue(), MaxYValue(), 12));
  if (Enabled) return;
  GrayOut(*FUp);
  GrayOut(*FDown);
}

// ---- Darvas boxes -----------------------------------------------------------------------

const TClassInfo& TDarvasSeries::StaticClassInfo() {
  using S = TDarvasSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TDarvasSeries", &TCandleSeries::StaticClassInfo())
          .Creatable()
          .Object<TChartBrush>(
              "BoxBrush", [](S& Self) { return &Self.BoxBrush(); }, &S::SetBoxBrush)
          .Object<TChartPen>(
              "BoxPen", [](S& Self) { return &Self.BoxPen(); }, &S::SetBoxPen)
          .Build();
  return Info;
}

TDarvasSeries::TDarvasSeries(TComponent* AOwner)
    : TCandleSeries(AOwner),
      FBoxBrush(std::make_unique<TChartBrush>([this](TGraphicsObject&) { Repaint(); })),
      FBoxPen(std::make_unique<TChartPen>([this](TGraphicsObject&) { Repaint(); })) {
  // An automatic back colour is resolved at draw time to the chart's default colour 1, in
  // DrawBoxes.
  FBoxBrush->InitBackColor(clAutoColor);
  SetTransparency(70);
}

TDarvasSeries::~TDarvasSeries() = default;

// A state machine over the bars. Top takes a high and moves on; while the next high is not lower,
// it keeps taking highs. Second needs one more bar below the top before Bottom. Bottom takes lows
// while they fall. Confirm needs a further bar that breaks neither edge before Holding. Holding
// runs until a bar goes strictly above Top or below Bottom. A new high at Top or above sends the
// earlier states back to Top with the same start s. Running out of bars in any state leads through
// Holding to Close, so the last box is always emitted.
void TDarvasSeries::FindBoxes() {
  FBoxes.clear();
  FBoxesRect.clear();
  const int n = Count();
  if (n == 0) return;
  const auto H = HighValues().Values(), L = LowValues().Values();
  const bool Pixels = ParentChart() != nullptr;
  // Start marks the box's first bar in s. Close emits the box and restarts at the breaking bar.
  enum class TState { Start, Top, Second, Bottom, Confirm, Holding, Close };
  TState State = TState::Start;
  int i = 0, s = 0, TopIndex = 0, BottomIndex = 0;
  double Top = 0, Bottom = 0;
  // Every state but Close and Start moves i on; Close either starts again at a
  // bar not yet seen or stops, so the walk ends.
  for (;;) {
    switch (State) {
    case TState::Start:
      s = i;
      State = TState::Top;
      break;
    case TState::Top:
      if (i >= n) {
        State = TState::Holding;
        break;
      }
      Top = H[i];
      TopIndex = BottomIndex = i;
      ++i;
      if (i < n && !(H[i] >= Top)) State = TState::Second;
      break;
    case TState::Second:
      if (i >= n) {
        State = TState::Holding;
        break;
      }
      ++i;
      if (i < n) State = H[i] >= Top ? TState::Top : TState::Bottom;
      break;
    case TState::Bottom:
      if (i >= n) {
        State = TState::Holding;
        break;
      }
      Bottom = L[i];
      BottomIndex = i;
      ++i;
      if (i >= n) break;
      if (H[i] >= Top)
        State = TState::Top;
      else if (!(L[i] <= Bottom))
        State = TState::Confirm;
      break;
    case TState::Confirm:
      if (i >= n) {
        State = TState::Holding;
        break;
      }
      ++i;
      if (i >= n) break;
      State = H[i] >= Top ? TState::Top : L[i] <= Bottom ? TState::Bottom : TState::Holding;
      break;
    case TState::Holding:
      if (i >= n) {
        State = TState::Close;
        break;
      }
      ++i;
      if (i < n && (H[i] > Top || L[i] < Bottom)) State = TState::Close;
      break;
    case TState::Close: {
      // The last bar of the box is the breaking bar, or the final bar when the data ran out. The
      // breaking bar is also the first bar of the next box.
      const int e = i < n ? i : i - 1;
      FBoxes.push_back(MakeRect(s, TopIndex, e, BottomIndex));
      // FBoxes keeps point indexes, while FBoxesRect keeps pixels. Pixel rectangles are empty
      // without a chart.
      FBoxesRect.push_back(Pixels ? MakeRect(CalcXPos(s), CalcYPosValue(H[TopIndex]), CalcXPos(e),
                                             CalcYPosValue(L[BottomIndex]))
                                  : TRect{});
      if (i >= n) return;
      State = TState::Start;
      break;
    }
    }
  }
}

// Maps the click back onto the plane at StartZ before testing. Rectangles may have their corners
// in either order, hence min and max. Returns the first box in FindBoxes order that holds the
// point, or -1. It uses the rectangles of the last paint.
int TDarvasSeries::ClickedBox(int X, int Y) const {
  if (TCustomAxisPanel* Chart = ParentChart()) Chart->Canvas().Calculate2DPosition(X, Y, StartZ);
  for (std::size_t k = 0; k < FBoxesRect.size(); ++k) {
    const TRect& R = FBoxesRect[k];
    if (X >= std::min(R.Left, R.Right) && X <= std::max(R.Left, R.Right) &&
        Y >= std::min(R.Top, R.Bottom) && Y <= std::max(R.Top, R.Bottom))
      return int(k);
  }
  return -1;
}

void TDarvasSeries::PaintAllValues() {
  // Candles are painted first so the boxes lie over them. The boxes are searched again on each
  // paint because their pixels follow the axes.
  TCandleSeries::PaintAllValues();
  FindBoxes();
  DrawBoxes();
}

void TDarvasSeries::DrawBoxes() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || FBoxesRect.empty()) return;
  TCanvas3D& C = Chart->Canvas();
  const bool In3D = Chart->View3D();
  std::unique_ptr<TKelBlend> Blend;
  // One blending session covers all boxes, with its rectangle moved box by box.
  if (Transparency() > 0) Blend = C.BeginBlending(TRect{}, Transparency());
  // The last box is blended when the blend ends, also when drawing fails.
  const auto End = [&C, &Blend](void*) {
    if (Blend) C.EndBlending(std::move(Blend));
  };
  const std::unique_ptr<void, decltype(End)> Ending(&C, End);
  C.AssignVisiblePen(*FBoxPen);
  const TColor Back = FBoxBrush->BackColor();
  const TColor Fill = Back == clAutoColor ? GetDefaultColor(Chart, 1) : Back;
  for (std::size_t k = 0; k < FBoxesRect.size(); ++k) {
    const TRect& R = FBoxesRect[k];
    // In 3D the blended area is the box projected at StartZ.
    if (Blend) Blend->SetRectangle(In3D ? C.CalcRect3D(R, StartZ) : R);
    C.AssignBrushColor(*FBoxBrush, Fill, FBoxBrush->Color());
    if (In3D)
      C.RectangleWithZ(R, StartZ);
    else
      C.Rectangle(R);
    if (Blend && k + 1 < FBoxesRect.size()) Blend->DoBlend(Transparency());
  }
}

// ---- Renko bricks -----------------------------------------------------------------------

const TClassInfo& TRenkoSeries::StaticClassInfo() {
  using S = TRenkoSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TRenkoSeries", &TChartSeries::StaticClassInfo())
          .Creatable()
          .Float("BoxSize", &S::BoxSize, &S::SetBoxSize, 1.0)
          .Color("DownSwingColor", &S::DownSwingColor, &S::SetDownSwingColor, clBlack)
          .Boolean("Draw3D", &S::Draw3D, &S::SetDraw3D, true)
          .Integer("Transparency", &S::Transparency, &S::SetTransparency, 0)
          .Color("UpSwingColor", &S::UpSwingColor, &S::SetUpSwingColor, clWhite)
          .Build();
  return Info;
}

TRenkoSeries::TRenkoSeries(TComponent* AOwner) : TChartSeries(AOwner) {
  AllowSinglePoint = false;
}

void TRenkoSeries::SetBoxSize(double Value) {
  if (UsableSize(Value)) Change(FBoxSize, Value);
}

// The first price that is at least one brick away from C[0], as counted by KelRound64, sets the
// first direction. Until then, IMin and IMax keep the raw value range and the result is 0. Later
// prices lay bricks from Level. A turn first moves Level one box in the new direction. Example:
// box 1, Level 10 after rising, then price 7: Level becomes 9 and |7 - 9| = 2 bricks are laid down
// to 7. Returns the total number of bricks.
std::int64_t TRenkoSeries::CalcBricks(bool Draw) {
  const auto C = YValues().Values();
  const std::size_t n = C.size();
  Draw = Draw && ParentChart();
  IMin = YValues().MinValue();
  IMax = YValues().MaxValue();
  if (n <= 1) return 0;
  const auto Bricks = [this](double A, double B) {
    return KelRound64(std::fabs(A - B) / FBoxSize);
  };
  std::size_t i = 1;
  while (i < n && Bricks(C[i], C[0]) == 0)
    ++i;
  if (i >= n) return 0;
  IMin = IMax = C[0];
  bool Up = C[i] > C[0];
  double Level = C[0];
  std::int64_t Total = 0;
  // Lays k bricks from Level at position Total, then moves Level past them and widens IMin and
  // IMax to the new level.
  const auto Lay = [&](std::int64_t k, bool Rising) {
    if (Draw) DrawBricks(Total, k, Level, Rising);
    Level += (Rising ? 1 : -1) * double(k) * FBoxSize;
    IMin = std::min(IMin, Level);
    IMax = std::max(IMax, Level);
    // Saturates: a box size far below the prices counts more bricks than fit.
    Total = k > std::numeric_limits<std::int64_t>::max() - Total
                ? std::numeric_limits<std::int64_t>::max()
                : Total + k;
  };
  Lay(Bricks(C[i], Level), Up);
  for (std::size_t j = i + 1; j < n; ++j) {
    const bool NewUp = C[j] > Level;
    if (NewUp != Up) Level += NewUp ? FBoxSize : -FBoxSize;
    const std::int64_t k = Bricks(C[j], Level);
    if (k > 0) Lay(k, NewUp);
    Up = NewUp;
  }
  return Total;
}

// Position is the brick number of the first brick in the run, and Level is the edge the run grows
// from.
void TRenkoSeries::DrawBricks(std::int64_t Position, std::int64_t Count, double Level, bool Up) {
  const TCustomAxisPanel* Chart = ParentChart();
  const double Columns = std::abs(Chart->ChartRect.Right - Chart->ChartRect.Left) + 1;
  const double Sign = Up ? 1 : -1;
  // Far more bricks than pixel columns: every brick's place is still covered,
  // one brick per step of several.
  const std::int64_t Step =
      std::max<std::int64_t>(1, std::int64_t(double(Count) / (RunsPerPixel * Columns)));
  // Rounds the count up when dividing by Step. Example: 10,000 bricks on 500 pixel columns give
  // Step 10,000 / 1000 = 10, and 1000 bricks are drawn, every tenth one.
  const std::int64_t Shown = Count / Step + (Count % Step != 0 ? 1 : 0);
  for (std::int64_t j = 0; j < Shown; ++j) {
    const std::int64_t b = j * Step;
    const double A = Level + Sign * double(b) * FBoxSize;
    const double B = Level + Sign * double(b + 1) * FBoxSize;
    DrawBrick(double(Position + b), std::min(A, B), std::max(A, B), Up);
  }
}

void TRenkoSeries::DrawBrick(double Position, double Low, double High, bool Up) {
  TCustomAxisPanel* Chart = ParentChart();
  TCanvas3D& C = Chart->Canvas();
  C.AssignBrushColor(Brush(), Up ? FUpSwing : FDownSwing, Brush().BackColor());
  C.AssignVisiblePen(Pen());
  // Each brick is one unit wide, centred on its position on the horizontal axis.
  const TRect R = MakeRect(CalcXPosValue(Position - 0.5), CalcYPosValue(High),
                           CalcXPosValue(Position + 0.5), CalcYPosValue(Low));
  const bool In3D = Chart->View3D();
  if (IBlend) IBlend->SetRectangle(In3D ? C.CalcRect3D(R, StartZ) : R);
  // In 3D, Draw3D chooses between a cube from StartZ to EndZ and a flat rectangle at MiddleZ.
  if (In3D && FDraw3D)
    C.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ, EndZ, true, 0);
  else if (In3D)
    C.RectangleWithZ(R, MiddleZ);
  else
    C.Rectangle(R);
  if (IBlend) IBlend->DoBlend(FTransp);
}

void TRenkoSeries::CalcFirstLastVisibleIndex() {
  TChartSeries::CalcFirstLastVisibleIndex();
  // The horizontal axis counts bricks; point data is read only for points there are.
  const std::int64_t Bricks = CalcBricks(false);
  // Visible indexes run from 0 up to the smaller of the brick count and the point count, or -1
  // when no brick is laid.
  FFirstVisibleIndex = Bricks > 0 && Count() > 0 ? 0 : -1;
  FLastVisibleIndex =
      FFirstVisibleIndex < 0 ? -1 : int(std::min<std::int64_t>(Bricks, Count()) - 1);
}

void TRenkoSeries::PaintAllValues() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  std::unique_ptr<TKelBlend> Blend;
  if (FTransp > 0) Blend = C.BeginBlending(TRect{}, FTransp);
  // DrawBrick reaches the blend through IBlend. The guard is declared after Blend, so it clears
  // IBlend before Blend is destroyed.
  IBlend = Blend.get();
  const auto Free = [this](void*) { IBlend = nullptr; };
  const std::unique_ptr<void, decltype(Free)> Freeing(this, Free);
  CalcBricks(true);
}

double TRenkoSeries::MaxXValue() const {
  // Bricks are centred on whole positions, so the axis ends half a brick after the last one.
  return double(const_cast<TRenkoSeries*>(this)->CalcBricks(false)) - 0.5;
}

// Once a brick exists, the vertical range is that of the brick levels rather than of the raw
// prices.
double TRenkoSeries::MinYValue() const {
  auto* Self = const_cast<TRenkoSeries*>(this);
  Self->CalcBricks(false);
  return Self->IMin;
}

double TRenkoSeries::MaxYValue() const {
  auto* Self = const_cast<TRenkoSeries*>(this);
  Self->CalcBricks(false);
  return Self->IMax;
}

void TRenkoSeries::DressForGallery(bool Enabled) {
  TChartSeries::DressForGallery(Enabled);
  FillSampleValues(GallerySamples);
  // The box size is fitted as 8 boxes across the sample range.
  SetBoxSize(GalleryBoxSize(YValues().MinValue(), YValues().MaxValue(), 8));
}

QString TRenkoSeries::LegendString(int LegendIndex, TLegendTextStyle) const {
  return UpDownText(LegendIndex);
}

TColor TRenkoSeries::LegendItemColor(int LegendIndex) const {
  return LegendIndex == 0 ? FUpSwing : FDownSwing;
}

// ---- Kagi lines -------------------------------------------------------------------------

const TClassInfo& TKagiSeries::StaticClassInfo() {
  using S = TKagiSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TKagiSeries", &TChartSeries::StaticClassInfo())
          .Creatable()
          .Boolean("AbsoluteReversal", &S::AbsoluteReversal, &S::SetAbsoluteReversal, false)
          .Object<TSeriesPointer>(
              "BuySymbol", [](S& Self) { return &Self.BuySymbol(); }, &S::SetBuySymbol)
          .Object<TChartPen>(
              "DownSwing", [](S& Self) { return &Self.DownSwing(); }, &S::SetDownSwing)
          .Float("ReversalAmount", &S::ReversalAmount, &S::SetReversalAmount, 0.03)
          .Object<TSeriesPointer>(
              "SellSymbol", [](S& Self) { return &Self.SellSymbol(); }, &S::SetSellSymbol)
          .Object<TChartPen>(
              "UpSwing", [](S& Self) { return &Self.UpSwing(); }, &S::SetUpSwing)
          .Build();
  return Info;
}

// Rising swings start as a green pen of width 3, falling swings as a red pen of width 1.
TKagiSeries::TKagiSeries(TComponent* AOwner)
    : TChartSeries(AOwner), FUpSwing(std::make_unique<TSeriesTypePen>(
                                clGreen, 3, [this](TGraphicsObject&) { Repaint(); })),
      FDownSwing(
          std::make_unique<TSeriesTypePen>(clRed, 1, [this](TGraphicsObject&) { Repaint(); })),
      FBuySymbol(std::make_unique<TSeriesPointer>(this)),
      FSellSymbol(std::make_unique<TSeriesPointer>(this)) {
  AllowSinglePoint = false;
  InitSymbol(*FBuySymbol, TSeriesPointerStyle::psTriangle, clGreen);
  InitSymbol(*FSellSymbol, TSeriesPointerStyle::psDownTriangle, clRed);
}

TKagiSeries::~TKagiSeries() = default;

void TKagiSeries::AddedToChart() {
  TChartSeries::AddedToChart();
  FBuySymbol->SetParentChart(ParentChart());
  FSellSymbol->SetParentChart(ParentChart());
}

void TKagiSeries::RemovedFromChart() {
  FBuySymbol->SetParentChart(nullptr);
  FSellSymbol->SetParentChart(nullptr);
  TChartSeries::RemovedFromChart();
}

// Both ends are given as axis values, column and price, and are drawn at MiddleZ in 3D.
void TKagiSeries::Segment(double Column0, double Price0, double Column1, double Price1) {
  TCustomAxisPanel* Chart = ParentChart();
  TCanvas3D& C = Chart->Canvas();
  const int X0 = CalcXPosValue(Column0), Y0 = CalcYPosValue(Price0);
  const int X1 = CalcXPosValue(Column1), Y1 = CalcYPosValue(Price1);
  if (Chart->View3D())
    C.LineWithZ(X0, Y0, X1, Y1, MiddleZ);
  else
    C.Line(X0, Y0, X1, Y1);
}

// Bars equal to the first price are skipped; if every price is equal, the result is 0 columns.
// Column 0 runs from C[0] to the first differing price, drawn thick if that price rose. Moves in
// the current direction extend the column. A move the other way only opens a new column when it is
// larger than the reversal amount. Returns the number of columns.
int TKagiSeries::CalcColumns(bool Draw) {
  const auto C = YValues().Values();
  const std::size_t n = C.size();
  if (n <= 1) return 0;
  std::size_t i = 1;
  while (i < n && C[i] == C[0])
    ++i;
  if (i >= n) return 0;
  Draw = Draw && ParentChart();
  TCanvas3D* Canvas = Draw ? &ParentChart()->Canvas() : nullptr;
  bool Thick = C[i] > C[0];
  const auto UsePen = [&](bool ThickLine) {
    Thick = ThickLine;
    if (Canvas) Canvas->AssignVisiblePen(ThickLine ? *FUpSwing : *FDownSwing);
  };
  UsePen(Thick);
  if (Draw) Segment(0, C[0], 0, C[i]);
  int Columns = 1;
  // Cur is the end of the current line and Prev the end before it, so the sign of Cur - Prev gives
  // the direction. L holds the price of the bar that opened the current column.
  double Cur = C[i], Prev = C[0], L = C[0];
  for (std::size_t j = i + 1; j < n; ++j) {
    const double Move = C[j] - Cur;
    // A reversal amount is either absolute or a fraction of Cur. Example: 0.03 at Cur 100 needs a
    // move above 3.
    const double Needed = FAbsReversal ? FReversalAmount : FReversalAmount * Cur;
    // A move of 0, or a smaller move against the direction, changes nothing.
    if (std::fabs(Move) > Needed && Move * (Cur - Prev) < 0) {
      if (Draw) {
        Segment(Columns - 1, Cur, Columns, Cur);
        // Draws down or up to L with the old pen and sets the symbol at L. It then switches pens
        // and draws on to the new price.
        const auto Turn = [&](TSeriesPointer& Symbol, bool Show, bool ThickAfter) {
          Segment(Columns, Cur, Columns, L);
          if (Show && Symbol.Visible()) Symbol.Draw(CalcXPosValue(Columns), CalcYPosValue(L));
          UsePen(ThickAfter);
          Segment(Columns, L, Columns, C[j]);
        };
        // The pen changes only when the new price passes both Cur and L. A symbol is drawn only
        // when the thickness actually flips: buy when thin turns thick, sell when thick turns
        // thin.
        if (C[j] > Cur && C[j] > L)
          Turn(*FBuySymbol, !Thick, true);
        else if (C[j] < Cur && C[j] < L)
          Turn(*FSellSymbol, Thick, false);
        else
          Segment(Columns, Cur, Columns, C[j]);
      }
      ++Columns;
      Prev = Cur;
      Cur = C[j];
      L = C[j];
    } else if (Move * (Cur - Prev) > 0) {
      // Extends the current column in its direction without any change of pen.
      if (Draw) Segment(Columns - 1, Cur, Columns - 1, C[j]);
      Prev = Cur;
      Cur = C[j];
    }
  }
  return Columns;
}

void TKagiSeries::PaintAllValues() {
  // The base class paints first, then the lines are drawn over it.
  TChartSeries::PaintAllValues();
  CalcColumns(true);
}

double TKagiSeries::MaxXValue() const {
  // Columns are placed at 0 to Columns - 1. Fewer than two differing prices give -1.
  return const_cast<TKagiSeries*>(this)->CalcColumns(false) - 1;
}

QString TKagiSeries::LegendString(int LegendIndex, TLegendTextStyle) const {
  return UpDownText(LegendIndex);
}

TColor TKagiSeries::LegendItemColor(int LegendIndex) const {
  // The legend colours follow the two swing pens.
  return (LegendIndex == 0 ? FUpSwing : FDownSwing)->Color();
}

void TKagiSeries::DressForGallery(bool Enabled) {
  TChartSeries::DressForGallery(Enabled);
  FillSampleValues(GallerySamples);
  if (Enabled) return;
  GrayOut(*FBuySymbol);
  GrayOut(*FSellSymbol);
}

} // namespace plotiva
