#include "canvas/Gradient.h"

#include "canvas/Blend.h"
#include "canvas/Canvas.h"
#include "canvas/FilterGeometry.h"
#include "canvas/Graphics.h"
#include "core/Color.h"
#include "core/Math.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace plotiva {

const TEnumInfo GradientDirectionInfo{QStringLiteral("TGradientDirection"),
                                      {"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft",
                                       "gdFromCenter", "gdFromTopLeft", "gdFromBottomLeft",
                                       "gdRadial", "gdDiagonalUp", "gdDiagonalDown"}};

TKelTransparency ClampTransparency(int Value) {
  return std::clamp(Value, 0, 100);
}

// Colour arithmetic -------------------------------------------------------------------

namespace {

int ClampChannel(std::int64_t Value) {
  return int(std::clamp<std::int64_t>(Value, 0, 255));
}

using TChannelStep = std::function<int(int First, int Last)>;

TColor MixChannels(TColor First, TColor Last, const TChannelStep& Step) {
  return RGBColor(ClampChannel(Step(RedOf(First), RedOf(Last))),
                  ClampChannel(Step(GreenOf(First), GreenOf(Last))),
                  ClampChannel(Step(BlueOf(First), BlueOf(Last))));
}

// The share of the way from the first to the last colour at step I of N when the
// balance bends the progression.
double BalancedShare(std::int64_t I, std::int64_t N, int Balance) {
  return std::pow((double(I) + 1) / (double(N) + 1), Balance * 0.01 + 0.5);
}

// Extreme balances give shares far beyond 1 (even infinite); the channel is held
// within 0..255 later, so the step is cut short first.
std::int64_t BalancedChannel(int First, int Last, double Share) {
  return First + KelRound(std::clamp((Last - First) * Share, -512.0, 512.0));
}

} // namespace

TColor GradientStepColor(TColor First, TColor Last, int I, int N, int Balance) {
  if (Balance == 50)
    return MixChannels(First, Last, [&](int F, int L) {
      return ClampChannel(F + (N == 0 ? 0 : std::int64_t(L - F) * I / N));
    });
  const double Share = BalancedShare(I, N, Balance);
  return MixChannels(First, Last,
                     [&](int F, int L) { return ClampChannel(BalancedChannel(F, L, Share)); });
}

std::vector<TColor> GradientStepColors(TColor First, TColor Last, int N, int Balance) {
  std::vector<TColor> Result;
  if (N < 0) return Result;
  Result.reserve(std::size_t(N) + 1);
  for (int I = 0; I <= N; ++I)
    Result.push_back(GradientStepColor(First, Last, I, N, Balance));
  return Result;
}

TColor GrayColor(TColor C) {
  const TColor RGB = ColorToRGB(C);
  const int Gray = (RedOf(RGB) + GreenOf(RGB) + BlueOf(RGB)) / 3;
  return RGBColor(Gray, Gray, Gray);
}

// Rendering ----------------------------------------------------------------------------

namespace {

QColor ToQColor(TColor C) {
  return QColor(RedOf(C), GreenOf(C), BlueOf(C));
}

// The area of the device the painter can reach, in its coordinates.
TRect PaintableArea(QPainter& Painter) {
  QRect Area(0, 0, Painter.device()->width(), Painter.device()->height());
  Area = Painter.worldTransform().inverted().mapRect(Area);
  if (Painter.hasClipping()) Area &= Painter.clipBoundingRect().toAlignedRect();
  return MakeRect(Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height());
}

TRect Intersect(const TRect& A, const TRect& B) {
  return MakeRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                  std::min(A.Bottom, B.Bottom));
}

// Fills Left..Right-1 by Top..Bottom-1, limited to Area.
void FillBox(QPainter& Painter, const TRect& Area, TRect Box, TColor Color) {
  Box = Intersect(Box, Area);
  if (Box.IsEmpty()) return;
  Painter.fillRect(QRect(QPoint(Box.Left, Box.Top), QPoint(Box.Right - 1, Box.Bottom - 1)),
                   ToQColor(Color));
}

