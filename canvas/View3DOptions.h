// The chart's 3D view settings: rotation, elevation, tilt, perspective,
// orthogonal mode, zoom and offsets. Stored in chart files.
#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <functional>

namespace plotiva {

extern const TEnumInfo CanvasZoomTextInfo;

class TView3DOptions : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TView3DOptions(TComponent* AParent = nullptr) : FParent(AParent) {}

  // The chart control that owns these options.
  TComponent* Parent() const { return FParent; }
  TPersistent* GetOwner() const override { return FParent; }

  int Elevation() const;
  void SetElevation(int Value) { SetElevationFloat(Value); }
  double ElevationFloat() const { return FElevation; }
  void SetElevationFloat(double Value);
  int FontZoom() const { return FFontZoom; }
  void SetFontZoom(int Value);
  int HorizOffset() const;
  void SetHorizOffset(int Value) { SetHorizOffsetFloat(Value); }
  double HorizOffsetFloat() const { return FHorizOffset; }
  void SetHorizOffsetFloat(double Value);
  int OrthoAngle() const { return FOrthoAngle; }
  void SetOrthoAngle(int Value);
  bool Orthogonal() const { return FOrthogonal; }
  void SetOrthogonal(bool Value);
  int Perspective() const { return FPerspective; }
  // Stores at most 100.
  void SetPerspective(int Value);
  int Rotation() const;
  void SetRotation(int Value) { SetRotationFloat(Value); }
  double RotationFloat() const { return FRotation; }
  void SetRotationFloat(double Value);
  int Tilt() const;
  void SetTilt(int Value) { SetTiltFloat(Value); }
  double TiltFloat() const { return FTilt; }
  void SetTiltFloat(double Value);
  int VertOffset() const;
  void SetVertOffset(int Value) { SetVertOffsetFloat(Value); }
  double VertOffsetFloat() const { return FVertOffset; }
  void SetVertOffsetFloat(double Value);
  int Zoom() const;
  void SetZoom(int Value) { SetZoomFloat(Value); }
  double ZoomFloat() const { return FZoom; }
  void SetZoomFloat(double Value);
  TCanvasZoomText ZoomText() const { return FZoomText; }
  void SetZoomText(TCanvasZoomText Value);
  // Not stored and not copied by Assign.
  double ZOffset() const { return FZOffset; }
  void SetZOffset(double Value);

  // Copies every stored property from another TView3DOptions, keeping the
  // fractions of the angles, offsets and zoom that the table's whole numbers
  // round off, and without the scroll and zoom events the setters send.
  void Assign(const TPersistent& Source) override;
  // Asks the owning chart to repaint.
  void Repaint();

  // After HorizOffsetFloat (IsHoriz true), VertOffsetFloat or ZOffset (false) changed.
  std::function<void(TView3DOptions& Sender, bool IsHoriz)> OnScrolled;
  // With the rounded new zoom, before it is stored.
  std::function<void(TView3DOptions& Sender, int NewZoom)> OnChangedZoom;
  // Called by Repaint; the chart sets it to invalidate itself.
  std::function<void(TView3DOptions& Sender)> OnRepaint;

private:
  // Stores Value and repaints unless it equals Field.
  template <class T> bool Change(T& Field, T Value) {
    return SetIfChanged(Field, Value, [this] { Repaint(); });
  }

  TComponent* FParent;
  double FElevation = 345;
  int FFontZoom = 100;
  double FHorizOffset = 0;
  int FOrthoAngle = 45;
  bool FOrthogonal = true;
  int FPerspective = 15;
  double FRotation = 345;
  double FTilt = 0;
  double FVertOffset = 0;
  double FZoom = 100;
  TCanvasZoomText FZoomText = TCanvasZoomText::ztManual;
  double FZOffset = 0;
};

} // namespace plotiva
