// Marks the series point nearest to the mouse.
#pragma once

#include "engine/ToolSeries.h"

#include <functional>

namespace plotiva {

enum class TNearestToolStyle { hsNone, hsCircle, hsRectangle, hsDiamond, hsSeries };
extern const TEnumInfo NearestToolStyleInfo;

class TNearestTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TNearestTool(TComponent* AOwner = nullptr);
  ~TNearestTool() override;

  bool DrawLine() const { return FLinePen->Visible(); }
  void SetDrawLine(bool Value) { FLinePen->SetVisible(Value); }
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  TChartPen& LinePen() const { return *FLinePen; }
  void SetLinePen(TChartPen* Value) { FLinePen->Assign(*Value); }
  int Size() const { return FSize; }
  void SetSize(int Value);
  TNearestToolStyle Style() const { return FStyle; }
  void SetStyle(TNearestToolStyle Value);

  // The point under the mouse: the series' own hit, else the nearest visible point
  // on screen (the first of equal distances); -1 for none.
  static int GetNearestPoint(TChartSeries& Series, int X, int Y);
  int Point() const { return FPoint; }
  TPoint Mouse() const { return FMouse; }

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  std::function<void(TNearestTool& Sender)> OnChange;

private:
  // In not-XOR without FullRepaint, so that drawing twice erases it.
  void DrawMarker(TCanvas3D& C);
  void DrawSeriesPoint(TChartSeries& Series);
  // The series' own drawing cannot be erased by drawing it twice.
  bool RepaintsFully() const { return FFullRepaint || FStyle == TNearestToolStyle::hsSeries; }

  bool FFullRepaint = true;
  std::unique_ptr<TChartPen> FLinePen;
  int FSize = 20;
  TNearestToolStyle FStyle = TNearestToolStyle::hsCircle;
  int FPoint = -1;
  TPoint FMouse{};
};

} // namespace plotiva
