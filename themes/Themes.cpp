/*
 * Defines each registered theme as a sequence of settings tables written through ApplySettings,
 * plus a few direct calls for what the tables do not reach: the legend symbol's pen flag, fast
 * axis calculation, palettes and a grid band tool. TDefaultTheme::Apply first runs the base axis
 * pass, through the most-derived ApplyToAxis, and then resets the chart's panel, legend, walls,
 * marks and titles. Every other theme runs its parent's Apply first and then overwrites part of
 * that result. Later writes win, so the order of calls inside each Apply decides the final look.
 * RegisterThemeClasses fixes the registry order.
 */
#include "themes/Themes.h"

#include "canvas/Gradient.h"
#include "core/Color.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Legend.h"
#include "engine/Palettes.h"
#include "engine/Series.h"
#include "engine/Walls.h"
#include "tools/GridBandTool.h"

namespace plotiva {

namespace {

// A gradient's middle colour of none.
constexpr std::int64_t NoMidColor = 0x1FFFFFFF;
// Used together with DefaultFontSize wherever a theme puts text back to the default look. Other
// themes write their font names inline.
const QString DefaultFont = QStringLiteral("Arial");
constexpr int DefaultFontSize = 8;

// A text value, or an enumeration value by its name.
TPropValue Text(const char* Value) {
  // Decoded as UTF-8, for free text such as font names.
  return QString::fromUtf8(Value);
}
TPropValue Name(const char* Value) {
  // Latin-1 covers enumeration names. ValueFor turns such a QString into an ordinal only when the
  // target property is an enumeration.
  return QString::fromLatin1(Value);
}

// The shared "reset" of a gradient.
const TThemeSettings& ResetGradient() {
  // Built once on the first call and shared. Themes write this under a prefix such as "Gradient"
  // or "Title.Gradient" before their own gradient fields. Any field they then leave out gets these
  // values instead of whatever the previous theme left.
  static const TThemeSettings Settings{{"Visible", false},
                                       {"StartColor", ThemeColor(0xFFFFFF)},
                                       {"Direction", Name("gdTopBottom")},
                                       {"EndColor", ThemeColor(0xFFFF00)},
                                       {"MidColor", ThemeRawColor(NoMidColor)},
                                       {"Balance", ThemeInt(50)}};
  return Settings;
}

// The white panel with a thin black border, no bevels and no gradient.
const TThemeSettings& PlainPanel() {
  // Applied after TDefaultTheme::Apply, so it overrides the default's raised outer bevel and
  // hidden border.
  static const TThemeSettings Settings{{"BevelInner", Name("bvNone")},
                                       {"BevelOuter", Name("bvNone")},
                                       {"BorderRound", ThemeInt(0)},
                                       {"Border.Visible", true},
                                       {"Border.Width", ThemeInt(1)},
                                       {"Border.Style", Name("psSolid")},
                                       {"Border.Color", ThemeColor(0x000000)},
                                       {"Color", ThemeColor(0xFFFFFF)},
                                       {"Gradient.Visible", false}};
  return Settings;
}

// The default wall style with the wall's own colour.
void DefaultWallStyle(TPersistent& Chart, const char* Wall, std::uint32_t Color) {
  // The prefix becomes, for example, "Walls.Left". Every wall gets the same pen and depth; only
  // the fill colour differs.
  ApplySettings(Chart,
                {{"Pen.Visible", true},
                 {"Pen.Color", ThemeColor(0x000000)},
                 {"Pen.Width", ThemeInt(1)},
                 {"Pen.Style", Name("psSolid")},
                 {"Gradient.Visible", false},
                 {"Color", ThemeColor(Color)},
                 {"Dark3D", true},
                 {"Size", ThemeInt(0)}},
                QStringLiteral("Walls.") + QLatin1String(Wall));
}

void ForEachWall(TPersistent& Chart, const TThemeSettings& Settings) {
  // The same table is written below each of the four walls in turn; a path that any wall lacks
  // throws.
  for (const char* Wall : {"Back", "Bottom", "Left", "Right"})
    ApplySettings(Chart, Settings, QStringLiteral("Walls.") + QLatin1String(Wall));
}

void ForEachMarks(TCustomChart& Chart, const TThemeSettings& Settings) {
  // Marks belong to each series, so the table is written once per series. A chart with no series
  // gets no mark settings, and series added later keep their own.
  for (int i = 0; i < Chart.SeriesCount(); ++i)
    ApplySettings(*Chart.Series(i), Settings, QStringLiteral("Marks"));
}

void ForEachTitle(TPersistent& Chart, const TThemeSettings& Settings) {
  // The four text blocks share one table, each written below its own name.
  for (const char* Title : {"Title", "SubTitle", "Foot", "SubFoot"})
    ApplySettings(Chart, Settings, QLatin1String(Title));
}

// The standard axes, without the custom ones.
template <class F> void ForEachStandardAxis(TCustomChart& Chart, F Function) {
  // Custom axes are skipped. They were already themed by the base Apply's axis pass through
  // ApplyToAxis.
  for (const auto& Axis : Chart.Axes())
    if (!Axis->IsCustom()) Function(*Axis);
}

// The first series' vertical (or horizontal) axis, else the left (or bottom) one.
TChartAxis& FirstSeriesAxis(TCustomChart& Chart, bool Vertical) {
  // If there is no series, or the first series' axis getter gives null, the chart's left or bottom
  // axis is used instead.
  TChartSeries* First = Chart.SeriesCount() > 0 ? Chart.Series(0) : nullptr;
  TChartAxis* Axis = First ? (Vertical ? First->GetVertAxis() : First->GetHorizAxis()) : nullptr;
  if (Axis) return *Axis;
  return Vertical ? *Chart.LeftAxis() : *Chart.BottomAxis();
}

void ApplyPalette(TCustomChart& Chart, int Index) {
  // A thin wrapper, so that themes pass only a palette index.
  TColorPalettes::ApplyPalette(Chart, Index);
}

bool RandomBoolean() {
  return KelRandom(2) == 1;
}

void RandomGradient(TPersistent& Target, const QString& Prefix) {
  // Each field is drawn independently. RadialX and RadialY are shifted down by 100, so the offset
  // can fall on either side of zero.
  ApplySettings(Target,
                {{"Balance", ThemeInt(KelRandom(100))},
                 {"EndColor", TRandomTheme::RandomColor()},
                 {"MidColor", TRandomTheme::RandomColor()},
                 {"StartColor", TRandomTheme::RandomColor()},
                 {"RadialX", ThemeInt(KelRandom(200) - 100)},
                 {"RadialY", ThemeInt(KelRandom(200) - 100)},
                 {"Visible", RandomBoolean()}},
                Prefix);
}

void RandomShape(TPersistent& Target, const QString& Prefix) {
  // Written in three calls around RandomGradient, which needs its own ".Gradient" prefix. The call
  // order only fixes the sequence of random draws.
  ApplySettings(Target,
                {{"Pen.Color", TRandomTheme::RandomColor()},
                 {"Pen.Width", ThemeInt(KelRandom(2))},
                 {"Color", TRandomTheme::RandomColor()},
                 {"Transparent", RandomBoolean()}},
                Prefix);
  RandomGradient(Target, Prefix + QStringLiteral(".Gradient"));
  // The font size is 8 plus the draw, so it stays at 8 or above for any non-negative draw.
  ApplySettings(Target,
                {{"Font.Color", TRandomTheme::RandomColor()},
                 {"Font.Size", ThemeInt(8 + KelRandom(10))},
                 {"ShadowSize", ThemeInt(KelRandom(5))},
                 {"Transparency", ThemeInt(KelRandom(100))}},
                Prefix);
}

} // namespace

// ---- Default -------------------------------------------------------------------------

void TDefaultTheme::ApplyToAxis(TChartAxis& Axis) {
  // These are the base values that every derived ApplyToAxis starts from. Each one calls this
  // first and then overrides a subset, so a field it leaves out gets these values and not those of
  // the previous theme.
  ApplySettings(Axis, {{"Axis.Width", ThemeInt(2)},
                       {"Axis.Color", ThemeColor(0x000000)},
                       {"Grid.Visible", true},
                       {"Grid.Color", ThemeColor(0x808080)},
                       {"Grid.Style", Name("psDot")},
                       {"Grid.SmallDots", false},
                       {"Grid.Centered", false},
                       {"Ticks.Color", ThemeColor(0x808080)},
                       {"TicksInner.Visible", true},
                       {"MinorTicks.Visible", true},
                       {"MinorGrid.Visible", false},
                       {"MinorTickCount", ThemeInt(3)},
                       {"MinorTickLength", ThemeInt(2)},
                       {"TickLength", ThemeInt(4)},
                       {"TickInnerLength", ThemeInt(0)},
                       {"LabelsFont.Name", DefaultFont},
                       {"LabelsFont.Size", ThemeInt(DefaultFontSize)},
                       {"LabelsFont.Style", ThemeInt(0)},
                       {"LabelsFont.Color", ThemeColor(0x000000)},
                       {"Title.Font.Name", DefaultFont}});
}

void TDefaultTheme::Apply() {
  // The axis pass runs first, through the most-derived ApplyToAxis. Chart-level paths written
  // afterwards, such as "BottomAxis.Grid.Visible" in derived themes, therefore override it.
  TChartTheme::Apply();
  TCustomChart& C = *Chart();
  // clBtnFace is already in the engine's colour form, so it goes through ThemeRawColor rather than
  // ThemeColor.
  ApplySettings(C, {{"BevelInner", Name("bvNone")},
                    {"BevelOuter", Name("bvRaised")},
                    {"BevelWidth", ThemeInt(1)},
                    {"Border.Visible", false},
                    {"BorderRound", ThemeInt(0)},
                    {"Shadow.HorizSize", ThemeInt(0)},
                    {"Shadow.VertSize", ThemeInt(0)},
                    {"Color", ThemeRawColor(clBtnFace)}});
  // The reset sets Visible to false, so the panel shows its plain colour.
  ApplySettings(C, ResetGradient(), QStringLiteral("Gradient"));
  // Settings only the speed theme changes come back, so that a chart themed for
  // speed is whole again after the default theme.
  ApplySettings(C, {{"ClipPoints", true}, {"BottomAxis.RoundFirstLabel", true}});
  // This is not reachable through the tables, so it is a direct call. TSpeedTheme turns it on, and
  // this turns it back off.
  C.Axes().SetFastCalc(false);

  ApplySettings(C, {{"Legend.Shadow.HorizSize", ThemeInt(3)},
                    {"Legend.Shadow.VertSize", ThemeInt(3)},
                    {"Legend.Shadow.Transparency", ThemeInt(0)},
                    {"Legend.Font.Name", DefaultFont},
                    {"Legend.Font.Size", ThemeInt(DefaultFontSize)},
                    {"Legend.Transparent", false},
                    {"Legend.Frame.Visible", true},
                    {"Legend.DividingLines.Visible", false},
                    {"Legend.Gradient.Visible", false}});
  // This is a direct call. TClassicTheme sets it to false again after this point.
  C.Legend().Symbol().SetDefaultPen(true);

  DefaultWallStyle(C, "Left", 0xFFFF80);
  DefaultWallStyle(C, "Right", 0xC0C0C0);
  DefaultWallStyle(C, "Back", 0xC0C0C0);
  DefaultWallStyle(C, "Bottom", 0xFFFFFF);
  // The back wall is styled like the others first, so its fields are set for the themes that later
  // make it opaque again.
  ApplySettings(C, {{"Walls.Back.Transparent", true}});

  ForEachMarks(C, {{"Transparent", false},
                   {"Gradient.Visible", false},
                   {"Font.Name", DefaultFont},
                   {"Font.Size", ThemeInt(DefaultFontSize)},
                   {"Arrow.Color", ThemeColor(0xFFFFFF)}});

  ApplySettings(C, {{"Title.Font.Name", DefaultFont},
                    {"Title.Font.Size", ThemeInt(DefaultFontSize)},
                    {"Title.Font.Color", ThemeColor(0x0000FF)},
                    {"Title.Transparent", true},
                    {"Title.Alignment", Name("taCenter")}});
  ApplySettings(C, ResetGradient(), QStringLiteral("Title.Gradient"));
  // The palette is applied after the tables, as the last step of the default look.
  ApplyPalette(C, 0);
}

TMsg TDefaultTheme::DescriptionId() const {
  return TMsg::ThemePlotivaDefault;
}

// ---- Excel ---------------------------------------------------------------------------

void TExcelTheme::ApplyToAxis(TChartAxis& Axis) {
  // The default axis settings come first, so fields this list leaves out, such as Grid.SmallDots,
  // get the default values.
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Axis.Width", ThemeInt(1)},
                       {"Grid.Visible", true},
                       {"Grid.Color", ThemeColor(0x000000)},
                       {"Grid.Style", Name("psSolid")},
                       {"Grid.Centered", false},
                       {"Ticks.Color", ThemeColor(0x000000)},
                       {"MinorTicks.Visible", false},
                       {"TicksInner.Visible", false},
                       {"LabelsFont.Name", Text("Arial")},
                       {"LabelsFont.Size", ThemeInt(10)}});
}

