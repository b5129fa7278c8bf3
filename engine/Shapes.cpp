/*
 * Draws framed shapes and registers their properties for streaming and copying. Each constructor
 * connects the brush, pen, font, shadow, emboss and picture change callbacks to Repaint, which
 * asks the parent panel to invalidate. Drawing starts in DrawRectRotated. It does nothing for a
 * transparent shape, may open a blend, draws shadow then emboss, fills with the picture or the
 * brush, outlines the shape, adds a bevel only when unrotated, then filters and closes the blend.
 * The position subclass moves ShapeBounds by hand while keeping its size.
 */
#include "engine/Shapes.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "core/Math.h"
#include "engine/BackImage.h"
#include "engine/Panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plotiva {

const TEnumInfo ChartObjectShapeStyleInfo{QStringLiteral("TChartObjectShapeStyle"),
                                          {"fosRectangle", "fosRoundRectangle", "fosEllipse"}};
const TEnumInfo TextFormatInfo{QStringLiteral("TTextFormat"), {"ttfNormal", "ttfHtml"}};

namespace {

// Corners left-top, right-top, right-bottom, left-bottom turned by Angle degrees
// about the rectangle's centre.
TPointArray RotatedCorners(const TRect& R, int Angle) {
  // Degrees to radians. Worked example: R = (0,0,10,10), Angle 90 gives S = 1, C = 0 and centre
  // (5,5), so corner (0,0) becomes (-5·0 + -5·1 + 5, 5·1 + -5·0 + 5) = (0,10).
  const double A = Angle * std::numbers::pi / 180.0;
  const double S = std::sin(A), C = std::cos(A);
  // The centre is computed once and each corner is taken relative to it, so the turn is about the
  // middle and not about the origin.
  const int CX = KelDiv(R.Left + R.Right, 2), CY = KelDiv(R.Top + R.Bottom, 2);
  TPointArray P;
  for (const TPoint Corner : {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top},
                              TPoint{R.Right, R.Bottom}, TPoint{R.Left, R.Bottom}}) {
    const double X = Corner.X - CX, Y = Corner.Y - CY;
    P.push_back(TPoint{KelRound(X * C + Y * S) + CX, KelRound(-X * S + Y * C) + CY});
  }
  return P;
}

// Moves R by DX, DY without changing its size.
TRect Offset(const TRect& R, int DX, int DY) {
  return MakeRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

} // namespace

// Public entry to the same corner computation that the outline and the blend area use internally.
TPointArray ShapeRotatedCorners(const TRect& R, int Angle) { return RotatedCorners(R, Angle); }

// ---- TKelCustomShapeBrushPen ------------------------------------------------------------

