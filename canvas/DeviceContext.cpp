/*
 * Draws onto a QImage or any other QPaintDevice through a QPainter that is begun on first use.
 * Flush, a target change or destruction ends it. Changes to the pen and brush objects only set
 * dirty flags. Painter() begins the painter if needed, applies mapping and clip to a new one, and
 * reapplies whatever pen or brush is dirty before handing it out. Lines one pixel wide on an image
 * are stepped by an integer rasterizer, while wide strokes, fills, arcs and text go through
 * QPainterPath and the painter.
 */
#include "canvas/DeviceContext.h"

#include "canvas/Canvas.h"

#include "core/Color.h"
#include "core/Math.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace plotiva {

namespace {

// Coordinates beyond this reach are pulled in: the rasterizer stays exact and
// fast, and nothing of the shape that could be seen changes.
constexpr int CoordLimit = 1 << 22;

// The widest span two clamped coordinates can have, from -CoordLimit to CoordLimit.
constexpr double MaxDashLength = 2.0 * CoordLimit;

int Clamp(int V) {
  return std::clamp(V, -CoordLimit, CoordLimit);
}
QPointF Pt(int X, int Y) {
  return QPointF(Clamp(X), Clamp(Y));
}

// pmCopy, pmNop and any other unlisted mode map to plain source-over; drawing under pmNop is
// stopped earlier by Skip().
QPainter::CompositionMode ModeOf(TPenMode Mode) {
  switch (Mode) {
  case TPenMode::pmBlack:
    return QPainter::RasterOp_ClearDestination;
  case TPenMode::pmWhite:
    return QPainter::RasterOp_SetDestination;
  case TPenMode::pmNot:
    return QPainter::RasterOp_NotDestination;
  case TPenMode::pmNotCopy:
    return QPainter::RasterOp_NotSource;
  case TPenMode::pmMergePenNot:
    return QPainter::RasterOp_SourceOrNotDestination;
  case TPenMode::pmMaskPenNot:
    return QPainter::RasterOp_SourceAndNotDestination;
  case TPenMode::pmMergeNotPen:
    return QPainter::RasterOp_NotSourceOrDestination;
  case TPenMode::pmMaskNotPen:
    return QPainter::RasterOp_NotSourceAndDestination;
  case TPenMode::pmMerge:
    return QPainter::RasterOp_SourceOrDestination;
  case TPenMode::pmNotMerge:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case TPenMode::pmMask:
    return QPainter::RasterOp_SourceAndDestination;
  case TPenMode::pmNotMask:
    return QPainter::RasterOp_NotSourceOrNotDestination;
  case TPenMode::pmXor:
    return QPainter::RasterOp_SourceXorDestination;
  case TPenMode::pmNotXor:
    return QPainter::RasterOp_NotSourceXorDestination;
  default:
    return QPainter::CompositionMode_SourceOver;
  }
}

Qt::BrushStyle HatchOf(TBrushStyle Style) {
  switch (Style) {
  case TBrushStyle::bsHorizontal:
    return Qt::HorPattern;
  case TBrushStyle::bsVertical:
    return Qt::VerPattern;
  case TBrushStyle::bsFDiagonal:
    return Qt::FDiagPattern;
  case TBrushStyle::bsBDiagonal:
    return Qt::BDiagPattern;
  case TBrushStyle::bsCross:
    return Qt::CrossPattern;
  case TBrushStyle::bsDiagCross:
    return Qt::DiagCrossPattern;
  case TBrushStyle::bsClear:
    return Qt::NoBrush;
  default:
    return Qt::SolidPattern;
  }
}

// Dash patterns of one-pixel pens, in pixels.
QList<qreal> DashesOf(TPenStyle Style) {
  // Empty means solid. For wide pens MakePen divides these by three, as Qt counts dash lengths in
  // pen widths: at width 3 the pixel lengths come out the same.
  switch (Style) {
  case TPenStyle::psDash:
    return {18, 6};
  case TPenStyle::psDot:
    return {3, 3};
  case TPenStyle::psDashDot:
    return {9, 6, 3, 6};
  case TPenStyle::psDashDotDot:
    return {9, 3, 3, 3, 3, 3};
  case TPenStyle::psAlternate:
    return {1, 1};
  default:
    return {};
  }
}

// The outline of a shape runs through the pixels of its bounding box minus the
// right and bottom one; the fill covers the pixel centres inside it.
QRectF ShapeBox(int X1, int Y1, int X2, int Y2) {
  // Example: X1 = 10, X2 = 14 gives L = 10 and width 3, an outline from x 10 to 13. Reversed
  // corners give the same box, and spans of 0 or 1 give width 0.
  const int L = Clamp(std::min(X1, X2)), R = Clamp(std::max(X1, X2));
  const int T = Clamp(std::min(Y1, Y2)), B = Clamp(std::max(Y1, Y2));
  return QRectF(L, T, std::max(0, R - L - 1), std::max(0, B - T - 1));
}

// Parametric angle (degrees) at which the ray from the centre in direction
// (DX, DY) (y up) meets an ellipse with radii RX, RY.
double RayAngle(double DX, double DY, double RX, double RY) {
  // The direction is scaled onto the unit circle as (DX / RX, DY / RY), which has the same angle
  // as (DX RY, DY RX). With RX = 2 and RY = 1, the ray (1, 1) gives about 63.4 degrees, not 45. A
  // zero direction gives 0.
  if (DX == 0 && DY == 0) return 0;
  return std::atan2(DY * RX, DX * RY) * 180 / std::numbers::pi;
}

} // namespace