void TExcelTheme::Apply() {
  // The whole default theme runs first. Anything the tables below do not list keeps the default
  // theme's value.
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // This overrides the default theme's raised outer bevel and hidden border.
  ApplySettings(C, PlainPanel());
  ApplySettings(C, {{"Legend.Shadow.HorizSize", ThemeInt(0)},
                    {"Legend.Shadow.VertSize", ThemeInt(0)},
                    {"Legend.DividingLines.Visible", false},
                    {"Legend.Font.Name", Text("Arial")},
                    {"Legend.Font.Size", ThemeInt(10)},
                    {"Legend.Frame.Color", ThemeColor(0x000000)},
                    {"Legend.Frame.Width", ThemeInt(1)},
                    {"Legend.Frame.Style", Name("psSolid")},
                    {"Legend.Frame.Visible", true},
                    {"Legend.Transparent", false},
                    {"Legend.Gradient.Visible", false}});
  // Every wall loses its gradient and dark 3D shading, but keeps the fill colour that
  // DefaultWallStyle gave it until the next table.
  ForEachWall(C, {{"Pen.Visible", true},
                  {"Pen.Color", ThemeColor(0x808080)},
                  {"Pen.Width", ThemeInt(1)},
                  {"Pen.Style", Name("psSolid")},
                  {"Gradient.Visible", false},
                  {"Dark3D", false}});
  // Written after the axis pass, so these grid flags override the "Grid.Visible" true from this
  // theme's ApplyToAxis for the top and bottom axes.
  ApplySettings(C, {{"Walls.Left.Color", ThemeColor(0xC0C0C0)},
                    {"Walls.Right.Color", ThemeColor(0xC0C0C0)},
                    {"Walls.Back.Color", ThemeColor(0xC0C0C0)},
                    {"Walls.Bottom.Color", ThemeColor(0x808080)},
                    {"Walls.Back.Transparent", false},
                    {"TopAxis.Grid.Visible", false},
                    {"BottomAxis.Grid.Visible", false},
                    {"BottomAxis.Grid.Centered", true}});
  ForEachMarks(C, {{"Gradient.Visible", false},
                   {"Transparent", true},
                   {"Font.Name", Text("Arial")},
                   {"Font.Size", ThemeInt(10)},
                   {"Arrow.Color", ThemeColor(0xFFFFFF)}});
  ApplySettings(C, {{"Title.Font.Name", Text("Arial")},
                    {"Title.Font.Size", ThemeInt(10)},
                    {"Title.Font.Color", ThemeColor(0x000000)}});
  ApplyPalette(C, 1);
}

