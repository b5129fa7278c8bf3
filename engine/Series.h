// The series base: points in value lists with labels, colours and visuals, the
// add, delete and sort operations, dependents and data sources, axes, depth
// slots, the visible range, drawing order, legend texts and sample values.
// Series types override the virtual operations.
#pragma once

#include "core/DefinedProperties.h"
#include "core/Types.h"
#include "engine/ChartElement.h"
#include "engine/EngineTypes.h"
#include "engine/KelFunction.h"
#include "engine/Marks.h"
#include "engine/Palettes.h"
#include "engine/SeriesGroups.h"
#include "engine/SeriesSource.h"
#include "engine/ValueLists.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace plotiva {

class TAxisUnits;
class TChartAxis;
class TChartSeries;
class TCustomChartLegend;
class TCustomAxisPanel;
class TDataSourcesList;

enum class THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum class TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
extern const TEnumInfo HorizAxisInfo;
extern const TEnumInfo VertAxisInfo;

// Change reports a series sends to the series that depend on it.
enum class TSeriesChange { scAdded, scDeleted, scModified, scCleared, scRefreshed };

// Which changes of a source series a dependent series follows.
enum TSeriesRecalcOption : std::uint32_t {
  rOnDelete = 1u << 0,
  rOnModify = 1u << 1,
  rOnInsert = 1u << 2,
  rOnClear = 1u << 3
};
using TSeriesRecalcOptions = std::uint32_t;
constexpr TSeriesRecalcOptions AllRecalcOptions = rOnDelete | rOnModify | rOnInsert | rOnClear;
extern const TEnumInfo SeriesRecalcOptionsInfo;

// Editor and file behaviour of a series (bits 0 to 5 in this order).
enum TChartSeriesStyleFlag : std::uint32_t {
  tssIsTemplate = 1u << 0,
  tssDenyChangeType = 1u << 1,
  tssDenyDelete = 1u << 2,
  tssDenyClone = 1u << 3,
  tssIsPersistent = 1u << 4,
  tssHideDataSource = 1u << 5
};
using TChartSeriesStyle = std::uint32_t;

// The content of a legend item of one point.
enum class TLegendTextStyle {
  ltsPlain,
  ltsLeftValue,
  ltsRightValue,
  ltsLeftPercent,
  ltsRightPercent,
  ltsXValue,
  ltsValue,
  ltsPercent,
  ltsXAndValue,
  ltsXAndPercent,
  ltsXAndText
};
extern const TEnumInfo LegendTextStyleInfo;

// The colour at Index of the chart's palette (the default palette without chart).
TColor GetDefaultColor(const TCustomAxisPanel* Chart, int Index);
// The first palette colour the chart's series do not use yet (the last one when all are).
TColor GetFreeSeriesColor(const TCustomAxisPanel& Chart, bool CheckBackground,
                          const TChartSeries* Series);

// The sub-style names of a series class in index order; none for other classes.
QStringList SubStyleNames(const TClassInfo& SeriesClass);
// The index of the sub-style named Name (ignoring case) or given by its number; -1 when
// the class has no such sub-style.
int FindSubStyle(const TClassInfo& SeriesClass, const QString& NameOrNumber);

// Separates the columns of a legend text.
inline constexpr QChar LegendColumnSeparator = QChar(6);

class TCustomChartSeries : public TCustomChartElement {
  KEL_CLASS_INFO()
public:
  using TCustomChartElement::TCustomChartElement;

  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& Value);
  void SetActive(bool Value) override;
  const QString& Identifier() const { return FIdentifier; }
  void SetIdentifier(const QString& Value) { FIdentifier = Value; }
  const QString& LegendTitle() const { return FLegendTitle; }
  void SetLegendTitle(const QString& Value);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool Value);
  TChartSeriesStyle Style() const { return FStyle; }
  void SetStyle(TChartSeriesStyle Value) { FStyle = Value & 0x3Fu; }
  // A number free for the user's own use (data sources keep their keys here).
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  // Extra pixels the axes keep free for this series at each end.
  virtual void GetHorizMargins(int& Left, int& Right) {
    Left = 0;
    Right = 0;
  }
  virtual void GetVertMargins(int& Top, int& Bottom) {
    Top = 0;
    Bottom = 0;
  }
  // Runs on every active series at the start of each paint.
  virtual void PreparePaint() {}
  // Runs on every active series once a paint has been shown.
  virtual void FinishPaint() {}

  // The values stored beside the published properties: "Identifier" and "Style".
  void DefineProperties(TDefinedProperties& Props) override;