TDeviceContext::TDeviceContext() {
  // Changes only mark the state; the next Painter() call reapplies it.
  FPen.OnChange = [this](TGraphicsObject&) { FPenDirty = true; };
  FBrush.OnChange = [this](TGraphicsObject&) { FBrushDirty = true; };
}

TDeviceContext::TDeviceContext(QImage* Image) : TDeviceContext() {
  FImage = Image;
}

TDeviceContext::~TDeviceContext() {
  Flush();
}

void TDeviceContext::SetImage(QImage* Value) {
  // The painter must end on the old target before the next Painter() begins one on the new; image
  // and device exclude each other.
  Flush();
  FImage = Value;
  FDevice = nullptr;
}

void TDeviceContext::SetDevice(QPaintDevice* Value) {
  Flush();
  FDevice = Value;
  FImage = nullptr;
}

void TDeviceContext::SetMapping(const std::optional<std::pair<QRect, QRect>>& WindowViewport) {
  FMapping = WindowViewport;
  // Without a painter the mapping is kept and applied when Painter() begins one.
  if (FPainter) ApplyMapping();
  FPenDirty = true;
}

void TDeviceContext::ApplyMapping() {
  if (FMapping) {
    FPainter->setWindow(FMapping->first);
    FPainter->setViewport(FMapping->second);
  } else {
    FPainter->resetTransform();
    FPainter->setViewTransformEnabled(false);
  }
}

void TDeviceContext::Flush() {
  if (FPainter) FPainter->end();
  // Resetting after end() makes the next Painter() begin afresh, reapplying mapping, clip, pen and
  // brush.
  FPainter.reset();
}

QPainter* TDeviceContext::Painter() {
  // Returns null with no target or when begin() fails, and each caller here tests the result.
  if (!HasImage() && !FDevice) return nullptr;
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FDevice ? FDevice : static_cast<QPaintDevice*>(FImage))) {
      FPainter.reset();
      return nullptr;
    }
    if (FMapping) ApplyMapping();
    // Antialiasing stays off so edges land on whole pixels, as ShapeBox and ThinLines expect; only
    // text is smoothed.
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    if (FClip) FPainter->setClipRegion(*FClip);
    // A fresh painter has Qt's default pen and brush, so both are applied now.
    FPenDirty = FBrushDirty = true;
  }
  if (FPenDirty) ApplyPen();
  if (FBrushDirty) ApplyBrush();
  return FPainter.get();
}

std::optional<TRect> TDeviceContext::ReachableArea() const {
  if (!HasImage() && !FClip) return std::nullopt;
  // An image gives its rect cut to the clip's bounds; with no image the clip's bounds are all that
  // is known, and with neither the result is nullopt. Width and height are added back for an
  // exclusive right and bottom: QRect(0, 0, 100, 50) becomes 0, 0, 100, 50.
  QRect Area = HasImage() ? FImage->rect() : FClip->boundingRect();
  if (FClip) Area &= FClip->boundingRect();
  return MakeRect(Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height());
}

void TDeviceContext::SetPenGeometry(Qt::PenCapStyle Cap, Qt::PenJoinStyle Join,
                                    std::vector<double> UserDashes) {
  // Cap and join matter only to pens wider than one pixel (MakePen, StrokeLines).
  FCap = Cap;
  FJoin = Join;
  // Dashes and gaps from 1 pixel to MaxDashLength: a longer one looks the same on
  // any picture (coordinates are pulled within CoordLimit), and sums stay exact.
  for (double& D : UserDashes)
    D = D >= 1 ? std::min(D, MaxDashLength) : 1.0;
  // Every stored dash now lies between 1 and MaxDashLength; a zero, negative or NaN one became 1.
  FUserDashes = std::move(UserDashes);
  FPenDirty = true;
}

// Background colour and mode are applied with the brush in ApplyBrush and are also read by
// ThinLines and TextOut.
void TDeviceContext::SetBackColor(TColor Value) {
  FBackColor = ColorToRGB(Value);
  FBrushDirty = true;
}

void TDeviceContext::SetBackMode(TCanvasBackMode Value) {
  FBackMode = Value;
  FBrushDirty = true;
}

