#include "cli/Commands.h"

#include "cli/Arguments.h"
#include "cli/PictureOutput.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Palettes.h"
#include "engine/Series.h"
#include "print/ChartPrinting.h"
#include "print/QtPrinter.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>

namespace plotiva::cli {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUserError = 1;
constexpr int ExitUsage = 2;

const TOptionDef HelpOption{QStringLiteral("--help"), QStringLiteral("-h"), false};

struct TNewChartOptions {
  TSize Size{400, 250};
  bool View3D = false;
  QStringList SeriesClasses; // CLASS or CLASS:STYLE
  int Samples = 0;           // 0: each series' own preferred count
  int Palette = NewChartPaletteIndex;
};

// Applies the gallery sub-style given by name ("Stairs", "Stack"..., ignoring case) or number.
void ApplySubStyle(TChartSeries& Series, const QString& Style) {
  const int Index = FindSubStyle(Series.ClassInfo(), Style);
  if (Index < 0)
    throw EKelError(
        QStringLiteral("--series: %1 has no style '%2'").arg(Series.ClassInfo().Name, Style));
  Series.ApplySubStyle(Index);
}

// Adds a series of the registered class Name to Chart; unknown names and classes
// that are not series are user errors.
TChartSeries& AddSeriesOfClass(TChart& Chart, const QString& Name, int Samples) {
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  if (!Class || Class->IsAbstract() || !Class->InheritsFrom(TChartSeries::StaticClassInfo()))
    throw EKelError(QStringLiteral("--series: '%1' is not a registered series class").arg(Name));
  auto* Series =
      static_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Name, Chart));
  Series->SetName(MakeUniqueName(&Chart, QStringLiteral("Series")));
  Chart.AddSeries(Series);
  Series->FillSampleValues(Samples);
  return *Series;
}

// Fills Chart with the requested series at the requested size.
void FillNewChart(TChart& Chart, const TNewChartOptions& Options) {
  Chart.SetView3D(Options.View3D);
  Chart.SetBounds(Options.Size.Width, Options.Size.Height);
  Chart.SetColorPaletteIndex(Options.Palette);
  // Styles come after all series exist: some (stacking) apply to the whole chart.
  std::vector<std::pair<TChartSeries*, QString>> Styles;
  for (const QString& Entry : Options.SeriesClasses)
    Styles.emplace_back(&AddSeriesOfClass(Chart, Entry.section(u':', 0, 0), Options.Samples),
                        Entry.section(u':', 1));
  for (const auto& [Series, Style] : Styles)
    if (!Style.isEmpty()) ApplySubStyle(*Series, Style);
}

// A whole number in [Min, Max], or a usage error naming the option.
long long ParseWholeNumber(const QString& Option, const QString& Text, long long Min,
                           long long Max) {
  bool Ok = false;
  const long long Value = Text.toLongLong(&Ok);
  if (!Ok || Value < Min || Value > Max)
    throw EUsageError(QStringLiteral("bad %1 '%2', expected a whole number from %3 to %4")
                          .arg(Option, Text)
                          .arg(Min)
                          .arg(Max));
  return Value;
}

// The options of a new chart, shared by the commands that build one.
std::vector<TOptionDef> NewChartOptionDefs() {
  return {HelpOption,
          {QStringLiteral("--series"), QString(), true},
          {QStringLiteral("--samples"), QString(), true},
          {QStringLiteral("--seed"), QString(), true},
          {QStringLiteral("--3d"), QString(), false},
          {QStringLiteral("--palette"), QString(), true},
          {QStringLiteral("--size"), QString(), true}};
}

TNewChartOptions ParseNewChartOptions(const TArguments& Parsed) {
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(QStringLiteral("unexpected argument '%1'").arg(Parsed.Positional().first()));
  TNewChartOptions Options;
  Options.View3D = Parsed.Has(QStringLiteral("--3d"));
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) {
    const auto Parsed = ParseSize(*Text);
    if (!Parsed) throw EUsageError(QStringLiteral("bad --size '%1', expected WxH").arg(*Text));
    Options.Size = *Parsed;
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--series")))
    Options.SeriesClasses = Text->split(u',', Qt::SkipEmptyParts);
  if (const auto Text = Parsed.Value(QStringLiteral("--samples")))
    Options.Samples = int(ParseWholeNumber(QStringLiteral("--samples"), *Text, 1, 100000));
  std::optional<std::uint32_t> Seed;
  if (const auto Text = Parsed.Value(QStringLiteral("--seed")))
    Seed = std::uint32_t(ParseWholeNumber(QStringLiteral("--seed"), *Text, 0, 0xFFFFFFFFLL));
  StartChartLibrary(Seed);
  if (const auto Text = Parsed.Value(QStringLiteral("--palette")))
    Options.Palette = ParsePalette(*Text);
  return Options;
}

