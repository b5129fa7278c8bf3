/*
 * Price series that keep high, low and open lists next to the X list as dates and the Y list as
 * closes; a candle series draws them and a volume series draws bare vertical lines. Adding a point
 * works by first setting a pending value on each extra list, then calling AddXY, which fills in
 * any missing ones with the close and clears them afterwards. The candle and volume paints can
 * first mark, per pixel column, which items are fully painted over by later ones. PaintValue then
 * skips those, and the marks are cleared once the paint ends, so only that one paint uses them.
 * TRows holds the row spans that this marking compares.
 */
#include "series/FinancialSeries.h"

#include "canvas/KelCanvas3D.h"
#include "core/Math.h"
#include "core/Random.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/AxisUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace plotiva {

// Names in the order of the TCandleStyle enumerators.
const TEnumInfo CandleStyleInfo{QStringLiteral("TCandleStyle"),
                                {"csCandleStick", "csCandleBar", "csOpenClose", "csLine"}};
// Names in the order of the TCandleColorStyle enumerators.
const TEnumInfo CandleColorStyleInfo{QStringLiteral("TCandleColorStyle"),
                                     {"cssRelativeToOpen", "cssRelativeToClose"}};

namespace {

// A NaN temporary value marks a list that has no pending value.
constexpr double NoPending = std::numeric_limits<double>::quiet_NaN();

// Rows a one-pixel vertical line from Y0 to Y1 paints (its end pixel left out);
// Lo > Hi when it paints none.
struct TRows {
  // The default span is empty, because Lo is greater than Hi.
  int Lo = 1, Hi = 0;
  bool Empty() const { return Lo > Hi; }
  // An empty span fits anywhere; otherwise it must lie wholly within Span.
  bool Inside(const TRows& Span) const { return Empty() || (Span.Lo <= Lo && Hi <= Span.Hi); }
  // Grows the span by R when the two meet, so that it stays rows really painted;
  // otherwise the longer of the two stays.
  void Take(const TRows& R) {
    if (R.Empty()) return;
    // Spans that overlap or touch merge, for example {5,9} with {10,12} gives {5,12}; for a
    // separate span, the longer one stays, so {5,9} followed by {20,30} becomes {20,30}.
    if (Empty() || (R.Lo <= Hi + 1 && R.Hi >= Lo - 1))
      *this = Empty() ? R : TRows{std::min(Lo, R.Lo), std::max(Hi, R.Hi)};
    else if (R.Hi - R.Lo > Hi - Lo)
      *this = R;
  }
};

TRows LineRows(int Y0, int Y1) {
  // LineRows(10,14) gives rows 10 to 13, and LineRows(14,10) gives rows 11 to 14; equal ends paint
  // no rows.
  if (Y0 < Y1) return {Y0, Y1 - 1};
  if (Y1 < Y0) return {Y1 + 1, Y0};
  return {};
}

bool SolidThinPen(const TChartPen& Pen) {
  // Only visible, solid, copy-mode pens of at most one pixel width without small dots qualify,
  // because those can be reasoned about row by row.
  return Pen.Visible() && Pen.Width() <= 1 && Pen.Style() == TPenStyle::psSolid &&
         !Pen.SmallDots() && Pen.Mode() == TPenMode::pmCopy;
}

} // namespace

const TClassInfo& TSeriesTypePen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSeriesTypePen>("TSeriesTypePen", &TChartPen::StaticClassInfo()).Build();
  return Info;
}

// The change callback goes to TChartPen; colour and width are set as the pen's initial values.
TSeriesTypePen::TSeriesTypePen(TColor Color, int Width,
                               std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitColor(Color);
  InitWidth(Width);
}

// ---- open, high, low, close ------------------------------------------------------------

const TClassInfo& TOHLCSeries::StaticClassInfo() {
  using S = TOHLCSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TOHLCSeries", &TCustomSeries::StaticClassInfo())
          .Creatable()
          // The date and close lists are the X and Y lists under their price names.
          .Object<TChartValueList>(
              "CloseValues", [](S& Self) { return &Self.CloseValues(); }, nullptr)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Object<TChartValueList>(
              "DateValues", [](S& Self) { return &Self.DateValues(); }, nullptr)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Object<TChartValueList>(
              "HighValues", [](S& Self) { return &Self.HighValues(); }, nullptr)
          .Object<TChartValueList>(
              "LowValues", [](S& Self) { return &Self.LowValues(); }, nullptr)
          .Object<TChartValueList>(
              "OpenValues", [](S& Self) { return &Self.OpenValues(); }, nullptr)
          .Boolean("HideDateGaps", &S::HideDateGaps, &S::SetHideDateGaps, false)
          .Build();
  return Info;
}

// The three extra lists are created in the initialiser list, so they exist before the constructor
// body renames the X and Y lists.
TOHLCSeries::TOHLCSeries(TComponent* AOwner)
    : TCustomSeries(AOwner), FHighValues(&NewValueList(QStringLiteral("High"))),
      FLowValues(&NewValueList(QStringLiteral("Low"))),
      FOpenValues(&NewValueList(QStringLiteral("Open"))) {
  XValues().SetName(QStringLiteral("Date"));
  XValues().InitDateTime(true);
  YValues().SetName(QStringLiteral("Close"));
  // Starts with no pending values, so the first AddXY fills all three from its close.
  ClearPending();
}

