// The gallery: pages of small live sample charts, one per registered series or
// function type, from which the user picks a type and a sub-style. The panel is
// headless; a window (or the command line) hosts it, forwards input in panel
// coordinates and paints it with Paint.
#pragma once

#include "engine/Chart.h"
#include "engine/Palettes.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class ISettingsStore;
class TChartGalleryPanel;
class TDeviceContext;
struct TKelSeriesType;

// One sample chart, placed in a cell of its panel.
class TGalleryChart : public TCustomChart {
  KEL_CLASS_INFO()
public:
  explicit TGalleryChart(TChartGalleryPanel& Panel);

  // The sub-style number the chart shows.
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  // Set when the user chose the sub-style in the sub-gallery.
  bool SubStyleChosen = false;
  // The chart's cell in panel coordinates.
  TRect Bounds;
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool Value);
  bool Focused() const { return FFocused; }
  // The focused or the unfocused look.
  void SetFocused(bool Value);
  bool MouseInside() const { return FMouseInside; }
  void SetMouseInside(bool Value) { FMouseInside = Value; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  int Cursor() const { return FDisabled ? crNo : crHandPoint; }

  // The sub-gallery triangle's points in chart coordinates.
  std::vector<TPoint> SubTriangle() const;
  // Whether (X, Y), in chart coordinates, falls on the sub-gallery triangle's box.
  bool InSubTriangle(int X, int Y) const;

  // Paints the chart (twice the size and shrunk when smooth), then the sub-gallery
  // triangle and the mouse frame.
  void Draw(TDeviceContext* UserCanvas, const TRect& UserRect) override;
  using TCustomChart::Draw;

private:
  void DrawSmooth(TDeviceContext* UserCanvas, const TRect& UserRect);
  void DrawOverlay(TDeviceContext& DC, const TRect& UserRect);
  // The frame pen width and shadow size the triangle stands above.
  TPoint TriangleOrigin() const;

  TChartGalleryPanel& FPanel;
  int FTag = 0;
  bool FDisabled = false;
  bool FFocused = false;
  bool FMouseInside = false;
  bool FSmooth = false;
  bool FInSmoothPaint = false;
};

// What the user chose in a gallery.
struct TGalleryChoice {
  const TClassInfo* SeriesClass = nullptr;
  const TClassInfo* FunctionClass = nullptr;
  int SubIndex = -1; // -1: no sub-style chosen
  bool View3D = false;
  int PaletteIndex = -1;
};

class TChartGalleryPanel : public TComponent {
  KEL_CLASS_INFO()
public:
  // Settings (a null store: the process' store) give the initial Smooth.
  explicit TChartGalleryPanel(TComponent* AOwner = nullptr, ISettingsStore* Settings = nullptr);
  ~TChartGalleryPanel() override;

