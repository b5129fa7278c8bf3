// The chart's axes: automatic ranges from the series, label increments and
// values, value to pixel mapping and back, the room an axis takes beside the
// plotting area, and the drawing of line, ticks, minor ticks, grids, labels and
// title in 2D and 3D. Custom axes live in a collection of the axes list.
#pragma once

#include "canvas/ChartPen.h"
#include "core/Component.h"
#include "core/Types.h"
#include "engine/EngineTypes.h"
#include "engine/Shapes.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TAxisUnits;
class TCustomAxisPanel;
class TChartSeries;
class TChartAxis;
class TChartCustomAxes;

enum class TPenLineMode { lmLine, lmCylinder, lmRectangle };
enum class TAxisLabelAlign { alDefault, alOpposite };
enum class TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText, talPointValue };
enum class TDateTimeStep {
  dtOneMicroSecond,
  dtOneMillisecond,
  dtOneSecond,
  dtFiveSeconds,
  dtTenSeconds,
  dtFifteenSeconds,
  dtThirtySeconds,
  dtOneMinute,
  dtFiveMinutes,
  dtTenMinutes,
  dtFifteenMinutes,
  dtThirtyMinutes,
  dtOneHour,
  dtTwoHours,
  dtSixHours,
  dtTwelveHours,
  dtOneDay,
  dtTwoDays,
  dtThreeDays,
  dtOneWeek,
  dtHalfMonth,
  dtOneMonth,
  dtTwoMonths,
  dtThreeMonths,
  dtFourMonths,
  dtSixMonths,
  dtOneYear,
  dtNone
};
extern const TEnumInfo PenLineModeInfo;
extern const TEnumInfo AxisLabelAlignInfo;
extern const TEnumInfo AxisLabelStyleInfo;

constexpr double MinAxisIncrement = 1e-12;
constexpr double MinAxisRange = 1e-10;
constexpr int MaxPixelPos = 32767;
// More labels than this are never generated.
constexpr int MaxAxisLabels = 10000;
// Logarithmic bases nearer to 1 than this are refused.
constexpr double MinLogBaseDistance = 1e-3;
// Length in days of each date-time step (dtNone has none).
double DateTimeStepLength(TDateTimeStep Step);
// The next value of 0.1, 0.2, 0.5, 1, 2, 5, 10, ... above X (1 for infinity).
double NextNiceStep(double X);
// Date rounded to a calendar step (see the label values).
double RoundDateToStep(TDateTimeStep Step, double Date);

// The axis line pen: width 2 by default and a line, cylinder or box shape.
class TChartAxisPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TChartAxisPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  TPenLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TPenLineMode Value) { SetField(FLineMode, Value); }

private:
  TPenLineMode FLineMode = TPenLineMode::lmLine;
};

// The grid pen: dotted gray, with centring, thinning and the side-wall depth.
class TAxisGridPen : public TDottedGrayPen {
  KEL_CLASS_INFO()
public:
  explicit TAxisGridPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value) { SetField(FCentered, Value); }
  // Every DrawEvery-th tick gets a line; values below 1 act as 1.
  int DrawEvery() const { return FDrawEvery; }
  void SetDrawEvery(int Value) { SetField(FDrawEvery, Value); }
  double ZPosition() const { return FZPosition; }
  void SetZPosition(double Value) { SetField(FZPosition, Value); }
  // "ZZero" from older files, whose grids could default to another depth: True
  // puts the grid at depth 0. Ours default to 0 and never need to write it.
  void DefineProperties(TDefinedProperties& Props) override;

private:
  bool FCentered = false;
  int FDrawEvery = 1;
  double FZPosition = 0;
};

// Tick pens: dark gray.
class TTicks : public TDarkGrayPen {
  KEL_CLASS_INFO()
public:
  explicit TTicks(std::function<void(TGraphicsObject&)> OnChangeEvent = {})
      : TDarkGrayPen(std::move(OnChangeEvent)) {}
};

