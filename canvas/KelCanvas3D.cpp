/*
 * Implements a 3D drawing canvas that projects 3D coordinates onto a 2D device context and draws
 * through it. Every primitive goes to FCanvas, which SetReferenceCanvas points either at a
 * caller's surface or at FBufferSurface, a device context painting into the owned image FBitmap.
 * The buffer is sized in InitWindow and copied out by ShowImage, CopyBufferTo and RenderToBitmap,
 * and FDirty tells whether it can be reused. InitWindow must run before Projection, which sets the
 * centres and zoom that ProjectPoint, ProjectPointFloat and Calculate2DPosition use, either as an
 * oblique orthogonal shift or as rotation, elevation, tilt and perspective. Gradient fills, text
 * effects and clipping work through a stack of clip regions, where shapes become regions by
 * masking the surface. Solid shapes are built from projected polygons, culling faces by their
 * winding and shading sides by darkening the brush colour.
 */
#include "canvas/KelCanvas3D.h"

#include "canvas/Blend.h"
#include "canvas/Filter.h"
#include "canvas/FilterConvolve.h"
#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "canvas/Shadow.h"
#include "canvas/View3DOptions.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace plotiva {

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

// The three combiners are handed to PushClip as plain function pointers, and PushClip tests the
// pointer for identity with IntersectRegions to decide how to treat a canvas that has no clip yet.
QRegion IntersectRegions(const QRegion& A, const QRegion& B) {
  return A.intersected(B);
}
// Symmetric difference: the result holds what lies in exactly one of the two regions, so parts of
// the shape outside the current clip are added while parts inside it are removed.
QRegion Exclusive(const QRegion& A, const QRegion& B) {
  return A.xored(B);
}
QRegion Subtract(const QRegion& A, const QRegion& B) {
  return A.subtracted(B);
}

// Clip shapes are kept within this reach around the origin: a region only ever
// matters on the surface, and its size decides what building it costs.
constexpr int RegionLimit = 1 << 16;

// Clamps a 64-bit coordinate to plus or minus RegionLimit, so that the width and height computed
// in ToQRect (at most 131072) fit an int; for example 100000 becomes 65536.
int RegionCoord(std::int64_t V) {
  return int(std::clamp<std::int64_t>(V, -RegionLimit, RegionLimit));
}

// Normalises reversed corners and clamps them, giving a QRect whose width is Right minus Left, so
// the right and bottom edges are excluded; Left 10 and Right 4 give x 4 with width 6.
QRect ToQRect(const TRect& R) {
  const int L = RegionCoord(std::min(R.Left, R.Right)), T = RegionCoord(std::min(R.Top, R.Bottom));
  const int Rt = RegionCoord(std::max(R.Left, R.Right)), B = RegionCoord(std::max(R.Top, R.Bottom));
  return QRect(L, T, Rt - L, B - T);
}

// The polygon cut to the region reach (Sutherland-Hodgman), so that far corners
// do not change the edges where they cross the surface.
QPainterPath PolygonPath(std::span<const TPoint> Points) {
  std::vector<QPointF> P;
  for (const TPoint& Q : Points)
    P.emplace_back(Q.X, Q.Y);
  // Clips against one side of the reach per pass (left, right, top, bottom); a polygon that falls
  // wholly outside becomes empty and the loop stops early.
  for (int Side = 0; Side < 4 && !P.empty(); ++Side) {
    auto Inside = [&](const QPointF& Q) {
      switch (Side) {
      case 0:
        return Q.x() >= -RegionLimit;
      case 1:
        return Q.x() <= RegionLimit;
      case 2:
        return Q.y() >= -RegionLimit;
      default:
        return Q.y() <= RegionLimit;
      }
    };
    auto Cross = [&](const QPointF& A, const QPointF& B) {
      // Odd sides (1 and 3) are the upper limits, even sides the lower ones.
      const double Edge = Side % 2 ? RegionLimit : -RegionLimit;
      // Cross is only called when A and B lie on opposite sides of the edge, so the denominator is
      // never zero; A at x -70000 and B at x 0 on side 0 give T of about 0.064 and the point x
      // -65536.
      const double T =
          Side < 2 ? (Edge - A.x()) / (B.x() - A.x()) : (Edge - A.y()) / (B.y() - A.y());
      return A + (B - A) * T;
    };
    std::vector<QPointF> Out;
    for (size_t i = 0; i < P.size(); ++i) {
      const QPointF& A = P[i];
      const QPointF& B = P[(i + 1) % P.size()];
      // Each edge from A to B keeps A when it is inside and adds the crossing point whenever the
      // edge enters or leaves, the usual Sutherland-Hodgman step.
      if (Inside(A)) Out.push_back(A);
      if (Inside(A) != Inside(B)) Out.push_back(Cross(A, B));
    }
    P = std::move(Out);
  }
  QPainterPath Path;
  // Odd-even filling makes self-crossing polygons leave holes where they overlap themselves.
  Path.setFillRule(Qt::OddEvenFill);
  Path.addPolygon(QPolygonF(QList<QPointF>(P.begin(), P.end())));
  Path.closeSubpath();
  return Path;
}

// The rectangle goes through ToQRect, so reversed corners are normalised and far coordinates
// clamped before the ellipse is built.
QPainterPath EllipsePath(const TRect& R) {
  QPainterPath Path;
  Path.addEllipse(ToQRect(R));
  return Path;
}

// Signed double area with y downwards: positive when the points run clockwise.
double ClockwiseArea(std::span<const TPoint> P) {
  // Shoelace sum: the square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200, twice
  // its area, positive because it runs clockwise on screen.
  double Sum = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const TPoint& A = P[i];
    const TPoint& B = P[(i + 1) % P.size()];
    Sum += double(A.X) * B.Y - double(B.X) * A.Y;
  }
  return Sum;
}

// Pixels covered by a path, as a half-open rectangle.
TRect PathBox(const QPainterPath& Path) {
  // The floor and ceil cover every partly touched pixel, and the extra one makes right and bottom
  // exclusive: bounds 2.3 to 7.6 give Left 2 and Right 9.
  const QRectF B = Path.boundingRect();
  return MakeRect(KelTrunc(std::floor(B.left())), KelTrunc(std::floor(B.top())),
                  KelTrunc(std::ceil(B.right())) + 1, KelTrunc(std::ceil(B.bottom())) + 1);
}

// A bitmap or hatch brush draws its pattern over the back colour, so the shape code puts face
// shades into the back colour instead of the brush colour.
bool IsPatterned(const TBrush& Brush) {
  return !Brush.Bitmap().isNull() ||
         (Brush.Style() != TBrushStyle::bsSolid && Brush.Style() != TBrushStyle::bsClear);
}

} // namespace

TKelCanvas3D::TKelCanvas3D() = default;

TKelCanvas3D::~TKelCanvas3D() {
  // Detaches the canvas first so that FCanvas does not keep pointing at the buffer surface, which
  // is destroyed with the members after this body.
  if (FCanvas == FBufferSurface.get()) SetReferenceCanvas(nullptr);
}

// ---- device state -------------------------------------------------------------------

void TKelCanvas3D::QuickLineTo(int X, int Y) {
  FCanvas->LineTo(X, Y);
}
// These accessors forward to the current device context, so their values follow whichever surface
// SetReferenceCanvas last chose; switching between buffer and window changes what they read and
// write.
TColor TKelCanvas3D::BackColor() const {
  return FCanvas->BackColor();
}
TCanvasBackMode TKelCanvas3D::BackMode() const {
  return FCanvas->BackMode();
}
TColor TKelCanvas3D::GetPixel(int X, int Y) const {
  return FCanvas->GetPixel(X, Y);
}
int TKelCanvas3D::TextAlign() const {
  return FCanvas->TextAlign();
}
void TKelCanvas3D::SetBackColor(TColor Value) {
  FCanvas->SetBackColor(Value);
}
void TKelCanvas3D::SetBackMode(TCanvasBackMode Value) {
  FCanvas->SetBackMode(Value);
}
void TKelCanvas3D::SetPixel(int X, int Y, TColor Value) {
  FCanvas->SetPixel(X, Y, Value);
}
void TKelCanvas3D::SetTextAlign(int Value) {
  FCanvas->SetTextAlign(Value);
}

// Marks the buffer dirty so that ReDrawBitmap and BeginBufferDrawing stop reusing it, then asks
// the 3D options, if any, to repaint.
void TKelCanvas3D::SetMonochrome(bool Value) {
  if (FMonochrome == Value) return;
  FMonochrome = Value;
  FDirty = true;
  if (F3DOptions) F3DOptions->Repaint();
}

// Turning buffering off frees the buffer unless IKeepBitmap is set; turning it on with an existing
// bitmap sends drawing to it at once, otherwise the next InitWindow creates it.
void TKelCanvas3D::SetUseBuffer(bool Value) {
  if (FBufferedDisplay == Value) return;
  FBufferedDisplay = Value;
  if (!Value && FBitmap && !IKeepBitmap) {
    ReleaseBuffer();
    FDirty = true;
  } else if (Value && FBitmap) {
    SetReferenceCanvas(FBufferSurface.get());
  }
}

