// The commands that read chart documents: render, convert, info and data.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "db/DBChart.h"
#include "db/Registration.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "functions/FunctionSupport.h"
#include "functions/Registration.h"
#include "tools/Registration.h"
#include "io/ChartFile.h"
#include "io/DataExport.h"
#include "io/SpreadsheetExport.h"
#include "io/Registration.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace plotiva::cli {

namespace {

// A command that reads a document takes exactly one operand. With none the error is "missing
// CHART"; with several, the second one is named as unexpected.
QString OnlyChart(const TArguments& Parsed) {
  if (Parsed.Positional().size() != 1)
    throw EUsageError(Parsed.Positional().isEmpty()
                          ? QStringLiteral("missing CHART")
                          : QStringLiteral("unexpected argument '%1'")
                                .arg(Quoted(Parsed.Positional().at(1))));
  return Parsed.Positional().first();
}

// The chart a document names: a plain chart stays plain, and a database chart
// (also for a document that names no chart class known here) runs its bindings.
std::unique_ptr<TChart> ChartNamedBy(QIODevice& Document) {
  // The chart class name stored in the document is looked up in the class registry.
  const TClassInfo* Class = TClassRegistry::Instance().Find(StoredChartClass(Document));
  // Only a concrete class derived from TChart is used. If the factory returns nothing, the code
  // falls through to the database chart.
  if (Class && !Class->IsAbstract() && Class->InheritsFrom(TChart::StaticClassInfo()))
    if (std::unique_ptr<TPersistent> Made = Class->Factory(nullptr))
      return std::unique_ptr<TChart>(static_cast<TChart*>(Made.release()));
  return std::make_unique<TDBChart>();
}

// Reads CHART, with its data sources owned by the chart. Recoverable problems are
// warnings, one line each, or with --strict the first one fails.
std::unique_ptr<TChart> Load(const QString& Path, bool Strict, TCommandContext& Context) {
  // Every class group is registered before the document is read, so the class lookup and the
  // restore can find tools, data sources and database classes.
  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
  RegisterDatabaseClasses();
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("cannot read '%1': %2").arg(Quoted(Path), File.errorString()));
  std::unique_ptr<TChart> Chart = ChartNamedBy(File);
  // Each recoverable problem reaches this callback. With --strict it returns false, which fails on
  // the first one; otherwise it prints one warning line and returns true so the restore goes on.
  RestoreChartDocument(*Chart, *Chart, File, [&](const QString& Message) {
    if (Strict) return false;
    Context.Err << "plotiva: warning: " << Quoted(Message, 1000) << "\n";
    return true;
  });
  return Chart;
}

} // namespace

int RunRender(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  TSize Size{400, 250};
  // The picture is 400x250 unless --size gives WxH.
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) Size = ParseSizeOption(*Text);
  const std::unique_ptr<TChart> Loaded = Load(Input, Parsed.Has(QStringLiteral("--strict")), Context);
  TChart& Chart = *Loaded;
  // -1 keeps the palette of the theme given by --theme, if any.
  ApplyThemeOption(Chart, Parsed, -1);
  // The chart is laid out and drawn at the output size before SavePicture writes it.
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
  // The form is checked before the document is read, so a bad --form fails without loading
  // anything.
  const QString Form = Parsed.Value(QStringLiteral("--form")).value_or(QStringLiteral("binary"));
  if (Form != u"binary" && Form != u"text" && Form != u"xml")
    throw EUsageError(QStringLiteral("bad --form '%1', expected binary, text or xml").arg(Quoted(Form)));
  const bool Data = !Parsed.Has(QStringLiteral("--no-data"));
  const std::unique_ptr<TChart> Loaded = Load(Input, Parsed.Has(QStringLiteral("--strict")), Context);
  TChart& Chart = *Loaded;
  // A document keeps the data sources it carries (the XML form has no place for them).
  const std::vector<TComponent*> Sources = DocumentSources(Chart);
  // The XML form is given no Sources, so the data sources collected above are dropped there.
  if (Form == u"xml")
    SaveFile(*Output, [&](QIODevice& Device) { StoreChartToXMLStream(Chart, Device, Data, true); });
  else
    SaveFile(*Output, [&](QIODevice& Device) {
      // The same call writes both the text and the binary document, told apart by the flag.
      StoreChartDocument(Chart, Sources, Device, Form == u"text", Data);
    });
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Form << ")\n";
  return 0;
}

