/*
 * Implements the chart panel that owns its titles, feet, walls and legend, publishes their
 * properties and applies colour palettes to its series. CalcWallsSpace derives the depth of each
 * series slot and the panel depth from the view options, and in orthogonal views it shrinks
 * ChartRect; every wall method then reads Width3D and ChartRect. PaintWalls draws the walls that
 * face away from the viewer. PaintTitlesAndLegend runs once with BeforeSeries set and once
 * without; the second call ends with DrawFrontWalls, which repaints the walls PaintWalls skipped.
 * Each wall goes through DrawWall, which sets up the pen and brush and optional blending around
 * the drawing.
 */
#include "engine/Chart.h"

#include "canvas/Blend.h"
#include "canvas/CanvasScopes.h"
#include "canvas/View3DOptions.h"
#include "core/Color.h"
#include "core/Math.h"
#include "engine/BackImage.h"
#include "engine/Palettes.h"

#include <cmath>
#include <numbers>

namespace plotiva {

const TClassInfo& TCustomChart::StaticClassInfo() {
  using C = TCustomChart;
  // BackColor and Frame are never stored: BackColor reads and writes through the back wall.
  // ColorPaletteIndex is stored only when it is not negative, and LoadingStarted sets it negative.
  static const TClassInfo Info =
      TClassBuilder<C>("TCustomChart", &TCustomAxisPanel::StaticClassInfo())
          .Color("BackColor", &C::BackColor, &C::SetBackColor, std::nullopt)
          .Stored([](const C&) { return false; })
          .Integer("ColorPaletteIndex", &C::ColorPaletteIndex, &C::SetColorPaletteIndex,
                   std::nullopt)
          .Stored([](const C& Chart) { return Chart.ColorPaletteIndex() >= 0; })
          .Object<TChartFootTitle>(
              "Foot", [](C& Self) { return &Self.Foot(); }, &C::SetFoot)
          .Object<TChartPen>(
              "Frame", [](C& Self) { return &Self.Frame(); }, nullptr)
          .Stored([](const C&) { return false; })
          .Object<TChartLegend>(
              "Legend", [](C& Self) { return &Self.Legend(); }, &C::SetLegend)
          .Object<TChartFootTitle>(
              "SubFoot", [](C& Self) { return &Self.SubFoot(); }, &C::SetSubFoot)
          .Object<TChartTitle>(
              "SubTitle", [](C& Self) { return &Self.SubTitle(); }, &C::SetSubTitle)
          .Object<TChartTitle>(
              "Title", [](C& Self) { return &Self.Title(); }, &C::SetTitle)
          .Object<TChartWalls>(
              "Walls", [](C& Self) { return &Self.Walls(); }, &C::SetWalls)
          .Build();
  return Info;
}

const TClassInfo& TChart::StaticClassInfo() {
  // TChart adds no properties; it only marks the class as creatable.
  static const TClassInfo Info =
      TClassBuilder<TChart>("TChart", &TCustomChart::StaticClassInfo()).Creatable().Build();
  return Info;
}

TCustomChart::TCustomChart(TComponent* AOwner)
    : TCustomAxisPanel(AOwner), FTitle(std::make_unique<TChartTitle>(this)),
      FSubTitle(std::make_unique<TChartTitle>(this)),
      FFoot(std::make_unique<TChartFootTitle>(this)),
      FSubFoot(std::make_unique<TChartFootTitle>(this)),
      FWalls(std::make_unique<TChartWalls>(this)), FLegend(std::make_unique<TChartLegend>(this)) {
  // This goes through the setter, so the palette's colours are applied to the chart and not just
  // recorded.
  SetColorPaletteIndex(NewChartPaletteIndex);
}

TCustomChart::~TCustomChart() = default;

TColor TCustomChart::BackColor() const {
  // A transparent back wall lets the panel show through, so the panel colour is what lies behind
  // the series.
  return BackWall().Transparent() ? Color() : BackWall().Color();
}

void TCustomChart::SetBackColor(TColor Value) {
  BackWall().SetColor(Value);
  // During loading the wall's streamed Transparent flag is left as read; otherwise a new back
  // colour makes the wall opaque so that the colour shows.
  if (!IsLoading()) BackWall().SetTransparent(false);
}

bool TCustomChart::IsFreeSeriesColor(TColor AColor, bool CheckBackground,
                                     const TChartSeries* ASeries) const {
  // System colours resolve first: a button-face background takes its grey.
  const TColor RGB = ColorToRGB(AColor);
  // A colour is taken if any other series has the same RGB; ASeries itself is skipped so a series
  // can keep its own colour.
  for (const TChartSeries* S : SeriesList())
    if (S != ASeries && ColorToRGB(S->SeriesColor()) == RGB) return false;
  // With CheckBackground the colour must also differ from both the panel and the back wall, or the
  // series would blend into them.
  return !CheckBackground || (RGB != ColorToRGB(Color()) && RGB != ColorToRGB(BackWall().Color()));
}

void TCustomChart::SetColorPaletteIndex(int Value) {
  // Setting the current index again applies nothing.
  if (FColorPaletteIndex == Value) return;
  FColorPaletteIndex = Value;
  TColorArray Colors;
  TColorPalettes::GetPalette(Value, Colors);
  TColorPalettes::ApplyPalette(*this, Colors);
}

void TCustomChart::LoadingStarted() {
  TCustomAxisPanel::LoadingStarted();
  // -1 means no palette is chosen, so the index is not stored, and any later non-negative index
  // passes the equality check in SetColorPaletteIndex.
  FColorPaletteIndex = -1;
  ColorPalette.clear();
}

void TCustomChart::DrawLegendSymbol(const TRect& Rect) {
  FLegend->Symbol().Draw(Canvas(), Canvas().Brush().Color(), Rect);
}

QString TCustomChart::FormattedLegend(int SeriesOrValueIndex) {
  QString Text = FLegend->FormattedLegend(SeriesOrValueIndex);
  // The handler may rewrite Text in place; it receives the legend style and the same index.
  if (OnGetLegendText)
    OnGetLegendText(*this, FLegend->InternalLegendStyle(), SeriesOrValueIndex, Text);
  return Text;
}

QString TCustomChart::FormattedValueLegend(const TChartSeries* ASeries, int ValueIndex) {
  if (!ASeries) return QString();
  const TCustomChartLegend* Own = ASeries->ILegend;
  // A series with its own legend formats its values with that legend; otherwise the chart's legend
  // does.
  return (Own ? *Own : *FLegend).FormattedValue(ASeries, ValueIndex);
}

// ---- wall space ---------------------------------------------------------------------------

void TCustomChart::CalcWallsSpace() {
  // A flat view has no depth, so the slot sizes and panel depth drop to zero and ChartRect is left
  // unchanged.
  if (!View3D()) {
    FSeriesWidth3D = FSeriesHeight3D = 0;
    TCustomKelPanel::SetWidth3D(0);
    SetHeight3D(0);
    return;
  }
  const TView3DOptions& Options = View3DOptions();
  // Z is the number of depth slots: one per z-order when series stand apart (MaxZOrder 2 gives 3),
  // otherwise a single shared slot.
  const int Z = ApplyZOrder() ? std::max(MaxZOrder() + 1, 1) : 1;
  // With Chart3DPercent 15 and ChartWidth 400 the automatic slot is 400 × 0.015 = 6 pixels; a
  // rotated view doubles the factor to 12 pixels.
  double F = Chart3DPercent() * 0.001;
  if (!Options.Orthogonal()) F *= 2;
  double T = 1;
  if (Options.Orthogonal()) {
    // Angles past 90 are folded to 180 minus the angle so the tangent stays positive: 135 becomes
    // 45, giving T = 1.
    const int Angle = Options.OrthoAngle() > 90 ? 180 - Options.OrthoAngle() : Options.OrthoAngle();
    T = std::tan(Angle * std::numbers::pi / 180.0);
  }
  if (CustomWidth3D()) {
    // The given depth is split into slots; their height follows as in the automatic case.
    FSeriesWidth3D = KelRound(double(UserWidth3D()) / Z);
    FSeriesHeight3D = KelRound(FSeriesWidth3D * T);
    TCustomKelPanel::SetWidth3D(UserWidth3D());
  } else {
    FSeriesWidth3D = KelRound(ChartWidth() * F);
    // Above 45 degrees T exceeds 1, so the slot is narrowed and its height (width × T) stays at
    // the automatic size: width 12 with T = 2 gives 6 wide and 12 high.
    if (T > 1) FSeriesWidth3D = KelRound(FSeriesWidth3D / T);
    FSeriesHeight3D = KelRound(FSeriesWidth3D * T);
    TCustomKelPanel::SetWidth3D(Z * FSeriesWidth3D);
  }
  SetHeight3D(Z * FSeriesHeight3D);
  // Only orthogonal projections take room for the depth out of ChartRect; a rotated view leaves
  // the rectangle as it is.
  if (!Options.Orthogonal()) return;
  const int S = ActiveSeriesUseAxes() ? BackWall().Size() : 0;
  const int Room = std::abs(Width3D()) + S;
  // At 90 degrees or less the depth, the back wall's thickness and a visible right wall plus one
  // pixel come off the right edge; larger angles take them from the left edge instead.
  if (Options.OrthoAngle() <= 90) {
    ChartRect.Right -= Room + (RightWall().Visible() ? RightWall().Size() + 1 : 0);
  } else {
    ChartRect.Left += Room + (LeftWall().Visible() ? LeftWall().Size() + 1 : 0);
  }
  // The top gives way to the back wall and the depth's height; the rectangle has changed, so the
  // derived width and height are recalculated.
  ChartRect.Top += S + std::abs(Height3D());
  ReCalcWidthHeight();
}

int TCustomChart::AxisWallSize(const TChartAxis& Axis) const {
  if (!View3D() || !View3DWalls()) return 0;
  // Any axis other than left, bottom or right, such as the top axis, rests on the back wall.
  const TCustomChartWall* Wall = &BackWall();
  if (&Axis == LeftAxis())
    Wall = &LeftWall();
  else if (&Axis == BottomAxis())
    Wall = &BottomWall();
  else if (&Axis == RightAxis())
    Wall = &RightWall();
  return Wall->Visible() ? Wall->Size() : 0;
}

// ---- titles and legend ----------------------------------------------------------------------

void TCustomChart::DrawTitles(bool CustomPositioned, bool All) {
  TCanvas3D& C = Canvas();
  std::optional<TElementScope> Group; // opened by the first title drawn
  const std::pair<TChartTitle*, const char*> Titles[] = {{FTitle.get(), "Title"},
                                                         {FSubTitle.get(), "Subtitle"},
                                                         {FFoot.get(), "Foot"},
                                                         {FSubFoot.get(), "Subfoot"}};
  for (const auto& [Shape, Name] : Titles) {
    // With All set, every drawable title is painted. Otherwise only titles whose CustomPosition
    // equals CustomPositioned are painted, so the two passes split the titles between them.
    if (!Shape->ShouldDraw() || (!All && Shape->CustomPosition() != CustomPositioned)) continue;
    // The Titles group is opened only once a title is actually drawn, so no empty group is
    // produced.
    if (!Group) Group.emplace(C, QStringLiteral("Titles"), this);
    TElementScope Element(C, QString::fromLatin1(Name), Shape);
    Shape->DrawTitle();
  }
}

void TCustomChart::PaintTitlesAndLegend(bool BeforeSeries) {
  TCanvas3D& C = Canvas();
  {
    TFrontPlaneScope Front(C);
    // Under full rotation, the legend and all titles are drawn in a single pass whatever
    // BeforeSeries says.
    if (C.SupportsFullRotation()) {
      if (FLegend->ShouldDraw()) FLegend->DrawLegend();
      DrawTitles(false, true);
    } else if (BeforeSeries) {
      // In the first pass a vertical legend is drawn before the titles and a horizontal one after
      // them; a custom-positioned legend and custom-positioned titles wait for the second pass.
      const bool LegendNow = FLegend->ShouldDraw() && !FLegend->CustomPosition();
      if (LegendNow && FLegend->Vertical()) FLegend->DrawLegend();
      DrawTitles(false, false);
      if (LegendNow && !FLegend->Vertical()) FLegend->DrawLegend();
    } else {
      if (FLegend->CustomPosition() && FLegend->ShouldDraw()) FLegend->DrawLegend();
      DrawTitles(true, false);
    }
  }
  // The front walls are redrawn outside the front-plane scope, only in the pass after the series.
  if (!BeforeSeries) DrawFrontWalls();
}

// ---- walls --------------------------------------------------------------------------------

bool TCustomChart::WallsIn3D() const {
  return View3D() && View3DWalls();
}

bool TCustomChart::RedrawsInFront(const TCustomChartWall& Wall) const {
  return Wall.Visible() && WallsIn3D() && !Wall.AutoHide();
}

bool TCustomChart::SideTurnsClockwise(int X) const {
  const TCanvas3D& C = Canvas();
  // Otherwise three corners of the side plane at X are projected (top front, bottom front, bottom
  // at the back), and their winding decides the answer.
  if (C.SupportsFullRotation()) return true;
  const int Bottom = ChartRect.Bottom + AxisWallSize(*BottomAxis());
  const int Depth = BackWall().Size() + Width3D();
  return TurnsClockwise(C.Calculate3DPosition(X, ChartRect.Top, 0),
                        C.Calculate3DPosition(X, Bottom, 0),
                        C.Calculate3DPosition(X, Bottom, Depth));
}

void TCustomChart::PaintWalls() {
  if (!ActiveSeriesUseAxes()) return;
  TCanvas3D& C = Canvas();
  TElementScope Element(C, QStringLiteral("Walls"), this);
  const bool Full = C.SupportsFullRotation();
  // Each side wall is drawn here only when its plane faces one way; DrawFrontWalls draws it under
  // the opposite test, so each wall is painted in exactly one of the two passes.
  if (WallsIn3D() && RightWall().Visible() && (Full || SideTurnsClockwise(ChartRect.Right)))
    DrawRightWall();
  if (BackWall().Visible() && (!View3D() || View3DWalls()) &&
      (Full || !PlaneSeenFromBehind(Width3D())))
    DrawBackWall();
  if (WallsIn3D() && LeftWall().Visible() && (Full || !SideTurnsClockwise(ChartRect.Left)))
    DrawLeftWall();
  if (WallsIn3D() && BottomWall().Visible()) DrawBottomWall();
  if (!Full && WallsIn3D() && PlaneSeenFromBehind(0) && AxisVisible())
    for (TChartAxis* Axis : {TopAxis(), BottomAxis()})
      if (Axis->IVisible) Axis->Draw(true);
}

void TCustomChart::DrawFrontWalls() {
  // Only projected views without full rotation need this second pass; under full rotation
  // PaintWalls has already drawn every wall.
  if (!View3D() || Canvas().SupportsFullRotation() || !ActiveSeriesUseAxes()) return;
  const auto RedrawSide = [this](TCustomChartWall& Wall, void (TCustomChart::*DrawIt)(),
                                 TChartAxis& Axis) {
    if (RedrawsInFront(Wall)) (this->*DrawIt)();
    if (!AxisVisible() || !Axis.IVisible) return;
    // TRestore clears IHideBackGrid on any exit from this lambda, so the back grid is hidden only
    // for this redraw of the axis.
    struct TRestore {
      bool& Flag;
      ~TRestore() { Flag = false; }
    } Restore{Axis.IHideBackGrid};
    Axis.IHideBackGrid = true;
    Axis.Draw(true);
  };
  // The right wall is redrawn when its side does not turn clockwise and the left wall when its
  // side does, the mirror of PaintWalls' tests.
  if (!SideTurnsClockwise(ChartRect.Right))
    RedrawSide(RightWall(), &TCustomChart::DrawRightWall, *RightAxis());
  if (SideTurnsClockwise(ChartRect.Left))
    RedrawSide(LeftWall(), &TCustomChart::DrawLeftWall, *LeftAxis());
  // The back wall comes to the front when its plane is seen from behind, the case in which
  // PaintWalls skipped it.
  if (PlaneSeenFromBehind(Width3D())) {
    for (TChartAxis* Axis : {TopAxis(), BottomAxis()})
      if (AxisVisible() && Axis->IVisible) Axis->DrawSideGrids();
    if (RedrawsInFront(BackWall())) DrawBackWall();
  }
}

void TCustomChart::WallVerticalExtent(const TCustomChartWall& Wall, int& Top, int& Bottom) const {
  Bottom = ChartRect.Bottom + AxisWallSize(*BottomAxis());
  // Positions are percentages: an EndPosition of 80 with Bottom - Top = 200 raises Bottom by 40,
  // and a StartPosition of 10 with ChartHeight 200 lowers Top by 20.
  if (Wall.EndPosition() != 100)
    Bottom -= KelRound((100 - Wall.EndPosition()) * double(Bottom - ChartRect.Top) * 0.01);
  Top = ChartRect.Top;
  if (Wall.StartPosition() != 0)
    Top += KelRound(Wall.StartPosition() * double(ChartHeight()) * 0.01);
}

void TCustomChart::PrepareWall(const TCustomChartWall& Wall) {
  TCanvas3D& C = Canvas();
  C.AssignVisiblePen(Wall.Pen());
  // A transparent wall gets a clear brush, so only its outline is painted.
  if (Wall.Transparent())
    C.Brush().SetStyle(TBrushStyle::bsClear);
  else
    C.AssignBrush(Wall.Brush(), Wall.Color(), Wall.Brush().Color());
}

namespace {
// Bounding rectangle of the projected corners of a box.
TRect ProjectedBox(const TCanvas3D& C, const TRect& R, int Z0, int Z1) {
  TPointArray P;
  // All eight corners, four at each depth, are projected so the bounds cover the whole box in any
  // view.
  for (const int Z : {Z0, Z1})
    for (const TPoint Corner : {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top},
                                TPoint{R.Right, R.Bottom}, TPoint{R.Left, R.Bottom}})
      P.push_back(C.Calculate3DPosition(Corner, Z));
  return PolygonBoundingRect(P);
}

const QImage* PictureOf(TCustomChartWall& Wall, QImage& Storage) {
  // Storage keeps the filtered copy alive for the returned pointer; the result is null when there
  // is no picture or filtering yields an empty image.
  if (!Wall.ExistingPicture() || Wall.ExistingPicture()->Empty()) return nullptr;
  Storage = Wall.ExistingPicture()->Filtered();
  return Storage.isNull() ? nullptr : &Storage;
}
} // namespace