TMsg TExcelTheme::DescriptionId() const {
  return TMsg::ThemeExcel;
}

// ---- Classic -------------------------------------------------------------------------

void TClassicTheme::ApplyToAxis(TChartAxis& Axis) {
  // The default axis values come first, so this list only needs to state what differs.
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Axis.Width", ThemeInt(1)},
                       {"Grid.Color", ThemeColor(0x000000)},
                       {"Grid.Style", Name("psSolid")},
                       {"Grid.Visible", true},
                       {"Ticks.Color", ThemeColor(0x000000)},
                       {"MinorTicks.Visible", false},
                       {"TicksInner.Visible", false},
                       {"LabelsFont.Name", Text("Times New Roman")},
                       {"LabelsFont.Size", ThemeInt(10)},
                       {"Title.Font.Name", Text("Times New Roman")}});
}

void TClassicTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  ApplySettings(C, PlainPanel());
  ApplySettings(C, {{"Legend.Shadow.HorizSize", ThemeInt(0)},
                    {"Legend.Shadow.VertSize", ThemeInt(0)},
                    {"Legend.Font.Name", Text("Times New Roman")},
                    {"Legend.Font.Size", ThemeInt(10)},
                    {"Legend.Transparent", true},
                    {"Legend.Frame.Visible", false},
                    {"Legend.Symbol.Pen.Visible", false}});
  // This is a direct call, and it overrides the true set by TDefaultTheme::Apply. The table above
  // also hides the symbol's pen through its property.
  C.Legend().Symbol().SetDefaultPen(false);
  // Every wall gets the same fill colour and a Size of 8, where DefaultWallStyle wrote 0.
  ForEachWall(C, {{"Pen.Visible", true},
                  {"Pen.Color", ThemeColor(0x000000)},
                  {"Pen.Width", ThemeInt(1)},
                  {"Pen.Style", Name("psSolid")},
                  {"Gradient.Visible", false},
                  {"Color", ThemeColor(0xFFFFFF)},
                  {"Dark3D", false},
                  {"Size", ThemeInt(8)}});
  ApplySettings(C, {{"Walls.Back.Transparent", false}, {"BottomAxis.Grid.Centered", true}});
  ForEachMarks(C, {{"Gradient.Visible", false},
                   {"Transparent", true},
                   {"Font.Name", Text("Times New Roman")},
                   {"Font.Size", ThemeInt(10)},
                   {"Arrow.Color", ThemeColor(0x000000)}});
  ApplySettings(C, {{"Title.Font.Name", Text("Times New Roman")},
                    {"Title.Font.Size", ThemeInt(12)},
                    {"Title.Font.Color", ThemeColor(0x000000)}});
  ApplyPalette(C, 5);
}