class TChartAxisTitle : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  TChartAxisTitle(TCustomKelPanel* AChart, int DefaultAngle);
  int Angle() const { return FAngle; }
  void SetAngle(int Value) { SetShapeField(FAngle, Value); }
  int DefaultAngle() const { return FDefaultAngle; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { SetShapeField(FCaption, Value); }
  // Inside the rectangle the title was last drawn in.
  bool Clicked(int X, int Y) const;
  bool ShouldDraw() const { return Visible() && !FCaption.isEmpty(); }
  TRect LastRect{};

private:
  int FAngle;
  int FDefaultAngle;
  QString FCaption;
};

// One label of an axis: a value with an optional text and format of its own.
class TAxisItem {
public:
  TAxisItem(TChartAxis& Axis, double AValue, const QString& AText)
      : Value(AValue), Text(AText), FAxis(Axis) {}
  // The own format, made on first use.
  TKelCustomShape& Format();
  // The own format when it exists, else the shared one of the items.
  TKelCustomShape& EffectiveFormat() const;
  double Value;
  QString Text;
  int LabelPos = 0;

private:
  TChartAxis& FAxis;
  std::unique_ptr<TKelCustomShape> FFormat;
};

class TAxisItems {
public:
  explicit TAxisItems(TChartAxis& Axis);
  ~TAxisItems();
  // True: regenerated at every paint from the label style.
  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool Value) { FAutomatic = Value; }
  TKelCustomShape& Format() const { return *FFormat; }
  int Count() const { return int(FItems.size()); }
  TAxisItem& Item(int Index) const { return *FItems.at(std::size_t(Index)); }
  TAxisItem& Add(double Value, const QString& Text = QString());
  void Clear() { FItems.clear(); }

private:
  TChartAxis& FAxis;
  bool FAutomatic = true;
  std::unique_ptr<TKelCustomShape> FFormat;
  std::vector<std::unique_ptr<TAxisItem>> FItems;
};

