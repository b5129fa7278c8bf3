/*
 * Fixed item tables describe the context menu of each kind of chart element, and lookups turn the
 * selector's state or a clicked part into that menu, its text and the object its items act on.
 * Toggle and Choice items name a property path, and Target resolves that path against the object's
 * property metadata. Availability, checked state and applying an item all go through that one
 * check, so they agree. DescribeSelection also gives the font, alignment and border paths the bars
 * edit, and PartListEntries builds the element list in a fixed order. Editor, Submenu, ColorMode
 * and Command items carry no property, and this code never acts on them.
 */
#include "app/PartMenus.h"

#include "core/Properties.h"
#include "engine/Series.h"
#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "tools/SelectorTool.h"
#include "translations/TranslationTable.h"

namespace plotiva {

namespace {

using K = TPartItemKind;

// Shorthands that fill only the fields their kind uses; the rest keep the struct's empty defaults,
// so an Editor or Command item has an empty Path and Value.
TPartMenuItem Editor(const char* Text) {
  return {Text, K::Editor};
}
TPartMenuItem Toggle(const char* Text, const char* Path) {
  return {Text, K::Toggle, Path};
}
TPartMenuItem Choice(const char* Text, const char* Path, const char* Value) {
  return {Text, K::Choice, Path, Value};
}
// A submenu has no property of its own; its children may mix kinds, as the legend's Symbols
// submenu holds two choices and one toggle.
TPartMenuItem Submenu(const char* Text, std::vector<TPartMenuItem> Items) {
  return {Text, K::Submenu, "", "", std::move(Items)};
}
TPartMenuItem Command(const char* Text) {
  return {Text, K::Command};
}
TPartMenuItem ColorMode(const char* Text) {
  return {Text, K::ColorMode};
}

// Color mode, Auto Size and the editors are not property items, so PartItemAvailable is false for
// them; only Bevel's choices and View 3D can be checked here.
const std::vector<TPartMenuItem> PanelItems = {
    Editor("&Edit..."),
    Editor("Back &Image..."),
    Submenu("Be&vel",
            {Choice("&Lowered", "BevelOuter", "bvLowered"),
             Choice("&Raised", "BevelOuter", "bvRaised"), Choice("&None", "BevelOuter", "bvNone")}),
    Editor("&Border..."),
    Editor("&Color..."),
    Submenu("Color &mode",
            {ColorMode("&Colors"), ColorMode("&Gray Scale"), ColorMode("Gray &Scale Visual"),
             ColorMode("&Inverted Gray Scale"), ColorMode("&Monochrome")}),
    Editor("&Frame..."),
    Editor("&Gradient..."),
    Toggle("View &3D", "View3D"),
    Command("&Auto Size"),
};

// Dotted paths reach sub-objects, e.g. "DividingLines.Visible" walks to the legend's dividing
// lines and writes their Visible flag.
const std::vector<TPartMenuItem> LegendItems = {
    Toggle("&Visible", "Visible"),
    Toggle("Chec&k-boxes", "CheckBoxes"),
    Toggle("&Dividing lines", "DividingLines.Visible"),
    Toggle("&Inverted", "Inverted"),
    Toggle("S&eries Color", "FontSeriesColor"),
    Submenu("&Position",
            {Choice("&Right", "Alignment", "laRight"), Choice("Left", "Alignment", "laLeft"),
             Choice("&Top", "Alignment", "laTop"), Choice("&Bottom", "Alignment", "laBottom")}),
    Submenu("&Style", {Choice("&Series names", "LegendStyle", "lsSeries"),
                       Choice("&Values", "LegendStyle", "lsValues"),
                       Choice("&Last values", "LegendStyle", "lsLastValues")}),
    Submenu("Sy&mbols", {Choice("&Left", "Symbol.Position", "spLeft"),
                         Choice("&Right", "Symbol.Position", "spRight"),
                         Toggle("&Continous", "Symbol.Continuous")}),
    Editor("&Border..."),
    Editor("&Color..."),
    Editor("&Font..."),
    Editor("&Gradient..."),
    Toggle("&Transparent", "Transparent"),
};

const std::vector<TPartMenuItem> TitleItems = {
    Editor("&Text..."),
    Submenu("&Alignment", {Choice("&Left", "Alignment", "taLeftJustify"),
                           Choice("&Center", "Alignment", "taCenter"),
                           Choice("&Right", "Alignment", "taRightJustify")}),
    Command("Aut&osize"),
    Toggle("C&ustom Position", "CustomPosition"),
    Editor("&Border..."),
    Editor("&Color..."),
    Editor("&Font..."),
    Editor("&Gradient..."),
    Toggle("&Shadow", "Shadow.Visible"),
    Toggle("T&ransparent", "Transparent"),
    Toggle("&Visible", "Visible"),
};

// Custom sits among the position choices but is a Command, so it never shows as the checked radio
// item.
const std::vector<TPartMenuItem> AnnotationItems = {
    Editor("&Text..."),
    Command("&Delete"),
    Submenu("&Position",
            {Choice("&Left Top", "Position", "ppLeftTop"),
             Choice("Left &Bottom", "Position", "ppLeftBottom"),
             Choice("&Right Top", "Position", "ppRightTop"),
             Choice("Right B&ottom", "Position", "ppRightBottom"), Command("&Custom")}),
    Editor("&Border..."),
    Editor("&Color..."),
    Editor("&Font..."),
    Editor("&Gradient..."),
    Editor("&Shadow..."),
    Toggle("T&ransparent", "Shape.Transparent"),
};

const std::vector<TPartMenuItem> MarksItems = {
    Editor("&Edit..."),
    Editor("&Arrow..."),
    Editor("&Border..."),
    Editor("&Color..."),
    Editor("&Font..."),
    Editor("&Gradient..."),
    Submenu("&Style",
            {Choice("&Value", "Style", "smsValue"), Choice("&Percent", "Style", "smsPercent"),
             Choice("&Label", "Style", "smsLabel"),
             Choice("Label P&ercent", "Style", "smsLabelPercent"),
             Choice("Label V&alue", "Style", "smsLabelValue"),
             Choice("Lege&nd", "Style", "smsLegend"),
             Choice("Percent &Total", "Style", "smsPercentTotal"),
             Choice("Label Percent T&otal", "Style", "smsLabelPercentTotal"),
             Choice("&X Value", "Style", "smsXValue"), Choice("X&Y", "Style", "smsXY")}),
    Editor("S&ymbol..."),
    Toggle("&Transparent", "Transparent"),
    Toggle("&Visible", "Visible"),
};

// Listed two per row; the menu order reads row by row: Edit, Axis line, Font, Format, and so on.
const std::vector<TPartMenuItem> AxisItems = {
    Editor("&Edit..."),          Editor("&Axis line..."),
    Editor("&Font..."),          Editor("F&ormat..."),
    Editor("&Grid..."),          Toggle("&Inverted", "Inverted"),
    Toggle("&Labels", "Labels"), Editor("&Minor Grid..."),
    Editor("&Ticks..."),         Toggle("&Visible", "Visible"),
};

// The item text and the property name can differ: "Visible" writes Active and "Show at Legend"
// writes ShowInLegend.
const std::vector<TPartMenuItem> SeriesItems = {
    Editor("&Edit..."),
    Editor("&Color..."),
    Toggle("Color e&ach point", "ColorEachPoint"),
    Editor("&Datasource..."),
    Toggle("Show at &Legend", "ShowInLegend"),
    Toggle("Show &Marks", "Marks.Visible"),
    Editor("&Title..."),
    Toggle("&Visible", "Active"),
};

const std::vector<TPartMenuItem> WallItems = {
    Editor("&Edit..."),
    Editor("&Border..."),
    Editor("&Color..."),
    Toggle("&Dark 3D", "Dark3D"),
    Editor("&Gradient..."),
    Toggle("&Transparent", "Transparent"),
    Toggle("&Visible", "Visible"),
};

const std::vector<TPartMenuItem> LineItems = {
    Editor("&Border..."),
    Editor("&Outline..."),
    Editor("&Pattern..."),
    Toggle("&Stairs", "Stairs"),
    Toggle("Stairs &Inverted", "InvertedStairs"),
};

const std::vector<TPartMenuItem> BarItems = {
    Editor("&Border..."),
    Editor("&Gradient..."),
    Editor("&Pattern..."),
    Toggle("S&ide Margins", "SideMargins"),
    Submenu("&Style",
            {Choice("&Rectangle", "BarStyle", "bsRectangle"),
             Choice("&Pyramid", "BarStyle", "bsPyramid"),
             Choice("&Inverted Pyramid", "BarStyle", "bsInvPyramid"),
             Choice("&Cyllinder", "BarStyle", "bsCilinder"),
             Choice("&Ellipse", "BarStyle", "bsEllipse"), Choice("&Arrow", "BarStyle", "bsArrow"),
             Choice("&Gradient", "BarStyle", "bsRectGradient"),
             Choice("C&one", "BarStyle", "bsCone")}),
    Toggle("&Use Origin", "UseYOrigin"),
    Editor("&Width..."),
};

// Pie series get only these items after the common series items; Rotation is an editor, not a
// property item.
const std::vector<TPartMenuItem> PieItems = {
    Editor("&Border..."),         Toggle("C&ircled", "Circled"),
    Toggle("Dar&k 3D", "Dark3D"), Toggle("&Patterns", "UsePatterns"),
    Editor("&Rotation..."),
};

const std::vector<TPartMenuItem> FastLineItems = {Editor("&Border...")};

const std::vector<TPartMenuItem> PointItems = {
    Editor("&Border..."),
    Toggle("Dark &3D", "Pointer.Dark3D"),
    Toggle("D&raw 3D", "Pointer.Draw3D"),
    Editor("&Height..."),
    Submenu("&Style", {Choice("&Square", "Pointer.Style", "psRectangle"),
                       Choice("&Circle", "Pointer.Style", "psCircle"),
                       Choice("&Triangle", "Pointer.Style", "psTriangle"),
                       Choice("&Down Triangle", "Pointer.Style", "psDownTriangle"),
                       Choice("C&ross", "Pointer.Style", "psCross"),
                       Choice("Dia&gonal Cross", "Pointer.Style", "psDiagCross"),
                       Choice("St&ar", "Pointer.Style", "psStar"),
                       Choice("D&iamond", "Pointer.Style", "psDiamond"),
                       Choice("Small d&ot", "Pointer.Style", "psSmallDot")}),
    Editor("&Width..."),
};

// Lives as long as the program, so the functions below can return it by reference for the empty
// case.
const std::vector<TPartMenuItem> NoItems;

// The element's text: a standard title by its place, a foot as "Footer".
bool IsFoot(const TCustomChart& Chart, const TChartTitle* Title) {
  // Both the foot and the sub-foot count as footers; any other title, the sub-title included,
  // reads "Title".
  return Title == &Chart.Foot() || Title == &Chart.SubFoot();
}

// Anything that is not the left, bottom or right wall is named the back wall, whatever pointer is
// passed.
QString WallText(const TCustomChart& Chart, const TCustomChartWall* Wall) {
  if (Wall == &Chart.LeftWall()) return QStringLiteral("Left Wall");
  if (Wall == &Chart.BottomWall()) return QStringLiteral("Bottom Wall");
  if (Wall == &Chart.RightWall()) return QStringLiteral("Right Wall");
  return QStringLiteral("Back Wall");
}

// The property behind an item, or nullopt when the path does not resolve, has no property or is
// read-only. A Toggle also needs a Boolean property; a Choice needs an enumeration that knows the
// item's value name. For example, Choice "bvRaised" on BevelOuter passes only if the enumeration
// can map that name to a value.
std::optional<TPropertyTarget> Target(const TPartMenuItem& Item, TPersistent& Object) {
  const auto Found = FindPropertyPath(Object, QString::fromLatin1(Item.Path));
  if (!Found || !Found->Property || Found->Property->IsReadOnly()) return std::nullopt;
  const TPropKind Kind = Found->Property->Kind;
  if (Item.Kind == K::Toggle && Kind != TPropKind::Boolean) return std::nullopt;
  if (Item.Kind == K::Choice && (Kind != TPropKind::Enumeration || !Found->Property->Enum ||
                                 !Found->Property->Enum->ValueOf(QString::fromLatin1(Item.Value))))
    return std::nullopt;
  return Found;
}

} // namespace

// An enum value outside the listed cases gets the empty list.
const std::vector<TPartMenuItem>& PartMenuItems(TPartMenu Menu) {
  switch (Menu) {
  case TPartMenu::Panel:
    return PanelItems;
  case TPartMenu::Legend:
    return LegendItems;
  case TPartMenu::Axis:
    return AxisItems;
  case TPartMenu::Series:
    return SeriesItems;
  case TPartMenu::Marks:
    return MarksItems;
  case TPartMenu::Title:
    return TitleItems;
  case TPartMenu::Wall:
    return WallItems;
  case TPartMenu::Annotation:
    return AnnotationItems;
  }
  return NoItems;
}

// Tried in this order, so a series that matches more than one class gets the list of the first
// match; FastLine is checked before Line.
const std::vector<TPartMenuItem>& SeriesTypeMenuItems(const TChartSeries& Series) {
  if (dynamic_cast<const TFastLineSeries*>(&Series)) return FastLineItems;
  if (dynamic_cast<const TLineSeries*>(&Series)) return LineItems;
  if (dynamic_cast<const TCustomBarSeries*>(&Series)) return BarItems;
  if (dynamic_cast<const TPieSeries*>(&Series)) return PieItems;
  if (dynamic_cast<const TPointSeries*>(&Series)) return PointItems;
  return NoItems;
}

// Example: an axis whose title has the caption "Time" reads "Time"; with no title, or an empty
// caption, an axis whose identifier is X reads "X Axis".
QString AxisText(const TChartAxis& Axis) {
  const TChartAxisTitle* Title = Axis.ExistingTitle();
  if (Title && !Title->Caption().isEmpty()) return Title->Caption();
  return Axis.Identifier() + QStringLiteral(" Axis");
}

// An annotation wins over a wall, and a wall over the clicked part. The braces fill Menu, Text,
// Object, Series, then the font, alignment and border paths. An annotation's font and pen lie
// inside its Shape, and an axis's border path is "Axis".
TSelectedPart DescribeSelection(TSelectorTool& Selector, TCustomChart& Chart) {
  using P = TChartClickedPartStyle;
  if (TAnnotationTool* Note = Selector.Annotation())
    return {TPartMenu::Annotation,
            QStringLiteral("Annotation"),
            Note,
            nullptr,
            "Shape.Font",
            "TextAlignment",
            "Shape.Pen"};
  if (TCustomChartWall* Wall = Selector.Wall())
    return {TPartMenu::Wall, WallText(Chart, Wall), Wall, nullptr, "", "", "Pen"};
  const TChartClickedPart& Part = Selector.Part();
  switch (Part.Part) {
  case P::cpLegend:
    return {
        TPartMenu::Legend, QStringLiteral("Legend"), &Chart.Legend(), nullptr, "Font", "", "Pen"};
  // An axis part with no axis falls through to the default description below.
  case P::cpAxis:
  case P::cpAxisTitle:
    if (Part.AAxis)
      return {TPartMenu::Axis, AxisText(*Part.AAxis), Part.AAxis, nullptr, "LabelsFont", "",
              "Axis"};
    break;
  case P::cpSeries:
  case P::cpSeriesPointer:
    // For a series, Object and Series are the same pointer; series have no font or alignment path
    // for the bars.
    if (Part.ASeries)
      return {TPartMenu::Series, Part.ASeries->Name(), Part.ASeries, Part.ASeries, "", "", "Pen"};
    break;
  case P::cpSeriesMarks:
    if (Part.ASeries) {
      TSeriesMarks& Marks = Part.ASeries->Marks();
      // Hidden marks have no text to format.
      return {TPartMenu::Marks,
              Part.ASeries->Name() + QStringLiteral(" Marks"),
              &Marks,
              Part.ASeries,
              Marks.Visible() ? "Font" : "",
              Marks.Visible() ? "TextAlign" : "",
              "Pen"};
    }
    break;
  // The title comes from the selector, not from the clicked part; with no selected title the
  // default description is used.
  case P::cpTitle:
  case P::cpSubTitle:
  case P::cpFoot:
  case P::cpSubFoot:
    if (TChartTitle* Title = Selector.SelectedTitle())
      return {TPartMenu::Title,
              IsFoot(Chart, Title) ? QStringLiteral("Footer") : QStringLiteral("Title"),
              Title,
              nullptr,
              "Font",
              "Alignment",
              "Pen"};
    break;
  default:
    break;
  }
  // Every other case is the panel menu: text "Chart" and a null Object.
  return {};
}

// Order: the chart with an empty part, title, footer, legend, the four axes (null ones skipped),
// the back wall, every series, then the marks of each series whose marks are visible. The two
// series loops put all series before any marks. For example, series A with visible marks and
// series B with hidden marks add "A", "B", "A Marks".
std::vector<TPartListEntry> PartListEntries(TCustomChart& Chart) {
  using P = TChartClickedPartStyle;
  std::vector<TPartListEntry> Entries = {{QStringLiteral("Chart"), {}},
                                         {QStringLiteral("Title"), {P::cpTitle}},
                                         {QStringLiteral("Footer"), {P::cpFoot}},
                                         {QStringLiteral("Legend"), {P::cpLegend}}};
  for (TChartAxis* Axis :
       {Chart.LeftAxis(), Chart.TopAxis(), Chart.RightAxis(), Chart.BottomAxis()})
    if (Axis) Entries.push_back({AxisText(*Axis), {P::cpAxis, -1, nullptr, Axis}});
  Entries.push_back({WallText(Chart, &Chart.BackWall()), {P::cpChartRect}});
  for (TChartSeries* S : Chart.SeriesList())
    Entries.push_back({S->Name(), {P::cpSeries, -1, S, nullptr}});
  for (TChartSeries* S : Chart.SeriesList())
    if (S->Marks().Visible())
      Entries.push_back({S->Name() + QStringLiteral(" Marks"), {P::cpSeriesMarks, -1, S, nullptr}});
  return Entries;
}

// Fixed words and axis texts go through the translation table; series names do not. A series named
// S at point 3 reads "S 3". A series or axis part without its series or axis gives an empty text.
QString PartUnderMouseText(const TChartClickedPart& Part) {
  using P = TChartClickedPartStyle;
  switch (Part.Part) {
  case P::cpLegend:
    return TranslateText(QStringLiteral("Legend"));
  case P::cpAxis:
  case P::cpAxisTitle:
    return Part.AAxis ? TranslateText(AxisText(*Part.AAxis)) : QString();
  case P::cpSeries:
  case P::cpSeriesPointer:
    return Part.ASeries ? Part.ASeries->Name() + u' ' + QString::number(Part.PointIndex)
                        : QString();
  case P::cpSeriesMarks:
    return Part.ASeries ? Part.ASeries->Name() + u' ' + TranslateText(QStringLiteral("Marks"))
                        : QString();
  case P::cpTitle:
  case P::cpSubTitle:
    return TranslateText(QStringLiteral("Title"));
  case P::cpFoot:
  case P::cpSubFoot:
    return TranslateText(QStringLiteral("Footer"));
  default:
    return QString();
  }
}

// Editors, submenus, commands and color modes are never available here, even when their path would
// resolve.
bool PartItemAvailable(const TPartMenuItem& Item, TPersistent& Object) {
  return (Item.Kind == K::Toggle || Item.Kind == K::Choice) && Target(Item, Object).has_value();
}

// A value of an unexpected type reads as unchecked. For a Choice, Target has already checked that
// the enumeration knows the value name, so Wanted holds a value. The item is checked when the
// property's integer equals that value.
bool PartItemChecked(const TPartMenuItem& Item, TPersistent& Object) {
  const auto T = Target(Item, Object);
  if (!T) return false;
  const TPropValue Value = T->Property->GetValue(*T->Object);
  if (Item.Kind == K::Toggle) return std::get_if<bool>(&Value) && std::get<bool>(Value);
  const auto Wanted = T->Property->Enum->ValueOf(QString::fromLatin1(Item.Value));
  return std::get_if<std::int64_t>(&Value) && std::get<std::int64_t>(Value) == *Wanted;
}

// A toggle writes the opposite of its current state, read through a second lookup; a choice writes
// the enumeration's number for its name. Items that Target rejects change nothing.
void ApplyPartItem(const TPartMenuItem& Item, TPersistent& Object) {
  const auto T = Target(Item, Object);
  if (!T) return;
  if (Item.Kind == K::Toggle)
    T->Property->SetValue(*T->Object, TPropValue(!PartItemChecked(Item, Object)));
  else
    T->Property->SetValue(*T->Object,
                          TPropValue(*T->Property->Enum->ValueOf(QString::fromLatin1(Item.Value))));
}

} // namespace plotiva
