// Chart themes: named sets of look settings applied to a chart in one step. A
// theme changes the chart's ordinary properties through their tables and keeps
// nothing attached to the chart, so a saved chart holds the results, not the theme.
#pragma once

#include "core/Messages.h"
#include "core/Properties.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plotiva {

class TCustomChart;
class TChartAxis;

class TChartTheme {
public:
  explicit TChartTheme(TCustomChart* Chart) : FChart(Chart) {}
  virtual ~TChartTheme() = default;
  TChartTheme(const TChartTheme&) = delete;
  TChartTheme& operator=(const TChartTheme&) = delete;

  TCustomChart* Chart() const { return FChart; }
  // The settings of one axis; the base sets nothing.
  virtual void ApplyToAxis(TChartAxis& Axis) {}
  // Base: ApplyToAxis for every standard axis, then for every custom axis.
  virtual void Apply();
  // The theme's name in the current language.
  QString Description() const { return MsgText(DescriptionId()); }
  virtual TMsg DescriptionId() const;

private:
  TCustomChart* FChart;
};

// A registered theme class: its name and how to make one for a chart (or none).
struct TChartThemeClass {
  QString Name;
  std::function<std::unique_ptr<TChartTheme>(TCustomChart*)> Create;
};

class TThemesList {
public:
  int Count() const { return int(FItems.size()); }
  // The class at Index, or null outside 0..Count-1.
  const TChartThemeClass* GetTheme(int Index) const;
  // The class named Name (ignoring case), or null.
  const TChartThemeClass* Find(const QString& Name) const;
  void Add(TChartThemeClass Class) { FItems.push_back(std::move(Class)); }

private:
  std::vector<TChartThemeClass> FItems;
};

// The registered themes, in registration order (index 0 is the default theme).
TThemesList& ChartThemes();
// Fills ChartThemes once; later calls do nothing.
void RegisterThemes();

// Applies a theme of Class to Chart; a PaletteIndex other than -1 then replaces the
// theme's palette.
void ApplyChartTheme(const TChartThemeClass& Class, TCustomChart& Chart, int PaletteIndex = -1);

// Every registered theme's description with its class, in registry order.
using TThemeNames = std::vector<std::pair<QString, const TChartThemeClass*>>;
void AddThemeNames(TThemeNames& Strings);

// The theme named by its description or class name (ignoring case), or given as a
// registry index; null otherwise.
const TChartThemeClass* FindTheme(const QString& NameOrIndex);

// The registry index a "DefaultTheme" setting names: out of range means 0.
int ClampedThemeIndex(int Index);

// One property setting of a theme: a dotted path below the object it is applied to,
// and its value. Enumeration values may be given by name ("psSolid").
struct TThemeSetting {
  QString Path;
  TPropValue Value;
};
using TThemeSettings = std::vector<TThemeSetting>;

// Writes each setting, its path put below Prefix when one is given, through the
// property tables, so that every change is an ordinary, recorded property change.
void ApplySettings(TPersistent& Target, const TThemeSettings& Settings, const QString& Prefix = {});

// Values for settings.
inline TPropValue ThemeInt(std::int64_t Value) {
  return Value;
}
// A colour written RRGGBB.
TPropValue ThemeColor(std::uint32_t RRGGBBValue);
// A colour value already in the engine's form (system colours, clNone).
inline TPropValue ThemeRawColor(std::int64_t Value) {
  return Value;
}

} // namespace plotiva
