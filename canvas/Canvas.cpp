/*
 * Implements the drawing layer that charts paint through. TKelCanvas points its pen, brush and
 * font at the state of a device context, either its own or a reference one. It turns chart pens,
 * brushes, fonts and gradients into that state and adds text effects, markup text, arrows, 3D
 * frames, convex hulls and blending. TCanvas3D projects 3D coordinates with Calculate3DPosition
 * and passes the resulting 2D points to the same primitives. A chart font and the canvas it was
 * last given to point at each other through IFont and ICanvas, so either side can clear the other.
 */
#include "canvas/Canvas.h"

#include "canvas/Blend.h"
#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/DeviceContext.h"
#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "canvas/Shadow.h"
#include "canvas/View3DOptions.h"

#include <QPolygon>
#include "core/Color.h"
#include "core/Math.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace plotiva {

int CylinderSides = 16;
int ConeDefaultPercent = 0;

// Each channel is lowered by Amount and floored at 0; for example, (200, 100, 50) darkened by 128
// becomes (72, 0, 0).
TColor DarkenColor(TColor Color, int Amount) {
  const TColor C = ColorToRGB(Color);
  auto Down = [Amount](int V) { return std::max(0, V - Amount); };
  return RGBColor(Down(RedOf(C)), Down(GreenOf(C)), Down(BlueOf(C)));
}

TColor LightenColor(TColor Color, int Amount) {
  const TColor C = ColorToRGB(Color);
  auto Up = [Amount](int V) { return std::min(255, V + Amount); };
  return RGBColor(Up(RedOf(C)), Up(GreenOf(C)), Up(BlueOf(C)));
}

bool TurnsClockwise(TPoint P0, TPoint P1, TPoint P2) {
  // The cross product of the edges leaving P1 is taken in double so large coordinates cannot
  // overflow int; a negative value counts as clockwise, and collinear points give false.
  const double Cross =
      (double(P0.X) - P1.X) * (double(P2.Y) - P1.Y) - (double(P2.X) - P1.X) * (double(P0.Y) - P1.Y);
  return Cross < 0;
}

bool PointInPolygon(std::span<const TPoint> Points, int X, int Y) {
  QPolygon Poly;
  Poly.reserve(qsizetype(Points.size()));
  for (const TPoint& P : Points)
    Poly << QPoint(P.X, P.Y);
  // With the odd-even rule, areas that a self-crossing outline encloses twice count as outside.
  return Poly.containsPoint(QPoint(X, Y), Qt::OddEvenFill);
}

TRect PolygonBoundingRect(std::span<const TPoint> Points) {
  // An empty span gives a default-constructed rectangle.
  if (Points.empty()) return TRect{};
  TRect R{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TPoint& P : Points) {
    R.Left = std::min(R.Left, P.X);
    R.Top = std::min(R.Top, P.Y);
    R.Right = std::max(R.Right, P.X);
    R.Bottom = std::max(R.Bottom, P.Y);
  }
  return R;
}

// TKelCanvas ----------------------------------------------------------------------------

namespace {
// This switch is shared by the whole process rather than held per canvas.
bool FastPenOffered = true;
} // namespace

bool FastPenAvailable() {
  return FastPenOffered;
}

void SetFastPenAvailable(bool Value) {
  FastPenOffered = Value;
}

TKelCanvas::TKelCanvas() : FOwnSurface(std::make_unique<TDeviceContext>()) {
  // A new canvas starts out drawing into its own surface.
  SetReferenceCanvas(nullptr);
}

// A chart font and the canvas it was last given to point at each other, and
// only the pair of them does: either side clears the other when it goes.
TKelCanvas::~TKelCanvas() {
  ForgetLastFont();
}

void TKelCanvas::ForgetLastFont() {
  if (IFont && IFont->ICanvas == this) IFont->ICanvas = nullptr;
  IFont = nullptr;
}

void TKelCanvas::SetReferenceCanvas(TDeviceContext* Value) {
  // A null value falls back to the own surface. The pen, brush and font pointers belong to the
  // chosen context and must be taken again, and a visible gradient from earlier drawing is hidden.
  FCanvas = Value ? Value : FOwnSurface.get();
  FPen = &FCanvas->Pen();
  FBrush = &FCanvas->Brush();
  FFont = &FCanvas->Font();
  if (FGradient) FGradient->SetVisible(false);
}

TKelGradient& TKelCanvas::Gradient() {
  // The gradient is created only on first use; ActiveGradient and AssignBrush test for it without
  // creating it.
  if (!FGradient) FGradient = std::make_unique<TKelGradient>();
  return *FGradient;
}

