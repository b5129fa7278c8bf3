#include "export/VectorExport.h"

#include "canvas/Canvas.h"
#include "canvas/ChartPen.h"
#include "canvas/Shadow.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/Format.h"
#include "engine/PaintGuards.h"
#include "engine/Panel.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace plotiva {

void PaintThroughCanvas(TCustomKelPanel& Panel, TCanvas3D& Canvas, int Width, int Height) {
  const TAutoRepaintOff Quiet(Panel);
  Canvas.Assign(Panel.Canvas());
  const TCanvasLoan Loan(Panel, Canvas);
  Panel.Draw(nullptr, MakeRect(0, 0, Width, Height));
}

// Long drawings are mostly ASCII lines: those are copied char by char into one
// buffer sized up front, the others encoded on their own.
QByteArray JoinLinesCrLf(const QStringList& Lines) {
  qsizetype Size = 0;
  for (const QString& Line : Lines) Size += Line.size() + 2;
  QByteArray Result;
  Result.reserve(Size);
  for (const QString& Line : Lines) {
    if (std::all_of(Line.cbegin(), Line.cend(), [](QChar C) { return C.unicode() < 0x80; })) {
      const qsizetype At = Result.size();
      Result.resize(At + Line.size());
      std::transform(Line.cbegin(), Line.cend(), Result.data() + At,
                     [](QChar C) { return char(C.unicode()); });
    } else {
      Result += Line.toUtf8();
    }
    Result += "\r\n";
  }
  return Result;
}

void WriteAllBytes(QIODevice& Stream, const QByteArray& Bytes) {
  if (Stream.write(Bytes) != Bytes.size()) throw EKelError(Stream.errorString());
}

QString ShortNumber(double Value) {
  char Text[KelFloatTextRoom];
  return QString::fromLatin1(Text, KelFloatChars(Text, Value, '.'));
}

void AppendInteger(QString& Text, std::int64_t Value) {
  char Digits[24];
  Text += QLatin1StringView(Digits, std::to_chars(Digits, Digits + sizeof Digits, Value).ptr);
}

QByteArray FixedNumber(double Value, int Decimals) {
  if (!std::isfinite(Value)) Value = 0;
  char Text[400];
  // Whole numbers (the pixel positions of most drawings) need no rounding: the
  // integer's digits, then zeros (and no sign for zero).
  if (constexpr double Exact = 9007199254740992.0;
      std::abs(Value) < Exact && Value == std::trunc(Value) && Decimals >= 0 && Decimals < 300) {
    char* End = std::to_chars(Text, Text + 32, std::int64_t(Value)).ptr;
    if (Decimals > 0) {
      *End++ = '.';
      End = std::fill_n(End, Decimals, '0');
    }
    return QByteArray(Text, End - Text);
  }
  const auto End =
      std::to_chars(Text, Text + sizeof Text, Value, std::chars_format::fixed, Decimals).ptr;
  QByteArray Result(Text, End - Text);
  // A negative value that rounds to zero is zero.
  if (Result.startsWith('-') &&
      std::all_of(Result.cbegin() + 1, Result.cend(), [](char C) { return C == '0' || C == '.'; }))
    Result.remove(0, 1);
  return Result;
}

std::int64_t InnerExtent(std::int64_t Low, std::int64_t High, std::int64_t Inset) {
  const std::int64_t Size = std::abs(High - Low);
  return Size > Inset ? Size - Inset : std::min<std::int64_t>(Size, 1);
}

TColor PlainRGB(TColor Color) {
  return ColorToRGB(Color) & 0xFFFFFF;
}

// Written for every shape of a drawing: made in place rather than by arg().
QString RGBFunctionText(TColor Color) {
  const TColor C = PlainRGB(Color);
  char Text[20] = "rgb(";
  char* End = Text + 4;
  for (const int Channel : {RedOf(C), GreenOf(C), BlueOf(C)}) {
    End = std::to_chars(End, Text + sizeof Text, Channel).ptr;
    *End++ = ',';
  }
  End[-1] = ')';
  return QString::fromLatin1(Text, End - Text);
}