void TDeviceContext::SetCharSpacing(int Value) {
  // No dirty flag: CurrentQFont builds the font afresh on every call.
  FCharSpacing = Value;
}

QColor TDeviceContext::ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(RedOf(C), GreenOf(C), BlueOf(C));
}

TColor TDeviceContext::FromQRgb(QRgb Value) {
  return RGBColor(qRed(Value), qGreen(Value), qBlue(Value));
}

bool TDeviceContext::PenVisible() const {
  // Width is not considered: a zero-width pen with a visible style still draws one pixel wide.
  return FPen.Style() != TPenStyle::psClear;
}

bool TDeviceContext::BrushVisible() const {
  // A bitmap makes the brush visible even with style bsClear.
  return FBrush.Style() != TBrushStyle::bsClear || !FBrush.Bitmap().isNull();
}

bool TDeviceContext::Skip() const {
  // Line, shape and text drawing return early when this holds; Draw, StretchDraw, FillPath and
  // SetPixel do not test it.
  return FPen.Mode() == TPenMode::pmNop;
}

QPen TDeviceContext::MakePen() const {
  if (!PenVisible()) return QPen(Qt::NoPen);
  QPen P(ToQColor(FPen.Color()));
  const bool Wide = FPen.Width() > 1;
  // Widths 0 and 1 both give a one-pixel pen.
  P.setWidth(std::max(1, FPen.Width()));
  // On a device with a mapping a one-unit pen scales like every other width.
  P.setCosmetic(!Wide && !FDevice);
  // Thin lines end one pixel short of their end point, as device lines do.
  P.setCapStyle(Wide ? FCap : Qt::FlatCap);
  P.setJoinStyle(Wide ? FJoin : Qt::MiterJoin);
  QList<qreal> Dashes;
  // User dashes are in pixels; dividing by the width turns them into Qt's pen-width units, so
  // width 4 and dash 12 give 3 widths, 12 pixels.
  if (FPen.Style() == TPenStyle::psUserStyle) {
    for (double D : FUserDashes)
      Dashes << D / FPen.Width();
  } else {
    for (qreal D : DashesOf(FPen.Style()))
      Dashes << (Wide ? std::max<qreal>(1, D / 3) : D);
  }
  // Qt needs dash and gap pairs; an empty or odd list leaves the pen solid.
  if (Dashes.size() >= 2 && Dashes.size() % 2 == 0) P.setDashPattern(Dashes);
  return P;
}

QBrush TDeviceContext::MakeBrush() const {
  if (!FBrush.Bitmap().isNull()) return QBrush(FBrush.Bitmap());
  const Qt::BrushStyle Style = HatchOf(FBrush.Style());
  if (Style == Qt::NoBrush) return QBrush(Qt::NoBrush);
  return QBrush(ToQColor(FBrush.Color()), Style);
}

// The composition mode travels with the pen because it comes from the pen's raster mode. Text and
// image drawing switch back to source-over inside save/restore.
void TDeviceContext::ApplyPen() {
  FPainter->setPen(MakePen());
  // Vector devices have no raster operations: they draw in copy mode.
  FPainter->setCompositionMode(FDevice ? QPainter::CompositionMode_SourceOver
                                       : ModeOf(FPen.Mode()));
  FPenDirty = false;
}

void TDeviceContext::ApplyBrush() {
  FPainter->setBrush(MakeBrush());
  // Qt uses the background colour under hatch brushes, dashed lines and text when the mode is
  // opaque.
  FPainter->setBackground(ToQColor(FBackColor));
  FPainter->setBackgroundMode(FBackMode == TCanvasBackMode::cbmOpaque ? Qt::OpaqueMode
                                                                      : Qt::TransparentMode);
  FBrushDirty = false;
}

void TDeviceContext::StrokeOutline(const QPainterPath& Path) {
  QPainter* P = Painter();
  if (!P || !PenVisible()) return;
  if (FPen.Width() > 1) // centre wide strokes on the pixel centres
    P->strokePath(Path.translated(0.5, 0.5), P->pen());
  else
    P->strokePath(Path, P->pen());
}

void TDeviceContext::StrokePath(const QPainterPath& Path) {
  if (!Skip()) StrokeOutline(Path);
}

// Fill and outline are separate paths so Polygon can fill here with an empty outline and draw its
// thin edges itself.
void TDeviceContext::FillAndStroke(const QPainterPath& Fill, const QPainterPath& Outline) {
  QPainter* P = Painter();
  if (!P || Skip()) return;
  if (BrushVisible()) P->fillPath(Fill, P->brush());
  StrokeOutline(Outline);
}

// Floor of A / B for B > 0.
static std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
  // Example: FloorDiv(-7, 2) = -((7 + 1) / 2) = -4, where C++ division alone would give -3.
  return A >= 0 ? A / B : -((-A + B - 1) / B);
}