int RunInfo(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  const std::unique_ptr<TChart> Loaded = Load(Input, Parsed.Has(QStringLiteral("--strict")), Context);
  const TChart& Chart = *Loaded;
  QJsonArray Series, Functions, Tools, Sources;
  // The series functions keep beside their parents, with those parents.
  QHash<const TChartSeries*, const TChartSeries*> CompanionParents;
  // This first pass maps each companion series to the series whose function keeps it. A companion
  // is then found whatever its place in the series list.
  for (const TChartSeries* S : Chart.SeriesList())
    if (const TCompanionList* Companions =
            S->FunctionType() ? CompanionsOf(*S->FunctionType()) : nullptr)
      for (int k = 0; k < Companions->Count(); ++k)
        CompanionParents.insert(&(*Companions)[k], S);
  for (const TChartSeries* S : Chart.SeriesList()) {
    // Only sources that are TKelSeriesSource are reported. A series fed by any other component,
    // such as a data set, adds no data source entry.
    if (const TComponent* Source = S->DataSource(); dynamic_cast<const TKelSeriesSource*>(Source))
      Sources.append(QJsonObject{
          {"class", Source->ClassName()}, {"name", Source->Name()}, {"series", S->Name()}});
    QJsonArray Lists;
    for (const auto& List : S->ValuesList()) Lists.append(List->Name());
    QJsonObject Entry{{"class", S->ClassName()},
                      {"name", S->Name()},
                      {"count", S->Count()},
                      {"valueLists", Lists}};
    // The title key appears only when the series has a title.
    if (!S->Title().isEmpty()) Entry.insert("title", S->Title());
    if (const TChartSeries* Parent = CompanionParents.value(S))
      Entry.insert("companionOf", Parent->Name());
    if (const TKelFunction* F = S->FunctionType()) {
      Entry.insert("function", F->ClassName());
      Functions.append(QJsonObject{{"class", F->ClassName()}, {"series", S->Name()}});
    }
    Series.append(Entry);
  }
  for (const TKelCustomTool* T : Chart.Tools())
    Tools.append(QJsonObject{{"class", T->ClassName()}, {"name", T->Name()}});
  // With --json the whole report is one indented JSON object, and the plain text report below is
  // skipped.
  if (Parsed.Has(QStringLiteral("--json"))) {
    const QJsonObject Root{{"chart", Chart.ClassName()},
                           {"series", Series},
                           {"functions", Functions},
                           {"tools", Tools},
                           {"dataSources", Sources}};
    Context.Out << QJsonDocument(Root).toJson(QJsonDocument::Indented);
    return 0;
  }
  Context.Out << "Chart: " << Chart.ClassName() << "\n";
  for (const TChartSeries* S : Chart.SeriesList()) {
    QStringList Lists;
    // Unnamed value lists and series print as "-" so the columns stay readable.
    for (const auto& List : S->ValuesList()) Lists << (List->Name().isEmpty() ? "-" : List->Name());
    Context.Out << "Series: " << S->ClassName() << " " << (S->Name().isEmpty() ? "-" : S->Name())
                << ", " << S->Count() << " points (" << Lists.join(", ") << ")";
    if (const TKelFunction* F = S->FunctionType()) Context.Out << ", function " << F->ClassName();
    if (const TChartSeries* Parent = CompanionParents.value(S))
      Context.Out << ", " << S->Title() << " of " << Parent->Name();
    Context.Out << "\n";
  }
  for (const TKelCustomTool* T : Chart.Tools())
    Context.Out << "Tool: " << T->ClassName() << " " << T->Name() << "\n";
  // The data sources are read back from the JSON array built above, so both report forms list the
  // same ones.
  for (const auto& Source : Sources) {
    const QJsonObject S = Source.toObject();
    Context.Out << "Data source: " << S["class"].toString() << " " << S["name"].toString()
                << " for " << S["series"].toString() << "\n";
  }
  return 0;
}

// ---- plotiva data ---------------------------------------------------------------------------

