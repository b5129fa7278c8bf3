// What a series shows: colours from the palette, formats, position mapping
// through its axes, the visible range, legend texts, mouse hover and sample values.
#include "canvas/Picture.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Today.h"
#include "engine/AxisPanel.h"
#include "engine/Format.h"
#include "engine/PaintGuards.h"
#include "engine/Series.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace plotiva {

// ---- palette ----------------------------------------------------------------------------

namespace {
// The chart's own palette wins only when it has colours; a null chart or an empty palette falls
// back to the default.
const std::vector<TColor>& EffectivePalette(const TCustomAxisPanel* Chart) {
  return Chart && !Chart->ColorPalette.empty() ? Chart->ColorPalette : DefaultColorPalette();
}
} // namespace

// The index wraps in both directions: with ten colours, Index 12 gives 2 and Index -1 gives ((-1 %
// 10) + 10) % 10 = 9.
TColor GetDefaultColor(const TCustomAxisPanel* Chart, int Index) {
  const std::vector<TColor>& Palette = EffectivePalette(Chart);
  const int Size = int(Palette.size());
  return Palette[std::size_t(((Index % Size) + Size) % Size)];
}

// All colours but the last are tested; the last is returned untested when none is free, e.g. with
// three colours only 0 and 1 are checked.
TColor GetFreeSeriesColor(const TCustomAxisPanel& Chart, bool CheckBackground,
                          const TChartSeries* Series) {
  const std::vector<TColor>& Palette = EffectivePalette(&Chart);
  for (std::size_t i = 0; i + 1 < Palette.size(); ++i)
    if (Chart.IsFreeSeriesColor(Palette[i], CheckBackground, Series)) return Palette[i];
  return Palette.back();
}

// ---- colours and formats ------------------------------------------------------------------

void TChartSeries::SetColorEachPoint(bool Value) {
  // SetIfChanged repaints only when the value actually differs.
  SetIfChanged(FColorEachPoint, Value, [this] { Repaint(); });
}

void TChartSeries::SetValueFormat(const QString& Value) {
  SetIfChanged(FValueFormat, Value, [this] { Repaint(); });
}

void TChartSeries::SetPercentFormat(const QString& Value) {
  SetIfChanged(FPercentFormat, Value, [this] { Repaint(); });
}

// ---- joining a chart --------------------------------------------------------------------

void TChartSeries::AddedToChart() {
  // Only an automatic colour is resolved on joining; a fixed colour is kept and no colour event is
  // broadcast.
  TCustomAxisPanel* Chart = ParentChart();
  if (FColor == clAutoColor && Chart) {
    ISeriesColor = GetFreeSeriesColor(*Chart, true, this);
    Chart->BroadcastSeriesEvent(TChartSeriesEvent::seChangeColor, this);
  }
  // Runs on every join, whatever the colour.
  CheckDataSource();
}

void TChartSeries::RemovedFromChart() {
  // Cleared so the next hover, in any chart, fires OnMouseEnter again.
  IsMouseInside = false;
}

// ---- position mapping -------------------------------------------------------------------

int TChartSeries::CalcXPosValue(double Value) const {
  // Without the axis every value maps to pixel 0; the other mappings below fall back the same way.
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->CalcXPosValue(Value) : 0;
}

int TChartSeries::CalcYPosValue(double Value) const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->CalcYPosValue(Value) : 0;
}

int TChartSeries::CalcXSizeValue(double Value) const {
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->CalcSizeValue(Value) : 0;
}

int TChartSeries::CalcYSizeValue(double Value) const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->CalcSizeValue(Value) : 0;
}

// Without the axis every pixel maps to value 0.
double TChartSeries::XScreenToValue(int ScreenPos) const {
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->CalcPosPoint(ScreenPos) : 0;
}

double TChartSeries::YScreenToValue(int ScreenPos) const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->CalcPosPoint(ScreenPos) : 0;
}

// Without an axis the text uses the series' value format instead of axis labels.
QString TChartSeries::XValueToText(double Value) const {
  const TChartAxis* Axis = GetHorizAxis();
  return Axis ? Axis->LabelValue(Value) : KelFormatFloat(FValueFormat, Value);
}