namespace {

// The steps of a thin line along its longer axis. Step i's minor coordinate is
// Minor0 + floor((2 i MinorD + N) / 2N), the nearest pixel with halves rounding
// up, kept as a quotient and a remainder that step without dividing.
struct TLineSteps {
  // Worked case: MinorD = 1, N = 4 and First = 0 give Inc 2, Den 8 and Num 4. Minor starts at
  // Minor0 and Rem at 4, and Rem stays within [0, Den).
  TLineSteps(std::int64_t Minor0, std::int64_t MinorD, std::int64_t N, std::int64_t First)
      : Inc(2 * MinorD), Den(2 * N) {
    const std::int64_t Num = First * Inc + N;
    const std::int64_t Quotient = FloorDiv(Num, Den);
    Minor = Minor0 + Quotient;
    Rem = Num - Quotient * Den;
  }
  // Steps up to and including the one before the minor coordinate changes.
  std::int64_t StepsInRun() const {
    // Smallest k with Rem + k Inc >= Den. In the case above, (8 - 4 + 1) / 2 = 2, so steps 0 and 1
    // share Minor0 and step 2 has Minor0 + 1.
    if (Inc > 0) return (Den - Rem + Inc - 1) / Inc;
    // Smallest k that takes Rem below zero.
    if (Inc < 0) return Rem / -Inc + 1;
    // No minor change (a horizontal or vertical segment): the run never ends.
    return std::numeric_limits<std::int64_t>::max();
  }
  // Count at most StepsInRun(): |Inc| <= Den, so the remainder carries once at most.
  void Advance(std::int64_t Count) {
    Rem += Count * Inc;
    if (Rem >= Den) {
      Rem -= Den;
      ++Minor;
    } else if (Rem < 0) {
      Rem += Den;
      --Minor;
    }
  }
  std::int64_t Minor, Rem;
  const std::int64_t Inc, Den;
};

} // namespace