TMsg TClassicTheme::DescriptionId() const {
  return TMsg::PaletteClassic;
}

// ---- Business ------------------------------------------------------------------------

void TBusinessTheme::Apply() {
  // The default theme runs first; this theme then changes the panel border, gradients, legend,
  // marks and title font.
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  ApplySettings(C, {{"BevelInner", Name("bvNone")},
                    {"BevelOuter", Name("bvNone")},
                    {"Border.Visible", true},
                    {"BorderRound", ThemeInt(10)},
                    {"Border.Width", ThemeInt(6)},
                    {"Border.Color", ThemeColor(0x000080)}});
  // The reset happens again even though the default theme already did it. Turning Visible on next
  // leaves the start colour at the reset's value.
  ApplySettings(C, ResetGradient(), QStringLiteral("Gradient"));
  ApplySettings(C, {{"Gradient.Visible", true},
                    {"Gradient.EndColor", ThemeColor(0x808080)},
                    {"Color", ThemeRawColor(clBtnFace)},
                    {"Legend.Shadow.HorizSize", ThemeInt(3)},
                    {"Legend.Shadow.VertSize", ThemeInt(3)},
                    {"Legend.Font.Name", DefaultFont},
                    {"Legend.Font.Size", ThemeInt(DefaultFontSize)},
                    {"Legend.Transparent", false},
                    {"Legend.Frame.Visible", true}});
  C.Legend().Symbol().SetDefaultPen(true);
  // The legend gradient starts from the reset values and only Visible is turned on, so its colours
  // are the reset's start and end colours.
  ApplySettings(C, ResetGradient(), QStringLiteral("Legend.Gradient"));
  ApplySettings(C, {{"Legend.Gradient.Visible", true}});
  // Walls and marks as the default theme left them, the marks with a gradient.
  ForEachMarks(C, {{"Gradient.Visible", true}, {"Gradient.StartColor", ThemeColor(0xC0C0C0)}});
  ApplySettings(C, {{"Title.Font.Name", DefaultFont},
                    {"Title.Font.Size", ThemeInt(DefaultFontSize)},
                    {"Title.Font.Color", ThemeColor(0x0000FF)}});
  // The palette comes last, replacing the default theme's palette.
  ApplyPalette(C, 2);
}

TMsg TBusinessTheme::DescriptionId() const {
  return TMsg::ThemeBusiness;
}

// ---- Web -----------------------------------------------------------------------------

void TWebTheme::ApplyToAxis(TChartAxis& Axis) {
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Grid.Color", ThemeColor(0xC4C4C4)}, {"Grid.Style", Name("psSolid")}});
  // Horizontal axes lose their grid. Vertical axes keep the visible grid the default axis settings
  // gave them.
  if (Axis.Horizontal()) ApplySettings(Axis, {{"Grid.Visible", false}});
  // Lengths are passed through as given, including the negative minor tick length; ApplySettings
  // does no range check.
  ApplySettings(Axis, {{"MinorTickCount", ThemeInt(3)},
                       {"MinorTickLength", ThemeInt(-3)},
                       {"TickLength", ThemeInt(0)},
                       {"TickInnerLength", ThemeInt(6)},
                       {"TicksInner.Visible", true},
                       {"TicksInner.Color", ThemeColor(0x000000)},
                       {"LabelsFont.Name", Text("Lucida Console")},
                       {"MinorTicks.Visible", true},
                       {"MinorTicks.Color", ThemeColor(0x000000)}});
}

void TWebTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // The chart gradient is hidden here, while the marks below get one.
  ApplySettings(C, {{"BevelInner", Name("bvNone")},
                    {"BevelOuter", Name("bvNone")},
                    {"Border.Visible", true},
                    {"BorderRound", ThemeInt(0)},
                    {"Border.Width", ThemeInt(1)},
                    {"Border.Color", ThemeColor(0x000000)},
                    {"Gradient.Visible", false},
                    {"Color", ThemeColor(0xC4C4C4)},
                    {"Legend.Shadow.HorizSize", ThemeInt(3)},
                    {"Legend.Shadow.VertSize", ThemeInt(3)},
                    {"Legend.Shadow.Color", ThemeColor(0x808080)},
                    {"Legend.Font.Name", Text("Lucida Console")},
                    {"Legend.Font.Size", ThemeInt(9)},
                    {"Legend.Transparent", false},
                    {"Legend.Frame.Visible", true},
                    {"Legend.Gradient.Visible", false}});
  C.Legend().Symbol().SetDefaultPen(true);
  // DefaultWallStyle gives all four walls the same fill colour.
  for (const char* Wall : {"Back", "Bottom", "Left", "Right"})
    DefaultWallStyle(C, Wall, 0xFFFFFF);
  // DefaultWallStyle leaves transparency untouched, so the back wall would stay transparent from
  // the default theme without this setting.
  ApplySettings(C, {{"Walls.Back.Transparent", false}});
  ForEachMarks(C, {{"Font.Name", Text("Lucida Console")},
                   {"Gradient.Visible", true},
                   {"Gradient.StartColor", ThemeColor(0xC0C0C0)}});
  ApplySettings(C, {{"Title.Font.Name", Text("Lucida Console")},
                    {"Title.Font.Size", ThemeInt(10)},
                    {"Title.Font.Color", ThemeColor(0x000000)},
                    {"Title.Font.Style", ThemeInt(1)}}); // bold
  ApplyPalette(C, 6);
}

TMsg TWebTheme::DescriptionId() const {
  return TMsg::PaletteWeb;
}

// ---- Windows XP ----------------------------------------------------------------------