// The order matters: the canvas is detached before the surface goes, and the surface, which holds
// a pointer to FBitmap, is destroyed before the image it paints into.
void TKelCanvas3D::ReleaseBuffer() {
  if (FCanvas == FBufferSurface.get()) SetReferenceCanvas(nullptr);
  FBufferSurface.reset();
  FBitmap.reset();
}

// ---- 2D primitives ------------------------------------------------------------------

void TKelCanvas3D::MoveTo(int X, int Y) {
  FCanvas->MoveTo(X, Y);
}
void TKelCanvas3D::LineTo(int X, int Y) {
  FCanvas->LineTo(X, Y);
}
void TKelCanvas3D::Polyline(std::span<const TPoint> Points) {
  FCanvas->Polyline(Points);
}
void TKelCanvas3D::Draw(int X, int Y, const QImage& Graphic) {
  FCanvas->Draw(X, Y, Graphic);
}
void TKelCanvas3D::StretchDraw(const TRect& Rect, const QImage& Graphic) {
  FCanvas->StretchDraw(Rect, Graphic);
}

void TKelCanvas3D::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                       int EndY) {
  FCanvas->Arc(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY);
}

void TKelCanvas3D::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  FCanvas->Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

// Each angle is turned into a ray point by RayPoint and the result is drawn by the point-based
// Pie.
void TKelCanvas3D::Pie(const TRect& R, double StartAngle, double EndAngle) {
  const TPoint S = RayPoint(R.Left, R.Top, R.Right, R.Bottom, StartAngle);
  const TPoint E = RayPoint(R.Left, R.Top, R.Right, R.Bottom, EndAngle);
  Pie(R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y);
}

void TKelCanvas3D::Donut(int XCenter, int YCenter, int XRadius, int YRadius, double StartAngle,
                         double EndAngle, double HolePercent) {
  // Non-finite angles draw nothing at all.
  if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) return;
  // A non-finite hole counts as no hole; the percentage is clamped to 0..100 and turned into a
  // radius fraction.
  const double Hole = std::clamp(std::isfinite(HolePercent) ? HolePercent : 0.0, 0.0, 100.0) * 0.01;
  // Spans beyond a full turn are clamped to one turn in either direction, so the ring is never
  // traced twice.
  const double Span =
      std::clamp(EndAngle - StartAngle, -2 * std::numbers::pi, 2 * std::numbers::pi);
  // Steps grow with the span: with CircleSegments at N, a half turn gets round(N/2) steps, and
  // never fewer than 2.
  const int Steps = std::max(2, KelRound(std::abs(Span) / (2 * std::numbers::pi) * CircleSegments));
  TPointArray P;
  P.reserve(2 * (Steps + 1));
  // The sine is subtracted because screen y grows downwards, so increasing angles run
  // anticlockwise on screen.
  auto Add = [&](double Angle, double Scale) {
    P.push_back(
        TPoint{SatAdd(XCenter, KelRound(XRadius * Scale * std::cos(Angle))),
               SatAdd(YCenter, -std::int64_t(KelRound(YRadius * Scale * std::sin(Angle))))});
  };
  // The outer arc runs forwards and the inner arc backwards, closing one ring; with Hole 0 every
  // inner point is the centre, so the shape becomes a pie wedge.
  for (int i = 0; i <= Steps; ++i)
    Add(StartAngle + Span * i / Steps, 1);
  for (int i = Steps; i >= 0; --i)
    Add(StartAngle + Span * i / Steps, Hole);
  Polygon(P);
}

template <class Outline>
void TKelCanvas3D::GradientShape(const QRegion& Shape, const TRect& Box, Outline DrawOutline) {
  PushClip(Shape, IntersectRegions);
  FGradient->FillRect(*this, Box);
  UnClipRectangle();
  const TBrushStyle Old = FBrush->Style();
  FBrush->SetStyle(TBrushStyle::bsClear);
  DrawOutline();
  FBrush->SetStyle(Old);
}

void TKelCanvas3D::Rectangle(int X0, int Y0, int X1, int Y1) {
  // A plain rectangle needs no clip: the gradient fills exactly its box, then the outline is drawn
  // with a clear brush and the old brush style is restored.
  if (!ActiveGradient()) {
    FCanvas->Rectangle(X0, Y0, X1, Y1);
    return;
  }
  FGradient->FillRect(*this, MakeRect(X0, Y0, X1, Y1));
  const TBrushStyle Old = FBrush->Style();
  FBrush->SetStyle(TBrushStyle::bsClear);
  FCanvas->Rectangle(X0, Y0, X1, Y1);
  FBrush->SetStyle(Old);
}

void TKelCanvas3D::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (!ActiveGradient()) {
    FCanvas->RoundRect(X1, Y1, X2, Y2, X3, Y3);
    return;
  }
  QPainterPath Path;
  // The region is built one pixel larger because ToQRect excludes the right and bottom edge: X1 0
  // and X2 10 give a width of 11, covering pixels 0 to 10; the corner radii are half of X3 and Y3.
  Path.addRoundedRect(ToQRect(MakeRect(X1, Y1, SatAdd(X2, 1), SatAdd(Y2, 1))), X3 / 2.0, Y3 / 2.0);
  GradientShape(ShapeRegion(Path), MakeRect(X1, Y1, X2, Y2),
                [&] { FCanvas->RoundRect(X1, Y1, X2, Y2, X3, Y3); });
}

void TKelCanvas3D::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (!ActiveGradient()) {
    FCanvas->Ellipse(X1, Y1, X2, Y2);
    return;
  }
  GradientShape(ShapeRegion(EllipsePath(MakeRect(X1, Y1, SatAdd(X2, 1), SatAdd(Y2, 1)))),
                MakeRect(X1, Y1, X2, Y2), [&] { FCanvas->Ellipse(X1, Y1, X2, Y2); });
}

void TKelCanvas3D::Polygon(std::span<const TPoint> Points) {
  // Fewer than three points enclose no area, so they are drawn by the device context without a
  // gradient.
  if (!ActiveGradient() || Points.size() < 3) {
    FCanvas->Polygon(Points);
    return;
  }
  GradientShape(ShapeRegion(PolygonPath(Points)), PolygonBoundingRect(Points),
                [&] { FCanvas->Polygon(Points); });
}

void TKelCanvas3D::FillRect(const TRect& Rect) {
  if (ActiveGradient())
    FGradient->FillRect(*this, Rect);
  else
    FCanvas->FillRect(Rect);
}

void TKelCanvas3D::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                                TGradientDirection Direction, int Balance, int RadialX,
                                int RadialY) {
  // Without a painter nothing is drawn; save and restore keep the SourceOver composition from
  // leaking into later drawing.
  QPainter* P = FCanvas->BeginPaint();
  if (!P) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  PaintGradient(*P, Rect, ColorToRGB(StartColor), ColorToRGB(EndColor), Direction, Balance, RadialX,
                RadialY);
  P->restore();
}

// The gradient object paints itself back through this canvas, so its fill passes through the same
// clip and buffer handling as any other drawing.
void TKelCanvas3D::GradientFill(const TCustomKelGradient& Gradient, const TRect& Rect) {
  Gradient.FillRect(*this, Rect);
}

// ---- text -----------------------------------------------------------------------

