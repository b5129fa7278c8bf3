/*
 * Draws drop shadows and embosses. TKelShadow holds the offset, colour, transparency and blur
 * settings and reports edits through its IOnChange callback. Its Draw overloads hand a moved
 * polygon, rectangle or ellipse to the canvas's PaintShadow. Each call is wrapped in a pen save
 * and restore, and in a blend when the shadow is transparent. TKelEmboss differs only in its
 * negative direction factor and in starting hidden. PaintSmoothShadow renders a shape into a
 * grayscale mask and blurs it with the kernel from ShadowBlurKernel. It then mixes the shadow
 * colour into a 32-bit buffer in proportion to the blurred coverage.
 */
#include "canvas/Shadow.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/Graphics.h"
#include "core/Color.h"
#include "core/Math.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plotiva {

// Color, HorizSize, VertSize and Visible take their stored defaults from the getters that
// SetDefaults writes. An owner that changes those defaults therefore changes what counts as the
// default value.
const TClassInfo& TKelShadow::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelShadow>("TKelShadow", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Boolean("Clip", &TKelShadow::Clip, &TKelShadow::SetClip, false)
          .Color("Color", &TKelShadow::Color, &TKelShadow::SetColor, clSilver)
          .DefaultFrom(&TKelShadow::DefaultColor)
          .Integer("HorizSize", &TKelShadow::HorizSize, &TKelShadow::SetHorizSize, 0)
          .DefaultFrom(&TKelShadow::DefaultSize)
          .Integer("VertSize", &TKelShadow::VertSize, &TKelShadow::SetVertSize, 0)
          .DefaultFrom(&TKelShadow::DefaultSize)
          .Boolean("Smooth", &TKelShadow::Smooth, &TKelShadow::SetSmooth, true)
          .Integer("SmoothBlur", &TKelShadow::SmoothBlur, &TKelShadow::SetSmoothBlur, 0)
          .Integer("Transparency", &TKelShadow::Transparency, &TKelShadow::SetTransparency, 0)
          .Boolean("Visible", &TKelShadow::Visible, &TKelShadow::SetVisible, true)
          .DefaultFrom(&TKelShadow::DefaultVisible)
          .Creatable()
          .Build();
  return Info;
}

TKelShadow::TKelShadow(TNotifyEvent AOnChange) : IOnChange(std::move(AOnChange)) {}

TKelShadow::~TKelShadow() = default;

// The shadow itself is passed as sender. With no callback set, nothing is notified.
void TKelShadow::SendChange() {
  if (IOnChange) IOnChange(*this);
}

// The sizes are widened to 64 bits before std::abs. For example, HorizSize -3 and VertSize 2 give
// 3.
int TKelShadow::Size() const {
  return int(std::max(std::abs(std::int64_t(FHorizSize)), std::abs(std::int64_t(FVertSize))));
}

// Both setters run inside a TChangeBatch on IOnChange. Changed is then called once, and only if
// the batch recorded that either size differed.
void TKelShadow::SetSize(int Value) {
  bool Differs;
  {
    TChangeBatch Batch(IOnChange);
    SetHorizSize(Value);
    SetVertSize(Value);
    Differs = Batch.Changed();
  }
  if (Differs) Changed();
}

// Fields are written directly rather than through the setters, so no change notification is sent.
void TKelShadow::SetDefaults(bool AVisible, TColor AColor, int ASize) {
  FVisible = FDefaultVisible = AVisible;
  FColor = FDefaultColor = AColor;
  FHorizSize = FVertSize = FDefaultSize = ASize;
}

// The offset is multiplied in 64 bits before it is added. For an emboss (factor -1) with HorizSize
// 3 and VertSize 2, the rect (10,10,20,20) becomes (7,8,17,18).
TRect TKelShadow::ShiftedRect(const TRect& R) const {
  const std::int64_t DX = std::int64_t(DirectionFactor()) * FHorizSize;
  const std::int64_t DY = std::int64_t(DirectionFactor()) * FVertSize;
  return MakeRect(SatAdd(R.Left, DX), SatAdd(R.Top, DY), SatAdd(R.Right, DX), SatAdd(R.Bottom, DY));
}

// A shadow needs a colour and a nonzero offset on at least one axis. Visible is not checked here.
bool TKelShadow::CanDraw() const {
  return FColor != clNone && (FHorizSize != 0 || FVertSize != 0);
}

