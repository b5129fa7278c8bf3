// The window that shows a chart panel: paints the panel's buffer, repaints when
// the panel asks, and hands mouse, key and wheel events to the panel.
#pragma once

#include "canvas/DeviceContext.h"
#include "engine/Panel.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

namespace plotiva {

// The Qt cursor of a panel cursor id.
Qt::CursorShape KelCursorShape(int Cursor);

class TChartWidget : public QWidget, public IKelPanelHost {
public:
  // Shows Panel (not owned) until the widget goes.
  explicit TChartWidget(TCustomKelPanel& Panel, QWidget* Parent = nullptr);
  ~TChartWidget() override;

  TCustomKelPanel& Panel() const { return FPanel; }

  void RequestRepaint() override { update(); }
  TDeviceContext* ControlSurface() override { return &FSurface; }
  TColor ParentColor() const override;
  void SetRoundRegion(int Radius, int Width, int Height) override;
  void SetCursor(int Cursor) override;
  void SetFocus() override { setFocus(Qt::MouseFocusReason); }
  void CaptureMouse(bool Capture) override;
  void RepaintNow() override { repaint(); }
  TPoint CursorPos() const override;
  int ColorDepth() const override { return depth(); }
  // The hint shows after the application's show delay and hides after its hide delay.
  void ShowHint(const QString& Text, const TPoint& At, const TKelFont& Font, TColor Color) override;
  void CancelHint() override;
  int StartTimer(int Interval, std::function<void()> Tick) override;
  void StopTimer(int Id) override;
  void SetFullScreen(bool On) override;
  bool FullScreen() const override { return isFullScreen(); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  // The image the panel's buffer is shown on, sized like the widget.
  void MatchSurface();

  TCustomKelPanel& FPanel;
  QImage FImage;
  TDeviceContext FSurface;
  bool FCapturing = false;
  QTimer FHintDelay;
  std::map<int, std::unique_ptr<QTimer>> FTimers;
  int FNextTimer = 1;
  // Where the widget lived before it went full screen.
  QPointer<QWidget> FParentBefore;
  int FIndexBefore = -1;
};

} // namespace plotiva
