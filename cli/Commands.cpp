#include "cli/Commands.h"

#include "cli/Arguments.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Palettes.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "engine/SeriesTypes.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <optional>

namespace plotiva::cli {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUserError = 1;
constexpr int ExitUsage = 2;

const TOptionDef HelpOption{QStringLiteral("--help"), QStringLiteral("-h"), false};

// More series than this make a chart nobody can read, and take long to draw.
constexpr int MaxSeries = 1000;
// Errors are one line; a path or value in one is never echoed at any length.
constexpr int MaxMessageLength = 1000;

struct TNewChartOptions {
  TSize Size{400, 250};
  bool View3D = false;
  QStringList SeriesClasses; // CLASS or CLASS:STYLE
  QStringList Functions;     // CLASS or CLASS:Name=Value;...
  bool Smooth = false;       // line and area series drawn as smooth curves
  int Samples = 0;           // 0: each series' own preferred count
  int Palette = NewChartPaletteIndex;
  std::optional<TLegendAlignment> Legend = TLegendAlignment::laRight; // none: hidden
};

// "left", "right", "top", "bottom" or "none" (hidden); anything else is bad usage.
std::optional<TLegendAlignment> ParseLegendSide(const QString& Text) {
  if (Text == u"none") return std::nullopt;
  const std::optional<std::int64_t> Side = LegendAlignmentInfo.ValueOf(QStringLiteral("la") + Text);
  if (!Side || Text.isEmpty() || Text != Text.toLower())
    throw EUsageError(
        QStringLiteral("bad --legend '%1', expected left, right, top, bottom or none").arg(Text));
  return TLegendAlignment(*Side);
}

// Applies the gallery sub-style given by name ("Stairs", "Stack"..., ignoring case) or number.
void ApplySubStyle(TChartSeries& Series, const QString& Style) {
  const int Index = FindSubStyle(Series.ClassInfo(), Style);
  if (Index < 0)
    throw EKelError(QStringLiteral("--series: %1 has no style '%2'")
                        .arg(Series.ClassInfo().Name, Quoted(Style)));
  Series.ApplySubStyle(Index);
}

// Adds a series of the registered series type Name to Chart; unknown names, classes
// that are not series and base classes without a gallery entry (which draw
// nothing) are user errors.
TChartSeries& AddSeriesOfClass(TChart& Chart, const QString& Name, int Samples) {
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  if (!Class || !SeriesTypeRegistry().Find(*Class))
    throw EKelError(
        QStringLiteral("--series: '%1' is not a registered series class").arg(Quoted(Name)));
  auto* Series =
      static_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Name, Chart));
  Series->SetName(MakeUniqueName(&Chart, QStringLiteral("Series")));
  Chart.AddSeries(Series);
  Series->FillSampleValues(Samples);
  return *Series;
}

