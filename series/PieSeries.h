// Pie series: each point a slice whose angle follows its absolute value, with
// exploded and raised slices, a donut hole, half pies, 3D slices drawn back to
// front, small values grouped into one "other" slice with a legend of its own,
// several pies of a chart in a grid, and marks placed around the circle.
#pragma once

#include "canvas/ChartBrush.h"
#include "engine/Legend.h"
#include "engine/Shapes.h"
#include "series/CircledSeries.h"

#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

class TPieSeries;

enum class TPieOtherStyle { poNone, poBelowPercent, poBelowValue };
enum class TMultiPie { mpAutomatic, mpDisabled };
extern const TEnumInfo PieOtherStyleInfo;
extern const TEnumInfo MultiPieInfo;
extern const TEnumInfo EdgeStyleInfo;

// Percentages per point (explosion or height); a missing entry reads 0.
class TSliceValueList {
public:
  explicit TSliceValueList(TPieSeries& Owner) : FOwner(Owner) {}
  TPieSeries& OwnerSeries() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  int Get(int Index) const;
  int operator[](int Index) const { return Get(Index); }
  // Pads with zeros up to Index, stores and repaints when the value changed.
  // Indexes below 0 or past the series' points are ignored.
  void Put(int Index, int Value);
  // Follow the points of the series.
  void Delete(int Index);
  void Swap(int A, int B, int PointCount);
  void Clear() { FItems.clear(); }
  bool operator==(const TSliceValueList& Other) const { return FItems == Other.FItems; }
  void CopyFrom(const TSliceValueList& Other) { FItems = Other.FItems; }

private:
  TPieSeries& FOwner;
  std::vector<int> FItems;
};

struct TPieAngle {
  double StartAngle = 0;
  double MidAngle = 0;
  double EndAngle = 0;
};
using TPieAngles = std::vector<TPieAngle>;

// Small values grouped into one slice.
class TPieOtherSlice : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TPieOtherSlice(TPieSeries* AOwner = nullptr);
  ~TPieOtherSlice() override;
  TPersistent* GetOwner() const override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Change(FColor, Value); }
  // The points it lists, created hidden on first read with the pie as its series.
  TChartLegend& Legend();
  TChartLegend* ExistingLegend() const { return FLegend.get(); }
  void SetLegend(TChartLegend* Value);
  TPieOtherStyle Style() const { return FStyle; }
  void SetStyle(TPieOtherStyle Value) { Change(FStyle, Value); }
  // "Other" while empty.
  QString Text() const;
  void SetText(const QString& Value) { Change(FText, Value); }
  bool TextStored() const { return !FText.isEmpty(); }
  double Value() const { return FValue; }
  void SetValue(double Value) { Change(FValue, Value); }
  // The legend follows its pie to another chart.
  void SetParentChart(TCustomAxisPanel* Chart);

private:
  template <class T> void Change(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { RepaintPie(); });
  }
  void RepaintPie();
  TPieSeries* FOwner;
  TColor FColor = clAutoColor;
  std::unique_ptr<TChartLegend> FLegend;
  TPieOtherStyle FStyle = TPieOtherStyle::poNone;
  QString FText;
  double FValue = 0;
};

// Leg and callout end of the marks around a pie.
class TPieMarks : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TPieMarks(TPieSeries* AOwner = nullptr) : FOwner(AOwner) {}
  TPersistent* GetOwner() const override;
  int LegSize() const { return FLegSize; }
  void SetLegSize(int Value);
  bool VertCenter() const { return FVertCenter; }
  void SetVertCenter(bool Value);

private:
  TPieSeries* FOwner;
  int FLegSize = 0;
  bool FVertCenter = false;
};

class TFrameBrush : public TChartBrush {
  KEL_CLASS_INFO()
public:
  using TChartBrush::TChartBrush;
};

// A frame of three bands (outer, middle, inner) around a rectangle or ellipse.
class TFramedBorder : public TKelCustomShapeBrushPen {
  KEL_CLASS_INFO()
public:
  explicit TFramedBorder(TCustomKelPanel* AOwner = nullptr);
  ~TFramedBorder() override;

