#include "engine/HeadlessHost.h"

#include <algorithm>

namespace plotiva {

THeadlessHost::THeadlessHost(TCustomKelPanel& Panel, int Width, int Height) : FPanel(Panel) {
  AllocateImage(Width, Height);
  FPanel.SetBounds(FImage.width(), FImage.height());
  FPanel.SetHost(this);
}

THeadlessHost::~THeadlessHost() {
  if (FPanel.Host() == this) FPanel.SetHost(nullptr);
}

void THeadlessHost::AllocateImage(int Width, int Height) {
  FSurface.Flush();
  FImage = QImage(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
  FImage.setDotsPerMeterX(3780);
  FImage.setDotsPerMeterY(3780);
  FImage.fill(Qt::white);
  FSurface.SetImage(&FImage);
}

void THeadlessHost::Resize(int Width, int Height) {
  AllocateImage(Width, Height);
  FPanel.SetBounds(FImage.width(), FImage.height());
}

const QImage& THeadlessHost::Render() {
  FPanel.Paint();
  FSurface.Flush();
  return FImage;
}

} // namespace plotiva