// Bands across the extent A, measured from the bottom (or right) edge: band I
// covers A*I div Bands up to A*(I+1) div Bands.
void PaintLinear(QPainter& Painter, const TRect& R, const TRect& Area, TColor First, TColor Last,
                 bool Horizontal, int Balance) {
  const std::int64_t A = Horizontal ? R.Height() : R.Width();
  const int Bands = int(std::min<std::int64_t>(A, 256));
  const int N = Bands - 1;
  if (N <= 0) return;
  const std::vector<TColor> Colors = GradientStepColors(First, Last, N, Balance);
  for (int I = 0; I < Bands; ++I) {
    const std::int64_t From = A * I / Bands;
    const std::int64_t To = A * (I + 1) / Bands;
    if (From == To) continue;
    const TColor Color = Colors[std::size_t(I)];
    if (Horizontal)
      FillBox(Painter, Area, MakeRect(R.Left, int(R.Bottom - To), R.Right, int(R.Bottom - From)),
              Color);
    else
      FillBox(Painter, Area, MakeRect(int(R.Right - To), R.Top, int(R.Right - From), R.Bottom),
              Color);
  }
}

// Colour index of a pixel (X, Y) of the rectangle for the directions whose colour
// changes pixel by pixel.
using TPixelIndex = std::function<std::int64_t(std::int64_t X, std::int64_t Y)>;

// Paints the visible pixels of R, each in colour Index(x, y) of N steps. The
// colours of the indices that occur are worked out once each.
void PaintByPixel(QPainter& Painter, const TRect& R, const TRect& Area, TColor First, TColor Last,
                  std::int64_t N, int Balance, const TPixelIndex& Index) {
  const TRect Visible = Intersect(R, Area);
  if (Visible.IsEmpty()) return;
  QImage Image(int(Visible.Width()), int(Visible.Height()), QImage::Format_RGB32);
  if (Image.isNull()) return;
  auto IndexAt = [&](int Col, int Row) {
    return Index(Visible.Left + Col - std::int64_t(R.Left),
                 Visible.Top + Row - std::int64_t(R.Top));
  };
  std::int64_t Low = std::numeric_limits<std::int64_t>::max(),
               High = std::numeric_limits<std::int64_t>::min();
  for (int Row = 0; Row < Image.height(); ++Row)
    for (int Col = 0; Col < Image.width(); ++Col) {
      const std::int64_t I = IndexAt(Col, Row);
      Low = std::min(Low, I);
      High = std::max(High, I);
    }
  const int Steps = int(std::min<std::int64_t>(N, std::numeric_limits<int>::max()));
  std::vector<QRgb> Table(std::size_t(High - Low + 1));
  for (std::int64_t I = Low; I <= High; ++I) {
    const TColor C =
        GradientStepColor(First, Last, int(std::min<std::int64_t>(I, Steps)), Steps, Balance);
    Table[std::size_t(I - Low)] = qRgb(RedOf(C), GreenOf(C), BlueOf(C));
  }
  for (int Row = 0; Row < Image.height(); ++Row) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Row));
    for (int Col = 0; Col < Image.width(); ++Col)
      Line[Col] = Table[std::size_t(IndexAt(Col, Row) - Low)];
  }
  Painter.drawImage(QPoint(Visible.Left, Visible.Top), Image);
}

// Rectangular rings from the border inwards, each step shrinking the rectangle by
// one pixel on every side while it can; the colour index is the sum of the
// horizontal and vertical steps taken.
void PaintFromCenter(QPainter& Painter, const TRect& R, const TRect& Area, TColor First,
                     TColor Last, int Balance) {
  const std::int64_t W = R.Width(), H = R.Height();
  const std::int64_t N = std::max<std::int64_t>(W / 2 + H / 2, 1);
  const std::int64_t MaxH = (W - 1) / 2, MaxV = (H - 1) / 2;
  const std::int64_t MaxSteps = std::max(MaxH, MaxV);
  PaintByPixel(Painter, R, Area, First, Last, N, Balance, [=](std::int64_t X, std::int64_t Y) {
    // The last step whose rectangle still holds the pixel.
    const std::int64_t DH = std::min(X, W - 1 - X), DV = std::min(Y, H - 1 - Y);
    std::int64_t Step = MaxSteps;
    if (DH < MaxH) Step = std::min(Step, DH);
    if (DV < MaxV) Step = std::min(Step, DV);
    return std::min(Step, MaxH) + std::min(Step, MaxV);
  });
}