const TClassInfo& TKelCustomShapeBrushPen::StaticClassInfo() {
  using S = TKelCustomShapeBrushPen;
  // Built once on first call. Brush and Pen are published as objects whose setters copy values
  // into the owned ones, and Visible takes its default per instance from DefaultVisible.
  static const TClassInfo Info =
      TClassBuilder<S>("TKelCustomShapeBrushPen", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Object<TChartBrush>(
              "Brush", [](S& Self) { return &Self.Brush(); }, &S::SetBrush)
          .Object<TChartPen>(
              "Pen", [](S& Self) { return &Self.Pen(); }, &S::SetPen)
          .Boolean("Visible", &S::Visible, &S::SetVisible, true)
          .DefaultFrom(&S::DefaultVisible)
          .Build();
  return Info;
}

// The parent is not owned. The brush and pen callbacks capture this, and because the shape owns
// both objects the callbacks cannot outlive it.
TKelCustomShapeBrushPen::TKelCustomShapeBrushPen(TCustomKelPanel* AOwner)
    : FParent(AOwner),
      FBrush(std::make_unique<TChartBrush>([this](TGraphicsObject&) { AttributeChanged(); })),
      FPen(std::make_unique<TChartPen>([this](TGraphicsObject&) { AttributeChanged(); })) {}

TKelCustomShapeBrushPen::~TKelCustomShapeBrushPen() = default;

void TKelCustomShapeBrushPen::SetBrush(TChartBrush* Value) {
  // Null is ignored. Assign copies settings into the owned brush, so references returned by
  // Brush() stay valid.
  if (Value) FBrush->Assign(*Value);
}

void TKelCustomShapeBrushPen::SetPen(TChartPen* Value) {
  if (Value) FPen->Assign(*Value);
}

void TKelCustomShapeBrushPen::SetVisible(bool Value) {
  // With a parent, the change goes through the panel's SetPanelField; without one the value is
  // only stored.
  if (FParent)
    FParent->SetPanelField(FVisible, Value);
  else
    FVisible = Value;
}

void TKelCustomShapeBrushPen::Repaint() {
  // Without a parent this does nothing.
  if (FParent) FParent->Invalidate();
}

// ---- TKelCustomShape ----------------------------------------------------------------------

const TClassInfo& TKelCustomShape::StaticClassInfo() {
  using S = TKelCustomShape;
  // Gradient exists only when the brush has one, and it is neither stored nor copied here because
  // the brush handles it. Emboss and Picture exist only once created and are freed when missing.
  static const TClassInfo Info =
      TClassBuilder<S>("TKelCustomShape", &TKelCustomShapeBrushPen::StaticClassInfo())
          .Enumeration("Bevel", &S::Bevel, &S::SetBevel, PanelBevelInfo, TPanelBevel::bvNone)
          .Integer("BevelWidth", &S::BevelWidth, &S::SetBevelWidth, 2)
          .Color("Color", &S::Color, &S::SetColor, clWhite)
          .DefaultFrom(&S::DefaultColor)
          .Object<TKelEmboss>("Emboss", &S::Emboss, &S::SetEmboss)
          .ExistsWhen(&S::ExistingEmboss, TMissingPart::Free)
          .Object<TKelFont>(
              "Font", [](S& Self) { return &Self.Font(); }, &S::SetFont)
          .Object<TKelGradient>("Gradient", &S::Gradient, &S::SetGradient)
          .ExistsWhen([](const S& Self) { return Self.Brush().ExistingGradient(); })
          .Stored([](const S&) { return false; })
          .NotCopied() // the brush's own
          .Object<TBackImage>("Picture", &S::Picture, &S::SetPicture)
          .ExistsWhen(&S::ExistingPicture, TMissingPart::Free)
          .Integer("RoundSize", &S::RoundSize, &S::SetRoundSize, 16)
          .Object<TKelShadow>(
              "Shadow", [](S& Self) { return &Self.Shadow(); }, &S::SetShadow)
          .Enumeration("ShapeStyle", &S::ShapeStyle, &S::SetShapeStyle, ChartObjectShapeStyleInfo,
                       TChartObjectShapeStyle::fosRectangle)
          .Enumeration("TextFormat", &S::TextFormat, &S::SetTextFormat, TextFormatInfo,
                       TTextFormat::ttfNormal)
          .Boolean("Transparent", &S::Transparent, &S::SetTransparent, false)
          .DefaultFrom(&S::DefaultTransparent)
          .Integer("Transparency", &S::Transparency, &S::SetTransparency, 0)
          // Read from files written by older versions, never written.
          .Color("ShadowColor", &S::ShadowColor, &S::SetShadowColor, clBlack)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Integer("ShadowSize", &S::ShadowSize, &S::SetShadowSize, 3)
          .Stored([](const S&) { return false; })
          .NotCopied()
          .Build();
  return Info;
}

TKelCustomShape::TKelCustomShape(TCustomKelPanel* AOwner)
    : TKelCustomShapeBrushPen(AOwner), FEmboss([this] {
        auto Emboss = std::make_unique<TKelEmboss>([this](TPersistent&) { AttributeChanged(); });
        Emboss->SetDefaults(false, clBlack, 3);
        return Emboss;
      }),
      FFont(std::make_unique<TKelFont>([this](TGraphicsObject&) { AttributeChanged(); })),
      FPicture([this] {
        return std::make_unique<TBackImage>([this](TPicture&) { AttributeChanged(); });
      }),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { AttributeChanged(); })) {
  FShadow->SetDefaults(true, clBlack, 3);
}

