// The indicators of technical analysis: functions of price bars (sources with
// Open, High, Low and Close lists) and of volumes, some drawing extra lines of
// their own beside the parent series.
#pragma once

#include "canvas/ChartPen.h"
#include "core/Component.h"
#include "functions/FunctionSupport.h"

#include <array>
#include <functional>
#include <memory>

namespace plotiva {

class TChartPen;

// Functions whose source must carry price bars.
#define KEL_PRICE_SOURCE                                                                           \
  bool AcceptsSource(const TChartSeries& Series) const override {                                  \
    return HasPriceLists(Series);                                                                  \
  }

class TStochasticFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  explicit TStochasticFunction(TComponent* AOwner = nullptr);
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;

private:
  struct TExtremes;
  std::unique_ptr<TExtremes> FSliding;
};

enum class TRSIStyle { rsiOpenClose, rsiClose };
extern const TEnumInfo RSIStyleInfo;

class TRSIFunction : public TKelMovingFunction {
  KEL_CLASS_INFO()
public:
  explicit TRSIFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  TRSIStyle Style() const { return FStyle; }
  void SetStyle(TRSIStyle Value) { SetAndRecalculate(FStyle, Value); }
  double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex) override;
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;

private:
  TRSIStyle FStyle = TRSIStyle::rsiOpenClose;
  TSlidingSums<2> FSums;
};

// Average true range.
class TATRFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TATRFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 14; }
  void AddPoints(TChartSeries* Source) override;
};

// Directional movement: the parent gets the average directional index, the up
// and down lines the directional indicators.
class TADXFunction : public TKelFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TADXFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 14; }
  TChartSeries& UpLine() const { return *FUp; }
  TChartSeries& DownLine() const { return *FDown; }
  TChartPen& UpLinePen() const;
  void SetUpLinePen(TChartPen* Value) { UpLinePen().Assign(*Value); }
  TChartPen& DownLinePen() const;
  void SetDownLinePen(TChartPen* Value) { DownLinePen().Assign(*Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TADXFuncEditor"); }

  const TCompanionList& Companions() const override { return FCompanions; }
  // Empties the up and down lines too.
  void ClearState() override { FCompanions.Clear(); }

private:
  TCompanionList FCompanions;
  TChartSeries* FUp;
  TChartSeries* FDown;
};

// A function that reads the volumes of another series, named by its Volume property.
class TVolumeFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TVolumeFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  TChartSeries* Volume() const { return FVolume.Get(); }
  // Cleared when that series is destroyed.
  void SetVolume(TChartSeries* Value);

protected:
  // The volume series' mandatory values (empty without one).
  std::span<const double> Volumes() const;

private:
  TComponentRef<TChartSeries> FVolume;
};

// On balance volume.
class TOBVFunction : public TVolumeFunction {
  KEL_CLASS_INFO()
public:
  explicit TOBVFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TOBVFuncEditor"); }
};