TKelGradient* TKelCanvas::ActiveGradient() const {
  // A clear brush suppresses any gradient, visible or not.
  if (!FGradient || !FGradient->Visible() || FBrush->Style() == TBrushStyle::bsClear)
    return nullptr;
  return FGradient.get();
}

void TKelCanvas::SetCharSpacing(int Extra) {
  // The device is touched only when the spacing actually changes.
  if (FCanvas->CharSpacing() != Extra) FCanvas->SetCharSpacing(Extra);
}

void TKelCanvas::ApplyPenMode(const TChartPen& Pen) {
  // The chart pen's mode is passed on only for pens wider than one pixel without round ends; other
  // pens keep the current mode.
  if (Pen.Width() > 1 && Pen.EndStyle() != TPenEndStyle::esRound) FPen->SetMode(Pen.Mode());
}

void TKelCanvas::ResetState() {
  FPen->SetColor(clBlack);
  FPen->SetWidth(1);
  FPen->SetStyle(TPenStyle::psSolid);
  FPen->SetMode(TPenMode::pmCopy);
  FCanvas->SetPenGeometry(Qt::RoundCap, Qt::RoundJoin);
  FBrush->SetColor(clWhite);
  FBrush->SetStyle(TBrushStyle::bsSolid);
  FBrush->SetBitmap(QImage());
  FFont->SetColor(clBlack);
  FFont->SetStyle(0);
  FFont->SetCharset(1);
  FFont->SetName(TFont::DefaultName);
  FFont->SetSize(TFont::DefaultSize);
  // The gradient is reset by copying from a default-constructed one, and only if one was ever
  // created.
  if (FGradient) {
    TKelGradient Defaults;
    FGradient->Assign(Defaults);
  }
  ITransp = 0;
  ForgetLastFont();
  SetBackColor(clWhite);
  SetBackMode(TCanvasBackMode::cbmTransparent);
  SetTextAlign(TA_LEFT | TA_TOP);
}

void TKelCanvas::AssignBrush(const TChartBrush& ABrush) {
  AssignBrush(ABrush, ABrush.Color(), clNone);
}

void TKelCanvas::AssignBrush(const TChartBrush& ABrush, TColor ABackColor) {
  AssignBrush(ABrush, ABrush.Color(), ABackColor);
}

void TKelCanvas::AssignBrushColor(const TChartBrush& ABrush, TColor AColor, TColor ABackColor) {
  AssignBrush(ABrush, AColor, ABackColor);
}

void TKelCanvas::AssignBrush(const TChartBrush& ABrush, TColor AColor, TColor ABackColor) {
  // Monochrome output fills with white whatever colour was asked for.
  if (Monochrome()) AColor = clWhite;
  QImage Pattern;
  // A non-empty picture wins over the brush bitmap; with neither, a plain coloured fill follows.
  if (TKelPicture* Picture = ABrush.ExistingImage(); Picture && !Picture->Empty())
    Pattern = Picture->Filtered().convertToFormat(QImage::Format_RGB32);
  else if (!ABrush.Bitmap().isNull())
    Pattern = ABrush.Bitmap();
  if (!Pattern.isNull()) {
    // Two-colour patterns draw their set bits in the brush colour (the device's
    // text colour) and the others in the back colour.
    if (Pattern.format() == QImage::Format_Mono || Pattern.format() == QImage::Format_MonoLSB)
      Pattern.setColorTable(
          {TDeviceContext::ToQColor(AColor).rgb(),
           TDeviceContext::ToQColor(ABackColor == clNone ? clWhite : ABackColor).rgb()});
    // For a pattern fill, the bitmap carries the fill and the style is set to clear; the back mode
    // becomes opaque with ABackColor.
    FBrush->SetStyle(TBrushStyle::bsClear);
    FBrush->SetBitmap(Pattern);
    SetBackMode(TCanvasBackMode::cbmOpaque);
    SetBackColor(ABackColor);
  } else {
    FBrush->SetBitmap(QImage());
    FBrush->SetColor(AColor);
    FBrush->SetStyle(ABrush.Style());
    // clNone makes the background transparent; a solid brush with a real back colour leaves the
    // back mode as it was.
    if (ABackColor == clNone) {
      SetBackMode(TCanvasBackMode::cbmTransparent);
    } else if (ABrush.Style() != TBrushStyle::bsSolid) {
      SetBackMode(TCanvasBackMode::cbmOpaque);
      SetBackColor(ABackColor);
    }
  }
  // The brush's gradient replaces the canvas gradient; a brush without one hides any left over
  // from earlier drawing.
  if (const TKelGradient* G = ABrush.ExistingGradient())
    Gradient().Assign(*G);
  else if (FGradient)
    FGradient->SetVisible(false);
}