  bool Circled() const { return FCircled; }
  void SetCircled(bool Value) { SetShapeField(FCircled, Value); }
  bool DefaultCircled() const { return FDefaultCircled; }
  void SetDefaultCircled(bool Value) { FCircled = FDefaultCircled = Value; }
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  TFrameBrush& InnerBrush() const { return *FInner; }
  void SetInnerBrush(TFrameBrush* Value) { FInner->Assign(*Value); }
  TFrameBrush& MiddleBrush() const { return *FMiddle; }
  void SetMiddleBrush(TFrameBrush* Value) { FMiddle->Assign(*Value); }
  TFrameBrush& OuterBrush() const { return *FOuter; }
  void SetOuterBrush(TFrameBrush* Value) { FOuter->Assign(*Value); }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  // Percent of the smaller side of the framed rectangle.
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetShapeField(FWidth, Value); }
  int DefaultWidth() const { return FDefaultWidth; }
  void InitWidth(int Value) { FWidth = FDefaultWidth = Value; }

  // The frame's width in pixels for R.
  int CalcWidth(const TRect& R) const;
  virtual void Draw(TCanvas3D& Canvas, TRect R);

protected:
  // Fills R (an ellipse when circled) with Brush and a clear pen, unless clear.
  void FillBand(TCanvas3D& Canvas, const TChartBrush& Brush, const TRect& R) const;

private:
  bool FCircled = false;
  bool FDefaultCircled = false;
  std::unique_ptr<TKelEmboss> FEmboss;
  std::unique_ptr<TFrameBrush> FInner, FMiddle, FOuter;
  std::unique_ptr<TKelShadow> FShadow;
  int FWidth = 10;
  int FDefaultWidth = 10;
};

class TCircularFrame : public TFramedBorder {
  KEL_CLASS_INFO()
public:
  explicit TCircularFrame(TCustomKelPanel* AOwner = nullptr);

  bool ExtendInner() const { return FExtendInner; }
  void SetExtendInner(bool Value) { SetShapeField(FExtendInner, Value); }
  int InnerBand() const { return FInnerBand; }
  void SetInnerBand(int Value) { SetShapeField(FInnerBand, Value); }
  int MiddleBand() const { return FMiddleBand; }
  void SetMiddleBand(int Value) { SetShapeField(FMiddleBand, Value); }
  int OuterBand() const { return FOuterBand; }
  void SetOuterBand(int Value) { SetShapeField(FOuterBand, Value); }
  int RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(int Value) { SetShapeField(FRotationAngle, Value); }
  int TotalAngle() const { return FTotalAngle; }
  void SetTotalAngle(int Value) { SetShapeField(FTotalAngle, Value); }
  // Read from files and ignored.
  TComponent* ParentSeries() const { return nullptr; }
  void SetParentSeries(TComponent*) {}

  void Draw(TCanvas3D& Canvas, TRect R) override;

private:
  bool FExtendInner = true;
  int FInnerBand = 25;
  int FMiddleBand = 60;
  int FOuterBand = 15;
  int FRotationAngle = 0;
  int FTotalAngle = 360;
};

class TPieSeries : public TCircledSeries {
  KEL_CLASS_INFO()
public:
  explicit TPieSeries(TComponent* AOwner = nullptr);
  ~TPieSeries() override;

