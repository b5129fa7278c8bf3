// A picture stretched over the extent of a series' points, through the series'
// axes, so that it follows zoom and scroll.
//
// Choices: the picture spans the series' X and Y extremes (MinXValue..MaxXValue,
// MinYValue..MaxYValue) mapped through its axes and is clipped to the rectangle of
// those axes; it is drawn just before the series, so the series stay on top; in
// 3D it lies on the plane at the back of the series' depth slot (EndZ). Without a
// series, points or picture nothing is drawn.
#pragma once

#include "canvas/Picture.h"
#include "engine/ToolSeries.h"

#include <memory>

namespace plotiva {

class TChartImageTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TChartImageTool(TComponent* AOwner = nullptr);
  ~TChartImageTool() override;

  // Created on first read; stored only when it exists.
  TKelPicture* Picture();
  TKelPicture* ExistingPicture() const { return FPicture.get(); }
  void SetPicture(TKelPicture* Value) { Picture()->Assign(*Value); }

  // Where the picture goes on screen: empty without a series or points.
  TRect PictureRect() const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  QString Description() const override;
  QString LongDescription() const override;

private:
  std::unique_ptr<TKelPicture> FPicture;
};

} // namespace plotiva
