// The chart legend: one item per series, per point of one series, per series with
// its last value or per series group, each a symbol and up to two text columns,
// optionally behind a check box. Left or right it is one column; at the top or
// bottom a grid of columns and rows. It takes its room from the chart rectangle.
#pragma once

#include "canvas/Gradient.h"
#include "engine/Series.h"
#include "engine/Shapes.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TCustomAxisPanel;
class TDeviceContext;
class TCustomChart;
class TCustomChartLegend;

enum class TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups };
enum class TLegendAlignment { laLeft, laRight, laTop, laBottom };
enum class TCheckBoxesStyle { cbsCheck, cbsRadio };
enum class TLegendSymbolPosition { spLeft, spRight };
enum class TLegendSymbolSize { lcsPercent, lcsPixels };
extern const TEnumInfo LegendStyleInfo;
extern const TEnumInfo LegendAlignmentInfo;
extern const TEnumInfo CheckBoxesStyleInfo;
extern const TEnumInfo LegendSymbolPositionInfo;
extern const TEnumInfo LegendSymbolSizeInfo;

// The two text columns of one item.
using TLegendItemText = std::array<QString, 2>;

// Splits a legend text at the column separator: column 0 before the first one,
// column 1 between the first and the second; the rest is dropped.
TLegendItemText SplitLegendColumns(const QString& Text);

// A 13 by 13 pixel check box (or radio button) with its top-left corner at (X, Y),
// drawn with canvas primitives.
void DrawCheckBox(int X, int Y, TCanvas3D& Canvas, bool Radio, bool Checked);

class TLegendSymbol : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TLegendSymbol(TCustomChartLegend* ALegend = nullptr);
  ~TLegendSymbol() override;

  bool Continuous() const { return FContinuous; }
  void SetContinuous(bool Value) { Change(FContinuous, Value); }
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  TKelGradient& Gradient() const { return *FGradient; }
  void SetGradient(TKelGradient* Value) { FGradient->Assign(*Value); }
  TChartPen& Pen() const { return *FPen; }
  void SetPen(TChartPen* Value) { FPen->Assign(*Value); }
  TLegendSymbolPosition Position() const { return FPosition; }
  void SetPosition(TLegendSymbolPosition Value) { Change(FPosition, Value); }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  bool Squared() const { return FSquared; }
  void SetSquared(bool Value) { Change(FSquared, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { Change(FWidth, Value); }
  TLegendSymbolSize WidthUnits() const { return FWidthUnits; }
  void SetWidthUnits(TLegendSymbolSize Value) { Change(FWidthUnits, Value); }
  // True: the series draws the symbol with its own pen; false: with Pen. A switch
  // of the running program, not stored and not copied.
  bool DefaultPen() const { return FDefaultPen; }
  void SetDefaultPen(bool Value) { Change(FDefaultPen, Value); }

  // The symbol width for an item whose text part is Value pixels wide.
  int CalcWidth(int Value) const;
  // The default symbol: Rect filled in Color (or the gradient ending in it) with
  // the symbol's shadow and emboss under it.
  void Draw(TCanvas3D& Canvas, TColor Color, const TRect& Rect);

  // Replaces all symbol drawing.
  std::function<void(TLegendSymbol& Sender, TChartSeries* Series, int ValueIndex, const TRect& R)>
      OnDraw;
  // Installed by the legend: the item height of the current paint.
  std::function<int()> CalcItemHeight;

  // Every published property (DefaultPen and the two functions stay).
  void Assign(const TPersistent& Source) override;

private:
  template <class T> void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed();

  TCustomChartLegend* FLegend;
  bool FContinuous = false;
  bool FDefaultPen = true;
  std::unique_ptr<TKelEmboss> FEmboss;
  std::unique_ptr<TKelGradient> FGradient;
  std::unique_ptr<TChartPen> FPen;
  TLegendSymbolPosition FPosition = TLegendSymbolPosition::spLeft;
  std::unique_ptr<TKelShadow> FShadow;
  bool FSquared = false;
  bool FVisible = true;
  int FWidth = 20;
  TLegendSymbolSize FWidthUnits = TLegendSymbolSize::lcsPercent;
};

// The legend's title: lines of text in a shape at the top inside the legend.
class TLegendTitle : public TKelShape {
  KEL_CLASS_INFO()
public:
  explicit TLegendTitle(TCustomKelPanel* AOwner = nullptr);

  const QStringList& Text() const { return FText; }
  void SetText(const QStringList& Value) { SetShapeField(FText, Value); }
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment Value) { SetShapeField(FTextAlignment, Value); }
  // The first line; writing replaces every line by one (none for empty text).
  QString Caption() const { return FText.isEmpty() ? QString() : FText.first(); }
  void SetCaption(const QString& Value);

  // Visible with some text.
  bool ShouldDraw() const;
  // The height of the text lines with the frame; needs the title font on Canvas.
  int CalcHeight(TCanvas3D& Canvas) const;
  // The widest line plus one "W" and the shape's frame and effects.
  int CalcWidth(TCanvas3D& Canvas) const;
  // Room the title's shadow and emboss take below it (when it is not transparent).
  int EffectsHeight() const;
  // Places the title at the top of the legend rectangle R and draws it.
  void DrawIn(const TRect& R, int Height);

  // The text and its alignment, then the shape.
  void Assign(const TPersistent& Source) override;

private:
  int FrameWidth() const;
  void DrawText(TCanvas3D& Canvas);

  QStringList FText;
  TAlignment FTextAlignment = TAlignment::taLeftJustify;
};

