// Shadows and embosses: a copy of a shape in another colour, drawn at an offset
// behind (shadow) or in front of and opposite to (emboss) the shape itself.
#pragma once

#include "canvas/Gradient.h"

#include <QImage>
#include <memory>

namespace plotiva {

class TKelBlend;

class TKelShadow : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  explicit TKelShadow(TNotifyEvent AOnChange = {});
  ~TKelShadow() override;

  bool Clip() const { return FClip; }
  void SetClip(bool Value) { SetField(FClip, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetField(FColor, Value); }
  int HorizSize() const { return FHorizSize; }
  void SetHorizSize(int Value) { SetField(FHorizSize, Value); }
  int VertSize() const { return FVertSize; }
  void SetVertSize(int Value) { SetField(FVertSize, Value); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { SetField(FSmooth, Value); }
  int SmoothBlur() const { return FSmoothBlur; }
  void SetSmoothBlur(int Value) { SetField(FSmoothBlur, Value); }
  TKelTransparency Transparency() const { return FTransparency; }
  // Kept within 0..100.
  void SetTransparency(TKelTransparency Value) {
    SetField(FTransparency, ClampTransparency(Value));
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { SetField(FVisible, Value); }

  // The larger absolute value of the two sizes; writing sets both.
  int Size() const;
  void SetSize(int Value);
  // Margin of the blur kernel; never negative.
  int BlurSize() const { return FBlurSize; }
  void SetBlurSize(int Value) { SetField(FBlurSize, Value < 0 ? 0 : Value); }

  // Sets values and the defaults that decide storing together.
  void SetDefaults(bool AVisible, TColor AColor, int ASize);
  TColor DefaultColor() const { return FDefaultColor; }
  int DefaultSize() const { return FDefaultSize; }
  bool DefaultVisible() const { return FDefaultVisible; }

  // +1 for shadows, -1 for embosses (drawn at the opposite offset).
  virtual int DirectionFactor() const { return 1; }
  // R moved by factor * sizes.
  TRect ShiftedRect(const TRect& R) const;

  // Polygon shadow: every point moved by the sizes.
  void Draw(TCanvas3D& ACanvas, const TPointArray& Points);
  // Rectangle shadow, rounded by RoundSize, turned about its centre by Angle degrees.
  void Draw(TCanvas3D& ACanvas, const TRect& Rect, double Z = 0, int RoundSize = 0, int Angle = 0);
  // Ellipse shadow; a ring when DonutPercent is given.
  void DrawEllipse(TCanvas3D& ACanvas, const TRect& Rect, double Z = 0, int DonutPercent = 0);

  TNotifyEvent IOnChange;
  std::unique_ptr<TKelBlend> IBlend; // the blend in progress while drawing

protected:
  void SendChange() override;
  void InitVisible(bool Value) { FVisible = FDefaultVisible = Value; }

private:
  bool CanDraw() const;
  // Starts blending, when the shadow is transparent, over the area the shadow of
  // Shape will cover: the moved shape, or for smooth shadows the shape enlarged by
  // twice the sizes on every side; turned by Angle and projected at depth Z.
  void BeginBlend(TCanvas3D& ACanvas, const TRect& Shape, double Z, int Angle);
  void EndBlend(TCanvas3D& ACanvas);

  bool FClip = false;
  TColor FColor = clSilver;
  int FHorizSize = 0;
  int FVertSize = 0;
  bool FSmooth = true;
  int FSmoothBlur = 0;
  TKelTransparency FTransparency = 0;
  bool FVisible = true;
  int FBlurSize = 4;
  TColor FDefaultColor = clSilver;
  int FDefaultSize = 0;
  bool FDefaultVisible = true;
};

class TKelEmboss : public TKelShadow {
  KEL_CLASS_INFO()
public:
  explicit TKelEmboss(TNotifyEvent AOnChange = {});
  int DirectionFactor() const override { return -1; }
};

// The shapes a smooth shadow can take.
enum class TShadowShape { Rectangle, Ellipse, Polygon };

// Weights of the smooth-shadow blur: 2 * BlurSize + 1 bell-shaped taps, wider as
// SmoothBlur grows, summing to 65536.
std::vector<int> ShadowBlurKernel(int BlurSize, int SmoothBlur);

// Draws a blurred shadow into Buffer (a screen canvas's off-screen image): the shape
// is painted in the shadow colour into a temporary image with a margin of
// BlurSize div 2, blurred along rows and then columns, and composited at the shape's
// position. Rect is the shape's box (already moved by the shadow's offset); Points
// are used for polygons; RoundSize rounds rectangles; DonutPercent > 0 makes an
// ellipse a ring. With a non-empty VisibleArea the result is restricted to it.
void PaintSmoothShadow(QImage& Buffer, const TKelShadow& Shadow, TShadowShape Shape,
                       const TRect& Rect, const TPointArray& Points = {}, int RoundSize = 0,
                       int DonutPercent = 0, const TRect& VisibleArea = {});

} // namespace plotiva