namespace {

// The corners of R turned by Angle degrees about its centre.
TPointArray TurnedCorners(const TRect& R, int Angle) {
  // The centre is summed in 64 bits so that Left + Right cannot overflow int. Each corner offset
  // (X,Y) maps to (X·cos + Y·sin, −X·sin + Y·cos). At 90° the offset (-5,-5) becomes (-5,5).
  const double A = Angle * M_PI / 180, S = std::sin(A), C = std::cos(A);
  const int CX = int((std::int64_t(R.Left) + R.Right) / 2);
  const int CY = int((std::int64_t(R.Top) + R.Bottom) / 2);
  const TPoint Corners[] = {
      {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
  TPointArray Result;
  for (const TPoint& P : Corners) {
    const double X = double(P.X) - CX, Y = double(P.Y) - CY;
    Result.push_back(
        TPoint{SatAdd(KelRound(X * C + Y * S), CX), SatAdd(KelRound(-X * S + Y * C), CY)});
  }
  return Result;
}

// Painting a shadow changes the canvas pen; its style and colour come back after.
class TPenKeeper {
public:
  // The style and colour are captured when the keeper is built and written back in the destructor.
  // The pen width is not restored. Copying is disabled so the restore runs exactly once.
  explicit TPenKeeper(TPen& Pen) : FPen(Pen), FStyle(Pen.Style()), FColor(Pen.Color()) {}
  TPenKeeper(const TPenKeeper&) = delete;
  TPenKeeper& operator=(const TPenKeeper&) = delete;
  ~TPenKeeper() {
    FPen.SetStyle(FStyle);
    FPen.SetColor(FColor);
  }

private:
  TPen& FPen;
  TPenStyle FStyle;
  TColor FColor;
};

// The rect grows by DX on the left and right and by DY on the top and bottom. Negative amounts
// shrink it.
TRect Inflate(const TRect& R, std::int64_t DX, std::int64_t DY) {
  return MakeRect(SatAdd(R.Left, -DX), SatAdd(R.Top, -DY), SatAdd(R.Right, DX),
                  SatAdd(R.Bottom, DY));
}

} // namespace

// With no transparency there is no blend, and IBlend is left as it was. A smooth shadow's area
// grows by twice each absolute size: HorizSize 3 and VertSize -2 grow it by 6 and 4. The area is
// then turned, the turned corners are bounded, and the result is projected at the rounded Z.
void TKelShadow::BeginBlend(TCanvas3D& ACanvas, const TRect& Shape, double Z, int Angle) {
  if (FTransparency <= 0) return;
  TRect Area = FSmooth ? Inflate(Shape, 2 * std::abs(std::int64_t(FHorizSize)),
                                 2 * std::abs(std::int64_t(FVertSize)))
                       : ShiftedRect(Shape);
  if (Angle != 0) Area = PolygonBoundingRect(TurnedCorners(Area, Angle));
  IBlend = ACanvas.BeginBlending(ACanvas.CalcRect3D(Area, KelRound(Z)), FTransparency);
}

// Nothing is done when BeginBlend created no blend.
void TKelShadow::EndBlend(TCanvas3D& ACanvas) {
  if (IBlend) ACanvas.EndBlending(std::move(IBlend));
}

// An empty point list draws nothing. Points are moved by the raw sizes, and the blend covers the
// bounding box of the unmoved points.
void TKelShadow::Draw(TCanvas3D& ACanvas, const TPointArray& Points) {
  if (!CanDraw() || Points.empty()) return;
  TPointArray Moved = Points;
  for (TPoint& P : Moved)
    P = TPoint{SatAdd(P.X, FHorizSize), SatAdd(P.Y, FVertSize)};
  const TPenKeeper KeepPen(ACanvas.Pen());
  BeginBlend(ACanvas, PolygonBoundingRect(Points), 0, 0);
  // The fifth argument is the last point index, so size − 1 here. The rectangle overload passes 3
  // for its four corners and -1 when it passes no points.
  ACanvas.PaintShadow(*this, TRect{}, 0, 0, int(Moved.size()) - 1, Moved, 0, false);
  EndBlend(ACanvas);
}

void TKelShadow::Draw(TCanvas3D& ACanvas, const TRect& Rect, double Z, int RoundSize, int Angle) {
  if (!CanDraw()) return;
  // The keeper is declared first so that its destructor restores the pen after EndBlend has run.
  const TPenKeeper KeepPen(ACanvas.Pen());
  BeginBlend(ACanvas, Rect, Z, Angle);
  const TRect Moved = ShiftedRect(Rect);
  if (Angle != 0) {
    const TPointArray Corners = TurnedCorners(Moved, Angle);
    ACanvas.PaintShadow(*this, Moved, Z, 0, 3, Corners, RoundSize, false);
  } else {
    ACanvas.PaintShadow(*this, Moved, Z, 0, -1, {}, RoundSize, false);
  }
  EndBlend(ACanvas);
}

// An ellipse has no rotation. The final true selects the ellipse form in PaintShadow.
void TKelShadow::DrawEllipse(TCanvas3D& ACanvas, const TRect& Rect, double Z, int DonutPercent) {
  if (!CanDraw()) return;
  const TPenKeeper KeepPen(ACanvas.Pen());
  BeginBlend(ACanvas, Rect, Z, 0);
  ACanvas.PaintShadow(*this, ShiftedRect(Rect), Z, DonutPercent, -1, {}, 0, true);
  EndBlend(ACanvas);
}

const TClassInfo& TKelEmboss::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelEmboss>("TKelEmboss", &TKelShadow::StaticClassInfo()).Creatable().Build();
  return Info;
}

// Both the value and its default start hidden, so a hidden emboss matches its default.
TKelEmboss::TKelEmboss(TNotifyEvent AOnChange) : TKelShadow(std::move(AOnChange)) {
  InitVisible(false);
}

// Smooth shadows ---------------------------------------------------------------------------

std::vector<int> ShadowBlurKernel(int BlurSize, int SmoothBlur) {
  // The radius is clamped to 0..256, giving 2·Radius + 1 taps. Sigma is Radius/2 · (1 +
  // SmoothBlur/10), at least 0.5, with negative SmoothBlur treated as 0. BlurSize 4 with
  // SmoothBlur 0 gives 9 taps with sigma 2; SmoothBlur 10 doubles sigma to 4.
  const int Radius = std::clamp(BlurSize, 0, 256);
  const double Sigma = std::max(0.5, Radius / 2.0 * (1 + std::max(SmoothBlur, 0) / 10.0));
  std::vector<double> Bell(std::size_t(2 * Radius + 1));
  double Sum = 0;
  for (int K = -Radius; K <= Radius; ++K)
    Sum += Bell[std::size_t(K + Radius)] = std::exp(-K * K / (2 * Sigma * Sigma));
  std::vector<int> Weights(Bell.size());
  int Total = 0;
  // The bell is normalised to fixed point, where 65536 stands for 1.0. The rounding of each tap
  // can leave Total slightly off, and the next line corrects that. With Radius 0 there is a single
  // tap of 65536.
  for (std::size_t I = 0; I < Bell.size(); ++I)
    Total += Weights[I] = KelRound(Bell[I] / Sum * 65536);
  Weights[std::size_t(Radius)] += 65536 - Total; // exact sum keeps a full shadow opaque
  return Weights;
}

namespace {

// One pass of the blur along rows (Horizontal) or columns; values outside are 0.
std::vector<int> BlurPass(const std::vector<int>& In, int W, int H, const std::vector<int>& Kernel,
                          bool Horizontal) {
  // The kernel always has odd length, so halving it gives the radius. Adding 32768 before shifting
  // right by 16 rounds the weighted sum to the nearest whole value.
  const int Radius = int(Kernel.size() / 2);
  std::vector<int> Out(In.size());
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      std::int64_t Sum = 0;
      for (int K = -Radius; K <= Radius; ++K) {
        const int SX = Horizontal ? X + K : X, SY = Horizontal ? Y : Y + K;
        if (SX < 0 || SY < 0 || SX >= W || SY >= H) continue;
        Sum += std::int64_t(In[std::size_t(SY) * W + SX]) * Kernel[std::size_t(K + Radius)];
      }
      Out[std::size_t(Y) * W + X] = int((Sum + 32768) >> 16);
    }
  return Out;
}

// The shape as coverage 0..255 over its box enlarged by Margin on every side.
QImage ShapeMask(TShadowShape Shape, const TRect& Box, int Margin, const TPointArray& Points,
                 int RoundSize, int DonutPercent) {
  // The mask is the box plus Margin on each side. It is null if it cannot be allocated. The
  // translation maps Box.Left and Box.Top to Margin.
  QImage Mask(int(Box.Width()) + 2 * Margin, int(Box.Height()) + 2 * Margin,
              QImage::Format_Grayscale8);
  if (Mask.isNull()) return Mask;
  Mask.fill(0);
  QPainter P(&Mask);
  P.translate(Margin - Box.Left, Margin - Box.Top);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  const QRectF R(Box.Left, Box.Top, double(Box.Width()), double(Box.Height()));
  switch (Shape) {
  case TShadowShape::Polygon: {
    QPolygon Poly;
    for (const TPoint& Pt : Points)
      Poly << QPoint(Pt.X, Pt.Y);
    P.drawPolygon(Poly, Qt::OddEvenFill);
    break;
  }
  case TShadowShape::Ellipse:
    P.drawEllipse(R);
    if (DonutPercent > 0) {
      // The inset on each side is half of (100 − DonutPercent)% of the size. For width 100 and
      // DonutPercent 60 the inset is 20, leaving a hole 60 wide that is painted black, that is,
      // with zero coverage.
      const double InsetX = (100 - DonutPercent) * R.width() * 0.005;
      const double InsetY = (100 - DonutPercent) * R.height() * 0.005;
      P.setBrush(Qt::black);
      P.drawEllipse(R.adjusted(InsetX, InsetY, -InsetX, -InsetY));
    }
    break;
  case TShadowShape::Rectangle:
    if (RoundSize > 0)
      P.drawRoundedRect(R, RoundSize / 2.0, RoundSize / 2.0);
    else
      P.fillRect(R, Qt::white);
    break;
  }
  return Mask;
}

// Larger shadows are not blurred (the temporary mask would be unbounded).
constexpr std::int64_t MaxSmoothShadowPixels = 16777215;

} // namespace

