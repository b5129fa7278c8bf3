// Framed shapes: the base of titles, the legend, marks, annotations and walls.
// A shape is a rectangle, rounded rectangle or ellipse with a pen, a brush or
// picture, a colour, a shadow, an emboss, a bevel, a font and a transparency.
#pragma once

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/KelFont.h"
#include "canvas/Shadow.h"
#include "core/Component.h"
#include "core/LazyPart.h"
#include "core/Exceptions.h"
#include "engine/EngineTypes.h"

#include <QStringList>

#include <memory>

namespace plotiva {

class TCustomKelPanel;
class TBackImage;
class TCanvas3D;
class TKelBlend;

enum class TChartObjectShapeStyle { fosRectangle, fosRoundRectangle, fosEllipse };
enum class TTextFormat { ttfNormal, ttfHtml };
extern const TEnumInfo ChartObjectShapeStyleInfo;
extern const TEnumInfo TextFormatInfo;

// Corners left-top, right-top, right-bottom, left-bottom of R turned by Angle degrees
// about its centre, as shapes draw them.
TPointArray ShapeRotatedCorners(const TRect& R, int Angle);

// Brush, pen, visibility and the panel the shape belongs to (not owned).
class TKelCustomShapeBrushPen : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TKelCustomShapeBrushPen(TCustomKelPanel* AOwner = nullptr);
  ~TKelCustomShapeBrushPen() override;

  TChartBrush& Brush() const { return *FBrush; }
  void SetBrush(TChartBrush* Value);
  TChartPen& Pen() const { return *FPen; }
  void SetPen(TChartPen* Value);
  TCustomKelPanel* ParentChart() const { return FParent; }
  virtual void SetParentChart(TCustomKelPanel* Value) { FParent = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool DefaultVisible() const { return FDefaultVisible; }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Sets the visibility together with its per-instance default, for owners that
  // make a shape hidden until asked for.
  void InitVisible(bool Value) { FVisible = FDefaultVisible = Value; }
  // Asks the parent panel to repaint (nothing without a parent).
  void Repaint();

protected:
  // Stores Value and repaints the parent, unless it equals Field.
  template <class T> void SetShapeField(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { Repaint(); });
  }
  // The change notice the shape's attribute objects send.
  void AttributeChanged() { Repaint(); }

private:
  TCustomKelPanel* FParent;
  std::unique_ptr<TChartBrush> FBrush;
  std::unique_ptr<TChartPen> FPen;
  bool FVisible = true;
  bool FDefaultVisible = true;
};

class TKelCustomShape : public TKelCustomShapeBrushPen {
  KEL_CLASS_INFO()
public:
  explicit TKelCustomShape(TCustomKelPanel* AOwner = nullptr);
  ~TKelCustomShape() override;

  TPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TPanelBevel Value) { SetShapeField(FBevel, Value); }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value) { SetShapeField(FBevelWidth, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetShapeField(FColor, Value); }
  TColor DefaultColor() const { return FDefaultColor; }
  // Created on first read.
  TKelEmboss* Emboss();
  TKelEmboss* ExistingEmboss() const { return FEmboss.Existing(); }
  void SetEmboss(TKelEmboss* Value);
  TKelFont& Font() const { return *FFont; }
  void SetFont(TKelFont* Value);
  // The brush's gradient.
  TKelGradient* Gradient() { return Brush().Gradient(); }
  void SetGradient(TKelGradient* Value) { Brush().SetGradient(Value); }
  // Created on first read.
  TBackImage* Picture();
  TBackImage* ExistingPicture() const { return FPicture.Existing(); }
  void SetPicture(TBackImage* Value);
  int RoundSize() const { return FRoundSize; }
  // A value above 0 also makes the shape a rounded rectangle, unless the parent is loading.
  void SetRoundSize(int Value);
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value);
  TChartObjectShapeStyle ShapeStyle() const { return FShapeStyle; }
  void SetShapeStyle(TChartObjectShapeStyle Value) { SetShapeField(FShapeStyle, Value); }
  TTextFormat TextFormat() const { return FTextFormat; }
  void SetTextFormat(TTextFormat Value) { SetShapeField(FTextFormat, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetShapeField(FTransparent, Value); }
  bool DefaultTransparent() const { return FDefaultTransparent; }
  TKelTransparency Transparency() const { return FTransparency; }
  void SetTransparency(TKelTransparency Value) {
    SetShapeField(FTransparency, ClampTransparency(Value));
  }
  // Forward to the shadow; "ShadowSize" sets both sizes.
  TColor ShadowColor() const { return FShadow->Color(); }
  void SetShadowColor(TColor Value) { FShadow->SetColor(Value); }
  int ShadowSize() const { return FShadow->Size(); }
  void SetShadowSize(int Value) { FShadow->SetSize(Value); }

  // The rectangle the shape occupies; Width and Height count both edges.
  TRect ShapeBounds;
  int Width() const { return ShapeBounds.Right - ShapeBounds.Left + 1; }
  void SetWidth(int Value) { ShapeBounds.Right = ShapeBounds.Left + Value - 1; }
  int Height() const { return ShapeBounds.Bottom - ShapeBounds.Top + 1; }
  void SetHeight(int Value) { ShapeBounds.Bottom = ShapeBounds.Top + Value - 1; }

  void Draw() { DrawRectRotated(ShapeBounds, 0, 0); }
  void DrawRectRotated(const TRect& Rect, int Angle, int AZ);
  void DrawRectRotated(TCustomKelPanel& Panel, const TRect& Rect, int Angle, int AZ);

protected:
  void InitColor(TColor Value) { FColor = FDefaultColor = Value; }
  void InitTransparent(bool Value) { FTransparent = FDefaultTransparent = Value; }

private:
  void DrawShadows(TCanvas3D& Canvas, const TRect& Rect, int Angle, int AZ);
  void DrawShadowOf(TCanvas3D& Canvas, TKelShadow& Effect, const TRect& Rect, int Angle, int AZ);
  void FillWithPicture(TCustomKelPanel& Panel, const TRect& Rect, int AZ);
  void DrawOutline(TCanvas3D& Canvas, const TRect& Rect, int Angle, int AZ);
  void DrawBevel(TCanvas3D& Canvas, const TRect& Rect);
  void FilterBackground(TKelBlend& Blend) const;

  TPanelBevel FBevel = TPanelBevel::bvNone;
  int FBevelWidth = 2;
  TColor FColor = clWhite;
  TColor FDefaultColor = clWhite;
  TLazyPart<TKelEmboss> FEmboss;
  std::unique_ptr<TKelFont> FFont;
  TLazyPart<TBackImage> FPicture;
  int FRoundSize = 16;
  std::unique_ptr<TKelShadow> FShadow;
  TChartObjectShapeStyle FShapeStyle = TChartObjectShapeStyle::fosRectangle;
  TTextFormat FTextFormat = TTextFormat::ttfNormal;
  bool FTransparent = false;
  bool FDefaultTransparent = false;
  TKelTransparency FTransparency = 0;
};

// A shape with every property published.
class TKelShape : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TKelShape(TCustomKelPanel* AOwner = nullptr) : TKelCustomShape(AOwner) {}
};

// A shape the user may place: writing Left or Top turns CustomPosition on.
class TKelCustomShapePosition : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TKelCustomShapePosition(TCustomKelPanel* AOwner = nullptr) : TKelCustomShape(AOwner) {}

  bool CustomPosition() const { return FCustomPosition; }
  void SetCustomPosition(bool Value) { SetShapeField(FCustomPosition, Value); }
  bool DefaultCustom() const { return false; }
  int Left() const { return ShapeBounds.Left; }
  void SetLeft(int Value);
  int Top() const { return ShapeBounds.Top; }
  void SetTop(int Value);
  bool IsPositionStored() const { return FCustomPosition; }

protected:
  void AssignProperties(const TPersistent& Source) override;

private:
  bool FCustomPosition = false;
};

} // namespace plotiva