// Walks each segment pixel by pixel along its major axis, drawing steps 0 to N - 1 and leaving the
// end point to the next segment. The dash phase keeps running across segments.
void TDeviceContext::ThinLines(std::span<const TPoint> Points, bool Closed) {
  QPainter* P = Painter();
  if (!P || Skip() || !PenVisible() || Points.empty()) return;
  if (FDevice) {
    DeviceLines(Points, Closed);
    return;
  }
  QList<qreal> Pattern;
  // User dashes are rounded to whole pixels; they are at least 1 after SetPenGeometry, so a
  // non-empty pattern has a positive length.
  if (FPen.Style() == TPenStyle::psUserStyle)
    for (double D : FUserDashes)
      Pattern << std::round(D);
  else
    Pattern = DashesOf(FPen.Style());
  // An odd count has no matching gap: the line is drawn solid.
  if (Pattern.size() % 2) Pattern.clear();
  std::int64_t PatternLength = 0;
  for (qreal D : Pattern)
    PatternLength += std::int64_t(D);
  // Example with {3, 3}: steps 0 to 2 are on, 3 to 5 off, 6 on again.
  auto IsOn = [&](std::int64_t Step) {
    if (PatternLength == 0) return true;
    std::int64_t Pos = Step % PatternLength;
    for (int i = 0; i < Pattern.size(); ++i) {
      if (Pos < Pattern[i]) return i % 2 == 0;
      Pos -= std::int64_t(Pattern[i]);
    }
    return true;
  };
  const int W = FImage->width(), H = FImage->height();
  // Copy mode writes the pixels straight into the image, inside a shaped clip
  // through its mask; raster modes go through the painter.
  QRect Direct = FImage->rect();
  const bool Fast = FPen.Mode() == TPenMode::pmCopy;
  if (Fast && FClip) Direct &= FClip->boundingRect();
  // A single clip rectangle is covered by Direct alone; only a shaped clip needs the per-pixel
  // mask.
  const uchar* const Mask = Fast && FClip && FClip->rectCount() > 1 ? ShapedClipMask() : nullptr;
  const QRgb OnColor = ToQColor(FPen.Color()).rgb(), OffColor = ToQColor(FBackColor).rgb();
  // Off pixels are drawn only for a dashed pen with an opaque background, in the back colour.
  const bool DrawOff = PatternLength > 0 && FBackMode == TCanvasBackMode::cbmOpaque;
  const bool SolidDirect = Fast && PatternLength == 0;
  uchar* const Bits = Fast ? FImage->bits() : nullptr;
  const qsizetype Stride = FImage->bytesPerLine();
  const int DL = Direct.left(), DT = Direct.top(), DR = Direct.right(), DB = Direct.bottom();
  QPolygon On, Off;
  // Away from the fast path, pixels are gathered and drawn later through the painter so its raster
  // mode applies. On the fast path they are written at once if inside Direct and the mask.
  auto Plot = [&](const QPoint& Pixel, bool IsOnPixel) {
    if (!IsOnPixel && !DrawOff) return;
    if (!Fast) {
      (IsOnPixel ? On : Off) << Pixel;
    } else if (Pixel.x() >= DL && Pixel.x() <= DR && Pixel.y() >= DT && Pixel.y() <= DB &&
               (!Mask || Mask[qsizetype(Pixel.y()) * W + Pixel.x()])) {
      reinterpret_cast<QRgb*>(Bits + Pixel.y() * Stride)[Pixel.x()] =
          IsOnPixel ? OnColor : OffColor;
    }
  };
  // Running step count over all segments, so a dash continues round a corner instead of
  // restarting.
  std::int64_t Phase = 0;
  auto Segment = [&](TPoint A, TPoint B) {
    A = TPoint{Clamp(A.X), Clamp(A.Y)};
    B = TPoint{Clamp(B.X), Clamp(B.Y)};
    const std::int64_t DX = std::int64_t(B.X) - A.X, DY = std::int64_t(B.Y) - A.Y;
    // N steps along the major axis; a zero-length segment draws nothing and leaves the phase
    // unchanged.
    const std::int64_t N = std::max(std::abs(DX), std::abs(DY));
    if (N == 0) return;
    const bool XMajor = std::abs(DX) >= std::abs(DY);
    const std::int64_t Start = XMajor ? A.X : A.Y, Dir = (XMajor ? DX : DY) > 0 ? 1 : -1;
    const std::int64_t Minor0 = XMajor ? A.Y : A.X, MinorD = XMajor ? DY : DX;
    const std::int64_t Limit = XMajor ? W : H;
    // Only the steps whose major coordinate lies on the image are walked.
    std::int64_t First = 0, Last = N - 1;
    if (Dir > 0) {
      // Example: Start = -10, Dir 1, N = 500 and W = 100 give First 9 and Last 110, so the major
      // coordinate runs from -1 to 100. That leaves one step of margin on each side, and the loop
      // stays bounded by the image size however long the line is.
      First = std::max<std::int64_t>(First, -1 - Start);
      Last = std::min<std::int64_t>(Last, Limit - Start);
    } else {
      // Going down, the major coordinate Start - i must lie in -1..Limit, which gives the same
      // bounds mirrored.
      First = std::max<std::int64_t>(First, Start - Limit);
      Last = std::min<std::int64_t>(Last, Start + 1);
    }
    TLineSteps Steps(Minor0, MinorD, N, First);
    if (SolidDirect && XMajor) {
      // A run of steps in one row is one fill: long flat lines cost little.
      for (std::int64_t i = First; i <= Last;) {
        // A run is cut at Last; rows above or below Direct are stepped over without drawing.
        const std::int64_t Run = std::min(Steps.StepsInRun(), Last - i + 1);
        if (Steps.Minor >= DT && Steps.Minor <= DB) {
          const std::int64_t A = Start + i * Dir, B = Start + (i + Run - 1) * Dir;
          const std::int64_t From = std::max<std::int64_t>(std::min(A, B), DL);
          const std::int64_t To = std::min<std::int64_t>(std::max(A, B), DR);
          auto* Row = reinterpret_cast<QRgb*>(Bits + Steps.Minor * Stride);
          if (!Mask) {
            if (From <= To) std::fill(Row + From, Row + To + 1, OnColor);
          } else {
            const uchar* Inside = Mask + Steps.Minor * W;
            for (std::int64_t X = From; X <= To; ++X)
              if (Inside[X]) Row[X] = OnColor;
          }
        }
        i += Run;
        Steps.Advance(Run);
      }
    } else {
      for (std::int64_t i = First; i <= Last; ++i) {
        const std::int64_t Major = Start + i * Dir;
        const QPoint Pixel = XMajor ? QPoint(int(Major), int(Steps.Minor))
                                    : QPoint(int(Steps.Minor), int(Major));
        if (Pixel.x() >= 0 && Pixel.y() >= 0 && Pixel.x() < W && Pixel.y() < H)
          Plot(Pixel, IsOn(Phase + i));
        Steps.Advance(1);
      }
    }
    // Adds all N steps, walked or not, so clipping does not shift the dash pattern.
    Phase += N;
  };
  for (size_t i = 1; i < Points.size(); ++i)
    Segment(Points[i - 1], Points[i]);
  // A single point makes no segment and draws nothing, open or closed.
  if (Closed && Points.size() > 1) Segment(Points.back(), Points.front());
  // Empty on the fast path, whose pixels are already written, or when every pixel fell outside the
  // image.
  if (On.isEmpty() && Off.isEmpty()) return;
  if (PatternLength == 0) { // the painter's pen is the solid thin pen already
    P->drawPoints(On);
    return;
  }
  // Dashed pixels use plain one-pixel pens in the pen and back colours. The composition mode set
  // by ApplyPen stays, and restore() brings the prepared pen back.
  P->save();
  P->setPen(QPen(ToQColor(FPen.Color()), 1));
  P->drawPoints(On);
  if (!Off.isEmpty()) {
    P->setPen(QPen(ToQColor(FBackColor), 1));
    P->drawPoints(Off);
  }
  P->restore();
}

