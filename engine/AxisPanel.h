// The panel with axes, series, tools, animations and pages, and the paint
// pipeline that lays out and draws them.
#pragma once

#include "engine/Axis.h"
#include "engine/ChartElement.h"
#include "engine/Panel.h"
#include "engine/Series.h"

#include <functional>
#include <vector>

namespace plotiva {

class TCustomAxisPanel;

// Paging of the points: MaxPointsPerPage 0 shows every point.
class TChartPage : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TChartPage(TCustomAxisPanel* AChart = nullptr) : FChart(AChart) {}

  bool AutoScale() const { return FAutoScale; }
  void SetAutoScale(bool Value);
  // Clamped to 1..Count; a change repaints and tells the listeners.
  int Current() const { return FCurrent; }
  void SetCurrent(int Value);
  // A negative value raises "MaxPointsPerPage must be >= 0".
  int MaxPointsPerPage() const { return FMaxPointsPerPage; }
  void SetMaxPointsPerPage(int Value);
  bool ScaleLastPage() const { return FScaleLastPage; }
  void SetScaleLastPage(bool Value);
  int Count() const;
  // The index of the current page's first point.
  int FirstValueIndex() const { return (FCurrent - 1) * FMaxPointsPerPage; }
  void Next();
  void Previous();

protected:
  void AssignProperties(const TPersistent& Source) override;

private:
  void PageChanged();
  TCustomAxisPanel* FChart;
  bool FAutoScale = false;
  int FCurrent = 1;
  int FMaxPointsPerPage = 0;
  bool FScaleLastPage = true;
};

class TCustomAxisPanel : public TCustomKelPanelExtended {
  KEL_CLASS_INFO()
public:
  // The box series and marks are clipped to.
  TRect SeriesClipBox() const;
  explicit TCustomAxisPanel(TComponent* AOwner = nullptr);
  ~TCustomAxisPanel() override;

  // ---- published ----------------------------------------------------------------
  int Chart3DPercent() const { return F3DPercent; }
  // Values outside 1..100 raise "3D effect percent must be between %d and %d".
  void SetChart3DPercent(int Value);
  bool AxisBehind() const { return FAxisBehind; }
  void SetAxisBehind(bool Value) { SetPanelField(FAxisBehind, Value); }
  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value) { SetPanelField(FAxisVisible, Value); }
  bool ClipPoints() const { return FClipPoints; }
  void SetClipPoints(bool Value) { SetPanelField(FClipPoints, Value); }
  bool View3DWalls() const { return FView3DWalls; }
  void SetView3DWalls(bool Value) { SetPanelField(FView3DWalls, Value); }
  bool CustomWidth3D() const { return FCustomWidth3D; }
  void SetCustomWidth3D(bool Value) { SetPanelField(FCustomWidth3D, Value); }
  // The stored Width3D: the given depth with CustomWidth3D, else the computed one.
  int Width3DProperty() const { return FCustomWidth3D ? IUserWidth3D : Width3D(); }
  void SetWidth3D(int Value) override;
  int UserWidth3D() const { return IUserWidth3D; }
  TChartPage& Pages() const { return *FPage; }
  void SetPages(TChartPage* Value) { FPage->Assign(*Value); }
  int Page() const { return FPage->Current(); }
  void SetPage(int Value) { FPage->SetCurrent(Value); }
  int MaxPointsPerPage() const { return FPage->MaxPointsPerPage(); }
  void SetMaxPointsPerPage(int Value) { FPage->SetMaxPointsPerPage(Value); }
  bool ScaleLastPage() const { return FPage->ScaleLastPage(); }
  void SetScaleLastPage(bool Value) { FPage->SetScaleLastPage(Value); }
  int NumPages() const { return FPage->Count(); }
  void NextPage() { FPage->Next(); }
  void PreviousPage() { FPage->Previous(); }

  // ---- parts --------------------------------------------------------------------
  TChartAxes& Axes() { return FAxes; }
  const TChartAxes& Axes() const { return FAxes; }
  TChartAxis* LeftAxis() const { return FLeftAxis; }
  TChartAxis* TopAxis() const { return FTopAxis; }
  TChartAxis* RightAxis() const { return FRightAxis; }
  TChartAxis* BottomAxis() const { return FBottomAxis; }
  TChartDepthAxis* DepthAxis() const { return FDepthAxis; }
  TChartDepthAxis* DepthTopAxis() const { return FDepthTopAxis; }
  const TChartSeriesList& SeriesList() const { return FSeriesList; }
  // The groups of the series list (the legend lists them with lsSeriesGroups).
  TSeriesGroups& SeriesGroups() { return FSeriesList.Groups(); }
  int SeriesCount() const { return FSeriesList.Count(); }
  TChartSeries* Series(int Index) const { return FSeriesList.Item(Index); }
  // Makes the chart the series' parent (the series stays with its owner).
  void AddSeries(TChartSeries* ASeries);
  void RemoveSeries(TChartSeries* ASeries);
  // Swaps the drawing places of two series and tells the listeners (seSwap).
  void ExchangeSeries(int Index1, int Index2);
  const TChartTools& Tools() const { return FTools; }
  TChartTools& Tools() { return FTools; }
  const TChartAnimations& Animations() const { return FAnimations; }
  int CountActiveSeries() const;
  // The first active series, or none.
  TChartSeries* GetASeries() const;
  // The ItemIndex-th series shown in the legend, counting only active ones when
  // OnlyActive; none when there are fewer.
  TChartSeries* SeriesLegend(int ItemIndex, bool OnlyActive) const;
  TChartSeries* ActiveSeriesLegend(int ItemIndex) const { return SeriesLegend(ItemIndex, true); }
  // The legend title of SeriesLegend(ItemIndex, OnlyActive): its LegendTitle, Title,
  // Name or "Series" and its position; empty without series.
  QString SeriesTitleLegend(int ItemIndex, bool OnlyActive) const;

  // ---- paint state --------------------------------------------------------------
  int MaxZOrder() const { return FMaxZOrder; }
  void SetMaxZOrder(int Value) { FMaxZOrder = Value; }
  int SeriesWidth3D() const { return FSeriesWidth3D; }
  int SeriesHeight3D() const { return FSeriesHeight3D; }
  bool InvertedRotation = false;
  bool DoNotBroadcast = false;
  TColor LegendColor = clWhite;
  // The pen legend symbols are drawn with; none leaves the series' own pen.
  const TChartPen* LegendPen = nullptr;
  std::vector<TColor> ColorPalette;

  // ---- virtual operations -------------------------------------------------------
  virtual void CalcWallsSpace() = 0;
  virtual int AxisWallSize(const TChartAxis& Axis) const = 0;
  virtual void NotifyAfterDraw();
  virtual void NotifyBeforeDrawAxes();
  virtual void NotifyBeforeDrawChart();
  virtual void NotifyBeforeDrawSeries();
  virtual void PaintTitlesAndLegend(bool BeforeSeries) = 0;
  // The view looks at the plane at depth Z from behind.
  virtual bool PlaneSeenFromBehind(int Z) const;
  virtual void DrawLegendSymbol(const TRect& Rect) = 0;
  virtual void PaintWalls() = 0;
  virtual void CheckDatasource(TChartSeries& ASeries) {}
  virtual QString FormattedValueLegend(const TChartSeries* ASeries, int ValueIndex) {
    return QString();
  }
  virtual bool IsFreeSeriesColor(TColor AColor, bool CheckBackground,
                                 const TChartSeries* ASeries) const = 0;

  // True when every active series uses axes (or none is active).
  bool ActiveSeriesUseAxes() const;
  // The page's axis range: from the first and last point of the current page of
  // the series with the most points on Axis. False without such points.
  bool CalcPageMinMax(const TChartAxis& Axis, double& AMin, double& AMax) const;
  // Sends a series change to the listeners (not while DoNotBroadcast).
  void BroadcastSeriesEvent(TChartSeriesEvent Event, TChartSeries* ASeries);

  std::function<void(TCustomAxisPanel& Sender)> OnBeforeDrawChart;
  std::function<void(TCustomAxisPanel& Sender)> OnBeforeDrawAxes;
  std::function<void(TCustomAxisPanel& Sender)> OnBeforeDrawSeries;
  std::function<void(TCustomAxisPanel& Sender)> OnPageChange;
  std::function<void(TCustomAxisPanel& Sender, TChartSeries& ASeries)> OnAddSeries;
  std::function<void(TCustomAxisPanel& Sender, TChartSeries& ASeries)> OnRemoveSeries;

  // Draws the rubber band of a zoom in progress, inverting, so that drawing it
  // twice erases it.
  virtual void DrawZoomRectangle();