std::shared_ptr<const TAxisUnits> TOHLCSeries::AxisUnits(const TChartAxis& Axis) const {
  // Units are only given for the axis that shows the date list, with gap hiding on and at least
  // one point; a new object is built from the dates on each call.
  if (!FHideDateGaps || Count() == 0 || AxisValueList(Axis) != &DateValues()) return nullptr;
  return std::make_shared<TAxisUnits>(DateValues().Values());
}

void TOHLCSeries::ClearPending() {
  for (TChartValueList* List : {FHighValues, FLowValues, FOpenValues})
    List->SetTempValue(NoPending);
}

int TOHLCSeries::AddXY(double AXValue, double AYValue, const QString& ALabel, TColor AColor) {
  for (TChartValueList* List : {FHighValues, FLowValues, FOpenValues})
    if (std::isnan(List->TempValue())) List->SetTempValue(AYValue);
  int Index = -1;
  try {
    Index = TCustomSeries::AddXY(AXValue, AYValue, ALabel, AColor);
  } catch (...) {
    // Pending values are cleared before the exception passes on, so a failed add leaves nothing
    // behind for the next one.
    ClearPending();
    throw;
  }
  ClearPending();
  return Index;
}

int TOHLCSeries::AddOHLC(double ADate, double AOpen, double AHigh, double ALow, double AClose,
                         const QString& ALabel, TColor AColor) {
  // Pending values are set first; AddXY turns them into the point's high, low and open and then
  // clears them.
  FHighValues->SetTempValue(AHigh);
  FLowValues->SetTempValue(ALow);
  FOpenValues->SetTempValue(AOpen);
  return AddXY(ADate, AClose, ALabel, AColor);
}

int TOHLCSeries::AddOHLC(double AOpen, double AHigh, double ALow, double AClose) {
  // Without a date, X is no longer treated as a date, and the X value comes from Add.
  XValues().SetDateTime(false);
  FHighValues->SetTempValue(AHigh);
  FLowValues->SetTempValue(ALow);
  FOpenValues->SetTempValue(AOpen);
  return Add(AClose);
}

double TOHLCSeries::PriceExtreme(bool Max) const {
  // Null points count only when nulls are ignored; otherwise they are skipped.
  const bool WithNulls = TreatNulls() == TTreatNullsStyle::tnIgnore;
  const auto Close = YValues().Values(), High = FHighValues->Values(), Low = FLowValues->Values(),
             Open = FOpenValues->Values();
  // Only indexes present in all four lists are read.
  const std::size_t n = std::min({Close.size(), High.size(), Low.size(), Open.size()});
  bool Found = false;
  double Result = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!WithNulls && IsNull(int(i))) continue;
    // Takes the extreme of the four prices at each index.
    const double V = Max ? std::max({Close[i], High[i], Low[i], Open[i]})
                         : std::min({Close[i], High[i], Low[i], Open[i]});
    // The first counted point seeds the result; after that, larger values win for the maximum and
    // values not larger win for the minimum.
    if (!Found || (Max ? V > Result : !(V > Result))) Result = V;
    Found = true;
  }
  // Returns 0 when no point was counted.
  return Result;
}

double TOHLCSeries::MaxYValue() const {
  return PriceExtreme(true);
}

double TOHLCSeries::MinYValue() const {
  return PriceExtreme(false);
}

bool TOHLCSeries::IsValidSourceOf(const TChartSeries& Series) const {
  // Accepts only another series of this family, never the series itself.
  return dynamic_cast<const TOHLCSeries*>(&Series) != nullptr && &Series != this;
}

void TOHLCSeries::GetRandomOHLC(double AOpen, double& AClose, double& AHigh, double& ALow,
                                double YRange) {
  AClose = KelRandom(KelRound(YRange / 25)) + AOpen - YRange / 50;
  // g grows with the size of the move from open to close, and widens the gap between the body and
  // the wick ends.
  const double g = 3.0 * KelRound(std::fabs(AClose - AOpen) / 10);
  const int h = std::abs(KelRound(YRange / 400));
  // High lies above the larger of open and close, and low below the smaller, each by g plus a
  // random amount.
  if (AOpen < AClose) {
    AHigh = KelRandom(h) + g + AClose;
    ALow = AOpen - g - KelRandom(h);
  } else {
    AHigh = AOpen + g + KelRandom(h);
    ALow = AClose - g - KelRandom(h);
  }
}

void TOHLCSeries::GenerateSampleValues(int NumValues, bool) {
  TRandomBounds B = RandomBounds(NumValues);
  double Open = KelRandom(KelRound(B.DifY)) + B.MinY;
  for (int n = 0; n < NumValues; ++n) {
    double Close = 0, High = 0, Low = 0;
    GetRandomOHLC(Open, Close, High, Low, B.DifY);
    AddOHLC(B.tmpX, Open, High, Low, Close);
    B.tmpX += B.StepX;
    // Each next open is drawn near the previous close.
    Open = KelRandom(10) + Close - 5;
  }
}

// ---- candles ----------------------------------------------------------------------------

