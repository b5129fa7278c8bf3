// Smoothed line and area series: the original points move to a hidden copy that
// feeds a smoothing function, and come back unchanged when smoothing ends.
#include "core/ClassRegistry.h"
#include "series/LineSeries.h"

namespace plotiva {

namespace {

const QString SmoothingClass = QStringLiteral("TSmoothingFunction");

// The smoothing function with its curve through the points, 8 samples per point;
// null when no such class is registered.
std::unique_ptr<TKelFunction> NewSmoothingFunction() {
  std::unique_ptr<TPersistent> Object = TClassRegistry::Instance().Create(SmoothingClass);
  auto* Function = dynamic_cast<TKelFunction*>(Object.get());
  if (!Function) return nullptr;
  (void)Object.release();
  std::unique_ptr<TKelFunction> Result(Function);
  const TClassInfo& Class = Result->ClassInfo();
  if (const TPropInfo* P = Class.FindProperty(QStringLiteral("Interpolate")))
    P->SetValue(*Result, true);
  if (const TPropInfo* P = Class.FindProperty(QStringLiteral("Factor")))
    P->SetValue(*Result, std::int64_t(8));
  return Result;
}

// Marks a smoothing change in progress, so that its own clears are not the user's.
class TSmoothingChange {
public:
  explicit TSmoothingChange(bool& Flag) : FFlag(Flag) { FFlag = true; }
  TSmoothingChange(const TSmoothingChange&) = delete;
  TSmoothingChange& operator=(const TSmoothingChange&) = delete;
  ~TSmoothingChange() { FFlag = false; }

private:
  bool& FFlag;
};

} // namespace

bool TCustomSeries::SmoothingApplies() const {
  return dynamic_cast<const TLineSeries*>(this) || dynamic_cast<const TAreaSeries*>(this);
}

void TCustomSeries::Clear() {
  TCustomLineSeries::Clear();
  if (FSmoothSeries && !FChangingSmoothing && !Refilling()) FDirty = true;
}

void TCustomSeries::FinishPaint() {
  TCustomLineSeries::FinishPaint();
  if (!SmoothingApplies() || FChangingSmoothing) return;
  if (FSmoothed)
    SetUpSmoothing();
  else
    RestoreSmoothing();
}

void TCustomSeries::SetUpSmoothing() {
  if (FSmoothSeries && !FDirty) return;
  TSmoothingChange Changing(FChangingSmoothing);
  if (!FSmoothSeries) {
    std::unique_ptr<TKelFunction> Function = NewSmoothingFunction();
    if (!Function) return;
    FSmoothSeries = std::make_unique<TCustomSeries>();
    FSmoothSeries->IInternalUse = true;
    FSmoothSeries->SetShowInEditor(false);
    FSmoothSeries->SetShowInLegend(false);
    if (!YMandatory) FSmoothSeries->SetHorizontal();
    FSmoothSeries->CopyPointsFrom(*this);
    OldDataSource = DataSource();
    FOldManualData = ManualData;
    SetFunction(std::move(Function));
    SetDataSource(FSmoothSeries.get());
  } else {
    // Points put in after a Clear are the new originals.
    FSmoothSeries->CopyPointsFrom(*this);
    CheckDataSource();
  }
  FDirty = false;
  Repaint();
}

void TCustomSeries::RestoreSmoothing() {
  if (!FSmoothSeries) return;
  TSmoothingChange Changing(FChangingSmoothing);
  const std::unique_ptr<TCustomSeries> Copy = std::move(FSmoothSeries);
  TComponent* Previous = OldDataSource.Get();
  OldDataSource.Reset();
  DropDataSource(Copy.get());
  SetFunction(nullptr);
  if (Previous) {
    SetDataSource(Previous);
  } else {
    CopyPointsFrom(*Copy);
    ManualData = FOldManualData;
  }
  FDirty = false;
  RefreshSeries();
  Repaint();
}

} // namespace plotiva