void PaintSmoothShadow(QImage& Buffer, const TKelShadow& Shadow, TShadowShape Shape,
                       const TRect& Rect, const TPointArray& Points, int RoundSize,
                       int DonutPercent, const TRect& VisibleArea) {
  // A buffer that is not 32-bit, or the colour clNone, draws nothing.
  if (Buffer.isNull() || Buffer.depth() != 32 || Shadow.Color() == clNone) return;
  const TRect Box = Shape == TShadowShape::Polygon ? PolygonBoundingRect(Points) : Rect;
  const int Margin = Shadow.BlurSize() / 2;
  // The width and height are computed in 64 bits so that the area check itself cannot overflow.
  const std::int64_t W = Box.Width() + 2 * Margin, H = Box.Height() + 2 * Margin;
  if (Box.IsEmpty() || W > MaxSmoothShadowPixels || H > MaxSmoothShadowPixels ||
      W * H > MaxSmoothShadowPixels)
    return;
  const QImage Mask = ShapeMask(Shape, Box, Margin, Points, RoundSize, DonutPercent);
  if (Mask.isNull()) return;
  std::vector<int> Alpha(std::size_t(W * H));
  for (int Y = 0; Y < H; ++Y) {
    // Rows are read through the scan-line pointer because QImage rows may be padded beyond W
    // bytes.
    const uchar* Line = Mask.constScanLine(Y);
    for (int X = 0; X < W; ++X)
      Alpha[std::size_t(Y * W + X)] = Line[X];
  }
  const std::vector<int> Kernel = ShadowBlurKernel(Shadow.BlurSize(), Shadow.SmoothBlur());
  // The blur runs as two one-dimensional passes, along rows and then down columns.
  Alpha = BlurPass(BlurPass(Alpha, int(W), int(H), Kernel, true), int(W), int(H), Kernel, false);

  TRect Target = MakeRect(0, 0, Buffer.width(), Buffer.height());
  if (!VisibleArea.IsEmpty())
    Target = MakeRect(
        std::max(Target.Left, VisibleArea.Left), std::max(Target.Top, VisibleArea.Top),
        std::min(Target.Right, VisibleArea.Right), std::min(Target.Bottom, VisibleArea.Bottom));
  const TColor C = ColorToRGB(Shadow.Color());
  const int CR = RedOf(C), CG = GreenOf(C), CB = BlueOf(C);
  // Left and Top are the buffer position of the mask's first pixel. The loops cover only where the
  // mask overlaps the target rect.
  const std::int64_t Left = std::int64_t(Box.Left) - Margin, Top = std::int64_t(Box.Top) - Margin;
  for (std::int64_t Y = std::max<std::int64_t>(Top, Target.Top);
       Y < std::min<std::int64_t>(Top + H, Target.Bottom); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Buffer.scanLine(int(Y)));
    for (std::int64_t X = std::max<std::int64_t>(Left, Target.Left);
         X < std::min<std::int64_t>(Left + W, Target.Right); ++X) {
      // The value is clamped to 0..255 because fixed-point rounding can push it outside that
      // range. A zero leaves the pixel untouched.
      const int A = std::clamp(Alpha[std::size_t((Y - Top) * W + (X - Left))], 0, 255);
      if (A == 0) continue;
      const QRgb D = Line[X];
      // Each channel moves toward the shadow colour by A/255. A destination of 255 with a source
      // of 0 and A of 128 gives 127. qRgb leaves the pixel fully opaque.
      auto Mix = [A](int Dst, int Src) { return Dst + KelRound((Src - Dst) * A / 255.0); };
      Line[X] = qRgb(Mix(qRed(D), CR), Mix(qGreen(D), CG), Mix(qBlue(D), CB));
    }
  }
}

} // namespace plotiva
