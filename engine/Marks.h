// Series marks: the labelled boxes a series draws next to its points, joined to
// them by a callout. The marks compose each text, measure and place the box, keep
// per-point positions and per-point formats, move boxes apart on request and
// find the mark under the mouse.
#pragma once

#include "core/LazyPart.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace plotiva {

class TChartSeries;

enum class TSeriesMarksStyle {
  smsValue,
  smsPercent,
  smsLabel,
  smsLabelPercent,
  smsLabelValue,
  smsLegend,
  smsPercentTotal,
  smsLabelPercentTotal,
  smsXValue,
  smsXY,
  smsSeriesTitle,
  smsPointIndex,
  smsPercentRelative
};
extern const TEnumInfo SeriesMarksStyleInfo;

enum class TMarginUnits { maPercentFont, maPercentSize, maPixels };
extern const TEnumInfo MarginUnitsInfo;

// Separates the lines of a mark text.
inline constexpr QChar MarkLineSeparator = QChar(13);

// Space between a mark's frame and its text, in percent of the font height, in
// percent of the text size, or in pixels.
class TMargins : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  explicit TMargins(TNotifyEvent AOnChange = {}, int AHorizDefault = 10);

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetField(FLeft, Value); }
  int Right() const { return FRight; }
  void SetRight(int Value) { SetField(FRight, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetField(FTop, Value); }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { SetField(FBottom, Value); }
  TMarginUnits Units() const { return FUnits; }
  void SetUnits(TMarginUnits Value) { SetField(FUnits, Value); }
  int HorizDefault() const { return FHorizDefault; }

  // Pixel margins of a text W wide and H high in a font F high.
  void Calc(int W, int H, int F);
  // Results of the last Calc.
  int ILeft = 0, IRight = 0, ITop = 0, IBottom = 0;
  int HorizSize() const { return ILeft + IRight; }
  int VertSize() const { return ITop + IBottom; }

protected:
  void SendChange() override;

private:
  TNotifyEvent FOnChange;
  int FHorizDefault;
  int FLeft, FRight;
  int FTop = 5, FBottom = 5;
  TMarginUnits FUnits = TMarginUnits::maPercentFont;
};

// Where one mark stands and where its callout runs.
struct TSeriesMarkPosition {
  TPoint ArrowFrom;
  TPoint ArrowTo;
  // Keep the computed start of the arrow even for a custom position.
  bool ArrowFix = false;
  // Placed by the user.
  bool Custom = false;
  int Height = 0;
  int Width = 0;
  TPoint LeftTop;
  // An optional bend of the callout line.
  TPoint MidPoint;
  bool HasMid = false;

  TRect Bounds() const {
    return MakeRect(LeftTop.X, LeftTop.Y, LeftTop.X + Width, LeftTop.Y + Height);
  }
};

// Positions by point index; most slots stay empty.
class TSeriesMarksPositions {
public:
  int Count() const { return int(FItems.size()); }
  // Null when the slot is empty or out of range.
  TSeriesMarkPosition* Position(int Index) const;
  // Stores a copy marked custom.
  void SetPosition(int Index, const TSeriesMarkPosition& Value);
  // The slot at Index, created automatic when missing.
  TSeriesMarkPosition& Ensure(int Index);
  // Clears the custom flag.
  void Automatic(int Index);
  bool ExistCustom() const;
  void Clear();
  // Positions drawn in the current paint; the others are stale.
  void ForgetDrawn();
  void SetDrawn(int Index);
  bool Drawn(int Index) const;

private:
  std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
  std::vector<bool> FDrawn;
};

// The boxes of the marks drawn so far in a paint, in index order, with the
// bounds of blocks of them level above level: the first box that meets a given
// box is found without reading the boxes of blocks it does not meet.
class TMarkBoxes {
public:
  void Clear();
  int Count() const { return FLevels.empty() ? 0 : int(FLevels[0].size()); }
  // Adds the next box; marks not drawn add an empty one that meets nothing.
  void Add(const TRect& Box);
  void AddNothing();
  const TRect& Box(int Index) const { return FLevels[0][std::size_t(Index)]; }
  // The first box of From..Count()-1 that overlaps R, or -1.
  int FirstOverlap(int From, const TRect& R) const;

private:
  int FirstOverlap(std::size_t Level, std::size_t Node, int From, const TRect& R) const;
  static std::vector<TRect> Blocks(const std::vector<TRect>& Boxes);
  std::vector<std::vector<TRect>> FLevels;
};

