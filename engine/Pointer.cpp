/*
 * Draws the symbol a series puts at each point, in 2D or in 3D, and defines which of its
 * properties are persisted; TCallout adds an arrow from a point to its mark. Draw resolves the
 * colour, falling back to the series colour when it is automatic. DrawPointer then prepares pen
 * and brush, paints shadow and emboss for rectangles, circles and hexagons, and opens a blending
 * pass when Transparency is set. It then hands the shape to DrawSymbol. Depths come from the
 * StartZ, MiddleZ and EndZ the owning series last computed, or from Depth around MiddleZ. The size
 * setters reject non-positive half widths, and the margin methods let axes reserve room for the
 * symbol.
 */
#include "engine/Pointer.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/Series.h"

#include <algorithm>
#include <array>
#include <optional>

namespace plotiva {

// The names are listed in the same order as the TSeriesPointerStyle enumerators, so adding a style
// means adding its name at the matching position.
const TEnumInfo SeriesPointerStyleInfo{QStringLiteral("TSeriesPointerStyle"),
                                       {"psRectangle", "psCircle", "psTriangle", "psDownTriangle",
                                        "psCross", "psDiagCross", "psStar", "psDiamond",
                                        "psSmallDot", "psNothing", "psLeftTriangle",
                                        "psRightTriangle", "psHexagon", "psVisual"}};
// Listed in the same order as the TArrowHeadStyle enumerators.
const TEnumInfo ArrowHeadStyleInfo{QStringLiteral("TArrowHeadStyle"),
                                   {"ahNone", "ahLine", "ahSolid"}};

namespace {

// Without a series the symbol stands at this depth.
constexpr int LoneSymbolZ = 0;

// Shared guard for every size setter: zero or negative half widths throw EChartException before
// any field changes.
void CheckPointerSize(int Value) {
  if (Value <= 0) throw EChartException(MsgText(TMsg::PointerSizeNotPositive));
}

// Hexagon with flat top and bottom edges. The side tips lie HS from the centre on row Y, and the
// top and bottom edges span half of HS to each side. With X=10, Y=10, HS=4 and VS=4 the points are
// (6,10), (8,6), (12,6), (14,10), (12,14) and (8,14).
TPointArray HexagonPoints(int X, int Y, int HS, int VS) {
  const int Half = KelDiv(HS, 2);
  return {TPoint{X - HS, Y}, TPoint{X - Half, Y - VS}, TPoint{X + Half, Y - VS},
          TPoint{X + HS, Y}, TPoint{X + Half, Y + VS}, TPoint{X - Half, Y + VS}};
}

// The four tips in screen order top, right, bottom, left, at VS and HS from the centre.
TPointArray DiamondPoints(int X, int Y, int HS, int VS) {
  return {TPoint{X, Y - VS}, TPoint{X + HS, Y}, TPoint{X, Y + VS}, TPoint{X - HS, Y}};
}

// Triangles with their apex up, down, left or right.
TPointArray TrianglePoints(TSeriesPointerStyle Style, int X, int Y, int HS, int VS) {
  // Any style not listed falls to the default, the upward triangle with its base at Y+VS.
  // DrawSymbol only passes the four triangle styles.
  switch (Style) {
  case TSeriesPointerStyle::psDownTriangle:
    // The base is at Y-VS and the apex at Y+VS.
    return {TPoint{X - HS, Y - VS}, TPoint{X + HS, Y - VS}, TPoint{X, Y + VS}};
  case TSeriesPointerStyle::psLeftTriangle:
    // The base is at X+HS and the apex points left at X-HS. The right triangle below mirrors this.
    return {TPoint{X + HS, Y - VS}, TPoint{X + HS, Y + VS}, TPoint{X - HS, Y}};
  case TSeriesPointerStyle::psRightTriangle:
    return {TPoint{X - HS, Y - VS}, TPoint{X - HS, Y + VS}, TPoint{X + HS, Y}};
  default:
    return {TPoint{X - HS, Y + VS}, TPoint{X + HS, Y + VS}, TPoint{X, Y - VS}};
  }
}

// Line ends one pixel past the last pixel to draw (LineTo leaves its end out).
void CrossLines(TCanvas3D& C, bool Is3D, int Z, int X, int Y, int HS, int VS, bool Straight,
                bool Diagonal) {
  // Uses LineWithZ at depth Z on a 3D chart and a plain 2D Line otherwise.
  const auto Line = [&](int X0, int Y0, int X1, int Y1) {
    if (Is3D)
      C.LineWithZ(X0, Y0, X1, Y1, Z);
    else
      C.Line(X0, Y0, X1, Y1);
  };
  if (Straight) {
    // With Y=10 and VS=4 the vertical stroke runs from 6 to 15, so rows 6 through 14 are drawn.
    Line(X, Y - VS, X, Y + VS + 1);
    Line(X - HS, Y, X + HS + 1, Y);
  }
  if (Diagonal) {
    Line(X - HS, Y - VS, X + HS + 1, Y + VS + 1);
    // The second diagonal runs right to left, so its end steps one pixel further left (X-HS-1) as
    // well as one further down.
    Line(X + HS, Y - VS, X - HS - 1, Y + VS + 1);
  }
}

} // namespace

// ---- TSeriesPointer --------------------------------------------------------------------

const TClassInfo& TSeriesPointer::StaticClassInfo() {
  using S = TSeriesPointer;
  // Built once on first call and shared afterwards. Color and Gradient read and write the brush,
  // so they are never stored from here, and Gradient exists only while the brush already has one.
  // Draw3D takes its default from DefaultDraw3D, so a subclass that calls InitDraw3D (such as
  // TCallout) does not store its own default.
  static const TClassInfo Info =
      TClassBuilder<S>("TSeriesPointer", &TKelCustomShapeBrushPen::StaticClassInfo())
          .Color("Color", &S::Color, &S::SetColor, clAutoColor)
          .Stored([](const S&) { return false; })
          .NotCopied() // the brush's own
          .Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true)
          .Integer("Depth", &S::Depth, &S::SetDepth, 0)
          .Boolean("Draw3D", &S::Draw3D, &S::SetDraw3D, true)
          .DefaultFrom(&S::DefaultDraw3D)
          .Object<TKelEmboss>(
              "Emboss", [](S& Self) { return &Self.Emboss(); }, &S::SetEmboss)
          .Object<TKelGradient>("Gradient", &S::Gradient, &S::SetGradient)
          .ExistsWhen([](const S& Self) { return Self.Brush().ExistingGradient(); })
          .Stored([](const S&) { return false; })
          .NotCopied() // the brush's own
          .Integer("HorizSize", &S::HorizSize, &S::SetHorizSize, 4)
          .Boolean("InflateMargins", &S::InflateMargins, &S::SetInflateMargins, true)
          .Object<TKelShadow>(
              "Shadow", [](S& Self) { return &Self.Shadow(); }, &S::SetShadow)
          .Enumeration("Style", &S::Style, &S::SetStyle, SeriesPointerStyleInfo,
                       TSeriesPointerStyle::psRectangle)
          .Integer("Transparency", &S::Transparency, &S::SetTransparency, 0)
          .Integer("VertSize", &S::VertSize, &S::SetVertSize, 4)
          .Build();
  return Info;
}