template <class F>
void TCustomChart::DrawWall(TCustomChartWall& Wall, const char* Name, TRect Bounds, F Draw) {
  TCanvas3D& C = Canvas();
  TElementScope Element(C, QString::fromLatin1(Name), &Wall);
  PrepareWall(Wall);
  std::unique_ptr<TKelBlend> Blend;
  // A positive transparency renders the drawing into a blend over Bounds, which EndBlending then
  // merges back.
  if (Wall.Transparency() > 0) Blend = C.BeginBlending(Bounds, Wall.Transparency());
  Draw();
  if (Blend) C.EndBlending(std::move(Blend));
}

void TCustomChart::DrawLeftWall() {
  TCanvas3D& C = Canvas();
  TChartLeftWall& W = LeftWall();
  int Top, Bottom;
  WallVerticalExtent(W, Top, Bottom);
  // Under full rotation the left wall sits one pixel further left, just as the right wall sits one
  // pixel further right.
  const int X = ChartRect.Left - (C.SupportsFullRotation() ? 1 : 0);
  const int Size = W.Size();
  DrawWall(W, "Left",
           ProjectedBox(C, MakeRect(X - std::max(Size, 0), Top, X, Bottom), 0, Width3D()), [&] {
             // A wall with no thickness is a flat rectangle on the X plane spanning the depth; a
             // thicker wall is a cube that extends outward from X.
             if (Size < 1)
               C.RectangleZ(X, Top, Bottom, 0, Width3D());
             else
               C.Cube(X - Size, X, Top, Bottom, 0, Width3D(), W.EffectiveDark3D(), 0);
             QImage Storage;
             if (const QImage* G = PictureOf(W, Storage))
               C.StretchDraw(MakeRect(0, Top, Width3D(), Bottom), *G, X, TCanvas3DPlane::cpX);
           });
}