const TClassInfo& TCandleSeries::StaticClassInfo() {
  using S = TCandleSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TCandleSeries", &TOHLCSeries::StaticClassInfo())
          .Creatable()
          .Enumeration("CandleStyle", &S::CandleStyle, &S::SetCandleStyle, CandleStyleInfo,
                       TCandleStyle::csCandleStick)
          .Integer("CandleWidth", &S::CandleWidth, &S::SetCandleWidth, 4)
          .Color("CloseTickColor", &S::CloseTickColor, &S::SetCloseTickColor, clNone)
          .Enumeration("ColorStyle", &S::ColorStyle, &S::SetColorStyle, CandleColorStyleInfo,
                       TCandleColorStyle::cssRelativeToOpen)
          // Views of the pointer and of the gradients' start colours, stored there.
          .Boolean("Draw3D", &S::Draw3D, &S::SetDraw3D, true)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Color("DownCloseColor", &S::DownCloseColor, &S::SetDownCloseColor, 255)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Object<TKelGradient>(
              "DownCloseGradient", [](S& Self) { return &Self.DownCloseGradient(); },
              &S::SetDownCloseGradient)
          .Object<TChartPen>(
              "HighLowPen", [](S& Self) { return &Self.HighLowPen(); }, &S::SetHighLowPen)
          .Color("OpenTickColor", &S::OpenTickColor, &S::SetOpenTickColor, clNone)
          .Boolean("ShowCloseTick", &S::ShowCloseTick, &S::SetShowCloseTick, true)
          .Boolean("ShowOpenTick", &S::ShowOpenTick, &S::SetShowOpenTick, true)
          .Color("UpCloseColor", &S::UpCloseColor, &S::SetUpCloseColor, 0xFFFFFF)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Object<TKelGradient>(
              "UpCloseGradient", [](S& Self) { return &Self.UpCloseGradient(); },
              &S::SetUpCloseGradient)
          .Build();
  return Info;
}

TCandleSeries::TCandleSeries(TComponent* AOwner)
    : TOHLCSeries(AOwner),
      FUpClose(std::make_unique<TKelGradient>([this](TPersistent&) { Repaint(); })),
      FDownClose(std::make_unique<TKelGradient>([this](TPersistent&) { Repaint(); })),
      FHighLowPen(std::make_unique<TSeriesTypePen>(clAutoColor, 1,
                                                   [this](TGraphicsObject&) { Repaint(); })) {
  InitType(false, false, true);
  // Up candles start with a white-to-yellow gradient and down candles with red-to-yellow.
  FUpClose->InitColors(clWhite, clYellow);
  FDownClose->InitColors(clRed, clYellow);
}

TCandleSeries::~TCandleSeries() = default;

void TCandleSeries::SetCandleStyle(TCandleStyle Value) {
  if (FCandleStyle == Value) return;
  FCandleStyle = Value;
  // The pointer is hidden only for the line style.
  Pointer().SetVisible(Value != TCandleStyle::csLine);
  Repaint();
}

bool TCandleSeries::IsUpCandle(int ValueIndex) const {
  // An index outside the data counts as up.
  if (ValueIndex < 0 || ValueIndex >= Count()) return true;
  const auto Close = YValues().Values(), Open = OpenValues().Values();
  const bool ToOpen = FColorStyle == TCandleColorStyle::cssRelativeToOpen;
  // While painting, the last decision is remembered, so a later tie can stop its walk back at that
  // bar.
  const auto Decided = [&](bool Up) {
    if (FPainting) {
      FDecidedIndex = ValueIndex;
      FDecidedUp = Up;
    }
    return Up;
  };
  // A tie hands the decision to the bar before: walked back without recursion,
  // stopping at the bar decided last while painting.
  for (int k = ValueIndex;; --k) {
    // Only bars before ValueIndex are reused, and only during a paint.
    if (FPainting && k < ValueIndex && k == FDecidedIndex) return Decided(FDecidedUp);
    // With cssRelativeToOpen, or at bar 0, close is compared with open; a tie at bar 0 counts as
    // up.
    if (ToOpen || k == 0) {
      if (Close[k] > Open[k]) return Decided(true);
      if (Close[k] < Open[k]) return Decided(false);
      if (k == 0) return Decided(true);
    }
    // Otherwise this close is compared with the previous close; a tie moves to the previous bar.
    // For example, with cssRelativeToClose and closes 5, 7, 7, bar 2 ties and bar 1 decides up
    // because 7 > 5.
    if (Close[k] > Close[k - 1]) return Decided(true);
    if (Close[k] < Close[k - 1]) return Decided(false);
  }
}

TColor TCandleSeries::CandleColor(int ValueIndex) const {
  const std::vector<TColor>* Own = Colors();
  const TColor C =
      Own && std::size_t(ValueIndex) < Own->size() ? (*Own)[std::size_t(ValueIndex)] : clAutoColor;
  if (C != clAutoColor) return C;
  return IsUpCandle(ValueIndex) ? UpCloseColor() : DownCloseColor();
}

TColor TCandleSeries::LegendItemColor(int ValueIndex) const {
  // Indexes outside the data use the up colour.
  if (ValueIndex < 0 || ValueIndex >= Count()) return UpCloseColor();
  return CandleColor(ValueIndex);
}

double TCandleSeries::MaxYValue() const {
  // The line style plots closes only, so only the close list sets the range.
  return FCandleStyle == TCandleStyle::csLine ? YValues().MaxValue() : TOHLCSeries::MaxYValue();
}

double TCandleSeries::MinYValue() const {
  return FCandleStyle == TCandleStyle::csLine ? YValues().MinValue() : TOHLCSeries::MinYValue();
}

bool TCandleSeries::Is3D() const {
  return ParentChart() && ParentChart()->View3D();
}