void TKelCanvas3D::DrawText(int X, int Y, const QString& Text, double Angle) {
  // Shadow and emboss: the text in the effect colour at the effect's offset.
  auto DrawEffect = [&](const TKelShadow* Effect, int Factor) {
    // An effect is skipped when absent, hidden, without offset or without colour.
    if (!Effect || !Effect->Visible() || (Effect->HorizSize() == 0 && Effect->VertSize() == 0) ||
        Effect->Color() == clNone)
      return;
    // The shadow uses the offset as given and the emboss its mirror: HorizSize 3 and VertSize 2
    // put the shadow at X+3, Y+2 and the emboss at X-3, Y-2.
    const int EX = SatAdd(X, std::int64_t(Effect->HorizSize()) * Factor);
    const int EY = SatAdd(Y, std::int64_t(Effect->VertSize()) * Factor);
    const TRect Box = PathBox(FCanvas->TextPath(EX, EY, Text, Angle));
    std::unique_ptr<TKelBlend> Blend;
    // With transparency the effect text is drawn inside a blend over its box and merged by
    // EndBlending.
    if (Effect->Transparency() > 0) Blend = BeginBlending(Box, Effect->Transparency());
    const TColor Old = FFont->Color();
    FFont->SetColor(Effect->Color());
    FCanvas->TextOut(EX, EY, Text, Angle);
    FFont->SetColor(Old);
    if (Blend) EndBlending(std::move(Blend));
    // Blurring reads the bitmap directly, so it runs only when drawing into the own buffer outside
    // metafiling, after a Flush so that pending painting has reached the pixels.
    if (Effect->Smooth() && FBitmap && FCanvas == FBufferSurface.get() && !FMetafiling) {
      FBufferSurface->Flush();
      TBlurFilter Blur;
      Blur.SetSteps(std::max(1, Effect->SmoothBlur()));
      // The half-open box is passed as an inclusive rectangle, hence the minus one on the right
      // and bottom.
      Blur.Apply(*FBitmap, MakeRect(Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1));
      SetBackMode(TCanvasBackMode::cbmTransparent);
    }
  };
  TKelFont* Font = IFont;
  if (Font) {
    DrawEffect(Font->ExistingShadow(), 1);
    DrawEffect(Font->ExistingEmboss(), -1);
  }
  // Outline, gradient and picture count only when visible or non-empty; with none of them the text
  // is drawn by the device context directly.
  const TChartPen* Outline = Font ? Font->ExistingOutLine() : nullptr;
  if (Outline && !Outline->Visible()) Outline = nullptr;
  const TKelFontGradient* Grad = Font ? Font->ExistingGradient() : nullptr;
  if (Grad && !Grad->Visible()) Grad = nullptr;
  TKelPicture* Picture = Font ? Font->ExistingPicture() : nullptr;
  if (Picture && Picture->Empty()) Picture = nullptr;
  if (!Outline && !Grad && !Picture) {
    FCanvas->TextOut(X, Y, Text, Angle);
    return;
  }
  // Effects that fill the glyphs work on the text as a path.
  const QPainterPath Path = FCanvas->TextPath(X, Y, Text, Angle);
  const TRect Box = PathBox(Path);
  const TColor FontColor = FFont->Color();
  // Only one fill applies, in the order gradient, picture, plain font colour; a font colour of
  // clNone leaves the glyphs unfilled.
  if (Grad) {
    QPainterPathStroker Widen;
    // With the gradient's Outline flag the gradient fills a stroke around the glyph edges instead
    // of the glyphs; its width is the outline pen's width, at least 1, or 1 without an outline
    // pen.
    Widen.setWidth(Outline ? std::max(1, Outline->Width()) : 1);
    const QPainterPath Area = Grad->Outline() ? Widen.createStroke(Path) : Path;
    PushClip(ShapeRegion(Area), IntersectRegions);
    Grad->FillRect(*this, Box);
    UnClipRectangle();
  } else if (Picture) {
    // The picture is stretched over the text box and clipped to the glyphs, so it shows only
    // inside the letters.
    PushClip(ShapeRegion(Path), IntersectRegions);
    FCanvas->StretchDraw(Box, Picture->Filtered());
    UnClipRectangle();
  } else if (FontColor != clNone) {
    FCanvas->FillPath(Path, QBrush(TDeviceContext::ToQColor(FontColor)));
  }
  // The outline pen is skipped when the gradient already painted the outline; the pen's colour,
  // width and style are set for the stroke and restored after it.
  if (Outline && !(Grad && Grad->Outline())) {
    const TColor OldColor = FPen->Color();
    const int OldWidth = FPen->Width();
    const TPenStyle OldStyle = FPen->Style();
    FPen->SetColor(Outline->Color());
    FPen->SetWidth(Outline->Width());
    FPen->SetStyle(Outline->Style());
    FCanvas->StrokePath(Path);
    FPen->SetColor(OldColor);
    FPen->SetWidth(OldWidth);
    FPen->SetStyle(OldStyle);
  }
}

// Plain text is drawn unrotated but still gets the font's shadow, emboss, outline and fill
// effects.
void TKelCanvas3D::TextOut(int X, int Y, const QString& Text) {
  DrawText(X, Y, Text, 0);
}

void TKelCanvas3D::RotateLabel(int X, int Y, const QString& St, double RotDegree) {
  if (!std::isfinite(RotDegree)) RotDegree = 0; // drawn unrotated
  // Only angles above 360 are reduced, so 450 becomes 90 while negative angles are kept as given.
  if (RotDegree > 360) RotDegree = std::fmod(RotDegree, 360.0);
  const bool Zoomed = IZoomText && IZoomFactor != 1;
  // The character angle is rounded to a tenth of a degree: 12.34 becomes 12.3.
  FCanvas->SetCharacterAngle(KelRound(CharacterAngle * 10) / 10.0);
  // Without rotation, character angle or zoom the label goes through TextOut with no size change.
  if (RotDegree == 0 && CharacterAngle == 0 && !Zoomed) {
    TextOut(X, Y, St);
    return;
  }
  // The height, not the size, is saved and restored, so the font returns to exactly its former
  // height after a zoomed size such as 10 times 1.5 = 15.
  const int OldHeight = FFont->Height();
  if (Zoomed) FFont->SetSize(std::max(1, KelRound(FFont->Size() * IZoomFactor)));
  DrawText(X, Y, St, KelRound(RotDegree * 10) / 10.0);
  FFont->SetHeight(OldHeight);
  // The character angle is reset once the rotated label is drawn.
  FCanvas->SetCharacterAngle(0);
}

void TKelCanvas3D::RotateLabel3D(int X, int Y, int Z, const QString& St, double RotDegree) {
  // The 3D point is projected first; the rotation is then applied on the screen.
  const TPoint P = Calculate3DPosition(X, Y, Z);
  RotateLabel(P.X, P.Y, St, RotDegree);
}

void TKelCanvas3D::TextOut3D(int X, int Y, int Z, const QString& Text, bool AllowHtml) {
  // The text is drawn by the base canvas at the projected point, with HTML handling as requested.
  const TPoint P = Calculate3DPosition(X, Y, Z);
  // The zoom applies to this call only, so it never compounds.
  const int OldHeight = FFont->Height();
  if (IZoomText && IZoomFactor != 1)
    FFont->SetSize(std::max(1, KelRound(FFont->Size() * IZoomFactor)));
  TKelCanvas::TextOut(P.X, P.Y, Text, AllowHtml);
  FFont->SetHeight(OldHeight);
}

// ---- clipping -------------------------------------------------------------------

// Regions of shapes are made from a mask of the surface (pixel centres inside
// the path): only the surface matters, and it keeps the cost bounded.
QRegion TKelCanvas3D::ShapeRegion(const QPainterPath& Path) const {
  const QImage* Surface = FCanvas->Image();
  // Without a surface to mask, the region is the path's bounding rectangle.
  if (!Surface || Surface->isNull()) return QRegion(Path.boundingRect().toAlignedRect());
  // Only the area of the surface the shape can reach is masked.
  const QRect Area =
      Path.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1) & Surface->rect();
  // A shape wholly off the surface gives an empty region, so an intersecting clip hides
  // everything.
  if (Area.isEmpty()) return QRegion();
  // Any pixel with non-zero alpha after filling counts as inside the shape.
  QImage Mask(Area.size(), QImage::Format_ARGB32_Premultiplied);
  Mask.fill(Qt::transparent);
  {
    QPainter P(&Mask);
    P.translate(-Area.topLeft());
    P.fillPath(Path, Qt::black);
  }
  QList<QRect> Runs;
  // Each row is scanned into runs of filled pixels: pixels 3 to 7 of row Y with Area.left 100 give
  // QRect(103, top + Y, 5, 1).
  for (int Y = 0; Y < Mask.height(); ++Y) {
    const QRgb* Row = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
    for (int X = 0; X < Mask.width();) {
      if (!qAlpha(Row[X])) {
        ++X;
        continue;
      }
      const int Start = X;
      while (X < Mask.width() && qAlpha(Row[X]))
        ++X;
      Runs << QRect(Area.left() + Start, Area.top() + Y, X - Start, 1);
    }
  }
  QRegion Region;
  // Runs come out row by row, left to right, one pixel high and never touching, which gives
  // setRects valid bands.
  Region.setRects(Runs.constData(), int(Runs.size()));
  return Region;
}

// Pushes the current clip unchanged; like every push it must be matched by one UnClipRectangle.
void TKelCanvas3D::SaveClip() {
  FClipStack.push_back(FCanvas->ClipRegion());
}

void TKelCanvas3D::PushClip(const QRegion& Region,
                            QRegion (*Combine)(const QRegion&, const QRegion&)) {
  // A missing region means the canvas is unclipped; it is stored as such so UnClipRectangle can
  // restore that state.
  const std::optional<QRegion> Current = FCanvas->ClipRegion();
  FClipStack.push_back(Current);
  // Intersecting with no clip yields the region itself; the other combiners work against a square
  // far larger than the region reach, standing for the whole plane.
  if (Current)
    FCanvas->SetClipRegion(Combine(*Current, Region));
  else if (Combine == IntersectRegions)
    FCanvas->SetClipRegion(Region);
  else // combine with "everything"
    FCanvas->SetClipRegion(Combine(QRegion(-(1 << 22), -(1 << 22), 1 << 23, 1 << 23), Region));
}

void TKelCanvas3D::ClipRectangle(const TRect& Rect) {
  PushClip(QRegion(ToQRect(Rect)), IntersectRegions);
}

