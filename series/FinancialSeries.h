// Price bars: the open-high-low-close series, candlesticks drawn from it, and
// traded volumes drawn as lines down to an origin below a price chart.
#pragma once

#include "canvas/Gradient.h"
#include "series/LineSeries.h"

#include <cstdint>
#include <vector>

namespace plotiva {

enum class TCandleStyle { csCandleStick, csCandleBar, csOpenClose, csLine };
extern const TEnumInfo CandleStyleInfo;

enum class TCandleColorStyle { cssRelativeToOpen, cssRelativeToClose };
extern const TEnumInfo CandleColorStyleInfo;

// A pen whose colour and width its series type chooses at creation, so that
// files leave them out while they stay so.
class TSeriesTypePen : public TChartPen {
  KEL_CLASS_INFO()
public:
  TSeriesTypePen(TColor Color, int Width, std::function<void(TGraphicsObject&)> OnChangeEvent);
};

class TOHLCSeries : public TCustomSeries {
  KEL_CLASS_INFO()
public:
  explicit TOHLCSeries(TComponent* AOwner = nullptr);

  // The lists under their price names; functions find them by these names.
  TChartValueList& DateValues() const { return XValues(); }
  TChartValueList& CloseValues() const { return YValues(); }
  TChartValueList& HighValues() const { return *FHighValues; }
  TChartValueList& LowValues() const { return *FLowValues; }
  TChartValueList& OpenValues() const { return *FOpenValues; }

  // Inserted in date order; the index of the new bar.
  int AddOHLC(double ADate, double AOpen, double AHigh, double ALow, double AClose,
              const QString& ALabel = QString(), TColor AColor = clAutoColor);
  // Without dates: the bar takes the next sequence number and the date list stops
  // being a date-time list.
  int AddOHLC(double AOpen, double AHigh, double ALow, double AClose);
  // A price the caller did not stage for the open, high and low lists is the
  // close, so a plain add of v makes a flat bar at v.
  int AddXY(double AXValue, double AYValue, const QString& ALabel = QString(),
            TColor AColor = clAutoColor) override;
  using TCustomSeries::Add;

  // Whole bars: the extremes of all four prices of the bars drawn.
  double MaxYValue() const override;
  double MinYValue() const override;
  int NumSampleValues() const override { return 40; }
  bool IsValidSourceOf(const TChartSeries& Series) const override;
  // Lays the bars one step apart on the axis of their dates, so that the days
  // without trading (weekends, holidays) leave no holes; every series on that
  // axis follows.
  bool HideDateGaps() const { return FHideDateGaps; }
  void SetHideDateGaps(bool Value) { Change(FHideDateGaps, Value); }
  std::shared_ptr<const TAxisUnits> AxisUnits(const TChartAxis& Axis) const override;

  // One bar of a random price walk around AOpen.
  static void GetRandomOHLC(double AOpen, double& AClose, double& AHigh, double& ALow,
                            double YRange);

protected:
  void GenerateSampleValues(int NumValues, bool OnlyMandatory) override;
  // The extreme of the four prices of the bar, skipping null bars unless nulls are ignored.
  double PriceExtreme(bool Max) const;

private:
  void ClearPending();
  TChartValueList* FHighValues;
  TChartValueList* FLowValues;
  TChartValueList* FOpenValues;
  bool FHideDateGaps = false;
};

class TCandleSeries : public TOHLCSeries {
  KEL_CLASS_INFO()
public:
  explicit TCandleSeries(TComponent* AOwner = nullptr);
  ~TCandleSeries() override;

  // ---- properties ---------------------------------------------------------------
  TCandleStyle CandleStyle() const { return FCandleStyle; }
  void SetCandleStyle(TCandleStyle Value);
  int CandleWidth() const { return FCandleWidth; }
  // Kept within 0..MaxCoordinate, so that pixel sums cannot overflow.
  void SetCandleWidth(int Value) { Change(FCandleWidth, std::clamp(Value, 0, MaxCoordinate)); }
  TCandleColorStyle ColorStyle() const { return FColorStyle; }
  void SetColorStyle(TCandleColorStyle Value) { Change(FColorStyle, Value); }
  TKelGradient& UpCloseGradient() const { return *FUpClose; }
  void SetUpCloseGradient(TKelGradient* Value) { FUpClose->Assign(*Value); }
  TKelGradient& DownCloseGradient() const { return *FDownClose; }
  void SetDownCloseGradient(TKelGradient* Value) { FDownClose->Assign(*Value); }
  TColor UpCloseColor() const { return FUpClose->StartColor(); }
  void SetUpCloseColor(TColor Value) { FUpClose->SetStartColor(Value); }
  TColor DownCloseColor() const { return FDownClose->StartColor(); }
  void SetDownCloseColor(TColor Value) { FDownClose->SetStartColor(Value); }
  TChartPen& HighLowPen() const { return *FHighLowPen; }
  void SetHighLowPen(TChartPen* Value) { FHighLowPen->Assign(*Value); }
  TColor OpenTickColor() const { return FOpenTickColor; }
  void SetOpenTickColor(TColor Value) { Change(FOpenTickColor, Value); }
  TColor CloseTickColor() const { return FCloseTickColor; }
  void SetCloseTickColor(TColor Value) { Change(FCloseTickColor, Value); }
  bool ShowOpenTick() const { return FShowOpenTick; }
  void SetShowOpenTick(bool Value) { Change(FShowOpenTick, Value); }
  bool ShowCloseTick() const { return FShowCloseTick; }
  void SetShowCloseTick(bool Value) { Change(FShowCloseTick, Value); }
  // The candle outline and bar lines, and the cubes of 3D candles, belong to the pointer.
  TChartPen& CandlePen() const { return Pointer().Pen(); }
  bool Draw3D() const { return Pointer().Draw3D(); }
  void SetDraw3D(bool Value) { Pointer().SetDraw3D(Value); }
  int CandleDepth() const { return Pointer().Depth(); }
  void SetCandleDepth(int Value) { Pointer().SetDepth(Value); }