TCandleSeries::TCandlePixels TCandleSeries::PixelsOf(int ValueIndex) const {
  TCandlePixels P;
  P.X = CalcXPos(ValueIndex);
  P.O = CalcYPosValue(OpenValues().Value(ValueIndex));
  P.H = CalcYPosValue(HighValues().Value(ValueIndex));
  P.L = CalcYPosValue(LowValues().Value(ValueIndex));
  P.C = CalcYPos(ValueIndex);
  // The candle width is split around the centre column; for example, width 4 gives 2 on each side.
  P.Left = KelDiv(FCandleWidth, 2);
  P.Right = FCandleWidth - P.Left;
  return P;
}

bool TCandleSeries::ValueInChartRect(int ValueIndex) const {
  // The line style counts as always inside the chart rectangle.
  if (FCandleStyle == TCandleStyle::csLine) return true;
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return false;
  const TCandlePixels P = PixelsOf(ValueIndex);
  const TRect& R = Chart->ChartRect;
  const int Left = P.X - P.Left, Right = Left + FCandleWidth;
  const int Top = std::min(P.O, P.C), Bottom = std::max(P.O, P.C);
  // Only the body is tested against ChartRect; wicks are not.
  return Left <= R.Right && Right >= R.Left && Top <= R.Bottom && Bottom >= R.Top;
}

void TCandleSeries::GetHorizMargins(int& Left, int& Right) {
  TOHLCSeries::GetHorizMargins(Left, Right);
  if (FCandleStyle == TCandleStyle::csLine) return;
  // Half a bar's room beside the first and the last bar, so that neither touches
  // the axis; then each bar lies in the middle of an equal share of the width.
  const TCustomAxisPanel* Chart = ParentChart();
  // Room is half of each bar's share of the width, for example 800 pixels and 10 bars give 40;
  // 64-bit multiplication keeps 2 * Count from overflowing.
  const int Room =
      Chart && Count() > 0 ? int(Chart->ChartWidth() / (2 * std::int64_t(Count()))) : 0;
  const int Half = KelDiv(FCandleWidth, 2);
  // Each margin is at least the body's half-width plus one pixel.
  Left = std::max({Left, Half + 1, Room});
  Right = std::max({Right, FCandleWidth - Half + 1, Room});
}

void TCandleSeries::PrepareWickPen() {
  TCanvas3D& C = ParentChart()->Canvas();
  const TColor Own = FHighLowPen->Color();
  // A high-low pen with clAutoColor draws in the candle pen's colour.
  C.AssignVisiblePenColor(*FHighLowPen, Own == clAutoColor ? CandlePen().Color() : Own);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
}

void TCandleSeries::PrepareOutline(bool InCandleColor, TColor Color) {
  TCanvas3D& C = ParentChart()->Canvas();
  C.Brush().SetColor(Color);
  // A hidden candle pen gives a body with no outline; InCandleColor draws the outline in the body
  // colour.
  if (!CandlePen().Visible())
    C.Pen().SetStyle(TPenStyle::psClear);
  else if (InCandleColor)
    C.AssignVisiblePenColor(CandlePen(), Color);
  else
    C.AssignVisiblePen(CandlePen());
}

void TCandleSeries::FillGradient(int ValueIndex, TRect R) {
  const bool UpShown = FUpClose->Visible(), DownShown = FDownClose->Visible();
  // Nothing is filled when neither gradient is visible, and also when the one chosen for this
  // candle is hidden.
  if (!UpShown && !DownShown) return;
  TKelGradient& G = IsUpCandle(ValueIndex) ? *FUpClose : *FDownClose;
  if (!G.Visible()) return;
  TCanvas3D& C = ParentChart()->Canvas();
  // Top and bottom are sorted, because open may lie below close.
  R = MakeRect(R.Left, std::min(R.Top, R.Bottom), R.Right, std::max(R.Top, R.Bottom));
  // In 3D the rectangle is projected at the pointer's front depth, or at the middle depth without
  // Draw3D.
  if (Is3D()) R = C.CalcRect3D(R, Draw3D() ? Pointer().FrontZ() : MiddleZ);
  G.Draw(C, R);
  // The brush is cleared so the outline drawn afterwards does not fill over the gradient.
  C.Brush().SetStyle(TBrushStyle::bsClear);
}

void TCandleSeries::BodyRows(const TCandlePixels& P, int& O, int& C) const {
  O = P.O;
  C = P.C;
  // A body where open equals close gets one row above it.
  if (O == C) --C;
  // In flat 2D without an outline, the body also grows one row upward at its smaller coordinate.
  if (!Is3D() && !CandlePen().Visible()) {
    if (O < C)
      --O;
    else
      --C;
  }
}