private:
  QString FTitle;
  QString FIdentifier;
  QString FLegendTitle;
  bool FShowInLegend = true;
  TChartSeriesStyle FStyle = 0;
  int FTag = 0;
};

class TChartSeries : public TCustomChartSeries, public IValueListOwner {
  KEL_CLASS_INFO()
public:
  explicit TChartSeries(TComponent* AOwner = nullptr);
  ~TChartSeries() override;

  // ---- value lists ---------------------------------------------------------------
  // Number of points (the X list's count).
  virtual int Count() const;
  TChartValueList& XValues() const { return *FX; }
  TChartValueList& YValues() const { return *FY; }
  const TChartValueLists& ValuesList() const { return FValuesList; }
  // The list carrying the value of a point (marks, percentages, totals) and the
  // one carrying its position.
  TChartValueList& MandatoryValueList() const { return *FMandatory; }
  TChartValueList& NotMandatoryValueList() const { return *FNotMandatory; }
  // The Y list carries the values and X the positions (false for horizontal series).
  bool YMandatory = true;
  virtual bool HasZValues() const { return false; }
  // The extra list (index 2 and up) named Name ignoring case, else the mandatory list.
  virtual TChartValueList& GetYValueList(const QString& Name) const;
  // Puts New in Old's place under Old's name and frees Old.
  void ReplaceList(TChartValueList* Old, std::unique_ptr<TChartValueList> New);
  TLabelsList& Labels() { return FLabels; }
  const TLabelsList& Labels() const { return FLabels; }
  TVisualsList& Visuals() { return FVisuals; }
  // The explicit point colours, or null while no point has one.
  const std::vector<TColor>* Colors() const { return FColors.get(); }

  // ---- adding points (index of the new point, -1 when OnBeforeAdd refused) -------
  virtual int AddXY(double AXValue, double AYValue, const QString& ALabel = QString(),
                    TColor AColor = clAutoColor);
  virtual int Add(double AValue, const QString& ALabel = QString(), TColor AColor = clAutoColor);
  int AddX(double AXValue, const QString& ALabel = QString(), TColor AColor = clAutoColor);
  int AddY(double AYValue, const QString& ALabel = QString(), TColor AColor = clAutoColor);
  virtual int AddNull(double Value);
  int AddNull(const QString& ALabel = QString());
  virtual int AddNullXY(double X, double Y, const QString& ALabel = QString());
  // Number of values taken; X and Y arrays of different lengths take the shorter.
  int AddArray(std::span<const double> Values);
  int AddArray(std::span<const int> Values);
  int AddArray(std::span<const double> XValues, std::span<const double> YValues);
  // Bulk loading: an empty series takes the arrays as its lists' storage without
  // copying them (the longer one is cut to the shorter); otherwise as AddArray.
  int TakeArrays(std::vector<double>&& XValues, std::vector<double>&& YValues);
  void SetNull(int ValueIndex, bool Null = true);

  // ---- removing points --------------------------------------------------------------
  virtual void Delete(int ValueIndex);
  virtual void Delete(int Start, int Quantity, bool RemoveGap = false);
  virtual void Clear();
  // Room for Count more points in every value list, for a fill of known length:
  // one allocation instead of a chain of growing ones.
  void ReservePoints(int Count);