// The chart comes from the series when there is one, otherwise it is null and Draw returns early.
// Any edit to the shadow or emboss calls AttributeChanged, so it counts as a change to the
// pointer.
TSeriesPointer::TSeriesPointer(TChartSeries* ASeries)
    : TKelCustomShapeBrushPen(ASeries ? ASeries->ParentChart() : nullptr), FSeries(ASeries),
      FShadow(std::make_unique<TKelShadow>([this](TPersistent&) { AttributeChanged(); })),
      FEmboss(std::make_unique<TKelEmboss>([this](TPersistent&) { AttributeChanged(); })) {
  // With an automatic brush colour, symbols take the point's colour unless a colour is set.
  Brush().InitDefaultColor(clAutoColor);
  FShadow->SetDefaults(false, clBlack, 3);
  FEmboss->SetDefaults(false, clBlack, 3);
}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::SetHorizSize(int Value) {
  CheckPointerSize(Value);
  SetShapeField(FHorizSize, Value);
}

void TSeriesPointer::SetVertSize(int Value) {
  CheckPointerSize(Value);
  SetShapeField(FVertSize, Value);
}

// Each setter goes through SetShapeField separately: horizontal first, then vertical.
void TSeriesPointer::SetSize(int Value) {
  CheckPointerSize(Value);
  SetHorizSize(Value);
  SetVertSize(Value);
}