void TCandleSeries::DrawStick(int ValueIndex, const TCandlePixels& P, TColor Color) {
  TCanvas3D& C = ParentChart()->Canvas();
  const bool Stick = FCandleStyle == TCandleStyle::csCandleStick;
  PrepareWickPen();
  if (Solid3D()) {
    // In the solid 3D branch, the lower wick is drawn before the cube and the upper wick after it,
    // each ending at the body.
    const int Top = std::min(P.O, P.C), Bottom = std::max(P.O, P.C);
    if (Stick) C.VertLine3D(P.X, Bottom, P.L, MiddleZ);
    // A flat body, where open equals close, is outlined in its own colour.
    PrepareOutline(P.O == P.C, Color);
    const TRect Body = MakeRect(P.X - P.Left, Top, P.X + P.Right, Bottom);
    C.Cube(Body.Left, Body.Right, Body.Top, Body.Bottom, Pointer().FrontZ(), Pointer().BackZ(),
           Dark3D(), 0);
    FillGradient(ValueIndex, Body);
    // PrepareOutline replaced the pen, so the wick pen is set again for the upper wick.
    PrepareWickPen();
    if (Stick) C.VertLine3D(P.X, Top, P.H, MiddleZ);
    return;
  }
  // Otherwise the whole wick is drawn first and the body is painted over it.
  if (Stick) {
    if (Is3D())
      C.VertLine3D(P.X, P.H, P.L, MiddleZ);
    else
      C.DoVertLine(P.X, P.H, P.L);
  }
  int O = 0, Cl = 0;
  BodyRows(P, O, Cl);
  PrepareOutline(false, Color);
  if (Is3D()) {
    const TRect Body = MakeRect(P.X - P.Left, O, P.X + P.Right, Cl);
    FillGradient(ValueIndex, Body);
    C.RectangleWithZ(Body, MiddleZ);
  } else {
    // The flat 2D body runs one column further right than the 3D one; ClickedCandle uses the same
    // extra column.
    const TRect Body = MakeRect(P.X - P.Left, O, P.X + P.Right + 1, Cl);
    FillGradient(ValueIndex, Body);
    C.Rectangle(Body);
  }
}

void TCandleSeries::DrawBar(const TCandlePixels& P, TColor Color) {
  TCanvas3D& C = ParentChart()->Canvas();
  const bool In3D = Is3D();
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  C.AssignVisiblePenColor(CandlePen(), Color);
  // The high-low line is drawn with the candle pen in the candle colour.
  if (In3D)
    C.VertLine3D(P.X, P.L, P.H, MiddleZ);
  else
    C.DoVertLine(P.X, P.L, P.H);
  const auto Tick = [&](bool Show, TColor TickColor, int ToX, int Y) {
    if (!Show) return;
    // A tick without a colour of its own is drawn in the candle colour.
    C.AssignVisiblePenColor(CandlePen(), TickColor == clNone ? Color : TickColor);
    if (In3D)
      C.HorizLine3D(P.X, ToX, Y, MiddleZ);
    else
      C.DoHorizLine(P.X, ToX, Y);
  };
  // The open tick points left and the close tick points right, each one pixel past the body's
  // half-width.
  Tick(FShowOpenTick, FOpenTickColor, P.X - P.Left - 1, P.O);
  Tick(FShowCloseTick, FCloseTickColor, P.X + P.Right + 1, P.C);
}

void TCandleSeries::DrawLineStep(int ValueIndex, const TCandlePixels& P, TColor Color) {
  const TPoint To{P.X, P.C};
  // A segment comes from the previous close only when this is not the first displayed bar and the
  // bar before is not null.
  if (ValueIndex != FirstDisplayedIndex() && ValueIndex > 0 && !IsNull(ValueIndex - 1)) {
    TCanvas3D& C = ParentChart()->Canvas();
    C.AssignVisiblePenColor(CandlePen(), Color);
    C.SetBackMode(TCanvasBackMode::cbmTransparent);
    if (Is3D())
      C.LineWithZ(OldP.X, OldP.Y, To.X, To.Y, MiddleZ);
    else
      C.Line(OldP, To);
  }
  // OldP is updated even when no segment is drawn, so the next bar joins from here.
  OldP = To;
}

void TCandleSeries::PaintValue(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  // Null bars are skipped without touching OldP, which the null check in DrawLineStep relies on.
  if (!Chart || IsNull(ValueIndex)) return;
  // Marks exist only during a reducing paint; a bar marked as painted over is skipped.
  if (!FKeepCandle.empty() && !FKeepCandle[std::size_t(ValueIndex)]) return;
  // The event can change the pointer before the canvas is prepared from it.
  if (OnGetPointerStyle) OnGetPointerStyle(*this, ValueIndex);
  Pointer().PrepareCanvas(Chart->Canvas(), clAutoColor);
  const TCandlePixels P = PixelsOf(ValueIndex);
  const TColor Color = CandleColor(ValueIndex);
  switch (FCandleStyle) {
  case TCandleStyle::csCandleStick:
  case TCandleStyle::csOpenClose:
    DrawStick(ValueIndex, P, Color);
    break;
  case TCandleStyle::csCandleBar:
    DrawBar(P, Color);
    break;
  case TCandleStyle::csLine:
    DrawLineStep(ValueIndex, P, Color);
    break;
  }
}

bool TCandleSeries::CandlesReduce() {
  const TCustomAxisPanel* Chart = ParentChart();
  // Reduction needs flat 2D candles or open-close bodies, no style event, template or gradients,
  // thin solid pens, a solid brush and a TKelCanvas3D canvas. Under these conditions a later
  // candle paints exactly over the earlier one's rows.
  return ReduceDrawing && Chart && !Chart->View3D() &&
         (FCandleStyle == TCandleStyle::csCandleStick ||
          FCandleStyle == TCandleStyle::csOpenClose) &&
         !OnGetPointerStyle && !Visuals().Template() && !FUpClose->Visible() &&
         !FDownClose->Visible() && SolidThinPen(CandlePen()) &&
         (FCandleStyle == TCandleStyle::csOpenClose || SolidThinPen(*FHighLowPen)) &&
         Pointer().Brush().Style() == TBrushStyle::bsSolid &&
         dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas());
}