// A property value written as text, read by the property's kind: true/false,
// whole numbers, numbers, enumeration names or plain text.
TPropValue PropertyValueFromText(const TPropInfo& Prop, const QString& Text) {
  bool Ok = true;
  switch (Prop.Kind) {
  case TPropKind::Boolean:
    if (Text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (Text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    Ok = false;
    break;
  case TPropKind::Integer:
  case TPropKind::Int64: {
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
    if (const auto V = Prop.Enum->ValueOf(Text)) return *V;
    Ok = false;
    break;
  case TPropKind::String:
    return Text;
  default:
    Ok = false;
  }
  throw EKelError(QStringLiteral("--function: bad value '%1' for %2").arg(Text, Prop.Name));
}

// Gives Target the function Spec names (CLASS[:Name=Value;...]), computed from
// the series Sources=Series1+Series2 names, else from Default.
void AttachFunction(TChart& Chart, TChartSeries& Target, const QString& Spec,
                    TChartSeries* Default) {
  const QString Name = Spec.section(u':', 0, 0);
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  if (!Class || Class->IsAbstract() || !Class->InheritsFrom(TKelFunction::StaticClassInfo()))
    throw EKelError(
        QStringLiteral("--function: '%1' is not a registered function class").arg(Name));
  std::unique_ptr<TPersistent> Object = TClassRegistry::Instance().Create(Name);
  auto& Function = static_cast<TKelFunction&>(*Object);
  std::vector<TChartSeries*> Sources;
  Function.BeginUpdate();
  for (const QString& Pair : Spec.section(u':', 1).split(u';', Qt::SkipEmptyParts)) {
    const QString Key = Pair.section(u'=', 0, 0).trimmed(), Text = Pair.section(u'=', 1).trimmed();
    if (Key.compare(u"Sources", Qt::CaseInsensitive) == 0) {
      for (const QString& SourceName : Text.split(u'+', Qt::SkipEmptyParts)) {
        auto* Source = dynamic_cast<TChartSeries*>(Chart.FindComponent(SourceName));
        if (!Source)
          throw EKelError(QStringLiteral("--function: no series named '%1'").arg(SourceName));
        Sources.push_back(Source);
      }
      continue;
    }
    const TPropInfo* Prop = Class->FindProperty(Key);
    if (!Prop || Prop->IsReadOnly())
      throw EKelError(QStringLiteral("--function: %1 has no property '%2'").arg(Name, Key));
    Prop->SetValue(Function, PropertyValueFromText(*Prop, Text));
  }
  if (Sources.empty() && Default) Sources.push_back(Default);
  Target.SetFunction(std::unique_ptr<TKelFunction>(static_cast<TKelFunction*>(Object.release())));
  for (TChartSeries* Source : Sources)
    Target.AddDataSource(Source);
  Function.EndUpdate();
}

// Paints a new chart with the requested series as a window of the given size would show it.
QImage RenderNewChart(const TNewChartOptions& Options) {
  TChart Chart;
  Chart.SetView3D(Options.View3D);
  Chart.SetColorPaletteIndex(Options.Palette);
  // Styles come after all series exist: some (stacking) apply to the whole chart.
  std::vector<std::pair<TChartSeries*, QString>> Styles;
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
  TChartSeries* Default =
      Count > Functions ? Styles[std::size_t(Count - Functions - 1)].first : nullptr;
  for (int k = 0; k < Functions; ++k)
    AttachFunction(Chart, *Styles[std::size_t(Count - Functions + k)].first, Options.Functions[k],
                   Default);
  if (Options.Smooth)
    for (const auto& Entry : Styles)
      if (auto* Custom = dynamic_cast<TCustomSeries*>(Entry.first)) Custom->SetSmoothed(true);
  Chart.Legend().SetVisible(Options.Legend.has_value());
  if (Options.Legend) Chart.Legend().SetAlignment(*Options.Legend);
  THeadlessHost Host(Chart, Options.Size.Width, Options.Size.Height);
  // Smoothing takes over the points after the first paint.
  if (Options.Smooth) Host.Render();
  return Host.Render();
}

int RunNew(const QStringList& Args, TCommandContext& Context) {
  const TArguments Parsed(Args, {HelpOption,
                                 {QStringLiteral("--output"), QStringLiteral("-o"), true},
                                 {QStringLiteral("--series"), QString(), true},
                                 {QStringLiteral("--samples"), QString(), true},
                                 {QStringLiteral("--seed"), QString(), true},
                                 {QStringLiteral("--function"), QString(), true},
                                 {QStringLiteral("--smooth"), QString(), false},
                                 {QStringLiteral("--3d"), QString(), false},
                                 {QStringLiteral("--legend"), QString(), true},
                                 {QStringLiteral("--palette"), QString(), true},
                                 {QStringLiteral("--size"), QString(), true}});
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(
        QStringLiteral("unexpected argument '%1'").arg(Quoted(Parsed.Positional().first())));
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  if (!Output || Output->isEmpty()) throw EUsageError(QStringLiteral("missing -o OUT"));
  TNewChartOptions Options;
  Options.View3D = Parsed.Has(QStringLiteral("--3d"));
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) {
    const auto Parsed = ParseSize(*Text);
    if (!Parsed)
      throw EUsageError(QStringLiteral("bad --size '%1', expected WxH with W and H from 1 to %2")
                            .arg(Quoted(*Text))
                            .arg(MaxPictureSide));
    Options.Size = *Parsed;
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--series")))
    Options.SeriesClasses = ParseList(QStringLiteral("--series"), *Text, MaxSeries);
  if (const auto Text = Parsed.Value(QStringLiteral("--function")))
    Options.Functions = ParseList(QStringLiteral("--function"), *Text, MaxSeries);
  Options.Smooth = Parsed.Has(QStringLiteral("--smooth"));
  if (const auto Text = Parsed.Value(QStringLiteral("--legend")))
    Options.Legend = ParseLegendSide(*Text);
  if (const auto Text = Parsed.Value(QStringLiteral("--samples")))
    Options.Samples = int(ParseWholeNumber(QStringLiteral("--samples"), *Text, 1, 100000));
  std::optional<std::uint32_t> Seed;
  if (const auto Text = Parsed.Value(QStringLiteral("--seed")))
    Seed = std::uint32_t(ParseWholeNumber(QStringLiteral("--seed"), *Text, 0, 0xFFFFFFFFLL));
  StartChartLibrary(Seed);
  RegisterFunctionClasses();
  if (const auto Text = Parsed.Value(QStringLiteral("--palette")))
    Options.Palette = ParsePalette(*Text);
  CheckPngOutput(*Output);
  WritePng(RenderNewChart(Options), *Output, Context);
  return ExitOk;
}

void PrintGeneralHelp(QTextStream& Out) {
  Out << "Usage: plotiva COMMAND [OPTIONS]\n\n"
         "Charts from the command line.\n\nCommands:\n";
  for (const TCommand& C : Commands())
    Out << "  " << C.Name.leftJustified(9) << C.Summary << (C.Run ? "" : " (not available yet)")
        << "\n";
  Out << "\nOptions:\n  --help     show this help (also after a command)\n"
         "  --version  show the version\n";
}

} // namespace

void CheckPngOutput(const QString& Path) {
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
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "png");
  if (!Writer.write(Image))
    throw EKelError(FormatMsg(TMsg::CannotWriteFile, {Path, Writer.errorString()}));
  SaveFile(Path, Bytes);
  Context.Out << "Wrote " << QFileInfo(Path).absoluteFilePath() << " (" << Image.width() << "x"
              << Image.height() << ")\n";
}

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> List = {
      {QStringLiteral("render"), QStringLiteral("draw a chart document as a picture"),
       QStringLiteral("plotiva render CHART -o OUT [--size WxH]"), nullptr},
      {QStringLiteral("convert"), QStringLiteral("rewrite a chart document in another form"),
       QStringLiteral("plotiva convert CHART -o OUT --form binary|text|xml"), nullptr},
      {QStringLiteral("info"), QStringLiteral("describe a chart document"),
       QStringLiteral("plotiva info CHART [--json]"), nullptr},
      {QStringLiteral("data"), QStringLiteral("export the series data of a chart"),
       QStringLiteral("plotiva data CHART -o OUT [--format text|xml|html|xls]"), nullptr},
      {QStringLiteral("new"), QStringLiteral("make a new chart"),
       QStringLiteral(
           "plotiva new -o OUT [--series CLASS[:STYLE][,CLASS[:STYLE]...]] "
           "[--function CLASS[:Name=Value;...][,...]] [--smooth] [--samples N] [--seed S] "
           "[--3d] [--palette INDEX|NAME] [--legend left|right|top|bottom|none] [--size WxH] "
           "(at most 1000 series; W and H from 1 to 8192)"),
       RunNew},
      {QStringLiteral("gallery"), QStringLiteral("show every registered type with its sub-styles"),
       QStringLiteral(
           "plotiva gallery (-o SHEET.png [--3d] [--smooth] [--palette INDEX|NAME] [--functions] "
           "[--cell WxH] | --list [--json])"),
       RunGallery},
      {QStringLiteral("import"), QStringLiteral("fill a chart from a data source"),
       QStringLiteral("plotiva import SOURCE -o OUT"), nullptr},
  };
  return List;
}

