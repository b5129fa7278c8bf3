/*
 * Holds the enum name tables, the property registrations and the change and copy logic of pen,
 * brush and font. Each StaticClassInfo builds its class description once, listing the published
 * properties with their fixed or per-instance defaults and storing rules. Setters that really
 * change a value end in SendChange, which hands the object to the owner's OnChange callback. The
 * font converts between point size and negative pixel height at a fixed 96 pixels per inch.
 */
#include "canvas/Graphics.h"

#include "core/Math.h"

namespace plotiva {

// The names follow the order of the enumerators in Graphics.h, so each name sits at the position
// of its member.
const TEnumInfo PenStyleInfo{QStringLiteral("TPenStyle"),
                             {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                              "psInsideFrame", "psUserStyle", "psAlternate"}};
const TEnumInfo PenModeInfo{QStringLiteral("TPenMode"),
                            {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                             "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                             "pmNotMask", "pmXor", "pmNotXor"}};
const TEnumInfo BrushStyleInfo{QStringLiteral("TBrushStyle"),
                               {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                "bsCross", "bsDiagCross"}};
const TEnumInfo FontPitchInfo{QStringLiteral("TFontPitch"), {"fpDefault", "fpVariable", "fpFixed"}};
const TEnumInfo FontStyleInfo{QStringLiteral("TFontStyles"), {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};

// TGraphicsObject -------------------------------------------------------------------

const TClassInfo& TGraphicsObject::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TGraphicsObject>("TGraphicsObject", &TPersistent::StaticClassInfo()).Build();
  return Info;
}

// With no OnChange attached, a change notifies nobody.
void TGraphicsObject::SendChange() {
  if (OnChange) OnChange(*this);
}

// TPen --------------------------------------------------------------------------------

const TClassInfo& TPen::StaticClassInfo() {
  // DefaultFrom links Color, Style and Width to the instance's own defaults, which derived pens
  // move through their Init methods. Mode has no such link and keeps the fixed pmCopy.
  static const TClassInfo Info =
      TClassBuilder<TPen>("TPen", &TGraphicsObject::StaticClassInfo())
          .CopyRoot()
          .Color("Color", &TPen::Color, &TPen::SetColor, clBlack)
          .DefaultFrom(&TPen::DefaultColor)
          .Enumeration("Mode", &TPen::Mode, &TPen::SetMode, PenModeInfo, TPenMode::pmCopy)
          .Enumeration("Style", &TPen::Style, &TPen::SetStyle, PenStyleInfo, TPenStyle::psSolid)
          .DefaultFrom(&TPen::DefaultStyle)
          .Integer("Width", &TPen::Width, &TPen::SetWidth, 1)
          .DefaultFrom(&TPen::DefaultWidth)
          .Creatable()
          .Build();
  return Info;
}

// TBrush ------------------------------------------------------------------------------

const TClassInfo& TBrush::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBrush>("TBrush", &TGraphicsObject::StaticClassInfo())
          .CopyRoot()
          .Color("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
          .DefaultFrom(&TBrush::DefaultColor)
          .Enumeration("Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleInfo,
                       TBrushStyle::bsSolid)
          .DefaultFrom(&TBrush::DefaultStyle)
          .Creatable()
          .Build();
  return Info;
}

void TBrush::SetBitmap(const QImage& Value) {
  // Two null images count as no change. Any other call assigns and notifies, even when the image
  // is the same.
  if (FBitmap.isNull() && Value.isNull()) return;
  FBitmap = Value;
  Changed();
}

void TBrush::AssignProperties(const TPersistent& Source) {
  TGraphicsObject::AssignProperties(Source);
  // Source is taken to be a TBrush. Equal cache keys mean the same image data, so no assignment or
  // notification follows.
  const QImage& Bitmap = static_cast<const TBrush&>(Source).FBitmap;
  if (FBitmap.cacheKey() == Bitmap.cacheKey()) return;
  FBitmap = Bitmap;
  Changed();
}

// TFont -------------------------------------------------------------------------------

const QString TFont::DefaultName = QStringLiteral("Arial");

// FDefaultHeight can copy FHeight here because FHeight is declared earlier and so is initialised
// first.
TFont::TFont() : FHeight(SizeToHeight(DefaultSize)), FName(DefaultName), FDefaultHeight(FHeight) {}

const TClassInfo& TFont::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFont>("TFont", &TGraphicsObject::StaticClassInfo())
          .CopyRoot()
          .Integer("Charset", &TFont::Charset, &TFont::SetCharset, 1)
          .Color("Color", &TFont::Color, &TFont::SetColor, clBlack)
          .DefaultFrom(&TFont::DefaultColor)
          .Integer("Height", &TFont::Height, &TFont::SetHeight, SizeToHeight(DefaultSize))
          .DefaultFrom(&TFont::DefaultHeight)
          .String("Name", &TFont::Name, &TFont::SetName)
          .Stored([](const TFont& F) { return F.Name() != DefaultName; })
          .Integer("Orientation", &TFont::Orientation, &TFont::SetOrientation, 0)
          .Enumeration("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchInfo,
                       TFontPitch::fpDefault)
          .Integer("Size", &TFont::Size, &TFont::SetSize, std::nullopt)
          .NotCopied()
          .Stored([](const TFont&) { return false; }) // Height carries it
          .SetOf("Style", &TFont::Style, &TFont::SetStyle, FontStyleInfo, 0)
          .DefaultFrom(&TFont::DefaultStyle)
          .Creatable()
          .Build();
  return Info;
}

void TFont::SetName(const QString& Value) {
  // An empty name is ignored, so a font always keeps a non-empty name.
  if (!Value.isEmpty()) SetField(FName, Value);
}

// For 8 points, 8 * 96 / 72 = 10.67 pixels, which gives a height of about -11. The minus sign
// follows the device convention for character height without internal leading.
int TFont::SizeToHeight(int Size) { return -KelRound(double(Size) * PixelsPerInch / 72.0); }

int TFont::HeightToSize(int Height) { return -KelRound(double(Height) * 72.0 / PixelsPerInch); }

// Size has no field of its own and is always derived from FHeight. Converting back, -11 * 72 / 96
// = -8.25, which rounds to size 8.
int TFont::Size() const { return HeightToSize(FHeight); }

void TFont::SetSize(int Value) { SetHeight(SizeToHeight(Value)); }

} // namespace plotiva
