/*
 * Finds and marks the series point nearest the mouse. On each mouse move ChartMouse recomputes
 * FPoint with GetNearestPoint and records the mouse position. With a full repaint, DrawMarker runs
 * at the after-draw stage. Otherwise the marker is drawn in not-XOR mode, once to erase the old
 * spot and once to draw the new one. Leaving the chart clears FPoint. The hsSeries style draws the
 * series' own symbol with the tool's pen lent for the drawing.
 */
#include "tools/NearestTool.h"

#include "canvas/ChartPen.h"
#include "core/Math.h"
#include "core/Properties.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"
#include "engine/Pointer.h"
#include "engine/ValueList.h"
#include "tools/ToolAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotiva {

const TEnumInfo NearestToolStyleInfo{
    "TNearestToolStyle", {"hsNone", "hsCircle", "hsRectangle", "hsDiamond", "hsSeries"}};

const TClassInfo& TNearestTool::StaticClassInfo() {
  using T = TNearestTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TNearestTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Boolean("DrawLine", &T::DrawLine, &T::SetDrawLine, true)
          .NotCopied()
          .Boolean("FullRepaint", &T::FullRepaint, &T::SetFullRepaint, true)
          .Object<TChartPen>(
              "LinePen", [](T& Self) { return &Self.LinePen(); }, &T::SetLinePen)
          .Integer("Size", &T::Size, &T::SetSize, 20)
          .Enumeration("Style", &T::Style, &T::SetStyle, NearestToolStyleInfo,
                       TNearestToolStyle::hsCircle)
          .Event("OnChange", &T::OnChange)
          .Build();
  return Info;
}

TNearestTool::TNearestTool(TComponent* AOwner)
    : TKelCustomToolSeries(AOwner),
      FLinePen(std::make_unique<TChartPen>([this](TGraphicsObject&) { Repaint(); })) {
  // Defaults: a hollow marker outlined in a dotted white pen.
  Brush().SetStyle(TBrushStyle::bsClear);
  Pen().SetColor(clWhite);
  Pen().SetStyle(TPenStyle::psDot);
}

TNearestTool::~TNearestTool() = default;

QString TNearestTool::Description() const {
  return MsgText(TMsg::ToolNearest);
}
QString TNearestTool::LongDescription() const {
  return MsgText(TMsg::ToolNearestLong);
}

void TNearestTool::SetSize(int Value) {
  // Repaints only when the value actually changes.
  SetIfChanged(FSize, Value, [this] { Repaint(); });
}
void TNearestTool::SetStyle(TNearestToolStyle Value) {
  SetIfChanged(FStyle, Value, [this] { Repaint(); });
}