// Parabolic stop and reverse.
class TSARFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TSARFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double AccelerationFactor() const { return FAcceleration; }
  void SetAccelerationFactor(double Value) { SetAndRecalculate(FAcceleration, Value); }
  double MaxStep() const { return FMaxStep; }
  void SetMaxStep(double Value) { SetAndRecalculate(FMaxStep, Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TSARFuncEditor"); }

private:
  double FAcceleration = 0.02;
  double FMaxStep = 0.2;
};

// Close location value, weighted by volume and accumulated when asked.
class TCLVFunction : public TVolumeFunction {
  KEL_CLASS_INFO()
public:
  explicit TCLVFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  virtual bool DefaultAccumulate() const { return true; }
  bool Accumulate() const { return FAccumulate; }
  void SetAccumulate(bool Value) { SetAndRecalculate(FAccumulate, Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TCLVFuncEditor"); }

private:
  bool FAccumulate = true;
};

enum class TCMFStyle { cmfLine, cmfArea, cmfVolume, cmfHistogram };
extern const TEnumInfo CMFStyleInfo;

// Chaikin's money flow, shown as the parent's line or as one of three companions.
class TMoneyFlowFunction : public TCLVFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TMoneyFlowFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 21; }
  bool DefaultAccumulate() const override { return false; }
  TCMFStyle CMFStyle() const { return FStyle; }
  void SetCMFStyle(TCMFStyle Value) { SetAndRecalculate(FStyle, Value); }
  TColor UpColor() const { return FUpColor; }
  void SetUpColor(TColor Value) { SetAndRecalculate(FUpColor, Value); }
  TColor DownColor() const { return FDownColor; }
  void SetDownColor(TColor Value) { SetAndRecalculate(FDownColor, Value); }
  TChartPen& AreaPen() const;
  void SetAreaPen(TChartPen* Value) { AreaPen().Assign(*Value); }
  TChartPen& HistogramPen() const;
  void SetHistogramPen(TChartPen* Value) { HistogramPen().Assign(*Value); }
  TChartSeries& VolumeCompanion() const { return *FVolumeLine; }
  TChartSeries& AreaCompanion() const { return *FArea; }
  TChartSeries& HistogramCompanion() const { return *FHistogram; }
  void AddPoints(TChartSeries* Source) override;
  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }
  QString EditorClassName() const override { return QStringLiteral("TMoneyFlowFuncEditor"); }

private:
  // Shows the flow in Target (null: the parent's own line).
  void Show(TChartSeries* Target);
  TCMFStyle FStyle = TCMFStyle::cmfLine;
  TColor FUpColor = 0x008000;
  TColor FDownColor = 0x0000FF;
  TCompanionList FCompanions;
  TChartSeries* FVolumeLine;
  TChartSeries* FArea;
  TChartSeries* FHistogram;
};

// Relative vigour index, with its signal line.
class TRVIFunction : public TKelFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TRVIFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 10; }
  TChartSeries& SignalLine() const { return *FSignal; }
  TChartPen& SignalPen() const;
  void SetSignalPen(TChartPen* Value) { SignalPen().Assign(*Value); }
  void AddPoints(TChartSeries* Source) override;
  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }
  QString EditorClassName() const override { return QStringLiteral("TRVIFuncEditor"); }

private:
  // The ratios the signal line averages; declared first so it outlives the line.
  std::unique_ptr<TChartSeries> FRatios;
  TCompanionList FCompanions;
  TChartSeries* FSignal;
};

// Awesome oscillator: the 5-bar minus the 34-bar average of the median prices.
class TAOFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TAOFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 1; }
  void AddPoints(TChartSeries* Source) override;
  // A volume series shows the sample.
  void DressGalleryChart(TCustomChart& Chart) override;
  QString EditorClassName() const override { return QStringLiteral("TRMSFuncEditor"); }
};

// Accelerator: the awesome oscillator minus its 5-bar average.
class TACFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TACFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 1; }
  void AddPoints(TChartSeries* Source) override;
  // A volume series shows the sample.
  void DressGalleryChart(TCustomChart& Chart) override;
  QString EditorClassName() const override { return QStringLiteral("TRMSFuncEditor"); }
};

// Jaw (the parent), teeth and lips: smoothed averages of the median prices,
// shifted forward.
class TAlligatorFunction : public TKelFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TAlligatorFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  TChartSeries& Teeth() const { return *FTeeth; }
  TChartSeries& Lips() const { return *FLips; }
  TChartPen& TeethPen() const;
  void SetTeethPen(TChartPen* Value) { TeethPen().Assign(*Value); }
  TChartPen& LipsPen() const;
  void SetLipsPen(TChartPen* Value) { LipsPen().Assign(*Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TAlligatorFuncEditor"); }

  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }

private:
  TCompanionList FCompanions;
  TChartSeries* FTeeth;
  TChartSeries* FLips;
};

// The alligator's gaps: jaw to teeth above zero, teeth to lips below, paired by X.
class TGatorFunction : public TKelFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TGatorFunction(TComponent* AOwner = nullptr);
  KEL_PRICE_SOURCE
  TChartSeries& LowerHistogram() const { return *FLower; }
  void AddPoints(TChartSeries* Source) override;
  // A volume series shows the sample.
  void DressGalleryChart(TCustomChart& Chart) override;

  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }

private:
  TCompanionList FCompanions;
  TChartSeries* FLower;
};