class TChartAxis : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  // An axis of Chart at the given side. Standard axes have no collection and the
  // chart lists them itself; a custom axis (made by the custom axes collection)
  // joins the chart's axes list here.
  TChartAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool Horizontal, bool OtherSide,
             TCollection* Collection = nullptr);
  ~TChartAxis() override;

  TCustomAxisPanel* ParentChart() const { return FChart; }
  // "Left", "Bottom", ... for the standard axes; the element name of the drawing.
  QString Identifier() const;
  virtual bool IsDepthAxis() const { return false; }
  bool IsCustom() const { return Collection() != nullptr; }
  // Unique for the life of the process: no other axis, not even one made later at
  // the same address, has it.
  std::uint64_t SerialId() const { return FSerialId; }

  // ---- published ------------------------------------------------------------------
  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool Value);
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool Value);
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool Value);
  double Increment() const { return FDesiredIncrement; }
  // Negative values raise "Axis increment must be >= 0".
  void SetIncrement(double Value);
  double Maximum() const { return FMaximumValue; }
  void SetMaximum(double Value);
  double Minimum() const { return FMinimumValue; }
  void SetMinimum(double Value);
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool Value);
  double LogarithmicBase() const { return FLogarithmicBase; }
  void SetLogarithmicBase(double Value);
  int MaximumOffset() const { return FMaximumOffset; }
  void SetMaximumOffset(int Value) { Change(FMaximumOffset, Value); }
  int MinimumOffset() const { return FMinimumOffset; }
  void SetMinimumOffset(int Value) { Change(FMinimumOffset, Value); }
  bool MaximumRound() const { return FMaximumRound; }
  void SetMaximumRound(bool Value) { Change(FMaximumRound, Value); }
  bool MinimumRound() const { return FMinimumRound; }
  void SetMinimumRound(bool Value) { Change(FMinimumRound, Value); }
  TChartAxisPen& Axis() const { return *FAxisPen; }
  void SetAxis(TChartAxisPen* Value) { FAxisPen->Assign(*Value); }
  double ZPosition() const { return FZPosition; }
  // 0 is kept as 0.01 so that the axis never sits exactly on the front plane.
  void SetZPosition(double Value);
  double DefaultZPosition() const { return FDefaultZPosition; }
  int TitleSize() const { return FTitleSize; }
  void SetTitleSize(int Value) { Change(FTitleSize, Value); }
  TAxisGridPen& Grid() const { return *FGrid; }
  void SetGrid(TAxisGridPen* Value) { FGrid->Assign(*Value); }
  TAxisLabelAlign LabelsAlign() const { return FLabelsAlign; }
  void SetLabelsAlign(TAxisLabelAlign Value) { Change(FLabelsAlign, Value); }
  bool LabelsAlternate() const { return FLabelsAlternate; }
  void SetLabelsAlternate(bool Value) { Change(FLabelsAlternate, Value); }
  int LabelsAngle() const { return FLabelsAngle; }
  // Kept within 0..359.
  void SetLabelsAngle(int Value);
  TAxisItems& Items() const { return *FItems; }
  bool Labels() const { return FItems->Format().Visible(); }
  void SetLabels(bool Value) { FItems->Format().SetVisible(Value); }
  TKelFont& LabelsFont() const { return FItems->Format().Font(); }
  void SetLabelsFont(TKelFont* Value) { LabelsFont().Assign(*Value); }
  bool LabelsOnAxis() const { return FLabelsOnAxis; }
  void SetLabelsOnAxis(bool Value) { Change(FLabelsOnAxis, Value); }
  int LabelsSeparation() const { return FLabelsSeparation; }
  // Negative values raise "Labels Separation % must be greater than 0".
  void SetLabelsSeparation(int Value);
  int LabelsSize() const { return FLabelsSize; }
  void SetLabelsSize(int Value) { Change(FLabelsSize, Value); }
  TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TAxisLabelStyle Value) { Change(FLabelStyle, Value); }
  bool LabelsExponent() const { return FLabelsExponent; }
  void SetLabelsExponent(bool Value) { Change(FLabelsExponent, Value); }
  bool LabelsMultiLine() const { return FLabelsMultiLine; }
  void SetLabelsMultiLine(bool Value) { Change(FLabelsMultiLine, Value); }
  bool RoundFirstLabel() const { return FRoundFirstLabel; }
  void SetRoundFirstLabel(bool Value) { Change(FRoundFirstLabel, Value); }
  const QString& AxisValuesFormat() const { return FAxisValuesFormat; }
  void SetAxisValuesFormat(const QString& Value) { Change(FAxisValuesFormat, Value); }
  static QString DefaultAxisValuesFormat() { return QStringLiteral("#,##0.###"); }
  const QString& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const QString& Value) { Change(FDateTimeFormat, Value); }
  bool ExactDateTime() const { return FExactDateTime; }
  void SetExactDateTime(bool Value) { Change(FExactDateTime, Value); }
  bool LabelsBehind() const { return FLabelsBehind; }
  void SetLabelsBehind(bool Value) { Change(FLabelsBehind, Value); }
  bool LabelsGridIgnoresLabelSize() const { return FLabelsGridIgnoresLabelSize; }
  void SetLabelsGridIgnoresLabelSize(bool Value) { Change(FLabelsGridIgnoresLabelSize, Value); }
  TChartHiddenPen& MinorGrid() const { return *FMinorGrid; }
  void SetMinorGrid(TChartHiddenPen* Value) { FMinorGrid->Assign(*Value); }
  int MinorTickCount() const { return FMinorTickCount; }
  void SetMinorTickCount(int Value) { Change(FMinorTickCount, Value); }
  int MinorTickLength() const { return FMinorTickLength; }
  void SetMinorTickLength(int Value) { Change(FMinorTickLength, Value); }
  TTicks& MinorTicks() const { return *FMinorTicks; }
  void SetMinorTicks(TTicks* Value) { FMinorTicks->Assign(*Value); }
  TTicks& Ticks() const { return *FTicks; }
  void SetTicks(TTicks* Value) { FTicks->Assign(*Value); }
  TTicks& TicksInner() const { return *FTicksInner; }
  void SetTicksInner(TTicks* Value) { FTicksInner->Assign(*Value); }
  int TickInnerLength() const { return FTickInnerLength; }
  void SetTickInnerLength(int Value) { Change(FTickInnerLength, Value); }
  int TickLength() const { return FTickLength; }
  void SetTickLength(int Value) { Change(FTickLength, Value); }
  bool TickOnLabelsOnly() const { return FTickOnLabelsOnly; }
  void SetTickOnLabelsOnly(bool Value) { Change(FTickOnLabelsOnly, Value); }
  bool UsePartnerAxis() const { return FUsePartnerAxis; }
  void SetUsePartnerAxis(bool Value) { Change(FUsePartnerAxis, Value); }
  TChartAxis* PartnerAxis() const { return FPartnerAxis; }
  void SetPartnerAxis(TChartAxis* Value) { Change(FPartnerAxis, Value); }
  bool Inverted() const { return FInverted; }
  virtual void SetInverted(bool Value) { Change(FInverted, Value); }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool Value);
  bool OtherSide() const { return FOtherSide; }
  void SetOtherSide(bool Value) { Change(FOtherSide, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  bool DefaultVisible() const { return FDefaultVisible; }
  double StartPosition() const { return FStartPosition; }
  void SetStartPosition(double Value) { Change(FStartPosition, Value); }
  double EndPosition() const { return FEndPosition; }
  void SetEndPosition(double Value) { Change(FEndPosition, Value); }
  double PositionPercent() const { return FPositionPercent; }
  void SetPositionPercent(double Value) { Change(FPositionPercent, Value); }
  TKelUnits PositionUnits() const { return FPositionUnits; }
  void SetPositionUnits(TKelUnits Value) { Change(FPositionUnits, Value); }
  // Created on first read.
  TChartAxisTitle& Title();
  TChartAxisTitle* ExistingTitle() const { return FTitle.get(); }
  void SetTitle(TChartAxisTitle* Value) { Title().Assign(*Value); }
  // A custom axis follows its master's range.
  TChartAxis* MasterAxis() const { return FMasterAxis; }
  void SetMasterAxis(TChartAxis* Value) { FMasterAxis = Value; }

  std::function<void(TChartAxis& Sender, int& X, int& Y, int& Z, QString& Text, bool& DrawLabel)>
      OnDrawLabel;

  // ---- range ------------------------------------------------------------------------
  // The chart's extremes for this axis.
  void CalcMinMax(double& AMin, double& AMax) const;
  void AdjustMaxMin();
  // The pixel span, then the series margins of Margins (Left/Right or Top/Bottom).
  void AdjustMaxMinRect(const TRect& Margins);
  bool IsDateTime() const;
  // Value moved forward by Increment: by calendar (months keep their day) when the
  // axis shows exact date-times and Increment is a step of half a month or longer,
  // else by plain addition.
  double StepForward(double Value, double Increment) const;
  TAxisLabelStyle CalcLabelStyle() const;
  // Stops the automatic range and shows AMin..AMax (this axis and its followers).
  void SetMinMax(double AMin, double AMax);
  void Scroll(double Offset, bool CheckLimits);
  void Hide() { SetVisible(false); }

  // ---- increments and labels -------------------------------------------------------
  double CalcIncrement();
  double CalcXYIncrement(int MaxLabelSize) const;
  // The label values of the current range (talValue), highest first unless
  // logarithmic; at most MaxAxisLabels.
  std::vector<double> LabelValues();
  virtual QString LabelValue(double Value) const;
  int LabelWidth(double Value) const;
  int LabelHeight(double Value) const;
  int MaxLabelsWidth() const;

  // ---- value mapping of the current paint ----------------------------------------
  int CalcXPosValue(double Value) const;
  int CalcYPosValue(double Value) const;
  int CalcPosValue(double Value) const {
    return FHorizontal ? CalcXPosValue(Value) : CalcYPosValue(Value);
  }
  double CalcPosPoint(int Pixel) const { return InternalCalcPosPoint(Pixel); }
  double InternalCalcPosPoint(int Pixel) const;
  int CalcSizeValue(double Value) const;

  // ---- pipeline steps ---------------------------------------------------------------
  void CalcLabelSizes();
  // Shrinks R by the room of labels, ticks and title. IsStandard: one of the first
  // five axes of the list.
  void CalcRect(TRect& R, bool IsStandard);
  void Draw(bool CalcPosAxis);
  // Redraws only the grid lines on the side walls (the view looks from behind).
  void DrawSideGrids();
  void DrawAxisLabel(int X, int Y, int Angle, const QString& St, TKelCustomShape* Format, int Z);
  void CustomDraw(int APosLabels, int APosTitle, int APosAxis, bool GridVisible);
  void CustomDrawMinMax(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
                        double AMinimum, double AMaximum, double AIncrement);
  void CustomDrawStartEnd(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
                          int AStartPos, int AEndPos);
  void CustomDrawMinMaxStartEnd(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
                                double AMinimum, double AMaximum, double AIncrement, int AStartPos,
                                int AEndPos);
  bool Clicked(int X, int Y);
  bool Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }

  // ---- working state of the current paint ---------------------------------------
  double IMinimum = 0;
  double IMaximum = 0;
  double IRange = 0;
  bool IRangeZero = true;
  int IStartPos = 0;
  int IEndPos = 0;
  int IAxisSize = 0;
  int ICenterPos = 0;
  double IAxisSizeRange = 0;
  double ILogMin = 0;
  double ILogMax = 0;
  double IRangeLog = 0;
  double IAxisLogSizeRange = 0;
  int IZPos = 0;
  bool IAxisDateTime = false;
  std::vector<int> Tick;
  bool IVisible = true;
  int IGapSize = 0;
  int IWallSize = 0;
  bool IHideBackGrid = false;
  bool IHideSideGrid = false;
  bool IUseKelMaxPixelPos = true;
  int PosAxis = 0;
  int PosLabels = 0;
  int PosTitle = 0;
  // The margins of the last AdjustMaxMinRect.
  TRect LastMargins;
  // The label band: the largest label extent across the axis (both rows with
  // LabelsAlternate), the title extent, as the last CalcLabelSizes measured them.
  int ILabelBand = 0;
  int ITitleBand = 0;
  // Hooks of other components: reduces the maximum by what it returns; adjusts
  // each label value before it is added.
  std::function<double(double FirstLabel)> MaxLabelHook;
  std::function<void(double& Value)> NextLabelHook;
  // The increment of the current paint.
  double IIncrement = 0;
  // Units a series of the axis asked for at the last range calculation (see
  // TChartSeries::AxisUnits): pixels then follow units, labels still values.
  std::shared_ptr<const TAxisUnits> IUnits;
  double IUnitsMin = 0;
  double IUnitsMax = 0;
  double IUnitsSizeRange = 0;

protected:
  void InitVisible(bool Value) { FVisible = FDefaultVisible = Value; }
  // Stores and repaints the chart on a real change.
  template <class T> void Change(T& Field, const T& Value);
  // Recomputes the sizes that depend on the range and the span.
  void RecalcRanges();
  void CalcPixelSpan();
  void CalcPosAxis();
  virtual double ChartDepth() const;

private:
  friend class TAxisItem;
  friend class TChartCustomAxes;
  void Init();
  void AttributeChanged();
  bool ChangesInvisible() const;
  void DetachFromChart();
  // Label generation (steps of the paint).
  double InternalCalcIncrement();
  int LabelSizeAlong(const QString& Text) const;
  double FirstLabelValue(double Inc, int Step) const;
  double StepDown(double Value, double Inc, int Step, int Index, double First) const;
  int DateTimeStepOf(double Inc) const;
  std::vector<double> LogLabelValues() const;
  void CalcLabels();
  void AddSeriesLabels(TAxisLabelStyle Style);
  void AddDepthTitles();
  void AddUserItems();
  void AddLabel(double Value, int Pixel, const QString& Text);
  void AddValueLabels();
  // The units of the first active series of the axis that asks for some.
  std::shared_ptr<const TAxisUnits> FindUnits() const;
  // Pixels from the minimum's end of a linear axis to Value, unrounded.
  double LinearOffset(double Value) const;
  void AddTick(int Pixel);
  // Drawing.
  void DrawParts();
  void DrawTitle();
  void DrawLine();
  void DrawTicks();
  void DrawTickLine(int Pos, int From, int To);
  void DrawMinorTicks();
  void DrawGrid();
  void DrawGridLine(int Pos, bool Side);
  void DrawItems();
  void DrawOneLabel(double Value, int Pixel, const QString& Text, TKelCustomShape& Format);
  void DrawLabelLines(int X, int Y, int Z, int Angle, const QStringList& Lines, int s);
  int OuterDirection() const;
  int DepthOfLabels() const;
  // The largest label extent along the axis, as the last CalcLabelSizes measured it.
  int ILabelAlong = 0;

  TCustomAxisPanel* FChart;
  QString FIdentifier;
  bool FHorizontal;
  bool FOtherSide;
  const bool FDefaultOtherSide; // the side the axis was made for
  bool FAutomatic = true;
  bool FAutomaticMaximum = true;
  bool FAutomaticMinimum = true;
  double FDesiredIncrement = 0;
  double FMaximumValue = 0;
  double FMinimumValue = 0;
  bool FLogarithmic = false;
  double FLogarithmicBase = 10;
  int FMaximumOffset = 0;
  int FMinimumOffset = 0;
  bool FMaximumRound = false;
  bool FMinimumRound = false;
  std::unique_ptr<TChartAxisPen> FAxisPen;
  double FZPosition = 0;
  double FDefaultZPosition = 0;
  int FTitleSize = 0;
  std::unique_ptr<TAxisGridPen> FGrid;
  TAxisLabelAlign FLabelsAlign = TAxisLabelAlign::alDefault;
  bool FLabelsAlternate = false;
  int FLabelsAngle = 0;
  std::unique_ptr<TAxisItems> FItems;
  bool FLabelsOnAxis = true;
  int FLabelsSeparation = 10;
  int FLabelsSize = 0;
  TAxisLabelStyle FLabelStyle = TAxisLabelStyle::talAuto;
  bool FLabelsExponent = false;
  bool FLabelsMultiLine = false;
  bool FRoundFirstLabel = true;
  QString FAxisValuesFormat = DefaultAxisValuesFormat();
  QString FDateTimeFormat;
  bool FExactDateTime = true;
  bool FLabelsBehind = false;
  bool FLabelsGridIgnoresLabelSize = false;
  std::unique_ptr<TChartHiddenPen> FMinorGrid;
  int FMinorTickCount = 3;
  int FMinorTickLength = 2;
  std::unique_ptr<TTicks> FMinorTicks;
  std::unique_ptr<TTicks> FTicks;
  std::unique_ptr<TTicks> FTicksInner;
  int FTickInnerLength = 0;
  int FTickLength = 4;
  bool FTickOnLabelsOnly = true;
  bool FUsePartnerAxis = false;
  TChartAxis* FPartnerAxis = nullptr;
  bool FInverted = false;
  bool FVisible = true;
  bool FDefaultVisible = true;
  double FStartPosition = 0;
  double FEndPosition = 100;
  double FPositionPercent = 0;
  TKelUnits FPositionUnits = TKelUnits::muPercent;
  std::unique_ptr<TChartAxisTitle> FTitle;
  TChartAxis* FMasterAxis = nullptr;
  bool FSettingMinMax = false;
  std::uint64_t FSerialId;
  int FAlternateRow = 0;
};

