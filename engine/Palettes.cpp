/*
 * Serves the named chart palettes and the process-wide default palette that charts without colours
 * of their own fall back on. Names and colour tables are looked up by one shared index, where 0 is
 * named but has no table. Applying a palette replaces a chart's colours, recolours every series
 * that has the automatic colour, and records the index on charts that keep one.
 */
#include "engine/Palettes.h"

#include "core/Color.h"
#include "core/Messages.h"
#include "engine/Chart.h"
#include "engine/Series.h"

#include <array>
#include <initializer_list>

namespace plotiva {

namespace {

// Sizes both the name array and the table array (one entry fewer), so a new palette needs a name,
// a table and this count changed together.
constexpr int PaletteCount = 17;

// Names in index order; index 0 has no colours of its own.
constexpr std::array<TMsg, PaletteCount> PaletteNames = {
    TMsg::PalettePlotiva,    TMsg::PaletteExcel,   TMsg::PaletteVictorian, TMsg::PalettePastels,
    TMsg::PaletteSolid,      TMsg::PaletteClassic, TMsg::PaletteWeb,       TMsg::PaletteModern,
    TMsg::PaletteRainbow,    TMsg::PaletteWinXP,   TMsg::PaletteMacOS,     TMsg::PaletteWinVista,
    TMsg::PaletteGrayScale,  TMsg::PaletteOpera,   TMsg::PaletteWarm,      TMsg::PaletteCool,
    TMsg::PaletteBlackIsBack};

// Colours of palettes 1 to 16, written RRGGBB.
const std::initializer_list<std::uint32_t> PaletteTables[PaletteCount - 1] = {
    {0x9999FFu, 0x993366u, 0xFFFFCCu, 0xCCFFFFu, 0x660066u, 0xFF8080u, 0x0066CCu, 0xCCCCFFu,
     0x000080u, 0xFF00FFu, 0xFFFF00u, 0x00FFFFu, 0x800080u, 0x800000u, 0x008080u, 0x0000FFu,
     0x00CCFFu, 0xCCFFFFu, 0xCCFFCCu, 0xFFFF00u, 0x99CCFFu, 0xFF99CCu},
    {0x5DA5A1u, 0xC45331u, 0xE79609u, 0xF6E84Au, 0xB1A2A7u, 0xC9A784u, 0x8C7951u, 0xD8CDB7u,
     0x086553u, 0xF7D87Bu, 0x016484u},
    {0xCCFFFFu, 0xFFFFCCu, 0xCCCCFFu, 0x00CCCCu, 0xCCCCCCu, 0x009999u, 0x999999u, 0xFFCCCCu,
     0xFFCC66u, 0xCCCCFFu, 0xFF9999u, 0xFFFF99u, 0x99CCFFu, 0xCCFFCCu},
    {0x0000FFu, 0xFF0000u, 0x00FF00u, 0xFFCC00u, 0x404040u, 0xFFFF00u, 0xFF00C0u, 0xFFFFFFu},
    {0x0000FFu, 0x00FF00u, 0x00FFFFu, 0xFF0000u, 0xFF00FFu, 0xFFFF00u, 0x000080u, 0x008000u,
     0x008080u, 0x800000u, 0x800080u, 0x808000u},
    {0xFFA500u, 0x0000CEu, 0x00CE00u, 0xFFFF40u, 0x40FFFFu, 0xFF40FFu, 0xFF4000u, 0x8080A5u,
     0x808040u},
    {0xFF9966u, 0xFF6666u, 0x99CCFFu, 0x669966u, 0xCCCC99u, 0x9966CCu, 0xCC6666u, 0xFFCC99u,
     0x9966FFu, 0xCCCCCCu, 0x66FFCCu, 0x6699FFu, 0x996699u, 0xCCCCFFu},
    {0x990000u, 0xC30000u, 0xEE0000u, 0xFF1A00u, 0xFF4600u, 0xFF7300u, 0xFF9F00u,
     0xFFCB00u, 0xFFF700u, 0xE3F408u, 0xC3E711u, 0xA3DA1Bu, 0x83CD25u, 0x63C02Eu,
     0x42B338u, 0x22A642u, 0x029A4Bu, 0x0C876Au, 0x1A758Au, 0x2863AAu, 0x3650CBu,
     0x443EEBu, 0x612AFFu, 0x9615FFu, 0xCC00FFu},
    {0x829BFEu, 0xFCD124u, 0x7CBC0Du, 0xFD852Fu, 0xFDFEFCu, 0xE24E21u, 0x2938D6u, 0xB79400u,
     0x5A8600u, 0xD24600u, 0xD3E5FAu, 0xD8D8D8u, 0x5F717Bu},
    {0xFFFFFFu, 0xFCF305u, 0xFF6402u, 0xDD0806u, 0xF20884u, 0x4600A5u, 0x0000D4u, 0x02ABEAu,
     0x1FB714u, 0x006411u, 0x562C05u, 0x90713Au, 0xC0C0C0u, 0x808080u, 0x404040u, 0x000000u},
    {0x001FD2u, 0xE00201u, 0x1E6602u, 0xE8CD7Eu, 0xAFABACu, 0xA4D0D9u, 0x3D3B3Cu, 0x95DD31u,
     0x9E0001u, 0xDCF774u, 0x45FDFDu, 0xD18E74u, 0xA0D891u, 0xD57A65u, 0x9695D9u},
    {0xF0F0F0u, 0xE0E0E0u, 0xD0D0D0u, 0xC0C0C0u, 0xB0B0B0u, 0xA0A0A0u, 0x909090u, 0x808080u,
     0x707070u, 0x606060u, 0x505050u, 0x404040u, 0x303030u, 0x202020u, 0x101010u},
    {0x4466A3u, 0xF39C35u, 0xF14C14u, 0x4E97A8u, 0x2B406Bu, 0x1D7B63u, 0xB3080Eu, 0xF2C05Du,
     0x5DB79Eu, 0x707070u, 0xF3EA8Du, 0xB4B4B4u},
    {0xF3EA8Du, 0xF2C05Du, 0xF39C35u, 0xF5811Cu, 0xF36B15u, 0xF14C14u, 0xE6180Au, 0xB3080Eu},
    {0x2B406Bu, 0x3B548Cu, 0x4466A3u, 0x4E97A8u, 0x5DB79Eu, 0x41A08Au, 0x2B927Du, 0x1D7B63u},
    {0xC8E65Au, 0x5A96DCu, 0xE65A28u, 0xE6A00Fu},
};

// Built once, on first call, from the listed colours (20 of them), and kept unchanged so that
// SetDefaultColorPalette can always go back to it.
const TColorArray& BuiltInDefaultPalette() {
  static const TColorArray Palette = [] {
    TColorArray Result;
    for (std::uint32_t RGB :
         {0xFF0000u, 0x008000u, 0xFFFF00u, 0x0000FFu, 0xFFFFFFu, 0x808080u, 0xFF00FFu,
          0x008080u, 0x000080u, 0x800000u, 0x00FF00u, 0x808000u, 0x800080u, 0xC0C0C0u,
          0x00FFFFu, 0x000000u, 0xC0DCC0u, 0xA6CAF0u, 0xFFFBF0u, 0xA0A0A4u})
      Result.push_back(RRGGBB(RGB));
    // Each entry passes through RRGGBB, as the numbered tables do in GetPalette.
    return Result;
  }();
  return Palette;
}

// Starts as a copy of the built-in colours; SetDefaultColorPalette overwrites it in place, so
// references returned earlier stay valid but see the new colours.
TColorArray& InstalledDefaultPalette() {
  static TColorArray Palette = BuiltInDefaultPalette();
  return Palette;
}

} // namespace

// Hands out the installed palette itself, so a later SetDefaultColorPalette changes what holders
// of this reference read.
const std::vector<TColor>& DefaultColorPalette() {
  return InstalledDefaultPalette();
}

void SetDefaultColorPalette(const TColorArray& Colors) {
  // Colour lookups take an index modulo the palette's length: it is never empty.
  InstalledDefaultPalette() = Colors.empty() ? BuiltInDefaultPalette() : Colors;
}

// One shared instance for the whole process, created on first use.
TColorPalettes& ColorPaletteList() {
  static TColorPalettes List;
  return List;
}

int TColorPalettes::Count() const {
  return PaletteCount;
}

QString TColorPalettes::Name(int Index) const {
  // Indexes run 0 to 16; anything else, negative included, gives an empty string and never touches
  // the array.
  return Index >= 0 && Index < PaletteCount ? MsgText(PaletteNames[std::size_t(Index)]) : QString();
}

void TColorPalettes::AddTo(TItems& Items, bool AddDefault) const {
  // Items is appended to, never cleared. With AddDefault the list starts with one entry carrying
  // -1, followed by 17 entries carrying 0 to 16.
  if (AddDefault) Items.emplace_back(MsgText(TMsg::PaletteDefault), -1);
  for (int i = 0; i < PaletteCount; ++i)
    Items.emplace_back(Name(i), i);
}

void TColorPalettes::GetPalette(int Index, TColorArray& Palette) {
  Palette.clear();
  // Table i holds palette i + 1: Index 1 reads the first table and 16 the last. Index 0 and
  // anything outside 1..16 leave Palette empty.
  if (Index < 1 || Index >= PaletteCount) return;
  for (std::uint32_t RGB : PaletteTables[Index - 1])
    Palette.push_back(RRGGBB(RGB));
}

// Index 0 yields no colours, so the chart's palette is emptied. Charts that are not TCustomChart
// take the colours but keep no index.
void TColorPalettes::ApplyPalette(TCustomAxisPanel& Chart, int Index) {
  TColorArray Colors;
  GetPalette(Index, Colors);
  ApplyPalette(Chart, Colors);
  // Recorded directly: the index setter would apply the palette a second time.
  if (auto* Custom = dynamic_cast<TCustomChart*>(&Chart)) Custom->FColorPaletteIndex = Index;
}

void TColorPalettes::ApplyPalette(TCustomAxisPanel& Chart, const TColorArray& Colors) {
  // The palette is replaced before any series is recoloured, so every GetFreeSeriesColor call
  // below runs against the new colours.
  Chart.ColorPalette = Colors;
  // Series with an explicitly stored colour keep it. Automatic ones are given colours one at a
  // time, in list order.
  for (TChartSeries* Series : Chart.SeriesList())
    if (Series->StoredColor() == clAutoColor)
      Series->ISeriesColor = GetFreeSeriesColor(Chart, true, Series);
  // One repaint request after all series are done, instead of one per series.
  Chart.Invalidate();
}

} // namespace plotiva
