/*
 * Holds the shared base of series drawn in a circle or ellipse. It registers the streamed
 * properties of the series and of its grey shadow and emboss. Some settings are copied to the
 * chart's other series of the same or an ancestor class. Before each paint, NotifyBeforeDrawValues
 * runs CalcCircleRect: it starts from the chart rectangle, makes room for marks or takes another
 * series' circle, squares it to the device pixel shape when Circled, and sets the radii. The angle
 * and point conversions read the centre, radii and rotation left by that last computation, and
 * every setter repaints so they are worked out again.
 */
#include "series/CircledSeries.h"

#include "canvas/Canvas.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/Chart.h"

#include <cmath>
#include <numbers>

namespace plotiva {

namespace {
// The shadow and the emboss share this grey and size; their constructors differ only in the first
// SetDefaults argument.
constexpr TColor CircledEffectColor = 0xA0A0A0;
constexpr int CircledEffectSize = 3;
} // namespace

const TClassInfo& TCircledShadow::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCircledShadow>("TCircledShadow", &TKelShadow::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TCircledShadow::TCircledShadow(TNotifyEvent AOnChange) : TKelShadow(std::move(AOnChange)) {
  SetDefaults(true, CircledEffectColor, CircledEffectSize);
}

const TClassInfo& TCircledEmboss::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCircledEmboss>("TCircledEmboss", &TKelEmboss::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TCircledEmboss::TCircledEmboss(TNotifyEvent AOnChange) : TKelEmboss(std::move(AOnChange)) {
  SetDefaults(false, CircledEffectColor, CircledEffectSize);
}

const TClassInfo& TCircledSeries::StaticClassInfo() {
  using C = TCircledSeries;
  static const TClassInfo Info =
      TClassBuilder<C>("TCircledSeries", &TChartSeries::StaticClassInfo())
          .Color("CircleBackColor", &C::CircleBackColor, &C::SetCircleBackColor, clAutoColor)
          .Boolean("Circled", &C::Circled, &C::SetCircled, false)
          .Integer("CustomXRadius", &C::CustomXRadius, &C::SetCustomXRadius, 0)
          .Integer("CustomYRadius", &C::CustomYRadius, &C::SetCustomYRadius, 0)
          .Object<TKelEmboss>(
              "Emboss", [](C& Self) { return &Self.Emboss(); }, &C::SetEmboss)
          // Stored with the brush.
          .Object<TKelGradient>(
              "Gradient", [](C& Self) { return &Self.Gradient(); }, &C::SetGradient)
          .Stored([](const C&) { return false; })
          .NotCopied()
          .Integer("RotationAngle", &C::RotationAngle, &C::SetRotationAngle, 0)
          .Object<TKelShadow>(
              "Shadow", [](C& Self) { return &Self.Shadow(); }, &C::SetShadow)
          .Boolean("UniqueCustomRadius", &C::UniqueCustomRadius, &C::SetUniqueCustomRadius, true)
          .Build();
  return Info;
}

// The effects' change callbacks repaint this series; the series owns both effects, so they never
// outlive the captured pointer.
TCircledSeries::TCircledSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FEmboss(std::make_unique<TCircledEmboss>([this](TPersistent&) { Repaint(); })),
      FShadow(std::make_unique<TCircledShadow>([this](TPersistent&) { Repaint(); })) {
  CalcVisiblePoints = false;
  XValues().SetName(QStringLiteral("Angle"));
}

TCircledSeries::~TCircledSeries() = default;

// InheritsFrom is asked of this class, so S qualifies when its class is this one or an ancestor.
// Apply writes fields directly, which avoids a repaint per series and keeps the setters from
// recursing back in here.
template <class F> void TCircledSeries::ForSameClass(F&& Apply) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  for (TChartSeries* S : Chart->SeriesList())
    if (auto* Circled = dynamic_cast<TCircledSeries*>(S);
        Circled && S != this && ClassInfo().InheritsFrom(S->ClassInfo()))
      Apply(*Circled);
}

void TCircledSeries::SetCircled(bool Value) {
  if (FCircled == Value) return;
  FCircled = Value;
  // Series still loading keep their stored custom radii, so a streamed Circled value cannot wipe
  // them.
  const auto Reset = [](TCircledSeries& S) {
    if (S.IsLoading()) return;
    S.FCustomXRadius = 0;
    S.FCustomYRadius = 0;
  };
  Reset(*this);
  ForSameClass([&](TCircledSeries& S) {
    S.FCircled = Value;
    Reset(S);
  });
  Repaint();
}

void TCircledSeries::SetUniqueCustomRadius(bool Value) {
  if (FUniqueCustomRadius == Value) return;
  FUniqueCustomRadius = Value;
  ForSameClass([&](TCircledSeries& S) { S.FUniqueCustomRadius = Value; });
  Repaint();
}

void TCircledSeries::SetCustomXRadius(int Value) {
  if (FCustomXRadius == Value) return;
  FCustomXRadius = Value;
  // With unique radii, setting X to 50 also sets Y to 50; the matching Y setter call then sees an
  // equal value and returns early.
  if (FUniqueCustomRadius) FCustomYRadius = Value;
  Repaint();
}

void TCircledSeries::SetCustomYRadius(int Value) {
  if (FCustomYRadius == Value) return;
  FCustomYRadius = Value;
  if (FUniqueCustomRadius) FCustomXRadius = Value;
  Repaint();
}

void TCircledSeries::SetRotationAngle(int Value) {
  // For example, -370 becomes -10 and 725 becomes 5.
  const int Angle = Value % 360; // the remainder keeps the sign
  IRotDegree = Angle * std::numbers::pi / 180;
  Change(FRotationAngle, Angle);
}

// ---- angles and positions --------------------------------------------------------------------

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, int& X,
                                int& Y) const {
  // Y is subtracted because screen rows grow downward: angle pi/2, radius 100 and centre (200,150)
  // give (200,50).
  const double A = Angle + IRotDegree;
  X = CircleXCenter + KelRound(AXRadius * std::cos(A));
  Y = CircleYCenter - KelRound(AYRadius * std::sin(A));
}

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, double& X,
                                double& Y) const {
  const double A = Angle + IRotDegree;
  X = CircleXCenter + AXRadius * std::cos(A);
  Y = CircleYCenter - AYRadius * std::sin(A);
}

