/*
 * Computes and paints alternating bands between an axis' label values. Bands keeps the label
 * values inside the axis' current range, sorts them, drops duplicates and brackets them with the
 * axis ends. It then turns each interval into a screen rectangle. DrawBands picks a brush for each
 * band and fills its rectangle. ChartStageEvent calls DrawBands at the stage chosen by AxisBehind.
 * Both brushes repaint the chart whenever they change.
 */
#include "tools/GridBandTool.h"

#include <algorithm>

namespace plotiva {

const TClassInfo& TGridBandTool::StaticClassInfo() {
  using T = TGridBandTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TGridBandTool", &TKelCustomToolAxis::StaticClassInfo())
          .Creatable()
          .Object<TChartBrush>(
              "Band1", [](T& Self) { return &Self.Band1(); }, &T::SetBand1)
          .Object<TChartBrush>(
              "Band2", [](T& Self) { return &Self.Band2(); }, &T::SetBand2)
          .Build();
  return Info;
}

TGridBandTool::TGridBandTool(TComponent* AOwner)
    : TKelCustomToolAxis(AOwner),
      FBand1(std::make_unique<TChartBrush>([this](TGraphicsObject&) { Repaint(); })),
      FBand2(std::make_unique<TChartBrush>([this](TGraphicsObject&) { Repaint(); })) {
  FBand1->InitDefaultColor(DefaultBand1Color);
  FBand2->InitDefaultColor(clNone);
}

TGridBandTool::~TGridBandTool() = default;

QString TGridBandTool::Description() const {
  return MsgText(TMsg::ToolGridBand);
}
QString TGridBandTool::LongDescription() const {
  return MsgText(TMsg::ToolGridBandLong);
}

std::vector<TGridBandTool::TBand> TGridBandTool::Bands() const {
  std::vector<TBand> Result;
  TChartAxis* A = Axis();
  const TCustomAxisPanel* Chart = ParentChart();
  if (!A || !Chart) return Result;
  std::vector<double> Values = A->LabelValues();
  // The negated test also drops NaN values, which fail every comparison.
  std::erase_if(Values, [A](double V) { return !(V >= A->IMinimum && V <= A->IMaximum); });
  std::sort(Values.begin(), Values.end());
  // Duplicates would give empty intervals that still advance i below and flip the Band1/Band2
  // alternation.
  Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
  if (Values.empty()) return Result;
  // The partial interval below the lowest label, then one per label.
  std::vector<double> Edges{A->IMinimum};
  Edges.insert(Edges.end(), Values.begin(), Values.end());
  Edges.push_back(A->IMaximum);
  // Positions are clamped to the axis' pixel span whichever way the axis runs, so no band spills
  // past the axis ends.
  const int SpanLo = std::min(A->IStartPos, A->IEndPos),
            SpanHi = std::max(A->IStartPos, A->IEndPos);
  for (std::size_t i = 0; i + 1 < Edges.size(); ++i) {
    const int P0 = std::clamp(A->CalcPosValue(Edges[i]), SpanLo, SpanHi);
    const int P1 = std::clamp(A->CalcPosValue(Edges[i + 1]), SpanLo, SpanHi);
    // A skipped interval still counts in i, so the parity follows label order rather than the
    // number of bands drawn.
    if (P0 == P1) continue;
    // Starts from the whole chart rectangle and narrows it only along the axis.
    TRect R = Chart->ChartRect;
    if (A->Horizontal()) {
      R.Left = std::min(P0, P1);
      R.Right = std::max(P0, P1);
    } else {
      R.Top = std::min(P0, P1);
      R.Bottom = std::max(P0, P1);
    }
    // Interval i starts at label i - 1: odd intervals take Band1.
    Result.push_back(TBand{R, i % 2 == 1});
  }
  return Result;
}

void TGridBandTool::DrawBands() {
  TCustomAxisPanel& Chart = *ParentChart();
  TCanvas3D& C = Chart.Canvas();
  C.Pen().SetStyle(TPenStyle::psClear);
  for (const TBand& Band : Bands()) {
    const TChartBrush& Brush = Band.First ? *FBand1 : *FBand2;
    // A clear brush or a clNone colour skips the band, and the band's area keeps whatever is
    // already drawn there.
    if (Brush.Style() == TBrushStyle::bsClear || Brush.Color() == clNone) continue;
    C.AssignBrush(Brush, Brush.Color(), Chart.BackColor());
    C.RectangleWithZ(Band.Rect, Chart.Width3D());
  }
}

void TGridBandTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Axis()) return;
  // Both stages may arrive, but drawing happens at only one of them, so the bands are painted once
  // per chart draw.
  const TChartToolEvent When =
      Chart->AxisBehind() ? TChartToolEvent::tsBeforeDrawAxes : TChartToolEvent::tsBeforeDrawSeries;
  if (Stage == When) DrawBands();
}

} // namespace plotiva
