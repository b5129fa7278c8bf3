// Charts traders draw from prices alone: point and figure columns, Darvas boxes
// over candles, Renko bricks and Kagi lines.
#pragma once

#include "series/FinancialSeries.h"

#include <vector>

namespace plotiva {

class TPointFigureSeries : public TOHLCSeries {
  KEL_CLASS_INFO()
public:
  explicit TPointFigureSeries(TComponent* AOwner = nullptr);
  ~TPointFigureSeries() override;

  // Sizes of 0 or less, and sizes that are not numbers, are ignored.
  double BoxSize() const { return FBoxSize; }
  void SetBoxSize(double Value);
  double ReversalAmount() const { return FReversal; }
  void SetReversalAmount(double Value) { Change(FReversal, Value); }
  TSeriesPointer& UpSymbol() const { return *FUp; }
  void SetUpSymbol(TSeriesPointer* Value) { FUp->Assign(*Value); }
  TSeriesPointer& DownSymbol() const { return *FDown; }
  void SetDownSymbol(TSeriesPointer* Value) { FDown->Assign(*Value); }

  // The column of point Index, or -1 before the columns were worked out.
  int GetInversionColumn(int Index) const;
  // The columns of the bars (drawn with Draw); their number.
  int CalcColumns(bool Draw);

  void PaintAllValues() override;
  double MinXValue() const override { return 0; }
  double MaxXValue() const override;
  int CountLegendItems() const override { return 2; }
  QString LegendString(int LegendIndex, TLegendTextStyle Style) const override;
  TColor LegendItemColor(int LegendIndex) const override;
  void DressForGallery(bool Enabled) override;

protected:
  // The symbols draw on the series' chart.
  void AddedToChart() override;
  void RemovedFromChart() override;

private:
  // Symbols at Low, Low + BoxSize, ... up to High (at least one) in column pixel X.
  void DrawRun(TSeriesPointer& Symbol, int X, double Low, double High);

  double FBoxSize = 1;
  double FReversal = 3;
  std::unique_ptr<TSeriesPointer> FUp;
  std::unique_ptr<TSeriesPointer> FDown;
  std::vector<int> FInversions;
};

class TDarvasSeries : public TCandleSeries {
  KEL_CLASS_INFO()
public:
  explicit TDarvasSeries(TComponent* AOwner = nullptr);
  ~TDarvasSeries() override;

  TChartBrush& BoxBrush() const { return *FBoxBrush; }
  void SetBoxBrush(TChartBrush* Value) { FBoxBrush->Assign(*Value); }
  TChartPen& BoxPen() const { return *FBoxPen; }
  void SetBoxPen(TChartPen* Value) { FBoxPen->Assign(*Value); }

  // A box in point indexes: Left the first bar, Top the bar of the top, Right the
  // last bar, Bottom the bar of the bottom.
  const std::vector<TRect>& Boxes() const { return FBoxes; }
  const std::vector<TRect>& BoxesRect() const { return FBoxesRect; }
  int NumBoxes() const { return int(FBoxes.size()); }
  // Works the boxes out from the highs and lows (with their pixels when painted).
  void FindBoxes();
  // The first box whose pixel rectangle holds (X, Y), edges included; else -1.
  int ClickedBox(int X, int Y) const;
  void PaintAllValues() override;

private:
  void DrawBoxes();
  std::unique_ptr<TChartBrush> FBoxBrush;
  std::unique_ptr<TChartPen> FBoxPen;
  std::vector<TRect> FBoxes;
  std::vector<TRect> FBoxesRect;
};

class TRenkoSeries : public TChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TRenkoSeries(TComponent* AOwner = nullptr);