void TCustomChart::DrawRightWall() {
  TCanvas3D& C = Canvas();
  TChartRightWall& W = RightWall();
  int Top, Bottom;
  WallVerticalExtent(W, Top, Bottom);
  const int X = ChartRect.Right + (C.SupportsFullRotation() ? 1 : 0);
  const int Size = W.Size();
  // The cube reaches past the depth by the back wall's thickness, so the two walls close their
  // corner when both are shown.
  const int Depth = Width3D() + (BackWall().Visible() ? BackWall().Size() : 0);
  DrawWall(W, "Right", ProjectedBox(C, MakeRect(X, Top, X + std::max(Size, 0), Bottom), 0, Depth),
           [&] {
             if (Size < 1)
               C.RectangleZ(X, Top, Bottom, 0, Width3D() + 1);
             else
               C.Cube(X, X + Size, Top, Bottom, 0, Depth, W.EffectiveDark3D(), 0);
             QImage Storage;
             if (const QImage* G = PictureOf(W, Storage))
               C.StretchDraw(MakeRect(0, Top, Width3D(), Bottom), *G, X, TCanvas3DPlane::cpX);
           });
}

void TCustomChart::DrawBackWallEffects(TChartBackWall& Wall, const TRect& R) {
  TCanvas3D& C = Canvas();
  const bool Rotated = View3D() && !View3DOptions().Orthogonal();
  // Shadow and emboss are handled alike, and any effect that is hidden or has zero size is
  // skipped.
  for (TKelShadow* Effect :
       {static_cast<TKelShadow*>(&Wall.Shadow()), static_cast<TKelShadow*>(Wall.Emboss())}) {
    if (!Effect->Visible() || Effect->Size() == 0) continue;
    if (!View3D()) {
      Effect->Draw(C, R);
      continue;
    }
    TFrontPlaneScope Front(C); // the shape is projected here
    // In a rotated view the rectangle projects to a general quadrilateral, so its corners are
    // projected one by one at the back depth; an orthogonal view keeps a rectangle, which
    // CalcRect3D shifts.
    if (Rotated) {
      TPointArray Projected;
      for (const TPoint Corner : {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top},
                                  TPoint{R.Right, R.Bottom}, TPoint{R.Left, R.Bottom}})
        Projected.push_back(C.Calculate3DPosition(Corner, Width3D()));
      Effect->Draw(C, Projected);
    } else {
      Effect->Draw(C, C.CalcRect3D(R, Width3D()));
    }
  }
}

