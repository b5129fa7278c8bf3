// The chart's axes as the paint pipeline sees them: side, visibility, offsets and
// the steps each axis takes per paint (range, label sizes, room, margins, drawing).
// Ranges, labels, ticks and grids fill these steps in.
#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TCustomAxisPanel;

class TChartAxis : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  // An axis of Chart at the given side; standard axes have no collection.
  TChartAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool Horizontal, bool OtherSide,
             TCollection* Collection = nullptr);
  ~TChartAxis() override;

  TCustomAxisPanel* ParentChart() const { return FChart; }
  // "Left", "Bottom", ... for the standard axes; the element name of the axis' drawing.
  const QString& Identifier() const { return FIdentifier; }
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool Value) { Change(FHorizontal, Value); }
  bool OtherSide() const { return FOtherSide; }
  void SetOtherSide(bool Value) { Change(FOtherSide, Value); }
  virtual bool IsDepthAxis() const { return false; }

  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool Value) { Change(FAutomatic, Value); }
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool Value) { Change(FAutomaticMaximum, Value); }
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool Value) { Change(FAutomaticMinimum, Value); }
  bool Inverted() const { return FInverted; }
  virtual void SetInverted(bool Value) { Change(FInverted, Value); }
  int MaximumOffset() const { return FMaximumOffset; }
  void SetMaximumOffset(int Value) { Change(FMaximumOffset, Value); }
  int MinimumOffset() const { return FMinimumOffset; }
  void SetMinimumOffset(int Value) { Change(FMinimumOffset, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  bool DefaultVisible() const { return FDefaultVisible; }

  // ---- per-paint steps, in pipeline order -----------------------------------------
  // The automatic range from the series.
  virtual void AdjustMaxMin() {}
  // Sizes of the labels at the current range.
  virtual void CalcLabelSizes() {}
  // Shrinks R by the room of labels, ticks and title. IsStandard: one of the first
  // five axes of the list.
  virtual void CalcRect(TRect& R, bool IsStandard) {}
  // The pixel span from the chart rectangle, then the series margins (pixels at the
  // minimum and maximum end: Left/Right or Bottom/Top of Margins).
  virtual void AdjustMaxMinRect(const TRect& Margins) { LastMargins = Margins; }
  // Draws line, ticks, grid, labels and title inside the axis' element group.
  virtual void Draw(bool CalcPosAxis);
  // Redraws only the grid lines on the side walls (the view looks from behind).
  virtual void DrawSideGrids() {}

  // ---- working state of the current paint ---------------------------------------
  // Shown in this paint (decided by the chart).
  bool IVisible = true;
  int IGapSize = 0;
  int IWallSize = 0;
  bool IHideBackGrid = false;
  bool IHideSideGrid = false;
  // The margins of the last AdjustMaxMinRect.
  TRect LastMargins;

protected:
  void InitVisible(bool Value) { FVisible = FDefaultVisible = Value; }
  // Stores and repaints the chart on a real change.
  void Change(bool& Field, bool Value);
  void Change(int& Field, int Value);

private:
  TCustomAxisPanel* FChart;
  QString FIdentifier;
  bool FHorizontal;
  bool FOtherSide;
  bool FAutomatic = true;
  bool FAutomaticMaximum = true;
  bool FAutomaticMinimum = true;
  bool FInverted = false;
  int FMaximumOffset = 0;
  int FMinimumOffset = 0;
  bool FVisible = true;
  bool FDefaultVisible = true;
};

// The depth axes: hidden unless shown; inverting one inverts its partner.
class TChartDepthAxis : public TChartAxis {
  KEL_CLASS_INFO()
public:
  TChartDepthAxis(TCustomAxisPanel* Chart, const QString& Identifier, bool OtherSide);
  bool IsDepthAxis() const override { return true; }
  void SetInverted(bool Value) override;
  TChartDepthAxis* Partner = nullptr;
};

// All axes of a chart, the six standard ones first; owns them.
class TChartAxes {
public:
  int Count() const { return int(FItems.size()); }
  TChartAxis* Item(int Index) const { return FItems[size_t(Index)].get(); }
  TChartAxis* Add(std::unique_ptr<TChartAxis> Axis);
  void Remove(TChartAxis* Axis);
  int IndexOf(const TChartAxis* Axis) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  // Asked for the label position of each axis that is not shown, when assigned.
  std::function<void(TChartAxis& Axis)> LabelPosition;

private:
  std::vector<std::unique_ptr<TChartAxis>> FItems;
};

} // namespace plotiva