// Candles at one pixel column share their columns, so a later candle paints over
// whatever an earlier one painted inside its body rows and its wick rows. Walking
// from the last candle drawn, a candle whose body and wick lie inside the rows
// the later ones paint is left out: the picture stays the same.
void TCandleSeries::MarkUncoveredCandles() {
  struct TCovered {
    TRows Body, Wick;
  };
  std::unordered_map<int, TCovered> Covered;
  // Every entry starts as false; nulls and indexes outside the visible range stay false.
  FKeepCandle.assign(std::size_t(Count()), false);
  const bool Forward = DrawValuesForward();
  const bool Stick = FCandleStyle == TCandleStyle::csCandleStick;
  for (int k = FFirstVisibleIndex; k <= FLastVisibleIndex; ++k) {
    // Walks opposite to the drawing order, so each candle is checked against the ones drawn after
    // it.
    const int i = Forward ? FLastVisibleIndex - (k - FFirstVisibleIndex) : k;
    if (IsNull(i)) continue;
    const TCandlePixels P = PixelsOf(i);
    int O = 0, C = 0;
    BodyRows(P, O, C);
    const TRows Body = LineRows(std::min(O, C), std::max(O, C));
    const TRows Wick = Stick ? LineRows(P.H, P.L) : TRows{};
    // Coverage is kept per centre column only.
    TCovered& Span = Covered[P.X];
    // A candle is kept unless both its body and its wick lie inside what later candles paint;
    // without a wick, the wick span is empty and always fits.
    FKeepCandle[std::size_t(i)] = !(Body.Inside(Span.Body) && Wick.Inside(Span.Wick));
    Span.Body.Take(Body);
    // A body also paints the wick's column, so it counts toward wick coverage as well.
    Span.Wick.Take(Body);
    Span.Wick.Take(Wick);
  }
}

void TCandleSeries::PaintAllValues() {
  // Clears the remembered tie decision from the previous paint.
  FDecidedIndex = -1;
  FPainting = true;
  const auto Done = [](TCandleSeries* Self) { Self->FPainting = false; };
  // The guard resets FPainting when the paint ends, even on an exception.
  const std::unique_ptr<TCandleSeries, decltype(Done)> Painting(this, Done);
  if (!CandlesReduce()) {
    TChartSeries::PaintAllValues();
    return;
  }
  MarkUncoveredCandles();
  const auto Forget = [](std::vector<bool>* Keep) { Keep->clear(); };
  // The marks are cleared when the paint ends, so PaintValue calls outside it draw every candle.
  const std::unique_ptr<std::vector<bool>, decltype(Forget)> Guard(&FKeepCandle, Forget);
  TChartSeries::PaintAllValues();
}

bool TCandleSeries::OnLine(const TPoint& P, int X0, int Y0, int X1, int Y1) const {
  // Within one pixel of the segment, by squared distance.
  return SegmentDistance2(P, {X0, Y0}, {X1, Y1}) <= 1;
}

bool TCandleSeries::ClickedCandle(int ValueIndex, const TPoint& Pt) {
  const TCandlePixels P = PixelsOf(ValueIndex);
  // The right edge is passed in, so the 2D and 3D body widths can differ, as they do in DrawStick.
  const auto InBody = [&](int Top, int Bottom, int Right) {
    return Pt.X >= P.X - P.Left && Pt.X <= Right && Pt.Y >= Top && Pt.Y <= Bottom;
  };
  switch (FCandleStyle) {
  case TCandleStyle::csCandleStick:
  case TCandleStyle::csOpenClose: {
    const bool Stick = FCandleStyle == TCandleStyle::csCandleStick;
    if (Solid3D()) {
      // Mirrors the solid 3D drawing: two wick pieces ending at the body, and a body without
      // BodyRows changes.
      const int Top = std::min(P.O, P.C), Bottom = std::max(P.O, P.C);
      if (Stick && (OnLine(Pt, P.X, Bottom, P.X, P.L) || OnLine(Pt, P.X, Top, P.X, P.H)))
        return true;
      return InBody(Top, Bottom, P.X + P.Right);
    }
    if (Stick && OnLine(Pt, P.X, P.L, P.X, P.H)) return true;
    int O = 0, C = 0;
    BodyRows(P, O, C);
    // Uses BodyRows and the extra right column of the flat 2D body, so clicks match the pixels
    // drawn.
    return InBody(std::min(O, C), std::max(O, C), P.X + P.Right + (Is3D() ? 0 : 1));
  }
  case TCandleStyle::csCandleBar:
    return OnLine(Pt, P.X, P.L, P.X, P.H) ||
           (FShowOpenTick && OnLine(Pt, P.X, P.O, P.X - P.Left - 1, P.O)) ||
           (FShowCloseTick && OnLine(Pt, P.X, P.C, P.X + P.Right + 1, P.C));
  case TCandleStyle::csLine: {
    // Reads and updates the shared OldP, so indexes must be tested in order, as Clicked does.
    const TPoint To{P.X, P.C};
    // The segment after a null bar is not drawn: nothing there to hit.
    const bool Hit = ValueIndex != FirstDisplayedIndex() && ValueIndex > 0 &&
                     !IsNull(ValueIndex - 1) && OnLine(Pt, OldP.X, OldP.Y, To.X, To.Y);
    OldP = To;
    return Hit;
  }
  }
  return false;
}

int TCandleSeries::Clicked(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || FFirstVisibleIndex < 0 || FLastVisibleIndex < FFirstVisibleIndex) return -1;
  // The click is mapped to the plane at the pointer's front depth.
  Chart->Canvas().Calculate2DPosition(X, Y, Pointer().FrontZ());
  const TPoint P{X, Y};
  // The first bar hit in index order wins.
  for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i)
    if (!IsNull(i) && ClickedCandle(i, P)) return i;
  return -1;
}

