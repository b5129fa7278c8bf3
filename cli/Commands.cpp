#include "cli/Commands.h"

#include "cli/Arguments.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace plotiva::cli {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUserError = 1;
constexpr int ExitUsage = 2;

const TOptionSpec HelpOption{QStringLiteral("--help"), QStringLiteral("-h"), false};

// Paints a new chart (no series yet) as a window of the given size would show it.
QImage RenderNewChart(const TSize& Size, bool View3D) {
  TChart Chart;
  Chart.SetView3D(View3D);
  THeadlessHost Host(Chart, Size.Width, Size.Height);
  return Host.Render();
}

int RunNew(const QStringList& Args, TCommandContext& Context) {
  const TArguments Parsed(Args, {HelpOption,
                                 {QStringLiteral("--output"), QStringLiteral("-o"), true},
                                 {QStringLiteral("--series"), QString(), true},
                                 {QStringLiteral("--samples"), QString(), true},
                                 {QStringLiteral("--seed"), QString(), true},
                                 {QStringLiteral("--3d"), QString(), false},
                                 {QStringLiteral("--size"), QString(), true}});
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(QStringLiteral("unexpected argument '%1'").arg(Parsed.Positional().first()));
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  if (!Output || Output->isEmpty()) throw EUsageError(QStringLiteral("missing -o OUT"));
  TSize Size{400, 250};
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) {
    const auto Parsed = ParseSize(*Text);
    if (!Parsed) throw EUsageError(QStringLiteral("bad --size '%1', expected WxH").arg(*Text));
    Size = *Parsed;
  }
  if (Parsed.Has(QStringLiteral("--series")))
    throw EKelError(QStringLiteral("--series: no series classes are registered yet"));
  const QString Suffix = QFileInfo(*Output).suffix().toLower();
  if (Suffix != u"png") throw EKelError(QStringLiteral("cannot write '%1': only .png output is available").arg(*Output));
  QImageWriter Writer(*Output, "png");
  if (!Writer.write(RenderNewChart(Size, Parsed.Has(QStringLiteral("--3d")))))
    throw EKelError(QStringLiteral("cannot write '%1': %2").arg(*Output, Writer.errorString()));
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Size.Width << "x"
              << Size.Height << ")\n";
  return ExitOk;
}

void PrintGeneralHelp(QTextStream& Out) {
  Out << "Usage: plotiva COMMAND [OPTIONS]\n\n"
         "Charts from the command line.\n\nCommands:\n";
  for (const TCommand& C : Commands())
    Out << "  " << C.Name.leftJustified(9) << C.Summary << (C.Run ? "" : " (not available yet)") << "\n";
  Out << "\nOptions:\n  --help     show this help (also after a command)\n"
         "  --version  show the version\n";
}

} // namespace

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
       QStringLiteral("plotiva new -o OUT [--series CLASS[,CLASS...]] [--samples N] [--seed S] [--3d] "
                      "[--size WxH]"),
       RunNew},
      {QStringLiteral("import"), QStringLiteral("fill a chart from a data source"),
       QStringLiteral("plotiva import SOURCE -o OUT"), nullptr},
  };
  return List;
}

int RunCommandLine(const QStringList& Args, TCommandContext& Context) {
  if (Args.isEmpty() || Args.first() == u"--help" || Args.first() == u"-h" || Args.first() == u"help") {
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
    Context.Err << "plotiva " << Command->Name << ": " << E.what() << "\nUsage: " << Command->Usage << "\n";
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
