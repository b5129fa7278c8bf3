// The base of tools that work on one axis of their chart, and small helpers the
// tools share.
#pragma once

#include "engine/AxisPanel.h"
#include "engine/ChartElement.h"

#include <cstdint>

namespace plotiva {

class TKelCustomToolAxis : public TKelCustomTool {
  KEL_CLASS_INFO()
public:
  using TKelCustomTool::TKelCustomTool;

  // None when unset, or when the axis has left its chart.
  TChartAxis* Axis() const;
  // Also moves the tool to the axis' chart.
  void SetAxis(TChartAxis* Value);
  void Assign(const TPersistent& Source) override;
  QString EditorClassName() const override { return QStringLiteral("TAxisToolEditor"); }
  // "AxisID": the axis' index in its chart's axis list. An index outside the list
  // leaves the tool without an axis.
  void DefineProperties(TDefinedProperties& Props) override;

private:
  TChartAxis* FAxis = nullptr;
  TCustomAxisPanel* FAxisChart = nullptr;
  std::uint64_t FAxisId = 0;
};

// Color as plain RGB: system colours resolved, "none" and "automatic" as Fallback.
TColor SolidRGB(TColor Color, TColor Fallback);
// The XOR colour that shows Color over Back (both resolved to RGB first), so that
// drawing twice leaves the picture as it was.
TColor XorColor(TColor Color, TColor Back);
// The not-XOR colour that shows Color over Back.
TColor NotXorColor(TColor Color, TColor Back);
bool PointInside(const TRect& R, int X, int Y);
// The rectangle spanned by a horizontal and a vertical axis' pixel spans.
TRect AxesRect(const TChartAxis& Horiz, const TChartAxis& Vert);
// Moves Axis to AMin..AMax as a scroll: the chart's OnAllowScroll may change the
// range or veto it, then OnScroll hears. False when nothing moved (vetoed, or a
// range that is not finite or runs backwards).
bool ScrollAxis(TCustomAxisPanel& Chart, TChartAxis& Axis, double AMin, double AMax);
// Asks the chart's window for a cursor.
void SetChartCursor(TCustomAxisPanel& Chart, int Cursor);

} // namespace plotiva
