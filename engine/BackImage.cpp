#include "engine/BackImage.h"

#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "canvas/View3DOptions.h"
#include "core/Math.h"
#include "engine/Panel.h"

namespace plotiva {

const TEnumInfo KelBackImageModeInfo{QStringLiteral("TKelBackImageMode"),
                                     {"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"}};

const TClassInfo& TBackImage::StaticClassInfo() {
  using B = TBackImage;
  static const TClassInfo Info =
      TClassBuilder<B>("TBackImage", &TKelPicture::StaticClassInfo())
          .Boolean("Inside", &B::Inside, &B::SetInside, false)
          .Integer("Left", &B::Left, &B::SetLeft, 0)
          .Enumeration("Mode", &B::Mode, &B::SetMode, KelBackImageModeInfo,
                       TKelBackImageMode::pbmStretch)
          .Integer("Top", &B::Top, &B::SetTop, 0)
          .Creatable()
          .Build();
  return Info;
}

void TBackImage::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TBackImage*>(&Source)) {
    FInside = S->FInside;
    FLeft = S->FLeft;
    FTop = S->FTop;
    FMode = S->FMode;
  }
  TKelPicture::Assign(Source);
}

namespace {
bool RotatedView(const TCustomKelPanel& Panel) {
  return Panel.View3D() && !Panel.View3DOptions().Orthogonal();
}
} // namespace

void TBackImage::Draw(TCustomKelPanelExtended& Panel, const TRect& Rect, int Z) {
  const QImage Graphic = Filtered();
  if (Graphic.isNull() || Graphic.width() == 0 || Graphic.height() == 0) return;
  if (FMode == TKelBackImageMode::pbmStretch) return DrawStretched(Panel, Graphic, Rect, Z);
  TCanvas3D& C = Panel.Canvas();
  TClipScope Clip(C);
  if (Panel.CanClip()) {
    if (Z != 0)
      Clip.ClipCube(Rect, 0, Panel.Width3D());
    else
      Clip.ClipRectangle(Rect);
  }
  const TRect R = Z != 0 && !RotatedView(Panel) ? C.CalcRect3D(Rect, Z) : Rect;
  switch (FMode) {
  case TKelBackImageMode::pbmTile:
    DrawTiled(Panel, Graphic, R, Z);
    break;
  case TKelBackImageMode::pbmCenter:
    Panel.FillPanelBackground(R);
    C.Draw(R.Left + KelDiv(int(R.Width()) - Graphic.width(), 2),
           R.Top + KelDiv(int(R.Height()) - Graphic.height(), 2), Graphic);
    break;
  default:
    Panel.FillPanelBackground(R);
    C.Draw(R.Left + FLeft, R.Top + FTop, Graphic);
  }
}

void TBackImage::DrawStretched(TCustomKelPanelExtended& Panel, const QImage& Graphic,
                               const TRect& Rect, int Z) {
  TCanvas3D& C = Panel.Canvas();
  if (Z == 0) return C.StretchDraw(Rect, Graphic);
  if (RotatedView(Panel)) return C.StretchDraw(Rect, Graphic, Z, TCanvas3DPlane::cpZ);
  TRect R = C.CalcRect3D(Rect, Z);
  if (!Panel.View3D()) ++R.Top;
  C.StretchDraw(R, Graphic);
}

void TBackImage::DrawTiled(TCustomKelPanelExtended& Panel, const QImage& Graphic, const TRect& Rect,
                           int Z) {
  TCanvas3D& C = Panel.Canvas();
  const int W = Graphic.width(), H = Graphic.height();
  const bool OntoPlane = RotatedView(Panel) && Z > 0;
  for (std::int64_t Y = Rect.Top; Y < Rect.Bottom; Y += H)
    for (std::int64_t X = Rect.Left; X < Rect.Right; X += W) {
      if (OntoPlane)
        C.StretchDraw(MakeRect(int(X), int(Y), int(X) + W, int(Y) + H), Graphic, Z,
                      TCanvas3DPlane::cpZ);
      else
        C.Draw(int(X), int(Y), Graphic);
    }
}

} // namespace plotiva