class TSeriesMarks;

// The format of one point's mark.
class TMarksItem : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TMarksItem(TCustomKelPanel* AOwner = nullptr);

  // Lines of the mark; empty means the computed text is shown.
  const QStringList& Text() const { return FText; }
  void SetText(const QStringList& Value);
  bool TextAssigned() const { return FTextAssigned; }
  // The lines as one text joined by CR LF.
  QString JoinedText() const;

private:
  QStringList FText;
  bool FTextAssigned = false;
};

// Per-point formats; slots are created on demand.
class TMarksItems {
public:
  explicit TMarksItems(TSeriesMarks& AMarks) : FMarks(AMarks) {}
  int Count() const { return int(FItems.size()); }
  // Null for an empty slot or an index out of range.
  TMarksItem* Existing(int Index) const;
  // Creates the item (and pads the list); a negative index raises.
  TMarksItem& Item(int Index);
  // Reading a file fills custom items, which survive Clear.
  void BeginLoadingCustom() { FLoadedCustom = true; }
  bool LoadedCustom() const { return FLoadedCustom; }
  // Frees every item unless they were loaded as custom items.
  void Clear();
  // Frees every item whatever their origin.
  void ClearAll();

private:
  TSeriesMarks& FMarks;
  std::vector<std::unique_ptr<TMarksItem>> FItems;
  bool FLoadedCustom = false;
};

// The small coloured square drawn in front of a mark's text.
class TSeriesMarksSymbol : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TSeriesMarksSymbol(TCustomKelPanel* AOwner = nullptr);
  bool ShouldDraw() const { return Visible() && !Transparent(); }
};