namespace {

// The exporter of a --format name, or of OUT's extension when it is not given.
std::unique_ptr<TSeriesData> MakeDataExporter(const TArguments& Parsed, const QString& Output,
                                              TChart* Chart, TChartSeries* Series) {
  // Without --format the extension decides, ignoring case: .xml, .htm or .html, .xls, and anything
  // else means text. For example "out.CSV" becomes text with a comma delimiter.
  QString Format = Parsed.Value(QStringLiteral("--format")).value_or(QString());
  const QString Suffix = QFileInfo(Output).suffix().toLower();
  if (Format.isEmpty()) {
    if (Suffix == u"xml")
      Format = QStringLiteral("xml");
    else if (Suffix == u"htm" || Suffix == u"html")
      Format = QStringLiteral("html");
    else if (Suffix == u"xls")
      Format = QStringLiteral("xls");
    else
      Format = QStringLiteral("text");
  }
  if (Format == u"text") {
    // Chart and Series may both be null; RunData makes one exporter that way only to check the
    // options.
    auto Text = std::make_unique<TSeriesDataText>(Chart, Series);
    // A .csv name switches the text delimiter to a comma even with an explicit --format text. A
    // later --delimiter still overrides it.
    if (Suffix == u"csv") Text->SetTextDelimiter(u',');
    return Text;
  }
  if (Format == u"xml") return std::make_unique<TSeriesDataXML>(Chart, Series);
  if (Format == u"html") return std::make_unique<TSeriesDataHTML>(Chart, Series);
  if (Format == u"xls") return std::make_unique<TSeriesDataXLS>(Chart, Series);
  throw EUsageError(
      QStringLiteral("bad --format '%1', expected text, xml, html or xls").arg(Quoted(Format)));
}

// "tab", "space", "comma", "semicolon" or one character.
char16_t ParseDelimiter(const QString& Text) {
  // Names match ignoring case, so "Tab" gives a tab. Anything else must be one character: "|" is
  // taken as it is, "ab" fails.
  static const std::pair<const char*, char16_t> Names[] = {
      {"tab", u'\t'}, {"space", u' '}, {"comma", u','}, {"semicolon", u';'}};
  for (const auto& [Name, Char] : Names)
    if (Text.compare(QLatin1StringView(Name), Qt::CaseInsensitive) == 0) return Char;
  if (Text.size() != 1)
    throw EUsageError(
        QStringLiteral(
            "bad --delimiter '%1', expected tab, space, comma, semicolon or one character")
            .arg(Quoted(Text)));
  return Text.front().unicode();
}

void ApplyDataOptions(TSeriesData& Data, const TArguments& Parsed) {
  // By default the export has no index, a header, labels, no colors and no series formatting; each
  // option flips one of these.
  Data.SetIncludeIndex(Parsed.Has(QStringLiteral("--index")));
  Data.SetIncludeHeader(!Parsed.Has(QStringLiteral("--no-header")));
  Data.SetIncludeLabels(!Parsed.Has(QStringLiteral("--no-labels")));
  Data.SetIncludeColors(Parsed.Has(QStringLiteral("--colors")));
  Data.SetUseSeriesFormat(Parsed.Has(QStringLiteral("--series-format")));
  if (const auto Pattern = Parsed.Value(QStringLiteral("--value-format")))
    Data.SetValueFormat(*Pattern);
  if (const auto Name = Parsed.Value(QStringLiteral("--encoding"))) {
    // An unknown encoding name leaves FileEncoding empty. The error then lists every name that is
    // accepted.
    Data.FileEncoding = TextEncodingOfName(*Name);
    if (!Data.FileEncoding)
      throw EUsageError(QStringLiteral("bad --encoding '%1', expected one of: %2")
                            .arg(Quoted(*Name), TextEncodingNames().join(QStringLiteral(", "))));
  }
  const auto Delimiter = Parsed.Value(QStringLiteral("--delimiter"));
  const auto Quotes = Parsed.Value(QStringLiteral("--quotes"));
  const auto XmlEncoding = Parsed.Value(QStringLiteral("--xml-encoding"));
  // Text-only and XML-only options are a usage error when given to another exporter.
  if (auto* Text = dynamic_cast<TSeriesDataText*>(&Data)) {
    if (Delimiter) Text->SetTextDelimiter(ParseDelimiter(*Delimiter));
    if (Quotes) Text->SetTextQuotes(*Quotes);
  } else if (Delimiter || Quotes) {
    throw EUsageError(QStringLiteral("--delimiter and --quotes are for the text format"));
  }
  if (auto* Xml = dynamic_cast<TSeriesDataXML*>(&Data)) {
    if (XmlEncoding) Xml->SetEncoding(*XmlEncoding);
  } else if (XmlEncoding) {
    throw EUsageError(QStringLiteral("--xml-encoding is for the xml format"));
  }
}

} // namespace

int RunData(const TArguments& Parsed, TCommandContext& Context) {
  const QString Input = OnlyChart(Parsed);
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  TChartSeries* Series = nullptr;
  const auto SeriesName = Parsed.Value(QStringLiteral("--series"));
  // Options are checked before the chart is read.
  MakeDataExporter(Parsed, *Output, nullptr, nullptr);
  const std::unique_ptr<TChart> Loaded = Load(Input, Parsed.Has(QStringLiteral("--strict")), Context);
  TChart& Chart = *Loaded;
  if (SeriesName) {
    // The name must belong to a series; a component of another class under that name counts as
    // missing.
    Series = dynamic_cast<TChartSeries*>(Chart.FindComponent(*SeriesName));
    if (!Series)
      throw EKelError(QStringLiteral("--series: no series named '%1'").arg(Quoted(*SeriesName)));
  }
  // This is the exporter actually used, now bound to the loaded chart and the chosen series.
  const auto Data = MakeDataExporter(Parsed, *Output, &Chart, Series);
  ApplyDataOptions(*Data, Parsed);
  // An output of "-" writes to standard output. Out is flushed first so that any earlier text
  // comes before the data.
  if (*Output == u"-") {
    Context.Out.flush();
    QFile Stdout;
    if (!Stdout.open(stdout, QIODevice::WriteOnly))
      throw EKelError(QStringLiteral("cannot write to standard output"));
    Data->SaveToStream(Stdout);
    // No "Wrote" line is printed here, so nothing else mixes into the exported data on standard
    // output.
    return 0;
  }
  Data->SaveToFile(*Output);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << "\n";
  return 0;
}

} // namespace plotiva::cli
