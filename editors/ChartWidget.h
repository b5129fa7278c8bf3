// The window that shows a chart panel: paints the panel's buffer, repaints when
// the panel asks, and hands mouse, key and wheel events to the panel.
#pragma once

#include "canvas/DeviceContext.h"
#include "engine/Panel.h"

#include <QImage>
#include <QWidget>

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
};

} // namespace plotiva
