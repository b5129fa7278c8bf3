/*
 * Provides the class info and setters for the 3D view settings. Angles, offsets and zoom are held
 * as doubles, and the int getters return them rounded; the table registers those int accessors.
 * Setters other than SetZoomFloat go through Change, which stores the value and repaints only when
 * it differs. The offset setters also raise OnScrolled after a real change. SetZoomFloat raises
 * OnChangedZoom before it stores the new zoom. Repaint only calls OnRepaint, so without that
 * callback changes are stored silently.
 */
#include "canvas/View3DOptions.h"

#include "core/Math.h"

#include <algorithm>

namespace plotiva {

const TEnumInfo CanvasZoomTextInfo{QStringLiteral("TCanvasZoomText"),
                                   {"ztManual", "ztNo", "ztAuto"}};

// The property defaults match the header's field initializers. The EditInteger ranges bound only
// what the editor offers. The setters enforce nothing of them except the cap on Perspective.
const TClassInfo& TView3DOptions::StaticClassInfo() {
  using T = TView3DOptions;
  static const TClassInfo Info =
      TClassBuilder<T>("TView3DOptions", &TPersistent::StaticClassInfo())
          .Integer("Elevation", &T::Elevation, &T::SetElevation, 345)
          .Integer("FontZoom", &T::FontZoom, &T::SetFontZoom, 100)
          .Integer("HorizOffset", &T::HorizOffset, &T::SetHorizOffset, 0)
          .Integer("OrthoAngle", &T::OrthoAngle, &T::SetOrthoAngle, 45)
          .Boolean("Orthogonal", &T::Orthogonal, &T::SetOrthogonal, true)
          .Integer("Perspective", &T::Perspective, &T::SetPerspective, 15)
          .Integer("Rotation", &T::Rotation, &T::SetRotation, 345)
          .Integer("Tilt", &T::Tilt, &T::SetTilt, 0)
          .Integer("VertOffset", &T::VertOffset, &T::SetVertOffset, 0)
          .Integer("Zoom", &T::Zoom, &T::SetZoom, 100)
          .Enumeration("ZoomText", &T::ZoomText, &T::SetZoomText, CanvasZoomTextInfo,
                       TCanvasZoomText::ztManual)
          // The ranges the 3D editor offers.
          .EditInteger("Rotation", "", 0, 360)
          .EditInteger("Elevation", "", 0, 360)
          .EditInteger("Tilt", "", 0, 360)
          .EditInteger("Perspective", "", 0, 100)
          .EditInteger("OrthoAngle", "Ortho angle", 0, 180)
          .EditInteger("Zoom", "", 1, 1000)
          .EditInteger("FontZoom", "Font zoom", 1, 1000)
          .Creatable()
          .Build();
  return Info;
}

// Each getter rounds the stored double, so a fractional value set through a Float setter reads
// back as a whole number.
int TView3DOptions::Elevation() const {
  return KelRound(FElevation);
}
int TView3DOptions::HorizOffset() const {
  return KelRound(FHorizOffset);
}
int TView3DOptions::Rotation() const {
  return KelRound(FRotation);
}
int TView3DOptions::Tilt() const {
  return KelRound(FTilt);
}
int TView3DOptions::VertOffset() const {
  return KelRound(FVertOffset);
}
int TView3DOptions::Zoom() const {
  return KelRound(FZoom);
}

void TView3DOptions::SetElevationFloat(double Value) {
  Change(FElevation, Value);
}
void TView3DOptions::SetFontZoom(int Value) {
  Change(FFontZoom, Value);
}
void TView3DOptions::SetOrthoAngle(int Value) {
  Change(FOrthoAngle, Value);
}
void TView3DOptions::SetOrthogonal(bool Value) {
  Change(FOrthogonal, Value);
}
void TView3DOptions::SetPerspective(int Value) {
  // Only an upper bound is applied, so negative values are stored unchanged.
  Change(FPerspective, std::min(Value, 100));
}
void TView3DOptions::SetRotationFloat(double Value) {
  Change(FRotation, Value);
}
void TView3DOptions::SetTiltFloat(double Value) {
  Change(FTilt, Value);
}
void TView3DOptions::SetZoomText(TCanvasZoomText Value) {
  Change(FZoomText, Value);
}

// OnScrolled fires only when Change reports a real change, with IsHoriz true.
void TView3DOptions::SetHorizOffsetFloat(double Value) {
  if (Change(FHorizOffset, Value) && OnScrolled) OnScrolled(*this, true);
}

void TView3DOptions::SetVertOffsetFloat(double Value) {
  if (Change(FVertOffset, Value) && OnScrolled) OnScrolled(*this, false);
}

// A change in depth is reported like a vertical scroll, with IsHoriz false.
void TView3DOptions::SetZOffset(double Value) {
  if (Change(FZOffset, Value) && OnScrolled) OnScrolled(*this, false);
}

// This setter bypasses Change. The doubles are compared exactly. OnChangedZoom runs while FZoom
// still holds the old value, so a handler can read ZoomFloat to get the previous zoom.
void TView3DOptions::SetZoomFloat(double Value) {
  if (FZoom == Value) return;
  if (OnChangedZoom) OnChangedZoom(*this, KelRound(Value));
  FZoom = Value;
  Repaint();
}

void TView3DOptions::Repaint() {
  if (OnRepaint) OnRepaint(*this);
}

// Sources that are not TView3DOptions go to the base Assign. The fields are copied directly and
// followed by a single Repaint, which happens even when nothing differed.
void TView3DOptions::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TView3DOptions*>(&Source);
  if (!Other) return TPersistent::Assign(Source);
  // ZOffset is a scroll position of this view, not a setting: it stays.
  FElevation = Other->FElevation;
  FFontZoom = Other->FFontZoom;
  FHorizOffset = Other->FHorizOffset;
  FOrthoAngle = Other->FOrthoAngle;
  FOrthogonal = Other->FOrthogonal;
  FPerspective = Other->FPerspective;
  FRotation = Other->FRotation;
  FTilt = Other->FTilt;
  FVertOffset = Other->FVertOffset;
  FZoom = Other->FZoom;
  FZoomText = Other->FZoomText;
  Repaint();
}

} // namespace plotiva