int TNearestTool::GetNearestPoint(TChartSeries& Series, int X, int Y) {
  // A direct hit on the series wins before any distance search.
  const int Hit = Series.Clicked(X, Y);
  if (Hit != -1) return Hit;
  const TCustomAxisPanel* Chart = Series.ParentChart();
  if (!Chart || Series.Count() == 0) return -1;
  // The range is clamped to valid indices; an out-of-range Last falls back to the last point.
  const int First = std::max(0, Series.FirstValueIndex());
  int Last = Series.LastValueIndex();
  if (Last < 0 || Last >= Series.Count()) Last = Series.Count() - 1;
  if (First > Last) return -1;
  int Best = -1;
  // Starting at 10000 means no point 10000 pixels or more away is chosen, so the result can be -1
  // even with points on screen.
  std::int64_t BestDistance = 10000;
  // The distance of point i, or -1 when it does not count.
  const auto Distance = [&](int i, int& DX) -> std::int64_t {
    int PX = 0, PY = 0;
    Series.GetPointPosition(i, PX, PY);
    // With Z values the point is projected through the 3D canvas, and then it is not tested
    // against ChartRect.
    if (Series.HasZValues()) {
      const TPoint P = Chart->Canvas().Calculate3DPosition(PX, PY, Series.MiddleZ);
      PX = P.X;
      PY = P.Y;
    }
    // DX is set even for null or outside points, so the scans below can still stop on them.
    DX = PX - X;
    if (Series.IsNull(i)) return -1;
    if (!Series.HasZValues() && !PointInside(Chart->ChartRect, PX, PY)) return -1;
    const double DY = double(PY - Y);
    // E.g. DX 3 and DY 4 give a distance of 5.
    return KelRound64(std::sqrt(double(DX) * DX + DY * DY));
  };
  const auto Consider = [&](int i, std::int64_t D) {
    // On equal distance the lower index wins, e.g. index 4 replaces index 7.
    if (D >= 0 && (D < BestDistance || (D == BestDistance && Best != -1 && i < Best))) {
      BestDistance = D;
      Best = i;
    }
  };
  const TChartValueList& XList = Series.XValues();
  if (!Series.HasZValues() && XList.Order() == TChartListOrder::loAscending) {
    // Outward from the mouse's column: a point further along X than the best
    // distance cannot beat it, and every point beyond it lies further still.
    const double Target = Series.XScreenToValue(X);
    // Lower bound: Lo ends at the first index whose X value is not below Target, or at Last + 1
    // when there is none.
    int Lo = First, Hi = Last + 1;
    while (Lo < Hi) {
      const int Mid = Lo + (Hi - Lo) / 2;
      if (XList.Value(Mid) < Target)
        Lo = Mid + 1;
      else
        Hi = Mid;
    }
    int DX = 0;
    for (int i = Lo; i <= Last; ++i) {
      const std::int64_t D = Distance(i, DX);
      // Tested before Consider, so the point that stops the scan is not considered.
      if (std::abs(std::int64_t(DX)) > BestDistance) break;
      Consider(i, D);
    }
    // Then leftward from just below Lo, bounded by the best distance found so far, rightward ones
    // included.
    for (int i = Lo - 1; i >= First; --i) {
      const std::int64_t D = Distance(i, DX);
      if (std::abs(std::int64_t(DX)) > BestDistance) break;
      Consider(i, D);
    }
    return Best;
  }
  int DX = 0;
  // With unordered X or Z values every point in the range is measured.
  for (int i = First; i <= Last; ++i)
    Consider(i, Distance(i, DX));
  return Best;
}

void TNearestTool::DrawMarker(TCanvas3D& C) {
  TChartSeries* S = Series();
  const TCustomAxisPanel& Chart = *ParentChart();
  if (!S || FPoint < 0 || FPoint >= S->Count()) return;
  int X = 0, Y = 0;
  S->GetPointPosition(FPoint, X, Y);
  const int Z = S->MiddleZ;
  const TColor Back = Chart.BackColor();
  const auto PenColor = [&](const TChartPen& P) {
    // Without a full repaint, colours go through NotXorColor against the chart background to suit
    // the not-XOR mode set below.
    return RepaintsFully() ? P.Color() : NotXorColor(P.Color(), Back);
  };
  C.AssignVisiblePenColor(Pen(), PenColor(Pen()));
  if (!RepaintsFully()) C.Pen().SetMode(TPenMode::pmNotXor);
  C.AssignBrush(Brush(), Brush().Color(), Back);
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  // Size is a radius: Size 20 gives shapes 40 pixels across, centred on the point.
  const int R = FSize;
  switch (FStyle) {
  case TNearestToolStyle::hsCircle:
    C.EllipseWithZ(X - R, Y - R, X + R, Y + R, Z);
    break;
  case TNearestToolStyle::hsRectangle:
    C.RectangleWithZ(MakeRect(X - R, Y - R, X + R, Y + R), Z);
    break;
  case TNearestToolStyle::hsDiamond: {
    const TPoint P[4] = {{X, Y - R}, {X + R, Y}, {X, Y + R}, {X - R, Y}};
    C.PolygonWithZ(P, Z);
    break;
  }
  case TNearestToolStyle::hsSeries:
    DrawSeriesPoint(*S);
    break;
  case TNearestToolStyle::hsNone:
    break;
  }
  if (FLinePen->Visible()) {
    C.AssignVisiblePenColor(*FLinePen, PenColor(*FLinePen));
    if (!RepaintsFully()) C.Pen().SetMode(TPenMode::pmNotXor);
    // The line runs from the last recorded mouse position to the point, at the series' middle Z.
    C.LineWithZ(FMouse.X, FMouse.Y, X, Y, Z);
  }
  // pmCopy is restored so later drawing on this canvas is not in not-XOR mode.
  C.Pen().SetMode(TPenMode::pmCopy);
}

