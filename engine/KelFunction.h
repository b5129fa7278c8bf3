// The base of functions: objects that compute a series' points from its source
// series, over the whole source or per period. The series owns its function;
// the function types (functions/) fill in the calculations.
#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <algorithm>
#include <span>
#include <vector>

namespace plotiva {

class TChartSeries;
class TCustomChart;
class TChartValueList;

enum class TFunctionPeriodStyle { psNumPoints, psRange };
enum class TFunctionPeriodAlign { paFirst, paCenter, paLast };
extern const TEnumInfo FunctionPeriodStyleInfo;
extern const TEnumInfo FunctionPeriodAlignInfo;

// The working array of a calculation.
using TChartValues = std::vector<double>;
using TSourceSeriesList = std::vector<TChartSeries*>;

// The values of a range of one source, read in place; null points are skipped
// when the calculation leaves them out.
struct TSourceRange {
  std::span<const double> Values;
  // The point colours from the range's first point on (null: no point is null or
  // nulls take part).
  const TColor* Colors = nullptr;
  std::size_t ColorCount = 0;

  bool Skipped(std::size_t k) const { return Colors && k < ColorCount && Colors[k] == clNone; }
  template <class F> void ForEach(F Visit) const {
    // The fields are read once: Visit's stores could otherwise alias them and
    // force a reload at every point.
    const double* const V = Values.data();
    const TColor* const C = Colors;
    const std::size_t N = Values.size(), Checked = C ? std::min(ColorCount, N) : 0;
    for (std::size_t k = 0; k < Checked; ++k)
      if (C[k] != clNone) Visit(V[k]);
    for (std::size_t k = Checked; k < N; ++k)
      Visit(V[k]);
  }
};

// More empty periods than this in one calculation stop it (huge gaps in X).
constexpr long long MaxEmptyPeriods = 1000000;

class TKelFunction : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TKelFunction(TComponent* AOwner = nullptr);
  ~TKelFunction() override;

  // ---- published ------------------------------------------------------------------
  bool CalcByValue() const { return FCalcByValue; }
  void SetCalcByValue(bool Value) { SetAndRecalculate(FCalcByValue, Value); }
  bool IncludeNulls() const { return FIncludeNulls; }
  void SetIncludeNulls(bool Value) { SetAndRecalculate(FIncludeNulls, Value); }
  double Period() const { return FPeriod; }
  // Raises "Function Period should be >= 0" below 0.
  void SetPeriod(double Value);
  TFunctionPeriodStyle PeriodStyle() const { return FPeriodStyle; }
  void SetPeriodStyle(TFunctionPeriodStyle Value) { SetAndRecalculate(FPeriodStyle, Value); }
  TFunctionPeriodAlign PeriodAlign() const { return FPeriodAlign; }
  void SetPeriodAlign(TFunctionPeriodAlign Value) { SetAndRecalculate(FPeriodAlign, Value); }
  // The per-class defaults the property table stores against.
  virtual double DefaultPeriod() const { return 0; }
  virtual TFunctionPeriodAlign DefaultPeriodAlign() const { return TFunctionPeriodAlign::paCenter; }

  TChartSeries* ParentSeries() const { return FParent; }
  // Makes this Value's function; Value takes it from its previous parent series or
  // owner (a function with neither must have been made with new). Null leaves the
  // function to the previous series' owner, or to that series when it has none.
  void SetParentSeries(TChartSeries* Value);

  // ---- what the editors read (fixed by each class) ---------------------------------
  bool CanUsePeriod = true;
  // Computes the points without any source series.
  bool NoSourceRequired = false;
  bool SingleSource = false;
  bool HideSourceList = false;

  // ---- recalculation ----------------------------------------------------------------
  void BeginUpdate() { FUpdating = true; }
  // Recalculates once when an update was open.
  void EndUpdate();
  bool Updating() const { return FUpdating; }
  // Asks the parent series to recompute its points (not while updating).
  void ReCalculate();