  // ---- point access (indexes in [0, Count-1], else EChartException) -----------------
  virtual double GetxValue(int ValueIndex) const;
  virtual double GetyValue(int ValueIndex) const;
  double XValue(int ValueIndex) const { return GetxValue(ValueIndex); }
  double YValue(int ValueIndex) const { return GetyValue(ValueIndex); }
  void SetXValue(int ValueIndex, double Value);
  void SetYValue(int ValueIndex, double Value);
  QString XLabel(int ValueIndex) const;
  void SetXLabel(int ValueIndex, const QString& Value);
  bool IsNull(int ValueIndex) const;
  virtual double GetMarkValue(int ValueIndex) const {
    return MandatoryValueList().Value(ValueIndex);
  }
  virtual double GetOriginValue(int ValueIndex) const { return GetMarkValue(ValueIndex); }
  // The total that percentages of marks and legend texts refer to.
  virtual double PercentTotal() const { return MandatoryValueList().TotalABS(); }
  // A point the series made for itself while painting: never stored in files and
  // never copied by the series that take their points from this one.
  virtual bool InternalPoint(int ValueIndex) const { return false; }
  // Whether any point is internal: saves the question per point for the others.
  virtual bool HasInternalPoints() const { return false; }
  // Takes the internal points away while another series computes from this one,
  // and makes them again afterwards.
  virtual void HideInternalPoints() {}
  virtual void RestoreInternalPoints() {}
  // False for a series that rewrites its positions itself: files then store none.
  virtual bool PositionsAreData() const { return true; }
  virtual double MaxXValue() const { return FX->MaxValue(); }
  virtual double MaxYValue() const { return FY->MaxValue(); }
  virtual double MinXValue() const { return FX->MinValue(); }
  virtual double MinYValue() const { return FY->MinValue(); }
  virtual double MaxZValue() const { return ZOrder(); }
  virtual double MinZValue() const { return ZOrder(); }
  // Exchanges two points in every value list, the colours, labels and visuals.
  void SwapValueIndex(int A, int B) override;

  // ---- colours ----------------------------------------------------------------------
  TColor SeriesColor() const { return FColor == clAutoColor ? ISeriesColor : FColor; }
  virtual void SetSeriesColor(TColor Value);
  TColor StoredColor() const { return FColor; }
  bool ColorEachPoint() const { return FColorEachPoint; }
  virtual void SetColorEachPoint(bool Value);
  virtual TColor GetValueColor(int ValueIndex) const;
  // Creates the colour list on the first explicit colour; EChartException past the end.
  void SetValueColor(int ValueIndex, TColor Color);
  // GetValueColor of a point that exists; EChartException otherwise.
  TColor ValueColor(int ValueIndex) const;
  void ColorRange(const TChartValueList& List, double FromValue, double ToValue, TColor Color);
  virtual TColor LegendItemColor(int ValueIndex) const { return GetValueColor(ValueIndex); }
  TColor ISeriesColor = clAutoColor;