void TKelCanvas::AssignVisiblePen(const TPen& APen) {
  AssignVisiblePenColor(APen, APen.Color());
}

void TKelCanvas::AssignVisiblePenColor(const TPen& APen, TColor AColor) {
  if (Monochrome()) AColor = clBlack;
  const auto* Chart = dynamic_cast<const TChartPen*>(&APen);
  // An invisible chart pen only clears the pen style; the rest of the pen state is not assigned.
  if (Chart && !Chart->Visible()) {
    FPen->SetStyle(TPenStyle::psClear);
    return;
  }
  FPen->Assign(APen);
  FPen->SetColor(AColor);
  FCanvas->SetPenGeometry(Qt::RoundCap, Qt::RoundJoin);
  // Plain pens, and canvases that support full rotation, keep the round caps and joins set just
  // above.
  if (!Chart || SupportsFullRotation()) return;
  // Small dots, caps and joins come with the device pen built from the chart pen.
  const QPen Device = DevicePen(*Chart, ColorToRGB(AColor));
  std::vector<double> Dashes;
  if (Device.style() == Qt::CustomDashLine)
    for (qreal D : Device.dashPattern())
      Dashes.push_back(D * std::max<qreal>(1, Device.widthF()));
  if (!Dashes.empty()) FPen->SetStyle(TPenStyle::psUserStyle);
  // Small dots apply only when the device pen brought no custom dashes.
  if (Chart->SmallDots() && Dashes.empty()) FPen->SetStyle(TPenStyle::psAlternate);
  FCanvas->SetPenGeometry(Device.capStyle(), Device.joinStyle(), std::move(Dashes));
  ApplyPenMode(*Chart);
}

void TKelCanvas::AssignFont(TKelFont& AFont) {
  FFont->Assign(AFont);
  // Text zoom scales the size with a minimum of 1; for example, size 10 at zoom 150 becomes 15.
  if (IZoomText && FFontZoom != 100)
    FFont->SetSize(std::max(1, KelRound(AFont.Size() * FFontZoom * 0.01)));
  if (Monochrome()) FFont->SetColor(clBlack);
  SetCharSpacing(AFont.InterCharSize());
  if (const TKelFontGradient* G = AFont.ExistingGradient())
    Gradient().Assign(*G);
  else if (FGradient)
    FGradient->SetVisible(false);
  // Switching to another font first clears the link from the font this canvas held before.
  if (IFont != &AFont) ForgetLastFont();
  // A font is linked to one canvas at a time: the one that used it before lets go.
  if (AFont.ICanvas && AFont.ICanvas != this) AFont.ICanvas->ClearLastFont(&AFont);
  // Setting both sides here keeps the pairing that the destructor and ForgetLastFont rely on.
  IFont = &AFont;
  AFont.ICanvas = this;
}

std::unique_ptr<TKelBlend> TKelCanvas::BeginBlending(const TRect& R,
                                                     TKelTransparency Transparency) {
  // Bit 0x80 is masked off, so 0x80 | 40 is stored as 40.
  ITransp = Transparency & ~0x80;
  return std::make_unique<TKelBlend>(*this, R);
}

void TKelCanvas::EndBlending(std::unique_ptr<TKelBlend> Blend) {
  // The transparency stored by BeginBlending is applied, then cleared, whether or not a blend was
  // passed in.
  if (Blend) Blend->DoBlend(ITransp);
  ITransp = 0;
}

TPoint TKelCanvas::RayPoint(int Left, int Top, int Right, int Bottom, double Degrees) {
  // Screen Y grows downward, so the sine term is subtracted: 0 degrees points right and 90 degrees
  // points up from the centre.
  const int RX = HalfSpan(Left, Right), RY = HalfSpan(Top, Bottom);
  const double A = Degrees * std::numbers::pi / 180;
  return TPoint{SatAdd(KelRound(RX * std::cos(A)), MidPoint(Left, Right)),
                SatAdd(MidPoint(Top, Bottom), -std::int64_t(KelRound(RY * std::sin(A))))};
}

void TKelCanvas::Arc(int Left, int Top, int Right, int Bottom, double StartAngle, double EndAngle) {
  const TPoint S = RayPoint(Left, Top, Right, Bottom, StartAngle),
               E = RayPoint(Left, Top, Right, Bottom, EndAngle);
  Arc(Left, Top, Right, Bottom, S.X, S.Y, E.X, E.Y);
}