void TKelCanvas3D::ClipRectangle(const TRect& Rect, int RoundX, int RoundY) {
  QPainterPath Path;
  Path.addRoundedRect(ToQRect(Rect), RoundX / 2.0, RoundY / 2.0);
  PushClip(ShapeRegion(Path), IntersectRegions);
}

void TKelCanvas3D::ClipEllipse(const TRect& Rect, bool Inverted) {
  // An inverted ellipse uses the symmetric difference with the current clip rather than
  // subtraction.
  PushClip(ShapeRegion(EllipsePath(Rect)), Inverted ? Exclusive : IntersectRegions);
}

namespace {

// Four distinct corners joined by horizontal and vertical edges.
bool IsUprightRectangle(std::span<const TPoint> P) {
  if (P.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const TPoint& A = P[i];
    const TPoint& B = P[(i + 1) % 4];
    // Each edge must change exactly one coordinate: a zero-length edge (both equal) or a diagonal
    // (neither equal) rejects the polygon.
    if ((A.X == B.X) == (A.Y == B.Y)) return false;
  }
  // Opposite corners must differ in both coordinates; (0,0), (10,0), (0,0), (10,0) passes the edge
  // test but fails here.
  return P[0].X != P[2].X && P[0].Y != P[2].Y;
}

} // namespace

void TKelCanvas3D::ClipPolygon(std::span<const TPoint> Points, bool Inverted) {
  // An upright rectangle (a 2D chart's clip box) stays one rectangle of the
  // region, so thin lines are written straight into the picture.
  const QRegion Region = IsUprightRectangle(Points) ? QRegion(ToQRect(PolygonBoundingRect(Points)))
                                                    : ShapeRegion(PolygonPath(Points));
  // Inverted polygons subtract their region from the current clip.
  PushClip(Region, Inverted ? Subtract : IntersectRegions);
}

void TKelCanvas3D::ClipCube(const TRect& Rect, int MinZ, int MaxZ) {
  // The rectangle's corners are projected at both depths, giving eight points.
  TPointArray Corners;
  for (int Z : {MinZ, MaxZ}) {
    TFourPoints P;
    FourPointsFromRect(Rect, Z, P);
    const TPointArray Projected = Calc3DPoints(P, Z);
    Corners.insert(Corners.end(), Projected.begin(), Projected.end());
  }
  // When ConvexHull succeeds the clip is the polygon of the corners; otherwise it falls back to
  // their bounding rectangle.
  if (ConvexHull(Corners))
    ClipPolygon(Corners, false);
  else
    ClipRectangle(PolygonBoundingRect(Corners));
}

void TKelCanvas3D::UnClipRectangle() {
  // With nothing saved, clipping is removed entirely.
  if (FClipStack.empty()) {
    FCanvas->SetClipRegion(std::nullopt);
    return;
  }
  FCanvas->SetClipRegion(FClipStack.back());
  FClipStack.pop_back();
}

// Drops all saved clips and removes clipping, for use when push and pop counts no longer match.
void TKelCanvas3D::ResetClipStack() {
  FClipStack.clear();
  FCanvas->SetClipRegion(std::nullopt);
}

// ---- projection -----------------------------------------------------------------

void TKelCanvas3D::ComputeRotationTerms() {
  // Orthogonal projection does not use these terms, so they are left as they were.
  if (FIsOrthogonal) return;
  // Elevation and rotation are negated before use; elevation 90 gives s1 = -1 and c1 = 0.
  const double E = F3DOptions ? -F3DOptions->ElevationFloat() : 0;
  const double R = F3DOptions ? -F3DOptions->RotationFloat() : 0;
  const int T = F3DOptions ? F3DOptions->Tilt() : 0;
  // Perspective is cleared here and only set again by ComputePerspectiveFactor, called from
  // Projection.
  IHasPerspec = false;
  IZoomPerspec = 0;
  s1 = std::sin(E * DegToRad);
  c1 = std::cos(E * DegToRad);
  s2 = std::sin(R * DegToRad);
  c2 = std::cos(R * DegToRad);
  IHasTilt = T != 0;
  s3 = std::sin(T * DegToRad);
  c3 = std::cos(T * DegToRad);
}

void TKelCanvas3D::ComputePerspectiveFactor(const TRect& Rect) {
  // The factor falls with the width of the area: perspective 15, zoom 1 and width 600 give 15 /
  // 150 / 600 = 1/6000; the width is at least 1 so it cannot divide by zero.
  IHasPerspec = F3DOptions && F3DOptions->Perspective() > 0;
  if (IHasPerspec)
    IZoomPerspec =
        F3DOptions->Perspective() * IZoomFactor * (1.0 / 150) / std::max<double>(1, Rect.Width());
}

// The back colour is not needed: the chart paints its own background.
TRect TKelCanvas3D::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                               TColor /*ABackColor*/, bool Is3D, const TRect& UserRect) {
  // The orthogonal flag and zoom are reset on every call, so Projection must follow to set the
  // zoom again.
  FBounds = UserRect;
  F3DOptions = A3DOptions;
  if (A3DOptions) {
    FFontZoom = A3DOptions->FontZoom();
    IZoomText = A3DOptions->ZoomText() != TCanvasZoomText::ztNo;
  }
  FIs3D = Is3D;
  FIsOrthogonal = false;
  IZoomFactor = 1;
  if (Is3D) {
    if (A3DOptions) FIsOrthogonal = A3DOptions->Orthogonal();
    if (FIsOrthogonal) {
      double A = A3DOptions->OrthoAngle();
      // Angles over 90 mirror the depth shift to the left: 120 gives IOrthoX -1 and A 60, so
      // IOrthoY is tan 60, about 1.732.
      if (A > 90) {
        IOrthoX = -1;
        A = 180 - A;
      } else {
        IOrthoX = 1;
      }
      const double S = std::sin(A * DegToRad), C = std::cos(A * DegToRad);
      // Near 90 degrees the cosine falls below 0.01 and the slope is taken as 1 instead of a huge
      // tangent.
      IOrthoY = C < 0.01 ? 1 : S / C;
    }
    ComputeRotationTerms();
  }
  // Unbuffered drawing goes straight to the destination in its own coordinates.
  if (!UseBuffer()) {
    SetReferenceCanvas(DestCanvas);
    return UserRect;
  }
  // Degenerate sizes still get a one-pixel buffer.
  const std::int64_t W = std::max<std::int64_t>(1, UserRect.Width());
  const std::int64_t H = std::max<std::int64_t>(1, UserRect.Height());
  // The image is only rebuilt when the size changes; the surface is flushed first so pending
  // painting does not target the replaced image.
  if (!FBitmap || FBitmap->width() != W || FBitmap->height() != H) {
    if (FBufferSurface) FBufferSurface->Flush();
    QString Error;
    QImage Image = NewFilterImage(W, H, QImage::Format_RGB32, Error);
    // Failing to allocate the image throws with the error text from NewFilterImage.
    if (Image.isNull()) throw EChartException(Error);
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    Image.fill(Qt::white);
    // The QImage object is reused, so the pointer held by FBufferSurface stays valid across
    // resizes.
    if (!FBitmap) FBitmap = std::make_unique<QImage>();
    *FBitmap = std::move(Image);
    if (!FBufferSurface) FBufferSurface = std::make_unique<TDeviceContext>();
    FBufferSurface->SetImage(FBitmap.get());
  }
  SetReferenceCanvas(FBufferSurface.get());
  // Buffered drawing works in buffer coordinates starting at 0,0, not in the user rectangle's.
  return MakeRect(0, 0, FBitmap->width(), FBitmap->height());
}

void TKelCanvas3D::Projection(int MaxDepth, const TRect& /*ABounds*/, const TRect& Rect) {
  // The rotation centre is the rectangle's middle moved by RotationCenter; the depth centre is
  // half the maximum depth.
  FXCenter = SatAdd(MidPoint(Rect.Left, Rect.Right), KelRound(RotationCenter.X));
  FYCenter = SatAdd(MidPoint(Rect.Top, Rect.Bottom), KelRound(RotationCenter.Y));
  FZCenter = KelRound(MaxDepth * 0.5 + RotationCenter.Z);
  // Without 3D options the offsets equal the centres, so the centre maps onto itself.
  FXCenterOffset = FXCenter;
  FYCenterOffset = FYCenter;
  if (!F3DOptions) return;
  FXCenterOffset = SatAdd(FXCenterOffset, F3DOptions->HorizOffset());
  FYCenterOffset = SatAdd(FYCenterOffset, F3DOptions->VertOffset());
  // The zoom is given in percent, 150 becoming 1.5, and only applies in 3D; in 2D it stays at the
  // 1 set by InitWindow.
  if (FIs3D) IZoomFactor = F3DOptions->ZoomFloat() * 0.01;
  ComputePerspectiveFactor(Rect);
}

