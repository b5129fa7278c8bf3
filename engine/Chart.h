// The chart: the axis panel with its titles, walls and legend, and the chart
// operations that lay out and draw them around the series.
#pragma once

#include "engine/AxisPanel.h"
#include "engine/Legend.h"
#include "engine/Titles.h"
#include "engine/Walls.h"

#include <memory>

namespace plotiva {

class TCustomChart : public TCustomAxisPanel {
  KEL_CLASS_INFO()
public:
  explicit TCustomChart(TComponent* AOwner = nullptr);
  ~TCustomChart() override;

  TChartTitle& Title() const { return *FTitle; }
  void SetTitle(TChartTitle* Value) { FTitle->Assign(*Value); }
  TChartTitle& SubTitle() const { return *FSubTitle; }
  void SetSubTitle(TChartTitle* Value) { FSubTitle->Assign(*Value); }
  TChartFootTitle& Foot() const { return *FFoot; }
  void SetFoot(TChartFootTitle* Value) { FFoot->Assign(*Value); }
  TChartFootTitle& SubFoot() const { return *FSubFoot; }
  void SetSubFoot(TChartFootTitle* Value) { FSubFoot->Assign(*Value); }
  TChartLegend& Legend() const { return *FLegend; }
  void SetLegend(TChartLegend* Value) { FLegend->Assign(*Value); }
  TChartWalls& Walls() const { return *FWalls; }
  void SetWalls(TChartWalls* Value) { FWalls->Assign(*Value); }
  TChartBackWall& BackWall() const { return FWalls->Back(); }
  TChartLeftWall& LeftWall() const { return FWalls->Left(); }
  TChartBottomWall& BottomWall() const { return FWalls->Bottom(); }
  TChartRightWall& RightWall() const { return FWalls->Right(); }
  // The back wall's pen.
  TChartPen& Frame() const { return BackWall().Pen(); }
  // The palette last applied by index; -1 when the chart's palette came otherwise.
  int ColorPaletteIndex() const { return FColorPaletteIndex; }
  // Applies the palette of a new index.
  void SetColorPaletteIndex(int Value);
  bool RestoredAxisScales = true;

  // The back wall's colour, or the panel's when the back wall is transparent.
  TColor BackColor() const override;
  // Colours the back wall and, unless loading, makes it opaque.
  void SetBackColor(TColor Value);

  // ---- the chart's part of the pipeline -------------------------------------------
  void CalcWallsSpace() override;
  int AxisWallSize(const TChartAxis& Axis) const override;
  void PaintTitlesAndLegend(bool BeforeSeries) override;
  void DrawLegendSymbol(const TRect& Rect) override;
  void PaintWalls() override;
  bool IsFreeSeriesColor(TColor AColor, bool CheckBackground,
                         const TChartSeries* ASeries) const override;

  // ---- walls ------------------------------------------------------------------------
  void DrawLeftWall();
  void DrawRightWall();
  void DrawBackWall();
  void DrawBottomWall();

protected:
  // A chart being read keeps the palette its stream gives, none otherwise.
  void LoadingStarted() override;

private:
  friend class TColorPalettes;
  // Whether the side at X turns towards the viewer: the plane through X from the
  // front to the back wall turns clockwise on screen.
  bool SideTurnsClockwise(int X) const;
  bool WallsIn3D() const;
  // Drawn in front of the series: visible, walls on and not hidden automatically.
  bool RedrawsInFront(const TCustomChartWall& Wall) const;
  void DrawTitles(bool CustomPositioned, bool All);
  void DrawFrontWalls();
  // Top and bottom of the left, right and back walls.
  void WallVerticalExtent(const TCustomChartWall& Wall, int& Top, int& Bottom) const;
  void PrepareWall(const TCustomChartWall& Wall);
  template <class F> void DrawWall(TCustomChartWall& Wall, const char* Name, TRect Bounds, F Draw);
  void DrawBackWallEffects(TChartBackWall& Wall, const TRect& R);

  int FColorPaletteIndex = -1;
  std::unique_ptr<TChartTitle> FTitle;
  std::unique_ptr<TChartTitle> FSubTitle;
  std::unique_ptr<TChartFootTitle> FFoot;
  std::unique_ptr<TChartFootTitle> FSubFoot;
  std::unique_ptr<TChartWalls> FWalls;
  std::unique_ptr<TChartLegend> FLegend;
};

// The published chart.
class TChart : public TCustomChart {
  KEL_CLASS_INFO()
public:
  explicit TChart(TComponent* AOwner = nullptr) : TCustomChart(AOwner) {}
};

} // namespace plotiva
