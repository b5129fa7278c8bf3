// A window-less host for a chart panel: a size and an image. Used by tests and
// the command line to paint charts without a display.
#pragma once

#include "canvas/DeviceContext.h"
#include "engine/Panel.h"

#include <QImage>

namespace plotiva {

class THeadlessHost : public IKelPanelHost {
public:
  THeadlessHost(TCustomKelPanel& Panel, int Width, int Height);
  THeadlessHost(const THeadlessHost&) = delete;
  THeadlessHost& operator=(const THeadlessHost&) = delete;
  ~THeadlessHost() override;

  // The constructor and Resize raise EChartException "Not enough memory for a
  // picture of W by H pixels" beyond the pixel budget (MaxFilterPixels).
  // Resizes both the image and the panel.
  void Resize(int Width, int Height);
  // Paints the panel as a window would and returns the picture.
  const QImage& Render();
  const QImage& Image() const { return FImage; }
  // Repaint requests received so far.
  int RepaintRequests() const { return FRequests; }

  void RequestRepaint() override { ++FRequests; }
  TDeviceContext* ControlSurface() override { return &FSurface; }
  TColor ParentColor() const override { return FParentColor; }
  void SetRoundRegion(int Radius, int Width, int Height) override { FRoundRadius = Radius; }
  int RoundRadius() const { return FRoundRadius; }

  // The colour behind the panel (clNone: none).
  TColor FParentColor = clNone;

private:
  void AllocateImage(int Width, int Height);

  TCustomKelPanel& FPanel;
  QImage FImage;
  TDeviceContext FSurface;
  int FRequests = 0;
  int FRoundRadius = 0;
};

} // namespace plotiva