  // ---- published ----------------------------------------------------------------
  int AngleSize() const { return FAngleSize; }
  void SetAngleSize(int Value) { Change(FAngleSize, Value); }
  bool AutoMarkPosition() const { return FAutoMarkPosition; }
  void SetAutoMarkPosition(bool Value) { Change(FAutoMarkPosition, Value); }
  int BevelPercent() const { return FBevelPercent; }
  void SetBevelPercent(int Value) { Change(FBevelPercent, Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { Change(FDark3D, Value); }
  int DarkPen() const { return FDarkPen; }
  void SetDarkPen(int Value) { Change(FDarkPen, Value); }
  TEdgeStyle EdgeStyle() const { return FEdgeStyle; }
  void SetEdgeStyle(TEdgeStyle Value) { Change(FEdgeStyle, Value); }
  int ExplodeBiggest() const { return FExplodeBiggest; }
  // Explodes the largest slice at once.
  void SetExplodeBiggest(int Value);
  // Created on first read.
  TCircularFrame& Frame();
  TCircularFrame* ExistingFrame() const { return FFrame.get(); }
  // Null frees the frame.
  void SetFrame(TCircularFrame* Value);
  int GradientBright() const { return FGradientBright; }
  // 0 puts the gradient's start colour back to white.
  void SetGradientBright(int Value);
  TMultiPie MultiPie() const { return FMultiPie; }
  void SetMultiPie(TMultiPie Value) { Change(FMultiPie, Value); }
  TPieOtherSlice& OtherSlice() const { return *FOtherSlice; }
  void SetOtherSlice(TPieOtherSlice* Value) { FOtherSlice->Assign(*Value); }
  TPieMarks& PieMarks() const { return *FPieMarks; }
  void SetPieMarks(TPieMarks* Value) { FPieMarks->Assign(*Value); }
  TChartPen& PiePen() const { return Pen(); }
  void SetPiePen(TChartPen* Value) { SetPen(Value); }
  TChartValueList& PieValues() const { return YValues(); }
  int Transparency() const { return FTransparency; }
  void SetTransparency(int Value) { Change(FTransparency, std::clamp(Value, 0, 100)); }
  bool UsePatterns() const { return FUsePatterns; }
  void SetUsePatterns(bool Value) { Change(FUsePatterns, Value); }

  // ---- public -------------------------------------------------------------------
  int DonutPercent() const { return FDonutPercent; }
  void SetDonutPercent(int Value) { Change(FDonutPercent, Value); }
  TSliceValueList& ExplodedSlice() { return FExplodedSlice; }
  const TSliceValueList& ExplodedSlice() const { return FExplodedSlice; }
  TSliceValueList& SliceHeight() { return FSliceHeights; }
  const TSliceValueList& SliceHeight() const { return FSliceHeights; }
  // The angles of the points, computed on first use after each preparation.
  const TPieAngles& Angles();

  int AddPie(double AValue, const QString& ALabel = QString(), TColor AColor = clAutoColor) {
    return Add(AValue, ALabel, AColor);
  }
  // A point grouped into the other slice.
  bool BelongsToOtherSlice(int ValueIndex) const;
  // The grouped slice's own point while it exists, else -1.
  int OtherSliceIndex() const { return IOtherIndex; }
  // The slice under (X, Y), moved by its explosion when Exploded, or -1.
  int CalcClickedPie(int X, int Y, bool Exploded);
  // Radii of point i with its explosion.
  void CalcExplodedRadius(int ValueIndex, int& AXRadius, int& AYRadius) const;
  // Offset of point i from the centre this paint.
  void CalcExplodedOffset(int ValueIndex, int& DX, int& DY) const;
  // The depth of the top of slice i.
  int SliceEndZ(int ValueIndex) const;
  // The total with the grouped values counted once.
  double PieTotal() const;

  // ---- overrides ----------------------------------------------------------------------
  int AddXY(double AXValue, double AYValue, const QString& ALabel = QString(),
            TColor AColor = clAutoColor) override;
  using TChartSeries::Delete;
  void Delete(int ValueIndex) override;
  void Delete(int Start, int Quantity, bool RemoveGap = false) override;
  void Clear() override;
  void SwapValueIndex(int A, int B) override;
  void SetActive(bool Value) override;
  using TChartSeries::Clicked;
  int Clicked(int X, int Y) override;
  int CountLegendItems() const override;
  int LegendToValueIndex(int LegendIndex) const override;
  int CalcXPos(int ValueIndex) const override;
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  double PercentTotal() const override { return PieTotal(); }
  bool InternalPoint(int ValueIndex) const override { return ValueIndex == IOtherIndex; }
  bool HasInternalPoints() const override { return IOtherIndex >= 0; }
  void HideInternalPoints() override;
  void RestoreInternalPoints() override;
  // Positions are rewritten on every paint: they are not data.
  bool PositionsAreData() const override { return false; }
  void CalcFirstLastVisibleIndex() override;
  void PreparePaint() override;
  void NotifyBeforeDrawValues() override;
  void NotifyAfterDrawValues() override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  void PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  void PaintLegendSymbol(int ValueIndex, const TRect& Rect) override;
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override;
  void GetPointPosition(int ValueIndex, int& X, int& Y) const override;
  void AssignZOrder() override;
  bool HasSameZOrderSeries() const override { return false; }
  int NumSampleValues() const override { return 8; }
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;
  void DressForGallery(bool Enabled) override;
  void SetGallery3D(bool Is3D) override;
  // Sets the order of the angle list to ascending and repaints; sorts nothing.
  void CheckOrder();
  void Assign(const TPersistent& Source) override;

  // The shape of one slice, with the canvas prepared by PaintValue.
  virtual void DrawSlice(int ValueIndex);

  // Drawing order in 3D of the last paint.
  std::vector<int> ISortedSlice;
  // Some slice is exploded or raised this paint.
  bool IsExploded = false;

protected:
  void AddedToChart() override;
  void RemovedFromChart() override;
  void AdjustCircleMarks() override {}
  void GenerateSampleValues(int NumValues, bool OnlyMandatory) override;
  void ValueListChanged(TChartValueList& List, int Index) override;

private:
  friend class TSliceValueList;
  void CalcAngles();
  void ApplyExplodeBiggest();
  // Multi-pie cell of this pie in the chart rectangle.
  void TakeMultiPieCell();
  // The chart's pie view: taken by the first pie, restored when the last one goes.
  void HoldPieView();
  void ReleasePieView();
  bool CanSwitchView() const;
  void SortSlices();
  // Shadow and emboss follow the slices: the whole circle, or the sectors they cover
  // where the pie is partial or slices are moved out.
  void DrawCircleEffect(TKelShadow& Effect, double Z);
  // One sector per run of neighbouring slices moved out alike; none when the slices
  // cover the whole circle in place.
  std::vector<TPointArray> CoveredSectors() const;
  TPointArray Sector(double StartAngle, double EndAngle, int DX, int DY) const;
  void SetSlicePenBrush(int ValueIndex);
  TColor SliceColor(int ValueIndex) const;
  TBrushStyle SliceBrushStyle(int ValueIndex) const;
  void DrawOtherLegend();
  std::optional<TSeriesMarkPosition> CustomOtherSlicePosition() const;
  void RemoveOtherSlice();
  void GroupSmallSlices(const std::optional<TSeriesMarkPosition>& Custom);
  // The points the main legend (false) or the other slice's legend (true) lists.
  const std::vector<int>& LegendPoints(bool Grouped) const;
  bool DrawingOtherLegend() const;

  int FAngleSize = 360;
  bool FAutoMarkPosition = true;
  int FBevelPercent = 0;
  bool FDark3D = true;
  int FDarkPen = 0;
  int FDonutPercent = 0;
  TEdgeStyle FEdgeStyle = TEdgeStyle::edNone;
  int FExplodeBiggest = 0;
  TSliceValueList FExplodedSlice;
  TSliceValueList FSliceHeights;
  std::unique_ptr<TCircularFrame> FFrame;
  int FGradientBright = 0;
  TMultiPie FMultiPie = TMultiPie::mpAutomatic;
  std::unique_ptr<TPieOtherSlice> FOtherSlice;
  std::unique_ptr<TPieMarks> FPieMarks;
  int FTransparency = 0;
  bool FUsePatterns = false;

  TPieAngles FAngles;
  bool FAnglesValid = false;
  int IOtherIndex = -1;
  bool IOtherHidden = false;
  std::optional<TSeriesMarkPosition> IHiddenOtherPosition;
  TRect IOldChartRect;
  bool IHasOldChartRect = false;
  bool IHoldsView = false;
  mutable std::vector<int> ILegendPoints[2];
  mutable int ILegendCount = -1;
  mutable bool ILegendStale = true;
};

} // namespace plotiva