void TWindowsXPTheme::Apply() {
  // This builds on TBusinessTheme::Apply, which itself runs the default theme first. The settings
  // here adjust its border, shadow, chart gradient and walls.
  TBusinessTheme::Apply();
  TCustomChart& C = *Chart();
  // The chart gradient keeps Business's Visible true and start colour; only its direction, middle
  // colour and end colour change.
  ApplySettings(C, {{"BorderRound", ThemeInt(0)},
                    {"Border.Color", ThemeColor(0x297ADF)},
                    {"Border.Width", ThemeInt(7)},
                    {"Shadow.HorizSize", ThemeInt(10)},
                    {"Shadow.VertSize", ThemeInt(10)},
                    {"Shadow.Color", ThemeColor(0x000000)},
                    {"Gradient.MidColor", ThemeRawColor(NoMidColor)},
                    {"Gradient.Direction", Name("gdDiagonalDown")},
                    {"Gradient.EndColor", ThemeColor(0xB1B1B1)},
                    {"Walls.Left.Gradient.Visible", true},
                    {"Walls.Left.Gradient.StartColor", ThemeColor(0x7CBC0D)},
                    {"Walls.Left.Gradient.EndColor", ThemeColor(0xFCD124)},
                    {"Walls.Bottom.Gradient.Visible", true},
                    {"Walls.Bottom.Gradient.StartColor", ThemeColor(0xFD852F)},
                    {"Walls.Bottom.Gradient.EndColor", ThemeColor(0xFDFEFC)},
                    {"Walls.Back.Transparent", false}});
  // DefaultWallStyle only hid this gradient, so its colours are reset here before the new end
  // colour is written.
  ApplySettings(C, ResetGradient(), QStringLiteral("Walls.Back.Gradient"));
  ApplySettings(C, {{"Walls.Back.Gradient.Visible", true},
                    {"Walls.Back.Gradient.EndColor", ThemeColor(0x92A7A9)},
                    {"Legend.Shadow.Transparency", ThemeInt(50)}});
  // The palette comes last, replacing the one TBusinessTheme::Apply set.
  ApplyPalette(C, 9);
}

TMsg TWindowsXPTheme::DescriptionId() const {
  return TMsg::ThemeWindowsXP;
}

// ---- Blues ---------------------------------------------------------------------------

void TBlueSkyTheme::ApplyToAxis(TChartAxis& Axis) {
  TDefaultTheme::ApplyToAxis(Axis);
  // Axis.Horizontal() chooses between two lists, so the bottom and top axes get a minor grid while
  // vertical axes get a different colour scheme.
  if (Axis.Horizontal())
    ApplySettings(Axis, {{"Axis.Width", ThemeInt(1)},
                         {"Grid.Color", ThemeColor(0xB9B9FF)},
                         {"Grid.SmallDots", true},
                         {"LabelsFont.Color", ThemeColor(0x000080)},
                         {"LabelsFont.Name", Text("Tahoma")},
                         {"LabelsFont.Style", ThemeInt(1)},
                         {"MinorGrid.Color", ThemeColor(0xE5E5E5)},
                         {"MinorGrid.Visible", true},
                         {"MinorTickCount", ThemeInt(7)},
                         {"TickLength", ThemeInt(5)}});
  else
    ApplySettings(Axis, {{"Axis.Color", ThemeColor(0x000080)},
                         {"Axis.Width", ThemeInt(1)},
                         {"Grid.Color", ThemeColor(0x0000FF)},
                         {"Grid.SmallDots", true},
                         {"LabelsFont.Color", ThemeColor(0x000080)},
                         {"LabelsFont.Name", Text("Tahoma")},
                         {"LabelsFont.Style", ThemeInt(1)}});
}

void TBlueSkyTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // Wall and border settings come before the gradient reset, which only touches "Gradient" fields.
  ApplySettings(C, {{"Walls.Back.Color", ThemeColor(0xFCECCF)},
                    {"Walls.Back.Pen.Visible", false},
                    {"Walls.Back.Size", ThemeInt(5)},
                    {"Walls.Back.Transparent", false},
                    {"Border.Color", ThemeColor(0x02CC8F)},
                    {"Border.Width", ThemeInt(7)},
                    {"Border.Visible", true},
                    {"Walls.Bottom.Color", ThemeColor(0x038CFC)},
                    {"Walls.Bottom.Pen.Visible", false},
                    {"Walls.Bottom.Size", ThemeInt(5)}});
  ApplySettings(C, ResetGradient(), QStringLiteral("Gradient"));
  // The chart gradient is built on the reset values and then given all its colours and a
  // direction.
  ApplySettings(C, {{"Gradient.Direction", Name("gdFromCenter")},
                    {"Gradient.EndColor", ThemeColor(0xFFFFFF)},
                    {"Gradient.MidColor", ThemeColor(0x80FFFF)},
                    {"Gradient.StartColor", ThemeColor(0x2003A5)},
                    {"Gradient.Visible", true},
                    {"Walls.Left.Color", ThemeColor(0x8080FF)},
                    {"Walls.Left.Pen.Visible", false},
                    {"Walls.Left.Size", ThemeInt(5)},
                    {"Walls.Right.Size", ThemeInt(5)},
                    {"Legend.DividingLines.Color", ThemeColor(0xC0C0C0)},
                    {"Legend.DividingLines.Visible", true},
                    {"Legend.Font.Color", ThemeColor(0x000064)},
                    {"Legend.Frame.Visible", false}});
  // The legend gradient is reset first, so fields not set in the next table, such as Balance, take
  // the reset's values.
  ApplySettings(C, ResetGradient(), QStringLiteral("Legend.Gradient"));
  ApplySettings(C, {{"Legend.Gradient.Direction", Name("gdTopBottom")},
                    {"Legend.Gradient.EndColor", ThemeColor(0xFFDBCE)},
                    {"Legend.Gradient.MidColor", ThemeColor(0xE9E6E0)},
                    {"Legend.Gradient.StartColor", ThemeColor(0xEAF3FF)},
                    {"Legend.Gradient.Visible", true},
                    {"Legend.Shadow.HorizSize", ThemeInt(4)},
                    {"Legend.Shadow.VertSize", ThemeInt(5)},
                    {"Legend.Shadow.Transparency", ThemeInt(50)},
                    {"Legend.Symbol.Squared", true},
                    {"Title.Color", ThemeColor(0x000000)},
                    {"Title.Font.Color", ThemeColor(0x000080)},
                    {"Title.Font.Height", ThemeInt(-16)},
                    {"Title.Frame.Color", ThemeColor(0xFBDD99)},
                    {"Title.Frame.Width", ThemeInt(2)}});
  // The title gradient is reset first too, so its fields not set below, such as RadialX, do not
  // carry over from the previous theme.
  ApplySettings(C, ResetGradient(), QStringLiteral("Title.Gradient"));
  ApplySettings(C, {{"Title.Gradient.Balance", ThemeInt(40)},
                    {"Title.Gradient.Direction", Name("gdRightLeft")},
                    {"Title.Gradient.EndColor", ThemeColor(0x000000)},
                    {"Title.Gradient.MidColor", ThemeColor(0x400080)},
                    {"Title.Gradient.StartColor", ThemeColor(0x808080)},
                    {"Title.Gradient.Visible", true},
                    {"Title.Shadow.HorizSize", ThemeInt(4)},
                    {"Title.Shadow.VertSize", ThemeInt(4)},
                    {"Title.Shadow.Transparency", ThemeInt(70)},
                    {"Frame.Visible", false},
                    {"Shadow.Color", ThemeColor(0x000000)},
                    {"Shadow.HorizSize", ThemeInt(7)},
                    {"Shadow.VertSize", ThemeInt(7)},
                    {"BevelInner", Name("bvLowered")},
                    {"BevelOuter", Name("bvNone")},
                    {"BevelWidth", ThemeInt(2)}});
  ApplyPalette(C, 3);
}

