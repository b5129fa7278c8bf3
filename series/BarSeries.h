// Bars from an origin to each value, vertical (TBarSeries) or horizontal
// (THorizBarSeries). Bar series of one class in a chart cooperate: side by side,
// stacked, stacked to 100 %, each series one stacked column, or all points one
// after another; the bar width follows from the axis length, the number of
// points and series and a width percentage.
#pragma once

#include "canvas/Gradient.h"
#include "canvas/Shadow.h"
#include "engine/Series.h"

#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

enum class TBarStyle {
  bsRectangle,
  bsPyramid,
  bsInvPyramid,
  bsCilinder,
  bsEllipse,
  bsArrow,
  bsRectGradient,
  bsCone,
  bsBevel,
  bsSlantCube,
  bsDiamond,
  bsInvArrow,
  bsInvCone,
  bsCustom,
  bsRoundRectangle
};
enum class TBarRound { brNone, brAtValue, brBothEnds };
enum class TMarksLocation { mlStart, mlCenter, mlEnd };
enum class TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
extern const TEnumInfo BarStyleInfo;
extern const TEnumInfo BarRoundInfo;
extern const TEnumInfo MarksLocationInfo;
extern const TEnumInfo MultiBarInfo;

// The share of the point colour in a relative gradient, within 0..1: the value's
// distance from the origin over the extreme's on its side (without origin, its
// place in the range); 1 when that distance is 0 or not a number.
double RelativeGradientRatio(double Value, double Origin, double Min, double Max, bool UseOrigin);

