/*
 * Shows a chart panel in a Qt widget. The panel draws into an RGB32 image through FSurface, and
 * each paint event lets the panel paint, flushes the surface and copies the image onto the widget.
 * MatchSurface keeps that image the size of the widget, and invalidates the panel's canvas
 * whenever it has to replace the image. Mouse, key, wheel and focus events go on to the panel, and
 * the widget answers the panel's host requests: cursor, mouse capture, delayed hints, timers and
 * full screen. The constructor makes the widget the panel's host, and the destructor clears that
 * only while it is still the host.
 */
#include "editors/ChartWidget.h"

#include "canvas/KelFont.h"
#include "core/Color.h"
#include "editors/PanelInput.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QToolTip>
#include <QWheelEvent>

namespace plotiva {

TChartWidget::TChartWidget(TCustomKelPanel& Panel, QWidget* Parent)
    : QWidget(Parent), FPanel(Panel) {
  // Each paint covers the whole widget with the image, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves with no button held also reach the panel, for hover feedback.
  setMouseTracking(true);
  setFocusPolicy(FPanel.TabStop() ? Qt::StrongFocus : Qt::NoFocus);
  resize(FPanel.Width(), FPanel.Height());
  MatchSurface();
  // Registered last, so the panel only meets a host whose surface already has an image.
  FPanel.SetHost(this);
}

TChartWidget::~TChartWidget() {
  // Another widget may have become the panel's host since, and its registration is left alone.
  if (FPanel.Host() == this) FPanel.SetHost(nullptr);
}

void TChartWidget::MatchSurface() {
  // A widget of zero size still gets a 1×1 image: a 0×300 widget gets 1×300, so the surface always
  // has pixels to draw on.
  const QSize Size(std::max(1, width()), std::max(1, height()));
  if (FImage.size() == Size) return;
  // Flushed while the surface still points at the old image, before that image is replaced.
  FSurface.Flush();
  FImage = QImage(Size, QImage::Format_RGB32);
  FImage.fill(Qt::white);
  FSurface.SetImage(&FImage);
  FPanel.Canvas().Invalidate(); // the old picture no longer fits
}

TColor TChartWidget::ParentColor() const {
  if (!parentWidget()) return clNone;
  const QColor C = parentWidget()->palette().color(QPalette::Window);
  return TDeviceContext::FromQRgb(C.rgb());
}

void TChartWidget::SetRoundRegion(int Radius, int Width, int Height) {
  if (Radius <= 0) {
    clearMask();
    return;
  }
  QPainterPath Path;
  Path.addRoundedRect(QRectF(0, 0, Width, Height), Radius, Radius);
  setMask(QRegion(Path.toFillPolygon().toPolygon()));
}

Qt::CursorShape KelCursorShape(int Cursor) {
  // Ids without a Qt match fall back to the arrow; crKelHand becomes the open hand only when that
  // cursor is registered.
  switch (Cursor) {
  case crCross:
    return Qt::CrossCursor;
  case crNoDrop:
  case crNo:
    return Qt::ForbiddenCursor;
  case crHSplit:
    return Qt::SplitHCursor;
  case crVSplit:
    return Qt::SplitVCursor;
  case crHandPoint:
    return Qt::PointingHandCursor;
  case crSizeAll:
    return Qt::SizeAllCursor;
  case crKelHand:
    return KelCursorRegistered(Cursor) ? Qt::OpenHandCursor : Qt::ArrowCursor;
  default:
    return Qt::ArrowCursor;
  }
}

void TChartWidget::SetCursor(int Cursor) {
  setCursor(KelCursorShape(Cursor));
}

void TChartWidget::CaptureMouse(bool Capture) {
  // Repeated calls with the same state do nothing, so grabs and releases stay paired.
  if (Capture == FCapturing) return;
  FCapturing = Capture;
  if (Capture)
    grabMouse();
  else
    releaseMouse();
}

void TChartWidget::ShowHint(const QString& Text, const TPoint& At, const TKelFont& Font,
                            TColor Color) {
  // Only the latest request shows: the pending delay is stopped and the previous lambda is
  // disconnected.
  FHintDelay.stop();
  FHintDelay.setSingleShot(true);
  FHintDelay.disconnect();
  QFont HintFont(Font.Name());
  HintFont.setPointSize(std::max(1, Font.Size()));
  // The position is mapped to screen coordinates now, not when the delay ends.
  const QPoint Global = mapToGlobal(QPoint(At.X, At.Y));
  connect(&FHintDelay, &QTimer::timeout, this, [this, Text, Global, HintFont, Color] {
    QToolTip::setFont(HintFont);
    QPalette Palette = QToolTip::palette();
    // clNone keeps the tooltip's current background colour.
    if (Color != clNone)
      Palette.setColor(QPalette::ToolTipBase, TDeviceContext::ToQColor(ColorToRGB(Color)));
    QToolTip::setPalette(Palette);
    QToolTip::showText(Global, Text, this, QRect(), ApplicationHintDelays().HideDelay);
  });
  FHintDelay.start(std::max(0, ApplicationHintDelays().ShowDelay));
}

void TChartWidget::CancelHint() {
  FHintDelay.stop();
  QToolTip::hideText();
}

int TChartWidget::StartTimer(int Interval, std::function<void()> Tick) {
  // Ids start at 1 and only grow, so a stopped timer's id is never handed out again.
  const int Id = FNextTimer++;
  auto Timer = std::make_unique<QTimer>(this);
  connect(Timer.get(), &QTimer::timeout, this, std::move(Tick));
  // Intervals below 1 are raised to 1 ms, so 0 or -5 both tick every millisecond.
  Timer->start(std::max(1, Interval));
  FTimers[Id] = std::move(Timer);
  return Id;
}

void TChartWidget::StopTimer(int Id) {
  const auto It = FTimers.find(Id);
  if (It == FTimers.end()) return;
  // A tick may stop its own timer: the timer goes once the event is handled.
  It->second->stop();
  It->second.release()->deleteLater();
  FTimers.erase(It);
}

void TChartWidget::SetFullScreen(bool On) {
  if (On == isFullScreen()) return;
  if (On) {
    // The parent and, for a splitter, the pane index are kept, because setParent(nullptr) takes
    // the widget out of its place.
    FParentBefore = parentWidget();
    auto* Split = qobject_cast<QSplitter*>(FParentBefore.data());
    FIndexBefore = Split ? Split->indexOf(this) : -1;
    setParent(nullptr);
    showFullScreen();
  } else {
    showNormal();
    // If the old parent was deleted meanwhile, the QPointer is null and the widget stays a
    // top-level window.
    if (FParentBefore) {
      // Back in its place: a splitter keeps its panes in order.
      if (auto* Split = qobject_cast<QSplitter*>(FParentBefore.data()); Split && FIndexBefore >= 0)
        Split->insertWidget(FIndexBefore, this);
      else
        setParent(FParentBefore);
      FParentBefore = nullptr;
      show();
    }
  }
}

TPoint TChartWidget::CursorPos() const {
  const QPoint P = mapFromGlobal(QCursor::pos());
  return TPoint{P.x(), P.y()};
}

void TChartWidget::paintEvent(QPaintEvent*) {
  // The size is checked here too, in case a paint arrives before the resize has been handled.
  MatchSurface();
  FPanel.Paint();
  FSurface.Flush();
  QPainter Painter(this);
  Painter.drawImage(0, 0, FImage);
}

void TChartWidget::resizeEvent(QResizeEvent*) {
  MatchSurface();
  // The panel learns its new bounds only after the image matches them.
  FPanel.SetBounds(width(), height());
}

void TChartWidget::mousePressEvent(QMouseEvent* Event) {
  ForwardMouseEvent(FPanel, *Event);
}
void TChartWidget::mouseReleaseEvent(QMouseEvent* Event) {
  ForwardMouseEvent(FPanel, *Event);
}
void TChartWidget::mouseMoveEvent(QMouseEvent* Event) {
  ForwardMouseEvent(FPanel, *Event);
}
void TChartWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  ForwardMouseEvent(FPanel, *Event);
}
void TChartWidget::leaveEvent(QEvent*) {
  FPanel.MouseLeave();
}
void TChartWidget::keyPressEvent(QKeyEvent* Event) {
  ForwardKeyEvent(FPanel, *Event);
}
void TChartWidget::keyReleaseEvent(QKeyEvent* Event) {
  ForwardKeyEvent(FPanel, *Event);
}

void TChartWidget::focusOutEvent(QFocusEvent*) {
  // A drag cannot outlive the focus: the panel stops it when the widget loses focus.
  FPanel.CancelMouseDrag();
}

bool TChartWidget::event(QEvent* Event) {
  // Another window took the mouse: a drag in progress cannot end normally.
  if (Event->type() == QEvent::UngrabMouse && FCapturing) {
    FCapturing = false;
    FPanel.CancelMouseDrag();
  }
  return QWidget::event(Event);
}

void TChartWidget::wheelEvent(QWheelEvent* Event) {
  // An event the panel did not use is ignored, so Qt passes it on to the parent widget.
  if (ForwardWheelEvent(FPanel, *Event))
    Event->accept();
  else
    Event->ignore();
}

} // namespace plotiva