class TSeriesMarks : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TSeriesMarks(TChartSeries* ASeries);
  ~TSeriesMarks() override;

  TChartSeries* ParentSeries() const { return FSeries; }
  void SetParentChart(TCustomKelPanel* Value) override;
  // Series types whose marks show by default set it once at creation.
  void InitialVisible(bool Value) { InitVisible(Value); }

  TSeriesMarksStyle Style() const { return FStyle; }
  void SetStyle(TSeriesMarksStyle Value) { SetShapeField(FStyle, Value); }
  int Angle() const { return FAngle; }
  void SetAngle(int Value) { SetShapeField(FAngle, Value); }
  // Clip the marks to the plotting area.
  bool Clip() const { return FClip; }
  void SetClip(bool Value) { SetShapeField(FClip, Value); }
  // Only points whose index is a multiple get a mark; below 1 acts as 1.
  int DrawEvery() const { return FDrawEvery; }
  void SetDrawEvery(int Value) { SetShapeField(FDrawEvery, std::max(1, Value)); }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { SetShapeField(FMultiLine, Value); }
  TAlignment TextAlign() const { return FTextAlign; }
  void SetTextAlign(TAlignment Value) { SetShapeField(FTextAlign, Value); }
  TMargins& Margins() const { return *FMargins; }
  void SetMargins(TMargins* Value) {
    if (Value) FMargins->Assign(*Value);
  }
  // Created on first use.
  TSeriesMarksSymbol& Symbol();
  TSeriesMarksSymbol* ExistingSymbol() const { return FSymbol.Existing(); }
  void SetSymbol(TSeriesMarksSymbol* Value);
  TMarksCallout& Callout();
  TMarksCallout* ExistingCallout() const { return FCallout.Existing(); }
  void SetCallout(TMarksCallout* Value);
  // The callout's arrow pen and length.
  TChartPen& Arrow() { return Callout().Arrow(); }
  void SetArrow(TChartPen* Value) { Callout().SetArrow(Value); }
  int ArrowLength() { return Callout().Length(); }
  void SetArrowLength(int Value) { Callout().SetLength(Value); }
  // Series types whose marks sit on the point (point series) use 0.
  void InitArrowLength(int Value) { Callout().InitLength(Value); }

  // Text drawn in the point's colour.
  bool FontSeriesColor = false;
  // Draw after every series instead of right after the own points.
  bool OnTop = false;
  // Depth pixel of the marks, set by the series.
  int ZPosition = 0;
  TMarksItems& Items() { return FItems; }
  // The item of a point, created on demand.
  TMarksItem& Item(int Index) { return FItems.Item(Index); }
  TSeriesMarksPositions& Positions() { return FPositions; }
  const TSeriesMarksPositions& Positions() const { return FPositions; }

  // Positions cleared; items too unless they were loaded as custom items.
  void Clear();
  // Every position automatic again.
  void ResetPositions();
  // Index of the mark under P, or -1.
  int Clicked(int X, int Y) const;
  int Clicked(const TPoint& P) const { return Clicked(P.X, P.Y); }
  // Moves the box and arrow end up by the callout length and distance.
  void ApplyArrowLength(TSeriesMarkPosition& Position);
  // Moves the mark of ValueIndex vertically off the marks FirstIndex..ValueIndex-1.
  void AntiOverlap(int FirstIndex, int ValueIndex, TSeriesMarkPosition& Position);
  // Size of the box for Text in Shape's font and its place above (X, Y).
  void InitPosition(const TKelCustomShape& Shape, const QString& Text, int X, int Y,
                    TSeriesMarkPosition& Position);
  // Stores or takes the custom position, then draws callout, box, symbol and text.
  void DrawMark(int ValueIndex, TColor AColor, TSeriesMarkPosition& Position, const QString& Text);
  void DrawItem(TKelCustomShape& Shape, TColor AColor, TSeriesMarkPosition& Position,
                const QString& Text);
  // Draws the lines of Text inside Rect with the last margins.
  void DrawText(const TRect& Rect, const QString& Text);
  // Width of the widest line of the mark text of ValueIndex.
  int TextWidth(int ValueIndex);
  // The marks loop of the paint: every visible, drawn point gets its mark.
  void PaintAll();
  // Lines of a mark text (CR LF counts as one separator).
  static QStringList SplitLines(const QString& Text);
  // "Items" in files: the per-point formats as a block of their own.
  void DefineProperties(TDefinedProperties& Props) override;

protected:
  // FontSeriesColor and OnTop are no published properties; copies take them too.
  void AssignProperties(const TPersistent& Source) override;

private:
  // The shape's font on the canvas, zoomed with a 3D view on a flat-text canvas.
  int AssignMarkFont(TCanvas3D& Canvas, const TKelCustomShape& Shape) const;
  TKelCustomShape& ShapeOf(int ValueIndex);
  // Where a box is drawn: LeftTop follows the projection of the arrow end.
  TPoint ProjectedLeftTop(const TSeriesMarkPosition& Position) const;
  TRect OverlapRect(const TSeriesMarkPosition& Position) const;
  void TakeStoredPosition(int ValueIndex, TSeriesMarkPosition& Position);
  void DrawCallout(TColor AColor, const TSeriesMarkPosition& Position, const TPoint& Offset);
  void DrawSymbol(TCustomKelPanel& Panel, TColor AColor, const TRect& Box, int F);
  bool HasFlatText() const;

  TChartSeries* FSeries;
  TSeriesMarksStyle FStyle = TSeriesMarksStyle::smsLabel;
  int FAngle = 0;
  bool FClip = false;
  int FDrawEvery = 1;
  bool FMultiLine = false;
  TAlignment FTextAlign = TAlignment::taCenter;
  std::unique_ptr<TMargins> FMargins;
  TLazyPart<TSeriesMarksSymbol> FSymbol;
  TLazyPart<TMarksCallout> FCallout;
  TMarksItems FItems;
  TSeriesMarksPositions FPositions;
  // AntiOverlap's boxes of the marks from FOverlapFirst on.
  TMarkBoxes FOverlapBoxes;
  int FOverlapFirst = 0;
};

} // namespace plotiva