QString TChartSeries::YValueToText(double Value) const {
  const TChartAxis* Axis = GetVertAxis();
  return Axis ? Axis->LabelValue(Value) : KelFormatFloat(FValueFormat, Value);
}

// All four edges count as inside; a series without a chart has no point inside.
bool TChartSeries::ValueInChartRect(int ValueIndex) const {
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return false;
  const TRect& R = Chart->ChartRect;
  const int X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// Without a chart the cursor is taken as (0, 0) and still mapped through the axes.
void TChartSeries::GetCursorValues(double& X, double& Y) const {
  const TPoint P = ParentChart() ? ParentChart()->GetCursorPos() : TPoint{};
  X = XScreenToValue(P.X);
  Y = YScreenToValue(P.Y);
}

// Clicked returns the value index under the point, or -1 when none.
int TChartSeries::GetCursorValueIndex() {
  const TPoint P = ParentChart() ? ParentChart()->GetCursorPos() : TPoint{};
  return Clicked(P.X, P.Y);
}

// ---- visible range ----------------------------------------------------------------------

// The position value at one edge of the chart rectangle, A..D being its sides in
// the order the edge needs them.
double TChartSeries::EdgeValue(int A, int B, int C, int D) const {
  // StartValue passes Left, Top, Right, Bottom and EndValue the same sides swapped, so C < A and B
  // > D tell which edge is asked for; the axis offsets then shift that edge inward before the
  // pixel is mapped.
  if (YMandatory) {
    const TChartAxis& Axis = *GetHorizAxis();
    const int Base = Axis.Inverted() ? C : A;
    if (Axis.MinimumOffset() == 0 && Axis.MaximumOffset() == 0) return Axis.CalcPosPoint(Base);
    return Axis.CalcPosPoint(C < A ? Base - Axis.MaximumOffset() + 1
                                   : Base + Axis.MinimumOffset() - 1);
  }
  const TChartAxis& Axis = *GetVertAxis();
  const int Base = Axis.Inverted() ? B : D;
  if (Axis.MinimumOffset() == 0 && Axis.MaximumOffset() == 0) return Axis.CalcPosPoint(Base);
  return Axis.CalcPosPoint(B > D ? Base + Axis.MinimumOffset() : Base - Axis.MaximumOffset());
}

void TChartSeries::CalcFirstLastVisibleIndex() {
  // Both -1 means nothing visible; an empty series returns here.
  FFirstVisibleIndex = FLastVisibleIndex = -1;
  if (Count() < 1) return;
  const int n = Count() - 1;
  const TChartValueList& Positions = *FNotMandatory;
  // Without axes, or with fewer positions than points (a type that keeps its
  // points elsewhere), every point counts as visible.
  const bool CanCompute = CalcVisiblePoints && Positions.Order() != TChartListOrder::loNone &&
                          ParentChart() && GetHorizAxis() && GetVertAxis() && Positions.Count() > n;
  if (!CanCompute) {
    FFirstVisibleIndex = 0;
    FLastVisibleIndex = n;
    return;
  }
  // V holds the position values that the edges are compared with.
  const auto V = Positions.Values();
  const TRect& R = ParentChart()->ChartRect;
  // The edges are mapped into position values once and compared with V below.
  const double StartValue = EdgeValue(R.Left, R.Top, R.Right, R.Bottom);
  const double EndValue = EdgeValue(R.Right, R.Bottom, R.Left, R.Top);
  // Sorted positions without NaN are searched; otherwise walked, stopping where
  // the walk meets a position out of order.
  const bool Searchable = Positions.IsInOrder() && !Positions.HasNaN() &&
                          Positions.Order() == TChartListOrder::loAscending;
  // Returns the first index from From whose value is at least Value, or n + 1 when none is: with V
  // = [1, 3, 5, 7], Value 4 gives 2.
  const auto FirstAtLeast = [&](int From, double Value) {
    if (Searchable)
      return int(std::lower_bound(V.begin() + From, V.begin() + n + 1, Value) - V.begin());
    int i = From;
    while (i <= n && V[std::size_t(i)] < Value)
      ++i;
    return i;
  };
  // When the first position already lies past the start edge, drawing starts at point 0.
  const int First = V[0] <= StartValue ? FirstAtLeast(0, StartValue) : 0;
  // Every position lies before the start edge, so both indexes stay -1.
  if (First > n) return;
  FFirstVisibleIndex = First;
  // The last position is not past the end edge, so every point from First on is visible.
  if (V[std::size_t(n)] <= EndValue) {
    FLastVisibleIndex = n;
    return;
  }
  // Capped at n because FirstAtLeast may return n + 1. With V = [1, 3, 5, 7] and EndValue 6 it
  // gives 3; without DrawBetweenPoints the loop steps back to 2, while drawing between points
  // keeps 3 so the segment crossing the edge is drawn.
  int Last = std::min(FirstAtLeast(First, EndValue), n);
  if (!DrawBetweenPoints)
    while (Last > 0 && V[std::size_t(Last)] > EndValue)
      --Last;
  FLastVisibleIndex = Last;
}

int TChartSeries::VisibleCount() const {
  // Either index at -1 means nothing was found visible.
  if (FFirstVisibleIndex == -1 || FLastVisibleIndex == -1) return 0;
  // The whole range visible: every point counts without checking axes.
  if (FFirstVisibleIndex == 0 && FLastVisibleIndex == Count() - 1) return Count();
  const TChartAxis* HorizAxis = GetHorizAxis();
  const TChartAxis* VertAxis = GetVertAxis();
  if (!HorizAxis || !VertAxis) return FLastVisibleIndex - FFirstVisibleIndex + 1;
  const auto Within = [](const TChartAxis& Axis, double V) {
    return V >= Axis.IMinimum && V <= Axis.IMaximum;
  };
  int Result = 0;
  // Ordered positions: only indexes inside the visible range are counted, and only when their
  // value lies within the value axis' current minimum and maximum.
  if (FNotMandatory->Order() != TChartListOrder::loNone) {
    const TChartAxis& ValueAxis = YMandatory ? *VertAxis : *HorizAxis;
    // Capped in case the value list holds fewer entries than the range covers.
    const int Last = std::min(FLastVisibleIndex, FMandatory->Count() - 1);
    for (int i = FFirstVisibleIndex; i <= Last; ++i)
      if (Within(ValueAxis, FMandatory->Values()[std::size_t(i)])) ++Result;
    return Result;
  }
  // Unordered positions: every point is tested against both axes, ignoring the visible index
  // range.
  const int Points = std::min(FX->Count(), FY->Count());
  for (int i = 0; i < Points; ++i)
    if (Within(*HorizAxis, FX->Values()[std::size_t(i)]) &&
        Within(*VertAxis, FY->Values()[std::size_t(i)]))
      ++Result;
  return Result;
}

// ---- legend -----------------------------------------------------------------------------

QString TChartSeries::LegendString(int LegendIndex, TLegendTextStyle Style) const {
  // The legend index is first mapped to a value index; Plain styles return before any value is
  // computed.
  const int i = LegendToValueIndex(LegendIndex);
  const QString Label = XLabel(i);
  if (Style == TLegendTextStyle::ltsPlain) return Label;
  const double Value = GetMarkValue(i);
  // Date-time values use an empty format string instead of the value format.
  const QString ValueText = FMandatory->DateTime() ? KelFormatDateTime(QString(), Value)
                                                   : KelFormatFloat(FValueFormat, Value);
  // A zero total shows 100 percent, e.g. when every value is zero.
  const double TotalABS = PercentTotal();
  const QString PercentText =
      KelFormatFloat(FPercentFormat, TotalABS == 0 ? 100.0 : Value * 100.0 / TotalABS);
  const QString S(LegendColumnSeparator);
  // The separator is added only next to a non-empty label, so value 12 with no label gives "12"
  // alone.
  const QString SLabel = Label.isEmpty() ? QString() : S + Label;
  const QString LabelS = Label.isEmpty() ? QString() : Label + S;
  switch (Style) {
  case TLegendTextStyle::ltsLeftValue:
    return ValueText + SLabel;
  case TLegendTextStyle::ltsRightValue:
    return LabelS + ValueText;
  case TLegendTextStyle::ltsLeftPercent:
    return PercentText + SLabel;
  case TLegendTextStyle::ltsRightPercent:
    return LabelS + PercentText;
  case TLegendTextStyle::ltsValue:
    return ValueText;
  case TLegendTextStyle::ltsPercent:
    return PercentText;
  default:
    break;
  }
  // The remaining styles all need the X value's text; any other style shows it alone.
  const QString XText = XValueToText(GetxValue(i));
  switch (Style) {
  case TLegendTextStyle::ltsXAndValue:
    return XText + S + ValueText;
  case TLegendTextStyle::ltsXAndPercent:
    return XText + S + PercentText;
  case TLegendTextStyle::ltsXAndText:
    return XText + S + Label;
  default:
    return XText;
  }
}

void TChartSeries::DrawLegend(int ValueIndex, const TRect& Rect) {
  TCustomAxisPanel* Chart = ParentChart();
  // A whole-series entry is skipped when each point has its own colour, since no single colour
  // stands for the series.
  if (!Chart || (ValueIndex == -1 && FColorEachPoint)) return;
  // Repaints stay off until the guard leaves scope.
  const TAutoRepaintOff NoRepaints(*Chart);
  TCanvas3D& Canvas = Chart->Canvas();
  const TColor Color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
  Canvas.Brush().SetColor(Color);
  // No colour: the brush colour is set but no symbol is drawn.
  if (Color == clNone) return;
  TColor BackColor = Chart->LegendColor;
  TBrushStyle Style = Brush().Style();
  Canvas.AssignVisiblePen(Pen());
  // The series may change both BackColor and Style for this symbol before painting.
  PrepareLegendSymbol(ValueIndex, BackColor, Style);
  // A chart legend pen overrides the series pen set just above.
  if (Chart->LegendPen) Canvas.AssignVisiblePen(*Chart->LegendPen);
  // An automatic back colour becomes the legend colour, or the chart colour when that too is
  // automatic.
  if (BackColor == clAutoColor)
    BackColor = Chart->LegendColor == clAutoColor ? Chart->Color() : Chart->LegendColor;
  // A style the symbol asks for is lent to the series brush for this one symbol;
  // a brush with a picture keeps its own.
  const TBrushStyle SeriesStyle = Brush().Style();
  const TKelPicture* Picture = Brush().ExistingImage();
  const bool Lend = Style != SeriesStyle && (!Picture || Picture->Empty());
  if (Lend) Brush().SetStyle(Style);
  // The lent style is restored on both the throwing and the normal path.
  try {
    Canvas.AssignBrushColor(Brush(), Color, BackColor);
    PaintLegendSymbol(ValueIndex, Rect);
  } catch (...) {
    if (Lend) Brush().SetStyle(SeriesStyle);
    throw;
  }
  if (Lend) Brush().SetStyle(SeriesStyle);
}

void TChartSeries::PaintLegendSymbol(int, const TRect& Rect) {
  // The default symbol is the chart's; series types can paint their own.
  if (TCustomAxisPanel* Chart = ParentChart()) Chart->DrawLegendSymbol(Rect);
}

// ---- mouse ------------------------------------------------------------------------------

bool TChartSeries::CheckMouseHover(int X, int Y) {
  // Without a cursor or either handler there is nothing to report, so hover tracking is skipped.
  if (FCursor == 0 && !OnMouseEnter && !OnMouseLeave) return false;
  // A miss fires OnMouseLeave once, only when the mouse was inside.
  if (Clicked(X, Y) == -1) {
    if (IsMouseInside) {
      IsMouseInside = false;
      if (OnMouseLeave) OnMouseLeave(*this);
    }
    return false;
  }
  // The cursor is set on every call while the mouse is over a point.
  if (FCursor != 0 && ParentChart() && ParentChart()->Host())
    ParentChart()->Host()->SetCursor(FCursor);
  // OnMouseEnter fires once per entry, not on every move inside.
  if (!IsMouseInside) {
    IsMouseInside = true;
    if (OnMouseEnter) OnMouseEnter(*this);
  }
  return true;
}

void TChartSeries::FireClick(int ValueIndex, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A double-click shift state selects OnDblClick; otherwise OnClick.
  const TSeriesClick& Handler = (Shift & ssDouble) ? OnDblClick : OnClick;
  if (Handler) Handler(*this, ValueIndex, Button, Shift, X, Y);
}

// ---- sample values ----------------------------------------------------------------------

void TChartSeries::FillSampleValues(int NumValues) {
  // Negative counts raise; zero uses INumSampleValues when positive, else NumSampleValues().
  if (NumValues < 0) throw EChartException(MsgText(TMsg::FillSampleNumValues));
  if (NumValues == 0) NumValues = INumSampleValues > 0 ? INumSampleValues : NumSampleValues();
  // The series is emptied before the reseed and generation.
  Clear();
  // Reseeded from itself, so that repeated fills differ.
  GlobalRandom().SetSeed(std::uint32_t(KelRandom(7774444)));
  {
    // The update scope closes after CheckOrder, before ManualData is cleared.
    TSeriesUpdate Update(*this);
    GenerateSampleValues(NumValues, false);
    CheckOrder();
  }
  ManualData = false;
}

namespace {

// The extremes of the active series with points bound to Axis, along it.
bool ChartExtremes(const TCustomAxisPanel& Chart, const TChartAxis* Axis, double& Min,
                   double& Max) {
  // Min and Max are untouched when no series qualifies and false is returned.
  bool Any = false;
  if (!Axis) return false;
  for (const TChartSeries* S : Chart.SeriesList()) {
    // Inactive, empty and series not bound to Axis are ignored.
    if (!S->Active() || S->Count() == 0 || !S->AssociatedToAxis(*Axis)) continue;
    // A horizontal axis takes X extremes, a vertical one Y extremes.
    const double SMin = Axis->Horizontal() ? S->MinXValue() : S->MinYValue();
    const double SMax = Axis->Horizontal() ? S->MaxXValue() : S->MaxYValue();
    Min = Any ? std::min(Min, SMin) : SMin;
    Max = Any ? std::max(Max, SMax) : SMax;
    Any = true;
  }
  return Any;
}

} // namespace

TChartSeries::TRandomBounds TChartSeries::RandomBounds(int NumValues) const {
  // Defaults: values 0 to 1000; positions are set later from NumValues.
  double MinY = 0, MaxY = 1000, MinX = 0, MaxX = 0;
  const TCustomAxisPanel* Chart = ParentChart();
  bool FromChart = false;
  if (Chart) {
    double YMin = 0, YMax = 0, XMin = 0, XMax = 0;
    // Values run along the vertical axis when Y is mandatory, positions along the other one.
    const bool HasY =
        ChartExtremes(*Chart, YMandatory ? GetVertAxis() : GetHorizAxis(), YMin, YMax);
    const bool HasX =
        ChartExtremes(*Chart, YMandatory ? GetHorizAxis() : GetVertAxis(), XMin, XMax);
    // Chart ranges are used only when both directions have data.
    if (HasY && HasX) {
      FromChart = true;
      MinY = YMin;
      MaxY = YMax;
      // A flat range is widened: all values 50 give 50 to 100, all 0 give 0 to 1000.
      if (MinY == MaxY) MaxY = MaxY == 0 ? 1000 : 2 * MinY;
      MinX = XMin;
      MaxX = XMax;
      // The same widening for positions; a zero range becomes 0 to NumValues - 1.
      if (MinX == MaxX) MaxX = MaxX == 0 ? NumValues - 1 : 2 * MinX;
    }
  }
  if (!FromChart) {
    MinX = 0;
    MaxX = NumValues - 1;
    // Date-time positions start at today's encoded date and advance by 1 per point.
    if (FX->DateTime()) {
      const QDate Today = KelToday();
      MinX = KelEncodeDate(Today.year(), Today.month(), Today.day());
      MaxX = MinX + NumValues - 1;
    }
  }
  TRandomBounds B;
  // MinX 0, MaxX 9 and ten values give StepX 1; with one value the step stays the whole range.
  B.StepX = MaxX - MinX;
  if (NumValues > 1) B.StepX /= NumValues - 1;
  B.MinY = MinY;
  // Clamped to the 32-bit int range.
  B.DifY = std::clamp(MaxY - MinY, -2147483647.0, 2147483647.0);
  // The first value sits KelRandom(100) percent of the range above MinY.
  B.tmpY = KelRandom(100) * B.DifY * 0.01 + MinY;
  B.tmpX = MinX;
  return B;
}

void TChartSeries::GenerateSampleValues(int NumValues, bool OnlyMandatory) {
  TRandomBounds B = RandomBounds(NumValues);
  // Each step moves the value by KelRandom(100)*h*0.01 - h/2: with DifY 1000, h is 250, so a draw
  // of 20 moves it by -75; fabs keeps values non-negative.
  const double h = B.DifY * 0.25;
  for (int n = 0; n < NumValues; ++n) {
    B.tmpY = std::fabs(B.tmpY + KelRandom(100) * h * 0.01 - h * 0.5);
    // Only values are added here, so the position is not advanced.
    if (OnlyMandatory) {
      Add(B.tmpY);
      continue;
    }
    // With Y mandatory the position is X and the value Y; otherwise they swap.
    if (YMandatory)
      AddXY(B.tmpX, B.tmpY);
    else
      AddXY(B.tmpY, B.tmpX);
    B.tmpX += B.StepX;
  }
}

// ---- gallery ----------------------------------------------------------------------------

void TChartSeries::DressForGallery(bool Enabled) {
  // Four sample values, with marks hidden, for the gallery thumbnail.
  FillSampleValues(4);
  Marks().SetVisible(false);
  Marks().Font().SetSize(7);
  Marks().SetArrowLength(4);
  Marks().SetDrawEvery(2);
  // Set directly, without the repaint that SetColorEachPoint triggers.
  FColorEachPoint = true;
  if (!Enabled) {
    SetSeriesColor(clSilver);
    return;
  }
  const TCustomAxisPanel* Chart = ParentChart();
  // The chart's first series takes palette colour 0, any other series colour 3.
  const bool First = Chart && Chart->SeriesList().First() == this;
  SetSeriesColor(GetDefaultColor(Chart, First ? 0 : 3));
}

void TChartSeries::SetGallery3D(bool Is3D) {
  if (TCustomAxisPanel* Chart = ParentChart()) Chart->SetView3D(Is3D);
}

void TChartSeries::ListNames(const TSubStyleCallback& Callback,
                             std::initializer_list<const char*> Names) {
  for (const char* Name : Names)
    Callback(QString::fromUtf8(Name));
}

QStringList SubStyleNames(const TClassInfo& SeriesClass) {
  QStringList Names;
  // Abstract or non-series classes give an empty list without building a sample.
  if (SeriesClass.IsAbstract() || !SeriesClass.InheritsFrom(TChartSeries::StaticClassInfo()))
    return Names;
  // The names belong to the class; a sample instance answers for it.
  const std::unique_ptr<TPersistent> Sample = SeriesClass.Factory(nullptr);
  static_cast<const TChartSeries&>(*Sample).ListSubStyles(
      [&Names](const QString& Name) { Names.append(Name); });
  return Names;
}

int FindSubStyle(const TClassInfo& SeriesClass, const QString& NameOrNumber) {
  const QStringList Names = SubStyleNames(SeriesClass);
  bool IsNumber = false;
  // Text that parses as a number is only used as an index: with three names "1" gives 1 and "5"
  // gives -1, even if a name reads "5".
  const int Number = NameOrNumber.trimmed().toInt(&IsNumber);
  if (IsNumber) return Number >= 0 && Number < Names.size() ? Number : -1;
  // Case-insensitive on the trimmed text; the first match wins.
  for (int i = 0; i < Names.size(); ++i)
    if (Names[i].compare(NameOrNumber.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

} // namespace plotiva