TMsg TBlueSkyTheme::DescriptionId() const {
  return TMsg::ThemeBlues;
}

// ---- Facts ---------------------------------------------------------------------------

TGridBandTool& TFactsTheme::GridBands() {
  // An existing grid band tool is reused, so applying the theme twice does not stack tools. A tool
  // is added, with a unique name, only when the chart has none.
  TCustomChart& C = *Chart();
  for (TKelCustomTool* Tool : C.Tools().Items())
    if (auto* Bands = dynamic_cast<TGridBandTool*>(Tool)) return *Bands;
  // The static_cast relies on Add returning a tool of the class it was asked for.
  auto& Bands = static_cast<TGridBandTool&>(*C.Tools().Add(TGridBandTool::StaticClassInfo()));
  Bands.SetName(MakeUniqueName(&C, QStringLiteral("GridBandTool")));
  return Bands;
}

void TFactsTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // This replaces the palette that TDefaultTheme::Apply set; unlike most themes, it is applied
  // before the tables.
  ApplyPalette(C, 9);
  ApplySettings(C, {{"Color", ThemeColor(0xFFFFFF)}, {"Gradient.Visible", false}});
  ForEachMarks(C, {{"Frame.Color", ThemeColor(0x808080)},
                   {"Shadow.HorizSize", ThemeInt(2)},
                   {"Shadow.VertSize", ThemeInt(2)},
                   {"Shadow.Color", ThemeColor(0xCCCCCC)}});
  // Only the left axis's grid is hidden here. The bands' axis and the horizontal axis are handled
  // after the tool is set up.
  ApplySettings(C, {{"Legend.Frame.Color", ThemeColor(0x808080)},
                    {"Legend.Frame.Visible", false},
                    {"Legend.Color", ThemeRawColor(clInfoBk)},
                    {"Legend.Shadow.Color", ThemeColor(0xCCCCCC)},
                    {"Title.Frame.Color", ThemeColor(0x808080)},
                    {"Title.Frame.Width", ThemeInt(1)},
                    {"Title.Color", ThemeRawColor(clInfoBk)},
                    {"Title.Transparent", false},
                    {"Title.Gradient.Visible", false},
                    {"Title.Alignment", Name("taLeftJustify")},
                    {"Title.Font.Color", ThemeColor(0x000000)},
                    {"Title.Font.Size", ThemeInt(10)},
                    {"Title.Shadow.HorizSize", ThemeInt(0)},
                    {"Title.Shadow.VertSize", ThemeInt(0)},
                    {"Walls.Left.Visible", true},
                    {"Walls.Left.Size", ThemeInt(4)},
                    {"Walls.Left.Pen.Visible", false},
                    {"Walls.Bottom.Visible", true},
                    {"Walls.Bottom.Size", ThemeInt(4)},
                    {"Walls.Bottom.Pen.Visible", false},
                    {"Walls.Back.Visible", true},
                    {"Walls.Back.Pen.Visible", false},
                    {"LeftAxis.Axis.Color", ThemeColor(0x404040)},
                    {"LeftAxis.Grid.Visible", false}});
  TGridBandTool& Bands = GridBands();
  // The bands follow the first series' vertical axis, falling back to the left axis, and their
  // colours go through the tool's own property table.
  Bands.SetAxis(&FirstSeriesAxis(C, true));
  ApplySettings(Bands,
                {{"Band1.Color", ThemeColor(0xE9E9E9)}, {"Band2.Color", ThemeColor(0xFFFFFF)}});
  // The horizontal counterpart loses its grid. If the first series uses a vertical axis other than
  // the left one, that axis keeps the grid the axis pass gave it.
  ApplySettings(FirstSeriesAxis(C, false), {{"Axis.Color", ThemeColor(0x404040)},
                                            {"Grid.Color", ThemeColor(0xCCCCCC)},
                                            {"Grid.Visible", false}});
}

TMsg TFactsTheme::DescriptionId() const {
  return TMsg::ThemeFacts;
}

// ---- Random --------------------------------------------------------------------------

TPropValue TRandomTheme::RandomColor() {
  // Each channel is drawn separately and packed by RGBColor into the engine's form, then widened
  // to 64 bits.
  const int R = KelRandom(255), G = KelRandom(255), B = KelRandom(255);
  return std::int64_t(RGBColor(R, G, B));
}

