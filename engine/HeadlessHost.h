// A window-less host for a chart panel: a size and an image. Used by tests and
// the command line to paint charts without a display.
#pragma once

#include "canvas/DeviceContext.h"
#include "engine/Panel.h"

#include <QImage>
#include <functional>
#include <map>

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
  void SetCursor(int Cursor) override { FCursor = Cursor; }
  // The last cursor the panel asked for.
  int Cursor() const { return FCursor; }
  // Feedback is drawn straight onto the image.
  void ShowFeedback() override;
  int Feedbacks() const { return FFeedbacks; }

  // Hints are recorded.
  void ShowHint(const QString& Text, const TPoint& At, const TKelFont& Font, TColor Color) override;
  void CancelHint() override { FHintVisible = false; }
  bool HintVisible() const { return FHintVisible; }
  const QString& HintText() const { return FHintText; }
  TPoint HintPos() const { return FHintPos; }
  TColor HintColor() const { return FHintColor; }
  int HintsShown() const { return FHintsShown; }

  // Timers run only when the test advances the clock by hand.
  int StartTimer(int Interval, std::function<void()> Tick) override;
  void StopTimer(int Id) override { FTimers.erase(Id); }
  int RunningTimers() const { return int(FTimers.size()); }
  // Moves the clock on by Milliseconds, firing each due tick in time order.
  void AdvanceTimers(int Milliseconds);

  void SetFullScreen(bool On) override { FFullScreen = On; }
  bool FullScreen() const override { return FFullScreen; }

  // The colour behind the panel (clNone: none).
  TColor FParentColor = clNone;

private:
  void AllocateImage(int Width, int Height);

  TCustomKelPanel& FPanel;
  QImage FImage;
  TDeviceContext FSurface;
  int FRequests = 0;
  int FRoundRadius = 0;
  int FCursor = 0;
  int FFeedbacks = 0;
  bool FHintVisible = false;
  QString FHintText;
  TPoint FHintPos{};
  TColor FHintColor = clNone;
  int FHintsShown = 0;
  struct TTimer {
    int Interval;
    long long Due;
    std::function<void()> Tick;
  };
  std::map<int, TTimer> FTimers;
  int FNextTimer = 1;
  long long FClock = 0;
  bool FFullScreen = false;
};

} // namespace plotiva