class TLegendItems;

// One item as drawn (or as the user placed it, with Items.Custom).
class TLegendItem : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TLegendItem(TLegendItems* AItems = nullptr);
  ~TLegendItem() override;

  int Align() const { return FAlign; }
  void SetAlign(int Value);
  // Created on first read as a copy of the legend font.
  TKelFont& Font();
  bool HasFont() const { return bool(FFont); }
  // Null frees the item's own font.
  void SetFont(TKelFont* Value);
  int Left() const { return FLeft; }
  void SetLeft(int Value);
  int Top() const { return FTop; }
  void SetTop(int Value);
  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  const QString& Text2() const { return FText2; }
  void SetText2(const QString& Value);
  TRect SymbolRect;

  TCustomChartLegend* Legend() const;

private:
  friend class TCustomChartLegend;
  // Records what was drawn without making the items custom.
  void Record(int X, int Y, int Align, const TLegendItemText& Texts);
  void Touched(bool Position);

  TLegendItems* FItems;
  int FAlign = 0;
  std::unique_ptr<TKelFont> FFont;
  int FLeft = 0;
  int FTop = 0;
  QString FText;
  QString FText2;
};

class TLegendItems {
public:
  explicit TLegendItems(TCustomChartLegend* ALegend) : FLegend(ALegend) {}
  TLegendItems(const TLegendItems&) = delete;
  TLegendItems& operator=(const TLegendItems&) = delete;
  ~TLegendItems();

  int Count() const { return int(FItems.size()); }
  // Grows the list with empty slots up to Index and creates the item on first access.
  // A negative index raises "List index out of bounds".
  TLegendItem& Item(int Index);
  TLegendItem& operator[](int Index) { return Item(Index); }
  // The item at Index when it exists, else null (empty slots included).
  TLegendItem* Existing(int Index) const;
  // The texts come from the items.
  bool Custom() const { return FCustom; }
  void SetCustom(bool Value);
  // The positions come from the items.
  bool CustomPosition() const { return FCustomPosition; }
  void SetCustomPosition(bool Value);
  void Clear();
  TCustomChartLegend* Legend() const { return FLegend; }

private:
  friend class TCustomChartLegend;
  friend class TLegendItem;
  void ClearQuietly() { FItems.clear(); }

  TCustomChartLegend* FLegend;
  std::vector<std::unique_ptr<TLegendItem>> FItems;
  bool FCustom = false;
  bool FCustomPosition = false;
};

class TCustomChartLegend : public TKelCustomShapePosition {
  KEL_CLASS_INFO()
public:
  explicit TCustomChartLegend(TCustomKelPanel* AOwner = nullptr);
  ~TCustomChartLegend() override;