// True when every corner of Area lies inside the ellipse with centre (CX, CY) and
// half-axes RX, RY (pixel centres).
bool EllipseHolds(double CX, double CY, double RX, double RY, const TRect& Area) {
  if (RX <= 0 || RY <= 0) return false;
  for (const double X : {Area.Left + 0.5, Area.Right - 0.5})
    for (const double Y : {Area.Top + 0.5, Area.Bottom - 0.5}) {
      const double DX = (X - CX) / RX, DY = (Y - CY) / RY;
      if (DX * DX + DY * DY > 1) return false;
    }
  return true;
}

void PaintRadial(QPainter& Painter, const TRect& R, TColor First, TColor Last, int Balance,
                 int RadialX, int RadialY) {
  const std::int64_t W = R.Width(), H = R.Height();
  std::int64_t N = std::min<std::int64_t>(255, std::max(W, H));
  if (W % 2 != 0 || H % 2 != 0) --N;
  const TRect Area = Intersect(R, PaintableArea(Painter));
  if (Area.IsEmpty()) return;
  Painter.save();
  Painter.setClipRect(QRect(QPoint(Area.Left, Area.Top), QPoint(Area.Right - 1, Area.Bottom - 1)),
                      Qt::IntersectClip);
  FillBox(Painter, Area, R, Last);
  // A rectangle one pixel across has no steps: it stays in the end colour.
  if (N > 0) {
    Painter.setPen(Qt::NoPen);
    const double CX = (double(R.Left) + R.Right) / 2 + RadialX + 1;
    const double CY = (double(R.Top) + R.Bottom) / 2 + RadialY + 1;
    for (std::int64_t K = N; K >= 0; --K) {
      const double RX = W / 2.0 * double(K) / double(N), RY = H / 2.0 * double(K) / double(N);
      const double Left = KelRound64(CX - RX), Top = KelRound64(CY - RY);
      const double Right = KelRound64(CX + RX), Bottom = KelRound64(CY + RY);
      if (Right <= Left || Bottom <= Top || Right <= Area.Left || Left >= Area.Right ||
          Bottom <= Area.Top || Top >= Area.Bottom)
        continue;
      const TColor Color = Balance == 50
                               ? MixChannels(First, Last,
                                             [&](int F, int L) {
                                               return F + KelRound((L - F) * double(K) / double(N));
                                             })
                               : GradientStepColor(First, Last, int(K), int(N), Balance);
      // Ellipses far larger than the device are filled as the area they cover.
      if (EllipseHolds((Left + Right) / 2, (Top + Bottom) / 2, (Right - Left) / 2,
                       (Bottom - Top) / 2, Area))
        FillBox(Painter, Area, Area, Color);
      else {
        Painter.setBrush(ToQColor(Color));
        Painter.drawEllipse(QRectF(Left, Top, Right - Left, Bottom - Top));
      }
    }
  }
  Painter.restore();
}

bool ExchangesColors(TGradientDirection Direction) {
  switch (Direction) {
  case TGradientDirection::gdBottomTop:
  case TGradientDirection::gdRightLeft:
  case TGradientDirection::gdFromCenter:
  case TGradientDirection::gdFromTopLeft:
  case TGradientDirection::gdFromBottomLeft:
    return true;
  default:
    return false;
  }
}

} // namespace