int RunCommandLine(const QStringList& Args, TCommandContext& Context) {
  if (Args.isEmpty() || Args.first() == u"--help" || Args.first() == u"-h" ||
      Args.first() == u"help") {
    PrintGeneralHelp(Context.Out);
    return Args.isEmpty() ? ExitUsage : ExitOk;
  }
  if (Args.first() == u"--version") {
    Context.Out << "plotiva " << PLOTIVA_VERSION << "\n";
    return ExitOk;
  }
  const TCommand* Command = nullptr;
  for (const TCommand& C : Commands())
    if (C.Name == Args.first()) Command = &C;
  if (!Command) {
    Context.Err << "plotiva: unknown command '" << Quoted(Args.first())
                << "' (see plotiva --help)\n";
    return ExitUsage;
  }
  const QStringList Rest = Args.mid(1);
  if (Rest.contains(QStringLiteral("--help")) || Rest.contains(QStringLiteral("-h"))) {
    Context.Out << "Usage: " << Command->Usage << "\n\n" << Command->Summary << "\n";
    return ExitOk;
  }
  if (!Command->Run) {
    Context.Err << "plotiva " << Command->Name << ": not available yet\n";
    return ExitUsage;
  }
  try {
    return Command->Run(Rest, Context);
  } catch (const EUsageError& E) {
    Context.Err << "plotiva " << Command->Name << ": " << E.what() << "\nUsage: " << Command->Usage
                << "\n";
    return ExitUsage;
  } catch (const EKelError& E) {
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
