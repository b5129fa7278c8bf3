#include "canvas/ChartBrush.h"

#include "canvas/Picture.h"

namespace plotiva {

const TClassInfo& TChartBrush::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TChartBrush>("TChartBrush", &TBrush::StaticClassInfo())
          .Color("BackColor", &TChartBrush::BackColor, &TChartBrush::SetBackColor, clNone)
          .Object<TKelGradient>("Gradient", &TChartBrush::Gradient, &TChartBrush::SetGradient)
          .ExistsWhen(&TChartBrush::ExistingGradient)
          .Object<TKelPicture>("Image", &TChartBrush::Image, &TChartBrush::SetImage)
          .ExistsWhen(&TChartBrush::ExistingImage)
          .Creatable()
          .Build();
  return Info;
}

TChartBrush::TChartBrush(std::function<void(TGraphicsObject&)> OnChangeEvent) {
  OnChange = std::move(OnChangeEvent);
  InitColor(clAutoColor);
}

TChartBrush::~TChartBrush() = default;

TKelGradient* TChartBrush::Gradient() {
  if (!FGradient) FGradient = std::make_unique<TKelGradient>([this](TPersistent&) { Changed(); });
  return FGradient.get();
}

void TChartBrush::SetGradient(TKelGradient* Value) {
  if (Value) {
    if (Value != FGradient.get()) Gradient()->Assign(*Value);
  } else if (FGradient) {
    FGradient.reset();
    Changed();
  }
}

TKelPicture* TChartBrush::Image() {
  if (!FImage) FImage = std::make_unique<TKelPicture>([this](TPicture&) { Changed(); });
  return FImage.get();
}

void TChartBrush::SetImage(TKelPicture* Value) {
  if (Value) {
    if (Value != FImage.get()) Image()->Assign(*Value);
  } else if (FImage) {
    FImage.reset();
    Changed();
  }
}

void TChartBrush::Clear() {
  bool Differs;
  {
    TChangeBatch Batch(OnChange);
    SetStyle(TBrushStyle::bsClear);
    SetImage(nullptr);
    SetGradient(nullptr);
    Differs = Batch.Changed();
  }
  if (Differs) Changed();
}

void TChartBrush::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TChartBrush*>(&Source);
  if (!Other) {
    TBrush::Assign(Source);
    return;
  }
  if (Other == this) return;
  bool Differs;
  {
    TChangeBatch Batch(OnChange);
    // A picture the source never made is an empty one.
    if (Other->FImage)
      Image()->Assign(*Other->FImage);
    else if (FImage)
      FImage->Assign(TKelPicture());
    SetBackColor(Other->FBackColor);
    SetGradient(Other->FGradient.get());
    TBrush::Assign(Source);
    Differs = Batch.Changed();
  }
  if (Differs) Changed();
}

} // namespace plotiva