QString HexColorText(TColor Color) {
  const TColor C = PlainRGB(Color);
  return QStringLiteral("#%1%2%3")
      .arg(RedOf(C), 2, 16, QLatin1Char('0'))
      .arg(GreenOf(C), 2, 16, QLatin1Char('0'))
      .arg(BlueOf(C), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString BasicColorName(TColor Color) {
  struct TNamed {
    TColor Color;
    const char* Name;
  };
  static constexpr TNamed Names[] = {
      {RGBColor(0, 0, 0), "black"},      {RGBColor(128, 0, 0), "maroon"},
      {RGBColor(255, 0, 0), "red"},      {RGBColor(0, 128, 0), "green"},
      {RGBColor(128, 128, 0), "olive"},  {RGBColor(0, 255, 0), "lime"},
      {RGBColor(255, 255, 0), "yellow"}, {RGBColor(0, 0, 128), "navy"},
      {RGBColor(128, 0, 128), "purple"}, {RGBColor(0, 128, 128), "teal"},
      {RGBColor(128, 128, 128), "gray"}, {RGBColor(192, 192, 192), "silver"},
      {RGBColor(0, 0, 255), "blue"},     {RGBColor(255, 0, 255), "fuchsia"},
      {RGBColor(255, 255, 255), "white"}};
  const TColor Plain = PlainRGB(Color);
  for (const TNamed& Entry : Names)
    if (Entry.Color == Plain) return QString::fromLatin1(Entry.Name);
  return {};
}

QByteArray UnitRGBText(TColor Color) {
  // Every channel's text, made once: colours are written for each shape.
  static const std::array<QByteArray, 256> Channels = [] {
    std::array<QByteArray, 256> Texts;
    for (int i = 0; i < 256; ++i) Texts[i] = FixedNumber(i / 255.0, 2);
    return Texts;
  }();
  const TColor C = PlainRGB(Color);
  return Channels[RedOf(C)] + ' ' + Channels[GreenOf(C)] + ' ' + Channels[BlueOf(C)];
}

// XML 1.0 holds tab, line feed, carriage return and everything from the space on,
// except the surrogate halves and the two non-characters U+FFFE and U+FFFF.
bool IsXmlChar(char32_t C) {
  if (C < 0x20) return C == 0x9 || C == 0xA || C == 0xD;
  if (C >= 0xD800 && C <= 0xDFFF) return false;
  return C != 0xFFFE && C != 0xFFFF && C <= 0x10FFFF;
}

const char* XMLNamedEscape(char32_t C) {
  switch (C) {
  case '"':
    return "&quot;";
  case '&':
    return "&amp;";
  case '\'':
    return "&apos;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  default:
    return nullptr;
  }
}

QString XMLEscape(const QString& Text) {
  QString Result;
  Result.reserve(Text.size());
  ForEachXmlChar(Text, [&](char32_t C) {
    if (const char* Named = XMLNamedEscape(C))
      Result += QLatin1String(Named);
    else
      Result += QString::fromUcs4(&C, 1);
  });
  return Result;
}

namespace {

// A coordinate of a path: at most two decimals.
QString PathNum(double Value) {
  return ShortNumber(std::round(Value * 100) / 100 + 0.0); // no "-0"
}

} // namespace

QString EllipticArcPath(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                        int EndY, bool FromCentre) {
  const double CX = (double(Left) + Right) / 2, CY = (double(Top) + Bottom) / 2;
  const double RX = std::abs(double(Right) - Left) / 2, RY = std::abs(double(Bottom) - Top) / 2;
  // Where the ray from the centre through (X, Y) meets the ellipse, and its angle
  // counter-clockwise from three o'clock in the ellipse's own (parametric) terms.
  const auto Angle = [&](int X, int Y) { return std::atan2((CY - Y) / RY, (X - CX) / RX); };
  const auto On = [&](double A) {
    return PathNum(CX + RX * std::cos(A)) + u',' + PathNum(CY - RY * std::sin(A));
  };
  const double A0 = Angle(StartX, StartY);
  double Sweep = Angle(EndX, EndY) - A0;
  while (Sweep <= 1e-9)
    Sweep += 2 * std::numbers::pi;
  if (!std::isfinite(Sweep)) Sweep = 2 * std::numbers::pi;
  const QString Radii = PathNum(RX) + u',' + PathNum(RY);
  // Counter-clockwise on screen is SVG's negative direction (sweep flag 0).
  const auto ArcTo = [&](double A, bool Large) {
    return QStringLiteral(" A") + Radii + QStringLiteral(" 0 ") + (Large ? u'1' : u'0') +
           QStringLiteral(",0 ") + On(A);
  };
  QString D = FromCentre ? QStringLiteral("M") + PathNum(CX) + u',' + PathNum(CY) +
                               QStringLiteral(" L") + On(A0)
                         : QStringLiteral("M") + On(A0);
  if (Sweep >= 2 * std::numbers::pi - 1e-9)
    D += ArcTo(A0 + std::numbers::pi, false) + ArcTo(A0, false);
  else
    D += ArcTo(A0 + Sweep, Sweep > std::numbers::pi);
  if (FromCentre) D += QStringLiteral(" Z");
  return D;
}

int TransparencyPercent(TKelTransparency Transparency) {
  return std::clamp(Transparency & ~0x80, 0, 100);
}

int TransparencyAlpha(TKelTransparency Transparency) {
  const int Scaled = TransparencyPercent(Transparency) * 255; // hundredths of the alpha step
  int Whole = Scaled / 100;
  const int Rest = Scaled % 100;
  if (Rest > 50 || (Rest == 50 && Whole % 2 == 1)) ++Whole;
  return 255 - Whole;
}

QString TransparencyOpacity(TKelTransparency Transparency) {
  return ShortNumber((100 - TransparencyPercent(Transparency)) / 100.0);
}

void TTrackedPen::Assigned(const TKelCanvas& Canvas, const TPen& APen) {
  const auto* Chart = dynamic_cast<const TChartPen*>(&APen);
  FStyle = int(Chart && !Chart->Visible() ? TPenStyle::psClear : APen.Style());
  FWidth = APen.Width();
  FSmallDots = Chart && Chart->SmallDots();
  FHasEndStyle = Chart != nullptr;
  if (Chart) FEndStyle = Chart->EndStyle();
  FSeenStyle = int(Canvas.Pen().Style());
  FSeenWidth = Canvas.Pen().Width();
}

void TTrackedPen::Follow(const TKelCanvas& Canvas) {
  const int Style = int(Canvas.Pen().Style()), Width = Canvas.Pen().Width();
  if (Style == FSeenStyle && Width == FSeenWidth) return;
  FStyle = FSeenStyle = Style;
  FWidth = FSeenWidth = Width;
  FSmallDots = false;
  FHasEndStyle = false;
}

TPenStyle TTrackedPen::Style(const TKelCanvas& Canvas) {
  Follow(Canvas);
  return TPenStyle(FStyle);
}

int TTrackedPen::Width(const TKelCanvas& Canvas) {
  Follow(Canvas);
  return FWidth;
}

namespace {

// Background moved Fraction of the way to Color, channel by channel.
TColor MixColor(TColor Background, TColor Color, double Fraction) {
  const TColor A = PlainRGB(Background), B = PlainRGB(Color);
  const auto Mix = [&](int From, int To) { return KelRound(From + (To - From) * Fraction); };
  return RGBColor(Mix(RedOf(A), RedOf(B)), Mix(GreenOf(A), GreenOf(B)), Mix(BlueOf(A), BlueOf(B)));
}

// How far towards the shadow colour the screen's blur gets (measured on its
// pictures): at the shape's edge, then one and two pixels inside it.
constexpr double SoftShadowEdge = 0.6;
constexpr double SoftShadowInside[] = {0.8, 0.92};

} // namespace

bool PaintLayeredShadow(TCanvas3D& Canvas, const TKelShadow& Shadow, const TRect& Rect, double Z,
                        int DonutPercent, int LastPoint, int RoundSize, bool IsEllipse,
                        TColor Background) {
  if (!Shadow.Smooth() || LastPoint >= 0 || DonutPercent > 0) return false;
  const TRect R = Canvas.RectFromRectZ(Rect, KelRound(Z));
  const int Layers =
      std::clamp(std::max(std::abs(Shadow.HorizSize()), std::abs(Shadow.VertSize())), 1, 32);
  const TPenStyle OldPen = Canvas.Pen().Style();
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  Canvas.Brush().SetBitmap(QImage());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // The blur spreads past the shape, fading over a shadow's size, and darkens
  // inside it: layers from a shadow's size beyond the shape to two pixels within.
  const int Inside = int(std::size(SoftShadowInside));
  for (int k = 0; k < Layers + Inside; ++k) {
    const double Fraction =
        k < Layers ? SoftShadowEdge * (k + 1) / Layers : SoftShadowInside[k - Layers];
    Canvas.Brush().SetColor(MixColor(Background, Shadow.Color(), Fraction));
    const int Out = Layers - k;
    const TRect L = MakeRect(SatAdd(R.Left, -Out), SatAdd(R.Top, -Out), SatAdd(R.Right, Out),
                             SatAdd(R.Bottom, Out));
    if (L.Width() <= 0 || L.Height() <= 0) break;
    if (IsEllipse)
      Canvas.Ellipse(L);
    else if (RoundSize > 0)
      Canvas.RoundRect(L, RoundSize, RoundSize);
    else
      Canvas.FillRect(L);
  }
  Canvas.Pen().SetStyle(OldPen);
  return true;
}

} // namespace plotiva