void TKelCanvas::Frame3D(TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  FPen->SetWidth(1);
  FPen->SetStyle(TPenStyle::psSolid);
  // Right and Bottom are pulled in by one so that the rings are drawn on pixels inside the given
  // rectangle.
  Rect.Bottom = SatAdd(Rect.Bottom, -1);
  Rect.Right = SatAdd(Rect.Right, -1);
  int Ring = 0;
  // Rings stop once the rectangle is used up; the rest only shrinks it.
  for (; Ring < Width && Rect.Left <= Rect.Right && Rect.Top <= Rect.Bottom; ++Ring) {
    FPen->SetColor(TopColor);
    const TPoint Top[3] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    Polyline(Top);
    FPen->SetColor(BottomColor);
    const TPoint Bottom[3] = {
        {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {SatAdd(Rect.Left, -1), Rect.Bottom}};
    Polyline(Bottom);
    Rect = MakeRect(SatAdd(Rect.Left, 1), SatAdd(Rect.Top, 1), SatAdd(Rect.Right, -1),
                    SatAdd(Rect.Bottom, -1));
  }
  // Rings that could not be drawn still shrink the rectangle, and the +1 undoes the earlier -1.
  // For example, width 2 on 0,0,100,100 draws two rings and leaves 2,2,98,98.
  const std::int64_t Rest = std::max(0, Width - Ring);
  Rect = MakeRect(SatAdd(Rect.Left, Rest), SatAdd(Rect.Top, Rest), SatAdd(Rect.Right, 1 - Rest),
                  SatAdd(Rect.Bottom, 1 - Rest));
}

int TKelCanvas::PlainTextWidth(const QString& St) {
  return FCanvas->TextWidth(St);
}
int TKelCanvas::PlainTextHeight(const QString& St) {
  return FCanvas->TextHeight(St);
}

namespace {
// Visible shadow-like effects of a chart font (the shadow, then the emboss).
template <class F> int SumEffects(const TKelFont* Font, F Size) {
  if (!Font) return 0;
  std::int64_t Sum = 0;
  // Shadow and emboss offsets count by absolute value, summed in 64 bits.
  if (const TKelShadow* S = Font->ExistingShadow(); S && S->Visible())
    Sum += std::abs(std::int64_t(Size(*S)));
  if (const TKelEmboss* E = Font->ExistingEmboss(); E && E->Visible())
    Sum += std::abs(std::int64_t(Size(*E)));
  // Adding 0 with SatAdd clamps the 64-bit sum into int range.
  return SatAdd(Sum, 0);
}
} // namespace

int TKelCanvas::EffectsWidth() const {
  return SumEffects(IFont, [](const TKelShadow& S) { return S.HorizSize(); });
}

int TKelCanvas::EffectsHeight() const {
  return SumEffects(IFont, [](const TKelShadow& S) { return S.VertSize(); });
}

int TKelCanvas::TextWidth(const QString& St) {
  // Measured text includes the room taken by the effects of the chart font assigned last, or none
  // if that link was cleared.
  return SatAdd(PlainTextWidth(St), EffectsWidth());
}
int TKelCanvas::TextHeight(const QString& St) {
  return SatAdd(PlainTextHeight(St), EffectsHeight());
}

// Canvases without shaped clipping clip to the bounding rectangle.
void TKelCanvas::ClipRectangle(const TRect& Rect, int, int) {
  ClipRectangle(Rect);
}

void TKelCanvas::ClipEllipse(const TRect& Rect, bool) {
  // An ellipse is clipped by its bounding rectangle, so the corners outside the ellipse are not
  // clipped away.
  ClipRectangle(Rect);
}

void TKelCanvas::ClipPolygon(std::span<const TPoint> Points, bool) {
  ClipRectangle(PolygonBoundingRect(Points));
}

void TKelCanvas::DoHorizLine(int X0, int X1, int Y) {
  MoveTo(X0, Y);
  LineTo(X1, Y);
}

void TKelCanvas::DoVertLine(int X, int Y0, int Y1) {
  MoveTo(X, Y0);
  LineTo(X, Y1);
}

void TKelCanvas::Line(int X0, int Y0, int X1, int Y1) {
  MoveTo(X0, Y0);
  LineTo(X1, Y1);
}

namespace {

// The plain lines of a markup text: split at line breaks (<br>), every other tag
// dropped and the common entities decoded.
QStringList MarkupLines(const QString& Text) {
  // The static expressions are compiled once and shared by every call.
  static const QRegularExpression Break(QStringLiteral("<br\\s*/?>"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression Tag(QStringLiteral("<[^>]*>"));
  QStringList Lines = Text.split(Break);
  for (QString& Line : Lines) {
    Line.remove(Tag);
    // &amp; is decoded last, so "&amp;lt;" becomes the text "&lt;" and not "<".
    Line.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  }
  return Lines;
}

} // namespace

// The markup renderer draws each line below the previous one.
void TKelCanvas::TextOut(int X, int Y, const QString& Text, bool AllowHtml) {
  if (!AllowHtml) {
    TextOut(X, Y, Text);
    return;
  }
  // Every line advances by the same font height, whatever its content.
  const int LineHeight = FontHeight();
  int LineY = Y;
  for (const QString& Line : MarkupLines(Text)) {
    TextOut(X, LineY, Line);
    LineY += LineHeight;
  }
}

int TKelCanvas::HtmlTextWidth(const QString& Text) {
  int Widest = 0;
  // The markup width is that of the widest line; empty text gives 0.
  for (const QString& Line : MarkupLines(Text))
    Widest = std::max(Widest, TextWidth(Line));
  return Widest;
}

TPointArray TKelCanvas::GetArrowPoints(double ArrowPercent, const TPoint& FromPoint,
                                       const TPoint& ToPoint, int ArrowWidth, int ArrowHeight) {
  const double DX = double(ToPoint.X) - FromPoint.X;
  // Y is flipped so that the angle follows the usual mathematical orientation.
  const double DY = double(FromPoint.Y) - ToPoint.Y;
  const double D = std::hypot(DX, DY);
  // A zero-length or non-finite arrow gives no points; Arrow checks for this and draws nothing.
  if (D == 0 || !std::isfinite(D)) return {};
  // The head is never longer than the whole arrow.
  ArrowHeight = std::min(ArrowHeight, KelRound(D));
  const double Sin = DY / D, Cos = DX / D;
  // Into the frame where the arrow points along the first axis, and back.
  auto Turn = [&](const TPoint& P) {
    return TFloatPoint{P.X * Cos - P.Y * Sin, P.X * Sin + P.Y * Cos};
  };
  auto Back = [&](double X, double Y) {
    return TPoint{KelRound(X * Cos + Y * Sin), KelRound(-X * Sin + Y * Cos)};
  };
  const TFloatPoint Tail = Turn(FromPoint), Tip = Turn(ToPoint);
  const double G = Tip.Y;
  // G is the shaft's line in the turned frame, and H is half the shaft's thickness; for example,
  // width 20 at 50 percent gives H = 5, a shaft 10 wide.
  const double H = ArrowWidth * ArrowPercent * 0.005;
  const double Base = Tip.X - ArrowHeight;
  const double Half = ArrowWidth / 2.0;
  // The seven points are the two tail corners, the two points where the shaft meets the head, the
  // two head corners and the tip.
  return {
      Back(Tail.X, G + H),  Back(Tail.X, G - H), Back(Base, G - H), Back(Base, G - Half), ToPoint,
      Back(Base, G + Half), Back(Base, G + H)};
}

void TKelCanvas::Arrow(bool Filled, double ArrowPercent, const TPoint& FromPoint,
                       const TPoint& ToPoint, int ArrowWidth, int ArrowHeight) {
  const TPointArray P = GetArrowPoints(ArrowPercent, FromPoint, ToPoint, ArrowWidth, ArrowHeight);
  if (P.empty()) return;
  if (Filled) {
    Polygon(P);
    return;
  }
  // Unfilled arrows are a shaft and two head sides running from the tip to the head corners P[5]
  // and P[3].
  MoveTo(FromPoint);
  LineTo(ToPoint);
  LineTo(P[5]);
  MoveTo(ToPoint);
  LineTo(P[3]);
}

bool TKelCanvas::ConvexHull(TPointArray& Points) {
  // This is a monotone chain: points are sorted by X, then Y, and duplicates are removed so that
  // each appears once.
  std::sort(Points.begin(), Points.end(), [](const TPoint& A, const TPoint& B) {
    return A.X < B.X || (A.X == B.X && A.Y < B.Y);
  });
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  // With fewer than three distinct points, Points is left sorted and deduplicated, and the result
  // is false.
  if (Points.size() < 3) return false;
  auto Cross = [](const TPoint& O, const TPoint& A, const TPoint& B) {
    return (double(A.X) - O.X) * (double(B.Y) - O.Y) - (double(A.Y) - O.Y) * (double(B.X) - O.X);
  };
  TPointArray Hull(2 * Points.size());
  size_t K = 0;
  for (const TPoint& P : Points) { // lower chain
    // A cross product <= 0 also drops collinear points, so the hull keeps only corners.
    while (K >= 2 && Cross(Hull[K - 2], Hull[K - 1], P) <= 0)
      --K;
    Hull[K++] = P;
  }
  // Lower = K + 1 keeps the upper chain from popping points that belong to the lower chain.
  for (size_t i = Points.size() - 1, Lower = K + 1; i-- > 0;) { // upper chain
    while (K >= Lower && Cross(Hull[K - 2], Hull[K - 1], Points[i]) <= 0)
      --K;
    Hull[K++] = Points[i];
  }
  // The last point pushed repeats the first one and is dropped. Three collinear points end as two,
  // so the result is false.
  Hull.resize(K - 1);
  Points = std::move(Hull);
  return Points.size() >= 3;
}

// TCanvas3D ---------------------------------------------------------------------------

TCanvas3D::TCanvas3D() = default;
TCanvas3D::~TCanvas3D() = default;

TColor TCanvas3D::GetPixel3D(int X, int Y, int Z) {
  const TPoint P = Calculate3DPosition(X, Y, Z);
  return GetPixel(P.X, P.Y);
}

void TCanvas3D::SetPixel3D(int X, int Y, int Z, TColor Value) {
  const TPoint P = Calculate3DPosition(X, Y, Z);
  // A 1-pixel pen sets a single pixel. A wider pen draws a zero-length line so the dot takes the
  // pen width, and the pen colour is left as Value.
  if (FPen->Width() == 1) {
    SetPixel(P.X, P.Y, Value);
    return;
  }
  FPen->SetColor(Value);
  MoveTo(P);
  LineTo(P);
}

void TCanvas3D::PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z, int DonutPercent,
                            int LastPoint, std::span<const TPoint> Points, int RoundSize,
                            bool IsEllipse) {
  const int Depth = KelRound(Z);
  const TColor Color = Shadow.Color();
  FBrush->SetBitmap(QImage());
  FBrush->SetColor(Color);
  FBrush->SetStyle(TBrushStyle::bsSolid);
  // A clear pen stays clear, so the shadow has no outline.
  if (FPen->Style() != TPenStyle::psClear) {
    FPen->SetStyle(TPenStyle::psSolid);
    FPen->SetColor(Color);
  }
  // A non-negative LastPoint selects a polygon of the first LastPoint + 1 points, capped at the
  // span size.
  if (LastPoint >= 0) {
    const size_t Count = std::min(Points.size(), size_t(LastPoint) + 1);
    Polygon(Calc3DPoints(Points.first(Count), Depth));
    return;
  }
  const TRect R = RectFromRectZ(Rect, Depth);
  if (!IsEllipse) {
    if (RoundSize > 0)
      RoundRect(R, RoundSize, RoundSize);
    else
      FillRect(R);
    return;
  }
  // A positive DonutPercent draws a ring over the full circle, from 0 to 2 pi.
  if (DonutPercent > 0) { // a ring
    Donut(MidPoint(R.Left, R.Right), MidPoint(R.Top, R.Bottom), HalfSpan(R.Left, R.Right),
          HalfSpan(R.Top, R.Bottom), 0, 2 * std::numbers::pi, DonutPercent);
    return;
  }
  if (!Shadow.Smooth()) {
    Ellipse(R);
    return;
  }
  // A soft edge: a radial gradient from dark in the middle to light at the rim.
  std::unique_ptr<TKelGradient> Saved;
  // An existing gradient is saved and restored afterwards; if none existed, the temporary one is
  // removed again.
  if (FGradient) Saved = std::make_unique<TKelGradient>(), Saved->Assign(*FGradient);
  TKelGradient& G = Gradient();
  G.SetDirection(TGradientDirection::gdRadial);
  G.SetStartColor(DarkenColor(Color, 128));
  // A black shadow fades to silver at the rim; other colours fade to the same colour lightened by
  // 32.
  G.SetEndColor(ColorToRGB(Color) == clBlack ? clSilver : LightenColor(Color, 32));
  G.SetMidColor(clNone);
  G.SetVisible(true);
  const TPenStyle OldStyle = FPen->Style();
  FPen->SetStyle(TPenStyle::psClear);
  Ellipse(R);
  FPen->SetStyle(OldStyle);
  if (Saved)
    FGradient->Assign(*Saved);
  else
    FGradient.reset();
}

void TCanvas3D::Assign(const TCanvas3D& Source) {
  SetMonochrome(Source.Monochrome());
  F3DOptions = Source.F3DOptions;
}

void TCanvas3D::Diamond(int Left, int Top, int Right, int Bottom, int Z0, int Z1) {
  // A face is drawn only if its projected points turn clockwise, so faces turned away from the
  // viewer are skipped.
  const int MX = MidPoint(Left, Right), MY = MidPoint(Top, Bottom), MZ = MidPoint(Z0, Z1);
  // Six tips: top, bottom, left, right, front, back; eight faces between them,
  // each listed so that it turns clockwise when it faces the viewer.
  const TPoint3D T{MX, Top, MZ}, B{MX, Bottom, MZ}, L{Left, MY, MZ}, R{Right, MY, MZ},
      F{MX, MY, Z0}, K{MX, MY, Z1};
  const std::array<TTrianglePoints3D, 8> Faces = {
      {{T, R, F}, {T, F, L}, {T, K, R}, {T, L, K}, {B, F, R}, {B, L, F}, {B, R, K}, {B, K, L}}};
  for (const TTrianglePoints3D& Face : Faces) {
    std::array<TPoint, 3> P;
    TrianglePointsTo2D(Face, P);
    if (TurnsClockwise(P[0], P[1], P[2])) Polygon(P);
  }
}

void TCanvas3D::HorizLine3D(int Left, int Right, int Y, int Z) {
  MoveTo3D(Left, Y, Z);
  LineTo3D(Right, Y, Z);
}

void TCanvas3D::VertLine3D(int X, int Top, int Bottom, int Z) {
  MoveTo3D(X, Top, Z);
  LineTo3D(X, Bottom, Z);
}

void TCanvas3D::ZLine3D(int X, int Y, int Z0, int Z1) {
  MoveTo3D(X, Y, Z0);
  LineTo3D(X, Y, Z1);
}

void TCanvas3D::RoundRect(const TRect& R, int X, int Y, int Z0, int /*Z1*/) {
  RoundRect(CalcRect3D(R, Z0), X, Y);
}

void TCanvas3D::FrontPlaneBegin() {
  // The calls nest: only the outermost begin disables rotation, and only the matching end enables
  // it again.
  if (IDisabledRotation++ == 0) DisableRotation();
}

void TCanvas3D::FrontPlaneEnd() {
  if (IDisabledRotation == 0) return; // unbalanced call
  if (--IDisabledRotation == 0) EnableRotation();
}

void TCanvas3D::LineWithZ(int X0, int Y0, int X1, int Y1, int Z) {
  MoveTo3D(X0, Y0, Z);
  LineTo3D(X1, Y1, Z);
}

void TCanvas3D::MoveTo3D(int X, int Y, int Z) {
  MoveTo(Calculate3DPosition(X, Y, Z));
}

void TCanvas3D::LineTo3D(int X, int Y, int Z) {
  LineTo(Calculate3DPosition(X, Y, Z));
}

void TCanvas3D::PolygonWithZ(std::span<const TPoint> Points, int Z) {
  Polygon(Calc3DPoints(Points, Z));
}

void TCanvas3D::Polyline(std::span<const TPoint> Points, int Z) {
  Polyline(Calc3DPoints(Points, Z));
}

void TCanvas3D::StretchDraw(const TRect& Rect, const QImage& Graphic, double Pos,
                            TCanvas3DPlane Plane) {
  if (Graphic.isNull()) return;
  const int P = KelRound(Pos);
  TPoint A, B;
  switch (Plane) {
  case TCanvas3DPlane::cpX: // Left/Right are depths at x = Pos
    A = Calculate3DPosition(P, Rect.Top, Rect.Left);
    B = Calculate3DPosition(P, Rect.Bottom, Rect.Right);
    break;
  case TCanvas3DPlane::cpY: // Top/Bottom are depths at y = Pos
    A = Calculate3DPosition(Rect.Left, P, Rect.Top);
    B = Calculate3DPosition(Rect.Right, P, Rect.Bottom);
    break;
  default:
    A = Calculate3DPosition(Rect.Left, Rect.Top, P);
    B = Calculate3DPosition(Rect.Right, Rect.Bottom, P);
    break;
  }
  // The image is stretched over the screen box spanned by the two projected corners.
  StretchDraw(
      MakeRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)),
      Graphic);
}

