// Gradients: the persistent gradient settings every fill can carry, and the
// rendering of a gradient fill onto a device painter.
#pragma once

#include "core/Changes.h"
#include "core/Component.h"
#include "core/LazyPart.h"
#include "core/Types.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace plotiva {

class TKelCanvas;
class TCanvas3D;

enum class TGradientDirection {
  gdTopBottom,
  gdBottomTop,
  gdLeftRight,
  gdRightLeft,
  gdFromCenter,
  gdFromTopLeft,
  gdFromBottomLeft,
  gdRadial,
  gdDiagonalUp,
  gdDiagonalDown
};
extern const TEnumInfo GradientDirectionInfo;

// Transparency percentages from files or callers are kept within 0..100.
TKelTransparency ClampTransparency(int Value);

// --- Colour arithmetic of gradients (plain RGB colours in, RGB colours out) ---------

// Colour of step I out of N steps from First to Last. Balance 50 is linear; other
// values bend the progression with the power Balance * 0.01 + 0.5. Channels are
// kept within 0..255 whatever the balance.
TColor GradientStepColor(TColor First, TColor Last, int I, int N, int Balance);

// The N + 1 colours of steps 0..N.
std::vector<TColor> GradientStepColors(TColor First, TColor Last, int N, int Balance);

// Grey value of a colour in all three channels (monochrome drawing).
TColor GrayColor(TColor C);

// Paints a gradient over Rect through Painter (the device of a screen canvas, with
// its clip already set). Colours are RGB. This is the screen canvas's GradientFill.
void PaintGradient(QPainter& Painter, TRect Rect, TColor StartColor, TColor EndColor,
                   TGradientDirection Direction, int Balance, int RadialX, int RadialY);

class TSubGradient;

// Settings of a gradient fill; the published classes below choose which are stored.
class TCustomKelGradient : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  explicit TCustomKelGradient(TNotifyEvent ChangedEvent = {});
  ~TCustomKelGradient() override;

  int Angle() const { return FAngle; }
  void SetAngle(int Value) { SetField(FAngle, Value); }
  int Balance() const { return FBalance; }
  void SetBalance(int Value) { SetField(FBalance, Value); }
  TGradientDirection Direction() const { return FDirection; }
  void SetDirection(TGradientDirection Value) { SetField(FDirection, Value); }
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value) { SetField(FEndColor, Value); }
  // clNone unless a middle colour is in use; setting clNone switches it off.
  TColor MidColor() const { return IHasMiddle ? FMidColor : clNone; }
  void SetMidColor(TColor Value);
  int RadialX() const { return FRadialX; }
  void SetRadialX(int Value) { SetField(FRadialX, Value); }
  int RadialY() const { return FRadialY; }
  void SetRadialY(int Value) { SetField(FRadialY, Value); }
  TColor StartColor() const { return FStartColor; }
  void SetStartColor(TColor Value) { SetField(FStartColor, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { SetField(FVisible, Value); }

  // Created on first read, half transparent.
  TSubGradient* SubGradient();
  // Without creating it.
  TSubGradient* ExistingSubGradient() const { return FSubGradient.Existing(); }
  // Copies Value, or removes the sub-gradient when Value is null.
  void SetSubGradient(TSubGradient* Value);

  // Switches the middle colour on without changing it.
  void UseMiddleColor();
  bool IHasMiddle = false;

  // Per-instance defaults deciding which properties are stored.
  TGradientDirection DefaultDirection() const { return IDefDirection; }
  TColor DefaultEndColor() const { return IDefEnd; }
  TColor DefaultMidColor() const { return IDefMid; }
  TColor DefaultStartColor() const { return IDefStart; }
  bool DefaultVisible() const { return IDefVisible; }
  // Owners with other defaults set value and default together.
  void InitDirection(TGradientDirection Value) { FDirection = IDefDirection = Value; }
  void InitColors(TColor Start, TColor End) {
    FStartColor = IDefStart = Start;
    FEndColor = IDefEnd = End;
  }
  void InitMidColor(TColor Value);
  void InitVisible(bool Value) { FVisible = IDefVisible = Value; }

  // Fills Rect (rounded when RoundRectSize >= 1) with this gradient: turned by Angle,
  // then with the visible sub-gradient blended over it.
  void Draw(TKelCanvas& Canvas, const TRect& Rect, int RoundRectSize = 0);
  // Fills the four-point polygon with a clear pen.
  void Draw(TKelCanvas& Canvas, TFourPoints& P);
  // Projects the four points at depth Z first.
  void Draw(TCanvas3D& Canvas, TFourPoints& P, int Z);
  // Fills the polygon (projected at depth Z when Is3D) with this gradient.
  void Draw(TCanvas3D& Canvas, TPointArray& P, int Z, bool Is3D);

  // The plain fill of Rect without angle or sub-gradient: the middle colour splits
  // the rectangle in halves, monochrome canvases get grey colours.
  void FillRect(TKelCanvas& Canvas, const TRect& Rect) const;
  // The same painted straight onto a device painter (Monochrome: grey colours).
  void PaintRect(QPainter& Painter, const TRect& Rect, bool Monochrome = false) const;

  TPointArray FCustomTargetPolygon;
  TRect FCustomTargetRectangle;
  TNotifyEvent IChanged;

protected:
  void SendChange() override;
  // A middle colour switched off keeps its value for UseMiddleColor; copies take it.
  void AssignProperties(const TPersistent& Source) override;

private:
  void DrawRotated(TKelCanvas& Canvas, const TRect& Rect);
  void DrawSubGradient(TKelCanvas& Canvas, const TRect& Rect);

  int FAngle = 0;
  int FBalance = 50;
  TGradientDirection FDirection = TGradientDirection::gdTopBottom;
  TColor FEndColor = clYellow;
  TColor FMidColor = clNone;
  int FRadialX = 0;
  int FRadialY = 0;
  TColor FStartColor = clWhite;
  bool FVisible = false;
  TLazyPart<TSubGradient> FSubGradient;

  TGradientDirection IDefDirection = TGradientDirection::gdTopBottom;
  TColor IDefEnd = clYellow;
  TColor IDefMid = clNone;
  TColor IDefStart = clWhite;
  bool IDefVisible = false;
};

// The gradient of brushes, walls and shapes.
class TKelGradient : public TCustomKelGradient {
  KEL_CLASS_INFO()
public:
  explicit TKelGradient(TNotifyEvent ChangedEvent = {})
      : TCustomKelGradient(std::move(ChangedEvent)) {}
};

// A second gradient drawn over the first, blended with its transparency.
class TSubGradient : public TCustomKelGradient {
  KEL_CLASS_INFO()
public:
  explicit TSubGradient(TNotifyEvent ChangedEvent = {})
      : TCustomKelGradient(std::move(ChangedEvent)) {}

  TKelTransparency Transparency() const { return FTransparency; }
  // Kept within 0..100.
  void SetTransparency(TKelTransparency Value) {
    SetField(FTransparency, ClampTransparency(Value));
  }

private:
  TKelTransparency FTransparency = 50;
};

// The gradient of fonts: fills the glyphs, or their widened outline.
class TKelFontGradient : public TKelGradient {
  KEL_CLASS_INFO()
public:
  explicit TKelFontGradient(TNotifyEvent ChangedEvent = {})
      : TKelGradient(std::move(ChangedEvent)) {}

  bool Outline() const { return FOutline; }
  void SetOutline(bool Value) { SetField(FOutline, Value); }

private:
  bool FOutline = false;
};

} // namespace plotiva
