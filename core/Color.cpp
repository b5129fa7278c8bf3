#include "core/Color.h"

#include <array>

namespace plotiva {

namespace {

// Fixed RGB values (RRGGBB) of the system colours 0..30.
constexpr std::array<std::uint32_t, 31> SystemColorTable = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop background
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application work space
    0x0078D7, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 gray text
    0x000000, // 18 button text
    0x000000, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
    0xB5B5B5, // 25 (unused slot)
    0x0066CC, // 26 hot light
    0xB9D1EA, // 27 gradient active caption
    0xD7E4F2, // 28 gradient inactive caption
    0x3399FF, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

struct TColorIdent {
  TColor Color;
  const char* Name;
};

// Order matters for ColorToIdent: the first entry with a colour gives its name.
constexpr TColorIdent ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clAutoColor, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

TColor ColorToRGB(TColor C) {
  if (!IsSystemColor(C)) return C == clNone || C == clAutoColor ? C : TColor(C & 0xFFFFFF);
  const std::uint32_t Index = std::uint32_t(C) & 0xFF;
  return Index < SystemColorTable.size() ? RRGGBB(SystemColorTable[Index]) : clBlack;
}

std::optional<QString> ColorToIdent(TColor C) {
  for (const TColorIdent& Entry : ColorIdents)
    if (Entry.Color == C) return QString::fromLatin1(Entry.Name);
  return std::nullopt;
}

std::optional<TColor> IdentToColor(const QString& Ident) {
  for (const TColorIdent& Entry : ColorIdents)
    if (Ident.compare(QLatin1String(Entry.Name), Qt::CaseInsensitive) == 0) return Entry.Color;
  // Older names of two standard colours.
  if (Ident.compare(QLatin1String("clLtGray"), Qt::CaseInsensitive) == 0) return clLtGray;
  if (Ident.compare(QLatin1String("clDkGray"), Qt::CaseInsensitive) == 0) return clDkGray;
  return std::nullopt;
}

} // namespace plotiva
