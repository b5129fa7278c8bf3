/*
 * Holds the enum name tables, the class registrations and the lazily made parts of the zoom and
 * panning settings. TZoomPanning records a drag: Activate pins both corners to the press point, X1
 * and Y1 are public for the caller to update, and Check orders the corners before they serve as a
 * rectangle. TKelZoom adds a pen and brush for the rubber band, made on first use, and an optional
 * history of axis snapshots. TKelPanning adds two settings to the shared drag state.
 */
#include "engine/Zoom.h"

#include <utility>

namespace plotiva {

// The names are listed in the same order as the enumerators they describe.
const TEnumInfo KelZoomDirectionInfo{QStringLiteral("TKelZoomDirection"),
                                     {"tzdHorizontal", "tzdVertical", "tzdBoth"}};
const TEnumInfo PanningModeInfo{QStringLiteral("TPanningMode"),
                                {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"}};
const TEnumInfo PanMouseWheelInfo{QStringLiteral("TPanMouseWheel"),
                                  {"pmwNormal", "pmwInverted", "pmwNone"}};

TShiftState& PanKeyShift() {
  // One function-local static shared by every caller, starting with no keys held and living for
  // the whole process.
  static TShiftState Keys = 0;
  return Keys;
}

const TClassInfo& TZoomPanning::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TZoomPanning>("TZoomPanning", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Build();
  return Info;
}

void TZoomPanning::Activate(int X, int Y) {
  // Both corners start at the press point, so a click without movement gives a rectangle of zero
  // size.
  X0 = X1 = X;
  Y0 = Y1 = Y;
  FActive = true;
}

void TZoomPanning::Check() {
  // A drag from (50, 80) up-left to (10, 20) becomes corners (10, 20) and (50, 80).
  if (X0 > X1) std::swap(X0, X1);
  if (Y0 > Y1) std::swap(Y0, Y1);
}

const TClassInfo& TKelZoomPen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelZoomPen>("TKelZoomPen", &TChartPen::StaticClassInfo()).Creatable().Build();
  return Info;
}

TKelZoomPen::TKelZoomPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitColor(clWhite);
}

const TClassInfo& TKelZoomBrush::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelZoomBrush>("TKelZoomBrush", &TChartBrush::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TKelZoomBrush::TKelZoomBrush(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartBrush(std::move(OnChangeEvent)) {
  // A clear brush leaves the band unfilled unless the style is changed.
  InitColor(clWhite);
  InitStyle(TBrushStyle::bsClear);
}

const TClassInfo& TKelZoom::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelZoom>("TKelZoom", &TZoomPanning::StaticClassInfo())
          .Boolean("Allow", &TKelZoom::Allow, &TKelZoom::SetAllow, true)
          .Boolean("Animated", &TKelZoom::Animated, &TKelZoom::SetAnimated, false)
          .Integer("AnimatedSteps", &TKelZoom::AnimatedSteps, &TKelZoom::SetAnimatedSteps, 8)
          .Object<TKelZoomBrush>("Brush", &TKelZoom::Brush, &TKelZoom::SetBrush)
          .ExistsWhen(&TKelZoom::ExistingBrush)
          .Enumeration("Direction", &TKelZoom::Direction, &TKelZoom::SetDirection,
                       KelZoomDirectionInfo, TKelZoomDirection::tzdBoth)
          .Boolean("History", &TKelZoom::History, &TKelZoom::SetHistory, false)
          .Boolean("KeepAspectRatio", &TKelZoom::KeepAspectRatio, &TKelZoom::SetKeepAspectRatio,
                   false)
          .SetOf("KeyShift", &TKelZoom::KeyShift, &TKelZoom::SetKeyShift, ShiftStateInfo, 0)
          .Integer("MinimumPixels", &TKelZoom::MinimumPixels, &TKelZoom::SetMinimumPixels, 16)
          .Enumeration("MouseButton", &TKelZoom::MouseButton, &TKelZoom::SetMouseButton,
                       MouseButtonInfo, TMouseButton::mbLeft)
          .Object<TKelZoomPen>("Pen", &TKelZoom::Pen, &TKelZoom::SetPen)
          .ExistsWhen(&TKelZoom::ExistingPen)
          .Boolean("UpLeftZooms", &TKelZoom::UpLeftZooms, &TKelZoom::SetUpLeftZooms, false)
          .Creatable()
          .Build();
  return Info;
}

TKelZoom::TKelZoom() = default;
TKelZoom::~TKelZoom() = default;

void TKelZoom::SetHistory(bool Value) {
  FHistory = Value;
  // Turning history off empties any saved snapshots but keeps the container. Turning it on creates
  // nothing until AxesHistory is first called.
  if (!Value && FAxesHistory) FAxesHistory->Clear();
}

TZoomSnapshots& TKelZoom::AxesHistory() {
  if (!FAxesHistory) FAxesHistory = std::make_unique<TZoomSnapshots>();
  return *FAxesHistory;
}

TKelZoomPen* TKelZoom::Pen() {
  // Made without a change callback, so edits to this pen notify nobody.
  if (!FPen) FPen = std::make_unique<TKelZoomPen>();
  return FPen.get();
}

TKelZoomBrush* TKelZoom::Brush() {
  if (!FBrush) FBrush = std::make_unique<TKelZoomBrush>();
  return FBrush.get();
}

const TClassInfo& TKelPanning::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelPanning>("TKelPanning", &TZoomPanning::StaticClassInfo())
          .Boolean("InsideBounds", &TKelPanning::InsideBounds, &TKelPanning::SetInsideBounds, false)
          .Enumeration("MouseWheel", &TKelPanning::MouseWheel, &TKelPanning::SetMouseWheel,
                       PanMouseWheelInfo, TPanMouseWheel::pmwNormal)
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