void TCustomChart::DrawBackWall() {
  TCanvas3D& C = Canvas();
  TChartBackWall& W = BackWall();
  int Top, Bottom;
  WallVerticalExtent(W, Top, Bottom);
  TRect R = MakeRect(ChartRect.Left, Top, ChartRect.Right, Bottom);
  // A thick back wall is widened leftward by the left wall's thickness so that their corner meets.
  if (W.Size() > 0) R.Left -= AxisWallSize(*LeftAxis());
  const bool Full = C.SupportsFullRotation();
  const bool Round = W.ShapeStyle() == TChartObjectShapeStyle::fosRoundRectangle;
  if (!View3D()) {
    // In 2D the rectangle grows one pixel to the right, and one pixel down only when the wall
    // reaches the full bottom.
    ++R.Right;
    if (W.EndPosition() == 100) ++R.Bottom;
    DrawWall(W, "Back", R, [&] {
      DrawBackWallEffects(W, R);
      // PrepareWall runs again because the effects have just been drawn on the same canvas ahead
      // of the wall.
      PrepareWall(W);
      if (Full)
        C.RectangleWithZ(R, 1);
      else if (Round)
        C.RoundRect(R, W.RoundSize(), W.RoundSize());
      else
        C.Rectangle(R);
    });
  } else {
    const int Z = Width3D();
    DrawWall(W, "Back", ProjectedBox(C, R, Z, Z + std::max(W.Size(), 0)), [&] {
      DrawBackWallEffects(W, R);
      PrepareWall(W);
      if (W.Size() >= 1)
        C.Cube(R, Z, Z + W.Size(), W.EffectiveDark3D(), Round ? W.RoundSize() : 0);
      else if (Round)
        C.RoundRect(R, W.RoundSize(), W.RoundSize(), Z + (Full ? 1 : 0), Z + (Full ? 1 : 0));
      else
        C.RectangleWithZ(R, Z + (Full ? 1 : 0));
    });
  }
  // The wall's own picture takes precedence. Otherwise a panel back image marked Inside fills the
  // wall, moved in one pixel at the top and left when the pen is visible.
  if (W.ExistingPicture() && !W.ExistingPicture()->Empty()) {
    W.ExistingPicture()->Draw(*this, R, Width3D());
  } else if (ExistingBackImage() && ExistingBackImage()->Inside()) {
    const int Shift = W.Pen().Visible() ? 1 : 0;
    ExistingBackImage()->Draw(*this, MakeRect(R.Left + Shift, R.Top + Shift, R.Right, R.Bottom),
                              Width3D());
  }
}