  // ---- published ----------------------------------------------------------------
  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment Value) { SetShapeField(FAlignment, Value); }
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value) { SetShapeField(FCheckBoxes, Value); }
  TCheckBoxesStyle CheckBoxesStyle() const { return FCheckBoxesStyle; }
  // Radio buttons leave only the first listed active series on.
  void SetCheckBoxesStyle(TCheckBoxesStyle Value);
  int ColorWidth() const { return FSymbol->Width(); }
  void SetColorWidth(int Value) { FSymbol->SetWidth(Value); }
  bool CurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(bool Value) { SetShapeField(FCurrentPage, Value); }
  TChartHiddenPen& DividingLines() const { return *FDividingLines; }
  void SetDividingLines(TChartHiddenPen* Value) { FDividingLines->Assign(*Value); }
  int FirstValue() const { return FFirstValue; }
  // Below 0 raises ELegendException "First Legend Value must be > 0".
  void SetFirstValue(int Value);
  bool FontSeriesColor() const { return FFontSeriesColor; }
  void SetFontSeriesColor(bool Value) { SetShapeField(FFontSeriesColor, Value); }
  int HorizMargin() const { return FHorizMargin; }
  void SetHorizMargin(int Value) { SetShapeField(FHorizMargin, Value); }
  bool Inverted() const { return FInverted; }
  void SetInverted(bool Value) { SetShapeField(FInverted, Value); }
  int LeftPercent() const { return FLeftPercent; }
  void SetLeftPercent(int Value) { SetShapeField(FLeftPercent, Value); }
  TLegendStyle LegendStyle() const { return FLegendStyle; }
  void SetLegendStyle(TLegendStyle Value);
  int MaxNumRows() const { return FMaxNumRows; }
  void SetMaxNumRows(int Value) { SetShapeField(FMaxNumRows, Value); }
  TKelUnits PositionUnits() const { return FPosUnits; }
  void SetPositionUnits(TKelUnits Value) { SetShapeField(FPosUnits, Value); }
  bool ResizeChart() const { return FResizeChart; }
  void SetResizeChart(bool Value) { SetShapeField(FResizeChart, Value); }
  // The series lsValues lists; none chooses automatically. Cleared when it goes.
  TChartSeries* Series() const { return FSeries.Get(); }
  void SetSeries(TChartSeries* Value);
  TLegendSymbol& Symbol() const { return *FSymbol; }
  void SetSymbol(TLegendSymbol* Value) { FSymbol->Assign(*Value); }
  TLegendTextStyle TextStyle() const { return FTextStyle; }
  void SetTextStyle(TLegendTextStyle Value) { SetShapeField(FTextStyle, Value); }
  int TextSymbolGap() const { return FTextSymbolGap; }
  void SetTextSymbolGap(int Value) { SetShapeField(FTextSymbolGap, Value); }
  // Created on first read.
  TLegendTitle& Title();
  TLegendTitle* ExistingTitle() const { return FTitle.get(); }
  void SetTitle(TLegendTitle* Value);
  int TopPercent() const { return FTopPercent; }
  void SetTopPercent(int Value) { SetShapeField(FTopPercent, Value); }
  int TopPos() const { return FTopLeftPos; }
  void SetTopPos(int Value) { SetShapeField(FTopLeftPos, Value); }
  int VertMargin() const { return FVertMargin; }
  void SetVertMargin(int Value) { SetShapeField(FVertMargin, Value); }
  int VertSpacing() const { return FVertSpacing; }
  void SetVertSpacing(int Value) { SetShapeField(FVertSpacing, Value); }

  // ---- public state -------------------------------------------------------------
  TLegendItems& Items() { return FItems; }
  const TLegendItems& Items() const { return FItems; }
  TLegendItem& GetItem(int Index) { return FItems.Item(Index); }
  // The last item shown by the last paint (first shown - 1 when none was).
  int LastValue() const { return ILastValue; }
  // The first item shown by the last paint: FirstValue, or the page's first point.
  int FirstShownValue() const { return IFirstValue; }
  int TotalLegendItems() const { return ITotalItems; }
  const TRect& RectLegend() const { return ShapeBounds; }
  // Left or right: one column.
  bool Vertical() const {
    return FAlignment == TLegendAlignment::laLeft || FAlignment == TLegendAlignment::laRight;
  }
  // The effective style: lsAuto resolved.
  TLegendStyle InternalLegendStyle() const { return FInternalStyle; }
  int NumCols = 0;
  int NumRows = 0;
  bool ColumnWidthAuto = true;
  std::array<int, 2> ColumnWidths{0, 0};
  // Lets a tool enlarge the legend.
  std::function<void(TCustomChartLegend& Sender, int& ASize)> OnCalcSize;

  // ---- operations ---------------------------------------------------------------
  // Check boxes are on and the items are not the points of one series.
  bool HasCheckBoxes() const;
  // Visible, and check boxes apply or some series is active.
  virtual bool ShouldDraw() const;
  // Lays out and draws the legend inside its element group.
  virtual void DrawLegend();
  // The index of the item at the point, or -1 (also before the first paint).
  int Clicked(int X, int Y);
  int Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }
  // Applies a click on item Index's check box; false when nothing changed.
  bool ToggleCheckBox(int Index);
  // The text of item AIndex (columns joined by the separator).
  QString FormattedLegend(int AIndex) const;
  // The legend text of one point of ASeries in TextStyle; empty for index -1.
  QString FormattedValue(const TChartSeries* ASeries, int ValueIndex) const;
  // The series lsValues lists (possibly none).
  TChartSeries* ValuesSeries() const;
  // Draws ASeries' symbol (for the series as a whole) in Rect on a surface of someone
  // else's, such as a row of a list: brush solid in the legend colour, the symbol
  // pen as the legend uses it. A series without chart borrows a temporary one.
  // The chart's canvas and state and the surface's pen and brush are left as found.
  void PaintSeriesLegend(TChartSeries& ASeries, TDeviceContext& ACanvas, const TRect& Rect);

  // Copies every published property but TextSymbolGap and Series; a source
  // without title frees this one's.
  void Assign(const TPersistent& Source) override;

