/*
 * Shows the gallery panel's sample charts as a single scrolling column, and lets a sample be
 * picked by a click or dragged out carrying its first series' class name. The samples widget
 * tracks the left button: a press is remembered, a move past the drag distance starts a drag and
 * forgets the press, and a release with the press still remembered picks the sample through the
 * panel's MouseDown. SetCellWidth keeps the panel's grid, the samples widget and the strip's width
 * in step.
 */
#include "app/GalleryStrip.h"

#include "core/ClassRegistry.h"
#include "engine/Series.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace plotiva {

std::unique_ptr<QMimeData> SampleDragData(const TGalleryChart& Chart) {
  auto Data = std::make_unique<QMimeData>();
  // A chart with no series yields mime data without this format, which DraggedSeriesClass turns
  // into null.
  if (const TChartSeries* First = Chart.SeriesList().First())
    Data->setData(QString::fromLatin1(SeriesClassMimeType), First->ClassName().toUtf8());
  return Data;
}

const TClassInfo* DraggedSeriesClass(const QMimeData& Data) {
  const QString Format = QString::fromLatin1(SeriesClassMimeType);
  if (!Data.hasFormat(Format)) return nullptr;
  // The carried name is looked up in the class registry; an unregistered name gives null.
  const TClassInfo* Class = TClassRegistry::Instance().Find(QString::fromUtf8(Data.data(Format)));
  // Only a series class: the drag may come from anywhere.
  return Class && Class->InheritsFrom(TChartSeries::StaticClassInfo()) ? Class : nullptr;
}

namespace {

// The samples: a click picks one when the button is released, so that a drag that
// starts on a sample does not pick it as well.
class TStripSamples : public TGalleryPanelWidget {
public:
  TStripSamples(TChartGalleryPanel& Panel, const TGalleryStrip& Strip)
      : TGalleryPanelWidget(Panel), FStrip(Strip) {}

protected:
  void mousePressEvent(QMouseEvent* Event) override {
    setFocus(Qt::MouseFocusReason);
    // Only the left button arms a pick or a drag. The base handler is not called, so the panel
    // hears of the press only on release.
    if (Event->button() == Qt::LeftButton) FPress = Event->position().toPoint();
  }

  void mouseMoveEvent(QMouseEvent* Event) override {
    TGalleryPanelWidget::mouseMoveEvent(Event);
    // Nothing happens until the left button has moved the platform's drag distance away from the
    // press point.
    if (!FPress || !(Event->buttons() & Qt::LeftButton) ||
        (Event->position().toPoint() - *FPress).manhattanLength() <
            QApplication::startDragDistance())
      return;
    // The sample under the press point is dragged, not the one under the cursor now.
    const TGalleryChart* Chart = Panel().ChartAt(FPress->x(), FPress->y());
    // Forgetting the press keeps the release that ends the drag from also picking the sample.
    FPress.reset();
    if (!Chart || Chart->Disabled()) return;
    auto* Drag = new QDrag(this);
    Drag->setMimeData(SampleDragData(*Chart).release());
    // exec runs until the drop ends, and only a copy is offered.
    Drag->exec(Qt::CopyAction);
  }

  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton || !FPress) return;
    const QPoint At = *FPress;
    FPress.reset();
    Panel().MouseDown(At.x(), At.y());
  }

  bool event(QEvent* Event) override {
    if (Event->type() != QEvent::ToolTip) return TGalleryPanelWidget::event(Event);
    const QPoint At = static_cast<QHelpEvent*>(Event)->pos();
    const TGalleryChart* Chart = Panel().ChartAt(At.x(), At.y());
    if (FStrip.ShowHints && Chart)
      QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(),
                         Chart->Title().Text().join(u' '), this);
    else
      QToolTip::hideText();
    // Returning true marks the tip as handled. With hints off, or no chart under the cursor, any
    // tip showing is hidden.
    return true;
  }

private:
  const TGalleryStrip& FStrip;
  std::optional<QPoint> FPress;
};

} // namespace

TGalleryStrip::TGalleryStrip(TChartGalleryPanel& Panel, QWidget* Parent)
    : QScrollArea(Parent), FPanel(Panel) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  setWidget(new TStripSamples(Panel, *this));
  SetCellWidth(LargeWidth);
}

void TGalleryStrip::SetCellWidth(int Width) {
  FCellWidth = Width;
  // An empty panel is laid out as one row, so the samples widget never gets a height of zero.
  const int Count = std::max(1, FPanel.ChartCount());
  FPanel.SetNumCols(1);
  FPanel.SetNumRows(Count);
  // Each row is Width - 2 pixels high: at the large width of 100, seven charts make a widget 100
  // by 686.
  widget()->setFixedSize(Width, Count * (Width - 2));
  // Placed now: a list of as many samples as before brings no resize.
  FPanel.SetBounds(Width, Count * (Width - 2));
  widget()->update();
  // Room for the scroll bar, so that the samples are never covered.
  setFixedWidth(Width + verticalScrollBar()->sizeHint().width());
}

} // namespace plotiva