double TCircledSeries::PointToAngle(int X, int Y) const {
  constexpr double Turn = 2 * std::numbers::pi;
  double Result;
  // Points straight above the centre, or on it, give pi/2, and points below give -pi/2.
  if (X == CircleXCenter)
    Result = Y <= CircleYCenter ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  else if (XRadius == 0 || YRadius == 0)
    Result = 0;
  else
    Result = std::atan2(double(CircleYCenter - Y) / YRadius, double(X - CircleXCenter) / XRadius);
  // For example, a raw angle of 0.5 with a rotation of 1 comes out as -0.5, and the final
  // correction turns it into about 5.78.
  if (Result < 0) Result += Turn;
  Result -= IRotDegree;
  // A rotation of either sign and up to a whole turn: bring the angle back into range.
  Result = std::fmod(Result, Turn);
  if (Result < 0) Result += Turn;
  return Result;
}

double TCircledSeries::PointToRadius(int X, int Y) const {
  const TChartAxis* Axis = GetVertAxis();
  if (!Axis || XRadius == 0 || YRadius == 0) return Axis ? Axis->IMinimum : 0;
  const double R = Axis->IMaximum - Axis->IMinimum;
  // Each offset is scaled by the axis range over its radius, so the rim maps to IMaximum: with
  // range 0..50 and XRadius 100, a point 100 pixels right gives 50.
  const double DX = R * (X - CircleXCenter) / XRadius;
  const double DY = R * (Y - CircleYCenter) / YRadius;
  return std::sqrt(DX * DX + DY * DY) + Axis->IMinimum;
}

// ---- the circle rectangle --------------------------------------------------------------------

void TCircledSeries::AdjustScreenRatio(double Ratio, int AXRadius, int AYRadius, TRect& R) {
  // A ratio that is zero, negative, NaN or infinite counts as 1.
  if (!(Ratio > 0) || !std::isfinite(Ratio)) Ratio = 1;
  // B is the X radius that matches AYRadius at this ratio. Trimming both sides by the excess
  // leaves that radius: with ratio 1, X 200 and Y 150, each side loses 50.
  const int B = KelRound(AYRadius * Ratio);
  if (AXRadius > B) {
    R.Left += AXRadius - B;
    R.Right -= AXRadius - B;
  } else {
    const int D = AYRadius - KelRound(AXRadius / Ratio);
    R.Top += D;
    R.Bottom -= D;
  }
}

void TCircledSeries::NormalizeCircleRect() {
  TRect& R = CircleRect;
  // Differences are taken in 64 bits so extreme coordinates cannot overflow. Even sizes let centre
  // plus or minus radius rebuild the rectangle exactly: 0..101 becomes 0..100 with centre 50.
  if ((std::int64_t(R.Right) - R.Left) % 2 != 0) --R.Right;
  if ((std::int64_t(R.Bottom) - R.Top) % 2 != 0) --R.Bottom;
  if (std::int64_t(R.Right) - R.Left < 4) R.Right = R.Left + 4;
  if (std::int64_t(R.Bottom) - R.Top < 4) R.Bottom = R.Top + 4;
  CircleWidth = R.Right - R.Left;
  CircleHeight = R.Bottom - R.Top;
  CircleXCenter = int((std::int64_t(R.Left) + R.Right) / 2);
  CircleYCenter = int((std::int64_t(R.Top) + R.Bottom) / 2);
}

