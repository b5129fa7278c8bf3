// A line of very many points drawn with the line pen alone: points sharing a
// pixel column reduce to a few lines per column, appended points can be drawn at
// once without repainting the chart, and the line may run as stairs.
#pragma once

#include "series/LineSeries.h"

#include <memory>

namespace plotiva {

enum class TDrawAllPointsStyle { daFirst, daMinMax };
extern const TEnumInfo DrawAllPointsStyleInfo;

class IColumnPen;
class TRangeIndex;

class TFastLineSeries : public TCustomLineSeries {
  KEL_CLASS_INFO()
public:
  explicit TFastLineSeries(TComponent* AOwner = nullptr);
  ~TFastLineSeries() override;

  // ---- properties ---------------------------------------------------------------
  bool AutoRepaint() const { return FAutoRepaint; }
  void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
  TDrawAllPointsStyle DrawAllPointsStyle() const { return FDAPStyle; }
  void SetDrawAllPointsStyle(TDrawAllPointsStyle Value) { Change(FDAPStyle, Value); }
  bool DrawAllPoints() const { return FDrawAll; }
  void SetDrawAllPoints(bool Value) { Change(FDrawAll, Value); }
  bool FastPen() const { return FFastPen; }
  // Takes effect only where the canvas offers its fast pen.
  void SetFastPen(bool Value);
  bool IgnoreNulls() const { return FIgnoreNulls; }
  void SetIgnoreNulls(bool Value) { Change(FIgnoreNulls, Value); }
  bool InvertedStairs() const { return FInvertedStairs; }
  void SetInvertedStairs(bool Value) { Change(FInvertedStairs, Value); }
  bool Stairs() const { return FStairs; }
  void SetStairs(bool Value) { Change(FStairs, Value); }

  // Threads the ordered reduction may use (tests compare one with two).
  int ReductionThreads = 2;
  // Lines of at least this many points get an index of their values' extremes
  // from their second paint on without changes (a single render never builds it).
  int IndexMinPoints = 1 << 20;
  const TRangeIndex* RangeIndex() const { return FIndex.get(); }

  // ---- overrides --------------------------------------------------------------------
  void SetSeriesColor(TColor Value) override;
  void SetLinePen(TChartPen* Value) override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  void CalcFirstLastVisibleIndex() override;
  void GetHorizMargins(int& Left, int& Right) override;
  void GetVertMargins(int& Top, int& Bottom) override;
  using TCustomLineSeries::Clicked;
  int Clicked(int X, int Y) override;
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override;
  void PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  void PaintLegendSymbol(int ValueIndex, const TRect& Rect) override;
  void Assign(const TPersistent& Source) override;
  void Delete(int ValueIndex) override;
  void Delete(int Start, int Quantity, bool RemoveGap = false) override;
  void Clear() override;
  void SwapValueIndex(int A, int B) override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;
  static QString EditorClassName() { return QStringLiteral("TFastLineSeriesEditor"); }

  // Whether a paint draws every point's line the reduced way (exact or min/max).
  bool UsesColumnReduction() const;

protected:
  void PointAdded(TChartSeries& Source, int ValueIndex) override;
  void ValueListChanged(TChartValueList& List, int Index) override;

private:
  template <class T> void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  class TCanvasPen;
  // What the acceptance test asks of the pen for one point.
  enum class TStep { None, Move, Line };
  TStep StepFor(int ValueIndex, const TPoint& P, const TPoint& Previous) const;
  bool PointIsNull(int ValueIndex) const;
  TPoint PointPixel(int ValueIndex) const;
  TColor LineColor() const;
  void PreparePen();
  // The pen goes to (X, Y) at the series' depth.
  void PenMoveTo(int X, int Y);
  // The line from the last point to (X, Y): a stair with stairs.
  void LineTo(int X, int Y);
  // One straight line from the pen, which stands at From.
  void DrawStraight(TPoint From, TPoint To);
  // The point the line starts from.
  int StartIndex() const;
  // Every point's line, reduced per column.
  void PaintReduced();
  bool CanReduceOrdered() const;
  void PaintOrderedRuns(IColumnPen& Pen);
  bool SegmentHit(const TPoint& P, const TPoint& From, const TPoint& To) const;
  // Pixel columns never go back as the indexes grow (searchable positions).
  bool ColumnsFollowIndexes() const;
  // Changes other than appends make the index stale.
  void DropIndex();
  // The index for this paint: built on the second paint without changes, extended by appends.
  const TRangeIndex* PaintIndex();

  bool FAutoRepaint = true;
  TDrawAllPointsStyle FDAPStyle = TDrawAllPointsStyle::daFirst;
  bool FDrawAll = true;
  bool FFastPen = false;
  bool FIgnoreNulls = true;
  bool FInvertedStairs = false;
  bool FStairs = false;

  // Drawing state of the current paint.
  bool IFastPenInit = false;
  bool IPainted = false; // the axes have mapped the points at least once
  int OldX = 0;
  int OldY = 0;
  std::unique_ptr<TRangeIndex> FIndex;
  int IUnchangedPaints = 0;
};

} // namespace plotiva