void TCandleSeries::DrawLegend(int ValueIndex, const TRect& Rect) {
  // Calls TChartSeries's version directly, passing over any override in TOHLCSeries or
  // TCustomSeries.
  TChartSeries::DrawLegend(ValueIndex, Rect);
}

void TCandleSeries::PaintLegendSymbol(int, const TRect& R) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  const int Width = R.Right - R.Left;
  // a insets the body from the sides and c from the top and bottom, each by about a fifth of the
  // box.
  const int a = KelDiv(Width, 5) - 1, c = KelDiv(R.Bottom - R.Top, 5);
  C.Rectangle(R.Left + a, R.Top + c, R.Right - a, R.Bottom - c);
  // With an even width the centre column shifts one pixel left.
  const int x = KelDiv(R.Left + R.Right, 2) - (Width % 2 == 0 ? 1 : 0);
  // The wick pieces run above and below the body through the centre column.
  C.DoVertLine(x, R.Top - 1, R.Top + c);
  C.DoVertLine(x, R.Bottom, R.Bottom - c - 2);
}

void TCandleSeries::SetGallery3D(bool Is3D) {
  TOHLCSeries::SetGallery3D(Is3D);
  // The down and up colours are reset from the chart's default colours.
  SetDownCloseColor(GetDefaultColor(ParentChart(), 0));
  SetUpCloseColor(GetDefaultColor(ParentChart(), 4));
}

void TCandleSeries::DressForGallery(bool Enabled) {
  TOHLCSeries::DressForGallery(Enabled);
  // Four sample candles are generated for the gallery.
  FillSampleValues(4);
  SetColorEachPoint(Enabled);
  if (!Enabled) {
    // When disabled, the candles are drawn in greys.
    SetUpCloseColor(clSilver);
    SetDownCloseColor(clGray);
    CandlePen().SetColor(clGray);
  }
  CandlePen().SetWidth(2);
  SetCandleWidth(12);
}

void TCandleSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TOHLCSeries::ListSubStyles(Callback);
  ListNames(Callback, {"Bar", "No Open", "No Close", "No Border", "Line"});
}

void TCandleSeries::ApplySubStyle(int Index) {
  // Indexes outside 1 to 5 are left to the base class.
  if (Index < 1 || Index > 5) {
    TOHLCSeries::ApplySubStyle(Index);
    return;
  }
  // Colours are reset for the chart's 3D state before each sub-style is applied.
  SetGallery3D(ParentChart() && ParentChart()->View3D());
  switch (Index) {
  case 1:
    SetCandleStyle(TCandleStyle::csCandleBar);
    break;
  case 2:
  case 3:
    // Both tick variants show the candle pen before hiding one tick.
    CandlePen().Show();
    SetCandleStyle(TCandleStyle::csCandleBar);
    if (Index == 2)
      SetShowOpenTick(false);
    else
      SetShowCloseTick(false);
    break;
  case 4:
    SetCandleStyle(TCandleStyle::csCandleStick);
    CandlePen().Hide();
    break;
  case 5:
    SetCandleStyle(TCandleStyle::csLine);
    break;
  }
}

// ---- volume -----------------------------------------------------------------------------

const TClassInfo& TVolumeSeries::StaticClassInfo() {
  using S = TVolumeSeries;
  static const TClassInfo Info =
      TClassBuilder<S>("TVolumeSeries", &TCustomSeries::StaticClassInfo())
          .Creatable()
          .Boolean("UseYOrigin", &S::UseYOrigin, &S::SetUseYOrigin, false)
          .Object<TChartValueList>(
              "VolumeValues", [](S& Self) { return &Self.VolumeValues(); }, nullptr)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Float("YOrigin", &S::YOrigin, &S::SetYOrigin, 0.0)
          .Build();
  return Info;
}

TVolumeSeries::TVolumeSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  // The Y list holds the volumes.
  YValues().SetName(QStringLiteral("Volume"));
  InitType(true, false, false);
  InitClickableLine(false);
}

void TVolumeSeries::SetSeriesColor(TColor Value) {
  TCustomSeries::SetSeriesColor(Value);
  LinePen().SetColor(Value);
}

int TVolumeSeries::OriginPixel() const {
  // With UseYOrigin the lines start at the row of YOrigin; otherwise they start at the axis end at
  // the bottom, which is IStartPos on an inverted axis. Without a vertical axis the origin row is
  // 0.
  if (FUseYOrigin) return CalcYPosValue(FYOrigin);
  const TChartAxis* Axis = GetVertAxis();
  if (!Axis) return 0;
  return Axis->Inverted() ? Axis->IStartPos : Axis->IEndPos;
}

bool TVolumeSeries::LinesReduce() const {
  const TCustomAxisPanel* Chart = ParentChart();
  // Same flat, thin, solid-pen and TKelCanvas3D conditions as the candle reduction.
  return ReduceDrawing && Chart && !Chart->View3D() && SolidThinPen(LinePen()) &&
         dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas());
}