void TKelCanvas3D::ProjectPoint(int& X, int& Y, int Z) const {
  // The orthogonal view shifts by depth, right by Z times IOrthoX and up by Z times IOrthoY: with
  // both 1, zoom 1 and no offsets, a point at the centre with Z 10 lands 10 right and 10 up.
  if (FIsOrthogonal) {
    X = SatAdd(KelRound((Z * IOrthoX + (double(X) - FXCenter)) * IZoomFactor), FXCenterOffset);
    Y = SatAdd(KelRound(((double(Y) - FYCenter) - Z * IOrthoY) * IZoomFactor), FYCenterOffset);
    return;
  }
  // In 2D without orthogonal mode the point is left unchanged, zoom included.
  if (!FIs3D) return;
  const double x = double(X) - FXCenter, y = double(Y) - FYCenter, z = double(Z) - FZCenter;
  // g is the depth after turning about the vertical axis; u is the horizontal position after that
  // turn and v the vertical one after elevation.
  const double g = z * c2 - x * s2;
  // Perspective divides the zoom by one plus the depth along the view: with IZoomPerspec 1/6000
  // and depth 600 the scale becomes the zoom over 1.1.
  const double f = IHasPerspec ? IZoomFactor / ((g * c1 + y * s1) * IZoomPerspec + 1) : IZoomFactor;
  const double u = x * c2 + z * s2;
  const double v = y * c1 - g * s1;
  // Tilt rotates the projected point in the screen plane.
  if (IHasTilt) {
    X = SatAdd(KelRound((u * c3 - v * s3) * f), FXCenterOffset);
    Y = SatAdd(KelRound((v * c3 + u * s3) * f), FYCenterOffset);
  } else {
    X = SatAdd(KelRound(u * f), FXCenterOffset);
    Y = SatAdd(KelRound(v * f), FYCenterOffset);
  }
}

TPoint TKelCanvas3D::Calculate3DPosition(int X, int Y, int Z) const {
  ProjectPoint(X, Y, Z);
  return TPoint{X, Y};
}

void TKelCanvas3D::ProjectPointFloat(TPoint& P, double X, double Y, double Z) const {
  // Same as ProjectPoint but from real coordinates, rounding once at the end; unlike ProjectPoint,
  // in 2D it still applies the zoom and offsets.
  if (FIsOrthogonal) {
    P.X = SatAdd(KelRound((Z * IOrthoX + (X - FXCenter)) * IZoomFactor), FXCenterOffset);
    P.Y = SatAdd(KelRound(((Y - FYCenter) - Z * IOrthoY) * IZoomFactor), FYCenterOffset);
    return;
  }
  if (!FIs3D) {
    P.X = KelRound((X - FXCenter) * IZoomFactor + FXCenterOffset);
    P.Y = KelRound((Y - FYCenter) * IZoomFactor + FYCenterOffset);
    return;
  }
  const double x = X - FXCenter, y = Y - FYCenter, z = Z - FZCenter;
  const double g = z * c2 - x * s2;
  const double f = IHasPerspec ? IZoomFactor / ((g * c1 + y * s1) * IZoomPerspec + 1) : IZoomFactor;
  const double u = x * c2 + z * s2;
  const double v = y * c1 - g * s1;
  // The tilt terms are applied unconditionally; with tilt 0, s3 is 0 and c3 is 1, so this matches
  // the untilted formula.
  P.X = SatAdd(KelRound((u * c3 - v * s3) * f), FXCenterOffset);
  P.Y = SatAdd(KelRound((v * c3 + u * s3) * f), FYCenterOffset);
}

// Solves the forward projection for x and y at the given depth. With the zoom f,
// perspective strength p and d = 1 + p (c1 g + s1 y), the screen offsets (a, b)
// untilted to (a', b') satisfy a' d = f u and b' d = f v, which is linear in x and y.
void TKelCanvas3D::Calculate2DPosition(int& X, int& Y, int Z) const {
  // A zero or non-finite zoom cannot be inverted, so the point is left unchanged.
  if (IZoomFactor == 0 || !std::isfinite(IZoomFactor)) return;
  if (FIsOrthogonal) {
    // Inverts the orthogonal shift: remove the offset, divide by the zoom, then undo the depth
    // shift.
    const double k = 1 / IZoomFactor;
    const int NX = SatAdd(KelRound((double(X) - FXCenterOffset) * k - Z * IOrthoX), FXCenter);
    const int NY = SatAdd(KelRound((double(Y) - FYCenterOffset) * k + Z * IOrthoY), FYCenter);
    X = NX;
    Y = NY;
    return;
  }
  // In 2D the forward projection changed nothing, so neither does its inverse.
  if (!FIs3D) return;
  const double A = double(X) - FXCenterOffset, B = double(Y) - FYCenterOffset;
  const double a = IHasTilt ? A * c3 + B * s3 : A; // undo the tilt
  const double b = IHasTilt ? B * c3 - A * s3 : B;
  const double F = IZoomFactor, p = IHasPerspec ? IZoomPerspec : 0;
  const double z = double(Z) - FZCenter;
  // u = c2 x + s2 z; v = s1 s2 x + c1 y - s1 c2 z; d = 1 + p (c1 c2 z - c1 s2 x + s1 y)
  const double M11 = c2 * F + a * p * c1 * s2, M12 = -a * p * s1;
  const double M21 = s1 * s2 * F + b * p * c1 * s2, M22 = c1 * F - b * p * s1;
  const double R1 = a + a * p * c1 * c2 * z - s2 * F * z;
  const double R2 = b + b * p * c1 * c2 * z + s1 * c2 * F * z;
  const double Det = M11 * M22 - M12 * M21;
  if (std::abs(Det) < 1e-12 * std::max(1.0, F * F) || !std::isfinite(Det))
    return; // singular: unchanged
  // Cramer's rule for the two-by-two system; the results are relative to the rotation centre,
  // which is added back.
  const double x = (R1 * M22 - M12 * R2) / Det;
  const double y = (M11 * R2 - M21 * R1) / Det;
  X = KelRound(x + FXCenter);
  Y = KelRound(y + FYCenter);
}

void TKelCanvas3D::DisableRotation() {
  // Calls do not nest: a second DisableRotation before EnableRotation records the already disabled
  // state, so each must be paired with EnableRotation before the next.
  FWas3D = FIs3D;
  FIs3D = false;
}

void TKelCanvas3D::EnableRotation() {
  FIs3D = FWas3D;
}

// ---- buffer ---------------------------------------------------------------------

void TKelCanvas3D::CopyBufferTo(int X, int Y, TDeviceContext* Canvas) {
  // Nothing is copied without a buffer or target, or onto the buffer's own surface.
  if (!FBitmap || !Canvas || Canvas == FBufferSurface.get()) return;
  // Flushing first makes pending painting reach the bitmap before it is copied.
  FBufferSurface->Flush();
  Canvas->Draw(X, Y, *FBitmap);
}

void TKelCanvas3D::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                             const TRect& UserRect) {
  // The buffer is shown only in buffered mode, which marks it clean; drawing then returns to
  // DefaultCanvas in either case.
  if (FBufferedDisplay && FBitmap) {
    CopyBufferTo(UserRect.Left, UserRect.Top, DestCanvas);
    FDirty = false;
  }
  SetReferenceCanvas(DefaultCanvas);
}

bool TKelCanvas3D::ReDrawBitmap() {
  // A clean buffer is copied to the current canvas instead of painting the chart again; a dirty or
  // missing one returns false.
  if (FDirty || !FBitmap) return false;
  CopyBufferTo(0, 0, FCanvas);
  return true;
}

bool TKelCanvas3D::BeginBufferDrawing() {
  // A dirty buffer is painted again anyway; feedback then goes to the window.
  if (!FBufferedDisplay || !FBitmap || FDirty || FCanvas == FBufferSurface.get()) return false;
  // The previous canvas is kept so EndBufferDrawing can switch back and show the result.
  IDrawingBefore = FCanvas;
  SetReferenceCanvas(FBufferSurface.get());
  return true;
}

void TKelCanvas3D::EndBufferDrawing(TDeviceContext* Shown) {
  // Does nothing unless BeginBufferDrawing succeeded.
  if (!IDrawingBefore) return;
  SetReferenceCanvas(IDrawingBefore);
  IDrawingBefore = nullptr;
  CopyBufferTo(0, 0, Shown);
}

bool TKelCanvas3D::RenderToBitmap(QImage& ABitmap, const TRect& R) {
  // Only a request for the whole buffer rectangle at the origin is served from the buffer; any
  // other returns false.
  if (!FBufferedDisplay || !FBitmap || R.Left != 0 || R.Top != 0 || R.Right != FBitmap->width() ||
      R.Bottom != FBitmap->height())
    return false;
  FBufferSurface->Flush();
  ABitmap = FBitmap->copy();
  return true;
}

// ---- 3D shapes ------------------------------------------------------------------

void TKelCanvas3D::DrawQuad() {
  // IPoints is shared scratch space: callers fill it and then call DrawQuad, so it must not be
  // relied on across calls.
  Polygon(IPoints);
}

