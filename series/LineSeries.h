// Series that join their points in order: lines, points alone and areas filled
// down to an origin, with stairs, stacking, null handling and 3D bands.
#pragma once

#include "canvas/Shadow.h"
#include "engine/Pointer.h"
#include "engine/Series.h"

#include <functional>
#include <memory>
#include <optional>

namespace plotiva {

class TReducedArea;
class TReducedPolyline;

enum class TTreatNullsStyle { tnDontPaint, tnSkip, tnIgnore };
extern const TEnumInfo TreatNullsStyleInfo;

enum class TCustomSeriesStack { cssNone, cssOverlap, cssStack, cssStack100 };
extern const TEnumInfo CustomSeriesStackInfo;

enum class TMultiArea { maNone, maStacked, maStacked100 };
extern const TEnumInfo MultiAreaInfo;

// Device coordinates beyond this are not handed to the drawing surface.
constexpr int MaxCoordinate = 32767;
// Cuts the segment A-B to the square of +-MaxCoordinate where it crosses it;
// false when nothing of the segment is inside.
bool ClipToCoordinateLimit(TPoint& A, TPoint& B);
// Squared distance from P to the segment A-B, its end points included.
double SegmentDistance2(const TPoint& P, const TPoint& A, const TPoint& B);

class TCustomLineSeries : public TChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TCustomLineSeries(TComponent* AOwner = nullptr);

  TTreatNullsStyle TreatNulls() const { return FTreatNulls; }
  void SetTreatNulls(TTreatNullsStyle Value);
  TChartPen& LinePen() const { return Pen(); }
  virtual void SetLinePen(TChartPen* Value) { SetPen(Value); }
  // Every line type offers its plain look first.
  void ListSubStyles(const TSubStyleCallback& Callback) const override;

protected:
  // A type's own TreatNulls, also the value left out of files.
  void InitTreatNulls(TTreatNullsStyle Value) { FTreatNulls = FDefaultTreatNulls = Value; }

private:
  TTreatNullsStyle FTreatNulls = TTreatNullsStyle::tnDontPaint;
  TTreatNullsStyle FDefaultTreatNulls = TTreatNullsStyle::tnDontPaint;
};

class TCustomSeries : public TCustomLineSeries {
  KEL_CLASS_INFO()
public:
  explicit TCustomSeries(TComponent* AOwner = nullptr);
  ~TCustomSeries() override;

