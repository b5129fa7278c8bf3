#include "engine/BackImage.h"

#include "canvas/Canvas.h"
#include "canvas/CanvasScopes.h"
#include "canvas/DeviceContext.h"
#include "canvas/View3DOptions.h"
#include "core/Math.h"
#include "engine/Panel.h"

#include <QPainter>
#include <cmath>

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
    C.Draw(SatAdd(R.Left, (R.Width() - Graphic.width()) / 2),
           SatAdd(R.Top, (R.Height() - Graphic.height()) / 2), Graphic);
    break;
  default:
    Panel.FillPanelBackground(R);
    C.Draw(SatAdd(R.Left, FLeft), SatAdd(R.Top, FTop), Graphic);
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

namespace {

// Tiles drawn for one picture at most: a small picture is first repeated into a
// larger tile, so that a one-pixel picture under a large zoom stays quick.
constexpr std::int64_t MaxTileDraws = 4096;
constexpr int MaxTileSide = 2048;

// Graphic repeated Factor times across and down.
QImage RepeatedTile(const QImage& Graphic, int Factor) {
  QImage Tile(Graphic.width() * Factor, Graphic.height() * Factor, Graphic.format());
  if (Tile.isNull()) return Graphic;
  QPainter P(&Tile);
  P.setCompositionMode(QPainter::CompositionMode_Source);
  for (int Row = 0; Row < Factor; ++Row)
    for (int Col = 0; Col < Factor; ++Col)
      P.drawImage(Col * Graphic.width(), Row * Graphic.height(), Graphic);
  return Tile;
}

// How many times Graphic must be repeated into one tile for Visible to take at
// most about MaxTileDraws tiles.
int TileFactor(const QImage& Graphic, const TRect& Visible) {
  const double Tiles = (double(Visible.Width()) / Graphic.width() + 1) *
                       (double(Visible.Height()) / Graphic.height() + 1);
  if (Tiles <= MaxTileDraws) return 1;
  const int Largest = std::max(1, MaxTileSide / std::max(Graphic.width(), Graphic.height()));
  return int(std::min<double>(Largest, std::ceil(std::sqrt(Tiles / MaxTileDraws))));
}

} // namespace

// Only the tiles that meet what can be seen are drawn: on a flat view the reach of
// the drawing surface (its clip) bounds them; on a rotated plane the rectangle does.
void TBackImage::DrawTiled(TCustomKelPanelExtended& Panel, const QImage& Graphic, const TRect& Rect,
                           int Z) {
  TCanvas3D& C = Panel.Canvas();
  const bool OntoPlane = RotatedView(Panel) && Z > 0;
  TRect Visible = Rect;
  if (const TDeviceContext* Device = C.ReferenceCanvas(); Device && !OntoPlane)
    if (const auto Reach = Device->ReachableArea()) Visible = Intersect(Visible, *Reach);
  if (Visible.IsEmpty()) return;
  const int Factor = TileFactor(Graphic, Visible);
  const QImage Tile = Factor > 1 ? RepeatedTile(Graphic, Factor) : Graphic;
  const std::int64_t W = Tile.width(), H = Tile.height();
  // The first tile at or before the visible corner, in step with the rectangle's.
  const std::int64_t Left = Rect.Left + (std::int64_t(Visible.Left) - Rect.Left) / W * W;
  const std::int64_t Top = Rect.Top + (std::int64_t(Visible.Top) - Rect.Top) / H * H;
  // A last guard for rectangles no picture could show.
  std::int64_t Budget = 4 * MaxTileDraws;
  for (std::int64_t Y = Top; Y < Visible.Bottom; Y += H)
    for (std::int64_t X = Left; X < Visible.Right; X += W) {
      if (Budget-- == 0) return;
      if (OntoPlane)
        C.StretchDraw(MakeRect(int(X), int(Y), SatAdd(X, W), SatAdd(Y, H)), Tile, Z,
                      TCanvas3DPlane::cpZ);
      else
        C.Draw(int(X), int(Y), Tile);
    }
}

} // namespace plotiva
