/*
 * Describes the chart brush to the property system and sets up its parts. BackColor takes its
 * default from each brush's DefaultBackColor. Gradient and Image are built on demand, and each
 * calls the brush's Changed() when it changes. The setters notify only when the part's Set reports
 * a difference, and Clear gathers its three resets into one notification.
 */
#include "canvas/ChartBrush.h"

#include "canvas/Picture.h"

namespace plotiva {

const TClassInfo& TChartBrush::StaticClassInfo() {
  // Existence is tested through ExistingGradient and ExistingImage rather than through Gradient()
  // and Image(), which create the part on first read.
  static const TClassInfo Info =
      TClassBuilder<TChartBrush>("TChartBrush", &TBrush::StaticClassInfo())
          .Color("BackColor", &TChartBrush::BackColor, &TChartBrush::SetBackColor, clNone)
          .DefaultFrom(&TChartBrush::DefaultBackColor)
          .Object<TKelGradient>("Gradient", &TChartBrush::Gradient, &TChartBrush::SetGradient)
          .ExistsWhen(&TChartBrush::ExistingGradient, TMissingPart::Free)
          .Object<TKelPicture>("Image", &TChartBrush::Image, &TChartBrush::SetImage)
          // A picture the source never made is an empty one.
          .ExistsWhen(&TChartBrush::ExistingImage, TMissingPart::Reset)
          .Creatable()
          .Build();
  return Info;
}

TChartBrush::TChartBrush(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : FGradient(
          [this] { return std::make_unique<TKelGradient>([this](TPersistent&) { Changed(); }); }),
      FImage([this] { return std::make_unique<TKelPicture>([this](TPicture&) { Changed(); }); }) {
  OnChange = std::move(OnChangeEvent);
  InitColor(clAutoColor);
}

TChartBrush::~TChartBrush() = default;

TKelGradient* TChartBrush::Gradient() {
  return FGradient.Get();
}

void TChartBrush::SetGradient(TKelGradient* Value) {
  if (FGradient.Set(Value)) Changed();
}

TKelPicture* TChartBrush::Image() {
  return FImage.Get();
}

void TChartBrush::SetImage(TKelPicture* Value) {
  if (FImage.Set(Value)) Changed();
}

void TChartBrush::Clear() {
  bool Differs;
  {
    // Batch.Changed() reports whether any of the three resets altered the brush; the single
    // Changed() below runs after the batch has closed.
    TChangeBatch Batch(OnChange);
    SetStyle(TBrushStyle::bsClear);
    SetImage(nullptr);
    SetGradient(nullptr);
    Differs = Batch.Changed();
  }
  if (Differs) Changed();
}

} // namespace plotiva