  // ---- marks ------------------------------------------------------------------------
  TSeriesMarks& Marks() const { return *FMarks; }
  // The label of the point (what marks show for smsLabel).
  void SetMarkText(int ValueIndex, const QString& Text) { SetXLabel(ValueIndex, Text); }
  QString ValueMarkText(int ValueIndex) const { return XLabel(ValueIndex); }
  void SetValueMarkText(int ValueIndex, const QString& Text) { SetXLabel(ValueIndex, Text); }
  // The mark text of a point: an item's own text or the marks style's text, then OnGetMarkText.
  virtual QString GetMarkText(int ValueIndex) const;
  // The point's share of the total of absolute values; AddTotal appends "of <total>".
  QString MarkPercent(int ValueIndex, bool AddTotal) const;
  // Adjusts a mark's position (series types) and draws it in the point's colour.
  virtual void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position);
  // The widest mark text of the visible points.
  int MaxMarkWidth() const;

  // ---- formats ----------------------------------------------------------------------
  const QString& ValueFormat() const { return FValueFormat; }
  virtual void SetValueFormat(const QString& Value);
  const QString& PercentFormat() const { return FPercentFormat; }
  void SetPercentFormat(const QString& Value);
  static QString DefaultValueFormat() { return QStringLiteral("#,##0.###"); }
  static QString DefaultPercentFormat() { return QStringLiteral("##0.## %"); }

  // ---- axes ---------------------------------------------------------------------
  THorizAxis HorizAxis() const { return FHorizAxis; }
  void SetHorizAxis(THorizAxis Value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis Value);
  TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
  void SetCustomHorizAxis(TChartAxis* Value);
  TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
  void SetCustomVertAxis(TChartAxis* Value);
  // The axes the series is drawn against (null without chart).
  TChartAxis* GetHorizAxis() const;
  TChartAxis* GetVertAxis() const;
  virtual bool UseAxis() const { return true; }
  virtual bool CanZoomScroll() const { return UseAxis(); }
  virtual bool AssociatedToAxis(const TChartAxis& Axis) const;
  // The list shown on Axis: X for a horizontal axis, Y otherwise; null when not associated.
  virtual TChartValueList* AxisValueList(const TChartAxis& Axis) const;
  // Units Axis lays every series out in instead of plain values (trading days
  // one step apart); null keeps plain values.
  virtual std::shared_ptr<const TAxisUnits> AxisUnits(const TChartAxis& Axis) const {
    return nullptr;
  }

  // ---- position mapping (through the series' axes; 0 without them) ------------------
  virtual int CalcXPos(int ValueIndex) const { return CalcXPosValue(GetxValue(ValueIndex)); }
  virtual int CalcYPos(int ValueIndex) const { return CalcYPosValue(GetyValue(ValueIndex)); }
  virtual int CalcXPosValue(double Value) const;
  virtual int CalcYPosValue(double Value) const;
  int CalcPosValue(double Value) const {
    return YMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value);
  }
  int CalcXSizeValue(double Value) const;
  int CalcYSizeValue(double Value) const;
  virtual double XScreenToValue(int ScreenPos) const;
  virtual double YScreenToValue(int ScreenPos) const;
  QString XValueToText(double Value) const;
  QString YValueToText(double Value) const;
  virtual void GetPointPosition(int ValueIndex, int& X, int& Y) const {
    X = CalcXPos(ValueIndex);
    Y = CalcYPos(ValueIndex);
  }
  virtual bool ValueInChartRect(int ValueIndex) const;
  // The point under (X, Y), or -1 (series types hit-test).
  virtual int Clicked(int X, int Y) { return -1; }
  int Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }
  // Whether (X, Y) lies on the symbol of point ValueIndex; series without symbols: never.
  virtual bool PointerHit(int ValueIndex, int X, int Y) const { return false; }
  // A zoom series turns zoom rectangles into values itself.
  bool ZoomSeries() const { return FZoomSeries; }
  void GetCursorValues(double& X, double& Y) const;
  int GetCursorValueIndex();

  // ---- depth --------------------------------------------------------------------
  int ZOrder() const { return FZOrder == -1 ? IZOrder : FZOrder; }
  void SetZOrder(int Value);
  int Depth() const { return FDepth; }
  void SetDepth(int Value);
  virtual void AssignZOrder();
  virtual void CalcDepthPositions();
  virtual bool HasSameZOrderSeries() const;
  virtual bool DepthDrawsForward() const;
  int IZOrder = 0;
  int StartZ = 0;
  int MiddleZ = 0;
  int EndZ = 0;

  // ---- drawing ------------------------------------------------------------------
  virtual void CalcFirstLastVisibleIndex();
  int FirstValueIndex() const { return FFirstVisibleIndex; }
  int LastValueIndex() const { return FLastVisibleIndex; }
  int VisibleCount() const;
  virtual bool DrawValuesForward() const;
  virtual bool DrawSeriesForward(int ValueIndex) const;
  // First and last visible index in drawing direction.
  int FirstDisplayedIndex() const {
    return DrawValuesForward() ? FFirstVisibleIndex : FLastVisibleIndex;
  }
  int LastDisplayedIndex() const {
    return DrawValuesForward() ? FLastVisibleIndex : FFirstVisibleIndex;
  }
  // An explicit drawing order of First..Last; none leaves Order empty.
  virtual void DrawOrder(int First, int Last, std::vector<int>& Order) {}
  // True when the series draws nothing of its points this paint.
  virtual bool DrawValuesSuppressed() const { return false; }
  virtual void NotifyBeforeDrawValues();
  virtual void NotifyAfterDrawValues();
  // Told just before and just after the series draws its points, beside the user's
  // BeforeDrawValues and AfterDrawValues (tools that clip the series). Not owned:
  // a listener removes itself before it goes.
  class IDrawListener {
  public:
    virtual ~IDrawListener() = default;
    virtual void SeriesDrawing(TChartSeries& Series, bool Before) = 0;
  };
  void AddDrawListener(IDrawListener* Listener);
  void RemoveDrawListener(IDrawListener* Listener);
  virtual void PaintAllValues();
  virtual void PaintValue(int ValueIndex) {}
  virtual void PaintMarks();
  // The name of the series' drawing group.
  QString ElementName() const;
  int SeriesIndex() const;
  // Compute the visible index range from the axis range.
  bool CalcVisiblePoints = true;
  bool DrawBetweenPoints = false;
  bool AllowSinglePoint = true;

  // ---- legend ---------------------------------------------------------------------
  // A legend of the series' own that formats its value texts (not owned; its owner
  // clears this before it goes).
  const TCustomChartLegend* ILegend = nullptr;
  virtual int CountLegendItems() const { return Count(); }
  virtual int LegendToValueIndex(int LegendIndex) const { return LegendIndex; }
  virtual QString LegendString(int LegendIndex, TLegendTextStyle Style) const;
  // Draws the legend symbol of a point (-1: of the series as a whole) in Rect.
  virtual void DrawLegend(int ValueIndex, const TRect& Rect);
  // May change the symbol's back colour and brush style.
  virtual void PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {}
  // The chart's default legend rectangle.
  virtual void PaintLegendSymbol(int ValueIndex, const TRect& Rect);

  // ---- ordering -------------------------------------------------------------------
  // Sorts by the mandatory list's order, then by the other list's; repaints when sorted.
  void CheckOrder();
  void SortByLabels(TChartListOrder Order = TChartListOrder::loAscending);

  // ---- update bracket -------------------------------------------------------------
  void BeginUpdate() { ++IUpdating; }
  // Nothing without BeginUpdate; the outermost one refreshes.
  void EndUpdate();
  bool Updating() const { return IUpdating > 0; }
  // Reports scRefreshed to the dependents and tells the chart's listeners.
  void RefreshSeries();

  // ---- data sources and dependents --------------------------------------------------
  TComponent* DataSource() const;
  // Makes Value the only source; null removes the current one.
  void SetDataSource(TComponent* Value);
  TDataSourcesList& DataSources();
  bool HasDataSources() const;
  void AddDataSource(TComponent* Source);
  void RemoveDataSource(TComponent* Source);
  void CheckDataSource();
  // The series that use this one as a data source.
  const TCustomSeriesList& LinkedSeries() const { return *FLinkedSeries; }
  virtual bool IsValidSourceOf(const TChartSeries& Series) const { return &Series != this; }
  bool IsValidSeriesSource(const TChartSeries& Series) const;
  TSeriesRecalcOptions RecalcOptions() const { return FRecalcOptions; }
  void SetRecalcOptions(TSeriesRecalcOptions Value) { FRecalcOptions = Value & AllRecalcOptions; }
  // Index -1 rebuilds from the source (a range was deleted there).
  virtual void DeletedFromSource(TChartSeries& Source, int ValueIndex);
  virtual int CopyPointValues(const TChartSeries& Source, int SourceIndex);
  virtual int CopyPoint(const TChartSeries& Source, int SourceIndex);
  virtual void RecalcFromSource(TChartSeries& Source);
  void AssignValues(TChartSeries& Source) { RecalcFromSource(Source); }
  // Replaces the points by an exact copy of Source's (values of every list both
  // have, colours, labels), telling nobody.
  void CopyPointsFrom(const TChartSeries& Source);
  // True while the series recomputes its points from its sources or function.
  bool Refilling() const { return IRefilling > 0; }
  TKelFunction* FunctionType() const { return FKelFunction.get(); }
  // Takes AFunction from its previous parent series or owner and frees the previous
  // function (not when it is the same); null just frees it.
  virtual void SetFunction(std::unique_ptr<TKelFunction> AFunction);
  // A function series whose sources gained or lost single points since its last
  // calculation (it recalculates at the start of the next paint).
  bool FunctionStale() const { return FFunctionStale; }
  // Recalculates a stale function series.
  void PreparePaint() override;
  bool ManualData = true;
  bool DontSaveData = false;
  bool ForceSaveData = false;
  void AssignFormat(const TChartSeries& Source);
  void Assign(const TPersistent& Source) override;

  // ---- sample values ----------------------------------------------------------------
  // 0 takes the preferred count; a negative count raises.
  void FillSampleValues(int NumValues = 0);
  virtual int NumSampleValues() const { return 25; }
  struct TRandomBounds {
    double tmpX = 0, StepX = 0, tmpY = 0, MinY = 0, DifY = 0;
  };
  TRandomBounds RandomBounds(int NumValues) const;
  int INumSampleValues = 0;

  // ---- gallery ----------------------------------------------------------------------
  // Sub-styles belong to the class: the names in index order (0 the plain style)
  // and the look each index gives. The base has none.
  using TSubStyleCallback = std::function<void(const QString& Name)>;
  virtual void ListSubStyles(const TSubStyleCallback& Callback) const {}
  virtual void ApplySubStyle(int Index) {}
  // Makes the series a gallery sample: 4 values, quiet marks, a colour by its place
  // in the chart (silver when the sample cannot be chosen).
  virtual void DressForGallery(bool Enabled);
  // Adapts the look to a 2D or 3D gallery; the base sets the chart's 3D view.
  virtual void SetGallery3D(bool Is3D);

  // ---- mouse ------------------------------------------------------------------------
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  virtual bool CheckMouseHover(int X, int Y);
  virtual bool HasClickEvents() const { return bool(OnClick) || bool(OnDblClick); }
  virtual void FireClick(int ValueIndex, TMouseButton Button, TShiftState Shift, int X, int Y);
  bool IsMouseInside = false;

  // ---- defaults and sources of the points ----------------------------------------------
  double DefaultNullValue() const { return FDefaultNull; }
  void SetDefaultNullValue(double Value) { FDefaultNull = Value; }
  const QString& ColorSource() const { return FColorSource; }
  void SetColorSource(const QString& Value);
  const QString& XLabelsSource() const { return FLabelsSource; }
  void SetXLabelsSource(const QString& Value);

  // "DataSources" beside "Identifier" and "Style".
  void DefineProperties(TDefinedProperties& Props) override;

  // ---- events ---------------------------------------------------------------------
  std::function<void(TChartSeries& Sender)> BeforeDrawValues;
  std::function<void(TChartSeries& Sender)> AfterDrawValues;
  std::function<void(TChartSeries& Sender, int ValueIndex)> OnAfterAdd;
  std::function<bool(TChartSeries& Sender)> OnBeforeAdd;
  std::function<void(TChartSeries& Sender)> OnClearValues;
  using TSeriesClick = std::function<void(TChartSeries& Sender, int ValueIndex, TMouseButton Button,
                                          TShiftState Shift, int X, int Y)>;
  TSeriesClick OnClick;
  TSeriesClick OnDblClick;
  std::function<void(TChartSeries& Sender, int ValueIndex, QString& MarkText)> OnGetMarkText;
  std::function<void(TChartSeries& Sender)> OnMouseEnter;
  std::function<void(TChartSeries& Sender)> OnMouseLeave;
  // Problems worth telling the user without stopping (obsolete file properties).
  std::function<void(TChartSeries& Sender, const QString& Text)> OnWarning;