// Percentage volume oscillator: two exponential averages of the source compared.
class TPVOFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TPVOFunction(TComponent* AOwner = nullptr);
  ~TPVOFunction() override;
  double DefaultPeriod() const override { return 12; }
  int Period2() const { return FPeriod2; }
  // Recalculates even when unchanged.
  void SetPeriod2(int Value);
  bool Percentage() const { return FPercentage; }
  void SetPercentage(bool Value);
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TPVOFuncEditor"); }

private:
  int FPeriod2 = 26;
  bool FPercentage = true;
  std::unique_ptr<TPrivateSeries> FFast, FSlow;
};

// Commodity channel index.
class TCCIFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TCCIFunction(TComponent* AOwner = nullptr);
  ~TCCIFunction() override;
  KEL_PRICE_SOURCE
  double DefaultPeriod() const override { return 20; }
  // 0 counts as 1.
  double Constant() const { return FConstant; }
  void SetConstant(double Value) { SetAndRecalculate(FConstant, Value); }
  void AddPoints(TChartSeries* Source) override;
  QString EditorClassName() const override { return QStringLiteral("TCCIFuncEditor"); }

private:
  double FConstant = 0.015;
  std::unique_ptr<TPrivateSeries> FTypical, FAverage;
};

// Moving average convergence/divergence with its signal line and histogram.
class TMACDFunction : public TKelMovingFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TMACDFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 26; }
  double Period2() const { return FPeriod2; }
  // Below 1 stores 1.
  void SetPeriod2(double Value) { SetAndRecalculate(FPeriod2, std::max(1.0, Value)); }
  // The signal line's period.
  int Period3() const;
  void SetPeriod3(int Value);
  TChartPen& MACDPen() const;
  void SetMACDPen(TChartPen* Value) { MACDPen().Assign(*Value); }
  TChartPen& MACDExpPen() const;
  void SetMACDExpPen(TChartPen* Value) { MACDExpPen().Assign(*Value); }
  TChartPen& HistogramPen() const;
  void SetHistogramPen(TChartPen* Value) { HistogramPen().Assign(*Value); }
  TChartSeries& SignalLine() const { return *FSignal; }
  TChartSeries& Histogram() const { return *FHistogram; }
  void AddPoints(TChartSeries* Source) override;
  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }
  QString EditorClassName() const override { return QStringLiteral("TMACDFuncEditor"); }

private:
  TCompanionList FCompanions;
  TChartSeries* FSignal;
  TChartSeries* FHistogram;
  double FPeriod2 = 12;
  // Stands for the parent's pen while there is no parent.
  std::unique_ptr<TChartPen> FDetachedPen = std::make_unique<TChartPen>();
};

// Bands a number of standard deviations above (the parent) and below (the lower
// band) an average of the source.
class TBollingerFunction : public TKelFunction, public ICompanionOwner {
  KEL_CLASS_INFO()
public:
  explicit TBollingerFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 10; }
  double Deviation() const { return FDeviation; }
  void SetDeviation(double Value) { SetAndRecalculate(FDeviation, Value); }
  bool Exponential() const { return FExponential; }
  void SetExponential(bool Value) { SetAndRecalculate(FExponential, Value); }
  TChartPen& UpperBandPen() const;
  void SetUpperBandPen(TChartPen* Value) { UpperBandPen().Assign(*Value); }
  TChartPen& LowBandPen() const;
  void SetLowBandPen(TChartPen* Value) { LowBandPen().Assign(*Value); }
  TChartSeries& LowerBand() const { return *FLower; }
  void AddPoints(TChartSeries* Source) override;
  const TCompanionList& Companions() const override { return FCompanions; }
  void ClearState() override { FCompanions.Clear(); }
  QString EditorClassName() const override { return QStringLiteral("TBollingerFuncEditor"); }

private:
  double FDeviation = 2;
  bool FExponential = true;
  TCompanionList FCompanions;
  TChartSeries* FLower;
  // Stands for the parent's pen while there is no parent.
  std::unique_ptr<TChartPen> FDetachedPen = std::make_unique<TChartPen>();
};

} // namespace plotiva
