/*
 * Lets a panel be painted and driven without a window. It owns an RGB image that the panel paints
 * into through FSurface, keeps the panel's bounds equal to the image size, and stays the panel's
 * host until destroyed. Timers run on a simulated clock that only AdvanceTimers moves.
 */
#include "engine/HeadlessHost.h"

#include "canvas/Filter.h"
#include "core/Exceptions.h"

#include <algorithm>

namespace plotiva {

THeadlessHost::THeadlessHost(TCustomKelPanel& Panel, int Width, int Height) : FPanel(Panel) {
  AllocateImage(Width, Height);
  FPanel.SetBounds(FImage.width(), FImage.height());
  FPanel.SetHost(this);
}

THeadlessHost::~THeadlessHost() {
  // The host is cleared only if the panel still points here, so a host installed later stays
  // attached.
  if (FPanel.Host() == this) FPanel.SetHost(nullptr);
}

// A picture beyond the pixel budget, or one memory cannot hold, is refused with the
// canvas' memory message before anything is painted.
void THeadlessHost::AllocateImage(int Width, int Height) {
  QString Error;
  QImage Image =
      NewFilterImage(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32, Error);
  if (Image.isNull()) throw EChartException(Error);
  FSurface.Flush();
  FImage = std::move(Image);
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

void THeadlessHost::ShowFeedback() {
  FSurface.Flush();
  ++FFeedbacks;
}

void THeadlessHost::ShowHint(const QString& Text, const TPoint& At, const TKelFont&,
                             TColor Color) {
  FHintVisible = true;
  FHintText = Text;
  FHintPos = At;
  FHintColor = Color;
  ++FHintsShown;
}

int THeadlessHost::StartTimer(int Interval, std::function<void()> Tick) {
  const int Id = FNextTimer++;
  // Intervals below 1 become 1, so StartTimer(0) at clock 100 first fires at 101 and never at the
  // current time.
  Interval = std::max(1, Interval);
  FTimers[Id] = TTimer{Interval, FClock + Interval, std::move(Tick)};
  return Id;
}

void THeadlessHost::AdvanceTimers(int Milliseconds) {
  const long long Until = FClock + std::max(0, Milliseconds);
  for (;;) {
    // The earliest due timer; a tick may start or stop timers, itself included.
    auto Next = FTimers.end();
    for (auto It = FTimers.begin(); It != FTimers.end(); ++It)
      if (It->second.Due <= Until && (Next == FTimers.end() || It->second.Due < Next->second.Due))
        Next = It;
    if (Next == FTimers.end()) break;
    FClock = Next->second.Due;
    Next->second.Due += Next->second.Interval;
    // The tick is copied because it may erase its own entry, which would destroy the stored
    // function while it runs.
    const std::function<void()> Tick = Next->second.Tick;
    Tick();
  }
  // With a 100 ms timer started at 0, AdvanceTimers(250) fires at 100 and 200 and leaves the clock
  // at 250.
  FClock = Until;
}

} // namespace plotiva
