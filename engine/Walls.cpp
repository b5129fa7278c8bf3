/*
 * Registers the wall classes' published properties, gives each wall its starting look, and groups
 * four walls under TChartWalls. Each StaticClassInfo builds its table once in a function-local
 * static, chained to its parent's table; the macro does this for wall classes that add no
 * properties. TChartWalls creates its four walls at construction, all owned by the same chart. It
 * forwards Visible to the chart's View3DWalls and Size to every wall, so neither value is kept in
 * the group itself.
 */
#include "engine/Walls.h"

#include "core/Color.h"
#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TCustomChartWall::StaticClassInfo() {
  using W = TCustomChartWall;
  // Each default here matches the member initializer in the header (Dark3D true, EndPosition 100,
  // the rest zero or false). Keep both in step when changing either.
  static const TClassInfo Info =
      TClassBuilder<W>("TCustomChartWall", &TKelCustomShape::StaticClassInfo())
          .Boolean("AutoHide", &W::AutoHide, &W::SetAutoHide, false)
          .Boolean("Dark3D", &W::Dark3D, &W::SetDark3D, true)
          .Integer("EndPosition", &W::EndPosition, &W::SetEndPosition, 100)
          .Integer("Size", &W::Size, &W::SetSize, 0)
          .Integer("StartPosition", &W::StartPosition, &W::SetStartPosition, 0)
          .Build();
  return Info;
}

TCustomChartWall::TCustomChartWall(TCustomKelPanel* AOwner) : TKelCustomShape(AOwner) {}

bool TCustomChartWall::EffectiveDark3D() const {
  // Dark3D is dropped for a transparent wall, a clear brush or a brush with a pattern picture. For
  // example, Dark3D true with bsClear gives false.
  return FDark3D && !Transparent() && Brush().Style() != TBrushStyle::bsClear &&
         Brush().Bitmap().isNull();
}

// Builds a class table that only names the class and links to its parent, for walls that publish
// nothing of their own.
#define KEL_WALL_CLASS(Name, ParentClass)                                                          \
  const TClassInfo& Name::StaticClassInfo() {                                                      \
    static const TClassInfo Info =                                                                 \
        TClassBuilder<Name>(#Name, &ParentClass::StaticClassInfo()).Build();                       \
    return Info;                                                                                   \
  }

KEL_WALL_CLASS(TChartWall, TCustomChartWall)
KEL_WALL_CLASS(TChartBackWall, TChartWall)
KEL_WALL_CLASS(TChartLeftWall, TChartWall)
KEL_WALL_CLASS(TChartBottomWall, TChartWall)
KEL_WALL_CLASS(TChartRightWall, TChartWall)
#undef KEL_WALL_CLASS

TChartBackWall::TChartBackWall(TCustomKelPanel* AOwner) : TChartWall(AOwner) {
  // The back wall starts silver and transparent. Its shadow and emboss defaults are reset to gray
  // while keeping their current sizes.
  InitColor(clSilver);
  InitTransparent(true);
  Shadow().SetDefaults(false, clGray, Shadow().Size());
  Emboss()->SetDefaults(false, clGray, Emboss()->Size());
}

TChartLeftWall::TChartLeftWall(TCustomKelPanel* AOwner) : TChartWall(AOwner) {
  InitColor(RGBColor(255, 255, 128));
}

TChartBottomWall::TChartBottomWall(TCustomKelPanel* AOwner) : TChartWall(AOwner) {
  InitColor(clWhite);
}

TChartRightWall::TChartRightWall(TCustomKelPanel* AOwner) : TChartWall(AOwner) {
  InitColor(clSilver);
  // The right wall alone starts hidden.
  InitVisible(false);
}

// ---- TChartWalls ------------------------------------------------------------------------

const TClassInfo& TChartWalls::StaticClassInfo() {
  using W = TChartWalls;
  // The four walls are sub-objects with no setter: they are reached only through their getters and
  // exist for the group's whole life. Size and Visible only mirror the back wall and the chart, so
  // they are not copied, and Size is not stored.
  static const TClassInfo Info = TClassBuilder<W>("TChartWalls", &TPersistent::StaticClassInfo())
                                     .CopyRoot()
                                     .Object<TChartBackWall>(
                                         "Back", [](W& Self) { return &Self.Back(); }, nullptr)
                                     .Object<TChartBottomWall>(
                                         "Bottom", [](W& Self) { return &Self.Bottom(); }, nullptr)
                                     .Object<TChartLeftWall>(
                                         "Left", [](W& Self) { return &Self.Left(); }, nullptr)
                                     .Object<TChartRightWall>(
                                         "Right", [](W& Self) { return &Self.Right(); }, nullptr)
                                     // Views of the walls and of the chart: not copied.
                                     .Integer("Size", &W::Size, &W::SetSize, 0)
                                     .Stored([](const W&) { return false; })
                                     .NotCopied()
                                     .Boolean("Visible", &W::Visible, &W::SetVisible, true)
                                     .NotCopied()
                                     .Build();
  return Info;
}

TChartWalls::TChartWalls(TCustomAxisPanel* Chart)
    : FChart(Chart), FBack(std::make_unique<TChartBackWall>(Chart)),
      FBottom(std::make_unique<TChartBottomWall>(Chart)),
      FLeft(std::make_unique<TChartLeftWall>(Chart)),
      FRight(std::make_unique<TChartRightWall>(Chart)) {}

TChartWalls::~TChartWalls() = default;

bool TChartWalls::Visible() const {
  // Without a chart the walls read as visible, while SetVisible does nothing.
  return !FChart || FChart->View3DWalls();
}

void TChartWalls::SetVisible(bool Value) {
  if (FChart) FChart->SetView3DWalls(Value);
}

// Reading Size returns only the back wall's thickness, so walls given different sizes one by one
// read as the back wall's value.
void TChartWalls::SetSize(int Value) {
  FBack->SetSize(Value);
  FBottom->SetSize(Value);
  FLeft->SetSize(Value);
  FRight->SetSize(Value);
}

} // namespace plotiva