// A null argument is ignored. Otherwise the values are copied into the owned shadow, which keeps
// its change callback.
void TSeriesPointer::SetShadow(TKelShadow* Value) {
  if (Value) FShadow->Assign(*Value);
}

void TSeriesPointer::SetEmboss(TKelEmboss* Value) {
  if (Value) FEmboss->Assign(*Value);
}

// With a Depth set, the symbol spans Depth on each side of the series' middle; otherwise it fills
// the series' slab from StartZ to EndZ. For example, MiddleZ 15 and Depth 5 give front 10 and back
// 20.
int TSeriesPointer::FrontZ() const {
  if (!FSeries) return LoneSymbolZ;
  return FDepth != 0 ? FSeries->MiddleZ - FDepth : FSeries->StartZ;
}

int TSeriesPointer::BackZ() const {
  if (!FSeries) return LoneSymbolZ;
  return FDepth != 0 ? FSeries->MiddleZ + FDepth : FSeries->EndZ;
}

// Unlike FrontZ and BackZ, this ignores Depth.
int TSeriesPointer::MiddleZ() const {
  return FSeries ? FSeries->MiddleZ : LoneSymbolZ;
}

// This only ever widens the margins, so larger values already asked for by other series are kept.
// With HorizSize 4, a margin of 2 becomes 5 while a margin of 8 stays 8. Invisible or
// non-inflating pointers leave both margins untouched; CalcVertMargins does the same with
// VertSize.
void TSeriesPointer::CalcHorizMargins(int& Left, int& Right) const {
  if (!Visible() || !FInflateMargins) return;
  Left = std::max(Left, FHorizSize + 1);
  Right = std::max(Right, FHorizSize + 1);
}

void TSeriesPointer::CalcVertMargins(int& Top, int& Bottom) const {
  if (!Visible() || !FInflateMargins) return;
  Top = std::max(Top, FVertSize + 1);
  Bottom = std::max(Bottom, FVertSize + 1);
}

// The pen follows the point colour when its own colour is automatic. An automatic brush colour
// becomes the point colour only for solid fills; patterned styles take the brush's back colour
// instead.
void TSeriesPointer::PrepareCanvas(TCanvas3D& Canvas, TColor AColor) {
  const TChartPen& P = Pen();
  Canvas.AssignVisiblePenColor(P, P.Color() == clAutoColor ? AColor : P.Color());
  const TChartBrush& B = Brush();
  TColor Fill = B.Color();
  if (Fill == clAutoColor) Fill = B.Style() == TBrushStyle::bsSolid ? AColor : B.BackColor();
  Canvas.AssignBrush(B, Fill, AColor);
}

// The series colour is used only when there is a series; without one, clAutoColor itself is passed
// on.
void TSeriesPointer::Draw(int X, int Y) {
  const TColor Own = Color();
  Draw(X, Y, Own == clAutoColor && FSeries ? FSeries->SeriesColor() : Own, FStyle);
}

// Without a parent chart nothing is drawn. Otherwise the chart supplies the canvas and decides
// between 2D and 3D.
void TSeriesPointer::Draw(int X, int Y, TColor AColor, TSeriesPointerStyle AStyle) {
  TCustomKelPanel* Chart = ParentChart();
  if (!Chart) return;
  DrawPointer(Chart->Canvas(), Chart->View3D(), X, Y, FHorizSize, FVertSize, AColor, AStyle);
}