  // The dated AddOHLC under the candles' name.
  int AddCandle(double ADate, double AOpen, double AHigh, double ALow, double AClose,
                const QString& ALabel = QString(), TColor AColor = clAutoColor) {
    return AddOHLC(ADate, AOpen, AHigh, ALow, AClose, ALabel, AColor);
  }

  // ---- up and down --------------------------------------------------------------
  // Whether bar ValueIndex rises: decided against its open, or against the close
  // before it; a tie takes the decision of the bar before (the first bar rises).
  bool IsUpCandle(int ValueIndex) const;
  // The point's own colour, else the start colour of its up or down gradient.
  TColor CandleColor(int ValueIndex) const;

  // ---- overrides ----------------------------------------------------------------
  double MaxYValue() const override;
  double MinYValue() const override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  bool ValueInChartRect(int ValueIndex) const override;
  // Room for whole candles at both ends of the axis, half a bar's share at least.
  void GetHorizMargins(int& Left, int& Right) override;
  TColor LegendItemColor(int ValueIndex) const override;
  using TOHLCSeries::Clicked;
  int Clicked(int X, int Y) override;
  // Whether P (in the series' 2D plane) lies on candle ValueIndex as drawn.
  bool ClickedCandle(int ValueIndex, const TPoint& P);
  void DrawLegend(int ValueIndex, const TRect& Rect) override;
  void PrepareLegendSymbol(int, TColor&, TBrushStyle&) override {}
  void PaintLegendSymbol(int ValueIndex, const TRect& Rect) override;
  void SetGallery3D(bool Is3D) override;
  void DressForGallery(bool Enabled) override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;

  // The last close point of the line style.
  TPoint OldP;

private:
  // Pixels of a candle: X, the four prices and the two halves of the width.
  struct TCandlePixels {
    int X, O, H, L, C, Left, Right;
  };
  TCandlePixels PixelsOf(int ValueIndex) const;
  bool Is3D() const;
  bool Solid3D() const { return Is3D() && Draw3D(); }
  void PrepareWickPen();
  void PrepareOutline(bool InCandleColor, TColor Color);
  void FillGradient(int ValueIndex, TRect R);
  void DrawStick(int ValueIndex, const TCandlePixels& P, TColor Color);
  void DrawBar(const TCandlePixels& P, TColor Color);
  void DrawLineStep(int ValueIndex, const TCandlePixels& P, TColor Color);
  bool OnLine(const TPoint& P, int X0, int Y0, int X1, int Y1) const;
  // The body rows of a flat or hidden-pen 2D candle as drawn.
  void BodyRows(const TCandlePixels& P, int& O, int& C) const;
  // Marks the candles a later candle at the same pixel column covers whole.
  bool CandlesReduce();
  void MarkUncoveredCandles();

  TCandleStyle FCandleStyle = TCandleStyle::csCandleStick;
  int FCandleWidth = 4;
  TCandleColorStyle FColorStyle = TCandleColorStyle::cssRelativeToOpen;
  std::unique_ptr<TKelGradient> FUpClose;
  std::unique_ptr<TKelGradient> FDownClose;
  std::unique_ptr<TChartPen> FHighLowPen;
  TColor FOpenTickColor = clNone;
  TColor FCloseTickColor = clNone;
  bool FShowOpenTick = true;
  bool FShowCloseTick = true;
  // The last decision asked for, so that painting in index order decides each
  // bar in constant time however long a run of ties is.
  bool FPainting = false;
  mutable int FDecidedIndex = -1;
  mutable bool FDecidedUp = true;
  // While painting reduced: whether a candle is drawn.
  std::vector<bool> FKeepCandle;
};

class TVolumeSeries : public TCustomSeries {
  KEL_CLASS_INFO()
public:
  explicit TVolumeSeries(TComponent* AOwner = nullptr);

  TChartValueList& VolumeValues() const { return YValues(); }
  bool UseYOrigin() const { return FUseYOrigin; }
  void SetUseYOrigin(bool Value) { Change(FUseYOrigin, Value); }
  double YOrigin() const { return FYOrigin; }
  void SetYOrigin(double Value) { Change(FYOrigin, Value); }

  // The pixel every line reaches down (or up) to.
  int OriginPixel() const;
  // With UseYOrigin the range takes the origin in, as bars and areas do, so that
  // the lines stand on it (an oscillator's histogram keeps its zero line).
  double MaxYValue() const override;
  double MinYValue() const override;
  int NumSampleValues() const override { return 40; }
  void SetSeriesColor(TColor Value) override;
  void PaintAllValues() override;
  void PaintValue(int ValueIndex) override;
  using TCustomSeries::Clicked;
  int Clicked(int X, int Y) override;
  void GetHorizMargins(int& Left, int& Right) override;
  void DrawLegend(int ValueIndex, const TRect& Rect) override;
  void PaintLegendSymbol(int ValueIndex, const TRect& Rect) override;
  void DressForGallery(bool Enabled) override;
  void ListSubStyles(const TSubStyleCallback& Callback) const override;
  void ApplySubStyle(int Index) override;

  // The colour the pen was last set to while painting.
  TColor IColor = clNone;

protected:
  void GenerateSampleValues(int NumValues, bool OnlyMandatory) override;

private:
  bool LinesReduce() const;
  void MarkUncoveredLines();
  bool FUseYOrigin = false;
  double FYOrigin = 0;
  std::vector<bool> FKeepLine;
};

} // namespace plotiva
