/*
 * Keeps a tool bound to one axis and offers drawing, hit-test and scrolling helpers that axis
 * tools share. The axis is held as a raw pointer together with the chart it came from and its
 * serial id. Axis checks all three on every call, so a freed or replaced axis reads as none.
 * SetAxis records them and moves the tool onto the axis' chart; Assign copies through Axis, and
 * the streamed "AxisID" property also goes through SetAxis.
 */
#include "tools/ToolAxis.h"

#include "core/Color.h"
#include "engine/Chart.h"

#include <cmath>

namespace plotiva {

const TClassInfo& TKelCustomToolAxis::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelCustomToolAxis>("TKelCustomToolAxis", &TKelCustomTool::StaticClassInfo())
          .Build();
  return Info;
}

TChartAxis* TKelCustomToolAxis::Axis() const {
  // Custom axes may be freed: the axis counts only while its chart still lists it.
  if (!FAxis || !FAxisChart || FAxisChart != ParentChart()) return nullptr;
  // The serial id check rejects a different axis that now sits at the same address.
  for (const auto& Slot : FAxisChart->Axes())
    if (Slot.get() == FAxis && FAxis->SerialId() == FAxisId) return FAxis;
  return nullptr;
}

void TKelCustomToolAxis::SetAxis(TChartAxis* Value) {
  FAxis = Value;
  FAxisChart = Value ? Value->ParentChart() : nullptr;
  FAxisId = Value ? Value->SerialId() : 0;
  if (FAxisChart && FAxisChart != ParentChart()) SetParentChart(FAxisChart);
  Repaint();
}

void TKelCustomToolAxis::Assign(const TPersistent& Source) {
  TKelCustomTool::Assign(Source);
  if (const auto* Other = dynamic_cast<const TKelCustomToolAxis*>(&Source))
    SetAxis(Other->Axis());
}

void TKelCustomToolAxis::DefineProperties(TDefinedProperties& Props) {
  TKelCustomTool::DefineProperties(Props);
  // Written only while Axis() exists, as the axis' position in the chart's axis list.
  Props.push_back(TDefinedProperty{
      QStringLiteral("AxisID"), [this] { return Axis() != nullptr; },
      [this]() -> TDefinedValue { return std::int64_t(ParentChart()->Axes().IndexOf(Axis())); },
      [this](const TDefinedValue& Value) {
        const std::int64_t* Index = std::get_if<std::int64_t>(&Value);
        // While loading, the parent chart may not be set yet, so the owner is tried as the chart.
        auto* Chart = ParentChart() ? ParentChart() : dynamic_cast<TCustomAxisPanel*>(Owner());
        if (Index && Chart && *Index >= 0 && *Index < Chart->Axes().Count())
          SetAxis(Chart->Axes().Item(int(*Index)));
        else
          SetAxis(nullptr);
      }});
}

TColor SolidRGB(TColor Color, TColor Fallback) {
  if (Color == clNone || Color == clAutoColor) return Fallback;
  // The mask keeps only the red, green and blue bytes.
  return ColorToRGB(Color) & 0xFFFFFF;
}

TColor XorColor(TColor Color, TColor Back) {
  // Example: Color 0x0000FF over Back 0xFFFFFF gives 0xFFFF00, and XOR with the background turns
  // it back into 0x0000FF.
  return SolidRGB(Color, clBlack) ^ SolidRGB(Back, clWhite);
}

TColor NotXorColor(TColor Color, TColor Back) {
  // In not-XOR mode the screen gets ~(pen ^ back), which with this pen is Color; the mask drops
  // the bits the complement sets above 24.
  return (SolidRGB(Color, clBlack) ^ ~SolidRGB(Back, clWhite)) & 0xFFFFFF;
}

bool PointInside(const TRect& R, int X, int Y) {
  // Points on the edges count as inside.
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

TRect AxesRect(const TChartAxis& H, const TChartAxis& V) {
  // min and max give a normal rectangle even for axes whose start pixel lies after their end
  // pixel.
  return MakeRect(std::min(H.IStartPos, H.IEndPos), std::min(V.IStartPos, V.IEndPos),
                  std::max(H.IStartPos, H.IEndPos), std::max(V.IStartPos, V.IEndPos));
}

bool ScrollAxis(TCustomAxisPanel& Chart, TChartAxis& Axis, double AMin, double AMax) {
  auto* Scrolled = dynamic_cast<TCustomChart*>(&Chart);
  bool Allowed = true;
  if (Scrolled && Scrolled->OnAllowScroll) Scrolled->OnAllowScroll(Axis, AMin, AMax, Allowed);
  // These checks run after OnAllowScroll, so a range the handler sets is tested too; for example
  // 5..2 returns false and OnScroll is not called.
  if (!Allowed || !std::isfinite(AMin) || !std::isfinite(AMax) || AMin > AMax) return false;
  Axis.SetMinMax(AMin, AMax);
  if (Scrolled && Scrolled->OnScroll) Scrolled->OnScroll(*Scrolled);
  return true;
}

void SetChartCursor(TCustomAxisPanel& Chart, int Cursor) {
  if (Chart.Host()) Chart.Host()->SetCursor(Cursor);
}

} // namespace plotiva