protected:
  void AddToChart(TCustomAxisPanel& Chart) override;
  void RemoveFromChart(TCustomAxisPanel& Chart) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Joining and leaving a chart.
  virtual void AddedToChart();
  virtual void RemovedFromChart();
  // Adds the points of a sample; OnlyMandatory adds values without positions.
  virtual void GenerateSampleValues(int NumValues, bool OnlyMandatory);
  // Fires OnAfterAdd, reports scAdded and repaints.
  virtual void PointAdded(TChartSeries& Source, int ValueIndex);
  virtual void NotifyDependents(TSeriesChange Change, int ValueIndex);
  // Adding and deleting without events, notices to the dependents or repaints
  // (points a series keeps for itself while it paints).
  int AddXYQuietly(double AXValue, double AYValue, const QString& ALabel, TColor AColor);
  void DeleteQuietly(int ValueIndex);
  // Runs Change on the value lists without telling the dependents.
  template <class F> void ChangeValuesQuietly(F&& Change) {
    const bool Old = FQuietValues;
    FQuietValues = true;
    try {
      Change();
    } catch (...) {
      FQuietValues = Old;
      throw;
    }
    FQuietValues = Old;
  }
  // A further value list of this series (index 2 and up), owned by the series.
  TChartValueList& NewValueList(const QString& Name);
  // Series types that colour each point by default set it once at creation.
  void InitColorEachPoint(bool Value) { FColorEachPoint = FDefaultColorEachPoint = Value; }
  // Horizontal series: X carries the values and Y the positions.
  void SetHorizontal();
  // Leaves a data source without recalculating (the series is going away).
  void DropDataSource(TComponent* Source);
  // Tells Callback each of Names in order (sub-style lists).
  static void ListNames(const TSubStyleCallback& Callback,
                        std::initializer_list<const char*> Names);
  int FFirstVisibleIndex = -1;
  int FLastVisibleIndex = -1;

  // IValueListOwner
  void AddValueList(TChartValueList& List) override { FValuesList.Adopt(&List); }
  void ValueListChanged(TChartValueList& List, int Index) override;
  void ValueListRepaint(TChartValueList&) override { Repaint(); }
  void ValueListSourceChanged(TChartValueList& List) override;
  void ValueListWarning(TChartValueList& List, const QString& Text) override;