void PaintGradient(QPainter& Painter, TRect Rect, TColor StartColor, TColor EndColor,
                   TGradientDirection Direction, int Balance, int RadialX, int RadialY) {
  if (Rect.Left > Rect.Right) std::swap(Rect.Left, Rect.Right);
  if (Rect.Top > Rect.Bottom) std::swap(Rect.Top, Rect.Bottom);
  StartColor = ColorToRGB(StartColor);
  EndColor = ColorToRGB(EndColor);
  if (Direction == TGradientDirection::gdRadial) {
    PaintRadial(Painter, Rect, StartColor, EndColor, Balance, RadialX, RadialY);
    return;
  }
  TColor First = StartColor, Last = EndColor;
  if (ExchangesColors(Direction)) std::swap(First, Last);
  const TRect Area = PaintableArea(Painter);
  const std::int64_t W = Rect.Width(), H = Rect.Height();
  switch (Direction) {
  case TGradientDirection::gdTopBottom:
  case TGradientDirection::gdBottomTop:
    PaintLinear(Painter, Rect, Area, First, Last, true, Balance);
    break;
  case TGradientDirection::gdLeftRight:
  case TGradientDirection::gdRightLeft:
    PaintLinear(Painter, Rect, Area, First, Last, false, Balance);
    break;
  case TGradientDirection::gdFromCenter:
    PaintFromCenter(Painter, Rect, Area, First, Last, Balance);
    break;
  case TGradientDirection::gdFromTopLeft:
    PaintByPixel(Painter, Rect, Area, First, Last, std::max<std::int64_t>(W + H, 1), Balance,
                 [](std::int64_t X, std::int64_t Y) { return X + Y; });
    break;
  case TGradientDirection::gdFromBottomLeft:
    PaintByPixel(Painter, Rect, Area, First, Last, std::max<std::int64_t>(W + H, 1), Balance,
                 [H](std::int64_t X, std::int64_t Y) { return X + (H - 1 - Y); });
    break;
  case TGradientDirection::gdDiagonalUp:
  case TGradientDirection::gdDiagonalDown: {
    // Diagonal bands: rising diagonals with the first colour at the bottom-right
    // corner, or falling ones with it at the bottom-left corner.
    const std::int64_t Span = W + H - 1;
    const std::int64_t Bands = std::min<std::int64_t>(Span, 256);
    if (Bands - 1 <= 0) break;
    const bool Up = Direction == TGradientDirection::gdDiagonalUp;
    PaintByPixel(Painter, Rect, Area, First, Last, Bands - 1, Balance,
                 [=](std::int64_t X, std::int64_t Y) {
                   const std::int64_t Distance = (Up ? W - 1 - X : X) + (H - 1 - Y);
                   return Distance * Bands / Span;
                 });
    break;
  }
  case TGradientDirection::gdRadial:
    break;
  }
}

// TCustomKelGradient -------------------------------------------------------------------

const TClassInfo& TCustomKelGradient::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCustomKelGradient>("TCustomKelGradient", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Integer("Angle", &TCustomKelGradient::Angle, &TCustomKelGradient::SetAngle, 0)
          .Integer("Balance", &TCustomKelGradient::Balance, &TCustomKelGradient::SetBalance, 50)
          .Enumeration("Direction", &TCustomKelGradient::Direction,
                       &TCustomKelGradient::SetDirection, GradientDirectionInfo,
                       TGradientDirection::gdTopBottom)
          .DefaultFrom(&TCustomKelGradient::DefaultDirection)
          .Color("EndColor", &TCustomKelGradient::EndColor, &TCustomKelGradient::SetEndColor,
                 clYellow)
          .DefaultFrom(&TCustomKelGradient::DefaultEndColor)
          .Color("MidColor", &TCustomKelGradient::MidColor, &TCustomKelGradient::SetMidColor,
                 clNone)
          .DefaultFrom(&TCustomKelGradient::DefaultMidColor)
          .Integer("RadialX", &TCustomKelGradient::RadialX, &TCustomKelGradient::SetRadialX, 0)
          .Integer("RadialY", &TCustomKelGradient::RadialY, &TCustomKelGradient::SetRadialY, 0)
          .Color("StartColor", &TCustomKelGradient::StartColor, &TCustomKelGradient::SetStartColor,
                 clWhite)
          .DefaultFrom(&TCustomKelGradient::DefaultStartColor)
          .Boolean("Visible", &TCustomKelGradient::Visible, &TCustomKelGradient::SetVisible, false)
          .DefaultFrom(&TCustomKelGradient::DefaultVisible)
          .Build();
  return Info;
}

TCustomKelGradient::TCustomKelGradient(TNotifyEvent ChangedEvent)
    : IChanged(std::move(ChangedEvent)), FSubGradient([this] {
        return std::make_unique<TSubGradient>([this](TPersistent&) { Changed(); });
      }) {}

TCustomKelGradient::~TCustomKelGradient() = default;

void TCustomKelGradient::SendChange() {
  if (IChanged) IChanged(*this);
}

void TCustomKelGradient::AssignProperties(const TPersistent& Source) {
  TChangeNotifier::AssignProperties(Source);
  const auto& Other = static_cast<const TCustomKelGradient&>(Source);
  SetField(FMidColor, Other.FMidColor);
  SetField(IHasMiddle, Other.IHasMiddle);
}