void TCanvas3D::TriSurface(int NumTriangles, TKelTransparency Transparency,
                           const TKelCanvasTriPoints& CalcPoints) {
  if (!CalcPoints) return;
  std::unique_ptr<TKelBlend> Blend;
  // A blend over the whole canvas bounds is taken only when there is transparency to apply.
  if (Transparency > 0) Blend = BeginBlending(FBounds, Transparency);
  for (int i = 0; i < NumTriangles; ++i) {
    TTrianglePoints3D P{};
    // Corner colours start as clNone for any the callback leaves unset.
    TTriangleColors3D C{clNone, clNone, clNone};
    CalcPoints(i, P, C);
    Triangle3D(P, C);
  }
  if (Blend) EndBlending(std::move(Blend));
}

TPointArray TCanvas3D::Calc3DPoints(std::span<const TPoint> Points, int Z) const {
  TPointArray Result(Points.size());
  for (size_t i = 0; i < Points.size(); ++i)
    Result[i] = Calculate3DPosition(Points[i], Z);
  return Result;
}

TRect TCanvas3D::CalcRect3D(const TRect& R, int Z) const {
  const TPoint A = Calculate3DPosition(R.Left, R.Top, Z),
               B = Calculate3DPosition(R.Right, R.Bottom, Z);
  return MakeRect(A.X, A.Y, B.X, B.Y);
}