  // ---- calculation, in slot order ------------------------------------------------------
  // Adds Calculate(Source, FirstIndex, LastIndex) as one point at Position.
  virtual void EmitRangePoint(TChartSeries& Source, int FirstIndex, int LastIndex, double Position);
  virtual void PutValue(TChartValues& Values, int Index, double Value);
  virtual double ComputeFromValues(const TChartValues& Values) { return 0; }
  virtual void EmitWholeSeries(TChartSeries& Source, const TChartValueList& Positions);
  virtual void EmitByPeriod(TChartSeries& Source, const TChartValueList& Positions);
  virtual void EmitPoints(TChartSeries& Source, const TChartValueList& Positions);
  virtual QString EditorClassName() const { return QStringLiteral("TKelFunctionEditor"); }
  // Makes the series of a gallery sample chart of this function type look their
  // part; the base dresses each as a plain series sample.
  virtual void DressGalleryChart(TCustomChart& Chart);
  // FirstIndex -1: the whole source.
  virtual double Calculate(TChartSeries& Source, int FirstIndex, int LastIndex);
  // The result over the points at one position (or with one X value) of several
  // sources; both go through CalculateManyAt.
  virtual double CalculateMany(const TSourceSeriesList& Sources, int ValueIndex);
  virtual double CalculateManyByValue(const TSourceSeriesList& Sources, double Value);

  // Fills the parent series from Source (its first source series) or, with
  // several sources, from all of them.
  virtual void AddPoints(TChartSeries* Source);
  // Asked before Series is accepted as a source of the parent series.
  virtual bool AcceptsSource(const TChartSeries& Series) const { return true; }
  // The parent series was cleared: forget any state of the last calculation.
  virtual void ClearState() {}

  // The value list of Source the parent's mandatory list names in ValueSource,
  // else Source's mandatory list.
  TChartValueList& ValueList(const TChartSeries& Source) const;

protected:
  // Copies every published property another function shares with this one (a
  // function of another class gives its base settings), recalculating once.
  void AssignProperties(const TPersistent& Source) override;
  // The result over the points at Indexes[k] of Sources[k] (-1: the source has no
  // such point). Values of missing sources are left out.
  virtual double CalculateManyAt(const TSourceSeriesList& Sources, std::span<const int> Indexes);
  // Puts the values of the range (nulls excluded unless IncludeNulls) through
  // PutValue into Values.
  void CollectRange(TChartSeries& Source, int FirstIndex, int LastIndex, TChartValues& Values);
  // The values of the range in place (nulls skipped unless IncludeNulls);
  // FirstIndex -1: the whole source.
  TSourceRange RangeValues(const TChartSeries& Source, int FirstIndex, int LastIndex) const;
  // A point at Position with Value, oriented as Source is (X and Y exchanged when
  // Source is not Y-mandatory).
  void AddFunctionPoint(const TChartSeries& Source, double Position, double Value);
  // The same oriented as the parent series.
  void AddParentPoint(double Position, double Value);
  // Tells the parent series' OnWarning handler.
  void Warn(const QString& Text) const;
  // Stores a changed value and recalculates.
  template <class T> void SetAndRecalculate(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    ReCalculate();
  }
  // Rounded period in points, at least one.
  int PeriodPoints() const;

private:
  friend class TChartSeries;
  // Gives up the parent series' and the owner's hold, before a new owner takes it.
  void LeaveOwners();
  // Range-clamped source indexes: false when the range holds nothing.
  bool ResolveRange(const TChartSeries& Source, int& FirstIndex, int& LastIndex) const;
  void AddByPosition(const TSourceSeriesList& Sources);
  void AddByValue(const TSourceSeriesList& Sources);

  bool FCalcByValue = false;
  bool FIncludeNulls = true;
  double FPeriod = 0;
  TFunctionPeriodStyle FPeriodStyle = TFunctionPeriodStyle::psNumPoints;
  TFunctionPeriodAlign FPeriodAlign = TFunctionPeriodAlign::paCenter;
  TChartSeries* FParent = nullptr;
  bool FUpdating = false;
};

// Functions over a sliding window of Period points of one source.
class TKelMovingFunction : public TKelFunction {
  KEL_CLASS_INFO()
public:
  explicit TKelMovingFunction(TComponent* AOwner = nullptr);
  double DefaultPeriod() const override { return 1; }
  TFunctionPeriodAlign DefaultPeriodAlign() const override { return TFunctionPeriodAlign::paLast; }
  void EmitPoints(TChartSeries& Source, const TChartValueList& Positions) override;
};

} // namespace plotiva