private:
  friend class TDataSourcesList;
  friend class TKelSeriesSource;
  friend class TKelFunction;
  void CheckPointIndex(int ValueIndex) const;
  void KeepVisibleRangeInside();
  // Inserts the point of the lists' temporary values with its slots; its index.
  int InsertPoint(const QString& Label, TColor Color);
  // Keeps colours, labels and visuals aligned with a point inserted at Index.
  void InsertPointSlots(int Index, const QString& Label, TColor Color);
  std::vector<TColor>& EnsureColors();
  // Whether Other is among the sources of this series' sources, however deep.
  bool DependsOn(const TChartSeries& Other) const;
  // Passes one change on to the dependents (NotifyDependents decides when).
  void UpdateDependents(TSeriesChange Change, int ValueIndex);
  void ValidateDataSource(TComponent* Source) const;
  void AddSource(TComponent* Source, bool Replace);
  void LinkSource(TComponent* Source);
  void UnlinkSource(TComponent* Source);
  // Drops a source that is going away without calling it.
  void ForgetSource(TComponent* Source);
  void ReleaseSources();
  double EdgeValue(int A, int B, int C, int D) const;
  void MarkFunctionStale();
  void RunFunction(TChartSeries* Source);
  bool FFunctionStale = false;
  bool FQuietValues = false;

  TColor FColor = clAutoColor;
  bool FColorEachPoint = false;
  bool FDefaultColorEachPoint = false;
  QString FColorSource;
  QString FLabelsSource;
  int FCursor = 0;