void TCustomKelGradient::SetMidColor(TColor Value) {
  const TColor Old = MidColor();
  IHasMiddle = Value != clNone;
  if (IHasMiddle) FMidColor = Value;
  if (MidColor() != Old) Changed();
}

void TCustomKelGradient::InitMidColor(TColor Value) {
  IDefMid = Value;
  IHasMiddle = Value != clNone;
  if (IHasMiddle) FMidColor = Value;
}

void TCustomKelGradient::UseMiddleColor() {
  if (IHasMiddle) return;
  IHasMiddle = true;
  Changed();
}

TSubGradient* TCustomKelGradient::SubGradient() {
  return FSubGradient.Get();
}

void TCustomKelGradient::SetSubGradient(TSubGradient* Value) {
  if (FSubGradient.Set(Value)) Changed();
}

namespace {

// Calls Fill for each part of a plain gradient fill: the middle colour splits the
// linear directions into two halves drawn with balance 50.
using TGradientPartFill =
    std::function<void(const TRect&, TColor, TColor, TGradientDirection, int Balance)>;

void FillParts(const TCustomKelGradient& G, TRect R, bool Monochrome,
               const TGradientPartFill& Fill) {
  auto Tone = [Monochrome](TColor C) { return Monochrome ? GrayColor(C) : ColorToRGB(C); };
  const TColor Start = Tone(G.StartColor()), End = Tone(G.EndColor());
  const TGradientDirection D = G.Direction();
  const bool Vertical =
      D == TGradientDirection::gdTopBottom || D == TGradientDirection::gdBottomTop;
  const bool Horizontal =
      D == TGradientDirection::gdLeftRight || D == TGradientDirection::gdRightLeft;
  if (!G.IHasMiddle || !(Vertical || Horizontal)) {
    Fill(R, Start, End, D, G.Balance());
    return;
  }
  const TColor Mid = Tone(G.MidColor());
  // The half nearer the start colour's edge goes from it to the middle colour.
  TRect StartHalf = R, EndHalf = R;
  if (Vertical) {
    const int Split = int((std::int64_t(R.Top) + R.Bottom) / 2);
    const bool StartBelow = D == TGradientDirection::gdTopBottom;
    (StartBelow ? StartHalf.Top : StartHalf.Bottom) = Split;
    (StartBelow ? EndHalf.Bottom : EndHalf.Top) = Split;
  } else {
    const int Split = int((std::int64_t(R.Left) + R.Right) / 2);
    const bool StartRight = D == TGradientDirection::gdLeftRight;
    (StartRight ? StartHalf.Left : StartHalf.Right) = Split;
    (StartRight ? EndHalf.Right : EndHalf.Left) = Split;
  }
  Fill(StartHalf, Start, Mid, D, 50);
  Fill(EndHalf, Mid, End, D, 50);
}

} // namespace

void TCustomKelGradient::FillRect(TKelCanvas& Canvas, const TRect& Rect) const {
  FillParts(*this, Rect, Canvas.Monochrome(),
            [&](const TRect& R, TColor From, TColor To, TGradientDirection D, int Bal) {
              Canvas.GradientFill(R, From, To, D, Bal, FRadialX, FRadialY);
            });
}

void TCustomKelGradient::PaintRect(QPainter& Painter, const TRect& Rect, bool Monochrome) const {
  FillParts(*this, Rect, Monochrome,
            [&](const TRect& R, TColor From, TColor To, TGradientDirection D, int Bal) {
              PaintGradient(Painter, R, From, To, D, Bal, FRadialX, FRadialY);
            });
}

namespace {

// Size of a bitmap that holds W by H turned by 360 - Angle degrees, with a margin.
QSize TurnedSize(std::int64_t W, std::int64_t H, int Angle) {
  const double A = (360.0 - Angle) * M_PI / 180;
  const double S = std::sin(A), C = std::cos(A);
  const double Sign = S * C > 0 ? 1 : -1;
  const std::int64_t TW = KelRound64(std::fabs(C * W + Sign * S * H)) + 2;
  const std::int64_t TH = KelRound64(std::fabs(S * W + Sign * C * H)) + 2;
  return QSize(int(std::min<std::int64_t>(TW, INT_MAX)), int(std::min<std::int64_t>(TH, INT_MAX)));
}

// Larger turned gradients are drawn unturned rather than allocating without bound.
constexpr std::int64_t MaxTurnedPixels = 16777215;

} // namespace

