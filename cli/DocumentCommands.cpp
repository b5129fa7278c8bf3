// The commands that read chart documents: render, convert and info.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "tools/Registration.h"
#include "io/ChartFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace plotiva::cli {

namespace {

QString OnlyChart(const TArguments& Parsed) {
  if (Parsed.Positional().size() != 1)
    throw EUsageError(Parsed.Positional().isEmpty()
                          ? QStringLiteral("missing CHART")
                          : QStringLiteral("unexpected argument '%1'")
                                .arg(Quoted(Parsed.Positional().at(1))));
  return Parsed.Positional().first();
}

// Reads CHART into Chart. Recoverable problems are warnings, one line each, or
// with --strict the first one fails.
void Load(TChart& Chart, const QString& Path, bool Strict, TCommandContext& Context) {
  StartChartLibrary();
  RegisterTools();
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("cannot read '%1': %2").arg(Quoted(Path), File.errorString()));
  RestoreChartFromStream(Chart, File, false, [&](const QString& Message) {
    if (Strict) return false;
    Context.Err << "plotiva: warning: " << Quoted(Message, 1000) << "\n";
    return true;
  });
}

} // namespace

int RunRender(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  TSize Size{400, 250};
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) Size = ParseSizeOption(*Text);
  TChart Chart;
  Load(Chart, Input, Parsed.Has(QStringLiteral("--strict")), Context);
  THeadlessHost Host(Chart, Size.Width, Size.Height);
  Host.Render();
  SavePicture(Chart, *Output, Size.Width, Size.Height, Parsed);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Size.Width << "x"
              << Size.Height << ")\n";
  return 0;
}

int RunConvert(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  const QString Form = Parsed.Value(QStringLiteral("--form")).value_or(QStringLiteral("binary"));
  if (Form != u"binary" && Form != u"text" && Form != u"xml")
    throw EUsageError(QStringLiteral("bad --form '%1', expected binary, text or xml").arg(Quoted(Form)));
  const bool Data = !Parsed.Has(QStringLiteral("--no-data"));
  TChart Chart;
  Load(Chart, Input, Parsed.Has(QStringLiteral("--strict")), Context);
  if (Form == u"xml")
    SaveFile(*Output, [&](QIODevice& Device) { StoreChartToXMLStream(Chart, Device, Data, true); });
  else
    SaveFile(*Output,
             [&](QIODevice& Device) { StoreChartToStream(Chart, Device, Data, Form == u"text"); });
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Form << ")\n";
  return 0;
}

int RunInfo(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  TChart Chart;
  Load(Chart, Input, Parsed.Has(QStringLiteral("--strict")), Context);
  QJsonArray Series, Functions, Tools;
  for (const TChartSeries* S : Chart.SeriesList()) {
    QJsonArray Lists;
    for (const auto& List : S->ValuesList()) Lists.append(List->Name());
    QJsonObject Entry{{"class", S->ClassName()},
                      {"name", S->Name()},
                      {"count", S->Count()},
                      {"valueLists", Lists}};
    if (const TKelFunction* F = S->FunctionType()) {
      Entry.insert("function", F->ClassName());
      Functions.append(QJsonObject{{"class", F->ClassName()}, {"series", S->Name()}});
    }
    Series.append(Entry);
  }
  for (const TKelCustomTool* T : Chart.Tools())
    Tools.append(QJsonObject{{"class", T->ClassName()}, {"name", T->Name()}});
  if (Parsed.Has(QStringLiteral("--json"))) {
    const QJsonObject Root{{"chart", Chart.ClassName()},
                           {"series", Series},
                           {"functions", Functions},
                           {"tools", Tools},
                           {"dataSources", QJsonArray()}};
    Context.Out << QJsonDocument(Root).toJson(QJsonDocument::Indented);
    return 0;
  }
  Context.Out << "Chart: " << Chart.ClassName() << "\n";
  for (const TChartSeries* S : Chart.SeriesList()) {
    QStringList Lists;
    for (const auto& List : S->ValuesList()) Lists << (List->Name().isEmpty() ? "-" : List->Name());
    Context.Out << "Series: " << S->ClassName() << " " << (S->Name().isEmpty() ? "-" : S->Name())
                << ", " << S->Count() << " points (" << Lists.join(", ") << ")";
    if (const TKelFunction* F = S->FunctionType()) Context.Out << ", function " << F->ClassName();
    Context.Out << "\n";
  }
  for (const TKelCustomTool* T : Chart.Tools())
    Context.Out << "Tool: " << T->ClassName() << " " << T->Name() << "\n";
  return 0;
}

} // namespace plotiva::cli