// Z is not used; the corners go clockwise from the top-left.
void TCanvas3D::FourPointsFromRect(const TRect& R, int, TFourPoints& P) {
  P = {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom},
       TPoint{R.Left, R.Bottom}};
}

TRect TCanvas3D::RectFromRectZ(const TRect& R, int Z) const {
  TFourPoints P;
  FourPointsFromRect(R, Z, P);
  // The 2D box that holds all four projected corners is taken, so a rotated rectangle gives a
  // larger box.
  return PolygonBoundingRect(Calc3DPoints(P, Z));
}

TPointArray TCanvas3D::GetArrowPoints(double ArrowPercent, const TPoint& FromPoint,
                                      const TPoint& ToPoint, int ArrowWidth, int ArrowHeight,
                                      int Z) const {
  return TKelCanvas::GetArrowPoints(ArrowPercent, Calculate3DPosition(FromPoint, Z),
                                    Calculate3DPosition(ToPoint, Z), ArrowWidth, ArrowHeight);
}

TPoint TCanvas3D::PointFromCircle(const TRect& Rect, double Degrees, int zPos,
                                  bool clockWise) const {
  const double CX = (double(Rect.Left) + Rect.Right) * 0.5,
               CY = (double(Rect.Top) + Rect.Bottom) * 0.5;
  const double RX = (double(Rect.Right) - Rect.Left) * 0.5,
               RY = (double(Rect.Bottom) - Rect.Top) * 0.5;
  const double A = Degrees * std::numbers::pi / 180;
  // clockWise flips the sign of the sine, so angles grow downward on screen.
  const double Y = clockWise ? CY + RY * std::sin(A) : CY - RY * std::sin(A);
  return Calculate3DPosition(KelRound(CX + RX * std::cos(A)), KelRound(Y), zPos);
}

