// The zoom and panning settings a panel owns, and the rubber band in progress.
#pragma once

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "core/Component.h"
#include "engine/EngineTypes.h"

#include <array>
#include <memory>
#include <vector>

namespace plotiva {

enum class TKelZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };
enum class TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
enum class TPanMouseWheel { pmwNormal, pmwInverted, pmwNone };
extern const TEnumInfo KelZoomDirectionInfo;
extern const TEnumInfo PanningModeInfo;
extern const TEnumInfo PanMouseWheelInfo;

// A drag in progress, in panel pixels.
class TZoomPanning : public TPersistent {
  KEL_CLASS_INFO()
public:
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  void Activate(int X, int Y);
  // Orders the corners so that X0 <= X1 and Y0 <= Y1.
  void Check();

  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

private:
  bool FActive = false;
};

// The rubber band's outline: white unless changed.
class TKelZoomPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TKelZoomPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

// The rubber band's fill: white and clear unless changed.
class TKelZoomBrush : public TChartBrush {
  KEL_CLASS_INFO()
public:
  explicit TKelZoomBrush(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

// The axis ranges after one zoom: left, top, right and bottom minimum and maximum,
// then each custom axis.
struct TZoomSnapshot {
  std::array<double, 8> AxesMinMax{};
  int CustomCount = 0;
  std::vector<std::array<double, 2>> CustomMinMax;
};

// The zoom history, newest last.
class TZoomSnapshots {
public:
  int Count() const { return int(FItems.size()); }
  const TZoomSnapshot& Item(int Index) const { return FItems[size_t(Index)]; }
  void Add(TZoomSnapshot Snapshot) { FItems.push_back(std::move(Snapshot)); }
  void DeleteLast() {
    if (!FItems.empty()) FItems.pop_back();
  }
  void Clear() { FItems.clear(); }

private:
  std::vector<TZoomSnapshot> FItems;
};

// Each animated zoom step moves a range this fraction of the way to its target.
constexpr double AnimatedZoomDivisor = 3.0;
// Steps beyond this are not animated, so a stored huge step count cannot freeze the window.
constexpr int MaxAnimatedZoomSteps = 100;
// Keys that must be held to start a pan (none unless the application sets some).
TShiftState& PanKeyShift();

class TKelZoom : public TZoomPanning {
  KEL_CLASS_INFO()
public:
  TKelZoom();
  ~TKelZoom() override;

  bool Allow() const { return FAllow; }
  void SetAllow(bool Value) { FAllow = Value; }
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool Value) { FAnimated = Value; }
  int AnimatedSteps() const { return FAnimatedSteps; }
  void SetAnimatedSteps(int Value) { FAnimatedSteps = Value; }
  TKelZoomDirection Direction() const { return FDirection; }
  void SetDirection(TKelZoomDirection Value) { FDirection = Value; }
  bool History() const { return FHistory; }
  // Switching the history off forgets its snapshots.
  void SetHistory(bool Value);
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool Value) { FKeepAspectRatio = Value; }
  TShiftState KeyShift() const { return FKeyShift; }
  void SetKeyShift(TShiftState Value) { FKeyShift = Value; }
  int MinimumPixels() const { return FMinimumPixels; }
  void SetMinimumPixels(int Value) { FMinimumPixels = Value; }
  TMouseButton MouseButton() const { return FMouseButton; }
  void SetMouseButton(TMouseButton Value) { FMouseButton = Value; }
  // Created on first read.
  TKelZoomPen* Pen();
  TKelZoomPen* ExistingPen() const { return FPen.get(); }
  void SetPen(TKelZoomPen* Value) { Pen()->Assign(*Value); }
  TKelZoomBrush* Brush();
  TKelZoomBrush* ExistingBrush() const { return FBrush.get(); }
  void SetBrush(TKelZoomBrush* Value) { Brush()->Assign(*Value); }
  bool UpLeftZooms() const { return FUpLeftZooms; }
  void SetUpLeftZooms(bool Value) { FUpLeftZooms = Value; }
  // Created on first read.
  TZoomSnapshots& AxesHistory();
  TZoomSnapshots* ExistingAxesHistory() const { return FAxesHistory.get(); }

private:
  bool FAllow = true;
  bool FAnimated = false;
  int FAnimatedSteps = 8;
  TKelZoomDirection FDirection = TKelZoomDirection::tzdBoth;
  bool FHistory = false;
  bool FKeepAspectRatio = false;
  TShiftState FKeyShift = 0;
  int FMinimumPixels = 16;
  TMouseButton FMouseButton = TMouseButton::mbLeft;
  std::unique_ptr<TKelZoomPen> FPen;
  std::unique_ptr<TKelZoomBrush> FBrush;
  bool FUpLeftZooms = false;
  std::unique_ptr<TZoomSnapshots> FAxesHistory;
};

class TKelPanning : public TZoomPanning {
  KEL_CLASS_INFO()
public:
  // Panning stops when the mouse leaves the plotting area.
  bool InsideBounds() const { return FInsideBounds; }
  void SetInsideBounds(bool Value) { FInsideBounds = Value; }
  TPanMouseWheel MouseWheel() const { return FMouseWheel; }
  void SetMouseWheel(TPanMouseWheel Value) { FMouseWheel = Value; }

private:
  bool FInsideBounds = false;
  TPanMouseWheel FMouseWheel = TPanMouseWheel::pmwNormal;
};

} // namespace plotiva