// A W by H byte map, 1 where any clip rectangle covers the pixel, read at offset y W + x. It is
// rebuilt only when its size no longer matches the image; SetClipRegion empties it so a new clip
// is mapped again.
const uchar* TDeviceContext::ShapedClipMask() {
  const int W = FImage->width(), H = FImage->height();
  if (FClipMask.size() != std::size_t(W) * std::size_t(H)) {
    FClipMask.assign(std::size_t(W) * std::size_t(H), 0);
    for (const QRect& Rect : *FClip) {
      const QRect R = Rect & FImage->rect();
      for (int Y = R.top(); Y <= R.bottom(); ++Y)
        std::fill_n(FClipMask.begin() + std::ptrdiff_t(Y) * W + R.left(), R.width(), uchar(1));
    }
  }
  return FClipMask.data();
}

// A vector device gets lines, not pixels: one path through the points.
void TDeviceContext::DeviceLines(std::span<const TPoint> Points, bool Closed) {
  QPainterPath Path(Pt(Points[0].X, Points[0].Y));
  for (size_t i = 1; i < Points.size(); ++i)
    Path.lineTo(Pt(Points[i].X, Points[i].Y));
  if (Closed) Path.closeSubpath();
  StrokeOutline(Path);
}

void TDeviceContext::StrokeLines(std::span<const TPoint> Points) {
  if (Skip() || !PenVisible() || Points.empty()) return;
  // Widths 0 and 1 go to the pixel rasterizer, which forwards to DeviceLines on a device.
  if (FPen.Width() <= 1) {
    ThinLines(Points, false);
    return;
  }
  const bool Dot =
      std::all_of(Points.begin(), Points.end(), [&](const TPoint& P) { return P == Points[0]; });
  if (Dot && FCap != Qt::FlatCap) { // a wide pen still marks a zero-length line with its cap
    const double W = FPen.Width();
    // A square of the pen width centred on the pixel centre: width 5 at (10, 10) spans 8 to 13 and
    // covers pixels 8 to 12.
    const QRectF Cap(Points[0].X + 0.5 - W / 2, Points[0].Y + 0.5 - W / 2, W, W);
    QPainterPath Shape;
    if (FCap == Qt::RoundCap)
      Shape.addEllipse(Cap);
    else
      Shape.addRect(Cap);
    if (QPainter* P = Painter()) P->fillPath(Shape, ToQColor(FPen.Color()));
    return;
  }
  QPainterPath Path(Pt(Points[0].X, Points[0].Y));
  for (size_t i = 1; i < Points.size(); ++i)
    Path.lineTo(Pt(Points[i].X, Points[i].Y));
  StrokeOutline(Path);
}

void TDeviceContext::LineTo(int X, int Y) {
  // Moves the pen position first; a thin line leaves out its end pixel, so chained LineTo calls
  // draw each joint once.
  const TPoint Segment[2] = {FPenPos, TPoint{X, Y}};
  FPenPos = Segment[1];
  StrokeLines(Segment);
}

void TDeviceContext::Polyline(std::span<const TPoint> Points) {
  StrokeLines(Points);
}

void TDeviceContext::Polygon(std::span<const TPoint> Points) {
  // Fewer than two points draw nothing, not even a fill.
  if (Points.size() < 2) return;
  QPainterPath Path;
  Path.setFillRule(Qt::OddEvenFill);
  Path.moveTo(Pt(Points[0].X, Points[0].Y));
  for (size_t i = 1; i < Points.size(); ++i)
    Path.lineTo(Pt(Points[i].X, Points[i].Y));
  Path.closeSubpath();
  if (FPen.Width() > 1) {
    FillAndStroke(Path, Path);
    return;
  }
  // Thin pens: fill with no outline, then the rasterizer draws the closed edge so it matches
  // Polyline pixels.
  FillAndStroke(Path, QPainterPath());
  ThinLines(Points, true);
}

void TDeviceContext::Rectangle(int X0, int Y0, int X1, int Y1) {
  const QRectF Box = ShapeBox(X0, Y0, X1, Y1);
  QPainterPath Outline;
  Outline.addRect(Box);
  QPainter* P = Painter();
  if (!P || Skip()) return;
  if (BrushVisible()) P->fillRect(Box, P->brush());
  if (FPen.Width() > 1) {
    StrokeOutline(Outline);
    return;
  }
  // Example: Rectangle(0, 0, 10, 5) gives Box 0, 0, 9, 4, so the thin edges cover pixels 0 to 9
  // and 0 to 4, inside the exclusive corner.
  const int L = int(Box.left()), T = int(Box.top()), R = int(Box.right()), B = int(Box.bottom());
  if (R == L || B == T) { // a line one pixel thick, both ends included
    // Rectangle(0, 0, 1, 5) has R == L = 0 and B = 4. The line to (0, 5) draws steps 0 to 4, all
    // five pixels, since the end pixel is never drawn.
    const TPoint Line[2] = {{L, T}, R == L ? TPoint{L, B + 1} : TPoint{R + 1, T}};
    ThinLines(Line, false);
    return;
  }
  const TPoint Corners[4] = {{L, T}, {R, T}, {R, B}, {L, B}};
  ThinLines(Corners, true);
}

