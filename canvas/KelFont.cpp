/*
 * Registers the chart font's streamable properties on top of the base font's, and builds the
 * font's five effect objects on demand. Each effect object is made by a factory that hooks its
 * change event to the font's Changed, so edits inside an effect reach the font's own OnChange. The
 * destructor breaks the back-link held by the last canvas that used the font.
 */
#include "canvas/KelFont.h"

#include "canvas/Canvas.h"
#include "canvas/Picture.h"

namespace plotiva {

// The names are listed in the same order as the TFontQuality values, so a value's position in this
// list is its enumerator.
const TEnumInfo FontQualityInfo{QStringLiteral("TFontQuality"),
                                {"fqBest", "fqNormal", "fqDefault"}};

const TClassInfo& TKelFont::StaticClassInfo() {
  // Built once on first call as a function-local static. Each effect property is paired with
  // ExistsWhen on its Existing getter, since its plain getter would create the object just by
  // being read.
  static const TClassInfo Info =
      TClassBuilder<TKelFont>("TKelFont", &TFont::StaticClassInfo())
          .Float("Depth", &TKelFont::Depth, &TKelFont::SetDepth)
          .Object<TKelEmboss>("Emboss", &TKelFont::Emboss, &TKelFont::SetEmboss)
          .ExistsWhen(&TKelFont::ExistingEmboss, TMissingPart::Reset)
          .Object<TKelFontGradient>("Gradient", &TKelFont::Gradient, &TKelFont::SetGradient)
          .ExistsWhen(&TKelFont::ExistingGradient, TMissingPart::Reset)
          .Integer("InterCharSize", &TKelFont::InterCharSize, &TKelFont::SetInterCharSize, 0)
          .Object<TChartHiddenPen>("OutLine", &TKelFont::OutLine, &TKelFont::SetOutLine)
          .ExistsWhen(&TKelFont::ExistingOutLine, TMissingPart::Reset)
          .Object<TKelPicture>("Picture", &TKelFont::Picture, &TKelFont::SetPicture)
          .ExistsWhen(&TKelFont::ExistingPicture, TMissingPart::Reset)
          .Enumeration("Quality", &TKelFont::Quality, &TKelFont::SetQuality, FontQualityInfo,
                       TFontQuality::fqBest)
          .Object<TKelShadow>("Shadow", &TKelFont::Shadow, &TKelFont::SetShadow)
          .ExistsWhen(&TKelFont::ExistingShadow, TMissingPart::Reset)
          .Creatable()
          .Build();
  return Info;
}

// Effect objects tell the font (and so its owner) of their changes.
TKelFont::TKelFont(std::function<void(TGraphicsObject&)> OnChangeEvent)
    : FEmboss([this] { return std::make_unique<TKelEmboss>([this](TPersistent&) { Changed(); }); }),
      FGradient([this] {
        // Every factory captures this, so an effect object's change callback refers to the font
        // and must not be run after the font is gone.
        return std::make_unique<TKelFontGradient>([this](TPersistent&) { Changed(); });
      }),
      FOutLine([this] {
        return std::make_unique<TChartHiddenPen>([this](TGraphicsObject&) { Changed(); });
      }),
      FPicture([this] { return std::make_unique<TKelPicture>([this](TPicture&) { Changed(); }); }),
      FShadow(
          [this] { return std::make_unique<TKelShadow>([this](TPersistent&) { Changed(); }); }) {
  // Stored after the members are built; the factories run only on first read, so no effect object
  // exists yet to fire a change.
  OnChange = std::move(OnChangeEvent);
}

// The canvas that last used this font forgets it (see TKelCanvas::AssignFont).
TKelFont::~TKelFont() {
  // Clears the canvas's pointer to this font so the canvas is not left holding a dangling one.
  if (ICanvas) ICanvas->ClearLastFont(this);
}

TKelEmboss* TKelFont::Emboss() {
  // Get builds the effect on the first call and returns the same object afterwards.
  return FEmboss.Get();
}
TKelFontGradient* TKelFont::Gradient() {
  return FGradient.Get();
}
TChartHiddenPen* TKelFont::OutLine() {
  return FOutLine.Get();
}
TKelPicture* TKelFont::Picture() {
  return FPicture.Get();
}
TKelShadow* TKelFont::Shadow() {
  return FShadow.Get();
}

void TKelFont::SetEmboss(TKelEmboss* Value) {
  // Changed fires only when Set reports a change, so setting an equal value notifies no one.
  if (FEmboss.Set(Value)) Changed();
}
void TKelFont::SetGradient(TKelFontGradient* Value) {
  if (FGradient.Set(Value)) Changed();
}
void TKelFont::SetOutLine(TChartHiddenPen* Value) {
  if (FOutLine.Set(Value)) Changed();
}
void TKelFont::SetPicture(TKelPicture* Value) {
  if (FPicture.Set(Value)) Changed();
}
void TKelFont::SetShadow(TKelShadow* Value) {
  if (FShadow.Set(Value)) Changed();
}

} // namespace plotiva
