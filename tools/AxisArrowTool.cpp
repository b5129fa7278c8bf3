/*
 * Draws arrows at one or both ends of an axis and scrolls the axis when they are clicked. After
 * the chart is drawn, ChartStageEvent paints each enabled arrow inside the axis span, pointing at
 * its end. ClickedArrow tests the same geometry: within 2 px across the axis line, and within
 * Length of an end along it. ChartMouse uses that result to scroll by a percent of the range or to
 * show the hand cursor.
 */
#include "tools/AxisArrowTool.h"

#include "engine/Chart.h"

#include <cmath>

namespace plotiva {

const TEnumInfo AxisArrowToolPositionInfo{"TAxisArrowToolPosition", {"aaStart", "aaEnd", "aaBoth"}};

const TClassInfo& TAxisArrowTool::StaticClassInfo() {
  using T = TAxisArrowTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TAxisArrowTool", &TKelCustomToolAxis::StaticClassInfo())
          .Creatable()
          .Enumeration("Position", &T::Position, &T::SetPosition, AxisArrowToolPositionInfo,
                       TAxisArrowToolPosition::aaBoth)
          .Integer("HeadWidth", &T::HeadWidth, &T::SetHeadWidth, 8)
          .Integer("Length", &T::Length, &T::SetLength, 16)
          .Boolean("ScrollInverted", &T::ScrollInverted, &T::SetScrollInverted, false)
          .Integer("ScrollPercent", &T::ScrollPercent, &T::SetScrollPercent, 10)
          .Integer("SizePercent", &T::SizePercent, &T::SetSizePercent, 50)
          .Event("OnClick", &T::OnClick)
          .Build();
  return Info;
}

TAxisArrowTool::TAxisArrowTool(TComponent* AOwner) : TKelCustomToolAxis(AOwner) {}

QString TAxisArrowTool::Description() const {
  return MsgText(TMsg::ToolAxisArrow);
}
QString TAxisArrowTool::LongDescription() const {
  return MsgText(TMsg::ToolAxisArrowLong);
}

void TAxisArrowTool::SetHeadWidth(int Value) {
  SetIfChanged(FHeadWidth, Value, [this] { Repaint(); });
}
void TAxisArrowTool::SetLength(int Value) {
  SetIfChanged(FLength, Value, [this] { Repaint(); });
}
void TAxisArrowTool::SetPosition(TAxisArrowToolPosition Value) {
  SetIfChanged(FPosition, Value, [this] { Repaint(); });
}
void TAxisArrowTool::SetSizePercent(int Value) {
  SetIfChanged(FSizePercent, Value, [this] { Repaint(); });
}

// A 3D chart with the axis on the other side draws the arrows at the back depth.
int TAxisArrowTool::ArrowZ() const {
  const TCustomAxisPanel& Chart = *ParentChart();
  const TChartAxis& A = *Axis();
  return Chart.View3D() && A.OtherSide() ? Chart.Width3D() : 0;
}

int TAxisArrowTool::ClickedArrow(int X, int Y) const {
  const TChartAxis* A = Axis();
  if (!A || !ParentChart()) return 0;
  const int Across = A->Horizontal() ? Y : X, Along = A->Horizontal() ? X : Y;
  // Only points within 2 px of the axis line across it can hit an arrow.
  if (std::abs(Across - A->PosAxis) > 2) return 0;
  const int Lo = std::min(A->IStartPos, A->IEndPos), Hi = std::max(A->IStartPos, A->IEndPos);
  // The start arrow sits at the low values' end: left, or bottom for a vertical axis.
  const int StartEnd = A->Horizontal() ? Lo : Hi, FinishEnd = A->Horizontal() ? Hi : Lo;
  const bool AtStart = std::abs(Along - StartEnd) <= FLength && Along >= Lo && Along <= Hi;
  const bool AtEnd = std::abs(Along - FinishEnd) <= FLength && Along >= Lo && Along <= Hi;
  // On an axis shorter than two arrow lengths, both tests can be true; the start arrow then wins
  // unless only the end arrow is shown.
  if (AtStart && FPosition != TAxisArrowToolPosition::aaEnd) return 1;
  if (AtEnd && FPosition != TAxisArrowToolPosition::aaStart) return 2;
  return 0;
}

void TAxisArrowTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  TChartAxis* A = Axis();
  if (Stage != TChartToolEvent::tsAfterDraw || !Chart || !A || !A->Visible()) return;
  TCanvas3D& C = Chart->Canvas();
  C.AssignBrush(Brush(), Brush().Color(), Chart->BackColor());
  C.AssignVisiblePenColor(Pen(), Pen().Color());
  const int Z = ArrowZ();
  const int Lo = std::min(A->IStartPos, A->IEndPos), Hi = std::max(A->IStartPos, A->IEndPos);
  const auto Arrow = [&](int From, int To) {
    const TPoint P0 = A->Horizontal() ? TPoint{From, A->PosAxis} : TPoint{A->PosAxis, From};
    const TPoint P1 = A->Horizontal() ? TPoint{To, A->PosAxis} : TPoint{A->PosAxis, To};
    C.Arrow(true, P0, P1, FHeadWidth, FHeadWidth, Z, Z, FSizePercent);
  };
  // Each arrow points outward from the axis.
  const int StartEnd = A->Horizontal() ? Lo : Hi, FinishEnd = A->Horizontal() ? Hi : Lo;
  // A horizontal start arrow runs from Lo+Length to Lo. A vertical one runs from Hi-Length to Hi,
  // the bottom end, since screen Y grows downward. Both stay inside the axis span that
  // ClickedArrow tests.
  const int Outward = A->Horizontal() ? -1 : 1;
  if (FPosition != TAxisArrowToolPosition::aaEnd)
    Arrow(StartEnd - Outward * FLength, StartEnd);
  if (FPosition != TAxisArrowToolPosition::aaStart)
    Arrow(FinishEnd + Outward * FLength, FinishEnd);
}

void TAxisArrowTool::Scroll(bool AtStart) {
  TChartAxis& A = *Axis();
  // A range of 0..200 at 10% gives Delta 20. The start arrow moves the range to 20..220, and the
  // end arrow or ScrollInverted reverses the direction.
  double Delta = (A.Maximum() - A.Minimum()) * FScrollPercent / 100.0;
  if (!AtStart) Delta = -Delta;
  if (FScrollInverted) Delta = -Delta;
  ScrollAxis(*ParentChart(), A, A.Minimum() + Delta, A.Maximum() + Delta);
}

void TAxisArrowTool::ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Axis()) return;
  const int Arrow = ClickedArrow(X, Y);
  if (Arrow == 0) return;
  // With ScrollPercent 0 a press does nothing, leaves the mouse uncancelled and fires no OnClick.
  if (Action == TToolMouseAction::tmDown && FScrollPercent != 0) {
    Scroll(Arrow == 1);
    Chart->SetCancelMouse(true);
    if (OnClick) OnClick(*this, Arrow == 1);
  } else if (Action == TToolMouseAction::tmMove) {
    SetChartCursor(*Chart, crHandPoint);
    Chart->SetCancelMouse(true);
  }
}

} // namespace plotiva