TKelCustomShape::~TKelCustomShape() = default;

TKelEmboss* TKelCustomShape::Emboss() {
  return FEmboss.Get();
}

void TKelCustomShape::SetEmboss(TKelEmboss* Value) {
  // Repaints only when Set returns true.
  if (FEmboss.Set(Value)) Repaint();
}

void TKelCustomShape::SetFont(TKelFont* Value) {
  if (Value) FFont->Assign(*Value);
}

TBackImage* TKelCustomShape::Picture() {
  return FPicture.Get();
}

void TKelCustomShape::SetPicture(TBackImage* Value) {
  if (FPicture.Set(Value)) Repaint();
}

void TKelCustomShape::SetShadow(TKelShadow* Value) {
  if (Value) FShadow->Assign(*Value);
}

void TKelCustomShape::SetRoundSize(int Value) {
  SetShapeField(FRoundSize, Value);
  // Loading restores ShapeStyle from the file itself.
  const bool Loading = ParentChart() && ParentChart()->IsLoading();
  // Setting 0 leaves the style alone; setting 8 at run time switches the shape to a rounded
  // rectangle.
  if (Value > 0 && !Loading) SetShapeStyle(TChartObjectShapeStyle::fosRoundRectangle);
}

void TKelCustomShape::DrawRectRotated(const TRect& Rect, int Angle, int AZ) {
  // Without a parent panel nothing is drawn.
  if (ParentChart()) DrawRectRotated(*ParentChart(), Rect, Angle, AZ);
}

void TKelCustomShape::DrawRectRotated(TCustomKelPanel& Panel, const TRect& Rect, int Angle,
                                      int AZ) {
  // A transparent shape draws nothing at all, shadows included.
  if (FTransparent) return;
  TCanvas3D& C = Panel.Canvas();
  std::unique_ptr<TKelBlend> Blend;
  // A rotated shape blends over the bounding box of its turned corners, so the whole polygon is
  // inside the blend.
  if (FTransparency > 0)
    Blend = C.BeginBlending(Angle ? PolygonBoundingRect(RotatedCorners(Rect, Angle)) : Rect,
                            FTransparency);
  // Shadows come first so the shape body paints over them.
  DrawShadows(C, Rect, Angle, AZ);
  // A picture fill clears the brush afterwards, so the outline polygon does not paint over the
  // picture.
  if (FPicture && !FPicture->Empty())
    FillWithPicture(Panel, Rect, AZ);
  else
    C.AssignBrush(Brush(), FColor, Brush().Color());
  C.AssignVisiblePenColor(Pen(), Pen().Color());
  DrawOutline(C, Rect, Angle, AZ);
  // Frame3D takes an axis-aligned rectangle, so rotated shapes get no bevel.
  if (Angle == 0) DrawBevel(C, Rect);
  if (!Blend) return;
  FilterBackground(*Blend);
  C.EndBlending(std::move(Blend));
}

// A picture with filters but no image filters what shows through the shape.
void TKelCustomShape::FilterBackground(TKelBlend& Blend) const {
  // Continues only when a picture object exists, holds no image and has filters.
  if (!FPicture || !FPicture->Empty() || !FPicture->HasFilters()) return;
  QImage& Background = Blend.Background();
  if (Background.isNull()) return;
  QImage Work;
  TKelPicture::AssignGraphic(Work, Background);
  FPicture->ExistingFilters()->ApplyTo(Work);
  // The filtered image replaces the background only if filtering kept its size; it is stored as
  // RGB888.
  if (Work.size() == Background.size()) Background = Work.convertToFormat(QImage::Format_RGB888);
}

