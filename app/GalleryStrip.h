// The main window's gallery strip: one column of sample charts in a scrolled
// area. A click picks a sample; a sample dragged away carries its series class,
// which the chart takes as a new series when it is dropped there.
#pragma once

#include "editors/Gallery.h"

#include <QScrollArea>

class QMimeData;

namespace plotiva {

class TGalleryChart;

// The drag format of a sample: its series class name.
inline constexpr const char* SeriesClassMimeType = "application/x-plotiva-series-class";

// What a dragged sample carries.
std::unique_ptr<QMimeData> SampleDragData(const TGalleryChart& Chart);
// The registered series class a drag carries; null for anything else.
const TClassInfo* DraggedSeriesClass(const QMimeData& Data);

class TGalleryStrip : public QScrollArea {
public:
  // Shows Panel (not owned) with cells of CellWidth pixels.
  explicit TGalleryStrip(TChartGalleryPanel& Panel, QWidget* Parent = nullptr);

  TChartGalleryPanel& Panel() const { return FPanel; }
  QWidget* Samples() const { return widget(); }
  // The strip's cell width: 50 (small) or 100 pixels; each sample is a square of
  // that width less 2, one under the other.
  int CellWidth() const { return FCellWidth; }
  void SetCellWidth(int Width);
  // Places the samples again after the panel's list of charts changed.
  void Relayout() { SetCellWidth(FCellWidth); }
  // A sample's description shows as its tip while hints are on.
  bool ShowHints = true;

  static constexpr int SmallWidth = 50;
  static constexpr int LargeWidth = 100;

private:
  TChartGalleryPanel& FPanel;
  int FCellWidth = LargeWidth;
};

} // namespace plotiva
