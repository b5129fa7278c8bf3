// The symbol a series draws at each point (rectangle, circle, triangle...) in 2D
// or 3D, and the callout: a pointer with an arrow line that joins a mark to its
// point.
#pragma once

#include "canvas/Shadow.h"
#include "core/Types.h"
#include "engine/Shapes.h"

#include <memory>

namespace plotiva {

class TChartSeries;
class TCanvas3D;

enum class TSeriesPointerStyle {
  psRectangle,
  psCircle,
  psTriangle,
  psDownTriangle,
  psCross,
  psDiagCross,
  psStar,
  psDiamond,
  psSmallDot,
  psNothing,
  psLeftTriangle,
  psRightTriangle,
  psHexagon,
  psVisual
};
extern const TEnumInfo SeriesPointerStyleInfo;

enum class TArrowHeadStyle { ahNone, ahLine, ahSolid };
extern const TEnumInfo ArrowHeadStyleInfo;

class TSeriesPointer : public TKelCustomShapeBrushPen {
  KEL_CLASS_INFO()
public:
  explicit TSeriesPointer(TChartSeries* ASeries = nullptr);
  ~TSeriesPointer() override;

  TChartSeries* ParentSeries() const { return FSeries; }
  // Visibility together with its storing default: a series type shows or hides its
  // symbols from the start without every file then carrying "Pointer.Visible".
  void InitialVisible(bool Value) { InitVisible(Value); }
  // The brush colour; clAutoColor draws in the point's colour.
  TColor Color() const { return Brush().Color(); }
  void SetColor(TColor Value) { Brush().SetColor(Value); }
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { SetShapeField(FDark3D, Value); }
  int Depth() const { return FDepth; }
  void SetDepth(int Value) { SetShapeField(FDepth, Value); }
  bool Draw3D() const { return FDraw3D; }
  void SetDraw3D(bool Value) { SetShapeField(FDraw3D, Value); }
  bool DefaultDraw3D() const { return FDefaultDraw3D; }
  // Sizes are half widths in pixels; values <= 0 raise.
  int HorizSize() const { return FHorizSize; }
  void SetHorizSize(int Value);
  int VertSize() const { return FVertSize; }
  void SetVertSize(int Value);
  // Sets both sizes; reads the larger.
  int Size() const { return std::max(FHorizSize, FVertSize); }
  void SetSize(int Value);
  bool InflateMargins() const { return FInflateMargins; }
  void SetInflateMargins(bool Value) { SetShapeField(FInflateMargins, Value); }
  TSeriesPointerStyle Style() const { return FStyle; }
  void SetStyle(TSeriesPointerStyle Value) { SetShapeField(FStyle, Value); }
  TKelGradient* Gradient() { return Brush().Gradient(); }
  void SetGradient(TKelGradient* Value) { Brush().SetGradient(Value); }
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value);
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value);
  TKelTransparency Transparency() const { return FTransparency; }
  void SetTransparency(TKelTransparency Value) {
    SetShapeField(FTransparency, ClampTransparency(Value));
  }

  // Draw on the chart's canvas, in 3D when the chart is.
  void Draw(const TPoint& P) { Draw(P.X, P.Y); }
  // In the pointer's colour, or the series colour when that is automatic.
  void Draw(int X, int Y);
  void Draw(int X, int Y, TColor AColor, TSeriesPointerStyle AStyle);
  // Prepares the canvas and draws the symbol in the rectangle X ± HS, Y ± VS.
  void DrawPointer(TCanvas3D& Canvas, bool Is3D, int X, int Y, int HS, int VS, TColor AColor,
                   TSeriesPointerStyle AStyle);
  // Pen and brush for a symbol of colour AColor.
  void PrepareCanvas(TCanvas3D& Canvas, TColor AColor);
  // Room the axes keep free: each side at least the size + 1 while visible and inflating.
  void CalcHorizMargins(int& Left, int& Right) const;
  void CalcVertMargins(int& Top, int& Bottom) const;
  // Depths of the symbol: front, back and centre.
  int FrontZ() const;
  int BackZ() const;
  int MiddleZ() const;

protected:
  void InitDraw3D(bool Value) { FDraw3D = FDefaultDraw3D = Value; }
  // Callouts keep their own gradient instead of ending it in the point colour.
  virtual bool EndsGradientInPointColor() const { return true; }

private:
  void DrawEffects(TCanvas3D& Canvas, bool Is3D, const TRect& R, TColor AColor,
                   TSeriesPointerStyle AStyle);
  void DrawSymbol(TCanvas3D& Canvas, bool Is3D, int X, int Y, int HS, int VS,
                  TSeriesPointerStyle AStyle);
  TRect BlendRect(TCanvas3D& Canvas, bool Is3D, const TRect& R) const;

  TChartSeries* FSeries;
  bool FDark3D = true;
  int FDepth = 0;
  bool FDraw3D = true;
  bool FDefaultDraw3D = true;
  int FHorizSize = 4;
  int FVertSize = 4;
  bool FInflateMargins = true;
  TSeriesPointerStyle FStyle = TSeriesPointerStyle::psRectangle;
  std::unique_ptr<TKelShadow> FShadow;
  std::unique_ptr<TKelEmboss> FEmboss;
  TKelTransparency FTransparency = 0;
};

// A pointer with an arrow: drawn from a point to the mark it labels.
class TCallout : public TSeriesPointer {
  KEL_CLASS_INFO()
public:
  explicit TCallout(TChartSeries* ASeries = nullptr);
  ~TCallout() override;

  TChartPen& Arrow() const { return *FArrow; }
  void SetArrow(TChartPen* Value) {
    if (Value) FArrow->Assign(*Value);
  }
  TArrowHeadStyle ArrowHead() const { return FArrowHead; }
  void SetArrowHead(TArrowHeadStyle Value) { SetShapeField(FArrowHead, Value); }
  int ArrowHeadSize() const { return FArrowHeadSize; }
  void SetArrowHeadSize(int Value) { SetShapeField(FArrowHeadSize, Value); }
  // Gap between the point and the start of the arrow.
  int Distance() const { return FDistance; }
  void SetDistance(int Value) { SetShapeField(FDistance, Value); }

  using TSeriesPointer::Draw;
  // The arrow from From to To (through Mid with HasMid) at depth Z, then the
  // symbol at From.
  void Draw(TColor AColor, const TPoint& From, bool HasMid, int Z, const TPoint& To,
            const TPoint& Mid);

protected:
  bool EndsGradientInPointColor() const override { return false; }

private:
  std::unique_ptr<TChartPen> FArrow;
  TArrowHeadStyle FArrowHead = TArrowHeadStyle::ahNone;
  int FArrowHeadSize = 8;
  int FDistance = 0;
};

// The callout of series marks: hidden, white arrow, and the arrow length.
class TMarksCallout : public TCallout {
  KEL_CLASS_INFO()
public:
  // DefaultLength differs per series type (point series use 0).
  explicit TMarksCallout(TChartSeries* ASeries = nullptr, int DefaultLength = 8);

  int Length() const { return FLength; }
  void SetLength(int Value) { SetShapeField(FLength, Value); }
  int DefaultLength() const { return FDefaultLength; }
  // Series types with another default length set it once at creation.
  void InitLength(int Value) { FLength = FDefaultLength = Value; }

private:
  int FLength;
  int FDefaultLength;
};

} // namespace plotiva