void TDeviceContext::FillRect(const TRect& Rect) {
  QPainter* P = Painter();
  // Uses only the brush; Right and Bottom are exclusive, and an empty or inverted rectangle draws
  // nothing.
  if (!P || Skip() || !BrushVisible()) return;
  const int L = Clamp(Rect.Left), T = Clamp(Rect.Top), R = Clamp(Rect.Right),
            B = Clamp(Rect.Bottom);
  if (R <= L || B <= T) return;
  P->fillRect(QRect(L, T, R - L, B - T), P->brush());
}

void TDeviceContext::Ellipse(int X1, int Y1, int X2, int Y2) {
  QPainterPath Path;
  Path.addEllipse(ShapeBox(X1, Y1, X2, Y2));
  FillAndStroke(Path, Path);
}

void TDeviceContext::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  const QRectF Box = ShapeBox(X1, Y1, X2, Y2);
  QPainterPath Path;
  // Half of X3 and Y3 become the corner radii, capped at half the box: X3 = 20 gives 10.
  Path.addRoundedRect(Box, std::min<qreal>(std::abs(double(X3)) / 2.0, Box.width() / 2),
                      std::min<qreal>(std::abs(double(Y3)) / 2.0, Box.height() / 2));
  FillAndStroke(Path, Path);
}

QPainterPath TDeviceContext::ArcPath(int Left, int Top, int Right, int Bottom, int StartX,
                                     int StartY, int EndX, int EndY, bool ToCentre) const {
  const QRectF Box = ShapeBox(Left, Top, Right, Bottom);
  const QPointF C = Box.center();
  const double RX = Box.width() / 2, RY = Box.height() / 2;
  // Y is flipped so angles grow counter-clockwise on screen, as QPainterPath arc angles do.
  const double A0 = RayAngle(Clamp(StartX) - C.x(), C.y() - Clamp(StartY), RX, RY);
  const double A1 = RayAngle(Clamp(EndX) - C.x(), C.y() - Clamp(EndY), RX, RY);
  // A1 - A0 lies within -360..360, so adding 720 keeps fmod positive: A0 = 170 and A1 = -170 give
  // a sweep of 20 degrees counter-clockwise.
  double Sweep = std::fmod(A1 - A0 + 720.0, 360.0);
  if (Sweep < 1e-9) Sweep = 360; // coincident rays: the whole ellipse
  QPainterPath Path;
  // A pie runs from the centre to the arc's start, along the arc and back; an arc starts on the
  // ellipse and stays open.
  if (ToCentre) {
    Path.moveTo(C);
    Path.arcTo(Box, A0, Sweep);
    Path.closeSubpath();
  } else {
    Path.arcMoveTo(Box, A0);
    Path.arcTo(Box, A0, Sweep);
  }
  return Path;
}

void TDeviceContext::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                         int EndY) {
  if (Skip()) return;
  StrokeOutline(ArcPath(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, false));
}

void TDeviceContext::Pie(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                         int EndY) {
  const QPainterPath Path = ArcPath(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, true);
  FillAndStroke(Path, Path);
}

QFont TDeviceContext::CurrentQFont() const {
  QFont F(FFont.Name());
  // Height is a pixel size whatever its sign, kept within 1 to 4096; 0 becomes 1.
  F.setPixelSize(int(std::clamp<std::int64_t>(std::abs(std::int64_t(FFont.Height())), 1, 4096)));
  const TFontStyles S = FFont.Style();
  F.setBold(S & fsBold);
  F.setItalic(S & fsItalic);
  F.setUnderline(S & fsUnderline);
  F.setStrikeOut(S & fsStrikeOut);
  if (FCharSpacing != 0) F.setLetterSpacing(QFont::AbsoluteSpacing, FCharSpacing);
  return F;
}

int TDeviceContext::TextWidth(const QString& Text) const {
  return QFontMetrics(CurrentQFont()).horizontalAdvance(Text);
}

// The text is ignored: every string has the font's line height.
int TDeviceContext::TextHeight(const QString&) const {
  return QFontMetrics(CurrentQFont()).height();
}

