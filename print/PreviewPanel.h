// The print preview: a chart panel that shows a sheet of paper in the page's
// proportions with the previewed chart placed by its print margins, lets the user
// drag the chart or its margins, and prints what it shows.
#pragma once

#include "canvas/ChartPen.h"
#include "canvas/Shadow.h"
#include "core/Changes.h"
#include "engine/EngineTypes.h"
#include "engine/Panel.h"
#include "print/Printer.h"

#include <functional>
#include <memory>

namespace plotiva {

enum class TKelPreviewPanelOrientation { ppoDefault, ppoPortrait, ppoLandscape };
extern const TEnumInfo PreviewPanelOrientationInfo;

// The margin lines of the preview: dotted with small dots unless told otherwise.
class TPreviewChartPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TPreviewChartPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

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
  KEL_CLASS_INFO()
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

  bool AllowResize() const { return FAllowResize; }
  void SetAllowResize(bool Value) { SetAndRepaint(FAllowResize, Value); }
  bool AllowMove() const { return FAllowMove; }
  void SetAllowMove(bool Value) { SetAndRepaint(FAllowMove, Value); }
  bool AsBitmap() const { return FAsBitmap; }
  void SetAsBitmap(bool Value) { SetAndRepaint(FAsBitmap, Value); }
  bool SmoothBitmap() const { return FSmoothBitmap; }
  void SetSmoothBitmap(bool Value) { SetAndRepaint(FSmoothBitmap, Value); }
  bool DragImage() const { return FDragImage; }
  void SetDragImage(bool Value) { SetAndRepaint(FDragImage, Value); }
  TKelPreviewPanelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TKelPreviewPanelOrientation Value) { SetAndRepaint(FOrientation, Value); }
  TColor PaperColor() const { return FPaperColor; }
  void SetPaperColor(TColor Value) { SetAndRepaint(FPaperColor, Value); }
  bool ShowImage() const { return FShowImage; }
  void SetShowImage(bool Value) { SetAndRepaint(FShowImage, Value); }
  // Print job title; empty: the chart's name.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& Value) { SetAndRepaint(FTitle, Value); }
  TPreviewChartPen& Margins() const { return *FMargins; }
  void SetMargins(TPreviewChartPen* Value) { FMargins->Assign(*Value); }
  TKelShadow& PaperShadow() const { return *FPaperShadow; }
  void SetPaperShadow(TKelShadow* Value) { FPaperShadow->Assign(*Value); }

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
  template <class T, class U> void SetAndRepaint(T& Field, const U& Value) {
    SetIfChanged(Field, Value, [this] { Invalidate(); });
  }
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
  bool FAllowResize = true;
  bool FAllowMove = true;
  bool FAsBitmap = false;
  bool FSmoothBitmap = true;
  bool FDragImage = false;
  TKelPreviewPanelOrientation FOrientation = TKelPreviewPanelOrientation::ppoDefault;
  TColor FPaperColor = clWhite;
  bool FShowImage = true;
  QString FTitle;
  std::unique_ptr<TPreviewChartPen> FMargins;
  std::unique_ptr<TKelShadow> FPaperShadow;
  TRect FPaper;
  TRect FImage;
  KelPreviewZones FZone = KelPreviewZones::kelPrev_None;
  TPoint FDragStart;
  TRect FDragStartImage;
};

} // namespace plotiva