bool TKelCanvas3D::FaceVisible(std::span<const TPoint> P) const {
  // With a clear brush every face is drawn, as a wireframe; otherwise a face shows only when its
  // first three points turn clockwise, so at least three points are needed.
  return FBrush->Style() == TBrushStyle::bsClear || TurnsClockwise(P[0], P[1], P[2]);
}

void TKelCanvas3D::SetFaceColor(TColor Base, int DarkAmount) {
  // Patterned brushes take the shade as back colour, others as brush colour; DarkAmount 0 or less
  // uses the base colour unchanged.
  const TColor C = DarkAmount > 0 ? DarkenColor(Base, DarkAmount) : Base;
  if (IsPatterned(*FBrush))
    SetBackColor(C);
  else
    FBrush->SetColor(C);
}

// Rounded and bevelled boxes are drawn square on the screen.
void TKelCanvas3D::Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides,
                        int) {
  const bool Patterned = IsPatterned(*FBrush);
  // The base colour comes from wherever SetFaceColor writes, so the brush is reset to it at the
  // end.
  const TColor Base = Patterned ? BackColor() : FBrush->Color();
  auto P = [&](int X, int Y, int Z) { return Calculate3DPosition(X, Y, Z); };
  const TPoint LT0 = P(Left, Top, Z0), RT0 = P(Right, Top, Z0), RB0 = P(Right, Bottom, Z0),
               LB0 = P(Left, Bottom, Z0);
  const TPoint LT1 = P(Left, Top, Z1), RT1 = P(Right, Top, Z1), RB1 = P(Right, Bottom, Z1),
               LB1 = P(Left, Bottom, Z1);
  // Each face is listed so that it turns clockwise when it faces the viewer.
  auto Face = [&](const TFourPoints& Q, int Dark) {
    if (!FaceVisible(Q)) return false;
    SetFaceColor(Base, DarkSides ? Dark : 0);
    IPoints = Q;
    DrawQuad();
    return true;
  };
  // The front face at Z0 is tried first; only when it faces away is the back face at Z1 drawn,
  // listed in the opposite order.
  if (!Face({LT0, RT0, RB0, LB0}, 0)) Face({RT1, LT1, LB1, RB1}, 0);
  // Right, left, top and bottom faces follow, each culled by its winding; sides use SideDarkAmount
  // and top and bottom TopDarkAmount.
  Face({RT0, RT1, RB1, RB0}, SideDarkAmount);
  Face({LT1, LT0, LB0, LB1}, SideDarkAmount);
  Face({LT1, RT1, RT0, LT0}, TopDarkAmount);
  Face({LB0, RB0, RB1, LB1}, TopDarkAmount);
  SetFaceColor(Base, 0);
}

void TKelCanvas3D::Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, int /*BevelSize*/,
                        bool DarkSides, int RoundSize) {
  // The bevel size is ignored.
  Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides, RoundSize);
}

void TKelCanvas3D::Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                            bool Dark3D) {
  // A cylinder is a cone whose top keeps the full radius.
  Cone(Vertical, Left, Top, Right, Bottom, Z0, Z1, Dark3D, 100);
}

void TKelCanvas3D::Cone(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                        bool Dark3D, int ConePercent) {
  // A percentage of 0 means the default; the side count is clamped to 3..360 and the top radius
  // fraction to 0..1.
  if (ConePercent == 0) ConePercent = ConeDefaultPercent;
  const int Sides = std::clamp(CylinderSides, 3, 360);
  const double Top01 = std::clamp(ConePercent, 0, 100) * 0.01;
  // Along the axis: from Bottom to Top (vertical) or from Left to Right.
  const double AcrossCentre =
      Vertical ? (double(Left) + Right) * 0.5 : (double(Top) + Bottom) * 0.5;
  const double AcrossRadius =
      Vertical ? (double(Right) - Left) * 0.5 : (double(Bottom) - Top) * 0.5;
  const double ZCentre = (double(Z0) + Z1) * 0.5, ZRadius = (double(Z1) - Z0) * 0.5;
  // Each ring is an ellipse in the plane across the axis and along depth, at one position on the
  // axis, scaled by Scale.
  auto Ring = [&](int Along, double Scale) {
    TPointArray R(Sides);
    for (int i = 0; i < Sides; ++i) {
      const double A = 2 * std::numbers::pi * i / Sides;
      const int Across = KelRound(AcrossCentre + AcrossRadius * Scale * std::cos(A));
      const int Z = KelRound(ZCentre + ZRadius * Scale * std::sin(A));
      R[i] =
          Vertical ? Calculate3DPosition(Across, Along, Z) : Calculate3DPosition(Along, Across, Z);
    }
    return R;
  };
  const TPointArray BaseRing = Ring(Vertical ? Bottom : Left, 1);
  const TPointArray TopRing = Ring(Vertical ? Top : Right, Top01);
  const bool Patterned = IsPatterned(*FBrush);
  const TColor Base = Patterned ? BackColor() : FBrush->Color();
  // With 16 sides Step is 16 and the counter starts at 12, so shades run |Counter - 8| * 16: face
  // 4 (counter 0) gets 128, face 12 (angle 270, counter 8) gets 0.
  const int Step = 256 / Sides;
  // The face counter starts a quarter turn back, so that the middle of its
  // sequence (the lightest face) is the face towards the front (angle 270).
  for (int i = 0, Counter = Sides - Sides / 4; i < Sides; ++i, Counter = (Counter + 1) % Sides) {
    const int Next = (i + 1) % Sides;
    IPoints = {BaseRing[i], BaseRing[Next], TopRing[Next], TopRing[i]};
    // Here a clockwise turn marks a side facing away, and there is no exception for a clear brush.
    if (TurnsClockwise(IPoints[0], IPoints[1], IPoints[2])) continue;
    SetFaceColor(Base, Dark3D ? std::abs(Counter - Sides / 2) * Step : 0);
    DrawQuad();
  }
  // The end cap that faces the viewer.
  const bool TopFaces =
      !TurnsClockwise(TopRing[0], TopRing[1 % Sides], TopRing[2 % Sides]) && Top01 > 0;
  SetFaceColor(Base, Dark3D ? TopDarkAmount : 0);
  if (TopFaces)
    Polygon(TopRing);
  else if (TurnsClockwise(BaseRing[0], BaseRing[1], BaseRing[2]))
    Polygon(BaseRing);
  SetFaceColor(Base, 0);
}

void TKelCanvas3D::Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                           bool DarkSides) {
  const bool Patterned = IsPatterned(*FBrush);
  const TColor Base = Patterned ? BackColor() : FBrush->Color();
  auto P = [&](int X, int Y, int Z) { return Calculate3DPosition(X, Y, Z); };
  // The apex sits in the middle of the depth and of the base edge across the axis.
  const int MZ = MidPoint(Z0, Z1);
  // Base corners (clockwise seen from outside the base) and the apex.
  std::array<TPoint, 4> B;
  TPoint Apex;
  if (Vertical) {
    B = {P(Left, Bottom, Z0), P(Right, Bottom, Z0), P(Right, Bottom, Z1), P(Left, Bottom, Z1)};
    Apex = P(MidPoint(Left, Right), Top, MZ);
  } else {
    B = {P(Left, Top, Z0), P(Left, Bottom, Z0), P(Left, Bottom, Z1), P(Left, Top, Z1)};
    Apex = P(Right, MidPoint(Top, Bottom), MZ);
  }
  auto Face = [&](std::span<const TPoint> Q, int Dark) {
    if (!FaceVisible(Q)) return;
    SetFaceColor(Base, DarkSides ? Dark : 0);
    Polygon(Q);
  };
  // The base is culled like the sides; sides alternate between no darkening and SideDarkAmount.
  Face(B, TopDarkAmount);
  for (int i = 0; i < 4; ++i) {
    // Each side lists its base edge backwards before the apex, keeping the winding that
    // FaceVisible expects.
    const std::array<TPoint, 3> Side = {B[(i + 1) % 4], B[i], Apex};
    Face(Side, i % 2 ? SideDarkAmount : 0);
  }
  SetFaceColor(Base, 0);
}