void TCustomChart::DrawBottomWall() {
  TCanvas3D& C = Canvas();
  TChartBottomWall& W = BottomWall();
  int Left = ChartRect.Left;
  // When the left wall auto-hides and its side turns clockwise, the floor extends left by that
  // wall's thickness.
  if (LeftWall().Visible() && LeftWall().AutoHide() && SideTurnsClockwise(ChartRect.Left))
    Left -= AxisWallSize(*LeftAxis());
  const int Right = ChartRect.Right;
  const int Y = ChartRect.Bottom + (C.SupportsFullRotation() ? 1 : 0);
  // Start and end positions cut the floor along the depth: a start of 10 and an end of 90 with
  // Width3D 200 give Z0 = 20 and Z1 = 180.
  const int Z0 = KelRound(W.StartPosition() * double(Width3D()) * 0.01);
  const int Z1 = Width3D() - KelRound((100 - W.EndPosition()) * double(Width3D()) * 0.01);
  const int Size = W.Size();
  DrawWall(W, "Bottom", ProjectedBox(C, MakeRect(Left, Y, Right, Y + std::max(Size, 0)), Z0, Z1),
           [&] {
             if (Size < 1)
               C.RectangleY(Left, Y, Right, Z0, Z1);
             else
               C.Cube(Left, Right, Y, Y + Size, Z0, Z1, W.EffectiveDark3D(), 0);
             QImage Storage;
             if (const QImage* G = PictureOf(W, Storage))
               C.StretchDraw(MakeRect(Left, Z0, Right, Z1), *G, Y, TCanvas3DPlane::cpY);
           });
}

// Leaves only the series on view: flat view, no legend, title, axes, walls or outer bevel.
void ShowSeriesAlone(TCustomChart& Chart) {
  Chart.SetView3D(false);
  Chart.Legend().SetVisible(false);
  Chart.Title().SetVisible(false);
  Chart.SetAxisVisible(false);
  Chart.Walls().SetVisible(false);
  Chart.SetBevelOuter(TPanelBevel::bvNone);
}

} // namespace plotiva