class TCustomBarSeries : public TChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TCustomBarSeries(TComponent* AOwner = nullptr);
  ~TCustomBarSeries() override;

  // ---- published ----------------------------------------------------------------
  bool AutoBarSize() const { return FAutoBarSize; }
  void SetAutoBarSize(bool Value) { Change(FAutoBarSize, Value); }
  bool AutoMarkPosition() const { return FAutoMarkPosition; }
  void SetAutoMarkPosition(bool Value) { Change(FAutoMarkPosition, Value); }
  TChartBrush& BarBrush() const { return Brush(); }
  void SetBarBrush(TChartBrush* Value) { SetBrush(Value); }
  TChartPen& BarPen() const { return Pen(); }
  void SetBarPen(TChartPen* Value) { SetPen(Value); }
  TBarRound BarRound() const { return FBarRound; }
  void SetBarRound(TBarRound Value) { Change(FBarRound, Value); }
  TBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TBarStyle Value) { Change(FBarStyle, Value); }
  int BarWidthPercent() const { return FBarWidthPercent; }
  void SetBarWidthPercent(int Value) { Change(FBarWidthPercent, Value); }
  int BevelSize() const { return FBevelSize; }
  void SetBevelSize(int Value) { Change(FBevelSize, Value); }
  int CustomBarWidth() const { return FCustomBarSize; }
  void SetCustomBarWidth(int Value) { Change(FCustomBarSize, Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { Change(FDark3D, Value); }
  int DarkPen() const { return FDarkPen; }
  void SetDarkPen(int Value) { Change(FDarkPen, Value); }
  int DepthPercent() const { return FDepthPercent; }
  void SetDepthPercent(int Value) { Change(FDepthPercent, Value); }
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  TKelGradient& Gradient() const { return *FGradient; }
  void SetGradient(TKelGradient* Value) { FGradient->Assign(*Value); }
  bool GradientRelative() const { return FGradientRelative; }
  void SetGradientRelative(bool Value) { Change(FGradientRelative, Value); }
  TMarksLocation MarksLocation() const { return FMarksLocation; }
  void SetMarksLocation(TMarksLocation Value) { Change(FMarksLocation, Value); }
  bool MarksOnBar() const { return FMarksOnBar; }
  void SetMarksOnBar(bool Value) { Change(FMarksOnBar, Value); }
  TMultiBar MultiBar() const { return FMultiBar; }
  // Also sets every series of the same class in the chart.
  void SetMultiBar(TMultiBar Value);
  int OffsetPercent() const { return FOffsetPercent; }
  void SetOffsetPercent(int Value) { Change(FOffsetPercent, Value); }
  int RoundSize() const { return FRoundSize; }
  void SetRoundSize(int Value) { Change(FRoundSize, Value); }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  bool SideMargins() const { return FSideMargins; }
  // Also sets every series of the same class in the chart.
  void SetSideMargins(bool Value);
  // Faces of cylinders and cones in 3D (fewer than 3 draw as 3).
  int Sides() const { return FSides; }
  void SetSides(int Value) { Change(FSides, Value); }
  int StackGroup() const { return FStackGroup; }
  void SetStackGroup(int Value) { Change(FStackGroup, Value); }
  TChartHiddenPen& TickLines() const { return *FTickLines; }
  void SetTickLines(TChartHiddenPen* Value) { FTickLines->Assign(*Value); }
  int Transparency() const { return FTransparency; }
  void SetTransparency(int Value) { Change(FTransparency, std::clamp(Value, 0, 100)); }
  bool UseYOrigin() const { return FUseOrigin; }
  void SetUseYOrigin(bool Value) { Change(FUseOrigin, Value); }
  double YOrigin() const { return FOrigin; }
  void SetYOrigin(double Value) { Change(FOrigin, Value); }

  // ---- public -------------------------------------------------------------------
  int ConePercent() const { return FConePercent; }
  void SetConePercent(int Value) { Change(FConePercent, std::clamp(Value, 0, 100)); }
  // The computed width of one bar.
  int BarWidth() const { return IBarSize; }
  // The rectangle of the bar being drawn.
  const TRect& BarBounds() const { return FBarBounds; }
  int AddBar(double AValue, const QString& ALabel = QString(), TColor AColor = clAutoColor) {
    return Add(AValue, ALabel, AColor);
  }
  std::function<void(TCustomBarSeries& Sender, int ValueIndex, TBarStyle& BarStyle)> OnGetBarStyle;
  // Off: every bar is drawn, also those a later bar covers (the reference the
  // reduced drawing is compared with).
  bool ReduceDrawing = true;

  // ---- geometry ---------------------------------------------------------------------
  // Counts the group of cooperating series and works out the bar width.
  void PreparePaint() override;
  // Pixels kept free at both ends of the position axis.
  int BarMargin() const;
  // Position plus the offset of OffsetPercent.
  int ApplyBarOffset(int Position) const;
  // The start of the bar along the position axis (left edge, or top edge of
  // horizontal bars), offset applied.
  int BarStartPixel(int ValueIndex) const;
  // The value the bar starts from: the sum of the stack below it, or YOrigin.
  // SumAll gives the total of absolute values at the point.
  virtual double PointOrigin(int ValueIndex, bool SumAll) const;
  // The pixel of the bar's value end and of its origin end on the value axis.
  int ValueEndPixel(int ValueIndex) const;
  int OriginPixel(int ValueIndex) const;
  // The bar rectangle of a point.
  virtual TRect CalcBarBounds(int ValueIndex) const;
  // The room marks need beyond the bar's value end.
  int CalcMarkLength(int ValueIndex) const;
  // Style of one point: OnGetBarStyle, else BarStyle.
  TBarStyle PointBarStyle(int ValueIndex);

  // ---- overrides ----------------------------------------------------------------------
  int CalcXPos(int ValueIndex) const override;
  int CalcYPos(int ValueIndex) const override;
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void GetHorizMargins(int& Left, int& Right) override;
  void GetVertMargins(int& Top, int& Bottom) override;
  void AssignZOrder() override;
  void CalcDepthPositions() override;
  bool DepthDrawsForward() const override;
  bool DrawSeriesForward(int ValueIndex) const override;
  void DrawOrder(int First, int Last, std::vector<int>& Order) override;
  void CalcFirstLastVisibleIndex() override;
  void NotifyBeforeDrawValues() override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override;
  using TChartSeries::Clicked;
  int Clicked(int X, int Y) override;
  int NumSampleValues() const override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  // Multi-bar entries add a second series to a chart of one, so the effect shows.
  void ApplySubStyle(int Index) override;
  void DressForGallery(bool Enabled) override;

protected:
  template <class T> void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  void AddedToChart() override;
  void GenerateSampleValues(int NumValues, bool OnlyMandatory) override;
  // Draws the bar of point BarIndex in FBarBounds, from Start to End along the
  // value axis (Start < End).
  void DrawBar(int BarIndex, TBarStyle Style);
  // A rectangular face, rounded at the value end, both ends or none.
  void BarRectangle(const TRect& R, bool Rounded);

private:
  bool IsStacked() const {
    return FMultiBar == TMultiBar::mbStacked || FMultiBar == TMultiBar::mbStacked100;
  }
  // Plain opaque rectangles sharing one origin, nothing drawn outside them.
  bool BarsReduce() const;
  // Marks in FKeepBar the bars that no later bar of the same columns covers.
  void MarkUncoveredBars();
  // Same class, active: the series that cooperate with this one.
  bool SameGroupClass(const TChartSeries& Other) const;
  void CountGroup();
  void CalcBarSize();
  const TChartAxis* PositionAxis() const;
  const TChartAxis* ValueAxis() const;
  int ValuePixel(double Value) const;
  int PositionPixel(double Value) const;
  // The pixel of the minimum end of the value axis (bars start there without origin).
  int ValueAxisStartPixel() const;
  // Whether increasing positions have increasing pixels (left to right, top to bottom).
  bool PositionsGrowWithPixels() const;
  double StackedEnd(int ValueIndex) const;
  double StackedStart(int ValueIndex) const;
  double ValueExtreme(bool Max) const;
  int MarkRoom() const;
  // Running sums of the points on each side of the origin.
  const std::vector<double>& SelfStackOrigins() const;
  // The bar rectangle as start and end along both axes.
  TRect BarRect(int PosStart, int PosEnd, int ValueEnd, int Origin) const;
  void SetPenBrushBar(TColor BarColor, int ValueIndex);
  void PrepareGradient(TColor BarColor, int ValueIndex, TBarStyle Style);
  void DrawShadowOf(TKelShadow& Effect, int BarIndex, TBarStyle Style);
  void DrawBar2D(const TRect& R, TBarStyle Style);
  void DrawBar3D(const TRect& R, TBarStyle Style);
  void DrawBevel2D(const TRect& R);
  void DrawSlantCube(const TRect& R);
  void DrawTickLines(const TRect& R);
  // The bar's points in screen space along its centre line: origin end and value end.
  void CentreLine(const TRect& R, TPoint& Origin, TPoint& End) const;
  bool HitStyle(int ValueIndex, TBarStyle Style, const TRect& R, int X, int Y) const;

  bool FAutoBarSize = false;
  bool FAutoMarkPosition = true;
  TBarRound FBarRound = TBarRound::brAtValue;
  TBarStyle FBarStyle = TBarStyle::bsRectangle;
  int FBarWidthPercent = 70;
  int FBevelSize = 1;
  int FConePercent = 0;
  int FCustomBarSize = 0;
  bool FDark3D = true;
  int FDarkPen = 0;
  int FDepthPercent = 100;
  std::unique_ptr<TKelEmboss> FEmboss;
  std::unique_ptr<TKelGradient> FGradient;
  bool FGradientRelative = false;
  TMarksLocation FMarksLocation = TMarksLocation::mlEnd;
  bool FMarksOnBar = false;
  TMultiBar FMultiBar = TMultiBar::mbSide;
  int FOffsetPercent = 0;
  double FOrigin = 0;
  int FRoundSize = 16;
  std::unique_ptr<TKelShadow> FShadow;
  bool FSideMargins = true;
  int FSides = 32;
  int FStackGroup = 0;
  std::unique_ptr<TChartHiddenPen> FTickLines;
  int FTransparency = 0;
  bool FUseOrigin = true;

  // Working state of the current paint.
  TRect FBarBounds;
  // While painting reduced: whether a point's bar is drawn.
  std::vector<bool> FKeepBar;
  int INumBars = 0;
  int IMaxBarPoints = -1;
  int IOrderPos = 1;
  int IPreviousCount = 0;
  int IBarSize = 0;
  TColor NormalBarColor = clNone;
  mutable std::vector<double> ISelfOrigins;
};

class TBarSeries : public TCustomBarSeries {
  KEL_CLASS_INFO()
public:
  explicit TBarSeries(TComponent* AOwner = nullptr);
};

class THorizBarSeries : public TCustomBarSeries {
  KEL_CLASS_INFO()
public:
  explicit THorizBarSeries(TComponent* AOwner = nullptr);
};

} // namespace plotiva
