// The chart: the axis panel with its titles, walls and legend, and the chart
// operations that lay out and draw them around the series.
#pragma once

#include "engine/AxisPanel.h"
#include "engine/Legend.h"
#include "engine/Titles.h"
#include "engine/Walls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

enum class TChartClickedPartStyle {
  cpNone,
  cpLegend,
  cpAxis,
  cpSeries,
  cpTitle,
  cpFoot,
  cpChartRect,
  cpSeriesMarks,
  cpSeriesPointer,
  cpSubTitle,
  cpSubFoot,
  cpAxisTitle
};

// What lies under a point of the chart.
struct TChartClickedPart {
  TChartClickedPartStyle Part = TChartClickedPartStyle::cpNone;
  // Point, mark or legend item; -1 for none.
  int PointIndex = -1;
  TChartSeries* ASeries = nullptr;
  TChartAxis* AAxis = nullptr;
};

// An axis' range settings before the first zoom or pan, to return to on undo. The
// axis is known by its serial id, so adding or removing custom axes meanwhile
// cannot put a range on the wrong axis.
struct TAxisSavedScales {
  std::uint64_t AxisId = 0;
  bool Auto = true;
  bool AutoMin = true;
  bool AutoMax = true;
  double Min = 0;
  double Max = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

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
  // No saved scales are pending.
  bool RestoredAxisScales = true;
  TAllAxisSavedScales FSavedScales;

  // ---- mouse, zoom and scroll -------------------------------------------------------
  // What lies under Pos: legend, series (pointer, marks), axes, titles, plotting area.
  void CalcClickedPart(const TPoint& Pos, TChartClickedPart& Part);
  // Zooms so that the pixel rectangle Rect becomes the plotting area.
  void ZoomRect(const TRect& Rect);
  // Narrows (above 100) or widens (below 100) every range around its middle;
  // 150 and above, or not a number, change nothing.
  void ZoomPercent(double PercentZoom);
  // Turns the zoom corners into axis ranges.
  virtual void ZoomToRectangle();
  // One step back with a history, otherwise back to the ranges before the first zoom.
  void UndoZoom() override;
  void CancelMouseDrag() override;

  std::function<void(TChartAxis& Sender, double& AMin, double& AMax, bool& AllowScroll)>
      OnAllowScroll;
  std::function<void(TCustomChart& Sender, TChartAxis& Axis, TMouseButton, TShiftState, int X,
                     int Y)>
      OnClickAxis;
  std::function<void(TCustomChart& Sender, TMouseButton, TShiftState, int X, int Y)>
      OnClickBackground;
  std::function<void(TCustomChart& Sender, TMouseButton, TShiftState, int X, int Y)> OnClickLegend;
  std::function<void(TCustomChart& Sender, TChartSeries& Series, int ValueIndex, TMouseButton,
                     TShiftState, int X, int Y)>
      OnClickSeries;
  std::function<void(TCustomChart& Sender, TChartTitle& ATitle, TMouseButton, TShiftState, int X,
                     int Y)>
      OnClickTitle;

  // The back wall's colour, or the panel's when the back wall is transparent.
  TColor BackColor() const override;
  // Colours the back wall and, unless loading, makes it opaque.
  void SetBackColor(TColor Value);

  // ---- the chart's part of the pipeline -------------------------------------------
  void CalcWallsSpace() override;
  int AxisWallSize(const TChartAxis& Axis) const override;
  void PaintTitlesAndLegend(bool BeforeSeries) override;
  void DrawLegendSymbol(const TRect& Rect) override;
  // The legend's text of an item, then OnGetLegendText.
  QString FormattedLegend(int SeriesOrValueIndex);
  // The series' own legend formats its values when it has one, else the chart's.
  QString FormattedValueLegend(const TChartSeries* ASeries, int ValueIndex) override;
  void PaintWalls() override;
  bool IsFreeSeriesColor(TColor AColor, bool CheckBackground,
                         const TChartSeries* ASeries) const override;

  std::function<void(TCustomAxisPanel& Sender, TLegendStyle LegendStyle, int Index,
                     QString& LegendText)>
      OnGetLegendText;
  // X is the text position, XColor the symbol's left.
  std::function<void(TCustomChart& Sender, int Index, int& X, int& Y, int& XColor)> OnGetLegendPos;
  // May move or resize the legend after its layout.
  std::function<void(TCustomChart& Sender, TRect& Rect)> OnGetLegendRect;

  // ---- walls ------------------------------------------------------------------------
  void DrawLeftWall();
  void DrawRightWall();
  void DrawBackWall();
  void DrawBottomWall();

protected:
  // A chart being read keeps the palette its stream gives, none otherwise.
  void LoadingStarted() override;
  void AfterMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void AfterMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void AfterMouseMove(TShiftState Shift, int X, int Y) override;
  void AfterKey(TToolKeyAction Action, int& Key, TShiftState Shift) override;
  void AfterWheel(int WheelDelta, int X, int Y) override;
  void AfterWheelStep(bool Up, TShiftState Shift, int X, int Y) override;
  void AfterDrag(TToolDragAction Action, TComponent* Target, int X, int Y) override;

private:
  friend class TColorPalettes;
  // ---- interaction (ChartInput.cpp) -----------------------------------------------
  // Minimum and maximum per standard axis: left, top, right, bottom.
  struct TZoomValues {
    double Min[4];
    double Max[4];
  };
  void FindClickedPart(const TPoint& Pos, bool OnlyClickable, TChartClickedPart& Part);
  // Fires the click events of a pressed part; true when one of them consumed it.
  bool ClickPart(const TChartClickedPart& Part, TMouseButton Button, TShiftState Shift, int X,
                 int Y);
  bool FireBackgroundClick(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Starts a rubber band or a pan; true when one started.
  bool StartZoomOrPan(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MoveZoomBand(int X, int Y);
  void MovePan(int X, int Y);
  void EndZoom(int X, int Y);
  // Pans the axes of one orientation between two pixels; true when allowed and moved.
  bool PanDirection(bool Horizontal, int From, int To);
  // The range the user's OnAllowScroll lets an axis take; false to leave the axis.
  bool AllowScroll(TChartAxis& Axis, double& AMin, double& AMax);
  void WheelScroll(bool Up);
  void ApplyZoom(const TZoomValues& Values);
  void SetZoomRange(TChartAxis& Axis, double AMin, double AMax);
  void SaveAxisScales();
  void RestoreAxisScales();
  void AddZoomSnapshot();
  // Shows the band where it is now: the window repaints from its buffer.
  void RefreshZoomBand();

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

// Leaves the series alone on the chart: 2D, no legend, title, axes, walls or bevel
// (pictures of a line and nothing else, pixel comparisons).
void ShowSeriesAlone(TCustomChart& Chart);

} // namespace plotiva