// The default axis values come first, then three random draws per axis, so each axis gets its own
// colours.
void TRandomTheme::ApplyToAxis(TChartAxis& Axis) {
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Axis.Color", RandomColor()}});
  ApplySettings(Axis, {{"Grid.Visible", RandomBoolean()}});
  ApplySettings(Axis, {{"Grid.Color", RandomColor()}});
}

void TRandomTheme::Apply() {
  // The default theme runs first, so every field this theme does not randomise has a known value.
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  ApplySettings(C, {{"Color", RandomColor()}});
  RandomGradient(C, QStringLiteral("Gradient"));
  for (int i = 0; i < C.SeriesCount(); ++i) {
    TChartSeries& Series = *C.Series(i);
    // Not every series has a pen. When FindPropertyPath finds nothing, the setting is skipped
    // instead of ApplySettings throwing.
    if (FindPropertyPath(Series, QStringLiteral("Pen.Visible")))
      ApplySettings(Series, {{"Pen.Visible", RandomBoolean()}});
    RandomShape(Series, QStringLiteral("Marks"));
  }
  RandomShape(C, QStringLiteral("Legend"));
  for (const char* Title : {"Title", "SubTitle", "Foot", "SubFoot"}) {
    RandomShape(C, QLatin1String(Title));
    // The static array is shared across all four titles, and KelRandom(3) picks one entry for each
    // title.
    static const char* const Alignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};
    ApplySettings(C, {{"Alignment", Name(Alignments[KelRandom(3)])}}, QLatin1String(Title));
  }
  for (const char* Wall : {"Back", "Bottom", "Left", "Right"})
    RandomShape(C, QStringLiteral("Walls.") + QLatin1String(Wall));
  ApplySettings(C, {{"Walls.Back.Transparent", RandomBoolean()}});
  // One chart-level wall size is written after the per-wall shapes.
  ApplySettings(C, {{"Walls.Size", ThemeInt(KelRandom(10))}});
  // The index is drawn over the palette list's count, so any registered palette can come up.
  ApplyPalette(C, KelRandom(ColorPaletteList().Count()));
}

TMsg TRandomTheme::DescriptionId() const {
  return TMsg::ThemeRandom;
}

// ---- Opera ---------------------------------------------------------------------------

void TOperaTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // This replaces the default theme's palette before the font and colour tables.
  ApplyPalette(C, 13);
  ForEachTitle(C, {{"Font.Name", Text("Verdana")}});
  ApplySettings(C, {{"Legend.Font.Name", Text("Verdana")}});
  // Only the standard axes are touched; custom axes keep what the axis pass gave them.
  ForEachStandardAxis(C, [](TChartAxis& Axis) {
    ApplySettings(Axis, {{"LabelsFont.Name", Text("Verdana")},
                         {"Axis.Color", ThemeColor(0x404040)},
                         {"Title.Font.Name", Text("Verdana")},
                         {"Grid.Color", ThemeColor(0xA9A9A9)},
                         {"TicksInner.Color", ThemeColor(0xA9A9A9)}});
  });
  ApplySettings(C, {{"Gradient.Visible", true},
                    {"Gradient.Direction", Name("gdBottomTop")},
                    {"Gradient.StartColor", ThemeColor(0xEAEAEA)},
                    {"Gradient.MidColor", ThemeColor(0xEAEAEA)},
                    {"Gradient.EndColor", ThemeColor(0xFFFFFF)},
                    {"Walls.Left.Color", ThemeColor(0xFFFFE0)},
                    {"Walls.Right.Color", ThemeColor(0xFFFFE0)},
                    {"Walls.Back.Transparent", false}});
  // The copy must follow the chart gradient table above; otherwise it would copy the default
  // theme's reset gradient. The next table then changes only the middle colour and direction.
  C.Walls().Back().Gradient()->Assign(*C.Gradient());
  ApplySettings(C, {{"Walls.Back.Gradient.MidColor", ThemeRawColor(NoMidColor)},
                    {"Walls.Back.Gradient.Direction", Name("gdBottomTop")}});
  ForEachMarks(C, {{"Font.Name", Text("Verdana")}});
}

TMsg TOperaTheme::DescriptionId() const {
  return TMsg::PaletteOpera;
}

// ---- BlackIsBack ---------------------------------------------------------------------

namespace {

// Shared between ApplyToAxis and Apply, so both passes write the same values.
const TThemeSettings& BlackIsBackAxis() {
  static const TThemeSettings Settings{
      {"MinorTicks.Visible", false},         {"LabelsFont.Color", ThemeColor(0xFFFFFF)},
      {"Ticks.Color", ThemeColor(0x828282)}, {"Axis.Color", ThemeColor(0x828282)},
      {"Grid.Style", Name("psSolid")},       {"Grid.Color", ThemeColor(0x828282)}};
  return Settings;
}

const TThemeSettings& DarkGradient() {
  static const TThemeSettings Settings{{"Visible", true},
                                       {"Direction", Name("gdBottomTop")},
                                       {"StartColor", ThemeColor(0x464646)},
                                       {"MidColor", ThemeRawColor(NoMidColor)},
                                       {"EndColor", ThemeColor(0x787878)}};
  return Settings;
}

} // namespace

void TBlackIsBackTheme::ApplyToAxis(TChartAxis& Axis) {
  // The parent's axis settings come first, and the dark-look table then overrides their colours.
  TOperaTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, BlackIsBackAxis());
}

