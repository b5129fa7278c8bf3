/*
 * The command-line front end picks a command from a static table by the first argument, parses the
 * remaining arguments against that command's option list with TArguments, and runs it. Exceptions
 * from parsing or running become exit statuses. The "new" and "print" commands share
 * ParseNewChartOptions, which also starts the chart library. FillNewChart then builds series,
 * sub-styles, functions, tools, smoothing, legend and theme in a fixed order before the chart is
 * rendered, stored or printed. Option texts such as "Name=Value" become property values by the
 * property's kind, so one parser serves series, functions and tools.
 */
#include "cli/Commands.h"
#include "cli/LanguageOption.h"

#include "cli/Arguments.h"
#include "cli/PictureOutput.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/SaveFile.h"
#include "core/Today.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Palettes.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"
#include "engine/ToolSeries.h"
#include "functions/FunctionSupport.h"
#include "functions/LowerPane.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "print/ChartPrinting.h"
#include "print/QtPrinter.h"
#include "series/LineSeries.h"
#include "themes/ChartTheme.h"
#include "tools/Registration.h"
#include "tools/ToolAxis.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <optional>

namespace plotiva::cli {

namespace {

// Statuses RunCommandLine returns: 0 on success; 1 when running throws EKelError or another
// std::exception; 2 for bad usage, an unknown or unavailable command, or no arguments at all.
constexpr int ExitOk = 0;
constexpr int ExitUserError = 1;
constexpr int ExitUsage = 2;

// Required, so TArguments rejects a command line without -o; RunNew relies on this when it
// dereferences the optional value.
const TOptionDef OutputOption{QStringLiteral("--output"), QStringLiteral("-o"),
                              QStringLiteral("OUT"), true};
// No value form, so TArguments treats it as a switch that takes no value.
const TOptionDef StrictOption{QStringLiteral("--strict")};

// More series than this make a chart nobody can read, and take long to draw.
constexpr int MaxSeries = 1000;
// Errors are one line; a path or value in one is never echoed at any length.
constexpr int MaxMessageLength = 1000;

// What ParseNewChartOptions yields and FillNewChart and PrepareSmoothing consume; the initial
// values stand when an option is not given.
struct TNewChartOptions {
  TSize Size{400, 250};
  bool View3D = false;
  QStringList SeriesClasses; // CLASS or CLASS:STYLE
  QStringList Functions;     // CLASS or CLASS:Name=Value;...
  QStringList Tools;         // CLASS or CLASS:Name=Value;...
  bool Smooth = false;       // line and area series drawn as smooth curves
  int Samples = 0;           // 0: each series' own preferred count
  // PaletteGiven tells FillNewChart whether a theme may keep its own palette (passed as -1) or
  // must use this index.
  int Palette = NewChartPaletteIndex;
  bool PaletteGiven = false;
  const TChartThemeClass* Theme = nullptr; // applied last, before a given palette
  // An empty optional hides the legend; without --legend the legend shows on the right.
  std::optional<TLegendAlignment> Legend = TLegendAlignment::laRight; // none: hidden
};

// "left", "right", "top", "bottom" or "none" (hidden); anything else is bad usage.
std::optional<TLegendAlignment> ParseLegendSide(const QString& Text) {
  // "none" is handled before the lookup so it yields the empty optional rather than an alignment.
  if (Text == u"none") return std::nullopt;
  // The lookup name is "la" followed by the text exactly as given, e.g. "left" gives "laleft".
  const std::optional<std::int64_t> Side = LegendAlignmentInfo.ValueOf(QStringLiteral("la") + Text);
  // Requiring lower case limits the accepted words to the spellings the message lists, whatever
  // case the lookup allows; an empty text is refused even if "la" alone matched.
  if (!Side || Text.isEmpty() || Text != Text.toLower())
    throw EUsageError(
        QStringLiteral("bad --legend '%1', expected left, right, top, bottom or none").arg(Text));
  return TLegendAlignment(*Side);
}

// A property value written as text, read by the property's kind: true/false,
// whole numbers, numbers, enumeration names or plain text.
TPropValue PropertyValueFromText(const QString& Option, const TPropInfo& Prop,
                                 const QString& Text) {
  // Each failing case clears Ok and breaks, so every rejected text reaches the single throw after
  // the switch.
  bool Ok = true;
  switch (Prop.Kind) {
  case TPropKind::Boolean:
    // Case is ignored, so "TRUE" and "False" are accepted; any other text, "1" included, is
    // rejected.
    if (Text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (Text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    Ok = false;
    break;
  case TPropKind::Integer:
  case TPropKind::Int64: {
    // Both integer kinds are read the same way, as base-10 64-bit numbers.
    const std::int64_t V = Text.toLongLong(&Ok);
    if (Ok) return V;
    break;
  }
  case TPropKind::Float: {
    const double V = Text.toDouble(&Ok);
    if (Ok) return V;
    break;
  }
  case TPropKind::Enumeration:
    // The text must be one of the names the property's enumeration info knows.
    if (const auto V = Prop.Enum->ValueOf(Text)) return *V;
    Ok = false;
    break;
  case TPropKind::Color: {
    // A colour's name ("clRed") or its number (0x00BBGGRR).
    if (const auto C = IdentToColor(Text)) return std::int64_t(*C);
    // Base 0 lets "0x" prefixes be read as hex, so "0xFF" gives 255; the range check keeps only
    // values that fit in 32 unsigned bits.
    const std::int64_t V = Text.toLongLong(&Ok, 0);
    if (Ok && V >= 0 && V <= 0xFFFFFFFFLL) return V;
    Ok = false;
    break;
  }
  case TPropKind::String:
  case TPropKind::StringList: // lines at its line breaks
    return Text;
  default:
    Ok = false;
  }
  // The message names the option, the raw text and the property; RunCommandLine quotes and
  // shortens it when printing.
  throw EKelError(QStringLiteral("%1: bad value '%2' for %3").arg(Option, Text, Prop.Name));
}

// Applies the gallery sub-style given by name ("Stairs", "Stack"..., ignoring case) or
// number, and the property settings (Name=Value, dotted paths allowed), in order;
// several go apart with semicolons.
void ApplySubStyle(TChartSeries& Series, const QString& Style) {
  // Parts are applied left to right, so in "Stairs;Color=clRed" the setting comes after the style
  // and wins over anything the style set; empty parts from ";;" are skipped.
  for (const QString& Part : Style.split(u';', Qt::SkipEmptyParts)) {
    if (Part.contains(u'=')) {
      // Path is the text before the first '=' and Text everything after it, so a value may itself
      // contain '='.
      const QString Path = Part.section(u'=', 0, 0).trimmed(),
                    Text = Part.section(u'=', 1).trimmed();
      const auto Target = FindPropertyPath(Series, Path);
      // Read-only and event properties are refused with the same message as a missing one.
      if (!Target || Target->Property->IsReadOnly() || Target->Property->Kind == TPropKind::Event)
        throw EKelError(
            QStringLiteral("--series: %1 has no property '%2'").arg(Series.ClassInfo().Name, Path));
      Target->Property->SetValue(*Target->Object, PropertyValueFromText(QStringLiteral("--series"),
                                                                        *Target->Property, Text));
      continue;
    }
    // A part without '=' is a sub-style, matched by FindSubStyle against the series' class; a
    // negative index means no match.
    const int Index = FindSubStyle(Series.ClassInfo(), Part);
    if (Index < 0)
      throw EKelError(QStringLiteral("--series: %1 has no style '%2'")
                          .arg(Series.ClassInfo().Name, Quoted(Part)));
    Series.ApplySubStyle(Index);
  }
}

// Gives Target the function Entry names (CLASS[:Name=Value;...]), computed from
// the series Sources=Series1+Series2 names, else from Default. A property that
// references a series (Volume=Series2) takes it by name; ValueSource=High makes
// the function read the sources' list of that name; Pane=lower puts Target and
// its companions on an axis of their own below the others.
void AttachFunction(TChart& Chart, TChartSeries& Target, const QString& Entry,
                    TChartSeries* Default) {
  // The class name is the text before the first ':', or the whole entry when it has no colon.
  const QString Name = Entry.section(u':', 0, 0);
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  // Only concrete subclasses of TKelFunction pass, which is what makes the static_cast below reach
  // a function object.
  if (!Class || Class->IsAbstract() || !Class->InheritsFrom(TKelFunction::StaticClassInfo()))
    throw EKelError(
        QStringLiteral("--function: '%1' is not a registered function class").arg(Name));
  // Object owns the function until it is handed to Target; a throw before that frees it with
  // Object.
  std::unique_ptr<TPersistent> Object = TClassRegistry::Instance().Create(Name);
  auto& Function = static_cast<TKelFunction&>(*Object);
  std::vector<TChartSeries*> Sources;
  bool LowerPane = false;
  // The property settings and the hookup of sources happen between BeginUpdate and EndUpdate,
  // which is called only after AddDataSource.
  Function.BeginUpdate();
  // Everything after the first ':' is split into Name=Value pairs; an entry without a colon has
  // none.
  for (const QString& Pair : Entry.section(u':', 1).split(u';', Qt::SkipEmptyParts)) {
    const QString Key = Pair.section(u'=', 0, 0).trimmed(), Text = Pair.section(u'=', 1).trimmed();
    // Sources, ValueSource and Pane are recognised ignoring case and are not class properties;
    // every other key must be a writable property of the function class.
    if (Key.compare(u"Sources", Qt::CaseInsensitive) == 0) {
      // Names go apart with '+', and each must find a series component in Chart; repeated Sources
      // keys add to the same list.
      for (const QString& SourceName : Text.split(u'+', Qt::SkipEmptyParts)) {
        auto* Source = dynamic_cast<TChartSeries*>(Chart.FindComponent(SourceName));
        if (!Source)
          throw EKelError(QStringLiteral("--function: no series named '%1'").arg(SourceName));
        Sources.push_back(Source);
      }
      continue;
    }
    if (Key.compare(u"ValueSource", Qt::CaseInsensitive) == 0) {
      // ValueSource changes Target's mandatory value list, not the function.
      Target.MandatoryValueList().SetValueSource(Text);
      continue;
    }
    if (Key.compare(u"Pane", Qt::CaseInsensitive) == 0) {
      // Only lower or upper is accepted; upper just leaves LowerPane false, and the last Pane key
      // given decides.
      if (Text.compare(u"lower", Qt::CaseInsensitive) != 0 &&
          Text.compare(u"upper", Qt::CaseInsensitive) != 0)
        throw EKelError(
            QStringLiteral("--function: bad Pane '%1', expected lower or upper").arg(Text));
      LowerPane = Text.compare(u"lower", Qt::CaseInsensitive) == 0;
      continue;
    }
    const TPropInfo* Prop = Class->FindProperty(Key);
    if (!Prop || Prop->IsReadOnly())
      throw EKelError(QStringLiteral("--function: %1 has no property '%2'").arg(Name, Key));
    // A reference property takes a series found by name in Chart instead of a parsed value.
    if (Prop->Kind == TPropKind::Reference) {
      auto* Referenced = dynamic_cast<TChartSeries*>(Chart.FindComponent(Text));
      if (!Referenced)
        throw EKelError(QStringLiteral("--function: no series named '%1' for %2.%3")
                            .arg(Text, Name, Prop->Name));
      Prop->SetValue(Function, static_cast<TPersistent*>(Referenced));
      continue;
    }
    Prop->SetValue(Function, PropertyValueFromText(QStringLiteral("--function"), *Prop, Text));
  }
  // Default is used only when no Sources key named any series; a null Default leaves the function
  // without a source.
  if (Sources.empty() && Default) Sources.push_back(Default);
  // Every source is checked before the function is attached, so a refused source leaves Target
  // without the function.
  for (const TChartSeries* Source : Sources)
    if (!Function.AcceptsSource(*Source))
      throw EKelError(QStringLiteral("--function: %1 needs a source series with Open, High, Low "
                                     "and Close values; %2 (%3) has none")
                          .arg(Name, Source->Name(), Source->ClassName()));
  // Ownership passes to Target here, and the Function reference keeps pointing at the same object.
  Target.SetFunction(std::unique_ptr<TKelFunction>(static_cast<TKelFunction*>(Object.release())));
  for (TChartSeries* Source : Sources)
    Target.AddDataSource(Source);
  Function.EndUpdate();
  // Moving to the lower pane happens after EndUpdate, once the function and its sources are in
  // place.
  if (LowerPane) PutInLowerPane(Target);
}

// Gives Chart the tool Entry names (CLASS[:Name=Value;...]); Series=NAME names its
// series, Axis=Left (Top, Right, Bottom, or an index in the axis list) its axis.
void AttachTool(TChart& Chart, const QString& Entry) {
  // Used only for the messages of property values that do not parse.
  const QString Option = QStringLiteral("--tool");
  const QString Name = Entry.section(u':', 0, 0);
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  if (!Class || Class->IsAbstract() || !Class->InheritsFrom(TKelCustomTool::StaticClassInfo()))
    throw EKelError(QStringLiteral("--tool: '%1' is not a registered tool class").arg(Name));
  // The tool is added to the chart's tool list first and then configured in place.
  TKelCustomTool& Tool = *Chart.Tools().Add(*Class);
  for (const QString& Pair : Entry.section(u':', 1).split(u';', Qt::SkipEmptyParts)) {
    const QString Key = Pair.section(u'=', 0, 0).trimmed(), Text = Pair.section(u'=', 1).trimmed();
    // Series= works only for tools that derive from TKelCustomToolSeries; other tools get the same
    // "no series" error as an unknown name.
    if (Key.compare(u"Series", Qt::CaseInsensitive) == 0) {
      auto* Series = dynamic_cast<TChartSeries*>(Chart.FindComponent(Text));
      auto* Bound = dynamic_cast<TKelCustomToolSeries*>(&Tool);
      if (!Series || !Bound)
        throw EKelError(QStringLiteral("--tool: no series named '%1' for %2").arg(Text, Name));
      Bound->SetSeries(Series);
      continue;
    }
    if (Key.compare(u"Axis", Qt::CaseInsensitive) == 0) {
      auto* Bound = dynamic_cast<TKelCustomToolAxis*>(&Tool);
      TChartAxis* Axis = nullptr;
      // Axis identifiers are matched ignoring case; the loop does not stop early, so the last
      // matching axis is taken.
      for (const auto& Slot : Chart.Axes())
        if (Slot->Identifier().compare(Text, Qt::CaseInsensitive) == 0) Axis = Slot.get();
      bool IsIndex = false;
      const int Index = Text.toInt(&IsIndex);
      // A number is read as an index only when no identifier matched, e.g. "Axis=2" picks the
      // third axis when there are at least three; negative or too large indices fail.
      if (!Axis && IsIndex && Index >= 0 && Index < Chart.Axes().Count())
        Axis = Chart.Axes().Item(Index);
      if (!Axis || !Bound)
        throw EKelError(QStringLiteral("--tool: no axis '%1' for %2").arg(Text, Name));
      Bound->SetAxis(Axis);
      continue;
    }
    const TPropInfo* Prop = Class->FindProperty(Key);
    // Keys other than Series and Axis must be writable, non-event properties of the tool class.
    if (!Prop || Prop->IsReadOnly() || Prop->Kind == TPropKind::Event)
      throw EKelError(QStringLiteral("--tool: %1 has no property '%2'").arg(Name, Key));
    Prop->SetValue(Tool, PropertyValueFromText(Option, *Prop, Text));
  }
}

// Fills Chart with the requested series, functions and legend at the requested size.
void FillNewChart(TChart& Chart, const TNewChartOptions& Options) {
  // 3D, size and palette are set before any series is added.
  Chart.SetView3D(Options.View3D);
  Chart.SetBounds(Options.Size.Width, Options.Size.Height);
  Chart.SetColorPaletteIndex(Options.Palette);
  // Styles come after all series exist: some (stacking) apply to the whole chart.
  std::vector<std::pair<TChartSeries*, QString>> Styles;
  // Each entry splits at its first ':' into a class name and a style text, which is empty when
  // there is no colon; series are created and filled with samples in the order given.
  for (const QString& Entry : Options.SeriesClasses)
    Styles.emplace_back(&AddSeriesOfClass(Chart, Entry.section(u':', 0, 0), Options.Samples),
                        Entry.section(u':', 1));
  for (const auto& [Series, Style] : Styles)
    if (!Style.isEmpty()) ApplySubStyle(*Series, Style);
  // Functions go to the last series, in order; by default they compute from the
  // series before the first of them.
  const int Count = int(Styles.size()), Functions = int(Options.Functions.size());
  if (Functions > Count)
    throw EKelError(
        QStringLiteral("--function: %1 functions for %2 series").arg(Functions).arg(Count));
  // Count minus Functions minus 1 is the index of the last series that gets no function.
  TChartSeries* Default =
      Count > Functions ? Styles[std::size_t(Count - Functions - 1)].first : nullptr;
  for (int k = 0; k < Functions; ++k)
    AttachFunction(Chart, *Styles[std::size_t(Count - Functions + k)].first, Options.Functions[k],
                   Default);
  // Tools come after every series exists, so Series=NAME can name any of them.
  for (const QString& Entry : Options.Tools)
    AttachTool(Chart, Entry);
  // Only series that are TCustomSeries can be smoothed; others ignore --smooth.
  if (Options.Smooth)
    for (const auto& Entry : Styles)
      if (auto* Custom = dynamic_cast<TCustomSeries*>(Entry.first)) Custom->SetSmoothed(true);
  // The legend is shown only when an alignment was kept.
  Chart.Legend().SetVisible(Options.Legend.has_value());
  if (Options.Legend) Chart.Legend().SetAlignment(*Options.Legend);
  // The theme comes last and gets the palette index only when --palette was given, else -1.
  if (Options.Theme)
    ApplyChartTheme(*Options.Theme, Chart, Options.PaletteGiven ? Options.Palette : -1);
}

// Smoothing takes over the points at the first paint, so a smoothed chart is
// painted once before it is drawn for good.
void PrepareSmoothing(TChart& Chart, const TNewChartOptions& Options) {
  // The off-screen render uses the same size as the final picture, so the first paint's smoothing
  // matches what is drawn later.
  if (Options.Smooth) THeadlessHost(Chart, Options.Size.Width, Options.Size.Height).Render();
}

// The options of a new chart, shared by the commands that build one.
std::vector<TOptionDef> NewChartOptionDefs() {
  // The option list for both new and print; none of these options is required, and none has a
  // short form.
  return {{QStringLiteral("--series"), QString(),
           QStringLiteral("CLASS[:STYLE|Name=Value;...][,CLASS[:...]...]")},
          {QStringLiteral("--function"), QString(), QStringLiteral("CLASS[:Name=Value;...][,...]")},
          {QStringLiteral("--tool"), QString(), QStringLiteral("CLASS[:Name=Value;...][,...]")},
          {QStringLiteral("--smooth")},
          {QStringLiteral("--samples"), QString(), QStringLiteral("N")},
          {QStringLiteral("--seed"), QString(), QStringLiteral("S")},
          {QStringLiteral("--today"), QString(), QStringLiteral("YYYY-MM-DD")},
          {QStringLiteral("--3d")},
          {QStringLiteral("--palette"), QString(), QStringLiteral("INDEX|NAME")},
          {QStringLiteral("--theme"), QString(), QStringLiteral("NAME|INDEX")},
          {QStringLiteral("--legend"), QString(), QStringLiteral("left|right|top|bottom|none")},
          {QStringLiteral("--size"), QString(), QStringLiteral("WxH")}};
}

// Options followed by more options.
std::vector<TOptionDef> Joined(std::vector<TOptionDef> First, const std::vector<TOptionDef>& More) {
  // First is taken by value, so the caller's list is not changed.
  First.insert(First.end(), More.begin(), More.end());
  return First;
}

TNewChartOptions ParseNewChartOptions(const TArguments& Parsed) {
  // new and print take no positional arguments; the first one given is named in the error.
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(
        QStringLiteral("unexpected argument '%1'").arg(Quoted(Parsed.Positional().first())));
  TNewChartOptions Options;
  Options.View3D = Parsed.Has(QStringLiteral("--3d"));
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) Options.Size = ParseSizeOption(*Text);
  if (const auto Text = Parsed.Value(QStringLiteral("--series")))
    Options.SeriesClasses = ParseList(QStringLiteral("--series"), *Text, MaxSeries);
  if (const auto Text = Parsed.Value(QStringLiteral("--function")))
    Options.Functions = ParseList(QStringLiteral("--function"), *Text, MaxSeries);
  if (const auto Text = Parsed.Value(QStringLiteral("--tool")))
    Options.Tools = ParseList(QStringLiteral("--tool"), *Text, MaxSeries);
  Options.Smooth = Parsed.Has(QStringLiteral("--smooth"));
  if (const auto Text = Parsed.Value(QStringLiteral("--legend")))
    Options.Legend = ParseLegendSide(*Text);
  // Samples stays 0 unless given, and AddSeriesOfClass passes any value that is not negative to
  // FillSampleValues.
  if (const auto Text = Parsed.Value(QStringLiteral("--samples")))
    Options.Samples = int(ParseWholeNumber(QStringLiteral("--samples"), *Text, 1, 100000));
  std::optional<std::uint32_t> Seed;
  if (const auto Text = Parsed.Value(QStringLiteral("--seed")))
    Seed = std::uint32_t(ParseWholeNumber(QStringLiteral("--seed"), *Text, 0, 0xFFFFFFFFLL));
  // The library is started and tools registered after the checks above, before --today, --palette
  // and --theme are read and before FillNewChart creates classes by name.
  StartChartLibrary(Seed);
  RegisterTools();
  if (const auto Text = Parsed.Value(QStringLiteral("--today"))) {
    // Qt::ISODate takes YYYY-MM-DD; a day that does not exist fails isValid and is a usage error.
    const QDate Today = QDate::fromString(*Text, Qt::ISODate);
    if (!Today.isValid())
      throw EUsageError(QStringLiteral("bad --today '%1', expected YYYY-MM-DD").arg(*Text));
    SetKelToday(Today);
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--palette"))) {
    Options.Palette = ParsePalette(*Text);
    Options.PaletteGiven = true;
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--theme"))) Options.Theme = ParseTheme(*Text);
  return Options;
}

int RunNew(const TArguments& Parsed, TCommandContext& Context) {
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  const TNewChartOptions Options = ParseNewChartOptions(Parsed);
  TChart Chart;
  FillNewChart(Chart, Options);
  // Painted once as a window of that size shows it, so the picture reuses the paint.
  PrepareSmoothing(Chart, Options);
  // A .kel suffix, in any case, stores the chart document instead of drawing a picture, so the
  // picture options are not used.
  if (QFileInfo(*Output).suffix().compare(u"kel", Qt::CaseInsensitive) == 0) {
    StoreChartToFile(Chart, *Output, true, false);
    Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << "\n";
    return ExitOk;
  }
  // Other outputs are rendered off-screen at the chosen size first; SavePicture gets Parsed so the
  // picture options apply.
  THeadlessHost Host(Chart, Options.Size.Width, Options.Size.Height);
  Host.Render();
  SavePicture(Chart, *Output, Options.Size.Width, Options.Size.Height, Parsed);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Options.Size.Width
              << "x" << Options.Size.Height << ")\n";
  return ExitOk;
}

// "A-B" (or "A") as a page range.
std::pair<int, int> ParsePages(const QString& Text) {
  // "3-5" gives 3 and 5, "4" gives 4 and 4, "1-2-3" is refused, and "-5" fails because its first
  // part is empty.
  const QStringList Parts = Text.split(u'-');
  if (Parts.size() > 2)
    throw EUsageError(QStringLiteral("bad --pages '%1', expected A-B").arg(Text));
  const int From = int(ParseWholeNumber(QStringLiteral("--pages"), Parts[0], 1, 1000000));
  const int To = Parts.size() == 2
                     ? int(ParseWholeNumber(QStringLiteral("--pages"), Parts[1], 1, 1000000))
                     : From;
  return {From, To};
}

TRect ParseMargins(const QString& Text) {
  // Four comma-separated whole numbers, left, top, right and bottom, each from 0 to 99.
  const QStringList Parts = Text.split(u',');
  if (Parts.size() != 4)
    throw EUsageError(QStringLiteral("bad --margins '%1', expected L,T,R,B").arg(Text));
  int M[4];
  for (int i = 0; i < 4; ++i)
    M[i] = int(ParseWholeNumber(QStringLiteral("--margins"), Parts[i], 0, 99));
  // Opposite sides may not add up past 99, so "50,10,50,10" is refused with 100.
  if (M[0] + M[2] > 99 || M[1] + M[3] > 99)
    throw EUsageError(
        QStringLiteral("bad --margins '%1': opposite margins leave no room").arg(Text));
  return MakeRect(M[0], M[1], M[2], M[3]);
}

int RunPrint(const TArguments& Parsed, TCommandContext& Context) {
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  const auto PrinterName = Parsed.Value(QStringLiteral("--printer"));
  // Exactly one of -o and --printer: both or neither is a usage error, since neither is required
  // in the option list.
  if (bool(Output) == bool(PrinterName))
    throw EUsageError(QStringLiteral("give either -o OUT.pdf or --printer NAME"));
  // The suffix check ignores case, so OUT.PDF is accepted.
  if (Output && QFileInfo(*Output).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
    throw EUsageError(QStringLiteral("-o takes a .pdf file"));
  const TNewChartOptions Options = ParseNewChartOptions(Parsed);
  TChart Chart;
  FillNewChart(Chart, Options);
  PrepareSmoothing(Chart, Options);
  // Margins given on the command line turn proportional printing off.
  if (const auto Text = Parsed.Value(QStringLiteral("--margins"))) {
    Chart.PrintMargins = ParseMargins(*Text);
    Chart.SetPrintProportional(false);
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--detail")))
    Chart.SetPrintResolution(int(ParseWholeNumber(QStringLiteral("--detail"), *Text, -100, 99)));
  // A PDF file is printed on A4 paper at 600; otherwise the printer is looked up by NAME.
  const auto Printer = Output ? TQtPrinter::ToPdf(*Output, QPageSize(QPageSize::A4), 600)
                              : TQtPrinter::Named(*PrinterName);
  if (Parsed.Has(QStringLiteral("--landscape")))
    Printer->SetOrientation(TPrinterOrientation::poLandscape);
  // With --pages only that range is printed; otherwise Print prints the whole chart.
  if (const auto Text = Parsed.Value(QStringLiteral("--pages"))) {
    const auto [From, To] = ParsePages(*Text);
    PrintPages(Chart, Printer.get(), From, To);
  } else {
    Print(Chart, Printer.get());
  }
  Context.Out << "Printed to " << (Output ? QFileInfo(*Output).absoluteFilePath() : *PrinterName)
              << "\n";
  return ExitOk;
}

void PrintGeneralHelp(QTextStream& Out) {
  Out << "Usage: plotiva COMMAND [OPTIONS]\n\n"
         "Charts from the command line.\n\nCommands:\n";
  // Each command is listed in table order; a command without a Run function is marked unavailable.
  for (const TCommand& C : Commands())
    Out << "  " << C.Name.leftJustified(9) << C.Summary << (C.Run ? "" : " (not available yet)")
        << "\n";
  Out << "\nOptions:\n  --help     show this help (also after a command)\n"
         "  --version  show the version\n"
         "  --language CODE|NAME  the program's own texts in that language (after a command)\n";
}

} // namespace

// Adds a series of the registered series type Name to Chart; unknown names, classes
// that are not series and base classes without a gallery entry (which draw
// nothing) are user errors.
TChartSeries& AddSeriesOfClass(TChart& Chart, const QString& Name, int Samples) {
  // A series class must also have an entry in the series-type registry, so a class that is not a
  // series fails the same way as an unknown name.
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  if (!Class || !SeriesTypeRegistry().Find(*Class))
    throw EKelError(
        QStringLiteral("--series: '%1' is not a registered series class").arg(Quoted(Name)));
  auto* Series =
      static_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Name, Chart));
  // The name is made unique among Chart's components from the prefix "Series", so functions and
  // tools can find the series by it.
  Series->SetName(MakeUniqueName(&Chart, QStringLiteral("Series")));
  Chart.AddSeries(Series);
  // A negative Samples skips filling; ParseNewChartOptions never passes a negative value.
  if (Samples >= 0) Series->FillSampleValues(Samples);
  return *Series;
}

void CheckPngOutput(const QString& Path) {
  // The suffix is compared after lowercasing, so "PNG" passes; a path without a suffix fails.
  if (QFileInfo(Path).suffix().toLower() != u"png")
    throw EKelError(
        FormatMsg(TMsg::CannotWriteFile, {Path, QStringLiteral("only .png output is available")}));
}

// The PNG is encoded in memory, so the encoder never meets a failing disk (nor
// prints its own complaint about one); SaveFile replaces the file only once all
// of it is written.
void WritePng(const QImage& Image, const QString& Path, TCommandContext& Context) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  // The buffer must be open for writing before QImageWriter writes into it.
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "png");
  // The encoder's own error text goes into the message together with the path.
  if (!Writer.write(Image))
    throw EKelError(FormatMsg(TMsg::CannotWriteFile, {Path, Writer.errorString()}));
  SaveFile(Path, Bytes);
  Context.Out << "Wrote " << QFileInfo(Path).absoluteFilePath() << " (" << Image.width() << "x"
              << Image.height() << ")\n";
}

// Builds e.g. "plotiva info CHART [--json] [--strict]": name, operands, the options as
// OptionsUsage writes them, and remarks in parentheses.
QString CommandUsage(const TCommand& Command) {
  QStringList Parts{QStringLiteral("plotiva"), Command.Name};
  if (!Command.Operands.isEmpty()) Parts << Command.Operands;
  if (!Command.Options.empty()) Parts << OptionsUsage(Command.Options);
  if (!Command.Remarks.isEmpty()) Parts << u'(' + Command.Remarks + u')';
  return Parts.join(u' ');
}

const std::vector<TCommand>& Commands() {
  // Built once on first call; each entry holds name, summary, operands, options, remarks and run
  // function, and the table order is the order help lists the commands in.
  static const std::vector<TCommand> List = {
      {QStringLiteral("render"), QStringLiteral("draw a chart document as a picture"),
       QStringLiteral("CHART"),
       Joined({OutputOption,
               {QStringLiteral("--size"), QString(), QStringLiteral("WxH")},
               {QStringLiteral("--theme"), QString(), QStringLiteral("NAME|INDEX")},
               StrictOption},
              PictureOptionDefs()),
       QString(), RunRender},
      {QStringLiteral("convert"),
       QStringLiteral("rewrite a chart document in another form"),
       QStringLiteral("CHART"),
       {OutputOption,
        {QStringLiteral("--form"), QString(), QStringLiteral("binary|text|xml")},
        {QStringLiteral("--no-data")},
        StrictOption},
       QString(),
       RunConvert},
      {QStringLiteral("info"),
       QStringLiteral("describe a chart document"),
       QStringLiteral("CHART"),
       {{QStringLiteral("--json")}, StrictOption},
       QString(),
       RunInfo},
      {QStringLiteral("data"),
       QStringLiteral("export the series data of a chart"),
       QStringLiteral("CHART"),
       {{QStringLiteral("--output"), QStringLiteral("-o"), QStringLiteral("OUT|-"), true},
        {QStringLiteral("--format"), QString(), QStringLiteral("text|xml|html|xls")},
        {QStringLiteral("--series"), QString(), QStringLiteral("NAME")},
        {QStringLiteral("--index")},
        {QStringLiteral("--no-header")},
        {QStringLiteral("--no-labels")},
        {QStringLiteral("--colors")},
        {QStringLiteral("--value-format"), QString(), QStringLiteral("PATTERN")},
        {QStringLiteral("--series-format")},
        {QStringLiteral("--delimiter"), QString(), QStringLiteral("tab|space|comma|semicolon|C")},
        {QStringLiteral("--quotes"), QString(), QStringLiteral("Q")},
        {QStringLiteral("--encoding"), QString(), QStringLiteral("NAME")},
        {QStringLiteral("--xml-encoding"), QString(), QStringLiteral("NAME")},
        StrictOption},
       QStringLiteral("the format follows OUT's extension when not given; encodings: Ascii, "
                      "\"Big Endian Unicode\", Default, Unicode, UTF-7, UTF-8"),
       RunData},
      {QStringLiteral("new"), QStringLiteral("make a new chart"), QString(),
       Joined(Joined({OutputOption}, NewChartOptionDefs()), PictureOptionDefs()),
       QStringLiteral("at most 1000 series; W and H from 1 to 8192"), RunNew},
      {QStringLiteral("print"), QStringLiteral("print a new chart to a PDF file or a printer"),
       QString(),
       Joined({{QStringLiteral("--output"), QStringLiteral("-o"), QStringLiteral("OUT.pdf")},
               {QStringLiteral("--printer"), QString(), QStringLiteral("NAME")},
               {QStringLiteral("--pages"), QString(), QStringLiteral("A-B")},
               {QStringLiteral("--margins"), QString(), QStringLiteral("L,T,R,B")},
               {QStringLiteral("--landscape")},
               {QStringLiteral("--detail"), QString(), QStringLiteral("N")}},
              NewChartOptionDefs()),
       QStringLiteral("either -o OUT.pdf or --printer NAME"), RunPrint},
      {QStringLiteral("gallery"),
       QStringLiteral("show every registered type with its sub-styles"),
       QString(),
       {{QStringLiteral("--output"), QStringLiteral("-o"), QStringLiteral("SHEET.png")},
        {QStringLiteral("--list")},
        {QStringLiteral("--json")},
        {QStringLiteral("--3d")},
        {QStringLiteral("--smooth")},
        {QStringLiteral("--functions")},
        {QStringLiteral("--themes")},
        {QStringLiteral("--palette"), QString(), QStringLiteral("INDEX|NAME")},
        {QStringLiteral("--cell"), QString(), QStringLiteral("WxH")}},
       QStringLiteral("either -o SHEET.png or --list [--json]"),
       RunGallery},
      {QStringLiteral("import"), QStringLiteral("fill a chart from a text file or a web address"),
       QStringLiteral("SOURCE"),
       Joined({{QStringLiteral("--output"), QStringLiteral("-o"), QStringLiteral("OUT.kel|png")},
               {QStringLiteral("--describe")},
               {QStringLiteral("--series"), QString(), QStringLiteral("CLASS|auto")},
               {QStringLiteral("--separator"), QString(), QStringLiteral("C|spaces")},
               {QStringLiteral("--header")},
               {QStringLiteral("--field"), QString(), QStringLiteral("NAME:COLUMN"), false, true},
               {QStringLiteral("--link")},
               {QStringLiteral("--gapless")},
               {QStringLiteral("--size"), QString(), QStringLiteral("WxH")},
               {QStringLiteral("--theme"), QString(), QStringLiteral("NAME|INDEX")}},
               Joined(Joined(SourceImportOptionDefs(), DatabaseImportOptionDefs()),
                      PictureOptionDefs())),
       QStringLiteral(
           "SOURCE a file or an http, https or ftp address; the table's layout is "
           "proposed from its first 64 KiB and last lines (--describe prints it as JSON); "
           "one series per numeric column; an XML document fills the chart with its "
           "series; a workbook fills one series from --range (labels from --labels) of "
           "--sheet (the first without), or offers the sheet's used range as a table; "
           "--expression FORMULA instead of SOURCE; SOURCE sqlite:FILE or "
           "postgresql://[USER@][HOST][:PORT]/DB with --query or --table, and --value "
           "(--label) or --cross-tab; --gapless lays price bars out one trading day "
           "apart, without the weekends and holidays between them"),
       RunImport},
  };
  return List;
}

int RunCommandLine(const QStringList& Args, TCommandContext& Context) {
  // No arguments print the general help but exit with 2; --help, -h and help exit with 0.
  if (Args.isEmpty() || Args.first() == u"--help" || Args.first() == u"-h" ||
      Args.first() == u"help") {
    PrintGeneralHelp(Context.Out);
    return Args.isEmpty() ? ExitUsage : ExitOk;
  }
  if (Args.first() == u"--version") {
    // The version comes from the PLOTIVA_VERSION macro.
    Context.Out << "plotiva " << PLOTIVA_VERSION << "\n";
    return ExitOk;
  }
  const TCommand* Command = nullptr;
  // Command names are matched exactly and with case.
  for (const TCommand& C : Commands())
    if (C.Name == Args.first()) Command = &C;
  if (!Command) {
    Context.Err << "plotiva: unknown command '" << Quoted(Args.first())
                << "' (see plotiva --help)\n";
    return ExitUsage;
  }
  QStringList Rest = Args.mid(1);
  // --help or -h anywhere after the command, even in the place of an option's value, prints the
  // usage line before any parsing.
  if (Rest.contains(QStringLiteral("--help")) || Rest.contains(QStringLiteral("-h"))) {
    Context.Out << "Usage: " << CommandUsage(*Command) << "\n\n" << Command->Summary << "\n";
    return ExitOk;
  }
  // Commands listed without a Run function report that they are unavailable and exit with 2.
  if (!Command->Run) {
    Context.Err << "plotiva " << Command->Name << ": not available yet\n";
    return ExitUsage;
  }
  try {
    // The language option is taken out before TArguments parses, so no command has to declare it
    // in its option list.
    Rest = TakeLanguageOption(Rest);
    return Command->Run(TArguments(Rest, Command->Options), Context);
  } catch (const EUsageError& E) {
    Context.Err << "plotiva " << Command->Name << ": " << E.what()
                << "\nUsage: " << CommandUsage(*Command) << "\n";
    return ExitUsage;
  } catch (const EKelError& E) {
    // Messages are quoted to at most 1000 characters, with control characters shown as '?', so a
    // long path or value stays on one line.
    Context.Err << "plotiva " << Command->Name << ": " << Quoted(E.Message(), MaxMessageLength)
                << "\n";
    return ExitUserError;
  } catch (const std::exception& E) {
    Context.Err << "plotiva " << Command->Name << ": "
                << Quoted(QString::fromUtf8(E.what()), MaxMessageLength) << "\n";
    return ExitUserError;
  }
}

} // namespace plotiva::cli