  // ---- settings ---------------------------------------------------------------------
  int NumCols() const { return FNumCols; }
  void SetNumCols(int Value) { FNumCols = Value; }
  int NumRows() const { return FNumRows; }
  void SetNumRows(int Value) { FNumRows = Value; }
  bool View3D() const { return FView3D; }
  void SetView3D(bool Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  bool DisplaySub() const { return FDisplaySub; }
  void SetDisplaySub(bool Value) { FDisplaySub = Value; }
  bool FocusRotation() const { return FFocusRotation; }
  void SetFocusRotation(bool Value) { FFocusRotation = Value; }
  // Show function entries instead of series entries.
  bool FunctionsOnly = false;
  // Disable samples that cannot take the data of SelectedSeries.
  bool CheckCompatibility = false;
  // The series the user is changing, if any (not owned).
  TChartSeries* SelectedSeries() const { return FSelectedSeries.Get(); }
  void SetSelectedSeries(TChartSeries* Value) { FSelectedSeries.Set(Value); }
  bool IsSubGallery = false;
  // The palette of every sample chart.
  int PaletteIndex() const { return FPaletteIndex; }
  // Recolours every sample chart with the palette of Index.
  void SetPaletteIndex(int Index);
  // Makes the canvas of each sample chart; empty: the standard canvas.
  std::function<std::unique_ptr<TCanvas3D>()> CanvasFactory;
  // Applies a look (a theme) to a sample chart; run on every chart by UseTheme.
  using TThemeHook = std::function<void(TCustomChart& Chart)>;
  void UseTheme(const TThemeHook& ApplyTheme);

  // ---- geometry -----------------------------------------------------------------------
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int AWidth, int AHeight);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value) { FBevelWidth = std::max(0, Value); }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = std::max(0, Value); }
  int ColWidth() const { return FColWidth; }
  int RowHeight() const { return FRowHeight; }
  // Recomputes the cell size and places every chart in its cell.
  void ResizeCharts();

  // ---- pages ----------------------------------------------------------------------------
  // One sample per registered entry of PageName and of the panel's kind.
  void CreateGalleryPage(const QString& PageName);
  // One sample per given series class that the registry knows, in that order.
  void CreateChartList(const std::vector<const TClassInfo*>& SeriesClasses);
  // One sample per sub-style of SeriesClass, each tagged with its sub-style number.
  void CreateSubStyleList(const TClassInfo& SeriesClass);
  // Samples of the entries whose description contains Text (ignoring case), at most
  // one page of them.
  void CreateSearchPage(const QString& Text);
  // Builds one sample chart of Entry and appends it.
  TGalleryChart* CreateChart(const TKelSeriesType& Entry);
  void ClearCharts();

  int ChartCount() const { return int(FCharts.size()); }
  TGalleryChart* GetChart(int Index) const;
  TGalleryChart* Selected() const { return FSelected; }
  // Focuses Chart (null: none) and fires OnChangeChart.
  void SelectChart(TGalleryChart* Chart);
  // The chosen classes and sub-style; false when no chart is selected.
  bool GetSeriesClass(const TClassInfo*& SeriesClass, const TClassInfo*& FunctionClass,
                      int& SubIndex) const;

  // ---- sub-gallery ------------------------------------------------------------------------
  // Fills Sub with the sub-styles of the selected chart's series class.
  void FillSubGallery(TChartGalleryPanel& Sub) const;
  // Rows times the row height, plus the close bar.
  int SubGalleryHeight(const TChartGalleryPanel& Sub) const;
  // Gives the selected chart sub-style N, fires OnSubSelected and refocuses it.
  void SubSelected(int N);

  // ---- input (panel coordinates) ---------------------------------------------------------------
  TGalleryChart* ChartAt(int X, int Y) const;
  void MouseDown(int X, int Y);
  void DblClick(int X, int Y);
  void MouseMove(int X, int Y);
  void MouseLeave();
  // Qt key codes; ssAlt with Down opens the sub-gallery.
  void KeyDown(int Key, TShiftState Shift);

  // ---- painting --------------------------------------------------------------------------------
  // Paints the background and every chart into DC (panel coordinates).
  void Paint(TDeviceContext& DC);
  QImage Render();

  // ---- events
  // ------------------------------------------------------------------------------------
  std::function<void(TChartGalleryPanel& Sender)> OnSelectedChart;
  std::function<void(TChartGalleryPanel& Sender)> OnChangeChart;
  std::function<void(TChartGalleryPanel& Sender)> OnSubSelected;
  // The host opens the sub-gallery window below the selected chart.
  std::function<void(TChartGalleryPanel& Sender)> OnOpenSubGallery;
  // The look of a chart changed: the host repaints the panel.
  std::function<void(TChartGalleryPanel& Sender)> OnRepaint;

  // ---- stored preferences
  // ------------------------------------------------------------------------
  static bool DefaultSmooth(const ISettingsStore& Store);
  static void SaveSmooth(ISettingsStore& Store, bool Value);
  static int DefaultMode(const ISettingsStore& Store);
  static void SaveMode(ISettingsStore& Store, int Value);

private:
  friend class TGalleryChart;
  TGalleryChart* BuildChart(const TClassInfo& SeriesClass, const TClassInfo* FunctionClass,
                            const QString& Description, int NumSeries, int SubIndex);
  bool EntryOfKind(const TKelSeriesType& Entry) const;
  void PlaceChart(TGalleryChart& Chart, int Position) const;
  // Selects the sample of the selected series' class, else the first enabled one.
  void FocusFirst();
  void MoveSelection(int DCol, int DRow);
  void RecreatePlainSeries(TGalleryChart& Chart);
  void RequestRepaint();

  ISettingsStore& FSettings;
  std::vector<TGalleryChart*> FCharts; // owned as components
  TGalleryChart* FSelected = nullptr;
  TComponentRef<TChartSeries> FSelectedSeries;
  int FPaletteIndex = NewChartPaletteIndex;
  int FNumCols = 4;
  int FNumRows = 3;
  bool FView3D = true;
  bool FSmooth = false;
  bool FSmoothAtStart = false;
  bool FDisplaySub = true;
  bool FFocusRotation = true;
  int FWidth = 400;
  int FHeight = 300;
  int FBevelWidth = 0;
  int FBorderWidth = 0;
  int FColWidth = 0;
  int FRowHeight = 0;
};

// Creates or changes a series as the gallery's Choice says: the chart takes the
// chosen 3D flag and palette; Existing (if any) is replaced unless the choice keeps
// its class without a sub-style. Returns the series the chart now shows (null when
// nothing was chosen).
TChartSeries* ApplyGalleryChoice(TCustomChart& Chart, TChartSeries* Existing,
                                 const TGalleryChoice& Choice);

} // namespace plotiva