void TSeriesPointer::DrawPointer(TCanvas3D& Canvas, bool Is3D, int X, int Y, int HS, int VS,
                                 TColor AColor, TSeriesPointerStyle AStyle) {
  // These two styles draw nothing, not even effects, and leave the canvas pen and brush as they
  // were.
  if (AStyle == TSeriesPointerStyle::psNothing || AStyle == TSeriesPointerStyle::psVisual) return;
  PrepareCanvas(Canvas, AColor);
  // R is the inclusive symbol box; the routines below add one to Right and Bottom to cover the
  // last pixel.
  const TRect R = MakeRect(X - HS, Y - VS, X + HS, Y + VS);
  // Effects are drawn first so they lie beneath the symbol, and they stay outside the blending
  // pass opened next.
  DrawEffects(Canvas, Is3D, R, AColor, AStyle);
  std::unique_ptr<TKelBlend> Blend;
  // The blend covers the projected box and is ended with the same object after the symbol, so only
  // the symbol is translucent.
  if (FTransparency > 0) Blend = Canvas.BeginBlending(BlendRect(Canvas, Is3D, R), FTransparency);
  // The canvas holds its own copy of the gradient: ending it in the point colour
  // changes nothing the pointer stores.
  if (EndsGradientInPointColor())
    if (TKelGradient* G = Canvas.ActiveGradient()) G->SetEndColor(AColor);
  DrawSymbol(Canvas, Is3D, X, Y, HS, VS, AStyle);
  if (Blend) Canvas.EndBlending(std::move(Blend));
}

void TSeriesPointer::DrawEffects(TCanvas3D& Canvas, bool Is3D, const TRect& R, TColor AColor,
                                 TSeriesPointerStyle AStyle) {
  // Only rectangles, circles and hexagons get a shadow or emboss; every other shape returns before
  // any effect is drawn.
  if (AStyle != TSeriesPointerStyle::psRectangle && AStyle != TSeriesPointerStyle::psCircle &&
      AStyle != TSeriesPointerStyle::psHexagon)
    return;
  // Effects sit at the symbol's front depth in 3D and at 0 in 2D.
  const int Z = Is3D ? FrontZ() : 0;
  bool Drawn = false;
  for (TKelShadow* Effect :
       {static_cast<TKelShadow*>(FShadow.get()), static_cast<TKelShadow*>(FEmboss.get())}) {
    // Hidden or zero-size effects are skipped and do not count as drawn, so the canvas is prepared
    // again only when an effect actually changed it.
    if (!Effect->Visible() || Effect->Size() == 0) continue;
    Drawn = true;
    if (AStyle == TSeriesPointerStyle::psCircle)
      Effect->DrawEllipse(Canvas, MakeRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1), Z);
    else if (AStyle == TSeriesPointerStyle::psHexagon) {
      // The hexagon is rebuilt from R's centre and half sizes to match the one DrawSymbol draws.
      // Its points are projected here because this Draw overload takes screen points without a
      // depth.
      TPointArray P = HexagonPoints(KelDiv(R.Left + R.Right, 2), KelDiv(R.Top + R.Bottom, 2),
                                    KelDiv(R.Right - R.Left, 2), KelDiv(R.Bottom - R.Top, 2));
      for (TPoint& Q : P)
        Q = Canvas.Calculate3DPosition(Q, Z);
      Effect->Draw(Canvas, P);
    } else
      Effect->Draw(Canvas, MakeRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1), Z);
  }
  // The effects leave their own pen and brush on the canvas.
  if (Drawn) PrepareCanvas(Canvas, AColor);
}

// In 2D this is the box with one pixel added to right and bottom. In 3D, two opposite corners are
// projected at the front depth, and again at the back depth when Draw3D is on. The bounding
// rectangle of those points is used, so the blended region follows the projected shape.
TRect TSeriesPointer::BlendRect(TCanvas3D& Canvas, bool Is3D, const TRect& R) const {
  const TRect Box = MakeRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
  if (!Is3D) return Box;
  TPointArray P;
  const auto AddCorners = [&](int Z) {
    for (const TPoint& Q : {TPoint{Box.Left, Box.Top}, TPoint{Box.Right, Box.Bottom}})
      P.push_back(Canvas.Calculate3DPosition(Q, Z));
  };
  AddCorners(FrontZ());
  if (FDraw3D) AddCorners(BackZ());
  return PolygonBoundingRect(P);
}