void TKelCanvas3D::PyramidTrunc(const TRect& R, int StartZ, int EndZ, int TruncX, int TruncZ) {
  auto P = [&](int X, int Y, int Z) { return Calculate3DPosition(X, Y, Z); };
  const int L = R.Left, Rt = R.Right, T = R.Top, B = R.Bottom;
  // The top is inset by TruncX across and TruncZ in depth: Left 0, Right 100 and TruncX 20 give a
  // top from 20 to 80.
  const int TL = L + TruncX, TR = Rt - TruncX, TZ0 = StartZ + TruncZ, TZ1 = EndZ - TruncZ;
  const TPoint LB0 = P(L, B, StartZ), RB0 = P(Rt, B, StartZ), RB1 = P(Rt, B, EndZ),
               LB1 = P(L, B, EndZ);
  const TPoint LT0 = P(TL, T, TZ0), RT0 = P(TR, T, TZ0), RT1 = P(TR, T, TZ1), LT1 = P(TL, T, TZ1);
  // Back, left, bottom, right, top and front faces, drawn in this order when visible, with the
  // brush as it is.
  const std::array<TFourPoints, 6> Faces = {{{RT1, LT1, LB1, RB1},
                                             {LT1, LT0, LB0, LB1},
                                             {LB0, RB0, RB1, LB1},
                                             {RT0, RT1, RB1, RB0},
                                             {LT1, RT1, RT0, LT0},
                                             {LT0, RT0, RB0, LB0}}};
  for (const TFourPoints& F : Faces)
    if (FaceVisible(F)) {
      IPoints = F;
      DrawQuad();
    }
}

void TKelCanvas3D::EllipseWithZ(int X1, int Y1, int X2, int Y2, int Z) {
  // Orthogonal projection keeps an ellipse an ellipse, so only its corners are projected.
  if (FIsOrthogonal) {
    const TPoint A = Calculate3DPosition(X1, Y1, Z), B = Calculate3DPosition(X2, Y2, Z);
    Ellipse(A.X, A.Y, B.X, B.Y);
    return;
  }
  if (!FIs3D) {
    // In 2D the corners are widened by one so the inclusive X2, Y2 are covered.
    Ellipse(X1, Y1, SatAdd(X2, 1), SatAdd(Y2, 1));
    return;
  }
  const double CX = (double(X1) + X2) * 0.5, CY = (double(Y1) + Y2) * 0.5;
  const double RX = (double(X2) - X1) * 0.5, RY = (double(Y2) - Y1) * 0.5;
  TPointArray P(CircleSegments);
  for (int i = 0; i < CircleSegments; ++i) {
    // The angles run from 0 to 360 over CircleSegments - 1 steps, so the last point repeats the
    // first and closes the outline.
    const double A = i * 360.0 / (CircleSegments - 1) * DegToRad;
    P[i] = TPoint{KelRound(CX + RX * std::sin(A)), KelRound(CY + RY * std::cos(A))};
  }
  // A filled brush draws the projected polygon; with only a pen the outline is drawn; with neither
  // nothing is drawn.
  if (FBrush->Style() != TBrushStyle::bsClear)
    PolygonWithZ(P, Z);
  else if (FPen->Style() != TPenStyle::psClear)
    TCanvas3D::Polyline(P, Z);
}

void TKelCanvas3D::GetCirclePoints(TCirclePoints& P, int X1, int Y1, int X2, int Y2, int Z) const {
  const double CX = (double(X1) + X2) * 0.5, CY = (double(Y1) + Y2) * 0.5;
  const double RX = (double(X2) - X1) * 0.5, RY = (double(Y2) - Y1) * 0.5;
  // P must hold CircleSegments points; each is projected from real coordinates, so the centre is
  // not rounded before projecting.
  for (int i = 0; i < CircleSegments; ++i) {
    const double A = i * 360.0 / (CircleSegments - 1) * DegToRad;
    ProjectPointFloat(P[i], CX + RX * std::sin(A), CY + RY * std::cos(A), Z);
  }
}

void TKelCanvas3D::Sphere(int X, int Y, int Z, double Radius) {
  // The sphere is drawn as a flat circle of the rounded radius at depth Z.
  const int R = KelRound(Radius);
  EllipseWithZ(X - R, Y - R, X + R, Y + R, Z);
}

void TKelCanvas3D::Pie3D(int AXCenter, int AYCenter, int XRadius, int YRadius, int Z0, int Z1,
                         double StartAngle, double EndAngle, bool DarkSides, bool DrawSides,
                         int DonutPercent, const TCustomKelGradient* Gradient, int /*BevelPercent*/,
                         TEdgeStyle EdgeStyle, TKelTransparency Transparency) {
  if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) return;
  const double Span =
      std::clamp(EndAngle - StartAngle, -2 * std::numbers::pi, 2 * std::numbers::pi);
  const int Steps = std::max(2, KelRound(std::abs(Span) / (2 * std::numbers::pi) * CircleSegments));
  // DonutPercent is clamped to 0..100; a span within 1e-9 of a full turn counts as a full circle.
  const double Hole = std::clamp(DonutPercent, 0, 100) * 0.01;
  const bool Full = std::abs(Span) >= 2 * std::numbers::pi - 1e-9;
  // Arc points in the front plane, outer and (for donuts) inner.
  auto ArcPoint = [&](int i, double Scale) {
    const double A = StartAngle + Span * i / Steps;
    return TPoint{SatAdd(AXCenter, KelRound(XRadius * Scale * std::cos(A))),
                  SatAdd(AYCenter, -std::int64_t(KelRound(YRadius * Scale * std::sin(A))))};
  };
  std::vector<TPoint> Outer(Steps + 1), Inner(Steps + 1);
  for (int i = 0; i <= Steps; ++i) {
    Outer[i] = ArcPoint(i, 1);
    // Without a hole every inner point is the centre.
    Inner[i] = Hole > 0 ? ArcPoint(i, Hole) : TPoint{AXCenter, AYCenter};
  }
  // The pie lies on its base: depth Z1 is its top face and Z0 the base, so seen from
  // above the rim shows at the front (below the top face) and a taller slice rises
  // from the same base.
  const std::int64_t Flip = std::int64_t(Z0) + Z1;
  // At swaps the depth inside Z0..Z1: with Z0 10 and Z1 30, At(P, 10) projects at depth 30.
  auto At = [&](const TPoint& P, int Z) {
    return Calculate3DPosition(P, SatAdd(Flip, -std::int64_t(Z)));
  };
  std::unique_ptr<TKelBlend> Blend;
  // With transparency all parts are drawn inside one blend, whose box covers the projected corners
  // of the bounding square at both depths.
  if (Transparency > 0) {
    TPointArray Box = {At(TPoint{AXCenter - XRadius, AYCenter - YRadius}, Z0),
                       At(TPoint{AXCenter + XRadius, AYCenter + YRadius}, Z0),
                       At(TPoint{AXCenter - XRadius, AYCenter - YRadius}, Z1),
                       At(TPoint{AXCenter + XRadius, AYCenter + YRadius}, Z1)};
    Blend = BeginBlending(PolygonBoundingRect(Box), Transparency);
  }
  const bool Patterned = IsPatterned(*FBrush);
  const TColor Base = Patterned ? BackColor() : FBrush->Color();
  // The face polygon at depth Z (outer arc, then the inner arc or the centre back).
  auto FacePolygon = [&](int Z) {
    TPointArray P;
    for (const TPoint& O : Outer)
      P.push_back(At(O, Z));
    if (Hole > 0)
      for (int i = Steps; i >= 0; --i)
        P.push_back(At(Inner[i], Z));
    else if (!Full)
      P.push_back(At(Inner[0], Z));
    return P;
  };
  const TPointArray Front = FacePolygon(Z0);
  // Counter-clockwise on screen in angle order: the front faces the viewer when
  // its area runs anticlockwise (negative) with y downwards; sign flips with Span.
  const bool FrontFaces = (ClockwiseArea(Front) < 0) == (Span > 0);
  auto Quad = [&](const TFourPoints& Q, int Dark) {
    if (!FaceVisible(Q)) return;
    SetFaceColor(Base, DarkSides ? Dark : 0);
    IPoints = Q;
    DrawQuad();
  };
  // When the front face looks away the back face is drawn first, so the sides drawn after it cover
  // it.
  if (!FrontFaces) {
    SetFaceColor(Base, 0);
    Polygon(FacePolygon(Z1));
  }
  const bool Forward = Span > 0;
  // Full circles have no cut faces; the winding of each cut face follows the direction of the span
  // so FaceVisible culls it correctly.
  if (DrawSides && !Full) { // the two cut faces
    const TPoint S0 = At(Inner[0], Z0), S1 = At(Inner[0], Z1), O0 = At(Outer[0], Z0),
                 O1 = At(Outer[0], Z1);
    const TPoint E0 = At(Inner[Steps], Z0), E1 = At(Inner[Steps], Z1), P0 = At(Outer[Steps], Z0),
                 P1 = At(Outer[Steps], Z1);
    if (Forward) {
      Quad({S0, O0, O1, S1}, TopDarkAmount);
      Quad({E1, P1, P0, E0}, TopDarkAmount);
    } else {
      Quad({S1, O1, O0, S0}, TopDarkAmount);
      Quad({E0, P0, P1, E1}, TopDarkAmount);
    }
  }
  for (int i = 0; i < Steps; ++i) { // curved surfaces, inner first
    const int A = Forward ? i : i + 1, B = Forward ? i + 1 : i;
    if (Hole > 0)
      Quad({At(Inner[A], Z0), At(Inner[A], Z1), At(Inner[B], Z1), At(Inner[B], Z0)}, TopDarkAmount);
  }
  // The outer surface is split into one quad per step, each culled by FaceVisible.
  for (int i = 0; i < Steps; ++i) {
    const int A = Forward ? i : i + 1, B = Forward ? i + 1 : i;
    Quad({At(Outer[B], Z0), At(Outer[B], Z1), At(Outer[A], Z1), At(Outer[A], Z0)}, TopDarkAmount);
  }
  ShadePieEdges(EdgeStyle, AXCenter, AYCenter, XRadius, YRadius, Z0, Z1, StartAngle, EndAngle);
  // The brush is reset to the base colour before the front face, which is drawn last so it lies
  // over the sides.
  SetFaceColor(Base, 0);
  if (FrontFaces) {
    if (Gradient && Gradient->Visible()) {
      // The gradient draws on a copy of the front polygon, which is then outlined with a clear
      // brush so only the pen paints over it.
      TPointArray P = Front;
      const_cast<TCustomKelGradient*>(Gradient)->Draw(*this, P, Z0, false);
      const TBrushStyle Old = FBrush->Style();
      FBrush->SetStyle(TBrushStyle::bsClear);
      Polygon(Front);
      FBrush->SetStyle(Old);
    } else {
      Polygon(Front);
    }
  }
  // The blend ends only after every part, so the slice merges with the background as one.
  if (Blend) EndBlending(std::move(Blend));
}