// The depth axes: hidden unless shown; inverting one inverts its partner.
class TChartDepthAxis : public TChartAxis {
  KEL_CLASS_INFO()
public:
  TChartDepthAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool OtherSide);
  bool IsDepthAxis() const override { return true; }
  void SetInverted(bool Value) override;
  bool LabelsAsSeriesTitles() const { return FLabelsAsSeriesTitles; }
  void SetLabelsAsSeriesTitles(bool Value) { Change(FLabelsAsSeriesTitles, Value); }
  TChartDepthAxis* Partner = nullptr;

protected:
  double ChartDepth() const override;

private:
  bool FLabelsAsSeriesTitles = true;
};

// The user's axes; removing one resets the series and axes that referred to it.
class TChartCustomAxes : public TCollection {
  KEL_CLASS_INFO()
public:
  explicit TChartCustomAxes(TCustomAxisPanel* Chart);
  TChartAxis* Axis(int Index) const { return static_cast<TChartAxis*>(Item(Index)); }
  TChartAxis* AddAxis() { return static_cast<TChartAxis*>(Add()); }
  // Gives every custom axis whose master is Axis the range of Axis.
  void ResetScales(TChartAxis& Axis);

private:
  TCustomAxisPanel* FChart;
};

// All axes of a chart, the six standard ones first (owned), then the custom ones
// (owned by the custom axes collection).
class TChartAxes {
  struct TSlotDeleter {
    bool Owned = true;
    void operator()(TChartAxis* Axis) const;
  };

public:
  using TSlot = std::unique_ptr<TChartAxis, TSlotDeleter>;
  TChartAxes();
  ~TChartAxes();
  int Count() const { return int(FItems.size()); }
  TChartAxis* Item(int Index) const { return FItems[size_t(Index)].get(); }
  TChartAxis* Add(std::unique_ptr<TChartAxis> Axis);
  // Lists an axis owned elsewhere.
  void AddReference(TChartAxis* Axis);
  void Remove(TChartAxis* Axis);
  int IndexOf(const TChartAxis* Axis) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  TChartAxis* Left() const { return Standard(2); }
  TChartAxis* Top() const { return Standard(1); }
  TChartAxis* Right() const { return Standard(3); }
  TChartAxis* Bottom() const { return Standard(0); }
  TChartAxis* Depth() const { return Standard(4); }
  TChartAxis* DepthTop() const { return Standard(5); }
  // The custom axes, made on first use.
  TChartCustomAxes& CustomAxes();
  TChartCustomAxes* ExistingCustomAxes() const { return FCustomAxes.get(); }
  bool FastCalc() const { return FFastCalc; }
  // Re-chooses the position functions of every axis.
  void SetFastCalc(bool Value);
  // Automatic range on every axis.
  void Reset();
  void Hide();
  // The list is going away with its chart: custom axes leave without cleaning up.
  bool Destroying() const { return FDestroying; }

  // Asked for the label position of each axis that is not shown, when assigned.
  std::function<void(TChartAxis& Axis)> LabelPosition;
  // The chart's label events: the text of a label (series null and index -1 for
  // a value label) and the next label value of an axis.
  std::function<void(TChartAxis& Sender, TChartSeries* Series, int ValueIndex, QString& Text)>
      OnGetAxisLabel;
  std::function<void(TChartAxis& Sender, int LabelIndex, double& LabelValue, bool& Stop)>
      OnGetNextAxisLabel;
  // Called before an axis draws its grid.
  std::function<void(TChartAxis& Sender)> OnDrawAxisGrid;

private:
  TChartAxis* Standard(int Index) const { return Index < Count() ? Item(Index) : nullptr; }
  std::vector<TSlot> FItems;
  std::unique_ptr<TChartCustomAxes> FCustomAxes;
  TCustomAxisPanel* FChart = nullptr;
  bool FFastCalc = false;
  bool FDestroying = false;
};

template <class T> void TChartAxis::Change(T& Field, const T& Value) {
  SetIfChanged(Field, Value, [this] { AttributeChanged(); });
}

} // namespace plotiva