namespace {

// The series' pointer, when its class has one.
TSeriesPointer* SeriesPointer(TChartSeries& Series) {
  // The pointer is looked up by property name, so any series class with a Pointer object property
  // qualifies.
  const std::optional<TPropertyTarget> Target = FindPropertyPath(Series, QStringLiteral("Pointer"));
  if (!Target || !Target->Object || !Target->Property) return nullptr;
  return dynamic_cast<TSeriesPointer*>(Target->Property->ObjectValue(*Target->Object));
}

// Lends a pen the look of another for the scope, and gives its own back after.
class TLentPen {
public:
  TLentPen(TChartPen& Pen, const TChartPen& Look) : FPen(Pen) {
    // FOwn keeps the pen's own settings for the destructor to put back.
    FOwn.Assign(Pen);
    Pen.Assign(Look);
  }
  TLentPen(const TLentPen&) = delete;
  TLentPen& operator=(const TLentPen&) = delete;
  ~TLentPen() { FPen.Assign(FOwn); }

private:
  TChartPen& FPen;
  TChartPen FOwn;
};

} // namespace

// The series' own drawing of the point outlined in the tool's pen: the symbol of
// its pointer where it has one (shown or not), else the point as the series draws
// it. The chart does not repaint for the lent pen.
void TNearestTool::DrawSeriesPoint(TChartSeries& Series) {
  TCustomAxisPanel& Chart = *ParentChart();
  const TAutoRepaintOff Quiet(Chart);
  if (TSeriesPointer* Pointer = SeriesPointer(Series)) {
    int X = 0, Y = 0;
    Series.GetPointPosition(FPoint, X, Y);
    const TLentPen Lent(Pointer->Pen(), Pen());
    Pointer->DrawPointer(Chart.Canvas(), Chart.View3D(), X, Y, Pointer->HorizSize(),
                         Pointer->VertSize(), Series.GetValueColor(FPoint), Pointer->Style());
    return;
  }
  const TLentPen Lent(Series.Pen(), Pen());
  Series.PaintValue(FPoint);
}

void TNearestTool::ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  TChartSeries* S = Series();
  if (Action != TToolMouseAction::tmMove || !Chart || !S) return;
  const auto Draw = [this](TCanvas3D& C) { DrawMarker(C); };
  // The first feedback draw, still at the old FPoint, erases the old marker; the second, after the
  // update, draws the new one.
  if (!RepaintsFully()) Chart->DrawFeedback(Draw);
  FPoint = GetNearestPoint(*S, X, Y);
  FMouse = TPoint{X, Y};
  if (!RepaintsFully()) Chart->DrawFeedback(Draw);
  if (OnChange) OnChange(*this);
  // With a full repaint the marker appears through the after-draw stage below.
  if (RepaintsFully()) Repaint();
}

void TNearestTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  if (Stage == TChartToolEvent::tsMouseLeave) {
    // Erases a feedback marker only when one is showing.
    if (!RepaintsFully() && FPoint != -1)
      Chart->DrawFeedback([this](TCanvas3D& C) { DrawMarker(C); });
    FPoint = -1;
    if (RepaintsFully()) Repaint();
    return;
  }
  // Drawn on every chart draw, and only for an active series.
  if (Stage == TChartToolEvent::tsAfterDraw && Series() && Series()->Active())
    DrawMarker(Chart->Canvas());
}

} // namespace plotiva
