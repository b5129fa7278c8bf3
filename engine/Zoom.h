// The zoom and panning settings a panel owns, and the rubber band in progress.
#pragma once

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "core/Component.h"
#include "engine/EngineTypes.h"

#include <memory>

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

private:
  bool FAllow = true;
  bool FAnimated = false;
  int FAnimatedSteps = 8;
  TKelZoomDirection FDirection = TKelZoomDirection::tzdBoth;
  int FMinimumPixels = 16;
  TMouseButton FMouseButton = TMouseButton::mbLeft;
  std::unique_ptr<TKelZoomPen> FPen;
  std::unique_ptr<TKelZoomBrush> FBrush;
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
