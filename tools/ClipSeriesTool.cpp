/*
 * Clips one series' drawing to its axes by listening to that series' draw notices. Listen, run at
 * the before-draw-series stage, moves the listener registration onto the current Series.
 * SeriesDrawing then sets a clip cube on the chart canvas before the points are drawn and releases
 * every clip it set afterwards. FClips counts the clips still set and FClipCanvas remembers the
 * canvas they were set on, so the release happens on that canvas even if the tool was switched off
 * between the two notices.
 */
#include "tools/ClipSeriesTool.h"

#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

namespace plotiva {

const TClassInfo& TClipSeriesTool::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TClipSeriesTool>("TClipSeriesTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TClipSeriesTool::TClipSeriesTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

TClipSeriesTool::~TClipSeriesTool() {
  if (TChartSeries* Old = FListened.Get()) Old->RemoveDrawListener(this);
}

QString TClipSeriesTool::Description() const {
  return MsgText(TMsg::ToolClipSeries);
}
QString TClipSeriesTool::LongDescription() const {
  return MsgText(TMsg::ToolClipSeriesLong);
}

void TClipSeriesTool::Listen() {
  // Already registered with the current series, so there is nothing to move.
  if (FListened.Get() == Series()) return;
  if (TChartSeries* Old = FListened.Get()) Old->RemoveDrawListener(this);
  FListened = Series();
  if (TChartSeries* New = FListened.Get()) New->AddDrawListener(this);
}

void TClipSeriesTool::ChartStageEvent(TChartToolEvent Stage) {
  if (Stage == TChartToolEvent::tsBeforeDrawSeries) Listen();
}

void TClipSeriesTool::SeriesDrawing(TChartSeries& Drawn, bool Before) {
  if (!Before) {
    // Released even when the tool was switched off or moved meanwhile.
    for (; FClips > 0; --FClips)
      FClipCanvas->UnClipRectangle();
    return;
  }
  TCustomAxisPanel* Chart = ParentChart();
  if (!Active() || &Drawn != Series() || !Chart || Drawn.ParentChart() != Chart) return;
  const TChartAxis* H = Drawn.GetHorizAxis();
  const TChartAxis* V = Drawn.GetVertAxis();
  // FClips > 0 stops a second before-notice from stacking a second clip.
  if (!H || !V || !Chart->CanClip() || FClips > 0) return;
  FClipCanvas = &Chart->Canvas();
  FClipCanvas->ClipCube(AxesRect(*H, *V), 0, Chart->Width3D());
  ++FClips;
}

} // namespace plotiva
