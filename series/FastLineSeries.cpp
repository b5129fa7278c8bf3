/*
 * Draws a line series through its points in index order, either by walking each point or by
 * reducing the points that share a pixel column. PaintAllValues prepares the pen and then does one
 * of two things. It can call PaintValue per index, where StepFor decides whether a point moves the
 * pen, draws a line or is skipped. Or it can hand the points to a reducer whose pen operations
 * TCanvasPen sends back through PenMoveTo, LineTo and DrawStraight. OldX and OldY hold the pen
 * position that every drawing step reads and updates, so steps must run in index order. An index
 * of Y extremes survives unchanged paints and appends at the end; every other edit drops it.
 */
#include "series/FastLineSeries.h"

#include "canvas/Canvas.h"
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"
#include "series/ColumnReduction.h"

#include <algorithm>

namespace plotiva {

// Names in the same order as the TDrawAllPointsStyle enumerators.
const TEnumInfo DrawAllPointsStyleInfo{QStringLiteral("TDrawAllPointsStyle"),
                                       {"daFirst", "daMinMax"}};

namespace {

// Positions ordered along X mapped straight through the series' axes.
class TAxisLine : public IOrderedLine {
public:
  // Serves the ordered reduction with pixel positions; Index may be null, and X and Y must outlive
  // the object because only spans are held.
  TAxisLine(const TChartAxis& Horiz, const TChartAxis& Vert, std::span<const double> X,
            std::span<const double> Y, const TRangeIndex* Index)
      : FHoriz(Horiz), FVert(Vert), FX(X), FY(Y), FIndex(Index) {}
  const TRangeIndex* Index() const override { return FIndex; }
  std::span<const double> YValues() const override { return FY; }
  // Index must lie inside FX; no bounds check is made.
  int XPixel(int Index) const override { return FHoriz.CalcXPosValue(FX[std::size_t(Index)]); }
  int YPixel(double Value) const override { return FVert.CalcYPosValue(Value); }

private:
  const TChartAxis& FHoriz;
  const TChartAxis& FVert;
  std::span<const double> FX, FY;
  const TRangeIndex* FIndex;
};

// Monotone mapping of X, and of Y values to rows: NaN-free ordered positions
// and, on a logarithmic axis, nothing at or below 0 (drawn at the axis end).
bool MapsMonotone(const TChartAxis& Axis, const TChartValueList& List) {
  // True when the axis is linear, the list is empty, or every value is above zero; a logarithmic
  // axis with a value at or below 0 fails.
  return !Axis.Logarithmic() || List.Count() == 0 || List.MinValue() > 0;
}

} // namespace

// Sends the reduction's pen operations to the chart's canvas.
class TFastLineSeries::TCanvasPen : public IColumnPen {
public:
  explicit TCanvasPen(TFastLineSeries& Series) : FSeries(Series) {}
  // Goes through PenMoveTo, so OldX and OldY follow the reducer's moves.
  void MoveTo(const TPoint& P) override { FSeries.PenMoveTo(P.X, P.Y); }
  // Goes through LineTo, so stairs, when set, also apply to lines joining columns.
  void JoinTo(const TPoint& P) override { FSeries.LineTo(P.X, P.Y); }
  void StrokeTo(const TPoint& P) override {
    // Always one straight line from the last pen position, with no stair corner, because strokes
    // stay inside one column.
    FSeries.DrawStraight({FSeries.OldX, FSeries.OldY}, P);
    FSeries.OldX = P.X;
    FSeries.OldY = P.Y;
  }

private:
  TFastLineSeries& FSeries;
};

const TClassInfo& TFastLineSeries::StaticClassInfo() {
  using S = TFastLineSeries;
  // Defaults given here match the field initialisers in the header.
  static const TClassInfo Info =
      TClassBuilder<S>("TFastLineSeries", &TCustomLineSeries::StaticClassInfo())
          .Creatable()
          .Boolean("AutoRepaint", &S::AutoRepaint, &S::SetAutoRepaint, true)
          .Enumeration("DrawAllPointsStyle", &S::DrawAllPointsStyle, &S::SetDrawAllPointsStyle,
                       DrawAllPointsStyleInfo, TDrawAllPointsStyle::daFirst)
          .Boolean("DrawAllPoints", &S::DrawAllPoints, &S::SetDrawAllPoints, true)
          .Boolean("FastPen", &S::FastPen, &S::SetFastPen, false)
          .Boolean("IgnoreNulls", &S::IgnoreNulls, &S::SetIgnoreNulls, true)
          .Boolean("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs, false)
          .Boolean("Stairs", &S::Stairs, &S::SetStairs, false)
          .Build();
  return Info;
}

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner) {
  // Null points are ignored by default, in line with the IgnoreNulls default of true.
  InitTreatNulls(TTreatNullsStyle::tnIgnore);
  AllowSinglePoint = false;
  DrawBetweenPoints = true;
}

TFastLineSeries::~TFastLineSeries() = default;

// ---- settings ---------------------------------------------------------------------------------

void TFastLineSeries::SetFastPen(bool Value) {
  // When the canvas has no fast pen, the request is dropped and FFastPen keeps its old value.
  if (FastPenAvailable()) FFastPen = Value;
}

void TFastLineSeries::SetSeriesColor(TColor Value) {
  TCustomLineSeries::SetSeriesColor(Value);
  // Keeps the pen colour in step with the series colour.
  LinePen().SetColor(Value);
}

void TFastLineSeries::SetLinePen(TChartPen* Value) {
  TCustomLineSeries::SetLinePen(Value);
  // Copies the new pen's colour back as the series colour, which in turn sets the pen to that same
  // colour.
  SetSeriesColor(LinePen().Color());
}

void TFastLineSeries::Assign(const TPersistent& Source) {
  // Properties declared by this class are copied before the base class copies its own.
  AssignDeclaredProperties(*this, Source, StaticClassInfo());
  TCustomLineSeries::Assign(Source);
}

void TFastLineSeries::ListSubStyles(const TSubStyleCallback& Callback) const {
  TCustomLineSeries::ListSubStyles(Callback);
  ListNames(Callback, {"Marks", "Dotted", "Stairs"});
}

void TFastLineSeries::ApplySubStyle(int Index) {
  // Indexes other than 1 to 3 change nothing.
  switch (Index) {
  case 1:
    Marks().SetVisible(true);
    break;
  case 2:
    LinePen().SetSmallDots(true);
    break;
  case 3:
    SetStairs(true);
    break;
  default:
    break;
  }
}

// ---- drawing ------------------------------------------------------------------------------------

TPoint TFastLineSeries::PointPixel(int ValueIndex) const {
  // Both lists are read without bounds checks, so ValueIndex must be below the count of each.
  return {CalcXPosValue(XValues().Values()[std::size_t(ValueIndex)]),
          CalcYPosValue(YValues().Values()[std::size_t(ValueIndex)])};
}

// The pen's own colour, unless it still has the default black of a series whose
// colour comes from the palette.
TColor TFastLineSeries::LineColor() const {
  const TColor Color = LinePen().Color();
  // A pen left at clBlack draws in the series colour; any other pen colour wins.
  return Color == clBlack ? SeriesColor() : Color;
}

void TFastLineSeries::PreparePen() {
  TCanvas3D& Canvas = ParentChart()->Canvas();
  Canvas.AssignVisiblePenColor(LinePen(), LineColor());
  // A clear brush and a transparent background leave only the pen's strokes on the canvas.
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.SetBackMode(TCanvasBackMode::cbmTransparent);
}

int TFastLineSeries::StartIndex() const {
  // One point before the first visible one, so the line enters the view from outside; for example
  // 5 gives 4, while 0 stays 0.
  return FFirstVisibleIndex >= 1 ? FFirstVisibleIndex - 1 : FFirstVisibleIndex;
}

void TFastLineSeries::PenMoveTo(int X, int Y) {
  TCanvas3D& Canvas = ParentChart()->Canvas();
  if (ParentChart()->View3D())
    Canvas.MoveTo3D(X, Y, MiddleZ);
  else
    Canvas.MoveTo(X, Y);
  // Every pen movement records its end point, which StepFor and LineTo compare against.
  OldX = X;
  OldY = Y;
}

void TFastLineSeries::DrawStraight(TPoint From, TPoint To) {
  TCanvas3D& Canvas = ParentChart()->Canvas();
  // 3D lines go straight to the canvas without coordinate clipping.
  if (ParentChart()->View3D()) {
    Canvas.LineTo3D(To.X, To.Y, MiddleZ);
    return;
  }
  // Far-away points are cut at the coordinate limit, never wrapped.
  const TPoint Start = From, End = To;
  // ClipToCoordinateLimit changes From and To in place; when nothing is left, the pen still jumps
  // to the true end so later lines start there.
  if (!ClipToCoordinateLimit(From, To)) {
    Canvas.MoveTo(End.X, End.Y);
    return;
  }
  // A start that was cut needs a move before the line is drawn.
  if (From != Start) Canvas.MoveTo(From.X, From.Y);
  if (IFastPenInit)
    Canvas.QuickLineTo(To.X, To.Y);
  else
    Canvas.LineTo(To.X, To.Y);
  // After a cut end the pen is put back at the true end, so it matches OldX and OldY set by the
  // caller.
  if (To != End) Canvas.MoveTo(End.X, End.Y);
}

void TFastLineSeries::LineTo(int X, int Y) {
  if (FStairs) {
    // The ordinary stair runs horizontally first, and the inverted one vertically first; from
    // (10,20) to (15,30) the corner is (15,20), or (10,30) when inverted.
    const TPoint Corner = FInvertedStairs ? TPoint{OldX, Y} : TPoint{X, OldY};
    DrawStraight({OldX, OldY}, Corner);
    // The corner becomes the start of the second leg.
    OldX = Corner.X;
    OldY = Corner.Y;
  }
  DrawStraight({OldX, OldY}, {X, Y});
  OldX = X;
  OldY = Y;
}

bool TFastLineSeries::PointIsNull(int ValueIndex) const {
  const std::vector<TColor>* Colors = this->Colors();
  // A point is null only when there is a per-point colour list, the index lies inside it, and its
  // entry is clNone; points past the list's end are never null.
  return Colors && ValueIndex < int(Colors->size()) && (*Colors)[std::size_t(ValueIndex)] == clNone;
}

// Whether point i, at pixel P, draws its line from Previous: a null draws only
// when nulls are ignored; a point after a null may only move the pen there.
TFastLineSeries::TStep TFastLineSeries::StepFor(int ValueIndex, const TPoint& P,
                                                const TPoint& Previous) const {
  // A new pixel column always counts as a move; a new row only counts when every point is drawn or
  // the style is min/max. For example, with DrawAll off and daFirst, (10,8) after (10,5) is not a
  // move, so only the first point of each column draws.
  const bool Moved = P.X != Previous.X ||
                     ((FDrawAll || FDAPStyle != TDrawAllPointsStyle::daFirst) && P.Y != Previous.Y);
  const TTreatNullsStyle Nulls = TreatNulls();
  if (PointIsNull(ValueIndex))
    return Nulls == TTreatNullsStyle::tnIgnore && Moved ? TStep::Line : TStep::None;
  if (!Moved) return TStep::None;
  // Point 0, ignored nulls, or a non-null predecessor give an ordinary line.
  if (ValueIndex == 0 || Nulls == TTreatNullsStyle::tnIgnore || !PointIsNull(ValueIndex - 1))
    return TStep::Line;
  // After a null, tnDontPaint restarts the line with a move, as does a null that is the first
  // displayed point; any other null style draws across the gap.
  if (Nulls == TTreatNullsStyle::tnDontPaint || ValueIndex - 1 == FirstDisplayedIndex())
    return TStep::Move;
  return TStep::Line;
}

void TFastLineSeries::PaintValue(int ValueIndex) {
  const TPoint P = PointPixel(ValueIndex);
  // Compared with the pen position, which is the last point actually reached.
  switch (StepFor(ValueIndex, P, {OldX, OldY})) {
  case TStep::Move:
    PenMoveTo(P.X, P.Y);
    break;
  case TStep::Line:
    LineTo(P.X, P.Y);
    break;
  case TStep::None:
    break;
  }
}

bool TFastLineSeries::UsesColumnReduction() const {
  // With DrawAll off, only the min/max style reduces; daFirst uses the per-point walk, which drops
  // points that repeat a column.
  if (!FDrawAll) return FDAPStyle == TDrawAllPointsStyle::daMinMax;
  // Joining every point is reproduced pixel for pixel only by one-pixel solid
  // lines copied onto a flat raster picture.
  const TCustomAxisPanel* Chart = ParentChart();
  // Exact reduction needs a flat 2D chart drawn on a TKelCanvas3D.
  if (!Chart || Chart->View3D() || !dynamic_cast<const TKelCanvas3D*>(&Chart->Canvas()))
    return false;
  const TChartPen& Pen = LinePen();
  return Pen.Width() <= 1 && Pen.Style() == TPenStyle::psSolid && !Pen.SmallDots() &&
         Pen.Mode() == TPenMode::pmCopy;
}

void TFastLineSeries::PaintAllValues() {
  TCustomAxisPanel* Chart = ParentChart();
  // Set even when nothing is drawn, so PointAdded can later draw appended points on its own.
  IPainted = true;
  // A negative first visible index means no point is visible.
  if (!Chart || FFirstVisibleIndex < 0) return;
  PreparePen();
  TCanvas3D& Canvas = Chart->Canvas();
  // The scope spans the whole paint, whichever path draws it.
  const TQuickLineScope Quick(Canvas, FFastPen && !IFastPenInit, IFastPenInit);
  if (UsesColumnReduction()) {
    PaintReduced();
    return;
  }
  const TPoint Start = PointPixel(StartIndex());
  PenMoveTo(Start.X, Start.Y);
  // Starts at 1 when the first visible index is 0, because point 0 is already the start position.
  for (int i = FFirstVisibleIndex > 0 ? FFirstVisibleIndex : FFirstVisibleIndex + 1;
       i <= FLastVisibleIndex; ++i)
    PaintValue(i);
}

void TFastLineSeries::PaintReduced() {
  TCanvasPen Pen(*this);
  // Ordered, monotone data take the faster column-run path.
  if (CanReduceOrdered()) {
    PaintOrderedRuns(Pen);
    return;
  }
  TColumnReducer Reducer(Pen);
  // Previous tracks the last point accepted by StepFor; the pen position itself follows the
  // reducer's output.
  TPoint Previous = PointPixel(StartIndex());
  Reducer.MoveTo(Previous);
  for (int i = FFirstVisibleIndex > 0 ? FFirstVisibleIndex : FFirstVisibleIndex + 1;
       i <= FLastVisibleIndex; ++i) {
    const TPoint P = PointPixel(i);
    switch (StepFor(i, P, Previous)) {
    case TStep::Move:
      Reducer.MoveTo(P);
      Previous = P;
      break;
    case TStep::Line:
      Reducer.LineTo(P);
      Previous = P;
      break;
    case TStep::None:
      break;
    }
  }
  // Called once, after every point has been fed to the reducer.
  Reducer.Finish();
}

bool TFastLineSeries::CanReduceOrdered() const {
  const TChartAxis* Horiz = GetHorizAxis();
  const TChartAxis* Vert = GetVertAxis();
  const TChartValueList& X = XValues();
  // Requires ascending X without NaN, a Y value for every point, and monotone mapping on both
  // axes.
  if (!Horiz || !Vert || X.Order() != TChartListOrder::loAscending || YValues().Count() < Count() ||
      X.HasNaN() || !MapsMonotone(*Horiz, X) || !MapsMonotone(*Vert, YValues()))
    return false;
  // Without nulls that break the line, runs can be built without StepFor.
  if (TreatNulls() == TTreatNullsStyle::tnIgnore || !Colors()) return true;
  // Any null from the start index through the last visible one sends the paint to the generic
  // reducer instead.
  for (int i = StartIndex(); i <= FLastVisibleIndex; ++i)
    if (PointIsNull(i)) return false;
  return true;
}

void TFastLineSeries::PaintOrderedRuns(IColumnPen& Pen) {
  // PaintIndex may return null, and then the runs are found without the extremes index.
  const TAxisLine Line(*GetHorizAxis(), *GetVertAxis(), XValues().Values(), YValues().Values(),
                       PaintIndex());
  const std::vector<TColumnRun> Runs =
      OrderedColumnRuns(Line, StartIndex(), FLastVisibleIndex, ReductionThreads);
  for (std::size_t c = 0; c < Runs.size(); ++c) {
    const TPoint P{Runs[c].X, Runs[c].First};
    // The first column starts with a move; each later column is joined from the end of the one
    // before, then stroked within its own column.
    if (c == 0)
      Pen.MoveTo(P);
    else
      Pen.JoinTo(P);
    StrokeColumn(Runs[c], Pen);
  }
}

// ---- the index of extremes --------------------------------------------------------------

void TFastLineSeries::DropIndex() {
  FIndex.reset();
  // Resets the count, so the next index is built only after two more paints without changes.
  IUnchangedPaints = 0;
}

const TRangeIndex* TFastLineSeries::PaintIndex() {
  // Counts up to at most 2. After DropIndex, the first paint reaches 1 and returns null; the
  // second reaches 2 and builds the index.
  IUnchangedPaints = std::min(IUnchangedPaints + 1, 2);
  if (Count() < IndexMinPoints || IUnchangedPaints < 2) return FIndex.get();
  if (!FIndex) FIndex = std::make_unique<TRangeIndex>();
  // Runs on every qualifying paint, so values appended since the last paint are added to the
  // index.
  FIndex->Extend(YValues().Values());
  return FIndex.get();
}

void TFastLineSeries::Delete(int ValueIndex) {
  // The index is dropped before the base class changes the values.
  DropIndex();
  TCustomLineSeries::Delete(ValueIndex);
}

void TFastLineSeries::Delete(int Start, int Quantity, bool RemoveGap) {
  DropIndex();
  TCustomLineSeries::Delete(Start, Quantity, RemoveGap);
}

void TFastLineSeries::Clear() {
  DropIndex();
  TCustomLineSeries::Clear();
}

void TFastLineSeries::SwapValueIndex(int A, int B) {
  DropIndex();
  TCustomLineSeries::SwapValueIndex(A, B);
}

void TFastLineSeries::ValueListChanged(TChartValueList& List, int Index) {
  DropIndex();
  TCustomLineSeries::ValueListChanged(List, Index);
}

// ---- appending while shown -----------------------------------------------------------------

void TFastLineSeries::PointAdded(TChartSeries& Source, int ValueIndex) {
  // A point put between others moves the ones after it.
  if (ValueIndex != Count() - 1) DropIndex();
  if (FAutoRepaint) {
    TCustomLineSeries::PointAdded(Source, ValueIndex);
    return;
  }
  // Before the first paint the axes map nothing yet: the point waits for a paint.
  TCustomAxisPanel* Chart = ParentChart();
  // The guards also reject an index outside the current count.
  if (!Chart || !IPainted || !Active() || ValueIndex < 0 || ValueIndex >= Count()) return;
  TCanvas3D& Canvas = Chart->Canvas();
  TClipScope Clip(Canvas);
  // Drawing is clipped to the series' box, as during a full paint.
  Clip.ClipCube(Chart->SeriesClipBox(), 0, Chart->Width3D());
  PreparePen();
  // The segment starts from the previous point, or from the point itself when it is point 0.
  const TPoint Start = PointPixel(std::max(ValueIndex - 1, 0));
  PenMoveTo(Start.X, Start.Y);
  PaintValue(ValueIndex);
  // The picture kept for repaints no longer holds everything drawn.
  Canvas.Invalidate();
}

// ---- visible range, margins, hit test ---------------------------------------------------

void TFastLineSeries::CalcFirstLastVisibleIndex() {
  TCustomLineSeries::CalcFirstLastVisibleIndex();
  const int f = FFirstVisibleIndex;
  // Only applies with DrawAll off, a single visible point, and a visible index of at least 1.
  if (FDrawAll || f < 1 || f != FLastVisibleIndex) return;
  // The line into a single visible point comes from the points before it.
  if (f == 1) {
    FFirstVisibleIndex = 0;
    return;
  }
  // Moves back to the first point in the pixel column of point f-2. For example, with f = 5 and
  // points 1 to 3 all in column 40, k ends at 1. Because daFirst skips points that repeat a
  // column, the walk must start where that column begins.
  int k = f - 2;
  const int X = CalcXPos(k);
  while (k > 0 && CalcXPos(k - 1) == X)
    --k;
  FFirstVisibleIndex = k;
}

void TFastLineSeries::GetHorizMargins(int& Left, int& Right) {
  const int w = LinePen().Width();
  // Both margins come from the pen width; for example, width 4 gives 4 - KelDiv(2,2) = 3.
  Left = Right = w - KelDiv(w - 2, 2);
}

void TFastLineSeries::GetVertMargins(int& Top, int& Bottom) {
  // Uses the same values as the horizontal margins.
  GetHorizMargins(Top, Bottom);
}

bool TFastLineSeries::SegmentHit(const TPoint& P, const TPoint& From, const TPoint& To) const {
  const auto Near = [&](const TPoint& A, const TPoint& B) {
    // A squared distance of at most 1 means within one pixel of the segment.
    return SegmentDistance2(P, A, B) <= 1;
  };
  if (!FStairs) return Near(From, To);
  // The legs as drawn.
  const TPoint Corner = FInvertedStairs ? TPoint{From.X, To.Y} : TPoint{To.X, From.Y};
  return Near(From, Corner) || Near(Corner, To);
}

bool TFastLineSeries::ColumnsFollowIndexes() const {
  const TChartAxis* Horiz = GetHorizAxis();
  const TChartValueList& X = XValues();
  // Also requires the values to really be in order, not just flagged as ascending.
  return Horiz && X.Order() == TChartListOrder::loAscending && X.IsInOrder() && !X.HasNaN() &&
         MapsMonotone(*Horiz, X);
}

int TFastLineSeries::Clicked(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || FFirstVisibleIndex < 0 || FLastVisibleIndex < 0) return -1;
  // In 3D, the click is mapped back to the plane at the series' middle depth.
  if (Chart->View3D()) Chart->Canvas().Calculate2DPosition(X, Y, MiddleZ);
  const TPoint M{X, Y};
  // With columns in index order, segments wholly more than a pixel before the
  // position cannot be hit: the walk starts at the first that may be.
  int First = FFirstVisibleIndex;
  const bool Ordered = ColumnsFollowIndexes();
  // On an inverted horizontal axis, columns fall as indexes grow, so every comparison is flipped.
  const int Toward = Ordered && GetHorizAxis()->Inverted() ? -1 : 1;
  // True when Column lies more than Margin pixels before X in the direction of drawing.
  const auto Before = [&](int Column, int Margin) { return (Column - X) * Toward < -Margin; };
  if (Ordered) {
    int Lo = FFirstVisibleIndex, Hi = FLastVisibleIndex + 1;
    while (Lo < Hi) {
      const int Mid = Lo + (Hi - Lo) / 2;
      // Finds the first index whose column is not more than one pixel before X. For example, with
      // columns 10, 20 and 30 and X = 25, Lo ends at 2.
      if (Before(PointPixel(Mid).X, 1))
        Lo = Mid + 1;
      else
        Hi = Mid;
    }
    // Starts one point earlier so that the segment leading into Lo is tested; with the example
    // above, First is 1.
    First = std::max(FFirstVisibleIndex, Lo - 1);
  }
  TPoint Previous;
  for (int i = First; i <= FLastVisibleIndex; ++i) {
    const TPoint P = PointPixel(i);
    // Hitting a point exactly returns that point.
    if (P == M) return i;
    // A hit on a segment returns the index at the segment's start; the checks on i ensure Previous
    // has been set.
    if (i > FFirstVisibleIndex && i > First && SegmentHit(M, Previous, P)) return i - 1;
    // Stops once the previous point lies at least two pixels past X, since later segments start
    // even further away.
    if (Ordered && i > First && !Before(Previous.X, -2)) break;
    Previous = P;
  }
  return -1;
}

// ---- marks and legend ---------------------------------------------------------------------

void TFastLineSeries::PaintMark(int ValueIndex, const QString& Text,
                                TSeriesMarkPosition& Position) {
  // The arrow length is applied to the position before the base class paints the mark.
  Marks().ApplyArrowLength(Position);
  TCustomLineSeries::PaintMark(ValueIndex, Text, Position);
}

void TFastLineSeries::PrepareLegendSymbol(int, TColor&, TBrushStyle&) {
  // Only the pen is set; the colour and brush arguments are left unchanged.
  if (ParentChart()) PreparePen();
}

void TFastLineSeries::PaintLegendSymbol(int, const TRect& Rect) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  // One horizontal stroke across the middle row of the legend box.
  const int Y = KelDiv(Rect.Top + Rect.Bottom, 2);
  Chart->Canvas().MoveTo(Rect.Left, Y);
  Chart->Canvas().LineTo(Rect.Right, Y);
}

} // namespace plotiva