TPoint TCanvas3D::PointFromSpiral(const TRect& Rect, double Degrees, double Twist) const {
  const double CX = (double(Rect.Left) + Rect.Right) * 0.5,
               CY = (double(Rect.Top) + Rect.Bottom) * 0.5;
  // The radius shrinks in proportion to the angle, floored at 0. For example, Twist 10 at 720
  // degrees gives 1 - 0.1 * 2 = 0.8. Unlike PointFromCircle, no 3D projection is applied.
  const double Shrink = std::max(0.0, 1 - Twist * 0.01 * Degrees / 360);
  const double RX = (double(Rect.Right) - Rect.Left) * 0.5 * Shrink;
  const double RY = (double(Rect.Bottom) - Rect.Top) * 0.5 * Shrink;
  const double A = Degrees * std::numbers::pi / 180;
  return TPoint{KelRound(CX + RX * std::cos(A)), KelRound(CY - RY * std::sin(A))};
}

void TCanvas3D::RotatedEllipse(int Left, int Top, int Right, int Bottom, int Z, double Angle) {
  const double CX = (double(Left) + Right) * 0.5, CY = (double(Top) + Bottom) * 0.5;
  const double RX = (double(Right) - Left) * 0.5, RY = (double(Bottom) - Top) * 0.5;
  // A non-finite angle is treated as 0, so the ellipse is drawn unrotated.
  const double Turn = (std::isfinite(Angle) ? Angle : 0) * std::numbers::pi / 180;
  const double S = std::sin(Turn), C = std::cos(Turn);
  TPointArray P(CircleSegments);
  for (int i = 0; i < CircleSegments; ++i) {
    const double A = i * 2 * std::numbers::pi / CircleSegments;
    const double X = RX * std::cos(A), Y = RY * std::sin(A);
    // Each ellipse point is turned about the centre by the angle; the Y terms are flipped for
    // screen coordinates.
    P[i] = TPoint{KelRound(CX + X * C + Y * S), KelRound(CY - X * S + Y * C)};
  }
  PolygonWithZ(P, Z);
}

void TCanvas3D::TrianglePointsTo2D(const TTrianglePoints3D& P,
                                   std::array<TPoint, 3>& Result) const {
  for (int i = 0; i < 3; ++i)
    Result[i] = Calculate3DPosition(P[i]);
}

} // namespace plotiva