  // ---- properties ---------------------------------------------------------------
  TChartBrush& AreaChartBrush() const { return *FAreaBrush; }
  void SetAreaChartBrush(TChartBrush* Value) { FAreaBrush->Assign(*Value); }
  TBrushStyle AreaBrush() const { return FAreaBrush->Style(); }
  void SetAreaBrush(TBrushStyle Value) { FAreaBrush->SetStyle(Value); }
  TColor AreaColor() const { return FAreaColor; }
  void SetAreaColor(TColor Value) { Change(FAreaColor, Value); }
  TChartPen& AreaLinesPen() const { return *FAreaLinesPen; }
  void SetAreaLinesPen(TChartPen* Value) { FAreaLinesPen->Assign(*Value); }
  bool ClickableLine() const { return FClickableLine; }
  void SetClickableLine(bool Value) { Change(FClickableLine, Value); }
  bool ColorEachLine() const { return FColorEachLine; }
  void SetColorEachLine(bool Value) { Change(FColorEachLine, Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { Change(FDark3D, Value); }
  bool DrawArea() const { return FDrawArea; }
  void SetDrawArea(bool Value) { Change(FDrawArea, Value); }
  bool DrawLine() const { return FDrawLine; }
  void SetDrawLine(bool Value) { Change(FDrawLine, Value); }
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  TChartPen& OutLine() const { return *FOutLine; }
  void SetOutLine(TChartPen* Value) { FOutLine->Assign(*Value); }
  TSeriesPointer& Pointer() const { return *FPointer; }
  void SetPointer(TSeriesPointer* Value) { FPointer->Assign(*Value); }
  bool InvertedStairs() const { return FInvertedStairs; }
  void SetInvertedStairs(bool Value) { Change(FInvertedStairs, Value); }
  bool Stairs() const { return FStairs; }
  void SetStairs(bool Value) { Change(FStairs, Value); }
  int LineHeight() const { return FLineHeight; }
  void SetLineHeight(int Value) { Change(FLineHeight, Value); }
  TBrushStyle LineBrush() const { return Brush().Style(); }
  void SetLineBrush(TBrushStyle Value) { Brush().SetStyle(Value); }
  // Line and area series draw a smooth curve through their points: after the
  // next paint the points are kept aside and a smoothing function (made by class
  // name) computes the curve from them; turning it off puts them back as they were.
  bool Smoothed() const { return FSmoothed; }
  void SetSmoothed(bool Value) { Change(FSmoothed, Value); }
  // The points before smoothing while smoothed (what files store), else null.
  const TChartSeries* SmoothOriginal() const { return FSmoothSeries.get(); }
  TCustomSeriesStack Stacked() const { return FStacked; }
  // Also sets every other series of the same class in the chart.
  void SetStacked(TCustomSeriesStack Value);
  int Transparency() const { return FTransparency; }
  void SetTransparency(int Value) { Change(FTransparency, std::clamp(Value, 0, 100)); }

  // Off: every segment and symbol is drawn as it comes, never gathered per
  // pixel column (the reference the gathered drawing is compared with).
  bool ReduceDrawing = true;

  std::function<void(TCustomSeries& Sender, int ValueIndex, int X, int Y)> OnClickPointer;
  std::function<TSeriesPointerStyle(TCustomSeries& Sender, int ValueIndex)> OnGetPointerStyle;

  // ---- stacking -------------------------------------------------------------------
  // Sum of the origin values of point ValueIndex in the series of the same stack
  // drawn before this one.
  double StackBase(int ValueIndex) const;
  // Sum of the absolute origin values of the point over the whole stack.
  double StackTotal(int ValueIndex) const;
  // Whether Other stacks with this series (same class; areas: same group).
  virtual bool SameStackAs(const TCustomSeries& Other) const;
  // The value axis position of a value of the point: stacked, or in percent of
  // the total (none when the total is 0).
  std::optional<double> StackedValue(int ValueIndex, double Value) const;

  // ---- overrides --------------------------------------------------------------------
  int CalcXPos(int ValueIndex) const override;
  int CalcYPos(int ValueIndex) const override;
  // Pixel of the origin under the point.
  virtual int GetOriginPos(int ValueIndex) const;
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void GetHorizMargins(int& Left, int& Right) override;
  void GetVertMargins(int& Top, int& Bottom) override;
  void AssignZOrder() override;
  void CalcFirstLastVisibleIndex() override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  // Also tells OnClickPointer when the click is on the point's symbol.
  void FireClick(int ValueIndex, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool HasClickEvents() const override {
    return TCustomLineSeries::HasClickEvents() || bool(OnClickPointer);
  }
  using TCustomLineSeries::Clicked;
  int Clicked(int X, int Y) override;
  void DrawLegend(int ValueIndex, const TRect& Rect) override;
  // A line's symbol is outlined in the colour the line is drawn in.
  void PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  // Marks stand at the series' front; vertical series lift them by the callout,
  // horizontal ones move them sideways.
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override;
  // Puts back the default area and line brushes.
  virtual void ResetBrush();
  // Points put in after a Clear become the originals of the smoothing.
  void Clear() override;
  // Sets up or undoes the smoothing once the paint is shown.
  void FinishPaint() override;
  void Assign(const TPersistent& Source) override;

protected:
  template <class T> void Change(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Repaint(); });
  }
  void AddedToChart() override;
  void RemovedFromChart() override;
  // Type settings of the constructors.
  void InitType(bool Line, bool Area, bool PointerVisible);
  void InitClickableLine(bool Value) { FClickableLine = FDefaultClickableLine = Value; }
  virtual bool UsesOrigin(double& Origin) const { return false; }
  // Takes a depth slot as unstacked series do; true when it was a new automatic one.
  bool TakeOwnSlot();
  // Gives the slot just taken back and uses ZOrder instead.
  void ShareSlot(int ZOrder);
  // The pixel of the point, stack-aware.
  TPoint PointPixel(int ValueIndex) const;

private:
  struct TPending {
    int Index = -1;
    TPoint P;
    TColor Color = clNone;
  };
  const TChartAxis* ValueAxis() const;
  int ValuePixel(double Value) const;
  // The axis end pixel under the values (bottom, or left for horizontal series).
  int AxisEndPixel() const;
  bool LowValuesHavePixelsAbove() const;
  int StackedPixel(int ValueIndex, double Value) const;
  TPoint OriginUnder(const TPoint& P, int Origin) const;
  double MandatoryExtreme(bool Max) const;
  double ValueExtreme(bool Max) const;
  void WidenForLine(int& A, int& B) const;
  int MarkRoom() const;
  bool PointerTouchesChart(int ValueIndex) const;
  int NextNonNull(int ValueIndex, int Step) const;
  // Where the line starts at the chart edge when point Previous is scrolled out.
  TPoint EdgeStart(int Previous, int ValueIndex) const;
  // Point ValueIndex is the first visible one and the point before it is scrolled out.
  bool ReachesScrolledOutPoint(int ValueIndex) const;
  // The chart edge point (lines) or the scrolled-out point (areas) joined to ValueIndex.
  TPoint ScrolledOutStart(int ValueIndex) const;
  void StartDrawing(int ValueIndex, int Step, const TPoint& P, TColor Color);
  void FlushPendingPointer();
  void DrawPointerOf(int ValueIndex, const TPoint& P, TColor Color);
  void DrawSegment(const TPoint& P0, const TPoint& P1, TColor Color, int Bottom0, int Bottom1);
  TPoint StairCorner(const TPoint& P0, const TPoint& P1) const;
  TColor LineColor(TColor PointColor) const;
  // A blend over the segment's bounding rectangle (with its depth in 3D) while
  // the series is transparent; none otherwise.
  std::unique_ptr<TKelBlend> BeginSegmentBlend(const TPoint& P0, const TPoint& P1, bool WithDepth);
  void DrawLineSegment2D(TPoint P0, TPoint P1, TColor Color);
  // One-pixel solid lines on a raster picture, nothing drawn between them.
  bool LineReduces() const;
  void ReducedLineSegment(const TPoint& P0, const TPoint& P1, TColor Color);
  // Only symbols of one style and size, opaque and without effects, are drawn.
  bool PointersReduce();
  // Marks in FKeepPointer the points whose symbol no later symbol at the same
  // pixel covers as a whole.
  void MarkLastPointers();
  TColor BandColor(TColor PointColor) const;
  bool IsSteep(const TPoint& P0, const TPoint& P1) const;
  void DrawBand3D(const TPoint& P0, const TPoint& P1, TColor Color);
  TColor AreaFillColor(TColor Color) const;
  // A flat area with one-pixel solid lines on a raster picture, nothing drawn between its segments.
  bool AreaReduces() const;
  // The outline and line colours of an area segment; clNone for what is not drawn.
  TColor AreaOutlineColor(TColor PointColor) const;
  TColor AreaLineColor(TColor PointColor) const;
  void DrawAreaSegment(const TPoint& P0, const TPoint& P1, TColor Color, int Bottom0, int Bottom1);
  bool SmoothingApplies() const;
  void SetUpSmoothing();
  void RestoreSmoothing();
  bool PointerHit(int ValueIndex, int X, int Y) const override;
  bool SegmentHit(int X, int Y, const TPoint& P0, const TPoint& P1, int Bottom0, int Bottom1) const;

  std::unique_ptr<TChartBrush> FAreaBrush;
  TColor FAreaColor = clAutoColor;
  std::unique_ptr<TChartPen> FAreaLinesPen;
  bool FClickableLine = true;
  bool FDefaultClickableLine = true;
  bool FColorEachLine = true;
  bool FDark3D = true;
  bool FDrawArea = false;
  bool FDefaultDrawArea = false;
  bool FDrawLine = true;
  std::unique_ptr<TKelEmboss> FEmboss;
  std::unique_ptr<TKelShadow> FShadow;
  std::unique_ptr<TChartPen> FOutLine;
  std::unique_ptr<TSeriesPointer> FPointer;
  bool FInvertedStairs = false;
  bool FStairs = false;
  int FLineHeight = 0;
  bool FSmoothed = false;
  // The original points while smoothed; the source the series had before.
  std::unique_ptr<TCustomSeries> FSmoothSeries;
  TComponentRef<TComponent> OldDataSource;
  bool FOldManualData = true;
  // The points were cleared (not by the function) since the smoothing was set up.
  bool FDirty = false;
  bool FChangingSmoothing = false;
  TCustomSeriesStack FStacked = TCustomSeriesStack::cssNone;
  int FTransparency = 0;

  // Drawing state of the current paint.
  int BottomPos = 0;
  int OldBottomPos = 0;
  int OldX = 0;
  int OldY = 0;
  TColor OldColor = clNone;
  double tmpDark3DRatio = 1;
  TPending FPending;
  // Gathers the 2D line's segments per pixel column while painting.
  TReducedPolyline* FReducedLine = nullptr;
  // Gathers the 2D area's segments inside one pixel column while painting.
  TReducedArea* FReducedArea = nullptr;
  // While painting reduced symbols: whether a point's symbol is drawn.
  std::vector<bool> FKeepPointer;
};

class TLineSeries : public TCustomSeries {
  KEL_CLASS_INFO()
public:
  explicit TLineSeries(TComponent* AOwner = nullptr);
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;
};

class THorizLineSeries : public TLineSeries {
  KEL_CLASS_INFO()
public:
  explicit THorizLineSeries(TComponent* AOwner = nullptr);
};

class TPointSeries : public TCustomSeries {
  KEL_CLASS_INFO()
public:
  explicit TPointSeries(TComponent* AOwner = nullptr);
  void SetColorEachPoint(bool Value) override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;
};

class TAreaSeries : public TCustomSeries {
  KEL_CLASS_INFO()
public:
  explicit TAreaSeries(TComponent* AOwner = nullptr);

  double YOrigin() const { return FOrigin; }
  void SetYOrigin(double Value) { Change(FOrigin, Value); }
  bool UseYOrigin() const { return FUseOrigin; }
  void SetUseYOrigin(bool Value) { Change(FUseOrigin, Value); }
  int StackGroup() const { return FStackGroup; }
  void SetStackGroup(int Value) { Change(FStackGroup, Value); }
  TMultiArea MultiArea() const;
  void SetMultiArea(TMultiArea Value);

  bool SameStackAs(const TCustomSeries& Other) const override;
  void AssignZOrder() override;
  // Samples fill with a gradient between two palette colours.
  void DressForGallery(bool Enabled) override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;

protected:
  bool UsesOrigin(double& Origin) const override;

private:
  double FOrigin = 0;
  bool FUseOrigin = false;
  int FStackGroup = 0;
};

class THorizAreaSeries : public TAreaSeries {
  KEL_CLASS_INFO()
public:
  explicit THorizAreaSeries(TComponent* AOwner = nullptr);
  int NumSampleValues() const override { return 10; }
};

} // namespace plotiva
