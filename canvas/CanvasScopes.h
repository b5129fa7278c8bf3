// Scope guards of drawing on a canvas: whatever a drawing step throws, element
// groups are closed, clips released and the front plane left.
#pragma once

#include "canvas/Canvas.h"

#include <QString>

namespace plotiva {

// A named group of drawing.
class TElementScope {
public:
  TElementScope(TCanvas3D& Canvas, const QString& Name, const TPersistent* Owner)
      : FCanvas(Canvas) {
    FCanvas.BeginElement(Name, Owner);
  }
  TElementScope(const TElementScope&) = delete;
  TElementScope& operator=(const TElementScope&) = delete;
  ~TElementScope() { FCanvas.EndElement(); }

private:
  TCanvas3D& FCanvas;
};

// Drawing without projection.
class TFrontPlaneScope {
public:
  explicit TFrontPlaneScope(TCanvas3D& Canvas) : FCanvas(Canvas) { FCanvas.FrontPlaneBegin(); }
  TFrontPlaneScope(const TFrontPlaneScope&) = delete;
  TFrontPlaneScope& operator=(const TFrontPlaneScope&) = delete;
  ~TFrontPlaneScope() { FCanvas.FrontPlaneEnd(); }

private:
  TCanvas3D& FCanvas;
};

// A clip that is released at the end of the scope unless released before.
class TClipScope {
public:
  explicit TClipScope(TCanvas3D& Canvas) : FCanvas(Canvas) {}
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;
  ~TClipScope() { Release(); }

  void ClipCube(const TRect& Rect, int MinZ, int MaxZ) {
    FCanvas.ClipCube(Rect, MinZ, MaxZ);
    ++FCount;
  }
  void ClipRectangle(const TRect& Rect) {
    FCanvas.ClipRectangle(Rect);
    ++FCount;
  }
  void ClipRectangle(const TRect& Rect, int RoundX, int RoundY) {
    FCanvas.ClipRectangle(Rect, RoundX, RoundY);
    ++FCount;
  }
  void ClipEllipse(const TRect& Rect) {
    FCanvas.ClipEllipse(Rect, false);
    ++FCount;
  }
  void Release() {
    for (; FCount > 0; --FCount)
      FCanvas.UnClipRectangle();
  }
  bool Active() const { return FCount > 0; }

private:
  TCanvas3D& FCanvas;
  int FCount = 0;
};

} // namespace plotiva