void TBlackIsBackTheme::Apply() {
  TOperaTheme::Apply();
  TCustomChart& C = *Chart();
  // The Opera theme set the standard axes' colours after the axis pass: these win.
  ForEachStandardAxis(C, [](TChartAxis& Axis) { ApplySettings(Axis, BlackIsBackAxis()); });
  ApplySettings(C, {{"Legend.Font.Color", ThemeColor(0xFFFFFF)}});
  // The legend takes the shared dark gradient.
  ApplySettings(C, DarkGradient(), QStringLiteral("Legend.Gradient"));
  ApplySettings(C, {{"Legend.Shadow.HorizSize", ThemeInt(0)},
                    {"Legend.Frame.Visible", false},
                    {"Title.Font.Color", ThemeColor(0xFFFFFF)},
                    {"Walls.Back.Pen.Visible", false}});
  ApplySettings(C, DarkGradient(), QStringLiteral("Walls.Back.Gradient"));
  // The shared dark gradient is used here too. Overwriting the end colour with the start colour's
  // value leaves both ends of the chart gradient the same.
  ApplySettings(C, DarkGradient(), QStringLiteral("Gradient"));
  ApplySettings(C, {{"Gradient.EndColor", ThemeColor(0x464646)}});
  ForEachMarks(C, {{"Transparent", true}, {"Font.Color", ThemeColor(0xFFFFFF)}});
  // The palette comes last, replacing the one TOperaTheme::Apply set.
  ApplyPalette(C, 16);
}

TMsg TBlackIsBackTheme::DescriptionId() const {
  return TMsg::PaletteBlackIsBack;
}

// ---- Gray scale ----------------------------------------------------------------------

void TGrayscaleTheme::ApplyToAxis(TChartAxis& Axis) {
  // The default axis values come first; this theme only changes width, grid style and ticks.
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Axis.Width", ThemeInt(1)},
                       {"Grid.Style", Name("psSolid")},
                       {"Ticks.Color", ThemeColor(0x000000)},
                       {"MinorTicks.Visible", false},
                       {"TicksInner.Visible", false}});
}

void TGrayscaleTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  ApplySettings(C, {{"BevelOuter", Name("bvNone")},
                    {"Border.Visible", false},
                    {"Color", ThemeColor(0xFFFFFF)},
                    {"Legend.Shadow.HorizSize", ThemeInt(0)},
                    {"Legend.Shadow.VertSize", ThemeInt(0)},
                    {"Legend.DividingLines.Visible", true},
                    {"Legend.Font.Size", ThemeInt(10)},
                    {"Legend.Transparent", true},
                    {"Title.Gradient.Visible", true},
                    {"Title.Gradient.EndColor", ThemeColor(0x808080)},
                    {"Title.Font.Size", ThemeInt(12)},
                    {"Title.Font.Color", ThemeColor(0x000000)},
                    {"Title.Color", ThemeColor(0xFFFFFF)}});
  // Per-wall fill and shading come first; the chart-level wall size and back-wall opacity follow.
  ForEachWall(C, {{"Color", ThemeColor(0xFFFFFF)}, {"Dark3D", false}});
  ApplySettings(C, {{"Walls.Size", ThemeInt(8)}, {"Walls.Back.Transparent", false}});
  ForEachMarks(
      C,
      {{"Transparent", true}, {"Font.Size", ThemeInt(10)}, {"Arrow.Color", ThemeColor(0x000000)}});
  ApplyPalette(C, 12);
}

TMsg TGrayscaleTheme::DescriptionId() const {
  return TMsg::PaletteGrayScale;
}

// ---- Speed ---------------------------------------------------------------------------

void TSpeedTheme::ApplyToAxis(TChartAxis& Axis) {
  TDefaultTheme::ApplyToAxis(Axis);
  ApplySettings(Axis, {{"Axis.Width", ThemeInt(1)},
                       {"MinorTicks.Visible", false},
                       {"TicksInner.Visible", false},
                       {"Grid.Style", Name("psSolid")}});
}

void TSpeedTheme::Apply() {
  TDefaultTheme::Apply();
  TCustomChart& C = *Chart();
  // ClipPoints and RoundFirstLabel are the two settings that TDefaultTheme::Apply writes back when
  // another theme follows.
  ApplySettings(C, {{"ClipPoints", false},
                    {"Title.Visible", false},
                    {"Legend.Visible", false},
                    {"BottomAxis.RoundFirstLabel", false},
                    {"View3D", false}});
  // This is a direct call, since fast calculation is not in the tables; TDefaultTheme::Apply turns
  // it off again.
  C.Axes().SetFastCalc(true);
  // Marks are hidden only on the series present now.
  ForEachMarks(C, {{"Visible", false}});
}

TMsg TSpeedTheme::DescriptionId() const {
  return TMsg::ThemeSpeed;
}

// ---- Registry ------------------------------------------------------------------------

namespace {

template <class T> TChartThemeClass ThemeClass(const char* Name) {
  // The class name is stored as given. Create makes a T for the chart passed in, which may be
  // null, as the description lookups pass.
  return {QString::fromLatin1(Name), [](TCustomChart* Chart) -> std::unique_ptr<TChartTheme> {
            return std::make_unique<T>(Chart);
          }};
}

} // namespace

void RegisterThemeClasses(TThemesList& List) {
  // Adding order is registry order: index 0 is the fallback of ClampedThemeIndex, and any setting
  // that names a theme by number depends on this order.
  List.Add(ThemeClass<TDefaultTheme>("TDefaultTheme"));
  List.Add(ThemeClass<TExcelTheme>("TExcelTheme"));
  List.Add(ThemeClass<TClassicTheme>("TClassicTheme"));
  List.Add(ThemeClass<TBusinessTheme>("TBusinessTheme"));
  List.Add(ThemeClass<TWebTheme>("TWebTheme"));
  List.Add(ThemeClass<TWindowsXPTheme>("TWindowsXPTheme"));
  List.Add(ThemeClass<TBlueSkyTheme>("TBlueSkyTheme"));
  List.Add(ThemeClass<TFactsTheme>("TFactsTheme"));
  List.Add(ThemeClass<TRandomTheme>("TRandomTheme"));
  List.Add(ThemeClass<TOperaTheme>("TOperaTheme"));
  List.Add(ThemeClass<TBlackIsBackTheme>("TBlackIsBackTheme"));
  List.Add(ThemeClass<TGrayscaleTheme>("TGrayscaleTheme"));
  List.Add(ThemeClass<TSpeedTheme>("TSpeedTheme"));
}

} // namespace plotiva