// A custom radius overrides the size and rebuilds the rectangle around the unchanged centre:
// centre x 200 with custom X 80 gives 120..280.
void TCircledSeries::CalcRadius() {
  if (FCustomXRadius != 0) {
    XRadius = FCustomXRadius;
    CircleWidth = 2 * FCustomXRadius;
  } else {
    XRadius = KelDiv(CircleWidth, 2);
  }
  if (FCustomYRadius != 0) {
    YRadius = FCustomYRadius;
    CircleHeight = 2 * FCustomYRadius;
  } else {
    YRadius = KelDiv(CircleHeight, 2);
  }
  CircleRect = MakeRect(CircleXCenter - XRadius, CircleYCenter - YRadius, CircleXCenter + XRadius,
                        CircleYCenter + YRadius);
}

// Only CalcCircleRect calls this, after it has checked the chart. The margins are text height plus
// callout and pen above and below, and text width plus the widest active mark at the sides.
void TCircledSeries::RoomForMarks() {
  TCustomAxisPanel* Chart = ParentChart();
  TCanvas3D& C = Chart->Canvas();
  TSeriesMarks& M = Marks();
  C.AssignFont(M.Font());
  int L = M.Callout().Length();
  if (M.Pen().Visible()) L += 2 * M.Pen().Width();
  int Widest = 0;
  for (const TChartSeries* S : Chart->SeriesList())
    if (S->Active()) Widest = std::max(Widest, S->MaxMarkWidth());
  const int V = C.TextHeight(QStringLiteral("W")) + L;
  const int H = C.TextWidth(QStringLiteral("W")) + Widest + L;
  CircleRect.Top += V;
  CircleRect.Bottom -= V;
  CircleRect.Left += H;
  CircleRect.Right -= H;
  NormalizeCircleRect();
}

void TCircledSeries::AdjustCircleMarks() {
  // Series of this class without marks share the circle of the first one with.
  TCustomAxisPanel* Chart = ParentChart();
  // The first related active series with visible marks supplies the circle; with no match, the
  // normalized chart rectangle stays.
  for (TChartSeries* S : Chart->SeriesList()) {
    if (S == this || !S->Active() || !S->Marks().Visible()) continue;
    auto* Circled = dynamic_cast<TCircledSeries*>(S);
    if (!Circled ||
        (!ClassInfo().InheritsFrom(S->ClassInfo()) && !S->ClassInfo().InheritsFrom(ClassInfo())))
      continue;
    TCircledSeries& Other = *Circled;
    // A series later in the list has not yet computed its circle for this paint, so it is computed
    // now.
    if (Chart->SeriesList().IndexOf(S) > Chart->SeriesList().IndexOf(this)) Other.CalcCircleRect();
    CircleRect = Other.CircleRect;
    NormalizeCircleRect();
    CalcRadius();
    return;
  }
}

void TCircledSeries::CalcCircleRect() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  CircleRect = Chart->ChartRect;
  NormalizeCircleRect();
  if (Marks().Visible() && IAdjustCircleForMarks)
    RoomForMarks();
  else
    AdjustCircleMarks();
  // The radii are needed first because AdjustScreenRatio works from them; normalizing again keeps
  // the sizes even.
  if (FCircled) {
    CalcRadius();
    // The device's own pixel shape: a circle stays a circle on screens, pictures and PDF.
    const double Ratio = Chart->Host() ? Chart->Host()->PixelAspect() : 1;
    AdjustScreenRatio(Ratio, XRadius, YRadius, CircleRect);
    NormalizeCircleRect();
  }
  // This final pass keeps custom radii ahead of the squared rectangle.
  CalcRadius();
}

void TCircledSeries::NotifyBeforeDrawValues() {
  // The base runs first, and the geometry is then ready before any value is drawn.
  TChartSeries::NotifyBeforeDrawValues();
  CalcCircleRect();
}

TColor TCircledSeries::CalcCircleBackColor() const {
  // An explicit colour wins. The automatic colour becomes white without a chart or while printing,
  // then the opaque back wall's colour, then the chart colour.
  if (FCircleBackColor != clAutoColor) return FCircleBackColor;
  const TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return clWhite;
  if (Chart->Printing()) return clWhite;
  if (const auto* Full = dynamic_cast<const TCustomChart*>(Chart))
    if (!Full->BackWall().Transparent()) return Full->BackWall().Color();
  return Chart->Color();
}

void TCircledSeries::PrepareLegendSymbol(int ValueIndex, TColor& BackColor,
                                         TBrushStyle& BrushStyle) {
  TChartSeries::PrepareLegendSymbol(ValueIndex, BackColor, BrushStyle);
  // This replaces the back colour the base chose with the circle's background.
  BackColor = CalcCircleBackColor();
}

} // namespace plotiva
