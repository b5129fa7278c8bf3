// The print preview: a chart panel that shows a sheet of paper in the page's
// proportions with the previewed chart placed by its print margins, lets the user
// drag the chart or its margins, and prints what it shows.
#pragma once

#include "canvas/ChartPen.h"
#include "canvas/Shadow.h"
#include "engine/EngineTypes.h"
#include "engine/Panel.h"
#include "print/Printer.h"

#include <functional>
#include <memory>

namespace plotiva {

enum class TKelPreviewPanelOrientation { ppoDefault, ppoPortrait, ppoLandscape };

enum class KelPreviewZones {
  kelPrev_None,
  kelPrev_Left,
  kelPrev_Top,
  kelPrev_Right,
  kelPrev_Bottom,
  kelPrev_Image,
  kelPrev_LeftTop,
  kelPrev_RightTop,
  kelPrev_LeftBottom,
  kelPrev_RightBottom
};

// Cursor numbers of the zones.
constexpr int crSizeNWSE = -8, crSizeNESW = -6;
int PreviewZoneCursor(KelPreviewZones Zone);

// Margins entered in the preview dialog: a margin and its opposite leave at least
// one percent of the page.
bool PreviewMarginAllowed(int Margin, int Opposite);

class TKelPreviewPanel : public TCustomKelPanelExtended {
public:
  explicit TKelPreviewPanel(TComponent* AOwner = nullptr);
  ~TKelPreviewPanel() override;

  // The printer measured and printed on (not owned); null: none, the screen's
  // proportions stand in.
  IKelPrinter* Printer() const { return FPrinter; }
  void SetPrinter(IKelPrinter* Value);

  // The chart previewed (the first of the previewed panels); forgotten when freed.
  TCustomKelPanel* Panel() const { return FPanel.Get(); }
  void SetPanel(TCustomKelPanel* Value);

  bool AllowResize = true;
  bool AllowMove = true;
  bool AsBitmap = false;
  bool SmoothBitmap = true;
  bool DragImage = false;
  TKelPreviewPanelOrientation Orientation = TKelPreviewPanelOrientation::ppoDefault;
  TColor PaperColor = clWhite;
  bool ShowImage = true;
  // Print job title; empty: the chart's name.
  QString Title;
  TChartPen& Margins() const { return *FMargins; }
  TKelShadow& PaperShadow() const { return *FPaperShadow; }

  // The paper on the panel and the chart on the paper, as last painted.
  TRect PaperRect();
  TRect ImageRect();
  KelPreviewZones Zone() const { return FZone; }
  KelPreviewZones ZoneAt(int X, int Y);

  // Prints every previewed chart on one page, each inside its own margins.
  void Print();

  std::function<void(TKelPreviewPanel& Sender, bool DisableProportional, const TRect& NewMargins)>
      OnChangeMargins;
  std::function<void(TKelPreviewPanel& Sender, TRect& PaperRect)> OnGetPaperRect;

protected:
  void InternalDraw(const TRect& UserRect) override;
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseMove(TShiftState Shift, int X, int Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void ApplyOrientation();
  TRect CalcPaperRect();
  TRect CalcImageRect(const TRect& Paper);
  void DrawPaper(const TRect& Paper);
  void DrawChartImage(TCustomKelPanel& Chart, const TRect& Image, const TRect& Paper);
  void DrawMarginLines();
  // The image rectangle moved by a drag to (X, Y); false when the move is not taken.
  bool DraggedImage(int X, int Y, TRect& Result) const;
  void TakeDraggedMargins();

  IKelPrinter* FPrinter = nullptr;
  TComponentRef<TCustomKelPanel> FPanel;
  std::unique_ptr<TChartPen> FMargins;
  std::unique_ptr<TKelShadow> FPaperShadow;
  TRect FPaper;
  TRect FImage;
  KelPreviewZones FZone = KelPreviewZones::kelPrev_None;
  TPoint FDragStart;
  TRect FDragStartImage;
};

} // namespace plotiva
