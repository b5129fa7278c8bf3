/*
 * Draws a picture stretched over a series' data extent, just before the series is drawn.
 * PictureRect maps the series' minimum and maximum X and Y values through its axes. VisiblePart
 * then crops the image to the part inside the axes rectangle. Picture() creates the picture on
 * first access; ChartStageEvent only reads the picture, so nothing is drawn until Picture() has
 * been called.
 */
#include "tools/ChartImageTool.h"

#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

#include <cmath>

namespace plotiva {

const TClassInfo& TChartImageTool::StaticClassInfo() {
  using T = TChartImageTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TChartImageTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Object<TKelPicture>("Picture", &T::Picture, &T::SetPicture)
          .ExistsWhen(&T::ExistingPicture)
          .Build();
  return Info;
}

TChartImageTool::TChartImageTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

TChartImageTool::~TChartImageTool() = default;

QString TChartImageTool::Description() const {
  return MsgText(TMsg::ToolChartImage);
}
QString TChartImageTool::LongDescription() const {
  return MsgText(TMsg::ToolChartImageLong);
}

TKelPicture* TChartImageTool::Picture() {
  // Any change to the picture repaints the tool.
  if (!FPicture) FPicture = std::make_unique<TKelPicture>([this](TPicture&) { Repaint(); });
  return FPicture.get();
}

TRect TChartImageTool::PictureRect() const {
  const TChartSeries* S = Series();
  // An empty rectangle makes ChartStageEvent skip drawing.
  if (!S || S->Count() == 0 || !S->GetHorizAxis() || !S->GetVertAxis()) return TRect{};
  const TChartAxis& H = *S->GetHorizAxis();
  const TChartAxis& V = *S->GetVertAxis();
  const int X0 = H.CalcPosValue(S->MinXValue()), X1 = H.CalcPosValue(S->MaxXValue());
  const int Y0 = V.CalcPosValue(S->MinYValue()), Y1 = V.CalcPosValue(S->MaxYValue());
  // Taking min and max normalises the rectangle, because vertical positions usually grow as values
  // fall.
  return MakeRect(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1));
}

namespace {
// The piece of Image that Whole's intersection with Visible shows; a picture zoomed
// far in is never scaled to its whole on-screen size.
QImage VisiblePart(const QImage& Image, const TRect& Whole, const TRect& Visible, TRect& Shown) {
  Shown = MakeRect(std::max(Whole.Left, Visible.Left), std::max(Whole.Top, Visible.Top),
                   std::min(Whole.Right, Visible.Right), std::min(Whole.Bottom, Visible.Bottom));
  if (Shown.Right <= Shown.Left || Shown.Bottom <= Shown.Top) return QImage();
  // These are image pixels per screen pixel. An image 100 px wide over a box 400 px wide gives SX
  // 0.25.
  const double SX = double(Image.width()) / (double(Whole.Right) - Whole.Left);
  const double SY = double(Image.height()) / (double(Whole.Bottom) - Whole.Top);
  // Floor at the start and ceil at the end cover partial pixels. For example, Shown.Left 100 px
  // into the box with SX 0.25 gives X0 = 25.
  const int X0 = int(std::floor((double(Shown.Left) - Whole.Left) * SX));
  const int Y0 = int(std::floor((double(Shown.Top) - Whole.Top) * SY));
  const int X1 = std::min(Image.width(), int(std::ceil((double(Shown.Right) - Whole.Left) * SX)));
  const int Y1 = std::min(Image.height(), int(std::ceil((double(Shown.Bottom) - Whole.Top) * SY)));
  // At least one pixel is copied even for a tiny visible part.
  return Image.copy(X0, Y0, std::max(1, X1 - X0), std::max(1, Y1 - Y0));
}
} // namespace

void TChartImageTool::ChartStageEvent(TChartToolEvent Stage) {
  TCustomAxisPanel* Chart = ParentChart();
  TChartSeries* S = Series();
  if (Stage != TChartToolEvent::tsBeforeDrawSeries || !Chart || !S || !S->Active() || !FPicture)
    return;
  const QImage Image = FPicture->Filtered();
  const TRect R = PictureRect();
  // A null filtered image or an empty rectangle draws nothing.
  if (Image.isNull() || R.Right <= R.Left || R.Bottom <= R.Top) return;
  TRect Shown;
  const QImage Part = VisiblePart(Image, R, AxesRect(*S->GetHorizAxis(), *S->GetVertAxis()), Shown);
  if (Part.isNull()) return;
  // Flat charts use the plain primitive, which every canvas draws (vector ones too).
  if (Chart->View3D())
    Chart->Canvas().StretchDraw(Shown, Part, S->EndZ, TCanvas3DPlane::cpZ);
  else
    Chart->Canvas().StretchDraw(Shown, Part);
}

} // namespace plotiva