void TKelCanvas3D::Plane3D(const TPoint& A, const TPoint& B, int Z0, int Z1) {
  // A and B at depth Z0 and then B and A at Z1 form a quad standing along the depth.
  IPoints = {Calculate3DPosition(A, Z0), Calculate3DPosition(B, Z0), Calculate3DPosition(B, Z1),
             Calculate3DPosition(A, Z1)};
  DrawQuad();
}

void TKelCanvas3D::PlaneWithZ(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) {
  IPoints = {Calculate3DPosition(P1, Z), Calculate3DPosition(P2, Z), Calculate3DPosition(P3, Z),
             Calculate3DPosition(P4, Z)};
  DrawQuad();
}

void TKelCanvas3D::PlaneFour3D(TFourPoints& Points, int Z0, int Z1) {
  // The caller's points are overwritten with their projections, the first two at depth Z0 and the
  // last two at Z1.
  for (int i = 0; i < 4; ++i)
    ProjectPointFloat(Points[i], Points[i].X, Points[i].Y, i < 2 ? Z0 : Z1);
  IPoints = Points;
  DrawQuad();
}

void TKelCanvas3D::Polygon3D(std::span<const TPoint3D> Points) {
  TPointArray P(Points.size());
  for (size_t i = 0; i < Points.size(); ++i)
    P[i] = Calculate3DPosition(Points[i]);
  Polygon(P);
}

void TKelCanvas3D::RectangleWithZ(const TRect& Rect, int Z) {
  TFourPoints P;
  FourPointsFromRect(Rect, Z, P);
  const TPointArray Projected = Calc3DPoints(P, Z);
  // The four projected corners are copied into the shared quad before it is drawn.
  std::copy(Projected.begin(), Projected.end(), IPoints.begin());
  DrawQuad();
}

void TKelCanvas3D::RectangleY(int Left, int Top, int Right, int Z0, int Z1) {
  // A horizontal plane at y Top, spanning Left..Right across and Z0..Z1 in depth.
  IPoints = {Calculate3DPosition(Left, Top, Z0), Calculate3DPosition(Right, Top, Z0),
             Calculate3DPosition(Right, Top, Z1), Calculate3DPosition(Left, Top, Z1)};
  DrawQuad();
}

void TKelCanvas3D::RectangleZ(int Left, int Top, int Bottom, int Z0, int Z1) {
  // A vertical plane at x Left, spanning Top..Bottom and Z0..Z1.
  IPoints = {Calculate3DPosition(Left, Top, Z0), Calculate3DPosition(Left, Top, Z1),
             Calculate3DPosition(Left, Bottom, Z1), Calculate3DPosition(Left, Bottom, Z0)};
  DrawQuad();
}

void TKelCanvas3D::Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint,
                         int ArrowWidth, int ArrowHeight, int Z0, int Z1, double ArrowPercent) {
  // The start is projected at depth Z0 and the end at Z1; the arrow is then drawn in 2D between
  // them.
  TKelCanvas::Arrow(Filled, ArrowPercent, Calculate3DPosition(FromPoint, Z0),
                    Calculate3DPosition(ToPoint, Z1), ArrowWidth, ArrowHeight);
}

void TKelCanvas3D::StretchDraw(const TRect& Rect, const QImage& Graphic, double Pos,
                               TCanvas3DPlane Plane) {
  // A null image draws nothing, as does a canvas without a painter.
  QPainter* Painter = Graphic.isNull() ? nullptr : FCanvas->BeginPaint();
  if (!Painter) return;
  const int P = KelRound(Pos);
  // Picture corners left-top, right-top, right-bottom, left-bottom on the plane.
  std::array<TPoint3D, 4> C;
  switch (Plane) {
  case TCanvas3DPlane::cpX:
    C = {TPoint3D{P, Rect.Top, Rect.Left}, TPoint3D{P, Rect.Top, Rect.Right},
         TPoint3D{P, Rect.Bottom, Rect.Right}, TPoint3D{P, Rect.Bottom, Rect.Left}};
    break;
  case TCanvas3DPlane::cpY:
    C = {TPoint3D{Rect.Left, P, Rect.Bottom}, TPoint3D{Rect.Right, P, Rect.Bottom},
         TPoint3D{Rect.Right, P, Rect.Top}, TPoint3D{Rect.Left, P, Rect.Top}};
    break;
  default:
    C = {TPoint3D{Rect.Left, Rect.Top, P}, TPoint3D{Rect.Right, Rect.Top, P},
         TPoint3D{Rect.Right, Rect.Bottom, P}, TPoint3D{Rect.Left, Rect.Bottom, P}};
    break;
  }
  QPolygonF Target;
  for (const TPoint3D& Corner : C) {
    const TPoint S = Calculate3DPosition(Corner);
    Target << QPointF(S.X, S.Y);
  }
  // A QPolygonF from a rectangle is closed with five points; its first four are the corners
  // top-left, top-right, bottom-right, bottom-left, matching the order of C.
  const QPolygonF Source(QRectF(0, 0, Graphic.width(), Graphic.height()));
  QTransform Map;
  // When the projected corners admit no mapping, for example a plane seen edge-on, nothing is
  // drawn.
  if (!QTransform::quadToQuad(Source.first(4), Target, Map)) return;
  Painter->save();
  Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The mapping replaces the painter's transform; save and restore put the old transform and
  // composition mode back.
  Painter->setTransform(Map);
  Painter->drawImage(QPointF(0, 0), Graphic);
  Painter->restore();
}

void TKelCanvas3D::Triangle3D(const TTrianglePoints3D& Points, const TTriangleColors3D& Colors) {
  std::array<TPoint, 3> P;
  TrianglePointsTo2D(Points, P);
  // Only the first colour is used, and clNone keeps the current brush colour; the brush keeps the
  // new colour afterwards.
  if (Colors[0] != clNone) FBrush->SetColor(Colors[0]);
  Polygon(P);
}

void TKelCanvas3D::TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, int Z) {
  const std::array<TPoint, 3> P = {Calculate3DPosition(P1, Z), Calculate3DPosition(P2, Z),
                                   Calculate3DPosition(P3, Z)};
  Polygon(P);
}

void TKelCanvas3D::PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z,
                               int DonutPercent, int LastPoint, std::span<const TPoint> Points,
                               int RoundSize, bool IsEllipse) {
  // Smooth shadows are painted into the own bitmap; in every other case the base class draws the
  // shadow.
  if (!Shadow.Smooth() || !FBitmap || FCanvas != FBufferSurface.get() || FMetafiling) {
    TCanvas3D::PaintShadow(Shadow, Rect, Z, DonutPercent, LastPoint, Points, RoundSize, IsEllipse);
    return;
  }
  const int Depth = KelRound(Z);
  // Flushing makes pending painting reach the bitmap before the shadow is painted into it.
  FBufferSurface->Flush();
  if (LastPoint >= 0) {
    // Only the first LastPoint + 1 points are used, limited to the points given: LastPoint 5 with
    // four points uses four.
    const size_t Count = std::min(Points.size(), size_t(LastPoint) + 1);
    const TPointArray P = Calc3DPoints(Points.first(Count), Depth);
    PaintSmoothShadow(*FBitmap, Shadow, TShadowShape::Polygon, PolygonBoundingRect(P), P);
    return;
  }
  // Without a point list the shadow is an ellipse or a rectangle, rounded by RoundSize and with
  // the donut hole passed along.
  PaintSmoothShadow(*FBitmap, Shadow, IsEllipse ? TShadowShape::Ellipse : TShadowShape::Rectangle,
                    RectFromRectZ(Rect, Depth), {}, RoundSize, DonutPercent);
}

} // namespace plotiva
