/*
 * Registers the chart pen's stored properties, several of which take their defaults from fields of
 * each pen instance. It also builds the pens that differ only in starting colour, style or
 * visibility, and turns a chart pen into a QPen. The Init calls in the subclass constructors set
 * value and default together, so a hidden pen left hidden does not store Visible. DevicePen maps
 * end, join and dash styles onto Qt's, falling back to round caps, round joins and solid lines for
 * anything unlisted.
 */
#include "canvas/ChartPen.h"

#include "canvas/ChartBrush.h"
#include "core/Color.h"

namespace plotiva {

// Names are listed in the order of the enumerators in ChartPen.h.
const TEnumInfo PenEndStyleInfo{QStringLiteral("TPenEndStyle"), {"esRound", "esSquare", "esFlat"}};
const TEnumInfo PenJoinStyleInfo{QStringLiteral("TPenJoinStyle"),
                                 {"jsRound", "jsBevel", "jsMitter"}};

const TClassInfo& TChartPen::StaticClassInfo() {
  // Built inside a lambda so the finished info can be edited once before it is kept in the static.
  static const TClassInfo Info = [] {
    TClassInfo I = TClassBuilder<TChartPen>("TChartPen", &TPen::StaticClassInfo())
                       .Enumeration("EndStyle", &TChartPen::EndStyle, &TChartPen::SetEndStyle,
                                    PenEndStyleInfo, TPenEndStyle::esRound)
                       .DefaultFrom([](const TChartPen& P) { return P.DefaultEnd; })
                       .Enumeration("JoinStyle", &TChartPen::JoinStyle, &TChartPen::SetJoinStyle,
                                    PenJoinStyleInfo, TPenJoinStyle::jsRound)
                       .DefaultFrom([](const TChartPen& P) { return P.DefaultJoin; })
                       .Boolean("SmallDots", &TChartPen::SmallDots, &TChartPen::SetSmallDots, false)
                       .DefaultFrom([](const TChartPen& P) { return P.DefaultSmallDots; })
                       .Integer("SmallSpace", &TChartPen::SmallSpace, &TChartPen::SetSmallSpace, 0)
                       .Boolean("Visible", &TChartPen::Visible, &TChartPen::SetVisible, true)
                       .Stored(&TChartPen::IsVisibleStored)
                       .Creatable()
                       .Build();
    // Visible is written whenever it is stored (white pens always write it), so it
    // has no default that would leave it out.
    I.OwnProperties.back().Default.reset();
    return I;
  }();
  return Info;
}

TChartPen::TChartPen(std::function<void(TGraphicsObject&)> OnChangeEvent) {
  OnChange = std::move(OnChangeEvent);
}

TChartPen::~TChartPen() = default;

void TChartPen::SetPenFill(std::unique_ptr<TChartBrush> Value) {
  // Clearing an absent fill is no change and sends no notification. Any other call frees the old
  // fill and points the new fill's OnChange at the pen, overwriting what it had. It then notifies
  // even if the result looks the same.
  if (!Value && !FPenFill) return;
  FPenFill = std::move(Value);
  if (FPenFill) FPenFill->OnChange = [this](TGraphicsObject&) { Changed(); };
  Changed();
}

// Pens with other defaults ------------------------------------------------------------

const TClassInfo& TChartHiddenPen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartHiddenPen>("TChartHiddenPen", &TChartPen::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TChartHiddenPen::TChartHiddenPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  // Value and DefaultVisible both become false, so IsVisibleStored is false until the pen is
  // shown.
  InitVisible(false);
}

const TClassInfo& TDottedGrayPen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TDottedGrayPen>("TDottedGrayPen", &TChartPen::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TDottedGrayPen::TDottedGrayPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitColor(clGray);
  InitStyle(TPenStyle::psDot);
}

const TClassInfo& TDarkGrayPen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TDarkGrayPen>("TDarkGrayPen", &TChartPen::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TDarkGrayPen::TDarkGrayPen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  InitColor(clGray);
}

const TClassInfo& TWhitePen::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TWhitePen>("TWhitePen", &TChartPen::StaticClassInfo()).Creatable().Build();
  return Info;
}

TWhitePen::TWhitePen(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : TChartPen(std::move(OnChangeEvent)) {
  // Together with the IsVisibleStored override, a white pen writes Visible whatever its value.
  InitColor(clWhite);
}

// Device pen ----------------------------------------------------------------------------

namespace {

Qt::PenCapStyle CapOf(TPenEndStyle Style) {
  switch (Style) {
  case TPenEndStyle::esSquare:
    return Qt::SquareCap;
  case TPenEndStyle::esFlat:
    return Qt::FlatCap;
  default:
    return Qt::RoundCap;
  }
}

Qt::PenJoinStyle JoinOf(TPenJoinStyle Style) {
  switch (Style) {
  case TPenJoinStyle::jsBevel:
    return Qt::BevelJoin;
  case TPenJoinStyle::jsMitter:
    return Qt::MiterJoin;
  default:
    return Qt::RoundJoin;
  }
}

Qt::PenStyle DashOf(TPenStyle Style) {
  switch (Style) {
  case TPenStyle::psDash:
    return Qt::DashLine;
  case TPenStyle::psDot:
    return Qt::DotLine;
  case TPenStyle::psDashDot:
    return Qt::DashDotLine;
  case TPenStyle::psDashDotDot:
    return Qt::DashDotDotLine;
  case TPenStyle::psClear:
    return Qt::NoPen;
  default:
    // psAlternate, psUserStyle and any other unlisted style draw solid through DevicePen.
    return Qt::SolidLine;
  }
}

} // namespace

QPen DevicePen(const TChartPen& Pen, TColor Color) {
  // Only the RGB channels of Color are used; Pen.Color() and Pen.Visible() are not consulted here.
  QPen Device(QColor(RedOf(Color), GreenOf(Color), BlueOf(Color)));
  if (Pen.SmallDots()) {
    Device.setWidth(1);
    if (Pen.SmallSpace() > 0) {
      Device.setCapStyle(Qt::FlatCap);
      // Qt dash lengths are in pen widths, which at width 1 are pixels. SmallSpace 2 gives {1, 3},
      // a one-pixel dash and a three-pixel gap; the flat cap keeps the dash from growing past one
      // pixel.
      Device.setDashPattern({1.0, double(Pen.SmallSpace()) + 1});
    }
    return Device;
  }
  Device.setWidth(Pen.Width());
  Device.setStyle(DashOf(Pen.Style()));
  // Thinner pens ignore EndStyle and JoinStyle and always get round caps and joins.
  if (Pen.Width() >= 2) {
    Device.setCapStyle(CapOf(Pen.EndStyle()));
    Device.setJoinStyle(JoinOf(Pen.JoinStyle()));
  } else {
    Device.setCapStyle(Qt::RoundCap);
    Device.setJoinStyle(Qt::RoundJoin);
  }
  return Device;
}

} // namespace plotiva
