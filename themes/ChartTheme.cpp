/*
 * Holds the base theme's axis pass, the process-wide registry of theme classes, and the free
 * functions that find, list and apply themes and write their settings. A theme object is made from
 * its registered class for one chart, applied and then dropped. ApplySettings resolves each dotted
 * path with FindPropertyPath and sets the value through the property table, turning enumeration
 * names into ordinals on the way. Every lookup through ChartThemes() finds nothing until
 * RegisterThemes has run.
 */
#include "themes/ChartTheme.h"

#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Series.h"
#include "themes/Themes.h"

namespace plotiva {

void TChartTheme::Apply() {
  // A theme made without a chart applies nothing; FindTheme and AddThemeNames make such themes
  // only to read their descriptions.
  if (!FChart) return;
  // The axis list holds the custom axes too; the standard ones come first here.
  for (const auto& Axis : FChart->Axes())
    if (!Axis->IsCustom()) ApplyToAxis(*Axis);
  // The pointer is checked for null; when it is null, only the standard axes are themed.
  if (TChartCustomAxes* Custom = FChart->Axes().ExistingCustomAxes())
    for (int i = 0; i < Custom->Count(); ++i)
      ApplyToAxis(*Custom->Axis(i));
}

TMsg TChartTheme::DescriptionId() const {
  return TMsg::PaletteDefault;
}

const TChartThemeClass* TThemesList::GetTheme(int Index) const {
  // The bounds check lives here, so callers may pass unchecked numbers such as one parsed from
  // text in FindTheme. For example, -1 or Count() both give null.
  return Index >= 0 && Index < Count() ? &FItems[std::size_t(Index)] : nullptr;
}

const TChartThemeClass* TThemesList::Find(const QString& Name) const {
  for (const TChartThemeClass& Class : FItems)
    if (Class.Name.compare(Name, Qt::CaseInsensitive) == 0) return &Class;
  return nullptr;
}

TThemesList& ChartThemes() {
  // A function-local static is built on first use, so the registry exists before any caller can
  // reach it.
  static TThemesList List;
  return List;
}

void RegisterThemes() {
  // The Count guard keeps a second call from adding every class a second time.
  if (ChartThemes().Count() == 0) RegisterThemeClasses(ChartThemes());
}

void ApplyChartTheme(const TChartThemeClass& Class, TCustomChart& Chart, int PaletteIndex) {
  // Palettes and a few flags change through direct setters: an undo recorder
  // takes the chart's and the series' state first.
  NoteObjectChanging(Chart);
  // Both notes are taken before the theme runs, so the recorded state is the one before any
  // setter.
  for (int i = 0; i < Chart.SeriesCount(); ++i) NoteObjectChanging(*Chart.Series(i));
  // The theme object lives only for this statement, and the chart keeps no pointer to it.
  Class.Create(&Chart)->Apply();
  // This runs after Apply, so it overrides the palette that the theme's own Apply chose.
  if (PaletteIndex != -1) Chart.SetColorPaletteIndex(PaletteIndex);
}

void AddThemeNames(TThemeNames& Strings) {
  for (int i = 0; i < ChartThemes().Count(); ++i) {
    const TChartThemeClass* Class = ChartThemes().GetTheme(i);
    // A chartless theme object is made only to read its translated description.
    Strings.emplace_back(Class->Create(nullptr)->Description(), Class);
  }
}

const TChartThemeClass* FindTheme(const QString& NameOrIndex) {
  bool IsIndex = false;
  const int Index = NameOrIndex.toInt(&IsIndex);
  // Any text that parses as a number is treated as an index, even an out-of-range one. For
  // example, "-1" returns null without trying any names.
  if (IsIndex) return ChartThemes().GetTheme(Index);
  // Class names come first; for example, "tspeedtheme" matches "TSpeedTheme".
  if (const TChartThemeClass* Class = ChartThemes().Find(NameOrIndex)) return Class;
  // Descriptions in the current language and in English.
  for (int i = 0; i < ChartThemes().Count(); ++i) {
    const TChartThemeClass* Class = ChartThemes().GetTheme(i);
    const TMsg Description = Class->Create(nullptr)->DescriptionId();
    // Both texts are compared, so a name written in English still resolves while another language
    // is active.
    for (const QString& Name : {MsgText(Description), MsgEnglish(Description)})
      if (Name.compare(NameOrIndex, Qt::CaseInsensitive) == 0) return Class;
  }
  return nullptr;
}

int ClampedThemeIndex(int Index) {
  // With the 13 classes that RegisterThemeClasses adds, an index of 13 or -1 gives 0, the default
  // theme.
  return Index >= 0 && Index < ChartThemes().Count() ? Index : 0;
}

TPropValue ThemeColor(std::uint32_t RRGGBBValue) {
  // The value is converted to the engine's colour form and widened to 64 bits, to fit TPropValue's
  // integer alternative.
  return std::int64_t(RRGGBB(RRGGBBValue));
}

namespace {

// Enumeration values may be written by name in a theme's table.
TPropValue ValueFor(const TPropInfo& Property, const TPropValue& Value) {
  const QString* Name = std::get_if<QString>(&Value);
  // Non-text values, text for non-enumeration properties, and enumerations without a name table
  // all pass through unchanged.
  if (!Name || !Property.Enum || Property.Kind != TPropKind::Enumeration) return Value;
  if (const std::optional<std::int64_t> Ordinal = Property.Enum->ValueOf(*Name)) return *Ordinal;
  // An unknown name throws rather than being skipped, so a misspelled name in a theme's table
  // stops the apply.
  throw EPropertyError(FormatMsg(TMsg::InvalidPropertyValue, {}));
}

} // namespace

void ApplySettings(TPersistent& Target, const TThemeSettings& Settings, const QString& Prefix) {
  for (const TThemeSetting& Setting : Settings) {
    // For example, Prefix "Walls.Back" and path "Pen.Color" give "Walls.Back.Pen.Color".
    const QString Path = Prefix.isEmpty() ? Setting.Path : Prefix + u'.' + Setting.Path;
    const std::optional<TPropertyTarget> Found = FindPropertyPath(Target, Path);
    // A path that does not resolve throws with the full path. Settings earlier in the list stay
    // applied.
    if (!Found || !Found->Object || !Found->Property)
      throw EPropertyError(FormatMsg(TMsg::PropertyNotFound, {Path}));
    // Going through the property table's setter makes this the same change an editor would make,
    // which is what lets undo record it.
    Found->Property->SetValue(*Found->Object, ValueFor(*Found->Property, Setting.Value));
  }
}

} // namespace plotiva