  // Sizes of 0 or less, and sizes that are not numbers, are ignored.
  double BoxSize() const { return FBoxSize; }
  void SetBoxSize(double Value);
  TColor UpSwingColor() const { return FUpSwing; }
  void SetUpSwingColor(TColor Value) { Change(FUpSwing, Value); }
  TColor DownSwingColor() const { return FDownSwing; }
  void SetDownSwingColor(TColor Value) { Change(FDownSwing, Value); }
  bool Draw3D() const { return FDraw3D; }
  void SetDraw3D(bool Value) { Change(FDraw3D, Value); }
  int Transparency() const { return FTransp; }
  void SetTransparency(int Value) { Change(FTransp, std::clamp(Value, 0, 100)); }

  // The bricks of the closes (drawn with Draw); their number. Sets IMin and IMax.
  std::int64_t CalcBricks(bool Draw);
  double IMin = 0;
  double IMax = 0;

  int NumSampleValues() const override { return 8; }
  void CalcFirstLastVisibleIndex() override;
  void PaintAllValues() override;
  double MinXValue() const override { return -0.5; }
  double MaxXValue() const override;
  double MinYValue() const override;
  double MaxYValue() const override;
  int CountLegendItems() const override { return 2; }
  QString LegendString(int LegendIndex, TLegendTextStyle Style) const override;
  TColor LegendItemColor(int LegendIndex) const override;
  void DressForGallery(bool Enabled) override;

private:
  template <class T> void Change(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Repaint(); });
  }
  void DrawBricks(std::int64_t Position, std::int64_t Count, double Level, bool Up);
  void DrawBrick(double Position, double Low, double High, bool Up);

  double FBoxSize = 1;
  TColor FUpSwing = clWhite;
  TColor FDownSwing = clBlack;
  bool FDraw3D = true;
  int FTransp = 0;
  TKelBlend* IBlend = nullptr;
};

class TKagiSeries : public TChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TKagiSeries(TComponent* AOwner = nullptr);
  ~TKagiSeries() override;

  double ReversalAmount() const { return FReversalAmount; }
  void SetReversalAmount(double Value) { Change(FReversalAmount, Value); }
  bool AbsoluteReversal() const { return FAbsReversal; }
  void SetAbsoluteReversal(bool Value) { Change(FAbsReversal, Value); }
  TChartPen& UpSwing() const { return *FUpSwing; }
  void SetUpSwing(TChartPen* Value) { FUpSwing->Assign(*Value); }
  TChartPen& DownSwing() const { return *FDownSwing; }
  void SetDownSwing(TChartPen* Value) { FDownSwing->Assign(*Value); }
  TSeriesPointer& BuySymbol() const { return *FBuySymbol; }
  void SetBuySymbol(TSeriesPointer* Value) { FBuySymbol->Assign(*Value); }
  TSeriesPointer& SellSymbol() const { return *FSellSymbol; }
  void SetSellSymbol(TSeriesPointer* Value) { FSellSymbol->Assign(*Value); }

  // The Kagi line of the closes (drawn with Draw); its number of columns.
  int CalcColumns(bool Draw);

  int NumSampleValues() const override { return 10; }
  void PaintAllValues() override;
  double MinXValue() const override { return 0; }
  double MaxXValue() const override;
  int CountLegendItems() const override { return 2; }
  QString LegendString(int LegendIndex, TLegendTextStyle Style) const override;
  TColor LegendItemColor(int LegendIndex) const override;
  void DressForGallery(bool Enabled) override;

protected:
  // The symbols draw on the series' chart.
  void AddedToChart() override;
  void RemovedFromChart() override;

private:
  template <class T> void Change(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Repaint(); });
  }
  void Segment(double Column0, double Price0, double Column1, double Price1);

  double FReversalAmount = 0.03;
  bool FAbsReversal = false;
  std::unique_ptr<TChartPen> FUpSwing;
  std::unique_ptr<TChartPen> FDownSwing;
  std::unique_ptr<TSeriesPointer> FBuySymbol;
  std::unique_ptr<TSeriesPointer> FSellSymbol;
};

} // namespace plotiva