void TSeriesPointer::DrawSymbol(TCanvas3D& C, bool Is3D, int X, int Y, int HS, int VS,
                                TSeriesPointerStyle AStyle) {
  // Front and Back depend on the series and Depth. Centred shapes, the sphere and the dot, use
  // MiddleZ instead.
  const int Front = FrontZ(), Back = BackZ();
  // A solid shape needs both a 3D chart and Draw3D; otherwise a 3D chart draws a flat shape at the
  // front depth.
  const bool Solid3D = Is3D && FDraw3D;
  switch (AStyle) {
  case TSeriesPointerStyle::psRectangle:
    if (Solid3D)
      C.Cube(X - HS, X + HS + 1, Y - VS, Y + VS + 1, Front, Back, FDark3D, 0);
    else if (Is3D)
      C.RectangleWithZ(MakeRect(X - HS, Y - VS, X + HS + 1, Y + VS + 1), Front);
    else
      C.Rectangle(X - HS, Y - VS, X + HS + 1, Y + VS + 1);
    break;
  case TSeriesPointerStyle::psCircle:
    // A sphere also needs a canvas with full rotation; without one a flat ellipse is drawn even
    // when Draw3D is on. The sphere's radius is HS, so VertSize does not shape it.
    if (Solid3D && C.SupportsFullRotation())
      C.Sphere(X, Y, MiddleZ(), HS);
    else if (Is3D)
      C.EllipseWithZ(X - HS, Y - VS, X + HS + 1, Y + VS + 1, Front);
    else
      C.Ellipse(X - HS, Y - VS, X + HS + 1, Y + VS + 1);
    break;
  case TSeriesPointerStyle::psTriangle:
  case TSeriesPointerStyle::psDownTriangle:
  case TSeriesPointerStyle::psLeftTriangle:
  case TSeriesPointerStyle::psRightTriangle: {
    if (Solid3D) {
      // The pyramid's base lies at Bottom (vertical) or Left (horizontal).
      const bool Vertical = AStyle == TSeriesPointerStyle::psTriangle ||
                            AStyle == TSeriesPointerStyle::psDownTriangle;
      const bool Flip = AStyle == TSeriesPointerStyle::psDownTriangle ||
                        AStyle == TSeriesPointerStyle::psLeftTriangle;
      // Flip swaps the coordinates on the flipped axis, which moves the pyramid's base to the
      // other side. For psLeftTriangle, L becomes X+HS and Rt becomes X-HS; for psDownTriangle, T
      // becomes Y+VS and B becomes Y-VS. psTriangle and psRightTriangle keep the unflipped box.
      const int L = Flip && !Vertical ? X + HS : X - HS, Rt = Flip && !Vertical ? X - HS : X + HS;
      const int T = Flip && Vertical ? Y + VS : Y - VS, B = Flip && Vertical ? Y - VS : Y + VS;
      C.Pyramid(Vertical, L, T, Rt, B, Front, Back, FDark3D);
    } else if (Is3D)
      C.PolygonWithZ(TrianglePoints(AStyle, X, Y, HS, VS), Front);
    else
      C.Polygon(TrianglePoints(AStyle, X, Y, HS, VS));
    break;
  }
  case TSeriesPointerStyle::psCross:
  case TSeriesPointerStyle::psDiagCross:
  case TSeriesPointerStyle::psStar:
    // Cross and star get the straight strokes, diagonal cross and star get the diagonal ones, so a
    // star gets both.
    CrossLines(C, Is3D, Front, X, Y, HS, VS, AStyle != TSeriesPointerStyle::psDiagCross,
               AStyle != TSeriesPointerStyle::psCross);
    break;
  case TSeriesPointerStyle::psDiamond:
    if (Is3D)
      C.PolygonWithZ(DiamondPoints(X, Y, HS, VS), Front);
    else
      C.Polygon(DiamondPoints(X, Y, HS, VS));
    break;
  case TSeriesPointerStyle::psSmallDot:
    if (Is3D)
      C.SetPixel3D(X, Y, MiddleZ(), C.Brush().Color());
    else
      C.SetPixel(X, Y, C.Brush().Color());
    break;
  case TSeriesPointerStyle::psHexagon:
    if (Is3D)
      C.PolygonWithZ(HexagonPoints(X, Y, HS, VS), Front);
    else
      C.Polygon(HexagonPoints(X, Y, HS, VS));
    break;
  case TSeriesPointerStyle::psNothing:
  case TSeriesPointerStyle::psVisual:
    break;
  }
}