// Offset of the baseline start from the reference point, by the alignment flags.
QPointF TDeviceContext::TextOrigin(const QString& Text) const {
  const QFontMetrics M(CurrentQFont());
  double DX = 0;
  // The masks pick the horizontal and vertical alignment flags; anything else leaves left and top.
  switch (FTextAlign & 6) {
  case TA_RIGHT:
    DX = -M.horizontalAdvance(Text);
    break;
  case TA_CENTER:
    DX = -KelDiv(M.horizontalAdvance(Text), 2);
    break;
  default:
    break;
  }
  // Top alignment puts the reference point at the top of the text cell, one ascent above the
  // baseline.
  double DY = M.ascent();
  switch (FTextAlign & 24) {
  case TA_BOTTOM:
    DY = -M.descent();
    break;
  case TA_BASELINE:
    DY = 0;
    break;
  default:
    break;
  }
  return QPointF(DX, DY);
}

TRect TDeviceContext::TextBox(int X, int Y, const QString& Text) const {
  const QFontMetrics M(CurrentQFont());
  const QPointF O = TextOrigin(Text);
  // Example: left-top alignment, ascent 12 and descent 3 at (10, 20) put the baseline at 32 and
  // the box from 20 to 35.
  const int L = X + int(O.x()), Base = Y + int(O.y());
  return MakeRect(L, Base - M.ascent(), L + M.horizontalAdvance(Text), Base + M.descent());
}

QPainterPath TDeviceContext::TextPath(int X, int Y, const QString& Text, double Angle) const {
  QPainterPath Path;
  Path.addText(TextOrigin(Text), CurrentQFont(), Text);
  QTransform T;
  T.translate(Clamp(X), Clamp(Y));
  // Negative because y points down: a positive Angle turns the text counter-clockwise on screen,
  // about the reference point.
  T.rotate(-Angle);
  return T.map(Path);
}

void TDeviceContext::TextOut(int X, int Y, const QString& Text, double Angle) {
  QPainter* P = Painter();
  if (!P || Skip() || Text.isEmpty()) return;
  const QFont F = CurrentQFont();
  const QFontMetrics M(F);
  const QPointF O = TextOrigin(Text);
  P->save();
  // Text uses plain painting whatever the pen mode; save/restore keeps the painter's state for
  // later calls.
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->translate(Clamp(X), Clamp(Y));
  P->rotate(-Angle);
  // The opaque box covers the text cell, advance by line height, in the rotated frame.
  if (FBackMode == TCanvasBackMode::cbmOpaque)
    P->fillRect(QRectF(O.x(), O.y() - M.ascent(), M.horizontalAdvance(Text), M.height()),
                ToQColor(FBackColor));
  P->setFont(F);
  P->setPen(ToQColor(FFont.Color()));
  if (FCharacterAngle == 0) {
    P->drawText(O, Text);
  } else { // each character turned about its own origin
    // Characters advance along the rotated baseline by their own widths, so pairs are not kerned.
    double Advance = O.x();
    for (const QChar Ch : Text) {
      P->save();
      P->translate(Advance, O.y());
      P->rotate(-FCharacterAngle);
      P->drawText(QPointF(0, 0), QString(Ch));
      P->restore();
      Advance += M.horizontalAdvance(Ch);
    }
  }
  P->restore();
}

TColor TDeviceContext::GetPixel(int X, int Y) const {
  // clNone for positions off the image and for targets without an image.
  if (!HasImage() || !FImage->valid(X, Y)) return clNone;
  return FromQRgb(FImage->pixel(X, Y));
}

void TDeviceContext::SetPixel(int X, int Y, TColor Value) {
  if (!HasImage() || !FImage->valid(X, Y)) return;
  // Respects the clip but not the pen mode or Skip().
  if (FClip && !FClip->contains(QPoint(X, Y))) return;
  FImage->setPixel(X, Y, ToQColor(Value).rgb());
}

void TDeviceContext::Draw(int X, int Y, const QImage& Graphic) {
  QPainter* P = Painter();
  if (!P || Graphic.isNull()) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->drawImage(QPoint(Clamp(X), Clamp(Y)), Graphic);
  P->restore();
}

void TDeviceContext::StretchDraw(const TRect& Rect, const QImage& Graphic) {
  QPainter* P = Painter();
  if (!P || Graphic.isNull() || Rect.IsEmpty()) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const int L = Clamp(Rect.Left), T = Clamp(Rect.Top);
  P->drawImage(QRect(L, T, Clamp(Rect.Right) - L, Clamp(Rect.Bottom) - T), Graphic);
  P->restore();
}

void TDeviceContext::FillPath(const QPainterPath& Path, const QBrush& Brush) {
  QPainter* P = Painter();
  if (!P) return;
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->fillPath(Path, Brush);
  P->restore();
}

void TDeviceContext::SetClipRegion(const std::optional<QRegion>& Value) {
  FClip = Value;
  // Emptying the mask makes ShapedClipMask rebuild it for the new clip.
  FClipMask.clear();
  // Without a painter the clip is applied when Painter() begins one; nullopt turns clipping off.
  if (!FPainter) return;
  if (FClip)
    FPainter->setClipRegion(*FClip);
  else
    FPainter->setClipping(false);
}

} // namespace plotiva