int RunNew(const QStringList& Args, TCommandContext& Context) {
  std::vector<TOptionDef> Defs = NewChartOptionDefs();
  Defs.push_back({QStringLiteral("--output"), QStringLiteral("-o"), true});
  Defs.insert(Defs.end(), PictureOptionDefs().begin(), PictureOptionDefs().end());
  const TArguments Parsed(Args, Defs);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  if (!Output || Output->isEmpty()) throw EUsageError(QStringLiteral("missing -o OUT"));
  const TNewChartOptions Options = ParseNewChartOptions(Parsed);
  TChart Chart;
  FillNewChart(Chart, Options);
  // Painted once as a window of that size shows it, so the picture reuses the paint.
  THeadlessHost Host(Chart, Options.Size.Width, Options.Size.Height);
  Host.Render();
  SavePicture(Chart, *Output, Options.Size.Width, Options.Size.Height, Parsed);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Options.Size.Width
              << "x" << Options.Size.Height << ")\n";
  return ExitOk;
}

// "A-B" (or "A") as a page range.
std::pair<int, int> ParsePages(const QString& Text) {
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
  const QStringList Parts = Text.split(u',');
  if (Parts.size() != 4)
    throw EUsageError(QStringLiteral("bad --margins '%1', expected L,T,R,B").arg(Text));
  int M[4];
  for (int i = 0; i < 4; ++i)
    M[i] = int(ParseWholeNumber(QStringLiteral("--margins"), Parts[i], 0, 99));
  if (M[0] + M[2] > 99 || M[1] + M[3] > 99)
    throw EUsageError(
        QStringLiteral("bad --margins '%1': opposite margins leave no room").arg(Text));
  return MakeRect(M[0], M[1], M[2], M[3]);
}

int RunPrint(const QStringList& Args, TCommandContext& Context) {
  std::vector<TOptionDef> Defs = NewChartOptionDefs();
  Defs.insert(Defs.end(), {{QStringLiteral("--output"), QStringLiteral("-o"), true},
                           {QStringLiteral("--printer"), QString(), true},
                           {QStringLiteral("--pages"), QString(), true},
                           {QStringLiteral("--margins"), QString(), true},
                           {QStringLiteral("--landscape"), QString(), false},
                           {QStringLiteral("--detail"), QString(), true}});
  const TArguments Parsed(Args, Defs);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  const auto PrinterName = Parsed.Value(QStringLiteral("--printer"));
  if (bool(Output) == bool(PrinterName))
    throw EUsageError(QStringLiteral("give either -o OUT.pdf or --printer NAME"));
  if (Output && QFileInfo(*Output).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
    throw EUsageError(QStringLiteral("-o takes a .pdf file"));
  const TNewChartOptions Options = ParseNewChartOptions(Parsed);
  TChart Chart;
  FillNewChart(Chart, Options);
  if (const auto Text = Parsed.Value(QStringLiteral("--margins"))) {
    Chart.PrintMargins = ParseMargins(*Text);
    Chart.SetPrintProportional(false);
  }
  if (const auto Text = Parsed.Value(QStringLiteral("--detail")))
    Chart.SetPrintResolution(int(ParseWholeNumber(QStringLiteral("--detail"), *Text, -100, 99)));
  const auto Printer = Output ? TQtPrinter::ToPdf(*Output, QPageSize(QPageSize::A4), 600)
                              : TQtPrinter::Named(*PrinterName);
  if (Parsed.Has(QStringLiteral("--landscape")))
    Printer->SetOrientation(TPrinterOrientation::poLandscape);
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
  for (const TCommand& C : Commands())
    Out << "  " << C.Name.leftJustified(9) << C.Summary << (C.Run ? "" : " (not available yet)")
        << "\n";
  Out << "\nOptions:\n  --help     show this help (also after a command)\n"
         "  --version  show the version\n";
}

} // namespace

void CheckPngOutput(const QString& Path) {
  if (QFileInfo(Path).suffix().toLower() != u"png")
    throw EKelError(QStringLiteral("cannot write '%1': only .png output is available").arg(Path));
}

void WritePng(const QImage& Image, const QString& Path, TCommandContext& Context) {
  QImageWriter Writer(Path, "png");
  if (!Writer.write(Image))
    throw EKelError(QStringLiteral("cannot write '%1': %2").arg(Path, Writer.errorString()));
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
           "[--samples N] [--seed S] [--3d] [--palette INDEX|NAME] [--size WxH] [--dpi N] "
           "[--quality N] [--gray] [--compression N] [--colors N] [--dither NAME] "
           "[--reduction NAME]"),
       RunNew},
      {QStringLiteral("print"), QStringLiteral("print a new chart to a PDF file or a printer"),
       QStringLiteral("plotiva print (-o OUT.pdf | --printer NAME) [--series ...] [--size WxH] "
                      "[--pages A-B] [--margins L,T,R,B] [--landscape] [--detail N]"),
       RunPrint},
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
    Context.Err << "plotiva: unknown command '" << Args.first() << "' (see plotiva --help)\n";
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
    Context.Err << "plotiva " << Command->Name << ": " << E.Message() << "\n";
    return ExitUserError;
  } catch (const std::exception& E) {
    Context.Err << "plotiva " << Command->Name << ": " << E.what() << "\n";
    return ExitUserError;
  }
}

} // namespace plotiva::cli
