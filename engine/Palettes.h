// The named colour palettes a chart can take, and the one that new series take
// their free colours from when a chart has none of its own.
#pragma once

#include "core/Types.h"

#include <QString>
#include <utility>
#include <vector>

namespace plotiva {

class TCustomAxisPanel;

using TColorArray = std::vector<TColor>;

// "Opera": the palette new charts start with.
constexpr int NewChartPaletteIndex = 13;

class TColorPalettes {
public:
  // Name and attached palette index of each list entry ("Default" carries -1).
  using TItems = std::vector<std::pair<QString, int>>;

  // Number of named palettes (index 0 is the default palette).
  int Count() const;
  // The palette's name in the current language; empty outside 0..Count-1.
  QString Name(int Index) const;
  // Appends "Default" when asked, then every palette name with its index.
  void AddTo(TItems& Items, bool AddDefault) const;
  // The colours of palette Index; empty for 0 and indexes outside 1..Count-1.
  static void GetPalette(int Index, TColorArray& Palette);
  // Applies palette Index and records it as the chart's palette index.
  static void ApplyPalette(TCustomAxisPanel& Chart, int Index);
  // Makes Colors the chart's palette (empty: the default palette) and gives every
  // series with the automatic colour a free colour of it.
  static void ApplyPalette(TCustomAxisPanel& Chart, const TColorArray& Colors);
};

// The process-wide list of palettes.
TColorPalettes& ColorPaletteList();

// The palette of charts without one of their own (never empty).
const TColorArray& DefaultColorPalette();
// Installs the default palette; an empty one restores the 20 built-in colours.
void SetDefaultColorPalette(const TColorArray& Colors);

} // namespace plotiva