private:
  friend class TLegendItems;
  friend class TLegendSymbol;
  // Everything one paint works out and the drawing of its items reads.
  struct TPaint {
    int FrameWidth = 0;
    int ItemHeight = 0;
    int SpaceWidth = 0;
    int Margin = 0;
    int TitleHeight = 0;
    int TitleWidth = 0;
    int TextWidth = 0;
    int TextStart = 0;
    int SymbolStart = 0;
    int CheckBoxStart = 0;
    bool Paging = false;
    std::vector<TLegendItemText> Texts; // by position
  };
  TCustomChart* Chart() const;
  TLegendStyle EffectiveStyle() const;
  int ItemCount() const;
  int ItemHeight(TCanvas3D& Canvas) const;
  int FrameWidth() const;
  // The top of the first item row for the current ShapeBounds.
  int ItemsTop() const;
  int Position(int ValueIndex) const;
  void ApplyCustomPosition(int& DX, int& DY);
  void GatherTexts();
  QString ColumnText(int ValueIndex, int Column) const;
  void MeasureTextWidth(TCanvas3D& Canvas);
  void LayoutVertical(TCanvas3D& Canvas);
  void LayoutHorizontal(TCanvas3D& Canvas);
  void CalcHeight();
  void PlaceVertical();
  void PlaceHorizontal();
  void PlaceItemColumns(int X);
  void DrawTitle(TCanvas3D& Canvas);
  void DrawItems(TCanvas3D& Canvas);
  void DrawItem(TCanvas3D& Canvas, int ValueIndex, int Pos);
  void DrawItemTexts(TCanvas3D& Canvas, int ValueIndex, int X, int Y);
  void DrawItemSymbol(TCanvas3D& Canvas, int ValueIndex, const TRect& R, int CheckX, int CheckY);
  void DrawDividingLine(TCanvas3D& Canvas, int Pos, int Y, int D);
  void SelectItemFont(TCanvas3D& Canvas, int ValueIndex);
  TColor ItemColor(int ValueIndex) const;
  bool ColumnRightAligned(int Column) const;
  void ReduceChartRect();

  TLegendAlignment FAlignment = TLegendAlignment::laRight;
  bool FCheckBoxes = false;
  TCheckBoxesStyle FCheckBoxesStyle = TCheckBoxesStyle::cbsCheck;
  bool FCurrentPage = true;
  std::unique_ptr<TChartHiddenPen> FDividingLines;
  int FFirstValue = 0;
  bool FFontSeriesColor = false;
  int FHorizMargin = 0;
  bool FInverted = false;
  TLegendItems FItems;
  int FLeftPercent = 0;
  TLegendStyle FLegendStyle = TLegendStyle::lsAuto;
  int FMaxNumRows = 0;
  TKelUnits FPosUnits = TKelUnits::muPixels;
  bool FResizeChart = true;
  TComponentRef<TChartSeries> FSeries;
  std::unique_ptr<TLegendSymbol> FSymbol;
  TLegendTextStyle FTextStyle = TLegendTextStyle::ltsLeftValue;
  int FTextSymbolGap = 2;
  std::unique_ptr<TLegendTitle> FTitle;
  int FTopLeftPos = 10;
  int FTopPercent = 0;
  int FVertMargin = 0;
  int FVertSpacing = 0;

  // Paint-time state.
  int IColorWidth = 0;
  bool ICustomFont = false;
  int IFirstValue = 0;
  int ILastValue = -1;
  int ITotalItems = 0;
  bool IDrawTitle = false;
  bool IPainted = false;
  TLegendStyle FInternalStyle = TLegendStyle::lsAuto;
  TPaint FPaint;
};

class TChartLegend : public TCustomChartLegend {
  KEL_CLASS_INFO()
public:
  using TCustomChartLegend::TCustomChartLegend;
};

} // namespace plotiva