void TKelCustomShape::DrawShadows(TCanvas3D& Canvas, const TRect& Rect, int Angle, int AZ) {
  // With a clear brush there is neither shadow nor emboss.
  if (Brush().Style() == TBrushStyle::bsClear) return;
  DrawShadowOf(Canvas, *FShadow, Rect, Angle, AZ);
  if (FEmboss) DrawShadowOf(Canvas, *FEmboss, Rect, Angle, AZ);
}

void TKelCustomShape::DrawShadowOf(TCanvas3D& Canvas, TKelShadow& Effect, const TRect& Rect,
                                   int Angle, int AZ) {
  // A hidden effect or one of size 0 is skipped entirely.
  if (!Effect.Visible() || Effect.Size() == 0) return;
  const bool FullRotation = Canvas.SupportsFullRotation();
  // With full rotation the effect is drawn at AZ + 2. Otherwise it is drawn at Z 0 inside a
  // front-plane scope.
  const double Z = FullRotation ? AZ + 2 : 0;
  {
    // The scope ends at the closing brace, so front-plane drawing is over before the separate
    // blend below.
    std::optional<TFrontPlaneScope> Front;
    if (!FullRotation) Front.emplace(Canvas);
    if (FShapeStyle == TChartObjectShapeStyle::fosEllipse)
      Effect.DrawEllipse(Canvas, Rect, Z);
    else
      Effect.Draw(Canvas, Rect, Z,
                  FShapeStyle == TChartObjectShapeStyle::fosRoundRectangle ? FRoundSize : 0, Angle);
  }
  // Only shapes with a transparency above 0 also get the extra blended rectangle.
  if (FTransparency <= 0) return;
  const int PenExtra = Pen().Visible() ? Pen().Width() : 0;
  const auto Move = [&](int Size) {
    // Worked example: Size 3 with a visible pen of width 1 moves by DirectionFactor × 4. Size 0
    // moves by 0, with no pen extra.
    return Effect.DirectionFactor() * (Size + (Size > 0 ? PenExtra : 0));
  };
  const TRect Area = Offset(Rect, Move(Effect.HorizSize()), Move(Effect.VertSize()));
  // Blended on its own: the canvas keeps one transparency, the shape's, for its blend.
  TKelBlend Shade(Canvas, Area);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(Effect.Color());
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  Canvas.Rectangle(Area);
  Shade.DoBlend(Effect.Transparency());
}

void TKelCustomShape::FillWithPicture(TCustomKelPanel& Panel, const TRect& Rect, int AZ) {
  TCanvas3D& C = Panel.Canvas();
  // Pictures draw only on extended panels; on other panels the area stays unfilled, yet the brush
  // is still cleared.
  auto* Extended = dynamic_cast<TCustomKelPanelExtended*>(&Panel);
  if (Extended) {
    // The clip applies only inside this block and is released when the scope ends.
    TClipScope Clip(C);
    if (FShapeStyle == TChartObjectShapeStyle::fosEllipse)
      Clip.ClipEllipse(Rect);
    else if (FShapeStyle == TChartObjectShapeStyle::fosRoundRectangle)
      Clip.ClipRectangle(Rect, FRoundSize, FRoundSize);
    // Outside full rotation the picture is drawn at Z 0.
    FPicture->Draw(*Extended, Rect, C.SupportsFullRotation() ? AZ : 0);
  }
  C.Brush().SetStyle(TBrushStyle::bsClear);
}