void TCustomKelGradient::DrawRotated(TKelCanvas& Canvas, const TRect& Rect) {
  const QSize Size = TurnedSize(Rect.Width(), Rect.Height(), FAngle);
  QImage Bitmap;
  if (std::int64_t(Size.width()) * Size.height() <= MaxTurnedPixels)
    Bitmap = QImage(Size, QImage::Format_RGB32);
  if (Bitmap.isNull()) {
    FillRect(Canvas, Rect);
    return;
  }
  {
    QPainter Painter(&Bitmap);
    PaintRect(Painter, MakeRect(0, 0, Size.width(), Size.height()), Canvas.Monochrome());
  }
  if (!RotateGradientBitmap(Bitmap, FAngle)) {
    FillRect(Canvas, Rect);
    return;
  }
  Canvas.ClipRectangle(Rect);
  Canvas.Draw(int(Rect.Left + (Rect.Width() - Bitmap.width()) / 2),
              int(Rect.Top + (Rect.Height() - Bitmap.height()) / 2), Bitmap);
  Canvas.UnClipRectangle();
}

// The canvas's own gradient is left as it was, so that no gradient stays in effect
// for the shapes drawn next.
void TCustomKelGradient::Draw(TKelCanvas& Canvas, const TRect& Rect, int RoundRectSize) {
  const bool Rounded = RoundRectSize >= 1;
  if (Rounded) Canvas.ClipRectangle(Rect, RoundRectSize, RoundRectSize);
  if (FAngle != 0)
    DrawRotated(Canvas, Rect);
  else
    FillRect(Canvas, Rect);
  DrawSubGradient(Canvas, Rect);
  if (Rounded) Canvas.UnClipRectangle();
}

void TCustomKelGradient::DrawSubGradient(TKelCanvas& Canvas, const TRect& Rect) {
  TSubGradient* Sub = FSubGradient.Existing();
  if (!Sub || !Sub->Visible()) return;
  auto Blend = Canvas.BeginBlending(Rect, Sub->Transparency());
  Sub->FillRect(Canvas, Rect);
  Canvas.EndBlending(std::move(Blend));
}

void TCustomKelGradient::Draw(TKelCanvas& Canvas, TFourPoints& P) {
  const TPenStyle OldStyle = Canvas.Pen().Style();
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  Canvas.ClipPolygon(P, false);
  Draw(Canvas, PolygonBoundingRect(P), 0);
  Canvas.UnClipRectangle();
  Canvas.Pen().SetStyle(OldStyle);
}

void TCustomKelGradient::Draw(TCanvas3D& Canvas, TFourPoints& P, int Z) {
  for (TPoint& Point : P)
    Point = Canvas.Calculate3DPosition(Point, Z);
  Draw(static_cast<TKelCanvas&>(Canvas), P);
}

void TCustomKelGradient::Draw(TCanvas3D& Canvas, TPointArray& P, int Z, bool Is3D) {
  if (P.empty()) return;
  if (Is3D) P = Canvas.Calc3DPoints(P, Z);
  Canvas.ClipPolygon(P, false);
  Draw(static_cast<TKelCanvas&>(Canvas), PolygonBoundingRect(P), 0);
  Canvas.UnClipRectangle();
}

// TKelGradient, TSubGradient, TKelFontGradient -------------------------------------------

const TClassInfo& TKelGradient::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelGradient>("TKelGradient", &TCustomKelGradient::StaticClassInfo())
          .Object<TSubGradient>("SubGradient", &TKelGradient::SubGradient,
                                &TKelGradient::SetSubGradient)
          .ExistsWhen(&TKelGradient::ExistingSubGradient, TMissingPart::Free)
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TSubGradient::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSubGradient>("TSubGradient", &TCustomKelGradient::StaticClassInfo())
          .Integer("Transparency", &TSubGradient::Transparency, &TSubGradient::SetTransparency, 50)
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TKelFontGradient::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelFontGradient>("TKelFontGradient", &TKelGradient::StaticClassInfo())
          .Boolean("Outline", &TKelFontGradient::Outline, &TKelFontGradient::SetOutline, false)
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