protected:
  bool FZoomSeries = false;

private:
  std::unique_ptr<TDataSourcesList> FDataSources;
  int FDepth = -1;
  TLabelsList FLabels;
  std::unique_ptr<TCustomSeriesList> FLinkedSeries;
  std::unique_ptr<TSeriesMarks> FMarks;
  QString FPercentFormat = DefaultPercentFormat();
  QString FValueFormat = DefaultValueFormat();
  QStringList FTempDataSources;
  TChartValueLists FValuesList;
  TVisualsList FVisuals;
  TChartValueList* FX = nullptr;
  TChartValueList* FY = nullptr;
  TChartValueList* FMandatory = nullptr;
  TChartValueList* FNotMandatory = nullptr;
  double FDefaultNull = 0;
  THorizAxis FHorizAxis = THorizAxis::aBottomAxis;
  TChartAxis* FCustomHorizAxis = nullptr;
  TChartAxis* FCustomVertAxis = nullptr;
  TVertAxis FVertAxis = TVertAxis::aLeftAxis;
  int FZOrder = -1;
  TSeriesRecalcOptions FRecalcOptions = AllRecalcOptions;
  std::unique_ptr<TKelFunction> FKelFunction;
  std::unique_ptr<std::vector<TColor>> FColors;
  std::vector<IDrawListener*> FDrawListeners;
  int IUpdating = 0;
  int IRefilling = 0;
};

// An update bracket of a series that ends however the bracketed work ends.
class TSeriesUpdate {
public:
  explicit TSeriesUpdate(TChartSeries& Series) : FSeries(Series) { FSeries.BeginUpdate(); }
  TSeriesUpdate(const TSeriesUpdate&) = delete;
  TSeriesUpdate& operator=(const TSeriesUpdate&) = delete;
  ~TSeriesUpdate() { FSeries.EndUpdate(); }

private:
  TChartSeries& FSeries;
};

} // namespace plotiva