void TKelCustomShape::DrawOutline(TCanvas3D& Canvas, const TRect& Rect, int Angle, int AZ) {
  const bool FullRotation = Canvas.SupportsFullRotation();
  // A rotated shape is always drawn as a four-corner polygon, whatever its ShapeStyle, so ellipses
  // and round corners are lost when turned.
  if (Angle != 0) {
    const TPointArray P = RotatedCorners(Rect, Angle);
    if (FullRotation)
      Canvas.PolygonWithZ(P, AZ);
    else
      Canvas.Polygon(P);
    return;
  }
  switch (FShapeStyle) {
  case TChartObjectShapeStyle::fosEllipse:
    if (FullRotation)
      Canvas.EllipseWithZ(Rect, AZ);
    else
      Canvas.Ellipse(Rect);
    break;
  case TChartObjectShapeStyle::fosRoundRectangle:
    if (FullRotation)
      Canvas.RoundRect(Rect, FRoundSize, FRoundSize, AZ, AZ);
    else
      Canvas.RoundRect(Rect, FRoundSize, FRoundSize);
    break;
  default:
    if (FullRotation)
      Canvas.RectangleWithZ(Rect, AZ);
    else
      Canvas.Rectangle(Rect);
  }
}

void TKelCustomShape::DrawBevel(TCanvas3D& Canvas, const TRect& Rect) {
  if (FBevel == TPanelBevel::bvNone) return;
  TRect R = Rect;
  // The width is clamped to half the smaller side. Example: BevelWidth 2 on a rectangle 100 wide
  // and 3 high gives min(2, 50, 1) = 1.
  const int W = std::min({FBevelWidth, int(R.Width() / 2), int(R.Height() / 2)});
  const bool Lowered = FBevel == TPanelBevel::bvLowered;
  // Lowered swaps the colours so the top-left edge is dark and the bottom-right light.
  Canvas.Frame3D(R, Lowered ? clBtnShadow : clBtnHighlight, Lowered ? clBtnHighlight : clBtnShadow,
                 W);
}

// ---- TKelShape and TKelCustomShapePosition -------------------------------------------------

const TClassInfo& TKelShape::StaticClassInfo() {
  // Adds nothing to the base properties; it only marks the class creatable.
  static const TClassInfo Info =
      TClassBuilder<TKelShape>("TKelShape", &TKelCustomShape::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TKelCustomShapePosition::StaticClassInfo() {
  using S = TKelCustomShapePosition;
  // Left and Top have no default and are written only while CustomPosition is on. They are not
  // copied by the builder, so AssignProperties copies them by hand.
  static const TClassInfo Info =
      TClassBuilder<S>("TKelCustomShapePosition", &TKelCustomShape::StaticClassInfo())
          .Boolean("CustomPosition", &S::CustomPosition, &S::SetCustomPosition, false)
          .Integer("Left", &S::Left, &S::SetLeft, std::nullopt)
          .Stored(&S::IsPositionStored)
          .NotCopied()
          .Integer("Top", &S::Top, &S::SetTop, std::nullopt)
          .Stored(&S::IsPositionStored)
          .NotCopied()
          .Build();
  return Info;
}

void TKelCustomShapePosition::SetLeft(int Value) {
  FCustomPosition = true;
  // Keeps the width. Example: bounds 10..60 with SetLeft(100) become 100..150.
  const int W = ShapeBounds.Right - ShapeBounds.Left;
  ShapeBounds.Left = Value;
  ShapeBounds.Right = Value + W;
  Repaint();
}

void TKelCustomShapePosition::SetTop(int Value) {
  FCustomPosition = true;
  const int H = ShapeBounds.Bottom - ShapeBounds.Top;
  ShapeBounds.Top = Value;
  ShapeBounds.Bottom = Value + H;
  Repaint();
}

void TKelCustomShapePosition::AssignProperties(const TPersistent& Source) {
  // The base copies every other property first.
  TKelCustomShape::AssignProperties(Source);
  // Setting Left or Top places a shape by hand: only a source placed so gives them.
  const auto* S = dynamic_cast<const TKelCustomShapePosition*>(&Source);
  if (!S || !S->CustomPosition()) return;
  // SetLeft and SetTop also set CustomPosition, so the copy ends up placed by hand like its
  // source.
  SetLeft(S->Left());
  SetTop(S->Top());
}

} // namespace plotiva