// Every line starts at the origin row, so the later lines of a pixel column paint
// one span of rows: a line inside it changes nothing and is left out.
void TVolumeSeries::MarkUncoveredLines() {
  std::unordered_map<int, TRows> Covered;
  FKeepLine.assign(std::size_t(Count()), false);
  // As with candles, the walk runs opposite to the drawing order.
  const bool Forward = DrawValuesForward();
  const int Origin = OriginPixel();
  for (int k = FFirstVisibleIndex; k <= FLastVisibleIndex; ++k) {
    const int i = Forward ? FLastVisibleIndex - (k - FFirstVisibleIndex) : k;
    // Lines coloured clNone are not drawn and stay unmarked.
    if (GetValueColor(i) == clNone) continue;
    const TRows Rows = LineRows(Origin, CalcYPos(i));
    TRows& Span = Covered[CalcXPos(i)];
    // The pen changes at the first line drawn: that one always stays.
    FKeepLine[std::size_t(i)] = i == FirstDisplayedIndex() || !Rows.Inside(Span);
    Span.Take(Rows);
  }
}

void TVolumeSeries::PaintAllValues() {
  if (!LinesReduce()) {
    TChartSeries::PaintAllValues();
    return;
  }
  MarkUncoveredLines();
  const auto Forget = [](std::vector<bool>* Keep) { Keep->clear(); };
  // The marks are cleared when the paint ends, even on an exception.
  const std::unique_ptr<std::vector<bool>, decltype(Forget)> Guard(&FKeepLine, Forget);
  TChartSeries::PaintAllValues();
}

void TVolumeSeries::PaintValue(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  const TColor Color = GetValueColor(ValueIndex);
  // A skipped line leaves IColor alone, so the next drawn line compares against the colour
  // actually in the pen.
  if (!FKeepLine.empty() && !FKeepLine[std::size_t(ValueIndex)]) return;
  TCanvas3D& C = Chart->Canvas();
  // The pen is set only when the colour changes, and always at the first displayed line.
  if (Color != IColor || ValueIndex == FirstDisplayedIndex()) {
    C.AssignVisiblePenColor(LinePen(), Color);
    C.SetBackMode(TCanvasBackMode::cbmTransparent);
  }
  IColor = Color;
  // A clNone line still records its colour, so the next visible line sets the pen again.
  if (Color == clNone) return;
  const int X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex), Origin = OriginPixel();
  // In 3D the line runs from the value down to the origin; in 2D from the origin to the value.
  if (Chart->View3D())
    C.VertLine3D(X, Y, Origin, MiddleZ);
  else
    C.DoVertLine(X, Origin, Y);
}

int TVolumeSeries::Clicked(int X, int Y) {
  if (!ParentChart() || FFirstVisibleIndex < 0) return -1;
  const int Origin = OriginPixel();
  // Tolerance is the pen width minus one, never below 0; width 1 needs an exact hit, width 3
  // allows two pixels.
  const double Tolerance = std::max(LinePen().Width() - 1, 0);
  for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i) {
    if (IsNull(i)) continue;
    const int PX = CalcXPos(i);
    if (SegmentDistance2({X, Y}, {PX, Origin}, {PX, CalcYPos(i)}) <= Tolerance * Tolerance)
      return i;
  }
  return -1;
}

double TVolumeSeries::MaxYValue() const {
  const double Max = TCustomSeries::MaxYValue();
  // With UseYOrigin and at least one point, the origin is kept inside the value range.
  return FUseYOrigin && Count() > 0 ? std::max(Max, FYOrigin) : Max;
}

double TVolumeSeries::MinYValue() const {
  const double Min = TCustomSeries::MinYValue();
  return FUseYOrigin && Count() > 0 ? std::min(Min, FYOrigin) : Min;
}

void TVolumeSeries::GetHorizMargins(int& Left, int& Right) {
  TCustomSeries::GetHorizMargins(Left, Right);
  // The pen width is added on both sides, so lines at the ends are not cut.
  Left += LinePen().Width();
  Right += LinePen().Width();
}

void TVolumeSeries::DrawLegend(int ValueIndex, const TRect& Rect) {
  TChartSeries::DrawLegend(ValueIndex, Rect);
}

void TVolumeSeries::PaintLegendSymbol(int ValueIndex, const TRect& Rect) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  // A negative index means the series as a whole, which uses the series colour.
  C.AssignVisiblePenColor(LinePen(), ValueIndex < 0 ? SeriesColor() : LegendItemColor(ValueIndex));
  C.DoHorizLine(Rect.Left, Rect.Right, KelDiv(Rect.Top + Rect.Bottom, 2));
}

void TVolumeSeries::GenerateSampleValues(int NumValues, bool) {
  TRandomBounds B = RandomBounds(NumValues);
  for (int n = 0; n < NumValues; ++n) {
    // Random volumes are spaced evenly along X.
    AddXY(B.tmpX, KelRandom(KelDiv(KelRound(B.DifY), 15)));
    B.tmpX += B.StepX;
  }
}

void TVolumeSeries::DressForGallery(bool Enabled) {
  TCustomSeries::DressForGallery(Enabled);
  FillSampleValues(26);
  // Twenty-six sample volumes are generated for the gallery.
  Pointer().SetInflateMargins(true);
}

void TVolumeSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TCustomSeries::ListSubStyles(Callback);
  ListNames(Callback, {"Dotted", "Colors", "Origin"});
}

void TVolumeSeries::ApplySubStyle(int Index) {
  switch (Index) {
  case 1:
    LinePen().SetSmallDots(true);
    break;
  case 2:
    SetColorEachPoint(true);
    break;
  case 3:
    SetUseYOrigin(true);
    break;
  default:
    // Any other index is left to the base class.
    TCustomSeries::ApplySubStyle(Index);
  }
}

} // namespace plotiva
