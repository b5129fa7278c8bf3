#include "canvas/KelFont.h"

#include "canvas/Canvas.h"
#include "canvas/Picture.h"

namespace plotiva {

const TEnumInfo FontQualityInfo{QStringLiteral("TFontQuality"),
                                {"fqBest", "fqNormal", "fqDefault"}};

const TClassInfo& TKelFont::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelFont>("TKelFont", &TFont::StaticClassInfo())
          .Float("Depth", &TKelFont::Depth, &TKelFont::SetDepth)
          .Object<TKelEmboss>("Emboss", &TKelFont::Emboss, &TKelFont::SetEmboss)
          .ExistsWhen(&TKelFont::ExistingEmboss)
          .Object<TKelFontGradient>("Gradient", &TKelFont::Gradient, &TKelFont::SetGradient)
          .ExistsWhen(&TKelFont::ExistingGradient)
          .Integer("InterCharSize", &TKelFont::InterCharSize, &TKelFont::SetInterCharSize, 0)
          .Object<TChartHiddenPen>("OutLine", &TKelFont::OutLine, &TKelFont::SetOutLine)
          .ExistsWhen(&TKelFont::ExistingOutLine)
          .Object<TKelPicture>("Picture", &TKelFont::Picture, &TKelFont::SetPicture)
          .ExistsWhen(&TKelFont::ExistingPicture)
          .Enumeration("Quality", &TKelFont::Quality, &TKelFont::SetQuality, FontQualityInfo,
                       TFontQuality::fqBest)
          .Object<TKelShadow>("Shadow", &TKelFont::Shadow, &TKelFont::SetShadow)
          .ExistsWhen(&TKelFont::ExistingShadow)
          .Creatable()
          .Build();
  return Info;
}

TKelFont::TKelFont(std::function<void(TGraphicsObject&)> OnChangeEvent) {
  OnChange = std::move(OnChangeEvent);
}

// The canvas that last used this font forgets it (see TKelCanvas::AssignFont).
TKelFont::~TKelFont() {
  if (ICanvas) ICanvas->ClearLastFont(this);
}

namespace {

// Makes an effect object on first read; it tells the font (and so its owner) of changes.
template <class T, class TOwner> T* Made(std::unique_ptr<T>& Field, TOwner&& Notify) {
  if (!Field) Field = std::make_unique<T>(std::forward<TOwner>(Notify));
  return Field.get();
}

// Copies Value into the effect object, or frees it when Value is null. Returns
// whether a freed object changed the font.
template <class T>
bool SetEffect(std::unique_ptr<T>& Field, T* Value, T* (TKelFont::*Getter)(), TKelFont& Font) {
  if (Value) {
    if (Value != Field.get()) (Font.*Getter)()->Assign(*Value);
    return false;
  }
  if (!Field) return false;
  Field.reset();
  return true;
}

// The effect object of Source, or, when Source never made one, a fresh one with
// the defaults it would have had: copying never makes objects on the source.
template <class T>
void CopyEffect(std::unique_ptr<T>& Field, const std::unique_ptr<T>& Source,
                T* (TKelFont::*Getter)(), TKelFont& Font) {
  if (Source)
    (Font.*Getter)()->Assign(*Source);
  else if (Field)
    Field->Assign(T());
}

} // namespace

TKelEmboss* TKelFont::Emboss() {
  return Made(FEmboss, [this](TPersistent&) { Changed(); });
}
TKelFontGradient* TKelFont::Gradient() {
  return Made(FGradient, [this](TPersistent&) { Changed(); });
}
TChartHiddenPen* TKelFont::OutLine() {
  return Made(FOutLine, [this](TGraphicsObject&) { Changed(); });
}
TKelPicture* TKelFont::Picture() {
  return Made(FPicture, [this](TPicture&) { Changed(); });
}
TKelShadow* TKelFont::Shadow() {
  return Made(FShadow, [this](TPersistent&) { Changed(); });
}

void TKelFont::SetEmboss(TKelEmboss* Value) {
  if (SetEffect(FEmboss, Value, &TKelFont::Emboss, *this)) Changed();
}
void TKelFont::SetGradient(TKelFontGradient* Value) {
  if (SetEffect(FGradient, Value, &TKelFont::Gradient, *this)) Changed();
}
void TKelFont::SetOutLine(TChartHiddenPen* Value) {
  if (SetEffect(FOutLine, Value, &TKelFont::OutLine, *this)) Changed();
}
void TKelFont::SetPicture(TKelPicture* Value) {
  if (SetEffect(FPicture, Value, &TKelFont::Picture, *this)) Changed();
}
void TKelFont::SetShadow(TKelShadow* Value) {
  if (SetEffect(FShadow, Value, &TKelFont::Shadow, *this)) Changed();
}

void TKelFont::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TKelFont*>(&Source);
  if (!Other) {
    TFont::Assign(Source);
    return;
  }
  if (Other == this) return;
  bool Differs;
  {
    TChangeBatch Batch(OnChange);
    SetDepth(Other->FDepth);
    CopyEffect(FEmboss, Other->FEmboss, &TKelFont::Emboss, *this);
    CopyEffect(FGradient, Other->FGradient, &TKelFont::Gradient, *this);
    SetInterCharSize(Other->FInterCharSize);
    CopyEffect(FOutLine, Other->FOutLine, &TKelFont::OutLine, *this);
    CopyEffect(FPicture, Other->FPicture, &TKelFont::Picture, *this);
    SetQuality(Other->FQuality);
    CopyEffect(FShadow, Other->FShadow, &TKelFont::Shadow, *this);
    TFont::Assign(Source);
    Differs = Batch.Changed();
  }
  if (Differs) Changed();
}

} // namespace plotiva
