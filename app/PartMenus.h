// The chart elements the user selects or points at: which context menu each one
// gets, how the chart-element list and the status bar name it, and the menus' items as
// property paths of the selected object, so a menu command is one property write.
#pragma once

#include "engine/Chart.h"

#include <QString>
#include <vector>

namespace plotiva {

class TSelectorTool;

enum class TPartMenu { Panel, Legend, Axis, Series, Marks, Title, Wall, Annotation };

enum class TPartItemKind {
  Toggle,    // a Boolean property, checked while true
  Choice,    // one value of an enumeration property, a radio item
  Editor,    // "..." items: an element editor
  Submenu,   // the items below
  ColorMode, // how the window shows the drawn chart
  Command    // done by the window itself
};

struct TPartMenuItem {
  const char* Text;
  TPartItemKind Kind;
  // Property path from the selected object (Toggle, Choice).
  const char* Path = "";
  // Enumeration value name (Choice).
  const char* Value = "";
  std::vector<TPartMenuItem> Items = {};
};

// The items of an element's menu; a series' menu ends with those of its type.
const std::vector<TPartMenuItem>& PartMenuItems(TPartMenu Menu);
const std::vector<TPartMenuItem>& SeriesTypeMenuItems(const TChartSeries& Series);

struct TSelectedPart {
  TPartMenu Menu = TPartMenu::Panel;
  QString Text = QStringLiteral("Chart");
  // What the menu's paths start from; null for the panel menu (the chart).
  TPersistent* Object = nullptr;
  TChartSeries* Series = nullptr;
  // Paths from Object to the font the font bar edits, the alignment of its text and
  // the pen the border bar edits; empty where the element has none.
  const char* FontPath = "";
  const char* AlignmentPath = "";
  const char* BorderPath = "";
};

// The selector's selection as the window shows it.
TSelectedPart DescribeSelection(TSelectorTool& Selector, TCustomChart& Chart);
// One entry of the element list: its text and what choosing it selects.
struct TPartListEntry {
  QString Text;
  TChartClickedPart Part;
};
// The elements the list offers, in its order: the chart, titles, legend, axes, the back
// wall, then each series and its visible marks.
std::vector<TPartListEntry> PartListEntries(TCustomChart& Chart);

// Status panel 0 for the chart element under the mouse; empty for none.
QString PartUnderMouseText(const TChartClickedPart& Part);
// An axis by its title, else by its place.
QString AxisText(const TChartAxis& Axis);

// Whether a toggle or choice item applies to Object, and its current state.
bool PartItemAvailable(const TPartMenuItem& Item, TPersistent& Object);
bool PartItemChecked(const TPartMenuItem& Item, TPersistent& Object);
// Toggles the property or sets the choice.
void ApplyPartItem(const TPartMenuItem& Item, TPersistent& Object);

} // namespace plotiva