protected:
  void InternalDraw(const TRect& UserRect) override;
  // Lets each active series finish what the paint started.
  void PaintShown() override;
  // Draws every visible axis inside the "Axes" group.
  void DrawAxes();
  void DrawOverlay() override;
  // The tools hear that the mouse left (stage tsMouseLeave).
  void AfterMouseLeave() override;
  // Input for the tools in list order (the mouse then for the animations). Mouse
  // and wheel stop once CancelMouse is set; the wheel clears it first.
  void ToolsMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ToolsWheel(TToolWheelAction Action, int WheelDelta, int X, int Y);
  void ToolsKey(TToolKeyAction Action, int& Key, TShiftState Shift);
  void ToolsDrag(TToolDragAction Action, TComponent* Target, int X, int Y);
  // Draws the marks of ASeries when they are visible and it has points.
  void DrawSeriesMarks(TChartSeries& ASeries);

private:
  friend class TKelCustomTool;
  friend class TKelCustomAnimation;
  friend class TChartSeries;
  friend class TChartPage;
  void NotifyStage(TChartToolEvent Stage);
  void AssignDepthSlots();
  bool AxisShown(const TChartAxis& Axis) const;
  void CalcAxesRect();
  void CalcSeriesMargins();
  void DrawAllSeries();
  void DrawSeries(TChartSeries& ASeries);
  void DrawSameZOrderSeries(TChartSeries& First, const std::vector<TChartSeries*>& Order,
                            std::vector<TChartSeries*>& Done);
  std::vector<TChartSeries*> ActiveSeries() const;
  void DetachElements();

  int F3DPercent = 15;
  TChartAnimations FAnimations;
  TChartAxes FAxes;
  bool FAxisBehind = true;
  bool FAxisVisible = true;
  bool FClipPoints = true;
  TChartSeriesList FSeriesList;
  TChartAxis* FTopAxis;
  TChartAxis* FBottomAxis;
  TChartAxis* FLeftAxis;
  TChartAxis* FRightAxis;
  TChartDepthAxis* FDepthAxis;
  TChartDepthAxis* FDepthTopAxis;
  bool FView3DWalls = true;
  std::unique_ptr<TChartPage> FPage;
  bool FCustomWidth3D = false;
  int FMaxZOrder = 0;
  TChartTools FTools{this};
  int IUserWidth3D = 0;

protected:
  // Groups read from a file take their members from the series read.
  void Loaded() override;
  int FSeriesWidth3D = 0;
  int FSeriesHeight3D = 0;
};

} // namespace plotiva