// ---- TCallout --------------------------------------------------------------------------

const TClassInfo& TCallout::StaticClassInfo() {
  using S = TCallout;
  // Adds the arrow pen, head style, head size and distance to the inherited pointer properties;
  // the defaults match the field initialisers in the header.
  static const TClassInfo Info =
      TClassBuilder<S>("TCallout", &TSeriesPointer::StaticClassInfo())
          .Object<TChartPen>(
              "Arrow", [](S& Self) { return &Self.Arrow(); }, &S::SetArrow)
          .Enumeration("ArrowHead", &S::ArrowHead, &S::SetArrowHead, ArrowHeadStyleInfo,
                       TArrowHeadStyle::ahNone)
          .Integer("ArrowHeadSize", &S::ArrowHeadSize, &S::SetArrowHeadSize, 8)
          .Integer("Distance", &S::Distance, &S::SetDistance, 0)
          .Build();
  return Info;
}

// Callouts start flat, and InitDraw3D also makes false the stored default, so this value is not
// written. Changes to the arrow pen are reported through AttributeChanged.
TCallout::TCallout(TChartSeries* ASeries)
    : TSeriesPointer(ASeries),
      FArrow(std::make_unique<TWhitePen>([this](TGraphicsObject&) { AttributeChanged(); })) {
  InitDraw3D(false);
  Brush().InitDefaultColor(clBlack);
}

TCallout::~TCallout() = default;

void TCallout::Draw(TColor AColor, const TPoint& From, bool HasMid, int Z, const TPoint& To,
                    const TPoint& Mid) {
  TCustomKelPanel* Chart = ParentChart();
  if (!Chart) return;
  TCanvas3D& C = Chart->Canvas();
  if (FArrow->Visible()) {
    C.AssignVisiblePenColor(*FArrow, FArrow->Color());
    // With a middle point the arrow is drawn in two legs: From to Mid as a plain line, then Mid to
    // To carrying any head.
    const TPoint Start = HasMid ? Mid : From;
    if (HasMid) C.LineWithZ(From, Mid, Z);
    if (FArrowHead == TArrowHeadStyle::ahNone)
      C.LineWithZ(Start, To, Z);
    else {
      const bool Filled = FArrowHead == TArrowHeadStyle::ahSolid;
      // A solid head is filled with the canvas brush, so the brush is set to the arrow colour
      // first; DrawPointer below prepares its own brush again.
      if (Filled) {
        C.Brush().SetStyle(TBrushStyle::bsSolid);
        C.Brush().SetColor(FArrow->Color());
      }
      C.Arrow(Filled, Start, To, FArrowHeadSize, FArrowHeadSize, Z, Z, 0);
    }
  }
  // The symbol is drawn only when no head style is chosen and the callout is visible.
  if (FArrowHead != TArrowHeadStyle::ahNone || !Visible()) return;
  // From is projected once and the symbol is drawn with Is3D false at that screen spot, so Draw3D
  // and Depth have no effect here and the effects sit at depth 0.
  const TPoint P = C.Calculate3DPosition(From, Z);
  DrawPointer(C, false, P.X, P.Y, HorizSize(), VertSize(),
              Color() == clAutoColor ? AColor : Color(), Style());
}

// ---- TMarksCallout ---------------------------------------------------------------------

const TClassInfo& TMarksCallout::StaticClassInfo() {
  using S = TMarksCallout;
  // Length has no fixed default. Its default comes from DefaultLength, the per-instance value
  // given to the constructor or to InitLength, so only lengths that differ from it are stored.
  static const TClassInfo Info = TClassBuilder<S>("TMarksCallout", &TCallout::StaticClassInfo())
                                     .Integer("Length", &S::Length, &S::SetLength, std::nullopt)
                                     .DefaultFrom(&S::DefaultLength)
                                     .Build();
  return Info;
}

// InitVisible makes hidden both the starting state and the stored default.
TMarksCallout::TMarksCallout(TChartSeries* ASeries, int DefaultLength)
    : TCallout(ASeries), FLength(DefaultLength), FDefaultLength(DefaultLength) {
  InitVisible(false);
}

} // namespace plotiva
